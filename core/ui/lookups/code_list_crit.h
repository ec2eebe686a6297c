#pragma once
// The criteria of a code table listed by its code and description: the
// contains-mode search looks in both, the begins-with search and the typed-key
// count in the code. A variant's condition narrows both searches but not the
// typed-key count.
#include <string>

#include "core/ui/lookups/lookup_criteria.h"

namespace coreui {

struct TCodeListColumns {
  std::string Table, Alias;
  std::string Key, KeyCaption;
  std::string Description, DescriptionCaption;
  std::string Condition; // empty: none
};

class TCodeListCrit : public TLookupCriteria {
public:
  void BuildListCountSql(std::string &sql) override { BuildCount(sql); }
  void BuildKeyListCountSql(std::string &sql) override { BuildCount(sql); }
  void BuildListSql() override { BuildList(); }
  void BuildKeyListSql() override { BuildList(); }
  void BuildKeyCountSql(const std::string &key, std::string &sql) override;
  void DefineColumns() override;

  void AddFrom();
  void AddWhere();
  void AddContainsWhere();
  void AddKeyWhere();

protected:
  virtual const TCodeListColumns &Columns() const = 0;

private:
  std::string Qualified(const std::string &column) const {
    return Columns().Alias + "." + column;
  }
  void BuildCount(std::string &sql);
  void BuildList();
};

} // namespace coreui
