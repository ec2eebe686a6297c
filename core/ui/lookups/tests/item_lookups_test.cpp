/*
 * Checks the family of item lookups: general, purchased, with a bill of material, without one,
 * component, secondary output and repeater. The fixture seeds six items that differ in kind,
 * status and bill, so that each lookup's rules show in which codes remain. Most tests search a
 * lookup and compare its rows, then put typed codes through ValidateKey, which must agree with the
 * list. Others work the check boxes, the advanced criteria panel, the stock status menu and a
 * bound edit as a user would.
 */
#include "core/ui/lookups/item_lookups.h"

#include <gtest/gtest.h>

#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/tests/lookup_screen_fixture.h"

using namespace coreui;
using namespace lookup_tests;

namespace {

// Items AB-1 (P), AB-2 (M, two BOM methods), AB-3 (M, no BOM), BC'4 (P, customer part CP-77), OLD-1
// (P, inactive), ONE-1 (P, one-off).
class ItemLookupForms : public LookupScreenTest {
 protected:
  void SetUp() override {
    LookupScreenTest::SetUp();
    for (auto [code, desc, morp, status, custom] :
         {std::tuple{"AB-1", "Washer", "P", "Active", "F"}, {"AB-2", "Frame", "M", "Active", "F"},
          {"AB-3", "Bracket", "M", "Active", "F"}, {"BC'4", "Frame clip", "P", "Active", "F"},
          {"OLD-1", "Old frame", "P", "In-Active", "F"}, {"ONE-1", "Special", "P", "Active", "T"}})
      Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, ITEMSTATUS, CUSTMADE, UOM, LEADTIME, JOBDAYS) "
           "VALUES (?, ?, ?, ?, ?, 'EA', 4, 2.5)",
           {code, desc, morp, status, custom});
    // REV-B is the default method and also the current one, REV-A is archived. Their batches, 5
    // and 1, tell the two rows apart.
    Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, DEFAULTMETHOD, BOM_TYPE) "
         "VALUES (1, 'AB-2', 'Frame BOM', 'REV-B', 'B')");
    Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH) VALUES (10, 1, 'REV-A', 'A', 1)");
    Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH) VALUES (11, 1, 'REV-B', 'C', 5)");
    Exec("INSERT INTO CUST (CUSTNAME, CUSTSTATUS) VALUES ('Bigco', 'Active')");
    Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) "
         "VALUES (1, 'BC''4', 'Customer', 'Bigco', 'CP-77')");
  }
};

TEST_F(ItemLookupForms, MfgAndPurchNeverEndBothUnchecked) {
  auto* lookup = New<TFrmPopDrpItemLookup>();
  lookup->SearchContains("");
  // Six items less the inactive OLD-1 and the one-off ONE-1, which the default search leaves out.
  EXPECT_EQ(lookup->RowCount(), 4);
  // Sends press, click and release in the order a real click does, so the handlers of all three
  // steps run.
  auto press = [&](ui::TCheckBox* box) {
    box->UserMouseDown(ui::TMouseButton::mbLeft, 0, 1, 1);
    box->UserClick();
    box->UserMouseUp(ui::TMouseButton::mbLeft, 0, 1, 1);
  };
  press(lookup->chxPurch);  // manufactured only
  EXPECT_EQ(Column(*lookup, "ITEMCODE"), (Names{"AB-2", "AB-3"}));
  // Clearing this box would leave no kind of item to list, so the purchased box is ticked in its
  // place.
  press(lookup->chxMfg);  // the last checked box: the other takes over
  EXPECT_FALSE(lookup->chxMfg->Checked());
  EXPECT_TRUE(lookup->chxPurch->Checked());
  EXPECT_EQ(Column(*lookup, "ITEMCODE"), (Names{"AB-1", "BC'4"}));
  int key = 'M';
  lookup->chxMfgKeyDown(key);
  // A zeroed key means the handler has used the keystroke and nothing else should act on it.
  EXPECT_EQ(key, 0);
}

TEST_F(ItemLookupForms, ATypedCodeIsAcceptedOnlyWhenTheKeyListOffersIt) {
  auto* lookup = New<TFrmPopDrpItemLookup>();
  EXPECT_EQ(lookup->SearchKey("OLD"), 0);
  EXPECT_FALSE(lookup->ValidateKey("OLD-1"));  // inactive
  // The case of a typed code does not matter, but it must belong to an item the lookup would list.
  EXPECT_TRUE(lookup->ValidateKey("ab-1"));
  auto* bought = New<TFrmPopDrpItemPLookup>();
  EXPECT_FALSE(bought->ValidateKey("old-1"));
  EXPECT_TRUE(bought->ValidateKey("BC'4"));
}

