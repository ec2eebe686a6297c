// Every command of the main menu, run through the main window as its click runs it on a company made from the
// template, with everything the program installs at start-up: each one reaches a screen an area registered, a
// command of the shell, the report runner with its code, a page of the link server or a code table with its
// provider, and none ends at the notice of a screen that is not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/brulmain/install_areas.h"
#include "areas/inventory/posting/item_char_repost.h"
#include "areas/items/chars/item_char_change.h"
#include "areas/jobs/material/job_issue_hist.h"
#include "areas/purchasing/po_rec_hist.h"
#include "areas/sales/sales_commands.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/main_menu.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/main_program.h"
#include "areas/shell/tests/shell_fixture.h"
#include "areas/shell/users/user_object.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/modules/data_spc.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/program_state.h"
#include "core/data/settings/decimal_settings.h"
#include "core/ui/reports/print_labels.h"
#include "core/ui/bom/where_used_hook.h"
#include "core/ui/jobs/job_print_services.h"
#include "core/ui/jobs/job_type_rules.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/reports/kpi_screen_link.h"
#include "core/ui/sales/customer_hooks.h"
#include "platform/base/strings.h"
#include "platform/os/launch.h"
#include "platform/os/program.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"
#include "testing/stand_in_report_runner.h"
#include "testing/ui/declining_dialogs.h"

namespace {

using testing_support::TDecliningDialogs;

constexpr const char* kUnavailable = "not available in this version";

class InstallSet : public shell_test::ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    previousErrorBox_ = core::SetErrorBoxHandler([](const std::string&) {});
    core::TSysDBObj& sys = core::GetSysDBObj();
    ASSERT_TRUE(sys.ConnectSystemDB(Dbs().SystemPath(), false));
    sys.AssignMainDatabase(Company());
    sys.GetFingerPrint();
    AddAlias(shell::CompanyAliasName, Dbs().CompanyPath());
    // The administrator: every item of the menu is the user's.
    shell::TLoginUtils::SetCurrentUserName("ADMIN");
    shell::CurrentUserLevel = "T";
    core::CurrentUserAdminLevel = "T";
    core::SetCurrentUserNameSource([] { return std::string("ADMIN"); });
    spc_ = std::make_unique<core::TDataSpc>();
    connectionModule_->ConfigureConnection("", Dbs().CompanyPath());
    connectionModule_->IB_Vyx_Connection.Connect();
    shell::ClearMenuCommands();
    shell::ResetUserObject();
    previousNotice_ = shell::SetScreenNoticeHandler([this](const std::string& caption, const std::string& screen) {
      Notices.push_back(caption + " -> " + screen);
    });
    previousOpener_ = os::DocumentOpener();
    os::SetDocumentOpener({"true"});
    modal_ = ui::Application().ModalRunner;
    // A modal screen is left as soon as it is up.
    ui::Application().ModalRunner = [this](ui::TForm& form) {
      Modals.push_back(form.ClassName());
      form.SetModalResult(ui::mrCancel);
    };
  }
  void TearDown() override {
    ui::Application().ProcessMessages();
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    ui::Application().SetMainForm(nullptr);
    codeTables_.reset();
    shell::UninstallShellCommands();
    ui::Application().ModalRunner = modal_;
    os::SetDocumentOpener(previousOpener_);
    shell::SetScreenNoticeHandler(previousNotice_);
    shell::ClearMenuCommands();
    shell::ResetUserObject();
    for (int i = 0; i < coreui::kLinkScreenCount; ++i)
      coreui::TVyxFormLinker::Uninstall(static_cast<coreui::TLinkTarget>(i));
    coreui::TVyxFormLinker::Hooks() = {};
    core::SetCurrentUserNameSource(nullptr);
    spc_.reset();
    core::FreeLedgerSettings();
    core::FreeTaxSettings();
    core::FreeDecimalSettings();
    core::SetErrorBoxHandler(previousErrorBox_);
    ShellDbTest::TearDown();
  }

  // What the program installs before its main window: every area's commands, screens and hooks, the shell's
  // own commands and the code tables; and the order and job form it makes once the main window is there.
  void InstallAll() {
    InstallAreaCommands();
    shell::InstallShellCommands();
    codeTables_ = std::make_unique<shell::TCodeTableSet>();
    sales::CreateJobsForm();
  }

  // Shows the item and the submenus above it, as they are for a user whose list holds them all.
  static void ShowItem(ui::TMenuItem* item) {
    for (; item; item = item->Parent()) item->SetVisible(true);
  }

  // Runs one command as its click does and frees the windows it left; the main window and the order and job
  // form, made once as the program makes them, stay (hidden).
  void Run(shell::TfrmAppMain& main, const shell::TMenuCommandDef& def, std::vector<std::string>& failures) {
    Run(std::string(def.Name) + " (\"" + base::Trim(def.Caption) + "\")", [&] { main.RunMenuCommand(def.Name); },
        failures);
  }
  // Runs what opens a screen and frees the windows it left; the names of the new windows are returned.
  std::vector<std::string> Run(const std::string& what, const std::function<void()>& open,
                               std::vector<std::string>& failures) {
    std::vector<ui::TForm*> before;
    for (int i = 0; i < ui::Application().FormCount(); ++i) before.push_back(ui::Application().Forms(i));
    const size_t modals = Modals.size();
    try {
      open();
      ui::Application().ProcessMessages();
    } catch (const std::exception& e) {
      failures.push_back(what + " raised: " + e.what());
    }
    std::vector<std::string> opened(Modals.begin() + static_cast<long>(modals), Modals.end());
    for (bool freed = true; freed;) {
      freed = false;
      for (int i = 0; i < ui::Application().FormCount() && !freed; ++i) {
        ui::TForm* form = ui::Application().Forms(i);
        if (std::find(before.begin(), before.end(), form) != before.end()) continue;
        opened.push_back(form->ClassName());
        form->Free();
        freed = true;
      }
    }
    for (ui::TForm* form : before) form->Hide();
    ui::Application().ProcessMessages();
    return opened;
  }

  std::vector<std::string> Notices, Modals;

 private:
  core::TErrorBoxHandler previousErrorBox_;
  shell::TScreenNoticeHandler previousNotice_;
  std::vector<std::string> previousOpener_;
  std::unique_ptr<core::TDataSpc> spc_;
  std::unique_ptr<shell::TCodeTableSet> codeTables_;
  std::function<void(ui::TForm&)> modal_;
};

