// Two connections writing one row through datasets: a change made meanwhile by the other connection to a column
// this one changes too refuses this one's write and nothing of it is written; changes of different columns both
// stand; a row read and written back compares equal to what the engine stores, whatever its types.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "testing/db_fixture.h"

using namespace db;
using base::Variant;

namespace {

constexpr const char* kChanged = "Record not found or changed by another user";

class WriteConflictTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    Company().ExecuteImmediate(
        "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), CODE CHAR(6), AMOUNT NUMERIC(18,4), "
        "RATE NUMERIC(18,6), PRICE DOUBLE PRECISION, WEIGHT FLOAT, STAMP TIMESTAMP, DDAY DATE, "
        "NOTES BLOB SUB_TYPE TEXT, PIC BLOB SUB_TYPE BINARY)");
    WriteFirstRow();
    other_ = std::make_unique<TDatabase>("OTHER");
    other_->Location = Dbs().CompanyPath();
    other_->Open();
  }
  // What the engine stores that the program's own types would round: ten-thousandths of a second, a single
  // precision float, six decimals.
  void WriteFirstRow() {
    Company().ExecuteImmediate("DELETE FROM T WHERE ID = 1");
    Company().ExecuteImmediate(
        "INSERT INTO T (ID, NAME, CODE, AMOUNT, RATE, PRICE, WEIGHT, STAMP, DDAY, NOTES, PIC) VALUES (1, 'Acme', "
        "'AB', 12.3456, 1.234567, 0.1, 0.1, '2026-12-17 10:20:30.1234', '2026-12-17', 'long notes', "
        "x'00FF10')");
  }
  void TearDown() override {
    other_.reset();
    DbTest::TearDown();
  }
  // The row as this connection's screen and the other user's hold it, each opened before either writes.
  std::unique_ptr<TTable> Open(TDatabase& db) {
    auto t = std::make_unique<TTable>();
    t->SetDatabase(&db);
    t->TableName = "T";
    t->IndexFieldNames = "ID";
    t->Open();
    return t;
  }
  Variant Stored(const std::string& column) {
    TQuery q;
    q.SetDatabase(other_.get());
    q.SQL = "SELECT " + column + " FROM T WHERE ID = 1";
    q.Open();
    return q.Eof() ? Variant::Null() : q.Fields(0).Value();
  }
  static void Change(TDataSet& t, const std::string& column, const Variant& value) {
    t.Edit();
    t.FieldByName(column).SetValue(value);
    t.Post();
  }
  // What the refusal said, or empty when the post went through.
  static std::string Refusal(const std::function<void()>& write) {
    try {
      write();
    } catch (const EDatabaseError& e) {
      return e.ServerMessage();
    }
    return {};
  }
  std::unique_ptr<TDatabase> other_;
};

struct ColumnCase {
  const char* column;
  Variant mine, theirs;
};

// One value of each kind of column, and a null: the other user's value and this one's differ from what was read
// and from each other.
const ColumnCase kColumns[] = {
    {"NAME", std::string("Ann Road"), std::string("Bob Street")},
    {"CODE", std::string("ANN"), std::string("BOB")},
    {"AMOUNT", 20.5, 30.25},
    {"RATE", 2.5, 3.125},
    {"PRICE", 1.5, 2.75},
    {"WEIGHT", 1.5, 2.5},
    {"STAMP", base::EncodeDateTime(2027, 1, 2, 3, 4, 5, 6), base::EncodeDateTime(2027, 2, 3, 4, 5, 6, 7)},
    {"DDAY", base::EncodeDate(2027, 1, 2), base::EncodeDate(2027, 2, 3)},
    {"NOTES", std::string("Ann's notes"), std::string("Bob's notes")},
    {"PIC", std::string("\x01\x02", 2), std::string("\x03\x04\x05", 3)},
    {"NAME", Variant::Null(), std::string("Bob Street")},
    {"NAME", std::string("Ann Road"), Variant::Null()},
};

std::string Text(const Variant& v) { return v.IsNull() ? "<null>" : v.AsString(); }

