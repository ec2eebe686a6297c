// Rich text: any text reads (RTF or plain), and the RTF written of what was read reads back the same. A plain
// text's line ends come back as CR LF, so the promise holds from the first text written on.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/ui/controls/rich_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ui::TRichText read = ui::TRichText::FromRtf(std::string(reinterpret_cast<const char*>(data), size));
  const std::string written = read.ToRtf("Arial");
  const ui::TRichText again = ui::TRichText::FromRtf(written);
  const ui::TRichText back = ui::TRichText::FromRtf(again.ToRtf("Arial"));
  BRUL_FUZZ_CHECK(back.Text == again.Text);
  BRUL_FUZZ_CHECK(back.Formats == again.Formats);
  return 0;
}
