#pragma once
// The SELECT statement of one open data view, built by the calling screen's build-query event. The first
// ParamByName writes and prepares the statement: clauses added after it are not in what runs.
#include <initializer_list>
#include <string>

#include "core/data/sql/select_builder.h"

namespace db {
class TQuery;
class TParam;
}  // namespace db

namespace coreui {

class TDVSQL : public core::TSelectBuilder {
 public:
  explicit TDVSQL(db::TQuery* query) : query_(query) {}

  bool Prepared = false;
  db::TQuery* Query() const { return query_; }

  // The query's text becomes the built statement; parameter values of unchanged names stay.
  void WriteSQL();
  void Prepare();
  db::TParam& ParamByName(const std::string& name);

 private:
  db::TQuery* query_;
};

// alias.column for each column; grouped also puts each in the GROUP BY list.
void AddDVColumns(TDVSQL& sql, const std::string& alias, std::initializer_list<const char*> columns,
                  bool grouped = false);
// The user-defined columns alias.ADFIELD1..6 and alias.ADDATE1..6, named prefix + column when a prefix is given.
void AddDVUserColumns(TDVSQL& sql, const std::string& alias, const std::string& prefix = {}, bool grouped = false);

// One select column Alias.CHARNAME per item characteristic that may stand as a view's column.
void AddCharacteristicColumns(TDVSQL& sql, const std::string& alias, bool orderBySerialDesc);
// The same columns in the GROUP BY list.
void AddCharacteristicGroupBy(TDVSQL& sql, const std::string& alias);

}  // namespace coreui
