/*
 * Keeps the lines of an INI file in memory as a preamble and a list of sections, and turns them
 * back into text on demand. Parse sorts each line into either a key with its value or a raw line
 * kept as it stood, and Serialize writes both kinds out in the same order. The typed readers and
 * writers convert to and from text and go through ReadString and WriteString. Edits that change
 * something set modified_, which UpdateFile checks before it writes and clears once the new file
 * is in place.
 */
#include "platform/base/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/base/strings.h"

namespace base {

namespace {

bool IsBlank(std::string_view line) { return Trim(line).empty(); }

// Values with edge spaces or edge quotes are written quoted, so that reading (which trims, and takes off one
// pair of surrounding quotes as hand-written files use them) gives back exactly what was written.
bool NeedsQuotes(std::string_view v) {
  // An empty value needs no quotes, and front() and back() may not be called on an empty view.
  if (v.empty()) return false;
  // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would be negative
  // there and count as spaces.
  auto space = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  return space(v.front()) || space(v.back()) || v.front() == '"' || v.front() == '\'';
}

std::string Unquote(std::string v) {
  // Takes off one matching pair, so ""a"" becomes "a" with its inner quotes kept. The length test
  // keeps a value that is a single quote character from being taken for a pair.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// Loops because write may take only part of the data: done moves on by what was accepted, and a
// call interrupted by a signal is repeated. The path serves the error text alone, so a caller can
// write to one file and name another.
void WriteAll(int fd, const std::string& data, const std::string& path) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EFCreateError("Cannot write file \"" + path + "\": " + std::strerror(errno));
    done += static_cast<size_t>(n);
  }
}

}  // namespace

TIniFile::TIniFile(std::string file_name) : file_name_(std::move(file_name)) { Load(); }

TIniFile::~TIniFile() {
  try {
    UpdateFile();
  } catch (const std::exception&) {
    // A destructor cannot report; callers who care call UpdateFile themselves.
  }
}

void TIniFile::Load() {
  // Only a file that does not exist counts as empty. When access fails for another reason, loading
  // goes ahead so that the failure shows up there and is not mistaken for an empty file.
  if (file_name_.empty() || (::access(file_name_.c_str(), F_OK) != 0 && errno == ENOENT)) return;
  TStringList lines;
  lines.LoadFromFile(file_name_);
  Parse(lines);
}

void TIniFile::SetText(std::string_view text) {
  preamble_.clear();
  sections_.clear();
  TStringList lines;
  lines.SetText(text);
  Parse(lines);
  // Set even when the new text equals the old, since the two are not compared.
  modified_ = true;
}

// Adds to what sections_ already holds, which is why SetText clears it first and why the index
// starts out with the sections present.
void TIniFile::Parse(const TStringList& lines) {
  // The sections by name, so that a file of many sections is read in linear time.
  std::unordered_map<std::string, size_t, SameTextHash, SameTextEqual> index;
  for (size_t i = 0; i < sections_.size(); ++i) index.try_emplace(sections_[i].name, i);
  Section* current = nullptr;
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines[i];
    std::string t = Trim(line);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      std::string name = Trim(std::string_view(t).substr(1, t.size() - 2));
      // A section written twice reads as one.
      auto [it, added] = index.try_emplace(name, sections_.size());
      if (added) sections_.push_back(Section{name, {}});
      // Looked up again at each header, because push_back may move the sections and leave an older
      // pointer dangling.
      current = &sections_[it->second];
      continue;
    }
    std::vector<Entry>& target = current ? current->entries : preamble_;
    size_t eq = line.find('=');
    // Raw lines keep their original spacing, as line is stored and not the trimmed t. Before the
    // first header even "a=1" is kept raw, so no lookup finds it. The split is at the first '=',
    // so "url=x?a=b" gives the key "url" and the value "x?a=b".
    if (t.empty() || t[0] == ';' || t[0] == '#' || eq == std::string::npos || !current) {
      target.push_back({"", line, true});
    } else {
      target.push_back(
          {Trim(std::string_view(line).substr(0, eq)), Unquote(Trim(std::string_view(line).substr(eq + 1))), false});
    }
  }
}

