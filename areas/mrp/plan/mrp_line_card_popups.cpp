/*
 * Lets the user add or edit one supplier or manufacturer line card of an item, and returns the
 * entries in a record without storing them itself. The static Edit calls clear the caller's
 * record, build the dialog, let Setup fill it, run it modally and copy the result back. An empty
 * supplier or manufacturer name means a new card, a given one means an edit. Choosing a name in a
 * lookup refills the other fields for that choice. Save checks the input before it fills the
 * record, and the saved flag tells the caller whether there is anything to apply.
 */
#include "areas/mrp/plan/mrp_line_card_popups.h"

#include <vector>

#include "areas/items/master/item_settings.h"
#include "areas/items/master/item_utils.h"
#include "areas/mrp/mrp_controls.h"
#include "areas/purchasing/purch_utils.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/typed_number.h"
#include "core/ui/lookups/qty_multiplier.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace mrp {

namespace {

// The label name swaps the three-letter prefix, so "edtItemID" gets "lblItemID"; a name shorter
// than three characters would make substr throw. A maxLength of 0 sets no limit.
ui::TEdit* CaptionedEdit(ui::TForm* form, const std::string& name, const std::string& caption, int top, int maxLength) {
  coreui::MakeLabel(form, form, "lbl" + name.substr(3), caption, 8, top + 4, 110);
  ui::TEdit* e = shell::PlaceControl<ui::TEdit>(form, form, name, 120, top, 240, 22);
  if (maxLength > 0) e->SetMaxLength(maxLength);
  return e;
}

base::TStringList ToList(const std::vector<std::string>& names) {
  base::TStringList list;
  for (const std::string& n : names) list.Add(n);
  return list;
}

}  // namespace

// ---- Supplier line card

TfrmMRPSupplierLineCardPopup::TfrmMRPSupplierLineCardPopup(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmMRPSupplierLineCardPopup");
  SetCaption("Add / Edit Supplier Line Card");
  SetBounds(0, 0, 520, 360);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  edtItemID = CaptionedEdit(this, "edtItemID", "Item ID", 8, 0);
  edtItemID->SetReadOnly(true);
  edtSupplier = CaptionedEdit(this, "edtSupplier", "Supplier", 36, 50);
  chkDefault = shell::PlaceControl<ui::TCheckBox>(this, this, "chkDefault", 370, 36, 90, 20);
  chkDefault->SetCaption("Default");
  edtPartNo = CaptionedEdit(this, "edtPartNo", "Supp Part No", 64, 30);
  edtDescription = CaptionedEdit(this, "edtDescription", "Supp Description", 92, 60);
  edtUM = CaptionedEdit(this, "edtUM", "Supp UM", 120, 8);
  edtMultiplier = CaptionedEdit(this, "edtMultiplier", "Multiplier", 148, 0);
  btnMultiplier = coreui::MakeButton(this, this, "btnMultiplier", "...", "UM Conversion Multiplier", 370, 148);
  btnMultiplier->OnClick = [this](ui::TComponent*) { btnMultiplierClick(); };
  edtPrice = CaptionedEdit(this, "edtPrice", "Supp Price", 176, 0);
  // Sits exactly on top of edtPrice at 120, 176. StartNewPrice and ShowPrice must show one and
  // hide the other.
  edtFormula = shell::PlaceControl<ui::TEdit>(this, this, "edtFormula", 120, 176, 240, 22);
  edtFormula->SetReadOnly(true);
  edtFormula->SetText("Formula");
  lblNoPrior = coreui::MakeLabel(this, this, "lblNoPrior", "(No Prior Price)", 370, 172, 120);
  lblAddingNew = coreui::MakeLabel(this, this, "lblAddingNew", "Adding New Price", 370, 188, 120);
  pnlFX = shell::PlaceControl<ui::TPanel>(this, this, "pnlFX", 8, 210, 500, 90);
  lblFXCode = coreui::MakeLabel(this, pnlFX, "lblFXCode", "", 8, 4, 200);
  lblFXDescription = coreui::MakeLabel(this, pnlFX, "lblFXDescription", "", 8, 20, 300);
  lblFXRate = coreui::MakeLabel(this, pnlFX, "lblFXRate", "", 8, 36, 300);
  lblFXInverse = coreui::MakeLabel(this, pnlFX, "lblFXInverse", "", 8, 52, 300);
  lblFXNote = coreui::MakeLabel(this, pnlFX, "lblFXNote", "", 8, 68, 300);
  btnSave = coreui::MakeButton(this, this, "btnSave", "&Save", "", 330, 310);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 420, 310);
  // Cancel needs no click handler: the modal result ends the dialog, and saved is set in
  // btnSaveClick alone.
  btnCancel->SetModalResult(ui::mrCancel);
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };

  SuppLookup = ui::Create<coreui::TFrmPopDrpSuppActiveOnly>(this);
  SuppLookup->SetDropDownOnNoMatch(true);
  // The reference cast throws if the callback is ever handed a lookup of another type, so the type
  // here must match the one created above.
  BindLookupChoice(SuppLookup, edtSupplier, [this](coreui::TFrmPopDrpSQLLookup& l) {
    SupplierChosen(dynamic_cast<coreui::TFrmPopDrpSuppActiveOnly&>(l).GetSupplierName());
  });
}