TEST_F(WriteConflictTest, TheSecondChangeOfAColumnIsRefusedAndTheScreenShowsTheFirst) {
  for (const ColumnCase& c : kColumns) {
    SCOPED_TRACE(std::string(c.column) + " to " + Text(c.mine));
    WriteFirstRow();
    auto mine = Open(Company());
    auto theirs = Open(*other_);
    Change(*theirs, c.column, c.theirs);
    const std::string stored = Text(Stored(c.column));
    EXPECT_EQ(Refusal([&] { Change(*mine, c.column, c.mine); }), kChanged);
    EXPECT_EQ(Text(Stored(c.column)), stored) << "nothing of the refused change was written";
    EXPECT_EQ(mine->State(), TDataSetState::dsBrowse) << "nothing of the edit is left to offer again";
    EXPECT_EQ(Text(mine->FieldByName(c.column).Value()), Text(theirs->FieldByName(c.column).Value()))
        << "the row shows the other user's value";
    // Read again, the row takes the change as any other.
    Change(*mine, c.column, c.mine);
    EXPECT_EQ(Text(Stored(c.column)), Text(mine->FieldByName(c.column).Value()));
  }
}

TEST_F(WriteConflictTest, ChangesOfDifferentColumnsBothStand) {
  for (const ColumnCase& c : kColumns) {
    for (const char* mineColumn : {"NAME", "NOTES", "STAMP"}) {
      if (std::string(mineColumn) == c.column) continue;
      SCOPED_TRACE(std::string(c.column) + " by the other user, " + mineColumn + " by this one");
      WriteFirstRow();
      auto mine = Open(Company());
      auto theirs = Open(*other_);
      const ColumnCase* own = nullptr;
      for (const ColumnCase& m : kColumns)
        if (std::string(m.column) == mineColumn && !m.mine.IsNull()) own = &m;
      Change(*theirs, c.column, c.theirs);
      const std::string theirValue = Text(Stored(c.column));
      Change(*mine, mineColumn, own->mine);
      EXPECT_EQ(Text(Stored(c.column)), theirValue);
      EXPECT_EQ(Text(Stored(mineColumn)), Text(mine->FieldByName(mineColumn).Value()));
    }
  }
}

TEST_F(WriteConflictTest, ValuesReadAndWrittenBackCompareAsTheEngineStoresThem) {
  // Each column changed on its own (and back) from what the engine stored, then the row deleted: no comparison
  // with what was read fails.
  auto t = Open(Company());
  for (const char* column : {"STAMP", "WEIGHT", "RATE", "AMOUNT", "PRICE", "NOTES", "PIC", "CODE"}) {
    SCOPED_TRACE(column);
    const Variant read = t->FieldByName(column).Value();
    EXPECT_EQ(Refusal([&] { Change(*t, "NAME", std::string("renamed ") + column); }), "");
    EXPECT_EQ(Refusal([&] { Change(*t, column, Variant::Null()); }), "");
    EXPECT_EQ(Refusal([&] { Change(*t, column, read); }), "");
    EXPECT_EQ(Text(Stored(column)), Text(read));
  }
  EXPECT_EQ(Refusal([&] { t->Delete(); }), "");
  EXPECT_TRUE(Stored("ID").IsNull());
}

TEST_F(WriteConflictTest, TheEditKeepsWhatTheOtherUserLeftAndTakesWhatTheyChanged) {
  auto mine = Open(Company());
  auto theirs = Open(*other_);
  Change(*theirs, "NAME", std::string("Bob Street"));
  mine->Edit();
  mine->FieldByName("NAME").SetAsString("Ann Road");
  mine->FieldByName("PRICE").SetAsFloat(9.5);
  EXPECT_EQ(Refusal([&] { mine->Post(); }), kChanged);
  EXPECT_EQ(Stored("PRICE").AsFloat(), 0.1) << "nothing of the refused change was written";
  ASSERT_EQ(mine->State(), TDataSetState::dsEdit) << "the change the other user left alone is offered again";
  EXPECT_EQ(mine->FieldByName("NAME").AsString(), "Bob Street");
  EXPECT_EQ(mine->FieldByName("PRICE").AsFloat(), 9.5);
  mine->Post();
  EXPECT_EQ(Stored("NAME").AsString(), "Bob Street");
  EXPECT_EQ(Stored("PRICE").AsFloat(), 9.5);
}

