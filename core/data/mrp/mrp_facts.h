#pragma once
// What MRP tells the areas below it about its session in progress; MRP installs the facts when it loads, and
// without them no session is in progress.
#include <functional>
#include <string>

namespace core {

struct TMRPFacts {
  // The current level of the session in progress; false when none is in progress.
  std::function<bool(double& levelId)> GetCurrentSession;
  std::function<bool(const std::string& supplier, double levelId)> IsSupplierInLevel;
  std::function<bool(const std::string& manufacturer, double levelId)> IsMfgrInLevel;
};

// The facts in force; empty members mean no session.
TMRPFacts& MRPFacts();
// True when a session is in progress and the supplier is used by its current level.
bool SupplierInActiveMRPLevel(const std::string& supplier);
// True when a session is in progress and the manufacturer is used by its current level.
bool MfgrInActiveMRPLevel(const std::string& manufacturer);

}  // namespace core
