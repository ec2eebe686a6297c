/*
 * Builds the queries, grid columns and cell drawing of the job inquiry's routing, line, output,
 * cost and transaction lists. Criteria classes assemble a select in overridable steps, usually
 * calling the inherited step and adding their own, and then describe the columns; frame classes
 * show the result and colour it. The two halves meet through column aliases such as COMPLETE or
 * EST_COST_UNIT, so an alias must be changed in the select, the column definition and the drawing
 * together. Detail frames take job, line or sequence keys from their master when it scrolls, and
 * must set them before RefreshData.
 */
#include "areas/jobs/inquiry/job_inq_frames.h"

#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/strings.h"
#include "platform/ui/model/display_format.h"

namespace jobs {

namespace {

using coreui::TDeciFormatType;
using coreui::TGridColDef;

// The second section of the format puts negative values in parentheses instead of showing a minus
// sign.
const char* const kPercentFormat = "#0.##%;(#0.##%)";
const char* const kHoursFormat = "#0.##;(#0.##)";
constexpr ui::TColor kOutsideGrey = 0xE9ECED;
// The order matters: TJobStagesStatusCrit pairs these names with its captions by index.
const char* const kHoursFields[] = {"EST_SHOURS", "ACT_SHOURS", "EST_LHOURS", "ACT_LHOURS"};
// This list and the next run in parallel. Index 3 has to be the percentage in both, because
// DefineCostColumns formats by position, and TRadioGroupUnitTotal swaps the two sets index by
// index.
const char* const kTotalCostFields[] = {"EST_COST_TOTAL", "ACT_COST_TOTAL", "VARIANCE_TOTAL", "PERC_VAR_TOTAL"};
const char* const kUnitCostFields[] = {"EST_COST_UNIT", "ACT_COST_UNIT", "VARIANCE_UNIT", "PERC_VAR_UNIT"};

// A function-local static is built on first use, so the procedure can be set during start-up
// whatever the order in which globals are initialised.
TOpenJobInquiryProc& OpenJobInquiryProc() {
  static TOpenJobInquiryProc proc;
  return proc;
}

// Gives a scalar subquery as text. Comparing through the database procedure instead of with =
// leaves it to that procedure when two amounts count as equal.
std::string Compare(const std::string& proc, const std::string& a, const std::string& b) {
  return "(SELECT COMPARE_RESULT FROM " + proc + "(" + a + ", " + b + "))";
}

// 'N' nothing done, 'A' the planned quantity reached in the direction of its sign, else 'S'.
std::string CompleteExpr(const std::string& planned, const std::string& finalCondition) {
  // Reading a compare result as the sign of first minus second: planned 10, actual 12 gives -1,
  // and 0 against 10 also gives -1, so the line is 'A'; actual 4 gives 1 and stays 'S'. For
  // planned -10 and actual -12 both give 1, again 'A'. An exact match gives 0, which is always in
  // the list. finalCondition must be empty or start with " AND ".
  return "CASE WHEN " + Compare("COMPARE_INV_QTY", "JD.ACTQTY", "0") + " = 0 THEN 'N' WHEN " +
         Compare("COMPARE_INV_QTY", planned, "JD.ACTQTY") + " IN (0, (SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(0, " +
         "JD.QTY, 0)))" + finalCondition + " THEN 'A' ELSE 'S' END";
}

TGridColDef* Def(coreui::TSqlGridCriteria& c, const std::string& field, const std::string& caption, int width = 0,
                 TDeciFormatType decimals = TDeciFormatType::dftNone) {
  // Reuses a column that an inherited DefineColumns has already added, so a derived list can
  // rename it without creating a duplicate. A width of 0 or dftNone means that the present setting
  // stays.
  TGridColDef* def = c.Columns().FindColumn(field);
  if (!def) def = c.AddColumn(field, caption);
  def->Caption = caption;
  if (width) def->ColWidth = width;
  if (decimals != TDeciFormatType::dftNone) def->DeciFormatType = decimals;
  return def;
}

// The job quantity of a line and its unit of measure.
void DefineQtyAndUnit(coreui::TSqlGridCriteria& c) {
  Def(c, "QTY", "Job Qty", 0, TDeciFormatType::dftQty);
  Def(c, "UNIT", "UM", 40);
}

void Hide(coreui::TSqlGridCriteria& c, const std::string& field) { c.Columns().SetColumnVisible(field, false); }

void MoveToEnd(coreui::TSqlGridCriteria& c, const std::vector<std::string>& fields) {
  // Each field found goes to the last place in turn, so the fields end up in the order of the
  // list: for QTY, REMAINING the grid ends with QTY and then REMAINING. Fields the grid does not
  // have are passed over.
  for (const std::string& f : fields)
    if (c.Columns().FindColumn(f)) c.Columns().SetColumnIndex(f, c.Columns().Count() - 1);
}

bool RowValueIs(const ui::TCellDrawInfo& info, const std::string& field, const std::string& value) {
  const base::Variant v = info.ValueOf(field);
  // A null or empty value matches nothing, not even an empty string. The trim lets padded text
  // from the database match.
  return !v.IsNullOrEmpty() && base::Trim(v.AsString()) == value;
}

double RowFloat(const ui::TCellDrawInfo& info, const std::string& field) {
  const base::Variant v = info.ValueOf(field);
  return v.IsNullOrEmpty() ? 0 : v.AsFloat();
}

bool IsField(const ui::TCellDrawInfo& info, const std::string& field) {
  return info.Column && base::SameText(info.Column->FieldName(), field);
}

// Changes just the cell being drawn. A whole row gets its colour because the test is made on a row
// value and so comes out the same for each of its cells. Without bold, a style set earlier is
// kept.
void ColourRow(ui::TCellDrawInfo& info, ui::TColor colour, bool bold) {
  info.FontColor = colour;
  if (bold) info.FontStyle |= ui::fsBold;
}

}  // namespace

void SetOpenJobInquiry(TOpenJobInquiryProc proc) { OpenJobInquiryProc() = std::move(proc); }

// ---- TJobNoCriteria ----------------------------------------------------------------------------------

void TJobNoCriteria::AddColumns() {
  AddJobSelect();
  AddJobColumns();
}

void TJobNoCriteria::AddJobSelect() {
  Builder().AddColumn("J.JOBNO");
  // JOBSTATS is selected for the frames' own use: GetJobStatus and the warning in
  // TRadioGroupUnitTotal read it from the current row.
  Builder().AddColumn("J.JOBSTATS");
}

void TJobNoCriteria::AddFrom() {
  Builder().AddFrom("JOBS", "J");
  AddJoins();
}

void TJobNoCriteria::AddWhere() {
  // The job number goes into the text as a quoted SQL literal, here and in the procedure calls
  // below. Derived classes narrow the rows further in AddJobWhere, so this filter applies as long
  // as they leave AddWhere alone.
  Builder().AddWhere("J.JOBNO = " + core::SqlStr(JobNo));
  AddJobWhere();
}

std::string TJobNoCriteria::PrimaryOutputQtyExpr(bool received) const {
  // Falls back to 1 twice: inside when the quantity is zero or null, outside when the job has no
  // primary output. A total of 500 then shows as 500 per unit instead of causing a division by
  // zero. As a scalar subquery it may find no more than one row with PRIMOUT 'T'.
  return "COALESCE((SELECT COALESCE(NULLIF(PJO." + std::string(received ? "ACTQTY" : "QTY") +
         ",0),1) FROM SP_JOB_OUTPUTS(" + core::SqlStr(JobNo) + ") PJO WHERE PJO.PRIMOUT = 'T'),1)";
}

std::string TJobNoCriteria::VarianceExpr(const std::string& actual, const std::string& estimate) {
  return "(" + actual + ") - (" + estimate + ")";
}

std::string TJobNoCriteria::PercentVarianceExpr(const std::string& actual, const std::string& estimate) {
  // An estimate of 200 and an actual of 250 give 50 / 200 * 100 = 25. When the estimate compares
  // equal to zero there is nothing to divide by, and the result is a flat 100. The arguments are
  // repeated as text, so they are bracketed to keep their own operators together.
  return "CASE WHEN ((SELECT COMPARE_RESULT FROM COMPARE_UNIT_COST((" + estimate + "),(0))) <> 0) THEN (((" + actual +
         ") - (" + estimate + ")) / (" + estimate + ")) ELSE (1) END * 100";
}

std::string TJobNoCriteria::PerUnitExpr(const std::string& amount, const std::string& quantity) {
  // A zero quantity becomes null, which makes the division null and the result 0. An amount of
  // null also gives 0.
  return "COALESCE(((" + amount + ") / NULLIF((" + quantity + "),0)),(0))";
}

void TJobNoCriteria::AddCostColumns(const std::string& estimate, const std::string& actual,
                                    const std::string& unitEstimate, const std::string& unitActual) {
  // The estimate is divided by the planned output and the actual by the received output. With 1000
  // estimated for 10 and 600 spent on 5, the unit costs are 100 and 120, the unit variance is 20
  // and the percentage is 20. Callers with unit costs of their own pass them, which bypasses this.
  const std::string unitEst = unitEstimate.empty() ? PerUnitExpr(estimate, PrimaryOutputQtyExpr(false)) : unitEstimate;
  const std::string unitAct = unitActual.empty() ? PerUnitExpr(actual, PrimaryOutputQtyExpr(true)) : unitActual;
  core::TSelectBuilder& b = Builder();
  b.AddColumnAs(estimate, "EST_COST_TOTAL");
  b.AddColumnAs(actual, "ACT_COST_TOTAL");
  b.AddColumnAs(VarianceExpr(actual, estimate), "VARIANCE_TOTAL");
  b.AddColumnAs(PercentVarianceExpr(actual, estimate), "PERC_VAR_TOTAL");
  b.AddColumnAs(unitEst, "EST_COST_UNIT");
  b.AddColumnAs(unitAct, "ACT_COST_UNIT");
  b.AddColumnAs(VarianceExpr(unitAct, unitEst), "VARIANCE_UNIT");
  b.AddColumnAs(PercentVarianceExpr(unitAct, unitEst), "PERC_VAR_UNIT");
}

void TJobNoCriteria::DefineCostColumns(bool footerSums) {
  // Defines the total and the unit set with identical captions. The cost frames show one set at a
  // time through TRadioGroupUnitTotal; a grid without that choice would show the captions twice.
  for (int unit = 0; unit < 2; ++unit) {
    const char* const* fields = unit ? kUnitCostFields : kTotalCostFields;
    const char* captions[] = {"Est Cost", "Act Cost TD", "Variance", "% Var"};
    for (int i = 0; i < 4; ++i) {
      TGridColDef* def = AddColumn(fields[i], captions[i]);
      if (i == 3) {
        def->NumDispFmt = kPercentFormat;
        def->ColWidth = 50;
      } else {
        def->DeciFormatType = TDeciFormatType::dftUnitCost;
        // The percentages get no footer, as a sum of percentages would say nothing about the
        // whole.
        if (footerSums) def->SummaryFooterType = ui::TSummaryKind::skSum;
      }
    }
  }
}

void TJobNoCriteria::DefineStockStatusColumn() {
  // The caption is blank because the column only carries a button. TJobNoFrm::ApplyColumns finds
  // it by this name and attaches the click and the hint.
  TGridColDef* def = AddColumn("STOCK_STATUS_BTN_IDX", "   ");
  def->ColWidth = 20;
  def->ColumnKind = ui::TColumnKind::ckButton;
}

// ---- routing criteria -------------------------------------------------------------------------------

void TJobStagesCrit::AddJobColumns() {
  for (const char* c : {"S.REFNO", "S.STAGE", "S.PROCESS_ID", "S.WORKCENTERNAME", "S.ISOUTSIDE"}) Builder().AddColumn(c);
}
// An inner join, so a job without sequences gives no rows at all.
void TJobStagesCrit::AddJoins() { Builder().AddJoin("STAGE S", "S.JOBNO = J.JOBNO", "JOIN"); }
void TJobStagesCrit::AddOrderBy() { Builder().AddOrderBy("S.STAGE"); }
void TJobStagesCrit::DefineColumns() {
  TJobNoCriteria::DefineColumns();
  SetKeyField("REFNO");
  // Hidden but needed: the status frame tests REFNO before showing its detail, and the labor frame
  // takes it as its key.
  Columns().AddColumnWithVisibility("REFNO", "Refno", false);
  AddColumn("STAGE", "Sequence");
  AddColumn("PROCESS_ID", "Process ID")->ColWidth = 70;
  AddColumn("WORKCENTERNAME", "Work Center")->ColWidth = 70;
  TGridColDef* subcon = AddColumn("ISOUTSIDE", "Subcon");
  subcon->SetTFBoolean(true);
  subcon->ColWidth = 50;
}

void TJobStagesStatusCrit::AddJobColumns() {
  TJobStagesCrit::AddJobColumns();
  core::TSelectBuilder& b = Builder();
  b.AddColumnAs("CASE WHEN COALESCE(S.BACKFLUSH,'F') = 'T' THEN 'Standard' ELSE 'Actual' END", "HOURS_TYPE");
  b.AddColumn("S.SATAUS");
  b.AddColumn("S.COMPQTY");
  b.AddColumnAs("(SELECT STAGE_QTY_REMAINING FROM SP_JOB_STAGE_QTY_REMAINING(S.REFNO))", "REMAINING");
  // The difference is shown only once the sequence is closed, since before that a shortfall is
  // just work still to do. A closed sequence started with 100 and completed with 95 gives -5,
  // which the status frame draws in red.
  b.AddColumnAs("CASE WHEN S.SATAUS = 'Closed' THEN S.COMPQTY - S.STARTQTY ELSE 0 END", "OVER_UNDER");
  // Null hours become 0 so that the comparisons and the footer sums have a number to work with.
  b.AddColumnAs("COALESCE(S.SETUPHOURS,0)", "EST_SHOURS");
  b.AddColumnAs("COALESCE(S.LSETUPHOUR,0)", "ACT_SHOURS");
  b.AddColumnAs("COALESCE(S.EST_LHOURS,0)", "EST_LHOURS");
  b.AddColumnAs("COALESCE(S.LABORHOUR,0)", "ACT_LHOURS");
}
void TJobStagesStatusCrit::DefineColumns() {
  TJobStagesCrit::DefineColumns();
  Def(*this, "HOURS_TYPE", "Hours Type", 70);
  Def(*this, "SATAUS", "Status");
  Def(*this, "REMAINING", "Remaining", 80, TDeciFormatType::dftQty);
  Def(*this, "COMPQTY", "Completed TD", 80, TDeciFormatType::dftQty);
  Def(*this, "OVER_UNDER", "Over/Under", 80, TDeciFormatType::dftQty);
  const char* captions[] = {"Est Setup Hrs", "Act Setup Hrs", "Est Labor Hrs", "Act Labor Hrs"};
  for (int i = 0; i < 4; ++i) {
    TGridColDef* def = Def(*this, kHoursFields[i], captions[i], 80);
    def->SummaryFooterType = ui::TSummaryKind::skSum;
    def->NumDispFmt = kHoursFormat;
  }
}

void TJobStgsNoSubConCrit::AddJobWhere() { Builder().AddWhere("S.ISOUTSIDE = 'F'"); }

void TJobStagesCostCrit::AddJobColumns() {
  TJobStagesCrit::AddJobColumns();
  core::TSelectBuilder& b = Builder();
  b.AddColumn("S.SATAUS");
  b.AddColumn("SC.UNIID");
  // Only the displayed class is renamed. The ordering below uses SC.TYPES itself, so a row shown
  // as MFGOH is sorted as FIXOH.
  b.AddColumnAs("CAST(CASE WHEN SC.TYPES = 'FIXOH' THEN 'MFGOH' ELSE SC.TYPES END AS VARCHAR(8))", "COST_TYPE");
  AddCostColumns("COALESCE(SC.PLANNEDCOST,0)", "COALESCE(SC.COST, 0)");
}
void TJobStagesCostCrit::AddJoins() {
  TJobStagesCrit::AddJoins();
  Builder().AddJoin("STAGECOST SC", "(S.REFNO = SC.REFNO)", "LEFT JOIN");
}
void TJobStagesCostCrit::AddJobWhere() {
  // The left join yields a row with null costs for a sequence without any. Taken as 0 on both
  // sides, such a row is removed here, as are cost rows where both amounts are zero.
  Builder().AddWhere("(" + Compare("COMPARE_UNIT_COST", "COALESCE(SC.PLANNEDCOST,0)", "0") + " <> 0 OR " +
                     Compare("COMPARE_UNIT_COST", "COALESCE(SC.COST, 0)", "0") + " <> 0)");
}
void TJobStagesCostCrit::AddOrderBy() {
  Builder().AddOrderBy("S.STAGE");
  Builder().AddOrderBy("SC.TYPES");
}
void TJobStagesCostCrit::DefineColumns() {
  TJobStagesCrit::DefineColumns();
  // Replaces the inherited REFNO key, which repeats when a sequence has several cost classes.
  SetKeyField("UNIID");
  Def(*this, "SATAUS", "Status");
  Def(*this, "COST_TYPE", "Cost Class");
  DefineCostColumns(false);
}

void TJobLaborCrit::AddJobColumns() {
  core::TSelectBuilder& b = Builder();
  b.AddColumn("L.WORKDATE");
  b.AddColumnAs("CASE WHEN L.BCOMPLETE = 'T' THEN 'Standard' ELSE 'Actual' END", "HOURSTYPE");
  for (const char* c : {"L.EMPNO", "E.LASTNAME", "L.LSETUPHOUR", "L.LABORHOUR", "L.COMPQTY", "L.SCRAPQTY", "L.UNIID",
                        "L.REFNO"})
    b.AddColumn(c);
  // J.JOBNO already names the job.
  b.AddColumnAs("L.JOBNO", "LABOR_JOBNO");
  for (const char* c : {"L.LABR_START_TIME", "L.LABR_STOP_TIME", "L.LABR_BREAK_HOURS", "L.BCOMPLETE"}) b.AddColumn(c);
}
void TJobLaborCrit::AddJoins() {
  core::TSelectBuilder& b = Builder();
  // The sequence filter sits in the join condition. MasterScrolled passes 0 when the master has no
  // current sequence. Workers and sequences are joined as optional, so a labor entry still shows
  // if its employee record is missing.
  b.AddJoin("LABORENTRY L", "L.JOBNO = J.JOBNO AND L.REFNO = " + core::SqlFloat(RefNo), "JOIN");
  b.AddJoin("EMPLOYEES E", "E.EMPLOYEENO = L.EMPNO", "LEFT OUTER JOIN");
  b.AddJoin("STAGE S", "S.REFNO = L.REFNO", "LEFT OUTER JOIN");
}
void TJobLaborCrit::AddOrderBy() { Builder().AddOrderBy("L.WORKDATE"); }
void TJobLaborCrit::DefineColumns() {
  TJobNoCriteria::DefineColumns();
  SetKeyField("UNIID");
  Def(*this, "WORKDATE", "Date", 70);
  Def(*this, "HOURSTYPE", "Hrs Type");
  Def(*this, "COMPQTY", "Completed");
  Def(*this, "LSETUPHOUR", "Setup Hrs")->NumDispFmt = kHoursFormat;
  Def(*this, "LABORHOUR", "Labor Hrs")->NumDispFmt = kHoursFormat;
  Def(*this, "EMPNO", "Worker");
  Def(*this, "LASTNAME", "Last Name");
  Def(*this, "LABR_START_TIME", "Start Time", 60);
  Def(*this, "LABR_STOP_TIME", "End Time", 60);
  Def(*this, "LABR_BREAK_HOURS", "Break Hrs")->NumDispFmt = kHoursFormat;
}

// ---- line criteria ----------------------------------------------------------------------------------

void TJobLnsCrit::AddJobColumns() {
  core::TSelectBuilder& b = Builder();
  b.AddColumn("JD.JOBDETNO");
  b.AddColumn("JD.SORTNO");
  // Reduces the line types to two. IsStockLine and the stock status button compare with the text
  // "Stock", so that value must reach the grid unchanged.
  b.AddColumnAs("CASE WHEN JD.TYPES = 'Stock' THEN JD.TYPES ELSE 'Non-Stock' END", "LINE_TYPE");
  b.AddColumn("JD.REFID");
  // A constant, since the button column needs a field to bind to but has no value of its own.
  b.AddColumnAs("0", "STOCK_STATUS_BTN_IDX");
  b.AddColumn("JD.DESCRIPT");
  b.AddColumn("JD.QTY");
  b.AddColumn("JD.UNIT");
}
// The joins added later rely on the alias JD.
void TJobLnsCrit::AddJoins() { Builder().AddJoin("JOBDETL JD", "JD.JOBNO = J.JOBNO", "JOIN"); }
void TJobLnsCrit::AddOrderBy() { Builder().AddOrderBy("JD.SORTNO"); }
void TJobLnsCrit::DefineColumns() {
  TJobNoCriteria::DefineColumns();
  SetKeyField("JOBDETNO");
  Columns().AddColumnWithVisibility("JOBDETNO", "JOBDETNO", false);
  AddColumn("SORTNO", "Line No")->ColWidth = 50;
  AddColumn("LINE_TYPE", "Line Type")->ColWidth = 60;
  AddColumn("REFID", "Reference ID");
  DefineStockStatusColumn();
  AddColumn("DESCRIPT", "Description")->ColWidth = 90;
}

void TJobInputsCrit::AddJoins() {
  TJobLnsCrit::AddJoins();
  // The procedure decides which lines are inputs, and the inner join on JOBDETNO leaves the others
  // out. Job lines still supply the displayed values.
  Builder().AddJoin("SP_JOB_INPUTS(" + core::SqlStr(JobNo) + ") JI", "JI.JOBNO = J.JOBNO AND JI.JOBDETNO = JD.JOBDETNO",
                    "JOIN");
}
void TJobInputsCrit::DefineColumns() {
  TJobLnsCrit::DefineColumns();
  DefineQtyAndUnit(*this);
}

void TJobInputsStatusCrit::AddJobColumns() {
  TJobInputsCrit::AddJobColumns();
  core::TSelectBuilder& b = Builder();
  b.AddColumn("JD.ACTQTY");
  b.AddColumnAs("JD.QTY-JD.ACTQTY", "REMAINING");
  // A line with no planned quantity shows 0 instead of dividing by zero; 5 issued of 20 gives 25.
  b.AddColumnAs("CASE WHEN COALESCE(JD.QTY,0) = 0 THEN 0 ELSE COALESCE(JD.ACTQTY,0) / JD.QTY * 100 END", "PERC_COMPL");
  b.AddColumnAs(CompleteExpr("JD.QTY", ""), "COMPLETE");
  b.AddColumn("JD.PONAME");
  // Carries the key that ClickPoCell opens the PO with. It is 0 when no PO line points to this job
  // line, and FIRST 1 keeps the subquery to a single row if several do.
  b.AddColumnAs("COALESCE((SELECT FIRST 1 P.UNIQU_ FROM PODETL P WHERE P.JOBDETNO = JD.JOBDETNO),0)", "PODETL_UNIQU_");
  b.AddColumn("JD.STAGEID");
  b.AddColumn("ST.WORKCENTERNAME");
}
void TJobInputsStatusCrit::AddJoins() {
  TJobInputsCrit::AddJoins();
  // Optional, so lines not assigned to a sequence stay in the list with an empty work center. A
  // blank STAGEID is treated like null and matched to nothing.
  Builder().AddJoin("STAGE ST",
                    "ST.JOBNO = J.JOBNO AND ST.STAGE = JD.STAGEID AND JD.STAGEID IS NOT NULL AND JD.STAGEID <> ''",
                    "LEFT JOIN");
}
void TJobInputsStatusCrit::DefineColumns() {
  TJobInputsCrit::DefineColumns();
  Def(*this, "ACTQTY", "Issued", 0, TDeciFormatType::dftQty);
  TGridColDef* perc = Def(*this, "PERC_COMPL", "% Issued", 70);
  perc->NumDispFmt = kPercentFormat;
  Columns().AddColumnWithVisibility("COMPLETE", "COMPLETE", false);
  Def(*this, "PONAME", "Subcon PO No", 85);
  Columns().AddColumnWithVisibility("PODETL_UNIQU_", "PODETL_UNIQU_", false);
  Def(*this, "STAGEID", "Sequence");
  // Placed first, so that the work center moved to index 3 below lands directly behind it.
  Columns().SetColumnIndex("STAGEID", 2);
  Def(*this, "WORKCENTERNAME", "Work Center");
  Columns().SetColumnIndex("WORKCENTERNAME", 3);
}

void TJobInptsSubConStsCrit::AddJobWhere() {
  // The same query serves two lists: eligible_ splits the inputs into subcontract services and the
  // rest.
  Builder().AddWhere(std::string("JD.SUBCON_SERV_ELIGIBLE = ") + (eligible_ ? "'T'" : "'F'"));
}
void TJobInptsSubConStsCrit::DefineColumns() {
  TJobInputsStatusCrit::DefineColumns();
  if (eligible_) {
    // For a subcontract service the issued quantity is what came back from the supplier, so the
    // same fields get other captions.
    Columns().SetColumnCaption("ACTQTY", "Received");
    Columns().SetColumnCaption("PERC_COMPL", "% Received");
  } else {
    Hide(*this, "PONAME");
  }
}

void TJobInputsCostsCrit::AddJobColumns() {
  TJobInputsCrit::AddJobColumns();
  Builder().AddColumnAs("JD.QTY - JD.ACTQTY", "REMAINING");
  // The estimate is the line's stored extended cost, while the actual is worked out: 4 issued at
  // an actual cost of 2.50 make 10. A null factor gives 0.
  AddCostColumns("JD.EXTCOST", "COALESCE((JD.ACTQTY*JD.ACTCOST),0)");
}
void TJobInputsCostsCrit::DefineColumns() {
  TJobInputsCrit::DefineColumns();
  DefineCostColumns(false);
  Def(*this, "REMAINING", "Remaining", 0, TDeciFormatType::dftQty);
  Hide(*this, "LINE_TYPE");
  Hide(*this, "UNIT");
  // Runs after the cost columns are defined, because the quantities can only be put behind columns
  // that already exist.
  MoveToEnd(*this, {"QTY", "REMAINING"});
}

// ---- output criteria --------------------------------------------------------------------------------

void TJobOutputsCrit::AddJobColumns() {
  TJobLnsCrit::AddJobColumns();
  Builder().AddColumn("JO.PRIMOUT");
  Builder().AddColumn("JO.COSTRATIO");
}
void TJobOutputsCrit::AddJoins() {
  // Does not call the inherited joins: JOBDETL is reached through the output row here, and adding
  // it by job number as well would use the alias JD twice.
  Builder().AddJoin("SP_MAKE_JOB_OUTPUTS(" + core::SqlStr(JobNo) + ") JO", "JO.JOBNO = J.JOBNO", "JOIN");
  Builder().AddJoin("JOBDETL JD", "(JO.JOBDETNO = JD.JOBDETNO)", "JOIN");
}
void TJobOutputsCrit::AddOrderBy() {
  // Descending order puts 'T' before 'F', so the primary output leads, and rows with no mark go
  // last.
  Builder().AddOrderBy("JO.PRIMOUT DESC NULLS LAST");
  Builder().AddOrderBy("JO.SORTNO");
}
void TJobOutputsCrit::DefineColumns() {
  TJobLnsCrit::DefineColumns();
  TGridColDef* ratio = Def(*this, "COSTRATIO", "Cost Ratio", 70);
  ratio->NumDispFmt = kPercentFormat;
  DefineQtyAndUnit(*this);
  Hide(*this, "LINE_TYPE");
}

void TJobOutputsStatusCrit::AddJobColumns() {
  TJobOutputsCrit::AddJobColumns();
  core::TSelectBuilder& b = Builder();
  b.AddColumn("JO.ACTQTY");
  b.AddColumnAs("JO.ACT_QTY_REM", "REMAINING");
  b.AddColumnAs("JO.QTY_OVERUNDER", "OVER_UNDER");
  b.AddColumnAs("CASE WHEN JO.FINAL_RECEIPT IS NOT NULL THEN 'T' ELSE 'F' END", "FINALREC_TF");
  // Measures against the planned quantity adjusted by the over/under amount. With 10 planned, 2
  // over and 12 received the result is 12 / 12 * 100 = 100; an adjusted quantity of 0 gives 0.
  b.AddColumnAs("CASE WHEN (JO.QTY + JO.QTY_OVERUNDER) = 0 THEN 0 ELSE JO.ACTQTY / (JO.QTY + JO.QTY_OVERUNDER) * 100 END",
                "PERC_COMPL");
  // Reaching the quantity is not enough for an output: without a final receipt it stays 'S' and
  // gets no colour, because more could still be received.
  b.AddColumnAs(CompleteExpr("JD.QTY+JO.QTY_OVERUNDER", " AND JO.FINAL_RECEIPT IS NOT NULL"), "COMPLETE");
}
void TJobOutputsStatusCrit::DefineColumns() {
  TJobOutputsCrit::DefineColumns();
  Def(*this, "OVER_UNDER", "Over/Under", 0, TDeciFormatType::dftQty);
  Def(*this, "ACTQTY", "Recd TD", 0, TDeciFormatType::dftQty);
  Def(*this, "REMAINING", "Rem Qty", 0, TDeciFormatType::dftQty);
  Def(*this, "PERC_COMPL", "% Received", 70)->NumDispFmt = kPercentFormat;
  Def(*this, "FINALREC_TF", "Final Receipt")->SetTFBoolean(true);
  Columns().AddColumnWithVisibility("COMPLETE", "COMPLETE", false);
}

void TJobWipBalanceCrit::AddJobColumns() {
  TJobOutputsCrit::AddJobColumns();
  for (const char* c : {"JO.JOB_ACT_COST", "JO.ACT_EXT_COST", "JO.ACT_RATIO_BALANCE"}) Builder().AddColumn(c);
}
void TJobWipBalanceCrit::DefineColumns() {
  TJobOutputsCrit::DefineColumns();
  Def(*this, "JOB_ACT_COST", "Total Jobs Costs", 0, TDeciFormatType::dftUnitCost);
  Def(*this, "ACT_EXT_COST", "Total Receipt Costs", 0, TDeciFormatType::dftUnitCost);
  Def(*this, "ACT_RATIO_BALANCE", "WIP Balance", 0, TDeciFormatType::dftCurrency);
  // Turns the output list into a cost balance by hiding the line and quantity columns it inherits.
  // They stay in the select, as SORTNO and the others come from the shared steps.
  for (const char* f : {"SORTNO", "REFID", "DESCRIPT", "UNIT", "QTY", "COSTRATIO"}) Hide(*this, f);
}

void TJobOutputsCostsCrit::AddJobColumns() {
  TJobOutputsCrit::AddJobColumns();
  Builder().AddColumnAs("JO.ACT_QTY_REM", "REMAINING");
  // Passes the outputs' own unit costs. The derived ones would divide by the primary output's
  // quantity, which is wrong for any other output of the job.
  AddCostColumns("JO.RATIO_JOB_EST_COST", "JO.ACT_EXT_COST", "JO.UNIT_EST_COST", "JO.ACTCOST");
}
void TJobOutputsCostsCrit::DefineColumns() {
  TJobOutputsCrit::DefineColumns();
  DefineCostColumns(false);
  Def(*this, "REMAINING", "Remaining", 0, TDeciFormatType::dftQty);
  Hide(*this, "UNIT");
  MoveToEnd(*this, {"QTY", "REMAINING"});
}

// ---- summary ----------------------------------------------------------------------------------------

void TJobCostsSumCrit::GetSQL(std::string& sql) {
  // Replaces the stepwise select with a union of two grouped queries, sequence costs as SOURCE 1
  // and input line costs as SOURCE 2. Both halves must keep the same columns in the same order.
  const std::string job = core::SqlStr(JobNo);
  // Uses the builder as scratch space to get the text of the eight cost columns. It is cleared
  // first, or the second half would repeat the columns of the first.
  auto costs = [this](const std::string& estimate, const std::string& actual) {
    Builder().Clear();
    AddCostColumns(estimate, actual);
    return Builder().GetColumnsText();
  };
  auto having = [](const std::string& estimate, const std::string& actual) {
    // Drops groups whose estimate and actual both compare as zero. The conditions repeat the sums
    // because a column alias cannot be used in HAVING here.
    return " HAVING (" + Compare("COMPARE_UNIT_COST", estimate, "0") + " <> 0 OR " +
           Compare("COMPARE_UNIT_COST", actual, "0") + " <> 0)";
  };
  const std::string stageEst = "SUM(COALESCE(SC.PLANNEDCOST,0))", stageAct = "SUM(COALESCE(SC.COST, 0))";
  const std::string lineEst = "SUM(COALESCE(JI.QTY,0) * COALESCE(JI.UNITCOST,0))",
                    lineAct = "SUM(COALESCE(JI.ACTQTY,0) * COALESCE(JI.ACTCOST,0))";
  // Rows are grouped by the raw codes, not by the label made from them. Two freeform TYPES that
  // both read Miscellaneous therefore give two rows. KEYNO takes the highest number in each group
  // so that a grouped row still has a key for the grid.
  sql = "SELECT J.JOBNO, J.JOBSTATS, 1 AS SOURCE, CAST(CASE SC.TYPES WHEN 'SETUP' THEN 'Setup' WHEN 'LABOR' THEN "
        "'Labor' WHEN 'FIXOH' THEN 'MfgOH' WHEN 'VAROH' THEN 'Variable Overhead' ELSE SC.TYPES END AS VARCHAR(20)) "
        "AS COST_TYPE, " +
        costs(stageEst, stageAct) +
        ", MAX(SC.UNIID) AS KEYNO FROM JOBS J JOIN STAGE S ON (S.JOBNO = J.JOBNO) LEFT JOIN STAGECOST SC ON "
        "(S.REFNO = SC.REFNO) WHERE J.JOBNO = " +
        job + " AND ((SC.PLANNEDCOST <> 0) OR (SC.COST <> 0)) GROUP BY J.JOBNO, J.JOBSTATS, SC.TYPES" +
        having(stageEst, stageAct) +
        " UNION SELECT J.JOBNO, J.JOBSTATS, 2 AS SOURCE, CAST(CASE JD.LINETYPE WHEN 'Stock' THEN 'Material' WHEN "
        "'Descriptor' THEN 'Descriptor' WHEN 'Freeform' THEN CASE JD.TYPES WHEN 'SUBCON' THEN 'Subcontract' WHEN "
        "'SHIP' THEN 'Shipping' ELSE 'Miscellaneous' END ELSE JD.LINETYPE END AS VARCHAR(20)) AS COST_TYPE, " +
        costs(lineEst, lineAct) + ", MAX(JD.JOBDETNO) AS KEYNO FROM JOBS J JOIN SP_JOB_INPUTS(" + job +
        ") JI ON (JI.JOBNO = J.JOBNO) JOIN JOBDETL JD ON (JI.JOBDETNO = JD.JOBDETNO) WHERE J.JOBNO = " + job +
        " GROUP BY J.JOBNO, J.JOBSTATS, JD.LINETYPE, JD.TYPES" + having(lineEst, lineAct) + " ORDER BY 1, 2 DESC";
  // Leaves no columns of the last half behind for whoever uses the builder next.
  Builder().Clear();
}
void TJobCostsSumCrit::DefineColumns() {
  TJobNoCriteria::DefineColumns();
  SetKeyField("KEYNO");
  AddColumn("COST_TYPE", "Cost Type");
  // The one list with footer sums, as its rows add up to the cost of the job.
  DefineCostColumns(true);
}

// ---- line detail and transactions -------------------------------------------------------------------

void TJobDetailCrit::AddJobWhere() { Builder().AddWhere("JD.JOBDETNO = " + core::SqlFloat(JobDetNo)); }
void TJobDetailCrit::DefineColumns() {
  TJobLnsCrit::DefineColumns();
  DefineQtyAndUnit(*this);
}

void TJobDtlTransCrit::AddJobColumns() {
  TJobDetailCrit::AddJobColumns();
  core::TSelectBuilder& b = Builder();
  b.AddColumn("DE.UNUMBER");
  b.AddColumn("DE.DATEENTR");
  // The transaction's text, quantity and cost get their own aliases because DESCRIPT and QTY are
  // already taken by the job line in the same select.
  b.AddColumnAs("DE.DESCRIPT", "JOBTRANDESCRIPT");
  b.AddColumnAs("DE.QTY", "JOBTRANSQTY");
  b.AddColumnAs("DE.COST", "JOBTRANSCOST");
}
void TJobDtlTransCrit::AddJoins() {
  TJobDetailCrit::AddJoins();
  // An inner join, so a line without transactions gives an empty list instead of one blank row.
  Builder().AddJoin("DETLENTR DE", "(JD.JOBNO = DE.JOBNO AND JD.JOBDETNO = DE.JOBDETNO)", "JOIN");
}
void TJobDtlTransCrit::AddOrderBy() { Builder().AddOrderBy("DE.UNUMBER"); }
void TJobDtlTransCrit::DefineColumns() {
  TJobDetailCrit::DefineColumns();
  // The line key would be the same on each row here, so the transaction number takes its place.
  SetKeyField("UNUMBER");
  Def(*this, "DATEENTR", "Date");
  Columns().SetColumnIndex("DATEENTR", 0);
  Def(*this, "JOBTRANDESCRIPT", "Description", 100);
  Def(*this, "JOBTRANSQTY", "Qty", 0, TDeciFormatType::dftQty);
  Def(*this, "JOBTRANSCOST", "Cost", 0, TDeciFormatType::dftUnitCost);
  // These describe the line chosen in the master list and would repeat the same values on each
  // transaction. UNIT stays, to go with the quantity.
  for (const char* f : {"QTY", "JOBDETNO", "SORTNO", "DESCRIPT", "LINE_TYPE", "STOCK_STATUS_BTN_IDX"}) Hide(*this, f);
  MoveToEnd(*this, {"UNIT", "JOBTRANSCOST"});
}

void TJobDtlInvTransCrit::BuildSelect() {
  // The characteristics must be loaded before the inherited call, since that leads to
  // AddJobColumns, which reads them. Clearing first stops the columns of the previous item from
  // reaching a non-stock line or a line with no item.
  CharSpecs.Clear();
  if (IsStock && !Item.empty()) {
    db::TQuery& idle = core::GetDMVyx().GetIdleQuery();
    CharSpecs.LoadForItem(Item, idle);
    // The query object is shared, so it is closed as soon as the list has been read.
    idle.Close();
  }
  TJobDtlTransCrit::BuildSelect();
}
void TJobDtlInvTransCrit::AddJobColumns() {
  TJobDtlTransCrit::AddJobColumns();
  core::TSelectBuilder& b = Builder();
  // The alias H exists only when IsStock is set, because AddJoins tests the same flag. A non-stock
  // line must leave here before H is mentioned and takes its location from the transaction itself.
  if (!IsStock) {
    b.AddColumnAs("DE.LOCATION", "TRANSLOC");
    return;
  }
  b.AddColumnAs("H.ITEMHUNO", "ITEMHUNO");
  // negate_ turns the sign of the stock movement round for the list: a history quantity of -5 is
  // shown as 5.
  b.AddColumnAs(negate_ ? "H.QTY * -1" : "H.QTY", "INVTRANSQTY");
  b.AddColumnAs("H.COST", "INVTRANSCOST");
  b.AddColumnAs("H.ITEMLOC", "TRANSLOC");
  for (int i = 0; i < CharSpecs.Count(); ++i) {
    const std::string& name = CharSpecs.GetItem(i).GetName();
    // Characteristic names become column names of the stock history; anything else stays out of the SQL.
    if (coreui::IsPlainColumnName(name)) b.AddColumn("H." + name);
  }
}
void TJobDtlInvTransCrit::AddJoins() {
  TJobDtlTransCrit::AddJoins();
  // Optional, so a transaction that has no stock history still appears, with empty stock columns.
  if (IsStock) Builder().AddJoin("ITEMH H", "DE.UNUMBER = H.UNIQFORREC", "LEFT JOIN");
}
void TJobDtlInvTransCrit::DefineColumns() {
  TJobDtlTransCrit::DefineColumns();
  Def(*this, "TRANSLOC", "Location");
  if (IsStock) {
    // A transaction can match several history rows, which would repeat UNUMBER, so the history
    // row's number becomes the key.
    SetKeyField("ITEMHUNO");
    Def(*this, "INVTRANSQTY", "Qty", 0, TDeciFormatType::dftQty);
    Def(*this, "INVTRANSCOST", "Cost", 0, TDeciFormatType::dftUnitCost);
    for (int i = 0; i < CharSpecs.Count(); ++i) {
      const items::TCharSpec& spec = CharSpecs.GetItem(i);
      // Applies the same name test as the select, so no column is defined for a characteristic
      // that was left out of the query.
      if (coreui::IsPlainColumnName(spec.GetName())) Def(*this, base::UpperCase(spec.GetName()), spec.GetCaption());
    }
    // The quantities and costs of the history rows take the place of those of the transaction,
    // which would be repeated for each history row.
    Hide(*this, "JOBTRANSQTY");
    Hide(*this, "JOBTRANSCOST");
    MoveToEnd(*this, {"INVTRANSQTY", "UNIT", "INVTRANSCOST"});
  } else {
    MoveToEnd(*this, {"JOBTRANSQTY", "UNIT", "JOBTRANSCOST"});
  }
}

// ---- TRadioGroupUnitTotal ----------------------------------------------------------------------------

TRadioGroupUnitTotal::TRadioGroupUnitTotal(coreui::TFrmSqlGrid& frame) : frame_(frame) {
  // The controls are created with the frame as owner, not this object, which only keeps pointers
  // to them and a reference to the frame. It must not be used after the frame is gone.
  Panel = new ui::TPanel(&frame);
  Panel->SetName("pnlUnitTotal");
  Panel->SetParent(frame.pnlGrid);
  Panel->SetAlign(ui::TAlign::alTop);
  Panel->BevelOuter = ui::TBevelCut::bvNone;
  Panel->SetCaption("");
  Panel->SetHeight(60);
  Group = new ui::TRadioGroup(&frame);
  Group->SetName("rgUnitTotal");
  Group->SetParent(Panel);
  Group->SetBounds(0, 0, 300, 40);
  Group->Columns = 3;
  Group->Items().Add("Total Costs");
  Group->Items().Add("Unit Costs");
  Group->SetItemIndex(0);
  // Attached after the first item is chosen, so that Apply cannot run before the warning label
  // exists.
  Group->OnClick = [this](ui::TComponent*) { Apply(); };
  Warning = new ui::TLabel(&frame);
  Warning->SetName("lblUnitCostWarning");
  Warning->SetParent(Panel);
  Warning->WordWrap = true;
  Warning->SetBounds(310, 2, 300, 36);
  Warning->SetCaption("Warning - This Job is not yet Finished. The Actual Costs will NOT be accurate.");
  Warning->SetFontColor(ui::clMaroon);
}

void TRadioGroupUnitTotal::Apply() {
  const bool unit = UnitCosts();
  std::string status;
  if (frame_.HasRecords()) status = base::Trim(frame_.GetFieldText("JOBSTATS"));
  // The warning belongs to the unit view, where the actual cost is divided by what has been
  // received so far. An empty list has an empty status and so counts as not finished.
  const bool warn = unit && status != "CLOSED" && status != "FINISHED";
  Warning->SetVisible(warn);
  // Without the warning the panel shrinks to the height of the radio group, 40 instead of 60, and
  // the grid gains the space.
  Panel->SetHeight(warn ? 60 : Group->Height());
  for (int i = 0; i < 4; ++i) {
    // Exactly one of the two sets is visible afterwards, whatever the column set-up had shown
    // before.
    frame_.SetColumnVisible(kTotalCostFields[i], !unit);
    frame_.SetColumnVisible(kUnitCostFields[i], unit);
  }
}

// ---- TJobNoFrm ----------------------------------------------------------------------------------------

std::string TJobNoFrm::GetJobNo() const { return JobCriteria().JobNo; }
void TJobNoFrm::SetJobNo(const std::string& jobNo) { JobCriteria().JobNo = jobNo; }

std::string TJobNoFrm::GetJobStatus() { return HasRecords() ? base::Trim(GetFieldText("JOBSTATS")) : std::string(); }

void TJobNoFrm::InitForm() {
  TFrmSqlGrid::InitForm();
  SetTitle(Title());
  SetCaption(Title());
}

void TJobNoFrm::DefineButtons() {
  TFrmSqlGrid::DefineButtons();
  AddCloseButton(1);
}

void TJobNoFrm::ApplyColumns() {
  // No cell is drawn by our handler while the columns are being replaced, since it looks up row
  // values by field name. It is attached again at the end.
  Grid1->OnCustomDrawCell = nullptr;
  SuspendScrollNotify();
  try {
    TFrmSqlGrid::ApplyColumns();
  } catch (...) {
    // Resumes on the failure path too; otherwise the frame would stop telling its details about
    // scrolling. The exception then goes on to the caller.
    ResumeScrollNotify();
    throw;
  }
  ResumeScrollNotify();
  Grid1->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    if (!IsUpdating()) DrawCell(info);
  };
  ui::TGridColumn* button = nullptr;
  // Looked up on each run because the columns may have been made anew, and a new column has no
  // click handler. Lists without the button skip this block.
  if (FindColumn("STOCK_STATUS_BTN_IDX", button) && button) {
    button->OnButtonClick = [this](ui::TGridColumn&, int) {
      if (!HasRecords()) return;
      // Lists of inputs set this flag, since their non-stock lines have no stock to show.
      // Elsewhere the button works on any line.
      if (StockStatusOnStockLinesOnly && base::Trim(GetFieldText("LINE_TYPE")) != "Stock") return;
      coreui::TVyxFormLinker::ShowStockStatus(GetFieldText("REFID"), 2, 0, GetFieldFloat("JOBDETNO"));
    };
    Grid1->OnMouseMove = [this](ui::TComponent*, ui::TShiftState, int x, int y) {
      int row = -1;
      ui::TGridColumn* column = nullptr;
      const bool onButton =
          Grid1->CellAt(x, y, row, column) && column && column->FieldName() == "STOCK_STATUS_BTN_IDX";
      // Cursor and hint are set on each move, in both directions, so that they return to normal
      // once the mouse leaves the button column.
      Grid1->SetCursor(onButton ? ui::crHandPoint : ui::crDefault);
      Grid1->SetHint(onButton ? "Stock Status" : "");
      Grid1->ShowHint = onButton;
    };
  }
  coreui::TVyxUtils::ApplyGridColours(*Grid1);
}

