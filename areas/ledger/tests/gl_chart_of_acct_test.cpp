// The chart of accounts screen and its change, merge and cross-reference dialogs, headless.
#include <gtest/gtest.h>

#include "areas/ledger/setup/gl_account_dialogs.h"
#include "areas/ledger/setup/gl_chart_of_acct.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/tests/codes_fixture.h"
#include "core/ui/screens/dm_module.h"
#include "core/ui/screens/screen_hooks.h"
#include "core/data/modules/program_state.h"
#include "platform/ui/model/application.h"
#include "post_error.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace ledger;
using ledger_tests::PostError;

// Runs the chart of accounts screen and its dialogs on three stored accounts. A test first inserts
// the rows it needs, then calls Open, so that the form finds them when it loads, and from there
// works through the form's controls, handlers and datasets. Most actions apply to the current row
// of qryCOA, which is why a test locates an account before acting on it. Messages and modal
// dialogs are scripted before the click that raises them. Results are read from the form and from
// the tables.
class ChartScreen : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    Exec("insert into GLSETUP (GLSETUP_ID, LEDGERTYPE, ML_AR_OPTION) values (1, 'M', 'F')");
    // Two accounts share the group "Retail" and two are of type Income, but only 4000 is both. The
    // search test relies on that overlap.
    Account("1000", "Cash at bank", "Assets", "Cash", "Retail");
    Account("4000", "Shop sales", "Income", "Sales", "Retail");
    Account("4100", "Other sales", "Income", "Sales", "(None)");
  }
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    // The ledger settings are not part of the form, so they are freed separately, after the forms
    // and while the database is still there.
    core::FreeLedgerSettings();
    CodesTest::TearDown();
  }
  void Account(const std::string& code, const std::string& desc, const std::string& type, const std::string& cls,
               const std::string& group) {
    Exec("insert into GLSTRUCTURE (FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE, ACCT_CLASS, ACCT_GROUP) values (?, ?, ?, ?, ?)",
         {code, desc, type, cls, group});
  }
  TfrmChartOfAcct* Open() { return s = ui::Create<TfrmChartOfAcct>(&ui::Application()); }
  // Walks the dataset itself and ends on its first row, so the caller loses its current account
  // and must locate it again.
  std::vector<std::string> Listed() {
    std::vector<std::string> codes;
    for (s->qryCOA.First(); !s->qryCOA.Eof(); s->qryCOA.Next()) codes.push_back(s->qryCOA.FieldByName("FULL_ACCOUNT").AsString());
    s->qryCOA.First();
    return codes;
  }
  // Null until Open is called; the merge list test works without it.
  TfrmChartOfAcct* s = nullptr;
};

TEST_F(ChartScreen, SearchReachesTheGroupAndFiltersJoinWithAnd) {
  // The closing bracket before "and" matters: the search terms are grouped, so the type filter
  // applies to the whole search and not just to its last term.
  EXPECT_EQ(ChartOfAccountsSql(true, TChartFilter::Income).find(") and ACCT_TYPE = 'Income' order by full_account") !=
                std::string::npos,
            true);
  Open();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"1000", "4000", "4100"}));
  s->feSearchText->SetText("etai");  // only in the group "Retail"
  // Typed text takes effect with this button.
  s->nfBtn5->Click();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"1000", "4000"}));
  // The search is still in force: 1000 and 4000 match the text, 4000 and 4100 are Income, so 4000
  // remains.
  s->rbIncome->SetChecked(true);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"4000"}));
  s->feSearchText->SetText("");
  // Emptying the search leaves the Income filter on, so 1000 does not come back.
  s->nfBtn5->Click();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"4000", "4100"}));
  EXPECT_TRUE(s->btnMfgXRef->Visible());
}

