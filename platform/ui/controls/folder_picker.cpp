#include "platform/ui/controls/folder_picker.h"

#include "platform/ui/model/dialogs.h"

namespace ui {

bool BrowseForFolder(const std::string& caption, const std::string& startFolder, const std::string& rootFolder,
                     std::string& folder) {
  std::string chosen = startFolder.empty() ? rootFolder : startFolder;
  if (!Dialogs().SelectFolder(caption, chosen) || chosen.empty()) {
    folder.clear();
    return false;
  }
  folder = chosen;
  return true;
}

}  // namespace ui
