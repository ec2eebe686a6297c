// Estimated purchase costs: the selections and their checks, the reference costs of the list, Mass Replace,
// and the posting that reports items gone meanwhile while it commits the others.
#include <gtest/gtest.h>

#include "areas/mrp/mrp_commands.h"
#include "areas/mrp/plan/mrp_launch.h"
#include "areas/mrp/settings/est_purch_costs.h"
#include "areas/mrp/tests/mrp_screen_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/settings/decimal_settings.h"
#include "core/ui/bom/job_days_hook.h"
#include "testing/ui/ui_script.h"

using mrp::TfrmEstimatedPurchaseCosts;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

class EstPurchCostsTest : public mrp_test::MRPScreenTest {
 protected:
  void SetUp() override {
    MRPScreenTest::SetUp();
    core::LoadDecimalSettings();
    for (const char* c : {"BOLT", "NUT", "SCREW"})
      Exec("INSERT INTO ICATEG (CATEGORY) VALUES (?)", {std::string(c)});
    // P1 has a current price of 3.5 a box of 2 from SUPA, P2 no price, P3 a price from SUPB and no last cost.
    Bought("P1", "BOLT", "SUPA", 1.23456, 2, 1);
    Bought("P2", "NUT", "SUPA", 5, 0, 3);
    Bought("P3", "SCREW", "SUPB", 0, -1, 2);
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, SUPPLIER, COST) VALUES ('M1', 'Made one', 'M', 'SUPA', 9)");
    Exec("INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE, TODATE) VALUES (1, 'SUPA', 'P1', 3.5, "
         "CURRENT_DATE - 5, NULL)");
    Exec("INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE, TODATE) VALUES (2, 'SUPA', 'P2', 9, "
         "CURRENT_DATE - 50, CURRENT_DATE - 10)");  // expired
    Exec("INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE, TODATE) VALUES (3, 'SUPB', 'P3', 4, "
         "CURRENT_DATE - 5, CURRENT_DATE + 5)");
    Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, XQTY) VALUES (1, 'P1', 'Supplier', 'SUPA', 2)");
    Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, TYPES, DAT_) VALUES (1, 'P1', 'POREC', '2026-01-05 10:30')");
    Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, TYPES, DAT_) VALUES (2, 'P1', 'POREC', '2026-02-07 15:00')");
    Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, TYPES, DAT_) VALUES (3, 'P1', 'ADJUST', '2026-03-01 15:00')");
  }
  void TearDown() override {
    core::FreeDecimalSettings();
    MRPScreenTest::TearDown();
  }
  void Bought(const std::string& code, const std::string& category, const std::string& supplier, double avg,
              double last, double cost) {
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, CATEGORY, SUPPLIER, UOM, AVGCOST, LASTCOST, COST) VALUES (?, "
         "?, 'P', ?, ?, 'EA', ?, ?, ?)",
         {code, code + " part", category, supplier, avg, last, cost});
  }
  static std::string Column(TfrmEstimatedPurchaseCosts& f, const std::string& field) {
    std::string text;
    for (f.mdItems.First(); !f.mdItems.Eof(); f.mdItems.Next()) {
      const db::TField& v = f.mdItems.FieldByName(field);
      text += (text.empty() ? "" : " ") + f.mdItems.FieldByName("ITEMCODE").AsString() + "=" +
              (v.IsNull() ? std::string("-") : v.AsString());
    }
    f.mdItems.First();
    return text;
  }
  static void NewCost(TfrmEstimatedPurchaseCosts& f, const std::string& item, double cost) {
    ASSERT_TRUE(f.mdItems.Locate("ITEMCODE", base::Variant(item)));
    f.mdItems.Edit();
    f.mdItems.FieldByName("NEWCOST").SetAsFloat(cost);
    f.mdItems.Post();
  }
  // The mass replace from the source chosen in the dialog, its pause run by hand.
  static void MassReplace(TfrmEstimatedPurchaseCosts& f, int choice) {
    TModalScript modal;
    modal.OnClass("TForm", [&](ui::TForm& window) {
      auto* group = window.Find<ui::TRadioGroup>("lScrlBx");
      ASSERT_NE(group, nullptr);
      EXPECT_EQ(group->Items().ToVector(),
                (std::vector<std::string>{"Default Supplier Price", "Last Cost", "Inventory Cost"}));
      group->UserSelect(choice);
      for (int i = 0; i < window.ComponentCount(); ++i)
        if (auto* b = dynamic_cast<ui::TButton*>(window.Components(i)); b && b->Caption() == "&OK") b->UserClick();
    });
    f.btnMassReplace->Click();
    EXPECT_TRUE(f.tmrMassReplace->Enabled());
    EXPECT_EQ(f.tmrMassReplace->Interval(), 2000);
    f.tmrMassReplace->Fire();
  }
};

