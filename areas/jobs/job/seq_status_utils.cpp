/*
 * Decides how the status of a job's routing sequence may be changed by hand, asking the user where
 * there is a choice. ChooseStatusChange takes the current status, picks the matching question or
 * dialog and hands back an sc... code; it writes nothing itself, so the caller has to carry out
 * the change. The queries behind it read the STAGE and LABORENTRY tables, and
 * RecalcJobSequenceStatuses is the one routine here that updates the database. Both dialogs work
 * alike: their buttons store a code in Result, which the static Execute returns.
 */
#include "areas/jobs/job/seq_status_utils.h"

#include "areas/jobs/job/jobs_transaction.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

namespace {

// Any answer other than Yes, including closing the box, counts as no.
bool AskYesNo(const std::string &text) {
  return ui::MessageDlg(text, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

// The form is both owner and parent, so a control placed this way is freed with the form and
// callers keep plain pointers.
template <class T>
T *Place(ui::TForm *form, const std::string &name, int left, int top, int width, int height,
         const std::string &caption) {
  T *control = new T(form);
  control->SetName(name);
  control->SetParent(form);
  control->SetBounds(left, top, width, height);
  control->SetCaption(caption);
  return control;
}

void SetUpDialog(ui::TForm *form, const std::string &name) {
  form->SetName(name);
  form->SetCaption("Change Sequence Status");
  form->SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  form->SetPosition(ui::TPosition::poScreenCenter);
  form->SetClientWidth(330);
  form->SetClientHeight(150);
}

}  // namespace

// ---- Rules

int TSeqStatusUtils::ChooseStatusChange(const std::string &jobNo, const std::string &sequence, bool closeShortAllowed,
                                        const std::string &currentStatus) {
  // Trimmed because the comparisons below are exact; a status that matches none of them gives
  // scNoChange.
  const std::string status = base::Trim(currentStatus);
  // Going back to Ready is offered when nothing has been made or booked on the sequence yet, hence
  // the negated activity test.
  if (status == "Started")
    return TfrmChangeStartedSeqStatus::Execute(!SequenceHasActivity(jobNo, sequence), closeShortAllowed);
  // An open sequence can move to Ready if the one before it is Ready or Started. An empty prior
  // status, as for the first sequence of a job, also lets it through. With a prior status of Open
  // or Closed the user gets the message instead.
  if (status == "Open") {
    const std::string prior = GetPriorSequenceStatus(jobNo, sequence);
    if (prior.empty() || prior == "Started" || prior == "Ready")
      return ConfirmStatusChange("Ready") ? scToReady : scNoChange;
    ui::MessageDlg("Prior sequence must be Ready or Started to manually change status", ui::TMsgDlgType::mtInformation,
                   ui::mbOK);
    return scNoChange;
  }
  if (status == "Closed") return ConfirmReopen() ? scReopen : scNoChange;
  if (status == "Next") return TfrmChangeNextSeqStatus::Execute();
  if (status == "Ready") return ConfirmStatusChange("Started") ? scToStarted : scNoChange;
  return scNoChange;
}

bool TSeqStatusUtils::IsStatusEditable(const std::string & /*sequence*/, const std::string &status,
                                       const std::string &finished, bool standardHoursGrid, bool unrestricted,
                                       double remainingQty) {
  // Without the unrestricted flag, a started sequence, a finished one and, in the standard hours
  // grid, a closed one are locked before anything else is looked at.
  const std::string s = base::Trim(status);
  if (!unrestricted && (s == "Started" || (standardHoursGrid && s == "Closed") || base::Trim(finished) == "T"))
    return false;
  // Reached by unrestricted callers alone, as the test above has already turned the others away. A
  // started sequence with nothing remaining stays locked even for them.
  if (s == "Started") return remainingQty != 0;
  // The two arrow entries are matched as literal texts too, so they must be spelled exactly as the
  // caller passes them.
  for (const char *editable : {"Closed", "Ready", "Next", "Open", "CloseShort", "Reopened", "-> Next", "-> Ready"})
    if (s == editable) return true;
  return false;
}

bool TSeqStatusUtils::CanCloseShort(const std::string &jobNo, const std::string &sequence, double qtyBeingAdded,
                                    double refNo) {
  // The completed quantity comes from the row with this refNo, while the later sequences are found
  // by job and STAGE, so refNo, jobNo and sequence must all describe the same sequence.
  const double completed =
      core::RoutineFirstFloat("select COMPQTY from STAGE where REFNO = :REFNO", {{"REFNO", refNo}});
  const double laterMax = core::RoutineFirstFloat(
      "select max(coalesce(COMPQTY, 0)) from STAGE "
      "where JOBNO = :JOBNO and STAGE > :STAGE",
      {{"JOBNO", jobNo}, {"STAGE", sequence}});
  // The quantity still being entered counts as completed. With 10 completed and 5 being added, a
  // later sequence at 20 refuses the close because 20 > 15, while one at 15 allows it. With no
  // later sequences there is no maximum to exceed.
  if (laterMax > completed + qtyBeingAdded) {
    ui::MessageDlg(
        "This line cannot be closed short.\n\nIn the routing, there "
        "are later sequences that already have "
        "a completed quantity that is greater than the completed "
        "quantity of the sequence being closed.",
        ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  return true;
}

// The description is set into the middle of the sentence, so it has to read on from "should be".
bool TSeqStatusUtils::ConfirmUndoStatusAction(const std::string &description) {
  return AskYesNo("You had previously indicated that this sequence should be " + description +
                  ".\n\nDo you wish to undo this action? (any newly-entered "
                  "quantities or hours "
                  "for this sequence will also be cleared)");
}

bool TSeqStatusUtils::ConfirmStatusChange(const std::string &status) {
  return AskYesNo("Change the status of this sequence to " + status + "?");
}

bool TSeqStatusUtils::ConfirmReopen() { return AskYesNo("Reopen this sequence?"); }

// Joins the stage to the row of the same job whose STAGE_SORTNO is exactly one lower: for sort
// number 3 it reads the status of number 2. The lowest number has no such row, and
// ChooseStatusChange takes the empty text as no obstacle.
std::string TSeqStatusUtils::GetPriorSequenceStatus(const std::string &jobNo, const std::string &sequence) {
  return core::RoutineFirstText(
      "select p.SATAUS from STAGE s join STAGE p on p.JOBNO = s.JOBNO and "
      "p.STAGE_SORTNO = s.STAGE_SORTNO - 1 "
      "where s.JOBNO = :JOBNO and s.STAGE = :STAGE",
      {{"JOBNO", jobNo}, {"STAGE", sequence}});
}

// Scrap counts as well as good pieces: 0 completed and 3 scrapped is activity. The left join keeps
// the stage row when no labor is booked, with both hour sums then 0.
bool TSeqStatusUtils::SequenceHasActivity(const std::string &jobNo, const std::string &sequence) {
  auto q = core::OpenRoutineQuery(
      "select coalesce(s.COMPQTY, 0) + coalesce(s.SCRAPQTY, 0), "
      "coalesce(sum(l.LABORHOUR), 0), "
      "coalesce(sum(l.LSETUPHOUR), 0) from STAGE s left join LABORENTRY l on "
      "l.REFNO = s.REFNO "
      "where s.JOBNO = :JOBNO and s.STAGE = :STAGE group by s.REFNO, "
      "s.COMPQTY, s.SCRAPQTY",
      {{"JOBNO", jobNo}, {"STAGE", sequence}});
  // No row means the job has no such sequence, which is reported as no activity.
  if (q->Eof()) return false;
  const double made = q->Fields(0).AsFloat(), hours = q->Fields(1).AsFloat(), setup = q->Fields(2).AsFloat();
  q->Close();
  // Quantities are compared at the inventory decimals from the settings and hours at two decimals,
  // so that floating-point residue is not taken for real work.
  return core::GetDecimalSettings().CompareInvQuantities(made, 0) > 0 ||
         core::MathUtils().CompareAtDecimals(hours, 0, 2) > 0 || core::MathUtils().CompareAtDecimals(setup, 0, 2) > 0;
}

// The stored procedure works out the statuses for the whole job, so one call is enough after
// changes to several of its sequences.
void TSeqStatusUtils::RecalcJobSequenceStatuses(const std::string& jobNo) {
  RunInJobsTransaction("An unexpected error caused the update to fail.", [&] {
    core::ExecRoutineSql("execute procedure CALCJOBSTGSTATUS(:JOBNO)", {{"JOBNO", jobNo}});
  });
}

// ---- Dialogs

TfrmChangeStartedSeqStatus::TfrmChangeStartedSeqStatus(ui::TComponent *owner) : ui::TForm(owner) {
  SetUpDialog(this, "frmChangeStartedSeqStatus");
  lblFrom = Place<ui::TLabel>(this, "lblFrom", 16, 16, 40, 17, "From:");
  lblFromStatus = Place<ui::TLabel>(this, "lblFromStatus", 64, 16, 100, 17, "Started");
  lblTo = Place<ui::TLabel>(this, "lblTo", 16, 44, 40, 17, "To:");
  rbReady = Place<ui::TRadioButton>(this, "rbReady", 64, 44, 90, 17, "Ready");
  lblReadyWarning = Place<ui::TLabel>(this, "lblReadyWarning", 160, 44, 160, 17, "(Completions/Labor Exist)");
  rbCloseShort = Place<ui::TRadioButton>(this, "rbCloseShort", 64, 68, 90, 17, "Close Short");
  lblCloseShortWarning =
      Place<ui::TLabel>(this, "lblCloseShortWarning", 160, 68, 160, 30, "(Must be done from the Job Labor screen)");
  btnChange = Place<ui::TButton>(this, "btnChange", 150, 112, 80, 27, "C&hange");
  btnCancel = Place<ui::TButton>(this, "btnCancel", 238, 112, 80, 27, "&Cancel");
  btnChange->OnClick = [this](ui::TComponent *) {
    // Result is set before the modal result, because the latter ends ShowModal and Execute then
    // reads Result.
    Result = rbReady->Checked() ? scToReady : rbCloseShort->Checked() ? scCloseShort : scNoChange;
    SetModalResult(ui::mrOk);
  };
  btnCancel->OnClick = [this](ui::TComponent *) {
    Result = scNoChange;
    SetModalResult(ui::mrCancel);
  };
  // Brings the controls in line with the flags' initial values before any setter is called.
  Refresh();
}

void TfrmChangeStartedSeqStatus::SetReadyAllowed(bool allowed) {
  readyAllowed_ = allowed;
  Refresh();
}

void TfrmChangeStartedSeqStatus::SetCloseShortAllowed(bool allowed) {
  closeShortAllowed_ = allowed;
  Refresh();
}

// Recomputes everything from the two flags, so the setters may be called in either order. Both
// allowed selects Ready, close short alone selects Close Short, and neither leaves Ready selected
// but disabled, with Change disabled as well. Each warning label shows just when its choice is
// barred.
void TfrmChangeStartedSeqStatus::Refresh() {
  rbReady->SetEnabled(readyAllowed_);
  if (readyAllowed_ || !closeShortAllowed_) rbReady->SetChecked(true);
  lblReadyWarning->SetVisible(!readyAllowed_);
  rbCloseShort->SetEnabled(closeShortAllowed_);
  if (closeShortAllowed_ && !readyAllowed_) rbCloseShort->SetChecked(true);
  lblCloseShortWarning->SetVisible(!closeShortAllowed_);
  btnChange->SetEnabled(readyAllowed_ || closeShortAllowed_);
}

// The flags are set before the dialog is shown, and Result is copied out before the owning wrapper
// releases the form.
int TfrmChangeStartedSeqStatus::Execute(bool readyAllowed, bool closeShortAllowed) {
  ui::TOwned<TfrmChangeStartedSeqStatus> form(ui::Create<TfrmChangeStartedSeqStatus>(&ui::Application()));
  form->SetReadyAllowed(readyAllowed);
  form->SetCloseShortAllowed(closeShortAllowed);
  form->ShowModal();
  return form->Result;
}

// Has no permission flags, unlike the dialog for started sequences: both targets are open to the
// user. Neither radio button is checked here.
TfrmChangeNextSeqStatus::TfrmChangeNextSeqStatus(ui::TComponent *owner) : ui::TForm(owner) {
  SetUpDialog(this, "frmChangeNextSeqStatus");
  lblFrom = Place<ui::TLabel>(this, "lblFrom", 16, 16, 40, 17, "From:");
  lblFromStatus = Place<ui::TLabel>(this, "lblFromStatus", 64, 16, 100, 17, "Next");
  lblTo = Place<ui::TLabel>(this, "lblTo", 16, 44, 40, 17, "To:");
  rbReady = Place<ui::TRadioButton>(this, "rbReady", 64, 44, 90, 17, "Ready");
  rbStarted = Place<ui::TRadioButton>(this, "rbStarted", 64, 68, 90, 17, "Started");
  btnChange = Place<ui::TButton>(this, "btnChange", 150, 112, 80, 27, "C&hange");
  btnCancel = Place<ui::TButton>(this, "btnCancel", 238, 112, 80, 27, "&Cancel");
  btnChange->OnClick = [this](ui::TComponent *) {
    // Pressing Change without picking a target falls through to scNoChange, so nothing happens to
    // the sequence.
    Result = rbReady->Checked() ? scToReady : rbStarted->Checked() ? scToStarted : scNoChange;
    SetModalResult(ui::mrOk);
  };
  btnCancel->OnClick = [this](ui::TComponent *) {
    Result = scNoChange;
    SetModalResult(ui::mrCancel);
  };
}

int TfrmChangeNextSeqStatus::Execute() {
  ui::TOwned<TfrmChangeNextSeqStatus> form(ui::Create<TfrmChangeNextSeqStatus>(&ui::Application()));
  form->ShowModal();
  return form->Result;
}

}  // namespace jobs
