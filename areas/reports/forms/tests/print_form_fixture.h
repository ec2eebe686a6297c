#pragma once
// A fresh company database for the print-form tests, with the prints going to the preview the tests read, and a
// program folder of its own (templates, archives, data folders).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/modules/vyx_query_obj.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "testing/db_fixture.h"
#include "testing/pdf_text.h"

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

// The printed report's text as a PDF reader sees it.
inline std::string PdfOf(rpt::TppReport& r, const std::string& path) {
  if (r.Preview() == nullptr) return {};
  r.Preview()->MakeAllPages();
  r.Preview()->Export("PDFFile", path);
  return testing_support::PdfText(path);
}

// Every text is printed, each after the one before it.
inline void ExpectInOrder(const std::string& text, const std::vector<std::string>& texts) {
  size_t at = 0;
  for (const std::string& t : texts) {
    const size_t found = text.find(t, at);
    ASSERT_NE(found, std::string::npos) << "\"" << t << "\" missing after offset " << at << " in:\n" << text;
    at = found + t.size();
  }
}

inline size_t CountOf(const std::string& text, const std::string& t) {
  size_t n = 0;
  for (size_t at = text.find(t); at != std::string::npos; at = text.find(t, at + t.size())) ++n;
  return n;
}

}  // namespace reports_test
