/*
 * Turns the radio buttons, edits, check lists and dates of a criteria screen into SQL conditions,
 * and builds, resets, checks and refills those control groups. Value and date groups both hand out
 * the same set of control pointers, with null for parts they lack; ReadDVFilter derives one mode
 * from it, and the conditions, checks and list fills go by that mode. Long selections go through
 * temporary rows, which RunDataView removes when the view returns. Dependent pick lists are
 * refilled at once or kept as a statement until their group shows them. The last functions build
 * the list and count statements of code look-ups.
 */
#include "core/ui/dataviews/dv_criteria.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "core/data/settings/setup_utils.h"
#include "core/data/sql/session_lists.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dataviews/dv_def.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/format_float.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

// A date range also counts as "some", because date groups pass their Range button as rbSome.
bool IsSome(TDVFilterMode mode) {
  return mode == TDVFilterMode::fmSomeInclude || mode == TDVFilterMode::fmSomeExclude;
}

// The buttons are tested in the order All, One, Some, so a group with none of them checked gives
// fmNone. A group without an Include button counts as including: a date range therefore reads as
// fmSomeInclude.
TDVFilter ReadDVFilter(const TDVCritControls& c) {
  TDVFilter f;
  if (c.rbAll && c.rbAll->Checked())
    f.Mode = TDVFilterMode::fmAll;
  else if (c.rbOne && c.rbOne->Checked())
    f.Mode = TDVFilterMode::fmOne;
  else if (!c.rbSome || !c.rbSome->Checked())
    f.Mode = TDVFilterMode::fmNone;
  else if (!c.rbInclude || c.rbInclude->Checked())
    f.Mode = TDVFilterMode::fmSomeInclude;
  else
    f.Mode = TDVFilterMode::fmSomeExclude;
  // The text and the ticks are read whatever the mode is, so entries hidden behind another button
  // are still reported; the refill of pick lists relies on that.
  if (c.edtOne) f.OneValue = c.edtOne->Text();
  if (c.chkList) {
    base::TStringList ticked;
    for (int i = 0; i < c.chkList->Items().Count(); ++i)
      if (c.chkList->Checked(i)) ticked.Add(c.chkList->Items().Strings(i));
    // Comma text quotes entries where needed, so an entry with a comma or a blank survives the way
    // back through SetCommaText in FillPickList.
    f.CheckedItems = ticked.CommaText();
  }
  return f;
}

// The include flag goes into building the list because GroupCondition writes "in" for both modes;
// an exclusion has to be expressed by the list itself. A group without a check list yields the
// constant for an empty list, which keeps the condition complete.
std::string SomeEntriesSqlList(const TDVCritControls& c) {
  if (!c.chkList) return core::kNoListItems;
  return core::CheckListToSqlList(*c.chkList, !c.rbInclude || c.rbInclude->Checked(), false);
}

// All and None return an empty string, meaning no restriction, so a caller must leave it out
// instead of joining it with "and". The column goes in as given, while the text passes through
// SqlStr.
std::string GroupCondition(const std::string& column, const TDVCritControls& c) {
  const TDVFilterMode mode = ReadDVFilter(c).Mode;
  if (mode == TDVFilterMode::fmOne && c.edtOne) return column + " = " + core::SqlStr(c.edtOne->Text());
  if (IsSome(mode)) return column + " in (" + SomeEntriesSqlList(c) + ")";
  return {};
}

// Gives a half-open span of whole days. A range from 1 March through 31 March yields 1 March and 1
// April; a single 5 March yields 5 and 6 March. The thru date is read just for a range, so a
// leftover value in its hidden picker has no effect.
void DateGroupBounds(const TDVCritControls& date, base::TDateTime& fromDay, base::TDateTime& dayAfter) {
  fromDay = base::DateOf(date.edtFrom->DateTime());
  const bool range = date.rbSome && date.rbSome->Checked();
  dayAfter = base::IncDay(range ? base::DateOf(date.edtThru->DateTime()) : fromDay, 1);
}

