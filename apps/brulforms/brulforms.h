#pragma once
// brulforms: brings the report templates of the Reports folder up to a newly shipped set, either by restoring
// the shipped set or by carrying the users' changes of customised templates into it. The installer runs it
// with switches; brulmain starts it without arguments.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/model/timer.h"

namespace brulforms {

struct TCommandLine {
  bool Valid = true;
  bool Switches = false;  // paper and mode came from the command line
  bool A4 = false;
  bool Restore = false;
  bool NoBackup = false;
  bool NoClose = false;
};
// Switches in any letter case. Paper and mode are read only from two arguments on: exactly one of /LETTER and
// /A4 and one of /CUSTOM and /RESTORE, with /NOBACKUP optional; /NOCLOSE counts at any number of arguments.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The *.RTM files of a folder (the extension in any letter case), by name; none when the folder does not exist.
// A folder that cannot be read raises ETemplateSearch, so that a list is never taken for whole when it is not.
std::vector<std::string> TemplateFiles(const std::string& folder);
struct ETemplateSearch : std::runtime_error {
  ETemplateSearch(std::string pattern, const std::string& error)
      : std::runtime_error(error), Pattern(std::move(pattern)) {}
  std::string Pattern;  // the folder's "*.RTM"
};

// The list a custom-named template chooses its shipped template from.
class TfrmSelectRtm : public ui::TForm {
 public:
  TfrmSelectRtm(const std::string& entry, const std::vector<std::string>& candidates, ui::TComponent* owner = nullptr);
  ui::TListBox* lstRtms;
  ui::TButton* btnOK;
  ui::TButton* btnCancel;
};
// The chosen shipped path, or empty: none to choose ("No reports found to map ..."), or the list cancelled.
std::string SelectRtmMapping(const std::string& entry, const std::vector<std::string>& candidates);

// The small window a restore shows while it copies: its bar loops every 33 ms.
class TfrmRestoring : public ui::TForm {
 public:
  explicit TfrmRestoring(ui::TComponent* owner = nullptr);
  ui::TProgressBar* pbRestore;
  ui::TTimer* tmrLoop;
};

class TfrmMain : public ui::TForm {
 public:
  // args: the command line after the program name; folder: the program's folder (Reports and Reports.ini).
  TfrmMain(std::vector<std::string> args, std::string folder, ui::TComponent* owner = nullptr);

  void Start();  // the first paint: settings read and the command line applied
  int ExitCode() const { return done_ ? 0 : 255; }
  bool Done() const { return done_; }
  bool Ended() const { return ended_; }  // the program is over

  void btnNextClick();
  void btnBackClick();
  void rgPaperClick();
  void rgModeClick();
  void lstCustomClickCheck();
  void lstCustomClick();  // shows the selected entry's mapping
  void btnHelpClick();

  std::string ReportsFolder() const;
  std::string CurrentSetFolder() const;
  std::string SettingsFile() const;
  const std::vector<std::string>& Mappings() const { return mappings_; }

  ui::TPanel* pnlIntro;
  ui::TLabel* lblCustomized;
  ui::TRadioGroup* rgMode;
  ui::TLabel* lblIntroText;
  ui::TRadioGroup* rgPaper;
  ui::TPanel* pnlRestore;
  ui::TLabel* lblRestoreText;
  ui::TPanel* pnlUpdate;
  ui::TLabel* lblOriginal;
  ui::TEdit* edtOriginal;
  ui::TButton* btnHelp;
  ui::TLabel* lblCustomLayouts;
  ui::TCheckListBox* lstCustom;
  ui::TProgressBar* pbUpdate;
  ui::TStatusBar* sbStatus;
  ui::TButton* btnBack;
  ui::TButton* btnNext;

 private:
  enum class TPage { Intro, Restore, Update };
  void ShowPage(TPage page);
  void PrepareUpdatePage();
  void ListCustomTemplates();  // the custom-named templates and their mappings; a failed search raises
  void RunRestore();
  void RunUpdate();
  void WriteSetting(const std::string& section, const std::string& key, const std::string& value);
  std::string ReadSetting(const std::string& section, const std::string& key, const std::string& fallback);
  void CopyFile(const std::string& source, const std::string& target);
  [[noreturn]] void Fail(const std::string& message);
  template <class F>
  void Guarded(F&& work);
  bool InFixedList(const std::string& fileName) const;

  std::vector<std::string> args_;
  std::string folder_;
  TCommandLine commandLine_;
  TPage page_ = TPage::Intro;
  bool backups_ = true, done_ = false, ended_ = false;
  std::vector<std::string> fixedList_;
  std::vector<std::string> mappings_;  // beside lstCustom's entries
  std::vector<std::pair<std::string, std::string>> shippedRoots_;  // shipped path, its root object's name
};

}  // namespace brulforms
