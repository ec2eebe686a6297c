#pragma once
// File services of the companion programs: copies that keep the source's date, free file names, and the
// reading of stored flags.
#include <string>

namespace core {

// Copies in blocks of 16 KB, letting the window messages run between blocks; creates the target's folder
// (owner-only) when missing, writes the copy 0600 and gives it the source's modification time. False, and
// nothing written, when the source cannot be opened.
bool CopyFileKeepDate(const std::string& source, const std::string& target);
// The path when no such file exists, else the first free one of name_2.ext, name_3.ext ...
std::string UniqueFileName(const std::string& path);
// "T" or "TRUE" in any letter case.
bool TextToBool(const std::string& text);
// Whether the editor of formatted mail bodies needs an installer notice on this system: never here, the
// editor is built in.
bool NeedsHtmlEditorNotice();

}  // namespace core
