/*
 * Exercises the wizard that leads a user through the steps to switch MRP on, against a test
 * database. Creating the wizard loads the single MRPACTIVATION row, inserting it when there is
 * none; clicks on the step boxes change the wizard's state, and saving or activating writes it
 * back. The tests check which steps refuse a tick, which are skipped, and what happens to the row.
 * ShowMRPActivationWiz, the entry that decides whether the wizard needs showing at all, is tested
 * on its own.
 */
#include "areas/mrp/settings/mrp_activation_wiz.h"

#include <gtest/gtest.h>

#include <memory>

#include "areas/mrp/settings/mrp_setup.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/tests/codes_fixture.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace mrp;
using W = TfrmMRPActivationWiz;

namespace {

// The two seeded items let each step be ticked, so a test that wants a refusal adds the offending
// item itself.
class MRPActivationWizTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    // Every item planned: no zero lead days or job days.
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, LEADTIME, JOBDAYS) VALUES ('P1', 'p', 'P', 5, 0)");
    // The zero lead days of this M item and the zero job days of the P item above do no harm: P
    // items are checked for lead days and M items for job days.
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, LEADTIME, JOBDAYS) VALUES ('M1', 'm', 'M', 0, 2)");
  }
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    CodesTest::TearDown();
  }
  // Clicks as a user would, so the checks behind a tick run. A box already ticked is passed over
  // because a click would untick it, as with the forecast step when no item has a manual policy.
  static void TickAll(W& w) {
    for (int i = 0; i < W::stActivation; ++i)
      if (!w.Completed[i]->Checked()) w.Completed[i]->UserClick();
  }
  // Gives one digit per column in the order selected, so "10000000010" means the intro and the
  // forecast step. In SQL a null column would make the whole text null.
  std::string Row() {
    return Text(
        "SELECT INTROVIDEO || LEADDAYSP || JOBDAYSM || CTOREMOVAL || TOORDER || MRPINTERVAL || ACTIVATELDG || "
        "LEADDAYSM || LONGLEADDAYS || ROLNOFORECAST || ACTIVATED FROM MRPACTIVATION");
  }
};

TEST_F(MRPActivationWizTest, TheFirstOpeningInsertsARowOfZeros) {
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPACTIVATION"), 0);
  W w;
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPACTIVATION"), 1);
  // The forecast step is zero here even though the wizard shows it ticked; its value reaches the
  // row with a save.
  EXPECT_EQ(Row(), "00000000000");
  EXPECT_EQ(w.CurrentPage(), W::stIntro);
  EXPECT_FALSE(w.btnBack->Enabled());
  EXPECT_FALSE(w.Modified());
  W again;  // no second row
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPACTIVATION"), 1);
}

TEST_F(MRPActivationWizTest, ZeroLeadOrJobDaysRefuseTheirSteps) {
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, LEADTIME) VALUES ('P0', 'p', 'P', 0)");
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, JOBDAYS) VALUES ('M0', 'm', 'M', 0)");
  W w;
  testing_support::TScriptedDialogs dialogs;
  dialogs.ExpectAny(
      "There are still P Items with zero Lead Days.  You cannot mark this section as completed until all P Items "
      "have non-zero Lead Days.",
      ui::mrOk);
  dialogs.ExpectAny("There are still M Items with zero Job Days.  You cannot mark this section as completed", ui::mrOk);
  // The click is refused with a message and the box goes back to unticked, but the wizard still
  // counts as modified.
  w.Completed[W::stLeadDaysP]->UserClick();
  EXPECT_FALSE(w.Completed[W::stLeadDaysP]->Checked());
  w.Completed[W::stJobDaysM]->UserClick();
  EXPECT_FALSE(w.Completed[W::stJobDaysM]->Checked());
  EXPECT_TRUE(w.Modified());
  // An inactive item does not count.
  Exec("UPDATE ITEM SET ITEMSTATUS = 'In-Active' WHERE ITEMCODE = 'P0'");
  // The items are read again at each click, so the same wizard now accepts the tick.
  w.Completed[W::stLeadDaysP]->UserClick();
  EXPECT_TRUE(w.Completed[W::stLeadDaysP]->Checked());
}

