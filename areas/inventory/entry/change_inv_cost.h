#pragma once
// "Change Inventory Cost": the active items with stock, filtered by code, description and category, a new
// average cost typed per item (or filled from the last or estimated cost), and Update replacing the cost
// of every item given one in one transaction. Each change is written as cost-change rows of the stock
// ledger: per location the stock goes out at the old average and back in at the new cost, so the quantity
// stays and the average becomes the new cost; price and last cost are left alone.
#include <string>
#include <vector>

#include "areas/inventory/posting/item_trans_obj.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace inventory {

class TfrmChangeInvCostFrm : public coreui::TVyxForm {
 public:
  explicit TfrmChangeInvCostFrm(ui::TComponent* owner = nullptr);
  ~TfrmChangeInvCostFrm() override;

  static constexpr const char* DefaultReference = "Change Inventory Cost";

  ui::TPanel *pnlFilter, *pnlBottom;
  ui::TEdit *edtItemId, *edtItemDescr, *edtReference;
  ui::TCheckListBox* lbxICategSrc;
  ui::TCheckBox* chxIAllCateg;
  ui::TButton *btnRetrieve, *btnCriteria, *btnApplyRefs, *btnClearRefs, *btnMassReplace, *btnUpdate, *btnClear,
      *btnClose;
  ui::TLabel *lblCriteriaDescr, *txtRows, *lblTransDt, *lblErr, *lblMessage;
  ui::TPageControl* pgcMain;
  ui::TTabSheet *tsItems, *tsLog;
  ui::TDBGrid* grdNewCosts;
  ui::TMemo* memLog;
  db::TMemData dSetItemWork;
  db::TDataSource dsItemWork;

  base::TDateTime PostingDate() const { return postingDate_; }
  const std::string& CriteriaDescription() const { return criteria_; }

  virtual void dSetItemWorkNEWCOSTValidate(db::TField& field);
  virtual void PostItem();
  virtual void InitForm();
  virtual void MassReplace(int choice);
  virtual std::string GetBaseSQL();
  virtual std::string GetOrderSQL() { return {}; }
  virtual std::string GetStockFilterSQL();
  virtual bool CanReplaceCost(double qtyOnHand, double avgCost, double candidate);

  // The list's statement from the filters.
  std::string BuildListSql();
  // False when the user kept the New Costs entered.
  bool btnRetrieveClick();
  void btnCriteriaClick();
  void btnApplyRefsClick();
  void btnClearRefsClick();
  void btnMassReplaceClick();
  void btnClearClick();
  // True when the costs were changed.
  bool btnUpdateClick();
  void chxIAllCategClick();
  bool AnyNewCost();
  void ShowFilter(bool show);
  // Sets the filter the next showing creates the list for.
  static void SetPresetFilter(const std::string& itemFilter);

 private:
  struct TLocStock {
    std::string Location;
    double AvgCost = 0, Qty = 0;
  };
  void LoadCategories();
  void FillWorkTable(db::TDataSet& source);
  void ChangeCost(const std::string& item, const std::string& location, const std::string& reference, double qty,
                  double cost);
  void AddLog(const std::string& line);
  void UpdateLogPage();
  void UpdateButtons();
  void EnableEditing(bool on);
  void GridKeyDown(int& key);
  void GridKeyPress(char32_t& key);
  void ShowFirstItem();
  void FormShow();
  base::TDateTime postingDate_{};
  std::string criteria_;
  bool loading_ = false, updateFailed_ = false;
  ui::TOwned<TItemTransObj> trans_;
};

// What the screens that revalue stock share: the posting-date text "MM/DD/YY HH:MI:SS", and the row of
// ITYPE the transaction type they post needs, added when missing.
std::string PostingDateText(base::TDateTime dt);
void EnsureItemType(const std::string& type, const std::string& description);

// The screen, once per process; a non-empty filter lists its items at once.
void ShowChangeInvCost(const std::string& itemFilter = {});

}  // namespace inventory
