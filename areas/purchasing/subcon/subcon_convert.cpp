/*
 * Loads the job lines that can be bought from a subcontractor, applies the rules for editing them
 * and makes one purchase order for a supplier's tagged lines. LoadSubconCandidates builds the
 * rows; the SetSubcon functions change them, keep cost and price in step and flag which table
 * needs the change. ConvertSubconRows first writes the flagged rows back in one transaction, then
 * asks for confirmation and creates the orders. The rows belong to the caller, who passes the same
 * vector from step to step.
 */
#include "areas/purchasing/subcon/subcon_convert.h"

#include <algorithm>
#include <map>

#include "areas/purchasing/print/po_reprint.h"
#include "areas/purchasing/setup/po_type_dialog.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/mrp/work_days.h"
#include "core/data/purchasing/po_selection.h"
#include "core/data/purchasing/po_util.h"
#include "core/data/purchasing/purch_ord.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "core/data/modules/vyx_dm.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

namespace {

// Both directions of the price calculation round through here, by the decimal settings.
double UnitCost(double v) { return core::GetDecimalSettings().RoundUnitCost(v); }

void SuppPriceFromUnitCost(TSubconRow& row) {
  // Undoes cost = multiplier * price: a cost of 12 with a multiplier of 4 gives a price of 3. A
  // multiplier of 0 can come from the loaded data; the price is then the cost itself, which avoids
  // a division by zero.
  row.SuppPrice = row.SuppMultiplier == 0 ? row.UnitCost : UnitCost(row.UnitCost / row.SuppMultiplier);
}

// Job lines and routing sequences take the edits before any order is made; all of them or none.
void WriteBackEdits(const std::vector<TSubconRow>& rows) {
  db::TDatabase& database = *core::TDMVyx::GetJobDatabase();
  core::BeginQueryTransaction();
  try {
    for (const TSubconRow& row : rows) {
      // The extended cost is worked out from the line's full QTY in the table, not from the row's
      // open quantity: 3 pieces at 2.333 give 6.999, stored as 7.00. The cost is bound twice, as c
      // and c2, because it appears twice in the statement.
      if (row.NeedUpdateJob)
        core::ExecRoutineSql(
            "UPDATE JOBDETL SET DESCRIPT = :d, SUPPNAME = :s, NOTES = :n, UNITCOST = :c, "
            "EXTCOST = (SELECT D_RESULT FROM ROUND_NUM(COALESCE(QTY, 0) * :c2, 2)) WHERE JOBDETNO = :j",
            {{"d", row.Descript}, {"s", row.SuppName}, {"n", row.Notes}, {"c", row.UnitCost}, {"c2", row.UnitCost}, {"j", row.JobDetNo}});
      // The sequence is found by the job line number in REFNO. Other line types have no price
      // there to update; Descriptor rows borrow theirs from the job line.
      if (row.NeedUpdateStage && row.LineType == "Freeform")
        core::ExecRoutineSql("UPDATE STAGE SET SUPPPRICE = :p, SUPPUOM = :u, SUPPMULTIPLIER = :m WHERE REFNO = :j",
                             {{"p", row.SuppPrice}, {"u", row.SuppUOM}, {"m", row.SuppMultiplier}, {"j", row.JobDetNo}});
    }
    database.Commit();
  } catch (const std::exception& e) {
    // Rolls back both tables together. The new exception also leaves ConvertSubconRows before its
    // first order, which is what the message promises.
    if (database.InTransaction()) database.Rollback();
    throw core::EVyxError(
        std::string("An unexpected error occurred while posting the job detail changes that you had entered.\r"
                    "None of the job detail changes that you made will be posted, and no POs will be created.\r\r") +
        e.what());
  }
}

}  // namespace

// An empty answer means that the job may be opened. No job number at all is accepted too, as it
// stands for all jobs.
std::string CheckSubconJob(const std::string& jobNo) {
  const std::string job = base::Trim(jobNo);
  if (!job.empty() && core::TJobUtils::GetJobStatus(job) != "RELEASED") return "The job status must be RELEASED.";
  return {};
}