const TIniFile::Section* TIniFile::FindSection(std::string_view name) const {
  for (const Section& s : sections_)
    if (SameText(s.name, name)) return &s;
  return nullptr;
}

TIniFile::Section* TIniFile::FindSection(std::string_view name) {
  return const_cast<Section*>(static_cast<const TIniFile*>(this)->FindSection(name));
}

// Raw entries are skipped because their key is empty and their value is a whole line. If a key
// occurs twice in a section, the first one counts.
const TIniFile::Entry* TIniFile::FindKey(const Section& s, std::string_view key) {
  for (const Entry& e : s.entries)
    if (!e.raw && SameText(e.key, key)) return &e;
  return nullptr;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view ident, std::string_view def) const {
  const Section* s = FindSection(section);
  const Entry* e = s ? FindKey(*s, ident) : nullptr;
  return e ? e->value : std::string(def);
}

void TIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  Section* s = FindSection(section);
  // The pointer holds only until sections_ grows or shrinks again, so it is not kept beyond this
  // call.
  if (!s) s = &sections_.emplace_back(Section{std::string(section), {}});
  // Casting const away is sound here, since the entry belongs to a section reached through a
  // non-const pointer.
  if (Entry* e = const_cast<Entry*>(FindKey(*s, ident))) {
    // Writing the value already there leaves modified_ alone, so saving unchanged settings does
    // not rewrite the file. The comparison is exact, so a change of case alone does count.
    if (e->value == value) return;
    e->value = std::string(value);
  } else {
    // New keys go after the section's last key, ahead of the blank lines that part it from the next section.
    size_t at = s->entries.size();
    while (at > 0 && s->entries[at - 1].raw && IsBlank(s->entries[at - 1].value)) --at;
    s->entries.insert(s->entries.begin() + static_cast<std::ptrdiff_t>(at),
                      Entry{std::string(ident), std::string(value), false});
  }
  modified_ = true;
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view ident, int32_t def) const {
  // Read at full width first, so that a number outside 32 bits, such as 3000000000, gives the
  // default and is not cut down to a wrong value.
  int64_t v = ReadInt64(section, ident, def);
  return v < INT32_MIN || v > INT32_MAX ? def : static_cast<int32_t>(v);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, int32_t value) {
  WriteString(section, ident, IntToStr(value));
}

int64_t TIniFile::ReadInt64(std::string_view section, std::string_view ident, int64_t def) const {
  std::string s = Trim(ReadString(section, ident, ""));
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    uint64_t v = 0;
    for (size_t i = 2; i < s.size(); ++i) {
      char c = s[i];
      int digit = c >= '0' && c <= '9'
                      ? c - '0'
                      : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1));
      // Tested before the shift: if any of the top four bits is set, another digit would push it
      // out. Sixteen F digits still fit and come back as -1, while a seventeenth gives the
      // default. Leading zeros do not use up room.
      if (digit < 0 || v >> 60) return def;
      v = v << 4 | static_cast<uint64_t>(digit);
    }
    return static_cast<int64_t>(v);
  }
  return StrToInt64Def(s, def);
}

