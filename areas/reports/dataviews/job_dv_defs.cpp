/*
 * Defines the columns, formats and footers of the job data views: hours, closed job costs,
 * performance and worker transactions. Each constructor sets its name, key and caption, adds
 * columns through Fields or a shared group helper, and then formats them through Shown. Columns
 * must be added before they are formatted, because Shown finds them by name. The two cost views
 * are one helper called with different arguments, and the worker view with costs builds on its
 * parent's constructor. Nothing here runs a query; the field names have to match what the views'
 * data delivers.
 */
#include "areas/reports/dataviews/job_dv_defs.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace reports {

using coreui::TDVDef;
using coreui::TDVFormatKind;
using ui::TSummaryKind;

namespace {

// One column of a view. As Visible defaults to true, a two-part entry such as {"JOBNO", "Job No"}
// is shown, and only hidden columns need to spell out the third part, as {"MACHINESID", "Machine
// ID", false} does.
struct TField {
  const char* Name;
  const char* Caption;
  bool Visible = true;
};

// Appends in list order. Constructors call it several times when a shared group has to sit in the
// middle of their own columns.
void Fields(TDVDef& def, std::initializer_list<TField> fields) {
  for (const TField& f : fields) def.AddField(f.Name, f.Caption, f.Visible);
}

// One format, its decimals and one footer summary for each named field.
void Shown(TDVDef& def, std::initializer_list<const char*> names, TDVFormatKind kind, int decimals,
           TSummaryKind summary) {
  // All three settings are written each time, so a later call for the same column replaces its
  // earlier format and its footer too. Each name must already have been added to def; hidden
  // columns can be formatted like shown ones.
  for (const char* name : names) {
    coreui::TDVFieldDef* f = def.FieldDefByFieldName(name);
    f->FormatKind = kind;
    f->Decimals = decimals;
    f->SummaryKind = summary;
  }
}

// The two forms differ in the cost columns' format and footer: totals summed, unit costs averaged.
void CostSummary(TDVDef& def, const char* name, const char* caption, TDVFormatKind costs, TSummaryKind summary) {
  // Only the arguments separate the two cost views, so a column added here appears in both. Each
  // needs its own name to be distinguished, as key and columns are the same.
  def.Name = name;
  def.KeyFieldName = "JOBNO";
  def.Caption = caption;
  Fields(def, {{"PRIMOUTID", "Primary Output ID"},
               {"REVISION", "Revision"},
               {"JDDESCRIPT", "Output Description"},
               {"ITEMID_DESC", "Primary Output ID - Description"},
               {"CATEGORY", "Item Category", false},
               {"JOBNO", "Job No"},
               {"JOBQTY", "Job Qty"},
               {"ACTQTY", "Act Qty"},
               {"SCRAPQTY", "Scrapped"},
               {"MATCOST", "Material"},
               {"LABORCOST", "Labor"},
               {"SETUPCOST", "Setup"},
               {"FIXOHCOST", "Mfg OH"},
               {"SUBCOST", "Subcon"},
               {"MISCCOST", "Misc Costs"},
               {"TOTCOST", "Act Cost Total"},
               {"TOTESTCOST", "Est Cost Total"},
               {"TOTCOSTVAR", "Variance"},
               {"PCTCOSTVAR", "% Variance"},
               {"RECEIPTS", "(-) Job Receipt Cost"},
               {"NETWIP", "(=) WIP Balance"},
               {"FINIDATE", "Finish Date"},
               {"CLOSEDATE", "Close Date"},
               {"RELEDATE", "Release Date"},
               {"JOBSTATS", "Job Status"},
               {"CUSTNAME", "Customer"}});
  // Quantities are summed in both forms, even where the costs are averaged.
  Shown(def, {"JOBQTY", "ACTQTY", "SCRAPQTY"}, coreui::dfInvQty, 0, TSummaryKind::skSum);
  // A percentage gets no footer: 10% on one job and 20% on another make neither 30% overall nor,
  // with jobs of different size, 15%.
  Shown(def, {"PCTCOSTVAR"}, coreui::dfPercent, 0, TSummaryKind::skNone);
  // With job costs of 100 and 300, the total cost form foots to 400 and the unit cost form, given
  // the average summary, to 200. Variance, receipts and WIP balance follow the same rule as the
  // cost columns.
  Shown(def,
        {"MATCOST", "LABORCOST", "SETUPCOST", "FIXOHCOST", "SUBCOST", "MISCCOST", "TOTCOST", "TOTESTCOST", "TOTCOSTVAR",
         "RECEIPTS", "NETWIP"},
        costs, 0, summary);
}

// Adds the columns without a format. HoursFormats supplies it later, together with that of the
// setup columns.
void LaborHoursFields(TDVDef& def) {
  Fields(def, {{"ESTLABORHOUR", "Est Hours"},
               {"ACTLABORHOUR", "Act Hours"},
               {"VARLABORHOUR", "Hours Variance"},
               {"PCTVARLABORHOUR", "Hours % Var"}});
}

void SetupHoursFields(TDVDef& def) {
  Fields(def, {{"ESTSETUPHOUR", "Est Setup"},
               {"ACTSETUPHOUR", "Act Setup"},
               {"VARSETUPHOUR", "Setup Variance"},
               {"PCTVARSETUPHOUR", "Setup Var %"}});
}

// These columns also come without a format; each view that uses them formats them itself, because
// the work center view treats its per-item times in the same call.
void ProcessFields(TDVDef& def) {
  Fields(def, {{"EST_HOUR_PROCESS", "Est Time/Process"},
               {"ACT_HOUR_PROCESS", "Act Time/Process"},
               {"EST_PROCESS_HOUR", "Est Process/Hr"},
               {"ACT_PROCESS_HOUR", "Act Process/Hr"},
               {"ITEM_PROCESS", "Items/Process"}});
}

// Unlike the hour groups, this one adds and formats in one step, so callers have nothing left to
// do for these two columns.
void QuantityFields(TDVDef& def) {
  Fields(def, {{"COMPQTY", "Completed"}, {"SCRAPQTY", "Scrapped"}});
  Shown(def, {"COMPQTY", "SCRAPQTY"}, coreui::dfInvQty, 0, TSummaryKind::skSum);
}

// The hours and percentage columns every performance view shows.
void HoursFormats(TDVDef& def) {
  // Looks up columns from both hour groups, so LaborHoursFields and SetupHoursFields must both
  // have run on def before this is called.
  Shown(def, {"ESTLABORHOUR", "ACTLABORHOUR", "VARLABORHOUR", "ESTSETUPHOUR", "ACTSETUPHOUR", "VARSETUPHOUR"},
        coreui::dfNumber, 2, TSummaryKind::skSum);
  // The variance in hours is summed above, but its percentage is not, as percentages of different
  // bases do not add up.
  Shown(def, {"PCTVARLABORHOUR", "PCTVARSETUPHOUR"}, coreui::dfPercent, 0, TSummaryKind::skNone);
}

// The labour and setup hours both job-hours views sum.
void JobHoursFormats(TDVDef& def) { Shown(def, {"LABORHOUR", "LSETUPHOUR"}, coreui::dfNumber, 2, TSummaryKind::skSum); }

}  // namespace

