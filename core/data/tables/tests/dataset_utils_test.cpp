/*
 * Tests the helpers that change a dataset's state, write fields by name, compare blobs and copy
 * rows between datasets. The earlier tests need only in-memory tables, while the MemCopies fixture
 * adds a real table of two rows and a query that each test opens if it wants an open source.
 * Together they pin down how the copying routines differ: some skip a field whose type differs,
 * others match by name alone and convert the value.
 */
#include <gtest/gtest.h>

#include "core/data/tables/dataset_utils.h"
#include "core/data/tables/mem_table.h"
#include "core/data/sql/sql_statement_maker.h"
#include "core/data/modules/vyx_dm.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

using namespace core;

namespace {

// The definitions must be complete before CreateDataSet, which builds the fields from them and
// leaves the table open for Append. FLAG has room for one character, enough for the T that the
// boolean helper writes.
void MakeTable(db::TMemData& m, bool withBlob = false) {
  m.FieldDefs.Add("CODE", db::TFieldType::ftString, 10);
  m.FieldDefs.Add("QTY", db::TFieldType::ftFloat);
  m.FieldDefs.Add("FLAG", db::TFieldType::ftString, 1);
  if (withBlob) m.FieldDefs.Add("PIC", db::TFieldType::ftBlob);
  m.CreateDataSet();
}

TEST(DataSetState, EditAndPostOnlyWhenNeeded) {
  db::TMemData m;
  MakeTable(m);
  m.Append();
  m.FieldByName("CODE").SetAsString("A");
  EditIfNotEditing(m);  // keeps the insert
  EXPECT_EQ(m.State(), db::TDataSetState::dsInsert);
  PostIfEditing(m);
  EXPECT_EQ(m.State(), db::TDataSetState::dsBrowse);
  PostIfEditing(m);  // browsing: nothing
  EXPECT_EQ(m.RecordCount(), 1);
  EditIfNotEditing(m);
  EXPECT_TRUE(DataSetIsEditing(m));
  m.FieldByName("CODE").SetAsString("B");
  // Drops the B typed above, so the posted A is back in the field.
  CancelIfEditing(m);
  EXPECT_EQ(m.FieldByName("CODE").AsString(), "A");
  EXPECT_TRUE(DataSetIsOpenWithRecords(m));
  m.EmptyTable();
  EXPECT_FALSE(DataSetHasRecords(m));
  // The check has to answer false for a closed dataset instead of failing, so a caller need not
  // test for an open one first.
  m.Close();
  EXPECT_FALSE(DataSetIsOpenWithRecords(m));
}

TEST(FieldHelpers, MissingFieldsReturnFalseAndChangeNothing) {
  db::TMemData m;
  MakeTable(m);
  m.Append();
  db::TField* f = nullptr;
  EXPECT_FALSE(TryFindField(nullptr, "CODE", f));
  EXPECT_FALSE(TryFindField(&m, "NOPE", f));
  // Field names are matched in any case: "code" finds CODE.
  EXPECT_TRUE(TryFindField(&m, "code", f));
  EXPECT_FALSE(SetFieldBooleanIfExists(m, "NOPE", true));
  EXPECT_TRUE(SetFieldBooleanIfExists(m, "FLAG", true));
  EXPECT_EQ(m.FieldByName("FLAG").AsString(), "T");
  EXPECT_TRUE(SetFieldFloatIfExists(m, "QTY", 2.5));
  EXPECT_TRUE(SetFieldTextIfExists(m, "CODE", "X1"));
  EXPECT_FALSE(SetFieldIntegerIfExists(m, "NOPE", 1));
  // Here the target field exists and the source field is the null one, which also gives false.
  EXPECT_FALSE(AssignFieldIfExists(m, "CODE", nullptr));

  db::TMemData source;
  MakeTable(source);
  // The new row is left unfilled, so each source field is null until the test sets it.
  source.Append();
  // A null source value with the default 0 writes 0; a value is copied as it is.
  EXPECT_TRUE(CopyFieldValueOrDefault(m, source, "QTY", 0));
  EXPECT_FALSE(m.FieldByName("QTY").IsNull());
  EXPECT_DOUBLE_EQ(m.FieldByName("QTY").AsFloat(), 0);
  source.FieldByName("QTY").SetAsFloat(7);
  EXPECT_TRUE(CopyFieldValueOrDefault(m, source, "QTY", 0));
  EXPECT_DOUBLE_EQ(m.FieldByName("QTY").AsFloat(), 7);
  // With a null default a null stays null.
  EXPECT_TRUE(CopyFieldValueOrDefault(m, source, "CODE", base::Variant::Null()));
  // CODE held X1 until now, so the null was really written over it and the field was not just
  // skipped.
  EXPECT_TRUE(m.FieldByName("CODE").IsNull());
  EXPECT_FALSE(CopyFieldValue(m, source, "NOPE"));
  source.FieldByName("FLAG").SetAsString("F");
  // Copies between fields of different names: the source's FLAG lands in CODE.
  EXPECT_TRUE(CopyFieldValueAs(m, "CODE", source, "FLAG"));
  EXPECT_EQ(m.FieldByName("CODE").AsString(), "F");
}

TEST(FieldHelpers, NamedValuesGoToDataSetsAndStatementMakers) {
  TFieldNameVals vals;
  // The result is the position of the new entry, counted from 0.
  EXPECT_EQ(AddFieldNameValue(vals, "CODE", "A"), 0);
  EXPECT_EQ(AddFieldNameValue(vals, "QTY", 3), 1);
  db::TMemData m;
  MakeTable(m);
  m.Append();
  TSQLUpdateMaker maker;
  maker.TableName = "T";
  for (const TFieldNameVal& v : vals) {
    // The same call works for both targets: a dataset takes the value into its field, a statement
    // maker adds a column for it.
    AssignNamedValue(m, v.FieldName, v.Value);
    AssignNamedValue(maker, v.FieldName, v.Value);
  }
  EXPECT_EQ(m.FieldByName("CODE").AsString(), "A");
  EXPECT_EQ(maker.GetColumnCount(), 2);
  // The maker holds its values as SQL text, so the string already has its quotes.
  EXPECT_EQ(maker.ColumnValues()[0], "'A'");
}

TEST(FieldHelpers, SameBlobContent) {
  db::TMemData a, b;
  MakeTable(a, true);
  MakeTable(b, true);
  a.Append();
  b.Append();
  EXPECT_TRUE(SameBlobContent(a.FieldByName("PIC"), b.FieldByName("PIC")));  // two nulls
  // The explicit length of 4 keeps the zero byte and the letter after it. Built from the literal
  // alone, both strings would stop at "ab" and the blobs would wrongly compare as equal.
  a.FieldByName("PIC").SetAsString(std::string("ab\0c", 4));
  b.FieldByName("PIC").SetAsString(std::string("ab\0d", 4));
  EXPECT_FALSE(SameBlobContent(a.FieldByName("PIC"), b.FieldByName("PIC")));  // same size, other bytes
  b.FieldByName("PIC").SetAsString(std::string("ab\0c", 4));
  EXPECT_TRUE(SameBlobContent(a.FieldByName("PIC"), b.FieldByName("PIC")));
  // Three bytes against four: a different size is enough to make the blobs differ.
  b.FieldByName("PIC").SetAsString("abc");
  EXPECT_FALSE(SameBlobContent(a.FieldByName("PIC"), b.FieldByName("PIC")));
}

TEST(FieldHelpers, EventHandlersAreGivenOnlyWhereUnset) {
  db::TMemData a, b;
  int fromA = 0, fromB = 0;
  a.AfterPost = [&](db::TDataSet&) { ++fromA; };
  a.BeforePost = [&](db::TDataSet&) { ++fromA; };
  b.BeforePost = [&](db::TDataSet&) { ++fromB; };
  CopyDataSetEventHandlers(a, b);
  MakeTable(b);
  b.Append();
  b.Post();
  EXPECT_EQ(fromB, 1);
  // Had the BeforePost of a replaced the one b already had, fromA would be 2 and fromB 0.
  EXPECT_EQ(fromA, 1);  // only AfterPost came from a
}

// The query is prepared but left closed, and the null quantity in row 2 lets a test see whether
// nulls survive a copy.
class MemCopies : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    Company().ExecuteImmediate("CREATE TABLE MEMSRC (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), QTY DOUBLE PRECISION)");
    Company().Execute("INSERT INTO MEMSRC VALUES (1, 'one', 1.5)");
    Company().Execute("INSERT INTO MEMSRC VALUES (2, 'two', NULL)");
    q.SetDatabase(&Company());
    // The order by ID is what lets the tests expect 'one' in the first row.
    q.SQL = "SELECT ID, NAME, QTY FROM MEMSRC ORDER BY ID";
  }
  db::TQuery q;
};

