/*
 * Tests the workers screen and the worker types form: numbering, required fields, deleting,
 * filters, page changes, menu commands and grid output. Most tests build the form on the stack,
 * seed rows with SQL, act through the form's methods and controls, and then read the tables back.
 * The helpers SaveNew and Save let any message box appear and return the first text, so an empty
 * string stands for a successful save. The menu test opens the screen through the registered
 * command instead, which is why TearDown looks for a live instance.
 */
#include "areas/jobs/workers/workers.h"

#include <gtest/gtest.h>

#include "areas/jobs/job_commands.h"
#include "areas/jobs/reports/job_trans_screen.h"
#include "areas/jobs/tests/jobs_fixture.h"
#include "core/ui/grid/form_outputer.h"
#include "core/ui/screens/screen_hooks.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/jobs/garage_proxy.h"
#include "core/data/modules/vyx_error.h"
#include "testing/ui/ui_script.h"

using namespace jobs;
using testing_support::TScriptedDialogs;

namespace {

class WorkersTest : public jobs_test::JobsDbTest {
 protected:
  void TearDown() override {
    // Only a screen still open is freed here, such as the one opened from the menu; screens built
    // on the stack are gone by this point.
    if (TfrmEmployees::Instance()) TfrmEmployees::Instance()->Free();
    JobsDbTest::TearDown();
  }
  // The name is always Ann Smith, which the delete question repeats.
  void Worker(double uniid, int no, const std::string& type = "OPER", const std::string& status = "Active") {
    Exec("INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, FIRSTNAME, LASTNAME, EMTYPE, EMSTATUS) VALUES (?, ?, 'Ann', "
         "'Smith', ?, ?)",
         {uniid, no, type, status});
  }
  // The new worker's detail typed in and saved; the message shown, empty when it was saved.
  std::string SaveNew(TfrmEmployees& screen, const std::string& first, const std::string& last,
                      const std::string& type, int number = -1) {
    screen.NewWorker();
    screen.qryDetail.FieldByName("FIRSTNAME").SetAsString(first);
    screen.qryDetail.FieldByName("LASTNAME").SetAsString(last);
    screen.qryDetail.FieldByName("EMTYPE").SetAsString(type);
    // -1 leaves the number drawn by the screen in place. 0 is passed on as if typed, so that it
    // can be tested as a missing number.
    if (number >= 0) screen.qryDetail.FieldByName("EMPLOYEENO").SetAsInteger(number);
    TScriptedDialogs dialogs;
    // Accepts any number of boxes, including none, and answers each with OK; whether the save
    // worked is judged from the texts afterwards.
    dialogs.ExpectAny("", ui::mrOk).Always();
    screen.UpdateWorker();
    const auto texts = dialogs.Texts();
    // A message means the record was not saved, so it is dropped and the same screen can be used
    // for the next case.
    if (!texts.empty()) screen.CancelWorker();
    return texts.empty() ? std::string() : texts.front();
  }
};

TEST_F(WorkersTest, TheFirstWorkerIsNumber1000AndTheNextTheHighestPlusOne) {
  EXPECT_EQ(TfrmEmployees::NextWorkerNumber(), 1000);
  // The highest number is now -5, and plus one would give -4; the result must not fall below 1000.
  Worker(1, -5);
  EXPECT_EQ(TfrmEmployees::NextWorkerNumber(), 1000);
  TfrmEmployees screen;
  EXPECT_EQ(SaveNew(screen, "Bo", "Berg", "OPER"), "");
  EXPECT_EQ(Text("SELECT EMPLOYEENO || EMSTATUS FROM EMPLOYEES WHERE LASTNAME = 'Berg'"), "1000Active");
  Worker(2, 1207);
  EXPECT_EQ(TfrmEmployees::NextWorkerNumber(), 1208);
}

TEST_F(WorkersTest, SavingStopsAtTheFirstMissingOrTakenField) {
  Worker(1, 1000);
  TfrmEmployees screen;
  struct Case {
    const char *first, *last, *type;
    int number;
    const char* message;
  };
  // Each case passes the checks before its own and fails the next one, which fixes their order:
  // first name, last name, type, number given, number free. A lone space counts as missing, just
  // like an empty text.
  for (const Case& c : {Case{" ", "Berg", "OPER", -1, "Please enter the Worker First Name"},
                        {"Bo", "", "OPER", -1, "Please enter the Worker Last Name"},
                        {"Bo", "Berg", " ", -1, "Please enter the Worker Type"},
                        {"Bo", "Berg", "OPER", 0, "Please enter the Worker Number"},
                        {"Bo", "Berg", "OPER", 1000, "This Worker Number has already been used"}})
    EXPECT_EQ(SaveNew(screen, c.first, c.last, c.type, c.number), c.message) << c.message;
  EXPECT_EQ(Text("SELECT COUNT(*) FROM EMPLOYEES"), "1");
}

// Two users add a worker at once, each checked before either stored: a new worker keeping the number drawn
// for it takes the next free one; a number typed by hand is refused with the taken-number message.
TEST_F(WorkersTest, TwoUsersAddingAWorkerAtOnceGetTwoNumbersUnlessOneWasTyped) {
  // A second connection to the same company database plays the other user.
  db::TDatabase other("OTHER");
  other.Location = Dbs().CompanyPath();
  other.Open();
  const struct {
    int typed;  // -1: the drawn number kept
    const char* message;
    const char* stored;
  } cases[] = {{-1, "", "1000 Ann,1001 Bo"}, {1200, "This Worker Number has already been used", "1200 Ann"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Emptying the table makes 1000 the next number drawn, which the first case relies on.
    Exec("DELETE FROM EMPLOYEES");
    TfrmEmployees screen;
    bool stored = false;
    screen.qryDetail.BeforePost = [&](db::TDataSet&) {
      // Taking the next free number means posting again, which can bring this handler back.
      // Without the flag the other user's worker would be inserted a second time.
      if (stored) return;
      stored = true;  // the other user's worker, saved after this one's checks
      // The other user takes exactly the number this screen holds. In the first case Ann gets 1000
      // and Bo moves on to 1001; in the second Ann gets 1200 and Bo, whose number was typed, is
      // refused.
      other.Execute("INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, FIRSTNAME, LASTNAME, EMTYPE, EMSTATUS) VALUES (-1, ?, "
                    "'Ann', 'Other', 'OPER', 'Active')",
                    {c.typed > 0 ? c.typed : 1000});
    };
    EXPECT_EQ(SaveNew(screen, "Bo", "Berg", "OPER", c.typed), c.message);
    EXPECT_EQ(Text("SELECT LIST(EMPLOYEENO || ' ' || FIRSTNAME, ',') FROM (SELECT * FROM EMPLOYEES ORDER BY "
                   "EMPLOYEENO)"),
              c.stored);
  }
}

TEST_F(WorkersTest, TheWorkerNumberTakesOnlyDigits) {
  TfrmEmployees screen;
  // Character 8 is Backspace, which must get through or a typing mistake could not be corrected.
  // The minus sign is refused along with letters.
  for (char32_t key : {U'a', U'-', U'7', char32_t(8)}) {
    char32_t typed = key;
    screen.edtWorkerNo->OnKeyPress(screen.edtWorkerNo, typed);
    EXPECT_EQ(typed, (key == U'7' || key == 8) ? key : 0);
  }
}

// Each insert adds a reason without removing the earlier ones, so the changing message shows the
// order of the checks: labour entries first, then activity notes, then the linked user.
TEST_F(WorkersTest, AWorkerInUseCannotBeDeletedAndTheChecksRunInOrder) {
  Worker(1, 1000);
  EXPECT_EQ(TfrmEmployees::WorkerDeleteBlock(1000), "");
  Exec("INSERT INTO USETUP (USET_UNAM_UNIQNO, EMPLOYEENO) VALUES (1, 1000)");
  EXPECT_EQ(TfrmEmployees::WorkerDeleteBlock(1000), "Cannot delete: This worker is linked to a User ID.");
  Exec("INSERT INTO JOBNOTES (JOBNOTSID, EMPLOYEENO) VALUES (1, 1000)");
  EXPECT_EQ(TfrmEmployees::WorkerDeleteBlock(1000), "Cannot delete: Activity Notes exist for this worker.");
  Exec("INSERT INTO LABORENTRY (UNIID, EMPNO) VALUES (1, 1000)");
  TfrmEmployees screen;
  TScriptedDialogs dialogs;
  // No question is scripted, so a blocked worker must be refused before the user is asked to
  // confirm.
  dialogs.Expect(ui::TMsgDlgType::mtError, "Cannot delete: Labor transactions have been entered for this worker.",
                 ui::mrOk);
  EXPECT_FALSE(screen.DeleteWorker());
  EXPECT_EQ(Text("SELECT COUNT(*) FROM EMPLOYEES"), "1");
}

TEST_F(WorkersTest, DeleteAsksThenRemovesTheWorker) {
  Worker(1, 1000);
  TfrmEmployees screen;
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete worker 1000: Ann Smith?", ui::mrYes);
  EXPECT_TRUE(screen.DeleteWorker());
  EXPECT_EQ(Text("SELECT COUNT(*) FROM EMPLOYEES"), "0");
  // The open list has to be refreshed by the delete, not only the table.
  EXPECT_TRUE(screen.qryList.IsEmpty());
}

TEST_F(WorkersTest, TheListFiltersByStatusAndTheHistoryTakesTheWholeLastDay) {
  Worker(1, 1000);
  Worker(2, 1001, "OPER", "Inactive");
  const base::TDateTime day = base::EncodeDate(2026, 3, 7);
  // 23.5 / 24 of a day is 23:30 on 7 March, and the second entry is midnight at the start of 8
  // March. A range that ended at the plain date of the last day would lose J1, and one that
  // included the next midnight would let J2 in.
  Exec("INSERT INTO LABORENTRY (UNIID, EMPNO, WORKDATE, JOBNO) VALUES (1, 1000, ?, 'J1')",
       {base::Variant(day + 23.5 / 24)});
  Exec("INSERT INTO LABORENTRY (UNIID, EMPNO, WORKDATE, JOBNO) VALUES (2, 1000, ?, 'J2')", {base::Variant(day + 1.0)});
  TfrmEmployees screen;
  // The list opens with active workers only; choice 2 of the status group shows the inactive one
  // as well.
  EXPECT_EQ(screen.qryList.RecordCount(), 1);
  screen.rgStatus->UserSelect(2);
  EXPECT_EQ(screen.qryList.RecordCount(), 2);
  // The dates are set before the history page is opened, so that they are in force when it is
  // shown.
  screen.dtpFrom->SetDate(day - 6.0);
  screen.dtpTo->SetDate(day);
  EXPECT_TRUE(screen.GoToPage(screen.tbsHistory));
  EXPECT_EQ(screen.qryHistory.RecordCount(), 1);
  EXPECT_EQ(screen.qryHistory.FieldByName("JOBNO").AsString(), "J1");
}

TEST_F(WorkersTest, ANewWorkerHasNoHistoryAndAGoneWorkerCannotBeOpened) {
  Worker(1, 1000);
  TfrmEmployees screen;
  // The row disappears behind the screen's back while its list is still loaded, as when another
  // user deletes the worker.
  Exec("DELETE FROM EMPLOYEES");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "This worker no longer exists", ui::mrOk);
    EXPECT_FALSE(screen.GoToPage(screen.tbsDetail));
  }
  screen.NewWorker();
  EXPECT_FALSE(screen.edtWorkerNo->ReadOnly());
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Job history cannot be viewed for newly-added workers.", ui::mrOk);
  EXPECT_FALSE(screen.GoToPage(screen.tbsHistory));
  EXPECT_EQ(screen.pgcWorkers->ActivePage(), screen.tbsDetail);
}

