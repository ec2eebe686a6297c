#pragma once
// The program's start-up connects the screens' services to the modules that provide them: window placement
// and the centred message box, spell check, thesaurus and speech, the grid output menu's exports and the
// document opener, and the field help: its windows, the control under the mouse, and F6 to F9 on every screen
// that does not take them itself.
#include "platform/ui/model/form.h"

namespace coreui {

void InstallScreenServices();
// The program's answer to F6 to F9 that a screen's own handlers left: what every screen shares.
void AnswerScreenHelpKey(ui::TForm& form, int& key, ui::TShiftState shift);

}  // namespace coreui
