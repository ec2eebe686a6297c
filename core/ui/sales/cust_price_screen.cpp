/*
 * Drives a price entry screen for rows keyed by two values, each priced by a fixed amount, a
 * percent of base or a formula, with a date range. A definition object supplies table, captions,
 * lookups and messages, so the same code serves more than one screen. Filter edits feed LoadList,
 * which fills the list through ViewModel.List, while New and Edit open one entry in ViewModel.Obj
 * and show it in the sliding panel. The mode, the scheme combo and the rows of memErrors decide
 * what is visible, and RefreshView turns them into control states. Code that changes one of these
 * has to call RefreshView afterwards, and loadingTexts_ is raised while code rather than the user
 * sets certain controls.
 */
#include "core/ui/sales/cust_price_screen.h"

#include <algorithm>

#include "core/data/ledger/fx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/ui/grid/edit_page_size.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/grid/sort_config_dlg.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace coreui {

namespace {

// Two sections, the second for negative values. A zero in the list does not reach this format,
// because amountText blanks it first.
const char *const kPercentFormat = "0.##,%;-0.##,%";
constexpr ui::TColor kActiveCaption = ui::clSystemColor | 2;

} // namespace

// The order of the steps matters. The data sources get their data sets before BuildLayout binds
// controls to them, editors_ and the lookups need the controls that BuildLayout makes, and the
// animator must exist before LoadList, whose RefreshView sets its height.
TfrmCustPrice::TfrmCustPrice(ui::TComponent *owner,
                             const TCustPriceScreenDef &def)
    : TVyxForm(owner), ViewModel(def.Table()), memErrors("memErrors"),
      def_(def) {
  SetName(def_.FormName);
  SetCaption(def_.Caption);
  SetBounds(0, 0, 960, 620);
  // The columns have to be defined before CreateDataSet builds the table from them. ERROR is the
  // text shown to the user; FIELDNAME leads back to the editor on a double click.
  memErrors.FieldDefs.Add("ERROR", db::TFieldType::ftString, 250);
  memErrors.FieldDefs.Add("FIELDNAME", db::TFieldType::ftString, 50);
  memErrors.CreateDataSet();
  dsErrors.SetDataSet(&memErrors);
  dsEdit.SetDataSet(&ViewModel.Obj.GetDataSet());
  dsList.SetDataSet(&ViewModel.List.GetDataSet());
  BuildLayout();
  const core::TCustPriceTable &table = def_.Table();
  // The names must be in upper case, because FindEditor and Touched upper-case only the name they
  // are asked for. A field left out of this table counts as untouched, so its errors are not
  // displayed.
  editors_ = {{table.FirstKeyField, edtFirstKey}, {table.SecondKeyField, edtSecondKey},
              {"FIXEDPRICE", edtFixedPrice}, {"PERCENTBASE", edtPercentBase},
              {"FROMDATE", edtFromDate},     {"TODATE", edtToDate},
              {"FORMULA", edtFormula}};
  orderText_ = ViewModel.List.GetDefaultOrder();
  CreateLookups();
  Animator = ui::Create<TPanelAnimator>(this, pnlEdit, true, false, 0, 0, 100,
                                        200);
  homeSymbol_ = core::TFXUtils::GetHomeCurrencyRec().Symbol;
  ApplyPriceFormat();
  // Closing frees the form, so whoever opened it must not use the pointer after that.
  OnClose = [](ui::TComponent *, ui::TCloseAction &action) {
    action = ui::TCloseAction::caFree;
  };
  // Attached after BuildLayout because FormResize dereferences gridErrors.
  OnResize = [this](ui::TComponent *) { FormResize(); };
  // Comes last: it reads the filter edits and orderText_, and it refreshes the whole view.
  LoadList();
}

// The data sources are members and are destroyed before the base class, which releases the
// controls this form owns. Detaching here keeps those controls from pointing at dead sources in
// between, so a newly added data-bound control belongs in this list too.
TfrmCustPrice::~TfrmCustPrice() {
  gridList->SetDataSource(nullptr);
  gridErrors->SetDataSource(nullptr);
  for (ui::TDataAware *control :
       std::initializer_list<ui::TDataAware *>{edtDescription, edtFixedPrice,
                                               edtPercentBase, edtNotes,
                                               edtFormula, edtFromDate,
                                               edtToDate})
    control->SetDataSource(nullptr);
}

