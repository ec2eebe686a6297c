#include "areas/reports/dataviews/job_dv_defs.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace reports {

using coreui::TDVDef;
using coreui::TDVFormatKind;
using ui::TSummaryKind;

namespace {

struct TField {
  const char* Name;
  const char* Caption;
  bool Visible = true;
};

void Fields(TDVDef& def, std::initializer_list<TField> fields) {
  for (const TField& f : fields) def.AddField(f.Name, f.Caption, f.Visible);
}

// One format, its decimals and one footer summary for each named field.
void Shown(TDVDef& def, std::initializer_list<const char*> names, TDVFormatKind kind, int decimals,
           TSummaryKind summary) {
  for (const char* name : names) {
    coreui::TDVFieldDef* f = def.FieldDefByFieldName(name);
    f->FormatKind = kind;
    f->Decimals = decimals;
    f->SummaryKind = summary;
  }
}

void CostSummaryFields(TDVDef& def) {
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
  Shown(def, {"JOBQTY", "ACTQTY", "SCRAPQTY"}, coreui::dfInvQty, 0, TSummaryKind::skSum);
  Shown(def, {"PCTCOSTVAR"}, coreui::dfPercent, 0, TSummaryKind::skNone);
}

constexpr std::initializer_list<const char*> kCostColumns = {"MATCOST", "LABORCOST", "SETUPCOST", "FIXOHCOST",
                                                             "SUBCOST", "MISCCOST",  "TOTCOST",   "TOTESTCOST",
                                                             "TOTCOSTVAR", "RECEIPTS", "NETWIP"};

// The hours and percentage columns every performance view shows.
void HoursFormats(TDVDef& def) {
  Shown(def, {"ESTLABORHOUR", "ACTLABORHOUR", "VARLABORHOUR", "ESTSETUPHOUR", "ACTSETUPHOUR", "VARSETUPHOUR"},
        coreui::dfNumber, 2, TSummaryKind::skSum);
  Shown(def, {"PCTVARLABORHOUR", "PCTVARSETUPHOUR"}, coreui::dfPercent, 0, TSummaryKind::skNone);
}

}  // namespace

TJobCostSummaryTotCostDVDef::TJobCostSummaryTotCostDVDef() {
  Name = "JobCostSummaryTotCost";
  KeyFieldName = "JOBNO";
  Caption = "Closed Job Cost Summary (Total Costs)";
  CostSummaryFields(*this);
  Shown(*this, kCostColumns, coreui::dfCurrency, 0, TSummaryKind::skSum);
}

TJobCostSummaryUnitCostDVDef::TJobCostSummaryUnitCostDVDef() {
  Name = "JobCostSummaryUnitCost";
  KeyFieldName = "JOBNO";
  Caption = "Closed Job Cost Summary (Unit Costs)";
  CostSummaryFields(*this);
  Shown(*this, kCostColumns, coreui::dfUnitCost, 0, TSummaryKind::skAverage);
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
                 {"JOBSTATS", "Job Status"},
                 {"ESTLABORHOUR", "Est Hours"},
                 {"ACTLABORHOUR", "Act Hours"},
                 {"VARLABORHOUR", "Hours Variance"},
                 {"PCTVARLABORHOUR", "Hours % Var"},
                 {"ESTSETUPHOUR", "Est Setup"},
                 {"ACTSETUPHOUR", "Act Setup"},
                 {"VARSETUPHOUR", "Setup Variance"},
                 {"PCTVARSETUPHOUR", "Setup Var %"},
                 {"CUSTNAME", "Customer"},
                 {"PONUMBER", "Customer PO"},
                 {"PEGGEDTO", "Linked SO"},
                 {"RELEDATE", "Release Date"},
                 {"FINIDATE", "Finish Date"},
                 {"DATERANGE", "Date Range"}});
  HoursFormats(*this);
}

