/*
 * Declares criteria classes that write lookup SQL and the popup forms that run them. A form makes
 * its criteria in CreateCriteria and later casts them back to the class it expects, so the two
 * have to be changed together. The job classes are abstract: a kind of job supplies its job type
 * source on the criteria side and its status boxes on the form side. The BOM and task lookups are
 * complete as they stand.
 */
#pragma once
// The job lookups (filtered by job kind and status), the BOM revision lookup and the task template lookup.
#include <memory>
#include <string>
#include <vector>

#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/base/string_list.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

// Derived classes supply GetJobTypeSource and can replace single parts of the statement through
// the virtual Add methods. BuildList stays private, so the order of those parts is fixed.
class TJobLookCrit : public TLookupCriteria {
 public:
  base::TStringList Statuses;  // empty: every status

  void AssignTo(TLookupCriteria& dest) const override;
  void ClearSearchTexts() override;
  bool SameFilters(const TLookupCriteria& other) const override;
  void DefineColumns() override;
  // Both list builders use the same method because AddWhere picks the condition from Mode.
  void BuildListSql() override { BuildList(false); }
  void BuildKeyListSql() override { BuildList(false); }
  void BuildListCountSql(std::string& sql) override;
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }
  // Tests one key for existence, independent of what the user has typed or ticked.
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;

  virtual void AddFrom();
  virtual void AddContainsWhere();
  virtual void AddKeyWhere();
  virtual void AddWhere();
  // The table or selectable procedure that lists the job types of this kind.
  virtual std::string GetJobTypeSource() const = 0;

 private:
  void BuildList(bool count);
};

// The second template argument is the base class, so all job behaviour is inherited through it.
class TMakeLookCrit : public TLookupCriteriaOf<TMakeLookCrit, TJobLookCrit> {
 public:
  void ClearSearchTexts() override;
  // The name goes straight into the FROM clause with the alias JT, and its result needs a JOBTYPE
  // column for the join.
  std::string GetJobTypeSource() const override { return "SP_JOB_TYPE_MAKE"; }
};

// One status box: Code is compared with JOBSTATS in the SQL, while Caption is only shown. CheckBox
// stays null for an index that was skipped, so loops over the list test it.
struct TJobStatChx {
  std::string Code;
  std::string Caption;
  ui::TCheckBox* CheckBox = nullptr;
};
using TJobStatChxList = std::vector<TJobStatChx>;

class TFrmPopDrpJobLook : public TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpJobLook(ui::TComponent* owner = nullptr);
  ui::TPanel* pnlFilt;
  // An entry's position is the index given to DefineStatusBox, and the boxes are laid out in that
  // order.
  TJobStatChxList StatusBoxes;

  void InitForm() override;
  void CopyControlsToCriteria() override;
  void CopyCriteriaToControls() override;
  std::string GetJobNo();
  void StatusBoxClick();

 protected:
  // Called from InitForm ahead of the base set-up. An override calls DefineStatusBox once for each
  // status it offers.
  virtual void DefineStatusBoxes() = 0;
  void DefineStatusBox(int index, const std::string& code, const std::string& caption);
  void PlaceStatusBoxes();
};

class TFrmPopDrpMakeLook : public TFrmPopDrpJobLook {
 public:
  using TFrmPopDrpJobLook::TFrmPopDrpJobLook;
  // Has to return a TJobLookCrit descendant, because the copy methods cast to that by reference
  // and a wrong class would throw.
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TMakeLookCrit>(); }

 protected:
  void DefineStatusBoxes() override;
};

class TBomMethodCrit : public TLookupCriteriaOf<TBomMethodCrit> {
 public:
  void DefineColumns() override;
  void BuildListSql() override { BuildList(Mode == smContains, false); }
  void BuildKeyListSql() override { BuildList(Mode == smContains, false); }
  void BuildListCountSql(std::string& sql) override;
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }

  // The parts of the statement are virtual, so a descendant can read other columns or another
  // table and keep the build order.
  virtual void AddColumns();
  virtual void AddFrom();
  virtual void AddContainsWhere();
  virtual void AddKeyWhere();
  virtual void AddOrderBy();

 private:
  // The mode comes in as a parameter, and count swaps the columns for COUNT(*) and drops the
  // order.
  void BuildList(bool contains, bool count);
};

class TFrmPopDrpBomMethod : public TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpBomMethod(ui::TComponent* owner = nullptr);
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TBomMethodCrit>(); }
  // The getters read result fields by name, so METHOD and DESCRIPT must stay among the selected
  // columns.
  std::string GetMethod();
  std::string GetDescription();
};

class TTaskCrit : public TLookupCriteriaOf<TTaskCrit> {
 public:
  void DefineColumns() override;
  void BuildListSql() override { Build(false); }
  void BuildKeyListSql() override { Build(false); }
  void BuildListCountSql(std::string& sql) override;
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;

 private:
  // Used for both search modes, which share one begins-with condition on the template id.
  void Build(bool count);
};

class TFrmPopDrpTaskLook : public TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpTaskLook(ui::TComponent* owner = nullptr);
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TTaskCrit>(); }
};

}  // namespace coreui
