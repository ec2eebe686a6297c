#pragma once
// The glyphs of bill-of-material screens: one shared image list of 16 x 16 pictures, each glyph followed by
// its highlighted (selected) form, and which glyph a bill type or revision status takes.
#include <string>

#include "core/ui/bom/bom_types.h"
#include "platform/ui/model/control.h"

namespace ui {
class TCanvas;
class TImageList;
}  // namespace ui

namespace coreui {

// The position of a glyph in the shared list; even kinds are normal glyphs, the odd kind after each its
// highlighted form. Plural names are group nodes; MITEM, PITEM and UNKITEM manufactured, purchased and
// unknown component items.
enum class TBomImageKind : uint8_t {
  BOMBOMBMP, BOMBOMHLTBMP, BOMPHANTBMP, BOMPHANTHLTBMP, BOMBATCHBMP, BOMBATCHHLTBMP, BOMCUSTBMP, BOMCUSTHLTBMP,
  BOMSECOUTBMP, BOMSECOUTHLTBMP, REVISIONSBMP, REVISIONSHLTBMP, REVARCHBMP, REVARCHHLTBMP, REVCURBMP,
  REVCURHLTBMP, REVPENDBMP, REVPENDHLTBMP, SEQUENCESBMP, SEQUENCESHLTBMP, SEQUENCEBMP, SEQUENCEHLTBMP,
  TASKSBMP, TASKSHLTBMP, TASKBMP, TASKHLTBMP, COMPONENTSBMP, COMPONENTSHLTBMP, DESCRIPTORBMP, DESCRIPTORHLTBMP,
  MITEMBMP, MITEMHLTBMP, PITEMBMP, PITEMHLTBMP, UNKITEMBMP, UNKITEMHLTBMP, REFERENCESBMP, REFERENCESHLTBMP,
  REFERENCEBMP, REFERENCEHLTBMP, OUTPUTSBMP, OUTPUTSHLTBMP
};
constexpr int BomImageCount = 42;

class TBomImages {
 public:
  TBomImages() = delete;

  // The shared list, drawn on first use; it lives until the program ends.
  static ui::TImageList& GetImageList();
  // Adds the kind's glyph to another list and returns its index there.
  static int AddGlyph(ui::TImageList& images, TBomImageKind kind);
  static int ImageIndexOf(TBomImageKind kind) { return static_cast<int>(kind); }
  static int BomTypeImageIndex(TBomType type, bool highlighted);
  static int MethodStatusImageIndex(TBomMethodStatus status, bool highlighted);
  // Fills the rectangle, draws the glyph at its top-left corner and the text 5 pixels after the glyph.
  static void DrawImageText(ui::TCanvas& canvas, const ui::TRect& rect, int imageIndex, ui::TColor background,
                            const std::string& text);
  // The 16 x 16 PNG picture of a kind.
  static std::string GlyphPng(TBomImageKind kind);
};

}  // namespace coreui
