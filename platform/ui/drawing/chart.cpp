/*
 * Turns a chart's series, axes and settings into a flat list of positioned primitives, and finds
 * the bar or slice under a point. Points are added by hand or read from a dataset that the series
 * follows through a data link. Builder takes the title and legend off the area, then gives the
 * rest to the first active pie or, without one, to the bars. Item order matters: later primitives
 * lie over earlier ones, and hit testing walks the list backwards. TChart caches no layout, so
 * Layout and HitTest compute it anew from the current ranges and points.
 */
#include "platform/ui/drawing/chart.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/base/format_float.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/display_format.h"

namespace ui {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Shared by series colours, by points under ColorEachPoint and by PaletteColor. It has 15 entries,
// so the sixteenth series gets the first colour again.
const TColor kPalette[] = {0x0000FF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFFFFFF, 0x808080, 0xFF00FF, 0x008080,
                           0x800000, 0x00FFFF, 0x808000, 0x800080, 0x008000, 0x000080, 0xC0C0C0};
constexpr int kPaletteSize = static_cast<int>(sizeof kPalette / sizeof kPalette[0]);

bool Finite(double v) { return std::isfinite(v); }

// A step of 1, 2 or 5 times a power of ten that cuts `span` into at most `parts` pieces.
double NiceStep(double span, double parts) {
  // The negated comparison also catches NaN, which a plain span <= 0 would let through to the
  // logarithm.
  if (!(span > 0) || !Finite(span)) return 1;
  parts = std::max(1.0, parts);
  double raw = span / parts;
  // p is the power of ten at or below the raw step. A span of 87 in 5 parts gives raw 17.4 and p
  // 10; 1 * 10 is too small, so the step is 2 * 10 = 20.
  double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= raw) return m * p;
  // A fallback for rounding in the logarithm or the power, should even 10 * p come out just below
  // raw.
  return 10 * p;
}

// The distinct positions of the points of the bar series, sorted, and the smallest gap between two of them.
struct Positions {
  std::vector<double> X;
  double Step = 1;
};

// Null points count here, as only X is tested, so a missing value keeps its place on the axis.
// Positions 1, 2 and 4 give a Step of 1.
Positions BarPositions(const TChart& chart) {
  Positions out;
  for (int s = 0; s < chart.SeriesCount(); ++s) {
    const TChartSeries* series = chart.Series(s);
    if (!series->Active || series->IsPie()) continue;
    for (const auto& v : series->ValueList())
      if (Finite(v.X)) out.X.push_back(v.X);
  }
  std::sort(out.X.begin(), out.X.end());
  out.X.erase(std::unique(out.X.begin(), out.X.end()), out.X.end());
  double step = 0;
  for (size_t i = 1; i < out.X.size(); ++i) {
    double d = out.X[i] - out.X[i - 1];
    // Gaps of 1e-9 or less are taken for rounding noise; as the smallest gap they would shrink the
    // bars to nothing.
    if (d > 1e-9 && (step == 0 || d < step)) step = d;
  }
  // A single position has no gap, so it gets a step of 1 and its bar still has a width.
  out.Step = step > 0 ? step : 1;
  return out;
}

// Makes a range fit to divide by. A non-finite end gives the default range, and an empty or
// reversed one is widened upwards: {5, 5} and {5, 3} both become {5, 6}.
TChartRange Held(TChartRange r) {
  if (!Finite(r.Min) || !Finite(r.Max)) return {};
  if (r.Max - r.Min < 1e-12) r.Max = r.Min + 1;
  return r;
}

// The cast is unchecked, so IsPie() must be true for TPieSeries objects alone.
const TPieSeries* FirstPie(const TChart& chart) {
  for (int s = 0; s < chart.SeriesCount(); ++s)
    if (chart.Series(s)->Active && chart.Series(s)->IsPie()) return static_cast<const TPieSeries*>(chart.Series(s));
  return nullptr;
}

// The series found here decides the bar arrangement and group width for the whole chart, so the
// order of the series matters.
const TBarSeries* FirstBar(const TChart& chart) {
  for (int s = 0; s < chart.SeriesCount(); ++s)
    if (auto* b = dynamic_cast<const TBarSeries*>(chart.Series(s)); b && b->Active) return b;
  return nullptr;
}

// Point is the index in the series, not in the slice list: skipped and joined points leave gaps in
// the numbering.
struct Slice {
  int Point = -1;  // -1: "Other"
  std::string Label;
  double Value = 0, Percent = 0;
  TColor Color = clGray;
};

// The slices of a pie: positive values only, the small ones joined into "Other" at the end.
std::vector<Slice> PieSlices(const TPieSeries& pie) {
  double total = 0;
  for (const auto& v : pie.ValueList())
    if (!v.Null && Finite(v.Y) && v.Y > 0) total += v.Y;
  std::vector<Slice> out;
  // No positive value, or a sum that overflowed to infinity, gives no slices, and the percentages
  // below never divide by zero.
  if (!(total > 0) || !Finite(total)) return out;
  double other = 0;
  for (int i = 0; i < pie.Count(); ++i) {
    const TChartValue& v = pie.Values(i);
    if (v.Null || !Finite(v.Y) || v.Y <= 0) continue;
    // The share is taken of the full total, before small values are joined. With 60, 30, 6 and 4
    // and a limit of 10 percent, the last two become an "Other" of value 10 and 10 percent.
    double percent = v.Y / total * 100;
    bool small = (pie.OtherSlice.Style == TPieOtherStyle::poBelowPercent && percent < pie.OtherSlice.Value) ||
                 (pie.OtherSlice.Style == TPieOtherStyle::poBelowValue && v.Y < pie.OtherSlice.Value);
    if (small) {
      other += v.Y;
      continue;
    }
    out.push_back({i, v.Label, v.Y, percent, pie.PointColor(i)});
  }
  if (other > 0)
    out.push_back({-1, pie.OtherSlice.Text, other, other / total * 100,
                   ResolveChartColor(pie.OtherSlice.Color, clGray)});
  return out;
}

std::string MarkText(const TChartSeries& series, TSeriesMarksStyle style, const std::string& label, double value,
                     double percent) {
  switch (style) {
    case TSeriesMarksStyle::smsLabel: return label.empty() ? series.FormatValue(value) : label;
    case TSeriesMarksStyle::smsPercent: return series.FormatPercent(percent);
    case TSeriesMarksStyle::smsLabelPercent:
      return label.empty() ? series.FormatPercent(percent) : label + " " + series.FormatPercent(percent);
    case TSeriesMarksStyle::smsLabelValue:
      return label.empty() ? series.FormatValue(value) : label + " " + series.FormatValue(value);
    // Shares the return after the switch, which also serves a style outside the enumeration.
    case TSeriesMarksStyle::smsValue: break;
  }
  return series.FormatValue(value);
}

