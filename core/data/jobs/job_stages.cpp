/*
 * Maintains a job's stages, their cost rows and the job lines that buy outside work, directly in
 * STAGE, STAGECOST and JOBDETL. REFNO ties them together: cost rows carry their stage's REFNO, and
 * a subcontract line takes that same number as its JOBDETNO. Costing a stage writes its cost rows
 * and then puts their planned total on the stage. An outside stage counts as unlinked while its
 * LINENO is null or 0, which decides whether a purchase line can still be tied to it. Status
 * changes are plain updates, and the check for closing a job's stages only reads.
 */
#include "core/data/jobs/job_stages.h"

#include "core/data/jobs/job_neighbours.h"
#include "core/data/jobs/stage_cost_element.h"
#include "core/data/modules/program_state.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "platform/base/strings.h"

namespace core {

namespace {
// Null, empty and 'Open' all mean a stage nobody has touched yet. 'Next' is not among them.
const char* const kOpenStage = "(SATAUS is null or SATAUS = '' or SATAUS = 'Open')";
}

// Prices a stage at its work centre's setup, labour and overhead rates, one STAGECOST row each.
// Rows already there are not removed, so costing a stage again without DeleteStageCost first would
// leave six rows and count both sets in the job totals.
void InsertStageCost(const std::string& stage, const std::string& jobNo, const std::string& workCentre, double refNo,
                     double setupHours, double orderQty, double producedQty, double partsPerHour,
                     double utilization) {
  double labour = 0, setup = 0, overhead = 0;
  {
    auto q = OpenRoutineQuery("select WC_LABOR_RATE, WC_SETUP_RATE, WC_OH_RATE from SP_WC_RATES(" +
                              SqlStr(workCentre) + ")");
    // A work centre without rates leaves all three at 0, and the three cost rows are still
    // written.
    if (!q->Eof()) {
      auto rate = [&](int i) { return q->Fields(i).Value().IsNullOrEmpty() ? 0.0 : q->Fields(i).AsFloat(); };
      labour = rate(0);
      setup = rate(1);
      overhead = rate(2);
    }
    q->Close();
  }
  double planned = 0;
  // The three calls share the same hours and quantities; only the cost kind and its rate differ.
  for (const TCostElement& e : {CalcCostElement(ckSetup, setup, setupHours, producedQty, orderQty, utilization,
                                                partsPerHour),
                                CalcCostElement(ckLabor, labour, setupHours, producedQty, orderQty, utilization,
                                                partsPerHour),
                                CalcCostElement(ckFixedOverhead, overhead, setupHours, producedQty, orderQty,
                                                utilization, partsPerHour)}) {
    ExecRoutineSql(
        "insert into STAGECOST (UNIID, STAGE, JOBNO, REFNO, REFID, DESCRIPT, TYPES, COSTRATES, QTYCOST, HOURCOST, "
        "COST, QTYTIMECOST, SETUPCOST, PLANNEDCOST) values (:UNIID, :STAGE, :JOBNO, :REFNO, :REFID, :DESCRIPT, "
        ":TYPES, :RATE, :QTYCOST, :HOURCOST, :COST, :QTC, :SETUPCOST, :PLANNED)",
        {{"UNIID", GetDMVyx().GetNextUNumber()},
         {"STAGE", stage},
         {"JOBNO", jobNo},
         {"REFNO", refNo},
         {"REFID", e.RefId},
         {"DESCRIPT", e.Descript},
         {"TYPES", e.Types},
         {"RATE", e.Rate},
         {"QTYCOST", e.QtyCost},
         {"HOURCOST", e.HourCost},
         {"COST", e.Cost},
         {"QTC", e.QtyTimeCost},
         {"SETUPCOST", e.SetupCost},
         {"PLANNED", e.PlannedCost}});
    // The stage total is built from the planned cost, not from Cost: planned amounts of 50, 200
    // and 30 put 280 on the stage.
    planned += e.PlannedCost;
  }
  // This replaces the stage's earlier cost, and changes nothing when no stage has this REFNO.
  SetStageCost(refNo, planned);
}

// Selects a constant from at most one row, since only the existence of a cost row matters.
bool HasNoStageCost(double refNo) {
  return !RoutineHasRow("select first 1 1 from STAGECOST where REFNO = :REFNO", {{"REFNO", refNo}});
}
double GetJobPlannedCost(const std::string& jobNo) {
  return RoutineFirstFloat("select sum(PLANNEDCOST) from STAGECOST where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}
// Sums the COST column, where GetJobPlannedCost sums PLANNEDCOST over the same rows.
double GetJobStageCostTotal(const std::string& jobNo) {
  return RoutineFirstFloat("select sum(COST) from STAGECOST where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}
// The total on the STAGE row stays as it was; a caller that needs it cleared must also set it.
void DeleteStageCost(double refNo) {
  ExecRoutineSql("delete from STAGECOST where REFNO = :REFNO", {{"REFNO", refNo}});
}

// A started or closed stage is left alone, so a late call cannot reopen a closed one. The null
// test is needed because null not in (...) is not true in SQL.
void StartJobStage(const std::string& jobNo, const std::string& stage) {
  ExecRoutineSql("update STAGE set SATAUS = 'Started' where JOBNO = :JOBNO and STAGE = :STAGE and "
                 "(SATAUS is null or SATAUS not in ('Started', 'Closed'))",
                 {{"JOBNO", jobNo}, {"STAGE", stage}});
}

// Picks the lowest stage code above the given one that is still open. With 10 closed, 20 started
// and 30 untouched, a call for 10 marks 30. A stage already marked 'Next' no longer counts as
// open, so a repeated call moves on to the one after it.
void MarkNextStage(const std::string& jobNo, const std::string& stage) {
  base::Variant ref = RoutineFirstValue(std::string("select first 1 REFNO from STAGE where JOBNO = :JOBNO and "
                                                    "STAGE > :STAGE and ") +
                                            kOpenStage + " order by STAGE",
                                        {{"JOBNO", jobNo}, {"STAGE", stage}});
  // After the last stage, or with no open one left, there is nothing to mark.
  if (!ref.IsNullOrEmpty())
    ExecRoutineSql("update STAGE set SATAUS = 'Next' where REFNO = :REFNO", {{"REFNO", ref}});
}

bool StageRefExists(double refNo) {
  return RoutineHasRow("select first 1 1 from STAGE where REFNO = :REFNO", {{"REFNO", refNo}});
}
void SetStageCost(double refNo, double cost) {
  ExecRoutineSql("update STAGE set COST = :COST where REFNO = :REFNO", {{"COST", cost}, {"REFNO", refNo}});
}
void SetStageSupplier(const std::string& supplier, double refNo) {
  ExecRoutineSql("update STAGE set SUPPNAME = :S where REFNO = :REFNO", {{"S", supplier}, {"REFNO", refNo}});
}
// The quantity replaces the stored one; it is not added to it.
void SetStageCompletedQty(double refNo, double quantity) {
  ExecRoutineSql("update STAGE set COMPQTY = :Q where REFNO = :REFNO", {{"Q", quantity}, {"REFNO", refNo}});
}
// A LINENO of 0 makes an outside stage count as unlinked again, and its descriptor is kept, so
// OutsideStageExists and LinkOutsideStageToPO can find it for another purchase line.
void ClearStageSupplierLink(double refNo) {
  ExecRoutineSql("update STAGE set SUPPNAME = '', LINENO = 0, COST = 0 where REFNO = :REFNO", {{"REFNO", refNo}});
}
// Both columns are written, so a caller that only wants to change the line must pass the stage's
// present descriptor, as InsertJobDetailLine does.
void SetStageLineLink(const std::string& descriptor, double lineNo, double refNo) {
  ExecRoutineSql("update STAGE set LINENO = :LINENO, DESCRIPTORS = :D where REFNO = :REFNO",
                 {{"LINENO", lineNo}, {"D", descriptor}, {"REFNO", refNo}});
}

namespace {
// Starts at " from" so that each caller can put its own select list in front; it expects the
// parameters JOBNO, STAGE and D.
const char* const kUnlinkedOutside =
    " from STAGE where JOBNO = :JOBNO and STAGE = :STAGE and DESCRIPTORS = :D and ISOUTSIDE = 'T' and "
    "(LINENO is null or LINENO = 0)";
}

bool OutsideStageExists(const std::string& jobNo, const std::string& stage, const std::string& descriptor) {
  return RoutineHasRow(std::string("select first 1 1") + kUnlinkedOutside,
                       {{"JOBNO", jobNo}, {"STAGE", stage}, {"D", descriptor}});
}

// Ties an unlinked outside stage to a purchase line and renumbers it to the job line's number.
// Once a non-zero line number is stored, the stage no longer matches, so a second call leaves it
// as it is.
void LinkOutsideStageToPO(const std::string& jobNo, const std::string& stage, const std::string& descriptor,
                          const std::string& supplier, double jobDetNo, double lineNo, double cost) {
  const TSqlParams key = {{"JOBNO", jobNo}, {"STAGE", stage}, {"D", descriptor}};
  // The old REFNO must be read, and the tasks moved to the new one, before the stage is
  // renumbered; afterwards the old number could no longer be looked up.
  base::Variant ref = RoutineFirstValue(std::string("select first 1 REFNO") + kUnlinkedOutside, key);
  if (!ref.IsNullOrEmpty())
    ExecRoutineSql("update TASK set REFNO = :NEWREF where REFNO = :REFNO", {{"NEWREF", jobDetNo}, {"REFNO", ref}});
  TSqlParams params = key;
  params.insert(params.end(), {{"SUPP", supplier}, {"NEWREF", jobDetNo}, {"LINENO", lineNo}, {"COST", cost}});
  ExecRoutineSql(std::string("update STAGE set SUPPNAME = :SUPP, REFNO = :NEWREF, LINENO = :LINENO, COST = :COST "
                             "where JOBNO = :JOBNO and STAGE = :STAGE and DESCRIPTORS = :D and ISOUTSIDE = 'T' and "
                             "(LINENO is null or LINENO = 0)"),
                 params);
}

bool IsJobLineMissing(double jobDetNo) {
  return !RoutineHasRow("select first 1 1 from JOBDETL where JOBDETNO = :NO", {{"NO", jobDetNo}});
}

void InsertJobDetailLine(const std::string& stageCode, const std::string& jobNo, const std::string& workCentre,
                         const std::string& description, const std::string& unit, double operationId, double quantity,
                         double stageRefNo, double unitCost, const std::string& notes, const std::string& supplier) {
  // An unknown work centre ends the routine silently: no job line is added and the stage keeps its
  // link.
  if (!RoutineHasRow("select first 1 1 from WORKCENTER where WORKCENTERNAME = :WC", {{"WC", workCentre}})) return;
  std::string output = TJobUtils::GetJobPrimaryOutput(jobNo);
  // Without a primary output the line names the job it was copied from.
  if (output.empty()) output = CopySourceJobNo;
  // The prefix takes 10 of the 30 characters, so at most the first 20 of the output code are kept.
  const std::string refId = ("Service - " + output).substr(0, 30);
  double sortNo = TJobUtils::GetNextJobDetlSortNo(operationId);
  // This line never takes sort number 10; a result of 10 moves to 20 and any other is used as it
  // comes.
  if (sortNo == 10) sortNo = 20;
  // The purchase tax below is worked out on this amount: 4 units at 25 cost 100, and a rate of
  // 0.15 adds a POTAX of 15.
  const double extCost = quantity * unitCost;
  // The outside sequence's service is bought on a subcontract order and received against it, as a made job's
  // subcontract line is: the conversion and the receipt take only lines flagged so, the issue screens leave them out.
  ExecRoutineSql(
      "insert into JOBDETL (JOBNO, STAGEID, REFID, DESCRIPT, TYPES, LINETYPE, INOUT, USDF4, UNIT, QTY, UNITCOST, "
      "UNITPRCE, OLDPRICE, DISCOUNTPRICE, MARGIN, ACTQTY, SHIPQTY, QTYISS, QLENGTH, QWIDTH, FLENGTH, FWIDTH, "
      "CFACTOR, CONSTANT, EXTCOST, POTAX, TAX, EXTPRICE, SUPPNAME, BILLCUST, INVNOTES, PONAME, REFCODE, ORDERTYPE, "
      "WARRCODE, ITEMGRP, JOBDETNO, OPERUNIID, NOTES, JOBDETL_UNAMESID, SORTNO, SUBCON_SERV_ELIGIBLE) values (:JOBNO, "
      ":STAGEID, :REFID, :DESCRIPT, 'SUBCON', 'Freeform', 'Input', 'T', :UNIT, :QTY, :UNITCOST, 0, 0, 0, 0, 0, 0, 0, "
      "0, 0, 0, 0, 0, 1, :EXTCOST, :POTAX, 0, 0, :SUPP, '', '', '', '', '', '', '', :JOBDETNO, :OPER, :NOTES, :USER, "
      ":SORTNO, 'T')",
      {{"JOBNO", jobNo},
       {"STAGEID", stageCode},
       {"REFID", refId},
       {"DESCRIPT", description},
       {"UNIT", unit},
       {"QTY", quantity},
       {"UNITCOST", unitCost},
       {"EXTCOST", extCost},
       {"POTAX", GetDefaultPurchaseTaxRate() * extCost},
       {"SUPP", base::Trim(supplier)},
       {"JOBDETNO", stageRefNo},
       {"OPER", operationId},
       {"NOTES", notes},
       {"USER", CurrentUserNum()},
       {"SORTNO", sortNo}});
  // The stage keeps the descriptor of its service; only the line it is tied to changes.
  SetStageLineLink(RoutineFirstText("select DESCRIPTORS from STAGE where REFNO = :REFNO", {{"REFNO", stageRefNo}}),
                   sortNo, stageRefNo);
}

// Four checks run in turn and the first that finds a row refuses the close. A job without stages
// or lines passes them all.
bool CanCloseJobStages(const std::string& jobNo) {
  const TSqlParams job = {{"JOBNO", jobNo}};
  // Only inside stages must be closed; outside ones are not looked at. A null status counts as not
  // closed, and a null ISOUTSIDE as inside.
  if (RoutineHasRow("select first 1 1 from STAGE where JOBNO = :JOBNO and coalesce(SATAUS, '') <> 'Closed' and "
                    "coalesce(ISOUTSIDE, 'F') <> 'T'",
                    job))
    return false;
  // The database procedure compares planned and actual quantity, and an input line with a positive
  // result blocks the close.
  if (RoutineHasRow("select first 1 1 from JOBDETL where JOBNO = :JOBNO and INOUT = 'Input' and "
                    "(select COMPARE_RESULT from COMPARE_INV_QTY(QTY, ACTQTY)) > 0",
                    job))
    return false;
  // The primary output is judged by its final receipt alone, whatever quantity was received.
  if (RoutineHasRow("select first 1 1 from JOBDETL where JOBNO = :JOBNO and INOUT = 'Output' and PRIMOUT = 'T' "
                    "and FINAL_RECEIPT is null",
                    job))
    return false;
  // The other outputs go by quantity, as the inputs do; a null PRIMOUT counts as not primary.
  return !RoutineHasRow("select first 1 1 from JOBDETL where JOBNO = :JOBNO and INOUT = 'Output' and "
                        "coalesce(PRIMOUT, 'F') <> 'T' and (select COMPARE_RESULT from COMPARE_INV_QTY(QTY, ACTQTY)) > 0",
                        job);
}

// Scrap counts as production, so a stage with nothing completed and 5 scrapped gives true. Each
// column needs its own coalesce, because null + 5 is null and the sum would leave that row out.
bool JobStagesHaveProduction(const std::string& jobNo) {
  return RoutineFirstFloat("select sum(coalesce(COMPQTY, 0) + coalesce(SCRAPQTY, 0)) from STAGE where JOBNO = :JOBNO",
                           {{"JOBNO", jobNo}}) != 0;
}

// The lines themselves stay; they only lose their stage.
void ClearJobLineStages(const std::string& jobNo) {
  ExecRoutineSql("update JOBDETL set STAGEID = '' where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}

bool IsOutsideWorkCenter(const std::string& workCentre) {
  return RoutineFirstText("select ISOUTSIDE from WORKCENTER where WORKCENTERNAME = :WC", {{"WC", workCentre}}) ==
         "T";
}

// For an outside work centre the stage's REFNO is also the JOBDETNO of the line
// InsertJobDetailLine wrote, so one number removes both. For an inside one no job line is touched.
void DeleteStageCostAndSubconLine(double refNo, const std::string& workCentre) {
  DeleteStageCost(refNo);
  if (IsOutsideWorkCenter(base::Trim(workCentre)))
    ExecRoutineSql("delete from JOBDETL where JOBDETNO = :REFNO", {{"REFNO", refNo}});
}

// Turns a status choice into the stage's status and its two flags. The text must match exactly; an
// unknown choice changes nothing.
void SetSequenceStatus(const std::string& status, double jobDetNo) {
  struct TChoice {
    const char *choice, *status, *closedShort, *manual;
  };
  // Only the "->" choices mark the status as set by hand. "CloseShort" stores 'Closed' with the
  // short flag, and "Reopened" goes back to 'Started' with both flags cleared.
  static const TChoice choices[] = {{"-> Next", "Next", "F", "T"},
                                    {"-> Ready", "Ready", "F", "T"},
                                    {"-> Started", "Started", "F", "T"},
                                    {"CloseShort", "Closed", "T", "F"},
                                    {"Reopened", "Started", "F", "F"}};
  for (const TChoice& c : choices)
    if (status == c.choice) {
      // All three columns are written together, so a flag left by an earlier choice cannot outlive
      // it: "-> Next" after "CloseShort" also clears the short flag.
      ExecRoutineSql("update STAGE set SATAUS = :STATUS, STAG_CLOSED_SHORT = :SHORT, STAG_MANUAL_STATUS = :MANUAL "
                     "where REFNO = :REFNO",
                     {{"STATUS", std::string(c.status)},
                      {"SHORT", std::string(c.closedShort)},
                      {"MANUAL", std::string(c.manual)},
                      {"REFNO", jobDetNo}});
      return;
    }
}

}  // namespace core
