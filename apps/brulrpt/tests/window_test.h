#pragma once
// The fixture of brulrpt's window tests: a fresh company, the run's values naming it with the window's code,
// and every window and query holder gone after the test.
#include <string>

#include "apps/brulrpt/rpt_utils.h"
#include "core/data/modules/vyx_query_obj.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace brulrpt_test {

class WindowTest : public testing_support::DbTest {
 protected:
  explicit WindowTest(std::string code) : code_(std::move(code)) {}
  void SetUp() override {
    DbTest::SetUp();
    core::TVyxQueryObj::ReleaseAllQueries();
    brulrpt::RunArgs() = {"", Dbs().CompanyPath(), code_, ""};
  }
  void TearDown() override {
    ui::TApplication& app = ui::Application();
    while (app.FormCount() > 0) app.Forms(0)->Free();
    core::TVyxQueryObj::ReleaseAllQueries();
    brulrpt::RunArgs() = {};
    DbTest::TearDown();
  }

 private:
  std::string code_;
};

}  // namespace brulrpt_test
