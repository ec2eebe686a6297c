/*
 * Pins down TStringList: positions and bounds, carried objects, sorting and duplicates, name=value
 * lines, and the conversions to and from line text, delimited text and files. Many behaviours
 * depend on modes set earlier on the same list, such as sorted, case sensitive or strict
 * delimiter, so the order of calls within a test matters. The text tests run from tables and
 * mostly convert in both directions, because what one method writes the other must read back
 * unchanged.
 */
#include "platform/base/string_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace base;
using V = std::vector<std::string>;

TEST(StringList, AddInsertDeleteAndBounds) {
  TStringList list;
  EXPECT_EQ(list.Add("b"), 0);
  EXPECT_EQ(list.Add("c"), 1);
  list.Insert(0, "a");
  // Inserting at Count is allowed and appends. Further on, with three items left, index 5 lies
  // beyond that and raises.
  list.Insert(3, "d");
  EXPECT_EQ(list.ToVector(), (V{"a", "b", "c", "d"}));
  list.Delete(1);
  EXPECT_EQ(list.ToVector(), (V{"a", "c", "d"}));
  list.Put(0, "A");
  EXPECT_EQ(list[0], "A");
  list.Exchange(0, 2);
  EXPECT_EQ(list.ToVector(), (V{"d", "c", "A"}));
  // Move takes the item out and puts it back at the new index, shifting those between: d,c,A
  // becomes c,A,d. Exchange above only swapped the two ends.
  list.Move(0, 2);
  EXPECT_EQ(list.ToVector(), (V{"c", "A", "d"}));
  EXPECT_THROW(list[3], EStringListError);
  EXPECT_THROW(list[-1], EStringListError);
  EXPECT_THROW(list.Delete(3), EStringListError);
  EXPECT_THROW(list.Insert(5, "x"), EStringListError);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_THROW(list.Delete(0), EStringListError);
}

TEST(StringList, ObjectsAreCarriedNotOwned) {
  // These live on the stack, so a list that tried to free its objects would corrupt memory here.
  int one = 1, two = 2;
  TStringList list;
  list.AddObject("one", &one);
  list.Add("none");
  list.InsertObject(0, "two", &two);
  EXPECT_EQ(list.Objects(0), &two);
  EXPECT_EQ(list.Objects(1), &one);
  EXPECT_EQ(list.Objects(2), nullptr);
  EXPECT_EQ(list.IndexOfObject(&one), 1);
  list.PutObject(2, &one);
  // Items 1 and 2 now carry the same pointer, and the search returns the first.
  EXPECT_EQ(list.IndexOfObject(&one), 1);
  list.SetSorted(true);  // objects move with their strings
  EXPECT_EQ(list.ToVector(), (V{"none", "one", "two"}));
  EXPECT_EQ(list.Objects(0), &one);
  EXPECT_EQ(list.Objects(2), &two);
}

TEST(StringList, IndexOfIgnoresCaseUnlessCaseSensitive) {
  TStringList list{"Alpha", "beta", "GAMMA"};
  EXPECT_EQ(list.IndexOf("alpha"), 0);
  EXPECT_EQ(list.IndexOf("Gamma"), 2);
  EXPECT_EQ(list.IndexOf("delta"), -1);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("alpha"), -1);
  EXPECT_EQ(list.IndexOf("Alpha"), 0);
}

TEST(StringList, SortedListKeepsOrderAndHandlesDuplicates) {
  TStringList list;
  list.SetSorted(true);
  for (const char* s : {"pear", "Apple", "fig", "banana"}) list.Add(s);
  EXPECT_EQ(list.ToVector(), (V{"Apple", "banana", "fig", "pear"}));
  EXPECT_EQ(list.Add("APPLE"), 0);  // dupIgnore: the existing one's index, nothing added
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.IndexOf("FIG"), 2);
  int index = -1;
  EXPECT_TRUE(list.Find("Banana", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list.Find("cherry", index));
  // A failed Find still sets the index: cherry belongs between banana at 1 and fig at 2, so it
  // would go in at 2.
  EXPECT_EQ(index, 2);  // where it would go
  // Insert and Put name a position, which could break the order that Find relies on, so a sorted
  // list refuses both; Add picks the place itself.
  EXPECT_THROW(list.Insert(0, "x"), EStringListError);
  EXPECT_THROW(list.Put(0, "x"), EStringListError);

  list.SetDuplicates(dupError);
  EXPECT_THROW(list.Add("pear"), EStringListError);
  EXPECT_EQ(list.Count(), 4);
  list.SetDuplicates(dupAccept);
  list.Add("PEAR");
  EXPECT_EQ(list.Count(), 5);
  EXPECT_TRUE(list.Find("pear", index));
  // The list now ends with pear and PEAR at 3 and 4, equal without regard to case.
  EXPECT_EQ(index, 3);  // the first of the equal ones
}

