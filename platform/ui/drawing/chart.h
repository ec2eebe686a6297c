#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/model/control.h"

namespace db {
class TDataSet;
}

namespace ui {

class TChart;
class TChartSeries;

// ---- What a chart draws: primitives in pixels from the top-left corner of its box ----

struct TChartRectF {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  double Width() const { return Right - Left; }
  double Height() const { return Bottom - Top; }
  bool Contains(double x, double y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
};

enum class TChartShape { csRect, csGradient, csWedge, csLine, csText };
// Which part of the chart a primitive belongs to, so that renderers, hit tests and tests can tell them apart.
enum class TChartPart { cpBack, cpTitle, cpLegend, cpLegendSymbol, cpLegendText, cpAxis, cpGrid, cpAxisLabel,
                        cpAxisTitle, cpBar, cpSlice, cpMarkBack, cpMark, cpMarkLine };
enum class TChartVAlign { vaTop, vaCenter, vaBottom };

// Colours are resolved already (no system or default colours): the screen and the page show the same picture.
struct TChartPrimitive {
  TChartShape Shape = TChartShape::csRect;
  TChartPart Part = TChartPart::cpBack;
  TChartRectF Rect;            // rectangle, gradient and text box; a wedge's circle as its square
  TColor Color = clNone;       // fill, the gradient's start, a line's colour; clNone: not filled
  TColor EndColor = clNone;    // the gradient's end
  bool Vertical = true;        // gradient from top (Color) to bottom (EndColor), else left to right
  TColor PenColor = clNone;    // outline of rectangles, gradients and wedges; clNone: none
  double PenWidth = 1;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // a line's ends
  double StartAngle = 0, SweepAngle = 0;  // a wedge, in degrees anticlockwise from three o'clock (negative: clockwise)
  std::string Text;
  TFont Font;                  // Font.Color is resolved too
  TAlignment Alignment = TAlignment::taCenter;
  TChartVAlign VAlign = TChartVAlign::vaCenter;
  int Series = -1, Point = -1;  // the series (index in the chart) and point shown; -1 for the chart's own parts
};

// The outline of a wedge as a closed polygon (centre, then the arc), `segments` steps for a full circle.
std::vector<std::pair<double, double>> WedgeOutline(const TChartPrimitive& wedge, int segments = 96);

// Text size in pixels; renderers install their own measurer so that labels fit as they will be drawn.
struct TChartTextSize {
  double Width = 0, Height = 0;
};
using TChartMeasure = std::function<TChartTextSize(const TFont& font, const std::string& text)>;
TChartTextSize EstimateTextSize(const TFont& font, const std::string& text);

// ---- The chart model ----

struct TChartValue {
  double X = 0, Y = 0;
  std::string Label;
  TColor Color = clDefault;  // clDefault: the series colour, or the palette for colour-each-point series
  bool Null = false;         // a missing value: no bar, no slice
};

enum class TSeriesMarksStyle { smsValue, smsLabel, smsPercent, smsLabelPercent, smsLabelValue };

struct TSeriesMarks {
  bool Visible = false;
  TSeriesMarksStyle Style = TSeriesMarksStyle::smsValue;
  TFont Font;
  TColor BackColor = 0xE1FFFF;  // pale yellow; clNone: no box
};

enum class TChartValueOrder { loNone, loAscending, loDescending };

// A series of points, added by code or read from a dataset (CheckDataSource): one point per row, the label from
// LabelsSource, the value from YValuesSource and the position from XValuesSource (the row number when empty).
class TChartSeries : public TComponent {
 public:
  explicit TChartSeries(TComponent* owner = nullptr);
  ~TChartSeries() override;

  TChart* ParentChart() const { return chart_; }
  void SetParentChart(TChart* chart);

  std::string Title;              // the legend's text for bar series
  TColor SeriesColor = clDefault;  // clDefault: the chart's palette by the series' place
  bool ColorEachPoint = false;
  bool Active = true;
  bool ShowInLegend = true;
  TSeriesMarks Marks;
  std::string ValueFormat = "#,##0.###";
  std::string PercentFormat = "##0 %";
  TChartValueOrder Order = TChartValueOrder::loNone;  // by value, as points are added

