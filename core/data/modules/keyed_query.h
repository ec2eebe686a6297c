#pragma once
// A query holder's named statement with its parameter values bound by name, ready to open or execute.
#include <string>

#include "core/data/modules/vyx_query_obj.h"
#include "core/data/sql/routine_sql.h"

namespace core {

db::TQuery& BoundQuery(TVyxQueryObj& holder, const std::string& key, const std::string& sql, const TSqlParams& params);

}  // namespace core
