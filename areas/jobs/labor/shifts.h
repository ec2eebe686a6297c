#pragma once
// The "Shifts" screen: the shop's shifts with their start and stop times and, per shift, its breaks
// (downtime), all kept on the base days of the labour times.
#include <cstdint>
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace jobs {

class TfrmShifts : public coreui::TVyxForm {
 public:
  explicit TfrmShifts(ui::TComponent *owner = nullptr);

  db::TQuery qryShifts, qryBreaks;
  db::TDataSource dsShifts, dsBreaks;
  ui::TDBGrid *grdShifts, *grdBreaks;
  ui::TButton *btnClose, *btnAddShift, *btnDeleteShift, *btnSaveShift, *btnCancelShift;
  ui::TButton *btnAddBreak, *btnDeleteBreak, *btnSaveBreak, *btnCancelBreak;

  // 0 shift list idle, 1 shift edited, 2 shift inserted, 3 break list idle, 4 break edited, 5 break inserted.
  uint8_t EditState = 0;

  void LoadShifts();
  void LoadBreaks();
  void UpdateButtons();
  bool PostShift();
  bool PostBreak();
  void AddShift();
  void AddBreak();
  void DeleteShift();
  void DeleteBreak();
  void CancelShift();
  void CancelBreak();
  // A key typed into the "Shift ID" column; a refused key becomes 0.
  void ShiftIdKeyPress(char32_t &key);
  // Closing posts pending rows first; false keeps the screen open.
  bool CanClose();

 private:
  void ShiftBeforePost();
  void BreakBeforePost();
  void SetState(uint8_t state);
  int loading_ = 0;
};

void ShowShifts();

}  // namespace jobs
