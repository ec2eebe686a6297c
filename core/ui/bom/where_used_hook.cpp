/*
 * Keeps one set of callbacks for the whole program in a function-local static, made on first use,
 * so they can be installed at any point of start-up; both Show calls test their callback before
 * calling it.
 */
#include "core/ui/bom/where_used_hook.h"

#include <utility>

namespace coreui {

namespace {

TWhereUsedProcs& WhereUsedProcs() {
  static TWhereUsedProcs procs;
  return procs;
}

}  // namespace

void SetWhereUsedProcs(TWhereUsedProcs procs) { WhereUsedProcs() = std::move(procs); }

bool ShowWhereUsedForLineType(const std::string& lineType, const std::string& code) {
  if (!WhereUsedProcs().ShowForLineType) return false;
  WhereUsedProcs().ShowForLineType(lineType, code);
  return true;
}

bool ShowWhereUsedStatusBlocked(const std::string& itemCode) {
  if (!WhereUsedProcs().ShowStatusBlocked) return false;
  WhereUsedProcs().ShowStatusBlocked(itemCode);
  return true;
}

}  // namespace coreui
