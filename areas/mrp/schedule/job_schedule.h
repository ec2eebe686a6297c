#pragma once
// The job schedule: the NEW or the RELEASED make jobs a page at a time, each with what it is made for,
// how late it runs and whether its material is there; the planner moves a NEW job's planned start or a
// RELEASED job's finish on work days and prints travellers. Every load runs the supply allocation first
// (and, for NEW jobs, the material allocation), and commits the required dates it moves.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "areas/mrp/schedule/inquiry_rows.h"
#include "areas/mrp/schedule/supply_alloc.h"
#include "core/data/containers/query_pool.h"
#include "core/data/mrp/mat_alloc.h"
#include "core/data/mrp/rem_job_days.h"
#include "core/data/mrp/work_days.h"
#include "core/ui/screens/stale_list_mark.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace ui {
class TMenuItem;
class TPanel;
class TPopupMenu;
class TStatusBar;
}  // namespace ui

namespace mrp {

class TLinkMenu;

class TfrmRescheduleJobs : public coreui::TVyxForm {
 public:
  explicit TfrmRescheduleJobs(ui::TComponent* owner = nullptr);
  ~TfrmRescheduleJobs() override;

  // Opens the schedule, on the job when one is given; raises EVyxError for a job that does not exist or is
  // neither NEW nor RELEASED (no screen stays open then).
  static void ShowJobSchedule(const std::string& jobNo);
  static TfrmRescheduleJobs* Instance();

  // Reloads; a failure is rolled back and shown, and the screen keeps answering.
  void Refresh(bool afterDateChange = false);
  bool ReleasedMode() const { return rbReleased->Checked(); }
  // The demand type of a loaded row: "CTO", "Sales Order", "Job" or "To Stock".
  static std::string DemandType(const TSupplyAlloc& alloc, const std::string& jobNo, bool makeToOrder);

  // Date changes of the current row; false when refused (the reason shown) or not written.
  bool ChangePlannedStart(base::TDateTime date);
  bool ChangeJobFinish(base::TDateTime date);
  // A row edited and not yet saved (the planned start typed into its cell), its open cell editor included.
  bool HasPendingChanges();
  // Asks about pending changes: Save posts (and so writes) the row, Lose cancels it; false for Cancel, which
  // keeps the edit, and, when closing, for a refused save (its reason shown).
  bool SettlePendingChanges(bool closing);

  // The "First WC" panel of the current NEW job: its first in-house sequence with that work centre's queue, or
  // for a subcontracted first sequence its supplier; false (with a notice when there is none) when it does
  // not open.
  bool ShowFirstSequence();
  std::unique_ptr<db::TQuery> FirstSequence;  // the row the panel shows
  TfrmSequencePanel* FirstSequencePanel = nullptr;  // the panel last opened; it frees itself on closing

  // The jobs of the current row or of every row, in grid order.
  std::vector<std::string> TravelerJobs(bool allJobs);
  void PrintTravelers(bool allJobs);

  void btnPrevClick();
  void btnNextClick();
  void miPaginateClick();
  void miEditPageSizeClick();
  void SearchClick();
  void DemandTypeClick();
  void StatusClick();
  void JobFilterClick();

  std::string JobFilter, JobFilterStatus, SearchText;
  int PageSize = 100, Page = 1;
  bool Paginate = true, MorePages = false, Loading = false, RefreshNeeded = false;

  ui::TRadioButton *rbReleased, *rbNew;
  ui::TCheckBox *chkCTO, *chkSalesOrder, *chkJob, *chkToStock, *chkJobFilter;
  ui::TEdit* edtSearch;
  ui::TButton *btnRefresh, *btnTravelers, *btnClose;
  ui::TLabel* lblRefreshNeeded;
  ui::TPanel* pnlPage = nullptr;
  ui::TButton *btnPrev = nullptr, *btnNext = nullptr;
  ui::TLabel* lblPage = nullptr;
  ui::TPopupMenu* popPage = nullptr;
  ui::TMenuItem *miPaginate = nullptr, *miEditPageSize = nullptr;
  std::unique_ptr<coreui::TStaleListMark> Stale;
  ui::TPopupMenu *popTravelers, *popLinks;
  ui::TMenuItem* miSalesOrders;
  ui::TButton *btnLinks, *btnOutput;
  // Shows the link items the user's main-menu rights allow, enabled for a row with a job.
  void UpdateLinks();
  ui::TStatusBar* sbStatus;
  ui::TDBGrid* grdJobs;
  db::TMemData memJob_;
  db::TDataSource dsJob;

  TSupplyAlloc& SupplyAlloc() { return *supplyAlloc_; }
  core::TMatAlloc& MatAlloc() { return *matAlloc_; }

 private:
  void LoadSchedule(bool afterDateChange);
  void BuildRow(core::TQueryPoolCursor& row, bool released);
  void ApplyMode();
  void UpdateControls();
  void ShowStatusBar();
  void DeleteUncheckedDemand();
  ui::TCheckBox* DemandBox(const std::string& demandType);
  bool AllDemandTypes() const;
  void WriteDates(const std::string& jobNo, base::TDateTime start, base::TDateTime finish);
  // Why the day cannot be a planned start (current: the start it replaces); empty when it can.
  std::string PlannedStartRefusal(base::TDateTime day, base::TDateTime current);
  void CheckEditedRow();  // the edited row before it is posted: its start checked, its finish following
  bool datesEdited_ = false;  // the row in edit has a date changed, to be written when it is posted
  void OpenChangeDate(ui::TGridColumn* column);
  void DateChosen(ui::TGridColumn* column, base::TDateTime date);

  std::unique_ptr<TLinkMenu> links_;
  core::TIB_Transaction loadTransaction_{"JobSchedule"};  // before the objects whose statements run on it
  core::TIB_Transaction updateTransaction_{"JobScheduleUpdate"};
  std::unique_ptr<core::TQueryPool> pool_;
  std::unique_ptr<TSupplyAlloc> supplyAlloc_;
  std::unique_ptr<core::TMatAlloc> matAlloc_;
  core::TRemJobDaysObj remJobDays_;
  core::TWorkDaysObj workDays_;
};

}  // namespace mrp
