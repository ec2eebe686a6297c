// Update scripts: the tag lines and statements of a file as the database update reads them.
#include <cstdint>
#include <string>

#include "apps/bruldbupd/sql_tags.h"
#include "fuzz/fuzz_file.h"
#include "platform/base/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dbupd::TSQLTagMgr tags;
  try {
    tags.LoadFromFile(brul_fuzz::InputFile(".sql", data, size));
  } catch (const base::Exception&) {
  }
  return 0;
}
