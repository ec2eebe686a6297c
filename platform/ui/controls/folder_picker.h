#pragma once
#include <string>

namespace ui {

// The desktop's folder picker through the dialogs service (scripted tests answer it as a folder dialog).
// It opens at the start folder, or at the root folder when no start folder is given; with a root the desktop's
// picker keeps the person at or below it. True and the chosen folder when one was chosen; false and an empty
// folder when the user cancelled.
bool BrowseForFolder(const std::string& caption, const std::string& startFolder, const std::string& rootFolder,
                     std::string& folder);
// Whether the folder is the root or lies below it (by its path, without reading the disk); any folder
// with no root.
bool FolderIsWithin(const std::string& folder, const std::string& root);

}  // namespace ui
