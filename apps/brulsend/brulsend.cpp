/*
 * Runs one mail hand-off from start to exit code. Run checks the arguments and the token, reads
 * the message file, has ReadMessageFile turn its text into settings and a message, and passes both
 * to SendMail. Each step after the argument count reports its failure through Fail, which pairs
 * the reason text with an exit code.
 */
#include "apps/brulsend/brulsend.h"

#include <cstdio>
#include <string>

#include "apps/brulsend/message_file.h"
#include "apps/brulsend/sender_token.h"
#include "platform/net/smtp.h"
#include "platform/os/private_files.h"

namespace brulsend {

namespace {

// Kinds without a case of their own end as kFailed.
TExitCode CodeOf(net::TSmtpFailure f) {
  switch (f) {
    case net::TSmtpFailure::Settings: return kSettings;
    case net::TSmtpFailure::Message: return kMessageRefused;
    case net::TSmtpFailure::Attachment: return kAttachment;
    case net::TSmtpFailure::Connect: return kConnect;
    case net::TSmtpFailure::Tls: return kTls;
    case net::TSmtpFailure::Login: return kLogin;
    case net::TSmtpFailure::Rejected: return kRejected;
    case net::TSmtpFailure::TimedOut: return kTimedOut;
    default: return kFailed;
  }
}

// The reason goes to standard error first, so it is not lost when the result file cannot be
// written; that second failure is printed too, but the caller still gets the original code.
int Fail(const std::string& resultFile, TExitCode code, const std::string& text) {
  std::fprintf(stderr, "brulsend: %s\n", text.c_str());
  try {
    os::ReplacePrivateFile(resultFile, text);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brulsend: %s\n", e.what());
  }
  return code;
}

}  // namespace

int Run(int argc, char** argv) {
  // Checked before argv is read; without a known result file, the usage text goes to standard
  // error alone.
  if (argc != 4) {
    std::fprintf(stderr, "usage: brulsend TOKEN MESSAGE_FILE RESULT_FILE\n");
    return kUsage;
  }
  const std::string messageFile = argv[2], resultFile = argv[3];
  if (argv[1] != SenderToken()) return Fail(resultFile, kToken, "The sender was not started by the Vyx Email application");
  std::string bytes;
  try {
    bytes = os::ReadPrivateFile(messageFile, true);
  } catch (const std::exception& e) {
    return Fail(resultFile, kMessageFileUnreadable, e.what());
  }
  net::TSmtpSettings settings;
  net::TMailMessage message;
  try {
    ReadMessageFile(bytes, settings, message);
    bytes.assign(bytes.size(), '\0');  // the password leaves memory with the text
  } catch (const EMessageFileInvalid& e) {
    bytes.assign(bytes.size(), '\0');
    return Fail(resultFile, kMessageFileInvalid, e.what());
  }
  try {
    net::SendMail(settings, message);
  } catch (const net::ESmtpError& e) {
    return Fail(resultFile, CodeOf(e.Failure()), e.what());
  } catch (const std::exception& e) {
    return Fail(resultFile, kFailed, e.what());
  }
  std::printf("Sent\n");
  return kSent;
}

}  // namespace brulsend
