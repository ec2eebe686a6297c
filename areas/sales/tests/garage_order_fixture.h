#pragma once
// The order and job form tested as an administrator in the sales-order list who may invoice, with open ledger
// periods and the home currency USD; SetUpForm makes the form once the test's data is in.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "areas/sales/orderform/garage.h"
#include "areas/shell/startup/shell_globals.h"
#include "areas/shell/tests/shell_fixture.h"
#include "core/data/modules/program_state.h"

namespace sales_test {

class GarageOrderTest : public shell_test::ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    core::CurrentUserAdminLevel = "T";
    core::CurrentJobListMode = "SalesJobs";
    shell::UserCanInvoice = true;
    Exec(Company(), "insert into GLPERIODS (PERIODID, STARTDATE, ENDDATE) values ('ALL', '2000-01-01', '2099-12-31')");
    Exec(Company(),
         "insert into CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) values ('USD', 'Dollar', 'Y', 'T')");
  }
  void TearDown() override {
    form.reset();
    shell::UserCanInvoice = false;
    core::CurrentJobListMode.clear();
    core::CurrentUserAdminLevel.clear();
    sales::TfrmJobs::LastLoadedJobNo().clear();
    ShellDbTest::TearDown();
  }

  // Every status ticked, the list read and the order loaded as the open record.
  void LoadOrder(const std::string& no) {
    for (ui::TCheckBox* box : {form->dbcTemplate, form->dbcNew, form->dbcQuoted, form->dbcOrdered, form->dbcReleased,
                               form->dbcInvoiced, form->dbcFinished, form->dbcClosed})
      box->SetChecked(true);
    form->RefreshJobList();
    ASSERT_TRUE(form->qryJobs.Locate("JOBNO", base::Variant(no)));
    form->dbgJobsClick();
  }

  std::unique_ptr<sales::TfrmJobs> form;
};

}  // namespace sales_test
