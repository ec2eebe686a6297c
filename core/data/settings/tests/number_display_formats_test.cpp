/*
 * Checks how masks are built from decimals, separators, symbols and regional patterns, and how
 * they reach fields, edits and grid columns. A mask has a positive and a negative half split by a
 * semicolon, and most tests compare the whole text. The regional formats are one shared object, so
 * each test first creates a guard that sets the defaults and then changes single patterns. The
 * last tests cover the local week, and the currency lookups that need rows in the database.
 */
#include <gtest/gtest.h>

#include "core/data/settings/number_display_formats.h"
#include "core/data/settings/regional_formats.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"
#include "testing/db_fixture.h"

using namespace core;

namespace {

// Regional settings of a known shape for each test, put back afterwards.
class RegionalGuard {
 public:
  // The initialiser copies the current formats before the body overwrites them; the other way
  // round the defaults would be saved. Restoring in the destructor also works when an ASSERT
  // leaves the test early.
  RegionalGuard() : saved_(RegionalFormats()) { RegionalFormats() = TRegionalFormats{}; }
  ~RegionalGuard() { RegionalFormats() = saved_; }

 private:
  TRegionalFormats saved_;
};

TEST(NumberFormats, NumberAndPercentMasks) {
  RegionalGuard guard;
  // The first flag adds the thousands separator and the second makes the decimals fixed: 2 with
  // both gives "#,0.00", 3 with neither gives "#0.###".
  EXPECT_EQ(MakeNumberMask(2, true, true), "#,0.00;-#,0.00");
  EXPECT_EQ(MakeNumberMask(3, false, false), "#0.###;-#0.###");
  EXPECT_EQ(MakePercentMask(1, false, true), "#0.0%;-#0.0%");
  EXPECT_EQ(MakeEditFormat(3), "#.000");
  EXPECT_EQ(GetDecimalsDisplayFormat(2), "#,0.##;-#,0.##");
  // Only the negative half follows the regional pattern; the positive half stays "#0.0" in all
  // five cases.
  const std::pair<int, std::string> negatives[] = {
      {0, "(#0.0)"}, {1, "-#0.0"}, {2, "- #0.0"}, {3, "#0.0-"}, {4, "#0.0 -"}};
  for (const auto& [pattern, negative] : negatives) {
    RegionalFormats().NegativeNumberFormat = pattern;
    EXPECT_EQ(MakeNumberMask(1, false, true), "#0.0;" + negative) << pattern;
  }
}

TEST(NumberFormats, CurrencyMasksFollowTheSymbolPositionAndNegativePattern) {
  RegionalGuard guard;
  EXPECT_EQ(MakeCurrencyMask(2, true, "$"), "$#,0.00;($#,0.00)");
  // The position in this list is the value of NegCurrFormat, so the order of the entries must not
  // change.
  const char* negatives[] = {"($#,0.00)", "-$#,0.00", "$-#,0.00", "$#,0.00-", "(#,0.00$)", "-#,0.00$",
                             "#,0.00-$", "#,0.00$-", "-#,0.00 $", "-$ #,0.00", "#,0.00 $-", "$ #,0.00-",
                             "$ -#,0.00", "#,0.00- $", "($ #,0.00)", "(#,0.00 $)"};
  for (int pattern = 0; pattern < 16; ++pattern) {
    RegionalFormats().NegCurrFormat = pattern;
    EXPECT_EQ(MakeCurrencyMask(2, true, "$"), std::string("$#,0.00;") + negatives[pattern]) << pattern;
  }
  const std::pair<int, std::string> positives[] = {{0, "$#,0.00"}, {1, "#,0.00$"}, {2, "$ #,0.00"}, {3, "#,0.00 $"}};
  // The negative pattern is held at 1 while the position of the symbol varies.
  RegionalFormats().NegCurrFormat = 1;
  for (const auto& [position, positive] : positives) {
    RegionalFormats().CurrencyFormat = position;
    // Comparing one character more than the positive half includes the semicolon, so a longer
    // positive half would fail. The symbol is passed with leading blanks, which must not appear in
    // the mask.
    EXPECT_EQ(MakeCurrencyMask(2, true, "  $").substr(0, positive.size() + 1), positive + ";") << position;
  }
}

TEST(NumberFormats, ABlankSymbolShowsNoneButKeepsThePatternsBlanks) {
  RegionalGuard guard;
  // Pattern 8 is "-#,0.00 $" with a symbol; without one its blank remains at the end. Pattern 14
  // likewise keeps the blank after the parenthesis.
  const std::pair<int, std::string> cases[] = {{2, "#,0.00;-#,0.00"}, {8, "#,0.00;-#,0.00 "}, {14, "#,0.00;( #,0.00)"}};
  for (const auto& [pattern, format] : cases) {
    RegionalFormats().NegCurrFormat = pattern;
    EXPECT_EQ(MakeCurrencyMask(2, true, " "), format) << pattern;
  }
  EXPECT_EQ(MakeCurrencyMask(2, false, "$"), "#,0.00;-#,0.00");  // no symbol at all
}

TEST(NumberFormats, FormattedAmountsAndCurrencyCodes) {
  RegionalGuard guard;
  // The negative half is applied to the amount without its sign: -1234.5 becomes 1,234.50 inside
  // the parentheses.
  EXPECT_EQ(FormatAmount(2, true, "$", -1234.5), "($1,234.50)");
  EXPECT_EQ(FormatNumberPlain(3, false, false, 2.5), "2.5");
  std::string format;
  // With the last flag true the code stands in place of the symbol, quoted as literal text, and
  // the negative half uses a minus sign instead of the parentheses.
  MakeNumberDisplayFormat(2, "EUR", "E", format, true);
  EXPECT_EQ(format, "\"EUR\" #,0.00;\"EUR\" -#,0.00");
  MakeNumberDisplayFormat(2, "EUR", "E", format, false);
  EXPECT_EQ(format, "E#,0.00;(E#,0.00)");
  // A blank code drops the symbol even though "E" is passed, leaving the plain number mask.
  MakeNumberDisplayFormat(2, " ", "E", format, false);
  EXPECT_EQ(format, "#,0.00;-#,0.00");
}

TEST(NumberFormats, ComponentsGetTheFormatByTheirKind) {
  RegionalGuard guard;
  db::TMemData data;
  data.FieldDefs.Add("QTY", db::TFieldType::ftFloat);
  data.FieldDefs.Add("NAME", db::TFieldType::ftString, 10);
  data.Open();
  SetNumberDisplayFormat(&data.FieldByName("QTY"), 2, true, true);
  EXPECT_EQ(data.FieldByName("QTY").DisplayFormat, "#,0.00;-#,0.00");
  SetNumberDisplayFormat(&data.FieldByName("NAME"), 2, true, true);
  EXPECT_EQ(data.FieldByName("NAME").DisplayFormat, "");  // not a number
  ui::TCurrencyEdit edit;
  SetCurrencyDisplayFormat(static_cast<ui::TComponent*>(&edit), 3, true, "$");
  EXPECT_EQ(edit.DisplayFormat, "$#,0.000;($#,0.000)");
  EXPECT_EQ(edit.DecimalPlaces, 3);
  ui::TLabel label;  // another kind: left alone
  // This call and the next have no expectation of their own; they must simply return without
  // touching or failing on a label or a null component.
  SetComponentDisplayFormat(static_cast<ui::TComponent*>(&label), 2, "#0.00");
  SetComponentDisplayFormat(static_cast<ui::TComponent*>(nullptr), 2, "#0.00");

  TCurrencyRec foreign;
  foreign.Found = true;
  foreign.Code = "EUR";
  foreign.Symbol = "E";
  SetCurrencyRecDisplayFormat(static_cast<ui::TComponent*>(&edit), foreign, 2);
  EXPECT_EQ(edit.DisplayFormat, "E#,0.00;(E#,0.00)");
  EXPECT_EQ(edit.Font().Color, ui::TColor{0x006400});
  EXPECT_TRUE(edit.Font().Style & ui::fsBold);
  // The same edit is used again, so the green and the bold from the foreign currency have to be
  // actively removed. The mask also changes from the symbol to the code.
  foreign.DisplayFormat = 1;
  foreign.IsHome = true;
  SetCurrencyRecDisplayFormat(static_cast<ui::TComponent*>(&edit), foreign, 2);
  EXPECT_EQ(edit.DisplayFormat, "EUR #,0.00;EUR -#,0.00");
  EXPECT_EQ(edit.Font().Color, ui::clWindowText);
  EXPECT_FALSE(edit.Font().Style & ui::fsBold);
}

// The order inquiry gives its amount columns the order's currency: a foreign one shows its amounts in bold
// dark green, the home currency as plain text again.
TEST(NumberFormats, AGridColumnOfAForeignCurrencyShowsItsAmountsInBoldGreen) {
  RegionalGuard guard;
  db::TMemData data;
  data.FieldDefs.Add("CODE", db::TFieldType::ftString, 10);
  data.FieldDefs.Add("AMOUNT", db::TFieldType::ftFloat);
  data.CreateDataSet();
  // Two rows are needed because the selected row is drawn in the selection's colour. After First
  // the selection is on row 0, which leaves row 1 to show the currency colour.
  for (const char* code : {"A", "B"}) {
    data.Append();
    data.FieldByName("CODE").SetAsString(code);
    data.FieldByName("AMOUNT").SetAsFloat(12.5);
    data.Post();
  }
  data.First();
  db::TDataSource source;
  source.SetDataSet(&data);
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  auto* grid = new ui::TDBGrid(form.get());
  grid->SetParent(form.get());
  grid->SetDataSource(&source);
  ui::TGridColumn* amount = grid->ColumnByFieldName("AMOUNT");
  ASSERT_NE(amount, nullptr);
  amount->Kind = ui::TColumnKind::ckCurrency;

  TCurrencyRec currency;
  currency.Found = true;
  currency.Code = "EUR";
  currency.Symbol = "E";
  SetCurrencyRecDisplayFormat(static_cast<ui::TComponent*>(amount), currency, 2);
  EXPECT_EQ(amount->DisplayFormat, "E#,0.00;(E#,0.00)");
  const ui::TCellDrawInfo cell = grid->DrawCell(1, amount);
  EXPECT_EQ(cell.FontColor, ui::TColor{0x006400});
  EXPECT_TRUE(cell.FontStyle & ui::fsBold);
  const ui::TCellDrawInfo selected = grid->DrawCell(0, amount);
  EXPECT_EQ(selected.FontColor, ui::clHighlightText) << "the selected row keeps the selection's text colour";
  EXPECT_TRUE(selected.FontStyle & ui::fsBold);
  // The bold belongs to the amount column alone; the code column of the same row stays plain.
  EXPECT_FALSE(grid->DrawCell(1, grid->ColumnByFieldName("CODE")).FontStyle & ui::fsBold);

  currency.IsHome = true;
  SetCurrencyRecDisplayFormat(static_cast<ui::TComponent*>(amount), currency, 2);
  EXPECT_EQ(grid->DrawCell(1, amount).FontColor, ui::clWindowText);
  EXPECT_FALSE(grid->DrawCell(1, amount).FontStyle & ui::fsBold);
}

TEST(NumberFormats, LocalWeekFollowsTheFirstDayOfTheWeek) {
  RegionalGuard guard;
  // 10 March 2024 is a Sunday and 4 March the Monday six days before it, so both fall into one
  // week when weeks start on Monday.
  base::TDateTime sunday = base::EncodeDateTime(2024, 3, 10, 15, 30, 0, 0);
  base::TDateTime monday = base::EncodeDate(2024, 3, 4);
  RegionalFormats().FirstDayOfWeek = 0;  // Monday
  EXPECT_EQ(LocalDayOfWeek(monday), 1);
  EXPECT_EQ(LocalDayOfWeek(sunday), 7);
  // 15:30 is 15.5 / 24 of a day, so the expected start is Monday 4 March at 15:30.
  EXPECT_DOUBLE_EQ(StartOfLocalWeek(sunday).value, (monday + 15.5 / 24).value);  // the time of day stays
  RegionalFormats().FirstDayOfWeek = 6;  // Sunday
  // With Sunday as the first day the same dates are renumbered: Sunday goes from 7 to 1 and Monday
  // from 1 to 2.
  EXPECT_EQ(LocalDayOfWeek(sunday), 1);
  EXPECT_EQ(LocalDayOfWeek(monday), 2);
}

class CurrencySymbols : public testing_support::DbTest {};

TEST_F(CurrencySymbols, SymbolOfACodeAndOfTheHomeCurrency) {
  RegionalGuard guard;
  Company().StartTransaction();
  Company().ExecuteImmediate("INSERT INTO CURCODES (CURCODE, CURSYMBOL, DEFAULTCUR) VALUES ('NZD', 'NZ$', 'Y')");
  Company().ExecuteImmediate("INSERT INTO CURCODES (CURCODE, CURSYMBOL) VALUES ('EUR', 'E')");
  Company().Commit();
  EXPECT_EQ(GetCurrencySymbol("EUR"), "E");
  // An unknown code gives one blank, not an empty text. The difference matters to
  // MakeCurrencyMask, which shows no symbol for a blank but takes the home symbol for an empty
  // text.
  EXPECT_EQ(GetCurrencySymbol("XYZ"), " ");
  EXPECT_EQ(GetCurrencySymbol(""), "$");
  EXPECT_EQ(GetCurrencySymbol("O'X"), " ");  // quoted, not spliced
  EXPECT_EQ(MakeCurrencyMask(2, true, ""), "NZ$#,0.00;(NZ$#,0.00)");  // empty text: the home symbol
  // NZD is the home currency because its row has DEFAULTCUR 'Y'; the EUR row leaves that column
  // out.
  EXPECT_EQ(TFXUtils::GetDefaultCurrencyCode(), "NZD");
  EXPECT_TRUE(TFXUtils::IsMultiCurrency());
  EXPECT_TRUE(TFXUtils::HasHomeCurrency(false));
}

}  // namespace