// Replaces default and system colours with a plain one, so that text primitives carry a colour
// that needs no further lookup.
TFont Resolved(TFont f) {
  f.Color = ResolveChartColor(f.Color, clBlack);
  return f;
}

// Serves for one Build, which moves the result out. It keeps a reference to the chart, which must
// outlive it, but its own copy of the measurer.
class Builder {
 public:
  // Negative sizes become 0, and a missing measurer is replaced by the estimate, so the methods
  // below can call measure_ without testing it.
  Builder(const TChart& chart, double w, double h, const TChartMeasure& measure)
      : chart_(chart), w_(std::max(0.0, w)), h_(std::max(0.0, h)), measure_(measure ? measure : EstimateTextSize) {}

  TChartLayout Build() {
    TChartPrimitive back;
    back.Part = TChartPart::cpBack;
    back.Rect = {0, 0, w_, h_};
    back.Color = ResolveChartColor(chart_.Color(), clWhite);
    back.PenColor = 0x808080;
    // Goes in first so that it lies behind everything else.
    Add(back);
    TChartRectF area{8, 6, w_ - 8, h_ - 6};
    if (chart_.Title.Visible && !chart_.Title.Text.empty()) {
      TChartTextSize size = measure_(chart_.Title.Font, chart_.Title.Text);
      Text(TChartPart::cpTitle, {area.Left, area.Top, area.Right, area.Top + size.Height}, chart_.Title.Text,
           chart_.Title.Font, chart_.Title.Alignment);
      area.Top += size.Height + 6;
    }
    const TPieSeries* pie = FirstPie(chart_);
    std::vector<Slice> slices;
    // Computed before the legend because a pie's legend lists slices, not series, and PieArea then
    // draws from the same list.
    if (pie) slices = PieSlices(*pie);
    // Must run before the plot is laid out, since it cuts its own width off the right of the area.
    LegendArea(area, pie, slices);
    // Too little room is left for a plot: the layout then ends with the background, title and
    // legend. The explicit move is needed because a member is not moved implicitly on return.
    if (area.Width() < 1 || area.Height() < 1) return std::move(out_);
    if (pie) PieArea(area, *pie, slices);
    else BarArea(area);
    return std::move(out_);
  }

 private:
  void Add(TChartPrimitive p) { out_.Items.push_back(std::move(p)); }

  void Text(TChartPart part, TChartRectF r, const std::string& text, const TFont& font,
            TAlignment align = TAlignment::taCenter, int series = -1, int point = -1) {
    TChartPrimitive p;
    p.Shape = TChartShape::csText;
    p.Part = part;
    p.Rect = r;
    p.Text = text;
    p.Font = Resolved(font);
    p.Alignment = align;
    p.Series = series;
    p.Point = point;
    Add(std::move(p));
  }

  void Line(TChartPart part, double x1, double y1, double x2, double y2, TColor color) {
    TChartPrimitive p;
    p.Shape = TChartShape::csLine;
    p.Part = part;
    p.X1 = x1, p.Y1 = y1, p.X2 = x2, p.Y2 = y2;
    p.Color = color;
    Add(p);
  }

  // Returning early leaves the area untouched, so a hidden, empty or too wide legend costs the
  // plot no space. refs runs parallel to entries and holds the series and point each entry stands
  // for.
  void LegendArea(TChartRectF& area, const TPieSeries* pie, const std::vector<Slice>& slices) {
    if (!chart_.Legend.Visible) return;
    std::vector<std::pair<std::string, TColor>> entries;
    std::vector<std::pair<int, int>> refs;
    if (pie) {
      int s = chart_.SeriesIndex(pie);
      for (const auto& sl : slices) {
        entries.push_back({sl.Label, sl.Color});
        refs.push_back({s, sl.Point});
      }
    } else {
      for (int s = 0; s < chart_.SeriesCount(); ++s) {
        const TChartSeries* series = chart_.Series(s);
        if (!series->Active || !series->ShowInLegend || series->IsPie()) continue;
        std::string title = series->Title.empty() ? series->Name() : series->Title;
        // The number is the place among all series, hidden ones included, so it does not change
        // when another series is switched off.
        if (title.empty()) title = "Series" + std::to_string(s + 1);
        entries.push_back({title, series->ResolvedColor()});
        refs.push_back({s, -1});
      }
    }
    if (entries.empty()) return;
    double textW = 0, lineH = 0;
    for (const auto& e : entries) {
      TChartTextSize size = measure_(chart_.Legend.Font, e.first);
      textW = std::max(textW, size.Width);
      lineH = std::max(lineH, size.Height);
    }
    lineH += 2;
    double symbol = std::max(6.0, lineH - 6), pad = 5;
    // With text 50 wide and 12 high, lineH is 14 and symbol 8, so the box is 5 + 8 + 4 + 50 + 5 =
    // 72 wide; three entries make it 10 + 42 = 52 high. The plot then loses 80 pixels, the box and
    // a gap of 8.
    double lw = pad + symbol + 4 + textW + pad, lh = pad * 2 + lineH * static_cast<double>(entries.size());
    if (lw > area.Width() / 2) return;  // no room: the plot comes first
    lh = std::min(lh, area.Height());
    double top = area.Top + std::max(0.0, (area.Height() - lh) / 2);
    TChartPrimitive box;
    box.Part = TChartPart::cpLegend;
    box.Rect = {area.Right - lw, top, area.Right, top + lh};
    box.Color = clWhite;
    box.PenColor = clBlack;
    Add(box);
    for (size_t i = 0; i < entries.size(); ++i) {
      double y = top + pad + lineH * static_cast<double>(i);
      // When the height was cut to the area, the entries that do not fit are dropped. The half
      // pixel absorbs rounding, so a last line that just fits is kept.
      if (y + lineH > top + lh + 0.5) break;
      TChartPrimitive sym;
      sym.Part = TChartPart::cpLegendSymbol;
      sym.Rect = {box.Rect.Left + pad, y + (lineH - symbol) / 2, box.Rect.Left + pad + symbol,
                  y + (lineH + symbol) / 2};
      sym.Color = entries[i].second;
      sym.PenColor = clBlack;
      sym.Series = refs[i].first;
      sym.Point = refs[i].second;
      Add(sym);
      Text(TChartPart::cpLegendText, {sym.Rect.Right + 4, y, box.Rect.Right - pad, y + lineH}, entries[i].first,
           chart_.Legend.Font, TAlignment::taLeftJustify, refs[i].first, refs[i].second);
    }
    area.Right -= lw + 8;
  }

