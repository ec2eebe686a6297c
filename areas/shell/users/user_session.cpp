/*
 * Registers the current user's session through one stored procedure and ends it through another.
 * LoginUser sets the host name and loggedIn_ only after its procedure has succeeded, and
 * EndSession relies on that flag to do nothing when no session was registered.
 */
#include "areas/shell/users/user_session.h"

#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/data_spc.h"
#include "platform/base/strings.h"
#include "platform/os/host.h"
#include "platform/os/terminal_client.h"
#include "platform/ui/model/application.h"

namespace shell {

std::string& ProgramHostName() {
  static std::string name;
  return name;
}

namespace {
// Not owned here: whoever sets the pointer also has to clear it before the session goes away.
TUserSession* programSession = nullptr;
}

TUserSession* ProgramSession() { return programSession; }
void SetProgramSession(TUserSession* session) { programSession = session; }

bool TUserSession::LoginUser() {
  if (base::Trim(TLoginUtils::GetCurrentUserName()).empty()) return false;
  std::string host, address, error, serverAddress;
  const os::TTerminalClientInfo& terminal = os::TerminalClientInfo();
  if (terminal.Present) {
    // In a terminal session this call serves for the server's address; the host name it returns is
    // replaced by the client's.
    os::GetHostNameAndAddress(host, serverAddress, error);
    host = terminal.ClientName;
    address = terminal.ClientAddress;
  } else {
    os::GetHostNameAndAddress(host, address, error);
  }
  const base::Variant isTerminal(std::string(terminal.Present ? "Y" : "N"));
  const int sessionId = terminal.Present ? terminal.Value : -1;
  core::TDataSpc& spc = core::DataSpc();
  try {
    // Values are bound by position, so their order must match the procedure's parameters.
    core::TDataSpc::SetParamsByPosition(spc.spcLogin, {TLoginUtils::GetCurrentUserName(), TLoginUtils::GetCurrentUserNum(),
                                                       ui::Application().Now(), address, host, isTerminal, sessionId, 0,
                                                       serverAddress});
    spc.spcLogin.ExecProc();
  } catch (...) {
    spc.spcLogin.Unprepare();
    throw;
  }
  spc.spcLogin.Unprepare();
  ProgramHostName() = host;
  loggedIn_ = true;
  return true;
}

void TUserSession::LogoutUser() {
  core::TDataSpc& spc = core::DataSpc();
  try {
    core::TDataSpc::SetParamsByPosition(spc.spcLogout, {TLoginUtils::GetCurrentUserNum()});
    spc.spcLogout.ExecProc();
  } catch (...) {
    spc.spcLogout.Unprepare();
    throw;
  }
  spc.spcLogout.Unprepare();
  loggedIn_ = false;
}

// If the logout throws, loggedIn_ and the host name stay set, so the call can be repeated.
void TUserSession::EndSession() {
  if (!loggedIn_) return;
  core::DataSpc().LogUserEvent("Main Form", "Logout");
  LogoutUser();
  ProgramHostName().clear();
}

}  // namespace shell
