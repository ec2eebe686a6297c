/*
 * Checks that window sizes are stored and restored separately per user, screen and computer. The
 * helpers save from one throwaway form and load into another, so a size can pass between them only
 * through USERSCREENSETTINGS. Neither helper takes the user as a parameter: it comes from the
 * login state, so SetCurrentUserNum has to run first.
 */
#include "areas/sales/user_screen_settings.h"

#include <gtest/gtest.h>

#include "areas/sales/picking/picking_manager.h"
#include "areas/sales/tests/picking_fixture.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/vyx_utils.h"
#include "platform/ui/model/form.h"

using sales::TUserScreenSettings;

namespace {

class UserScreenSettingsTest : public sales_test::PickingDbTest {
 protected:
  void TearDown() override {
    // The current user is not part of the fixture, so it is cleared here or the next test would
    // start as the last user.
    shell::TLoginUtils::ClearCurrentUser();
    PickingDbTest::TearDown();
  }
  // A window of the designed size, sized and closed by the user, then one made afresh.
  struct TWindow {
    int width, height;
    bool maximized;
  };
  // The form is never shown, so the size returned is the one LoadScreenSize sets directly, not the
  // one its OnShow handler puts back.
  TWindow Reopened(int screen, const std::string& computer) {
    ui::TForm form;
    form.SetBounds(0, 0, 968, 554);
    TUserScreenSettings::LoadScreenSize(form, screen, computer);
    return {form.Width(), form.Height(), form.WindowState() == ui::TWindowState::wsMaximized};
  }
  void Close(int screen, const std::string& computer, int width, int height, bool maximized) {
    ui::TForm form;
    form.SetBounds(0, 0, width, height);
    if (maximized) form.SetWindowState(ui::TWindowState::wsMaximized);
    TUserScreenSettings::SaveScreenSize(form, screen, computer);
  }
  int Rows() { return static_cast<int>(Number("SELECT COUNT(*) FROM USERSCREENSETTINGS")); }
};

TEST_F(UserScreenSettingsTest, SizesAreKeptPerUserScreenAndComputer) {
  shell::TLoginUtils::SetCurrentUserNum(7);
  Close(sales::usPickingManager, "DESK1", 800, 500, false);
  Close(sales::usPickingManager, "DESK1", 700, 450, true);  // maximised after resizing
  EXPECT_EQ(Rows(), 1);
  // One sum checks both columns: a maximised save stores zeros, where the size passed in would
  // leave 700 + 450 = 1150.
  EXPECT_EQ(Number("SELECT USS_WIDTH + USS_HEIGHT FROM USERSCREENSETTINGS"), 0);
  TWindow w = Reopened(sales::usPickingManager, "DESK1");
  EXPECT_TRUE(w.maximized);
  w = Reopened(sales::usPickingManager, "LAPTOP");  // another computer: the designed size
  EXPECT_EQ(std::make_tuple(w.width, w.height, w.maximized), std::make_tuple(968, 554, false));
  w = Reopened(sales::usLateSupply, "DESK1");  // another screen
  EXPECT_EQ(std::make_tuple(w.width, w.height, w.maximized), std::make_tuple(968, 554, false));

  Close(sales::usPickingManager, "LAPTOP", 900, 520, false);
  Close(sales::usLateSupply, "DESK1", 1000, 600, false);
  shell::TLoginUtils::SetCurrentUserNum(8);
  Close(sales::usPickingManager, "DESK1", 640, 400, false);
  w = Reopened(sales::usPickingManager, "DESK1");
  EXPECT_EQ(std::make_tuple(w.width, w.height, w.maximized), std::make_tuple(640, 400, false));
  shell::TLoginUtils::SetCurrentUserNum(7);
  w = Reopened(sales::usPickingManager, "LAPTOP");
  EXPECT_EQ(std::make_tuple(w.width, w.height, w.maximized), std::make_tuple(900, 520, false));
  w = Reopened(sales::usLateSupply, "DESK1");
  EXPECT_EQ(std::make_tuple(w.width, w.height, w.maximized), std::make_tuple(1000, 600, false));
  EXPECT_TRUE(Reopened(sales::usPickingManager, "DESK1").maximized);
  // User 7 has three rows (picking manager on DESK1 and LAPTOP, late supply on DESK1) and user 8
  // has one; the repeated save on DESK1 updated its row.
  EXPECT_EQ(Rows(), 4);
  EXPECT_TRUE(TUserScreenSettings::ScreenSizeExists(sales::usPickingManager, 8, "DESK1"));
  EXPECT_FALSE(TUserScreenSettings::ScreenSizeExists(sales::usLateSupply, 8, "DESK1"));
}

TEST_F(UserScreenSettingsTest, ThePickingManagerKeepsItsSizeUnderScreenOneOnThisComputer) {
  shell::TLoginUtils::SetCurrentUserNum(3);
  auto* first = ui::Create<sales::TfrmPickingManager>(&ui::Application());
  first->SetBounds(0, 0, 1000, 600);
  first->Show();
  first->Close();
  ui::Application().ProcessMessages();
  // The literal 1 pins the stored number of usPickingManager: renumbering the enum would orphan
  // sizes already saved.
  EXPECT_EQ(Number("SELECT USS_WIDTH FROM USERSCREENSETTINGS WHERE USS_SCREENID = 1 AND USS_UNAM_UNIQNO = 3 AND "
                   "USS_COMPUTERNAME = :P1",
                   {core::TVyxUtils::GetComputerName()}),
            1000);
  // Never shown, so its size must come from the constructor.
  sales::TfrmPickingManager second;
  EXPECT_EQ(second.Width(), 1000);
  EXPECT_EQ(second.Height(), 600);
}

}  // namespace