class WorkerTypesTest : public jobs_test::JobsDbTest {
 protected:
  // OPER is held by a worker and SPARE by none, so the tests have one locked type and one free
  // one.
  void SetUp() override {
    JobsDbTest::SetUp();
    Exec("INSERT INTO EMPLOYTYPE (UNIID, EMTYPE, DESCRIPT) VALUES (1, 'OPER', 'Operator')");
    Exec("INSERT INTO EMPLOYTYPE (UNIID, EMTYPE, DESCRIPT) VALUES (2, 'SPARE', 'Spare')");
    Exec("INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, EMTYPE) VALUES (1, 1000, 'OPER')");
  }
  std::string Save(TfrmEMtype& form) {
    TScriptedDialogs dialogs;
    dialogs.ExpectAny("", ui::mrOk).Always();
    form.PostType();
    const auto texts = dialogs.Texts();
    // Cancels whether or not the post succeeded, so each call leaves the form ready for the next;
    // a type already posted stays stored.
    form.CancelType();
    return texts.empty() ? std::string() : texts.front();
  }
};

TEST_F(WorkerTypesTest, AUsedTypeCannotBeEditedWhateverChanges) {
  TfrmEMtype form;
  ASSERT_TRUE(form.tblTypes.Locate("EMTYPE", {base::Variant("OPER")}));
  // The description is tried as well as the code, because a type in use is locked as a whole.
  for (const auto& [field, value] : {std::pair{"EMTYPE", "OPERATOR"}, {"DESCRIPT", "Machine operator"}}) {
    form.tblTypes.Edit();
    form.tblTypes.FieldByName(field).SetAsString(value);
    EXPECT_EQ(Save(form), "Sorry - Worker type cannot be edited as one or more Workers are using this type") << field;
  }
  EXPECT_EQ(Text("SELECT EMTYPE || '/' || DESCRIPT FROM EMPLOYTYPE WHERE UNIID = 1"), "OPER/Operator");
}

