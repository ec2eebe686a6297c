// The ledger settings, the transaction-date rule, journal numbers and the periods named by the server's clock.
#include "core/data/ledger/ledger_settings.h"

#include <gtest/gtest.h>

#include "core/data/sql/sql_utils.h"
#include "core/data/tests/codes_fixture.h"

namespace {

using namespace core;

// Each test writes its own settings, cut-off and periods, with dates counted from the server's
// today, so the results do not depend on the day of the run.
class LedgerRules : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    FreeLedgerSettings();
    today_ = GetServerDate();
  }
  void TearDown() override {
    FreeLedgerSettings();
    CodesTest::TearDown();
  }
  // Splits the id into year and number: "200701" gives '2007' and '01'. The dates need not match
  // the id.
  void Period(const std::string& id, base::TDateTime start, base::TDateTime end) {
    Exec("insert into GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) values (?, ?, ?, ?, ?)",
         {id, id.substr(4), id.substr(0, 4), start, end});
  }
  // Deletes first, so that one FSETUP row is in force however often a test calls it.
  void Cutoff(base::Variant fdate, int forwardDays) {
    Exec("delete from FSETUP");
    Exec("insert into FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) values (1, ?, ?)", {fdate, forwardDays});
  }
  // Asks the stored procedure directly, which shows its own codes apart from what
  // IsGlTrxnDateValid makes of them.
  int Procedure(base::Variant date) {
    return static_cast<int>(Number("select ERROR_CODE from SP_GL_TRXNDATE_VALID(:P1)", {date}));
  }
  base::TDateTime today_;
};

TEST_F(LedgerRules, TheAccountingConfigurationFollowsLedgerTypeAndReceivablesOption) {
  // No row yet: the defaults, nothing written.
  EXPECT_EQ(GetLedgerSettings().GetAccountingConfig(), 2);
  EXPECT_EQ(GetLedgerSettings().GetColumnString(TLedgerSettingsObj::colCoaConverted), "T");
  EXPECT_EQ(Number("select count(*) from GLSETUP"), 0);
  Exec("insert into GLSETUP (GLSETUP_ID) values (1)");
  // Only a capital "M" looks at the receivables option: "T" gives 1, anything else here 0. Other
  // types, a small "m" included, give 2.
  struct Case {
    base::Variant ledgerType, arOption;
    int config;
  } cases[] = {{"M", base::Variant::Null(), 0}, {"M", "F", 0}, {"M", "T", 1}, {"G", "T", 2},
               {"m", "T", 2},  {"X", "T", 2}};
  for (const Case& c : cases) {
    Exec("update GLSETUP set LEDGERTYPE = ?, ML_AR_OPTION = ?", {c.ledgerType, c.arOption});
    // Every call reads the row again.
    EXPECT_EQ(GetLedgerSettings().GetAccountingConfig(), c.config)
        << c.ledgerType.AsString() << "/" << (c.arOption.IsNull() ? "null" : c.arOption.AsString());
  }
  std::string text = "unchanged";
  // 3 is not a known configuration, so the text passed in stays as it was.
  AccountingConfigText(3, text);
  EXPECT_EQ(text, "unchanged");
  AccountingConfigText(1, text);
  EXPECT_EQ(text, "Transfer GL, PO Invoices, Bank Deposits");
}

TEST_F(LedgerRules, TheDateProcedureTestsInItsOrder) {
  Period("200701", today_ - 40, today_ - 11);
  Period("200702", today_ - 10, today_ + 5);
  // There is no FSETUP row yet, so the answer 4 shows that a missing date is tested before the
  // settings.
  EXPECT_EQ(Procedure(base::Variant::Null()), 4);
  EXPECT_EQ(Procedure(today_), 5);  // no FSETUP row
  Cutoff(base::Variant::Null(), 3);
  EXPECT_EQ(Procedure(today_), 5);
  // Negative forward days count as a missing setup, just like a null cut-off date.
  Cutoff(today_ - 20, -1);
  EXPECT_EQ(Procedure(today_), 5);
  Cutoff(today_ - 20, 3);
  // The cut-off allows day -20 to day 3, both included, while the periods cover day -40 to day 5.
  // Days -21 and 4 lie in a period and still fail, and day 30, in no period, gives 2 and not 3, so
  // the cut-off is tested first.
  struct Case {
    double offset;
    int code;
  } cases[] = {{-21, 1}, {-20, 0}, {-11, 0}, {0, 0}, {3, 0}, {4, 2}, {30, 2}};
  for (const Case& c : cases) EXPECT_EQ(Procedure(today_ + c.offset), c.code) << c.offset;
  // Allowed by the cut-off but in no period.
  Cutoff(today_ - 60, 30);
  EXPECT_EQ(Procedure(today_ - 41), 3);
  EXPECT_EQ(Procedure(today_ + 6), 3);
  EXPECT_EQ(Procedure(today_ + 5), 0);
}

