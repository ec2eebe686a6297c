/*
 * Lets the user list, add, edit and delete supplier purchase prices, in one screen for a stock
 * item and another for descriptors. A static ShowPrices creates the form and calls Setup, which
 * stores the pair and calls OpenPrices; that hooks the dataset events before it opens the live
 * query. From then on the events drive the screen: a new row gets its defaults from NewRecord, a
 * save passes through CheckSuppPriceRow, and changes of state end in UpdateButtons. Supplier and
 * Key must be set before a row is appended, because NewRecord copies them into it.
 */
#include "areas/purchasing/prices/price_screens.h"

#include <utility>
#include <vector>

#include "areas/items/master/item_utils.h"
#include "areas/purchasing/prices/po_line_prices.h"
#include "areas/purchasing/purch_utils.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/users/user_object.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

namespace {

// Keeps a null column apart from a stored 0. CheckSuppPriceRow depends on this: an item price of 0
// is accepted, a null one is refused.
std::optional<double> OptionalNumber(db::TField& f) {
  if (f.IsNull()) return std::nullopt;
  return f.AsFloat();
}

std::optional<base::TDateTime> OptionalDate(db::TField& f) {
  if (f.IsNull()) return std::nullopt;
  return f.AsDateTime();
}

void SetOptional(db::TField& f, const std::optional<double>& v) {
  if (v)
    f.SetAsFloat(*v);
  else
    f.Clear();
}

}  // namespace

// Builds the shared controls but opens nothing: the query has no SQL until a derived Setup calls
// OpenPrices. Opening here would also miss the derived overrides of BindFields and UpdateButtons,
// since virtual calls in a base constructor do not reach them.
TfrmSuppPriceBase::TfrmSuppPriceBase(ui::TComponent* owner, TSuppPriceList list)
    : coreui::TVyxForm(owner), list_(list), keyField_(list == TSuppPriceList::Item ? "AITEM" : "ADESC") {
  SetBounds(0, 0, 720, 420);
  SetPosition(ui::TPosition::poMainFormCenter);
  auto* buttons = pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 36);
  btnNew = coreui::MakeButton(this, buttons, "btnNew", "&New", "", 8, 6);
  btnCancel = coreui::MakeButton(this, buttons, "btnCancel", "&Cancel", "Undo the last entry", 100, 6);
  btnDelete = coreui::MakeButton(this, buttons, "btnDelete", "&Delete", "Delete the selected record", 192, 6);
  btnOutput = coreui::MakeButton(this, buttons, "btnOutput", "Out&put", "Output from the List", 284, 6);
  btnOK = coreui::MakeButton(this, buttons, "btnOK", "&OK", "", 620, 6);
  btnNew->OnClick = [this](ui::TComponent*) { btnNewClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) {
    if (qryPrices->IsEditing()) qryPrices->Cancel();
  };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
  qryPrices = std::make_unique<db::TQuery>("qryPrices");
  dsPrices = std::make_unique<db::TDataSource>();
  dsPrices->SetDataSet(qryPrices.get());
  memFormula = ui::Create<ui::TDBMemo>(this);
  memFormula->SetName("memFormula");
  memFormula->SetParent(this);
  memFormula->SetAlign(ui::TAlign::alBottom);
  memFormula->SetDataSource(dsPrices.get());
  memFormula->SetDataField("PFORMULA");
  grdPrices = ui::Create<ui::TDBGrid>(this);
  grdPrices->SetName("grdPrices");
  grdPrices->SetParent(this);
  grdPrices->SetAlign(ui::TAlign::alClient);
  grdPrices->SetDataSource(dsPrices.get());
  // No row is loaded yet; UpdateButtons enables the button once the open query has rows.
  btnDelete->SetEnabled(false);
}

TfrmSuppPriceBase::~TfrmSuppPriceBase() {
  // The grid and the memo belong to the form and outlive this class's members, so they let go of
  // dsPrices before it and the query are destroyed.
  grdPrices->SetDataSource(nullptr);
  memFormula->SetDataSource(nullptr);
}

