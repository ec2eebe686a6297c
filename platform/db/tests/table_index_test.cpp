// Tables ordered by a catalogue index and searched by key, as pick lists search them.
#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "platform/db/table.h"
#include "testing/db_fixture.h"

using namespace db;
using base::Variant;

namespace {

// Four rows whose ID, NAME and QTY orders all differ, so the order of the names read tells which
// index is in force. The table is opened on ID.
class TableIndexTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    Company().ExecuteImmediate("CREATE TABLE PICKS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), QTY INTEGER)");
    Company().ExecuteImmediate("CREATE INDEX PICKS_NAME ON PICKS (NAME)");
    Company().ExecuteImmediate("CREATE DESCENDING INDEX PICKS_QTY_DESC ON PICKS (QTY)");
    const std::pair<int, const char*> rows[] = {{1, "delta"}, {2, "alpha"}, {3, "charlie"}, {4, "bravo"}};
    // QTY is ten times the ID, so descending QTY runs 40, 30, 20, 10: bravo, charlie, alpha,
    // delta.
    for (const auto& [id, name] : rows)
      Company().Execute("INSERT INTO PICKS (ID, NAME, QTY) VALUES (?, ?, ?)", {id, std::string(name), id * 10});
    table.TableName = "PICKS";
    table.IndexFieldNames = "ID";
    table.Open();
  }
  // Walks the whole table and leaves it at the end, so Here() must be asked before this if the
  // current row matters.
  std::string Names() {
    std::string out;
    for (table.First(); !table.Eof(); table.Next()) out += table.FieldByName("NAME").AsString() + " ";
    return out;
  }
  std::string Here() { return table.FieldByName("NAME").AsString(); }
  TTable table;
};

TEST_F(TableIndexTest, AnIndexByItsCatalogueNameOrdersTheRowsAndKeepsTheCurrentRow) {
  table.Locate("ID", Variant(3));
  // The name is given in lower case although the index was created in upper case; the lookup must
  // accept it.
  table.SetIndexName("picks_name");
  EXPECT_EQ(Here(), "charlie");
  EXPECT_EQ(table.IndexFields(), (std::vector<std::string>{"NAME"}));
  EXPECT_EQ(Names(), "alpha bravo charlie delta ");
  table.SetIndexName("PICKS_QTY_DESC");
  EXPECT_EQ(Names(), "bravo charlie alpha delta ");
  table.SetIndexName("");
  EXPECT_EQ(Names(), "delta alpha charlie bravo ");
  // A failed change of index must leave the table open and its index setting as it was.
  EXPECT_THROW(table.SetIndexName("NO_SUCH_INDEX"), EDatabaseError);
  EXPECT_EQ(table.IndexName(), "");
  EXPECT_TRUE(table.Active());
}

TEST_F(TableIndexTest, NearestKeyIsTheFirstRowNotBelowItInTheIndexOrder) {
  table.SetIndexName("PICKS_NAME");
  struct Case {
    const char* key;
    const char* expect;
  };
  // "b" lies between alpha and bravo and so gives bravo; "zulu" is past all names and gives the
  // last row, delta.
  const Case cases[] = {{"", "alpha"}, {"b", "bravo"}, {"bravo", "bravo"}, {"c", "charlie"}, {"zulu", "delta"}};
  for (const Case& c : cases) {
    table.SetKey();
    table.SetKeyValue("NAME", std::string(c.key));
    table.GotoNearest();
    EXPECT_EQ(Here(), c.expect) << "key '" << c.key << "'";
    // The search ends key state, so the next round has to call SetKey again.
    EXPECT_FALSE(table.InKeyState());
  }
  // In a descending index "not below" means not past the key in that order.
  table.SetIndexName("PICKS_QTY_DESC");
  table.SetKey();
  // In the order 40, 30, 20, 10 the first row not before 25 is 20, which is alpha. Ascending order
  // would have given 30, charlie.
  table.SetKeyValue("QTY", 25);
  table.GotoNearest();
  EXPECT_EQ(Here(), "alpha");
}

TEST_F(TableIndexTest, GotoKeyFindsOnlyAnExactKeyAndEditKeyKeepsTheKeyGiven) {
  table.SetIndexName("PICKS_NAME");
  table.SetKey();
  table.SetKeyValue("NAME", std::string("charlie"));
  EXPECT_TRUE(table.GotoKey());
  EXPECT_EQ(Here(), "charlie");
  table.SetKey();
  table.SetKeyValue("NAME", std::string("char"));
  // "char" is only the beginning of a name, so the exact search fails and the table stays on the
  // row it had.
  EXPECT_FALSE(table.GotoKey());
  EXPECT_EQ(Here(), "charlie");
  // EditKey returns to key state without clearing the values, so "char" needs no second
  // SetKeyValue.
  table.EditKey();
  table.GotoNearest();  // the key "char" is still there
  EXPECT_EQ(Here(), "charlie");
  EXPECT_THROW(table.GotoKey(), EDatabaseError);  // not in key state
}

TEST_F(TableIndexTest, CancelUpdatesDropsTheRowNotYetPosted) {
  table.Append();
  table.FieldByName("ID").SetAsInteger(9);
  table.FieldByName("NAME").SetAsString("echo");
  table.CancelUpdates();
  EXPECT_FALSE(table.IsEditing());
  // Reopening reads the stored rows again, so the count shows that the cancelled row never reached
  // the table.
  table.Close();
  table.Open();
  EXPECT_EQ(table.RecordCount(), 4);
}

}  // namespace
