/*
 * Turns a sender and a text into a single tab-separated line and back, and posts such a line for a
 * client. A post runs in a fixed order on the calling thread: the host is resolved, then the
 * encoded line is sent, and the first step that fails raises its own event and ends the post.
 */
#include "platform/net/text_message.h"

#include <cctype>

#include <netdb.h>
#include <sys/socket.h>

#include "platform/net/tcp_line.h"

namespace net {

std::string EncodeTextMessage(const std::string& sender, const std::string& text) {
  std::string line = sender + "\t";
  for (char c : text) {
    switch (c) {
      // The backslash is escaped too, so a typed backslash and "n" travel as two backslashes and
      // "n" and do not come back as a line feed.
      case '\\': line += "\\\\"; break;
      case '\t': line += "\\t"; break;
      case '\r': line += "\\r"; break;
      case '\n': line += "\\n"; break;
      default: line += c;
    }
  }
  return line;
}

bool DecodeTextMessage(const std::string& line, std::string& sender, std::string& text) {
  // The first tab ends the sender; the encoder writes tabs of the text as escapes.
  const size_t tab = line.find('\t');
  if (tab == std::string::npos) return false;
  sender = line.substr(0, tab);
  text.clear();
  for (size_t i = tab + 1; i < line.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (line[i] != '\\' || i + 1 == line.size()) {
      text += line[i];
      continue;
    }
    const char next = line[++i];
    text += next == 't' ? '\t' : next == 'r' ? '\r' : next == 'n' ? '\n' : next;
  }
  return true;
}

namespace {

// Names under the reserved ".invalid" never exist: they are refused without asking a name server.
bool IsReservedInvalidName(std::string host) {
  while (!host.empty() && host.back() == '.') host.pop_back();
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The size test asks for at least one character before the suffix; the bare name is matched
  // separately.
  return host == "invalid" || (host.size() > 8 && host.compare(host.size() - 8, 8, ".invalid") == 0);
}

bool HostResolves(const std::string& host) {
  if (host.empty() || IsReservedInvalidName(host)) return false;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const bool ok = ::getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0 && found;
  if (found) ::freeaddrinfo(found);
  return ok;
}

}  // namespace

bool TTextMsgClient::PostIt(const std::string& text) {
  auto status = [this](const std::string& s) {
    if (OnStatus) OnStatus(s);
  };
  status("Resolving host " + Host);
  // Resolving apart from sending is what lets a bad host name be told from a failed connection.
  if (!HostResolves(Host)) {
    if (OnInvalidHost) OnInvalidHost();
    return false;
  }
  status("Connecting to " + Host);
  if (!SendTcpLine(Host, Port, EncodeTextMessage(FromName, text), TimeoutMs)) {
    if (OnConnectionFailed) OnConnectionFailed();
    return false;
  }
  status("Message sent");
  if (OnMessageSent) OnMessageSent();
  return true;
}

}  // namespace net
