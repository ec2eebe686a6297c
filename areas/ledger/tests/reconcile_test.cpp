// Account reconciliation headless against a fresh company database: the cash book's lines and deposit slips,
// matching and the balance test, posting in one transaction, saved sessions, the screen lock, the history's
// reversal, the reconciliation journal and the account balances inquiry.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "areas/ledger/banking/bank_inquiry.h"
#include "areas/ledger/banking/deposit_inq.h"
#include "areas/ledger/ledger_commands.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/ledger/banking/reconcile.h"
#include "areas/ledger/banking/reconcile_history.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/startup/login_utils.h"
#include "areas/shell/startup/main_program.h"
#include "areas/shell/users/user_message_flags.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/error_box.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tests/codes_fixture.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/report/preview.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace ledger;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;
using ui::TMsgDlgType;

// SetUp makes this the current user, so a lock taken by the cash book carries this number. The
// lock test uses the number plus one for the other user.
constexpr double kReconcilingUser = 7;

// The helpers write source rows straight into the tables, so a test controls keys, dates and
// amounts exactly and can then predict the cash book's lines. Forms are owned by the application
// object, which is why a test may leave one open for TearDown.
class Reconcile : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    core::FreeLedgerSettings();
    coreui::ReportPrintSettings() = {};
    // ReportTexts reads the pages from the report's preview, so printing has to go there. The line
    // before first resets the shared settings, so that nothing set by another test remains.
    coreui::ReportPrintSettings().ShowPreview = true;
    shell::TLoginUtils::SetCurrentUserNum(kReconcilingUser);
    // The call returns the handler it replaces; TearDown puts that one back, so the change does
    // not reach other tests.
    previousErrorBox_ = core::UseDialogsForErrorBox();
    // The time of day is cut off, so date arithmetic in the tests gives whole days and the
    // inquiry's floored dates can be compared with today_ exactly.
    today_ = base::TDateTime{std::floor(core::GetServerDate().value)};
    // The period runs from 90 days back to 30 days ahead and so covers the dates the tests use,
    // which lie between today - 10 and today + 3.
    Exec("insert into GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) values ('200701', '01', "
         "'2007', ?, ?)",
         {today_ - 90, today_ + 30});
    Exec("insert into FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) values (1, ?, 30)", {today_ - 30});
    // These four accounts exist; 9999, which some bank accounts name, is left out on purpose so
    // that the journal checks find an account that is not there.
    for (const char* gl : {"1000", "2100", "4100", "6100"})
      Exec("insert into GLSTRUCTURE (FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE) values (?, ?, 'Assets')",
           {std::string(gl), std::string("Account ") + gl});
    // The template test saves its report file here, and the folder has to exist before that.
    std::filesystem::create_directories(folder_.Path("Reports"));
    // Pay gives each payment REFNO 1 and no name of its own; the tests expect this invoice's
    // customer, Acme, as the name on the payment's line.
    Exec("insert into INVOICE (REFNO, JOBNO, CUSTNAME) values (1, 'J1', 'Acme')");
  }
  // Windows are freed first, while the database and the user are still set up. The loop takes form
  // 0 each time because the list shrinks with each freed form.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    shell::TLoginUtils::SetCurrentUserNum(0);
    core::SetErrorBoxHandler(previousErrorBox_);
    core::FreeLedgerSettings();
    CodesTest::TearDown();
  }
  // The kind is B for a bank, C for a credit card and M for a merchant account; only M is stored
  // as not reconcilable. By default interest has an account and fees have none, which the refusal
  // tests rely on.
  void Account(const std::string& code, const std::string& kind, const std::string& gl = "1000",
               const std::string& interest = "4100", const std::string& fees = "") {
    Exec("insert into BANKACCS (BANKCODE, DESCRIPT, BACC_ACCTTYPE, BACC_ACTIVE, GLACCOUNT, GLACCT_INTEREST, "
         "GLACCT_FEES, BACC_RECONCILE) values (?, ?, ?, 'T', ?, ?, ?, ?)",
         {code, code + " account", kind, gl, interest, fees, std::string(kind == "M" ? "F" : "T")});
  }
  // A pgroup of 0 makes the payment a group of its own, so payment 1 can be found as GroupID 1. A
  // deposit number of 0 or an empty deposit reference is stored as null, meaning the payment is on
  // no slip.
  void Pay(double no, const std::string& bank, double amount, base::TDateTime date, const std::string& types = "Check",
           double pgroup = 0, double depositNo = 0, const std::string& depositRef = "") {
    Exec("insert into PAYMENT (PAYMENTNO, REFNO, BANKCODE, AMOUNT, TYPES, PGROUP, PAYDATE, PAYREF, DEPOSITNO, "
         "DEPOSITREF) values (?, 1, ?, ?, ?, ?, ?, ?, ?, ?)",
         {no, bank, amount, types, pgroup == 0 ? no : pgroup, date, "R" + std::to_string(static_cast<int>(no)),
          depositNo == 0 ? base::Variant::Null() : base::Variant(depositNo),
          depositRef.empty() ? base::Variant::Null() : base::Variant(depositRef)});
  }
  void Slip(double uno, const std::string& bank, const std::string& ref, base::TDateTime date) {
    Exec("insert into DEPOSIT (UNO, BANKCODE, DEPOSITREF, PAYDATE) values (?, ?, ?, ?)", {uno, bank, ref, date});
  }
  // A bankDep other than 0 puts the customer deposit on that slip; 0 is stored as null and leaves
  // it a line of its own.
  void CustDeposit(double uniid, const std::string& bank, double amount, base::TDateTime date, double bankDep = 0) {
    Exec("insert into CUSTDEPOSIT (UNIID, BANKCODE, DEPOSITAMOUNT, DEPOSITDATE, DEPOSITREF, CUSTNAME, BANKDEP_UNO) "
         "values (?, ?, ?, ?, ?, 'Acme', ?)",
         {uniid, bank, amount, date, "D" + std::to_string(static_cast<int>(uniid)),
          bankDep == 0 ? base::Variant::Null() : base::Variant(bankDep)});
  }
  // The amount is passed positive and the in flag gives the direction: 90 with false shows as -90
  // in Lines. As with customer deposits, bankDep 0 means no slip.
  void Transfer(double uniid, const std::string& bank, double amount, bool in, base::TDateTime date,
                const std::string& types = "Transfer", double bankDep = 0) {
    Exec("insert into BANKTRANSFER (UNIID, BANKCODE, AMOUNT, ISDEPOSIT, TRANSDATE, TYPES, TRANSREF, BANKDEP_UNO) "
         "values (?, ?, ?, ?, ?, ?, ?, ?)",
         {uniid, bank, amount, std::string(in ? "T" : "F"), date, types, "T" + std::to_string(static_cast<int>(uniid)),
          bankDep == 0 ? base::Variant::Null() : base::Variant(bankDep)});
  }
  // The payment number also serves as EGROUP, so the tests find supplier payment 30 as GroupID 30.
  // The row is already marked paid.
  void SupplierPayment(double no, const std::string& bank, double total, base::TDateTime date,
                       const std::string& checkNo) {
    Exec("insert into EXPENSEPAID (EXPENSENO, BANKCODE, TOTAL, PDDATE, PAID, EGROUP, CHECKNO, PAYREF, PAYTYPE, "
         "SUPPLIER) values (?, ?, ?, ?, 'T', ?, ?, 'web', 'Check', 'Parts Co')",
         {no, bank, total, date, no, checkNo});
  }
  // Header and detail get the same number, so a test can reverse the header or read the detail's
  // mark by the one number it passed.
  void CardCharge(double no, const std::string& bank, double amount, base::TDateTime date) {
    Exec("insert into CCARD_EXP_HDR (CCEH_TRANNO, CCEH_BANKCODE, CCEH_REFERENCE) values (?, ?, 'Stmt')", {no, bank});
    Exec("insert into CCARD_EXP_DTL (CCED_UNIQNO, CCED_TRANNO, CCED_AMOUNT, CCED_POSTDATE, CCED_PAYEE) values (?, ?, "
         "?, ?, 'Fuel')",
         {no, no, amount, date});
  }
  // Prepares and loads the screen without showing it modally, so the test can work it step by
  // step. Prepare has to come first, as it tells the form which account to load.
  TfrmBusCash* Book(const std::string& code) {
    auto* f = ui::Create<TfrmBusCash>(&ui::Application());
    f->Prepare(code, code + " account", "NEW", 0);
    f->LoadReconciliation();
    return f;
  }
  // Every line as "PayType|Name|amount", sorted.
  static std::vector<std::string> Lines(TfrmBusCash& f) {
    std::vector<std::string> lines;
    db::TMemData& m = f.dxMemData;
    for (m.First(); !m.Eof(); m.Next()) {
      // Each line has separate income and expense columns. Types tells which one holds the amount
      // and so which sign to write: a supplier payment of 70 becomes -70.
      const bool income = m.FieldByName("Types").AsString() == "Income";
      lines.push_back(m.FieldByName("PayType").AsString() + "|" + m.FieldByName("Name").AsString() + "|" +
                      (income ? "+" : "-") +
                      base::FormatFloat("0.##", m.FieldByName(income ? "Income" : "Expense").AsFloat()));
    }
    // Sorting makes the expected lists independent of the load order. The order is by character
    // code, so C/Deposit precedes Check and +60 precedes -90.
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  // Finds a line by its pay type, which several lines may share; tests that need one particular
  // payment locate its GroupID instead. A failed ASSERT leaves only this helper, not the calling
  // test.
  static void Focus(TfrmBusCash& f, const std::string& payType) {
    ASSERT_TRUE(f.dxMemData.Locate("PayType", payType)) << payType;
  }
  std::vector<std::string> ReportTexts(TfrmBusCash& f) {
    std::vector<std::string> texts;
    // Without a preview the result is an empty list, so a test that looks for expected texts fails
    // on them rather than on a null pointer.
    rpt::TppPreview* preview = f.ppReportcashbook2.Preview();
    if (!preview) return texts;
    // All pages are built before they are read, so that texts on later pages are included.
    preview->MakeAllPages();
    for (const rpt::TppPage& p : preview->Pages())
      for (const std::string& t : p.Texts()) texts.push_back(t);
    return texts;
  }
  base::TDateTime today_;
  coreui_tests::TProgramFolder folder_;
  core::TErrorBoxHandler previousErrorBox_;
};

