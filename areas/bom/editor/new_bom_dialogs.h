#pragma once
// The dialogs that ask what a new bill needs before the editor appends it: the parent item (a manufactured
// item without a bill), the bill type and the name of the first revision. The copy dialog also shows the
// bill it copies and offers only the types the copy may take.
#include <memory>
#include <string>

#include "core/ui/bom/bom_types.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/lookups/job_lookups.h"
#include "platform/base/string_list.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace bom {

using coreui::TBomType;
using coreui::TSetOfBomType;

// Active manufactured items without a bill; a one-off shows as such in place of its M/P, which is always M.
class TItemNewBomLookCrit : public coreui::TLookupCriteriaOf<TItemNewBomLookCrit, coreui::TItemMNoBomLookCrit> {
 public:
  TItemNewBomLookCrit();
  void DefineColumns() override;

 protected:
  void AddSelectFields() override;
};

class TFrmPopDrpNewBomLookup : public coreui::TFrmPopDrpMNoBomLookup {
 public:
  explicit TFrmPopDrpNewBomLookup(ui::TComponent *owner = nullptr);
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override { return MakeCriteria<TItemNewBomLookCrit>(); }
};

class TfrmNewBOM : public ui::TForm {
 public:
  explicit TfrmNewBOM(ui::TComponent *owner = nullptr);
  ui::TLabel *lblParent, *lblBomType, *lblMethod, *LblItemDescr;
  ui::TButtonEdit *edtItemCd, *edtMethod;
  ui::TComboBox *cbxBomType;
  ui::TButton *btnOk, *btnCancel;
  TFrmPopDrpNewBomLookup *ItemLookup;
  coreui::TFrmPopDrpBomMethod *MethodLookup;

  static ui::TModalResult Execute(std::string &itemCode, std::string &description,
                                  const base::TStringList &excludedItems, std::string &methodDescription,
                                  std::string &method, TBomType &bomType, std::string &uom);

  void edtItemCdChange();
  void UpdateControls();
  // The type of the selected entry; false when none is selected.
  bool SelectedBomType(TBomType &type) const;
  // The CUSTMADE flag of the item in the edit.
  bool IsSelectedCustomMade();

 protected:
  virtual void FillTypeList(bool customMade);
  ui::TModalResult Run(std::string &itemCode, std::string &description, const base::TStringList &excludedItems,
                       std::string &methodDescription, std::string &method, TBomType &bomType, std::string &uom);
  std::string defaultMethod_;
};

class TfrmCopyBOM : public TfrmNewBOM {
 public:
  explicit TfrmCopyBOM(ui::TComponent *owner = nullptr);
  ui::TLabel *lblCopyFrom;
  ui::TEdit *edtBomParent;

  static ui::TModalResult Execute(TBomType sourceType, const std::string &sourceParent,
                                  const base::TStringList &excludedItems, std::string &methodDescription,
                                  std::string &method, TBomType &bomType, std::string &uom,
                                  std::string &description, std::string &itemCode, TSetOfBomType allowedTypes);

 protected:
  void FillTypeList(bool customMade) override;

 private:
  TBomType sourceType_ = TBomType::bmtBom;
  TSetOfBomType allowed_ = coreui::AllBomTypes;
};

}  // namespace bom
