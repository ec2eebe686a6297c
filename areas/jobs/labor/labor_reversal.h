#pragma once
// Taking back a posted labour entry with a negating entry on a chosen day, and the window listing what one
// worker booked over a date range.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace jobs {

// Writes the negating copy of LABORENTRY `uniid` dated `reversalDate` and recalculates the job's sequence
// statuses, in one transaction of its own; the new entry's UNIID. Throws (nothing written) when a transaction
// is already pending, the entry is gone, is a reversal itself or was already reversed.
double ReverseLaborEntry(double uniid, base::TDateTime reversalDate);

// "Labor Entry Reversal Date".
class TfrmReverseLabEntry : public coreui::TVyxForm {
 public:
  explicit TfrmReverseLabEntry(ui::TComponent* owner = nullptr);

  // Asks for the reversal date starting from `date` (the entry's work date); true with the chosen day in
  // `date` when confirmed, else `date` is left as it was.
  static bool Execute(base::TDateTime& date);

  void Prepare(base::TDateTime entryDate);
  void btnReverseClick();

  ui::TEdit* edtOrigDate;
  ui::TDateTimePicker* dtpReversalDate;
  ui::TButton *btnReverse, *btnCancel;

 private:
  base::TDateTime entryDate_{};
};

// "Worker Transactions": one worker's labour entries over a date range, shown without waiting.
class TfrmWorkerTransactionsPopup : public coreui::TVyxForm {
 public:
  explicit TfrmWorkerTransactionsPopup(ui::TComponent* owner = nullptr);
  ~TfrmWorkerTransactionsPopup() override;

  static TfrmWorkerTransactionsPopup* Instance();
  static void ShowForWorker(const std::string& workerName, base::TDateTime thruDate, base::TDateTime fromDate,
                            int workerNo);

  db::TQuery qryTrxns;
  db::TDataSource dsTrxns;
  ui::TDBGrid* grdTrxns;
};

}  // namespace jobs
