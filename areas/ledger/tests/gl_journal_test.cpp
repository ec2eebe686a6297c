// The journal entry screen, headless: line rules and running totals, the status on leaving the details, printing,
// posting in one transaction, recurring journals and the reversal of a posted journal.
#include "areas/ledger/journal/gl_journal.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "areas/ledger/journal/gl_journal_dialogs.h"
#include "areas/ledger/ledger_commands.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tests/codes_fixture.h"
#include "core/ui/lookups/account_lookups.h"
#include "core/ui/reports/report_routines.h"
#include "platform/report/preview.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace ledger;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;
using ui::TMsgDlgType;

// Each test starts from this small ledger. Account 1000 belongs to one bank and 1010 to two, 1100
// is a control account and 3900 the current-earnings account. The line rules tested below depend
// on these roles, so giving an account another type or bank changes what several tests expect.
class JournalEntry : public core_tests::CodesTest {
 protected:
  // The order matters: the base fixture comes first because the inserts need its database, and
  // ledger settings are dropped before the setup rows go in, so that values read for an earlier
  // test don't answer for this one.
  void SetUp() override {
    CodesTest::SetUp();
    core::FreeLedgerSettings();
    coreui::ReportPrintSettings() = {};
    // Printing goes to a preview, which lets the print test read the pages back as text.
    coreui::ReportPrintSettings().ShowPreview = true;
    // Dates count from the database server's day, not the test machine's, so a difference between
    // the two clocks can't push a journal across the cut-off.
    today_ = base::TDateTime{core::GetServerDate().value};
    // The period runs from 90 days back to 30 days ahead. Both today and the cut-off test's date
    // of 31 days ago fall inside it, so a refusal there comes from the cut-off and not from a
    // missing period.
    Exec("insert into GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) values ('200701', '01', "
         "'2007', ?, ?)",
         {today_ - 90, today_ + 30});
    // The cut-off lies 30 days back: a journal dated today passes, one dated 31 days ago is a day
    // too early.
    Exec("insert into FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) values (1, ?, 30)", {today_ - 30});
    Account("1000", "Cash at First Bank", "Assets");
    Account("1010", "Shared bank account", "Assets");
    Account("1100", "Inventory", "Assets");
    Account("3900", "Current earnings", "Equity");
    Account("4000", "Sales", "Income");
    Account("5000", "Office supplies", "Expenses");
    // Marks 3900 as the account that journal lines may not use; without this row the "can not be
    // changed" refusal has nothing to compare with.
    Exec("insert into GLSETUP (GLSETUP_ID, CEACCT) values (1, '3900')");
    // Makes 1100 the inventory control account, which is what brings up the warning when a line
    // names it.
    Exec("insert into GLACCTASSIGN (UNIID, FULL_ACCOUNT, GLTYPE) values (1, '1100', 'INVTFINASSET')");
    Bank("FIRST", "1000");
    Bank("B1", "1010");
    Bank("B2", "1010");
  }
  // Freeing a form takes it out of the application's list, so the loop keeps freeing the first
  // until none is left. The screens hold open tables and queries and therefore go before the base
  // fixture ends.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    core::FreeLedgerSettings();
    CodesTest::TearDown();
  }
  void Account(const std::string& code, const std::string& description, const std::string& type) {
    Exec("insert into GLSTRUCTURE (FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE) values (?, ?, ?)", {code, description, type});
  }
  // Adds an active bank account tied to a GL account. A GL account with one such bank fills a
  // line's bank code by itself, while one with two makes the screen ask.
  void Bank(const std::string& code, const std::string& gl) {
    Exec("insert into BANKACCS (BANKCODE, BACC_ACCTTYPE, BACC_ACTIVE, GLACCOUNT) values (?, 'B', 'T', ?)", {code, gl});
  }
  // Writes a header straight into the table, past the screen's rules. The status is whatever the
  // caller says and need not agree with the lines: a "Balanced" journal here may hold a single
  // debit of 1.
  void Journal(const std::string& batch, const std::string& status, const std::string& description,
               const std::string& type = "GJ") {
    Exec("insert into BATCHTTL (BATCH, DAT_, STATUS, DESCRIPT, BATCHTYPE) values (?, ?, ?, ?, ?)",
         {batch, today_, status, description, type});
  }
  // Stores a line without the account, bank and amount checks of the screen. The caller supplies
  // the ID, which also sets the order in which tests read lines back, so IDs should rise in line
  // order.
  void StoredLine(const std::string& batch, double id, const std::string& account, double debit, double credit,
                  const std::string& description = "", const std::string& bank = "", const std::string& reversing = "F",
                  const std::string& checkNo = "", const std::string& payee = "") {
    Exec("insert into BATCHDET (ID, BATCH, ACCT, DES_, DEBIT, CREDIT, REVERSING, BANKCODE, CHECKNO, PAYEE) values "
         "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {id, batch, account, description, debit, credit, reversing, bank, checkNo, payee});
  }
  // The application owns the screen. A test that needs a second one frees the first itself;
  // otherwise TearDown does it.
  TfrmGLJournal* Screen() { return ui::Create<TfrmGLJournal>(&ui::Application()); }
  // A line typed into the grid and saved.
  void Line(TfrmGLJournal& s, const std::string& account, double debit, double credit) {
    // A new line may open with a proposed amount, so both sides are written. After a debit of 100,
    // the line (4000, 0, 40) opens with a credit of 100 and ends with 40. Writing the zero last,
    // as in (5000, 100, 0), leaves the 100 in place. Post is where the line rules run.
    s.btnAddClick();
    db::TTable& t = s.tblBatchDet_;
    t.FieldByName("ACCT").SetAsString(account);
    t.FieldByName("DEBIT").SetAsFloat(debit);
    t.FieldByName("CREDIT").SetAsFloat(credit);
    t.Post();
  }
  // Ticks the posted box and refreshes the list first, because posted journals would otherwise be
  // missing from it. The ASSERT ends only this helper, so after a failed Locate the calling test
  // still runs on, with the failure recorded.
  void Select(TfrmGLJournal& s, const std::string& batch) {
    s.ckPosted->SetChecked(true);
    s.StatusBoxClick();
    ASSERT_TRUE(s.qryBatch_.Locate("BATCH", batch));
  }
  // Returns the message of a refused action, or "(accepted)" when nothing was thrown. Only
  // EVyxError counts as a refusal; another exception passes through and fails the test instead of
  // being mistaken for a rule.
  static std::string Refusal(const std::function<void()>& action) {
    try {
      action();
    } catch (const core::EVyxError& e) {
      return e.what();
    }
    return "(accepted)";
  }
  // Reads NULL as 0, so a test can check an empty side without caring whether the screen cleared
  // it or wrote a zero.
  double Amount(db::TTable& t, const char* field) {
    return t.FieldByName(field).IsNull() ? 0 : t.FieldByName(field).AsFloat();
  }
  base::TDateTime today_;
};

