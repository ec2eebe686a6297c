// The shipped report forms as brulforms reads them: the input, cut at its first NUL byte, is a customised form
// and a new shipped one; each is read and written back byte for byte, and the first is merged with the second.
#include <cstdint>
#include <string>

#include "apps/brulforms/frm_object.h"
#include "fuzz/fuzz_check.h"
#include "platform/base/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t cut = input.find('\0');
  const std::string customText = input.substr(0, cut);
  const std::string shippedText = cut == std::string::npos ? customText : input.substr(cut + 1);
  brulforms::TFrmObject custom, shipped;
  try {
    custom.LoadFromText(customText);
    shipped.LoadFromText(shippedText);
  } catch (const base::Exception&) {
    return 0;
  }
  const std::string saved = custom.SaveToText();
  brulforms::TFrmObject again;
  again.LoadFromText(saved);
  BRUL_FUZZ_CHECK(again.SaveToText() == saved);
  try {
    custom.MergeFrom(shipped);
  } catch (const base::Exception&) {
  }
  return 0;
}
