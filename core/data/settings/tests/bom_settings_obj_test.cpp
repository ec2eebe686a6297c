/*
 * Checks the bill-of-material defaults against a real BOMDEFAULT table: what an empty table
 * yields, that a saved row is read again by the next caller, and how costs and hours convert at
 * the shop rates. The settings object is shared by the whole program, so the fixture frees it
 * before and after each test to keep one test's values out of the next.
 */
#include <gtest/gtest.h>

#include "core/data/settings/bom_settings_obj.h"
#include "core/data/tables/table_row_obj.h"
#include "core/data/tests/company_rows.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

using namespace core;

namespace {

class BomSettings : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    FreeBomSettings();
  }
  void TearDown() override {
    FreeBomSettings();
    DbTest::TearDown();
  }
  void Exec(const std::string& sql) { core_test::ExecCommitted(Company(), sql); }
  // Counts in the table itself, so the tests see what was stored and not what the settings object
  // holds.
  int Rows() {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = "SELECT COUNT(*) FROM BOMDEFAULT";
    q.Open();
    return q.Fields(0).AsInteger();
  }
};

TEST_F(BomSettings, AnEmptyTableReadsTheDefaultsAndRefusesToSaveWithoutARevision) {
  TBomSettingsObj& s = GetBomSettingsInstance();
  EXPECT_EQ(s.DefaultMethod(), "");
  EXPECT_EQ(s.GetColumnString(TBomSettingsObj::colZqJobSequence), "F");
  EXPECT_FALSE(s.SequenceStyle());
  EXPECT_EQ(s.DefaultProcess(), "DEFAULT");
  EXPECT_EQ(s.DefaultProcessDescr(), "Default");
  EXPECT_EQ(s.LaborRate(), 1);
  EXPECT_EQ(s.OverheadRate(), 1);
  try {
    s.Save();
    FAIL() << "saved without a revision name";
  } catch (const ETableRowValidateException& e) {
    const std::string text = e.what();
    EXPECT_EQ(text.rfind("Sorry - Save failed: ", 0), 0u) << text;
    // The expected ending is 24 characters long. Only the start and the end of the message are
    // compared, so text between them may vary.
    EXPECT_EQ(text.substr(text.size() - 24), "Revision requies a value") << text;
  }
  EXPECT_EQ(Rows(), 0);
}

TEST_F(BomSettings, ASavedRowIsWhatTheNextCallerOfGetCurrentReads) {
  TBomSettingsObj& s = GetBomSettingsInstance();
  s.SetColumnString(TBomSettingsObj::colMethod, "REV-1");
  s.SetColumnBoolean(TBomSettingsObj::colZqJobSequence, true);
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(Rows(), 1);
  // Changes the row behind the object, which still holds REV-1. The checks below pass only if
  // GetCurrent reads the row again into the same instance.
  Exec("UPDATE BOMDEFAULT SET BOMDEF_SHOPRATE_LABOR = 40, METHOD = 'REV-2'");
  TBomSettingsObj& current = TBomSettingsObj::GetCurrent();
  EXPECT_EQ(&current, &s);
  EXPECT_EQ(current.DefaultMethod(), "REV-2");
  EXPECT_TRUE(current.SequenceStyle());
  EXPECT_EQ(current.LaborRate(), 40);
}

TEST_F(BomSettings, CostsTurnIntoHoursAtTheShopRatesAndBack) {
  Exec("INSERT INTO BOMDEFAULT (METHOD, BOMDEF_SHOPRATE_LABOR, BOMDEF_SHOPRATE_OH) VALUES ('A', 40, 0)");
  TBomSettingsObj& s = GetBomSettingsInstance();
  // At a labor rate of 40, a cost of 100 buys 100 / 40 = 2.5 hours, and the next line turns them
  // back into 100.
  EXPECT_DOUBLE_EQ(s.LaborHours(100), 2.5);
  EXPECT_DOUBLE_EQ(s.LaborCost(2.5), 100);
  EXPECT_EQ(s.LaborHours(0.004), 0);  // no cost at 2 decimals
  EXPECT_DOUBLE_EQ(s.LaborHours(10), 0.25);
  EXPECT_DOUBLE_EQ(s.LaborHours(1), 0.03);  // 0.025 rounds away from zero
  EXPECT_EQ(s.OverheadHours(50), 0);      // a zero rate buys no hours
  EXPECT_EQ(s.OverheadCost(3), 0);
  // The amount is judged at 2 decimals: -0.004 rounds to zero, while 0.005 rounds away from zero
  // to 0.01.
  EXPECT_TRUE(TBomSettingsObj::IsZeroAmount(-0.004));
  EXPECT_FALSE(TBomSettingsObj::IsZeroAmount(0.005));
}

}  // namespace