// Comparing with "<" against the day after keeps rows stamped at any time on the last day, which
// "<= last day" would lose. All and None return no conditions and leave the pickers unread.
std::vector<std::string> DateGroupConditions(const std::string& column, const TDVCritControls& date,
                                             bool dateOnly) {
  const TDVFilterMode mode = ReadDVFilter(date).Mode;
  if (mode != TDVFilterMode::fmOne && !IsSome(mode)) return {};
  base::TDateTime from, after;
  DateGroupBounds(date, from, after);
  // Picks the literal for the column's type: plain dates for date columns, date and time for the
  // others.
  const auto literal = dateOnly ? core::SqlDate : core::SqlDateTime;
  return {column + " >= " + literal(from), column + " < " + literal(after)};
}

namespace {
// A static inside a function is created on first use, so the hook can be set or read during
// start-up whatever order the files initialise in.
std::function<base::TDateTime()>& TodayHook() {
  static std::function<base::TDateTime()> hook;
  return hook;
}
}  // namespace

// The hook's time of day is cut off, so it yields a whole day just as the system date does. An
// empty hook means the system date.
base::TDateTime DVToday() { return TodayHook() ? base::DateOf(TodayHook()()) : base::Date(); }
void SetDVTodayForTesting(std::function<base::TDateTime()> today) { TodayHook() = std::move(today); }

// Normally goes 30 days back: 31 March gives 1 March. For the sample company it is the same day a
// year earlier, except that 29 February has no such day in the year before, so it goes back 365
// days: 29 February 2024 gives 1 March 2023.
base::TDateTime DVDefaultFromDate(base::TDateTime today, bool sampleCompany) {
  if (!sampleCompany) return base::IncDay(today, -30);
  const base::DateParts d = base::DecodeDate(today);
  if (d.month == 2 && d.day == 29) return base::IncDay(today, -365);
  return base::EncodeDate(d.year - 1, d.month, d.day);
}

// The sample company's transactions lie a year back, so its views start there.
base::TDateTime DVDefaultFromDate() {
  return DVDefaultFromDate(DVToday(), base::Trim(core::GetSetupString("COMPANY")) == "Vyx Sample Company");
}

// ---- value, choice and date groups

TDVCritControls TDVValueGroup::Controls() const {
  // The date pickers stay null, so date checks and date conditions are not meant for these
  // controls.
  TDVCritControls c;
  c.rbAll = rbAll;
  c.rbOne = rbOne;
  c.rbSome = rbSome;
  c.edtOne = edt;
  c.chkList = chkList;
  c.rbInclude = rbInclude;
  return c;
}

// The check list and the Include and Exclude buttons sit on the panel, so hiding the panel hides
// them together.
void TDVValueGroup::UpdateVisibility() const {
  if (edt) edt->SetVisible(rbOne && rbOne->Checked());
  if (pnlSome) pnlSome->SetVisible(rbSome && rbSome->Checked());
}

// The text and the ticks are cleared just on request; otherwise they stay behind the hidden
// controls and return when the user picks One or Some again. Visibility is set explicitly at the
// end, so it doesn't depend on a click handler being attached.
void TDVValueGroup::Reset(bool emptyEdit, bool untick) const {
  if (rbAll) rbAll->SetChecked(true);
  if (rbInclude) rbInclude->SetChecked(true);
  if (emptyEdit && edt) edt->SetText({});
  if (untick && chkList) chkList->CheckAll(ui::TCheckBoxState::cbUnchecked);
  UpdateVisibility();
}

namespace {

ui::TRadioButton* Radio(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                        const std::string& caption, int left, int top, int width,
                        const std::function<void()>& onClick) {
  auto* rb = PlaceControl<ui::TRadioButton>(owner, parent, name, left, top, width, 20);
  rb->SetCaption(caption);
  (void)onClick;
  return rb;
}

// The click handlers go on once the defaults are set: checking a button by code fires OnClick, and the
// screen's handler reads groups not yet stored.
void Wire(std::initializer_list<ui::TRadioButton*> buttons, const std::function<void()>& onClick) {
  // An empty function is not attached, since calling it on a click would throw. The button list
  // may hold null for parts the group was built without.
  if (!onClick) return;
  for (ui::TRadioButton* rb : buttons)
    if (rb) rb->OnClick = [onClick](ui::TComponent*) { onClick(); };
}

}  // namespace