TEST_F(MRPActivationWizTest, WithoutAManualPolicyTheForecastStepIsSkippedAndCounted) {
  W w;
  EXPECT_TRUE(w.Completed[W::stForecastRop]->Checked());
  EXPECT_FALSE(w.StepNames[W::stForecastRop]->Enabled());
  // Next from this page would normally lead to the forecast step. It goes straight to activation
  // instead, and Back returns the same way.
  w.ShowPage(W::stLeadDaysM);
  w.btnNextClick();
  EXPECT_EQ(w.CurrentPage(), W::stActivation);
  EXPECT_EQ(w.btnNext->Caption(), "Activate MRP");
  w.btnBackClick();
  EXPECT_EQ(w.CurrentPage(), W::stLeadDaysM);
  EXPECT_EQ(w.MissingSteps().size(), 9u);  // all but the forecast step

  // One item with order policy 2 and a reorder level is enough to bring the forecast step back. A
  // new wizard is created to pick up the change.
  Exec("UPDATE ITEM SET ITEM_ORDERPOLICY = 2, ROL = 1 WHERE ITEMCODE = 'P1'");
  W manual;
  EXPECT_FALSE(manual.Completed[W::stForecastRop]->Checked());
  manual.ShowPage(W::stLeadDaysM);
  manual.btnNextClick();
  EXPECT_EQ(manual.CurrentPage(), W::stForecastRop);
}

TEST_F(MRPActivationWizTest, TheGeneratorStepFollowsTheMrpSetting) {
  {
    W w;
    w.ShowPage(W::stLeadDaysGenerator);
    // This page holds Next back until the generator is active, which its own button does by
    // setting MRPSETUP.
    EXPECT_FALSE(w.btnNext->Enabled());
    EXPECT_TRUE(w.btnActivateLdg->Enabled());
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Lead Days Generator Activation complete.", ui::mrOk);
    w.btnActivateLdgClick();
    EXPECT_EQ(Text("SELECT MRPSETUP_AUTOCALCLEADDAYS FROM MRPSETUP"), "T");
    EXPECT_TRUE(w.Completed[W::stLeadDaysGenerator]->Checked());
    EXPECT_TRUE(w.btnNext->Enabled());
    EXPECT_FALSE(w.btnActivateLdg->Enabled());
  }
  W w;  // ACTIVATELDG was never saved, the setting alone ticks it
  EXPECT_TRUE(w.Completed[W::stLeadDaysGenerator]->Checked());
  EXPECT_FALSE(w.btnActivateLdg->Enabled());
}

TEST_F(MRPActivationWizTest, LaterAllowsActivationAndAMissingStepIsNamed) {
  W w;
  TickAll(w);
  // Choosing Later takes the tick off Completed, yet the step does not count as missing
  // afterwards.
  w.Later[W::stLongLeadDays]->UserClick();
  EXPECT_FALSE(w.Completed[W::stLongLeadDays]->Checked());
  w.Completed[W::stCtoRemoval]->UserClick();  // unticked again
  w.ShowPage(W::stActivation);
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning,
                   "The following wizard steps have not been flagged:\r\n\r\n    CTO Removal for Standard Items",
                   ui::mrOk);
    w.btnNextClick();
    EXPECT_FALSE(w.Activated());
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Text.find("Job Days"), std::string::npos);  // only the missing step
  }
  w.Completed[W::stCtoRemoval]->UserClick();
  w.btnNextClick();
  EXPECT_TRUE(w.Activated());
  // The ninth digit, LONGLEADDAYS, is 2 for a step left for later; 1 is a completed one. The last
  // digit is the activation itself.
  EXPECT_EQ(Row(), "11111111211");  // the forecast step saves as it shows
  // A step left for later brings the wizard up again; activated, it still says so.
  testing_support::TModalScript modals;
  modals.On<W>([](W& shown) {
    EXPECT_TRUE(shown.Activated());
    shown.btnCancelClick();
  });
  // The result is true although the handler cancels the wizard, because MRP is already activated.
  EXPECT_TRUE(ShowMRPActivationWiz());
  EXPECT_EQ(modals.Shown().size(), 1u);
}

