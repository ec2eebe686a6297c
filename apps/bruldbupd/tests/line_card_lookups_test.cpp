/*
 * Tests the criteria behind the supplier and manufacturer lookups by running the SQL they build
 * against seeded names. A lookup offers the names for which the item has no card yet, narrowed by
 * the typed text. The item code and several names contain an apostrophe, so SQL that failed to
 * double it would break in nearly every search here.
 */
#include "apps/bruldbupd/line_card_lookups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/bruldbupd/fix_queries.h"
#include "testing/db_fixture.h"

namespace {

class LineCardLookups : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    for (const char* name : {"O'Brien", "Other", "Good"})
      Company().Execute("INSERT INTO SUPPLIER (SUPPNAME, SUPPNAME_UPPER) VALUES (?, UPPER(?))",
                        {std::string(name), std::string(name)});
    // Unlike SUPPLIER, this table is seeded without an upper-case copy of the name, and lower-case
    // searches must find its rows all the same.
    for (const char* name : {"O'Malley", "Maker"})
      Company().Execute("INSERT INTO MANUFACTURERS (MANUNAME) VALUES (?)", {std::string(name)});
    // The item already has cards for Good and Maker.
    Company().Execute("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME) VALUES (1, 'IT''EM', 'Supplier', 'Good')");
    Company().Execute(
        "INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME) VALUES (2, 'IT''EM', 'Manufacturer', 'Maker')");
  }
  std::vector<std::string> Names(const std::string& sql) { return dbupd::SelectTexts(Company(), sql); }
  // Runs one search for either kind of criteria. The mode decides which text field is filled, and
  // the count statement is built and run only when the caller passes a string for it.
  template <class Crit>
  std::vector<std::string> Search(uint8_t mode, const std::string& text, std::string* count = nullptr) {
    auto crit = coreui::NewCriteria<Crit>();
    crit->ItemCode = "IT'EM";
    crit->Mode = mode;
    (mode == coreui::TLookupCriteria::smBeginsWith ? crit->KeyText : crit->ContainsText) = text;
    // Fills the builder, so it has to come before GetSQL.
    crit->BuildListSql();
    const std::string list = crit->Builder().GetSQL();
    if (count) {
      std::string sql;
      crit->BuildListCountSql(sql);
      *count = Names(sql).at(0);
    }
    return Names(list);
  }
};

using Strings = std::vector<std::string>;
constexpr uint8_t kContains = coreui::TLookupCriteria::smContains, kBegins = coreui::TLookupCriteria::smBeginsWith;

// An empty text lists both suppliers without a card, and the count must agree with the list. "goo"
// does match Good, but the item already has that card, so nothing comes back.
TEST_F(LineCardLookups, SuppliersWithoutACardForTheItemAreFoundByTextsWithQuotes) {
  std::string count;
  EXPECT_EQ(Search<dbupd::TSuppUpdCrit>(kContains, "", &count), (Strings{"O'Brien", "Other"}));
  EXPECT_EQ(count, "2");
  EXPECT_EQ(Search<dbupd::TSuppUpdCrit>(kBegins, "o'b"), (Strings{"O'Brien"}));
  EXPECT_EQ(Search<dbupd::TSuppUpdCrit>(kContains, "'b"), (Strings{"O'Brien"}));
  EXPECT_TRUE(Search<dbupd::TSuppUpdCrit>(kBegins, "goo").empty());
  auto crit = coreui::NewCriteria<dbupd::TSuppUpdCrit>();
  std::string sql;
  // The key count takes the whole name and ignores case, and here no ItemCode has been set.
  crit->BuildKeyCountSql("o'brien", sql);
  EXPECT_EQ(Names(sql), (Strings{"1"}));
}

TEST_F(LineCardLookups, ManufacturersWithoutACardForTheItemAreFilteredByTheText) {
  EXPECT_EQ(Search<dbupd::TMfgUpdCrit>(kContains, ""), (Strings{"O'Malley"}));
  EXPECT_EQ(Search<dbupd::TMfgUpdCrit>(kContains, "'mal"), (Strings{"O'Malley"}));
  // Only O'Malley is open to this item, so the other searches would pass even if the text were
  // ignored. This one shows that it does filter.
  EXPECT_TRUE(Search<dbupd::TMfgUpdCrit>(kContains, "xyz").empty());
  EXPECT_EQ(Search<dbupd::TMfgUpdCrit>(kBegins, "o'm"), (Strings{"O'Malley"}));
  auto crit = coreui::NewCriteria<dbupd::TMfgUpdCrit>();
  std::string sql;
  crit->BuildKeyCountSql("o'malley", sql);
  EXPECT_EQ(Names(sql), (Strings{"1"}));
}

}  // namespace
