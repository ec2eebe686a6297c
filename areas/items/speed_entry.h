#pragma once
// Speed entry: many items with quantities picked from an item list in one pass and handed to the caller
// in the "Selected Items" rows.
#include <map>
#include <memory>
#include <string>

#include "areas/items/item_list.h"
#include "core/ui/input_dialogs.h"
#include "platform/db/mem_data.h"

namespace items {

// The quantity dialog of one item.
class TDlgItemEntry : public coreui::TVyxDialog {
 public:
  TDlgItemEntry(ui::TComponent* owner, const std::string& unitCaption, const std::string& descCaption,
                const std::string& itemIdCaption);
  ui::TLabel *lblItemId, *lblDescript, *lblQty, *lblUnit;
  ui::TEdit *edtItemId, *edtDescript, *edtUnit, *edtQty;

  virtual std::string GetQtyCaption() const { return "Qty"; }
  virtual bool HasChanged() const;
  double GetQty() const;
  void SetQty(double qty);
  double StartQty() const { return startQty_; }
  // The key the user typed to open the dialog starts the quantity.
  void SetTypedKey(char key);
  void UpdateOk();

 protected:
  void AddRow(ui::TLabel*& label, ui::TEdit*& edit, const std::string& caption, int top, bool readOnly);

 private:
  double startQty_ = 0;
};

class TFraItemCritItemListSpeed : public TFraItemCritItemList {
 public:
  using TFraItemCritItemList::TFraItemCritItemList;
  void InitSearchMode() override {
    TFraItemCritItemList::InitSearchMode();
    CopyKinds = {icMorP};
  }
};

class TFrmDrpDwnItmCritItemListSpeed : public TfrmDrpDwnItemCrit2 {
 public:
  using TfrmDrpDwnItemCrit2::TfrmDrpDwnItemCrit2;
  TfraItemCrit* CreateCritFrame() override { return ui::Create<TFraItemCritItemListSpeed>(this); }
};

struct TItemSelectObj {
  std::string ItemCode, Description, Uom;
  char Key = 0;
  bool Remove = false;
};

class TFrmItemListSpeed : public TFrmItemList {
 public:
  using TFrmItemList::TFrmItemList;
  ui::TGridColumn *colSelector = nullptr, *colQty = nullptr;
  std::string ItemIdCaption, DescCaption, UnitCaption;
  std::function<void(const TItemSelectObj& notice)> OnSelect;
  std::function<std::string(const std::string& itemCode)> QtyText;

  void InitForm() override;
  void BeforeLoad() override;
  void CreateColumns() override;
  TfrmDrpDwnItemCrit2* CreateCriteriaDropDown() override { return ui::Create<TFrmDrpDwnItmCritItemListSpeed>(this); }
  void GridKeyDown(int& key, ui::TShiftState shift);
  void GridKeyPress(char32_t& key);
  void NotifySelect(char key, bool remove);
};

class TFrmSpeedEntItem : public ui::TForm {
 public:
  explicit TFrmSpeedEntItem(ui::TComponent* owner = nullptr);
  ~TFrmSpeedEntItem() override;
  void AfterConstruction() override;

  ui::TPanel *pnlTop, *pnlSelected;
  ui::TLabel* lblSelected;
  ui::TButton *btnTransfer, *btnCancel;
  ui::TDBGrid* grdEntries;
  db::TMemData dxEntries;
  std::unique_ptr<db::TDataSource> dsEntries;
  TFrmItemListSpeed* ItemList = nullptr;
  TDlgItemEntry* EntryDialog = nullptr;
  std::map<std::string, double> Quantities;

