/*
 * Builds and prints lists of one job's lines: a shortage report with its own query, and two cost
 * lists that share a base class. The shortage form filters its rows down to items whose stock is
 * below the summed requirement, then prints them or shows a message if none is left. The cost
 * lists take layout, job query and printing from TJobLinesList, and their classes supply the line
 * SQL through LinesSql. Constructors build the layout; Print then opens the queries, which must
 * stay open while the report runs because its pipelines and handlers read the current rows.
 */
#include "areas/reports/forms/job_lists.h"

#include "areas/reports/forms/job_report_layout.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/setup_utils.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_helpers.h"
#include "core/ui/reports/report_routines.h"
#include "platform/base/datetime.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"
#include "platform/ui/model/dialogs.h"

namespace reports {

namespace {

using coreui::layout::Field;
using coreui::layout::kMoneyFormat;
using coreui::layout::Label;
using coreui::layout::Put;

// Counts a null or empty field as 0, so an item with no stock figure compares as having none: with
// 4 required and nothing recorded on hand, the filter sees 0 < 4 and Shortage gives 4.
double ListNumber(db::TDataSet& q, const char* field) {
  const base::Variant v = q.FieldByName(field).Value();
  return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
}

}  // namespace

// Shortage report.

TfrmStkAvail::TfrmStkAvail(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmStkAvail");
  SetCaption("Job Shortage Report");
  qryItemReqd.SetDatabase(core::TDMVyx::GetJobDatabase());
  qryItemReqd.OnFilterRecord = [this](db::TDataSet& q, bool& accept) { qryItemReqdFilterRecord(q, accept); };
  // Only the items short of stock are worth the shop's attention.
  qryItemReqd.SetFiltered(true);
  BuildLayout();
}

void TfrmStkAvail::BuildLayout() {
  rpt::TppReport& r = ppReportStckAvailbl;
  r.Name = "ppReportStckAvailbl";
  r.PassSetting = 1;
  r.PrintSetup.PaperName = "Letter";
  r.AddPipeline(&ppBDEItemReqd);
  r.SetDataPipeline(&ppBDEItemReqd);
  auto today = [](rpt::TppPersistent& s) {
    if (auto* v = dynamic_cast<rpt::TppVariable*>(&s)) v->SetValue(base::Variant(base::Date()));
  };
  r.Handlers.Register("ppVariable24Print", rpt::TppNotifyEvent(today));
  r.Handlers.Register("ppVariable25Print", rpt::TppNotifyEvent(today));
  // OnPrint runs while a row is being printed, so Shortage reads the two quantities from the
  // query's current row; the value is worked out here because the query has no such column.
  r.Handlers.Register("ppVariablestocktotalPrint", rpt::TppNotifyEvent([this](rpt::TppPersistent& s) {
                        if (auto* v = dynamic_cast<rpt::TppVariable*>(&s)) v->SetValue(base::Variant(Shortage()));
                      }));
  rpt::TppBand& h = r.HeaderBand();
  // The mm properties count thousandths of a millimetre and the layout helpers whole ones, so this
  // 30 mm band has room for the captions placed at 25.
  h.mmHeight = 30000;
  Label(h, "ppLblTitle", "Job Shortage Report", 0, 0, 100).Font.Size = 14;
  Label(h, "ppLblJobNo", "Job No", 0, 8, 20);
  Field(h, "ppJOBNO", ppBDEItemReqd, "JOBNO", 21, 8, 40);
  Label(h, "ppLblJobDesc", "Description", 0, 13, 20);
  Field(h, "ppJOBNAME", ppBDEItemReqd, "JOBNAME", 21, 13, 100);
  Label(h, "ppLblSelections", "Selections", 130, 8, 30);
  Label(h, "ppLblDateFrom", "Date From:", 130, 13, 20);
  // The date variables stay unbound here; a template may bind them to their print handlers.
  auto date = [&](const char* name, int top) {
    auto& v = Put<rpt::TppVariable>(h, name, 151, top, 30);
    v.DataType = static_cast<int>(rpt::TppDataType::dtDate);
    v.DisplayFormat = "dd/mm/yyyy";
  };
  date("ppVariable24", 13);
  Label(h, "ppLblDateTo", "Date To:", 130, 18, 20);
  date("ppVariable25", 18);
  PrintStamp(h, 200);
  ColumnCaptions(h, {{"ppLblItemCode", "Item Code", 0, 35},
                     {"ppLblDescription", "Description", 36, 80},
                     {"ppLblQtyReqd", "Qty Reqd", 117, 25},
                     {"ppLblQtyInStock", "Qty In Stock", 143, 25},
                     {"ppLblQtyShort", "Qty Short", 169, 25}},
                 25);
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 5000;
  Field(d, "ppREFID", ppBDEItemReqd, "REFID", 0, 0, 35);
  Field(d, "ppDESCRIPT", ppBDEItemReqd, "DESCRIPT", 36, 0, 80);
  Field(d, "ppReqdQty", ppBDEItemReqd, "REQDQTY", 117, 0, 25).DisplayFormat = "#,0.##";
  Field(d, "ppqtyonhand", ppBDEItemReqd, "QTYONHAND", 143, 0, 25).DisplayFormat = "#,0.##";
  HandlerVariable(d, "ppVariablestocktotal", "ppVariablestocktotalPrint", 169, 25, "#,0.##", "OnPrint");
}

void TfrmStkAvail::qryItemReqdFilterRecord(db::TDataSet& rows, bool& accept) {
  // Strictly below: 5 on hand against 5 required is no shortage, and the row is left out.
  accept = ListNumber(rows, "QTYONHAND") < ListNumber(rows, "REQDQTY");
}

double TfrmStkAvail::Shortage() { return ListNumber(qryItemReqd, "REQDQTY") - ListNumber(qryItemReqd, "QTYONHAND"); }

void TfrmStkAvail::Print(const std::string& jobNo) {
  qryItemReqd.Close();
  // The requirement is summed per item before the filter compares it with stock. An item on two
  // lines of 3 and 4 with 5 on hand comes out as one row needing 7, short by 2, though neither
  // line alone exceeds the stock. Lines with an INOUT other than Input are left out, a null counts
  // as Input, and a refid without an item row drops out in the join.
  qryItemReqd.SQL =
      "Select Jobdetl.JobNo, Jobs.JobName, jobdetl.refid,item.descript,item.qtyonhand, sum(jobdetl.Qty) as ReqdQty\n"
      "from Jobdetl, jobs, Item\n"
      "where (Jobs.jobno = :JOBNO)\n"
      "and Jobdetl.jobno = jobs.jobno  and Upper(Jobdetl.types) = 'STOCK'\n"
      "and Item.Itemcode = jobdetl.refid\n"
      "and (Jobdetl.INOUT = 'Input' or Jobdetl.INOUT is null)\n"
      "group by jobdetl.jobno, jobs.jobname, jobdetl.refid,item.descript,item.qtyonhand";
  qryItemReqd.ParamByName("JOBNO").SetAsString(jobNo);
  qryItemReqd.Open();
  // The filter is on, so an empty result is taken to mean that nothing is short, which includes a
  // job without stock lines. The query stays open until the report has run.
  if (!qryItemReqd.IsEmpty())
    coreui::PrintOwnReport(ppReportStckAvailbl);
  else
    ui::InformationBox("There are no current Inventory Shortages");
  qryItemReqd.Close();
}

// Inventory and resource lists.

TJobLinesList::TJobLinesList(ui::TComponent* owner, const std::string& name, const std::string& reportName,
                             const std::string& title)
    : ui::TForm(owner) {
  SetName(name);
  SetCaption(title);
  for (db::TQuery* q : {&qryJobs, &qryTemp}) q->SetDatabase(core::TDMVyx::GetJobDatabase());
  ppBDEJobs.CurrentRecordOnly = true;
  ppBDETemp.MasterDataPipeline = &ppBDEJobs;
  ppBDETemp.MasterFieldLinks = {{"JOBNO", "JOBNO"}};
  Report.Name = reportName;
  // The layout is built without touching LinesSql: a derived class's override cannot be reached
  // from the base constructor, so the SQL is fetched later in Print.
  BuildLayout(title);
}

void TJobLinesList::BuildLayout(const std::string& title) {
  rpt::TppReport& r = Report;
  r.PassSetting = 1;
  r.PrintSetup.PaperName = "A4";
  r.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  r.AddPipeline(&ppBDEJobs);
  r.AddPipeline(&ppBDETemp);
  r.SetDataPipeline(&ppBDEJobs);
  // The report finds its event code by name, so the names set with SetEventName below have
  // handlers registered first, even the AfterPrint one that does nothing.
  r.Handlers.Register("ppJobResourceBeforePrint",
                      rpt::TppNotifyEvent([this](rpt::TppPersistent&) { ppJobResourceBeforePrint(); }));
  r.Handlers.Register("ppJobResourceAfterPrint", rpt::TppNotifyEvent([](rpt::TppPersistent&) {}));
  r.Handlers.Register("ppLabel229Print", rpt::TppNotifyEvent([this](rpt::TppPersistent&) { ppJobResourceBeforePrint(); }));
  r.SetEventName("BeforePrint", "ppJobResourceBeforePrint");
  r.SetEventName("AfterPrint", "ppJobResourceAfterPrint");
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 16000;
  Label(h, "ppLblTitle", title, 0, 0, 120).Font.Size = 14;
  PrintStamp(h, 200);
  h.mmHeight = 22000;

  const TJobLinesLayout layout = JobLinesSubReport(r, ppBDEJobs, ppBDETemp, 270);
  ColumnCaptions(layout.Job.HeaderBand(), {{"ppLblTypes", "Item Type", 0, 20},
                                           {"ppLblRefID", "Ref ID", 21, 40},
                                           {"ppLblQty", "Qty", 62, 18},
                                           {"ppLblUnit", "Unit", 81, 14},
                                           {"ppLblUnitCost", "Unit Cost", 96, 24},
                                           {"ppLblExtCost", "Ext Cost", 121, 26},
                                           {"ppLblDescript", "Description", 148, 120}},
                 8);
  // A new stage heading comes whenever STAGEID changes from one line to the next, so both LinesSql
  // versions sort by stageid first; in another order the same stage could be headed several times.
  rpt::TppGroup& stage = layout.Lines.AddGroup("ppGroupStage", "STAGEID");
  rpt::TppBand& sh = stage.HeaderBand();
  sh.mmHeight = 5000;
  Label(sh, "ppLabel229", "Stage", 0, 0, 15).SetEventName("OnPrint", "ppLabel229Print");
  Put<rpt::TppLine>(sh, "ppLineStage", 0, 4, 270).mmHeight = 300;
  Field(sh, "ppSTAGEID", ppBDETemp, "STAGEID", 16, 0, 60);
  rpt::TppBand& d = layout.Lines.DetailBand();
  d.mmHeight = 5000;
  Field(d, "ppTYPES", ppBDETemp, "TYPES", 0, 0, 20);
  Field(d, "ppREFID", ppBDETemp, "REFID", 21, 0, 40);
  Field(d, "ppQTY", ppBDETemp, "QTY", 62, 0, 18).DisplayFormat = "#,0.##";
  Field(d, "ppUNIT", ppBDETemp, "UNIT", 81, 0, 14);
  Field(d, "ppUNITCOST", ppBDETemp, "UNITCOST", 96, 0, 24).DisplayFormat = kMoneyFormat;
  Field(d, "ppEXTCOST", ppBDETemp, "EXTCOST", 121, 0, 26).DisplayFormat = kMoneyFormat;
  Field(d, "ppDESCRIPT", ppBDETemp, "DESCRIPT", 148, 0, 120);
}

// Shows or hides the stage label, its rule and the stage id together, following the STAGES setup
// switch at print time. The parts are looked up by name, and one that the report does not have is
// passed over.
void TJobLinesList::ppJobResourceBeforePrint() {
  const bool stages = core::GetSetupBoolean("STAGES");
  for (const char* name : {"ppLabel229", "ppLineStage", "ppSTAGEID"})
    if (rpt::TppComponent* c = Report.FindComponent(name)) coreui::SafeReportComponentShowOrHide(c, stages);
}

// Closes whatever an earlier run left open, then opens the lines and the job row before the report
// starts. The queries are still open on return, so the caller ends with FormClose.
void TJobLinesList::Print(bool design, const std::string& jobNo) {
  FormClose();
  qryTemp.SQL = LinesSql();
  qryTemp.ParamByName("JOBNO").SetAsString(jobNo);
  qryTemp.Open();
  qryJobs.SQL = "Select * from jobs\nWhere JobNO = :JOBNO\nOrder by JobNO";
  qryJobs.ParamByName("JOBNO").SetAsString(jobNo);
  qryJobs.Open();
  if (design)
    coreui::DesignReport(Report, "");
  else
    coreui::PrintOwnReport(Report);
}

void TJobLinesList::FormClose() {
  qryJobs.Close();
  qryTemp.Close();
}

TfrmStkList::TfrmStkList(ui::TComponent* owner)
    : TJobLinesList(owner, "frmStkList", "ppJobStock", "Job Inventory List") {}

// The join brings in the item's columns next to the line's; a stock line whose refid matches no
// itemcode is not listed.
std::string TfrmStkList::LinesSql() const {
  return "Select * from jobdetl,item\nWhere JobNO = :JOBNO\nand refid = itemcode \nand TYPES = 'Stock'\n"
         " Order by stageid,Types,refid";
}

TfrmResReport::TfrmResReport(ui::TComponent* owner)
    : TJobLinesList(owner, "frmResReport", "ppJobResource", "Job Resource List") {}

std::string TfrmResReport::LinesSql() const {
  return "Select * from jobdetl\nWhere JobNO = :JOBNO\nOrder by stageid,Types";
}

void PrintJobShortage(const std::string& jobNo) {
  ui::TOwned<TfrmStkAvail> form(ui::Create<TfrmStkAvail>(nullptr));
  form->Print(jobNo);
}

void PrintJobInventoryList(const std::string& jobNo) {
  ui::TOwned<TfrmStkList> form(ui::Create<TfrmStkList>(nullptr));
  form->Print(false, jobNo);
  form->FormClose();
}

void PrintJobResourceList(const std::string& jobNo) {
  ui::TOwned<TfrmResReport> form(ui::Create<TfrmResReport>(nullptr));
  form->Print(false, jobNo);
  form->FormClose();
}

}  // namespace reports
