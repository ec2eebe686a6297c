#pragma once
// A stand-in for the text-message server: listens on a loopback port of its own and keeps the posts it
// receives (sender and text), for tests of the text-message client.
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/tcp_line.h"
#include "platform/net/text_message.h"

namespace testing_support {

class TTextMessageServer {
 public:
  struct TPost {
    std::string Sender, Text;
  };
  TTextMessageServer()
      : server_([this](const std::string& line, const std::string&) {
          TPost post;
          if (!net::DecodeTextMessage(line, post.Sender, post.Text)) return;
          std::lock_guard<std::mutex> lock(lock_);
          posts_.push_back(post);
        }) {
    // A few ports away from the real one, so a server on this machine is never reached.
    for (uint16_t port = 46711; port < 46761 && !server_.Active(); ++port) server_.Start(port, "127.0.0.1");
  }
  uint16_t Port() const { return server_.Port(); }
  bool Active() const { return server_.Active(); }
  // The posts once `count` arrived, or what arrived within two seconds.
  std::vector<TPost> Posts(size_t count = 1) {
    for (int i = 0; i < 200; ++i) {
      {
        std::lock_guard<std::mutex> lock(lock_);
        if (posts_.size() >= count) return posts_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::lock_guard<std::mutex> lock(lock_);
    return posts_;
  }

 private:
  std::mutex lock_;
  std::vector<TPost> posts_;
  net::TTcpLineServer server_;
};

}  // namespace testing_support
