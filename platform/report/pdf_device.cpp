/*
 * Turns finished pages of draw commands into the bytes of one PDF 1.4 document. PdfBuilder
 * translates the commands of a page into a content stream, and on the way registers the fonts and
 * pictures it meets; their objects, the shared resource dictionary and the page tree follow once
 * the pages are done. Writer holds the growing output and the byte position of each object, from
 * which the cross-reference table at the end is made. Object numbers are reserved before the
 * objects are written, so an object can refer to a later one. RenderPdf uses a new builder for
 * each document, and TppPDFDevice::Render supplies its options.
 */
#include "platform/report/pdf_device.h"

#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "platform/report/image_data.h"
#include "platform/report/report_error.h"

namespace rpt {

namespace {

// PDF measures in points, 72 to the inch, while pages are measured in millimetres: a width of 210
// mm becomes 595.28.
constexpr double kPtPerMm = 72.0 / 25.4;

void Num(std::string& out, double v) {
  char buf[32];
  // Rounding has to come before the zero test: -0.001 is not equal to 0, but its rounded form is,
  // and is then replaced by a plain zero.
  double r = std::round(v * 100.0) / 100.0;
  if (r == 0) r = 0;  // no "-0"
  // to_chars rounds as printf's "%.2f" does, without the locale and format parsing a page's many numbers cost.
  int n = static_cast<int>(std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 2).ptr - buf);
  while (n > 0 && buf[n - 1] == '0') --n;
  if (n > 0 && buf[n - 1] == '.') --n;
  out.append(buf, static_cast<size_t>(n));
}

// The red part sits in the lowest byte, so 0x0000FF gives "1 0 0". The operator decides what is
// coloured: rg sets the fill colour, which text uses too, and RG the line colour.
void Color(std::string& out, TColor c, const char* op) {
  double r = (c & 0xFF) / 255.0, g = ((c >> 8) & 0xFF) / 255.0, b = ((c >> 16) & 0xFF) / 255.0;
  Num(out, r);
  out += ' ';
  Num(out, g);
  out += ' ';
  Num(out, b);
  out += ' ';
  out += op;
  out += '\n';
}

// Writes a PDF literal string. Brackets and backslashes are escaped because they would end or
// alter the string; bytes outside 32 to 126 become octal, so 0xE9 is written as \351. The code
// always has three digits, so that a digit following in the text is not read as part of it. The
// loop variable must stay unsigned, or high bytes would reach the format as negative numbers.
void PdfString(std::string& out, const std::string& ansi) {
  out += '(';
  for (unsigned char c : ansi) {
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c > 126) {
      char buf[6];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += ')';
}

// Packs data in the zlib format that FlateDecode expects. The buffer starts at the worst-case
// size; compress2 takes that size in len and leaves the real one there, so the final resize is
// what keeps padding out of the stream.
std::string Deflate(const std::string& in) {
  uLongf len = compressBound(static_cast<uLong>(in.size()));
  std::string out(len, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(in.data()),
                static_cast<uLong>(in.size()), 6) != Z_OK)
    throw ERptError("PDF output: compression failed");
  out.resize(len);
  return out;
}

// Sets the dash pattern, for solid lines too: the pattern stays in force until changed, so the
// default case must clear what an earlier line left. Dashes and dots grow with the pen but not
// below a weight of 1: psDash gives [8 4] at weight 2 and [4 2] at 0.5.
void Dash(std::string& out, TppPenStyle style, double weight) {
  double u = std::max(1.0, weight);
  switch (style) {
    case TppPenStyle::psDash: out += "[" + std::to_string(static_cast<int>(4 * u)) + " " + std::to_string(static_cast<int>(2 * u)) + "] 0 d\n"; break;
    case TppPenStyle::psDot: out += "[" + std::to_string(static_cast<int>(u)) + " " + std::to_string(static_cast<int>(2 * u)) + "] 0 d\n"; break;
    case TppPenStyle::psDashDot: out += "[4 2 1 2] 0 d\n"; break;
    default: out += "[] 0 d\n"; break;
  }
}

// An object number is an index into offsets. A number that was reserved must also be written with
// Begin before the cross-reference table is made, as its offset stays 0 until then.
struct Writer {
  std::string out;
  std::vector<size_t> offsets{0};  // object 0 is the free entry