// Runs for a new card and again after each supplier choice, successful or not, so a part number or
// description typed before choosing the supplier is cleared. It reads item_, which Setup must have
// set.
void TfrmMRPSupplierLineCardPopup::NewCardDefaults() {
  edtUM->SetText(items::GetInventorySetting("ITEMUM"));
  edtPartNo->SetText("");
  edtDescription->SetText("");
  edtMultiplier->SetText("1");
  edtPrice->SetText("0");
  core::SetDecimalsFormat(edtPrice, core::LoadDecimalSettings().GetUnitCostDecimals());
  StartNewPrice();
  // The item's first line card becomes its default.
  const bool first = !items::TItemUtils::HasSupplierSources(item_);
  // With no other supplier the box is ticked and locked; otherwise it starts unticked and the user
  // may tick it.
  chkDefault->SetChecked(first);
  chkDefault->SetEnabled(!first);
  // No supplier is known at this point, so there is no currency to show; ShowPrice brings the
  // panel back when one is needed.
  pnlFX->SetVisible(false);
}

// Switches to typing a fixed price from 0. RunSupplierCard also uses it to move a formula card to
// price entry, since priceEntry_ decides whether Save reads edtPrice at all.
void TfrmMRPSupplierLineCardPopup::StartNewPrice() {
  edtPrice->SetVisible(true);
  edtFormula->SetVisible(false);
  edtPrice->SetText("0");
  lblNoPrior->SetVisible(true);
  lblAddingNew->SetVisible(true);
  priceEntry_ = true;
}

// Puts the price area into one of three states: no price yet, a formula, or a fixed price. Each
// sets the visibility of both edits and both labels as well as priceEntry_, because the dialog may
// come from any other state.
void TfrmMRPSupplierLineCardPopup::ShowPrice(const items::TSupplierLineCardRec& card) {
  core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  const core::TCurrencyRec currency = core::TFXUtils::GetCurrencyRecByCode(card.Currency);
  decimals.SetCurrencyRecFormat(edtPrice, currency, decimals.GetUnitCostDecimals());
  const std::string home = core::TFXUtils::GetDefaultCurrencyCode();
  // Exchange details matter only for a foreign currency, so an empty code or the home currency
  // hides the panel.
  pnlFX->SetVisible(!card.Currency.empty() && card.Currency != home);
  core::TFXUtils::ShowFXInfoPanel(card.Currency, home, 0, "(current rates)", pnlFX, lblFXCode, lblFXDescription,
                                  lblFXRate, lblFXInverse, lblFXNote, nullptr);
  if (!card.HasPrice) {
    StartNewPrice();
  } else if (card.IsFormula) {
    // A formula can't be edited here. With priceEntry_ false, Save skips the price checks and
    // returns price 0 with priceEntered false.
    edtFormula->SetVisible(true);
    edtPrice->SetVisible(false);
    edtPrice->SetText("0");
    lblNoPrior->SetVisible(false);
    lblAddingNew->SetVisible(false);
    priceEntry_ = false;
  } else {
    edtFormula->SetVisible(false);
    edtPrice->SetVisible(true);
    // Rounded to the unit cost decimals first, then written without trailing zeros: 2.50 goes in
    // as "2.5".
    edtPrice->SetText(base::FormatFloat("0.######", decimals.RoundUnitCost(card.FixedPrice)));
    lblNoPrior->SetVisible(false);
    lblAddingNew->SetVisible(false);
    priceEntry_ = true;
  }
}

