#pragma once
// brulcheck: asks the update server whether a newer release exists and lets the user fetch it. brulmain
// starts it as "Vrel Silent" after an administrator's login; then it works from a tray icon and speaks
// up only when an update exists.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controls/containers.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/controls/tray_icon.h"

namespace brulcheck {

// Letters, digits and ! ' ( ) * - . _ stay; every other byte is "%" and two upper-case hex digits.
std::string UrlEncode(std::string_view text);
// The companies the request names: without the sample company and empty names, the first five.
std::vector<std::string> RequestCompanies(const std::vector<std::string>& registered);
std::string RequestUrl(const std::string& server, const std::string& version, const std::vector<std::string>& companies);

struct TUpdate {
  std::string Description, Link;  // Link: a path on the update server
};
// The answer's lines that hold the version, each `name = "description,link";`; none when the last such
// line is blank.
std::vector<TUpdate> ParseAnswer(const std::string& answer, const std::string& version);

// Installation settings: [Updates] Server= (https only) and CaFile= (certificates to trust instead of
// the system's, for an update server with an authority of its own).
std::string UpdateServer();
std::string UpdateServerCaFile();

class TfrmBrulcheckMain : public ui::TForm {
 public:
  // args: the command line after the program name.
  explicit TfrmBrulcheckMain(std::vector<std::string> args, ui::TComponent* owner = nullptr);

  void Start();            // the window's creation steps
  void CheckForUpdates();  // the hidden "Check for Updates" button
  void btnDownClick();
  void TrayMouse(int mouseMessage);

  bool Silent() const { return silent_; }
  bool Ended() const { return ended_; }  // the run is over
  const std::string& ProgramVersion() const { return version_; }
  const std::vector<std::string>& Companies() const { return companies_; }
  const std::vector<std::string>& Links() const { return links_; }
  std::string OwnFolder;  // where downloads are looked for; brulcheck's folder

  // How a download is opened (the web browser) and a verified file run; replaceable for tests.
  std::function<void(const std::string& url)> OpenDownload;
  std::function<void(const std::string& path)> RunFile;

  ui::TGroupBox* grpUpdates;
  ui::TLabel* lblInstructions;
  ui::TCheckListBox* lstUpdates;
  ui::TLabel* lblStatus;
  ui::TButton* btnDown;
  ui::TButton* btnCheck;
  ui::TTrayIcon* trayIcon = nullptr;

 private:
  void End();
  bool InternetReachable() const;
  void SetTip(const std::string& tip);
  bool Verified(const std::string& path, const std::string& url);

  std::vector<std::string> args_;
  bool silent_ = false, ended_ = false, warned_ = false;
  std::string version_;
  std::vector<std::string> companies_, links_;
};

}  // namespace brulcheck
