#pragma once
// The shape most lookup families build their statements in: the list is the columns (or COUNT(*) for its
// count), FROM, the WHERE of the search mode, the kind's own conditions and ORDER BY; the exact-key count is
// COUNT(*), FROM and the conditions on the key handed in.
#include <string>
#include <vector>

#include "core/ui/lookups/lookup_criteria.h"

namespace coreui {

class TBuiltLookupCrit : public TLookupCriteria {
 public:
  void BuildListSql() override { Build(false); }
  void BuildKeyListSql() override { Build(false); }
  void BuildListCountSql(std::string& sql) override { sql = Build(true); }
  void BuildKeyListCountSql(std::string& sql) override { sql = Build(true); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;

  virtual void AddColumns() = 0;
  virtual void AddFrom() = 0;
  virtual void AddContainsWhere() = 0;
  virtual void AddKeyWhere() = 0;
  virtual void AddOrderBy() = 0;
  virtual void AddKindWhere() {}
  // The key handed in is counted, never the last search text, under the filters that bind a key.
  virtual void AddKeyCountWhere(const std::string& key) = 0;

 private:
  std::string Build(bool count);
};

// The families whose list statement is the contains search and whose key list the key search, whichever
// mode is set; the counts leave out the select list and the order.
class TSearchStepsCrit : public TLookupCriteria {
 public:
  void BuildListSql() override { BuildSteps(true, false); }
  void BuildKeyListSql() override { BuildSteps(false, false); }
  void BuildListCountSql(std::string& sql) override { sql = BuildSteps(true, true); }
  void BuildKeyListCountSql(std::string& sql) override { sql = BuildSteps(false, true); }

  virtual void AddSelectFields() = 0;
  virtual void AddFrom() = 0;
  virtual void AddContainsWhere() = 0;
  virtual void AddKeyWhere() = 0;
  virtual void AddOrderBy() = 0;

 private:
  std::string BuildSteps(bool contains, bool count);
};

// One table looked up by its key column: contains searches the key and one other column, the key search
// matches the key's start, the exact-key count its upper-cased value, and the list is in key order.
struct TKeyedLookupTable {
  std::string Table, Alias;
  std::string KeyColumn, OtherColumn;  // qualified by the alias
  std::vector<std::string> Columns;
};

class TKeyedLookupCrit : public TBuiltLookupCrit {
 public:
  explicit TKeyedLookupCrit(const TKeyedLookupTable& table) : table_(&table) {}
  // A kind adds its conditions through the two hooks below, not by replacing these.
  void AddColumns() final;
  void AddFrom() final;
  void AddContainsWhere() final;
  void AddKeyWhere() final;
  void AddOrderBy() final;
  void AddKeyCountWhere(const std::string& key) final;

 protected:
  // The kind's conditions of contains searches alone, then those that bind a key as well (every statement).
  virtual void AddContainsFilters() {}
  virtual void AddKeyFilters() {}

 private:
  const TKeyedLookupTable* table_;
};

}  // namespace coreui
