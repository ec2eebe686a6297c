// A program the tests start: it reports what it received, so that the tests see the far side of a launch.
//   os_probe args <file> <arg>...      writes the arguments to <file>, each followed by a NUL
//   os_probe exit <code>               ends with <code>
//   os_probe instance <folder> <title> ends with 1 when another instance of <title> runs, else 0
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/os/instance_lock.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string mode = argv[1];
  if (mode == "args" && argc >= 3) {
    const std::string file = argv[2];
    {
      std::ofstream out(file + ".part", std::ios::binary);
      for (int i = 3; i < argc; ++i) out << argv[i] << '\0';
    }
    // Renamed into place, so a reader never sees half a file.
    return std::rename((file + ".part").c_str(), file.c_str()) == 0 ? 0 : 3;
  }
  if (mode == "exit" && argc >= 3) return std::atoi(argv[2]);
  if (mode == "instance" && argc >= 4) {
    os::SetLockFolder(argv[2]);
    return os::IsAnotherInstanceRunning(argv[3]) ? 1 : 0;
  }
  return 2;
}
