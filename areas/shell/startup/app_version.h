#pragma once
// The program's version and the online help of its screens.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace shell {

struct TVersionRec {
  uint16_t Major = 0, Minor = 0, Release = 0, Build = 0;
};

class TAppVersionUtils {
 public:
  // The program's version; all 0 when it has none. False in that case.
  static bool GetVersion(TVersionRec& version);
  // "major.minor.release"; with the flag "Build " in front, and "BETA " before that in a beta build.
  static std::string GetVersionString(bool withBuildFlag = false);
};

// Program-wide context that some screens give their help topic: the kind of the order and job form
// ("MakeJobs", "SalesJobs", "QuoteJobs"), the master list being configured, the job cost screen's mode,
// the as-at-date screen's context and the accounting mode letter. The screens set them.
struct THelpContext {
  std::string JobsKind, GridFieldsList, JobCostProfitMode, AsAtDateContext, AccountingMode;
};
THelpContext& HelpContext();

class TVyxHelpBase {
 public:
  virtual ~TVyxHelpBase() = default;
  // Opens the topic's address in the browser; a blank topic is the active screen's.
  void ShowHelp(const std::string& topic);
  // base address + "/f1" + topic + "?version=" + the version without the build flag.
  std::string HelpAddress(const std::string& topic) const;
  // The active screen's class name, mapped, lower-cased and without blanks; empty without an active screen.
  std::string GetActiveFormTopic() const;
  virtual std::string MapTopic(const std::string& className) const = 0;
};

class TVyxHelp : public TVyxHelpBase {
 public:
  std::string MapTopic(const std::string& className) const override;
};

void ShowHelpTopic(const std::string& topic);

// Opens a web address with the desktop's opener (the help topics, the menu's web links). When the opener cannot
// start, or no browser takes the address, the user is told so: nothing happening is no answer.
void OpenWebAddress(const std::string& address);

// A value of the installation settings file ([section] key); the fallback when it is missing or blank.
std::string InstallationSetting(const std::string& section, const std::string& key, const std::string& fallback);

// The base address of the help service: [Help] BaseAddress of the settings file.
std::string HelpBaseAddress();
// The vendor's web site that the About window links to: [Help] WebSite of the settings file.
std::string VendorWebSite();

// F1 anywhere opens the active screen's help once, whoever else sees the key. The help object is made for
// each request by the program's maker (brulmain's TVyxHelp unless another is given) and freed after it.
class TF1Capture {
 public:
  static constexpr int WM_KEYDOWN = 256, VK_F1 = 112;
  using THelpMaker = std::function<std::unique_ptr<TVyxHelpBase>()>;
  TF1Capture();
  explicit TF1Capture(THelpMaker makeHelp);
  ~TF1Capture();
  TF1Capture(const TF1Capture&) = delete;
  TF1Capture& operator=(const TF1Capture&) = delete;
  void HandleMessage(int message, int key, bool& handled);
  // On the application's key hooks, so F1 is seen before any window's own keys (previews too).
  void Install();
  void Uninstall();

 private:
  THelpMaker makeHelp_;
  int hook_ = 0;
};

}  // namespace shell
