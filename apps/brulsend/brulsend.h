#pragma once
// brulsend: the suite's outside mail sender. It reads one message file, sends the message over SMTP and ends.
//
//   brulsend TOKEN MESSAGE_FILE RESULT_FILE
//
// TOKEN is the installation's sender token (sender_token.h); the message file's strings may use the escapes
// \' and \v besides JSON's own.
//
// The message file is JSON: {"Host":..., "Port":587, "Secure":true, "Timeout":30000 (milliseconds),
// "Authenticate":true, "UserName":..., "Password":..., "From":..., "FromDisplayName":..., "Subject":...,
// "Body": the HTML body, "PlainBody": the plain-text part (optional; made from the HTML when missing),
// "To":[...], "Cc":[...], "Bcc":[...], "Attachments":[file paths]}. It carries a password, so it must be a
// file of this user's that nobody else may read (mode 0600); it is deleted as soon as it has been read,
// whether it was usable or not. On failure the result file gets the reason (with the server's answer when
// it gave one), created 0600; on success it is not written and "Sent" goes to standard output. The password
// is never written anywhere.
//
// The exit code names the outcome:
namespace brulsend {

enum TExitCode : int {
  kSent = 0,
  kUsage = 2,               // not the three arguments
  kMessageFileUnreadable = 3,  // missing, not this user's own, open to others, unreadable
  kMessageFileInvalid = 4,  // not JSON, or a member of the wrong type
  kSettings = 5,            // no server, a bad port, authentication without user name or password
  kMessageRefused = 6,      // no recipient, an address that is none, a line break in a header value
  kAttachment = 7,          // an attachment cannot be read
  kConnect = 8,             // the server cannot be reached
  kTls = 9,                 // no secure connection (the server offers no STARTTLS, an untrusted certificate)
  kLogin = 10,              // the server refused the login
  kRejected = 11,           // the server refused the sender, a recipient or the message
  kTimedOut = 12,           // the server did not answer in time
  kFailed = 13,             // anything else
  kToken = 14,              // the first argument is not the sender token
};

// The program's body, for main and for tests in the same process.
int Run(int argc, char** argv);

}  // namespace brulsend
