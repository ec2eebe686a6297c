#pragma once
// The start-up login of the main window: up to three attempts through the logon dialog, the check of the
// typed password against the stored hash, the refusal of a second session of the same user on the same
// computer, and the password change of the File menu.
#include <string>

namespace shell {

class TAppLogin {
 public:
  // Results of one attempt.
  static constexpr int lrInactive = 0, lrRefused = 1, lrLoggedIn = 2, lrCancelled = 3;
  static constexpr int MaxAttempts = 3;

  TAppLogin() = default;
  virtual ~TAppLogin() = default;
  TAppLogin(const TAppLogin&) = delete;
  TAppLogin& operator=(const TAppLogin&) = delete;

  void LoginWithRetries();
  int RunLoginDialog();
  int RegisterUserSession(const std::string& userName, const std::string& password);
  // The user's level, or "X" (no such user, or a wrong password) or "N" (an inactive user). A user who has
  // no password yet and typed none sets one here first.
  std::string CheckUserCredentials(const std::string& userName, const std::string& password);
  bool ChangeUserPassword(const std::string& currentPassword, const std::string& newPassword);
  void mnuChangePasswordClick();

  bool UserInactive = false;
  std::string UserLastName, UserFirstName;
  // The computer's address and name as the duplicate check and the session register see them.
  std::string LocalAddress, LocalHostName;

 protected:
  // The main window's parts of the login.
  virtual void AddUserMenuCommands() {}
  virtual void CreateMessageWindow() {}
  // Removes the online-session rows whose program no longer runs. Here: the rows of this computer, when no
  // other instance of the program runs on it.
  virtual void PurgeStaleSessions();
  virtual void ApplyUserMenuRights(const std::string& level) {}
  virtual void AfterLogin() {}
  // Ends the program: closes the main window, or asks the application to end when there is none.
  virtual void CloseMainWindow();

 private:
  bool SetFirstPassword(double userNumber);
  void FindComputer();
  bool menusAdded_ = false;
};

// Stores the hash of a new password for the user (found without regard to case); false when there is no such
// user. An empty password is refused.
bool SetUserPassword(const std::string& userName, const std::string& password);

}  // namespace shell
