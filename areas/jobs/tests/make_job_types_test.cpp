/*
 * Drives the job type screen against the jobs test database and checks what it lists, which
 * warnings it raises and what ends up in JOBTYPE and SETUP. SetUp seeds the types and one job, and
 * the screen is built on the first call to Screen(), so rows changed with Exec before that call
 * are already in place when it opens. A test types into the screen's own query, posts by moving
 * from the details page to the list page, and then reads the tables back with SQL. Message boxes
 * are scripted before the step that raises them.
 */
#include "areas/jobs/job/make_job_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "areas/jobs/tests/jobs_fixture.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/sales/job_type_utils.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace {

using jobs::TfrmJobTypeDefMake;
using testing_support::TScriptedDialogs;

// Make-job types MAKE (the default) and MJ2 (used by a job), a sales-order type SO and a deleted make-job type
// GONE.
class MakeJobTypes : public jobs_test::JobsDbTest {
 protected:
  void SetUp() override {
    JobsDbTest::SetUp();
    AddType("MAKE", "Make Jobs", "To-Stock");
    AddType("MJ2", "Make Jobs", "To-Stock");
    AddType("SO", "Sales Orders", "Actual Qty");
    AddType("GONE", "Make Jobs", "To-Stock");
    // AddType writes live rows only, so the deleted mark is set afterwards.
    Exec("UPDATE JOBTYPE SET DELETEDTYPE = 'T' WHERE JOBTYPE = 'GONE'");
    Exec("UPDATE SETUP SET DEFJOBTYPE = 'MAKE'");
    // This one job is what makes MJ2 a type in use; a test that needs MJ2 unused has to delete it
    // first.
    Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE) VALUES ('J1', 'MJ2', 'NEW', 'F')");
  }
  void TearDown() override {
    // The screen is created without an owner, so the fixture frees it, and does so before the base
    // class takes its own set-up down.
    if (screen_) screen_->Free();
    // Both hooks are static and would outlive the test; empty ones keep the MRP level of one test
    // from blocking deletes in the next.
    core::TMRPObj::SetSessionProc({});
    core::TMRPObj::SetJobTypeInLevelProc({});
    JobsDbTest::TearDown();
  }
  void AddType(const std::string& type, const std::string& group, const std::string& basis) {
    // The basis goes into INVOICEF. Stages are on and operations off, so a seeded type does not
    // hold the pair of options that the screen refuses together.
    Exec("INSERT INTO JOBTYPE (JOBTYPE, DESCRIPT, CLASSGROUP, INVOICEF, USEOPERATION, USESTAGE, ISINACTIVE) "
         "VALUES (?, ?, ?, ?, 'F', 'T', 'F')",
         {type, type + " type", group, basis});
  }
  TfrmJobTypeDefMake& Screen() {
    if (!screen_) screen_ = ui::Create<TfrmJobTypeDefMake>(nullptr);
    return *screen_;
  }
  // A failed ASSERT_TRUE returns from this helper only, so the calling test runs on with whatever
  // row is current.
  void Select(const std::string& type) { ASSERT_TRUE(Screen().qryJobType.Locate("JOBTYPE", base::Variant(type))); }
  // A new type typed in; posted by leaving the details page.
  void NewType(const std::string& code) {
    Screen().btnNewClick();
    Screen().qryJobType.FieldByName("JOBTYPE").SetAsString(code);
    Screen().qryJobType.FieldByName("DESCRIPT").SetAsString("New type");
  }
  // Choosing the list page is what triggers the post. When the post is refused the details page
  // stays active and the record is still unsaved.
  void Post() { Screen().pcTypes->UserSelectPage(Screen().tsList); }
  TfrmJobTypeDefMake* screen_ = nullptr;
};

TEST_F(MakeJobTypes, TheListShowsLiveMakeJobTypesAndTheDefault) {
  std::vector<std::string> listed;
  for (Screen().qryJobType.First(); !Screen().qryJobType.Eof(); Screen().qryJobType.Next())
    listed.push_back(Screen().qryJobType.FieldByName("JOBTYPE").AsString());
  // Sorted so that the comparison depends on which types are listed and not on their order.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"MAKE", "MJ2"}));
  EXPECT_EQ(Screen().lblDefault->Caption(), "MAKE");
  EXPECT_EQ(Screen().Caption(), "Job Types");
  EXPECT_TRUE(Screen().btnNew->Enabled());
  EXPECT_FALSE(Screen().btnCancel->Enabled());
}

