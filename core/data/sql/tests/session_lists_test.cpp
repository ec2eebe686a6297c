/*
 * Covers the helpers that turn list controls into SQL filters and fill controls from tables.
 * Checked items become either an IN list written into the statement or rows in TEMPDATA under a
 * session number, which a sub-select then reads back. Other tests fill check lists and list boxes
 * with job types and bind lookup edits to queries. The results are mostly judged by running them
 * against the ICATEG table of the fixture.
 */
#include "core/data/sql/session_lists.h"

#include <gtest/gtest.h>

#include "core/data/tests/codes_fixture.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/controls/list_controls.h"

using namespace core;

namespace {

class SessionListsTest : public core_tests::CodesTest {
 protected:
  void TearDown() override {
    // Runs before the base TearDown, so the lookup sources are closed while the fixture beneath
    // them still stands.
    CloseLookupEditSources();
    CodesTest::TearDown();
  }
  void Fill(std::initializer_list<std::pair<const char*, bool>> items) {
    // Old items go first, so each call leaves exactly the given ones. Add returns the index that
    // SetChecked needs.
    list_.Items().Clear();
    for (const auto& [text, checked] : items) list_.SetChecked(list_.Items().Add(text), checked);
  }
  double Matches(const std::string& inList) {
    return Number("SELECT COUNT(*) FROM ICATEG WHERE CATEGORY IN (" + inList + ")");
  }
  ui::TCheckListBox list_;
};

TEST_F(SessionListsTest, CheckedItemsBecomeAnInListAndNoneMatchesNothing) {
  Exec("INSERT INTO ICATEG (CATEGORY) VALUES ('A')");
  Exec("INSERT INTO ICATEG (CATEGORY) VALUES ('B')");
  Exec("INSERT INTO ICATEG (CATEGORY) VALUES ('O''X')");
  Fill({{"A", true}, {"B", true}, {"C", false}});
  // The second argument picks the state to collect, checked or unchecked; true as the third takes
  // every item whatever its state.
  EXPECT_EQ(CheckListToSqlList(list_, true, false), "'A', 'B'");
  EXPECT_EQ(CheckListToSqlList(list_, false, false), "'C'");
  EXPECT_EQ(CheckListToSqlList(list_, true, true), "'A', 'B', 'C'");
  EXPECT_EQ(Matches(CheckListToSqlList(list_, true, false)), 2);

  SetAllCheckListItems(list_, false);
  const std::string none = CheckListToSqlList(list_, true, false);
  EXPECT_EQ(none.find('"'), std::string::npos);  // a double-quoted text would name a column
  EXPECT_EQ(Matches(none), 0);
  // NOT IN has to return all three rows, which rules out NULL as the placeholder for an empty
  // choice: comparing with NULL is unknown in SQL and would return no row.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM ICATEG WHERE CATEGORY NOT IN (" + none + ")"), 3);

  Fill({{"O'X", true}});
  EXPECT_EQ(Matches(CheckListToSqlList(list_, true, false)), 1);
}

TEST_F(SessionListsTest, SessionListsJoinBySubSelectAndAreCleared) {
  Exec("INSERT INTO ICATEG (CATEGORY) VALUES ('A')");
  Exec("INSERT INTO ICATEG (CATEGORY) VALUES ('B')");
  Fill({{"A", true}, {"B", false}, {"Z", true}});
  const double session = SaveListToTempData(list_, false, true);
  // A and Z are checked and therefore saved, B is not. Only A also exists in ICATEG, so the
  // sub-select below matches one row.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM TEMPDATA WHERE SESSIONID = :P1", {session}), 2);
  EXPECT_EQ(Matches(GetTempDataSql(session)), 1);

  ui::TCheckListBox empty;
  const double other = SaveListToTempData(empty, true, true);
  EXPECT_NE(other, session);
  EXPECT_EQ(Matches(GetTempDataSql(other)), 0);

  ClearTempData(session);
  // Counting the whole table works because the second session came from an empty list and left no
  // rows behind.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM TEMPDATA"), 0);
}

TEST_F(SessionListsTest, ListsFromATableSkipInactiveAndDeletedJobTypes) {
  // A flag of NULL or 'F' keeps a job type, and 'T' in either column drops it. MK2 is inserted
  // before MK1 to show that the list is sorted.
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, ISINACTIVE, DELETEDTYPE) VALUES ('MK2', 'Make Jobs', NULL, NULL)");
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, ISINACTIVE, DELETEDTYPE) VALUES ('MK1', 'Make Jobs', 'F', 'F')");
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, ISINACTIVE) VALUES ('OLD', 'Make Jobs', 'T')");
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, DELETEDTYPE) VALUES ('GONE', 'Sales Orders', 'T')");
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders')");
  Fill({{"stale", true}});
  FillCheckListFromTable("jobtype", "JOBTYPE", list_);
  ASSERT_EQ(list_.Items().Count(), 3);
  EXPECT_EQ(list_.Items()[0], "MK1");
  EXPECT_EQ(list_.Items()[2], "SO");

  ui::TListBox makeTypes;
  // Only the class group 'Make Jobs' qualifies here, so SO drops out and two entries remain.
  FillMakeJobTypeList("jobtype", "JOBTYPE", makeTypes.Items());
  ASSERT_EQ(makeTypes.Items().Count(), 2);
  EXPECT_EQ(makeTypes.Items()[1], "MK2");
}

