#pragma once
#include <string>

namespace qtui {
class TQtApplication;
}
namespace testing_support {
class TempDatabases;
}

// The COA Conversion screen on a small chart of accounts, some accounts already decided (two assigned to one
// standard account, one added, one deleted), saved as a PNG; 0 when saved.
int COAConversionDemo(qtui::TQtApplication& app, testing_support::TempDatabases& databases, const std::string& output);
