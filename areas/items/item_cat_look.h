/*
 * Declares the criteria that write the category SQL and the lookup form that creates them through
 * CreateCriteria.
 */
#pragma once
// The lookup of item categories (ICATEG), bound to item-category edits as a
// drop-down.
#include <memory>
#include <string>

#include "core/ui/lookups/lookup_criteria.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"

namespace items {

class TItemCatCrit : public coreui::TLookupCriteriaOf<TItemCatCrit> {
public:
  void BuildListCountSql(std::string &sql) override;
  void BuildKeyListCountSql(std::string &sql) override;
  void BuildListSql() override;
  void BuildKeyListSql() override;
  void BuildKeyCountSql(const std::string &key, std::string &sql) override;
  void DefineColumns() override;

  // These add to the shared builder without clearing it, apart from AddWhere, which resets the
  // condition first. BuildCount and BuildList clear the builder before calling them.
  void AddFrom();
  void AddWhere();
  void AddContainsWhere();
  void AddKeyWhere();

private:
  void BuildCount(std::string &sql);
  void BuildList();
};

class TFrmPopDrpItemCatLook : public coreui::TFrmPopDrpSQLLookup {
public:
  explicit TFrmPopDrpItemCatLook(ui::TComponent *owner = nullptr);
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override;
};

} // namespace items