// Creates the controls and wires their events, once per form. Many positions given here are only
// starting values: UpdateEditPanel moves the notes and error rows on each refresh, and the filter
// row is pushed right when its captions are long.
void TfrmCustPrice::BuildLayout() {
  auto panel = [this](ui::TWinControl *parent, const std::string &name,
                      ui::TAlign align, int size) {
    return MakePanel(this, parent, name, align, size);
  };
  auto label = [this](ui::TWinControl *parent, const std::string &name,
                      const std::string &caption, int left, int top) {
    return MakeLabel(this, parent, name, caption, left, top);
  };
  auto button = [this](ui::TWinControl *parent, const std::string &name,
                       const std::string &caption, const std::string &hint,
                       int left, int top) {
    return MakeButton(this, parent, name, caption, hint, left, top);
  };
  // Button 0 is the drop-down arrow and button 1, if asked for, clears the text. Both indexes are
  // relied on elsewhere: UpdateEditPanel hides button 0 on a locked key, and the filter handlers
  // react to button 1.
  auto buttonEdit = [this](ui::TWinControl *parent, const std::string &name,
                           int left, int top, bool clearButton) {
    auto *e = ui::Create<ui::TButtonEdit>(this);
    e->SetName(name);
    e->SetParent(parent);
    e->SetBounds(left, top, 160, 24);
    e->SetMaxLength(50);
    e->ClearButtons();
    e->AddButton({.Caption = "", .Kind = ui::TEditButtonKind::bkDown});
    if (clearButton)
      e->AddButton({.Caption = "x", .Kind = ui::TEditButtonKind::bkText});
    e->ButtonsChanged();
    return e;
  };

  pnlButtons = panel(this, "pnlButtons", ui::TAlign::alRight, 100);
  btnDelete = button(pnlButtons, "btnDelete", "&Delete",
                     "Delete the selected record", 8, 8);
  btnClose = button(pnlButtons, "btnClose", "&OK", "", 8, 39);
  btnOutput = button(pnlButtons, "btnOutput", "Out&put", "Output from the List",
                     8, 70);
  btnNew = button(pnlButtons, "btnNew", "&New", "", 8, 110);
  btnEdit = button(pnlButtons, "btnEdit", "&Edit", "", 8, 141);
  btnDelete->OnClick = [this](ui::TComponent *) { btnDeleteClick(); };
  btnClose->OnClick = [this](ui::TComponent *) { Close(); };
  btnOutput->OnClick = [this](ui::TComponent *) { btnOutputClick(); };
  btnNew->OnClick = [this](ui::TComponent *) { btnNewClick(); };
  btnEdit->OnClick = [this](ui::TComponent *) { btnEditClick(); };

  // The entry panel, closed in Browse mode.
  pnlEdit = panel(this, "pnlEdit", ui::TAlign::alTop, 0);
  lblTitle = label(pnlEdit, "lblTitle", "Create", 0, 0);
  lblTitle->SetBounds(0, 0, 860, 20);
  lblFirstKey = label(pnlEdit, "lblFirstKey", def_.FirstKeyCaption, 8, 28);
  edtFirstKey = buttonEdit(pnlEdit, def_.FirstKeyEdit, 120, 26, false);
  lblSecondKey = label(pnlEdit, "lblSecondKey", def_.SecondKeyCaption, 300, 28);
  edtSecondKey = buttonEdit(pnlEdit, def_.SecondKeyEdit, 400, 26, false);
  lblDescription = label(pnlEdit, "lblDescription", def_.DescriptionCaption, 8, 58);
  edtDescription = ui::Create<ui::TDBEdit>(this);
  edtDescription->SetName("edtDescription");
  edtDescription->SetParent(pnlEdit);
  edtDescription->SetBounds(120, 56, 440, 24);
  // The user can't type here; the text comes from def_.Describe for the second key.
  edtDescription->SetReadOnly(true);
  edtDescription->SetDataSource(&dsEdit);
  edtDescription->SetDataField("DESCRIPT");
  lblScheme = label(pnlEdit, "lblScheme", "Pricing Scheme", 8, 88);
  cbxPricingScheme = ui::Create<ui::TComboBox>(this);
  cbxPricingScheme->SetName("cbxPricingScheme");
  cbxPricingScheme->SetParent(pnlEdit);
  cbxPricingScheme->SetBounds(120, 86, 160, 24);
  cbxPricingScheme->SetStyle(ui::TComboBoxStyle::csDropDownList);
  // Scheme() reads the choice back by position, so the order of these items must stay in step with
  // it: 1 is percent, 2 is formula, and any other index counts as fixed price.
  for (const char *s : {"Fixed Price", "Percent of Base", "Use Formula"})
    cbxPricingScheme->Items().Add(s);
  cbxPricingScheme->SetItemIndex(0);
  cbxPricingScheme->OnChange = [this](ui::TComponent *) {
    // Without this check, showing an existing entry's scheme would run the change handler, which
    // wipes the values of the other schemes.
    if (!loadingTexts_)
      cbxPricingSchemeChange();
  };
  lblAmount = label(pnlEdit, "lblAmount", "Fixed Price", 300, 88);
  auto dbEdit = [this](const std::string &name, const std::string &field,
                       int left, int top, int width) {
    auto *e = ui::Create<ui::TDBEdit>(this);
    e->SetName(name);
    e->SetParent(pnlEdit);
    e->SetBounds(left, top, width, 24);
    e->SetDataSource(&dsEdit);
    e->SetDataField(field);
    return e;
  };
  edtFixedPrice = dbEdit("edtFixedPrice", "FIXEDPRICE", 400, 86, 120);
  // Sits exactly on top of edtFixedPrice; UpdateEditPanel shows at most one of the two, and
  // lblAmount and imgErrAmount serve both.
  edtPercentBase = dbEdit("edtPercentBase", "PERCENTBASE", 400, 86, 120);
  lblFormula = label(pnlEdit, "lblFormula", "Price Formula", 8, 118);
  edtFormula = ui::Create<ui::TDBMemo>(this);
  edtFormula->SetName("edtFormula");
  edtFormula->SetParent(pnlEdit);
  edtFormula->SetBounds(120, 116, 440, 80);
  edtFormula->SetDataSource(&dsEdit);
  edtFormula->SetDataField("FORMULA");
  auto dateEdit = [this](const std::string &name, const std::string &field,
                         int left) {
    auto *d = ui::Create<ui::TDBDateEdit>(this);
    d->SetName(name);
    d->SetParent(pnlEdit);
    d->SetBounds(left, 116, 120, 24);
    d->SetDataSource(&dsEdit);
    d->SetDataField(field);
    return d;
  };
  lblFromDate = label(pnlEdit, "lblFromDate", "From Date", 580, 28);
  edtFromDate = dateEdit("edtFromDate", "FROMDATE", 680);
  lblToDate = label(pnlEdit, "lblToDate", "To Date", 580, 58);
  edtToDate = dateEdit("edtToDate", "TODATE", 680);
  // dateEdit places both editors at 116, so they are moved up here to stand beside their labels at
  // 28 and 58.
  edtFromDate->SetTop(26);
  edtToDate->SetTop(56);
  // The caption stands over the notes box, at its left edge.
  lblNotes = label(pnlEdit, "lblNotes", "Notes", 120, 118);
  edtNotes = dbEdit("edtNotes", "NOTE", 120, 116, 440);
  edtNotes->SetMaxLength(50);
  auto errorImage = [this](const std::string &name, int left, int top) {
    auto *i = ui::Create<ui::TImage>(this);
    i->SetName(name);
    i->SetParent(pnlEdit);
    i->SetBounds(left, top, 16, 16);
    i->ShowHint = true;
    i->SetVisible(false);
    return i;
  };
  imgErrFirstKey = errorImage("imgErrFirstKey", 282, 30);
  imgErrSecondKey = errorImage("imgErrSecondKey", 562, 30);
  imgErrAmount = errorImage("imgErrAmount", 522, 90);
  imgErrFromDate = errorImage("imgErrFromDate", 802, 30);
  imgErrToDate = errorImage("imgErrToDate", 802, 60);
  imgErrFormula = errorImage("imgErrFormula", 562, 120);
  lblErrors = label(pnlEdit, "lblErrors", "Errors", 8, 150);
  gridErrors = ui::Create<ui::TDBGrid>(this);
  gridErrors->SetName("gridErrors");
  gridErrors->SetParent(pnlEdit);
  gridErrors->SetBounds(8, 170, 552, 100);
  gridErrors->ReadOnly = true;
  // Only the message is given a column. The field name stays in the data set for
  // gridErrorsDblClick.
  gridErrors->ShowHeader = false;
  gridErrors->CreateColumn("ERROR", "", "gridErrorsERROR");
  gridErrors->SetDataSource(&dsErrors);
  gridErrors->OnDblClick = [this](ui::TComponent *) { gridErrorsDblClick(); };
  btnSave = button(pnlEdit, "btnSave", "&Save", "", 600, 116);
  btnCancel = button(pnlEdit, "btnCancel", "&Cancel", "Undo the last entry",
                     690, 116);
  btnSave->OnClick = [this](ui::TComponent *) { btnSaveClick(); };
  btnCancel->OnClick = [this](ui::TComponent *) { btnCancelClick(); };
  // The key edits are not data-bound, so their text is carried to the entry by hand. The handler
  // captures copies of the edit and the field name because the loop's pair is gone when it runs.
  for (const auto &[edit, field] :
       {std::pair{edtFirstKey, def_.Table().FirstKeyField},
        std::pair{edtSecondKey, def_.Table().SecondKeyField}})
    edit->OnChange = [this, edit = edit, field = field](ui::TComponent *) {
      EntryTextChanged(edit, field);
    };
  // These are the same seven controls that editors_ receives after this method returns. An editor
  // missing here would not be validated on leaving it, and its errors would stay hidden until a
  // save fails.
  const struct {
    ui::TControl *Control;
    std::string Field;
  } exits[] = {{edtFirstKey, def_.Table().FirstKeyField},
               {edtSecondKey, def_.Table().SecondKeyField},
               {edtFixedPrice, "FIXEDPRICE"},   {edtPercentBase, "PERCENTBASE"},
               {edtFromDate, "FROMDATE"},       {edtToDate, "TODATE"},
               {edtFormula, "FORMULA"}};
  for (const auto &e : exits)
    e.Control->OnExit = [this, field = std::string(e.Field)](ui::TComponent *) {
      EditorExit(field);
    };

  // Filter panel.
  pnlFilter = panel(this, "pnlFilter", ui::TAlign::alTop, 36);
  lblFilterType = label(pnlFilter, "lblFilterType", "Filter Type", 8, 9);
  lblFilterType->SetWidth(70);
  cbxFilterType = ui::Create<ui::TComboBox>(this);
  cbxFilterType->SetName("cbxFilterType");
  cbxFilterType->SetParent(pnlFilter);
  cbxFilterType->SetBounds(80, 6, 150, 24);
  cbxFilterType->SetStyle(ui::TComboBoxStyle::csDropDownList);
  cbxFilterType->Items().Add(def_.FirstFilterType);
  cbxFilterType->Items().Add("Search");
  // Chosen before the handler is attached, so no reload can start while the edits that LoadList
  // reads don't exist yet.
  cbxFilterType->SetItemIndex(0);
  cbxFilterType->OnChange = [this](ui::TComponent *) {
    if (!loadingTexts_)
      cbxFilterTypeChange();
  };
  lblFilter = label(pnlFilter, "lblFilter", def_.FirstFilterLabel, 240, 9);
  edtFirstKeyFilter = buttonEdit(pnlFilter, def_.FirstKeyFilter, 350, 6, true);
  lblItemFilter = label(pnlFilter, "lblItemFilter", def_.SecondFilterLabel, 520, 9);
  edtSecondKeyFilter = buttonEdit(pnlFilter, def_.SecondKeyFilter, 590, 6, true);
  // Index 1 is the clear button added by buttonEdit; button 0, the arrow, needs nothing from this
  // handler.
  for (ui::TButtonEdit *filter : {edtFirstKeyFilter, edtSecondKeyFilter})
    filter->OnButtonClick = [this, filter](ui::TComponent *, int index) {
      if (index == 1) {
        filter->SetText("");
        ReloadFirstPage();
      }
    };
  edtSearch = ui::Create<ui::TEdit>(this);
  edtSearch->SetName("edtSearch");
  edtSearch->SetParent(pnlFilter);
  // Shares its place with the two key filters. UpdateFilterPanel shows either this edit or those,
  // depending on filterType_.
  edtSearch->SetBounds(350, 6, 400, 24);
  edtSearch->OnChange = [this](ui::TComponent *) {
    if (!loadingTexts_)
      ReloadFirstPage();
  };
  chkShowExpired = ui::Create<ui::TCheckBox>(this);
  chkShowExpired->SetName("chkShowExpired");
  chkShowExpired->SetCaption("Show Expired");
  chkShowExpired->SetParent(pnlFilter);
  chkShowExpired->SetBounds(760, 8, 100, 20);
  chkShowExpired->OnClick = [this](ui::TComponent *) { ReloadFirstPage(); };
  btnSort = button(pnlFilter, "btnSort", "Sort", "", 865, 6);
  btnSort->SetWidth(50);
  btnSort->OnClick = [this](ui::TComponent *) { btnSortClick(); };
  // The second filter's caption is as long as its screen names it: what follows it on the row moves along.
  auto after = [](ui::TControl *c, int gap) { return c->Left() + c->Width() + gap; };
  // Works from left to right, since each step uses the position the step before has settled. A
  // caption 60 wide ends at 520 + 60 + 4 = 584, so the edit stays at 590 and the rest stays put.
  // One 100 wide moves the edit to 624, the check box to 624 + 160 + 6 = 790 and, if that is 100
  // wide, the sort button to 895.
  edtSecondKeyFilter->SetLeft(std::max(edtSecondKeyFilter->Left(), after(lblItemFilter, 4)));
  chkShowExpired->SetLeft(std::max(chkShowExpired->Left(), after(edtSecondKeyFilter, 6)));
  btnSort->SetLeft(std::max(btnSort->Left(), after(chkShowExpired, 5)));

  // Pagination under the list.
  pnlPagination = panel(this, "pnlPagination", ui::TAlign::alBottom, 30);
  pnlPagination->ShowHint = true;
  lblPage = label(pnlPagination, "lblPage", "All Records", 8, 7);
  btnPrev = button(pnlPagination, "btnPrev", "< Prev", "", 120, 3);
  btnNext = button(pnlPagination, "btnNext", "Next >", "", 210, 3);
  btnPrev->OnClick = [this](ui::TComponent *) { btnPrevClick(); };
  btnNext->OnClick = [this](ui::TComponent *) { btnNextClick(); };
  popPagination = ui::Create<ui::TPopupMenu>(this);
  mnuPaginate = popPagination->Items()->AddItem(
      "Paginate", [this](ui::TComponent *) { mnuPaginateClick(); },
      "mnuPaginate");
  // The tick is set by hand here; from then on mnuPaginateClick copies it from the list's own
  // setting.
  mnuPaginate->SetChecked(true);
  mnuEditPageSize = popPagination->Items()->AddItem(
      "&Edit Page Size", [this](ui::TComponent *) { mnuEditPageSizeClick(); },
      "mnuEditPageSize");
  pnlPagination->SetPopupMenu(popPagination);

  gridList = ui::Create<ui::TDBGrid>(this);
  gridList->SetName(def_.GridName);
  gridList->SetParent(this);
  gridList->SetAlign(ui::TAlign::alClient);
  gridList->ReadOnly = true;
  // Rows are identified by ID, the same value that Edit and Delete pass on.
  gridList->KeyFieldName = "ID";
  gridList->Bands(0).Caption = def_.BandCaption;
  const core::TCustPriceTable &table = def_.Table();
  const struct {
    std::string Field, Caption;
  } columns[] = {{table.FirstKeyField, def_.FirstKeyCaption},
                 {table.SecondKeyField, def_.SecondKeyCaption},
                 {"DESCRIPT", def_.DescriptionCaption}, {"FIXEDPRICE", "Fixed Price"},
                 {"PERCENTBASE", "% of Base "},    {"USEFORMULA", "Formula Price"},
                 {"FROMDATE", "From Date"},        {"TODATE", "To Date"},
                 {"NOTE", "Notes"},                {"ID", "ID"}};
  for (const auto &c : columns)
    gridList->CreateColumn(c.Field, c.Caption,
                                   def_.GridName + c.Field);
  gridList->ColumnByFieldName("ID")->SetVisible(false);
  gridList->SetDataSource(&dsList);
  gridList->ColumnByFieldName("USEFORMULA")->Kind =
      ui::TColumnKind::ckCheck;
  // Builds a handler that replaces the text of an amount cell. A zero becomes blank, so a row
  // shows only the amounts it really uses. The field name is captured as a bare pointer, so pass a
  // string literal and not the buffer of a temporary string.
  auto amountText = [this](const char *field, bool percent) {
    return [this, field, percent](ui::TGridColumn &, int dataRow,
                                  std::string &text) {
      // Reads the value of the row being drawn, which need not be the data set's current record.
      db::TMemData &data = ViewModel.List.GetDataSet();
      const double value =
          data.ValueAt(dataRow, data.FieldByName(field)).AsFloat();
      text = value == 0 ? std::string()
             : percent  ? base::FormatFloat(kPercentFormat, value)
                        : core::GetDecimalSettings().FormatUnitPrice(value);
    };
  };
  gridList->ColumnByFieldName("FIXEDPRICE")->OnGetText =
      amountText("FIXEDPRICE", false);
  gridList->ColumnByFieldName("PERCENTBASE")->OnGetText =
      amountText("PERCENTBASE", true);
  gridList->OnDblClick = [this](ui::TComponent *) {
    if (HasRows())
      btnEditClick();
  };
  popList = ui::Create<ui::TPopupMenu>(this);
  mnuFilterLikeCust = popList->Items()->AddItem(
      def_.MenuFirst,
      [this](ui::TComponent *) { FilterLike(true, false); },
      "mnuFilterLikeCust");
  mnuFilterLikeItem = popList->Items()->AddItem(
      def_.MenuSecond,
      [this](ui::TComponent *) { FilterLike(false, true); },
      "mnuFilterLikeItem");
  mnuFilterLikeBoth = popList->Items()->AddItem(
      def_.MenuBoth,
      [this](ui::TComponent *) { FilterLike(true, true); },
      "mnuFilterLikeBoth");
  gridList->SetPopupMenu(popList);
}

