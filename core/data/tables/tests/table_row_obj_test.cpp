/*
 * Exercises objects that hold one row of a settings table: creating one reads the stored row, or
 * appends a row of defaults if there is none, and Save then inserts or updates it. TTestSettings
 * reads the table without a condition, while TKeyedRow picks its row by a where-value. Creation
 * already loads, so tests insert their rows with SQL before creating an object. Static members of
 * TTestSettings steer its table name and the outcome of Validate, and the fixture resets them
 * before each test.
 */
#include <gtest/gtest.h>

#include "core/data/settings/one_row_settings_obj.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

using namespace core;

namespace {

// A settings row of a test table: NAME (default "Main"), QTY (default 5), ACTIVE (no default).
class TTestSettings : public TOneRowSettingsObj {
 public:
  static inline std::string tableName = "TROSET";
  static inline std::string refusal;  // non-empty: Validate refuses with it
  // With true a refusal reaches the caller as an exception; with false Save just returns false.
  static inline bool showRefusal = true;
  // These values are the column positions, used both to define the columns and to read and write
  // them, so the two uses cannot drift apart.
  enum { colName, colQty, colActive };
  std::string GetTableName() const override { return tableName; }

 protected:
  void DefineColumns() override {
    DefineColumnAt(colName, "NAME", "Main");
    DefineColumnAt(colQty, "QTY", 5.0);
    DefineColumnAt(colActive, "ACTIVE", base::Variant::Null());
  }
  // An empty refusal means the row is valid. The outcome does not depend on the field values, so a
  // test decides it alone.
  bool Validate(std::string& reason, bool& show) override {
    reason = refusal;
    show = showRefusal;
    return refusal.empty();
  }
};

class TableRow : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // No column is NOT NULL, so tests can store nulls that a default replaces or that a
    // where-value of null has to match.
    Company().ExecuteImmediate(
        "CREATE TABLE TROSET (NAME VARCHAR(10), QTY DOUBLE PRECISION, ACTIVE CHAR(1), PIC BLOB SUB_TYPE BINARY)");
    // Static members outlive a test, so a changed table name or refusal would otherwise carry over
    // into the next one.
    TTestSettings::tableName = "TROSET";
    TTestSettings::refusal.clear();
    TTestSettings::showRefusal = true;
  }
  int Rows() {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = "SELECT COUNT(*) AS N FROM TROSET";
    q.Open();
    return q.Fields(0).AsInteger();
  }
  std::string Stored(const std::string& column, const std::string& where = {}) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = "SELECT " + column + " FROM TROSET " + where;
    q.Open();
    return q.Eof() ? "<none>" : q.Fields(0).AsString();
  }
};

TEST_F(TableRow, EmptyTableInsertsOnFirstSaveAndUpdatesAfterwards) {
  auto s = TTableRowObj::Create<TTestSettings>();
  EXPECT_TRUE(s->NewRowAppended);
  EXPECT_EQ(s->GetColumnString(TTestSettings::colName), "Main");
  EXPECT_DOUBLE_EQ(s->GetColumnFloat(TTestSettings::colQty), 5);
  EXPECT_FALSE(s->IsChanged);  // defaults signal no change
  s->LogEnabled = true;
  int saved = 0;
  s->OnAfterSave = [&](void* sender) { EXPECT_EQ(sender, s.get()); ++saved; };
  ASSERT_TRUE(s->Save());
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(Stored("NAME"), "Main");
  EXPECT_TRUE(Stored("ACTIVE").empty());  // a null column is written as NULL
  s->SetColumnBoolean(TTestSettings::colActive, true);
  ASSERT_TRUE(s->Save());
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(Stored("ACTIVE"), "T");
  EXPECT_EQ(saved, 2);
  // Two saves with three lines each: begin, one statement, commit. Index 1 is therefore the
  // statement of the first save and index 4 that of the second.
  ASSERT_EQ(s->LogLines.size(), 6u);
  EXPECT_EQ(s->LogLines[0], "Begin transaction.");
  EXPECT_EQ(s->LogLines[1].rfind("INSERT INTO TROSET", 0), 0u) << s->LogLines[1];
  EXPECT_EQ(s->LogLines[2], "Commit transaction.");
  EXPECT_EQ(s->LogLines[4].rfind("UPDATE TROSET", 0), 0u) << s->LogLines[4];

  // A second object reads what was saved, not the defaults.
  auto again = TTableRowObj::Create<TTestSettings>();
  EXPECT_FALSE(again->NewRowAppended);
  EXPECT_TRUE(again->GetColumnBoolean(TTestSettings::colActive));
}