TEST_F(InstallSet, EveryCommandOfTheMainMenuReachesWhatItNames) {
  TDecliningDialogs dialogs(true);
  InstallAll();
  auto* main = ui::Application().CreateForm<shell::TfrmAppMain>();
  ui::Application().SetMainForm(main);
  testing_support::StandInReportRunner runner, forms("brulforms");
  const std::string runnerArgs = os::ProgramPath("brulrpt") + ".args";

  std::map<std::string, int> reached;
  std::vector<std::string> failures;
  int walked = 0;
  for (const shell::TMenuCommandDef& def : shell::MainMenuCommands()) {
    const std::string name = def.Name, caption = base::Trim(def.Caption);
    const std::string command = name + " (\"" + caption + "\")";
    ui::TMenuItem* item = main->MenuItem(name);
    if (!item) {
      failures.push_back(command + ": no item in the main menu");
      continue;
    }
    ShowItem(item);
    // Exit ends the program: it is the shell's own and is not run.
    if (name == "Exit1") {
      EXPECT_EQ(shell::FindMenuCommand(name), nullptr) << "an area took over Exit";
      ++reached["shell command"];
      ++walked;
      continue;
    }
    std::filesystem::remove(runnerArgs);
    const size_t notices = Notices.size(), unavailable = dialogs.CountContaining(kUnavailable);
    const bool registered = shell::FindMenuCommand(name) != nullptr;
    Run(*main, def, failures);
    ++walked;
    if (Notices.size() != notices || dialogs.CountContaining(kUnavailable) != unavailable) {
      failures.push_back(command + " ends at the notice" +
                         (Notices.size() != notices ? ": " + Notices.back() : std::string()));
      continue;
    }
    if (registered) {
      ++reached["registered screen"];
    } else if (def.Is('r')) {
      const std::vector<std::string> args = runner.Args();
      const bool started = args.size() >= 3 && base::Trim(args[2]) == def.Target;
      if (!started) failures.push_back(command + ": the report runner was not started with " + def.Target);
      ++reached["report code"];
    } else if (def.Is('w')) {
      ++reached["link-server path"];
    } else if (def.Is('t')) {
      const std::string target = def.Target;
      if (!shell::FindCodeTable(target.substr(0, target.find('|'))))
        failures.push_back(command + ": the code table " + target + " has no provider");
      ++reached["code table"];
    } else {
      // Nothing else is left in the main window's dispatch before the notice.
      ++reached["shell command"];
    }
  }
  // The report forms program is the shell's to start.
  forms.Args();  // waits for the stand-in to have written
  EXPECT_TRUE(std::filesystem::exists(os::ProgramPath("brulforms") + ".args")) << "mnubrulforms started nothing";

  std::string summary = std::to_string(walked) + " of " + std::to_string(shell::MainMenuCommands().size()) +
                        " main-menu commands walked:";
  for (const auto& [kind, count] : reached) summary += "\n  " + std::to_string(count) + " " + kind;
  summary += "\n  " + std::to_string(Notices.size() + dialogs.CountContaining(kUnavailable)) + " notices";
  std::printf("%s\n", summary.c_str());
  std::string listed;
  for (const std::string& f : failures) listed += "\n  " + f;
  EXPECT_TRUE(failures.empty()) << failures.size() << " commands do not reach what they name:" << listed;
  EXPECT_EQ(Notices.size() + dialogs.CountContaining(kUnavailable), 0u);
  EXPECT_EQ(walked, static_cast<int>(shell::MainMenuCommands().size()));
}

