#pragma once
#include <string>

namespace qtui {
class TQtApplication;
}
namespace testing_support {
class TempDatabases;
}

// Database Queries with the rows of a query over sample items (`worksheet`: the worksheet with the same rows),
// saved as a PNG; 0 when saved. `stay`: the worksheet stays open after the picture, to be driven by hand, until
// it is closed.
int QueriesDemo(qtui::TQtApplication& app, testing_support::TempDatabases& databases, const std::string& output,
                bool worksheet, bool stay = false);
