#pragma once
// "Item Transaction History": the stock-ledger rows of one item, newest first, one page at a time, with a
// column per characteristic of the item. The stock-status screen places its panel in a tab.
#include <string>

#include "core/data/ledger/fx_utils.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace inventory {

class TfrmItemTransactionsList : public coreui::TVyxForm {
 public:
  explicit TfrmItemTransactionsList(ui::TComponent* owner = nullptr);
  ~TfrmItemTransactionsList() override;

  ui::TPanel *pnlMain, *pnlButtons, *pnlPage;
  ui::TButton *btnRefresh, *btnOutput, *btnExpand, *btnCollapse, *btnPrev, *btnNext;
  ui::TLabel* lblPage;
  ui::TPopupMenu* popPage;
  ui::TMenuItem *miPaginate, *miEditPageSize;
  ui::TDBGrid* grdTrans;
  db::TQuery qryPaged, qryAll;
  db::TDataSource dsTrans;

  void setItemCode(const std::string& itemCode) { itemCode_ = itemCode; }
  const std::string& ItemCode() const { return itemCode_; }
  void LoadItem(const std::string& itemCode);

  bool Paginate() const { return paginate_; }
  int PageSize() const { return pageSize_; }
  void SetPageSize(int size);
  int Page() const { return page_; }
  bool MorePages() const { return morePages_; }
  bool HasRows() const { return hasRows_; }
  int RowCount() const { return rowCount_; }
  db::TQuery& Current() { return paginate_ ? qryPaged : qryAll; }
  // The statement of the mode, with one column per characteristic column given.
  static std::string BuildSql(bool paged, const std::vector<std::string>& charColumns);

  void btnRefreshClick() { LoadItem(itemCode_); }
  void btnOutputClick();
  void btnPrevClick();
  void btnNextClick();
  void miPaginateClick();
  void miEditPageSizeClick();
  void UpdateActions();

 private:
  void Reload();
  void UpdatePagination();
  std::string itemCode_;
  int qtyDecimals_ = 0, costDecimals_ = 0;
  core::TCurrencyRec home_;
  bool paginate_ = true, morePages_ = false, hasRows_ = false;
  int pageSize_ = 1000, page_ = 1, rowCount_ = 0;
};

}  // namespace inventory