TEST_F(JournalEntry, TheMenuEntryOpensTheScreenModallyOnItsList) {
  InstallLedgerCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("BatchEntry1");
  ASSERT_NE(command, nullptr);
  TModalScript modal;
  bool shown = false;
  // The handler runs while the modal screen is open, inside the menu command below. It has to set
  // a modal result, or the command would not return.
  modal.On<TfrmGLJournal>([&](TfrmGLJournal& f) {
    shown = true;
    EXPECT_EQ(f.pgJournal->ActivePage(), f.tabList);
    // No journal yet and none started: the Details page stays shut.
    f.pgJournal->UserSelectPage(f.tabBatch);
    EXPECT_EQ(f.pgJournal->ActivePage(), f.tabList);
    f.SetModalResult(ui::mrCancel);
  });
  (*command)(nullptr);
  // Without this flag the test would pass even if the command opened nothing, since the checks in
  // the handler would never run.
  EXPECT_TRUE(shown);
  ui::Application().ProcessMessages();  // the released screen goes
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmGLJournal>(), nullptr);
  // The command list is shared beyond this test, so it is emptied again.
  shell::ClearMenuCommands();
}

TEST_F(JournalEntry, NewLinesProposeTheBalanceAndAnAmountClearsTheOtherSide) {
  auto* s = Screen();
  s->mnuGeneralClick();
  EXPECT_EQ(s->pgJournal->ActivePage(), s->tabBatch);
  EXPECT_EQ(s->edtJournalType->Text(), "General");
  EXPECT_FALSE(s->Batchgrid->FindColumn("colPAYEE")->Visible());
  db::TTable& t = s->tblBatchDet_;
  s->btnAddClick();
  // The first line has nothing to balance, so neither side gets a proposal.
  EXPECT_EQ(Amount(t, "DEBIT"), 0);
  EXPECT_EQ(Amount(t, "CREDIT"), 0);
  t.FieldByName("ACCT").SetAsString("5000");
  EXPECT_EQ(t.FieldByName("DES_").AsString(), "Office supplies");
  EXPECT_EQ(s->Batchgrid->FocusedColumn(), s->Batchgrid->FindColumn("colDEBIT"));
  // A refused Post leaves the line in edit, so the amount can be added to the same line and posted
  // again.
  EXPECT_EQ(Refusal([&] { t.Post(); }), "A Debit or Credit is required");
  t.FieldByName("DEBIT").SetAsFloat(100);
  t.Post();
  Line(*s, "4000", 0, 40);
  s->btnAddClick();
  EXPECT_EQ(Amount(t, "DEBIT"), 0);
  // Lines so far hold 100 debit and 40 credit, so the new line proposes 100 - 40 = 60 on the
  // credit side. The running totals count this unsaved line too, hence credits of 100.
  EXPECT_EQ(Amount(t, "CREDIT"), 60);
  EXPECT_EQ(s->TotalCredits(), 100);
  // Typing a debit of 50 drops the proposed credit of 60. Debits become 100 + 50 = 150, credits
  // fall back to 40, and the difference shown is 110.
  t.FieldByName("DEBIT").SetAsFloat(50);
  EXPECT_EQ(Amount(t, "CREDIT"), 0);
  EXPECT_EQ(s->TotalDebits(), 150);
  EXPECT_EQ(s->TotalCredits(), 40);
  EXPECT_NE(s->edtDifference->Text().find("110.00"), std::string::npos) << s->edtDifference->Text();
  t.Cancel();  // the new line leaves the totals
  EXPECT_EQ(s->TotalDebits(), 100);
  EXPECT_EQ(s->TotalCredits(), 40);
  // An unknown account, the current-earnings account and a negative amount.
  s->btnAddClick();
  EXPECT_EQ(Refusal([&] { t.FieldByName("ACCT").SetAsString("9999"); }), "GL account \"9999\" does not exist.");
  // The current-earnings account is accepted in the field and refused only at Post, whereas an
  // unknown account is refused as soon as it is set. The same line then carries on to the next
  // check.
  t.FieldByName("ACCT").SetAsString("3900");
  t.FieldByName("DEBIT").SetAsFloat(5);
  EXPECT_EQ(Refusal([&] { t.Post(); }), "This Account can not be changed");
  t.FieldByName("ACCT").SetAsString("5000");
  t.FieldByName("DEBIT").SetAsFloat(-5);
  EXPECT_EQ(Refusal([&] { t.Post(); }), "Both Debit and Credit amounts must be positive values.");
  t.Cancel();
}

// The payee and cheque number columns depend on the journal type; a general journal hides the
// payee column, as the test above checks.
TEST_F(JournalEntry, APayrollJournalShowsItsChequeColumns) {
  auto* s = Screen();
  s->mnuPayrollClick();
  EXPECT_EQ(s->edtJournalType->Text(), "Payroll");
  EXPECT_EQ(s->qryBatch_.FieldByName("BATCHTYPE").AsString(), "PR");
  EXPECT_EQ(s->qryBatch_.FieldByName("STATUS").AsString(), "Open");
  EXPECT_TRUE(s->Batchgrid->FindColumn("colPAYEE")->Visible());
  EXPECT_TRUE(s->Batchgrid->FindColumn("colCHECKNO")->Visible());
}

