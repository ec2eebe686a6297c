// The banking screens, headless against a fresh company database: bank accounts and their checks, bank
// transfers and card payments, merchant account transfers with their reversal, and the deposit inquiries.
#include <gtest/gtest.h>

#include "core/data/settings/regional_formats.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "areas/ledger/banking/bank_acct.h"
#include "areas/ledger/banking/bank_trans.h"
#include "areas/ledger/banking/deposit_inq.h"
#include "areas/ledger/banking/merch_tsfr.h"
#include "areas/ledger/ledger_commands.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/settings/number_display_formats.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tests/codes_fixture.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "core/data/sql/routine_sql.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace ledger;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;
using ui::TMsgDlgType;

// Shared ground for the banking tests: every test starts with one ledger period, one setup row and
// two check layouts on disk, and the helpers write accounts and payments straight into the tables,
// so that a screen under test reads them as existing data.
class Banking : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    // The ledger settings are released before the rows below are written and again in TearDown, so
    // that no test works with settings left by another.
    core::FreeLedgerSettings();
    // The date comes from the database server, not from the local clock. Expected due dates and
    // messages are built from this same value, so they agree with what the screens take as today.
    today_ = base::TDateTime{core::GetServerDate().value};
    // The period reaches from 90 days back to 30 days ahead. The tests use dates from two days
    // before today_ to twenty days after it, so all postings fall inside it; a test with a date
    // further out has to widen the period.
    Exec("insert into GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) values ('200701', '01', "
         "'2007', ?, ?)",
         {today_ - 90, today_ + 30});
    Exec("insert into FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) values (1, ?, 30)", {today_ - 30});
    std::filesystem::create_directories(folder_.Path("Reports"));
    // The two layouts differ in the one point that matters: this one holds a ppCheckLine object
    // and plain.rtm does not. The save check on check layouts is tested against that difference.
    std::ofstream(folder_.Path("Reports/ch-Check-Stub-Stub.rtm")) << "object ppCheckLine: TppLine\nend\n";
    std::ofstream(folder_.Path("Reports/plain.rtm")) << "object ppTitle: TppLabel\nend\n";
  }
  // The order matters: open forms hold live queries, so they are freed while the database is still
  // there, and the base fixture is torn down last. The loop ends because freeing a form takes it
  // off the application's list.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    // Tests install lambdas here that capture local variables of the test body by reference. Those
    // are gone by now, so the hook must not outlive the test.
    SetPaymentProcessingProc(nullptr);
    core::FreeLedgerSettings();
    CodesTest::TearDown();
  }
  // Writes an active account. The extra column names and their values are pasted into the
  // statement as they are, so both must start with a comma, match in number and quote their own
  // text, as in ", BACC_SUPPNAME" with ", 'Card Co'".
  void Account(const std::string& code, const std::string& kind, const std::string& gl = "1000",
               const std::string& extra = "", const std::string& values = "") {
    Exec("insert into BANKACCS (BANKCODE, DESCRIPT, BACC_ACCTTYPE, BACC_ACTIVE, GLACCOUNT" + extra +
             ") values (?, ?, ?, 'T', ?" + values + ")",
         {code, code + " account", kind, gl});
  }
  // Writes the receipt by plain SQL, without a screen. For a merchant account that alone puts it
  // into the pool of receipts waiting for transfer, so payments must be written before a transfer
  // screen loads its items. The number must be new in the table and is handed back unchanged.
  double Payment(double no, const std::string& bank, double amount, base::TDateTime date,
                 const std::string& customer = "Acme") {
    Exec("insert into PAYMASTER (PAYMASTNO, CUSTOMER, PAYREF, PAYDATE, AMOUNT, PTYPE, BANKCODE) values (?, ?, ?, ?, "
         "?, 'Visa', ?)",
         {no, customer, "Card " + std::to_string(static_cast<int>(no)), date, amount, bank});
    return no;
  }
  base::TDateTime today_;
  coreui_tests::TProgramFolder folder_;
};

// ---- Bank accounts

class BankAccounts : public Banking {
 protected:
  // The application owns the form, so a test need not free it; TearDown does.
  TfrmBankAcct* Screen() { return ui::Create<TfrmBankAcct>(&ui::Application()); }
  // Begins a new account and fills the live record without saving it, so that a test can alter
  // single fields before btnUpdateClick. The kind is left at the screen's default, a bank account;
  // fields not set here keep what the screen gives a new record.
  void NewAccount(TfrmBankAcct& s, const std::string& code, const std::string& gl, const std::string& interest,
                  const std::string& fees) {
    s.bbnAddClick();
    db::TQuery& q = s.qryBANKACCSLive;
    q.FieldByName("BANKCODE").SetAsString(code);
    q.FieldByName("DESCRIPT").SetAsString(code + " account");
    q.FieldByName("GLACCOUNT").SetAsString(gl);
    q.FieldByName("GLACCT_INTEREST").SetAsString(interest);
    q.FieldByName("GLACCT_FEES").SetAsString(fees);
  }
};

// One unsaved record goes through three refusals and then a successful save, each step correcting
// only the field that was refused. This shows that a refusal keeps what the user has entered.
TEST_F(BankAccounts, CheckStubsBoundTheLinesAndTheLayoutMustBeACheck) {
  TScriptedDialogs dialogs;
  TfrmBankAcct* s = Screen();
  NewAccount(*s, "FIRST", "1000", "4100", "6100");
  EXPECT_EQ(s->EditMode(), 2);
  EXPECT_TRUE(s->pnlCheckStuff->Visible());
  // A new account starts with two check stubs, for which 9 lines is the limit, so 10 is the first
  // value over it.
  s->qryBANKACCSLive.FieldByName("LINESOFPAPER").SetAsFloat(10);
  // The answer has to be queued before the click, because the dialog opens and is answered inside
  // the handler.
  dialogs.Expect(TMsgDlgType::mtError, "Lines per Page must be between 1 and 9 when there are 2 check stubs.",
                 ui::mrOk);
  s->btnUpdateClick();
  // After a refusal the record must still be in edit and the table still empty; otherwise the
  // later corrections would work on another record.
  EXPECT_TRUE(s->qryBANKACCSLive.IsEditing());
  EXPECT_EQ(Number("select count(*) from BANKACCS"), 0);

  // One stub sets 18 lines at once, and 18 lines pass with one stub.
  s->qryBANKACCSLive.FieldByName("BACC_CHECK_STUBS").SetAsInteger(1);
  // Changing the stub count alone brings the 10 entered above to 18. With two stubs 18 would be
  // refused, so the limit depends on the stub count.
  EXPECT_EQ(s->qryBANKACCSLive.FieldByName("LINESOFPAPER").AsFloat(), 18);

  // A stored layout name becomes a path: one that leaves the Reports folder is refused.
  s->qryBANKACCSLive.FieldByName("CHEQUERTM").SetAsString("../x");
  dialogs.Expect(TMsgDlgType::mtError, "without a folder", ui::mrOk);
  s->btnUpdateClick();
  // A layout that prints no check line does not serve the payables' checks.
  s->qryBANKACCSLive.FieldByName("CHEQUERTM").SetAsString("plain");
  // This refusal arrives as an exception, not as a dialog. ADD_FAILURE only records a failure and
  // goes on, so a save that wrongly succeeds is reported and not caught below.
  try {
    s->btnUpdateClick();
    ADD_FAILURE() << "a layout without ppCheckLine was accepted";
  } catch (const core::EVyxError& e) {
    EXPECT_NE(std::string(e.what()).find("The Check style file name(plain) that is specified"), std::string::npos);
    // The message lists usable layouts, each after a carriage return. The leading \r and the
    // ending make this match ch-Check-Stub.rtm itself and not ch-Check-Stub-Stub.rtm, the file
    // SetUp wrote.
    EXPECT_NE(std::string(e.what()).find("\rch-Check-Stub.rtm"), std::string::npos);
  }
  s->qryBANKACCSLive.FieldByName("CHEQUERTM").SetAsString("ch-Check-Stub-Stub");
  s->btnUpdateClick();
  EXPECT_EQ(s->EditMode(), 0);
  EXPECT_EQ(Number("select LINESOFPAPER from BANKACCS where BANKCODE = 'FIRST'"), 18);
  // No step above sets BACC_RECONCILE: a new bank account gets "T" from the screen. A merchant
  // account gets "F", as a later test shows.
  EXPECT_EQ(Text("select BACC_RECONCILE from BANKACCS where BANKCODE = 'FIRST'"), "T");
}

