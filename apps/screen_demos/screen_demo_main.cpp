// The main body of the demo programs: runs the demo of the name the program was started under (a link to
// brul_screen_demo), or of its first argument.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "apps/screen_demos/screen_demo.h"

namespace screen_demo {
namespace {

std::map<std::string, int (*)(int, char**)>& Demos() {
  static std::map<std::string, int (*)(int, char**)> demos;
  return demos;
}

}  // namespace

bool Register(const char* name, int (*main)(int argc, char** argv)) {
  Demos()[name] = main;
  return true;
}

}  // namespace screen_demo

int main(int argc, char** argv) {
  std::string name = std::filesystem::path(argv[0]).filename().string();
  if (name == "brul_screen_demo" && argc > 1) {
    name = argv[1];
    ++argv;
    --argc;
  }
  const auto& demos = screen_demo::Demos();
  const auto demo = demos.find(name);
  if (demo == demos.end()) {
    std::fprintf(stderr, "usage: brul_screen_demo DEMO OUTPUT.png ..., or a link named DEMO; the demos are:\n");
    for (const auto& d : demos) std::fprintf(stderr, "  %s\n", d.first.c_str());
    return 2;
  }
  return demo->second(argc, argv);
}
