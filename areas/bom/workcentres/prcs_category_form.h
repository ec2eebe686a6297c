#pragma once
// "Process Categories": the stage categories and the work-centre and subcontract processes assigned to each;
// the routing generator and the category lookups offer processes by them.
#include <memory>
#include <string>

#include "areas/bom/workcentres/table_obj_form.h"
#include "core/ui/lookups/work_centre_lookups.h"

namespace bom {

class TFrmPrcsCategory : public TFrmTableObj {
 public:
  explicit TFrmPrcsCategory(ui::TComponent* owner = nullptr);
  ~TFrmPrcsCategory() override;
  static TFrmPrcsCategory*& Instance();
  static TFrmPrcsCategory* ShowCategories() { return ShowTableObjScreen<TFrmPrcsCategory>(); }

  ui::TTabSheet* tbsProcess;
  ui::TPanel* pnlProcessTools;
  ui::TDBGrid* grdProcess;
  ui::TButton *btnAddProc, *btnDelProc, *btnOutpProc;
  ui::TAction *actAddProc, *actDelProc, *actOutpProc, *actAssignWC, *actAssignSub;
  coreui::TFrmPopDrpWrkCentProc* WorkCentreProcesses = nullptr;
  coreui::TFrmPopDrpSubCntrProc* SubcontractProcesses = nullptr;
  int ProcessPage = -1;

  void SetNames() override;
  void DeriveNames() override;
  std::unique_ptr<core::TTableEditObj> CreateTableObj() override;
  void DefineSubPages() override;
  void SetupMainGrid() override;
  void SetupSubGrids() override;
  void SetupDetail() override;
  void SetupOtherActions() override;
  void SetupShortcuts() override;
  void UpdateAction(ui::TAction* action, bool& handled) override;

  // "Assign &Work Center Process" (false) or "Assign &Subcontract Process" (true): the chosen process joins the
  // current category. False when the lookup was cancelled.
  bool AssignProcess(bool subcontract);
  core::TTableEditObj* Processes(bool create);
};

}  // namespace bom
