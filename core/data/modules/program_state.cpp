/*
 * Holds the state that screens share for the whole run, and the routines that work on it: the
 * output grid reference, the time format, the menu name list and the signed-in user.
 * InitializeRoutineUnit swaps the time format and FinalizeRoutineUnit puts it back and clears the
 * text variables, so the two form a pair. The user's name, number and menu cipher are functions
 * installed from outside; until that happens the name is empty, the number is 0 and no stored menu
 * list can be read.
 */
#include "core/data/modules/program_state.h"

#include <langinfo.h>

#include <clocale>
#include <cstdio>

#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/os/instance_lock.h"
#include "platform/os/registry.h"
#include "platform/os/terminal_client.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/menus.h"

namespace core {

std::string CurrentJobListMode;
std::string CopySourceJobNo;
std::string LastLineReference;
base::TDateTime NewOrderPromiseDate;
std::string CompanyAliasName;
std::string CurrentUserAdminLevel;
std::string GridOutputScreenName;
TGridRef GridOutputGrid;
base::TStringList ReportScriptTexts;

// Drops the subscription, whose callback holds this object's address; a grid that outlives the
// reference would otherwise call into a dead object.
TGridRef::~TGridRef() { *this = nullptr; }

// Follows one grid at a time: the old subscription is ended before the new one is made. The
// callback captures this object's address, which is why the class cannot be copied. Assigning the
// grid already held changes nothing, so it is not subscribed twice.
TGridRef& TGridRef::operator=(ui::TDBGrid* grid) {
  if (grid == grid_) return *this;
  if (grid_ != nullptr && !grid_->IsDestroying()) grid_->Unsubscribe(subscription_);
  grid_ = grid;
  subscription_ = 0;
  if (grid_ != nullptr) {
    subscription_ = grid_->Subscribe([this](ui::TComponent&, const ui::TChange& change) {
      if (change.prop == ui::TProp::Destroying) {
        grid_ = nullptr;
        subscription_ = 0;
      }
    });
  }
  return *this;
}

namespace {

struct TUnitState {
  bool initialized = false;
  TTimeFormat saved;
  TMenuListDecipher decipher;
  TUserNameSource userName;
  TUserNumSource userNum;
};

// Built on the first call, so the cipher and the user sources can be installed before
// InitializeRoutineUnit runs.
TUnitState& Unit() {
  static TUnitState state;
  return state;
}

// strftime's time format to the toolkit's: %H hh, %I h (with %p AMPM), %M nn, %S ss, %T and %r spelled out.
TTimeFormat FromStrftime(std::string_view fmt) {
  TTimeFormat result;
  result.LongTimeFormat.clear();
  bool separator_found = false;
  std::string out;
  for (size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    if (c == '%' && i + 1 < fmt.size()) {
      // The letters and signs skipped next are modifiers between the percent sign and the
      // conversion, so %OH is read as %H.
      char f = fmt[++i];
      while ((f == 'E' || f == 'O' || f == '-' || f == '0') && i + 1 < fmt.size()) f = fmt[++i];
      switch (f) {
        case 'H':
          out += "hh";
          break;
        case 'k':
          out += "h";
          break;
        case 'I':
          out += "hh";
          break;
        case 'l':
          out += "h";
          break;
        case 'M':
          out += "nn";
          break;
        case 'S':
          out += "ss";
          break;
        case 'p':
        case 'P':
          out += "AMPM";
          break;
        case 'T':
          out += "hh:nn:ss";
          separator_found = true;
          result.TimeSeparator = ':';
          break;
        case 'R':
          out += "hh:nn";
          separator_found = true;
          result.TimeSeparator = ':';
          break;
        case 'r':
          out += "hh:nn:ss AMPM";
          separator_found = true;
          result.TimeSeparator = ':';
          break;
        // Conversions without a counterpart, such as a time zone, add nothing to the format.
        default:
          break;
      }
      continue;
    }
    // The first character other than a space that follows some output is taken as the separator,
    // and it is written as ':' from there on. "%H.%M.%S" becomes "hh:nn:ss" with '.' as the
    // separator.
    if (!separator_found && c != ' ' && !out.empty()) {
      result.TimeSeparator = c;
      separator_found = true;
    }
    out += (separator_found && c == result.TimeSeparator) ? ':' : c;
  }
  result.LongTimeFormat = out.empty() ? "hh:nn:ss" : out;
  return result;
}

}  // namespace

// The first call reads the regional format. The result is a reference, so assigning to it changes
// the format for the whole program.
TTimeFormat& TimeFormat() {
  static TTimeFormat format = RegionalTimeFormat();
  return format;
}

TTimeFormat RegionalTimeFormat() {
  // The user's LC_TIME without touching the program's own locale.
  locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  // newlocale gives null when the environment names a locale that is not installed; the C locale
  // is always there, so the next call has a valid one.
  if (loc == static_cast<locale_t>(0)) loc = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  // The text belongs to the locale, so it is converted into strings of our own before the locale
  // is freed.
  TTimeFormat result = FromStrftime(nl_langinfo_l(T_FMT, loc));
  freelocale(loc);
  return result;
}

std::string FormatLongTime(base::TDateTime time) { return FormatTime(time, TimeFormat()); }

// Walks the format from left to right and takes a whole run of one letter at a time. The length of
// the run decides the padding: at five past nine "h:nn" gives 9:05 and "hh:nn" gives 09:05.
std::string FormatTime(base::TDateTime time, const TTimeFormat& format) {
  const base::TimeParts t = base::DecodeTime(time);
  const std::string& f = format.LongTimeFormat;
  const bool twelve = base::Pos("AMPM", base::UpperCase(f)) > 0 || base::Pos("AM/PM", base::UpperCase(f)) > 0;
  int hour = t.hour;
  // On the twelve-hour clock 0 becomes 12, 12 stays 12 and 13 becomes 1.
  if (twelve) {
    hour = t.hour % 12;
    if (hour == 0) hour = 12;
  }
  std::string out;
  // An 'm' stands for minutes only once an hour has been written; before that it is copied as
  // plain text. The "hh:mm:ss" set at unit start depends on this.
  bool after_hour = false;
  for (size_t i = 0; i < f.size();) {
    auto run = [&](char c) {
      size_t n = 0;
      while (i + n < f.size() && (f[i + n] == c || f[i + n] == c - 32)) ++n;
      return n;
    };
    // Setting this bit lower-cases an ASCII letter but can alter other characters, so the
    // separator test and the plain copy below use f[i] itself.
    const char c = static_cast<char>(f[i] | 0x20);
    // Matched as a whole word, since the M in it would otherwise print the minutes when it follows
    // an hour.
    if (base::UpperCase(f.substr(i, 4)) == "AMPM") {
      out += t.hour < 12 ? "AM" : "PM";
      i += 4;
    } else if (base::UpperCase(f.substr(i, 5)) == "AM/PM") {
      out += t.hour < 12 ? "AM" : "PM";
      i += 5;
    } else if (c == 'h') {
      const size_t n = run('h');
      out += n >= 2 ? fmt::format("{:02}", hour) : std::to_string(hour);
      i += n;
      after_hour = true;
    } else if (c == 'n' || (c == 'm' && after_hour)) {
      const size_t n = run(c);
      out += n >= 2 ? fmt::format("{:02}", t.minute) : std::to_string(t.minute);
      i += n;
    } else if (c == 's') {
      const size_t n = run('s');
      out += n >= 2 ? fmt::format("{:02}", t.second) : std::to_string(t.second);
      i += n;
    } else if (c == 'z') {
      const size_t n = run('z');
      out += n >= 3 ? fmt::format("{:03}", t.msec) : std::to_string(t.msec);
      i += n;
    } else if (f[i] == ':') {
      out += format.TimeSeparator;
      ++i;
    } else {
      out += f[i++];
    }
  }
  return out;
}

void InitializeRoutineUnit() {
  TUnitState& unit = Unit();
  // A second run would save "hh:mm:ss" as the format to restore and lose the regional one.
  if (unit.initialized) return;
  unit.saved = TimeFormat();
  TimeFormat() = TTimeFormat{"hh:mm:ss", ':'};
  unit.initialized = true;
}

// The promise date, the grid reference and the installed user sources are not touched here and
// keep their values.
void FinalizeRoutineUnit() {
  TUnitState& unit = Unit();
  if (!unit.initialized) return;
  os::ForgetTerminalClientInfo();
  TimeFormat() = unit.saved;
  os::ReleaseInstanceLocks();
  CurrentJobListMode.clear();
  CopySourceJobNo.clear();
  LastLineReference.clear();
  CompanyAliasName.clear();
  CurrentUserAdminLevel.clear();
  GridOutputScreenName.clear();
  ReportScriptTexts.Clear();
  unit.initialized = false;
}

bool RoutineUnitInitialized() { return Unit().initialized; }

std::string BoolToTF(bool flag) { return flag ? "T" : "F"; }

bool IsMenuItemVisible(const ui::TMenuItem* item) {
  if (item == nullptr) return false;
  // The root item of a menu stands for the menu itself and is not shown as an entry.
  for (const ui::TMenuItem* i = item; i != nullptr && i->Parent() != nullptr; i = i->Parent())
    if (!i->Visible()) return false;
  return true;
}

namespace {

// Goes depth first, each item before its own sub-items. With visibleOnly a hidden item takes its
// whole branch out, even where entries below it are visible.
void AppendSubItems(const ui::TMenuItem* item, bool visibleOnly, std::string& out) {
  for (int i = 0; i < item->Count(); ++i) {
    const ui::TMenuItem* sub = item->Items(i);
    if (visibleOnly && !sub->Visible()) continue;
    if (!out.empty()) out += ", ";
    out += sub->Name();
    AppendSubItems(sub, visibleOnly, out);
  }
}

}  // namespace

// A hidden top-level item is left out with its branch whatever visibleOnly says. A File menu with
// Open and Exit, followed by Edit, gives "File, Open, Exit, Edit" if those are the item names.
// Without a main form or menu the list is empty.
std::string BuildMenuNameList(bool visibleOnly) {
  ui::TForm* main = ui::Application().MainForm();
  if (main == nullptr || main->Menu() == nullptr) return {};
  const ui::TMenuItem* root = main->Menu()->Items();
  std::string out;
  for (int i = 0; i < root->Count(); ++i) {
    const ui::TMenuItem* top = root->Items(i);
    if (!top->Visible()) continue;
    if (!out.empty()) out += ", ";
    out += top->Name();
    AppendSubItems(top, visibleOnly, out);
  }
  return out;
}

void SetMenuListDecipher(TMenuListDecipher decipher) { Unit().decipher = std::move(decipher); }

void SetCurrentUserNameSource(TUserNameSource source) { Unit().userName = std::move(source); }

std::string CurrentUserName() { return Unit().userName ? Unit().userName() : std::string(); }

void SetCurrentUserNumSource(TUserNumSource source) { Unit().userNum = std::move(source); }

double CurrentUserNum() { return Unit().userNum ? Unit().userNum() : 0; }

std::string GetUserMenuList() {
  std::string result;
  const std::string user = CurrentUserName();
  try {
    db::TQuery q;
    q.DatabaseName = "JOBDATA2";
    q.SQL.SetText("SELECT MENUOPT FROM UNAMES WHERE USERNAME = :USERNAME");
    q.ParamByName("USERNAME").SetAsString(user);
    q.Open();
    // Without an installed cipher the result stays empty, so the stored text is not returned
    // undeciphered.
    if (!q.Eof() && !q.FieldByName("MENUOPT").IsNull() && Unit().decipher)
      result = Unit().decipher(user, q.FieldByName("MENUOPT").AsString());
  } catch (const std::exception&) {
    result.clear();
  }
  // Comes after the query so that an administrator gets the full visible menu even when the stored
  // list is missing or could not be read.
  if (CurrentUserAdminLevel == "T") result = BuildMenuNameList(true);
  return result;
}

bool IsUpdateCheckDue() {
  std::string text = "01/01/2003";
  os::ReadRegistryString(os::TRegistryRoot::LocalMachine, kUpdateCheckKey, "NextUpdateCheck", text);
  int month = 0, day = 0, year = 0;
  char tail = 0;
  base::TDateTime next;
  // The extra %c catches trailing text: a clean date converts exactly three items, while one more
  // character after the year makes it four and counts as unreadable. TryEncodeDate then turns down
  // impossible days such as 02/30.
  if (std::sscanf(text.c_str(), "%d/%d/%d%c", &month, &day, &year, &tail) != 3 ||
      !base::TryEncodeDate(year, month, day, next))
    return true;
  return base::Date() > next;
}

}  // namespace core
