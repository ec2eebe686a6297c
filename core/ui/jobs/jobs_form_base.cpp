/*
 * Builds the controls of the order and job form in code and registers the form as the one JobsForm
 * returns. The visible controls all hang under pnlMain, so moving that panel to another window
 * takes the whole screen along, while the form still owns them. Parents are made before their
 * children, and the form is published only at the end of the constructor, so JobsForm does not
 * return it before its controls exist. The new-record handlers set here tie tasks to sequences and
 * sequences to jobs.
 */
#include "core/ui/jobs/jobs_form_base.h"

#include "core/data/sales/job_type_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/jobs/jobs_layout_text.h"

namespace coreui {

namespace {
// Does not own the form. The constructor sets it, and a form made later takes the place of an
// earlier one.
TfrmJobsBase* jobsForm = nullptr;
}  // namespace

TfrmJobsBase* JobsForm() { return jobsForm; }

TfrmJobsBase::TfrmJobsBase(ui::TComponent* owner) : TVyxForm(owner) {
  SetName("frmJobs");
  SetCaption("Jobs");
  SetBounds(0, 0, 1000, 640);
  pnlMain = MakeControl<ui::TPanel>(this, "pnlMain");
  pnlMain->SetAlign(ui::TAlign::alClient);
  StatusBar1 = MakeControl<ui::TStatusBar>(pnlMain, "StatusBar1");
  StatusBar1->SetAlign(ui::TAlign::alBottom);
  StatusBar1->SetHeight(20);
  StatusBar1->AddPanel({}, 150);
  StatusBar1->AddPanel({}, 370);

  tnJobs = MakeControl<ui::TPageControl>(pnlMain, "tnJobs");
  tnJobs->SetAlign(ui::TAlign::alClient);
  // Each sheet is owned by the form but shown by the page control passed in, so the same helper
  // serves the main pages and the header's sub-pages.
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
  // The doubled ampersand shows as one character, while the single one makes the v the access key.
  tbsInvoice = tab(tnJobs, "tbsInvoice", "Shipping && In&voicing");
  tnJobs->SetActivePage(tbsList);

  // The list page: the filters above, the buttons on the right, the grid in the rest.
  Panel1 = MakeControl<ui::TPanel>(tbsList, "Panel1");
  Panel1->SetAlign(ui::TAlign::alTop);
  Panel1->SetHeight(64);
  // The buttons stand beside every page: Delete, New Line and Links act on the page shown.
  Panel3 = MakeControl<ui::TPanel>(pnlMain, "Panel3");
  Panel3->SetAlign(ui::TAlign::alRight);
  // Wide enough for the frames, which end at 4 + 110 = 114, and the buttons, which end at 8 + 102
  // = 110.
  Panel3->SetWidth(118);
  dbgJobs = MakeControl<ui::TDBGrid>(tbsList, "dbgJobs");
  dbgJobs->SetAlign(ui::TAlign::alClient);
  lblStatusCaption = MakeControl<ui::TLabel>(Panel1, "lblStatusCaption");
  lblStatusCaption->SetBounds(8, 4, 420, 16);
  PStatus = MakeControl<ui::TPanel>(Panel1, "PStatus");
  PStatus->SetBounds(4, 20, 470, 40);
  feSearchText = MakeControl<ui::TEdit>(Panel1, "feSearchText");
  feSearchText->SetBounds(490, 30, 220, 22);
  feSearchText->SetHint("Search text");

  // The two panels frame the job and invoice buttons; the buttons sit on Panel3 itself, so that a mode that
  // hides the frames (quotes) keeps its New, Delete, Copy, Close and Convert.
  jobbtnpnl = MakeControl<ui::TPanel>(Panel3, "jobbtnpnl");
  // Covers 4 to 163, around the four job buttons that start at 8, 39, 70 and 101: each is 27 high
  // with a gap of 4.
  jobbtnpnl->SetBounds(4, 4, 110, 159);
  invbtnpnl = MakeControl<ui::TPanel>(Panel3, "invbtnpnl");
  // Covers 167 to 231, around Acknowledge and Invoice at 171 and 202. Links starts at 237, below
  // both frames.
  invbtnpnl->SetBounds(4, 167, 110, 64);
  bbnAdd = MakeControl<ui::TButton>(Panel3, "bbnAdd", "&New Job");
  bbnAdd->SetBounds(8, 8, 102, 27);
  bbnDelete = MakeControl<ui::TButton>(Panel3, "bbnDelete", "&Delete");
  bbnDelete->SetBounds(8, 39, 102, 27);
  bbnCopy = MakeControl<ui::TButton>(Panel3, "bbnCopy", "Copy");
  bbnCopy->SetBounds(8, 70, 102, 27);
  nfBtn2 = MakeControl<ui::TButton>(Panel3, "nfBtn2", "Traveler");
  nfBtn2->SetBounds(8, 101, 102, 27);
  btnOrderAck = MakeControl<ui::TButton>(Panel3, "btnOrderAck", "Acknowledge");
  btnOrderAck->SetBounds(8, 171, 102, 27);
  btnInvoice = MakeControl<ui::TButton>(Panel3, "btnInvoice", "Invoice");
  btnInvoice->SetBounds(8, 202, 102, 27);
  btnLink = MakeControl<ui::TButton>(Panel3, "btnLink", "Links");
  btnLink->SetBounds(8, 237, 102, 27);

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
  // The three arrays run in parallel: entry i of each belongs to the same status, so a status has
  // to be added or moved in all of them, and the loop's count of 8 has to follow. The loop fills
  // the members through these pointers and places each pair 56 further right: for Ordered, i = 3,
  // the label starts at 177 and the box at 190. The last label ends at 401 + 54 = 455, inside the
  // 470 wide panel.
  ui::TLabel** labels[] = {&Template, &New, &Quoted, &Ordered, &Released, &Invoiced, &Finished, &Closed};
  ui::TCheckBox** boxes[] = {&dbcTemplate, &dbcNew,      &dbcQuoted,   &dbcOrdered,
                             &dbcReleased, &dbcInvoiced, &dbcFinished, &dbcClosed};
  const char* names[] = {"Template", "New", "Quoted", "Ordered", "Released", "Invoiced", "Finished", "Closed"};
  for (int i = 0; i < 8; ++i) {
    *labels[i] = MakeControl<ui::TLabel>(PStatus, names[i], names[i]);
    (*labels[i])->SetBounds(9 + 56 * i, 2, 54, 15);
    *boxes[i] = MakeControl<ui::TCheckBox>(PStatus, std::string("dbc") + names[i]);
    (*boxes[i])->SetBounds(22 + 56 * i, 18, 18, 18);
  }

  // The header page and its sub-pages.
  pgHead = MakeControl<ui::TPageControl>(tbsHeader, "pgHead");
  pgHead->SetAlign(ui::TAlign::alClient);
  TabMain = tab(pgHead, "TabMain", "Main");
  TabSheet1 = tab(pgHead, "TabSheet1", "Documents && Fields");
  tbsQuote = tab(pgHead, "tbsQuote", "Quote Letter");
  pgHead->SetActivePage(TabMain);
  lblJobNo = MakeControl<ui::TLabel>(TabMain, "lblJobNo", "Job No");
  lblJobNo->SetBounds(8, 8, 80, 15);
  lblJobName = MakeControl<ui::TLabel>(TabMain, "lblJobName", "Job Name");
  lblJobName->SetBounds(8, 36, 80, 15);
  cboStatus = MakeControl<TStatusPickEdit>(TabMain, "cboStatus");
  cboStatus->SetBounds(420, 4, 120, 22);
  lblChangeStatus = MakeControl<ui::TLabel>(TabMain, "lblChangeStatus", "Change");
  lblChangeStatus->SetBounds(548, 8, 60, 15);
  Label8 = MakeControl<ui::TLabel>(TabMain, "Label8", "Required");
  Label8->SetBounds(8, 64, 80, 15);
  Label108 = MakeControl<ui::TLabel>(TabMain, "Label108", "Default Required Date");
  Label108->SetBounds(8, 92, 130, 15);
  Label137 = MakeControl<ui::TLabel>(TabMain, "Label137");
  dxDBButtonJob = MakeControl<ui::TButton>(TabMain, "dxDBButtonJob");
  // Beside the job number it belongs to, clear of the number's caption.
  dxDBButtonJob->SetBounds(218, 4, 22, 22);

  // The routing page.
  dxDBGstage = MakeControl<ui::TDBGrid>(tbsStage, "dxDBGstage");
  dxDBGstage->SetAlign(ui::TAlign::alClient);
  FraStageDetails1 = MakeControl<ui::TPanel>(tbsStage, "FraStageDetails1");
  FraStageDetails1->SetAlign(ui::TAlign::alBottom);
  // Only the names are set here and no table is opened, which is why the handlers below test
  // Active before they read a row.
  tblJobs.TableName = "JOBS";
  tblJobdet.TableName = "JOBDETL";
  tblstage.TableName = "STAGE";
  tbltask.TableName = "TASK";
  tblSetup.TableName = "SETUP";

  PopupDocuments = new ui::TPopupMenu(this);
  PopupDocuments->SetName("PopupDocuments");
  PopupDocuments->Items()->AddItem("Job Sheet");
  // The condition is never true, so opening the query gives the columns of JOBS without any rows.
  qryDisplayAddFields.SQL = "select * from JOBS where 1 = 0";

  dbJobDetl = MakeControl<ui::TDBGrid>(tbsDetail, "dbJobDetl");
  dbJobDetl->SetAlign(ui::TAlign::alClient);
  // The panels a job type may hide stand side by side above the lines, so a hidden one closes up.
  pnlDetailHead = MakeControl<ui::TPanel>(tbsDetail, "pnlDetailHead");
  pnlDetailHead->SetAlign(ui::TAlign::alTop);
  pnlDetailHead->SetHeight(84);
  pnlDetailHead->SetCaption("");
  // The left values put the panels in order before the left alignment packs them: with
  // Taxandservicepanel hidden, GroupBox2 moves from 220 to 0. The parent is a parameter because
  // two of the panels sit inside another one.
  auto headPanel = [&](ui::TWinControl* parent, const char* name, int left, int width) {
    auto* panel = MakeControl<ui::TPanel>(parent, name);
    panel->SetBounds(left, 0, width, 84);
    panel->SetAlign(ui::TAlign::alLeft);
    panel->SetCaption("");
    return panel;
  };
  // Its width of 220 is the sum of the two 110 wide panels inside it, so a change to either has to
  // be carried over here.
  Taxandservicepanel = headPanel(pnlDetailHead, "Taxandservicepanel", 0, 220);
  taxpanel = headPanel(Taxandservicepanel, "taxpanel", 0, 110);
  ServicePanel = headPanel(Taxandservicepanel, "ServicePanel", 110, 110);
  GroupBox2 = headPanel(pnlDetailHead, "GroupBox2", 220, 180);
  profitPanel = headPanel(pnlDetailHead, "profitPanel", 400, 140);
  pricePanel = headPanel(pnlDetailHead, "pricePanel", 540, 140);
  valuesPanel = headPanel(pnlDetailHead, "valuesPanel", 680, 160);
  gbFixedPrice = headPanel(pnlDetailHead, "gbFixedPrice", 840, 140);

  // New sequences and tasks belong to the job and the sequence shown, with keys of their own. The key is read on
  // a query of its own: tasks are appended while the shared SQL query still walks the process's task list.
  auto nextKey = [] { return core::RoutineFirstValue("SELECT GEN_ID(NEXTUNIID, 1) FROM RDB$DATABASE").AsFloat(); };
  // REFNO is the sequence's own key, and its tasks repeat it to find their way back. With no job
  // open or an empty table, JOBNO is left unset.
  tblstage.OnNewRecord = [this, nextKey](db::TDataSet& stage) {
    stage.FieldByName("REFNO").SetAsFloat(nextKey());
    if (tblJobs.Active() && !tblJobs.IsEmpty())
      stage.FieldByName("JOBNO").SetValue(tblJobs.FieldByName("JOBNO").Value());
  };
  // A task has its own key in UNINO; REFNO and STAGENO are copied from the sequence that is
  // current at the moment of the append. The sequence table therefore has to stand on the right
  // row before a task is added, or the task lands under another sequence.
  tbltask.OnNewRecord = [this, nextKey](db::TDataSet& task) {
    task.FieldByName("UNINO").SetAsFloat(nextKey());
    if (tblstage.Active() && !tblstage.IsEmpty()) {
      task.FieldByName("REFNO").SetValue(tblstage.FieldByName("REFNO").Value());
      task.FieldByName("STAGENO").SetValue(tblstage.FieldByName("STAGE").Value());
    }
  };

  // Comes after all controls are made, because code that gets the form from JobsForm uses their
  // pointers without testing them.
  jobsForm = this;
  // A new job type's default configuration comes from the form as it shows its present order.
  core::TJobTypeUtils::SetDefaultConfigSource([] {
    std::string text;
    GetDefaultJobsScreenConfig(text);
    return text;
  });
}

TfrmJobsBase::~TfrmJobsBase() {
  // A form that has been replaced by a newer one leaves the newer one's registration alone. The
  // registered form also withdraws the configuration source, which would otherwise be called after
  // the form is gone.
  if (jobsForm == this) {
    jobsForm = nullptr;
    core::TJobTypeUtils::SetDefaultConfigSource(nullptr);
  }
}

}  // namespace coreui