// Both accounts get the same set of rows, and only the first is opened. A query that forgets the
// bank code would therefore show up as doubled lines or a larger slip.
TEST_F(Reconcile, TheNineSourcesLoadForTheAccountAloneAndADepositSlipIsOneLine) {
  Account("BANK", "B");
  Account("OTHER", "B");
  for (const std::string bank : {"BANK", "OTHER"}) {
    // The second account's keys are shifted by 100, so its slip is 150 and its payments 101 to
    // 104; the rows stay distinct while the amounts are equal.
    const double k = bank == "BANK" ? 0 : 100;
    Pay(k + 1, bank, 100, today_ - 5);
    Pay(k + 2, bank, 3, today_ - 5, "Rounding");
    Pay(k + 3, bank, 4, today_ - 5, "DISCOUNT");
    Slip(k + 50, bank, bank + " slip", today_ - 4);
    Pay(k + 4, bank, 200, today_ - 4, "Check", 0, k + 50, bank + " slip");
    CustDeposit(k + 10, bank, 30, today_ - 4, k + 50);
    Transfer(k + 20, bank, 20, true, today_ - 4, "Journal", k + 50);
    CustDeposit(k + 11, bank, 40, today_ - 3);
    Transfer(k + 21, bank, 60, true, today_ - 3);
    SupplierPayment(k + 30, bank, 70, today_ - 2, "1001");
    SupplierPayment(k + 31, bank, 80, today_ - 2, "");
    Transfer(k + 22, bank, 90, false, today_ - 1);
    CardCharge(k + 40, bank, 15, today_ - 1);
  }
  TfrmBusCash* f = Book("BANK");
  // The slip's 250 is payment 4 with 200, customer deposit 10 with 30 and journal transfer 20 with
  // 20, and none of these appears again alone. The rounding and discount payments give no line,
  // and supplier payment 31 is listed although it has no check number.
  EXPECT_EQ(Lines(*f), (std::vector<std::string>{"C/Deposit|Acme|+40", "Check|Acme|+100", "Check|Parts Co|-70",
                                                 "Check|Parts Co|-80", "Deposit|Deposit Slip|+250",
                                                 "Transfer||+60", "Transfer||-90"}));
  Focus(*f, "Deposit");
  EXPECT_EQ(f->dxMemData.FieldByName("PayRef").AsString(), "BANK slip");
  f->ToggleMatch();
  EXPECT_DOUBLE_EQ(f->IncomeTotal, 250);
  // The match so far is in the loaded lines only; this writes it to the source rows. One slip line
  // has to mark rows in three tables, and the queries below would list more than one key if a row
  // outside the slip were marked.
  f->SaveMatchMarks();
  EXPECT_EQ(Text("select list(cast(PAYMENTNO as integer) || MATCH) from PAYMENT where MATCH = 'T'"), "4T");
  EXPECT_EQ(Text("select list(cast(UNIID as integer) || MATCH) from CUSTDEPOSIT where MATCH = 'T'"), "10T");
  EXPECT_EQ(Text("select list(cast(UNIID as integer) || MATCH) from BANKTRANSFER where MATCH = 'T'"), "20T");
  // Read back from the database, the matched total is the slip's.
  f->LoadReconciliation();
  EXPECT_DOUBLE_EQ(f->IncomeTotal, 250);

  // Details open for a deposit slip only.
  Focus(*f, "Deposit");
  f->DisplayDetails();
  auto* slip = coreui::TVyxForm::FindInstance<TfrmDepositInq>();
  ASSERT_NE(slip, nullptr);
  // The details window is given the slip's own number, 50, and not that of a payment on it.
  EXPECT_EQ(slip->Number, 50);
  Focus(*f, "C/Deposit");
  TScriptedDialogs dialogs;
  // A customer deposit that is on no slip has no details, so the request ends in this message. The
  // answer has to be scripted before the call that asks for it.
  dialogs.ExpectAny("Details can only be shown for Deposits and Merchant Account Transfers.", ui::mrOk);
  f->DisplayDetails();
}

