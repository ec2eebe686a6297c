/*
 * Turns one sheet of a spreadsheet book into drawn report pages. Visible columns and rows are
 * measured in millimetres and cut into runs that fit the page, and each pairing of a column run
 * with a row run becomes one page of draw commands. Printing and preview both start from that same
 * page list, so they show the same layout. Within a page the order of commands matters, since
 * later ones are drawn over earlier ones: headings and grid first, then each cell's fill, text and
 * borders.
 */
#include "platform/report/spreadsheet_link.h"

#include <algorithm>

#include "platform/report/preview.h"
#include "platform/report/report_error.h"

namespace rpt {

namespace {
// One pixel at 96 to the inch, about 0.2646 mm.
constexpr double kMillimetresPerPixel = 25.4 / 96;
constexpr double kHeadingWidthMm = 12, kHeadingHeightMm = 5;
constexpr TColor kGridColor = 0xC0C0C0, kHeadingColor = 0xE0E0E0;

// Width in pixels is 7 for each unit of column width plus 5. A width of 10 gives 75 pixels, or
// about 19.84 mm.
double ColumnMm(const sheet::TSheet& s, int c) { return (s.ColumnWidth(c) * 7 + 5) * kMillimetresPerPixel; }
double RowMm(const sheet::TSheet& s, int r) { return s.RowHeight(r) * kMmPerPt; }

// Swaps the red and blue bytes between the sheet's colour order and the report's: 0x112233 becomes
// 0x332211.
TColor ToRptColor(uint32_t rgb) {
  return static_cast<TColor>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

// Lines of shown cells split into runs that fit the length, each run at least one line.
std::vector<std::vector<int>> Runs(const std::vector<int>& lines, const std::vector<double>& sizes, double room) {
  std::vector<std::vector<int>> runs;
  double used = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    // A run closes when the next line would pass the room. With room 50 and sizes 20, 20, 20, 60
    // the runs are {0, 1}, {2}, {3}; the last is larger than the room but still gets a run of its
    // own, so no line is lost. The sizes must run parallel to the lines.
    if (runs.empty() || (used + sizes[i] > room && !runs.back().empty())) {
      runs.emplace_back();
      used = 0;
    }
    runs.back().push_back(lines[i]);
    used += sizes[i];
  }
  return runs;
}

TDrawText Text(double left, double top, double width, double height, const std::string& text, const TppFont& font,
               TppTextAlignment align) {
  TDrawText t;
  t.Left = left;
  t.Top = top;
  t.Width = width;
  t.Height = height;
  t.Font = font;
  t.Alignment = align;
  // The text stays on one line, with 0.8 mm kept free at the side it is aligned to. Centred text
  // ignores that padding.
  const double w = TextWidthMm(font, text), pad = 0.8;
  double x = align == TppTextAlignment::taRightJustified ? left + width - pad - w
             : align == TppTextAlignment::taCentered     ? left + (width - w) / 2
                                                         : left + pad;
  // Centres the line's height in the box, then goes down by the ascent. A box at 10 of height 5,
  // with line height 4 and ascent 3, puts the baseline at 10 + 0.5 + 3 = 13.5.
  const double baseline = top + (height - LineHeightMm(font)) / 2 + AscentMm(font);
  t.Lines.push_back({x, baseline, w, text});
  return t;
}

// Draws one border of a cell. The offsets are used by the double style alone, for its second line,
// and the caller chooses them to point into the cell.
void Edge(TppPage& page, sheet::TLineStyle style, double x1, double y1, double x2, double y2, double dx, double dy) {
  if (style == sheet::TLineStyle::None) return;
  TDrawLine l{x1, y1, x2, y2, style == sheet::TLineStyle::Thick ? 1.5 : 0.5, clBlack, TppPenStyle::psSolid};
  page.Commands.emplace_back(l);
  if (style == sheet::TLineStyle::Double) {
    l.X1 += dx, l.X2 += dx, l.Y1 += dy, l.Y2 += dy;
    page.Commands.emplace_back(l);
  }
}
}  // namespace

TSpreadSheetReportLink::TSpreadSheetReportLink() {
  FixedFont.Name = "Times New Roman";
  FixedFont.Size = 9;
  FixedFont.Style = fsBold;
  TitleFont.Name = "Times New Roman";
  TitleFont.Size = 12;
  TitleFont.Style = fsBold;
  PageHeaderFooterFont.Name = "Tahoma";
  PageHeaderFooterFont.Size = 8;
}

std::vector<TppPage> TSpreadSheetReportLink::BuildPages() const {
  if (!Component) throw ERptError("The spreadsheet link has no book.");
  // An index out of range falls back to the nearest sheet. The book needs at least one sheet, or
  // the clamp's upper bound would lie below its lower one.
  const sheet::TSheet& s = Component->Sheet(std::clamp(SheetIndex, 0, Component->SheetCount() - 1));
  const sheet::TRange used = s.UsedRange();
  std::vector<int> cols, rows;
  std::vector<double> widths, heights;
  // Hidden columns and rows are dropped before the page split, so they take no room and get no
  // heading.
  for (int c = used.Left; c <= used.Right; ++c)
    if (!s.ColumnHidden(c)) {
      cols.push_back(c);
      widths.push_back(ColumnMm(s, c));
    }
  for (int r = used.Top; r <= used.Bottom; ++r)
    if (!s.RowHidden(r)) {
      rows.push_back(r);
      heights.push_back(RowMm(s, r));
    }
  // The cell area starts after the margin, title and headings. With the default sizes left0 is
  // 24.7 and top0 is 24.05, which leaves 178.5 mm by 236.3 mm for cells.
  const double left0 = MarginMm + (PrintHeadings ? kHeadingWidthMm : 0);
  const double top0 = MarginMm + HeaderMm + (PrintHeadings ? kHeadingHeightMm : 0);
  const double roomX = PageWidthMm - MarginMm - left0, roomY = PageHeightMm - MarginMm - FooterMm - top0;
  auto across = Runs(cols, widths, roomX), down = Runs(rows, heights, roomY);
  // With no visible columns or rows, an empty run still yields a page with the title and footer.
  if (across.empty()) across.emplace_back();
  if (down.empty()) down.emplace_back();

  std::vector<TppPage> pages;
  const int total = static_cast<int>(across.size() * down.size());
  // Columns are the outer loop, so all rows of the first column run come before the next columns.
  // Two column runs and three row runs give six pages, with pages 1 to 3 showing the first
  // columns.
  for (const auto& colRun : across)
    for (const auto& rowRun : down) {
      TppPage page;
      page.WidthMm = PageWidthMm;
      page.HeightMm = PageHeightMm;
      page.AbsolutePageNo = static_cast<int>(pages.size()) + 1;
      // Where each column and row of the run starts.
      std::vector<double> xs{left0}, ys{top0};
      // Each list ends with the far edge of the last line, so it has one entry more than its run
      // and index i + 1 is valid for every cell.
      for (int c : colRun) xs.push_back(xs.back() + ColumnMm(s, c));
      for (int r : rowRun) ys.push_back(ys.back() + RowMm(s, r));
      // Gives the position within this page's run, or the run's size when the column is hidden or
      // on another page; callers test for that.
      auto colAt = [&](int c) { return static_cast<int>(std::find(colRun.begin(), colRun.end(), c) - colRun.begin()); };
      auto rowAt = [&](int r) { return static_cast<int>(std::find(rowRun.begin(), rowRun.end(), r) - rowRun.begin()); };

      page.Commands.emplace_back(Text(MarginMm, MarginMm, PageWidthMm - 2 * MarginMm, HeaderMm, ReportTitle, TitleFont,
                                      TppTextAlignment::taCentered));
      if (PrintHeadings) {
        for (size_t i = 0; i < colRun.size(); ++i) {
          page.Commands.emplace_back(TDrawShape{xs[i], top0 - kHeadingHeightMm, xs[i + 1] - xs[i], kHeadingHeightMm,
                                                TppShapeType::stRectangle, 0.5, kGridColor, TppPenStyle::psSolid, kHeadingColor});
          page.Commands.emplace_back(Text(xs[i], top0 - kHeadingHeightMm, xs[i + 1] - xs[i], kHeadingHeightMm,
                                          sheet::ColumnName(colRun[i]), FixedFont, TppTextAlignment::taCentered));
        }
        for (size_t i = 0; i < rowRun.size(); ++i) {
          page.Commands.emplace_back(TDrawShape{MarginMm, ys[i], kHeadingWidthMm, ys[i + 1] - ys[i], TppShapeType::stRectangle,
                                                0.5, kGridColor, TppPenStyle::psSolid, kHeadingColor});
          page.Commands.emplace_back(Text(MarginMm, ys[i], kHeadingWidthMm, ys[i + 1] - ys[i], std::to_string(rowRun[i] + 1),
                                          FixedFont, TppTextAlignment::taCentered));
        }
      }
      // The grid is drawn before the cells, so that a cell's fill covers the grid lines under it.
      if (PrintGridLines && !colRun.empty() && !rowRun.empty()) {
        for (double x : xs) page.Commands.emplace_back(TDrawLine{x, ys.front(), x, ys.back(), 0.25, kGridColor, TppPenStyle::psSolid});
        for (double y : ys) page.Commands.emplace_back(TDrawLine{xs.front(), y, xs.back(), y, 0.25, kGridColor, TppPenStyle::psSolid});
      }
      for (size_t ri = 0; ri < rowRun.size(); ++ri)
        for (size_t ci = 0; ci < colRun.size(); ++ci) {
          const int c = colRun[ci], r = rowRun[ri];
          double x1 = xs[ci], y1 = ys[ri], x2 = xs[ci + 1], y2 = ys[ri + 1];
          // A merged range is drawn from its top-left cell over the part of it on this page.
          if (const sheet::TRange* m = s.MergeAt(c, r)) {
            // When a merge began on an earlier page, this page's first column or row takes the
            // place of its own first one. The other cells of the merge are skipped, since the
            // drawn one already covers them.
            const bool firstHere = (c == m->Left || ci == 0) && (r == m->Top || ri == 0);
            if (!firstHere) continue;
            // Stretches the box to the last merged column found on this page. For a merge over
            // columns 2 to 5 and a run of 2, 3, 4, x2 ends at xs[3], the right edge of column 4.
            for (int cc = c + 1; cc <= m->Right; ++cc)
              if (int k = colAt(cc); k < static_cast<int>(colRun.size())) x2 = xs[static_cast<size_t>(k) + 1];
            for (int rr = r + 1; rr <= m->Bottom; ++rr)
              if (int k = rowAt(rr); k < static_cast<int>(rowRun.size())) y2 = ys[static_cast<size_t>(k) + 1];
          }
          const sheet::TCell* cell = s.Cell(c, r);
          // The content comes from the merge's top-left cell even when that cell is on another
          // page, so the text is repeated on each page the merge reaches.
          const sheet::TCell* shown = s.MergeAt(c, r) ? s.Cell(s.MergeAt(c, r)->Left, s.MergeAt(c, r)->Top) : cell;
          const sheet::TCellStyle& st = s.Style(c, r);
          if (st.Background >= 0)
            page.Commands.emplace_back(TDrawShape{x1, y1, x2 - x1, y2 - y1, TppShapeType::stRectangle, 0, clNone,
                                                  TppPenStyle::psClear, ToRptColor(sheet::PaletteColor(st.Background))});
          if (shown && !shown->Value.IsEmpty()) {
            const sheet::TRange* m = s.MergeAt(c, r);
            const int sc = m ? m->Left : c, sr = m ? m->Top : r;
            const sheet::TCellStyle& ts = s.Style(sc, sr);
            TppFont font;
            font.Name = ts.FontName;
            font.Size = ts.FontSize;
            font.Style = ts.FontStyle;
            const sheet::THorzAlign a = s.EffectiveAlign(sc, sr);
            TDrawText t = Text(x1, y1, x2 - x1, y2 - y1, s.DisplayText(sc, sr), font,
                               a == sheet::THorzAlign::Right    ? TppTextAlignment::taRightJustified
                               : a == sheet::THorzAlign::Centre ? TppTextAlignment::taCentered
                                                                : TppTextAlignment::taLeftJustified);
            // Keeps the plain number beside its formatted text.
            if (shown->Value.Kind == sheet::TCellKind::Number) t.Value = base::Variant(shown->Value.Number);
            page.Commands.emplace_back(std::move(t));
          }
          Edge(page, st.Left, x1, y1, x1, y2, 0.5, 0);
          Edge(page, st.Top, x1, y1, x2, y1, 0, 0.5);
          Edge(page, st.Right, x2, y1, x2, y2, -0.5, 0);
          Edge(page, st.Bottom, x1, y2, x2, y2, 0, -0.5);
        }
      page.Commands.emplace_back(Text(MarginMm, PageHeightMm - MarginMm - FooterMm, PageWidthMm - 2 * MarginMm, FooterMm,
                                      "Page " + std::to_string(page.AbsolutePageNo) + " of " + std::to_string(total),
                                      PageHeaderFooterFont, TppTextAlignment::taRightJustified));
      pages.push_back(std::move(page));
    }
  return pages;
}

void TSpreadSheetReportLink::PrintTo(TppDevice& device) const {
  // The pages are built before the job starts, so a missing book raises its error without leaving
  // a job open on the device.
  std::vector<TppPage> pages = BuildPages();
  TppJobInfo job;
  job.DocumentName = ReportTitle;
  device.StartJob(job);
  for (const TppPage& p : pages) device.ReceivePage(p);
  device.EndJob();
}

std::unique_ptr<TppPreview> TSpreadSheetReportLink::Preview() const {
  auto preview = std::make_unique<TppPreview>(BuildPages(), ReportTitle);
  preview->WindowState = TppWindowState::wsMaximized;
  return preview;
}

}  // namespace rpt
