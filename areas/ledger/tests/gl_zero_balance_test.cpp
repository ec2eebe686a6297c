// Clearing account balances: the opening checks, one posted clearing journal per fiscal year in one
// transaction, nothing written when any year fails or other programs are attached.
#include "areas/ledger/setup/gl_zero_balance.h"

#include <gtest/gtest.h>

#include "core/data/ledger/ledger_settings.h"
#include "core/data/tests/codes_fixture.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace ledger;
using base::EncodeDate;
using testing_support::TScriptedDialogs;
using ui::TMsgDlgType;

// Fixture for the screen that clears account balances. SetUp seeds two fiscal years that each
// balance, Screen opens the form with a chosen date and number of attached programs, and the tests
// then script the dialogs, click the button and compare Journals and GlRows with the seeded state.
class ClearBalances : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    core::FreeLedgerSettings();
    // The cut-off lies before all the seeded rows, so it blocks nothing until a test moves it.
    Exec("insert into FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) values (1, ?, 30)", {EncodeDate(2021, 1, 1)});
    // Each year gets two periods that meet without a gap, January to June and July to December, so
    // any date in 2022 or 2023 falls in a period until a test shortens one.
    for (int year : {2022, 2023}) {
      const std::string y = std::to_string(year);
      Exec("insert into GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) values (?, '01', ?, ?, ?)",
           {y + "01", y, EncodeDate(year, 1, 1), EncodeDate(year, 6, 30)});
      Exec("insert into GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) values (?, '02', ?, ?, ?)",
           {y + "02", y, EncodeDate(year, 7, 1), EncodeDate(year, 12, 31)});
    }
    for (auto [code, description] : {std::pair{"1000", "Cash"}, {"4000", "Sales"}, {"6000", "Expenses"}})
      Exec("insert into GLSTRUCTURE (FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE) values (?, ?, 'Assets')",
           {std::string(code), std::string(description)});
    // 2022: expenses 250 paid in cash; 2023: sales 400 in cash in March, and 50 more in November.
    Gl("6000", 250, 0, EncodeDate(2022, 5, 1));
    Gl("1000", 0, 250, EncodeDate(2022, 5, 1));
    // Six rows are seeded in all, the figure the tests expect from GlRows when nothing was
    // written. At the end of 2022 expenses stand at 250 debit and cash at 250 credit; by 15 June
    // 2023 the year has 400 debit in cash and 400 credit in sales.
    Gl("1000", 400, 0, EncodeDate(2023, 3, 1));
    Gl("4000", 0, 400, EncodeDate(2023, 3, 1));
    Gl("1000", 50, 0, EncodeDate(2023, 11, 1));
    Gl("4000", 0, 50, EncodeDate(2023, 11, 1));
  }
  // Frees the screens before the ledger settings and the database go. Index 0 is taken until no
  // form is left, as each Free shortens the list.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    core::FreeLedgerSettings();
    CodesTest::TearDown();
  }
  void Gl(const std::string& account, double debit, double credit, base::TDateTime date) {
    // The rows are typed Operations, which lets the tests pick out the clearing entries by their
    // type Journal.
    Exec("insert into GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT, DATETRANS, JTYPE) values (?, ?, ?, ?, ?, 'Operations')",
         {static_cast<double>(++uid_), account, debit, credit, date});
  }
  // Creates the form directly, without the opening checks of ShowClearAccountBalances. The date is
  // set before OpenYears runs. One program means this one alone.
  TfrmGLZeroBalance* Screen(base::TDateTime date, int programs = 1) {
    auto* s = ui::Create<TfrmGLZeroBalance>(&ui::Application());
    s->edtTrxnDate->SetDateTime(date);
    // Replaces the real count of attached programs. The number is captured by value because the
    // form calls this after Screen has returned.
    s->ConnectionCount = [programs] { return programs; };
    EXPECT_TRUE(s->OpenYears());
    return s;
  }
  int Journals() { return static_cast<int>(Number("select count(*) from BATCHTTL")); }
  int GlRows() { return static_cast<int>(Number("select count(*) from GLFILE")); }
  int uid_ = 1000;
};