  // marks and mids are indexed like slices. With hidden marks the marks list stays empty, and the
  // loops over it do nothing.
  void PieArea(const TChartRectF& area, const TPieSeries& pie, const std::vector<Slice>& slices) {
    out_.HasPie = true;
    out_.Plot = area;
    if (slices.empty()) return;  // nothing to share out: an empty chart, never a division by zero
    int s = chart_.SeriesIndex(&pie);
    std::vector<std::string> marks;
    double markW = 0, markH = 0;
    if (pie.Marks.Visible) {
      for (const auto& sl : slices) {
        marks.push_back(MarkText(pie, pie.Marks.Style, sl.Label, sl.Value, sl.Percent));
        TChartTextSize size = measure_(pie.Marks.Font, marks.back());
        markW = std::max(markW, size.Width + 6);
        markH = std::max(markH, size.Height + 2);
      }
    }
    const double leader = pie.Marks.Visible ? 10 : 0;
    // Leaves room around the circle for the widest and highest mark. In an area of 300 by 200 with
    // marks of 60 by 14, it is min(150 - 60 - 10, 100 - 14 - 10) = 76.
    double r = std::min(area.Width() / 2 - markW - leader, area.Height() / 2 - markH - leader);
    // If the marks would squeeze the pie below a radius of 10, their space is ignored and the
    // circle takes 90 percent of the half side.
    if (r < 10) r = std::min(area.Width(), area.Height()) / 2 * 0.9;
    r *= std::clamp(pie.CirclePercent, 10, 100) / 100.0;
    if (!(r > 0)) return;
    double cx = (area.Left + area.Right) / 2, cy = (area.Top + area.Bottom) / 2;
    // Angles run counter-clockwise from the right, so 90 is the top of the circle.
    double angle = 90;
    std::vector<double> mids;
    for (const auto& sl : slices) {
      TChartPrimitive w;
      w.Shape = TChartShape::csWedge;
      w.Part = TChartPart::cpSlice;
      w.Rect = {cx - r, cy - r, cx + r, cy + r};
      w.StartAngle = angle;
      // One percent is 3.6 degrees, and the minus sign makes the slices run clockwise. A first
      // slice of 25 percent sweeps from 90 to 0, and its mark points along 45.
      w.SweepAngle = -sl.Percent * 3.6;
      w.Color = sl.Color;
      w.PenColor = clBlack;
      w.Series = s;
      w.Point = sl.Point;
      mids.push_back(angle + w.SweepAngle / 2);
      angle += w.SweepAngle;
      Add(w);
    }
    struct Placed {
      double X1, Y1, X2;
      TChartRectF Box;
      bool Right;
    };
    std::vector<Placed> placed;
    for (size_t i = 0; i < marks.size(); ++i) {
      double a = mids[i] * kPi / 180, c = std::cos(a), sn = std::sin(a);
      // The sine is subtracted because y grows downwards on the surface while angles are counted
      // upwards.
      double x2 = cx + (r + leader) * c, y2 = cy - (r + leader) * sn;
      TChartTextSize size = measure_(pie.Marks.Font, marks[i]);
      double bw = size.Width + 6, bh = size.Height + 2;
      // The box grows away from the pie: to the right of the leader's end on the right half, to
      // the left on the left half.
      TChartRectF box = c >= 0 ? TChartRectF{x2, y2 - bh / 2, x2 + bw, y2 + bh / 2}
                               : TChartRectF{x2 - bw, y2 - bh / 2, x2, y2 + bh / 2};
      placed.push_back({cx + r * c, cy - r * sn, x2, box, c >= 0});
    }
    // Must come before the leader lines are made, as they end at the middle of the box's final
    // height.
    SpreadMarks(placed);
    for (size_t i = 0; i < placed.size(); ++i) {
      const Placed& m = placed[i];
      Line(TChartPart::cpMarkLine, m.X1, m.Y1, m.X2, (m.Box.Top + m.Box.Bottom) / 2, clBlack);
      Mark(m.Box, marks[i], pie, s, slices[i].Point);
    }
  }

  // Marks of small neighbouring slices would cover each other: on each side of the pie they move apart
  // vertically, kept inside the chart.
  template <class P>
  void SpreadMarks(std::vector<P>& placed) const {
    for (bool right : {true, false}) {
      std::vector<P*> side;
      for (auto& m : placed)
        if (m.Right == right) side.push_back(&m);
      // Both passes compare neighbours only, so the marks must be ordered from top to bottom
      // first.
      std::sort(side.begin(), side.end(), [](const P* a, const P* b) { return a->Box.Top < b->Box.Top; });
      auto move = [](P& m, double top) {
        double h = m.Box.Height();
        m.Box.Top = top;
        m.Box.Bottom = top + h;
      };
      // The first pass pushes marks down. Two boxes 12 high with tops at 50 and 55 end with tops
      // at 50 and 63, one pixel apart.
      for (size_t i = 1; i < side.size(); ++i)
        if (side[i]->Box.Top < side[i - 1]->Box.Bottom + 1) move(*side[i], side[i - 1]->Box.Bottom + 1);
      double limit = h_ - 2;
      // The second pass goes from the lowest mark upwards and lifts what the first pushed past the
      // bottom edge, which in turn may lift the mark above it.
      for (size_t i = side.size(); i-- > 0;) {
        double bottom = i + 1 < side.size() ? std::min(limit, side[i + 1]->Box.Top - 1) : limit;
        if (side[i]->Box.Bottom > bottom) move(*side[i], bottom - side[i]->Box.Height());
      }
    }
  }

  void Mark(const TChartRectF& box, const std::string& text, const TChartSeries& series, int s, int point) {
    // clNone means no box at all, so the text stands directly on what lies beneath.
    if (series.Marks.BackColor != clNone) {
      TChartPrimitive b;
      b.Part = TChartPart::cpMarkBack;
      b.Rect = box;
      b.Color = ResolveChartColor(series.Marks.BackColor, clWhite);
      b.PenColor = 0x808080;
      b.Series = s;
      b.Point = point;
      Add(b);
    }
    Text(TChartPart::cpMark, box, text, series.Marks.Font, TAlignment::taCenter, s, point);
  }

