/*
 * Checks the stored numbers of decimals and the display formats made from them, on dataset fields
 * and on report fields. A test changes the SETUP row through the settings object or by plain SQL,
 * applies a format and compares the resulting mask. The settings object and the regional formats
 * are shared by the whole program, so the fixture resets both around each test. Several tests also
 * check that the symbol state of a settings object is put back after a format was applied, even
 * when applying it failed.
 */
#include <gtest/gtest.h>

#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/settings/rep_bldr_deci_format.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "core/data/tests/company_rows.h"
#include "testing/db_fixture.h"

using namespace core;

namespace {

class DecimalSettings : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // The expected masks are written for the default regional formats, so the current ones are
    // saved and replaced. They return in TearDown.
    saved_ = RegionalFormats();
    RegionalFormats() = TRegionalFormats{};
    FreeDecimalSettings();
    data_.FieldDefs.Add("COST", db::TFieldType::ftFloat);
    data_.Open();
  }
  void TearDown() override {
    FreeDecimalSettings();
    RegionalFormats() = saved_;
    DbTest::TearDown();
  }
  void Exec(const std::string& sql) { core_test::ExecCommitted(Company(), sql); }
  // Joins cost, price and quantity decimals in that order, as in "4,4,6". It reads the table with
  // a query of its own, so values merely set on the object do not show.
  std::string Stored() {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = "SELECT DECIMAL_UNIT_COST, DECIMAL_UNIT_PRICE, DECIMAL_INV_QTY FROM SETUP";
    q.Open();
    return q.Fields(0).AsString() + "," + q.Fields(1).AsString() + "," + q.Fields(2).AsString();
  }
  db::TField* Cost() { return &data_.FieldByName("COST"); }
  TRegionalFormats saved_;
  db::TMemData data_;
};