TEST_F(WorkerTypesTest, ANewTypeIsCheckedAndStoredWithBackquotes) {
  TfrmEMtype form;
  struct Case {
    const char *type, *descript, *message;
  };
  // A new record typed as OPER gets the in-use message although that code is also taken, so the
  // check for use runs before the one for duplicates. SPARE has no workers and so reaches the
  // duplicate check.
  for (const Case& c : {Case{" ", "X", "Please enter the Worker Type"}, {"NEW", " ", "Please enter the Type Description"},
                        {"OPER", "X", "Sorry - Worker type cannot be edited as one or more Workers are using this type"},
                        {"SPARE", "X", "Sorry - This is a Duplicate Worker Type"}}) {
    form.NewType();
    form.tblTypes.FieldByName("EMTYPE").SetAsString(c.type);
    form.tblTypes.FieldByName("DESCRIPT").SetAsString(c.descript);
    EXPECT_EQ(Save(form), c.message);
  }
  form.NewType();
  // Single and double quotes both become a backquote, and the rest is kept as typed.
  form.tblTypes.FieldByName("EMTYPE").SetAsString("O'N\"E");
  form.tblTypes.FieldByName("DESCRIPT").SetAsString("Quoted");
  EXPECT_EQ(Save(form), "");
  EXPECT_EQ(Text("SELECT EMTYPE FROM EMPLOYTYPE WHERE DESCRIPT = 'Quoted'"), "O`N`E");
}

