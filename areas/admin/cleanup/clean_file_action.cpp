/*
 * Asks where an attachment, or in batch mode a whole folder, is located now, and returns the
 * answer as a network path. Execute runs the dialog modally; the browse handler fills the location
 * box, and the Move handler checks it and stores the accepted path before closing. Nothing is
 * moved on disk here, so acting on the path is left to the caller. An empty result means that no
 * place was accepted.
 */
#include "areas/admin/cleanup/clean_file_action.h"

#include "core/data/modules/vyx_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/os/program.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace admin {

// Cuts after the last slash of either kind and keeps it, so folder plus file name gives the whole
// path again: "C:\docs\a.pdf" yields "C:\docs\". A bare name yields an empty string.
std::string AttachmentFolderOf(const std::string& path) {
  const size_t at = path.find_last_of("\\/");
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

// The other half of the split: "C:\docs\a.pdf" yields "a.pdf", a bare name comes back whole, and a
// path ending in a slash yields an empty string.
std::string AttachmentFileNameOf(const std::string& path) {
  const size_t at = path.find_last_of("\\/");
  return at == std::string::npos ? path : path.substr(at + 1);
}

TfrmCleanFileAction::TfrmCleanFileAction(ui::TComponent* owner, const std::string& storedPath, bool batch)
    : coreui::TVyxForm(owner), StoredPath(storedPath), Batch(batch) {
  SetName("frmCleanFileAction");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 480, 130);
  StoredFolder = AttachmentFolderOf(storedPath);
  StoredFileName = AttachmentFileNameOf(storedPath);

  lblQuestion = coreui::MakeLabel(this, this, "lblQuestion", "", 12, 12, 440);
  edtLocation = coreui::PlaceControl<ui::TButtonEdit>(this, this, "edtLocation", 12, 34, 450, 22);
  edtLocation->AddButton(ui::TEditButton{});
  btnMove = coreui::MakeButton(this, this, "btnMove", "Move", "", 296, 68, 80);
  btnMove->SetDefault(true);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "Cancel", "", 382, 68, 80);
  // Cancel closes the dialog through its modal result alone. Move is given none, because its
  // handler must first check the location.
  btnCancel->SetModalResult(ui::mrCancel);
  btnCancel->SetCancel(true);

  if (batch) {
    SetCaption("Select Directory for Batch Move");
    lblQuestion->SetCaption("Where is the directory located now?");
  } else {
    SetCaption("Select File for Move");
    lblQuestion->SetCaption("Where is the file located now?");
  }

  edtLocation->OnButtonClick = [this](ui::TComponent*, int) { edtLocationButtonClick(); };
  edtLocation->OnDblClick = [this](ui::TComponent*) { edtLocationButtonClick(); };
  core::TVyxUtils::SetEnterClicksButton(edtLocation);
  btnMove->OnClick = [this](ui::TComponent*) { btnMoveClick(); };
}

std::string TfrmCleanFileAction::Execute(const std::string& storedPath, bool batch) {
  ui::TOwned<TfrmCleanFileAction> form(ui::Create<TfrmCleanFileAction>(&ui::Application(), storedPath, batch));
  if (form->ShowModal() != ui::mrOk) return {};
  return form->AcceptedPath;
}

// Batch mode picks a folder, otherwise a file. If the user backs out of either dialog, the text in
// the box stays as it was.
void TfrmCleanFileAction::edtLocationButtonClick() {
  if (Batch) {
    std::string folder;
    if (core::TVyxUtils::BrowseForFolder("Select the destination directory", edtLocation->Text(), "", folder))
      edtLocation->SetText(folder);
    return;
  }
  const std::string name = StoredFileName;
  const size_t dot = name.find_last_of('.');
  // The extension keeps its dot, so "plan.dwg" gives ".dwg" and the filter "All dwg files
  // (*.dwg)". Without a dot it is empty, and the check below avoids substr(1), which would throw
  // on an empty string.
  const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  ui::TFileDialogRequest request;
  request.FileName = name;
  request.Filter = "Exact Match (" + name + ")|" + name + "|All " + (ext.empty() ? ext : ext.substr(1)) +
                   " files (*" + ext + ")|*" + ext + "|All files (*.*)|*.*";
  if (ui::Dialogs().FileDialog(request) && !request.Files.empty()) edtLocation->SetText(request.Files.front());
}

// Every failed check returns without setting a modal result, so the dialog stays open for another
// try.
void TfrmCleanFileAction::btnMoveClick() {
  const std::string place = base::Trim(edtLocation->Text());
  if (place.empty()) {
    ui::WarningBox("Please select the new location for the file");
    return;
  }
  if (!Batch && !os::FileExists(place)) {
    ui::WarningBox("File does not exist");
    return;
  }
  if (Batch && !os::DirectoryExists(place)) {
    ui::WarningBox("Directory does not exist");
    return;
  }
  // An existing place is still refused when no network path comes back for it.
  const std::string unc = core::TVyxUtils::GetUncPath(place);
  if (unc.empty()) {
    ui::ErrorBox("Attached documents must be placed in folders which are setup for Windows file sharing.");
    return;
  }
  // Stored before the modal result is set, as Execute reads it once the dialog has closed. It
  // holds the network path, which may differ from the text typed.
  AcceptedPath = unc;
  SetModalResult(ui::mrOk);
}

}  // namespace admin
