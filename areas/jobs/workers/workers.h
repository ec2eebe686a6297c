#pragma once
// The "Workers" screen (the shop's people: list, detail and labour history) and the "Worker Types" screen.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace coreui {
class TFormOutputer;
}

namespace jobs {

class TfrmEmployees : public coreui::TVyxForm {
 public:
  explicit TfrmEmployees(ui::TComponent* owner = nullptr);
  ~TfrmEmployees() override;
  static TfrmEmployees* Instance();
  static void ShowWorkers();

  // 0 browsing, 1 detail open, 2 new worker.
  int State = 0;

  db::TQuery qryList, qryDetail, qryTypes, qryShifts, qryHistory;
  db::TDataSource dsList, dsDetail, dsTypes, dsShifts, dsHistory;
  ui::TPageControl* pgcWorkers;
  ui::TTabSheet *tbsList, *tbsDetail, *tbsHistory;
  ui::TDBGrid *grdList, *grdHistory;
  ui::TRadioGroup* rgStatus;
  ui::TDBEdit *edtWorkerNo, *edtFirstName, *edtLastName;
  ui::TDBComboBox* cbStatus;
  ui::TDBLookupComboBox *cbType, *cbShift;
  ui::TDBMemo* memNotes;
  ui::TLabel* lblHistoryWorker;
  ui::TDateTimePicker *dtpFrom, *dtpTo;
  ui::TCheckBox* chkHoursOnly;
  ui::TButton *btnFirst, *btnPrior, *btnNext, *btnLast;
  ui::TButton *btnNew, *btnCancel, *btnDelete, *btnOutput, *btnClose, *btnUpdate;

  coreui::TFormOutputer* Outputer = nullptr;  // the Output button over the list and the labour history

  void LoadWorkerList();
  // The output menu under the button, for the grid of the page shown.
  void ShowOutput();
  void LoadJobHistory();
  // Page changes as the user makes them; false when refused.
  bool GoToPage(ui::TTabSheet* page);
  void UpdateButtons();
  void NewWorker();
  bool UpdateWorker();
  void CancelWorker();
  bool DeleteWorker();
  // The first message of the failing check; empty when the detail row may be saved.
  std::string ValidateWorker();
  static int NextWorkerNumber();
  // The reason the worker number cannot be deleted; empty when it can.
  static std::string WorkerDeleteBlock(int workerNo);

 private:
  bool OpenDetail();
  bool DetailModified() const;
  bool loadingPage_ = false;
  int drawnWorkerNo_ = 0;  // the number a new worker was given
};

class TfrmEMtype : public coreui::TVyxForm {
 public:
  explicit TfrmEMtype(ui::TComponent* owner = nullptr);

  db::TQuery tblTypes;
  db::TDataSource dsTypes;
  ui::TDBGrid* grdTypes;
  ui::TButton *btnNew, *btnDelete, *btnCancel, *btnClose;

  void NewType();
  // Posts a pending row in a transaction of its own; false (with the reason shown) when refused.
  bool PostType();
  void CancelType();
  bool DeleteType();
  static bool IsTypeUsed(const std::string& emType);

 private:
  void TypeBeforePost();
};

void ShowWorkerTypes();

}  // namespace jobs
