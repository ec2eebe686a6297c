#pragma once
// The notice shown instead of an import while the sample company is open.
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace admin {

class TfrmImportPopup : public ui::TForm {
 public:
  explicit TfrmImportPopup(ui::TComponent* owner = nullptr);
  std::string ClassName() const override { return "TfrmImportPopup"; }
  ui::TLabel* lblText = nullptr;
  ui::TLabel* lblGuide = nullptr;
  ui::TButton* btnClose = nullptr;
};

void ShowImportUnavailableNotice();

}  // namespace admin
