/*
 * Saves a form's width, height and maximised flag to USERSCREENSETTINGS and puts them back on a
 * later form. The overloads without a computer name fill in this machine's name and pass on to the
 * ones that run the SQL. A row is found by user, screen and computer together; loading and saving
 * both take the user from the login, which has to come first.
 */
#include "areas/sales/user_screen_settings.h"

#include <memory>

#include "areas/shell/startup/app_db_dm.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/sql/routine_sql.h"
#include "platform/ui/model/form.h"

namespace sales {

void TUserScreenSettings::LoadScreenSize(ui::TForm& form, int screen) {
  LoadScreenSize(form, screen, core::TVyxUtils::GetComputerName());
}

void TUserScreenSettings::SaveScreenSize(ui::TForm& form, int screen) {
  SaveScreenSize(form, screen, core::TVyxUtils::GetComputerName());
}

bool TUserScreenSettings::ScreenSizeExists(int screen, double userNum) {
  return ScreenSizeExists(screen, userNum, core::TVyxUtils::GetComputerName());
}

void TUserScreenSettings::LoadScreenSize(ui::TForm& form, int screen, const std::string& computer) {
  auto q = core::OpenRoutineQuery(
      "select USS_WIDTH, USS_HEIGHT, USS_MAXIMIZED from USERSCREENSETTINGS where USS_UNAM_UNIQNO = :USERID "
      "and USS_SCREENID = :SCREENID and USS_COMPUTERNAME = :COMPUTERNAME",
      {{"USERID", base::Variant(shell::TLoginUtils::GetCurrentUserNum())},
       {"SCREENID", base::Variant(screen)},
       {"COMPUTERNAME", base::Variant(computer)}});
  if (q->Eof()) return;
  // Tested before the sizes are read: a maximised row holds 0 for both, and those must not be
  // applied to the form.
  if (q->FieldByName("USS_MAXIMIZED").AsInteger() == 1) {
    form.SetWindowState(ui::TWindowState::wsMaximized);
    return;
  }
  const int width = q->FieldByName("USS_WIDTH").AsInteger(), height = q->FieldByName("USS_HEIGHT").AsInteger();
  form.SetWidth(width);
  form.SetHeight(height);
  // Showing a form grows it to what its controls need: the size the person left is put back once it shows, the
  // first time only.
  auto once = std::make_shared<bool>(true);
  // The form's earlier OnShow handler is kept and runs first; one assigned after this call would
  // replace both. The flag sits behind a shared pointer so that the non-mutable lambda can change
  // it and copies of the handler agree on it. Capturing the form by reference holds because the
  // handler is stored in that same form.
  form.OnShow = [&form, width, height, once, shown = form.OnShow](ui::TComponent* sender) {
    if (shown) shown(sender);
    if (!*once) return;
    *once = false;
    // A form that is maximised or minimised by now is left alone; otherwise it keeps its position
    // and only the size changes.
    if (form.WindowState() == ui::TWindowState::wsNormal) form.SetBounds(form.Left(), form.Top(), width, height);
  };
}

void TUserScreenSettings::SaveScreenSize(ui::TForm& form, int screen, const std::string& computer) {
  const double user = shell::TLoginUtils::GetCurrentUserNum();
  // A maximised window keeps no size of its own; a minimised one keeps the size it has.
  const bool maximized = form.WindowState() == ui::TWindowState::wsMaximized;
  core::TSqlParams params = {{"USS_WIDTH", base::Variant(maximized ? 0 : form.Width())},
                             {"USS_HEIGHT", base::Variant(maximized ? 0 : form.Height())},
                             {"USS_MAXIMIZED", base::Variant(maximized ? 1 : 0)},
                             {"USS_UNAM_UNIQNO", base::Variant(user)},
                             {"USS_SCREENID", base::Variant(screen)},
                             {"USS_COMPUTERNAME", base::Variant(computer)}};
  // Tests the same key columns as the update below, so a second save changes the row and adds no
  // other.
  if (ScreenSizeExists(screen, user, computer)) {
    core::ExecRoutineSql(
        "update USERSCREENSETTINGS set USS_WIDTH = :USS_WIDTH, USS_HEIGHT = :USS_HEIGHT, USS_MAXIMIZED = "
        ":USS_MAXIMIZED where USS_UNAM_UNIQNO = :USS_UNAM_UNIQNO and USS_SCREENID = :USS_SCREENID and "
        "USS_COMPUTERNAME = :USS_COMPUTERNAME",
        params);
    return;
  }
  // Only a new row needs an id, so none is drawn for an update, whose statement has no USS_ID
  // parameter.
  params.emplace_back("USS_ID", base::Variant(shell::GetNextUniqueNo()));
  core::ExecRoutineSql(
      "insert into USERSCREENSETTINGS (USS_ID, USS_UNAM_UNIQNO, USS_SCREENID, USS_WIDTH, USS_HEIGHT, USS_MAXIMIZED, "
      "USS_COMPUTERNAME) values (:USS_ID, :USS_UNAM_UNIQNO, :USS_SCREENID, :USS_WIDTH, :USS_HEIGHT, :USS_MAXIMIZED, "
      ":USS_COMPUTERNAME)",
      params);
}

bool TUserScreenSettings::ScreenSizeExists(int screen, double userNum, const std::string& computer) {
  return core::RoutineHasRow(
      "select 1 from USERSCREENSETTINGS where USS_UNAM_UNIQNO = :USERID and USS_SCREENID = :SCREENID and "
      "USS_COMPUTERNAME = :COMPUTERNAME",
      {{"USERID", base::Variant(userNum)}, {"SCREENID", base::Variant(screen)}, {"COMPUTERNAME", base::Variant(computer)}});
}

}  // namespace sales
