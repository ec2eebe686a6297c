/*
 * Drives the speed entry windows and their quantity dialogs with simulated keys, clicks and drags
 * over items in a test database. Choosing an item opens a modal dialog, which a TModalScript
 * handler answers from the fixture's fields; the accepted quantity then becomes a row of
 * dxEntries. A test must therefore set the answer before the action that opens the dialog. The
 * plain and the stage fixtures share one window template, while the tests of the SO, Job and Bom
 * variants create and free their own windows.
 */
#include "areas/items/master/speed_entry.h"

#include <gtest/gtest.h>

#include "areas/items/tests/items_fixture.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace items_test {
namespace {

using namespace items;

// A speed entry window of class F over three items; the quantity dialog is answered with answer_ (OK when
// the dialog allows it, else Cancel).
template <class F>
class SpeedEntryWindow : public ItemsDbTest {
 protected:
  // The items are inserted before Search, which fills the list from them. An empty uom leaves the
  // UOM column out of the insert; otherwise the text goes into the SQL as it is, so it must not
  // contain an apostrophe.
  void OpenWindow(const std::vector<std::string>& codes, const std::string& uom) {
    core::FreeVyxSystemSettings();
    for (const std::string& code : codes)
      uom.empty() ? AddItem(code) : AddItem(code, ", UOM", ", '" + uom + "'");
    form_ = ui::Create<F>(&ui::Application());
    form_->ItemList->Search();
  }
  // Undoes the setup in reverse: the window goes first, then the settings, then the fixture
  // underneath.
  void TearDown() override {
    form_->Free();
    core::FreeVyxSystemSettings();
    ItemsDbTest::TearDown();
  }
  // Setting the text first lets the dialog decide whether OK is enabled. If it is not, the modal
  // result is set directly, so the dialog closes in either case and the test does not hang.
  void Answer(TDlgItemEntry& dlg) {
    dlg.edtQty->SetText(answer_);
    if (dlg.btnOk->Enabled())
      dlg.btnOk->Click();
    else
      dlg.SetModalResult(ui::mrCancel);
  }
  testing_support::TModalScript modal_;
  std::string answer_;
  F* form_ = nullptr;
};

class SpeedEntry : public SpeedEntryWindow<TFrmSpeedEntItem> {
 protected:
  void SetUp() override {
    ItemsDbTest::SetUp();
    OpenWindow({"B1", "B2", "B3"}, "EA");
    // The handler captures this and runs during each modal show. What the dialog offers has to be
    // recorded before Answer, which overwrites the quantity text.
    modal_.On<TDlgItemEntry>([this](TDlgItemEntry& dlg) {
      shown_ = dlg.edtQty->Text();
      width_ = dlg.ClientWidth();
      controlRight_ = dlg.edtDescript->Left() + dlg.edtDescript->Width();
      EXPECT_EQ(dlg.Caption(), "Add");
      Answer(dlg);
    });
  }
  // Types a digit into the list's Qty cell of the item and answers the dialog with the quantity.
  void TypeQty(const std::string& code, char digit, const std::string& qty, std::string* shown = nullptr) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the test's own
    // checks still run afterwards.
    ASSERT_TRUE(form_->ItemList->LocateItem(code));
    ui::TDBGrid* grid = form_->ItemList->GridItemList;
    grid->SetFocusedColumn(form_->ItemList->colQty);
    answer_ = qty;
    char32_t key = static_cast<char32_t>(digit);
    form_->ItemList->GridKeyPress(key);
    if (shown) *shown = shown_;
  }
  // Walks the rows by record number, which counts from 1, and so leaves the last row current. A
  // test that reads a field afterwards must position the data set first. Each code is followed by
  // a blank, and an empty selection gives an empty text.
  std::string Codes() {
    std::string out;
    for (int r = 1; r <= form_->dxEntries.RecordCount(); ++r) {
      form_->dxEntries.SetRecNo(r);
      out += form_->dxEntries.FieldByName("ITEMCD").AsString() + " ";
    }
    return out;
  }
  std::string shown_;
  int width_ = 0, controlRight_ = 0;
};

