#pragma once
// A modal message box that grows with its message and whose two button captions the caller gives.
#include <string>

#include "platform/ui/controls/containers.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

class TDlgVyxMsg : public ui::TForm {
 public:
  explicit TDlgVyxMsg(ui::TComponent* owner = nullptr);

  static ui::TModalResult Execute(const std::string& caption, const std::string& message, const std::string& okCaption,
                                  const std::string& cancelCaption, bool focusOk);
  static ui::TModalResult ExecuteFocusOk(const std::string& caption, const std::string& message,
                                         const std::string& okCaption, const std::string& cancelCaption) {
    return Execute(caption, message, okCaption, cancelCaption, true);
  }

  // Sizes the message panel, the window and the buttons to the message and the captions.
  void Arrange(const std::string& message, const std::string& okCaption, const std::string& cancelCaption);
  void FormActivate();

  ui::TPanel* pnlMessage;
  ui::TLabel* lblMessage;
  ui::TPanel* pnlBottom;
  ui::TButton *btnOK, *btnCancel;
  std::string Message;
  bool FocusOk = true;
};

}  // namespace coreui