// Runs the entries as the menu does. The account choice opens twice, first with no account and
// then with one; the second time it leads through the cash book to a posted statement, and the
// inquiry opens last.
TEST_F(Reconcile, TheMenuEntriesOpenTheAccountChoiceAndTheInquiry) {
  InstallLedgerCommands();
  TModalScript modal;
  TScriptedDialogs dialogs;
  int choices = 0, books = 0, inquiries = 0;
  modal.On<TfrmBankCdSel>([&](TfrmBankCdSel& f) {
    // The first opening finds an empty list, so Reconcile asks for an account and opens no cash
    // book.
    if (++choices == 1) {
      dialogs.ExpectAny("Sorry - An Account needs to be selected", ui::mrOk);
      f.btnReconcileClick();
      f.SetModalResult(ui::mrCancel);
      return;
    }
    // Nothing has been posted yet, so the balance is 0. The click below runs the whole cash book
    // dialog, handled further down, before it returns.
    EXPECT_EQ(f.memAccounts.FieldByName("NEWBLAN").AsFloat(), 0);
    f.btnReconcileClick();
    // The list was rebuilt when the cash book closed.
    EXPECT_EQ(f.memAccounts.FieldByName("NEWBLAN").AsFloat(), 100);
    f.SetModalResult(ui::mrCancel);
  });
  modal.On<TfrmBusCash>([&](TfrmBusCash& f) {
    ++books;
    // The cash book is opened from the choice window, which stays alive beneath it and is there to
    // be refreshed afterwards.
    EXPECT_EQ(TfrmBankCdSel::Instance() != nullptr, true);
    ASSERT_TRUE(f.dxMemData.Locate("GroupID", 1.0));
    f.ToggleMatch();
    // The account starts at 0 and payment 1 brings 100, so a new balance of 100 balances and
    // allows the update.
    f.EdNewBalance->SetValue(100);
    f.ednewdesc->SetText("First");
    // Setting the value from code does not leave the field, so the exit handler is called by hand
    // to run the balance test before the update.
    f.EdNewBalanceExit();
    f.btnUpdateClick();
    f.btnCloseClick();
  });
  modal.On<TfrmBankInquiry>([&](TfrmBankInquiry& f) {
    ++inquiries;
    EXPECT_TRUE(f.memCash.Locate("bankcode", std::string("BANK")));
    f.SetModalResult(ui::mrCancel);
  });
  (*shell::FindMenuCommand("BusinessCashbook1"))(nullptr);
  // The account and its payment are added only now, between the two openings, so that the first
  // one sees no account.
  Account("BANK", "B");
  Pay(1, "BANK", 100, today_ - 5);
  (*shell::FindMenuCommand("BusinessCashbook1"))(nullptr);
  (*shell::FindMenuCommand("BankInquiry1"))(nullptr);
  // The checks inside the handlers count only if the handlers ran; these totals prove that each
  // window opened as often as expected.
  EXPECT_EQ(choices, 2);
  EXPECT_EQ(books, 1);
  EXPECT_EQ(inquiries, 1);
  // The installed commands are not part of the fixture's own cleanup, so the test removes them
  // itself.
  shell::ClearMenuCommands();
}

TEST_F(Reconcile, ACardAccountListsItsChargesAndMerchantAccountsAreNotOffered) {
  Account("VISA", "C", "2100");
  Account("MERCH", "M");
  Account("BANK", "B");
  CardCharge(1, "VISA", 15, today_ - 1);
  // The reversal is stored on the header, while the charge's amount is in the detail; the cash
  // book must therefore look at the header to leave out the charge of 15.
  Exec("update CCARD_EXP_HDR set CCEH_REVERSED = 'T' where CCEH_TRANNO = 1");
  CardCharge(2, "VISA", 25, today_ - 1);
  TfrmBusCash* f = Book("VISA");
  EXPECT_EQ(Lines(*f), (std::vector<std::string>{"CardCharge|Fuel|-25"}));
  // On a card account, income lines are payments to the card and expense lines are charges, so the
  // headings change and the interest button is hidden.
  EXPECT_EQ(f->lblIncome->Caption(), "Payments");
  EXPECT_EQ(f->lblExpense->Caption(), "(-) Charges");
  EXPECT_EQ(f->btnFees->Caption(), "Ccard Fees");
  EXPECT_FALSE(f->btnInterest->Visible());
  Focus(*f, "CardCharge");
  f->ToggleMatch();
  f->SaveMatchMarks();
  // A charge's mark is kept on the detail row, in a column of its own, and not on the statement
  // header.
  EXPECT_EQ(Text("select CCED_MATCH from CCARD_EXP_DTL where CCED_UNIQNO = 2"), "T");
  f->Free();

  auto* choice = ui::Create<TfrmBankCdSel>(&ui::Application());
  std::vector<std::string> codes;
  for (choice->memAccounts.First(); !choice->memAccounts.Eof(); choice->memAccounts.Next())
    codes.push_back(choice->memAccounts.FieldByName("BANKCODE").AsString() + ":" +
                    choice->memAccounts.FieldByName("ACCTTYPE").AsString());
  // The codes are not sorted here, so the order of the list is checked too. MERCH is missing,
  // being of kind M.
  EXPECT_EQ(codes, (std::vector<std::string>{"BANK:Bank Account", "VISA:Credit Card"}));
  // There is one starting row for each of the two accounts offered, and none for the merchant
  // account.
  EXPECT_EQ(Number("select count(*) from RECONCIL where BEGINBAL = 'T' and REF = 'New'"), 2);
}

