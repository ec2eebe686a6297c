#include "areas/mrp/settings/mrp_settings.h"

#include <gtest/gtest.h>

#include "areas/mrp/mrp_commands.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/tests/codes_fixture.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace mrp;

namespace {

class MrpSettingsTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    FreeMrpSettings();
  }
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    FreeMrpSettings();
    CodesTest::TearDown();
  }
  std::string SetupRow() {
    return Text("SELECT WNROUND || '/' || MRPSETUP_AUTOCALCLEADDAYS || '/' || MRPSETUP_EXTRADAYS_ON || '/' || "
                "MRPSETUP_EXTRADAYS_M || '/' || MRPSETUP_EXTRADAYS_P FROM MRPSETUP");
  }
};

TEST_F(MrpSettingsTest, AnEmptySetupGetsItsFirstRowFromTheScreen) {
  Exec("DELETE FROM MRPSETUP");
  auto* s = ui::Create<TfrmMRPDefault>(&ui::Application());
  EXPECT_EQ(SetupRow(), "F/T/0/0/0");
  EXPECT_TRUE(s->rbDoNotSelect->Checked());
  EXPECT_FALSE(s->rbAutoSelect->Checked());
  EXPECT_TRUE(s->rbReplenish->Checked());
  EXPECT_FALSE(s->edtExtraM->Visible());
  s->btnCancelClick();
  // The settings object's own defaults for NULL columns are the other way round.
  Exec("UPDATE MRPSETUP SET WNROUND = NULL, MRPSETUP_AUTOCALCLEADDAYS = NULL");
  TMrpSettingsObj& settings = LoadMrpSettings();
  EXPECT_EQ(settings.GetColumnString(TMrpSettingsObj::colWnRound), "T");
  EXPECT_EQ(settings.GetColumnString(TMrpSettingsObj::colAutoCalcLeadDays), "F");
  EXPECT_EQ(LoadCycleTimeSettings().GetColumnInteger(TCycleTimeSettingsObj::colCycleTime), 7);
}

TEST_F(MrpSettingsTest, TheRecommendedPeriodStoresNoExtraDays) {
  Exec("UPDATE MRPSETUP SET WNROUND = 'X', MRPSETUP_EXTRADAYS_ON = 1, MRPSETUP_EXTRADAYS_M = 4, MRPSETUP_EXTRADAYS_P = 9");
  auto* s = ui::Create<TfrmMRPDefault>(&ui::Application());
  // A rounding flag of neither kind checks neither option.
  EXPECT_FALSE(s->rbAutoSelect->Checked());
  EXPECT_FALSE(s->rbDoNotSelect->Checked());
  EXPECT_TRUE(s->rbReplenishExtra->Checked());
  EXPECT_TRUE(s->edtExtraP->Visible());
  EXPECT_EQ(s->edtExtraP->Text(), "9");
  char32_t key = U'x';
  s->edtExtraDaysKeyPress(key);
  EXPECT_EQ(key, 0u);
  key = U'5';
  s->edtExtraDaysKeyPress(key);
  EXPECT_EQ(key, U'5');
  s->rbReplenish->SetChecked(true);
  EXPECT_FALSE(s->edtExtraP->Visible());
  s->btnSaveClick();
  EXPECT_EQ(SetupRow(), "F/F/0/0/0");
}

TEST_F(MrpSettingsTest, ExtraDaysAndTheIntervalAreSaved) {
  // A write of CYCLETIME shows in its log.
  Exec("CREATE TABLE CYCLETIME_LOG (N INTEGER)");
  Exec("CREATE TRIGGER CYCLETIME_WRITTEN FOR CYCLETIME AFTER UPDATE AS BEGIN INSERT INTO CYCLETIME_LOG VALUES "
       "(NEW.CYCLETIME); END");
  auto* s = ui::Create<TfrmMRPDefault>(&ui::Application());
  EXPECT_EQ(s->seCycleTime->IntValue(), 7);
  s->btnSaveClick();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM CYCLETIME_LOG"), 0);  // unchanged: not written
  s->Free();

  s = ui::Create<TfrmMRPDefault>(&ui::Application());
  s->rbAutoSelect->SetChecked(true);
  s->rbReplenishExtra->SetChecked(true);
  EXPECT_TRUE(s->edtExtraM->Visible());
  s->edtExtraM->SetText("12");
  s->edtExtraP->SetText("30");
  s->seCycleTime->SetValue(3);
  s->btnSaveClick();
  EXPECT_EQ(SetupRow(), "T/F/1/12/30");
  EXPECT_EQ(Number("SELECT CYCLETIME FROM CYCLETIME"), 3);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM CYCLETIME_LOG"), 1);
}

TEST_F(MrpSettingsTest, TheMainMenuOpensTheScreenModally) {
  InstallMrpCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("MRPDefault1");
  ASSERT_NE(command, nullptr);
  testing_support::TModalScript modal;
  modal.On<TfrmMRPDefault>([](TfrmMRPDefault& form) {
    EXPECT_EQ(form.Caption(), "MRP Defaults");
    form.rbAutoSelect->SetChecked(true);
    form.btnSaveClick();
  });
  (*command)(nullptr);
  shell::ClearMenuCommands();
  EXPECT_EQ(modal.Shown().size(), 1u);
  EXPECT_EQ(Text("SELECT WNROUND FROM MRPSETUP"), "T");
  EXPECT_EQ(ui::Application().FormCount(), 0);  // released
}

}  // namespace
