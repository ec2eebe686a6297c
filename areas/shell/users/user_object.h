#pragma once
// The menu rights of the current user: the company's switched-off menu items (SETUP.CONFIGMNU2) and the
// user's own menu list (UNAMES.MENUOPT), and how they decide a menu item's visibility; the menu helpers
// other screens ask; and the per-user defaults of screen filters.
#include <string>

#include "platform/base/string_list.h"
#include "platform/ui/controls/menus.h"

namespace shell {

class TUserObject {
 public:
  TUserObject();
  void Refresh();
  void LoadCompanyMenuConfig();
  void LoadUserMenuList();

  static bool IsAdmin();
  static std::string GetUserName();

  // Visible unless the company switched the item off; then, for a limited user, only when it is listed.
  void ApplyRights(ui::TMenuItem* item, const std::string& name = {}) const;
  void ApplyRightsIf(ui::TMenuItem* item, bool condition, const std::string& name = {}) const;
  // Visible for an administrator; for a limited user only when listed. The company list is not consulted.
  void ApplyUserListOnly(ui::TMenuItem* item, const std::string& name = {}) const;
  void ApplyUserListOnlyIf(ui::TMenuItem* item, bool condition, const std::string& name = {}) const;

  const base::TStringList& CompanyOffItems() const { return companyOff_; }
  const base::TStringList& UserMenuList() const { return userList_; }

 private:
  base::TStringList companyOff_, userList_;
};

// The one instance, created (and loaded) on first use.
TUserObject& GetUserObject();
// The instance, with both lists loaded again when it existed before.
TUserObject& ReloadUserObject();
// Forgets the instance (tests run several starts in one process).
void ResetUserObject();

// The names of a comma text ("a, b,c") as a list; entries are trimmed.
base::TStringList MenuNamesFromCommaText(const std::string& text);
// The user's menu list stored in MENUOPT, deciphered with the key of the stored user name; empty on any failure.
base::TStringList DecipherUserMenuList(const std::string& storedUserName, const std::string& stored);

// True when the item and every parent up to the top are visible.
bool IsMenuItemShown(const ui::TMenuItem* item);
// True when the item is the root or lies anywhere below it.
bool IsMenuItemUnder(const ui::TMenuItem* item, const ui::TMenuItem* root);
// True when the item lies under GL, AP, Bank, A&R or Transfer of the main menu.
bool IsLedgerMenuItem(const ui::TMenuItem* item);

bool GetUserFilterDefault(const std::string& screen, const std::string& filter, bool defaultValue);
void SetUserFilterDefault(const std::string& screen, const std::string& filter, bool value);

}  // namespace shell
