#pragma once
// The bases of the look-up criteria a criteria screen declares for its dependent pick lists: the groups above
// a list narrow it (a date group on a transaction date, value groups on a code), and each list is DISTINCT,
// counted by its distinct codes. A screen's unit derives its own classes and gives their tables.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ui/dataviews/dv_criteria.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/lookups/lookup_criteria.h"

namespace coreui {

// The groups above one pick list, each by its controls: a date group on DateColumn (none when empty), and
// value groups on their columns.
struct TDVGroupFilters {
  std::string DateColumn;
  TDVCritControls Date;
  std::vector<std::pair<std::string, TDVCritControls>> Groups;
  bool DateOnly = false;  // DateColumn is a DATE
  std::vector<std::string> Conditions() const;
  // The conditions as WHERE terms, or inside one ExistsAmong(rows, ...) when rows is given.
  void AddTo(core::TSelectBuilder& b, const std::string& rows = {}) const;
};

// "EXISTS (SELECT 1 FROM rows AND conditions...)": rows is a FROM list with the WHERE that ties it to the outer
// row. A list whose codes need one row of a large table tests for it this way rather than joining every row and
// making them DISTINCT.
std::string ExistsAmong(const std::string& rows, const std::vector<std::string>& conditions);

// A code list (code and description) of tables the unit gives in AddDVFrom; conditions of its own go in
// AddDVWhere.
template <class Self, class Base>
class TDVCodeCrit : public TLookupCriteriaOf<Self, Base> {
 public:
  TDVGroupFilters Filters;
  void AssignTo(TLookupCriteria& dest) const override {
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
    if (const std::string rows = RowsOfCode(); !rows.empty()) this->Builder().AddWhere(ExistsAmong(rows, {}));
    sql = this->Builder().GetSQL();
  }

 protected:
  virtual void AddDVFrom() = 0;
  // The rows a listed code needs one of (see ExistsAmong), the group filters applying to them; empty when the
  // tables of AddDVFrom hold every column the filters name.
  virtual std::string RowsOfCode() const { return {}; }
  virtual std::string CodeColumn() const = 0;
  // Empty: a list of codes alone.
  virtual std::string DescriptColumn() const = 0;
  virtual void AddDVWhere() {}
  // Select expressions listed after the description.
  virtual std::vector<std::string> ExtraColumns() const { return {}; }

 private:
  void Build(bool count) {
    BuildDistinctCodeList(this->Builder(), count, CodeColumn(), DescriptColumn(), [this] { AddDVFrom(); }, [this] {
      Filters.AddTo(this->Builder(), RowsOfCode());
      AddDVWhere();
      AddCodeSearchWhere(this->Builder(), *this, CodeColumn(), DescriptColumn());
    }, ExtraColumns());
  }
};

// The item look-up's list and searches over the joins the unit adds in AddFrom, DISTINCT and counted by
// distinct item codes.
template <class Self>
class TDVItemCrit : public TLookupCriteriaOf<Self, TItemLookCrit> {
 public:
  TDVGroupFilters Filters;
  void AssignTo(TLookupCriteria& dest) const override {
    TItemLookCrit::AssignTo(dest);
    if (auto* d = dynamic_cast<TDVItemCrit*>(&dest); d && d != this) d->Filters = Filters;
  }
  void AddWhere() override {
    TItemLookCrit::AddWhere();
    Filters.AddTo(this->Builder(), RowsOfItem());
  }
  void BuildListCountSql(std::string& sql) override {
    TItemLookCrit::BuildListCountSql(sql);
    sql = DistinctCount();
  }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override {
    TItemLookCrit::BuildKeyCountSql(key, sql);
    if (const std::string rows = RowsOfItem(); !rows.empty()) this->Builder().AddWhere(ExistsAmong(rows, {}));
    sql = DistinctCount();
  }

 protected:
  // As TDVCodeCrit's RowsOfCode, for the item (I).
  virtual std::string RowsOfItem() const { return {}; }
  void AddSelectFields() override {
    this->Builder().Distinct = true;
    TItemLookCrit::AddSelectFields();
  }

 private:
  std::string DistinctCount() {
    this->Builder().ClearColumns();
    this->Builder().AddColumn("COUNT(distinct I.ITEMCODE)");
    return this->Builder().GetSQL();
  }
};

// A pop-up that hands the screen's group filters to every criteria object it creates, and to its current
// criteria before each search: those were made before the screen set the filters.
template <class Crit, class Base>
class TDVLook : public Base {
 public:
  using Base::Base;
  TDVGroupFilters Filters;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override {
    auto c = NewCriteria<Crit>();
    c->Filters = Filters;
    return c;
  }
  void CopyFlagsTo(TLookupCriteria& criteria) const override {
    Base::CopyFlagsTo(criteria);
    if (auto* c = dynamic_cast<Crit*>(&criteria)) c->Filters = Filters;
  }
};

}  // namespace coreui
