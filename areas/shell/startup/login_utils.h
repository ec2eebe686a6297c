#pragma once
// The program-wide holder of the logged-in user (name, number, administrator flag), the company name and
// the screen locks; and the stored form of login passwords.
#include <string>

#include "core/data/modules/vyx_query_obj.h"
#include "platform/base/datetime.h"

namespace shell {

class TLoginUtils : public core::TVyxQueryObj {
 public:
  TLoginUtils() : core::TVyxQueryObj("JOBDATA2") {}
  std::string ClassName() const override { return "TLoginUtils"; }
  static TLoginUtils& Instance();

  static std::string GetCurrentUserName();
  static void SetCurrentUserName(const std::string& name);
  static double GetCurrentUserNum();
  static void SetCurrentUserNum(double number);
  // The password as typed at login, kept in memory for the {PASSWORD} placeholder of user menu commands;
  // it is never written anywhere.
  static std::string GetCurrentPassword();
  static void SetCurrentPassword(const std::string& password);
  static std::string GetServerName();
  static void SetServerName(const std::string& serverName);
  static bool IsAdmin();
  static bool IsAdministrator() { return IsAdmin(); }
  static void SetIsAdmin(bool admin);
  // Forgets the user (a new login in the same process).
  static void ClearCurrentUser();

  static std::string GetFirstName();
  static std::string GetLastName();
  static std::string GetLastFirstName(double userNumber);  // 0: the current user
  static bool UserIsLoggedIn(double userNumber);
  static std::string GetCompany();
  static bool IsSampleCompany();
  static std::string GetUserNameByID(double userNumber);
  static double GetUserIDByName(const std::string& userName);

  // The holder of a screen lock and since when; -1 and 0 when the screen is not locked.
  static void GetScreenLock(const std::string& screen, double& holder, base::TDateTime& since);
  // True when this call took the lock; false when it was held already or the insert failed (another
  // user won the race: the screen name is unique), each said in an error box.
  static bool LockScreen(const std::string& screen);
  static void RemoveScreenLock(const std::string& screen);
  static void ShowScreenLockedMessage(const std::string& screen, const std::string& screenCaption);

 private:
  static std::string SingleText(const std::string& name, const std::string& sql, const std::string& param,
                                double value);
  std::string userName_, password_, serverName_, company_;
  double userNum_ = 0;
  bool admin_ = false;
};

// The shared routines reach the logged-in user through these: the user's name, and the decipher of the
// user's menu list.
void InstallLoginServices();

// Login passwords are stored as a salted slow hash. A company database of the earlier program still holds the
// scrambled form (core::ScrambleUserText of the typed capitals); that is compared the way it was made, and the
// login replaces it by the hash at once (PasswordNeedsRehash).
std::string HashUserPassword(const std::string& password);
bool UserPasswordMatches(const std::string& typed, const std::string& stored);
// True for a stored password that is not a salted hash: the earlier program's scrambled form.
bool PasswordNeedsRehash(const std::string& stored);
// The most characters of a password that count.
constexpr size_t MaxPasswordLength = 15;
// A password as the logon dialog hands it on: its letters in capitals (the dialog types capitals), cut to
// MaxPasswordLength characters. Whatever stores a password for the login stores this form.
std::string LoginPasswordText(const std::string& typed);

}  // namespace shell
