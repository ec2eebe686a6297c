/*
 * Turns finished report pages into a single HTML string. RenderHtml walks the pages in order and
 * the drawing commands of each page in sequence, writing one or more absolutely positioned
 * elements for a command, so later commands paint over earlier ones. The small helpers format
 * lengths, colours and font lists for the inline styles, and Base64 packs picture bytes into the
 * img tags. Nothing is kept between calls.
 */
#include "platform/report/html_device.h"
#include "platform/base/strings.h"

#include <algorithm>
#include <cstdio>

namespace rpt {

namespace {

// Two decimals, so positions are rounded to a hundredth of a millimetre: 12.345678 gives
// "12.35mm".
std::string Mm(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2fmm", v);
  return buf;
}

// The red part sits in the lowest byte of a TColor and blue in the third, the reverse of CSS
// order, so the bytes are swapped here: 0x0000FF becomes #FF0000. Callers test for clNone first
// where a colour may be absent.
std::string Css(TColor c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return buf;
}

// The report's own font comes first and a common one of the same kind follows, for browsers that
// lack it. The name is escaped because it lands inside a style attribute.
std::string Family(const TppFont& f) {
  switch (FamilyOf(f.Name)) {
    case TStdFamily::Times: return "'" + base::XmlEscape(f.Name) + "', 'Times New Roman', serif";
    case TStdFamily::Courier: return "'" + base::XmlEscape(f.Name) + "', 'Courier New', monospace";
    default: return "'" + base::XmlEscape(f.Name) + "', Arial, Helvetica, sans-serif";
  }
}

}  // namespace

std::string Base64(const std::string& in) {
  static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Whole groups of three bytes become four characters. Testing i + 2 against the size, not i
  // against size - 2, keeps inputs under two bytes from wrapping the unsigned subtraction.
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    // The casts to unsigned char matter: a byte from 0x80 up could otherwise be sign-extended and
    // spoil the bits of its neighbours.
    unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                 static_cast<unsigned char>(in[i + 2]);
    out += t[v >> 18];
    out += t[(v >> 12) & 63];
    out += t[(v >> 6) & 63];
    out += t[v & 63];
  }
  // One or two bytes left over are padded with zero bits and "=" up to four characters: "M" gives
  // "TQ==" and "Ma" gives "TWE=". Empty input gives an empty string.
  if (i < in.size()) {
    unsigned v = static_cast<unsigned char>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
    out += t[v >> 18];
    out += t[(v >> 12) & 63];
    out += i + 1 < in.size() ? t[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string RenderHtml(const std::vector<TppPage>& pages, const std::string& title) {
  // The page box is position:relative so that the absolute offsets inside count from its corner.
  // white-space:pre keeps runs of spaces and stops the browser from wrapping lines that are
  // already laid out.
  std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + base::XmlEscape(title) +
                    "</title>\n<style>\nbody{margin:0;background:#808080}\n"
                    ".page{position:relative;overflow:hidden;background:#fff;margin:8mm auto;page-break-after:always}\n"
                    ".page span,.page div,.page img{position:absolute;white-space:pre;margin:0;padding:0}\n"
                    "@media print{body{background:#fff}.page{margin:0}}\n</style>\n</head>\n<body>\n";
  for (const auto& page : pages) {
    out += "<div class=\"page\" id=\"page" + std::to_string(page.AbsolutePageNo) + "\" style=\"width:" +
           Mm(page.WidthMm) + ";height:" + Mm(page.HeightMm) + "\">\n";
    for (const auto& cmd : page.Commands) {
      if (const auto* t = std::get_if<TDrawText>(&cmd)) {
        // The background goes out before the text lines, or it would cover them.
        if (t->BackColor != clNone)
          out += "<div style=\"left:" + Mm(t->Left) + ";top:" + Mm(t->Top) + ";width:" + Mm(t->Width) +
                 ";height:" + Mm(t->Height) + ";background:" + Css(t->BackColor) + "\"></div>\n";
        std::string font = "font-family:" + Family(t->Font) + ";font-size:" + std::to_string(t->Font.Size) + "pt;color:" +
                           Css(t->Font.Color) + (t->Font.Bold() ? ";font-weight:bold" : "") +
                           (t->Font.Italic() ? ";font-style:italic" : "");
        if (t->Font.Style & (fsUnderline | fsStrikeOut))
          font += std::string(";text-decoration:") + (t->Font.Style & fsUnderline ? "underline " : "") +
                  (t->Font.Style & fsStrikeOut ? "line-through" : "");
        for (const auto& l : t->Lines) {
          // CSS places the top of a line box while the layout gives the baseline, hence the ascent
          // is taken off. The spans are siblings of the background box, so l.Left and l.Baseline
          // are page coordinates, not offsets within it.
          double top = l.Baseline - AscentMm(t->Font);
          out += "<span style=\"left:" + Mm(l.Left) + ";top:" + Mm(top) + ";line-height:" + Mm(LineHeightMm(t->Font)) +
                 ";" + font + "\">" + base::XmlEscape(l.Text) + "</span>\n";
        }
      } else if (const auto* l = std::get_if<TDrawLine>(&cmd)) {
        if (l->Style == TppPenStyle::psClear) continue;
        double wmm = l->WeightPt * kMmPerPt;
        const char* style = l->Style == TppPenStyle::psSolid ? "solid" : l->Style == TppPenStyle::psDot ? "dotted" : "dashed";
        // The longer extent picks the border side used to draw the line; equal extents take the
        // vertical branch. Either way half the pen width is taken off, which centres the stroke on
        // its coordinate.
        bool horizontal = std::abs(l->Y1 - l->Y2) < std::abs(l->X1 - l->X2);
        if (horizontal)
          out += "<div style=\"left:" + Mm(std::min(l->X1, l->X2)) + ";top:" + Mm(l->Y1 - wmm / 2) + ";width:" +
                 Mm(std::abs(l->X2 - l->X1)) + ";height:0;border-top:" + Mm(wmm) + " " + style + " " + Css(l->Color) +
                 "\"></div>\n";
        else
          out += "<div style=\"left:" + Mm(l->X1 - wmm / 2) + ";top:" + Mm(std::min(l->Y1, l->Y2)) + ";width:0;height:" +
                 Mm(std::abs(l->Y2 - l->Y1)) + ";border-left:" + Mm(wmm) + " " + style + " " + Css(l->Color) +
                 "\"></div>\n";
      } else if (const auto* s = std::get_if<TDrawShape>(&cmd)) {
        // With border-box the outline is drawn within the given width and height instead of
        // enlarging the shape.
        std::string css = "left:" + Mm(s->Left) + ";top:" + Mm(s->Top) + ";width:" + Mm(s->Width) + ";height:" +
                          Mm(s->Height) + ";box-sizing:border-box";
        if (s->BrushColor != clNone) css += ";background:" + Css(s->BrushColor);
        if (s->PenStyle != TppPenStyle::psClear)
          css += ";border:" + Mm(s->PenWeightPt * kMmPerPt) + " solid " + Css(s->PenColor);
        if (s->Shape == TppShapeType::stEllipse || s->Shape == TppShapeType::stCircle) css += ";border-radius:50%";
        if (s->Shape == TppShapeType::stRoundRect || s->Shape == TppShapeType::stRoundSquare) css += ";border-radius:12%";
        out += "<div style=\"" + css + "\"></div>\n";
      } else if (const auto* pg = std::get_if<TDrawPolygon>(&cmd)) {
        if (pg->Points.size() < 2) continue;
        std::string points;
        char buf[48];
        // The points are measured from the polygon's own corner, since the viewBox below starts at
        // 0 0 and has the size in millimetres: one unit is one millimetre.
        for (const auto& [x, y] : pg->Points) {
          std::snprintf(buf, sizeof buf, "%s%.3f,%.3f", points.empty() ? "" : " ", x, y);
          points += buf;
        }
        // The floor of 0.001 keeps a flat polygon from giving a viewBox side of zero, which SVG
        // treats as "do not draw". buf is reused here, after the last point has been copied out.
        std::snprintf(buf, sizeof buf, "%.3f %.3f", std::max(pg->Width, 0.001), std::max(pg->Height, 0.001));
        // For a visible pen this string closes the stroke attribute itself and opens stroke-width;
        // the quote written after it ends whichever attribute is open.
        std::string stroke = pg->PenStyle == TppPenStyle::psClear
                                 ? std::string("none")
                                 : Css(pg->PenColor) + "\" stroke-width=\"" + std::to_string(pg->PenWeightPt * kMmPerPt);
        out += "<svg style=\"position:absolute;overflow:visible;left:" + Mm(pg->Left) + ";top:" + Mm(pg->Top) +
               ";width:" + Mm(pg->Width) + ";height:" + Mm(pg->Height) + "\" viewBox=\"0 0 " + buf +
               "\"><polygon points=\"" + points + "\" fill=\"" +
               (pg->BrushColor == clNone ? std::string("none") : Css(pg->BrushColor)) + "\" stroke=\"" + stroke +
               "\"/></svg>\n";
      } else if (const auto* im = std::get_if<TDrawImage>(&cmd)) {
        if (!im->Image) continue;
        // The bytes are embedded still encoded, so the type must match their format. A picture
        // used by several commands is written out in full for each.
        std::string mime = im->Image->Format == TImageFormat::Png ? "image/png" : "image/jpeg";
        out += "<img alt=\"\" style=\"left:" + Mm(im->Left) + ";top:" + Mm(im->Top) + ";width:" + Mm(im->Width) +
               ";height:" + Mm(im->Height) + "\" src=\"data:" + mime + ";base64," + Base64(im->Image->Bytes) + "\">\n";
      }
    }
    out += "</div>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace rpt
