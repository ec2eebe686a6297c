// Report templates in their text form: what reads as a tree is written, and what is written reads back the
// same; what reads as a report (its bands, components and their properties) is saved, and the saved text
// loads again and saves the same.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/report/report.h"
#include "platform/report/report_error.h"
#include "platform/report/template_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<rpt::TTemplateNode> tree;
  try {
    tree = rpt::TTemplateNode::Parse(input);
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

  rpt::TppReport report;
  try {
    report.LoadFromText(input);
  } catch (const base::Exception&) {
    return 0;
  }
  const std::string saved = report.SaveToText();
  rpt::TppReport loaded;
  loaded.LoadFromText(saved);
  BRUL_FUZZ_CHECK(loaded.SaveToText() == saved);
  return 0;
}