void TJobNoFrm::AfterScroll() {
  TFrmSqlGrid::AfterScroll();
  // Gives derived frames one place to react to a new current row; the status frame uses it to show
  // or hide its detail.
  NodeChanged();
}

void TJobInqryFrm::DefineButtons() {
  TJobNoFrm::DefineButtons();
  const int index = AddButtonDef();
  // The definition is fetched by index after it was added, and filled in through the reference at
  // once, before another button could be added.
  coreui::TBtnDef& def = ButtonDefs()[static_cast<size_t>(index)];
  def.Caption = "Job &Inquiry";
  def.Hint = "Open Job Inquiry Form";
  def.Glyph = imgFind;
  def.Area = 0;
  def.OnClick = [this](ui::TComponent*) { OpenJobInquiry(); };
}

void TJobInqryFrm::OpenJobInquiry() {
  if (GetJobNo().empty()) return;
  // The procedure is empty until SetOpenJobInquiry has been called, and the button then opens
  // nothing.
  if (OpenJobInquiryProc()) OpenJobInquiryProc()(GetJobNo(), InquiryPage());
  // A modal window would block the inquiry form just opened, so it closes itself.
  if (IsModal()) SetModalResult(ui::mrCancel);
}

// ---- routing frames ---------------------------------------------------------------------------------

