#pragma once
// "Accounting Periods": the list of accounting periods (GLPERIODS), edited in the grid, and the number of
// periods per fiscal year (GLSETUP.NOOFPERIODS).
#include <optional>
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace ledger {

class TfrmGLPeriod : public coreui::TVyxForm {
 public:
  explicit TfrmGLPeriod(ui::TComponent* owner = nullptr);
  ~TfrmGLPeriod() override;

  void FormShow();
  void FormCloseQuery(bool& canClose);
  void btnAddClick();
  void bbnDeleteClick();
  void btnCancelClick();
  void bbnPrintListClick();
  void bbnOkClick();
  void dxSpinEditNoOfPeriodsExit();
  void dxDBGrid1KeyPress(char32_t& key);

  db::TTable tblGLPeriods;
  db::TDataSource dsGLPeriods;
  ui::TPanel *pnlTop, *pnlButtons;
  ui::TLabel* lblNoOfPeriods;
  ui::TSpinEdit* dxSpinEditNoOfPeriods;
  ui::TDBGrid* dxDBGrid1;
  ui::TButton *btnAdd, *bbnDelete, *btnCancel, *bbnPrintList, *bbnOk;

 private:
  void PeriodsBeforePost(db::TDataSet& data);
  void PeriodFieldChange();
  void SaveNoOfPeriods();
  int PeriodsPerYear() const { return dxSpinEditNoOfPeriods->IntValue(); }
  std::optional<std::string> editId_;  // the identifier the row carried when its edit began
  bool normalising_ = false;
  int storedNoOfPeriods_ = 0;
};

// Opens the screen modally and frees it when it closes.
void ShowAccountingPeriods();
// Shows the form modally and frees it, also when showing fails.
void ShowModalAndFree(ui::TForm* form);

}  // namespace ledger