TEST_F(SpeedEntry, TypingFiveInTheQtyColumnOpensAddAndAppendsTheRow) {
  EXPECT_FALSE(form_->btnTransfer->Enabled());
  std::string shown;
  TypeQty("B2", '5', "5", &shown);
  EXPECT_EQ(shown, "5");
  ASSERT_EQ(form_->dxEntries.RecordCount(), 1);
  EXPECT_EQ(form_->dxEntries.FieldByName("ITEMCD").AsString(), "B2");
  EXPECT_EQ(form_->dxEntries.FieldByName("QTY").AsFloat(), 5);
  EXPECT_EQ(form_->dxEntries.FieldByName("UM").AsString(), "EA");
  EXPECT_TRUE(form_->btnTransfer->Enabled());
  // B2 is row 1 because grid rows count from 0. The expected text comes from the decimal settings,
  // so the test does not depend on how many decimals they ask for.
  EXPECT_EQ(form_->ItemList->GridItemList->CellText(1, form_->ItemList->colQty),
            core::LoadDecimalSettings().FormatInvQuantity(5));
}

// Going from 3 to 0 is a change, so OK is enabled and the zero is accepted as a removal. Transfer
// goes back to disabled with the last row.
TEST_F(SpeedEntry, AZeroQuantityRemovesTheRowAndBlanksTheListCell) {
  TypeQty("B1", '3', "3");
  ASSERT_EQ(form_->dxEntries.RecordCount(), 1);
  TypeQty("B1", '0', "0");
  EXPECT_EQ(form_->dxEntries.RecordCount(), 0);
  EXPECT_EQ(form_->ItemList->GridItemList->CellText(0, form_->ItemList->colQty), "");
  EXPECT_FALSE(form_->btnTransfer->Enabled());
}

TEST_F(SpeedEntry, OkStaysDisabledWhileTheQuantityIsUnchanged) {
  TDlgItemEntry* dlg = form_->EntryDialog;
  // SetQty gives the quantity that later input is compared with: after SetQty(0) the dialog sees
  // no change until "2" is typed.
  dlg->SetQty(0);
  EXPECT_FALSE(dlg->btnOk->Enabled());
  dlg->edtQty->SetText("2");
  EXPECT_TRUE(dlg->btnOk->Enabled());
  char32_t minus = U'-';
  // The handler takes the key by reference and sets it to 0 to swallow it, so a minus sign does
  // not reach the edit.
  dlg->edtQty->OnKeyPress(dlg->edtQty, minus);
  EXPECT_EQ(minus, 0u);
}

// B1 gives the width for a short text, B3 forces the wider dialog, and B2 shows that the width is
// worked out anew for each item. Without the third step, a dialog that only grows would pass.
TEST_F(SpeedEntry, TheDialogWidensForALongDescriptionAndComesBackForAShortOne) {
  Exec("UPDATE ITEM SET DESCRIPT = ? WHERE ITEMCODE = 'B3'", {std::string(60, 'W')});
  // The list was filled when the window opened, so it has to be read again to see the new
  // description.
  form_->ItemList->Search();
  TypeQty("B1", '1', "1");
  const int initial = width_;
  TypeQty("B3", '1', "1");
  EXPECT_GT(width_, initial);
  // The right edge of the description box must stay inside the client area; widening the window
  // alone would not be enough.
  EXPECT_LE(controlRight_, width_);
  TypeQty("B2", '1', "1");
  EXPECT_EQ(width_, initial);
}

TEST_F(SpeedEntry, TheSelectorAndMinusColumnsKeepTheirWidthAndPlace) {
  ui::TDBGrid* list = form_->ItemList->GridItemList;
  ui::TGridColumn* selector = form_->ItemList->colSelector;
  list->UserResizeColumn(selector, 80);
  list->UserMoveColumn(selector, 3);
  list->UserHeaderClick(selector);
  EXPECT_EQ(selector->Width(), 25);
  EXPECT_EQ(selector->Index(), 0);
  EXPECT_EQ(selector->SortOrder(), ui::TSortOrder::soNone);
  // Nothing moves into its place either.
  list->UserMoveColumn(form_->ItemList->colDescript, 0);
  EXPECT_EQ(selector->Index(), 0);
  form_->grdEntries->UserResizeColumn(form_->colMinus, 60);
  EXPECT_EQ(form_->colMinus->Width(), 20);
  // The other columns still size and sort.
  list->UserResizeColumn(form_->ItemList->colDescript, 200);
  EXPECT_EQ(form_->ItemList->colDescript->Width(), 200);
}

