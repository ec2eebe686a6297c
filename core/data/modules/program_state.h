#pragma once
#include <functional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/base/string_list.h"

namespace ui {
class TDBGrid;
class TMenuItem;
}  // namespace ui

namespace core {

// A grid pointer that empties itself when the grid is freed, so a screen closing does not leave the output menu
// pointing at freed memory.
class TGridRef {
 public:
  TGridRef() = default;
  ~TGridRef();
  TGridRef(const TGridRef&) = delete;
  TGridRef& operator=(const TGridRef&) = delete;
  TGridRef& operator=(ui::TDBGrid* grid);
  ui::TDBGrid* Get() const { return grid_; }
  operator ui::TDBGrid*() const { return grid_; }
  ui::TDBGrid* operator->() const { return grid_; }

 private:
  ui::TDBGrid* grid_ = nullptr;
  int subscription_ = 0;
};

// Program-wide variables that screens set and shared routines read; all start empty.
extern std::string CurrentJobListMode;  // "MakeJobs", "SalesJobs" or "QuoteJobs"
extern std::string CopySourceJobNo;
// The reference last typed into an order line, kept for the run.
extern std::string LastLineReference;
extern base::TDateTime NewOrderPromiseDate;
extern std::string CompanyAliasName;
extern std::string CurrentUserAdminLevel;  // the user's ADLEVEL; "T" for an administrator
extern std::string GridOutputScreenName;
extern TGridRef GridOutputGrid;
extern base::TStringList ReportScriptTexts;

// The long time format as the toolkit writes it ("hh:nn:ss", "h:mm:ss AMPM"; "mm" after an hour is minutes) and its
// separator, which ':' in the format stands for.
struct TTimeFormat {
  std::string LongTimeFormat = "hh:mm:ss";
  char TimeSeparator = ':';
  bool operator==(const TTimeFormat&) const = default;
};
// The format in force, program-wide.
TTimeFormat& TimeFormat();
// The desktop's regional time format (from the locale's LC_TIME), read at unit start.
TTimeFormat RegionalTimeFormat();
// A time in the format in force.
std::string FormatLongTime(base::TDateTime time);
std::string FormatTime(base::TDateTime time, const TTimeFormat& format);

// Unit start, before any screen: keeps the format in force and sets "hh:mm:ss" with ':' for the whole run. Unit end:
// unloads what start-up loaded, puts the kept format back, lets the single-instance lock go and clears the text
// variables above. Each runs once until the other has run.
void InitializeRoutineUnit();
void FinalizeRoutineUnit();
bool RoutineUnitInitialized();

std::string BoolToTF(bool flag);

// The item and every parent item are visible.
bool IsMenuItemVisible(const ui::TMenuItem* item);

// The names of the main window's main-menu items: every visible top-level item, then below each listed item its
// sub-items (all, or with `visibleOnly` only the visible ones, recursively), joined by ", ".
std::string BuildMenuNameList(bool visibleOnly);

// The stored menu list of the signed-in user, deciphered; an administrator's is every visible item. The cipher and the
// user's name come from the login (installed below); any failure gives "".
using TMenuListDecipher = std::function<std::string(const std::string& userName, const std::string& stored)>;
void SetMenuListDecipher(TMenuListDecipher decipher);
using TUserNameSource = std::function<std::string()>;
void SetCurrentUserNameSource(TUserNameSource source);
std::string CurrentUserName();  // "" before a login or without a source
// The signed-in user's number (UNAMES.UNAM_UNIQNO), from the login as well; 0 without a source.
using TUserNumSource = std::function<double()>;
void SetCurrentUserNumSource(TUserNumSource source);
double CurrentUserNum();
std::string GetUserMenuList();

// Where the update-check date lives, and whether the check is due: true when today is after the stored NextUpdateCheck
// date (default "01/01/2003", month first), also when the value cannot be read.
inline constexpr const char* kUpdateCheckKey = "SOFTWARE\\Brulvan Software Ltd\\Brulvan Vrel\\2003";
bool IsUpdateCheckDue();

}  // namespace core
