#pragma once
// The criteria groups the data-view criteria screens are built from: value groups ("All" / "One" with a
// look-up edit / "Some" with a check list and "Include" / "Exclude"), choice groups, date groups, the state
// read from a group, both forms of their checks, the dependent pick lists and the TEMPDATA session lists
// of one view.
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/data/sql/routine_sql.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/base/datetime.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

enum class TDVFilterMode { fmAll, fmOne, fmNone, fmSomeInclude, fmSomeExclude };

// References to the controls of one group; a missing control is null. A date group's "One" and "Range"
// buttons stand in rbOne and rbSome, with its From and Thru edits in edtFrom and edtThru.
struct TDVCritControls {
  ui::TRadioButton* rbAll = nullptr;
  ui::TRadioButton* rbOne = nullptr;
  ui::TRadioButton* rbSome = nullptr;
  ui::TCustomEdit* edtOne = nullptr;
  ui::TCheckListBox* chkList = nullptr;
  ui::TRadioButton* rbInclude = nullptr;
  ui::TDateTimePicker* edtFrom = nullptr;
  ui::TDateTimePicker* edtThru = nullptr;
};

// The state of one group: its mode, the "One" text and the ticked entries as one comma text.
struct TDVFilter {
  TDVFilterMode Mode = TDVFilterMode::fmAll;
  std::string OneValue;
  std::string CheckedItems;
};

TDVFilter ReadDVFilter(const TDVCritControls& controls);
bool IsSome(TDVFilterMode mode);
// The entries a "Some" choice stands for: the ticked ones under "Include", the unticked ones under
// "Exclude", each quoted, joined; a choice without entries gives a list that matches nothing.
std::string SomeEntriesSqlList(const TDVCritControls& controls);
// column = the quoted "One" text, or column in (the "Some" entries); empty under "All".
std::string GroupCondition(const std::string& column, const TDVCritControls& controls);
// The first day and the day after the last of a date group: "One" one day, "Range" From to Thru.
void DateGroupBounds(const TDVCritControls& date, base::TDateTime& fromDay, base::TDateTime& dayAfter);
// column >= the first day and column < the day after the last, as literals; dateOnly writes the days without
// a time, as a DATE column takes them.
std::vector<std::string> DateGroupConditions(const std::string& column, const TDVCritControls& date,
                                             bool dateOnly = false);

// Today, as the criteria screens' date defaults see it; tests may set the clock.
base::TDateTime DVToday();
void SetDVTodayForTesting(std::function<base::TDateTime()> today);
// The From date of the transaction views: 30 days back, or on the sample company the same day a year back
// (today minus 365 days when that day does not exist).
base::TDateTime DVDefaultFromDate(base::TDateTime today, bool sampleCompany);
base::TDateTime DVDefaultFromDate();

// The names of a value group's controls; an empty name leaves that control out (an empty One also its edit).
struct TDVValueGroupNames {
  std::string Box, All, One, Edit, Some, Panel, List, Include, Exclude;
};

// A value group in its group box; the screen owns the controls.
struct TDVValueGroup {
  ui::TGroupBox* gb = nullptr;
  ui::TRadioButton *rbAll = nullptr, *rbOne = nullptr, *rbSome = nullptr;
  ui::TButtonEdit* edt = nullptr;
  ui::TPanel* pnlSome = nullptr;
  ui::TCheckListBox* chkList = nullptr;
  ui::TRadioButton *rbInclude = nullptr, *rbExclude = nullptr;

  TDVCritControls Controls() const;
  TDVFilter Filter() const { return ReadDVFilter(Controls()); }
  void UpdateVisibility() const;
  // "All" and "Include"; emptyEdit also empties the "One" edit, untick also unticks every entry.
  void Reset(bool emptyEdit, bool untick) const;
};

// Builds a value group at (left, top) of parent, height to fit; onClick goes on every radio button.
TDVValueGroup MakeValueGroup(ui::TComponent* owner, ui::TWinControl* parent, const TDVValueGroupNames& names,
                             const std::string& caption, int left, int top, int width,
                             const std::function<void()>& onClick);
