#pragma once
// The companion programs' "--screenshot FILE" (anywhere on the command line): a picture of the first window
// once it shows, then the run ends.
#include <string>
#include <vector>

namespace qtui {

// The arguments without the program name, with "--screenshot FILE" taken out into `screenshot`.
inline std::vector<std::string> TakeScreenshotArgument(int argc, char** argv, std::string& screenshot) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--screenshot" && i + 1 < argc)
      screenshot = argv[++i];
    else
      args.push_back(arg);
  }
  return args;
}

}  // namespace qtui
