/*
 * Checks the currency lookups and the two stored procedures they rest on against a small set of
 * currencies. SetUp fills CURCODES and CURTABLE with home, active, inactive and rateless
 * currencies, and the tests then search through real lookup forms and read back the rows, the
 * captions or the SQL last sent. The helper Keys turns a result into a list of codes, and Rate
 * calls the exchange-rate procedure directly. Expected values depend on the exact rows in SetUp,
 * so a currency added there changes several lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/ui/lookups/currency_lookups.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "core/ui/tests/lookup_screen_fixture.h"
#include "testing/db_fixture.h"

using namespace coreui;

namespace {

using lookup_tests::Names;

// USD is the home currency; EUR and GBP are active foreign currencies with rates, JPY active without one,
// CHF inactive.
class CurrencyLookups : public lookup_tests::LookupScreenTest {
 protected:
  // AUD is inactive too and alone in group 0, which lets the tests tell ordering by active state
  // from ordering by group.
  void SetUp() override {
    LookupScreenTest::SetUp();
    for (auto [code, home, active, group] : {std::tuple{"USD", "Y", "T", "1"}, {"EUR", "N", "T", "2"},
                                             {"GBP", "N", "T", "1"}, {"JPY", "N", "T", "1"}, {"CHF", "N", "F", "1"},
                                             {"AUD", "N", "F", "0"}})
      Exec("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE, CURCODES_GROUP) VALUES (?, ?, ?, ?, ?)",
           {code, std::string("Currency ") + code, home, active, group});
    // EUR: an old closed period and the open one; GBP: one open period.
    Exec("INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) VALUES (1, 'EUR', 0.5, '2020-01-01', '2020-12-31')");
    // A null TODATE leaves the period open, so this rate holds from 2021 on, while the 0.5 rate
    // covers 2020 only.
    Exec("INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) VALUES (2, 'EUR', 0.8, '2021-01-01', NULL)");
    Exec("INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) VALUES (3, 'GBP', 0.75, '2021-01-01', NULL)");
  }
  // Walks the query from first row to last and so leaves the cursor at the end; tests that read a
  // field afterwards call Locate first. A lookup whose query is not open gives an empty list.
  static Names Keys(TFrmPopDrpSQLLookup& lookup) {
    Names keys;
    if (!lookup.qryList.Active()) return keys;
    for (lookup.qryList.First(); !lookup.qryList.Eof(); lookup.qryList.Next())
      keys.push_back(lookup.qryList.FieldByName("CURCODE").AsString());
    return keys;
  }
};

// FOREIGN_PER_HOME and HOME_PER_FOREIGN as text, "null" for none.
std::string Rate(const std::string& code, const std::string& date) {
  db::TQuery q;
  // The code is bound as a parameter, but the date is written into the SQL, where an empty string
  // becomes NULL and asks for today's rate.
  q.SQL = "SELECT FOREIGN_PER_HOME, HOME_PER_FOREIGN FROM SP_FX_GET_EXCHANGE_RATE(:CODE, " +
          (date.empty() ? std::string("NULL") : "'" + date + "'") + ")";
  q.ParamByName("CODE").SetAsString(code);
  q.Open();
  // std::to_string prints six decimals, hence expected texts such as 0.800000/1.250000, where 1.25
  // is 1 / 0.8.
  auto text = [](db::TField& f) { return f.IsNull() ? std::string("null") : std::to_string(f.AsFloat()); };
  std::string out = q.Eof() ? "no row" : text(q.Fields(0)) + "/" + text(q.Fields(1));
  q.Close();
  return out;
}

TEST_F(CurrencyLookups, ExchangeRateProcedureGivesThePeriodInForce) {
  // Added only for this test: a zero rate must come back as 0 with a null inverse instead of
  // causing a division by zero.
  Exec("INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) VALUES (4, 'AUD', 0, '2021-01-01', NULL)");
  struct Case {
    const char *code, *date, *expected;
  } cases[] = {
      {"EUR", "", "0.800000/1.250000"},           // today: the open period
      {"EUR", "2020-06-30", "0.500000/2.000000"},  // a day of the closed period
      {"EUR", "2020-12-31", "0.500000/2.000000"},  // its last day counts
      {"EUR", "2019-12-31", "null/null"},          // before any period
      {"JPY", "", "null/null"},                    // no period at all: still one row
      {"AUD", "", "0.000000/null"},                // a zero rate has no inverse
      {"XXX", "", "null/null"},
  };
  for (const Case& c : cases) EXPECT_EQ(Rate(c.code, c.date), c.expected) << c.code << " " << c.date;
}

// The -2.5 case tells the rule apart: half away from zero gives -3, where rounding half to even
// would give -2. A null input has to come back as 0.
TEST_F(CurrencyLookups, RoundNumRoundsHalfAwayFromZero) {
  struct Case {
    const char* value;
    int scale;
    double expected;
  } cases[] = {{"1.234566", 5, 1.23457}, {"-2.5", 0, -3}, {"NULL", 2, 0}, {"1.333333", 2, 1.33}, {"1.005", 1, 1.0}};
  for (const Case& c : cases) {
    db::TQuery q;
    // The value is pasted in as text so that the same loop can also pass the SQL word NULL.
    q.SQL = std::string("SELECT D_RESULT FROM ROUND_NUM(") + c.value + ", " + std::to_string(c.scale) + ")";
    q.Open();
    EXPECT_DOUBLE_EQ(q.Fields(0).AsFloat(), c.expected) << c.value;
  }
}

// GBP and JPY are active in group 1 and EUR is active in group 2; the inactive AUD and CHF follow,
// although AUD's group 0 is the lowest of all.
TEST_F(CurrencyLookups, TheHomeSelectorNeverListsTheHomeCurrencyAndShowsActiveOnesFirst) {
  auto* lookup = New<TFrmPopDrpCurrencyHomeSelector>();
  EXPECT_EQ(lookup->Caption(), "Select Home Currency");
  EXPECT_EQ(lookup->btnOK->Caption(), "&Select");
  EXPECT_EQ(lookup->memInfo->Lines(),
            (Names{"A Home Currency has not yet been selected.", "Please choose your Home Currency now."}));
  EXPECT_EQ(lookup->Constraints.MinWidth, 440);
  lookup->SearchContains("");
  EXPECT_EQ(Keys(*lookup), (Names{"GBP", "JPY", "EUR", "AUD", "CHF"}));  // active first, then by group and code
  // USD exists but is the home currency, so it fails validation, and the key search for "U" finds
  // nothing because no other code starts with that letter.
  EXPECT_FALSE(lookup->ValidateKey("usd"));
  EXPECT_TRUE(lookup->ValidateKey("gbp"));
  EXPECT_EQ(lookup->SearchKey("U"), 0);
}

// JPY has no rate and must still be listed with a null one; this is what the left join in the
// expected SQL is for. The column captions carry the home currency's code, here USD.
TEST_F(CurrencyLookups, RatesComeThroughTheProcedureAndEveryCurrencyIsListed) {
  auto* lookup = New<TFrmPopDrpCurrencyActiveOnly>();
  lookup->SearchContains("");
  EXPECT_NE(sent_.back().find("LEFT JOIN SP_FX_GET_EXCHANGE_RATE(CC.CURCODE, null) SPFX ON (1=1)"), std::string::npos)
      << sent_.back();
  EXPECT_EQ(Keys(*lookup), (Names{"EUR", "GBP", "JPY", "USD"}));
  ASSERT_TRUE(lookup->qryList.Locate("CURCODE", std::string("GBP")));
  EXPECT_DOUBLE_EQ(lookup->GetFieldFloat("FOREIGN_PER_HOME"), 0.75);
  // The inverse of 0.75 is 1.333333 and so on, which becomes 1.33333 at five decimals.
  EXPECT_DOUBLE_EQ(lookup->GetFieldFloat("HOME_PER_FOREIGN"), 1.33333);  // rounded to 5 decimals
  ASSERT_TRUE(lookup->qryList.Locate("CURCODE", std::string("JPY")));
  EXPECT_TRUE(lookup->qryList.FieldByName("FOREIGN_PER_HOME").IsNull());  // no rate, still listed
  ASSERT_NE(lookup->grdList->ColumnByFieldName("FOREIGN_PER_HOME"), nullptr);
  EXPECT_EQ(lookup->grdList->ColumnByFieldName("FOREIGN_PER_HOME")->Caption(), "Units per USD");
  EXPECT_EQ(lookup->grdList->ColumnByFieldName("HOME_PER_FOREIGN")->Caption(), "USD per Unit");
  EXPECT_EQ(lookup->Constraints.MinWidth, 585);

  // The home currency's row is drawn bold in blue.
  ASSERT_TRUE(lookup->qryList.Locate("CURCODE", std::string("USD")));
  ui::TGridColumn* code = lookup->grdList->ColumnByFieldName("CURCODE");
  // DrawCell works by row index, so the loop looks up the rows by their drawn text; -1 stands for
  // not found.
  int usdRow = -1, eurRow = -1;
  for (int r = 0; r < lookup->qryList.RecordCount(); ++r) {
    const std::string text = lookup->grdList->DrawCell(r, code).Text;
    if (text == "USD") usdRow = r;
    if (text == "EUR") eurRow = r;
  }
  ASSERT_GE(usdRow, 0);
  ui::TCellDrawInfo usd = lookup->grdList->DrawCell(usdRow, code);
  EXPECT_TRUE(usd.FontStyle & ui::fsBold);
  // In a selected row the blue is expected in Color, in any other row in FontColor, so the check
  // holds whichever way the row is drawn.
  EXPECT_EQ(usd.Selected ? usd.Color : usd.FontColor, ui::clBlue);
  EXPECT_FALSE(lookup->grdList->DrawCell(eurRow, code).FontStyle & ui::fsBold);
}

// The activator lists only inactive currencies: AUD of group 0, then CHF of group 1. With nothing
// excluded, the SQL must hold no NOT IN clause at all.
TEST_F(CurrencyLookups, InactiveKindsExclusionsAndTheActivator) {
  auto* lookup = New<TFrmPopDrpCurrencyActivator>();
  EXPECT_EQ(lookup->Caption(), "Activate a Currency");
  EXPECT_EQ(lookup->btnOK->Caption(), "&Activate");
  lookup->SearchContains("");
  EXPECT_EQ(Keys(*lookup), (Names{"AUD", "CHF"}));  // by group, then code
  EXPECT_EQ(sent_.back().find("NOT IN"), std::string::npos) << sent_.back();
  lookup->Free();

  auto* all = New<TFrmPopDrpCurrencyLook>();
  auto& crit = dynamic_cast<TCurrencyCrit&>(all->Criteria());
  crit.ExcludedCodes.Add("EUR");
  // No such currency exists; the code is there to show that its quote is doubled in the SQL, and
  // only EUR drops out of the result.
  crit.ExcludedCodes.Add("O'K");
  all->SearchContains("");
  EXPECT_NE(sent_.back().find("CC.CURCODE NOT IN ('EUR', 'O''K')"), std::string::npos) << sent_.back();
  EXPECT_EQ(Keys(*all), (Names{"AUD", "CHF", "GBP", "JPY", "USD"}));
  // An excluded code is refused by validation as well as left out of the list, while the inactive
  // CHF is accepted here.
  EXPECT_FALSE(all->ValidateKey("eur"));
  EXPECT_TRUE(all->ValidateKey("chf"));
  // Clearing the search also drops the exclusions, so all six currencies from SetUp come back.
  all->ClearSearch();
  EXPECT_EQ(all->SearchContains(""), 6);
}

}  // namespace
