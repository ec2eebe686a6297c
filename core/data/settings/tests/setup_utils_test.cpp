/*
 * Runs the TSetupUtils readers against a real SETUP row and checks both what they return and what
 * they report. Each test changes the row through Company() and then calls the static readers,
 * which run named queries held by the shared instance. ErrorBoxes collects the messages shown, so
 * a quiet default can be told from a reported one.
 */
#include "core/data/settings/setup_utils.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/data/tests/query_holder_fixture.h"

using namespace core;

namespace {

class SetupUtils : public core_tests::QueryHolderTest {
 protected:
  // The column name is joined into the statement because a parameter can only stand for a value;
  // the value itself is bound. There is no WHERE, so every row of SETUP changes.
  void SetSetup(const std::string& column, const base::Variant& value) {
    Company().Execute("UPDATE SETUP SET " + column + " = ?", {value});
  }
};

TEST_F(SetupUtils, ReadersPrepareOnceAndFollowTheStoredValue) {
  // The count is taken as a difference because queries prepared earlier are counted too. Two reads
  // around a change of the value must add just 1, which shows that the second read runs the same
  // prepared query again and still sees "F".
  int64_t before = TVyxQueryObj::PrepareCount();
  SetSetup("AUTOJOB", std::string("T"));
  EXPECT_TRUE(TSetupUtils::GetAutoJob());
  SetSetup("AUTOJOB", std::string("F"));
  EXPECT_FALSE(TSetupUtils::GetAutoJob());
  EXPECT_EQ(TVyxQueryObj::PrepareCount() - before, 1);
  db::TQuery* q = nullptr;
  ASSERT_TRUE(TSetupUtils::Instance().GetQuery("getautojob", q));
  EXPECT_EQ(q->SQL.Text(), "select\nAUTOJOB\nfrom\nSETUP");
  // The reader must leave its query closed; a query left open could go on serving the old row.
  EXPECT_FALSE(q->Active());
}

// Each row stores one value, calls one reader and names the result. The null rows show the default
// of each kind: "" for text, 0.0 for a rate and 0 for the quote style, which also turns a stored
// -1 into 0.
TEST_F(SetupUtils, TextAndNumberReaders) {
  struct Case {
    const char* column;
    base::Variant stored;
    std::function<base::Variant()> read;
    base::Variant expected;
  };
  const Case cases[] = {
      {"DEFJOBTYPE", std::string("MAKE"), [] { return base::Variant(TSetupUtils::GetDefaultJobType()); },
       std::string("MAKE")},
      {"DEFOPERATION", std::string("Cut"), [] { return base::Variant(TSetupUtils::GetDefaultOperation()); },
       std::string("Cut")},
      {"DEFPOTYPE", std::string("Std"), [] { return base::Variant(TSetupUtils::GetDefaultPOType()); },
       std::string("Std")},
      {"DEFAULTWKC", std::string("WC1"), [] { return base::Variant(TSetupUtils::GetDefaultWorkCenter()); },
       std::string("WC1")},
      {"CUSTNAME", std::string("Stock"), [] { return base::Variant(TSetupUtils::GetMakeJobCustomer()); },
       std::string("Stock")},
      {"MARGIN", std::string("25"), [] { return base::Variant(TSetupUtils::GetMargin()); }, std::string("25")},
      {"DEFJOBTYPE", base::Variant::Null(), [] { return base::Variant(TSetupUtils::GetDefaultJobType()); },
       std::string()},
      {"PO_RATE", 7.25, [] { return base::Variant(TSetupUtils::GetPOTaxRate()); }, 7.25},
      {"TAXRATE", 8.5, [] { return base::Variant(TSetupUtils::GetTaxRate()); }, 8.5},
      {"TAXRATE", base::Variant::Null(), [] { return base::Variant(TSetupUtils::GetTaxRate()); }, 0.0},
      // Flags are true only for an upper-case T.
      {"AUTOJOB", std::string("t"), [] { return base::Variant(TSetupUtils::GetAutoJob()); }, false},
      {"DEFAULTINV", std::string("T"), [] { return base::Variant(TSetupUtils::GetInvoiceSequentialNumbering()); },
       true},
      {"DEFAULTINV", std::string("t"), [] { return base::Variant(TSetupUtils::GetInvoiceSequentialNumbering()); },
       false},
      {"QUOTEOUT", base::Variant::Null(), [] { return base::Variant(TSetupUtils::GetDefaultQuoteStyle()); }, 0},
      {"QUOTEOUT", -1, [] { return base::Variant(TSetupUtils::GetDefaultQuoteStyle()); }, 0},
      {"QUOTEOUT", 2, [] { return base::Variant(TSetupUtils::GetDefaultQuoteStyle()); }, 2},
  };
  for (const Case& c : cases) {
    SetSetup(c.column, c.stored);
    // Comparing as text lets one table hold string, number and flag results.
    EXPECT_EQ(c.read().AsString(), c.expected.AsString()) << c.column << " = " << c.stored.AsString();
  }
  // Checked once after all cases, so neither a null nor an unexpected flag letter may have raised
  // a box.
  EXPECT_TRUE(ErrorBoxes.empty());
}

// The stored texts are SQL literals, hence the inner quotes in "'8.5'". That value would convert
// to a number, yet the reader must return 0, because the type of the column decides and not its
// content.
TEST_F(SetupUtils, WrongColumnTypeShowsTheReaderAndGivesTheDefault) {
  struct Case {
    const char* column;
    const char* otherType;
    const char* stored;
    std::function<bool()> readsDefault;
    const char* message;
  };
  const Case cases[] = {
      {"AUTOJOB", "INTEGER", "1", [] { return !TSetupUtils::GetAutoJob(); },
       "The Field passed to function (GetAutoJob) was not a string"},
      {"DEFJOBTYPE", "INTEGER", "5", [] { return TSetupUtils::GetDefaultJobType().empty(); },
       "The Field passed to function (GetDefaultJobType) was not a string"},
      {"TAXRATE", "VARCHAR(10)", "'8.5'", [] { return TSetupUtils::GetTaxRate() == 0; },
       "The Field passed to function (GetTaxRate) was not a number"},
      {"QUOTEOUT", "VARCHAR(10)", "'3'", [] { return TSetupUtils::GetDefaultQuoteStyle() == 0; },
       "The Field passed to function (GetDefaultQuoteStyle) was not an integer"},
  };
  for (const Case& c : cases) {
    // The check below compares the whole list, so a message left from the previous case would fail
    // this one.
    ErrorBoxes.clear();
    // Dropping and adding the column changes its type without converting old data; the UPDATE
    // after it then fills the new column.
    Company().ExecuteImmediate(std::string("ALTER TABLE SETUP DROP ") + c.column);
    Company().ExecuteImmediate(std::string("ALTER TABLE SETUP ADD ") + c.column + " " + c.otherType);
    Company().ExecuteImmediate(std::string("UPDATE SETUP SET ") + c.column + " = " + c.stored);
    EXPECT_TRUE(c.readsDefault()) << c.column;
    EXPECT_EQ(ErrorBoxes, std::vector<std::string>{c.message}) << c.column;
  }
}

// One text, one rate and one integer reader stand for the different ways a value is read when the
// query returns no row.
TEST_F(SetupUtils, NoSetupRowGivesDefaultsQuietly) {
  Company().Execute("DELETE FROM SETUP");
  EXPECT_EQ(TSetupUtils::GetDefaultWorkCenter(), "");
  EXPECT_EQ(TSetupUtils::GetPOTaxRate(), 0);
  EXPECT_EQ(TSetupUtils::GetDefaultQuoteStyle(), 0);
  EXPECT_TRUE(ErrorBoxes.empty());
}

}  // namespace
