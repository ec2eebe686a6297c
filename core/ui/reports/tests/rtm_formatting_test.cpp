/*
 * Tests the currency formatting of report numbers and the helpers that show or hide report
 * components. The first tests call the formatter directly with explicit layout codes; later ones
 * register components and read the text through the report or the handler. The handler takes the
 * layout from the global regional formats, so a test that depends on them sets and restores them.
 * The print option tests use rows in the database, because the helpers decide by the current row
 * or by all rows of a job line. Dialogs are answered by a script of expected messages.
 */
#include "core/ui/reports/rtm_formatting.h"

#include <gtest/gtest.h>

#include "core/ui/reports/report_helpers.h"
#include "platform/db/query.h"
#include "platform/report/components.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace coreui;

namespace {

// One table row: the settings of an item, the positive and negative layout codes, and the text
// they must give.
struct FormatCase {
  const char* what;
  double value;
  int decimals;
  bool separators, pad;
  int display;
  bool showSymbol;
  const char* symbol;
  const char* code;
  int posFormat, negFormat;
  const char* expected;
};

// Sets the two layout codes and leaves the rest, such as the negative sign, at its defaults.
core::TRegionalFormats Formats(int pos, int neg) {
  core::TRegionalFormats f;
  f.CurrencyFormat = pos;
  f.NegCurrFormat = neg;
  return f;
}

TRTMNumericObjectDetail Item(const FormatCase& c) {
  TRTMNumericObjectDetail item;
  // The default is the general mode, which would ignore the other settings.
  item.FormatMode = 0;
  item.DecimalPlaces = c.decimals;
  item.ThousandSeparators = c.separators;
  item.PadDecimals = c.pad;
  item.CurrencyDisplay = c.display;
  item.ShowSymbol = c.showSymbol;
  item.CurrencySymbol = c.symbol;
  item.CurrencyCode = c.code;
  return item;
}

TEST(RtmFormatting, FormatsByTheItemAndTheLocaleLayout) {
  // Negative layout 9 puts sign, symbol, blank and number in a row: "-$ 1,234.50". The next two
  // rows drop the symbol, once by the flag and once by a blank symbol, and the blank must go with
  // it: "-1,234.50". The code rows keep ShowSymbol on to show that the code mode does not print
  // the symbol.
  const FormatCase cases[] = {
      {"symbol before", 1234.5, 2, true, true, 0, true, "$", "", 0, 1, "$1,234.50"},
      {"negative, sign before symbol", -1234.5, 2, true, true, 0, true, "$", "", 0, 1, "-$1,234.50"},
      {"code before the number", 1234.5, 2, true, true, 1, true, "$", "USD", 0, 1, "USD 1,234.50"},
      {"code mode, blank code", 1234.5, 2, true, true, 1, true, "$", "  ", 0, 1, "1,234.50"},
      {"no padding drops zero decimals", 1234.5, 2, true, false, 0, false, "$", "", 0, 1, "1,234.5"},
      {"no padding, whole number", 1234, 2, true, false, 0, false, "$", "", 0, 1, "1,234"},
      {"negative code 9 with symbol", -1234.5, 2, true, true, 0, true, "$", "", 0, 9, "-$ 1,234.50"},
      {"negative code 9 without symbol", -1234.5, 2, true, true, 0, false, "$", "", 0, 9, "-1,234.50"},
      {"blank symbol counts as none", -1234.5, 2, true, true, 0, true, "  ", "", 0, 9, "-1,234.50"},
      {"brackets", -1234.5, 2, true, true, 0, true, "$", "", 0, 0, "($1,234.50)"},
      {"symbol after with blank", 1234.5, 2, false, true, 0, true, "EUR", "", 3, 8, "1234.50 EUR"},
      {"negative code 8", -1234.5, 2, false, true, 0, true, "EUR", "", 3, 8, "-1234.50 EUR"},
      {"display above 1 counts as 0", 7, 0, true, true, 5, true, "$", "USD", 0, 1, "$7"},
  };
  for (const FormatCase& c : cases) {
    TRTMNumericObjectDetail item = Item(c);
    // Items built here do not pass through Register, which does this step for registered
    // components.
    if (item.CurrencyDisplay > 1) item.CurrencyDisplay = 0;
    EXPECT_EQ(FormatRtmNumber(item, c.value, Formats(c.posFormat, c.negFormat)), c.expected) << c.what;
  }
}

TEST(RtmFormatting, GeneralModeIgnoresTheCurrencySettings) {
  TRTMNumericObjectDetail item;  // new items start in the general mode
  item.ShowSymbol = true;
  item.CurrencySymbol = "$";
  // The general format has eight fixed decimals and does not print the symbol set above.
  EXPECT_EQ(FormatRtmNumber(item, 1234.5, Formats(0, 1)), "1,234.50000000");
}

// A report whose amount field appears in the header pipeline and, two sub-reports deep, in the line pipeline.
struct NestedReport {
  // The report owns the components; the pointers are shortcuts that stay valid as long as this
  // struct does.
  rpt::TppReport report;
  rpt::TppDBPipeline header{"ppHeader"}, lines{"ppLines"};
  rpt::TppDBText* headerAmount;
  rpt::TppDBText* lineAmount;
  rpt::TppVariable* total;
  NestedReport() {
    headerAmount = &report.HeaderBand().Add<rpt::TppDBText>("ppDBText1");
    headerAmount->DataField = "AMOUNT";
    headerAmount->DataPipeline = &header;
    auto& outer = report.DetailBand().Add<rpt::TppSubReport>("ppSubReport1");
    auto& inner = outer.ChildReport().DetailBand().Add<rpt::TppSubReport>("ppSubReport2");
    lineAmount = &inner.ChildReport().DetailBand().Add<rpt::TppDBText>("ppDBText2");
    // Written in lower case, unlike the header's field, to check that field names match regardless
    // of case.
    lineAmount->DataField = "amount";
    lineAmount->DataPipeline = &lines;
    total = &report.SummaryBand().Add<rpt::TppVariable>("ppVariable1");
    // The handler formats numeric types only, so the variable needs one.
    total->DataType = static_cast<int>(rpt::TppDataType::dtDouble);
  }
};

TEST(RtmFormatting, FindsDataTextsThroughNestedSubReportsAndKeepsToThePipeline) {
  NestedReport r;
  TRTMFormattingObj fmt;
  // Both amounts match the field name, but the pipeline leaves just the one in the inner
  // sub-report.
  fmt.AddDBTextFormat(&r.report, "Amount", &r.lines, 2, true, true, 0, true, "$", "USD");
  ASSERT_EQ(fmt.Items.size(), 1u);
  EXPECT_EQ(fmt.Items[0].ComponentName, "PPDBTEXT2");
  EXPECT_EQ(fmt.Items[0].FormatMode, 0);

  fmt.Clear();
  // Without a pipeline the header's text counts as well, which makes two items.
  fmt.AddDBTextFormat(&r.report, "AMOUNT", nullptr, 2, true, true, 0, true, "$", "");
  EXPECT_EQ(fmt.Items.size(), 2u);

  fmt.Clear();
  // A blank field name and a null report are both ignored without an error.
  fmt.AddDBTextFormat(&r.report, "  ", nullptr, 2, true, true, 0, true, "$", "");
  fmt.AddDBTextFormat(nullptr, "AMOUNT", nullptr, 2, true, true, 0, true, "$", "");
  EXPECT_TRUE(fmt.Items.empty());
}

TEST(RtmFormatting, RegisteredVariablePrintsFormattedAndNullAsZero) {
  core::TRegionalFormats saved = core::RegionalFormats();
  // The printed text depends on the global layout, so it is fixed to symbol first and sign before
  // the symbol, and put back at the end.
  core::RegionalFormats() = Formats(0, 1);
  NestedReport r;
  TRTMFormattingObj fmt;
  fmt.AddVariableFormat(&r.report, r.total, 2, true, true, 0, true, "$", "");
  EXPECT_EQ(fmt.Items.at(0).ComponentName, "PPVARIABLE1");
  // Setting the value and reading Text() goes through the bound OnFormat handler: negative layout
  // 1 gives sign, symbol and number.
  r.total->SetValue(-1234.5);
  EXPECT_EQ(r.total->Text(), "-$1,234.50");
  // Null counts as zero, which takes the positive section of the mask.
  r.total->SetValue(base::Variant::Null());
  EXPECT_EQ(r.total->Text(), "$0.00");

  // Texts of other kinds and of components not registered stay as printed.
  std::string text = "as printed";
  // The string "12" could be read as a number, but the type is checked first and turns it away.
  fmt.FormatHandler(*r.total, base::Variant(std::string("12")), rpt::TppDataType::dtString, text);
  EXPECT_EQ(text, "as printed");
  // Here the type is numeric, but the header's text was not registered, so no settings are found.
  fmt.FormatHandler(*r.headerAmount, base::Variant(12.0), rpt::TppDataType::dtDouble, text);
  EXPECT_EQ(text, "as printed");
  // An integer is read as a floating point number and padded to the two decimals of the item.
  fmt.FormatHandler(*r.total, base::Variant(12), rpt::TppDataType::dtInteger, text);
  EXPECT_EQ(text, "$12.00");
  core::RegionalFormats() = saved;
}

// A value that will not read as a number shows the error box naming the component, and prints unformatted.
TEST(RtmFormatting, AValueThatIsNoNumberShowsTheErrorBoxAndKeepsItsText) {
  NestedReport r;
  TRTMFormattingObj fmt;
  fmt.AddVariableFormat(&r.report, r.total, 2, true, true, 0, true, "$", "");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Object ppVariable1: \n\n", ui::mrOk);
  std::string text = "twelve";
  // The type claims a double while the value is a word, so it passes the type check and fails in
  // the conversion.
  fmt.FormatHandler(*r.total, base::Variant(std::string("twelve")), rpt::TppDataType::dtDouble, text);
  EXPECT_EQ(text, "twelve");
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  // A search that may start at position 0 only, so it tests whether the message begins with this
  // text.
  EXPECT_EQ(dialogs.Shown()[0].Text.rfind("Object ppVariable1: \n\n", 0), 0u) << dialogs.Shown()[0].Text;
  EXPECT_GT(dialogs.Shown()[0].Text.size(), std::string("Object ppVariable1: \n\n").size());  // and the reason
}

TEST(ReportHelpers, ShowOrHideRefusesMissingAndUnknownComponents) {
  rpt::TppReport report;
  auto& label = report.HeaderBand().Add<rpt::TppLabel>("ppLabel1");
  // A system variable is not among the kinds the helper accepts: the call returns false and leaves
  // its visibility alone.
  auto& sys = report.HeaderBand().Add<rpt::TppSystemVariable>("ppSystemVariable1");
  EXPECT_TRUE(SafeReportComponentShowOrHide(&label, false));
  EXPECT_FALSE(label.Visible);
  EXPECT_FALSE(SafeReportComponentShowOrHide(nullptr, true));
  EXPECT_FALSE(SafeReportComponentShowOrHide(&sys, false));
  EXPECT_TRUE(sys.Visible);
}

TEST(ReportHelpers, EmailOrPreviewQuestion) {
  testing_support::TScriptedDialogs dialogs;
  // The two answers are used in the order given: Yes for the first question, No for the second.
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Yes for Email, No for Preview", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Yes for Email, No for Preview", ui::mrNo);
  EXPECT_EQ(AskEmailOrPreview(), "email");
  EXPECT_EQ(AskEmailOrPreview(), "preview");
}