TEST(StringList, CaseSensitiveSortingResorts) {
  TStringList list{"b", "B", "a", "A"};
  list.SetCaseSensitive(true);
  list.SetSorted(true);
  // By byte value the capitals come first, since 'A' is 65 and 'a' is 97.
  EXPECT_EQ(list.ToVector(), (V{"A", "B", "a", "b"}));
  // Changing the comparison on a sorted list must sort it again at once, or later searches would
  // run over a list in the wrong order.
  list.SetCaseSensitive(false);
  EXPECT_EQ(list.ToVector(), (V{"A", "a", "B", "b"}));  // stable among equals
}

TEST(StringList, SortAndCustomSort) {
  TStringList list{"10", "9", "100", "1"};
  list.Sort();
  // Text order goes character by character, so "100" comes before "9".
  EXPECT_EQ(list.ToVector(), (V{"1", "10", "100", "9"}));
  // The callback gets two indexes into the list instead of the strings, and the sign of its result
  // decides the order.
  list.CustomSort([](const TStringList& l, int a, int b) { return std::stoi(l[a]) - std::stoi(l[b]); });
  EXPECT_EQ(list.ToVector(), (V{"1", "9", "10", "100"}));
  EXPECT_FALSE(list.Sorted());
}

TEST(StringList, NamesAndValues) {
  TStringList list{"Host=server1", "port=3050", "flag", "Path=C:\\a=b", "empty="};
  EXPECT_EQ(list.Values("HOST"), "server1");
  EXPECT_EQ(list.Values("Path"), "C:\\a=b");  // only the first separator parts name from value
  EXPECT_EQ(list.Values("flag"), "");
  EXPECT_EQ(list.Values("missing"), "");
  EXPECT_EQ(list.IndexOfName("PORT"), 1);
  // A line with no separator has no name, so searching by name passes over it, while "empty=" does
  // have one.
  EXPECT_EQ(list.IndexOfName("flag"), -1);
  EXPECT_EQ(list.IndexOfName("empty"), 4);
  EXPECT_EQ(list.Names(0), "Host");
  EXPECT_EQ(list.Names(2), "");
  EXPECT_EQ(list.ValueFromIndex(3), "C:\\a=b");
  EXPECT_EQ(list.ValueFromIndex(2), "");

  list.SetValue("port", "3051");
  EXPECT_EQ(list[1], "port=3051");
  list.SetValue("User", "sysdba");
  EXPECT_EQ(list[5], "User=sysdba");
  list.SetValue("HOST", "");  // an empty value removes the line
  EXPECT_EQ(list.IndexOfName("Host"), -1);
  // Five lines, plus User, less Host. With Host gone, port has moved up to index 0, which the next
  // call relies on.
  EXPECT_EQ(list.Count(), 5);
  list.SetValueFromIndex(0, "4000");
  EXPECT_EQ(list[0], "port=4000");

  list.SetNameValueSeparator(':');
  list.Add("key:value");
  EXPECT_EQ(list.Values("KEY"), "value");
}

TEST(StringList, ValuesOnASortedList) {
  TStringList list;
  list.SetSorted(true);
  list.SetValue("b", "2");
  list.SetValue("a", "1");
  // Put raises on a sorted list, so SetValue has to replace "b=2" in some other way and still
  // leave the lines in order.
  list.SetValue("b", "3");
  EXPECT_EQ(list.ToVector(), (V{"a=1", "b=3"}));
}

TEST(StringList, TextJoinsAndSplitsLines) {
  TStringList list{"a", "", "b"};
  EXPECT_EQ(list.Text(), "a\n\nb\n");
  list.SetTrailingLineBreak(false);
  EXPECT_EQ(list.Text(), "a\n\nb");

  struct Case {
    const char* text;
    V lines;
  };
  // A line break ends a line rather than starting one, so "one\n" is a single line and "\n" is one
  // empty line. "\r\n" counts as one break but "\n\r" as two, hence the extra empty line in the
  // last case.
  const Case cases[] = {{"", {}},
                        {"one", {"one"}},
                        {"one\n", {"one"}},
                        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
                        {"a\n\nb", {"a", "", "b"}},
                        {"\n", {""}},
                        {"a\r\n\r\n", {"a", ""}},
                        {"a\n\r", {"a", ""}}};
  for (const Case& c : cases) {
    list.SetText(c.text);
    EXPECT_EQ(list.ToVector(), c.lines) << c.text;
  }
  TStringList empty;
  // No lines give no text at all, which keeps an empty list apart from a list with one empty line,
  // whose text is "\n".
  EXPECT_EQ(empty.Text(), "");
}