TEST_F(TableRow, FieldSetBackToItsOldValueLeavesTheRowUnchanged) {
  Company().Execute("INSERT INTO TROSET (NAME, QTY) VALUES ('A', 1)");
  auto s = TTableRowObj::Create<TTestSettings>();
  int changes = 0, fieldChanges = 0, posted = 0;
  s->OnChange = [&](void*) { ++changes; };
  s->OnFieldChange = [&](db::TField&) { ++fieldChanges; };
  s->OnRowPosted = [&](db::TDataSet&) { ++posted; };
  TPrimaryDSet& d = s->EditDataSet();
  d.Edit();
  EXPECT_EQ(changes, 1);  // the start of an edit signals at once
  d.FieldByName("NAME").SetAsString("B");
  d.FieldByName("NAME").SetAsString("A");
  d.Post();
  // Both assignments are reported, although the second one restores the old value.
  EXPECT_EQ(fieldChanges, 2);
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(changes, 1);  // no change after the post
  EXPECT_EQ(s->GetUpdateState(), rusUnchanged);

  d.Edit();
  d.FieldByName("QTY").SetAsFloat(2);
  d.Post();
  // The second edit adds two signals to the first one: its start makes 2, and the post that leaves
  // the row modified makes 3.
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(s->GetUpdateState(), rusModified);
  EXPECT_TRUE(s->IsChanged);
  // QTY 2 was never saved, so reading the row again drops it and clears the change state.
  s->Load();
  EXPECT_FALSE(s->IsChanged);
  EXPECT_EQ(s->GetUpdateState(), rusUnchanged);
}

TEST_F(TableRow, ValidationFailureSavesNothingAndNamesTheField) {
  auto s = TTableRowObj::Create<TTestSettings>();
  // This text alone makes Validate refuse; the blank NAME set below only fits the message.
  TTestSettings::refusal = "Field NAME must not be blank.";
  s->SetColumnString(TTestSettings::colName, "");
  try {
    s->Save();
    FAIL() << "no refusal";
  } catch (const ETableRowValidateException& e) {
    EXPECT_STREQ(e.what(), "Sorry - Save failed: Field NAME must not be blank.");
  }
  // The same refusal again, now without being shown: no exception, just false.
  TTestSettings::showRefusal = false;
  EXPECT_FALSE(s->Save());
  EXPECT_EQ(Rows(), 0);
  EXPECT_FALSE(Company().InTransaction());
}

TEST_F(TableRow, MissingTableIsNamed) {
  TTestSettings::tableName = "NOSUCHSETTINGS";
  std::unique_ptr<TTestSettings> instance;
  try {
    CreateSettingsInstance(instance);
    FAIL() << "no error";
  } catch (const ETableRowTableMissingException& e) {
    EXPECT_STREQ(e.what(), "The NOSUCHSETTINGS table has not been created, please make sure you have run the "
                           "latest database update procedure.");
  }
  // A failed creation leaves the pointer empty, so the next call can try again once the table name
  // is right.
  EXPECT_FALSE(instance);
  TTestSettings::tableName = "TROSET";
  // True means that an instance was created. The second call finds one, returns false and keeps
  // the same object.
  EXPECT_TRUE(CreateSettingsInstance(instance));
  TTestSettings* first = instance.get();
  EXPECT_FALSE(CreateSettingsInstance(instance));
  EXPECT_EQ(instance.get(), first);
}

