/*
 * Declares two parallel class trees: criteria that build a lookup's SQL, and pop-up forms that
 * show the result. A form's CreateCriteria picks the criteria class that belongs to it, and form
 * methods cast Criteria() back to a type in that tree, so the two have to be changed together. The
 * process forms read the picked row through getters and pass it to a routing row through three
 * Copy methods. The swap forms add SwapProcess, and SwapWorkCenterProcess chooses between them by
 * the row's ISOUTSIDE.
 */
#pragma once
// Work-centre lookups (all, in-house, subcontract), the lookups of their processes that copy a process into a
// routing row, and the swap of a routing row's process.
#include <map>
#include <memory>
#include <string>

#include "core/ui/lookups/built_lookup_crit.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/base/string_list.h"
#include "platform/db/dataset.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

// ---- Criteria

class TWorkCenterCrit : public TLookupCriteriaOf<TWorkCenterCrit, TBuiltLookupCrit> {
 public:
  TWorkCenterCrit();
  // Read by the contains search and by the process join; the begins-with condition on work centres
  // ignores it.
  bool IncludeInactive = false;
  base::TStringList ExcludedNames;  // sorted, duplicates ignored

  void AssignTo(TLookupCriteria& dest) const override;
  void ClearSearchTexts() override;
  bool SameFilters(const TLookupCriteria&) const override { return false; }  // every search runs again
  void DefineColumns() override;

  void AddColumns() override;
  void AddFrom() override;
  void AddContainsWhere() override;
  void AddKeyWhere() override;
  void AddOrderBy() override;
  void AddKeyCountWhere(const std::string& key) override;
  // Called from the contains, begins-with and key count methods, so an override changes the
  // exclusion in all three at once.
  virtual void AddExclusionWhere();
  // Virtual, like the two below, so that TWCProcsCrit can switch name exclusions off.
  virtual void SetExcludedNames(const base::TStringList& names);
  virtual void AddExcludedNames(const base::TStringList& names);
  virtual void AddExcludedName(const std::string& name);
};

// In-house (IsOutside false) or subcontract work centres only.
class TWCWrkCentOrSubCntrCrit : public TLookupCriteriaOf<TWCWrkCentOrSubCntrCrit, TWorkCenterCrit> {
 public:
  // Set by a subclass constructor and left alone by ClearSearchTexts, so a reset keeps the lookup
  // on its own kind.
  bool IsOutside = false;
  void AssignTo(TLookupCriteria& dest) const override;
  void DefineColumns() override;
  void AddContainsWhere() override;
  void AddKeyWhere() override;
  void AddKeyCountWhere(const std::string& key) override;
};

// Needs no code of its own: the default IsOutside of false already limits it to in-house work
// centres.
class TWCWrkCentCrit : public TLookupCriteriaOf<TWCWrkCentCrit, TWCWrkCentOrSubCntrCrit> {};

class TWCSubCntrCrit : public TLookupCriteriaOf<TWCSubCntrCrit, TWCWrkCentOrSubCntrCrit> {
 public:
  // The flag is set in the constructor, so criteria made through CreateCriteria are limited to
  // subcontract rows from the first search on.
  TWCSubCntrCrit() { IsOutside = true; }
  void DefineColumns() override;
};

// The processes of work centres, from one process table joined to WORKCENTER. Exclusions are pairs of a work
// centre and one of its processes.
class TWCProcsCrit : public TWorkCenterCrit {
 public:
  // Empty until a subclass constructor calls SetProcessSource, so this class serves as a base and
  // can't build a usable query alone.
  std::string ProcessTable, ProcessAlias, ProcessKeyField;
  bool ProcessIsOutside = false;
  // The key is the work centre alone, so there is room for one excluded process per work centre.
  std::map<std::string, std::string> ExcludedProcesses;  // work centre -> process id

  void AssignTo(TLookupCriteria& dest) const override;
  void ClearSearchTexts() override;
  void DefineColumns() override;
  void AddColumns() override;
  void AddFrom() override;
  void AddContainsWhere() override;
  void AddOrderBy() override;
  void AddExclusionWhere() override;
  // Names have no effect in the process lookups: AddExclusionWhere reads only ExcludedProcesses
  // here, and these three calls are emptied to match.
  void SetExcludedNames(const base::TStringList&) override {}
  void AddExcludedNames(const base::TStringList&) override {}
  void AddExcludedName(const std::string&) override {}
  void AddExcludedProcess(const std::string& workCenter, const std::string& processId);

