#pragma once
// The modal window that shows the log of a database whose update failed, or the command-line help.
#include <string>

#include "platform/ui/controls/containers.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/std_controls.h"

namespace dbupd {

class TfrmErrorLog : public ui::TForm {
 public:
  explicit TfrmErrorLog(ui::TComponent* owner = nullptr);

  std::string Text() const { return edtMemo->Text(); }
  void SetText(const std::string& text) { edtMemo->SetText(text); }
  std::string Warning() const { return lblWarning->Caption(); }
  void SetWarning(const std::string& text) { lblWarning->SetCaption(text); }
  std::string WarningText() const { return lblWarningText->Caption(); }
  void SetWarningText(const std::string& text) { lblWarningText->SetCaption(text); }

  void Button1Click();

  ui::TPanel* pnlTop;
  ui::TLabel* lblWarning;
  ui::TLabel* lblWarningText;
  ui::TButton* Button1;
  ui::TMemo* edtMemo;
};

// The default warning, ending in the installation's support address.
std::string DefaultWarningText();

}  // namespace dbupd
