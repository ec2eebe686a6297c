/*
 * Turns the choices on a two-page criteria screen into SQL conditions and uses them to refill the
 * screen's own check lists. Leaving a group checks the shown page, then Cascade reloads the lists
 * below that group up to the end of the page. The functions of cascade_dv read the controls at the
 * moment of the call and write values either as literals or as named parameters. Where parameters
 * are used, the conditions and their values come from separate reads of the same controls, so the
 * criteria must not change in between. A derived screen makes its look-ups first and then calls
 * Start.
 */
#include "areas/analysis/sales/cascade_dv_frame.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "core/data/sql/session_lists.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/ui/model/application.h"

namespace analysis {

namespace cascade_dv {

using coreui::IsSome;
using coreui::ReadDVFilter;
using coreui::TDVCritControls;
using coreui::TDVFilterMode;

bool SOTypeAll(const TCascadeRefs& refs) { return ReadDVFilter(refs.SOType).Mode == TDVFilterMode::fmAll; }

// Supplies the alias jt that the conditions below test under All, so a FROM that leaves this join
// out cannot be used with them. It is an inner join: orders whose job type has no jobtype row drop
// out. With ticked types j.JOBTYPE is compared directly and the join is not needed.
void AddSOTypeJoin(core::TSelectBuilder& b, const TCascadeRefs& refs) {
  if (SOTypeAll(refs)) b.AddJoin("jobtype jt", "jt.jobtype = j.jobtype", "JOIN");
}

// The head must bring the opening bracket, since only the closing one is added here. For example
// "j.JOBTYPE in (" with A and B ticked becomes j.JOBTYPE in ('A','B'). A group without a check
// list is treated like one with nothing ticked.
std::string GetQuotedCheckedList(const std::string& head, const TDVCritControls& controls) {
  std::string list;
  if (controls.chkList)
    for (int i = 0; i < controls.chkList->Items().Count(); ++i)
      if (controls.chkList->Checked(i))
        list += (list.empty() ? "" : ",") + core::SqlStr(controls.chkList->Items().Strings(i));
  return head + (list.empty() ? std::string(core::kNoListItems) : list) + ")";
}

namespace {

// column = literal of the One text, or column in (the ticked entries); nothing under All.
void AddValueWhere(core::TSelectBuilder& b, const std::string& column, const TDVCritControls& c) {
  const TDVFilterMode mode = ReadDVFilter(c).Mode;
  // The edit is tested because a group can be built without a One choice; One then adds no
  // condition.
  if (mode == TDVFilterMode::fmOne && c.edtOne) b.AddWhere(column + " = " + core::SqlStr(c.edtOne->Text()));
  if (IsSome(mode)) b.AddWhere(GetQuotedCheckedList(column + " in (", c));
}

}  // namespace

// Both ends of a range are included, and under All no condition is added.
void AddDateLiteralWhere(core::TSelectBuilder& b, const TDVCritControls& date, const std::string& column,
                         bool dateOnly) {
  const auto literal = dateOnly ? core::SqlDate : core::SqlDateTime;
  const TDVFilterMode mode = ReadDVFilter(date).Mode;
  if (mode == TDVFilterMode::fmOne) b.AddWhere(column + " = " + literal(date.edtFrom->Date()));
  if (IsSome(mode)) {
    b.AddWhere(column + " >= " + literal(date.edtFrom->Date()));
    b.AddWhere(column + " <= " + literal(date.edtThru->Date()));
  }
}

// One and the start of a range share the name INVDATEFROM, so a query needs at most two date
// values. The modes tested here must stay the same as in AddDateParams, or a placeholder is left
// without its value.
void AddDateParamWhere(core::TSelectBuilder& b, const TDVCritControls& date, const std::string& column) {
  const TDVFilterMode mode = ReadDVFilter(date).Mode;
  if (mode == TDVFilterMode::fmOne) b.AddWhere(column + " = :INVDATEFROM");
  if (IsSome(mode)) {
    b.AddWhere(column + " >= :INVDATEFROM");
    b.AddWhere(column + " <= :INVDATETO");
  }
}

void AddDateParams(core::TSqlParams& params, const TDVCritControls& date) {
  const TDVFilterMode mode = ReadDVFilter(date).Mode;
  if (mode == TDVFilterMode::fmOne || IsSome(mode)) params.push_back({"INVDATEFROM", date.edtFrom->Date()});
  if (IsSome(mode)) params.push_back({"INVDATETO", date.edtThru->Date()});
}

// Going through AddDateParams keeps the names in step with the date mode: none under All,
// INVDATEFROM under One, both for a range. The statement must already hold those placeholders.
void SetDateParams(coreui::TDVSQL& sql, const TDVCritControls& date) {
  core::TSqlParams params;
  AddDateParams(params, date);
  for (const auto& [name, value] : params) sql.ParamByName(name).SetAsDateTime(value.AsDateTime());
}

// The depth tests rely on the order of TCascadeLevel. With upTo at clLast, for example, the
// customer and last group conditions are added but the item category is not. A caller that goes
// down to clItemCat must also pass categoryColumn, whose default is empty.
void AddCascadeWhere(core::TSelectBuilder& b, const TCascadeSource& source, const TCascadeRefs& refs,
                     const std::string& dateColumn, TCascadeLevel upTo, const std::string& categoryColumn) {
  AddDateLiteralWhere(b, refs.Date, dateColumn, source.DateOnly());
  // All still limits the orders to one class group, so the caller's joins must include
  // AddSOTypeJoin.
  if (SOTypeAll(refs))
    b.AddWhere("jt.classgroup = 'Sales Orders'");
  else
    AddValueWhere(b, "j.JOBTYPE", refs.SOType);
  if (IsSome(ReadDVFilter(refs.CustType).Mode)) AddValueWhere(b, "c.TYPES", refs.CustType);
  if (upTo >= clCustomer) AddValueWhere(b, source.CustomerColumn(), refs.Customer);
  if (upTo >= clLast) AddValueWhere(b, source.LastColumn(), refs.Last);
  if (upTo >= clItemCat && IsSome(ReadDVFilter(refs.ItemCat).Mode)) AddValueWhere(b, categoryColumn, refs.ItemCat);
}

// Only dates and One texts become parameters; ticked entries stay literals because their number
// varies. Item category is not read here, so clItemCat gives the same result as clLast.
void AddCascadeParamWhere(core::TSelectBuilder& b, const TCascadeSource& source, const TCascadeRefs& refs,
                          core::TSqlParams& params, const std::string& dateColumn, TCascadeLevel upTo) {
  AddDateParamWhere(b, refs.Date, dateColumn);
  AddDateParams(params, refs.Date);
  if (SOTypeAll(refs))
    b.AddWhere("jt.classgroup = 'Sales Orders'");
  else if (IsSome(ReadDVFilter(refs.SOType).Mode))
    b.AddWhere(GetQuotedCheckedList("j.JOBTYPE in (", refs.SOType));
  if (IsSome(ReadDVFilter(refs.CustType).Mode)) b.AddWhere(GetQuotedCheckedList("c.TYPES in (", refs.CustType));
  // Adds the One condition and its value together, so params holds a value just when the
  // placeholder is in the text.
  const auto value = [&](const std::string& column, const TDVCritControls& c, const std::string& param) {
    const TDVFilterMode mode = ReadDVFilter(c).Mode;
    if (IsSome(mode)) b.AddWhere(GetQuotedCheckedList(column + " in (", c));
    if (mode == TDVFilterMode::fmOne && c.edtOne) {
      b.AddWhere(column + " = :" + param);
      params.push_back({param, c.edtOne->Text()});
    }
  };
  if (upTo >= clCustomer) value(source.CustomerColumn(), refs.Customer, "CUSTNAME");
  if (upTo >= clLast) value(source.LastColumn(), refs.Last, source.LastParam());
}

}  // namespace cascade_dv

using coreui::PlaceControl;
using coreui::TDVCritValidator;

namespace {
// The two columns of groups: the right one starts at 8 + 248 + 8 = 264, and the client width set
// below is 2 * 248 + 3 * 8 = 520.
constexpr int kHalf = 248, kLeft = 8, kRight = 264, kCascadeGap = 6;
}  // namespace

// Builds the controls and handlers but fills no list: filling calls pure virtual steps and needs
// the look-ups, neither of which exists until the derived constructor runs. The layout is moved
// into the member, so the body must read Layout and not the parameter.
TfrmCascadeDVFrame::TfrmCascadeDVFrame(ui::TComponent* owner, TCascadeLayout layout)
    : coreui::TVyxForm(owner), Layout(std::move(layout)) {
  SetName(Layout.FormName);
  SetCaption(Layout.Caption);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  const auto click = [this] { OnCtrlClick(); };

  Panel2 = coreui::MakePanel(this, this, "Panel2", ui::TAlign::alBottom, 40);
  btnReset = coreui::MakeButton(this, Panel2, "btnReset", "&Reset", "", 8, 8, 75);
  btnClose = coreui::MakeButton(this, Panel2, "btnClose", "&Close", "", 356, 8, 75);
  // Back shares its place with Close, and View shares its place with Next. UpdateControls moves
  // Close aside when Back is shown and shows either Next or View.
  btnBack = coreui::MakeButton(this, Panel2, "btnBack", "&Back", "", 356, 8, 75);
  btnNext = coreui::MakeButton(this, Panel2, "btnNext", "&Next", "", 434, 8, 75);
  btnView = coreui::MakeButton(this, Panel2, "btnView", "&View", "", 434, 8, 75);
  pnlProgress = coreui::MakePanel(this, this, "pnlProgress", ui::TAlign::alBottom, 44);
  lblProgress1 = coreui::MakeLabel(this, pnlProgress, "lblProgress1", "Loading... Please wait...", 8, 4, 500);
  lblProgress1->SetFontStyle(ui::fsBold);
  ui::TFont red = lblProgress1->Font();
  red.Color = ui::clRed;
  lblProgress1->SetFont(red);
  lblProgress2 = coreui::MakeLabel(this, pnlProgress, "lblProgress2",
                                   "This may take some time, depending on amount of data in report.", 8, 22, 500);
  pnlProgress->SetVisible(false);

  pcMain = PlaceControl<ui::TPageControl>(this, this, "pcMain", 0, 0, 520, 560);
  pcMain->SetAlign(ui::TAlign::alClient);
  tsFirst = pcMain->AddPage("First", "tsFirst");
  tsSecond = pcMain->AddPage("Second", "tsSecond");

  // First page.
  const auto rb =
      coreui::MakeChoiceGroup(this, tsFirst, "GroupBox6", "Report Type",
                              {{"rbSummary", "Summary"}, {"rbDetail", "Detail"}}, kLeft, 8, kHalf, click, &GroupBox6);
  rbSummary = rb[0];
  rbDetail = rb[1];
  // The group spans both columns: its width of 2 * 248 + 6 + 2 = 504 from left edge 8 ends at 512,
  // where the right column ends too. An empty name stands for the All button when the layout does
  // not offer it.
  InvDate = coreui::MakeDateGroup(this, tsFirst,
                                  {"gbInvDate", Layout.DateAll ? "rbInvDateAll" : "", "rbInvDateOne", "rbInvDateRange",
                                   "lblInvDateFrom", "edtInvDateFrom", "lblInvDateTo", "edtInvDateTo"},
                                  Layout.DateCaption, kLeft, 8 + 48 + kCascadeGap, 2 * kHalf + kCascadeGap + 2, click);
  InvDate.lblFrom->SetCaption(Layout.FromWord);
  // Derives the control names from the stem, so "Customer" gives gbCustomer, rbCustomerAll,
  // edtCustomerOne and so on. The top is taken by reference and moved below the new group, so the
  // order of the calls is the order down the column.
  const auto group = [&](const std::string& stem, const std::string& list, bool one, const std::string& caption,
                         ui::TWinControl* page, int left, int& top) {
    coreui::TDVValueGroup g = coreui::MakeValueGroup(
        this, page,
        {"gb" + stem, "rb" + stem + "All", one ? "rb" + stem + "One" : "", one ? "edt" + stem + "One" : "",
         "rb" + stem + "Some", "pnl" + stem + "Some", list, "", ""},
        caption, left, top, kHalf, click);
    top += g.gb->Height() + kCascadeGap;
    return g;
  };
  int leftTop = InvDate.gb->Top() + InvDate.gb->Height() + kCascadeGap, rightTop = leftTop;
  SOType = group("SOType", "chklstSOType", false, "SO Type", tsFirst, kLeft, leftTop);
  CustType = group("CustType", "chklstCustType", false, "Customer Type", tsFirst, kLeft, leftTop);
  Customer = group("Customer", "chklstCustomer", true, "Customer", tsFirst, kRight, rightTop);
  Last = group(Layout.LastKey, "chklst" + Layout.LastKey, true, Layout.LastCaption, tsFirst, kRight, rightTop);
  // The taller column decides the height of the window.
  const int firstHeight = std::max(leftTop, rightTop);

  // Second page.
  leftTop = 8;
  rightTop = 8;
  ItemCat = group("ItemCat", "chklstItemCat", false, "Item Category", tsSecond, kLeft, leftTop);
  GroupBox5 = PlaceControl<ui::TGroupBox>(this, tsSecond, "GroupBox5", kLeft, leftTop, kHalf, 72);
  GroupBox5->SetCaption("Line Type");
  chkItem = AddLineTypeBox("chkItem", "Item", 0);
  chkDesc = AddLineTypeBox("chkDesc", "Descriptor", 1);
  Item = group("Item", "chklstItemSome", true, "Items", tsSecond, kRight, rightTop);
  Desc = group("Desc", "chklstDescSome", true, "Descriptors", tsSecond, kRight, rightTop);

  SetClientWidth(2 * kHalf + 3 * kLeft);
  SetClientHeight(firstHeight + 28 + Panel2->Height());
  // With the tabs hidden the user changes pages through Next and Back, so the second page is not
  // reached without the check and the refill that Next does.
  for (ui::TTabSheet* ts : {tsFirst, tsSecond}) ts->SetTabVisible(false);
  pcMain->SetActivePage(tsFirst);

  // The records point to the controls, so a copy handed to a look-up still reads the current
  // choices at each search. They can be taken only after the groups are built.
  DateRec = InvDate.Controls();
  SOTypeRec = SOType.Controls();
  CustTypeRec = CustType.Controls();
  CustomerRec = Customer.Controls();
  LastRec = Last.Controls();
  ItemCatRec = ItemCat.Controls();
  ItemRec = Item.Controls();
  DescRec = Desc.Controls();

  // The checks of a group's exit spare the group the focus goes into (a One edit about to be looked up).
  auto groupExit = [this](std::function<void()> run) {
    return coreui::DVGroupExit([this, run = std::move(run)] {
      // The previous value is kept because one exit can run inside another, for instance when a
      // message or a refill moves the focus.
      const ui::TControl* outer = entering_;
      entering_ = FocusTarget();
      try {
        run();
      } catch (...) {
        // Restored on an exception as well, or later checks would go on sparing a group that no
        // longer takes the focus.
        entering_ = outer;
        throw;
      }
      entering_ = outer;
    });
  };
  // Each exit starts with the list directly below its group, since the group's own choice does not
  // narrow its own list. Leaving the date group therefore refills the whole first page, leaving
  // the customer group only the last group.
  InvDate.gb->OnExit = groupExit([this] {
    if (ValidateCriteria()) Cascade(stOrderTypes);
  });
  SOType.gb->OnExit = groupExit([this] {
    if (ValidateCriteria()) Cascade(stCustTypes);
  });
  CustType.gb->OnExit = groupExit([this] {
    if (ValidateCriteria()) Cascade(stCustomers);
  });
  Customer.gb->OnExit = groupExit([this] {
    if (ValidateCriteria()) Cascade(stLast);
  });
  ItemCat.gb->OnExit = groupExit([this] {
    if (ValidateCriteria()) Cascade(stItems);
  });
  // Nothing further down depends on these groups, so leaving them only runs the checks.
  for (ui::TGroupBox* gb : {Last.gb, Item.gb, Desc.gb})
    gb->OnExit = groupExit([this] { ValidateCriteria(); });
  btnNext->OnClick = [this](ui::TComponent*) { btnNextClick(); };
  btnBack->OnClick = [this](ui::TComponent*) { btnBackClick(); };
  btnView->OnClick = [this](ui::TComponent*) { btnViewClick(); };
  btnReset->OnClick = [this](ui::TComponent*) { btnResetClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
}

// This body runs after the derived destructor and before the base form's, so the unbinding happens
// while the base form still exists.
TfrmCascadeDVFrame::~TfrmCascadeDVFrame() { coreui::UnbindLookups({CustLookup, LastLookup, ItemLookup, DescLookup}); }

// Slots fill two columns row by row: slot 3 lands at left 10 + 118 = 128 and top 20 + 24 = 44. The
// group box is 72 high, so a third row starting at 68 would not fit.
ui::TCheckBox* TfrmCascadeDVFrame::AddLineTypeBox(const std::string& name, const std::string& caption, int slot) {
  auto* box = PlaceControl<ui::TCheckBox>(this, GroupBox5, name, 10 + (slot % 2) * 118, 20 + (slot / 2) * 24, 110, 20);
  box->SetCaption(caption);
  box->OnClick = [this](ui::TComponent*) { OnCtrlClick(); };
  return box;
}

// The defaults come first because the list queries read the dates and modes set there. Call it
// when the look-ups are assigned, as the chain dereferences CustLookup.
void TfrmCascadeDVFrame::Start() {
  SetDefaults();
  Cascade(stOrderTypes);
  UpdateControls();
}

// The values follow the field order of TCascadeRefs. All six have the same type, so a swapped pair
// would compile and filter on the wrong group.
cascade_dv::TCascadeRefs TfrmCascadeDVFrame::Refs() const {
  return {DateRec, SOTypeRec, CustTypeRec, CustomerRec, LastRec, ItemCatRec};
}

void TfrmCascadeDVFrame::SetDefaults() {
  pcMain->SetActivePage(tsFirst);
  rbSummary->SetChecked(true);
  InvDate.rbRange->SetChecked(true);
  const base::TDateTime today = coreui::DVToday();
  // Counting both ends, the default range covers 31 days: 1 March to 31 March when today is the
  // 31st.
  InvDate.edtFrom->SetDateTime(base::IncDay(today, -30));
  InvDate.edtThru->SetDateTime(today);
  for (const coreui::TDVValueGroup* g : {&SOType, &CustType, &Customer, &Last, &ItemCat, &Item, &Desc})
    g->Reset(true, false);
  chkItem->SetChecked(true);
  chkDesc->SetChecked(false);
  // Lets a derived screen reset its further line-type boxes before the controls are updated for
  // the final state.
  ResetLineTypes();
  UpdateControls();
}

// A summary shows Close and View only. A detail shows Close at 278, Back at 356 and, at 434, Next
// on the first page or View on the second; Back is visible but disabled on the first page.
void TfrmCascadeDVFrame::UpdateControls() {
  const bool first = OnFirstPage(), detail = rbDetail->Checked();
  btnNext->SetVisible(first && detail);
  btnView->SetVisible(!detail || !first);
  btnBack->SetVisible(detail);
  btnBack->SetEnabled(!first);
  btnClose->SetLeft(detail ? 278 : 356);
  InvDate.UpdateVisibility();
  for (const coreui::TDVValueGroup* g : {&SOType, &CustType, &Customer, &Last, &ItemCat, &Item, &Desc})
    g->UpdateVisibility();
  // The whole group follows its line-type box, so a choice left in a hidden group must be ignored
  // by the checks and the SQL, which test the box as well.
  Item.gb->SetVisible(chkItem->Checked());
  Desc.gb->SetVisible(chkDesc->Checked());
}

// Only the active page is checked, so the second page relies on the check Next made of the first.
// The group that is taking the focus is spared, because the user has not had a chance to complete
// it.
bool TfrmCascadeDVFrame::ValidateCriteria() {
  TDVCritValidator v;
  v.Spare(entering_);
  if (OnFirstPage()) {
    v.CheckDates(DateRec, Layout.DateName, Layout.FromWord, "Thru");
    v.CheckSome(SOTypeRec, "SO Type");
    v.CheckSome(CustTypeRec, "Customer Type");
    v.CheckSome(CustomerRec, "Customer");
    v.CheckOne(CustomerRec, "Customer");
    v.CheckSome(LastRec, Layout.LastName);
    v.CheckOne(LastRec, Layout.LastName);
  } else {
    v.CheckSome(ItemCatRec, "Item Category");
    if (!AnyLineType()) v.Fail("At least one Line Type must be selected", chkItem);
    if (chkItem->Checked()) v.CheckGroup(ItemRec, "Item");
    if (chkDesc->Checked()) v.CheckGroup(DescRec, "Descriptor");
  }
  return v.Report();
}

// The steps run in the order of TStep and stay on one page: from stCustomers it loads customers
// and the last group, from stItemCats it loads categories, items and descriptors.
void TfrmCascadeDVFrame::Cascade(TStep from) {
  const TStep last = from <= stLast ? stLast : stDescs;
  for (int step = from; step <= last; ++step) {
    // Repeated before each step because a refill can change what the next list depends on. On a
    // failure the remaining lists keep their former contents.
    if (!ValidateCriteria()) return;
    switch (static_cast<TStep>(step)) {
      case stOrderTypes:
        LoadOrderTypes();
        break;
      case stCustTypes:
        LoadCustomerTypes();
        break;
      case stCustomers:
        LoadCustomers();
        break;
      case stLast:
        LoadLastGroup();
        break;
      case stItemCats:
        LoadItemCategories();
        break;
      case stItems:
        LoadItems();
        break;
      case stDescs:
        LoadDescriptors();
        break;
    }
  }
}

// Joins two selects, one over stock lines and one over descriptor lines without shipping charges,
// each narrowed by the first-page groups. Distinct works within each half; whether a category
// found in both appears twice depends on CategoryUnion.
std::string TfrmCascadeDVFrame::ItemCategoriesSql(core::TSqlParams& params) const {
  const cascade_dv::TCascadeSource& source = Source();
  const cascade_dv::TCascadeRefs refs = Refs();
  std::string sql;
  for (const auto& [table, code, alias, lineType] :
       {std::tuple{"item i", "i.itemcode", "i", "Stock"}, std::tuple{"descript d", "d.id", "d", "Descriptor"}}) {
    core::TSelectBuilder b;
    b.Distinct = true;
    b.AddColumn(std::string(alias) + ".category");
    b.AddFrom(table);
    source.AddLineJoins(b, refs, code, alias, false);
    b.AddWhere(source.LineAlias() + ".linetype = '" + lineType + "'");
    if (std::string(lineType) == "Descriptor") b.AddWhere(source.LineAlias() + ".types <> 'SHIP'");
    // Both halves bind the same values.
    core::TSqlParams half;
    cascade_dv::AddCascadeParamWhere(b, source, refs, half, source.LineDateColumn(), cascade_dv::clLast);
    // The parameter names are the same in both halves, so the values are handed over once. The
    // caller must pass params empty, or these values are not taken over.
    if (params.empty()) params = half;
    sql += (sql.empty() ? "" : CategoryUnion()) + b.GetSQL();
  }
  // Sorts by position, since the order applies to the result of the union and not to either half's
  // table alias.
  return sql + " order by 1";
}

void TfrmCascadeDVFrame::LoadItemCategories() {
  core::TSqlParams params;
  const std::string sql = ItemCategoriesSql(params);
  coreui::RefillPickList(ItemCatRec, nullptr, sql, params, coreui::DefaultLookupPageSize());
}

void TfrmCascadeDVFrame::LoadCustomers() { coreui::RefillPickList(CustomerRec, *CustLookup); }
void TfrmCascadeDVFrame::LoadItems() { coreui::RefillPickList(ItemRec, *ItemLookup); }
void TfrmCascadeDVFrame::LoadDescriptors() { coreui::RefillPickList(DescRec, *DescLookup); }

void TfrmCascadeDVFrame::btnNextClick() {
  if (!ValidateCriteria()) return;
  // Disabled before ProcessMessages, which lets the progress panel paint but would also deliver a
  // second click on Next.
  btnNext->SetEnabled(false);
  pnlProgress->SetVisible(true);
  ui::Application().ProcessMessages();
  PrepareSecondPage();
  // Runs while the first page is still active, so the checks inside the chain are those of the
  // first page. After a page switch they would judge second-page groups whose lists are not filled
  // yet.
  Cascade(stItemCats);
  pcMain->SetActivePage(tsSecond);
  btnNext->SetEnabled(true);
  pnlProgress->SetVisible(false);
  UpdateControls();
}

// Needs no check and reloads nothing; the second-page lists are filled again at the next Next.
void TfrmCascadeDVFrame::btnBackClick() {
  pcMain->SetActivePage(tsFirst);
  UpdateControls();
}

void TfrmCascadeDVFrame::btnViewClick() {
  if (!ValidateCriteria()) return;
  const bool summary = rbSummary->Checked();
  btnView->SetEnabled(false);
  // The destructor enables the button again on every way out, including an exception from
  // ShowView. The form must therefore still exist when ShowView returns.
  struct TEnable {
    ui::TButton* b;
    ~TEnable() { b->SetEnabled(true); }
  } enable{btnView};
  ShowView(summary);
}

// Writes the placeholders that SetViewGroupParams fills, so both must be given the same lastParam.
// The date condition is not written here.
void TfrmCascadeDVFrame::AddViewGroupsWhere(coreui::TDVSQL& sql, const std::string& customerColumn,
                                            const std::string& lastColumn, const std::string& lastParam) {
  for (const auto& [column, rec, param] :
       {std::tuple{&customerColumn, &CustomerRec, "CUSTNAME"}, std::tuple{&lastColumn, &LastRec, lastParam.c_str()}}) {
    const coreui::TDVFilterMode mode = coreui::ReadDVFilter(*rec).Mode;
    if (coreui::IsSome(mode)) sql.AddWhere(cascade_dv::GetQuotedCheckedList(*column + " in (", *rec));
    if (mode == coreui::TDVFilterMode::fmOne) sql.AddWhere(*column + " = :" + param);
  }
}

// Sets a One value only in the mode in which its placeholder was written. The statement must also
// hold the date placeholders by then.
void TfrmCascadeDVFrame::SetViewGroupParams(coreui::TDVSQL& sql, const std::string& lastParam) {
  cascade_dv::SetDateParams(sql, DateRec);
  if (coreui::ReadDVFilter(CustomerRec).Mode == coreui::TDVFilterMode::fmOne)
    sql.ParamByName("CUSTNAME").SetAsString(Customer.edt->Text());
  if (coreui::ReadDVFilter(LastRec).Mode == coreui::TDVFilterMode::fmOne)
    sql.ParamByName(lastParam).SetAsString(Last.edt->Text());
}

void TfrmCascadeDVFrame::AddLineTypeWhere(coreui::TDVSQL& sql, const std::string& lineAlias,
                                          const std::string& itemAlias, const std::string& descAlias,
                                          const std::vector<std::string>& moreParts) {
  using cascade_dv::GetQuotedCheckedList;
  const bool catSome = coreui::IsSome(coreui::ReadDVFilter(ItemCatRec).Mode);
  // Returns the closing bracket of the part its caller opened, so it must end the part even when
  // no condition applies. The item category narrows items and descriptors alike.
  const auto refTerms = [&](const std::string& alias, const std::string& code, const coreui::TDVCritControls& rec,
                            const std::string& param) {
    std::string text;
    if (catSome) text += GetQuotedCheckedList(" and " + alias + ".category in (", ItemCatRec);
    const coreui::TDVFilterMode mode = coreui::ReadDVFilter(rec).Mode;
    if (coreui::IsSome(mode)) text += GetQuotedCheckedList(" and " + alias + "." + code + " in (", rec);
    if (mode == coreui::TDVFilterMode::fmOne) text += " and " + alias + "." + code + " = :" + param;
    return text + ")";
  };
  std::vector<std::string> parts;
  if (chkItem->Checked())
    parts.push_back("(" + lineAlias + ".linetype = 'Stock'" + refTerms(itemAlias, "itemcode", ItemRec, "ITEMCODE"));
  if (chkDesc->Checked())
    parts.push_back("(" + lineAlias + ".linetype = 'Descriptor' and " + lineAlias + ".types <> 'SHIP'" +
                    refTerms(descAlias, "id", DescRec, "DESCID"));
  // Each further part must be a complete condition of its own, because it is joined to the others
  // with "or".
  parts.insert(parts.end(), moreParts.begin(), moreParts.end());
  std::string lines;
  for (const std::string& part : parts) lines += (lines.empty() ? "" : " or ") + part;
  // Without a line type nothing is asked for.
  sql.AddWhere("(" + (lines.empty() ? std::string("1 = 0") : lines) + ")");
}

// Tests the same boxes and modes as AddLineTypeWhere, since the placeholders exist only under
// those.
void TfrmCascadeDVFrame::SetLineTypeParams(coreui::TDVSQL& sql) {
  if (chkItem->Checked() && coreui::ReadDVFilter(ItemRec).Mode == coreui::TDVFilterMode::fmOne)
    sql.ParamByName("ITEMCODE").SetAsString(Item.edt->Text());
  if (chkDesc->Checked() && coreui::ReadDVFilter(DescRec).Mode == coreui::TDVFilterMode::fmOne)
    sql.ParamByName("DESCID").SetAsString(Desc.edt->Text());
}

}  // namespace analysis
