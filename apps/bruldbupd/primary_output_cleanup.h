#pragma once
// Jobs that carry more than one primary output line: the update may go on only when the user has chosen one
// primary output for each of them. The jobs screen lists them; the choice screen shows the primary output
// lines of one job.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"

namespace db {
class TDatabase;
}

namespace dbupd {

class TfrmPrimaryOutputCleanup : public coreui::TVyxForm {
 public:
  explicit TfrmPrimaryOutputCleanup(ui::TComponent* owner = nullptr, db::TDatabase* database = nullptr);
  ~TfrmPrimaryOutputCleanup() override;

  // False when the user leaves a job unfixed; the update then fails.
  static bool Run(db::TDatabase* database);

  bool HasDuplicatePrimaries();
  void LoadJobs();
  void btnFixClick();

  ui::TPanel *pnlHeading, *pnlButtons;
  ui::TDBGrid* grdJobs;
  ui::TButton *btnAbort, *btnFix;
  db::TMemData memJobs, memPrimary;
  db::TDataSource dsJobs, dsPrimary;
  bool Result = false;

 private:
  void FormShow();
  // Both updates of one job, as one unit: a failure leaves the job as it was.
  void SavePrimary(const std::string& jobNo, double jobDetNo);
  static const char* DuplicateJobsSql();
  db::TDatabase* database_;
  bool shown_ = false;
};

class TfrmPrimaryOutputCleanup2 : public coreui::TVyxForm {
 public:
  // The grid shows the jobs screen's list of primary lines, not a copy.
  explicit TfrmPrimaryOutputCleanup2(ui::TComponent* owner = nullptr, db::TDataSource* lines = nullptr);

  static bool Execute(const std::string& jobNo, const std::string& jobName, db::TDataSource* lines);
  void btnSaveClick();

  ui::TPanel *pnlHeader, *pnlButtons;
  ui::TLabel *lblText1, *lblText2, *lblText3, *lblJobNoCap, *lblJobNameCap, *lblJobNo, *lblJobName;
  ui::TDBGrid* grdLines;
  ui::TButton *btnSave, *btnCancel;
  bool Result = false;
};

}  // namespace dbupd
