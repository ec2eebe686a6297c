// The conversion of the chart of accounts to the standard chart: the two lists and their decisions, the saved
// session, and the posting that installs the standard chart and moves every reference in one transaction.
#include "areas/ledger/setup/gl_mass_change.h"

#include <gtest/gtest.h>

#include "core/data/ledger/ledger_settings.h"
#include "core/data/tests/codes_fixture.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace ledger;
using testing_support::TScriptedDialogs;
using ui::TMsgDlgType;

// A company with the six account types, a set-up row and its own chart: A, B and C in use, the rest unused.
class COAConversion : public core_tests::CodesTest {
 protected:
  // The base fixture goes first because every insert below needs its database. The ledger settings
  // are released here and again in TearDown, so no test works with settings read for another one.
  void SetUp() override {
    CodesTest::SetUp();
    core::FreeLedgerSettings();
    // Numbers the types in the order they are listed, Assets 1 to Expenses 6. This is not their
    // alphabetical order, which matters to the sort test.
    int order = 1;
    for (const char* type : {"Assets", "Liabilities", "Equity", "Income", "Cost of Sales", "Expenses"})
      Exec("insert into GLACCOUNTTYPES (ACCOTTYPE, DESCRIP, REPORTSORTORDER) values (?, ?, ?)",
           {std::string(type), std::string(type), order++});
    // The placeholders OLDRE and OLDCE let the posting tests see that both accounts are replaced.
    // COA_CONVERTED is not given a value here, so the tests read it with coalesce and take null as
    // 'F'.
    Exec("insert into GLSETUP (GLSETUP_ID, REACCT, CEACCT) values (1, 'OLDRE', 'OLDCE')");
  }
  // Forms are freed while the database is still there. The loop takes index 0 each time because
  // the list shortens as each form goes.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    core::FreeLedgerSettings();
    CodesTest::TearDown();
  }
  // Adds one account to the company's own chart. Tests call it before Open, because the screen
  // builds its lists from the chart when it is prepared.
  void Account(const std::string& code, const std::string& type = "Assets") {
    Exec("insert into GLSTRUCTURE (FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE, ACCT_CLASS, ACCT_GROUP) values (?, ?, ?, "
         "'Old', '(None)')",
         {code, "Old " + code, type});
  }
  // Puts a debit on the account, which is what makes it "in use" and so not deletable. It may also
  // be called after Open, to change the books behind the screen's back.
  void Posting(const std::string& code, double debit) {
    Exec("insert into GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT, DATETRANS, JTYPE) values (?, ?, ?, 0, '2024-01-01', "
         "'Journal')",
         {static_cast<double>(++uid_), code, debit});
  }
  // A chart of A, B, C (posted to) and unused accounts; the screen opened on it.
  TfrmGLMassChange* Open(int programs = 1) {
    // The application owns the screen, so a test need not free it; TearDown does.
    auto* s = ui::Create<TfrmGLMassChange>(&ui::Application());
    // Replaces the count of attached programs before anything can ask for it. The number includes
    // this program: 1 means nobody else, 2 means one other user. It is captured by value because
    // the function outlives this call.
    s->ConnectionCount = [programs] { return programs; };
    // Any question about a saved session is asked in here, so a test that expects one must script
    // the dialog before it calls Open.
    EXPECT_TRUE(s->Prepare());
    return s;
  }
  // Finds a top-level line by its account text. Tests look a line up again after each decision
  // instead of keeping the node, because a decision refills both lists.
  ui::TTreeListNode* Old(TfrmGLMassChange* s, const std::string& code) {
    for (int i = 0; i < s->treeOld->TopCount(); ++i)
      if (s->treeOld->TopNodes(i)->Texts(TfrmGLMassChange::ocAccount) == code) return s->treeOld->TopNodes(i);
    ADD_FAILURE() << "no existing line " << code;
    return nullptr;
  }
  ui::TTreeListNode* New(TfrmGLMassChange* s, const std::string& code) {
    for (int i = 0; i < s->treeNew->TopCount(); ++i)
      if (s->treeNew->TopNodes(i)->Texts(TfrmGLMassChange::ncAccount) == code) return s->treeNew->TopNodes(i);
    ADD_FAILURE() << "no standard line " << code;
    return nullptr;
  }
  // Drops an existing account on a line of the standard list. A true result means only that the
  // list took the drop, not that an assignment was made: a drop on a child line returns true and
  // then shows a warning.
  bool Drag(TfrmGLMassChange* s, const std::string& from, ui::TTreeListNode* to) {
    return s->treeOld->UserDragDrop(Old(s, from), *s->treeNew, to);
  }
  // Every existing account given a status: the rest deleted when unused, else assigned to 6300.
  void DecideTheRest(TfrmGLMassChange* s) {
    for (size_t i = 0; i < s->Conversion.Existing.size(); ++i) {
      TCOAExistingLine& line = s->Conversion.Existing[i];
      if (!line.Status.empty()) continue;
      if (line.CanDelete)
        s->Conversion.MarkDeleted(static_cast<int>(i));
      else
        s->Conversion.Assign(static_cast<int>(i), s->Conversion.FindStandard("6300"), false);
    }
    s->ShowLists();
  }
  // The update as the user confirms it; "" when it posted, else its error.
  std::string Post(TfrmGLMassChange* s, bool posts = true) {
    try {
      TScriptedDialogs dialogs;
      // The confirmation is always answered yes. The success message is scripted only when the
      // caller expects a posting, so a failing update has just this one dialog.
      dialogs.ExpectAny("OK to", ui::mrYes);
      if (posts) dialogs.ExpectAny("successfully posted", ui::mrOk);
      // The handler is called directly so that an exception from the update arrives at the catch
      // below and its text can be returned.
      s->btnUpdateClick();
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }
  // Raised before each use, so the first posting gets 101 and no two postings of a test share a
  // UNIQID.
  int uid_ = 100;
};

