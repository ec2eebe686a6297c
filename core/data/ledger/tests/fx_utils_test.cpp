// The currency check before a document uses a currency: its record, with the rate in force today.
#include <gtest/gtest.h>

#include "core/data/ledger/fx_utils.h"
#include "core/data/modules/program_state.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tests/codes_fixture.h"
#include "platform/db/database.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "testing/db_fixture.h"

namespace {

using core::TFXUtils;

// Rows go straight into CURCODES and CURTABLE, so a test can set up states, such as a rate from a
// far future date, without going through TFXUtils.
class FxCheckCurrency : public testing_support::DbTest {
 protected:
  // An empty rateFrom writes the CURCODES row alone and ignores rate, which gives a currency
  // without any exchange rate. Otherwise the rate starts on rateFrom and has no end date.
  void AddCurrency(const std::string& code, const std::string& active, const std::string& rateFrom, double rate) {
    Company().Execute(
        "insert into CURCODES (CURCODE, DESCRIPT, UID, DEFAULTCUR, CURCODES_ACTIVE) values (?, ?, ?, 'N', ?)",
        {code, code, static_cast<double>(++uid_), active});
    if (!rateFrom.empty())
      Company().Execute(
          "insert into CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) values (?, ?, ?, cast(? as date), null)",
          {static_cast<double>(++uid_), code, rate, rateFrom});
  }
  // Incremented before each use, so the first row gets 101. Both tables draw from the one counter.
  int uid_ = 100;
};

// EUR passes, while OLD, NOR and TOM each break a single condition: OLD is inactive but has a
// rate, NOR is active without a rate, and the rate of TOM starts in 2999. Each message therefore
// belongs to one known cause.
TEST_F(FxCheckCurrency, TheFirstFailingCheckIsReported) {
  AddCurrency("EUR", "T", "2000-01-01", 0.61);
  AddCurrency("OLD", "F", "2000-01-01", 2.0);
  AddCurrency("NOR", "T", "", 0);
  AddCurrency("TOM", "T", "2999-01-01", 1.5);  // a rate that is not in force yet
  struct Case {
    std::string code, failure;
  } cases[] = {{"EUR", ""},
               {"OLD", "Currency OLD is not active."},
               {"NOR", "Currency NOR does not have a current exchange rate."},
               {"TOM", "Currency TOM does not have a current exchange rate."}};
  // CheckCurrency returns the failure text, and an empty string means that the currency passed.
  for (const Case& c : cases) {
    const core::TCurrencyRec rec = TFXUtils::GetCurrencyRecByCode(c.code);
    EXPECT_EQ(TFXUtils::CheckCurrency(rec, false, true, true, true), c.failure) << c.code;
  }
  EXPECT_DOUBLE_EQ(TFXUtils::GetCurrencyRecByCode("EUR").ForeignPerHome, 0.61);
  // Only the code is filled in and nothing is read from the database, so the record counts as a
  // currency that does not exist.
  core::TCurrencyRec missing;
  missing.Code = "XYZ";
  EXPECT_EQ(TFXUtils::CheckCurrency(missing, false, true, true, true), "Currency \"XYZ\" does not exist.");
  // OLD failed above with the last two arguments true. With both false its inactive state is not
  // reported.
  EXPECT_EQ(TFXUtils::CheckCurrency(TFXUtils::GetCurrencyRecByCode("OLD"), false, true, false, false), "");
  // With the first argument true the failure is thrown instead of returned.
  EXPECT_THROW(TFXUtils::CheckCurrency(TFXUtils::GetCurrencyRecByCode("NOR"), true, true, true, true), std::exception);
}

// Currencies and rates are saved through TFXUtils here, and direct inserts are kept for periods
// that began before today.
class FxRates : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    today_ = core::GetServerDate();
    // A fixed user number lets the history rows be matched on CURRATE_HIST_USERNUM = 77.
    core::SetCurrentUserNumSource([] { return 77.0; });
  }
  void TearDown() override {
    // The source outlives the fixture object unless it is cleared, and later tests would then
    // record user 77 too.
    core::SetCurrentUserNumSource(nullptr);
    CodesTest::TearDown();
  }
  // Inserts the currency, since SaveCurrencyRec gets true, and returns the record as the save left
  // it, with the Uid that a later update goes by.
  core::TCurrencyRec NewCurrency(const std::string& code, bool home, bool active) {
    core::TCurrencyRec rec;
    rec.Code = code;
    rec.Description = code + " money";
    rec.IsHome = home;
    rec.Active = active;
    rec.Group = 3;
    TFXUtils::SaveCurrencyRec(rec, true);
    return rec;
  }
  // Gives only the code and the rate. The dates of the period and the history row are left to
  // SaveNewExchangeRate.
  void Record(const std::string& code, double rate) {
    core::TCurrencyRateRec rec;
    rec.Code = code;
    rec.Rate = rate;
    TFXUtils::SaveNewExchangeRate(rec);
  }
  // Lists the periods of a currency as rate:from:to in order of FROMDATE, with the dates as days
  // from today. "0.4000000000000000:-30:-1" is a rate of 0.4 that began 30 days ago and ended
  // yesterday; "open" stands for a null TODATE.
  std::string Periods(const std::string& code) {
    return Text("select list(P, ',') from (select CURRATE || ':' || datediff(day from cast('today' as date) to "
                "FROMDATE) || ':' || coalesce(datediff(day from cast('today' as date) to TODATE), 'open') P from "
                "CURTABLE where CURCODE = :P1 order by FROMDATE)",
                {code});
  }
  // The server's date, not the client's, so that dates built from it agree with the 'today' of the
  // SQL in Periods.
  base::TDateTime today_;
};

