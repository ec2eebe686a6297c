// brulalias ADD driver alias path | REMOVE alias | DBPATH program-folder database-folder
// Messages show in a message box on a desktop, else on standard error.
#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "apps/brulalias/brulalias.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool desktop = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (!desktop) {
    brulalias::Run(args, [](const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); });
    return 0;
  }
  QApplication app(argc, argv);
  brulalias::Run(args, [](const std::string& message) {
    QMessageBox::information(nullptr, "brulalias", QString::fromStdString(message));
  });
  return 0;
}
