#pragma once
#include <string>
#include <vector>

#include "platform/os/host.h"
#include "platform/os/placeholders.h"

namespace core {

using os::GetHostNameAndAddress;
using os::GetProcessId;

// Clears `text`, then asks the optional terminal-client library about the client of a remote session and keeps its
// answer program-wide (os::TerminalClientInfo) for the login's session record.
void GetTerminalClientInfo(std::string& text);

// Keeps a lock named after the application title; true when another running copy holds it.
bool IsAnotherInstanceRunning();

// "major.minor.release.build", or "" when the program has no version.
void GetProgramVersion(std::string& text);

// Loads "Appicon.ico" from the program's folder as the application icon (AppIconBytes); false when the file is missing
// or is no icon.
bool LoadAppIcon();
const std::string& AppIconBytes();

// A configured path with {APPPATH} expanded and bracketed parameters cut off.
std::string ExpandTemplatePath(const std::string& text);
// The arguments of the bracketed part: {DBPATH} is the company alias's server name, {USER} the signed-in user,
// {PASSWORD} nothing.
std::vector<std::string> ExpandUserMenuParams(const std::string& text);
os::TUserMenuValues CurrentUserMenuValues();

// Opens the document or starts the program the text names, with its bracketed arguments (programs only; a document goes
// to the desktop's opener). A missing file or folder, a refused file or no opener shows an information box and gives
// false.
bool ShellOpenDocument(const std::string& text);

}  // namespace core
