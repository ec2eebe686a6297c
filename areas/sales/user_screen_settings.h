#pragma once
// The window size a user keeps for a resizable screen on each computer (USERSCREENSETTINGS): read when the
// screen is made, written when it closes. Position is not kept. Database errors reach the calling screen.
#include <string>

namespace ui {
class TForm;
}

namespace sales {

// The screens that keep their size here.
enum TUserScreen : int { usLateSupply = 0, usPickingManager = 1 };

class TUserScreenSettings {
 public:
  TUserScreenSettings() = delete;
  // No row keeps the form's designed size and state.
  static void LoadScreenSize(ui::TForm& form, int screen);
  static void SaveScreenSize(ui::TForm& form, int screen);
  static bool ScreenSizeExists(int screen, double userNum);
  // The same for a computer named by the caller.
  static void LoadScreenSize(ui::TForm& form, int screen, const std::string& computer);
  static void SaveScreenSize(ui::TForm& form, int screen, const std::string& computer);
  static bool ScreenSizeExists(int screen, double userNum, const std::string& computer);
};

}  // namespace sales