// The print options of two job lines: line 1 "Do Not Print"; line 2 "Options, Prices" and "Options".
class PrintOptions : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    Company().ExecuteImmediate(
        "insert into JOBPRINTTXT (UNIID, JOBNO, JOBDETNO, PRINTOPT, GROUPTEX, OPTIONTXT, PRICES, SORTNO) "
        "values (1, 'J1', 1, 'Do Not Print', 'G', 'O', 5, 1)");
    Company().ExecuteImmediate(
        "insert into JOBPRINTTXT (UNIID, JOBNO, JOBDETNO, PRINTOPT, GROUPTEX, OPTIONTXT, PRICES, SORTNO) "
        "values (2, 'J1', 2, 'Options, Prices', 'G', 'O', 5, 1)");
    Company().ExecuteImmediate(
        "insert into JOBPRINTTXT (UNIID, JOBNO, JOBDETNO, PRINTOPT, GROUPTEX, OPTIONTXT, PRICES, SORTNO) "
        "values (3, 'J1', 2, 'Options', 'G', 'O', 5, 2)");
    printText.SQL.SetText("select * from JOBPRINTTXT where JOBDETNO = :jobdetno order by SORTNO");
    // With everything visible at the start, whatever is hidden later was hidden by the helper
    // under test.
    for (rpt::TppComponent* c : All()) c->Visible = true;
  }
  std::vector<rpt::TppComponent*> All() { return {feature, group, optTitle, optText, priceTitle, prices}; }
  // Closes the query first so that reopening it fetches the rows of the new job line.
  void OpenLine(double jobDetNo) {
    printText.Close();
    printText.ParamByName("jobdetno").SetAsFloat(jobDetNo);
    printText.Open();
  }
  db::TQuery printText{"qryJobPrintTxt"};
  rpt::TppReport report;
  // These initialisers add components to the report, so the report must be declared before them.
  rpt::TppComponent* feature = &report.DetailBand().Add<rpt::TppLabel>("ppFeature");
  rpt::TppComponent* group = &report.DetailBand().Add<rpt::TppDBText>("ppGroup");
  rpt::TppComponent* optTitle = &report.DetailBand().Add<rpt::TppLabel>("ppOptTitle");
  rpt::TppComponent* optText = &report.DetailBand().Add<rpt::TppDBText>("ppOptText");
  rpt::TppComponent* priceTitle = &report.DetailBand().Add<rpt::TppLabel>("ppPriceTitle");
  rpt::TppComponent* prices = &report.DetailBand().Add<rpt::TppDBText>("ppPrices");
};

