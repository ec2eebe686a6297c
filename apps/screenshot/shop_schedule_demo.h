#pragma once
#include <string>

namespace qtui {
class TQtApplication;
}
namespace testing_support {
class TempDatabases;
}

// A sample shop's job schedule (its Released jobs) or work-centre schedule (the MILL sequences), saved as a
// PNG; 0 when saved.
int ShopScheduleDemo(qtui::TQtApplication& app, testing_support::TempDatabases& databases, const std::string& output,
                     bool workCentre);
