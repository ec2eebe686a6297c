/*
 * Makes folders and files that only the effective user may enter or read, and refuses ones that
 * are not so. PrivateFolder and UserDataFolder choose a location and hand it to
 * EnsurePrivateFolder, which creates what is missing and throws unless the result passes the owner
 * and mode test. WritePrivateFile puts bytes in a new file under a random name, and
 * ReplacePrivateFile renames such a file over its target. ReadPrivateFile tests the opened file
 * before reading it.
 */
#include "platform/os/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/base/exception.h"

namespace os {

namespace {

// The mask 077 takes in the group and other bits: 0700 and 0600 pass, while 0640 leaves 040 and is
// refused.
bool OwnAndClosed(const struct stat& st) { return st.st_uid == geteuid() && (st.st_mode & 077) == 0; }

std::string RandomLetters(int n) {
  std::random_device device;
  std::uniform_int_distribution<int> letter(0, 25);
  std::string out;
  for (int i = 0; i < n; ++i) out += static_cast<char>('a' + letter(device));
  return out;
}

std::string Joined(std::string folder, const std::string& name) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + name;
}

void WriteAll(int fd, const std::string& bytes, const std::string& path) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is tried again from the same offset. A short write only advances
    // `done`, and a result of 0 counts as failure so that the loop cannot spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw base::EFCreateError("Cannot write " + path + ": " + std::strerror(errno));
    done += static_cast<size_t>(n);
  }
}

// A new file that nobody else can have opened before us.
int CreateNew(const std::string& path) {
  // With O_EXCL an existing name, even a dangling link, fails with EEXIST, which WritePrivateFile
  // answers with another name. The umask can only take bits away from 0600.
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

}  // namespace

void EnsurePrivateFolder(const std::string& path) {
  // ENOENT means that a parent is missing. Other errors, such as EEXIST for a folder already
  // there, fall through to the lstat below, which decides.
  if (mkdir(path.c_str(), 0700) != 0 && errno == ENOENT) {
    const std::string parent = std::filesystem::path(path).lexically_normal().parent_path().string();
    if (!parent.empty() && parent != path) {
      // For /x/a/b with only /x present, this makes /x/a and the mkdir below makes b; with /x
      // missing too, the call recurses on /x/a.
      if (mkdir(parent.c_str(), 0700) != 0 && errno == ENOENT) EnsurePrivateFolder(parent);
    }
    mkdir(path.c_str(), 0700);
  }
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !OwnAndClosed(st))
    throw base::EFCreateError("The folder " + path + " is not this user's own or others may enter it");
}

bool IsPrivateFolder(const std::string& folder) {
  struct stat st {};
  return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && OwnAndClosed(st);
}

std::string PrivateFolder(const std::string& name) {
  std::string base;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && IsPrivateFolder(runtime)) {
    base = runtime;
  } else {
    std::error_code error;
    std::string temp = std::filesystem::temp_directory_path(error).string();
    if (error || temp.empty()) temp = "/tmp";
    // The user id keeps users apart in a shared temporary folder. If someone else already holds
    // this name, EnsurePrivateFolder throws.
    base = Joined(temp, "brul-" + std::to_string(geteuid()));
    EnsurePrivateFolder(base);
  }
  if (name.empty()) return base;
  std::string folder = Joined(base, name);
  EnsurePrivateFolder(folder);
  return folder;
}

std::string WritePrivateFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                             const std::string& bytes) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    std::string path = Joined(folder, prefix + RandomLetters(10) + suffix);
    int fd = CreateNew(path);
    if (fd < 0) {
      // Only a name already taken is worth another try; other errors would come back for each new
      // name.
      if (errno == EEXIST) continue;
      throw base::EFCreateError("Cannot create " + path + ": " + std::strerror(errno));
    }
    try {
      WriteAll(fd, bytes, path);
    } catch (...) {
      // The caller never learns the random path, so a partly written file has to be removed here.
      close(fd);
      unlink(path.c_str());
      throw;
    }
    // close may report a delayed write error, so the file counts as written only after it
    // succeeds.
    if (close(fd) != 0) {
      unlink(path.c_str());
      throw base::EFCreateError("Cannot write " + path + ": " + std::strerror(errno));
    }
    return path;
  }
  throw base::EFCreateError("Cannot create a new file in " + folder);
}

void ReplacePrivateFile(const std::string& path, const std::string& bytes) {
  const std::filesystem::path target(path);
  std::string folder = target.parent_path().string();
  if (folder.empty()) folder = ".";
  // The new file sits in the target's own folder because rename cannot cross file systems. For
  // /d/a.txt it is named ".a.txt.", ten letters, ".part".
  std::string temp = WritePrivateFile(folder, "." + target.filename().string() + ".", ".part", bytes);
  if (rename(temp.c_str(), path.c_str()) != 0) {
    // Saved first, since unlink may change errno.
    const int err = errno;
    unlink(temp.c_str());
    throw base::EFCreateError("Cannot write " + path + ": " + std::strerror(err));
  }
}

std::string ReadPrivateFile(const std::string& path, bool remove) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw base::EFOpenError("Cannot open " + path + ": " + std::strerror(errno));
  struct stat st {};
  // fstat looks at the opened file itself, so the file tested is the one read even if the path is
  // renamed meanwhile.
  const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && OwnAndClosed(st);
  // The open descriptor keeps the contents readable after the unlink, so the name is gone even
  // when the read below fails.
  if (remove) unlink(path.c_str());
  if (!ok) {
    close(fd);
    throw base::EFOpenError("The file " + path + " is not this user's own or others may read it");
  }
  std::string bytes;
  char buffer[16384];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      close(fd);
      throw base::EFOpenError("Cannot read " + path + ": " + std::strerror(err));
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return bytes;
}

std::string UserDataFolder(const std::string& name) {
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // A relative $XDG_DATA_HOME is passed over. With HOME=/home/u and name "mail" the result is
  // /home/u/.local/share/brul/mail.
  const std::string base = data && *data == '/' ? std::string(data) : std::string(home ? home : "") + "/.local/share";
  const std::string folder = base + "/brul/" + name;
  EnsurePrivateFolder(folder);
  return folder;
}

}  // namespace os