 protected:
  // The in-house and subcontract subclasses call this in their constructors, and the classes
  // derived from those inherit the result.
  void SetProcessSource(const std::string& table, const std::string& alias, const std::string& keyField,
                        bool outside);
  // The process category column and its join.
  void AddCategoryColumnDef();
  // Goes with AddCategoryJoin: the field is read through the alias SCP, so a class that uses one
  // has to use the other.
  void AddCategoryColumn();
  void AddCategoryJoin();
};

// In-house processes, read from WC_PROCESS. The false in SetProcessSource makes the contains
// search keep work centres that aren't outside.
class TWrkCentProcCrit : public TLookupCriteriaOf<TWrkCentProcCrit, TWCProcsCrit> {
 public:
  TWrkCentProcCrit() { SetProcessSource("WC_PROCESS", "WCPW", "PROCESS_ID", false); }
  void AddColumns() override;
};

class TWCPrcCtgyCrit : public TLookupCriteriaOf<TWCPrcCtgyCrit, TWrkCentProcCrit> {
 public:
  void DefineColumns() override;
  void AddColumns() override;
  void AddFrom() override;
};

// Criteria of the in-house swap form: the usual process fields plus the number of task rows per
// process.
class TSwapWCProcCrit : public TLookupCriteriaOf<TSwapWCProcCrit, TWrkCentProcCrit> {
 public:
  void AddColumns() override;
};

// Derives from the swap criteria and not from TWCPrcCtgyCrit, which keeps the task count; the
// category steps are shared through the helpers of TWCProcsCrit instead.
class TSwapWCPrcCtgyCrit : public TLookupCriteriaOf<TSwapWCPrcCtgyCrit, TSwapWCProcCrit> {
 public:
  void DefineColumns() override;
  void AddColumns() override;
  void AddFrom() override;
};

// Subcontract processes, read from SUBCON_PROCESS. The true in SetProcessSource makes the contains
// search keep outside work centres.
class TSubCntrProcCrit : public TLookupCriteriaOf<TSubCntrProcCrit, TWCProcsCrit> {
 public:
  TSubCntrProcCrit() { SetProcessSource("SUBCON_PROCESS", "WCPS", "PROCESS_ID", true); }
  void DefineColumns() override;
  void AddColumns() override;
};

// Serves both the plain and the swap form with categories, since the subcontract swap uses no task
// count.
class TSubPrcCtgyCrit : public TLookupCriteriaOf<TSubPrcCtgyCrit, TSubCntrProcCrit> {
 public:
  void DefineColumns() override;
  void AddColumns() override;
  void AddFrom() override;
};

// Machines: of one work centre (blank: any), active ones only (after a reset), less a list of IDs.
class TMachineCrit : public TLookupCriteriaOf<TMachineCrit, TBuiltLookupCrit> {
 public:
  TMachineCrit();
  std::string WorkCentre;
  bool ActiveOnly = true;
  base::TStringList ExcludedIds;  // sorted, duplicates ignored

  void AssignTo(TLookupCriteria& dest) const override;
  void ClearSearchTexts() override;
  bool SameFilters(const TLookupCriteria&) const override { return false; }  // every search runs again
  void DefineColumns() override;

  void AddColumns() override;
  void AddFrom() override;
  void AddContainsWhere() override;
  void AddKeyWhere() override;
  void AddOrderBy() override;
  void AddKeyCountWhere(const std::string& key) override;
  // Holds the work centre, exclusion and active conditions. An override that adds more has to call
  // this one, or those filters are lost from the searches and the key count.
  virtual void AddFilterWhere();
};

// ---- Forms

