// The test programs keep memory the engine gives back; what they hand out again must read as a fresh mapping,
// and what they never handed out must really go.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kExtent = 64 * 1024;

void* MapPlain(std::size_t length) {
  return mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
}

bool AllZero(const void* p, std::size_t length) {
  const auto* bytes = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < length; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

// msync fails with ENOMEM on an address with nothing mapped there.
bool IsMapped(void* p) { return msync(p, 4096, MS_ASYNC) == 0; }

TEST(ExtentCache, MemoryHandedOutAgainIsClearedAndUsable) {
  for (const std::size_t length : {kExtent, std::size_t{69632}, std::size_t{1024 * 1024}}) {
    void* first = MapPlain(length);
    ASSERT_NE(first, MAP_FAILED);
    std::memset(first, 0xAB, length);
    ASSERT_EQ(munmap(first, length), 0);
    void* again = MapPlain(length);
    ASSERT_NE(again, MAP_FAILED);
    EXPECT_TRUE(AllZero(again, length)) << length;
    std::memset(again, 1, length);
    EXPECT_EQ(munmap(again, length), 0);
  }
}

TEST(ExtentCache, AFileMappingGivenBackIsUnmapped) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(ftruncate(fileno(file), kExtent), 0);
  void* shared = mmap(nullptr, kExtent, PROT_READ | PROT_WRITE, MAP_SHARED, fileno(file), 0);
  ASSERT_NE(shared, MAP_FAILED);
  ASSERT_EQ(munmap(shared, kExtent), 0);
  EXPECT_FALSE(IsMapped(shared));
  std::fclose(file);
}

TEST(ExtentCache, AMappingPartlyGivenBackIsNeverKept) {
  auto* extent = static_cast<char*>(MapPlain(kExtent));
  ASSERT_NE(extent, MAP_FAILED);
  ASSERT_EQ(munmap(extent + 4096, 4096), 0);
  EXPECT_FALSE(IsMapped(extent + 4096));
  // Kept, it would be handed out again with a hole in it.
  ASSERT_EQ(munmap(extent, kExtent), 0);
  EXPECT_FALSE(IsMapped(extent));
}

}  // namespace