  // Works in a fixed order: the heights of titles and labels give the plot's height, the height
  // gives the tick step, the step gives the label texts, and their widths give the plot's left
  // edge.
  void BarArea(const TChartRectF& area) {
    const TChartAxis& left = chart_.LeftAxis;
    const TChartAxis& bottom = chart_.BottomAxis;
    TChartRange lr = chart_.LeftRange(), br = chart_.BottomRange();
    // Stored before the size checks, so the layout reports its ranges even when the plot turns out
    // too small to draw.
    out_.Left = lr;
    out_.Bottom = br;
    double labelH = measure_(left.LabelsFont, "0").Height;
    TChartRectF plot = area;
    // Left axis: labels at round steps, its title above them (upright text prints the same everywhere).
    std::vector<std::pair<double, std::string>> ticks;
    if (left.Visible && !left.Title.Caption.empty()) plot.Top += measure_(left.Title.Font, left.Title.Caption).Height + 4;
    double bottomLabelH = bottom.Visible && bottom.Labels ? measure_(bottom.LabelsFont, "0").Height + 4 : 0;
    double bottomTitleH =
        bottom.Visible && !bottom.Title.Caption.empty() ? measure_(bottom.Title.Font, bottom.Title.Caption).Height + 2 : 0;
    plot.Bottom -= bottomLabelH + bottomTitleH + 2;
    // The topmost label is centred on its tick, so half of it can stick out above the plot.
    plot.Top += labelH / 2;
    // Allows one tick per two label heights. A plot 200 high with labels of 12 has room for 8.3
    // parts; a span of 100 then gets a step of 20.
    double step = NiceStep(lr.Span(), std::max(1.0, (plot.Height()) / std::max(1.0, labelH * 2)));
    double labelW = 0;
    if (left.Visible && left.Labels) {
      // The first multiple of the step inside the range. The small tolerance keeps a minimum that
      // is itself a multiple from being rounded past.
      double first = std::ceil(lr.Min / step - 1e-9) * step;
      // The cap bounds the loop whatever the range and step are. Multiplying by k, instead of
      // adding the step repeatedly, keeps rounding errors from piling up.
      for (int k = 0; k < 1000; ++k) {
        double v = first + step * k;
        if (v > lr.Max + step * 1e-9) break;
        // Snaps a rounding residue to zero, which could otherwise be labelled as a tiny or
        // negative number.
        if (std::fabs(v) < step * 1e-9) v = 0;
        ticks.push_back({v, left.LabelText(v)});
        labelW = std::max(labelW, measure_(left.LabelsFont, ticks.back().second).Width);
      }
    }
    plot.Left += left.Visible ? labelW + 8 : 2;
    plot.Right -= 6;
    out_.Plot = plot;
    if (plot.Width() < 1 || plot.Height() < 1) return;
    auto px = [&](double x) { return plot.Left + (x - br.Min) / br.Span() * plot.Width(); };
    // Upside down because y grows downwards. With a range of 0 to 100 and a plot from 20 to 220,
    // the value 25 lies at 220 - 50 = 170.
    auto py = [&](double y) { return plot.Bottom - (y - lr.Min) / lr.Span() * plot.Height(); };

    if (left.Visible && !left.Title.Caption.empty())
      Text(TChartPart::cpAxisTitle, {area.Left, area.Top, plot.Right, plot.Top - labelH / 2 - 4}, left.Title.Caption,
           left.Title.Font, TAlignment::taLeftJustify);
    // Grid lines are added before the axes and bars, so that those cover them.
    for (const auto& [v, text] : ticks) {
      double y = py(v);
      if (left.Grid) Line(TChartPart::cpGrid, plot.Left, y, plot.Right, y, 0xDDDDDD);
      Text(TChartPart::cpAxisLabel, {area.Left, y - labelH / 2, plot.Left - 6, y + labelH / 2}, text, left.LabelsFont,
           TAlignment::taRightJustify);
    }
    if (left.Visible) Line(TChartPart::cpAxis, plot.Left, plot.Top, plot.Left, plot.Bottom, clBlack);
    if (bottom.Visible) Line(TChartPart::cpAxis, plot.Left, plot.Bottom, plot.Right, plot.Bottom, clBlack);

    Positions pos = BarPositions(chart_);
    if (bottom.Visible && bottom.Labels) {
      // Far enough to the left that the first label passes the overlap test. The test relies on
      // pos.X being sorted.
      double lastRight = -1e300;
      for (double x : pos.X) {
        if (x < br.Min || x > br.Max) continue;
        std::string text;
        // The first series with a non-empty text for this position names it. Comparing doubles
        // exactly is sound here, because pos.X holds copies of these same X values.
        for (int s = 0; s < chart_.SeriesCount() && text.empty(); ++s) {
          const TChartSeries* series = chart_.Series(s);
          if (!series->Active || series->IsPie()) continue;
          for (int i = 0; i < series->Count(); ++i)
            if (series->Values(i).X == x) {
              text = chart_.PointLabel(*series, i);
              break;
            }
        }
        TChartTextSize size = measure_(bottom.LabelsFont, text);
        double cx = px(x), l = cx - size.Width / 2;
        if (l < lastRight + 4) continue;  // would overlap the label before
        lastRight = l + size.Width;
        Text(TChartPart::cpAxisLabel, {l, plot.Bottom + 4, l + size.Width, plot.Bottom + 4 + size.Height}, text,
             bottom.LabelsFont);
      }
    }
    if (bottomTitleH > 0)
      Text(TChartPart::cpAxisTitle, {plot.Left, plot.Bottom + bottomLabelH + 2, plot.Right, plot.Bottom + bottomLabelH + 2 + bottomTitleH},
           bottom.Title.Caption, bottom.Title.Font);

    // Bars, then their marks over every bar.
    const TBarSeries* firstBar = FirstBar(chart_);
    // Without an active bar series the axes and labels still stand, but there is nothing more to
    // draw.
    if (!firstBar) return;
    TMultiBar mode = firstBar->MultiBar;
    std::vector<int> bars;
    for (int s = 0; s < chart_.SeriesCount(); ++s)
      if (auto* b = dynamic_cast<const TBarSeries*>(chart_.Series(s)); b && b->Active) bars.push_back(s);
    // The smallest gap between positions in pixels. Four positions one apart in a plot 400 wide
    // give a slot of 100; at a bar width of 70 percent, two series side by side get 35 each, at
    // offsets -35 and 0.
    double slot = pos.Step / br.Span() * plot.Width();
    double group = slot * std::clamp(firstBar->BarWidthPercent, 1, 100) / 100.0;
    double barW = mode == TMultiBar::mbSide ? group / static_cast<double>(bars.size()) : group;
    // Running totals by position, kept apart by sign so that negative values pile up below zero.
    // The values 3, -2 and 4 give bars from 0 to 3, 0 to -2 and 3 to 7.
    std::map<double, double> stackUp, stackDown;
    struct Placed {
      TChartRectF Rect;
      int Series, Point;
      double Value;
      bool Up;
    };
    std::vector<Placed> placed;
    for (size_t k = 0; k < bars.size(); ++k) {
      const auto& series = static_cast<const TBarSeries&>(*chart_.Series(bars[k]));
      // At the same place, each series keeps its own width, so that narrower bars show in front of wider ones.
      double width = mode == TMultiBar::mbNone ? slot * std::clamp(series.BarWidthPercent, 1, 100) / 100.0 : barW;
      double offset = mode == TMultiBar::mbSide ? -group / 2 + barW * static_cast<double>(k) : -width / 2;
      for (int i = 0; i < series.Count(); ++i) {
        const TChartValue& v = series.Values(i);
        if (v.Null || !Finite(v.Y) || !Finite(v.X)) continue;
        double base = 0, top = v.Y;
        if (mode == TMultiBar::mbStacked) {
          // A reference into the map, so the addition below updates the total that the next series
          // starts from. A position not met before starts at 0.
          double& acc = v.Y >= 0 ? stackUp[v.X] : stackDown[v.X];
          base = acc;
          acc += v.Y;
          top = acc;
        }
        if (v.X < br.Min || v.X > br.Max) continue;
        double x0 = px(v.X) + offset;
        TChartRectF r{x0, std::min(py(top), py(base)), x0 + width, std::max(py(top), py(base))};
        // Cuts the bar to the plot, since a fixed axis range or a zoom can leave part of it
        // outside.
        TChartRectF c{std::max(r.Left, plot.Left), std::max(r.Top, plot.Top), std::min(r.Right, plot.Right),
                      std::min(r.Bottom, plot.Bottom)};
        // A height of zero is kept on purpose: a bar of value 0 is still drawn and can still be
        // clicked.
        if (c.Width() <= 0 || c.Height() < 0) continue;
        TChartPrimitive p;
        p.Shape = series.Gradient.Visible ? TChartShape::csGradient : TChartShape::csRect;
        p.Part = TChartPart::cpBar;
        p.Rect = c;
        TColor color = series.PointColor(i);
        // A gradient runs from its start colour to the point's own colour; a plain bar has that
        // colour at both ends.
        p.Color = series.Gradient.Visible ? ResolveChartColor(series.Gradient.StartColor, clWhite) : color;
        p.EndColor = color;
        p.PenColor = clBlack;
        p.Series = bars[k];
        p.Point = i;
        Add(p);
        // Only collected here, because a mark added now could be covered by the bars of a later
        // series. The clipped rectangle is stored, so the mark sits at the visible part.
        if (series.Marks.Visible) placed.push_back({c, bars[k], i, v.Y, top >= base});
      }
    }
    std::vector<TChartRectF> taken;  // marks of bars at the same place move up out of each other's way
    for (const auto& b : placed) {
      const TChartSeries& series = *chart_.Series(b.Series);
      // Percent marks show the share of the series' positive sum: 30 beside 70 is marked as 30
      // percent.
      double total = 0;
      for (const auto& v : series.ValueList())
        if (!v.Null && Finite(v.Y) && v.Y > 0) total += v.Y;
      const TChartValue& v = series.Values(b.Point);
      std::string text = MarkText(series, series.Marks.Style, v.Label, b.Value, total > 0 ? b.Value / total * 100 : 0);
      TChartTextSize size = measure_(series.Marks.Font, text);
      double bw = size.Width + 6, bh = size.Height + 2, cx = (b.Rect.Left + b.Rect.Right) / 2;
      double top = b.Up ? b.Rect.Top - 3 - bh : b.Rect.Bottom + 3;
      // Keeps the mark inside the chart. The inner max is needed because clamp requires its upper
      // bound not to lie below the lower one.
      top = std::clamp(top, 0.0, std::max(0.0, h_ - bh));
      TChartRectF box{cx - bw / 2, top, cx + bw / 2, top + bh};
      // Starts over after a move, since the new place may cover another mark. Each move goes
      // strictly upwards and is refused once it would cross the top edge, so the loop ends, there
      // with the overlap left in place.
      for (bool moved = true; moved;) {
        moved = false;
        for (const auto& t : taken)
          if (box.Left < t.Right && t.Left < box.Right && box.Top < t.Bottom && t.Top < box.Bottom &&
              t.Top - 1 - bh >= 0) {
            box.Top = t.Top - 1 - bh;
            box.Bottom = box.Top + bh;
            moved = true;
          }
      }
      taken.push_back(box);
      Mark(box, text, series, b.Series, b.Point);
    }
  }

