#pragma once
#include <string>
#include <vector>

#include "platform/os/launch.h"

namespace os {

// A message handed to the desktop's mail program to be finished and sent there.
struct TDesktopMail {
  std::vector<std::string> To, Cc, Bcc;  // empty entries are skipped
  std::string Subject;
  std::string Body;  // plain text; line breaks are kept
  std::vector<std::string> Attachments;  // file paths
};

// The arguments for xdg-email, one per value: "--utf8", "--cc" and an address, "--bcc" and an address,
// "--subject" and the subject, "--body" and the body, "--attach" and a path, then the To addresses. Raises
// base::Exception for an address that is none (or could pass for an option) and for a line break in the
// subject or a path.
std::vector<std::string> DesktopMailArguments(const TDesktopMail& mail);
// Runs xdg-email (from the PATH) with those arguments and waits for it: exit code 0 means the mail program
// has the message; xdg-email's codes otherwise (3: no mail program found).
TStartResult ComposeInDesktopMail(const TDesktopMail& mail);

}  // namespace os