TEST_F(BankAccounts, LayoutsArePickedOnlyAsBareNamesInTheReportsFolder) {
  TScriptedDialogs dialogs;
  std::filesystem::create_directories(folder_.Path("Reports/old"));
  TfrmBankAcct* s = Screen();
  NewAccount(*s, "FIRST", "1000", "4100", "6100");
  // One path lies beside the Reports folder and one in a folder below it. Both are refused,
  // because only a bare name is stored and it could not tell a subfolder apart.
  for (const std::string& outside : {folder_.Path("elsewhere.rtm"), folder_.Path("Reports/old/ch-Old.rtm")}) {
    dialogs.ExpectOpenFile({outside});
    dialogs.Expect(TMsgDlgType::mtError, "The layout must be a file inside the Reports folder", ui::mrOk);
    s->edtCHEQUERTMButtonClick();
    // The field keeps the name a new account starts with, so a refused pick neither clears nor
    // changes it.
    EXPECT_EQ(s->qryBANKACCSLive.FieldByName("CHEQUERTM").AsString(), "ch-Check-Stub-Stub") << outside;
  }
  dialogs.ExpectOpenFile({folder_.Path("Reports/plain.rtm")});
  s->edtCHEQUERTMButtonClick();
  // Folder and extension are dropped: Reports/plain.rtm is stored as plain. Picking checks only
  // the location; whether the layout prints a check line is checked on saving, so this one is
  // accepted here.
  EXPECT_EQ(s->qryBANKACCSLive.FieldByName("CHEQUERTM").AsString(), "plain");
  // The edit shows this text in place of a blank while the account has no deposit slip template of
  // its own; the field itself stays null.
  EXPECT_EQ(s->edtCustomLayout->Text(), "<Use System Default>");
  // An assertion that ends the test, because the next line reads the button at index 1.
  ASSERT_EQ(s->edtCustomLayout->ButtonCount(), 2);  // "..." and "X", once each
  EXPECT_EQ(s->edtCustomLayout->Buttons(1).Caption, "X");
  dialogs.ExpectOpenFile({folder_.Path("Reports/ppDepositBlue.rtm")});
  // The handler gets the button's index: 0 picks a file and 1 clears the template back to null,
  // which means the system default again.
  s->edtCustomLayoutButtonClick(0);
  EXPECT_EQ(s->qryBANKACCSLive.FieldByName("BANKACCS_DEPOSIT_SLIP_TEMPLATE").AsString(), "ppDepositBlue");
  EXPECT_EQ(s->edtCustomLayout->Text(), "ppDepositBlue");
  s->edtCustomLayoutButtonClick(1);
  EXPECT_TRUE(s->qryBANKACCSLive.FieldByName("BANKACCS_DEPOSIT_SLIP_TEMPLATE").IsNull());
}