// A group box of radio buttons, one per (name, caption), in a row.
std::vector<ui::TRadioButton*> MakeChoiceGroup(ui::TComponent* owner, ui::TWinControl* parent,
                                               const std::string& boxName, const std::string& caption,
                                               const std::vector<std::pair<std::string, std::string>>& buttons,
                                               int left, int top, int width, const std::function<void()>& onClick,
                                               ui::TGroupBox** box = nullptr);

// A date group: "One" and "Range" (and, when allName is given, "All"), From and Thru.
struct TDVDateGroup {
  ui::TGroupBox* gb = nullptr;
  ui::TRadioButton *rbAll = nullptr, *rbOne = nullptr, *rbRange = nullptr;
  ui::TLabel *lblFrom = nullptr, *lblThru = nullptr;
  ui::TDateTimePicker *edtFrom = nullptr, *edtThru = nullptr;

  TDVCritControls Controls() const;
  void UpdateVisibility() const;
  // "Range", Thru today and From by the sample-company rule.
  void Reset() const;
};

struct TDVDateGroupNames {
  std::string Box, All, One, Range, LabelFrom, From, LabelThru, Thru;
};
TDVDateGroup MakeDateGroup(ui::TComponent* owner, ui::TWinControl* parent, const TDVDateGroupNames& names,
                           const std::string& caption, int left, int top, int width,
                           const std::function<void()>& onClick);

// The collecting form of the checks: every check runs, the last failing one's message is shown in an error
// box and its control gets the focus.
class TDVCritValidator {
 public:
  // "At least one <group> must be selected" for "Some" with no entry ticked.
  void CheckSome(const TDVCritControls& controls, const std::string& groupName);
  // "A <group> must be selected" for "One" with an empty edit.
  void CheckOne(const TDVCritControls& controls, const std::string& groupName);
  // Both of the above.
  void CheckGroup(const TDVCritControls& controls, const std::string& groupName);
  // A date group named dateName whose From and Thru edits the messages call fromWord and thruWord: "One" or
  // "Range" need a From date, "Range" a Thru date not before it.
  void CheckDates(const TDVCritControls& date, const std::string& dateName, const std::string& fromWord,
                  const std::string& thruWord);
  void Fail(const std::string& text, ui::TWinControl* control);
  // A group the focus is going into is about to be filled in: its own checks say nothing until it is left.
  void Spare(const ui::TControl* focusTarget) { spared_ = focusTarget; }
  bool Failed() const { return !text_.empty(); }
  const std::string& Text() const { return text_; }
  // Shows the failure, if any; true when every check passed.
  bool Report() const;
  // While a failure moves the focus: the group boxes it leaves do not check again.
  static bool MovingFocus() { return movingFocus_; }

 private:
  std::string text_;
  ui::TWinControl* control_ = nullptr;
  const ui::TControl* spared_ = nullptr;
  static inline bool movingFocus_ = false;
};

// The OnExit handler of a group whose leaving refills the lists below it: runs unless a failing check is
// moving the focus away or the focus goes to the screen's Close button.
ui::TNotifyEvent DVGroupExit(std::function<void()> run);

// The first-failure form: shows text in an error box and returns false.
bool DVCritError(const std::string& text);

// The TEMPDATA session numbers written for one view, held as texts; the rows are deleted when the view is
// over, also after an error.
class TDVSessionList {
 public:
  // Writes the "Some" entries under a new number and gives column " in (" sub-select ")".
  std::string SomeInCondition(const std::string& column, const TDVCritControls& controls);
  // Writes them under a new number and gives the sub-select of its rows alone.
  std::string SomeSubSelect(const TDVCritControls& controls);
  void Clear() { numbers_.clear(); }
  // Deletes the rows of every number and empties the list.
  void ClearTempRows();
  const std::vector<std::string>& Numbers() const { return numbers_; }

