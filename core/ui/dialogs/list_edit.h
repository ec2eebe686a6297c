#pragma once
// A small modal editor for a list of values kept as one comma-separated text.
#include <string>

#include "platform/ui/model/form.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

class TfrmListEdit : public ui::TForm {
 public:
  explicit TfrmListEdit(ui::TComponent* owner = nullptr);
  void btnOKClick();

  ui::TMemo* Memo1;
  ui::TButton* btnOK;
  bool Accepted() const { return accepted_; }

 private:
  bool accepted_ = false;
};

// The lines of the editor become the values; closing it without "&OK" gives the text back unchanged.
std::string EditListValues(const std::string& text);

}  // namespace coreui