  int Reserve() {
    offsets.push_back(0);
    return static_cast<int>(offsets.size() - 1);
  }
  // The position is taken before the header is appended, because the cross-reference entry must
  // point at the object number itself. Objects cannot nest, so one has to be ended before the next
  // begins.
  void Begin(int id) {
    offsets[static_cast<size_t>(id)] = out.size();
    out += std::to_string(id) + " 0 obj\n";
  }
  void End() { out += "endobj\n"; }
  // Length counts the data alone; the line break put before endstream is not part of it.
  void Stream(int id, const std::string& dict, const std::string& data) {
    Begin(id);
    out += "<<" + dict + " /Length " + std::to_string(data.size()) + ">>\nstream\n";
    out += data;
    out += "\nendstream\n";
    End();
  }
};

// Serves for a single document: object numbers, registered fonts and pictures stay in the members,
// and Build moves the output away.
class PdfBuilder {
 public:
  explicit PdfBuilder(const TPdfOptions& o) : options_(o) {}

  std::string Build(const std::vector<TppPage>& pages) {
    // The second line is a comment of four bytes above 127, the customary sign to other programs
    // that the file is binary.
    w_.out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    // These take numbers 1 to 3 and the resources take 4. If the first page uses one font and no
    // picture, the font gets 5, the page's content 6 and the page itself 7.
    int catalog = w_.Reserve(), pagesId = w_.Reserve(), info = w_.Reserve();
    resourcesRef();
    std::vector<int> pageIds;
    for (const auto& page : pages) {
      // Must run for all pages before the resource dictionary is written, since this is where
      // fonts and pictures get their names and numbers.
      std::string content = Content(page);
      int contentId = w_.Reserve();
      if (options_.Compress) w_.Stream(contentId, " /Filter /FlateDecode", Deflate(content));
      else w_.Stream(contentId, "", content);
      int pageId = w_.Reserve();
      pageIds.push_back(pageId);
      w_.Begin(pageId);
      std::string box;
      box += "[0 0 ";
      Num(box, page.WidthMm * kPtPerMm);
      box += ' ';
      Num(box, page.HeightMm * kPtPerMm);
      box += ']';
      w_.out += "<< /Type /Page /Parent " + std::to_string(pagesId) + " 0 R /MediaBox " + box + " /Contents " +
                std::to_string(contentId) + " 0 R /Resources " + resourcesRef() + " >>\n";
      w_.End();
    }
    // Resources are shared by every page: one dictionary naming all fonts and pictures used.
    w_.Begin(resources_);
    w_.out += "<< /ProcSet [/PDF /Text /ImageC /ImageB] /Font <<";
    for (const auto& [name, id] : fonts_) w_.out += " /F" + std::to_string(id.first) + " " + std::to_string(id.second) + " 0 R";
    w_.out += " >> /XObject <<";
    for (const auto& [ptr, id] : images_) w_.out += " /Im" + std::to_string(id.first) + " " + std::to_string(id.second) + " 0 R";
    w_.out += " >> >>\n";
    w_.End();
    // The fonts are named, not embedded. The encoding has to match ToWinAnsi, which prepares the
    // text bytes.
    for (const auto& [name, id] : fonts_) {
      w_.Begin(id.second);
      w_.out += "<< /Type /Font /Subtype /Type1 /BaseFont /" + name + " /Encoding /WinAnsiEncoding >>\n";
      w_.End();
    }
    // A picture with transparency reserves one more object here, so this has to come before the
    // number of objects is written below.
    for (const auto& [ptr, id] : images_) WriteImage(*ptr, id.second);
    w_.Begin(pagesId);
    w_.out += "<< /Type /Pages /Count " + std::to_string(pageIds.size()) + " /Kids [";
    for (size_t i = 0; i < pageIds.size(); ++i) w_.out += (i ? " " : "") + std::to_string(pageIds[i]) + " 0 R";
    w_.out += "] >>\n";
    w_.End();
    w_.Begin(catalog);
    w_.out += "<< /Type /Catalog /Pages " + std::to_string(pagesId) + " 0 R >>\n";
    w_.End();
    w_.Begin(info);
    std::string title;
    PdfString(title, ToWinAnsi(options_.Title));
    w_.out += "<< /Producer (brul report engine) /Title " + title + " >>\n";
    w_.End();
    // Taken before the table is appended, as startxref at the end must give the position of the
    // word xref.
    size_t xref = w_.out.size();
    w_.out += "xref\n0 " + std::to_string(w_.offsets.size()) + "\n0000000000 65535 f \n";
    char buf[32];
    for (size_t i = 1; i < w_.offsets.size(); ++i) {
      // An entry must be exactly 20 bytes, including the blank before the line break, because
      // readers find an entry by multiplying its number. Offset 1234 is written as 0000001234.
      std::snprintf(buf, sizeof buf, "%010zu 00000 n \n", w_.offsets[i]);
      w_.out += buf;
    }
    w_.out += "trailer\n<< /Size " + std::to_string(w_.offsets.size()) + " /Root " + std::to_string(catalog) +
              " 0 R /Info " + std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return std::move(w_.out);
  }