// The names decide the parts: an empty One or Some name leaves that row out and its pointers null,
// and an empty Include name drops both Include and Exclude. Code using the group has to test the
// pointers for that reason.
TDVValueGroup MakeValueGroup(ui::TComponent* owner, ui::TWinControl* parent, const TDVValueGroupNames& n,
                             const std::string& caption, int left, int top, int width,
                             const std::function<void()>& onClick) {
  TDVValueGroup g;
  const bool some = !n.Some.empty(), one = !n.One.empty();
  // Without "One" the "Some" row moves up into its place.
  const int someTop = one ? 72 : 46;
  // With One the box is 72 + 118 = 190 high, without it 46 + 118 = 164, and without Some it is 76.
  // The panel starts 2 above the Some row and is 112 high, which leaves 8 below it.
  g.gb = PlaceControl<ui::TGroupBox>(owner, parent, n.Box, left, top, width, some ? someTop + 118 : 76);
  g.gb->SetCaption(caption);
  g.rbAll = Radio(owner, g.gb, n.All, "All", 10, 20, 50, onClick);
  if (one) {
    g.rbOne = Radio(owner, g.gb, n.One, "One", 10, 46, 50, onClick);
    g.edt = PlaceControl<ui::TButtonEdit>(owner, g.gb, n.Edit, 66, 44, width - 80, 24);
    // The edit's own button is the one its look-up drops on; a second one would do nothing.
    g.edt->Buttons(0) = {"...", ui::TEditButtonKind::bkEllipsis, true, true, "Lookup"};
    // The button was changed through a reference, so the edit has to be told to take the change
    // over.
    g.edt->ButtonsChanged();
  }
  if (some) {
    g.rbSome = Radio(owner, g.gb, n.Some, "Some", 10, someTop, 56, onClick);
    g.pnlSome = PlaceControl<ui::TPanel>(owner, g.gb, n.Panel, 66, someTop - 2, width - 80, 112);
    g.pnlSome->SetCaption({});
    g.chkList = PlaceControl<ui::TCheckListBox>(owner, g.pnlSome, n.List, 0, 26, width - 80, 86);
    if (!n.Include.empty()) {
      g.rbInclude = Radio(owner, g.pnlSome, n.Include, "Include", 4, 2, 80, onClick);
      g.rbExclude = Radio(owner, g.pnlSome, n.Exclude, "Exclude", 90, 2, 80, onClick);
    } else {
      // With no Include row the list also takes the 26 pixels above it: 26 + 86 = 112, the height
      // of the panel.
      g.chkList->SetBounds(0, 0, width - 80, 112);
    }
  }
  g.rbAll->SetChecked(true);
  if (g.rbInclude) g.rbInclude->SetChecked(true);
  // No handler is attached yet, so checking All above has not hidden the edit and the panel; this
  // does.
  g.UpdateVisibility();
  Wire({g.rbAll, g.rbOne, g.rbSome, g.rbInclude, g.rbExclude}, onClick);
  return g;
}

