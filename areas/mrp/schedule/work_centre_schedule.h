#pragma once
// The foreman's dispatch view: the in-house work centres with their queue and load, and for one work centre
// the routing sequences of open jobs waiting or running there in dispatch order, which he marks for the
// dispatch list, changes the status of and reloads when labour or job lines of a listed job change.
#include <memory>
#include <string>

#include "areas/mrp/schedule/hours_popup.h"
#include "areas/mrp/schedule/inquiry_rows.h"
#include "core/data/mrp/rem_job_days.h"
#include "core/ui/screens/messenger_svc.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace coreui {
class TFrmPopDrpDSetList;
}

namespace mrp {

class TLinkMenu;

// The job labour settings the dispatch list's labour-entry lines follow.
struct TDispatchLaborSettings {
  std::string SetupEntryMode, CompletionsMode;  // 'S' set-up and labour entered as one; 'Q' quantities
  bool StdWorkerReqd = false, LaborLines = false;
  int LaborLinesNum = 0;
};
// The labour-entry lines printed under a sequence of the hours type: a fixed block, then the repeated one.
std::string DispatchLaborLines(const TDispatchLaborSettings& settings, const std::string& hoursType);

class TfrmWorkCentreScheduling : public coreui::TVyxForm {
 public:
  explicit TfrmWorkCentreScheduling(ui::TComponent* owner = nullptr);
  ~TfrmWorkCentreScheduling() override;

  // Opens the one screen, or brings it to the front.
  static void ShowWorkCentreSchedule();
  static TfrmWorkCentreScheduling* Instance();

  // The mark a sequence gets when loaded: the queue-controlled next work centre must have room for a Ready one.
  static bool InitialPrintMark(const std::string& status, const std::string& nextQControl, double nextBufferDays,
                               double nextQueueDays);

  void LoadList();
  bool SelectWorkCentre(const std::string& name);  // moves the list and loads the schedule
  void LoadSchedule(bool keepOrder);
  // The current row's Print tick; false when it was refused or not confirmed.
  bool CanEditPrint();
  bool SetPrint(bool ticked);
  // Writes the status change of the current row with the job's status recalculation, all or nothing.
  bool ApplyStatusChange(const std::string& newStatus);
  // Asks the change the current row's status allows (the status cell's button) and applies it.
  bool AskStatusChange();
  // Writes the machine of the current row's sequence at once (empty text clears it).
  void SetMachine(const std::string& machineId);
  void NoticeRefresh(coreui::TStringObject* notice);
  // Prints the marked sequences as the report "WorkcenterScheduling" (its template when the Reports folder
  // holds one), then stamps the work centre's LASTPRINT.
  void DispatchList();
  // The work centre's capacity figures (JHOURSDAY, THOURSDAY, BUFFERDAYS), written at once; a negative
  // buffer raises EVyxError. Hours a day reload the schedule, keeping the order.
  void SetCapacity(const std::string& field, const base::Variant& value);  // null clears the figure
  void RefreshQueue();
  // Queue control of the work centre ('T' or 'F'), written at once; Queue Days takes its colour again.
  void SetQueueControl(bool on);
  // The capacity edit's text on leaving it: a changed figure is written (SetCapacity), a refused one reported.
  void CapacityEdited(const std::string& field, const std::string& text);
  // The work-centre edit: a listed name moves the list there and shows its schedule; any other is refused
  // and the edit shows the current work centre again.
  bool TypeWorkCentre(const std::string& name);
  // Drops down the work centres with load under the work-centre edit.
  void DropDownWorkCentres();
  coreui::TFrmPopDrpDSetList* WorkCentrePicker = nullptr;
  // How the current row's remaining setup or labour hours are made up, under its cell.
  TfrmHoursPopup* ShowHoursOfRow(THoursKind kind);
  void ShowTotalLoadInquiry();  // the Load Inquiry of the work centre
  bool OnSchedulePage() const;
  void ShowSchedulePage();
  double LoadHours = 0, LoadDays = 0;  // the header's "Total Load"
  // The "Next WC" panel: the job's next sequence and its work centre's queue (or its supplier when
  // subcontracted); false, with a notice at the job's last sequence, when it does not open.
  bool ShowNextSequence();
  TfrmSequencePanel* NextSequencePanel = nullptr;  // the panel last opened; it frees itself on closing
  std::unique_ptr<db::TQuery> NextSequence;  // the header's queue of the work centre ('Started' and 'Ready')
  double QueueHours = 0, QueueDays = 0;
  int ScheduleLoads = 0;  // how many times the schedule was rebuilt

  ui::TCheckBox *chkInclInactive, *chkNext, *chkStarted, *chkReady, *chkOpen;
  ui::TButton *btnRefresh, *btnDispatch, *btnLinks, *btnOutput, *btnClose;
  ui::TSpeedButton* btnCancel;  // undoes a capacity figure typed and not yet written
  ui::TPanel *pnlButtons, *pnlHeader;
  ui::TPageControl* pcMain;
  ui::TTabSheet *tsList, *tsSchedule;
  // The Schedule page's header, all on the current work centre.
  ui::TButtonEdit* edtWorkCenter;
  ui::TEdit* edtWCDescript;
  ui::TGroupBox *gbQueue, *gbCapacity, *gbSeqStatus, *gbTotalLoad;
  ui::TEdit *edtQueueHours, *edtQueueDays, *edtJHoursDay, *edtTHoursDay, *edtBufferDays, *edtLoadHours, *edtLoadDays;
  ui::TCheckBox* chkQControl;
  ui::TButton* btnLoadInquiry;
  ui::TStatusBar* sbSchedule;
  TLinkMenu& Links() { return *links_; }
  ui::TDBGrid *grdList, *grdSchedule;
  db::TMemData mdList, mdSchedule, mdPick;
  db::TDataSource dsList, dsSchedule, dsPick;
  rpt::TppDBPipeline plSchedule{"plSchedule", &mdSchedule};
  rpt::TppReport ppWorkcenterScheduling;
  TDispatchLaborSettings LaborSettings;

 private:
  std::string CurrentWorkCentre();
  void StoreIncludeInactive();
  void BuildDispatchLayout();
  void BuildScheduleHeader();
  void PageChanged();
  void RefreshListRow();  // the computed queue and load days of the current work centre
  void UpdateButtons();
  void ScheduleRowChanged();
  void ShowHeader();
  void ShowQueue();
  // A tick of Print on a row whose watched next work centre has no room is confirmed first.
  void ConfirmPrintMark(db::TField& print);

  std::unique_ptr<TLinkMenu> links_;
  core::TWorkCenterDataTree tree_;
  core::TRemJobDaysObj remJobDays_;
  bool loading_ = false;
  bool rewriting_ = false;  // the screen itself writes the rows: no questions
};

}  // namespace mrp