class TFrmPopDrpWorkCenter : public TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpWorkCenter(ui::TComponent* owner = nullptr);
  // Made in the constructor and hidden by InitForm; subclasses may put further controls on it, as
  // the swap form does.
  ui::TPanel* pnlCtrls;
  ui::TCheckBox* chxInactives;

  void InitForm() override;
  void CopyControlsToCriteria() override;
  void CopyCriteriaToControls() override;
  virtual void ShowActiveColumn();
  // Pure virtual, so this class can't be created by itself. The process forms build their caption
  // from it.
  virtual std::string GetKindCaption() const = 0;

  std::string GetWorkCenterName();
  bool IsSubcontract();
  bool GetIncludeInactive() const { return chxInactives->Checked(); }
  // Sets the box alone; the criteria follow when CopyControlsToCriteria runs.
  void SetIncludeInactive(bool on) { chxInactives->SetChecked(on); }
  void SetShowInactiveOption(bool show);
  void chxCritMouseUp();

 protected:
  // Has to name a field that the criteria both define as a column and select, since
  // ShowActiveColumn finds the column by this name.
  virtual std::string ActiveFieldName() const { return "WC_ACTIVE"; }
};

class TFrmPopDrpWCWrkCent : public TFrmPopDrpWorkCenter {
 public:
  explicit TFrmPopDrpWCWrkCent(ui::TComponent* owner = nullptr);
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TWCWrkCentCrit>(); }
  std::string GetKindCaption() const override { return "Work Center"; }
};

class TFrmPopDrpWCSubCntr : public TFrmPopDrpWorkCenter {
 public:
  explicit TFrmPopDrpWCSubCntr(ui::TComponent* owner = nullptr);
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TWCSubCntrCrit>(); }
  std::string GetKindCaption() const override { return "Subcontractor"; }
};

class TFrmPopDrpWCProcs : public TFrmPopDrpWorkCenter {
 public:
  explicit TFrmPopDrpWCProcs(ui::TComponent* owner = nullptr);
  void InitForm() override;

  std::string GetProcessId();
  std::string GetProcessDescr();
  bool IsProcessActive();
  void AddExcludedProcess(const std::string& workCenter, const std::string& processId);
  // The row the next pop-up opens on, when the list shows it; empty names open on the first row.
  void PositionOn(const std::string& workCenter, const std::string& processId);
  void BeforePopup() override;

  // The copy is split in three so that a swap can leave out the rates and still take over the
  // process and its notes.
  virtual void CopyProcessFields(db::TDataSet& row) = 0;
  virtual void CopyRateFields(db::TDataSet& row) = 0;
  virtual void CopyNotes(db::TDataSet& row) = 0;
  // STAGE and ISOUTSIDE where the row has them, then the process, its rates (or values) and notes.
  virtual void CopyToRoutingRow(db::TDataSet& row, const base::Variant& stage);

 protected:
  std::string ActiveFieldName() const override { return "PROCESS_ACTIVE"; }

 private:
  // Kept from one pop-up to the next; unless both are filled, no row is looked up.
  std::string positionWc_, positionProcess_;
};

class TFrmPopDrpWrkCentProc : public TFrmPopDrpWCProcs {
 public:
  explicit TFrmPopDrpWrkCentProc(ui::TComponent* owner = nullptr);
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TWrkCentProcCrit>(); }
  std::string GetKindCaption() const override { return "Work Center"; }

  // This getter and those below read the lookup's current row, so they describe the pick only
  // while that row stays current.
  double GetSetupHours();
  double GetPartsPerHour();
  double GetUtilization();
  double GetQueueDays();
  std::string GetMachineId();
  std::string GetBackflush();  // "T" / "F"
  base::Variant GetTravellerNotes();

  void CopyProcessFields(db::TDataSet& row) override;
  void CopyRateFields(db::TDataSet& row) override;
  void CopyNotes(db::TDataSet& row) override;
};

// Only the criteria differ. The getters and Copy methods work unchanged, because the category
// criteria still select the fields of their base.
class TFrmPopDrpWCPrcCtgy : public TFrmPopDrpWrkCentProc {
 public:
  using TFrmPopDrpWrkCentProc::TFrmPopDrpWrkCentProc;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TWCPrcCtgyCrit>(); }
};

