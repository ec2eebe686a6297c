#pragma once
// "Job Reopen": takes a closed make-to-stock job back to FINISHED, when it was closed on or after the
// financial cutoff date and today is open for ledger postings.
#include <memory>
#include <string>

#include "core/ui/lookups/job_lookups.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace jobs {

// The closed jobs of To-Stock make-job types, latest close first.
class TJobnoJRCrit : public coreui::TLookupCriteriaOf<TJobnoJRCrit, coreui::TMakeLookCrit> {
 public:
  TJobnoJRCrit();
  void ClearSearchTexts() override;
  void DefineColumns() override;
  void BuildListSql() override { BuildJRList(false); }
  void BuildKeyListSql() override { BuildJRList(false); }
  void BuildListCountSql(std::string& sql) override;
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;

 private:
  void BuildJRList(bool count);
};

class TfrmPopDrpJobnoJRLook : public coreui::TFrmPopDrpMakeLook {
 public:
  using TFrmPopDrpMakeLook::TFrmPopDrpMakeLook;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override { return coreui::NewCriteria<TJobnoJRCrit>(); }

 protected:
  void DefineStatusBoxes() override {}
};

class TfrmJobReopen : public coreui::TVyxForm {
 public:
  explicit TfrmJobReopen(ui::TComponent* owner = nullptr);

  // Opens the screen on the job (blank: the user picks one).
  static void ShowReopen(const std::string& jobNo, bool modal);
  static TfrmJobReopen* Instance();

  void LoadJob(const std::string& jobNo);
  void SetJobEditable(bool editable);
  // False when nothing was reopened.
  bool btnReopenClick();

  ui::TButtonEdit* edtJobno;
  ui::TEdit *edtJobName, *edtOrigCloseDate;
  ui::TButton *btnReopen, *btnCancel;
  TfrmPopDrpJobnoJRLook* JobLookup = nullptr;
  base::TDateTime CutoffDate{};
  bool PassedJob = false, CloseAtOnce = false;
  bool Modal = false;

 private:
  std::string jobNo_;
};

}  // namespace jobs
