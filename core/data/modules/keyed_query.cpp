/*
 * Sets values by name on the holder's statement; parameters missing from the list are not touched
 * here.
 */
#include "core/data/modules/keyed_query.h"

namespace core {

db::TQuery& BoundQuery(TVyxQueryObj& holder, const std::string& key, const std::string& sql, const TSqlParams& params) {
  db::TQuery& q = holder.PreparedQuery(key, sql);
  for (const auto& [name, value] : params) q.ParamByName(name).Value = value;
  return q;
}

}  // namespace core