TEST_F(TableRow, TransactionsBelongToWhoStartedThem) {
  auto s = TTableRowObj::Create<TTestSettings>();
  Company().StartTransaction();
  EXPECT_THROW(s->Save(), EVyxError);  // owning transactions: a pending one is refused and left alone
  EXPECT_TRUE(Company().InTransaction());
  s->OwnsTransaction = false;
  EXPECT_TRUE(s->Save());
  EXPECT_TRUE(Company().InTransaction());  // never committed by the object
  Company().Rollback();
  // The caller's rollback removes the inserted row, which shows that the save ran inside the
  // caller's transaction.
  EXPECT_EQ(Rows(), 0);

  // A database error: rolled back when owned, passed on as a save error when shared.
  s->SetColumnString(TTestSettings::colName, "far too long for the column");
  Company().StartTransaction();
  EXPECT_THROW(s->Save(), ETableRowSaveToDBException);
  // In a shared transaction the object must not roll back, because that would also undo the
  // caller's other work; ending it stays with the caller.
  EXPECT_TRUE(Company().InTransaction());
  Company().Rollback();
  s->OwnsTransaction = true;
  EXPECT_THROW(s->Save(), db::EDatabaseError);
  EXPECT_FALSE(Company().InTransaction());
  EXPECT_EQ(Rows(), 0);
}

// A row object keyed by a where-column.
class TKeyedRow : public TOneRowSettingsObj {
 public:
  std::string GetTableName() const override { return "TROSET"; }
  using TTableRowObj::DefineColumn;

 protected:
  void DefineColumns() override {
    DefineColumn("QTY", 1.0);
    DefineColumn("NAME", base::Variant::Null());
    // Column names match without regard to case, so qty is found as QTY at position 0.
    EXPECT_EQ(DefineColumn("qty", 9.0), 0);  // a second definition keeps the first position and default
    // A null where-value has to become IS NULL in the statement, as a comparison with = NULL
    // matches no row in SQL.
    SetWhereValue("ACTIVE", base::Variant::Null());
  }
};

TEST_F(TableRow, ColumnsWhereColumnsAndStatements) {
  Company().Execute("INSERT INTO TROSET (NAME, QTY, ACTIVE) VALUES ('X', 3, 'T')");
  Company().Execute("INSERT INTO TROSET (NAME, QTY, ACTIVE) VALUES ('Y', NULL, NULL)");
  auto k = TTableRowObj::Create<TKeyedRow>();
  EXPECT_NE(k->GetSelectSQL().find("ACTIVE IS NULL"), std::string::npos) << k->GetSelectSQL();
  // Position 1 is NAME, the second column defined. Y is read because X has ACTIVE T and does not
  // meet the condition.
  EXPECT_EQ(k->GetColumnString(1), "Y");
  EXPECT_DOUBLE_EQ(k->GetColumnFloat(0), 1);  // the default fills the null
  EXPECT_THROW(k->DefineColumn("OTHER", 1), ETableRowException);  // open
  std::unique_ptr<db::TParams> params;
  k->SetColumnString(1, "Z");
  // Called just to look at the text and its parameters. The row is already stored, so the Save
  // below updates it.
  std::string insert = k->GetInsertSQL(params);
  // ACTIVE begins two characters after the opening bracket, which leaves no room for another
  // column before it.
  EXPECT_EQ(insert.find("ACTIVE"), insert.find("(") + 2) << insert;  // key columns first
  ASSERT_TRUE(params);
  EXPECT_EQ(params->ParamByName("NAME").AsString(), "Z");
  ASSERT_TRUE(k->Save());
  // The table holds two rows, and an update without the where-column would have overwritten X as
  // well.
  EXPECT_EQ(Stored("NAME", "WHERE ACTIVE = 'T'"), "X");  // only the keyed row was written
  EXPECT_EQ(Stored("NAME", "WHERE ACTIVE IS NULL"), "Z");
}

