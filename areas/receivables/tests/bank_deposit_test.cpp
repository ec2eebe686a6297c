// Bank deposit slips: what a new slip offers for an account, the stamps of Update and their undoing on delete,
// and the printed slip.
#include "areas/receivables/bank_deposit.h"

#include <gtest/gtest.h>

#include "ar_fixture.h"
#include "areas/shell/startup/login_utils.h"
#include "core/ui/lookups/account_lookups.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "platform/base/strings.h"
#include "platform/report/preview.h"
#include "testing/ui/ui_script.h"

namespace {

using receivables::TfrmDeposit;

// Seeds receipts, customer deposits and transfers, then works the deposit slip screen over them:
// start a slip, choose an account, tick lines, update, view, delete and print. Choose, Tick and
// MakeSlip take the user's part, and the results are read back from the tables. Order matters:
// btnAddClick starts the slip, Choose brings up the offered lines, and Tick needs its line to be
// among them. The seeded amounts all differ, so an amount alone identifies a line.
class BankDepositTest : public receivables_tests::ARScreenTest {
 protected:
  void SetUp() override {
    ARScreenTest::SetUp();
    // A second account of the same kind lets a test switch accounts and watch the offered lines
    // change.
    Exec("insert into BANKACCS (BANKCODE, BACC_ACCTTYPE, DESCRIPT) values ('BANK2', 'B', 'Second bank')");
    // A cheque receipt into BANK in payment group 10: two amounts of different dates and a discount.
    Receipt(1, "CHECK", "BANK");
    Payment(11, 1, 10, 100, "CHQ", "BANK", 3);
    Payment(12, 1, 10, 50, "CHQ", "BANK", 2);
    // The discount shares receipt, group, bank and date with the payment of 50, so only its type
    // can keep it off a slip.
    Payment(13, 1, 10, 5, "Discount", "BANK", 2);
    Receipt(2, "CASH", "");  // no bank code: offered for every bank account
    Payment(21, 2, 20, 30, "CASH", "", 1);
    Receipt(3, "CCARD", "BANK");
    Payment(31, 3, 30, 70, "CARD", "BANK", 1);
    Receipt(4, "CHECK", "BANK", "T");  // reversed
    Payment(41, 4, 40, 80, "CHQ", "BANK", 1);
    Receipt(5, "CHECK", "BANK2");
    Payment(51, 5, 50, 90, "CHQ", "BANK2", 1);
    Deposit(61, "CHECK", "BANK", 200, "F");
    Deposit(62, "CHECK", "BANK", 210, "T");  // reversed
    Deposit(63, "CCARD", "BANK", 220, "F");
    Transfer(71, "T", 300);
    Transfer(72, "F", 310);  // not a deposit
  }
  // Writes only the receipt's header. Its amounts are separate PAYMENT rows that Payment ties to
  // it through the same PAYMASTNO.
  void Receipt(double no, const char* method, const char* bank, const char* reversed = "F") {
    Exec("insert into PAYMASTER (PAYMASTNO, CUSTOMER, PAYDATE, BANKCODE, PMST_PAY_METHOD, PMST_REVERSED, "
         "PMST_REVERSAL) values (?, 'ACME', current_date, ?, ?, ?, 'F')",
         {no, bank, method, reversed});
  }
  // The group is bound twice, as PGROUP and inside PAYREF, so both amounts of group 10 carry the
  // reference R10. The cast to integer keeps decimals out of that text.
  void Payment(double no, double master, double group, double amount, const char* type, const char* bank, int daysAgo) {
    Exec("insert into PAYMENT (PAYMENTNO, PAYMASTNO, PGROUP, AMOUNT, TYPES, BANKCODE, PAYREF, POSTED, MATCH, PAYDATE) "
         "values (?, ?, ?, ?, ?, ?, 'R' || cast(? as integer), 'F', 'F', current_date - cast(? as integer))",
         {no, master, group, amount, type, bank, group, daysAgo});
  }
  // The id also makes the reference, so deposit 61 is DEP61, the text the print test looks for.
  // BANKDEP_UNO is not given here and so starts as null.
  void Deposit(double id, const char* method, const char* bank, double amount, const char* reversed) {
    Exec("insert into CUSTDEPOSIT (UNIID, CUSTNAME, TYPES, CUDP_PAY_METHOD, BANKCODE, DEPOSITDATE, DEPOSITREF, "
         "DEPOSITAMOUNT, BANKDEP_POSSIBLE, CUDP_REVERSED, POSTED, MATCH) values (?, 'ACME', 'CHQ', ?, ?, current_date, "
         "'DEP' || cast(? as integer), ?, 'T', ?, 'F', 'F')",
         {id, method, bank, id, amount, reversed});
  }
  // BANKDEP_UNO starts at 0 here, unlike the null of a customer deposit. Both forms mean that the
  // row is on no slip, and deleting a slip has to bring each back to its own.
  void Transfer(double id, const char* isDeposit, double amount) {
    Exec("insert into BANKTRANSFER (UNIID, TYPES, TRANSDATE, AMOUNT, TRANSREF, BANKCODE, ISDEPOSIT, BANKDEP_UNO, "
         "POSTED, MATCH) values (?, 'Transfer', current_date, ?, 'TR' || cast(? as integer), 'BANK', ?, 0, 'F', 'F')",
         {id, amount, id, isDeposit});
  }
  TfrmDeposit* Open() { return ui::Create<TfrmDeposit>(&ui::Application()); }
  // The lines offered, as "kind:amount".
  static std::vector<std::string> Lines(TfrmDeposit* s) {
    std::vector<std::string> lines;
    auto& m = s->qryUpdatePay_;
    for (m.First(); !m.Eof(); m.Next()) {
      // A line comes from one of three sources. A nonzero deposit id makes it D, else a nonzero
      // transfer id makes it T, and a line with neither is a payment, P.
      const char* kind = m.FieldByName("CUSTDEP_UNIID").AsFloat() != 0        ? "D"
                         : m.FieldByName("BANKTRANSFER_UNIID").AsFloat() != 0 ? "T"
                                                                              : "P";
      // The cast to int drops any cents, which loses nothing here because the seeded amounts are
      // whole numbers.
      lines.push_back(std::string(kind) + ":" + std::to_string(static_cast<int>(m.FieldByName("NEWAMOUNT").AsFloat())));
    }
    return lines;
  }
  // Stands in for a pick in the account lookup: the field and the edit must both hold the code
  // before BankAccountChosen runs.
  void Choose(TfrmDeposit* s, const char* bank) {
    s->qryDetail.FieldByName("BANKCODE").SetAsString(bank);
    s->edtBankAccount->SetText(bank);
    s->BankAccountChosen();
  }
  void Tick(TfrmDeposit* s, double amount, bool ticked = true) {
    // A failed ASSERT leaves only this helper, not the test that called it, so a missing line is
    // reported here and the test carries on without its tick.
    ASSERT_TRUE(s->qryUpdatePay_.Locate("NEWAMOUNT", base::Variant(amount)));
    s->SetLineTicked(ticked);
  }
  // One slip of BANK with payment groups 10 and 20, deposit 61 and transfer 71.
  double MakeSlip(TfrmDeposit* s) {
    s->btnAddClick();
    Choose(s, "BANK");
    for (double amount : {100.0, 30.0, 200.0, 300.0}) Tick(s, amount);
    testing_support::TScriptedDialogs dialogs;
    // The message appears while btnupdateClick is running, so the answer has to be queued before
    // the click.
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "The Bank Deposit Slip was successfully created.", ui::mrOk);
    s->btnupdateClick();
    // The tests that use this start with no slips, so the highest UNO is the slip just made.
    return Number("select max(UNO) from DEPOSIT");
  }
};