std::vector<TSubconRow> LoadSubconCandidates(const std::string& jobNo, bool oneJob) {
  std::vector<TSubconRow> rows;
  // One job without a number gives no rows; without this line the query would look for an empty
  // job number.
  if (oneJob && base::Trim(jobNo).empty()) return rows;
  // A Freeform line is a candidate only as a routing sequence bought from a subcontractor.
  const std::string qty =
      "CASE WHEN JD.LINETYPE = 'Freeform' THEN (CASE WHEN JD.TYPES = 'SUBCON' THEN COALESCE(S.STARTQTY, "
      "COALESCE(JD.QTY, 0) - COALESCE(JD.ACTQTY, 0), 0) END) ELSE COALESCE(JD.QTY, 0) - COALESCE(JD.ACTQTY, 0) END";
  // The quantity expression is used both as a column and in the filter, so what is shown is what
  // was tested. A line with QTY 10 and ACTQTY 4 has 6 open; a subcontract sequence prefers its
  // STARTQTY. Other Freeform lines yield null, which fails the test "> 0" and drops them. Lines
  // that already carry a PONAME are left out, so a converted line doesn't return.
  std::string sql =
      "SELECT JD.TYPES, JD.REFID, " + qty + ", JD.DESCRIPT, JD.SUPPNAME, J.JOBNO, JD.STAGEID, JD.UNITCOST, JD.UNIT, "
      "J.STARDATE, JD.JOBDETNO, S.SATAUS, CASE WHEN JD.LINETYPE = 'Freeform' AND JD.TYPES = 'SUBCON' THEN "
      "COALESCE(S.LEADTIME, 0) ELSE 0 END, JD.LINETYPE, JD.NOTES, S.SUPPPRICE, S.SUPPUOM, S.SUPPMULTIPLIER, "
      "(SELECT ISSUESTATUS FROM SP_GET_MATERIAL_STATUS(JD.JOBNO, JD.STAGEID)) "
      "FROM JOBDETL JD JOIN JOBS J ON J.JOBNO = JD.JOBNO LEFT JOIN STAGE S ON S.JOBNO = JD.JOBNO AND S.STAGE = JD.STAGEID "
      "WHERE J.JOBSTATS = 'RELEASED' AND JD.SUBCON_SERV_ELIGIBLE = 'T' AND COALESCE(JD.PONAME, '') = '' "
      "AND ROUND(" + qty + ", 6) > 0";
  core::TSqlParams params;
  if (oneJob) {
    sql += " AND J.JOBNO = :j";
    params.push_back({"j", base::Trim(jobNo)});
  }
  sql += " ORDER BY JD.SUPPNAME, J.JOBNO, JD.REFID";
  // The server's date, so the due dates don't depend on the clock of the workstation; the time of
  // day is cut off.
  const base::TDateTime today = base::DateOf(core::GetServerDate());
  for (auto q = core::OpenRoutineQuery(sql, params); !q->Eof(); q->Next()) {
    TSubconRow r;
    r.Types = q->Fields(0).AsString();
    r.RefId = q->Fields(1).AsString();
    r.Qty = q->Fields(2).AsFloat();
    r.Descript = q->Fields(3).AsString();
    r.SuppName = q->Fields(4).AsString();
    r.JobNo = q->Fields(5).AsString();
    r.StageId = q->Fields(6).AsString();
    r.UnitCost = q->Fields(7).AsFloat();
    r.Unit = q->Fields(8).AsString();
    r.StartDate = q->Fields(9).AsDateTime();
    r.JobDetNo = q->Fields(10).AsFloat();
    r.SeqStatus = q->Fields(11).AsString();
    r.DaysToNext = q->Fields(12).AsFloat();
    r.LineType = q->Fields(13).AsString();
    r.Notes = q->Fields(14).AsString();
    // A Descriptor line takes price and unit from the job line. The multiplier of 1 keeps supplier
    // price and unit cost equal.
    if (r.LineType == "Descriptor") {
      r.SuppPrice = r.UnitCost;
      r.SuppUOM = r.Unit;
      r.SuppMultiplier = 1;
    } else {
      r.SuppPrice = q->Fields(15).AsFloat();
      r.SuppUOM = q->Fields(16).AsString();
      r.SuppMultiplier = q->Fields(17).AsFloat();
    }
    // -1 keeps "unknown" apart from 0, which means that no material is needed.
    r.IssueStatus = q->Fields(18).IsNull() ? -1 : q->Fields(18).AsInteger();
    // A sequence is due after its lead time, moved on to a work day: 3 days from a Thursday is
    // Sunday, which becomes Monday if the weekend is free. The other lines are due today.
    r.DueDate = r.FreeformSubcon() && !base::Trim(r.StageId).empty()
                    ? core::TWorkDaysUtils::GetFirstWorkDayOnOrAfterADate(nullptr, today + r.DaysToNext)
                    : today;
    rows.push_back(std::move(r));
  }
  return rows;
}

