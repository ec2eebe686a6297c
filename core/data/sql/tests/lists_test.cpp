/*
 * Tests the list classes and the string parser: who frees the objects, how duplicate names are
 * treated, which lookups regard letter case, how check marks select items, and how text is split.
 * Each test builds its own lists, and many steps rely on the state left by the step before, so
 * their order matters. The one thing shared between tests is the counter in Tracked, which the
 * tests using it set to zero first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/sql/lists.h"

using namespace core;

namespace {

// Counts its live instances, so that tests can see the lists free what they own.
struct Tracked : TStrNumObj {
  // Static, so it outlives each test. Setting it to zero before creating objects keeps the counts
  // independent of the order in which tests run.
  static inline int alive = 0;
  Tracked(const std::string& v = {}, double n = 0) : TStrNumObj(v, n) { ++alive; }
  ~Tracked() override { --alive; }
};

TEST(FreeLists, FreeTheirObjects) {
  Tracked::alive = 0;
  {
    // The inner block ends the list's life before the next count: three objects less the deleted
    // one leave 2, and the destructor must bring that to 0.
    TFreeList<Tracked> list;
    list.Add(std::make_unique<Tracked>());
    list.Add(std::make_unique<Tracked>());
    list.Add(std::make_unique<Tracked>());
    list.Delete(1);
    EXPECT_EQ(Tracked::alive, 2);
    EXPECT_THROW(list.Items(5), base::EStringListError);
  }
  EXPECT_EQ(Tracked::alive, 0);

  TFreeStrList strs;
  strs.AddObject("a", std::make_unique<Tracked>());
  strs.AddObject("b", std::make_unique<Tracked>());
  strs.Add("c");
  // Removes "a" with its object, so "b" moves to index 0 and holds the only object left; "c" never
  // had one.
  strs.Delete(0);
  EXPECT_EQ(Tracked::alive, 1);
  EXPECT_EQ(strs.Strings(0), "b");
  EXPECT_THROW(strs.Delete(7), base::EStringListError);
  strs.Clear();
  EXPECT_EQ(Tracked::alive, 0);
  EXPECT_EQ(strs.Count(), 0);
}

TEST(NameValueList, DuplicateModes) {
  TNameValueList list;
  list.AddValue("A", "x");
  TStrNumObj& item = list.AddValue("a", "y");  // ignored duplicate: the existing item takes the new value
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetName(0), "A");
  EXPECT_EQ(list.GetItemValue(0), "y");
  // Comparing addresses shows that the item was changed in place, not replaced by a new one.
  EXPECT_EQ(&item, list.GetItem(0));

  list.SetDuplicates(base::dupError);
  try {
    list.AddValue("a", "z");
    // FAIL returns from the test without throwing, so the catch below cannot hide a missing error.
    FAIL() << "no error";
  } catch (const EListsError& e) {
    EXPECT_STREQ(e.what(), "Duplicate name not allowed. \"a\" is already in the list.");
  }

  list.SetDuplicates(base::dupAccept);
  list.AddValue("a", "z");
  // Going from 1 to 2 also shows that the refused add above left nothing behind.
  EXPECT_EQ(list.Count(), 2);

  TNameValueList sorted;
  sorted.SetSorted(true);
  sorted.AddNumber("B", 2);
  sorted.AddNumber("a", 1);
  sorted.AddNumber("b", 3);  // ignored duplicate on a sorted list too
  ASSERT_EQ(sorted.Count(), 2);
  // Sorting ignores case: by character code "B" (66) would come before "a" (97).
  EXPECT_EQ(sorted.GetName(0), "a");
  EXPECT_EQ(sorted.GetNumberOf("B"), 3);
  EXPECT_EQ(sorted.Duplicates(), base::dupIgnore);
}

// Lookups by name ignore case unless "Exact" is in their name, while values and name/value pairs
// must match exactly. A missing name gives null, false or -1, but GetNumberOf raises.
TEST(NameValueList, Lookups) {
  TNameValueList list;
  list.Add("One", "1st", 1);
  list.Add("Two", "2nd", 0.1 + 0.2);
  list.Add("Three", "O'Brien", 3);
  EXPECT_EQ(list.FindItem("two"), list.GetItem(1));
  EXPECT_EQ(list.FindItem("four"), nullptr);
  EXPECT_EQ(list.FindItemByValue("O'Brien"), list.GetItem(2));
  EXPECT_EQ(list.FindItemByValue("o'brien"), nullptr);
  std::string value;
  double number = 0;
  EXPECT_TRUE(list.TryGetItem("ONE", value, number));
  EXPECT_EQ(value, "1st");
  EXPECT_EQ(number, 1);
  EXPECT_FALSE(list.TryGetValue("Four", value));
  EXPECT_TRUE(list.TryGetNumber("three", number));
  EXPECT_EQ(number, 3);
  try {
    list.GetNumberOf("Four");
    FAIL() << "no error";
  } catch (const EListsError& e) {
    EXPECT_STREQ(e.what(), "Name \"Four\" not found in list.");
  }
  EXPECT_EQ(list.IndexOfNameExact("two"), -1);
  EXPECT_EQ(list.IndexOfNameExact("Two"), 1);
  EXPECT_EQ(list.IndexOfValue("2nd"), 1);
  EXPECT_EQ(list.IndexOfNumber(0.3), -1);  // exact: 0.1 + 0.2 is not 0.3
  EXPECT_EQ(list.IndexOfNumber(0.1 + 0.2), 1);
  EXPECT_EQ(list.IndexOfNameValue("Three", "O'Brien"), 2);
  EXPECT_EQ(list.IndexOfNameValue("three", "O'Brien"), -1);
  std::string name;
  EXPECT_TRUE(list.FindNameOfValue("2nd", name));
  EXPECT_EQ(name, "Two");
  list.SetItemValue(0, "first");
  list.SetItemNumber(0, 10);
  EXPECT_EQ(list.GetItemValue(0), "first");
  EXPECT_EQ(list.GetItemNumber(0), 10);
}

// Sorted, the names stand as A, B, B, B, C, so a search by name may land on any B and must still
// reach the one with value "3". The order among the equal names is not fixed here, so the test
// checks what stands at the returned index.
TEST(NameValueList, IndexOfNameValueOnASortedListWithDuplicates) {
  TNameValueList list;
  list.SetDuplicates(base::dupAccept);
  list.SetSorted(true);
  list.AddValue("B", "1");
  list.AddValue("A", "1");
  list.AddValue("B", "2");
  list.AddValue("C", "2");
  list.AddValue("B", "3");
  const int i = list.IndexOfNameValue("B", "3");
  // ASSERT stops the test here, because the next lines use i as an index.
  ASSERT_GE(i, 0);
  EXPECT_EQ(list.GetName(i), "B");
  EXPECT_EQ(list.GetItemValue(i), "3");
  EXPECT_EQ(list.IndexOfNameValue("B", "4"), -1);
  // The value "1" exists under A and B only, so a match must not cross into another name.
  EXPECT_EQ(list.IndexOfNameValue("C", "1"), -1);
}

TEST(NameValueList, TextsCopiesAndAssign) {
  TNameValueList list;
  list.AddValue("O\"Neil", "O'Brien");
  list.AddValue("X", "Y");
  EXPECT_EQ(list.GetQuotedValuesText(), "'O''Brien', 'Y'");
  EXPECT_EQ(list.GetNamesText(), "O\"Neil, X");
  // The flag picks names (false) or values (true), and the quote in use is the one doubled inside
  // the text.
  EXPECT_EQ(list.GetDelimitedText("\"", false), "\"O\"\"Neil\", \"X\"");
  EXPECT_EQ(list.GetDelimitedText("'", true), "'O''Brien', 'Y'");
  base::TStringList plain{"old"};
  list.CopyValuesToList(plain);
  // "old" is gone, so the copy replaces the target's content.
  EXPECT_EQ(plain.ToVector(), (std::vector<std::string>{"O'Brien", "Y"}));

  TNamValChkList checks;  // item class TStrNumCheckObj: assignment keeps that class
  checks.Assign(list);
  ASSERT_EQ(checks.Count(), 2);
  EXPECT_NE(checks.GetCheckItem(1), nullptr);
  EXPECT_EQ(checks.GetItemValue(1), "Y");
  EXPECT_EQ(checks.Duplicates(), base::dupIgnore);  // the source's mode

  TNameValueList names;
  names.Assign(base::TStringList{"P", "Q"});
  EXPECT_EQ(names.Count(), 2);
  EXPECT_EQ(names.GetItem(0), nullptr);  // names alone
  EXPECT_EQ(names.GetItemValue(0), "");
}

TEST(NameValueList, ClearFreesEveryItem) {
  Tracked::alive = 0;
  TNameValueList list;
  // Has to come before the adds, since items are created by this function as they are added.
  list.SetItemClass(&NewStrNumObj<Tracked>);
  list.AddValue("A", "1");
  list.AddValue("B", "2");
  list.AddValue("b", "3");  // overwrites: no new item
  EXPECT_EQ(Tracked::alive, 2);
  list.Clear();
  EXPECT_EQ(Tracked::alive, 0);
}

// After the three calls by name and value, items 0, 1 and 3 are checked and "a2" at index 2 is
// not; the selections below all follow from that. The unknown name "missing" is passed over
// without an error.
TEST(NamValChkList, ChecksAndCopies) {
  TNamValChkList list;
  list.AddChecked("A", "a", false);
  list.AddChecked("B", "b", true);
  list.AddChecked("A", "a2", false);  // duplicates accepted
  list.AddChecked("C", "O'Brien", false);
  EXPECT_EQ(list.Count(), 4);
  list.SetCheckedByName("a", true);
  EXPECT_TRUE(list.IsChecked(0));
  EXPECT_FALSE(list.IsChecked(2));  // the first of the name
  list.SetCheckedByValue("O'Brien", true);
  list.SetCheckedByName("missing", true);
  EXPECT_EQ(list.GetCheckedCount(), 3);
  EXPECT_EQ(list.GetCheckedNamesText(), "A, B, C");
  EXPECT_EQ(list.GetUncheckedNamesText(), "A");
  EXPECT_EQ(list.GetCheckedValuesQuoted(), "'a', 'b', 'O''Brien'");
  EXPECT_EQ(list.GetUncheckedValuesQuoted(), "'a2'");

  base::TStringList strings{"stale"};
  // The first flag asks for values instead of names, the second for the unchecked items, so "a2"
  // alone replaces "stale".
  list.CopyItemsByCheckTo(strings, true, false);
  EXPECT_EQ(strings.ToVector(), std::vector<std::string>{"a2"});
  list.CopyItemsByCheck(strings, true);
  EXPECT_EQ(strings.ToVector(), (std::vector<std::string>{"A", "B", "C"}));
  TNameValueList target;
  target.SetDuplicates(base::dupAccept);
  list.CopyItemsByCheck(target, true);
  ASSERT_EQ(target.Count(), 3);
  EXPECT_EQ(target.GetItemValue(2), "O'Brien");

  list.SetAllChecked(true);
  EXPECT_EQ(list.GetCheckedCount(), 4);
  list.ClearChecks();
  EXPECT_EQ(list.GetCheckedCount(), 0);
  list.SetChecked(3, true);
  EXPECT_TRUE(list.IsChecked(3));
}

// Each step starts from the marks left by the one before: B and C, then A and C, then A alone.
TEST(NamValChkList, CheckAndUncheckItemsOfAnotherList) {
  TNamValChkList list;
  list.AddChecked("A", "1", true);
  list.AddChecked("B", "2", false);
  list.AddChecked("C", "3", true);

  base::TStringList names{"b", "c"};
  list.CheckItemsIn(&names, false);
  EXPECT_EQ(list.GetCheckedNamesText(), "B, C");  // A unchecked: exactly the named items

  TNameValueList byValue;
  byValue.AddValue("x", "1");
  byValue.AddValue("y", "3");
  list.CheckItemsIn(&byValue, true);  // a name/value list matches by its value texts
  EXPECT_EQ(list.GetCheckedNamesText(), "A, C");

  base::TStringList values{"2"};
  list.UncheckItemsIn(&values, true);
  // B was already unchecked, so removing value "2" changes nothing.
  EXPECT_EQ(list.GetCheckedNamesText(), "A, C");
  list.UncheckItemsIn(&names, false);
  EXPECT_EQ(list.GetCheckedNamesText(), "A");

  list.CheckItemsIn(static_cast<const base::TStringList*>(nullptr), false);  // nothing for no list
  EXPECT_EQ(list.GetCheckedNamesText(), "A");
}

// Names are trimmed and upper-cased on the way in, so "  abc " and "ABC" are one entry. Find and
// IndexOf treat the searched text alike.
TEST(SortedLists, UpperCaseNames) {
  TUpperStrList list;
  list.Add("  abc ");
  list.Add("ABC");
  list.Add("def");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0], "ABC");
  int index = -1;
  EXPECT_TRUE(list.Find(" abc  ", index));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(list.IndexOf("Def"), 1);

  TSortStrList sorted;
  sorted.Add("b");
  sorted.Add("a");
  sorted.Add("b");
  EXPECT_EQ(sorted.ToVector(), (std::vector<std::string>{"a", "b"}));
}

TEST(StringParser, Tokens) {
  struct Case {
    std::string text, delimiter;
    std::vector<std::string> tokens;
  };
  // In these literals "\\" is one backslash. Two delimiters in a row give an empty token between
  // them, and so does a leading one, but nothing follows a trailing one: "one::two::" has two
  // tokens, not three.
  const Case cases[] = {
      {"A\\B", "\\", {"A", "B"}},
      {"A\\\\B", "\\", {"A", "", "B"}},
      {"\\A", "\\", {"", "A"}},
      {"A\\", "\\", {"A"}},  // a trailing delimiter ends the tokens
      {"", "\\", {}},
      {"one::two::", "::", {"one", "two"}},
      {"a:b", "", {"a:b"}},  // an empty delimiter splits nothing
  };
  for (const Case& c : cases) {
    TStringParser p;
    p.SetDelimiter(c.delimiter);
    p.SetText(c.text);
    std::vector<std::string> got;
    std::string token;
    while (p.NextToken(token)) got.push_back(token);
    EXPECT_EQ(got, c.tokens) << c.text;
    EXPECT_EQ(p.TokenCount(), static_cast<int>(c.tokens.size())) << c.text;
    // Once used up, the parser keeps answering false.
    EXPECT_FALSE(p.NextToken(token));
  }
  TStringParser p;
  p.SetDelimiter("\\");
  p.SetText("X\\Y");
  std::string token;
  p.NextToken(token);
  // Without the reset the next token would be "Y"; positions count from 1.
  p.Reset();
  EXPECT_EQ(p.Position(), 1);
  EXPECT_TRUE(p.NextToken(token));
  EXPECT_EQ(token, "X");
  EXPECT_EQ(p.Token(), "X");
}

}  // namespace