TEST_F(MemCopies, FullCopyTakesStructureRowsPresentationAndHook) {
  q.Open();
  q.FieldByName("QTY").DisplayFormat = "#0.00";
  q.FieldByName("NAME").DisplayLabel = "Name";
  q.FieldByName("ID").Visible = false;
  db::TMemData m;
  db::TDataSource ds;
  int hooked = 0;
  // The hook runs once for each copied row, with both datasets on matching rows, so it can read
  // the source and the target together.
  TDMVyx::CopyToMemData(q, m, [&](db::TDataSet& target, db::TDataSet& source) {
    ++hooked;
    EXPECT_EQ(target.FieldByName("ID").AsInteger(), source.FieldByName("ID").AsInteger());
  }, &ds);
  EXPECT_EQ(hooked, 2);
  ASSERT_TRUE(m.Active());
  EXPECT_EQ(m.RecordCount(), 2);
  // The copy ends on the first row, not on the last one it added.
  EXPECT_EQ(m.RecNo(), 1);
  EXPECT_EQ(m.FieldByName("NAME").AsString(), "one");
  EXPECT_EQ(m.FieldByName("QTY").DisplayFormat, "#0.00");
  EXPECT_EQ(m.FieldByName("NAME").DisplayLabel, "Name");
  EXPECT_FALSE(m.FieldByName("ID").Visible);
  EXPECT_EQ(ds.DataSet(), &m);
  m.Next();
  EXPECT_TRUE(m.FieldByName("QTY").IsNull());
}

