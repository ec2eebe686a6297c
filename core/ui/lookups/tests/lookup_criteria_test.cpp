/*
 * Checks the criteria object behind a lookup: the SQL it builds for a page and for a count, the
 * paging arithmetic, and its verdict on whether a new search can be answered from the last one.
 * The first tests compare text and state without running SQL. The later ones run the built
 * statements on a database of 46 parts, where RecordCount has to be filled from the count
 * statement before NextPage can be asked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/ui/lookups/lookup_criteria.h"
#include "core/ui/tests/part_lookup.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

using namespace coreui;

namespace {

// The family of the lookup tests: columns, FROM, WHERE by mode plus a fixed filter.
using lookup_tests::TPartCrit;

// Adds nothing to its base; it exists to give the class comparison below a derived class.
class TNarrowPartCrit : public TLookupCriteriaOf<TNarrowPartCrit, TPartCrit> {};

TEST(LookupCriteria, CreationClearsAndDefinesColumns) {
  auto c = NewCriteria<TPartCrit>();
  EXPECT_EQ(c->PageSize, 20000);
  EXPECT_EQ(c->Page, 1);
  EXPECT_EQ(c->Mode, TLookupCriteria::smContains);
  ASSERT_EQ(c->Columns().Count(), 2);
  std::string key;
  c->GetKeyFieldName(key);
  EXPECT_EQ(key, "CODE");
  EXPECT_EQ(c->Columns().GetOwner(), c.get());

  // Create hands back a base pointer, and the cast shows that the new object has the class of the
  // one it was called on, with its columns already defined.
  auto fresh = c->Create();
  EXPECT_NE(dynamic_cast<TPartCrit*>(fresh.get()), nullptr);
  EXPECT_EQ(fresh->Columns().Count(), 2);

  EXPECT_TRUE(c->DeleteColumn("CODE"));
  EXPECT_FALSE(c->DeleteColumn("code"));  // exact comparison
  EXPECT_TRUE(c->SetColumnVisible("DESCRIPT", false));
  // Clear drops the columns, and without columns there is no key field to name, which is an error
  // and not an empty name.
  c->Clear();
  EXPECT_THROW(c->GetKeyFieldName(key), EPopDropSQLLookupException);
}

TEST(LookupCriteria, PagingGivesFirstAndSkip) {
  auto c = NewCriteria<TPartCrit>();
  c->PageSize = 20;
  // Page counts from 1, so page 3 skips (3 - 1) x 20 = 40 rows.
  c->Page = 3;
  std::string sql;
  c->BuildSql(sql);
  EXPECT_EQ(sql, "SELECT FIRST 20 SKIP 40 P.CODE,P.DESCRIPT FROM PART P WHERE P.ACTIVE = 'T' ORDER BY P.CODE");

  c->RecordCount = 45;
  EXPECT_FALSE(c->NextPage());  // 3 x 20 covers 45
  // Back on page 2, whose 2 x 20 = 40 rows fall short of 45, so the step forward is allowed again.
  EXPECT_TRUE(c->PrevPage());
  EXPECT_TRUE(c->NextPage());
  c->Page = 1;
  EXPECT_FALSE(c->PrevPage());

  c->Mode = TLookupCriteria::smBeginsWith;
  // The key is put in upper case, its quote is doubled and a % is added at the end; the count
  // statement has neither FIRST and SKIP nor an ORDER BY.
  c->KeyText = "o'b";
  c->BuildCountSql(sql);
  EXPECT_EQ(sql, "SELECT COUNT(*) FROM PART P WHERE UPPER(P.CODE) LIKE 'O''B%' AND P.ACTIVE = 'T'");
}

TEST(LookupCriteria, WhenASearchMustRunAgain) {
  auto last = NewCriteria<TPartCrit>();
  last->ContainsText = "bolt";
  // The contains cases below leave their key empty and still compare as equal, because the key
  // does not count in that mode.
  last->KeyText = "AB";
  // Narrowing means that the rows already loaded hold every match: whatever contains "bolts" also
  // contains "bolt". A shorter text or another filter can bring rows that were never loaded, so
  // the search must run again.
  struct Case {
    const char* what;
    uint8_t mode;
    std::string contains, key;
    bool activeOnly;
    int expected;  // 0 same search, 1 narrowing, 2 new
  } cases[] = {
      {"same text and filters", 0, "bolt", "", true, 0},
      {"same text in another case", 0, "BOLT", "", true, 0},
      {"text extended at its end", 0, "bolts", "", true, 1},
      {"text changed", 0, "nut", "", true, 2},
      {"text shortened", 0, "bol", "", true, 2},
      {"same text, other filter", 0, "bolt", "", false, 2},
      {"other mode", 1, "bolt", "AB", true, 2},
  };
  for (const auto& c : cases) {
    auto now = NewCriteria<TPartCrit>();
    now->Mode = c.mode;
    now->ContainsText = c.contains;
    now->KeyText = c.key;
    now->ActiveOnly = c.activeOnly;
    EXPECT_EQ(now->CompareTo(*last), c.expected) << c.what;
  }

  last->Mode = TLookupCriteria::smBeginsWith;
  auto key = NewCriteria<TPartCrit>();
  key->Assign(*last);
  EXPECT_EQ(key->CompareTo(*last), 0);
  // "ABC" extends "AB", so the loaded rows can be narrowed here as well.
  key->KeyText = "ABC";
  EXPECT_EQ(key->CompareTo(*last), 1);
  key->CaseSensitive = true;
  key->KeyText = "abc";
  EXPECT_EQ(key->CompareTo(*last), 2);  // case matters now: "abc" does not extend "AB"

  // The last search was run from a derived class: it is of the class, so it may be compared with.
  auto derived = NewCriteria<TNarrowPartCrit>();
  derived->Assign(*last);
  auto base = NewCriteria<TPartCrit>();
  base->Assign(*last);
  EXPECT_TRUE(base->IsSameClass(*derived));
  // The test is one-sided: a plain TPartCrit is not a TNarrowPartCrit.
  EXPECT_FALSE(derived->IsSameClass(*base));
}

TEST(LookupCriteria, AssignCopiesTheSearchStateNotTheColumns) {
  auto a = NewCriteria<TPartCrit>();
  a->Mode = 1;
  a->KeyText = "K";
  a->ContainsText = "c";
  // The values differ from those of a fresh object, such as 20000 for the page size and 1 for the
  // page, so a member that Assign forgets shows up.
  a->PageSize = 5;
  a->Page = 4;
  a->RecordCount = 99;
  a->CaseSensitive = true;
  a->ActiveOnly = false;
  auto b = NewCriteria<TPartCrit>();
  // Creation has defined two columns; they are removed first so that a count of 0 afterwards
  // proves Assign brought none along.
  b->Clear();
  b->Assign(*a);
  EXPECT_EQ(b->Mode, 1);
  EXPECT_EQ(b->KeyText, "K");
  EXPECT_EQ(b->ContainsText, "c");
  EXPECT_EQ(b->PageSize, 5);
  EXPECT_EQ(b->Page, 4);
  EXPECT_EQ(b->RecordCount, 99);
  EXPECT_TRUE(b->CaseSensitive);
  EXPECT_FALSE(b->ActiveOnly);
  EXPECT_EQ(b->Columns().Count(), 0);
}

// The statements run on the engine: pages, counts, and typed quotes that stay text.
class LookupCriteriaDb : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    Company().ExecuteImmediate(
        "CREATE TABLE PART (CODE VARCHAR(20) NOT NULL PRIMARY KEY, DESCRIPT VARCHAR(40), ACTIVE CHAR(1))");
    for (int i = 1; i <= 45; ++i) {
      char code[16];
      std::snprintf(code, sizeof code, "AB%02d", i);
      // Every ninth part is inactive: AB09, AB18, AB27, AB36 and AB45, which leaves 40 active
      // bolts.
      Company().Execute(std::string("INSERT INTO PART VALUES ('") + code + "', 'bolt " + code + "', '" +
                        (i % 9 == 0 ? "F" : "T") + "')");
    }
    Company().Execute("INSERT INTO PART VALUES ('O''BRIEN', 'O''Brien''s bracket', 'T')");
  }
  void TearDown() override {
    core::FreeVyxSystemSettings();  // it was loaded from this test's database
    DbTest::TearDown();
  }
  // Returns the first column of every row, in the order of the statement.
  std::vector<std::string> Rows(const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = sql;
    q.Open();
    std::vector<std::string> codes;
    for (; !q.Eof(); q.Next()) codes.push_back(q.Fields(0).AsString());
    return codes;
  }
  // A count statement yields one row, whose first column is the number; at() throws if there is
  // none.
  int Count(const std::string& sql) { return std::stoi(Rows(sql).at(0)); }
};

TEST_F(LookupCriteriaDb, PagesAndCountsOnTheEngine) {
  auto c = NewCriteria<TPartCrit>();
  c->PageSize = 20;
  c->ContainsText = "BOLT";
  std::string sql;
  c->BuildCountSql(sql);
  c->RecordCount = Count(sql);
  EXPECT_EQ(c->RecordCount, 40);  // five inactive
  c->Page = 2;
  c->BuildSql(sql);
  // Page 1 holds the 20 active parts from AB01 to AB22, so page 2 begins at AB23.
  auto page2 = Rows(sql);
  ASSERT_EQ(page2.size(), 20u);
  EXPECT_EQ(page2.front(), "AB23");  // AB09 and AB18 are inactive
  EXPECT_FALSE(c->NextPage());       // 2 x 20 rows cover the 40

  c->Mode = TLookupCriteria::smBeginsWith;
  c->Page = 1;
  c->KeyText = "o'br";
  c->BuildSql(sql);
  EXPECT_EQ(Rows(sql), std::vector<std::string>{"O'BRIEN"});
  // The typed quotes stay inside the literal, so the whole text is one prefix and no code begins
  // with it.
  c->KeyText = "x' OR '1'='1";
  c->BuildCountSql(sql);
  EXPECT_EQ(Count(sql), 0);
}

TEST_F(LookupCriteriaDb, WildcardsTypedIntoAKeyMatchThemselves) {
  Company().Execute("INSERT INTO PART VALUES ('AB_X', 'underscore', 'T')");
  Company().Execute("INSERT INTO PART VALUES ('AB%Y', 'percent', 'T')");
  Company().Execute("INSERT INTO PART VALUES ('AB\\Z', 'backslash', 'T')");
  auto c = NewCriteria<TPartCrit>();
  c->Mode = TLookupCriteria::smBeginsWith;
  struct Case {
    const char* typed;
    // Unescaped, the _ in "ab_" would stand for any character and bring AB01 and its neighbours
    // too. The backslash is tried as a typed character in its own right.
    std::vector<std::string> codes;
  } cases[] = {{"ab_", {"AB_X"}}, {"ab%", {"AB%Y"}}, {"ab\\", {"AB\\Z"}}, {"o'b", {"O'BRIEN"}}};
  for (const auto& k : cases) {
    c->KeyText = k.typed;
    std::string sql;
    c->BuildSql(sql);
    EXPECT_EQ(Rows(sql), k.codes) << sql;
  }
}

TEST_F(LookupCriteriaDb, ThePageSizeIsTheCompanysSetting) {
  struct Case {
    const char* setting;
    int pageSize;
  } cases[] = {{"3", 3}, {"NULL", 20000}, {"0", 20000}, {"-5", 20000}};
  for (const auto& c : cases) {
    Company().Execute(std::string("UPDATE SETUP SET LOOKUP_PAGE_SIZE = ") + c.setting);
    // Settings stay loaded once read, so they are dropped after the update and before the next
    // criteria object asks for its page size. NULL, zero and negative values fall back to 20000.
    core::FreeVyxSystemSettings();
    EXPECT_EQ(NewCriteria<TPartCrit>()->PageSize, c.pageSize) << c.setting;
  }
}

}  // namespace
