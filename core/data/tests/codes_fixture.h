#pragma once
// Fresh databases with the stored-procedure module of the test, the query holders released and error boxes
// recorded; small helpers to read and write rows directly.
#include <memory>
#include <string>
#include <vector>

#include "core/data/modules/data_spc.h"
#include "platform/base/variant.h"
#include "platform/db/query.h"
#include "query_holder_fixture.h"

namespace core_tests {

class CodesTest : public QueryHolderTest {
 protected:
  void SetUp() override {
    QueryHolderTest::SetUp();
    spc_ = std::make_unique<core::TDataSpc>();
  }
  void TearDown() override {
    spc_.reset();  // its procedures go before their database
    QueryHolderTest::TearDown();
  }
  base::Variant Scalar(const std::string& sql, const std::vector<base::Variant>& values = {}) {
    db::TQuery q;
    q.SQL = sql;
    for (size_t i = 0; i < values.size(); ++i) q.ParamByName("P" + std::to_string(i + 1)).Value = values[i];
    q.Open();
    base::Variant v = q.Eof() ? base::Variant::Null() : q.Fields(0).Value();
    q.Close();
    return v;
  }
  std::string Text(const std::string& sql, const std::vector<base::Variant>& values = {}) {
    base::Variant v = Scalar(sql, values);
    return v.IsNullOrEmpty() ? std::string() : v.AsString();
  }
  double Number(const std::string& sql, const std::vector<base::Variant>& values = {}) {
    base::Variant v = Scalar(sql, values);
    return v.IsNullOrEmpty() ? 0 : v.AsFloat();
  }
  void Exec(const std::string& sql, const std::vector<base::Variant>& values = {}) { Company().Execute(sql, values); }

 private:
  std::unique_ptr<core::TDataSpc> spc_;
};

}  // namespace core_tests
