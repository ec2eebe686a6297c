/*
 * Runs a modal dialog that collects the fields of a new stock item, checks them, and writes the
 * item with its supplier and manufacturer rows in one transaction. The constructor places the
 * controls and connects their events, then InitForm records panel heights, fills in defaults and
 * binds the lookups. Changes to the item kind, supplier or manufacturer end in UpdateLayout, which
 * decides what is visible and editable. Saving runs ValidateEntries, may ask what a zero supplier
 * price means, and then posts. The modal result becomes mrOk only after the commit, and
 * ShowNewStockItem then passes the item code to its caller.
 */
#include "areas/items/master/new_stock_item.h"

#include "areas/items/master/item_cat_look.h"
#include "areas/items/master/item_settings.h"
#include "areas/items/master/stock_item.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/modules/error_box.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/settings/typed_number.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/qty_multiplier.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace items {

using shell::PlaceControl;

namespace {

// The scheduling strip starts at 16 and is 28 high, so the first collapsible panel begins at 16 +
// 28 = 44.
constexpr int kFirstPanelTop = 44;

// Creates a label and its control as a pair and returns the control. The label's name swaps the
// three-letter prefix for "lbl", so "edtItemID" gives "lblItemID"; a name shorter than three
// characters would make substr throw. The label ends at 8 + 110 = 118, just left of the control at
// 124.
template <class T>
T *Labelled(ui::TComponent *owner, ui::TControl *parent,
            const std::string &name, const std::string &caption, int top,
            int width = 180) {
  auto *label = PlaceControl<ui::TLabel>(owner, parent, "lbl" + name.substr(3),
                                         8, top + 3, 110, 17);
  label->SetCaption(caption);
  auto *control = PlaceControl<T>(owner, parent, name, 124, top, width, 23);
  label->FocusControl = control;
  return control;
}

// A button edit comes with one button; the dialog's edits keep that one, as the button its lookup opens by.
void SetButtonKind(ui::TButtonEdit *edit, ui::TEditButtonKind kind) {
  edit->Buttons(0).Kind = kind;
  edit->ButtonsChanged();
}

bool ParseNumber(const std::string &text, double &value) {
  return core::TryReadTypedNumber(text, value);
}

// Reaches only direct children that are edits or check boxes; anything nested deeper keeps its tab
// stop. A control that cannot hold children is left alone.
void SetTabStops(ui::TControl *panel, bool on) {
  auto *container = dynamic_cast<ui::TWinControl *>(panel);
  if (!container)
    return;
  for (int i = 0; i < container->ControlCount(); ++i) {
    ui::TControl *child = container->Controls(i);
    if (dynamic_cast<ui::TCustomEdit *>(child) ||
        dynamic_cast<ui::TCheckBox *>(child))
      child->SetTabStop(on);
  }
}

} // namespace

