#include "apps/brulsend/brulsend.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "apps/brulsend/sender_token.h"
#include "platform/net/smtp.h"
#include "platform/os/private_files.h"
#include "platform/ui/drawing/html_document.h"

namespace brulsend {

namespace {

struct TInvalid {
  std::string what;
};

std::string Text(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return {};
  if (!it->is_string()) throw TInvalid{std::string(key) + " is not a text"};
  return it->get<std::string>();
}

bool Flag(const nlohmann::json& j, const char* key, bool fallback) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  if (!it->is_boolean()) throw TInvalid{std::string(key) + " is not true or false"};
  return it->get<bool>();
}

int Number(const nlohmann::json& j, const char* key, int fallback) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  if (!it->is_number()) throw TInvalid{std::string(key) + " is not a number"};
  return static_cast<int>(it->get<double>());
}

std::vector<std::string> Texts(const nlohmann::json& j, const char* key) {
  std::vector<std::string> out;
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return out;
  if (!it->is_array()) throw TInvalid{std::string(key) + " is not a list"};
  for (const auto& v : *it) {
    if (!v.is_string()) throw TInvalid{std::string(key) + " holds something other than texts"};
    out.push_back(v.get<std::string>());
  }
  return out;
}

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
    nlohmann::json j = nlohmann::json::parse(StrictJson(bytes));
    bytes.assign(bytes.size(), '\0');  // the password leaves memory with the text
    if (!j.is_object()) throw TInvalid{"the message is not a JSON object"};
    settings.Host = Text(j, "Host");
    settings.Port = Number(j, "Port", 587);
    settings.Secure = Flag(j, "Secure", true);
    settings.TimeoutMs = Number(j, "Timeout", 30000);
    if (settings.TimeoutMs < 1) settings.TimeoutMs = 1000;
    settings.Authenticate = Flag(j, "Authenticate", false);
    settings.UserName = Text(j, "UserName");
    settings.Password = Text(j, "Password");
    message.From = Text(j, "From");
    message.FromDisplayName = Text(j, "FromDisplayName");
    message.Subject = Text(j, "Subject");
    const std::string body = Text(j, "Body");
    message.PlainBody = Text(j, "PlainBody");
    if (ui::LooksLikeHtml(body)) {
      message.HtmlBody = body;
      if (message.PlainBody.empty()) message.PlainBody = ui::HtmlToPlainText(body);
    } else if (message.PlainBody.empty()) {
      message.PlainBody = body;
    }
    message.To = Texts(j, "To");
    message.Cc = Texts(j, "Cc");
    message.Bcc = Texts(j, "Bcc");
    message.Attachments = Texts(j, "Attachments");
  } catch (const nlohmann::json::exception& e) {
    return Fail(resultFile, kMessageFileInvalid, std::string("The message file is not valid JSON: ") + e.what());
  } catch (const TInvalid& e) {
    return Fail(resultFile, kMessageFileInvalid, "The message file cannot be used: " + e.what);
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