TEST_F(TableRow, WhereColumnIsReadOnlyAndPositionsPad) {
  class TPadded : public TOneRowSettingsObj {
   public:
    std::string GetTableName() const override { return "TROSET"; }

   protected:
    void DefineColumns() override {
      // Starting at position 3 leaves 0 to 2 undefined. They are filled with columns named NULL,
      // so three fillers and two real columns make five.
      DefineColumnAt(3, "NAME", base::Variant::Null());
      DefineColumnAt(4, "ACTIVE", base::Variant::Null());
      // The value both selects the row to load and locks NAME against edits, since a changed NAME
      // would no longer match the condition.
      SetWhereValue("NAME", "W");
    }
  };
  Company().Execute("INSERT INTO TROSET (NAME, ACTIVE) VALUES ('W', 'F')");
  auto p = TTableRowObj::Create<TPadded>();
  ASSERT_EQ(p->ColumnCount(), 5);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p->ColumnName(i), "NULL");
  p->EditDataSet().Edit();
  try {
    p->EditDataSet().FieldByName("NAME").SetAsString("V");
    FAIL() << "where field written";
  } catch (const ETableRowValidateException& e) {
    EXPECT_STREQ(e.what(), "Field NAME is a read-only where field.");
  }
  EXPECT_EQ(p->EditDataSet().FieldByName("NAME").AsString(), "W");
}

}  // namespace

namespace {

TEST_F(TableRow, PostsAreHeardWhileControlsAreDisabled) {
  Company().Execute("INSERT INTO TROSET (NAME, QTY) VALUES ('A', 1)");
  auto s = TTableRowObj::Create<TTestSettings>();
  int posted = 0, changes = 0;
  s->OnRowPosted = [&](db::TDataSet&) { ++posted; };
  s->OnChange = [&](void*) { ++changes; };
  db::TDataSet& edit = s->EditDataSet();
  edit.DisableControls();
  // Opens an edit without posting it; the explicit Post below is the one being counted.
  s->SetColumnString(TTestSettings::colName, "B");
  edit.Post();
  EXPECT_EQ(posted, 1) << "heard at the post, not when the controls come back";
  EXPECT_GE(changes, 1);
  EXPECT_TRUE(s->IsChanged);
  edit.EnableControls();
  // Enabling the controls must not report the same post a second time.
  EXPECT_EQ(posted, 1);
  ASSERT_TRUE(s->Save());
  EXPECT_EQ(Stored("NAME"), "B");
}

// Two users' settings objects over one row: the second save of a setting the first also saved is refused,
// writes nothing and shows the first user's value; a setting the first left alone is saved beside theirs.
TEST_F(TableRow, TheSecondSaveOfASettingAnotherUserSavedMeanwhileIsRefusedAndShowsTheirs) {
  Company().Execute("INSERT INTO TROSET (NAME, QTY) VALUES ('A', 1)");
  // Both objects read NAME A and QTY 1 before either saves, so each starts from the same stored
  // values.
  auto mine = TTableRowObj::Create<TTestSettings>();
  auto theirs = TTableRowObj::Create<TTestSettings>();
  theirs->SetColumnString(TTestSettings::colName, "Theirs");
  ASSERT_TRUE(theirs->Save());
  // This object still holds the outdated NAME A, but it changed only QTY, so the save passes and
  // leaves the other NAME in place.
  mine->SetColumnFloat(TTestSettings::colQty, 3);
  ASSERT_TRUE(mine->Save());
  EXPECT_EQ(Stored("NAME || '/' || CAST(QTY AS INTEGER)"), "Theirs/3");

  // NAME was read as A and is now stored as Theirs, so this save rests on a value that is no
  // longer there.
  mine->SetColumnString(TTestSettings::colName, "Mine");
  std::string refusal;
  try {
    mine->Save();
  } catch (const db::EDatabaseError& e) {
    refusal = e.ServerMessage();
  }
  EXPECT_EQ(refusal.rfind("Record not found or changed by another user", 0), 0u) << refusal;
  EXPECT_EQ(Stored("NAME"), "Theirs");
  // No Load is called here: the refused save itself has replaced Mine with the stored value.
  EXPECT_EQ(mine->GetColumnString(TTestSettings::colName), "Theirs");
  // Read again, the setting saves as any other, and the other user's next save of it is refused in turn.
  mine->SetColumnString(TTestSettings::colName, "Mine");
  ASSERT_TRUE(mine->Save());
  EXPECT_EQ(Stored("NAME"), "Mine");
  // Now this object is the outdated one: it last saved Theirs, while Mine is stored.
  theirs->SetColumnString(TTestSettings::colName, "Again");
  EXPECT_THROW(theirs->Save(), db::EDatabaseError);
  EXPECT_EQ(Stored("NAME"), "Mine");
}

}  // namespace
