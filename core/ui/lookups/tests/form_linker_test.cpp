/*
 * Checks how screens are opened through TVyxFormLinker, whose functions are static. A test
 * installs an opener for a target or a numbered screen, sets hooks that stand for the menu rights
 * or the notice, and then calls the matching Show function. The opener should run only when the
 * right is there, the code is not blank and the screen is not already open; otherwise a dialog, a
 * notice or a plain false is expected.
 */
#include "core/ui/lookups/form_linker.h"

#include <gtest/gtest.h>

#include "testing/ui/ui_script.h"

using namespace coreui;

namespace {

class FormLinker : public testing::Test {
 protected:
  // Openers and hooks outlive a test and hold references to its local variables. A target used in
  // a new test must be added to these lists, or a later test could call into variables that are
  // gone.
  void TearDown() override {
    for (TLinkTarget t : {TLinkTarget::Bom, TLinkTarget::WhereUsed, TLinkTarget::MrpSettings, TLinkTarget::BasePrices,
                          TLinkTarget::CostRollup})
      TVyxFormLinker::Uninstall(t);
    for (int screen : {TVyxFormLinker::scJobSchedule, TVyxFormLinker::scPOSchedule,
                       TVyxFormLinker::scSalesOrderInquiry})
      TVyxFormLinker::UninstallScreen(screen);
    TVyxFormLinker::Hooks() = {};
  }
};

TEST_F(FormLinker, AnInstalledScreenOpensOnlyWithTheMenuRight) {
  std::string opened, askedItem;
  TVyxFormLinker::Install(TLinkTarget::MrpSettings, [&](const std::string& code) {
    opened = code;
    return true;
  });
  bool allowed = true;
  TVyxFormLinker::Hooks().menuItemShown = [&](const std::string& name) {
    askedItem = name;
    return allowed;
  };
  EXPECT_TRUE(TVyxFormLinker::ShowMrpSettings("A1"));
  EXPECT_EQ(opened, "A1");
  EXPECT_EQ(askedItem, "MRPSetup2");
  allowed = false;
  // Emptied so that the last check can tell a refused call from the earlier successful one.
  opened.clear();
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This user does not have module security access to this function.",
                 ui::mrOk)
      .Times(2);
  EXPECT_FALSE(TVyxFormLinker::ShowMrpSettings("A1"));
  // The right is given back, so the blank code is the only reason left for the second of the two
  // warnings.
  allowed = true;
  EXPECT_FALSE(TVyxFormLinker::ShowMrpSettings("  "));  // a blank code is refused the same way
  EXPECT_EQ(opened, "");
}

TEST_F(FormLinker, AnOpenScreenIsOnlyBroughtToTheFront) {
  int opens = 0;
  // The last argument reports that the screen is already open. The opener must then not run, and
  // the call still returns false.
  TVyxFormLinker::Install(
      TLinkTarget::BasePrices, [&](const std::string&) { return ++opens > 0; }, [] { return true; });
  EXPECT_FALSE(TVyxFormLinker::ShowBasePrices("A1"));
  EXPECT_EQ(opens, 0);
}

TEST_F(FormLinker, WithoutAnInstalledScreenTheNoticeIsShown) {
  std::string notice;
  TVyxFormLinker::Hooks().showNotice = [&](const std::string& caption, const std::string&) { notice = caption; };
  EXPECT_FALSE(TVyxFormLinker::ShowBom("A1"));
  EXPECT_EQ(notice, "Bills of Manufacturing");
}

TEST_F(FormLinker, ABillOfMaterialThatCannotBeShownIsReported) {
  TVyxFormLinker::Install(TLinkTarget::Bom, [](const std::string&) { return false; });
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - This Item does not have an associated BOM.", ui::mrOk);
  EXPECT_FALSE(TVyxFormLinker::ShowBom("A1"));
}

TEST_F(FormLinker, AJobModuleScreenCanBeOpenedOnlyWhenInstalledAndItsMenuItemIsShown) {
  EXPECT_FALSE(TVyxFormLinker::CanOpenScreen(TVyxFormLinker::scPOSchedule));
  EXPECT_FALSE(TVyxFormLinker::OpenScreen(TVyxFormLinker::scPOSchedule, "12"));
  std::string opened;
  TVyxFormLinker::InstallScreen(TVyxFormLinker::scSalesOrderInquiry, "SalesOrderInquiry1", [&](const std::string& key) {
    opened = key;
    return true;
  });
  std::string hidden;
  // While hidden is empty no real menu name equals it, so each item counts as shown.
  TVyxFormLinker::Hooks().menuItemShown = [&](const std::string& name) { return name != hidden; };
  EXPECT_TRUE(TVyxFormLinker::CanOpenScreen(TVyxFormLinker::scSalesOrderInquiry));
  EXPECT_TRUE(TVyxFormLinker::ShowSalesOrderInquiry("S100"));
  EXPECT_EQ(opened, "S100");
  hidden = "SalesOrderInquiry1";
  opened.clear();
  // Asking gives a plain false; only the attempt to show the screen brings up the warning expected
  // below.
  EXPECT_FALSE(TVyxFormLinker::CanOpenScreen(TVyxFormLinker::scSalesOrderInquiry));
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This user does not have module security access to this function.",
                 ui::mrOk);
  EXPECT_FALSE(TVyxFormLinker::ShowSalesOrderInquiry("S100"));
  EXPECT_EQ(opened, "");
}

}  // namespace
