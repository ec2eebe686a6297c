// The resource planner's settings dialogs (resource types, planner set-up, MRP horizon) as the order and job
// form reaches them, and the shop control guidelines.
#include <gtest/gtest.h>

#include "areas/mrp/loading/mrp_horizon.h"
#include "areas/mrp/loading/planner_setup.h"
#include "areas/mrp/loading/response_type.h"
#include "areas/mrp/mrp_commands.h"
#include "areas/mrp/schedule/shop_control_wiz.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/tests/codes_fixture.h"
#include "core/ui/bom/job_days_hook.h"
#include "core/ui/mrp/planner_dialogs.h"
#include "platform/base/exception.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using mrp::TfrmMRPHorizon;
using mrp::TfrmPlannerSetup;
using mrp::TfrmResponseType;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

class PlannerSettingsTest : public core_tests::CodesTest {
 protected:
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    ui::Application().ProcessMessages();
    CodesTest::TearDown();
  }
};

TEST_F(PlannerSettingsTest, ATypeIdIsUniqueWithoutRegardToCaseAndKeepsBackquotesForQuotes) {
  Exec("INSERT INTO RSPNTYPE (TYPEID, ISLABOUR, DESCRPT) VALUES ('MACH', 'F', 'Machines')");
  TfrmResponseType f;
  db::TTable& t = f.dm.tblRspnType;
  EXPECT_EQ(f.Caption(), "Resource Types");
  f.btnNew->Click();
  try {
    t.FieldByName("TYPEID").SetAsString("mach");
    ADD_FAILURE() << "a type id in another case was taken";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "Duplicate TypeID");
  }
  EXPECT_EQ(t.FieldByName("TYPEID").AsString(), "");
  t.FieldByName("TYPEID").SetAsString("O'NEIL");
  try {
    t.Post();
    ADD_FAILURE() << "a type without a description was posted";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "Description can not be empty");
  }
  t.FieldByName("DESCRPT").SetAsString("Welders");
  t.Post();
  EXPECT_EQ(Text("SELECT TYPEID FROM RSPNTYPE WHERE DESCRPT = 'Welders'"), "O`NEIL");
  EXPECT_EQ(Text("SELECT ISLABOUR FROM RSPNTYPE WHERE DESCRPT = 'Welders'"), "F");
  // A row keeps its own id in another case.
  ASSERT_TRUE(t.Locate("TYPEID", base::Variant("MACH")));
  t.Edit();
  t.FieldByName("TYPEID").SetAsString("Mach");
  t.Post();
  EXPECT_EQ(Text("SELECT TYPEID FROM RSPNTYPE WHERE DESCRPT = 'Machines'"), "Mach");
  // The database keeps the ids apart in any case too.
  EXPECT_ANY_THROW(Exec("INSERT INTO RSPNTYPE (TYPEID, DESCRPT) VALUES ('o`neil', 'Again')"));
}

TEST_F(PlannerSettingsTest, AnEmptyTypeIdIsRefusedTheIconComesFromThePictureDialogAndDeletingAsksFirst) {
  TfrmResponseType f;
  db::TTable& t = f.dm.tblRspnType;
  f.btnNew->Click();
  t.FieldByName("DESCRPT").SetAsString("Painters");
  EXPECT_THROW(t.Post(), core::EVyxError);
  t.FieldByName("TYPEID").SetAsString("PAINT");
  {
    TScriptedDialogs dialogs;
    dialogs.ExpectOpenFile({"/icons/paint.ico"});
    f.PickIcon();
    EXPECT_EQ(dialogs.LastFileRequest().Filter, "Icons (*.ico)|*.ico");
    EXPECT_FALSE(dialogs.LastFileRequest().InitialDir.empty());
  }
  f.btnClose->Click();  // closing posts the pending row
  EXPECT_EQ(Text("SELECT IMAGERS FROM RSPNTYPE WHERE TYPEID = 'PAINT'"), "/icons/paint.ico");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete the Current Record?", ui::mrNo);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete the Current Record?", ui::mrYes);
  f.btnDelete->Click();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM RSPNTYPE"), 1);
  f.btnDelete->Click();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM RSPNTYPE"), 0);
}

TEST_F(PlannerSettingsTest, AnEmptyPlannerSetUpStartsWithItsDefaultsAndRefusesAStartNotBeforeTheEnd) {
  TfrmPlannerSetup f;
  db::TTable& t = f.tblSetupPlan;
  EXPECT_EQ(f.Caption(), "Resource Planner Setup");
  EXPECT_EQ(f.cbStartTime->Text(), "09:00");
  EXPECT_EQ(f.cbEndTime->Text(), "17:00");
  EXPECT_EQ(f.cbPlanScale->Text(), "Weekly");
  for (auto [box, on] : {std::pair{f.chkNew, true}, std::pair{f.chkQuoted, true}, std::pair{f.chkReleased, true},
                         std::pair{f.chkFinished, false}, std::pair{f.chkInvoiced, false}})
    EXPECT_EQ(box->Checked(), on) << box->Name();
  EXPECT_EQ(TfrmPlannerSetup::QuarterHours().front(), "00:15");
  EXPECT_EQ(TfrmPlannerSetup::QuarterHours().back(), "23:45");
  struct TCase {
    const char *start, *end, *scale, *message;
  };
  const TCase cases[] = {{"", "17:00", "Weekly", "Sorry - The Start time is required"},
                         {"09:00", "", "Weekly", "Sorry - The End time is required"},
                         {"09:00", "09:00", "Weekly", "Sorry - The Start time later than the End time"},
                         {"10:00", "09:45", "Weekly", "Sorry - The Start time later than the End time"},
                         {"09:00", "17:00", "", "Sorry - The default scale type is required"}};
  for (const TCase& c : cases) {
    t.FieldByName("STARTTIME").SetAsString(c.start);
    t.FieldByName("ENDTIME").SetAsString(c.end);
    t.FieldByName("PLANSCALE").SetAsString(c.scale);
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, c.message, ui::mrOk);
    f.btnOKClick();
    EXPECT_TRUE(t.IsEditing()) << c.message;
  }
  EXPECT_EQ(Number("SELECT COUNT(*) FROM SETUPPLAN"), 0);
  t.FieldByName("STARTTIME").SetAsString("08:15");
  t.FieldByName("ENDTIME").SetAsString("16:30");
  t.FieldByName("PLANSCALE").SetAsString("Daily");
  f.btnOKClick();
  EXPECT_EQ(f.ModalResult(), ui::mrOk);
  EXPECT_EQ(Text("SELECT STARTTIME || '-' || ENDTIME || '-' || PLANSCALE || '-' || NEWED || QUOTED || RELEASED || "
                 "FINISHED || INVOICED || CLOSED || SHOWOVERDUE FROM SETUPPLAN"),
            "08:15-16:30-Daily-TTTFFFF");
}

