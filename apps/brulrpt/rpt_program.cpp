/*
 * Turns the command line into one report window and a process exit code. ReportRunnerProgramBody
 * makes a TReportRunner, whose Start checks the token, the database and the code in that order,
 * looks the code up in a fixed table and has CreateReportWindow build its window. Run enters the
 * message loop only after Start has succeeded. Window makers sit in one map keyed by class name,
 * which must be filled before the first lookup, so CreateReportWindow registers the program's own
 * windows first.
 */
#include "apps/brulrpt/rpt_program.h"

#include <map>

#include "apps/brulrpt/bom_import_window.h"
#include "apps/brulrpt/bom_window.h"
#include "apps/brulrpt/gl_journal.h"
#include "apps/brulrpt/gl_map.h"
#include "apps/brulrpt/gl_worksheet.h"
#include "apps/brulrpt/inventory_value.h"
#include "apps/brulrpt/invoice_listing.h"
#include "apps/brulrpt/report_launcher.h"
#include "apps/brulrpt/rpt_utils.h"
#include "apps/brulrpt/trav_window.h"
#include "areas/shell/mainwin/app_main.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace brulrpt {

namespace {

// The WindowClass text has to equal the name a maker registered under, or CreateReportWindow falls
// back to the frame with the notice. The row order is the order ReportCodes hands out.
constexpr TReportCode kCodes[] = {
    {"PEI", "Invoicing Worksheet", "TfrmMainPEI", "Invoice Listing"},
    {"PEW", "GL Posting Worksheet", "TfrmMainPEW", "GL Posting Worksheet"},
    {"IVAL", "Inventory Value Report", "TfrmMainIVAL", "Inventory Value Report"},
    {"GLJOUR", "GL Journal Report", "TfrmMainGLJOUR", "GL Journal Report"},
    {"GLPESUMM", "Batch History Report", "TfrmMainGLJOUR", "GL Journal Report"},
    {"TRAV", "Shop Traveler", "TfrmMainTRAV", "Job Travelers"},
    {"BOM", "Print BOM", "TfrmMainBOM", "Print Bills of Material"},
    {"CBOM", "Costed BOM", "TfrmMainBOM", "Print Bills of Material"},
    {"BOMIMP", "Import BOM", "TfrmMainBOMIMP", "Import Bills of Material"},
    {"IMPROUT", "Import Routings", "TfrmMainBOMIMP", "Import Bills of Material"},
    {"PORPT", "PO Report", "TfrmMainPORPT", "Print PO Report"},
    {"GLMAP", "Account Assignments", "TfrmMainGLMAP", "Account Assignments"},
};

// A function-local static is built on the first call, so a registration made during static
// initialisation still finds a constructed map.
std::map<std::string, TReportWindowMaker>& Makers() {
  static std::map<std::string, TReportWindowMaker> makers;
  return makers;
}

// The start-up's messages: a plain box with OK, before any window.
void Refuse(const std::string& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtCustom, ui::mbOK); }

// A missing argument reads as empty, so Start can take a short command line and leave the refusal
// to its own checks.
std::string Arg(const std::vector<std::string>& args, size_t i) { return i < args.size() ? args[i] : std::string(); }

}  // namespace

// The comparison is case-sensitive: "PEI" is found, "pei" is not. The result points into the
// static table and stays valid for the whole run.
const TReportCode* FindReportCode(const std::string& code) {
  for (const TReportCode& c : kCodes)
    if (code == c.Code) return &c;
  return nullptr;
}

std::span<const TReportCode> ReportCodes() { return kCodes; }

void RegisterReportWindow(const std::string& windowClass, TReportWindowMaker maker) {
  // A second registration under the same class name replaces the first.
  Makers()[windowClass] = std::move(maker);
}

// The windows this program carries register on first use (a static library drops self-registering units).
void RegisterOwnWindows() {
  // The static's initialiser runs these calls once, however many windows are created later.
  static const bool registered = [] {
    RegisterTravellerWindow();
    RegisterBomPrintWindow();
    RegisterBomImportWindow();
    RegisterInvoiceListingWindow();
    RegisterInventoryValueWindow();
    RegisterPostingWorksheetWindow();
    RegisterJournalWindow();
    RegisterReportLauncherWindow();
    RegisterAccountAssignmentsWindow();
    return true;
  }();
  (void)registered;
}

