// The contact schedule window: its required values on posting and on leaving the list, fixed dates unique
// within a schedule, the type switch, "&Ok" keeping what is typed, the letter designer, and the customer
// screen's "&Schedule".
#include "areas/service/contact_schedule.h"

#include <gtest/gtest.h>

#include "core/ui/sales/customer_hooks.h"
#include "areas/service/service_commands.h"
#include "areas/service/tests/asset_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/reports/rep_design.h"
#include "platform/report/report.h"
#include "testing/ui/ui_script.h"

namespace {

using service::TfrmSchedule;
using testing_support::TScriptedDialogs;

// The menu commands are state shared by the whole process, so they are cleared on both sides of a
// test. Otherwise one test's registrations would reach the next.
class Schedules : public asset_test::AssetDb {
 protected:
  // The database comes up before the service area registers its commands, and the clear precedes
  // the install so that the test starts from this registration alone.
  void SetUp() override {
    AssetDb::SetUp();
    shell::ClearMenuCommands();
    service::InstallServiceCommands();
  }
  // A designer hook set by a test captures that test's locals by reference. It has to go before
  // the next test runs, or a later call would write into variables that no longer exist.
  void TearDown() override {
    coreui::SetReportDesignerWindow(nullptr);
    shell::ClearMenuCommands();
    AssetDb::TearDown();
  }
  // Goes through the same entry the program uses and then looks the window up, so a null result
  // means that the request opened nothing.
  TfrmSchedule* Open(const std::string& customer = "Acme") {
    service::ShowContactSchedule("Customer", customer);
    return coreui::TVyxForm::FindInstance<TfrmSchedule>();
  }
  // A new schedule typed on the list, posted.
  static void AddSchedule(TfrmSchedule& form, const std::string& style, const std::string& action) {
    // Builds the description from both values, for example "Fixed Date Letter". The type has to be
    // set before the post, because posting refuses a row without it.
    form.bbnAddClick();
    form.tblSchedMain.FieldByName("DESCRIPTION").SetAsString(style + " " + action);
    form.tblSchedMain.FieldByName("STYLE").SetAsString(style);
    form.tblSchedMain.FieldByName("ACTIONNOTS").SetAsString(action);
    form.tblSchedMain.Post();
  }
};

TEST_F(Schedules, AContactWithoutSchedulesStaysOnTheListAndTheTypeIsRequired) {
  auto* form = Open();
  ASSERT_NE(form, nullptr);
  // There is no schedule yet whose details could be shown, so the page request leaves the list
  // active.
  form->PageControl1->UserSelectPage(form->tsDetail);
  EXPECT_EQ(form->PageControl1->ActivePage(), form->tsList);
  form->bbnAddClick();
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - The Type is a required field", ui::mrOk);
    // Leaving the list and posting each check the type, with texts that differ only in "Type" and
    // "type". The exact wording therefore tells which of the two checks answered.
    form->PageControl1->UserSelectPage(form->tsDetail);
  }
  EXPECT_EQ(form->PageControl1->ActivePage(), form->tsList);
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - The type is a required field", ui::mrOk);
    // The refused post throws after its message and leaves the row in edit, so the lines below go
    // on filling the same row.
    EXPECT_ANY_THROW(form->tblSchedMain.Post());
  }
  form->tblSchedMain.FieldByName("STYLE").SetAsString("Fixed Date");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - The Action is a required field", ui::mrOk);
    form->PageControl1->UserSelectPage(form->tsDetail);
  }
  form->tblSchedMain.FieldByName("ACTIONNOTS").SetAsString("Letter");
  // The test has not posted the row successfully up to here. That it is found in the database
  // below shows that leaving the list saves it.
  form->PageControl1->UserSelectPage(form->tsDetail);
  EXPECT_EQ(form->PageControl1->ActivePage(), form->tsDetail);
  EXPECT_EQ(Row("SELECT SOURCE, REFERENCESS, STYLE FROM SCHEDMAIN"), "Customer|Acme|Fixed Date");
  // The action decides which page is offered: "Letter" shows the letter page and hides the note
  // page.
  EXPECT_FALSE(form->tsNote->TabVisible());
  EXPECT_TRUE(form->tsLetter->TabVisible());
}

