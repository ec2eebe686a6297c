#pragma once
// The screens around remaining job days: the remaining-days inquiry of one job, the load waiting at one work
// centre, and the small pop-up that changes a date shown in a grid cell.
#include <functional>
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace mrp {

class TfrmHoursPopup;
enum class THoursKind;

class TfrmCalcRemJobDays : public coreui::TVyxForm {
 public:
  explicit TfrmCalcRemJobDays(ui::TComponent* owner = nullptr);
  void Load(const std::string& jobNo);
  // While the work-centre schedule is open, the row's remaining setup or labour hours broken down under
  // their cell; otherwise none.
  TfrmHoursPopup* ShowHoursOfRow(THoursKind kind);

  std::string JobNo;
  double DaysToReq = 0, RemSeqDays = 0, RemJobDays = 0, DaysToFinish = 0;
  ui::TEdit *edtJobNo, *edtJobQty, *edtPrimaryOutput, *edtDescription, *edtUM, *edtRequired, *edtFinishDate;
  ui::TPanel* pnlSalesOrder;
  ui::TEdit *edtSONo, *edtSOLine, *edtCustomer;
  ui::TEdit *edtDaysToReq, *edtDaysToReq2, *edtRemSeqDays, *edtRemJobDays, *edtRemJobDays2, *edtDaysToFinish;
  ui::TEdit *edtPriority, *edtSlackToReq, *edtSlackToFinish;
  ui::TButton* btnClose;
  // Pointing at a help picture shows how its figure is made.
  ui::TImage *imgRemJobDaysHelp, *imgRemSeqDaysHelp;
  ui::TPanel *pnlRemJobDaysHelp, *pnlRemSeqDaysHelp;
  ui::TDBGrid* grdWorkCenters;
  db::TMemData mdSequences;
  db::TDataSource dsSequences;
};

// Opens the "Remaining Job Days Inquiry" of the job modally and frees it when closed.
void ShowRemJobDaysInquiry(const std::string& jobNo);

class TfrmWorkCenterLoadInq : public coreui::TVyxForm {
 public:
  explicit TfrmWorkCenterLoadInq(ui::TComponent* owner = nullptr);
  void Load();
  double TotalHours();  // the footer of "Total Hrs"

  std::string WorkCenterName;
  ui::TCheckBox *chkStarted, *chkReady, *chkNext, *chkOpen, *chkNew;
  ui::TButton *btnOutput, *btnClose;
  ui::TDBGrid* grdLoad;
  db::TMemData mdLoad;
  db::TDataSource dsLoad;
};

// Opens the "Load Inquiry" of the work centre modally (one at a time) and frees it when closed.
void ShowLoadInquiry(const std::string& workCenterName);

using TChangeDateHandler = std::function<void(ui::TGridColumn* column, base::TDateTime newDate)>;

class TfrmChangeDate : public coreui::TVyxForm {
 public:
  explicit TfrmChangeDate(ui::TComponent* owner = nullptr);
  void Setup(ui::TGridColumn* column, const std::string& title, TChangeDateHandler handler);
  void btnSaveClick();

  base::TDateTime StartDate;
  ui::TPoint PlacedAt;  // the pop-up's top-left corner in screen coordinates
  ui::TLabel* lblTitle;
  ui::TDateTimePicker *dtpFrom, *dtpTo;
  ui::TButton *btnSave, *btnCancel;

 private:
  ui::TGridColumn* column_ = nullptr;
  TChangeDateHandler handler_;
};

// The top-left corner, in screen coordinates, of a pop-up of the width whose right edge meets the focused
// cell's, just below it.
ui::TPoint UnderCell(ui::TGridColumn* column, int width);

// Opens the pop-up under the focused cell of the column, not modally; the handler is called only for a
// changed date (0 for none).
TfrmChangeDate* ShowChangeDate(ui::TGridColumn* column, const std::string& title, TChangeDateHandler handler,
                               ui::TForm* caller);

}  // namespace mrp