// The grouped form of the hours view. It has no job, worker or quantity columns; those belong to
// the detail form below.
TTotalJobHoursSummaryDVDef::TTotalJobHoursSummaryDVDef() {
  Name = "TotalJobHoursSummary";
  KeyFieldName = "workdate";
  Caption = "Total Job Hours Summary";
  Fields(*this, {{"WORKDATE", "Transaction Date"},
                 {"STAGE", "Sequence"},
                 {"WORKCENTERNAME", "Work Center"},
                 {"MACHINESID", "Machine ID", false},
                 {"LABORHOUR", "Labor Hours"},
                 {"LSETUPHOUR", "Setup Hours"},
                 {"LABORHOURSTYPE", "Labor Type"},
                 {"PROCESS_ID", "Process ID"}});
  JobHoursFormats(*this);
}

TTotalJobHoursDetailDVDef::TTotalJobHoursDetailDVDef() {
  Name = "TotalJobHoursDetail";
  KeyFieldName = "workdate";
  Caption = "Total Job Hours Detail";
  Fields(*this, {{"WORKDATE", "Transaction Date"},
                 {"JOBNO", "Job Number"},
                 {"STAGE", "Sequence"},
                 {"WORKCENTERNAME", "Work Center"},
                 {"MACHINESID", "Machine ID", false},
                 {"LABORHOUR", "Labor Hours"},
                 {"LSETUPHOUR", "Setup Hours"},
                 {"LABORHOURSTYPE", "Labor Type"},
                 {"PRIMOUTID", "Primary Output ID"},
                 {"REVISION", "Revision"},
                 {"JDDESCRIPT", "Output Description"},
                 {"ITEMID_DESC", "Primary Output ID - Description"},
                 {"COMPQTY", "Compl Qty"},
                 {"SCRAPQTY", "Scrap Qty", false},
                 {"WORKER", "Worker"},
                 {"EMPNO", "Emp Number"},
                 {"FIRSTNAME", "Emp First Name"},
                 {"LASTNAME", "Emp Last Name"},
                 {"PROCESS_ID", "Process ID"},
                 {"UOM", "UOM"}});
  // Needs LABORHOUR and LSETUPHOUR in the list, which both hours views add under the same names.
  JobHoursFormats(*this);
  // SCRAPQTY starts hidden but still gets its format and sum, so both are in place if the column
  // is shown. QuantityFields is not used here because it would show both columns, under other
  // captions.
  Shown(*this, {"COMPQTY", "SCRAPQTY"}, coreui::dfInvQty, 0, TSummaryKind::skSum);
}