  const TChart& chart_;
  double w_, h_;
  TChartMeasure measure_;
  TChartLayout out_;
};

// Brings an angle into 0 to 360. fmod keeps the sign of its argument, so -90 stays -90 and needs
// the added 360 to become 270.
double NormalAngle(double a) {
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360 : a;
}

}  // namespace

// ---- primitives ----

std::vector<std::pair<double, double>> WedgeOutline(const TChartPrimitive& wedge, int segments) {
  double cx = (wedge.Rect.Left + wedge.Rect.Right) / 2, cy = (wedge.Rect.Top + wedge.Rect.Bottom) / 2;
  double rx = wedge.Rect.Width() / 2, ry = wedge.Rect.Height() / 2;
  std::vector<std::pair<double, double>> out;
  bool full = std::fabs(wedge.SweepAngle) >= 359.999;
  // A full circle leaves the centre out, as otherwise the outline would show a line from the
  // centre to the rim.
  if (!full) out.push_back({cx, cy});
  // Steps are shared out by the sweep: -90 degrees at 72 segments gives 18 steps, so 19 points on
  // the arc besides the centre. The minimum of 2 keeps a very thin slice from collapsing into a
  // line.
  int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(wedge.SweepAngle) / 360.0 * std::max(8, segments))));
  for (int i = 0; i <= steps; ++i) {
    double a = (wedge.StartAngle + wedge.SweepAngle * i / steps) * kPi / 180;
    out.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
  }
  return out;
}

TChartTextSize EstimateTextSize(const TFont& font, const std::string& text) {
  // A font size of 8 gives 804 / 72, rounded to 11 pixels, so each character counts as 6 wide and
  // the line as 13 high; "Total" measures 30 by 13.
  const double pixels = std::round((font.Size * 96 + 36) / 72.0);
  return {Utf8Length(text) * std::floor((pixels + 1) / 2), pixels + 2};
}

