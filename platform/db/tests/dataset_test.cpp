/*
 * Runs the dataset classes against a real database: editing, event order, master and detail,
 * searching, filtering, calculated fields, data links and long reads. The fixture fills two small
 * tables before each test, and the expected rows and counts below follow from that data. Many
 * tests put handlers on a dataset that refuse a change or add to a string, then compare the state
 * or the string with what the calls should have caused. What reached the database is read back
 * through a separate query, so the dataset's own buffer cannot answer for it.
 */
#include <gtest/gtest.h>

#include "platform/db/data_source.h"
#include "platform/db/database.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "testing/db_fixture.h"

using namespace db;
using base::Variant;

namespace {

class DatasetTest : public testing_support::DbTest {
 protected:
  // The base SetUp comes first, because Company() is used right after it to create the tables.
  void SetUp() override {
    DbTest::SetUp();
    Company().ExecuteImmediate("CREATE TABLE SAMPLE_CUST (CUSTNO VARCHAR(10) NOT NULL PRIMARY KEY, NAME VARCHAR(40))");
    Company().ExecuteImmediate(
        "CREATE TABLE ORDERS (ORDNO INTEGER NOT NULL PRIMARY KEY, CUSTNO VARCHAR(10), TOTAL DOUBLE PRECISION)");
    for (auto [c, n] : {std::pair{"A1", "Alpha"}, {"B2", "beta"}, {"C3", "Gamma"}})
      Company().Execute("INSERT INTO SAMPLE_CUST VALUES (?, ?)", {c, n});
    // Orders are numbered 1 to 3: A1 gets 1 and 2, C3 gets 3. B2 gets none, which gives
    // DetailFollowsMaster its empty detail.
    int ord = 0;
    for (auto [c, t] : {std::pair{"A1", 10.0}, {"A1", 20.0}, {"C3", 5.0}})
      Company().Execute("INSERT INTO ORDERS VALUES (?, ?, ?)", {++ord, c, t});
  }
  // Returns the first column of the first row as a number, so the statement should be a SELECT
  // COUNT(*), which gives a row even when nothing matches.
  int Count(const std::string& sql) {
    TQuery q;
    q.SQL = sql;
    q.Open();
    return q.Fields(0).AsInteger();
  }
};

// Records which events fire, in order.
struct EventLog {
  std::string text;
  // Each handler keeps this object's address and the event's name, so the log must stay in place
  // for as long as the hooked events can fire. Assigning replaces a handler set before.
  void Hook(TDataSet& ds) {
    auto add = [this](const char* n) { return [this, n](TDataSet&) { text += std::string(n) + " "; }; };
    ds.BeforeEdit = add("BeforeEdit");
    ds.AfterEdit = add("AfterEdit");
    ds.BeforePost = add("BeforePost");
    ds.AfterPost = add("AfterPost");
    ds.BeforeInsert = add("BeforeInsert");
    ds.OnNewRecord = add("OnNewRecord");
    ds.AfterInsert = add("AfterInsert");
    ds.BeforeScroll = add("BeforeScroll");
    ds.AfterScroll = add("AfterScroll");
    ds.BeforeCancel = add("BeforeCancel");
    ds.AfterCancel = add("AfterCancel");
  }
};

// An exception from BeforePost passes through Post to the caller, whether it is a database error
// or the EAbort of base::Abort. Either way the row stays in edit with nothing written, so the user
// can correct it and post again or cancel.
TEST_F(DatasetTest, BeforePostRefusalLeavesRowInEditAndWritesNothing) {
  TTable t;
  t.TableName = "SAMPLE_CUST";
  t.IndexFieldNames = "CUSTNO";
  t.Open();
  t.BeforePost = [](TDataSet& ds) {
    if (ds.FieldByName("NAME").AsString().empty()) throw EDatabaseError("Name is required");
  };
  t.Edit();
  t.FieldByName("NAME").SetAsString("");
  EXPECT_THROW(t.Post(), EDatabaseError);
  EXPECT_EQ(t.State(), TDataSetState::dsEdit);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SAMPLE_CUST WHERE NAME = 'Alpha'"), 1);
  // The row is still in edit from the refused Post, so the second refusal is tried without another
  // Edit.
  t.BeforePost = [](TDataSet&) { base::Abort(); };
  EXPECT_THROW(t.Post(), base::EAbort);
  EXPECT_EQ(t.State(), TDataSetState::dsEdit);
  t.Cancel();
  EXPECT_EQ(t.FieldByName("NAME").AsString(), "Alpha");
}

TEST_F(DatasetTest, EventsFireInOrder) {
  TTable t;
  t.TableName = "SAMPLE_CUST";
  t.IndexFieldNames = "CUSTNO";
  t.Open();
  EventLog log;
  log.Hook(t);
  t.Edit();
  t.FieldByName("NAME").SetAsString("Alf");
  t.Post();
  // Setting the field's value between Edit and Post fires none of the hooked events.
  EXPECT_EQ(log.text, "BeforeEdit AfterEdit BeforePost AfterPost ");
  log.text.clear();
  t.Insert();
  t.Cancel();
  // Insert moves the cursor to the new row, so the scroll events are part of it. Cancel moves back
  // to an existing row and fires AfterScroll at the end, with no BeforeScroll.
  EXPECT_EQ(log.text, "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll BeforeCancel AfterCancel AfterScroll ");
}

// An append leaves the current row like any other move: the before-events still see that row, once each.
TEST_F(DatasetTest, AppendsBeforeEventsSeeTheRowTheCursorLeaves) {
  TTable t;
  t.TableName = "SAMPLE_CUST";
  t.IndexFieldNames = "CUSTNO";
  t.Open();
  // The move to B2 is made before the handlers are set, so it is not in the recorded text.
  t.Locate("CUSTNO", Variant(std::string("B2")));
  std::string seen;
  auto see = [&seen](const char* event) {
    return [&seen, event](TDataSet& ds) { seen += std::string(event) + ":" + ds.FieldByName("CUSTNO").AsString() + " "; };
  };
  t.BeforeInsert = see("BeforeInsert");
  t.BeforeScroll = see("BeforeScroll");
  t.Append();
  EXPECT_EQ(seen, "BeforeInsert:B2 BeforeScroll:B2 ");
  t.FieldByName("CUSTNO").SetAsString("D4");
  t.Post();
  t.Last();
  EXPECT_EQ(t.FieldByName("CUSTNO").AsString(), "D4");
}

TEST_F(DatasetTest, OnValidateRefusesTheValue) {
  TTable t;
  t.TableName = "SAMPLE_CUST";
  t.Open();
  // The handler already sees the new value through the field. When it throws, the field goes back
  // to the value it had, here Alpha.
  t.FieldByName("NAME").OnValidate = [](TField& f) {
    if (f.AsString() == "bad") throw EDatabaseError("No bad names");
  };
  std::string changes;
  // OnChange comes only after a value is accepted: "bad" leaves no trace in the string, "good"
  // adds one entry.
  t.FieldByName("NAME").OnChange = [&](TField& f) { changes += f.AsString() + ";"; };
  t.Edit();
  EXPECT_THROW(t.FieldByName("NAME").SetAsString("bad"), EDatabaseError);
  EXPECT_EQ(t.FieldByName("NAME").AsString(), "Alpha");
  t.FieldByName("NAME").SetAsString("good");
  EXPECT_EQ(changes, "good;");
  t.Post();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SAMPLE_CUST WHERE NAME = 'good'"), 1);
}

// The master's cursor drives both kinds of detail without any call on the detail itself. Going
// through A1, B2 and C3 gives the query 2, 0 and 1 orders; its :CUSTNO parameter takes the
// master's field of the same name.
TEST_F(DatasetTest, DetailFollowsMaster) {
  TTable cust;
  cust.TableName = "SAMPLE_CUST";
  cust.IndexFieldNames = "CUSTNO";
  TDataSource src(&cust);
  TQuery orders;
  orders.SQL = "SELECT ORDNO, TOTAL FROM ORDERS WHERE CUSTNO = :CUSTNO ORDER BY ORDNO";
  orders.SetDataSource(&src);
  cust.Open();
  orders.Open();
  EXPECT_EQ(orders.RecordCount(), 2);
  cust.Next();  // B2 has no orders
  EXPECT_EQ(orders.RecordCount(), 0);
  EXPECT_TRUE(orders.Eof());
  cust.Next();
  EXPECT_EQ(orders.RecordCount(), 1);
  EXPECT_DOUBLE_EQ(orders.FieldByName("TOTAL").AsFloat(), 5.0);

  TTable detail;
  detail.TableName = "ORDERS";
  detail.IndexFieldNames = "CUSTNO;ORDNO";
  detail.MasterFields = "CUSTNO";
  detail.SetMasterSource(&src);
  detail.Open();
  // The master still stands on C3 when this detail is opened, so it starts with that customer's
  // single order. Going back to A1 then gives two, with order 1 first because ORDNO is the second
  // index field.
  EXPECT_EQ(detail.RecordCount(), 1);
  cust.First();
  EXPECT_EQ(detail.RecordCount(), 2);
  EXPECT_EQ(detail.FieldByName("ORDNO").AsInteger(), 1);
}

TEST_F(DatasetTest, LocateOptionsAndBookmarks) {
  TQuery q;
  q.SQL = "SELECT CUSTNO, NAME FROM SAMPLE_CUST ORDER BY CUSTNO";
  q.Open();
  // A null found means that no row may match. The cases show that each option is needed: "Gam"
  // matches only with loPartialKey, "BETA" only with loCaseInsensitive, and "al" finds Alpha with
  // both.
  struct Case { const char* value; TLocateOptions options; const char* found; };
  const Case cases[] = {{"Gamma", 0, "C3"}, {"BETA", loCaseInsensitive, "B2"}, {"BETA", 0, nullptr},
                        {"Gam", loPartialKey, "C3"}, {"al", loPartialKey | loCaseInsensitive, "A1"},
                        {"Gam", 0, nullptr}};
  for (const Case& c : cases) {
    // Each case starts from the first row, so its result does not depend on where the case before
    // left the cursor.
    q.First();
    bool found = q.Locate("NAME", Variant(c.value), c.options);
    EXPECT_EQ(found, c.found != nullptr) << c.value;
    if (c.found) {
      EXPECT_EQ(q.FieldByName("CUSTNO").AsString(), c.found) << c.value;
    }
  }
  // With several fields the values are given in the order of the names, and all of them must match
  // the same row.
  EXPECT_TRUE(q.Locate("CUSTNO;NAME", {Variant("B2"), Variant("beta")}));
  TBookmark mark = q.GetBookmark();
  q.First();
  q.GotoBookmark(mark);
  EXPECT_EQ(q.FieldByName("CUSTNO").AsString(), "B2");
  EXPECT_EQ(q.Lookup("CUSTNO", {Variant("C3")}, "NAME").AsString(), "Gamma");
}

TEST_F(DatasetTest, FilterCalculatedAndLookupFields) {
  TTable cust;
  cust.TableName = "SAMPLE_CUST";
  cust.IndexFieldNames = "CUSTNO";
  cust.Open();
  TQuery q;
  q.SQL = "SELECT ORDNO, CUSTNO, TOTAL FROM ORDERS ORDER BY ORDNO";
  // Calculated and lookup fields are added before Open, beside the fields that the statement
  // brings.
  q.AddCalcField("WITHTAX", TFieldType::ftFloat);
  TField& name = q.AddCalcField("CUSTNAME", TFieldType::ftString, 40, TFieldKind::fkLookup);
  // The lookup takes the order's CUSTNO, finds the row of cust with that CUSTNO and shows its
  // NAME: order 2 has A1, so it shows Alpha. The table cust has to be open for this.
  name.LookupDataSet = &cust;
  name.KeyFields = "CUSTNO";
  name.LookupKeyFields = "CUSTNO";
  name.LookupResultField = "NAME";
  q.OnCalcFields = [](TDataSet& ds) { ds.FieldByName("WITHTAX").SetAsFloat(ds.FieldByName("TOTAL").AsFloat() * 1.1); };
  // Of the totals 10, 20 and 5 the filter keeps the first two, so the last visible row is order 2
  // and its WITHTAX is 20 * 1.1 = 22.
  q.OnFilterRecord = [](TDataSet& ds, bool& accept) { accept = ds.FieldByName("TOTAL").AsFloat() >= 10; };
  q.SetFiltered(true);
  q.Open();
  EXPECT_EQ(q.RecordCount(), 2);
  q.Last();
  EXPECT_EQ(q.FieldByName("ORDNO").AsInteger(), 2);
  EXPECT_DOUBLE_EQ(q.FieldByName("WITHTAX").AsFloat(), 22.0);
  EXPECT_EQ(q.FieldByName("CUSTNAME").AsString(), "Alpha");
  // ValueAt reads row 0 while the cursor is on the last row, so the calculated field must be
  // worked out for the row asked for: 10 * 1.1 = 11.
  EXPECT_DOUBLE_EQ(q.ValueAt(0, q.FieldByName("WITHTAX")).AsFloat(), 11.0);
  q.SetFiltered(false);
  EXPECT_EQ(q.RecordCount(), 3);
}

TEST_F(DatasetTest, DataSourceTellsLinksWhatChanged) {
  // The link is declared before the table and the source, so it is destroyed after them and they
  // never hold a link that is gone.
  struct Link : TDataLink {
    std::string log;
    void ActiveChanged() override { log += "active "; }
    void DataSetScrolled(int d) override { log += "scroll" + std::to_string(d) + " "; }
    void RecordChanged(TField* f) override { log += std::string("record:") + (f ? f->FieldName : "-") + " "; }
    void EditingChanged() override { log += "state "; }
    void DataSetChanged() override { log += "changed "; }
  } link;
  TTable t;
  t.TableName = "SAMPLE_CUST";
  t.IndexFieldNames = "CUSTNO";
  TDataSource src(&t);
  link.SetDataSource(&src);
  // Attaching the link may already have logged something; only what follows is compared.
  link.log.clear();
  t.Open();
  t.Next();
  t.Edit();
  t.FieldByName("NAME").SetAsString("x");
  t.Post();
  EXPECT_EQ(link.log, "active scroll1 state record:- record:NAME state changed ");
  link.log.clear();
  t.DisableControls();
  t.First();
  t.Next();
  // Moves made while controls are disabled reach no link. EnableControls then reports them
  // together as one "changed", not one for each move.
  EXPECT_EQ(link.log, "");
  t.EnableControls();
  EXPECT_EQ(link.log, "changed ");
}

// An empty result is at its start and its end at once, and still has its fields, which read as
// null. Moving does nothing, but Delete throws because there is no row to delete.
TEST_F(DatasetTest, EmptyDatasetNavigation) {
  TQuery q;
  q.SQL = "SELECT * FROM SAMPLE_CUST WHERE 1 = 0";
  q.Open();
  EXPECT_TRUE(q.Eof());
  EXPECT_TRUE(q.Bof());
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_TRUE(q.FieldByName("NAME").IsNull());
  q.Next();
  q.Last();
  EXPECT_TRUE(q.Eof());
  EXPECT_THROW(q.Delete(), EDatabaseError);
}

// Thousands of wide rows take the dataset past its first small blocks of memory into large ones: every row
// must read back as written, through bookmarks, a second opening, and a copy whose edit touches no neighbour.
TEST_F(DatasetTest, ALongReadOfWideRowsKeepsEveryRowAcrossItsBlocksOfMemory) {
  constexpr int kRows = 6000;
  Company().ExecuteImmediate("CREATE TABLE WIDE_ROWS (N INTEGER NOT NULL PRIMARY KEY, T VARCHAR(250))");
  // The loop runs inside the engine, so 6000 rows take one statement. Row K holds its number and
  // MOD(K, 230) letters x, so lengths vary from row to row; the longest text has 238 characters
  // and fits the column.
  Company().ExecuteImmediate("EXECUTE BLOCK AS DECLARE K INTEGER = 1; BEGIN WHILE (K <= " + std::to_string(kRows) +
                             ") DO BEGIN INSERT INTO WIDE_ROWS VALUES (:K, 'row ' || :K || ' ' || "
                             "RPAD('', MOD(:K, 230), 'x')); K = K + 1; END END");
  // Must build the same text as the SQL above: row 5321 has 5321 % 230 = 31 letters x, row 230 has
  // none and ends in the space.
  auto text = [](int n) { return "row " + std::to_string(n) + " " + std::string(static_cast<size_t>(n % 230), 'x'); };
  TQuery q;
  q.SQL = "SELECT N, T FROM WIDE_ROWS ORDER BY N";
  for (int opening = 0; opening < 2; ++opening) {
    q.Open();
    int n = 0;
    for (; !q.Eof(); q.Next()) {
      ++n;
      ASSERT_EQ(q.FieldByName("N").AsInteger(), n);
      ASSERT_EQ(q.FieldByName("T").AsString(), text(n));
    }
    EXPECT_EQ(n, kRows);
    ASSERT_TRUE(q.Locate("N", Variant(5321)));
    const TBookmark mark = q.GetBookmark();
    q.First();
    EXPECT_EQ(q.FieldByName("T").AsString(), text(1));
    q.GotoBookmark(mark);
    EXPECT_EQ(q.FieldByName("T").AsString(), text(5321));
    q.Close();
  }
  q.Open();
  TMemData copy;
  copy.CopyFrom(q);
  ASSERT_EQ(copy.RecordCount(), kRows);
  // Row 5999 has a neighbour on each side. Its 28 characters are replaced by 250, so a write that
  // ran over its place would show in the rows read back below.
  ASSERT_TRUE(copy.Locate("N", Variant(5999)));
  copy.Edit();
  copy.FieldByName("T").SetAsString(std::string(250, 'y'));
  copy.Post();
  int n = 0;
  for (copy.First(); !copy.Eof(); copy.Next()) {
    ++n;
    ASSERT_EQ(copy.FieldByName("N").AsInteger(), n);
    ASSERT_EQ(copy.FieldByName("T").AsString(), n == 5999 ? std::string(250, 'y') : text(n));
  }
  EXPECT_EQ(n, kRows);
}

}  // namespace