TEST_F(JournalEntry, ADayTheLedgerRefusesStartsNoJournal) {
  // Moves the cut-off to tomorrow, which makes today, the date of a new journal, one day too
  // early.
  Exec("update FSETUP set FDATE = ?", {today_ + 1});
  auto* s = Screen();
  EXPECT_EQ(Refusal([&] { s->mnuGeneralClick(); }),
            "The Journal Date is not valid: Transaction date is before the Financial Cutoff Date.");
  // The refusal must not leave a half-started header in edit, or the list would stand on a journal
  // that was never begun.
  EXPECT_FALSE(s->qryBatch_.IsEditing());
  EXPECT_EQ(s->pgJournal->ActivePage(), s->tabList);
}

TEST_F(JournalEntry, CancellingANewJournalTakesItsSavedLinesToo) {
  auto* s = Screen();
  s->mnuGeneralClick();
  const std::string batch = s->qryBatch_.FieldByName("BATCH").AsString();
  Line(*s, "5000", 10, 0);
  // The line is already in the table while its journal is still being entered, so cancelling has
  // to delete stored rows as well as drop the header.
  EXPECT_EQ(Number("select count(*) from BATCHDET where BATCH = :P1", {batch}), 1);
  // New Line left the focus in the lines grid, where Cancel only undoes a line: the person goes back to the header.
  s->dxDBEdit1->SetFocus();
  s->btnCancelClick();
  EXPECT_EQ(Number("select count(*) from BATCHDET where BATCH = :P1", {batch}), 0);
  EXPECT_EQ(Number("select count(*) from BATCHTTL"), 0);
  EXPECT_EQ(s->pgJournal->ActivePage(), s->tabList);
}

TEST_F(JournalEntry, DeletingAJournalTakesItsLinesButNotAPostedOne) {
  Journal("00000001", "Balanced", "Keep or go");
  StoredLine("00000001", 1, "5000", 1, 0);
  Journal("00000002", "Posted", "Posted");
  StoredLine("00000002", 2, "5000", 1, 0);
  auto* s = Screen();
  Select(*s, "00000002");
  // The button is disabled, yet the handler is called directly below: the handler keeps its own
  // check and does not rely on the button's state.
  EXPECT_FALSE(s->btnDelete->Enabled());
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtInformation, "Sorry - The Journal has been posted", ui::mrOk);
  s->btnDeleteClick();
  Select(*s, "00000001");
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Delete this Journal?", ui::mrNo);
  s->btnDeleteClick();
  EXPECT_EQ(Number("select count(*) from BATCHTTL"), 2);
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Delete this Journal?", ui::mrYes);
  s->btnDeleteClick();
  // Both tables are read, because a header deleted without its lines would leave orphans in
  // BATCHDET.
  EXPECT_EQ(Text("select list(BATCH) from BATCHTTL"), "00000002");
  EXPECT_EQ(Text("select list(BATCH) from BATCHDET"), "00000002");
}

TEST_F(JournalEntry, AControlAccountAsksAndNoCancelsTheEntry) {
  auto* s = Screen();
  s->mnuGeneralClick();
  s->btnAddClick();
  db::TTable& t = s->tblBatchDet_;
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtWarning, "WARNING: The Inventory account should only be adjusted", ui::mrNo);
    EXPECT_EQ(Refusal([&] { t.FieldByName("ACCT").SetAsString("1100"); }), "Edit cancelled at user request.");
    // After No the field is empty again, so the refused account can't be saved by a later Post.
    // The line itself stays open and takes the same account once the answer is Yes.
    EXPECT_TRUE(t.FieldByName("ACCT").IsNull());
    EXPECT_NE(dialogs.Shown()[0].Text.find("value listed on the Inventory Value report"), std::string::npos);
  }
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtWarning, "Inventory account", ui::mrYes);
  t.FieldByName("ACCT").SetAsString("1100");
  EXPECT_EQ(t.FieldByName("DES_").AsString(), "Inventory");
}

