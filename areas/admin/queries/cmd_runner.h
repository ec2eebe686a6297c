#pragma once
// "Run Command File": the statements of a command file run in one transaction of the company database, all
// committed or, when one fails, all undone. For administrators applying a supplied data fix: the statements run
// as the file has them.
#include <string>

#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/form.h"

namespace admin {

class TfrmCmd : public ui::TForm {
 public:
  explicit TfrmCmd(ui::TComponent* owner = nullptr);
  ~TfrmCmd() override;
  std::string ClassName() const override { return "TfrmCmd"; }

  ui::TGroupBox* gbCommandFile = nullptr;
  ui::TButtonEdit* edtFile = nullptr;
  ui::TButton *btnRun = nullptr, *btnClose = nullptr;
  ui::TOpenDialog* dlgOpen = nullptr;
  db::TMemData mdCommands;  // SqlCmd: one statement per record

  void edtFileButtonClick();
  void btnRunClick();
  void btnCloseClick();

  // The file's statements into mdCommands, positioned on the first; an unreadable file leaves it empty.
  void LoadCommands(const std::string& fileName);
};

// Brings the open runner to the front, or shows a new one modally and frees it.
void ShowCmd();

}  // namespace admin
