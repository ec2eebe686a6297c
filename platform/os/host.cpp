/*
 * Looks up the host name, resolves it to an IPv4 address, and reports the process id; name and
 * address are filled only once both lookups have succeeded.
 */
#include "platform/os/host.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace os {

bool GetHostNameAndAddress(std::string& host_name, std::string& address, std::string& error_text) {
  host_name.clear();
  address.clear();
  error_text.clear();
  // The spare byte stays zero, so a name cut at 100 characters is still terminated.
  char buffer[101] = {};
  if (gethostname(buffer, sizeof buffer - 1) != 0) {
    error_text = std::string("The host name cannot be read: ") + std::strerror(errno);
    return false;
  }
  std::string name(buffer);
  addrinfo hints{};
  // IPv4 only, which is what makes the cast of ai_addr to sockaddr_in below valid.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(name.c_str(), nullptr, &hints, &found);
  if (rc != 0 || found == nullptr) {
    error_text = "The host name \"" + name + "\" cannot be resolved: " + gai_strerror(rc);
    if (found != nullptr) freeaddrinfo(found);
    return false;
  }
  const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
  freeaddrinfo(found);
  host_name = name;
  address = text;
  return true;
}

int GetProcessId() { return static_cast<int>(getpid()); }

}  // namespace os
