#pragma once
#include <string>
#include <vector>

namespace os {

struct TStartResult {
  bool Started = false;  // the program was found and began to run
  int ExitCode = -1;     // when waited for: its exit code (128 + signal when a signal ended it)
  std::string Error;     // why it did not start
};

// Starts `program` (a path, or a name looked up on PATH) with `args` as its arguments, each handed over as it stands:
// no shell reads them, so quotes, blanks and semicolons are just characters. Without `wait` the program runs on by
// itself and is never left behind as a zombie.
TStartResult StartProgram(const std::string& program, const std::vector<std::string>& args, bool wait = false);

// Opens a document with the desktop's opener (xdg-open), the path being one argument.
TStartResult OpenDocument(const std::string& path);
// The opener command; the document path is added as its last argument. Empty restores xdg-open.
void SetDocumentOpener(std::vector<std::string> command);
std::vector<std::string> DocumentOpener();

// True when `path` is a file this user may run.
bool IsExecutableFile(const std::string& path);

}  // namespace os
