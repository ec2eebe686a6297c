#pragma once
// brulalias: database aliases in the suite's alias file, and DBPath.txt, the one line beside the programs
// that says on which computer and in which folder the databases lie ("computer:folder").
#include <functional>
#include <string>
#include <vector>

namespace brulalias {

using TSay = std::function<void(const std::string& message)>;

// Runs one command line (the arguments after the program name); every message goes to `say`.
void Run(const std::vector<std::string>& args, const TSay& say);

// One mounted file system, as /proc/self/mountinfo gives it.
struct TMount {
  std::string MountPoint, FsType, Source;
};
std::vector<TMount> ParseMountInfo(const std::string& text);

// The DBPath.txt line for an absolute folder: this computer's name and the folder, or, for a folder on a
// network file system (NFS, SMB), the server, ":" and its path there.
std::string DBPathLine(const std::string& folder, const std::vector<TMount>& mounts, const std::string& computerName);

extern const char* const kUsage;

}  // namespace brulalias