bool TfrmMRPSupplierLineCardPopup::Setup(const std::string& item, const std::string& supplier,
                                         const std::string& stockUM) {
  // These members come first because NewCardDefaults and the later handlers work from them. The
  // return value tells the caller whether to open the dialog: false means the card to edit was not
  // found and the user has been told.
  item_ = item;
  stockUM_ = stockUM;
  adding_ = supplier.empty();
  edtItemID->SetText(item);
  std::vector<std::string> sourced;
  items::TItemUtils::GetItemSupplierSources(item, sourced);
  // Takes suppliers that already have a card for this item out of the lookup. A name can still be
  // typed, so btnSaveClick tests for duplicates again.
  SuppLookup->SetExcludedSuppliers(ToList(sourced));
  if (adding_) {
    SetCaption("Add Supplier Line Card");
    NewCardDefaults();
    return true;
  }
  SetCaption("Edit Supplier Line Card");
  items::TSupplierLineCardRec card;
  items::TItemUtils::GetSupplierLineCard(item, supplier, 0, card);
  if (!card.HasSource) {
    core::ShowErrorBox("Supplier Line Card was not found.");
    return false;
  }
  edtSupplier->SetText(supplier);
  // The supplier identifies the card, so it is locked while editing; another supplier needs a new
  // card.
  edtSupplier->SetReadOnly(true);
  edtSupplier->SetEnabled(false);
  chkDefault->SetChecked(card.IsDefaultSupplier);
  chkDefault->SetEnabled(!card.IsDefaultSupplier);  // ticked, it stays ticked
  edtPartNo->SetText(card.SuppPartNo);
  edtDescription->SetText(card.Description);
  edtUM->SetText(card.SuppUOM);
  edtMultiplier->SetText(base::FloatToStr(card.Multiplier));
  ShowPrice(card);
  // The card as it was read travels next to the edited values, so the caller receives both old and
  // new.
  result_.loaded = card;
  return true;
}

// Handles a lookup choice. A supplier that is missing, has a status other than 0 or fails the
// currency check is reported here, and the dialog stays open with the supplier and the card fields
// reset.
void TfrmMRPSupplierLineCardPopup::SupplierChosen(const std::string& supplier) {
  try {
    if (!purchasing::TSuppUtils::Exists(supplier)) throw core::EVyxError("Supplier " + supplier + " does not exist.");
    if (purchasing::TSuppUtils::GetSupplierStatus(supplier) != 0)
      throw core::EVyxError("Supplier " + supplier + " is not active.");
    core::TFXUtils::CheckCurrency(
        core::TFXUtils::GetCurrencyRecByCode(purchasing::TSuppUtils::GetSuppCurrency(supplier)), true, true, true,
        true);
  } catch (const std::exception& e) {
    core::ShowErrorBox(std::string("Error while selecting the supplier:\r\n\r\n") + e.what());
    edtSupplier->SetText("");
    NewCardDefaults();
    return;
  }
  edtSupplier->SetText(supplier);
  // The order matters: the defaults hide the currency panel and start a new price, and ShowPrice
  // then replaces that with what is known for this supplier.
  NewCardDefaults();
  items::TSupplierLineCardRec card;
  items::TItemUtils::GetSupplierLineCard(item_, supplier, 0, card);
  // The item may have no card with this supplier yet, so the currency is taken from the supplier
  // itself and not from the card lookup.
  card.Currency = purchasing::TSuppUtils::GetSuppCurrency(supplier);
  ShowPrice(card);
}

void TfrmMRPSupplierLineCardPopup::btnMultiplierClick() {
  double multiplier = 0;
  // Unreadable text starts the helper at 1 instead of raising an error. The same variable takes
  // the answer, and the edit changes only when the helper ends with OK.
  if (!core::TryReadTypedNumber(edtMultiplier->Text(), multiplier)) multiplier = 1;
  if (coreui::TfrmQtyMultiplier::AskMultiplier(multiplier, stockUM_, 1, multiplier, edtUM->Text(), "Stock") ==
      ui::mrOk)
    edtMultiplier->SetText(base::FloatToStr(multiplier));
}

