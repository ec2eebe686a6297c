#pragma once
#include <QString>
#include <QStringList>
#include <string>

#include "platform/ui/model/dialogs.h"

namespace qtui {

// The dialogs service on Qt's standard dialogs. The message box offers the requested buttons with the
// requested default; file dialogs read the toolkit's filter text ("Text files (*.txt)|*.txt|All|*.*").
class TQtDialogs : public ui::IDialogs {
 public:
  ui::TModalResult MessageDlg(const ui::TMessageRequest& request) override;
  void ShowMessage(const std::string& text) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value, bool password) override;
  bool FileDialog(ui::TFileDialogRequest& request) override;
  bool SelectFolder(const std::string& caption, std::string& folder) override;
  bool SelectColor(ui::TColor& color) override;
  bool PrinterSetup(ui::TPrinterSettings& settings) override;

  // "Text files (*.txt)|*.txt|All files|*.*" as Qt's name filters: "Text files (*.txt)", "All files (*.*)".
  static QStringList NameFilters(const std::string& filter);
};

}  // namespace qtui
