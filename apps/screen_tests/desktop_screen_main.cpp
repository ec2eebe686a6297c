// The screens' Qt tests on a screen of a desktop's size (1280 x 900, as the program is tried under a virtual X
// display): without a display, Qt's offscreen platform with one screen of that size, so that what is placed on
// the screen is checked where a person sees it.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/qt/qt_application.h"

int main(int argc, char** argv) {
  std::string config;
  if (!std::getenv("QT_QPA_PLATFORM")) {
    const std::string name = "brul-screen-" + std::to_string(::getpid()) + ".json";
    config = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(config) << R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1280, "height": 900,)"
                             R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
  }
  ::testing::InitGoogleTest(&argc, argv);
  int result;
  {
    qtui::TQtApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  if (!config.empty()) std::filesystem::remove(config);
  return result;
}
