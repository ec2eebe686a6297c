#pragma once
// "Select File Action": where a file (or, in batch mode, a folder) of a broken attachment link is now; only a
// place in a shared folder is accepted, as its network form.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace admin {

class TfrmCleanFileAction : public coreui::TVyxForm {
 public:
  TfrmCleanFileAction(ui::TComponent* owner, const std::string& storedPath, bool batch);
  std::string ClassName() const override { return "TfrmCleanFileAction"; }

  // The network path of the place the user accepted; empty when cancelled.
  static std::string Execute(const std::string& storedPath, bool batch);

  ui::TLabel* lblQuestion = nullptr;
  ui::TButtonEdit* edtLocation = nullptr;
  ui::TButton *btnMove = nullptr, *btnCancel = nullptr;

  std::string StoredPath, StoredFolder, StoredFileName;
  bool Batch = false;
  std::string AcceptedPath;

  void edtLocationButtonClick();
  void btnMoveClick();
};

// The folder part of a path (with its trailing separator) and its file name; "\" and "/" both separate.
std::string AttachmentFolderOf(const std::string& path);
std::string AttachmentFileNameOf(const std::string& path);

}  // namespace admin
