/*
 * Drives multi-row table objects against a test database: rows are loaded into an edit data set,
 * changed and posted there, written by Save, and the tables are then read back with plain SQL.
 * TMrParent holds the main rows and registers two sub-tables: TMrChild rows are created and
 * deleted along with their parent, while TMrItems rows exist on their own and are attached or
 * detached. A sub-table object shows the rows of the parent row that is current, so a test
 * positions the parent before asking for one. The static switch withSubTables takes effect while a
 * parent object is being set up, so a test sets it before creating one.
 */
#include <gtest/gtest.h>

#include "core/data/tables/multi_row_values_obj.h"
#include "platform/db/query.h"
#include "core/data/tests/company_rows.h"
#include "testing/db_fixture.h"

using namespace core;

namespace {

// Children of an MRPARENT row: edited with it, linked by CODE.
class TMrChild : public TSubTableEditObj {
 public:
  static std::string StaticClassName() { return "TMrChild"; }
  // A pair names the sub-table's own column first and the parent's second: PCODE of a child takes
  // the value of CODE in its parent.
  static void GetLinkColumns(TLinkColNamePairs& pairs) { pairs.Put("PCODE", "CODE"); }
  std::string GetTableName() const override { return "MRCHILD"; }

 protected:
  void DefineColumns() override {
    DefineColumnAt(0, "PCODE", base::Variant::Null());
    DefineKeyColumnAt(1, "LINE", "Line", base::Variant::Null());
    DefineColumnAt(2, "TXT", base::Variant::Null());
    AddKeyColumn("PCODE");
    AddOrderByColumn("LINE");
  }
};

// Rows of MRITEM that exist by themselves and are attached to a parent through GRP.
class TMrItems : public TSubTableUpdOnlyObj {
 public:
  static std::string StaticClassName() { return "TMrItems"; }
  static void GetLinkColumns(TLinkColNamePairs& pairs) { pairs.Put("GRP", "CODE"); }
  std::string GetTableName() const override { return "MRITEM"; }

 protected:
  void DefineColumns() override {
    DefineColumnAt(0, "ITEM", base::Variant::Null());
    DefineColumnAt(1, "GRP", base::Variant::Null());
    DefineColumnAt(2, "NOTE", base::Variant::Null());
    // GRP is not part of the key, so attaching or detaching an item changes a plain column and the
    // item keeps its identity.
    AddKeyColumn("ITEM");
    AddOrderByColumn("ITEM");
    // In a loaded row NOTE may be edited while ITEM is refused. A newly appended row still takes
    // an ITEM, because that value names the stored row to attach.
    UpdatableColumns.Add("NOTE");
  }
};

class TMrParent : public TTableEditObj {
 public:
  static inline bool withSubTables = true;
  std::string ClassName() const override { return "TMrParent"; }
  std::string GetTableName() const override { return "MRPARENT"; }

 protected:
  void DefineColumns() override {
    // The label Code appears in the save-time message about a key used twice, whereas the message
    // raised at a post names the column itself, CODE.
    DefineKeyColumnAt(0, "CODE", "Code", base::Variant::Null());
    DefineColumnAt(1, "NAME", base::Variant::Null());
    AddRequiredColumn("NAME", "Name");
    DefineColumnAt(2, "QTY", 1.0);
    DefineColumnAt(3, "STAMP", base::Variant::Null());
    AddOrderByColumn("CODE");
  }
  void RegisterSubTables() override {
    if (!withSubTables) return;
    RegisterSubTableClass<TMrChild>();
    RegisterSubTableClass<TMrItems>();
  }
};

// A parent whose sub-table links to a column the parent does not have.
class TBadLinkChild : public TSubTableEditObj {
 public:
  static std::string StaticClassName() { return "TBadLinkChild"; }
  static void GetLinkColumns(TLinkColNamePairs& pairs) { pairs.Put("PCODE", "NOSUCH"); }
  std::string GetTableName() const override { return "MRCHILD"; }

