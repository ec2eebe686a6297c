/*
 * Drives the item criteria frame and its drop-down window the way a user would, by clicks and
 * typing, and checks what arrives in the criteria object. Each test builds its frame on a shown
 * form, after adding an ADDFIELDS row where user-defined fields matter. Data runs both ways: panel
 * values are saved to the criteria, and assigned criteria are shown in the panels. Local
 * subclasses override the factory methods to supply other criteria or another frame.
 */
#include "areas/items/master/item_crit_frame.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "areas/items/tests/items_fixture.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"

namespace items_test {
namespace {

using namespace items;

class ItemCritFrame : public ItemsDbTest {
 protected:
  void SetUp() override {
    ItemsDbTest::SetUp();
    form_ = ui::Create<ui::TForm>(&ui::Application());
    form_->SetBounds(0, 0, 700, 600);
    form_->Show();
  }
  void TearDown() override {
    // The form goes before the database fixture is torn down. Frames from MakeFrame are created
    // with this form as owner and no test frees them itself.
    form_->Free();
    ItemsDbTest::TearDown();
  }
  // The frame type is a parameter so that a test can pass a subclass with its own criteria object;
  // without one the plain item frame is built.
  template <class F = TfraItemCrit>
  F* MakeFrame() {
    auto* frame = ui::Create<F>(form_);
    frame->SetParent(form_);
    frame->SetBounds(0, 0, 500, 500);
    frame->ArrangePanels();
    return frame;
  }
  static bool Has(const std::vector<int>& v, int n) { return std::find(v.begin(), v.end(), n) != v.end(); }
  ui::TForm* form_ = nullptr;
};

TEST_F(ItemCritFrame, OnlyUserDefinedTextFieldsInUseGetAnEntryPanel) {
  // icUdf1 + n stands for field n + 1. Field 4 is of text type like fields 1 and 3, but the count
  // of 3 leaves it out, so both the type and the count decide on a panel.
  Exec("INSERT INTO ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFTYPE1, ADDFTYPE2, ADDFTYPE3, ADDFTYPE4, ADDFLABEL3) "
       "VALUES ('Items', 3, 'T', 'D', 'T', 'T', 'Colour')");
  // Labels are shared and loaded by a static call, so they are read again after the insert and
  // before the frame takes its captions from them.
  TItemCriteriaObj::LoadCriterionLabels(true);
  auto* frame = MakeFrame();
  EXPECT_TRUE(Has(frame->EntryKinds, icUdf1));
  EXPECT_FALSE(Has(frame->EntryKinds, icUdf1 + 1));  // a date field
  EXPECT_TRUE(Has(frame->EntryKinds, icUdf1 + 2));
  EXPECT_FALSE(Has(frame->EntryKinds, icUdf1 + 3));  // beyond the count in use
  ASSERT_NE(frame->EntryPanel(icUdf1 + 2), nullptr);
  EXPECT_EQ(frame->EntryPanel(icUdf1 + 2)->LabelText, CriterionLabels()[icUdf1 + 2]);
  EXPECT_EQ(frame->EntryPanel(icUdf1 + 1), nullptr);
  TItemCriteriaObj::LoadCriterionLabels(true);
}

TEST_F(ItemCritFrame, WithoutAnItemsRowNoUserDefinedPanelsAndTheCountIsReadAgain) {
  auto* frame = MakeFrame();
  for (int n = icUdf1; n <= icUdf6; ++n) EXPECT_FALSE(Has(frame->EntryKinds, n));
  // With no row the count stays at -1, meaning not known yet, so the next question reads the table
  // again. That is how the same frame notices the row inserted below.
  EXPECT_EQ(frame->NoOfAddFields, -1);
  Exec("INSERT INTO ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFTYPE1) VALUES ('Items', 1, 'T')");
  EXPECT_TRUE(frame->IsUdfTextField(icUdf1));
}

// Both sides of the limit are tried: 500 values still give a check list, 501 turn the panel into
// free text, and a single value is enough for a list.
TEST_F(ItemCritFrame, ValidatedListOfUpTo500ValuesIsACheckListAbove500FreeText) {
  struct Case {
    int values;
    bool freeText;
  } cases[] = {{500, false}, {501, true}, {1, false}};
  for (const Case& c : cases) {
    std::string list;
    for (int i = 0; i < c.values; ++i) list += (i ? "," : "") + ("V" + std::to_string(i));
    // The previous case's row is removed first, so that only the list under test can be found.
    Exec("DELETE FROM ADDFIELDS");
    Exec("INSERT INTO ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFTYPE1, VALIDATEF1, LISTF1) VALUES ('Items', 1, 'T', "
         "'T', ?)",
         {list});
    // FreeText is checked straight after creation, so the row has to be in the table before the
    // panel is built.
    auto* panel = ui::Create<TCritPnlUdfTxt>(form_, icUdf1);
    EXPECT_EQ(panel->FreeText, c.freeText) << c.values;
    if (!c.freeText) {
      // The list is opened before its values are counted, then closed with Cancel so that the
      // panel is not freed while dropped down.
      panel->DropDownList();
      EXPECT_EQ(panel->Values.Count(), c.values);
      panel->DropDown->btnCancel->Click();
    }
    panel->Free();
  }
}

TEST_F(ItemCritFrame, UnvalidatedFieldIsFreeTextAndItsValueReachesTheCriteria) {
  // A list 'A,B' is stored but validation is 'F', so the list is ignored and the field accepts any
  // text.
  Exec("INSERT INTO ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFTYPE1, VALIDATEF1, LISTF1) VALUES ('Items', 1, 'T', "
       "'F', 'A,B')");
  auto* frame = MakeFrame();
  // Radio 1 selects the detailed search and radio 0 the text search; the entry values are read as
  // criteria of their own only in the detailed one.
  frame->ModePanel->Radios[1]->UserClick();  // detailed search
  auto* panel = dynamic_cast<TCritPnlUdfTxt*>(frame->EntryPanel(icUdf1));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->FreeText);
  panel->GetEdit()->UserType("blue");
  EXPECT_FALSE(frame->GetItemCriteria().UdfTxt[0].GetIsList());
  EXPECT_EQ(frame->GetItemCriteria().UdfTxt[0].Text, "blue");
}

TEST_F(ItemCritFrame, UntickingTheLastBoxOfAThreeWayPanelTicksTheOther) {
  auto* frame = MakeFrame();
  auto* morp = frame->CheckPanel(icMorP);
  // Value 0 ticks the first box alone and 1 the second alone. Clearing the only ticked box would
  // leave nothing to search for, so the panel ticks the other one and the value turns from 0 to 1.
  morp->SetTriValue(0);  // "Mfg" only
  morp->GetCheckBox(0)->UserClick();
  EXPECT_TRUE(morp->GetCheckBox(1)->Checked());
  EXPECT_EQ(frame->GetItemCriteria().MorP, 1);
  EXPECT_EQ(morp->GetCaption(0), "Mfg");
  EXPECT_EQ(frame->CheckPanel(icSale)->GetCaption(1), "No Sale");
}

TEST_F(ItemCritFrame, TickingSearchOnTheDescriptionAddsItToTheChoicesAndUntickingRemovesIt) {
  auto* frame = MakeFrame();
  frame->ModePanel->Radios[0]->UserClick();
  ASSERT_TRUE(frame->IsTextSearch());
  coreui::TCritPnlEnt* description = frame->EntryPanel(icDescription);
  // UserClick toggles the box, so the test has to know that it starts unticked before the first
  // click can mean "add".
  ASSERT_FALSE(description->EnableBox->Checked());
  description->EnableBox->UserClick();
  EXPECT_TRUE(frame->GetItemCriteria().HasSearchChoice(icDescription));
  description->EnableBox->UserClick();
  EXPECT_FALSE(frame->GetItemCriteria().HasSearchChoice(icDescription));
}

TEST_F(ItemCritFrame, DetailValuesReachTheCriteriaAndComeBackFromThem) {
  auto* frame = MakeFrame();
  frame->ModePanel->Radios[1]->UserClick();
  frame->EntryPanel(icItemId)->GetEdit()->UserType("AB");
  frame->EntryPanel(icItemId)->IndexBox->UserClick();
  frame->EntryPanel(icSuppPartNo)->GetEdit()->UserType("SP-1");
  TItemCriteriaObj& c = frame->GetItemCriteria();
  EXPECT_EQ(c.ItemCd, "AB");
  // Compared with the frame's own state instead of a fixed value, since the click only flips
  // whatever the box started with.
  EXPECT_EQ(c.UseItemCdIndex, frame->IsStartsWithTicked(icItemId));
  EXPECT_EQ(c.SuppPartNo, "SP-1");

  // The item code is left empty here on purpose: assigning these criteria has to wipe the "AB"
  // typed earlier, not merely fill in the fields that have a value.
  TItemCriteriaObj other;
  other.Description = "bolt";
  other.CustPartNo = "C9";
  other.ItemStatus = 1;
  frame->AssignCriteria(other);
  EXPECT_EQ(frame->GetEntryText(icDescription), "bolt");
  EXPECT_EQ(frame->GetEntryText(icCustPartNo), "C9");
  EXPECT_EQ(frame->GetEntryText(icItemId), "");
  EXPECT_EQ(frame->GetCheckValue(icStatus), 1);
  // Saving straight after assigning must give the same values back, which shows that the panels
  // lost nothing on the way.
  frame->SaveToCriteria();
  EXPECT_EQ(frame->GetItemCriteria().Description, "bolt");
  EXPECT_EQ(frame->GetItemCriteria().ItemStatus, 1);
}

TEST_F(ItemCritFrame, PurchOnAFrameLimitedToManufacturedItemsLeavesMorPAtZero) {
  auto* frame = MakeFrame();
  // The limit sits in the criteria object, not in the panel. The panel can therefore be set to 1,
  // and the value is held at 0 only when SaveCriterion passes it on.
  frame->GetItemCriteria().SetMorPLimit(0);
  auto* morp = frame->CheckPanel(icMorP);
  morp->SetTriValue(1);
  morp->SaveValue();
  frame->SaveCriterion(icMorP);
  EXPECT_EQ(frame->GetItemCriteria().MorP, 0);
}

TEST_F(ItemCritFrame, SwitchingToTextSearchTicksTheCriteriaDefaultChoices) {
  class TCrit : public TItemCriteriaObj {
   public:
    // The base class takes the default choices as a bit mask, one bit per criterion number; the
    // item code is not among them.
    TCrit() : TItemCriteriaObj((1u << icDescription) | (1u << icUom)) {}
  };
  class TFrame : public TfraItemCrit {
   public:
    using TfraItemCrit::TfraItemCrit;
    std::unique_ptr<core::TCriteriaObj> CreateCriteriaObj() override { return std::make_unique<TCrit>(); }
  };
  auto* frame = MakeFrame<TFrame>();
  // Start from the detailed search, so that the later click on radio 0 is a real change of mode.
  // The ticks are cleared in between, so those found afterwards can only come from the criteria's
  // defaults.
  frame->ModePanel->Radios[1]->UserClick();
  for (int n : {icItemId, icDescription, icUom}) frame->EntryPanel(n)->SetSearchChecked(false);
  frame->ModePanel->Radios[0]->UserClick();
  EXPECT_FALSE(frame->IsEntryTicked(icItemId));
  EXPECT_TRUE(frame->IsEntryTicked(icDescription));
  EXPECT_TRUE(frame->IsEntryTicked(icUom));
}

TEST_F(ItemCritFrame, ResetOnTheBomDropDownRestoresAllBomTypesAndStaysOpen) {
  class TDrop : public TfrmDrpDwnItemCrit2 {
   public:
    using TfrmDrpDwnItemCrit2::TfrmDrpDwnItemCrit2;
    // The drop-down gets its frame from this factory method, so overriding it is enough to host
    // the BOM frame in the general window.
    TfraItemCrit* CreateCritFrame() override { return ui::Create<TfraBomItemCrit>(this); }
  };
  auto* drop = ui::Create<TDrop>(form_);
  auto* frame = dynamic_cast<TfraBomItemCrit*>(drop->GetCritFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(drop->Caption(), "Item Lookup Criteria");
  ASSERT_NE(frame->MethodPanel, nullptr);
  EXPECT_EQ(frame->MethodPanel->LabelText, "Revision");
  EXPECT_EQ(frame->BomTypePanel->GetCaption(3), "Phantom");
  drop->DropDownUnder(*form_, nullptr);
  frame->BomTypePanel->GetCheckBox(3)->UserClick();
  // Bit 3 belongs to the "Phantom" box; unticking it clears that bit and leaves the other types
  // set.
  EXPECT_EQ(frame->GetBomCriteria().BomTypes, kAllBomTypes & ~(1u << 3));
  // Reset must restore both the mask and the visible tick, and unlike Cancel it leaves the window
  // open.
  drop->btnReset->Click();
  EXPECT_TRUE(drop->Visible());
  EXPECT_EQ(frame->GetBomCriteria().BomTypes, kAllBomTypes);
  EXPECT_TRUE(frame->BomTypePanel->GetCheckBox(3)->Checked());
  drop->btnCancel->Click();
  EXPECT_FALSE(drop->Visible());
}

TEST_F(ItemCritFrame, SearchOnTheDropDownCallsTheHostsCallback) {
  auto* drop = ui::Create<TfrmDrpDwnItemCrit2>(form_);
  // A counter instead of a flag, so that a callback run twice would show up too.
  int accepted = 0;
  drop->DropDownUnder(*form_, [&](coreui::TfrmDropDown*) { ++accepted; });
  drop->btnOK->Click();
  EXPECT_EQ(accepted, 1);
  EXPECT_FALSE(drop->Visible());
}

}  // namespace
}  // namespace items_test
