#pragma once
// A fresh company database for the print-form tests, with the prints going to the preview the tests read, and a
// program folder of its own (templates, archives, data folders).
#include "core/data/modules/vyx_query_obj.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "testing/db_fixture.h"

namespace reports_test {

class PrintFormTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    core::TVyxQueryObj::ReleaseAllQueries();
    coreui::ReportPrintSettings() = {};
    coreui::ReportPrintSettings().ShowPreview = true;
  }
  void TearDown() override {
    core::TVyxQueryObj::ReleaseAllQueries();
    DbTest::TearDown();
  }
  // Runs each statement on the company database.
  void ExecAll(std::initializer_list<const char*> statements) {
    for (const char* sql : statements) Company().ExecuteImmediate(sql);
  }
  coreui_tests::TProgramFolder prog;
};

}  // namespace reports_test
