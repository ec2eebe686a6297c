/*
 * Runs the folder dialog and compares folder paths part by part; the two functions share no state,
 * and the chosen folder is not compared with the root here.
 */
#include "platform/ui/controls/folder_picker.h"

#include <filesystem>

#include "platform/ui/model/dialogs.h"

namespace ui {

namespace {
std::filesystem::path FolderPathOf(const std::string& folder) {
  std::filesystem::path p = std::filesystem::path(folder).lexically_normal();
  if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();  // "a/b/" as "a/b"
  return p;
}
}  // namespace

bool FolderIsWithin(const std::string& folder, const std::string& root) {
  if (root.empty()) return true;
  const std::filesystem::path f = FolderPathOf(folder), r = FolderPathOf(root);
  auto fi = f.begin();
  // Comparing whole path parts keeps "/data/ab" out of the root "/data/a", which a plain text
  // prefix test would let in.
  for (auto ri = r.begin(); ri != r.end(); ++ri, ++fi)
    if (fi == f.end() || *fi != *ri) return false;
  return true;
}

bool BrowseForFolder(const std::string& caption, const std::string& startFolder, const std::string& rootFolder,
                     std::string& folder) {
  // chosen goes in as the folder to open at and comes back as the answer.
  std::string chosen = startFolder.empty() ? rootFolder : startFolder;
  const bool answered = rootFolder.empty() ? Dialogs().SelectFolder(caption, chosen)
                                           : Dialogs().SelectFolderIn(caption, rootFolder, chosen);
  if (!answered || chosen.empty()) {
    folder.clear();
    return false;
  }
  folder = chosen;
  return true;
}

}  // namespace ui
