/*
 * Tests the base class for objects that own named queries. A holder creates a query on first
 * request, finds it again by name whatever the case, and keeps it prepared between uses. Creation
 * refuses blank or repeated names, and one static call empties every live holder.
 */
#include "core/data/modules/vyx_query_obj.h"

#include <gtest/gtest.h>

#include "core/data/tests/query_holder_fixture.h"

using namespace core;

namespace {

// ClassName is overridden because the error messages begin with it.
class TTestHolder : public TVyxQueryObj {
 public:
  using TVyxQueryObj::TVyxQueryObj;
  std::string ClassName() const override { return "TTestHolder"; }
};

// Turns a thrown EVyxError into its text so that messages can be compared directly. Other
// exceptions pass through and fail the test.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EVyxError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(VyxQueryObj, NamesIgnoreCaseAndBlankNameMeansCompanyDatabase) {
  TTestHolder holder("", 7);
  EXPECT_EQ(holder.DatabaseName(), "JOBDATA2");
  EXPECT_EQ(holder.Tag(), 7);
  EXPECT_EQ(TTestHolder("SystemDB").DatabaseName(), "SystemDB");
  db::TQuery* first = nullptr;
  db::TQuery* second = nullptr;
  // GetQuery returns whether the query already existed. The first call creates it and returns
  // false, the second finds it, and both set the pointer.
  EXPECT_FALSE(holder.GetQuery("GetAutoJob", first));
  EXPECT_TRUE(holder.GetQuery("getautojob", second));
  EXPECT_EQ(first, second);
  EXPECT_EQ(holder.FindQuery("GETAUTOJOB"), first);
  EXPECT_EQ(holder.FindQuery("Other"), nullptr);
  EXPECT_EQ(first->DatabaseName, "JOBDATA2");
}

TEST(VyxQueryObj, RefusesBlankAndRepeatedNamesNamingTheHolder) {
  TTestHolder holder;
  EXPECT_EQ(ErrorOf([&] { holder.CreateQuery("  "); }), "TTestHolder attempted to create a nameless query.");
  holder.CreateQuery("Twice");
  EXPECT_EQ(ErrorOf([&] { holder.CreateQuery("TWICE"); }),
            "TTestHolder attempted to create multiple versions of the query named \"TWICE\".");
  EXPECT_EQ(holder.QueryCount(), 1);
}

class VyxQueryObjDb : public core_tests::QueryHolderTest {};

TEST_F(VyxQueryObjDb, PreparesOnceAndReleaseFreesEveryHolder) {
  TTestHolder a, b;
  // The count is static and shared by all holders, so only the difference is meaningful.
  int64_t before = TVyxQueryObj::PrepareCount();
  for (int i = 1; i <= 3; ++i) {
    db::TQuery& q = a.PreparedQuery("Echo", "SELECT CAST(:N AS INTEGER) AS N FROM RDB$DATABASE");
    q.ParamByName("N").SetAsInteger(i);
    q.Open();
    EXPECT_EQ(q.FieldByName("N").AsInteger(), i);
    q.Close();
    // Closing keeps the statement prepared, which is why three rounds with different values of N
    // cost one prepare.
    EXPECT_TRUE(q.Prepared());
  }
  EXPECT_EQ(TVyxQueryObj::PrepareCount() - before, 1);
  b.CreateQuery("Other");
  // Frees the queries of both holders, so references such as q must not be used afterwards.
  TVyxQueryObj::ReleaseAllQueries();
  EXPECT_EQ(a.QueryCount(), 0);
  EXPECT_EQ(b.QueryCount(), 0);
}

}  // namespace