TEST_F(PlannerSettingsTest, TheMRPSetUpGivesAnEmptyOrderPolicyTheReorderPointAndCancelKeepsTheHorizon) {
  Exec("UPDATE SETUP SET ORDERPOLICY = NULL, MRPHORIZON = 30");
  {
    TfrmMRPHorizon f;
    EXPECT_EQ(f.Caption(), "MRP Setup");
    EXPECT_EQ(Text("SELECT ORDERPOLICY FROM SETUP"), "Re-Order Point Control");
    EXPECT_EQ(f.cbOrderPolicy->Text(), "Re-Order Point Control");
    f.qrySetup.Edit();
    f.qrySetup.FieldByName("MRPHORIZON").SetAsInteger(90);
    f.btnCancelClick();
  }
  EXPECT_EQ(Number("SELECT MRPHORIZON FROM SETUP"), 30);
  TfrmMRPHorizon f;
  f.cbOrderPolicy->UserSelectText("Make-To-Order");
  f.btnOKClick();
  EXPECT_EQ(f.ModalResult(), ui::mrOk);
  EXPECT_EQ(Text("SELECT ORDERPOLICY FROM SETUP"), "Make-To-Order");
}

TEST_F(PlannerSettingsTest, TheOrderFormsHandlersReachTheDialogsTheMRPAreaInstalls) {
  mrp::InstallMrpCommands();
  TModalScript modal;
  std::vector<std::string> shown;
  modal.On<TfrmResponseType>([&](TfrmResponseType& f) {
    shown.push_back(f.Caption());
    f.btnClose->Click();
  });
  modal.On<TfrmPlannerSetup>([&](TfrmPlannerSetup& f) {
    shown.push_back(f.Caption());
    f.btnCancel->Click();
  });
  modal.On<TfrmMRPHorizon>([&](TfrmMRPHorizon& f) {
    shown.push_back(f.Caption());
    f.btnOK->Click();
  });
  coreui::TPlannerDialogs& dialogs = coreui::PlannerDialogs();
  for (const auto& open : {dialogs.ResourceTypes, dialogs.PlannerSetup, dialogs.MRPHorizon}) {
    ASSERT_TRUE(open);
    open();
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Resource Types", "Resource Planner Setup", "MRP Setup"}));
  EXPECT_EQ(ui::Application().FormCount(), 0);
  coreui::PlannerDialogs() = {};
  shell::ClearMenuCommands();
  coreui::SetShowJobDaysCalcProc(nullptr);
}

TEST_F(PlannerSettingsTest, TheShopControlGuidelinesPageFromIntroductionAndASecondRequestBringsTheOpenOne) {
  mrp::InstallMrpCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("miShopControlGuidelines");
  ASSERT_NE(command, nullptr);
  (*command)(nullptr);
  auto* f = coreui::TVyxForm::FindInstance<mrp::TfrmShopControlWiz>();
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->IsModal());
  EXPECT_EQ(f->Caption(), "Shop Control Guidelines");
  EXPECT_EQ(f->pcGuidelines->PageCount(), 12);
  EXPECT_EQ(f->pcGuidelines->ActivePage()->Caption(), "Introduction");
  EXPECT_FALSE(f->btnBack->Enabled());
  for (int i = 0; i < 11; ++i) f->btnNext->Click();
  EXPECT_EQ(f->pcGuidelines->ActivePage()->Caption(), "Work Center Capacities");
  EXPECT_FALSE(f->btnNext->Enabled());
  EXPECT_EQ(f->PageCaptions[11]->Font().Color, ui::clBlue);
  EXPECT_EQ(f->PageVideoPath(11), "/videos/shop-control-guidelines/work-center-capacities/");
  (*command)(nullptr);
  EXPECT_EQ(coreui::TVyxForm::FindInstance<mrp::TfrmShopControlWiz>(), f);
  EXPECT_EQ(ui::Application().FormCount(), 1);
  f->btnCancel->Click();
  ui::Application().ProcessMessages();
  EXPECT_EQ(coreui::TVyxForm::FindInstance<mrp::TfrmShopControlWiz>(), nullptr);
  coreui::PlannerDialogs() = {};
  shell::ClearMenuCommands();
  coreui::SetShowJobDaysCalcProc(nullptr);
}

}  // namespace