  virtual void InitForm();
  virtual TDlgItemEntry* CreateEntryDialog(const std::string& unit, const std::string& desc, const std::string& id);
  virtual TFrmItemListSpeed* CreateList();
  // Called with the dialog filled for a row that exists (true) or a new item (false), before it shows.
  virtual void PrepareDialog(bool existing) {}
  // Called after a row was written from the dialog.
  virtual void EntryUpdated() {}
  virtual void DialogToEntry();
  void SelectFromList(const TItemSelectObj& notice);
  bool LocateEntry(const std::string& itemCode);
  void AppendEntry();
  void UpdateEntry();
  void RemoveEntry(const std::string& itemCode);
  void EditEntry(char key);
  // A selected row dropped on another: it moves to stand before the target.
  void MoveEntry(int fromRecNo, int toRecNo);
  void ClearAll();
  void SetExcludedItems(const base::TStringList& codes);
  void RefreshList() { ItemList->Search(); }
  std::string QtyText(const std::string& itemCode) const;
  void actTransferExecute() { SetModalResult(ui::mrOk); }
  void actCancelExecute() {
    ClearAll();
    SetModalResult(ui::mrCancel);
  }
  void ActionList1Update() { btnTransfer->SetEnabled(dxEntries.Active() && !dxEntries.IsEmpty()); }
};

// ---- stages -----------------------------------------------------------------------------------------

class TDlgItemEntryStage : public TDlgItemEntry {
 public:
  TDlgItemEntryStage(ui::TComponent* owner, const std::string& unitCaption, const std::string& descCaption,
                     const std::string& itemIdCaption);
  ui::TLabel *lblSequence, *lblWorkCenter;
  ui::TEdit *edtSequence, *edtWorkCenter;
  std::string StartStage;
  std::string GetQtyCaption() const override { return "Usage Qty"; }
  bool HasChanged() const override;
  void SetStage(const std::string& stage, const std::string& workCentre);
};

// Speed entry whose rows also carry the stage (sequence) and its work centre.
class TFrmSpeedEntItemStage : public TFrmSpeedEntItem {
 public:
  using TFrmSpeedEntItem::TFrmSpeedEntItem;
  db::TMemData dxStageLookup;
  std::string RunningStage, RunningWorkCentre;
  bool HasRunning = false;

  void InitForm() override;
  TDlgItemEntry* CreateEntryDialog(const std::string& unit, const std::string& desc, const std::string& id) override;
  void PrepareDialog(bool existing) override;
  void EntryUpdated() override;
  void DialogToEntry() override;
  TDlgItemEntryStage& StageDialog() const { return dynamic_cast<TDlgItemEntryStage&>(*EntryDialog); }
  void SetStageId(const std::string& stage);
  void SetStageWorkCentre(const std::string& workCentre);

 protected:
  void GiveRunningDefault();
};

// The BOM list also reads the item's own bill of material (number and type).
class TItemCritItemListBom : public TItemCritItemList {
 public:
  void AddFrom() override;
  void AddColumns() override;
};

class TFraCritItmLstSpdBom : public TFraItemCritItemListSpeed {
 public:
  using TFraItemCritItemListSpeed::TFraItemCritItemListSpeed;
  std::unique_ptr<core::TCriteriaObj> CreateCriteriaObj() override { return std::make_unique<TItemCritItemListBom>(); }
  void CreateCheckPanels() override;
};

class TFrmDrpDwnCritItmLstSpdBom : public TfrmDrpDwnItemCrit2 {
 public:
  using TfrmDrpDwnItemCrit2::TfrmDrpDwnItemCrit2;
  TfraItemCrit* CreateCritFrame() override { return ui::Create<TFraCritItmLstSpdBom>(this); }
};

class TFrmItmLstSpdBom : public TFrmItemListSpeed {
 public:
  using TFrmItemListSpeed::TFrmItemListSpeed;
  TfrmDrpDwnItemCrit2* CreateCriteriaDropDown() override { return ui::Create<TFrmDrpDwnCritItmLstSpdBom>(this); }
};

// The text of the "Type" cell: "Item", or the caption of the item's own BOM type.
std::string BomRowTypeText(const std::string& morp, const base::Variant& subBomLno, const std::string& subBomType);

}  // namespace items