TFrmNewStockItem::TFrmNewStockItem(ui::TComponent *owner)
    : coreui::TVyxForm(owner) {
  SetName("FrmNewStockItem");
  SetCaption("New Stock Item");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(330);
  SetClientHeight(560);

  grpRequired =
      PlaceControl<ui::TGroupBox>(this, this, "grpRequired", 8, 8, 314, 178);
  grpRequired->SetCaption(" Required Fields ");
  edtItemID =
      Labelled<ui::TEdit>(this, grpRequired, "edtItemID", "Item ID", 20);
  edtItemID->SetMaxLength(30);
  edtDescription = Labelled<ui::TEdit>(this, grpRequired, "edtDescription",
                                       "Description", 48);
  edtDescription->SetMaxLength(60);
  edtUM = Labelled<ui::TEdit>(this, grpRequired, "edtUM", "UM", 76, 80);
  edtUM->SetMaxLength(8);
  rbPurchased = PlaceControl<ui::TRadioButton>(this, grpRequired, "rbPurchased",
                                               124, 104, 90, 19);
  rbPurchased->SetCaption("&Purchased");
  rbManufactured = PlaceControl<ui::TRadioButton>(
      this, grpRequired, "rbManufactured", 214, 104, 100, 19);
  rbManufactured->SetCaption("&Manufactured");
  rbPurchased->SetChecked(true);
  edtCategory = Labelled<ui::TButtonEdit>(this, grpRequired, "edtCategory",
                                          "Item Category", 132);
  edtCategory->SetMaxLength(20);
  SetButtonKind(edtCategory, ui::TEditButtonKind::bkDown);

  grpOptional =
      PlaceControl<ui::TGroupBox>(this, this, "grpOptional", 8, 192, 314, 320);
  grpOptional->SetCaption(" Optional Fields ");
  pnlScheduling = PlaceControl<ui::TPanel>(this, grpOptional, "pnlScheduling",
                                           2, 16, 310, 28);
  pnlScheduling->BevelOuter = ui::TBevelCut::bvNone;
  seLeadDays = PlaceControl<ui::TSpinEdit>(this, pnlScheduling, "seLeadDays",
                                           64, 2, 50, 23);
  PlaceControl<ui::TLabel>(this, pnlScheduling, "lblLeadDays", 4, 5, 58, 17)
      ->SetCaption("Lead Days");
  lblJobDays = PlaceControl<ui::TLabel>(this, pnlScheduling, "lblJobDays", 122,
                                        5, 56, 17);
  lblJobDays->SetCaption("Job Days");
  seJobDays = PlaceControl<ui::TSpinEdit>(this, pnlScheduling, "seJobDays", 180,
                                          2, 60, 23);
  // Job days accept fractions such as 0.25 and are posted as a floating value, whereas lead days
  // are posted through IntValue as a whole number.
  seJobDays->ValueType = ui::TSpinValueType::vtFloat;
  seJobDays->Decimals = 2;
  chkCTO = PlaceControl<ui::TCheckBox>(this, pnlScheduling, "chkCTO", 250, 4,
                                       50, 19);
  chkCTO->SetCaption("CTO");

  // The four panels are created at the positions they take when all are shown: 44, 44 + 28 = 72,
  // 72 + 172 = 244 and 244 + 28 = 272. UpdateLayout recomputes the tops, but the heights given
  // here are the ones InitForm keeps, so change a panel's height here.
  pnlSupplierID = PlaceControl<ui::TPanel>(this, grpOptional, "pnlSupplierID",
                                           2, kFirstPanelTop, 310, 28);
  edtSupplier = Labelled<ui::TButtonEdit>(this, pnlSupplierID, "edtSupplier",
                                          "Default Supplier", 2);
  edtSupplier->SetMaxLength(50);
  SetButtonKind(edtSupplier, ui::TEditButtonKind::bkDown);
  pnlSupplierInfo = PlaceControl<ui::TPanel>(
      this, grpOptional, "pnlSupplierInfo", 2, 72, 310, 172);
  edtSuppPartNo = Labelled<ui::TEdit>(this, pnlSupplierInfo, "edtSuppPartNo",
                                      "Supp Part No", 2);
  edtSuppPartNo->SetMaxLength(30);
  edtSuppDescription = Labelled<ui::TEdit>(
      this, pnlSupplierInfo, "edtSuppDescription", "Supp Description", 30);
  edtSuppDescription->SetMaxLength(60);
  edtSuppUM = Labelled<ui::TEdit>(this, pnlSupplierInfo, "edtSuppUM", "Supp UM",
                                  58, 80);
  edtSuppUM->SetMaxLength(8);
  edtMultiplier = Labelled<ui::TButtonEdit>(
      this, pnlSupplierInfo, "edtMultiplier", "Multiplier", 86, 100);
  cedSuppPrice = Labelled<ui::TCurrencyEdit>(
      this, pnlSupplierInfo, "cedSuppPrice", "Supp Price", 114, 100);
  chkUseAsEstCost = PlaceControl<ui::TCheckBox>(
      this, pnlSupplierInfo, "chkUseAsEstCost", 124, 142, 120, 19);
  chkUseAsEstCost->SetCaption("Use as Est Cost");
  chkUseAsEstCost->SetChecked(true);
  pnlMfgrID =
      PlaceControl<ui::TPanel>(this, grpOptional, "pnlMfgrID", 2, 244, 310, 28);
  edtManufacturer = Labelled<ui::TButtonEdit>(
      this, pnlMfgrID, "edtManufacturer", "Manufacturer", 2);
  edtManufacturer->SetMaxLength(50);
  SetButtonKind(edtManufacturer, ui::TEditButtonKind::bkDown);
  pnlMfgrPartNo = PlaceControl<ui::TPanel>(this, grpOptional, "pnlMfgrPartNo",
                                           2, 272, 310, 28);
  edtMfgrPartNo = Labelled<ui::TEdit>(this, pnlMfgrPartNo, "edtMfgrPartNo",
                                      "Mfgr Part No", 2);
  edtMfgrPartNo->SetMaxLength(30);
  for (ui::TPanel *p :
       {pnlSupplierID, pnlSupplierInfo, pnlMfgrID, pnlMfgrPartNo})
    p->BevelOuter = ui::TBevelCut::bvNone;

  btnOK = PlaceControl<ui::TButton>(this, this, "btnOK", 160, 524, 75, 27);
  btnOK->SetCaption("&Save");
  btnOK->SetHint("Accept New Stock Item");
  btnOK->SetDefault(true);
  // Save has no modal result of its own, so a failed check or a failed post leaves the dialog
  // open. Cancel carries mrCancel and needs no handler.
  btnOK->OnClick = [this](ui::TComponent *) { btnOKClick(); };
  btnCancel =
      PlaceControl<ui::TButton>(this, this, "btnCancel", 245, 524, 75, 27);
  btnCancel->SetCaption("&Cancel");
  btnCancel->SetHint("Cancel");
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(ui::mrCancel);

  rbPurchased->OnClick = [this](ui::TComponent *) { rbPurchasedClick(); };
  rbManufactured->OnClick = [this](ui::TComponent *) { rbManufacturedClick(); };
  // This button opens a calculation dialog instead of a lookup list, so it is connected by hand
  // and keeps its default button kind.
  edtMultiplier->OnButtonClick = [this](ui::TComponent *, int) {
    edtMultiplierButtonClick();
  };
  edtSupplier->OnChange = [this](ui::TComponent *) { SupplierChanged(); };
  edtManufacturer->OnChange = [this](ui::TComponent *) { UpdateLayout(); };

  InitForm();
}

