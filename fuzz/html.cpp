// Mail bodies in HTML: any text reads, and the canonical HTML written of it reads back as the same document.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/ui/drawing/html_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string html(reinterpret_cast<const char*>(data), size);
  const ui::THtmlDocument doc = ui::THtmlDocument::FromHtml(html);
  const std::string written = doc.ToHtml();
  const ui::THtmlDocument again = ui::THtmlDocument::FromHtml(written);
  BRUL_FUZZ_CHECK(again == doc);
  BRUL_FUZZ_CHECK(again.PlainText() == doc.PlainText());
  ui::HtmlToPlainText(html);
  return 0;
}
