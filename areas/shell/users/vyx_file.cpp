/*
 * Builds a file from two header fields, name=value properties and named string lists: a plain
 * header, then a text body with its bits inverted. SaveToFile takes its bytes from FileBytes,
 * which asks BodyText for the body, and that flattens the lists through WriteData. List lines are
 * held escaped from the moment they are added; WriteData passes them on as they are and Lines
 * restores them for callers. Refused input throws EVyxError.
 */
#include "areas/shell/users/vyx_file.h"

#include <algorithm>
#include <fstream>

#include "core/data/modules/vyx_error.h"
#include "platform/base/strings.h"

namespace shell {

namespace {

const std::string kPlaceholder = "<_P_>";

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement is not itself searched again. The
  // searched text must not be empty, or the loop would never end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// A text already holding the marker would come back changed: "<_P_>" would be stored as "&AMP#"
// and read back as "&".
void RefusePlaceholder(const std::string& text) {
  if (text.find(kPlaceholder) != std::string::npos)
    throw core::EVyxError("TVyxListItem entry contains placeholder string");
}

bool IsInteger(const std::string& text, int& value) {
  if (text.empty()) return false;
  size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == text.size()) return false;
  // stoi alone would take "12abc" as 12, so the characters are checked first; it can still throw
  // on a number too large for int.
  for (size_t j = i; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9') return false;
  try {
    value = std::stoi(text);
  } catch (...) {
    return false;
  }
  return true;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool ValidHeaderText(std::string& text, size_t maxLength, bool (*allowed)(char)) {
  const std::string trimmed = Trimmed(text);
  const bool changed = trimmed != text;
  text = trimmed;
  if (trimmed.empty() || trimmed.size() > maxLength || changed) return false;
  return std::all_of(trimmed.begin(), trimmed.end(), allowed);
}

std::string Padded(const std::string& text, size_t width) {
  std::string out = text;
  out.resize(width, ' ');
  return out;
}

// One piece of a body string: printable runs quoted, everything else as #code.
std::string QuotePiece(const std::string& piece) {
  std::string out;
  bool inRun = false;
  // Unsigned, so that bytes from 128 up count as printable and stay inside the quotes. Control
  // characters and the quote itself go outside: "it's" gives 'it'#39's'.
  for (unsigned char c : piece) {
    if (c >= ' ' && c != '\'') {
      if (!inRun) out += '\'';
      inRun = true;
      out += static_cast<char>(c);
    } else {
      if (inRun) out += '\'';
      inRun = false;
      out += "#" + std::to_string(c);
    }
  }
  if (inRun) out += '\'';
  return out;
}

void AppendStringList(std::string& body, const std::string& property, const std::vector<std::string>& strings) {
  if (strings.empty()) return;
  body += "  " + property + " = (\r\n";
  for (size_t i = 0; i < strings.size(); ++i) {
    const std::vector<std::string> lines = QuoteBodyString(strings[i], "    ");
    for (size_t j = 0; j < lines.size(); ++j) {
      body += lines[j];
      if (j + 1 < lines.size()) body += "\r\n";
    }
    body += i + 1 < strings.size() ? "\r\n" : ")\r\n";
  }
}

}  // namespace

std::string EscapeListEntry(const std::string& text) {
  RefusePlaceholder(text);
  std::string out = text;
  ReplaceAll(out, "&", kPlaceholder);
  ReplaceAll(out, kPlaceholder, "&AMP#");
  // Comes after the ampersands, which would otherwise turn the "&" of "&CRLF#" into "&AMP#". Only
  // the pair is escaped; a lone CR or LF stays and QuotePiece writes it as #13 or #10.
  ReplaceAll(out, "\r\n", "&CRLF#");
  return out;
}

std::string UnescapeListEntry(const std::string& text) {
  RefusePlaceholder(text);
  std::string out = text;
  // The marker keeps a restored "&" from joining the text after it: a literal "&CRLF#" is stored
  // as "&AMP#CRLF#", and restoring its "&" at once would make the next step read a line break.
  ReplaceAll(out, "&AMP#", kPlaceholder);
  ReplaceAll(out, "&CRLF#", "\r\n");
  ReplaceAll(out, kPlaceholder, "&");
  return out;
}

std::vector<std::string> QuoteBodyString(const std::string& text, const std::string& indent) {
  if (text.empty()) return {indent + "''"};
  if (text.size() <= 64) return {indent + QuotePiece(text)};
  std::vector<std::string> lines{indent};
  const std::string deeper = indent + "  ";
  // The cut is made every 64 bytes before quoting, so a written line can be longer. 130 bytes give
  // pieces of 64, 64 and 2, the first two ending in " +", below a line that holds only the indent.
  for (size_t at = 0; at < text.size(); at += 64) {
    std::string line = deeper + QuotePiece(text.substr(at, 64));
    if (at + 64 < text.size()) line += " +";
    lines.push_back(line);
  }
  return lines;
}

void TVyxListItem::Add(const std::string& line) { lines_.push_back(EscapeListEntry(line)); }

std::string TVyxListItem::Lines(int index) const {
  if (index < 0 || index >= Count()) throw core::EVyxError("TVyxListItem index out of bounds");
  return UnescapeListEntry(lines_[static_cast<size_t>(index)]);
}

TVyxListItem& TVyxList::Add(const std::string& name) {
  if (Exists(name)) throw core::EVyxError("TVyxListItem \"" + name + "\" already exists");
  // Each item has its own allocation, so the returned reference stays valid while later additions
  // grow the vector.
  items_.push_back(std::make_unique<TVyxListItem>(name));
  return *items_.back();
}

TVyxListItem* TVyxList::Find(const std::string& name) const {
  for (const auto& item : items_)
    if (item->Name() == name) return item.get();
  return nullptr;
}

TVyxListItem& TVyxList::Items(int index) const {
  if (index < 0 || index >= Count()) throw core::EVyxError("TVyxList index out of bounds");
  return *items_[static_cast<size_t>(index)];
}

void TVyxList::Assign(const TVyxList& other) {
  // Clear would otherwise empty the source before it is copied.
  if (&other == this) return;
  Clear();
  for (const auto& item : other.items_) {
    TVyxListItem& copy = Add(item->Name());
    // These lines are escaped already; Add would turn "&AMP#" into "&AMP#AMP#".
    for (const std::string& line : item->EscapedLines()) copy.AddEscaped(line);
  }
}

// Puts the counts ahead of the contents: item A with lines x and y and an empty item B give 2, 2,
// 0, A, x, y, B.
std::vector<std::string> TVyxList::WriteData() const {
  std::vector<std::string> data;
  if (items_.empty()) return data;
  data.push_back(std::to_string(items_.size()));
  for (const auto& item : items_) data.push_back(std::to_string(item->Count()));
  for (const auto& item : items_) {
    data.push_back(item->Name());
    for (const std::string& line : item->EscapedLines()) data.push_back(line);
  }
  return data;
}

// The old items go first, so a throw part way leaves the list with what was read until then.
// Entries after the last item are ignored.
void TVyxList::ReadData(const std::vector<std::string>& data) {
  Clear();
  if (data.empty()) return;
  int count = 0;
  if (!IsInteger(data[0], count) || count < 0) throw core::EVyxError("Invalid TVyxList count data");
  size_t at = 1;
  std::vector<int> lineCounts;
  for (int i = 0; i < count; ++i, ++at) {
    if (at >= data.size()) throw core::EVyxError("Missing TVyxList list data");
    int lines = 0;
    if (!IsInteger(data[at], lines) || lines < 0) throw core::EVyxError("Invalid TVyxList list data");
    lineCounts.push_back(lines);
  }
  for (int i = 0; i < count; ++i) {
    if (at >= data.size()) throw core::EVyxError("Missing TVyxList item name");
    TVyxListItem& item = Add(data[at++]);
    for (int j = 0; j < lineCounts[static_cast<size_t>(i)]; ++j) {
      if (at >= data.size()) throw core::EVyxError("Missing TVyxList item data");
      item.Add(UnescapeListEntry(data[at++]));
    }
  }
}

std::string TVyxFileCustom::BodyText() const {
  std::string body = "object TVyxFileCustom\r\n";
  AppendStringList(body, "Props.Strings", Props);
  AppendStringList(body, "Lists.Data", Lists.WriteData());
  body += "end\r\n";
  return body;
}

void TVyxFile::Clear() {
  holder_->FileType.clear();
  holder_->FileVersion.clear();
  holder_->Props.clear();
  holder_->Lists.Clear();
}

void TVyxFile::SetProp(const std::string& name, const std::string& value) {
  auto& props = holder_->Props;
  const auto found = std::find_if(props.begin(), props.end(), [&](const std::string& entry) {
    const size_t eq = entry.find('=');
    return base::SameText(entry.substr(0, eq), name);
  });
  if (value.empty()) {
    if (found != props.end()) props.erase(found);
    return;
  }
  const std::string entry = name + "=" + EscapeListEntry(value);
  // Replacing in place keeps the order of the properties.
  if (found != props.end()) *found = entry;
  else props.push_back(entry);
}

std::string TVyxFile::FileBytes() {
  const std::string body = holder_->BodyText();
  if (!ValidHeaderText(holder_->FileType, 20, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ';
      }))
    throw core::EVyxError("Invalid TVyxFile FileType");
  if (!ValidHeaderText(holder_->FileVersion, 5, [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == ' '; }))
    throw core::EVyxError("Invalid TVyxFile FileVersion");
  // Padding makes the header 1 + 20 + 1 + 5 + 1 = 28 bytes, however short the fields are.
  std::string bytes = "*" + Padded(holder_->FileType, 20) + "*" + Padded(holder_->FileVersion, 5) + "*";
  if (bytes.size() < 28) throw core::EVyxError("Invalid TVyxFile header");
  // Only the body is inverted: its first letter "o", 0x6F, becomes 0x90.
  for (char c : body) bytes += static_cast<char>(~static_cast<unsigned char>(c));
  return bytes;
}

void TVyxFile::SaveToFile(const std::string& path) {
  // Built before the file is opened, because trunc empties an existing file; a refused header thus
  // leaves the old one alone.
  const std::string bytes = FileBytes();
  // Binary mode matters since an inverted byte can equal a line feed, which text mode may
  // translate.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw core::EVyxError("Cannot create file \"" + path + "\"");
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw core::EVyxError("Cannot write file \"" + path + "\"");
}

}  // namespace shell