TEST_F(ItemLookupForms, TheDescriptionFollowsTheSearchText) {
  auto* lookup = New<TFrmPopDrpItemLookup>();
  // OLD-1, "Old frame", matches the text too but is inactive.
  EXPECT_EQ(lookup->SearchContains("frame"), 2);  // AB-2 and BC'4 by description
  EXPECT_EQ(lookup->SearchContains("washer"), 1);  // not still searching descriptions for "frame"
  EXPECT_EQ(lookup->GetItemCode(), "AB-1");
  lookup->chxDescription->SetChecked(false);
  // With the description box cleared only item codes are searched, and none contains "washer".
  EXPECT_EQ(lookup->SearchContains("washer"), 0);
}

TEST_F(ItemLookupForms, TheAdvancedDropDownFiltersByCustomerPartAndResetKeepsTheItemCode) {
  auto* lookup = New<TFrmPopDrpItemLookup>();
  lookup->DropDownSearch(*screen_, "", nullptr);
  ASSERT_TRUE(lookup->InHost());
  lookup->chxAdvanced->UserMouseDown(ui::TMouseButton::mbLeft, 0, 1, 1);
  TfrmDrpDwnItemCrit& advanced = *lookup->DrpDwnCrit;
  ASSERT_TRUE(advanced.Visible());
  // The text sits in the middle of CP-77, so the customer part number is matched anywhere and not
  // just from its start.
  advanced.edtCustomerPartNo->SetText("P-7");
  const size_t sent = sent_.size();
  advanced.btnOK->Click();
  EXPECT_TRUE(lookup->InHost());  // the lookup stays open
  EXPECT_EQ(Column(*lookup, "ITEMCODE"), (Names{"BC'4"}));
  EXPECT_TRUE(lookup->chxAdvanced->Checked());
  EXPECT_GT(sent_.size(), sent);
  // Counts the statements before an identical search. With advanced filters on, the lookup must go
  // back to the database and not keep its earlier rows.
  const size_t again = sent_.size();
  lookup->SearchContains("");  // the same search with advanced filters queries again
  EXPECT_GT(sent_.size(), again);

  lookup->chxAdvanced->UserMouseDown(ui::TMouseButton::mbLeft, 0, 1, 1);
  advanced.edtItemCd->SetText("AB");
  advanced.chxInActive->SetChecked(true);
  // Reset clears the customer part and the inactive box but leaves the item code that was typed.
  advanced.btnResetClick();
  EXPECT_EQ(advanced.edtItemCd->Text(), "AB");
  EXPECT_EQ(advanced.edtCustomerPartNo->Text(), "");
  EXPECT_FALSE(advanced.chxInActive->Checked());
  advanced.edtDescription->SetText("Bracket");  // a description of its own, apart from the item code
  advanced.btnOK->Click();
  // The panel now has its own description, so the box that lets the description follow the search
  // text is switched off.
  EXPECT_FALSE(lookup->chxDescription->Enabled());
  EXPECT_EQ(Column(*lookup, "ITEMCODE"), (Names{"AB-1", "AB-2", "AB-3"}));  // code AB or description
  lookup->SearchContains("AB-1");
  EXPECT_EQ(dynamic_cast<TItemLookCrit&>(lookup->Criteria()).Description, "Bracket");
  // AB-1 comes from the new search text and AB-3 from the description "Bracket", which the search
  // left alone. AB-2 matches neither.
  EXPECT_EQ(Column(*lookup, "ITEMCODE"), (Names{"AB-1", "AB-3"}));

  lookup->chxAdvanced->UserMouseDown(ui::TMouseButton::mbLeft, 0, 1, 1);
  advanced.btnResetClick();
  advanced.edtItemCd->SetText("");
  // One-off, active and inactive items together cover all six seeded rows.
  advanced.chxCustom->SetChecked(true);
  advanced.chxActive->SetChecked(true);
  advanced.chxInActive->SetChecked(true);
  advanced.btnOK->Click();
  EXPECT_EQ(lookup->RowCount(), 6);
}

