#pragma once
// The "New Job" dialog of make jobs: job type, BOM parent and revision, quantity and the dates the shop
// calendar gives; and the make job built from its answer.
#include <string>

#include "areas/jobs/job/make_job.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace coreui {
class TFrmPopDrpBomLookup;
}

namespace sales {

class TFrmNewJob : public coreui::TVyxForm {
 public:
  explicit TFrmNewJob(ui::TComponent* owner = nullptr);
  // Fills the record whatever the answer; gives the modal result. One dialog at a time: while it is open a
  // second call brings it to the front and answers Cancel.
  static ui::TModalResult Execute(jobs::TJobInfoRec& rec);

  void edtBOMChange();
  void RefreshOkState();
  void LeadOrJobDaysChange();
  void StartDateChange();
  void FinishDateChange();
  void btnJobDaysCalcClick();
  void FillJobInfo(jobs::TJobInfoRec& rec) const;

  ui::TComboBox *cbxJobType, *cbxRevision;
  ui::TEdit *edtBOM, *edtDescription, *edtUnit;
  ui::TLabel *lblStatus, *lblRevision;
  ui::TSpinEdit *edtQty, *edtLeadDays, *edtJobDays;
  ui::TDateTimePicker *dtpStart, *dtpFinish;
  ui::TButton *btnOk, *btnCancel, *btnJobDaysCalc;
  coreui::TFrmPopDrpBomLookup* BomLookup;
  // A BOM parent chosen in the lookup: its revision, lead days and job days.
  void BomLookupClose(uint8_t result);

 private:
  // From SP_JOB_DATES: the start from the finish when backwards, else the finish from the start.
  void ComputeDates(bool backwards);
  bool settingDates_ = false;
};

// Runs the New Job dialog and saves the job it asks for; false when nothing was written.
bool CreateMakeJobFromDialog(std::string& jobNo);

}  // namespace sales
