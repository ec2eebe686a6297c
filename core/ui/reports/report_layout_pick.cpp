/*
 * Turns a template file picked in a dialog into a layout name relative to the Reports folder. The
 * dialog routine supplies the folder and shows the message when the path check refuses the file;
 * on failure the caller's name is left unchanged.
 */
#include "core/ui/reports/report_layout_pick.h"

#include <filesystem>

#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

namespace fs = std::filesystem;

bool ReportLayoutName(const std::string& reportsFolder, const std::string& chosenFile, std::string& name,
                      std::string& message) {
  std::error_code ec;
  // Both paths are resolved first, so dot segments and links do not distort the comparison.
  const fs::path folder = fs::weakly_canonical(fs::path(reportsFolder), ec);
  const fs::path file = fs::weakly_canonical(fs::path(chosenFile), ec);
  const fs::path relative = file.lexically_relative(folder);
  const std::string text = relative.generic_string();
  // A file outside gives a path such as ../Other/x.rtm; one under a different drive gives an empty
  // path.
  if (ec || relative.empty() || text == "." || text.rfind("..", 0) == 0 || relative.is_absolute()) {
    message = "The layout must be a file inside the Reports folder " + reportsFolder + ".";
    return false;
  }
  // Drops the extension but keeps subfolders: Jobs/Invoice.rtm becomes Jobs/Invoice.
  name = (relative.parent_path() / relative.stem()).generic_string();
  return true;
}

bool ChooseReportLayout(std::string& name, const std::string& title, const std::string& fileName) {
  const std::string folder = ui::Application().ExeDir() + "Reports";
  ui::TFileDialogRequest request;
  request.Title = title;
  request.FileName = fileName;
  request.Filter = "Report Templates (*.rtm)|*.rtm";
  request.InitialDir = folder;
  if (!ui::Dialogs().FileDialog(request) || request.Files.empty()) return false;
  std::string message;
  if (!ReportLayoutName(folder, request.Files.front(), name, message)) {
    ui::MessageDlg(message, ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  return true;
}

}  // namespace coreui
