#pragma once
// The dialogs of a benchmark run: every message is answered Yes or OK, every other dialog declined, so a
// screen driven by code runs through without a person.
#include <string>

#include "platform/ui/model/dialogs.h"

namespace bench_support {

class TAnswerYes : public ui::IDialogs {
 public:
  ui::TModalResult MessageDlg(const ui::TMessageRequest& r) override {
    return (r.Buttons & ui::mbYes) ? ui::mrYes : ui::mrOk;
  }
  void ShowMessage(const std::string&) override {}
  bool InputQuery(const std::string&, const std::string&, std::string&, bool) override { return false; }
  bool FileDialog(ui::TFileDialogRequest&) override { return false; }
  bool SelectFolder(const std::string&, std::string&) override { return false; }
  bool SelectColor(ui::TColor&) override { return false; }
  bool PrinterSetup(ui::TPrinterSettings&) override { return false; }
};

// The same, with the file dialog answered by the file named for the run.
class TAnswerYesWithFile : public TAnswerYes {
 public:
  std::string File;
  bool FileDialog(ui::TFileDialogRequest& request) override {
    request.Files = {File};
    return true;
  }
};

}  // namespace bench_support
