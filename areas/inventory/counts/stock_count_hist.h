#pragma once
// "Stock Count History": the posted ("Updated") stock counts, of every cycle code or of one, a page at a
// time; a count number opens the count's lines in the detail-only Stock Counts screen.
#include <string>

#include "areas/inventory/views/list_helpers.h"
#include "areas/items/master/item_records.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace inventory {

class TfrmStockCountHist : public coreui::TVyxForm {
 public:
  explicit TfrmStockCountHist(ui::TComponent* owner = nullptr);
  ~TfrmStockCountHist() override;

  // Closes an open history first; places the screen at top, left when both are not 0.
  static void ShowHistory(int top, int left, double cycleId);
  static TfrmStockCountHist* Instance();

  ui::TPanel *pnlTop, *pnlButtons, *pnlPage;
  ui::TCheckBox* chxCycleFilter;
  ui::TLabel *lblBand, *lblPage;
  ui::TButton *btnCollapse, *btnExpand, *btnOutput, *btnClose, *btnPrev, *btnNext;
  ui::TPopupMenu* popPage;
  ui::TMenuItem *miPaginate, *miEditPageSize;
  ui::TDBGrid* grdHist;
  db::TQuery qryHist;
  db::TDataSource dsHist;

  void SetCycleFilter(double cycleId);
  double CycleId() const { return cycleId_; }
  void LoadData();
  static std::string BuildSql(bool paginate, bool cycleFilter);
  bool Paginate() const { return paging_.Paginate; }
  int Page() const { return paging_.Page; }
  int PageSize() const { return paging_.PageSize; }
  void SetPageSize(int size) { paging_.SetPageSize(size); }
  bool MorePages() const { return paging_.MorePages; }
  int RowCount() const { return rowCount_; }
  // Whether the user may open stock counts; read when the screen is made.
  bool CountLinks() const { return countLinks_; }

  void chxCycleFilterClick();
  void btnPrevClick();
  void btnNextClick();
  void miPaginateClick();
  void miEditPageSizeClick();
  void btnOutputClick();
  // A click on a count number of the focused row.
  void grdHistClick();

 private:
  void UpdateControls();
  items::TCycleCountRec cycle_;
  double cycleId_ = 0;
  TPageState paging_{true, false, 1, 5000};
  int rowCount_ = 0;
  bool countLinks_ = false, quiet_ = false;
};

}  // namespace inventory
