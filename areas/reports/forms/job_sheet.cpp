/*
 * Prints a job's paperwork: an operations job sheet, a sheet arranged by stage, or a despatch
 * note. PrintJobSheet picks up the current invoice of the open jobs form and calls Print, which
 * loads the job with OpenJob, chooses the report and opens the queries it needs. The constructor
 * sets the fixed SQL, links the pipelines and lays out the reports, which call back into the form
 * by handler name while they print. Several handlers take the job number from the shared
 * JobSheetJobNo, so OpenJob must run first. Printing the operations sheet may also move the job to
 * the released status.
 */
#include "areas/reports/forms/job_sheet.h"

#include <filesystem>

#include "areas/items/master/item_utils.h"
#include "areas/reports/forms/job_report_layout.h"
#include "core/data/reports/print_chars.h"
#include "core/ui/reports/print_layout.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/jobs/job_lines.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/master_data_readers.h"
#include "core/data/sales/shipment_utils.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "core/ui/reports/report_helpers.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/reports/report_services.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"
#include "platform/ui/model/application.h"

namespace fs = std::filesystem;

namespace reports {

TfrmJobSheet* TfrmJobSheet::Instance = nullptr;

// One value for the whole program, handed out by reference. OpenJob writes it and the page and
// print handlers read it, so a second job opened during a print would change what they look up.
std::string& JobSheetJobNo() {
  static std::string jobNo;
  return jobNo;
}

// While this is empty, JobSheetImageFile uses the Documents folder beside the program.
std::string& JobSheetImageFolder() {
  static std::string folder;
  return folder;
}

// Case and surrounding blanks do not matter, so " Ordered " passes. Any other status, such as one
// already released, is left alone by the after-print step.
bool JobSheetReleasesStatus(const std::string& status) {
  const std::string s = base::UpperCase(base::Trim(status));
  return s == "NEW" || s == "QUOTED" || s == "ORDERED";
}

namespace {

using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;

using coreui::layout::FieldColumn;

rpt::TppChildReport& Sub(rpt::TppBand& band, const std::string& name, rpt::TppDBPipeline& pipe, int top) {
  auto& s = Put<rpt::TppSubReport>(band, name, 0, top, 190);
  s.ChildReport().SetDataPipeline(&pipe);
  return s.ChildReport();
}

// A sub-report over a detail pipeline prints nothing, not even its captions, for a master without rows.
rpt::TppChildReport& HideWhenNoRows(rpt::TppChildReport& child) {
  // The pipeline is taken now, not at print time, so the child must already have one, as Sub
  // ensures. The rows are counted each time the sub-report is about to print, for the master row
  // current then.
  rpt::TppDBPipeline* pipe = child.DataPipeline;
  child.Owner()->BindEvent("BeforePrint", rpt::TppNotifyEvent([pipe](rpt::TppPersistent& sub) {
                             static_cast<rpt::TppComponent&>(sub).Visible = pipe->CountForMaster() > 0;
                           }));
  return child;
}

// The left edges 0, 22, 38 and 80 match the columns in Detail, so change them together. The prefix
// keeps the component names of different caption rows apart.
void LineCaptions(rpt::TppBand& band, const std::string& prefix, int top) {
  Label(band, prefix + "LblQty", "Quantity", 0, top, 20);
  Label(band, prefix + "LblUnit", "Unit", 22, top, 15);
  Label(band, prefix + "LblRef", "Reference", 38, top, 40);
  Label(band, prefix + "LblDesc", "Description", 80, top, 60);
}

// A line: quantity, unit, reference and description, its notes under them.
void Detail(rpt::TppBand& band, const std::string& prefix, rpt::TppDBPipeline& pipe,
            const std::string& notes = "NOTES") {
  // 10 mm holds the line in the upper half and the notes, placed at 5, in the lower.
  band.mmHeight = 10000;
  Field(band, prefix + "QTY", pipe, "QTY", 0, 0, 20);
  Field(band, prefix + "UNIT", pipe, "UNIT", 22, 0, 15);
  Field(band, prefix + "REFID", pipe, "REFID", 38, 0, 40);
  Field(band, prefix + "DESCRIPT", pipe, "DESCRIPT", 80, 0, 78);
  Field(band, prefix + notes, pipe, notes, 38, 5, 152);
}

// Shared by both job sheets. The suffix p, empty or S, goes on the component names, and
// SetTitleAndNotes later uses the same suffix to find title and notes. With staged set, start and
// finish rows fill the space above the notes.
void JobHeader(rpt::TppReport& r, rpt::TppDBPipeline& job, const std::string& p, bool staged) {
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 56000;
  auto& title = Put<rpt::TppVariable>(h, "ppTitle" + p, 0, 0, 100);
  title.Font.Size = 14;
  Field(h, "ppJobNo" + p, job, "JOBNO", 110, 0, 40);
  Field(h, "ppJobType" + p, job, "JOBTYPE", 150, 0, 40);
  Field(h, "ppJobName" + p, job, "JOBNAME", 0, 7, 100);
  FieldColumn(h, "pp" + p, job, {"CUSTDELNAME", "DELADD1", "DELADD2", "DELADD3", "DELSTATE", "DELACODE"}, 0, 13, 100);
  FieldColumn(h, "pp" + p, job, {"CONTACT", "CUSTPHO", "CUSTFAX", "CRETDATE", "NEEDDATE"}, 110, 13, 38);
  const struct {
    const char* name;
    rpt::TppVarType type;
  } stamp[] = {{"ppDate", rpt::TppVarType::vtDate}, {"ppTime", rpt::TppVarType::vtTime},
               {"ppPageDesc", rpt::TppVarType::vtPageSetDesc}};
  int top = 13;
  for (const auto& s : stamp) {
    Put<rpt::TppSystemVariable>(h, s.name + p, 150, top, 40).VarType = static_cast<int>(s.type);
    top += 4;
  }
  if (staged) {
    Label(h, "ppLblStart" + p, "Start Date & Time", 110, 33, 40);
    Field(h, "ppSTARDATE" + p, job, "STARDATE", 150, 33, 20);
    Field(h, "ppSTARTIME" + p, job, "STARTIME", 170, 33, 20);
    Label(h, "ppLblFinish" + p, "Finish Date & Time", 110, 37, 40);
    Field(h, "ppENDDATE" + p, job, "ENDDATE", 150, 37, 20);
    Field(h, "ppENDTIME" + p, job, "ENDTIME", 170, 37, 20);
  }
  Label(h, "ppLblNotes" + p, "Notes:", 0, 42, 20);
  Field(h, "ppJobNotes" + p, job, "JOBNOTES", 22, 42, 168);
  LineCaptions(h, "pp" + p, 50);
  Label(h, "ppLabel230" + p, "Stage", 160, 50, 30);
}

// The routing operation heading the lines done in it.
void OperationHeader(rpt::TppBand& band, rpt::TppDBPipeline& lines) {
  band.mmHeight = 16000;
  Label(band, "ppLblSequence", "Sequence :", 0, 0, 22);
  Field(band, "ppSQUENCES", lines, "SQUENCES", 23, 0, 12);
  Field(band, "ppOPERNAME", lines, "OPERNAME", 37, 0, 50);
  // The lines query joins operations to jobdetl and both supply a description: the line's is read
  // as DESCRIPT in Detail, the operation's here as DESCRIPT_1.
  Field(band, "ppOperDescript", lines, "DESCRIPT_1", 89, 0, 101);
  const struct {
    const char *caption, *field;
    int left, width;
  } columns[] = {{"Workcenter", "WORKCENTERNAME", 0, 35}, {"Time Per Part", "TIMEPART", 37, 25},
                 {"Parts Per Hour", "PARTSHOUR", 63, 25},   {"Setup Hours", "SETUPHOURS", 89, 25},
                 {"Run Hours", "RUNTIME", 115, 25},         {"Queue Hours", "QUEUETIME", 141, 24},
                 {"Move Hours", "MOVETIME", 166, 24}};
  for (const auto& c : columns) {
    Label(band, std::string("ppLbl") + c.field, c.caption, c.left, 5, c.width);
    auto& value = Field(band, std::string("pp") + c.field, lines, c.field, c.left, 10, c.width);
    if (std::string(c.field) == "TIMEPART") value.DisplayFormat = "h:nn:ss";
  }
}

}  // namespace

TfrmJobSheet::TfrmJobSheet(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmJobSheet");
  Instance = this;
  for (rpt::TppDBPipeline* p : {&ppBDEJobHeader, &ppBDEInvoice}) p->CurrentRecordOnly = true;
  ppBDEDataCHAR.MasterDataPipeline = &ppBDEJobDetail;
  ppBDEDataCHAR.MasterFieldLinks = {{"JOBDETNO", "JOBDETNO"}};
  ppBDEJobPrintTxt.MasterDataPipeline = &ppBDEqryjobdetail;
  // The usual link for print options. Print swaps it while a despatch note runs, because despatch
  // lines carry the job line's number under another name.
  ppBDEJobPrintTxt.MasterFieldLinks = {{"JOBDETNO", "JOBDETNO"}};
  ppOperations.MasterDataPipeline = &ppBDEJobHeader;
  ppOperations.MasterFieldLinks = {{"JOBNO", "JOBNO"}};
  ppBDECustomer.MasterDataPipeline = &ppBDEJobHeader;
  ppBDECustomer.MasterFieldLinks = {{"CUSTNAME", "CUSTNAME"}};
  core::DefineCharTable(dxMemDataCHAR, false);
  qryItem.SQL = "select * from item where itemcode = :refid";
  QryStagereport.SQL = "select distinct * from STAGE where JOBNO = :JOBNO order by STAGE, REFNO";
  // The tasks of every stage of the job; the pipeline's master link keeps those of the stage printing.
  QryTasks.SQL = "select * from TASK where REFNO in (select REFNO from STAGE where JOBNO = :JOBNO) order by REFNO";
  // The job's staged lines; the pipeline's master link keeps those of the stage printing.
  qryStageJob.SQL =
      "select * from JOBDETL where JOBNO = :JOBNO and STAGEID is not null and STAGEID <> '' "
      "order by STAGEID, SORTNO, JOBDETNO";
  QryNoStageJob.SQL =
      "select * from JOBDETL where JOBNO = :JOBNO and (STAGEID is null or STAGEID = '') order by SORTNO, JOBDETNO";
  QryOperations.SQL = "select * from OPERATIONS order by SQUENCES";
  qryCustomers.SQL = "select * from cust where custname = :custname";
  QrySetupforReports.SQL = "select * from setup";
  qryResource.SQL = "select * from RESPONS";
  QryAsset.SQL = "select * from ASSET";
  // The job's print options; the pipeline's master link keeps those of the line printing.
  qryJobPrintTxt.SQL = "select * from JOBPRINTTXT where JOBNO = :JOBNO order by JOBDETNO, SORTNO";
  qryStageLU.SQL = "select * from STAGE";
  qryDescTypeLU.SQL = "select * from DESCTYPE order by DESCTYPE";
  ppJobsheet.Name = "ppJobsheet";
  ppJobSheetStages.Name = "ppJobSheetStages";
  ppslip.Name = "ppslip";
  ImageSubReport.Name = "ImageSubReport";
  BuildLayouts();
}

TfrmJobSheet::~TfrmJobSheet() {
  // The newest form takes the pointer. It is cleared just when it still points to the form going
  // away, so the end of an older form leaves a newer one's entry in place.
  if (Instance == this) Instance = nullptr;
}

// Each of the four reports gets the full set of pipelines and handlers, whether its own layout
// uses them or not, so a layout loaded into it can refer to them by name.
void TfrmJobSheet::RegisterHandlers(rpt::TppReport& r) {
  for (rpt::TppDBPipeline* p :
       {&ppBDEJobHeader, &ppBDEJobDetail, &ppBDEqryjobdetail, &ppBDEInvoice, &ppBDEITEM, &ppStages, &ppTasks,
        &ppStageJob, &ppNoStageJob, &ppOperations, &ppBDECustomer, &ppBDESetup, &ppBDEResource, &ppBDEAsset,
        &ppBDEJobPrintTxt, &ppBDEDataCHAR})
    r.AddPipeline(p);
  r.Handlers.Register("ppJobsheetStartPage", rpt::TppNotifyEvent([this](rpt::TppPersistent&) { ppJobsheetStartPage(); }));
  r.Handlers.Register("ppJobSheetStagesStartPage",
                      rpt::TppNotifyEvent([this](rpt::TppPersistent&) { ppJobSheetStagesStartPage(); }));
  r.Handlers.Register("ppJobsheetAfterPrint", rpt::TppNotifyEvent([this](rpt::TppPersistent&) { ppJobsheetAfterPrint(); }));
  r.Handlers.Register("ppJobSheetStagesAfterPrint",
                      rpt::TppNotifyEvent([this](rpt::TppPersistent&) { ppJobSheetStagesAfterPrint(); }));
  r.Handlers.Register("ppLabel230Print", rpt::TppNotifyEvent([this](rpt::TppPersistent&) { ppLabel230Print(); }));
  r.Handlers.Register("comNamePrint", rpt::TppNotifyEvent([this](rpt::TppPersistent&) { comNamePrint(); }));
  r.Handlers.Register("ppImage1Print", rpt::TppNotifyEvent([this](rpt::TppPersistent& s) { ppImage1Print(s); }));
  r.Handlers.Register("ppJobPrintTxtDetailBandBeforePrint",
                      rpt::TppNotifyEvent([this](rpt::TppPersistent&) { ppJobPrintTxtDetailBandBeforePrint(); }));
}

void TfrmJobSheet::BuildLayouts() {
  for (rpt::TppReport* r : {&ppJobsheet, &ppJobSheetStages, &ppslip, &ImageSubReport}) {
    r->PassSetting = 1;  // two passes: "Page n of m"
    RegisterHandlers(*r);
  }
  // When one of these line pipelines moves, qryItem is reopened for the new line's REFID, so item
  // fields printed beside a line belong to that line.
  auto lineMoves = [this](rpt::TppDBPipeline& p) { ItemOfLine(p); };
  for (rpt::TppDBPipeline* p : {&ppBDEJobDetail, &ppStageJob, &ppNoStageJob})
    p->OnTraverseRecord = lineMoves;

  // The operations job sheet: a group per operation, a group per line with the line's characteristics under it.
  ppJobsheet.SetDataPipeline(&ppBDEJobHeader);
  JobHeader(ppJobsheet, ppBDEJobHeader, "", false);
  ppJobsheet.SetEventName("OnStartPage", "ppJobsheetStartPage");
  ppJobsheet.SetEventName("AfterPrint", "ppJobsheetAfterPrint");
  // JobHeader must have run with an empty suffix before this, since it creates ppLabel230.
  ppJobsheet.FindComponent("ppLabel230")->SetEventName("OnPrint", "ppLabel230Print");
  rpt::TppBand& jd = ppJobsheet.DetailBand();
  jd.mmHeight = 6000;
  rpt::TppChildReport& lines = Sub(jd, "ppSubReport1", ppBDEJobDetail, 0);
  // Grouping follows changes in SQUENCES from row to row, which is why OpenJob sorts the lines by
  // it first.
  OperationHeader(lines.AddGroup("ppGroupOper", "SQUENCES").HeaderBand(), ppBDEJobDetail);
  // This group exists for its footer: the characteristics print there, after the line itself, and
  // the header takes no room.
  rpt::TppGroup& line = lines.AddGroup("ppGroupLine", "JOBDETNO");
  line.HeaderBand().mmHeight = 0;
  Detail(lines.DetailBand(), "ppLine", ppBDEJobDetail);
  Field(lines.DetailBand(), "ppLineSTAGEID", ppBDEJobDetail, "STAGEID", 160, 0, 30);
  rpt::TppBand& lineFooter = line.FooterBand();
  lineFooter.mmHeight = 1000;
  rpt::TppChildReport& chars = Sub(lineFooter, "ppSubReportChars", ppBDEDataCHAR, 0);
  chars.DetailBand().mmHeight = 5000;
  Field(chars.DetailBand(), "ppCHARNAME", ppBDEDataCHAR, "CHARNAME", 38, 0, 40);
  Field(chars.DetailBand(), "ppCHARVALUE", ppBDEDataCHAR, "CHARVALUE", 80, 0, 60);
  Field(chars.DetailBand(), "ppCHARQTY", ppBDEDataCHAR, "CHARQTY", 0, 0, 20);

  // The staged job sheet: each stage with its tasks and lines, then the lines of no stage.
  ppJobSheetStages.SetDataPipeline(&ppBDEJobHeader);
  JobHeader(ppJobSheetStages, ppBDEJobHeader, "S", true);
  ppJobSheetStages.SetEventName("OnStartPage", "ppJobSheetStagesStartPage");
  ppJobSheetStages.SetEventName("AfterPrint", "ppJobSheetStagesAfterPrint");
  rpt::TppBand& sd = ppJobSheetStages.DetailBand();
  sd.mmHeight = 6000;
  rpt::TppChildReport& stages = Sub(sd, "ppSubReportStages", ppStages, 0);
  rpt::TppGroup& stage = stages.AddGroup("ppGroupStage", "STAGE");
  rpt::TppBand& stageHead = stage.HeaderBand();
  stageHead.mmHeight = 11000;
  Label(stageHead, "ppLblStage", "Stage :", 0, 0, 20);
  Field(stageHead, "ppSTAGE", ppStages, "STAGE", 22, 0, 50);
  Label(stageHead, "ppLblStageDesc", "Description :", 75, 0, 25);
  Field(stageHead, "ppStageDESCRIPT", ppStages, "DESCRIPT", 101, 0, 89);
  Field(stageHead, "ppStageNOTES", ppStages, "NOTES", 22, 5, 168);
  ppTasks.MasterDataPipeline = &ppStages;
  ppTasks.MasterFieldLinks = {{"REFNO", "REFNO"}};
  stages.DetailBand().mmHeight = 1000;
  rpt::TppChildReport& tasks = HideWhenNoRows(Sub(stages.DetailBand(), "ppSubReportTasks", ppTasks, 0));
  rpt::TppBand& taskCaptions = tasks.TitleBand();
  taskCaptions.mmHeight = 5000;
  const struct {
    const char *caption, *field;
    int left, width;
  } taskColumns[] = {{"Task", "TASKNO", 10, 25}, {"Description", "DESCRIPT", 37, 90},
                     {"Follow Up", "FOLLOWUP", 129, 25}, {"Status", "STATUS", 156, 34}};
  rpt::TppBand& taskRow = tasks.DetailBand();
  taskRow.mmHeight = 10000;
  for (const auto& c : taskColumns) {
    Label(taskCaptions, std::string("ppLblTask") + c.field, c.caption, c.left, 0, c.width);
    Field(taskRow, std::string("ppTask") + c.field, ppTasks, c.field, c.left, 0, c.width);
  }
  Field(taskRow, "ppTaskNOTES", ppTasks, "NOTES", 37, 5, 153);
  ppStageJob.MasterDataPipeline = &ppStages;
  ppStageJob.MasterFieldLinks = {{"STAGE", "STAGEID"}};
  // Stage lines sit in the group's footer so that they follow the tasks printed in the detail
  // band.
  rpt::TppBand& stageFoot = stage.FooterBand();
  stageFoot.mmHeight = 1000;
  rpt::TppChildReport& stageLines = HideWhenNoRows(Sub(stageFoot, "ppSubReportStageJob", ppStageJob, 0));
  stageLines.TitleBand().mmHeight = 5000;
  LineCaptions(stageLines.TitleBand(), "ppStage", 0);
  Detail(stageLines.DetailBand(), "ppStageLine", ppStageJob);
  // A job-wide group whose footer comes after the last stage, which puts the unstaged lines at the
  // end.
  rpt::TppBand& jobFoot = ppJobSheetStages.AddGroup("ppGroupJob", "JOBNO").FooterBand();
  jobFoot.mmHeight = 6000;
  Label(jobFoot, "ppLblNoStage", "No Stage Allocated", 0, 0, 60);
  Detail(Sub(jobFoot, "ppSubReportNoStage", ppNoStageJob, 5).DetailBand(), "ppNoStageLine", ppNoStageJob);

  // The despatch note.
  ppslip.SetDataPipeline(&ppBDEJobHeader);
  rpt::TppBand& sh = ppslip.HeaderBand();
  sh.mmHeight = 63000;
  Label(sh, "ppLblDespatch", "Despatch Note", 0, 0, 80).Font.Size = 14;
  FieldColumn(sh, "ppSetup", ppBDESetup, {"ADDR1", "ADDR2", "ADDR3", "ADDR4", "ADDSTATE", "ADDCODE", "PHONE", "FAX"},
              120, 0, 70);
  Label(sh, "ppLblPresented", "Presented by", 0, 8, 25);
  Put<rpt::TppVariable>(sh, "comName", 26, 8, 90).SetEventName("OnPrint", "comNamePrint");
  Field(sh, "ppSlipJobNo", ppBDEJobHeader, "JOBNO", 0, 14, 30);
  Field(sh, "ppSlipJobName", ppBDEJobHeader, "JOBNAME", 32, 14, 85);
  FieldColumn(sh, "ppSlip", ppBDEJobHeader,
              {"CUSTDELNAME", "DELADD1", "DELADD2", "DELADD3", "DELSTATE", "DELACODE", "CUSTSTATE", "CUSTACODE"}, 0,
              20, 100);
  Label(sh, "ppLblAttn", "Attn:", 0, 52, 12);
  Field(sh, "ppSlipCONTACT", ppBDEJobHeader, "CONTACT", 13, 52, 87);
  Label(sh, "ppLblDespDate", "Despatch Date:", 120, 34, 35);
  Field(sh, "ppINVDATE", ppBDEInvoice, "INVDATE", 156, 34, 34);
  Label(sh, "ppLblDespNo", "Despatch Number:", 120, 39, 35);
  Field(sh, "ppSUBNO", ppBDEInvoice, "SUBNO", 156, 39, 34);
  PageOfPages(sh, 120, 44);
  Label(sh, "ppLblSlipNotes", "Notes:", 0, 57, 20);
  Field(sh, "ppINVNOTES", ppBDEInvoice, "NOTES", 22, 57, 168);
  rpt::TppBand& dd = ppslip.DetailBand();
  dd.mmHeight = 6000;
  rpt::TppChildReport& slipLines = Sub(dd, "ppSubReportSlip", ppBDEqryjobdetail, 0);
  // Each despatch line with its print options under it.
  Detail(slipLines.DetailBand(), "ppSlipLine", ppBDEqryjobdetail, "INVNOTES");
  // Detail set 10 mm; the options sub-report placed at 10 needs the band a little taller, so this
  // has to follow the Detail call.
  slipLines.DetailBand().mmHeight = 11000;
  rpt::TppChildReport& opts = HideWhenNoRows(Sub(slipLines.DetailBand(), "ppSubReportPrintTxt", ppBDEJobPrintTxt, 10));
  opts.TitleBand().mmHeight = 5000;
  Label(opts.TitleBand(), "ppLblPrintOptions", "Job Print Options", 10, 0, 60);
  rpt::TppGroup& feature = opts.AddGroup("ppGroupFeature", "GROUPTEX");
  feature.HeaderBand().mmHeight = 5000;
  Label(feature.HeaderBand(), "ppLblGroupFeature", "Group (Feature):", 10, 0, 35);
  Field(feature.HeaderBand(), "ppGROUPTEX", ppBDEJobPrintTxt, "GROUPTEX", 46, 0, 100);
  feature.FooterBand().mmHeight = 5000;
  Label(feature.FooterBand(), "ppLblEndOfGroup", "------ end of group ------", 10, 0, 60);
  opts.DetailBand().Name = "ppJobPrintTxtDetailBand";
  opts.DetailBand().SetEventName("BeforePrint", "ppJobPrintTxtDetailBandBeforePrint");
  opts.DetailBand().mmHeight = 5000;
  // The table keeps no reference of its own: the feature's text is the option's reference.
  Label(opts.DetailBand(), "ppLblReference", "Reference", 10, 0, 22);
  Field(opts.DetailBand(), "ppREFERENCE", ppBDEJobPrintTxt, "GROUPTEX", 32, 0, 40);
  Label(opts.DetailBand(), "ppLblOptionDesc", "Description", 74, 0, 25);
  Field(opts.DetailBand(), "ppOPTIONTXT", ppBDEJobPrintTxt, "OPTIONTXT", 100, 0, 40);
  Label(opts.DetailBand(), "ppLblUnitPrice", "Unit Price", 142, 0, 20);
  Field(opts.DetailBand(), "ppPRICES", ppBDEJobPrintTxt, "PRICES", 163, 0, 27).DisplayFormat = "$#,##0.00";

  // Pictures per row for templates.
  ImageSubReport.DetailBand().mmHeight = 30000;
  Put<rpt::TppImage>(ImageSubReport.DetailBand(), "ppImage1", 0, 0, 60).SetEventName("OnPrint", "ppImage1Print");
}

// Loads what the reports share. The job number goes into JobSheetJobNo first, the job queries are
// closed before their SQL or parameters change, and the customer is looked up from the job row, so
// qryJobs has to be open by then.
void TfrmJobSheet::OpenJob(const std::string& jobNo, bool despatch) {
  despatch_ = despatch;
  JobSheetJobNo() = jobNo;
  for (db::TQuery* q : {&qryJobs, &qryJobDet, &qryJobDetl, &qryCustomers}) q->Close();
  qryResource.Open();
  QryAsset.Open();
  QrySetupforReports.Open();
  qryJobs.SQL = "Select * from jobs\nWhere JobNO = :JOBNO\nOrder by JobNO";
  qryJobs.ParamByName("JOBNO").SetAsString(jobNo);
  qryJobs.Open();
  qryCustomers.ParamByName("custname").SetAsString(qryJobs.FieldByName("CUSTNAME").AsString());
  qryCustomers.Open();
  // Lines priced at 0 are dropped just from a despatch note, and just while the PRINTZO setting is
  // off. In SQL a null extprice fails the <>0 test as well, so such a line goes too.
  const bool dropZero = despatch && !core::GetSetupBoolean("PRINTZO");
  std::string lines = "select * from jobdetl,operations\nwhere jobdetl.jobno = :JOBNO and operations.UNIID = jobdetl.OPERUNIID";
  if (dropZero) lines += "\nand extprice<>0";
  lines += "\n order by SQUENCES,stageid, sortno,jobdetno";
  // Two queries over the same lines, each with its own position: FillCharacteristics walks
  // qryJobDetl without moving qryJobDet.
  for (db::TQuery* q : {&qryJobDet, &qryJobDetl}) {
    q->SQL = lines;
    q->ParamByName("JOBNO").SetAsString(jobNo);
    q->Open();
  }
  // Just the SQL is set here; Print supplies jobno and serno and opens the query for a despatch
  // note.
  qryInv_detail.SQL = std::string("Select * from Invdetl\nwhere jobno = :jobno\nand serno = :serno") +
                      (dropZero ? "\nand extprice<>0" : "") + "\norder by sortno, itemhuno";
}

void TfrmJobSheet::FillCharacteristics() {
  dxMemDataCHAR.EmptyTable();
  core::ForEachCharLine(qryJobDetl, "POCHARTEMP", [&](const std::string& refId, const std::vector<std::string>& names) {
    // The columns to read depend on the item: for the characteristics COLOUR and SIZE the list
    // becomes UNIQU_,CHARQTY, COLOUR, SIZE. They are part of the statement because column names
    // cannot be bound as parameters.
    std::string list = "UNIQU_,CHARQTY";
    for (const std::string& n : names) list += ", " + n;
    auto q = core::OpenRoutineQuery(
        "select " + list + " from POCHARTEMP where  UNIQU_ = :JOBDETNO and Itemcode = :itemcode",
        {{"JOBDETNO", qryJobDetl.FieldByName("JOBDETNO").AsFloat()}, {"itemcode", refId}});
    for (; !q->Eof(); q->Next())
      core::AppendCharRows(*q, dxMemDataCHAR, q->FieldByName("UNIQU_").AsFloat(), {"UNIQU_"}, nullptr);
  });
  dxMemDataCHAR.First();
}

// The delivery customer's own template comes first, from SALESPICKTEMP for a job in the Sales
// Orders class group and from JOBSHEETTEMP otherwise. If that is blank, the template found for the
// job itself is used; an empty result makes Print use the built-in layout.
std::string TfrmJobSheet::JobSheetTemplateName(const std::string& jobNo) {
  const std::string column =
      base::SameText(base::Trim(core::TJobUtils::GetJobClassGroup(jobNo)), "Sales Orders") ? "SALESPICKTEMP" : "JOBSHEETTEMP";
  std::string name = base::Trim(core::GetCustomerFieldText(core::GetJobDeliveryName(jobNo), column));
  if (name.empty()) name = base::Trim(core::GetJobSheetTemplate(jobNo));
  return name;
}

// A job without a type is headed JOB SHEET before any other title is looked up. Otherwise the
// title found for the job wins when asked for and not empty, and the type serves for the rest:
// Repair becomes REPAIR SHEET.
std::string TfrmJobSheet::JobTitle(bool withSheetTitle) const {
  const db::TField& type = qryJobs.FieldByName("JOBTYPE");
  if (type.IsNull()) return "JOB SHEET";
  if (withSheetTitle) {
    const std::string title = core::GetJobSheetTitle(JobSheetJobNo());
    if (!title.empty()) return title;
  }
  return base::UpperCase(type.AsString()) + " SHEET";
}

namespace {

// Called at the start of each page, because the notes show on the first page and have to be hidden
// from the second on. Missing components are passed over, so a layout without them still prints.
void SetTitleAndNotes(rpt::TppReport& r, const std::string& suffix, const std::string& title,
                      const std::string& notes) {
  if (auto* v = dynamic_cast<rpt::TppVariable*>(r.FindComponent("ppTitle" + suffix))) v->SetValue(title);
  const bool firstPage = r.AbsolutePageNo() <= 1;
  rpt::TppComponent* notesText = r.FindComponent("ppJobNotes" + suffix);
  if (notesText) coreui::SafeReportComponentShowOrHide(notesText, firstPage);
  // The caption follows the notes: it is decided after them, from their resulting visibility, and
  // stays hidden over blank notes.
  if (rpt::TppComponent* caption = r.FindComponent("ppLblNotes" + suffix))
    coreui::SafeReportComponentShowOrHide(caption, firstPage && notesText && notesText->Visible &&
                                                       !base::Trim(notes).empty());
}

}  // namespace

void TfrmJobSheet::ppJobsheetStartPage() {
  SetTitleAndNotes(ppJobsheet, "", JobTitle(true), qryJobs.FieldByName("JOBNOTES").AsString());
}

// The staged sheet does not ask for the job's own sheet title, so its heading comes from the job
// type alone.
void TfrmJobSheet::ppJobSheetStagesStartPage() {
  SetTitleAndNotes(ppJobSheetStages, "S", JobTitle(false), qryJobs.FieldByName("JOBNOTES").AsString());
}

// Moves a NEW, QUOTED or ORDERED job to RELEASED once the sheet is printed. The status is looked
// up afresh by job number, not taken from the query opened earlier. If the update reports failure
// nothing more happens; otherwise an open jobs form is refreshed so that it does not keep showing
// the old status.
void TfrmJobSheet::ppJobsheetAfterPrint() {
  const std::string jobNo = JobSheetJobNo();
  if (!JobSheetReleasesStatus(core::TJobUtils::GetJobStatus(jobNo))) return;
  if (!core::TJobUtils::UpdateJobStatus(jobNo, "RELEASED")) return;
  if (coreui::TfrmJobsBase* jobs = coreui::JobsForm()) {
    if (jobs->tblJobs.Active()) jobs->tblJobs.Refresh();
    jobs->ShowJobStatus();
  }
}

// The heading and the stage column of the lines go together, shown just for job types that use
// stages.
void TfrmJobSheet::ppLabel230Print() {
  const bool stages = core::TJobUtils::JobTypeUsesStages(core::TJobUtils::GetJobType(JobSheetJobNo()));
  coreui::SafeReportComponentShowOrHide(ppJobsheet.FindComponent("ppLabel230"), stages);
  coreui::SafeReportComponentShowOrHide(ppJobsheet.FindComponent("ppLineSTAGEID"), stages);
}

void TfrmJobSheet::comNamePrint() {
  if (auto* v = dynamic_cast<rpt::TppVariable*>(ppslip.FindComponent("comName"))) v->SetValue(shell::TLoginUtils::GetCompany());
}

std::string JobSheetImageFile(const std::string& direc) {
  // Only a picture inside the document folder: the path comes from a row anybody may have edited.
  const std::string root = JobSheetImageFolder().empty() ? ui::Application().ExeDir() + "Documents" : JobSheetImageFolder();
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(root, ec);
  // If direc is an absolute path, the slash operator discards base, so the test below has to judge
  // the joined result and not the text of direc.
  const fs::path file = fs::weakly_canonical(fs::path(base) / base::Trim(direc), ec);
  if (ec) return {};
  // With base C:/Docs, a/x.png stays a/x.png and passes, while ../x.png comes out starting with ..
  // and is refused. A path on another drive gives an empty result, and a blank direc leads to the
  // folder itself, which is no regular file.
  auto rel = file.lexically_relative(base);
  if (rel.empty() || *rel.begin() == ".." || !fs::is_regular_file(file, ec)) return {};
  return file.string();
}

// BuildLayouts gives ImageSubReport no data pipeline of its own, so the handler does nothing until
// a layout sets one that has a DIREC field.
void TfrmJobSheet::ppImage1Print(rpt::TppPersistent& sender) {
  auto* image = dynamic_cast<rpt::TppImage*>(&sender);
  rpt::TppDBPipeline* pipe = ImageSubReport.DataPipeline;
  if (image == nullptr || pipe == nullptr || !pipe->HasField("DIREC")) return;
  const std::string file = JobSheetImageFile(pipe->GetFieldAsString("DIREC"));
  if (!file.empty()) image->LoadFromFile(file);
}

// The query is closed to take the new parameter and then reopened; a REFID that matches no item
// leaves qryItem without a row.
void TfrmJobSheet::ItemOfLine(rpt::TppDBPipeline& pipeline) {
  qryItem.Close();
  qryItem.ParamByName("refid").SetAsString(pipeline.GetFieldAsString("REFID"));
  qryItem.Open();
}

// Works from the option query and the components of ppslip. The unit price label and value are not
// passed on, so this step leaves them as they are.
void TfrmJobSheet::ppJobPrintTxtDetailBandBeforePrint() {
  if (!qryJobPrintTxt.Active() || qryJobPrintTxt.IsEmpty()) return;
  coreui::ApplyPrintOptVisibility(&qryJobPrintTxt, ppslip.FindComponent("ppLblReference"),
                                  ppslip.FindComponent("ppLblOptionDesc"), nullptr,
                                  ppslip.FindComponent("ppREFERENCE"), ppslip.FindComponent("ppOPTIONTXT"), nullptr);
}

// For a job sheet, the job type decides between the staged and the operations layout and the
// invoice numbers go unused; for a despatch note they pick the invoice and its lines. With design
// set, the report opens in the designer with the same data loaded.
void TfrmJobSheet::Print(bool design, const std::string& jobNo, bool despatch, const std::string& invoiceSubNo,
                         double invoiceSerNo) {
  OpenJob(jobNo, despatch);
  if (!despatch) {
    FillCharacteristics();
    const std::string jobType = core::TJobUtils::GetJobType(jobNo);
    if (core::TJobUtils::JobTypeUsesStages(jobType)) {
      // Opened just for this branch and closed after it; the queries fetch the rows of the whole
      // job, and the master links share them out by stage.
      for (db::TQuery* q : {&QryStagereport, &QryTasks, &qryStageJob, &QryNoStageJob}) {
        q->ParamByName("JOBNO").SetAsString(jobNo);
        q->Open();
      }
      if (design)
        coreui::DesignReport(ppJobSheetStages, "");
      else
        coreui::PrintOwnReport(ppJobSheetStages);
      for (db::TQuery* q : {&QryStagereport, &QryTasks, &qryStageJob, &QryNoStageJob}) q->Close();
      return;
    }
    QryOperations.Open();
    const std::string name = JobSheetTemplateName(jobNo);
    if (design)
      coreui::DesignReport(ppJobsheet, name);
    else if (!name.empty())
      coreui::PrintReportNamed(ppJobsheet, name);
    else
      coreui::PrintOwnReport(ppJobsheet);
    QryOperations.Close();
    return;
  }
  // The despatch note prints the despatch's lines through the job-line pipeline.
  // Despatch lines name their job line INVDETLNO.
  struct TRestore {
    rpt::TppDBPipeline& Pipe;
    db::TDataSet* Saved;
    rpt::TppDBPipeline& Options;
    std::vector<rpt::TppMasterFieldLink> SavedLinks;
    // The destructor puts the job-line dataset and the options link back on every way out: after
    // printing, on the early return in design mode, and on an exception. The old values are copied
    // when restore is created, which has to come before the two assignments below.
    ~TRestore() {
      Pipe.DataSet = Saved;
      Options.MasterFieldLinks = SavedLinks;
    }
  } restore{ppBDEqryjobdetail, ppBDEqryjobdetail.DataSet, ppBDEJobPrintTxt, ppBDEJobPrintTxt.MasterFieldLinks};
  ppBDEqryjobdetail.DataSet = &qryInv_detail;
  // A despatch line with INVDETLNO 12 now finds the print options stored under JOBDETNO 12.
  ppBDEJobPrintTxt.MasterFieldLinks = {{"INVDETLNO", "JOBDETNO"}};
  // The heading is found by the invoice's SubNO and the lines by its serno, so the two values
  // passed in must come from the same invoice row.
  qryInvoice.SQL = "Select * from invoice\nWhere JobNO = :JOBNO\n And SubNO = :SubNo\nOrder by JobNO,SubNO";
  qryInvoice.ParamByName("JOBNO").SetAsString(jobNo);
  qryInvoice.ParamByName("SubNo").SetAsString(invoiceSubNo);
  qryInvoice.Open();
  qryInv_detail.ParamByName("jobno").SetAsString(jobNo);
  qryInv_detail.ParamByName("serno").SetAsFloat(invoiceSerNo);
  qryInv_detail.Open();
  qryJobPrintTxt.Close();
  qryJobPrintTxt.ParamByName("JOBNO").SetAsString(jobNo);
  qryJobPrintTxt.Open();
  if (design) {
    coreui::DesignReport(ppslip, "");
    return;
  }
  // The archive copy is made before the print and identified by job and invoice number, such as
  // 1001-2 for job 1001 and SubNO 2.
  if (coreui::ReportPrintSettings().ArchiveReports)
    coreui::ArchiveReport("despatch", jobNo + "-" + invoiceSubNo, ppslip, "");
  ppslip.DeviceType = "Screen";
  ppslip.ShowPrintDialog = true;
  coreui::PrintOwnReport(ppslip);
}

// Also runs after a failed print, so it covers datasets that the chosen branch may not have
// opened, such as the invoice queries after a job sheet.
void TfrmJobSheet::FormClose() {
  for (db::TQuery* q : {&qryCustomers, &qryItem, &qryResource, &QryAsset}) q->Close();
  coreui::CloseOwnedDataSets({&qryJobs, &qryJobDet, &qryJobDetl, &qryInvoice, &qryInv_detail, &QryStagereport,
                              &QryTasks, &qryStageJob, &QryNoStageJob, &QryOperations, &QrySetupforReports,
                              &qryJobPrintTxt, &qryStageLU, &qryDescTypeLU, &dxMemDataCHAR});
}

void PrintJobSheet(bool design, const std::string& jobNo, bool despatch) {
  // Without an open invoice table on the jobs form these stay empty and 0. Print uses them just
  // for the despatch note, whose invoice is thus the one current on that form.
  std::string subNo;
  double serNo = 0;
  if (coreui::TfrmJobsBase* jobs = coreui::JobsForm(); jobs && jobs->tblinvoice.Active()) {
    subNo = jobs->tblinvoice.FieldByName("SUBNO").AsString();
    serNo = jobs->tblinvoice.FieldByName("SERNO").AsFloat();
  }
  TfrmJobSheet form;
  try {
    form.Print(design, jobNo, despatch, subNo, serNo);
  } catch (...) {
    form.FormClose();
    throw;
  }
  form.FormClose();
}

}  // namespace reports