TEST_F(EstPurchCostsTest, TheListHoldsThePurchasedItemsWithTheirReferenceCosts) {
  TScriptedDialogs dialogs;
  TfrmEstimatedPurchaseCosts f;
  EXPECT_TRUE(f.Stale());
  EXPECT_EQ(f.clbCategories->Items().Count(), 3);
  ASSERT_TRUE(f.LoadItems());
  EXPECT_FALSE(f.Stale());
  EXPECT_EQ(f.ItemCount(), 3);
  EXPECT_EQ(f.lblItemCount->Caption(), "3 items");
  EXPECT_EQ(Column(f, "AVGCOST"), "P1=1.2346 P2=5 P3=0");  // at the unit-cost decimals
  EXPECT_EQ(Column(f, "VYX_UNIT_COST"), "P1=7 P2=- P3=4");  // price by the line card's multiplier
  EXPECT_EQ(Column(f, "LASTPORECEIPT"), "P1=" + base::DateToStr(base::EncodeDate(2026, 2, 7)) + " P2=- P3=-");
  EXPECT_EQ(Column(f, "NEWCOST"), "P1=- P2=- P3=-");
  EXPECT_EQ(f.grdItems->ColumnByFieldName("COST")->DisplayFormat, "$,0.0000");
}

TEST_F(EstPurchCostsTest, TheSelectionsNarrowTheListAndAreChecked) {
  TScriptedDialogs dialogs;
  TfrmEstimatedPurchaseCosts f;
  // Item "One" forces the supplier and the category to "All".
  f.rbSuppOne->SetChecked(true);
  f.rbCatSome->SetChecked(true);
  f.rbItemOne->SetChecked(true);
  EXPECT_TRUE(f.rbSuppAll->Checked());
  EXPECT_TRUE(f.rbCatAll->Checked());
  EXPECT_FALSE(f.rbSuppOne->Enabled());
  EXPECT_FALSE(f.rbCatSome->Enabled());
  EXPECT_TRUE(f.edtItem->Visible());
  dialogs.Expect(ui::TMsgDlgType::mtError, "A valid Item ID is required", ui::mrOk);
  EXPECT_FALSE(f.LoadItems());
  f.ItemChosen("P2");  // loads at once
  EXPECT_EQ(Column(f, "ITEMCODE"), "P2=P2");

  f.rbItemAll->SetChecked(true);
  EXPECT_EQ(f.edtItem->Text(), "");
  f.rbSuppOne->SetChecked(true);
  dialogs.Expect(ui::TMsgDlgType::mtError, "A valid Default Supplier is required", ui::mrOk);
  EXPECT_FALSE(f.LoadItems());
  f.SupplierChosen("SUPB");
  EXPECT_TRUE(f.Stale());
  ASSERT_TRUE(f.LoadItems());
  EXPECT_EQ(Column(f, "ITEMCODE"), "P3=P3");

  f.rbSuppAll->SetChecked(true);
  f.rbCatSome->SetChecked(true);
  f.rbExclude->SetChecked(true);
  dialogs.Expect(ui::TMsgDlgType::mtError, "At least one Item Category must be selected", ui::mrOk);
  EXPECT_FALSE(f.LoadItems());
  f.clbCategories->SetChecked(1, true);  // NUT
  ASSERT_TRUE(f.LoadItems());
  EXPECT_EQ(Column(f, "ITEMCODE"), "P1=P1 P3=P3");
  f.rbInclude->SetChecked(true);
  ASSERT_TRUE(f.LoadItems());
  EXPECT_EQ(Column(f, "ITEMCODE"), "P2=P2");
  for (int i = 0; i < 3; ++i) f.clbCategories->SetChecked(i, true);
  f.rbExclude->SetChecked(true);
  ASSERT_TRUE(f.LoadItems());
  EXPECT_EQ(f.ItemCount(), 0);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM TEMPDATA"), 0);  // the session list goes after each load

  // "Filter" asks for the filter at once; it searches the code and the description without regard to case.
  f.rbCatAll->SetChecked(true);
  TModalScript modal;
  modal.On<coreui::TfrmRenameFilterPopup>([](coreui::TfrmRenameFilterPopup& p) {
    EXPECT_EQ(p.Caption(), "Set Item List Filter");
    EXPECT_TRUE(p.rbContains->Checked());
    p.edtSearch->SetText("3 pa");
    p.btnOKClick();
  });
  f.rbItemFilter->SetChecked(true);
  EXPECT_EQ(f.lblFilter->Caption(), "Item ID or description contains \"3 PA\"");
  ASSERT_TRUE(f.LoadItems());
  EXPECT_EQ(Column(f, "ITEMCODE"), "P3=P3");
  f.btnClearFilterClick();
  EXPECT_TRUE(f.rbItemAll->Checked());
  EXPECT_EQ(f.lblFilter->Caption(), "No Filter");
}