void TJobStagesStatusFrm::DrawCell(ui::TCellDrawInfo& info) {
  // Zero keeps the normal colour; only a shortfall (red) or a surplus (green) stands out.
  if (IsField(info, "OVER_UNDER")) {
    const double v = info.Value.IsNullOrEmpty() ? 0 : info.Value.AsFloat();
    if (v < 0) ColourRow(info, ui::clRed, true);
    else if (v > 0) ColourRow(info, ui::clGreen, true);
  }
  // Hours are not kept for a subcontract sequence, so its four hours cells are blanked and greyed.
  // This comes last so that no earlier colour shows through.
  if (RowValueIs(info, "ISOUTSIDE", "T"))
    for (const char* f : kHoursFields)
      if (IsField(info, f)) {
        info.Text.clear();
        info.Color = kOutsideGrey;
        info.FontColor = kOutsideGrey;
      }
}

void TJobStagesStatusFrm::NodeChanged() {
  auto* sub = dynamic_cast<TJobNoFrm*>(Detail());
  if (!sub) return;
  // Labor detail makes sense only for an in-house sequence. The panel and the splitter are hidden
  // with the frame, or they would leave an empty strip.
  const bool show = HasRecords() && !FieldByName("REFNO").IsNull() && base::Trim(GetFieldText("ISOUTSIDE")) == "F";
  sub->SetVisible(show);
  if (DetailPanel()) DetailPanel()->SetVisible(show);
  if (DetailSplitter()) DetailSplitter()->SetVisible(show);
}

