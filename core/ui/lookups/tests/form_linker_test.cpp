#include "core/ui/lookups/form_linker.h"

#include <gtest/gtest.h>

#include "core/ui/lookups/neighbour_services.h"
#include "testing/ui/ui_script.h"

using namespace coreui;

namespace {

class FormLinker : public testing::Test {
 protected:
  void TearDown() override {
    for (int screen = 0; screen < kLinkScreenCount; ++screen)
      TVyxFormLinker::Uninstall(static_cast<TLinkTarget>(screen));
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
  opened.clear();
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This user does not have module security access to this function.",
                 ui::mrOk)
      ;
  EXPECT_FALSE(TVyxFormLinker::ShowMrpSettings("A1"));
  allowed = true;
  EXPECT_FALSE(TVyxFormLinker::ShowMrpSettings("  "));  // a blank code opens nothing and warns nothing
  EXPECT_EQ(opened, "");
}

TEST_F(FormLinker, AnOpenScreenIsOnlyBroughtToTheFront) {
  int opens = 0;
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

TEST_F(FormLinker, EachScreenIsCheckedAgainstItsOwnMenuItemAndNumbersOutsideTheTableHaveNone) {
  struct TCase {
    int screen;
    const char* menuItem;
  };
  const TCase cases[] = {{0, "ManufacturingJobs1"}, {4, "JobIssuesReceipts3"}, {8, "JobCostProfit1"},
                         {15, "mnustock"},          {18, "PrintShopTravelers1"}, {21, "OrderScreen1"},
                         {22, ""},                  {-1, ""}};
  std::vector<std::string> asked;
  TVyxFormLinker::Hooks().menuItemShown = [&](const std::string& name) {
    asked.push_back(name);
    return true;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.screen);
    asked.clear();
    EXPECT_EQ(TVyxFormLinker::GetScreenMenuItem(c.screen), c.menuItem);
    const bool inTable = *c.menuItem != 0;
    EXPECT_EQ(TVyxFormLinker::CanOpenScreen(c.screen), inTable);
    EXPECT_EQ(TVyxFormLinker::CanOpenScreenWithKey(c.screen, "J1"), inTable);
    EXPECT_FALSE(TVyxFormLinker::CanOpenScreenWithKey(c.screen, "   "));
    EXPECT_EQ(TVyxFormLinker::CanOpenScreenForFormWithKey(c.screen, "J1"), inTable);
    if (inTable) EXPECT_EQ(asked.front(), c.menuItem);
    else EXPECT_TRUE(asked.empty());  // no item, nothing to ask: refused
  }
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This user does not have module security access to this function.",
                 ui::mrOk)
      .Times(2);
  EXPECT_FALSE(TVyxFormLinker::ShowScreen(22, TLinkArgs::ForKey("J1")));
  EXPECT_FALSE(TVyxFormLinker::ShowScreen(-1, TLinkArgs::ForKey("J1")));
}

TEST_F(FormLinker, TheMenuCheckWarnsWhileAnOpenScreenOrABlankKeyOnlyRefuse) {
  std::vector<std::string> opened;
  bool profitOpen = false;
  TVyxFormLinker::Install(
      TLinkTarget::JobProfit,
      [&](const TLinkArgs& args) {
        opened.push_back(args.Key);
        return true;
      },
      [&] { return profitOpen; });
  TVyxFormLinker::Install(TLinkTarget::JobIssues, [&](const TLinkArgs& args) {
    opened.push_back(args.Key + "/" + args.LineKey + (args.Modal ? "/modal" : ""));
    return true;
  });
  TVyxFormLinker::Install(TLinkTarget::JobLabor, [&](const TLinkArgs& args) {
    opened.push_back(args.Key + "/" + std::to_string(args.Mode) + "/" + args.Sequence);
    return true;
  });
  EXPECT_TRUE(TVyxFormLinker::ShowJobProfit("J1"));
  profitOpen = true;
  EXPECT_FALSE(TVyxFormLinker::ShowJobProfit("J1"));  // brought to the front, no second one
  EXPECT_TRUE(TVyxFormLinker::ShowJobIssues("J1", "200"));
  EXPECT_TRUE(TVyxFormLinker::ShowJobIssues("J1"));
  EXPECT_TRUE(TVyxFormLinker::ShowJobIssuesModal("J1"));
  EXPECT_TRUE(TVyxFormLinker::ShowJobLabor("J1", 2, "020"));
  EXPECT_FALSE(TVyxFormLinker::ShowJobIssues(" "));
  EXPECT_EQ(opened, (std::vector<std::string>{"J1", "J1/200", "J1/", "J1//modal", "J1/2/020"}));

  TVyxFormLinker::Hooks().menuItemShown = [](const std::string& name) { return name != "JobIssuesReceipts3"; };
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This user does not have module security access to this function.",
                 ui::mrOk);
  EXPECT_FALSE(TVyxFormLinker::ShowJobIssues("J1"));
}

