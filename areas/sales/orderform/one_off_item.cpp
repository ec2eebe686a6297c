/*
 * Lets the user create a one-off item for a customer, either as a copy of an existing bill or from
 * scratch. The constructor lays out the form, reads the defaults from DEFAULTMJ and proposes a
 * free item ID. Choosing a bill fills the fields through BomChosen, while Scratch or an erased
 * bill returns them to the defaults. ChosenMethodKey links these steps: zero means that no bill is
 * chosen, and btnGenerateClick refuses a copy without one. After the checks, the item, its
 * customer part number and its bill are created together, and Execute reads the result back from
 * the edits.
 */
#include "areas/sales/orderform/one_off_item.h"

#include "areas/items/descriptors/desc_utils.h"
#include "areas/items/master/custom_item_defaults.h"
#include "areas/items/master/item_records.h"
#include "areas/items/master/item_utils.h"
#include "areas/sales/orderform/bom_mtype_lookup.h"
#include "areas/sales/orderform/garage_create.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/master_data_readers.h"
#include "core/data/settings/typed_number.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

TfrmCreateCustomerItem::TfrmCreateCustomerItem(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmCreateCustomerItem");
  SetCaption("One-Off Item Generator");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(460);
  SetClientHeight(360);
  int top = 8;
  // Adds one labelled row and moves top down by 28 for the next. The label is named after the edit
  // plus "Label", a name ShowGenerateFrom uses to find edtBomLabel. A maxLength of 0 sets no
  // limit.
  auto edit = [&](const char* name, const char* caption, int maxLength) {
    coreui::MakeLabel(this, this, std::string(name) + "Label", caption, 8, top + 3, 120);
    auto* e = ui::Create<ui::TEdit>(this);
    e->SetName(name);
    e->SetParent(this);
    e->SetBounds(136, top, 300, 22);
    if (maxLength) e->SetMaxLength(maxLength);
    top += 28;
    return e;
  };
  coreui::MakeLabel(this, this, "lblGenerateFrom", "Generate From:", 8, top + 3, 120);
  rbBomCopy = ui::Create<ui::TRadioButton>(this);
  rbScratch = ui::Create<ui::TRadioButton>(this);
  rbBomCopy->SetParent(this);
  rbScratch->SetParent(this);
  rbBomCopy->SetName("rbBomCopy");
  rbScratch->SetName("rbScratch");
  rbBomCopy->SetCaption("BOM Copy");
  rbScratch->SetCaption("Scratch");
  rbBomCopy->SetBounds(136, top, 100, 20);
  rbScratch->SetBounds(240, top, 100, 20);
  top += 28;
  edtBom = edit("edtBom", "BOM", 30);
  edtItemId = edit("edtItemId", "One-Off Item ID", 30);
  // The ID comes from NextOneOffItemId and is not typed, but btnGenerateClick may still replace
  // it.
  edtItemId->SetReadOnly(true);
  edtDescription = edit("edtDescription", "Description", 60);
  edtUM = edit("edtUM", "UM", 10);
  coreui::MakeLabel(this, this, "seLeadDaysLabel", "Lead Days", 8, top + 3, 120);
  seLeadDays = ui::Create<ui::TSpinEdit>(this);
  seLeadDays->SetName("seLeadDays");
  seLeadDays->SetParent(this);
  seLeadDays->SetBounds(136, top, 80, 22);
  top += 28;
  edtJobDays = edit("edtJobDays", "Job Days", 0);
  edtCustPartNo = edit("edtCustPartNo", "Customer Part No", 30);
  coreui::MakeLabel(this, this, "cboCategoryLabel", "Item Category", 8, top + 3, 120);
  cboCategory = ui::Create<ui::TComboBox>(this);
  cboCategory->SetName("cboCategory");
  cboCategory->SetParent(this);
  cboCategory->SetBounds(136, top, 300, 22);
  top += 28;
  edtOrderQty = edit("edtOrderQty", "Order Qty", 0);
  btnGenerate = coreui::MakeButton(this, this, "btnGenerate", "&Generate", "", 268, top + 8);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 360, top + 8);
  btnGenerate->OnClick = [this](ui::TComponent*) { btnGenerateClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
  rbScratch->OnClick = [this](ui::TComponent*) { rbScratchClick(); };
  rbBomCopy->OnClick = [this](ui::TComponent*) { ShowGenerateFrom(); };
  // Checked after the fields and labels have been made, because the click handler reaches for
  // them.
  rbBomCopy->SetChecked(true);
  OnShow = [this](ui::TComponent*) {
    if (rbBomCopy->Checked() && edtBom->CanFocus()) edtBom->SetFocus();
  };

  auto categories = core::OpenRoutineQuery("select CATEGORY, DESCRIPT from ICATEG order by CATEGORY");
  for (; !categories->Eof(); categories->Next())
    cboCategory->Items().Add(base::Trim(categories->FieldByName("CATEGORY").AsString()));

  BomLookup = ui::Create<TFrmPopDrpBOMLookByMItemType>(this);
  BomLookup->SetBomTypes(coreui::BomTypeBit(coreui::TBomType::bmtBom) |
                         coreui::BomTypeBit(coreui::TBomType::bmtFormula));
  BomLookup->SetMethodStatuses(coreui::MethodStatusBit(coreui::TBomMethodStatus::bmsCurrent));
  BomLookup->SetKindsEnabled(kKindCTO | kKindStandard);
  BomLookup->SetKindsChecked(kKindCTO);
  BomLookup->SetStatusesEnabled(kStatusActive);
  BomLookup->SetStatusesChecked(kStatusActive);
  // Result 1 is the only one that takes the row into the form; any other leaves the fields alone.
  BomLookup->BindEditWithOnClose(edtBom, [this](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
    if (result == 1) BomChosen();
  });
  edtBom->OnChange = [this](ui::TComponent*) {
    // Erasing the bill's code drops the chosen bill and its values. The test for a key other than
    // zero keeps typed values from being reset when no bill had been chosen.
    if (base::Trim(edtBom->Text()).empty() && ChosenMethodKey != 0) {
      ChosenMethodKey = 0;
      ShowDefaults();
    }
  };

  // Must come before the query: the row of DEFAULTMJ is read below without a test for an empty
  // result.
  items::EnsureCustomItemDefaults();
  auto defaults = core::OpenRoutineQuery("Select * from DEFAULTMJ");
  prefix_ = base::Trim(defaults->FieldByName("ITEMPRIFIX").AsString());
  defaultCategory_ = base::Trim(defaults->FieldByName("CATEGORY").AsString());
  defaultUom_ = base::Trim(defaults->FieldByName("DUM").AsString());
  // The cast cuts off a fraction, so 2.7 lead days become 2.
  defaultLeadDays_ = static_cast<int>(defaults->FieldByName("DLEADDAYS").AsFloat());
  defaultJobDays_ = defaults->FieldByName("DJOBDAYS").AsFloat();
  // Needs prefix_, so it follows the reading of the defaults.
  edtItemId->SetText(NextOneOffItemId());
  ShowDefaults();
}