TEST_F(EstPurchCostsTest, UnpostedChangesLockTheSelectionsTheLoadAndMassReplace) {
  TScriptedDialogs dialogs;
  TfrmEstimatedPurchaseCosts f;
  ASSERT_TRUE(f.LoadItems());
  EXPECT_TRUE(f.btnMassReplace->Enabled());
  NewCost(f, "P1", 2.5);
  EXPECT_EQ(f.UnpostedCount(), 1);
  EXPECT_EQ(f.lblUnposted->Caption(), "1 unposted changes");
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{f.rbItemOne, f.rbSuppOne, f.rbCatSome, f.btnLoad,
                                                              f.btnMassReplace})
    EXPECT_FALSE(c->Enabled()) << c->Name();
  EXPECT_TRUE(f.btnUpdate->Enabled());
  EXPECT_TRUE(f.btnClearAll->Enabled());
  // A negative cost is refused; emptying the cost again takes the change back.
  f.mdItems.Edit();
  f.mdItems.FieldByName("NEWCOST").SetAsFloat(-0.001);
  EXPECT_THROW(f.mdItems.Post(), core::EVyxError);
  f.mdItems.Cancel();
  f.mdItems.Edit();
  f.mdItems.FieldByName("NEWCOST").Clear();
  f.mdItems.Post();
  EXPECT_EQ(f.UnpostedCount(), 0);
  EXPECT_TRUE(f.btnLoad->Enabled());
  // A list whose filters changed refuses edits until it is loaded again.
  f.rbCatSome->SetChecked(true);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Please reload the list before editing items.", ui::mrOk);
  EXPECT_THROW(f.mdItems.Edit(), base::EAbort);
  EXPECT_FALSE(f.btnMassReplace->Enabled());
}

