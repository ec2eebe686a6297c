/*
 * Checks the parts around the update itself: the log, the runner for raw SQL text, the progress
 * bars and the error window. The log and SQL tests write through the code under test and read the
 * file or table back by another way. The window tests build the controls in memory and read
 * captions, positions and sizes from them. The log folder and the registered list are shared by
 * the whole process, so the log test puts both back when it is done.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/bruldbupd/dbupd_log.h"
#include "apps/bruldbupd/error_log.h"
#include "apps/bruldbupd/exec_sql.h"
#include "apps/bruldbupd/progress_frame.h"
#include "areas/shell/startup/app_db_dm.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "platform/ui/model/form.h"
#include "testing/db_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(DbUpdLog, EveryLineGoesToTheFileAndTheRegisteredList) {
  std::string folder = testing_support::MakeTempFolder("brul-dbupd-log");
  dbupd::SetLogFolder(folder);
  std::vector<std::string> list;
  dbupd::WriteLog("Starting");
  // The list receives lines from here until nullptr is registered, so "Starting" and "Done" reach
  // the file alone.
  dbupd::RegisterLogList(&list);
  dbupd::WriteLog("  Company: updated");
  // The log holds a pointer to a local vector, which must be withdrawn before the vector goes out
  // of scope.
  dbupd::RegisterLogList(nullptr);
  dbupd::WriteLog("Done");
  std::ifstream in(folder + "/DBUpdLog.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"Starting", "  Company: updated", "Done"}));
  EXPECT_EQ(list, (std::vector<std::string>{"  Company: updated"}));
  // Takes the log off this folder before it is deleted, so that later tests do not write to it.
  dbupd::SetLogFolder({});
  fs::remove_all(folder);
}

class ExecSqlUsingIB : public testing_support::DbTest {};

TEST_F(ExecSqlUsingIB, RunsTheTextAsItStandsAndCommits) {
  // The colon inside the literal would be a parameter to a statement with parameters.
  dbupd::TVyxUtils::ExecSQLUsingIB(Dbs().CompanyPath(),
                                   "EXECUTE BLOCK AS BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('A:1', "
                                   "'at 10:30'); END");
  // Reads through the fixture's Company() connection, whereas the call above was given a database
  // path: the row shows up here once that call has committed.
  db::TQuery q;
  q.SetDatabase(&Company());
  q.SQL = "SELECT DESCRIPT FROM ITEM WHERE ITEMCODE = 'A:1'";
  q.Open();
  EXPECT_EQ(q.FieldByName("DESCRIPT").AsString(), "at 10:30");
}

// The second INSERT repeats the key of the first. A count of 0 shows that the first row was undone
// as well, not just the failing one.
TEST_F(ExecSqlUsingIB, AFailureWritesNothingAndSaysWhere) {
  std::string error;
  try {
    dbupd::TVyxUtils::ExecSQLUsingIB(Dbs().CompanyPath(),
                                     "EXECUTE BLOCK AS BEGIN INSERT INTO ITEM (ITEMCODE) VALUES ('KEPT'); "
                                     "INSERT INTO ITEM (ITEMCODE) VALUES ('KEPT'); END");
  } catch (const base::Exception& e) {
    error = e.what();
  }
  EXPECT_EQ(error.rfind("Error occured calling TVyxUtils.ExecSQLUsingIB:\r\n\r\n", 0), 0u) << error;
  // The constraint name comes from the database's own message, which has to survive behind the
  // added prefix.
  EXPECT_NE(error.find("PK_ITEM"), std::string::npos) << error;
  db::TQuery q;
  q.SetDatabase(&Company());
  q.SQL = "SELECT COUNT(*) FROM ITEM WHERE ITEMCODE = 'KEPT'";
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 0);
}

TEST(DbUpdProgress, BarsKeepTheirLimitsAndUnknownKeysReadZero) {
  ui::TForm form;
  form.SetBounds(0, 0, 400, 300);
  auto* frame = new dbupd::TframeProgress(&form);
  frame->SetParent(&form);
  frame->AddBar("all", "Overall");
  frame->SetPosition("all", 80);
  // 80 + 50 would be 130; the position stops at the bar's maximum, which is 100 until SetMax
  // changes it.
  frame->StepBy("all", 50);
  EXPECT_EQ(frame->GetPosition("all"), 100);
  frame->SetPosition("all", 40);
  // Lowering the maximum under the current position pulls the position down with it, from 40 to
  // 10.
  frame->SetMax("all", 10);
  EXPECT_EQ(frame->GetPosition("all"), 10);
  EXPECT_EQ(frame->GetMax("all"), 10);
  // Adding a key a second time keeps the first bar and its caption, and the count stays at 1.
  frame->AddBar("all", "Another caption");
  EXPECT_EQ(frame->Bar("all")->Caption(), "Overall");
  EXPECT_EQ(frame->BarCount(), 1);
  EXPECT_EQ(frame->GetPosition("none"), 0);
  EXPECT_EQ(frame->GetMax("none"), 0);
  // A step on an unknown key is ignored, and an index past the last bar gives an empty key instead
  // of an error.
  frame->StepBy("none", 5);
  EXPECT_EQ(frame->BarKey(3), "");
}

TEST(DbUpdProgress, RowsStackInOrderAndAWiderCaptionMovesEveryGauge) {
  ui::TForm form;
  form.SetBounds(0, 0, 500, 300);
  auto* frame = new dbupd::TframeProgress(&form);
  frame->SetParent(&form);
  frame->AddBar("a", "Sys");
  frame->AddBar("b", "Co");
  int left = frame->Bar("a")->Gauge->Left();
  EXPECT_EQ(frame->Bar("b")->Gauge->Left(), left);
  // The label column is as wide as the widest caption, so this bar also shifts the gauges of the
  // two rows added before it.
  frame->AddBar("c", "A much wider caption than the others");
  int wider = frame->Bar("c")->Gauge->Left();
  EXPECT_GT(wider, left);
  for (const char* key : {"a", "b", "c"}) {
    EXPECT_EQ(frame->Bar(key)->Gauge->Left(), wider) << key;
    EXPECT_EQ(frame->Bar(key)->Label->Width(), frame->LabelWidth()) << key;
    // The gauge fills what the label column leaves, less 20 at the right: a panel 500 wide with
    // its gauge at 200 would give 280.
    EXPECT_EQ(frame->Bar(key)->Gauge->Width(), frame->Bar(key)->Panel->Width() - wider - 20) << key;
  }
  EXPECT_EQ(frame->Bar("a")->Panel->Top(), 0);
  // Rows are 24 high and stack in the order of adding: 0, 24, 48.
  EXPECT_EQ(frame->Bar("b")->Panel->Top(), 24);
  EXPECT_EQ(frame->Bar("c")->Panel->Top(), 48);
  EXPECT_EQ((std::vector<std::string>{frame->BarKey(0), frame->BarKey(1), frame->BarKey(2)}),
            (std::vector<std::string>{"a", "b", "c"}));
  // Resizing the form alone has to lay the rows out again; no bar is added after it.
  form.SetBounds(0, 0, 700, 300);
  EXPECT_EQ(frame->Bar("a")->Gauge->Width(), frame->Bar("a")->Panel->Width() - wider - 20);
  EXPECT_EQ(frame->Bar("a")->Panel->Width(), form.ClientWidth());
}

TEST(DbUpdErrorLog, ShowsTheLogAndTheInstallationsSupportAddress) {
  dbupd::TfrmErrorLog form;
  EXPECT_EQ(form.Caption(), "Error Log");
  EXPECT_EQ(form.Warning(), "Update Warning");
  EXPECT_EQ(form.WarningText().rfind("We have encountered a problem updating your database.", 0), 0u);
  // The address is taken from the same function the window uses, so the test holds whatever
  // address is configured.
  EXPECT_NE(form.WarningText().find("or send email to " + shell::SupportAddress()), std::string::npos);
  form.SetText("line 1\r\nline 2");
  EXPECT_EQ(form.Text(), "line 1\r\nline 2");
  EXPECT_TRUE(form.edtMemo->ReadOnly());
}

}  // namespace
