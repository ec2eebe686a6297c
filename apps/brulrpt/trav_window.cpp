/*
 * Lets the user choose jobs and print options, turns the choice into one parameterised job query
 * and passes its open result to the traveller report for building and preview. Jobs come either
 * from a comma-separated run key, which hides the selection boxes, or from the One/Some/All choice
 * with status and type filters. ApplyDependencies keeps the option boxes consistent, so Options
 * can read them one by one. SetUpWindow has to run before printing, because it fills the job list
 * or the job types that PrintReport relies on. The report and its job query are created on the
 * first print and reused until FreeWindowData drops them.
 */
#include "apps/brulrpt/trav_window.h"

#include <algorithm>

#include "apps/brulrpt/rpt_controls.h"
#include "apps/brulrpt/rpt_program.h"
#include "apps/brulrpt/rpt_utils.h"
#include "core/data/modules/error_box.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace brulrpt {

using controls::Check;
using controls::Make;
using controls::MakeCaptioned;

namespace {

// Highest number of job types one print may filter on; each takes its own parameter in the job
// query. CollectJobTypes accepts exactly 20 and refuses at the 21st.
constexpr int kMaxJobTypes = 20;
// The position is the link to the check boxes: chkStatus in the pick dialog, the statuses array of
// PickJob and the boxes array in PrintReport all use the same order, so a change here must be made
// in each of them.
const char* const kStatuses[4] = {"NEW", "RELEASED", "FINISHED", "CLOSED"};

// "(:P0, :P1 ...)" with each value bound to its own parameter.
std::string InList(const std::string& prefix, size_t count) {
  // Only the count shapes the text; the values follow through BindList. A count of 0 gives "()",
  // which is not valid SQL, so callers make sure the list has entries first.
  std::string s = "(";
  for (size_t i = 0; i < count; ++i) s += (i ? ", :" : ":") + prefix + std::to_string(i);
  return s + ")";
}
// Needs the prefix and the number of values that InList was given for the same statement, after
// the SQL text is set. An empty list binds nothing, which lets PrintReport call it for types and
// statuses even when a single job is printed.
void BindList(db::TQuery& q, const std::string& prefix, const std::vector<std::string>& values) {
  for (size_t i = 0; i < values.size(); ++i) q.ParamByName(prefix + std::to_string(i)).SetAsString(values[i]);
}

}  // namespace

// Splits at commas outside double quotes and drops the quotes themselves: the key "A,1", B with
// the first entry quoted gives A,1 and B. Entries are trimmed and empty ones left out, so an empty
// key gives an empty list, which the window takes as "let the user choose".
std::vector<std::string> ParseJobList(const std::string& key) {
  std::vector<std::string> jobs;
  std::string current;
  bool quoted = false, any = false;
  auto flush = [&] {
    // Trimming comes after the quotes are gone, so blanks at the edges of a quoted entry are lost
    // too.
    const std::string v = base::Trim(current);
    if (!v.empty()) jobs.push_back(v);
    current.clear();
    any = false;
  };
  for (char c : key) {
    if (c == '"') {
      // A quote only switches the mode and may stand anywhere in an entry. If it is never closed,
      // the later commas are plain text and the rest of the key becomes one entry.
      quoted = !quoted;
      any = true;
    } else if (c == ',' && !quoted) {
      flush();
    } else {
      current += c;
    }
  }
  (void)any;
  // The last entry has no comma after it, so it is stored here; after a trailing comma there is
  // nothing left and nothing is added.
  flush();
  return jobs;
}

// The coalesce calls matter: a null compared with "not in" or "<>" is neither true nor false, and
// the row would drop out. With them, a job without a type, or whose type has no JOBTYPE row in the
// left join, stays in. The column names go into the text as they stand, while the five values are
// parameters that BindExcludedJobTypes must fill before the query is opened.
std::string ExcludedJobTypesSql(const std::string& typeColumn, const std::string& classGroupColumn) {
  return "coalesce(" + typeColumn + ", '') not in (:XINCOME, :XBEGBAL, :XORDER) and upper(coalesce(" + typeColumn +
         ", '')) <> upper(:XCOUNTER) and coalesce(" + classGroupColumn + ", '') <> :XSALESORDERS";
}

