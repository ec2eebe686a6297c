/*
 * Builds the group boxes of a report's criteria at run time and keeps three things in step: a
 * group's mode, its checked radio and the value controls that show. A constructor stacks its box
 * under its siblings, then adds the title, radios and value controls of its kind. A radio click
 * and a caller's SetMode take the same path, which ends in the kind's ShowMode. Constructors set
 * no mode, so Mode() is empty and IsOne, IsSome, IsAll and IsNone are false until SetMode runs; a
 * screen calls it once to settle what is visible. Controls() hands out pointers to the live
 * controls, not copies of their values.
 */
#include "core/ui/dataviews/dv_report_groups.h"

#include "core/data/sql/session_lists.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"

namespace coreui {

// Captions pair with Fields by position, so REF1 is headed Sales Region and REF2 Sales Code; a
// field added in the middle needs its caption at the same place.
const TReportLookup kCustomerLookup{
    "CUST", "CUSTNAME,CUSTADD1,CUSTADD2,CUSTADD3,CUSTADD4,TRADINGNAME,CONTACT,PHONE,TYPES,REF1,REF2",
    "Select a Customer",
    "Customer Name,Address 1,Address 2,Address 3,Address 4,Trading Name,Contact,Phone,Customer Type,Sales Region,"
    "Sales Code,"};
const TReportLookup kItemLookup{"ITEM", "ITEMCODE,DESCRIPT", "Select an item Code", "Item Code,Description"};
const TReportLookup kSaleCodeLookup{"SALECODE", "CODE,DESCRIPT", "Select a Sales Code", "Sales Code,Description"};
const TReportLookup kRepLookup{"REPS", "REPSID,LASTS,FIRSTS,DESCRIPT,REPTYPE", "Select a Rep",
                               "Rep ID,Last Name,First Name,Description,Rep Type"};
const TReportLookup kItemCategoryLookup{"ICATEG", "CATEGORY,DESCRIPT,CATTYPE", "Select a Item Category",
                                        "Category,Description,Category Type"};

// The key comes from the descriptor's first field, REPSID for kRepLookup, and serves as order and
// returned field too. An empty result is read as a cancel, and the edit then gets back the text
// the search started from, which is empty without a first search.
void LookupIntoEdit(ui::TCustomEdit& edit, const TReportLookup& lookup, bool withFirstSearch) {
  const std::string key = GetCommaField(lookup.Fields, 1);
  const std::string first = withFirstSearch ? edit.Text() : std::string();
  const std::string chosen = ShowQueryLookup(lookup.Table, lookup.Fields, "", lookup.Captions, key, key,
                                                     lookup.Caption, first, "", key, 0, "");
  edit.SetText(chosen.empty() ? first : chosen);
}

// The optional tells a cancel from a chosen key that is itself empty: the edit is written only
// when a value came back.
void LookupIntoEditFrom(ui::TCustomEdit& edit, const TReportLookup& lookup, const std::string& firstSearch) {
  const std::string key = GetCommaField(lookup.Fields, 1);
  if (std::optional<std::string> chosen = ChooseFromQueryLookup(lookup.Table, lookup.Fields, "", lookup.Captions, key,
                                                                key, lookup.Caption, firstSearch, "", key, 0, ""))
    edit.SetText(*chosen);
}

namespace {

// Panels inside a box are 16 narrower, 284, which leaves a margin of 8 on either side.
constexpr int kGroupWidth = 300;
const ui::TColor kTitleColour = ui::clNavy;

ui::TLabel* MakeText(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                     const std::string& caption, int left, int top, int width) {
  auto* l = PlaceControl<ui::TLabel>(owner, parent, name, left, top, width, 16);
  l->SetCaption(caption);
  return l;
}

ui::TRadioButton* MakeRadio(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                            const std::string& caption, int left, int top, int width = 60) {
  auto* r = PlaceControl<ui::TRadioButton>(owner, parent, name, left, top, width, 18);
  r->SetCaption(caption);
  return r;
}

// Both list and lookup may be null: the edit then has no drop-down source or no double-click. The
// handler keeps the lookup pointer, so the descriptor has to outlive the edit, as the constants
// above do.
ui::TDBLookupComboBox* MakeLookupEdit(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, int left,
                                      int top, db::TDataSource* list, const std::string& keyField,
                                      const TReportLookup* lookup) {
  auto* e = PlaceControl<ui::TDBLookupComboBox>(owner, parent, name, left, top, 190, 22);
  // Typed values that are not in the list are kept: they are bound as they stand.
  e->SetStyle(ui::TComboBoxStyle::csDropDown);
  // Key and shown column are the same, so the edit's text is the value itself and not a
  // description of it.
  e->KeyField = keyField;
  e->ListField = keyField;
  if (list != nullptr) e->SetListSource(list);
  if (lookup != nullptr) e->OnDblClick = [e, lookup](ui::TComponent*) { LookupIntoEdit(*e, *lookup); };
  return e;
}

}  // namespace

// The new top is the sum of the heights of all controls already in the parent, hidden ones
// included: after boxes of 100 and 150 it is 250. It is set before the alignment, so the box
// already lies under the others when it docks.
ui::TGroupBox* StackGroupBox(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, int height) {
  int below = 0;
  for (int i = 0; i < parent->ControlCount(); ++i) below += parent->Controls(i)->Height();
  auto* box = PlaceControl<ui::TGroupBox>(owner, parent, name, 0, below, kGroupWidth, height);
  box->SetAlign(ui::TAlign::alTop);
  return box;
}

// Has to run before a kind adds its value controls, because they take Box as their parent. The
// click handlers hold this, so the group must stay at its address for as long as its radios can be
// clicked.
void TCriteriaGroup::MakeFrame(ui::TComponent* owner, ui::TWinControl* parent, const TGroupNames& names,
                               const std::string& title, int height) {
  Box = StackGroupBox(owner, parent, names.Box, height);
  Title = MakeText(owner, Box, names.Box + "Title", title, 8, 2, 200);
  Title->SetFontColor(kTitleColour);
  int left = 8;
  // A mode with an empty name gets a null radio and takes no room in the row: with One, Some and
  // All the radios stand at 8, 72 and 136, and without Some at 8 and 72.
  auto radio = [&](const std::string& name, const char* mode) -> ui::TRadioButton* {
    if (name.empty()) return nullptr;
    ui::TRadioButton* r = MakeRadio(owner, Box, name, mode, left, 20);
    left += 64;
    const std::string word = mode;
    r->OnClick = [this, word](ui::TComponent*) {
      // Checking a radio from SetMode can raise this click as well; the flag drops it, or SetMode
      // would be entered a second time from within itself.
      if (!switching_) SetMode(word);
    };
    return r;
  };
  rbOne = radio(names.One, kModeOne);
  rbSome = radio(names.Some, kModeSome);
  rbAll = radio(names.All, kModeAll);
  rbNone = radio(names.None, kModeNone);
}

// The None radio is not among the controls handed over; a screen that offers None has IsNone() to
// ask.
TDVCritControls TCriteriaGroup::Controls() const {
  TDVCritControls c;
  c.rbAll = rbAll;
  c.rbOne = rbOne;
  c.rbSome = rbSome;
  return c;
}

// Null has two meanings here: an unknown mode, or a known one whose radio the group does not
// offer.
ui::TRadioButton* TCriteriaGroup::RadioOf(const std::string& mode) const {
  if (base::SameText(mode, kModeOne)) return rbOne;
  if (base::SameText(mode, kModeSome)) return rbSome;
  if (base::SameText(mode, kModeAll)) return rbAll;
  if (base::SameText(mode, kModeNone)) return rbNone;
  return nullptr;
}

// Case is ignored on the way in, but the constant's own spelling is stored: "some" becomes "Some".
// The Is... tests and the ShowMode overrides rely on that, as they compare exactly. Unknown or
// empty text becomes All.
void TCriteriaGroup::SetMode(const std::string& mode) {
  if (base::SameText(mode, kModeOne))
    mode_ = kModeOne;
  else if (base::SameText(mode, kModeSome))
    mode_ = kModeSome;
  else if (base::SameText(mode, kModeNone))
    mode_ = kModeNone;
  else
    mode_ = kModeAll;
  // After a click the radio is already checked and this is passed over. A mode without a radio
  // still takes effect, with no radio checked for it.
  if (ui::TRadioButton* r = RadioOf(mode_); r != nullptr && !r->Checked()) {
    switching_ = true;
    r->SetChecked(true);
    switching_ = false;
  }
  // Runs even when the mode has not changed, so setting Some again on a TPickOrListGroup clears
  // its ticks.
  ShowMode(mode_);
}

TRangeGroup::TRangeGroup(ui::TComponent* owner, ui::TWinControl* parent, const TGroupNames& names,
                         const std::string& title, const std::string& fromName, const std::string& thruName,
                         db::TDataSource* list, const std::string& keyField, const TReportLookup* lookup) {
  MakeFrame(owner, parent, names, title, 100);
  From = MakeLookupEdit(owner, Box, fromName, 60, 44, list, keyField, lookup);
  Thru = MakeLookupEdit(owner, Box, thruName, 60, 70, list, keyField, lookup);
  lblFrom = MakeText(owner, Box, fromName + "Label", "(From)", 8, 47, 50);
  lblThru = MakeText(owner, Box, thruName + "Label", "(Thru)", 8, 73, 50);
}

std::string TRangeGroup::FromText() const { return base::Trim(From->Text()); }
std::string TRangeGroup::ThruText() const { return base::Trim(Thru->Text()); }

// Only From is handed over, as the single value of One. Thru is not, so the range of Some is read
// through FromText and ThruText.
TDVCritControls TRangeGroup::Controls() const {
  TDVCritControls c = TCriteriaGroup::Controls();
  c.edtOne = From;
  return c;
}

// From serves One as the value and Some as the lower end. Its "(From)" label shows only with Some,
// where there is a second edit to tell it from.
void TRangeGroup::ShowMode(const std::string& mode) {
  From->SetVisible(mode == kModeOne || mode == kModeSome);
  const bool some = mode == kModeSome;
  Thru->SetVisible(some);
  lblFrom->SetVisible(some);
  lblThru->SetVisible(some);
}

TDateGroup::TDateGroup(ui::TComponent* owner, ui::TWinControl* parent, const TGroupNames& names,
                       const std::string& title, const std::string& startName, const std::string& endName) {
  MakeFrame(owner, parent, names, title, 100);
  Start = PlaceControl<ui::TDateTimePicker>(owner, Box, startName, 60, 44, 120, 22);
  End = PlaceControl<ui::TDateTimePicker>(owner, Box, endName, 60, 70, 120, 22);
  // AllowNull comes first so that the picker may hold no date by the time SetNull empties it.
  for (ui::TDateTimePicker* d : {Start, End}) {
    d->AllowNull = true;
    d->SetNull();
  }
  lblStart = MakeText(owner, Box, startName + "Label", "From", 8, 47, 50);
  lblEnd = MakeText(owner, Box, endName + "Label", "Thru", 8, 73, 50);
}

// Both pickers are handed over in every mode, and ShowMode does not empty End when it hides it. A
// date left from Some is still there under One, so a reader has to go by the radios.
TDVCritControls TDateGroup::Controls() const {
  TDVCritControls c = TCriteriaGroup::Controls();
  c.edtFrom = Start;
  c.edtThru = End;
  return c;
}

void TDateGroup::ShowMode(const std::string& mode) {
  const bool some = mode == kModeSome;
  Start->SetVisible(mode == kModeOne || some);
  lblStart->SetVisible(mode == kModeOne || some);
  lblStart->SetCaption(some ? "From" : "As of");
  End->SetVisible(some);
  lblEnd->SetVisible(some);
}

// Include and Exclude sit on ListPanel and not on Box because radio buttons exclude one another
// within their parent: on Box, checking Include would uncheck the mode radio. The panel also lets
// ShowMode hide the list and both radios at once.
TCheckListGroup::TCheckListGroup(ui::TComponent* owner, ui::TWinControl* parent, const TGroupNames& names,
                                 const std::string& title, const std::string& listName, const std::string& includeName,
                                 const std::string& excludeName) {
  MakeFrame(owner, parent, names, title, 150);
  ListPanel = PlaceControl<ui::TPanel>(owner, Box, listName + "Panel", 8, 42, kGroupWidth - 16, 100);
  List = PlaceControl<ui::TCheckListBox>(owner, ListPanel, listName, 0, 0, 190, 100);
  rbInclude = MakeRadio(owner, ListPanel, includeName, "Include", 196, 4, 84);
  rbExclude = MakeRadio(owner, ListPanel, excludeName, "Exclude", 196, 26, 84);
  rbInclude->SetChecked(true);
}

std::string TCheckListGroup::SqlList() const { return SomeEntriesSqlList(Controls()); }

void TCheckListGroup::Fill(const std::vector<std::string>& items) { List->Items().Assign(items); }

// Include alone is handed over; Exclude is read as Include not being checked.
TDVCritControls TCheckListGroup::Controls() const {
  TDVCritControls c = TCriteriaGroup::Controls();
  c.chkList = List;
  c.rbInclude = rbInclude;
  return c;
}

// Ticks are left alone, so they survive a change to All and back; TPickOrListGroup differs in
// this.
void TCheckListGroup::ShowMode(const std::string& mode) { ListPanel->SetVisible(mode == kModeSome); }

// The base constructor has already made Box and ListPanel. PickPanel takes the same place, 8 by
// 42, since ShowMode shows at most one of the two. With a null lookup the button and the
// double-click do nothing.
TPickOrListGroup::TPickOrListGroup(ui::TComponent* owner, ui::TWinControl* parent, const TGroupNames& names,
                                   const std::string& title, const std::string& editName, const std::string& listName,
                                   const std::string& includeName, const std::string& excludeName,
                                   const TReportLookup* lookup)
    : TCheckListGroup(owner, parent, names, title, listName, includeName, excludeName) {
  PickPanel = PlaceControl<ui::TPanel>(owner, Box, editName + "Panel", 8, 42, kGroupWidth - 16, 28);
  Edit = PlaceControl<ui::TEdit>(owner, PickPanel, editName, 0, 2, 190, 22);
  btnPick = PlaceControl<ui::TButton>(owner, PickPanel, editName + "Button", 194, 2, 22, 22);
  btnPick->SetCaption("...");
  if (lookup != nullptr) {
    Edit->OnDblClick = [this, lookup](ui::TComponent*) { LookupIntoEdit(*Edit, *lookup); };
    btnPick->OnClick = [this, lookup](ui::TComponent*) { LookupIntoEdit(*Edit, *lookup); };
  }
}

std::string TPickOrListGroup::EditText() const { return base::Trim(Edit->Text()); }

TDVCritControls TPickOrListGroup::Controls() const {
  TDVCritControls c = TCheckListGroup::Controls();
  c.edtOne = Edit;
  return c;
}

// Replaces the base's ShowMode altogether. Every call unticks the whole list, while the text in
// Edit is kept from one mode to the next.
void TPickOrListGroup::ShowMode(const std::string& mode) {
  core::SetAllCheckListItems(*List, false);
  ListPanel->SetVisible(mode == kModeSome);
  PickPanel->SetVisible(mode == kModeOne);
  Edit->SetVisible(mode == kModeOne);
  // PickPanel ends at 42 + 28 = 70, so 75 is enough outside Some; the list needs the full 150. The
  // box is aligned to the top, so the boxes below move with the change.
  Box->SetHeight(mode == kModeSome ? 150 : 75);
}

// Has no mode and no ShowMode: the two radios are the whole state, and Detail is checked from the
// start so that one of them always applies.
TChoiceGroup::TChoiceGroup(ui::TComponent* owner, ui::TWinControl* parent, const std::string& boxName) {
  Box = StackGroupBox(owner, parent, boxName, 50);
  MakeText(owner, Box, boxName + "Title", "Detail or Summary", 8, 2, 200)->SetFontColor(kTitleColour);
  rbDetail = MakeRadio(owner, Box, boxName + "Detail", "Detail", 8, 22);
  rbSummary = MakeRadio(owner, Box, boxName + "Summary", "Summary", 80, 22);
  rbDetail->SetChecked(true);
}

// Stands outside the mode groups: nothing here reacts to a click, and a screen reads the two check
// boxes directly. The lower one ends at 44 + 18 = 62 within the height of 70.
TFilterGroup::TFilterGroup(ui::TComponent* owner, ui::TWinControl* parent, const std::string& boxName,
                           const std::string& taxCaption) {
  Box = StackGroupBox(owner, parent, boxName, 70);
  MakeText(owner, Box, boxName + "Title", "Filters", 8, 2, 200)->SetFontColor(kTitleColour);
  ckTax = PlaceControl<ui::TCheckBox>(owner, Box, boxName + "Tax", 8, 22, 160, 18);
  ckTax->SetCaption(taxCaption);
  ckShipping = PlaceControl<ui::TCheckBox>(owner, Box, boxName + "Shipping", 8, 44, 160, 18);
  ckShipping->SetCaption("Include Shipping");
}

}  // namespace coreui