// A second rate on the same day overwrites the one in the open period, because closing that period
// yesterday would end it before it began. The history still keeps both rates.
TEST_F(FxRates, RatesRecordedOnOneDayLeaveOnePeriodAndAHistoryRowEach) {
  NewCurrency("NZD", true, true);
  NewCurrency("EUR", false, true);
  Record("EUR", 0.5);  // the first rate opens a period from today
  EXPECT_EQ(Periods("EUR"), "0.5000000000000000:0:open");
  Record("EUR", 0.55);
  EXPECT_EQ(Periods("EUR"), "0.5500000000000000:0:open");
  EXPECT_EQ(Number("select count(*) from CURRATE_HIST where CURRATE_HIST_CURCODE = 'EUR' and "
                   "CURRATE_HIST_USERNUM = 77 and CURRATE_HIST_CHANGEDT is not null"),
            2);
  // Sorted by rate, so the check does not depend on the order in which the history rows are read.
  EXPECT_EQ(Text("select list(CURRATE_HIST_CURRATE, ',') from (select CURRATE_HIST_CURRATE from CURRATE_HIST "
                 "order by CURRATE_HIST_CURRATE)"),
            "0.5000000000000000,0.5500000000000000");
  core::TCurrencyRec eur = TFXUtils::GetCurrencyRecByCode("EUR");
  EXPECT_DOUBLE_EQ(eur.ForeignPerHome, 0.55);
  // The reciprocal of the stored rate: 1 / 0.55 is about 1.81818 home units for one euro.
  EXPECT_NEAR(eur.HomePerForeign, 1 / 0.55, 1e-12);
  EXPECT_EQ(eur.Group, 3);
  EXPECT_FALSE(eur.IsHome);
  EXPECT_TRUE(TFXUtils::IsMultiCurrency());
  EXPECT_EQ(TFXUtils::GetDefaultCurrencyCode(), "NZD");
}

TEST_F(FxRates, ARateFromAnEarlierDayIsClosedYesterday) {
  NewCurrency("EUR", false, true);
  // Record would open the period today, so the older open period has to be inserted directly.
  Exec("insert into CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) values (1, 'EUR', 0.4, ?, null)",
       {today_ - 30});
  Record("EUR", 0.6);
  EXPECT_EQ(Periods("EUR"), "0.4000000000000000:-30:-1,0.6000000000000000:0:open");
  // Five days ago lies inside the closed period, which runs from day -30 to day -1 with both ends
  // included.
  core::TCurrencyRateRec rec;
  TFXUtils::GetCurrencyRateRec("EUR", today_ - 5, rec);
  ASSERT_TRUE(rec.Found);
  EXPECT_DOUBLE_EQ(rec.Rate, 0.4);
  EXPECT_EQ(rec.ToDate, today_ - 1);
  // One day before the first period begins. The record of the previous read is passed in again, so
  // a caller must test Found before using Rate.
  TFXUtils::GetCurrencyRateRec("EUR", today_ - 31, rec);
  EXPECT_FALSE(rec.Found);
  EXPECT_DOUBLE_EQ(rec.Rate, 0.4);  // a read that finds nothing leaves the rest
}

