#pragma once
// The inventory settings (SYSTEMDEF) and MRP settings (MRPSETUP) that new items
// take their defaults from, read fresh on each call.
#include <string>

namespace items {

std::string
GetInventorySetting(const std::string &column); // empty when blank or null
bool GetMrpFlag(
    const std::string &column); // a 'T'/'F' column; false when not set

} // namespace items
