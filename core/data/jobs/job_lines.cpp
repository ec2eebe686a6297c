/*
 * Reads, checks and corrects the rows of one job, a statement at a time, and keeps no state
 * between calls. Errors travel in different ways: the customer, delivery name and job type field
 * readers show a box and return an empty text, CheckCostRatioSum lets a failed read pass, and the
 * rest leave exceptions to the caller. Cost ratios are split between two routines: one tests the
 * secondary output lines against the limits, the other gives the primary line what remains. The
 * markup and margin formulas exist both in C++ and as SQL, so a change to one has to be made in
 * the other.
 */
#include "core/data/jobs/job_lines.h"

#include <cctype>

#include "core/data/modules/error_box.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/jobs/job_operations.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/table_lookup.h"
#include "core/data/modules/vyx_error.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/form.h"

namespace core {

namespace {
// The column name is joined into the SQL text, not bound, so callers must pass a fixed name; the
// job number is bound as a parameter.
std::string JobTextWithErrorBox(const std::string& column, const std::string& jobNo) {
  try {
    return RoutineFirstText("select " + column + " from JOBS where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
  } catch (const std::exception& e) {
    ShowErrorBox(e.what());
    return {};
  }
}
}  // namespace

std::string GetJobCustomer(const std::string& jobNo) { return JobTextWithErrorBox("CUSTNAME", jobNo); }
std::string GetJobDeliveryName(const std::string& jobNo) { return JobTextWithErrorBox("CUSTDELNAME", jobNo); }

std::string GetJobSheetTitle(const std::string& jobNo) {
  return RoutineFirstText("select T.JOBSHEETTITLE from JOBS J join JOBTYPE T on T.JOBTYPE = J.JOBTYPE "
                          "where J.JOBNO = :JOBNO",
                          {{"JOBNO", jobNo}});
}

// The column name is the caller's, so it reaches the SQL only once it is known to be a column of JOBTYPE.
std::string GetJobTypeFieldText(const std::string& jobNo, const std::string& column) {
  // Firebird stores unquoted names in upper case, so a caller's " jobsheettitle " has to become
  // "JOBSHEETTITLE" to match the system table below.
  const std::string name = base::UpperCase(base::Trim(column));
  if (!IsPlainIdentifier(name)) return {};
  try {
    // RDB$FIELD_NAME is padded with blanks, hence the trim. The lookup must come before the
    // select, which joins the name into its text.
    if (!RoutineHasRow("select 1 from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'JOBTYPE' and "
                       "trim(RDB$FIELD_NAME) = :NAME",
                       {{"NAME", name}}))
      return {};
    auto q = OpenRoutineQuery("select T." + name + " from JOBS J join JOBTYPE T on T.JOBTYPE = J.JOBTYPE "
                              "where J.JOBNO = :JOBNO",
                              {{"JOBNO", jobNo}});
    std::string text;
    // Eof is tested first because without a row there is no value to look at.
    if (!q->Eof() && q->Fields(0).DataType() == db::TFieldType::ftString && !q->Fields(0).Value().IsNullOrEmpty())
      text = q->Fields(0).AsString();
    q->Close();
    return text;
  } catch (const std::exception& e) {
    ShowErrorBox(e.what());
    return {};
  }
}

double GetJobLineSortNo(double jobDetNo) {
  return RoutineFirstFloat("select SORTNO from JOBDETL where JOBDETNO = :NO", {{"NO", jobDetNo}}, 10);
}
double GetJobLineExtPrice(double jobDetNo) {
  return RoutineFirstFloat("select EXTPRICE from JOBDETL where JOBDETNO = :NO", {{"NO", jobDetNo}});
}
// Units longer than eight characters are cut. An empty text passes through substr unharmed, since
// position 0 is valid there.
std::string GetJobPrimaryOutputUnit(const std::string& jobNo) {
  return RoutineFirstText("select first 1 UNIT from JOBDETL where JOBNO = :JOBNO and PRIMOUT = 'T' and "
                          "INOUT = 'Output'",
                          {{"JOBNO", jobNo}})
      .substr(0, 8);
}

// max() yields null when the job has no resource rows or none with an end date; the end of the
// last operation then stands in.
base::TDateTime GetJobLastResourceEnd(const std::string& jobNo) {
  base::Variant end = RoutineFirstValue("select max(ENDDATE) from RESOURCES where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
  return end.IsNullOrEmpty() ? GetJobLastOperationEnd(jobNo) : end.AsDateTime();
}

// Fills blanks only, so values already on a line stay. Each column has its own statement because a
// line may have a customer but no tax code, or the reverse.
void SetJobLinesBillingDefaults(const std::string& jobNo, const std::string& billingCustomer,
                                const std::string& taxCode) {
  ExecRoutineSql("update JOBDETL set BILLCUST = :B where JOBNO = :JOBNO and (BILLCUST is null or BILLCUST = '')",
                 {{"B", billingCustomer}, {"JOBNO", jobNo}});
  ExecRoutineSql("update JOBDETL set TAXACTC = :T where JOBNO = :JOBNO and (TAXACTC is null or TAXACTC = '')",
                 {{"T", taxCode}, {"JOBNO", jobNo}});
}

bool JobHasUserLinkedLines(const std::string& jobNo) {
  return RoutineHasRow("select first 1 1 from JOBDETL where JOBNO = :JOBNO and USDF1 is not null and USDF1 <> ''",
                       {{"JOBNO", jobNo}});
}
// Matches USDF1, not JOBNO: it clears the lines that point to this job, whereas
// JobHasUserLinkedLines looks at the job's own lines.
void ClearJobLineLinks(const std::string& jobNo) {
  ExecRoutineSql("update JOBDETL set USDF1 = null where USDF1 = :JOBNO", {{"JOBNO", jobNo}});
}

// Returns true with asked still false when nothing is short. A No to the first question ends the
// check, so the second is never put.
bool ConfirmJobFinish(const std::string& jobNo, const std::string& newStatus, bool& asked) {
  const std::string word = newStatus == "CLOSED" ? "Close" : "Finish";
  asked = false;
  const TSqlParams job = {{"JOBNO", jobNo}};
  const double scrap = RoutineFirstFloat("select sum(SCRAPQTY) from STAGE where JOBNO = :JOBNO", job);
  TSqlParams withScrap = job;
  withScrap.emplace_back("SCRAP", scrap);
  auto ask = [&](const std::string& what) {
    asked = true;
    return ui::MessageDlg(what + "\r\n\r\nAre you sure you still wish to " + word + " the Job?",
                          ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes;
  };
  // The job's total scrap is taken off each line's quantity. With QTY 10 and scrap 2, an ACTQTY of
  // 7 raises the question (8 > 7) and an ACTQTY of 8 does not.
  if (RoutineHasRow("select first 1 1 from JOBDETL where JOBNO = :JOBNO and coalesce(COMPLETED, 'F') <> 'T' and "
                    "((ACTQTY is null and coalesce(QTY, 0) - :SCRAP > 0) or coalesce(QTY, 0) - :SCRAP > ACTQTY)",
                    withScrap) &&
      !ask("There are Job lines where the Act Qty is less than the Order Qty."))
    return false;
  if (RoutineHasRow("select first 1 1 from PODETL D join PORDER P on P.PONUM = D.PONUM "
                    "where P.STATUS in ('Opened', 'Printed') and "
                    "P.PONUM in (select L.PONAME from JOBDETL L where L.JOBNO = :JOBNO) and "
                    "((D.QTYR is null and D.QTY > 0) or D.QTY > D.QTYR)",
                    job))
    return ask("There are Linked PO lines where the Rec Qty is less than the Order Qty.");
  return true;
}

// The edited line is left out of the sum because newRatio replaces its stored value. With other
// lines at 30 and 45, a new 25 gives 100 and passes, while 30 gives 105 and raises.
void CheckCostRatioSum(const std::string& jobNo, double newRatio, double jobDetNo) {
  base::Variant sum;
  try {
    sum = RoutineFirstValue("select coalesce(sum(COSTRATIO), 0) from JOBDETL where JOBNO = :JOBNO and "
                            "INOUT = 'Output' and coalesce(PRIMOUT, 'F') <> 'T' and JOBDETNO <> :NO",
                            {{"JOBNO", jobNo}, {"NO", jobDetNo}});
  } catch (const std::exception&) {
    return;  // an unreadable sum tests nothing
  }
  if (sum.IsNullOrEmpty()) return;
  const double total = sum.AsFloat() + newRatio;
  if (total > 100) throw EVyxError("Sorry - The sum of the Cost Ratios entered cannot exceed 100.");
  if (total < 0) throw EVyxError("Sorry - The sum of the Cost Ratios entered cannot be less than 0.");
}

// The primary output takes the remainder: others at 30 and 20 leave it 50, and with no others it
// gets 100.
void RecalcJobLineCostRatio(const std::string& jobNo) {
  ExecRoutineSql("update JOBDETL set COSTRATIO = 100 - (select coalesce(sum(O.COSTRATIO), 0) from JOBDETL O "
                 "where O.JOBNO = :JOBNO and O.INOUT = 'Output' and coalesce(O.PRIMOUT, 'F') <> 'T') "
                 "where JOBNO = :JOBNO and INOUT = 'Output' and PRIMOUT = 'T'",
                 {{"JOBNO", jobNo}});
}

// Cost 80 and price 100 give 25. A cost that rounds to zero at six places gives 100 instead of a
// division by zero.
double CalcMarkupPercent(double cost, double price) {
  if (RoundToDecimals(6, cost) == 0) return 100;
  return (price - cost) / cost * 100;
}

// Cost 80 and price 100 give 20. Cost is tested before price, so when both are zero the answer is
// 100, not 0.
double CalcMarginPercent(double cost, double price) {
  if (RoundToDecimals(6, cost) == 0) return 100;
  if (RoundToDecimals(6, price) == 0) return 0;
  return (price - cost) / price * 100;
}

// The same rules as CalcMarginPercent and CalcMarkupPercent, set-based.
void RecalcJobLineMargins() {
  // The else branches use UNITCOST without coalesce because a null cost has already been caught by
  // the first case.
  const char* percent =
      IsMarginPricing()
          ? "case when round(coalesce(UNITCOST, 0), 6) = 0 then 100 when round(coalesce(UNITPRCE, 0), 6) = 0 then 0 "
            "else (coalesce(UNITPRCE, 0) - UNITCOST) / UNITPRCE * 100 end"
          : "case when round(coalesce(UNITCOST, 0), 6) = 0 then 100 "
            "else (coalesce(UNITPRCE, 0) - UNITCOST) / UNITCOST * 100 end";
  // The left join and the null test keep jobs without a type or class group in the update; a bare
  // <> would drop them.
  ExecRoutineSql(std::string("update JOBDETL set MARGIN = ") + percent +
                 " where JOBNO in (select J.JOBNO from JOBS J left join JOBTYPE T on T.JOBTYPE = J.JOBTYPE "
                 "where T.CLASSGROUP is null or T.CLASSGROUP <> 'Make Jobs')");
}

void MigrateFixedCostMethods() {
  ExecRoutineSql("update SETUP set COSTMETHOD = 'AVG' where COSTMETHOD = 'FIX'");
  ExecRoutineSql("update SETUP set JOBCOSTMETHOD = 'EST' where JOBCOSTMETHOD = 'FIX'");
}

}  // namespace core