  // Points.
  int Add(double y, const std::string& label = {}, TColor color = clDefault);  // at the next position
  int AddXY(double x, double y, const std::string& label = {}, TColor color = clDefault);
  int AddNull(const std::string& label = {});
  void Delete(int index);
  void Clear();
  int Count() const { return static_cast<int>(values_.size()); }
  const TChartValue& Values(int index) const { return values_.at(static_cast<size_t>(index)); }
  const std::vector<TChartValue>& ValueList() const { return values_; }

  // Data binding.
  db::TDataSet* DataSet = nullptr;
  std::string LabelsSource, YValuesSource, XValuesSource;
  // Only these rows of the dataset, in this order (a report's chart over the rows of one master or group).
  std::optional<std::vector<int>> DataRows;
  // Reads the points again from the dataset's rows (without moving its cursor); nothing when none is bound.
  // From then on the series follows the dataset: opening, closing, refreshing, posting or deleting reads
  // the points again.
  void CheckDataSource();

  // The colour a point is drawn in, resolved (no default or system colour).
  TColor PointColor(int index) const;
  TColor ResolvedColor() const;
  // A mark's or a legend's text for a value, in the series' formats.
  std::string FormatValue(double value) const;
  std::string FormatPercent(double percent) const;

  virtual bool IsPie() const { return false; }

 protected:
  void DataChanged();

 private:
  class TFollowLink;
  void Follow(db::TDataSet* dataSet);
  void ReadPoints();
  std::unique_ptr<TFollowLink> follow_;
  friend class TChart;
  int Insert(TChartValue v);
  TChart* chart_ = nullptr;
  std::vector<TChartValue> values_;
};

enum class TMultiBar { mbNone, mbSide, mbStacked };

struct TBarGradient {
  bool Visible = false;
  TColor StartColor = clWhite;  // at the bar's top; the end is the point's colour
};

class TBarSeries : public TChartSeries {
 public:
  explicit TBarSeries(TComponent* owner = nullptr);
  // How the bar series of one chart share a position: all at the same place, side by side or stacked. The first
  // active bar series of the chart decides for all of them.
  TMultiBar MultiBar = TMultiBar::mbSide;
  int BarWidthPercent = 70;  // of the room between two positions (the first series' for side by side and stacked)
  TBarGradient Gradient;
};

enum class TPieOtherStyle { poNone, poBelowPercent, poBelowValue };

struct TPieOtherSlice {
  TPieOtherStyle Style = TPieOtherStyle::poNone;
  double Value = 0;             // the percentage or value under which slices join "Other"
  std::string Text = "Other";
  TColor Color = clGray;
};

// A pie: positive values only (zero, negative and missing values take no slice), slices clockwise from twelve
// o'clock in point order, each in its own palette colour. A chart draws its first active pie series.
class TPieSeries : public TChartSeries {
 public:
  explicit TPieSeries(TComponent* owner = nullptr);
  bool IsPie() const override { return true; }
  TPieOtherSlice OtherSlice;
  int CirclePercent = 100;  // of the room left by the marks
};

struct TChartTitle {
  std::string Text;
  TFont Font;
  bool Visible = true;
  TAlignment Alignment = TAlignment::taCenter;
};

struct TChartLegend {
  bool Visible = true;
  TFont Font;
};

struct TChartAxisTitle {
  std::string Caption;
  TFont Font;
};

// An axis: title, labels by a number mask or, with DateTime, a date mask; an automatic range from the points or a
// fixed one (SetMinMax). The bottom axis labels positions by the points' labels when they have any.
class TChartAxis {
 public:
  bool Visible = true;
  TChartAxisTitle Title;
  bool Labels = true;
  TFont LabelsFont;
  std::string AxisValuesFormat = "#,##0.###";
  bool DateTime = false;
  std::string DateTimeFormat = "dd/mm/yyyy";
  bool Grid = true;
  bool Automatic = true;
  double Minimum = 0, Maximum = 0;
  void SetMinMax(double min, double max);
  std::string LabelText(double value) const;
};

struct TChartRange {
  double Min = 0, Max = 1;
  double Span() const { return Max - Min; }
  bool operator==(const TChartRange&) const = default;
};

// Where the mouse is: the series (index and object) and point under it, or none (Series -1).
struct TChartHit {
  int Series = -1, Point = -1;
  TChartSeries* SeriesObject = nullptr;
  bool Other = false;  // the pie's "Other" slice (Point -1)
  bool Found() const { return Series >= 0; }
};

using TChartClickSeriesEvent = std::function<void(TChart* sender, TChartSeries* series, int valueIndex,
                                                  TMouseButton button, TShiftState shift, int x, int y)>;

struct TChartLayout;

// A chart control: title, legend, a left and a bottom axis, and its series. The bottom axis zooms and scrolls
// (ZoomPercent, ScrollBottom, UndoZoom) and pages (MaxPointsPerPage); a click names the series and point under
// the mouse (OnClickSeries).
class TChart : public TWinControl {
 public:
  explicit TChart(TComponent* owner = nullptr);
  ~TChart() override;

