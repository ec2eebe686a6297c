// Journals written in one piece: header and line checks, balance at two decimals, the rows of a posted
// journal, and nothing left behind when a line fails.
#include "core/data/ledger/journal.h"

#include <gtest/gtest.h>

#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tests/codes_fixture.h"

namespace {

using namespace core;

// Sets up a ledger in which a journal dated today is accepted: an accounting period and a cut-off
// around today, two ordinary accounts, a bank account and the current earnings account.
class Journals : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    // The settings are freed before and after each test, so that none is carried from one test
    // into the next.
    FreeLedgerSettings();
    today_ = base::TDateTime{GetServerDate().value};
    // Period and cut-off both reach 30 days to either side of today. A journal dated today would
    // fail its date check if either left today out.
    Exec("insert into GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) values ('200701', '01', "
         "'2007', ?, ?)",
         {today_ - 30, today_ + 30});
    Exec("insert into FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) values (1, ?, 30)", {today_ - 30});
    // The description has 45 characters, more than the 40 that a journal line takes over from it.
    Account("1000", "Checking account at First Bank of Long Valley");
    Account("1200", "Receivables");
    Account("3900", "Current earnings");
    Account("5000", "Office supplies");
    // This assignment, not the account number, is what makes 3900 the account that lines may not
    // post to.
    Exec("insert into GLACCTASSIGN (FULL_ACCOUNT, GLTYPE) values ('3900', 'CURREARNEQTY')");
    // Links account 1000 to bank FIRST. A line on 1000 gets its bank code from here, and a posted
    // one also gets a bank register row.
    Exec("insert into BANKACCS (BANKCODE, BACC_ACCTTYPE, GLACCOUNT) values ('FIRST', 'B', '1000')");
  }
  void TearDown() override {
    FreeLedgerSettings();
    CodesTest::TearDown();
  }
  void Account(const std::string& code, const std::string& description) {
    Exec("insert into GLSTRUCTURE (FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE) values (?, ?, 'Assets')", {code, description});
  }
  // The table name is joined into the SQL because a parameter cannot stand for a table.
  int Rows(const std::string& table) { return static_cast<int>(Number("select count(*) from " + table)); }
  base::TDateTime today_;
};