TEST_F(ItemLookupForms, TheBomLookupListsAParentOncePerMethodDefaultFirst) {
  auto* lookup = New<TFrmPopDrpBomLookup>();
  EXPECT_FALSE(lookup->chxMfg->Visible());
  // AB-2 is the only item with a bill, and by default only its default method is listed, so there
  // is one row and not two.
  EXPECT_EQ(lookup->SearchContains(""), 1);
  EXPECT_EQ(lookup->GetMethod(), "REV-B");
  EXPECT_EQ(lookup->GetBatch(), "5");
  // Lead time and job days come from the item's row, the method and batch from its bill.
  EXPECT_EQ(lookup->GetLeadTime(), 4);
  EXPECT_DOUBLE_EQ(lookup->GetJobDays(), 2.5);
  EXPECT_EQ(lookup->grdList->ColumnByFieldName("ITEMCODE")->Caption(), "BOM Parent");
  EXPECT_TRUE(lookup->grdList->ColumnByFieldName("METHOD")->Visible());
  lookup->DefaultMethodOnly = false;
  lookup->SearchContains("");
  EXPECT_EQ(Column(*lookup, "METHOD"), (Names{"REV-B", "REV-A"}));
  EXPECT_EQ(Column(*lookup, "METH_STAT_CUR_DESCR"), (Names{"Current", "Archived"}));
  // The statuses form a bit set. With the current one alone, archived REV-A drops out although
  // non-default methods are still allowed.
  lookup->MethodStatuses = MethodStatusBit(TBomMethodStatus::bmsCurrent);
  lookup->SearchContains("");
  EXPECT_EQ(Column(*lookup, "METHOD"), (Names{"REV-B"}));
  lookup->BomTypes = BomTypeBit(TBomType::bmtPhantom);
  // The seeded bill has type B, so asking for phantoms only leaves nothing, and the typed code is
  // refused along with it.
  EXPECT_EQ(lookup->SearchContains(""), 0);
  EXPECT_FALSE(lookup->ValidateKey("AB-2"));
  lookup->BomTypes = AllBomTypes;
  EXPECT_TRUE(lookup->ValidateKey("ab-2"));
  EXPECT_FALSE(lookup->ValidateKey("AB-3"));
  lookup->ShowOneOffBox(true);
  EXPECT_TRUE(lookup->DrpDwnCrit->chxCustom->Visible());
}

TEST_F(ItemLookupForms, TheNoBomLookupLeavesOutParentsAndPurchasedItems) {
  auto* lookup = New<TFrmPopDrpMNoBomLookup>();
  // Of the two manufactured items AB-2 already has a bill, which leaves AB-3.
  EXPECT_EQ(lookup->SearchContains(""), 1);
  EXPECT_EQ(lookup->GetItemCode(), "AB-3");
  EXPECT_EQ(lookup->SearchKey("AB"), 1);
  EXPECT_FALSE(lookup->ValidateKey("AB-2"));
  EXPECT_FALSE(lookup->ValidateKey("AB-1"));
  EXPECT_TRUE(lookup->ValidateKey("AB-3"));
}

TEST_F(ItemLookupForms, TheComponentLookupGivesEachActiveItemWithItsBill) {
  auto* lookup = New<TFrmPopDrpItemBomLNo>();
  EXPECT_EQ(lookup->SearchContains(""), 4);  // neither the inactive nor the one-off item
  EXPECT_EQ(Column(*lookup, "ITEMCODE"), (Names{"AB-1", "AB-2", "AB-3", "BC'4"}));
  // Starts at a value no seeded bill has, so the check for 1 proves that the call filled it in.
  double bomLno = -1;
  std::string type;
  ASSERT_TRUE(lookup->qryList.Locate("ITEMCODE", std::string("AB-2")));
  EXPECT_TRUE(lookup->GetItemBom(bomLno, type));
  EXPECT_EQ(bomLno, 1);
  EXPECT_EQ(type, "B");
  ASSERT_TRUE(lookup->qryList.Locate("ITEMCODE", std::string("AB-3")));
  // An item without a bill is still listed here; the false result is how the caller learns that
  // there is none.
  EXPECT_FALSE(lookup->GetItemBom(bomLno, type));
  EXPECT_TRUE(lookup->grdList->ColumnByFieldName("MORP")->Visible());
}

// AB-2's bill becomes a Secondary one; BC'4 (a parent whose code needs quoting) has it as a saved output.
TEST_F(ItemLookupForms, TheSecondaryOutputLookupLeavesOutTheParentsSavedOutputs) {
  Exec("UPDATE BOMLIST SET BOM_TYPE = 'S' WHERE BOMLNO = 1");
  Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INOUT, LINNO) VALUES "
       "(5, 11, 'BC''4', 'A', 'AB-2', 'Output', 100)");
  auto* lookup = New<TFrmPopDrpSecOutLookup>();
  // No parent is set yet, so the saved output of BC'4 does not count against AB-2.
  EXPECT_EQ(lookup->SearchContains(""), 1);
  EXPECT_TRUE(lookup->ValidateKey("AB-2"));
  lookup->SetParentItemCode("BC'4");
  EXPECT_EQ(lookup->SearchContains(""), 0);
  // List, key search and validation must all leave out the same item, or a typed code could get
  // past the list.
  EXPECT_EQ(lookup->SearchKey("AB"), 0);
  EXPECT_FALSE(lookup->ValidateKey("AB-2"));
  // For another parent AB-2 is offered again: the exclusion depends on the parent's own outputs.
  lookup->SetParentItemCode("AB-1");
  EXPECT_EQ(lookup->SearchContains(""), 1);
  EXPECT_EQ(Column(*lookup, "ITEMCODE"), (Names{"AB-2"}));  // AB-3 has no bill, AB-1 is bought
}

