#pragma once
// The sample company made from its scripts, with its open order SO1001 on the lines page of the order form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "areas/sales/orderform/garage.h"
#include "areas/shell/tests/shell_fixture.h"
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
  std::unique_ptr<sales::TfrmJobs> form;
  testing_support::TScriptedDialogs dialogs;
};

}  // namespace sales_test
