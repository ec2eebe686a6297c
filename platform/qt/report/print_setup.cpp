#include "platform/qt/report/print_setup.h"

#include <QPrintEngine>
#include <QStringList>
#include <algorithm>

#include "platform/os/print_queues.h"
#include "platform/qt/paper_bins.h"

namespace qtui {

namespace {

// The CUPS print engine's list of job options, name and value after one another.
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QPrinter::DuplexMode DuplexOf(int duplex) {
  switch (duplex) {
    case 1: return QPrinter::DuplexShortSide;
    case 2: return QPrinter::DuplexLongSide;
    default: return QPrinter::DuplexNone;
  }
}

}  // namespace

void SetPrintJobOption(QPrinter& printer, const std::string& name, const std::string& value) {
  QPrintEngine* engine = printer.printEngine();
  if (!engine) return;
  QStringList options = engine->property(kCupsOptions).toStringList();
  const QString key = QString::fromStdString(name), text = QString::fromStdString(value);
  bool replaced = false;
  for (qsizetype i = 0; i + 1 < options.size(); i += 2)
    if (options[i] == key) {
      options[i + 1] = text;
      replaced = true;
    }
  if (!replaced) options << key << text;
  engine->setProperty(kCupsOptions, options);
}

void ApplyPrintSetup(QPrinter& printer, const rpt::TppPrintSetup& setup, int copies, bool collation) {
  printer.setCopyCount(std::max(1, copies));
  printer.setCollateCopies(collation);
  printer.setDuplex(DuplexOf(setup.Duplex));
  if (printer.outputFormat() == QPrinter::NativeFormat) {
    const std::optional<os::TPaperBin> bin =
        os::MatchPaperBin(os::PrinterPaperBins(printer.printerName().toStdString()), setup.BinName);
    if (bin) {
      SetPrintJobOption(printer, bin->Option, bin->Keyword);
      return;
    }
  }
  SetPaperBin(printer, setup.BinName);
}

}  // namespace qtui