TEST_F(BankDepositTest, ANewSlipOffersTheAccountsUndepositedCashAndChequeReceipts) {
  TfrmDeposit* s = Open();
  EXPECT_FALSE(s->btnBankAccount->Visible());
  s->btnAddClick();
  EXPECT_TRUE(s->NewSlip());
  EXPECT_TRUE(s->POLineMATCH->Visible());
  ASSERT_TRUE(s->btnBankAccount->Visible());  // its button drops the bank accounts down
  s->btnBankAccount->Click();
  EXPECT_TRUE(s->BankLookup->InHost());
  // The lookup is opened only to show that the button reaches it. It is cancelled here because the
  // account is set through Choose below.
  s->BankLookup->Cancel();
  // While a slip is being entered no second one can be started, and with no line ticked there is
  // nothing to store yet.
  EXPECT_FALSE(s->btnAdd->Enabled());
  EXPECT_FALSE(s->btnupdate->Enabled());
  Choose(s, "BANK");
  // Two lines of group 10 (two dates), the bankless cash receipt, the open cheque deposit and the deposit transfer;
  // no discount, card, reversed or other-bank rows.
  EXPECT_EQ(Lines(s), (std::vector<std::string>{"P:100", "P:50", "P:30", "D:200", "T:300"}));
  // The proposed reference is the bank code, a dash and today's date. Update later stamps the same
  // text on the payments.
  EXPECT_EQ(s->qryDetail.FieldByName("DEPOSITREF").AsString(), "BANK - " + base::DateToStr(base::Date()));
  Choose(s, "BANK2");
  // Changing the account replaces the lines. The cash receipt has no bank code and stays, the 90
  // of BANK2 comes in, and the open deposit and the transfer drop out because they belong to BANK.
  EXPECT_EQ(Lines(s), (std::vector<std::string>{"P:30", "P:90"}));
  // Ticking adds to the total; unticking back to 0 disables Update.
  Tick(s, 90);
  EXPECT_EQ(s->qryDetail.FieldByName("AMOUNT").AsFloat(), 90);
  EXPECT_TRUE(s->btnupdate->Enabled());
  Tick(s, 30);
  EXPECT_EQ(s->qryDetail.FieldByName("AMOUNT").AsFloat(), 120);
  // The total goes from 120 to 30 and then to 0 as the two lines are unticked.
  Tick(s, 90, false);
  Tick(s, 30, false);
  EXPECT_EQ(s->qryDetail.FieldByName("AMOUNT").AsFloat(), 0);
  EXPECT_FALSE(s->btnupdate->Enabled());
  // Only a bank account may take the slip.
  Tick(s, 90);
  // The code is put straight into the field and the edit without BankAccountChosen, so it is
  // btnupdateClick itself that has to refuse the account.
  s->qryDetail.FieldByName("BANKCODE").SetAsString("MERCH");
  s->edtBankAccount->SetText("MERCH");
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "Only Bank Accounts may be selected here.", ui::mrOk);
    s->btnupdateClick();
  }
  EXPECT_EQ(Number("select count(*) from DEPOSIT"), 0);
  s->btnCancelClick();
  EXPECT_FALSE(s->NewSlip());
  EXPECT_EQ(s->pgDeposit->ActivePage(), s->tsList);
  EXPECT_FALSE(s->btnBankAccount->Visible());
}

