/*
 * Declares the criteria that write the lookup's SQL and the form that creates them through
 * CreateCriteria.
 */
#pragma once
// The shipment lookup: shipments by number (any letter case) or by a part of the ship-to name.
#include <memory>
#include <string>

#include "core/ui/lookups/popdrp_sql_lookup.h"

namespace analysis {

class TShipmentCrit : public coreui::TLookupCriteriaOf<TShipmentCrit> {
 public:
  void DefineColumns() override;
  void BuildListSql() override { BuildList(); }
  // Same build as the plain list, because AddWhere itself picks the kind of search from Mode.
  void BuildKeyListSql() override { BuildList(); }
  void BuildListCountSql(std::string& sql) override { BuildCount(sql); }
  void BuildKeyListCountSql(std::string& sql) override { BuildCount(sql); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;

  // These four are hooks: the data view's criteria override AddFrom, AddWhere and
  // AddContainsWhere, and inherit AddKeyWhere.
  virtual void AddFrom();
  virtual void AddWhere();
  virtual void AddContainsWhere();
  virtual void AddKeyWhere();

 private:
  void BuildList();
  void BuildCount(std::string& sql);
};

class TfrmPopDrpShipmentLook : public coreui::TFrmPopDrpSQLLookup {
 public:
  explicit TfrmPopDrpShipmentLook(ui::TComponent* owner = nullptr);
  void InitForm() override;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override { return coreui::NewCriteria<TShipmentCrit>(); }
};

}  // namespace analysis