TJobCostSummaryTotCostDVDef::TJobCostSummaryTotCostDVDef() {
  // Total costs are amounts of money, so they take the currency format and add up in the footer.
  CostSummary(*this, "JobCostSummaryTotCost", "Closed Job Cost Summary (Total Costs)", coreui::dfCurrency,
              TSummaryKind::skSum);
}

TJobCostSummaryUnitCostDVDef::TJobCostSummaryUnitCostDVDef() {
  // Costs per unit are averaged in the footer, since adding the unit costs of different jobs gives
  // no usable figure.
  CostSummary(*this, "JobCostSummaryUnitCost", "Closed Job Cost Summary (Unit Costs)", coreui::dfUnitCost,
              TSummaryKind::skAverage);
}

TJobPerformanceDVDef::TJobPerformanceDVDef() {
  Name = "JobPerformance";
  KeyFieldName = "JOBNO";
  Caption = "Closed Job Performance";
  Fields(*this, {{"PRIMOUTID", "Primary Output ID"},
                 {"REVISION", "Revision"},
                 {"JDDESCRIPT", "Output Description"},
                 {"ITEMID_DESC", "Primary Output ID - Description"},
                 {"JOBNO", "Job No"},
                 {"JOBSTATS", "Job Status"}});
  // The group helpers are called between two Fields calls because position follows call order:
  // this puts the hours after the job status and before the customer.
  LaborHoursFields(*this);
  SetupHoursFields(*this);
  Fields(*this, {{"CUSTNAME", "Customer"},
                 {"PONUMBER", "Customer PO"},
                 {"PEGGEDTO", "Linked SO"},
                 {"RELEDATE", "Release Date"},
                 {"FINIDATE", "Finish Date"},
                 {"DATERANGE", "Date Range"}});
  // Runs after both hour groups are in the list. This view has no quantity or process columns, so
  // nothing else needs a format.
  HoursFormats(*this);
}

TWorkCenterPerformanceDVDef::TWorkCenterPerformanceDVDef() {
  Name = "WorkCenterPerformance";
  KeyFieldName = "PRIMOUTID";
  Caption = "Work Center Performance";
  // The view goes below the job to the sequence and work center, so one job number can stand for
  // several steps.
  Fields(*this, {{"PRIMOUTID", "Primary Output ID"},
                 {"REVISION", "Revision"},
                 {"JDDESCRIPT", "Output Description"},
                 {"ITEMID_DESC", "Primary Output ID - Description"},
                 {"JOBNO", "Job No"},
                 {"STAGE", "Sequence"},
                 {"WORKCENTERNAME", "Work Center"},
                 {"MACHINESID", "Machine ID", false}});
  QuantityFields(*this);
  LaborHoursFields(*this);
  ProcessFields(*this);
  // The two times per item are added between the process and setup groups and exist only in this
  // view, which is why they are not part of ProcessFields.
  Fields(*this, {{"EST_HOUR_ITEM", "Est Time/Item"}, {"ACT_HOUR_ITEM", "Act Time/Item"}});
  SetupHoursFields(*this);
  Fields(*this, {{"CUSTNAME", "Customer"},
                 {"PONUMBER", "Customer PO"},
                 {"PEGGEDTO", "Linked SO"},
                 {"RELEDATE", "Release Date"},
                 {"FINIDATE", "Finish Date"},
                 {"JOBSTATS", "Job Status"},
                 {"PROCESS_ID", "Process ID"}});
  HoursFormats(*this);
  // Times and rates per process or item are averaged, not summed, and carry four decimals instead
  // of the two used for hours. A short step needs them: 18 seconds is 0.005 hours, which two
  // decimals cannot hold.
  Shown(*this,
        {"EST_HOUR_PROCESS", "ACT_HOUR_PROCESS", "EST_PROCESS_HOUR", "ACT_PROCESS_HOUR", "ITEM_PROCESS",
         "EST_HOUR_ITEM", "ACT_HOUR_ITEM"},
        coreui::dfNumber, 4, TSummaryKind::skAverage);
}

