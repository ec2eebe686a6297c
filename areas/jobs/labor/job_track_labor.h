#pragma once
// The "Job Labor" screen: completed quantities, set-up and labour hours per worker and manual status changes
// on the inside routing sequences of a released make job, posted as costed labour entries; with the hours
// calculator of the Actual Hours tab and the check that a worker's times do not overlap.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "areas/jobs/inquiry/job_progress.h"
#include "areas/jobs/labor/actual_cost_updater.h"
#include "areas/jobs/labor/job_lab_settings.h"
#include "areas/jobs/labor/labor_times.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace coreui {
class TFormOutputer;
class TFrmPopDrpDSetList;
}

namespace jobs {

class TfrmJobTrackLabor : public coreui::TVyxForm {
 public:
  explicit TfrmJobTrackLabor(ui::TComponent* owner = nullptr);
  ~TfrmJobTrackLabor() override;

  static TfrmJobTrackLabor* Instance();
  // Opens the screen on the job (blank: none chosen yet) and, when given, its sequence.
  static void ShowLabor(const std::string& jobNo, bool modal, const std::string& sequence);
  static bool IsReleasedLaborJob(const std::string& jobNo);
  // As IsReleasedLaborJob, saying why not.
  static bool CheckReleasedLaborJob(const std::string& jobNo);

  // ---- header
  db::TQuery qryJobList, qryWorkers, qrySequences, qryShifts, qryShiftBreaks;
  ui::TButtonEdit* edtJobNo;  // its button drops down the job list
  ui::TEdit *edtJobName, *edtJobQty;
  ui::TGroupBox *gbSeq, *gbHours, *gbSubcon;
  ui::TLabel *lblSeq, *lblHours, *lblSubcon;
  ui::TButton *btnSeqStatus, *btnHoursStatus, *btnSubconStatus, *btnLinks, *btnOutput;
  ui::TPageControl* pgcMain;
  ui::TTabSheet *tbsStandard, *tbsActual, *tbsTransactions;

  // ---- the job's labour entries and their reversal
  db::TQuery qryJobTrxns, qryJobTrxnCounts;
  db::TDataSource dsJobTrxns;
  ui::TDBGrid* grdJobTrxns;
  ui::TLabel* lblNoJobTrxns;
  ui::TButton* btnReverse;
  coreui::TFormOutputer* Outputer = nullptr;  // the Output button over the three grids
  void LoadJobTransactions();
  void UpdateReverseButton();
  // False when nothing was reversed.
  bool btnReverseClick();

  // ---- the two entry tabs
  db::TMemData dxStandard, dxActual;
  db::TDataSource dsStandard, dsActual;
  ui::TDBGrid *grdStandard, *grdLabor;
  ui::TDateTimePicker *dtpStdWorkDate, *dtpLaborWorkDate;
  ui::TLabel *lblStdWorker, *lblStdWorkerName, *lblLaborWorkerName;
  ui::TButtonEdit *edtStdWorker, *edtLaborWorker;  // their buttons drop down the workers
  ui::TButton *btnStdWorkerTrxns, *btnLaborWorkerTrxns;
  ui::TButton *btnStdUpdate, *btnLaborUpdate, *btnStdPreFill, *btnStdPreFillAll, *btnLaborPreFill, *btnStdStatus,
      *btnLaborStatus;

  // ---- the hours calculator
  ui::TPanel* pnlHoursCalc;
  ui::TEdit *edtStartTime, *edtEndTime, *edtShift;
  ui::TLabel *lblTimeSource, *lblGrossHrs, *lblBreakHrs, *lblNetHrs;
  ui::TButton *btnShiftEnd, *btnHoursLoadBreaks, *btnAddBreak, *btnDeleteBreak, *btnCancelBreak, *btnUnloadBreaks;
  ui::TButton *btnHoursCalcAccept, *btnHoursCalcClear, *btnHoursCalcCancel;
  db::TMemData dxBreaks;
  db::TDataSource dsBreaks;
  ui::TDBGrid* grdBreaks;
  double GrossHours = 0, BreakHours = 0, NetHours = 0;

  const std::string& JobNo() const { return jobNo_; }
  TJobProgressStatuses& Statuses() { return statuses_; }
  TActualCostUpdater& Updater() { return *updater_; }