// Two payment groups in one deposit make two slip lines; the deposit's other rows are counted in one of them.
TEST_F(Reconcile, EachSlipLineOfADepositMarksOnlyWhatItCounts) {
  Account("BANK", "B");
  Slip(50, "BANK", "Slip", today_ - 4);
  // The slip holds groups 4 and 5, with 200 and 300. The customer deposit of 30 and the transfer
  // of 20 belong to no group, so their 50 makes the lines either 250 and 300 or 200 and 350.
  Pay(4, "BANK", 200, today_ - 4, "Check", 4, 50, "Slip");
  Pay(5, "BANK", 300, today_ - 4, "Check", 5, 50, "Slip");
  CustDeposit(10, "BANK", 30, today_ - 4, 50);
  Transfer(20, "BANK", 20, true, today_ - 4, "Journal", 50);
  TfrmBusCash* f = Book("BANK");
  EXPECT_EQ(Lines(*f).size(), 2u);
  struct TCase {
    double Group, Other, Paid;
    const char* Order;  // as the grid may be sorted
  };
  // Each group is matched alone under both sort orders, because what a line marks must not depend
  // on where it stands in the grid.
  for (const TCase& c : {TCase{4, 5, 200, "GroupID"}, TCase{5, 4, 300, "GroupID"}, TCase{4, 5, 200, "GroupID DESC"},
                         TCase{5, 4, 300, "GroupID DESC"}}) {
    SCOPED_TRACE(std::to_string(c.Group) + " " + c.Order);
    f->LoadReconciliation();
    f->dxMemData.SortOn(c.Order);
    // The case before saved its marks and the reload brought them back. They are cleared here, and
    // the save below must also remove them from the rows.
    f->btnUnMatchAllClick();
    ASSERT_TRUE(f->dxMemData.Locate("GroupID", c.Group));
    const double line = f->dxMemData.FieldByName("Income").AsFloat();
    // The test does not fix which line carries the extra 50. It works it out: for group 4, a line
    // of 250 against 200 paid means that the deposit and the transfer must be marked with it.
    const bool holdsDeposits = line != c.Paid;
    f->ToggleMatch();
    f->SaveMatchMarks();
    const auto group = [](double g) { return " where PGROUP = " + std::to_string(static_cast<int>(g)); };
    EXPECT_EQ(Text("select MATCH from PAYMENT" + group(c.Group)), "T");
    // MATCH may be null on a row never marked, hence the coalesce. Marking the other group here
    // would count money that the matched line did not show.
    EXPECT_NE(Text("select coalesce(MATCH, '') from PAYMENT" + group(c.Other)), "T");
    EXPECT_EQ(Text("select coalesce(MATCH, '') from CUSTDEPOSIT") == "T", holdsDeposits);
    EXPECT_EQ(Text("select coalesce(MATCH, '') from BANKTRANSFER") == "T", holdsDeposits);
    f->LoadReconciliation();
    EXPECT_DOUBLE_EQ(f->IncomeTotal, line);  // what is marked is what the line showed
  }
}

TEST_F(Reconcile, MatchAndIgnoreExcludeEachOtherAndMatchAllStopsAtTheStatementDate) {
  Account("BANK", "B");
  Pay(1, "BANK", 100, today_ - 5);
  Pay(2, "BANK", 50, today_ + 3);
  SupplierPayment(30, "BANK", 70, today_ - 2, "1001");
  TfrmBusCash* f = Book("BANK");
  Focus(*f, "Check");
  // Three lines have the pay type Check, so this makes sure the first one found is an incoming
  // payment; the locate below then picks payment 1 itself.
  ASSERT_EQ(f->dxMemData.FieldByName("Types").AsString(), "Income");
  ASSERT_TRUE(f->dxMemData.Locate("GroupID", 1.0));
  f->ToggleMatch();
  // Ignoring a matched line takes its match away, and its 100 leaves the total. Matching it again
  // clears the ignore mark in the same way.
  f->ToggleIgnore();
  EXPECT_EQ(f->dxMemData.FieldByName("Match").AsString(), "F");
  EXPECT_EQ(f->dxMemData.FieldByName("IGNORE").AsString(), "T");
  EXPECT_DOUBLE_EQ(f->IncomeTotal, 0);
  f->ToggleMatch();
  EXPECT_EQ(f->dxMemData.FieldByName("IGNORE").AsString(), "F");
  EXPECT_DOUBLE_EQ(f->IncomeTotal, 100);

  f->btnMatchAllClick();
  EXPECT_DOUBLE_EQ(f->IncomeTotal, 100);  // the payment after the statement date stays open
  EXPECT_DOUBLE_EQ(f->ExpenseTotal, 70);
  ASSERT_TRUE(f->dxMemData.Locate("GroupID", 2.0));
  EXPECT_EQ(f->dxMemData.FieldByName("Match").AsString(), "F");

  // Matched 30; the statement moves 30 -0.01 or 30 + 0.02.
  struct TCase {
    double NewBalance;
    bool Balanced;
    const char* Status;
  };
  // Matched are 100 in and 70 out, so 1000 leads to 1030. A cent either way still balances;
  // 1030.02 lacks 0.02 in deposits, and 1029.90 lacks 0.10 in payments.
  for (const TCase& c : {TCase{1030.01, true, "You are in balance with your new Statement Amount - To post this "
                                              "please click on the Update Button"},
                         TCase{1029.99, true, "You are in balance"},
                         TCase{1030.02, false, "You need to match more Deposits to balance to your new Statement Amount"},
                         TCase{1029.90, false, "You need to match more Payments to balance"}}) {
    f->EdPrevBalance->SetValue(1000);
    f->EdNewBalance->SetValue(c.NewBalance);
    f->EdNewBalanceExit();
    EXPECT_EQ(f->btnUpdate->Enabled(), c.Balanced) << c.NewBalance;
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // caption begins with the expected text and leaves its ending open.
    EXPECT_EQ(f->lblMatchedInfo->Caption().rfind(c.Status, 0), 0u) << f->lblMatchedInfo->Caption();
  }
  f->btnUnMatchAllClick();
  EXPECT_DOUBLE_EQ(f->IncomeTotal, 0);
  EXPECT_DOUBLE_EQ(f->ExpenseTotal, 0);
}

// Gives the account one row for each outcome of a posting: payment 1 to match, payment 2 to
// ignore, supplier payment 30 to match as an expense, and transfer 20 to leave open.
class ReconcilePosting : public Reconcile {
 protected:
  void SetUp() override {
    Reconcile::SetUp();
    Account("BANK", "B");
    Pay(1, "BANK", 100, today_ - 5);
    Pay(2, "BANK", 40, today_ - 5);
    SupplierPayment(30, "BANK", 70, today_ - 2, "1001");
    Transfer(20, "BANK", 10, false, today_ - 1);
  }
  // Matches payment 1 and the supplier payment, ignores payment 2 and leaves the transfer open; balance 1,030.
  TfrmBusCash* Ready() {
    TfrmBusCash* f = Book("BANK");
    EXPECT_TRUE(f->dxMemData.Locate("GroupID", 1.0));
    f->ToggleMatch();
    EXPECT_TRUE(f->dxMemData.Locate("GroupID", 2.0));
    f->ToggleIgnore();
    EXPECT_TRUE(f->dxMemData.Locate("GroupID", 30.0));
    f->ToggleMatch();
    // The matched lines bring 100 - 70 = 30, so 1000 and 1030 agree. The exit handler must run
    // after both balances are set, as it decides whether the update is enabled.
    f->EdPrevBalance->SetValue(1000);
    f->EdNewBalance->SetValue(1030);
    f->ednewdesc->SetText("December");
    f->ednewref->SetText("ST-12");
    f->EdNewBalanceExit();
    EXPECT_TRUE(f->btnUpdate->Enabled());
    return f;
  }
};

