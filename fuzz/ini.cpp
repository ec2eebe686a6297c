// INI files: any text reads, and the text written of it reads back as the same settings; every key of every
// section read as each kind of value, and the edits that rewrite a section.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/base/datetime.h"
#include "platform/base/ini_file.h"
#include "platform/base/string_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  base::TIniFile ini("");
  ini.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string text = ini.Text();
  base::TIniFile again("");
  again.SetText(text);
  BRUL_FUZZ_CHECK(again.Text() == text);

  base::TStringList sections;
  ini.ReadSections(sections);
  for (int s = 0; s < sections.Count(); ++s) {
    const std::string section = sections[s];
    BRUL_FUZZ_CHECK(ini.SectionExists(section));
    base::TStringList keys, lines;
    ini.ReadSection(section, keys);
    ini.ReadSectionValues(section, lines);
    for (int k = 0; k < keys.Count(); ++k) {
      const std::string key = keys[k];
      BRUL_FUZZ_CHECK(ini.ValueExists(section, key));
      ini.ReadString(section, key, "");
      ini.ReadInteger(section, key, 0);
      ini.ReadInt64(section, key, 0);
      ini.ReadBool(section, key, false);
      ini.ReadFloat(section, key, 0);
      ini.ReadDate(section, key, base::TDateTime(0));
      ini.ReadDateTime(section, key, base::TDateTime(0));
    }
    if (keys.Count() > 0) {
      ini.WriteString(section, keys[0], "written");
      BRUL_FUZZ_CHECK(ini.ReadString(section, keys[0], "") == "written");
      ini.DeleteKey(section, keys[0]);
    }
  }
  if (sections.Count() > 0) ini.EraseSection(sections[0]);
  base::TIniFile edited("");
  edited.SetText(ini.Text());
  BRUL_FUZZ_CHECK(edited.Text() == ini.Text());
  return 0;
}