void TJobStagesComplFrm::ApplyColumns() {
  TJobStagesStatusFrm::ApplyColumns();
  SetColumnVisible("HOURS_TYPE", false);
  for (const char* f : kHoursFields) SetColumnVisible(f, false);
}

void TJobStagesComplFrm::DrawCell(ui::TCellDrawInfo& info) {
  TJobStagesStatusFrm::DrawCell(info);
  // Runs after the inherited drawing, so the status colour replaces the one set there for
  // Over/Under. Other statuses leave the inherited look alone.
  if (RowValueIs(info, "SATAUS", "Open") || RowValueIs(info, "SATAUS", "Ready")) ColourRow(info, ui::clRed, true);
  else if (RowValueIs(info, "SATAUS", "Closed")) ColourRow(info, ui::clGreen, false);
}

void TJobHoursFrm::ApplyColumns() {
  TJobStagesStatusFrm::ApplyColumns();
  // The complement of TJobStagesComplFrm: both use the same query, one keeping the hours and this
  // one hiding the quantities.
  for (const char* f : {"REMAINING", "ISOUTSIDE", "COMPQTY", "OVER_UNDER"}) SetColumnVisible(f, false);
}

void TJobHoursFrm::DrawCell(ui::TCellDrawInfo& info) {
  TJobStagesStatusFrm::DrawCell(info);
  core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
  const double actual = RowFloat(info, "ACT_LHOURS"), estimate = RowFloat(info, "EST_LHOURS");
  // No labor yet is tested first, so a sequence with 0 estimated and 0 actual hours is red, not
  // green. With 8 estimated, 5 actual hours stay uncoloured and 8 or more turn green.
  if (decimals.CompareInvQuantities(actual, 0) <= 0) ColourRow(info, ui::clRed, true);
  else if (decimals.CompareInvQuantities(actual, estimate) >= 0) ColourRow(info, ui::clGreen, false);
}

