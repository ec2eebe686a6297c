#pragma once
// The commands of the main menu that other areas provide. The shell sits below every area, so an area
// installs the real screen of a command by the command's menu item name; until one does, the command shows
// a plain notice naming the screen it stands for. The program body calls each area's install function.
#include <functional>
#include <string>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/dataset.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/menus.h"

namespace shell {

// The sender is the menu item the command belongs to, or whatever clicked on its behalf (a toolbar button,
// another screen's copy of the item).
using TMenuCommand = std::function<void(ui::TComponent* sender)>;

void RegisterMenuCommand(const std::string& itemName, TMenuCommand command);
void RegisterMenuCommand(const std::string& itemName, std::function<void()> command);
void UnregisterMenuCommand(const std::string& itemName);
// Null when no area installed the command.
const TMenuCommand* FindMenuCommand(const std::string& itemName);
// The menu item names of every installed command, in name order.
std::vector<std::string> MenuCommandNames();

// The code tables of the code-table module, by table name: the main window's code-table commands open their
// own table editor on the dataset the provider gives.
using TCodeTableProvider = std::function<db::TDataSet&()>;
void RegisterCodeTable(const std::string& tableName, TCodeTableProvider provider);
const TCodeTableProvider* FindCodeTable(const std::string& tableName);

// Forgets every installed command and code table (tests).
void ClearMenuCommands();

// What the main window asks of subsystems that are installed later; an empty hook is skipped.
struct TShellHooks {
  std::function<int()> GetStartupMode;                          // 0, 1 or 2 (activated, or no wizard)
  std::function<void(ui::TMenuItem* startupItem)> ShowStartupWizard;
  std::function<void()> CheckInvalidLocationsAtStartup;
  std::function<void(const std::string& caption)> ShowCurrentUsers;
  std::function<void()> ShowMessageWindow;                      // the user-message window
  std::function<void()> ShowImportUnavailableNotice;            // imports refused in the sample company
  std::function<void()> CreateMessageWindow;                    // at login, before the session is registered
  std::function<void()> PurgeUnreachableSessions;               // sessions whose listener cannot be reached
  std::function<void()> StartMessageListener;                   // when the main window is first shown
  std::function<void()> ShowAPBeginningBalances;                // the start-up wizard's supplier balances
  std::function<void()> ShowARBeginningBalances;                // the start-up wizard's customer balances
  std::function<void()> ShowImportItemQtys;                     // the start-up wizard's initial stock import
};
TShellHooks& ShellHooks();

// The notice of a command whose screen is not part of this build yet.
void ShowScreenNotice(const std::string& caption, const std::string& screen);
// What the notice does instead of its message box (the menu walk counts them); empty restores the box.
// Returns the handler it replaces.
using TScreenNoticeHandler = std::function<void(const std::string& caption, const std::string& screen)>;
TScreenNoticeHandler SetScreenNoticeHandler(TScreenNoticeHandler handler);

// The main window's Activity Notes command on the notes of one record (core::SetNotesContext), or its notice
// while no area installed the notes screen.
void OpenNotesScreen(const std::string& source, const std::string& reference, ui::TComponent* sender);

// Opening operations of the usual kinds, for areas that install their screens.
// Single modal: an open instance comes to the front; otherwise a new one is shown modally and released.
template <class T>
void OpenSingleModal() {
  if (T* open = coreui::TVyxForm::FindInstance<T>()) {
    coreui::TVyxForm::ActivateInstance<T>();
    return;
  }
  T* form = coreui::TVyxForm::CreateSingleInstance<T>();
  form->ShowModal();
  form->Release();
}
// Modal again: the instance (created when none is open) is shown modally and released.
template <class T>
void OpenModalAgain() {
  T* form = coreui::TVyxForm::FindInstance<T>();
  if (!form) form = coreui::TVyxForm::CreateSingleInstance<T>();
  form->ShowModal();
  form->Release();
}
// Single modeless: an open instance comes to the front; otherwise a new one is shown.
template <class T>
void OpenSingleModeless() {
  if (coreui::TVyxForm::ActivateInstance<T>()) return;
  coreui::TVyxForm::CreateSingleInstance<T>()->Show();
}

}  // namespace shell
