/*
 * Builds a modal dialog for overriding the status of a released job and hands back what the user
 * chose. Execute runs one round: it creates the form, lets Prepare fill and shape it from the
 * arguments, shows it, and after OK asks ChangeCode to turn the radio buttons into a code. Prepare
 * settles in finishCode_ which kind of finish the second radio button means, and ChangeCode only
 * reads it back, so Prepare has to run first. The dialog writes nothing to the database; the
 * caller acts on the code.
 */
#include "areas/jobs/control/jcp_status_popup.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "areas/shell/mainwin/place_control.h"
#include "core/data/imports/rtf_builder.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace jobs {

namespace {

// The low byte is red, as kRed with 255 shows, so 0x800000 is a half-bright blue and not a dark
// red.
constexpr ui::TColor kNavy = static_cast<ui::TColor>(0x800000);
constexpr ui::TColor kRed = static_cast<ui::TColor>(255);
constexpr ui::TColor kBlack = static_cast<ui::TColor>(0);

// Puts a plain caption at the left and a bold, still empty value beside it at the same height.
// Only the value label is returned, because Prepare changes nothing but the value.
ui::TLabel* ValueLabel(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                       const std::string& caption, int top) {
  coreui::MakeLabel(owner, parent, "lblCap" + name, caption, 8, top, 100);
  ui::TLabel* value = coreui::MakeLabel(owner, parent, "lbl" + name, "", 112, top, 380);
  value->SetFontStyle(ui::fsBold);
  return value;
}

}  // namespace

TfrmJCPJobStatusChangePopup::TfrmJCPJobStatusChangePopup(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmJCPJobStatusChangePopup");
  SetCaption("Job Status Manual Override");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 520, 560);

  pnlInfo = shell::PlaceControl<ui::TPanel>(this, this, "pnlInfo", 0, 0, 520, 110);
  lblJobNo = ValueLabel(this, pnlInfo, "JobNo", "Job No", 8);
  lblPrimaryOutput = ValueLabel(this, pnlInfo, "PrimaryOutput", "Primary Output", 28);
  lblDescription = ValueLabel(this, pnlInfo, "Description", "Description", 48);
  lblJobQty = ValueLabel(this, pnlInfo, "JobQty", "Job Qty", 68);
  lblCurrentStatus = ValueLabel(this, pnlInfo, "CurrentStatus", "Current Status", 88);

  pnlWarnings = shell::PlaceControl<ui::TPanel>(this, this, "pnlWarnings", 0, 110, 520, 190);
  reWarnings = shell::PlaceControl<ui::TRichEdit>(this, pnlWarnings, "reWarnings", 8, 4, 504, 182);
  reWarnings->SetReadOnly(true);
  reWarnings->SetColor(ui::clBtnFace);

  pnlExplanation = shell::PlaceControl<ui::TPanel>(this, this, "pnlExplanation", 0, 300, 520, 96);
  coreui::MakeLabel(this, pnlExplanation, "lblExplain1",
                    "The Job Status is automatically progressed to FINISHED as you process the Job through the "
                    "standard workflow (Job Issues, ",
                    8, 4, 504);
  coreui::MakeLabel(this, pnlExplanation, "lblExplain2", "Job Labor, Subcon Receipts, Output Receipts).", 8, 20, 504);
  coreui::MakeLabel(this, pnlExplanation, "lblExplain3", "A manual status change of a Job should be an exception process.",
                    8, 36, 504);
  coreui::MakeLabel(this, pnlExplanation, "lblExplain4", "Finishing partially processed Jobs can have", 8, 56, 504)
      ->SetFontStyle(ui::fsBold);
  coreui::MakeLabel(this, pnlExplanation, "lblExplain5", "a serious impact on your inventory accuracy and valuation.", 8,
                    72, 504)
      ->SetFontStyle(ui::fsBold);

  pnlControls = shell::PlaceControl<ui::TPanel>(this, this, "pnlControls", 0, 396, 520, 110);
  pgcStatus = shell::PlaceControl<ui::TPageControl>(this, pnlControls, "pgcStatus", 8, 4, 504, 100);
  tbsReleased = pgcStatus->AddPage("Released", "tbsReleased");
  lblManualChange = coreui::MakeLabel(this, tbsReleased, "lblManualChange", "Manual Status Change", 8, 8, 200);
  lblManualChange->SetFontStyle(ui::fsBold);
  rbReleasedToNew = shell::PlaceControl<ui::TRadioButton>(this, tbsReleased, "rbReleasedToNew", 16, 30, 300, 20);
  rbReleasedToNew->SetCaption("Released to New");
  rbReleasedToFinished =
      shell::PlaceControl<ui::TRadioButton>(this, tbsReleased, "rbReleasedToFinished", 16, 52, 300, 20);
  rbReleasedToFinished->SetCaption("Released to Finished");
  rbReleasedToNew->SetChecked(true);

  pnlButtons = shell::PlaceControl<ui::TPanel>(this, this, "pnlButtons", 0, 506, 520, 40);
  btnOK = coreui::MakeButton(this, pnlButtons, "btnOK", "&OK", "", 330, 8);
  btnCancel = coreui::MakeButton(this, pnlButtons, "btnCancel", "&Cancel", "", 420, 8);
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  // Stacked from the top, so a hidden panel closes its gap.
  for (ui::TPanel* panel : {pnlInfo, pnlWarnings, pnlExplanation, pnlControls, pnlButtons}) panel->SetAlign(ui::TAlign::alTop);
}

