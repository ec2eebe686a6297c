#pragma once
// "Estimated Purchase Costs": the estimated cost (ITEM.COST) of the purchased items of a selection beside their
// inventory, last and default-supplier costs; new values typed per item or filled from one reference cost for
// all (Mass Replace) are posted together in one transaction.
#include <memory>
#include <string>

#include "core/ui/dialogs/rename_filter_popup.h"
#include "core/ui/screens/stale_list_mark.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/timer.h"

namespace coreui {
class TFrmPopDrpItemPLookup;
}

namespace mrp {

class TFrmPopDrpSuppDVLook;

class TfrmEstimatedPurchaseCosts : public coreui::TVyxForm {
 public:
  explicit TfrmEstimatedPurchaseCosts(ui::TComponent* owner = nullptr);
  ~TfrmEstimatedPurchaseCosts() override;
  // Brings the open screen to the front, or creates it and shows it non-modally.
  static void ShowEstimatedPurchaseCosts();

  // ---- Selections
  void ItemSelectionClick();
  void SupplierSelectionClick();
  void CategorySelectionClick();
  void ItemChosen(const std::string& itemCode);  // from the item lookup: loads at once
  void SupplierChosen(const std::string& supplier);
  void btnSetFilterClick();
  void btnClearFilterClick();
  void MarkStale();
  bool Stale() const { return stale_->Stale(); }
  std::string FilterLabel() const;

  // ---- Commands
  std::string BuildListSql() const;
  bool LoadItems();  // false when a check refused the selection or the load failed
  bool PostChanges(bool reload);  // false when nothing was committed
  void MassReplace();
  void MassReplaceContinue();  // after the two-second pause
  void ClearAll();
  void CancelEdit();
  void Output();
  void EditPurchCost();  // the drop button of "Purch Cost"
  void FormCloseQuery(bool& canClose);
  void RefreshControls();
  int ItemCount() const { return itemCount_; }
  int UnpostedCount() const { return unposted_; }
  int ErrorCount() { return mdErrors.RecordCount(); }

  ui::TPanel *pnlSelections, *pnlButtons, *pnlCategories, *pnlCounts, *pnlLoad;
  ui::TGroupBox *gbItems, *gbSupplier, *gbCategory;
  ui::TRadioButton *rbItemAll, *rbItemOne, *rbItemFilter, *rbSuppAll, *rbSuppOne, *rbCatAll, *rbCatSome, *rbInclude,
      *rbExclude;
  ui::TEdit *edtItem, *edtSupplier;
  ui::TLabel *lblFilter, *lblItemCount, *lblUnposted, *lblStale;
  ui::TButton *btnSetFilter, *btnClearFilter;
  ui::TCheckListBox* clbCategories;
  ui::TButton *btnOutput, *btnCollapse, *btnExpand, *btnCancel, *btnClose, *btnUpdate, *btnLoad, *btnMassReplace,
      *btnClearAll;
  ui::TDBGrid* grdItems;
  ui::TTimer* tmrMassReplace;
  coreui::TFrmPopDrpItemPLookup* ItemLookup = nullptr;
  TFrmPopDrpSuppDVLook* SupplierLookup = nullptr;

  db::TMemData mdItems, mdErrors;
  db::TDataSource dsItems;
  db::TQuery qryList;
  coreui::TRenameFilterPopupRec filter;
  int massChoice = 0;  // 0 "Default Supplier Price", 1 "Last Cost", 2 "Inventory Cost"

 private:
  void BuildLayout();
  void DefineFields();
  void DefineColumns();
  void ApplyCostFormats();
  bool CheckSelection();
  void SetPanelsEnabled(bool enabled);
  void AddError(const std::string& itemCode, const std::string& text);
  void ReselectItem(const std::string& itemCode);
  void PostRowInEdit();
  void ShowPurchCostButton();
  template <class F>
  void Quietly(F body) {
    const bool was = guard_;
    guard_ = true;
    body();
    guard_ = was;
  }

  std::unique_ptr<coreui::TStaleListMark> stale_;
  int itemCount_ = 0, unposted_ = 0;
  bool guard_ = false, panelsEnabled_ = true, wasEmpty_ = true;
  std::string massItem_, homeSymbol_;
  std::string preparedFor_;
};

}  // namespace mrp
