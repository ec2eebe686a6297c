// Spreadsheet files: .xlsx written with libxlsxwriter and read with libzip and pugixml; legacy .xls is read by
// xls_reader.cpp. Every value a file brings is checked before the book takes it, and what it makes the book
// hold is counted against the budget of file_budget.h.
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <fstream>
#include <numeric>
#include <optional>
#include <pugixml.hpp>
#include <unordered_map>

#include "platform/sheet/book.h"
#include "platform/sheet/file_budget.h"

namespace sheet {

namespace files {

void Bad(const std::string& why) { throw EBadFile(why); }

void TBuildBudget::Take(size_t bytes) {
  if (bytes > kMaxBookBytes || (used_ += bytes) > kMaxBookBytes)
    Bad("the book would take more than " + std::to_string(kMaxBookBytes >> 20) + " MB of memory");
}

TCell& TBuildBudget::Place(TSheet& sheet, int col, int row) {
  if (col < 0 || row < 0 || col >= kMaxColumns || row >= kMaxRows) Bad("a cell off the sheet");
  auto& rows = sheet.Data().Rows;
  const auto r = static_cast<size_t>(row), c = static_cast<size_t>(col);
  // Room grows by doubling, as the vectors would grow by themselves, but it is paid for first.
  if (r >= rows.capacity()) {
    const size_t room = std::min<size_t>(kMaxRows, std::max(r + 1, rows.capacity() * 2));
    Take((room - rows.capacity()) * sizeof(rows[0]));
    rows.reserve(room);
  }
  if (r >= rows.size()) rows.resize(r + 1);
  auto& cells = rows[r];
  if (c >= cells.capacity()) {
    const size_t room = std::min<size_t>(kMaxColumns, std::max(c + 1, cells.capacity() * 2));
    Take((room - cells.capacity()) * sizeof(TCell));
    cells.reserve(room);
  }
  return sheet.At(col, row);
}

void TBuildBudget::Give(size_t bytes) { used_ -= std::min(bytes, used_); }

void TBuildBudget::Text(const std::string& text) {
  // Short texts live inside the string itself.
  if (text.size() >= sizeof(std::string) / 2) Take(text.size() + 1);
}

void TBuildBudget::Formula(const TFormulaNode& node) {
  size_t bytes = 32;  // the shared pointer's block
  std::vector<const TFormulaNode*> open{&node};
  while (!open.empty()) {
    const TFormulaNode* n = open.back();
    open.pop_back();
    bytes += sizeof(TFormulaNode);
    for (const std::string* s : {&n->Text, &n->Sheet})
      if (s->size() >= sizeof(std::string) / 2) bytes += s->size() + 1;
    for (const TFormulaNode& a : n->Args) open.push_back(&a);
  }
  Take(bytes);
}

}  // namespace files

namespace {

using files::Bad;
using files::EBadFile;
using files::TBuildBudget;

// A part of the archive that unpacks past these is taken for a zip bomb: a book within the budget never
// needs parts this large.
constexpr zip_uint64_t kMaxPartBytes = 64ull << 20;
constexpr zip_uint64_t kMaxTotalBytes = 256ull << 20;
// What one entry of a map or set of column and row settings takes.
constexpr size_t kMapEntryBytes = 48;
// Sheets are looked up by name as they are added; no book of a desktop has this many.
constexpr int kMaxSheets = 4096;

// ---- writing

uint8_t LxwBorder(TLineStyle s) {
  switch (s) {
    case TLineStyle::Thin: return LXW_BORDER_THIN;
    case TLineStyle::Thick: return LXW_BORDER_THICK;
    case TLineStyle::Double: return LXW_BORDER_DOUBLE;
    default: return LXW_BORDER_NONE;
  }
}

lxw_format* MakeFormat(lxw_workbook* wb, const TCellStyle& s) {
  lxw_format* f = workbook_add_format(wb);
  int id = BuiltInNumberFormatId(s.NumberFormat);
  if (id >= 0) format_set_num_format_index(f, static_cast<uint8_t>(id));
  else format_set_num_format(f, s.NumberFormat.c_str());
  format_set_font_name(f, s.FontName.c_str());
  format_set_font_size(f, s.FontSize);
  if (s.FontStyle & fsBold) format_set_bold(f);
  if (s.FontStyle & fsItalic) format_set_italic(f);
  if (s.FontStyle & fsUnderline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
  if (s.FontStyle & fsStrikeOut) format_set_font_strikeout(f);
  switch (s.Align) {
    case THorzAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
    case THorzAlign::Centre: format_set_align(f, LXW_ALIGN_CENTER); break;
    case THorzAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
    default: break;
  }
  if (s.Background >= 0) {
    format_set_pattern(f, LXW_PATTERN_SOLID);
    format_set_bg_color(f, static_cast<lxw_color_t>(PaletteColor(s.Background)));
  }
  if (s.Left != TLineStyle::None) format_set_left(f, LxwBorder(s.Left));
  if (s.Top != TLineStyle::None) format_set_top(f, LxwBorder(s.Top));
  if (s.Right != TLineStyle::None) format_set_right(f, LxwBorder(s.Right));
  if (s.Bottom != TLineStyle::None) format_set_bottom(f, LxwBorder(s.Bottom));
  return f;
}

void WriteXlsx(const TBook& book, const std::string& path) {
  // Rows go out in order, so without merges the library can stream them to the file and write strings in line,
  // a fifth quicker on a large book. A merge pads its covered cells out of row order, which streaming refuses.
  bool anyMerge = false;
  for (int s = 0; s < book.SheetCount(); ++s) anyMerge = anyMerge || !book.Sheet(s).Data().Merges.empty();
  lxw_workbook_options options{};
  options.use_zip64 = LXW_TRUE;
  options.constant_memory = anyMerge ? LXW_FALSE : LXW_TRUE;
  lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
  if (!wb) throw ESheetError("Cannot create the file " + path);
  std::vector<lxw_format*> formats(book.StyleCount(), nullptr);
  auto format = [&](uint32_t style) {
    if (!formats[style]) formats[style] = MakeFormat(wb, book.StyleAt(style));
    return formats[style];
  };
  std::string failure;
  for (int s = 0; s < book.SheetCount() && failure.empty(); ++s) {
    const TSheet& sheet = book.Sheet(s);
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.Name().c_str());
    if (!ws) {
      failure = "The sheet name \"" + sheet.Name() + "\" cannot be written.";
      break;
    }
    const TSheetData& d = sheet.Data();
    std::set<int> columns;
    for (auto& [c, w] : d.ColumnWidths) columns.insert(c);
    columns.insert(d.HiddenColumns.begin(), d.HiddenColumns.end());
    for (int c : columns) {
      lxw_row_col_options o{};
      o.hidden = sheet.ColumnHidden(c);
      worksheet_set_column_opt(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), sheet.ColumnWidth(c), nullptr, &o);
    }
    for (const TRange& m : d.Merges) {
      const TCell* first = sheet.Cell(m.Left, m.Top);
      worksheet_merge_range(ws, static_cast<lxw_row_t>(m.Top), static_cast<lxw_col_t>(m.Left),
                            static_cast<lxw_row_t>(m.Bottom), static_cast<lxw_col_t>(m.Right), "",
                            format(first ? first->Style : 0));
      // The merge wrote its format into every covered cell; each gets its own back.
      for (int r = m.Top; r <= m.Bottom; ++r)
        for (int c = m.Left; c <= m.Right; ++c) {
          const TCell* cell = sheet.Cell(c, r);
          worksheet_write_blank(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), format(cell ? cell->Style : 0));
        }
    }
    std::set<int> rows;
    for (auto& [r, h] : d.RowHeights) rows.insert(r);
    rows.insert(d.HiddenRows.begin(), d.HiddenRows.end());
    auto rowOption = rows.begin();
    const size_t end = std::max(d.Rows.size(), rows.empty() ? size_t{0} : static_cast<size_t>(*rows.rbegin()) + 1);
    for (size_t r = 0; r < end; ++r) {
      const auto row = static_cast<lxw_row_t>(r);
      // A streamed row takes its height before its cells.
      if (rowOption != rows.end() && *rowOption == static_cast<int>(r)) {
        lxw_row_col_options o{};
        o.hidden = sheet.RowHidden(*rowOption);
        worksheet_set_row_opt(ws, row, sheet.RowHeight(*rowOption), nullptr, &o);
        ++rowOption;
      }
      if (r >= d.Rows.size()) continue;
      const auto& cells = d.Rows[r];
      for (size_t c = 0; c < cells.size(); ++c) {
        const TCell& cell = cells[c];
        const auto col = static_cast<lxw_col_t>(c);
        lxw_format* f = format(cell.Style);
        if (cell.Formula) {
          std::string text = "=" + FormulaText(*cell.Formula, TReferenceStyle::A1, static_cast<int>(c), static_cast<int>(r));
          double cached = cell.Value.Kind == TCellKind::Number || cell.Value.Kind == TCellKind::Boolean ? cell.Value.Number : 0;
          worksheet_write_formula_num(ws, row, col, text.c_str(), f, cached);
          continue;
        }
        switch (cell.Value.Kind) {
          case TCellKind::Number: worksheet_write_number(ws, row, col, cell.Value.Number, f); break;
          case TCellKind::Text:
            if (cell.Value.Text.empty()) worksheet_write_blank(ws, row, col, f);
            else worksheet_write_string(ws, row, col, cell.Value.Text.c_str(), f);
            break;
          case TCellKind::Boolean: worksheet_write_boolean(ws, row, col, cell.Value.Number != 0, f); break;
          // An error constant goes as a formula of the error alone; reading it back gives the constant.
          case TCellKind::Error:
            worksheet_write_formula_num(ws, row, col, ("=" + ErrorText(cell.Value.Error)).c_str(), f, 0);
            break;
          default:
            if (cell.Style != 0) worksheet_write_blank(ws, row, col, f);
        }
      }
    }
  }
  lxw_error err = workbook_close(wb);
  if (!failure.empty()) throw ESheetError(failure);
  if (err != LXW_NO_ERROR) throw ESheetError("Cannot write the file " + path + ": " + lxw_strerror(err));
}

