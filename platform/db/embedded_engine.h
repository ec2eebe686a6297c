#pragma once
// How this process runs the embedded engine, seen only by the data layer's own sources.
//
// The engine runs in SuperClassic mode, so that several programs of one user share a database file:
// their engines coordinate through lock files in one folder of the user's own. The client library
// reads its configuration from that folder too (FIREBIRD, FIREBIRD_LOCK), set before it starts; the
// machine's firebird.conf is included, never changed.
#include <memory>
#include <string>

namespace Firebird {
class IMaster;
}

namespace db::fb {

// $XDG_RUNTIME_DIR/brul-firebird, else brul-firebird-<uid> in the temporary folder.
std::string EmbeddedEngineFolder();

// Starts the client library (once, for Master()), after making and checking the folder and pointing the
// library at it.
Firebird::IMaster* StartClientLibrary();

// After an embedded attachment: SIGTERM and SIGINT end the program at once. The library's own handlers
// start a shutdown on another thread that, on a busy machine, can take longer than the user waits while
// the engine keeps its locks and every other program of the database waits for it.
void EndAtOnceOnSignals();

// Why this process may not open databases with the embedded engine; empty when it may.
std::string EmbeddedEngineProblem();

// Marks a database file as used through this process's lock folder, for as long as the claim lives.
// Two engines with different lock folders (another user's, or one started with another
// XDG_RUNTIME_DIR or TMPDIR) would each take the file for their own and damage it; the second is
// refused. The mark is a shared record lock far beyond the file's data, at a place of the folder's own.
class EmbeddedFileClaim {
 public:
  // The claim, or nullptr with the reason in problem. A file that cannot be read is not claimed and
  // leaves problem empty: the engine then says what is wrong with it.
  static std::unique_ptr<EmbeddedFileClaim> Take(const std::string& path, std::string& problem);
  ~EmbeddedFileClaim();
  EmbeddedFileClaim(const EmbeddedFileClaim&) = delete;
  EmbeddedFileClaim& operator=(const EmbeddedFileClaim&) = delete;

 private:
  explicit EmbeddedFileClaim(int fd) : fd_(fd) {}
  int fd_;
};

// A reason the engine could not open the database file, from the file itself; empty when none is seen.
// busyElsewhere: the engine found the file held by an engine of another mode.
std::string EmbeddedOpenProblem(const std::string& path, bool busyElsewhere);

}  // namespace db::fb
