#pragma once
// The shop calendar editor: the weekly pattern of the DEFAULT calendar and its vacations. The vacations
// are edited in a memory copy and written, together with the calendar row, only on Save.
#include <string>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace mrp {

struct TShopVacation {
  double UNINO = 0;
  double CALENDARUNINO = 0;
  std::string DESCRIPT;
  base::TDateTime FROMDATE{}, ENDDATE{};  // 0: none
};

// A vacation as found covering a date (UNINO 0: none).
struct TVacation {
  double UNINO = 0;
  std::string DESCRIPT;
  base::TDateTime FROMDATE{}, ENDDATE{};
};

struct TAddVacation {
  std::string DESCRIPT;
  base::TDateTime FROMDATE{}, ENDDATE{};
};

class TfrmShopCalForEdit;

class TfrmShopCalEdit : public coreui::TVyxForm {
 public:
  explicit TfrmShopCalEdit(ui::TComponent* owner = nullptr);

  static TfrmShopCalEdit* ShowShopCalendar();

  void FormCreate();
  bool FormCloseQuery();
  void btnUpdateClick();
  void btnCancelClick();
  void btnCloseClick();
  void btnAddVacationClick();
  void btnDelVactionClick();
  void btnShowCalClick();
  void chkShowPastClick();
  void dataChanged();
  void vacDataChanged();
  // A From Date typed into the current vacation row; an empty End Date takes it.
  void qryVacationsFROMDATEChange(base::TDateTime fromDate);

  void LoadCalendar();
  // Blocks a save with the user's message; true when the pattern and every vacation may be saved.
  bool ValidateCalendar();

  // The operations the month preview changes the unsaved data through. Weekdays 1 = Sunday ... 7 = Saturday.
  std::string WeekdayFlag(int dayOfWeek) const;
  void SetWeekdayFlag(int dayOfWeek, bool works);
  void SetCalendarRange(base::TDateTime fromDate, base::TDateTime endDate);
  void AddVacation(const TAddVacation& vacation);
  void DeleteVacation(double unino);
  void SetVacationDates(double unino, base::TDateTime fromDate, base::TDateTime endDate);
  void DivideVacation(double unino, base::TDateTime d1, base::TDateTime d2, const std::string& secondDescription);
  TVacation FindVacation(base::TDateTime date) const;

  ui::TCheckBox* chkDay[7];  // Sunday first
  ui::TCheckBox* chkShowPast;
  ui::TButton *btnUpdate, *btnCancel, *btnClose, *btnAddVacation, *btnDelVaction, *btnShowCal;
  ui::TLabel* lblMessage;
  // The vacation copy as the grid edits it: rebuilt from Vacations after every change made in code, and
  // written back to Vacations row by row as the user posts or deletes in the grid.
  ui::TDBGrid* grdVacations;
  db::TMemData mdVacations;
  db::TDataSource dsVacations;

  // The memory copy of the listed vacations and the grid's current row (-1: none).
  std::vector<TShopVacation> Vacations;
  int CurrentVacation = -1;
  bool VacationsChanged = false;
  TfrmShopCalForEdit* Preview = nullptr;  // created on first use

  std::string CalendarName, Descript;
  base::TDateTime CalFromDate{}, CalEndDate{};
  double CalendarUnino = 0;

 private:
  void SaveCalendar();
  void SetPending(bool pending);
  void DefineVacationGrid();
  void ShowVacations();
  int VacationIndex(double unino) const;
  bool fromGrid_ = false;  // a change the grid made itself: Vacations follows it, the grid is not rebuilt
  double deleting_ = 0;
  std::vector<TShopVacation> listed_;  // the vacations as loaded
  bool loading_ = false;
};

// The first 27 characters and "..." when a description is longer than 30, in single quotes.
std::string QuotedVacationName(const std::string& descript);
// "(first - last)" in the short date format, or the single date when both are equal.
std::string DateRangeText(base::TDateTime first, base::TDateTime last);

}  // namespace mrp