// Runs each line through both ways of checking: IsValid gathers all messages in Errors, while
// Validate(true) throws the first.
TEST_F(Journals, LineChecksCollectTheirMessagesInOrder) {
  // The string constructor repeats a single char, which cannot hold a two-byte letter such as "é",
  // so whole strings are joined instead.
  const auto repeat = [](const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
  };
  // An empty messages list means that the line is expected to be valid. The case "below a cent"
  // has a debit of 0.004, which rounds to 0.00 and so counts as no amount.
  struct Case {
    const char* name;
    int batchType;
    std::string account;
    double debit, credit;
    std::string checkNo, payee;
    std::vector<std::string> messages;
  } cases[] = {
      {"blank, no amounts", jbtGJ, "", 0, 0, "", "", {"GL account cannot be blank.", "Invalid GL account: .",
                                                   "Debit and Credit of line are both 0 (account )."}},
      {"below a cent is zero", jbtGJ, "5000", 0.004, 0, "", "", {"Debit and Credit of line are both 0 (account 5000)."}},
      {"both sides", jbtGJ, "5000", 1, 2, "", "",
       {"Debit and Credit of line cannot both be non-zero (account 5000)."}},
      {"negative", jbtGJ, "5000", -1, 0, "", "",
       {"Debit or Credit of line is negative (account 5000)."}},
      {"unknown", jbtGJ, "5001", 1, 0, "", "", {"Invalid GL account: 5001."}},
      {"current earnings", jbtGJ, "3900", 1, 0, "", "",
       {"Cannot post to the Current Earnings GL account (3900)."}},
      {"check number in GJ", jbtGJ, "5000", 1, 0, "101", "Smith",
       {"Check No. must be blank for non-payroll journal entries (account 5000).",
        "Payee must be blank for non-payroll journal entries (account 5000)."}},
      {"check number in PR", jbtPR, "5000", 1, 0, "101", "Smith", {}},
      {"long check number", jbtPR, "5000", 1, 0, std::string(21, '9'), std::string(51, 'p'),
       {"Check No. exceeds 20 characters (account 5000).", "Payee exceeds 50 characters (account 5000)."}},
      // The limits count characters: accented letters take two bytes each.
      {"accented at the limits", jbtPR, "5000", 1, 0, repeat("é", 20), repeat("ü", 50), {}},
      {"accented past the limits", jbtPR, "5000", 1, 0, repeat("é", 21), repeat("ü", 51),
       {"Check No. exceeds 20 characters (account 5000).", "Payee exceeds 50 characters (account 5000)."}},
  };
  for (const Case& c : cases) {
    TJournal journal;
    // Set before the line is checked, because the same check number and payee are refused in a GJ
    // journal and accepted in a PR one.
    journal.BatchType = c.batchType;
    TJournalDetail& line = journal.AddLine(c.account, "", c.debit, c.credit, "", c.checkNo, c.payee);
    // IsValid has to run before Errors is compared, since it does the checks that fill the list.
    EXPECT_EQ(line.IsValid(), c.messages.empty()) << c.name;
    EXPECT_EQ(line.Errors, c.messages) << c.name;
    if (!c.messages.empty()) {
      try {
        line.Validate(true);
        ADD_FAILURE() << c.name;
      } catch (const EVyxError& e) {
        EXPECT_EQ(e.Message(), c.messages.front()) << c.name;
      }
    }
  }
  // A line that belongs to no journal cannot be checked, and it throws even when Validate is
  // called with false.
  TJournalDetail orphan;
  EXPECT_THROW(orphan.Validate(false), EVyxError);
}

TEST_F(Journals, HeaderChecksAndBalanceAtTwoDecimals) {
  TJournal journal;
  // Post now is true and the balance flag is false, yet MustBalance answers true, so an unbalanced
  // journal cannot be posted by leaving the flag off.
  journal.Setup("", jbtGJ, true, false, base::TDateTime{0}, "", true);
  EXPECT_TRUE(journal.MustBalance());  // post now asks for a balance
  journal.AddLine("5000", "", 100.00, 0);
  journal.AddLine("1200", "", 0, 100.01);
  EXPECT_FALSE(journal.IsValid());
  // Both lines are valid in themselves, so the three messages come from the header and the totals,
  // in the order description, date, balance.
  ASSERT_EQ(journal.Errors.size(), 3u);
  EXPECT_EQ(journal.Errors[0], "The Journal description cannot be blank.");
  // Only the text around the brackets is compared, which leaves the way the date is printed open.
  EXPECT_EQ(journal.Errors[1].rfind("The Journal date (", 0), 0u);
  EXPECT_NE(journal.Errors[1].find(") is not valid: Transaction date is missing, null, or invalid."),
            std::string::npos);
  EXPECT_EQ(journal.Errors[2], "The Journal's debit and credit totals do not balance.");

  // Setup starts the journal over. The new totals 100.004 and 100.001 both round to 100.00 and
  // balance; with the earlier lines still there they would be 200.004 and 200.011, which round to
  // 200.00 and 200.01.
  journal.Setup(std::string(51, 'd'), jbtGJ, true, true, today_, "", true);
  journal.AddLine("5000", "", 100.004, 0);
  journal.AddLine("1200", "", 0, 100.001);
  EXPECT_TRUE(journal.IsBalanced());
  EXPECT_FALSE(journal.IsValid());
  EXPECT_EQ(journal.Errors, std::vector<std::string>{"The journal entry's description exceeds 50 characters."});

  // The credit is now a cent above the rounded debit of 100.00. With the description shortened as
  // well, the balance is the only error left for Save to report.
  journal.Lines.Items(1).Credit = 100.01;
  journal.Description = "Supplies";
  EXPECT_FALSE(journal.IsBalanced());
  try {
    journal.Save();
    FAIL();
  } catch (const EVyxError& e) {
    EXPECT_EQ(e.Message(),
              "New Journal creation error:\r\rThe Journal's debit and credit totals do not balance.\r\rTHE JOURNAL "
              "ENTRY WILL NOT BE CREATED.");
  }
  // Save checks the journal before it writes, so not even the header row exists.
  EXPECT_EQ(Rows("BATCHTTL"), 0);
}

