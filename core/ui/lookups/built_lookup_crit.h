#pragma once
// The shape most lookup families build their statements in: the list is the columns (or COUNT(*) for its
// count), FROM, the WHERE of the search mode, the kind's own conditions and ORDER BY; the exact-key count is
// COUNT(*), FROM and the conditions on the key handed in.
#include <string>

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

}  // namespace coreui