// Each year is cleared at its own end or at the chosen date, whichever is earlier: 2022 on 31
// December 2022 and 2023 on 15 June 2023.
TEST_F(ClearBalances, OneClearingJournalPerYearThroughTheJournalDate) {
  auto* s = Screen(EncodeDate(2023, 6, 15));
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Are you sure you wish to clear all GL Account balances through", ui::mrYes);
  dialogs.Expect(TMsgDlgType::mtInformation, "2 journal entries were successfully posted.", ui::mrOk);
  s->btnUpdateClick();
  EXPECT_EQ(Text("select list(DESCRIPT || '|' || STATUS || '|' || DAT_, ',') from (select * from BATCHTTL order by "
                 "DAT_)"),
            "Clear 2022 Account Balances|Posted|2022-12-31,Clear 2023 Account Balances|Posted|2023-06-15");
  EXPECT_NE(Text("select NOTES from BATCHTTL where DESCRIPT = 'Clear 2023 Account Balances'")
                .find("for the 2023 fiscal year (through "),
            std::string::npos);
  // The expense's debit balance is cleared by a credit; the cash of 2023 by a credit of 400 only: November stays.
  EXPECT_EQ(Number("select sum(CREDIT) from GLFILE where JTYPE = 'Journal' and ACCOTNO = '6000'"), 250);
  EXPECT_EQ(Number("select sum(DEBIT) from GLFILE where JTYPE = 'Journal' and ACCOTNO = '4000'"), 400);
  EXPECT_EQ(Number("select sum(DEBIT - CREDIT) from GLFILE where DATETRANS <= '2023-06-15'"), 0);
  // Cash moves by -250 and 400, the clearing entries offset both, and the 50 of November lies
  // after the journal date, so 50 is what remains.
  EXPECT_EQ(Number("select sum(DEBIT - CREDIT) from GLFILE where ACCOTNO = '1000'"), 50);
  EXPECT_EQ(Text("select first 1 OTHERREF from GLFILE where JTYPE = 'Journal'"), "Clear account balance");
}

TEST_F(ClearBalances, ANumberAlreadyTakenIsPassedOver) {
  // A journal written under the next two numbers the generator will give (an imported one, say).
  const auto next = static_cast<int64_t>(Number("select gen_id(GLBATCH_GEN, 0) from RDB$DATABASE")) + 1;
  // Batch numbers are stored as text of eight digits, so 41 becomes 00000041. The generator was
  // read with a step of 0, which leaves it where it is, so these are the numbers the posting will
  // draw first.
  for (int64_t n : {next, next + 1}) {
    std::string number = std::to_string(n);
    number.insert(0, 8 - number.size(), '0');
    Exec("insert into BATCHTTL (BATCH, DESCRIPT, STATUS) values (?, 'Imported', 'Posted')", {number});
  }
  auto* s = Screen(EncodeDate(2023, 6, 15));
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Are you sure", ui::mrYes);
  dialogs.Expect(TMsgDlgType::mtInformation, "2 journal entries were successfully posted.", ui::mrOk);
  s->btnUpdateClick();
  EXPECT_EQ(Journals(), 4);
  EXPECT_EQ(Number("select count(*) from BATCHTTL where DESCRIPT = 'Imported'"), 2);
  // Two imported and two clearing journals must have four different numbers. The lowest clearing
  // number is next + 2, the first one free after the two taken.
  EXPECT_EQ(Number("select count(distinct BATCH) from BATCHTTL"), 4);
  EXPECT_EQ(Number("select min(cast(BATCH as integer)) from BATCHTTL where DESCRIPT starting 'Clear'"),
            static_cast<double>(next + 2));
}

// No GL row is dated up to the end of 2021, so no balance exists to clear. The update still asks
// for confirmation before it reports this, while the preview reports it straight away.
TEST_F(ClearBalances, ADateBeforeEveryYearHasNothingToClear) {
  auto* s = Screen(EncodeDate(2021, 12, 31));
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Are you sure", ui::mrYes);
  dialogs.Expect(TMsgDlgType::mtInformation,
                 "There is nothing to update because all GL Account balances are already zero.", ui::mrOk);
  s->btnUpdateClick();
  EXPECT_EQ(Journals(), 0);
  dialogs.Expect(TMsgDlgType::mtInformation,
                 "There is nothing to preview because all GL Account balances are already zero.", ui::mrOk);
  s->btnPreviewClick();
}

