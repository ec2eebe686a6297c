#pragma once
// The token the sender program requires as its first argument, and the reading of the message file's
// escapes. Both sides of the hand-off (brulmail and the sender) use these.
#include <string>

namespace brulsend {

// [Programs] EmailSenderToken of the installation settings; "VSND2026" when not set.
std::string SenderToken();

// The message file's text as strict JSON: the escapes \' and \v that the writer also uses become ' and
// \u000B; every other escape stays as it is.
std::string StrictJson(const std::string& text);

}  // namespace brulsend
