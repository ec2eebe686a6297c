#pragma once
// An asset's service history: its service jobs with their value, cost and invoiced revenue, and the purchases
// authorised for it, one row each, and the "Asset History Analysis Screen" that shows them with totals and
// saved layouts.
#include <string>

#include "core/ui/dataviews/layout_store.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace coreui {
class TAnalysisLayout;
}

namespace service {

// The fields of the history rows: UniqueNo, LastDate, EVENTID, TYPES, ORDERNO, VALUES, SUPPLIER, ActCost,
// ACTREVENUE.
db::TFieldDefs AssetHistoryFieldDefs();

// Empties the rows and fills them for the asset: a row per job (its lines summed, its invoices' net total as
// the revenue) and a row per receipt on the latest receipt date of each authorised purchase order that was not
// reversed. The number of rows.
int BuildAssetHistory(const std::string& assetId, db::TMemData& rows);

class TfrmAssetAnalyscreen : public ui::TForm {
 public:
  TfrmAssetAnalyscreen(ui::TComponent* owner, db::TDataSet& rows);
  ~TfrmAssetAnalyscreen() override;

  ui::TDBGrid* grdHistory;
  ui::TPanel* pnlButtons;
  ui::TGroupBox* gbLayout;
  ui::TButton *btnOutput, *btnClose, *btnCustomize, *btnLayoutList, *btnSaveLayout;
  ui::TPopupMenu* pmSummary;
  db::TDataSource dsHistory;
  coreui::TAnalysisLayout* Layout = nullptr;

  void btnOutputClick();
  // A summary kind of the footer pop-up (by the item's tag: 1 sum to 5 average, 0 none) for the column the
  // pop-up was opened on.
  void SummaryItemClick(ui::TMenuItem* item);
  void grdHistoryMouseDown(ui::TMouseButton button, int x, int y);

 private:
  ui::TMenuItem* SummaryItem(ui::TSummaryKind kind) const;
  coreui::TDVSummaryContext summaryContext_;
};

// Shows the analysis screen over the rows modally and frees it.
void ShowAssetHistoryAnalysis(db::TDataSet& rows);

}  // namespace service