// The first account dropped on 1000 is shown on the standard line itself and the second becomes
// its child. Undoing the first must move the second up into the line, leaving no child behind.
TEST_F(COAConversion, AssignedAccountsStackUnderTheStandardLineAndUndoMovesTheNextUp) {
  Account("A");
  Account("B");
  Account("C");
  auto* s = Open();
  ASSERT_TRUE(Drag(s, "A", New(s, "1000")));
  ASSERT_TRUE(Drag(s, "B", New(s, "1000")));
  ui::TTreeListNode* line = New(s, "1000");
  // The count covers the line's own account and its children, here A and B.
  EXPECT_EQ(line->Texts(TfrmGLMassChange::ncOldCount), "2");
  EXPECT_EQ(line->Texts(TfrmGLMassChange::ncOldAccount), "A");
  ASSERT_EQ(line->Count(), 1);
  EXPECT_EQ(line->Items(0)->Texts(TfrmGLMassChange::ncOldAccount), "B");
  EXPECT_EQ(Old(s, "B")->Texts(TfrmGLMassChange::ocStatus), "Assigned");
  EXPECT_EQ(Old(s, "B")->Texts(TfrmGLMassChange::ocNewAcct), "1000");
  // Counts the decided accounts of the existing list. C has no status yet, so it is 2 and not 3.
  EXPECT_EQ(s->lblProcessed->Caption(), "Processed: 2");

  {
    // A child line takes no assignment.
    TScriptedDialogs dialogs;
    // The warning is the only sign of the refusal, since the drop itself reports true. C stays
    // undecided, which the final count of 1 confirms: only B is left by then.
    dialogs.Expect(TMsgDlgType::mtWarning, "You may only assign an EXISTING account to a STANDARD account line.",
                   ui::mrOk);
    EXPECT_TRUE(Drag(s, "C", New(s, "1000")->Items(0)));
  }
  // Undo works on the focused line, so the focus has to be on A before the button is clicked.
  s->treeOld->SetFocusedNode(Old(s, "A"));
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtConfirmation, "Clear the \"Assigned\" status of this account?", ui::mrYes);
    s->btnOldUndoClick();
  }
  line = New(s, "1000");
  EXPECT_EQ(line->Texts(TfrmGLMassChange::ncOldCount), "1");
  EXPECT_EQ(line->Texts(TfrmGLMassChange::ncOldAccount), "B");
  EXPECT_EQ(line->Count(), 0);
  EXPECT_EQ(Old(s, "A")->Texts(TfrmGLMassChange::ocStatus), "");
  EXPECT_EQ(s->lblProcessed->Caption(), "Processed: 1");
}