// Makes four lookups from two factories, one for filtering and one for entry per key. The filter
// lookups reload the list, while those of the entry panel only fill in the entry. The edits must
// exist already, as each lookup is bound to one.
void TfrmCustPrice::CreateLookups() {
  auto reload = [this](TFrmPopDrpSQLLookup &, bool) { ReloadFirstPage(); };
  // Only a result of 1 counts as a choice; the list is left alone on any other result.
  auto reloadOnChoice = [this](TFrmPopDrpSQLLookup &, uint8_t result) {
    if (result == 1)
      ReloadFirstPage();
  };
  auto lookup = [this](const std::function<TFrmPopDrpSQLLookup *(
                            ui::TComponent *)> &make,
                        const std::string &name) {
    TFrmPopDrpSQLLookup *l = make(this);
    l->SetName(name);
    l->SetDropDownOnNoMatch(true);
    return l;
  };
  firstFilterLookup_ = lookup(def_.FirstLookup, "FrmPopDrpFirstKeyFilterLook");
  firstFilterLookup_->BindControl(edtFirstKeyFilter, reload, reloadOnChoice);
  firstLookup_ = lookup(def_.FirstLookup, "FrmPopDrpFirstKeyLook");
  // No callbacks are needed here, because the description depends on the second key alone.
  firstLookup_->BindEdit(edtFirstKey);
  secondFilterLookup_ =
      lookup(def_.SecondLookup, "FrmPopDrpSecondKeyFilterLook");
  secondFilterLookup_->BindControl(edtSecondKeyFilter, reload, reloadOnChoice);
  secondLookup_ = lookup(def_.SecondLookup, "FrmPopDrpSecondKeyLook");
  // Does nothing unless the entry is being edited, so text that reaches the edit in Browse mode
  // can't change the entry's data set.
  auto describe = [this] {
    if (ViewModel.Obj.GetDataSet().IsEditing())
      ViewModel.Obj.DescriptField().SetAsString(def_.Describe(edtSecondKey->Text()));
  };
  secondLookup_->BindControl(
      edtSecondKey, [describe](TFrmPopDrpSQLLookup &, bool) { describe(); },
      [describe](TFrmPopDrpSQLLookup &, uint8_t result) {
        if (result == 1)
          describe();
      });
}

