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
  Panel1 = Make<ui::TPanel>(this, this, "Panel1");
  Panel3 = Make<ui::TPanel>(this, this, "Panel3");
  dbgJobs = Make<ui::TDBGrid>(this, Panel1, "dbgJobs");
  dxDBGstage = Make<ui::TDBGrid>(this, Panel3, "dxDBGstage");
  FraStageDetails1 = Make<ui::TPanel>(this, Panel3, "FraStageDetails1");
  tblJobs.TableName = "JOBS";
  tblJobdet.TableName = "JOBDETL";
  tblstage.TableName = "STAGE";
  tbltask.TableName = "TASK";
  tblSetup.TableName = "SETUP";
  dbgJobs->AddBand("Job List");
  dbgJobsColumn1 = dbgJobs->CreateColumn("JOBNO", "Job No", "dbgJobsColumn1");
  dbgJobsColumn2 = dbgJobs->CreateColumn("JOBNAME", "Job Name", "dbgJobsColumn2");
  dbgJobsColumn6 = dbgJobs->CreateColumn("NEEDDATE", "Required Date", "dbgJobsColumn6");
  dbgJobsColumn15 = dbgJobs->CreateColumn("STARDATE", "Start", "dbgJobsColumn15");
  dbgJobsColumn16 = dbgJobs->CreateColumn("ENDDATE", "End", "dbgJobsColumn16");
  dbgJobsPONUMBER = dbgJobs->CreateColumn("PONUMBER", "PO Number", "dbgJobsPONUMBER");
  dbgJobsTAXACTC = dbgJobs->CreateColumn("TAXACTC", "Tax Code", "dbgJobsTAXACTC");
  lblJobName = Make<ui::TLabel>(this, Panel3, "lblJobName", "Job Name");
  lblJobNo = Make<ui::TLabel>(this, Panel3, "lblJobNo", "Job No");
  lblStatusCaption = Make<ui::TLabel>(this, Panel1, "lblStatusCaption");
  lblChangeStatus = Make<ui::TLabel>(this, Panel3, "lblChangeStatus", "Change Status");
  Label8 = Make<ui::TLabel>(this, Panel3, "Label8", "Required");
  Label108 = Make<ui::TLabel>(this, Panel3, "Label108", "Default Required Date");
  Label137 = Make<ui::TLabel>(this, Panel3, "Label137");
  feSearchText = Make<ui::TEdit>(this, Panel1, "feSearchText");
  cboStatus = Make<TStatusPickEdit>(this, Panel3, "cboStatus");
  btnLink = Make<ui::TButton>(this, Panel3, "btnLink", "Link");
  jobbtnpnl = Make<ui::TPanel>(this, Panel1, "jobbtnpnl");
  invbtnpnl = Make<ui::TPanel>(this, Panel1, "invbtnpnl");
  btnInvoice = Make<ui::TButton>(this, invbtnpnl, "btnInvoice", "Invoice");
  btnOrderAck = Make<ui::TButton>(this, invbtnpnl, "btnOrderAck", "Acknowledge");
  bbnAdd = Make<ui::TButton>(this, jobbtnpnl, "bbnAdd", "&New Job");
  bbnDelete = Make<ui::TButton>(this, jobbtnpnl, "bbnDelete", "&Delete");
  bbnCopy = Make<ui::TButton>(this, jobbtnpnl, "bbnCopy", "Copy");
  nfBtn2 = Make<ui::TButton>(this, jobbtnpnl, "nfBtn2", "Traveler");
  dxDBButtonJob = Make<ui::TButton>(this, Panel3, "dxDBButtonJob");

  PStatus = Make<ui::TPanel>(this, Panel1, "PStatus");
  ui::TLabel** labels[] = {&Template, &New, &Quoted, &Ordered, &Released, &Invoiced, &Finished, &Closed};
  ui::TCheckBox** boxes[] = {&dbcTemplate, &dbcNew,      &dbcQuoted,   &dbcOrdered,
                             &dbcReleased, &dbcInvoiced, &dbcFinished, &dbcClosed};
  const char* names[] = {"Template", "New", "Quoted", "Ordered", "Released", "Invoiced", "Finished", "Closed"};
  for (int i = 0; i < 8; ++i) {
    *labels[i] = Make<ui::TLabel>(this, PStatus, names[i], names[i]);
    *boxes[i] = Make<ui::TCheckBox>(this, PStatus, std::string("dbc") + names[i]);
  }

  pgcJobs = Make<ui::TPageControl>(this, Panel3, "pgcJobs");
  auto tab = [&](const char* name, const char* caption) {
    auto* sheet = new ui::TTabSheet(this);
    sheet->SetName(name);
    sheet->SetPageControl(pgcJobs);
    sheet->SetCaption(caption);
    return sheet;
  };
  tbsHeader = tab("tbsHeader", "Header");
  tbsDetail = tab("tbsDetail", "Detail");
  tbsQuote = tab("tbsQuote", "Quote");
  tbsInvoice = tab("tbsInvoice", "Shipping && In&voicing");
  tbsStage = tab("tbsStage", "Routing");

  PopupDocuments = new ui::TPopupMenu(this);
  PopupDocuments->SetName("PopupDocuments");
  PopupDocuments->Items()->AddItem("Job Sheet");
  qryDisplayAddFields.SQL = "select * from JOBS where 1 = 0";

  dbJobDetl = Make<ui::TDBGrid>(this, tbsDetail, "dbJobDetl");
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

  // Everything the form shows lives on its main panel, which the proxy window takes over.
  pnlMain = Make<ui::TPanel>(this, this, "pnlMain");
  pnlMain->SetAlign(ui::TAlign::alClient);
  Panel1->SetParent(pnlMain);
  Panel3->SetParent(pnlMain);
  tnJobs = Make<ui::TPageControl>(this, pnlMain, "tnJobs");
  tbsList = new ui::TTabSheet(this);
  tbsList->SetName("tbsList");
  tbsList->SetPageControl(tnJobs);
  tbsList->SetCaption("List");

  jobsForm = this;
}

TfrmJobsBase::~TfrmJobsBase() {
  if (jobsForm == this) jobsForm = nullptr;
}

}  // namespace coreui
