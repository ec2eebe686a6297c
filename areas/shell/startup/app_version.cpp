/*
 * Reads the program's version and installation settings, and turns F1 or a topic name into a help
 * page in the browser. A key press goes from TF1Capture to ShowHelp, which takes the active
 * screen's topic through MapTopic, builds the address and hands it to OpenWebAddress. Screens
 * share the HelpContext values, which must be set before help is asked for.
 */
#include "areas/shell/startup/app_version.h"

#include <thread>
#include <vector>

#include "areas/shell/startup/shell_globals.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/os/launch.h"
#include "platform/os/program.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/foreign_window.h"
#include "platform/ui/model/form.h"

namespace shell {

namespace {

std::string HelpSetting(const std::string& key, const std::string& fallback) {
  return InstallationSetting("Help", key, fallback);
}

}  // namespace

std::string InstallationSetting(const std::string& section, const std::string& key, const std::string& fallback) {
  auto sections = db::ReadIniSections(db::InstallationSettingsFile());
  auto it = sections.find(section);
  if (it == sections.end()) return fallback;
  auto value = it->second.find(key);
  return value == it->second.end() || base::Trim(value->second).empty() ? fallback : base::Trim(value->second);
}

// Clears the result first, so GetVersionString can ignore a failure and yields "0.0.0".
bool TAppVersionUtils::GetVersion(TVersionRec& version) {
  version = {};
  os::TFileVersion v;
  if (!os::ParseFileVersion(os::GetProgramVersion(), v)) return false;
  version = {v.Major, v.Minor, v.Release, v.Build};
  return true;
}

std::string TAppVersionUtils::GetVersionString(bool withBuildFlag) {
  TVersionRec v;
  GetVersion(v);
  std::string text = std::to_string(v.Major) + "." + std::to_string(v.Minor) + "." + std::to_string(v.Release);
  if (withBuildFlag) text = std::string(IsBetaBuild ? "BETA " : "") + "Build " + text;
  return text;
}

THelpContext& HelpContext() {
  static THelpContext context;
  return context;
}

std::string HelpBaseAddress() { return HelpSetting("BaseAddress", "https://help.vyx.example"); }
std::string VendorWebSite() { return HelpSetting("WebSite", "https://www.vyx.example"); }

std::string TVyxHelpBase::HelpAddress(const std::string& topic) const {
  return HelpBaseAddress() + "/f1" + topic + "?version=" + TAppVersionUtils::GetVersionString(false);
}

std::string TVyxHelpBase::GetActiveFormTopic() const {
  // A window of the renderer (a print preview) has the topic of its own class, which no mapping changes.
  std::string className = ui::ActiveForeignWindow();
  if (className.empty()) {
    ui::TForm* form = ui::Application().ActiveForm();
    if (!form) return {};
    className = MapTopic(form->ClassName());
  }
  // Runs after the mapping, so it also cleans added captions: "TfrmTableEdit" with the caption
  // "Cost Codes" becomes "tfrmtableeditcostcodes".
  std::string topic;
  for (char c : base::LowerCase(className))
    if (c != ' ') topic += c;
  return topic;
}

void TVyxHelpBase::ShowHelp(const std::string& topic) {
  OpenWebAddress(HelpAddress(base::Trim(topic).empty() ? GetActiveFormTopic() : topic));
}

// Expects DocumentOpener to give at least the program name; the address goes last among its
// arguments.
void OpenWebAddress(const std::string& address) {
  std::vector<std::string> args = os::DocumentOpener();
  const std::string program = args.front();
  args.erase(args.begin());
  args.push_back(address);
  // The opener may wait for the browser it started; only its answer is waited for, away from the screens.
  std::thread([program, args, address] {
    const os::TStartResult result = os::StartProgram(program, args, true);
    if (result.Started && result.ExitCode == 0) return;
    const std::string why = result.Started ? "no web browser on this computer took it" : result.Error;
    // The message box is queued to the application instead of being opened on this worker thread.
    // Address and reason are captured by value because the thread may have ended by then.
    ui::Application().Queue([address, why] {
      ui::MessageDlg("The page " + address + " could not be opened: " + why + ".", ui::TMsgDlgType::mtWarning,
                     ui::mbOK);
    });
  }).detach();
}

// Screens that serve several purposes get a suffix, so each use has its own page: with JobsKind
// "SalesJobs", TfrmGarageProxy becomes "TfrmJobsSalesJobs". Other class names pass unchanged.
std::string TVyxHelp::MapTopic(const std::string& className) const {
  const THelpContext& c = HelpContext();
  if (className == "TfrmGarageProxy") return "TfrmJobs" + c.JobsKind;
  if (className == "TfrmTableEdit") {
    ui::TForm* form = ui::Application().ActiveForm();
    return className + (form ? form->Caption() : std::string());
  }
  if (className == "TfrmGridFields") return className + c.GridFieldsList;
  if (className == "TfrmJobCostProfit") return className + c.JobCostProfitMode;
  if (className == "TfrmSelectAsatDate") return className + c.AsAtDateContext;
  if (className == "TfrmChartOfAcct" || className == "TfrmGLPeriod") return className + c.AccountingMode;
  return className;
}

void ShowHelpTopic(const std::string& topic) {
  TVyxHelp help;
  help.ShowHelp(topic);
}

TF1Capture::TF1Capture() : TF1Capture([] { return std::make_unique<TVyxHelp>(); }) {}

TF1Capture::TF1Capture(THelpMaker makeHelp) : makeHelp_(std::move(makeHelp)) {}

// The hook's lambda holds this object's address, so the hook must be gone before the object is.
TF1Capture::~TF1Capture() { Uninstall(); }

void TF1Capture::HandleMessage(int message, int key, bool& handled) {
  // A key that an earlier hook has handled is left alone, as is everything but F1 going down.
  if (handled || message != WM_KEYDOWN || key != VK_F1) return;
  handled = true;
  makeHelp_()->ShowHelp("");
}

void TF1Capture::Install() {
  // A hook_ of 0 means not installed; the test keeps a second call from adding another hook and
  // losing the first one's number.
  if (hook_) return;
  hook_ = ui::Application().AddKeyHook(
      [this](const ui::TKeyMessage& message, bool& handled) { HandleMessage(message.Message, message.Key, handled); });
}

void TF1Capture::Uninstall() {
  if (!hook_) return;
  ui::Application().RemoveKeyHook(hook_);
  hook_ = 0;
}

}  // namespace shell