TEST_F(SessionListsTest, BindingTheSameEditTwiceReusesItsSlot) {
  Exec("INSERT INTO ICATEG (CATEGORY, DESCRIPT) VALUES ('B', 'Bee')");
  Exec("INSERT INTO ICATEG (CATEGORY, DESCRIPT) VALUES ('A', 'Ay')");
  ui::TDBLookupComboBox edit, other;
  // Passing true at the end selects the first row of the list, which is A although B was inserted
  // first.
  ASSERT_TRUE(BindLookupEditToTable("ICATEG", "CATEGORY,DESCRIPT", "CATEGORY", "CATEGORY;DESCRIPT", "", edit, true));
  const int tag = edit.Tag;
  EXPECT_GT(tag, 0);
  db::TDataSource* source = edit.ListSource();
  EXPECT_EQ(edit.KeyValue().AsString(), "A");
  EXPECT_EQ(edit.ListField, "CATEGORY;DESCRIPT");
  // The filter text brings its own "where". Binding again swaps the rows behind the edit but keeps
  // its Tag and data source.
  ASSERT_TRUE(BindLookupEditToTable("ICATEG", "CATEGORY", "CATEGORY", "CATEGORY", "where CATEGORY > 'A'", edit, true));
  EXPECT_EQ(edit.Tag, tag);
  EXPECT_EQ(edit.ListSource(), source);
  EXPECT_EQ(edit.KeyValue().AsString(), "B");

  ASSERT_TRUE(BindLookupEditToTable("ICATEG", "CATEGORY", "CATEGORY", "CATEGORY", "", other, false));
  EXPECT_EQ(other.Tag, tag + 1);
  // A query that cannot be opened is reported by a false result, not by an exception reaching the
  // caller.
  EXPECT_FALSE(BindLookupEditToTable("NO_SUCH_TABLE", "X", "X", "X", "", other, false));
}

// The edit's query and source go with it, as a screen's edits go each time the screen closes: opened again and
// again, the screen keeps no more statements than after its first time.
TEST_F(SessionListsTest, AnEditsListQueryGoesWithTheEdit) {
  Exec("INSERT INTO ICATEG (CATEGORY, DESCRIPT) VALUES ('A', 'Ay')");
  int64_t afterFirst = 0;
  for (int round = 0; round < 4; ++round) {
    {
      ui::TDBLookupComboBox edit;
      ASSERT_TRUE(BindLookupEditToTable("ICATEG", "CATEGORY,DESCRIPT", "CATEGORY", "CATEGORY;DESCRIPT", "", edit, true));
      EXPECT_EQ(edit.KeyValue().AsString(), "A");
    }
    // The count is taken after the first round, so statements that stay open from first use belong
    // to the baseline. The inner block has ended by then, so the edit is already destroyed.
    if (round == 0) afterFirst = db::LiveStatements();
  }
  EXPECT_EQ(db::LiveStatements(), afterFirst);
}

}  // namespace
