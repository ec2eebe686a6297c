#pragma once
// Messages between the users of one company database and the ending of sessions: each running program
// listens on a TCP port of its own (recorded in its CURUSERS row); the "Message" window holds the listener,
// the sender and the history; "Current Online Users" lists the sessions and logs them off.
#include <memory>
#include <string>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/net/tcp_line.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace shell {

// The two kinds of line.
inline constexpr const char* MessagePrefix = "1brulvan:";
inline constexpr const char* TerminatePrefix = "2brulvan:";

class TfrmMessage : public ui::TForm {
 public:
  // The ports tried, upward; the address listened on.
  static inline int FirstPort = 9558;
  static inline int LastPort = 9657;
  static inline std::string ListenAddress = "0.0.0.0";

  explicit TfrmMessage(ui::TComponent* owner);
  ~TfrmMessage() override;
  static TfrmMessage* Instance();

  void StartListener();
  void PurgeStaleSessions();
  bool SendTerminateNotice(const std::string& address, int port);
  int ListenPort() const { return server_.Port(); }
  bool Listening() const { return server_.Active(); }

  // A line as a connection thread hands it over: queued to the user-interface thread.
  void ReceiveLine(const std::string& line, const std::string& peerAddress);
  // The line on the user-interface thread.
  void TakeLine(const std::string& line, const std::string& peerAddress);

  void FormShow();
  void FormHide();
  void btnSendClick();
  const std::vector<std::string>& History() const { return history_; }

  ui::TListBox* lstMessages;
  ui::TComboBox* cbxTo;
  ui::TEdit* edtMessage;
  ui::TButton* btnSend;

 private:
  struct TRecipient {
    std::string address;
    int port = 0;
  };
  std::string OwnSender() const;
  void AddLine(const std::string& text);
  net::TTcpLineServer server_;
  std::vector<std::string> history_;
  std::vector<TRecipient> recipients_;
  bool noPortSaid_ = false;
};

// The window of the run: made at login, hidden when closed, freed when the program ends.
TfrmMessage* CreateMessageWindow();
void FreeMessageWindow();
void ShowMessageWindow();

class TfrmCurrentUsers : public coreui::TVyxForm {
 public:
  explicit TfrmCurrentUsers(ui::TComponent* owner);
  void FormShow();
  void FormClose(ui::TCloseAction& action);
  void UpdateLogOff();
  void btnLogOffClick();
  db::TQuery qryUsers;
  db::TDataSource dsUsers;
  ui::TDBGrid* grdUsers;
  ui::TButton *btnLogOff, *btnOK;
};

// Opens the current-users window modally with the caption (an open one comes to the front).
void ShowCurrentUsers(const std::string& caption);

// Installs the windows where the login and the main window look for them.
void InstallUserMessages();
void UninstallUserMessages();

}  // namespace shell
