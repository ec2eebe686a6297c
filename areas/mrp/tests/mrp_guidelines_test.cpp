#include "areas/mrp/settings/mrp_guidelines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "areas/mrp/mrp_commands.h"
#include "areas/mrp/plan/reorder_point_shortage.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/bom/job_days_hook.h"
#include "core/ui/lookups/neighbour_services.h"
#include "platform/os/launch.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace mrp;

namespace {

class MrpGuidelinesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    ui::Application().ProcessMessages();
  }
};

TEST_F(MrpGuidelinesTest, TheShortageShowsTheDifferenceAndCancelsUnlessToldToSave) {
  struct TCase {
    const char* action;  // "ok-cancel", "ok-save" or "close"
    bool cancel;
  };
  const TCase cases[] = {{"ok-cancel", true}, {"ok-save", false}, {"close", true}};
  for (const TCase& c : cases) {
    testing_support::TModalScript modal;
    modal.On<TfrmReorderPointShortage>([&](TfrmReorderPointShortage& f) {
      EXPECT_EQ(f.Caption(), "Projected Shortage - Qty OH is less than Reorder Point");
      EXPECT_EQ(f.edtQtyOH->Text(), "5");
      EXPECT_EQ(f.edtReorderPoint->Text(), "8");
      EXPECT_EQ(f.edtDifference->Text(), "-3");
      EXPECT_TRUE(f.rbCancelChanges->Checked());
      const std::string action = c.action;
      if (action == "close") {
        f.rbIgnoreSuggestion->SetChecked(true);
        f.UserClose();
        return;
      }
      if (action == "ok-save") f.rbIgnoreSuggestion->SetChecked(true);
      f.btnOK->Click();
    });
    EXPECT_EQ(TfrmReorderPointShortage::AskReorderPointShortage("WIDGET", 8, 5), c.cancel) << c.action;
  }
}

TEST_F(MrpGuidelinesTest, StockStatusOpensForTheItemAndTheDialogStays) {
  std::string shown;
  int page = -1;
  coreui::SetShowStockStatusProc([&](const std::string& item, int pageIndex, int, double line) {
    shown = item;
    page = pageIndex;
    EXPECT_EQ(line, -1);
  });
  testing_support::TModalScript modal;
  modal.On<TfrmReorderPointShortage>([&](TfrmReorderPointShortage& f) {
    EXPECT_EQ(f.btnStockStatus->Hint(), "Show Quantity Available Detail");
    f.btnStockStatus->Click();
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    f.btnOK->Click();
  });
  EXPECT_TRUE(TfrmReorderPointShortage::AskReorderPointShortage("WIDGET", 2.5, 1.25));
  coreui::SetShowStockStatusProc(nullptr);
  EXPECT_EQ(shown, "WIDGET");
  EXPECT_EQ(page, 0);
}

TEST_F(MrpGuidelinesTest, TheGuidelinesPageFromIntroductionToJobRelease) {
  InstallMrpCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("miMRPSettingsWizard");
  ASSERT_NE(command, nullptr);
  (*command)(nullptr);
  auto* f = coreui::TVyxForm::FindInstance<TfrmMRPSettingsWiz>();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Visible());
  EXPECT_FALSE(f->IsModal());
  EXPECT_EQ(f->Caption(), "MRP Guidelines");
  EXPECT_EQ(f->pcGuidelines->PageCount(), 12);
  EXPECT_EQ(f->pcGuidelines->TabCount(), 0);
  EXPECT_EQ(f->pcGuidelines->ActivePage()->Caption(), "Introduction");
  EXPECT_FALSE(f->btnBack->Enabled());
  EXPECT_TRUE(f->btnNext->Enabled());
  EXPECT_EQ(f->PageCaptions[0]->Font().Color, ui::clBlue);
  EXPECT_EQ(f->PageCaptions[1]->Font().Color, ui::clBlack);
  for (int i = 0; i < 11; ++i) f->btnNext->Click();
  EXPECT_EQ(f->pcGuidelines->ActivePage()->Caption(), "Job Release");
  EXPECT_FALSE(f->btnNext->Enabled());
  EXPECT_TRUE(f->btnBack->Enabled());
  EXPECT_EQ(f->PageCaptions[11]->Font().Color, ui::clBlue);
  EXPECT_EQ(f->PageCaptions[0]->Font().Color, ui::clBlack);
  f->btnBack->Click();
  EXPECT_EQ(f->pcGuidelines->ActivePage()->Caption(), "Late PO Expediting");
  // A second request brings the open one to the front.
  (*command)(nullptr);
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmMRPSettingsWiz>(), f);
  EXPECT_EQ(ui::Application().FormCount(), 1);
  f->btnCancel->Click();
  ui::Application().ProcessMessages();
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmMRPSettingsWiz>(), nullptr);
  shell::ClearMenuCommands();
  coreui::SetShowJobDaysCalcProc(nullptr);
}

TEST_F(MrpGuidelinesTest, AVideoOpensUnderTheLinkServerAsOneArgument) {
  char dir[] = "/tmp/mrpvideoXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string out = std::string(dir) + "/arg";
  os::SetDocumentOpener({"/bin/sh", "-c", "printf '%s' \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"", out});
  TfrmMRPSettingsWiz form;
  form.ShowPage(3);
  form.VideoButtons[3]->Click();
  std::string got;
  for (int i = 0; i < 100 && got.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(out);
    std::getline(in, got);
  }
  os::SetDocumentOpener({});
  std::remove(out.c_str());
  rmdir(dir);
  EXPECT_EQ(got, shell::LinkServerAddress() + TfrmMRPSettingsWiz::VideoPath(3));
  EXPECT_NE(got.find("/item-order-policy/"), std::string::npos);
}

}  // namespace
