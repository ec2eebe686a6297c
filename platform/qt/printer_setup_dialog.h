#pragma once
// The printer set-up dialog: printer, paper size, paper source, orientation, copies. The paper sources are the
// print queue's own bins as its driver names them ("Tray 2", "High Capacity Feeder"), which the toolkit's print
// dialog does not know; a queue that lists none offers the standard names.
#include <QDialog>

#include "platform/ui/model/dialogs.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;

namespace qtui {

class TPrinterSetupDialog : public QDialog {
 public:
  TPrinterSetupDialog(const ui::TPrinterSettings& settings, QWidget* parent);
  // What the person chose, over the settings the dialog was opened on.
  ui::TPrinterSettings Chosen() const;

 private:
  void FillForPrinter();  // the sizes and sources of the chosen printer, keeping the choices it also has

  ui::TPrinterSettings settings_;
  QComboBox *printer_, *size_, *source_;
  QRadioButton *portrait_, *landscape_;
  QSpinBox* copies_;
  QCheckBox* collate_;
};

}  // namespace qtui
