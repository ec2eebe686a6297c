/*
 * Drives two audit windows, one listing a job's events and one a user's, over rows inserted
 * straight into JOBAUDIT and UNAMES. SetUp writes the same five events for each test; a test opens
 * a window through ShowForJob, CreateOnSheet or a grid click and reads its rows back as one text.
 * A window opened by a click is not handed to the test, so it is looked up in the screen's form
 * list, and TearDown searches that list again to free what is left.
 */
#include "areas/jobs/inquiry/job_audit_inq.h"

#include <gtest/gtest.h>

#include "core/data/tests/codes_fixture.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/model/application.h"

using namespace jobs;

namespace {

class JobAuditInqTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    Exec("INSERT INTO UNAMES (UNAM_UNIQNO, USERNAME, FIRSTNAME, LASTNAME) VALUES (501, 'ANNA', 'Anna', 'Berg')");
    Exec("INSERT INTO UNAMES (UNAM_UNIQNO, USERNAME, FIRSTNAME, LASTNAME) VALUES (502, 'CARL', 'Carl', 'Dahl')");
    // Rows 12 and 11 share a time, and 12 is inserted first. A list that put the last inserted row
    // on top would show 11 there, while the expected order goes by the higher id and shows 12.
    Event(10, 1, "2026/01/05 08:00:00", "J1", 501);
    Event(12, 2, "2026/01/06 09:00:00", "J1", 502);
    Event(11, 9, "2026/01/06 09:00:00", "J1", 501);  // same time, recorded earlier
    Event(13, 5, "2026/01/07 09:00:00", "J1", 999);  // no such user: not listed
    Event(14, 9, "2026/01/08 09:00:00", "J2", 501);
  }
  void TearDown() override {
    CloseOpenAuditWindows();
    CodesTest::TearDown();
  }
  void Event(int id, int event, const std::string& time, const std::string& job, double user) {
    Exec("INSERT INTO JOBAUDIT (JOBAUDIT_ID, JOBAUDIT_EVENTID, JOBAUDIT_TIME, JOBAUDIT_JOBNO, JOBAUDIT_USERID) "
         "VALUES (?, ?, ?, ?, ?)",
         {id, event, time, job, user});
  }
  // Returns the matches as a separate vector, so a caller can free them without disturbing the
  // form list that was walked.
  template <class T>
  std::vector<T*> Open() {
    std::vector<T*> found;
    for (int i = 0; i < ui::Screen().FormCount(); ++i)
      if (auto* f = dynamic_cast<T*>(ui::Screen().Forms(i))) found.push_back(f);
    return found;
  }
  void CloseOpenAuditWindows() {
    for (auto* f : Open<TfrmJobAuditBase>()) f->Free();
  }
  // Joins the field over all rows in dataset order and leaves the dataset at its end. Commas
  // inside a value are not escaped: two names read "Dahl, Carl,Berg, Anna".
  std::string Column(db::TDataSet& data, const std::string& field) {
    std::string text;
    for (data.First(); !data.Eof(); data.Next()) text += (text.empty() ? "" : ",") + data.FieldByName(field).AsString();
    return text;
  }
  ui::TGridColumn* ColumnOf(ui::TDBGrid& grid, const std::string& field) {
    for (int i = 0; i < grid.ColumnCount(); ++i)
      if (grid.Columns(i)->FieldName() == field) return grid.Columns(i);
    return nullptr;
  }
};

TEST_F(JobAuditInqTest, AJobsEventsAreNewestFirstAndTheLaterRecordedFirstAtTheSameTime) {
  TfrmJobAuditByJobNo* form = TfrmJobAuditByJobNo::ShowForJob("J1");
  EXPECT_EQ(form->Caption(), "Job Events by Job No - J1");
  EXPECT_EQ(form->lblKey->Caption(), "J1");
  EXPECT_EQ(Column(form->memAudit, "EVENTNAME"), "Released (allocation 1),Closed,Created");
  EXPECT_EQ(Column(form->memAudit, "LASTFIRST"), "Dahl, Carl,Berg, Anna,Berg, Anna");
  form->SetJobNo("NONE");
  EXPECT_TRUE(form->memAudit.IsEmpty());
}

TEST_F(JobAuditInqTest, AClickOnTheUserOpensThatUsersEventsAndOnTheEventNothing) {
  TfrmJobAuditByJobNo* form = TfrmJobAuditByJobNo::ShowForJob("J1");
  form->gridAudit->UserClickCell(0, ColumnOf(*form->gridAudit, "EVENTNAME"));
  EXPECT_TRUE(Open<TfrmJobAuditByUser>().empty());
  // Row 1 is event 11, recorded by Anna; row 0 would open Carl's events.
  form->gridAudit->UserClickCell(1, ColumnOf(*form->gridAudit, "LASTFIRST"));
  auto users = Open<TfrmJobAuditByUser>();
  ASSERT_EQ(users.size(), 1u);
  TfrmJobAuditByUser* user = users.front();
  EXPECT_EQ(user->Caption(), "Job Events By User - Berg, Anna");
  EXPECT_EQ(Column(user->memAudit, "JOBNO"), "J2,J1,J1");
  // And back: a click on a job opens that job's events.
  user->gridAudit->UserClickCell(0, ColumnOf(*user->gridAudit, "JOBNO"));
  // The by-job window on J1 may be in the list too, so one window on J2 is enough.
  bool found = false;
  for (auto* f : Open<TfrmJobAuditByJobNo>()) found = found || f->JobNo() == "J2";
  EXPECT_TRUE(found);
}

TEST_F(JobAuditInqTest, ClosingAnOpenedWindowFreesIt) {
  TfrmJobAuditByJobNo::ShowForJob("J1")->Close();
  ui::Application().ProcessMessages();
  EXPECT_TRUE(Open<TfrmJobAuditByJobNo>().empty());
}

TEST_F(JobAuditInqTest, TheEmbeddedGridGoesBackToItsWindowBeforeTheWindowIsFreed) {
  ui::TForm host(nullptr);
  auto* pages = new ui::TPageControl(&host);
  pages->SetParent(&host);
  auto* sheet = new ui::TTabSheet(&host);
  sheet->SetPageControl(pages);
  TfrmJobAuditByJobNo* events = TfrmJobAuditByJobNo::CreateOnSheet("J1", sheet);
  EXPECT_EQ(events->gridAudit->Parent(), sheet);
  EXPECT_EQ(events->memAudit.RecordCount(), 3);
  events->Free();
  EXPECT_EQ(sheet->ControlCount(), 0);
}

}  // namespace