// Draws numbers until prefix and number form an ID found neither among the items nor among the
// descriptors. With prefix "C-" and number 105 it tries "C-105"; if that is taken, it draws again.
// The loop ends only because GetNextCustItemNo moves on with each call.
std::string TfrmCreateCustomerItem::NextOneOffItemId() {
  for (;;) {
    const std::string id = prefix_ + base::FormatFloat("0", core::GetNextCustItemNo());
    if (!items::TItemUtils::UpperExists(id) && !items::TDescUtils::UpperExists(id)) return id;
  }
}

// Resets the entry fields but leaves the item ID and the bill's code alone. The order quantity of
// 0 is one that btnGenerateClick refuses, so the user has to enter a real one.
void TfrmCreateCustomerItem::ShowDefaults() {
  cboCategory->SetText(defaultCategory_);
  edtOrderQty->SetText("0");
  edtUM->SetText(defaultUom_);
  seLeadDays->SetValue(defaultLeadDays_);
  edtJobDays->SetText(base::FormatFloat("0.####", defaultJobDays_));
  edtDescription->SetText("");
  edtCustPartNo->SetText("");
}

// Fills the form from the chosen bill, overwriting what was typed. The method key is kept because
// the copy in btnGenerateClick works from it and not from the text of the edit.
void TfrmCreateCustomerItem::BomChosen() {
  ChosenMethodKey = BomLookup->GetBomMethodKey();
  cboCategory->SetText(BomLookup->GetCategory());
  edtOrderQty->SetText(base::FormatFloat("0.######", BomLookup->GetCompBatch()));
  edtUM->SetText(BomLookup->GetUom());
  seLeadDays->SetValue(BomLookup->GetLeadTime());
  edtJobDays->SetText(base::FormatFloat("0.####", BomLookup->GetJobDays()));
  edtDescription->SetText(BomLookup->GetBomDescription());
  std::string item;
  BomLookup->GetKeyValue(item);
  items::TCustomerLineCardRec card;
  // The customer part number comes from the line card of the ship-to customer, and is blanked when
  // there is none so that the previous bill's number does not remain.
  items::TItemUtils::GetCustomerLineCard(item, ShipToCustomer, card);
  edtCustPartNo->SetText(card.Found ? card.CustPartNo : "");
}

