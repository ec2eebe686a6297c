// Linked into every test program. Each test attaches a fresh copy of the template and detaches it again, and
// on detach the database engine gives its memory back with munmap. On a virtual machine each munmap flushes the
// TLB through the hypervisor, and the next test faults the same pages in again: that was most of a database
// test's system time. Here a test process keeps such mappings and hands them out again, cleared as a fresh
// mapping would be. The engine finds these definitions because the test programs export them (see brul_test).
#include <sys/mman.h>

#include <dlfcn.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::size_t kLargestKept = 4 * 1024 * 1024;
constexpr std::size_t kMostBytesKept = 256 * 1024 * 1024;

constexpr int kPlainProt = PROT_READ | PROT_WRITE;
constexpr int kPlainFlags = MAP_PRIVATE | MAP_ANONYMOUS;

bool IsPlain(void* addr, std::size_t length, int prot, int flags, int fd) {
  return addr == nullptr && length <= kLargestKept && prot == kPlainProt && flags == kPlainFlags && fd == -1;
}

// Only what was mapped here as plain memory is kept: a file mapping given back must really go.
struct TKept {
  std::mutex mutex;
  std::map<char*, std::size_t> mapped;                     // plain mappings in use, by address
  std::unordered_map<std::size_t, std::vector<void*>> free;  // given back, by length
  std::size_t freeBytes = 0;
};

TKept& Kept() {
  static auto* kept = new TKept;  // outlives every static destructor that might still unmap
  return *kept;
}

using MmapFn = void* (*)(void*, std::size_t, int, int, int, off_t);
using MunmapFn = int (*)(void*, std::size_t);

MmapFn RealMmap() {
  static const auto fn = reinterpret_cast<MmapFn>(dlsym(RTLD_NEXT, "mmap64"));
  return fn;
}

MunmapFn RealMunmap() {
  static const auto fn = reinterpret_cast<MunmapFn>(dlsym(RTLD_NEXT, "munmap"));
  return fn;
}

void* MapKeeping(void* addr, std::size_t length, int prot, int flags, int fd, off_t offset) {
  if (!IsPlain(addr, length, prot, flags, fd)) return RealMmap()(addr, length, prot, flags, fd, offset);
  auto& kept = Kept();
  {
    std::lock_guard lock(kept.mutex);
    if (auto it = kept.free.find(length); it != kept.free.end() && !it->second.empty()) {
      void* reused = it->second.back();
      it->second.pop_back();
      kept.freeBytes -= length;
      kept.mapped.emplace(static_cast<char*>(reused), length);
      std::memset(reused, 0, length);
      return reused;
    }
  }
  void* mapped = RealMmap()(addr, length, prot, flags, fd, offset);
  if (mapped != MAP_FAILED) {
    std::lock_guard lock(kept.mutex);
    kept.mapped.emplace(static_cast<char*>(mapped), length);
  }
  return mapped;
}

}  // namespace

// The engine asks for its memory through mmap64; on this platform it is the same function as mmap.
extern "C" void* mmap64(void* addr, std::size_t length, int prot, int flags, int fd, off64_t offset) noexcept {
  return MapKeeping(addr, length, prot, flags, fd, offset);
}

extern "C" void* mmap(void* addr, std::size_t length, int prot, int flags, int fd, off_t offset) noexcept {
  return MapKeeping(addr, length, prot, flags, fd, offset);
}

extern "C" int munmap(void* addr, std::size_t length) noexcept {
  {
    auto& kept = Kept();
    auto* start = static_cast<char*>(addr);
    std::lock_guard lock(kept.mutex);
    // The mapping that holds addr, if it is one of ours.
    auto it = kept.mapped.upper_bound(start);
    if (it != kept.mapped.begin() && start < std::prev(it)->first + std::prev(it)->second) {
      --it;
      const bool whole = it->first == start && it->second == length;
      kept.mapped.erase(it);  // a part given back leaves the rest untracked: it is never handed out again
      if (whole && kept.freeBytes + length <= kMostBytesKept) {
        kept.free[length].push_back(addr);
        kept.freeBytes += length;
        return 0;
      }
    }
  }
  return RealMunmap()(addr, length);
}