// An account typed into the lines grid key by key, as a person types it: the lookup finds an account at
// each key, and the line keeps the one typed, not the first one found. When Enter ends the cell the cursor
// moves to the account's amount, and the amount typed there shows in the footer at once.
TEST_F(JournalEntry, AnAccountTypedKeyByKeyIsTheOneTheLineKeeps) {
  // These accounts share their first digits with the seeded 5000 and 4000, so the early keys can
  // find the wrong account. That is the case in which a line might keep the first match.
  Account("5010", "Postage", "Expenses");
  Account("4010", "Freight recovered", "Income");
  struct Case {
    const char* account;
    const char* description;
    // The cursor's target follows the account type: an expense goes to the debit column, an income
    // account to the credit column.
    const char* amountColumn;
  } cases[] = {
      {"5010", "Postage", "colDEBIT"},
      {"4010", "Freight recovered", "colCREDIT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    auto* s = Screen();
    s->mnuGeneralClick();
    const std::string batch = s->qryBatch_.FieldByName("BATCH").AsString();
    ui::TDBGrid* grid = s->Batchgrid;
    s->btnAddClick();
    // Keys are sent one at a time because the lookup runs at each; the whole number typed in one
    // go would skip the partial matches.
    for (char key : std::string(c.account)) grid->UserTypeInCell(std::string(1, key));
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    EXPECT_EQ(grid->FocusedColumn(), grid->FindColumn("colACCT"));
    grid->InplaceEditor()->UserKey(ui::vk::Return);
    db::TTable& t = s->tblBatchDet_;
    EXPECT_EQ(t.FieldByName("ACCT").AsString(), c.account);
    EXPECT_EQ(t.FieldByName("DES_").AsString(), c.description);
    ui::TGridColumn* amount = grid->FindColumn(c.amountColumn);
    EXPECT_EQ(grid->FocusedColumn(), amount);
    grid->UserTypeInCell("250");
    grid->InplaceEditor()->UserKey(ui::vk::Return);
    // Read before the line is saved: the footer must already include the amount still in edit.
    EXPECT_EQ(grid->FooterValue(amount).AsFloat(), 250);
    // Starting another line posts the one in edit, which is why the row can be read from the
    // database next.
    ASSERT_EQ(Refusal([&] { s->btnAddClick(); }), "(accepted)");  // saves the line
    EXPECT_EQ(Text("select ACCT || ' ' || cast(DEBIT as integer) || ' ' || cast(CREDIT as integer) from BATCHDET "
                   "where BATCH = :P1",
                   {batch}),
              std::string(c.account) + (std::string(c.amountColumn) == "colDEBIT" ? " 250 0" : " 0 250"));
    // Drops the blank line that the add above has opened, so the screen can be left and freed
    // before the next account gets its own.
    s->tblBatchDet_.Cancel();
    s->btnCancelClick();
    s->Free();
  }
}

// A control account is questioned once, when its typing ends, not at each key that finds it; No gives the
// line back the account it had and leaves the cursor on it.
TEST_F(JournalEntry, AControlAccountTypedIsQuestionedOnceWhenTheTypingEnds) {
  Account("1110", "Petty cash", "Assets");
  auto* s = Screen();
  s->mnuGeneralClick();
  ui::TDBGrid* grid = s->Batchgrid;
  db::TTable& t = s->tblBatchDet_;
  s->btnAddClick();
  {
    TScriptedDialogs dialogs;  // "11" finds the inventory account on the way to 1110: nothing is asked
    for (char key : std::string("1110")) grid->UserTypeInCell(std::string(1, key));
    grid->InplaceEditor()->UserKey(ui::vk::Return);
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(t.FieldByName("ACCT").AsString(), "1110");
  }
  // The first Enter moved the cursor on to the amount, so it is put back to retype the account.
  grid->SetFocusedColumn(grid->FindColumn("colACCT"));
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtWarning, "WARNING: The Inventory account should only be adjusted", ui::mrNo);
    // Only "110" is typed. That is no full account number, but it finds 1100, so the question
    // comes at Enter for the account found. No then restores 1110 together with its description.
    grid->UserTypeInCell("1");
    grid->UserTypeInCell("1");
    grid->UserTypeInCell("0");
    grid->InplaceEditor()->UserKey(ui::vk::Return);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(t.FieldByName("ACCT").AsString(), "1110");
    EXPECT_EQ(t.FieldByName("DES_").AsString(), "Petty cash");
    EXPECT_EQ(grid->FocusedColumn(), grid->FindColumn("colACCT"));
  }
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtWarning, "Inventory account", ui::mrYes);
  for (char key : std::string("1100")) grid->UserTypeInCell(std::string(1, key));
  grid->InplaceEditor()->UserKey(ui::vk::Return);
  EXPECT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(t.FieldByName("ACCT").AsString(), "1100");
  EXPECT_EQ(grid->FocusedColumn(), grid->FindColumn("colDEBIT"));
}

TEST_F(JournalEntry, ALineOnTheAccountOfTwoBanksAsksWhichBank) {
  auto* s = Screen();
  s->mnuGeneralClick();
  db::TTable& t = s->tblBatchDet_;
  s->btnAddClick();
  t.FieldByName("ACCT").SetAsString("1010");
  t.FieldByName("DEBIT").SetAsFloat(10);
  {
    TModalScript modal;
    std::string caption;
    modal.On<coreui::TFrmPopDrpBankAcctLookByGL>([&](coreui::TFrmPopDrpBankAcctLookByGL& f) {
      caption = f.Caption();
      f.btnCancel->Click();
    });
    // Cancelling the bank dialog stops the save but keeps the line in edit; the Post further down
    // tries the same line again.
    EXPECT_EQ(Refusal([&] { t.Post(); }), "A bank account must be selected.");
    EXPECT_EQ(caption, "Select the Bank Account for GL Account 1010");
  }
  TModalScript modal;
  modal.On<coreui::TFrmPopDrpBankAcctLookByGL>([&](coreui::TFrmPopDrpBankAcctLookByGL& f) {
    // The handler moves to B2 explicitly, so the stored code shows that the row chosen in the
    // dialog is the one the line takes.
    ASSERT_TRUE(f.qryList.Locate("BANKCODE", std::string("B2")));
    f.btnOK->Click();
  });
  t.Post();
  EXPECT_EQ(Text("select BANKCODE from BATCHDET where ACCT = '1010'"), "B2");
  // One active bank account of the GL account is taken without asking; an inactive one only informs.
  Line(*s, "1000", 0, 4);
  EXPECT_EQ(Text("select BANKCODE from BATCHDET where ACCT = '1000'"), "FIRST");
  Exec("update BANKACCS set BACC_ACTIVE = 'F' where BANKCODE = 'FIRST'");
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtInformation, "GL account 1000 is assigned to an inactive bank account.", ui::mrOk);
  Line(*s, "1000", 0, 6);
  // With its only bank inactive the line is still saved, but with an empty bank code. The earlier
  // line on 1000 keeps FIRST, so exactly one row matches.
  EXPECT_EQ(Number("select count(*) from BATCHDET where ACCT = '1000' and BANKCODE = ''"), 1);
}

TEST_F(JournalEntry, LeavingTheDetailsSavesTheStatusByTheBalanceAtTwoDecimals) {
  const struct {
    double credit;
    const char* status;
    bool note;
  } cases[] = {{99.99, "Open", true}, {99.999, "Balanced", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.credit);
    auto* s = Screen();
    s->mnuGeneralClick();
    const std::string batch = s->qryBatch_.FieldByName("BATCH").AsString();
    s->qryBatch_.FieldByName("DESCRIPT").SetAsString("Month end");
    Line(*s, "5000", 100, 0);
    Line(*s, "4000", 0, c.credit);
    TScriptedDialogs dialogs;
    if (c.note)
      dialogs.Expect(TMsgDlgType::mtInformation,
                     "Please note: the journal entry is not balanced.\rYour entries will be saved, however.", ui::mrOk);
    s->bbnOKClick();
    EXPECT_EQ(s->pgJournal->ActivePage(), s->tabList);
    EXPECT_EQ(Text("select STATUS from BATCHTTL where BATCH = :P1", {batch}), c.status);
    s->Free();
  }
}

