#pragma once
// "Job Type Screen Configuration": which header panels and line columns of the order form a job type shows,
// kept as the type's JOBTYPE.CTLFIL. Both type screens open it on the order form as it shows the type.
#include <string>

#include "core/ui/jobs/jobs_form_base.h"
#include "platform/ui/grids/tree_list.h"

namespace coreui {

class TfrmJTScrConfig : public TVyxForm {
 public:
  explicit TfrmJTScrConfig(ui::TComponent* owner = nullptr);
  ui::TInspector* inspector;
  ui::TPanel* pnlButtons;
  ui::TButton *btnSave, *btnDefault;
  // Fills the rows from the form's present visibility and locks what the type's class may not show.
  void Setup(TfrmJobsBase& form, ui::TDBGrid& lines, const std::string& jobType);
  // The configuration text of the rows: every object row, hidden ones included, in display order.
  std::string ConfigText();
  void btnSaveClick();
  void btnDefaultClick();
  const std::string& Result() const { return result_; }

 private:
  std::string jobType_, classGroup_, result_;
};

// Runs the dialog for the type; the text it saved, or empty when it closed without saving.
std::string ShowJTScrConfig(TfrmJobsBase& form, ui::TDBGrid& lines, const std::string& jobType);

}  // namespace coreui
