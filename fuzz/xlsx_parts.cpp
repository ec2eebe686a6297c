// The parts of an .xlsx: the input, cut at its first two NUL bytes, is the sheet, the shared strings and the
// styles of a workbook of one sheet, zipped as the reader expects them, so that the fuzzing works on the XML
// rather than on the zip.
#include <zip.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "platform/sheet/book.h"

namespace {

// zip_source_buffer keeps a pointer to the text until zip_close: every text added lives that long.
const std::string kWorkbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const std::string kRelations =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
    "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/></Relationships>";

void Add(zip_t* z, const char* name, const std::string& text) {
  zip_source_t* src = zip_source_buffer(z, text.data(), text.size(), 0);
  if (src && zip_file_add(z, name, src, ZIP_FL_OVERWRITE) < 0) zip_source_free(src);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && parts.size() < 3) parts.emplace_back();
    else parts.back() += static_cast<char>(data[i]);
  }
  parts.resize(3);
  const std::string path = brul_fuzz::InputFile(".xlsx", nullptr, 0);
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) return 0;
  Add(z, "xl/workbook.xml", kWorkbook);
  Add(z, "xl/_rels/workbook.xml.rels", kRelations);
  Add(z, "xl/worksheets/sheet1.xml", parts[0]);
  if (!parts[1].empty()) Add(z, "xl/sharedStrings.xml", parts[1]);
  if (!parts[2].empty()) Add(z, "xl/styles.xml", parts[2]);
  if (zip_close(z) < 0) {
    zip_discard(z);
    return 0;
  }
  sheet::TBook book;
  try {
    book.LoadFromFile(path);
  } catch (const sheet::ESheetError&) {
  }
  return 0;
}