TEST_F(SpeedEntry, DraggingTheThirdRowOntoTheFirstPutsItFirst) {
  TypeQty("B1", '1', "1");
  TypeQty("B2", '2', "2");
  TypeQty("B3", '3', "3");
  EXPECT_EQ(Codes(), "B1 B2 B3 ");
  form_->Show();
  ui::TDBGrid* grid = form_->grdEntries;
  // Drag rows count from 0 while SetRecNo counts from 1. Row 2 dropped on row 0 is inserted there
  // and the other two move down in order, so B1 B2 B3 becomes B3 B1 B2.
  EXPECT_TRUE(grid->UserDragDrop(2, grid->ColumnByFieldName("ITEMCD"), *grid, 0));
  EXPECT_EQ(Codes(), "B3 B1 B2 ");
  // The quantity has to travel with its item: the first row must now hold B3's 3.
  form_->dxEntries.SetRecNo(1);
  EXPECT_EQ(form_->dxEntries.FieldByName("QTY").AsFloat(), 3);
  // A row dropped on itself, or let go before the hold time, moves nothing.
  EXPECT_FALSE(grid->UserDragDrop(1, grid->ColumnByFieldName("ITEMCD"), *grid, 1));
  // The last argument is how long the button was held, here too short for a drag to begin.
  EXPECT_FALSE(grid->UserDragDrop(1, grid->ColumnByFieldName("ITEMCD"), *grid, 0, 100));
  EXPECT_EQ(Codes(), "B3 B1 B2 ");
}

TEST_F(SpeedEntry, DraggingBetweenTheGridsSelectsAndRemoves) {
  form_->Show();
  ui::TDBGrid* list = form_->ItemList->GridItemList;
  ui::TDBGrid* entries = form_->grdEntries;
  answer_ = "7";
  // A list row dropped on the empty selection opens the dialog for it.
  EXPECT_TRUE(list->UserDragDrop(1, form_->ItemList->colItemCode, *entries, -1));
  EXPECT_EQ(Codes(), "B2 ");
  EXPECT_EQ(form_->dxEntries.FieldByName("QTY").AsFloat(), 7);
  // The selected item's list row no longer drags.
  EXPECT_FALSE(list->UserDragDrop(1, form_->ItemList->colItemCode, *entries, 0));
  // A selected row dragged back onto the list is removed.
  EXPECT_TRUE(entries->UserDragDrop(0, entries->ColumnByFieldName("ITEMCD"), *list, 2));
  EXPECT_EQ(Codes(), "");
  // Removing the row has to clear the quantity in the list as well, where B2 is row 1.
  EXPECT_EQ(list->CellText(1, form_->ItemList->colQty), "");
  // The selector column does not start a drag.
  EXPECT_FALSE(list->UserDragDrop(0, form_->ItemList->colSelector, *entries, -1));
}

TEST_F(SpeedEntry, TheSelectedItemsGridTakesKeysAndTheMinusColumn) {
  TypeQty("B1", '1', "1");
  TypeQty("B2", '2', "2");
  TypeQty("B3", '3', "3");
  form_->Show();
  ui::TDBGrid* grid = form_->grdEntries;
  // A digit in the quantity column edits the row, starting from that digit.
  grid->SetFocusedRow(1);
  grid->SetFocusedColumn(form_->colEntryQty);
  answer_ = "9";
  char32_t nine = U'9';
  form_->grdEntriesKeyPress(nine);
  EXPECT_EQ(shown_, "9");
  // The row is looked up by code before its quantity is read, so the check does not rely on which
  // row the edit left current.
  form_->dxEntries.Locate("ITEMCD", base::Variant("B2"));
  EXPECT_EQ(form_->dxEntries.FieldByName("QTY").AsFloat(), 9);
  // Backspace there removes the row; so do Delete and a click on the minus column.
  int back = ui::vk::Back;
  form_->grdEntriesKeyDown(back, 0);
  EXPECT_EQ(Codes(), "B1 B3 ");
  // With B2 gone, row 1 is now B3, so this click leaves B1 alone.
  grid->UserClickCell(1, form_->colMinus);
  EXPECT_EQ(Codes(), "B1 ");
  grid->SetFocusedRow(0);
  int del = ui::vk::Delete;
  form_->grdEntriesKeyDown(del, 0);
  EXPECT_EQ(Codes(), "");
  // Quantities is kept beside dxEntries, so the removals must empty both.
  EXPECT_TRUE(form_->Quantities.empty());
}

TEST_F(SpeedEntry, DeleteOnAnUnselectedRowDoesNothingAndCancelEmptiesTheSelection) {
  TypeQty("B1", '4', "4");
  ASSERT_TRUE(form_->ItemList->LocateItem("B3"));
  int key = ui::vk::Delete;
  // B3 is in the list but has no quantity, so Delete finds nothing to remove and B1's row must
  // stay.
  form_->ItemList->GridKeyDown(key, 0);
  EXPECT_EQ(form_->dxEntries.RecordCount(), 1);
  form_->btnCancel->Click();
  EXPECT_EQ(form_->dxEntries.RecordCount(), 0);
  EXPECT_TRUE(form_->Quantities.empty());
}