TEST_F(ReconcilePosting, MarksTheMatchedAndIgnoredRowsWritesTheStatementAndPrintsTheReport) {
  // Payment 1 went through the bank-clearing account and so did its GL row; the supplier payment's GL row did not.
  Exec("update PAYMENT set PRE_BANKCLEAR = 'T' where PAYMENTNO = 1");
  // The supplier payment is flagged in its own row, but its GL rows below say F. The two disagree
  // on purpose, to show which of them the total follows.
  Exec("update EXPENSEPAID set PRE_BANKCLEAR = 'T'");
  for (auto [unid, source, cleared] : {std::tuple{500.0, 1.0, "T"}, {501.0, 30.0, "F"}}) {
    Exec("insert into LEDGERTRANS (UNID, SOURCEID) values (?, ?)", {unid, source});
    // Two GL rows of the same ledger row: the payment still counts once.
    for (double uniq : {unid, unid + 100})
      Exec("insert into GLFILE (UNIQID, LTUID, PRE_BANKCLEAR) values (?, ?, ?)", {uniq, unid, std::string(cleared)});
  }
  TfrmBusCash* f = Ready();
  // No statement has been posted for the account, so its opening balance may still be typed.
  EXPECT_TRUE(f->PrevBalanceTypable);
  f->btnUpdateClick();
  const double reconId = Number("select RECONID from RECONCIL where DESCRPT = 'December'");
  ASSERT_NE(reconId, 0);
  EXPECT_EQ(Text("select REF || '|' || POSTED || '|' || cast(PREVBLAN as integer) || '|' || cast(NEWBLAN as integer) from RECONCIL where RECONID = :P1",
                 {reconId}),
            "ST-12|T|1000|1030");
  // Payment 1 counts once with its 100, although GL rows 500 and 600 both belong to it; counting
  // each would give -200. The supplier payment's 70 stays out because its GL rows are not flagged.
  EXPECT_EQ(Number("select BANKCLEAR_TOTAL from RECONCIL where RECONID = :P1", {reconId}), -100);
  // The ignored payment 2 is closed with the statement just like the matched payment 1. The inner
  // select sorts the rows so that the list has a fixed order.
  EXPECT_EQ(Text("select list(cast(PAYMENTNO as integer) || POSTED, ',') from (select * from PAYMENT where RECONNO = :P1 order by "
                 "PAYMENTNO)",
                 {reconId}),
            "1T,2T");
  EXPECT_EQ(Number("select count(*) from EXPENSEPAID where RECONNO = :P1 and POSTED = 'T'", {reconId}), 1);
  // The transfer was neither matched nor ignored, so it stays unposted and comes up again in the
  // next session.
  EXPECT_EQ(Text("select coalesce(POSTED, 'F') from BANKTRANSFER where UNIID = 20"), "F");
  std::vector<std::string> texts = ReportTexts(*f);
  for (const char* expected : {"Bank Reconciliation Report", "Bank Account ID: ", "BANK", "Opening Balance", "Yes",
                               "Reconciled Items:", "December"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;

  // The next session starts from the posted balance, which cannot be typed, with only the transfer open.
  EXPECT_DOUBLE_EQ(f->EdPrevBalance->Value(), 1030);
  EXPECT_FALSE(f->PrevBalanceTypable);
  EXPECT_TRUE(f->EdPrevBalance->ReadOnly());
  // The new balance is null and not 0, since 0 would be a valid statement balance.
  EXPECT_TRUE(f->EdNewBalance->IsNullValue());
  EXPECT_EQ(Lines(*f), (std::vector<std::string>{"Transfer||-10"}));
}

TEST_F(ReconcilePosting, ATemplateFileReplacesTheBuiltInReport) {
  TfrmBusCash* f = Ready();
  rpt::TppReport& r = f->ppReportcashbook2;
  auto* title = dynamic_cast<rpt::TppLabel*>(r.FindComponent("ppTitle"));
  ASSERT_NE(title, nullptr);
  // The caption is changed only long enough to save a template that can be told apart from the
  // built-in report.
  title->Caption = "Our Statement Check";
  r.SaveToFile(folder_.Path("Reports/ppReportcashbook2.rtm"));
  // The form's own report gets its title back before printing. Otherwise the changed text would
  // appear even if the file were never read.
  title->Caption = "Bank Reconciliation Report";
  f->btnReportClick();
  std::vector<std::string> texts = ReportTexts(*f);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Our Statement Check"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Bank Reconciliation Report"), texts.end());
}

TEST_F(ReconcilePosting, AFailureAfterTheMarksLeavesNoMarkAndNoStatement) {
  Exec("create exception E_TEST_RECON 'forced'");
  // The trigger refuses only the statement named December, so other rows of RECONCIL, such as an
  // account's starting row, can still be written when the screen opens.
  Exec("create trigger RECONCIL_FAIL for RECONCIL active before insert position 0 as begin if (new.DESCRPT = "
       "'December') then exception E_TEST_RECON; end");
  TfrmBusCash* f = Ready();
  EXPECT_ANY_THROW(f->btnUpdateClick());
  // The statement and the marks share one transaction, so the refused insert also takes back the
  // posted flags and statement numbers on payments and supplier payments.
  EXPECT_EQ(Number("select count(*) from RECONCIL where DESCRPT = 'December'"), 0);
  EXPECT_EQ(Number("select count(*) from PAYMENT where POSTED = 'T' or RECONNO is not null"), 0);
  EXPECT_EQ(Number("select count(*) from EXPENSEPAID where POSTED = 'T' or RECONNO is not null"), 0);
}

