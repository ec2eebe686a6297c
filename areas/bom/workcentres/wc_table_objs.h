#pragma once
// The work-centre master data held in memory for the table screens: work centres and subcontractors (rows of
// WORKCENTER told apart by ISOUTSIDE) with their processes, the tasks of a work-centre process, the machines
// of a work centre and the machine master. Each usage counter counts the tables a row is used in, not rows.
#include <string>
#include <utility>
#include <vector>

#include "core/data/tables/multi_row_values_obj.h"
#include "platform/base/string_list.h"

namespace bom {

// A table whose rows carry an active flag: inactive rows can be left out of the load by a filter.
class TActiveTblEdtObj : public core::TTableEditObj {
 public:
  std::string ClassName() const override { return "TActiveTblEdtObj"; }
  // Adds the filter or replaces its value; gives its index. Column names match without regard to case.
  int SetFilter(const std::string& column, const base::Variant& value);
  bool RemoveFilter(const std::string& column);
  void SetIncludeInactive(bool include);
  bool IncludesInactive() const;
  virtual std::string GetActiveColumnName() const = 0;

 protected:
  void AddWhereClauses() override;

 private:
  std::vector<std::pair<std::string, base::Variant>> filters_;
};

class TWCProcessTblObj;

// Work centres and subcontractors: one name space, so an ID is free only when neither kind uses it.
class TWCTableObj : public TActiveTblEdtObj {
 public:
  std::string ClassName() const override { return "TWCTableObj"; }
  std::string GetTableName() const override { return "WORKCENTER"; }
  std::string GetActiveColumnName() const override { return "WC_ACTIVE"; }
  virtual bool IsOutside() const = 0;
  bool IsUsed();
  // False with the message (and show set) when another row of either kind has the ID.
  bool CheckIdFree(const std::string& id, std::string& message, bool& show);

 protected:
  void DefineColumns() override;
  virtual void DefineBaseColumns();
  // The process sub-table of the current row: made and loaded when create is set, else only a loaded one.
  virtual TWCProcessTblObj* ProcessTable(bool create) = 0;
  void FieldValidate(db::TField& field) override;
  void InsertCurrentRow() override;
  bool ValidateRow(std::string& reason, bool& show) override;
};

class TWrkCentPrcsTblObj;
class TWCMchnTableObj;

class TWorkCentTableObj : public TWCTableObj {
 public:
  static std::string StaticClassName() { return "TWorkCentTableObj"; }
  std::string ClassName() const override { return StaticClassName(); }
  bool IsOutside() const override { return false; }
  // Takes the machine off the work centre's processes and machine list; true when either changed.
  bool ReassignMachine(const std::string& workCentre, const std::string& machineId);

 protected:
  void DefineBaseColumns() override;
  void RegisterSubTables() override;
  TWCProcessTblObj* ProcessTable(bool create) override;
};

class TSubCntrTableObj : public TWCTableObj {
 public:
  static std::string StaticClassName() { return "TSubCntrTableObj"; }
  std::string ClassName() const override { return StaticClassName(); }
  bool IsOutside() const override { return true; }
  void SetTradingName(const std::string& text);

 protected:
  void DefineBaseColumns() override;
  void RegisterSubTables() override;
  TWCProcessTblObj* ProcessTable(bool create) override;
};

// The processes of one work centre or subcontractor.
class TWCProcessTblObj : public core::TSubTableEditObj {
 public:
  std::string ClassName() const override { return "TWCProcessTblObj"; }
  static void GetLinkColumns(core::TLinkColNamePairs& pairs) { pairs.Put("WORKCENTERNAME", "WORKCENTERNAME"); }
  bool IsUsed();
  // Used by a method that is current or pending.
  bool HasActiveBomUse();
  virtual std::string Alias() const = 0;

 protected:
  void DefineColumns() override;
};

class TWrkCentPrcsTblObj : public TWCProcessTblObj {
 public:
  static std::string StaticClassName() { return "TWrkCentPrcsTblObj"; }
  std::string ClassName() const override { return StaticClassName(); }
  std::string GetTableName() const override { return "WC_PROCESS"; }
  std::string Alias() const override { return "WCPRCS"; }
  double GetHoursPerPart();
  void SetHoursPerPart(double hours);
  void SetHoursType(const std::string& text);  // "Standard" or "Actual"
  bool HasMachine(const std::string& machineId);
  bool ClearMachine(const std::string& machineId);

