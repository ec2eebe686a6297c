#pragma once
// The "Characteristic" form: a characteristic's definition with its Table options and its serial numbering
// per item, in four variants: a new characteristic, the definition edited, the per-item definition used
// when a characteristic is assigned to an item, and a read-only view embedded in another screen.
#include <memory>
#include <string>
#include <vector>

#include "areas/items/chars/char_specs.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace items {

enum TCharFormMode { cfmNew = 0, cfmEdit = 1, cfmView = 2 };

class TFrmCharDefinition : public ui::TForm {
 public:
  explicit TFrmCharDefinition(ui::TComponent* owner = nullptr);
  ~TFrmCharDefinition() override;

  ui::TPanel *pnlTop, *pnlSerial, *pnlSerialItem, *pnlSerialFormat, *pnlTable, *pnlBottom;
  ui::TEdit *edtID, *edtDescription, *edtSerLabel, *edtPrefix, *edtSuffix, *edtSample;
  ui::TComboBox *cbxType, *cbxItemID;
  ui::TLabel* lblItemDescript;
  ui::TCheckBox *chxSerialized, *chxActive, *chxQtyFactor;
  ui::TRadioButton *rbManual, *rbAutomatic;
  ui::TGroupBox* grpFormat;
  ui::TSpinEdit *spnCounter, *spnLength;
  ui::TDBGrid* gridOptions;
  ui::TButton *btnAddOption, *btnDelOption, *btnSave, *btnClose, *btnOK;
  std::unique_ptr<db::TMemData> memOptions;
  std::unique_ptr<db::TDataSource> dsOptions;

  // Loads the characteristic (none for an empty name); raises for a name without an ITEMCHAR row.
  void LoadChar(const std::string& name);
  bool LocateSerialItem(const std::string& itemCode);
  int GetPreferredHeight() const;
  TCharRec GetCharRec();

  virtual void InitForm();
  virtual void FocusFirst();
  virtual void Validate(base::TStringList& problems, std::string& operation);
  virtual void Accept();
  // Save check then Accept; false (the problems shown) when the definition is refused.
  bool SaveCheck();

  void UpdateControlStates();
  void RefreshSerialPanel();
  void cbxTypeChange();
  void SerializeMethodClick(bool automatic);
  void edtIDKeyPress(char32_t& key);
  void actAddOptionExecute();
  void actDelOptionExecute();
  void actCloseExecute();
  void actSaveExecute();
  void UpdateActions();

  TCharFormMode Mode = cfmView;
  bool Changed = false;
  bool AllItems = true;
  bool NewItemMode = false;
  bool Assigned = false;  // some item carries the characteristic
  const std::string& CharName() const { return name_; }

  // The serial rows of the characteristic, one per item.
  struct TSerialRow {
    TCharSerItm Item;
    std::string ItemDescript;
  };
  std::vector<TSerialRow>& SerialRows() { return serialRows_; }
  int CurrentSerial() const { return currentSerial_; }
  void SelectSerial(int index);

 protected:
  void StoreSerialControls();
  void CloseWith(ui::TModalResult result);  // a modal form ends with the result, another closes
  void AddSerialRowForItem(const std::string& itemCode, const std::string& description);
  TCharType CurrentType() const;

  std::string name_;
  std::vector<TSerialRow> serialRows_;
  int currentSerial_ = -1;
  bool loading_ = false;
};

class TFrmCharInsert : public TFrmCharDefinition {
 public:
  using TFrmCharDefinition::TFrmCharDefinition;
  void Validate(base::TStringList& problems, std::string& operation) override;
  static ui::TModalResult Execute(TCharRec& rec);
};

class TFrmCharEdit : public TFrmCharDefinition {
 public:
  using TFrmCharDefinition::TFrmCharDefinition;
  virtual void SelectItem(const std::string& itemCode);
  static ui::TModalResult Execute(const std::string& name, const std::string& itemCode, TCharRec& oldRec,
                                  TCharRec& newRec);
};

// The per-item definition: a serialized characteristic asks for the item's label and numbering; any other
// returns OK at once with the new definition equal to the old.
class TFrmCharEditNewItem : public TFrmCharEdit {
 public:
  using TFrmCharEdit::TFrmCharEdit;
  static ui::TModalResult Execute(const std::string& name, const std::string& itemCode, TCharRec& oldRec,
                                  TCharRec& newRec);
};

class TFrmCharView : public TFrmCharDefinition {
 public:
  using TFrmCharDefinition::TFrmCharDefinition;
  static TFrmCharView* CreateEmbedded(ui::TWinControl* panel);
};

}  // namespace items
