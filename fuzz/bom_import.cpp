// brulrpt's bill-of-material and routing import: the bytes of a file as the import reads its records, and
// each value as the import reads a number.
#include <cstdint>
#include <string>
#include <vector>

#include "apps/brulrpt/bom_import_file.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_file.h"
#include "platform/base/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  brulrpt::TBomImportFile file("");
  try {
    file = brulrpt::TBomImportFile::Load(brul_fuzz::InputFile(".csv", data, size));
  } catch (const base::Exception&) {
    return 0;
  }
  std::vector<std::string> values;
  size_t records = 0;
  while (file.Next(values)) {
    ++records;
    for (const std::string& value : values) {
      double number = 0;
      brulrpt::ReadImportNumber(value, number);
      brulrpt::SplitImportRecord(value);
    }
  }
  // Read again from the start, the file gives the same records.
  file.Rewind();
  size_t again = 0;
  while (file.Next(values)) ++again;
  BRUL_FUZZ_CHECK(again == records);
  return 0;
}