TEST_F(Schedules, ADateTwiceInOneScheduleIsClearedButInTwoSchedulesItStays) {
  auto* form = Open();
  AddSchedule(*form, "Fixed Date", "Activity Notes");
  AddSchedule(*form, "Fixed Date", "Letter");
  const base::TDateTime day = base::EncodeDate(2026, 6, 1);
  for (int schedule = 0; schedule < 2; ++schedule) {
    form->PageControl1->SetActivePage(form->tsList);
    // The first round takes the first schedule and the second round the last. Both get 1 June
    // 2026, which is accepted because a date has to be unique only within its own schedule.
    schedule == 0 ? form->tblSchedMain.First() : form->tblSchedMain.Last();
    form->PageControl1->UserSelectPage(form->tsDetail);
    // Add works on the page in front: on the list it starts a schedule, on the detail page of a
    // fixed date schedule it starts a date.
    form->bbnAddClick();
    form->tblSchedFixed.FieldByName("FDATE").SetAsDateTime(day);
    form->tblSchedFixed.Post();
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SCHEDFIXED"), 2);
  // The window still stands on the second schedule, which already holds 1 June 2026, so the same
  // day is now a duplicate.
  form->bbnAddClick();
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - Duplicates are not allowed", ui::mrOk);
    // The duplicate is caught when the field is set, not at the post. The field is emptied, which
    // is why the post below fails on the required date and not on the duplicate.
    form->tblSchedFixed.FieldByName("FDATE").SetAsDateTime(day);
  }
  EXPECT_TRUE(form->tblSchedFixed.FieldByName("FDATE").IsNull());
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - The date is a required field", ui::mrOk);
    EXPECT_ANY_THROW(form->tblSchedFixed.Post());
  }
  // Drops the unfinished date row, so the two dates posted in the loop are all that is left.
  form->bbnCancelClick();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SCHEDFIXED"), 2);
}

TEST_F(Schedules, SwitchingFixedDateToFrequencyDeletesTheDatesAtOnce) {
  auto* form = Open();
  AddSchedule(*form, "Fixed Date", "Activity Notes");
  form->PageControl1->UserSelectPage(form->tsDetail);
  form->bbnAddClick();
  form->tblSchedFixed.FieldByName("FDATE").SetAsDateTime(base::EncodeDate(2026, 6, 1));
  form->tblSchedFixed.Post();
  form->PageControl1->UserSelectPage(form->tsList);
  form->tblSchedMain.Edit();
  // Setting the type deletes the dates right away, before the schedule itself is posted. The count
  // below is taken while the row is still in edit.
  form->tblSchedMain.FieldByName("STYLE").SetAsString("Frequency");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SCHEDFIXED"), 0);
  form->bbnCancelClick();  // the dates stay gone
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SCHEDFIXED"), 0);
  // Cancel restores the type of the schedule row but not the dates, so a "Fixed Date" schedule
  // with no dates remains.
  EXPECT_EQ(Value("SELECT STYLE FROM SCHEDMAIN"), "Fixed Date");
}

TEST_F(Schedules, AFrequencyNeedsItsPeriodAndNumber) {
  auto* form = Open();
  AddSchedule(*form, "Frequency", "Activity Notes");
  form->PageControl1->UserSelectPage(form->tsDetail);
  EXPECT_TRUE(form->pnlFrequency->Visible());
  // A frequency is a single row and not a list, so there is nothing to add. Entering the page
  // already puts that row into edit.
  EXPECT_FALSE(form->bbnAdd->Enabled());
  ASSERT_TRUE(form->tblSchedFreq.IsEditing());
  form->tblSchedFreq.FieldByName("FPERIOD").SetAsString("Weeks");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - The Period and number are required fields", ui::mrOk);
    // One message covers both fields, and the period alone is not enough. The row has to stay in
    // edit, because the number is set next without another call to Edit.
    form->PageControl1->UserSelectPage(form->tsList);
  }
  form->tblSchedFreq.FieldByName("FNUMBER").SetAsInteger(2);
  form->PageControl1->UserSelectPage(form->tsList);
  // The cast fixes how the number reads as text, so the row compares as "Weeks|2" whatever numeric
  // type the column has.
  EXPECT_EQ(Row("SELECT FPERIOD, CAST(FNUMBER AS INTEGER) FROM SCHEDFREQ"), "Weeks|2");
}

