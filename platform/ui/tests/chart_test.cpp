/*
 * Checks charts through their layout, a list of drawing primitives, so no renderer is needed. The
 * tests build a chart, ask for its layout and compare the number, text, colour and position of the
 * parts. CapacityChart and AddPie supply ready series, while the helpers above them pick parts by
 * kind and check rules that hold for whole layouts. The parameterised cases pin counts and texts,
 * and the single tests take up geometry, clicks, zooming, paging, ownership and sorting. The last
 * tests fill series from memory tables and from a query.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/base/datetime.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/drawing/chart.h"
#include "testing/db_fixture.h"

namespace ui {
namespace {

int CountParts(const TChartLayout& l, TChartPart part) {
  int n = 0;
  for (const auto& p : l.Items) n += p.Part == part;
  return n;
}

// The result points into l.Items, so the layout must stay alive and unchanged while the parts are
// used; passing a temporary layout would leave them dangling.
std::vector<const TChartPrimitive*> Parts(const TChartLayout& l, TChartPart part) {
  std::vector<const TChartPrimitive*> out;
  for (const auto& p : l.Items)
    if (p.Part == part) out.push_back(&p);
  return out;
}

// No two of the boxes cover each other.
void ExpectApart(const std::vector<const TChartPrimitive*>& boxes) {
  // Each pair is compared once, since j starts after i; fewer than two boxes pass without a check.
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const TChartRectF &a = boxes[i]->Rect, &b = boxes[j]->Rect;
      // Shared edges count as apart: a box ending at 10 and one starting at 10 pass.
      bool apart = a.Right <= b.Left || b.Right <= a.Left || a.Bottom <= b.Top || b.Bottom <= a.Top;
      EXPECT_TRUE(apart) << "'" << boxes[i]->Text << "' and '" << boxes[j]->Text << "'";
    }
}

// Every number a renderer would read is a number: no NaN or infinity reaches a page.
void ExpectFinite(const TChartLayout& l) {
  // The assertions end only this helper at the first bad number; the calling test is marked failed
  // but runs on.
  for (const auto& p : l.Items)
    for (double v : {p.Rect.Left, p.Rect.Top, p.Rect.Right, p.Rect.Bottom, p.X1, p.Y1, p.X2, p.Y2, p.StartAngle,
                     p.SweepAngle})
      ASSERT_TRUE(std::isfinite(v)) << "part " << static_cast<int>(p.Part) << " text '" << p.Text << "'";
  for (double v : {l.Bottom.Min, l.Bottom.Max, l.Left.Min, l.Left.Max}) ASSERT_TRUE(std::isfinite(v));
}

// The capacity view's shape: three bar series at the same dates, neither stacked nor side by side.
struct CapacityChart {
  TOwned<TChart> chart{Create<TChart>(nullptr)};
  // Plain pointers: the chart is the owner of the three series, so they must not be used after it
  // is gone.
  TBarSeries *available, *loading, *blocked;
  base::TDateTime day = base::EncodeDate(2026, 12, 14);
  CapacityChart(TMultiBar mode = TMultiBar::mbNone) {
    chart->SetBounds(0, 0, 600, 360);
    chart->SetTitle("Capacity Loading View");
    chart->LeftAxis.Title.Caption = "Hours";
    chart->BottomAxis.DateTime = true;
    chart->BottomAxis.DateTimeFormat = "dd-mmm-yy";
    available = Add("Available", clLime, mode);
    loading = Add("Loading", clRed, mode);
    blocked = Add("Blocked", clBlue, mode);
    // Day 1 has 8, 12.5 and 1 hours, which stack to 21.5. The 0.04 is there to give a bar almost
    // without height.
    const double avail[] = {8, 8, 8}, load[] = {12.5, 3.25, 6}, block[] = {1, 0.04, 2};
    for (int d = 0; d < 3; ++d) {
      available->AddXY(day.value + d, avail[d]);
      loading->AddXY(day.value + d, load[d]);
      blocked->AddXY(day.value + d, block[d]);
    }
  }
  TBarSeries* Add(const std::string& title, TColor color, TMultiBar mode) {
    // The constructor argument sets the owner and AddSeries puts the series into the picture;
    // these are separate steps, and both are needed here.
    auto* s = new TBarSeries(chart.get());
    s->Title = title;
    s->SeriesColor = color;
    s->MultiBar = mode;
    s->ValueFormat = "#,##0.#";
    // Two of the three series show marks, so three days give six marks, and the first of them
    // belongs to Loading.
    s->Marks.Visible = title != "Available";
    chart->AddSeries(s);
    return s;
  }
};

// Returns the pie, which the chart owns, so that a case can go on to set its marks or its other
// slice.
TPieSeries* AddPie(TChart& chart, const std::vector<std::pair<std::string, double>>& slices) {
  auto* pie = new TPieSeries(&chart);
  chart.AddSeries(pie);
  for (const auto& [label, value] : slices) pie->Add(value, label);
  return pie;
}

// One chart and what its layout must hold. The marks and legend texts must match completely and in
// order, whereas bottomLabels names only labels that have to occur among the axis labels.
struct LayoutCase {
  std::string name;
  std::function<void(TChart&)> build;
  int bars, wedges;
  std::vector<std::string> marks;      // in drawing order
  std::vector<std::string> legend;
  std::vector<std::string> bottomLabels;
};

class ChartLayoutCases : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ChartLayoutCases, GiveTheirPrimitivesAndLabels) {
  const LayoutCase& c = GetParam();
  TOwned<TChart> chart(Create<TChart>(nullptr));
  chart->SetBounds(0, 0, 600, 360);
  chart->SetTitle("Chart");
  // Runs after the size and title are set, so a case only adds what makes it different.
  c.build(*chart);
  TChartLayout l = chart->Layout();
  ExpectFinite(l);
  EXPECT_EQ(CountParts(l, TChartPart::cpBar), c.bars);
  EXPECT_EQ(CountParts(l, TChartPart::cpSlice), c.wedges);
  EXPECT_EQ(l.Texts(TChartPart::cpMark), c.marks);
  EXPECT_EQ(l.Texts(TChartPart::cpLegendText), c.legend);
  EXPECT_EQ(l.Texts(TChartPart::cpTitle), std::vector<std::string>{"Chart"});
  std::vector<std::string> labels = l.Texts(TChartPart::cpAxisLabel);
  for (const auto& b : c.bottomLabels) EXPECT_NE(std::find(labels.begin(), labels.end(), b), labels.end()) << b;
  // Slices share out the whole circle, clockwise from twelve o'clock without gaps.
  if (c.wedges > 0) {
    // Angles grow anticlockwise from three o'clock, so the circle starts at 90 and clockwise
    // sweeps are negative. Three equal slices start at 90, -30 and -150, and their sweeps of -120
    // add up to -360.
    double sweep = 0, next = 90;
    for (const auto* w : Parts(l, TChartPart::cpSlice)) {
      EXPECT_NEAR(w->StartAngle, next, 1e-9);
      next += w->SweepAngle;
      sweep += w->SweepAngle;
    }
    EXPECT_NEAR(sweep, -360, 1e-9);
  }
}

// The same date as the first day of CapacityChart; the zoom test compares that chart's axis range
// with it, so the two must change together.
const base::TDateTime kDay = base::EncodeDate(2026, 12, 14);

INSTANTIATE_TEST_SUITE_P(
    Chart, ChartLayoutCases,
    ::testing::Values(
        LayoutCase{"ThreeOverlaidBarSeries",
                   [](TChart& chart) {
                     chart.BottomAxis.DateTime = true;
                     chart.BottomAxis.DateTimeFormat = "dd-mmm-yy";
                     // With one optional decimal, 3.25 is marked as 3.3 and 0.04 as 0. The first
                     // row shows no marks, so the six expected texts come from the other two.
                     const double values[3][3] = {{8, 8, 8}, {12.5, 3.25, 6}, {1, 0.04, 2}};
                     const char* titles[] = {"Available", "Loading", "Blocked"};
                     for (int s = 0; s < 3; ++s) {
                       auto* bar = new TBarSeries(&chart);
                       bar->Title = titles[s];
                       bar->MultiBar = TMultiBar::mbNone;
                       bar->ValueFormat = "#,##0.#";
                       bar->Marks.Visible = s > 0;
                       chart.AddSeries(bar);
                       for (int d = 0; d < 3; ++d) bar->AddXY(kDay.value + d, values[s][d]);
                     }
                   },
                   9, 0, {"12.5", "3.3", "6", "1", "0", "2"}, {"Available", "Loading", "Blocked"},
                   {"14-Dec-26", "15-Dec-26", "16-Dec-26"}},
        LayoutCase{"PieOfSixWithTwoSmallSlicesAsOther",
                   [](TChart& chart) {
                     // The values add up to 100, so each is its own percentage. Tooling with 3 and
                     // Misc with 2 lie below the limit of 5 and merge into one slice of 5 %, which
                     // leaves five wedges.
                     auto* pie = AddPie(chart, {{"Labour", 40}, {"Material", 30}, {"Subcon", 15}, {"Freight", 10},
                                                {"Tooling", 3}, {"Misc", 2}});
                     pie->OtherSlice.Style = TPieOtherStyle::poBelowPercent;
                     pie->OtherSlice.Value = 5;
                   },
                   0, 5, {"Labour 40 %", "Material 30 %", "Subcon 15 %", "Freight 10 %", "Other 5 %"},
                   {"Labour", "Material", "Subcon", "Freight", "Other"}, {}},
        LayoutCase{"PieOfThirdsInPercent",
                   [](TChart& chart) {
                     // Each third is rounded by itself, so the marks read 33 % three times and add
                     // up to 99, not 100.
                     AddPie(chart, {{"A", 1}, {"B", 1}, {"C", 1}})->Marks.Style = TSeriesMarksStyle::smsPercent;
                   },
                   0, 3, {"33 %", "33 %", "33 %"}, {"A", "B", "C"}, {}},
        LayoutCase{"PieSkipsNegativeAndZeroSlices",
                   [](TChart& chart) {
                     // Only 10 and 30 remain: a negative or zero value gets no slice, no mark and
                     // no legend entry.
                     AddPie(chart, {{"A", 10}, {"Credit", -5}, {"Nil", 0}, {"B", 30}})->Marks.Style =
                         TSeriesMarksStyle::smsLabelValue;
                   },
                   0, 2, {"A 10", "B 30"}, {"A", "B"}, {}},
        LayoutCase{"AllZeroPieDrawsEmpty",
                   [](TChart& chart) { AddPie(chart, {{"A", 0}, {"B", 0}}); }, 0, 0, {}, {}, {}},
        LayoutCase{"EmptyBarSeriesDrawsAxesOnly",
                   [](TChart& chart) {
                     // A series without points still has its legend entry. The shared check for
                     // finite numbers also covers the axis ranges, which have no values to go by
                     // here.
                     auto* bar = new TBarSeries(&chart);
                     bar->Title = "Job Value";
                     bar->Marks.Visible = true;
                     chart.AddSeries(bar);
                   },
                   0, 0, {}, {"Job Value"}, {}},
        LayoutCase{"LabelledGradientBarsWithValueMarks",
                   [](TChart& chart) {
                     auto* bar = new TBarSeries(&chart);
                     bar->Gradient.Visible = true;
                     bar->Marks.Visible = true;
                     bar->ValueFormat = "#,##0.##";
                     // Hiding the legend is what makes the expected list of legend texts empty.
                     chart.Legend.Visible = false;
                     chart.AddSeries(bar);
                     // Points added without an x value put their labels on the bottom axis. The
                     // format rounds 1234.567 to 1,234.57 and leaves -20 without decimals.
                     bar->Add(1234.567, "Order Cost");
                     bar->Add(-20, "Actual Cost");
                   },
                   2, 0, {"1,234.57", "-20"}, {}, {"Order Cost", "Actual Cost"}}),
    [](const ::testing::TestParamInfo<LayoutCase>& p) { return p.param.name; });

TEST(Chart, OverlaidBarsShareTheirPlaceAndGradientsRunToThePointColour) {
  CapacityChart c;
  c.loading->Gradient.Visible = true;
  // Index 2 is the third day. Its 2 hours are replaced by 5.8, so that the marks of two series
  // would land almost on the same spot.
  c.blocked->Delete(2);
  c.blocked->AddXY(c.day.value + 2, 5.8);  // just under the 6 hours loading of that day
  TChartLayout l = c.chart->Layout();
  // Bars come series by series, so the index is series * 3 + day: 0 to 2 are Available, 3 to 5
  // Loading and 6 to 8 Blocked.
  auto bars = Parts(l, TChartPart::cpBar);
  ASSERT_EQ(bars.size(), 9u);
  for (int d = 0; d < 3; ++d) {
    // Drawn series by series; the three bars of a day have the same left and right edges.
    EXPECT_DOUBLE_EQ(bars[d]->Rect.Left, bars[3 + d]->Rect.Left);
    EXPECT_DOUBLE_EQ(bars[d]->Rect.Right, bars[6 + d]->Rect.Right);
    EXPECT_EQ(bars[d]->Color, clLime);
    EXPECT_EQ(bars[3 + d]->Shape, TChartShape::csGradient);
    // The gradient ends in the colour of the series, which is red for Loading.
    EXPECT_EQ(bars[3 + d]->EndColor, clRed);
  }
  // Values at or above zero start the axis at zero; it reaches past the highest bar, with room for its mark.
  EXPECT_DOUBLE_EQ(l.Left.Min, 0);
  EXPECT_GT(l.Left.Max, 12.5);
  // The taller value stands higher; the marks sit above their bars.
  EXPECT_LT(bars[3]->Rect.Top, bars[0]->Rect.Top);
  // Y grows downwards, so a smaller Top is higher up. The first mark belongs to Loading on day 1,
  // whose bar is bars[3].
  auto marks = Parts(l, TChartPart::cpMark);
  ASSERT_EQ(marks.size(), 6u);
  EXPECT_LE(marks[0]->Rect.Bottom, bars[3]->Rect.Top);
  // Marks of the series at one place move out of each other's way.
  ExpectApart(marks);
}

TEST(Chart, SideBySideAndStackedBarsSplitOrPileTheirPlace) {
  CapacityChart side(TMultiBar::mbSide);
  TChartLayout sideLayout = side.chart->Layout();  // the parts point into it
  auto s = Parts(sideLayout, TChartPart::cpBar);
  // Indices 0, 3 and 6 are the bars of day 1 in the three series; each one begins where the one
  // before ends.
  EXPECT_NEAR(s[0]->Rect.Right, s[3]->Rect.Left, 1e-9);
  EXPECT_NEAR(s[3]->Rect.Right, s[6]->Rect.Left, 1e-9);

  CapacityChart stacked(TMultiBar::mbStacked);
  TChartLayout l = stacked.chart->Layout();
  auto b = Parts(l, TChartPart::cpBar);
  EXPECT_NEAR(b[0]->Rect.Top, b[3]->Rect.Bottom, 1e-9);  // Loading of day 1 starts where Available ends
  EXPECT_NEAR(b[3]->Rect.Top, b[6]->Rect.Bottom, 1e-9);
  // The axis has to reach the top of the whole pile of day 1, 21.5 hours, and not just the highest
  // single value.
  EXPECT_GE(l.Left.Max, 8 + 12.5 + 1);
}

TEST(Chart, ClickAtABarsCentreNamesItsSeriesAndPointBetweenBarsNone) {
  CapacityChart c(TMultiBar::mbSide);
  std::vector<std::pair<std::string, int>> clicks;
  int background = 0, plainClicks = 0;
  c.chart->OnClickSeries = [&](TChart*, TChartSeries* series, int index, TMouseButton, TShiftState, int, int) {
    // The cast holds because this chart contains bar series only.
    clicks.push_back({static_cast<TBarSeries*>(series)->Title, index});
  };
  c.chart->OnClickBackground = [&](TComponent*, TMouseButton, TShiftState, int, int) { ++background; };
  c.chart->OnClick = [&](TComponent*) { ++plainClicks; };
  TChartLayout l = c.chart->Layout();
  std::vector<std::pair<std::string, int>> expected;
  for (const auto* bar : Parts(l, TChartPart::cpBar)) {
    // The bar of 0.04 hours is left out: on an axis reaching past 12.5 in a chart 360 high it is
    // at most about 1.15 high, and a click rounded to whole pixels could miss it. Nothing is added
    // to the expected list for it either.
    if (bar->Rect.Height() < 2) continue;
    c.chart->UserClickAt(static_cast<int>((bar->Rect.Left + bar->Rect.Right) / 2),
                         static_cast<int>((bar->Rect.Top + bar->Rect.Bottom) / 2));
    expected.push_back({c.chart->Series(bar->Series)->Title, bar->Point});
  }
  EXPECT_EQ(clicks, expected);
  EXPECT_EQ(background, 0);
  // Between the groups of day 1 and day 2, above the axis.
  auto bars = Parts(l, TChartPart::cpBar);
  // bars[6] is the last bar of day 1 and bars[1] the first of day 2, so their middle lies in the
  // gap between the groups.
  double between = (bars[6]->Rect.Right + bars[1]->Rect.Left) / 2;
  c.chart->UserClickAt(static_cast<int>(between), static_cast<int>(l.Plot.Bottom - 5));
  EXPECT_EQ(clicks.size(), expected.size());
  EXPECT_EQ(background, 1);
  EXPECT_FALSE(c.chart->HitTest(static_cast<int>(between), static_cast<int>(l.Plot.Bottom - 5)).Found());
  // OnClick comes along with series clicks and background clicks alike, hence one more than the
  // series clicks.
  EXPECT_EQ(plainClicks, static_cast<int>(expected.size()) + 1);
}

TEST(Chart, ClickOnAPieSliceNamesItsPointAndTheOtherSlice) {
  TOwned<TChart> chart(Create<TChart>(nullptr));
  chart->SetBounds(0, 0, 500, 400);
  // C with 4 % is below the limit of 5 and becomes the other slice although it is the only small
  // one.
  auto* pie = AddPie(*chart, {{"A", 50}, {"B", 46}, {"C", 4}});
  pie->OtherSlice.Style = TPieOtherStyle::poBelowPercent;
  pie->OtherSlice.Value = 5;
  TChartLayout l = chart->Layout();
  auto wedges = Parts(l, TChartPart::cpSlice);
  ASSERT_EQ(wedges.size(), 3u);
  const double pi = 3.14159265358979323846;
  for (const auto* w : wedges) {
    // Aims at the middle of the wedge, halfway out, as a quarter of the width is half the radius.
    // Slice A starts at 90 and sweeps -180, so its middle angle is 0, straight right of the
    // centre. The sine is subtracted below because y grows downwards.
    double mid = (w->StartAngle + w->SweepAngle / 2) * pi / 180, r = w->Rect.Width() / 4;
    double cx = (w->Rect.Left + w->Rect.Right) / 2, cy = (w->Rect.Top + w->Rect.Bottom) / 2;
    TChartHit hit = HitTestLayout(*chart, l, cx + r * std::cos(mid), cy - r * std::sin(mid));
    EXPECT_EQ(hit.SeriesObject, pie);
    EXPECT_EQ(hit.Point, w->Point);
    EXPECT_EQ(hit.Other, w->Point < 0);
  }
  EXPECT_EQ(wedges[0]->Point, 0);
  // The other slice stands for no single point and so carries -1.
  EXPECT_EQ(wedges[2]->Point, -1);
  // Outside the circle: nothing.
  EXPECT_FALSE(HitTestLayout(*chart, l, wedges[0]->Rect.Left - 1, wedges[0]->Rect.Top - 1).Found());
}

TEST(Chart, ChartsTooSmallForTheirPartsStillLayOutWithNumbers) {
  CapacityChart bars;
  TOwned<TChart> pie(Create<TChart>(nullptr));
  AddPie(*pie, {{"A", 1}, {"B", 2}});
  for (TChart* chart : {bars.chart.get(), pie.get()})
    for (auto [w, h] : {std::pair{0, 0}, {20, 15}, {60, 40}, {-5, 10}}) {
      // Names the size in a failure message, since the same checks run for two charts at four
      // sizes each.
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
      TChartLayout l = LayoutChart(*chart, w, h);
      ExpectFinite(l);
      for (const auto& p : l.Items) {
        // A layout may leave wedges out when there is no room, but one that is present must have a
        // width.
        if (p.Shape == TChartShape::csWedge) {
          EXPECT_GT(p.Rect.Width(), 0);
        }
      }
      // Covers 0x0 and -5x10, where even the origin must hit nothing.
      if (w <= 0) {
        EXPECT_FALSE(HitTestLayout(*chart, l, 0, 0).Found());
      }
    }
}

TEST(Chart, MarksOfSmallNeighbouringSlicesDoNotCoverEachOther) {
  TOwned<TChart> chart(Create<TChart>(nullptr));
  chart->SetBounds(0, 0, 500, 300);
  // Each slice of 2 % spans only 7.2 degrees, so five marks in a row compete for nearly the same
  // place.
  AddPie(*chart, {{"Big", 90}, {"S1", 2}, {"S2", 2}, {"S3", 2}, {"S4", 2}, {"S5", 2}});
  TChartLayout l = chart->Layout();
  auto boxes = Parts(l, TChartPart::cpMarkBack);
  // All six marks must be there: dropping one is no way to avoid an overlap. The boxes must also
  // stay within the chart's height of 300.
  ASSERT_EQ(boxes.size(), 6u);
  for (const auto* b : boxes) {
    EXPECT_GE(b->Rect.Top, 0);
    EXPECT_LE(b->Rect.Bottom, 300);
  }
  ExpectApart(Parts(l, TChartPart::cpMark));
}

TEST(Chart, ZoomScrollAndResetOfTheBottomAxis) {
  CapacityChart c;
  // Three days with half a day of margin at either end give a span of 3.
  TChartRange full = c.chart->BottomRange();
  EXPECT_DOUBLE_EQ(full.Min, kDay.value - 0.5);
  EXPECT_DOUBLE_EQ(full.Max, kDay.value + 2.5);
  EXPECT_FALSE(c.chart->Zoomed());
  // Zooming to 120 divides the span by 1.2, from 3 to 2.5 days, and keeps the centre.
  c.chart->ZoomPercent(120);
  EXPECT_TRUE(c.chart->Zoomed());
  EXPECT_NEAR(c.chart->BottomRange().Span(), full.Span() / 1.2, 1e-9);
  EXPECT_NEAR((c.chart->BottomRange().Min + c.chart->BottomRange().Max) / 2, (full.Min + full.Max) / 2, 1e-9);
  TChartRange zoomed = c.chart->BottomRange();
  // The step is a share of the visible span, not of the full one: 0.1 of 2.5 days moves the range
  // by 0.25.
  c.chart->ScrollBottom(0.1);
  EXPECT_NEAR(c.chart->BottomRange().Min, zoomed.Min + zoomed.Span() * 0.1, 1e-9);
  c.chart->ScrollBottom(-0.1);
  // Zooming works on the current range, so the factors multiply: 2.5 / 0.8 is 3.125 days, wider
  // than the full range. UndoZoom goes back to the full range in one step.
  c.chart->ZoomPercent(80);
  EXPECT_NEAR(c.chart->BottomRange().Span(), full.Span() / 1.2 / 0.8, 1e-9);
  c.chart->UndoZoom();
  EXPECT_FALSE(c.chart->Zoomed());
  EXPECT_EQ(c.chart->BottomRange(), full);
  // Zoomed in far enough, the outer days leave the picture.
  c.chart->ZoomPercent(300);
  EXPECT_EQ(CountParts(c.chart->Layout(), TChartPart::cpBar), 3);
}

TEST(Chart, PagingShowsSomePositionsAtATimeAndTheLastPage) {
  TOwned<TChart> chart(Create<TChart>(nullptr));
  auto* bar = new TBarSeries(chart.get());
  chart->AddSeries(bar);
  for (int i = 0; i < 7; ++i) bar->Add(i + 1, "P" + std::to_string(i + 1));
  // Seven points at three a page make pages of 3, 3 and 1, so the last page shows P7 alone. Pages
  // count from 1.
  chart->SetMaxPointsPerPage(3);
  EXPECT_EQ(chart->NumPages(), 3);
  chart->LastPage();
  EXPECT_EQ(chart->Page(), 3);
  TChartLayout l = chart->Layout();
  EXPECT_EQ(CountParts(l, TChartPart::cpBar), 1);
  std::vector<std::string> labels = l.Texts(TChartPart::cpAxisLabel);
  EXPECT_NE(std::find(labels.begin(), labels.end(), "P7"), labels.end());
  EXPECT_EQ(std::find(labels.begin(), labels.end(), "P6"), labels.end());
  chart->SetPage(1);
  EXPECT_EQ(CountParts(chart->Layout(), TChartPart::cpBar), 3);
  // A page past the end is brought back to the last one.
  chart->SetPage(9);
  EXPECT_EQ(chart->Page(), 3);
}

TEST(Chart, FixedAxisRangesAndHiddenAxes) {
  CapacityChart c;
  c.chart->LeftAxis.SetMinMax(0, 20);
  c.chart->BottomAxis.Visible = false;
  TChartLayout l = c.chart->Layout();
  // A fixed range is taken exactly, without the room that an automatic axis adds above the highest
  // bar.
  EXPECT_EQ(l.Left, (TChartRange{0, 20}));
  // The date format writes the month as Dec, so a label containing it would come from the hidden
  // bottom axis.
  for (const auto& t : l.Texts(TChartPart::cpAxisLabel)) EXPECT_EQ(t.find("Dec"), std::string::npos) << t;
  std::vector<std::string> title = l.Texts(TChartPart::cpAxisTitle);
  EXPECT_EQ(title, std::vector<std::string>{"Hours"});
  ExpectFinite(l);
}

TEST(Chart, SeriesLeaveTheChartWhenFreedAndTheChartLetsGoOfItsSeries) {
  // Held by a plain pointer because the test frees the chart itself midway.
  auto* chart = Create<TChart>(nullptr);
  // Without an owner, this series is tied to the chart by AddSeries alone; b is both owned by the
  // chart and shown in it.
  auto* a = new TBarSeries(nullptr);
  auto* b = new TBarSeries(chart);
  chart->AddSeries(a);
  chart->AddSeries(b);
  EXPECT_EQ(chart->SeriesIndex(b), 1);
  // Freeing a series takes it out of the chart's list, and b moves up from index 1 to 0.
  a->Free();
  EXPECT_EQ(chart->SeriesCount(), 1);
  EXPECT_EQ(chart->SeriesIndex(b), 0);
  auto* c = new TPieSeries(nullptr);
  chart->AddSeries(c);
  chart->Free();  // b goes with its owner; c stays, without a chart
  EXPECT_EQ(c->ParentChart(), nullptr);
  c->Add(1);  // no chart to tell
  // Having no owner, this series outlived the chart and has to be freed here.
  c->Free();
}

TEST(Chart, SortedSeriesKeepTheirPointsInValueOrder) {
  TPieSeries pie;
  // Set before the points are added; 2, 9 and 5 then read back as 9, 5 and 2. No chart is needed
  // for this.
  pie.Order = TChartValueOrder::loDescending;
  pie.Add(2, "small");
  pie.Add(9, "big");
  pie.Add(5, "mid");
  ASSERT_EQ(pie.Count(), 3);
  EXPECT_EQ(pie.Values(0).Label, "big");
  EXPECT_EQ(pie.Values(2).Label, "small");
}

// Memory tables and queries alike: one point per row, label and value from the named fields.
TEST(DBChart, SeriesReadTheirPointsFromADataSetWithoutMovingItsCursor) {
  // Declared before the chart, so it is destroyed after the chart and the series that points to
  // it.
  db::TMemData costs;
  costs.FieldDefs.Add("CostType", db::TFieldType::ftString, 20);
  costs.FieldDefs.Add("Amount", db::TFieldType::ftCurrency);
  costs.CreateDataSet();
  for (auto [type, amount] : {std::pair{"Order Cost", 120.5}, {"Actual Cost", 99.25}, {"Combo Cost", 130.0}}) {
    costs.Append();
    costs.FieldByName("CostType").SetAsString(type);
    costs.FieldByName("Amount").SetAsFloat(amount);
    costs.Post();
  }
  costs.First();
  // Puts the cursor on record 2, neither the first nor the last, so that a read of all rows that
  // failed to restore it would show in RecNo below.
  costs.Next();
  TOwned<TDBChart> chart(Create<TDBChart>(nullptr));
  auto* bar = new TBarSeries(chart.get());
  bar->DataSet = &costs;
  bar->LabelsSource = "CostType";
  bar->YValuesSource = "Amount";
  chart->AddSeries(bar);
  chart->RefreshData();
  ASSERT_EQ(bar->Count(), 3);
  EXPECT_EQ(bar->Values(2).Label, "Combo Cost");
  EXPECT_DOUBLE_EQ(bar->Values(1).Y, 99.25);
  EXPECT_EQ(costs.RecNo(), 2);
  // Amount is left unset in this row, yet the row still counts as a point.
  costs.Append();
  costs.FieldByName("CostType").SetAsString("Extra");
  costs.Post();
  chart->RefreshData();
  EXPECT_EQ(bar->Count(), 4);
  costs.Close();
  chart->RefreshData();
  EXPECT_EQ(bar->Count(), 0);
}

// Once bound, a series follows its dataset: posting, deleting, closing and opening again read it anew without a
// call to RefreshData, and a series moved to another dataset no longer follows the first.
TEST(DBChart, SeriesFollowTheirDataSetsChanges) {
  db::TMemData costs;
  costs.FieldDefs.Add("CostType", db::TFieldType::ftString, 20);
  costs.FieldDefs.Add("Amount", db::TFieldType::ftCurrency);
  costs.CreateDataSet();
  // The row becomes part of the data at Post; the counts checked after each call rely on that.
  auto add = [&](const char* type, double amount) {
    costs.Append();
    costs.FieldByName("CostType").SetAsString(type);
    costs.FieldByName("Amount").SetAsFloat(amount);
    costs.Post();
  };
  add("Order Cost", 10);
  TOwned<TDBChart> chart(Create<TDBChart>(nullptr));
  auto* bar = new TBarSeries(chart.get());
  bar->DataSet = &costs;
  bar->LabelsSource = "CostType";
  bar->YValuesSource = "Amount";
  chart->AddSeries(bar);
  // This first read binds the series; up to the change of dataset further down, the points must
  // follow without another call.
  chart->RefreshData();
  ASSERT_EQ(bar->Count(), 1);
  add("Actual Cost", 20);
  ASSERT_EQ(bar->Count(), 2);
  EXPECT_EQ(bar->Values(1).Label, "Actual Cost");
  costs.First();
  costs.Edit();
  costs.FieldByName("Amount").SetAsFloat(15);
  costs.Post();
  EXPECT_DOUBLE_EQ(bar->Values(0).Y, 15);
  // The cursor is still on the edited first row, so Order Cost goes and Actual Cost moves to index
  // 0.
  costs.Delete();
  ASSERT_EQ(bar->Count(), 1);
  EXPECT_EQ(bar->Values(0).Label, "Actual Cost");
  costs.Close();
  EXPECT_EQ(bar->Count(), 0);
  costs.CreateDataSet();  // open again, empty
  add("Again", 5);
  ASSERT_EQ(bar->Count(), 1);
  EXPECT_EQ(bar->Values(0).Label, "Again");

  db::TMemData other;
  other.FieldDefs.Add("CostType", db::TFieldType::ftString, 20);
  other.FieldDefs.Add("Amount", db::TFieldType::ftCurrency);
  other.CreateDataSet();
  bar->DataSet = &other;
  chart->RefreshData();
  EXPECT_EQ(bar->Count(), 0);
  // The helper still writes to costs, the former dataset; the count staying at 0 shows that the
  // series no longer listens to it.
  add("Combo Cost", 30);
  EXPECT_EQ(bar->Count(), 0);
}

class DBChartQuery : public testing_support::DbTest {};

TEST_F(DBChartQuery, PieFromAQueryGroupsSmallTypesAsOther) {
  db::TQuery q;
  q.SetDatabase(&Company());
  // RDB$DATABASE is a Firebird system table with a single row, so each SELECT yields one row and
  // the union four, with no test table to fill.
  q.SQL = "SELECT 'LABOUR' AS TYPES, CAST(75 AS DOUBLE PRECISION) AS TCOST FROM RDB$DATABASE UNION ALL "
          "SELECT 'MATERIAL', 22 FROM RDB$DATABASE UNION ALL SELECT 'FREIGHT', 3 FROM RDB$DATABASE UNION ALL "
          "SELECT 'NONE', NULL FROM RDB$DATABASE";
  q.Open();
  TOwned<TDBChart> chart(Create<TDBChart>(nullptr));
  auto* pie = new TPieSeries(chart.get());
  pie->DataSet = &q;
  pie->LabelsSource = "TYPES";
  pie->YValuesSource = "TCOST";
  pie->OtherSlice.Style = TPieOtherStyle::poBelowPercent;
  pie->OtherSlice.Value = 5;
  chart->AddSeries(pie);
  chart->RefreshData();
  // The row with the null amount is kept as a point but gets no mark. The other amounts add up to
  // 100, so FREIGHT with 3 % falls below 5 and appears as Other.
  ASSERT_EQ(pie->Count(), 4);
  EXPECT_TRUE(pie->Values(3).Null);
  TChartLayout l = chart->Layout();
  EXPECT_EQ(l.Texts(TChartPart::cpMark), (std::vector<std::string>{"LABOUR 75 %", "MATERIAL 22 %", "Other 3 %"}));
}

}  // namespace
}  // namespace ui