TEST_F(EstPurchCostsTest, MassReplaceCopiesOnlySourcesAboveZero) {
  TScriptedDialogs dialogs;
  TfrmEstimatedPurchaseCosts f;
  ASSERT_TRUE(f.LoadItems());
  const struct {
    int choice;
    const char* newCosts;
    int changed;
  } cases[] = {
      {0, "P1=7 P2=- P3=4", 2},   // P2 has no current price
      {1, "P1=2 P2=- P3=-", 1},   // last costs of 0 and below are left
      {2, "P1=1.2346 P2=5 P3=-", 2},
  };
  for (const auto& c : cases) {
    dialogs.Expect(ui::TMsgDlgType::mtInformation,
                   "NEW ESTIMATED COSTS CALCULATION COMPLETE\r\rItems changed: " + std::to_string(c.changed), ui::mrOk);
    MassReplace(f, c.choice);
    EXPECT_EQ(Column(f, "NEWCOST"), c.newCosts) << c.choice;
    EXPECT_EQ(f.UnpostedCount(), c.changed);
    dialogs.Verify();
    f.mdItems.First();
    // Cleared before the next source: a mass replace needs a list without changes.
    f.mdItems.DisableControls();
    for (f.mdItems.First(); !f.mdItems.Eof(); f.mdItems.Next()) {
      if (f.mdItems.FieldByName("NEWCOST").IsNull()) continue;
      f.mdItems.Edit();
      f.mdItems.FieldByName("NEWCOST").Clear();
      f.mdItems.Post();
    }
    f.mdItems.EnableControls();
    EXPECT_EQ(f.UnpostedCount(), 0);
  }
}

TEST_F(EstPurchCostsTest, PostingCommitsTheOthersAndListsAnItemDeletedMeanwhile) {
  TScriptedDialogs dialogs;
  TfrmEstimatedPurchaseCosts f;
  ASSERT_TRUE(f.LoadItems());
  NewCost(f, "P1", 2.123456);
  NewCost(f, "P2", 0);  // a cost of 0 posts
  NewCost(f, "P3", 6);
  Exec("DELETE FROM ITEM WHERE ITEMCODE = 'P3'");  // another user
  dialogs.Expect(ui::TMsgDlgType::mtInformation,
                 "ESTIMATED COST UPDATE IS COMPLETE \r\n\r\n Items updated:  2\r\n\r\n Items with errors:  1",
                 ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation,
                 "1 items could not be updated due to errors.\r\rWould you like to see a list of the items that did "
                 "not update?",
                 ui::mrYes);
  f.btnUpdate->Click();
  EXPECT_DOUBLE_EQ(Number("SELECT COST FROM ITEM WHERE ITEMCODE = 'P1'"), 2.1235);
  EXPECT_DOUBLE_EQ(Number("SELECT COST FROM ITEM WHERE ITEMCODE = 'P2'"), 0);
  auto* errors = coreui::TVyxForm::FindInstance<mrp::TfrmErrorList>();
  ASSERT_NE(errors, nullptr);
  ASSERT_EQ(errors->memErrors.RecordCount(), 1);
  EXPECT_EQ(errors->memErrors.FieldByName("ITEMID").AsString(), "P3");
  EXPECT_EQ(errors->memErrors.FieldByName("ERRORTEXT").AsString(),
            "Item does not exist.  Another user may have deleted or renamed it.");
  // Reloaded after the posting.
  EXPECT_EQ(f.UnpostedCount(), 0);
  EXPECT_EQ(Column(f, "COST"), "P1=2.1235 P2=0");
}

TEST_F(EstPurchCostsTest, TheMenuCommandOpensOneInstance) {
  mrp::InstallMrpCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("miEstPurchCost");
  ASSERT_NE(command, nullptr);
  (*command)(nullptr);
  (*command)(nullptr);
  auto* f = coreui::TVyxForm::FindInstance<TfrmEstimatedPurchaseCosts>();
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->IsModal());
  int screens = 0;
  for (int i = 0; i < ui::Application().FormCount(); ++i)
    if (dynamic_cast<TfrmEstimatedPurchaseCosts*>(ui::Application().Forms(i))) ++screens;
  EXPECT_EQ(screens, 1);
  f->btnClose->Click();
  ui::Application().ProcessMessages();
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmEstimatedPurchaseCosts>(), nullptr);
  shell::ClearMenuCommands();
  coreui::SetShowJobDaysCalcProc(nullptr);
}

}  // namespace
