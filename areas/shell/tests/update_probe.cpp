// Writes its arguments, each followed by a NUL, to the file BRUL_PROBE_OUT names.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const char* out = std::getenv("BRUL_PROBE_OUT");
  if (!out) return 2;
  const std::string file = out;
  {
    std::ofstream stream(file + ".part", std::ios::binary);
    for (int i = 1; i < argc; ++i) stream << argv[i] << '\0';
  }
  return std::rename((file + ".part").c_str(), file.c_str()) == 0 ? 0 : 3;
}
