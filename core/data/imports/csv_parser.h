#pragma once
// The strict CSV reader of the imports: the whole file into the rows of a TImportDataset, stopping at the
// first syntax error with a short message; and the remembered mapping of columns to fields (IMPORTMAPPING),
// keyed by a digest of the file's heading line.
#include <istream>
#include <memory>
#include <string>

#include "core/data/imports/import_fields.h"

namespace core {

class TCSVParser {
 public:
  explicit TCSVParser(TImportErrorList* errorList);
  TCSVParser(const TCSVParser&) = delete;
  TCSVParser& operator=(const TCSVParser&) = delete;

  std::string Message;  // why the last parse failed
  bool UseHeadingLine = true;
  TImportErrorList* ErrorList;

  TImportDataset& Dataset() { return *dataset_; }

  // A file that cannot be opened raises.
  bool ParseFile(const std::string& fileName);
  // UTF-8 (a byte-order mark skipped); input that is not valid UTF-8 is read as Windows-1252.
  bool Parse(std::istream& stream);
  bool ParseText(const std::string& bytes);

  std::string GetHeaderHash() const;
  void LoadMapping();
  void SaveMapping();

 private:
  bool RunParse(const std::string& text);
  std::unique_ptr<TImportDataset> dataset_;
};

// The text as UTF-8: a leading byte-order mark dropped, Windows-1252 bytes converted when the text is not
// valid UTF-8.
std::string ImportBytesToUtf8(const std::string& bytes);

}  // namespace core
