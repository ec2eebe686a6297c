#pragma once
// The Machines screen (the machine master over its table object) and the lookup of the machines that are
// not on a given work centre.
#include <memory>
#include <string>

#include "areas/bom/workcentres/table_obj_form.h"
#include "core/ui/lookups/work_centre_lookups.h"
#include "platform/ui/controls/std_controls.h"

namespace bom {

class TFrmMachine : public TFrmTableObj {
 public:
  explicit TFrmMachine(ui::TComponent* owner = nullptr);
  ~TFrmMachine() override;
  static TFrmMachine*& Instance();
  static TFrmMachine* ShowMachines() { return ShowTableObjScreen<TFrmMachine>(); }

  ui::TPanel* pnlNotes;
  ui::TLabel* lblNotes;
  ui::TDBMemo* memNotes;
  coreui::TFrmPopDrpWCWrkCent* WorkCentreLookup = nullptr;
  TMachineTableObj& Machines() { return static_cast<TMachineTableObj&>(TableObj()); }

  void SetNames() override { SingularName = "Machine"; }
  std::unique_ptr<core::TTableEditObj> CreateTableObj() override;
  void SetupMainGrid() override;
  void SetupPages() override;
  void SuspendDisplay(bool on) override;
  void TableObjClosed() override;
  void UpdateAction(ui::TAction* action, bool& handled) override;

 private:
  bool lookupBound_ = false;
};

// Machines less those of one work centre (blank: none left out). Machines of no work centre are offered.
class TMchnNotInWcCrit : public coreui::TLookupCriteriaOf<TMchnNotInWcCrit, coreui::TMachineCrit> {
 public:
  std::string NotInWorkCentre;
  void AssignTo(coreui::TLookupCriteria& dest) const override;
  void ClearSearchTexts() override;
  void AddFilterWhere() override;
};

class TFrmPopDrpMchnNotInWc : public coreui::TFrmPopDrpMachine {
 public:
  using coreui::TFrmPopDrpMachine::TFrmPopDrpMachine;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override {
    return coreui::NewCriteria<TMchnNotInWcCrit>();
  }
  void SetNotInWorkCentre(const std::string& workCentre) {
    dynamic_cast<TMchnNotInWcCrit&>(Criteria()).NotInWorkCentre = workCentre;
  }
};

}  // namespace bom