// Can be called again, as it closes the query first. The SQL must select ID, ASUPP, the key column
// and the price, formula and date columns, because the handlers below look them up by name.
void TfrmSuppPriceBase::OpenPrices(const std::string& sql, const core::TSqlParams& params) {
  db::TQuery& q = *qryPrices;
  q.Close();
  q.SetDatabase(core::TDMVyx::GetJobDatabase());
  q.RequestLive = true;
  q.UpdateTable = list_ == TSuppPriceList::Item ? "SUPPITEM" : "SUPPDESC";
  q.SQL = sql;
  for (const auto& [name, value] : params) q.ParamByName(name).Value = value;
  q.OnNewRecord = [this](db::TDataSet& d) { NewRecord(d); };
  // Copies the row into a TSuppPriceRow so that the rules need no dataset. If CheckSuppPriceRow
  // raises, the handler ends there and nothing is written back.
  q.BeforePost = [this](db::TDataSet& d) {
    TSuppPriceRow row;
    row.ID = d.FieldByName("ID").AsFloat();
    row.Supplier = d.FieldByName("ASUPP").AsString();
    row.Key = d.FieldByName(keyField_).AsString();
    row.FixPrice = OptionalNumber(d.FieldByName("FIXPRICE"));
    row.PerBase = OptionalNumber(d.FieldByName("PERBASE"));
    row.UseFormula = d.FieldByName("USEFORMULA").AsString() == "T";
    row.Formula = d.FieldByName("PFORMULA").AsString();
    row.FromDate = OptionalDate(d.FieldByName("FROMDATE"));
    row.ToDate = OptionalDate(d.FieldByName("TODATE"));
    CheckSuppPriceRow(list_, row);
    // Only the two values the check may change go back to the dataset. An item row with USEFORMULA
    // "F", price 12.5 and leftover formula text is saved with 12.5 and a null PFORMULA.
    SetOptional(d.FieldByName("FIXPRICE"), row.FixPrice);
    if (row.Formula.empty())
      d.FieldByName("PFORMULA").Clear();
  };
  auto refresh = [this](db::TDataSet&) { UpdateButtons(); };
  q.AfterInsert = q.AfterEdit = q.AfterPost = q.AfterCancel = q.AfterScroll = q.AfterDelete = refresh;
  // This must be set before Open, since BindFields puts its formats and checks on the fields as
  // the query opens.
  q.AfterOpen = [this](db::TDataSet& d) { BindFields(d); };
  q.Open();
  UpdateButtons();
}

// Fills in the key columns, so a row appended on the item screen belongs to the pair it was opened
// for. On the descriptor screen the pair given to Setup is only the starting value, whichever row
// was selected.
void TfrmSuppPriceBase::NewRecord(db::TDataSet& d) {
  d.FieldByName("ID").SetAsFloat(shell::GetNextUniqueNo());
  d.FieldByName("ASUPP").SetAsString(Supplier);
  d.FieldByName(keyField_).SetAsString(Key);
  d.FieldByName("PERBASE").SetAsFloat(0);
  d.FieldByName("USEFORMULA").SetAsString("F");
}

void TfrmSuppPriceBase::BindFields(db::TDataSet&) {}

bool TfrmSuppPriceBase::OfferNewRow(const std::string& question) {
  // Closing the question in any way other than OK counts as a refusal, and no row is appended.
  if (ui::MessageDlg(question, ui::TMsgDlgType::mtConfirmation, ui::mbOK | ui::mbCancel) != ui::mrOk) return false;
  qryPrices->Append();
  return true;
}

// Runs after the dataset events hooked in OpenPrices. Cancel works only during an edit or insert
// and Delete only outside one with a row present; New is blocked while a new row is still being
// entered.
void TfrmSuppPriceBase::UpdateButtons() {
  const bool editing = qryPrices->Active() && qryPrices->IsEditing();
  btnCancel->SetEnabled(editing);
  btnDelete->SetEnabled(qryPrices->Active() && !editing && !qryPrices->IsEmpty());
  btnNew->SetEnabled(qryPrices->Active() && qryPrices->State() != db::TDataSetState::dsInsert);
}