// An index of -1, meaning nothing is selected, also gives FixedPrice.
TPricingScheme TfrmCustPrice::Scheme() const {
  const int index = cbxPricingScheme->ItemIndex();
  return index == 1   ? TPricingScheme::PercentOfBase
         : index == 2 ? TPricingScheme::UseFormula
                      : TPricingScheme::FixedPrice;
}

// Selects the scheme without the change handler, which would zero the amounts of an entry that has
// just been loaded. The enum's values have to match the item positions in the combo.
void TfrmCustPrice::SetSchemeSilently(TPricingScheme scheme) {
  loadingTexts_ = true;
  cbxPricingScheme->SetItemIndex(static_cast<int>(scheme));
  loadingTexts_ = false;
}

// Returns a pointer into editors_, valid as long as that table is not rebuilt, or null for a field
// without an editor.
TfrmCustPrice::TEditor *
TfrmCustPrice::FindEditor(const std::string &fieldName) {
  for (TEditor &e : editors_)
    if (e.FieldName == base::UpperCase(fieldName))
      return &e;
  return nullptr;
}

// An unknown field gives false, which makes ErrorShown suppress its errors.
bool TfrmCustPrice::Touched(const std::string &fieldName) const {
  for (const TEditor &e : editors_)
    if (e.FieldName == base::UpperCase(fieldName))
      return e.Touched;
  return false;
}