TEST_F(ReconcilePosting, ASavedSessionNeedsBothDescriptionAndBalanceAndIsResumed) {
  TfrmBusCash* f = Book("BANK");
  f->ednewdesc->SetText("December");
  {
    TScriptedDialogs dialogs;
    dialogs.ExpectAny("Please enter a New Statement Description.", ui::mrOk);
    f->btnSaveClick();
  }
  // The description was given but the new balance is still null, so the save is refused and leaves
  // no unposted row behind.
  EXPECT_EQ(Number("select count(*) from RECONCIL where POSTED = 'F'"), 0);
  ASSERT_TRUE(f->dxMemData.Locate("GroupID", 1.0));
  f->ToggleMatch();
  f->EdNewBalance->SetValue(1030);
  // The adjustment counts as matched: payment 1 with 100 and this 5 make the 105 checked after
  // reopening.
  f->edAdjust->SetValue(5);
  // Saving does not need the session to balance; a matched 105 against a new balance of 1030 is
  // stored as unfinished, with POSTED at F.
  f->btnSaveClick();
  EXPECT_EQ(Text("select DESCRPT || '|' || cast(NEWBLAN as integer) || '|' || cast(ADJUST_AMOUNT as integer) from RECONCIL where POSTED = 'F'"),
            "December|1030|5");
  f->Free();
  TfrmBusCash* again = Book("BANK");
  EXPECT_EQ(again->ednewdesc->Text(), "December");
  EXPECT_DOUBLE_EQ(again->EdNewBalance->Value(), 1030);
  EXPECT_DOUBLE_EQ(again->IncomeTotal, 100);
  EXPECT_DOUBLE_EQ(again->MatchedAmount(), 105);
  // Saving again edits the same session.
  again->btnSaveClick();
  // A second unposted row would leave two sessions to resume for the account, so the count has to
  // stay at one.
  EXPECT_EQ(Number("select count(*) from RECONCIL where POSTED = 'F'"), 1);
}

// The lock row is named RECON followed by the bank code, so it holds one account's cash book. It
// is there while the window is open and gone once StartReconciliation returns.
TEST_F(ReconcilePosting, ASecondUserOpeningTheCashBookGetsTheScreenLockedWarning) {
  TModalScript modal;
  int opened = 0;
  modal.On<TfrmBusCash>([&](TfrmBusCash& f) {
    ++opened;
    EXPECT_EQ(f.Caption(), "Account Reconciliation for : BANK (BANK account)");
    EXPECT_EQ(Number("select SCREENLOCK_USERID from SCREENLOCK where SCREENLOCK_SCREEN = 'RECONBANK'"), kReconcilingUser);
    f.SetModalResult(ui::mrCancel);
  });
  TfrmBusCash::StartReconciliation("BANK", "BANK account");
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(Number("select count(*) from SCREENLOCK"), 0);

  // Another user holds the account's cash book.
  Exec("insert into SCREENLOCK (SCREENLOCK_ID, SCREENLOCK_SCREEN, SCREENLOCK_USERID, SCREENLOCK_STARTDATE) values "
       "(1, 'RECONBANK', ?, CURRENT_TIMESTAMP)",
       {kReconcilingUser + 1});
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtWarning, "Only one user at a time is allowed to use the Account Reconciliation",
                   ui::mrOk);
    TfrmBusCash::StartReconciliation("BANK", "BANK account");
  }
  // The window did not open a second time, so the lock is checked before anything is shown.
  EXPECT_EQ(opened, 1);
  // The row left is the other user's; a refused start must not remove a lock it did not take.
  EXPECT_EQ(Number("select count(*) from SCREENLOCK"), 1);
}

class ReconcileHistory : public ReconcilePosting {
 protected:
  // Posts the usual session; a second session is saved unposted.
  double PostOne() {
    TfrmBusCash* f = Ready();
    f->btnUpdateClick();
    f->Free();
    return Number("select RECONID from RECONCIL where DESCRPT = 'December'");
  }
  // The history window is not modal, so it is still open after the call and can be fetched as the
  // current instance.
  TfrmReconcileHistory* Open() {
    TfrmReconcileHistory::ShowHistory("BANK", "BANK account");
    return TfrmReconcileHistory::Instance();
  }
};

// Posts December from 1000 to 1030, saves January on top of it and then reverses December. That
// has to undo the marks on the source rows and also move the opening balance of the pending
// session.
TEST_F(ReconcileHistory, ReverseDeletesTheNewestStatementAndReopensItsRowsIntoThePendingSession) {
  const double reconId = PostOne();
  {
    TfrmBusCash* f = Book("BANK");
    f->ednewdesc->SetText("January");
    f->EdNewBalance->SetValue(1100);
    f->btnSaveClick();
    f->Free();
  }
  // January was saved after December was posted, so it opens with December's closing balance.
  EXPECT_EQ(Number("select PREVBLAN from RECONCIL where POSTED = 'F'"), 1030);
  TfrmReconcileHistory* h = Open();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->memHistory.RecordCount(), 2);  // the statement and the starting row
  h->memHistory.Last();  // the focus does not choose what is reversed
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtConfirmation, "Please confirm: Delete the most recent (", ui::mrYes);
    h->btnReverseClick();
  }
  EXPECT_EQ(Number("select count(*) from RECONCIL where RECONID = :P1", {reconId}), 0);
  EXPECT_EQ(h->memHistory.RecordCount(), 1);
  EXPECT_EQ(Number("select count(*) from PAYMENT where POSTED is not null or RECONNO is not null or IGNORE is not "
                   "null"),
            0);
  EXPECT_EQ(Text("select list(cast(PAYMENTNO as integer) || coalesce(MATCH, '-'), ',') from (select * from PAYMENT order by "
                 "PAYMENTNO)"),
            "1T,2F");  // the ignored one reopens neither matched nor ignored
  // The supplier payment is unposted again but keeps its match, so the pending session takes it up
  // as already matched.
  EXPECT_EQ(Text("select MATCH || coalesce(POSTED, '-') from EXPENSEPAID"), "T-");
  // The pending session now covers both periods.
  EXPECT_EQ(Number("select PREVBLAN from RECONCIL where POSTED = 'F'"), 1000);
}

TEST_F(ReconcileHistory, ReverseOnAnEmptyListDoesNothingAndAnotherAccountReloads) {
  Account("SAVE", "B");
  TfrmReconcileHistory* h = Open();
  EXPECT_EQ(h->memHistory.RecordCount(), 0);
  h->btnReverseClick();  // no confirmation asked
  PostOne();
  TfrmReconcileHistory::ShowHistory("BANK", "BANK account");
  EXPECT_EQ(h->memHistory.RecordCount(), 0);  // the same account is only brought to the front
  h->LoadHistory();
  EXPECT_EQ(h->memHistory.RecordCount(), 2);
  TfrmReconcileHistory::ShowHistory("SAVE", "SAVE account");
  // Asking for another account reuses the open window and reloads it, rather than opening a second
  // one.
  EXPECT_EQ(TfrmReconcileHistory::Instance(), h);
  EXPECT_EQ(h->BankCode, "SAVE");
  EXPECT_EQ(h->memHistory.RecordCount(), 0);
}

