/*
 * Turns a message into the argument list of xdg-email and runs that program, waiting for it to
 * end. The list is built in full before anything starts, so a rejected address, subject or path
 * ends in an exception and no process. Options come first and the To addresses last, as bare
 * operands.
 */
#include "platform/os/desktop_mail.h"

#include <filesystem>

#include "platform/base/exception.h"
#include "platform/base/mail_address.h"

namespace os {

namespace {
void CheckAddress(const std::string& address) {
  if (!base::IsMailAddress(address)) throw base::Exception("\"" + address + "\" is not an e-mail address");
}
}  // namespace

std::vector<std::string> DesktopMailArguments(const TDesktopMail& mail) {
  std::vector<std::string> args{"--utf8"};
  for (const auto& [option, list] : {std::pair{"--cc", &mail.Cc}, std::pair{"--bcc", &mail.Bcc}})
    for (const auto& a : *list) {
      if (a.empty()) continue;
      CheckAddress(a);
      args.insert(args.end(), {option, a});
    }
  if (base::HasLineBreak(mail.Subject)) throw base::Exception("The subject holds a line break");
  if (!mail.Subject.empty()) args.insert(args.end(), {"--subject", mail.Subject});
  if (!mail.Body.empty()) args.insert(args.end(), {"--body", mail.Body});
  for (const auto& path : mail.Attachments) {
    if (path.empty()) continue;
    if (base::HasLineBreak(path)) throw base::Exception("An attachment's path holds a line break");
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    // A relative path is resolved against this process's working directory; when that fails it is
    // passed on as given.
    args.insert(args.end(), {"--attach", error ? path : full.string()});
  }
  for (const auto& a : mail.To) {
    if (a.empty()) continue;
    CheckAddress(a);
    args.push_back(a);
  }
  return args;
}

TStartResult ComposeInDesktopMail(const TDesktopMail& mail) { return StartProgram("xdg-email", DesktopMailArguments(mail), true); }

}  // namespace os
