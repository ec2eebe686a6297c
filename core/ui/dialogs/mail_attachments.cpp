/*
 * Lists and opens the files of a mail's attachment folder and filters the pictures in its body.
 * The menu items keep root, folder and file name as copies, so a click works without the dataset.
 * Opening a file reads the folder again and accepts only a name found there at that moment. The
 * body takes its own path: it is parsed into blocks of runs, filtered, and written back as HTML.
 */
#include "core/ui/dialogs/mail_attachments.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/base/strings.h"
#include "platform/db/dataset.h"
#include "platform/ui/controls/menus.h"
#include "platform/os/launch.h"
#include "platform/ui/drawing/html_document.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

namespace fs = std::filesystem;

namespace {

// Keeps the joined path exactly one level below the root: "1042" passes, "a/b", ".." and an empty
// name do not.
bool IsPlainFolderName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

}  // namespace

std::vector<std::string> ListMailAttachments(const std::string& attachRoot, const std::string& folderId) {
  std::vector<std::string> files;
  if (!IsPlainFolderName(folderId) || attachRoot.empty()) return files;
  std::error_code ec;
  const fs::path folder = fs::path(attachRoot) / folderId;
  if (!fs::is_directory(folder, ec)) return files;
  const fs::path real = fs::canonical(folder, ec);
  if (ec) return files;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Resolving links first means a link counts by where it leads; a target in a subfolder also
    // fails the parent comparison below.
    const fs::path target = fs::canonical(it->path(), ec);
    if (ec) {
      // An entry that cannot be resolved, such as a dangling link, is skipped and does not end the
      // listing.
      ec.clear();
      continue;
    }
    if (target.parent_path() == real && fs::is_regular_file(target, ec)) files.push_back(it->path().filename().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool OpenMailAttachment(const std::string& attachRoot, const std::string& folderId, const std::string& file) {
  const std::vector<std::string> allowed = ListMailAttachments(attachRoot, folderId);
  if (std::find(allowed.begin(), allowed.end(), file) == allowed.end()) {
    ui::MessageDlg("The attachment \"" + file + "\" is not in the mail's attachment folder.",
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  const std::string path = (fs::path(attachRoot) / folderId / file).string();
  if (os::IsExecutableFile(path)) {
    ui::MessageDlg("The attachment \"" + file + "\" is a program and is not opened.", ui::TMsgDlgType::mtWarning,
                   ui::mbOK);
    return false;
  }
  const os::TStartResult started = os::OpenDocument(path);
  if (!started.Started)
    ui::MessageDlg("The attachment could not be opened: " + started.Error, ui::TMsgDlgType::mtError, ui::mbOK);
  return started.Started;
}

std::string SafeMailBodyHtml(const std::string& body) {
  ui::THtmlDocument doc = ui::LooksLikeHtml(body) ? ui::THtmlDocument::FromHtml(body) : ui::THtmlDocument::FromPlainText(body);
  for (ui::THtmlBlock& block : doc.Blocks) {
    std::vector<ui::THtmlRun> kept;
    for (ui::THtmlRun& run : block.Runs) {
      const std::string source = base::LowerCase(run.Image);
      // A run without a picture has an empty source and stays. The lowered copy lets "DATA:" match
      // too; only the test uses it.
      const bool local = source.empty() || source.rfind("data:", 0) == 0;
      if (local) kept.push_back(run);
    }
    block.Runs = std::move(kept);
  }
  return doc.ToHtml();
}

std::vector<std::string> FillMailAttachmentMenu(db::TDataSet& mails, const std::string& attachRoot,
                                                ui::TPopupMenu& menu) {
  // Cleared before the checks, so a mail without attachments does not keep the previous mail's
  // items.
  menu.Items()->Clear();
  if (!mails.Active() || mails.IsEmpty() || mails.FieldByName("ATTACHED").AsString() != "T") return {};
  const std::string folder = mails.FieldByName("FOLDERID").AsString();
  std::vector<std::string> files = ListMailAttachments(attachRoot, folder);
  for (const std::string& file : files)
    menu.Items()->AddItem(file, [attachRoot, folder, file](ui::TComponent*) { OpenMailAttachment(attachRoot, folder, file); });
  return files;
}

}  // namespace coreui
