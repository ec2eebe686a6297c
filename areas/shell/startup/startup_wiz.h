#pragma once
// The start-up wizard: the phases and tasks a new company goes through (kept and ruled by the company
// database), the start-up mode other screens consult, and the "Screen Not Available" notice.
#include <string>

#include "core/data/modules/vyx_query_obj.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"

namespace ui {
class TImageList;
}

namespace shell {

struct TStartupWizCurrPhase {
  int ID = -1;
  std::string Name;
};
struct TStartupWizCurrTask {
  int ID = -1;
  std::string Name;
};
struct TStartupWizUpdate {
  bool Updated = false;
  int ErrorNo = 0;
  std::string ErrorMessage;
};
struct TStartupWizNote {
  std::string TaskName, Note;
};

class TStartupWiz : public core::TVyxQueryObj {
 public:
  TStartupWiz() : core::TVyxQueryObj("JOBDATA2") {}
  std::string ClassName() const override { return "TStartupWiz"; }
  static TStartupWiz& Instance();

  static void GetCurrentPhase(TStartupWizCurrPhase& phase);
  static void GetCurrentTask(TStartupWizCurrTask& task);
  static void LoadPhases(db::TMemData& data);
  static void LoadTasks(int phaseId, db::TMemData& data);
  static void GetTaskNote(int taskId, TStartupWizNote& note);
  static void SaveTaskNote(int taskId, const std::string& text);  // NULL when blank
  static void UpdateTask(int taskId, int status, TStartupWizUpdate& result, double userNumber);
  static int GetActivationTaskId();  // -1 without an IMPSETUP row
  static int GetStartupDayTaskId();
};

// 0 before start-up day, 1 from start-up day until activation, 2 activated or no start-up to go through.
int GetStartupMode();

class TfrmStartupWizDenialMsg : public ui::TForm {
 public:
  explicit TfrmStartupWizDenialMsg(ui::TComponent* owner);
  ui::TImage* imgInfo;
  ui::TLabel* lblMessage;
  ui::TButton* btnOK;
};
void ShowScreenNotAvailable();

// The task note, kept as rich text (RTF) and edited with its bold, italic, underline, font and size.
class TfrmStartupWizNote : public ui::TForm {
 public:
  explicit TfrmStartupWizNote(ui::TComponent* owner, int taskId);
  void FormActivate();
  void SaveNote();
  std::string GetNoteRtf() const;
  void FillFontList();
  void edtNoteSelectionChange();
  bool HasNote = false;
  ui::TPanel* pnlToolbar;
  ui::TSpeedButton *btnBold, *btnItalic, *btnUnderline;
  ui::TComboBox *cbxFont, *cbxFontSize;
  ui::TRichEdit* edtNote;
  ui::TButton *btnSave, *btnCancel, *btnClear;

 private:
  int taskId_;
  bool loaded_ = false;
};
// Shows the note window of the task modally; whether the task has a note afterwards.
bool ShowTaskNote(int taskId);

// The wizard's pictures: the states of phases and tasks (STATUS_IMG_IDX and the status cell), the task
// actions, the note and the launch.
enum TWizardImage { kImgOpen, kImgCurrent, kImgCompleted, kImgClose, kImgReopen, kImgNote, kImgLaunch, kWizardImageCount };
ui::TImageList& WizardImages();

class TfrmStartupWiz : public coreui::TVyxForm {
 public:
  explicit TfrmStartupWiz(ui::TComponent* owner);
  ui::TMenuItem* StartupMenuItem = nullptr;

  void FormCreate();
  void FormShow();
  void FormClose(ui::TCloseAction& action);
  void LoadPhaseList(int phaseId);
  // Modes: 2 (and 0) the current task, 1 the given task, 3 the first, 4 the last.
  void LoadTaskList(int phaseId, int mode, int taskId = -1);
  void UpdateNavButtons();
  void btnNavMasterPrevClick();
  void btnNavMasterNextClick();
  void btnNavMasterCurrentClick();
  void btnNavDetailPrevClick();
  void btnNavDetailNextClick();
  void btnNavDetailCurrentClick();
  void gridMasterChangeNode();
  // A click on a task cell, by its column: the note, the help, the status action or the launch.
  void TaskAction(ui::TGridColumn* column);
  // The hint over a task's cell and whether a click there does something (the hand cursor), for the task
  // grid's row as shown; -1: the focused row.
  std::string TaskHintText(ui::TGridColumn* column, int row = -1) const;
  bool TaskCellClickable(ui::TGridColumn* column, int row) const;

  db::TMemData mdPhases, mdTasks;
  db::TDataSource dsPhases, dsTasks;
  ui::TEdit* edtCurrent;
  ui::TButton* btnIntroVideo;
  ui::TDBGrid *gridMaster, *gridDetail;
  ui::TButton *btnNavMasterPrev, *btnNavMasterNext, *btnNavMasterCurrent;
  ui::TButton *btnNavDetailPrev, *btnNavDetailNext, *btnNavDetailCurrent, *btnExit;
  ui::TGridColumn *colAction, *colTaskNo, *colTask, *colStatus, *colCompleted, *colNote, *colLaunch;
  ui::TPanel* pnlHint;
  ui::TLabel* lblHint;

 private:
  int CurrentPhaseSort() const;
  int CurrentTaskSort() const;
  void Reload(int phaseId, int mode, int taskId);
  void MovePhase(bool forward);
  void MoveTask(bool forward);
  void Launch(int launchType);
  bool loading_ = false, shown_ = false;
  int firstPhaseSort_ = -1, lastPhaseSort_ = -1, firstTaskSort_ = -1, lastTaskSort_ = -1;
  int startupDayId_ = -1, activationId_ = -1;
  ui::TGridColumn* pressedColumn_ = nullptr;
};

// The Startup menu item's command: brings an open wizard to the front, or shows a new one.
void ShowStartupWizard(ui::TMenuItem* startupItem);

// Installs the start-up mode, the wizard and the notice where the main window and the screens below the
// shell look for them; the beta flag lifts the screens' start-up checks.
void InstallStartupWizard();
void UninstallStartupWizard();

}  // namespace shell