void TFrmNewStockItem::InitForm() {
  AutoCalcLeadDays = GetMrpFlag("MRPSETUP_AUTOCALCLEADDAYS");
  // Heights must be read before the first UpdateLayout, which sets hidden panels to height 0. Read
  // later, a collapsed panel would be remembered as 0 high and could not open again. The radio
  // buttons below already have click handlers, so this also has to come before they are set.
  schedulingHeight_ = pnlScheduling->Height();
  supplierIDHeight_ = pnlSupplierID->Height();
  supplierInfoHeight_ = pnlSupplierInfo->Height();
  mfgrIDHeight_ = pnlMfgrID->Height();
  mfgrPartNoHeight_ = pnlMfgrPartNo->Height();
  // Only the exact value "M" starts the form as manufactured; any other value, an empty one
  // included, starts it as purchased.
  if (GetInventorySetting("ITEMMORP") == "M")
    rbManufactured->SetChecked(true);
  else
    rbPurchased->SetChecked(true);
  edtUM->SetText(GetInventorySetting("ITEMUM"));
  seLeadDays->SetValue(0);
  seJobDays->SetValue(0);
  edtMultiplier->SetText("1");
  core::ApplyUnitCostFormatShown(cedSuppPrice, false);

  categoryLookup_ = ui::Create<TFrmPopDrpItemCatLook>(this);
  categoryLookup_->BindEdit(edtCategory);
  categoryLookup_->SetDropDownOnNoMatch(true);
  supplierLookup_ = ui::Create<coreui::TFrmPopDrpSuppLook>(this);
  // The lookup reports back through these callbacks as well as through the edit's OnChange, so
  // both routes lead to the same refresh.
  supplierLookup_->BindControl(
      edtSupplier,
      [this](coreui::TFrmPopDrpSQLLookup &, bool) { SupplierChanged(); },
      [this](coreui::TFrmPopDrpSQLLookup &, uint8_t) { SupplierChanged(); });
  supplierLookup_->SetDropDownOnNoMatch(true);
  manufacturerLookup_ = ui::Create<coreui::TFrmPopDrpMfgLook>(this);
  manufacturerLookup_->BindControl(
      edtManufacturer,
      [this](coreui::TFrmPopDrpSQLLookup &, bool) { UpdateLayout(); },
      [this](coreui::TFrmPopDrpSQLLookup &, uint8_t) { UpdateLayout(); });
  manufacturerLookup_->SetDropDownOnNoMatch(true);
  UpdateLayout();
}

