#pragma once
// Lists of keys passed as one comma-separated text (the shipped file keys, report and view keys): the keys
// trimmed, blanks left out, compared without regard to case.
#include <string>
#include <vector>

namespace core {

std::vector<std::string> SplitKeyList(const std::string& text);
std::string JoinKeyList(const std::vector<std::string>& keys);
bool InKeyList(const std::string& key, const std::string& list);

}  // namespace core
