#pragma once
// The two windows of the field help that the main data module's menu opens: the editor of the help text of
// the control last asked about, and the "Show Me" display of a text.
#include <string>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/table.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"

namespace coreui {

class TdmModule;

class TfrmTellMeEdit : public TVyxForm {
 public:
  static constexpr const char* BaseCaption = "Field Help Text (Edit Screen)";
  explicit TfrmTellMeEdit(ui::TComponent* owner = nullptr);

  db::TTable tblTellMe;
  db::TDataSource dsTellMe;
  ui::TDBMemo* memMessage;
  ui::TButton *btnOk, *btnCancel;

  // Opens TELLME on the row of the form and control: the existing one is edited when the text exists, else
  // one is appended with the two names.
  void FormCreate(const std::string& formName, const std::string& controlName, bool exists);
  // Posts the row when the window closed with Ok, then closes TELLME.
  void FormClose();

  // Modal over the form and control the module last looked help up for; the caption gets " for " and the
  // description when one is given.
  static void Execute(TdmModule& module, const std::string& caption, const std::string& description = {});
};

class TfrmFieldhelp : public TVyxForm {
 public:
  explicit TfrmFieldhelp(ui::TComponent* owner = nullptr);

  ui::TLabel* lblHeading;
  ui::TMemo* helpinfo;
  ui::TButton* btnOk;

  static void Execute(const std::vector<std::string>& lines);
};

// Gives the main data module the two windows and the renderer's pointer: the control under the mouse and where
// the mouse is.
void InstallFieldHelpWindows(TdmModule& module);

}  // namespace coreui