void TJobLaborFrm::DrawCell(ui::TCellDrawInfo& info) {
  // Only the time of day is of interest, as the date has its own column. Empty times keep their
  // blank text.
  if ((IsField(info, "LABR_START_TIME") || IsField(info, "LABR_STOP_TIME")) && !info.Value.IsNullOrEmpty())
    info.Text = ui::FormatDate(core::RegionalFormats().ShortTimeFormat, info.Value.AsDateTime());
}

void TJobLaborFrm::MasterScrolled(coreui::TFrmSqlGrid* master) {
  auto* stages = dynamic_cast<TJobStagesStatusFrm*>(master);
  // Masters of another kind are ignored, because only the status frame offers the job number and
  // REFNO needed here.
  if (!stages) return;
  SetJobNo(stages->GetJobNo());
  // A master without records passes 0, so the labor of the sequence shown before does not remain
  // on screen.
  SetRefNo(stages->HasRecords() ? stages->GetFieldFloat("REFNO") : 0);
  RefreshData();
}

// ---- cost frames ------------------------------------------------------------------------------------

void TJobCostFrm::CreateGrid() {
  TJobInqryFrm::CreateGrid();
  // Made after the inherited call, because the radio group is placed on pnlGrid, which must exist
  // by then.
  unitTotal_ = std::make_unique<TRadioGroupUnitTotal>(*this);
}