 protected:
  void DefineColumns() override { DefineKeyColumnAt(0, "LINE", "Line", base::Variant::Null()); }
};
class TBadLinkParent : public TMrParent {
 protected:
  // Replaces the inherited registration altogether, so withSubTables has no effect here and the
  // faulty link is the one thing that can stop the creation.
  void RegisterSubTables() override { RegisterSubTableClass<TBadLinkChild>(); }
};

// Seeds two parents: A has children 1 and 2 and item I1, B has child 1, and item I2 belongs to
// nobody. The tests rely on these rows and counts, for example on three children in all after a
// rollback.
class TableEdit : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // The switch is static and keeps the value an earlier test gave it; left at false, the next
    // test would run without sub-tables.
    TMrParent::withSubTables = true;
    Company().ExecuteImmediate(
        "CREATE TABLE MRPARENT (CODE VARCHAR(10) NOT NULL PRIMARY KEY, NAME VARCHAR(30), QTY DOUBLE PRECISION, "
        "STAMP TIMESTAMP)");
    // No foreign key ties children to MRPARENT, so the database neither cascades nor blocks a
    // delete: what happens to the children comes from the object's own statements.
    Company().ExecuteImmediate(
        "CREATE TABLE MRCHILD (PCODE VARCHAR(10) NOT NULL, LINE VARCHAR(10) NOT NULL, TXT VARCHAR(30), "
        "PRIMARY KEY (PCODE, LINE))");
    Company().ExecuteImmediate(
        "CREATE TABLE MRITEM (ITEM VARCHAR(10) NOT NULL PRIMARY KEY, GRP VARCHAR(10), NOTE VARCHAR(20))");
    Exec("INSERT INTO MRPARENT (CODE, NAME, QTY) VALUES ('A', 'Alpha', 1)");
    Exec("INSERT INTO MRPARENT (CODE, NAME, QTY) VALUES ('B', 'Beta', 2)");
    Exec("INSERT INTO MRCHILD (PCODE, LINE, TXT) VALUES ('A', '1', 'a1')");
    Exec("INSERT INTO MRCHILD (PCODE, LINE, TXT) VALUES ('A', '2', 'a2')");
    Exec("INSERT INTO MRCHILD (PCODE, LINE, TXT) VALUES ('B', '1', 'b1')");
    Exec("INSERT INTO MRITEM (ITEM, GRP) VALUES ('I1', 'A')");
    Exec("INSERT INTO MRITEM (ITEM, GRP) VALUES ('I2', NULL)");
  }
  // Commits at once, so that no transaction is left pending when a Save wants to start its own.
  void Exec(const std::string& sql) { core_test::ExecCommitted(Company(), sql); }
  std::string Select(const std::string& sql) { return core_test::SelectRows(Company(), sql); }
  // The rows are read before a test can set LogEnabled on the returned object, so its log starts
  // after this load.
  std::unique_ptr<TMrParent> Open() {
    auto obj = TTableRowObj::Create<TMrParent>();
    obj->Load();
    return obj;
  }
  // Begins an edit only if none is open and leaves the row unposted, so several fields can be set
  // before one post. The caller has to post.
  static void Set(db::TDataSet& d, const std::string& field, const std::string& value) {
    if (!d.IsEditing()) d.Edit();
    d.FieldByName(field).SetAsString(value);
  }
  // Columns not listed keep their defaults. The post belongs to the helper, so a row refused at
  // its post throws from here.
  static void AppendRow(db::TDataSet& d, const std::vector<std::pair<std::string, std::string>>& values) {
    d.Append();
    for (const auto& v : values) d.FieldByName(v.first).SetAsString(v.second);
    d.Post();
  }
  static bool HasUpdate(const TTableRowObj& obj) {
    for (const auto& line : obj.LogLines)
      if (line.rfind("UPDATE", 0) == 0) return true;
    return false;
  }
  const std::string parents = "SELECT CODE, NAME FROM MRPARENT ORDER BY CODE";
};

