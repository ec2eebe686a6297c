/*
 * Runs the three cycle count searches against a small set of items and codes: the codes of one
 * item, the items with an active code and the items without one. A search takes an option record,
 * opens its list as a form, and the tests find that form by its type and read its query. The
 * options dialog that fills such a record is tested on its own and through its modal call. Paging,
 * the message for an empty list and the reuse of an open list are covered as well.
 */
#include "areas/inventory/counts/cycle_count_search.h"

#include <gtest/gtest.h>

#include "areas/inventory/tests/stock_count_fixture.h"
#include "core/data/modules/vyx_error.h"
#include "testing/ui/ui_script.h"

using namespace inventory;
using testing_support::TScriptedDialogs;

namespace inventory_test {
namespace {

// Each item stands for one reason to be in or out of a list, and the expected lists name exactly
// those that belong.
class CycleCountSearches : public StockCountDbTest {
 protected:
  void SetUp() override {
    StockCountDbTest::SetUp();
    Exec("INSERT INTO STCYCLE (STCYCLE_ID, STCYCLE_CODE, STCYCLE_ACTIVE, STCYCLE_FREQ) VALUES (1, 'ON', 'T', 0)");
    Exec("INSERT INTO STCYCLE (STCYCLE_ID, STCYCLE_CODE, STCYCLE_ACTIVE, STCYCLE_FREQ) VALUES (2, 'OFF', 'F', 4)");
    AddItem("ACT");                                    // in an active code
    AddItem("IDLE");                                   // only in the inactive code
    AddItem("GONE", ", ITEMSTATUS", ", 'In-Active'");  // in the active code, inactivated since
    AddItem("PPH", ", MORP", ", 'P'");                 // purchased parent of a phantom bill
    AddItem("MPH", ", MORP", ", 'M'");                 // manufactured parent of a phantom bill
    AddItem("ONEOFF", ", CUSTMADE", ", 'T'");
    Member(1, "ACT");
    Member(2, "IDLE");
    Member(1, "GONE");
    // Both parents get the same type of bill, so MORP is the only difference between them when one
    // is listed and the other is not.
    for (const char* parent : {"PPH", "MPH"})
      Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, BOM_TYPE) VALUES (GEN_ID(NEXTUNIID, 1), ?, 'P')", {parent});
  }
  void Member(double code, const std::string& item) {
    Exec(
        "INSERT INTO STCYCLE_ITEM (STCYCLE_ITEM_ID, STCYCLE_ITEM_CYCID, STCYCLE_ITEM_ITEMCODE) VALUES "
        "(GEN_ID(NEXTUNIID, 1), ?, ?)",
        {code, item});
  }
  // Joins the field of all rows with blanks, in list order, and gives an empty text for an empty
  // list. It leaves the query at its end, so position it again before reading a current row.
  static std::string Column(TfrmCycleCountSearchList& list, const std::string& field) {
    std::string out;
    for (list.qryList.First(); !list.qryList.Eof(); list.qryList.Next())
      out += (out.empty() ? "" : " ") + list.qryList.FieldByName(field).AsString();
    return out;
  }
  // Builds the answer the options dialog would give once confirmed. Option 0 asks for the codes of
  // an item, 1 for items with active codes, 2 for items without.
  static TCycleCountSearchOptionRec Option(int option, const std::string& item = {}) {
    TCycleCountSearchOptionRec rec;
    rec.Ok = true;
    rec.SearchOption = option;
    rec.ItemCode = item;
    return rec;
  }
};

TEST_F(CycleCountSearches, AnItemOnlyInInactiveCodesIsAmongTheItemsWithoutActiveCodes) {
  ShowCycleCountItemsWithCodes(Option(1));
  auto* with = coreui::TVyxForm::FindInstance<TfrmCycleCountItemsWithCodes>();
  ASSERT_NE(with, nullptr);
  EXPECT_EQ(Column(*with, "STCYCLE_ITEM_ITEMCODE"), "ACT GONE");
  EXPECT_EQ(with->lblBand->Caption(), "All active Items that have active Cycle Count Codes");
  ShowCycleCountItemsWithoutCodes(Option(2));
  auto* without = coreui::TVyxForm::FindInstance<TfrmCycleCountItemsWithoutCodes>();
  ASSERT_NE(without, nullptr);
  // ACT and GONE drop out through their active code. IDLE stays because its only code is inactive,
  // and PPH because it is in no code at all.
  EXPECT_EQ(Column(*without, "ITEMCODE"), "IDLE PPH") << "not the one-off item, not a manufactured phantom parent";
  ShowCycleCountCodesForItem(Option(0, "IDLE"));
  auto* codes = coreui::TVyxForm::FindInstance<TfrmCycleCountCodesForItem>();
  ASSERT_NE(codes, nullptr);
  // Three columns of the one row are joined with slashes; frequency 4 is shown as Custom.
  EXPECT_EQ(Column(*codes, "STCYCLE_CODE") + "/" + Column(*codes, "STCYCLE_ACTIVE") + "/" +
                Column(*codes, "STCYCLE_FREQ_DISP"),
            "OFF/F/Custom");
  EXPECT_EQ(codes->lblBand->Caption(), "Cycle Count Codes for Item ID: IDLE");
  EXPECT_FALSE(codes->pnlPage->Visible());
}

TEST_F(CycleCountSearches, ASecondSearchOfOneKindReplacesTheOpenListInPlace) {
  ShowCycleCountCodesForItem(Option(0, "ACT"));
  auto* first = coreui::TVyxForm::FindInstance<TfrmCycleCountCodesForItem>();
  ASSERT_NE(first, nullptr);
  // An odd position serves as a marker: the second list can only have 123 and 45 by taking them
  // over from the first.
  first->SetTop(123);
  first->SetLeft(45);
  ShowCycleCountCodesForItem(Option(0, "GONE"));
  // Look the form up again after a search; the pointer to the earlier list must not be used any
  // more.
  auto* second = coreui::TVyxForm::FindInstance<TfrmCycleCountCodesForItem>();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Top(), 123);
  EXPECT_EQ(second->Left(), 45);
  EXPECT_EQ(second->Search.ItemCode, "GONE");
  // Counting the open forms of this type shows that the earlier list is gone and not just covered
  // by the new one.
  int lists = 0;
  for (int i = 0; i < ui::Application().FormCount(); ++i)
    if (dynamic_cast<TfrmCycleCountCodesForItem*>(ui::Application().Forms(i))) ++lists;
  EXPECT_EQ(lists, 1);
}

