#pragma once
// "Work Centers": the in-house work centres with the cost factors that turn the shop rates into their rates,
// their processes with routing values, traveller notes and tasks, and the machines assigned to them.
#include <memory>
#include <string>

#include "areas/bom/workcentres/machine_form.h"
#include "areas/bom/workcentres/table_obj_form.h"
#include "core/data/sql/lists.h"
#include "platform/ui/controls/extra_controls.h"

namespace core {
class TBomSettingsObj;
}

namespace bom {

// The machines not on a work centre, with the moves not yet saved shown as their work centre.
class TMachWcFrmCrit : public coreui::TLookupCriteriaOf<TMachWcFrmCrit, TMchnNotInWcCrit> {
 public:
  core::TNameValueList Pending;  // machine ID -> work centre, both as SQL literals
  void AssignTo(coreui::TLookupCriteria& dest) const override;
  void ClearSearchTexts() override;
  void AddColumns() override;
};

class TFrmPopDrpMachWcFrm : public TFrmPopDrpMchnNotInWc {
 public:
  using TFrmPopDrpMchnNotInWc::TFrmPopDrpMchnNotInWc;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override {
    return coreui::NewCriteria<TMachWcFrmCrit>();
  }
  // The machine's work centre as the next save leaves it (blank: none).
  void SetPendingWorkCentre(const std::string& machineId, const std::string& workCentre);
  TMachWcFrmCrit& PendingCriteria() { return dynamic_cast<TMachWcFrmCrit&>(Criteria()); }
};

class TFrmWorkCenter : public TFrmTableObj {
 public:
  explicit TFrmWorkCenter(ui::TComponent* owner = nullptr);
  ~TFrmWorkCenter() override;
  static TFrmWorkCenter*& Instance();
  static TFrmWorkCenter* ShowWorkCenters() { return ShowTableObjScreen<TFrmWorkCenter>(); }

  // Main page.
  ui::TButton* btnWCWhrUsd;
  ui::TPanel* pnlShopRates;
  ui::TButtonEdit *edtShopRateLabor, *edtShopRateOH;
  // Detail page.
  ui::TTabSheet* tbsWCDetail;
  ui::TGroupBox *grpWorkCenter, *grpRates;
  ui::TDBEdit *edtWORKCENTERNAME, *edtDESCRIPT;
  ui::TDBCheckBox *chxWCActive, *chxPartWorker;
  ui::TPanel* navWCDetail;
  ui::TButton *btnDetailPrior, *btnDetailNext;
  ui::TButtonEdit *edtShopRateSetupDtl, *edtShopRateLaborDtl, *edtShopRateOHDtl;
  ui::TSpinEdit *speSetupFactor, *speLaborFactor, *speOHFactor;
  ui::TCurrencyEdit *edtSetupRate, *edtLaborRate, *edtOHRate;
  // Processes page.
  ui::TTabSheet* tbsProcess;
  ui::TPanel *pnlProcessTools, *pnlProcessLower;
  ui::TDBGrid* grdProcess;
  ui::TPageControl* pgcProcess;
  ui::TTabSheet *tbsTravNotes, *tbsTasks;
  ui::TDBMemo *memTravNotes, *memTaskNotes;
  ui::TPanel *pnlTaskTools, *pnlTaskNotes;
  ui::TDBGrid* grdTask;
  ui::TButton* btntaskTempl;
  db::TDataSource dsTask;
  // Machines page.
  ui::TTabSheet* tbsMachine;
  ui::TPanel *pnlMachineTools, *pnlMachineNotes;
  ui::TDBGrid* grdMachine;
  ui::TDBMemo* memMachineNotes;
  ui::TAction *actWCWhrUsd, *actAddProcess, *actDelProcess, *actOutpProcess, *actWCPrcsWhrUsd, *actWCPrcsSwap,
      *actAddTask, *actDelTask, *actOutpTask, *actAddMachine, *actDelMachine, *actOutpMachine;
  TFrmPopDrpMachWcFrm* MachineLookup = nullptr;
  int ProcessPage = -1, MachinePage = -1;

  TWorkCentTableObj& WorkCenters() { return static_cast<TWorkCentTableObj&>(TableObj()); }
  TWrkCentPrcsTblObj* Processes(bool create);
  TWCMchnTableObj* Machines(bool create);
  TWrkCentPrcsTskTblObj* Tasks(bool create);
  core::TBomSettingsObj& Settings();

  void SetNames() override;
  std::unique_ptr<core::TTableEditObj> CreateTableObj() override;
  void LoadRows() override;
  void DefineSubPages() override;
  void SetupMainGrid() override;
  void SetupSubGrids() override;
  void SetupPages() override;
  void SetupDetail() override;
  void SetupOtherActions() override;
  void TableObjLoaded() override;
  void TableObjClosed() override;
  void PageChanging(bool& allow) override;
  void PageChanged() override;
  void SetupShortcuts() override;
  void BindSubPage(int index) override;
  void UpdateAction(ui::TAction* action, bool& handled) override;
  bool SaveChanges() override;
  void AddMainRow() override;
  void DeleteMainRow() override;
  void CreateOutputExclusions(base::TStringList& list) override;

  // Every activation: the shop rates read again into their edits, then the rates of the factors.
  void FormActivate();
  void SetFactorFormats();
  void RatesFromFactors();
  void FactorsFromRates();
  void ShowRateColours();
  void ShopRateButtonClick();
  bool IsUsedInActiveBoms();
  void FillMachinePickList();
  void BindTaskPanel();
  void UpdateProcessActions();
  // Tasks and machines.
  void AddTask();
  void AddTaskTemplate();
  void AddMachine();
  void DeleteMachine();
  bool IsMachineScreenOpen();
  void SetupHoursButtonClick();
  void HoursPerProcessButtonClick();

 private:
  void ShowShopRates();
  void WriteFactor(ui::TSpinEdit* edit, const char* field, double value);
  int changing_ = 0;
  bool processGridRegistered_ = false;
  std::string taskOrderBefore_;  // the Order of the task being edited, as it was
  db::TDataSource dsDetail_;
};

}  // namespace bom
