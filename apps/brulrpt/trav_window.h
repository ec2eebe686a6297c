#pragma once
// The job traveller window (code TRAV): the jobs brulmain passed, or one job, a range or all of them by
// status and job type; the print options with their dependencies and saved layouts; and the job pick
// dialog of its (From) and (Thru) fields.
#include <memory>
#include <string>
#include <vector>

#include "apps/brulrpt/rpt_frame.h"
#include "apps/brulrpt/rpt_layouts.h"
#include "apps/brulrpt/trav_report.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace brulrpt {

// The job list of the key: comma-separated, a value in double quotes may hold commas and blanks.
std::vector<std::string> ParseJobList(const std::string& key);
// The job types left out of traveller lists: 'INCOME', 'BEGBAL', 'ORDER' and 'Counter' (the last compared
// upper-cased on both sides), and those of the class group 'Sales Orders'. `alias` names JOBS or JOBTYPE.
std::string ExcludedJobTypesSql(const std::string& typeColumn, const std::string& classGroupColumn);
void BindExcludedJobTypes(db::TQuery& query);

class TfrmSelJob : public ui::TForm {
 public:
  TfrmSelJob(db::TDatabase& database, ui::TComponent* owner = nullptr);
  // The dialog with the statuses given (New, Released, Finished, Closed); true with a chosen job number.
  static bool Execute(db::TDatabase& database, const bool statuses[4], std::string& jobNo);

  void SetMode(const std::string& mode) { mode_ = mode; }
  void SetStatus(int index, bool checked);
  void LoadList();
  std::string SelectedJobNo() const;
  void SelectRow();

  ui::TCheckBox* chkStatus[4];
  ui::TDBGrid* grdJobs;
  ui::TButton *btnSelect, *btnCancel;
  db::TQuery qryJobs;
  db::TDataSource dsJobs;

 private:
  bool loaded_ = false, loading_ = false;
  std::string mode_ = "TRAV", chosen_;
};

class TfrmMainTRAV : public TfrmReportWindow {
 public:
  explicit TfrmMainTRAV(ui::TComponent* owner = nullptr);
  ~TfrmMainTRAV() override;

  // The options as the controls hold them.
  TTravOptions Options() const;
  void ApplyDependencies();
  // The job selection checks and the print; the report object stays for the window's life.
  void PrintReport() override;
  TTravellerReport* Report() const { return report_.get(); }
  const std::vector<std::string>& JobList() const { return jobList_; }
  void PickJob(bool thru);

  ui::TGroupBox *gbJobNo, *gbStatus, *gbJobType, *gbJobsToPrint, *gbOptions;
  ui::TRadioButton *rbOne, *rbSome, *rbAll, *rbTypeAll, *rbTypeSome;
  ui::TEdit *edtFrom, *edtThru;
  ui::TSpeedButton *btnFrom, *btnThru;
  ui::TLabel *lblFrom, *lblThru;
  ui::TCheckBox *chkNew, *chkReleased, *chkFinished, *chkClosed;
  ui::TCheckListBox* clbJobTypes;
  ui::TListBox* lbJobs;
  ui::TCheckBox *chkCompanyName, *chkBarcode, *chkHeaderImage, *chkJobDates, *chkUDFields, *chkJobNotes,
      *chkBOMParentNotes, *chkBOMRevisionNotes, *chkOutputs, *chkSequences, *chkCycleTimes, *chkLaborColl,
      *chkSeqNotes, *chkTasks, *chkTaskNotes, *chkComponents, *chkQtyPer, *chkImage, *chkCompNotes,
      *chkReferences, *chkDataColl;
  ui::TEdit *edtLaborLines, *edtQtyPerDec, *edtDataLines;
  std::unique_ptr<TReportLayouts> Layouts;

 protected:
  void SetUpWindow() override;
  void FreeWindowData() override;

 private:
  void ShowSelection();
  int LayoutRowTop() const;  // the saved layouts' row, below the print options
  bool CollectJobTypes(std::vector<std::string>& types);
  std::vector<std::string> jobList_;
  std::unique_ptr<TTravellerReport> report_;
  std::unique_ptr<db::TQuery> qryJobs_;
};

void RegisterTravellerWindow();

}  // namespace brulrpt