// All years are posted in one transaction, so an error in any of them must leave no journal and
// just the six seeded rows, whether it comes in the first year or after one was already written.
TEST_F(ClearBalances, AYearThatFailsRollsBackEveryYear) {
  // In the first case the 2022 journal is dated 2022-12-31, before the cut-off of 2023-01-15. In
  // the second, January's period ends on 31 March and the next starts on 1 July, so 2023-06-15
  // falls between them.
  const struct {
    const char* name;
    const char* setup;
    const char* cause;
  } cases[] = {
      {"a year-end before the cut-off date", "update FSETUP set FDATE = '2023-01-15'",
       "Transaction date is before the Financial Cutoff Date."},
      // 2022 is written first; the 2023 journal then finds its date in no period.
      {"a later year's date outside the periods", "update GLPERIODS set ENDDATE = '2023-03-31' where PERIODID = '202301'",
       "Transaction date is not in a valid accounting period."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts back what the previous case changed, so each case fails for its own reason alone.
    Exec("update FSETUP set FDATE = '2021-01-01'");
    Exec("update GLPERIODS set ENDDATE = '2023-06-30' where PERIODID = '202301'");
    Exec(c.setup);
    ErrorBoxes.clear();
    auto* s = Screen(EncodeDate(2023, 6, 15));
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtConfirmation, "Are you sure", ui::mrYes);
    s->btnUpdateClick();
    ASSERT_EQ(ErrorBoxes.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the text; the cause is looked for anywhere in it.
    EXPECT_EQ(ErrorBoxes[0].rfind("An unexpected error caused posting of the clearing journal entry to fail.\r\rNo "
                                  "account balances will be cleared.\r\rNew Journal creation error:",
                                  0),
              0u)
        << ErrorBoxes[0];
    EXPECT_NE(ErrorBoxes[0].find(c.cause), std::string::npos) << ErrorBoxes[0];
    EXPECT_EQ(Journals(), 0);
    EXPECT_EQ(GlRows(), 6);
    s->Free();
  }
}

// Two programs are attached, this one included, so the message speaks of one other user. The
// warning comes in place of the confirmation, which is why none is scripted.
TEST_F(ClearBalances, AnotherProgramAttachedStopsTheUpdate) {
  auto* s = Screen(EncodeDate(2023, 6, 15), 2);
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtWarning,
                 "There are 1 other user(s) connected to the database.\rAll other users must exit Vyx before the update "
                 "can be posted.",
                 ui::mrOk);
  s->btnUpdateClick();
  EXPECT_EQ(Journals(), 0);
  EXPECT_EQ(GlRows(), 6);
}

TEST_F(ClearBalances, ThisProgramAloneCountsNoOtherUsers) {
  auto* s = Screen(EncodeDate(2023, 6, 15));
  // Without a replacement the form counts the connections itself. Reaching the confirmation shows
  // that this program's own connection is not taken for another user; answering No then ends the
  // test without posting.
  s->ConnectionCount = nullptr;  // the company module's own count
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Are you sure", ui::mrNo);
  s->btnUpdateClick();
  EXPECT_EQ(Journals(), 0);
}

TEST_F(ClearBalances, AnOutOfBalanceYearIsNamedAndNothingIsWritten) {
  // A row on an account missing from the chart is not summed, so 2022 no longer balances.
  Gl("9999", 0, 10, EncodeDate(2022, 8, 1));
  // Expenses in the chart rise to 260 debit, cleared by a credit of 260, while cash still needs a
  // debit of 250. The matching 10 on account 9999 is left out, hence the difference. The year 2023
  // balances but is not posted either.
  Gl("6000", 10, 0, EncodeDate(2022, 8, 1));
  auto* s = Screen(EncodeDate(2023, 6, 15));
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Are you sure", ui::mrYes);
  dialogs.Expect(TMsgDlgType::mtWarning,
                 "The debits and credits of the clearing journal entry for 2022 are out of balance.\rThe clearing entry "
                 "will not be created.\r\rTotal debits : 250.00\r\rTotal credits: 260.00",
                 ui::mrOk);
  s->btnUpdateClick();
  EXPECT_EQ(Journals(), 0);
}

TEST_F(ClearBalances, TheScreenOpensOnlyWhenTheLedgerIsPostedAndHasRows) {
  // This row stays posted throughout, so the mark on the second one decides whether the screen may
  // open.
  Exec("insert into LEDGERTRANS (UNID, TRANSTYPE, AMOUNT, TRANSPOSTED) values (1, 'SALES', 10, 'T')");
  Exec("insert into LEDGERTRANS (UNID, TRANSTYPE, AMOUNT) values (2, 'SALES', 10)");
  // Any mark but 'T' is unposted, whichever side of it the mark sorts.
  for (const std::string mark : {"null", "''", "'F'", "'Y'"}) {
    // The mark is put into the statement as SQL text, quotes included, so that null can be tested
    // along with the text values.
    Exec("update LEDGERTRANS set TRANSPOSTED = " + mark + " where UNID = 2");
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtWarning,
                   "Un-posted transactions exist and must be posted (using the Batch Posting screen)\rbefore you can "
                   "access this screen.",
                   ui::mrOk);
    ShowClearAccountBalances();
    EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmGLZeroBalance>(), nullptr) << "mark " << mark;
  }
  Exec("update LEDGERTRANS set TRANSPOSTED = 'T'");
  // With everything posted the first check passes, and the empty GL file brings up the second one.
  Exec("delete from GLFILE");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtWarning, "There are no posted GL transactions - thus no account balances to be cleared.",
                   ui::mrOk);
    ShowClearAccountBalances();
  }
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmGLZeroBalance>(), nullptr);
  // A single posted row is enough for the screen to open, now without any message.
  Gl("1000", 1, 0, EncodeDate(2022, 5, 1));
  ShowClearAccountBalances();
  EXPECT_NE(coreui::TVyxForm::FindInstance<TfrmGLZeroBalance>(), nullptr);
}

}  // namespace
