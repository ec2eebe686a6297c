/*
 * Recomputes item costs through stored procedures, for one item, for all items in one go, or root
 * by root with progress reports. Each run does its changes in one transaction, so a failure leaves
 * the earlier costs in place. The run with progress manages its transaction itself instead of
 * using InRollupTransaction, because it reports the item at which it failed. The text helpers
 * build the messages that its hooks and its result carry.
 */
#include "areas/bom/rollup/bom_rollup.h"

#include "areas/bom/rollup/bom_rollup_batch.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/data/modules/vyx_error.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace bom {

namespace {

const char* const kCrLf = "\r\n";
const char* const kRollupError = "Unexpected BOM Rollup error: ";

db::TDatabase& CompanyDatabase() { return db::Session().DatabaseByName("JOBDATA2"); }

// Runs the work in a transaction of its own; what fails is rolled back and raised with the roll-up's text.
void InRollupTransaction(const std::function<void(db::TDatabase&)>& work) {
  db::TDatabase& database = CompanyDatabase();
  database.StartTransaction();
  try {
    work(database);
    // The work may have ended the transaction itself, in which case there is nothing left to
    // commit.
    if (database.InTransaction()) database.Commit();
  } catch (const std::exception& e) {
    if (database.InTransaction()) {
      // A failing rollback is swallowed so that the caller gets the error that caused it.
      try {
        database.Rollback();
      } catch (...) {
      }
    }
    throw core::EVyxError(kRollupError + std::string(e.what()));
  }
}

void ExecItemRollup(db::TDatabase& database, const std::string& item, const std::string& method) {
  database.Execute("EXECUTE PROCEDURE SP_ROLLUP_ITEMCOST(?, ?, 1, NULL)", {item, method});
}

void ExecItemUpdate(db::TDatabase& database, const std::string& item, const std::string& method) {
  database.Execute("EXECUTE PROCEDURE SP_ROLL_UPDATE(?, ?, 1, NULL)", {item, method});
}

std::string Part(long long count, const char* one, const char* many) {
  if (count > 1) return std::to_string(count) + many;
  if (count == 1) return one;
  return {};
}

// Reads the whole list into memory, so the total is known before the first item is rolled up.
std::vector<std::pair<std::string, std::string>> ReadRoots() {
  std::vector<std::pair<std::string, std::string>> roots;
  db::TQuery q;
  q.SQL = "SELECT ITEMCODE, DEFAULTMETHOD FROM VW_BOM_DEF_ROOTS ORDER BY ITEMCODE";
  q.Open();
  for (; !q.Eof(); q.Next())
    roots.emplace_back(q.FieldByName("ITEMCODE").AsString(), q.FieldByName("DEFAULTMETHOD").AsString());
  q.Close();
  return roots;
}

}  // namespace

// Builds an SQL expression, not a value. The column text is pasted in twice, and a class that is
// not listed comes through unchanged by way of ELSE.
std::string CostClassSql(const std::string& column) {
  return "CASE " + column +
         " WHEN 'FixOH.' THEN 'MfgOH' WHEN 'Labor.' THEN 'Labor' WHEN 'Mat.' THEN 'Material' WHEN 'Misc.' THEN 'Misc' "
         "WHEN 'Setup.' THEN 'Setup' WHEN 'Ship.' THEN 'Ship' WHEN 'Subcon.' THEN 'Subcon' ELSE " +
         column + " END";
}

// Takes a span in days and splits off whole hours, then whole minutes, leaving the seconds with
// their fraction. For 0.09375 days that is 2.25 hours, giving "2 Hrs 15 Mins "; parts that are
// zero are left out.
std::string FormatDuration(double days) {
  const double hoursAll = days * 24;
  const double hours = std::floor(hoursAll);
  const double minutesAll = (hoursAll - hours) * 60;
  const double minutes = std::floor(minutesAll);
  const double seconds = (minutesAll - minutes) * 60;
  std::string text = Part(static_cast<long long>(hours), " Hr ", " Hrs ");
  text += Part(static_cast<long long>(minutes), " Min ", " Mins ");
  if (seconds > 1)
    text += base::Format("{:3.2f}", seconds) + " Secs";
  else if (seconds > 0)
    text += base::Format("{:3.2f}", seconds) + " Sec";
  return text;
}

