#include "areas/items/speed_entry.h"

#include <gtest/gtest.h>

#include "areas/items/tests/items_fixture.h"
#include "core/data/vyx_system_settings_obj.h"
#include "platform/ui/application.h"
#include "testing/ui/ui_script.h"

namespace items_test {
namespace {

using namespace items;

class SpeedEntry : public ItemsDbTest {
 protected:
  void SetUp() override {
    ItemsDbTest::SetUp();
    core::FreeVyxSystemSettings();
    for (const char* code : {"B1", "B2", "B3"}) AddItem(code, ", UOM", ", 'EA'");
    form_ = ui::Create<TFrmSpeedEntItem>(&ui::Application());
    form_->ItemList->Search();
    modal_.On<TDlgItemEntry>([this](TDlgItemEntry& dlg) {
      shown_ = dlg.edtQty->Text();
      EXPECT_EQ(dlg.Caption(), "Add");
      dlg.edtQty->SetText(answer_);
      if (dlg.btnOk->Enabled())
        dlg.btnOk->Click();
      else
        dlg.SetModalResult(ui::mrCancel);
    });
  }
  void TearDown() override {
    form_->Free();
    core::FreeVyxSystemSettings();
    ItemsDbTest::TearDown();
  }
  // Types a digit into the list's Qty cell of the item and answers the dialog with the quantity.
  void TypeQty(const std::string& code, char digit, const std::string& qty, std::string* shown = nullptr) {
    ASSERT_TRUE(form_->ItemList->LocateItem(code));
    ui::TDBGrid* grid = form_->ItemList->GridItemList;
    grid->SetFocusedColumn(form_->ItemList->colQty);
    answer_ = qty;
    char32_t key = static_cast<char32_t>(digit);
    form_->ItemList->GridKeyPress(key);
    if (shown) *shown = shown_;
  }
  std::string Codes() {
    std::string out;
    for (int r = 1; r <= form_->dxEntries.RecordCount(); ++r) {
      form_->dxEntries.SetRecNo(r);
      out += form_->dxEntries.FieldByName("ITEMCD").AsString() + " ";
    }
    return out;
  }
  testing_support::TModalScript modal_;
  std::string answer_, shown_;
  TFrmSpeedEntItem* form_ = nullptr;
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
  EXPECT_EQ(form_->ItemList->GridItemList->CellText(1, form_->ItemList->colQty),
            core::LoadDecimalSettings().FormatInvQuantity(5));
}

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
  dlg->SetQty(0);
  EXPECT_FALSE(dlg->btnOk->Enabled());
  dlg->edtQty->SetText("2");
  EXPECT_TRUE(dlg->btnOk->Enabled());
  char32_t minus = U'-';
  dlg->edtQty->OnKeyPress(dlg->edtQty, minus);
  EXPECT_EQ(minus, 0u);
}

TEST_F(SpeedEntry, DraggingTheThirdRowOntoTheFirstPutsItFirst) {
  TypeQty("B1", '1', "1");
  TypeQty("B2", '2', "2");
  TypeQty("B3", '3', "3");
  EXPECT_EQ(Codes(), "B1 B2 B3 ");
  form_->MoveEntry(3, 1);
  EXPECT_EQ(Codes(), "B3 B1 B2 ");
  form_->dxEntries.SetRecNo(1);
  EXPECT_EQ(form_->dxEntries.FieldByName("QTY").AsFloat(), 3);
}

TEST_F(SpeedEntry, DeleteOnAnUnselectedRowDoesNothingAndCancelEmptiesTheSelection) {
  TypeQty("B1", '4', "4");
  ASSERT_TRUE(form_->ItemList->LocateItem("B3"));
  int key = ui::vk::Delete;
  form_->ItemList->GridKeyDown(key, 0);
  EXPECT_EQ(form_->dxEntries.RecordCount(), 1);
  form_->btnCancel->Click();
  EXPECT_EQ(form_->dxEntries.RecordCount(), 0);
  EXPECT_TRUE(form_->Quantities.empty());
}

TEST_F(SpeedEntry, ExcludedItemsNeverAppear) {
  base::TStringList excluded;
  excluded.Add("B2");
  form_->SetExcludedItems(excluded);
  EXPECT_EQ(form_->ItemList->RecordCount(), 2);
  EXPECT_FALSE(form_->ItemList->LocateItem("B2"));
}

}  // namespace
}  // namespace items_test

namespace items_test {
namespace {

class SpeedEntryStage : public ItemsDbTest {
 protected:
  void SetUp() override {
    ItemsDbTest::SetUp();
    core::FreeVyxSystemSettings();
    for (const char* code : {"S1", "S2", "S3"}) AddItem(code);
    form_ = ui::Create<items::TFrmSpeedEntItemStage>(&ui::Application());
    form_->ItemList->Search();
    modal_.On<items::TDlgItemEntryStage>([this](items::TDlgItemEntryStage& dlg) {
      shownStage_ = dlg.edtSequence->Text();
      if (!stage_.empty()) dlg.SetStage(stage_, "WC-" + stage_);
      dlg.edtQty->SetText(answer_);
      if (dlg.btnOk->Enabled())
        dlg.btnOk->Click();
      else
        dlg.SetModalResult(ui::mrCancel);
    });
  }
  void TearDown() override {
    form_->Free();
    core::FreeVyxSystemSettings();
    ItemsDbTest::TearDown();
  }
  void Pick(const std::string& code, const std::string& qty, const std::string& stage = {}) {
    ASSERT_TRUE(form_->ItemList->LocateItem(code));
    answer_ = qty;
    stage_ = stage;
    form_->ItemList->NotifySelect(0, false);
  }
  testing_support::TModalScript modal_;
  items::TFrmSpeedEntItemStage* form_ = nullptr;
  std::string answer_, stage_, shownStage_;
};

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

TEST_F(SpeedEntryStage, AnExistingRowShowsItsStageAndTheRunningDefaultComesBack) {
  form_->SetStageId("10");
  Pick("S1", "1", "30");
  Pick("S2", "2", "10");
  Pick("S1", "5");  // the existing row
  EXPECT_EQ(shownStage_, "30");
  Pick("S3", "3");
  EXPECT_EQ(shownStage_, "10");
}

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
