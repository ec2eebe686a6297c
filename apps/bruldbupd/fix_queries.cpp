/*
 * Runs a select given as text and reduces its result to the first column's strings or to a yes or
 * no.
 */
#include "apps/bruldbupd/fix_queries.h"

#include "platform/db/query.h"

namespace dbupd {

std::vector<std::string> SelectTexts(db::TDatabase& database, const std::string& sql) {
  std::vector<std::string> texts;
  db::TQuery query;
  query.SetDatabase(&database);
  query.SQL = sql;
  query.Open();
  for (; !query.Eof(); query.Next()) texts.push_back(query.Fields(0).AsString());
  query.Close();
  return texts;
}

bool HasRow(db::TDatabase& database, const std::string& sql) {
  db::TQuery query;
  query.SetDatabase(&database);
  query.SQL = sql;
  query.Open();
  // Eof right after Open means an empty result, so no row is stepped through.
  const bool found = !query.Eof();
  query.Close();
  return found;
}

}  // namespace dbupd