TWorkCenterPerformanceDVDef::TWorkCenterPerformanceDVDef() {
  Name = "WorkCenterPerformance";
  KeyFieldName = "PRIMOUTID";
  Caption = "Work Center Performance";
  Fields(*this, {{"PRIMOUTID", "Primary Output ID"},
                 {"REVISION", "Revision"},
                 {"JDDESCRIPT", "Output Description"},
                 {"ITEMID_DESC", "Primary Output ID - Description"},
                 {"JOBNO", "Job No"},
                 {"STAGE", "Sequence"},
                 {"WORKCENTERNAME", "Work Center"},
                 {"MACHINESID", "Machine ID", false},
                 {"COMPQTY", "Completed"},
                 {"SCRAPQTY", "Scrapped"},
                 {"ESTLABORHOUR", "Est Hours"},
                 {"ACTLABORHOUR", "Act Hours"},
                 {"VARLABORHOUR", "Hours Variance"},
                 {"PCTVARLABORHOUR", "Hours % Var"},
                 {"EST_HOUR_PROCESS", "Est Time/Process"},
                 {"ACT_HOUR_PROCESS", "Act Time/Process"},
                 {"EST_PROCESS_HOUR", "Est Process/Hr"},
                 {"ACT_PROCESS_HOUR", "Act Process/Hr"},
                 {"ITEM_PROCESS", "Items/Process"},
                 {"EST_HOUR_ITEM", "Est Time/Item"},
                 {"ACT_HOUR_ITEM", "Act Time/Item"},
                 {"ESTSETUPHOUR", "Est Setup"},
                 {"ACTSETUPHOUR", "Act Setup"},
                 {"VARSETUPHOUR", "Setup Variance"},
                 {"PCTVARSETUPHOUR", "Setup Var %"},
                 {"CUSTNAME", "Customer"},
                 {"PONUMBER", "Customer PO"},
                 {"PEGGEDTO", "Linked SO"},
                 {"RELEDATE", "Release Date"},
                 {"FINIDATE", "Finish Date"},
                 {"JOBSTATS", "Job Status"},
                 {"PROCESS_ID", "Process ID"}});
  Shown(*this, {"COMPQTY", "SCRAPQTY"}, coreui::dfInvQty, 0, TSummaryKind::skSum);
  HoursFormats(*this);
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
                 {"WORKER", "Worker"},
                 {"COMPQTY", "Completed"},
                 {"SCRAPQTY", "Scrapped"},
                 {"ESTLABORHOUR", "Est Hours"},
                 {"ACTLABORHOUR", "Act Hours"},
                 {"VARLABORHOUR", "Hours Variance"},
                 {"PCTVARLABORHOUR", "Hours % Var"},
                 {"EST_HOUR_PROCESS", "Est Time/Process"},
                 {"ACT_HOUR_PROCESS", "Act Time/Process"},
                 {"EST_PROCESS_HOUR", "Est Process/Hr"},
                 {"ACT_PROCESS_HOUR", "Act Process/Hr"},
                 {"ITEM_PROCESS", "Items/Process"},
                 {"ESTSETUPHOUR", "Est Setup"},
                 {"ACTSETUPHOUR", "Act Setup"},
                 {"VARSETUPHOUR", "Setup Variance"},
                 {"PCTVARSETUPHOUR", "Setup Var %"},
                 {"REVISION", "Revision"},
                 {"EMPNO", "Emp No"},
                 {"FIRSTNAME", "Emp First Name"},
                 {"LASTNAME", "Emp Last Name"},
                 {"EMTYPE", "Worker Type"},
                 {"PROCESS_ID", "Process ID"}});
  Shown(*this, {"COMPQTY", "SCRAPQTY"}, coreui::dfInvQty, 0, TSummaryKind::skSum);
  HoursFormats(*this);
  Shown(*this, {"EST_HOUR_PROCESS", "ACT_HOUR_PROCESS", "EST_PROCESS_HOUR", "ACT_PROCESS_HOUR", "ITEM_PROCESS"},
        coreui::dfNumber, 4, TSummaryKind::skAverage);
}

TWorkerLaborHistoryDVDef::TWorkerLaborHistoryDVDef() {
  Name = "WorkerLaborHistory";
  KeyFieldName = "EMPNO";
  Caption = "Worker Transactions";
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
  Shown(*this, {"LABR_BREAK_HOURS", "LSETUPHOUR", "LABORHOUR"}, coreui::dfNumber, 2, TSummaryKind::skSum);
  Shown(*this, {"COMPQTY", "SCRAPQTY"}, coreui::dfInvQty, 0, TSummaryKind::skSum);
}

TWorkerLaborHistoryWithCostsDVDef::TWorkerLaborHistoryWithCostsDVDef() {
  Fields(*this, {{"SETUPCOST", "Setup Cost"}, {"LABORCOST", "Labor Cost"}, {"FIXOHCOST", "MfgOH Cost"}});
  Shown(*this, {"SETUPCOST", "LABORCOST", "FIXOHCOST"}, coreui::dfNumber, 2, TSummaryKind::skSum);
}

}  // namespace reports
