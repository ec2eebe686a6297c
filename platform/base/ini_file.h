#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/string_list.h"

namespace base {

// An INI file held in memory: read when opened, changes written back by UpdateFile and on destruction, only when
// something changed, through a temporary file renamed over the old one so a reader never sees half a file.
// Section and key names match without regard to case; comments and blank lines survive a rewrite.
class TIniFile {
 public:
  explicit TIniFile(std::string file_name);  // a missing file is an empty one; raises EFOpenError if unreadable
  ~TIniFile();  // writes pending changes; a failure here is swallowed, call UpdateFile to see it
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  const std::string& FileName() const { return file_name_; }

  std::string ReadString(std::string_view section, std::string_view ident, std::string_view def) const;
  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  // Decimal or 0x-hexadecimal; the default when absent or not a number.
  int32_t ReadInteger(std::string_view section, std::string_view ident, int32_t def) const;
  void WriteInteger(std::string_view section, std::string_view ident, int32_t value);
  int64_t ReadInt64(std::string_view section, std::string_view ident, int64_t def) const;
  void WriteInt64(std::string_view section, std::string_view ident, int64_t value);
  bool ReadBool(std::string_view section, std::string_view ident, bool def) const;       // any non-zero number is true
  void WriteBool(std::string_view section, std::string_view ident, bool value);          // "1" / "0"
  double ReadFloat(std::string_view section, std::string_view ident, double def) const;  // '.' always
  void WriteFloat(std::string_view section, std::string_view ident, double value);
  // As DateToStr / DateTimeToStr write them ("2024-03-05 14:30:00").
  TDateTime ReadDate(std::string_view section, std::string_view ident, TDateTime def) const;
  void WriteDate(std::string_view section, std::string_view ident, TDateTime value);
  TDateTime ReadDateTime(std::string_view section, std::string_view ident, TDateTime def) const;
  void WriteDateTime(std::string_view section, std::string_view ident, TDateTime value);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view ident) const;
  void ReadSection(std::string_view section, TStringList& idents) const;  // the keys, in file order
  void ReadSections(TStringList& sections) const;
  void ReadSectionValues(std::string_view section, TStringList& lines) const;  // "key=value" lines
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view ident);

  // The content as the file would hold it, and content taken from a text (lines ended by CR, LF or CR LF).
  std::string Text() const { return Serialize(); }
  void SetText(std::string_view text);

  // Writes the file if anything changed since it was read or last written; raises EFCreateError.
  void UpdateFile();
  bool Modified() const { return modified_; }

 private:
  struct Entry {
    std::string key;    // empty for a comment or blank line kept as it was
    std::string value;  // the raw line for a comment
    bool raw = false;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };

  void Load();
  void Parse(const TStringList& lines);
  std::string Serialize() const;
  const Section* FindSection(std::string_view name) const;
  Section* FindSection(std::string_view name);
  static const Entry* FindKey(const Section& s, std::string_view key);

  std::string file_name_;
  std::vector<Entry> preamble_;  // lines before the first section
  std::vector<Section> sections_;
  bool modified_ = false;
};

// The in-memory INI file and the file one are the same thing here.
using TMemIniFile = TIniFile;

}  // namespace base
