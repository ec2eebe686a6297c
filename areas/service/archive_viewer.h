#pragma once
// The archive viewer: a printed document kept as an archive file (.RAF, written into the ArchiveFiles folder)
// shown again in the print preview, page for page as it was printed.
#include <memory>
#include <string>

#include "platform/report/preview.h"
#include "platform/ui/model/dialogs.h"

namespace service {

class TArchiveViewer : public ui::TComponent {
 public:
  explicit TArchiveViewer(ui::TComponent* owner = nullptr);
  ~TArchiveViewer() override;
  ui::TOpenDialog* OpenDialogArc;
  // The archive reader's file.
  std::string ArchiveFileName;
  // Reads the archive file and shows its pages in the print preview; a file that is not an archive (or
  // cannot be read) gives an error box and shows nothing. True when the pages were shown.
  bool PrintToScreen();
  // The pages last shown (the preview of the archive file).
  const rpt::TppPreview* Preview() const { return preview_.get(); }

 private:
  std::unique_ptr<rpt::TppPreview> preview_;
};

// "Archive Viewer": asks for an archive file and, when one is chosen, shows it; the viewer is freed after.
void ShowArchiveViewer();

}  // namespace service
