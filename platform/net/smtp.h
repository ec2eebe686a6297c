#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/base/exception.h"

namespace net {

// Why a message was not sent.
enum class TSmtpFailure {
  Settings,    // the settings cannot be used (no host, a bad port, a login without user name or password)
  Message,     // no recipient, an address that is none, a header value with a line break
  Attachment,  // an attachment cannot be read
  Connect,     // the server cannot be reached
  Tls,         // no secure connection (no STARTTLS, an untrusted certificate)
  Login,       // the server refused the user name and password
  Rejected,    // the server refused the sender, a recipient or the message
  TimedOut,
  Failed,
};

class ESmtpError : public base::Exception {
 public:
  ESmtpError(const std::string& message, TSmtpFailure failure, std::string reply = {})
      : Exception(message), failure_(failure), reply_(std::move(reply)) {}
  TSmtpFailure Failure() const { return failure_; }
  const std::string& ServerReply() const { return reply_; }  // the server's last answer ("535 5.7.8 ...")

 private:
  TSmtpFailure failure_;
  std::string reply_;
};

// Where and how to send. The connection is always encrypted: port 465 speaks TLS from the start, any other
// port must offer STARTTLS. Only a server on this computer (localhost, 127.0.0.1, ::1) may be spoken to in
// plain text, and only with Secure off.
struct TSmtpSettings {
  std::string Host;
  int Port = 587;
  bool Secure = true;
  bool Authenticate = false;
  std::string UserName;
  std::string Password;  // as the caller deciphered it; it goes to the server and nowhere else
  int TimeoutMs = 30000;        // to connect, and for each answer of the server
  int TotalTimeoutMs = 0;       // the whole conversation; 0: as long as the server keeps answering
  std::string CaFile;           // certificates to trust instead of the system's
};

struct TMailMessage {
  std::string From;             // the sender's address
  std::string FromDisplayName;  // shown beside it (UTF-8)
  std::vector<std::string> To, Cc, Bcc;  // empty entries are skipped
  std::string Subject;          // UTF-8
  std::string HtmlBody;         // empty: a plain-text message
  std::string PlainBody;        // the plain-text part beside the HTML one
  std::vector<std::string> Attachments;  // file paths
};

// True for a host name that names this computer.
bool IsLoopbackHost(const std::string& host);

// Raises ESmtpError (TSmtpFailure::Message) for a message that must not be sent: no recipient, an address
// that is none, a line break in an address, the sender's name or the subject.
void CheckMailMessage(const TMailMessage& message);

// The message as sent: headers (non-ASCII ones as RFC 2047 words), a multipart/alternative body of the plain
// and the HTML text (quoted-printable, UTF-8), and the attachments (base64) in a multipart/mixed around it.
// Pictures the HTML names by file:// addresses go once each as inline parts of a multipart/related beside the
// HTML, which names them by cid:; raises ESmtpError (TSmtpFailure::Attachment) when such a file cannot be read
// or is no picture. Bcc addresses get no header. Lines end with CR LF.
std::string BuildMimeMessage(const TMailMessage& message);

// One header value as RFC 2047 encoded words when it holds anything but printable ASCII.
std::string EncodeHeaderWord(const std::string& text);

// Sends the message. Raises ESmtpError naming the failure, with the server's answer when it gave one.
void SendMail(const TSmtpSettings& settings, const TMailMessage& message);

}  // namespace net
