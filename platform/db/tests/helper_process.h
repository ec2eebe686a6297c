#pragma once
// The data-layer tests' second program (db_server_helper) as a process of its own: started with the
// environment changed and, for a test run by root, as another user; its answers read line by line
// within a bound; killed or waited for at the end.
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Given by the build (brul_build_paths).
extern const char* const BRUL_DB_SERVER_HELPER;

extern char** environ;

namespace testing_support {

class HelperProcess {
 public:
  struct Options {
    std::map<std::string, std::optional<std::string>> env;  // nullopt removes the variable
    std::optional<uid_t> uid;                                // run as this user (needs root)
    std::string program;                                     // another copy of the helper; empty: the built one
  };

  HelperProcess(const std::vector<std::string>& args, const Options& options = {}) {
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      if (!options.env.count(entry.substr(0, entry.find('=')))) envText.push_back(entry);
    }
    for (const auto& [name, value] : options.env)
      if (value) envText.push_back(name + "=" + *value);
    std::vector<char*> argv, envp;
    std::vector<std::string> argText = args;
    argText.insert(argText.begin(), options.program.empty() ? std::string(BRUL_DB_SERVER_HELPER) : options.program);
    for (std::string& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {  // only calls safe after a fork until exec
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      if (options.uid && (setgroups(0, nullptr) != 0 || setresgid(*options.uid, *options.uid, *options.uid) != 0 ||
                          setresuid(*options.uid, *options.uid, *options.uid) != 0))
        _exit(126);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
  }
  ~HelperProcess() {
    Kill();
    if (out_ >= 0) close(out_);
  }
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;

  bool Started() const { return pid_ > 0; }

  // The next line the helper says (without its end), or what came before it ended or the time ran out.
  std::string ReadLine(std::chrono::milliseconds within = std::chrono::seconds(30)) {
    auto deadline = std::chrono::steady_clock::now() + within;
    size_t end;
    while ((end = said_.find('\n')) == std::string::npos && out_ >= 0 && std::chrono::steady_clock::now() < deadline) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[512];
      ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) break;
      said_.append(buf, static_cast<size_t>(n));
    }
    if (end == std::string::npos) end = said_.size();
    std::string line = said_.substr(0, end);
    said_.erase(0, end + 1);
    return line;
  }

  // The helper's exit status; -1 when a signal ended it, or when it had not ended within the time
  // (it is then killed).
  int Wait(std::chrono::milliseconds within = std::chrono::seconds(30)) {
    std::optional<int> status = Reap(within);
    if (!status) {
      Kill();
      return -1;
    }
    return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  }

  // Sends the signal; true when the helper ended within the time (else it is killed).
  bool Stop(int signal, std::chrono::milliseconds within = std::chrono::seconds(10)) {
    if (pid_ <= 0) return true;
    kill(pid_, signal);
    if (Reap(within)) return true;
    Kill();
    return false;
  }

  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
  }

 private:
  std::optional<int> Reap(std::chrono::milliseconds within) {
    auto deadline = std::chrono::steady_clock::now() + within;
    while (pid_ > 0) {
      int status = 0;
      pid_t r = waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        pid_ = 0;
        return status;
      }
      if (r < 0 || std::chrono::steady_clock::now() >= deadline) break;
      usleep(20000);
    }
    return std::nullopt;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::string said_;
};

}  // namespace testing_support
