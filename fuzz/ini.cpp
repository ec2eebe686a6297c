// INI files: any text reads, and the text written of it reads back as the same settings.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/base/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  base::TIniFile ini("");
  ini.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string text = ini.Text();
  base::TIniFile again("");
  again.SetText(text);
  BRUL_FUZZ_CHECK(again.Text() == text);
  return 0;
}