// Cleared when an entry is opened, so an empty form doesn't greet the user with errors, and set
// after a failed save so that fields never visited show theirs as well.
void TfrmCustPrice::SetAllTouched(bool touched) {
  for (TEditor &e : editors_)
    e.Touched = touched;
}

// A list that is not open counts as empty, hence Active is asked first.
bool TfrmCustPrice::HasRows() {
  db::TMemData &data = ViewModel.List.GetDataSet();
  return data.Active() && !data.IsEmpty();
}

// Copies typed key text into the entry. It stops when the text was put there by LoadEntryTexts,
// which would only write the field back to itself, and when no entry is being edited.
void TfrmCustPrice::EntryTextChanged(ui::TButtonEdit *edit,
                                     const std::string &fieldName) {
  db::TMemData &data = ViewModel.Obj.GetDataSet();
  if (loadingTexts_ || !data.IsEditing())
    return;
  data.FieldByName(fieldName).SetAsString(edit->Text());
}

// Through the edits, so that they show the entry's amounts in these formats: loading an entry makes the
// entry's fields afresh.
void TfrmCustPrice::ApplyPriceFormat() {
  core::ApplyUnitPriceFormatWithSymbol(edtFixedPrice, homeSymbol_);
  core::SetComponentDisplayFormat(static_cast<ui::TComponent *>(edtPercentBase), 2, kPercentFormat);
}

// Call this after the entry's fields are filled, since it copies the keys from them into the
// unbound edits. With no entry loaded both edits become blank. The flag keeps EntryTextChanged
// from treating the new text as typing.
void TfrmCustPrice::LoadEntryTexts() {
  ApplyPriceFormat();
  db::TMemData &data = ViewModel.Obj.GetDataSet();
  const bool any = data.Active() && !data.IsEmpty();
  loadingTexts_ = true;
  edtFirstKey->SetText(any ? ViewModel.Obj.FirstKeyField().AsString() : "");
  edtSecondKey->SetText(any ? ViewModel.Obj.SecondKeyField().AsString() : "");
  loadingTexts_ = false;
}

// Passes on the text of all three filter edits, hidden ones included, which is why
// cbxFilterTypeChange empties those it puts away. The page number is left as it is, so a caller
// that changes what is selected or how it is sorted should use ReloadFirstPage.
void TfrmCustPrice::LoadList() {
  core::TCustPriceListCriteria criteria;
  criteria.FirstKey = edtFirstKeyFilter->Text();
  criteria.SecondKey = edtSecondKeyFilter->Text();
  criteria.SearchText = edtSearch->Text();
  criteria.ShowExpired = chkShowExpired->Checked();
  criteria.OrderText = orderText_;
  ViewModel.List.Load(criteria);
  gridList->BestFitAll();
  RefreshView();
}

// A new filter or order can give fewer pages, or other rows on the same page, so the old page
// number no longer means anything.
void TfrmCustPrice::ReloadFirstPage() {
  ViewModel.List.SetPageNumber(1);
  LoadList();
}

// Starts an entry that inherits the current filter keys. New() runs first because the keys are
// written into the record it opens, and LoadEntryTexts follows once they are in place.
void TfrmCustPrice::btnNewClick() {
  mode_ = TCustPriceMode::Create;
  ViewModel.Obj.New();
  ViewModel.Obj.FirstKeyField().SetAsString(edtFirstKeyFilter->Text());
  ViewModel.Obj.SecondKeyField().SetAsString(edtSecondKeyFilter->Text());
  if (!edtSecondKeyFilter->Text().empty())
    ViewModel.Obj.DescriptField().SetAsString(
        def_.Describe(edtSecondKeyFilter->Text()));
  SetSchemeSilently(TPricingScheme::FixedPrice);
  SetAllTouched(false);
  Errors.Clear();
  LoadEntryTexts();
  RefreshView();
  // Has to follow RefreshView, which disables the keys taken from the filters. With a first-key
  // filter set and no second one, the cursor lands in the second key; with both set, it lands in
  // the price. The search ends at the first enabled control even if that one can't take the focus.
  for (ui::TWinControl *c :
       {static_cast<ui::TWinControl *>(edtFirstKey),
        static_cast<ui::TWinControl *>(edtSecondKey),
        static_cast<ui::TWinControl *>(edtFixedPrice)})
    if (c->Enabled()) {
      if (c->CanFocus())
        c->SetFocus();
      break;
    }
}