void TJobCostFrm::ApplyColumns() {
  TJobInqryFrm::ApplyColumns();
  // The column set-up can run before CreateGrid has made the group, hence the test. Applying the
  // choice again keeps the user's total or unit view when the columns are rebuilt.
  if (unitTotal_) unitTotal_->Apply();
}

void TJobInputsCostsFrm::InitForm() {
  TJobCostFrm::InitForm();
  StockStatusEnabled = true;
  // Set for inputs but not for outputs, whose button opens the stock status for any line.
  StockStatusOnStockLinesOnly = true;
}

void TJobOutputsCostsFrm::InitForm() {
  TJobCostFrm::InitForm();
  StockStatusEnabled = true;
}

// ---- line frames ------------------------------------------------------------------------------------

double TJobLnsFrm::GetJobDetNo() { return HasRecords() ? GetFieldFloat("JOBDETNO") : 0; }
bool TJobLnsFrm::IsStockLine() { return HasRecords() && base::Trim(GetFieldText("LINE_TYPE")) == "Stock"; }
std::string TJobLnsFrm::GetRefId() { return HasRecords() ? GetFieldText("REFID") : std::string(); }

void TJobLnsFrm::DrawCell(ui::TCellDrawInfo& info) {
  if (!StockStatusEnabled) return;  // the frames without progress colouring
  // Relies on the hidden COMPLETE column: 'N' is red, 'A' is green, and a partly done 'S' keeps
  // the normal colour. A list without that column matches neither test and stays plain.
  if (RowValueIs(info, "COMPLETE", "N")) ColourRow(info, ui::clRed, true);
  else if (RowValueIs(info, "COMPLETE", "A")) ColourRow(info, ui::clGreen, false);
}

