// Screens in the states a person brings them to, beyond what a menu command opens, drawn offscreen through Qt and
// checked for captions cut by their controls, by the edges of what holds them or by the controls around them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/screen_tests/screen_fixture.h"
#include "areas/inventory/counts/stock_count_select.h"
#include "areas/shell/setup/email_user_setup.h"
#include "platform/qt/layout_check.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"
#include "platform/ui/model/application.h"

namespace {

class ScreenStatesQt : public screen_tests::TScreenCompanyTest {
 protected:
  std::vector<std::string> Cuts(ui::TForm& form) {
    form.Show();
    qtui::TQtApplication::Flush();
    std::vector<std::string> cuts;
    for (const qtui::TCutText& cut : qtui::FindCutTexts(qtui::TQtApplication::Instance()->Renderer(), form))
      cuts.push_back(qtui::Describe(cut));
    return cuts;
  }
};

TEST_F(ScreenStatesQt, TheCustomListOfANewStockCountDrawsItsCaptionsWhole) {
  auto* dialog = ui::Create<inventory::TFrmStkCntSelect>(&ui::Application());
  EXPECT_EQ(Cuts(*dialog), std::vector<std::string>{});
}

TEST_F(ScreenStatesQt, UserEmailSettingsDrawItsCaptionsWhole) {
  auto* form = ui::Create<shell::TfrmEmailUserSetup>(&ui::Application());
  form->SetCaption("User Email Settings for ADMIN");
  form->LoadSettings("ADMIN");
  EXPECT_EQ(Cuts(*form), std::vector<std::string>{});
}

}  // namespace
