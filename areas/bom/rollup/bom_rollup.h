#pragma once
// The cost roll-up: the order in which the roll-up procedures of the company database run, the transaction
// they share, and the texts of the batch's progress. The cost arithmetic lives in those procedures.
#include <functional>
#include <string>

#include "core/data/modules/vyx_error.h"
#include "platform/base/datetime.h"

namespace bom {

// The SQL expression that shows a cost-class code ("FixOH." as "MfgOH", ...); other codes as they stand.
std::string CostClassSql(const std::string& column);

// "1 Hr 2 Mins 0.50 Sec" from a span in days; parts that are 0 are left out.
std::string FormatDuration(double days);

// Started, and when above 0, elapsed, average per parent and the estimate for the rest.
std::string BuildTimingText(int total, int done, base::TDateTime now, base::TDateTime start);

// The item and every manufactured item below it, then their costs carried into ITEM.COST, in one
// transaction on JOBDATA2. A failure rolls it back and raises EVyxError "Unexpected BOM Rollup error: ...".
void RunSingleRollup(const std::string& itemCode, const std::string& method);

// Every manufactured item, the previous breakdowns removed in the same transaction, so a failed batch
// leaves them in place.
void RunBatchRollup();

// The batch that reports after each top-level parent. Step gets the texts to show and returns false to
// stop; the parents rolled so far are then committed and carried into their items as well.
struct TBatchRollupResult {
  int Total = 0, Done = 0;
  bool Canceled = false;
  std::string Text;  // "ROLLUP COMPLETED ..." / "ROLLUP CANCELED ..." with the timings
};
struct TBatchRollupHooks {
  std::function<void(int total)> Started;                        // maximum of the progress
  std::function<bool(int done, const std::string& text)> Step;   // false requests a cancel
  std::function<base::TDateTime()> Clock;                        // base::Now when empty
};
// The failure of a batch: the server's message and the item being rolled ("Before first Rollup" before the first).
class EBatchRollupError : public core::EVyxError {
 public:
  EBatchRollupError(const std::string& cause, const std::string& itemCode);
  std::string Cause, ItemCode;
  // What the progress window shows of it.
  std::string ProgressText() const;
};
// A failure rolls back and raises EBatchRollupError "Unexpected BOM Rollup error: " + message + "\r\n(Item Code: "
// + the item being rolled) + ")".
TBatchRollupResult RunBatchRollupWithProgress(const TBatchRollupHooks& hooks);

}  // namespace bom
