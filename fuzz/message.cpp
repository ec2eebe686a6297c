// brulsend's message file: the JSON the mail program hands over, read into the mail settings and message.
#include <cstdint>
#include <string>

#include "apps/brulsend/message_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  net::TSmtpSettings settings;
  net::TMailMessage message;
  try {
    brulsend::ReadMessageFile(std::string(reinterpret_cast<const char*>(data), size), settings, message);
  } catch (const brulsend::EMessageFileInvalid&) {
  }
  return 0;
}