// The row count is checked here as well, because the ID is read from the list's current row.
void TfrmCustPrice::btnEditClick() {
  if (!HasRows())
    return;
  mode_ = TCustPriceMode::Edit;
  ViewModel.Obj.LoadForEdit(ViewModel.List.IDField().AsFloat());
  // The scheme is not stored as such but worked out from the values. The formula flag wins, then a
  // fixed price above zero, and the rest is percent. A row with flag F, price 0 and percent 90
  // opens as percent of base, and so does a row where both amounts are 0.
  const TPricingScheme scheme =
      ViewModel.Obj.UseFormulaField().AsString() == "T" ? TPricingScheme::UseFormula
      : ViewModel.Obj.FixedPriceField().AsFloat() > 0   ? TPricingScheme::FixedPrice
                                                   : TPricingScheme::PercentOfBase;
  SetSchemeSilently(scheme);
  SetAllTouched(false);
  Errors.Clear();
  LoadEntryTexts();
  RefreshView();
}

// An empty error list from Save means the entry was stored. Otherwise the panel stays open with
// its contents and shows what is wrong.
void TfrmCustPrice::btnSaveClick() {
  // Written again from the combo because a new entry gets its scheme silently, so
  // cbxPricingSchemeChange may not have run for it.
  ViewModel.Obj.UseFormulaField().SetAsString(
      Scheme() == TPricingScheme::UseFormula ? "T" : "F");
  Errors.AssignFrom(ViewModel.Obj.Save());
  if (Errors.GetCount() == 0) {
    // Set before LoadList, whose RefreshView would otherwise still lay out the screen for editing.
    mode_ = TCustPriceMode::Browse;
    LoadList();
    // LoadList refreshed the view while memErrors could still hold rows from an earlier attempt.
    // Emptying them and refreshing once more hides the error grid.
    FillErrorGrid();
    RefreshView();
    return;
  }
  // Must come before FillErrorGrid, which skips the errors of untouched fields.
  SetAllTouched(true);
  FillErrorGrid();
  RefreshView();
}

// Drops the entry and closes the panel. The list is not loaded again, so its page stays as it was.
void TfrmCustPrice::btnCancelClick() {
  mode_ = TCustPriceMode::Browse;
  ViewModel.Obj.Cancel();
  Errors.Clear();
  FillErrorGrid();
  RefreshView();
}

void TfrmCustPrice::btnDeleteClick() {
  if (!HasRows())
    return;
  ViewModel.Obj.Delete(ViewModel.List.IDField().AsFloat());
  // Asks for the same page again rather than going back to the first.
  LoadList();
}

void TfrmCustPrice::btnOutputClick() {
  TFrmGridOutput::Execute(gridList, def_.OutputTitle, nullptr);
}

// Switching the filter type empties the edits of the other type, so a hidden text doesn't go on
// narrowing the list.
void TfrmCustPrice::cbxFilterTypeChange() {
  filterType_ = cbxFilterType->ItemIndex() == 1 ? 1 : 0;
  // Holds back the handler of edtSearch while it is cleared; the reload below covers the change.
  loadingTexts_ = true;
  if (filterType_ == 1) {
    edtFirstKeyFilter->SetText("");
    edtSecondKeyFilter->SetText("");
  } else {
    edtSearch->SetText("");
  }
  loadingTexts_ = false;
  ReloadFirstPage();
}

// Clears whatever belongs to the other schemes, so the entry carries one kind of price and
// btnEditClick can work out the scheme from the stored values. Going from a fixed price of 12.5 to
// percent sets FIXEDPRICE to 0, and going back does not restore the 12.5.
void TfrmCustPrice::cbxPricingSchemeChange() {
  switch (Scheme()) {
  case TPricingScheme::FixedPrice:
    ViewModel.Obj.PercentBaseField().SetAsFloat(0);
    ViewModel.Obj.UseFormulaField().SetAsString("F");
    ViewModel.Obj.FormulaField().Clear();
    break;
  case TPricingScheme::PercentOfBase:
    ViewModel.Obj.FixedPriceField().SetAsFloat(0);
    ViewModel.Obj.UseFormulaField().SetAsString("F");
    ViewModel.Obj.FormulaField().Clear();
    break;
  case TPricingScheme::UseFormula:
    ViewModel.Obj.FixedPriceField().SetAsFloat(0);
    ViewModel.Obj.PercentBaseField().SetAsFloat(0);
    ViewModel.Obj.UseFormulaField().SetAsString("T");
    break;
  }
  RefreshView();
}

// Leaving an editor marks it as touched even if nothing was typed. The whole entry is then
// validated, but only touched fields show their errors, so the user isn't told about fields still
// to come.
void TfrmCustPrice::EditorExit(const std::string &fieldName) {
  if (TEditor *e = FindEditor(fieldName))
    e->Touched = true;
  ValidateEntry();
}

// The grid is filled before the refresh, because RefreshView sizes the panel by whether memErrors
// has rows.
void TfrmCustPrice::ValidateEntry() {
  Errors.AssignFrom(ViewModel.Obj.Validate());
  FillErrorGrid();
  RefreshView();
}

// Filters for display only and leaves Errors untouched. An amount error shows just while its own
// scheme is chosen: with percent of base selected, a FIXEDPRICE error would point at an edit that
// is not visible.
bool TfrmCustPrice::ErrorShown(const core::TFieldError &error) const {
  if (!Touched(error.FieldName))
    return false;
  if (error.FieldName == "FIXEDPRICE")
    return Scheme() == TPricingScheme::FixedPrice;
  if (error.FieldName == "PERCENTBASE")
    return Scheme() == TPricingScheme::PercentOfBase;
  return true;
}

// Rebuilds the rows from Errors, in the same order. Call it after any change to Errors or to the
// touched marks, and before RefreshView.
void TfrmCustPrice::FillErrorGrid() {
  memErrors.EmptyTable();
  for (int i = 0; i < Errors.GetCount(); ++i) {
    const core::TFieldError error = Errors.GetError(i);
    if (!ErrorShown(error))
      continue;
    memErrors.Append();
    memErrors.FieldByName("ERROR").SetAsString(error.Message);
    memErrors.FieldByName("FIELDNAME").SetAsString(error.FieldName);
    memErrors.Post();
  }
  // Appending leaves the last row current, so the cursor goes back to the first message.
  memErrors.First();
}

