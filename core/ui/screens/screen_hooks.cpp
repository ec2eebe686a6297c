/*
 * Lets the program replace some screen actions through one shared set of hooks, looked up at each
 * call. Without a hook, bringing a form to the front and showing a message fall back on plain
 * behaviour, while a help key does nothing.
 */
#include "core/ui/screens/screen_hooks.h"

namespace coreui {

TScreenHooks& ScreenHooks() {
  static TScreenHooks hooks;
  return hooks;
}

bool RestoreAndBringToFrontHook(ui::TForm* form) {
  if (ScreenHooks().RestoreAndBringToFront) return ScreenHooks().RestoreAndBringToFront(form);
  if (!form) return false;
  form->BringToFront();
  if (form->Visible()) form->Activate();
  return true;
}

ui::TModalResult CenteredMessageDlg(const std::string& text, ui::TMsgDlgType type, ui::TMsgDlgButtons buttons) {
  if (ScreenHooks().ShowCenteredMessageDlg) return ScreenHooks().ShowCenteredMessageDlg(text, type, buttons);
  return ui::MessageDlg(text, type, buttons);
}

bool HandleScreenHelpKey(ui::TForm& form, int key, ui::TShiftState shift) {
  const TScreenHooks& hooks = ScreenHooks();
  // Answers true even for an empty hook, so these keys count as handled either way. Shift matters
  // only for F9.
  auto run = [&form](const std::function<void(ui::TForm&)>& hook) {
    if (hook) hook(form);
    return true;
  };
  switch (key) {
    case ui::vk::F9: return run((shift & ui::ssShift) ? hooks.ShowPopMenuNow : hooks.ShowMeNow);
    case ui::vk::F6: return run(hooks.SpellCheckActiveControl);
    case ui::vk::F7: return run(hooks.RunThesaurus);
    case ui::vk::F8: return run(hooks.SpeakActiveControl);
    default: return false;
  }
}

}  // namespace coreui
