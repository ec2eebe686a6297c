#pragma once
// The "Job Control Panel": the make jobs of one status at a time, from which a planner releases new jobs and
// closes finished ones in one update, follows the progress of released jobs and overrides a job's status by
// hand. Lists are paged on the server and edited in memory only; the database is touched by "&Update" and
// the overrides.
#include <memory>
#include <string>
#include <vector>

#include "areas/jobs/control/jcp_status_popup.h"
#include "areas/jobs/inquiry/job_progress.h"
#include "core/data/mrp/mat_alloc.h"
#include "core/data/mrp/rem_job_days.h"
#include "platform/base/datetime.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"
#include "platform/ui/model/timer.h"

namespace jobs {

enum TJcpAction { jcpNew = 0, jcpReleased = 1, jcpFinished = 2 };

class TFrmJobCtrlPnl : public ui::TForm {
 public:
  explicit TFrmJobCtrlPnl(ui::TComponent* owner = nullptr);
  ~TFrmJobCtrlPnl() override;

  static TFrmJobCtrlPnl* Instance();
  // The non-modal panel, positioned at the job when one is given; an open one is reused and reloaded.
  static void ShowPanel(const std::string& jobNo);
  // A new panel that holds only the job, shown modally.
  static void ShowModalForJob(const std::string& jobNo);

  // ---- controls
  ui::TRadioGroup* rgpAction;
  ui::TLabel *lblActions1, *lblActions2, *lblActions3;
  ui::TEdit* edtSearch;
  ui::TButton *btnSort, *btnLinks, *btnClose;
  ui::TCheckBox* chkJobFilter;
  ui::TPageControl* pgcActions;
  ui::TTabSheet *tbsNew, *tbsReleased, *tbsFinished;
  ui::TDBGrid *grdNewJobs, *grdReleasedJobs, *grdFinishedJobs;
  ui::TButton *btnAutoSelect, *btnUpdateNew, *btnCancelNew, *btnRefreshNew, *btnTravelers;
  ui::TButton* btnRefreshReleased;
  ui::TButton *btnSelectAllFinished, *btnUpdateFinished, *btnCancelFinished, *btnRefreshFinished;
  ui::TPanel* pnlPaging;
  ui::TLabel* lblPageNo;
  ui::TButton *btnPrev, *btnNext;
  ui::TPopupMenu *pmPaging, *pmLinks;
  ui::TMenuItem *mnuPaginate, *mnuEditPageSize;
  ui::TMenuItem *MakeJobs1, *mnuSubcontractServices, *miJobIssues, *JobTrackingLabor1, *miJobReceipts,
      *JobScheduling1, *JobInquiry1, *JobCostProfit1, *JobTransactions1;
  ui::TStatusBar* sbMain;
  ui::TTimer* searchTimer;
  // The first-sequence drop-down of the New list.
  ui::TPanel* pnlFirstSeq;
  ui::TLabel *lblFirstSeqCaption, *lblFsSequence, *lblFsProcess, *lblFsWorkCenter, *lblFsBufferDays,
      *lblFsQueueDays, *lblFsSupplier;
  ui::TCheckBox* chkFsSubcon;

  db::TMemData dxNewJobs, dxReleasedJobs, dxFinishedJobs;
  db::TDataSource dsNewJobs, dsReleasedJobs, dsFinishedJobs;
  db::TQuery qryNewJobs, qryReleasedJobs, qryFinishedJobs, qryJobStatus;
  db::TQuery qrySeqStatus, qrySeqStatusCompletions, qryLinesStatus, qryOutputStatus;

  // ---- state
  int PageSize = 50;
  int PageNo = 1;
  bool Paginate = true;
  bool HasNextPage = false;
  std::string SortTexts[3];
  static const char* const DefaultSortTexts[3];
  int PendingNew = 0, PendingFinished = 0;
  bool JobFilter = false;   // every list holds only the filter job
  bool Superseded = false;  // a modal panel replaces this one
  const std::string& FilterJobNo() const { return filterJobNo_; }
  const std::vector<std::string>& ReleasedJobs() const { return releasedJobs_; }
  core::TMatAlloc& MatAlloc() { return *matAlloc_; }

  // ---- loading
  static bool GetJobStatus(const std::string& jobNo, std::string& status);
  void SetJobFilter(const std::string& jobNo);
  void ReloadAll();
  void actLoadJobsExecute();
  std::string BuildNewJobsSQL() const;
  std::string BuildReleasedJobsSQL() const;
  std::string BuildFinishedJobsSQL() const;
  void UpdatePagination();
  void UpdateLinksButton();
  void UpdateStatusBar();
  void UpdateLinkMenu();
  void SetActionsEnabled(bool enabled);
  bool ActionsEnabled() const;
  int Action() const { return rgpAction->ItemIndex(); }
  db::TMemData& ActiveList();
  ui::TDBGrid& ActiveGrid();
  std::string CurrentJobNo();

  // ---- new jobs
  void grdNewJobsCHANGE_STATUSToggleClick();
  void actCheckAllNewsExecute();
  void actCancelNewExecute();
  void actReleaseNewExecute();
  void ReleaseSelectedJobs();
  void actPrintTravelerExecute();
  // The first-sequence panel for the current New row; false when it stays closed.
  bool grdNewJobsFIRSTSEQ_WC_STATUSPopup();
  bool grdNewJobsFIRSTSEQ_SUBCONPopup();
  void ShowMaterialAllocation();
  void ShowStockStatus();

  // ---- released jobs
  void grdReleasedJobsClick();
  void RunStatusOverride();
  TJobWarningLevels ReadWarningLevels(const std::string& jobNo);

  // ---- finished jobs
  void grdFinishedJobsCHANGE_STATUSToggleClick();
  void acrSelectAllFinishedExecute();
  void actCancelFinishedExecute();
  void actCloseFinishedExecute();
  void CloseSelectedJobs();
  // A status chosen in the "Job Status" pick list of the current Finished row; whether it is taken.
  bool grdFinishedJobsJOBSTATSCloseUp(const std::string& newStatus);

  // ---- shared
  bool HasSelection(db::TMemData& list);
  int CountSelected(db::TMemData& list);
  void SetChangeStatusAll(db::TMemData& list, const std::string& value, bool autoSelect);
  void rgpActionClick();
  void chkJobFilterClick();
  void btnNextClick();
  void btnPrevClick();
  void mnuPaginateClick();
  void mnuEditPageSizeClick();
  void btnSortClick();
  void ApplySortText(const std::string& sortText);
  void edtSearchChange();
  void searchTimerTimer();
  bool FormCloseQuery();

 private:
  void BuildControls();
  void BuildGrids();
  void LoadGrid(db::TQuery& query, db::TMemData& list, const std::function<void(db::TDataSet&, db::TDataSet&)>& hook);
  void CalcNewJobRow(db::TDataSet& row);
  void CalcReleasedJobRow(db::TDataSet& row);
  void BindSearchAndPaging(db::TQuery& query);
  void AttachRowEvents();
  void Link(int screen, const std::function<void(const std::string&)>& open);
  // One job's audit event and status change in one transaction; false when the change failed.
  bool ChangeJobStatusWithEvent(const std::string& jobNo, const std::string& status, int eventId);

  std::string filterJobNo_;
  std::vector<std::string> releasedJobs_;
  bool allocationLoaded_ = false;
  base::TDateTime today_{};
  int revertingTick_ = 0;
  std::unique_ptr<core::TMatAlloc> matAlloc_;
  std::unique_ptr<core::TWorkCenterDataTree> wcTotals_;
};

}  // namespace jobs
