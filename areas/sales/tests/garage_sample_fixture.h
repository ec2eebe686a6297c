#pragma once
// The sample company made from its scripts, with its open order SO1001 on the lines page of the order form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "areas/sales/orderform/garage.h"
#include "areas/shell/startup/login_utils.h"
#include "areas/shell/startup/shell_globals.h"
#include "areas/shell/tests/shell_fixture.h"
#include "areas/shell/users/usetup_utils.h"
#include "core/data/modules/program_state.h"
#include "schema/tool/script_runner.h"
#include "testing/ui/ui_script.h"

extern const char* const SAMPLE_SCRIPT_DIR;  // given by the build

namespace sales_test {

class GarageSampleOrderTest : public shell_test::ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    schema::RunScriptFolder(Company(), SAMPLE_SCRIPT_DIR);
    core::CurrentUserAdminLevel = "T";
    core::CurrentJobListMode = "SalesJobs";
    form = std::make_unique<sales::TfrmJobs>();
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
    sales::TfrmJobs::LastLoadedJobNo().clear();
    ShellDbTest::TearDown();
  }
  // Typed into the focused cell of the line grid and left by Tab.
  void TypeAndTab(const std::string& text) {
    form->dbJobDetl->UserTypeInCell(text);
    ASSERT_NE(form->dbJobDetl->InplaceEditor(), nullptr);
    form->dbJobDetl->InplaceEditor()->UserKey(ui::vk::Tab);
  }
  // A value of the company database as text; empty without a row.
  using ShellDbTest::Text;
  std::string Text(const std::string& sql) { return Text(Company(), sql); }
  // An order's lines in their order, as "reference quantity, ...".
  std::string Lines(const std::string& jobNo) {
    return Text(
        "select list(REFID || ' ' || cast(QTY as integer), ', ') from (select REFID, QTY from JOBDETL where "
        "JOBNO = '" +
        jobNo + "' order by SORTNO)");
  }
  // The sample's administrator logged in: the rights as the login reads them.
  void LogInAsAdministrator() {
    shell::TLoginUtils::SetCurrentUserNum(std::stod(Text("select UNAM_UNIQNO from UNAMES where USERNAME = 'ADMIN'")));
    shell::UserCanInvoice = shell::TUSetupUtils::GetCanInvoice();
  }
  // Both conveyors of SO1001 picked, as Order Picking leaves the line.
  void PickSampleOrder() {
    Exec(Company(), "update JOBDETL set ACTQTY = 2 where JOBNO = 'SO1001'");
    form->tblJobdet.Refresh();
  }
  std::unique_ptr<sales::TfrmJobs> form;
  testing_support::TScriptedDialogs dialogs;
};

}  // namespace sales_test
