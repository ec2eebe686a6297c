#pragma once
// "Process Replace": one work-centre or subcontract process replaced by another in every routing sequence of a
// current or pending revision that the user ticks, in one transaction recorded as a batch; and its update
// variant, which copies a process's own definition into the sequences that use it.
#include <memory>
#include <string>

#include "core/ui/grid/sql_grid.h"
#include "core/ui/lookups/work_centre_lookups.h"
#include "core/ui/trees/object_mgr.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/actions.h"
#include "platform/ui/model/form.h"

namespace bom {

enum class TPrcsSwapObjType { prsPpDrpWrkPrc, prsPpDrpSubPrc, prsPpDrpWrkPrcRepl, prsPpDrpSubPrcRepl };

// The process lookups of the screen: for the process to replace (with "Include Inactive") and for the
// replacement, of either kind.
class TPrcsSwapObjMgr : public coreui::TObjectMgr {
 public:
  TPrcsSwapObjMgr();
  coreui::TFrmPopDrpWCProcs* Lookup(bool subcontract, bool replacement);
};

// ---- The history of runs and the sequences of one run

class TStagePrcsBatchCrit : public coreui::TSqlGridCriteria {
 public:
  std::string WorkCentreCaption = "Work Center";
  // Defined at every load: the captions follow the screen's mode.
  bool HasDynamicColumns() override { return true; }
  void AddColumns() override;
  void AddFrom() override;
  void AddOrderBy() override;
  void DefineColumns() override;
};

class TStagePrcsBatchLineCrit : public coreui::TSqlGridCriteria {
 public:
  double Batch = -1;
  void AddColumns() override;
  void AddFrom() override;
  void AddWhere() override;
  void AddOrderBy() override;
  void DefineColumns() override;
};

class TStagePrcsBatchLineFrm : public coreui::TFrmSqlGrid {
 public:
  using coreui::TFrmSqlGrid::TFrmSqlGrid;
  void InitForm() override;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override {
    return std::make_unique<TStagePrcsBatchLineCrit>();
  }
  void MasterScrolled(coreui::TFrmSqlGrid* master) override;
};

class TStagePrcsBatchFrm : public coreui::TFrmSqlGrid {
 public:
  using coreui::TFrmSqlGrid::TFrmSqlGrid;
  void InitForm() override;
  void DefineButtons() override;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override {
    return std::make_unique<TStagePrcsBatchCrit>();
  }
  bool Loaded = false;
};

// ---- The screen

class TFrmStagePrcsSwap : public ui::TForm {
 public:
  explicit TFrmStagePrcsSwap(ui::TComponent* owner = nullptr);
  ~TFrmStagePrcsSwap() override;
  void AfterConstruction() override;

  static TFrmStagePrcsSwap*& Instance();
  // The main menu's "Process Replace" (the open screen of either kind, else a new one) in work-centre mode.
  static TFrmStagePrcsSwap* ShowProcessReplace();
  // From the work-centre and subcontractor screens: the process replaced by itself, its mode by its kind.
  static TFrmStagePrcsSwap* ShowProcessUpdate(const std::string& workCentre, const std::string& process);
  // True for a subcontract process; raises core::EVyxError for an unknown work centre or process.
  static bool CheckWorkCenterProcess(const std::string& workCentre, const std::string& process);

  ui::TPageControl* pgcMain;
  ui::TTabSheet *tbsReplace, *tbsHistory;
  ui::TGroupBox* grpType;
  ui::TRadioButton *rbtWrk, *rbtSub;
  ui::TPanel *pnlTop, *pnlOptions, *pnlWhrUsdTools, *pnlBottom;
  ui::TDBGrid *grdWcPrcs, *grdWhrUsd;
  ui::TCheckBox *chxReplaceCycleTimes, *chxReplaceTasks;
  ui::TButton *btnReplace, *btnCheckAll, *btnUncheckAll, *btnOutputWhrUsd, *btnClose;
  ui::TActionList* ActionList1;
  ui::TAction *actReplace, *actOutputWhrUsd;
  db::TQuery qryProcess, qryWhrUsd, qryTasks;
  db::TMemData dxWcPrcs{"dxWcPrcs"}, dxWhrUsd{"dxWhrUsd"};
  db::TDataSource dsWcPrcs, dsWhrUsd;
  TStagePrcsBatchFrm* History = nullptr;

  bool IsSubcontractMode() const { return subcontract_; }
  const std::string& FromWorkCentre() const { return fromWc_; }
  const std::string& FromProcess() const { return fromProcess_; }
  const std::string& ToWorkCentre() const { return toWc_; }
  const std::string& ToProcess() const { return toProcess_; }
  TPrcsSwapObjMgr& Lookups() { return lookups_; }

  // ---- Steps a variant may replace, in slot order.
  virtual void SetUp();
  virtual std::string GetActionWord() const { return "Replace"; }
  virtual void ClearFromRow();
  virtual void AddFromRow();
  virtual void ExecuteReplace();

  void rbtWrkClick() { SetMode(false); }
  void rbtSubClick() { SetMode(true); }
  void SetMode(bool subcontract);
  void SetFromProcess(const std::string& workCentre, const std::string& process);
  void SetToProcess(const std::string& workCentre, const std::string& process);
  void ClearToRow();
  // The ellipsis (0), clear (1) and where-used (2) buttons of the focused row's process cell.
  void ProcessButtonClick(int button);
  void LoadWhereUsed();
  void CheckAll(bool checked);
  void ActionList1Update();
  void actReplaceExecute();
  void ShowHistory();
  bool FormCloseQuery();

 protected:
  bool updateVariant_ = false;

 private:
  void BuildLayout();
  void BuildProcessQuery();
  void ResetProcessRows();
  void DefineProcessColumns();
  void DefineWhereUsedColumns();
  bool LocateRow(int swapType);
  void FillRow(int swapType);
  void CopyRowValues(int swapType);
  bool SequenceChosen() const;

  TPrcsSwapObjMgr lookups_;
  bool subcontract_ = false;
  bool closed_ = false;  // closed and released: it goes away once the events have run
  std::string fromWc_, fromProcess_, toWc_, toProcess_;
};

class TFrmStagePrcsUpdate : public TFrmStagePrcsSwap {
 public:
  using TFrmStagePrcsSwap::TFrmStagePrcsSwap;
  void SetUp() override;
  std::string GetActionWord() const override { return "Update"; }
  void ClearFromRow() override {}
  void AddFromRow() override {}
  void ExecuteReplace() override;
};

}  // namespace bom
