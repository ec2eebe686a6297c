#pragma once
// The lookup of customer types that are not make-job types.
#include <memory>
#include <string>

#include "core/ui/lookups/lookup_criteria.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"

namespace coreui {

class TCustomerTypeCrit : public TLookupCriteriaOf<TCustomerTypeCrit> {
public:
  void BuildListCountSql(std::string &sql) override { BuildCount(sql); }
  void BuildKeyListCountSql(std::string &sql) override { BuildCount(sql); }
  void BuildListSql() override { BuildList(); }
  void BuildKeyListSql() override { BuildList(); }
  // Any customer type counts for a typed key.
  void BuildKeyCountSql(const std::string &key, std::string &sql) override;
  void DefineColumns() override;

  void AddFrom();
  void AddWhere();
  void AddContainsWhere();
  void AddKeyWhere();

private:
  void BuildCount(std::string &sql);
  void BuildList();
};

class TFrmPopDrpCustTypeLook : public TFrmPopDrpSQLLookup {
public:
  explicit TFrmPopDrpCustTypeLook(ui::TComponent *owner = nullptr);
  std::unique_ptr<TLookupCriteria> CreateCriteria() override {
    return NewCriteria<TCustomerTypeCrit>();
  }
};

} // namespace coreui