TEST_F(ChartScreen, TheAAColumnFollowsAssignmentsExceptionsAndTheConfiguration) {
  // Each account is used in a different way: 4000 by a receivable role, 4100 by a sales role and
  // 1000 by an exception alone.
  Exec("insert into GLACCTASSIGN (UNIID, FULL_ACCOUNT, GLTYPE) values (1, '4000', 'ARASSET')");
  Exec("insert into GLACCTASSIGN (UNIID, FULL_ACCOUNT, GLTYPE) values (2, '4100', 'SALES')");
  Exec("insert into GLEXCEPTION (GLEXCEPTION_ID, FULL_ACCOUNT) values (1, '1000')");
  Open();
  std::vector<std::string> used;
  for (s->qryCOA.First(); !s->qryCOA.Eof(); s->qryCOA.Next())
    if (s->qryCOA.FieldByName("USED_IN_AA").AsString() == "T") used.push_back(s->qryCOA.FieldByName("FULL_ACCOUNT").AsString());
  // Configuration 0: a receivable asset role does not count.
  EXPECT_EQ(used, (std::vector<std::string>{"1000", "4100"}));
  // Called directly, because the screen shows one configuration at a time. With no role given, the
  // same flags count as use in configuration 2 but not in 0.
  EXPECT_TRUE(AccountUsedInAssignments(2, nullptr, false, true));
  EXPECT_FALSE(AccountUsedInAssignments(0, nullptr, false, true));
  // Passed by pointer, since null stands for no role in the calls above.
  const std::string role = "APTRANSFER ";
  EXPECT_FALSE(AccountUsedInAssignments(2, &role, true, true));
  EXPECT_TRUE(AccountUsedInAssignments(0, &role, false, false));
}

TEST_F(ChartScreen, NewCodesAreTrimmedAndMustBeUnique) {
  Open();
  s->bbnAddClick();
  EXPECT_EQ(s->pgCOA->ActivePage(), s->tsDetail);
  EXPECT_TRUE(s->editFullAccount->Enabled());
  // The first post fails on the missing type, and the row stays open to be completed.
  s->qryCOA.FieldByName("FULL_ACCOUNT").SetAsString("  5000 ");
  EXPECT_EQ(PostError(s->qryCOA), "Please enter the Account Type");
  s->qryCOA.FieldByName("ACCT_TYPE").SetAsString("Expenses");
  s->qryCOA.FieldByName("ACCT_CLASS").SetAsString("Office");
  // Leaving the detail page stores the pending row; the test does not post it itself.
  s->pgCOA->UserSelectPage(s->tsList);
  EXPECT_EQ(s->pgCOA->ActivePage(), s->tsList);
  // The typed code was "  5000 ", so finding exactly '5000' proves that both ends were trimmed.
  EXPECT_EQ(Number("select count(*) from GLSTRUCTURE where FULL_ACCOUNT = '5000'"), 1);
  EXPECT_EQ(s->qryCOA.FieldByName("FULL_ACCOUNT").AsString(), "5000");
  EXPECT_FALSE(s->Adding);

  s->bbnAddClick();
  s->qryCOA.FieldByName("FULL_ACCOUNT").SetAsString("1000");
  // Type and class are filled in so that the duplicate code is the one thing left to refuse.
  s->qryCOA.FieldByName("ACCT_TYPE").SetAsString("Assets");
  s->qryCOA.FieldByName("ACCT_CLASS").SetAsString("Cash");
  EXPECT_EQ(PostError(s->qryCOA), "This is a duplicate account number");
  s->bbnCancelClick();
  EXPECT_EQ(s->pgCOA->ActivePage(), s->tsList);
  // A stored account takes another's code only by being edited: refused as well.
  ASSERT_TRUE(s->qryCOA.Locate("FULL_ACCOUNT", base::Variant(std::string("5000"))));
  s->qryCOA.Edit();
  s->qryCOA.FieldByName("FULL_ACCOUNT").SetAsString("4100");
  EXPECT_EQ(PostError(s->qryCOA), "This is a duplicate account number");
  s->qryCOA.Cancel();
}