// ---- reading .xlsx

class TArchive {
 public:
  explicit TArchive(const std::string& path) {
    int error = 0;
    zip_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip_) Bad("not a zip archive");
  }
  ~TArchive() {
    if (zip_) zip_discard(zip_);
  }
  TArchive(const TArchive&) = delete;
  TArchive& operator=(const TArchive&) = delete;

  bool Has(const std::string& name) const { return zip_name_locate(zip_, name.c_str(), 0) >= 0; }

  // The part's bytes, unpacked only up to the caps whatever its header claims.
  std::string Read(const std::string& name) {
    zip_int64_t index = zip_name_locate(zip_, name.c_str(), 0);
    if (index < 0) Bad("missing part " + name);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &st) != 0) Bad("unreadable part " + name);
    if ((st.valid & ZIP_STAT_SIZE) && (st.size > kMaxPartBytes || total_ + st.size > kMaxTotalBytes))
      Bad("part too large: " + name);
    zip_file_t* f = zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0);
    if (!f) Bad("unreadable part " + name);
    std::string data;
    if (st.valid & ZIP_STAT_SIZE) data.reserve(static_cast<size_t>(st.size));
    char buf[1 << 16];
    while (true) {
      zip_int64_t n = zip_fread(f, buf, sizeof buf);
      if (n < 0) {
        zip_fclose(f);
        Bad("damaged part " + name);
      }
      if (n == 0) break;
      data.append(buf, static_cast<size_t>(n));
      if (data.size() > kMaxPartBytes || total_ + data.size() > kMaxTotalBytes) {
        zip_fclose(f);
        Bad("part unpacks too large: " + name);
      }
    }
    zip_fclose(f);
    total_ += data.size();
    return data;
  }

 private:
  zip_t* zip_ = nullptr;
  zip_uint64_t total_ = 0;
};

