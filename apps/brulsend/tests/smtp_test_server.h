#pragma once
// The small SMTP server on 127.0.0.1 the sender's tests deliver to (python3 with aiosmtpd): each message
// it receives is written as N.json into the folder given.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

// The folder of smtp_test_server.py, given by the build.
extern const char* const BRULSEND_TEST_DIR;

namespace brulsend_test {

namespace fs = std::filesystem;

// The Python server, started per test and ended with it; it ends by itself should the test die.
class TSmtpServer {
 public:
  TSmtpServer(const fs::path& out, const std::string& user, const std::string& password) {
    const std::string script = std::string(BRULSEND_TEST_DIR) + "/smtp_test_server.py";
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      close(toChild[1]);
      close(fromChild[0]);
      // Debian's own Python, where python3-aiosmtpd is installed, before any other on the PATH.
      const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
      execlp(python, python, script.c_str(), out.c_str(), user.c_str(), password.c_str(),
             "60", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    stdin_ = toChild[1];
    // The port comes as the first line, within a bounded wait.
    std::string line;
    pollfd p{fromChild[0], POLLIN, 0};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
      if (poll(&p, 1, 200) <= 0) continue;
      char buf[64];
      ssize_t n = read(fromChild[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, static_cast<size_t>(n));
    }
    close(fromChild[0]);
    port_ = std::atoi(line.c_str());
  }
  ~TSmtpServer() {
    if (stdin_ >= 0) close(stdin_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  int Port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int port_ = 0;
};


}  // namespace brulsend_test
