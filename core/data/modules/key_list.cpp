/*
 * Converts between comma-separated text and lists of keys; the membership test uses the same
 * splitting, so both see the same keys.
 */
#include "core/data/modules/key_list.h"

#include "platform/base/strings.h"

namespace core {

std::vector<std::string> SplitKeyList(const std::string& text) {
  std::vector<std::string> keys;
  for (const std::string& item : base::SplitString(text, ",")) {
    std::string key = base::Trim(item);
    // "a, ,B," gives the two keys "a" and "B".
    if (!key.empty()) keys.push_back(key);
  }
  return keys;
}

std::string JoinKeyList(const std::vector<std::string>& keys) {
  std::string text;
  // Keys are joined untouched, so one that contains a comma would come back as two.
  for (const std::string& key : keys) text += (text.empty() ? "" : ",") + key;
  return text;
}

// A blank key is never found, since splitting drops blanks from the list.
bool InKeyList(const std::string& key, const std::string& list) {
  const std::string wanted = base::Trim(key);
  for (const std::string& item : SplitKeyList(list))
    if (base::SameText(item, wanted)) return true;
  return false;
}

}  // namespace core