// Text made only of spaces counts as no supplier. This tests for an entry, not for a matching
// SUPPLIER row.
bool TFrmNewStockItem::HasSupplier() const {
  return !base::Trim(edtSupplier->Text()).empty();
}

// Gives an empty string when no row matches, as happens while a name is half typed; UpdateLayout
// treats that like the default currency. The name is bound as a parameter, so a quote in it cannot
// break the statement.
std::string TFrmNewStockItem::SupplierCurrency() const {
  db::TQuery q;
  q.SQL = "select FCURRENCY from SUPPLIER where SUPPNAME = :SUPPNAME";
  q.ParamByName("SUPPNAME").SetAsString(edtSupplier->Text());
  q.Open();
  return q.Eof() ? std::string() : q.Fields(0).AsString();
}

// Copies the stock UM only into a blank supplier UM: with stock UM "EA", a blank becomes "EA"
// while a typed "BOX" stays. A later change to the stock UM is not carried over.
void TFrmNewStockItem::SupplierChanged() {
  if (HasSupplier() && base::Trim(edtSuppUM->Text()).empty())
    edtSuppUM->SetText(edtUM->Text());
  UpdateLayout();
}

// Derives the whole visible state from the current entries, so it can be called after any change,
// in any order. It needs the heights saved by InitForm.
void TFrmNewStockItem::UpdateLayout() {
  const bool manufactured = rbManufactured->Checked();
  for (ui::TControl *c :
       std::initializer_list<ui::TControl *>{lblJobDays, seJobDays, chkCTO}) {
    c->SetVisible(manufactured);
    c->SetTabStop(manufactured);
  }
  // For a manufactured item the lead days edit is open only while AutoCalcLeadDays is off;
  // rbManufacturedClick sets it to 0 when the flag is on.
  seLeadDays->SetEnabled(Purchased() || (manufactured && !AutoCalcLeadDays));

  const bool purchased = Purchased();
  const bool supplier = purchased && HasSupplier();
  int top = kFirstPanelTop;
  // Stacks panels downwards, so the order of the calls below is the order on screen. A hidden
  // panel gets height 0 and leaves top unchanged, letting the next one take its place: for a
  // purchased item without a supplier, pnlSupplierInfo and pnlMfgrID both land at 72, while with a
  // supplier pnlMfgrID moves to 72 + 172 = 244.
  auto place = [&](ui::TPanel *panel, int height, bool shown) {
    panel->SetBounds(panel->Left(), top, panel->Width(), shown ? height : 0);
    panel->SetVisible(shown);
    SetTabStops(panel, shown);
    top += shown ? height : 0;
  };
  place(pnlSupplierID, supplierIDHeight_, purchased);
  place(pnlSupplierInfo, supplierInfoHeight_, supplier);
  place(pnlMfgrID, mfgrIDHeight_, purchased);
  place(pnlMfgrPartNo, mfgrPartNoHeight_,
        purchased && !base::Trim(edtManufacturer->Text()).empty());

  if (supplier) {
    supplierCurrency_ = SupplierCurrency();
    core::ApplyUnitCostFormatForCurrency(cedSuppPrice, supplierCurrency_);
    // An unknown or blank currency is not foreign. A foreign price is multiplied but never
    // converted in this form, so it must not become the item's cost; the box is therefore both
    // cleared and hidden, and btnOKClick tests both states.
    const bool foreign =
        !supplierCurrency_.empty() &&
        supplierCurrency_ != core::TFXUtils::GetDefaultCurrencyCode();
    if (foreign) {
      chkUseAsEstCost->SetChecked(false);
      chkUseAsEstCost->SetVisible(false);
    } else {
      chkUseAsEstCost->SetVisible(true);
      chkUseAsEstCost->SetChecked(true);
    }
  }
}

