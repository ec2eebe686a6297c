/*
 * Keeps the process-wide registries that connect menu item names to commands and table names to
 * code-table providers. Screens are reached by name: a caller looks up an entry and runs it, and
 * OpenNotesScreen falls back to a notice when nothing is registered. Registering a name again
 * replaces its earlier entry.
 */
#include "areas/shell/mainwin/menu_commands.h"

#include <map>

#include "core/data/modules/notes_context.h"
#include "platform/ui/model/dialogs.h"

namespace shell {

namespace {

// Built on first call, so registration works even during static initialisation of other source
// files.
std::map<std::string, TMenuCommand>& Commands() {
  static std::map<std::string, TMenuCommand> commands;
  return commands;
}

std::map<std::string, TCodeTableProvider>& CodeTables() {
  static std::map<std::string, TCodeTableProvider> tables;
  return tables;
}

}  // namespace

void RegisterMenuCommand(const std::string& itemName, TMenuCommand command) {
  Commands()[itemName] = std::move(command);
}

void RegisterMenuCommand(const std::string& itemName, std::function<void()> command) {
  // The wrapper drops the sender, so both overloads share one map and one call signature.
  RegisterMenuCommand(itemName, TMenuCommand([command = std::move(command)](ui::TComponent*) { command(); }));
}

void UnregisterMenuCommand(const std::string& itemName) { Commands().erase(itemName); }

// An empty function counts as unregistered. The pointer refers into the map and dangles once the
// name is unregistered or the registry cleared.
const TMenuCommand* FindMenuCommand(const std::string& itemName) {
  auto it = Commands().find(itemName);
  return it == Commands().end() || !it->second ? nullptr : &it->second;
}

std::vector<std::string> MenuCommandNames() {
  std::vector<std::string> names;
  for (const auto& [name, command] : Commands())
    if (command) names.push_back(name);
  return names;
}

void RegisterCodeTable(const std::string& tableName, TCodeTableProvider provider) {
  CodeTables()[tableName] = std::move(provider);
}

const TCodeTableProvider* FindCodeTable(const std::string& tableName) {
  auto it = CodeTables().find(tableName);
  return it == CodeTables().end() || !it->second ? nullptr : &it->second;
}

// Also resets the shell hooks, but leaves the screen notice handler in place.
void ClearMenuCommands() {
  Commands().clear();
  CodeTables().clear();
  ShellHooks() = {};
}

TShellHooks& ShellHooks() {
  static TShellHooks hooks;
  return hooks;
}

namespace {
TScreenNoticeHandler& NoticeHandler() {
  static TScreenNoticeHandler handler;
  return handler;
}
}  // namespace

// Returns the replaced handler so that a caller can restore it; an empty one brings back the
// message box.
TScreenNoticeHandler SetScreenNoticeHandler(TScreenNoticeHandler handler) {
  TScreenNoticeHandler previous = std::move(NoticeHandler());
  NoticeHandler() = std::move(handler);
  return previous;
}

void ShowScreenNotice(const std::string& caption, const std::string& screen) {
  if (NoticeHandler()) {
    NoticeHandler()(caption, screen);
    return;
  }
  ui::MessageDlg("\"" + caption + "\" opens the screen " + screen + ", which is not available in this version yet.",
                 ui::TMsgDlgType::mtInformation, ui::mbOK);
}

void OpenNotesScreen(const std::string& source, const std::string& reference, ui::TComponent* sender) {
  // Set before the command runs, because the command itself receives only the sender.
  core::SetNotesContext(source, reference);
  if (const TMenuCommand* notes = FindMenuCommand("NotesScreen1"))
    (*notes)(sender);
  else
    ShowScreenNotice("Activity Notes", "TfrmNotesGaneral");
}

}  // namespace shell
