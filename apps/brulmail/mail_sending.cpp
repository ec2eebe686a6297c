/*
 * Reads a user's mail settings, sends a message by one of two routes and records it in the
 * customer or supplier history. GetUserEmailInfo fills the settings that a TVyxEmail carries;
 * SendAndRecord then calls the virtual Send, copies the attachments and writes the history row.
 * TVyxEmailOutlook hands the message to the desktop mail program, while TVyxEmailCSharp writes it
 * as JSON to a private file and waits for a separate sender program to exit. The queries are
 * requested by name from the single TEmailUtils instance.
 */
#include "apps/brulmail/mail_sending.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include "apps/brulmail/body_editor.h"
#include "apps/brulsend/sender_token.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/startup/cipher.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/os/desktop_mail.h"
#include "platform/os/private_files.h"
#include "platform/os/program.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

// The spawned program is given this process's environment through it.
extern char** environ;

namespace brulmail {

namespace fs = std::filesystem;

// Turns the stored seconds into milliseconds. Null, zero and negative values give 1000, 30 gives
// 30000, and anything above 2147483 is held at 2147483000.
int MailTimeoutMs(bool isNull, int seconds) {
  if (isNull || seconds < 1) return 1000;
  // Milliseconds of the longest time-out an int holds, rather than a product that overflows.
  constexpr int kLongest = std::numeric_limits<int>::max() / 1000;
  return std::min(seconds, kLongest) * 1000;
}

TEmailUtils& TEmailUtils::Instance() {
  static TEmailUtils instance;
  return instance;
}

// The key is derived from the user name, so a password stored for one user has to be read back
// with that same name.
std::string TEmailUtils::DecryptPassword(const std::string& userName, const std::string& cipherText) {
  return shell::CipherText(cipherText, shell::MakeCipherKey(shell::MailPasswordPassPhrase(userName)), false);
}

// Reads the user's options, then the mailbox, then the company details. A user without an options
// row fails at once. A desktop mail user succeeds even without a mailbox row, since the SMTP
// fields are not needed there. On failure info is back at its defaults and message holds the text
// to show.
bool TEmailUtils::GetUserEmailInfo(const std::string& userName, TUserEmailInfo& info, std::string& message) {
  info = {};
  message.clear();
  auto fail = [&] {
    message = kSettingsMissing;
    return false;
  };
  const double userNumber = shell::TLoginUtils::GetUserIDByName(userName);
  db::TQuery& option = Instance().PreparedQuery(
      "GetUserEmailInfo1", "select EXTEMAIL from USETUP where USET_UNAM_UNIQNO = :USERNUM");
  option.ParamByName("USERNUM").SetAsFloat(userNumber);
  option.Open();
  const bool hasOption = !option.Eof();
  info.UseDesktopClient = hasOption && option.FieldByName("EXTEMAIL").AsString() == "1";
  option.Close();
  // Tested after Close, so the failing path does not leave the query open.
  if (!hasOption) return fail();

  db::TQuery& box = Instance().PreparedQuery(
      "GetUserEmailInfo2",
      "select MAILADDRESS, SMTPHOST, SMTPPORT, SMTPUNAME, SMTPPSWORD, SECURE, TIMEOUT, STYLE from MAILBOXES "
      "where USERNAMES = :USERNAME");
  box.ParamByName("USERNAME").SetAsString(userName);
  box.Open();
  const bool hasBox = !box.Eof();
  // Starting from the desktop setting is what lets a missing mailbox row pass for those users; for
  // the others it stays false until the row proves complete.
  bool usable = info.UseDesktopClient;
  if (hasBox) {
    info.SenderAddress = box.FieldByName("MAILADDRESS").AsString();
    info.SmtpHost = box.FieldByName("SMTPHOST").AsString();
    info.SmtpPort = box.FieldByName("SMTPPORT").AsInteger();
    info.SmtpUserName = box.FieldByName("SMTPUNAME").AsString();
    info.Authenticate = box.FieldByName("STYLE").AsInteger() != 0;
    info.Secure = box.FieldByName("SECURE").AsString() == "T";
    info.TimeoutMs = MailTimeoutMs(box.FieldByName("TIMEOUT").IsNull(), box.FieldByName("TIMEOUT").AsInteger());
    const std::string stored = box.FieldByName("SMTPPSWORD").AsString();
    bool readable = true;
    if (!stored.empty()) {
      // A password that cannot be decrypted must not end the whole read, because a desktop mail
      // user can go on without it.
      try {
        info.SmtpPassword = DecryptPassword(userName, stored);
      } catch (const std::exception&) {
        readable = false;  // stored under another key: asked for again in the set-up
      }
    }
    // SMTP needs a host and a sender address, and a user name and password only when STYLE asks
    // for authentication.
    usable = info.UseDesktopClient ||
             (readable && !info.SmtpHost.empty() && !info.SenderAddress.empty() &&
              (!info.Authenticate || (!info.SmtpUserName.empty() && !info.SmtpPassword.empty())));
  }
  box.Close();
  if (!usable) {
    // Drops the fields already read, so a caller cannot pick up half of a mailbox.
    info = {};
    return fail();
  }
  db::TQuery& setup = Instance().PreparedQuery("GetUserEmailInfo3", "select COMPANY, EMALMEMO from SETUP");
  setup.Open();
  if (!setup.Eof()) {
    info.CompanyName = setup.FieldByName("COMPANY").AsString();
    info.Signature = setup.FieldByName("EMALMEMO").AsString();
  }
  setup.Close();
  return true;
}

// The trailing separator matters: CopyAttachmentsToFolder appends the sub-folder name directly to
// this text.
std::string TEmailUtils::GetAttachmentFolder() {
  return core::TVyxUtils::AddTrailingBackslash(shell::TEmailUtils::GetAttachmentFolder());
}

std::string TEmailUtils::NewAttachmentSubfolder() { return shell::TEmailUtils::NewAttachmentSubfolder(); }

// Accepts a single path component only, so that joining it to the attachment folder cannot lead
// elsewhere. "Job12" passes; "", "..", "a/b" and "a\b" do not.
bool TEmailUtils::IsPlainFolderName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// Inserts one row for a sent message, in the table that linkType picks: 1 for customers, 2 for
// suppliers. Any other value shows an error box and returns false before a query is prepared.
bool TEmailUtils::CreateEmailHistoryRecord(const std::string& senderAddress, int linkType, bool hasAttachments,
                                           const std::string& name, const std::string& folderName,
                                           const std::string& htmlBody, const std::string& subject,
                                           const std::string& bcc, const std::string& cc, const std::string& to,
                                           bool receipt) {
  if (linkType != 1 && linkType != 2) {
    core::ShowErrorBox("Error in CreateEmailHistoryRecord: ALinkType param not valid.");
    return false;
  }
  const bool cust = linkType == 1;
  const std::string table = cust ? "MAILFILES_CUST" : "MAILFILES_SUPP", nameColumn = cust ? "CUSTNAME" : "SUPPNAME";
  // The two tables need different SQL, so each statement has its own name; sharing one would mix
  // up the prepared texts.
  db::TQuery& q = Instance().PreparedQuery(
      cust ? "CreateEmailHistoryRecordCust" : "CreateEmailHistoryRecordSupp",
      "insert into " + table +
          " (MAILADDRESS, MSGID, CREATETIME, RECEIVED, READED, SENDING, SENT, REPLIED, DELETED, SUBJECT, FROMNAME, "
          "CCTO, BCCTO, RECIPIENTS, RECEIPT, PRIORITY, MAILBODY, ATTACHED, FOLDERID, HASIMPORT, " +
          nameColumn +
          ", UNIID) values (:MAILADDRESS, :MSGID, :CREATETIME, 'F', 'T', 'F', 'T', 'F', 'F', :SUBJECT, :FROMNAME, "
          ":CCTO, :BCCTO, :RECIPIENTS, :RECEIPT, 2, :MAILBODY, :ATTACHED, :FOLDERID, 'F', :NAME, :UNIID)");
  // Read once, so that MSGID and CREATETIME carry the same moment.
  const base::TDateTime now = core::GetServerTimestamp();
  q.ParamByName("MAILADDRESS").SetAsString(senderAddress);
  q.ParamByName("MSGID").SetAsString(senderAddress + base::DateTimeToStr(now));
  q.ParamByName("CREATETIME").SetAsDateTime(now);
  q.ParamByName("SUBJECT").SetAsString(subject);
  q.ParamByName("FROMNAME").SetAsString(senderAddress);
  q.ParamByName("CCTO").SetAsBlob(cc);
  q.ParamByName("BCCTO").SetAsBlob(bcc);
  q.ParamByName("RECIPIENTS").SetAsBlob(to);
  // The column is a flag: whether a read receipt was asked for.
  q.ParamByName("RECEIPT").SetAsString(receipt ? "T" : "F");
  q.ParamByName("MAILBODY").SetAsBlob(htmlBody);
  q.ParamByName("ATTACHED").SetAsString(hasAttachments ? "T" : "F");
  q.ParamByName("FOLDERID").SetAsString(folderName);
  q.ParamByName("NAME").SetAsString(name);
  q.ParamByName("UNIID").SetAsFloat(core::TDBUtils::GetNextRefNo());
  q.ExecSQL();
  return true;
}

// Starts a program directly, without a shell, so arguments need no quoting. With wait it returns
// the exit code, or 128 plus the signal number if a signal ended it, so signal 9 gives 137. A
// failed start also returns 0, as does a call that does not wait; started is what tells these from
// success.
int TCommandLineUtils::RunAndWait(const std::string& program, const std::vector<std::string>& args, bool wait,
                                  bool* started) {
  if (started) *started = false;
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of all, so all must not change or go out of scope before the
  // spawn.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Hidden: no terminal for it to read from.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return 0;
  if (started) *started = true;
  if (!wait) {
    // Reaped by a waiter of its own so that it never stays a zombie.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return 0;
  }
  int status = 0;
  for (;;) {
    // Polls instead of blocking so that the windows keep handling messages while the program runs;
    // the short sleep keeps the loop from using a full processor.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return 0;
    ui::Application().ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 0;
}

// The property names are the format of the message file, so renaming one changes what the sender
// program is given. The password is written as plain text, which is why Send puts the result in a
// private file and deletes it afterwards.
void TEmailInfo::WriteToJson(void*, TJsonObject& json) const {
  auto list = [](const base::TStringList& items) {
    auto* array = new TJsonArray;
    for (int i = 0; i < items.Count(); ++i) array->AddString(items[i]);
    return array;
  };
  json.Add("Host", (new TJsonString)->SetValue(Host));
  json.Add("Port", (new TJsonNumber)->SetValue(Port));
  json.Add("Secure", (new TJsonBoolean)->SetValue(Secure));
  json.Add("Timeout", (new TJsonNumber)->SetValue(Timeout));
  json.Add("Authenticate", (new TJsonBoolean)->SetValue(Authenticate));
  json.Add("UserName", (new TJsonString)->SetValue(UserName));
  json.Add("Password", (new TJsonString)->SetValue(Password));
  json.Add("From", (new TJsonString)->SetValue(From));
  json.Add("FromDisplayName", (new TJsonString)->SetValue(FromDisplayName));
  json.Add("Subject", (new TJsonString)->SetValue(Subject));
  json.Add("Body", (new TJsonString)->SetValue(Body));
  json.Add("To", list(To));
  json.Add("Cc", list(Cc));
  json.Add("Bcc", list(Bcc));
  json.Add("Attachments", list(Attachments));
}

// The message is only written on this side, so reading one back is an error.
void TEmailInfo::ReadFromJson(const TJsonObject&) { throw base::Exception("Abstract Error"); }

TVyxEmail::TVyxEmail() = default;
TVyxEmail::~TVyxEmail() = default;

// Accepts semicolons, spaces and commas as separators by turning them all into commas. "ann; bob;"
// becomes "ann,,bob,", then "ann,bob," and finally "ann,bob", which gives two entries. Blank text
// leaves the list empty. Since a space separates, an entry cannot contain one.
void TVyxEmail::ReadAddressList(const std::string& text, base::TStringList& list) {
  std::string s = base::Trim(text);
  for (char& c : s)
    if (c == ';' || c == ' ') c = ',';
  s = base::StringReplace(s, ",,", ",", base::rfReplaceAll);
  if (!s.empty() && s.back() == ',') s.pop_back();
  if (s == ",") s.clear();
  else if (!s.empty() && s.front() == ',') s.erase(0, 1);
  list.Clear();
  if (!s.empty()) list.SetCommaText(s);
}

std::string TVyxEmail::JoinList(const base::TStringList& list) {
  std::string out;
  for (int i = 0; i < list.Count(); ++i) out += (i ? "," : "") + list[i];
  return out;
}

// Copies the attachments into the message's sub-folder and returns that folder's name for the
// history row, or empty text when there are none. A name that is not a plain folder name is
// replaced by a new sub-folder.
std::string TVyxEmail::CopyAttachmentsToFolder() {
  if (Attachments.IsEmpty()) return {};
  std::string folder = base::Trim(AttachmentFolder);
  if (!TEmailUtils::IsPlainFolderName(folder)) folder = TEmailUtils::NewAttachmentSubfolder();
  const std::string target = TEmailUtils::GetAttachmentFolder() + folder + "/";
  os::EnsurePrivateFolder(target);
  const std::string targetUpper = base::UpperCase(target);
  for (int i = 0; i < Attachments.Count(); ++i) {
    const fs::path source(Attachments[i]);
    const std::string sourceFolder = core::TVyxUtils::AddTrailingBackslash(source.parent_path().string());
    // A file already in the target folder stays as it is; copying it would leave a second one
    // beside it. The comparison ignores case.
    if (base::UpperCase(sourceFolder) == targetUpper) continue;
    // Two attachments from different folders can have the same file name, so each copy asks for an
    // unused one.
    const std::string copy = core::TVyxUtils::UniqueFileName(target + source.filename().string());
    core::TVyxUtils::CopyFileKeepDate(source.string(), copy);
  }
  return folder;
}

bool TVyxEmail::SendAndRecord() {
  // A failed send returns here, before any file is copied or history written. An exception from
  // Send leaves by the same point.
  if (CanSend() && !Send()) return false;
  const std::string folder = CopyAttachmentsToFolder();
  TEmailUtils::CreateEmailHistoryRecord(Info.SenderAddress, LinkType, !Attachments.IsEmpty(), Name, folder, HtmlBody,
                                        Subject, GetBccText(), GetCcText(), GetToText(), ReceiptRequested);
  return true;
}

// Hands the message to the desktop mail program with the plain body, not the HTML one. Failures
// are thrown, whereas TVyxEmailCSharp::Send shows an error box and returns false, so callers have
// to handle both.
bool TVyxEmailOutlook::Send() {
  os::TDesktopMail mail;
  auto copy = [](const base::TStringList& from, std::vector<std::string>& to) {
    for (int i = 0; i < from.Count(); ++i) to.push_back(from[i]);
  };
  copy(To, mail.To);
  copy(Cc, mail.Cc);
  copy(Bcc, mail.Bcc);
  copy(Attachments, mail.Attachments);
  mail.Subject = Subject;
  mail.Body = PlainBody;
  const os::TStartResult result = os::ComposeInDesktopMail(mail);
  if (!result.Started) throw base::Exception("The desktop mail program cannot be started: " + result.Error);
  if (result.ExitCode != 0)
    throw base::Exception("The desktop mail program did not take the message (error code " +
                          std::to_string(result.ExitCode) + ")");
  return true;
}

TVyxEmailCSharp::TVyxEmailCSharp() : indicator_(std::make_unique<TfrmProgressBarIndeterminate>()) {
  indicator_->SetMessage("Sending Email ...");
}

TVyxEmailCSharp::~TVyxEmailCSharp() = default;

// Maps the settings and the message to the fields that are serialized. The company name becomes
// the sender's display name, the body is the HTML one and the time-out is already in milliseconds.
void TVyxEmailCSharp::FillEmailInfo(TEmailInfo& info) const {
  info.Host = Info.SmtpHost;
  info.Port = Info.SmtpPort;
  info.Authenticate = Info.Authenticate;
  info.Secure = Info.Secure;
  info.Timeout = Info.TimeoutMs;
  info.UserName = Info.SmtpUserName;
  info.Password = Info.SmtpPassword;
  info.From = Info.SenderAddress;
  info.FromDisplayName = Info.CompanyName;
  info.To.Assign(To);
  info.Cc.Assign(Cc);
  info.Bcc.Assign(Bcc);
  info.Attachments.Assign(Attachments);
  info.Subject = Subject;
  info.Body = HtmlBody;
}

std::string TVyxEmailCSharp::GetHandOffFolder() { return os::PrivateFolder("VyxEmail") + "/"; }

// Prefers the sender in its nested build folder and falls back to one in the program folder. The
// fallback is not checked here; if it is missing, Send reports that the program cannot be started.
std::string TVyxEmailCSharp::SenderProgramPath() {
  const std::string nested = os::ProgramFolderFile("Utilities/Vyx.Utilities.Email/bin/Debug/Vyx.Utilities.Email");
  if (os::FileExists(nested)) return nested;
  return os::ProgramFolderFile("Vyx.Utilities.Email");
}

// Writes the message file, runs the sender on it and turns the outcome into true or an error box.
// Exit code 0 means sent; otherwise the text of the error file is shown, or the bare code when
// there is none.
bool TVyxEmailCSharp::Send() {
  // Stops the progress bar on each return and also when writing the file or starting the sender
  // throws.
  struct TStop {
    TfrmProgressBarIndeterminate& bar;
    ~TStop() { bar.Stop(); }
  } stop{*indicator_};
  indicator_->Start();
  TEmailInfo info;
  FillEmailInfo(info);
  std::string json = SerializableToJson(info);
  // Created 0600 in the owner-only folder before the password goes in; no other user can read or swap it.
  const std::string messageFile = os::WritePrivateFile(GetHandOffFolder(), "Email_", ".emaildata", json);
  json.assign(json.size(), '\0');
  // Same name with another ending: "Email_1.emaildata" gives "Email_1.error", so each message has
  // its own error file.
  const std::string errorFile = messageFile.substr(0, messageFile.size() - std::string(".emaildata").size()) + ".error";
  bool started = false;
  const int code = TCommandLineUtils::RunAndWait(SenderProgramPath(), {brulsend::SenderToken(), messageFile, errorFile},
                                                 true, &started);
  std::error_code ec;
  // Comes before the checks of the outcome so that the file with the password is removed on each
  // path below. The error code form keeps a failed removal from throwing.
  fs::remove(messageFile, ec);
  // Has to be tested before the exit code, because a sender that did not start also yields 0.
  if (!started) {
    core::ShowErrorBox("The email sender program \"" + SenderProgramPath() + "\" cannot be started.");
    return false;
  }
  if (code == 0) return true;
  if (fs::exists(errorFile)) {
    std::string text;
    try {
      text = os::ReadPrivateFile(errorFile, true);
    } catch (const std::exception&) {
      // An unreadable error file is removed here, and text stays empty, so the message below falls
      // back to the exit code.
      fs::remove(errorFile, ec);
    }
    core::ShowErrorBox(text.empty() ? "Email failed to send with error code " + std::to_string(code) : text);
  } else {
    core::ShowErrorBox("Email failed to send with error code " + std::to_string(code));
  }
  return false;
}

}  // namespace brulmail
