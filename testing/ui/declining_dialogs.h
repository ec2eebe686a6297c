#pragma once
// The dialogs service of the tests that open every screen: each question on the way is declined (Cancel or No
// where the box offers it, else its only button), so that each command shows what it can without a person.
// Every text asked or shown is kept.
#include <string>
#include <vector>

#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace testing_support {

class TDecliningDialogs : public ui::IDialogs {
 public:
  // With agreeToLeave a question about exiting a screen is answered Yes, so that the screen can be closed.
  explicit TDecliningDialogs(bool agreeToLeave = false)
      : agreeToLeave_(agreeToLeave), previous_(ui::InstallDialogs(this)) {}
  ~TDecliningDialogs() override { ui::InstallDialogs(previous_); }
  TDecliningDialogs(const TDecliningDialogs&) = delete;
  TDecliningDialogs& operator=(const TDecliningDialogs&) = delete;
  ui::TModalResult MessageDlg(const ui::TMessageRequest& request) override {
    Texts.push_back(request.Text);
    if (agreeToLeave_ && (request.Buttons & ui::mbYes) && base::ContainsText(request.Text, "exit")) return ui::mrYes;
    for (ui::TMsgDlgBtn b : {ui::mbCancel, ui::mbNo, ui::mbAbort, ui::mbIgnore, ui::mbClose, ui::mbOK})
      if (request.Buttons & b) return ui::ButtonResult(b);
    return ui::mrCancel;
  }
  void ShowMessage(const std::string& text) override { Texts.push_back(text); }
  bool InputQuery(const std::string&, const std::string& prompt, std::string&, bool) override {
    Texts.push_back(prompt);
    return false;
  }
  bool FileDialog(ui::TFileDialogRequest&) override { return false; }
  bool SelectFolder(const std::string&, std::string&) override { return false; }
  bool SelectColor(ui::TColor&) override { return false; }
  bool PrinterSetup(ui::TPrinterSettings&) override { return false; }
  // How many of the texts so far contain `part`.
  size_t CountContaining(const std::string& part) const {
    size_t n = 0;
    for (const std::string& text : Texts) n += base::ContainsText(text, part) ? 1 : 0;
    return n;
  }

  std::vector<std::string> Texts;

 private:
  bool agreeToLeave_;
  ui::IDialogs* previous_;
};

}  // namespace testing_support