// Default and none are tested first and give the fallback. An ordinary colour keeps its low 24
// bits, and a system colour is looked up in a fixed table, so the result does not depend on the
// desktop's theme.
TColor ResolveChartColor(TColor color, TColor fallback) {
  if (color == clDefault || color == clNone) return fallback;
  if ((color & clSystemColor) != clSystemColor) return color & 0xFFFFFF;
  switch (color) {
    case clWindow: return clWhite;
    case clWindowText:
    case clBtnText:
    case clCaptionText: return clBlack;
    case clBtnFace: return 0xF0F0F0;
    case clGrayText:
    case clBtnShadow: return clGray;
    case clHighlight: return 0xD77800;
    case clHighlightText: return clWhite;
    case clInfoBk: return 0xE1FFFF;
    default: return fallback;
  }
}

std::vector<std::string> TChartLayout::Texts(TChartPart part) const {
  std::vector<std::string> out;
  for (const auto& p : Items)
    if (p.Shape == TChartShape::csText && p.Part == part) out.push_back(p.Text);
  return out;
}

// ---- series ----

TChartSeries::TChartSeries(TComponent* owner) : TComponent(owner) {}

// The series' own source on its dataset, so that the dataset's changes reach it as they reach a grid.
class TChartSeries::TFollowLink : public db::TDataLink {
 public:
  explicit TFollowLink(TChartSeries& series, db::TDataSet* dataSet) : series_(series), source_(dataSet) {
    SetDataSource(&source_);
    // Set after attaching, so a notification raised by SetDataSource itself is ignored;
    // CheckDataSource reads the points right after Follow.
    attached_ = true;
  }
  ~TFollowLink() override {
    // Cleared first, so that detaching does not make the series read its points again. The link
    // lets go of source_ while that member still exists.
    attached_ = false;
    SetDataSource(nullptr);
  }
  void ActiveChanged() override { Reload(); }
  void DataSetChanged() override { Reload(); }

 private:
  void Reload() {
    // DataSet can be assigned without a call to CheckDataSource. Until that call, the link still
    // follows the old dataset and must not trigger a read.
    if (attached_ && series_.DataSet && series_.DataSet == DataSet()) series_.ReadPoints();
  }
  TChartSeries& series_;
  db::TDataSource source_;
  bool attached_ = false;
};

TChartSeries::~TChartSeries() {
  // The link goes first, so that no dataset event reaches a series being destroyed; after that the
  // chart drops its pointer to it.
  follow_.reset();
  SetParentChart(nullptr);
}

// Following the same dataset again keeps the existing link, and null just drops it.
void TChartSeries::Follow(db::TDataSet* dataSet) {
  if (follow_ && follow_->DataSet() == dataSet) return;
  follow_.reset();
  if (dataSet) follow_ = std::make_unique<TFollowLink>(*this, dataSet);
}

void TChartSeries::SetParentChart(TChart* chart) {
  if (chart == chart_) return;
  // Leaves the old chart before joining the new one, so a series is never in the lists of two
  // charts.
  if (chart_) chart_->Detach(this);
  chart_ = chart;
  if (chart_) chart_->Attach(this);
}

void TChartSeries::DataChanged() {
  if (chart_) chart_->SeriesChanged();
}

// Nulls and unsorted series append. Otherwise the value goes before the first one that should
// follow it, so equal values keep their order of arrival: in an ascending 10, 20, adding 15
// returns 1 and adding another 20 returns 2.
int TChartSeries::Insert(TChartValue v) {
  auto at = values_.end();
  if (Order != TChartValueOrder::loNone && !v.Null) {
    bool desc = Order == TChartValueOrder::loDescending;
    at = std::find_if(values_.begin(), values_.end(), [&](const TChartValue& o) {
      return !o.Null && (desc ? o.Y < v.Y : o.Y > v.Y);
    });
  }
  // Taken before the insertion, which invalidates the iterator.
  int index = static_cast<int>(at - values_.begin());
  values_.insert(at, std::move(v));
  DataChanged();
  return index;
}

int TChartSeries::Add(double y, const std::string& label, TColor color) {
  double x = values_.empty() ? 0 : values_.back().X + 1;
  if (Order != TChartValueOrder::loNone) x = static_cast<double>(values_.size());
  int index = Insert({x, y, label, color, false});
  // Sorted series keep their positions in order.
  if (Order != TChartValueOrder::loNone)
    for (size_t i = 0; i < values_.size(); ++i) values_[i].X = static_cast<double>(i);
  return index;
}

int TChartSeries::AddXY(double x, double y, const std::string& label, TColor color) {
  return Insert({x, y, label, color, false});
}

// The 0 is only a filler: the Null flag makes bars, sums and ranges skip the point, while its X
// and label still take a place on the axis.
int TChartSeries::AddNull(const std::string& label) {
  double x = values_.empty() ? 0 : values_.back().X + 1;
  return Insert({x, 0, label, clDefault, true});
}

// The index is not checked; it must lie between 0 and Count() - 1.
void TChartSeries::Delete(int index) {
  values_.erase(values_.begin() + index);
  DataChanged();
}

void TChartSeries::Clear() {
  values_.clear();
  DataChanged();
}

// The link is set before reading, so later changes of the dataset arrive by themselves. To be
// called again after DataSet is assigned.
void TChartSeries::CheckDataSource() {
  Follow(DataSet);
  ReadPoints();
}