TEST_F(WriteConflictTest, ADeleteOfARowChangedMeanwhileIsRefusedAndTheRowShowsTheChange) {
  auto mine = Open(Company());
  auto theirs = Open(*other_);
  Change(*theirs, "NOTES", std::string("kept by Bob"));
  EXPECT_EQ(Refusal([&] { mine->Delete(); }), kChanged);
  EXPECT_EQ(Stored("NOTES").AsString(), "kept by Bob");
  EXPECT_EQ(mine->FieldByName("NOTES").AsString(), "kept by Bob");
  mine->Delete();
  EXPECT_TRUE(Stored("ID").IsNull());
}

TEST_F(WriteConflictTest, ARowTheOtherUserDeletedLeavesTheDatasetWhenItIsWritten) {
  for (const char* write : {"update", "delete"}) {
    SCOPED_TRACE(write);
    Company().Execute("UPDATE OR INSERT INTO T (ID, NAME) VALUES (2, 'second') MATCHING (ID)");
    auto mine = Open(Company());
    ASSERT_TRUE(mine->Locate("ID", 2));
    auto theirs = Open(*other_);
    ASSERT_TRUE(theirs->Locate("ID", 2));
    theirs->Delete();
    if (std::string(write) == "update")
      EXPECT_EQ(Refusal([&] { Change(*mine, "NAME", std::string("gone")); }), kChanged);
    else
      EXPECT_EQ(Refusal([&] { mine->Delete(); }), kChanged);
    EXPECT_EQ(mine->State(), TDataSetState::dsBrowse);
    EXPECT_FALSE(mine->Locate("ID", 2)) << "the row is gone from the dataset too";
    EXPECT_EQ(mine->RecordCount(), 1);
  }
}

TEST_F(WriteConflictTest, AnInsertedRowIsWrittenOnceAndChangedOnlyAsItStands) {
  auto mine = Open(Company());
  auto theirs = Open(*other_);
  for (TTable* t : {mine.get(), theirs.get()}) {
    t->Append();
    t->FieldByName("ID").SetAsInteger(5);
    t->FieldByName("NAME").SetAsString(t == mine.get() ? "Ann's" : "Bob's");
  }
  mine->Post();
  EXPECT_THROW(theirs->Post(), EDatabaseError) << "the same key twice";
  theirs->Cancel();
  theirs->Refresh();
  ASSERT_TRUE(theirs->Locate("ID", 5));
  Change(*theirs, "NAME", std::string("Bob's now"));
  EXPECT_EQ(Refusal([&] { Change(*mine, "NAME", std::string("Ann's again")); }), kChanged);
  EXPECT_EQ(mine->FieldByName("NAME").AsString(), "Bob's now");
  TQuery q;
  q.SetDatabase(other_.get());
  q.SQL = "SELECT COUNT(*), MAX(NAME) FROM T WHERE ID = 5";
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 1);
  EXPECT_EQ(q.Fields(1).AsString(), "Bob's now");
}

// A save that renews a stamp of its own every time (CODE here) refuses nothing for it: the other user's save of
// another column stands, and the stamp of the last save.
TEST_F(WriteConflictTest, AStampEverySaveRenewsIsWrittenButNotCompared) {
  auto mine = Open(Company());
  auto theirs = Open(*other_);
  for (TTable* t : {mine.get(), theirs.get()}) t->StampFields = "CODE";
  theirs->Edit();
  theirs->FieldByName("NAME").SetAsString("Bob Street");
  theirs->FieldByName("CODE").SetAsString("BOB1");
  theirs->Post();
  mine->Edit();
  mine->FieldByName("PRICE").SetAsFloat(7);
  mine->FieldByName("CODE").SetAsString("ANN1");
  EXPECT_EQ(Refusal([&] { mine->Post(); }), "");
  EXPECT_EQ(Stored("NAME").AsString(), "Bob Street");
  EXPECT_EQ(Stored("PRICE").AsFloat(), 7);
  EXPECT_EQ(Stored("CODE").AsString(), "ANN1");
  // Another column changed by both is refused as ever.
  theirs->Refresh();
  Change(*theirs, "PRICE", 8.0);
  EXPECT_EQ(Refusal([&] { Change(*mine, "PRICE", 9.0); }), kChanged);
}

