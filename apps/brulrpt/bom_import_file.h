#pragma once
// The bill-of-material and routing import file: comma-separated records, the
// first one the heading. Its rules are looser than the strict CSV reader's: a
// quoted value may run over lines (each break becomes one carriage return), a
// stray quote inside a quoted value drops what follows up to the next quote,
// and an empty line ends the data.
#include <string>
#include <vector>

namespace brulrpt {

constexpr int kMaxImportColumns = 100;

class TBomImportFile {
 public:
  // The file's bytes as UTF-8 (Windows-1252 when they are not); raises when it
  // cannot be read.
  static TBomImportFile Load(const std::string& fileName);
  explicit TBomImportFile(std::string text) : text_(std::move(text)) {}

  // The next record's values, each trimmed; false at the end of the data.
  bool Next(std::vector<std::string>& values);
  void Rewind();

 private:
  bool ReadLine(std::string& line);
  std::string text_;
  size_t pos_ = 0;
  bool ended_ = false;
};

// The values of one record (its line breaks already carriage returns), each
// trimmed.
std::vector<std::string> SplitImportRecord(const std::string& record);

// A number as the import reads it: "." as decimal separator, no grouping,
// whatever the locale.
bool ReadImportNumber(const std::string& text, double& value);

}  // namespace brulrpt
