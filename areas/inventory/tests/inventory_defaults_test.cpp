// The inventory defaults: the settings object over SYSTEMDEF and the "Inventory Defaults" dialog that edits it
// with the company's cost and price decimals.
#include "areas/inventory/entry/inventory_defaults.h"

#include <gtest/gtest.h>

#include "areas/inventory/tests/inventory_fixture.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/inventory_settings_obj.h"
#include "testing/ui/ui_script.h"

namespace inventory_test {
namespace {

using core::TInventorySettingsObj;
using inventory::TFrmInventoryDefaults;

// The dialog is created on the first call of Form(), so a test can first write the SYSTEMDEF or
// SETUP values it wants the dialog to read.
class InventoryDefaultsTest : public InventoryDbTest {
 protected:
  // The dialog is freed before the settings it edits, and both before the database beneath them.
  void TearDown() override {
    if (form_) form_->Free();
    core::FreeInventorySettings();
    InventoryDbTest::TearDown();
  }
  // Later calls return the same dialog. A row changed by Exec after the first call is not picked
  // up by calling Form() again.
  TFrmInventoryDefaults& Form() {
    if (!form_) form_ = static_cast<TFrmInventoryDefaults*>(coreui::ShowSettingsForm<TFrmInventoryDefaults>());
    return *form_;
  }
  // The column name is joined into the SQL because a parameter cannot stand for a column. A NULL
  // comes back as the text "<null>".
  std::string Stored(const std::string& column) { return Value("SELECT " + column + " FROM SYSTEMDEF"); }
  testing_support::TScriptedDialogs dialogs;
  TFrmInventoryDefaults* form_ = nullptr;
};

TEST_F(InventoryDefaultsTest, ANewDatabaseReadsPurchasedAndTheDefaultSortLimit) {
  // Makes sure the column is really NULL, so that the "P" below can come only from a fallback and
  // not from stored data.
  ASSERT_EQ(Stored("ITEMMORP"), "<null>");
  const TInventorySettingsObj& settings = core::GetInventorySettingsLoaded();
  EXPECT_EQ(settings.ItemMorP(), "P");
  EXPECT_EQ(settings.MaxSortRecords(), 1000);
  EXPECT_FALSE(settings.IssPrimPrefill());
  EXPECT_EQ(Form().cbxItemMorP->Text(), "P");
  EXPECT_TRUE(Form().rbtNoPrimPrefill->Checked());
  EXPECT_FALSE(Form().btnSave->Enabled());
  EXPECT_EQ(Form().btnCancel->Caption(), "&Close");
}

TEST_F(InventoryDefaultsTest, TheDialogShowsAndSavesEveryDefault) {
  Exec("UPDATE SYSTEMDEF SET ITEMUM = 'EA', ITEMMORP = 'M', LOCATIONR = 'DOCK', LOCATIONI = 'SHELF', DESCRIPTORUM = "
       "'HRS', ISS_PRIM_PREFILL = 'T', ITEMLIST_MAXSORTREC = 500");
  EXPECT_EQ(Form().edtItemUM->Text(), "EA");
  EXPECT_EQ(Form().cbxItemMorP->Text(), "M");
  EXPECT_EQ(Form().edtReceipt->Text(), "DOCK");
  EXPECT_EQ(Form().edtPrimary->Text(), "SHELF");
  EXPECT_EQ(Form().edtDescriptorUM->Text(), "HRS");
  EXPECT_TRUE(Form().rbtPrimaryPrefill->Checked());
  EXPECT_EQ(Form().edtMaxSortRecs->IntValue(), 500);
  // Filling the controls from the database must not count as a change.
  EXPECT_FALSE(Form().btnSave->Enabled());

  Form().edtItemUM->SetText("BOX");
  EXPECT_TRUE(Form().btnSave->Enabled()) << "a change enables Save";
  EXPECT_EQ(Form().btnCancel->Caption(), "&Cancel");
  Form().cbxItemMorP->SetItemIndex(Form().cbxItemMorP->Items().IndexOf("P"));
  Form().rbtNoPrimPrefill->SetChecked(true);
  // Sets the edit through LocationChosen instead of typing. It names the primary edit, so
  // LOCATIONI becomes BENCH while LOCATIONR keeps DOCK.
  Form().LocationChosen(Form().edtPrimary, "BENCH");
  Form().btnSaveClick();
  EXPECT_FALSE(Form().btnSave->Enabled());
  EXPECT_EQ(Form().btnCancel->Caption(), "&Close");
  EXPECT_EQ(Stored("ITEMUM"), "BOX");
  EXPECT_EQ(Stored("ITEMMORP"), "P");
  EXPECT_EQ(Stored("LOCATIONI"), "BENCH");
  EXPECT_EQ(Stored("LOCATIONR"), "DOCK");
  EXPECT_EQ(Stored("DESCRIPTORUM"), "HRS");
  EXPECT_EQ(Stored("ISS_PRIM_PREFILL"), "F");
  EXPECT_EQ(Stored("ITEMLIST_MAXSORTREC"), "500");
  // Saving must update the existing row; a second one would make Stored ambiguous.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM SYSTEMDEF"), 1);
}

TEST_F(InventoryDefaultsTest, TheSortLimitIsKeptBetweenAHundredAndAMillion) {
  struct TCase {
    const char* Typed;
    int Stored;
  };
  // 50 is raised to 100, 2000000 is lowered to 1000000, and 25000 lies inside the range and stays.
  // The same dialog is saved three times, so a corrected value must not block the next entry.
  for (const TCase& c : std::initializer_list<TCase>{{"50", 100}, {"2000000", 1000000}, {"25000", 25000}}) {
    Form().edtMaxSortRecs->SetText(c.Typed);
    Form().btnSaveClick();
    EXPECT_EQ(Stored("ITEMLIST_MAXSORTREC"), std::to_string(c.Stored)) << c.Typed;
    EXPECT_EQ(Form().edtMaxSortRecs->IntValue(), c.Stored) << "the edit shows what is stored";
    // Code that reads the limit from the settings object must get the corrected number as well,
    // not the typed one.
    EXPECT_EQ(core::GetInventorySettingsLoaded().MaxSortRecords(), c.Stored);
  }
}

TEST_F(InventoryDefaultsTest, ChangedDecimalsAreSavedWithTheCompanySettings) {
  // Both start at 4, so that changing the cost decimals to 3 also shows that the price decimals
  // are left alone.
  Exec("UPDATE SETUP SET DECIMAL_UNIT_COST = 4, DECIMAL_UNIT_PRICE = 4");
  EXPECT_EQ(Form().spnUnitCostDeci->IntValue(), 4);
  Form().spnUnitCostDeci->SetValue(3);
  // No Save click is made: StoreControls by itself has to write SETUP.
  Form().StoreControls();
  EXPECT_EQ(Number("SELECT DECIMAL_UNIT_COST FROM SETUP"), 3) << "saved when the controls are stored";
  EXPECT_EQ(Number("SELECT DECIMAL_UNIT_PRICE FROM SETUP"), 4);
  // The decimal settings held in memory must agree with the row just written.
  EXPECT_EQ(core::GetDecimalSettings().GetUnitCostDecimals(), 3);
}

}  // namespace
}  // namespace inventory_test
