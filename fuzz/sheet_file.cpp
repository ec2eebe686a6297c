// A worksheet file as a user picks it: the bytes as they are, read as .xlsx or .xls by their first bytes.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_file.h"
#include "platform/sheet/book.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sheet::TBook book;
  try {
    book.LoadFromFile(brul_fuzz::InputFile(".sheet", data, size));
  } catch (const sheet::ESheetError&) {
  }
  return 0;
}