void TfrmSuppPriceBase::btnNewClick() { qryPrices->Append(); }

void TfrmSuppPriceBase::btnDeleteClick() {
  if (!qryPrices->Active() || qryPrices->IsEmpty()) return;
  if (ui::MessageDlg("Are you sure you wish to delete this record?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbYes | ui::mbNo) == ui::mrYes)
    qryPrices->Delete();
}

void TfrmSuppPriceBase::btnOKClick() {
  // Post comes first: when the check in BeforePost refuses the row and the exception leaves Post,
  // the two lines below do not run and the screen stays open with the entry.
  if (qryPrices->IsEditing()) qryPrices->Post();
  SetModalResult(ui::mrOk);
  Close();
}

// ---- stock item prices

TfrmsuppItem::TfrmsuppItem(ui::TComponent* owner) : TfrmSuppPriceBase(owner, TSuppPriceList::Item) {
  SetName("frmsuppItem");
  SetCaption("Purchase Prices");
  btnFormula = coreui::MakeButton(this, pnlButtons, "btnFormula", "&Formula Price",
                                  "Create the new price as a formula price", 376, 6, 110);
  btnFormula->OnClick = [this](ui::TComponent*) { btnFormulaClick(); };
  auto* labels = coreui::MakePanel(this, this, "pnlLabels", ui::TAlign::alTop, 28);
  lblItem = coreui::MakeLabel(this, labels, "lblItem", "", 8, 6);
  lblDescript = coreui::MakeLabel(this, labels, "lblDescript", "", 124, 6, 300);
  lblSupplier = coreui::MakeLabel(this, labels, "lblSupplier", "", 430, 6, 200);
  pnlFX = coreui::MakePanel(this, this, "pnlFX", ui::TAlign::alTop, 40);
  const char* names[] = {"lblFXCode", "lblFXDescript", "lblFXRate", "lblFXInverse", "lblFXNote", "lblFXFrame"};
  // The labels are 100 wide at a step of 110, so they start at 8, 118 and so on up to 558; the
  // last ends at 658, within the form's width of 720.
  for (int i = 0; i < 6; ++i) lblFX[i] = coreui::MakeLabel(this, pnlFX, names[i], "", 8 + 110 * i, 12, 100);
  pnlFX->SetVisible(false);
}

// Sets ForeignCurrency and PriceFormat, which Setup and BindFields use later, so it must run
// before OpenPrices. An empty home currency, a refusal by CheckCurrency or any other standard
// exception ends in the message and false.
bool TfrmsuppItem::SetupFXDisplay(const std::string& supplier) {
  try {
    const std::string home = core::TFXUtils::GetDefaultCurrencyCode();
    if (home.empty()) throw core::EVyxError("The Home Currency has not yet been selected.");
    core::TFXUtils::CheckCurrency(core::TFXUtils::GetCurrencyRecByCode(home), true, true, true, true);
    const core::TCurrencyRec supp = core::TFXUtils::GetCurrencyRecByCode(TSuppUtils::GetSuppCurrency(supplier));
    core::TFXUtils::CheckCurrency(supp, true, true, true, true);
    ForeignCurrency = supp.Code != home;
    pnlFX->SetVisible(ForeignCurrency);
    if (ForeignCurrency)
      core::TFXUtils::ShowFXInfoPanel(supp.Code, home, supp.ForeignPerHome, "(current rates)", pnlFX, lblFX[0], lblFX[1],
                                      lblFX[2], lblFX[3], lblFX[4], lblFX[5]);
    PriceFormat = CurrencyUnitCostFormat(supp.Code);
    return true;
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("Currency error in SetupFXDisplay:\r\n\r\n") + e.what(), ui::TMsgDlgType::mtError,
                   ui::mbOK);
    return false;
  }
}

bool TfrmsuppItem::Setup(const std::string& supplier, const std::string& item) {
  Supplier = supplier;
  Key = item;
  // A currency error stops here, before the query is opened; ShowPrices then frees the form
  // without showing it.
  if (!SetupFXDisplay(supplier)) return false;
  SetCaption("Purchase Prices: " + item + " / " + supplier);
  lblItem->SetCaption(item);
  lblDescript->SetCaption(items::TItemUtils::GetDescription(item));
  lblSupplier->SetCaption(supplier);
  OpenPrices("SELECT * FROM SUPPITEM WHERE AITEM = :i AND ASUPP = :s ORDER BY FROMDATE", {{"i", item}, {"s", supplier}});
  const std::pair<const char*, const char*> shown[] = {
      {"FIXPRICE", "Supp Price"}, {"FROMDATE", "From Date"}, {"TODATE", "Thru Date"}, {"NOTE", "Note"},
      {"USEFORMULA", "Formula"}};
  // The query selects every column, so all are hidden first and only the listed ones are shown
  // again. AITEM and ASUPP stay hidden until btnOutputClick needs them.
  for (int i = 0; i < grdPrices->ColumnCount(); ++i) grdPrices->Columns(i)->SetVisible(false);
  for (const auto& [field, caption] : shown)
    if (ui::TGridColumn* c = grdPrices->ColumnByFieldName(field)) {
      c->SetCaption(caption);
      c->SetVisible(true);
    }
  // The flag is changed only through btnFormulaClick, which clears the fixed price with it.
  if (ui::TGridColumn* c = grdPrices->ColumnByFieldName("USEFORMULA")) c->ReadOnly = true;
  // A price in another currency than the home one says so in its header.
  if (ui::TGridColumn* c = grdPrices->ColumnByFieldName("FIXPRICE"))
    c->HeaderFontColor = ForeignCurrency ? ui::TColor(0x006400) : ui::clNone;
  if (qryPrices->IsEmpty())
    return OfferNewRow("Supplier / Item Price not found.  Create new Supplier / Item Price?");
  return true;
}

void TfrmsuppItem::NewRecord(db::TDataSet& d) {
  TfrmSuppPriceBase::NewRecord(d);
  // A new item price starts today unless the user changes it. The descriptor screen sets no such
  // default, so CheckSuppPriceRow asks for the date there.
  d.FieldByName("FROMDATE").SetAsDateTime(base::Date());
}

void TfrmsuppItem::BindFields(db::TDataSet& d) {
  d.FieldByName("FIXPRICE").DisplayFormat = PriceFormat;
  // Null has to pass, because btnFormulaClick clears the field; 0 passes as well.
  d.FieldByName("FIXPRICE").OnValidate = [](db::TField& f) {
    if (!f.IsNull() && f.AsFloat() < 0) throw core::EVyxError("A negative Price is not allowed");
  };
}

// Narrows the base rule for New: in browse state it also needs NewItemPriceAllowed, which is not
// asked in other states. The formula button shows only on a new row that is not yet a formula row.
// On a formula row the memo is enabled and the price column read-only; on a fixed-price row it is
// the other way round.
void TfrmsuppItem::UpdateButtons() {
  TfrmSuppPriceBase::UpdateButtons();
  // An inactive query has no fields to read, so dsInactive makes the conditions below stop before
  // they call FieldByName.
  const db::TDataSetState state = qryPrices->Active() ? qryPrices->State() : db::TDataSetState::dsInactive;
  btnNew->SetEnabled(state == db::TDataSetState::dsEdit ||
                     (state == db::TDataSetState::dsBrowse && NewItemPriceAllowed(Key, Supplier)));
  btnFormula->SetVisible(state == db::TDataSetState::dsInsert && qryPrices->FieldByName("USEFORMULA").AsString() != "T");
  const bool formula = state != db::TDataSetState::dsInactive && qryPrices->FieldByName("USEFORMULA").AsString() == "T";
  memFormula->SetEnabled(formula);
  if (ui::TGridColumn* c = grdPrices->ColumnByFieldName("FIXPRICE")) c->ReadOnly = formula;
}

void TfrmsuppItem::btnOutputClick() {
  // Saves a pending entry first, so the output holds it; a row refused by the check stops the
  // output.
  if (qryPrices->IsEditing()) qryPrices->Post();
  // The item and the supplier are the same on every row, so the screen hides them; the output names them.
  struct TShownForOutput {
    std::vector<std::pair<ui::TGridColumn*, std::string>> columns;
    // The destructor hides the columns and restores their captions when the method ends, even if
    // Execute raises.
    ~TShownForOutput() {
      for (auto& [c, caption] : columns) {
        c->SetVisible(false);
        c->SetCaption(caption);
      }
    }
  } shown;
  const std::pair<const char*, const char*> named[] = {{"AITEM", "Item ID"}, {"ASUPP", "Supplier"}};
  for (const auto& [field, caption] : named)
    if (ui::TGridColumn* c = grdPrices->ColumnByFieldName(field)) {
      shown.columns.emplace_back(c, c->Caption());
      c->SetCaption(caption);
      c->SetVisible(true);
    }
  coreui::TFrmGridOutput::Execute(grdPrices, "Supplier Item Prices", nullptr);
}

void TfrmsuppItem::btnFormulaClick() {
  // The kind of price is chosen while the row is new; on a saved row the click does nothing.
  if (qryPrices->State() != db::TDataSetState::dsInsert) return;
  qryPrices->FieldByName("USEFORMULA").SetAsString("T");
  // CheckSuppPriceRow refuses an item row that has both a price and a formula, so a price typed
  // earlier is removed here.
  qryPrices->FieldByName("FIXPRICE").Clear();
  // Called directly because setting a field is not among the events hooked in OpenPrices. It makes
  // the price column read-only, and the focus then moves on to the From Date.
  UpdateButtons();
  if (ui::TGridColumn* c = grdPrices->ColumnByFieldName("FROMDATE")) grdPrices->SetFocusedColumn(c);
}

// The form is freed on both paths, after the modal screen closes or when Setup returns false.
void TfrmsuppItem::ShowPrices(const std::string& supplier, const std::string& item) {
  if (coreui::TVyxForm::ActivateInstance<TfrmsuppItem>()) return;
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmsuppItem>();
  if (form->Setup(supplier, item)) form->ShowModal();
  form->Free();
}

// ---- descriptor prices

TfrmSuppdesc::TfrmSuppdesc(ui::TComponent* owner) : TfrmSuppPriceBase(owner, TSuppPriceList::Descriptor) {
  SetName("frmSuppdesc");
  SetCaption("Purchase Prices - Descriptors");
  // F6 spelling, F7 thesaurus, F8 read aloud, F9 and Shift+F9 help.
  KeyPreview = true;
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    // Setting the key to 0 marks it as handled, so the focused control does not act on it too.
    if (coreui::HandleScreenHelpKey(*this, key, shift)) key = 0;
  };
}