void TChartSeries::ReadPoints() {
  // Without a dataset, points added by hand stay; an inactive dataset, in contrast, empties the
  // series.
  if (!DataSet) return;
  values_.clear();
  if (DataSet->Active()) {
    db::TField* label = LabelsSource.empty() ? nullptr : &DataSet->FieldByName(LabelsSource);
    db::TField* y = YValuesSource.empty() ? nullptr : &DataSet->FieldByName(YValuesSource);
    db::TField* x = XValuesSource.empty() ? nullptr : &DataSet->FieldByName(XValuesSource);
    // Without a row list the end is unknown, so the loop runs until FetchTo fails. With a list, a
    // row that cannot be fetched is skipped and the rest are still read.
    const size_t count = DataRows ? DataRows->size() : SIZE_MAX;
    for (size_t i = 0; i < count; ++i) {
      const int row = DataRows ? (*DataRows)[i] : static_cast<int>(i);
      if (!DataSet->FetchTo(row)) {
        if (DataRows) continue;
        break;
      }
      TChartValue v;
      // Without an X field the position is the number of points so far, so skipped rows leave no
      // gap.
      v.X = x ? DataSet->ValueAt(row, *x).AsFloat() : static_cast<double>(values_.size());
      if (label) v.Label = DataSet->DisplayTextAt(row, *label);
      base::Variant value = y ? DataSet->ValueAt(row, *y) : base::Variant::Null();
      v.Null = value.IsNullOrEmpty();
      v.Y = v.Null ? 0 : value.AsFloat();
      if (x) {
        Insert(std::move(v));
      } else {
        // Appended unsorted and sorted once below, which spares a search for each row.
        values_.push_back(std::move(v));
      }
    }
    if (!x && Order != TChartValueOrder::loNone) {
      bool desc = Order == TChartValueOrder::loDescending;
      std::stable_sort(values_.begin(), values_.end(), [&](const TChartValue& a, const TChartValue& b) {
        // Nulls go to the end in either direction, and two nulls count as equal, as the sort needs
        // a consistent order.
        if (a.Null || b.Null) return !a.Null && b.Null;
        return desc ? a.Y > b.Y : a.Y < b.Y;
      });
      for (size_t i = 0; i < values_.size(); ++i) values_[i].X = static_cast<double>(i);
    }
  }
  DataChanged();
}

TColor TChartSeries::ResolvedColor() const {
  if (SeriesColor != clDefault) return ResolveChartColor(SeriesColor, clGray);
  // The automatic colour follows the place in the chart, so it changes when an earlier series is
  // removed. A series without a chart uses the first colour.
  int index = chart_ ? chart_->SeriesIndex(this) : 0;
  return kPalette[std::max(0, index) % kPaletteSize];
}

// The point's own colour wins, then the palette by point index, then the series' colour.
TColor TChartSeries::PointColor(int index) const {
  const TChartValue& v = Values(index);
  if (v.Color != clDefault) return ResolveChartColor(v.Color, ResolvedColor());
  if (ColorEachPoint) return kPalette[index % kPaletteSize];
  return ResolvedColor();
}

std::string TChartSeries::FormatValue(double value) const { return base::FormatFloat(ValueFormat, value); }

std::string TChartSeries::FormatPercent(double percent) const { return base::FormatFloat(PercentFormat, percent); }

TBarSeries::TBarSeries(TComponent* owner) : TChartSeries(owner) {}

TPieSeries::TPieSeries(TComponent* owner) : TChartSeries(owner) {
  ColorEachPoint = true;
  Marks.Visible = true;
  Marks.Style = TSeriesMarksStyle::smsLabelPercent;
}

// ---- axes ----

void TChartAxis::SetMinMax(double min, double max) {
  Automatic = false;
  Minimum = min;
  Maximum = max;
}

std::string TChartAxis::LabelText(double value) const {
  if (DateTime) return FormatDate(DateTimeFormat, base::TDateTime(value));
  return base::FormatFloat(AxisValuesFormat, value);
}

// ---- the chart ----

TChart::TChart(TComponent* owner) : TWinControl(owner) {
  SetColor(clWhite);
  SetTabStop(false);
  Title.Font.Size = 10;
  Title.Font.Color = clNavy;
  Title.Font.Style = fsBold;
  SetBounds(0, 0, 400, 250);
}

TChart::~TChart() {
  // Clears the pointers directly: SetParentChart would call Detach, which erases from series_
  // while this loop walks it. The series themselves are not freed here.
  for (TChartSeries* s : series_) s->chart_ = nullptr;
  series_.clear();
}

void TChart::Attach(TChartSeries* series) {
  series_.push_back(series);
  Invalidate();
}

void TChart::Detach(TChartSeries* series) {
  series_.erase(std::remove(series_.begin(), series_.end(), series), series_.end());
  if (!IsDestroying()) Invalidate();
}

int TChart::SeriesIndex(const TChartSeries* series) const {
  auto it = std::find(series_.begin(), series_.end(), series);
  return it == series_.end() ? -1 : static_cast<int>(it - series_.begin());
}

void TChart::RemoveSeries(TChartSeries* series) {
  if (series && series->ParentChart() == this) series->SetParentChart(nullptr);
}

void TChart::FreeAllSeries() {
  while (!series_.empty()) {
    TChartSeries* s = series_.back();
    // Detaching first takes the series off the list, so each round shortens it and the loop ends.
    s->SetParentChart(nullptr);
    s->Free();
  }
}

TColor TChart::PaletteColor(int index) const { return kPalette[std::max(0, index) % kPaletteSize]; }

void TChart::SetTitle(const std::string& text) {
  Title.Text = text;
  Invalidate();
}

TChartRange TChart::FullBottomRange() const {
  if (!BottomAxis.Automatic) return Held({BottomAxis.Minimum, BottomAxis.Maximum});
  Positions pos = BarPositions(*this);
  if (pos.X.empty()) return {};
  // Half a step on both sides gives the outer bars room: positions 0 to 2 one apart give -0.5 to
  // 2.5.
  return Held({pos.X.front() - pos.Step / 2, pos.X.back() + pos.Step / 2});
}

int TChart::NumPages() const {
  if (maxPointsPerPage_ <= 0) return 1;
  size_t n = BarPositions(*this).X.size();
  // Rounds up, counting distinct positions and not points: 25 positions at 10 a page make 3 pages.
  // An empty chart still has one.
  return std::max(1, static_cast<int>((n + static_cast<size_t>(maxPointsPerPage_) - 1) / static_cast<size_t>(maxPointsPerPage_)));
}

void TChart::SetMaxPointsPerPage(int points) {
  maxPointsPerPage_ = std::max(0, points);
  // A new page size can leave fewer pages, so the current one is pulled back into range.
  page_ = std::clamp(page_, 1, NumPages());
  Invalidate();
}

void TChart::SetPage(int page) {
  page_ = std::clamp(page, 1, NumPages());
  Invalidate();
}

TChartRange TChart::BottomRange() const {
  // A zoom goes before paging, and paging before the full range.
  if (zoomed_) return zoom_;
  if (maxPointsPerPage_ > 0 && BottomAxis.Automatic) {
    Positions pos = BarPositions(*this);
    if (pos.X.empty()) return {};
    // Clamped again because points may have gone since the page was set. With 25 positions at 10 a
    // page, page 3 covers indexes 20 to 24.
    size_t first = static_cast<size_t>(std::clamp(page_, 1, NumPages()) - 1) * static_cast<size_t>(maxPointsPerPage_);
    first = std::min(first, pos.X.size() - 1);
    size_t last = std::min(pos.X.size(), first + static_cast<size_t>(maxPointsPerPage_)) - 1;
    return Held({pos.X[first] - pos.Step / 2, pos.X[last] + pos.Step / 2});
  }
  return FullBottomRange();
}

