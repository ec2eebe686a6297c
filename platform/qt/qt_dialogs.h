#pragma once
#include <QFont>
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
  bool SelectFolderIn(const std::string& caption, const std::string& root, std::string& folder) override;
  bool SelectFont(ui::TFont& font) override;
  bool EditLink(ui::TLinkRequest& link) override;
  // The machine's print dialog on the request's printer, copies, pages and range.
  bool PrintDialog(ui::TPrintRequest& request) override;

  // The font the font dialog shows for a model font, and the model font of what was chosen there (the colour,
  // which Qt's dialog does not offer, stays as it was).
  static QFont DialogFont(const ui::TFont& font);
  static ui::TFont ChosenFont(const QFont& chosen, const ui::TFont& before);

  // "Text files (*.txt)|*.txt|All files|*.*" as Qt's name filters: "Text files (*.txt)", "All files (*.*)".
  static QStringList NameFilters(const std::string& filter);
};

}  // namespace qtui
