// One line per connection, on loopback only.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/net/tcp_line.h"

namespace {

// The mutex lets the handler add pairs on one thread while the test waits on another; every
// addition wakes the waiter, which then counts again.
struct TReceived {
  std::mutex lock;
  std::condition_variable arrived;
  std::vector<std::pair<std::string, std::string>> lines;
  void Add(const std::string& line, const std::string& peer) {
    std::lock_guard<std::mutex> guard(lock);
    lines.emplace_back(line, peer);
    arrived.notify_all();
  }
  // The count is tested under the lock before sleeping, so lines that came in before the call are
  // not missed. False means that five seconds passed with too few lines.
  bool WaitFor(size_t count) {
    std::unique_lock<std::mutex> guard(lock);
    return arrived.wait_for(guard, std::chrono::seconds(5), [&] { return lines.size() >= count; });
  }
};

// A free loopback port from the given one on (tests run side by side).
uint16_t StartOnFreePort(net::TTcpLineServer& server, uint16_t from) {
  // At most 200 ports are tried: from 31558 the last is 31757, which is why the next test starts
  // at 31758. Zero tells the caller that none could be taken.
  for (uint16_t port = from; port < from + 200; ++port)
    if (server.Start(port, "127.0.0.1")) return port;
  return 0;
}

TEST(TcpLine, EachConnectionsLineReachesTheHandlerWithoutItsLineEnd) {
  TReceived received;
  net::TTcpLineServer server([&](const std::string& line, const std::string& peer) { received.Add(line, peer); });
  const uint16_t port = StartOnFreePort(server, 31558);
  ASSERT_NE(port, 0);
  EXPECT_TRUE(server.Active());
  EXPECT_TRUE(net::SendTcpLine("127.0.0.1", port, "1brulvan:PC1:SMITH> hello"));
  EXPECT_TRUE(net::SendTcpLine("127.0.0.1", port, "second"));
  ASSERT_TRUE(received.WaitFor(2));
  std::lock_guard<std::mutex> guard(received.lock);
  std::vector<std::string> lines;
  for (const auto& [line, peer] : received.lines) {
    lines.push_back(line);
    EXPECT_EQ(peer, "127.0.0.1");
  }
  // The two connections may be handled in either order, so the lines are sorted before they are
  // compared.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"1brulvan:PC1:SMITH> hello", "second"}));
}

TEST(TcpLine, ABusyPortIsRefusedAndAStoppedServerIsUnreachable) {
  net::TTcpLineServer first([](const std::string&, const std::string&) {});
  const uint16_t port = StartOnFreePort(first, 31758);
  ASSERT_NE(port, 0);
  net::TTcpLineServer second([](const std::string&, const std::string&) {});
  // The first server still holds the port here, so this start has to fail without disturbing it,
  // which the connection below confirms.
  EXPECT_FALSE(second.Start(port, "127.0.0.1"));
  EXPECT_TRUE(net::CanConnectTcp("127.0.0.1", port, 1000));
  first.Stop();
  EXPECT_FALSE(first.Active());
  EXPECT_FALSE(net::CanConnectTcp("127.0.0.1", port, 1000));
  EXPECT_FALSE(net::SendTcpLine("127.0.0.1", port, "nobody", 1000));
}

TEST(TcpLine, AConnectionWithoutALineEndGivesNothing) {
  TReceived received;
  net::TTcpLineServer server([&](const std::string& line, const std::string& peer) { received.Add(line, peer); });
  const uint16_t port = StartOnFreePort(server, 31958);
  ASSERT_NE(port, 0);
  // The probe sends no line. It is joined before the server stops, so the attempt is over by then
  // and the handler had its chance to be called wrongly.
  std::thread silent([port] { net::CanConnectTcp("127.0.0.1", port, 1000); });
  silent.join();
  server.Stop();
  EXPECT_TRUE(received.lines.empty());
}

}  // namespace
