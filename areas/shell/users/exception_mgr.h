#pragma once
// The exception manager: a plain error box for the program's own errors, an error report for anything else,
// and the rolling log of the user's last input and window messages that the report carries.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "areas/shell/users/vyx_file.h"
#include "core/ui/screens/dm_app_events.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace shell {

struct TVyxMsgContainer {
  coreui::TAppMessage Msg;
  std::string ControlPath;
};

// The texts of one logged message.
std::string HexWithDollar(int64_t value, int minWidth = 4);
std::string VirtualKeyName(int key);
std::string ButtonStateText(uint32_t state);
std::string RawMessageText(const coreui::TAppMessage& message);
std::string DecodedMessageText(const coreui::TAppMessage& message);
// "(TfrmJobs)frmJobs:(TdxDBGrid)grdLines" for a control on a form; empty for none.
std::string MessageControlPath(ui::TComponent* target);

class TVyxExceptionMgr : public coreui::IVyxExceptionMgr {
 public:
  static constexpr size_t MaxLogged = 1000;
  TVyxExceptionMgr();
  ~TVyxExceptionMgr() override;
  // The manager the running program installed; null before.
  static TVyxExceptionMgr* Instance();

  void HandleAppException(ui::TComponent* sender, const std::exception& error) override;
  void LogWindowMessage(const coreui::TAppMessage& message, bool& handled) override;
  // Newest first, one line each (ending CR LF): the text, "->", the control path.
  std::string GetMessageStack(bool decoded) const;
  const std::deque<TVyxMsgContainer>& Log() const { return log_; }

 private:
  std::deque<TVyxMsgContainer> log_;
};

// Installs the manager's maker for the application-events module.
void InstallExceptionMgr();

class TVyxErrorFile {
 public:
  std::string ExceptionClass, ExceptionSender, ExceptionOwner, ExceptionMsg;
  std::vector<std::string> MsgStack, MsgStackU;
  bool IsAdmin = false;
  std::string OS, AppBuildNo, UserName, DBBuildNo, ExpectsDBBuildNo, TimeStamp;
  std::vector<std::string> MenuList, OnlineUsers;
  std::string CompanyName, ServerName;

  void SaveToFile(const std::string& path);
  TVyxFile& File() { return file_; }

 private:
  void Fill();
  TVyxFile file_;
};

// The report's system texts.
std::string GetOperatingSystemText();  // the kernel (uname) and the distribution (os-release)
std::vector<std::string> BuildMenuListText(const ui::TForm* mainWindow);
std::vector<std::string> GetOnlineUsersText();
std::vector<std::string> SplitStackLines(const std::string& stack);

class TfrmError : public ui::TForm {
 public:
  explicit TfrmError(ui::TComponent* owner);
  TVyxErrorFile* ErrorFile = nullptr;
  void FormShow();
  ui::TImage* imgError;
  ui::TLabel* lblHeading;
  ui::TRichEdit* redMessage;
  ui::TButton *btnSubmit, *btnClose;
};

class TfrmErrorSend : public ui::TForm {
 public:
  explicit TfrmErrorSend(ui::TComponent* owner);
  TVyxErrorFile* ErrorFile = nullptr;
  void btnGenerateClick();
  void lblSupportClick();
  ui::TLabel* lblSupport;
  ui::TButton *btnGenerate, *btnClose;
};

void ShowApplicationErrorWindow(TVyxErrorFile* errorFile);
void ShowSubmitToSupportWindow(TVyxErrorFile* errorFile);

}  // namespace shell
