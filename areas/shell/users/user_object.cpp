/*
 * Decides which menu items the current user sees and keeps the user's filter defaults. One lazily
 * created object holds two name lists, which Refresh fills from the database and the Apply methods
 * only read. A change to the stored lists or a change of user therefore shows only after
 * ReloadUserObject, and the menu must then be run through the Apply methods again. The filter
 * functions keep no state: they go to their table on each call.
 */
#include "areas/shell/users/user_object.h"

#include <memory>

#include "areas/shell/startup/cipher.h"
#include "areas/shell/startup/login_utils.h"
#include "areas/shell/startup/shell_globals.h"
#include "core/data/modules/program_state.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"

namespace shell {

namespace {

std::unique_ptr<TUserObject>& Instance() {
  static std::unique_ptr<TUserObject> instance;
  return instance;
}

const std::string& NameOf(const ui::TMenuItem* item, const std::string& name) {
  return name.empty() ? item->Name() : name;
}

}  // namespace

base::TStringList MenuNamesFromCommaText(const std::string& text) {
  base::TStringList list;
  list.SetCommaText(text);
  base::TStringList trimmed;
  // Entries that are blank after trimming are dropped: "a, ,b" gives the two names a and b.
  for (int i = 0; i < list.Count(); ++i)
    if (!base::Trim(list[i]).empty()) trimmed.Add(base::Trim(list[i]));
  return trimmed;
}

base::TStringList DecipherUserMenuList(const std::string& storedUserName, const std::string& stored) {
  try {
    return MenuNamesFromCommaText(CipherText(stored, MakeCipherKey(MenuListPassPhrase(storedUserName)), false));
  } catch (const std::exception&) {
    // A list that cannot be deciphered counts as empty, so a limited user then loses the items
    // instead of gaining them.
    return {};
  }
}

TUserObject::TUserObject() { Refresh(); }

void TUserObject::Refresh() {
  LoadCompanyMenuConfig();
  LoadUserMenuList();
}

// Clearing first means that a missing row or a null field leaves nothing switched off.
void TUserObject::LoadCompanyMenuConfig() {
  companyOff_.Clear();
  db::TQuery q;
  q.SQL.SetText("SELECT CONFIGMNU2 FROM SETUP");
  q.Open();
  if (q.Eof() || q.Fields(0).IsNull()) return;
  companyOff_.SetText(q.Fields(0).AsString());
}

// For an administrator the list stays empty, so the visibility checks must ask IsAdmin before they
// look into it.
void TUserObject::LoadUserMenuList() {
  userList_.Clear();
  if (IsAdmin()) return;
  db::TQuery q;
  q.SQL.SetText("SELECT MENUOPT FROM UNAMES WHERE USERNAME = " + core::SqlStr(GetUserName()));
  q.Open();
  if (q.Eof() || q.Fields(0).IsNull()) return;
  userList_ = DecipherUserMenuList(GetUserName(), q.Fields(0).AsString());
}

bool TUserObject::IsAdmin() { return CurrentUserLevel == "T"; }

std::string TUserObject::GetUserName() { return TLoginUtils::GetCurrentUserName(); }

// The company list is tested first and binds administrators too; the user's own list can only
// narrow the result further.
void TUserObject::ApplyRights(ui::TMenuItem* item, const std::string& name) const {
  if (!item) return;
  const std::string& key = NameOf(item, name);
  bool visible = companyOff_.IndexOf(key) < 0;
  if (visible && !IsAdmin()) visible = userList_.IndexOf(key) >= 0;
  item->SetVisible(visible);
}

// A false condition hides the item whatever the lists say; a true one only lets the rights decide.
void TUserObject::ApplyRightsIf(ui::TMenuItem* item, bool condition, const std::string& name) const {
  if (!item) return;
  if (condition)
    ApplyRights(item, name);
  else
    item->SetVisible(false);
}

void TUserObject::ApplyUserListOnly(ui::TMenuItem* item, const std::string& name) const {
  if (!item) return;
  item->SetVisible(IsAdmin() || userList_.IndexOf(NameOf(item, name)) >= 0);
}

void TUserObject::ApplyUserListOnlyIf(ui::TMenuItem* item, bool condition, const std::string& name) const {
  if (!item) return;
  if (condition)
    ApplyUserListOnly(item, name);
  else
    item->SetVisible(false);
}

TUserObject& GetUserObject() {
  if (!Instance()) Instance() = std::make_unique<TUserObject>();
  return *Instance();
}

// An existing object is refreshed in place, so references handed out earlier stay valid;
// ResetUserObject ends them.
TUserObject& ReloadUserObject() {
  if (Instance()) {
    Instance()->Refresh();
    return *Instance();
  }
  return GetUserObject();
}

void ResetUserObject() { Instance().reset(); }

bool IsMenuItemShown(const ui::TMenuItem* item) { return item && core::IsMenuItemVisible(item); }

// A null root gives false, because the loop stops before a null parent is compared.
bool IsMenuItemUnder(const ui::TMenuItem* item, const ui::TMenuItem* root) {
  for (const ui::TMenuItem* at = item; at; at = at->Parent())
    if (at == root) return true;
  return false;
}

bool IsLedgerMenuItem(const ui::TMenuItem* item) {
  ui::TForm* main = ui::Application().MainForm();
  if (!item || !main || !main->Menu()) return false;
  for (const char* rootName : {"mnuLedger", "MnuSuppliers", "MnuBusiness", "MnuCustomers", "mnuML"})
    if (const ui::TMenuItem* root = main->Menu()->FindItem(rootName))
      if (IsMenuItemUnder(item, root)) return true;
  return false;
}

namespace {

const char* const FilterSelect =
    "SELECT UFD_VALUE FROM UFILTERDEFAULTS WHERE UFD_USERNAME = :USER AND UFD_SCREEN = :SCREEN and UFD_FILTER = "
    ":FILTER";

void BindFilter(db::TQuery& q, const std::string& screen, const std::string& filter) {
  q.ParamByName("USER").SetAsString(TLoginUtils::GetCurrentUserName());
  q.ParamByName("SCREEN").SetAsString(screen);
  q.ParamByName("FILTER").SetAsString(filter);
}

}  // namespace

// The first read of a missing default also stores it, so a different defaultValue passed later has
// no effect for that user. Stored text other than "T" reads as false.
bool GetUserFilterDefault(const std::string& screen, const std::string& filter, bool defaultValue) {
  {
    db::TQuery q;
    q.SQL.SetText(FilterSelect);
    BindFilter(q, screen, filter);
    q.Open();
    if (!q.Eof()) return q.Fields(0).AsString() == "T";
  }
  SetUserFilterDefault(screen, filter, defaultValue);
  return defaultValue;
}

// The lookup decides between update and insert, which keeps repeated calls from adding a second
// row.
void SetUserFilterDefault(const std::string& screen, const std::string& filter, bool value) {
  bool found = false;
  {
    db::TQuery q;
    q.SQL.SetText(FilterSelect);
    BindFilter(q, screen, filter);
    q.Open();
    found = !q.Eof();
  }
  db::TQuery w;
  w.SQL.SetText(found ? "update ufilterdefaults set ufd_value = :value where ufd_username = :user and ufd_screen = "
                        ":screen and ufd_filter = :filter"
                      : "insert into ufilterdefaults (ufd_username, ufd_screen, ufd_filter, ufd_value) values (:user, "
                        ":screen, :filter, :value)");
  BindFilter(w, screen, filter);
  w.ParamByName("value").SetAsString(value ? "T" : "F");
  w.ExecSQL();
}

}  // namespace shell