TEST_F(CycleCountSearches, AnEmptyListSaysSoAndPagesFollowThePageSize) {
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "There are no Cycle Count Codes assigned for this Item ID.",
                   ui::mrOk);
    // PPH belongs to no code, so the search has nothing to show and says so.
    ShowCycleCountCodesForItem(Option(0, "PPH"));
  }
  ShowCycleCountItemsWithCodes(Option(1));
  auto* list = coreui::TVyxForm::FindInstance<TfrmCycleCountItemsWithCodes>();
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->btnPrev->Visible()) << "a single first page";
  EXPECT_EQ(list->lblPage->Caption(), "Page 1");
  // The new size takes effect with the next load. The two rows ACT and GONE then fill one page
  // each, so Next leads to GONE.
  list->PageSize = 1;
  list->LoadList();
  EXPECT_TRUE(list->btnNext->Enabled());
  EXPECT_NE(list->pnlPage->Hint().find("Page Size: 1\r\n"), std::string::npos);
  list->btnNextClick();
  EXPECT_EQ(Column(*list, "STCYCLE_ITEM_ITEMCODE"), "GONE");
  EXPECT_TRUE(list->btnPrev->Enabled());
  // Switches paging off, which puts both rows into one list again.
  list->miPaginateClick();
  EXPECT_EQ(list->lblPage->Caption(), "All Records");
  EXPECT_EQ(list->RowsShown, 2);
  EXPECT_EQ(list->pnlPage->Hint(), "Pagination: Off\r\n-----------------------\r\n(right click to modify)");
}

TEST_F(CycleCountSearches, TheOptionsDialogNeedsAnItemForTheFirstQuestionOnly) {
  ui::TOwned<TfrmCycleCountSearchOptions> dialog(ui::Create<TfrmCycleCountSearchOptions>(nullptr));
  EXPECT_TRUE(dialog->rbCodesForItem->Checked());
  try {
    // The question about one item is preselected, so an empty item edit is refused here and Answer
    // stays unconfirmed.
    dialog->btnOkClick();
    FAIL() << "no error";
  } catch (const core::EVyxError& e) {
    EXPECT_EQ(std::string(e.what()), "An Item ID must be specified.");
  }
  EXPECT_FALSE(dialog->Answer.Ok);
  dialog->edtItem->SetText("ACT");
  // The other questions need no item: its box is hidden and the text cleared, so no leftover ACT
  // ends up in the answer.
  dialog->rbItemsWithoutCodes->UserClick();
  EXPECT_FALSE(dialog->gbItem->Visible());
  EXPECT_EQ(dialog->edtItem->Text(), "");
  dialog->btnOkClick();
  EXPECT_TRUE(dialog->Answer.Ok);
  EXPECT_EQ(dialog->Answer.SearchOption, 2);

  testing_support::TModalScript modals;
  modals.On<TfrmCycleCountSearchOptions>([](TfrmCycleCountSearchOptions& d) {
    // The item passed by the caller is already filled in, so OK works at once with the first
    // question.
    EXPECT_EQ(d.edtItem->Text(), "ACT");
    d.btnOk->UserClick();
  });
  TCycleCountSearchOptionRec answer;
  EXPECT_TRUE(AskCycleCountSearchOptions("ACT", answer));
  EXPECT_EQ(answer.SearchOption, 0);
  EXPECT_EQ(answer.ItemCode, "ACT");
}

}  // namespace
}  // namespace inventory_test
