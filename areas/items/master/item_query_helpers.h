#pragma once
// Small readers over the item holder's named statements, shared by the
// holder's units.
#include <string>

#include "areas/items/master/item_utils.h"
#include "platform/db/query.h"

namespace items::detail {

inline db::TQuery &Query(const std::string &key, const std::string &sql) {
  return TItemUtils::Instance().PreparedQuery(key, sql);
}

// Opens the query, hands the first row to read when there is one, and closes it
// whatever happens.
template <class F> bool ReadFirstRow(db::TQuery &q, F read) {
  try {
    q.Open();
    const bool found = !q.Eof();
    if (found)
      read(q);
    q.Close();
    return found;
  } catch (...) {
    q.Close();
    throw;
  }
}

inline bool HasRow(db::TQuery &q) {
  return ReadFirstRow(q, [](db::TQuery &) {});
}

// The keyed statement with one text parameter bound.
inline db::TQuery &TextQuery(const std::string &key, const std::string &sql,
                             const std::string &param,
                             const std::string &value) {
  db::TQuery &q = Query(key, sql);
  q.ParamByName(param).SetAsString(value);
  return q;
}

// The first column of the first row as text; empty without a row.
inline std::string FirstText(db::TQuery &q) {
  std::string value;
  ReadFirstRow(q, [&](db::TQuery &r) { value = r.Fields(0).AsString(); });
  return value;
}

} // namespace items::detail