// Needs at least one button, because the width is divided by their number and the first one is
// checked. For a width of 316 and three buttons the step is (316 - 16) / 3 = 100, so they start at
// 8, 108 and 208 and end at 308, which just fits.
std::vector<ui::TRadioButton*> MakeChoiceGroup(ui::TComponent* owner, ui::TWinControl* parent,
                                               const std::string& boxName, const std::string& caption,
                                               const std::vector<std::pair<std::string, std::string>>& buttons,
                                               int left, int top, int width, const std::function<void()>& onClick,
                                               ui::TGroupBox** box) {
  auto* gb = PlaceControl<ui::TGroupBox>(owner, parent, boxName, left, top, width, 48);
  gb->SetCaption(caption);
  if (box) *box = gb;
  std::vector<ui::TRadioButton*> list;
  const int step = (width - 16) / static_cast<int>(buttons.size());
  int x = 8;
  for (const auto& [name, text] : buttons) {
    // Each button is at least as wide as its caption.
    ui::TRadioButton* rb = Radio(owner, gb, name, text, x, 20, step - 4, onClick);
    list.push_back(rb);
    x += std::max(step, rb->Width() + 4);
  }
  // Spread evenly they would run past the group: each then takes only the room its caption needs.
  if (x > width - 8) {
    x = 8;
    for (ui::TRadioButton* rb : list) {
      // Asking for a width of 1 lets the button grow to what its caption needs; that width is read
      // back to place the next one 12 further on.
      rb->SetBounds(x, rb->Top(), 1, rb->Height());
      x += rb->Width() + 12;
    }
  }
  list.front()->SetChecked(true);
  for (ui::TRadioButton* rb : list) Wire({rb}, onClick);
  return list;
}

// Passing Range as rbSome lets the mode reader and the checks treat dates like other groups. There
// is no check list, so CheckSome passes over a date group.
TDVCritControls TDVDateGroup::Controls() const {
  TDVCritControls c;
  c.rbAll = rbAll;
  c.rbOne = rbOne;
  c.rbSome = rbRange;
  c.edtFrom = edtFrom;
  c.edtThru = edtThru;
  return c;
}

// One and Range must exist, while All may be null. A single date uses the from picker without its
// label, since "From" would suggest a range.
void TDVDateGroup::UpdateVisibility() const {
  const bool one = rbOne->Checked(), range = rbRange->Checked();
  edtFrom->SetVisible(one || range);
  lblFrom->SetVisible(range);
  lblThru->SetVisible(range);
  edtThru->SetVisible(range);
}

// Starts with a range ending today. The dates come from DVToday, so a test that replaces today
// gets matching defaults.
void TDVDateGroup::Reset() const {
  rbRange->SetChecked(true);
  edtThru->SetDateTime(DVToday());
  edtFrom->SetDateTime(DVDefaultFromDate());
  UpdateVisibility();
}

TDVDateGroup MakeDateGroup(ui::TComponent* owner, ui::TWinControl* parent, const TDVDateGroupNames& n,
                           const std::string& caption, int left, int top, int width,
                           const std::function<void()>& onClick) {
  TDVDateGroup g;
  g.gb = PlaceControl<ui::TGroupBox>(owner, parent, n.Box, left, top, width, 76);
  g.gb->SetCaption(caption);
  int x = 10;
  if (!n.All.empty()) {
    g.rbAll = Radio(owner, g.gb, n.All, "All", x, 20, 50, onClick);
    // All shifts the others right by 56: One starts at 66 instead of 10, and Range at 122 instead
    // of 66.
    x += 56;
  }
  g.rbOne = Radio(owner, g.gb, n.One, "One", x, 20, 50, onClick);
  g.rbRange = Radio(owner, g.gb, n.Range, "Range", x + 56, 20, 64, onClick);
  g.lblFrom = PlaceControl<ui::TLabel>(owner, g.gb, n.LabelFrom, 10, 50, 36, 20);
  g.lblFrom->SetCaption("From");
  g.edtFrom = PlaceControl<ui::TDateTimePicker>(owner, g.gb, n.From, 48, 46, 120, 24);
  g.lblThru = PlaceControl<ui::TLabel>(owner, g.gb, n.LabelThru, 180, 50, 36, 20);
  g.lblThru->SetCaption("Thru");
  g.edtThru = PlaceControl<ui::TDateTimePicker>(owner, g.gb, n.Thru, 218, 46, 120, 24);
  // Range needs both pickers and both labels, so nothing has to be hidden here. The dates get
  // their defaults in Reset, not in this function.
  g.rbRange->SetChecked(true);
  Wire({g.rbAll, g.rbOne, g.rbRange}, onClick);
  return g;
}

