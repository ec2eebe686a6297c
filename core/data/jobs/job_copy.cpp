/*
 * Copies operations with their lines, and stages with their tasks, by reading the source rows into
 * name-to-value maps and inserting changed versions under the target job. Each new parent row gets
 * a number from GetNextUNumber, which its children then carry: the operation's in OPERUNIID, the
 * stage's in REFNO. Sequence numbers, sort numbers and stage codes are asked of the target row by
 * row, so every insert has to happen before the next row is numbered. Lines are priced anew with
 * the target job's customer, price, discount and tax codes, not the source's.
 */
#include "core/data/jobs/job_copy.h"

#include <cctype>
#include <map>
#include <vector>

#include "core/data/settings/decimal_settings.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/jobs/job_operations.h"
#include "core/data/jobs/job_stages.h"
#include "core/data/sql/math_utils.h"
#include "core/data/modules/program_state.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/modules/vyx_dm.h"
#include "platform/base/strings.h"

namespace core {

namespace {

// The columns of a row, by name.
using TRowValues = std::map<std::string, base::Variant>;

// The rows are read in full first, so the inserts that follow never run under an open cursor of the same table.
std::vector<TRowValues> ReadRows(const std::string& sql, const TSqlParams& params) {
  std::vector<TRowValues> rows;
  auto q = OpenRoutineQuery(sql, params);
  for (; !q->Eof(); q->Next()) {
    TRowValues row;
    // Names are stored in upper case, so Num, Text and Val have to be asked in upper case too.
    for (int i = 0; i < q->FieldCount(); ++i) row[base::UpperCase(q->Fields(i).FieldName)] = q->Fields(i).Value();
    rows.push_back(std::move(row));
  }
  q->Close();
  return rows;
}

// A column that is missing, null or empty counts as 0, so a misspelt name raises no error but
// silently gives 0. Text does the same with an empty string.
double Num(const TRowValues& row, const std::string& column) {
  auto it = row.find(column);
  return it == row.end() || it->second.IsNullOrEmpty() ? 0 : it->second.AsFloat();
}
std::string Text(const TRowValues& row, const std::string& column) {
  auto it = row.find(column);
  return it == row.end() || it->second.IsNullOrEmpty() ? std::string() : it->second.AsString();
}
// Null stays null here, so columns copied through Val keep the difference between no value and 0
// or empty text.
base::Variant Val(const TRowValues& row, const std::string& column) {
  auto it = row.find(column);
  return it == row.end() ? base::Variant::Null() : it->second;
}

// Names A and B give "(A, B) values (:A, :B)". The names become part of the statement text, so
// they must be column names fixed in the code, and each may occur once; the values travel as
// parameters.
void InsertRow(const std::string& table, const TSqlParams& values) {
  std::string columns, params;
  for (const auto& [name, value] : values) {
    columns += (columns.empty() ? "" : ", ") + name;
    params += (params.empty() ? ":" : ", :") + name;
  }
  ExecRoutineSql("insert into " + table + " (" + columns + ") values (" + params + ")", values);
}

}  // namespace

// The source is read in SQUENCES order and each copy takes the target's next number, so the copies
// keep their order and follow operations the target already has.
void CopyJobOperations(const std::string& targetJob, const std::string& sourceJob, double qtyFactor) {
  for (const TRowValues& op : ReadRows("select * from OPERATIONS where JOBNO = :JOBNO order by SQUENCES",
                                       {{"JOBNO", sourceJob}})) {
    const double newId = GetDMVyx().GetNextUNumber();
    base::Variant start = Val(op, "STARTDATE");
    // The source's own end date is not used: the copy ends 1/48 of a day, 30 minutes, after its
    // start, and has no end when it has no start.
    base::Variant end = start.IsNullOrEmpty() ? base::Variant::Null()
                                              : base::Variant(start.AsDateTime() + 1.0 / 48);
    InsertRow("OPERATIONS", {{"JOBNO", targetJob},
                             {"OPERNAME", Val(op, "OPERNAME")},
                             {"DESCRIPT", Val(op, "DESCRIPT")},
                             {"NOTES", Val(op, "NOTES")},
                             {"WORKCENTERNAME", Val(op, "WORKCENTERNAME")},
                             {"STARTDATE", start},
                             {"STATUS", "Scheduled"},
                             {"SQUENCES", TJobUtils::GetNextOperationSeqNo(targetJob)},
                             {"UNIID", newId},
                             {"ENDDATE", end},
                             {"QTY", Num(op, "QTY") * qtyFactor}});
    // The old UNIID finds the source lines and the new one is written to their copies.
    CopyOperationLines(targetJob, Num(op, "UNIID"), newId, qtyFactor);
  }
}

void CopyOperationLines(const std::string& targetJob, double sourceOperationId, double newOperationId,
                        double qtyFactor) {
  // The null test is needed because in SQL a null TYPES makes "not in" unknown, which would drop
  // lines without a type.
  const auto lines = ReadRows(
      "select * from JOBDETL where OPERUNIID = :OPER and (TYPES is null or TYPES not in ('Shipping', 'SHIP')) "
      "order by SORTNO",
      {{"OPER", sourceOperationId}});
  if (lines.empty()) return;
  // These values hold for the whole target job and are looked up once; the loop overwrites just
  // the fields that differ from line to line.
  TJobLinePriceArgs args;
  args.jobNo = targetJob;
  args.customer = TJobUtils::GetJobCust(targetJob);
  args.billingCustomer = TJobUtils::GetSOBillingCust(targetJob);
  args.priceCode = TJobUtils::GetPriceCode(targetJob);
  args.discountCode = TJobUtils::GetDiscCode(targetJob);
  args.customerDiscount = TJobUtils::GetCustDisc(targetJob);
  args.taxCode = GetJobTaxCode(targetJob);
  args.useMargin = TJobUtils::UseMargin();
  const double purchaseTaxRate = GetDefaultPurchaseTaxRate();
  const base::TDateTime promise = base::DateOf(NewOrderPromiseDate);

  for (const TRowValues& src : lines) {
    // The quantity is rounded before pricing, so the extended amounts belong to the quantity that
    // is stored.
    const double qty = GetDecimalSettings().RoundInvQuantity(Num(src, "QTY") * qtyFactor);
    args.refId = Num(src, "JOBDETNO");
    args.refCode = Text(src, "REFID");
    args.lineType = Text(src, "LINETYPE");
    args.quantity = qty;
    // The source's prices and cost go in as input; what is stored below is what the calculation
    // returns in prices.
    args.oldPrice = Num(src, "OLDPRICE");
    args.unitPrice = Num(src, "UNITPRCE");
    args.unitCost = Num(src, "UNITCOST");
    TJobLinePrices prices;
    TJobUtils::CalcDetailLinePrices(args, prices);

    TReqDateResult req;
    TJobUtils::GetSODetlReqDate(Text(src, "REFID"), 0, promise, req);
    const double lineNo = GetDMVyx().GetNextUNumber();
    // Only descriptor lines get a supplier, looked up afresh; on other lines SUPPNAME is written
    // empty instead of being copied.
    const bool descriptor = base::Trim(args.lineType) == "Descriptor";

    // The new line starts with no actual or shipped quantity. Its SORTNO is asked after the
    // previous line was inserted, which keeps the source's SORTNO order.
    TSqlParams values = {
        {"JOBNO", targetJob}, {"OLDPRICE", prices.oldPrice}, {"UNITPRCE", prices.unitPrice},
        {"UNITCOST", prices.unitCost}, {"DISCOUNTPRICE", prices.discountPrice}, {"EXTPRICE", prices.extPrice},
        {"EXTCOST", prices.extCost}, {"MARGIN", prices.margin}, {"TAXACTC", prices.taxCode},
        {"TAXORIGIN_ID", prices.taxOrigin}, {"TAX", prices.tax}, {"FXUNITPRCE", prices.fxUnitPrice},
        {"FXTAX", prices.fxTax}, {"FXEXTPRICE", prices.fxExtPrice}, {"CURCODE", prices.curCode},
        {"CURRATE", prices.curRate}, {"QTY", qty}, {"ACTQTY", 0.0}, {"SHIPQTY", 0.0},
        {"ORDERQTY", Num(src, "QTY")},
        {"POTAX", MathUtils().Round2(purchaseTaxRate * prices.extCost)},
        {"BILLCUST", args.billingCustomer},
        {"SUPPNAME", descriptor ? GetDescriptorSupplier(Text(src, "REFID")) : std::string()},
        {"INVNOTES", ""}, {"PONAME", ""}, {"JOBDETNO", lineNo},
        {"SORTNO", TJobUtils::GetNextJobDetlSortNo(newOperationId)}, {"USDF4", "T"},
        {"OPERUNIID", newOperationId}, {"ISPHANTOM", "F"}, {"JOBDETL_UNAMESID", CurrentUserNum()},
        {"REQDATE", req.reqDate}, {"JOBDETL_EXPECTED_SHIP_DATE", req.reqDate}};
    // Columns taken over unchanged. A column must not be both here and in the list above, because
    // InsertRow would then name it twice in the statement.
    for (const char* column : {"REFID", "DESCRIPT", "UNIT", "NOTES", "QLENGTH", "QWIDTH", "FLENGTH", "FWIDTH",
                               "CFACTOR", "REFCODE", "CONSTANT", "STAGEID", "ORDERTYPE", "TYPES", "WARRCODE",
                               "ITEMGRP", "QTYISS", "INOUT", "LINETYPE", "COSTRATIO"})
      values.emplace_back(column, Val(src, column));
    InsertRow("JOBDETL", values);
    // Logged after the insert, under the number of the new line.
    if (req.early == 1) TJobDetlAudit::LogEarlyReqDate(targetJob, lineNo, req.reqDate, promise);
  }
}

namespace {

// Tasks hang on a stage by REFNO, so the copies get the new stage's number and a UNINO of their
// own. Their status is carried over, not reset as the stage's is.
void CopyStageTasks(double sourceRefNo, double newRefNo) {
  for (const TRowValues& task :
       ReadRows("select * from TASK where REFNO = :REFNO order by TASKNO", {{"REFNO", sourceRefNo}})) {
    InsertRow("TASK", {{"UNINO", GetDMVyx().GetNextUNumber()},
                       {"REFNO", newRefNo},
                       {"TASKNO", Val(task, "TASKNO")},
                       {"STAGENO", Val(task, "STAGENO")},
                       {"TASKTYPE", Val(task, "TASKTYPE")},
                       {"STATUS", Val(task, "STATUS")},
                       {"DESCRIPT", Val(task, "DESCRIPT")},
                       {"NOTES", Val(task, "NOTES")}});
  }
}

}  // namespace

// Stages are read in code order and each takes the target's next free code, so the copies line up
// in the same order behind the stages already there.
void CopyJobStages(const std::string& targetJob, const std::string& sourceJob, double qtyFactor) {
  for (const TRowValues& src : ReadRows("select * from STAGE where JOBNO = :JOBNO order by STAGE",
                                        {{"JOBNO", sourceJob}})) {
    const std::string code = Text(src, "STAGE");
    const size_t dash = code.find('-');
    // The stage's name after its number travels whole ("03-Assembly" becomes "06-Assembly"), cut only to what
    // the code column holds; a code without a number keeps its first seven characters.
    const std::string suffix = dash == 2 ? code.substr(3, 27) : code.substr(0, 7);
    // The highest code is read from the table each time, so this relies on the previous stage
    // having been inserted. With "05-Paint" as the highest, the next number is "06".
    const std::string newCode = NextStageCode(targetJob) + "-" + suffix;
    const double refNo = GetDMVyx().GetNextUNumber();
    const double orderQty = Num(src, "ORDERQTY") * qtyFactor;
    // A source stage without a line number, or with 0, gets the target's next one; others keep
    // theirs.
    const double lineNo = Num(src, "LINENO") != 0 ? Num(src, "LINENO") : TJobUtils::GetNextStageLineNo(targetJob);
    const std::string workCentre = Text(src, "WORKCENTERNAME");

    TSqlParams values = {{"STAGE", newCode},
                         {"DESCRIPT", Text(src, "DESCRIPT").substr(0, 40)},
                         {"SATAUS", "New"},
                         {"JOBNO", targetJob},
                         {"REFNO", refNo},
                         {"STADATE", base::Date()},
                         {"ESTDATE", base::Date()},
                         {"STARTQTY", Num(src, "STARTQTY") * qtyFactor},
                         {"ORDERQTY", orderQty},
                         {"LINENO", lineNo}};
    for (const char* column : {"DAYSFSTA", "NOTES", "RESPONS", "WORKCENTERNAME", "QTYDAYS", "SETUPHOURS",
                               "PARTSHOUR", "UTILIZATION", "LEADTIME", "SUPPNAME", "DESCRIPTORS", "ISOUTSIDE",
                               "MACHINESID", "COST", "BACKFLUSH"})
      values.emplace_back(column, Val(src, column));
    InsertRow("STAGE", values);

    // Outside work centres get no cost row. For the others the cost is filed under the new code
    // and REFNO and uses the scaled order quantity.
    if (!IsOutsideWorkCenter(workCentre))
      InsertStageCost(newCode, targetJob, workCentre, refNo, Num(src, "SETUPHOURS"), orderQty, 0,
                      Num(src, "PARTSHOUR"), Num(src, "UTILIZATION"));

    CopyStageTasks(Num(src, "REFNO"), refNo);
  }
}

// Unlike CopyJobStages this asks for no new codes, so a target that already has stages can end up
// with the same code twice.
void CopyStagesFromSource(const std::string& targetJob, const std::string& targetStatus,
                          const std::string& sourceJob, double qtyFactor) {
  // Blanks and case are ignored, so " new " also counts as NEW.
  const std::string status = base::UpperCase(base::Trim(targetStatus)) == "NEW" ? "New" : "Open";
  for (const TRowValues& src : ReadRows("select * from STAGE where JOBNO = :JOBNO order by STAGE",
                                        {{"JOBNO", sourceJob}})) {
    const double refNo = GetDMVyx().GetNextUNumber();
    const double lineNo = Num(src, "LINENO") != 0 ? Num(src, "LINENO") : TJobUtils::GetNextStageLineNo(targetJob);
    const std::string workCentre = Text(src, "WORKCENTERNAME");
    TSqlParams values = {{"STAGE", Val(src, "STAGE")},
                         {"DESCRIPT", Text(src, "DESCRIPT").substr(0, 40)},
                         {"DAYSFSTA", Val(src, "DAYSFSTA")},
                         {"SATAUS", status},
                         {"JOBNO", targetJob},
                         {"NOTES", Val(src, "NOTES")},
                         {"REFNO", refNo},
                         {"RESPONS", Val(src, "RESPONS")},
                         {"STADATE", base::Date()},
                         {"ESTDATE", base::Date()}};
    for (const char* column : {"WORKCENTERNAME", "QTYDAYS", "SETUPHOURS", "PARTSHOUR", "UTILIZATION"})
      values.emplace_back(column, Val(src, column));
    // The factor is the quantity itself here: with a factor of 5 a source stage of 10 starts at 5,
    // where CopyJobStages would give 50.
    values.emplace_back("STARTQTY", qtyFactor);
    values.emplace_back("ORDERQTY", qtyFactor);
    for (const char* column : {"SUPPNAME", "LEADTIME", "DESCRIPTORS", "ISOUTSIDE", "MACHINESID"})
      values.emplace_back(column, Val(src, column));
    values.emplace_back("LINENO", lineNo);
    values.emplace_back("COST", Val(src, "COST"));
    values.emplace_back("BACKFLUSH", Val(src, "BACKFLUSH"));
    InsertRow("STAGE", values);

    // The planned costs follow the source's order quantity, not the factor the stage now starts with.
    if (!IsOutsideWorkCenter(workCentre))
      InsertStageCost(Text(src, "STAGE"), targetJob, workCentre, refNo, Num(src, "SETUPHOURS"),
                      Num(src, "ORDERQTY"), 0, Num(src, "PARTSHOUR"), Num(src, "UTILIZATION"));
    CopyStageTasks(Num(src, "REFNO"), refNo);
  }
}

// Only the first two characters count: "09-Paint" gives "10", "99" gives "A0", "A4" gives "A5" and
// "A9" gives "B0".
std::string NextStageCodeAfter(const std::string& highestCode) {
  if (highestCode.size() < 2) return "01";
  const std::string head = highestCode.substr(0, 2);
  if (head == "99") return "A0";
  if (IsIntegerText(head)) {
    const int n = std::stoi(head) + 1;
    // The leading zero matters because NextStageCode finds the highest code by text order, where a
    // bare "9" would sort above "10".
    return (n < 10 ? "0" : "") + std::to_string(n);
  }
  char letter = head[0], digit = head[1];
  if (std::isdigit(static_cast<unsigned char>(digit)) && digit < '9') return std::string{letter, char(digit + 1)};
  return std::string{char(letter + 1), '0'};
}

std::string NextStageCode(const std::string& jobNo) {
  return NextStageCodeAfter(
      RoutineFirstText("select first 1 STAGE from STAGE where JOBNO = :JOBNO order by STAGE desc", {{"JOBNO", jobNo}}));
}

// Surrounding blanks and one leading sign are allowed; empty text and a sign alone are not.
bool IsIntegerText(const std::string& text) {
  const std::string t = base::Trim(text);
  if (t.empty()) return false;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return false;
  for (; i < t.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
  // Digits alone are not enough: 99999999999 does not fit an int, so stoi throws and the answer is
  // false. A caller may therefore use stoi after a true result.
  try {
    (void)std::stoi(t);
    return true;
  } catch (...) {
    return false;
  }
}

// Existing operations are not looked at: each run gives every job a further default operation and
// moves all its lines to it.
void CreateDefaultOperationsForAllJobs() {
  for (const TRowValues& job : ReadRows("select JOBNO, STARDATE, ENDDATE from JOBS", {})) {
    const double id = GetDMVyx().GetNextUNumber();
    // A missing date becomes a default-constructed TDateTime, since AsDateTime is only asked of a
    // value that is there.
    auto date = [&](const char* column) {
      base::Variant v = Val(job, column);
      return v.IsNullOrEmpty() ? base::TDateTime() : v.AsDateTime();
    };
    InsertDefaultOperation(Text(job, "JOBNO"), id, date("STARDATE"), date("ENDDATE"));
    LinkJobLinesToOperation(Text(job, "JOBNO"), id);
  }
}

// There is no filter on type or present operation, so shipping lines and lines already linked
// elsewhere are moved as well.
void LinkJobLinesToOperation(const std::string& jobNo, double operationId) {
  ExecRoutineSql("update JOBDETL set OPERUNIID = :OPER where JOBNO = :JOBNO", {{"OPER", operationId}, {"JOBNO", jobNo}});
}

}  // namespace core