  bool LoadJobList();
  void ApplyLaborSettings();
  // Selects the job; false when the user kept the pending entries of the current one.
  bool SelectJob(const std::string& jobNo);
  void LoadSequences();
  void ShowTabs();
  // The worker of a tab by EMPLOYEENO; false when no active worker has it.
  bool SelectWorker(bool standardTab, int employeeNo);
  // The drop-down lists of the job and worker edits: the released jobs (JOBNO, JOBNAME) and the active workers
  // (EMPLOYEENO, LASTNAME, FIRSTNAME); a row taken selects that job or worker.
  coreui::TFrmPopDrpDSetList *JobDropDown = nullptr, *WorkerDropDown = nullptr;
  void DropDownJobs();
  void DropDownWorkers(bool standardTab);
  bool ConfirmDiscardEntries();
  bool HasPendingEntries(bool standardTab);

  void PreFillRow(db::TMemData& rows);
  void PreFillAll();
  void StatusButtonClick(bool standardTab);
  void btnStdUpdateClick();
  void btnLaborUpdateClick();
  void UpdateTab(bool standardTab);
  // Posts the tab's rows in one transaction; false when nothing was committed.
  bool PostEntries(bool standardTab);
  bool CheckLaborTimeOverlaps();
  void ViewWorkerTransactions(bool standardTab);

  // ---- calculator
  void grdLaborNEW_HOURSPopup();
  bool btnHoursCalcAcceptClick();
  void grdLaborNEW_HOURSCloseUp(bool accepted);
  void btnHoursCalcClearClick();
  void btnHoursCalcCancelClick();
  void btnHoursLoadBreaksClick();
  void btnUnloadBreaksClick();
  void btnShiftEndClick();
  void edtShiftChange();
  void SetCalcTimes(base::TDateTime start, base::TDateTime end);
  base::TDateTime CalcStart() const { return calcStart_; }
  base::TDateTime CalcEnd() const { return calcEnd_; }
  void RecalcHours();
  bool CalculatorOpen() const { return pnlHoursCalc->Visible(); }
  std::vector<TLaborBreak> CurrentBreaks();

  // Whether the focused row's cell of the field may be typed into now.
  bool CanEditCell(bool standardTab, const std::string& field);

  // ---- links
  ui::TPopupMenu* pmLinks;
  void LinkJobs();
  void LinkJobIssues();
  void LinkJobReceipts();
  void LinkJobControlPanel();
  void LinkJobInquiry();

 private:
  db::TMemData& Rows(bool standardTab) { return standardTab ? dxStandard : dxActual; }
  bool StandardActive() const;
  void AttachRowEvents(db::TMemData& rows, bool standardTab);
  void valCompScrapLessThaRemaining(db::TMemData& rows, db::TField& field);
  void ComplOrScrapChange();
  void FillEntry(db::TMemData& rows, bool standardTab, bool post);
  void PostRow(db::TMemData& rows, bool standardTab);
  void FinishJobIfDone();
  bool ReloadAfterCommit(const std::string& posted);  // "labor" or "reversal"
  void RefreshIndicators();
  void UpdateButtons(bool standardTab);
  void LoadBreaksForCalc();
  void ClearRows(db::TMemData& rows, bool standardTab);
  int WorkerNo(bool standardTab) const { return standardTab ? stdWorker_ : laborWorker_; }
  bool RowHasTimes(db::TMemData& rows);

  std::string jobNo_, firstSequence_, requestedSequence_;
  ui::TTabSheet* lastTab_ = nullptr;
  int loading_ = 0;
  bool closing_ = false;
  int stdWorker_ = -1, laborWorker_ = -1;  // -1: none chosen
  std::string laborWorkerShift_;
  base::TDateTime laborShiftStop_{};
  bool laborWorkerHasShift_ = false;
  TSafeJobLabSetObj labSettings_;
  std::unique_ptr<TActualCostUpdater> updater_;
  TJobProgressStatuses statuses_;
  db::TQuery qryLabor_, qryInputs_, qryClosed_;
  base::TDateTime calcStart_{}, calcEnd_{};
  bool calcAccepted_ = false;
  // Breaks kept per sequence (REFNO) while the screen is open.
  std::multimap<double, TLaborBreak> rememberedBreaks_;
  std::vector<TShiftBreak> shiftBreaks_;
};

}  // namespace jobs
