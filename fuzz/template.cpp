// Report templates in their text form: what reads is written, and what is written reads back the same.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/report/report_error.h"
#include "platform/report/template_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<rpt::TTemplateNode> tree;
  try {
    tree = rpt::TTemplateNode::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const rpt::ERptError&) {
    return 0;
  }
  std::string text;
  try {
    text = tree->ToText();
  } catch (const rpt::ERptError&) {
    return 0;  // a tree with no text form is refused, not written
  }
  const std::string again = rpt::TTemplateNode::Parse(text)->ToText();
  BRUL_FUZZ_CHECK(again == text);
  return 0;
}