  TChartTitle Title;
  TChartLegend Legend;
  TChartAxis LeftAxis, BottomAxis;
  void SetTitle(const std::string& text);

  int SeriesCount() const { return static_cast<int>(series_.size()); }
  TChartSeries* Series(int index) const { return series_.at(static_cast<size_t>(index)); }
  int SeriesIndex(const TChartSeries* series) const;
  void AddSeries(TChartSeries* series) { series->SetParentChart(this); }
  void RemoveSeries(TChartSeries* series);
  void FreeAllSeries();
  // The colour a series takes when it names none: the palette by its place.
  TColor PaletteColor(int index) const;

  // What the bottom axis shows now, and the left axis's range for it.
  TChartRange BottomRange() const;
  TChartRange FullBottomRange() const;  // every point, before zoom and paging
  TChartRange LeftRange() const;

  // Zoom and scroll of the bottom axis: ZoomPercent(120) shows 100/120 of the visible range around its middle
  // (80 shows more); ScrollBottom(0.1) moves the range right by a tenth of its width; UndoZoom goes back.
  void ZoomPercent(double percent);
  void ScrollBottom(double fraction);
  void UndoZoom();
  bool Zoomed() const { return zoomed_; }

  // Paging: with MaxPointsPerPage above 0 the bottom axis shows that many positions at a time.
  int MaxPointsPerPage() const { return maxPointsPerPage_; }
  void SetMaxPointsPerPage(int points);
  int Page() const { return page_; }
  int NumPages() const;
  void SetPage(int page);  // held to 1..NumPages
  void NextPage() { SetPage(page_ + 1); }
  void PreviousPage() { SetPage(page_ - 1); }
  void LastPage() { SetPage(NumPages()); }

  // The label a point shows on the bottom axis: its own label, else its position in the axis's format.
  std::string PointLabel(const TChartSeries& series, int index) const;

  // The chart laid out at its own size, with the renderer's measurer when one is installed.
  TChartLayout Layout() const;
  TChartHit HitTest(int x, int y) const;
  TChartMeasure Measure;

  TChartClickSeriesEvent OnClickSeries;
  TMouseEvent OnClickBackground;
  // A person clicking at x,y: mouse down, the series (or background) click, the click, mouse up.
  void UserClickAt(int x, int y, TMouseButton button = TMouseButton::mbLeft, TShiftState shift = 0);
  // The series or background click alone, for renderers that report the mouse events themselves.
  void UserSeriesClick(int x, int y, TMouseButton button, TShiftState shift);

 protected:
  friend class TChartSeries;
  void SeriesChanged() { Invalidate(); }

 private:
  void Attach(TChartSeries* series);
  void Detach(TChartSeries* series);
  std::vector<TChartSeries*> series_;
  bool zoomed_ = false;
  TChartRange zoom_;
  int maxPointsPerPage_ = 0, page_ = 1;
};

// A chart whose series read their points from datasets: RefreshData reloads every bound series.
class TDBChart : public TChart {
 public:
  explicit TDBChart(TComponent* owner = nullptr);
  void RefreshData();
};

// The chart's picture as primitives in the order they are drawn, with the plot area and, for a pie, its circle.
struct TChartLayout {
  std::vector<TChartPrimitive> Items;
  TChartRectF Plot;
  TChartRange Bottom, Left;
  bool HasPie = false;
  // The texts in drawing order, for tests and searches.
  std::vector<std::string> Texts(TChartPart part) const;
};

// Lays a chart out in a box of the given size: the one routine the screen, the report pages and the hit test use.
TChartLayout LayoutChart(const TChart& chart, double width, double height, const TChartMeasure& measure = {});
TChartHit HitTestLayout(const TChart& chart, const TChartLayout& layout, double x, double y);

// Colours for drawing: system colours as the default light scheme shows them.
TColor ResolveChartColor(TColor color, TColor fallback);

}  // namespace ui