void TfrmSuppdesc::btnOutputClick() { coreui::ShowGridOutputMenu("SuppDescPrices", grdPrices, btnOutput); }

bool TfrmSuppdesc::Setup(const std::string& mode, const std::string& supplier, const std::string& descriptor) {
  Supplier = supplier;
  Key = descriptor;
  if (mode == "SUPP") {
    // The supplier is a parameter: a name with a quote stays one value.
    SetCaption("Buy Pricing - Descriptor / #" + supplier + "#");
    OpenPrices("SELECT * FROM SUPPDESC WHERE ASUPP = :s ORDER BY ADESC, FROMDATE", {{"s", supplier}});
    // In this mode the query holds one supplier's rows, and a changed ASUPP would take a row out
    // of that set. The other mode lists all suppliers and leaves the column open.
    if (ui::TGridColumn* c = grdPrices->ColumnByFieldName("ASUPP")) c->ReadOnly = true;
  } else {
    OpenPrices("SELECT * FROM SUPPDESC ORDER BY ASUPP, ADESC, FROMDATE", {});
  }
  const std::pair<const char*, const char*> shown[] = {
      {"ASUPP", "Supplier"},  {"ADESC", "Descriptor"}, {"FIXPRICE", "Fixed Price"}, {"PERBASE", "% of Base "},
      {"FROMDATE", "From Date"}, {"TODATE", "To Date"}, {"NOTE", "Note"},           {"USEFORMULA", "Formula Price"}};
  for (int i = 0; i < grdPrices->ColumnCount(); ++i) grdPrices->Columns(i)->SetVisible(false);
  for (const auto& [field, caption] : shown)
    if (ui::TGridColumn* c = grdPrices->ColumnByFieldName(field)) {
      c->SetCaption(caption);
      c->SetVisible(true);
    }
  // Locate also moves the cursor to the pair, so the screen opens on its row. The list may hold
  // other pairs, so an empty query is not the test here as it is on the item screen.
  if (!qryPrices->Locate("ASUPP;ADESC", {base::Variant(supplier), base::Variant(descriptor)}))
    return OfferNewRow("Supplier / Descriptor Price not found.  Create new Supplier / Descriptor Price?");
  return true;
}

