#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace os {

// Full path of the running program file.
std::string ProgramFile();
// The running program's folder, with its trailing separator.
std::string ProgramFolder();
// Path of a sibling program in the running program's folder ("brulmain" -> "<folder>/brulmain"; Windows builds add
// ".exe").
std::string ProgramPath(std::string_view name);
// Path of a file in the program's folder; a leading separator of `name` is ignored.
std::string ProgramFolderFile(std::string_view name);

struct TFileVersion {
  uint16_t Major = 0, Minor = 0, Release = 0, Build = 0;
};
// A program may register its own version at start-up; otherwise the build's version is reported.
void SetProgramVersion(const TFileVersion& version);
// Clears the registered version, so that GetProgramVersion reports none.
void ClearProgramVersion();
// "major.minor.release.build", or "" when the program has no version.
std::string GetProgramVersion();
// Parses "a.b.c.d" (each part 0..65535); false when the text is not such a version.
bool ParseFileVersion(std::string_view text, TFileVersion& out);

// True when `path` names an existing regular file / folder.
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

}  // namespace os
