#pragma once
// The message file's contents (brulsend.h describes its members) read into the mail settings and message.
#include <stdexcept>
#include <string>

#include "platform/net/smtp.h"

namespace brulsend {

// The reason a message file cannot be used, as brulsend reports it.
class EMessageFileInvalid : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raises EMessageFileInvalid for text that is not JSON, a member of the wrong type, or a number out of range.
void ReadMessageFile(const std::string& text, net::TSmtpSettings& settings, net::TMailMessage& message);

}  // namespace brulsend