TEST_F(LedgerRules, IsGlTrxnDateValidGivesTheReasonAndShowsItWhenAsked) {
  Period("200701", today_ - 40, today_ + 5);
  Cutoff(today_ - 20, 3);
  // Taken before the first call, so the differences below count only the queries that these calls
  // prepare.
  const int64_t prepared = TVyxQueryObj::PrepareCount();
  EXPECT_EQ(IsGlTrxnDateValid(false, base::TDateTime(0)), 4);
  EXPECT_EQ(IsGlTrxnDateValid(false, base::TDateTime(-700000)), 4);
  EXPECT_EQ(TVyxQueryObj::PrepareCount(), prepared);  // no query for an empty date
  // The time of day does not matter, and a valid date shows no box.
  EXPECT_EQ(IsGlTrxnDateValid(false, today_ + 0.75), 0);
  EXPECT_TRUE(ErrorBoxes.empty());
  EXPECT_EQ(IsGlTrxnDateValid(true, today_ - 21), 1);
  EXPECT_EQ(IsGlTrxnDateValid(true, today_ - 21), 1);
  EXPECT_EQ(TVyxQueryObj::PrepareCount(), prepared + 1);  // prepared once, bound per call
  ASSERT_EQ(ErrorBoxes.size(), 2u);
  EXPECT_EQ(ErrorBoxes[0], "Transaction date is before the Financial Cutoff Date.");
}

TEST_F(LedgerRules, AnAnswerOutsideTheCodesIsError06) {
  // One value above the known codes and one below them.
  for (int answer : {7, -1}) {
    // Prepared queries are released first, so that none holds on to the procedure while it is
    // altered and the next call prepares against the new one.
    TVyxQueryObj::ReleaseAllQueries();
    Company().ExecuteImmediate("alter procedure SP_GL_TRXNDATE_VALID (A_DATE DATE) returns (ERROR_CODE INTEGER) as "
                               "begin ERROR_CODE = " + std::to_string(answer) + "; suspend; end");
    ErrorBoxes.clear();
    EXPECT_EQ(IsGlTrxnDateValid(true, today_), 6) << answer;
    ASSERT_EQ(ErrorBoxes.size(), 1u);
    EXPECT_EQ(ErrorBoxes[0], "Unable to use this transaction date (error 06).");
  }
  // A procedure that answers with no row.
  TVyxQueryObj::ReleaseAllQueries();
  // The condition is never true, so suspend is not reached and the query returns no row. That
  // gives 6 as well.
  Company().ExecuteImmediate(
      "alter procedure SP_GL_TRXNDATE_VALID (A_DATE DATE) returns (ERROR_CODE INTEGER) as begin if (1 = 0) then "
      "suspend; end");
  EXPECT_EQ(IsGlTrxnDateValid(false, today_), 6);
}

TEST_F(LedgerRules, JournalNumbersArePaddedAndSkipThoseTaken) {
  // The next number drawn is 123, padded with zeros to eight characters.
  Company().ExecuteImmediate("alter sequence GLBATCH_GEN restart with 122");
  EXPECT_EQ(NextBatchNumber(), "00000123");
  // Both following numbers are taken, so more than one has to be skipped to reach 126.
  Exec("insert into BATCHTTL (BATCH) values ('00000124')");
  Exec("insert into BATCHTTL (BATCH) values ('00000125')");
  EXPECT_EQ(NextBatchNumber(), "00000126");
}

TEST_F(LedgerRules, PeriodsAreNamedByTheServersClock) {
  EXPECT_EQ(LastCompletedGlPeriod(), "");
  EXPECT_EQ(CurrentGlPeriod(), "");
  // Two periods are over and one is still to come, which leaves today in a gap. The last completed
  // period is the one that ended latest, yesterday.
  Period("200701", today_ - 40, today_ - 11);
  Period("200702", today_ - 10, today_ - 1);
  Period("200704", today_ + 2, today_ + 20);
  EXPECT_EQ(LastCompletedGlPeriod(), "200702");
  EXPECT_EQ(CurrentGlPeriod(), "");  // between two periods
  Period("200703", today_, today_ + 1);
  EXPECT_EQ(CurrentGlPeriod(), "200703");
  EXPECT_EQ(LastCompletedGlPeriod(), "200702");  // one that ends today is not completed
}

}  // namespace