// A copied bill brings its own lead days, so they are typed only for an item from scratch.
void TfrmCreateCustomerItem::ShowGenerateFrom() {
  const bool bomCopy = rbBomCopy->Checked();
  // The label has no member of its own and is found by name, hence the null test.
  for (ui::TControl* c : {static_cast<ui::TControl*>(edtBom), Find<ui::TControl>("edtBomLabel")})
    if (c) c->SetVisible(bomCopy);
  for (ui::TControl* c : {static_cast<ui::TControl*>(seLeadDays), Find<ui::TControl>("seLeadDaysLabel")})
    if (c) c->SetVisible(!bomCopy);
}

// Drops any chosen bill and goes back to the defaults. The key is zeroed here directly, so this
// does not depend on the edit's change handler.
void TfrmCreateCustomerItem::rbScratchClick() {
  edtBom->SetText("");
  ShowGenerateFrom();
  ChosenMethodKey = 0;
  ShowDefaults();
}

// Checks the input, makes sure of the ID and creates the item. A refusal leaves the dialog open
// for correction; a failure during creation closes it as cancelled.
void TfrmCreateCustomerItem::btnGenerateClick() {
  const std::string description = base::Trim(edtDescription->Text());
  const std::string uom = base::Trim(edtUM->Text());
  const std::string category = base::Trim(cboCategory->Text());
  const double orderQty = core::ReadTypedNumber(edtOrderQty->Text());
  const double jobDays = core::ReadTypedNumber(edtJobDays->Text());
  // Also read for a bill copy, where the field is hidden but holds the lead time BomChosen put
  // there.
  const int leadDays = seLeadDays->IntValue();
  const bool bomCopy = rbBomCopy->Checked();
  // The tests form one chain, so the first that fails gives the message. Zero lead days pass,
  // while zero job days or a zero order quantity do not.
  std::string refusal;
  if (description.empty() || uom.empty())
    refusal = "Please enter a Description and UM";
  else if (bomCopy && ChosenMethodKey == 0)
    refusal = "Please select the BOM from which to copy";
  else if (category.empty())
    refusal = "Please enter an Item Category";
  else if (orderQty <= 0)
    refusal = "Order Qty must be greater than 0";
  else if (leadDays < 0)
    refusal = "Lead Days cannot be less than 0";
  else if (jobDays <= 0)
    refusal = "Job Days must be greater than 0";
  if (!refusal.empty()) {
    core::ShowErrorBox(refusal);
    return;
  }
  std::string id = base::Trim(edtItemId->Text());
  // The ID was picked when the dialog opened, so it is tested again just before use. The
  // replacement is written back to the edit because Execute reads the ID from there.
  if (items::TItemUtils::UpperExists(id) || items::TDescUtils::UpperExists(id)) {
    const std::string newId = NextOneOffItemId();
    edtItemId->SetText(newId);
    ui::MessageDlg("Item ID " + id + " already exists (another user may " +
                       "have just created it).  Your new Item ID will instead be " + newId + ".",
                   ui::TMsgDlgType::mtInformation, ui::mbOK);
    id = newId;
  }
  const std::string partNo = base::Trim(edtCustPartNo->Text());
  try {
    // The item comes first because the cross reference and the copied bill both refer to its ID.
    // They share one transaction so that a failure in a later step does not leave an item without
    // its bill.
    InOneTransaction([&] {
      items::TItemUtils::CreateCustomItem(id, description, uom, category, leadDays, jobDays, orderQty);
      if (!partNo.empty()) core::InsertCrossReference("Customer", ShipToCustomer, id, partNo, description, uom);
      if (bomCopy) coreui::TBomUtils::CopyBomToItem(id, "", "C", ChosenMethodKey);
    });
  } catch (const std::exception& e) {
    core::ShowErrorBox(std::string("An unexpected error caused the creation of the One-Off Item to fail.") +
                       "\r\n\r\n" + e.what());
    // Closing with Cancel makes Execute return false, so the caller does not take an item that was
    // not created.
    SetModalResult(ui::mrCancel);
    return;
  }
  SetModalResult(ui::mrOk);
}

// Returns false, with the result untouched, when the dialog is already open, was cancelled or
// failed to create the item.
bool TfrmCreateCustomerItem::Execute(const std::string& shipToCustomer, TOneOffItemResult& result) {
  if (coreui::TVyxForm::ActivateInstance<TfrmCreateCustomerItem>()) return false;
  ui::TOwned<TfrmCreateCustomerItem> form(coreui::TVyxForm::CreateSingleInstance<TfrmCreateCustomerItem>());
  // Set before the form is shown, since BomChosen and btnGenerateClick both use it.
  form->ShipToCustomer = shipToCustomer;
  if (form->ShowModal() != ui::mrOk) return false;
  // The form still exists after closing, so the edits give the final values, including an ID
  // replaced during generation.
  result.itemId = base::Trim(form->edtItemId->Text());
  result.description = base::Trim(form->edtDescription->Text());
  result.uom = base::Trim(form->edtUM->Text());
  result.orderQty = core::ReadTypedNumber(form->edtOrderQty->Text());
  return true;
}

}  // namespace sales
