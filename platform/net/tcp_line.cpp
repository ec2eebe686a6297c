/*
 * Receives and sends single text lines over TCP. On the receiving side an accept thread gives each
 * accepted connection its own thread, which reads up to the first line feed, closes the socket and
 * then calls the handler, so handler calls can overlap. These threads share the stop flag and the
 * read end of a pipe; stopping sets the flag, writes one byte to the pipe, joins the threads and
 * only then closes the descriptors. The sending side uses no threads: it connects, writes and
 * closes.
 */
#include "platform/net/tcp_line.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace net {

namespace {

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// A connected socket to the host and port within the time-out, or -1.
int ConnectWithin(const std::string& host, uint16_t port, int timeoutMs) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) return -1;
  int connected = -1;
  for (addrinfo* a = found; a && connected < 0; a = a->ai_next) {
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    // Non-blocking only while connecting, so that poll can limit the wait. The former flags come
    // back on success; otherwise the send in SendTcpLine could fail with EAGAIN instead of
    // waiting.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
    if (rc != 0 && errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      // The socket turns writable when the attempt ends, whether it worked or not; SO_ERROR tells
      // the two apart.
      if (::poll(&p, 1, timeoutMs) == 1) {
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        rc = error == 0 ? 0 : -1;
      } else {
        rc = -1;
      }
    }
    if (rc == 0) {
      ::fcntl(fd, F_SETFL, flags);
      connected = fd;
    } else {
      ::close(fd);
    }
  }
  ::freeaddrinfo(found);
  return connected;
}

std::string PeerAddress(const sockaddr_storage& address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET)
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
  else if (address.ss_family == AF_INET6)
    ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
  return text;
}

}  // namespace

TTcpLineServer::TTcpLineServer(TLineHandler handler) : handler_(std::move(handler)) {}

TTcpLineServer::~TTcpLineServer() { Stop(); }

bool TTcpLineServer::Start(uint16_t port, const std::string& bindAddress) {
  if (Active()) return false;
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  if (::inet_pton(AF_INET, bindAddress.c_str(), &address.sin_addr) != 1 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return false;
  }
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    ::close(fd);
    return false;
  }
  // The members are set after the last step that can return false, so a failed Start leaves
  // Active() false, and before the thread starts, because AcceptLoop reads them.
  listenFd_ = fd;
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];
  port_ = port;
  stopping_ = false;
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

// Must not be called from the handler: it joins the threads the handler runs on.
void TTcpLineServer::Stop() {
  if (!Active()) return;
  stopping_ = true;
  const char wake = 1;
  [[maybe_unused]] ssize_t written = ::write(wakeWrite_, &wake, 1);
  // The accept thread ends first, so no connection can be added after the list is swapped out
  // below.
  if (acceptThread_.joinable()) acceptThread_.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard<std::mutex> guard(connectionsLock_);
    connections.swap(connections_);
  }
  for (std::thread& t : connections)
    if (t.joinable()) t.join();
  CloseFd(listenFd_);
  CloseFd(wakeRead_);
  CloseFd(wakeWrite_);
  port_ = 0;
}

void TTcpLineServer::AcceptLoop() {
  while (!stopping_) {
    pollfd p[2] = {{listenFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The wake byte is left in the pipe, so it also ends the poll of the connection threads.
    if (stopping_ || (p[1].revents & POLLIN)) return;
    if (!(p[0].revents & POLLIN)) continue;
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> guard(connectionsLock_);
    connections_.emplace_back([this, fd, address = PeerAddress(peer)] { ReadConnection(fd, address); });
  }
}

void TTcpLineServer::ReadConnection(int fd, std::string peer) {
  std::string line;
  bool complete = false;
  // One deadline for the whole line: a sender that trickles bytes does not extend it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LineTimeoutMs);
  char buffer[512];
  while (!complete && !stopping_) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    pollfd p[2] = {{fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (::poll(p, 2, static_cast<int>(std::min<long long>(left, 200))) <= 0) continue;
    if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n && !complete; ++i) {
      // Bytes past the limit are read but dropped: with 9000 bytes before the line feed, the
      // handler gets the first 8192.
      if (buffer[i] == '\n') complete = true;
      else if (line.size() < MaxLineLength) line += buffer[i];
    }
  }
  ::close(fd);
  if (!complete || stopping_) return;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  try {
    if (handler_) handler_(line, peer);
  } catch (...) {
    // A line the receiver cannot take is dropped; the sender gets no answer either way.
  }
}

bool SendTcpLine(const std::string& host, uint16_t port, const std::string& line, int timeoutMs) {
  int fd = ConnectWithin(host, port, timeoutMs);
  if (fd < 0) return false;
  const std::string data = line + "\r\n";
  size_t sent = 0;
  while (sent < data.size()) {
    // May take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into an
    // error here instead of a SIGPIPE.
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  ::close(fd);
  return sent == data.size();
}

bool CanConnectTcp(const std::string& host, uint16_t port, int timeoutMs) {
  int fd = ConnectWithin(host, port, timeoutMs);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace net
