/*
 * Exercises the jobs list form against a test database: which orders it lists, how its search,
 * footer and status bar behave, and when the user may leave a page or close the form. Each test
 * inserts its rows, ticks status boxes and refreshes the list, then acts on the form through its
 * controls or handlers and reads back pages, datasets and dialogs. The list query and the open
 * record are separate datasets, so moving in the list does not by itself load a record. The list
 * mode, the administrator level and the shell gate are shared program state, set before the form
 * is built and put back after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/ui/jobs/garage_proxy.h"
#include "areas/sales/orderform/garage.h"
#include "areas/shell/startup/login_utils.h"
#include "areas/shell/tests/shell_fixture.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/program_state.h"
#include "core/data/receivables/cust_utils.h"
#include "core/ui/screens/messenger_svc.h"
#include "platform/os/program.h"

namespace {

using sales::TfrmJobs;
using testing_support::TScriptedDialogs;

// The job types and the program state are in place before the form is constructed. Teardown runs
// the other way: the form goes first, while the state and the database it uses still exist.
class GarageList : public shell_test::ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    // A copy, not a reference: the proxy tests overwrite members of the live gate, and teardown
    // assigns this copy back.
    savedGate_ = core::ShellGate();
    core::CurrentUserAdminLevel = "T";
    core::CurrentJobListMode = "SalesJobs";
    // The class group ties a type to a list mode: MJ rows list under MakeJobs, the SO types under
    // SalesJobs. COUNTER and income share the Sales Orders group, yet their jobs are kept out of
    // the list.
    Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('SO', 'Sales Orders')");
    Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('SO2', 'Sales Orders')");
    Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('SO3', 'Sales Orders')");
    Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('MJ', 'Make Jobs')");
    Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('COUNTER', 'Sales Orders')");
    Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('income', 'Sales Orders')");
    form = std::make_unique<TfrmJobs>();
  }
  void TearDown() override {
    form.reset();
    core::ShellGate() = savedGate_;
    core::CurrentJobListMode.clear();
    core::CurrentUserAdminLevel.clear();
    // This value is static and outlives the form, so without clearing it the number of one test's
    // order would still be remembered in the next.
    TfrmJobs::LastLoadedJobNo().clear();
    ShellDbTest::TearDown();
  }
  // An empty isQuote or customer is stored as null, while an empty name or notes stays an empty
  // string. Tests use this to make a job with no quote flag or no customer.
  void AddJob(const std::string& no, const std::string& type, const std::string& status,
              const std::string& isQuote = "F", const std::string& name = {}, const std::string& notes = {},
              const std::string& customer = "ACME") {
    Exec(Company(),
         "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, JOBNAME, JOBNOTES, CUSTNAME) values (?, ?, ?, ?, ?, ?, ?)",
         {no, type, status, isQuote.empty() ? base::Variant::Null() : base::Variant(isQuote), name, notes,
          customer.empty() ? base::Variant::Null() : base::Variant(customer)});
  }
  // Clears all eight status boxes before ticking the given ones, so the filter is exactly what is
  // passed, whatever was ticked before. It does not refresh; the list changes at the next
  // RefreshJobList.
  void Tick(std::initializer_list<ui::TCheckBox*> boxes) {
    for (ui::TCheckBox* box : {form->dbcTemplate, form->dbcNew, form->dbcQuoted, form->dbcOrdered,
                               form->dbcReleased, form->dbcInvoiced, form->dbcFinished, form->dbcClosed})
      box->SetChecked(false);
    for (ui::TCheckBox* box : boxes) box->SetChecked(true);
  }
  // Refreshes, then walks the query and joins the job numbers with commas in list order; an empty
  // list gives an empty string. The cursor is left past the last row, so a test that needs a
  // current row must move it again.
  std::string Listed() {
    std::string numbers;
    form->RefreshJobList();
    for (form->qryJobs.First(); !form->qryJobs.Eof(); form->qryJobs.Next())
      numbers += (numbers.empty() ? "" : ",") + form->qryJobs.FieldByName("JOBNO").AsString();
    return numbers;
  }
  std::unique_ptr<TfrmJobs> form;

 private:
  core::TShellGate savedGate_;
};

// The expected strings also fix the order: N1 is inserted after S1 and S2 but lists before them.
// With no box ticked nothing lists, rather than everything. With all eight ticked, C1 and I1 are
// still absent although their type is in the Sales Orders group.
TEST_F(GarageList, TheStatusesModeAndInternalTypesDecideWhatIsListed) {
  AddJob("S1", "SO", "ORDERED");
  AddJob("S2", "SO", "INVOICED");
  AddJob("Q1", "SO", "QUOTED", "T");
  AddJob("Q2", "SO", "ORDERED", "T");  // a quote record never lists as an order
  AddJob("N1", "SO", "ORDERED", "");   // a null ISQUOTE is an order
  AddJob("C1", "COUNTER", "ORDERED");
  AddJob("I1", "income", "ORDERED");
  AddJob("M1", "MJ", "ORDERED");
  struct TCase {
    std::string mode;
    std::vector<ui::TCheckBox*> boxes;
    std::string listed;
  } cases[] = {
      {"SalesJobs", {}, ""},
      {"SalesJobs", {form->dbcOrdered}, "N1,S1"},
      {"SalesJobs", {form->dbcOrdered, form->dbcInvoiced}, "N1,S1,S2"},
      {"QuoteJobs", {form->dbcOrdered, form->dbcQuoted}, "Q1,Q2"},
      {"MakeJobs", {form->dbcOrdered}, "M1"},
      {"SalesJobs",
       {form->dbcTemplate, form->dbcNew, form->dbcQuoted, form->dbcOrdered, form->dbcReleased, form->dbcInvoiced,
        form->dbcFinished, form->dbcClosed},
       "N1,S1,S2"},
  };
  for (const TCase& c : cases) {
    // The mode is read again at each refresh, so one form can serve all the cases.
    core::CurrentJobListMode = c.mode;
    // Tick takes an initializer list, which cannot be made from the vector in a case, so its two
    // steps are repeated here.
    for (ui::TCheckBox* box : {form->dbcTemplate, form->dbcNew, form->dbcQuoted, form->dbcOrdered,
                               form->dbcReleased, form->dbcInvoiced, form->dbcFinished, form->dbcClosed})
      box->SetChecked(false);
    for (ui::TCheckBox* box : c.boxes) box->SetChecked(true);
    EXPECT_EQ(Listed(), c.listed) << c.mode << " with " << c.boxes.size() << " boxes";
  }
}

TEST_F(GarageList, AUserSeesOnlyTheirJobTypesAndAnAdministratorAll) {
  AddJob("A", "SO", "ORDERED");
  AddJob("B", "SO2", "ORDERED");
  AddJob("C", "SO3", "ORDERED");
  Tick({form->dbcOrdered});
  EXPECT_EQ(Listed(), "A,B,C");
  // The USETUP row is tied to the user by this number, so it is read from the database and given
  // both to the login state and to the insert below.
  const double user = std::stod(Text(Company(), "select UNAM_UNIQNO from UNAMES where USERNAME = 'ADMIN'"));
  shell::TLoginUtils::SetCurrentUserName("ADMIN");
  shell::TLoginUtils::SetCurrentUserNum(user);
  core::CurrentUserAdminLevel = "F";
  // SO2 is left out on purpose: B must disappear although its type begins with SO, so the listed
  // types have to match as whole names and not as prefixes.
  Exec(Company(), "insert into USETUP (USET_UNAM_UNIQNO, JOBTYPES) values (?, ?)", {user, "SO,SO3"});
  EXPECT_EQ(Listed(), "A,C");
  Exec(Company(), "update USETUP set JOBTYPES = null");
  EXPECT_EQ(Listed(), "A,B,C");  // an empty list means every type
}

// "Blue" finds J1 by its notes, J2 by its name and J3 by its customer. "blue" loses J1, because
// the notes are compared with their case kept and hold only "Blue Widget", while "bluebird" and
// "Blue's Corner" match in either case. "WIDGET" finds nothing for the same reason. The apostrophe
// in "Blue's" must reach the query as plain text and not end a string in it.
TEST_F(GarageList, TheSearchMatchesNotesAsTypedAndOtherColumnsInCapitals) {
  AddJob("J1", "SO", "ORDERED", "F", "alpha", "Blue Widget");
  AddJob("J2", "SO", "ORDERED", "F", "bluebird");
  AddJob("J3", "SO", "ORDERED", "F", "gamma", "", "Blue's Corner");
  Tick({form->dbcOrdered});
  struct TCase {
    std::string text, listed;
  } cases[] = {{"Blue", "J1,J2,J3"}, {"blue", "J2,J3"}, {"WIDGET", ""}, {"Blue's", "J3"}, {"j1", "J1"},
               // longer than the job number, the first column searched
               {"Blue's Corner", "J3"}, {"Blue Widget", "J1"}};
  for (const TCase& c : cases) {
    form->feSearchText->SetText(c.text);
    EXPECT_EQ(Listed(), c.listed) << c.text;
  }
}

TEST_F(GarageList, LongListsHaveNoFilterRowAndNoFooter) {
  // The loop runs i from 0 to 1000, giving 1001 orders, L0 to L1000, in one statement. That is
  // enough for the grid to stop loading every record, which takes the filter row and the footer
  // away.
  Exec(Company(), "execute block as declare i integer = 0; begin while (i < 1001) do begin "
                  "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS) values ('L' || :i, 'SO', 'ORDERED'); i = i + 1; "
                  "end end");
  Tick({form->dbcOrdered});
  form->RefreshJobList();
  EXPECT_FALSE(form->dbgJobs->LoadAllRecords);
  EXPECT_FALSE(form->dbgJobs->FilterRowVisible());
  EXPECT_FALSE(form->dbgJobs->ShowFooter);
  // One row remains, and the next refresh must turn all three settings back on: they follow the
  // current size of the list and do not stick.
  Exec(Company(), "delete from JOBS where JOBNO <> 'L1'");
  form->RefreshJobList();
  EXPECT_TRUE(form->dbgJobs->LoadAllRecords);
  EXPECT_TRUE(form->dbgJobs->FilterRowVisible());
  EXPECT_TRUE(form->dbgJobs->ShowFooter);
}

// A right-button release on the list's footer offers the summaries the column's kind allows and sets the one chosen.
TEST_F(GarageList, TheListsFooterSummaryIsChosenFromItsMenu) {
  AddJob("S1", "SO", "ORDERED");
  AddJob("S2", "SO", "ORDERED");
  Tick({form->dbcOrdered});
  form->RefreshJobList();
  ASSERT_TRUE(form->dbgJobs->ShowFooter);
  form->SetBounds(0, 0, 1600, 700);  // the date column in view
  ui::TDBGrid& grid = *form->dbgJobs;
  // The lookup is by component name; the cast gives null if the name is missing or belongs to
  // another kind of component, and the assertion then stops the test before the menu is used.
  ui::TPopupMenu* menu = dynamic_cast<ui::TPopupMenu*>(form->FindComponent("pmListSummary"));
  ASSERT_NE(menu, nullptr);
  // Right-clicks two pixels inside the field's footer cell and returns the enabled captions,
  // always in the order of the loop below. "(no menu)" keeps a menu that failed to open apart from
  // one with nothing enabled.
  const auto offered = [&](const char* field) {
    const ui::TRect r = grid.FooterRect(grid.ColumnByFieldName(field));
    grid.UserMouseUp(ui::TMouseButton::mbRight, 0, r.Left + 2, r.Top + 2);
    std::string enabled;
    if (!menu->IsOpen()) return std::string("(no menu)");
    for (const char* caption : {"Sum", "Min", "Max", "Count", "Average", "None"})
      if (menu->Items()->Find(caption)->Enabled()) enabled += std::string(enabled.empty() ? "" : ",") + caption;
    return enabled;
  };
  // A text column can only be counted. A date also has a smallest and a largest value, but no sum
  // or average.
  const std::pair<const char*, const char*> cases[] = {{"JOBSTATS", "Count,None"},
                                                       {"CRETDATE", "Min,Max,Count,None"}};
  for (const auto& [field, kinds] : cases) {
    EXPECT_EQ(offered(field), kinds) << field;
    // The menu is closed between cases so that IsOpen in the next one reports that click and not
    // this one.
    menu->CloseUp();
  }
  // The loop ended on CRETDATE, so the menu is opened again from JOBSTATS to make the choice apply
  // to that column.
  offered("JOBSTATS");
  menu->Items()->Find("Count")->UserClick();
  menu->CloseUp();
  ui::TGridColumn* status = grid.ColumnByFieldName("JOBSTATS");
  EXPECT_EQ(status->FooterKind, ui::TSummaryKind::skCount);
  EXPECT_EQ(grid.FooterValue(status).AsInteger(), 2);
}

TEST_F(GarageList, TypingASearchWaitsForTheRefreshBeforeTheListCanBeLeft) {
  AddJob("S1", "SO", "ORDERED");
  Tick({form->dbcOrdered});
  form->RefreshJobList();
  // Changing the text alone marks the list as out of date; no query runs until the refresh button
  // is clicked.
  form->feSearchText->SetText("S");
  EXPECT_EQ(form->StatusBar1->Color(), ui::clRed);
  EXPECT_EQ(form->StatusBar1->Panels(1).Text, "Please click on the refresh button to continue");
  EXPECT_FALSE(form->Panel3->Enabled());
  // The user's choice of page is refused without a dialog, and the list page stays active. The
  // same choice succeeds after the refresh below.
  form->tnJobs->UserSelectPage(form->tbsHeader);
  EXPECT_EQ(form->tnJobs->ActivePage(), form->tbsList);
  form->nfbSearch->UserClick();
  EXPECT_EQ(form->StatusBar1->Color(), ui::clBtnFace);
  EXPECT_EQ(form->StatusBar1->Panels(1).Text, "");
  form->tnJobs->UserSelectPage(form->tbsHeader);
  EXPECT_EQ(form->tnJobs->ActivePage(), form->tbsHeader);
}

TEST_F(GarageList, LeavingTheListChecksTheOrdersCustomerOncePerOrder) {
  // ACME's sales orders are blocked: each check shows the credit status window in that mode.
  Exec(Company(), "insert into CUST (CUSTNAME, BLOCK_SO) values ('ACME', 'T')");
  std::vector<std::string> shown;
  // The callback holds a reference to the local vector, so it has to be removed before the test
  // returns. The mode is an unsigned char, and to_string writes it as a number, not as a
  // character.
  core::TCustUtils::SetCreditStatusProc([&](const std::string& customer, unsigned char mode) {
    shown.push_back(customer + " " + std::to_string(mode));
  });
  AddJob("S1", "SO", "ORDERED", "F", "first", "", "ACME");
  AddJob("T1", "SO", "TEMPLATE", "F", "template", "", "ACME");
  Tick({form->dbcOrdered, form->dbcTemplate});
  form->RefreshJobList();
  form->dbgJobsClick();
  // The header is entered twice for the same order, yet only one entry may be recorded: returning
  // to an order already checked does not check it again.
  for (int pass = 0; pass < 2; ++pass) {
    form->tnJobs->UserSelectPage(form->tbsHeader);
    form->tnJobs->UserSelectPage(form->tbsList);
  }
  // T1 sorts after S1, so the last row is the template. It has the same blocked customer, which
  // leaves its status as the reason no second entry appears.
  form->qryJobs.Last();
  form->dbgJobsClick();
  form->tnJobs->UserSelectPage(form->tbsHeader);  // a template is not checked
  core::TCustUtils::SetCreditStatusProc(nullptr);
  EXPECT_EQ(shown, std::vector<std::string>{"ACME " + std::to_string(core::csmSOEntryBlocked)});
}

TEST_F(GarageList, AnEmptyListCannotBeLeftUnlessARecordIsBeingMade) {
  Tick({form->dbcOrdered});
  form->RefreshJobList();
  form->tnJobs->UserSelectPage(form->tbsHeader);
  EXPECT_EQ(form->tnJobs->ActivePage(), form->tbsList);
  // While a record is being made there may be no row in the list yet, so the flag lifts the
  // refusal seen above.
  form->Creating = true;
  form->tnJobs->UserSelectPage(form->tbsHeader);
  EXPECT_EQ(form->tnJobs->ActivePage(), form->tbsHeader);
}

TEST_F(GarageList, TheRecordLoadsOnlyWhereTheCursorRestsAndOnlyOnce) {
  AddJob("A1", "SO", "ORDERED", "F", "first");
  AddJob("A2", "SO", "ORDERED", "F", "second");
  AddJob("A3", "SO", "ORDERED", "F", "third");
  Tick({form->dbcOrdered});
  form->RefreshJobList();
  form->qryJobs.First();
  // Firing the timer by hand stands for the cursor having rested on the row, so the test does not
  // wait.
  form->Timer1->Fire();
  EXPECT_EQ(form->tblJobs.FieldByName("JOBNO").AsString(), "A1");
  // Two quick moves pass over A2. The status bar follows the cursor to A3 at once, while the open
  // record stays A1 until the timer fires; A2 is never the open record at either check.
  form->qryJobs.Next();
  form->qryJobs.Next();
  EXPECT_TRUE(form->Timer1->Enabled());
  EXPECT_EQ(form->tblJobs.FieldByName("JOBNO").AsString(), "A1");  // not before the timer fires
  EXPECT_EQ(form->StatusBar1->Panels(0).Text, "SO No: A3");
  EXPECT_EQ(form->StatusBar1->Panels(1).Text, "third");
  form->Timer1->Fire();
  EXPECT_FALSE(form->Timer1->Enabled());
  EXPECT_EQ(form->tblJobs.FieldByName("JOBNO").AsString(), "A3");
  // The same row again is not read again; a forced reload is.
  Exec(Company(), "update JOBS set JOBNAME = 'changed' where JOBNO = 'A3'");
  form->dbgJobsClick();
  EXPECT_EQ(form->tblJobs.FieldByName("JOBNAME").AsString(), "third");
  // Clicking the row already loaded is skipped by its number, so a change made elsewhere in the
  // database stays unseen until this flag asks for a new read.
  form->ForceReload = true;
  form->dbgJobsClick();
  EXPECT_EQ(form->tblJobs.FieldByName("JOBNAME").AsString(), "changed");
}

TEST_F(GarageList, LeavingTheHeaderNeedsACustomerExceptOnATemplate) {
  AddJob("B1", "SO", "ORDERED", "F", "blank", "", "");
  AddJob("T1", "SO", "TEMPLATE", "F", "template", "", "");
  Tick({form->dbcOrdered, form->dbcTemplate});
  form->RefreshJobList();
  form->qryJobs.First();
  form->dbgJobsClick();
  ASSERT_EQ(form->tblJobs.FieldByName("JOBNO").AsString(), "B1");
  form->tnJobs->UserSelectPage(form->tbsHeader);
  ASSERT_EQ(form->tnJobs->ActivePage(), form->tbsHeader);
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - The Customer Name is a Required field", ui::mrOk);
    form->tnJobs->UserSelectPage(form->tbsDetail);
    EXPECT_EQ(form->tnJobs->ActivePage(), form->tbsHeader);
  }
  // B1 still has no customer and the scripted dialogs are gone, so this step sets the page from
  // code instead of choosing it as a user would.
  form->tnJobs->SetActivePage(form->tbsList);
  form->qryJobs.Last();
  form->dbgJobsClick();
  ASSERT_EQ(form->tblJobs.FieldByName("JOBNO").AsString(), "T1");
  form->tnJobs->SetActivePage(form->tbsHeader);
  // T1 has no customer either, but a template may go on to the detail page, and no warning is
  // scripted here.
  form->tnJobs->UserSelectPage(form->tbsDetail);
  EXPECT_EQ(form->tnJobs->ActivePage(), form->tbsDetail);
}

TEST_F(GarageList, ALineNoticeForTheOpenRecordDiscardsTheLineEditOthersChangeNothing) {
  AddJob("P1", "SO", "ORDERED");
  Exec(Company(), "insert into OPERATIONS (UNIID, JOBNO, SQUENCES) values (100, 'P1', 1)");
  Exec(Company(),
       "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, REFID, QTY) values (1, 'P1', 100, 10, 'BOLT', 2)");
  Tick({form->dbcOrdered});
  form->RefreshJobList();
  form->dbgJobsClick();
  form->tblJobdet.Open();
  // The line now has an unposted quantity of 5 over the stored 2, which shows below whether the
  // edit was kept or discarded.
  form->tblJobdet.Edit();
  form->tblJobdet.FieldByName("QTY").SetAsFloat(5);
  // A notice for another order must leave the edit open and show nothing; the dialogs are only
  // scripted after it.
  form->JobLinesChanged("OTHER");
  EXPECT_EQ(form->tblJobdet.State(), db::TDataSetState::dsEdit);
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "The detail lines of this Sales Order need to be refreshed due to the changes you just made in the "
                 "picking/issuing screen.\r\n\r\nYou were editing a line for item ID BOLT.  These changes will be "
                 "discarded",
                 ui::mrOk);
  // The notice names the open order, so the user is warned with the line's item ID and the edit is
  // cancelled: the state returns to browse and the quantity reads 2 again.
  form->JobLinesChanged("P1");
  EXPECT_EQ(form->tblJobdet.State(), db::TDataSetState::dsBrowse);
  EXPECT_EQ(form->tblJobdet.FieldByName("QTY").AsFloat(), 2);
}

TEST_F(GarageList, AClosingWhosePostFailsShowsTheErrorAndStaysOpen) {
  AddJob("P1", "SO", "ORDERED");
  Exec(Company(), "insert into CUST (CUSTNAME) values ('ACME')");
  // With a delivery customer and a need date filled in, the overlong name is the only thing that
  // stops the closing; changing it alone lets the second attempt through.
  Exec(Company(), "update JOBS set CUSTDELNAME = 'ACME', NEEDDATE = '2030-01-01' where JOBNO = 'P1'");
  Tick({form->dbcOrdered});
  form->RefreshJobList();
  form->dbgJobsClick();
  form->tblJobs.Edit();
  // 61 characters are more than JOBNAME accepts, so the post made while closing fails.
  form->tblJobs.FieldByName("JOBNAME").SetAsString(std::string(61, 'x'));
  {
    TScriptedDialogs dialogs;
    dialogs.ExpectAny("", ui::mrOk);
    bool canClose = true;
    form->FormCloseQuery(canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
  }
  // The failed post must leave the record in edit, so that the user can correct the value and not
  // lose it.
  EXPECT_TRUE(form->tblJobs.IsEditing());
  form->tblJobs.FieldByName("JOBNAME").SetAsString("fits");
  bool canClose = true;
  form->FormCloseQuery(canClose);
  EXPECT_TRUE(canClose);
  // Read from the table and not from the form, which proves that closing posted the pending edit.
  EXPECT_EQ(Text(Company(), "select JOBNAME from JOBS where JOBNO = 'P1'"), "fits");
}

TEST_F(GarageList, TheProxyShowsTheFormsPanelInTheAskedModeAndSaysWhenANumberIsMissing) {
  // The gate is filled in before the proxy is first shown. The filter default function returns
  // whatever default it is handed, so no stored user setting affects the list.
  core::ShellGate().isBetaBuild = false;
  core::ShellGate().getStartupMode = [] { return 2; };
  core::ShellGate().getUserFilterDefault = [](const std::string&, const std::string&, bool def) { return def; };
  AddJob("S1", "SO", "ORDERED", "F", "first");
  AddJob("Q1", "SO", "QUOTED", "T", "quote");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning,
                   "ID No. NOPE was not found. The jobs screen will instead display the information for the first job "
                   "in the list.",
                   ui::mrOk);
    // The missing number is reported but does not stop the screen from opening: the form falls
    // back to the first row, S1.
    coreui::TfrmGarageProxy::ShowSalesOrders("NOPE");
  }
  coreui::TfrmGarageProxy* proxy = coreui::TfrmGarageProxy::Instance();
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->Caption(), "Sales Orders");
  // The proxy has no copy of the screen. It takes over the main panel of the form the fixture
  // already made, which is why the test can go on checking that form.
  EXPECT_EQ(form->pnlMain->Parent(), proxy);
  EXPECT_EQ(form->tnJobs->ActivePage(), form->tbsList);
  EXPECT_EQ(form->tblJobs.FieldByName("JOBNO").AsString(), "S1");  // the first row of the list is opened
  // The same proxy is used again: the pointer taken earlier shows the new caption.
  coreui::TfrmGarageProxy::ShowQuotes("Q1");
  EXPECT_EQ(proxy->Caption(), "Quotes");
  EXPECT_EQ(form->qryJobs.FieldByName("JOBNO").AsString(), "Q1");
  // Freeing the proxy must hand the panel back to the form and clear the instance, so that the
  // form still owns its controls when the fixture destroys it.
  proxy->Free();
  EXPECT_EQ(form->pnlMain->Parent(), form.get());
  EXPECT_EQ(coreui::TfrmGarageProxy::Instance(), nullptr);
}

// The order open in one mode is not named by the list of another that holds nothing, nor by a search that finds
// nothing: the bar shows the mode's prefix alone.
TEST_F(GarageList, AnEmptyListNamesNoRecordInTheStatusBar) {
  core::ShellGate().isBetaBuild = false;
  core::ShellGate().getStartupMode = [] { return 2; };
  core::ShellGate().getUserFilterDefault = [](const std::string&, const std::string&, bool def) { return def; };
  AddJob("S1", "SO", "ORDERED", "F", "first order");
  coreui::TfrmGarageProxy::ShowSalesOrders("S1");
  EXPECT_EQ(form->StatusBar1->Panels(0).Text, "SO No: S1");
  EXPECT_EQ(form->StatusBar1->Panels(1).Text, "first order");

  // No job of a make type exists, so this list is empty while S1 was the order last opened. Its
  // number and name must not remain in the bar.
  coreui::TfrmGarageProxy::ShowMakeJobs("");
  ASSERT_EQ(form->tnJobs->ActivePage(), form->tbsList);
  ASSERT_TRUE(form->qryJobs.IsEmpty());
  EXPECT_EQ(form->StatusBar1->Panels(0).Text, "Job No: ");
  EXPECT_EQ(form->StatusBar1->Panels(1).Text, "");

  coreui::TfrmGarageProxy::ShowSalesOrders("S1");
  EXPECT_EQ(form->StatusBar1->Panels(0).Text, "SO No: S1");
  form->feSearchText->SetText("none");
  form->nfbSearchClick();
  ASSERT_TRUE(form->qryJobs.IsEmpty());
  form->ShowJobInStatusBar(true);
  EXPECT_EQ(form->StatusBar1->Panels(0).Text, "SO No: ");
  EXPECT_EQ(form->StatusBar1->Panels(1).Text, "");
  // The proxy is freed here, while the form is alive to take its panel back; the fixture destroys
  // the form right after the test.
  coreui::TfrmGarageProxy::Instance()->Free();
}

TEST_F(GarageList, ClosingRemovesTheTraceFilesAndOffersTheBackupWhenSetUp) {
  // Both names contain _SQL, but only this one begins with it. The other file must survive, so the
  // clean-up has to match the start of the name.
  const std::string trace = os::ProgramFolderFile("_SQLgarage_close_test.txt");
  const std::string other = os::ProgramFolderFile("garage_close_test_SQL.txt");
  // Each temporary stream closes at the end of its statement, so neither file is held open when
  // the form tries to delete it.
  std::ofstream(trace) << "trace";
  std::ofstream(other) << "kept";
  form->Settings.backupOnExit = true;
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Do you wish to run Backup Manager now?", ui::mrNo);
    form->FormClose();
  }
  EXPECT_FALSE(std::filesystem::exists(trace));
  EXPECT_TRUE(std::filesystem::exists(other));
  std::filesystem::remove(other);
  form->Settings.backupOnExit = false;
  // With the setting off, no question is scripted and none may be shown.
  TScriptedDialogs none;
  form->FormClose();
  EXPECT_TRUE(none.Shown().empty());
}

TEST_F(GarageList, UserDefinedFieldsShowTheirEditorsAndColumns) {
  form->ChangeLabels();
  EXPECT_FALSE(form->AFPanel->Visible());  // no row for "Jobs"
  EXPECT_FALSE(form->grdBrowseADFIELD[0]->Visible());

  auto other = std::make_unique<TfrmJobs>();
  // Field numbers in the table start at 1 and the form's slots at 0. Type T gives slot 0 the text
  // editor and type D gives slot 1 the date editor, and the grid shows the matching column for
  // each.
  Exec(Company(), "insert into ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFLABEL1, ADDFTYPE1, ADDFLABEL2, ADDFTYPE2) "
                  "values ('Jobs', 2, 'Colour', 'T', 'Due', 'D')");
  other->ChangeLabels();
  EXPECT_TRUE(other->AFPanel->Visible());
  EXPECT_TRUE(other->dbeAdditional[0]->Visible());
  EXPECT_FALSE(other->dbDateF[0]->Visible());
  EXPECT_EQ(other->lblAdditional[0]->Caption(), "Colour");
  EXPECT_TRUE(other->dbDateF[1]->Visible());
  EXPECT_FALSE(other->dbeAdditional[1]->Visible());
  EXPECT_EQ(other->grdBrowseADFIELD[0]->Caption(), "Colour");
  EXPECT_TRUE(other->grdBrowseADFIELD[0]->Visible());
  EXPECT_TRUE(other->grdBrowseADDATE[1]->Visible());
  EXPECT_FALSE(other->grdBrowseADFIELD[1]->Visible());
  // Only two fields are defined, so slots 2 to 5 must hide the label and all three kinds of
  // editor.
  for (int slot = 2; slot < 6; ++slot) {
    EXPECT_FALSE(other->lblAdditional[slot]->Visible());
    EXPECT_FALSE(other->dbeAdditional[slot]->Visible() || other->dbDateF[slot]->Visible() ||
                 other->dbcValid[slot]->Visible());
  }
}

TEST_F(GarageList, APickListFieldStoresTheTrimmedChoiceAndRefusesOthers) {
  // The validate flag together with a list turns the field into a pick list; the two names
  // separated by a comma become its two items.
  Exec(Company(), "insert into ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFLABEL1, VALIDATEF1, LISTF1) "
                  "values ('Jobs', 1, 'Colour', 'T', 'Red,Green')");
  AddJob("U1", "SO", "ORDERED");
  form->ChangeLabels();
  sales::TValidatedDBComboBox* pick = form->dbcValid[0];
  ASSERT_TRUE(pick->Visible());
  EXPECT_EQ(pick->Items().Count(), 2);
  Tick({form->dbcOrdered});
  form->RefreshJobList();
  form->dbgJobsClick();
  form->tblJobs.Edit();
  // The spaces are removed before the text is compared with the list and stored, so " Green " is
  // accepted as Green.
  pick->UserReplaceText(" Green ");
  pick->DoExit();
  EXPECT_EQ(form->tblJobs.FieldByName("ADFIELD1").AsString(), "Green");
  // Leaving the box with a value outside the list raises an error before anything is stored, so
  // the field still holds Green.
  pick->UserReplaceText("Blue");
  try {
    pick->DoExit();
    ADD_FAILURE() << "Blue was accepted";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "\"Blue\" is an invalid selection.  Pick a choice from the list.");
  }
  EXPECT_EQ(form->tblJobs.FieldByName("ADFIELD1").AsString(), "Green");
  // Clearing the box is allowed although an empty choice is not in the list, and it empties the
  // field.
  pick->UserReplaceText("");
  pick->DoExit();
  EXPECT_EQ(form->tblJobs.FieldByName("ADFIELD1").AsString(), "");
}

}  // namespace