TEST_F(ReconcileHistory, DetailsShowAPastStatementReadOnly) {
  const double reconId = PostOne();
  TfrmReconcileHistory* h = Open();
  ASSERT_TRUE(h->memHistory.Locate("RECONID", reconId));
  TModalScript modal;
  modal.On<TfrmBusCash>([&](TfrmBusCash& f) {
    EXPECT_EQ(f.Caption(), "Account Reconciliation History for : BANK (BANK account)");
    // The statement shows what was closed with it, the ignored payment of 40 included. Transfer 20
    // was left open and does not belong to it.
    EXPECT_EQ(Lines(f), (std::vector<std::string>{"Check|Acme|+100", "Check|Acme|+40", "Check|Parts Co|-70"}));
    EXPECT_DOUBLE_EQ(f.IncomeTotal, 100);  // the ignored payment is not counted
    // The ignored 40 has to stay out of this sum as well: 1000 + 100 - 70 equals the posted 1030.
    EXPECT_DOUBLE_EQ(f.Difference(), 0);
    EXPECT_FALSE(f.btnUpdate->Enabled());
    EXPECT_FALSE(f.btnMatchAll->Enabled());
    EXPECT_TRUE(f.EdNewBalance->ReadOnly());
    EXPECT_EQ(f.ednewdesc->Text(), "December");
    f.SetModalResult(ui::mrCancel);
  });
  h->btnDetailsClick();
  // The checks above sit in the handler, so this proves that the window was shown, and shown once.
  EXPECT_EQ(modal.Shown().size(), 1u);
  EXPECT_EQ(Number("select count(*) from SCREENLOCK"), 0);  // the history takes no lock
}

TEST_F(Reconcile, InterestIncomeArrivesMatchedAndBankChargesNeedAFeesAccount) {
  Account("BANK", "B", "1000", "4100", "");
  TfrmBusCash* f = Book("BANK");
  {
    TScriptedDialogs dialogs;
    dialogs.ExpectAny(
        "A Bank Charges Expense GL account has not been specified for this bank account.  Please use Account "
        "Assignments to do so.",
        ui::mrOk);
    f->JournalClick("FEES");  // no dialog: the modal script would fail on it
  }
  TModalScript modal;
  modal.On<TfrmBankReconJE>([&](TfrmBankReconJE& je) {
    EXPECT_EQ(je.Caption(), "Interest Income");
    EXPECT_EQ(je.lblAccount->Caption(), "BANK (BANK account)");
    EXPECT_EQ(je.edDescription->Text(), "Interest Income (Bank Reconciliation)");
    {
      TScriptedDialogs dialogs;
      dialogs.ExpectAny("An unexpected error caused posting of the journal entry to fail.", ui::mrOk);
      // An amount of 0 is refused with the message while the form stays usable, and the count
      // below shows that no batch was left behind.
      je.btnUpdateClick();  // amount 0
    }
    EXPECT_EQ(Number("select count(*) from BATCHTTL"), 0);
    je.edAmount->SetValue(12.5);
    je.btnUpdateClick();
  });
  f->JournalClick("INT");
  EXPECT_EQ(Text("select BATCHTYPE || '|' || STATUS from BATCHTTL"), "GJ|Posted");
  // The journal also writes a bank transfer row, here a deposit already marked as matched. This
  // row is what brings the entry into the cash book.
  EXPECT_EQ(Text("select ISDEPOSIT || MATCH || TYPES from BANKTRANSFER"), "TTJournal");
  EXPECT_EQ(Lines(*f), (std::vector<std::string>{"Journal||+12.5"}));
  // Lines has walked to the end of the list; as it holds a single line, the fields read here are
  // still that line's.
  EXPECT_EQ(f->dxMemData.FieldByName("Match").AsString(), "T");
  EXPECT_DOUBLE_EQ(f->IncomeTotal, 12.5);
}

// Each case breaks one account or both, and the message shows which was looked at first. An
// account fails when it is empty or when, like 9999, it does not exist in the GL structure.
TEST_F(Reconcile, EachJournalKindChecksItsDebitAccountFirstThenItsCredit) {
  Account("NOINT", "B", "1000", "");
  Account("BADCASH", "B", "9999", "4100");
  Account("CARD", "C", "9999", "", "6100");
  Account("NOMERCH", "B", "1000", "4100", "6100");
  struct TCase {
    const char* Kind;
    const char* Code;
    const char* Message;
  };
  // Interest debits cash and credits income, while fees debit the expense and credit cash. BADCASH
  // has neither a fees account nor a valid cash account, so FEES reports the expense, its debit
  // side, first.
  for (const TCase& c : {
           TCase{"INT", "NOINT", "An Interest Income GL account has not been specified for this bank account."},
           TCase{"INT", "BADCASH", "A Cash (Asset) GL account has not been specified for this bank account."},
           TCase{"FEES", "BADCASH", "A Bank Charges Expense GL account has not been specified"},
           TCase{"CRCARDFEES", "CARD", "A Liability GL account has not been specified for this credit card account."},
           TCase{"MERCHFEES", "NOMERCH", "A Merchant Fees Expense GL account has not been specified"},
       }) {
    TScriptedDialogs dialogs;
    dialogs.ExpectAny(c.Message, ui::mrOk);
    EXPECT_FALSE(TfrmBankReconJE::Execute(c.Kind, c.Code)) << c.Kind << " " << c.Code;
  }
  // A refused journal returns false and leaves no form behind.
  EXPECT_EQ(ui::Application().FormCount(), 0);
}

TEST_F(Reconcile, BankChargesArriveAsAMatchedExpenseLine) {
  Account("BANK", "B", "1000", "4100", "6100");
  TfrmBusCash* f = Book("BANK");
  TModalScript modal;
  modal.On<TfrmBankReconJE>([&](TfrmBankReconJE& je) {
    EXPECT_EQ(je.lblAmount->Caption(), "Bank Charges Amt");
    je.edAmount->SetValue(7.25);
    // A description of blanks counts as empty and is refused, leaving the form open for the
    // correction below.
    je.edDescription->SetText("  ");
    {
      TScriptedDialogs dialogs;
      dialogs.Expect(TMsgDlgType::mtWarning, "Please enter a Transaction/Journal description.", ui::mrOk);
      je.btnUpdateClick();
    }
    je.edDescription->SetText("Service charge");
    je.btnUpdateClick();
  });
  f->JournalClick("FEES");
  // Amounts are compared in whole cents, so 7.25 reads as 725. The fees account is debited and the
  // cash account credited, and only the cash side carries the bank code.
  EXPECT_EQ(Text("select list(ACCT || ':' || cast(DEBIT * 100 as integer) || ':' || cast(CREDIT * 100 as integer) || "
                 "':' || coalesce(BANKCODE, ''), ',') from (select * from BATCHDET order by ACCT)"),
            "1000:0:725:BANK,6100:725:0:");
  EXPECT_EQ(Lines(*f), (std::vector<std::string>{"Journal||-7.25"}));
  EXPECT_DOUBLE_EQ(f->ExpenseTotal, 7.25);
}