// Every check runs before result_ is touched, so a refused save leaves the dialog open and the
// record unmarked.
void TfrmMRPSupplierLineCardPopup::btnSaveClick() {
  const std::string supplier = base::Trim(edtSupplier->Text());
  if (supplier.empty()) throw core::EVyxError("A Supplier must be specified.");
  // Tested only when adding, since an edited card's supplier is already assigned and would always
  // be refused.
  if (adding_ && items::TItemUtils::SupplierIsSourced(item_, supplier))
    throw core::EVyxError("This Supplier has already been assigned to this Item.");
  double multiplier = 0;
  if (!core::TryReadTypedNumber(edtMultiplier->Text(), multiplier))
    throw core::EVyxError("Multiplier is not a valid number.");
  // Zero is refused along with negatives; a fraction such as 0.5 passes.
  if (multiplier <= 0) throw core::EVyxError("Multiplier must be greater than zero.");
  core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  double price = 0;
  if (priceEntry_) {
    price = core::ReadTypedNumber(edtPrice->Text());
    if (decimals.CompareUnitCosts(price, 0) < 0) throw core::EVyxError("Price may not be negative.");
    // A zero price is allowed but must be confirmed. Any answer but Yes returns to the dialog with
    // the entries kept.
    if (decimals.CompareUnitCosts(price, 0) == 0 &&
        ui::MessageDlg("Please confirm: Save a supplier price of 0?", ui::TMsgDlgType::mtConfirmation,
                       ui::mbYes | ui::mbNo) != ui::mrYes)
      return;
  }
  result_.saved = true;
  result_.supplier = supplier;
  result_.isDefault = chkDefault->Checked();
  result_.partNo = edtPartNo->Text();
  result_.description = edtDescription->Text();
  result_.UM = edtUM->Text();
  result_.multiplier = multiplier;
  result_.price = decimals.RoundUnitCost(price);
  // Tells a confirmed price of 0 apart from a formula card, where price is also 0 but nothing was
  // entered.
  result_.priceEntered = priceEntry_;
  SetModalResult(ui::mrOk);
}

namespace {

void RunSupplierCard(const std::string& item, const std::string& supplier, TMRPSupplierLineCard& result,
                     const std::string& stockUM, bool aimAtPrice) {
  // Cleared before the early returns below, so a caller never sees values from a previous call
  // when the dialog doesn't open.
  result = TMRPSupplierLineCard();
  if (!core::TFXUtils::HasHomeCurrency(true)) return;
  ui::TOwned<TfrmMRPSupplierLineCardPopup> form(ui::Create<TfrmMRPSupplierLineCardPopup>(&ui::Application()));
  if (!form->Setup(item, supplier, stockUM)) return;
  if (aimAtPrice) {
    // On a formula card edtPrice is hidden, so price entry has to be switched on before the
    // control can be made active.
    if (!form->PriceEntry()) form->StartNewPrice();
    form->SetActiveControl(form->edtPrice);
  }
  form->ShowModal();
  // Copied after Cancel too. For an edit, loaded is then filled while saved is not, so callers
  // must test saved before applying anything.
  result = form->Result();
}

}  // namespace

void TfrmMRPSupplierLineCardPopup::EditLineCard(const std::string& item, const std::string& supplier,
                                                TMRPSupplierLineCard& result, const std::string& stockUM) {
  RunSupplierCard(item, supplier, result, stockUM, false);
}

void TfrmMRPSupplierLineCardPopup::EditLineCardPrice(const std::string& item, const std::string& supplier,
                                                     TMRPSupplierLineCard& result, const std::string& stockUM) {
  RunSupplierCard(item, supplier, result, stockUM, true);
}

// ---- Manufacturer line card

TfrmMRPMfgrLineCardPopup::TfrmMRPMfgrLineCardPopup(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmMRPMfgrLineCardPopup");
  SetCaption("Add / Edit Manufacturer");
  SetBounds(0, 0, 480, 170);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  edtItemID = CaptionedEdit(this, "edtItemID", "Item ID", 8, 0);
  edtItemID->SetReadOnly(true);
  edtManufacturer = CaptionedEdit(this, "edtManufacturer", "Manufacturer", 36, 50);
  chkDefault = shell::PlaceControl<ui::TCheckBox>(this, this, "chkDefault", 370, 36, 90, 20);
  chkDefault->SetCaption("Default");
  edtPartNo = CaptionedEdit(this, "edtPartNo", "Mfgr Part No", 64, 30);
  btnSave = coreui::MakeButton(this, this, "btnSave", "&Save", "", 290, 110);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 380, 110);
  btnCancel->SetModalResult(ui::mrCancel);
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  MfgLookup = ui::Create<coreui::TFrmPopDrpMfgLook>(this);
  MfgLookup->SetDropDownOnNoMatch(true);
  // As with suppliers, the cast must name the type of the lookup created above.
  BindLookupChoice(MfgLookup, edtManufacturer, [this](coreui::TFrmPopDrpSQLLookup& l) {
    ManufacturerChosen(dynamic_cast<coreui::TFrmPopDrpMfgLook&>(l).GetManufacturerName());
  });
}

