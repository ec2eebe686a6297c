/*
 * Lets the user pick an archive file and shows its stored pages in the print preview.
 * ShowArchiveViewer runs the dialog, copies the chosen name into ArchiveFileName and calls
 * PrintToScreen, which reads that field.
 */
#include "areas/service/archive_viewer.h"

#include <exception>

#include "core/data/modules/error_box.h"
#include "core/ui/grid/form_outputer.h"
#include "platform/ui/model/application.h"

namespace service {

TArchiveViewer::TArchiveViewer(ui::TComponent* owner) : ui::TComponent(owner) {
  SetName("ArchiveViewer");
  OpenDialogArc = new ui::TOpenDialog(this);
  OpenDialogArc->SetName("OpenDialogArc");
  OpenDialogArc->Title = "Archive Viewer";
  OpenDialogArc->Filter = "Archive Files (*.raf *.RAF)|*.raf;*.RAF|All Files (*.*)|*.*";
  OpenDialogArc->DefaultExt = "raf";
  OpenDialogArc->FileMustExist = true;
  OpenDialogArc->InitialDir = ui::Application().ExeDir() + "ArchiveFiles";
}

TArchiveViewer::~TArchiveViewer() = default;

bool TArchiveViewer::PrintToScreen() {
  std::unique_ptr<rpt::TppPreview> preview;
  try {
    preview = rpt::TppPreview::FromArchiveFile(ArchiveFileName);
  } catch (const std::exception& e) {
    core::ShowErrorBox(std::string(e.what()) + ":\r\n" + ArchiveFileName);
    return false;
  }
  // Replaced only after the file was read, so a failed read leaves the earlier pages in Preview().
  preview_ = std::move(preview);
  coreui::ShowPrintPreview(*preview_);
  return true;
}

void ShowArchiveViewer() {
  // Frees the viewer on both ways out, whether the dialog was cancelled or not.
  ui::TOwned<TArchiveViewer> viewer(new TArchiveViewer(nullptr));
  if (!viewer->OpenDialogArc->Execute()) return;
  viewer->ArchiveFileName = viewer->OpenDialogArc->FileName;
  viewer->PrintToScreen();
}

}  // namespace service