TEST_F(ItemLookupForms, StockStatusButtonAndMenuShowTheSelectedItem) {
  std::vector<std::string> shown;
  // The procedure is set for the whole program and refers to the local vector, so it must be
  // cleared before the test ends.
  SetShowStockStatusProc([&](const std::string& code, int page, int mode, double line) {
    shown.push_back(code + "|" + std::to_string(page) + std::to_string(mode) + "|" + std::to_string(int(line)));
  });
  auto* lookup = New<TFrmPopDrpItemLookup>();
  // Nothing has been searched yet, so there is no selected item: the menu entry hides and the
  // button does nothing.
  lookup->popListPopup();
  EXPECT_FALSE(lookup->miStockStatus->Visible());
  lookup->btnStockStatusClick();
  EXPECT_TRUE(shown.empty());
  lookup->DropDownSearch(*screen_, "BC", nullptr);
  EXPECT_TRUE(lookup->btnStockStatus->Enabled());
  lookup->grdList->UserContextPopup(5, 5);
  EXPECT_TRUE(lookup->miStockStatus->Visible());
  EXPECT_EQ(lookup->miStockStatus->Caption(), "View Stock Status of BC'4");
  lookup->miStockStatus->UserClick();
  lookup->btnStockStatus->UserClick();
  // Each entry reads code, page and mode, line: BC'4 with 0 and 0, and -1 for the line. Menu and
  // button must ask for exactly the same thing.
  EXPECT_EQ(shown, (Names{"BC'4|00|-1", "BC'4|00|-1"}));
  lookup->edtSearch->SetText("ZZZ");
  lookup->edtSearchButtonClick(0);
  // A search without rows leaves no item to show, so the button goes grey.
  EXPECT_FALSE(lookup->btnStockStatus->Enabled());
  SetShowStockStatusProc(nullptr);
}

TEST_F(ItemLookupForms, TheRepeaterAddsAndTellsWhatItAdds) {
  auto* lookup = New<TFrmPopDrpRepeaterItemPLookup>();
  EXPECT_EQ(lookup->btnOK->Caption(), "&Add");
  EXPECT_EQ(lookup->btnCancel->Caption(), "&Close");
  EXPECT_FALSE(lookup->pnlInfo->Visible());
  lookup->SetInfoText("Adding to job J1");
  EXPECT_TRUE(lookup->pnlInfo->Visible());
  EXPECT_EQ(lookup->pnlInfo->Caption(), "Adding to job J1");
  // Text made of blanks counts as none and hides the panel again.
  lookup->SetInfoText("  ");
  EXPECT_FALSE(lookup->pnlInfo->Visible());
  // AB-1 and BC'4; the other two purchased items are inactive or one-off.
  EXPECT_EQ(lookup->SearchContains(""), 2);  // purchased only
  core::TFieldNameVals pairs;
  lookup->FillLineValues(pairs);
  // Stops the test here if the pairs are missing, since the next check indexes the fourth one.
  ASSERT_EQ(pairs.size(), 6u);
  EXPECT_EQ(pairs[3].FieldName + "=" + pairs[3].Value.AsString(), "CITEMCODE=AB-1");
}

// Esc in the drop-down leaves the edit as it was and tells the screen the lookup was cancelled.
TEST_F(ItemLookupForms, CancellingLeavesTheEditsValue) {
  auto* edit = new ui::TButtonEdit(screen_);
  edit->SetParent(screen_);
  edit->SetBounds(20, 30, 120, 21);
  edit->SetText("AB-3");
  auto* lookup = New<TFrmPopDrpItemLookup>();
  std::vector<uint8_t> results;
  lookup->BindEditWithOnClose(edit, [&](TFrmPopDrpSQLLookup&, uint8_t result) { results.push_back(result); });
  edit->UserClickButton(0);
  ASSERT_TRUE(lookup->InHost());
  // Moves the selection first, so Escape has a different row to throw away.
  lookup->grdList->UserKey(ui::vk::Down);
  lookup->grdList->UserKey(ui::vk::Escape);
  EXPECT_EQ(edit->Text(), "AB-3");
  // The close handler must run once only, with the cancelled result.
  EXPECT_EQ(results, std::vector<uint8_t>{prCancelled});
}

}  // namespace
