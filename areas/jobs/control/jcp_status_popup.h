#pragma once
// "Job Status Manual Override": what is still missing on a released job, with the offer to put it back to NEW
// (only while nothing was posted against it) or to finish it by hand.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

namespace jobs {

// What the dialog asks for; 0 no change.
enum TJobStatusChange {
  jscNone = 0,
  jscBackToNew = 1,
  jscFinishManual = 2,
  jscFinishIncomplete = 3,
  jscFinishNoTransactions = 4
};

// 2 missing, 1 partial, 0 nothing to say, per aspect of the job.
struct TJobWarningLevels {
  int Sequences = 0, Hours = 0, Subcon = 0, Issues = 0, Outputs = 0;
};

struct TJobStatusChangeArgs {
  std::string JobNo, PrimaryOutput, Description, Status;
  double JobQty = 0;
  bool HasTransactions = false;
  TJobWarningLevels Levels;
};

class TfrmJCPJobStatusChangePopup : public coreui::TVyxForm {
 public:
  explicit TfrmJCPJobStatusChangePopup(ui::TComponent* owner = nullptr);

  // Shows the dialog modally; the modal result, and in `change` what was chosen (0 unless OK).
  static ui::TModalResult Execute(const TJobStatusChangeArgs& args, TJobStatusChange& change);

  void Prepare(const TJobStatusChangeArgs& args);
  TJobStatusChange ChangeCode() const;  // from the radio buttons, whatever the modal result
  // The warnings as rich text; empty when the job has postings and nothing is missing or partial.
  static std::string WarningsRtf(const TJobStatusChangeArgs& args);

  void btnOKClick();
  void btnCancelClick();

  ui::TPanel *pnlInfo, *pnlWarnings, *pnlExplanation, *pnlControls, *pnlButtons;
  ui::TLabel *lblJobNo, *lblPrimaryOutput, *lblDescription, *lblJobQty, *lblCurrentStatus;
  ui::TRichEdit* reWarnings;
  ui::TPageControl* pgcStatus;
  ui::TTabSheet* tbsReleased;
  ui::TLabel* lblManualChange;
  ui::TRadioButton *rbReleasedToNew, *rbReleasedToFinished;
  ui::TButton *btnOK, *btnCancel;

 private:
  TJobStatusChange finishCode_ = jscFinishNoTransactions;
};

}  // namespace jobs
