#pragma once
#include <string>

namespace os {

// What the optional terminal-client library tells about the client behind a remote session.
struct TTerminalClientInfo {
  bool Present = false;
  std::string ClientAddress;
  std::string ClientName;
  int Value = 0;
};

// The library file looked for: in the program's folder first, then the loader's usual search.
inline constexpr const char* kTerminalClientLibrary = "libbrulterminal.so";

// Loads the library, calls its "GetTerminalClientInforamtion" export and keeps what it gives program-wide (see
// TerminalClientInfo); unloads the library again. False, and nothing kept, when the library or its export is missing —
// the normal case outside a terminal server.
bool LoadTerminalClientInfo(const std::string& library = kTerminalClientLibrary);
const TTerminalClientInfo& TerminalClientInfo();
void ForgetTerminalClientInfo();

}  // namespace os
