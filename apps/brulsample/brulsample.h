#pragma once
// brulsample: puts the sample company database back to its shipped state. It copies the shipped file
// CurrentSampleCo/Data/bruldb.fdb of the program folder over the file the alias VRDBDEMO names, after keeping
// a copy of the old one in RestoreSampleBackup. It speaks through message boxes only.
#include <string>
#include <vector>

namespace brulsample {

inline constexpr const char* kSampleAlias = "VRDBDEMO";
inline constexpr const char* kShippedFile = "bruldb.fdb";

// The file on this computer that a server name names: the path after the computer's name, or the text as it
// stands when it names no computer.
std::string SampleLocalPath(const std::string& serverName);
// The program folder the installation recorded (AppPath of the program's key), trimmed; empty without one.
std::string InstalledAppPath();

// The whole restore; args: the command line after the program name. 0 after a restore (or a "No").
int RestoreSampleCompany(const std::vector<std::string>& args);

}  // namespace brulsample
