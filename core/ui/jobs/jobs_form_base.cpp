#include "core/ui/jobs/jobs_form_base.h"

#include "core/data/sql/routine_sql.h"

namespace coreui {

namespace {
TfrmJobsBase* jobsForm = nullptr;

template <class T>
T* Make(ui::TComponent* owner, ui::TControl* parent, const std::string& name, const std::string& caption = {}) {
  auto* control = new T(owner);
  control->SetName(name);
  control->SetParent(parent);
  if (!caption.empty()) control->SetCaption(caption);
  return control;
}
}  // namespace

TfrmJobsBase* JobsForm() { return jobsForm; }

TfrmJobsBase::TfrmJobsBase(ui::TComponent* owner) : TVyxForm(owner) {
  SetName("frmJobs");
  SetCaption("Jobs");
  SetBounds(0, 0, 1000, 640);
  pnlMain = Make<ui::TPanel>(this, this, "pnlMain");
  pnlMain->SetAlign(ui::TAlign::alClient);
  StatusBar1 = Make<ui::TStatusBar>(this, pnlMain, "StatusBar1");
  StatusBar1->SetAlign(ui::TAlign::alBottom);
  StatusBar1->SetHeight(20);
  StatusBar1->AddPanel({}, 150);
  StatusBar1->AddPanel({}, 370);

  tnJobs = Make<ui::TPageControl>(this, pnlMain, "tnJobs");
  tnJobs->SetAlign(ui::TAlign::alClient);
  auto tab = [&](ui::TPageControl* pages, const char* name, const char* caption) {
    auto* sheet = new ui::TTabSheet(this);
    sheet->SetName(name);
    sheet->SetPageControl(pages);
    sheet->SetCaption(caption);
    return sheet;
  };
  tbsList = tab(tnJobs, "tbsList", "&List");
  tbsHeader = tab(tnJobs, "tbsHeader", "&Header");
  tbsStage = tab(tnJobs, "tbsStage", "&Routing");
  tbsDetail = tab(tnJobs, "tbsDetail", "&Detail");
  tbsInvoice = tab(tnJobs, "tbsInvoice", "Shipping && In&voicing");
  tnJobs->SetActivePage(tbsList);

  // The list page: the filters above, the buttons on the right, the grid in the rest.
  Panel1 = Make<ui::TPanel>(this, tbsList, "Panel1");
  Panel1->SetAlign(ui::TAlign::alTop);
  Panel1->SetHeight(64);
  Panel3 = Make<ui::TPanel>(this, tbsList, "Panel3");
  Panel3->SetAlign(ui::TAlign::alRight);
  Panel3->SetWidth(118);
  dbgJobs = Make<ui::TDBGrid>(this, tbsList, "dbgJobs");
  dbgJobs->SetAlign(ui::TAlign::alClient);
  lblStatusCaption = Make<ui::TLabel>(this, Panel1, "lblStatusCaption");
  lblStatusCaption->SetBounds(8, 4, 420, 16);
  PStatus = Make<ui::TPanel>(this, Panel1, "PStatus");
  PStatus->SetBounds(4, 20, 470, 40);
  feSearchText = Make<ui::TEdit>(this, Panel1, "feSearchText");
  feSearchText->SetBounds(490, 30, 220, 22);
  feSearchText->SetHint("Search text");

  jobbtnpnl = Make<ui::TPanel>(this, Panel3, "jobbtnpnl");
  jobbtnpnl->SetBounds(4, 4, 110, 130);
  invbtnpnl = Make<ui::TPanel>(this, Panel3, "invbtnpnl");
  invbtnpnl->SetBounds(4, 140, 110, 64);
  bbnAdd = Make<ui::TButton>(this, jobbtnpnl, "bbnAdd", "&New Job");
  bbnAdd->SetBounds(4, 4, 102, 27);
  bbnDelete = Make<ui::TButton>(this, jobbtnpnl, "bbnDelete", "&Delete");
  bbnDelete->SetBounds(4, 35, 102, 27);
  bbnCopy = Make<ui::TButton>(this, jobbtnpnl, "bbnCopy", "Copy");
  bbnCopy->SetBounds(4, 66, 102, 27);
  nfBtn2 = Make<ui::TButton>(this, jobbtnpnl, "nfBtn2", "Traveler");
  nfBtn2->SetBounds(4, 97, 102, 27);
  btnOrderAck = Make<ui::TButton>(this, invbtnpnl, "btnOrderAck", "Acknowledge");
  btnOrderAck->SetBounds(4, 4, 102, 27);
  btnInvoice = Make<ui::TButton>(this, invbtnpnl, "btnInvoice", "Invoice");
  btnInvoice->SetBounds(4, 35, 102, 27);
  btnLink = Make<ui::TButton>(this, Panel3, "btnLink", "Links");
  btnLink->SetBounds(8, 210, 102, 27);

  dbgJobs->AddBand("Job List");
  dbgJobsColumn1 = dbgJobs->CreateColumn("JOBNO", "Job No", "dbgJobsColumn1");
  dbgJobsColumn2 = dbgJobs->CreateColumn("JOBNAME", "Job Name", "dbgJobsColumn2");
  dbgJobsColumn6 = dbgJobs->CreateColumn("NEEDDATE", "Required Date", "dbgJobsColumn6");
  dbgJobsColumn15 = dbgJobs->CreateColumn("STARDATE", "Start", "dbgJobsColumn15");
  dbgJobsColumn16 = dbgJobs->CreateColumn("ENDDATE", "End", "dbgJobsColumn16");
  dbgJobsPONUMBER = dbgJobs->CreateColumn("PONUMBER", "PO Number", "dbgJobsPONUMBER");
  dbgJobsTAXACTC = dbgJobs->CreateColumn("TAXACTC", "Tax Code", "dbgJobsTAXACTC");
  dbgJobsColumn1->SetWidth(80);
  dbgJobsColumn2->SetWidth(200);
  for (ui::TGridColumn* column : {dbgJobsColumn6, dbgJobsColumn15, dbgJobsColumn16, dbgJobsPONUMBER})
    column->SetWidth(90);

  PStatus->SetCaption("");
  ui::TLabel** labels[] = {&Template, &New, &Quoted, &Ordered, &Released, &Invoiced, &Finished, &Closed};
  ui::TCheckBox** boxes[] = {&dbcTemplate, &dbcNew,      &dbcQuoted,   &dbcOrdered,
                             &dbcReleased, &dbcInvoiced, &dbcFinished, &dbcClosed};
  const char* names[] = {"Template", "New", "Quoted", "Ordered", "Released", "Invoiced", "Finished", "Closed"};
  for (int i = 0; i < 8; ++i) {
    *labels[i] = Make<ui::TLabel>(this, PStatus, names[i], names[i]);
    (*labels[i])->SetBounds(9 + 56 * i, 2, 54, 15);
    *boxes[i] = Make<ui::TCheckBox>(this, PStatus, std::string("dbc") + names[i]);
    (*boxes[i])->SetBounds(22 + 56 * i, 18, 18, 18);
  }

  // The header page and its sub-pages.
  pgHead = Make<ui::TPageControl>(this, tbsHeader, "pgHead");
  pgHead->SetAlign(ui::TAlign::alClient);
  TabMain = tab(pgHead, "TabMain", "Main");
  TabSheet1 = tab(pgHead, "TabSheet1", "Documents && Fields");
  tbsQuote = tab(pgHead, "tbsQuote", "Quote Letter");
  pgHead->SetActivePage(TabMain);
  lblJobNo = Make<ui::TLabel>(this, TabMain, "lblJobNo", "Job No");
  lblJobNo->SetBounds(8, 8, 80, 15);
  lblJobName = Make<ui::TLabel>(this, TabMain, "lblJobName", "Job Name");
  lblJobName->SetBounds(8, 36, 80, 15);
  cboStatus = Make<TStatusPickEdit>(this, TabMain, "cboStatus");
  cboStatus->SetBounds(420, 4, 120, 22);
  lblChangeStatus = Make<ui::TLabel>(this, TabMain, "lblChangeStatus", "Change Status");
  lblChangeStatus->SetBounds(548, 8, 90, 15);
  Label8 = Make<ui::TLabel>(this, TabMain, "Label8", "Required");
  Label8->SetBounds(8, 64, 80, 15);
  Label108 = Make<ui::TLabel>(this, TabMain, "Label108", "Default Required Date");
  Label108->SetBounds(8, 92, 130, 15);
  Label137 = Make<ui::TLabel>(this, TabMain, "Label137");
  dxDBButtonJob = Make<ui::TButton>(this, TabMain, "dxDBButtonJob");

  // The routing page.
  dxDBGstage = Make<ui::TDBGrid>(this, tbsStage, "dxDBGstage");
  dxDBGstage->SetAlign(ui::TAlign::alClient);
  FraStageDetails1 = Make<ui::TPanel>(this, tbsStage, "FraStageDetails1");
  FraStageDetails1->SetAlign(ui::TAlign::alBottom);
  tblJobs.TableName = "JOBS";
  tblJobdet.TableName = "JOBDETL";
  tblstage.TableName = "STAGE";
  tbltask.TableName = "TASK";
  tblSetup.TableName = "SETUP";

  PopupDocuments = new ui::TPopupMenu(this);
  PopupDocuments->SetName("PopupDocuments");
  PopupDocuments->Items()->AddItem("Job Sheet");
  qryDisplayAddFields.SQL = "select * from JOBS where 1 = 0";

  dbJobDetl = Make<ui::TDBGrid>(this, tbsDetail, "dbJobDetl");
  dbJobDetl->SetAlign(ui::TAlign::alClient);
  Taxandservicepanel = Make<ui::TPanel>(this, tbsDetail, "Taxandservicepanel");
  GroupBox2 = Make<ui::TPanel>(this, tbsDetail, "GroupBox2");
  taxpanel = Make<ui::TPanel>(this, Taxandservicepanel, "taxpanel");
  ServicePanel = Make<ui::TPanel>(this, Taxandservicepanel, "ServicePanel");
  profitPanel = Make<ui::TPanel>(this, tbsDetail, "profitPanel");
  pricePanel = Make<ui::TPanel>(this, tbsDetail, "pricePanel");
  valuesPanel = Make<ui::TPanel>(this, tbsDetail, "valuesPanel");
  gbFixedPrice = Make<ui::TPanel>(this, tbsDetail, "gbFixedPrice");

  // New sequences and tasks belong to the job and the sequence shown, with keys of their own. The key is read on
  // a query of its own: tasks are appended while the shared SQL query still walks the process's task list.
  auto nextKey = [] { return core::RoutineFirstValue("SELECT GEN_ID(NEXTUNIID, 1) FROM RDB$DATABASE").AsFloat(); };
  tblstage.OnNewRecord = [this, nextKey](db::TDataSet& stage) {
    stage.FieldByName("REFNO").SetAsFloat(nextKey());
    if (tblJobs.Active() && !tblJobs.IsEmpty())
      stage.FieldByName("JOBNO").SetValue(tblJobs.FieldByName("JOBNO").Value());
  };
  tbltask.OnNewRecord = [this, nextKey](db::TDataSet& task) {
    task.FieldByName("UNINO").SetAsFloat(nextKey());
    if (tblstage.Active() && !tblstage.IsEmpty()) {
      task.FieldByName("REFNO").SetValue(tblstage.FieldByName("REFNO").Value());
      task.FieldByName("STAGENO").SetValue(tblstage.FieldByName("STAGE").Value());
    }
  };

  jobsForm = this;
}

TfrmJobsBase::~TfrmJobsBase() {
  if (jobsForm == this) jobsForm = nullptr;
}

}  // namespace coreui
