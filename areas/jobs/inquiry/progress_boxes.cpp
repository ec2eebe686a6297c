/*
 * Builds a job status indicator: a captioned box holding an empty status label and a "..." button
 * that opens the list matching the indicator. The job number is asked for at click time, not when
 * the box is made, so the drop-down follows whichever job the screen then shows.
 */
#include "areas/jobs/inquiry/progress_boxes.h"

#include "areas/jobs/inquiry/job_inq_frames.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/ui/screens/control_makers.h"

namespace jobs {

void MakeProgressBox(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                     const std::string& caption, int left, TProgressList list, std::function<std::string()> jobNo,
                     ui::TGroupBox*& box, ui::TLabel*& label, ui::TButton*& button) {
  box = shell::PlaceControl<ui::TGroupBox>(owner, parent, "gb" + name, left, 36, 100, 40);
  box->SetCaption(caption);
  label = coreui::MakeLabel(owner, box, "lbl" + name, "", 6, 16, 62);
  button = coreui::MakeButton(owner, box, "btn" + name + "Status", "...", "", 72, 14, 22, 20);
  // The handler outlives this call, so it holds copies: the button pointer itself, not the
  // caller's reference to it, and its own job number function.
  button->OnClick = [button, list, jobNo = std::move(jobNo)](ui::TComponent*) {
    const std::string job = jobNo();
    if (job.empty()) return;
    switch (list) {
      case TProgressList::ClosedSequences:
        TJobNoFrm::ShowDropDownBelow<TJobStagesComplFrm>(*button, job);
        break;
      case TProgressList::Hours:
        TJobNoFrm::ShowDropDownBelow<TJobHoursFrm>(*button, job);
        break;
      case TProgressList::SubconInputs:
        TJobNoFrm::ShowDropDownBelow<TJobInptsSubConEligStsFrm>(*button, job);
        break;
      case TProgressList::OtherInputs:
        TJobNoFrm::ShowDropDownBelow<TJobInptsNoSubConStsFrm>(*button, job);
        break;
    }
  };
}

}  // namespace jobs