// Update is enabled only when no existing account is without a decision. A is settled by adding a
// line of its own, and B by an assignment after a refused one.
TEST_F(COAConversion, AnAddedLineTakesNoAssignmentAndUpdateWaitsForEveryAccount) {
  Account("A");
  Account("B");
  auto* s = Open();
  EXPECT_FALSE(s->btnUpdate->Enabled());
  s->treeOld->SetFocusedNode(Old(s, "A"));
  testing_support::TModalScript modal;
  // Registered before the click, because the add dialog is modal and btnOldAddClick does not
  // return until the script has closed it.
  modal.On<TfrmGLMassChgAdd>([](TfrmGLMassChgAdd& d) {
    d.edtNewAccount->SetText("7000");
    d.edtNewType->SetItemIndex(0);
    // The change handler is called by hand after the index is set, so the dialog follows the
    // chosen type before OK. Index 0 is Assets, as the added line shows below.
    d.edtNewTypeChange();
    d.btnOKClick();
  });
  s->btnOldAddClick();
  ui::TTreeListNode* added = New(s, "7000");
  EXPECT_EQ(added->Texts(TfrmGLMassChange::ncAdded), "Yes");
  EXPECT_EQ(added->Texts(TfrmGLMassChange::ncOldAccount), "A");
  // An added line names the account it came from but counts no assigned accounts, so it shows A
  // together with 0.
  EXPECT_EQ(added->Texts(TfrmGLMassChange::ncOldCount), "0");
  EXPECT_EQ(added->Texts(TfrmGLMassChange::ncType), "Assets");
  // Still disabled, because B is undecided.
  EXPECT_FALSE(s->btnUpdate->Enabled());
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtWarning, "cannot assign an account to an account that is being added", ui::mrOk);
    Drag(s, "B", New(s, "7000"));
  }
  EXPECT_EQ(Old(s, "B")->Texts(TfrmGLMassChange::ocStatus), "");
  EXPECT_TRUE(Drag(s, "B", New(s, "1000")));
  // A counts as added and B as assigned. That is every account of the chart, which is what enables
  // Update.
  EXPECT_EQ(s->lblProcessed->Caption(), "Processed: 2");
  EXPECT_TRUE(s->btnUpdate->Enabled());
}

TEST_F(COAConversion, TheExistingListKeepsTheUsersSortAndShadesTheDecidedLines) {
  Account("A", "Expenses");
  Account("B", "Assets");
  Account("C", "Income");
  auto* s = Open();
  // Joins the account codes from top to bottom, so one string shows the whole order of the list.
  auto order = [s] {
    std::string codes;
    for (int i = 0; i < s->treeOld->TopCount(); ++i) codes += s->treeOld->TopNodes(i)->Texts(TfrmGLMassChange::ocAccount);
    return codes;
  };
  EXPECT_EQ(order(), "ABC");
  // Sorts by the type's name: Assets (B), Expenses (A), Income (C). By report order it would be
  // BCA, since Income is 4 and Expenses 6.
  s->treeOld->UserHeaderClick(TfrmGLMassChange::ocType);
  EXPECT_EQ(order(), "BAC");
  // A decision refills both lists; the user's order stays, and the decided line is shaded.
  ASSERT_TRUE(Drag(s, "C", New(s, "1000")));
  EXPECT_EQ(order(), "BAC");
  EXPECT_EQ(Old(s, "C")->Color, ui::cl3DLight);
  EXPECT_EQ(Old(s, "A")->Color, ui::clNone);
  EXPECT_EQ(Old(s, "B")->Color, ui::clNone);
  // A second click on the same column reverses the order, from BAC to CAB.
  s->treeOld->UserHeaderClick(TfrmGLMassChange::ocType);
  EXPECT_EQ(order(), "CAB");
  s->treeOld->UserHeaderClick(TfrmGLMassChange::ocStatus);  // blank before "Assigned"
  EXPECT_EQ(order(), "ABC");
  s->treeOld->SetFocusedNode(Old(s, "C"));
  // With false the undo asks nothing, so no dialog is scripted here, unlike the plain click in the
  // first test.
  s->btnOldUndoClick(false);
  EXPECT_EQ(Old(s, "C")->Color, ui::clNone);
}