TEST_F(ChartScreen, AccountsUsedElsewhereAreNotDeleted) {
  // Two kinds of use are covered: 1000 stands in a budget, 4000 is a bank's fee account. 4100 is
  // unused and can go.
  Exec("insert into GLBUDGET (UNIQID, ACCTNO, BUDGETNO, BPERIODID, AMOUNT) values (1, '1000', 'B1', '200701', 5)");
  Exec("insert into BANKACCS (BANKCODE, GLACCT_FEES) values ('K1', '4000')");
  Open();
  testing_support::TScriptedDialogs dialogs;
  for (const char* code : {"1000", "4000"}) {
    ASSERT_TRUE(s->qryCOA.Locate("FULL_ACCOUNT", base::Variant(std::string(code))));
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "This account is used elsewhere in the system and cannot be deleted.",
                   ui::mrOk);
    // Had either refusal deleted its account anyway, the final count would be below 2.
    s->btnDeleteClick();
  }
  ASSERT_TRUE(s->qryCOA.Locate("FULL_ACCOUNT", base::Variant(std::string("4100"))));
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to Delete this account?", ui::mrYes);
  s->btnDeleteClick();
  EXPECT_EQ(Number("select count(*) from GLSTRUCTURE"), 2);
}

TEST_F(ChartScreen, BudgetsTakeDefaultsFromTheLastRowAndRefuseDuplicates) {
  Exec("insert into GLPERIODS (PERIODID) values ('200701')");
  Exec("insert into GLPERIODS (PERIODID) values ('200702')");
  Exec("insert into GLBUDGET (UNIQID, ACCTNO, BUDGETNO, BPERIODID, AMOUNT) values (1, '1000', 'B1', '200701', 5)");
  Open();
  s->pgCOA->UserSelectPage(s->tsBudget);
  ASSERT_EQ(s->pgCOA->ActivePage(), s->tsBudget);
  EXPECT_TRUE(s->bbnAdd->Enabled());
  // The new row copies budget B1 and amount 5 from the last row and moves on to the next period,
  // from 200701 to 200702.
  s->bbnAddClick();
  EXPECT_EQ(s->qryBudget.FieldByName("BUDGETNO").AsString(), "B1");
  EXPECT_EQ(s->qryBudget.FieldByName("BPERIODID").AsString(), "200702");
  EXPECT_EQ(s->qryBudget.FieldByName("AMOUNT").AsFloat(), 5);
  EXPECT_EQ(PostError(s->qryBudget), "");
  s->bbnAddClick();
  // No period follows 200702, so the field is left empty for the user.
  EXPECT_EQ(s->qryBudget.FieldByName("BPERIODID").AsString(), "");
  // B1 already has a row for 200701, so this clashes with the first budget.
  s->qryBudget.FieldByName("BPERIODID").SetAsString("200701");
  EXPECT_EQ(PostError(s->qryBudget), "This is a duplicate budget");
  // The row is still a duplicate too, yet the missing amount is what gets reported: that check
  // comes first.
  s->qryBudget.FieldByName("AMOUNT").SetAsFloat(0);
  EXPECT_EQ(PostError(s->qryBudget), "Please enter the Amount");
  s->bbnCancelClick();
  // The inserted row and the one for 200702; the refused third was cancelled.
  EXPECT_EQ(Number("select count(*) from GLBUDGET where ACCTNO = '1000'"), 2);
}

TEST_F(ChartScreen, AJournalAccountIsNotEditedFromTheList) {
  // 1000 is the first account in the list and so the current one after Open, which is why no
  // Locate is needed.
  Exec("insert into BATCHDET (ID, BATCH, ACCT) values (1, '00000001', '1000')");
  Open();
  try {
    // Edit itself must throw. If it returns, the next line records the failure.
    s->qryCOA.Edit();
    ADD_FAILURE() << "edited";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "Sorry - This account has been used in a Journal");
  }
  // The same account can be edited from the detail page, so the block belongs to the list page and
  // not to the account as such.
  s->pgCOA->UserSelectPage(s->tsDetail);
  s->qryCOA.Edit();
  s->qryCOA.FieldByName("DESCRIPTION").SetAsString("Main bank");
  s->qryCOA.Post();
  EXPECT_EQ(Text("select DESCRIPTION from GLSTRUCTURE where FULL_ACCOUNT = '1000'"), "Main bank");
}