// Clears the part number and works out the default box from item_: ticked and locked for the
// item's first manufacturer, unticked and open for later ones.
void TfrmMRPMfgrLineCardPopup::NewCardDefaults() {
  edtPartNo->SetText("");
  const bool first = !items::TItemUtils::HasManufacturers(item_);
  chkDefault->SetChecked(first);
  chkDefault->SetEnabled(!first);
}

void TfrmMRPMfgrLineCardPopup::Setup(const std::string& item, const std::string& manufacturer) {
  item_ = item;
  adding_ = manufacturer.empty();
  edtItemID->SetText(item);
  // The item is asked about the manufacturer only when a name was given; an empty name is the add
  // case.
  const bool sourced = !adding_ && items::TItemUtils::MfgIsSourced(item, manufacturer);
  if (adding_ || sourced) {
    std::vector<std::string> names;
    items::TItemUtils::GetItemMfgrSources(item, names);
    MfgLookup->AddExcludedManufacturers(ToList(names));
  }
  if (adding_) {
    SetCaption("Add Manufacturer Line Card");
    NewCardDefaults();
    return;
  }
  SetCaption("Edit Manufacturer Line Card");
  edtManufacturer->SetText(manufacturer);
  // The item has no card for the given manufacturer: the name is filled in but stays editable, and
  // loaded is not set.
  if (!sourced) return;
  edtManufacturer->SetReadOnly(true);
  edtManufacturer->SetEnabled(false);
  const bool isDefault = items::TItemUtils::GetDefaultManufacture(item) == manufacturer;
  chkDefault->SetChecked(isDefault);
  // The current default can't be unticked here; any other card can be ticked to become the
  // default.
  chkDefault->SetEnabled(!isDefault);
  result_.loaded = true;
  // The part number as read is kept apart from partNo, so the caller can see whether it changed.
  result_.loadedPartNo = items::TItemUtils::GetManufacturerPartNo(item, manufacturer);
  edtPartNo->SetText(result_.loadedPartNo);
}

// Unlike the supplier's version, this makes no status or currency checks. It does discard a part
// number typed before the choice.
void TfrmMRPMfgrLineCardPopup::ManufacturerChosen(const std::string& manufacturer) {
  edtManufacturer->SetText(manufacturer);
  NewCardDefaults();
}

void TfrmMRPMfgrLineCardPopup::btnSaveClick() {
  const std::string manufacturer = base::Trim(edtManufacturer->Text());
  if (manufacturer.empty()) throw core::EVyxError("A Manufacturer must be specified.");
  // The lookup's exclusions don't stop a typed name, so a new card is tested for duplicates here.
  // The name is trimmed first, so stray spaces don't hide a match.
  if (adding_ && items::TItemUtils::MfgIsSourced(item_, manufacturer))
    throw core::EVyxError("This Manufacturer has already been assigned to this Item.");
  result_.saved = true;
  result_.manufacturer = manufacturer;
  result_.partNo = edtPartNo->Text();
  result_.isDefault = chkDefault->Checked();
  SetModalResult(ui::mrOk);
}

void TfrmMRPMfgrLineCardPopup::EditLineCard(const std::string& item, const std::string& manufacturer,
                                            TMRPMfgrLineCard& result) {
  // Starts from a blank record, as for suppliers. Setup has no failure result here, so the dialog
  // opens even for a manufacturer the item doesn't have, and saved again tells Save from Cancel.
  result = TMRPMfgrLineCard();
  ui::TOwned<TfrmMRPMfgrLineCardPopup> form(ui::Create<TfrmMRPMfgrLineCardPopup>(&ui::Application()));
  form->Setup(item, manufacturer);
  form->ShowModal();
  result = form->Result();
}

}  // namespace mrp