// The focused list and its band are marked, the other one is plain, and Output names the list it will print.
TEST_F(COAConversion, TheFocusedListIsMarkedAndTheOutputButtonNamesIt) {
  Account("A");
  auto* s = Open();
  s->Show();
  // A marked list needs all of these at once. The band must not be transparent, or its colour
  // would not show.
  auto marked = [](ui::TTreeList* list, ui::TLabel* band) {
    return list->Color() == ui::clInfoBk && !band->Transparent && band->Color() == ui::clAppWorkSpace &&
           band->Font().Color == ui::clLime;
  };
  // A plain band may either be transparent or have some other colour than the marked one; both
  // look unmarked.
  auto plain = [](ui::TTreeList* list, ui::TLabel* band) {
    return list->Color() == ui::clWindow && band->Font().Color == ui::clWindowText &&
           (band->Transparent || band->Color() != ui::clAppWorkSpace);
  };
  s->treeOld->SetFocus();
  // The marks and the hint follow the focus when this timer fires. Firing it by hand spares the
  // test a wait, and without it the checks would see the state from before the focus moved.
  s->tmrFocus->Fire();
  EXPECT_EQ(s->btnOutput2->Hint(), "Output the Existing COA");
  EXPECT_TRUE(s->btnOutput2->ShowHint);
  EXPECT_TRUE(marked(s->treeOld, s->lblOldBand));
  EXPECT_TRUE(plain(s->treeNew, s->lblNewBand));
  s->treeNew->SetFocus();
  s->tmrFocus->Fire();
  EXPECT_EQ(s->btnOutput2->Hint(), "Output Standard COA");
  EXPECT_TRUE(marked(s->treeNew, s->lblNewBand));
  EXPECT_TRUE(plain(s->treeOld, s->lblOldBand));
  // With the focus outside both lists neither may stay marked.
  s->btnClose->SetFocus();
  s->tmrFocus->Fire();
  EXPECT_TRUE(plain(s->treeOld, s->lblOldBand));
  EXPECT_TRUE(plain(s->treeNew, s->lblNewBand));
}

// Five decisions are saved and then two of them are made impossible: A2 leaves the chart and D1
// gets a posting. Resuming must drop those two quietly and restore the other three.
TEST_F(COAConversion, ASavedSessionResumesWhatStillFits) {
  for (const char* code : {"A1", "A2", "A3", "D1", "D2", "E1", "E2", "E3", "E4", "E5", "E6", "E7"}) Account(code);
  auto* s = Open();
  // The decisions go straight to the conversion and not through the lists, because only what is
  // saved and read back matters here.
  s->Conversion.Assign(s->Conversion.FindExisting("A1"), s->Conversion.FindStandard("1000"), false);
  s->Conversion.Assign(s->Conversion.FindExisting("A2"), s->Conversion.FindStandard("1100"), false);
  s->Conversion.Add(s->Conversion.FindExisting("A3"), "7100", "Kept", {"Assets", "Current Assets", "Cash"});
  s->Conversion.MarkDeleted(s->Conversion.FindExisting("D1"));
  s->Conversion.MarkDeleted(s->Conversion.FindExisting("D2"));
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtInformation, "Your changes have been saved.", ui::mrOk);
    s->btnSaveClick();
  }
  // One row for each decided account; the undecided E1 to E7 are not stored.
  EXPECT_EQ(Number("select count(*) from GL_COACONVERT_TEMP"), 5);
  s->Free();
  Exec("delete from GLSTRUCTURE where FULL_ACCOUNT = 'A2'");
  Posting("D1", 5);  // in use now: its saved deletion no longer applies

  // Scripted before Open, which asks the question while the screen is prepared.
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Would you like to resume", ui::mrYes);
  auto* resumed = Open();
  std::string statuses;
  for (const TCOAExistingLine& line : resumed->Conversion.Existing)
    if (!line.Status.empty()) statuses += line.Account + ":" + line.Status + ":" + line.NewAcct + " ";
  // Each entry reads account:status:new account. A deletion has no new account, so D2 ends in a
  // colon with nothing after it.
  EXPECT_EQ(statuses, "A1:Assigned:1000 A3:Added:7100 D2:Deleted: ");
  // 7100 was added by the user, so the resumed session has to put the line back into the standard
  // list, with the group given as the third of the strings passed to Add.
  EXPECT_EQ(resumed->Conversion.Standard[static_cast<size_t>(resumed->Conversion.FindStandard("7100"))].Group, "Cash");
  EXPECT_EQ(resumed->lblProcessed->Caption(), "Processed: 3");
}

