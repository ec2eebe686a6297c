#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/data/sql/select_builder.h"
#include "core/data/modules/vyx_error.h"
#include "platform/ui/grids/grid.h"

namespace coreui {

// The error of the lookup framework.
class EPopDropSQLLookupException : public core::EVyxError {
 public:
  using core::EVyxError::EVyxError;
};

using TPopDrpCustomDraw = std::function<void(ui::TDBGrid& grid, ui::TCellDrawInfo& info)>;

// One grid column of a lookup.
struct TPopDrpColDef {
  std::string FieldName;
  std::string Caption;        // blank keeps the field's own label
  int Width = 0;              // 0 lets the grid size it
  bool Visible = true;
  bool CheckBox = false;      // "T" ticked, "F" not
  TPopDrpCustomDraw CustomDraw;
  std::string DisplayFormat;  // not blank: a currency column with this format
};

class TLookupCriteria;

class TPopDrpColDefs {
 public:
  explicit TPopDrpColDefs(TLookupCriteria* owner) : owner_(owner) {}
  TLookupCriteria* GetOwner() const { return owner_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TPopDrpColDef& Items(int index) const { return *items_.at(static_cast<size_t>(index)); }
  TPopDrpColDef& Add();
  void Delete(int index);
  void Clear() { items_.clear(); }
  int IndexOf(const std::string& fieldName) const;  // exact comparison; -1 when absent

 private:
  TLookupCriteria* owner_;
  std::vector<std::unique_ptr<TPopDrpColDef>> items_;
};

// The page size a new criteria object starts with: the system setting LOOKUP_PAGE_SIZE of the company
// database (20000 unless set).
int DefaultLookupPageSize();

// What a lookup selects and how the user's search filters it; one class per lookup. A family fills the
// builder in its Build... steps. Make objects through NewCriteria, which runs Clear and DefineColumns once
// the object is whole (they are virtual).
class TLookupCriteria {
 public:
  static constexpr uint8_t smContains = 0, smBeginsWith = 1;

  TLookupCriteria();
  virtual ~TLookupCriteria() = default;
  TLookupCriteria(const TLookupCriteria&) = delete;
  TLookupCriteria& operator=(const TLookupCriteria&) = delete;

  uint8_t Mode = smContains;
  int PageSize;
  int Page = 1;
  int RecordCount = 0;
  std::string KeyText;
  std::string ContainsText;
  bool CaseSensitive = false;

  core::TSelectBuilder& Builder() { return builder_; }
  const core::TSelectBuilder& Builder() const { return builder_; }
  TPopDrpColDefs& Columns() { return columns_; }
  const TPopDrpColDefs& Columns() const { return columns_; }

  // Copies the search state (not the columns) into another criteria object; families add their fields.
  virtual void AssignTo(TLookupCriteria& dest) const;
  void Assign(const TLookupCriteria& source) { source.AssignTo(*this); }

  virtual void BuildListCountSql(std::string& sql) = 0;
  virtual void BuildKeyListCountSql(std::string& sql) = 0;
  virtual void BuildListSql() = 0;
  virtual void BuildKeyListSql() = 0;
  virtual void BuildSelect();
  virtual void ApplyPaging();
  virtual void GetSqlText(std::string& sql);
  virtual void BuildKeyCountSql(const std::string& key, std::string& sql) { sql.clear(); }
  virtual void DefineColumns() {}
  virtual void ClearSearchTexts();
  virtual void ResetSearch() { ClearSearchTexts(); }
  virtual void Clear();
  // A fresh object of this object's class.
  virtual std::unique_ptr<TLookupCriteria> Create() const = 0;
  virtual bool SameFilters(const TLookupCriteria& other) const { return true; }
  virtual bool SameContainsText(const TLookupCriteria& other) const;
  virtual bool SameKeyText(const TLookupCriteria& other) const;
  virtual bool CanNarrow(const TLookupCriteria& other) const { return SameFilters(other); }
  virtual bool NarrowsContainsText(const TLookupCriteria& other) const;
  virtual bool NarrowsKeyText(const TLookupCriteria& other) const;

  void GetKeyFieldName(std::string& name) const;
  TPopDrpColDef& AddColumn(const std::string& fieldName, const std::string& caption);
  bool SetColumnVisible(const std::string& fieldName, bool visible);
  bool DeleteColumn(const std::string& fieldName);

  void BuildCountSql(std::string& sql);
  void BuildSql(std::string& sql);

  std::string NormaliseCase(const std::string& text) const;
  std::string GetContainsText() const { return NormaliseCase(ContainsText); }
  std::string GetKeyText() const { return NormaliseCase(KeyText); }
  // column = key by the criteria's case rule, the rule the loaded rows are searched by as well.
  std::string KeyEqualsCondition(const std::string& column, const std::string& key) const;

  bool IsSameClass(const TLookupCriteria& other) const;
  bool IsSameSearch(const TLookupCriteria& other) const;
  bool IsNarrowing(const TLookupCriteria& other) const;
  // 0 the same search, 1 a narrowing one (a subset of the other's rows), 2 a new one.
  int CompareTo(const TLookupCriteria& other) const;

  bool HasPrevPage() const { return Page > 1; }
  bool PrevPage();
  bool HasNextPage() const { return static_cast<int64_t>(Page) * PageSize < RecordCount; }
  bool NextPage();

  // Runs the steps a constructor cannot run for its derived class.
  void AfterConstruction() {
    Clear();
    DefineColumns();
  }

 protected:
  // Whether the other object is of this object's class or derived from it; TLookupCriteriaOf answers for
  // its class, the base only for exactly the same class.
  virtual bool HoldsKindOf(const TLookupCriteria& other) const { return typeid(other) == typeid(*this); }

 private:
  core::TSelectBuilder builder_;
  TPopDrpColDefs columns_;
};

template <class T, class... A>
std::unique_ptr<T> NewCriteria(A&&... args) {
  auto criteria = std::make_unique<T>(std::forward<A>(args)...);
  criteria->AfterConstruction();
  return criteria;
}

// The base of a criteria class: supplies Create and the class test for Self.
template <class Self, class Base = TLookupCriteria>
class TLookupCriteriaOf : public Base {
 public:
  using Base::Base;
  std::unique_ptr<TLookupCriteria> Create() const override { return NewCriteria<Self>(); }

 protected:
  bool HoldsKindOf(const TLookupCriteria& other) const override {
    return dynamic_cast<const Self*>(&other) != nullptr;
  }
};

// Search texts as SQL conditions, through the literal formatters.
std::string ContainingCondition(const std::string& column, const std::string& text);
// UPPER(column) LIKE 'TEXT%'; the key text is upper-cased by GetKeyText unless case-sensitive. Wildcards
// typed into the key are matched as themselves (ESCAPE).
std::string BeginsWithCondition(const std::string& column, const std::string& keyText, bool upperColumn = true);

}  // namespace coreui
