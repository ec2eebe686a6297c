#pragma once
// The lookups of the line-card fix: suppliers and manufacturers that have no line card for the item yet.
// Names compare upper-cased with the key text; every text reaches the SQL as a literal.
#include <memory>
#include <string>

#include "core/ui/lookups/lookup_criteria.h"
#include "core/ui/lookups/supplier_lookups.h"

namespace dbupd {

class TSuppUpdCrit : public coreui::TLookupCriteriaOf<TSuppUpdCrit, coreui::TSupplierCrit> {
 public:
  std::string ItemCode;

  void AssignTo(coreui::TLookupCriteria& dest) const override;
  void BuildListCountSql(std::string& sql) override;
  void BuildKeyListCountSql(std::string& sql) override;
  void BuildListSql() override;
  void BuildKeyListSql() override;
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;
  void DefineColumns() override;
  bool SameFilters(const coreui::TLookupCriteria& other) const override;
  void AddFrom() override;
  void AddKeyWhere() override;
  void AddContainsWhere() override;
  virtual void AddWhere();
};

class TMfgUpdCrit : public coreui::TLookupCriteriaOf<TMfgUpdCrit, coreui::TLookupCriteria> {
 public:
  std::string ItemCode;

  void AssignTo(coreui::TLookupCriteria& dest) const override;
  void BuildListCountSql(std::string& sql) override;
  void BuildKeyListCountSql(std::string& sql) override;
  void BuildListSql() override;
  void BuildKeyListSql() override;
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;
  void DefineColumns() override;
  bool SameFilters(const coreui::TLookupCriteria& other) const override;
  virtual void AddFrom();
  virtual void AddWhere();
  virtual void AddContainsWhere();
  virtual void AddKeyWhere();

 private:
  void Build(bool count);
};

class TFrmPopDrpSuppUpdLook : public coreui::TFrmPopDrpSuppLook {
 public:
  explicit TFrmPopDrpSuppUpdLook(ui::TComponent* owner = nullptr);
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override;
  void CopyControlsToCriteria() override;
  void CopyCriteriaToControls() override;
  void SetItem(const std::string& itemCode);
  // Closes the list first, so that every search queries again: the cards change between rows.
  int RunSearch() override;
  std::string ItemCode;
};

class TFrmPopDrpMfgUpdLook : public coreui::TFrmPopDrpMfgLook {
 public:
  explicit TFrmPopDrpMfgUpdLook(ui::TComponent* owner = nullptr);
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override;
  void CopyControlsToCriteria() override;
  void CopyCriteriaToControls() override;
  void SetItem(const std::string& itemCode);
  std::string ItemCode;
};

}  // namespace dbupd