// ---- checks

void TDVCritValidator::CheckSome(const TDVCritControls& c, const std::string& groupName) {
  // Applies to Include and Exclude alike: excluding with nothing ticked fails too. The first
  // ticked entry ends the check.
  if (!IsSome(ReadDVFilter(c).Mode) || !c.chkList) return;
  for (int i = 0; i < c.chkList->Items().Count(); ++i)
    if (c.chkList->Checked(i)) return;
  Fail("At least one " + groupName + " must be selected", c.chkList);
}

void TDVCritValidator::CheckOne(const TDVCritControls& c, const std::string& groupName) {
  if (ReadDVFilter(c).Mode != TDVFilterMode::fmOne || !c.edtOne) return;
  // Blanks alone count as no selection.
  if (base::Trim(c.edtOne->Text()).empty()) Fail("A " + groupName + " must be selected", c.edtOne);
}

// Both can be called in a row because a group has one mode at a time, so at most one of them
// applies.
void TDVCritValidator::CheckGroup(const TDVCritControls& c, const std::string& groupName) {
  CheckSome(c, groupName);
  CheckOne(c, groupName);
}

void TDVCritValidator::CheckDates(const TDVCritControls& date, const std::string& dateName,
                                  const std::string& fromWord, const std::string& thruWord) {
  // All and None require no date. For a range, both dates must be filled in before they are
  // compared, and the comparison goes by day: from 10:00 through 09:00 on the same day passes.
  const TDVFilterMode mode = ReadDVFilter(date).Mode;
  const bool range = IsSome(mode);
  if ((range || mode == TDVFilterMode::fmOne) && date.edtFrom->IsNull())
    Fail(range ? "A valid \"" + fromWord + "\" " + dateName + " is required" : "A valid " + dateName + " is required",
         date.edtFrom);
  if (!range) return;
  if (date.edtThru->IsNull()) {
    Fail("A valid \"" + thruWord + "\" " + dateName + " is required", date.edtThru);
  } else if (!date.edtFrom->IsNull() &&
             base::DateOf(date.edtThru->DateTime()).value < base::DateOf(date.edtFrom->DateTime()).value) {
    Fail("The \"" + fromWord + "\" " + dateName + " must come before the \"" + thruWord + "\" date", date.edtFrom);
  }
}

// A failure is dropped when its control lies in the same nearest group box as the spared control,
// which may be the box itself. A control outside any group box is never spared. A later failure
// replaces an earlier one, so Report shows the last check that failed.
void TDVCritValidator::Fail(const std::string& text, ui::TWinControl* control) {
  if (spared_ && control) {
    const ui::TControl* group = control;
    while (group && !dynamic_cast<const ui::TGroupBox*>(group)) group = group->Parent();
    for (const ui::TControl* c = spared_; group && c; c = c->Parent())
      if (c == group) return;
  }
  text_ = text;
  control_ = control;
}

bool TDVCritValidator::Report() const {
  if (!Failed()) return true;
  ui::MessageDlg(text_, ui::TMsgDlgType::mtError, ui::mbOK);
  // Moving the focus makes the group being left run its exit handler, which would check again and
  // show a second message. The flag makes DVGroupExit return at once, and it is cleared on an
  // exception too, or the exit checks would stay off.
  if (control_ && control_->CanFocus() && !movingFocus_) {
    movingFocus_ = true;
    try {
      control_->SetFocus();
    } catch (...) {
      movingFocus_ = false;
      throw;
    }
    movingFocus_ = false;
  }
  return false;
}

// The Close button is recognised by its component name, the one MakeDVButtons gives it; under
// another name, leaving a group for it would run the check. A sender that is no control, or has no
// form, is checked as usual.
ui::TNotifyEvent DVGroupExit(std::function<void()> run) {
  return [run = std::move(run)](ui::TComponent* sender) {
    if (TDVCritValidator::MovingFocus()) return;
    // Going to the screen's Close button checks nothing: a half-filled screen can still be closed.
    if (auto* group = dynamic_cast<ui::TControl*>(sender))
      if (ui::TForm* form = group->ParentForm())
        if (ui::TControl* next = form->FocusTarget(); next && next->Name() == "btnClose") return;
    run();
  };
}

