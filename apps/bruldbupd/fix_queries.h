#pragma once
// The first column of each row of a statement, as the data fixes read their job lists.
#include <string>
#include <vector>

namespace db {
class TDatabase;
}

namespace dbupd {

std::vector<std::string> SelectTexts(db::TDatabase& database, const std::string& sql);

}  // namespace dbupd
