#pragma once
// Runs a piece of a test in a child process with a ceiling on its memory and its time, for readers whose fault
// is to take gigabytes or to run for ever on a small hostile input: the child is stopped at the ceiling instead
// of the machine. The ceilings are many times what the sound reading takes; they catch a runaway, not a
// slow machine. Under the address sanitizer, which reserves terabytes of address space, only the time counts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define BRUL_BOUNDED_RUN_ASAN
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRUL_BOUNDED_RUN_ASAN
#endif
#endif

namespace testing_support {

// How the child ended: "finished", or what stopped it. The checks of the test made in the child count: one
// that fails there ends it as "failed a check".
inline std::string RunBounded(const std::function<void()>& work, unsigned seconds, size_t megabytes) {
  const bool failedBefore = ::testing::Test::HasFailure();
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return "cannot fork";
  if (child == 0) {
#if !defined(BRUL_BOUNDED_RUN_ASAN)
    // The ceiling is above what the process has already mapped.
    size_t mapped = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      unsigned long pages = 0;
      if (std::fscanf(f, "%lu", &pages) == 1) mapped = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
      std::fclose(f);
    }
    const rlimit limit{mapped + (megabytes << 20), mapped + (megabytes << 20)};
    setrlimit(RLIMIT_AS, &limit);
#else
    (void)megabytes;
#endif
    alarm(seconds);
    int code = 0;
    try {
      work();
      if (!failedBefore && ::testing::Test::HasFailure()) code = 5;
    } catch (const std::bad_alloc&) {
      code = 3;
    } catch (...) {
      code = 4;
    }
    std::fflush(nullptr);
    _exit(code);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return "lost the child";
  if (WIFSIGNALED(status))
    return WTERMSIG(status) == SIGALRM ? "ran past " + std::to_string(seconds) + " s"
                                       : "stopped by signal " + std::to_string(WTERMSIG(status));
  switch (WEXITSTATUS(status)) {
    case 0: return "finished";
    case 3: return "ran out of its " + std::to_string(megabytes) + " MB";
    case 4: return "threw";
    case 5: return "failed a check";
    default: return "exit " + std::to_string(WEXITSTATUS(status));
  }
}

}  // namespace testing_support
