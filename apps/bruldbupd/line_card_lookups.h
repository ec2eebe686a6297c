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

// A lookup that serves one item: its criteria carry the item code across every copy.
template <class Base, class Crit>
class TItemUpdLook : public Base {
 public:
  explicit TItemUpdLook(ui::TComponent* owner = nullptr) : Base(owner) {}
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override {
    auto criteria = coreui::NewCriteria<Crit>();
    criteria->ItemCode = ItemCode;
    return criteria;
  }
  void CopyControlsToCriteria() override {
    Base::CopyControlsToCriteria();
    if (auto* c = dynamic_cast<Crit*>(&this->Criteria())) c->ItemCode = ItemCode;
  }
  void CopyCriteriaToControls() override {
    Base::CopyCriteriaToControls();
    if (auto* c = dynamic_cast<Crit*>(&this->Criteria())) ItemCode = c->ItemCode;
  }
  // Stores the item, puts it into the criteria and searches.
  void SetItem(const std::string& itemCode) {
    ItemCode = itemCode;
    if (auto* c = dynamic_cast<Crit*>(&this->Criteria())) c->ItemCode = itemCode;
    this->RunSearch();
  }
  std::string ItemCode;
};

class TFrmPopDrpSuppUpdLook : public TItemUpdLook<coreui::TFrmPopDrpSuppLook, TSuppUpdCrit> {
 public:
  using TItemUpdLook::TItemUpdLook;
  // Closes the list first, so that every search queries again: the cards change between rows.
  int RunSearch() override;
};

class TFrmPopDrpMfgUpdLook : public TItemUpdLook<coreui::TFrmPopDrpMfgLook, TMfgUpdCrit> {
 public:
  using TItemUpdLook::TItemUpdLook;
};

}  // namespace dbupd
