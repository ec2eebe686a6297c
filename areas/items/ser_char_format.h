#pragma once
// Automatic serial values of characteristics: one CHAR_ITEM_SERIAL row per item and characteristic, and
// the reading of a posted value back into its counter.
#include <string>
#include <vector>

namespace items {

struct TCharSerItm {
  std::string ItemCode, CharName, Description;
  bool AutoGenerate = false;
  int Length = 10;
  double Counter = 0;
  double SavedCounter = 0;  // the counter as loaded
  std::string Prefix, Suffix;
};
using TCharSerItms = std::vector<TCharSerItm>;

class TSerCharFormat {
 public:
  // The first entry of that characteristic name (exact match); false when none has it.
  static bool FindEntryByChar(const TCharSerItms& entries, const std::string& charName, TCharSerItm& entry);
  // The number inside a value of the entry's format: exactly Length characters, Prefix first, Suffix last and
  // a number between them. False for anything else.
  static bool ParseSerial(const std::string& value, const TCharSerItm& entry, double& number);
};

}  // namespace items