// Gathers the messages for one field into the hint, one per line. It knows nothing of pricing
// schemes; UpdateEditPanel picks the right amount field for the shared image.
void TfrmCustPrice::ShowErrorImage(ui::TImage *image,
                                      const std::string &fieldName) {
  std::string hint;
  for (int i = 0; i < Errors.GetCount(); ++i) {
    const core::TFieldError error = Errors.GetError(i);
    if (error.FieldName == fieldName)
      hint += (hint.empty() ? "" : "\r\n") + error.Message;
  }
  image->SetVisible(!hint.empty() && Touched(fieldName));
  image->SetHint(hint);
}

// Jumps to the editor behind the selected message. Nothing happens if the field has no editor or
// the editor can't take the focus, as with a key locked in Edit mode.
void TfrmCustPrice::gridErrorsDblClick() {
  if (memErrors.IsEmpty())
    return;
  TEditor *e = FindEditor(memErrors.FieldByName("FIELDNAME").AsString());
  if (e && e->Control->CanFocus())
    e->Control->SetFocus();
}

// Keeps the single column 30 narrower than the grid, so a grid 552 wide gets a column of 522.
void TfrmCustPrice::FormResize() {
  if (gridErrors->ColumnCount() > 0)
    gridErrors->Columns(0)->SetWidth(gridErrors->Width() - 30);
}

// Doesn't check the lower limit itself; UpdatePagination disables the button on page 1.
void TfrmCustPrice::btnPrevClick() {
  ViewModel.List.SetPageNumber(ViewModel.List.GetPageNumber() - 1);
  LoadList();
}

// Relies on UpdatePagination to disable the button when the list has no more pages.
void TfrmCustPrice::btnNextClick() {
  ViewModel.List.SetPageNumber(ViewModel.List.GetPageNumber() + 1);
  LoadList();
}

// The tick is read back from the list, so the menu shows the setting actually in force.
void TfrmCustPrice::mnuPaginateClick() {
  ViewModel.List.SetPaginate(!ViewModel.List.GetPaginate());
  mnuPaginate->SetChecked(ViewModel.List.GetPaginate());
  ReloadFirstPage();
}

// The same size coming back means there is nothing to do, and the user keeps the current page.
void TfrmCustPrice::mnuEditPageSizeClick() {
  const int current = ViewModel.List.GetPageSize();
  const int size = TfrmEditPageSize::AskPageSize(current);
  if (size == current)
    return;
  // A page number covers other rows once the size changes: page 3 starts at row 101 with 50 rows a
  // page, but at row 41 with 20.
  ViewModel.List.SetPageNumber(1);
  ViewModel.List.SetPageSize(size);
  LoadList();
}

// The chosen order arrives through the callback and not as a return value. The dialog gets its
// default order, its fields and the order now in use only after it has been created.
void TfrmCustPrice::btnSortClick() {
  TfrmGridSortConfig *sort = TfrmGridSortConfig::ShowGridSortConfig(
      false, true, "", [this](TfrmGridSortConfig &sender) {
        SortChosen(sender.GetSortText());
      });
  sort->DefaultSortText = ViewModel.List.GetDefaultOrder();
  for (const auto &[field, caption] : def_.SortFields)
    sort->AddField(field, caption);
  sort->SetSortText(orderText_);
}

// The order is kept in orderText_, so later reloads use it too until another is chosen.
void TfrmCustPrice::SortChosen(const std::string &sortText) {
  orderText_ = sortText;
  ReloadFirstPage();
}

// Takes one or both keys of the current row as filters; a key not asked for leaves its filter as
// it is.
void TfrmCustPrice::FilterLike(bool first, bool second) {
  if (!HasRows())
    return;
  db::TMemData &data = ViewModel.List.GetDataSet();
  // Both keys are copied before any filter changes, since a reload would replace the rows they are
  // read from.
  const std::string firstKey =
      data.FieldByName(def_.Table().FirstKeyField).AsString();
  const std::string secondKey =
      data.FieldByName(def_.Table().SecondKeyField).AsString();
  const bool chooseKeys = cbxFilterType->ItemIndex() != 0;
  if (chooseKeys) {
    // Kept silent, because cbxFilterTypeChange would empty the filters and reload before the new
    // keys are in place.
    loadingTexts_ = true;
    cbxFilterType->SetItemIndex(0);
    loadingTexts_ = false;
  }
  if (!def_.FilterLikeClearsSearch) {
    // Only the entry changes; the search edit keeps its text and the filter
    // edits' lookup bindings load the list.
    if (first)
      edtFirstKeyFilter->SetText(firstKey);
    if (second)
      edtSecondKeyFilter->SetText(secondKey);
    return;
  }
  loadingTexts_ = true;
  // Does what the silenced change handler would have done for the switch from search to keys.
  if (chooseKeys) {
    filterType_ = 0;
    edtSearch->SetText("");
  }
  if (first)
    edtFirstKeyFilter->SetText(firstKey);
  if (second)
    edtSecondKeyFilter->SetText(secondKey);
  loadingTexts_ = false;
  ReloadFirstPage();
}

// The filters are frozen while an entry is open. UpdateEditPanel looks at their text on each
// refresh to decide which keys are locked, so a change in mid-entry would lock or free a key under
// the user's hands.
void TfrmCustPrice::UpdateFilterPanel() {
  const bool browse = mode_ == TCustPriceMode::Browse;
  for (ui::TControl *c :
       {static_cast<ui::TControl *>(edtFirstKeyFilter),
        static_cast<ui::TControl *>(edtSecondKeyFilter),
        static_cast<ui::TControl *>(edtSearch),
        static_cast<ui::TControl *>(cbxFilterType),
        static_cast<ui::TControl *>(chkShowExpired)})
    c->SetEnabled(browse);
  const bool search = filterType_ == 1;
  edtSearch->SetVisible(search);
  edtFirstKeyFilter->SetVisible(!search);
  edtSecondKeyFilter->SetVisible(!search);
  lblItemFilter->SetVisible(!search);
  lblFilter->SetCaption(search ? "Search" : def_.FirstFilterLabel);
}