TEST_F(MakeJobTypes, ANewTypeRoutesSchedulesToStockAndIsActive) {
  NewType("WELD");
  EXPECT_EQ(Screen().pcTypes->ActivePage(), Screen().tsDetails);
  EXPECT_TRUE(Screen().dbeJobType->Enabled());
  EXPECT_FALSE(Screen().lblInUse->Visible());
  EXPECT_FALSE(Screen().btnNew->Enabled());
  EXPECT_TRUE(Screen().btnCancel->Enabled());
  Post();
  // The letters follow the column order: stage T, operation F, scheduling T, then shipping, order,
  // config and inactive all F. Joining with || gives null as soon as one part is null, so a match
  // also proves that each of these columns was filled in.
  EXPECT_EQ(Text("SELECT USESTAGE || USEOPERATION || USESCHEDULING || USESHIPPING || USEORDER || USECONFIG || "
                 "ISINACTIVE || '/' || CLASSGROUP || '/' || INVOICEF FROM JOBTYPE WHERE JOBTYPE = 'WELD'"),
            "TFTFFFF/Make Jobs/To-Stock");
  base::TStringList defaults;
  core::TJobTypeUtils::GetJobtypeDefaultObjStrList("Make Jobs", defaults);
  // CTLFIL is compared only if the class group has default objects. Both sides are trimmed because
  // the text of a string list ends with a line break.
  if (!defaults.IsEmpty()) {
    EXPECT_EQ(base::Trim(Text("SELECT CTLFIL FROM JOBTYPE WHERE JOBTYPE = 'WELD'")), base::Trim(defaults.Text()));
  }
  EXPECT_EQ(Screen().CurrentType(), "WELD") << "the list is reopened on the saved type";
}

TEST_F(MakeJobTypes, OperationsWithStagesAreRefused) {
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - Both operations and stages can not be selected together",
                 ui::mrOk);
  NewType("OPS");
  // A new type already has USESTAGE on, so switching USEOPERATION on is enough to have both
  // selected.
  Screen().qryJobType.FieldByName("USEOPERATION").SetAsString("T");
  Post();
  EXPECT_EQ(Screen().pcTypes->ActivePage(), Screen().tsDetails) << "a refused post keeps the details page";
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBTYPE WHERE JOBTYPE = 'OPS'"), 0);
}

TEST_F(MakeJobTypes, AnIdTakenInAnyCaseByAnyTypeIsADuplicate) {
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - This is a Duplicate Job Type", ui::mrOk).Times(3);
  const int types = Number("SELECT COUNT(*) FROM JOBTYPE");
  // None of the three is typed in its stored case, and GONE is not even in the screen's list, so
  // the check has to ignore case and look at the whole table.
  for (const char* taken : {"make", "So", "gone"}) {  // a make-job type, a sales type, a deleted one
    NewType(taken);
    Post();
    // The refused record is still being inserted; cancelling it lets the next pass start a new
    // one.
    Screen().btnCancelClick();
  }
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBTYPE"), types);
  // Quotes in a new ID become backquotes.
  NewType("A'B");
  Post();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBTYPE WHERE JOBTYPE = 'A`B'"), 1);
}

TEST_F(MakeJobTypes, TheDefaultTypeIsNeitherDeletedNorMadeInactive) {
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "This is the default job type.  If you wish to delete it, please first specify a different job "
                 "type as the default.",
                 ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This Job Type is default type.", ui::mrOk);
  Select("MAKE");
  // The only box scripted for this step is the warning, so the default type is refused before any
  // question about deleting is asked.
  Screen().btnDeleteClick();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBTYPE WHERE JOBTYPE = 'MAKE'"), 1);
  Screen().pcTypes->UserSelectPage(Screen().tsDetails);
  // The refused click has to put the box back to unchecked, otherwise the post below would store
  // the default type as inactive.
  Screen().dbcInactive->UserClick();
  EXPECT_FALSE(Screen().dbcInactive->Checked());
  Post();
  EXPECT_EQ(Text("SELECT ISINACTIVE FROM JOBTYPE WHERE JOBTYPE = 'MAKE'"), "F");
}