TEST_F(SpeedEntry, ExcludedItemsNeverAppear) {
  base::TStringList excluded;
  excluded.Add("B2");
  // Setting the exclusions reads the list again by itself: three items become two without a call
  // to Search.
  form_->SetExcludedItems(excluded);
  EXPECT_EQ(form_->ItemList->RecordCount(), 2);
  EXPECT_FALSE(form_->ItemList->LocateItem("B2"));
}

}  // namespace
}  // namespace items_test

namespace items_test {
namespace {

class SpeedEntryStage : public SpeedEntryWindow<items::TFrmSpeedEntItemStage> {
 protected:
  void SetUp() override {
    ItemsDbTest::SetUp();
    OpenWindow({"S1", "S2", "S3"}, "");
    // The offered stage is recorded before SetStage replaces it. An empty stage_ accepts what the
    // dialog offers, which is how the tests see the carried-over default.
    modal_.On<items::TDlgItemEntryStage>([this](items::TDlgItemEntryStage& dlg) {
      shownStage_ = dlg.edtSequence->Text();
      if (!stage_.empty()) dlg.SetStage(stage_, "WC-" + stage_);
      Answer(dlg);
    });
  }
  // Leaving out the stage resets stage_ to empty, so a stage from an earlier pick is not entered
  // again by accident.
  void Pick(const std::string& code, const std::string& qty, const std::string& stage = {}) {
    ASSERT_TRUE(form_->ItemList->LocateItem(code));
    answer_ = qty;
    stage_ = stage;
    form_->ItemList->NotifySelect(0, false);
  }
  std::string stage_, shownStage_;
};

// S1 takes the window's starting stage 10. Entering 20 for S2 makes that the new default, so S3 is
// offered 20 and no longer 10.
TEST_F(SpeedEntryStage, TheLastStageEnteredCarriesOverToTheNextNewItem) {
  form_->SetStageId("10");
  Pick("S1", "1");
  EXPECT_EQ(shownStage_, "10");
  EXPECT_EQ(form_->dxEntries.FieldByName("STAGEID").AsString(), "10");
  Pick("S2", "2", "20");
  EXPECT_EQ(form_->dxEntries.FieldByName("STAGEID").AsString(), "20");
  EXPECT_EQ(form_->dxEntries.FieldByName("STAGEWC").AsString(), "WC-20");
  Pick("S3", "3");
  EXPECT_EQ(shownStage_, "20");
}

// The running default is 10 after S2. Opening S1 again shows its own 30, but accepting it must not
// turn 30 into the default, so S3 is offered 10.
TEST_F(SpeedEntryStage, AnExistingRowShowsItsStageAndTheRunningDefaultComesBack) {
  form_->SetStageId("10");
  Pick("S1", "1", "30");
  Pick("S2", "2", "10");
  Pick("S1", "5");  // the existing row
  EXPECT_EQ(shownStage_, "30");
  Pick("S3", "3");
  EXPECT_EQ(shownStage_, "10");
}

// A non-zero quantity marks an existing row, and StartStage is the stage that row came with. Stage
// 10 against 10 is no change; 20 against 10 is one, even though the quantity stays 4.
TEST_F(SpeedEntryStage, ForAnExistingRowChangingOnlyTheSequenceEnablesOk) {
  auto& dlg = form_->StageDialog();
  dlg.StartStage = "10";
  dlg.SetQty(4);
  dlg.SetStage("10", "");
  EXPECT_FALSE(dlg.btnOk->Enabled());
  dlg.SetStage("20", "");
  EXPECT_TRUE(dlg.btnOk->Enabled());
  dlg.SetQty(0);  // a new item: the sequence alone changes nothing
  dlg.SetStage("30", "");
  EXPECT_FALSE(dlg.btnOk->Enabled());
}

// After S3 is removed the default is taken from the rows that remain, searched from the end. S2's
// stage has been blanked, so the search goes on to S1 and finds 10.
TEST_F(SpeedEntryStage, RemovingTheLastRowGivesTheStageOfTheNewLastRowThatHasOne) {
  Pick("S1", "1", "10");
  Pick("S2", "2", "20");
  form_->dxEntries.Edit();
  form_->dxEntries.FieldByName("STAGEID").SetAsString("");
  form_->dxEntries.Post();
  Pick("S3", "3", "30");
  form_->RemoveByCode("S3");
  // With stage_ empty the handler leaves the offered stage alone.
  stage_.clear();
  answer_ = "4";
  ASSERT_TRUE(form_->ItemList->LocateItem("S3"));
  form_->ItemList->NotifySelect(0, false);
  EXPECT_EQ(shownStage_, "10");  // S2 has none
}

TEST_F(SpeedEntryStage, TypingInTheSequenceOpensTheStageLookupAndChoosingFillsBoth) {
  for (const auto& [stage, wc] : {std::pair{"10", "CUT"}, std::pair{"20", "WELD"}, std::pair{"30", "PAINT"}}) {
    form_->dxStageLookup.Append();
    form_->dxStageLookup.FieldByName("STAGE").SetAsString(stage);
    form_->dxStageLookup.FieldByName("WORKCENTERNAME").SetAsString(wc);
    form_->dxStageLookup.Post();
  }
  auto& dlg = form_->StageDialog();
  char32_t two = U'2';
  dlg.SequenceKeyPress(two);
  // The key is swallowed because it goes into the lookup and not into the edit. There the digit 2
  // finds the stage that starts with it, 20.
  EXPECT_EQ(two, 0u);
  EXPECT_EQ(form_->dxStageLookup.FieldByName("STAGE").AsString(), "20");
  form_->StageLookup->Accept();
  EXPECT_EQ(dlg.edtSequence->Text(), "20");
  EXPECT_EQ(dlg.edtWorkCenter->Text(), "WELD");
  int back = ui::vk::Back;
  // Backspace clears stage and work center together, so no work center is left without its stage.
  dlg.SequenceKeyDown(back);
  EXPECT_EQ(dlg.edtSequence->Text(), "");
  EXPECT_EQ(dlg.edtWorkCenter->Text(), "");
  EXPECT_EQ(form_->StageLookup->MainGrid->ColumnByFieldName("ISOUTSIDE")->Caption(), "Subcon");
}

// The row type comes from the item's MORP and the type of its own bill. PH1 is made and has a bill
// of type P, which reads as Phantom; S1 has no bill and reads as Item.
TEST_F(SpeedEntryStage, AnItemWithItsOwnPhantomBillShowsPhantom) {
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP) VALUES ('PH1', 'phantom', 'M')");
  Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, BOM_TYPE) VALUES (7, 'PH1', 'P')");
  auto* host = ui::Create<ui::TForm>(&ui::Application());
  auto* panel = ui::Create<ui::TPanel>(host);
  panel->SetParent(host);
  auto* list = items::TFrmItemList::CreateEmbedded<items::TFrmItmLstSpdBom>("BomList", host, panel);
  list->LoadList(true);
  ASSERT_TRUE(list->LocateItem("PH1"));
  EXPECT_EQ(items::BomRowTypeText(list->FieldByName("MORP").AsString(), list->FieldByName("SUB_BOMLNO").Value(),
                                  list->FieldByName("SUB_BOM_TYPE").AsString()),
            "Phantom");
  ASSERT_TRUE(list->LocateItem("S1"));
  EXPECT_EQ(items::BomRowTypeText(list->FieldByName("MORP").AsString(), list->FieldByName("SUB_BOMLNO").Value(),
                                  list->FieldByName("SUB_BOM_TYPE").AsString()),
            "Item");
  EXPECT_FALSE(list->CriteriaDropDown->GetCritFrame()->CheckPanel(items::icStatus)->GetCheckBox(0)->Enabled());
  host->Free();
}

}  // namespace
}  // namespace items_test