TEST_F(Reconcile, TheInquiryShowsStatementUnreconciledAndAccountBalances) {
  Account("BANK", "B");
  Account("VISA", "C", "2100");
  Account("NEWBANK", "B");
  Account("MERCH", "M");
  Exec("insert into RECONCIL (RECONID, BANKCODE, POSTED, NEWBLAN, DAT_, REF) values (1, 'BANK', 'T', 1000, ?, "
       "'S1')",
       {today_ - 10});
  Exec("insert into RECONCIL (RECONID, BANKCODE, POSTED, NEWBLAN, DAT_) values (2, 'VISA', 'T', -300, ?)",
       {today_ - 10});
  Pay(1, "BANK", 120, today_ - 5);
  Pay(2, "BANK", 80, today_ - 5);
  Transfer(20, "BANK", 50, false, today_ - 1);
  auto* inq = ui::Create<TfrmBankInquiry>(&ui::Application());
  // Locating the code also leaves the list on that account's row; the checks that read a field
  // straight after a call depend on it.
  auto row = [](db::TMemData& m, const std::string& code) {
    EXPECT_TRUE(m.Locate("bankcode", code)) << code;
    return base::FormatFloat("0.00", m.FieldByName("bankbal").AsFloat()) + " " +
           base::FormatFloat("0.00", m.FieldByName("UnMatched").AsFloat()) + " " +
           base::FormatFloat("0.00", m.FieldByName("EstBalance").AsFloat());
  };
  // The statement's 1000 and the open rows, 120 + 80 - 50 = 150, give 1150.
  EXPECT_EQ(row(inq->memCash, "BANK"), "1000.00 150.00 1150.00");
  // The card's statement balance is stored as -300 and shown as 300, the amount owed.
  EXPECT_EQ(row(inq->memLiabs, "VISA"), "300.00 0.00 300.00");
  EXPECT_EQ(inq->memLiabs.FieldByName("bankdesc").AsString(), "Credit Card");
  EXPECT_EQ(row(inq->memCash, "NEWBANK"), "0.00 0.00 0.00");
  EXPECT_EQ(std::floor(inq->memCash.FieldByName("LastBalDate").AsDateTime().value), today_.value);
  // Loading the inquiry wrote an opening statement for the account that had none. Unlike the
  // starting rows of the account choice, this one has BEGINBAL at null.
  EXPECT_EQ(Text("select REF || DESCRPT || POSTED || coalesce(BEGINBAL, '-') from RECONCIL where BANKCODE = "
                 "'NEWBANK'"),
            "NewNewT-");
  // The three are BANK and NEWBANK in the cash list and VISA among the liabilities.
  EXPECT_EQ(inq->memCash.RecordCount() + inq->memLiabs.RecordCount(), 3);  // no merchant account

  // Inactive accounts only when asked for.
  Account("OLD", "B");
  Exec("update BANKACCS set BACC_ACTIVE = 'F' where BANKCODE = 'OLD'");
  inq->LoadBalances();
  EXPECT_FALSE(inq->memCash.Locate("bankcode", std::string("OLD")));
  inq->chkInactive->SetChecked(true);
  // The handler is called directly so that the list reloads with inactive accounts included.
  inq->chkInactive->OnClick(inq->chkInactive);
  EXPECT_TRUE(inq->memCash.Locate("bankcode", std::string("OLD")));
}

// An account never reconciled shows the day its opening statement was made, not the time of day; each list
// has its Output button under it, so that the two buttons of the same caption tell which list they output.
TEST_F(Reconcile, TheInquiryShowsTheStatementDayAndAnOutputButtonUnderEachList) {
  Account("NEWBANK", "B");
  Account("VISA", "C", "2100");
  auto* inq = ui::Create<TfrmBankInquiry>(&ui::Application());
  // Each list holds one account, so the field read is that account's own.
  for (db::TMemData* mem : {&inq->memCash, &inq->memLiabs}) {
    db::TField& last = mem->FieldByName("LastBalDate");
    EXPECT_DOUBLE_EQ(last.AsDateTime().value, std::floor(last.AsDateTime().value));
    EXPECT_EQ(last.DisplayText(), base::DateToStr(today_));
  }
  // The window has to be shown before positions are measured, so that its controls are laid out.
  inq->Show();
  // Positions are taken in screen coordinates because the lists and buttons may sit on different
  // parents, whose own coordinates cannot be compared.
  auto top = [](ui::TControl* c) { return c->ClientToScreen({0, 0}).Y; };
  auto bottom = [&](ui::TControl* c) { return top(c) + c->Height(); };
  EXPECT_GE(top(inq->bbnPrintList), bottom(inq->dbgBankCodes));
  EXPECT_LE(bottom(inq->bbnPrintList), top(inq->dbgCreditCards));
  EXPECT_GE(top(inq->btnPrintLiabs), bottom(inq->dbgCreditCards));
  EXPECT_LE(bottom(inq->btnPrintLiabs), top(inq->btnCancel->Parent()));
  inq->Free();
}

// The cash book's lock goes with every way out: a failure while the screen opens, and the program ending on the
// administrator's terminate notice while the screen is up (its closing is above).
TEST_F(ReconcilePosting, TheLockGoesWhenTheScreenFailsToOpenAndWhenTheProgramEndsOnTheTerminateNotice) {
  Exec("CREATE EXCEPTION E_NO_RECONCILIATION 'no reconciliation can be started'");
  // This trigger refuses every insert into RECONCIL. Opening an account without a statement has to
  // write a starting row, so the start fails after the lock was taken.
  Exec("CREATE TRIGGER RECONCIL_REFUSED FOR RECONCIL BEFORE INSERT AS BEGIN EXCEPTION E_NO_RECONCILIATION; END");
  EXPECT_THROW(TfrmBusCash::StartReconciliation("BANK", "BANK account"), std::exception);
  EXPECT_EQ(Number("select count(*) from SCREENLOCK"), 0);
  // The trigger has to go before the second half, where the same account must open normally.
  Exec("DROP TRIGGER RECONCIL_REFUSED");

  auto* main = ui::Application().CreateForm<shell::TfrmAppMain>();
  TModalScript modal;
  modal.On<TfrmBusCash>([&](TfrmBusCash& f) {
    EXPECT_EQ(Number("select count(*) from SCREENLOCK where SCREENLOCK_SCREEN = 'RECONBANK'"), 1);
    shell::SetTerminateRequested();
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtInformation, "Your program is terminated by the administrator", ui::mrOk);
    // The main window's timer routine is called by hand; it finds the terminate request set above
    // and shows the administrator's notice while the cash book is still open.
    main->DelUserTimer();
    f.SetModalResult(ui::mrCancel);  // the program ending while a dialog is up cancels it
  });
  TfrmBusCash::StartReconciliation("BANK", "BANK account");
  EXPECT_TRUE(ui::Application().Terminated());
  shell::FreeAllWindows();
  // The application object outlives the test, so its terminated state and the message flags are
  // reset for the tests that follow.
  ui::Application().ResetTerminated();
  shell::ResetUserMessageFlags();
  EXPECT_EQ(Number("select count(*) from SCREENLOCK"), 0);
}

}  // namespace
