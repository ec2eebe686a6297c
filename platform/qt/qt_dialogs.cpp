#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QUrl>

#include "platform/qt/form_peer.h"
#include "platform/qt/paint.h"
#include "platform/qt/printer_setup_dialog.h"
#include "platform/qt/peer.h"
#include "platform/qt/qt_application.h"
#include "platform/ui/controls/folder_picker.h"
#include "platform/ui/model/application.h"

namespace qtui {
namespace {

struct ButtonMap {
  ui::TMsgDlgBtn model;
  QMessageBox::StandardButton qt;
};
constexpr ButtonMap kButtons[] = {
    {ui::mbYes, QMessageBox::Yes},         {ui::mbNo, QMessageBox::No},
    {ui::mbOK, QMessageBox::Ok},           {ui::mbCancel, QMessageBox::Cancel},
    {ui::mbAbort, QMessageBox::Abort},     {ui::mbRetry, QMessageBox::Retry},
    {ui::mbIgnore, QMessageBox::Ignore},   {ui::mbAll, QMessageBox::YesToAll},
    {ui::mbNoToAll, QMessageBox::NoToAll}, {ui::mbYesToAll, QMessageBox::YesToAll},
    {ui::mbHelp, QMessageBox::Help},       {ui::mbClose, QMessageBox::Close},
};

QWidget* ActiveWindow() { return QApplication::activeWindow(); }

// The model's messages break their lines with CR (or CR LF); a Qt label breaks them only at LF.
QString MessageText(const std::string& text) { return ToQ(text).replace("\r\n", "\n").replace('\r', '\n'); }

}  // namespace

ui::TModalResult TQtDialogs::MessageDlg(const ui::TMessageRequest& request) {
  QMessageBox box(ActiveWindow());
  switch (request.Type) {
    case ui::TMsgDlgType::mtWarning: box.setIcon(QMessageBox::Warning); break;
    case ui::TMsgDlgType::mtError: box.setIcon(QMessageBox::Critical); break;
    case ui::TMsgDlgType::mtInformation: box.setIcon(QMessageBox::Information); break;
    case ui::TMsgDlgType::mtConfirmation: box.setIcon(QMessageBox::Question); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  std::string caption = !request.Caption.empty()                      ? request.Caption
                        : request.Type == ui::TMsgDlgType::mtCustom   ? ui::Application().Title()
                                                                      : ui::MsgDlgTypeName(request.Type);
  box.setWindowTitle(ToQ(caption));
  box.setText(MessageText(request.Text));
  std::vector<std::pair<QAbstractButton*, ui::TMsgDlgBtn>> buttons;
  ui::TMsgDlgButtons wanted = request.Buttons ? request.Buttons : ui::mbOK;
  for (const ButtonMap& b : kButtons) {
    if (!(wanted & b.model)) continue;
    QAbstractButton* button = nullptr;
    if (b.model == ui::mbAll) button = box.addButton(QObject::tr("&All"), QMessageBox::AcceptRole);
    else button = box.addButton(b.qt);
    buttons.emplace_back(button, b.model);
    if (b.model == request.DefaultButton) box.setDefaultButton(static_cast<QPushButton*>(button));
    if (b.model == ui::mbCancel || (b.model == ui::mbNo && !(wanted & ui::mbCancel))) box.setEscapeButton(button);
  }
  if (request.CenterOnMainWorkArea && TQtApplication::Instance()) {
    box.adjustSize();
    PlaceInMainWorkArea(TQtApplication::Instance()->Renderer(), box, false);
  }
  box.exec();
  for (auto& [button, model] : buttons)
    if (box.clickedButton() == button) return ui::ButtonResult(model);
  return ui::mrCancel;
}

void TQtDialogs::ShowMessage(const std::string& text) {
  QMessageBox::information(ActiveWindow(), ToQ(ui::Application().Title()), MessageText(text));
}

bool TQtDialogs::InputQuery(const std::string& caption, const std::string& prompt, std::string& value, bool password) {
  bool ok = false;
  QString text = QInputDialog::getText(ActiveWindow(), ToQ(caption), PlainCaption(prompt),
                                       password ? QLineEdit::Password : QLineEdit::Normal, ToQ(value), &ok);
  if (ok) value = FromQ(text);
  return ok;
}

QStringList TQtDialogs::NameFilters(const std::string& filter) {
  QStringList parts = ToQ(filter).split('|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed().replace(';', ' ');
    out << (name.contains('(') ? name : name + " (" + patterns + ")");
  }
  return out;
}

bool TQtDialogs::FileDialog(ui::TFileDialogRequest& request) {
  QFileDialog dialog(ActiveWindow(), ToQ(request.Title), ToQ(request.InitialDir));
  dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.Save            ? QFileDialog::AnyFile
                     : request.MultiSelect   ? QFileDialog::ExistingFiles
                     : request.FileMustExist ? QFileDialog::ExistingFile
                                             : QFileDialog::AnyFile);
  if (request.Save && !request.OverwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  QStringList filters = NameFilters(request.Filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    int index = std::clamp(request.FilterIndex, 1, static_cast<int>(filters.size())) - 1;
    dialog.selectNameFilter(filters[index]);
  }
  if (!request.DefaultExt.empty()) dialog.setDefaultSuffix(ToQ(request.DefaultExt));
  if (!request.FileName.empty()) dialog.selectFile(ToQ(request.FileName));
  if (dialog.exec() != QDialog::Accepted) return false;
  request.Files.clear();
  for (const QString& f : dialog.selectedFiles()) request.Files.push_back(FromQ(f));
  if (!request.Files.empty()) request.FileName = request.Files.front();
  int chosen = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
  if (chosen >= 0) request.FilterIndex = chosen + 1;
  return !request.Files.empty();
}

bool TQtDialogs::SelectFolder(const std::string& caption, std::string& folder) {
  QString chosen = QFileDialog::getExistingDirectory(ActiveWindow(), ToQ(caption), ToQ(folder));
  if (chosen.isEmpty()) return false;
  folder = FromQ(chosen);
  return true;
}

// Qt's own folder dialog, which can be held inside the root: entering a folder above or beside it goes back to
// the root, and a folder typed outside it is no answer.
bool TQtDialogs::SelectFolderIn(const std::string& caption, const std::string& root, std::string& folder) {
  const QString rootDir = ToQ(root);
  QFileDialog dialog(ActiveWindow(), ToQ(caption));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setSidebarUrls({QUrl::fromLocalFile(rootDir)});
  const auto inside = [&](const QString& path) { return ui::FolderIsWithin(FromQ(path), root); };
  dialog.setDirectory(!folder.empty() && inside(ToQ(folder)) ? ToQ(folder) : rootDir);
  QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, [&](const QString& entered) {
    if (!inside(entered)) dialog.setDirectory(rootDir);
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString chosen = dialog.selectedFiles().front();
  if (!inside(chosen)) return false;
  folder = FromQ(chosen);
  return true;
}

// In points, as the dialog offers sizes; the family is the one the screen draws the name with.
QFont TQtDialogs::DialogFont(const ui::TFont& font) {
  QFont shown = ToQFont(font);
  if (font.Size > 0) shown.setPointSize(font.Size);
  return shown;
}

ui::TFont TQtDialogs::ChosenFont(const QFont& chosen, const ui::TFont& before) {
  ui::TFont font = before;
  font.Name = FromQ(chosen.family());
  if (chosen.pointSize() > 0) font.Size = chosen.pointSize();
  else if (chosen.pixelSize() > 0) font.Size = std::max(1, chosen.pixelSize() * 72 / 96);
  font.Style = (chosen.bold() ? ui::TFontStyles{ui::fsBold} : 0u) |
               (chosen.italic() ? ui::TFontStyles{ui::fsItalic} : 0u) |
               (chosen.underline() ? ui::TFontStyles{ui::fsUnderline} : 0u) |
               (chosen.strikeOut() ? ui::TFontStyles{ui::fsStrikeOut} : 0u);
  return font;
}

bool TQtDialogs::SelectFont(ui::TFont& font) {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, DialogFont(font), ActiveWindow());
  if (!ok) return false;
  font = ChosenFont(chosen, font);
  return true;
}

// The link dialog: the address and the text that shows it; OK only with an address.
bool TQtDialogs::EditLink(ui::TLinkRequest& link) {
  QDialog dialog(ActiveWindow());
  dialog.setWindowTitle("Hyperlink");
  auto* form = new QFormLayout(&dialog);
  auto* address = new QLineEdit(ToQ(link.Address), &dialog);
  address->setObjectName("address");
  auto* text = new QLineEdit(ToQ(link.Text), &dialog);
  text->setObjectName("text");
  form->addRow("Address:", address);
  form->addRow("Text:", text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  form->addRow(buttons);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  const auto follow = [=] { ok->setEnabled(!address->text().trimmed().isEmpty()); };
  follow();
  QObject::connect(address, &QLineEdit::textChanged, &dialog, follow);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return false;
  link.Address = FromQ(address->text().trimmed());
  link.Text = FromQ(text->text());
  return true;
}

bool TQtDialogs::SelectColor(ui::TColor& color) {
  QColor chosen = QColorDialog::getColor(ToQColor(color), ActiveWindow());
  if (!chosen.isValid()) return false;
  color = FromQColor(chosen);
  return true;
}

bool TQtDialogs::PrinterSetup(ui::TPrinterSettings& settings) {
  TPrinterSetupDialog dialog(settings, ActiveWindow());
  if (dialog.exec() != QDialog::Accepted) return false;
  settings = dialog.Chosen();
  return true;
}

bool HaveAnyPrinter() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

bool ExecPrintDialog(QPrinter& printer, bool allowPrintToFile, QWidget* parent, ui::TPrintRequest* range) {
  QPrintDialog dialog(&printer, parent ? parent : ActiveWindow());
  dialog.setWindowTitle("Print");
  dialog.setOption(QAbstractPrintDialog::PrintToFile, allowPrintToFile);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
  if (range) {
    dialog.setMinMax(std::max(1, range->MinPage), std::max(range->MinPage, range->MaxPage));
    dialog.setFromTo(range->FromPage, range->ToPage);
    dialog.setPrintRange(range->PageNumbers ? QAbstractPrintDialog::PageRange : QAbstractPrintDialog::AllPages);
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  if (range) {
    range->PageNumbers = dialog.printRange() == QAbstractPrintDialog::PageRange;
    if (range->PageNumbers) {
      range->FromPage = dialog.fromPage();
      range->ToPage = dialog.toPage();
    }
  }
  return true;
}

// With no printer set up there is nothing to choose: the request stands, and the printer device the pages go to
// says so and offers them as a PDF file.
bool TQtDialogs::PrintDialog(ui::TPrintRequest& request) {
  if (!HaveAnyPrinter()) return true;
  QPrinter printer;
  const ui::TPrinterSettings& settings = request.Printer;
  if (!settings.PrinterName.empty() && settings.PrinterName != "Default") printer.setPrinterName(ToQ(settings.PrinterName));
  printer.setPageOrientation(settings.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setCopyCount(std::max(1, settings.Copies));
  printer.setCollateCopies(settings.Collation);
  if (!ExecPrintDialog(printer, false, nullptr, &request)) return false;
  request.Printer.PrinterName = FromQ(printer.printerName());
  request.Printer.Landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
  request.Printer.Copies = std::max(1, printer.copyCount());
  request.Printer.Collation = printer.collateCopies();
  return true;
}

}  // namespace qtui