namespace items_test {
namespace {

using namespace items;

// The window types differ here, so the fixture only prepares the items, and each test frees the
// windows it creates.
class SpeedEntryVariants : public ItemsDbTest {
 protected:
  void SetUp() override {
    ItemsDbTest::SetUp();
    core::FreeVyxSystemSettings();
    // FS: for sale; NS: not for sale; PH: for sale with its own phantom bill; MT: made to order.
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, PRICE, MORP) VALUES ('FS', 'for sale', 5, 'P')");
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, PRICE, MORP) VALUES ('NS', 'not for sale', 0, 'P')");
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, PRICE, MORP) VALUES ('PH', 'phantom', 5, 'M')");
    Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, BOM_TYPE) VALUES (7, 'PH', 'P')");
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, PRICE, MAKETOORDER) VALUES ('MT', 'to order', 5, 'T')");
  }
  void TearDown() override {
    core::FreeVyxSystemSettings();
    ItemsDbTest::TearDown();
  }
  // Looks up the codes in a fixed order, so the result tells which items are listed but nothing
  // about how the list is sorted.
  template <class T>
  std::string ListedCodes(T* form) {
    std::string out;
    for (const char* code : {"FS", "NS", "PH", "MT"})
      if (form->ItemList->LocateItem(code)) out += std::string(code) + " ";
    return out;
  }
  testing_support::TModalScript modal_;
};

