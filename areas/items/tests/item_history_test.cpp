/*
 * Runs the item history form and the transaction characteristics window against a database that
 * each test fills first. Items, characteristics and stock rows have to be stored before the window
 * opens, because the checks read what was loaded at that moment. The history form is kept in
 * form_, which the reference reader and the teardown share. The characteristics window is not kept
 * anywhere: tests and teardown look it up by its type.
 */
#include "areas/items/stockitems/item_history.h"

#include <gtest/gtest.h>

#include "areas/items/tests/char_test_support.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/strings.h"
#include "testing/ui/ui_script.h"

namespace {

using items::TCharType;

class ItemHistoryTest : public items_test::CharsDbTest {
 protected:
  // The characteristics window goes first, then the history form, and both before the base
  // teardown. The window is looked up because a test may have opened it from the button or through
  // Run, or not at all.
  void TearDown() override {
    if (auto* open = coreui::TVyxForm::FindInstance<items::TfrmTransCharDetails>()) open->Free();
    if (form_) form_->Free();
    CharsDbTest::TearDown();
  }
  // Overwrites form_ without freeing what it held, so a test that opens a second form must free
  // the first and reset form_ itself. Prepare sets the item before LoadList reads its rows.
  items::TfrmItemHisShow& Open(const std::string& item) {
    form_ = ui::Create<items::TfrmItemHisShow>(&ui::Application());
    form_->Prepare(item);
    form_->LoadList();
    return *form_;
  }
  // Keeps the order in which the query returns the rows, so a comparison also checks the sorting.
  // The query is left at its end.
  std::vector<std::string> References() {
    std::vector<std::string> refs;
    db::TQuery& q = *form_->qryItemHistry;
    for (q.First(); !q.Eof(); q.Next()) refs.push_back(q.FieldByName("REFERENCE").AsString());
    return refs;
  }
  items::TfrmItemHisShow* form_ = nullptr;
};

TEST_F(ItemHistoryTest, SearchFindsTypeOrReferenceInAnyCaseNewestFirst) {
  AddItem("BOLT");
  AddItem("NUT");
  // The dates are stored out of order (3, 5, 4, 6 January), so newest first differs from insertion
  // order. The NUT row is the newest of all and would lead the list if the item filter failed.
  AddStock("BOLT", "A", 5, {}, "POREC", "PO 1", "2026/01/03");
  AddStock("BOLT", "A", -1, {}, "ISSUE", "Job 7", "2026/01/05");
  AddStock("BOLT", "A", 2, {}, "STKADJ", "Recount", "2026/01/04");
  AddStock("BOLT", "A", 1, {}, "STKADJ", "Found", "2026/01/06");
  AddStock("NUT", "A", 1, {}, "POREC", "PO 2", "2026/01/07");
  items::TfrmItemHisShow& form = Open("BOLT");
  EXPECT_EQ(form.Caption(), "Item History for BOLT");
  EXPECT_EQ(References(), (std::vector<std::string>{"Found", "Job 7", "Recount", "PO 1"}));
  // The spaces must be trimmed and the case ignored: "rec" finds "Recount" by its reference and
  // "PO 1" by its type POREC. "Found" shares the type STKADJ with "Recount" but matches in neither
  // field.
  form.EditTransSearch->SetText(" rec ");
  char32_t enter = U'\r';
  form.EditTransSearchKeyPress(enter);
  EXPECT_EQ(References(), (std::vector<std::string>{"Recount", "PO 1"}));
  // The search text reaches the statement only as a parameter.
  form.EditTransSearch->SetText("' or 1=1 --");
  form.LoadList();
  EXPECT_TRUE(References().empty());
}

TEST_F(ItemHistoryTest, CharacteristicsButtonOnlyForItemsWithCharacteristics) {
  DefineChar("LOT", TCharType::ctText);
  AddItem("BOLT");
  AddItem("PUMP");
  Assign("PUMP", "LOT");
  EXPECT_FALSE(Open("BOLT").pnlShowChars->Visible());
  form_->btnShowCharsClick();  // an empty list: nothing opens
  EXPECT_EQ(coreui::TVyxForm::FindInstance<items::TfrmTransCharDetails>(), nullptr);
  // Freed and cleared here because the next Open replaces the pointer, and teardown frees just the
  // form it finds there.
  form_->Free();
  form_ = nullptr;
  EXPECT_TRUE(Open("PUMP").pnlShowChars->Visible());
}

TEST_F(ItemHistoryTest, TransactionCharacteristicsShowTheItemsValuesOnce) {
  DefineChar("SIZE", TCharType::ctTable, false, {{"S", 1}});
  DefineChar("LOT", TCharType::ctText);
  DefineChar("OTHER", TCharType::ctText);
  AddItem("PUMP");
  Assign("PUMP", "SIZE");
  Assign("PUMP", "LOT");
  // The values are written as quoted SQL literals. OTHER gets a value although it is not assigned
  // to PUMP, so its missing column below shows that the assignments choose the columns, not the
  // stored data.
  AddStock("PUMP", "A", 3, {{"SIZE", "'S'"}, {"SIZE_LKUP", "'S'"}, {"LOT", "'L7'"}, {"OTHER", "'X'"}});
  items::TfrmItemHisShow& history = Open("PUMP");
  history.btnShowCharsClick();
  auto* details = coreui::TVyxForm::FindInstance<items::TfrmTransCharDetails>();
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(details->Caption(), "Transaction Characteristics for (PUMP - Item PUMP)");
  db::TMemData& rows = *details->memChars;
  ASSERT_EQ(rows.RecordCount(), 1);
  EXPECT_EQ(rows.FieldByName("LOT").AsString(), "L7");
  EXPECT_EQ(rows.FieldByName("ITEMQTY").DisplayLabel, "Stock Qty");
  EXPECT_EQ(rows.FieldByName("PACKQTY").DisplayLabel, "Char Qty");
  EXPECT_EQ(rows.FieldByName("LOT").DisplayLabel, "Lot");
  EXPECT_FALSE(rows.FieldByName("SIZE_LKUP").Visible);
  EXPECT_TRUE(rows.FieldByName("SIZE").Visible);
  EXPECT_EQ(rows.FindField("OTHER"), nullptr);
  // SHOWCHARCOST is not switched on in this test; the last test sets it to 'T' and then expects
  // this column.
  EXPECT_EQ(rows.FindField("AVGCOST"), nullptr);

  // A second request while the window is open shows the open one unchanged.
  AddStock("PUMP", "B", 1, {{"LOT", "'L8'"}});
  items::TfrmTransCharDetails::Run("PUMP", "other", 1);
  EXPECT_EQ(coreui::TVyxForm::FindInstance<items::TfrmTransCharDetails>(), details);
  EXPECT_EQ(details->Caption(), "Transaction Characteristics for (PUMP - Item PUMP)");
}

TEST_F(ItemHistoryTest, TransactionCharacteristicsOfAnItemWithoutThemShowQuantitiesAndCost) {
  AddItem("BOLT");
  AddStock("BOLT", "A", 3);
  Exec("UPDATE SETUP SET SHOWCHARCOST = 'T'");
  // The history number can be read without a filter because the single AddStock call left one row
  // in ITEMH.
  items::TfrmTransCharDetails::Run("BOLT", "Bolt", std::stod(Value("SELECT ITEMHUNO FROM ITEMH")));
  auto* details = coreui::TVyxForm::FindInstance<items::TfrmTransCharDetails>();
  ASSERT_NE(details, nullptr);
  std::vector<std::string> names;
  for (int i = 0; i < details->memChars->FieldCount(); ++i) names.push_back(details->memChars->Fields(i).FieldName);
  EXPECT_EQ(names, (std::vector<std::string>{"LOCATION", "ITEMQTY", "PACKQTY", "AVGCOST"}));
}

}  // namespace