// Call it after the SQL text is set and before Open. The parameters start with X to stay apart
// from the numbered ones of InList. Case matters in all values but "Counter", which the condition
// compares in upper case on both sides.
void BindExcludedJobTypes(db::TQuery& query) {
  query.ParamByName("XINCOME").SetAsString("INCOME");
  query.ParamByName("XBEGBAL").SetAsString("BEGBAL");
  query.ParamByName("XORDER").SetAsString("ORDER");
  query.ParamByName("XCOUNTER").SetAsString("Counter");
  query.ParamByName("XSALESORDERS").SetAsString("Sales Orders");
}

// ---- Job pick dialog

TfrmSelJob::TfrmSelJob(db::TDatabase& database, ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmSelJob");
  SetCaption("Select Job");
  SetClientWidth(560);
  SetClientHeight(400);
  SetPosition(ui::TPosition::poScreenCenter);
  qryJobs.SetDatabase(&database);
  dsJobs.SetDataSet(&qryJobs);
  auto* gb = MakeCaptioned<ui::TGroupBox>(this, this, "gbStatus", "Job Status", 8, 4, 544, 44);
  const char* captions[4] = {"New", "Released", "Finished", "Closed"};
  for (int i = 0; i < 4; ++i) {
    chkStatus[i] = Check(this, gb, std::string("chk") + captions[i], captions[i], 10 + 110 * i, 18, false, 100);
    chkStatus[i]->OnClick = [this](ui::TComponent*) {
      // A click reloads the list only once a first load has succeeded, so ticking the initial
      // statuses in SetStatus starts no query.
      if (loaded_ && !loading_) LoadList();
    };
  }
  grdJobs = Make<ui::TDBGrid>(this, this, "grdJobs", 8, 54, 544, 300);
  grdJobs->SetDataSource(&dsJobs);
  grdJobs->ReadOnly = true;
  grdJobs->IncSearch = true;
  grdJobs->CreateColumn("JOBNO", "Job No.");
  grdJobs->CreateColumn("JOBTYPE", "Job Type");
  grdJobs->CreateColumn("JOBSTATS", "Status");
  grdJobs->CreateColumn("JOBNAME", "Job Name");
  grdJobs->CreateColumn("CUSTNAME", "Customer ID");
  grdJobs->OnDblClick = [this](ui::TComponent*) { SelectRow(); };
  btnSelect = MakeCaptioned<ui::TButton>(this, this, "btnSelect", "Select", 390, 364, 75, 25);
  btnSelect->SetHint("Select the highlighted record");
  btnSelect->ShowHint = true;
  btnSelect->SetDefault(true);
  btnSelect->OnClick = [this](ui::TComponent*) { SelectRow(); };
  btnCancel = MakeCaptioned<ui::TButton>(this, this, "btnCancel", "Cancel", 475, 364, 75, 25);
  btnCancel->SetHint("Exit without making a selection");
  btnCancel->ShowHint = true;
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(ui::mrCancel);
}

void TfrmSelJob::SetStatus(int index, bool checked) {
  // Only for preparing the dialog: after the first load the boxes belong to the user and the call
  // does nothing. Indexes outside 0 to 3 are ignored.
  if (loaded_ || index < 0 || index > 3) return;
  loading_ = true;
  chkStatus[index]->SetChecked(checked);
  loading_ = false;
}

