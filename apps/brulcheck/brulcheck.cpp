/*
 * Asks the update server what it offers for the running version and lets the user download or run
 * it. Start must come first: it reads the arguments, sets the version and gathers company names
 * from the System database, and CheckForUpdates builds its request from these. The parsed answer
 * fills the check list and links_ side by side, so that row i belongs to links_[i], which
 * btnDownClick relies on. A run with nothing left to do goes through End, which marks the form as
 * ended and stops the application. Silent runs keep to a tray icon until the user accepts an
 * update.
 */
#include "apps/brulcheck/brulcheck.h"

#include <netdb.h>
#include <sys/socket.h>

#include <filesystem>
#include <sstream>

#include "core/data/registry/sys_db_obj.h"
#include "core/data/modules/program_state.h"
#include "platform/base/datetime.h"
#include "platform/base/strings.h"
#include "platform/crypto/crypto.h"
#include "platform/db/database.h"
#include "platform/net/http.h"
#include "platform/net/verified_download.h"
#include "platform/os/browser.h"
#include "platform/os/launch.h"
#include "platform/os/program.h"
#include "platform/os/registry.h"
#include "platform/ui/model/application.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/model/dialogs.h"

namespace brulcheck {

namespace fs = std::filesystem;

std::string UrlEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: the two bytes of a UTF-8 "é" would be negative as signed char and
  // give an invalid index into hex. They come out as "%C3%A9".
  for (unsigned char c : text) {
    if (std::isalnum(c) || std::string_view("!'()*-._").find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The upper four bits give the first digit and the lower four the second, so "&" (0x26)
      // becomes "%26".
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::vector<std::string> RequestCompanies(const std::vector<std::string>& registered) {
  std::vector<std::string> out;
  for (const std::string& name : registered) {
    if (name.empty() || name == "Vyx Sample Company") continue;
    // The limit counts names that were kept; skipped ones do not use up a place.
    if (out.size() == 5) break;
    out.push_back(name);
  }
  return out;
}

// The path begins with a slash, so the server is expected without one at its end. Companies are
// numbered from 1.
std::string RequestUrl(const std::string& server, const std::string& version, const std::vector<std::string>& companies) {
  std::string url = server + "/checkforupdates/index.php?version=" + UrlEncode(version);
  for (size_t i = 0; i < companies.size(); ++i)
    url += "&company" + std::to_string(i + 1) + "=" + UrlEncode(companies[i]);
  return url;
}

std::vector<TUpdate> ParseAnswer(const std::string& answer, const std::string& version) {
  std::vector<TUpdate> updates;
  std::string last;
  std::istringstream in(answer);
  for (std::string line; std::getline(in, line);) {
    // getline cuts at the line feed only. A carriage return left at the end would shift the two
    // characters cut off below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find(version) == std::string::npos) continue;
    size_t eq = line.find('=');
    std::string payload;
    if (eq != std::string::npos && eq + 3 <= line.size() && line.size() >= 2 && eq + 3 <= line.size() - 2)
      payload = line.substr(eq + 3, line.size() - 2 - (eq + 3));
    last = payload;
    if (base::Trim(payload).empty()) continue;
    size_t comma = payload.find(',');
    // The first comma divides the two parts, so a description cannot contain one, while a link
    // may. Without a comma the link is empty.
    updates.push_back({payload.substr(0, comma), comma == std::string::npos ? std::string() : payload.substr(comma + 1)});
  }
  if (base::Trim(last).empty()) updates.clear();
  return updates;
}

namespace {
// A blank value counts as not set. The result is not kept here, so each call looks at the settings
// again.
std::string UpdatesSetting(const char* key, const std::string& fallback) {
  auto sections = db::ReadIniSections(db::InstallationSettingsFile());
  if (auto s = sections.find("Updates"); s != sections.end())
    if (auto v = s->second.find(key); v != s->second.end() && !base::Trim(v->second).empty()) return base::Trim(v->second);
  return fallback;
}
}  // namespace

std::string UpdateServer() { return UpdatesSetting("Server", "https://updates.vyx.example"); }
std::string UpdateServerCaFile() { return UpdatesSetting("CaFile", ""); }

// Builds the controls and default actions but contacts nothing; that is left to Start and
// CheckForUpdates. The tray icon stays null unless Start finds a silent run.
TfrmBrulcheckMain::TfrmBrulcheckMain(std::vector<std::string> args, ui::TComponent* owner)
    : ui::TForm(owner), args_(std::move(args)) {
  SetName("frmBrulcheckMain");
  SetCaption("-");
  SetClientWidth(420);
  SetClientHeight(300);
  SetPosition(ui::TPosition::poScreenCenter);
  SetFormStyle(ui::TFormStyle::fsStayOnTop);
  OwnFolder = os::ProgramFolder();
  grpUpdates = new ui::TGroupBox(this);
  grpUpdates->SetName("grpUpdates");
  grpUpdates->SetParent(this);
  grpUpdates->SetCaption("Available Updates");
  grpUpdates->SetBounds(8, 8, 404, 240);
  lblInstructions = new ui::TLabel(this);
  lblInstructions->SetName("lblInstructions");
  lblInstructions->SetParent(grpUpdates);
  lblInstructions->SetCaption("Select the updates you want, then click Download.");
  lblInstructions->SetBounds(10, 20, 380, 16);
  lstUpdates = new ui::TCheckListBox(this);
  lstUpdates->SetName("lstUpdates");
  lstUpdates->SetParent(grpUpdates);
  lstUpdates->SetBounds(10, 40, 384, 170);
  lblStatus = new ui::TLabel(this);
  lblStatus->SetName("lblStatus");
  lblStatus->SetParent(grpUpdates);
  lblStatus->SetBounds(10, 216, 380, 16);
  btnDown = new ui::TButton(this);
  btnDown->SetName("btnDown");
  btnDown->SetParent(this);
  btnDown->SetCaption("Download");
  btnDown->SetBounds(332, 260, 80, 25);
  // Stays disabled until CheckForUpdates has put rows in the list.
  btnDown->SetEnabled(false);
  btnDown->OnClick = [this](ui::TComponent*) { btnDownClick(); };
  btnCheck = new ui::TButton(this);
  btnCheck->SetName("btnCheck");
  btnCheck->SetParent(this);
  btnCheck->SetCaption("Check for Updates");
  btnCheck->SetBounds(8, 260, 120, 25);
  btnCheck->SetVisible(false);
  btnCheck->OnClick = [this](ui::TComponent*) { CheckForUpdates(); };
  OpenDownload = [](const std::string& url) { os::OpenInBrowser(url); };
  RunFile = [](const std::string& path) { os::OpenDocument(path); };
}

// May run before a tray icon exists. Callers return right after it, and main reads Ended after
// Start to leave without entering the event loop.
void TfrmBrulcheckMain::End() {
  ended_ = true;
  if (trayIcon) trayIcon->SetVisible(false);
  ui::Application().Terminate();
}

void TfrmBrulcheckMain::SetTip(const std::string& tip) {
  if (trayIcon) trayIcon->SetTip(tip);
}

// Only resolves the server's host name and opens no connection, so true does not mean that the
// server answers.
bool TfrmBrulcheckMain::InternetReachable() const {
  std::string server = UpdateServer();
  std::string host = server.substr(server.find("://") == std::string::npos ? 0 : server.find("://") + 3);
  host = host.substr(0, host.find_first_of("/:"));
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return false;
  // Only the fact that an address was found matters, so the list is released at once.
  freeaddrinfo(found);
  return true;
}

void TfrmBrulcheckMain::Start() {
  // The word must be the second argument, in exactly this spelling.
  silent_ = args_.size() > 1 && args_[1] == "Silent";
  // Comes before the tray icon is made, so a silent run without name resolution ends with nothing
  // shown.
  if (silent_ && !InternetReachable()) return End();
  if (silent_) {
    trayIcon = new ui::TTrayIcon(this);
    trayIcon->SetTip("Update");
    trayIcon->OnMouse = [this](ui::TTrayIcon*, int mouseMessage) { TrayMouse(mouseMessage); };
    trayIcon->SetVisible(true);
  }
  if (args_.empty() || args_[0].empty()) {
    ui::MessageDlg("No parameter has been passed", ui::TMsgDlgType::mtError, ui::mbOK);
    return End();
  }
  if (args_[0] == "Vrel") {
    SetCaption("Vyx Manufacturing Update");
    version_ = os::GetProgramVersion();
  }
  // brulcheck lives in Updates/ of the programs' folder, whose DBPath.txt names the System database.
  std::string own = OwnFolder;
  while (own.size() > 1 && (own.back() == '/' || own.back() == '\\')) own.pop_back();
  // The trailing separators have to go first: the parent of "x/Updates/" is "x/Updates", while
  // that of "x/Updates" is "x".
  const std::string main = fs::path(own).parent_path().string();
  core::TSysDBObj& sys = core::GetSysDBObj();
  // Must be set before ReadDBPathFile, so that the file is looked for in the programs' folder and
  // not in Updates/.
  sys.BaseFolder = main + "/";
  std::string server, path;
  core::SplitServerPath(sys.ReadDBPathFile(), server, path);
  sys.ServerName = server;
  // If the connection fails, the list stays empty and the request goes out without company names.
  if (sys.ConnectSystemDB({}, true)) companies_ = RequestCompanies(sys.GetDBList());
  core::FreeSysDBObj();  // the list is all this run needs of it
}

void TfrmBrulcheckMain::CheckForUpdates() {
  // A normal run has not tested this in Start, and a silent one may have lost its network since.
  if (!InternetReachable()) {
    if (!silent_) ui::MessageDlg("You must be connected to the internet to receive updates", ui::TMsgDlgType::mtError, ui::mbOK);
    return End();
  }
  SetTip("Checking for Updates...");
  lblStatus->SetCaption("Checking for Updates...");
  // Rows and links are emptied together, or a repeated check would pair rows with old links.
  lstUpdates->Items().Clear();
  links_.clear();
  std::vector<TUpdate> updates;
  const std::string server = UpdateServer();
  if (net::IsHttpsUrl(server)) {  // the answer names files to run: it must come from the server itself
    try {
      net::THttpClient client;
      client.Options.HttpsOnly = true;
      client.Options.CaFile = UpdateServerCaFile();
      updates = ParseAnswer(client.Get(RequestUrl(server, version_, companies_)).Body, version_);
    } catch (const std::exception&) {
      updates.clear();  // an unreachable or failing server counts as no update
    }
  }
  // A server address that is not https also ends here, without a request having been made.
  if (updates.empty()) {
    if (!silent_) ui::MessageDlg("No Updates exist", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return End();
  }
  for (const TUpdate& u : updates) {
    lstUpdates->Items().Add(u.Description);
    // The row just added is the last one, hence the count less one.
    lstUpdates->SetChecked(lstUpdates->Items().Count() - 1, true);
    links_.push_back(u.Link);
  }
  if (silent_) {
    if (ui::MessageDlg("A Vyx Manufacturing update is available.\rWould you like to download it now?",
                       ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
      return End();
    Show();
    // From here on the run counts as a normal one, and later messages are shown.
    silent_ = false;
    // Today's date is recorded only when the user accepts in a silent run; a refusal has already
    // returned above.
    os::WriteRegistryString(os::TRegistryRoot::LocalMachine, core::kUpdateCheckKey, "NextUpdateCheck",
                            base::DateToStr(base::Date()));
  }
  lblStatus->SetCaption("");
  btnDown->SetEnabled(lstUpdates->Items().Count() > 0);
  SetTip("Update");
}

// A file run from here must be the one the server published: its SHA-256 against the digest beside it.
bool TfrmBrulcheckMain::Verified(const std::string& path, const std::string& url) {
  try {
    net::THttpClient client;
    client.Options.HttpsOnly = true;
    client.Options.CaFile = UpdateServerCaFile();
    std::string expected = net::ChecksumFromFile(client.Get(url + ".sha256").Body);
    // An empty checksum never matches, so a digest file without a usable value refuses the file.
    // The comparison is of text, so both sides must use the same letter case.
    return !expected.empty() && expected == crypto::ToHex(crypto::Sha256OfFile(path));
  } catch (const std::exception&) {
    // A failed download or an unreadable local file counts as not verified.
    return false;
  }
}

// Each click opens at most one download. With two rows checked and neither file present, the first
// click opens the first and unchecks it, and the next click goes on to the second. Running a file
// or answering No does not stop the loop.
void TfrmBrulcheckMain::btnDownClick() {
  if (!warned_) {
    warned_ = true;
    ui::MessageDlg("Please close any open sessions before proceeding with this update", ui::TMsgDlgType::mtInformation,
                   ui::mbOK);
  }
  const std::string server = UpdateServer();
  for (int i = 0; i < lstUpdates->Items().Count(); ++i) {
    if (!lstUpdates->Checked(i)) continue;
    const std::string link = links_[i];
    const std::string url = server + link;
    // Only the part after the last slash is used, so "/files/vyx11.run" is looked for as vyx11.run
    // in OwnFolder. A link without a slash is taken whole, since npos + 1 is 0.
    const std::string local = (fs::path(OwnFolder) / link.substr(link.rfind('/') + 1)).string();
    // Unchecked before the outcome is known, so a row is not offered again whatever the user
    // answers.
    lstUpdates->SetChecked(i, false);
    if (!fs::exists(local)) return OpenDownload(url);
    ui::TModalResult answer = ui::MessageDlg("The file you are downloading already exists\r\r" + local + "\r\r" +
                                                 "Click YES to continue, NO to Cancel or OK to Run this file",
                                             ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo | ui::mbOK);
    if (answer == ui::mrYes) return OpenDownload(url);
    if (answer == ui::mrOk) {
      if (Verified(local, url)) RunFile(local);
      else
        ui::MessageDlg("The file " + local + " could not be verified against the update server's checksum and was not run.",
                       ui::TMsgDlgType::mtError, ui::mbOK);
    }
  }
}

void TfrmBrulcheckMain::TrayMouse(int mouseMessage) {
  if (mouseMessage == 515) Show();  // a double click with the left button
}

}  // namespace brulcheck
