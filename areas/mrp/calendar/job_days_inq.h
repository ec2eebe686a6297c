#pragma once
// The job days inquiry: for a bill of material, revision and job quantity, the shop days a job takes on
// each routing sequence (SP_JOBDAYSCALC), their total and the item's MRP job days beside it.
#include <optional>
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/base/string_list.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace mrp {

class TFrmJobDaysInq : public coreui::TVyxForm {
 public:
  explicit TFrmJobDaysInq(ui::TComponent* owner = nullptr);
  ~TFrmJobDaysInq() override;

  // True when the inquiry was shown (modally); false, after a warning, when the revision has no routing.
  static bool ShowJobDaysCalc(const std::string& itemCode, const std::string& method, double jobQty);
  // The same with the MRP plan's job days shown as "MRP Job Days".
  static bool ShowJobDaysCalcForPlan(const std::string& itemCode, const std::string& method, double jobQty,
                                     double mrpJobDays);
  static TFrmJobDaysInq* Instance();  // the open inquiry, or none

  bool LoadGrid();  // true when rows came back
  void LoadHeaderNumbers();
  void btnChangeQtyClick();
  void chkDisplaySubconClick();
  double GridJobDaysTotal();  // the footer sum of "Job Days"
  void btnOutputGridClick();

  std::string ItemCode, Method;
  double JobQty = 0;
  std::optional<double> PlanJobDays;

  ui::TEdit *edtBOM, *edtRevision, *edtType, *edtStatus;
  ui::TEdit *edtJobQty, *edtCalcJobDays, *edtMrpJobDays, *edtRunSize;
  ui::TButton *btnChangeQty, *btnOutputGrid, *btnClose;
  ui::TCheckBox* chkDisplaySubcon;
  ui::TDBGrid* grdJobDays;
  db::TQuery qryStages, qryHeader;
  db::TDataSource dsStages;
  base::TStringList GridOutputOptions;  // fields the grid output leaves out

 private:
  static bool Open(const std::string& itemCode, const std::string& method, double jobQty,
                   std::optional<double> planJobDays);
  std::string ProcedureCall() const;
  void DefineColumns();
};

}  // namespace mrp