TEST(StringList, CommaTextQuotesWhatNeedsIt) {
  struct Case {
    V items;
    const char* text;
  };
  // An item is quoted when it holds a space, a tab, a comma or a quote, and quotes inside it are
  // doubled. An empty item among others stays bare, but a lone one is written as \"\", because
  // empty text already means no items.
  const Case cases[] = {{{"a", "b"}, "a,b"},
                        {{"a b", "c"}, "\"a b\",c"},
                        {{"x,y"}, "\"x,y\""},
                        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
                        {{"a", "", "b"}, "a,,b"},
                        {{""}, "\"\""},
                        {{}, ""},
                        {{"tab\there"}, "\"tab\there\""}};
  for (const Case& c : cases) {
    TStringList list;
    for (const std::string& s : c.items) list.Add(s);
    EXPECT_EQ(list.CommaText(), c.text);
    TStringList back;
    back.SetCommaText(c.text);
    EXPECT_EQ(back.ToVector(), c.items) << c.text;
  }
}

TEST(StringList, SetCommaTextSplitsAtSpacesOutsideQuotes) {
  struct Case {
    const char* text;
    V items;
  };
  // Outside quotes, runs of spaces separate items just as a comma does, yet a comma at either end
  // still adds an empty item. An unclosed quote takes the rest of the text, and four quotes are
  // one quoted item holding a single quote.
  const Case cases[] = {
      {"a b,c", {"a", "b", "c"}}, {"  a , b  ", {"a", "b"}},       {"a,", {"a", ""}},
      {",a", {"", "a"}},          {"\"a, b\" , c", {"a, b", "c"}}, {"\"unterminated", {"unterminated"}},
      {"\"\"\"\"", {"\""}}};
  for (const Case& c : cases) {
    TStringList list;
    list.SetCommaText(c.text);
    EXPECT_EQ(list.ToVector(), c.items) << c.text;
  }
}

TEST(StringList, DelimitedTextWithOwnDelimiterAndQuote) {
  TStringList list;
  list.SetDelimiter(';');
  list.SetQuoteChar('\'');
  list.SetDelimitedText("a b;'c;d';'it''s'");
  // The space splits "a b" although the delimiter is a semicolon; only the quotes protect "c;d",
  // and the doubled quote becomes one.
  EXPECT_EQ(list.ToVector(), (V{"a", "b", "c;d", "it's"}));
  EXPECT_EQ(list.DelimitedText(), "a;b;'c;d';'it''s'");
  EXPECT_EQ(list.CommaText(), "a,b,c;d,it's");  // comma text keeps its own rules

  // Strict mode leaves the delimiter as the only separator. Spaces then belong to the items, and
  // items containing them are written without quotes.
  list.SetStrictDelimiter(true);
  list.SetDelimitedText(" a b ;c");
  EXPECT_EQ(list.ToVector(), (V{" a b ", "c"}));
  EXPECT_EQ(list.DelimitedText(), " a b ;c");
}

TEST(StringList, AssignAndAddStrings) {
  TStringList a{"x", "y"};
  a.SetSorted(true);
  a.SetDelimiter('|');
  TStringList b{"old"};
  b.Assign(a);
  EXPECT_EQ(b.ToVector(), (V{"x", "y"}));
  // Assign brings over the settings as well as the lines, which is why the Add below lands at the
  // front. The two lists share nothing afterwards: a keeps its two lines.
  EXPECT_TRUE(b.Sorted());
  EXPECT_EQ(b.Delimiter(), '|');
  b.Add("a");
  EXPECT_EQ(b[0], "a");
  EXPECT_EQ(a.Count(), 2);

  TStringList c{"1"};
  // The list is both source and target. A loop that checked the growing count on each pass would
  // never end, so only the lines present at the start may be added.
  c.AddStrings(c);
  EXPECT_EQ(c.ToVector(), (V{"1", "1"}));
  c.AddStrings(a);
  EXPECT_EQ(c.ToVector(), (V{"1", "1", "x", "y"}));
  EXPECT_TRUE(c == (TStringList{"1", "1", "x", "y"}));
}

TEST(StringList, SaveAndLoadFiles) {
  std::string dir = std::filesystem::temp_directory_path() / ("string_list_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = dir + "/lines.txt";
  TStringList list{"first", "", "third=3"};
  list.SaveToFile(path);
  TStringList back;
  back.LoadFromFile(path);
  EXPECT_EQ(back.ToVector(), list.ToVector());

  // The three leading bytes are the UTF-8 byte order mark, which must not end up in the first
  // line. The last hex escape ends by itself because 'w' is not a hex digit.
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBFwindows\r\nlines\r\n";
  back.LoadFromFile(path);
  EXPECT_EQ(back.ToVector(), (V{"windows", "lines"}));

  EXPECT_THROW(back.LoadFromFile(dir + "/missing.txt"), EFOpenError);
  EXPECT_THROW(back.LoadFromFile(dir), EFOpenError);  // a folder is no file, even though it opens
  EXPECT_THROW(list.SaveToFile(dir + "/no/such/folder.txt"), EFCreateError);
  std::filesystem::remove_all(dir);
}
