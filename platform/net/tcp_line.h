#pragma once
// One line over one TCP connection: a server that hands each connection's line to a callback (on the
// connection's own thread), and a client that connects, sends a line ended by CR LF and disconnects.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace net {

class TTcpLineServer {
 public:
  // The line without its CR LF, and the address of the connecting side.
  using TLineHandler = std::function<void(const std::string& line, const std::string& peerAddress)>;
  // A connection's line may be this long at most; the rest is cut off.
  static constexpr size_t MaxLineLength = 8192;
  // A connection that sends no complete line within this time is dropped.
  static constexpr int LineTimeoutMs = 5000;

  explicit TTcpLineServer(TLineHandler handler);
  ~TTcpLineServer();
  TTcpLineServer(const TTcpLineServer&) = delete;
  TTcpLineServer& operator=(const TTcpLineServer&) = delete;

  // Listens on the port of the address ("0.0.0.0": all local addresses); false when it cannot be bound.
  bool Start(uint16_t port, const std::string& bindAddress = "0.0.0.0");
  // Stops listening and waits for the connections being read.
  void Stop();
  bool Active() const { return listenFd_ >= 0; }
  uint16_t Port() const { return port_; }

 private:
  void AcceptLoop();
  void ReadConnection(int fd, std::string peer);
  TLineHandler handler_;
  int listenFd_ = -1, wakeRead_ = -1, wakeWrite_ = -1;
  uint16_t port_ = 0;
  std::thread acceptThread_;
  std::mutex connectionsLock_;
  std::vector<std::thread> connections_;
  std::atomic<bool> stopping_{false};
};

// Connects within the time-out, sends the line and CR LF, and disconnects; false when any step fails.
bool SendTcpLine(const std::string& host, uint16_t port, const std::string& line, int timeoutMs = 3000);
// Whether a connection can be made within the time-out (it is closed at once).
bool CanConnectTcp(const std::string& host, uint16_t port, int timeoutMs = 3000);

}  // namespace net
