#pragma once
// The client of the text-message server on the database server's computer: posts a sender name and a text
// as one line over TCP and reports what happened through its events, on the caller's thread.
#include <cstdint>
#include <functional>
#include <string>

namespace net {

// The line of a post: the sender name, a tab, and the text with backslashes, tabs, carriage returns and line
// feeds written as \\, \t, \r and \n, so a text of several lines stays one line.
std::string EncodeTextMessage(const std::string& sender, const std::string& text);
// False for a line without the tab.
bool DecodeTextMessage(const std::string& line, std::string& sender, std::string& text);

class TTextMsgClient {
 public:
  static constexpr uint16_t DefaultPort = 6711;
  std::string Host;
  uint16_t Port = DefaultPort;
  int TimeoutMs = 5000;
  std::string FromName;

  std::function<void(const std::string& status)> OnStatus;
  std::function<void()> OnConnectionFailed, OnInvalidHost, OnMessageSent;

  // Resolves the host (OnInvalidHost when it cannot), connects and sends (OnConnectionFailed when either
  // fails), then OnMessageSent; true when sent.
  bool PostIt(const std::string& text);
};

}  // namespace net
