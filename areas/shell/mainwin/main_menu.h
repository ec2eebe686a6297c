#pragma once
// The main window's menu as data: the top-level menus, and every command with its submenu, caption, kind
// and target. The kinds are letters: v (does nothing while its item is hidden), i (refused in the sample
// company), m, m* and s (single modal, modal again, single modeless: the opening operation's business),
// t (a code-table editor; target "TABLE|editor caption"), d (report design), r (the report runner; target the
// report code) and w (a path on the link server). The target of other commands is the screen they open.
#include <string>
#include <vector>

#include "platform/ui/controls/menus.h"

namespace shell {

struct TTopMenuDef {
  const char* Name;
  const char* Caption;
};

struct TMenuCommandDef {
  const char* Top;   // the top-level menu
  const char* Path;  // submenus below it, "A > B"; empty for none
  const char* Name;
  const char* Caption;
  const char* Kind;
  const char* Target;
  bool Is(char kind) const;
};

const std::vector<TTopMenuDef>& MainMenuTops();
const std::vector<TMenuCommandDef>& MainMenuCommands();
const TMenuCommandDef* FindMenuCommandDef(const std::string& itemName);

// Fills the menu: the top-level items, the submenus and the command items (owned by `owner`), each
// command's click going to `onCommand` with its definition; plus the items that carry no command of their
// own (the Window list's separator, the Web Links submenu and the two items hidden from the start).
void BuildMainMenu(ui::TComponent* owner, ui::TMainMenu& menu,
                   const std::function<void(const TMenuCommandDef&, ui::TComponent* sender)>& onCommand);

// The name a submenu gets: "sub" followed by the letters and digits of its top menu and path.
std::string SubmenuName(const std::string& top, const std::string& path);

}  // namespace shell
