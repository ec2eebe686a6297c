/*
 * Exercises the ordered tree, the index sorter and the query pool through their public methods.
 * The tree tests count destructor calls to see who frees an object. The sorter tests run once on a
 * plain vector, where positions and hook calls are easy to check, and once on a memory dataset
 * that is rewritten row by row. The pool tests need a real connection and two ITEM rows, and
 * follow the pool's counters as cursors come, go and change transaction.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/containers/query_pool.h"
#include "core/data/containers/red_black_tree.h"
#include "core/data/containers/sortable_array.h"
#include "core/data/tests/codes_fixture.h"
#include "platform/db/mem_data.h"

using namespace core;

namespace {

// ---- tree -------------------------------------------------------------------------------------

struct Keyed : TObject {
  // The counter is optional and outlives the object; the destructor adds one to it, which is how a
  // test sees a delete made by the tree.
  Keyed(int k, int* freedCount = nullptr) : key(k), freed(freedCount) {}
  ~Keyed() override {
    if (freed) ++*freed;
  }
  int key;
  int* freed;
};

// Compares instead of subtracting, so keys far apart cannot overflow.
int CompareKeys(const TObject* a, const TObject* b) {
  const int x = static_cast<const Keyed*>(a)->key, y = static_cast<const Keyed*>(b)->key;
  return x < y ? -1 : x > y ? 1 : 0;
}

std::vector<int> Walk(TRedBlackTree& tree) {
  std::vector<int> keys;
  for (tree.First(); !tree.Eof(); tree.Next()) keys.push_back(tree.CurrentAs<Keyed>()->key);
  return keys;
}

TEST(RedBlackTreeTest, FirstOnAnEmptyTreeIsAtTheEndWithNoCurrentObject) {
  TRedBlackTree tree(true, CompareKeys);
  tree.First();
  EXPECT_TRUE(tree.Eof());
  EXPECT_EQ(tree.Current(), nullptr);
}

TEST(RedBlackTreeTest, RefusesAnEqualKeyAndStaysAsItWas) {
  TRedBlackTree tree(true, CompareKeys);
  for (int k : {5, 1, 9, 3}) tree.Add(new Keyed(k));
  // This one lives on the stack while the tree deletes what it holds, so the test also relies on a
  // refused object staying with the caller.
  Keyed twin(9);
  try {
    tree.Add(&twin);
    FAIL() << "a duplicate was stored";
  } catch (const base::Exception& e) {
    EXPECT_STREQ(e.what(), "Attemped to insert existing value in to TRedBlackTree");
  }
  EXPECT_EQ(Walk(tree), (std::vector<int>{1, 3, 5, 9}));
  Keyed probe(9);
  EXPECT_NE(tree.Find(&probe), &twin);
  // The probe is not in the tree, so its key may change; 4 falls between the stored 3 and 5 and
  // must not match either.
  probe.key = 4;
  EXPECT_EQ(tree.Find(&probe), nullptr);
}

// Clear frees four objects and the destructor frees the one added afterwards, which makes 5. The
// second tree does not own its object, so the count stays at 5 until kept itself goes out of
// scope.
TEST(RedBlackTreeTest, AnOwningTreeFreesItsObjectsOnClearAndDestroyAndAnOtherDoesNot) {
  int freed = 0;
  {
    TRedBlackTree tree(true, CompareKeys);
    for (int k = 0; k < 4; ++k) tree.Add(new Keyed(k, &freed));
    tree.Clear();
    EXPECT_EQ(freed, 4);
    EXPECT_TRUE(tree.Eof());
    tree.Add(new Keyed(7, &freed));
  }
  EXPECT_EQ(freed, 5);
  Keyed kept(1, &freed);
  {
    TRedBlackTree tree(false, CompareKeys);
    tree.Add(&kept);
  }
  EXPECT_EQ(freed, 5);
}

TEST(RedBlackTreeTest, WalksInKeyOrderAndNeedsACompareMethod) {
  TRedBlackTree tree(true, CompareKeys);
  std::vector<int> expected;
  // 37 and 200 have no common factor, so the products modulo 200 give every key from 0 to 199
  // once, in mixed order: 0, 37, 74, 111, 148, 185, 22 and so on.
  for (int i = 0; i < 200; ++i) tree.Add(new Keyed((i * 37) % 200));
  for (int i = 0; i < 200; ++i) expected.push_back(i);
  EXPECT_EQ(Walk(tree), expected);
  try {
    TRedBlackTree none(true, nullptr);
    FAIL();
  } catch (const base::Exception& e) {
    EXPECT_STREQ(e.what(), "TRedBlackTree not given CompareFunc");
  }
}

// ---- sort -------------------------------------------------------------------------------------

class VectorSorter : public TSortableArray {
 public:
  std::vector<int> values;
  // Number of calls to the hooks around a sort; one Sort with a compare method must make one of
  // each.
  int before = 0, after = 0;
  int Count() override { return static_cast<int>(values.size()); }
  void Swap(int i, int j) override { std::swap(values[i], values[j]); }

 protected:
  void BeforeSort() override { ++before; }
  void AfterSort() override { ++after; }
};

TEST(SortableArrayTest, WithoutACompareMethodNothingIsCalled) {
  VectorSorter s;
  s.values = {3, 1, 2};
  s.Sort(0, -1);
  EXPECT_EQ(s.values, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(s.before + s.after, 0);
}

// QuickSort recurses into the smaller part, which holds less than half of the range, so the depth
// bound holds for every shape. For 100,000 elements 17 levels are enough, since 2 to the 17th is
// 131,072.
TEST(SortableArrayTest, OrderedReversedAndEqualRunsSortShallowly) {
  const int n = 100000;
  for (int shape = 0; shape < 3; ++shape) {
    VectorSorter s;
    // Shape 0 is already ascending, shape 1 runs down from n to 1, and shape 2 repeats 0 to 6, so
    // that long runs compare equal.
    for (int i = 0; i < n; ++i) s.values.push_back(shape == 0 ? i : shape == 1 ? n - i : i % 7);
    // The indexes mean current positions, so the method must read the live vector, which Swap
    // changes during the sort.
    s.OnCompare = [&](int i, int j) { return s.values[i] - s.values[j]; };
    s.Sort();
    EXPECT_TRUE(std::is_sorted(s.values.begin(), s.values.end())) << shape;
    EXPECT_EQ(s.before, 1);
    EXPECT_EQ(s.after, 1);
    EXPECT_LE(s.LastSortDepth(), 17) << shape;  // log2 of 100,000 rounded up
  }
}

// Both bounds are inclusive: positions 1 to 3 go from 5, 4, 3 to 3, 4, 5. The outer 9 and 0 are
// out of order, so sorting the whole array would move them.
TEST(SortableArrayTest, ARangeLeavesTheOtherElementsInPlace) {
  VectorSorter s;
  s.values = {9, 5, 4, 3, 0};
  s.OnCompare = [&](int i, int j) { return s.values[i] - s.values[j]; };
  s.Sort(1, 3);
  EXPECT_EQ(s.values, (std::vector<int>{9, 3, 4, 5, 0}));
}

void Fill(db::TMemData& data, const std::vector<std::pair<std::string, int>>& rows) {
  data.FieldDefs.Add("NAME", db::TFieldType::ftString, 20);
  data.FieldDefs.Add("QTY", db::TFieldType::ftInteger);
  data.Open();
  for (const auto& [name, qty] : rows) {
    data.Append();
    data.FieldByName("NAME").SetAsString(name);
    data.FieldByName("QTY").SetAsInteger(qty);
    data.Post();
  }
}

// Each row ends in a blank, the last one too, so the expected texts do as well.
std::string Content(db::TMemData& data) {
  std::string text;
  for (data.First(); !data.Eof(); data.Next())
    text += data.FieldByName("NAME").AsString() + "=" + data.FieldByName("QTY").AsString() + " ";
  return text;
}

// The cases cover no rows, one row and a tie: a and d both have quantity 1. The sort does not keep
// equal rows in order, so the compare method settles ties by name to give one possible result.
TEST(DatasetSorterTest, RewritesTheRowsInCompareOrder) {
  struct Case {
    std::vector<std::pair<std::string, int>> rows;
    std::string sorted;
  } cases[] = {
      {{}, ""},
      {{{"one", 1}}, "one=1 "},
      {{{"b", 3}, {"a", 1}, {"c", 2}, {"d", 1}}, "a=1 d=1 c=2 b=3 "},
  };
  for (const Case& c : cases) {
    db::TMemData data;
    Fill(data, c.rows);
    TDatasetSorter sorter;
    sorter.Dataset = &data;
    // The dataset has one current record, so the values of row i are copied out before moving to
    // row j; after the second move the fields read are those of j.
    sorter.OnCompare = [&](int i, int j) {
      data.GotoBookmark(sorter.GetBookmark(i));
      const int a = data.FieldByName("QTY").AsInteger();
      const std::string an = data.FieldByName("NAME").AsString();
      data.GotoBookmark(sorter.GetBookmark(j));
      const int b = data.FieldByName("QTY").AsInteger();
      if (a != b) return a - b;
      return an.compare(data.FieldByName("NAME").AsString());
    };
    sorter.Sort(0, -1);
    EXPECT_EQ(Content(data), c.sorted);
    // AfterSort empties and refills the dataset, so the count is checked for lost or doubled rows.
    EXPECT_EQ(data.RecordCount(), static_cast<int>(c.rows.size()));
  }
}

// ---- pool -------------------------------------------------------------------------------------

class QueryPoolTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    ibo_ = std::make_unique<TdmVyx_IBO>();
    ibo_->ConfigureConnection("", Dbs().CompanyPath());
    ibo_->IB_Vyx_Connection.Connect();
    Exec("INSERT INTO ITEM (ITEMCODE, QTYONHAND) VALUES ('A1', 4)");
    Exec("INSERT INTO ITEM (ITEMCODE, QTYONHAND) VALUES ('B2', 7)");
  }
  // The connection goes before the base fixture takes down what it was connected to.
  void TearDown() override {
    ibo_.reset();
    CodesTest::TearDown();
  }
  std::unique_ptr<TdmVyx_IBO> ibo_;
  const std::string text_ = "SELECT ITEMCODE, QTYONHAND FROM ITEM WHERE ITEMCODE >= :FROMCODE ORDER BY ITEMCODE";
};

std::string Codes(TQueryPoolCursor& c) {
  std::string codes;
  for (c.First(); !c.Eof(); c.Next()) codes += c.FieldByName("ITEMCODE").AsString() + ";";
  return codes;
}

// Two cursors alive together cannot share a statement, so the text is prepared twice. When both
// are gone the two statements are free, and the next pair takes them without a third prepare.
TEST_F(QueryPoolTest, LiveCursorsOfOneTextGetTwoStatementsThatTheNextTwoReuse) {
  TIB_Transaction transaction("run");
  TQueryPool pool(&ibo_->IB_Vyx_Connection);
  db::TQuery *first = nullptr, *second = nullptr;
  {
    auto a = pool.NewCursor(), b = pool.NewCursor();
    for (auto* c : {a.get(), b.get()}) {
      c->SQL = text_;
      c->SetTransaction(&transaction);
      c->ParamByName("FROMCODE").SetAsString("A");
    }
    b->ParamByName("FROMCODE").SetAsString("B");
    EXPECT_EQ(Codes(*a), "A1;B2;");
    EXPECT_EQ(Codes(*b), "B2;");
    first = a->Statement();
    second = b->Statement();
    EXPECT_NE(first, second);
    EXPECT_EQ(pool.LiveCount(), 2);
  }
  EXPECT_EQ(pool.FreeCount(), 2);
  EXPECT_EQ(pool.PrepareCount(), 2);
  auto c = pool.NewCursor(), d = pool.NewCursor();
  for (auto* cur : {c.get(), d.get()}) {
    cur->SQL = text_;
    cur->SetTransaction(&transaction);
    cur->ParamByName("FROMCODE").SetAsString("0");
    EXPECT_EQ(Codes(*cur), "A1;B2;");
  }
  EXPECT_EQ(pool.PrepareCount(), 2);
  EXPECT_EQ(pool.FreeCount(), 0);
  // Which of the two free statements a cursor gets is left open, so either pairing passes.
  EXPECT_TRUE((c->Statement() == first && d->Statement() == second) ||
              (c->Statement() == second && d->Statement() == first));
  // Another transaction has an attachment of its own: the text is prepared there once.
  TIB_Transaction other("other");
  // No free statement belongs to this attachment yet, so the count goes from 2 to 3. Moving back
  // below finds the one the cursor gave up here, and the count stays at 3.
  c->SetTransaction(&other);
  EXPECT_EQ(pool.PrepareCount(), 3);
  EXPECT_EQ(Codes(*c), "A1;B2;");
  c->SetTransaction(&transaction);
  EXPECT_EQ(pool.PrepareCount(), 3);
}

TEST_F(QueryPoolTest, ACursorThatOutlivesItsPoolFreesItsOwnStatement) {
  // Declared before the cursor and so destroyed after it, because the cursor's statement still
  // belongs to this transaction's attachment.
  TIB_Transaction transaction("run");
  std::unique_ptr<TQueryPoolCursor> cursor;
  {
    TQueryPool pool(&ibo_->IB_Vyx_Connection);
    cursor = pool.NewCursor();
    cursor->SQL = text_;
    cursor->SetTransaction(&transaction);
    cursor->ParamByName("FROMCODE").SetAsString("B");
    cursor->First();
  }
  // The pool is gone by now, yet the cursor still stands on its row: it holds the statement
  // itself.
  EXPECT_EQ(cursor->FieldByName("ITEMCODE").AsString(), "B2");
  cursor.reset();
}

TEST_F(QueryPoolTest, NextBeforeAnyPrepareIsRefusedAndUpdatesRunInTheCallersTransaction) {
  TQueryPool pool(&ibo_->IB_Vyx_Connection);
  auto cursor = pool.NewCursor();
  EXPECT_TRUE(cursor->Eof());
  try {
    cursor->Next();
    FAIL();
  } catch (const base::Exception& e) {
    EXPECT_STREQ(e.what(), "Attempted to call Next on an uninitialized query");
  }
  TIB_Transaction transaction("run");
  auto update = pool.NewCursor();
  update->SQL = "UPDATE ITEM SET QTYONHAND = :QTY WHERE ITEMCODE = 'A1'";
  update->SetTransaction(&transaction);
  // The update runs between this start and the rollback. Reading 4 again afterwards, not 99, shows
  // that it was not committed in some other transaction.
  ibo_->StartTransaction(transaction);
  update->ParamByName("QTY").SetAsFloat(99);
  update->Execute();
  ibo_->Rollback(transaction);
  EXPECT_EQ(Number("SELECT QTYONHAND FROM ITEM WHERE ITEMCODE = 'A1'"), 4);
}

}  // namespace