TEST_F(FxRates, APeriodThatEndedYesterdayLeavesNoCurrentRate) {
  NewCurrency("GBP", false, true);
  Exec("insert into CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) values (1, 'GBP', 0.4, ?, ?)",
       {today_ - 30, today_ - 1});
  // With no period that covers today both directions are 0; no reciprocal is taken of the missing
  // rate.
  const core::TCurrencyRec gbp = TFXUtils::GetCurrencyRecByCode("GBP");
  EXPECT_EQ(gbp.ForeignPerHome, 0);
  EXPECT_EQ(gbp.HomePerForeign, 0);
  EXPECT_EQ(TFXUtils::CheckCurrency(gbp, false, true, true, true),
            "Currency GBP does not have a current exchange rate.");
  EXPECT_FALSE(TFXUtils::IsMultiCurrency());
}

TEST_F(FxRates, CurrencyRecordsAndTheHomeCurrency) {
  // No home currency yet.
  EXPECT_FALSE(TFXUtils::GetHomeCurrencyRec().Found);
  // The argument true also puts the message in an error box, which the next lines find in
  // ErrorBoxes.
  EXPECT_FALSE(TFXUtils::HasHomeCurrency(true));
  ASSERT_EQ(ErrorBoxes.size(), 1u);
  EXPECT_EQ(ErrorBoxes[0], "The Home Currency has not yet been specified.");
  core::TCurrencyRec aud = NewCurrency("AUD", true, false);
  EXPECT_GT(aud.Uid, 0);
  // The update goes by UID, so the code itself can change.
  aud.Code = "AUS";
  aud.Symbol = "A$";
  aud.Active = true;
  // False updates the existing row, found by the Uid that NewCurrency returned.
  TFXUtils::SaveCurrencyRec(aud, false);
  EXPECT_FALSE(TFXUtils::CurrencyExists("AUD"));
  EXPECT_TRUE(TFXUtils::IsCurrencyActive("AUS"));
  // An unknown code counts as inactive and raises no error.
  EXPECT_FALSE(TFXUtils::IsCurrencyActive("NONE"));
  EXPECT_EQ(TFXUtils::GetHomeCurrencySymbol(), "A$");
  EXPECT_EQ(TFXUtils::GetCurSymbol("AUS"), "A$");
  EXPECT_EQ(TFXUtils::GetActiveCurrencyCount(), 1);
  Exec("update CURCODES set CURCODES_DISPLAY_FMT = 2");
  core::TCurrencyRec rec;
  // Set beforehand to show that a read without a result changes Found but not the other text in
  // the record.
  rec.Description = "kept";
  TFXUtils::GetCurrencyRecByCode("NONE", rec);
  EXPECT_FALSE(rec.Found);
  EXPECT_EQ(rec.Description, "kept");
  TFXUtils::GetHomeCurrencyRec(rec);
  EXPECT_TRUE(rec.Found);
  EXPECT_TRUE(rec.IsHome);
  // GetHomeCurrencyRec leaves DisplayFormat at 0 although the column now holds 2.
  EXPECT_EQ(rec.DisplayFormat, 0);
  // Used while an active customer or supplier has it.
  EXPECT_FALSE(TFXUtils::CurrencyUsedByCustSupp("AUS"));
  // The supplier is not active, so its use of the currency does not count; the active customer
  // added below does.
  Exec("insert into SUPPLIER (SUPPNAME, FCURRENCY, SUPPSTATUS) values ('S1', 'AUS', 'Non-Active')");
  EXPECT_FALSE(TFXUtils::CurrencyUsedByCustSupp("AUS"));
  Exec("insert into CUST (CUSTNAME, FCURRENCY, CUSTSTATUS) values ('C1', 'AUS', 'Active')");
  EXPECT_TRUE(TFXUtils::CurrencyUsedByCustSupp("AUS"));
}