// Returns false in each case, so a check can show its message and fail in one return statement.
bool DVCritError(const std::string& text) {
  ui::MessageDlg(text, ui::TMsgDlgType::mtError, ui::mbOK);
  return false;
}

// ---- session lists

std::string TDVSessionList::SomeInCondition(const std::string& column, const TDVCritControls& c) {
  return column + " in (" + SomeSubSelect(c) + ")";
}

// Stores the selection as temporary rows and returns a sub-select on them, which keeps a long list
// out of the statement. As in SomeEntriesSqlList, include or exclude is settled when the list is
// saved. The group must have a check list, and the number is kept so that ClearTempRows can find
// the rows.
std::string TDVSessionList::SomeSubSelect(const TDVCritControls& c) {
  const double number = core::SaveListToTempData(*c.chkList, false, !c.rbInclude || c.rbInclude->Checked());
  numbers_.push_back(base::FormatFloat("0", number));
  return core::GetTempDataSql(number);
}

// The numbers are forgotten after the last set of rows is cleared, so an exception on the way
// leaves them in the list.
void TDVSessionList::ClearTempRows() {
  for (const std::string& n : numbers_) core::ClearTempData(std::stod(n));
  numbers_.clear();
}

// The rows are removed as soon as show returns, so show must not return while the view may still
// read them. The button stays disabled meanwhile, so a second view can't start on the same
// sessions.
void RunDataView(TDVSessionList& sessions, ui::TButton* viewButton, const std::function<void()>& show) {
  sessions.Clear();
  if (viewButton) viewButton->SetEnabled(false);
  struct TAfter {
    TDVSessionList& s;
    ui::TButton* b;
    // Runs when show throws as well. An exception leaving a destructor would end the program, so a
    // failed clean-up is caught here and the button is still enabled afterwards.
    ~TAfter() {
      try {
        s.ClearTempRows();
      } catch (...) {
        s.Clear();
      }
      if (b) b->SetEnabled(true);
    }
  } after{sessions, viewButton};
  show();
}

// ---- dependent pick lists

namespace {

// Entries ticked before stay ticked; a "One" text no longer offered is emptied.
void FillPickList(const TDVCritControls& c, TFrmPopDrpSQLLookup* lookup, const std::function<db::TQuery&()>& open,
                  int maxRows) {
  // Ticks and text are saved before the list is emptied, since clearing the items loses the ticks.
  const TDVFilter before = ReadDVFilter(c);
  base::TStringList ticked;
  // Entries differing only in letter case ('COUNTER', 'Counter') are different entries.
  ticked.SetCaseSensitive(true);
  ticked.SetCommaText(before.CheckedItems);
  if (lookup) lookup->ClearSearch();
  c.chkList->Items().Clear();
  bool oneOffered = false;
  db::TQuery& q = open();
  // A maxRows of zero or less means no limit. Entries beyond a limit are not read, so they count
  // as not offered.
  for (int rows = 0; !q.Eof() && (maxRows <= 0 || rows < maxRows); q.Next(), ++rows) {
    const std::string code = q.Fields(0).AsString();
    const int index = c.chkList->Items().Add(code);
    if (ticked.IndexOf(code) >= 0) c.chkList->SetChecked(index, true);
    if (c.edtOne && code == c.edtOne->Text()) oneOffered = true;
  }
  // The query may belong to the caller or to the SQL helper, so it is closed here but not freed.
  q.Close();
  if (c.edtOne && !c.edtOne->Text().empty() && !oneOffered) c.edtOne->SetText({});
}

// The statement of a dependent pick list: the criteria's first page in search mode with no search text.
std::string PickListSql(TLookupCriteria& criteria) {
  // An empty search text adds no search condition in AddCodeSearchWhere, so the page starts from
  // the full list. The criteria object keeps these settings after the call.
  criteria.Mode = TLookupCriteria::smContains;
  criteria.ContainsText.clear();
  criteria.Page = 1;
  std::string sql;
  criteria.BuildSql(sql);
  return sql;
}

}  // namespace

