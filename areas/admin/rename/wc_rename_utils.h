#pragma once
// The rename services of work-centre keys: in-house work centres (TWorkcenterUtils) and subcontractors
// (TSubconUtils), both rows of WORKCENTER told apart by ISOUTSIDE. They check a change, move the key in every
// table that holds it and write the history row, inside the caller's transaction.
#include <string>
#include <vector>

#include "core/data/modules/vyx_query_obj.h"

namespace admin {

// A column that holds a work-centre key.
struct TWorkcenterKeyColumn {
  std::string Table, Column;
};

// Where a work-centre key is kept, as the company database has it now: WORKCENTER itself first, then every
// other base table with a WORKCENTERNAME column, then the columns of other names that hold one. A rename
// moves them all and the where-used window counts them all, so a table that gains the column is covered
// without a change here.
std::vector<TWorkcenterKeyColumn> WorkcenterKeyColumns();

class TWorkcenterUtils : public core::TVyxQueryObj {
 public:
  using TVyxQueryObj::TVyxQueryObj;
  std::string ClassName() const override { return "TWorkcenterUtils"; }
  static TWorkcenterUtils& Instance();

  static bool Exists(const std::string& name);
  // Empty when the change may be made, else why not.
  static std::string ValidateRename(const std::string& oldId, const std::string& newId);
  // False after its own error box (the caller rolls back), or changing nothing when the check refuses.
  static bool Rename(const std::string& oldId, const std::string& newId);
};

class TSubconUtils : public core::TVyxQueryObj {
 public:
  using TVyxQueryObj::TVyxQueryObj;
  std::string ClassName() const override { return "TSubconUtils"; }
  static TSubconUtils& Instance();

  static bool Exists(const std::string& name);
  static std::string ValidateRename(const std::string& oldId, const std::string& newId);
  static bool Rename(const std::string& oldId, const std::string& newId);
};

}  // namespace admin
