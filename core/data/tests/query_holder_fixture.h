#pragma once
// Fresh databases per test, with the query holders released on both sides of the test (their prepared
// queries belong to the databases of one test) and the error boxes recorded.
#include <string>
#include <vector>

#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_query_obj.h"
#include "testing/db_fixture.h"

namespace core_tests {

class QueryHolderTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    core::TVyxQueryObj::ReleaseAllQueries();
    previous_ = core::SetErrorBoxHandler([this](const std::string& m) { ErrorBoxes.push_back(m); });
  }
  void TearDown() override {
    core::SetErrorBoxHandler(previous_);
    core::TVyxQueryObj::ReleaseAllQueries();
    DbTest::TearDown();
  }
  std::vector<std::string> ErrorBoxes;

 private:
  core::TErrorBoxHandler previous_;
};

}  // namespace core_tests