void TfrmSelJob::LoadList() {
  std::vector<std::string> statuses;
  for (int i = 0; i < 4; ++i)
    if (chkStatus[i]->Checked()) statuses.push_back(kStatuses[i]);
  // Returns before the query is closed, so clearing the last status leaves the rows already listed
  // in the grid.
  if (statuses.empty()) {
    ui::MessageDlg("Please select at least one status.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  qryJobs.Close();
  // The number of status parameters varies with the boxes, so the text is rebuilt on each load and
  // then bound afresh. With two statuses ticked it ends in "J.JOBSTATS in (:S0, :S1)" before the
  // ordering.
  qryJobs.SQL.SetText("select J.JOBNO, J.JOBTYPE, J.JOBSTATS, J.JOBNAME, J.CUSTNAME from JOBS J"
                      " left join JOBTYPE T on T.JOBTYPE = J.JOBTYPE where " +
                      ExcludedJobTypesSql("J.JOBTYPE", "T.CLASSGROUP") + " and J.JOBSTATS in " +
                      InList("S", statuses.size()) + " order by J.JOBNO");
  BindExcludedJobTypes(qryJobs);
  BindList(qryJobs, "S", statuses);
  qryJobs.Open();
  loaded_ = true;
}

std::string TfrmSelJob::SelectedJobNo() const { return chosen_; }

void TfrmSelJob::SelectRow() {
  // Shared by the double click and the Select button. Without a current row there is nothing to
  // take, and the dialog stays open.
  if (!qryJobs.Active() || qryJobs.IsEmpty()) return;
  chosen_ = base::Trim(qryJobs.FieldByName("JOBNO").AsString());
  SetModalResult(ui::mrOk);
}

// The order counts: SetStatus has an effect only before LoadList. jobNo is written only when a job
// was chosen, so after a cancel the caller still has its old value.
bool TfrmSelJob::Execute(db::TDatabase& database, const bool statuses[4], std::string& jobNo) {
  TfrmSelJob dialog(database);
  dialog.SetMode("TRAV");
  for (int i = 0; i < 4; ++i) dialog.SetStatus(i, statuses[i]);
  dialog.LoadList();
  if (dialog.ShowModal() != ui::mrOk || dialog.SelectedJobNo().empty()) return false;
  jobNo = dialog.SelectedJobNo();
  return true;
}

// ---- The window

TfrmMainTRAV::TfrmMainTRAV(ui::TComponent* owner) : TfrmReportWindow("TfrmMainTRAV", "Job Travelers", owner) {
  SetClientWidth(640);
  SetClientHeight(560);
  gbJobNo = MakeCaptioned<ui::TGroupBox>(this, this, "gbJobNo", "Job No.", 8, 8, 300, 100);
  rbOne = MakeCaptioned<ui::TRadioButton>(this, gbJobNo, "rbOne", "One", 10, 18, 60);
  rbSome = MakeCaptioned<ui::TRadioButton>(this, gbJobNo, "rbSome", "Some", 80, 18, 60);
  rbAll = MakeCaptioned<ui::TRadioButton>(this, gbJobNo, "rbAll", "All", 150, 18, 60);
  lblFrom = MakeCaptioned<ui::TLabel>(this, gbJobNo, "lblFrom", "(From)", 10, 44, 50);
  edtFrom = Make<ui::TEdit>(this, gbJobNo, "edtFrom", 64, 42, 180, 21);
  edtFrom->SetReadOnly(true);
  btnFrom = MakeCaptioned<ui::TSpeedButton>(this, gbJobNo, "btnFrom", "...", 248, 42, 21, 21);
  lblThru = MakeCaptioned<ui::TLabel>(this, gbJobNo, "lblThru", "(Thru)", 10, 70, 50);
  edtThru = Make<ui::TEdit>(this, gbJobNo, "edtThru", 64, 68, 180, 21);
  edtThru->SetReadOnly(true);
  btnThru = MakeCaptioned<ui::TSpeedButton>(this, gbJobNo, "btnThru", "...", 248, 68, 21, 21);
  btnFrom->OnClick = [this](ui::TComponent*) { PickJob(false); };
  btnThru->OnClick = [this](ui::TComponent*) { PickJob(true); };
  // The three buttons share one handler because ShowSelection works out the whole state from the
  // buttons rather than from the one clicked.
  for (ui::TRadioButton* rb : {rbOne, rbSome, rbAll}) rb->OnClick = [this](ui::TComponent*) { ShowSelection(); };

  gbStatus = MakeCaptioned<ui::TGroupBox>(this, this, "gbStatus", "Job Status", 8, 112, 300, 70);
  chkNew = Check(this, gbStatus, "chkNew", "New", 10, 18, true, 130);
  chkReleased = Check(this, gbStatus, "chkReleased", "Released", 150, 18, false, 130);
  chkFinished = Check(this, gbStatus, "chkFinished", "Finished", 10, 42, false, 130);
  chkClosed = Check(this, gbStatus, "chkClosed", "Closed", 150, 42, false, 130);

  gbJobType = MakeCaptioned<ui::TGroupBox>(this, this, "gbJobType", "Job Type", 8, 186, 300, 200);
  rbTypeAll = MakeCaptioned<ui::TRadioButton>(this, gbJobType, "rbTypeAll", "All", 10, 18, 60);
  rbTypeSome = MakeCaptioned<ui::TRadioButton>(this, gbJobType, "rbTypeSome", "Some", 80, 18, 60);
  clbJobTypes = Make<ui::TCheckListBox>(this, gbJobType, "clbJobTypes", 10, 42, 280, 150);
  for (ui::TRadioButton* rb : {rbTypeAll, rbTypeSome}) rb->OnClick = [this](ui::TComponent*) { ShowSelection(); };

  // Lies exactly over the three selection boxes, which run from 8 to 186 + 200 = 386, the same as
  // 8 + 378 here. It stays hidden unless the run key names jobs, and then SetUpWindow hides the
  // other three.
  gbJobsToPrint = MakeCaptioned<ui::TGroupBox>(this, this, "gbJobsToPrint", " Jobs to Print ", 8, 8, 300, 378);
  lbJobs = Make<ui::TListBox>(this, gbJobsToPrint, "lbJobs", 10, 18, 280, 350);
  gbJobsToPrint->SetVisible(false);

  gbOptions = MakeCaptioned<ui::TGroupBox>(this, this, "gbOptions", " Print Options ", 316, 8, 316, 470);
  int y = 18;
  // Gives the current row's top and moves y to the next row: the first call returns 18 and leaves
  // 40. Controls that share a row use plain y, and only the last of them calls row(); a second
  // call would push the rest of the row down.
  auto row = [&y](int step = 22) { return (y += step) - step; };
  chkCompanyName = Check(this, gbOptions, "chkCompanyName", "Company Name", 10, row(), false);
  chkBarcode = Check(this, gbOptions, "chkBarcode", "Job No. Barcode", 10, row(), false);
  chkHeaderImage = Check(this, gbOptions, "chkHeaderImage", "Header Image", 10, row(), true);
  chkJobDates = Check(this, gbOptions, "chkJobDates", "Job Dates", 10, row(), false);
  chkUDFields = Check(this, gbOptions, "chkUDFields", "User-Defined Fields", 10, row(), true);
  chkJobNotes = Check(this, gbOptions, "chkJobNotes", "Job Notes", 10, row(), true);
  chkBOMParentNotes = Check(this, gbOptions, "chkBOMParentNotes", "BOM Parent Notes", 10, row(), false);
  chkBOMRevisionNotes = Check(this, gbOptions, "chkBOMRevisionNotes", "BOM Revision Notes", 10, row(), false);
  chkOutputs = Check(this, gbOptions, "chkOutputs", "Outputs", 10, row(), true);
  chkSequences = Check(this, gbOptions, "chkSequences", "Sequences", 10, row(), true);
  chkCycleTimes = Check(this, gbOptions, "chkCycleTimes", "Cycle Times", 30, row(), true);
  // A row of a check box, a count and their captions flows from the width of each caption, so none is cut.
  auto after = [](ui::TControl* c, int gap) { return c->Left() + c->Width() + gap; };
  chkLaborColl = Check(this, gbOptions, "chkLaborColl", "Labor Collection", 30, y, false, 120);
  auto* lblLaborLines =
      MakeCaptioned<ui::TLabel>(this, gbOptions, "lblLaborLines", "Labor Lines", after(chkLaborColl, 5), y + 2, 60);
  edtLaborLines = Make<ui::TEdit>(this, gbOptions, "edtLaborLines", after(lblLaborLines, 3), y, 36, 21);
  MakeCaptioned<ui::TLabel>(this, gbOptions, "lblPerSequence", "per Sequence", after(edtLaborLines, 4), row() + 2, 56);
  chkSeqNotes = Check(this, gbOptions, "chkSeqNotes", "Notes", 30, row(), true);
  chkTasks = Check(this, gbOptions, "chkTasks", "Tasks", 30, row(), true);
  chkTaskNotes = Check(this, gbOptions, "chkTaskNotes", "Notes", 50, row(), true);
  chkComponents = Check(this, gbOptions, "chkComponents", "Components", 30, row(), true);
  chkQtyPer = Check(this, gbOptions, "chkQtyPer", "Qty Per", 50, y, true, 90);
  auto* lblQtyPerDec =
      MakeCaptioned<ui::TLabel>(this, gbOptions, "lblQtyPerDec", "Decimals - Qty Per", after(chkQtyPer, 5), y + 2, 100);
  edtQtyPerDec = Make<ui::TEdit>(this, gbOptions, "edtQtyPerDec", after(lblQtyPerDec, 5), row(), 36, 21);
  chkImage = Check(this, gbOptions, "chkImage", "Image", 50, row(), true);
  chkCompNotes = Check(this, gbOptions, "chkCompNotes", "Notes", 50, row(), true);
  chkReferences = Check(this, gbOptions, "chkReferences", "References", 50, row(), true);
  chkDataColl = Check(this, gbOptions, "chkDataColl", "Data Collection", 50, y, false, 110);
  auto* lblDataLines =
      MakeCaptioned<ui::TLabel>(this, gbOptions, "lblDataLines", "Data Lines", after(chkDataColl, 5), y + 2, 55);
  edtDataLines = Make<ui::TEdit>(this, gbOptions, "edtDataLines", after(lblDataLines, 2), y, 36, 21);
  MakeCaptioned<ui::TLabel>(this, gbOptions, "lblPerComponent", "per Component", after(edtDataLines, 4), row() + 2,
                            52);
  // The options box grows to its widest row and its last one, the window to the box and the layout row below it.
  int widest = 0, lowest = 0;
  // The last row starts at 458, so its 21 high edit with the margin of 8 needs 487, more than the
  // 470 the box was created with. This has to follow the creation of every option, or a later one
  // would not be measured.
  for (int i = 0; i < gbOptions->ControlCount(); ++i) {
    ui::TControl* c = gbOptions->Controls(i);
    widest = std::max(widest, after(c, 10));
    lowest = std::max(lowest, c->Top() + c->Height() + 8);
  }
  gbOptions->SetWidth(std::max(gbOptions->Width(), widest));
  gbOptions->SetHeight(std::max(gbOptions->Height(), lowest));
  // The window is sized after the box because both lines read the box's final size, the second one
  // through LayoutRowTop.
  SetClientWidth(std::max(ClientWidth(), after(gbOptions, 8)));
  SetClientHeight(std::max(ClientHeight(), LayoutRowTop() + 36 + pnlFoot->Height()));
  edtLaborLines->SetText("1");
  edtQtyPerDec->SetText("2");
  edtDataLines->SetText("1");
  for (ui::TCheckBox* c : {chkSequences, chkTasks, chkComponents, chkQtyPer, chkLaborColl, chkDataColl})
    c->OnClick = [this](ui::TComponent*) { ApplyDependencies(); };
  rbOne->SetChecked(true);
  rbTypeAll->SetChecked(true);
  ApplyDependencies();
  ShowSelection();
}

TfrmMainTRAV::~TfrmMainTRAV() = default;

// Worked out from the options box each time, so the layout row follows the box when it grows: at a
// height of 487 it is 8 + 487 + 6 = 501.
int TfrmMainTRAV::LayoutRowTop() const { return gbOptions->Top() + gbOptions->Height() + 6; }

// Clears and disables what depends on a cleared option. Cleared boxes are not ticked again when
// their controller comes back, so the user has to choose them anew. A second run in a row changes
// nothing, which lets the click handlers and the layout loading both call it.
void TfrmMainTRAV::ApplyDependencies() {
  auto depend = [](ui::TCheckBox* controller, std::initializer_list<ui::TCheckBox*> boxes) {
    for (ui::TCheckBox* b : boxes) {
      if (!controller->Checked() || !controller->Enabled()) b->SetChecked(false);
      b->SetEnabled(controller->Checked() && controller->Enabled());
    }
  };
  // Sequences must come first, since it can switch off Tasks and Components, which the next two
  // lines then read. Clearing Sequences thus clears Components, that clears Qty Per, and its
  // decimals go back to 2.
  depend(chkSequences, {chkCycleTimes, chkLaborColl, chkSeqNotes, chkTasks, chkComponents});
  depend(chkTasks, {chkTaskNotes});
  depend(chkComponents, {chkDataColl, chkQtyPer, chkImage, chkCompNotes, chkReferences});
  // Testing only the tick is enough here: the steps above have already cleared each controller
  // that is disabled. A count keeps what the user typed as long as its box is ticked.
  auto count = [](ui::TCheckBox* controller, ui::TEdit* edit, const char* reset) {
    if (!controller->Checked()) edit->SetText(reset);
    edit->SetEnabled(controller->Checked());
  };
  count(chkQtyPer, edtQtyPerDec, "2");
  count(chkLaborColl, edtLaborLines, "1");
  count(chkDataColl, edtDataLines, "1");
}

// One shows a single job field without the (From) caption, Some shows both fields, All shows
// neither. The status and type boxes are hidden for One and for a job list because PrintReport
// does not filter by them in those cases.
void TfrmMainTRAV::ShowSelection() {
  const bool one = rbOne->Checked(), some = rbSome->Checked();
  edtFrom->SetVisible(!rbAll->Checked());
  btnFrom->SetVisible(!rbAll->Checked());
  lblFrom->SetVisible(some);
  edtThru->SetVisible(some);
  btnThru->SetVisible(some);
  lblThru->SetVisible(some);
  const bool list = !jobList_.empty();
  gbStatus->SetVisible(!one && !list);
  gbJobType->SetVisible(!one && !list);
  clbJobTypes->SetVisible(rbTypeSome->Checked());
}

// Relies on ApplyDependencies having run after the last change, so that nothing under a cleared
// option still reads as ticked. The last argument of each NumberIn call equals the text that
// ApplyDependencies puts back (1, 2 and 1); keep the two in step.
TTravOptions TfrmMainTRAV::Options() const {
  TTravOptions o;
  o.CompanyName = chkCompanyName->Checked();
  o.BarcodeJobNo = chkBarcode->Checked();
  o.HeaderImage = chkHeaderImage->Checked();
  o.JobDates = chkJobDates->Checked();
  o.UDFields = chkUDFields->Checked();
  o.JobNotes = chkJobNotes->Checked();
  o.BOMParentNotes = chkBOMParentNotes->Checked();
  o.BOMRevisionNotes = chkBOMRevisionNotes->Checked();
  o.Outputs = chkOutputs->Checked();
  o.Sequences = chkSequences->Checked();
  o.CycleTimes = chkCycleTimes->Checked();
  o.LaborColl = chkLaborColl->Checked();
  o.LaborLines = controls::NumberIn(edtLaborLines, 1, 10, 1);
  o.SeqNotes = chkSeqNotes->Checked();
  o.Tasks = chkTasks->Checked();
  o.TaskNotes = chkTaskNotes->Checked();
  o.Components = chkComponents->Checked();
  o.QtyPer = chkQtyPer->Checked();
  o.QtyPerDecimals = controls::NumberIn(edtQtyPerDec, 0, 6, 2);
  o.Image = chkImage->Checked();
  o.CompNotes = chkCompNotes->Checked();
  o.References = chkReferences->Checked();
  o.DataColl = chkDataColl->Checked();
  o.DataLines = controls::NumberIn(edtDataLines, 1, 10, 1);
  return o;
}

void TfrmMainTRAV::SetUpWindow() {
  // Created here rather than in the constructor, when the options box has its final height and
  // LayoutRowTop gives the right place.
  Layouts = std::make_unique<TReportLayouts>(*this, Database, "TRAVELER", "Traveler", 324, LayoutRowTop());
  const std::pair<const char*, ui::TCheckBox*> flags[] = {
      {"CompanyName", chkCompanyName}, {"BarcodeJOBNO", chkBarcode},   {"HeaderImage", chkHeaderImage},
      {"JobDates", chkJobDates},       {"UDFields", chkUDFields},      {"JobNotes", chkJobNotes},
      {"BOMParentNotes", chkBOMParentNotes}, {"BOMRevisionNotes", chkBOMRevisionNotes}, {"Outputs", chkOutputs},
      {"StageDet", chkSequences},      {"SDCycleTimes", chkCycleTimes}, {"SDLaborColl", chkLaborColl}};
  for (const auto& [code, box] : flags) Layouts->AddOption(code, box);
  Layouts->AddNumberOption("SDLaborLines", edtLaborLines);
  Layouts->AddOption("SDNote", chkSeqNotes);
  Layouts->AddOption("SDTask", chkTasks);
  Layouts->AddOption("SDTaskNote", chkTaskNotes);
  Layouts->AddOption("SDMat", chkComponents);
  Layouts->AddOption("SDMatQtyPer", chkQtyPer);
  Layouts->AddNumberOption("SDMatQtyPerDec", edtQtyPerDec);
  Layouts->AddOption("SDMatImage", chkImage);
  Layouts->AddOption("SDMatNote", chkCompNotes);
  Layouts->AddOption("References", chkReferences);
  Layouts->AddOption("SDMatDataColl", chkDataColl);
  Layouts->AddNumberOption("SDMatDataLines", edtDataLines);
  // Dependants of a cleared option keep the state the dependencies give them, whatever the layout says.
  Layouts->cboLayout->OnChange = [this](ui::TComponent*) {
    Layouts->ApplySelected();
    ApplyDependencies();
    Layouts->RefreshMenu();
  };
  Layouts->Open();
  ApplyDependencies();

  // Jobs named in the key are printed as given, so the default job and the job types are not
  // loaded in that case and the type list stays empty.
  jobList_ = ParseJobList(RunArgs().Key);
  if (!jobList_.empty()) {
    gbJobNo->SetVisible(false);
    gbStatus->SetVisible(false);
    gbJobType->SetVisible(false);
    gbJobsToPrint->SetVisible(true);
    for (const std::string& j : jobList_) lbJobs->Items().Add(j);
    return;
  }
  try {
    db::TQuery q;
    q.SetDatabase(&Database);
    // Proposes the new job that is needed first, and the lowest job number among those due the
    // same day. Jobs without a need date are passed over; if no new job has one, the field stays
    // empty.
    q.SQL.SetText("select first 1 JOBNO from JOBS where JOBSTATS = :NEW and NEEDDATE = (select min(NEEDDATE)"
                  " from JOBS where JOBSTATS = :NEW) order by JOBNO");
    q.ParamByName("NEW").SetAsString("NEW");
    q.Open();
    if (!q.Eof()) edtFrom->SetText(base::Trim(q.Fields(0).AsString()));
    q.Close();
    // These entries are also what "All" means, as CollectJobTypes takes them from the list box. A
    // job with no type or an inactive one is therefore printed only through One or a job list.
    q.SQL.SetText("select JOBTYPE from JOBTYPE where " + ExcludedJobTypesSql("JOBTYPE", "CLASSGROUP") +
                  " and coalesce(JOBTYPE, '') <> '' and coalesce(ISINACTIVE, '') <> 'T'"
                  " and coalesce(DELETEDTYPE, '') <> 'T' order by JOBTYPE");
    BindExcludedJobTypes(q);
    q.Open();
    for (; !q.Eof(); q.Next()) clbJobTypes->Items().Add(q.Fields(0).AsString());
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
  }
  ShowSelection();
}

void TfrmMainTRAV::FreeWindowData() {
  // PrintReport tests both pointers and creates them again when needed.
  report_.reset();
  qryJobs_.reset();
}

void TfrmMainTRAV::PickJob(bool thru) {
  // For a single job the status boxes are hidden, so the dialog starts with New alone; otherwise
  // it starts with what is ticked in the window.
  bool statuses[4] = {true, false, false, false};
  if (!rbOne->Checked()) {
    statuses[0] = chkNew->Checked();
    statuses[1] = chkReleased->Checked();
    statuses[2] = chkFinished->Checked();
    statuses[3] = chkClosed->Checked();
  }
  std::string jobNo;
  if (TfrmSelJob::Execute(Database, statuses, jobNo)) (thru ? edtThru : edtFrom)->SetText(jobNo);
}

// False means the limit was passed and the user has been told. An empty selection still returns
// true, and PrintReport reports that case itself.
bool TfrmMainTRAV::CollectJobTypes(std::vector<std::string>& types) {
  types.clear();
  const bool all = rbTypeAll->Checked();
  for (int i = 0; i < clbJobTypes->Items().Count(); ++i) {
    if (!all && !clbJobTypes->Checked(i)) continue;
    // Checked before adding, so the message appears only when there really is one more type than
    // allowed.
    if (static_cast<int>(types.size()) == kMaxJobTypes) {
      if (all) {
        ui::WarningBox("There are more than " + std::to_string(kMaxJobTypes) +
             " job types.\r\nYou will not be able to select \"All\" job types.\r\n"
             "Either delete some job types, or select \"Some\" and\r\n"
             "then select the job types to include in this report.");
        coreui::SetFocusIfPossible(rbTypeAll);
      } else {
        ui::WarningBox("Please select " + std::to_string(kMaxJobTypes) + " or fewer job types.");
        coreui::SetFocusIfPossible(rbTypeSome);
      }
      return false;
    }
    types.push_back(clbJobTypes->Items()[i]);
  }
  return true;
}

void TfrmMainTRAV::PrintReport() {
  const std::string from = base::Trim(edtFrom->Text()), thru = base::Trim(edtThru->Text());
  std::vector<std::string> types, statuses;
  const bool list = !jobList_.empty(), one = rbOne->Checked(), some = rbSome->Checked();
  if (!list) {
    // The numbers are compared as text: J2 thru J10 is refused because "1" sorts before "2". An
    // empty Thru is refused as well when From is filled.
    if (some && thru < from) {
      ui::WarningBox("The from/thru job numbers are not logical.");
      return;
    }
    if (one && from.empty()) {
      ui::WarningBox("Please specify the job number.");
      return;
    }
    if (!one) {
      if (!CollectJobTypes(types)) return;
      if (types.empty()) {
        ui::WarningBox("Please select at least one job type.");
        return;
      }
      const ui::TCheckBox* boxes[4] = {chkNew, chkReleased, chkFinished, chkClosed};
      for (int i = 0; i < 4; ++i)
        if (boxes[i]->Checked()) statuses.push_back(kStatuses[i]);
      if (statuses.empty()) {
        ui::WarningBox("Please select at least one job status.");
        return;
      }
    }
  }
  try {
    if (!report_) report_ = std::make_unique<TTravellerReport>(Database);
    report_->Options = Options();
    report_->CompanyName = lblCompany->Caption();
    // Assigned even when the option is off, because the report object is reused and would
    // otherwise keep the fields of the previous print.
    report_->UserFields = report_->Options.UDFields ? LoadJobUserFields(Database) : std::vector<TUserField>{};
    if (!qryJobs_) {
      qryJobs_ = std::make_unique<db::TQuery>();
      qryJobs_->SetDatabase(&Database);
    }
    db::TQuery& q = *qryJobs_;
    // The query may still be open from an earlier run that found no jobs or failed, so it is
    // closed before its text changes.
    q.Close();
    std::string where;
    if (list) {
      where = "J.JOBNO in " + InList("K", jobList_.size());
    } else {
      where = one ? "J.JOBNO = :FROMJOB" : some ? "J.JOBNO between :FROMJOB and :THRUJOB" : "1 = 1";
      // "1 = 1" for All gives this part something to follow with "and". Some with two types and
      // one status becomes "J.JOBNO between :FROMJOB and :THRUJOB and J.JOBTYPE in (:T0, :T1) and
      // J.JOBSTATS in (:S0)".
      if (!one)
        where += " and J.JOBTYPE in " + InList("T", types.size()) + " and J.JOBSTATS in " + InList("S", statuses.size());
    }
    // Left joins keep jobs that have no linked job, primary output, item or bill. O picks the
    // job's primary output, and the picture and bill notes hang on its item. This counts on one
    // such output per job: a second would return the job twice.
    q.SQL.SetText(
        "select J.*, T.CLASSGROUP, P.CUSTNAME as CUSTFROMLINKEDSO, P.PONUMBER as CUSTPOFROMLINKEDSO,"
        " ' Job No: ' || J.JOBNO || ' ' as JOBNOFORTITLE, I.PICTURE as OUT_PICTURE,"
        " I.ITEM_PICDOCTYPE as OUT_PICDOCTYPE, I.ITEM_PICDOCSTOREID as OUT_PICDOCSTOREID,"
        " L.NOTES as BOMPARENTNOTES, M.NOTES as BOMREVISIONNOTES"
        " from JOBS J left join JOBTYPE T on T.JOBTYPE = J.JOBTYPE"
        " left join JOBS P on P.JOBNO = J.PEGGEDTO"
        " left join JOBDETL O on O.JOBNO = J.JOBNO and O.INOUT = 'Output' and O.PRIMOUT = 'T'"
        " left join ITEM I on I.ITEMCODE = O.REFID"
        " left join BOMLIST L on L.PITEMCODE = O.REFID"
        " left join BOMMASTER M on M.BOMLNO = L.BOMLNO and M.METHOD = O.BOMMETHOD"
        " where " + where);
    // Binding follows the same branches as the condition, since a parameter can be set only if the
    // text contains it: All has no FROMJOB, and only Some has THRUJOB.
    if (list) {
      BindList(q, "K", jobList_);
    } else {
      if (!rbAll->Checked()) q.ParamByName("FROMJOB").SetAsString(from);
      if (some) q.ParamByName("THRUJOB").SetAsString(thru);
      BindList(q, "T", types);
      BindList(q, "S", statuses);
    }
    q.Open();
    if (q.Eof()) {
      ui::InformationBox("No jobs match these parameters.");
      return;
    }
    // Build starts at the query's current row, so nothing may move it between Open and here. The
    // preview then works from the report's own lines, which is why the query can be closed first.
    report_->Build(q);
    q.Close();
    report_->Preview(GetGlobalPaperSize(Database));
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
  }
}

void RegisterTravellerWindow() {
  // The name must match the one the window's constructor passes to its base class. The string
  // argument is not used.
  RegisterReportWindow("TfrmMainTRAV", [](ui::TComponent* owner, const std::string&) -> TfrmReportWindow* {
    return ui::Create<TfrmMainTRAV>(owner);
  });
}

}  // namespace brulrpt
