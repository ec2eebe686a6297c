/*
 * Exercises the in-memory dataset, filled either from a query or row by row from field
 * definitions, then sorted, searched, edited, reopened, and saved to and loaded from a stream.
 * Filled by hand, a dataset needs its steps in order: add the FieldDefs, call CreateDataSet, then
 * Append, set the fields and Post for each row. A walk runs from First through Next until Eof, and
 * the sort tests join what they meet into one string, so a wrong order shows whole in the failure.
 * Datasets are local to their test, so no rows pass from one test to another.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

using namespace db;
using base::Variant;

namespace {

// Only the first test needs the company database this fixture brings; the others work on rows in
// memory alone.
class MemDataTest : public testing_support::DbTest {};

TEST_F(MemDataTest, CopiedFromQuerySortedAndLocated) {
  Company().ExecuteImmediate("CREATE TABLE ITEMS (CODE VARCHAR(20) NOT NULL PRIMARY KEY, QTY DOUBLE PRECISION, "
                             "COST NUMERIC(18,4), ADDED TIMESTAMP)");
  // The mixed letter case is the point: by byte value "Charlie" and "DELTA" would come before
  // "alpha", so the expected order holds only when the sort ignores case.
  const char* codes[] = {"DELTA", "alpha", "Charlie", "bravo"};
  // Each value follows from the row's place. "Charlie" is i = 2, so its quantity is 10 - 2 = 8,
  // its cost 1.2345 * 3 = 3.7035 and its date the 3rd of January, which the checks after Locate
  // rely on.
  for (int i = 0; i < 4; ++i)
    Company().Execute("INSERT INTO ITEMS VALUES (?, ?, ?, ?)",
                      {codes[i], 10.0 - i, base::Currency::FromString("1.2345") * (i + 1), base::EncodeDate(2026, 1, i + 1)});
  TQuery q;
  q.SQL = "SELECT CODE, QTY, COST, ADDED FROM ITEMS";
  q.Open();
  TMemData mem;
  mem.CopyFrom(q);
  EXPECT_EQ(mem.RecordCount(), 4);
  mem.SortOn("CODE");
  std::string order;
  for (mem.First(); !mem.Eof(); mem.Next()) order += mem.FieldByName("CODE").AsString() + " ";
  EXPECT_EQ(order, "alpha bravo Charlie DELTA ");
  mem.SortOn("QTY DESC");
  mem.First();
  EXPECT_EQ(mem.FieldByName("CODE").AsString(), "DELTA");
  // The stored code is "Charlie", so the match depends on loCaseInsensitive. It is an ASSERT
  // because the lines after it read the row that Locate moved to.
  ASSERT_TRUE(mem.Locate("CODE", Variant("CHARLIE"), loCaseInsensitive));
  EXPECT_DOUBLE_EQ(mem.FieldByName("QTY").AsFloat(), 8.0);
  EXPECT_EQ(mem.FieldByName("COST").AsCurrency(), base::Currency::FromString("3.7035"));
  EXPECT_EQ(mem.FieldByName("ADDED").AsDateTime(), base::EncodeDate(2026, 1, 3));
}

// Several keys, one descending: ties go to the next key, rows equal on every key keep the order they were in,
// and a null comes before any value; the row the cursor follows and the rows' edits stay with their rows.
TEST_F(MemDataTest, ASortOnSeveralKeysKeepsTiedRowsInTheirOrder) {
  TMemData mem;
  mem.FieldDefs.Add("ID", TFieldType::ftInteger);
  mem.FieldDefs.Add("CODE", TFieldType::ftString, 10);
  mem.FieldDefs.Add("QTY", TFieldType::ftFloat);
  mem.CreateDataSet();
  struct Row { const char* code; double qty; bool nullQty; };
  // IDs run from 1 in this order. Rows 2 and 4 tie on both keys, as do 3 and 7, and row 5 has no
  // quantity.
  const Row rows[] = {{"b", 1, false}, {"a", 2, false}, {"b", 3, false}, {"a", 2, false},
                      {"b", 0, true},  {"A", 5, false}, {"b", 3, false}, {"a", 1, false}};
  int id = 0;
  for (const Row& r : rows) {
    mem.Append();
    mem.FieldByName("ID").SetAsInteger(++id);
    mem.FieldByName("CODE").SetAsString(r.code);
    // A field left unset after Append is posted as null, so the 0 written for row 5 is not used.
    if (!r.nullQty) mem.FieldByName("QTY").SetAsFloat(r.qty);
    mem.Post();
  }
  // The walk leaves the cursor past the last row, so a caller that needs a certain row must move
  // to it afterwards.
  const auto ids = [&] {
    std::string order;
    for (mem.First(); !mem.Eof(); mem.Next()) order += std::to_string(mem.FieldByName("ID").AsInteger()) + " ";
    return order;
  };
  // "A" and "a" compare as one code, as the sort on one key above shows.
  mem.SortOn("CODE;QTY DESC");
  // Code a gives 6 (5), 2 and 4 (both 2), 8 (1); code b gives 3 and 7 (both 3), 1 (1) and 5. DESC
  // turns the place of nulls round too, so row 5 comes last.
  EXPECT_EQ(ids(), "6 2 4 8 3 7 1 5 ");
  mem.SortOn("QTY;CODE DESC");
  // Rows 8 and 1 share quantity 1, and CODE DESC puts b before a, so 1 now leads although 8 stood
  // ahead of it after the sort before.
  EXPECT_EQ(ids(), "5 1 8 2 4 3 7 6 ");
  ASSERT_TRUE(mem.Locate("ID", Variant(7)));
  mem.Edit();
  // With -1, row 7 goes below every other value yet stays behind the null of row 5. This shows
  // that the edit reached the row Locate found, not the one in that place before sorting.
  mem.FieldByName("QTY").SetAsFloat(-1);
  mem.Post();
  mem.SortOn("QTY");
  mem.First();
  EXPECT_EQ(mem.FieldByName("ID").AsInteger(), 5);
  mem.Next();
  EXPECT_EQ(mem.FieldByName("ID").AsInteger(), 7);
  EXPECT_EQ(mem.RecordCount(), 8);
}

// Rows that come in order already stay as they are, ties included; one row out of place anywhere, first or last,
// is still sorted, and the cursor is on the first row either way.
TEST_F(MemDataTest, ASortOfRowsInOrderAlreadyKeepsThemAndOneOutOfPlaceIsSorted) {
  // The second case moves only its last row (5 goes before 4), the third only its first (1 goes to
  // the end). In the fifth the last row has the highest quantity and must come to the front.
  struct {
    std::vector<std::pair<const char*, double>> rows;  // code, qty; the ID is the place, from 1
    const char* keys;
    const char* ids;
  } const cases[] = {
      {{{"a", 1}, {"A", 1}, {"a", 2}, {"b", 0}}, "CODE;QTY", "1 2 3 4 "},
      {{{"a", 1}, {"A", 1}, {"a", 2}, {"B", 0}, {"a", 3}}, "CODE;QTY", "1 2 3 5 4 "},
      {{{"c", 1}, {"a", 1}, {"A", 1}, {"b", 2}}, "CODE;QTY", "2 3 4 1 "},
      {{{"b", 3}, {"a", 3}, {"b", 1}}, "QTY DESC", "1 2 3 "},
      {{{"b", 3}, {"a", 3}, {"b", 1}, {"c", 4}}, "QTY DESC", "4 1 2 3 "},
  };
  for (const auto& c : cases) {
    TMemData mem;
    mem.FieldDefs.Add("ID", TFieldType::ftInteger);
    mem.FieldDefs.Add("CODE", TFieldType::ftString, 10);
    mem.FieldDefs.Add("QTY", TFieldType::ftFloat);
    mem.CreateDataSet();
    int id = 0;
    for (const auto& [code, qty] : c.rows) {
      mem.Append();
      mem.FieldByName("ID").SetAsInteger(++id);
      mem.FieldByName("CODE").SetAsString(code);
      mem.FieldByName("QTY").SetAsFloat(qty);
      mem.Post();
    }
    mem.SortOn(c.keys);
    // Read before any call to First, so it checks where SortOn itself left the cursor. Taking the
    // first character as the ID works while a case has at most nine rows.
    EXPECT_EQ(mem.FieldByName("ID").AsInteger(), c.ids[0] - '0') << c.ids;
    std::string order;
    for (mem.First(); !mem.Eof(); mem.Next()) order += std::to_string(mem.FieldByName("ID").AsInteger()) + " ";
    EXPECT_EQ(order, c.ids);
  }
}

// Fields are found by name in any letter case, under a name given after they were first looked up, and anew
// when the dataset is opened again with other columns.
TEST_F(MemDataTest, FieldsFoundByNameAfterRenamesAndReopening) {
  TMemData mem;
  mem.FieldDefs.Add("ID", TFieldType::ftInteger);
  mem.FieldDefs.Add("Name", TFieldType::ftString, 10);
  mem.CreateDataSet();
  // The addresses are compared, so the lookup must give the dataset's own field object and not
  // merely one of the same name.
  EXPECT_EQ(mem.FindField("name"), &mem.Fields(1));
  EXPECT_EQ(mem.FindField("NAME"), &mem.Fields(1));
  EXPECT_EQ(mem.FindField("id"), &mem.Fields(0));
  // The beginning of a name is not a match, and a name that is not found gives a null pointer,
  // where FieldByName would throw.
  EXPECT_EQ(mem.FindField("NAM"), nullptr);
  // The lookups above have already run, so any index they built still knows the old name. Both
  // checks below fail if it is not renewed.
  mem.Fields(1).FieldName = "TITLE";
  EXPECT_EQ(mem.FindField("Name"), nullptr);
  EXPECT_EQ(mem.FindField("title"), &mem.Fields(1));
  mem.Close();
  mem.FieldDefs.Clear();
  mem.FieldDefs.Add("CODE", TFieldType::ftString, 10);
  // ID moves from place 0 to place 1, so a place remembered from the first opening would give CODE
  // instead.
  mem.FieldDefs.Add("ID", TFieldType::ftInteger);
  mem.CreateDataSet();
  EXPECT_EQ(mem.FindField("TITLE"), nullptr);
  EXPECT_EQ(mem.FindField("Id"), &mem.Fields(1));
  EXPECT_EQ(mem.FieldByName("code").Index(), 0);
}

TEST_F(MemDataTest, FieldsAtRunTimeEditAndStreamRoundTrip) {
  TMemData mem;
  mem.FieldDefs.Add("ID", TFieldType::ftInteger);
  mem.FieldDefs.Add("NAME", TFieldType::ftString, 10);
  mem.FieldDefs.Add("AMT", TFieldType::ftCurrency);
  mem.FieldDefs.Add("NOTE", TFieldType::ftMemo);
  mem.CreateDataSet();
  for (int i = 1; i <= 3; ++i) {
    mem.Append();
    mem.FieldByName("ID").SetAsInteger(i);
    mem.FieldByName("NAME").SetAsString("n" + std::to_string(i));
    // Row 2 keeps a null amount, but it is deleted before the save, so the stream carries no null
    // amount.
    if (i != 2) mem.FieldByName("AMT").SetAsCurrency(base::Currency::FromString("0.5") * i);
    mem.FieldByName("NOTE").SetAsString(std::string(100 * i, 'z'));
    mem.Post();
  }
  mem.First();
  mem.Next();
  // After the delete the cursor stands on the row that followed, ID 3.
  mem.Delete();
  EXPECT_EQ(mem.FieldByName("ID").AsInteger(), 3);

  std::stringstream stream;
  mem.SaveToStream(stream);
  // The copy gets no field definitions of its own: its columns, types and rows come from the
  // stream.
  TMemData copy;
  copy.LoadFromStream(stream);
  ASSERT_EQ(copy.RecordCount(), 2);
  copy.First();
  EXPECT_EQ(copy.FieldByName("NAME").AsString(), "n1");
  copy.Next();
  EXPECT_EQ(copy.FieldByName("AMT").AsCurrency(), base::Currency::FromString("1.5"));
  EXPECT_EQ(copy.FieldByName("NOTE").AsString().size(), 300u);

  std::stringstream bad("not a table");
  EXPECT_THROW(copy.LoadFromStream(bad), EDatabaseError);
}

TEST_F(MemDataTest, RequiredAndTooLongValuesAreRefused) {
  TMemData mem;
  // The last argument makes the field required, so the first Post, with CODE still null, must be
  // refused.
  mem.FieldDefs.Add("CODE", TFieldType::ftString, 3, true);
  mem.CreateDataSet();
  mem.Append();
  EXPECT_THROW(mem.Post(), EDatabaseError);
  EXPECT_THROW(mem.FieldByName("CODE").SetAsString(std::string(13, 'x')), EDatabaseError);
  // Both refusals leave the appended row open for editing, so the same row can be given a good
  // value and posted, and the count ends at 1.
  mem.FieldByName("CODE").SetAsString("ABC");
  mem.Post();
  EXPECT_EQ(mem.RecordCount(), 1);
}

}  // namespace