TEST_F(Journals, APostedJournalWritesItsLinesGlRowsAndBankRegister) {
  TJournal journal;
  // The added 0.75 is a time of day, 18:00. The rows are looked up below with the bare date, so
  // the time must not be stored.
  journal.Setup("Bank charges", jbtGJ, true, true, today_ + 0.75, "header note", true);
  journal.UserName = "MARY";
  journal.AddLine("5000", "Paper", 25.5, 0, "line note");
  journal.AddLine("1000", "", 0, 25.5);  // the bank's GL account, no bank code
  journal.Save();

  // Save fills in BatchNo, which the queries below use to find the journal.
  ASSERT_EQ(journal.BatchNo.size(), 8u);
  EXPECT_EQ(Text("select STATUS || '|' || DESCRIPT || '|' || BATCHTYPE || '|' || USERNAME || '|' || NOTES from "
                 "BATCHTTL where BATCH = :P1",
                 {journal.BatchNo}),
            "Posted|Bank charges|GJ|MARY|header note");
  EXPECT_EQ(Number("select count(*) from BATCHTTL where DAT_ = :P1", {today_}), 1);

  TJournalDetail& bank = journal.Lines.Items(1);
  EXPECT_EQ(bank.BankCode, "FIRST");
  // The line was added without a description, so it takes that of the account, cut to 40
  // characters.
  EXPECT_EQ(bank.Description, std::string("Checking account at First Bank of Long Valley").substr(0, 40));
  // The coalesce calls are needed because one null would make the whole joined text null. They
  // also show that a blank check number or note is stored as null.
  EXPECT_EQ(Text("select DES_ || '|' || BANKCODE || '|' || REVERSING || '|' || CONVERTED || '|' || "
                 "coalesce(CHECKNO, 'null') || '|' || coalesce(NOTES, 'null') from BATCHDET where ID = :P1",
                 {bank.ID}),
            bank.Description + "|FIRST|F|F|null|null");
  EXPECT_EQ(Text("select NOTES from BATCHDET where ID = :P1", {journal.Lines.Items(0).ID}), "line note");

  EXPECT_EQ(Rows("GLFILE"), 2);
  // SOURCEREF is the batch type followed by the batch number, so batch 00000123 would give
  // GJ00000123.
  EXPECT_EQ(Text("select SOURCEREF || '|' || OTHERREF || '|' || JTYPE || '|' || TEXTPRINT from GLFILE where ACCOTNO "
                 "= '1000'"),
            "GJ" + journal.BatchNo + "|" + bank.Description + "|Journal|0");
  EXPECT_EQ(Number("select CREDIT from GLFILE where ACCOTNO = '1000' and DATETRANS = :P1", {today_}), 25.5);

  // Only the line on the bank's account reaches the register. Its credit of 25.5 becomes a
  // positive AMOUNT with ISDEPOSIT 'F', and BATCHDET_ID leads back to the line.
  ASSERT_EQ(Rows("BANKTRANSFER"), 1);
  EXPECT_EQ(Text("select TYPES || '|' || ISDEPOSIT || '|' || BANKCODE || '|' || TRANSREF from BANKTRANSFER"),
            "Journal|F|FIRST|" + bank.Description);
  EXPECT_EQ(Number("select AMOUNT from BANKTRANSFER"), 25.5);
  EXPECT_EQ(Number("select BATCHDET_ID from BANKTRANSFER"), bank.ID);
  EXPECT_NE(Number("select TRANSFERNO from BANKTRANSFER"), Number("select UNIID from BANKTRANSFER"));
}

