#pragma once
// Reversal of a ledger-1 posting batch: the batch's GL rows (also archived ones) go, its ledger-transaction
// rows are unposted with their batch id and comments kept, and the batch reads "Reversed".
#include <functional>
#include <memory>
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace ledger {

struct TReversalResult {
  bool reversed = false;
  std::string message;  // the information shown afterwards, or why nothing was done
};

// One transaction: the status is read again inside it, so two users cannot both reverse a batch, and a
// failure in any step leaves the batch posted and whole. `confirm` gets the question; false stops.
TReversalResult ReverseLedgerBatch(double batchId, const std::function<bool(const std::string&)>& confirm);

// "Batch History": the posting batches of each ledger, with the drill-down to a batch's rows and, under the
// legacy financials, the reversal of a ledger-1 batch.
class TfrmLedgerPostingHist : public coreui::TVyxForm {
 public:
  explicit TfrmLedgerPostingHist(ui::TComponent* owner = nullptr);
  ~TfrmLedgerPostingHist() override;

  ui::TPageControl* PageControl1;
  ui::TTabSheet* Tabs[3];
  ui::TDBGrid* Grids[3];
  std::unique_ptr<db::TQuery> Queries[3];
  std::unique_ptr<db::TDataSource> Sources[3];
  ui::TPanel* pnlBottom;
  ui::TButton *nfBtn1, *bbnPrintList, *nfbtnCustomise, *btnReverse, *btnHistoryDrillDown, *btnReport;

  void FormCreate();
  void FormClose(ui::TCloseAction& action);
  void btnReverseClick();
  void nfBtn1Click() { Close(); }
  void bbnPrintListClick();
  void nfbtnCustomiseClick();
  void btnHistoryDrillDownClick();
  void PageControl1Change();
  void btnReportClick();

 private:
  int CurrentTab() const;
};

// Brings the open screen to the front, or opens it.
void ShowBatchHistory();

}  // namespace ledger