void TJobInputsStatusFrm::InitForm() {
  TJobInputsFrm::InitForm();
  StockStatusEnabled = true;
  StockStatusOnStockLinesOnly = true;
}

void TJobOutputsStatusFrm::InitForm() {
  TJobOutputsFrm::InitForm();
  StockStatusEnabled = true;
}

void TJobInptsSubConEligStsFrm::ApplyColumns() {
  TJobInputsStatusFrm::ApplyColumns();
  // Asked once per column set-up and kept, because DrawCell needs the answer for each cell it
  // paints.
  poLink_ = coreui::TVyxFormLinker::CanOpenScreen(static_cast<int>(coreui::TLinkTarget::POSchedule));
  Grid1->OnClick = [this](ui::TComponent*) { ClickPoCell(); };
}

void TJobInptsSubConEligStsFrm::DrawCell(ui::TCellDrawInfo& info) {
  TJobInputsStatusFrm::DrawCell(info);
  // The PO number looks like a link only if the user can open the PO screen, in step with the test
  // in ClickPoCell. It comes after the progress colour in order to override it.
  if (poLink_ && IsField(info, "PONAME")) {
    info.FontColor = ui::clBlue;
    info.FontStyle |= ui::fsUnderline;
  }
}

// Gives true only when the PO schedule was actually shown; a click elsewhere, on a blank PO number
// or without the right to open the screen gives false.
bool TJobInptsSubConEligStsFrm::ClickPoCell() {
  ui::TGridColumn* column = Grid1->FocusedColumn();
  if (!poLink_ || !column || column->FieldName() != "PONAME" || !HasRecords()) return false;
  if (base::Trim(GetFieldText("PONAME")).empty()) return false;
  return coreui::TVyxFormLinker::ShowPOSchedule(GetFieldFloat("PODETL_UNIQU_"));
}

void TJobDetailFrm::MasterScrolled(coreui::TFrmSqlGrid* master) {
  auto* lines = dynamic_cast<TJobLnsFrm*>(master);
  if (!lines) return;
  SetJobNo(lines->GetJobNo());
  // The cast is unchecked, so this frame's criteria must be TJobDetailCrit or derived from it. The
  // line number is 0 when the master has no current row.
  static_cast<TJobDetailCrit&>(Criteria()).JobDetNo = lines->GetJobDetNo();
  RefreshData();
}

void TJobDtlInvTransFrm::MasterScrolled(coreui::TFrmSqlGrid* master) {
  auto* lines = dynamic_cast<TJobLnsFrm*>(master);
  if (!lines) return;
  SetJobNo(lines->GetJobNo());
  static_cast<TJobDetailCrit&>(Criteria()).JobDetNo = lines->GetJobDetNo();
  // The line kind and the item have to be in place before the refresh, since the criteria choose
  // the joins, the columns and the characteristics by them. Left over from the last line, they
  // would give a non-stock line the stock layout.
  SetIsStock(lines->IsStockLine());
  SetItem(lines->GetRefId());
  RefreshData();
}

}  // namespace jobs
