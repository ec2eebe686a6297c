/*
 * Reads a comma-separated import text record by record and turns its values into strings or
 * numbers. Load takes the whole file into memory, and Next walks it with a position and an end
 * flag that Rewind resets. Next joins the physical lines of a record before SplitImportRecord cuts
 * it into values. Both steps close a quote by the same rule, a comma or the end behind it, so they
 * must change together.
 */
#include "apps/brulrpt/bom_import_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/data/imports/csv_parser.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"

namespace brulrpt {

namespace {

// Tracks the quoted stretches of a record's line: a quote opens one when none
// is open; a quote followed by a comma or the end of the line closes it.
void FollowQuotes(const std::string& line, bool& open) {
  // An empty value "" closes at once when a comma or the line end follows; in "3"" pipe" the two
  // inner quotes leave the stretch open.
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '"') continue;
    if (!open)
      open = true;
    else if (i + 1 == line.size() || line[i + 1] == ',')
      open = false;
  }
}

}  // namespace

TBomImportFile TBomImportFile::Load(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw base::EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(errno));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return TBomImportFile(core::ImportBytesToUtf8(bytes.str()));
}

void TBomImportFile::Rewind() {
  pos_ = 0;
  ended_ = false;
}

bool TBomImportFile::ReadLine(std::string& line) {
  if (pos_ >= text_.size()) return false;
  size_t end = text_.find('\n', pos_);
  if (end == std::string::npos) end = text_.size();
  line.assign(text_, pos_, end - pos_);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // After a last line without a newline this lands beyond the size, hence the >= test above.
  pos_ = end + 1;
  return true;
}

bool TBomImportFile::Next(std::vector<std::string>& values) {
  values.clear();
  if (ended_) return false;
  std::string line;
  // A blank line between records ends the data until Rewind, even if more lines follow. Blank
  // lines inside an open quote are kept.
  if (!ReadLine(line) || base::Trim(line).empty()) {
    ended_ = true;
    return false;
  }
  std::string record = line;
  bool open = false;
  FollowQuotes(line, open);
  // Line breaks within a value become bare carriage returns. A quote that is not closed takes in
  // the rest of the text.
  while (open && ReadLine(line)) {
    record += '\r';
    record += line;
    FollowQuotes(line, open);
  }
  values = SplitImportRecord(record);
  return true;
}

std::vector<std::string> SplitImportRecord(const std::string& record) {
  std::vector<std::string> values;
  const size_t n = record.size();
  size_t i = 0;
  while (true) {
    std::string value;
    if (i < n && record[i] == '"') {
      ++i;
      while (i < n) {
        if (record[i] != '"') {
          value += record[i++];
          continue;
        }
        if (i + 1 == n || record[i + 1] == ',') {
          ++i;
          break;
        }
        // A doubled quote, or a stray one: what follows up to the next quote
        // goes, that quote stays.
        const size_t next = record.find('"', i + 1);
        if (next == std::string::npos) {
          i = n;
          break;
        }
        // So "3"" pipe",x gives the values 3" pipe and x.
        value += '"';
        i = next + 1;
      }
    } else {
      size_t comma = record.find(',', i);
      if (comma == std::string::npos) comma = n;
      value.assign(record, i, comma - i);
      i = comma;
    }
    values.push_back(base::Trim(value));
    if (i >= n) break;
    ++i;  // the comma
    // A trailing comma stands for one more, empty value: a, gives two.
    if (i == n) {
      values.emplace_back();
      break;
    }
  }
  return values;
}

bool ReadImportNumber(const std::string& text, double& value) {
  std::string t = base::Trim(text);
  // from_chars accepts no leading plus, so one is dropped; a second is refused below.
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  if (t.empty() || t[0] == '+') return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text must be used up, so 5x and 5,5 fail; isfinite is needed because from_chars also
  // reads inf and nan. On failure value keeps what it had.
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

}  // namespace brulrpt