void SetSubconUnitCost(TSubconRow& row, double unitCost) {
  if (unitCost < 0) throw core::EVyxError("The estimated unit cost cannot be less than zero");
  row.UnitCost = unitCost;
  SuppPriceFromUnitCost(row);
  row.NeedUpdateJob = true;
}

// The price leads and the cost follows: 2.5 with a multiplier of 4 gives 10. Both flags are set
// because the price is stored in STAGE and the cost in JOBDETL.
void SetSubconSuppPrice(TSubconRow& row, double price) {
  if (price < 0) throw core::EVyxError("Supplier Price cannot be less than zero.");
  row.SuppPrice = price;
  row.UnitCost = UnitCost(row.SuppMultiplier * price);
  row.NeedUpdateStage = row.NeedUpdateJob = true;
}

void SetSubconMultiplier(TSubconRow& row, double multiplier) {
  // Written as a negation so that a value that is not a number is refused along with zero and
  // negatives. The unit cost stays and the price moves: at a cost of 12, going from 3 to 4 takes
  // the price from 4 to 3.
  if (!(multiplier > 0)) throw core::EVyxError("Supplier multiplier must be greater than zero.");
  row.SuppMultiplier = multiplier;
  SuppPriceFromUnitCost(row);
  row.NeedUpdateStage = true;
}

void SetSubconSupplier(TSubconRow& row, const std::string& supplier) {
  // Together with SetSubconConvert this keeps one rule from both sides: a tagged row has a
  // supplier.
  if (row.Convert && base::Trim(supplier).empty())
    throw core::EVyxError("This line is tagged for conversion and so MUST have a supplier.");
  row.SuppName = supplier;
  row.NeedUpdateJob = true;
}

void SetSubconConvert(TSubconRow& row, bool convert) {
  if (convert && base::Trim(row.SuppName).empty())
    throw core::EVyxError("This line does not have a supplier and so cannot be converted.");
  row.Convert = convert;
}

void SetSubconDueDate(TSubconRow& row, base::TDateTime due) {
  if (due.value == 0) throw core::EVyxError("Please specify a due date for this line.");
  // Compares days without the time, so a line may be due on the day its job starts. No flag is
  // set, as the due date goes to the order and not back to the job.
  if (base::DateOf(due) < base::DateOf(row.StartDate))
    throw core::EVyxError("The due date cannot be before the job start date.");
  row.DueDate = due;
}