TEST_F(BankDepositTest, UpdateStampsTheSourcesIntoOnePaymentGroupAndDeleteGivesThemBack) {
  TfrmDeposit* s = Open();
  const double uno = MakeSlip(s);
  // The slip number is the key of the reads that follow, so the test stops here if none was made.
  ASSERT_GT(uno, 0);
  EXPECT_FALSE(s->NewSlip());
  EXPECT_EQ(s->qryList.FieldByName("UNO").AsFloat(), uno);
  EXPECT_EQ(Number("select AMOUNT from DEPOSIT"), 630);
  // Both amounts of group 10 and the cash receipt now form one group of the slip; the discount stays.
  EXPECT_EQ(Column("select cast(PAYMENTNO as integer) || '/' || cast(OLDPGROUP as integer) || '/' || BANKCODE || '/' "
                   "|| DEPOSITREF from PAYMENT where DEPOSITNO = :P1 order by PAYMENTNO",
                   {uno}),
            (std::vector<std::string>{"11/10/BANK/BANK - " + base::DateToStr(base::Date()),
                                      "12/10/BANK/BANK - " + base::DateToStr(base::Date()),
                                      "21/20/BANK/BANK - " + base::DateToStr(base::Date())}));
  EXPECT_EQ(Number("select count(distinct PGROUP) from PAYMENT where DEPOSITNO = :P1", {uno}), 1);
  // Sharing group 10 with two stamped payments is not enough to pull the discount into the slip's
  // group.
  EXPECT_EQ(Number("select PGROUP from PAYMENT where PAYMENTNO = 13"), 10);
  EXPECT_EQ(Number("select BANKDEP_UNO from CUSTDEPOSIT where UNIID = 61"), uno);
  EXPECT_EQ(Number("select BANKDEP_UNO from BANKTRANSFER where UNIID = 71"), uno);
  // Viewing the slip lists its lines, the amounts of the one group still apart by date and reference.
  ASSERT_TRUE(s->ChangePage(s->tsDetail));
  EXPECT_EQ(Lines(s), (std::vector<std::string>{"P:100", "P:50", "P:30", "D:200", "T:300"}));
  ASSERT_TRUE(s->ChangePage(s->tsList));

  // A reconciled line keeps the slip.
  Exec("update CUSTDEPOSIT set RECONNO = 5 where UNIID = 61");
  {
    testing_support::TScriptedDialogs dialogs;
    // One reconciled source among several is enough to block the delete, and the script expects
    // this notice in place of the confirmation question.
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "This bank deposit slip cannot be deleted.\nIt has already been reconciled.",
                   ui::mrOk);
    s->bbnDeleteClick();
  }
  EXPECT_EQ(Number("select count(*) from DEPOSIT"), 1);
  // The reconciliation mark is taken off again so that the second attempt can go through.
  Exec("update CUSTDEPOSIT set RECONNO = null where UNIID = 61");
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Please confirm: Delete this bank deposit slip?", ui::mrYes);
    s->bbnDeleteClick();
  }
  EXPECT_EQ(Number("select count(*) from DEPOSIT"), 0);
  // Reading "10//0": the old group is back, the reference is empty, and DEPOSITNO is 0 rather than
  // null.
  EXPECT_EQ(Column("select cast(PGROUP as integer) || '/' || coalesce(DEPOSITREF, '') || '/' || "
                   "cast(DEPOSITNO as integer) from PAYMENT where PAYMENTNO in (11, 12, 21) order by PAYMENTNO"),
            (std::vector<std::string>{"10//0", "10//0", "20//0"}));
  // Each source returns to the value it was seeded with, null for the deposit and 0 for the
  // transfer.
  EXPECT_EQ(Text("select coalesce(cast(BANKDEP_UNO as varchar(20)), 'null') from CUSTDEPOSIT where UNIID = 61"), "null");
  EXPECT_EQ(Number("select BANKDEP_UNO from BANKTRANSFER where UNIID = 71"), 0);
  // Everything is offered again.
  s->btnAddClick();
  Choose(s, "BANK");
  // The payments now hold 0 in DEPOSITNO where they held null before, so the offer has to accept
  // both as not deposited.
  EXPECT_EQ(Lines(s).size(), 5u);
}