TEST_F(MemCopies, ClosedSourceLeavesMemoryClosed) {
  db::TMemData m;
  TDMVyx::CopyToMemDataOnly(q, m);
  EXPECT_FALSE(m.Active());
  // Controls must be enabled again even when there was nothing to copy, or bound controls would
  // stop following the dataset.
  EXPECT_FALSE(m.ControlsDisabled());
}

TEST_F(MemCopies, OwnFieldsAreKeptAndOnlySameTypedFieldsCopied) {
  q.Open();
  db::TMemData m;
  m.FieldDefs.Add("ID", db::TFieldType::ftInteger);
  m.FieldDefs.Add("NAME", db::TFieldType::ftInteger);  // other data type: not copied
  m.FieldDefs.Add("EXTRA", db::TFieldType::ftString, 5);
  // The target already has field definitions, so the source's structure is not taken over and QTY
  // is left out. Both rows are still added, with only ID filled from the source.
  TDMVyx::CopyToMemDataOnly(q, m);
  EXPECT_EQ(m.FieldCount(), 3);
  EXPECT_EQ(m.FindField("QTY"), nullptr);
  EXPECT_EQ(m.RecordCount(), 2);
  EXPECT_EQ(m.FieldByName("ID").AsInteger(), 1);
  EXPECT_TRUE(m.FieldByName("NAME").IsNull());
}

TEST_F(MemCopies, MatchingFieldsAndCursorRows) {
  q.Open();
  db::TMemData m;
  m.FieldDefs.Add("NAME", db::TFieldType::ftString, 20);
  m.FieldDefs.Add("QTY", db::TFieldType::ftString, 20);
  m.CreateDataSet();
  TDMVyx::CopyCursorToMemData(m, q);
  EXPECT_EQ(m.RecordCount(), 2);
  m.First();
  EXPECT_EQ(m.FieldByName("QTY").AsString(), "1.5");  // by name, whatever the type

  db::TMemData t;
  t.FieldDefs.Add("NAME", db::TFieldType::ftString, 20);
  t.FieldDefs.Add("QTY", db::TFieldType::ftFloat);
  t.CreateDataSet();
  // An empty row is posted so that t is browsing when the copy starts.
  t.Append();
  t.Post();
  q.First();
  // Puts t into edit by itself and leaves posting to the caller. It reads the current row of m,
  // which First above set to 'one'.
  TDMVyx::CopyMatchingFields(t, m);  // QTY is text in m: skipped
  EXPECT_TRUE(t.IsEditing());
  EXPECT_EQ(t.FieldByName("NAME").AsString(), "one");
  EXPECT_TRUE(t.FieldByName("QTY").IsNull());
}

TEST_F(MemCopies, MemTableTakesFieldsOfItsBaseTable) {
  db::TTable base;
  base.SetDatabase(&Company());
  base.TableName = "MEMSRC";
  TMemTable mem;
  EXPECT_EQ(mem.EffectiveTableName(), "mem");
  mem.TableName = std::string(40, 'X');
  // The name of 40 characters is cut to 31.
  EXPECT_EQ(mem.EffectiveTableName().size(), 31u);
  mem.BaseTable = &base;
  mem.Open();
  EXPECT_TRUE(base.Active());  // opened to obtain its fields, and left open
  ASSERT_EQ(mem.FieldCount(), 3);
  EXPECT_EQ(mem.Fields(1).FieldName, "NAME");
  // Only the fields come from the base table; its two rows are not copied.
  EXPECT_EQ(mem.RecordCount(), 0);
  mem.Append();
  mem.FieldByName("NAME").SetAsString("x");
  mem.Post();
  EXPECT_EQ(mem.RecordCount(), 1);
}

}  // namespace
