/*
 * Parses a command file from an in-memory copy of its bytes and returns the SqlCmd value of each
 * record. TRecordFileReader keeps the read position and throws when a read would pass the end.
 * ParseCommandFile takes the optional header, the field list and then the records, strictly in
 * that order. ReadCommandFile turns its parse errors into an empty result.
 */
#include "areas/admin/queries/command_file.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/base/strings.h"

namespace admin {

bool IsVariableLengthCommandFieldType(int type) {
  return (type >= 15 && type <= 21) || type == 30 || type == 31 || type == 39;
}

namespace {

class TRecordFileReader {
 public:
  explicit TRecordFileReader(std::string bytes) : bytes_(std::move(bytes)) {}
  bool AtEnd() const { return at_ >= bytes_.size(); }
  size_t Left() const { return bytes_.size() - at_; }
  // Comparing n with what is left, instead of adding it to at_, keeps a huge length from
  // overflowing the check.
  std::string Take(size_t n) {
    if (n > Left()) throw std::runtime_error("truncated command file");
    std::string out = bytes_.substr(at_, n);
    at_ += n;
    return out;
  }
  template <class T>
  T Read() {
    std::string raw = Take(sizeof(T));
    T value;
    // Little-endian on disk, as on the machines this runs on.
    std::memcpy(&value, raw.data(), sizeof(T));
    return value;
  }
  bool StartsWith(const char* text) const { return bytes_.compare(at_, std::strlen(text), text) == 0; }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

struct TRecordField {
  int32_t size = 0;
  int type = 0;
  std::string name;
};

std::vector<std::string> ParseCommandFile(std::string bytes) {
  TRecordFileReader in(std::move(bytes));
  double version = 0;
  if (in.StartsWith("Ver")) {
    in.Take(3);
    version = in.Read<double>();
    if (std::isnan(version)) throw std::runtime_error("bad version");
    if (version < 1) version = 1;
  }
  const int32_t count = in.Read<int32_t>();
  // A field description takes at least 4 + 2 + 2 = 8 bytes, so with 20 bytes left a count of 3 is
  // refused before the loop starts.
  if (count < 0 || static_cast<size_t>(count) > in.Left() / 8) throw std::runtime_error("bad field count");
  std::vector<TRecordField> fields;
  for (int32_t i = 0; i < count; ++i) {
    TRecordField f;
    f.size = in.Read<int32_t>();
    f.type = in.Read<uint16_t>();
    const uint16_t nameLength = in.Read<uint16_t>();
    if (nameLength > 255 || f.size < 0) throw std::runtime_error("bad field");
    f.name = in.Take(nameLength);
    fields.push_back(std::move(f));
  }
  std::vector<std::string> statements;
  if (fields.empty() && !in.AtEnd()) throw std::runtime_error("records without fields");
  while (!in.AtEnd()) {
    // Records of no bytes at all would never reach the end of the file.
    const size_t left = in.Left();
    for (const TRecordField& f : fields) {
      if (IsVariableLengthCommandFieldType(f.type)) {
        const int32_t length = in.Read<int32_t>();
        if (length < 0) throw std::runtime_error("bad length");
        std::string value = in.Take(static_cast<size_t>(length));
        // Other variable-length values are still read, because the next field starts right after
        // them. An empty SqlCmd counts as a statement.
        if (base::SameText(f.name, "SqlCmd")) statements.push_back(std::move(value));
      } else {
        if (version >= 1) in.Take(1);
        in.Take(static_cast<size_t>(f.size));
      }
    }
    if (in.Left() == left) throw std::runtime_error("records of no size");
  }
  return statements;
}

}  // namespace

// Statements gathered before a parse error are lost with the exception, so a file damaged in its
// last record yields none of the earlier ones.
std::vector<std::string> ReadCommandFile(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file) return {};
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return {};
  try {
    return ParseCommandFile(std::move(bytes));
  } catch (const std::runtime_error&) {
    return {};
  }
}

}  // namespace admin