TEST_F(ChartScreen, ChangeRefusesTheOwnCodeThenMovesTheAccount) {
  Exec("insert into GLFILE (UNIQID, ACCOTNO) values (1, '4100')");
  Open();
  ASSERT_TRUE(s->qryCOA.Locate("FULL_ACCOUNT", base::Variant(std::string("4100"))));
  testing_support::TScriptedDialogs dialogs;
  testing_support::TModalScript modals;
  // The handler is registered first and plays the user once btnChangeGLClick shows the dialog.
  modals.On<TfrmGLChange>([&](TfrmGLChange& d) {
    EXPECT_EQ(d.lblOldAccount->Caption(), "4100");
    d.edtNewAccount->SetText("4100");
    d.bbnOKClick();
    // The account's own code counts as existing. The dialog stays open after the refusal, so a
    // second code can be tried in it.
    EXPECT_NE(d.ModalResult(), ui::mrOk);
    // The blanks are dropped: ledger file and chart both end up with "4200".
    d.edtNewAccount->SetText(" 4200 ");
    d.bbnOKClick();
  });
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "CAUTION: Be aware that changing account numbers", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This GL account already exists.", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "The GL account was successfully changed.", ui::mrOk);
  s->btnChangeGLClick();
  EXPECT_EQ(Text("select ACCOTNO from GLFILE"), "4200");
  // The list stands on the renamed account, with no Locate by the test.
  EXPECT_EQ(s->qryCOA.FieldByName("FULL_ACCOUNT").AsString(), "4200");
  EXPECT_EQ(Number("select count(*) from GLSTRUCTURE where FULL_ACCOUNT = '4100'"), 0);
}

TEST_F(ChartScreen, MergeMovesTheAccountIntoTheChosenOne) {
  Exec("insert into GLFILE (UNIQID, ACCOTNO) values (1, '4100')");
  Open();
  ASSERT_TRUE(s->qryCOA.Locate("FULL_ACCOUNT", base::Variant(std::string("4100"))));
  testing_support::TScriptedDialogs dialogs;
  testing_support::TModalScript modals;
  modals.On<TfrmGLMerge>([&](TfrmGLMerge& d) {
    // An existing account is the valid target of a merge, while the change dialog refuses one.
    d.edtNewAccount->SetText("4000");
    d.bbnOKClick();
  });
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "CAUTION: Be aware that merging accounts", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "The GL account was successfully merged.", ui::mrOk);
  s->btnMergeGLClick();
  EXPECT_EQ(Text("select ACCOTNO from GLFILE"), "4000");
  // A merge leaves one log row with type 'M'.
  EXPECT_EQ(Number("select count(*) from GLSTRUCTURE_LOG where CHANGE_TYPE = 'M'"), 1);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"1000", "4000"}));
}

TEST_F(ChartScreen, TransactionsShowTheAccountsPostingsWithTotals) {
  Exec("insert into GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT, DATETRANS) values (1, '1000', 10, 0, '2007-01-05')");
  Exec("insert into GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT, DATETRANS) values (2, '1000', 0, 4, '2007-01-09')");
  // Neither debit nor credit: this row is left out of the page, as is the next one, which belongs
  // to another account. Two of the four remain.
  Exec("insert into GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT, DATETRANS) values (3, '1000', 0, 0, '2007-01-10')");
  Exec("insert into GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT, DATETRANS) values (4, '4000', 3, 0, '2007-01-10')");
  Open();
  s->pgCOA->UserSelectPage(s->tsTrans);
  ASSERT_EQ(s->pgCOA->ActivePage(), s->tsTrans);
  EXPECT_FALSE(s->bbnAdd->Enabled());
  EXPECT_FALSE(s->btnChangeGL->Enabled());
  ASSERT_EQ(s->qryTrans.RecordCount(), 2);
  s->qryTrans.First();
  // Debit less credit: 0 - 4 for the posting of 9 January, which comes before the 10 of 5 January.
  EXPECT_EQ(s->qryTrans.FieldByName("DCDIFF").AsFloat(), -4);  // latest first
  EXPECT_TRUE(s->dxDBGrid2->ShowFooter);
  EXPECT_TRUE(s->dxDBGrid2->FilterRowVisible());
}