// Each of the three accounts has exactly one thing that depends on its kind: VISA is named by
// credit card supplier terms, B1 is the transfer target of M1, and M1 already has a transfer. So
// each case can fail for its own reason only.
TEST_F(BankAccounts, AKindChangeIsRefusedWhileSomethingDependsOnTheKind) {
  Account("B1", "B");
  Account("VISA", "C", "2100");
  Account("M1", "M", "1050", ", BACC_MERCH_TSFR_TO_BANKCODE", ", 'B1'");
  Exec("insert into SUPPTERMS (DESCRIPT, STERMS_CCARD, STERMS_BANKCODE) values ('Card', 'T', 'VISA')");
  Exec("insert into MERCH_TSFR_HDR (MTRH_TRANNO, MTRH_FROM_MERCHBANKCODE, MTRH_TO_BANKCODE) values (1, 'M1', 'B1')");
  struct Case {
    const char* code;
    // Position in the kind box: 0 is a bank account, 1 a credit card, 2 a merchant account.
    int newIndex;
    const char* message;
  };
  for (const Case& c :
       {Case{"VISA", 0, "The Type cannot be changed from Credit Card because this account is specified for a Supplier "
                        "Terms that is a credit card."},
        Case{"B1", 2, "The Type cannot be changed from Bank Account because this account has been specified as the "
                      "default transfer-to bank account for a merchant account."},
        Case{"M1", 0, "The Type cannot be changed from Merchant Account because merchant account transfers have "
                      "already been entered for this account."}}) {
    TfrmBankAcct* s = Screen();
    s->chkInclInactive->SetChecked(true);
    ASSERT_TRUE(s->qryList.Locate("BANKCODE", base::Variant(std::string(c.code))));
    s->PageControl1->UserSelectPage(s->tsDetail);
    const int oldIndex = s->edtPickAcctType->ItemIndex();
    try {
      // The index is set first and the handler then called by hand, in the order a user's choice
      // would cause, so that the exception reaches the catch below.
      s->edtPickAcctType->SetItemIndex(c.newIndex);
      s->edtPickAcctTypeChange();
      ADD_FAILURE() << c.code << " changed its kind";
    } catch (const core::EVyxError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // The box has to return to the old kind. Otherwise it would show a kind that the record does
    // not have.
    EXPECT_EQ(s->edtPickAcctType->ItemIndex(), oldIndex) << c.code;
    // The edit is dropped before the form goes, so the next case starts from unchanged data on a
    // new screen.
    s->qryBANKACCSLive.Cancel();
    s->Free();
  }
}

TEST_F(BankAccounts, TheSystemDefaultBankStaysActive) {
  Account("B1", "B");
  // All that saving a bank account asks for is filled in: layout, stubs, lines within the limit,
  // and the GL accounts. The only objection left is the one under test.
  Exec("update BANKACCS set CHEQUERTM = 'ch-Check-Stub-Stub', BACC_CHECK_STUBS = 2, LINESOFPAPER = 9, CHEQUENO = 1, "
       "GLACCT_INTEREST = '4100', GLACCT_FEES = '6100'");
  // Writes row 1 whether or not the database already has one, and so makes B1 the system's default
  // bank.
  Exec("update or insert into SYSTEMDEF (SYSTEMDEF_ID, CUSTBANKACC) values (1, 'B1') matching (SYSTEMDEF_ID)");
  TScriptedDialogs dialogs;
  TfrmBankAcct* s = Screen();
  s->PageControl1->UserSelectPage(s->tsDetail);
  s->qryBANKACCSLive.Edit();
  s->qryBANKACCSLive.FieldByName("BACC_ACTIVE").SetAsString("F");
  dialogs.Expect(TMsgDlgType::mtWarning, "and cannot be inactivated.", ui::mrOk);
  s->btnUpdateClick();
  EXPECT_EQ(Text("select BACC_ACTIVE from BANKACCS"), "T");
}

// The accounts entry opens modally, so its checks run inside a script while the command is still
// running. The other three entries return at once and leave their forms open, where FindInstance
// finds them.
TEST_F(BankAccounts, TheMenuEntryOpensTheScreenOnItsList) {
  InstallLedgerCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("BusinessBankAccounts1");
  ASSERT_NE(command, nullptr);
  TModalScript modal;
  // The expectations in the script count only if it runs. Without this flag, a command that opened
  // no form would pass unnoticed.
  bool shown = false;
  modal.On<TfrmBankAcct>([&](TfrmBankAcct& f) {
    shown = true;
    EXPECT_EQ(f.PageControl1->ActivePage(), f.tsList);
    // No accounts: the Detail page stays shut and nothing can be deleted.
    EXPECT_FALSE(f.bbnDelete->Enabled());
    f.PageControl1->UserSelectPage(f.tsDetail);
    EXPECT_EQ(f.PageControl1->ActivePage(), f.tsList);
    // Ends the modal loop; without a result the command would not return.
    f.SetModalResult(ui::mrCancel);
  });
  (*command)(nullptr);
  EXPECT_TRUE(shown);
  for (const char* item : {"BusinessAccountTransfer1", "miCreditCardPayment", "miMerchantAccountTransfer"}) {
    // The lookup can give null, so it is asserted before the command is called through the
    // pointer.
    ASSERT_NE(shell::FindMenuCommand(item), nullptr) << item;
    (*shell::FindMenuCommand(item))(nullptr);
  }
  EXPECT_NE(coreui::TVyxForm::FindInstance<TfrmBankTrans>(), nullptr);
  EXPECT_NE(coreui::TVyxForm::FindInstance<TfrmCrCardPay>(), nullptr);
  EXPECT_NE(coreui::TVyxForm::FindInstance<TfrmMerchantAcctTsfr>(), nullptr);
  // The commands are registered outside the fixture and would stay for later tests.
  shell::ClearMenuCommands();
}

// Saving reports one missing GL account at a time, and the set asked for follows the kind. A bank
// account needs one for interest; a credit card is asked for its liability account first and for
// card fees next, never for interest.
TEST_F(BankAccounts, NewAccountsNeedTheGLAccountsTheirKindShows) {
  TScriptedDialogs dialogs;
  TfrmBankAcct* s = Screen();
  NewAccount(*s, "FIRST", "1000", "", "6100");
  dialogs.Expect(TMsgDlgType::mtError, std::string("Please provide the ") + "Interest Income" + " GL account.",
                 ui::mrOk);
  s->btnUpdateClick();
  // The first account is given up so that the same screen can start a second one.
  s->bfnCancelClick();

  // A credit card: the main account is a liability, fees are card fees, no interest or merchant fees.
  NewAccount(*s, "VISA", "", "", "");
  s->edtPickAcctType->UserSelect(1);
  EXPECT_EQ(s->qryBANKACCSLive.FieldByName("BACC_ACCTTYPE").AsString(), "C");
  EXPECT_FALSE(s->pnlCheckStuff->Visible());
  dialogs.Expect(TMsgDlgType::mtError, "Please provide the Liability GL account.", ui::mrOk);
  s->btnUpdateClick();
  s->qryBANKACCSLive.FieldByName("GLACCOUNT").SetAsString("2100");
  dialogs.Expect(TMsgDlgType::mtError, "Please provide the Credit Card Fees GL account.", ui::mrOk);
  s->btnUpdateClick();
  s->qryBANKACCSLive.FieldByName("GLACCT_FEES").SetAsString("6200");
  // No dialog is queued for this save. It goes through with the interest account still empty,
  // since a credit card does not use one.
  s->btnUpdateClick();
  EXPECT_EQ(Text("select BACC_ACCTTYPE from BANKACCS where BANKCODE = 'VISA'"), "C");
}

// The only bank account is inactive, so the transfer target can be filled in and still be wrong.
// Two rules are met in turn: a fee percentage needs a merchant fee account, and the target must be
// active.
TEST_F(BankAccounts, MerchantAccountsNeedAnActiveBankToTransferTo) {
  TScriptedDialogs dialogs;
  Account("OLDBANK", "B");
  Exec("update BANKACCS set BACC_ACTIVE = 'F' where BANKCODE = 'OLDBANK'");
  TfrmBankAcct* s = Screen();
  NewAccount(*s, "MERCH", "1050", "", "");
  s->edtPickAcctType->UserSelect(2);
  EXPECT_EQ(s->qryBANKACCSLive.FieldByName("BACC_RECONCILE").AsString(), "F");
  s->qryBANKACCSLive.FieldByName("BACC_MERCHFEE_PCT").SetAsFloat(2.5);
  dialogs.Expect(TMsgDlgType::mtError, "You have specified a transaction fee percentage.", ui::mrOk);
  s->btnUpdateClick();
  s->qryBANKACCSLive.FieldByName("GLACCT_MERCHFEES").SetAsString("6300");
  s->qryBANKACCSLive.FieldByName("BACC_MERCH_TSFR_TO_BANKCODE").SetAsString("OLDBANK");
  dialogs.Expect(TMsgDlgType::mtError, "The Transfer To Bank Account must be an ACTIVE Bank Account.", ui::mrOk);
  s->btnUpdateClick();
  EXPECT_EQ(Number("select count(*) from BANKACCS where BANKCODE = 'MERCH'"), 0);
}

TEST_F(BankAccounts, TheKindBoxesChooseTheListedAccounts) {
  Account("B1", "B");
  Account("VISA", "C");
  Account("OLD", "B");
  Exec("update BANKACCS set BACC_ACTIVE = 'F' where BANKCODE = 'OLD'");
  TfrmBankAcct* s = Screen();
  // Reads the list from the top as "code:kind" pairs joined by blanks, so one comparison covers
  // the rows, their order and their kind names. The query is left at its end, so a test that needs
  // a current row has to locate it again.
  auto listed = [&] {
    std::string codes;
    for (s->qryList.First(); !s->qryList.Eof(); s->qryList.Next())
      codes += (codes.empty() ? "" : " ") + s->qryList.FieldByName("BANKCODE").AsString() + ":" +
               s->qryList.FieldByName("ACCTTYPEDESC").AsString();
    return codes;
  };
  EXPECT_EQ(listed(), "B1:Bank Account VISA:Credit Card");
  s->chkInclInactive->UserClick();
  // OLD was written last but is expected between B1 and VISA: the list goes by code, not by order
  // of entry.
  EXPECT_EQ(listed(), "B1:Bank Account OLD:Bank Account VISA:Credit Card");
  // The three boxes start ticked, so one click on each clears them all. With no kind chosen the
  // list is empty, not unfiltered, and Delete has no row to work on.
  for (ui::TCheckBox* box : {s->chkBankAccounts, s->chkCreditCards, s->chkMerchantAccounts}) box->UserClick();
  EXPECT_EQ(listed(), "");
  EXPECT_FALSE(s->bbnDelete->Enabled());
}

// FIRST and SPARE differ only in the customer deposit that names FIRST. The refusal comes without
// a question, while the unused account is deleted after a confirmation.
TEST_F(BankAccounts, AnAccountInUseIsNotDeleted) {
  TScriptedDialogs dialogs;
  Account("FIRST", "B");
  Account("SPARE", "B");
  Exec("insert into CUSTDEPOSIT (UNIID, DEPOSITNO, CUSTNAME, BANKCODE, DEPOSITAMOUNT) values (1, 1, 'Acme', 'FIRST', "
       "50)");
  TfrmBankAcct* s = Screen();
  ASSERT_TRUE(s->qryList.Locate("BANKCODE", base::Variant(std::string("FIRST"))));
  dialogs.Expect(TMsgDlgType::mtInformation,
                 "This bank account has been used in a customer deposit and cannot be deleted.", ui::mrOk);
  s->bbnDeleteClick();
  ASSERT_TRUE(s->qryList.Locate("BANKCODE", base::Variant(std::string("SPARE"))));
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Delete the SPARE Bank Account?", ui::mrOk);
  s->bbnDeleteClick();
  EXPECT_EQ(Text("select list(BANKCODE) from BANKACCS"), "FIRST");
}

// The change happens in two steps. Choosing the new kind asks about receipts not yet transferred
// and resets the fields that belong to a merchant account; saving then writes the kind, after
// which the account's pool is empty.
TEST_F(BankAccounts, AMerchantAccountThatStopsBeingOneGivesUpItsPool) {
  TScriptedDialogs dialogs;
  Account("B1", "B");
  Account("M1", "M", "1050", ", BACC_MERCH_TSFR_TO_BANKCODE", ", 'B1'");
  Exec("update BANKACCS set CHEQUERTM = 'ch-Check-Stub-Stub', BACC_CHECK_STUBS = 2, LINESOFPAPER = 9, CHEQUENO = 1");
  Payment(11, "M1", 80, today_);
  // Makes sure there is something to give up, as the final count of 0 would otherwise prove
  // nothing.
  ASSERT_EQ(Number("select count(*) from MERCH_TSFR_UNTRANSF_P where MTUNP_BANKCODE = 'M1'"), 1);
  TfrmBankAcct* s = Screen();
  ASSERT_TRUE(s->qryList.Locate("BANKCODE", base::Variant(std::string("M1"))));
  s->PageControl1->UserSelectPage(s->tsDetail);
  ASSERT_EQ(s->PageControl1->ActivePage(), s->tsDetail);
  dialogs.Expect(TMsgDlgType::mtWarning, "not yet been included on a merchant account transfer", ui::mrYes);
  s->edtPickAcctType->UserSelect(0);
  EXPECT_EQ(s->qryBANKACCSLive.FieldByName("BACC_RECONCILE").AsString(), "T");
  EXPECT_TRUE(s->qryBANKACCSLive.FieldByName("BACC_MERCH_TSFR_TO_BANKCODE").IsNull());
  // For an existing account, missing GL accounts bring only a warning and the save goes on. For a
  // new account the same lack is an error that stops it.
  dialogs.Expect(TMsgDlgType::mtWarning, "One or more of the GL accounts is missing.", ui::mrOk);
  s->btnUpdateClick();
  EXPECT_EQ(Text("select BACC_ACCTTYPE from BANKACCS where BANKCODE = 'M1'"), "B");
  EXPECT_EQ(Number("select count(*) from MERCH_TSFR_UNTRANSF_P"), 0);
}

// ---- Bank transfers and card payments

class BankTransfers : public Banking {
 protected:
  void SetUp() override {
    Banking::SetUp();
    // The supplier's tax code carries 10 percent on purpose. An invoice that followed it would
    // show some tax, so the zeros expected below prove that transfers and card payments ignore it.
    Exec("insert into TAXACT (TAXACTC, DESCRIPT, CODETAXRATE, NONTAX) values ('T10', 'Ten', 10, 'F')");
    Exec("insert into SUPPLIER (SUPPNAME, TRADINGNAME, SUPPSTATUS, TAXCODE) values ('Card Co', 'Card Co', 'Active', "
         "'T10')");
    Account("A", "B", "1000");
    Account("B", "B", "1010");
    Account("VISA", "C", "2100", ", BACC_SUPPNAME", ", 'Card Co'");
  }
  // Serves both dialogs, which share these field names. FormShow is called by hand and comes
  // first, so that the values set after it are the ones that stand.
  template <class T>
  T* Dialog(const std::string& from, const std::string& to, double amount) {
    T* s = ui::Create<T>(&ui::Application());
    s->FormShow();
    s->edtFromAcct->SetText(from);
    s->edtToAcct->SetText(to);
    s->dxCurrencyEdit1->SetValue(amount);
    return s;
  }
};

// The first click, with no way of processing chosen, must only warn, as the counts afterwards
// allow for a single transfer.
TEST_F(BankTransfers, AJournalTransferWritesBothSidesAndOneLedgerRow) {
  TScriptedDialogs dialogs;
  auto* s = Dialog<TfrmBankTrans>("A", "B", 100);
  dialogs.Expect(TMsgDlgType::mtWarning, "Please choose how to process this transfer", ui::mrOk);
  s->BtnAddClick();
  s->rbJE->SetChecked(true);
  dialogs.Expect(TMsgDlgType::mtInformation, "The transfer was successfully posted.", ui::mrOk);
  s->BtnAddClick();
  EXPECT_EQ(Number("select count(distinct TRANSFERNO) from BANKTRANSFER"), 1);
  // ISDEPOSIT tells the direction: "F" for the sending account A and "T" for the receiving account
  // B, both with the positive amount 100.
  EXPECT_EQ(Text("select list(BANKCODE || ISDEPOSIT || cast(AMOUNT as integer) || TYPES, ' ') from (select * from "
                 "BANKTRANSFER order by BANKCODE)"),
            "AF100Transfer BT100Transfer");
  EXPECT_EQ(Text("select TRANSTYPE || '/' || cast(AMOUNT as integer) || '/' || BANKCODE || '/' || BANKCODE_FROM || "
                 "'/' || REFID1 || '/' || OTHERREF from LEDGERTRANS"),
            "BankTransfer/100/B/A/Tsfr from: A/Account Transfer");
  // One ledger row joined to the two transfer rows gives 2. This proves that SOURCEID holds the
  // number both sides share.
  EXPECT_EQ(Number("select count(*) from LEDGERTRANS L join BANKTRANSFER T on T.TRANSFERNO = L.SOURCEID"), 2);
}

TEST_F(BankTransfers, AFailingLedgerRowLeavesNoTransferRows) {
  // The constraint turns away just the ledger row of a bank transfer, so the failure comes from
  // inside the posting. Both tables must be empty afterwards, which means the two writes succeed
  // or fail together.
  Exec("alter table LEDGERTRANS add constraint CK_NO_BANK_TRANSFER check (TRANSTYPE <> 'BankTransfer')");
  TScriptedDialogs dialogs;
  auto* s = Dialog<TfrmBankTrans>("A", "B", 100);
  s->rbJE->SetChecked(true);
  const int forms = ui::Application().FormCount();
  try {
    s->BtnAddClick();
    ADD_FAILURE() << "the transfer was reported as posted";
  } catch (const core::EVyxError& e) {
    // A search that may match only at position 0 is a test for the beginning of the text.
    EXPECT_EQ(std::string(e.what()).rfind("Error: ", 0), 0u) << e.what();
    EXPECT_NE(std::string(e.what()).find("CK_NO_BANK_TRANSFER"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Number("select count(*) from BANKTRANSFER"), 0);
  EXPECT_EQ(Number("select count(*) from LEDGERTRANS"), 0);
  EXPECT_EQ(ui::Application().FormCount(), forms);  // the dialog stays open
}

TEST_F(BankTransfers, APaymentTransferPaysTheReceivingAccountsSupplierAtOnce) {
  Exec("update BANKACCS set BACC_SUPPNAME = 'Card Co' where BANKCODE = 'B'");
  std::vector<std::string> opened;
  // Stands in for the payment processing screen and notes what it is called with. The invoice
  // number, its third argument, is checked in the card payment test.
  SetPaymentProcessingProc([&](const std::string& source, const std::string& bank, double) {
    opened.push_back(source + "/" + bank);
  });
  TScriptedDialogs dialogs;
  auto* s = Dialog<TfrmBankTrans>("A", "B", 90);
  s->rbPayment->SetChecked(true);
  s->BtnAddClick();
  EXPECT_EQ(opened, std::vector<std::string>{"BANKTRANS/A"});
  EXPECT_EQ(Text("select REF || '/' || cast(TOTAL as integer) || '/' || cast(TAX as integer) from EXPENSEHEAD"),
            "Account Transfer/90/0");
  // The invoice falls due on the same day because it is paid at once. BANKTRANSFER stays empty,
  // since this way of transferring records an invoice and leaves the money to payment processing.
  EXPECT_EQ(base::DateOf(Scalar("select DUEDATE from EXPENSEHEAD").AsDateTime()).value, today_.value);
  EXPECT_EQ(Number("select count(*) from BANKTRANSFER"), 0);
}

TEST_F(BankTransfers, APaymentNeedsTheReceivingAccountsSupplier) {
  TScriptedDialogs dialogs;
  auto* s = Dialog<TfrmBankTrans>("A", "B", 90);
  s->rbPayment->SetChecked(true);
  dialogs.Expect(TMsgDlgType::mtWarning, "The To Account must be assigned to a Supplier", ui::mrOk);
  s->BtnAddClick();
  // The receiving account still has no supplier here, yet the message is about the amount. The
  // amount is therefore checked before the supplier, and zero and negative amounts have their own
  // texts.
  for (const auto& [amount, message] : {std::pair{0.0, "Please enter the amount"},
                                        std::pair{-5.0, "The amount cannot be negative"}}) {
    s->dxCurrencyEdit1->SetValue(amount);
    dialogs.Expect(TMsgDlgType::mtWarning, message, ui::mrOk);
    s->BtnAddClick();
  }
  EXPECT_EQ(Number("select count(*) from EXPENSEHEAD"), 0);
}

TEST_F(BankTransfers, ACardPaymentLeftForLaterIsOnlyTheInvoiceWithoutTax) {
  TScriptedDialogs dialogs;
  auto* s = Dialog<TfrmCrCardPay>("A", "B", 250);
  dialogs.Expect(TMsgDlgType::mtError, "The \"To\" account must be a Credit Card Account.", ui::mrOk);
  s->BtnAddClick();
  s->edtToAcct->SetText("VISA");
  s->edtDueDate->SetDate(today_ + 20);
  // The number the generator gives next is already one of the supplier's invoices.
  const double next = Number("select gen_id(NEXTUNIID, 0) from rdb$database") + 1;
  // EXPENSENO -1 marks the planted invoice, so that the query below can leave it out and find only
  // the one the dialog writes.
  Exec("insert into EXPENSEHEAD (EXPENSENO, SUPPLIER, SINVOICENO, TOTAL) values (-1, 'Card Co', ?, 1)",
       {base::FormatFloat("0", next)});
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Would you like to make payment now?", ui::mrNo);
  s->BtnAddClick();
  EXPECT_EQ(Number("select count(*) from EXPENSEHEAD where SUPPLIER = 'Card Co'"), 2);
  auto q = core::OpenRoutineQuery("select * from EXPENSEHEAD where EXPENSENO <> -1");
  ASSERT_FALSE(q->Eof());
  // The number was already taken for this supplier, so the dialog has to go on to another one and
  // not fail or repeat it.
  EXPECT_NE(q->FieldByName("SINVOICENO").AsString(), base::FormatFloat("0", next));
  EXPECT_EQ(q->FieldByName("TOTAL").AsFloat(), 250);
  EXPECT_EQ(q->FieldByName("NETT").AsFloat(), 250);
  EXPECT_EQ(q->FieldByName("TAX").AsFloat(), 0);
  EXPECT_EQ(base::DateOf(q->FieldByName("DUEDATE").AsDateTime()).value, (today_ + 20).value);
  EXPECT_EQ(q->FieldByName("REF").AsString(), "Credit Card Payment");
  q->Close();
  // The expense line is booked to 2100, the GL account of the card itself: paying the card lowers
  // that liability and is no new cost.
  EXPECT_EQ(Text("select FULL_ACCOUNT || '/' || EXDT_BANKCODE || '/' || cast(TAX as integer) from EXPENSEDETL"),
            "2100/VISA/0");
  EXPECT_EQ(Number("select count(*) from BANKTRANSFER"), 0);
  // No transfer reaches the ledger: only the supplier invoice's own row, on the card's account.
  EXPECT_EQ(Text("select list(TRANSTYPE || '/' || FULL_ACCOUNT || '/' || cast(AMOUNT as integer)) from LEDGERTRANS"),
            "MiscExpenses/2100/250");
}

TEST_F(BankTransfers, ACardPaidNowOpensPaymentProcessingFromTheSendingAccount) {
  TScriptedDialogs dialogs;
  std::vector<std::tuple<std::string, std::string, double>> opened;
  SetPaymentProcessingProc([&](const std::string& source, const std::string& bank, double expenseNo) {
    opened.emplace_back(source, bank, expenseNo);
  });
  auto* s = Dialog<TfrmCrCardPay>("A", "VISA", 75);
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Would you like to make payment now?", ui::mrYes);
  s->BtnAddClick();
  // Ends the test if the hook did not run exactly once, as the lines below read the first entry.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(std::get<0>(opened[0]), "BANKTRANS");
  EXPECT_EQ(std::get<1>(opened[0]), "A");
  EXPECT_EQ(std::get<2>(opened[0]), Number("select EXPENSENO from EXPENSEHEAD"));
}

// ---- Merchant account transfers

class MerchantTransfers : public Banking {
 protected:
  void SetUp() override {
    Banking::SetUp();
    Account("B1", "B", "1000");
    Account("M1", "M", "1050", ", BACC_MERCH_TSFR_TO_BANKCODE, GLACCT_MERCHFEES", ", 'B1', '6300'");
  }
  // Opens a new transfer from M1. Setting the text does not load anything, so the handler for the
  // choice is called by hand; it fills the item list from the pool as it is at that moment.
  // Receipts must exist before this call, and later changes to the pool do not show on the screen.
  TfrmMerchantAcctTsfr* NewTransfer() {
    auto* s = ui::Create<TfrmMerchantAcctTsfr>(&ui::Application());
    s->bbnAddClick();
    s->edtMTRH_FROM_MERCHBANKCODE->SetText("M1");
    s->MerchantAccountChosen();
    return s;
  }
  // Toggles an item, so a second call for the same one unticks it. The number is the PAYMASTNO of
  // a payment or the UNIID of a deposit. The item stays the current row, which later checks on the
  // grid columns depend on.
  void Tick(TfrmMerchantAcctTsfr& s, double uniqNo) {
    ASSERT_TRUE(s.memDetail_.Locate("UNIQNO", base::Variant(uniqNo)));
    s.dxDBGridDetailSELECTEDToggleClick();
  }
  // Has to come before Tick, because the amounts of a ticked item are locked. Setting the fee also
  // works out the item's net.
  void SetFee(TfrmMerchantAcctTsfr& s, double uniqNo, double fee) {
    ASSERT_TRUE(s.memDetail_.Locate("UNIQNO", base::Variant(uniqNo)));
    s.memDetail_.Edit();
    s.memDetail_.FieldByName("FEES").SetAsFloat(fee);
    s.memDetail_.Post();
  }
  // Posts; the message the post answered with.
  void Post(TfrmMerchantAcctTsfr& s, TMsgDlgType type, const std::string& message) {
    // The script lives only for this one post, so a test that expects other dialogs must close its
    // own script before calling.
    TScriptedDialogs dialogs;
    dialogs.Expect(type, message, ui::mrOk);
    s.btnUpdateClick();
  }
};

// Of four receipts only payment 1 and deposit 4 qualify: 2 went to a bank account and 3 is itself
// a reversal. The rows are written by SQL alone, so the database keeps the pool, and marking a
// receipt as reversed takes it out again.
TEST_F(MerchantTransfers, ThePoolHoldsUnreversedReceiptsOfMerchantAccountsOnly) {
  Payment(1, "M1", 100, today_);
  Payment(2, "B1", 100, today_);  // a bank account's receipt
  Exec("insert into PAYMASTER (PAYMASTNO, CUSTOMER, PAYDATE, AMOUNT, BANKCODE, PMST_REVERSAL) values (3, 'Acme', ?, "
       "-100, 'M1', 'T')",
       {today_});
  Exec("insert into CUSTDEPOSIT (UNIID, DEPOSITNO, CUSTNAME, DEPOSITDATE, BANKCODE, DEPOSITAMOUNT) values (4, 4, "
       "'Acme', ?, 'M1', 25)",
       {today_});
  EXPECT_EQ(Text("select list(cast(MTUNP_PAYMASTER_PAYMASTNO as integer)) from MERCH_TSFR_UNTRANSF_P"), "1");
  EXPECT_EQ(Number("select count(*) from MERCH_TSFR_UNTRANSF_D"), 1);
  EXPECT_EQ(Text("select list(SOURCE || cast(GROSS as integer) || '/' || cast(FEES as integer) || '/' || "
                 "cast(TOTAL as integer), ' ') from (select * from BK_GET_UNTRANSF_MERCH_DTL('M1') order by SOURCE)"),
            "DEPOSIT25/0/25 PAYMENT100/0/100");
  Exec("update PAYMASTER set PMST_REVERSED = 'T' where PAYMASTNO = 1");
  Exec("update CUSTDEPOSIT set CUDP_REVERSED = 'T' where UNIID = 4");
  EXPECT_EQ(Number("select count(*) from MERCH_TSFR_UNTRANSF_P") + Number("select count(*) from MERCH_TSFR_UNTRANSF_D"),
            0);
}

TEST_F(MerchantTransfers, TheGridsShowAmountsInTheHomeCurrencysFormat) {
  Exec("insert into CURCODES (CURCODE, DEFAULTCUR, CURSYMBOL, CURCODES_ACTIVE) values ('EUR', 'Y', '€', 'T')");
  Payment(1, "M1", 1234.5, today_);
  TfrmMerchantAcctTsfr* s = NewTransfer();
  const std::string mask = core::MakeCurrencyMask(2, true, "€");
  EXPECT_EQ(s->dxDBGrid1->ColumnByFieldName("AMOUNT")->DisplayFormat, mask);
  for (const char* f : {"GROSS", "FEES", "TOTAL"})
    EXPECT_EQ(s->dxDBGridDetail->ColumnByFieldName(f)->DisplayFormat, mask) << f;
  // Comparing the columns with the mask would also pass if both lacked the symbol. So the symbol
  // is looked for and a value is formatted: 1234.5 becomes €1,234.50.
  EXPECT_NE(mask.find("€"), std::string::npos) << mask;
  EXPECT_EQ(base::FormatFloat(mask, 1234.5), "€1,234.50");
}

TEST_F(MerchantTransfers, WithoutATransferToBankNothingIsPosted) {
  Exec("update BANKACCS set BACC_MERCH_TSFR_TO_BANKCODE = null where BANKCODE = 'M1'");
  Payment(1, "M1", 100, today_);
  // NewTransfer is not used here, because choosing the account already brings a warning that has
  // to be scripted.
  auto* s = ui::Create<TfrmMerchantAcctTsfr>(&ui::Application());
  s->bbnAddClick();
  s->edtMTRH_FROM_MERCHBANKCODE->SetText("M1");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtWarning, "The Transfer-To bank account has not been specified", ui::mrOk);
    s->MerchantAccountChosen();
  }
  Tick(*s, 1);
  Post(*s, TMsgDlgType::mtError, "Please provide the Bank Account.");
  s->edtMTRH_TO_BANKCODE->SetText("B1");
  // The reference is filled in when the account is chosen, so it must be cleared to reach this
  // check.
  s->edtMTRH_REFERENCE->SetText("");
  Post(*s, TMsgDlgType::mtError, "Deposit Reference is required.");
  EXPECT_EQ(Number("select count(*) from MERCH_TSFR_HDR"), 0);
}

TEST_F(MerchantTransfers, FeesFollowTheAccountPercentAndRefundsTakeOnlyNegativeFees) {
  Exec("update BANKACCS set BACC_MERCHFEE_PCT = 2 where BANKCODE = 'M1'");
  Payment(1, "M1", 100, today_);
  Payment(2, "M1", -50, today_);
  auto* s = NewTransfer();
  EXPECT_EQ(s->edtMTRH_TO_BANKCODE->Text(), "B1");
  EXPECT_EQ(s->edtMTRH_REFERENCE->Text(), "M1 - " + base::DateToStr(today_));
  ASSERT_TRUE(s->memDetail_.Locate("UNIQNO", base::Variant(1.0)));
  // 2 percent of 100 gives a fee of 2 and a net of 98.
  EXPECT_DOUBLE_EQ(s->memDetail_.FieldByName("FEES").AsFloat(), 2);
  EXPECT_DOUBLE_EQ(s->memDetail_.FieldByName("TOTAL").AsFloat(), 98);
  s->memDetail_.Edit();
  s->memDetail_.FieldByName("TOTAL").SetAsFloat(97.5);
  // Fee and net follow each other in both directions: a net of 97.5 out of 100 leaves a fee of
  // 2.5.
  EXPECT_DOUBLE_EQ(s->memDetail_.FieldByName("FEES").AsFloat(), 2.5);
  s->memDetail_.Post();

  ASSERT_TRUE(s->memDetail_.Locate("UNIQNO", base::Variant(2.0)));
  s->memDetail_.Edit();
  struct Case {
    const char* field;
    double value;
    const char* message;
  };
  // For a refund of -50 the fee must lie between -50 and 0. A fee of -50.01 passes the lower end
  // by a cent, and a net of 0.01 would need that same fee, so it is refused from the other side.
  for (const Case& c : {Case{"FEES", 1.00, "The fees cannot be greater than zero."},
                        Case{"FEES", -50.01, "The fees cannot be larger (more negative) than the payment amount."},
                        Case{"TOTAL", 0.01, "The net transfer cannot be greater than zero."}}) {
    try {
      s->memDetail_.FieldByName(c.field).SetAsFloat(c.value);
      ADD_FAILURE() << c.field << " " << c.value << " was accepted";
    } catch (const core::EVyxError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  s->memDetail_.FieldByName("FEES").SetAsFloat(-1);
  // Net is gross less fee: -50 - (-1) = -49.
  EXPECT_DOUBLE_EQ(s->memDetail_.FieldByName("TOTAL").AsFloat(), -49);
  s->memDetail_.Post();

  // Ticking moves an item into the totals; a ticked item's amounts cannot be edited.
  Tick(*s, 1);
  Tick(*s, 2);
  // Gross is 100 - 50 = 50, fees are 2.5 - 1 = 1.5, and the net is 48.5.
  EXPECT_DOUBLE_EQ(s->GrossTotal(), 50);
  EXPECT_DOUBLE_EQ(s->FeesTotal(), 1.5);
  EXPECT_DOUBLE_EQ(s->NetTotal(), 48.5);
  EXPECT_TRUE(s->colFees->ReadOnly);
  Tick(*s, 2);
  // The lock follows the current row. Item 2 has just been unticked and is current, so its fee can
  // be edited again although item 1 is still ticked.
  EXPECT_FALSE(s->colFees->ReadOnly);
  EXPECT_DOUBLE_EQ(s->GrossTotal(), 100);
}

// The transfer is dated today, one item is two days old and the other is dated tomorrow. One late
// item stops the whole post; once it is unticked the rest goes through and the late one stays in
// the pool.
TEST_F(MerchantTransfers, AnItemAfterTheTransferDateIsRefused) {
  Payment(1, "M1", 100, today_ - 2);
  Payment(2, "M1", 40, today_ + 1, "Late Ltd");
  auto* s = NewTransfer();
  Tick(*s, 1);
  Tick(*s, 2);
  Post(*s, TMsgDlgType::mtError,
       "You may not transfer a payment that occurred AFTER the Transfer Date.\r\rPayment Details:\r\rDate: " +
           base::DateTimeToStr(today_ + 1) + "\rCustomer: Late Ltd\rAmount: $40.00");
  EXPECT_EQ(Number("select count(*) from MERCH_TSFR_HDR"), 0);
  // The amount carries the user's own currency symbol.
  const std::string symbol = core::RegionalFormats().CurrencyString;
  core::RegionalFormats().CurrencyString = "€";
  Post(*s, TMsgDlgType::mtError,
       "You may not transfer a payment that occurred AFTER the Transfer Date.\r\rPayment Details:\r\rDate: " +
           base::DateTimeToStr(today_ + 1) + "\rCustomer: Late Ltd\rAmount: €40.00");
  // The formats are shared by the whole program, so the symbol is put back before anything else is
  // formatted.
  core::RegionalFormats().CurrencyString = symbol;
  Tick(*s, 2);
  Post(*s, TMsgDlgType::mtInformation, "The transfer was successfully posted.");
  EXPECT_EQ(Number("select count(*) from MERCH_TSFR_HDR"), 1);
  EXPECT_EQ(Text("select list(cast(MTUNP_PAYMASTER_PAYMASTNO as integer)) from MERCH_TSFR_UNTRANSF_P"), "2");
}

TEST_F(MerchantTransfers, PostedRowsCarryTheTotalsAndFeesGetTheirOwnLedgerRow) {
  Payment(1, "M1", 100, today_);
  Payment(2, "M1", 60, today_);
  auto* s = NewTransfer();
  Tick(*s, 1);
  Post(*s, TMsgDlgType::mtInformation, "The transfer was successfully posted.");
  // Without a fee there is a single ledger row. The table is then emptied so that the next query
  // sees only the second transfer.
  EXPECT_EQ(Text("select list(TRANSTYPE || '/' || cast(AMOUNT as integer)) from LEDGERTRANS"), "BankTransfer/100");
  Exec("delete from LEDGERTRANS");

  s->bbnAddClick();
  s->edtMTRH_FROM_MERCHBANKCODE->SetText("M1");
  s->MerchantAccountChosen();
  SetFee(*s, 2, 1.8);
  Tick(*s, 2);
  Post(*s, TMsgDlgType::mtInformation, "The transfer was successfully posted.");
  const double tranNo = Number("select max(MTRH_TRANNO) from MERCH_TSFR_HDR");
  // For 60 with a fee of 1.80, the bank transfer row carries the net 58.20 and the fee its own
  // row. Amounts are multiplied by 100 to keep the cents in the cast. The override may be null,
  // which would turn the whole joined text null without coalesce.
  EXPECT_EQ(Text("select list(TRANSTYPE || '/' || cast(AMOUNT * 100 as integer) || '/' || BANKCODE || '/' || "
                 "BANKCODE_FROM || '/' || REFID1 || '/' || coalesce(LEDG_JOURNALID_OVERRIDE, '-'), ' ') from (select * "
                 "from LEDGERTRANS order by TRANSTYPE)"),
            "BankTransfer/5820/B1/M1/Tsfr from: M1/CR MerchAcctTsfrFees/180/B1/M1/Merch Acct Fees: M1/-");
  // The merchant account gives up the gross 60.00 and the bank receives 58.20; the difference is
  // the fee.
  EXPECT_EQ(Text("select list(BANKCODE || ISDEPOSIT || cast(AMOUNT * 100 as integer), ' ') from (select * from "
                 "BANKTRANSFER where MERCH_TSFR_HDR_TRANNO = :P1 order by BANKCODE)",
                 {tranNo}),
            "B1T5820 M1F6000");
  // The reversal takes its amounts from the totals procedure: they are what the post wrote.
  EXPECT_DOUBLE_EQ(Number("select MERCHANT_TSFR_GROSS from BK_MERCHANT_TSFR_TOTAL(:P1)", {tranNo}), 60);
  EXPECT_DOUBLE_EQ(Number("select MERCHANT_TSFR_FEES from BK_MERCHANT_TSFR_TOTAL(:P1)", {tranNo}), 1.8);
  EXPECT_DOUBLE_EQ(Number("select MERCHANT_TSFR_TOTAL from BK_MERCHANT_TSFR_TOTAL(:P1)", {tranNo}),
                   Number("select AMOUNT from BANKTRANSFER where BANKCODE = 'B1' and MERCH_TSFR_HDR_TRANNO = :P1",
                          {tranNo}));
  EXPECT_EQ(Number("select MTDP_FEE from MERCH_TSFR_DTL_P where MTDP_TRANNO = :P1", {tranNo}), 1.8);
}

// 20 - 70 = -50, so the money flows the other way. BANKTRANSFER shows this by swapping ISDEPOSIT
// and keeping 50 positive, while the single ledger row keeps its direction and carries -50.
TEST_F(MerchantTransfers, ANegativeNetLeavesTheBankWithAPositiveAmount) {
  Payment(1, "M1", 20, today_);
  Payment(2, "M1", -70, today_);
  auto* s = NewTransfer();
  Tick(*s, 1);
  Tick(*s, 2);
  Post(*s, TMsgDlgType::mtInformation, "The transfer was successfully posted.");
  EXPECT_EQ(Text("select list(BANKCODE || ISDEPOSIT || cast(AMOUNT as integer), ' ') from (select * from "
                 "BANKTRANSFER order by BANKCODE)"),
            "B1F50 M1T50");
  EXPECT_EQ(Number("select AMOUNT from LEDGERTRANS"), -50);
}

// Payment 1 could still be transferred, but the post is all or nothing: no table keeps a row and
// payment 1 is still in the pool.
TEST_F(MerchantTransfers, AnItemTakenMeanwhileFailsThePostAndWritesNothing) {
  Payment(1, "M1", 100, today_);
  Payment(2, "M1", 30, today_);
  auto* s = NewTransfer();
  Tick(*s, 1);
  Tick(*s, 2);
  Exec("delete from MERCH_TSFR_UNTRANSF_P where MTUNP_PAYMASTER_PAYMASTNO = 2");  // another user's transfer
  Post(*s, TMsgDlgType::mtError,
       "An unexpected error caused posting of this transfer to fail.\r\nOne of the customer payments covered by this "
       "transfer is no longer available to be transferred.");
  for (const char* table : {"MERCH_TSFR_HDR", "MERCH_TSFR_DTL_P", "BANKTRANSFER", "LEDGERTRANS"})
    EXPECT_EQ(Number(std::string("select count(*) from ") + table), 0) << table;
  EXPECT_EQ(Number("select count(*) from MERCH_TSFR_UNTRANSF_P"), 1);
  EXPECT_EQ(s->EditMode(), 2);  // the new transfer stays on the screen
}

// Gross is 100 + 40 = 140 and the fee 1, so the bank received 139. A reversal posts opposite rows
// and leaves the first ones in place, hence the ledger sums of 0 for both transfer and fees.
TEST_F(MerchantTransfers, AReversalReturnsTheItemsUnlessReconciled) {
  Payment(1, "M1", 100, today_);
  Exec("insert into CUSTDEPOSIT (UNIID, DEPOSITNO, CUSTNAME, TYPES, DEPOSITDATE, BANKCODE, DEPOSITREF, "
       "DEPOSITAMOUNT) values (7, 7, 'Acme', 'Visa', ?, 'M1', 'Dep card', 40)",
       {today_});
  ASSERT_EQ(Number("select count(*) from MERCH_TSFR_UNTRANSF_D"), 1);
  auto* s = NewTransfer();
  ASSERT_EQ(s->memDetail_.RecordCount(), 2);
  SetFee(*s, 7, 1);
  Tick(*s, 1);
  Tick(*s, 7);
  Post(*s, TMsgDlgType::mtInformation, "The transfer was successfully posted.");
  EXPECT_EQ(Number("select count(*) from MERCH_TSFR_UNTRANSF_P") + Number("select count(*) from MERCH_TSFR_UNTRANSF_D"),
            0);
  const double tranNo = Number("select MTRH_TRANNO from MERCH_TSFR_HDR");
  ASSERT_FALSE(s->qryList.IsEmpty());

  // Only the bank's side is marked as reconciled, and that is enough to block the reversal.
  Exec("update BANKTRANSFER set RECONNO = 5 where BANKCODE = 'B1'");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtInformation, "This transfer has already been reconciled and can not be reversed.",
                   ui::mrOk);
    s->bbnDeleteClick();
  }
  Exec("update BANKTRANSFER set RECONNO = null");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtConfirmation, "Reverse this transfer?", ui::mrYes);
    dialogs.Expect(TMsgDlgType::mtInformation, "The transfer was successfully reversed.", ui::mrOk);
    s->bbnDeleteClick();
  }
  EXPECT_EQ(Text("select MTRH_REVERSED from MERCH_TSFR_HDR"), "T");
  EXPECT_EQ(Text("select list(cast(MTUNP_PAYMASTER_PAYMASTNO as integer) || MTUNP_BANKCODE) from MERCH_TSFR_UNTRANSF_P"), "1M1");
  EXPECT_EQ(Text("select list(cast(MTUND_CUSTDEPOSIT_UNIID as integer) || MTUND_BANKCODE) from MERCH_TSFR_UNTRANSF_D"), "7M1");
  EXPECT_EQ(Number("select sum(AMOUNT) from LEDGERTRANS where TRANSTYPE = 'BankTransfer'"), 0);
  EXPECT_EQ(Number("select sum(AMOUNT) from LEDGERTRANS where TRANSTYPE = 'MerchAcctTsfrFees'"), 0);
  EXPECT_EQ(Text("select list(BANKCODE || ISDEPOSIT || cast(AMOUNT as integer), ' ') from (select * from BANKTRANSFER "
                 "where TRANSREF = 'Reversal of Transfer' and MERCH_TSFR_HDR_TRANNO = :P1 order by BANKCODE)",
                 {tranNo}),
            "B1F139 M1T140");
  // Reversed once is final; the reversed items are in the pool again for the next transfer.
  s->chkIncludeReversed->SetChecked(true);
  // Setting the box by code does not reload the list, so the refresh is called by hand to bring
  // the reversed transfer into view.
  s->RefreshList();
  EXPECT_FALSE(s->bbnDelete->Enabled());
  s->bbnAddClick();
  s->edtMTRH_FROM_MERCHBANKCODE->SetText("M1");
  s->MerchantAccountChosen();
  EXPECT_EQ(s->memDetail_.RecordCount(), 2);
}