TEST_F(DecimalSettings, DecimalsOutsideTheirRangeAreRefused) {
  struct Case {
    int cost, price;
    const char* message;
  } cases[] = {
      {7, 4, "Sorry - Save failed: The Unit Cost decimals must be between 2 and 6"},
      {7, 9, "Sorry - Save failed: The Unit Cost decimals must be between 2 and 6"},  // cost first
      {1, 4, "Sorry - Save failed: The Unit Cost decimals must be between 2 and 6"},
      {4, 7, "Sorry - Save failed: The Unit Price decimals must be between 2 and 6"},
      {4, 1, "Sorry - Save failed: The Unit Price decimals must be between 2 and 6"},
  };
  for (const auto& c : cases) {
    TDecimalSettingsObj& s = LoadDecimalSettings();
    s.SetUnitCostDecimals(c.cost);
    s.SetUnitPriceDecimals(c.price);
    try {
      s.Save();
      ADD_FAILURE() << c.cost << "/" << c.price << " saved";
    } catch (const ETableRowValidateException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // The row keeps its starting 4, 4 and 6. A refused save writes nothing, not even the one of
    // the two values that was in range.
    EXPECT_EQ(Stored(), "4,4,6");
  }
  TDecimalSettingsObj& s = LoadDecimalSettings();
  // 2 and 6 are the two ends of the permitted range, and both must be accepted.
  s.SetUnitCostDecimals(2);
  s.SetUnitPriceDecimals(6);
  s.SetInvQtyDecimals(12);  // no range
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(Stored(), "2,6,12");
}

TEST_F(DecimalSettings, SavedDecimalsChangeTheFormatsWhereverTheyAreRead) {
  // Formatting once before the change makes sure that a format already in use does not stick after
  // the save.
  ApplyUnitCostFormat(Cost());
  EXPECT_EQ(Cost()->DisplayFormat, "#,0.0000;-#,0.0000");
  TDecimalSettingsObj& s = GetDecimalSettings();
  s.SetUnitCostDecimals(3);
  s.SetUnitPriceDecimals(5);
  s.SetInvQtyDecimals(2);
  ASSERT_TRUE(s.Save());
  ApplyUnitCostFormat(Cost());
  EXPECT_EQ(Cost()->DisplayFormat, "#,0.000;-#,0.000");
  // Five decimals with a symbol use the currency mask, whose negative half is in parentheses under
  // the default regional pattern. The plain cost mask above uses a minus sign.
  ApplyUnitPriceFormatWithSymbol(Cost(), "E");
  EXPECT_EQ(Cost()->DisplayFormat, "E#,0.00000;(E#,0.00000)");
  ApplyInvQtyFormat(Cost());
  // Quantities use optional digits and no thousands separator, so 1.5 at 2 decimals shows as "1.5"
  // and not "1.50".
  EXPECT_EQ(Cost()->DisplayFormat, "#0.##;-#0.##");
  EXPECT_EQ(s.FormatInvQuantity(1.5), "1.5");
  // Another user's change shows at the next reloaded call.
  Exec("UPDATE SETUP SET DECIMAL_UNIT_COST = 5, DECIMAL_INV_QTY = 4");
  ApplyUnitCostFormat(Cost());
  EXPECT_EQ(Cost()->DisplayFormat, "#,0.00000;-#,0.00000");
  ApplyInvQtyFormat(Cost());
  EXPECT_EQ(Cost()->DisplayFormat, "#0.####;-#0.####");
  // The five decimals come from the SQL update above, not from the 3 saved earlier.
  EXPECT_EQ(FormatCostWithSymbol("$", 2.5), "$2.50000");
  EXPECT_TRUE(s.ShowSymbol);  // every routine put the state back
  EXPECT_EQ(s.SymbolText, "");
}

TEST_F(DecimalSettings, RoundingAndComparingAtTheDecimals) {
  TDecimalSettingsObj& s = GetDecimalSettings();
  // At 4 decimals both amounts round to 1.0000 and count as equal, although the raw values differ.
  EXPECT_EQ(s.CompareUnitCosts(1.00004, 1.00001), 0);
  EXPECT_EQ(s.CompareUnitCosts(3.0, 1.5), 1);
  EXPECT_EQ(s.CompareUnitCosts(1.5, 3.0), -1);
  // 1.23456 needs a fifth decimal and exceeds the setting of 4; it fits once the setting is raised
  // to 6 at the end of the test.
  EXPECT_TRUE(s.ExceedsUnitCostDecimals(1.23456));
  EXPECT_FALSE(s.ExceedsUnitCostDecimals(1.2345));
  // Binary floating point cannot hold 1.23455 exactly, yet the tie has to round up to 1.2346.
  EXPECT_DOUBLE_EQ(s.RoundUnitCost(1.23455), 1.2346);
  // A null quantity compares as 0. The checks below show that text and booleans also count as 0,
  // even text that looks like a number.
  EXPECT_EQ(s.CompareInvQuantityValues(base::Variant::Null(), base::Variant(0)), 0);
  EXPECT_DOUBLE_EQ(TDecimalSettingsObj::VariantAsFloat(base::Variant("12")), 0);
  EXPECT_DOUBLE_EQ(TDecimalSettingsObj::VariantAsFloat(base::Variant(true)), 0);
  EXPECT_DOUBLE_EQ(TDecimalSettingsObj::VariantAsFloat(base::Variant(2.5)), 2.5);
  s.SetUnitCostDecimals(6);
  EXPECT_FALSE(s.ExceedsUnitCostDecimals(1.23456));
}

// A settings object whose display format fails, to show the format state survives the failure.
class TFailingSettings : public TDecimalSettingsObj {
 public:
  void SetUnitCostDisplayFormat(ui::TComponent*) override { throw EVyxError("no format"); }
};

TEST_F(DecimalSettings, FormatStateIsRestoredWhenAnApplyFails) {
  auto s = TTableRowObj::Create<TFailingSettings>();
  s->ShowSymbol = false;
  s->SymbolText = "E";
  // The cast picks the component overload, which a bare nullptr would not. The call passes true
  // and "$", so finding false and "E" afterwards proves that the old state came back despite the
  // exception.
  EXPECT_THROW(ApplyUnitCostFormatUsing(static_cast<ui::TComponent*>(nullptr), true, "$", *s), EVyxError);
  EXPECT_FALSE(s->ShowSymbol);
  EXPECT_EQ(s->SymbolText, "E");
}

TEST_F(DecimalSettings, ReportFieldsOfTheListedPipelineGetTheDecimals) {
  Exec("INSERT INTO CURCODES (CURCODE, CURSYMBOL) VALUES ('EUR', 'E')");
  rpt::TppDBPipeline lines("ppLines"), other("ppOther");
  rpt::TppReport report;
  report.SetDataPipeline(&lines);
  // This field names no pipeline of its own and depends on the one of the report. Its lower-case
  // "cost" also shows that field names match without regard to case.
  auto& cost = report.DetailBand().Add<rpt::TppDBText>("ppCost");
  cost.DataField = "cost";
  auto& otherCost = report.DetailBand().Add<rpt::TppDBText>("ppOtherCost");
  otherCost.DataField = "COST";
  otherCost.SetDataPipeline(&other);
  auto& sub = report.SummaryBand().Add<rpt::TppSubReport>("ppSub");
  auto& subCost = sub.ChildReport().DetailBand().Add<rpt::TppDBText>("ppSubCost");
  subCost.DataField = "COST";
  subCost.SetDataPipeline(&lines);

  TRepBldrDeciFormatObj& f = LoadRepBldrDeciFormatObj();
  EXPECT_THROW(f.AddField("  "), ERepBldrDeciFormatException);
  f.Report = &report;
  f.Pipeline = &lines;
  // AddField passes no pipeline, so the registered field takes the one set on the line before.
  f.AddField("COST");
  f.ShowSymbol = false;
  f.ApplyCostFormat();
  EXPECT_EQ(cost.DisplayFormat, "#,0.0000;-#,0.0000");
  EXPECT_EQ(subCost.DisplayFormat, "#,0.0000;-#,0.0000");  // sub-reports too
  EXPECT_EQ(otherCost.DisplayFormat, "");                  // another pipeline
  EXPECT_EQ(f.Report, nullptr);                            // forgotten after applying
  EXPECT_TRUE(f.FieldNames.empty());

  // The blanks around the code must be ignored for the symbol "E" to be found. Only the field on
  // the other pipeline changes; the cost field keeps its earlier mask.
  FormatReportDecimals(&report, "COST", &other, " EUR ", true, 2);
  EXPECT_EQ(otherCost.DisplayFormat, "E#,0.00;(E#,0.00)");
  EXPECT_EQ(cost.DisplayFormat, "#,0.0000;-#,0.0000");
  // ShowSymbol was set to false before ApplyCostFormat and is true again here, and the "E" of the
  // euro format has not stayed behind.
  EXPECT_TRUE(f.ShowSymbol);
  EXPECT_EQ(f.SymbolText, "");

  TCurrencyRec dollars;
  dollars.Found = true;
  dollars.Code = "AUD";
  dollars.Symbol = "$";
  SetCurrencyRecDisplayFormat(static_cast<rpt::TppComponent*>(&cost), dollars, 2);
  EXPECT_EQ(cost.DisplayFormat, "AUD #,0.00;AUD -#,0.00");  // dollars show their code in reports
}

}  // namespace