class TFrmPopDrpSwapWCProc : public TFrmPopDrpWrkCentProc {
 public:
  explicit TFrmPopDrpSwapWCProc(ui::TComponent* owner = nullptr);
  // InitForm ticks both. SwapProcess reads them after the pop-up closes with OK, so the user's
  // last choice counts.
  ui::TCheckBox *ReplaceCycleTimesBox, *ReplaceTasksBox;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TSwapWCProcCrit>(); }
  void InitForm() override;
  // taskMode 0 marks the old task rows deleted (BOM_ROW_STATE 4), 1 deletes them.
  bool SwapProcess(db::TDataSet& row, const std::string& workCenter, db::TDataSet* taskLines, int taskMode,
                   const std::string& processId);
};

// Inherits SwapProcess and can be handed to SwapWorkCenterProcess as wcForm, which then offers the
// list with categories.
class TFrmPopDrpSwpWCPrcCtgy : public TFrmPopDrpSwapWCProc {
 public:
  using TFrmPopDrpSwapWCProc::TFrmPopDrpSwapWCProc;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TSwapWCPrcCtgyCrit>(); }
};

class TFrmPopDrpSubCntrProc : public TFrmPopDrpWCProcs {
 public:
  explicit TFrmPopDrpSubCntrProc(ui::TComponent* owner = nullptr);
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TSubCntrProcCrit>(); }
  std::string GetKindCaption() const override { return "Subcontractor"; }

  std::string GetSupplier();
  double GetPrice();
  std::string GetUom();
  double GetMultiplier();  // 1 for a stored value of 0 or less
  double GetCost();
  double GetLeadTime();
  base::Variant GetTravellerNotes();
  base::Variant GetPoNotes();

  void CopyProcessFields(db::TDataSet& row) override;
  void CopyRateFields(db::TDataSet& row) override;
  void CopyNotes(db::TDataSet& row) override;
};

class TFrmPopDrpSubPrcCtgy : public TFrmPopDrpSubCntrProc {
 public:
  using TFrmPopDrpSubCntrProc::TFrmPopDrpSubCntrProc;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TSubPrcCtgyCrit>(); }
};

// Inherits CreateCriteria, so it searches the same list as TFrmPopDrpSubCntrProc. It has no
// Replace boxes: a swap here takes over rates and notes in any case.
class TFrmPopDrpSwapSubProc : public TFrmPopDrpSubCntrProc {
 public:
  explicit TFrmPopDrpSwapSubProc(ui::TComponent* owner = nullptr);
  void InitForm() override;
  bool SwapProcess(db::TDataSet& row, const std::string& workCenter, const std::string& processId);
};

// Joins the swap of its base with the category criteria, and can be handed to
// SwapWorkCenterProcess as subForm.
class TFrmPopDrpSwpSubPrcCtgy : public TFrmPopDrpSwapSubProc {
 public:
  using TFrmPopDrpSwapSubProc::TFrmPopDrpSwapSubProc;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TSubPrcCtgyCrit>(); }
};

// The machine lookup; its kind may leave out more (the machines of a work centre).
class TFrmPopDrpMachine : public TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpMachine(ui::TComponent* owner = nullptr);
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TMachineCrit>(); }
  void InitForm() override;
  // Finds typed text by a partial match on MACHINESID in the rows already loaded.
  bool LocateSearchText() override;

  std::string GetMachineId();
  std::string GetDescription();
  bool GetActive();
  double GetUniId();
  std::string GetWorkCentre();
  void SetExcludedMachines(const base::TStringList& ids);
  // Throws std::bad_cast if a subclass's CreateCriteria returns something not derived from
  // TMachineCrit. It gives a reference to the form's own criteria, so changes made through it act
  // on the next search.
  TMachineCrit& MachineCriteria() { return dynamic_cast<TMachineCrit&>(Criteria()); }

 private:
  std::string FieldText(const std::string& name);
};

// Swaps the process of the row's current routing line through the subcontract or the work-centre swap (the
// form given, or a new one freed afterwards): 1 when swapped, else -1.
int SwapWorkCenterProcess(db::TDataSet& row, db::TDataSet* taskLines, int taskMode, TFrmPopDrpSwapSubProc* subForm,
                          TFrmPopDrpSwapWCProc* wcForm);

}  // namespace coreui
