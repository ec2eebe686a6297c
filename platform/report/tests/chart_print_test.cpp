// Charts on report pages: a template's chart component fed by pipelines, and a screen's chart printed through the
// chart link, both drawn from the same layout the screen paints.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>

#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/report/archive_device.h"
#include "platform/report/chart_component.h"
#include "platform/report/chart_link.h"
#include "platform/report/pdf_device.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/report/tests/test_support.h"
#include "testing/db_fixture.h"

using namespace rpt;

namespace {

// One chart with an amount per cost type and one pie, each in a band of its own. The mm values are
// thousandths of a millimetre, so the first chart is 180 mm wide and 90 mm high. Each series names
// its pipeline and fields as text, and these must match the names the fixture gives its pipelines
// and columns.
const char* kTemplate =
    "object ppReport1: TppReport\r\n"
    "  object ppTitleBand1: TppTitleBand\r\n"
    "    mmHeight = 100000\r\n"
    "    object ppChart1: TppChart\r\n"
    "      UserName = 'CostChart'\r\n"
    "      LeftAxisFormat = '#,##0.##'\r\n"
    "      LeftAxisTitle = 'Values in Local Currency'\r\n"
    "      LegendVisible = False\r\n"
    "      Title = 'Total Job Costs'\r\n"
    "      mmHeight = 90000\r\n"
    "      mmLeft = 5000\r\n"
    "      mmTop = 5000\r\n"
    "      mmWidth = 180000\r\n"
    "      object ppChartSeries1: TppChartSeries\r\n"
    "        Gradient = True\r\n"
    "        DataPipelineName = 'plCost'\r\n"
    "        LabelField = 'CostType'\r\n"
    "        MarksVisible = True\r\n"
    "        SeriesColor = clNavy\r\n"
    "        ValueField = 'Amount'\r\n"
    "        ValueFormat = '#,##0.##'\r\n"
    "      end\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object ppSummaryBand1: TppSummaryBand\r\n"
    "    mmHeight = 110000\r\n"
    "    object ppChart2: TppChart\r\n"
    "      UserName = 'PieChart'\r\n"
    "      Title = 'Cost (%) by Type'\r\n"
    "      mmHeight = 100000\r\n"
    "      mmLeft = 5000\r\n"
    "      mmTop = 5000\r\n"
    "      mmWidth = 180000\r\n"
    "      object ppChartSeries2: TppChartSeries\r\n"
    "        DataPipelineName = 'plForPie'\r\n"
    "        LabelField = 'TYPES'\r\n"
    "        MarksStyle = smsLabelPercent\r\n"
    "        MarksVisible = True\r\n"
    "        OtherSliceStyle = poBelowPercent\r\n"
    "        OtherSliceValue = 5\r\n"
    "        SeriesType = stPie\r\n"
    "        Title = 'Job Cost by Type'\r\n"
    "        ValueField = 'TCOST'\r\n"
    "      end\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

// Supplies both pipelines the template names: plCost over rows held in memory and plForPie over a
// query. Output files go to a temporary folder that lasts for one test.
class ChartPrintTest : public testing_support::DbTest {
 protected:
  // The base fixture is set up first here and torn down last in TearDown, so the database outlasts
  // what this class builds on it.
  void SetUp() override {
    DbTest::SetUp();
    folder_ = testing_support::MakeTempFolder("brul-chart");
    cost_.FieldDefs.Add("CostType", db::TFieldType::ftString, 20);
    cost_.FieldDefs.Add("Amount", db::TFieldType::ftCurrency);
    cost_.CreateDataSet();
    // Only the first element spells out std::pair; the list takes its element type from it and the
    // other braces are converted to that type.
    for (auto [type, amount] : {std::pair{"Order Cost", 1520.5}, {"Actual Cost", 1287.25}, {"Combo Cost", 1702.75}}) {
      cost_.Append();
      cost_.FieldByName("CostType").SetAsString(type);
      cost_.FieldByName("Amount").SetAsFloat(amount);
      cost_.Post();
    }
    pie_.SetDatabase(&Company());
    // RDB$DATABASE holds a single row, so each SELECT adds exactly one slice and no table has to
    // be filled. The amounts add up to 1570. The last two, 30 and 20, are 1.9 and 1.3 percent of
    // that and fall below the pie's limit of 5 percent, while the next smallest, 160, is about 10
    // percent and keeps its own slice.
    pie_.SQL =
        "SELECT 'LABOUR' AS TYPES, CAST(640 AS DOUBLE PRECISION) AS TCOST FROM RDB$DATABASE UNION ALL "
        "SELECT 'MATERIAL', 480 FROM RDB$DATABASE UNION ALL SELECT 'SUBCON', 240 FROM RDB$DATABASE UNION ALL "
        "SELECT 'FREIGHT', 160 FROM RDB$DATABASE UNION ALL SELECT 'TOOLING', 30 FROM RDB$DATABASE UNION ALL "
        "SELECT 'SUNDRY', 20 FROM RDB$DATABASE";
  }
  void TearDown() override {
    // The copy has to come before the folder is removed. An unset or empty variable means that
    // nothing is kept.
    if (const char* keep = std::getenv("BRUL_REPORT_TEST_OUTPUT"); keep && *keep)
      std::filesystem::copy(folder_, keep, std::filesystem::copy_options::recursive |
                                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(folder_);
    DbTest::TearDown();
  }
  // Gives the report both pipelines under the names the template uses, then loads the template.
  // The pipelines stay members of the fixture, so a report bound here must not be used after the
  // test has ended.
  void Bind(TppReport& r) {
    r.AddPipeline(&costPipe_);
    r.AddPipeline(&piePipe_);
    r.LoadFromText(kTemplate);
  }
  std::string folder_;
  db::TMemData cost_;
  db::TQuery pie_;
  // Declared after the data sets whose addresses they take: members are built in this order and
  // destroyed in reverse, so a pipeline does not outlive its data.
  TppDBPipeline costPipe_{"plCost", &cost_}, piePipe_{"plForPie", &pie_};
};

// What printf makes of NaN and infinity, standing as a number among the drawing operators of the pages (written
// without compression, so that the operators can be read).
bool HasNonNumber(const std::vector<TppPage>& pages) {
  TPdfOptions plain;
  plain.Compress = false;
  std::string pdf = RenderPdf(pages, plain);
  // The word has to follow white space, a bracket or the start, and end at a word boundary: "-nan"
  // and "inf" are found, "finance" and "info" are not. The opening parenthesis also begins a PDF
  // string, so a chart text starting with such a word would count too.
  return std::regex_search(pdf, std::regex("(^|[\\s\\[(])-?(nan|inf)\\b", std::regex::icase));
}

// Counts matches that do not overlap, as the search goes on behind the whole match: "aa" occurs
// twice in "aaaa". The text looked for must not be empty, since the position would then never
// advance.
int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// Keeps a copy of each page in the order received, so that a test can look at the drawing commands
// after the print has ended.
struct PageCollector : TppDevice {
  std::string DeviceName() const override { return "Collect"; }
  void ReceivePage(const TppPage& page) override { Pages.push_back(page); }
  std::vector<TppPage> Pages;
};

// Tests the checker itself. If it missed a NaN coordinate, the tests that expect no broken number
// would pass whatever was drawn; if it also objected to a plain line, they would fail without
// cause.
TEST(ChartPdfCheck, SeesABrokenNumberInThePage) {
  TppPage page;
  TDrawLine line;
  line.X2 = std::nan("");
  page.Commands.push_back(line);
  EXPECT_TRUE(HasNonNumber({page}));
  page.Commands.clear();
  page.Commands.push_back(TDrawLine{});
  EXPECT_FALSE(HasNonNumber({page}));
}

TEST_F(ChartPrintTest, TemplateChartsPrintToPdfWithTitlesLabelsAndMarks) {
  if (!rpt_test::HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  TppReport r;
  Bind(r);
  // The cast yields null both for a missing component and for one of another class, so the
  // assertion covers the two cases at once.
  auto* chart = dynamic_cast<TppChart*>(r.FindComponent("ppChart1"));
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->Series().size(), 1u);
  EXPECT_EQ(chart->Series()[0]->ValueFormat, "#,##0.##");
  r.DeviceType = "PDFFile";
  r.SetTextFileName(folder_ + "/chart.pdf");
  r.Print();
  std::string text = rpt_test::PdfText(folder_ + "/chart.pdf");
  // The percentages are shares of 1570 rounded to whole numbers: 640 is 40.8 and prints as 41, 480
  // is 30.6 and prints as 31, and the two small slices together, 50, are 3.2 and print as 3.
  for (const char* expected : {"Total Job Costs", "Values in Local Currency", "Order Cost", "Actual Cost",
                               "Combo Cost", "1,520.5", "1,287.25", "1,702.75", "Cost (%) by Type", "LABOUR 41 %",
                               "MATERIAL 31 %", "Other 3 %"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  // A slice gathered into "Other" must not keep a label of its own.
  EXPECT_EQ(text.find("TOOLING"), std::string::npos);
  // Runs the same report again into memory, because the number check needs the pages themselves
  // and renders them without compression.
  PageCollector pages;
  r.PrintToDevice(pages);
  EXPECT_FALSE(HasNonNumber(pages.Pages));
  if (rpt_test::HaveTool("pdftoppm")) {
    // pdftoppm adds the page number to the given prefix, without leading zeros for a document of
    // fewer than ten pages, hence chart-1.png.
    rpt_test::RunCommand("pdftoppm -png -r 60 -f 1 -l 1 '" + folder_ + "/chart.pdf' '" + folder_ + "/chart' 2>&1");
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/chart-1.png"));
  }
  // Printed again after the data changed, the chart shows the new rows.
  cost_.Append();
  // Device and file name still stand from the first run, so the next Print writes to the same path
  // and the text read there is the new one.
  cost_.FieldByName("CostType").SetAsString("Extra Cost");
  cost_.FieldByName("Amount").SetAsFloat(12.5);
  cost_.Post();
  r.Print();
  EXPECT_NE(rpt_test::PdfText(folder_ + "/chart.pdf").find("Extra Cost"), std::string::npos);
}

// Saves the loaded report, loads that text into a second report and saves again. The second report
// needs the pipelines too, as the text holds only their names.
TEST_F(ChartPrintTest, ChartComponentsSurviveSavingTheTemplate) {
  TppReport r;
  Bind(r);
  std::string saved = r.SaveToText();
  // The leading spaces are part of the check: a chart lies in a band within the report and gets
  // four, its series six, and the properties of the series eight.
  EXPECT_NE(saved.find("    object ppChart2: TppChart\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("      object ppChartSeries2: TppChartSeries\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("        SeriesType = stPie\r\n"), std::string::npos) << saved;
  TppReport again;
  again.AddPipeline(&costPipe_);
  again.AddPipeline(&piePipe_);
  again.LoadFromText(saved);
  // Comparing whole texts covers the properties that are not listed here: one that was written but
  // not read back would show up as a difference.
  EXPECT_EQ(again.SaveToText(), saved);
  auto* pie = dynamic_cast<TppChart*>(again.FindComponent("ppChart2"));
  ASSERT_TRUE(pie && pie->Series().size() == 1);
  // The template's word poBelowPercent is held as the number 1.
  EXPECT_EQ(pie->Series()[0]->OtherSliceStyle, 1);
  EXPECT_DOUBLE_EQ(pie->Series()[0]->OtherSliceValue, 5);
}

// The page shows what the screen shows: the same texts in the same order, and no broken numbers for charts with
// nothing to share out.
TEST_F(ChartPrintTest, ChartLinkPrintsTheScreensChartAndEmptyChartsStayWhole) {
  ui::TOwned<ui::TChart> chart(ui::Create<ui::TChart>(nullptr));
  chart->SetTitle("Capacity Loading View for : LATHE1");
  chart->LeftAxis.Title.Caption = "Hours";
  // The X values added below are dates, so the axis has to format them as such: 14 December 2026
  // becomes "14-Dec-26".
  chart->BottomAxis.DateTime = true;
  chart->BottomAxis.DateTimeFormat = "dd-mmm-yy";
  auto* loading = new ui::TBarSeries(chart.get());
  loading->Title = "Loading";
  loading->Marks.Visible = true;
  loading->ValueFormat = "#,##0.#";
  chart->AddSeries(loading);
  loading->AddXY(base::EncodeDate(2026, 12, 14).value, 12.5);
  loading->AddXY(base::EncodeDate(2026, 12, 15).value, 3.25);
  TChartLink link;
  link.Component = chart.get();
  link.ReportTitle = "Capacity Loading";
  std::vector<TppPage> pages = link.Pages();
  ASSERT_EQ(pages.size(), 1u);
  // The chart link prints on a page that is wider than it is high.
  EXPECT_GT(pages[0].WidthMm, pages[0].HeightMm);
  std::vector<std::string> texts = pages[0].Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0], "Capacity Loading");
  // Lays out the same chart as for a window of 900 x 560 to learn which texts the screen would
  // show.
  ui::TChartLayout screen = ui::LayoutChart(*chart, 900, 560);
  std::vector<std::string> screenTexts;
  // Axis labels are left out of this list; the dates of the bottom axis are looked up by their
  // text below.
  for (const auto& p : screen.Items)
    if (p.Shape == ui::TChartShape::csText && p.Part != ui::TChartPart::cpAxisLabel) screenTexts.push_back(p.Text);
  for (const auto& t : screenTexts) EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
  // The value format allows one decimal, so 12.5 stays as it is and 3.25 is rounded up to 3.3.
  for (const char* expected : {"14-Dec-26", "15-Dec-26", "12.5", "3.3"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;

  link.ExportToFile("PDFFile", folder_ + "/link.pdf");
  // Without the tool only this block is left out, and the checks of the other formats still run.
  if (rpt_test::HaveTool("pdftotext")) {
    std::string text = rpt_test::PdfText(folder_ + "/link.pdf");
    EXPECT_NE(text.find("Capacity Loading View for : LATHE1"), std::string::npos) << text;
    EXPECT_NE(text.find("14-Dec-26"), std::string::npos) << text;
  }

  // The other page formats draw a pie's wedges as polygons, with its marks beside them.
  ui::TOwned<ui::TChart> shares(ui::Create<ui::TChart>(nullptr));
  auto* byType = new ui::TPieSeries(shares.get());
  shares->AddSeries(byType);
  // The slices are 3 of 4 and 1 of 4, which gives the 75 and 25 percent expected in the files.
  byType->Add(3, "Labour");
  byType->Add(1, "Material");
  link.Component = shares.get();
  link.ExportToFile("HTMLFile", folder_ + "/pie.html");
  link.ExportToFile("RTFFile", folder_ + "/pie.rtf");
  std::string html = rpt_test::ReadFile(folder_ + "/pie.html"), rtf = rpt_test::ReadFile(folder_ + "/pie.rtf");
  // One polygon a wedge and none for anything else, so the count is exact. The RTF form is counted
  // the same way by its own drawing word.
  EXPECT_EQ(Occurrences(html, "<polygon "), 2);
  EXPECT_NE(html.find("Labour 75 %"), std::string::npos);
  EXPECT_EQ(Occurrences(rtf, "\\dppolygon"), 2);
  EXPECT_NE(rtf.find("Material 25 %"), std::string::npos);

  // An empty series and an all-zero pie: a whole page without a slice, a bar or a broken number.
  loading->Clear();
  // Made without an owner, unlike the other series of this test, so it is deleted by hand at the
  // end.
  auto* pie = new ui::TPieSeries(nullptr);
  ui::TOwned<ui::TChart> pieChart(ui::Create<ui::TChart>(nullptr));
  pieChart->SetTitle("Value (%) by Type");
  pieChart->AddSeries(pie);
  // Two zeros and a negative amount leave no positive total to divide by, the case in which a
  // share could turn into NaN or infinity.
  pie->Add(0, "A");
  pie->Add(0, "B");
  pie->Add(-3, "Credit");
  for (ui::TChart* c : {chart.get(), pieChart.get()}) {
    link.Component = c;
    const std::vector<TppPage> printed = link.Pages();
    EXPECT_FALSE(HasNonNumber(printed));
    // Wedges are drawn as polygons, so a single polygon would mean that a slice was made out of
    // nothing.
    for (const auto& cmd : printed[0].Commands) EXPECT_FALSE(std::holds_alternative<TDrawPolygon>(cmd));
  }
  delete pie;
}

// Takes the drawing commands of a pie directly, without a report or a chart link, and sends them
// through the archive format and back.
TEST(ChartArchive, WedgesKeepTheirOutlineInAnArchive) {
  ui::TOwned<ui::TChart> chart(ui::Create<ui::TChart>(nullptr));
  auto* pie = new ui::TPieSeries(chart.get());
  chart->AddSeries(pie);
  pie->Add(3, "A");
  pie->Add(1, "B");
  TppArchive a;
  a.DocumentName = "pie";
  TppPage page;
  page.Commands = ChartCommands(*chart, 10, 20, 100, 60);
  a.Pages.push_back(page);
  TppArchive back = DecodeArchive(EncodeArchive(a));
  ASSERT_EQ(back.Pages.size(), 1u);
  // These point into the command lists of both archives, so neither list may change while they are
  // in use.
  std::vector<const TDrawPolygon*> before, after;
  for (const auto& c : a.Pages[0].Commands)
    if (auto* p = std::get_if<TDrawPolygon>(&c)) before.push_back(p);
  for (const auto& c : back.Pages[0].Commands)
    if (auto* p = std::get_if<TDrawPolygon>(&c)) after.push_back(p);
  ASSERT_EQ(before.size(), 2u);
  ASSERT_EQ(after.size(), 2u);
  // Wedges are paired by position, which also requires the archive to keep the order of the
  // commands.
  for (size_t i = 0; i < 2; ++i) {
    // Outlines are compared point for point without tolerance, so the archive has to give the
    // coordinates back unrounded.
    EXPECT_EQ(after[i]->Points, before[i]->Points);
    EXPECT_EQ(after[i]->BrushColor, before[i]->BrushColor);
    EXPECT_DOUBLE_EQ(after[i]->Left, before[i]->Left);
  }
  // Three quarters and one quarter of the circle: the outlines stay inside the pie's box.
  for (const auto* p : before)
    for (const auto& [x, y] : p->Points) {
      // Points count from the polygon's own corner, not from the page, so they run from 0 to its
      // width and height. The small margin takes up rounding in the calculated outline.
      EXPECT_GE(x, -1e-9);
      EXPECT_LE(x, p->Width + 1e-9);
      EXPECT_GE(y, -1e-9);
      EXPECT_LE(y, p->Height + 1e-9);
    }
}

}  // namespace

// Two customers' order lines: ACME orders bolts and nuts, BETA gears, shafts and cams.
struct CustomerLines {
  // The lines are added customer by customer. The group test depends on this order, as a group
  // ends where CUSTNO changes and mixed rows would break into more groups.
  CustomerLines() {
    customers.FieldDefs.Add("CUSTNO", db::TFieldType::ftString, 10);
    customers.CreateDataSet();
    lines.FieldDefs.Add("CUSTNO", db::TFieldType::ftString, 10);
    lines.FieldDefs.Add("ITEM", db::TFieldType::ftString, 20);
    lines.FieldDefs.Add("QTY", db::TFieldType::ftFloat);
    lines.CreateDataSet();
    for (const char* c : {"ACME", "BETA"}) {
      customers.Append();
      customers.FieldByName("CUSTNO").SetAsString(c);
      customers.Post();
    }
    for (auto [cust, item, qty] : {std::tuple{"ACME", "Bolt", 40.0}, {"ACME", "Nut", 60.0}, {"BETA", "Gear", 5.0},
                                   {"BETA", "Shaft", 7.0}, {"BETA", "Cam", 9.0}}) {
      lines.Append();
      lines.FieldByName("CUSTNO").SetAsString(cust);
      lines.FieldByName("ITEM").SetAsString(item);
      lines.FieldByName("QTY").SetAsFloat(qty);
      lines.Post();
    }
  }
  // The series finds its rows by the pipeline's name, so the report must have a pipeline of that
  // name added. The band holds the chart and the chart takes over the series.
  static TppChart& AddChart(TppBand& band, const std::string& pipeline) {
    auto& chart = band.Add<TppChart>("ppItemChart");
    auto& series = chart.AddSeries(std::make_unique<TppChartSeries>());
    series.DataPipelineName = pipeline;
    series.LabelField = "ITEM";
    series.ValueField = "QTY";
    return chart;
  }
  // The item names each page's chart shows.
  static std::vector<std::string> ItemsByPage(const PageCollector& out) {
    // Gives one string a page, with the items in the order of the page's texts. Only a text equal
    // to an item name counts, and a page without any yields an empty string, so a surplus page
    // makes the comparison fail too.
    std::vector<std::string> pages;
    for (const auto& p : out.Pages) {
      std::string items;
      for (const auto& t : p.Texts())
        for (const char* item : {"Bolt", "Nut", "Gear", "Shaft", "Cam"})
          if (t == item) items += (items.empty() ? "" : " ") + t;
      pages.push_back(items);
    }
    return pages;
  }
  db::TMemData customers, lines;
  // As members declared after the data sets, the pipelines can take their addresses and are
  // destroyed before them.
  TppDBPipeline customerPipe{"plCustomers", &customers}, linePipe{"plLines", &lines};
};

// A chart in a group's header or footer plots the rows of that group, not every row of the pipeline.
TEST(ChartRows, AChartInAGroupBandPlotsOnlyItsGroupsRows) {
  for (bool footer : {false, true}) {
    // Data and report are built anew for each round, so the second print does not start from where
    // the first left the rows.
    CustomerLines data;
    TppReport r;
    r.AddPipeline(&data.linePipe);
    r.SetDataPipeline(&data.linePipe);
    r.DetailBand().mmHeight = 5000;
    TppGroup& g = r.AddGroup("ppGroupCustomer", "CUSTNO");
    // Each customer starts a page, so the first page stands for ACME and the second for BETA.
    g.NewPage = true;
    // The cast gives both branches the common type TppBand&, so the rest of the test is the same
    // for header and footer.
    TppBand& band = footer ? static_cast<TppBand&>(g.FooterBand()) : g.HeaderBand();
    band.mmHeight = 90000;
    CustomerLines::AddChart(band, "plLines");
    PageCollector out;
    r.PrintToDevice(out);
    // The header comes before its group's detail rows and the footer after them, yet both must
    // show the same items: neither the rows still to come nor those already passed may change the
    // chart.
    EXPECT_EQ(CustomerLines::ItemsByPage(out), (std::vector<std::string>{"Bolt Nut", "Gear Shaft Cam"}))
        << (footer ? "footer" : "header");
  }
}

// A chart in the master's detail band over a detail pipeline plots the current master's rows only.
TEST(ChartRows, AChartOverADetailPipelinePlotsTheCurrentMastersRows) {
  CustomerLines data;
  // Here the link between the pipelines narrows the rows instead of a group: while the customers
  // stand on ACME, the lines with the same CUSTNO are Bolt and Nut.
  data.linePipe.MasterDataPipeline = &data.customerPipe;
  data.linePipe.MasterFieldLinks = {{"CUSTNO", "CUSTNO"}};
  TppReport r;
  r.AddPipeline(&data.customerPipe);
  r.AddPipeline(&data.linePipe);
  r.SetDataPipeline(&data.customerPipe);
  r.DetailBand().mmHeight = 250000;  // a page a customer
  CustomerLines::AddChart(r.DetailBand(), "plLines");
  PageCollector out;
  r.PrintToDevice(out);
  EXPECT_EQ(CustomerLines::ItemsByPage(out), (std::vector<std::string>{"Bolt Nut", "Gear Shaft Cam"}));
}
