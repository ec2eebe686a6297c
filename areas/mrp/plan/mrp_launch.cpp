/*
 * Runs the small windows around an MRP session: the launch choice, a refusal message and a list of
 * errors. The launch screen looks up the current session while it is being constructed, shows one
 * of two panels by what it finds, and hands the pressed button back as a result code once its
 * modal loop ends. The error list works on its own in-memory copy of a dataset, so the grid and
 * the detail pane browse the copy. It keeps a pointer to the source and closes it on its own
 * close, so the source has to live at least as long as the list.
 */
#include "areas/mrp/plan/mrp_launch.h"

#include "areas/mrp/engine/mrp_obj.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/date_text.h"
#include "platform/base/datetime.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"

namespace mrp {

namespace {

// A caption and its value label, side by side; the value label is returned, its caption through *caption.
ui::TLabel* Pair(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, const std::string& text,
                 int top, ui::TLabel** caption = nullptr) {
  // The name yields both component names: "Started" gives lblStartedCap for the caption at 12 and
  // lblStarted for the value at 130.
  ui::TLabel* c = coreui::MakeLabel(owner, parent, "lbl" + name + "Cap", text, 12, top, 110);
  if (caption) *caption = c;
  return coreui::MakeLabel(owner, parent, "lbl" + name, "", 130, top, 200);
}

}  // namespace

TfrmMRPLaunch::TfrmMRPLaunch(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmMRPLaunch");
  SetCaption("MRP Generation");
  SetBounds(0, 0, 380, 230);
  SetPosition(ui::TPosition::poScreenCenter);
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  pnlInProgress = coreui::MakePanel(this, this, "pnlInProgress", ui::TAlign::alClient, 0);
  pnlNew = coreui::MakePanel(this, this, "pnlNew", ui::TAlign::alClient, 0);
  lblSessionNo = Pair(this, pnlInProgress, "SessionNo", "Session No", 12);
  lblStarted = Pair(this, pnlInProgress, "Started", "Started", 36);
  lblElapsed = Pair(this, pnlInProgress, "Elapsed", "Elapsed Time", 60);
  lblInterval = Pair(this, pnlInProgress, "Interval", "Interval", 84);
  lblLevel = Pair(this, pnlInProgress, "Level", "Current Level", 108);
  lblLastSessionNo = Pair(this, pnlNew, "LastSessionNo", "Last Session No", 12);
  lblLastStarted = Pair(this, pnlNew, "LastStarted", "Started", 36, &lblLastStartedCap);
  lblLastFinished = Pair(this, pnlNew, "LastFinished", "Finished", 60, &lblLastFinishedCap);
  lblLastInterval = Pair(this, pnlNew, "LastInterval", "Interval", 84, &lblLastIntervalCap);
  // Each button carries its own result code into Choose. Cancel and Generate share position 140,
  // and Continue and the second Cancel share 268, so the two sets must not be visible together.
  auto button = [this](const std::string& name, const std::string& caption, int left, uint8_t result) {
    ui::TButton* b = coreui::MakeButton(this, pnlButtons, name, caption, "", left, 8);
    b->OnClick = [this, result](ui::TComponent*) { Choose(result); };
    return b;
  };
  btnRegenerate = button("btnRegenerate", "&Regenerate", 12, lrRegenerate);
  btnCancel = button("btnCancel", "&Cancel", 140, lrCancel);
  btnContinue = button("btnContinue", "Conti&nue", 268, lrContinue);
  btnGenerate = button("btnGenerate", "&Generate", 140, lrGenerate);
  btnCancelNew = button("btnCancelNew", "&Cancel", 268, lrCancel);

  TMRPObj mrp;
  TMRPSessionRec session;
  mrp.GetCurrentSession(session);
  // An Id of -1 means that no session is running. This one flag drives both panels and both button
  // sets, which keeps them in step.
  const bool inProgress = session.Id != -1;
  pnlInProgress->SetVisible(inProgress);
  pnlNew->SetVisible(!inProgress);
  for (ui::TButton* b : {btnRegenerate, btnCancel, btnContinue}) b->SetVisible(inProgress);
  for (ui::TButton* b : {btnGenerate, btnCancelNew}) b->SetVisible(!inProgress);
  if (inProgress) {
    SetCaption("MRP Session in Progress");
    lblSessionNo->SetCaption(std::to_string(static_cast<long long>(session.Id)));
    lblStarted->SetCaption(base::ShortDateTimeText(session.Start));
    // Measured against the server's time, so the workstation clock plays no part in the figure.
    const double elapsed = core::GetServerTimestamp().value - session.Start.value;
    lblElapsed->SetCaption(TMRPObj::FormatDuration(elapsed, true));
    lblInterval->SetCaption(session.Interval > 0 ? TMRPObj::FormatDuration(session.Interval, true) : "n/a");
    std::string level = MRPStatusNames[TMRPObj::StatusIndex(session.Status)];
    // The level number is added for net demand alone: at level 3 the status name is followed by "
    // Lvl 3".
    if (session.Status == msNetDemand) level += " Lvl " + std::to_string(session.Level);
    lblLevel->SetCaption(level);
    // Elapsed time and level turn red together, and only above 0.5; exactly 0.5 keeps the normal
    // colour.
    const ui::TColor colour = elapsed > 0.5 ? ui::clRed : ui::clWindowText;
    lblElapsed->SetFontColor(colour);
    lblLevel->SetFontColor(colour);
  } else {
    SetCaption("New MRP Generation");
    TMRPSessionRec last;
    mrp.GetLastSession(last);
    // Again -1 means nothing was found. The captions are hidden along with their values, so "No
    // Prior Session" stands alone on the panel.
    const bool found = last.Id != -1;
    lblLastSessionNo->SetCaption(found ? std::to_string(static_cast<long long>(last.Id)) : "No Prior Session");
    for (ui::TLabel* l : {lblLastStartedCap, lblLastStarted, lblLastFinishedCap, lblLastFinished, lblLastIntervalCap,
                          lblLastInterval})
      l->SetVisible(found);
    if (found) {
      lblLastStarted->SetCaption(base::ShortDateTimeText(last.Start));
      lblLastFinished->SetCaption(base::ShortDateTimeText(last.Finish));
      lblLastInterval->SetCaption(TMRPObj::FormatDuration(last.Interval, true));
    }
  }
}

// The result is stored before the close because ShowMRPLaunch reads it after the modal loop.
// Closing the window without a button leaves lrNone, so a caller can receive 4 as well as the four
// answers.
void TfrmMRPLaunch::Choose(uint8_t result) {
  result_ = result;
  SetModalResult(ui::mrOk);
  Close();
}

uint8_t ShowMRPLaunch() {
  TfrmMRPLaunch* form = coreui::TVyxForm::CreateSingleInstance<TfrmMRPLaunch>();
  // The return value is read before this owner goes out of scope, so Result() is still called on a
  // living form.
  ui::TOwned<TfrmMRPLaunch> owned(form);
  // A beta build passes whatever the startup mode is; any other build needs mode 2. A refusal
  // comes back as lrCancel, so callers can't tell it from the Cancel button.
  if (!core::ShellGate().isBetaBuild && core::GetStartupMode() != 2) {
    form->Show();
    core::ShowScreenNotAvailable();
    return lrCancel;
  }
  form->ShowModal();
  return form->Result();
}

// ---- The refusal of a job level with unticked planned jobs

TfrmMRPDlgJobConvError::TfrmMRPDlgJobConvError(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmMRPDlgJobConvError");
  SetCaption("MRP Generation");
  SetBounds(0, 0, 420, 200);
  SetPosition(ui::TPosition::poScreenCenter);
  // The message is cut into several labels because a label has one style: the bold "ALL" at 16 and
  // the plain "planned jobs." at 44 share row 58 and read as one sentence.
  auto label = [this](const std::string& name, const std::string& text, int left, int top, bool bold,
                      ui::TColor colour = ui::clWindowText) {
    ui::TLabel* l = coreui::MakeLabel(this, this, name, text, left, top, 380);
    if (bold) l->SetFontStyle(ui::fsBold);
    l->SetFontColor(colour);
    return l;
  };
  label("lblTitle", "OK Selection Required", 16, 12, true, ui::clRed);
  label("lblLine1", "Conversion is not allowed until OK is selected against", 16, 40, false);
  label("lblAll", "ALL", 16, 58, true);
  label("lblLine2", "planned jobs.", 44, 58, false);
  label("lblSkip", "To skip conversion:", 16, 88, true);
  label("lblLine3", "If you do not wish to convert a planned job at this time, set its Job Qty to zero.", 16, 106,
        false);
  btnOK = coreui::MakeButton(this, this, "btnOK", "&OK", "", 168, 136);
  btnOK->OnClick = [this](ui::TComponent*) {
    SetModalResult(ui::mrOk);
    Close();
  };
}

void ShowJobConvError() {
  ui::TOwned<TfrmMRPDlgJobConvError> form(ui::Create<TfrmMRPDlgJobConvError>(&ui::Application()));
  form->ShowModal();
}

// ---- The error list

TfrmErrorList::TfrmErrorList(ui::TComponent* owner) : coreui::TVyxForm(owner), memErrors("memErrors") {
  SetName("frmErrorList");
  SetCaption("Error List");
  SetBounds(0, 0, 640, 420);
  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 36);
  btnOutput = coreui::MakeButton(this, pnlTop, "btnOutput", "&Output", "Output the list (Alt-O)", 8, 6);
  btnClose = coreui::MakeButton(this, pnlTop, "btnClose", "&Close", "", 100, 6);
  lblCount = coreui::MakeLabel(this, pnlTop, "lblCount", "", 200, 10, 200);
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  pnlDetail = coreui::MakePanel(this, this, "pnlDetail", ui::TAlign::alBottom, 110);
  lblItem = coreui::MakeLabel(this, pnlDetail, "lblItem", "", 8, 6, 400);
  memDetail = ui::Create<ui::TMemo>(this);
  memDetail->SetName("memDetail");
  memDetail->SetParent(pnlDetail);
  memDetail->SetBounds(8, 26, 600, 78);
  memDetail->SetReadOnly(true);
  memDetail->SetColor(core::TVyxUtils::ReadOnlyColor);
  // The fields must be defined before CreateDataSet builds the table. Their names are repeated in
  // the grid columns and in ShowCurrent, so a rename has to reach all three.
  memErrors.FieldDefs.Add("ITEMID", db::TFieldType::ftString, 60);
  memErrors.FieldDefs.Add("ERRORTEXT", db::TFieldType::ftMemo);
  memErrors.CreateDataSet();
  // Keeps the detail pane on the row the user moves to.
  memErrors.AfterScroll = [this](db::TDataSet&) { ShowCurrent(); };
  dsErrors.SetDataSet(&memErrors);
  grdErrors = ui::Create<ui::TDBGrid>(this);
  grdErrors->SetName("grdErrors");
  grdErrors->SetParent(this);
  grdErrors->SetAlign(ui::TAlign::alClient);
  grdErrors->ReadOnly = true;
  grdErrors->SetColor(core::TVyxUtils::ReadOnlyColor);
  grdErrors->AddBand("Error List");
  grdErrors->CreateColumn("ITEMID", "Item causing error", "colItemId");
  grdErrors->CreateColumn("ERRORTEXT", "Error details", "colErrorText");
  grdErrors->SetDataSource(&dsErrors);
  // Closes the source as well as the copy. A non-modal list then frees itself, while a modal one
  // is left for its creator to free.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    if (source_) source_->Close();
    memErrors.Close();
    if (!IsModal()) action = ui::TCloseAction::caFree;
  };
}

