#pragma once
#include <string>

namespace os {

// The computer's name and the first IPv4 address it resolves to, as dotted decimal. On failure the result is false and
// `error_text` says why; the two outputs are then empty.
bool GetHostNameAndAddress(std::string& host_name, std::string& address, std::string& error_text);

// The operating system's id of this process.
int GetProcessId();

}  // namespace os
