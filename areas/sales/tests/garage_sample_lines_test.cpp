// The open order of the sample company, worked on its lines page as a person types: the reference typed into
// a new line and left by Tab, and the discount of the line the sample holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "areas/sales/orderform/garage.h"
#include "areas/shell/tests/shell_fixture.h"
#include "core/data/modules/program_state.h"
#include "platform/db/query.h"
#include "platform/ui/model/control.h"
#include "schema/tool/script_runner.h"
#include "testing/ui/ui_script.h"

extern const char* const SAMPLE_SCRIPT_DIR;

namespace {

using sales::TfrmJobs;

class GarageSampleLines : public shell_test::ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    schema::RunScriptFolder(Company(), SAMPLE_SCRIPT_DIR);
    core::CurrentUserAdminLevel = "T";
    core::CurrentJobListMode = "SalesJobs";
    form = std::make_unique<TfrmJobs>();
    form->dbcOrdered->SetChecked(true);
    form->RefreshJobList();
    ASSERT_TRUE(form->qryJobs.Locate("JOBNO", base::Variant(std::string("SO1001"))));
    form->dbgJobsClick();
    form->Show();
    form->tnJobs->UserSelectPage(form->tbsDetail);
    ASSERT_TRUE(form->tblJobdet.Active());
  }
  void TearDown() override {
    form.reset();
    core::CurrentJobListMode.clear();
    core::CurrentUserAdminLevel.clear();
    TfrmJobs::LastLoadedJobNo().clear();
    ShellDbTest::TearDown();
  }
  db::TTable& Line() { return form->tblJobdet; }
  ui::TDBGrid& Grid() { return *form->dbJobDetl; }
  // Typed into the focused cell of the line grid and left by Tab.
  void TypeAndTab(const std::string& text) {
    Grid().UserTypeInCell(text);
    ASSERT_NE(Grid().InplaceEditor(), nullptr);
    Grid().InplaceEditor()->UserKey(ui::vk::Tab);
  }
  double Number(const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = sql;
    q.Open();
    return q.Fields(0).AsFloat();
  }
  std::unique_ptr<TfrmJobs> form;
  testing_support::TScriptedDialogs dialogs;
};

TEST_F(GarageSampleLines, TheSampleLineShowsItsDiscountNotItsPrice) {
  ASSERT_FALSE(Line().IsEmpty());
  EXPECT_EQ(Grid().CellText(Grid().FocusedRow(), form->dbJobDetlDISCOUNTPRICE), "0%");
}

TEST_F(GarageSampleLines, TabOutOfATypedReferenceFillsTheNewLineAndKeepsItInEdit) {
  form->bbnAddLine->UserClick();
  ASSERT_EQ(Line().State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(form->ActiveControl(), form->dbJobDetl) << "typing goes into the new line, not to the button";
  ASSERT_EQ(Grid().FocusedColumn(), form->dbJobDetlREFID);
  TypeAndTab("CONV-1M");
  EXPECT_EQ(Line().State(), db::TDataSetState::dsInsert) << "left in edit, not posted";
  EXPECT_EQ(Grid().FocusedColumn(), form->dbJobDetlQTY) << "the fill goes on to the quantity";
  EXPECT_EQ(form->ActiveControl(), form->dbJobDetl);
  EXPECT_EQ(Line().FieldByName("DESCRIPT").AsString(), "Roller conveyor, 1 m powered");
  EXPECT_DOUBLE_EQ(Line().FieldByName("UNITPRCE").AsFloat(), 1380);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{});

  TypeAndTab("3");
  Line().Post();
  EXPECT_DOUBLE_EQ(Number("select sum(EXTPRICE) from JOBDETL where JOBNO = 'SO1001' and REFID = 'CONV-1M'"),
                   2760 + 3 * 1380);
  EXPECT_DOUBLE_EQ(Number("select count(*) from JOBDETL where JOBNO = 'SO1001'"), 2);
}

}  // namespace
