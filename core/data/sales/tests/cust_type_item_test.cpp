/*
 * Checks the prices kept per customer type and item in CUSTTI against a test database: what
 * validation refuses, how an entry's dates are compared with stored rows, what a save writes and
 * how the list pages and filters. Stored rows are inserted straight into the table, while new
 * entries are built in the fixture's one object, whose dataset a test may go on changing before it
 * validates or saves again. What a save wrote is read back through the list provider.
 */
#include "core/data/sales/cust_type_item.h"

#include <gtest/gtest.h>

#include "core/data/modules/vyx_query_obj.h"
#include "platform/base/datetime.h"
#include "platform/base/strings.h"
#include "testing/db_fixture.h"

using namespace core;

namespace {

class CustTypeItem : public testing_support::DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    Company().Execute("INSERT INTO CUSTTYPE (CUSTTYPE, DESCRPT) VALUES "
                      "('TRADE', 'Trade')");
    Company().Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('BOLT', "
                      "'Hex bolt')");
  }
  void TearDown() override {
    TVyxQueryObj::ReleaseAllQueries();
    DbTest::TearDown();
  }
  // A stored price; a to-date of 0 leaves it open-ended.
  void AddPrice(double id, base::TDateTime from, base::TDateTime to,
                const std::string &item = "BOLT") {
    Company().Execute(
        "INSERT INTO CUSTTI (ID, ACUST, AITEM, FIXPRICE, FROMDATE, TODATE) "
        "VALUES (?, 'TRADE', ?, 5, ?, ?)",
        {id, item, from,
         to.value == 0 ? base::Variant::Null() : base::Variant(to)});
  }
  // A new entry in the object with the given amounts and dates.
  TCustTypeItemObj &Entry(double fixed, double percent, const char *useFormula,
                          base::TDateTime from, base::TDateTime to = {}) {
    // The dataset belongs to the object, so what is set here is what Validate and Save work on.
    // New comes first so that the fields are set on a new entry.
    obj_.New();
    db::TMemData &d = obj_.GetDataSet();
    d.FieldByName("CUSTTYPE").SetAsString("TRADE");
    d.FieldByName("ITEMID").SetAsString("BOLT");
    d.FieldByName("FIXEDPRICE").SetAsFloat(fixed);
    d.FieldByName("PERCENTBASE").SetAsFloat(percent);
    d.FieldByName("USEFORMULA").SetAsString(useFormula);
    d.FieldByName("FROMDATE").SetAsDateTime(from);
    if (to.value != 0)
      d.FieldByName("TODATE").SetAsDateTime(to);
    return obj_;
  }
  static std::vector<std::string> Describe(const TFieldErrorList &errors) {
    std::vector<std::string> out;
    for (int i = 0; i < errors.GetCount(); ++i)
      out.push_back(errors.GetError(i).FieldName + ": " +
                    errors.GetError(i).Message);
    return out;
  }
  TCustTypeItemObj obj_;
};

base::TDateTime D(int y, int m, int d) { return base::EncodeDate(y, m, d); }

TEST_F(CustTypeItem, AZeroFixedPriceAndPercentGiveTwoErrors) {
  auto errors = Entry(0, 0, "F", D(2024, 1, 1)).Validate();
  ASSERT_NE(errors, nullptr);
  EXPECT_EQ(Describe(*errors),
            (std::vector<std::string>{
                "FIXEDPRICE: Please enter either a fixed price or %",
                "PERCENTBASE: Please enter either a fixed price or %"}));
  // A formula without text gives only the formula error.
  errors = Entry(5, 0, "T", D(2024, 1, 1)).Validate();
  EXPECT_EQ(Describe(*errors),
            (std::vector<std::string>{"FORMULA: Please enter formula"}));
  // -1 counts as a price given, so the message asking for a price or % does not come as well.
  errors = Entry(-1, 0, "F", D(2024, 1, 1)).Validate();
  EXPECT_EQ(Describe(*errors), (std::vector<std::string>{
                                   "FIXEDPRICE: A negative Price is not allowed"}));
}