void TfrmJCPJobStatusChangePopup::btnOKClick() { SetModalResult(ui::mrOk); }
void TfrmJCPJobStatusChangePopup::btnCancelClick() { SetModalResult(ui::mrCancel); }

// Collects the messages first and formats them afterwards, so that a job without anything to
// report gives an empty string and not a lone heading. The flag beside each text makes it bold red
// for something missing and plain black for something partial.
std::string TfrmJCPJobStatusChangePopup::WarningsRtf(const TJobStatusChangeArgs& args) {
  std::vector<std::pair<std::string, bool>> messages;  // text, red
  // Without transactions the levels are not looked at: one message replaces the list that missing
  // hours, issues and receipts would otherwise produce.
  if (!args.HasTransactions) {
    messages.emplace_back("No transactions have been performed against this job.", true);
  } else {
    // Sequences and Hours have a text for level 2 only, while the other three also have one for
    // level 1. A new level needs its text here, or it would count in Prepare without being
    // explained.
    const TJobWarningLevels& l = args.Levels;
    if (l.Sequences == 2) messages.emplace_back("Sequence Status: There are one or more sequences that are not closed.", true);
    if (l.Hours == 2)
      messages.emplace_back("Hours Status: One or more sequences do not have any hours reported against them.", true);
    if (l.Subcon == 2)
      messages.emplace_back("Subcon Status: One or more subcontract POs do not have a received quantity reported.", true);
    if (l.Subcon == 1)
      messages.emplace_back(
          "Subcon Status: One or more subcontract POs have a quantity received less than the job quantity.", false);
    if (l.Issues == 2) messages.emplace_back("Issue Status: One or more job lines have no issues recorded.", true);
    if (l.Issues == 1)
      messages.emplace_back("Issue Status: One or more job lines have an issue quantity less than the job quantity.",
                            false);
    if (l.Outputs == 2) messages.emplace_back("Output Status: One or more job outputs have no receipts recorded.", true);
    if (l.Outputs == 1)
      messages.emplace_back(
          "Output Status: One or more job outputs have a receipt quantity less than the quantity remaining.", false);
  }
  if (messages.empty()) return {};
  core::TRTFBuilder rtf;
  rtf.SetFont(core::TRTFFont::GetDefaultRTFFontName());
  rtf.SetFontSize(24);
  rtf.SetBold(true);
  rtf.SetColor(kNavy);
  rtf.AddParagraph("Warning Messages:");
  rtf.SetFontSize(18);
  rtf.AddLineBreak();
  for (const auto& [text, red] : messages) {
    rtf.AddLineBreak();
    rtf.SetBold(red);
    rtf.SetFontSize(18);
    rtf.SetColor(red ? kRed : kBlack);
    rtf.AddParagraph(text);
    rtf.AddLineBreak();
  }
  return rtf.GetRTF();
}