std::string BuildTimingText(int total, int done, base::TDateTime now, base::TDateTime start) {
  const double elapsed = now.value - start.value;
  // The estimate assumes that the remaining items take as long as the average so far. With 4 of 10
  // done in 20 minutes the average is 5 and the estimate 6 * 5 = 30 minutes. Before the first item
  // the average is 0, so neither line appears.
  const double average = done == 0 ? 0 : elapsed / done;
  const double remaining = (total - done) * average;
  std::string text = "Started: " + base::TimeToStr(start);
  if (elapsed > 0) text += std::string(kCrLf) + kCrLf + "Elapsed: " + FormatDuration(elapsed);
  if (average > 0) text += std::string(kCrLf) + kCrLf + "Average: " + FormatDuration(average);
  if (remaining > 0) text += std::string(kCrLf) + kCrLf + "Estimate: " + FormatDuration(remaining);
  return text;
}

void RunSingleRollup(const std::string& itemCode, const std::string& method) {
  InRollupTransaction([&](db::TDatabase& database) {
    ExecItemRollup(database, itemCode, method);
    ExecItemUpdate(database, itemCode, method);
  });
}

void RunBatchRollup() {
  InRollupTransaction([](db::TDatabase& database) {
    database.Execute("DELETE FROM ITEMCOST");
    // On true the two procedures below are skipped. The return leaves only the lambda, so
    // InRollupTransaction still commits.
    if (RollUpAllItemsAtOnce(database)) return;
    database.Execute("EXECUTE PROCEDURE SP_ROLLUP_ALL");
    database.Execute("EXECUTE PROCEDURE SP_ROLL_UPD_ALL");
  });
}

TBatchRollupResult RunBatchRollupWithProgress(const TBatchRollupHooks& hooks) {
  auto clock = [&] { return hooks.Clock ? hooks.Clock() : base::Now(); };
  TBatchRollupResult result;
  // Names the place of a failure for EBatchRollupError; until the loop starts there is no item to
  // name.
  std::string current = "Before first Rollup";
  try {
    const auto roots = ReadRoots();
    result.Total = static_cast<int>(roots.size());
    const base::TDateTime start = clock();
    if (hooks.Started) hooks.Started(result.Total);
    // Returns before the transaction starts, so without roots ITEMCOST is not emptied and the
    // result has no text.
    if (result.Total == 0) return result;
    if (hooks.Step)
      hooks.Step(0, "Rolling up " + roots.front().first + kCrLf + kCrLf + BuildTimingText(result.Total, 0, start, start));
    db::TDatabase& database = CompanyDatabase();
    database.StartTransaction();
    try {
      database.Execute("DELETE FROM ITEMCOST");
      for (const auto& [item, method] : roots) {
        if (result.Canceled) break;
        ++result.Done;
        current = item;
        ExecItemRollup(database, item, method);
        const std::string text =
            "Rolling up " + item + kCrLf + kCrLf + BuildTimingText(result.Total, result.Done, clock(), start);
        // A cancel takes effect between items and is not a rollback: the loop ends, the update
        // below still runs, and the costs of the items done so far are committed.
        if (hooks.Step && !hooks.Step(result.Done, text)) result.Canceled = true;
      }
      database.Execute("EXECUTE PROCEDURE SP_ROLL_UPD_ALL");
      if (database.InTransaction()) database.Commit();
    } catch (...) {
      if (database.InTransaction()) {
        try {
          database.Rollback();
        } catch (...) {
        }
      }
      // Passes the error on to the outer handler, which adds the current item.
      throw;
    }
    const base::TDateTime end = clock();
    // A completed run passes the total as the number done, so nothing remains and no estimate is
    // printed.
    if (result.Canceled)
      result.Text = std::string("ROLLUP CANCELED ...\r\n\r\n") + BuildTimingText(result.Total, result.Done, end, start) +
                    kCrLf + kCrLf + "Canceled: " + base::ShortDateTimeText(end);
    else
      result.Text = std::string("ROLLUP COMPLETED ...\r\n\r\n") + BuildTimingText(result.Total, result.Total, end, start) +
                    kCrLf + kCrLf + "Ended: " + base::ShortDateTimeText(end);
    return result;
  } catch (const std::exception& e) {
    throw EBatchRollupError(e.what(), current);
  }
}

// The full message goes to the base class, while cause and item code are also kept apart so that
// ProgressText can word them differently.
EBatchRollupError::EBatchRollupError(const std::string& cause, const std::string& itemCode)
    : core::EVyxError(kRollupError + cause + kCrLf + "(Item Code: " + itemCode + ")"), Cause(cause),
      ItemCode(itemCode) {}

std::string EBatchRollupError::ProgressText() const {
  return "An unexpected BOM Rollup error has occurred: " + Cause + kCrLf + "The Rollup has been canceled." + kCrLf +
         "Please check for a circular BOM for Item Code: " + ItemCode;
}

}  // namespace bom
