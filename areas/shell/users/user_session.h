#pragma once
// The online session of the logged-in user: registered in CURUSERS when the program's main window is
// first shown (USLOGIN3) and ended when the program ends (USLOGOUT2), each with its user event.
#include <string>

namespace shell {

class TUserSession {
 public:
  // Registers the session of the current user: name, number, time, this computer's address and name
  // (a terminal-server client's own, flagged "Y"). False when no user is logged in.
  bool LoginUser();
  // Ends the registered sessions of the current user number.
  void LogoutUser();
  bool LoggedIn() const { return loggedIn_; }
  // The logout of the program's end: the user event "Main Form" / "Logout", then LogoutUser.
  void EndSession();

 private:
  bool loggedIn_ = false;
};

// The session of the program's run, for the screens that register and end it; none outside a run.
TUserSession* ProgramSession();
void SetProgramSession(TUserSession* session);

// The computer name the session was registered with; the user messages send it as the sender's.
std::string& ProgramHostName();

}  // namespace shell