TEST_F(COAConversion, ASaveFailingOnItsLastRowKeepsThePreviousSession) {
  Account("A");
  Account("B");
  auto* s = Open();
  s->Conversion.Assign(0, s->Conversion.FindStandard("1000"), false);
  // The session that must survive: A assigned to 1000, and nothing for B.
  s->Conversion.SaveSession();
  Company().ExecuteImmediate("create exception E_NO_SAVE 'no save'");
  // The trigger rejects the row of B only, so the second save fails because of that row and not at
  // its start.
  Company().ExecuteImmediate(
      "create trigger NO_SAVE_B for GL_COACONVERT_TEMP before insert as begin if (new.FULL_ACCOUNT = 'B') then "
      "exception E_NO_SAVE; end");
  s->Conversion.Assign(1, s->Conversion.FindStandard("1100"), false);
  EXPECT_ANY_THROW(s->Conversion.SaveSession());
  EXPECT_EQ(Text("select list(FULL_ACCOUNT || '>' || NEWACCT) from GL_COACONVERT_TEMP"), "A>1000");
}

// The flag alone decides: the message is shown, no screen is created and no other dialog follows.
TEST_F(COAConversion, AConvertedDatabaseOnlySaysSo) {
  Exec("update GLSETUP set COA_CONVERTED = 'T'");
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtInformation, "The COA has previously been converted.\rYou may only convert the COA once.",
                 ui::mrOk);
  ShowCOAConversion();
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmGLMassChange>(), nullptr);
  EXPECT_EQ(dialogs.Shown().size(), 1u);
}

// Covers each kind of decision in one posting: two accounts merged into 1000, one added under its
// own code and one deleted.
TEST_F(COAConversion, PostingMovesReferencesToTheStandardAccountsAndRecordsEachAccount) {
  Account("A");
  Account("B");
  Account("KEEP");
  Account("GONE");
  Posting("A", 10);
  Posting("B", 20);
  Posting("KEEP", 30);
  // If this row simply moved along with A it would end on 1000. The check near the end wants 1100,
  // so the two outcomes can be told apart.
  Exec("insert into GLACCTASSIGN (GLTYPE, FULL_ACCOUNT) values ('ARASSET', 'A')");
  auto* s = Open();
  ASSERT_TRUE(Drag(s, "A", New(s, "1000")));
  ASSERT_TRUE(Drag(s, "B", New(s, "1000")));
  // The new code equals the old one, so the account must come through the removal of the old chart
  // and take the new class.
  s->Conversion.Add(s->Conversion.FindExisting("KEEP"), "KEEP", "Kept account", {"Assets", "Fixed Assets", "(None)"});
  s->Conversion.MarkDeleted(s->Conversion.FindExisting("GONE"));
  s->ShowLists();
  ASSERT_TRUE(s->btnUpdate->Enabled());
  EXPECT_EQ(Post(s), "");
  EXPECT_EQ(Number("select count(*) from GLFILE where ACCOTNO = '1000'"), 2);
  EXPECT_EQ(Number("select count(*) from GLFILE where ACCOTNO in ('A', 'B')"), 0);
  // Two accounts went to 1000, but the cross reference holds only the first one assigned.
  EXPECT_EQ(Text("select GL_XREF from GLSTRUCTURE where FULL_ACCOUNT = '1000'"), "A");
  EXPECT_EQ(Text("select GL_XREF || '/' || ACCT_CLASS from GLSTRUCTURE where FULL_ACCOUNT = 'KEEP'"),
            "KEEP/Fixed Assets");
  EXPECT_EQ(Number("select count(*) from GLSTRUCTURE where FULL_ACCOUNT in ('A', 'B', 'GONE')"), 0);
  // The inner select sorts the rows so that the list has a fixed order. The coalesce is needed
  // because a null NEWACCT, as for the deleted GONE, would turn its whole entry into null.
  EXPECT_EQ(Text("select list(OLDACCT || '>' || coalesce(NEWACCT, '') || '>' || ACTIONDONE, ' ') from (select * "
                 "from GL_CONVERSION_HIST order by OLDACCT)"),
            "A>1000>Assigned B>1000>Assigned GONE>>Deleted KEEP>KEEP>Added");
  EXPECT_EQ(Number("select count(*) from GL_CONVERSION_HIST where DATEMADE is null"), 0);
  // The standard assignments replace the company's own.
  EXPECT_EQ(Text("select FULL_ACCOUNT from GLACCTASSIGN where GLTYPE = 'ARASSET'"), "1100");
  EXPECT_EQ(Text("select REACCT || '/' || CEACCT || '/' || COA_CONVERTED || '/' || AA30DONE from GLSETUP"),
            "3800/3900/T/T");
  EXPECT_TRUE(s->Posted);
}