// Element names without their namespace prefix.
const char* Local(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}
bool Is(const pugi::xml_node& n, const char* local) { return std::strcmp(Local(n.name()), local) == 0; }
pugi::xml_node Child(const pugi::xml_node& n, const char* local) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (Is(c, local)) return c;
  return {};
}
template <class F>
void Children(const pugi::xml_node& n, const char* local, F&& f) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (Is(c, local)) f(c);
}
// The attribute "r:id" whatever the prefix is called.
pugi::xml_attribute RelationId(const pugi::xml_node& n) {
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
    if (std::strchr(a.name(), ':') && std::strcmp(Local(a.name()), "id") == 0) return a;
  return {};
}

// A part's text and its tree count against the book's budget while they are held: a small archive can unpack
// to a part of millions of tiny elements, and the tree of a part takes many times the part's bytes.
struct TXml {
  std::string bytes;
  pugi::xml_document doc;
  pugi::xml_node root;
  TBuildBudget* budget = nullptr;
  size_t charged = 0;
  TXml() = default;
  TXml(const TXml&) = delete;
  TXml& operator=(const TXml&) = delete;
  ~TXml() {
    if (budget) budget->Give(charged);
  }
};

// At most what the parser's tree of the text takes: a node for each element (a '<' not closing a tag) and for
// each piece of text between tags that is not all blanks, an attribute for each '=' (pugixml's node and
// attribute records on 64-bit machines, with their share of its pages).
size_t XmlTreeBytes(const std::string& text) {
  constexpr size_t kNodeBytes = 64, kAttributeBytes = 40;
  size_t nodes = 1, attributes = 0;
  bool textOpen = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<') {
      textOpen = false;
      if (i + 1 < text.size() && text[i + 1] != '/' && text[i + 1] != '?') ++nodes;
    } else if (c == '>') {
      textOpen = true;
    } else if (c == '=') {
      ++attributes;
    } else if (textOpen && c != ' ' && c != '\t' && c != '\r' && c != '\n') {
      ++nodes;
      textOpen = false;
    }
  }
  return nodes * kNodeBytes + attributes * kAttributeBytes;
}

void Parse(TXml& x, const std::string& what, TBuildBudget& budget, unsigned options = pugi::parse_default) {
  const size_t bytes = x.bytes.size() + XmlTreeBytes(x.bytes);
  budget.Take(bytes);
  x.budget = &budget;
  x.charged = bytes;
  pugi::xml_parse_result r =
      x.doc.load_buffer_inplace(x.bytes.data(), x.bytes.size(), options & ~pugi::parse_wconv_attribute);
  if (!r) Bad("malformed XML in " + what);
  x.root = x.doc.document_element();
}

long ReadInt(const char* text, long lo, long hi, const char* what) {
  long v = 0;
  const char* end = text + std::strlen(text);
  auto r = std::from_chars(text, end, v);
  if (r.ec != std::errc() || r.ptr != end || v < lo || v > hi) Bad(std::string("bad ") + what);
  return v;
}