TEST_F(TableEdit, LoadsRowsInOrderWithDefaultsAndNewRowsGetTheirDefaults) {
  auto obj = Open();
  EXPECT_EQ(obj->GetRowCount(), 2);
  // The main table is read under the alias TBL, the name that join conditions use to refer to it.
  EXPECT_EQ(obj->GetSelectSQL().find("FROM MRPARENT TBL") != std::string::npos, true) << obj->GetSelectSQL();
  obj->MoveFirst();
  EXPECT_EQ(obj->FindField("CODE")->AsString(), "A");
  AppendRow(obj->EditDataSet(), {{"CODE", "C"}, {"NAME", "Gamma"}});
  // AppendRow was given no QTY, so the 1 can only be the column's default.
  EXPECT_DOUBLE_EQ(obj->FindField("QTY")->AsFloat(), 1.0);
  EXPECT_EQ(obj->GetUpdateState(), rusInserted);
  EXPECT_EQ(obj->GetRowId(), 3);  // the two loaded rows took 1 and 2
  ASSERT_TRUE(obj->Save());
  EXPECT_EQ(Select("SELECT CODE, QTY FROM MRPARENT WHERE CODE = 'C'"), "C,1");
}

// X is not stored yet, so both rows pass their posts, and the clash shows up only when Save
// compares the rows held by the object. The valid change to row A is added to prove that it is
// held back too.
TEST_F(TableEdit, KeyUsedTwiceInTheGridIsRefusedAtSaveAndNothingIsWritten) {
  auto obj = Open();
  AppendRow(obj->EditDataSet(), {{"CODE", "X"}, {"NAME", "One"}});
  AppendRow(obj->EditDataSet(), {{"CODE", "X"}, {"NAME", "Two"}});
  obj->MoveFirst();
  Set(obj->EditDataSet(), "NAME", "Changed");
  obj->PostRow();
  try {
    obj->Save();
    FAIL() << "saved";
  } catch (const ETableRowValidateException& e) {
    EXPECT_STREQ(e.what(), "Sorry - Save failed: Duplicate values not allowed: \r\nCode = X used more than once.");
  }
  EXPECT_EQ(Select(parents), "A,Alpha|B,Beta");
}