// Sets up the entry panel from the mode, the scheme and the errors. It reads memErrors, so
// FillErrorGrid must have run first if Errors has changed.
void TfrmCustPrice::UpdateEditPanel() {
  const bool editing = mode_ != TCustPriceMode::Browse;
  pnlEdit->SetEnabled(editing);
  lblTitle->SetCaption(mode_ == TCustPriceMode::Edit ? "Edit" : "Create");
  lblTitle->SetColor(mode_ == TCustPriceMode::Edit ? ui::clInfoBk
                                                      : kActiveCaption);
  // The arrow is hidden along with the lock. ButtonsChanged has to follow a change to a button's
  // settings.
  auto lock = [this](ui::TButtonEdit *edit, bool locked) {
    edit->SetEnabled(!locked);
    edit->SetTabStop(!locked);
    if (edit->ButtonCount() > 0) {
      edit->Buttons(0).Visible = !locked;
      edit->ButtonsChanged();
    }
  };
  // The keys of an existing row can't be changed, and a new row keeps those it took from the
  // filters. A filter made only of blanks counts as empty, so its key stays open.
  lock(edtFirstKey, mode_ == TCustPriceMode::Edit ||
                        (mode_ == TCustPriceMode::Create &&
                         !base::Trim(edtFirstKeyFilter->Text()).empty()));
  lock(edtSecondKey, mode_ == TCustPriceMode::Edit ||
                      (mode_ == TCustPriceMode::Create &&
                       !base::Trim(edtSecondKeyFilter->Text()).empty()));
  const TPricingScheme scheme = Scheme();
  const bool formula = scheme == TPricingScheme::UseFormula;
  edtFixedPrice->SetVisible(scheme == TPricingScheme::FixedPrice);
  edtPercentBase->SetVisible(scheme == TPricingScheme::PercentOfBase);
  lblAmount->SetVisible(!formula);
  lblAmount->SetCaption(scheme == TPricingScheme::FixedPrice ? "Fixed Price"
                                                             : "Percent Base");
  edtFormula->SetVisible(formula);
  lblFormula->SetVisible(formula);
  // The rows below follow from this one value, each placed under the one before, so the order of
  // the steps matters. With the layout's figures the notes start at 116 + 80 + 10 = 206 under a
  // formula, and at 116, in the place of the hidden memo, otherwise.
  const int notesTop = formula ? edtFormula->Top() + edtFormula->Height() + 10
                               : edtFormula->Top();
  lblNotes->SetTop(notesTop);
  edtNotes->SetTop(notesTop + lblNotes->Height() + 5);
  lblErrors->SetTop(edtNotes->Top() + edtNotes->Height() + 10);
  gridErrors->SetTop(lblErrors->Top() + lblErrors->Height() + 5);
  ShowErrorImage(imgErrFirstKey, def_.Table().FirstKeyField);
  ShowErrorImage(imgErrSecondKey, def_.Table().SecondKeyField);
  ShowErrorImage(imgErrFromDate, "FROMDATE");
  ShowErrorImage(imgErrToDate, "TODATE");
  ShowErrorImage(imgErrFormula, "FORMULA");
  // One image serves both amounts. A formula has no amount, so the image is switched off without
  // looking at the errors.
  if (formula)
    imgErrAmount->SetVisible(false);
  else
    ShowErrorImage(imgErrAmount, scheme == TPricingScheme::FixedPrice
                                     ? "FIXEDPRICE"
                                     : "PERCENTBASE");
  const bool errorsShown = !memErrors.IsEmpty();
  lblErrors->SetVisible(errorsShown);
  gridErrors->SetVisible(errorsShown);
}

// The list can be acted on in Browse mode only, and each action except New needs a row to work on.
void TfrmCustPrice::UpdateListButtons() {
  const bool browse = mode_ == TCustPriceMode::Browse;
  const bool rows = HasRows();
  btnNew->SetEnabled(browse);
  btnEdit->SetEnabled(browse && rows);
  btnDelete->SetEnabled(browse && rows);
  btnOutput->SetEnabled(browse && rows);
}

// Page buttons appear only when there is somewhere to go. With paging on, 12 rows at a page size
// of 50 still read All Records, while the last of three pages shows Page 3 with Next disabled.
void TfrmCustPrice::UpdatePagination() {
  core::TCustPriceListProvider &list = ViewModel.List;
  const bool paging = list.GetPaginate();
  const bool shown =
      paging && (list.GetPageNumber() > 1 || list.HasMorePages());
  btnPrev->SetVisible(shown);
  btnNext->SetVisible(shown);
  btnNext->SetEnabled(list.HasMorePages());
  btnPrev->SetEnabled(list.GetPageNumber() > 1);
  lblPage->SetCaption(shown ? "Page " + std::to_string(list.GetPageNumber())
                            : "All Records");
  // Says whether paging is on even when the buttons are hidden, and points to the right click that
  // changes it.
  pnlPagination->SetHint(
      paging ? "Pagination: On\r\nPage Size: " +
                   std::to_string(list.GetPageSize()) + "\r\n" +
                   "-----------------------" + "\r\n" +
                   "(right click to modify)"
             : "Pagination: Off\r\n-----------------------\r\n(right click to "
               "modify)");
}

// Brings the controls in line with the current state and can be called any number of times. The
// error rows must be up to date by then, as the height depends on them.
void TfrmCustPrice::RefreshView() {
  int height = 0;
  if (mode_ != TCustPriceMode::Browse) {
    const bool formula = Scheme() == TPricingScheme::UseFormula;
    const bool errors = !memErrors.IsEmpty();
    // A formula adds 86 for its memo and errors add 110 for their grid: 174 + 86 = 260, 174 + 110
    // = 284, and both together make 370. If the rows in the panel are moved or resized, these four
    // heights have to be adjusted with them.
    height = errors ? (formula ? 370 : 284) : (formula ? 260 : 174);
  }
  Animator->SetHeight(height);
  UpdateFilterPanel();
  UpdateEditPanel();
  UpdateListButtons();
  UpdatePagination();
  // Keeps the user from moving to another row or opening the list's menu while an entry is being
  // edited.
  gridList->SetEnabled(mode_ == TCustPriceMode::Browse);
}

} // namespace coreui
