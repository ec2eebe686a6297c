#include "core/data/mrp/mrp_facts.h"

namespace core {

TMRPFacts& MRPFacts() {
  static TMRPFacts facts;
  return facts;
}

bool SupplierInActiveMRPLevel(const std::string& supplier) {
  const TMRPFacts& facts = MRPFacts();
  double level = 0;
  if (!facts.GetCurrentSession || !facts.GetCurrentSession(level)) return false;
  return facts.IsSupplierInLevel && facts.IsSupplierInLevel(supplier, level);
}

bool MfgrInActiveMRPLevel(const std::string& manufacturer) {
  const TMRPFacts& facts = MRPFacts();
  double level = 0;
  if (!facts.GetCurrentSession || !facts.GetCurrentSession(level)) return false;
  return facts.IsMfgrInLevel && facts.IsMfgrInLevel(manufacturer, level);
}

}  // namespace core
