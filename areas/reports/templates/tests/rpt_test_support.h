#pragma once
// Fresh databases per test with the program-wide System database object connected and the company
// registered, as the template store expects of a logged-in program; rows of the store made directly.
#include <string>
#include <vector>

#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/tests/regi_login_fixture.h"
#include "platform/base/variant.h"
#include "platform/db/query.h"

namespace reports_test {

// The store's prepared queries belong to one test's databases: they are released on both sides of it.
class RptStoreTest : public core_test::RegiLoginTest {
 protected:
  void SetUp() override {
    RegiLoginTest::SetUp();
    core::TVyxQueryObj::ReleaseAllQueries();
    previous_ = core::SetErrorBoxHandler([this](const std::string& m) { ErrorBoxes.push_back(m); });
  }
  void TearDown() override {
    core::SetErrorBoxHandler(previous_);
    core::TVyxQueryObj::ReleaseAllQueries();
    RegiLoginTest::TearDown();
  }
  std::vector<std::string> ErrorBoxes;

  // A template row as the update utility or another company writes it.
  double AddTemplate(const std::string& name, const std::string& reportId, int system, double dbRegId,
                     const std::string& fileName = {}, const std::string& data = {}) {
    const double id = ++lastId_;
    System().Execute(
        "insert into RTMS (RTMS_ID, REPORTS_ID, RTMS_SYSTEM, RTMS_NAME, DBREG_ID, RTMS_FILENAME, RTMS_DATA) "
        "values (?, ?, ?, ?, ?, ?, ?)",
        {base::Variant(id), base::Variant(reportId), base::Variant(system), base::Variant(name),
         base::Variant(dbRegId), base::Variant(fileName), base::Variant(data)});
    return id;
  }
  double AddOtherCompany(const std::string& company) {
    System().Execute("insert into DBREG (DBREG_ID, DBREG_FINGERPRINT, DBREG_COMPANY) values (?, ?, ?)",
                     {base::Variant(900.0 + (++otherCompanies_)), base::Variant(424242 + otherCompanies_),
                      base::Variant(company)});
    return 900.0 + otherCompanies_;
  }
  // The first column of every row, joined by ",".
  std::string Column(const std::string& sql) {
    db::TQuery q;
    q.DatabaseName = "SystemDB";
    q.SQL = sql;
    q.Open();
    std::string out;
    for (; !q.Eof(); q.Next()) out += (out.empty() ? "" : ",") + q.Fields(0).AsString();
    q.Close();
    return out;
  }
 private:
  core::TErrorBoxHandler previous_;
  double lastId_ = 100000;
  int otherCompanies_ = 0;
};

}  // namespace reports_test
