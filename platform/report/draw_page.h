#pragma once
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/variant.h"
#include "platform/report/font_metrics.h"

namespace rpt {

// What generation yields: pages of drawing commands in millimetres from the page's top-left corner. Devices render
// them; none of them needs the report again.

enum class TppTextAlignment { taLeftJustified, taCentered, taRightJustified };

// One placed run of text: its left edge and baseline are final (alignment and tab stops already applied).
struct TDrawTextLine {
  double Left = 0, Baseline = 0, Width = 0;
  std::string Text;
};

struct TDrawText {
  double Left = 0, Top = 0, Width = 0, Height = 0;  // the component's box
  TppFont Font;
  TppTextAlignment Alignment = TppTextAlignment::taLeftJustified;
  TColor BackColor = clNone;  // clNone: transparent
  std::vector<TDrawTextLine> Lines;
  std::string Component;    // the component's name, for exports that group by it
  base::Variant Value;      // the raw value of data components, so spreadsheets can keep numbers
  std::string FullText() const;  // lines joined by "\n"
};

enum class TppPenStyle { psSolid, psDash, psDot, psDashDot, psClear };

struct TDrawLine {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  double WeightPt = 0.75;
  TColor Color = clBlack;
  TppPenStyle Style = TppPenStyle::psSolid;
};

enum class TppShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

struct TDrawShape {
  double Left = 0, Top = 0, Width = 0, Height = 0;
  TppShapeType Shape = TppShapeType::stRectangle;
  double PenWeightPt = 0.75;
  TColor PenColor = clBlack;
  TppPenStyle PenStyle = TppPenStyle::psSolid;
  TColor BrushColor = clNone;  // clNone: not filled
};

enum class TImageFormat { Unknown, Jpeg, Png };

// Encoded picture bytes, shared between the pages that show the same picture.
struct TImageData {
  TImageFormat Format = TImageFormat::Unknown;
  std::string Bytes;
  int PixelWidth = 0, PixelHeight = 0;
  // Why the picture is not drawn (it is too large to decode); empty when it is. Its bytes are kept all the
  // same, so that a template holding it saves it again.
  std::string Refused;
};

struct TDrawImage {
  double Left = 0, Top = 0, Width = 0, Height = 0;  // where the picture is drawn (fitted already)
  std::shared_ptr<const TImageData> Image;
};

// A filled outline (chart wedges): corners in millimetres from the box's top-left corner, so that the polygon moves
// with its box.
struct TDrawPolygon {
  double Left = 0, Top = 0, Width = 0, Height = 0;
  std::vector<std::pair<double, double>> Points;
  double PenWeightPt = 0.75;
  TColor PenColor = clBlack;
  TppPenStyle PenStyle = TppPenStyle::psSolid;
  TColor BrushColor = clNone;  // clNone: not filled
};

using TDrawCommand = std::variant<TDrawText, TDrawLine, TDrawShape, TDrawImage, TDrawPolygon>;

struct TppPage {
  double WidthMm = 210, HeightMm = 297;
  int AbsolutePageNo = 1;  // from 1
  std::vector<TDrawCommand> Commands;
  // The texts of the page in drawing order, one per line; for tests and text search.
  std::vector<std::string> Texts() const;
};

}  // namespace rpt