TfrmReportWindow* CreateReportWindow(ui::TComponent* owner, const TReportCode& code) {
  RegisterOwnWindows();
  auto it = Makers().find(code.WindowClass);
  // The maker gets the code and not the class name, because GLJOUR and GLPESUMM share
  // TfrmMainGLJOUR and could not be told apart otherwise.
  if (it != Makers().end()) return it->second(owner, code.Code);
  auto* window = ui::Create<TfrmReportWindow>(std::string(code.WindowClass), std::string(code.Caption), owner);
  // Code is a char pointer; without the std::string the comparison would be of addresses, not
  // text.
  window->HasConnection = std::string(code.Code) != "PORPT";
  window->ShowMissingWindowNotice();
  return window;
}

TfrmMain::TfrmMain(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmMain");
  SetCaption("Vyx Reports");
  SetClientWidth(400);
  SetClientHeight(200);
  SetPosition(ui::TPosition::poScreenCenter);
}

std::string TbrulrptHelp::MapTopic(const std::string& className) const {
  // With the code CBOM, TfrmMainBOM becomes the topic TfrmMainBOMCBOM, while TfrmMainTRAV stays as
  // it is.
  if (className == "TfrmMainBOM" || className == "TfrmMainGLMAP" || className == "TfrmMainBOMIMP")
    return className + HelpTopicSuffix();
  return className;
}

void ShowReportHelp(const std::string& topic) {
  TbrulrptHelp help;
  help.ShowHelp(topic);
}

// The developer entry opens nothing until the installation names a developer database.
std::string ReportRunnerDeveloperCode() {
  return shell::InstallationSetting("Programs", "ReportRunnerDeveloperCode", "Tulip482");
}

std::string ReportRunnerDeveloperDatabase() {
  return shell::InstallationSetting("Programs", "ReportRunnerDeveloperDatabase", "");
}

TReportRunner::TReportRunner() = default;

TReportRunner::~TReportRunner() { f1_.reset(); }

bool TReportRunner::Start(const std::vector<std::string>& args) {
  TRunArgs& run = RunArgs();
  run = {Arg(args, 0), Arg(args, 1), Arg(args, 2), Arg(args, 3)};
  HelpTopicSuffix() = run.Code;
  std::string database = run.Database, code = run.Code;
  const std::string developerCode = ReportRunnerDeveloperCode();
  // Failure is assumed first, so each early return below leaves exit code 1 without setting it.
  exitCode_ = 1;
  if (!developerCode.empty() && run.Token == developerCode) {
    database = ReportRunnerDeveloperDatabase();
    code = "PORPT";
  } else if (run.Token != shell::ReportRunnerToken()) {
    Refuse("Error 1011");
    return false;
  }
  // A database of blanks counts as missing. The code is not trimmed, so a code of one blank passes
  // the next check and ends at "Error 1014".
  if (base::Trim(database).empty()) {
    Refuse("Error 1012");
    return false;
  }
  if (code.empty()) {
    Refuse("Error 1013");
    return false;
  }
  const TReportCode* known = FindReportCode(code);
  // An unknown code is reported but does not end the run: it goes on with the empty TfrmMain and
  // exit code 0.
  if (!known) Refuse("Error 1014");
  exitCode_ = 0;

  f1_ = std::make_unique<shell::TF1Capture>([] { return std::make_unique<TbrulrptHelp>(); });
  f1_->Install();
  ui::TApplication& app = ui::Application();
  app.SetTitle(known ? known->Title : "Vyx Reports");
  if (!known) {
    window_ = app.CreateForm<TfrmMain>();
    return true;
  }
  TfrmReportWindow* window = CreateReportWindow(&app, *known);
  // The window comes from a maker, not from CreateForm, so the application may still lack a main
  // form; one already set is kept.
  if (!app.MainForm()) app.SetMainForm(window);
  window_ = window;
  if (!window->Start()) {
    // No SETUP row: the window closes and the program ends.
    window->Close();
    window_ = nullptr;
    exitCode_ = 1;
    return false;
  }
  return true;
}

void TReportRunner::Run() {
  // A window that did its work and closed while it started (a batch history printed at once) ends the run: the
  // loop would show it again, or run on without a window once it was freed.
  auto* report = dynamic_cast<TfrmReportWindow*>(window_);
  // For TfrmMain the cast gives null, so Closed is asked of report windows only.
  if (!window_ || (report && report->Closed())) return;
  ui::Application().Run();
}

int ReportRunnerProgramBody(const std::vector<std::string>& args) {
  TReportRunner runner;
  if (runner.Start(args)) runner.Run();
  return runner.ExitCode();
}

}  // namespace brulrpt
