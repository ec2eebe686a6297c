#pragma once
// The "Layout" pick list of a report window: saved option sets of the window's report class, chosen,
// saved to a new or the current layout, made the default and deleted. The window names its option
// controls once (AddOption) and the manager copies them into and out of the stored settings.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"

namespace db {
class TDatabase;
}

namespace brulrpt {

// Fills the pick list with the class's layouts in the order made and selects the preferred name when
// given and present, else the default layout, else the first; an empty list selects nothing.
void FillLayoutPicker(db::TDatabase& database, ui::TComboBox& picker, const std::string& reportClass,
                      const std::string& preferredName);

class TReportLayouts {
 public:
  // The controls are made on the form at the given place: the pick list and, beside it, the button with
  // the management menu. `reportName` goes into the texts ("Add New Costed BOM Layout").
  TReportLayouts(ui::TForm& form, db::TDatabase& database, std::string reportClass, std::string reportName, int left,
                 int top);

  // Option controls by their setting code: a check box stores "T"/"F", a radio group its item index, a
  // number edit its whole number.
  void AddOption(const std::string& code, ui::TCheckBox* box);
  void AddOption(const std::string& code, ui::TRadioGroup* group);
  void AddNumberOption(const std::string& code, ui::TEdit* edit);

  // When the window opens: the pick list with the default selected, applied, and the menu's state.
  void Open();
  void ApplySelected();  // the pick list's layout onto the controls; options it lacks keep their state
  void RefreshMenu();
  void CollectSettings(std::vector<std::string>& codes, std::vector<std::string>& values) const;

  void SaveToNew();
  void SaveToThis();
  void SetAsDefault();
  void DeleteLayout();

  ui::TLabel* lblLayout;
  ui::TComboBox* cboLayout;
  ui::TSpeedButton* btnLayouts;
  ui::TPopupMenu* mnuLayouts;
  ui::TMenuItem *mniSaveNew, *mniSaveThis, *mniSetDefault, *mniDelete;

 private:
  struct TOption {
    std::string Code;
    ui::TCheckBox* Box = nullptr;
    ui::TRadioGroup* Group = nullptr;
    ui::TEdit* Number = nullptr;
  };
  std::string Name() const;
  db::TDatabase& database_;
  std::string class_, reportName_;
  std::vector<TOption> options_;
};

}  // namespace brulrpt