TEST_F(CustTypeItem, AToDateBeforeTheFromDateIsRefused) {
  auto errors = Entry(5, 0, "F", D(2024, 6, 1), D(2024, 5, 31)).Validate();
  EXPECT_EQ(Describe(*errors),
            (std::vector<std::string>{
                "TODATE: The To Date is earlier than From Date"}));
  // The to-date of 31 May is still set, but with no from-date to compare it with, its error goes
  // and the empty from-date is reported instead.
  obj_.GetDataSet().FieldByName("CUSTTYPE").Clear();
  obj_.GetDataSet().FieldByName("FROMDATE").Clear();
  errors = obj_.Validate();
  EXPECT_EQ(Describe(*errors),
            (std::vector<std::string>{"CUSTTYPE: Please enter the Customer Type",
                                      "FROMDATE: Please enter the From Date"}));
}

TEST_F(CustTypeItem, OverlappingRangesAreFoundOnTheRightDate) {
  AddPrice(1, D(2024, 6, 1), D(2024, 12, 31));
  // The entry's end, 30 June, falls in the stored range that starts on 1 June, so the error goes
  // on TODATE and its message gives the stored row's dates.
  auto errors = Entry(5, 0, "F", D(2024, 1, 1), D(2024, 6, 30)).Validate();
  ASSERT_EQ(errors->GetCount(), 1);
  EXPECT_EQ(errors->GetError(0).FieldName, "TODATE");
  EXPECT_EQ(errors->GetError(0).Message,
            "You have another price within this Date range, " +
                base::DateToStr(D(2024, 6, 1)) + " to " +
                base::DateToStr(D(2024, 12, 31)));

  Company().Execute("DELETE FROM CUSTTI");
  AddPrice(2, D(2023, 1, 1), {});
  // The stored price began in 2023 and has no end, so the entry's start already falls in it and
  // the error goes on FROMDATE.
  errors = Entry(5, 0, "F", D(2024, 1, 1), D(2024, 6, 30)).Validate();
  ASSERT_EQ(errors->GetCount(), 1);
  EXPECT_EQ(errors->GetError(0).FieldName, "FROMDATE");
  EXPECT_EQ(errors->GetError(0).Message.rfind("Another price has no To Date", 0),
            0u);

  Company().Execute("DELETE FROM CUSTTI");
  AddPrice(3, D(2024, 1, 1), {});
  errors = Entry(5, 0, "F", D(2024, 1, 1)).Validate();
  ASSERT_EQ(errors->GetCount(), 1);
  EXPECT_EQ(errors->GetError(0).Message,
            "You have another price within this Date range, " +
                base::DateToStr(D(2024, 1, 1)) + " to Infinity");

  // An edited row is not compared with itself.
  obj_.LoadForEdit(3);
  errors = obj_.Validate();
  EXPECT_EQ(errors->GetCount(), 0);
}

TEST_F(CustTypeItem, SavingInsertsUpdatesAndStoresAFormulaOnlyWhenUsed) {
  auto errors = Entry(0, 90, "F", D(2024, 1, 1)).Save();
  EXPECT_EQ(errors->GetCount(), 0);
  db::TMemData &d = obj_.GetDataSet();
  EXPECT_EQ(d.FieldByName("ID").AsFloat(), 0); // not written back
  TCustTypeItemListProvider list;
  list.Load({"TRADE", "", "", true, ""});
  ASSERT_EQ(list.GetDataSet().RecordCount(), 1);
  const double id = list.IDField().AsFloat();
  EXPECT_EQ(list.GetDataSet().FieldByName("DESCRIPT").AsString(), "Hex bolt");
  EXPECT_EQ(list.GetDataSet().FieldByName("PERCENTBASE").AsFloat(), 90);

  // Loading by ID turns the same object from inserting to updating; d still refers to its dataset,
  // so the changes below reach the loaded row.
  obj_.LoadForEdit(id);
  d.FieldByName("FORMULA").SetAsString("  BASE * 0.8 ");
  d.FieldByName("USEFORMULA").SetAsString("T");
  EXPECT_EQ(obj_.Save()->GetCount(), 0);
  list.Load({"TRADE", "", "", true, ""});
  EXPECT_EQ(list.GetDataSet().FieldByName("FORMULA").AsString(), "BASE * 0.8");
  // The entry stays open after a save and is saved again without reloading. Its formula text is
  // still in the dataset, yet NULL is stored.
  d.FieldByName("USEFORMULA").SetAsString("F");
  EXPECT_EQ(obj_.Save()->GetCount(), 0);
  list.Load({"TRADE", "", "", true, ""});
  EXPECT_TRUE(list.GetDataSet().FieldByName("FORMULA").IsNull());
  EXPECT_EQ(list.GetDataSet().FieldByName("USEFORMULA").AsString(), "F");

  obj_.Cancel();
  EXPECT_EQ(obj_.State(), TCustTypeItemState::Loaded);
  // Null means there was no entry to save; an empty list means the save met no errors. Callers
  // must tell the two apart.
  EXPECT_EQ(obj_.Save(), nullptr);
  obj_.Delete(id);
  list.Load({"TRADE", "", "", true, ""});
  EXPECT_EQ(list.GetDataSet().RecordCount(), 0);
}