// A live query over the table, its row changed by a trigger on every write: what the trigger stored is what the
// next write compares with.
TEST_F(WriteConflictTest, ColumnsTheTriggersSetAreReadBackBeforeTheNextWrite) {
  Company().ExecuteImmediate("ALTER TABLE T ADD UPPERNAME VARCHAR(40)");
  Company().ExecuteImmediate(
      "CREATE TRIGGER T_BU FOR T ACTIVE BEFORE INSERT OR UPDATE AS BEGIN NEW.UPPERNAME = UPPER(NEW.NAME); END");
  TQuery q;
  q.RequestLive = true;
  q.SQL = "SELECT ID, NAME, UPPERNAME, STAMP FROM T WHERE ID = 1";
  q.Open();
  for (const char* name : {"first", "second", "third"}) {
    EXPECT_EQ(Refusal([&] { Change(q, "NAME", std::string(name)); }), "");
    EXPECT_EQ(q.FieldByName("UPPERNAME").AsString(), base::UpperCase(name));
    EXPECT_EQ(Refusal([&] { Change(q, "UPPERNAME", std::string("typed")); }), "");
  }
}

// A check set to run as the row is written sees what the other user stored before it and runs in the write's
// own transaction: its refusal leaves nothing of the change written and no transaction open; the field's old
// value is the one read.
TEST_F(WriteConflictTest, ACheckAtTheWriteReadsWhatIsStoredAndItsRefusalWritesNothing) {
  auto mine = Open(Company());
  std::string seenCode, seenOld;
  bool inTransaction = false;
  mine->BeforeWrite = [&](TDataSet& row) {
    TQuery q;
    q.SetDatabase(&Company());
    q.SQL = "SELECT CODE FROM T WHERE ID = 1";
    q.Open();
    seenCode = base::Trim(q.Fields(0).AsString());
    seenOld = row.FieldByName("NAME").OldValue().AsString();
    inTransaction = Company().InTransaction();
    if (seenCode == "SHUT") throw EDatabaseError("The row is shut");
  };
  mine->Edit();
  mine->FieldByName("NAME").SetAsString("Mine");
  other_->Execute("UPDATE T SET CODE = 'SHUT' WHERE ID = 1");
  EXPECT_EQ(Refusal([&] { mine->Post(); }), "The row is shut");
  EXPECT_EQ(seenCode, "SHUT");
  EXPECT_EQ(seenOld, "Acme");
  EXPECT_TRUE(inTransaction);
  EXPECT_FALSE(Company().InTransaction());
  EXPECT_EQ(Stored("NAME").AsString(), "Acme");
  EXPECT_EQ(mine->State(), TDataSetState::dsEdit) << "the edit is offered again";
  other_->Execute("UPDATE T SET CODE = 'OPEN' WHERE ID = 1");
  EXPECT_EQ(Refusal([&] { mine->Post(); }), "");
  EXPECT_EQ(Stored("NAME").AsString(), "Mine");
  EXPECT_FALSE(Company().InTransaction());
}

// Both users write the same value into a column, as two saves that fill a blank flag alike do: the second loses
// nothing of the first and is no conflict.
TEST_F(WriteConflictTest, TheSameValueWrittenByBothUsersIsNoConflict) {
  for (const ColumnCase& c : kColumns) {
    if (c.mine.IsNull()) continue;
    SCOPED_TRACE(c.column);
    WriteFirstRow();
    auto mine = Open(Company());
    auto theirs = Open(*other_);
    Change(*theirs, c.column, c.mine);
    EXPECT_EQ(Refusal([&] { Change(*mine, c.column, c.mine); }), "");
    EXPECT_EQ(Text(Stored(c.column)), Text(theirs->FieldByName(c.column).Value()));
  }
}

}  // namespace