TEST_F(JournalEntry, AJournalWithoutDescriptionStaysOnTheDetails) {
  auto* s = Screen();
  s->mnuGeneralClick();
  Line(*s, "5000", 1, 0);
  TScriptedDialogs dialogs;
  // The two messages are scripted in the order they appear: the note about the balance, then the
  // missing description. Only the second keeps the user on the page, with the header still in
  // edit.
  dialogs.Expect(TMsgDlgType::mtInformation, "the journal entry is not balanced", ui::mrOk);
  dialogs.Expect(TMsgDlgType::mtWarning, "Sorry - The Journal description is required", ui::mrOk);
  s->bbnOKClick();
  EXPECT_EQ(s->pgJournal->ActivePage(), s->tabBatch);
  EXPECT_TRUE(s->qryBatch_.IsEditing());
}

TEST_F(JournalEntry, OnlyABalancedJournalPrintsAndThenReadsPrinted) {
  Journal("00000001", "Open", "Not yet");
  Journal("00000002", "Balanced", "Rent");
  StoredLine("00000002", 1, "5000", 250, 0, "Rent paid");
  StoredLine("00000002", 2, "1000", 0, 250, "Cash", "FIRST");
  auto* s = Screen();
  Select(*s, "00000001");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtInformation, "The Journal must be in balance before it can be printed", ui::mrOk);
    // Called although the button is disabled for an Open journal, to reach the check inside the
    // handler.
    s->nfBtn3Click();
  }
  EXPECT_FALSE(s->nfBtn3->Enabled());
  Select(*s, "00000002");
  EXPECT_TRUE(s->nfBtn3->Enabled());
  s->nfBtn3Click();
  // Printing moves the status on from Balanced to Printed, and posting accepts both.
  EXPECT_EQ(Text("select STATUS from BATCHTTL where BATCH = '00000002'"), "Printed");
  rpt::TppPreview* preview = s->GLJournallPrintout.Preview();
  ASSERT_NE(preview, nullptr);
  // The pages have to be built before their texts can be read.
  preview->MakeAllPages();
  std::vector<std::string> texts;
  for (const rpt::TppPage& p : preview->Pages())
    for (const std::string& t : p.Texts()) texts.push_back(t);
  for (const char* expected : {"Journal Entry", "Journal No :", "00000002", "Account #", "Rent paid", "Totals:"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  // The payee column is left out of a general journal's printout, just as it is hidden in the
  // grid.
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Payee"), texts.end());
  EXPECT_EQ(s->GLJournallPrintout.PrintSetup.Orientation, static_cast<int>(rpt::TppOrientation::poLandscape));
}

TEST_F(JournalEntry, PostingChecksComeInTheirOrder) {
  auto* empty = Screen();
  // With no journal stored the list is empty, and the handler must stop there before it reads a
  // current row.
  empty->btnPostClick();
  ASSERT_EQ(ErrorBoxes.size(), 1u);
  EXPECT_EQ(ErrorBoxes[0], "Nothing to post.");
  empty->Free();
  ErrorBoxes.clear();

  // Each journal is built to show which check comes first. This one is both posted and without
  // lines, and the message about lines wins. The next is posted, which also fails the status
  // check, and the message about posting wins.
  Journal("00000001", "Posted", "Posted, no lines");
  Journal("00000002", "Posted", "Posted");
  StoredLine("00000002", 2, "5000", 1, 0);
  Journal("00000003", "Open", "Open");
  StoredLine("00000003", 3, "5000", 1, 0);
  Journal("00000004", "Balanced", "Before the cut-off");
  StoredLine("00000004", 4, "5000", 1, 0);
  // One day before the cut-off. Status and lines pass, so the date is the only thing left to
  // refuse.
  Exec("update BATCHTTL set DAT_ = ? where BATCH = '00000004'", {today_ - 31});
  const struct {
    const char* batch;
    const char* message;
  } cases[] = {
      {"00000001", "Cannot post - the Journal Entry has no detail lines."},
      {"00000002", "Cannot post - this Journal Entry has already been posted."},
      {"00000003", "Cannot post - Journal Entry status must be either Printed or Balanced."},
      {"00000004", "The Journal Date is not valid: Transaction date is before the Financial Cutoff Date."},
  };
  auto* s = Screen();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.batch);
    ErrorBoxes.clear();
    Select(*s, c.batch);
    s->btnPostClick();
    ASSERT_EQ(ErrorBoxes.size(), 1u);
    EXPECT_EQ(ErrorBoxes[0], c.message);
  }
  // None of the refusals may have written a ledger row on the way.
  EXPECT_EQ(Number("select count(*) from GLFILE"), 0);
}