// Needs a freshly built form. Panels are hidden and heights reduced from what the constructor set,
// and nothing here brings them back, so a second call would start from the shrunken layout.
void TfrmJCPJobStatusChangePopup::Prepare(const TJobStatusChangeArgs& args) {
  lblJobNo->SetCaption(args.JobNo);
  lblPrimaryOutput->SetCaption(args.PrimaryOutput);
  lblDescription->SetCaption(args.Description);
  lblJobQty->SetCaption(base::FloatToStr(args.JobQty));
  lblCurrentStatus->SetCaption(args.Status);
  pgcStatus->SetActivePage(tbsReleased);

  const TJobWarningLevels& l = args.Levels;
  const int levels[] = {l.Sequences, l.Hours, l.Subcon, l.Issues, l.Outputs};
  // Levels of 2, 0, 1, 0, 0 give one missing and one partial. Missing decides the kind of finish;
  // both together decide whether there is anything to warn about.
  const auto missing = std::count(std::begin(levels), std::end(levels), 2);
  const auto partial = std::count(std::begin(levels), std::end(levels), 1);

  if (args.HasTransactions) {
    // Posted transactions rule out the way back to NEW, so that button goes and the finish button
    // moves up into its place.
    rbReleasedToNew->SetVisible(false);
    rbReleasedToFinished->SetTop(rbReleasedToNew->Top());
    rbReleasedToFinished->SetChecked(true);
    // Partial quantities alone still count as a manual finish; one aspect at level 2 is enough to
    // make it incomplete. The caption follows the same test, so the user reads what the code will
    // say.
    finishCode_ = missing == 0 ? jscFinishManual : jscFinishIncomplete;
    rbReleasedToFinished->SetCaption(missing == 0 ? "Finish Manual" : "Finish Incomplete (not recommended)");
  } else {
    finishCode_ = jscFinishNoTransactions;
    rbReleasedToFinished->SetCaption("Finish no Transactions");
    rbReleasedToNew->SetVisible(true);
    rbReleasedToNew->SetChecked(true);
  }

  // The height is read before it is set to zero, since the form has to shrink by just that amount.
  auto hidePanel = [this](ui::TPanel* panel) {
    const int height = panel->Height();
    panel->SetVisible(false);
    panel->SetHeight(0);
    SetHeight(Height() - height);
  };
  // Three outcomes: a posted job with nothing open loses both panels, a job without transactions
  // keeps the warnings but loses the explanation, and a posted job with something open keeps both.
  if (args.HasTransactions && missing == 0 && partial == 0) {
    hidePanel(pnlWarnings);
    hidePanel(pnlExplanation);
  } else if (!args.HasTransactions) {
    hidePanel(pnlExplanation);
  }

  if (pnlWarnings->Visible()) {
    reWarnings->SetRichText(WarningsRtf(args));
    // Counted from the control after the text is set, so the empty lines between the messages are
    // included.
    const int lines = static_cast<int>(reWarnings->Lines().size());
    if (lines <= 10) {
      // Allows 16 units a line. Three lines give 176 - 48 = 128, which takes the panel from 190 to
      // 62 and the text box from 182 to 54; ten lines still save 16, and from eleven on the full
      // height stays.
      const int shorter = 176 - 16 * lines;
      pnlWarnings->SetHeight(pnlWarnings->Height() - shorter);
      // With no lines the sum would leave 182 - 176 = 6, so the text box stops at 16.
      reWarnings->SetHeight(std::max(16, reWarnings->Height() - shorter));
      SetHeight(Height() - shorter);
    }
  }
}

// The test for visibility matters because a hidden button could still be checked; a job with
// transactions must not come back as a return to NEW.
TJobStatusChange TfrmJCPJobStatusChangePopup::ChangeCode() const {
  if (rbReleasedToNew->Visible() && rbReleasedToNew->Checked()) return jscBackToNew;
  if (rbReleasedToFinished->Checked()) return finishCode_;
  return jscNone;
}

// The change is cleared before anything can fail, so the caller finds jscNone after Cancel as well
// as after an exception. The form is freed on both ways out, and an exception travels on to the
// caller.
ui::TModalResult TfrmJCPJobStatusChangePopup::Execute(const TJobStatusChangeArgs& args, TJobStatusChange& change) {
  change = jscNone;
  TfrmJCPJobStatusChangePopup* form = CreateSingleInstance<TfrmJCPJobStatusChangePopup>();
  ui::TModalResult result = ui::mrCancel;
  try {
    form->Prepare(args);
    result = form->ShowModal();
    if (result == ui::mrOk) change = form->ChangeCode();
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
  return result;
}

}  // namespace jobs