// Each of the launcher's screens, asked for with a key as the job-module screens ask: its area installed it,
// or it goes through the order and job form's proxy or the report runner, and none ends at the notice.
TEST_F(InstallSet, EveryLauncherTargetOpensItsScreen) {
  TDecliningDialogs dialogs(true);
  InstallAll();
  // A job, an order and an item for the keys.
  Exec(Company(), "insert into ITEM (ITEMCODE, DESCRIPT) values ('ITEM1', 'Item one')");
  Exec(Company(), "insert into JOBS (JOBNO, JOBTYPE, STARDATE) values ('J1', 'MJ', '2026-03-02')");
  Exec(Company(), "insert into JOBS (JOBNO, JOBTYPE, STARDATE) values ('SO1', 'SO', '2026-03-02')");
  using F = coreui::TVyxFormLinker;
  using L = coreui::TLinkTarget;
  std::vector<std::string> reports;
  F::Hooks() = {{},
                [this](const std::string& caption, const std::string& screen) { Notices.push_back(caption + " -> " + screen); },
                [&reports](const std::string& code, const std::string& key) {
                  reports.push_back(code + " " + key);
                  return true;
                }};
  enum TVia { viaArea, viaProxy, viaRunner };
  struct TCase {
    L Target;
    TVia Via;
    std::function<bool()> Show;
  };
  const TCase cases[] = {
      {L::Jobs, viaProxy, [] { return F::ShowJobs("J1"); }},
      {L::JobInquiry, viaArea, [] { return F::ShowJobInquiry("J1"); }},
      {L::JobControlPanel, viaArea, [] { return F::ShowJobControlPanel("J1"); }},
      {L::JobSubcontracting, viaArea, [] { return F::ShowJobSubcontracting("J1"); }},
      {L::JobIssues, viaArea, [] { return F::ShowJobIssues("J1"); }},
      {L::JobReceipts, viaArea, [] { return F::ShowJobReceipts("J1"); }},
      {L::JobLabor, viaArea, [] { return F::ShowJobLabor("J1", 0, "10"); }},
      {L::JobSchedule, viaArea, [] { return F::ShowJobSchedule("J1"); }},
      {L::JobProfit, viaArea, [] { return F::ShowJobProfit("J1"); }},
      {L::JobTransactions, viaArea, [] { return F::ShowJobTransactions("J1"); }},
      {L::Bom, viaArea, [] { return F::ShowBom("ITEM1"); }},
      {L::WhereUsed, viaArea, [] { return F::ShowWhereUsed("ITEM1"); }},
      {L::MrpSettings, viaArea, [] { return F::ShowMrpSettings("ITEM1"); }},
      {L::BasePrices, viaArea, [] { return F::ShowBasePrices("ITEM1"); }},
      {L::CostRollup, viaArea, [] { return F::ShowCostRollup("ITEM1"); }},
      {L::StockItems, viaArea, [] { return F::ShowStockItems("ITEM1"); }},
      {L::POSchedule, viaArea, [] { return F::ShowPOSchedule(1); }},
      {L::POReceipts, viaArea, [] { return F::ShowPOReceipts("PO1", "1"); }},
      {L::JobTravelers, viaRunner, [] { return F::PrintJobTraveler("J1"); }},
      {L::SalesOrderInquiry, viaArea, [] { return F::ShowSalesOrderInquiry("SO1"); }},
      {L::OrderPicking, viaArea, [] { return F::ShowOrderPicking("SO1"); }},
      {L::SalesOrders, viaProxy, [] { return F::ShowSalesOrders("SO1"); }},
  };
  ASSERT_EQ(std::size(cases), static_cast<size_t>(coreui::kLinkScreenCount));
  std::vector<std::string> failures;
  for (const TCase& c : cases) {
    const int screen = static_cast<int>(c.Target);
    const std::string what = "launcher screen " + std::to_string(screen) + " (" + F::GetScreenMenuItem(screen) + ")";
    EXPECT_EQ(F::IsInstalled(c.Target), c.Via == viaArea) << what;
    const size_t notices = Notices.size();
    Run(what, [&] { c.Show(); }, failures);
    if (Notices.size() != notices) failures.push_back(what + " ends at the notice: " + Notices.back());
  }
  EXPECT_EQ(reports, std::vector<std::string>{"TRAV J1"});
  std::string listed;
  for (const std::string& f : failures) listed += "\n  " + f;
  EXPECT_TRUE(failures.empty()) << listed;
  EXPECT_EQ(dialogs.CountContaining(kUnavailable), 0u);
}