TEST_F(Schedules, OkKeepsTheNoteBeingTyped) {
  auto* form = Open();
  AddSchedule(*form, "Frequency", "Activity Notes");
  form->PageControl1->UserSelectPage(form->tsNote);
  // Entering the note page starts the edit by itself; the test never calls Edit or Insert on the
  // notes.
  ASSERT_TRUE(form->tblSchedNotes.IsEditing());
  form->tblSchedNotes.FieldByName("DESCRIPT").SetAsString("Call about service");
  form->bbnOkClick();
  // A closed window is released when messages are processed, so the lookup below would be
  // unreliable without this call.
  ui::Application().ProcessMessages();
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmSchedule>(), nullptr);
  EXPECT_EQ(Value("SELECT DESCRIPT FROM SCHEDNOTES"), "Call about service");
}

TEST_F(Schedules, ALetterWithoutATemplateOpensTheDesignerOnTheContactsNameAndAddress) {
  // Acme has to exist already: an update of a missing row would change nothing, and the address
  // check at the end would fail.
  Exec("UPDATE CUST SET CUSTADD1 = '1 Quay Road', CUSTADD2 = 'Harbour' WHERE CUSTNAME = 'Acme'");
  Exec("INSERT INTO CCONTACTS (UNIQNO, CUSTNAME, CONTNAME) VALUES (1, 'Acme', 'Dana')");
  auto* form = Open();
  AddSchedule(*form, "Frequency", "Letter");
  form->PageControl1->UserSelectPage(form->tsLetter);
  form->tblSchedLetters.FieldByName("CONTNAME").SetAsString("Dana");
  std::string paper, name, address, contact;
  // The hook stands in for the designer window. It copies the values into locals, so the checks
  // below do not depend on the module outliving the call.
  coreui::SetReportDesignerWindow([&](coreui::TDMRepDesign& module) {
    rpt::TppReport& report = *module.ReportDesigner.Report;
    paper = report.PrintSetup.PaperName;
    db::TDataSet* data = report.FindPipeline("BDESched")->DataSet;
    name = data->FieldByName("NAME").AsString();
    address = data->FieldByName("ADDRESS1").AsString();
    contact = data->FieldByName("CONTACTNAME").AsString();
  });
  // The letter row has not been posted by the test. The last check finds Dana in the table, so the
  // click saves the row before it opens the designer.
  form->nfBtn1Click();
  EXPECT_EQ(paper, "Letter");
  EXPECT_EQ(name, "Acme");
  EXPECT_EQ(address, "1 Quay Road");
  EXPECT_EQ(contact, "Dana");
  EXPECT_EQ(Value("SELECT CONTNAME FROM SCHEDLETTERS"), "Dana");
}

TEST_F(Schedules, TheCustomersScheduleButtonOpensTheWindowForItsCustomerAndASecondRequestReloadsIt) {
  auto* form = Open("Acme");
  AddSchedule(*form, "Frequency", "Letter");
  // The second request keeps the same window and loads the other customer, who has no schedules.
  // The row of Acme stays in the database and is counted at the end.
  service::ShowContactSchedule("Customer", "Bolt Works");
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmSchedule>(), form);
  EXPECT_TRUE(form->tblSchedMain.IsEmpty());
  form->bbnAddClick();
  EXPECT_EQ(form->tblSchedMain.FieldByName("REFERENCESS").AsString(), "Bolt Works");
  form->tblSchedMain.Cancel();
  form->Close();
  // Lets the closed window go first, so that the instance found below is one opened by the new
  // request.
  ui::Application().ProcessMessages();

  // The customer screen's "&Schedule" reaches the window through this entry.
  ASSERT_TRUE(coreui::ShowContactSchedule("Customer", "Acme"));
  auto* opened = coreui::TVyxForm::FindInstance<TfrmSchedule>();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(service::ScheduleSource(), "Customer");
  EXPECT_EQ(service::ScheduleKey(), "Acme");
  EXPECT_EQ(opened->tblSchedMain.RecordCount(), 1);
}

}  // namespace