TEST_F(FormLinker, ABillOfMaterialOpensViewOnlyWithoutTheRight) {
  std::vector<bool> viewOnly;
  TVyxFormLinker::Install(TLinkTarget::Bom, [&](const TLinkArgs& args) {
    viewOnly.push_back(args.ViewOnly);
    return true;
  });
  EXPECT_TRUE(TVyxFormLinker::ShowBom("A1"));
  TVyxFormLinker::Hooks().menuItemShown = [](const std::string&) { return false; };
  EXPECT_TRUE(TVyxFormLinker::ShowBom("A1"));  // no warning: the screen opens locked
  EXPECT_EQ(viewOnly, (std::vector<bool>{false, true}));
}

TEST_F(FormLinker, TheTravellerStartsTheReportRunnerWithTheCodeAndTheJob) {
  std::vector<std::string> runs;
  TVyxFormLinker::Hooks().startReportRunner = [&](const std::string& code, const std::string& key) {
    runs.push_back(code + ":" + key);
    return false;  // a runner that is missing still counts as printed
  };
  EXPECT_TRUE(TVyxFormLinker::PrintJobTraveler("J1"));
  EXPECT_FALSE(TVyxFormLinker::PrintJobTraveler(""));
  EXPECT_EQ(runs, (std::vector<std::string>{"TRAV:J1"}));
}

TEST_F(FormLinker, ScreensOfLaterAreasShowTheNoticeUntilInstalled) {
  std::vector<std::string> notices;
  TVyxFormLinker::Hooks().showNotice = [&](const std::string& caption, const std::string&) {
    notices.push_back(caption);
  };
  EXPECT_FALSE(TVyxFormLinker::ShowJobSchedule("J1"));
  EXPECT_FALSE(TVyxFormLinker::ShowPOReceipts("P1", "7"));
  EXPECT_FALSE(TVyxFormLinker::ShowPOSchedule(0));
  EXPECT_FALSE(TVyxFormLinker::ShowSalesOrderInquiry("S1"));
  EXPECT_EQ(notices, (std::vector<std::string>{"Job Schedule", "PO Receipts", "PO Schedule", "Sales Order Inquiry"}));
}

TEST_F(FormLinker, StockStatusNeedsOnlyTheStockItemsRight) {
  std::string shown;
  SetShowStockStatusProc([&](const std::string& code, int page, int, double line) {
    shown = code + "/" + std::to_string(page) + "/" + std::to_string(static_cast<int>(line));
  });
  EXPECT_TRUE(TVyxFormLinker::ShowStockStatus("A1", 1, 0, -1));
  EXPECT_EQ(shown, "A1/1/-1");
  TVyxFormLinker::Hooks().menuItemShown = [](const std::string& name) { return name != "mnustock"; };
  shown.clear();
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This user does not have module security access to this function.",
                 ui::mrOk);
  EXPECT_FALSE(TVyxFormLinker::ShowStockStatus("A1", 1, 0, -1));
  EXPECT_EQ(shown, "");
  SetShowStockStatusProc(nullptr);
}

}  // namespace