TEST_F(ChartScreen, EachPagePrintsUnderItsTitleAndTheDetailPageOffersNoOutput) {
  Open();
  // The budget and transaction titles carry the code of the current account, here 4000.
  s->qryCOA.Locate("FULL_ACCOUNT", base::Variant(std::string("4000")));
  struct TCase {
    ui::TTabSheet* page;
    ui::TDBGrid* grid;
    const char *title, *name;
  } cases[] = {{s->tsList, s->COAGrid, "Chart of Accounts Listing", "COAListing"},
               {s->tsBudget, s->dxDBGrid1, "Budgets for 4000", "BudgetListing"},
               {s->tsTrans, s->dxDBGrid2, "GL Transactions for 4000", "GLTransListing"}};
  for (const TCase& c : cases) {
    s->pgCOA->UserSelectPage(c.page);
    ASSERT_EQ(s->pgCOA->ActivePage(), c.page) << c.name;
    s->bbnPrintListClick();
    // Closes the output menu opened by the print button before the next page is tried.
    coreui::DmModule().mnuOutputPopup->CloseUp();
    EXPECT_EQ(core::GridOutputGrid.Get(), c.grid) << c.name;
    EXPECT_EQ(core::GridOutputScreenName, c.name);
    EXPECT_EQ(c.grid->Bands(0).Caption, c.title);
  }
  // The global still points to the last case's grid. Without the reset it could not be told
  // whether the detail page had set one.
  core::GridOutputGrid = nullptr;
  s->pgCOA->UserSelectPage(s->tsDetail);
  s->bbnPrintListClick();
  EXPECT_EQ(core::GridOutputGrid.Get(), nullptr);
}

TEST_F(ChartScreen, TheMergeListShowsEachCodeWithItsDescriptionAndType) {
  // The dialog is built directly with the account to be merged, so no chart screen is opened.
  TfrmGLMerge d(nullptr, TExistingAccount{"4100", "Other sales", "Income", "Sales", "(None)"});
  // All three accounts of the fixture are listed, the one being merged included.
  ASSERT_EQ(d.edtNewAccount->Items().Count(), 3);
  EXPECT_EQ(d.edtNewAccount->Items()[1], "4000  Shop sales  (Income)");
  d.edtNewAccount->UserSelect(1);
  // The list line is for reading; picking it leaves the bare code in the field.
  EXPECT_EQ(d.edtNewAccount->Text(), "4000");
  EXPECT_EQ(d.ChosenAccount(), "4000");
}

