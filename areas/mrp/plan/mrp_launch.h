#pragma once
// The small screens around an MRP session: the launch screen that offers to continue, regenerate or
// generate a session, the refusal of a job level with unticked planned jobs, and the per-item error list.
#include <cstdint>
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace mrp {

// The launch screen's answers.
enum TMRPLaunchResult : uint8_t { lrGenerate = 0, lrContinue = 1, lrRegenerate = 2, lrCancel = 3, lrNone = 4 };

class TfrmMRPLaunch : public coreui::TVyxForm {
 public:
  explicit TfrmMRPLaunch(ui::TComponent* owner = nullptr);

  uint8_t Result() const { return result_; }
  void Choose(uint8_t result);  // every button: the result, then close

  ui::TPanel *pnlInProgress, *pnlNew, *pnlButtons;
  ui::TLabel *lblSessionNo, *lblStarted, *lblElapsed, *lblInterval, *lblLevel;
  ui::TLabel *lblLastSessionNo, *lblLastStartedCap, *lblLastStarted, *lblLastFinishedCap, *lblLastFinished,
      *lblLastIntervalCap, *lblLastInterval;
  ui::TButton *btnRegenerate, *btnCancel, *btnContinue, *btnGenerate, *btnCancelNew;

 private:
  uint8_t result_ = lrNone;
};

// The launch result; 3 when the screen is refused while the startup wizard is not done.
uint8_t ShowMRPLaunch();

class TfrmMRPDlgJobConvError : public ui::TForm {
 public:
  explicit TfrmMRPDlgJobConvError(ui::TComponent* owner = nullptr);
  ui::TButton* btnOK;
};

void ShowJobConvError();

// The error list of any dataset with ITEMID and ERRORTEXT, copied in; the source is closed with the list.
class TfrmErrorList : public coreui::TVyxForm {
 public:
  explicit TfrmErrorList(ui::TComponent* owner = nullptr);
  ~TfrmErrorList() override;

  void SetSource(db::TDataSet* source) { source_ = source; }
  void LoadList();
  void btnOutputClick();

  ui::TPanel *pnlTop, *pnlDetail;
  ui::TLabel *lblCount, *lblItem;
  ui::TMemo* memDetail;
  ui::TButton *btnOutput, *btnClose;
  ui::TDBGrid* grdErrors;
  db::TMemData memErrors;
  db::TDataSource dsErrors;

 private:
  void ShowCurrent();
  db::TDataSet* source_ = nullptr;
};

void ShowErrorList(db::TDataSet& source, int top, int left);

}  // namespace mrp
