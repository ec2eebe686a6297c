#pragma once
// The program's start-up connects the screens' services to the modules that provide them: window placement
// and the centred message box, spell check, thesaurus and speech, the grid output menu's exports and the
// document opener, and "Show Me" on F9.

namespace coreui {

void InstallScreenServices();

}  // namespace coreui