TEST_F(MakeJobTypes, ATypeJobsUseShowsTheNoteAndCannotBeDeleted) {
  TScriptedDialogs dialogs;
  // Here the question comes first, and the search for jobs using the type runs only after Yes. The
  // checks for the default type and the MRP batch refuse without asking.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete the MJ2 job type?", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - There are existing jobs with this job type", ui::mrOk);
  Select("MJ2");
  Screen().pcTypes->UserSelectPage(Screen().tsDetails);
  EXPECT_TRUE(Screen().lblInUse->Visible());
  EXPECT_FALSE(Screen().dbeJobType->Enabled());
  Post();
  Select("MJ2");
  Screen().btnDeleteClick();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBTYPE WHERE JOBTYPE = 'MJ2'"), 1);
}

TEST_F(MakeJobTypes, ATypeInTheActiveMrpLevelIsNeitherDeletedNorMadeInactive) {
  core::TMRPObj::SetSessionProc([](core::TMRPSessionRec& session) {
    session.batchId = 5;
    session.levelId = 50;
  });
  // Answers true for MJ2 at level 50 only, so the refusals below appear only if the screen passes
  // on the level from the session record above.
  core::TMRPObj::SetJobTypeInLevelProc(
      [](const std::string& type, double level) { return type == "MJ2" && level == 50; });
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "You may not delete this job type because it is in the active MRP batch.",
                 ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "You may not inactivate this job type because it is in the active MRP batch.", ui::mrOk);
  // With J1 gone no job uses MJ2, which leaves the MRP level as the one reason for refusing the
  // delete.
  Exec("DELETE FROM JOBS");
  Select("MJ2");
  Screen().btnDeleteClick();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBTYPE WHERE JOBTYPE = 'MJ2'"), 1);
  Screen().pcTypes->UserSelectPage(Screen().tsDetails);
  Screen().qryJobType.Edit();
  Screen().dbcInactive->UserClick();
  EXPECT_FALSE(Screen().dbcInactive->Checked());
}

TEST_F(MakeJobTypes, SetAsDefaultRefusesAnInactiveType) {
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This Job Type is Inactive. Please make another selection.", ui::mrOk);
  Exec("UPDATE JOBTYPE SET ISINACTIVE = 'T' WHERE JOBTYPE = 'MJ2'");
  // Reopening the query makes sure it holds the ISINACTIVE value just written with SQL.
  Screen().qryJobType.Close();
  Screen().qryJobType.Open();
  Select("MJ2");
  Screen().btnSetDefaultClick();
  EXPECT_EQ(Text("SELECT DEFJOBTYPE FROM SETUP"), "MAKE");
  // A new type starts active, so it can become the default; SETUP and the label on the screen must
  // both follow.
  NewType("NEW1");
  Post();
  Select("NEW1");
  Screen().btnSetDefaultClick();
  EXPECT_EQ(Text("SELECT DEFJOBTYPE FROM SETUP"), "NEW1");
  EXPECT_EQ(Screen().lblDefault->Caption(), "NEW1");
}

TEST_F(MakeJobTypes, TheJobPrefixRefusesACommaAndQuotesWithABeep) {
  Screen().Show();
  Select("MJ2");
  Screen().pcTypes->UserSelectPage(Screen().tsDetails);
  ui::TDBEdit& prefix = *Screen().dbePrefix;
  prefix.SetFocus();
  // The beep counter belongs to the application, so the test compares with its value at the start:
  // the comma adds 1, the three quote characters 3 more, which makes 4, and the W none.
  const int beeps = ui::Application().BeepCount();
  prefix.UserType(",");
  EXPECT_EQ(ui::Application().BeepCount(), beeps + 1);
  EXPECT_EQ(prefix.Text(), "") << "a refused key types nothing";
  prefix.UserType("'`\"");
  EXPECT_EQ(ui::Application().BeepCount(), beeps + 4);
  prefix.UserType("W");
  EXPECT_EQ(ui::Application().BeepCount(), beeps + 4);
  EXPECT_EQ(prefix.Text(), "W");
}

}  // namespace