void TfrmSuppdesc::BindFields(db::TDataSet& d) {
  // Runs ApplyDescPercentRule on the row's two values and writes back only the other field, and
  // only if it changed. With FIXPRICE 12.5, entering 80 in PERBASE sets FIXPRICE to 0; entering 9
  // in FIXPRICE later sets PERBASE to 0. The zero written does not bounce back, because the rule
  // changes nothing for a zero.
  auto rule = [](db::TField& f, bool percent) {
    db::TDataSet& row = *f.DataSet();
    TSuppPriceRow r;
    r.FixPrice = OptionalNumber(row.FieldByName("FIXPRICE"));
    r.PerBase = OptionalNumber(row.FieldByName("PERBASE"));
    ApplyDescPercentRule(r, percent);
    if (percent && r.FixPrice != OptionalNumber(row.FieldByName("FIXPRICE"))) SetOptional(row.FieldByName("FIXPRICE"), r.FixPrice);
    if (!percent && r.PerBase != OptionalNumber(row.FieldByName("PERBASE"))) SetOptional(row.FieldByName("PERBASE"), r.PerBase);
  };
  // The percentage is handled at validation, so a negative one raises before it is accepted; the
  // fixed price acts once it has changed.
  d.FieldByName("PERBASE").OnValidate = [rule](db::TField& f) { rule(f, true); };
  d.FieldByName("FIXPRICE").OnChange = [rule](db::TField& f) { rule(f, false); };
}

