#pragma once
// The e-mail back end of brulmail: the user's mail settings, the message being sent with its two ways out
// (the desktop's mail program, or the outside sender program with a private message file), the copies of
// the attachments in EmailAttach and the history row of the customer or supplier.
#include <memory>
#include <string>
#include <vector>

#include "apps/brulmail/json_values.h"
#include "core/data/modules/vyx_query_obj.h"
#include "platform/base/string_list.h"

namespace brulmail {

class TfrmProgressBarIndeterminate;

struct TUserEmailInfo {
  std::string SmtpHost;
  int SmtpPort = 0;
  std::string SmtpUserName;
  std::string SmtpPassword;  // deciphered
  bool Authenticate = false;
  std::string SenderAddress;
  bool UseDesktopClient = false;
  std::string Signature;
  std::string CompanyName;
  bool Secure = false;
  int TimeoutMs = 1000;
};

// The time-out of MAILBOXES.TIMEOUT (seconds; null shown as a negative value) in milliseconds: 1000 below 1.
int MailTimeoutMs(bool isNull, int seconds);

constexpr const char* kSettingsMissing =
    "User email settings not properly defined.  Please setup your email settings first";

class TEmailUtils : public core::TVyxQueryObj {
 public:
  std::string ClassName() const override { return "TEmailUtils"; }
  static TEmailUtils& Instance();

  static bool GetUserEmailInfo(const std::string& userName, TUserEmailInfo& info, std::string& message);
  // Raises shell::ECipherException for a text the key does not open.
  static std::string DecryptPassword(const std::string& userName, const std::string& cipherText);
  // The folder the main program's e-mail launcher writes into (created, owner-only), with a trailing "/".
  static std::string GetAttachmentFolder();
  static std::string NewAttachmentSubfolder();
  // A sub-folder name that stays inside the attachment folder: not blank, no separator, not "." or "..".
  static bool IsPlainFolderName(const std::string& name);
  // False (after the error box) for a link type other than 1 or 2.
  static bool CreateEmailHistoryRecord(const std::string& senderAddress, int linkType, bool hasAttachments,
                                       const std::string& name, const std::string& folderName,
                                       const std::string& htmlBody, const std::string& subject,
                                       const std::string& bcc, const std::string& cc, const std::string& to,
                                       bool receipt);
};

// One program run: started with an argument vector, hidden; when waiting, polled every 10 ms with the
// window messages running between polls. The exit code; 0 when it could not start or was not waited for
// (`started` tells which).
class TCommandLineUtils {
 public:
  static int RunAndWait(const std::string& program, const std::vector<std::string>& args, bool wait,
                        bool* started = nullptr);
};

// The message handed to the outside sender.
class TEmailInfo : public TSerializable {
 public:
  std::string Host;
  int Port = 0;
  bool Secure = false;
  int Timeout = 1000;
  bool Authenticate = false;
  std::string UserName, Password, From, FromDisplayName, Subject, Body;
  base::TStringList To, Cc, Bcc, Attachments;
  void WriteToJson(void* owner, TJsonObject& json) const override;
  void ReadFromJson(const TJsonObject& json) override;  // not provided: raises
};

class TVyxEmail {
 public:
  TVyxEmail();
  virtual ~TVyxEmail();

  std::string Subject, PlainBody, HtmlBody;
  base::TStringList To, Cc, Bcc, Attachments;
  bool ReceiptRequested = false;
  TUserEmailInfo Info;
  std::string Name;
  int LinkType = 0;
  std::string AttachmentFolder;

  void SetTo(const std::string& text) { ReadAddressList(text, To); }
  void SetCc(const std::string& text) { ReadAddressList(text, Cc); }
  void SetBcc(const std::string& text) { ReadAddressList(text, Bcc); }
  std::string GetToText() const { return JoinList(To); }
  std::string GetCcText() const { return JoinList(Cc); }
  std::string GetBccText() const { return JoinList(Bcc); }
  static void ReadAddressList(const std::string& text, base::TStringList& list);
  static std::string JoinList(const base::TStringList& list);

  // The sub-folder of EmailAttach holding a copy of every attachment (empty without attachments).
  std::string CopyAttachmentsToFolder();
  bool CanSend() const { return true; }
  // Sends; the history row follows only a message that went. False when it did not go (the cause was shown).
  bool SendAndRecord();
  // True when the message went (or was handed to the mail program).
  virtual bool Send() = 0;
};

// Through the desktop's mail program: it opens the message for the user to send.
class TVyxEmailOutlook : public TVyxEmail {
 public:
  bool Send() override;
};

// Through the outside sender program, with the moving bar while it runs.
class TVyxEmailCSharp : public TVyxEmail {
 public:
  TVyxEmailCSharp();
  ~TVyxEmailCSharp() override;
  bool Send() override;
  void FillEmailInfo(TEmailInfo& info) const;
  // The owner-only hand-off folder, with a trailing "/".
  static std::string GetHandOffFolder();
  // The sender program: Utilities/Vyx.Utilities.Email/bin/Debug/ under the program folder when there, else
  // beside the program.
  static std::string SenderProgramPath();
  TfrmProgressBarIndeterminate* Indicator() const { return indicator_.get(); }

 private:
  std::unique_ptr<TfrmProgressBarIndeterminate> indicator_;
};

}  // namespace brulmail