double ReadDouble(const char* text, const char* what) {
  const char* b = text;
  const char* end = text + std::strlen(text);
  while (b < end && *b == ' ') ++b;
  if (b < end && *b == '+') ++b;
  double v = 0;
  auto r = std::from_chars(b, end, v);
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) Bad(std::string("bad ") + what);
  return v;
}

bool Flag(const pugi::xml_node& n) {
  if (!n) return false;
  pugi::xml_attribute v = n.attribute("val");
  if (!v) return true;
  std::string s = v.value();
  return !(s == "0" || s == "false" || s == "none");
}

TLineStyle LineOf(const pugi::xml_node& edge) {
  std::string s = edge ? edge.attribute("style").value() : "";
  if (s.empty() || s == "none") return TLineStyle::None;
  if (s == "double") return TLineStyle::Double;
  if (s == "medium" || s == "thick" || s.rfind("medium", 0) == 0) return TLineStyle::Thick;
  return TLineStyle::Thin;
}

uint32_t ReadRgb(std::string s) {
  if (s.size() == 8) s = s.substr(2);
  if (s.size() != 6 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) Bad("bad colour");
  return static_cast<uint32_t>(std::stoul(s, nullptr, 16));
}

// A colour lightened (tint above 0) or darkened (below 0) in its lightness, as fills' tints shade theme colours.
uint32_t Tinted(uint32_t rgb, double tint) {
  if (tint == 0) return rgb;
  const double r = ((rgb >> 16) & 255) / 255.0, g = ((rgb >> 8) & 255) / 255.0, b = (rgb & 255) / 255.0;
  const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
  double h = 0, sat = 0, l = (hi + lo) / 2;
  if (hi > lo) {
    const double d = hi - lo;
    sat = l > 0.5 ? d / (2 - hi - lo) : d / (hi + lo);
    h = hi == r ? (g - b) / d + (g < b ? 6 : 0) : hi == g ? (b - r) / d + 2 : (r - g) / d + 4;
    h /= 6;
  }
  l = tint < 0 ? l * (1 + tint) : l * (1 - tint) + tint;
  auto channel = [&](double t) {
    const double q = l < 0.5 ? l * (1 + sat) : l + sat - l * sat, p = 2 * l - q;
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    const double v = t < 1.0 / 6 ? p + (q - p) * 6 * t : t < 0.5 ? q : t < 2.0 / 3 ? p + (q - p) * (2.0 / 3 - t) * 6 : p;
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  if (sat == 0) {
    const uint32_t v = static_cast<uint32_t>(std::lround(std::clamp(l, 0.0, 1.0) * 255));
    return v << 16 | v << 8 | v;
  }
  return channel(h + 1.0 / 3) << 16 | channel(h) << 8 | channel(h - 1.0 / 3);
}

// The book's palette entry for a colour of the file: an RGB value or a theme colour (shaded by its tint) goes
// to the nearest entry; indexed colours are the palette's own.
int ColorIndex(const pugi::xml_node& color, const std::vector<uint32_t>& theme) {
  if (!color) return -1;
  std::optional<uint32_t> rgb;
  if (pugi::xml_attribute value = color.attribute("rgb")) {
    rgb = ReadRgb(value.value());
  } else if (pugi::xml_attribute t = color.attribute("theme")) {
    const long i = ReadInt(t.value(), 0, 255, "theme colour");
    if (static_cast<size_t>(i) < theme.size()) rgb = theme[static_cast<size_t>(i)];
  } else if (pugi::xml_attribute ix = color.attribute("indexed")) {
    long i = ReadInt(ix.value(), 0, 255, "colour index");
    if (i < 8) return static_cast<int>(i);
    if (i < 8 + kPaletteSize) return static_cast<int>(i - 8);
  }
  if (!rgb) return -1;  // system colours, and theme colours of a file without a theme
  if (pugi::xml_attribute tint = color.attribute("tint")) {
    const double t = ReadDouble(tint.value(), "tint");
    if (t < -1 || t > 1) Bad("bad tint");
    rgb = Tinted(*rgb, t);
  }
  for (int i = 0; i < kPaletteSize; ++i)
    if (PaletteColor(i) == *rgb) return i;
  return NearestPaletteIndex(*rgb);
}

// The theme's colours as fills number them: light 1, dark 1, light 2, dark 2 (the scheme lists each pair the
// other way round), the six accents and the two link colours.
std::vector<uint32_t> ReadThemeColors(TArchive& zip, const std::string& path, TBuildBudget& budget) {
  std::vector<uint32_t> colors;
  if (path.empty() || !zip.Has(path)) return colors;
  TXml x;
  x.bytes = zip.Read(path);
  Parse(x, path, budget);
  pugi::xml_node scheme = Child(Child(x.root, "themeElements"), "clrScheme");
  for (const char* name : {"lt1", "dk1", "lt2", "dk2", "accent1", "accent2", "accent3", "accent4", "accent5",
                           "accent6", "hlink", "folHlink"}) {
    pugi::xml_node entry = Child(scheme, name);
    uint32_t rgb = 0;
    if (pugi::xml_node srgb = Child(entry, "srgbClr")) rgb = ReadRgb(srgb.attribute("val").value());
    else if (pugi::xml_node sys = Child(entry, "sysClr")) rgb = ReadRgb(sys.attribute("lastClr").as_string("000000"));
    else if (!entry) break;
    colors.push_back(rgb);
  }
  return colors;
}

// The entry of a style part that an xf's attribute names; null when the file has no such part.
template <class T>
const T* Pick(const std::vector<T>& list, const pugi::xml_node& xf, const char* attribute) {
  long i = ReadInt(xf.attribute(attribute).as_string("0"), 0, 1 << 20, attribute);
  if (list.empty()) return nullptr;
  if (i >= static_cast<long>(list.size())) Bad(std::string(attribute) + " out of range");
  return &list[static_cast<size_t>(i)];
}

// A string item: its text, or its runs of formatted text one after another.
std::string RichText(const pugi::xml_node& item) {
  std::string text = Child(item, "t").text().get();
  Children(item, "r", [&](const pugi::xml_node& r) { text += Child(r, "t").text().get(); });
  return text;
}

std::vector<uint32_t> ReadStyles(TArchive& zip, TBook& book, const std::string& path, const std::vector<uint32_t>& theme,
                                 TBuildBudget& budget) {
  std::vector<uint32_t> xfs;
  if (!zip.Has(path)) {
    xfs.push_back(0);
    return xfs;
  }
  TXml x;
  x.bytes = zip.Read(path);
  Parse(x, path, budget);
  std::unordered_map<long, std::string> numFmts;
  Children(Child(x.root, "numFmts"), "numFmt", [&](const pugi::xml_node& n) {
    numFmts[ReadInt(n.attribute("numFmtId").value(), 0, 100000, "number format id")] = n.attribute("formatCode").value();
  });
  std::vector<TCellStyle> fonts;
  Children(Child(x.root, "fonts"), "font", [&](const pugi::xml_node& n) {
    TCellStyle f;
    f.FontName = Child(n, "name").attribute("val").as_string("Calibri");
    if (pugi::xml_node sz = Child(n, "sz")) {
      double size = ReadDouble(sz.attribute("val").value(), "font size");
      if (size < 1 || size > 409) Bad("bad font size");
      f.FontSize = static_cast<int>(std::lround(size));
    } else {
      f.FontSize = 11;
    }
    if (Flag(Child(n, "b"))) f.FontStyle |= fsBold;
    if (Flag(Child(n, "i"))) f.FontStyle |= fsItalic;
    if (Flag(Child(n, "u"))) f.FontStyle |= fsUnderline;
    if (Flag(Child(n, "strike"))) f.FontStyle |= fsStrikeOut;
    budget.Take(sizeof(TCellStyle));
    budget.Text(f.FontName);
    fonts.push_back(f);
  });
  std::vector<int> fills;
  Children(Child(x.root, "fills"), "fill", [&](const pugi::xml_node& n) {
    pugi::xml_node p = Child(n, "patternFill");
    std::string type = p.attribute("patternType").value();
    budget.Take(sizeof(int));
    fills.push_back(p && !type.empty() && type != "none" && type != "gray125" ? ColorIndex(Child(p, "fgColor"), theme) : -1);
  });
  std::vector<TCellStyle> borders;
  Children(Child(x.root, "borders"), "border", [&](const pugi::xml_node& n) {
    TCellStyle b;
    b.Left = LineOf(Child(n, "left"));
    b.Right = LineOf(Child(n, "right"));
    b.Top = LineOf(Child(n, "top"));
    b.Bottom = LineOf(Child(n, "bottom"));
    budget.Take(sizeof(TCellStyle));
    borders.push_back(b);
  });
  Children(Child(x.root, "cellXfs"), "xf", [&](const pugi::xml_node& n) {
    TCellStyle s;
    long numFmt = ReadInt(n.attribute("numFmtId").as_string("0"), 0, 100000, "number format id");
    auto custom = numFmts.find(numFmt);
    s.NumberFormat = custom != numFmts.end() ? custom->second : BuiltInNumberFormat(static_cast<int>(numFmt));
    if (s.NumberFormat.empty()) s.NumberFormat = "General";
    if (const TCellStyle* f = Pick(fonts, n, "fontId")) {
      s.FontName = f->FontName;
      s.FontSize = f->FontSize;
      s.FontStyle = f->FontStyle;
    }
    if (const int* fill = Pick(fills, n, "fillId")) s.Background = *fill;
    if (const TCellStyle* b = Pick(borders, n, "borderId")) {
      s.Left = b->Left;
      s.Right = b->Right;
      s.Top = b->Top;
      s.Bottom = b->Bottom;
    }
    std::string h = Child(n, "alignment").attribute("horizontal").value();
    s.Align = h == "center" || h == "centerContinuous" ? THorzAlign::Centre
              : h == "right"                           ? THorzAlign::Right
              : h.empty() || h == "general"            ? THorzAlign::General
                                                       : THorzAlign::Left;
    const size_t styles = book.StyleCount();
    const uint32_t index = book.StyleIndex(s);
    // A new style is kept with its key in the book's index.
    budget.Take(sizeof(uint32_t) + (book.StyleCount() > styles ? 3 * sizeof(TCellStyle) : 0));
    xfs.push_back(index);
  });
  if (xfs.empty()) xfs.push_back(0);
  return xfs;
}

std::vector<std::string> ReadSharedStrings(TArchive& zip, const std::string& path, TBuildBudget& budget) {
  std::vector<std::string> strings;
  if (!zip.Has(path)) return strings;
  TXml x;
  x.bytes = zip.Read(path);
  Parse(x, path, budget);
  Children(x.root, "si", [&](const pugi::xml_node& si) {
    strings.push_back(RichText(si));
    budget.Take(sizeof(std::string));
    budget.Text(strings.back());
  });
  return strings;
}

// Formulas nested deeper than the book allows are refused outright, before any parsing.
bool TooDeep(const std::string& f) {
  int depth = 0;
  bool quoted = false;
  for (char c : f) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(' && ++depth > kMaxFormulaDepth) return true;
    if (c == ')') --depth;
  }
  return false;
}

// The columns of a <cols> list, each written once: a width from the last element that gives one, hidden when
// any element hides it. Writing each element's range in turn took time for every column of every element.
struct TColumnSpan {
  int First, Last;  // 0-based, inclusive
  bool Hidden, KeepWidth;
  double Width;
};

void SetColumns(TSheetData& d, const std::vector<TColumnSpan>& spans, TBuildBudget& budget) {
  if (spans.empty()) return;
  // next[c]: the first column from c on that no later element has given yet.
  std::vector<int> next(static_cast<size_t>(kMaxColumns) + 1);
  auto paint = [&](auto wanted, auto set) {
    std::iota(next.begin(), next.end(), 0);
    auto find = [&](int c) {
      int root = c;
      while (next[static_cast<size_t>(root)] != root) root = next[static_cast<size_t>(root)];
      while (next[static_cast<size_t>(c)] != root) c = std::exchange(next[static_cast<size_t>(c)], root);
      return root;
    };
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
      if (!wanted(*it)) continue;
      for (int c = find(it->First); c <= it->Last; c = find(c + 1)) {
        budget.Take(kMapEntryBytes);
        set(c, *it);
        next[static_cast<size_t>(c)] = c + 1;
      }
    }
  };
  paint([](const TColumnSpan& s) { return s.KeepWidth; }, [&](int c, const TColumnSpan& s) { d.ColumnWidths[c] = s.Width; });
  paint([](const TColumnSpan& s) { return s.Hidden; }, [&](int c, const TColumnSpan&) { d.HiddenColumns.insert(c); });
}

