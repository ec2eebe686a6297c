/*
 * Checks the dialog that chooses what a new stock count covers, mainly by running the SQL it
 * builds. The tests set filters as a user would, ask for the location or item statement, and
 * compare the rows it returns from the company database. The statements are built from the state
 * of the controls at the time of the call, so they have to be fetched again after a change.
 */
#include "areas/inventory/counts/stock_count_select.h"

#include <gtest/gtest.h>

#include "areas/inventory/tests/stock_count_fixture.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using inventory::TFrmStkCntSelect;

namespace inventory_test {
namespace {

class StockCountSelect : public StockCountDbTest {
 protected:
  void SetUp() override {
    StockCountDbTest::SetUp();
    for (const char* group : {"COLD", "DRY"})
      Exec("INSERT INTO LOCCLASS (LOCCLASSID, DESCRIPT) VALUES (?, ?)", {group, group});
    Exec("INSERT INTO LOCATIONCLASS (LOCCLASSID, LOCID) VALUES ('COLD', 'WH2')");
    Exec("INSERT INTO LOCATIONCLASS (LOCCLASSID, LOCID) VALUES ('DRY', 'MAIN')");
    // The apostrophe in O'BRIEN would end an SQL literal early unless the dialog doubles it.
    for (const char* category : {"BOLTS", "O'BRIEN"}) Exec("INSERT INTO ICATEG (CATEGORY) VALUES (?)", {category});
    AddItem("A1", ", CATEGORY, QTYONHAND", ", 'BOLTS', 5");
    AddItem("B1", ", CATEGORY, QTYONHAND", ", 'O''BRIEN', 5");
    Ledger("A1", "MAIN", 2);
    Ledger("A1", "WH2", 3);
    // Created last, because the tests read the filled lists without a further call.
    dialog_.reset(ui::Create<TFrmStkCntSelect>(nullptr));
  }
  void TearDown() override {
    // The dialog is released before the base TearDown frees the forms that the application still
    // lists.
    dialog_.reset();
    StockCountDbTest::TearDown();
  }
  TFrmStkCntSelect& D() { return *dialog_; }
  static std::vector<std::string> Names(coreui::TFraChxLstAllSome& frame) {
    std::vector<std::string> names;
    for (int i = 0; i < frame.chxLstItems->Items().Count(); ++i)
      names.push_back(frame.chxLstItems->Items().Strings(i) + (frame.chxLstItems->Checked(i) ? "+" : ""));
    return names;
  }
  static void CheckSome(coreui::TFraChxLstAllSome& frame, const std::string& name) {
    frame.rdoSome->UserClick();
    for (int i = 0; i < frame.chxLstItems->Items().Count(); ++i)
      if (frame.chxLstItems->Items().Strings(i) == name) frame.chxLstItems->UserToggle(i);
  }
  // The locations the statement yields for the item, as "LOC=QTY".
  std::string Locations(const std::string& sql, const std::string& item) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL.SetText(sql);
    // The location statement works for one item at a time and has to be given THISITEM before it
    // is opened.
    q.ParamByName("THISITEM").SetAsString(item);
    std::string out;
    for (q.Open(); !q.Eof(); q.Next())
      out += (out.empty() ? "" : " ") + q.FieldByName("ITEMLOC").AsString() + "=" + q.FieldByName("QTY").AsString();
    return out;
  }
  std::string Items(const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL.SetText(sql);
    std::string out;
    for (q.Open(); !q.Eof(); q.Next()) out += (out.empty() ? "" : " ") + q.FieldByName("ITEMCODE").AsString();
    return out;
  }