TEST_F(JournalEntry, PostingWritesTheGLAndBankRowsAndThePostedStatus) {
  Journal("00000007", "Printed", "Wages", "PR");
  StoredLine("00000007", 11, "5000", 500, 0, "Wages");
  StoredLine("00000007", 12, "1000", 0, 300, "Cheque", "FIRST", "F", "1001", "ACME");
  StoredLine("00000007", 13, "1000", 0, 200, "Cheque two", "FIRST", "F", "1002", "");
  auto* s = Screen();
  Select(*s, "00000007");
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Post Journal 00000007?", ui::mrYes);
  s->btnPostClick();
  EXPECT_EQ(Text("select STATUS from BATCHTTL where BATCH = '00000007'"), "Posted");
  // SOURCEREF is the journal type followed by its number, PR + 00000007. OTHERREF is the header's
  // description, not the line's: the cheque lines also read "Wages". The sort puts 5000 first,
  // then the 300 before the 200.
  EXPECT_EQ(Text("select list(ACCOTNO || ':' || DEBIT || ':' || CREDIT || ':' || SOURCEREF || ':' || OTHERREF || ':' || "
                 "coalesce(REFID1, '') || ':' || JTYPE, ',') from (select * from GLFILE order by ACCOTNO desc, CREDIT desc)"),
            "5000:500.0000000000000:0.000000000000000:PR00000007:Wages::Journal,"
            "1000:0.000000000000000:300.0000000000000:PR00000007:Wages:ACME:Journal,"
            "1000:0.000000000000000:200.0000000000000:PR00000007:Wages:1002:Journal");
  // Only the two lines with a bank code reach BANKTRANSFER. They are credits to the bank's
  // account, so ISDEPOSIT is F, and BATCHDET_ID leads back to the line.
  EXPECT_EQ(Text("select list(TRANSREF || ':' || ISDEPOSIT || ':' || AMOUNT || ':' || BATCHDET_ID || ':' || TYPES, ',') "
                 "from (select * from BANKTRANSFER order by BATCHDET_ID)"),
            "1001 ACME:F:300.0000000000000:12.00000000000000:Journal,1002:F:200.0000000000000:13.00000000000000:Journal");
  EXPECT_EQ(Number("select count(*) from GLFILE where DATETRANS = :P1", {today_}), 3);
  EXPECT_TRUE(s->bbnReverse->Enabled());
  EXPECT_FALSE(s->btnPost->Enabled());
  // Posting the same journal again, as a second user would who still saw it printed, is refused.
  EXPECT_THROW(PostJournalEntry("00000007"), core::EVyxError);
  EXPECT_EQ(Number("select count(*) from GLFILE"), 3);
}

// The status bar names the journal the list stands on: one just typed, once the list is back; none once posting has
// taken the last one away.
TEST_F(JournalEntry, TheStatusBarFollowsTheListsJournalUntilTheListIsEmpty) {
  auto* s = Screen();
  s->mnuGeneralClick();
  const std::string batch = s->qryBatch_.FieldByName("BATCH").AsString();
  s->qryBatch_.FieldByName("DESCRIPT").SetAsString("Rent accrual");
  Line(*s, "5000", 250, 0);
  Line(*s, "1000", 0, 250);
  s->bbnOKClick();
  ASSERT_EQ(s->pgJournal->ActivePage(), s->tabList);
  EXPECT_EQ(s->StatusBar1->Panels(0).Text, "Journal No : " + batch);
  EXPECT_EQ(s->StatusBar1->Panels(1).Text, "Rent accrual");
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Post Journal " + batch + "?", ui::mrYes);
  s->btnPostClick();
  // The posted box is not ticked here, so the journal leaves the list once posted, and the bar
  // must drop its number and description.
  ASSERT_TRUE(s->qryBatch_.IsEmpty());
  EXPECT_EQ(s->StatusBar1->Panels(0).Text, "");
  EXPECT_EQ(s->StatusBar1->Panels(1).Text, "");
}

TEST_F(JournalEntry, AFailingGLRowLeavesNothingPosted) {
  // The constraint refuses only the row for 4000. The row for 1000 and its bank row are valid by
  // themselves, so they stay out only if the whole posting is undone together.
  Company().ExecuteImmediate("alter table GLFILE add constraint CK_TEST_NO_SALES check (ACCOTNO <> '4000')");
  Journal("00000005", "Balanced", "Sale");
  StoredLine("00000005", 1, "1000", 100, 0, "Cash in", "FIRST");
  StoredLine("00000005", 2, "4000", 0, 100, "Sale");
  auto* s = Screen();
  Select(*s, "00000005");
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Post Journal 00000005?", ui::mrYes);
  EXPECT_THROW(s->btnPostClick(), base::Exception);
  EXPECT_EQ(Number("select count(*) from GLFILE"), 0);
  EXPECT_EQ(Number("select count(*) from BANKTRANSFER"), 0);
  EXPECT_EQ(Text("select STATUS from BATCHTTL where BATCH = '00000005'"), "Balanced");
  // The screen must be usable again after the failure, so that the journal, still Balanced, can be
  // posted once the cause is gone.
  EXPECT_TRUE(s->pgJournal->Enabled());
  EXPECT_TRUE(s->btnPost->Enabled());
}

TEST_F(JournalEntry, ARecurringJournalTakesTheNumberAfterTheLast) {
  Exec("insert into RBTCHHD (BATCH, DES_) values ('GL00000007', 'Older')");
  // Asking for the next number doesn't use it up: the save below still gets GL00000008.
  EXPECT_EQ(NextRecurringBatch(), "GL00000008");
  auto* s = Screen();
  s->mnuGeneralClick();
  s->qryBatch_.FieldByName("DESCRIPT").SetAsString("Rent");
  Line(*s, "5000", 100, 0);
  Line(*s, "1000", 0, 100);
  TModalScript modal;
  std::string caption;
  modal.On<TfrmSaveBtch>([&](TfrmSaveBtch& f) {
    caption = f.Caption();
    // A recurring journal needs a description of its own. The dialog doesn't take over "Rent" from
    // the journal, and OK stays shut until something is typed.
    EXPECT_FALSE(f.btnOK->Enabled());
    f.edDesc->SetText("Monthly rent");
    EXPECT_TRUE(f.btnOK->Enabled());
    f.btnOK->Click();
  });
  s->bbnSaveClick();
  EXPECT_EQ(caption, "Save Recurring GL Journal");
  EXPECT_EQ(Text("select DES_ from RBTCHHD where BATCH = 'GL00000008'"), "Monthly rent");
  // The bank code FIRST was never typed; the line got it from account 1000, and it is saved with
  // the recurring line.
  EXPECT_EQ(Text("select list(ACCT || ':' || DEBIT || ':' || CREDIT || ':' || BANKCODE, ',') from "
                 "(select * from RBTCHDT where BATCH = 'GL00000008' order by UNINO)"),
            "5000:100.0000000000000:0.000000000000000:,1000:0.000000000000000:100.0000000000000:FIRST");
  // The routine itself accepts one-sided lines, here a single debit of 1. The demand for a
  // balanced journal is made by the screen before it calls.
  EXPECT_EQ(SaveRecurringJournal("Second", {{"5000", "", "", 1, 0}}), "GL00000009");
}