TEST_F(WorkerTypesTest, AUsedTypeCannotBeDeleted) {
  TfrmEMtype form;
  ASSERT_TRUE(form.tblTypes.Locate("EMTYPE", {base::Variant("OPER")}));
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "This Type cannot be deleted.  It is being used by one or more Workers.",
                   ui::mrOk);
    // Refused without a question; the confirmation appears only for the unused type below.
    EXPECT_FALSE(form.DeleteType());
  }
  ASSERT_TRUE(form.tblTypes.Locate("EMTYPE", {base::Variant("SPARE")}));
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete the Current Record?", ui::mrYes);
  EXPECT_TRUE(form.DeleteType());
  EXPECT_EQ(Text("SELECT LIST(EMTYPE) FROM EMPLOYTYPE"), "OPER");
}

TEST_F(WorkersTest, TheMenuOpensTheWorkersScreen) {
  InstallJobCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("Employees1");
  ASSERT_NE(command, nullptr);
  ASSERT_NE(shell::FindMenuCommand("EmployeeType1"), nullptr);
  (*command)(nullptr);
  EXPECT_NE(TfrmEmployees::Instance(), nullptr);
  // The preparation hook and the command list are static, so both are emptied to keep them from
  // reaching later tests.
  coreui::TfrmGarageProxy::SetFirstPreparation({});
  shell::ClearMenuCommands();
}

TEST_F(WorkersTest, OutputNamesTheGridOfThePageShown) {
  Worker(1, 1000);
  TfrmEmployees screen;
  screen.Show();
  ui::TPopupMenu* menu = screen.Outputer->OutputMenu();
  int popups = 0;
  // Counts how often the output menu opens, so each click can be shown to open it exactly once.
  menu->OnPopup = [&popups](ui::TComponent*) { ++popups; };
  screen.btnOutput->Click();
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(screen.grdList->Bands(0).Caption, "Worker List");
  // The default title is the band caption without its spaces, and it must change with the page on
  // the next click.
  EXPECT_EQ(screen.Outputer->DefaultTitle, "WorkerList");
  EXPECT_TRUE(screen.Outputer->MenuItem(coreui::dxoExcel)->Enabled());
  ASSERT_TRUE(screen.GoToPage(screen.tbsHistory));
  screen.btnOutput->Click();
  EXPECT_EQ(popups, 2);
  EXPECT_EQ(screen.grdHistory->Bands(0).Caption, "Job Labor History");
  EXPECT_EQ(screen.Outputer->DefaultTitle, "JobLaborHistory");
}

// Shift+F9 runs the field-help pop-up on the worker types and the job transactions screens.
TEST_F(WorkerTypesTest, ShiftF9RunsTheFieldHelpPopUp) {
  std::vector<std::string> shown;
  // The hook is shared by the whole program, so it is kept and put back once both screens are
  // gone.
  auto saved = coreui::ScreenHooks().ShowPopMenuNow;
  coreui::ScreenHooks().ShowPopMenuNow = [&shown](ui::TForm& form) { shown.push_back(form.Name()); };
  {
    TfrmEMtype types;
    types.Show();
    types.grdTypes->UserKey(ui::vk::F9, ui::ssShift);
    // F9 without Shift must not run the pop-up; if it did, frmEMtype would appear twice in the
    // list.
    types.grdTypes->UserKey(ui::vk::F9);
    TfrmJobTransactios trxns;
    trxns.Show();
    trxns.BitBtn1->UserKey(ui::vk::F9, ui::ssShift);
  }
  coreui::ScreenHooks().ShowPopMenuNow = saved;
  EXPECT_EQ(shown, (std::vector<std::string>{"frmEMtype", "frmJobTransactios"}));
}

}  // namespace
