#pragma once
#include <string>

namespace qtui {
class TQtApplication;
}
namespace testing_support {
class TempDatabases;
}

// The MRP plan screen continuing a sample session, saved as a PNG: on its Net Demand level with a split line,
// or (po) on its PO level with priced lines, a foreign-currency line and one without a price; 0 when saved.
int MRPPlanDemo(qtui::TQtApplication& app, testing_support::TempDatabases& databases, const std::string& output,
                bool po);