TEST_F(FxRates, TheForeignCurrencyPanel) {
  NewCurrency("NZD", true, true);
  NewCurrency("EUR", false, true);
  Record("EUR", 0.55);
  ui::TPanel panel;
  // Starts only 10 high, so the heights of 43 and 55 checked below must have been set by the call.
  panel.SetBounds(0, 0, 400, 10);
  ui::TLabel code, description, rateText, inverse, note;
  ui::TBevel shape;
  const auto show = [&](const std::string& currency, double rate, const std::string& text) {
    TFXUtils::ShowFXInfoPanel(currency, "NZD", rate, text, &panel, &code, &description, &rateText, &inverse, &note,
                              &shape);
  };
  // The home currency needs no conversion, so the panel is hidden.
  show("NZD", 0, "");
  EXPECT_FALSE(panel.Visible());
  // A rate of 0 makes the panel use the recorded rate, here 0.55.
  show("EUR", 0, "");
  EXPECT_TRUE(panel.Visible());
  EXPECT_EQ(code.Caption(), "EUR");
  EXPECT_EQ(description.Caption(), "EUR money");
  EXPECT_EQ(code.Font().Color, ui::TColor{0x006400});
  EXPECT_GT(code.Left(), 1);  // centred
  EXPECT_EQ(description.Left() - code.Left(), code.Width() + 4);
  EXPECT_EQ(rateText.Caption(), "0.55 per NZD");
  EXPECT_EQ(inverse.Caption(), "1.81818 NZD per EUR");
  EXPECT_EQ(panel.Height(), 43);
  EXPECT_EQ(shape.Width(), 398);
  // A rate other than 0 replaces the recorded one, and the inverse follows it: 1 / 0.5 = 2. The
  // note makes the panel 12 higher, 55 instead of 43.
  show("EUR", 0.5, "Rate agreed with the customer");
  EXPECT_EQ(rateText.Caption(), "0.5 per NZD");
  EXPECT_EQ(inverse.Caption(), "2 NZD per EUR");
  EXPECT_TRUE(note.Visible());
  EXPECT_EQ(panel.Height(), 55);
  // For an unknown code the note stays hidden even though a text was given, and the height goes
  // back to 43.
  show("XYZ", 0, "a note");
  EXPECT_EQ(description.Caption(), "Unknown currency!");
  EXPECT_EQ(code.Font().Color, ui::clRed);
  EXPECT_EQ(rateText.Caption(), "");
  EXPECT_FALSE(note.Visible());
  EXPECT_EQ(panel.Height(), 43);
}

}  // namespace

namespace {

// Each case puts one row in one table, so only that table can turn the answer to true.
TEST_F(FxRates, AnyCurrencyDependentDocumentCounts) {
  EXPECT_FALSE(TFXUtils::CurrencyRelatedTrxnsExist());
  struct Case {
    const char *insert, *remove;
  } cases[] = {
      {"insert into JOBS (JOBNO) values ('J1')", "delete from JOBS"},
      {"insert into JOBDETL (JOBDETNO, JOBNO) values (1, 'J1')", "delete from JOBDETL"},
      {"insert into INVOICE (REFNO, JOBNO) values (1, 'J1')", "delete from INVOICE"},
      {"insert into PORDER (PONUM) values ('P1')", "delete from PORDER"},
      {"insert into PODETL (UNIQU_, PONUM) values (1, 'P1')", "delete from PODETL"},
      {"insert into SUPPINV (UNO) values (1)", "delete from SUPPINV"},
      {"insert into SUPPINV_REV (UNO) values (1)", "delete from SUPPINV_REV"},
  };
  for (const Case& c : cases) {
    Exec(c.insert);
    EXPECT_TRUE(TFXUtils::CurrencyRelatedTrxnsExist()) << c.insert;
    Exec(c.remove);
    // Also proves that the row is gone, since a leftover would make the next case pass for the
    // wrong reason.
    EXPECT_FALSE(TFXUtils::CurrencyRelatedTrxnsExist()) << c.remove;
  }
}

}  // namespace