TEST_F(CustTypeItem, PagesOfThirtyAskForThirtyOneRows) {
  const base::TDateTime start = D(2024, 1, 1);
  // Row i covers the single day 2 * i days after the start, so no two ranges meet: ID 100 is 1
  // January and ID 130 is 1 March 2024.
  for (int i = 0; i < 31; ++i)
    AddPrice(100 + i, start + i * 2, start + i * 2);
  TCustTypeItemListProvider list;
  list.Load({"", "", "", true, ""});
  // The 31st row is not shown but tells that another page follows; page 2 then holds that row and
  // finds nothing beyond it.
  EXPECT_EQ(list.GetDataSet().RecordCount(), 30);
  EXPECT_TRUE(list.HasMorePages());
  list.SetPageNumber(2);
  list.Load({"", "", "", true, ""});
  EXPECT_EQ(list.GetDataSet().RecordCount(), 1);
  EXPECT_FALSE(list.HasMorePages());
  // Expired rows are hidden unless asked for, and a row ending today stays.
  Company().Execute("UPDATE CUSTTI SET TODATE = CURRENT_DATE WHERE ID = 100");
  // Back to page 1, as the one row left would not be on page 2. The other 30 rows ended in early
  // 2024 and drop out.
  list.SetPageNumber(1);
  list.Load({"", "", "", false, ""});
  EXPECT_EQ(list.GetDataSet().RecordCount(), 1);
  EXPECT_EQ(list.IDField().AsFloat(), 100);
  list.SetPaginate(false);
  // The text 'hex' finds the item's description 'Hex bolt' whatever the case, and without paging
  // the 31 rows come in one load.
  list.Load({"", "", "hex", true, ""});
  EXPECT_EQ(list.GetDataSet().RecordCount(), 31);
}

TEST_F(CustTypeItem, TheWhereTextJoinsItsConditions) {
  TCustTypeItemCriteria c;
  c.FirstKey = "TRADE";
  c.SecondKey = "BOLT";
  c.ShowExpired = true;
  // The values stay out of the text as named parameters, and showing expired rows leaves out any
  // condition on dates.
  EXPECT_EQ(TCustTypeItemRepo::BuildWhere(c),
            "  cti.ACUST = :CUSTTYPE\r\n  and cti.AITEM = :ITEMID");
  // An ID picks its row by itself, so the keys still set in c drop out of the text.
  c.ID = 5;
  EXPECT_EQ(TCustTypeItemRepo::BuildWhere(c), "  cti.ID = :ID");
}

TEST(FieldErrorList, AssignCopiesNamesAndMessagesOnly) {
  TFieldErrorList list;
  list.Add("old", "gone");
  auto source = std::make_unique<TFieldErrorList>();
  source->Add("fixedprice", "Bad", "extra");
  EXPECT_TRUE(source->HasErrorFor("FixedPrice"));
  list.AssignFrom(std::move(source));
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetError(0).FieldName, "FIXEDPRICE");
  EXPECT_EQ(list.GetError(0).ExtraText, "");
  EXPECT_FALSE(list.HasErrorFor("old"));
  list.AssignFrom(nullptr);
  EXPECT_EQ(list.GetCount(), 0);
}

} // namespace