// Clears job days so that a value typed for a manufactured item does not come back if the user
// switches again.
void TFrmNewStockItem::rbPurchasedClick() {
  if (rbPurchased->Checked())
    seJobDays->SetValue(0);
  UpdateLayout();
}

void TFrmNewStockItem::rbManufacturedClick() {
  if (rbManufactured->Checked() && AutoCalcLeadDays)
    seLeadDays->SetValue(0);
  UpdateLayout();
}

// The multiplier edit changes only if the user confirms. The result is written back as text with
// six decimals, so 1/12 would become 0.083333, and that text is what gets posted.
void TFrmNewStockItem::edtMultiplierButtonClick() {
  double multiplier = 1;
  if (coreui::TfrmQtyMultiplier::AskMultiplier(multiplier, edtUM->Text(), 1, 1,
                                               edtSuppUM->Text(),
                                               "Stock") == ui::mrOk)
    edtMultiplier->SetText(core::FormatFloatDecimals(multiplier, 6));
}

// Stops at the first problem and shows one message for it, so the user corrects entries one at a
// time. Returns true only when every check that applies has passed.
bool TFrmNewStockItem::ValidateEntries() {
  auto fail = [](const std::string &message) {
    core::ShowErrorBox(message);
    return false;
  };
  if (base::Trim(edtItemID->Text()).empty())
    return fail("Item ID is blank");
  if (base::Trim(edtDescription->Text()).empty())
    return fail("Item Description is blank");
  if (base::Trim(edtUM->Text()).empty())
    return fail("Item UM is blank");
  if (base::Trim(edtCategory->Text()).empty())
    return fail("Item Category is blank");
  // Each kind of item needs its own figure above zero. Lead days are not checked for a
  // manufactured item, since they may be 0 when calculated automatically.
  if (Purchased() && seLeadDays->Value() <= 0)
    return fail("Please enter a Lead Days allocation");
  if (!Purchased() && seJobDays->Value() <= 0)
    return fail("Please enter a Job Days allocation");
  // Supplier entries are checked only when they will be posted, so leftovers in a hidden panel
  // cannot block saving. A price of exactly 0 passes here, because btnOKClick asks the user about
  // it.
  if (Purchased() && HasSupplier()) {
    if (cedSuppPrice->Value() < 0)
      return fail("Supplier Price cannot be negative");
    double multiplier = 0;
    if (!ParseNumber(edtMultiplier->Text(), multiplier))
      return fail("Supplier Multiplier is not valid");
    if (multiplier <= 0)
      return fail("Supplier Multiplier must be greater than 0");
  }
  return true;
}

