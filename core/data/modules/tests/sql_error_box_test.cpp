#include <gtest/gtest.h>

#include "core/data/modules/error_box.h"
#include "core/data/sql/table_lookup.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace core;

namespace {

// The error box as the program shows it: through the dialogs service, answered by the test's script.
class SqlErrorBox : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // Installing the dialogs handler returns the one it replaces. TearDown hands that back, since
    // the handler is shared by the whole process.
    previous_ = UseDialogsForErrorBox();
  }
  void TearDown() override {
    SetErrorBoxHandler(previous_);
    DbTest::TearDown();
  }

 private:
  TErrorBoxHandler previous_;
};

TEST_F(SqlErrorBox, AFailingStatementShowsTheServersMessageAndTheStatement) {
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "NO_SUCH_TABLE", ui::mrOk);
  // The statement is passed as separate lines, which the message shows joined by line feeds. The
  // colon inside the quotes must survive and not be taken for a parameter.
  EXPECT_FALSE(ExecSqlWithErrorBox({"update NO_SUCH_TABLE", "set NAME = 'x:y'"}));
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  const std::string& text = dialogs.Shown()[0].Text;
  const std::string head = "SQL Error:\r\n\r\n";
  const std::string tail = "\r\n\r\nOn SQL statement:\r\n\r\nupdate NO_SUCH_TABLE\nset NAME = 'x:y'";
  // These checks stop the test on failure because the server's message is cut out by subtracting
  // both lengths from the text's length.
  ASSERT_TRUE(text.starts_with(head)) << text;
  ASSERT_TRUE(text.ends_with(tail)) << text;
  const std::string message = text.substr(head.size(), text.size() - head.size() - tail.size());
  EXPECT_NE(message.find("Table unknown"), std::string::npos) << message;
  EXPECT_EQ(dialogs.Shown()[0].Buttons, ui::mbOK);
}

TEST_F(SqlErrorBox, ASucceedingStatementShowsNothing) {
  testing_support::TScriptedDialogs dialogs;
  EXPECT_TRUE(ExecSqlWithErrorBox({"update SETUP", "set COMPANY = 'Rivet: Ltd'"}));
  // The update matches on the new value, so a count of 1 proves that the first statement stored
  // it, colon included.
  EXPECT_EQ(Company().Execute("update SETUP set COMPANY = COMPANY where COMPANY = 'Rivet: Ltd'"), 1);
  EXPECT_TRUE(dialogs.Shown().empty());
}

}  // namespace
