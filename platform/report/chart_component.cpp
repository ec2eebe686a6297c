/*
 * Prints charts by turning a laid-out chart into page drawing commands. TppChart::Draw copies the
 * template's settings to the chart it owns, has each TppChartSeries apply its looks and data
 * source, and then calls ChartCommands. That lays the chart out in pixels with text measured in
 * print fonts, and AppendChartCommands converts the primitives to millimetres at the box's place
 * on the page. The series must be applied before the layout, which works from the chart as it
 * stands.
 */
#include "platform/report/chart_component.h"

#include <algorithm>
#include <cmath>

#include "platform/report/bands.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"

namespace rpt {

namespace {

constexpr double kMmPerPx = 25.4 / 96.0;

TppFont PrintFont(const ui::TFont& f) {
  TppFont out;
  out.Name = f.Name;
  // A size of zero or less falls back to 8 points, so measuring and printing work with the same
  // usable size.
  out.Size = f.Size > 0 ? f.Size : 8;
  out.Style = f.Style;
  out.Color = static_cast<TColor>(ui::ResolveChartColor(f.Color, ui::clBlack));
  return out;
}

ui::TFont ScreenFont(const TppFont& f) {
  ui::TFont out;
  out.Name = f.Name;
  out.Size = static_cast<int>(std::lround(f.Size));
  out.Style = f.Style;
  out.Color = static_cast<ui::TColor>(f.Color);
  return out;
}

// clNone is tested before the mask, which keeps the low 24 bits and would turn it into an ordinary
// colour.
TColor PrintColor(ui::TColor c) { return c == ui::clNone ? clNone : static_cast<TColor>(c & 0xFFFFFF); }

// Mixes the three colour bytes one by one: t = 0 gives a, t = 1 gives b. A byte going from 0 to
// 255 at t = 0.5 comes to 127.5 and is rounded to 128.
ui::TColor Blend(ui::TColor a, ui::TColor b, double t) {
  auto mix = [&](int shift) {
    double x = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
    return static_cast<ui::TColor>(std::clamp(static_cast<int>(std::lround(x)), 0, 255)) << shift;
  };
  return mix(0) | mix(8) | mix(16);
}

TDrawShape Box(const ui::TChartRectF& r, double x0, double y0) {
  TDrawShape s;
  s.Left = x0 + r.Left * kMmPerPx;
  s.Top = y0 + r.Top * kMmPerPx;
  s.Width = r.Width() * kMmPerPx;
  s.Height = r.Height() * kMmPerPx;
  return s;
}

void Outline(TDrawShape& s, const ui::TChartPrimitive& p) {
  s.PenStyle = p.PenColor == ui::clNone ? TppPenStyle::psClear : TppPenStyle::psSolid;
  s.PenColor = PrintColor(p.PenColor);
  // Pixels of 1/96 inch become points of 1/72 inch, so a pen 2 pixels wide prints at 1.5 points.
  s.PenWeightPt = p.PenWidth * 0.75;
}

}  // namespace

// Measures in millimetres with the same converted font that csText prints with, then goes back to
// pixels for the layout. If the two fonts differed, texts would no longer fit the room laid out
// for them.
ui::TChartTextSize MeasureChartTextForPrint(const ui::TFont& font, const std::string& text) {
  TppFont f = PrintFont(font);
  return {TextWidthMm(f, text) / kMmPerPx, LineHeightMm(f) / kMmPerPx};
}

void AppendChartCommands(const ui::TChartLayout& layout, double x0, double y0, const std::string& component,
                         std::vector<TDrawCommand>& out) {
  for (const auto& p : layout.Items) {
    switch (p.Shape) {
      case ui::TChartShape::csRect: {
        TDrawShape s = Box(p.Rect, x0, y0);
        s.BrushColor = PrintColor(p.Color);
        Outline(s, p);
        out.emplace_back(std::in_place_type<TDrawShape>, s);
        break;
      }
      case ui::TChartShape::csGradient: {
        // Bands of colour from the start to the end colour, then the outline over them.
        TDrawShape whole = Box(p.Rect, x0, y0);
        double length = p.Vertical ? whole.Height : whole.Width;
        // Bands are about half a millimetre each, within limits: 10 mm gives 20 bands, 0.8 mm is
        // raised to 2 and 100 mm is held at 64.
        int bands = std::clamp(static_cast<int>(length / 0.5), 2, 64);
        for (int i = 0; i < bands; ++i) {
          TDrawShape s = whole;
          // Both edges are worked out from the whole length, so one band ends exactly where the
          // next begins and no rounding error builds up along the way.
          double from = length * i / bands, to = length * (i + 1) / bands;
          if (p.Vertical) {
            s.Top = whole.Top + from;
            s.Height = to - from;
          } else {
            s.Left = whole.Left + from;
            s.Width = to - from;
          }
          s.PenStyle = TppPenStyle::psClear;
          // Dividing by bands - 1 gives the first band the pure start colour and the last the pure
          // end colour. With 5 bands the middle one is mixed at 2 / 4 = 0.5.
          s.BrushColor = PrintColor(Blend(p.Color, p.EndColor, bands > 1 ? i / (bands - 1.0) : 0));
          out.emplace_back(std::in_place_type<TDrawShape>, s);
        }
        if (p.PenColor != ui::clNone) {
          // The outline is a separate shape without a fill, added last so that it neither hides
          // the bands nor is covered by them.
          whole.BrushColor = clNone;
          Outline(whole, p);
          out.emplace_back(std::in_place_type<TDrawShape>, whole);
        }
        break;
      }
      case ui::TChartShape::csWedge: {
        TDrawPolygon pg;
        pg.Left = x0 + p.Rect.Left * kMmPerPx;
        pg.Top = y0 + p.Rect.Top * kMmPerPx;
        pg.Width = p.Rect.Width() * kMmPerPx;
        pg.Height = p.Rect.Height() * kMmPerPx;
        // Polygon points are relative to the top left corner of the wedge's box, so x0 and y0 go
        // into Left and Top only; adding them here would shift the wedge twice.
        for (const auto& [x, y] : ui::WedgeOutline(p))
          pg.Points.push_back({(x - p.Rect.Left) * kMmPerPx, (y - p.Rect.Top) * kMmPerPx});
        pg.BrushColor = PrintColor(p.Color);
        pg.PenStyle = p.PenColor == ui::clNone ? TppPenStyle::psClear : TppPenStyle::psSolid;
        pg.PenColor = PrintColor(p.PenColor);
        pg.PenWeightPt = p.PenWidth * 0.75;
        out.emplace_back(std::in_place_type<TDrawPolygon>, std::move(pg));
        break;
      }
      case ui::TChartShape::csLine: {
        TDrawLine l;
        l.X1 = x0 + p.X1 * kMmPerPx;
        l.Y1 = y0 + p.Y1 * kMmPerPx;
        l.X2 = x0 + p.X2 * kMmPerPx;
        l.Y2 = y0 + p.Y2 * kMmPerPx;
        l.Color = PrintColor(p.Color);
        l.WeightPt = p.PenWidth * 0.75;
        out.emplace_back(std::in_place_type<TDrawLine>, l);
        break;
      }
      case ui::TChartShape::csText: {
        if (p.Text.empty()) break;
        TDrawText t;
        t.Left = x0 + p.Rect.Left * kMmPerPx;
        t.Top = y0 + p.Rect.Top * kMmPerPx;
        t.Width = p.Rect.Width() * kMmPerPx;
        t.Height = p.Rect.Height() * kMmPerPx;
        t.Font = PrintFont(p.Font);
        t.Component = component;
        t.Alignment = p.Alignment == ui::TAlignment::taLeftJustify    ? TppTextAlignment::taLeftJustified
                      : p.Alignment == ui::TAlignment::taRightJustify ? TppTextAlignment::taRightJustified
                                                                      : TppTextAlignment::taCentered;
        TDrawTextLine line;
        line.Text = p.Text;
        line.Width = TextWidthMm(t.Font, p.Text);
        // Left is a position on the page, not within the box. For a box at 10 mm, 40 mm wide, with
        // a text of 30 mm, it is 10 left-aligned, 20 right-aligned and 15 centred.
        line.Left = t.Alignment == TppTextAlignment::taLeftJustified    ? t.Left
                    : t.Alignment == TppTextAlignment::taRightJustified ? t.Left + t.Width - line.Width
                                                                        : t.Left + (t.Width - line.Width) / 2;
        double lineH = LineHeightMm(t.Font);
        double top = p.VAlign == ui::TChartVAlign::vaTop      ? t.Top
                     : p.VAlign == ui::TChartVAlign::vaBottom ? t.Top + t.Height - lineH
                                                              : t.Top + (t.Height - lineH) / 2;
        // The text is placed by its baseline, so the font's ascent is added to the top of the
        // line.
        line.Baseline = top + AscentMm(t.Font);
        t.Lines.push_back(std::move(line));
        out.push_back(std::move(t));
        break;
      }
    }
  }
}

std::vector<TDrawCommand> ChartCommands(const ui::TChart& chart, double leftMm, double topMm, double widthMm,
                                        double heightMm, const std::string& component) {
  std::vector<TDrawCommand> out;
  // The box goes to the layout in pixels, and AppendChartCommands multiplies by the same factor on
  // the way back, so the chart fills the given millimetres.
  ui::TChartLayout layout =
      ui::LayoutChart(chart, widthMm / kMmPerPx, heightMm / kMmPerPx, MeasureChartTextForPrint);
  AppendChartCommands(layout, leftMm, topMm, component, out);
  return out;
}

// ---- the template's series ----

void TppChartSeries::DefineProperties(TppPropertyList& props) {
  // Where a call names a default, it repeats the member's initial value in the header, so change
  // both together. An enumeration is held as its position in the list of names, which makes the
  // order of the names part of the meaning.
  props.Bool("Gradient", Gradient, false);
  props.Color("GradientStartColor", GradientStartColor, clWhite);
  props.Int("BarWidthPercent", BarWidthPercent, 70);
  props.Str("DataPipelineName", DataPipelineName);
  props.Str("LabelField", LabelField);
  props.Enum("MarksStyle", MarksStyle, {"smsValue", "smsLabel", "smsPercent", "smsLabelPercent", "smsLabelValue"}, 0);
  props.Bool("MarksVisible", MarksVisible, false);
  props.Enum("MultiBar", MultiBar, {"mbNone", "mbSide", "mbStacked"}, 1);
  props.Enum("Order", Order, {"loNone", "loAscending", "loDescending"}, 0);
  props.Enum("OtherSliceStyle", OtherSliceStyle, {"poNone", "poBelowPercent", "poBelowValue"}, 0);
  props.Str("OtherSliceText", OtherSliceText, "Other");
  props.Double("OtherSliceValue", OtherSliceValue, 0);
  props.Str("PercentFormat", PercentFormat, "##0 %");
  props.Color("SeriesColor", SeriesColor, clNone);
  props.Enum("SeriesType", SeriesType, {"stBar", "stPie"}, 0);
  props.Str("Title", Title);
  props.Str("ValueField", ValueField);
  props.Str("ValueFormat", ValueFormat, "#,##0.###");
  props.Str("XField", XField);
}

// Null until AddSeries has set Chart; Apply then sets the looks but connects no data.
TppCustomReport* TppChartSeries::Report() const { return Chart ? Chart->Report() : nullptr; }

ui::TChartSeries& TppChartSeries::Apply(ui::TChart& chart, const TppChartRows& rowsOf) {
  // A new series object is made on first use and when SeriesType has changed, which drops the old
  // one. The parent chart is set only then, so later calls have to pass the same chart.
  if (!series_ || madeType_ != SeriesType) {
    if (SeriesType == 1) series_ = std::make_unique<ui::TPieSeries>();
    else series_ = std::make_unique<ui::TBarSeries>();
    madeType_ = SeriesType;
    series_->SetParentChart(&chart);
  }
  ui::TChartSeries& s = *series_;
  s.Title = Title;
  s.SeriesColor = SeriesColor == clNone ? ui::clDefault : static_cast<ui::TColor>(SeriesColor);
  s.Marks.Visible = MarksVisible;
  // The template holds plain integers; clamping keeps an out-of-range number from becoming a value
  // the enumeration does not have.
  s.Marks.Style = static_cast<ui::TSeriesMarksStyle>(std::clamp(MarksStyle, 0, 4));
  s.ValueFormat = ValueFormat;
  s.PercentFormat = PercentFormat;
  s.Order = static_cast<ui::TChartValueOrder>(std::clamp(Order, 0, 2));
  if (auto* bar = dynamic_cast<ui::TBarSeries*>(&s)) {
    bar->MultiBar = static_cast<ui::TMultiBar>(std::clamp(MultiBar, 0, 2));
    bar->BarWidthPercent = BarWidthPercent;
    bar->Gradient.Visible = Gradient;
    bar->Gradient.StartColor = static_cast<ui::TColor>(GradientStartColor);
  }
  if (auto* pie = dynamic_cast<ui::TPieSeries*>(&s)) {
    pie->OtherSlice.Style = static_cast<ui::TPieOtherStyle>(std::clamp(OtherSliceStyle, 0, 2));
    pie->OtherSlice.Value = OtherSliceValue;
    pie->OtherSlice.Text = OtherSliceText;
  }
  TppCustomReport* report = Report();
  // The name is looked up from the root report, so a series inside a subreport finds the pipelines
  // there. Without a name or a match, the series keeps the data it has.
  TppDBPipeline* pipeline = report && !DataPipelineName.empty() ? report->Root().FindPipeline(DataPipelineName) : nullptr;
  if (pipeline && pipeline->DataSet) {
    pipeline->Open();
    auto field = [&](const std::string& name) {
      // An empty name or a real field name is used as it is; other names are taken for an alias
      // and translated by the pipeline.
      if (name.empty() || pipeline->DataSet->FindField(name)) return name;
      return pipeline->FieldNameForAlias(name);
    };
    s.DataSet = pipeline->DataSet;
    s.LabelsSource = field(LabelField);
    s.YValuesSource = field(ValueField);
    s.XValuesSource = field(XField);
    s.DataRows = rowsOf ? rowsOf(*pipeline) : std::nullopt;
    // Rows named by rowsOf win. The master's current row limits the series only when rowsOf gave
    // nothing, and without a master DataRows stays unset.
    if (!s.DataRows && pipeline->MasterDataPipeline) s.DataRows = pipeline->RowsForMaster();
    // Comes last because the data set, field names and rows all have to be in place by then.
    s.CheckDataSource();
  }
  return s;
}

// ---- the component ----

TppChart::TppChart() : chart_(ui::Create<ui::TChart>(nullptr)) {
  TitleFont.Size = 10;
  TitleFont.Style = fsBold;
  TitleFont.Color = 0x800000;
  mmWidth = 120000;
  mmHeight = 80000;
}

TppChart::~TppChart() = default;

void TppChart::DefineProperties(TppPropertyList& props) {
  props.Str("UserName", UserName);
  props.Bool("BottomAxisDateTime", BottomAxisDateTime, false);
  props.Str("BottomAxisDateFormat", BottomAxisDateFormat, "dd/mm/yyyy");
  props.Str("BottomAxisTitle", BottomAxisTitle);
  props.Bool("BottomAxisVisible", BottomAxisVisible, true);
  props.Str("LeftAxisFormat", LeftAxisFormat, "#,##0.###");
  props.Str("LeftAxisTitle", LeftAxisTitle);
  props.Bool("LeftAxisVisible", LeftAxisVisible, true);
  props.Bool("LegendVisible", LegendVisible, true);
  props.Str("Title", Title);
  props.Font("TitleFont", TitleFont);
  TppComponent::DefineProperties(props);
}

std::vector<TppPersistent*> TppChart::Children() const {
  std::vector<TppPersistent*> out;
  for (const auto& s : series_) out.push_back(s.get());
  return out;
}

TppChartSeries& TppChart::AddSeries(std::unique_ptr<TppChartSeries> series) {
  // The back pointer is what lets the series reach the report. The chart owns the series, and the
  // returned reference stays valid as more are added, since the vector moves pointers and not the
  // series.
  series->Chart = this;
  series_.push_back(std::move(series));
  return *series_.back();
}

void TppChart::Draw(double leftMm, double topMm, double widthMm, double heightMm, std::vector<TDrawCommand>& out,
                    const TppChartRows& rowsOf) {
  ui::TChart& c = *chart_;
  // An empty template title leaves the chart's own text alone, so a title set through Chart()
  // survives; the settings below are overwritten on each draw.
  if (!Title.empty()) c.Title.Text = Title;
  c.Title.Font = ScreenFont(TitleFont);
  c.Legend.Visible = LegendVisible;
  c.LeftAxis.Visible = LeftAxisVisible;
  c.LeftAxis.Title.Caption = LeftAxisTitle;
  c.LeftAxis.AxisValuesFormat = LeftAxisFormat;
  c.BottomAxis.Visible = BottomAxisVisible;
  c.BottomAxis.Title.Caption = BottomAxisTitle;
  c.BottomAxis.DateTime = BottomAxisDateTime;
  c.BottomAxis.DateTimeFormat = BottomAxisDateFormat;
  c.SetColor(Transparent ? ui::clWhite : static_cast<ui::TColor>(Color));
  for (const auto& s : series_) s->Apply(c, rowsOf);
  std::vector<TDrawCommand> drawn = ChartCommands(c, leftMm, topMm, widthMm, heightMm, Name);
  // The commands are appended, so what is already in out keeps its place before the chart.
  for (auto& d : drawn) out.push_back(std::move(d));
}

}  // namespace rpt