// The ways the lower areas reach the screens of the higher ones: after the install set each opens its screen,
// where a hook left empty would do nothing or show the notice.
TEST_F(InstallSet, TheScreenServicesOfTheCoreOpenTheirScreens) {
  TDecliningDialogs dialogs(true);
  InstallAll();
  struct TCase {
    const char* Name;
    // True when an installed screen took the call.
    std::function<bool()> Show;
  };
  const TCase cases[] = {
      {"item label", [] { return coreui::ShowItemLabel("ITEM1"); }},
      {"purchase prices", [] { return coreui::ShowPurchasePrices("SUPP1", "ITEM1"); }},
      {"estimated cost detail", [] { return coreui::ShowEstCostDetail("ITEM1"); }},
      {"customer balance", [] { return coreui::ShowCustBalance("ACME"); }},
      {"contact schedule", [] { return coreui::ShowContactSchedule("Customer", "ACME"); }},
      {"statistics and KPI screen", [] { return coreui::ShowKPIScreen("AssetDetail", "1"); }},
      {"descriptor where used", [] { return coreui::ShowWhereUsedForLineType("Descriptor", "D1"); }},
      {"job type screen configuration", [] { return coreui::EditJobTypeScreenConfig("SO", ""); }},
  };
  std::vector<std::string> failures;
  for (const TCase& c : cases) {
    bool shown = false;
    Run(c.Name, [&] { shown = c.Show(); }, failures);
    EXPECT_TRUE(shown) << c.Name;
  }
  // The services that return nothing: each opens a window of its own.
  struct TOpenCase {
    const char* Name;
    std::function<void()> Open;
  };
  const TOpenCase opens[] = {
      {"customer history", [] { coreui::ShowCustHistory("ACME"); }},
      {"stock status", [] { coreui::ShowStockStatus("ITEM1", 0, 0, 0); }},
      {"location inventory", [] { coreui::ShowLocationInventory("MAIN"); }},
      {"item inventory", [] { coreui::ShowItemInventory("ITEM1"); }},
      {"print labels", [] { coreui::PrintLabels("CUST", "ACME", nullptr); }},
  };
  for (const TOpenCase& c : opens) EXPECT_FALSE(Run(c.Name, c.Open, failures).empty()) << c.Name;
  // The order and job form's prints, each installed by the area that owns the print.
  const coreui::TJobPrintServices& prints = coreui::JobPrintServices();
  const std::pair<const char*, bool> printEntries[] = {
      {"PrintJobSheet", bool(prints.PrintJobSheet)},
      {"ShowShipReport", bool(prints.ShowShipReport)},
      {"ShowInvoicePrint", bool(prints.ShowInvoicePrint)},
      {"PrintAcknowledgement", bool(prints.PrintAcknowledgement)},
      {"PrintQuoteSheet", bool(prints.PrintQuoteSheet)},
      {"ShowJobCostReport", bool(prints.ShowJobCostReport)},
      {"PrintJobProfitReport", bool(prints.PrintJobProfitReport)},
      {"PrintWarrantySheet", bool(prints.PrintWarrantySheet)},
      {"ShowJobsProfitReport", bool(prints.ShowJobsProfitReport)},
      {"ShowJobValue", bool(prints.ShowJobValue)},
      {"PrintJobShortage", bool(prints.PrintJobShortage)},
      {"PrintJobInventoryList", bool(prints.PrintJobInventoryList)},
      {"PrintJobResourceList", bool(prints.PrintJobResourceList)},
      {"ShowCustStatement", bool(prints.ShowCustStatement)},
  };
  for (const auto& [name, installed] : printEntries) EXPECT_TRUE(installed) << name;
  std::string listed;
  for (const std::string& f : failures) listed += "\n  " + f;
  EXPECT_TRUE(failures.empty()) << listed;
  EXPECT_EQ(Notices, std::vector<std::string>{});
  EXPECT_EQ(dialogs.CountContaining(kUnavailable), 0u);
}