TEST_F(BankDepositTest, AFailedPostLeavesNoReceiptStamped) {
  TfrmDeposit* s = Open();
  s->btnAddClick();
  Choose(s, "BANK");
  // One payment and one customer deposit are ticked so that the undoing is checked in both tables.
  Tick(s, 100);
  Tick(s, 200);
  Exec("create exception E_NO_SLIP 'no slip'");
  // The trigger makes the insert into DEPOSIT fail inside the database, after the screen's own
  // checks have passed. Any stamp already written must then be undone with it.
  Exec("create trigger DEPOSIT_REFUSE for DEPOSIT before insert as begin exception E_NO_SLIP; end");
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "An unexpected error caused creation of the bank deposit slip to fail.",
                   ui::mrOk);
    s->btnupdateClick();
  }
  // After the failure the screen is still in entry of the new slip instead of going back to the
  // list.
  EXPECT_TRUE(s->NewSlip());
  // The rows were seeded without DEPOSITNO, so null means never stamped. The test would not work
  // after a delete, which leaves 0.
  EXPECT_EQ(Number("select count(*) from PAYMENT where DEPOSITNO is not null"), 0);
  EXPECT_EQ(Number("select count(*) from CUSTDEPOSIT where BANKDEP_UNO is not null"), 0);
}

TEST_F(BankDepositTest, ASlipPrintsWithTheCompanyNameAndItsLines) {
  coreui_tests::TProgramFolder folder;
  coreui::ReportPrintSettings() = {};
  // With the preview on, the report ends up in pages whose texts can be read back. The settings
  // are shared by reference, so they are reset first to drop what an earlier test left.
  coreui::ReportPrintSettings().ShowPreview = true;
  Exec("update SETUP set COMPANY = 'Acme Holdings'");
  shell::TLoginUtils::ClearCurrentUser();
  TfrmDeposit* s = Open();
  MakeSlip(s);
  s->bbnPrintListClick();
  ASSERT_NE(s->ppDeposit.Preview(), nullptr);
  // The pages must be built before their texts are collected. The bar added after each text keeps
  // neighbours from running together into a false match.
  s->ppDeposit.Preview()->MakeAllPages();
  std::string all;
  for (const rpt::TppPage& p : s->ppDeposit.Preview()->Pages())
    for (const std::string& t : p.Texts()) all += t + "|";
  for (const char* text : {"Deposit Slip", "Acme Holdings", "BANK", "$630.00", "$50.00", "$200.00", "$300.00", "DEP61"})
    EXPECT_NE(all.find(text), std::string::npos) << text << " in " << all;
  shell::TLoginUtils::ClearCurrentUser();
}

}  // namespace