void RefillPickList(const TDVCritControls& c, TFrmPopDrpSQLLookup* lookup, TLookupCriteria& criteria) {
  FillPickList(c, lookup, [&criteria]() -> db::TQuery& { return core::OpenSqlQuery(PickListSql(criteria)); }, 0);
}

void TDVDeferredPickLists::Refill(const TDVCritControls& c, TFrmPopDrpSQLLookup* lookup,
                                  TLookupCriteria& criteria) {
  const TDVFilter filter = ReadDVFilter(c);
  // Fills at once if the entries matter already: the list is showing, ticks must be carried over,
  // or a One text must be checked against the new entries.
  if (IsSome(filter.Mode) || !filter.CheckedItems.empty() || (c.edtOne && !c.edtOne->Text().empty())) {
    // Drops a statement from an earlier refresh, which FillShown would otherwise run later over
    // the newer list.
    pending_.erase(c.chkList);
    RefillPickList(c, lookup, criteria);
    return;
  }
  // Nothing of the group depends on the entries until they show.
  if (lookup) lookup->ClearSearch();
  // The finished statement is stored, not the criteria, so the criteria object may change or go
  // away before the list is filled. A later refresh of the same list replaces it.
  pending_[c.chkList] = PickListSql(criteria);
}

void TDVDeferredPickLists::FillShown(std::initializer_list<const TDVCritControls*> groups) {
  for (const TDVCritControls* c : groups) {
    const auto pending = pending_.find(c->chkList);
    // Groups not in Some mode keep their statement waiting, so this can be called after each
    // change of the buttons and fills a list once per refresh.
    if (pending == pending_.end() || !IsSome(ReadDVFilter(*c).Mode)) continue;
    // Copied because erasing the entry destroys the string it holds.
    const std::string sql = pending->second;
    pending_.erase(pending);
    // A "One" text chosen since the refresh stays, as it did when the list was filled at the refresh.
    TDVCritControls list = *c;
    list.edtOne = nullptr;
    FillPickList(list, nullptr, [&sql]() -> db::TQuery& { return core::OpenSqlQuery(sql); }, 0);
  }
}

void RefillPickList(const TDVCritControls& c, TFrmPopDrpSQLLookup* lookup, const std::string& sql,
                    const core::TSqlParams& params, int maxRows) {
  // Declared outside the lambda so the query outlives the call that opens it; the fill loop works
  // on a reference to it.
  std::unique_ptr<db::TQuery> q;
  FillPickList(
      c, lookup,
      [&]() -> db::TQuery& {
        q = core::OpenRoutineQuery(sql, params);
        return *q;
      },
      maxRows);
}

void RefillPickList(const TDVCritControls& controls, TFrmPopDrpSQLLookup& lookup) {
  std::unique_ptr<TLookupCriteria> criteria = lookup.CreateCriteria();
  RefillPickList(controls, &lookup, *criteria);
}

void UnbindLookups(std::initializer_list<TFrmPopDrpSQLLookup*> lookups) {
  for (TFrmPopDrpSQLLookup* lookup : lookups)
    if (lookup) lookup->BindEdit(nullptr);
}

// The names are read and the query closed before the filter runs, so no query of this function is
// open while IsCharacteristicColumn works.
std::vector<std::string> DVCharacteristicNames() {
  std::vector<std::string> raw, names;
  db::TQuery& q = core::OpenSqlQuery("select CHARNAME from ITEMCHAR");
  for (; !q.Eof(); q.Next()) raw.push_back(base::Trim(q.Fields(0).AsString()));
  q.Close();
  for (const std::string& n : raw)
    if (IsCharacteristicColumn(n)) names.push_back(n);
  return names;
}

