/*
 * Turns laid-out report pages into one RTF string in which everything keeps its place on the page.
 * RenderRtf walks each page's draw commands in order: a text line or an image becomes a paragraph
 * frame positioned from the page's corner, while a line, shape or polygon becomes a drawing
 * object. The body is built first, because the colour table that has to precede it is known only
 * once the commands have been walked. Header, colour table, page size and body are joined at the
 * end.
 */
#include "platform/report/rtf_device.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace rpt {

namespace {

// Millimetres to twips, RTF's unit of 1440 to the inch: 210 mm gives 11905.5 and rounds to 11906.
int Tw(double mm) { return static_cast<int>(std::lround(mm * 1440.0 / 25.4)); }

// Takes UTF-8 and returns pure ASCII. Backslash and braces get a backslash, or they would be read
// as RTF syntax.
std::string Escape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (c == '\\' || c == '{' || c == '}') out += '\\';
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The lead byte gives the sequence length, and the mask keeps its payload bits. For C3 A9, len
    // is 2, C3 & 1F is 3, and (3 << 6) | 29 hex gives 233. A sequence cut off by the end of the
    // string uses the bytes it has.
    int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    uint32_t cp = len == 1 ? c : (c & (0x3F >> (len - 1)));
    for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    int16_t signedCp = static_cast<int16_t>(cp > 0xFFFF ? '?' : cp);
    out += "\\u" + std::to_string(signedCp) + "?";
  }
  return out;
}

// A drawing object's fill and outline.
std::string FillAndPen(TColor brush, TppPenStyle penStyle, double penWeightPt) {
  // TColor holds red in the low byte, then green, then blue. Drawing objects carry these values
  // directly, not a colour table index. The pen width is in twips, 20 to the point.
  std::string fill = brush == clNone ? std::string("\\dpfillpat0")
                                     : "\\dpfillpat1\\dpfillfgcr" + std::to_string(brush & 0xFF) + "\\dpfillfgcg" +
                                           std::to_string((brush >> 8) & 0xFF) + "\\dpfillfgcb" +
                                           std::to_string((brush >> 16) & 0xFF);
  std::string pen = penStyle == TppPenStyle::psClear ? std::string("\\dplinehollow")
                                                     : "\\dplinew" + std::to_string(std::lround(penWeightPt * 20));
  return fill + pen;
}

}  // namespace