 private:
  std::vector<std::string> numbers_;
};

// Runs one view: empties the list, disables the button (when given) while the grid screen is open, and
// deletes the rows of every number afterwards whatever happened.
void RunDataView(TDVSessionList& sessions, ui::TButton* viewButton, const std::function<void()>& show);

// A dependent pick list: the first page of the criteria's list in search mode with no search text, its
// first column as entries; entries ticked before stay ticked, a "One" text no longer offered is emptied.
void RefillPickList(const TDVCritControls& controls, TFrmPopDrpSQLLookup* lookup,
                    TLookupCriteria& criteria);
// The same through criteria of the look-up's own class.
void RefillPickList(const TDVCritControls& controls, TFrmPopDrpSQLLookup& lookup);
// The same over a statement of the screen's own with its values bound, at most maxRows entries (0: all).
void RefillPickList(const TDVCritControls& controls, TFrmPopDrpSQLLookup* lookup, const std::string& sql,
                    const core::TSqlParams& params, int maxRows);
// Dependent pick lists filled when "Some" first shows them. A refresh of a list whose group neither shows it nor
// holds a choice from it (no "One" text, nothing ticked) makes its statement from the criteria of the moment;
// FillShown runs it once the group's "Some" is chosen. Any other refresh fills the list at once.
class TDVDeferredPickLists {
 public:
  void Refill(const TDVCritControls& controls, TFrmPopDrpSQLLookup* lookup, TLookupCriteria& criteria);
  void FillShown(std::initializer_list<const TDVCritControls*> groups);

 private:
  std::map<const ui::TCheckListBox*, std::string> pending_;
};

// A look-up owned by the screen and bound to the edit, dropping down when a typed key matches nothing.
template <class L, class... A>
L* MakeBoundLookup(ui::TComponent* owner, ui::TCustomEdit* edit, A&&... args) {
  L* lookup = ui::Create<L>(owner, std::forward<A>(args)...);
  lookup->SetDropDownOnNoMatch(true);
  lookup->BindEdit(edit);
  return lookup;
}
// Releases the edits of the look-ups before the screen's controls go.
void UnbindLookups(std::initializer_list<TFrmPopDrpSQLLookup*> lookups);

// The characteristic names that may stand as columns of ITEMH, in ITEMCHAR's order.
std::vector<std::string> DVCharacteristicNames();

// The "&View", "&Reset" and "&Close" buttons of a criteria screen in a panel at its right or bottom.
struct TDVButtons {
  ui::TPanel* pnl = nullptr;
  ui::TButton *btnView = nullptr, *btnReset = nullptr, *btnClose = nullptr;
};
TDVButtons MakeDVButtons(ui::TComponent* owner, ui::TWinControl* form, bool atRight, const std::string& viewName);

// The statements of a dependent pick list's criteria over a code and its description: the list DISTINCT
// code, description, FROM, WHERE, ORDER BY code; the count COUNT(distinct code); the key count of the
// upper-cased code equal to the key. addWhere adds the group conditions and the search text.
// extra columns follow the description in the list.
void BuildDistinctCodeList(core::TSelectBuilder& b, bool count, const std::string& code, const std::string& descript,
                           const std::function<void()>& addFrom, const std::function<void()>& addWhere,
                           const std::vector<std::string>& extra = {});
// The distinct count of a list statement already built: its columns give way to COUNT(distinct code).
std::string DistinctCountSql(core::TSelectBuilder& b, const std::string& code);
void BuildDistinctKeyCount(core::TSelectBuilder& b, const std::string& code, const std::string& key,
                           const std::function<void()>& addFrom);
// The search of a code list: (code CONTAINING text OR descript CONTAINING text) in search mode (the code alone
// without a description), the
// upper-cased code LIKE key% in key mode.
void AddCodeSearchWhere(core::TSelectBuilder& b, const TLookupCriteria& c, const std::string& code,
                        const std::string& descript);

}  // namespace coreui