// ---- Inquiries

TEST_F(Banking, TheDepositInquiryListsTheSlipWithoutDiscounts) {
  Exec("insert into INVOICE (REFNO, JOBNO, INVUNINO, CUSTNAME) values (1, 'J1', 'INV-1', 'Acme')");
  Exec("insert into PAYMENT (PAYMENTNO, REFNO, DEPOSITNO, PGROUP, TYPES, AMOUNT, PAYDATE, PAYREF) values (1, 1, 9, 1, "
       "'Cheque', 120, ?, 'CHQ 5')",
       {today_});
  Exec("insert into PAYMENT (PAYMENTNO, REFNO, DEPOSITNO, PGROUP, TYPES, AMOUNT, PAYDATE) values (2, 1, 9, 1, "
       "'Discount', 3, ?)",
       {today_});
  Exec("insert into CUSTDEPOSIT (UNIID, DEPOSITNO, CUSTNAME, TYPES, DEPOSITDATE, DEPOSITREF, DEPOSITAMOUNT, "
       "BANKDEP_UNO) values (5, 123456789012, 'Acme', 'Cash', ?, 'Advance', 40, 9)",
       {today_ - 1});
  Exec("insert into BATCHDET (ID, BATCH, DES_) values (31, 'JE001234', 'Interest')");
  Exec("insert into BANKTRANSFER (UNIID, TYPES, TRANSDATE, AMOUNT, BANKCODE, ISDEPOSIT, BATCHDET_ID, BANKDEP_UNO) "
       "values (1, 'Journal', ?, 7, 'B1', 'T', 31, 9)",
       {today_ + 1});
  ShowDepositDetails(9);
  auto* s = coreui::TVyxForm::FindInstance<TfrmDepositInq>();
  ASSERT_NE(s, nullptr);
  std::vector<std::string> rows;
  for (s->memRows.First(); !s->memRows.Eof(); s->memRows.Next())
    rows.push_back(s->memRows.FieldByName("INVUNINO").AsString() + "|" + s->memRows.FieldByName("DESCRIPT").AsString() +
                   "|" + s->memRows.FieldByName("PAYREF").AsString() + "|" +
                   base::FormatFloat("0", s->memRows.FieldByName("AMOUNT").AsFloat()));
  // The rows are expected in an order that agrees with their dates, yesterday to tomorrow, and not
  // with their entry. The twelve-digit deposit number is cut to its first eight digits, 12345678.
  EXPECT_EQ(rows, (std::vector<std::string>{"Dep#: 12345678|Customer Deposit|Advance|40", "INV-1||CHQ 5|120",
                                            "JE#: JE001234|Journal Entry|Interest|7"}));
  EXPECT_EQ(s->Caption(), "Deposit Details");
  // A second deposit only brings the open window to the front.
  ShowDepositDetails(10);
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmDepositInq>()->Number, 9);
}

