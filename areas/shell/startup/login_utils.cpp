/*
 * Keeps the one record of the logged-in user for the whole process, asks the database about users,
 * the company and screen locks, and compares login passwords with their stored form. The static
 * methods all work on the object Instance gives, and the look-ups share one course: fetch a named
 * query, set its parameter if it has one, open, read, close. A password should pass through
 * LoginPasswordText before it is hashed or compared; UserPasswordMatches then chooses the
 * comparison by the stored form. InstallLoginServices connects the user's name, number and menu
 * decipher to the core routines, so it must run before those ask for them.
 */
#include "areas/shell/startup/login_utils.h"

#include "areas/shell/startup/cipher.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/user_text.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/crypto/crypto.h"
#include "platform/db/query.h"
#include "platform/ui/model/dialogs.h"

namespace shell {

// The object is built at the first call, and the language guarantees that this happens once.
TLoginUtils& TLoginUtils::Instance() {
  static TLoginUtils instance;
  return instance;
}

std::string TLoginUtils::GetCurrentUserName() { return Instance().userName_; }
void TLoginUtils::SetCurrentUserName(const std::string& name) { Instance().userName_ = name; }
double TLoginUtils::GetCurrentUserNum() { return Instance().userNum_; }
void TLoginUtils::SetCurrentUserNum(double number) { Instance().userNum_ = number; }
std::string TLoginUtils::GetCurrentPassword() { return Instance().password_; }
void TLoginUtils::SetCurrentPassword(const std::string& password) { Instance().password_ = password; }
std::string TLoginUtils::GetServerName() { return Instance().serverName_; }
void TLoginUtils::SetServerName(const std::string& serverName) { Instance().serverName_ = serverName; }
bool TLoginUtils::IsAdmin() { return Instance().admin_; }
void TLoginUtils::SetIsAdmin(bool admin) { Instance().admin_ = admin; }

// The server name stays. The company name is dropped too, so the next GetCompany reads it from the
// database again.
void TLoginUtils::ClearCurrentUser() {
  TLoginUtils& u = Instance();
  u.userName_.clear();
  u.password_.clear();
  u.userNum_ = 0;
  u.admin_ = false;
  u.company_.clear();
}

std::string TLoginUtils::SingleText(const std::string& name, const std::string& sql, const std::string& param,
                                    double value) {
  db::TQuery& q = Instance().PreparedQuery(name, sql);
  q.ParamByName(param).SetAsFloat(value);
  q.Open();
  std::string text;
  // Exactly one row counts; no row or several give an empty text.
  if (q.RecordCount() == 1) text = q.Fields(0).AsString();
  q.Close();
  return text;
}

std::string TLoginUtils::GetFirstName() {
  return SingleText("GetFirstName", "select FIRSTNAME from UNAMES where UNAM_UNIQNO = :USERNUM", "USERNUM",
                    GetCurrentUserNum());
}

std::string TLoginUtils::GetLastName() {
  return SingleText("GetLastName", "select LASTNAME from UNAMES where UNAM_UNIQNO = :USERNUM", "USERNUM",
                    GetCurrentUserNum());
}

// LASTNAME Lee and FIRSTNAME Ann give "Lee, Ann". After ClearCurrentUser the current number is
// itself 0, and the query then looks for user 0.
std::string TLoginUtils::GetLastFirstName(double userNumber) {
  return SingleText("GetLastFirstName",
                    "select LASTNAME || ', ' || FIRSTNAME as lastfirst from UNAMES where UNAM_UNIQNO = :USERNUM",
                    "USERNUM", userNumber == 0 ? GetCurrentUserNum() : userNumber);
}

// Answers from the CURUSERS table and not from the number held here, so it can be asked about
// other users as well.
bool TLoginUtils::UserIsLoggedIn(double userNumber) {
  db::TQuery& q = Instance().PreparedQuery("UserIsLoggedIn", "select USID from CURUSERS where USID = :USERNUM");
  q.ParamByName("USERNUM").SetAsFloat(userNumber);
  q.Open();
  const bool found = !q.IsEmpty();
  q.Close();
  return found;
}

std::string TLoginUtils::GetCompany() {
  TLoginUtils& u = Instance();
  // An empty name doubles as "not read yet": a name once found is kept until ClearCurrentUser,
  // while an empty result is queried again at the next call.
  if (u.company_.empty()) {
    db::TQuery& q = u.PreparedQuery("GetCompany", "SELECT company FROM setup");
    q.Open();
    u.company_ = q.IsEmpty() ? std::string() : base::Trim(q.Fields(0).AsString());
    q.Close();
  }
  return u.company_;
}

// Compares exactly, case included, with the name as GetCompany trimmed it.
bool TLoginUtils::IsSampleCompany() { return GetCompany() == "Vyx Sample Company"; }

// An unknown number gives an empty name. The name comes as stored, without trimming.
std::string TLoginUtils::GetUserNameByID(double userNumber) {
  db::TQuery& q =
      Instance().PreparedQuery("GetUserNameByID", "select username from unames where unam_uniqno = :ID");
  q.ParamByName("ID").SetAsFloat(userNumber);
  q.Open();
  std::string name = q.IsEmpty() ? std::string() : q.Fields(0).AsString();
  q.Close();
  return name;
}

double TLoginUtils::GetUserIDByName(const std::string& userName) {
  db::TQuery& q =
      Instance().PreparedQuery("GetUserIDByName", "select unam_uniqno from unames where username = :USERNAME ");
  q.ParamByName("USERNAME").SetAsString(userName);
  q.Open();
  // 0 stands for "no such user", the same number ClearCurrentUser leaves for the current user.
  double id = q.IsEmpty() ? 0 : q.Fields(0).AsFloat();
  q.Close();
  return id;
}

void TLoginUtils::GetScreenLock(const std::string& screen, double& holder, base::TDateTime& since) {
  db::TQuery& q = Instance().PreparedQuery(
      "GetScreenLock", "select SCREENLOCK_USERID, SCREENLOCK_STARTDATE from SCREENLOCK where SCREENLOCK_SCREEN = :SCREEN");
  q.ParamByName("SCREEN").SetAsString(screen);
  q.Open();
  // Both results are set before the row is looked at, so a caller's old values do not survive when
  // the screen is free.
  holder = -1;
  since = base::TDateTime(0.0);
  if (!q.IsEmpty()) {
    holder = q.Fields(0).AsFloat();
    since = q.Fields(1).AsDateTime();
  }
  q.Close();
}

// The look-up and the insert are separate steps, so another user may take the lock in between;
// then it is the refused insert, reported in the handler below, that gives false.
bool TLoginUtils::LockScreen(const std::string& screen) {
  double holder = -1;
  base::TDateTime since;
  GetScreenLock(screen, holder, since);
  // Any holder counts, the current user included, so a second call for the same screen fails until
  // the lock is removed.
  if (holder != -1) {
    ui::MessageDlg("Error: Attempted to lock a screen that was already locked", ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  // The start time is taken from the database server's clock, not the workstation's, so the times
  // of different users can be compared.
  db::TQuery& q = Instance().PreparedQuery(
      "LockScreen",
      "insert into SCREENLOCK (SCREENLOCK_ID, SCREENLOCK_SCREEN, SCREENLOCK_USERID, SCREENLOCK_STARTDATE) "
      "values (GEN_ID(NEXTUNIID, 1), :SCREEN, :USERID, CURRENT_TIMESTAMP)");
  try {
    // Begun inside the try, so that a transaction that cannot start is reported like a failed
    // insert.
    core::BeginQueryTransaction(&q);
    q.ParamByName("SCREEN").SetAsString(screen);
    q.ParamByName("USERID").SetAsFloat(GetCurrentUserNum());
    q.ExecSQL();
    core::CommitQueryTransaction(&q);
  } catch (const std::exception& e) {
    core::RollbackQueryTransaction(&q);
    ui::MessageDlg(std::string("Error while trying to record the screen lock for the current user:\r\n\r\n") + e.what(),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  return true;
}

// Deletes by screen name alone, whoever holds the lock, so a caller whose LockScreen gave false
// must not call this on its way out. Finding no row to delete is no error.
void TLoginUtils::RemoveScreenLock(const std::string& screen) {
  db::TQuery& q =
      Instance().PreparedQuery("RemoveScreenLock", "delete from SCREENLOCK where SCREENLOCK_SCREEN = :SCREEN");
  try {
    core::BeginQueryTransaction(&q);
    q.ParamByName("SCREEN").SetAsString(screen);
    q.ExecSQL();
    core::CommitQueryTransaction(&q);
  } catch (const std::exception& e) {
    core::RollbackQueryTransaction(&q);
    ui::MessageDlg(std::string("Error while trying to remove the screen lock for the current user:\r\n\r\n") + e.what(),
                   ui::TMsgDlgType::mtError, ui::mbOK);
  }
}

// Reads the lock row afresh, so the caller passes just the screen's key and its caption. It has a
// holder and a start time to show only while that row exists.
void TLoginUtils::ShowScreenLockedMessage(const std::string& screen, const std::string& screenCaption) {
  double holder = -1;
  base::TDateTime since;
  GetScreenLock(screen, holder, since);
  const std::string name = base::Trim(GetUserNameByID(holder));
  ui::MessageDlg("Another user (" + name + ") is currently " + "logged in to the " + screenCaption + " screen " + "\r" +
                     "(logged in since " + base::ShortDateTimeText(since) + ")." + "\r" + "\r" +
                     "Only one user at a time is allowed to use the " + screenCaption + " screen.  " +
                     "You can clear this screen lock" + "\r\n" +
                     "by accessing the Screen Lock tab for this user under the Admin-User Setup menu.",
                 ui::TMsgDlgType::mtWarning, ui::mbOK);
}

// The functions handed over read TLoginUtils when they are called, not now, so one installation
// before the login also serves later logins.
void InstallLoginServices() {
  core::SetCurrentUserNameSource([] { return TLoginUtils::GetCurrentUserName(); });
  core::SetCurrentUserNumSource([] { return TLoginUtils::GetCurrentUserNum(); });
  core::SetMenuListDecipher([](const std::string& userName, const std::string& stored) {
    // The key is made from the name passed in, not from the current user. A text that does not
    // decipher raises ECipherException through the core caller.
    return CipherText(stored, MakeCipherKey(MenuListPassPhrase(userName)), false);
  });
}

// Capitals come first, so the limit applies to the text that is really stored or compared.
std::string LoginPasswordText(const std::string& typed) {
  std::string text = base::UpperCase(typed);
  size_t characters = 0, end = 0;
  // Each round takes one whole character. Fifteen letters É are 30 bytes and all stay, where a cut
  // at 15 bytes would split the eighth.
  while (end < text.size() && characters < MaxPasswordLength) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;  // continuation bytes
    ++characters;
  }
  return text.substr(0, end);
}

// The salt makes two hashes of one password differ, so check with UserPasswordMatches and never by
// comparing hashes. The text is hashed as given; pass it in the LoginPasswordText form.
std::string HashUserPassword(const std::string& password) { return crypto::HashPassword(password); }

namespace {

// The typed password as the earlier program's single-byte characters; false when a character has no such byte.
bool ToLatin1(const std::string& utf8, std::string& bytes) {
  bytes.clear();
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
      // Lead bytes C2 and C3 cover U+0080 to U+00FF. É is C3 89: the low two bits of C3 give C0,
      // the low six of 89 give 09, together C9. The increment steps over the second byte.
      bytes += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else {
      // The euro sign, E2 82 AC, ends here. `bytes` then holds only the part before it, so look at
      // the result first.
      return false;
    }
  }
  return true;
}

std::string Latin1ToUtf8(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // The reverse of ToLatin1: C9 becomes C3 89.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The scrambled characters all have bit 7 set, so the UTF-8 column holds each as two bytes; a database that
// kept them as single bytes gives them back as they are.
bool ScrambledPasswordMatches(const std::string& typed, const std::string& stored) {
  std::string bytes;
  // The order matters: ToLatin1 fills `bytes` before it is tested for being empty. An empty
  // password on either side does not match.
  if (stored.empty() || !ToLatin1(typed, bytes) || bytes.empty()) return false;
  const std::string scrambled = core::ScrambleUserText(bytes);
  return stored == Latin1ToUtf8(scrambled) || stored == scrambled;
}

}  // namespace

// An empty stored text is not taken for the scrambled form, so UserPasswordMatches passes it to
// CheckPassword.
bool PasswordNeedsRehash(const std::string& stored) { return !stored.empty() && !crypto::IsPasswordHash(stored); }

// Does not change the case of `typed` itself, so hand it the LoginPasswordText form.
bool UserPasswordMatches(const std::string& typed, const std::string& stored) {
  if (PasswordNeedsRehash(stored)) return ScrambledPasswordMatches(typed, stored);
  return crypto::CheckPassword(typed, stored);
}

}  // namespace shell