// The data source and the table are members and are destroyed before the base class frees the grid
// it owns. Detaching here keeps the grid from pointing at a destroyed source.
TfrmErrorList::~TfrmErrorList() { grdErrors->SetDataSource(nullptr); }

void TfrmErrorList::ShowCurrent() {
  // The active test comes first, so a closed table is not asked for its rows. Closed and empty
  // both blank the pane.
  const bool any = memErrors.Active() && !memErrors.IsEmpty();
  lblItem->SetCaption(any ? memErrors.FieldByName("ITEMID").AsString() : "");
  memDetail->SetText(any ? memErrors.FieldByName("ERRORTEXT").AsString() : "");
}

void TfrmErrorList::LoadList() {
  coreui::ShowPleaseWait("Loading error list...", "Error List");
  // The wait window has to come down on failure too, so it is hidden before the error is passed
  // on.
  try {
    if (!memErrors.Active()) memErrors.CreateDataSet();
    // Emptying first makes a second load replace the rows instead of adding to them. With no
    // source set, the list simply stays empty.
    memErrors.EmptyTable();
    if (source_) {
      if (!source_->Active()) source_->Open();
      core::TDMVyx::CopyCursorToMemData(memErrors, *source_);
    }
  } catch (...) {
    coreui::HidePleaseWait();
    throw;
  }
  coreui::HidePleaseWait();
  memErrors.First();
  const int count = memErrors.RecordCount();
  lblCount->SetCaption(std::to_string(count) + " errors");
  btnOutput->SetEnabled(count > 0);
  // Called directly so that the pane is also right when the list is empty and there is no row to
  // scroll to.
  ShowCurrent();
  // ShowErrorList loads before it shows the form, when the grid may not be able to take the focus
  // yet.
  if (grdErrors->CanFocus()) grdErrors->SetFocus();
}

void TfrmErrorList::btnOutputClick() {
  base::TStringList excluded;
  excluded.Add("RecID");
  coreui::TFrmGridOutput::Execute(grdErrors, Caption(), &excluded);
}

void ShowErrorList(db::TDataSet& source, int top, int left) {
  // Closing the earlier list also closes its source. If the same dataset is passed in again,
  // LoadList finds it inactive and reopens it.
  if (TfrmErrorList* open = coreui::TVyxForm::FindInstance<TfrmErrorList>()) {
    open->Close();
    ui::Application().ProcessMessages();  // frees the released list
  }
  TfrmErrorList* form = coreui::TVyxForm::CreateSingleInstance<TfrmErrorList>();
  form->SetSource(&source);
  form->LoadList();
  form->Show();
  // The position counts only when both values are non-zero: top 0 with left 200 leaves the form
  // where it is.
  if (top != 0 && left != 0) {
    form->SetTop(top);
    form->SetLeft(left);
    form->Repaint();
  }
}

}  // namespace mrp