TEST_F(MerchantTransfers, TheTransferInquiryShowsTheFeesOfEachItem) {
  Payment(1, "M1", 100, today_);
  auto* s = NewTransfer();
  SetFee(*s, 1, 3);
  Tick(*s, 1);
  Post(*s, TMsgDlgType::mtInformation, "The transfer was successfully posted.");
  ShowMerchTsfrDetails(Number("select MTRH_TRANNO from MERCH_TSFR_HDR"));
  auto* inq = coreui::TVyxForm::FindInstance<TfrmMerchTsfrInq>();
  ASSERT_NE(inq, nullptr);
  inq->FormShow();
  EXPECT_EQ(inq->Caption(), "Merchant Account Transfer Details");
  ASSERT_EQ(inq->memRows.RecordCount(), 1);
  EXPECT_EQ(inq->memRows.FieldByName("DESCRIPT").AsString(), "Customer Payment");
  EXPECT_EQ(inq->memRows.FieldByName("GROSS").AsFloat(), 100);
  EXPECT_EQ(inq->memRows.FieldByName("FEES").AsFloat(), 3);
  // AMOUNT in the inquiry is the net of the item: 100 - 3 = 97.
  EXPECT_EQ(inq->memRows.FieldByName("AMOUNT").AsFloat(), 97);
}

}  // namespace
