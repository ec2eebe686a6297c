#pragma once
// The windows that show where an old key is used before it is changed, one row per kind of use with its
// count, and ask for confirmation: items, and work centres (also serving subcontractors).
#include <string>
#include <vector>

#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace admin {

// One where-used check: the text shown and a statement whose first column is the count.
struct TWhereUsedCheck {
  std::string Screen;
  std::string Sql;
};

class TfrmRenameWhereUsedBase : public coreui::TVyxForm {
 public:
  TfrmRenameWhereUsedBase(ui::TComponent* owner, const std::string& caption, const std::string& question);

  ui::TDBGrid* grdWhereUsed;
  ui::TPanel* pnlBottom;
  ui::TLabel* lblQuestion;
  ui::TButton *btnOK, *btnCancel;
  db::TMemData mdWhereUsed;
  db::TDataSource dsWhereUsed;

  std::string OldId;
  bool Confirmed = false;
  int CheckCount = 0, ChecksDone = 0;

  // Runs the checks for the old ID (parameter paramName) and lists those above 0.
  void FillList(const std::vector<TWhereUsedCheck>& checks, const std::string& paramName);
  // The rows listed, as (screen, count).
  std::vector<std::pair<std::string, int>> Rows();
  void btnOKClick();
  void btnCancelClick() { Close(); }

 private:
  coreui::TfrmProgressBar* progress_;
};

class TfrmRenameItemWhereUsed : public TfrmRenameWhereUsedBase {
 public:
  explicit TfrmRenameItemWhereUsed(ui::TComponent* owner = nullptr);
  static const std::vector<TWhereUsedCheck>& Checks();
  static bool Confirm(const std::string& oldId);
};

class TfrmRenameWorkcenterWhereUsed : public TfrmRenameWhereUsedBase {
 public:
  explicit TfrmRenameWorkcenterWhereUsed(ui::TComponent* owner = nullptr);
  // One check per column the rename moves (WorkcenterKeyColumns), so the window counts what will change.
  static std::vector<TWhereUsedCheck> Checks();
  static bool Confirm(const std::string& oldId);
};

}  // namespace admin
