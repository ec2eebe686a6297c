#pragma once
#include <string>

namespace qtui {
class TQtApplication;
}
namespace testing_support {
class TempDatabases;
}

// The MRP plan screen continuing a sample session, saved as a PNG: on its Net Demand level, or (po) on its PO
// level with the supplier filter set; 0 when saved.
int MRPPlanDemo(qtui::TQtApplication& app, testing_support::TempDatabases& databases, const std::string& output,
                bool po);