std::string RenderRtf(const std::vector<TppPage>& pages) {
  std::map<TColor, int> colors;
  // Numbers colours from 1 in order of first use; entry 0 is the empty one that the colour table
  // starts with.
  auto colorIndex = [&](TColor c) {
    auto it = colors.find(c);
    if (it != colors.end()) return it->second;
    int n = static_cast<int>(colors.size()) + 1;
    colors[c] = n;
    return n;
  };
  std::string body;
  char buf[256];
  for (size_t p = 0; p < pages.size(); ++p) {
    const TppPage& page = pages[p];
    if (p > 0) body += "\\pard\\plain\\page\n";
    for (const auto& cmd : page.Commands) {
      if (const auto* t = std::get_if<TDrawText>(&cmd)) {
        // These numbers must match the order of the font table written in the header below.
        int font = FamilyOf(t->Font.Name) == TStdFamily::Times ? 1 : FamilyOf(t->Font.Name) == TStdFamily::Courier ? 2 : 0;
        int cf = colorIndex(t->Font.Color);
        for (const auto& l : t->Lines) {
          // A frame is placed by its top edge, but the line is stored by its baseline, so the
          // ascent is taken off.
          double top = l.Baseline - AscentMm(t->Font);
          // The negative \absh makes the height exact, \fs counts half points, and 60 twips widen
          // the frame beyond the measured text. The closing space ends the last control word, so
          // the text cannot run into it. The text itself is appended separately, as its length has
          // no bound and buf does.
          std::snprintf(buf, sizeof buf, "{\\pard\\plain\\pvpg\\phpg\\posx%d\\posy%d\\absw%d\\absh-%d\\f%d\\fs%d\\cf%d%s%s%s ",
                        Tw(l.Left), Tw(top), Tw(l.Width) + 60, Tw(LineHeightMm(t->Font)), font,
                        static_cast<int>(std::lround(t->Font.Size * 2)), cf, t->Font.Bold() ? "\\b" : "",
                        t->Font.Italic() ? "\\i" : "", t->Font.Style & fsUnderline ? "\\ul" : "");
          body += buf;
          body += Escape(l.Text) + "\\par}\n";
        }
      } else if (const auto* l = std::get_if<TDrawLine>(&cmd)) {
        if (l->Style == TppPenStyle::psClear) continue;
        int c = colorIndex(l->Color);
        (void)c;
        // The object sits at the top left of the line's bounding box, and its end points are
        // relative to that corner, which keeps the slant. From (50,20) to (10,40) the corner is
        // (10,20) and the points are (40,0) and (0,20).
        double x = std::min(l->X1, l->X2), y = std::min(l->Y1, l->Y2);
        std::snprintf(buf, sizeof buf,
                      "{\\*\\do\\dobxpage\\dobypage\\dodhgt0\\dpline\\dpptx%d\\dppty%d\\dpptx%d\\dppty%d\\dpx%d\\dpy%d"
                      "\\dpxsize%d\\dpysize%d\\dplinew%d\\dplinecor%d\\dplinecog%d\\dplinecob%d}\n",
                      Tw(l->X1 - x), Tw(l->Y1 - y), Tw(l->X2 - x), Tw(l->Y2 - y), Tw(x), Tw(y), Tw(std::abs(l->X2 - l->X1)),
                      Tw(std::abs(l->Y2 - l->Y1)), static_cast<int>(std::lround(l->WeightPt * 20)), l->Color & 0xFF,
                      (l->Color >> 8) & 0xFF, (l->Color >> 16) & 0xFF);
        body += buf;
      } else if (const auto* s = std::get_if<TDrawShape>(&cmd)) {
        bool ellipse = s->Shape == TppShapeType::stEllipse || s->Shape == TppShapeType::stCircle;
        std::snprintf(buf, sizeof buf, "{\\*\\do\\dobxpage\\dobypage\\dodhgt0%s\\dpx%d\\dpy%d\\dpxsize%d\\dpysize%d",
                      ellipse ? "\\dpellipse" : "\\dprect", Tw(s->Left), Tw(s->Top), Tw(s->Width), Tw(s->Height));
        body += buf + FillAndPen(s->BrushColor, s->PenStyle, s->PenWeightPt) + "}\n";
      } else if (const auto* pg = std::get_if<TDrawPolygon>(&cmd)) {
        if (pg->Points.size() < 2) continue;
        std::snprintf(buf, sizeof buf, "{\\*\\do\\dobxpage\\dobypage\\dodhgt0\\dppolygon\\dppolycount%d",
                      static_cast<int>(pg->Points.size()));
        body += buf;
        // Points are appended one by one, since their number is not limited and buf is.
        for (const auto& [x, y] : pg->Points) {
          std::snprintf(buf, sizeof buf, "\\dpptx%d\\dppty%d", Tw(x), Tw(y));
          body += buf;
        }
        std::snprintf(buf, sizeof buf, "\\dpx%d\\dpy%d\\dpxsize%d\\dpysize%d", Tw(pg->Left), Tw(pg->Top),
                      Tw(pg->Width), Tw(pg->Height));
        body += buf + FillAndPen(pg->BrushColor, pg->PenStyle, pg->PenWeightPt) + "}\n";
      } else if (const auto* im = std::get_if<TDrawImage>(&cmd)) {
        if (!im->Image) continue;
        // \picw and \pich give the pixel size, the goal values the printed size in twips. A format
        // other than Png is labelled JPEG.
        std::snprintf(buf, sizeof buf,
                      "{\\pard\\plain\\pvpg\\phpg\\posx%d\\posy%d\\absw%d\\absh-%d{\\pict%s\\picw%d\\pich%d\\picwgoal%d"
                      "\\pichgoal%d\n",
                      Tw(im->Left), Tw(im->Top), Tw(im->Width), Tw(im->Height),
                      im->Image->Format == TImageFormat::Png ? "\\pngblip" : "\\jpegblip", im->Image->PixelWidth,
                      im->Image->PixelHeight, Tw(im->Width), Tw(im->Height));
        body += buf;
        static const char* hex = "0123456789abcdef";
        const std::string& b = im->Image->Bytes;
        // Picture data is written as hex, high digit first, with a line break after every 64
        // bytes.
        for (size_t i = 0; i < b.size(); ++i) {
          body += hex[static_cast<unsigned char>(b[i]) >> 4];
          body += hex[static_cast<unsigned char>(b[i]) & 15];
          if (i % 64 == 63) body += '\n';
        }
        body += "}\\par}\n";
      }
    }
  }
  // The first page sets the paper size for the whole document; with no pages it is A4 portrait.
  double w = pages.empty() ? 210 : pages[0].WidthMm, h = pages.empty() ? 297 : pages[0].HeightMm;
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}"
                    "{\\f2\\fmodern Courier New;}}\n{\\colortbl;";
  // The map iterates by colour value, so the entries are put back in index order to match the \cf
  // numbers already in the body.
  std::vector<TColor> ordered(colors.size());
  for (const auto& [c, i] : colors) ordered[static_cast<size_t>(i - 1)] = c;
  for (TColor c : ordered)
    out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
           std::to_string((c >> 16) & 0xFF) + ";";
  out += "}\n";
  // Margins are zero because the objects are positioned from the page's edge.
  std::snprintf(buf, sizeof buf, "\\paperw%d\\paperh%d\\margl0\\margr0\\margt0\\margb0%s\n", Tw(w), Tw(h),
                w > h ? "\\landscape" : "");
  out += buf;
  out += body;
  out += "}\n";
  return out;
}

}  // namespace rpt