TEST_F(JournalEntry, DeletingARecurringJournalInThePickerTakesItsLines) {
  // With no recurring journal stored, numbering starts at zero.
  EXPECT_EQ(SaveRecurringJournal("Rent", {{"5000", "Rent", "", 100, 0}, {"1000", "Cash", "FIRST", 0, 100}}),
            "GL00000000");
  auto* s = Screen();
  s->mnuGeneralClick();
  s->qryBatch_.FieldByName("DESCRIPT").SetAsString("Rent");
  TModalScript modal;
  modal.On<TfrmJRecall>([&](TfrmJRecall& f) {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtConfirmation, "Delete this Journal?", ui::mrYes);
    f.btnDelete->Click();
    EXPECT_FALSE(f.HasRows());
    // OK on a list that has just become empty must recall nothing and leave the new journal in
    // edit.
    f.bbnOk->Click();
  });
  s->bbnRecallClick();
  EXPECT_EQ(Number("select count(*) from RBTCHHD"), 0);
  EXPECT_EQ(Number("select count(*) from RBTCHDT"), 0);
  EXPECT_EQ(Number("select count(*) from BATCHDET"), 0);
  EXPECT_TRUE(s->qryBatch_.IsEditing());
}

TEST_F(JournalEntry, SavingARecurringJournalNeedsABalancedJournalWithLines) {
  auto* s = Screen();
  s->mnuGeneralClick();
  TScriptedDialogs dialogs;
  // The two refusals come in turn: first for a journal without lines, then, after a debit of 10
  // with no credit, for one that doesn't balance.
  dialogs.Expect(TMsgDlgType::mtInformation, "There lines in this journal", ui::mrOk);
  s->bbnSaveClick();
  Line(*s, "5000", 10, 0);
  dialogs.ExpectShowMessage("Sorry - The Debits and Credits don't balance");
  s->bbnSaveClick();
  EXPECT_EQ(Number("select count(*) from RBTCHHD"), 0);
}

// Adds one saved recurring journal, a balanced rent of 100 with one plain line and one bank line.
// The tests recall it into a new journal and compare the lines that arrive.
class RecurringRecall : public JournalEntry {
 protected:
  void SetUp() override {
    JournalEntry::SetUp();
    Exec("insert into RBTCHHD (BATCH, DES_) values ('GL00000001', 'Rent')");
    Exec("insert into RBTCHDT (UNINO, BATCH, ACCT, DEBIT, CREDIT, DES_, BANKCODE) values "
         "(1, 'GL00000001', '5000', 100, 0, 'Rent expense', '')");
    Exec("insert into RBTCHDT (UNINO, BATCH, ACCT, DEBIT, CREDIT, DES_, BANKCODE) values "
         "(2, 'GL00000001', '1000', 0, 100, 'Rent paid', 'FIRST')");
  }
  // Keeps the new journal's number in batch_, which Lines() reads, so it has to be called before
  // Lines().
  TfrmGLJournal* NewJournal() {
    auto* s = Screen();
    s->mnuGeneralClick();
    s->qryBatch_.FieldByName("DESCRIPT").SetAsString("Rent for the month");
    batch_ = s->qryBatch_.FieldByName("BATCH").AsString();
    return s;
  }
  // Joins the stored lines into one string in ID order, which checks their sequence as well as
  // their content. It is empty when nothing was recalled.
  std::string Lines() {
    return Text("select list(ACCT || ':' || DEBIT || ':' || CREDIT || ':' || DES_ || ':' || BANKCODE, ',') from "
                "(select * from BATCHDET where BATCH = :P1 order by ID)",
                {batch_});
  }
  std::string batch_;
};

TEST_F(RecurringRecall, RecallWithReverseExchangesTheSides) {
  auto* s = NewJournal();
  TModalScript modal;
  std::string caption;
  modal.On<TfrmJRecall>([&](TfrmJRecall& f) {
    caption = f.Caption();
    ASSERT_TRUE(f.qrySearch_.Locate("BATCH", std::string("GL00000001")));
    f.btnReverse->Click();
  });
  s->bbnRecallClick();
  EXPECT_EQ(caption, "Select a Saved Journal");
  // Only the amounts change sides: the debit of 100 on 5000 becomes a credit. Descriptions and
  // bank codes stay as saved, without the "(Reversal)" that the reversal of a posted journal adds.
  EXPECT_EQ(Lines(),
            "5000:0.000000000000000:100.0000000000000:Rent expense:,"
            "1000:100.0000000000000:0.000000000000000:Rent paid:FIRST");
  EXPECT_EQ(s->TotalDebits(), 100);
  EXPECT_EQ(s->TotalCredits(), 100);
  EXPECT_TRUE(s->qryBatch_.IsEditing());
}

TEST_F(RecurringRecall, RecallAsSavedKeepsTheSides) {
  auto* s = NewJournal();
  TModalScript modal;
  modal.On<TfrmJRecall>([&](TfrmJRecall& f) {
    // The search text is a parameter: a quote in it finds nothing and breaks nothing.
    f.feSearchText->SetText("o'");
    f.RunQuerySearch();
    EXPECT_FALSE(f.HasRows());
    // Text too long to match must come back as an empty list too, not as an error from the
    // database.
    f.feSearchText->SetText("a search text longer than any column of the table");
    f.RunQuerySearch();
    EXPECT_FALSE(f.HasRows());
    // Part of the description is enough, and case is ignored: "ren" finds "Rent".
    f.feSearchText->SetText("ren");
    f.RunQuerySearch();
    ASSERT_TRUE(f.HasRows());
    f.bbnOk->Click();
  });
  s->bbnRecallClick();
  EXPECT_EQ(Lines(),
            "5000:100.0000000000000:0.000000000000000:Rent expense:,"
            "1000:0.000000000000000:100.0000000000000:Rent paid:FIRST");
}

