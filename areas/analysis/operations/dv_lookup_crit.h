#pragma once
// The bases of the look-up criteria a criteria screen declares for its dependent pick lists: the groups above
// a list narrow it (a date group on a transaction date, value groups on a code), and each list is DISTINCT,
// counted by its distinct codes. A screen's unit derives its own classes and gives their tables.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "areas/analysis/operations/dv_criteria.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/lookups/lookup_criteria.h"

namespace analysis {

// The groups above one pick list, each by its controls: a date group on DateColumn (none when empty), and
// value groups on their columns.
struct TDVGroupFilters {
  std::string DateColumn;
  TDVCritControls Date;
  std::vector<std::pair<std::string, TDVCritControls>> Groups;
  void AddTo(core::TSelectBuilder& b) const;
};

// A code list (code and description) of tables the unit gives in AddDVFrom.
template <class Self, class Base>
class TDVCodeCrit : public coreui::TLookupCriteriaOf<Self, Base> {
 public:
  TDVGroupFilters Filters;
  void AssignTo(coreui::TLookupCriteria& dest) const override {
    Base::AssignTo(dest);
    if (auto* d = dynamic_cast<TDVCodeCrit*>(&dest); d && d != this) d->Filters = Filters;
  }
  void BuildListSql() override { Build(false); }
  void BuildKeyListSql() override { Build(false); }
  void BuildListCountSql(std::string& sql) override {
    Build(true);
    sql = this->Builder().GetSQL();
  }
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override {
    BuildDistinctKeyCount(this->Builder(), CodeColumn(), key, [this] { AddDVFrom(); });
    sql = this->Builder().GetSQL();
  }

 protected:
  virtual void AddDVFrom() = 0;
  virtual std::string CodeColumn() const = 0;
  virtual std::string DescriptColumn() const = 0;

 private:
  void Build(bool count) {
    BuildDistinctCodeList(this->Builder(), count, CodeColumn(), DescriptColumn(), [this] { AddDVFrom(); }, [this] {
      Filters.AddTo(this->Builder());
      AddCodeSearchWhere(this->Builder(), *this, CodeColumn(), DescriptColumn());
    });
  }
};

// The item look-up's list and searches over the joins the unit adds in AddFrom, DISTINCT and counted by
// distinct item codes.
template <class Self>
class TDVItemCrit : public coreui::TLookupCriteriaOf<Self, coreui::TItemLookCrit> {
 public:
  TDVGroupFilters Filters;
  void AssignTo(coreui::TLookupCriteria& dest) const override {
    coreui::TItemLookCrit::AssignTo(dest);
    if (auto* d = dynamic_cast<TDVItemCrit*>(&dest); d && d != this) d->Filters = Filters;
  }
  void AddWhere() override {
    coreui::TItemLookCrit::AddWhere();
    Filters.AddTo(this->Builder());
  }
  void BuildListCountSql(std::string& sql) override {
    coreui::TItemLookCrit::BuildListCountSql(sql);
    sql = DistinctCount();
  }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override {
    coreui::TItemLookCrit::BuildKeyCountSql(key, sql);
    sql = DistinctCount();
  }

 protected:
  void AddSelectFields() override {
    this->Builder().Distinct = true;
    coreui::TItemLookCrit::AddSelectFields();
  }

 private:
  std::string DistinctCount() {
    this->Builder().ClearColumns();
    this->Builder().AddColumn("COUNT(distinct I.ITEMCODE)");
    return this->Builder().GetSQL();
  }
};

// A pop-up that hands the screen's group filters to every criteria object it creates.
template <class Crit, class Base>
class TDVLook : public Base {
 public:
  using Base::Base;
  TDVGroupFilters Filters;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override {
    auto c = coreui::NewCriteria<Crit>();
    c->Filters = Filters;
    return c;
  }
};

}  // namespace analysis