TEST_F(MRPActivationWizTest, ActivationChecksTheItemsAgain) {
  W w;
  TickAll(w);
  // The item arrives after the lead days step was ticked, so the tick alone is out of date.
  // Activation finds it, unticks the step and stops.
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, LEADTIME) VALUES ('P0', 'p', 'P', 0)");
  w.ShowPage(W::stActivation);
  w.btnNextClick();
  ASSERT_EQ(ErrorBoxes.size(), 1u);
  EXPECT_EQ(ErrorBoxes[0],
            "There are still P Items with zero Lead Days.  You cannot Activate MRP until all P Items have non-zero "
            "Lead Days.");
  EXPECT_FALSE(w.Completed[W::stLeadDaysP]->Checked());
  EXPECT_FALSE(w.Activated());
}

TEST_F(MRPActivationWizTest, EveryStepDoneSkipsTheWizardAndARefusalReturnsFalse) {
  Exec("INSERT INTO MRPACTIVATION VALUES (1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)");
  testing_support::TModalScript modals;  // a shown wizard would fail the test
  EXPECT_TRUE(ShowMRPActivationWiz());
  // The gate is shared by the whole process and its callback refers to a local counter, so it is
  // copied here and restored before the test ends.
  core::TShellGate saved = core::ShellGate();
  int notices = 0;
  core::ShellGate().getStartupMode = [] { return 1; };
  core::ShellGate().showScreenNotAvailable = [&notices] { ++notices; };
  EXPECT_FALSE(ShowMRPActivationWiz());
  EXPECT_EQ(notices, 1);
  // A beta build gets through although the start-up mode that caused the refusal is still set, and
  // no second notice is wanted.
  core::ShellGate().isBetaBuild = true;
  EXPECT_TRUE(ShowMRPActivationWiz());
  core::ShellGate() = saved;
}

TEST_F(MRPActivationWizTest, TheStepButtonsOpenTheSettingsWithTheirFilters) {
  W w;
  testing_support::TModalScript modals;
  std::vector<std::string> captions;
  // The handler records the caption and closes the settings at once, so the clicks below run one
  // after another and the order of captions matches them.
  modals.On<TfrmMRPSetup>([&](TfrmMRPSetup& f) {
    captions.push_back(f.Caption());
    f.SetModalResult(ui::mrCancel);
  });
  w.btnSettingsCto->Click();
  w.btnSettingsToOrder->Click();
  w.btnSettingsLongLead->Click();
  w.btnSettingsManual->Click();
  w.btnSettingsLeadDaysM->Click();
  w.pmSettingsP->FindItem("miPShort")->Click();
  w.pmSettingsM->FindItem("miMZeroJobDays")->Click();
  EXPECT_EQ(captions, (std::vector<std::string>{
                          "MRP Settings - CTO Items", "MRP Settings - To Order Items with Stock",
                          "MRP Settings - Long Lead Days Items", "MRP Settings - Manual Reorder Points",
                          "MRP Settings - M Items", "MRP Settings - P Items with Short Lead Days",
                          "MRP Settings - M Items with zero Job Days"}));
  EXPECT_EQ(W::VideoPath(W::stLeadDaysP), "/videos/mrp-activation/lead-days-p-items/");
}

TEST_F(MRPActivationWizTest, ClosingAsksToSaveChanges) {
  W w;
  w.Completed[W::stIntro]->UserClick();
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation,
                 "Changes have been made that are not saved.  Would you like to save your changes?", ui::mrYes);
  // Starts as false, so that a true afterwards must come from FormCloseQuery.
  bool canClose = false;
  w.FormCloseQuery(canClose);
  EXPECT_TRUE(canClose);
  // The Yes saved the row: the intro just ticked, and the forecast step that was ticked by itself.
  EXPECT_EQ(Row(), "10000000010");
}

}  // namespace