TEST_F(RecurringRecall, ABankAccountWithAnotherGLAccountStopsTheRecall) {
  // The saved line pairs FIRST with 1000, but the bank now belongs to 1010. Recalling it would put
  // the amount in an account that no longer matches the bank.
  Exec("update BANKACCS set GLACCOUNT = '1010' where BANKCODE = 'FIRST'");
  auto* s = NewJournal();
  TModalScript modal;
  modal.On<TfrmJRecall>([&](TfrmJRecall& f) { f.bbnOk->Click(); });
  s->bbnRecallClick();
  ASSERT_EQ(ErrorBoxes.size(), 1u);
  EXPECT_EQ(ErrorBoxes[0],
            "One of the lines for the original journal entry is for a bank account (FIRST).\r\rThe GL account of the "
            "original entry was 1000.  However, the GL account of this bank account is now 1010.\r\rThis journal entry "
            "cannot be recalled - instead, you should manually create a new journal entry.");
  // The line on 5000 is fine by itself, yet it must not arrive either: a recall brings in all the
  // lines or none.
  EXPECT_EQ(Lines(), "");
}

TEST_F(RecurringRecall, AGLAccountNowOfABankStopsTheRecall) {
  // The opposite case: 5000 was saved without a bank and now has one, so the recalled line would
  // lack a bank code.
  Bank("NEWBANK", "5000");
  auto* s = NewJournal();
  TModalScript modal;
  modal.On<TfrmJRecall>([&](TfrmJRecall& f) { f.bbnOk->Click(); });
  s->bbnRecallClick();
  ASSERT_EQ(ErrorBoxes.size(), 1u);
  EXPECT_NE(ErrorBoxes[0].find("(5000) that formerly was NOT tied to a bank account"), std::string::npos);
  EXPECT_EQ(Lines(), "");
}

// Adds a posted journal with a plain line and a bank line. It is written directly to the tables,
// so there are no ledger rows behind it; the tests look only at the reversing journal.
class Reversal : public JournalEntry {
 protected:
  void SetUp() override {
    JournalEntry::SetUp();
    Journal("00000050", "Posted", "Office supplies");
    StoredLine("00000050", 1, "5000", 100, 0, "Paper", "");
    StoredLine("00000050", 2, "1000", 0, 100, "Cash", "FIRST");
  }
  // The reversal's number isn't known beforehand, so it is found by its description. This works as
  // long as the description is unique within the test.
  std::string BatchDescribed(const std::string& description) {
    return Text("select BATCH from BATCHTTL where DESCRIPT = :P1", {description});
  }
};

TEST_F(Reversal, APostedJournalGetsABalancedReversal) {
  auto* s = Screen();
  Select(*s, "00000050");
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtConfirmation, "This will automatically create a reversing entry. Do you wish to proceed?",
                 ui::mrYes);
  s->bbnReverseClick();
  const std::string batch = BatchDescribed("Reversal of Office supplies");
  ASSERT_FALSE(batch.empty());
  EXPECT_EQ(Text("select STATUS || '|' || DESCRIPT || '|' || BATCHTYPE from BATCHTTL where BATCH = :P1", {batch}),
            "Balanced|Reversal of Office supplies|GJ");
  // The sides are exchanged, the descriptions marked and REVERSING set to T. That flag is what the
  // second half of the test turns on.
  EXPECT_EQ(Text("select list(ACCT || ':' || DEBIT || ':' || CREDIT || ':' || DES_ || ':' || REVERSING || ':' || BANKCODE, "
                 "',') from (select * from BATCHDET where BATCH = :P1 order by ID)",
                 {batch}),
            "5000:0.000000000000000:100.0000000000000:Paper (Reversal):T:,"
            "1000:100.0000000000000:0.000000000000000:Cash (Reversal):T:FIRST");
  EXPECT_EQ(Text("select STATUS from BATCHTTL where BATCH = '00000050'"), "Posted");

  // The reversal of a reversal has nothing left to reverse.
  Exec("update BATCHTTL set STATUS = 'Posted' where BATCH = ?", {batch});
  s->qryBatch_.Refresh();
  Select(*s, batch);
  dialogs.Expect(TMsgDlgType::mtConfirmation, "reversing entry", ui::mrYes);
  s->bbnReverseClick();
  const std::string second = BatchDescribed("Reversal of Reversal of Office supplies");
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(Text("select STATUS from BATCHTTL where BATCH = :P1", {second}), "Balanced");
  // Lines already flagged as reversing are not copied again. The second journal is therefore a
  // header without lines, and with 0 on both sides it counts as Balanced.
  EXPECT_EQ(Number("select count(*) from BATCHDET where BATCH = :P1", {second}), 0);
}

TEST_F(Reversal, AnInactiveBankAccountAsksAndNoCreatesNothing) {
  Exec("update BANKACCS set BACC_ACTIVE = 'F' where BANKCODE = 'FIRST'");
  auto* s = Screen();
  Select(*s, "00000050");
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtConfirmation, "reversing entry", ui::mrYes);
  // Comes after the first question was answered Yes, so the bank check runs before the new journal
  // is written.
  dialogs.Expect(TMsgDlgType::mtWarning,
                 "One of the lines for the original journal entry is for a bank account (FIRST), which is now "
                 "inactive.\r\rDo you still wish to create a reversing journal entry?",
                 ui::mrNo);
  s->bbnReverseClick();
  // The one remaining header is the posted journal from SetUp.
  EXPECT_EQ(Number("select count(*) from BATCHTTL"), 1);
}

TEST_F(Reversal, OnlyAPostedJournalIsReversed) {
  Journal("00000051", "Balanced", "Not posted");
  auto* s = Screen();
  Select(*s, "00000051");
  EXPECT_FALSE(s->bbnReverse->Enabled());
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtInformation, "Sorry - This Journal has not been posted", ui::mrOk);
  // The handler is called past its disabled button and refuses by the journal's status.
  s->bbnReverseClick();
  // A posted journal's lines stay as they are.
  Select(*s, "00000050");
  EXPECT_EQ(Refusal([&] { s->btnAddClick(); }), "Sorry - This journal has been posted");
}

}  // namespace
