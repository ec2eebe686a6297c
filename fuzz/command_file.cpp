// Run Command File: the bytes of a .qcm as the runner reads its statements from them.
#include <cstdint>

#include "areas/admin/queries/command_file.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  admin::ReadCommandFile(brul_fuzz::InputFile(".qcm", data, size));
  return 0;
}