// SO leaves out the unpriced NS and the phantom PH. Job takes NS but neither PH nor the
// made-to-order MT. Bom also takes PH, until phantom bills are excluded.
TEST_F(SpeedEntryVariants, EachCallerStartsWithItsOwnItems) {
  auto* so = ui::Create<TFrmSpeedEntItemSO>(&ui::Application());
  EXPECT_EQ(ListedCodes(so), "FS MT ");
  so->Free();
  auto* job = ui::Create<TFrmSpeedEntItemJob>(&ui::Application());
  EXPECT_EQ(ListedCodes(job), "FS NS ");
  job->Free();
  auto* bom = ui::Create<TFrmSpeedEntItemBom>(&ui::Application());
  EXPECT_EQ(ListedCodes(bom), "FS NS PH ");
  bom->SetExcludePhantomBoms();
  EXPECT_EQ(ListedCodes(bom), "FS NS ");
  bom->Free();
}

// The stages are inserted out of order, and one belongs to another job, so both the sorting and
// the filter on the job number show. STAGEUID is filled from REFNO, hence 3 for 30-Paint.
TEST_F(SpeedEntryVariants, LoadJobStagesFillsTheListInStageOrderAndStandsOnTheFirst) {
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, DESCRIPT, WORKCENTERNAME, PROCESS_ID, ISOUTSIDE) "
       "VALUES (3, 'J1', '30-Paint', 'paint', 'PAINT', 'P1', 'T')");
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME) VALUES (1, 'J1', '10-Cut', 'CUT')");
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME) VALUES (2, 'J1', '20-Weld', 'WELD')");
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE) VALUES (4, 'J2', '10-Other')");
  auto* job = ui::Create<TFrmSpeedEntItemJob>(&ui::Application());
  EXPECT_EQ(job->LoadJobStages("J1"), 3);
  EXPECT_EQ(job->dxStageLookup.RecordCount(), 3);
  EXPECT_EQ(job->dxStageLookup.FieldByName("STAGE").AsString(), "10-Cut");
  job->dxStageLookup.Last();
  EXPECT_EQ(job->dxStageLookup.FieldByName("PROCESS_ID").AsString(), "P1");
  EXPECT_EQ(job->dxStageLookup.FieldByName("STAGEUID").AsFloat(), 3);
  // A job without stages must also clear the rows of the job loaded before it.
  EXPECT_EQ(job->LoadJobStages("NONE"), 0);
  EXPECT_TRUE(job->dxStageLookup.IsEmpty());
  job->Free();
}

// MORP and the bill number 7 are copied from the list row into the new entry. The Type column
// shows the text worked out from them, not the stored letter.
TEST_F(SpeedEntryVariants, ABomRowCarriesTheItemsOwnBillAndShowsItsType) {
  auto* bom = ui::Create<TFrmSpeedEntItemBom>(&ui::Application());
  modal_.On<TDlgItemEntryBom>([](TDlgItemEntryBom& dlg) {
    dlg.edtQty->SetText("2");
    dlg.btnOk->Click();
  });
  ASSERT_TRUE(bom->ItemList->LocateItem("PH"));
  bom->ItemList->NotifySelect(0, false);
  ASSERT_EQ(bom->dxEntries.RecordCount(), 1);
  EXPECT_EQ(bom->dxEntries.FieldByName("MORP").AsString(), "M");
  EXPECT_EQ(bom->dxEntries.FieldByName("SUB_BOMLNO").AsFloat(), 7);
  ui::TGridColumn* type = bom->grdEntries->ColumnByFieldName("SUB_BOM_TYPE");
  EXPECT_EQ(type->Caption(), "Type");
  EXPECT_EQ(bom->grdEntries->CellText(0, type), "Phantom");
  EXPECT_EQ(bom->grdEntries->ColumnByFieldName("STAGEID")->Width(), 66);
  bom->Free();
}

}  // namespace
}  // namespace items_test