// viewName is the component name of the View button; its caption is fixed. At the right the
// buttons are stacked 32 apart from View down to Close, and at the bottom they run 92 apart from
// Close to View.
TDVButtons MakeDVButtons(ui::TComponent* owner, ui::TWinControl* form, bool atRight, const std::string& viewName) {
  TDVButtons b;
  b.pnl = MakePanel(owner, form, "pnlButtons", atRight ? ui::TAlign::alRight : ui::TAlign::alBottom,
                            atRight ? 100 : 40);
  if (atRight) {
    b.btnView = MakeButton(owner, b.pnl, viewName, "&View", "", 8, 10);
    b.btnReset = MakeButton(owner, b.pnl, "btnReset", "&Reset", "", 8, 42);
    b.btnClose = MakeButton(owner, b.pnl, "btnClose", "&Close", "", 8, 74);
  } else {
    b.btnClose = MakeButton(owner, b.pnl, "btnClose", "&Close", "", 8, 8);
    b.btnReset = MakeButton(owner, b.pnl, "btnReset", "&Reset", "", 100, 8);
    b.btnView = MakeButton(owner, b.pnl, viewName, "&View", "", 192, 8);
  }
  return b;
}

// The list and its count share the same from and where callbacks, so a filter added to one applies
// to both. The count takes neither the extra columns nor an order, which would mean nothing for a
// single row.
void BuildDistinctCodeList(core::TSelectBuilder& b, bool count, const std::string& code, const std::string& descript,
                           const std::function<void()>& addFrom, const std::function<void()>& addWhere,
                           const std::vector<std::string>& extra) {
  b.Clear();
  if (count) {
    b.AddColumn("COUNT(distinct " + code + ")");
  } else {
    b.Distinct = true;
    b.AddColumn(code);
    if (!descript.empty()) b.AddColumn(descript);
    for (const std::string& e : extra) b.AddColumn(e);
  }
  addFrom();
  b.SetWhereText({});
  addWhere();
  if (!count) b.AddOrderBy(code);
}

// Turns a finished list statement into its count by swapping the columns and keeping the from and
// where parts. The builder itself is changed, so the list's SQL has to be taken before this call.
std::string DistinctCountSql(core::TSelectBuilder& b, const std::string& code) {
  b.Distinct = false;
  b.ClearColumns();
  b.ClearOrderBy();
  b.AddColumn("COUNT(distinct " + code + ")");
  return b.GetSQL();
}

// Answers whether a typed key exists, whatever its letter case: both sides are put in upper case,
// so "ab1" finds "Ab1". A count of 0 means no such code.
void BuildDistinctKeyCount(core::TSelectBuilder& b, const std::string& code, const std::string& key,
                           const std::function<void()>& addFrom) {
  b.Clear();
  b.AddColumn("COUNT(distinct " + code + ")");
  addFrom();
  b.SetWhereText({});
  b.AddWhere("UPPER(" + code + ") = " + core::SqlStr(base::UpperCase(key)));
}

void AddCodeSearchWhere(core::TSelectBuilder& b, const TLookupCriteria& c, const std::string& code,
                        const std::string& descript) {
  if (c.Mode == TLookupCriteria::smContains) {
    // A blank text adds no condition, so each entry matches. Otherwise the text is searched as
    // typed, with its outer blanks.
    if (base::Trim(c.ContainsText).empty()) return;
    const std::string text = core::SqlStr(c.ContainsText);
    if (descript.empty())
      b.AddWhere(code + " CONTAINING " + text);
    else
      b.AddWhere("(" + code + " CONTAINING " + text + " OR " + descript + " CONTAINING " + text + ")");
  } else {
    // Finds codes by their beginning. The column is put in upper case but the key text is used as
    // it comes, so GetKeyText has to deliver upper case. An empty key leaves just "%", which
    // matches each code that is not null.
    b.AddWhere("UPPER(" + code + ") LIKE " + core::SqlStr(c.GetKeyText() + "%"));
  }
}

}  // namespace coreui
