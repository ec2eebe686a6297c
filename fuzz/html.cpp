// Mail bodies in HTML: any text reads, and the canonical HTML written of it reads back as the same document;
// then the editor's operations at places the input's length gives, after which the same holds.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/ui/drawing/html_document.h"

namespace {

void CheckRoundTrip(const ui::THtmlDocument& doc) {
  const ui::THtmlDocument again = ui::THtmlDocument::FromHtml(doc.ToHtml());
  BRUL_FUZZ_CHECK(again == doc);
  BRUL_FUZZ_CHECK(again.PlainText() == doc.PlainText());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string html(reinterpret_cast<const char*>(data), size);
  ui::THtmlDocument doc = ui::THtmlDocument::FromHtml(html);
  CheckRoundTrip(doc);
  ui::HtmlToPlainText(html);

  const int length = doc.Length();
  const int at = size > 0 ? data[0] % (length + 1) : 0;
  const int count = size > 1 ? data[1] % (length - at + 1) : 0;
  ui::THtmlCharFormat bold;
  bold.Bold = true;
  doc.Format(at, count, [](ui::THtmlCharFormat& f) { f.Italic = !f.Italic; });
  doc.FormatBlocks(at, count, [](ui::THtmlBlock& b) {
    b.List = b.List == ui::THtmlList::hlBullet ? ui::THtmlList::hlNumbered : ui::THtmlList::hlBullet;
    ++b.Indent;
  });
  doc.AllHave(at, count, [](const ui::THtmlCharFormat& f) { return f.Bold; });
  doc.FormatAt(at);
  doc.InsertText(at, "typed\r\nline", bold);
  doc.InsertImage(at, "picture.png", bold);
  doc.Delete(at, count);
  int offset = 0;
  doc.BlockStart(doc.BlockAt(doc.Length() / 2, &offset));
  doc.Normalize();
  BRUL_FUZZ_CHECK(doc.MemoryUse() > 0 || doc.Length() == 0);
  CheckRoundTrip(doc);
  return 0;
}