 protected:
  void DefineColumns() override;
  void RegisterSubTables() override;
  void InitNewRow() override;
  void FieldChanged(db::TField& field) override;
  bool Validate(std::string& reason, bool& show) override;
};

class TSubCntrPrcsTblObj : public TWCProcessTblObj {
 public:
  static std::string StaticClassName() { return "TSubCntrPrcsTblObj"; }
  std::string ClassName() const override { return StaticClassName(); }
  std::string GetTableName() const override { return "SUBCON_PROCESS"; }
  std::string Alias() const override { return "SCPROC"; }

 protected:
  void DefineColumns() override;
  void FieldChanged(db::TField& field) override;
  void CheckFieldWritable(db::TField& field) override;
};

// The tasks a routing sequence takes with a work-centre process, one per task type.
class TWrkCentPrcsTskTblObj : public core::TSubTableEditObj {
 public:
  static std::string StaticClassName() { return "TWrkCentPrcsTskTblObj"; }
  std::string ClassName() const override { return StaticClassName(); }
  static void GetLinkColumns(core::TLinkColNamePairs& pairs) {
    pairs.Put("WORKCENTERNAME", "WORKCENTERNAME");
    pairs.Put("PROCESS_ID", "PROCESS_ID");
  }
  std::string GetTableName() const override { return "WC_PRCS_TASK"; }

 protected:
  void DefineColumns() override;
};

// The machines of a work centre: adding one assigns an existing machine, removing one unassigns it.
class TWCMchnTableObj : public core::TSubTableUpdOnlyObj {
 public:
  static std::string StaticClassName() { return "TWCMchnTableObj"; }
  std::string ClassName() const override { return StaticClassName(); }
  static void GetLinkColumns(core::TLinkColNamePairs& pairs) { pairs.Put("WORKCENTERNAME", "WORKCENTERNAME"); }
  std::string GetTableName() const override { return "MACHINES"; }
  void ListActiveMachineIds(base::TStringList& list);
  bool RemoveMachine(const std::string& machineId);

 protected:
  void DefineColumns() override;
};

// The machine master.
class TMachineTableObj : public TActiveTblEdtObj {
 public:
  static std::string StaticClassName() { return "TMachineTableObj"; }
  std::string ClassName() const override { return StaticClassName(); }
  std::string GetTableName() const override { return "MACHINES"; }
  std::string GetActiveColumnName() const override { return "MCHN_ACTIVE"; }
  bool IsUsed();
  bool Save() override;

 protected:
  void DefineColumns() override;
  void InitNewRow() override;
  void InsertCurrentRow() override;
};

// Process categories, each with the work-centre and subcontract processes assigned to it.
class TPRCSCTGRYTableObj : public TActiveTblEdtObj {
 public:
  static std::string StaticClassName() { return "TPRCSCTGRYTableObj"; }
  std::string ClassName() const override { return StaticClassName(); }
  std::string GetTableName() const override { return "STAGE_CTGRY"; }
  std::string GetActiveColumnName() const override { return "STAGE_CTGRY_ACTIVE"; }

 protected:
  void DefineColumns() override;
  void RegisterSubTables() override;
};

// The processes of one category: only the three key columns are written; the kind, description and active
// flag come from the process and its work centre, and a process of an inactive work centre reads inactive.
class TPRCSCTGRYProcs : public core::TSubTableEditObj {
 public:
  static std::string StaticClassName() { return "TPRCSCTGRYProcs"; }
  std::string ClassName() const override { return StaticClassName(); }
  static void GetLinkColumns(core::TLinkColNamePairs& pairs) { pairs.Put("STAGE_CTGRY_ID", "STAGE_CTGRY_ID"); }
  std::string GetTableName() const override { return "STAGE_CTGRY_PRCS"; }

 protected:
  void DefineColumns() override;
};

}  // namespace bom