 private:
  ui::TOwned<TFrmStkCntSelect> dialog_;
};

TEST_F(StockCountSelect, ALocationGroupNarrowsTheLocationsAndKeepsTheirChecks) {
  EXPECT_EQ(Names(*D().fraLocGroup), (std::vector<std::string>{"COLD - COLD", "DRY - DRY"}));
  EXPECT_EQ(Names(*D().fraLocation), (std::vector<std::string>{"MAIN", "WH2"})) << "only active locations";
  CheckSome(*D().fraLocation, "WH2");
  CheckSome(*D().fraLocGroup, "COLD - COLD");
  // COLD contains only WH2, so MAIN leaves the list while the check made earlier stays.
  EXPECT_EQ(Names(*D().fraLocation), (std::vector<std::string>{"WH2+"}));
}

TEST_F(StockCountSelect, SomeLocationsGoThroughASessionListAndNoneCheckedCountsEveryActiveLocation) {
  Ledger("A1", "OLD", 7);
  D().fraLocation->rdoSome->UserClick();
  // With Some chosen but nothing checked, no session is started and the closed OLD stays out
  // despite its stock of 7.
  std::string sql = D().GetLocationSql();
  EXPECT_EQ(D().TempSessionNo, 0);
  EXPECT_EQ(Locations(sql, "A1"), "MAIN=2 WH2=3");
  CheckSome(*D().fraLocation, "WH2");
  // Building the statement is also what stores the checked locations and sets TempSessionNo, so
  // the number is read afterwards.
  sql = D().GetLocationSql();
  ASSERT_NE(D().TempSessionNo, 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TEMPDATA"), 1);
  EXPECT_EQ(Locations(sql, "A1"), "WH2=3");
}

TEST_F(StockCountSelect, ZeroSumsAreLeftOutUnlessIncludedAndGroupsJoinTheirLocations) {
  // Brings MAIN to 2 - 2 = 0, while WH2 keeps its 3.
  Ledger("A1", "MAIN", -2);
  EXPECT_EQ(Locations(D().GetLocationSql(), "A1"), "WH2=3");
  D().chxInclZeroQty->UserClick();
  EXPECT_EQ(Locations(D().GetLocationSql(), "A1"), "MAIN=0 WH2=3");
  // No single location is checked, so the group alone narrows the result to MAIN; the zero sum
  // still shows because that option stays on.
  CheckSome(*D().fraLocGroup, "DRY - DRY");
  EXPECT_EQ(Locations(D().GetLocationSql(), "A1"), "MAIN=0");
}

TEST_F(StockCountSelect, TheItemRangeFollowsFromAndCategoriesAreQuotedLiterals) {
  AddItem("C1", ", QTYONHAND, ITEMSTATUS", ", 5, 'In-Active'");
  EXPECT_FALSE(D().edtThruItem->Enabled());
  D().edtThruItem->SetText("B1");
  D().edtFromItem->SetText("C1");
  // Setting the text does not leave the field, so the exit handler is called by hand. From C1 lies
  // beyond Thru B1, and Thru is moved up to C1.
  D().edtFromItemExit();
  EXPECT_EQ(D().edtThruItem->Text(), "C1");
  EXPECT_TRUE(D().edtThruItem->Enabled());
  EXPECT_EQ(Items(D().GetItemSql()), "C1") << "From and Thru equal select that item";
  D().edtFromItem->SetText("A1");
  D().edtFromItemExit();
  EXPECT_EQ(Items(D().GetItemSql()), "A1 B1 C1");
  // The option starts ticked, so this click turns it off and the inactive C1 drops out of the
  // range A1 to C1.
  D().chxInclInactive->UserClick();
  EXPECT_EQ(Items(D().GetItemSql()), "A1 B1");
  CheckSome(*D().fraCategory, "O'BRIEN");
  EXPECT_EQ(D().edtFromItem->Text(), "") << "A1 is not of the category";
  EXPECT_EQ(D().edtThruItem->Text(), "");
  EXPECT_FALSE(D().edtThruItem->Enabled());
  EXPECT_EQ(Items(D().GetItemSql()), "B1");
  D().edtFromItem->SetText("B1");
  D().edtFromItemExit();
  EXPECT_EQ(D().lkpFromItem->ValidateKey("B1"), true);
  // Entering the field is what limits its lookup to the current From, B1, so A1 no longer
  // validates.
  D().edtThruItemEnter();
  EXPECT_FALSE(D().lkpThruItem->ValidateKey("A1")) << "the Thru lookup starts at From";
}

TEST_F(StockCountSelect, OkNeedsADescription) {
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sorry - You are required to enter a Stock Count Description",
                 ui::mrOk);
  D().btnOk->UserClick();
  // With no result set the dialog stays open, and the same button succeeds once a description is
  // there.
  EXPECT_EQ(D().ModalResult(), ui::mrNone);
  D().edtDescription->SetText("Spring");
  D().btnOk->UserClick();
  EXPECT_EQ(D().ModalResult(), ui::mrOk);
}

}  // namespace
}  // namespace inventory_test
