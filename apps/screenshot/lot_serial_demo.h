#pragma once
#include <string>

namespace qtui {
class TQtApplication;
}
namespace testing_support {
class TempDatabases;
}

// The lot/serial stock on-hand criteria screen with two locations ticked, saved beside the output as
// NAME-criteria.png, and the data view it opens, saved as the output; 0 when both are saved.
int LotSerialDemo(qtui::TQtApplication& app, testing_support::TempDatabases& databases, const std::string& output);