// Where the next start tag of an element of this local name begins (its '<'), from a place on; npos when there
// is none.
size_t FindStartTag(const std::string& text, std::string_view local, size_t from, size_t* nameEnd = nullptr) {
  for (size_t at = text.find('<', from); at != std::string::npos; at = text.find('<', at + 1)) {
    size_t end = at + 1;
    while (end < text.size() && !std::strchr(" \t\r\n/>", text[end])) ++end;
    std::string_view name(text.data() + at + 1, end - at - 1);
    if (const size_t colon = name.rfind(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
    if (name == local) {
      if (nameEnd) *nameEnd = end;
      return at;
    }
  }
  return std::string::npos;
}

// The rows of a sheet part, taken out of its text: the tree of the part and of all its cells at once would
// take many times the book it makes (15 million empty elements fit in 100 KB zipped), so the rows are read in
// pieces of about a megabyte, each a tree of its own while it is read. The rows are those of the first
// sheetData element in the text.
std::string TakeRows(std::string& text) {
  size_t nameEnd = 0;
  const size_t open = FindStartTag(text, "sheetData", 0, &nameEnd);
  if (open == std::string::npos) return {};
  const size_t content = text.find('>', nameEnd);
  if (content == std::string::npos || text[content - 1] == '/') return {};
  const size_t close = text.find("</" + text.substr(open + 1, nameEnd - open - 1), content);
  if (close == std::string::npos) return {};
  std::string rows = text.substr(content + 1, close - content - 1);
  text.erase(content + 1, close - content - 1);
  return rows;
}

constexpr size_t kRowPieceBytes = size_t(1) << 20;

void ReadSheet(TArchive& zip, TSheet& sheet, const std::string& path, const std::vector<uint32_t>& xfs,
               const std::vector<std::string>& strings, TBuildBudget& budget) {
  TXml x;
  x.bytes = zip.Read(path);
  const std::string rows = TakeRows(x.bytes);
  budget.Take(rows.size());
  Parse(x, path, budget);
  TSheetData& d = sheet.Data();
  std::vector<TColumnSpan> spans;
  Children(Child(x.root, "cols"), "col", [&](const pugi::xml_node& n) {
    long lo = ReadInt(n.attribute("min").value(), 1, kMaxColumns, "column");
    long hi = ReadInt(n.attribute("max").value(), lo, kMaxColumns, "column");
    const bool hidden = n.attribute("hidden").as_bool();
    const bool width = n.attribute("width") && n.attribute("customWidth").as_bool(true);
    double w = width ? ReadDouble(n.attribute("width").value(), "column width") : 0;
    if (w < 0 || w > 260) Bad("bad column width");
    // Files keep the width with the cell padding (5 pixels of 7-pixel digits); the book counts characters.
    w = std::max(0.0, w - 5.0 / 7.0);
    // A hidden column's width of 0 only says that it is hidden.
    const bool keepWidth = width && !(hidden && w == 0);
    budget.Take(sizeof(TColumnSpan));
    spans.push_back({static_cast<int>(lo - 1), static_cast<int>(hi - 1), hidden, keepWidth, w});
  });
  SetColumns(d, spans, budget);
  struct TShared {
    std::shared_ptr<const TFormulaNode> Node;
    int Col, Row;
  };
  std::unordered_map<long, TShared> shared;
  int lastRow = -1;
  auto readRow = [&](const pugi::xml_node& rowNode) {
    int row = rowNode.attribute("r") ? static_cast<int>(ReadInt(rowNode.attribute("r").value(), 1, kMaxRows, "row")) - 1
                                     : lastRow + 1;
    if (row >= kMaxRows) Bad("row off the sheet");
    lastRow = row;
    if (rowNode.attribute("ht") && rowNode.attribute("customHeight").as_bool(true)) {
      double h = ReadDouble(rowNode.attribute("ht").value(), "row height");
      if (h < 0 || h > 409.5) Bad("bad row height");
      if (d.RowHeights.emplace(row, h).second) budget.Take(kMapEntryBytes);
      else d.RowHeights[row] = h;
    }
    if (rowNode.attribute("hidden").as_bool() && d.HiddenRows.insert(row).second) budget.Take(kMapEntryBytes);
    int lastCol = -1;
    Children(rowNode, "c", [&](const pugi::xml_node& c) {
      int col = lastCol + 1, r = row;
      if (pugi::xml_attribute ref = c.attribute("r")) {
        if (!ParseCellName(ref.value(), col, r) || r != row) Bad(std::string("bad cell reference ") + ref.value());
      }
      if (col >= kMaxColumns) Bad("column off the sheet");
      lastCol = col;
      long xf = ReadInt(c.attribute("s").as_string("0"), 0, 1 << 20, "style index");
      if (xf >= static_cast<long>(xfs.size())) Bad("style index out of range");
      const std::string t = c.attribute("t").value();
      pugi::xml_node v = Child(c, "v");
      pugi::xml_node f = Child(c, "f");
      TValue value;
      if (t == "s") {
        if (v) {
          long i = ReadInt(v.text().get(), 0, 1L << 30, "shared string index");
          if (i >= static_cast<long>(strings.size())) Bad("shared string index out of range");
          budget.Text(strings[static_cast<size_t>(i)]);
          value = TValue::Str(strings[static_cast<size_t>(i)]);
        }
      } else if (t == "b") {
        if (v) value = TValue::Bool(ReadInt(v.text().get(), 0, 1, "logical value") != 0);
      } else if (t == "e") {
        TErrorCode code = TErrorCode::Value;
        if (v && !ErrorFromText(v.text().get(), code)) code = TErrorCode::Value;
        value = TValue::Err(code);
      } else if (t == "str" || t == "d") {
        if (v) value = TValue::Str(v.text().get());
        budget.Text(value.Text);
      } else if (t == "inlineStr") {
        value = TValue::Str(RichText(Child(c, "is")));
        budget.Text(value.Text);
      } else if (t.empty() || t == "n") {
        if (v && *v.text().get()) value = TValue::Num(ReadDouble(v.text().get(), "number"));
      } else {
        Bad("unknown cell type " + t);
      }
      std::shared_ptr<const TFormulaNode> formula;
      if (f) {
        const std::string text = f.text().get();
        if (text.size() > kMaxFormulaLength || TooDeep(text)) Bad("formula too long or nested too deep");
        const bool isShared = std::string(f.attribute("t").value()) == "shared";
        long si = isShared ? ReadInt(f.attribute("si").as_string("-1"), 0, 1L << 30, "shared formula") : -1;
        if (!text.empty()) {
          if (auto node = ParseFormula(text, TReferenceStyle::A1, col, row)) {
            budget.Formula(*node);
            formula = std::make_shared<const TFormulaNode>(std::move(*node));
            if (isShared) shared[si] = {formula, col, row};
          }
        } else if (isShared) {
          auto it = shared.find(si);
          if (it == shared.end()) Bad("shared formula without its first cell");
          // Each cell of a shared formula gets a tree of its own: counted before it is copied.
          budget.Formula(*it->second.Node);
          auto copy = std::make_shared<TFormulaNode>(*it->second.Node);
          OffsetReferences(*copy, col - it->second.Col, row - it->second.Row);
          formula = copy;
        }
        // A formula of an error constant alone is that constant.
        if (formula && formula->Kind == TFormulaNode::TKind::Error) {
          value = TValue::Err(formula->Error);
          formula.reset();
        }
      }
      if (value.IsEmpty() && !formula && xf == 0) return;
      TCell& cell = budget.Place(sheet, col, row);
      cell.Value = std::move(value);
      cell.Formula = std::move(formula);
      cell.Style = xfs[static_cast<size_t>(xf)];
      if (cell.Formula) sheet.Book().FormulaAdded();
    });
  };
  for (size_t at = 0; at < rows.size();) {
    size_t end = rows.size();
    if (end - at > kRowPieceBytes) end = std::min(end, FindStartTag(rows, "row", at + kRowPieceBytes));
    TXml piece;
    piece.bytes = rows.substr(at, end - at);
    Parse(piece, path, budget, pugi::parse_default | pugi::parse_fragment);
    Children(piece.doc, "row", readRow);
    at = end;
  }
  budget.Give(rows.size());
  Children(Child(x.root, "mergeCells"), "mergeCell", [&](const pugi::xml_node& m) {
    std::string ref = m.attribute("ref").value();
    size_t colon = ref.find(':');
    TRange r;
    if (colon == std::string::npos || !ParseCellName(ref.substr(0, colon), r.Left, r.Top) ||
        !ParseCellName(ref.substr(colon + 1), r.Right, r.Bottom) || r.Right < r.Left || r.Bottom < r.Top)
      Bad("bad merged range " + ref);
    if (r.IsCell()) return;
    budget.Take(sizeof(TRange));
    d.Merges.push_back(r);
  });
}

std::string Resolve(const std::string& target) {
  if (!target.empty() && target[0] == '/') return target.substr(1);
  std::string path = "xl/" + target;
  // "xl/../x" style targets.
  for (size_t p; (p = path.find("/../")) != std::string::npos;) {
    size_t before = path.rfind('/', p == 0 ? 0 : p - 1);
    path.erase(before == std::string::npos ? 0 : before + 1, p + 4 - (before == std::string::npos ? 0 : before + 1));
  }
  return path;
}

void ReadXlsx(TBook& book, const std::string& fileName, TBuildBudget& budget) {
  TArchive zip(fileName);
  std::unordered_map<std::string, std::string> targets;
  std::string themePath;
  {
    TXml rels;
    rels.bytes = zip.Read("xl/_rels/workbook.xml.rels");
    Parse(rels, "workbook relations", budget);
    Children(rels.root, "Relationship", [&](const pugi::xml_node& r) {
      targets[r.attribute("Id").value()] = Resolve(r.attribute("Target").value());
      const std::string type = r.attribute("Type").value();
      if (type.size() >= 6 && type.compare(type.size() - 6, 6, "/theme") == 0) themePath = Resolve(r.attribute("Target").value());
    });
  }
  std::vector<uint32_t> xfs = ReadStyles(zip, book, "xl/styles.xml", ReadThemeColors(zip, themePath, budget), budget);
  std::vector<std::string> strings = ReadSharedStrings(zip, "xl/sharedStrings.xml", budget);
  TXml wb;
  wb.bytes = zip.Read("xl/workbook.xml");
  Parse(wb, "workbook", budget);
  int count = 0;
  Children(Child(wb.root, "sheets"), "sheet", [&](const pugi::xml_node& s) {
    std::string name = s.attribute("name").value();
    auto target = targets.find(RelationId(s).value());
    if (name.empty() || target == targets.end()) Bad("sheet without name or part");
    if (book.FindSheet(name) && count > 0) Bad("two sheets named " + name);
    if (count >= kMaxSheets) Bad("more than " + std::to_string(kMaxSheets) + " sheets");
    budget.Take(sizeof(TSheet));
    budget.Text(name);
    TSheet& sheet = count == 0 ? book.Sheet(0) : book.AddSheet(name);
    if (count == 0) sheet.Data().Name = name;
    try {
      ReadSheet(zip, sheet, target->second, xfs, strings, budget);
    } catch (const EBadFile& e) {
      Bad("sheet \"" + name + "\": " + e.what());
    }
    ++count;
  });
  if (count == 0) Bad("no sheets");
}

}  // namespace

void TBook::SaveToFile(const std::string& fileName) const { WriteXlsx(*this, fileName); }

void TBook::LoadFromFile(const std::string& fileName) {
  const std::string failure = "Invalid data in file " + fileName;
  char magic[8] = {};
  {
    std::ifstream in(fileName, std::ios::binary);
    if (!in || !in.read(magic, sizeof magic)) throw ESheetError(failure + ": the file cannot be read");
  }
  TBook fresh;
  fresh.ReferenceStyle = ReferenceStyle;
  fresh.SetAutoCalculate(false);
  files::TBuildBudget budget;
  try {
    if (std::memcmp(magic, "PK\x03\x04", 4) == 0) ReadXlsx(fresh, fileName, budget);
    else if (std::memcmp(magic, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0) files::ReadXlsFile(fresh, fileName, budget);
    else throw EBadFile("neither an .xlsx nor an .xls file");
  } catch (const EBadFile& e) {
    throw ESheetError(failure + ": " + e.what());
  } catch (const std::exception&) {
    throw ESheetError(failure);
  }
  TakeContents(fresh);
}

}  // namespace sheet