TEST_F(PrintOptions, DoNotPrintHidesEveryTextOfTheRow) {
  OpenLine(1);
  ApplyPrintOptVisibility(&printText, feature, optTitle, priceTitle, group, optText, prices);
  for (rpt::TppComponent* c : All()) EXPECT_FALSE(c->Visible) << c->Name;
}

TEST_F(PrintOptions, OptionsAndPricesWithoutFeatureHideTheGroupText) {
  OpenLine(2);
  ApplyPrintOptVisibility(&printText, feature, optTitle, priceTitle, group, optText, prices);
  EXPECT_FALSE(feature->Visible);
  EXPECT_FALSE(group->Visible);
  EXPECT_TRUE(optTitle->Visible && optText->Visible && priceTitle->Visible && prices->Visible);

  // Without a price title the price column stays as designed.
  prices->Visible = true;
  // The second row asks for options without prices.
  printText.Next();
  // The feature label is null as well, which the helper accepts.
  ApplyPrintOptVisibility(&printText, nullptr, optTitle, nullptr, group, optText, prices);
  EXPECT_TRUE(prices->Visible);
  EXPECT_TRUE(optText->Visible);
}

TEST_F(PrintOptions, LineMoveReopensTheOptionsAndShowsTitlesAnyRowAsks) {
  db::TQuery lines("qryLines");
  // Firebird's one-row system table supplies two lines: 2, which has print options, and 7, which
  // has none.
  lines.SQL.SetText("select cast(2 as double precision) JOBDETNO from RDB$DATABASE union all "
                    "select cast(7 as double precision) from RDB$DATABASE");
  lines.Open();
  rpt::TppDBPipeline linePipe("ppLines", &lines), textPipe("ppText", &printText);
  rpt::TppSubReport& sub = report.DetailBand().Add<rpt::TppSubReport>("ppPrintTxt");
  OpenLine(1);
  ApplyJobPrintTextVisibility(&textPipe, &linePipe, &printText, priceTitle, optTitle, group, &sub);
  EXPECT_TRUE(sub.Visible);
  EXPECT_EQ(printText.FieldByName("JOBDETNO").AsFloat(), 2);
  EXPECT_FALSE(group->Visible);
  EXPECT_TRUE(optTitle->Visible);
  // Only one of the two rows asks for prices, and that is enough to show the title.
  EXPECT_TRUE(priceTitle->Visible);

  lines.Next();  // a line without print options
  ApplyJobPrintTextVisibility(&textPipe, &linePipe, &printText, priceTitle, optTitle, group, &sub);
  EXPECT_FALSE(sub.Visible);
}

}  // namespace