TChartRange TChart::LeftRange() const {
  if (!LeftAxis.Automatic) return Held({LeftAxis.Minimum, LeftAxis.Maximum});
  const TBarSeries* first = FirstBar(*this);
  bool stacked = first && first->MultiBar == TMultiBar::mbStacked;
  // Both ends start at zero, so an automatic axis includes it and bars have their base in view.
  double lo = 0, hi = 0;
  bool marks = false;
  std::map<double, double> up, down;
  for (int s = 0; s < SeriesCount(); ++s) {
    const TChartSeries* series = Series(s);
    if (!series->Active || series->IsPie()) continue;
    marks = marks || series->Marks.Visible;
    for (const auto& v : series->ValueList()) {
      if (v.Null || !Finite(v.Y)) continue;
      double y = v.Y;
      // Adds to the running total and uses the result, matching the way BarArea stacks, so the
      // axis reaches the top of the pile.
      if (stacked) y = (v.Y >= 0 ? up[v.X] : down[v.X]) += v.Y;
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
  }
  if (hi - lo < 1e-12) hi = lo + 1;
  if (marks) hi += (hi - lo) * 0.1;  // room for the marks over the highest bar
  double step = NiceStep(hi - lo, 5);
  // Widens both ends to whole steps: 0 to 87 has a step of 20 and becomes 0 to 100. The tolerances
  // keep a value already on a step from gaining another one through rounding.
  return Held({std::floor(lo / step + 1e-9) * step, std::ceil(hi / step - 1e-9) * step});
}

void TChart::ZoomPercent(double percent) {
  if (!(percent > 0) || !Finite(percent)) return;
  TChartRange r = BottomRange();
  // Works from the range now shown, so zooms multiply: 200 percent turns 0 to 10 into 2.5 to 7.5.
  double mid = (r.Min + r.Max) / 2, half = r.Span() / 2 * 100 / percent;
  zoom_ = Held({mid - half, mid + half});
  zoomed_ = true;
  Invalidate();
}

void TChart::ScrollBottom(double fraction) {
  if (!Finite(fraction)) return;
  TChartRange r = BottomRange();
  double d = r.Span() * fraction;
  // Shifts by a share of the visible span: 0.1 moves 0 to 10 to 1 to 11. The result is held as a
  // zoom, so it overrides paging until UndoZoom.
  zoom_ = Held({r.Min + d, r.Max + d});
  zoomed_ = true;
  Invalidate();
}

void TChart::UndoZoom() {
  // The page number was not touched by zooming, so a paged chart returns to its page.
  zoomed_ = false;
  Invalidate();
}

std::string TChart::PointLabel(const TChartSeries& series, int index) const {
  const TChartValue& v = series.Values(index);
  if (!v.Label.empty()) return v.Label;
  return BottomAxis.LabelText(v.X);
}

TChartLayout TChart::Layout() const { return LayoutChart(*this, Width(), Height(), Measure); }

TChartHit TChart::HitTest(int x, int y) const { return HitTestLayout(*this, Layout(), x, y); }

void TChart::UserSeriesClick(int x, int y, TMouseButton button, TShiftState shift) {
  Application().RunUserAction(this, [&] {
    if (!EnabledChain()) return;
    TChartHit hit = HitTest(x, y);
    if (hit.Found()) {
      // A hit without a handler ends here; it is not passed on as a click on the background.
      if (OnClickSeries && EventsLive()) OnClickSeries(this, hit.SeriesObject, hit.Point, button, shift, x, y);
    } else if (OnClickBackground && EventsLive()) {
      OnClickBackground(this, button, shift, x, y);
    }
  });
}

// Plays a whole click in order: press, series or background event, the control's click for the
// left button only, release.
void TChart::UserClickAt(int x, int y, TMouseButton button, TShiftState shift) {
  UserMouseDown(button, shift, x, y);
  UserSeriesClick(x, y, button, shift);
  if (button == TMouseButton::mbLeft) UserClick();
  UserMouseUp(button, shift, x, y);
}

TDBChart::TDBChart(TComponent* owner) : TChart(owner) {}

void TDBChart::RefreshData() {
  for (int s = 0; s < SeriesCount(); ++s) Series(s)->CheckDataSource();
  Invalidate();
}

// Takes the size and measurer apart from the chart, so it can be laid out at a size other than the
// control's own.
TChartLayout LayoutChart(const TChart& chart, double width, double height, const TChartMeasure& measure) {
  return Builder(chart, width, height, measure).Build();
}

TChartHit HitTestLayout(const TChart& chart, const TChartLayout& layout, double x, double y) {
  // From last to first, so where bars overlap the one in front is found.
  for (auto it = layout.Items.rbegin(); it != layout.Items.rend(); ++it) {
    const TChartPrimitive& p = *it;
    bool inside = false;
    if (p.Part == TChartPart::cpBar) {
      // A bar less than a pixel high, such as one of value 0, can hardly be hit, so a point within
      // a pixel of its top counts too.
      inside = p.Rect.Contains(x, y) || (x >= p.Rect.Left && x < p.Rect.Right && p.Rect.Height() < 1 &&
                                          std::fabs(y - p.Rect.Top) < 1);
    } else if (p.Part == TChartPart::cpSlice) {
      double cx = (p.Rect.Left + p.Rect.Right) / 2, cy = (p.Rect.Top + p.Rect.Bottom) / 2, r = p.Rect.Width() / 2;
      double dx = x - cx, dy = cy - y;
      if (dx * dx + dy * dy <= r * r) {
        // Turns a clockwise sweep around to count upwards from its lower end. A start of 90 with a
        // sweep of -90 begins at 0: a point at 45 degrees is inside, one at 180 is not.
        double start = p.SweepAngle < 0 ? p.StartAngle + p.SweepAngle : p.StartAngle;
        double a = NormalAngle(std::atan2(dy, dx) * 180 / kPi - start);
        inside = a <= std::fabs(p.SweepAngle);
      }
    }
    // The layout may be older than the chart, so a series index the chart no longer has is passed
    // over.
    if (!inside || p.Series < 0 || p.Series >= chart.SeriesCount()) continue;
    TChartHit hit;
    hit.Series = p.Series;
    hit.Point = p.Point;
    hit.SeriesObject = chart.Series(p.Series);
    hit.Other = p.Part == TChartPart::cpSlice && p.Point < 0;
    return hit;
  }
  return {};
}

}  // namespace ui