TEST_F(TableEdit, NewKeyThatAlreadyExistsIsRefusedAtItsPostIgnoringCase) {
  auto obj = Open();
  db::TDataSet& d = obj->EditDataSet();
  d.Append();
  // Lower case on purpose: the stored key is B, and the message is expected to name it in upper
  // case.
  d.FieldByName("CODE").SetAsString("b");
  d.FieldByName("NAME").SetAsString("Other");
  try {
    d.Post();
    FAIL() << "posted";
  } catch (const ETableRowValidateException& e) {
    EXPECT_STREQ(e.what(), "Sorry - Duplicate values not allowed: \r\nCODE B already exists.");
  }
  // The refused post leaves the insert open, so the user could correct the key and post again.
  // Here Cancel drops the row before Save runs.
  EXPECT_EQ(d.State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(d.FieldByName("NAME").AsString(), "Other");  // the user's values stay
  d.Cancel();
  // Fails only if Save returns true and the stored rows differ. Either result of a Save with
  // nothing to write is accepted.
  EXPECT_FALSE(obj->Save() && Select(parents) != "A,Alpha|B,Beta");
  EXPECT_EQ(Select(parents), "A,Alpha|B,Beta");
}

TEST_F(TableEdit, RequiredAndKeyColumnsNeedValues) {
  auto obj = Open();
  // Two blanks count as no value. The post lets the row through, because required columns are
  // checked at Save.
  AppendRow(obj->EditDataSet(), {{"CODE", "N"}, {"NAME", "  "}});
  try {
    obj->Save();
    FAIL() << "saved";
  } catch (const ETableRowValidateException& e) {
    EXPECT_STREQ(e.what(), "Sorry - Save failed: \r\nName requires a value.");
  }
  EXPECT_EQ(Select(parents), "A,Alpha|B,Beta");
}

TEST_F(TableEdit, ChangedKeyIsUpdatedByItsOldKey) {
  TMrParent::withSubTables = false;  // a key that sub-tables link to cannot change in a loaded row
  auto obj = Open();
  obj->LogEnabled = true;
  ASSERT_TRUE(obj->Locate("CODE", {base::Variant("B")}));
  Set(obj->EditDataSet(), "CODE", "Z  ");  // stored trimmed
  obj->PostRow();
  EXPECT_EQ(obj->GetUpdateState(), rusModified);
  ASSERT_TRUE(obj->Save());
  EXPECT_EQ(Select(parents), "A,Alpha|Z,Beta");
  bool sawOldKey = false;
  // K_CODE carries the key as loaded, B, since the stored row cannot be found under the new key Z.
  // CODE stands alone in the SET list because NAME, QTY and STAMP did not change. The comparison
  // is by prefix, so the statement may go on after this text.
  for (const auto& line : obj->LogLines)
    if (line.rfind("UPDATE MRPARENT SET CODE = :CODE WHERE CODE = :K_CODE", 0) == 0) sawOldKey = true;
  EXPECT_TRUE(sawOldKey);
}

// The update state comes from comparing a row with its stored values, not from whether it was
// edited: Alpha to Other gives modified, and back to Alpha gives unchanged.
TEST_F(TableEdit, RowsEditedBackOrDeletedAndAddedAgainWriteNothing) {
  TMrParent::withSubTables = false;
  auto obj = Open();
  obj->LogEnabled = true;
  db::TDataSet& d = obj->EditDataSet();
  obj->MoveFirst();
  Set(d, "NAME", "Other");
  d.Post();
  EXPECT_EQ(obj->GetUpdateState(), rusModified);
  Set(d, "NAME", "Alpha");
  d.Post();
  EXPECT_EQ(obj->GetUpdateState(), rusUnchanged);
  // B deleted, then added again with the same values and edited once: it is the stored row again.
  ASSERT_TRUE(obj->Locate("CODE", {base::Variant("B")}));
  // The delete is pending and B is still in the table. The check for existing keys at the post
  // below must therefore let B through, as its stored row is marked for deletion in this same
  // object.
  obj->DeleteRow();
  // QTY has to be given: the default 1 would differ from the stored 2, and the row would no longer
  // equal the stored one.
  AppendRow(d, {{"CODE", "B"}, {"NAME", "Beta"}, {"QTY", "2"}});
  Set(d, "NAME", "Beta");
  d.Post();
  EXPECT_EQ(obj->GetUpdateState(), rusUnchanged);
  ASSERT_TRUE(obj->Save());
  // Only the three writing statements are ruled out; other log lines, such as those about a
  // transaction, are not looked at.
  for (const auto& line : obj->LogLines) {
    EXPECT_EQ(line.rfind("UPDATE", 0), std::string::npos) << line;
    EXPECT_EQ(line.rfind("DELETE", 0), std::string::npos) << line;
    EXPECT_EQ(line.rfind("INSERT", 0), std::string::npos) << line;
  }
  EXPECT_EQ(Select(parents), "A,Alpha|B,Beta");
}

TEST_F(TableEdit, SubTableRowsFollowANewParentsKeyAndAreWrittenWithIt) {
  auto obj = Open();
  db::TDataSet& d = obj->EditDataSet();
  // The appended row stays current after its post, so the sub-table fetched next is the one of N.
  AppendRow(d, {{"CODE", "N"}, {"NAME", "New"}});
  TMrChild& child = obj->GetSubTable<TMrChild>();
  EXPECT_EQ(child.GetRowCount(), 0);
  // PCODE is left out because the link fills it from the parent's CODE, as the check on PCODE
  // below confirms.
  AppendRow(child.EditDataSet(), {{"LINE", "1"}, {"TXT", "n1"}});
  AppendRow(child.EditDataSet(), {{"LINE", "2"}, {"TXT", "n2"}});
  EXPECT_EQ(child.FindField("PCODE")->AsString(), "N");
  EXPECT_TRUE(obj->HasModifiedSubTables());
  // Allowed because N is not stored yet; in a loaded row with sub-tables the same assignment
  // raises.
  Set(d, "CODE", "M");  // the new parent's key changes: its children follow
  d.Post();
  EXPECT_EQ(child.FindField("PCODE")->AsString(), "M");
  ASSERT_TRUE(obj->Save());  // the same INSERT text runs once per child
  EXPECT_EQ(Select("SELECT PCODE, LINE, TXT FROM MRCHILD WHERE PCODE = 'M' ORDER BY LINE"), "M,1,n1|M,2,n2");
  // Nothing may be left under the parent's first key, which would be orphaned children.
  EXPECT_EQ(Select("SELECT COUNT(*) FROM MRCHILD WHERE PCODE = 'N'"), "0");
}

TEST_F(TableEdit, LinkColumnsOfLoadedRowsAndSubTablesAreReadOnly) {
  auto obj = Open();
  obj->MoveFirst();
  db::TDataSet& d = obj->EditDataSet();
  // The refusal is expected at the assignment itself, not at the post, so the edit is still open
  // afterwards and has to be cancelled.
  d.Edit();
  try {
    d.FieldByName("CODE").SetAsString("Q");
    FAIL() << "changed";
  } catch (const ETableRowValidateException& e) {
    EXPECT_STREQ(e.what(), "Field CODE is a read-only sub-table link field.");
  }
  d.Cancel();
  TMrChild& child = obj->GetSubTable<TMrChild>();
  EXPECT_EQ(child.GetRowCount(), 2);
  child.EditDataSet().Edit();
  // B is an existing parent and is refused all the same: a child cannot be moved to another parent
  // by writing its link column.
  EXPECT_THROW(child.EditDataSet().FieldByName("PCODE").SetAsString("B"), ETableRowValidateException);
  child.EditDataSet().Cancel();
  TMrItems& items = obj->GetSubTable<TMrItems>();
  // Of the two items only I1 has GRP A; I2 has a null there and belongs to no parent.
  ASSERT_EQ(items.GetRowCount(), 1);
  items.EditDataSet().Edit();
  try {
    items.EditDataSet().FieldByName("ITEM").SetAsString("I9");
    FAIL() << "changed";
  } catch (const ETableRowValidateException& e) {
    EXPECT_STREQ(e.what(), "Field ITEM is not an Updatable field.");
  }
  items.EditDataSet().FieldByName("NOTE").SetAsString("noted");  // an updatable column
  items.EditDataSet().Post();
}

TEST_F(TableEdit, DeletingAParentDeletesItsChildrenAndDetachesItsItemsInOneTransaction) {
  auto obj = Open();
  obj->LogEnabled = true;
  ASSERT_TRUE(obj->Locate("CODE", {base::Variant("A")}));
  // Deletes the parent row alone. Removing its children and clearing GRP in its items is left to
  // Save.
  obj->DeleteRow();
  ASSERT_TRUE(obj->Save());
  EXPECT_EQ(Select(parents), "B,Beta");
  EXPECT_EQ(Select("SELECT PCODE, LINE FROM MRCHILD ORDER BY PCODE, LINE"), "B,1");
  // I1 survives its parent with GRP set to null, whereas the children of A are gone.
  EXPECT_EQ(Select("SELECT ITEM, GRP FROM MRITEM ORDER BY ITEM"), "I1,<null>|I2,<null>");
  ASSERT_GE(obj->LogLines.size(), 2u);
  // The first and last log lines bracket the statements: the transaction opens before the first
  // write and is committed after the last one.
  EXPECT_EQ(obj->LogLines.front(), "Begin transaction.");
  EXPECT_EQ(obj->LogLines.back(), "Commit transaction.");
}

// Three pieces of work are pending in one Save: B is renamed, A is deleted, and B gets a child the
// database cannot store. That failure must undo the other two.
TEST_F(TableEdit, AFailingChildWriteRollsBackTheParent) {
  auto obj = Open();
  ASSERT_TRUE(obj->Locate("CODE", {base::Variant("B")}));
  Set(obj->EditDataSet(), "NAME", "Renamed");
  obj->PostRow();
  ASSERT_TRUE(obj->Locate("CODE", {base::Variant("A")}));
  obj->DeleteRow();
  // The sub-table depends on the current parent row, so the lambda goes back to B first. It
  // returns a pointer so that the result can be bound to a reference.
  TMrChild& child = *[&] {
    obj->Locate("CODE", {base::Variant("B")});
    return &obj->GetSubTable<TMrChild>();
  }();
  AppendRow(child.EditDataSet(), {{"LINE", "2"}, {"TXT", std::string(40, 'x')}});  // too long for TXT
  EXPECT_ANY_THROW(obj->Save());
  EXPECT_EQ(Select(parents), "A,Alpha|B,Beta");
  // Still the three seeded rows, among them the two of A whose deletion belonged to the same save.
  EXPECT_EQ(Select("SELECT COUNT(*) FROM MRCHILD"), "3");
  EXPECT_FALSE(Company().InTransaction());
}

TEST_F(TableEdit, UpdateOnlySubTableAttachesUpdatesAndDetaches) {
  auto obj = Open();
  ASSERT_TRUE(obj->Locate("CODE", {base::Variant("B")}));
  TMrItems& items = obj->GetSubTable<TMrItems>();
  EXPECT_EQ(items.GetRowCount(), 0);
  // I2 is already stored, and a second insert would break the primary key. Appending it here means
  // attaching: the save sets GRP to B and writes NOTE on the existing row.
  AppendRow(items.EditDataSet(), {{"ITEM", "I2"}, {"NOTE", "second"}});
  // Moving away from B must not lose the pending row for I2; the final check finds it attached to
  // B.
  ASSERT_TRUE(obj->Locate("CODE", {base::Variant("A")}));
  TMrItems& itemsOfA = obj->GetSubTable<TMrItems>();
  itemsOfA.DeleteRow();  // I1 leaves A
  ASSERT_TRUE(obj->Save());
  EXPECT_EQ(Select("SELECT ITEM, GRP, NOTE FROM MRITEM ORDER BY ITEM"), "I1,<null>,<null>|I2,B,second");
}

TEST_F(TableEdit, SubTableSavedOnItsOwnRaises) {
  auto obj = Open();
  obj->MoveFirst();
  TMrChild& child = obj->GetSubTable<TMrChild>();
  // Sub-table rows are written by the parent's Save within its transaction. A direct call raises
  // even though nothing was changed here.
  EXPECT_THROW(child.Save(), ETableRowSaveToDBException);
}

TEST_F(TableEdit, DeclarationErrors) {
  auto obj = Open();
  // Keys are part of the declaration and are fixed while the object is open; the joins below are
  // added after Close.
  EXPECT_THROW(obj->AddKeyColumn("NAME"), ETableRowException);  // open
  obj->Close();
  try {
    // Refused in lower case too, since it would clash with the alias TBL of the main table.
    obj->AddJoin("X", "tbl", "JOIN", "1=1");
    FAIL();
  } catch (const ETableRowException& e) {
    EXPECT_STREQ(e.what(), "Join alias cannot be 'tbl'");
  }
  // An empty alias asks for the next free letter, and #joinalias# in the condition becomes that
  // letter and a dot, giving A.PCODE.
  TMRJoin& first = obj->AddJoin("MRCHILD", "", "LEFT JOIN", "#joinalias#PCODE = TBL.CODE");
  EXPECT_EQ(first.Alias, "A");
  EXPECT_EQ(first.Expr2, "A.PCODE = TBL.CODE");
  EXPECT_EQ(obj->AddJoin("MRCHILD", "A", "JOIN", "1=1").Alias, "B");  // a used alias is replaced
  // A and B are taken, so the 24 rounds from 2 to 25 use up C to Z, and the next join finds no
  // letter left.
  for (int i = 2; i < 26; ++i) obj->AddJoin("MRCHILD", "", "JOIN", "1=1");
  try {
    obj->AddJoin("MRCHILD", "", "JOIN", "1=1");
    FAIL();
  } catch (const ETableRowException& e) {
    EXPECT_STREQ(e.what(), "All default aliases have been used up");
  }
  try {
    // The link is checked against the parent's columns during creation, so the mistake surfaces
    // before any row is loaded.
    TTableRowObj::Create<TBadLinkParent>();
    FAIL();
  } catch (const ETableRowException& e) {
    EXPECT_STREQ(e.what(),
                 "Sub table class TBadLinkChild has defined a link field NOSUCH which is not defined for parent class "
                 "TMrParent");
  }
  TMrParent::withSubTables = false;
  auto plain = Open();
  // Asking for a class that was not registered raises instead of returning an empty sub-table.
  EXPECT_THROW(plain->GetSubTable<TMrChild>(), ETableRowException);
}

// A date-time where-value keeps its time of day, so rows of the same day at another time stay out.
TEST_F(TableEdit, DateTimeWhereValueKeepsItsTime) {
  TMrParent::withSubTables = false;
  Exec("UPDATE MRPARENT SET STAMP = '2024-03-05 10:00:00' WHERE CODE = 'A'");
  // B holds midnight, which is what the where-value would become if its time were cut off; the
  // load would then find B instead of A.
  Exec("UPDATE MRPARENT SET STAMP = '2024-03-05 00:00:00' WHERE CODE = 'B'");
  auto obj = TTableRowObj::Create<TMrParent>();
  base::TDateTime tenOClock = base::EncodeDateTime(2024, 3, 5, 10, 0, 0, 0);
  // Has to come before Load, because the value decides which rows are read.
  obj->SetWhereValue("STAMP", base::Variant(tenOClock));
  obj->Load();
  ASSERT_EQ(obj->GetRowCount(), 1);
  EXPECT_EQ(obj->FindField("CODE")->AsString(), "A");
}

TEST_F(TableEdit, ReLocatorFindsTheRowAfterAReload) {
  auto obj = Open();
  ASSERT_TRUE(obj->Locate("CODE", {base::Variant("B")}));
  // Remembers the row that is current now, so it has to be built before the reload.
  TTblObjReLocator keep(*obj);
  obj->Load();
  EXPECT_TRUE(keep.Relocate(*obj));
  EXPECT_EQ(obj->FindField("CODE")->AsString(), "B");
  Exec("DELETE FROM MRCHILD WHERE PCODE = 'B'");
  Exec("DELETE FROM MRPARENT WHERE CODE = 'B'");
  obj->Load();
  EXPECT_FALSE(keep.Relocate(*obj));
  // With the row gone, Relocate reports false and the object stands on the first row.
  EXPECT_EQ(obj->FindField("CODE")->AsString(), "A");
}

// Another user's change saved between this object's load and its save: a change of a column this save changes
// too, or of a row it deletes, or the row deleted, refuses the save; nothing of it is written and the object
// shows what is stored. A change of another column stands beside this one. A value read with the engine's
// precision and changed here compares as it was read.
TEST_F(TableEdit, ARowAnotherUserChangedMeanwhileRefusesTheSaveAndTheObjectShowsWhatIsStored) {
  TMrParent::withSubTables = false;
  // The casts give QTY and STAMP a fixed text form, 1 and four decimals of a second, so that the
  // rows can be compared as strings.
  const char* kRows = "SELECT CODE, NAME, CAST(QTY AS INTEGER), CAST(STAMP AS VARCHAR(30)) FROM MRPARENT ORDER BY CODE";
  const struct {
    const char* what;
    const char* theirs;
    const char* mine;  // "NAME", "STAMP" or "DELETE B"
    bool refused;
    const char* stored;
  } cases[] = {
      {"the same column", "UPDATE MRPARENT SET NAME = 'Theirs' WHERE CODE = 'A'", "NAME", true,
       "A,Theirs,1,2024-03-05 10:20:30.1234|B,Beta,2,<null>"},
      {"another column", "UPDATE MRPARENT SET QTY = 5 WHERE CODE = 'A'", "NAME", false,
       "A,Mine,5,2024-03-05 10:20:30.1234|B,Beta,2,<null>"},
      {"the row deleted", "DELETE FROM MRPARENT WHERE CODE = 'A'", "NAME", true, "B,Beta,2,<null>"},
      {"a deleted row changed", "UPDATE MRPARENT SET QTY = 7 WHERE CODE = 'B'", "DELETE B", true,
       "A,Alpha,1,2024-03-05 10:20:30.1234|B,Beta,7,<null>"},
      {"a time read to the ten-thousandth", "UPDATE MRPARENT SET QTY = QTY WHERE CODE = 'B'", "STAMP", false,
       "A,Alpha,1,2025-01-02 03:04:05.0000|B,Beta,2,<null>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Earlier cases leave committed changes behind, so both rows are rebuilt before an object
    // loads them.
    Exec("DELETE FROM MRPARENT");
    // The fraction .1234 is finer than a millisecond. If the old value were rounded when the save
    // compares it, the STAMP case would be refused although nobody touched row A.
    Exec("INSERT INTO MRPARENT (CODE, NAME, QTY, STAMP) VALUES ('A', 'Alpha', 1, '2024-03-05 10:20:30.1234')");
    Exec("INSERT INTO MRPARENT (CODE, NAME, QTY) VALUES ('B', 'Beta', 2)");
    auto obj = Open();
    db::TDataSet& d = obj->EditDataSet();
    obj->MoveFirst();
    if (std::string(c.mine) == "NAME") {
      Set(d, "NAME", "Mine");
      d.Post();
    } else if (std::string(c.mine) == "STAMP") {
      Set(d, "STAMP", "2025-01-02 03:04:05");
      d.Post();
    } else {
      ASSERT_TRUE(obj->Locate("CODE", {base::Variant("B")}));
      obj->DeleteRow();
    }
    // A second connection to the same database file plays the other user. It writes after the
    // object has loaded and edited its row but before the save.
    db::TDatabase other("OTHER");
    other.Location = Dbs().CompanyPath();
    other.Open();
    other.Execute(c.theirs);
    std::string refusal;
    try {
      obj->Save();
    } catch (const db::EDatabaseError& e) {
      refusal = e.ServerMessage();
    }
    // When Save passes, refusal stays empty, the search finds nothing and the left side is false,
    // which is what a case with refused false expects.
    EXPECT_EQ(refusal.rfind("Record not found or changed by another user", 0) == 0, c.refused) << refusal;
    EXPECT_EQ(Select(kRows), c.stored);
    std::string shown;
    // Walks the object without calling Load, so after a refusal the stored rows must have been
    // read again by Save itself. Only CODE and NAME are compared, so the QTY written by the other
    // user is not checked here.
    for (obj->MoveFirst(); !obj->IsEof(); obj->MoveNext())
      shown += (shown.empty() ? "" : "|") + d.FieldByName("CODE").AsString() + "," + d.FieldByName("NAME").AsString();
    EXPECT_EQ(shown, Select(parents)) << "the object shows what is stored";
  }
}

}  // namespace