int SelectReadySubconRows(std::vector<TSubconRow>& rows) {
  if (ui::MessageDlg("Select all 'Ready' sequences that have all material issued?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbYes | ui::mbNo) != ui::mrYes)
    return 0;
  int count = 0;
  for (TSubconRow& r : rows)
    if (!base::Trim(r.SuppName).empty() && r.SeqStatus == "Ready" && r.IssueStatus == 3) {
      r.Convert = true;
      ++count;
    }
  ui::MessageDlg(std::to_string(count) + (count == 1 ? " sequence was selected." : " sequences were selected."),
                 ui::TMsgDlgType::mtInformation, ui::mbOK);
  return count;
}

TSubconResult ConvertSubconRows(std::vector<TSubconRow>& rows, bool print) {
  TSubconResult result;
  // Edits of untagged rows are written too, and before the questions below, so answering Cancel
  // later doesn't undo them. The flags are cleared only after the commit; a second attempt then
  // writes only what has changed since.
  if (std::any_of(rows.begin(), rows.end(), [](const TSubconRow& r) { return r.NeedUpdateJob || r.NeedUpdateStage; })) {
    WriteBackEdits(rows);
    for (TSubconRow& r : rows) r.NeedUpdateJob = r.NeedUpdateStage = false;
  }
  // Distinct suppliers in row order, so tagged rows for A, B and A lead to two orders. The same
  // conditions pick the order lines below, so no order is started without a line.
  std::vector<std::string> suppliers;
  for (const TSubconRow& r : rows)
    if (r.Convert && r.Qty != 0 && std::find(suppliers.begin(), suppliers.end(), r.SuppName) == suppliers.end())
      suppliers.push_back(r.SuppName);
  if (suppliers.empty()) {
    ui::MessageDlg("No lines were tagged for conversion.  No POs will be created.", ui::TMsgDlgType::mtInformation,
                   ui::mbOK);
    result.Stopped = true;
    return result;
  }
  if (ui::MessageDlg("OK to create POs?", ui::TMsgDlgType::mtConfirmation, ui::mbOK | ui::mbCancel) != ui::mrOk) {
    result.Stopped = true;
    return result;
  }
  core::TDMPoUtil module;
  core::TPurchOrd order;
  order.SetDMPoUtil(&module);
  for (const std::string& supplier : suppliers) {
    // One order object serves all suppliers and must be emptied, or the lines of the previous one
    // would be carried along.
    order.Clear();
    if (!SelectPONumber(supplier, false)) continue;  // this supplier's rows stay candidates
    order.SetPOType(core::SelectedPOType());
    // The type is set before AutoNumber is read. A number chosen by the user is used only when the
    // order doesn't number itself.
    if (!order.AutoNumber) order.SetManualPONum(core::SelectedPONumber());
    order.SetSupplier(supplier);
    order.SingleReqDate = false;
    order.RaiseDate = base::DateOf(core::GetServerDate());
    order.Source = 2;
    base::TDateTime earliest;
    for (const TSubconRow& r : rows) {
      if (!r.Convert || r.Qty == 0 || r.SuppName != supplier) continue;
      core::TPurchOrdDetail& line = order.AddDetail();
      line.SetQty(r.Qty);
      line.JobDetNo = r.JobDetNo;
      line.ReqDate = r.DueDate;
      // REFID names different things by line type: a stock item, a subcontract service or a job
      // descriptor, so it must go to the matching setter.
      if (r.Types == "Stock")
        line.SetItemID(r.RefId);
      else if (r.FreeformSubcon())
        line.SetSubconID(r.RefId);
      else
        line.SetJobDescriptorID(r.RefId);
      line.Descript = r.Descript;
      line.Source = 2;
      // Finds the earliest due date of the lines for the order's header: lines due on 12 and 8 May
      // give 8 May. If no line has a date, the raise date is used.
      if (r.DueDate.value != 0 && (earliest.value == 0 || r.DueDate < earliest)) earliest = r.DueDate;
    }
    order.ReqDate = earliest.value != 0 ? earliest : order.RaiseDate;
    order.Save();
    result.PONumbers.push_back(order.PONum);
    // Printed after Save, by the number under which the order was stored.
    if (print) PrintPOByNumber(order.PONum);
  }
  std::string list;
  for (const std::string& n : result.PONumbers) list += (list.empty() ? "" : ",") + n;
  ui::MessageDlg("Purchase order(s) " + list + " were created", ui::TMsgDlgType::mtInformation, ui::mbOK);
  // Asks the database whether the job line now carries a PO and drops the row only then. Rows of a
  // supplier that was skipped above stay in the vector with their tags.
  rows.erase(std::remove_if(rows.begin(), rows.end(),
                            [&](const TSubconRow& r) {
                              return r.Convert && r.Qty != 0 &&
                                     std::find(suppliers.begin(), suppliers.end(), r.SuppName) != suppliers.end() &&
                                     !core::RoutineFirstText("SELECT PONAME FROM JOBDETL WHERE JOBDETNO = :j",
                                                             {{"j", r.JobDetNo}})
                                          .empty();
                            }),
             rows.end());
  return result;
}

}  // namespace purchasing