void TIniFile::WriteInt64(std::string_view section, std::string_view ident, int64_t value) {
  WriteString(section, ident, IntToStr(value));
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool def) const {
  // Goes through the number reader, so a word such as "yes" is not a number and gives the default.
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

double TIniFile::ReadFloat(std::string_view section, std::string_view ident, double def) const {
  return StrToFloatDef(ReadString(section, ident, ""), def);
}

void TIniFile::WriteFloat(std::string_view section, std::string_view ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

TDateTime TIniFile::ReadDate(std::string_view section, std::string_view ident, TDateTime def) const {
  TDateTime r;
  // A stored time of day is accepted and cut off. The default is returned as passed, without that
  // cut.
  return TryStrToDateTime(ReadString(section, ident, ""), r) ? DateOf(r) : def;
}

void TIniFile::WriteDate(std::string_view section, std::string_view ident, TDateTime value) {
  WriteString(section, ident, DateToStr(value));
}

TDateTime TIniFile::ReadDateTime(std::string_view section, std::string_view ident, TDateTime def) const {
  TDateTime r;
  return TryStrToDateTime(ReadString(section, ident, ""), r) ? r : def;
}

void TIniFile::WriteDateTime(std::string_view section, std::string_view ident, TDateTime value) {
  WriteString(section, ident, DateTimeToStr(value));
}

bool TIniFile::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

bool TIniFile::ValueExists(std::string_view section, std::string_view ident) const {
  const Section* s = FindSection(section);
  return s && FindKey(*s, ident);
}

void TIniFile::ReadSection(std::string_view section, TStringList& idents) const {
  idents.Clear();
  if (const Section* s = FindSection(section))
    for (const Entry& e : s->entries)
      if (!e.raw) idents.Add(e.key);
}

void TIniFile::ReadSections(TStringList& sections) const {
  sections.Clear();
  for (const Section& s : sections_) sections.Add(s.name);
}

void TIniFile::ReadSectionValues(std::string_view section, TStringList& lines) const {
  lines.Clear();
  if (const Section* s = FindSection(section))
    for (const Entry& e : s->entries)
      if (!e.raw) lines.Add(e.key + "=" + e.value);
}

void TIniFile::EraseSection(std::string_view section) {
  for (size_t i = 0; i < sections_.size(); ++i) {
    if (SameText(sections_[i].name, section)) {
      sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(i));
      modified_ = true;
      return;
    }
  }
}

void TIniFile::DeleteKey(std::string_view section, std::string_view ident) {
  Section* s = FindSection(section);
  if (!s) return;
  for (size_t i = 0; i < s->entries.size(); ++i) {
    if (!s->entries[i].raw && SameText(s->entries[i].key, ident)) {
      s->entries.erase(s->entries.begin() + static_cast<std::ptrdiff_t>(i));
      modified_ = true;
      return;
    }
  }
}

// Quotes go on here and come off in Parse, so the entries hold bare values. With key "[a" and
// value "b]" the line becomes [a="b]", which ends in a quote and so is not taken for a header.
std::string TIniFile::Serialize() const {
  std::string out;
  auto put = [&](const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
      if (e.raw)
        out += e.value;
      else
        // "[a=b]" would read back as a section's header: such a value is quoted too.
        out += e.key + "=" +
               (NeedsQuotes(e.value) || (StartsStr("[", e.key) && EndsStr("]", e.value)) ? "\"" + e.value + "\"" : e.value);
      out += '\n';
    }
  };
  put(preamble_);
  for (size_t i = 0; i < sections_.size(); ++i) {
    const Section& s = sections_[i];
    // Sections are parted by a blank line, which the file keeps from then on.
    if (i > 0 && !EndsStr("\n\n", out)) out += '\n';
    out += "[" + s.name + "]\n";
    put(s.entries);
  }
  return out;
}

void TIniFile::UpdateFile() {
  if (!modified_ || file_name_.empty()) return;
  const std::string data = Serialize();
  // Placed beside the target because rename can replace a file in one step only within a file
  // system. The process id keeps two processes saving the same file from sharing a temporary one.
  const std::string temp = file_name_ + ".tmp" + std::to_string(::getpid());
  mode_t mode = 0644;
  struct stat st;
  // Carries over the permission bits of the file being replaced; the mask drops the file type bits
  // that st_mode also holds.
  if (::stat(file_name_.c_str(), &st) == 0) mode = st.st_mode & 07777;
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) throw EFCreateError("Cannot create file \"" + file_name_ + "\": " + std::strerror(errno));
  try {
    WriteAll(fd, data, file_name_);
    // The data is forced to disk before the rename, so that a crash does not leave the final name
    // on a file whose content was not yet stored.
    if (::fsync(fd) != 0) throw EFCreateError("Cannot write file \"" + file_name_ + "\": " + std::strerror(errno));
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  ::close(fd);
  if (::rename(temp.c_str(), file_name_.c_str()) != 0) {
    // Saved first, because unlink may overwrite errno before the message is built.
    int err = errno;
    ::unlink(temp.c_str());
    throw EFCreateError("Cannot replace file \"" + file_name_ + "\": " + std::strerror(err));
  }
  // Reached only after the rename, so a failed save leaves the changes pending and a later call
  // tries again.
  modified_ = false;
}

}  // namespace base
