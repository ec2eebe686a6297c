#pragma once
#include <QFont>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <string>

#include "platform/ui/model/dialogs.h"

class QWidget;

namespace qtui {

// Whether the print system lists any printer.
bool HaveAnyPrinter();
// The print dialog of the program, over the print system's printers: shown on `printer` as it was set up
// beforehand, what the person chose stays on it. With `range` its pages (MinPage..MaxPage) and the range offered
// come in and the chosen range goes back there; without, the range stays on the printer. False when cancelled.
bool ExecPrintDialog(QPrinter& printer, bool allowPrintToFile, QWidget* parent = nullptr,
                     ui::TPrintRequest* range = nullptr);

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
