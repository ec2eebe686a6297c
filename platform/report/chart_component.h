#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/report/components.h"
#include "platform/ui/drawing/chart.h"

namespace rpt {

// A chart's primitives as page commands in a box on the page. Charts are laid out in pixels of 96 to the inch, so
// that fonts keep their point sizes; gradients print as bands of colour, wedges as polygons.
ui::TChartTextSize MeasureChartTextForPrint(const ui::TFont& font, const std::string& text);
void AppendChartCommands(const ui::TChartLayout& layout, double leftMm, double topMm, const std::string& component,
                         std::vector<TDrawCommand>& out);
// The chart laid out for a box of that size in millimetres, with the print font metrics.
std::vector<TDrawCommand> ChartCommands(const ui::TChart& chart, double leftMm, double topMm, double widthMm,
                                        double heightMm, const std::string& component = {});

class TppChart;
class TppDBPipeline;
using TppChartRows = std::function<std::optional<std::vector<int>>(TppDBPipeline&)>;

// One series of a chart component as the template describes it: its kind and looks, and the pipeline and fields
// it reads its points from.
class TppChartSeries : public TppPersistent {
 public:
  int SeriesType = 0;  // 0 bar, 1 pie
  std::string Title;
  TColor SeriesColor = clNone;  // clNone: the chart's palette
  int MultiBar = 1;             // ui::TMultiBar
  int BarWidthPercent = 70;
  bool Gradient = false;
  TColor GradientStartColor = clWhite;
  bool MarksVisible = false;
  int MarksStyle = 0;  // ui::TSeriesMarksStyle
  std::string ValueFormat = "#,##0.###";
  std::string PercentFormat = "##0 %";
  int OtherSliceStyle = 0;  // ui::TPieOtherStyle
  double OtherSliceValue = 0;
  std::string OtherSliceText = "Other";
  int Order = 0;  // ui::TChartValueOrder
  std::string DataPipelineName, LabelField, ValueField, XField;

  TppChart* Chart = nullptr;
  std::string ClassName() const override { return "TppChartSeries"; }
  void DefineProperties(TppPropertyList& props) override;
  TppCustomReport* Report() const override;
  // The series on the chart that prints it, made on first use and given the template's settings each time.
  // A series over a detail pipeline reads the rows of its master's current row; rowsOf may name the rows of
  // a pipeline instead (a group's rows, for a chart in the group's band).
  ui::TChartSeries& Apply(ui::TChart& chart, const TppChartRows& rowsOf = {});

 private:
  std::unique_ptr<ui::TChartSeries> series_;
  int madeType_ = -1;
};

// A chart printed in a band: the title, axes and legend the template gives, its template series filled from their
// pipelines when it prints, and whatever series code adds to Chart() itself.
class TppChart : public TppComponent {
 public:
  TppChart();
  ~TppChart() override;
  std::string Title;
  TppFont TitleFont;
  bool LegendVisible = true;
  bool LeftAxisVisible = true, BottomAxisVisible = true;
  std::string LeftAxisTitle, BottomAxisTitle;
  std::string LeftAxisFormat = "#,##0.###";
  bool BottomAxisDateTime = false;
  std::string BottomAxisDateFormat = "dd/mm/yyyy";

  std::string ClassName() const override { return "TppChart"; }
  void DefineProperties(TppPropertyList& props) override;
  std::vector<TppPersistent*> Children() const override;
  const std::vector<std::unique_ptr<TppChartSeries>>& Series() const { return series_; }
  TppChartSeries& AddSeries(std::unique_ptr<TppChartSeries> series);
  ui::TChart& Chart() { return *chart_; }

  // Brings the chart up to date (template settings, points from the pipelines) and draws it in the box.
  void Draw(double leftMm, double topMm, double widthMm, double heightMm, std::vector<TDrawCommand>& out,
            const TppChartRows& rowsOf = {});

 private:
  std::vector<std::unique_ptr<TppChartSeries>> series_;
  ui::TOwned<ui::TChart> chart_;
};

}  // namespace rpt