TEST_F(ChartScreen, ItOpensMaximisedWhenTheSystemDefaultsSaySoAndAnswersTheFunctionKeys) {
  // Set before Open, because the window state is checked as soon as the form has been created.
  Exec("update SYSTEMDEF set SCREENCOA = 'Maximized'");
  std::vector<std::string> calls;
  // The hooks are shared by all screens, so a copy is kept and put back below. The replacements
  // also hold a reference to the local list of calls, which must not outlive this test.
  const coreui::TScreenHooks saved = coreui::ScreenHooks();
  coreui::ScreenHooks().SpellCheckActiveControl = [&](ui::TForm& f) {
    calls.push_back(std::string("spell ") + (f.ActiveControl() ? f.ActiveControl()->Name() : "-"));
  };
  coreui::ScreenHooks().RunThesaurus = [&](ui::TForm&) { calls.push_back("thesaurus"); };
  coreui::ScreenHooks().SpeakActiveControl = [&](ui::TForm&) { calls.push_back("speak"); };
  coreui::ScreenHooks().ShowMeNow = [&](ui::TForm&) { calls.push_back("showme"); };
  coreui::ScreenHooks().ShowPopMenuNow = [&](ui::TForm&) { calls.push_back("popmenu"); };
  Open();
  EXPECT_EQ(s->WindowState(), ui::TWindowState::wsMaximized);
  s->pgCOA->UserSelectPage(s->tsDetail);
  // The spelling hook notes the name of the active control, so a known one is made active first.
  s->SetActiveControl(s->editDescription);
  for (auto [key, shift] : {std::pair{ui::vk::F6, 0u}, {ui::vk::F7, 0u}, {ui::vk::F8, 0u}, {ui::vk::F9, 0u},
                            {ui::vk::F9, static_cast<unsigned>(ui::ssShift)}}) {
    // The handler takes the key by reference and sets it to 0 once handled, so it needs a variable
    // of its own. F9 reaches two hooks, told apart by Shift.
    int k = key;
    s->OnKeyDown(s, k, shift);
    EXPECT_EQ(k, 0);
  }
  coreui::ScreenHooks() = saved;
  EXPECT_EQ(calls,
            (std::vector<std::string>{"spell editDescription", "thesaurus", "speak", "showme", "popmenu"}));
}

// The Detail page's class and group, filled only by the type picker, show as read-only and take no Tab stop.
TEST_F(ChartScreen, TheDetailPagesClassAndGroupLookReadOnly) {
  Open();
  for (ui::TWinControl* edit : std::initializer_list<ui::TWinControl*>{s->editClass, s->editGroup}) {
    EXPECT_EQ(edit->Color(), core::TVyxUtils::ReadOnlyColor) << edit->Name();
    EXPECT_FALSE(edit->TabStop()) << edit->Name();
  }
  // An ordinary field of the same page must differ, or the colour would tell the user nothing.
  EXPECT_NE(s->editDescription->Color(), core::TVyxUtils::ReadOnlyColor);
}

TEST_F(ChartScreen, AnEmptyListKeepsTheListPage) {
  Exec("delete from GLSTRUCTURE");
  Open();
  // The page change is refused, as there is no account whose details could be shown.
  s->pgCOA->UserSelectPage(s->tsDetail);
  EXPECT_EQ(s->pgCOA->ActivePage(), s->tsList);
  testing_support::TScriptedDialogs dialogs;
  s->btnChangeGLClick();  // nothing listed: nothing happens
  s->btnMergeGLClick();
  // No question, warning or error came up from either button.
  EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(ChartScreen, XRefWarnsOnceAboutFourteenThenUpdatesTheThree) {
  // Numbers the three assignment rows. All are marked as absorbed cost, and their count is the 3
  // in the warning below.
  int id = 0;
  for (const char* code : {"1000", "4000", "4100"})
    Exec("insert into GLACCTASSIGN (UNIID, FULL_ACCOUNT, GLTYPE, MFG_ABSORBED_COST) values (?, ?, 'ABS', 'T')", {++id, code});
  Open();
  testing_support::TScriptedDialogs dialogs;
  testing_support::TModalScript modals;
  modals.On<TfrmGLMfgXRefsChange>([&](TfrmGLMfgXRefsChange& d) {
    // Painting happens many times in a form's life. The second call stands for a repaint, and one
    // warning is scripted for both.
    d.FormPaint();
    d.FormPaint();
    // 9000 is not in the chart, and the dialog takes it all the same.
    d.edtNewAccount->SetText("9000");
    d.bbnOKClick();
  });
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "3 Absorbed Mfg Cost GL Accounts were found. ", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "The X-Ref accounts were successfully changed.", ui::mrOk);
  s->btnMfgXRefClick();
  // All three accounts with an absorbed cost assignment now carry the new cross-reference.
  EXPECT_EQ(Number("select count(*) from GLSTRUCTURE where GL_XREF = '9000'"), 3);
}

}  // namespace