namespace {

// The main-menu item of the screen; null without a main window (tests, programs without one).
ui::TMenuItem* DescPricesMenuItem() {
  shell::TfrmAppMain* main = shell::AppMain();
  return main ? main->MenuItem("PricingCustomerDesciptor1") : nullptr;
}

}  // namespace

TfrmSuppdesc::~TfrmSuppdesc() {
  // Looks the item up again, as no pointer is kept from ShowPrices. This also clears the mark when
  // Setup fails and the form is freed.
  if (ui::TMenuItem* item = DescPricesMenuItem()) item->SetChecked(false);
}

void TfrmSuppdesc::ShowPrices(const std::string& mode, const std::string& supplier, const std::string& descriptor,
                              bool modal) {
  ui::TMenuItem* item = DescPricesMenuItem();
  // With a main window, the screen opens only if its menu item exists and is shown, whoever calls.
  // Without one, item is null and the screen opens anyway.
  if (shell::AppMain() && !(item && shell::IsMenuItemShown(item))) return;
  if (coreui::TVyxForm::ActivateInstance<TfrmSuppdesc>()) return;
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmSuppdesc>();
  if (item) item->SetChecked(true);
  if (!form->Setup(mode, supplier, descriptor)) {
    form->Free();
    return;
  }
  if (modal) {
    form->ShowModal();
    form->Free();
  } else {
    // Show returns at once, so a modeless form must not be freed here.
    form->Show();
  }
}

}  // namespace purchasing
