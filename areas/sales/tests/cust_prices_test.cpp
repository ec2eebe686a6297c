/*
 * Checks the customer price object, the list provider and the repositories against a test
 * database, once for each of three price tables. The object holds one entry: New or LoadForEdit
 * starts it, Validate returns its field errors, Save stores it, and the list provider then reads
 * the table back. Entry and Check fill that entry in one go, while AddPrice writes rows straight
 * into the table, past the checks. The last test compares just the SQL text the repositories build
 * and needs no database.
 */
#include "areas/sales/prices/cust_prices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/modules/vyx_query_obj.h"
#include "platform/base/datetime.h"
#include "testing/db_fixture.h"

namespace {

using core::TCustPriceTable;

// One price table with a customer (or type) and a master row of its second key.
struct TPriceCase {
  // A function rather than a reference, so the table's definition is asked for when a test runs
  // and not while statics are still being set up.
  const TCustPriceTable &(*Table)();
  const char *FirstKeyMessage;
  const char *SecondKeyMessage;
};

const TPriceCase kCases[] = {
    {sales::CustItemTable, "Please enter the Customer", "Please enter the Item ID"},
    {sales::CustDescTable, "Please enter the Customer", "Please enter the Descriptor ID"},
    {sales::CustTypeDescTable, "Please enter the Customer Type", "Please enter the Descriptor ID"},
};

base::TDateTime D(int y, int m, int d) { return base::EncodeDate(y, m, d); }

std::string Date(base::TDateTime d) { return base::DateToStr(d); }

class CustPrices : public testing_support::DbTest, public testing::WithParamInterface<TPriceCase> {
 protected:
  // BOLT and NUT exist in both masters, so one test body serves item and descriptor tables alike.
  // GONE, used as a key further down, is in neither.
  void SetUp() override {
    DbTest::SetUp();
    Company().Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('BOLT', 'Hex bolt')");
    Company().Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('NUT', 'Hex nut')");
    Company().Execute("INSERT INTO DESCRIPT (ID, DESCRIPT) VALUES ('BOLT', 'Hex bolt')");
    Company().Execute("INSERT INTO DESCRIPT (ID, DESCRIPT) VALUES ('NUT', 'Hex nut')");
  }
  void TearDown() override {
    core::TVyxQueryObj::ReleaseAllQueries();
    DbTest::TearDown();
  }
  const TCustPriceTable &T() const { return GetParam().Table(); }
  // A stored price of ACME for BOLT; a to-date of 0 leaves it open-ended.
  void AddPrice(double id, base::TDateTime from, base::TDateTime to, const std::string &key = "BOLT") {
    // Goes past Validate, so a test can store rows the object would refuse. The table's column is
    // FIXPRICE, while the object and the list call it FIXEDPRICE.
    Company().Execute("INSERT INTO " + T().Table + " (ID, ACUST, " + T().SecondKeyColumn +
                          ", FIXPRICE, FROMDATE, TODATE) VALUES (?, 'ACME', ?, 5, ?, ?)",
                      {id, key, from, to.value == 0 ? base::Variant::Null() : base::Variant(to)});
  }
  // A new entry in the object with the given amounts and dates.
  core::TCustPriceObj &Entry(double fixed, double percent, const char *useFormula, base::TDateTime from,
                             base::TDateTime to = {}) {
    // Starts afresh in the one obj_, so repeated checks do not see each other's values; nothing is
    // stored until Save.
    obj_.New();
    db::TMemData &d = obj_.GetDataSet();
    d.FieldByName(T().FirstKeyField).SetAsString("ACME");
    d.FieldByName(T().SecondKeyField).SetAsString("BOLT");
    d.FieldByName("FIXEDPRICE").SetAsFloat(fixed);
    d.FieldByName("PERCENTBASE").SetAsFloat(percent);
    d.FieldByName("USEFORMULA").SetAsString(useFormula);
    d.FieldByName("FROMDATE").SetAsDateTime(from);
    if (to.value != 0) d.FieldByName("TODATE").SetAsDateTime(to);
    return obj_;
  }
  // Keeps the order of the errors, so the tests fix the order of the checks as well as their
  // texts.
  static std::vector<std::string> Describe(const core::TFieldErrorList &errors) {
    std::vector<std::string> out;
    for (int i = 0; i < errors.GetCount(); ++i)
      out.push_back(errors.GetError(i).FieldName + ": " + errors.GetError(i).Message);
    return out;
  }
  std::vector<std::string> Check(double fixed, double percent, const char *useFormula, base::TDateTime from,
                                 base::TDateTime to = {}) {
    // Validate returns null when no entry is open, as after Cancel; an entry without errors gives
    // an empty list instead.
    auto errors = Entry(fixed, percent, useFormula, from, to).Validate();
    EXPECT_NE(errors, nullptr);
    return errors ? Describe(*errors) : std::vector<std::string>{};
  }
  std::string Within(const std::string &from, const std::string &to) {
    return "You have another price within this Date range, " + from + " to " + to;
  }
  // Built with the case's table. That works in a member initialiser because gtest sets the
  // parameter before it creates the fixture.
  core::TCustPriceObj obj_{GetParam().Table()};
};

TEST_P(CustPrices, ThePriceSchemeAndKeysAreChecked) {
  EXPECT_EQ(Check(0, 0, "F", D(2024, 1, 1)),
            (std::vector<std::string>{"FIXEDPRICE: Please enter either a fixed price or %",
                                      "PERCENTBASE: Please enter either a fixed price or %"}));
  EXPECT_EQ(Check(-1, 0, "F", D(2024, 1, 1)),
            (std::vector<std::string>{"FIXEDPRICE: A negative Price is not allowed"}));
  EXPECT_EQ(Check(0, -5, "F", D(2024, 1, 1)),
            (std::vector<std::string>{"PERCENTBASE: A negative Percent Base is not allowed"}));
  EXPECT_EQ(Check(0, 0, "T", D(2024, 1, 1)), (std::vector<std::string>{"FORMULA: Please enter formula"}));
  // Goes on with the entry the last Check left in obj_, from date 1 January 2024. A null first key
  // and a second key of two blanks both count as empty, and a to-date one day before the from date
  // is refused.
  db::TMemData &d = obj_.GetDataSet();
  d.FieldByName(T().FirstKeyField).Clear();
  d.FieldByName(T().SecondKeyField).SetAsString("  ");
  d.FieldByName("FIXEDPRICE").SetAsFloat(2);
  d.FieldByName("USEFORMULA").SetAsString("F");
  d.FieldByName("TODATE").SetAsDateTime(D(2023, 12, 31));
  EXPECT_EQ(Describe(*obj_.Validate()),
            (std::vector<std::string>{T().FirstKeyField + ": " + GetParam().FirstKeyMessage,
                                      T().SecondKeyField + ": " + GetParam().SecondKeyMessage,
                                      "TODATE: The To Date is earlier than From Date"}));
}

TEST_P(CustPrices, AFormulaOfBlanksPassesAndIsStoredAsNull) {
  core::TCustPriceObj &e = Entry(0, 0, "T", D(2024, 1, 1));
  // Three blanks are not empty to Validate, unlike the unset formula refused in the test above,
  // but Save trims them to nothing and stores null.
  e.GetDataSet().FieldByName("FORMULA").SetAsString("   ");
  EXPECT_EQ(e.Validate()->GetCount(), 0);
  EXPECT_EQ(e.Save()->GetCount(), 0);
  EXPECT_EQ(e.GetDataSet().FieldByName("ID").AsFloat(), 0); // not written back
  core::TCustPriceListProvider list(T());
  // The criteria are first key, second key, search text, whether expired rows are shown, and sort
  // order. An empty key or search text does not filter, and an empty sort order gives the default
  // one.
  list.Load({"ACME", "BOLT", "", true, ""});
  ASSERT_EQ(list.GetDataSet().RecordCount(), 1);
  db::TMemData &row = list.GetDataSet();
  EXPECT_TRUE(row.FieldByName("FORMULA").IsNull());
  EXPECT_EQ(row.FieldByName("USEFORMULA").AsString(), "T");
  EXPECT_EQ(row.FieldByName("FIXEDPRICE").AsFloat(), 0);
  EXPECT_EQ(row.FieldByName("DESCRIPT").AsString(), "Hex bolt");
  // A formula with text is stored trimmed.
  obj_.LoadForEdit(list.IDField().AsFloat());
  obj_.GetDataSet().FieldByName("FORMULA").SetAsString("  BASE * 0.8 ");
  EXPECT_EQ(obj_.Save()->GetCount(), 0);
  list.Load({"ACME", "BOLT", "", true, ""});
  EXPECT_EQ(list.GetDataSet().FieldByName("FORMULA").AsString(), "BASE * 0.8");
}

TEST_P(CustPrices, OverlappingRangesAreRefusedOnTheRightDate) {
  // Both ends of a range belong to it. The error goes to the from date if that falls inside the
  // stored range, otherwise to the to-date: 1 January to 1 June touches the stored start and is
  // refused on TODATE, while a range starting on 31 December touches the stored end and is refused
  // on FROMDATE.
  const base::TDateTime from = D(2024, 6, 1), to = D(2024, 12, 31);
  AddPrice(1, from, to);
  AddPrice(2, D(2020, 1, 1), D(2030, 1, 1), "NUT"); // another key never counts
  // Ending the day the stored row begins.
  EXPECT_EQ(Check(5, 0, "F", D(2024, 1, 1), from),
            (std::vector<std::string>{"TODATE: " + Within(Date(from), Date(to))}));
  // Ending the day before it is accepted.
  EXPECT_EQ(Check(5, 0, "F", D(2024, 1, 1), D(2024, 5, 31)), std::vector<std::string>{});
  // Enclosing it.
  EXPECT_EQ(Check(5, 0, "F", D(2024, 1, 1), D(2025, 6, 30)),
            (std::vector<std::string>{"TODATE: " + Within(Date(from), Date(to))}));
  // Starting inside it.
  EXPECT_EQ(Check(5, 0, "F", D(2024, 12, 31), D(2025, 6, 30)),
            (std::vector<std::string>{"FROMDATE: " + Within(Date(from), Date(to))}));

  Company().Execute("DELETE FROM " + T().Table + " WHERE ID = 1");
  AddPrice(3, D(2024, 1, 1), {});
  // An entry starting after an open-ended price gets a message of its own, as the stored price
  // must be closed first. Starting on the very same day, checked next, gives the ordinary range
  // message with Infinity as its end.
  auto errors = Entry(5, 0, "F", D(2024, 3, 1)).Validate();
  ASSERT_EQ(errors->GetCount(), 1);
  EXPECT_EQ(errors->GetError(0).FieldName, "FROMDATE");
  EXPECT_EQ(errors->GetError(0).Message,
            "Another price has no To Date defined, that price must have a To set to a date prior to this From "
            "Date before you can set this price range");
  EXPECT_EQ(errors->GetError(0).ExtraText, " ");
  EXPECT_EQ(Check(5, 0, "F", D(2024, 1, 1)),
            (std::vector<std::string>{"FROMDATE: " + Within(Date(D(2024, 1, 1)), "Infinity")}));
  // Open-ended and starting before it: 1 January 2100 falls inside.
  EXPECT_EQ(Check(5, 0, "F", D(2023, 1, 1)),
            (std::vector<std::string>{"TODATE: " + Within(Date(D(2024, 1, 1)), "Infinity")}));

  // An edited row is never compared with itself.
  obj_.LoadForEdit(3);
  ASSERT_EQ(obj_.State(), core::TCustPriceState::Edit);
  obj_.GetDataSet().FieldByName("FROMDATE").SetAsDateTime(D(2024, 2, 1));
  EXPECT_EQ(obj_.Validate()->GetCount(), 0);
  EXPECT_EQ(obj_.Save()->GetCount(), 0);
}

TEST_P(CustPrices, PagesOfThirtyAndExpiredRows) {
  const base::TDateTime start = D(2024, 1, 1);
  // IDs 100 to 129, one day each and two days apart: 1 January, 3 January and so on to 28 February
  // 2024.
  for (int i = 0; i < 30; ++i) AddPrice(100 + i, start + i * 2, start + i * 2);
  core::TCustPriceListProvider list(T());
  EXPECT_EQ(list.GetPageSize(), 30);
  list.Load({"", "", "", true, ""});
  EXPECT_EQ(list.GetDataSet().RecordCount(), 30);
  EXPECT_FALSE(list.HasMorePages());
  // The 31st row: page 1 still holds 30, and page 2 the one left over.
  AddPrice(200, D(2026, 1, 1), D(2026, 1, 1));
  list.Load({"", "", "", true, ""});
  EXPECT_EQ(list.GetDataSet().RecordCount(), 30);
  EXPECT_TRUE(list.HasMorePages());
  list.SetPageNumber(2);
  list.Load({"", "", "", true, ""});
  EXPECT_EQ(list.GetDataSet().RecordCount(), 1);
  EXPECT_FALSE(list.HasMorePages());

  // Without expired rows: yesterday's end hides a row, today's keeps it.
  Company().Execute("UPDATE " + T().Table + " SET TODATE = CURRENT_DATE WHERE ID = 100");
  Company().Execute("UPDATE " + T().Table + " SET TODATE = CURRENT_DATE - 1 WHERE ID = 101");
  Company().Execute("UPDATE " + T().Table + " SET TODATE = NULL WHERE ID = 102");
  // The provider keeps its page number between loads; still on page 2, it would not show the two
  // rows expected here.
  list.SetPageNumber(1);
  list.Load({"", "", "", false, ""});
  std::vector<double> ids;
  // Starts where Load left the cursor, without First. Row 102 begins on 5 January and row 100 on
  // the 1st, so 102 comes first.
  for (db::TMemData &d = list.GetDataSet(); !d.Eof(); d.Next()) ids.push_back(d.FieldByName("ID").AsFloat());
  EXPECT_EQ(ids, (std::vector<double>{102, 100})); // default order: latest from date first
  // LoadById finds an expired row.
  obj_.LoadForEdit(101);
  EXPECT_EQ(obj_.GetDataSet().RecordCount(), 1);
  EXPECT_EQ(obj_.GetDataSet().FieldByName("DESCRIPT").AsString(), "Hex bolt");
}

TEST_P(CustPrices, FiltersAndSearchSelectRowsAndOrphansStayHidden) {
  AddPrice(1, D(2024, 1, 1), {});
  AddPrice(2, D(2024, 1, 1), {}, "NUT");
  AddPrice(3, D(2024, 1, 1), {}, "GONE"); // no master row
  Company().Execute("UPDATE " + T().Table + " SET NOTE = 'rush order' WHERE ID = 2");
  core::TCustPriceListProvider list(T());
  // Three rows are stored for ACME, but GONE has no master row and is left out of the list.
  list.Load({"ACME", "", "", true, ""});
  EXPECT_EQ(list.GetDataSet().RecordCount(), 2);
  list.Load({"", "NUT", "", true, ""});
  ASSERT_EQ(list.GetDataSet().RecordCount(), 1);
  EXPECT_EQ(list.IDField().AsFloat(), 2);
  list.Load({"", "", "RUSH", true, ""});
  ASSERT_EQ(list.GetDataSet().RecordCount(), 1);
  EXPECT_EQ(list.IDField().AsFloat(), 2);
  list.Load({"", "", "bolt", true, ""}); // the description too
  ASSERT_EQ(list.GetDataSet().RecordCount(), 1);
  EXPECT_EQ(list.IDField().AsFloat(), 1);
  list.Load({"", "", "", true, "FROMDATE ASC"});
  EXPECT_EQ(list.GetDataSet().RecordCount(), 2);
  // The orphan still takes part in the overlap check.
  db::TMemData &d = Entry(5, 0, "F", D(2025, 1, 1)).GetDataSet();
  d.FieldByName(T().SecondKeyField).SetAsString("GONE");
  EXPECT_EQ(obj_.Validate()->GetCount(), 1);
  // A search text is a parameter, never SQL.
  list.Load({"", "", "' or 1=1 --", true, ""});
  EXPECT_EQ(list.GetDataSet().RecordCount(), 0);
}

TEST_P(CustPrices, PagesInTheDefaultOrderSplitKeysAcrossPagesAsOneSortedListWould) {
  // Groups of one to five prices of a customer and key, their from dates apart, so a page ends inside a group.
  int id = 1;
  // The bound is worked out again as id grows: the first group takes ids 1 to 4, the other five
  // groups five ids each, 29 rows in total. The offsets id * 37 % 101 differ for all 29, so no two
  // from dates tie and the default order is definite.
  for (const char *customer : {"ACME", "BETA", "ZED"})
    for (const char *key : {"BOLT", "NUT"})
      for (int n = 0; n < 1 + id % 5; ++n, ++id)
        Company().Execute("INSERT INTO " + T().Table + " (ID, ACUST, " + T().SecondKeyColumn +
                              ", FIXPRICE, FROMDATE, NOTE) VALUES (?, ?, ?, 5, ?, ?)",
                          {id, customer, key, D(2024, 1, 1) + (id * 37) % 101, id % 3 ? "hex" : "plain"});
  core::TCustPriceRepo repo(T());
  // Loads one page into a fresh data set, whose fields are defined before Load fills it, and
  // returns its IDs in order; more tells whether rows remain after it.
  auto ids = [&](core::TCustPriceCriteria c, bool &more) {
    db::TMemData data;
    core::DefineCustPriceFields(T(), data);
    more = repo.Load(data, c);
    std::vector<double> out;
    for (data.First(); !data.Eof(); data.Next()) out.push_back(data.FieldByName("ID").AsFloat());
    return out;
  };
  for (const char *search : {"", "HEX"}) {
    SCOPED_TRACE(search);
    core::TCustPriceCriteria all;
    all.ShowExpired = true;
    all.SearchText = search;
    bool more = false;
    const std::vector<double> whole = ids(all, more);
    ASSERT_GT(whole.size(), 8u);
    for (const int size : {1, 3, 4}) {
      SCOPED_TRACE(size);
      std::vector<double> paged;
      core::TCustPriceCriteria page = all;
      page.PageSize = size;
      // The loop has no end condition of its own: more has to turn false with the last row, not
      // after a blank page. For 29 rows in fours that is the eighth page, holding one row.
      for (page.RowsToSkip = 0;; page.RowsToSkip += size) {
        const std::vector<double> rows = ids(page, more);
        paged.insert(paged.end(), rows.begin(), rows.end());
        EXPECT_EQ(more, paged.size() < whole.size());
        if (!more) break;
      }
      EXPECT_EQ(paged, whole);
      page.RowsToSkip = static_cast<int>(whole.size());
      EXPECT_TRUE(ids(page, more).empty());
      EXPECT_FALSE(more);
    }
  }
}

TEST_P(CustPrices, DeleteRemovesTheRowAndCancelDropsTheEntry) {
  AddPrice(7, D(2024, 1, 1), {});
  obj_.LoadForEdit(7);
  obj_.Cancel();
  // Cancelling an edit goes back to the loaded row, cancelling a new entry to Idle. With nothing
  // being entered, Save and Validate return null rather than an empty error list.
  EXPECT_EQ(obj_.State(), core::TCustPriceState::Loaded);
  EXPECT_EQ(obj_.Save(), nullptr);
  EXPECT_EQ(obj_.Validate(), nullptr);
  obj_.New();
  obj_.Cancel();
  EXPECT_EQ(obj_.State(), core::TCustPriceState::Idle);
  obj_.Delete(7);
  core::TCustPriceListProvider list(T());
  list.Load({"", "", "", true, ""});
  EXPECT_EQ(list.GetDataSet().RecordCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Tables, CustPrices, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TPriceCase> &p) { return p.param.Table().Table; });

TEST(CustPriceWhere, EachTableNamesItsOwnAliasAndKeys) {
  core::TCustPriceCriteria c;
  c.FirstKey = "ACME";
  c.SecondKey = "BOLT";
  c.ShowExpired = true;
  EXPECT_EQ(sales::TCustItemRepo::BuildWhere(c), "  ci.ACUST = :CUSTNAME\r\n  and ci.AITEM = :ITEMID");
  EXPECT_EQ(sales::TCustDescRepo::BuildWhere(c), "  cd.ACUST = :CUSTNAME\r\n  and cd.ADESC = :DESCID");
  // An empty key drops its condition. With expired rows off, a price needs no to-date at all or
  // one of today or later.
  c.FirstKey.clear();
  c.ShowExpired = false;
  EXPECT_EQ(sales::TCustTypeDescRepo::BuildWhere(c),
            "  ctd.ADESC = :DESCID\r\n  and (ctd.TODATE IS NULL OR ctd.TODATE >= (select ONLY_DATE from "
            "SP_DATE_ONLY(null)))");
  // An ID overrides the rest: the second key is still BOLT and expired rows are still off, yet
  // only the ID is compared. This lets a single expired row be loaded for editing.
  c.ID = 4;
  EXPECT_EQ(sales::TCustTypeDescRepo::BuildWhere(c), "  ctd.ID = :ID");
  EXPECT_EQ(sales::TCustItemRepo::GetDefaultOrder(), "ACUST ASC,AITEM ASC,FROMDATE DESC");
  EXPECT_EQ(sales::TCustDescRepo::GetDefaultOrder(), "ACUST ASC,ADESC ASC,FROMDATE DESC");
}

} // namespace