// Asks every question before the transaction starts, so no dialog waits for an answer while it is
// open.
void TFrmNewStockItem::btnOKClick() {
  if (!ValidateEntries())
    return;
  const bool supplier = Purchased() && HasSupplier();
  bool zeroPriceRow = false;
  if (supplier && cedSuppPrice->Value() == 0) {
    const ui::TModalResult answer = ShowZeroPriceDialog();
    // Yes means leave the price blank, so no SUPPITEM row is written; No means store a row with
    // price 0. Any other answer returns to the form with nothing saved.
    if (answer == ui::mrYes) {
      zeroPriceRow = false;
    } else if (answer == ui::mrNo) {
      zeroPriceRow = true;
    } else {
      return;
    }
  }
  core::TDecimalSettingsObj &decimals = core::LoadDecimalSettings();
  double multiplier = 1;
  // The result needs no check: with a supplier, ValidateEntries has already parsed this text, and
  // without one the multiplier is not used.
  ParseNumber(edtMultiplier->Text(), multiplier);
  const double suppPrice = cedSuppPrice->Value();

  TStockItem item;
  // The transaction is begun and ended below, around the item and its related rows, so the item is
  // told not to own one.
  item.OwnTransaction = false;
  item.ITEMCODE = edtItemID->Text();
  item.DESCRIPT = edtDescription->Text();
  item.UOM = edtUM->Text();
  item.CATEGORY = edtCategory->Text();
  item.LEADTIME = seLeadDays->IntValue();
  if (Purchased()) {
    item.Manufactured = false;
    if (HasSupplier())
      item.SUPPLIER = edtSupplier->Text();
    if (!base::Trim(edtManufacturer->Text()).empty())
      item.MANUFACTURER = edtManufacturer->Text();
    item.JOBDAYS = 0;
  } else {
    item.Manufactured = true;
    item.JOBDAYS = seJobDays->Value();
    item.MAKETOORDER = chkCTO->Checked() ? "T" : "F";
  }
  if (supplier && chkUseAsEstCost->Visible() && chkUseAsEstCost->Checked()) {
    // Turns a price per supplier unit into a cost per stock unit: a box at 25.00 with multiplier
    // 0.1 gives 2.50 before rounding. The estimated, average and last costs all start from this
    // one rounded value.
    item.COST = decimals.RoundUnitCost(multiplier * suppPrice);
    item.AVGCOST = item.LASTCOST = item.COST;
  }

  // The item and its related rows are saved together or not at all. On an error the rollback comes
  // before the message box, so the transaction is not held open while the user reads it, and the
  // form keeps its entries for another try.
  try {
    core::BeginQueryTransaction();
    item.Insert();
    using core::SqlFloat;
    using core::SqlStr;
    if (supplier)
      core::ExecSqlQuery("insert into "
                         "XITEMCODES(LINKCODE,XTYPE,REFCODE,DESCRIPT,UOM,XQTY,"
                         "CORSNAME,UNUM) values(" +
                         SqlStr(edtItemID->Text()) + ", " + SqlStr("Supplier") +
                         ", " + SqlStr(edtSuppPartNo->Text()) + ", " +
                         SqlStr(edtSuppDescription->Text()) + ", " +
                         SqlStr(edtSuppUM->Text()) + ", " +
                         SqlFloat(multiplier) + ", " +
                         SqlStr(edtSupplier->Text()) + ", " +
                         SqlFloat(core::GetNextUniqueRefNo()) + ")");
    // Does not depend on the supplier: a purchased item can have a manufacturer row alone, a
    // supplier row alone, both or neither.
    if (Purchased() && !base::Trim(edtManufacturer->Text()).empty())
      core::ExecSqlQuery(
          "insert into XITEMCODES(LINKCODE,XTYPE,REFCODE,CORSNAME,UNUM) "
          "values(" +
          SqlStr(edtItemID->Text()) + ", " + SqlStr("Manufacturer") + ", " +
          SqlStr(edtMfgrPartNo->Text()) + ", " +
          SqlStr(edtManufacturer->Text()) + ", " +
          SqlFloat(core::GetNextUniqueRefNo()) + ")");
    // A zero price with the blank answer still leaves the supplier row in XITEMCODES but adds no
    // price here. CREATEDATE is not set in this method, so this statement has to stay after
    // Insert.
    if (supplier && (suppPrice > 0 || (suppPrice == 0 && zeroPriceRow)))
      core::ExecSqlQuery(
          "insert into SUPPITEM(ASUPP,AITEM,FIXPRICE,FROMDATE,ID) values(" +
          SqlStr(edtSupplier->Text()) + ", " + SqlStr(edtItemID->Text()) +
          ", " + SqlFloat(suppPrice) + ", " + core::SqlDate(item.CREATEDATE) +
          ", " + SqlFloat(core::GetNextUniqueRefNo()) + ")");
    core::CommitQueryTransaction();
  } catch (const std::exception &e) {
    core::RollbackQueryTransaction();
    core::ShowErrorBox(
        std::string(
            "An unexpected error caused posting of the new item to fail.\r\r") +
        e.what());
    return;
  }
  SetModalResult(ui::mrOk);
}