TWorkerPerformanceDVDef::TWorkerPerformanceDVDef() {
  Name = "WorkerPerformance";
  KeyFieldName = "PRIMOUTID";
  Caption = "Worker Performance";
  Fields(*this, {{"PRIMOUTID", "Primary Output ID"},
                 {"JDDESCRIPT", "Output Description"},
                 {"JOBNO", "Job No"},
                 {"STAGE", "Sequence"},
                 {"WORKCENTERNAME", "Work Center"},
                 {"WORKER", "Worker"}});
  // Same groups as in the work center view, but with the worker in place of the machine and
  // without the times per item.
  QuantityFields(*this);
  LaborHoursFields(*this);
  ProcessFields(*this);
  SetupHoursFields(*this);
  Fields(*this, {{"REVISION", "Revision"},
                 {"EMPNO", "Emp No"},
                 {"FIRSTNAME", "Emp First Name"},
                 {"LASTNAME", "Emp Last Name"},
                 {"EMTYPE", "Worker Type"},
                 {"PROCESS_ID", "Process ID"}});
  HoursFormats(*this);
  // The work center list without its two per-item names; these are not columns here and could not
  // be looked up.
  Shown(*this, {"EST_HOUR_PROCESS", "ACT_HOUR_PROCESS", "EST_PROCESS_HOUR", "ACT_PROCESS_HOUR", "ITEM_PROCESS"},
        coreui::dfNumber, 4, TSummaryKind::skAverage);
}

TWorkerLaborHistoryDVDef::TWorkerLaborHistoryDVDef() {
  Name = "WorkerLaborHistory";
  KeyFieldName = "EMPNO";
  Caption = "Worker Transactions";
  // Setup and labor hours have the field names used in the total hours views, but other captions,
  // and break hours stand beside them.
  Fields(*this, {{"WORKER", "Worker"},
                 {"WORKDATE", "Work Date"},
                 {"LABR_START_TIME", "Start Time"},
                 {"LABR_STOP_TIME", "End Time"},
                 {"LABR_PARTIAL_WORKER", "Multi-Clockin"},
                 {"LABR_BREAK_HOURS", "Break Hrs"},
                 {"LSETUPHOUR", "Setup Hrs"},
                 {"LABORHOUR", "Labor Hrs"},
                 {"RECORDTYPE", "Hrs Type"},
                 {"COMPQTY", "Completed"},
                 {"SCRAPQTY", "Scrapped"},
                 {"JOBNO", "Job No"},
                 {"WORKCENTERNAME", "Work Center"},
                 {"STAGE", "Sequence"},
                 {"PROCESS_ID", "Process ID"},
                 {"PRIMOUTID", "Primary Output ID"},
                 {"PRIMOUTDESC", "Output Description"},
                 {"EMPNO", "Worker No"},
                 {"FIRSTNAME", "First Name"},
                 {"LASTNAME", "Last Name"},
                 {"EMTYPE", "Worker Type"}});
  // Covers the break hours as well, so JobHoursFormats, which knows only the other two columns, is
  // not used.
  Shown(*this, {"LABR_BREAK_HOURS", "LSETUPHOUR", "LABORHOUR"}, coreui::dfNumber, 2, TSummaryKind::skSum);
  Shown(*this, {"COMPQTY", "SCRAPQTY"}, coreui::dfInvQty, 0, TSummaryKind::skSum);
}

TWorkerLaborHistoryWithCostsDVDef::TWorkerLaborHistoryWithCostsDVDef() {
  // The parent's constructor has already run, so name, key, caption and all its columns and
  // formats are in place. These three costs go to the end of the list, and a change to the parent
  // changes this view too.
  Fields(*this, {{"SETUPCOST", "Setup Cost"}, {"LABORCOST", "Labor Cost"}, {"FIXOHCOST", "MfgOH Cost"}});
  // Plain numbers with two decimals here, not the currency format of the closed job cost views.
  Shown(*this, {"SETUPCOST", "LABORCOST", "FIXOHCOST"}, coreui::dfNumber, 2, TSummaryKind::skSum);
}

}  // namespace reports
