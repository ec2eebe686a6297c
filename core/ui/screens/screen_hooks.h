#pragma once
// Services that the small screens of this folder call but that live elsewhere: window placement and the
// centred message box, the help and "Show Me" services of the main data module, the spell checker, and the
// decimal settings of quantity edits. The program installs them at start-up; each one left empty does
// nothing, except the two whose plain stand-in is named beside them.
#include <functional>
#include <string>

#include "platform/ui/model/dialogs.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"

namespace coreui {

struct TScreenHooks {
  // Empty: the form is brought to the front and activated as it stands (a minimised one stays minimised).
  std::function<bool(ui::TForm* form)> RestoreAndBringToFront;
  std::function<void(ui::TForm& form, ui::TDBGrid& grid)> FitFormToGrid;
  std::function<void(ui::TForm& form)> CenterFormOnMainForm;
  // Empty: the plain message box of the dialogs service.
  std::function<ui::TModalResult(const std::string& text, ui::TMsgDlgType type, ui::TMsgDlgButtons buttons)>
      ShowCenteredMessageDlg;
  // F9 and Shift+F9 of a screen.
  std::function<void(ui::TForm& form)> ShowMeNow, ShowPopMenuNow;
  // F6, F7 and F8 of a screen: they act on the focused control.
  std::function<void(ui::TForm& form)> SpellCheckActiveControl, RunThesaurus, SpeakActiveControl;
  std::function<void(int helpContext)> ShowHelpContext;
  // The program's decimals and display format of inventory quantities.
  std::function<void(ui::TCurrencyEdit& edit)> ApplyInvQtyFormat;
};

TScreenHooks& ScreenHooks();

// The hooks' calls, with the stand-ins above for the empty ones.
bool RestoreAndBringToFrontHook(ui::TForm* form);
ui::TModalResult CenteredMessageDlg(const std::string& text, ui::TMsgDlgType type, ui::TMsgDlgButtons buttons);
// F6 to F9 as entry screens answer them; true when the key was one of them.
bool HandleScreenHelpKey(ui::TForm& form, int key, ui::TShiftState shift);

}  // namespace coreui
