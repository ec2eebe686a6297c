#include "areas/items/ser_char_format.h"

#include "platform/base/strings.h"

namespace items {

bool TSerCharFormat::FindEntryByChar(const TCharSerItms& entries, const std::string& charName, TCharSerItm& entry) {
  for (const TCharSerItm& e : entries)
    if (e.CharName == charName) {
      entry = e;
      return true;
    }
  return false;
}

bool TSerCharFormat::ParseSerial(const std::string& value, const TCharSerItm& entry, double& number) {
  if (entry.Length < 0 || value.size() != static_cast<size_t>(entry.Length)) return false;
  // Prefix and suffix must not overlap: "AB" is no value of prefix "AB" and suffix "B".
  if (entry.Prefix.size() + entry.Suffix.size() > value.size()) return false;
  if (!base::StartsStr(entry.Prefix, value) || !base::EndsStr(entry.Suffix, value)) return false;
  std::string middle = value.substr(entry.Prefix.size(), value.size() - entry.Prefix.size() - entry.Suffix.size());
  return base::TryStrToFloat(middle, number);
}

}  // namespace items