 private:
  // Build calls this once before the first page and drops the result, so the dictionary has its
  // number even when there are no pages.
  std::string resourcesRef() {
    if (resources_ == 0) resources_ = w_.Reserve();
    return std::to_string(resources_) + " 0 R";
  }

  // Fonts are keyed by their standard name, so fonts differing in size or colour alone can share
  // an entry; both are set where the text is drawn. The index forms the name used in content
  // streams, such as /F1, and is separate from the object number.
  int FontIndex(const TppFont& font) {
    std::string name = StandardFontName(font);
    auto it = fonts_.find(name);
    if (it != fonts_.end()) return it->second.first;
    int index = static_cast<int>(fonts_.size()) + 1;
    fonts_[name] = {index, w_.Reserve()};
    return index;
  }

  // Keyed by address: an image object drawn on many pages is stored once, while two objects with
  // equal bytes are stored twice.
  int ImageIndex(const TImageData* img) {
    auto it = images_.find(img);
    if (it != images_.end()) return it->second.first;
    int index = static_cast<int>(images_.size()) + 1;
    images_[img] = {index, w_.Reserve()};
    keep_.push_back(img);
    return index;
  }

  // JPEG bytes go into the document unchanged, with size and colour space taken from their header.
  // PNG pictures are decoded and their pixels deflated again, whatever the Compress option says,
  // as that governs page content.
  void WriteImage(const TImageData& img, int id) {
    if (img.Format == TImageFormat::Jpeg) {
      TJpegInfo info = ReadJpegInfo(img.Bytes);
      std::string cs = info.Components == 1 ? "/DeviceGray" : info.Components == 4 ? "/DeviceCMYK" : "/DeviceRGB";
      std::string dict = " /Type /XObject /Subtype /Image /Width " + std::to_string(info.Width) + " /Height " +
                         std::to_string(info.Height) + " /ColorSpace " + cs + " /BitsPerComponent 8 /Filter /DCTDecode";
      // Four pairs for the four CMYK channels, each running from 1 to 0, so the reader inverts the
      // stored values.
      if (info.AdobeInverted) dict += " /Decode [1 0 1 0 1 0 1 0]";
      w_.Stream(id, dict, img.Bytes);
      return;
    }
    TDecodedPng png = DecodePng(img.Bytes);
    std::string dict = " /Type /XObject /Subtype /Image /Width " + std::to_string(png.Width) + " /Height " +
                       std::to_string(png.Height) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode";
    // The transparency becomes a grey picture of its own. It is written completely before the
    // colour picture begins, which then refers to it by number.
    if (!png.Alpha.empty()) {
      int mask = w_.Reserve();
      w_.Stream(mask,
                " /Type /XObject /Subtype /Image /Width " + std::to_string(png.Width) + " /Height " +
                    std::to_string(png.Height) + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
                Deflate(png.Alpha));
      dict += " /SMask " + std::to_string(mask) + " 0 R";
    }
    w_.Stream(id, dict, Deflate(png.Rgb));
  }

