#include "platform/os/launch.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace os {

namespace {

std::vector<std::string>& OpenerOverride() {
  static std::vector<std::string> command;
  return command;
}

// Reads the errno a child wrote before exec failed; 0 when exec succeeded (the pipe closed on exec).
int ReadExecError(int fd) {
  int err = 0;
  ssize_t n;
  do {
    n = read(fd, &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  close(fd);
  return n == static_cast<ssize_t>(sizeof err) ? err : 0;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// A started program gets only standard input, output and error: an inherited database socket would keep the
// parent's connection, and its record locks, alive until the child ends, long after the parent died.
// Marked close-on-exec rather than closed, so that the report pipe still carries a failed exec's error.
void KeepOnlyStandardDescriptors() {
#ifdef CLOSE_RANGE_CLOEXEC
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
  rlimit limit{};
  const long last = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                        ? static_cast<long>(limit.rlim_cur)
                        : 65536;
  for (long fd = 3; fd < last; ++fd) {
    const int flags = fcntl(static_cast<int>(fd), F_GETFD);
    if (flags >= 0 && !(flags & FD_CLOEXEC)) fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC);
  }
}

[[noreturn]] void ExecOrReport(const char* program, char* const argv[], int report_fd) {
  KeepOnlyStandardDescriptors();
  execvp(program, argv);
  const int err = errno;
  [[maybe_unused]] ssize_t ignored = write(report_fd, &err, sizeof err);
  _exit(127);
}

}  // namespace

TStartResult StartProgram(const std::string& program, const std::vector<std::string>& args, bool wait) {
  TStartResult result;
  if (program.empty()) {
    result.Error = "No program given.";
    return result;
  }
  // Everything the child needs is made before fork: after it only async-signal-safe calls are allowed.
  std::vector<std::string> owned;
  owned.reserve(args.size() + 1);
  owned.push_back(program);
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    result.Error = std::string("Cannot start ") + program + ": " + std::strerror(errno);
    return result;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    result.Error = std::string("Cannot start ") + program + ": " + std::strerror(errno);
    return result;
  }
  if (pid == 0) {
    close(fds[0]);
    if (!wait) {
      // A grandchild that init adopts, so nobody has to reap it.
      setsid();
      const pid_t grandchild = fork();
      if (grandchild < 0) {
        const int err = errno;
        [[maybe_unused]] ssize_t ignored = write(fds[1], &err, sizeof err);
        _exit(127);
      }
      if (grandchild > 0) _exit(0);
    }
    ExecOrReport(program.c_str(), argv.data(), fds[1]);
  }
  close(fds[1]);
  const int exec_error = ReadExecError(fds[0]);
  const int code = WaitFor(pid);
  if (exec_error != 0) {
    result.Error = std::string("Cannot start ") + program + ": " + std::strerror(exec_error);
    return result;
  }
  result.Started = true;
  if (wait) result.ExitCode = code;
  return result;
}

void SetDocumentOpener(std::vector<std::string> command) { OpenerOverride() = std::move(command); }

std::vector<std::string> DocumentOpener() {
  if (!OpenerOverride().empty()) return OpenerOverride();
  return {"xdg-open"};
}

TStartResult OpenDocument(const std::string& path) {
  std::vector<std::string> command = DocumentOpener();
  const std::string program = command.front();
  command.erase(command.begin());
  command.push_back(path);
  return StartProgram(program, command, false);
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace os