TfrmNewStockItemZeroPriceDlg::TfrmNewStockItemZeroPriceDlg(
    ui::TComponent *owner)
    : coreui::TVyxForm(owner) {
  SetName("frmNewStockItemZeroPriceDlg");
  SetCaption("Supplier Price of zero was entered");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(380);
  SetClientHeight(100);
  lblLine1 = PlaceControl<ui::TLabel>(this, this, "lblLine1", 12, 12, 356, 17);
  lblLine1->SetCaption(
      "Did you wish to leave the price blank for now (no price),");
  lblLine2 = PlaceControl<ui::TLabel>(this, this, "lblLine2", 12, 32, 356, 17);
  lblLine2->SetCaption(
      "or did you want to have a zero price (consignment) record?");
  btnBlankPrice =
      PlaceControl<ui::TButton>(this, this, "btnBlankPrice", 60, 64, 90, 27);
  btnBlankPrice->SetCaption("&Blank Price");
  // btnOKClick relies on these results: mrYes for a blank price, mrNo for a zero price. Changing a
  // button's result without changing that code would swap what is stored.
  btnBlankPrice->SetModalResult(ui::mrYes);
  btnZeroPrice =
      PlaceControl<ui::TButton>(this, this, "btnZeroPrice", 156, 64, 90, 27);
  btnZeroPrice->SetCaption("&Zero Price");
  btnZeroPrice->SetModalResult(ui::mrNo);
  btnCancel =
      PlaceControl<ui::TButton>(this, this, "btnCancel", 252, 64, 90, 27);
  btnCancel->SetCaption("&Cancel");
  btnCancel->SetModalResult(ui::mrCancel);
  btnCancel->SetCancel(true);
}

// Returns the modal result of the button pressed. The dialog is freed on both the normal and the
// exception path, and an exception is passed on to the caller.
ui::TModalResult ShowZeroPriceDialog() {
  auto *dialog =
      coreui::TVyxForm::CreateSingleInstance<TfrmNewStockItemZeroPriceDlg>();
  ui::TModalResult result = ui::mrCancel;
  try {
    result = dialog->ShowModal();
  } catch (...) {
    dialog->Free();
    throw;
  }
  dialog->Free();
  return result;
}

// Returns true only if the item was committed, and only then writes itemCode; after a cancel the
// caller's string is unchanged. The code is read from the edit before Release, while the dialog
// still exists.
bool ShowNewStockItem(std::string &itemCode) {
  auto *dialog = ui::Create<TFrmNewStockItem>(&ui::Application());
  bool ok = false;
  try {
    ok = dialog->ShowModal() == ui::mrOk;
    if (ok)
      itemCode = dialog->edtItemID->Text();
  } catch (...) {
    dialog->Release();
    throw;
  }
  dialog->Release();
  return ok;
}

} // namespace items
