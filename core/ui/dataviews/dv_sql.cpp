/*
 * Carries a built SELECT into its query and adds the column sets that data views have in common.
 * Each helper can feed the select list and, for a grouped view, the GROUP BY list, which have to
 * name the same columns.
 */
#include "core/ui/dataviews/dv_sql.h"

#include <functional>
#include <vector>

#include "core/data/sql/sql_utils.h"
#include "core/ui/dataviews/dv_def.h"
#include "platform/db/query.h"

namespace coreui {

void TDVSQL::WriteSQL() { query_->SQL = GetSQL(); }

// Writes the text anew each time, so an explicit second call does take in clauses added since the
// first.
void TDVSQL::Prepare() {
  WriteSQL();
  query_->Prepare();
  Prepared = true;
}

db::TParam& TDVSQL::ParamByName(const std::string& name) {
  if (!Prepared) Prepare();
  return query_->ParamByName(name);
}

void AddDVColumns(TDVSQL& sql, const std::string& alias, std::initializer_list<const char*> columns, bool grouped) {
  for (const char* c : columns) {
    const std::string column = alias + "." + c;
    if (grouped)
      sql.AddGroupedColumn(column, {});
    else
      sql.AddColumn(column);
  }
}

// With alias C and prefix CUST, C.ADFIELD1 comes out as CUSTADFIELD1. GROUP BY keeps C.ADFIELD1,
// since standard SQL does not accept a select alias there.
void AddDVUserColumns(TDVSQL& sql, const std::string& alias, const std::string& prefix, bool grouped) {
  for (const char* kind : {"ADFIELD", "ADDATE"})
    for (int n = 1; n <= 6; ++n) {
      const std::string column = kind + std::to_string(n);
      sql.AddColumnAs(alias + "." + column, prefix.empty() ? std::string() : prefix + column);
      if (grouped) sql.AddGroupBy(alias + "." + column);
    }
}

namespace {

// Each characteristic name the view may select, in the statement's order.
void ForEachCharacteristic(bool orderBySerialDesc, const std::function<void(const std::string&)>& add) {
  // The names are copied and the query closed before add is called, so no cursor is open while the
  // statement grows.
  std::vector<std::string> names;
  db::TQuery& query = core::OpenSqlQuery(CharacteristicListSql(orderBySerialDesc));
  for (; !query.Eof(); query.Next()) names.push_back(query.FieldByName("CHARNAME").AsString());
  query.Close();
  for (const std::string& name : names)
    if (IsCharacteristicColumn(name)) add(name);
}

}  // namespace

void AddCharacteristicColumns(TDVSQL& sql, const std::string& alias, bool orderBySerialDesc) {
  ForEachCharacteristic(orderBySerialDesc, [&](const std::string& name) { sql.AddColumn(alias + "." + name); });
}

// The order of GROUP BY terms does not change the groups, so no serial order is asked for.
void AddCharacteristicGroupBy(TDVSQL& sql, const std::string& alias) {
  ForEachCharacteristic(false, [&](const std::string& name) { sql.AddGroupBy(alias + "." + name); });
}

}  // namespace coreui