// What the shell asks of the areas: the notes screen of the notes buttons and the start-up wizard's launches.
TEST_F(InstallSet, TheShellsHooksOpenTheirScreens) {
  TDecliningDialogs dialogs(true);
  InstallAll();
  const shell::TShellHooks& hooks = shell::ShellHooks();
  struct TCase {
    const char* Name;
    std::function<void()> Open;
  };
  const TCase cases[] = {
      {"AP beginning balances", hooks.ShowAPBeginningBalances},
      {"AR beginning balances", hooks.ShowARBeginningBalances},
      {"import item quantities", hooks.ShowImportItemQtys},
      {"activity notes", [] { shell::OpenNotesScreen("Customer", "ACME", nullptr); }},
  };
  std::vector<std::string> failures;
  for (const TCase& c : cases) {
    ASSERT_TRUE(c.Open) << c.Name;
    EXPECT_FALSE(Run(c.Name, c.Open, failures).empty()) << c.Name;
  }
  std::string listed;
  for (const std::string& f : failures) listed += "\n  " + f;
  EXPECT_TRUE(failures.empty()) << listed;
  EXPECT_EQ(Notices, std::vector<std::string>{});
}

// The fallbacks kept for the tools and tests that run without the higher areas are replaced in the install set:
// the characteristic re-posting dialogs and the poster, the receipt labels and dispatch prints.
TEST_F(InstallSet, TheFallbacksOfTheLowerAreasAreReplaced) {
  InstallAll();
  EXPECT_TRUE(inventory::CharRepostDialogs().Add);
  EXPECT_TRUE(inventory::CharRepostDialogs().Del);
  EXPECT_TRUE(items::ItemCharChangePosterInstalled());
  EXPECT_TRUE(jobs::TFrmJobIssueHist::DispatchReportInstalled());
  EXPECT_TRUE(jobs::TFrmJobIssueHist::ReceiptLabelInstalled());
  EXPECT_TRUE(purchasing::PORecDispatchInstalled());
  EXPECT_TRUE(purchasing::PORecLabelInstalled());
}

}  // namespace
