/*
 * Runs small reports over in-memory rows and checks the pages they produce: page breaks, groups,
 * calculated values, events, columns, sub-reports and value formats. A typical test fills a
 * dataset through Rows, hands its pipeline to a report by address, sets up bands and prints to a
 * collecting device, which keeps the pages to be searched by text. Datasets and pipelines must
 * therefore stay alive while the report prints. Component fields whose names start with mm are set
 * in thousandths of a millimetre, while positions of drawn texts are compared in millimetres.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "platform/db/mem_data.h"
#include "platform/report/device.h"
#include "platform/report/report.h"
#include "platform/report/report_error.h"
#include "platform/report/text_layout.h"

using namespace rpt;

namespace {

struct TCollectingDevice : TppDevice {
  std::vector<TppPage> pages;
  std::string DeviceName() const override { return "Collect"; }
  void ReceivePage(const TppPage& p) override { pages.push_back(p); }
  // Returns the first command, in page and then drawing order, whose whole text equals the
  // argument. The page number counts from 1 and is left unchanged when nothing matches. The
  // pointer refers into pages, so use it before another page is received.
  const TDrawText* Find(const std::string& text, int* page = nullptr) const {
    for (size_t i = 0; i < pages.size(); ++i)
      for (const auto& c : pages[i].Commands)
        if (auto* t = std::get_if<TDrawText>(&c); t && t->FullText() == text) {
          if (page) *page = static_cast<int>(i) + 1;
          return t;
        }
    return nullptr;
  }
};

// Rows in memory: N items with a category and an amount.
class Rows {
 public:
  // Row i gets the amount i * 1.5 and the category (i - 1) / perCategory + 1 in whole numbers:
  // with perCategory 3, rows 1 to 3 are C1 and row 4 is C2. Only row 2 has a note, long enough to
  // wrap in a narrow memo.
  explicit Rows(int n, int perCategory = 1000) {
    data.FieldDefs.Add("ID", db::TFieldType::ftInteger);
    data.FieldDefs.Add("CAT", db::TFieldType::ftString, 10);
    data.FieldDefs.Add("AMOUNT", db::TFieldType::ftFloat);
    data.FieldDefs.Add("NOTE", db::TFieldType::ftMemo);
    data.CreateDataSet();
    for (int i = 1; i <= n; ++i) {
      data.Append();
      data.FieldByName("ID").SetAsInteger(i);
      data.FieldByName("CAT").SetAsString("C" + std::to_string((i - 1) / perCategory + 1));
      data.FieldByName("AMOUNT").SetAsFloat(i * 1.5);
      data.FieldByName("NOTE").SetAsString(i == 2 ? "one two three four five six seven eight nine ten eleven" : "");
      data.Post();
    }
    // The pipeline points at the dataset inside this same object, so a Rows object has to stay
    // where it was built.
    pipe.DataSet = &data;
  }
  db::TMemData data;
  TppDBPipeline pipe{"ppRows"};
};

// Adds a data-bound text 5 mm high; left and width are given in millimetres and stored in microns.
// The top keeps its default, so a caller that needs another place sets mmTop on the returned
// reference.
TppDBText& Field(TppBand& band, const std::string& name, const std::string& field, double left, double width) {
  auto& t = band.Add<TppDBText>(name);
  t.DataField = field;
  t.mmLeft = MmToMicrons(left);
  t.mmWidth = MmToMicrons(width);
  t.mmHeight = MmToMicrons(5);
  return t;
}

// The counting pass lays out only what can change a height; the page count it finds is the one printed, with
// stretching notes on every row.
TEST(Generation, TheCountingPassFindsThePagesTheFinalPassPrints) {
  Rows rows(60);
  // Every third row, 20 of the 60, gets the long note, so band heights vary and a page count based
  // on fixed heights could be wrong.
  for (rows.data.First(); !rows.data.Eof(); rows.data.Next()) {
    rows.data.Edit();
    rows.data.FieldByName("NOTE").SetAsString(rows.data.FieldByName("ID").AsInteger() % 3 == 0
                                                  ? "one two three four five six seven eight nine ten eleven twelve"
                                                  : "short");
    rows.data.Post();
  }
  TppReport r;
  r.AddPipeline(&rows.pipe);
  r.SetDataPipeline(&rows.pipe);
  r.PassSetting = static_cast<int>(TppPassSetting::psTwoPass);
  r.HeaderBand().mmHeight = 8000;
  auto& count = r.HeaderBand().Add<TppSystemVariable>("ppCount");
  count.VarType = static_cast<int>(TppVarType::vtPageCount);
  count.mmWidth = 20000;
  count.mmHeight = 5000;
  r.DetailBand().mmHeight = 5000;
  // The memo starts at 5 mm, just where the band's nominal height ends, so the band has to grow to
  // hold it.
  r.DetailBand().PrintHeight = static_cast<int>(TppPrintHeight::phDynamic);
  Field(r.DetailBand(), "ppId", "ID", 0, 20);
  auto& memo = r.DetailBand().Add<TppDBMemo>("ppNote");
  memo.DataField = "NOTE";
  memo.Stretch = true;
  memo.mmTop = 5000;
  memo.mmWidth = 25000;
  memo.mmHeight = 5000;
  TCollectingDevice out;
  r.PrintToDevice(out);
  ASSERT_GT(out.pages.size(), 2u);
  const std::string pages = std::to_string(out.pages.size());
  for (const TppPage& page : out.pages) {
    const TDrawText* shown = nullptr;
    // Searches by component name, because a row's ID can read the same as the page count.
    for (const auto& c : page.Commands)
      if (auto* t = std::get_if<TDrawText>(&c); t && t->Component == "ppCount") shown = t;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->FullText(), pages);
  }
}

// Sixty rows at 26 a page split into 26 + 26 + 8, hence three pages, with row 27 the first on page
// 2.
TEST(Generation, DetailBandsBreakToNewPagesWithHeaderAndFooterOnEach) {
  Rows rows(60);
  TppReport r;
  r.AddPipeline(&rows.pipe);
  r.SetDataPipeline(&rows.pipe);
  r.PrintSetup.mmMarginTop = r.PrintSetup.mmMarginBottom = 10000;
  r.HeaderBand().mmHeight = 10000;
  r.FooterBand().mmHeight = 7000;
  r.DetailBand().mmHeight = 10000;
  Field(r.DetailBand(), "ppId", "ID", 0, 20);
  auto& hdr = r.HeaderBand().Add<TppLabel>("ppHdr");
  hdr.Caption = "Head";
  hdr.mmWidth = 20000;
  TCollectingDevice out;
  r.PrintToDevice(out);
  // 297 - 20 margins - 10 header - 7 footer = 260 mm: 26 rows a page.
  ASSERT_EQ(out.pages.size(), 3u);
  int page = 0;
  ASSERT_NE(out.Find("26", &page), nullptr);
  EXPECT_EQ(page, 1);
  ASSERT_NE(out.Find("27", &page), nullptr);
  EXPECT_EQ(page, 2);
  EXPECT_NEAR(out.Find("27")->Top, 20.0, 1e-6);  // under the header of page 2
  for (const auto& p : out.pages) {
    int heads = 0;
    for (auto& t : p.Texts()) heads += t == "Head";
    EXPECT_EQ(heads, 1);
  }
}

TEST(Generation, GroupsResetVariablesAndDBCalcsAndKeepTogetherMovesAGroup) {
  Rows rows(9, 3);  // C1: 1-3, C2: 4-6, C3: 7-9
  TppReport r;
  r.AddPipeline(&rows.pipe);
  r.SetDataPipeline(&rows.pipe);
  r.DetailBand().mmHeight = 5000;
  Field(r.DetailBand(), "ppId", "ID", 0, 20);
  TppGroup& g = r.AddGroup("ppGroup1", "CAT");
  g.HeaderBand().mmHeight = 5000;
  Field(g.HeaderBand(), "ppCat", "CAT", 0, 20);
  g.FooterBand().mmHeight = 5000;
  auto& sum = g.FooterBand().Add<TppDBCalc>("ppSum");
  sum.DataField = "AMOUNT";
  // Restarts the sum with each group; a sum carried on would show 9 + 22.5 = 31.5 for C2.
  sum.ResetGroup = "ppGroup1";
  sum.mmWidth = 30000;
  sum.mmHeight = 5000;
  auto& count = g.FooterBand().Add<TppDBCalc>("ppCount");
  count.DBCalcType = static_cast<int>(TppDBCalcType::dcCount);
  count.DataField = "ID";
  count.mmLeft = 40000;
  count.mmWidth = 10000;
  auto& max = r.SummaryBand().Add<TppDBCalc>("ppMax");
  max.DataField = "AMOUNT";
  max.DBCalcType = static_cast<int>(TppDBCalcType::dcMax);
  max.mmWidth = 30000;
  r.SummaryBand().mmHeight = 5000;
  TCollectingDevice out;
  r.PrintToDevice(out);
  // C1 sums 1.5 + 3 + 4.5 = 9; C2 = 22.5; C3 = 36. Each count is 3.
  for (const char* s : {"9", "22.5", "36", "13.5"}) EXPECT_NE(out.Find(s), nullptr) << s;
  EXPECT_GT(out.Find("22.5")->Top, out.Find("6")->Top);  // the footer after the group's last row
  EXPECT_NE(out.Find("C3"), nullptr);
  // Keep-together: a page with room for all but the last group's tail moves that group whole.
  r.PrintSetup.mmPaperHeight = 297000;
  r.PrintSetup.mmMarginTop = 0;
  // Each group takes a header, three rows and a footer: 5 bands of 5 mm. Two groups use 10 of the
  // 12 places, so C3 fits only in part. Kept together it starts on page 2; otherwise its header
  // stays on page 1.
  r.PrintSetup.mmMarginBottom = 297000 - 60000;  // 60 mm a page: room for 12 bands
  g.KeepTogether = true;
  TCollectingDevice kept;
  r.PrintToDevice(kept);
  int page = 0;
  ASSERT_NE(kept.Find("C3", &page), nullptr);
  EXPECT_EQ(page, 2);
  ASSERT_NE(kept.Find("7", &page), nullptr);
  EXPECT_EQ(page, 2);
  g.KeepTogether = false;
  TCollectingDevice split;
  r.PrintToDevice(split);
  ASSERT_NE(split.Find("C3", &page), nullptr);
  EXPECT_EQ(page, 1);
}

TEST(Generation, VariablesCalculateInOrderAndEventsFireAroundPrinting) {
  Rows rows(3);
  TppReport r;
  r.AddPipeline(&rows.pipe);
  r.SetDataPipeline(&rows.pipe);
  r.DetailBand().mmHeight = 5000;
  auto& run = r.DetailBand().Add<TppVariable>("ppRunning");
  run.DataType = static_cast<int>(TppDataType::dtDouble);
  run.mmWidth = 30000;
  run.mmHeight = 5000;
  auto& label = r.DetailBand().Add<TppLabel>("ppLabel1");
  label.mmLeft = 40000;
  label.mmWidth = 30000;
  std::vector<std::string> log;
  // The value passed in still holds the result of the previous row, so adding the current amount
  // gives a running total of 1.5, 4.5 and 9. Handlers are registered under a name here and
  // attached to components by SetEventName below.
  r.Handlers.Register("ppRunningCalc", TppCalcEvent([&](TppVariable&, base::Variant& v) {
    v = v.AsFloat() + rows.pipe.GetFieldValue("AMOUNT").AsFloat();
    log.push_back("calc");
  }));
  r.Handlers.Register("ppLabel1Print", TppNotifyEvent([&](TppPersistent& s) {
    // OnPrint fires before the label is drawn, so the caption set here is printed for the same
    // row. The cast holds because only a label is attached to this handler.
    static_cast<TppLabel&>(s).Caption = "row " + rows.pipe.GetFieldAsString("ID");
    log.push_back("print");
  }));
  r.Handlers.Register("ppDetailBand1BeforePrint", TppNotifyEvent([&](TppPersistent&) { log.push_back("band"); }));
  r.Handlers.Register("ppFormat", TppFormatEvent([&](TppComponent&, const base::Variant& v, TppDataType t, std::string& text) {
    EXPECT_EQ(t, TppDataType::dtDouble);
    text = "<" + FormatValue(v, t, "0.00") + ">";
  }));
  run.SetEventName("OnCalc", "ppRunningCalc");
  run.SetEventName("OnFormat", "ppFormat");
  label.SetEventName("OnPrint", "ppLabel1Print");
  r.DetailBand().SetEventName("BeforePrint", "ppDetailBand1BeforePrint");
  TCollectingDevice out;
  r.PrintToDevice(out);
  EXPECT_NE(out.Find("<1.50>"), nullptr);
  EXPECT_NE(out.Find("<4.50>"), nullptr);
  EXPECT_NE(out.Find("<9.00>"), nullptr);
  EXPECT_NE(out.Find("row 3"), nullptr);
  // Three rows with one calc, one band and one print entry each; calculating twice for a row would
  // raise the count and spoil the running total.
  ASSERT_EQ(log.size(), 9u);
  EXPECT_EQ(log[0], "calc");  // a variable calculates before its band prints
  EXPECT_EQ(log[1], "band");
  EXPECT_EQ(log[2], "print");
}

// A DB text finds its pipeline, its field and its events by name whatever their letter case; its format event
// is given the field's own type, and a text of another pipeline's field reads that pipeline.
TEST(Generation, ADbTextFindsItsPipelineFieldAndEventsLetterCaseAside) {
  Rows rows(2), other(1);
  // Rows names its pipeline ppRows in both objects, so the second one needs a name of its own to
  // be found by.
  other.pipe.Name = "ppOther";
  TppReport r;
  r.AddPipeline(&rows.pipe);
  r.AddPipeline(&other.pipe);
  r.SetDataPipeline(&rows.pipe);
  r.DetailBand().mmHeight = 5000;
  auto& amount = Field(r.DetailBand(), "ppAmount", "amount", 0, 30);
  amount.DataPipelineName = "PPROWS";
  auto& id = Field(r.DetailBand(), "ppOtherId", "Id", 40, 30);
  id.DataPipelineName = "ppother";
  std::vector<TppDataType> types;
  r.Handlers.Register("fmt", TppFormatEvent([&](TppComponent&, const base::Variant& v, TppDataType t, std::string& text) {
    types.push_back(t);
    text = "[" + FormatValue(v, t, "0.0") + "]";
  }));
  amount.SetEventName("onformat", "fmt");
  // BindEvent attaches the function directly, without a registered name. The text arrives already
  // filled in and is changed in place: 1 becomes id 1.
  id.BindEvent("ONGETTEXT", TppGetTextEvent([](TppComponent&, std::string& text) { text = "id " + text; }));
  EXPECT_NE(id.Handler("OnGetText"), nullptr);
  EXPECT_NE(id.Handler("ongettext"), nullptr);
  EXPECT_EQ(id.Handler("OnFormat"), nullptr);
  TCollectingDevice out;
  r.PrintToDevice(out);
  EXPECT_NE(out.Find("[1.5]"), nullptr);
  EXPECT_NE(out.Find("[3.0]"), nullptr);
  EXPECT_NE(out.Find("id 1"), nullptr);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(types.empty());
  for (TppDataType t : types) EXPECT_EQ(t, TppDataType::dtDouble);
}

TEST(Generation, LabelColumnsLeftToRightAndStretchingMemoShiftsWhatFollows) {
  Rows rows(7);
  TppReport r;
  r.AddPipeline(&rows.pipe);
  r.SetDataPipeline(&rows.pipe);
  r.Columns = 3;
  // Column positions are strings in millimetres, unlike the micron fields. Seven rows fill the
  // columns as 1 2 3, then 4 5 6, then 7, so row 4 returns to the first column.
  r.ColumnPositions = {"6.35", "72.144", "137.938"};
  r.DetailBand().ColumnTraversal = static_cast<int>(TppColumnTraversal::ctLeftToRight);
  r.DetailBand().mmHeight = 20000;
  r.DetailBand().PrintHeight = static_cast<int>(TppPrintHeight::phDynamic);
  Field(r.DetailBand(), "ppId", "ID", 0, 20);
  auto& memo = r.DetailBand().Add<TppDBMemo>("ppNote");
  memo.DataField = "NOTE";
  memo.Stretch = true;
  memo.mmTop = 5000;
  memo.mmWidth = 30000;
  memo.mmHeight = 5000;
  auto& after = Field(r.DetailBand(), "ppAfter", "AMOUNT", 0, 20);
  after.mmTop = 10000;
  // The amount's design top of 10 mm is exactly the memo's bottom, 5 + 5, so it moves down by the
  // memo's growth and stays flush with its lower edge.
  after.ShiftRelativeTo = "ppNote";
  TCollectingDevice out;
  r.PrintToDevice(out);
  const TDrawText* one = out.Find("1");
  const TDrawText* two = out.Find("2");
  const TDrawText* four = out.Find("4");
  ASSERT_TRUE(one && two && four);
  EXPECT_NEAR(one->Left, 6.35, 1e-6);
  EXPECT_NEAR(two->Left, 72.144, 1e-6);
  EXPECT_NEAR(two->Top, one->Top, 1e-6);
  EXPECT_NEAR(four->Left, 6.35, 1e-6);
  // The note of row 2 wraps to several lines, so its row is taller and its amount moved down.
  const TDrawText* note = nullptr;
  for (const auto& c : out.pages[0].Commands)
    if (auto* t = std::get_if<TDrawText>(&c); t && t->Component == "ppNote" && !t->Lines.empty()) note = t;
  ASSERT_NE(note, nullptr);
  EXPECT_GE(note->Lines.size(), 3u);
  // Row 3's ID also reads 3; the lookup relies on Find returning the first match and on row 2
  // being drawn before row 3.
  const TDrawText* amount2 = out.Find("3");  // row 2's amount (2 * 1.5) sits under the note
  ASSERT_NE(amount2, nullptr);
  EXPECT_NEAR(amount2->Top, note->Top + note->Height + 0.0, 1e-6);
  EXPECT_GT(four->Top, amount2->Top);  // the next row starts below the tallest label of the row
  for (const auto& l : note->Lines) EXPECT_LE(TextWidthMm(note->Font, l.Text), 30.0 + 1e-6);
}

TEST(Generation, PageLimitCurrentRecordOnlyAndPipelineErrors) {
  Rows rows(100);
  TppReport r;
  r.AddPipeline(&rows.pipe);
  r.SetDataPipeline(&rows.pipe);
  r.DetailBand().mmHeight = 10000;
  Field(r.DetailBand(), "ppId", "ID", 0, 20);
  // A hundred rows of 10 mm need at least four pages of 297 mm, so the limit is what ends this
  // run.
  r.PageLimit = 2;
  TCollectingDevice limited;
  r.PrintToDevice(limited);
  EXPECT_EQ(limited.pages.size(), 2u);
  r.PageLimit = 0;
  // The record has to be located before printing, because CurrentRecordOnly prints the one the
  // dataset stands on.
  rows.data.Locate("ID", base::Variant(42));
  rows.pipe.CurrentRecordOnly = true;
  TCollectingDevice one;
  r.PrintToDevice(one);
  ASSERT_EQ(one.pages.size(), 1u);
  EXPECT_EQ(one.pages[0].Texts(), std::vector<std::string>{"42"});
  static_cast<TppDBText*>(r.FindComponent("ppId"))->DataField = "NOPE";
  EXPECT_THROW(r.PrintToDevice(one), ERptError);
  r.DataPipelineName = "ppMissing";
  // With the pointer cleared, the pipeline has to be looked up by name, and the error must carry
  // that name.
  r.DataPipeline = nullptr;
  try {
    r.Prepare();
    FAIL();
  } catch (const ERptError& e) {
    EXPECT_NE(std::string(e.what()).find("ppMissing"), std::string::npos);
  }
}

TEST(Generation, DisplayFormatsOfValues) {
  // Null counts as zero for a number but as empty text for a string. The part after a semicolon
  // formats negative values and supplies its own sign, here parentheses. The percent sign is
  // literal: 0.25 is rounded to 0, not multiplied by 100. In dates mm is the month and nn the
  // minutes, and an empty format gives year-month-day.
  struct Case {
    base::Variant Value;
    TppDataType Type;
    const char* Format;
    const char* Text;
  } cases[] = {
      {1234.5, TppDataType::dtDouble, "#,0.00", "1,234.50"},
      {-1234.5, TppDataType::dtDouble, "$#,0.00;($#,0.00)", "($1,234.50)"},
      {0.25, TppDataType::dtDouble, "0 %", "0 %"},
      {base::Variant::Null(), TppDataType::dtDouble, "#,0.00", "0.00"},
      {base::Variant::Null(), TppDataType::dtString, "", ""},
      {base::Variant(base::EncodeDateTime(2026, 3, 7, 14, 5, 9, 0)), TppDataType::dtDateTime, "mm/dd/yyyy h:nn:ss",
       "03/07/2026 14:05:09"},
      {base::Variant(base::EncodeDate(2026, 3, 7)), TppDataType::dtDate, "d mmm yyyy", "7 Mar 2026"},
      {base::Variant(base::EncodeDate(2026, 3, 7)), TppDataType::dtDate, "", "2026-03-07"},
      {base::Variant(7), TppDataType::dtInteger, "", "7"},
      {base::Variant(true), TppDataType::dtBoolean, "", "True"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatValue(c.Value, c.Type, c.Format), c.Text) << c.Format;
}

}  // namespace

namespace {

// Two fixed sub-reports of the same rows in one band, at most 2 rows a page: the band and both sub-reports go on
// page by page, a total only at the end, with the band's own text on every page.
TEST(Generation, FixedSubReportsPrintTheirRowsPageByPageInPlace) {
  Rows rows(5);
  Rows copy(5);
  db::TMemData head;
  head.FieldDefs.Add("NAME", db::TFieldType::ftString, 10);
  head.CreateDataSet();
  head.Append();
  head.FieldByName("NAME").SetAsString("One");
  head.Post();
  TppDBPipeline headPipe{"ppHead", &head};
  TppReport r;
  for (TppDBPipeline* p : {&headPipe, &rows.pipe, &copy.pipe}) r.AddPipeline(p);
  copy.pipe.Name = "ppCopy";
  // One head record means one detail band, so the three pages come solely from the sub-reports
  // going on.
  r.SetDataPipeline(&headPipe);
  r.PassSetting = static_cast<int>(TppPassSetting::psTwoPass);
  r.DetailBand().mmHeight = 250000;
  auto& face = r.DetailBand().Add<TppLabel>("ppFace");
  face.Caption = "Face";
  face.mmTop = 100000;
  face.mmWidth = face.mmHeight = 10000;
  int pagesSeen = 0;
  r.Handlers.Register("ppFacePrint", TppNotifyEvent([&](TppPersistent&) {
    // While counting, PageCount grows with the pages, so this holds on pages 1, 2 and 3; in the
    // final pass it holds on page 3 alone, which gives 3 + 1 = 4.
    if (r.PageNo() == r.PageCount()) ++pagesSeen;
  }));
  face.SetEventName("OnPrint", "ppFacePrint");
  for (auto [pipe, name, top] : {std::tuple{&rows.pipe, "ppStub1", 0}, std::tuple{&copy.pipe, "ppStub2", 200000}}) {
    auto& sub = r.DetailBand().Add<TppSubReport>(name);
    sub.PrintBehavior = static_cast<int>(TppPrintBehavior::pbFixed);
    sub.mmTop = top;
    sub.mmWidth = 100000;
    sub.mmHeight = 40000;
    TppChildReport& child = sub.ChildReport();
    child.SetDataPipeline(pipe);
    child.DetailBand().mmHeight = 5000;
    // Five rows at two a page split into 2, 2 and 1, which is what carries the outer band over
    // three pages.
    child.DetailBand().PrintCount = 2;
    Field(child.DetailBand(), std::string(name) + "Id", "ID", 0, 20);
    child.SummaryBand().mmHeight = 5000;
    auto& total = child.SummaryBand().Add<TppDBCalc>(std::string(name) + "Total");
    total.DataField = "AMOUNT";
    total.mmWidth = total.mmHeight = 20000;
  }
  TCollectingDevice out;
  r.PrintToDevice(out);
  ASSERT_EQ(out.pages.size(), 3u);
  const std::vector<std::vector<std::string>> ids = {{"1", "2"}, {"3", "4"}, {"5"}};
  for (size_t p = 0; p < 3; ++p) {
    std::vector<std::string> texts = out.pages[p].Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Face"), 1) << p;
    // Each ID appears once per stub; the rows' amounts are not printed, so no other text can be
    // mistaken for an ID.
    for (const std::string& id : ids[p]) EXPECT_EQ(std::count(texts.begin(), texts.end(), id), 2) << p << " " << id;
    // The sum of all five rows (22.5), once per stub, on the last page only.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "22.5"), p == 2 ? 2 : 0) << p;
  }
  int page = 0;
  ASSERT_NE(out.Find("3", &page), nullptr);
  // Row 3 opens page 2. The first sub-report has top 0 in its band, so its rows start again right
  // at the top margin, here converted from microns to millimetres.
  EXPECT_NEAR(out.Find("3")->Top, r.PrintSetup.mmMarginTop / 1000.0, 1e-6);  // at the sub-report's own place
  EXPECT_EQ(pagesSeen, 1 + 3);  // the counting pass sees every page as its last so far
}

}  // namespace