// The use of an account can change between the decision and the update, so the update has to check
// again and undo everything when one account fails.
TEST_F(COAConversion, ADeletedAccountPostedToMeanwhileFailsTheUpdateAndChangesNothing) {
  Account("5100");
  Account("A");
  auto* s = Open();
  s->Conversion.MarkDeleted(s->Conversion.FindExisting("5100"));
  s->Conversion.Assign(s->Conversion.FindExisting("A"), s->Conversion.FindStandard("1000"), false);
  s->ShowLists();
  // Posted after the deletion was accepted, so only a check at posting time can find it.
  Posting("5100", 7);
  const std::string error = Post(s, false);
  EXPECT_NE(error.find("Account 5100: Cannot delete account - it is now used in a transaction or elsewhere in the "
                       "system."),
            std::string::npos)
      << error;
  EXPECT_NE(error.find("No GL accounts have been changed."), std::string::npos);
  // The same two accounts as at the start: nothing of the standard chart was installed and A was
  // not replaced.
  EXPECT_EQ(Text("select list(FULL_ACCOUNT) from (select FULL_ACCOUNT from GLSTRUCTURE order by FULL_ACCOUNT)"),
            "5100,A");
  EXPECT_EQ(Number("select count(*) from GL_CONVERSION_HIST"), 0);
  EXPECT_EQ(Text("select coalesce(COA_CONVERTED, 'F') from GLSETUP"), "F");
  EXPECT_FALSE(s->Posted);
  // After a failed update the user must still be able to leave the screen.
  EXPECT_TRUE(s->btnClose->Enabled());
}

// With no existing accounts there is nothing to decide, so Update is enabled at once and there is
// no session to save.
TEST_F(COAConversion, AnEmptyChartInstallsTheStandardOne) {
  auto* s = Open();
  EXPECT_TRUE(s->btnUpdate->Enabled());
  EXPECT_FALSE(s->btnSave->Enabled());
  EXPECT_EQ(Post(s), "");
  // Compared with the standard table itself, so this check holds whatever the number of its
  // accounts.
  EXPECT_EQ(Number("select count(*) from GLSTRUCTURE"), Number("select count(*) from GLSTD_COA"));
  EXPECT_EQ(Number("select count(*) from GLACCOUNTCLASS"), 8);
  // Each class its "(None)" group from the database, and the named groups of the standard chart.
  EXPECT_EQ(Number("select count(*) from ACCTGROUP"), Number("select count(*) from GLSTD_GROUP"));
  EXPECT_EQ(Number("select count(*) from GLACCTASSIGN"), 34);
  EXPECT_EQ(Number("select count(*) from GLACCTASSIGN where MFG_ABSORBED_COST = 'T'"), 14);
  EXPECT_EQ(Text("select REACCT || '/' || CEACCT || '/' || COA_CONVERTED from GLSETUP"), "3800/3900/T");
}

// Two programs less this one give the "1 other user(s)" of the message. No confirmation is
// scripted, because the update stops before it asks for one.
TEST_F(COAConversion, AnotherProgramAttachedStopsTheUpdateBeforeAnyChange) {
  auto* s = Open(2);
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtWarning, "There are 1 other user(s) connected to the database.", ui::mrOk);
  s->btnUpdateClick();
  // The chart was empty, so a single installed account would show here.
  EXPECT_EQ(Number("select count(*) from GLSTRUCTURE"), 0);
  EXPECT_EQ(Text("select coalesce(COA_CONVERTED, 'F') from GLSETUP"), "F");
}

}  // namespace