  // Page positions run down from the top, PDF positions up from the bottom, so Y subtracts from
  // the page height: 10 mm from the top of a 297 mm page is 841.89 - 28.35 = 813.54. Lengths are
  // scaled but never flipped. Commands are written in page order, so later ones cover earlier
  // ones.
  std::string Content(const TppPage& page) {
    std::string s;
    s.reserve(4096);
    double H = page.HeightMm * kPtPerMm;
    auto X = [](double mm) { return mm * kPtPerMm; };
    auto Y = [H](double mm) { return H - mm * kPtPerMm; };
    for (const auto& cmd : page.Commands) {
      if (const auto* t = std::get_if<TDrawText>(&cmd)) {
        // The background goes first so that the text lies on it, and is painted even when there
        // are no lines. PDF rectangles start at the lower left corner, hence Top + Height.
        if (t->BackColor != clNone) {
          Color(s, t->BackColor, "rg");
          Num(s, X(t->Left)); s += ' '; Num(s, Y(t->Top + t->Height)); s += ' ';
          Num(s, X(t->Width)); s += ' '; Num(s, t->Height * kPtPerMm); s += " re f\n";
        }
        if (t->Lines.empty()) continue;
        int f = FontIndex(t->Font);
        s += "BT\n/F" + std::to_string(f) + ' ';
        Num(s, t->Font.Size);
        s += " Tf\n";
        Color(s, t->Font.Color, "rg");
        for (const auto& l : t->Lines) {
          // Sets an absolute position, so a line does not depend on where the previous one ended.
          s += "1 0 0 1 ";
          Num(s, X(l.Left)); s += ' '; Num(s, Y(l.Baseline)); s += " Tm ";
          PdfString(s, ToWinAnsi(l.Text));
          s += " Tj\n";
        }
        s += "ET\n";
        if (t->Font.Style & (fsUnderline | fsStrikeOut)) {
          Color(s, t->Font.Color, "RG");
          // At 10 points the line is 0.5 thick, and lies 1.2 below the baseline for underline or
          // 2.8 above it for strikeout. The empty pattern undoes dashes left by an earlier
          // command.
          Num(s, t->Font.Size * 0.05); s += " w [] 0 d\n";
          for (const auto& l : t->Lines) {
            for (unsigned st : {unsigned(fsUnderline), unsigned(fsStrikeOut)}) {
              if (!(t->Font.Style & st)) continue;
              double dy = st == fsUnderline ? -0.12 * t->Font.Size : 0.28 * t->Font.Size;
              double y = Y(l.Baseline) + dy;
              Num(s, X(l.Left)); s += ' '; Num(s, y); s += " m ";
              Num(s, X(l.Left + l.Width)); s += ' '; Num(s, y); s += " l S\n";
            }
          }
        }
      } else if (const auto* l = std::get_if<TDrawLine>(&cmd)) {
        if (l->Style == TppPenStyle::psClear) continue;
        Color(s, l->Color, "RG");
        Num(s, l->WeightPt); s += " w\n";
        Dash(s, l->Style, l->WeightPt);
        Num(s, X(l->X1)); s += ' '; Num(s, Y(l->Y1)); s += " m ";
        Num(s, X(l->X2)); s += ' '; Num(s, Y(l->Y2)); s += " l S\n";
      } else if (const auto* sh = std::get_if<TDrawShape>(&cmd)) {
        // No brush colour means no filling and a clear pen no outline. Colours and pen are set
        // before the path starts, as PDF does not allow them between its points.
        bool fill = sh->BrushColor != clNone, stroke = sh->PenStyle != TppPenStyle::psClear;
        if (!fill && !stroke) continue;
        if (fill) Color(s, sh->BrushColor, "rg");
        if (stroke) {
          Color(s, sh->PenColor, "RG");
          Num(s, sh->PenWeightPt); s += " w\n";
          Dash(s, sh->PenStyle, sh->PenWeightPt);
        }
        double x0 = X(sh->Left), y0 = Y(sh->Top + sh->Height), w = X(sh->Width), h = sh->Height * kPtPerMm;
        if (sh->Shape == TppShapeType::stSquare || sh->Shape == TppShapeType::stCircle ||
            sh->Shape == TppShapeType::stRoundSquare) {
          // The square and round forms use the largest square that fits, centred in the box: 100
          // by 60 gives a side of 60, moved 20 to the right.
          double side = std::min(w, h);
          x0 += (w - side) / 2;
          y0 += (h - side) / 2;
          w = h = side;
        }
        if (sh->Shape == TppShapeType::stEllipse || sh->Shape == TppShapeType::stCircle) {
          // Four curves, starting at the right end and running anticlockwise. The factor k places
          // the control points so that each curve comes very close to a quarter of an ellipse.
          double k = 0.5523, rx = w / 2, ry = h / 2, cx = x0 + rx, cy = y0 + ry;
          auto P = [&](double a, double b) { Num(s, a); s += ' '; Num(s, b); s += ' '; };
          P(cx + rx, cy); s += "m\n";
          P(cx + rx, cy + k * ry); P(cx + k * rx, cy + ry); P(cx, cy + ry); s += "c\n";
          P(cx - k * rx, cy + ry); P(cx - rx, cy + k * ry); P(cx - rx, cy); s += "c\n";
          P(cx - rx, cy - k * ry); P(cx - k * rx, cy - ry); P(cx, cy - ry); s += "c\n";
          P(cx + k * rx, cy - ry); P(cx + rx, cy - k * ry); P(cx + rx, cy); s += "c\n";
        } else if (sh->Shape == TppShapeType::stRoundRect || sh->Shape == TppShapeType::stRoundSquare) {
          // The corner radius is an eighth of the shorter side: 5 for a box of 80 by 40.
          double r = std::min(w, h) / 8, k = 0.5523 * r;
          auto P = [&](double a, double b) { Num(s, a); s += ' '; Num(s, b); s += ' '; };
          P(x0 + r, y0); s += "m\n";
          P(x0 + w - r, y0); s += "l\n";
          P(x0 + w - r + k, y0); P(x0 + w, y0 + r - k); P(x0 + w, y0 + r); s += "c\n";
          P(x0 + w, y0 + h - r); s += "l\n";
          P(x0 + w, y0 + h - r + k); P(x0 + w - r + k, y0 + h); P(x0 + w - r, y0 + h); s += "c\n";
          P(x0 + r, y0 + h); s += "l\n";
          P(x0 + r - k, y0 + h); P(x0, y0 + h - r + k); P(x0, y0 + h - r); s += "c\n";
          P(x0, y0 + r); s += "l\n";
          P(x0, y0 + r - k); P(x0 + r - k, y0); P(x0 + r, y0); s += "c\n";
        } else {
          Num(s, x0); s += ' '; Num(s, y0); s += ' '; Num(s, w); s += ' '; Num(s, h); s += " re\n";
        }
        s += fill && stroke ? "B\n" : fill ? "f\n" : "S\n";
      } else if (const auto* pg = std::get_if<TDrawPolygon>(&cmd)) {
        bool fill = pg->BrushColor != clNone, stroke = pg->PenStyle != TppPenStyle::psClear;
        if ((!fill && !stroke) || pg->Points.size() < 2) continue;
        if (fill) Color(s, pg->BrushColor, "rg");
        if (stroke) {
          Color(s, pg->PenColor, "RG");
          Num(s, pg->PenWeightPt); s += " w\n";
          Dash(s, pg->PenStyle, pg->PenWeightPt);
        }
        // Points are relative to the command's Left and Top.
        for (size_t i = 0; i < pg->Points.size(); ++i) {
          Num(s, X(pg->Left + pg->Points[i].first)); s += ' ';
          Num(s, Y(pg->Top + pg->Points[i].second)); s += i == 0 ? " m\n" : " l\n";
        }
        // The lower-case b and s close the path before drawing, and f closes it by itself, so the
        // first point need not be repeated at the end.
        s += fill && stroke ? "b\n" : fill ? "f\n" : "s\n";
      } else if (const auto* im = std::get_if<TDrawImage>(&cmd)) {
        if (!im->Image || !im->Image->Refused.empty()) continue;
        int idx = ImageIndex(im->Image.get());
        // Shares ownership until Build has written the pictures, after all pages; images_ holds
        // bare pointers.
        holders_.push_back(im->Image);
        // A PDF picture fills a unit square, which the matrix stretches to its size and moves to
        // its lower left corner. The q and Q pair keeps that matrix from affecting later commands.
        s += "q ";
        Num(s, X(im->Width)); s += " 0 0 "; Num(s, im->Height * kPtPerMm); s += ' ';
        Num(s, X(im->Left)); s += ' '; Num(s, Y(im->Top + im->Height)); s += " cm /Im" + std::to_string(idx) + " Do Q\n";
      }
    }
    return s;
  }

  TPdfOptions options_;
  Writer w_;
  // 0 means not reserved yet; Reserve never returns it.
  int resources_ = 0;
  std::map<std::string, std::pair<int, int>> fonts_;  // base font -> (index, object)
  std::map<const TImageData*, std::pair<int, int>> images_;
  std::vector<const TImageData*> keep_;
  std::vector<std::shared_ptr<const TImageData>> holders_;
};

}  // namespace

std::string RenderPdf(const std::vector<TppPage>& pages, const TPdfOptions& options) {
  return PdfBuilder(options).Build(pages);
}

// Works on a copy, so a title taken from the job's document name does not stay in Options for the
// next job.
std::string TppPDFDevice::Render(const std::vector<TppPage>& pages) {
  TPdfOptions o = Options;
  if (o.Title.empty()) o.Title = Job().DocumentName;
  return RenderPdf(pages, o);
}

}  // namespace rpt
