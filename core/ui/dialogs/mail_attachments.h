#pragma once
// What the mail histories of customers and suppliers show of a sent mail: the files of its attachment folder,
// opened only from inside it, and its body without scripts or pictures fetched from elsewhere.
#include <string>
#include <vector>

namespace db {
class TDataSet;
}
namespace ui {
class TPopupMenu;
}

namespace coreui {

// A mail's attachment folder: FOLDERID must be a plain folder name (no separators, not "." or "..") of
// a folder inside the attachment root; the files that lie in it (symbolic links leading elsewhere are
// left out). Empty when the name is not plain or the folder is missing.
std::vector<std::string> ListMailAttachments(const std::string& attachRoot, const std::string& folderId);
// Opens one of those files with the desktop's opener; an executable file, or one outside the folder, is
// refused with a message. True when the opener started.
bool OpenMailAttachment(const std::string& attachRoot, const std::string& folderId, const std::string& file);
// The mail body as the history shows it: scripts are dropped by the HTML reader, and pictures that would
// be fetched from elsewhere are left out.
std::string SafeMailBodyHtml(const std::string& body);

// The current mail of a history's mail list (FOLDERID, ATTACHED): its attachments as items of the menu, each
// opening its file; the files listed, none when the mail is not marked as attached.
std::vector<std::string> FillMailAttachmentMenu(db::TDataSet& mails, const std::string& attachRoot, ui::TPopupMenu& menu);

}  // namespace coreui