TEST_F(Journals, WithoutPostNowNoGlRowsAndAnEmptyJournalBalances) {
  TJournal journal;
  // Neither posting nor balance is asked for, so a debit of 10 against a credit of 4 is saved with
  // the status Open.
  journal.Setup("Payroll", jbtPR, false, false, today_, "", true);
  journal.AddLine("1000", "", 10, 0, "", "101", "Smith");
  journal.AddLine("5000", "", 0, 4);
  journal.Save();
  EXPECT_EQ(Text("select STATUS from BATCHTTL where BATCH = :P1", {journal.BatchNo}), "Open");
  EXPECT_EQ(Text("select BANKCODE || '|' || CHECKNO || '|' || PAYEE from BATCHDET where ACCT = '1000'"),
            "FIRST|101|Smith");
  EXPECT_EQ(Rows("GLFILE"), 0);
  EXPECT_EQ(Rows("BANKTRANSFER"), 0);

  // Without lines the totals are 0 and 0, which counts as balanced, so the status depends only on
  // whether posting was asked for.
  for (bool postNow : {false, true}) {
    TJournal empty;
    empty.Setup("Nothing", jbtGJ, postNow, false, today_, "", true);
    empty.Save();
    EXPECT_EQ(Text("select STATUS from BATCHTTL where BATCH = :P1", {empty.BatchNo}), postNow ? "Posted" : "Balanced");
  }
  // Both rows belong to the payroll journal; the empty journals wrote only their headers.
  EXPECT_EQ(Rows("BATCHDET"), 2);
}

TEST_F(Journals, AFailingLineLeavesNoRowOfTheJournal) {
  TJournal journal;
  journal.Setup("Too long a note", jbtGJ, true, true, today_, "", true);
  journal.AddLine("5000", "", 5, 0);
  // The value passes the journal's own checks and fails only when the row is written, so the
  // failure comes after Save has begun its work in the database.
  journal.AddLine("1200", "", 0, 5).Converted = "TOO LONG";  // refused by the column
  try {
    journal.Save();
    FAIL();
  } catch (const EVyxError& e) {
    // The middle of the message is the database's own text, so only the fixed beginning and end
    // are compared.
    const std::string message = e.Message();
    EXPECT_EQ(message.rfind("New Journal creation error:\r\r", 0), 0u);
    const std::string tail = "\r\rTHE JOURNAL ENTRY WILL NOT BE CREATED.";
    EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
  }
  db::TDatabase* database = TDMVyx::GetJobDatabase();
  // A failed Save must end the transaction it started, or the next StartTransaction on this shared
  // connection would meet an open one.
  EXPECT_FALSE(database->InTransaction());
  for (const char* table : {"BATCHTTL", "BATCHDET", "GLFILE", "BANKTRANSFER"}) EXPECT_EQ(Rows(table), 0) << table;

  // Inside the caller's transaction the rows stay until the caller rolls back.
  journal.Lines.Items(1).Converted = "F";
  // Save now neither starts nor ends a transaction; both are left to the caller. The same journal
  // object can be saved again after the failure.
  journal.OwnTransaction = false;
  database->StartTransaction();
  journal.Save();
  EXPECT_TRUE(database->InTransaction());
  EXPECT_EQ(Rows("GLFILE"), 2);
  database->Rollback();
  for (const char* table : {"BATCHTTL", "BATCHDET", "GLFILE", "BANKTRANSFER"}) EXPECT_EQ(Rows(table), 0) << table;

  // A journal that owns its transaction refuses to run inside somebody else's, and leaves it open.
  journal.OwnTransaction = true;
  database->StartTransaction();
  // The refusal must not roll back work that is not the journal's own, so the caller still has to
  // end the transaction.
  EXPECT_THROW(journal.Save(), EVyxError);
  EXPECT_TRUE(database->InTransaction());
  database->Rollback();
}

}  // namespace
