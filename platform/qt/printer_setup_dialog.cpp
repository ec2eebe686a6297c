/*
 * Lets a person edit a copy of the print settings in a window. The constructor builds the
 * controls, fills the size and source lists for the selected printer, and only then selects the
 * stored choices, because filling clears both lists. Changing the printer repeats that fill and
 * selection with the choices showing at that moment. Nothing is written back while the dialog is
 * open: the result is put together from the controls when Chosen() is called.
 */
#include "platform/qt/printer_setup_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageSize>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/base/strings.h"
#include "platform/os/print_queues.h"
#include "platform/qt/paper_bins.h"
#include "platform/qt/peer.h"

namespace qtui {
namespace {

// Offered, in this order, when the printer is unknown or reports no page sizes.
constexpr QPageSize::PageSizeId kStandardSizes[] = {QPageSize::A4, QPageSize::Letter,    QPageSize::Legal,
                                                    QPageSize::A3, QPageSize::A5,        QPageSize::B5,
                                                    QPageSize::Executive, QPageSize::Tabloid};

// Selects the item whose stored value is `value` (letter case aside), adding it when the list lacks it, so
// that a set-up's choice is never dropped by opening the dialog.
void SelectOrAdd(QComboBox* box, const std::string& value) {
  // Both the stored value and the shown text count as a match, so "letter" and "Letter / ANSI A"
  // find the same entry; the first match wins.
  for (int i = 0; i < box->count(); ++i)
    if (base::SameText(FromQ(box->itemData(i).toString()), value) || base::SameText(FromQ(box->itemText(i)), value)) {
      box->setCurrentIndex(i);
      return;
    }
  box->addItem(ToQ(value), ToQ(value));
  box->setCurrentIndex(box->count() - 1);
}

}  // namespace

TPrinterSetupDialog::TPrinterSetupDialog(const ui::TPrinterSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
  setWindowTitle("Print Setup");
  auto* layout = new QVBoxLayout(this);

  auto* printerBox = new QGroupBox("Printer", this);
  auto* printerForm = new QFormLayout(printerBox);
  printer_ = new QComboBox(printerBox);
  printer_->setObjectName("printer");
  const QStringList printers = QPrinterInfo::availablePrinterNames();
  printer_->addItems(printers);
  // "Default" names no printer: the machine's default one is chosen then.
  const QString wanted = settings.PrinterName.empty() || settings.PrinterName == "Default"
                             ? QPrinterInfo::defaultPrinterName()
                             : ToQ(settings.PrinterName);
  // A name that is not in the list leaves the box on its first entry, and the lists below are then
  // filled for that printer.
  if (printers.contains(wanted)) printer_->setCurrentText(wanted);
  printer_->setEnabled(!printers.isEmpty());
  printerForm->addRow("&Name:", printer_);
  layout->addWidget(printerBox);

  auto* paperBox = new QGroupBox("Paper", this);
  auto* paperForm = new QFormLayout(paperBox);
  size_ = new QComboBox(paperBox);
  size_->setObjectName("paperSize");
  source_ = new QComboBox(paperBox);
  source_->setObjectName("paperSource");
  paperForm->addRow("Si&ze:", size_);
  paperForm->addRow("&Source:", source_);

  auto* sides = new QHBoxLayout;
  auto* orientationBox = new QGroupBox("Orientation", this);
  auto* orientation = new QVBoxLayout(orientationBox);
  // The two buttons share a parent, so Qt keeps them exclusive: checking one clears the other, and
  // reading one is enough to know the orientation.
  portrait_ = new QRadioButton("P&ortrait", orientationBox);
  portrait_->setObjectName("portrait");
  landscape_ = new QRadioButton("L&andscape", orientationBox);
  landscape_->setObjectName("landscape");
  (settings.Landscape ? landscape_ : portrait_)->setChecked(true);
  orientation->addWidget(portrait_);
  orientation->addWidget(landscape_);
  sides->addWidget(paperBox, 1);
  sides->addWidget(orientationBox);
  layout->addLayout(sides);

  auto* copiesRow = new QHBoxLayout;
  copies_ = new QSpinBox(this);
  copies_->setObjectName("copies");
  // The range has to come before the value: a spin box starts with a maximum of 99, so 150 copies
  // would be cut to 99. A stored 0 becomes 1, and 1200 becomes 999.
  copies_->setRange(1, 999);
  copies_->setValue(std::max(1, settings.Copies));
  collate_ = new QCheckBox("C&ollate", this);
  collate_->setObjectName("collate");
  collate_->setChecked(settings.Collation);
  auto* copiesForm = new QFormLayout;
  copiesForm->addRow("&Copies:", copies_);
  copiesRow->addLayout(copiesForm);
  copiesRow->addWidget(collate_);
  copiesRow->addStretch();
  layout->addLayout(copiesRow);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  FillForPrinter();
  SelectOrAdd(size_, settings.PaperName.empty() ? "Letter" : settings.PaperName);
  const std::vector<os::TPaperBin> bins = os::PrinterPaperBins(FromQ(printer_->currentText()));
  // A stored source that matches one of the queue's bins is shown under the queue's own text; one
  // without a match is added as stored, and an empty one becomes "Default".
  const std::optional<os::TPaperBin> bin = os::MatchPaperBin(bins, settings.BinName);
  SelectOrAdd(source_, bin ? bin->Text : settings.BinName.empty() ? "Default" : settings.BinName);
  // Connected last, so that selecting the stored printer above does not set off a refill.
  connect(printer_, &QComboBox::currentTextChanged, this, [this] {
    // Both choices are copied out first, since FillForPrinter() empties the boxes. The size is
    // carried over by its key and added if the new printer does not list it; a source without a
    // match goes back to "Default".
    const std::string size = FromQ(size_->currentData().toString()), source = FromQ(source_->currentText());
    FillForPrinter();
    SelectOrAdd(size_, size);
    const std::optional<os::TPaperBin> same =
        os::MatchPaperBin(os::PrinterPaperBins(FromQ(printer_->currentText())), source);
    SelectOrAdd(source_, same ? same->Text : "Default");
  });
}

void TPrinterSetupDialog::FillForPrinter() {
  // With no printers the box's text is empty and the info is null, which leads to the standard
  // sizes.
  const QPrinterInfo info = QPrinterInfo::printerInfo(printer_->currentText());
  size_->clear();
  QList<QPageSize> sizes = info.isNull() ? QList<QPageSize>() : info.supportedPageSizes();
  if (sizes.isEmpty())
    for (QPageSize::PageSizeId id : kStandardSizes) sizes.append(QPageSize(id));
  // The key ("Letter", "A4") is the name reports store; Qt's own name ("Letter / ANSI A") is only shown.
  for (const QPageSize& size : sizes) size_->addItem(size.name(), size.key());

  source_->clear();
  // Comes first whatever the printer, so the source box is never empty and rests on this entry
  // until something else is selected.
  source_->addItem("Default", "Default");
  const std::vector<os::TPaperBin> bins = os::PrinterPaperBins(FromQ(printer_->currentText()));
  if (bins.empty())
    for (const TPaperBin& bin : kPaperBins) source_->addItem(bin.Name, bin.Name);
  else
    for (const os::TPaperBin& bin : bins) source_->addItem(ToQ(bin.Text), ToQ(bin.Text));
}

ui::TPrinterSettings TPrinterSetupDialog::Chosen() const {
  // Starts from the settings passed in, so fields without a control here keep their values.
  ui::TPrinterSettings chosen = settings_;
  // With no printer installed the stored name stays instead of being overwritten by an empty one.
  if (printer_->count() > 0) chosen.PrinterName = FromQ(printer_->currentText());
  chosen.Landscape = landscape_->isChecked();
  chosen.Copies = copies_->value();
  chosen.Collation = collate_->isChecked();
  chosen.BinName = FromQ(source_->currentData().toString());
  // Takes the key and not the shown text: "Letter", where the box reads "Letter / ANSI A".
  chosen.PaperName = FromQ(size_->currentData().toString());
  return chosen;
}

}  // namespace qtui
