/*
 * Runs modal dialogs that take in or issue stock of one item. RunExecute drives them:
 * ExecuteForItem loads the lines through the virtual LoadForItem and shows the form, Update only
 * checks the entries and sets mrOk, and PostLines posts after the form has closed. The lines live
 * in the TDmItemInv the dialog owns, and the header's cost and reference apply to them all. The
 * return variants load as their base does, then preset a line from SourceRow and limit the
 * quantity to MaxQty, so these values must be set before ExecuteForItem.
 */
#include "areas/inventory/entry/inv_dialogs.h"

#include <cmath>

#include "areas/inventory/entry/ser_char_receipt.h"
#include "areas/inventory/views/item_trans_list.h"
#include "areas/items/chars/char_sql_builders.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/typed_number.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/ui/model/dialogs.h"

namespace inventory {

namespace {

void FocusIfPossible(ui::TForm& form, ui::TControl* control) {
  if (control && control->Visible() && control->Enabled()) form.SetActiveControl(control);
}

// Null and empty count as the same value, and outer blanks are ignored, so "RED " matches "RED"
// while an empty value matches only another empty one.
bool SameLineValue(const base::Variant& a, const base::Variant& b) {
  if (a.IsNullOrEmpty() || b.IsNullOrEmpty()) return a.IsNullOrEmpty() && b.IsNullOrEmpty();
  return base::Trim(a.AsString()) == base::Trim(b.AsString());
}

std::string QtyText(double qty) { return base::FloatToStr(qty); }

// The source row's value of the characteristic, by its name in upper case; null when the row lacks it.
base::Variant SourceValue(db::TDataSet* row, const items::TCharSpec& spec) {
  db::TField* field = row ? row->FindField(base::UpperCase(spec.GetName())) : nullptr;
  return field ? field->Value() : base::Variant::Null();
}

}  // namespace

// ---- shared

TFrmInvDialog::TFrmInvDialog(ui::TComponent* owner, int mode, const std::string& reference,
                             TItemHistTransType type)
    : ui::TForm(owner), itemInv_(std::make_unique<TDmItemInv>()), transType_(type), reference_(reference) {
  itemInv_->SetMode(mode);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(640);
  SetClientHeight(400);
  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 58);
  pnlTop->SetHint("Item Details");
  lblItemCd = coreui::MakeLabel(this, pnlTop, "lblItemCd", "Item ID:", 8, 8, 70);
  lblDescript = coreui::MakeLabel(this, pnlTop, "lblDescript", "Description:", 8, 32, 70);
  lblCost = coreui::MakeLabel(this, pnlTop, "lblCost", "Cost:", 420, 8, 40);
  edtItemCd = ui::Create<ui::TEdit>(this);
  edtDescript = ui::Create<ui::TEdit>(this);
  edtCost = ui::Create<ui::TEdit>(this);
  for (auto [edit, name, left, top, width] :
       {std::tuple{edtItemCd, "edtItemCd", 82, 6, 200}, std::tuple{edtDescript, "edtDescript", 82, 30, 330},
        std::tuple{edtCost, "edtCost", 464, 6, 100}}) {
    edit->SetName(name);
    edit->SetParent(pnlTop);
    edit->SetBounds(left, top, width, 21);
    edit->SetReadOnly(true);
  }
  pnlEdit = coreui::MakePanel(this, this, "pnlEdit", ui::TAlign::alTop, 34);
  lblTrxnCost = coreui::MakeLabel(this, pnlEdit, "lblTrxnCost", "Trxn Cost:", 8, 8, 60);
  edtTrxnCost = ui::Create<ui::TCurrencyEdit>(this);
  edtTrxnCost->SetName("edtTrxnCost");
  edtTrxnCost->SetParent(pnlEdit);
  edtTrxnCost->SetBounds(72, 6, 100, 21);
  edtTrxnCost->DisplayFormat = ",0.00;-,0.00";
  lblReference = coreui::MakeLabel(this, pnlEdit, "lblReference", "Reference:", 190, 8, 60);
  edtReference = ui::Create<ui::TEdit>(this);
  edtReference->SetName("edtReference");
  edtReference->SetParent(pnlEdit);
  edtReference->SetBounds(254, 6, 200, 21);
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnUpdate = coreui::MakeButton(this, pnlButtons, "btnUpdate", "&Update", "", 452, 8);
  btnCancel = coreui::MakeButton(this, pnlButtons, "btnCancel", "&Cancel", "", 544, 8);
  btnUpdate->OnClick = [this](ui::TComponent*) { btnUpdateClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) {
    // The question is asked only while Update is enabled, as that is how the form marks unsaved
    // changes. An OK result closes without it because the lines are about to be posted.
    if (ModalResult() == ui::mrOk || !btnUpdate->Enabled()) return;
    canClose = CanClose("close this screen");
  };
  transList_ = ui::Create<TItemTransList>(this, db::Session().FindDatabase(core::GetDatabaseName()));
}

TFrmInvDialog::~TFrmInvDialog() {
  // itemInv_ is destroyed as a member, before the ui::TForm base, so it lets go of the grid here
  // while the grid still exists.
  if (itemInv_) itemInv_->SetGrid(nullptr);
}

void TFrmInvDialog::AfterConstruction() {
  ui::TForm::AfterConstruction();
  // InitDialog is called here and not in the constructor, where a virtual call would not reach the
  // derived class.
  InitDialog();
}

void TFrmInvDialog::LoadItemDetails() {
  TDmItemInv& inv = ItemInv();
  db::TQuery& q = inv.qryItemInfo;
  q.Close();
  q.ParamByName("ITEMCODE").SetAsString(inv.GetItemCode());
  q.Open();
  const bool found = !q.Eof();
  edtItemCd->SetText(found ? q.FieldByName("ITEMCODE").AsString() : "");
  edtDescript->SetText(found ? q.FieldByName("DESCRIPT").AsString() : "");
  edtCost->SetText(found ? core::GetDecimalSettings().FormatMoney(false, inv.ItemAvgCost()) : "");
}

int TFrmInvDialog::ExecuteForItem(const std::string& itemCode) {
  // An unchanged code is not set again. The lines stay in ItemInv after the form closes, where
  // PostLines picks them up.
  if (ItemInv().GetItemCode() != itemCode) ItemInv().SetItemCode(itemCode);
  LoadForItem();
  return ShowModal();
}

void TFrmInvDialog::SetWording(const std::string& verb, const std::string& past, const std::string& gerund) {
  TDmItemInv& inv = ItemInv();
  inv.Noun = inv.Verb = verb;
  inv.Past = past;
  inv.Gerund = gerund;
}

bool TFrmInvDialog::CanClose(const std::string& verb) {
  return ui::MessageDlg("CAUTION: You have not updated your changes.\r\nAre you sure you wish to " + verb +
                            " and lose your changes?",
                        ui::TMsgDlgType::mtWarning, ui::mbYesNo) == ui::mrYes;
}

void TFrmInvDialog::SetUpdateEnabled(bool enabled) {
  btnUpdate->SetEnabled(enabled);
  UpdateCancelCaption();
}

void TFrmInvDialog::UpdateCancelCaption() { btnCancel->SetCaption(btnUpdate->Enabled() ? "&Cancel" : "&Close"); }

void TFrmInvDialog::btnCancelClick() {
  // Switching Update off first keeps OnCloseQuery from asking about lost changes.
  SetUpdateEnabled(false);
  if (IsModal()) SetModalResult(ui::mrCancel);
  else Close();
}

// Queues the lines as transactions and posts them as one batch. An exception from either step is
// shown to the user and gives false; an empty queue posts nothing and gives true. The list is
// emptied before and after, so nothing is left over for a second call.
bool TFrmInvDialog::PostLines() {
  TItemTransList& list = TransList();
  list.Clear();
  const double cost = edtTrxnCost->Value();
  const std::string reference = edtReference->Text();
  bool posted = true;
  try {
    // The header's cost and reference stand for every line.
    ItemInv().QueueTransactions(
        list, transType_,
        [cost, reference](ui::TComponent*, TItemTransList&, TTransRec& rec) {
          rec.Trans->TransCost = cost;
          rec.Trans->SetTransRef(reference);
        },
        this);
    if (list.GetCount() > 0) {
      list.DefaultTransDate = core::GetServerTimestamp();
      list.PostAll();
    }
  } catch (const std::exception& e) {
    posted = false;
    ui::MessageDlg("An error occured while " + errorVerb_ + " inventory.\r\n" + e.what() + "\r\nNo inventory was " +
                       errorPast_ + ".",
                   ui::TMsgDlgType::mtError, ui::mbOK);
  }
  list.Clear();
  return posted;
}

bool RunExecute(TFrmInvDialog& dialog, const std::string& itemCode, const std::string& caption) {
  if (!caption.empty()) dialog.SetCaption(caption);
  // False means cancelled as well as failed to post; PostLines has shown its message in the second
  // case.
  if (dialog.ExecuteForItem(itemCode) != ui::mrOk) return false;
  return dialog.PostLines();
}

// ---- decrease

TFrmInvIssue::TFrmInvIssue(ui::TComponent* owner, const std::string& reference, TItemHistTransType type)
    : TFrmInvDialog(owner, 0, reference, type) {
  SetName("frmInvIssue");
  SetCaption("Decrease Inventory");
  errorVerb_ = "Issuing";
  errorPast_ = "issued";
}

void TFrmInvIssue::InitDialog() {
  ItemInv().SetMode(0);
  // LoadForItem turns Update off once the lines are bound, and a line edit turns it on through
  // this callback.
  ItemInv().OnLineEdit = [this] { SetUpdateEnabled(true); };
  core::GetDecimalSettings().SetUnitCostDisplayFormat(edtTrxnCost);
  pnlEdit->SetEnabled(true);
  if (!grdLines) {
    grdLines = ui::Create<ui::TDBGrid>(this);
    grdLines->SetName("grdLines");
    grdLines->SetParent(this);
    grdLines->SetAlign(ui::TAlign::alClient);
  }
  grdLines->SetEnabled(true);
}

void TFrmInvIssue::LoadForItem() {
  TDmItemInv& inv = ItemInv();
  // The grid is cut off from its data source while Reset and Prepare run, and BindGrid connects it
  // again once the lines are ready.
  grdLines->SetDataSource(nullptr);
  inv.Reset();
  inv.Prepare(true);
  LoadItemDetails();
  edtTrxnCost->SetValue(inv.ItemAvgCost());
  edtReference->SetText(Reference());
  inv.BindGrid(grdLines);
  SetUpdateEnabled(false);
}

bool TFrmInvIssue::CheckBeforeUpdate() { return ItemInv().CheckLines(); }

void TFrmInvIssue::btnUpdateClick() {
  ItemInv().PostPendingEdit();
  pnlEdit->SetEnabled(false);
  grdLines->SetEnabled(false);
  bool ok = false;
  // The inputs are disabled during the check. An exception has to enable them again before it
  // passes on, or the form would stay open with dead controls.
  try {
    ok = CheckBeforeUpdate();
  } catch (...) {
    pnlEdit->SetEnabled(true);
    grdLines->SetEnabled(true);
    throw;
  }
  pnlEdit->SetEnabled(true);
  grdLines->SetEnabled(true);
  if (ok) SetModalResult(ui::mrOk);
}

void TFrmInvIssueReturn::LoadForItem() {
  TFrmInvIssue::LoadForItem();
  TDmItemInv& inv = ItemInv();
  db::TMemData& lines = inv.dxItemInv;
  bool found = false;
  // Looks for the preset location's line whose characteristics all equal the source row's. A
  // mismatch sets found back to false and the search goes on.
  for (lines.First(); !lines.Eof() && !found; lines.Next()) {
    if (!base::SameText(base::Trim(lines.FieldByName("ITEMLOC").AsString()), base::Trim(PresetLocation))) continue;
    found = true;
    if (inv.HasChars())
      for (items::TCharSpec* spec : inv.LineCharSpecs()) {
        const std::string column = items::CharColumnName(spec->GetName());
        if (!SameLineValue(lines.FieldByName(column).Value(), SourceValue(SourceRow, *spec))) found = false;
      }
    // Leaving here skips lines.Next(), so the cursor stays on the matching line, which the code
    // below reads and changes.
    if (found) break;
  }
  if (found && lines.FieldByName("NON_ISSUE").AsString() != "T") {
    const double stock = inv.HasQtyFactor ? inv.LineValue("CHARQTY") : inv.LineValue("QTYOH");
    if (stock > 0) {
      const double factor = inv.LineValue("MULTI_FACTOR");
      // The line quantity is entered before the factor is applied. With MaxQty 6, factor 2 and 10
      // on hand, the line gets 6 / 2 = 3; with QTYOH below MaxQty it gets the whole of stock. A
      // factor of 0 counts as 1 to avoid dividing by zero.
      inv.SetLineQty(inv.LineValue("QTYOH") >= MaxQty ? MaxQty / (factor == 0 ? 1 : factor) : stock);
      inv.PostPendingEdit();
    }
  }
  // These replace the average cost and the default reference that the base load filled in.
  edtTrxnCost->SetValue(inv.GetFixedCost());
  edtReference->SetText(inv.FixedReference);
}

bool TFrmInvIssueReturn::CheckBeforeUpdate() {
  if (!TFrmInvIssue::CheckBeforeUpdate()) return false;
  const double total = std::fabs(ItemInv().GetTotalMultiQty());
  // The margin absorbs floating-point error: 0.1 + 0.2 gives slightly more than 0.3 and must still
  // pass a limit of 0.3. The fabs above lets the limit hold for a negative total too.
  if (total > MaxQty + 1e-9) {
    ui::MessageDlg("Sorry - " + ItemInv().Past + " Qty cannot exceed " + QtyText(MaxQty) + ".",
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  return true;
}

void TFrmInvDecrease::InitDialog() {
  TFrmInvIssue::InitDialog();
  SetWording("Decrease", "Decreased", "Decreasing");
}

void TFrmInvDecrHardRef::InitDialog() {
  TFrmInvDecrease::InitDialog();
  // The reference is shown but cannot be changed; LoadForItem still fills it.
  edtReference->SetEnabled(false);
}

// ---- increase

TFrmInvReceipt::TFrmInvReceipt(ui::TComponent* owner, const std::string& reference, TItemHistTransType type)
    : TFrmInvDialog(owner, 1, reference, type) {
  SetName("frmInvReceipt");
  SetCaption("Increase Inventory");
  errorVerb_ = "receiving";
  errorPast_ = "received";
  pnlAddRemove = coreui::MakePanel(this, this, "pnlAddRemove", ui::TAlign::alTop, 32);
  btnAddLine = coreui::MakeButton(this, pnlAddRemove, "btnAddLine", "+", "Add New Line", 8, 4, 28);
  btnRemoveLine = coreui::MakeButton(this, pnlAddRemove, "btnRemoveLine", "-", "Remove Line", 40, 4, 28);
  btnAddLine->OnClick = [this](ui::TComponent*) { AddLineClick(); };
  btnRemoveLine->OnClick = [this](ui::TComponent*) { RemoveLineClick(); };
  pnlSerial = coreui::MakePanel(this, this, "pnlSerial", ui::TAlign::alTop, 32);
  lblSerQty = coreui::MakeLabel(this, pnlSerial, "lblSerQty", "  Receipt Qty", 8, 8, 80);
  edtSerQty = ui::Create<ui::TButtonEdit>(this);
  edtSerQty->SetName("edtSerQty");
  edtSerQty->SetParent(pnlSerial);
  edtSerQty->SetBounds(92, 5, 100, 21);
  edtSerQty->SetHint("Serialized Receipt Qty");
  edtSerQty->SetText("0");
  edtSerQty->OnButtonClick = [this](ui::TComponent*, int) { SerQtyButtonClick(); };
  edtSerQty->OnKeyPress = [this](ui::TComponent*, char32_t& key) { SerQtyKeyPress(key); };
  edtTrxnCost->OnKeyPress = [this](ui::TComponent*, char32_t& key) {
    // Takes digits, one decimal point, Backspace and Enter; setting key to 0 drops the rest, so a
    // minus sign cannot be typed.
    if (key == U'.') {
      if (edtTrxnCost->Text().find('.') != std::string::npos) key = 0;
    } else if (!(key >= U'0' && key <= U'9') && key != U'\b' && key != U'\r') {
      key = 0;
    }
  };
  OnShow = [this](ui::TComponent*) { FormShow(); };
}

void TFrmInvReceipt::InitDialog() {
  ItemInv().SetMode(1);
  core::GetDecimalSettings().SetUnitCostDisplayFormat(edtTrxnCost);
  pnlEdit->SetEnabled(true);
}

void TFrmInvReceipt::UpdateCancelCaption() {
  TFrmInvDialog::UpdateCancelCaption();
  btnCancel->SetHint(btnUpdate->Enabled() ? "Cancel Changes and Exit" : "Exit");
}

void TFrmInvReceipt::LoadForItem() {
  TDmItemInv& inv = ItemInv();
  if (grdLines) {
    // The lines module must let go of the old grid before it is freed, or it would keep a dangling
    // pointer. A new grid is then made for each load.
    inv.SetGrid(nullptr);
    grdLines->Free();
  }
  inv.Reset();
  inv.Prepare(false);
  LoadItemDetails();
  edtTrxnCost->SetValue(inv.ItemAvgCost());
  edtReference->SetText(Reference());
  grdLines = ui::Create<ui::TDBGrid>(this);
  grdLines->SetName("grdLines");
  grdLines->SetParent(this);
  grdLines->SetAlign(ui::TAlign::alClient);
  inv.BindGrid(grdLines);
  ApplyDefaultLocation();
  if (inv.HasSerial) {
    pnlAddRemove->SetVisible(inv.HasManualSerial);
    pnlSerial->SetVisible(true);
  } else {
    pnlAddRemove->SetVisible(true);
    pnlSerial->SetVisible(false);
  }
  SetUpdateEnabled(inv.GetLineCount() > 0);
}

void TFrmInvReceipt::ApplyDefaultLocation() {
  TDmItemInv& inv = ItemInv();
  // Serial items get no starting line, as their lines come from the serial dialogs.
  if (inv.HasSerial) return;
  inv.AppendLine();
  const std::string location = inv.GetReceiptLocation();
  if (!base::Trim(location).empty()) inv.SetLineLocation(location);
  inv.PostPendingEdit();
}

// Runs from OnShow, since LoadForItem does its work before the form is shown. Serial items start
// in the quantity box, others in the grid.
void TFrmInvReceipt::FormShow() {
  if (ItemInv().HasSerial && pnlSerial->Visible()) FocusIfPossible(*this, edtSerQty);
  else FocusIfPossible(*this, grdLines);
}

void TFrmInvReceipt::btnUpdateClick() {
  TDmItemInv& inv = ItemInv();
  inv.PostPendingEdit();
  // Each way out below calls enable(true) before it shows a message or moves the focus, since the
  // edits sit on these panels.
  auto enable = [this](bool on) {
    for (ui::TPanel* panel : {pnlEdit, pnlAddRemove, pnlSerial}) panel->SetEnabled(on);
  };
  enable(false);
  if (edtTrxnCost->Value() < 0) {
    enable(true);
    ui::MessageDlg("Sorry - The transaction cost cannot be negative.", ui::TMsgDlgType::mtError, ui::mbOK);
    FocusIfPossible(*this, edtTrxnCost);
    return;
  }
  if (base::Trim(edtReference->Text()).empty()) {
    enable(true);
    ui::MessageDlg("Sorry - Please enter a reference for this transaction.", ui::TMsgDlgType::mtError, ui::mbOK);
    FocusIfPossible(*this, edtReference);
    return;
  }
  const bool ok = inv.CheckLines();
  enable(true);
  if (!ok) {
    FocusIfPossible(*this, grdLines);
    return;
  }
  SetModalResult(ui::mrOk);
}

void TFrmInvReceipt::AddLineClick() {
  TDmItemInv& inv = ItemInv();
  if (inv.HasSerial && inv.HasManualSerial) {
    // The serial dialog may end with OK and no change in quantity, so the totals before and after
    // are compared, and Update is enabled only when they differ.
    const double before = inv.GetTotalQty();
    if (ShowSerCharReceiptSingle(inv) != ui::mrOk) return;
    const double total = inv.GetTotalQty();
    edtSerQty->SetText(QtyText(total));
    if (total != before) SetUpdateEnabled(true);
    return;
  }
  inv.AppendLine();
  SetUpdateEnabled(true);
}

void TFrmInvReceipt::RemoveLineClick() {
  TDmItemInv& inv = ItemInv();
  inv.DeleteLine();
  // Update goes off when the last line is removed, as nothing is left to post.
  SetUpdateEnabled(inv.GetLineCount() > 0);
  edtSerQty->SetText(QtyText(inv.GetTotalQty()));
}

void TFrmInvReceipt::SerQtyButtonClick() {
  SerialDialogDone(ShowSerCharReceipt(ItemInv(), base::StrToIntDef(base::Trim(edtSerQty->Text()), 0), 0));
}

void TFrmInvReceipt::SerQtyKeyPress(char32_t& key) {
  const char32_t typed = key;
  // The key is swallowed, so the box does not change by itself. SerialQtyAfterKey works out the
  // number the key leads to, the dialog opens with that, and the box is set only after OK; Cancel
  // leaves the old number.
  key = 0;
  int qty = 0, caret = 0;
  if (SerialQtyAfterKey(*edtSerQty, typed, qty, caret)) SerialDialogDone(ShowSerCharReceipt(ItemInv(), qty, caret));
}

void TFrmInvReceipt::SerialDialogDone(int result) {
  if (result != ui::mrOk) return;
  const double total = ItemInv().GetTotalQty();
  edtSerQty->SetText(QtyText(total));
  edtSerQty->SetSelStart(static_cast<int>(edtSerQty->Text().size()));
  edtSerQty->SetSelLength(0);
  SetUpdateEnabled(total > 0);
}

void TFrmInvReceiptReturn::LoadForItem() {
  TFrmInvReceipt::LoadForItem();
  TDmItemInv& inv = ItemInv();
  db::TMemData& lines = inv.dxItemInv;
  // A serial item has no starting line, as ApplyDefaultLocation skips it, so one is added if the
  // set is empty; otherwise the current line is put into edit state for the values below.
  if (lines.IsEmpty()) inv.AppendLine();
  else if (!lines.IsEditing()) lines.Edit();
  for (items::TCharSpec* spec : inv.LineCharSpecs()) {
    lines.FieldByName(items::CharColumnName(spec->GetName())).SetValue(SourceValue(SourceRow, *spec));
  }
  inv.SetLineQty(MaxQty);
  if (base::Trim(lines.FieldByName("ITEMLOC").AsString()).empty()) {
    const std::string location = inv.GetReceiptLocation();
    if (!base::Trim(location).empty()) inv.SetLineLocation(location);
  }
  inv.PostPendingEdit();
  const double max = MaxQty;
  db::TField& qty = lines.FieldByName("TRXN_QTY");
  auto validate = qty.OnValidate;
  // The limit is added in front of the field's earlier validator, which still runs for values that
  // pass. With a limit of 5, 5 is accepted and 5.5 throws; null skips the limit.
  qty.OnValidate = [max, validate](db::TField& field) {
    if (!field.IsNull() && field.AsFloat() > max) throw EDMItemInvException("Return Qty cannot exceed " + QtyText(max));
    if (validate) validate(field);
  };
  // What the grid's editor hands over is checked as text first: a spin or number editor only.
  qty.OnSetText = [&inv](db::TField& field, const std::string& text) {
    const ui::TGridColumn* column = inv.QtyColumn();
    if (column && column->Kind != ui::TColumnKind::ckSpin && column->Kind != ui::TColumnKind::ckText)
      throw EDMItemInvException("Cannot determine column type to validate Return Qty.");
    const std::string trimmed = base::Trim(text);
    if (trimmed.empty()) {
      field.SetValue(base::Variant::Null());
      return;
    }
    double value = 0;
    if (!core::TryReadTypedNumber(trimmed, value)) throw EDMItemInvException("Return Qty is not a valid number.");
    field.SetAsFloat(value);
  };
  // The spin editor gets the same upper limit; the validator above covers values that come another
  // way, such as typed text.
  if (ui::TGridColumn* column = inv.QtyColumn(); column && column->Kind == ui::TColumnKind::ckSpin) {
    column->MinValue = 0;
    column->MaxValue = max;
    column->PropertiesChanged();
  }
  edtTrxnCost->SetValue(inv.GetFixedCost());
  edtReference->SetText(inv.FixedReference);
  // Worked out again, since the line of a serial item was added after the base load set the
  // button.
  SetUpdateEnabled(inv.GetLineCount() > 0);
}

void TFrmInvIncrease::InitDialog() {
  TFrmInvReceipt::InitDialog();
  SetWording("Increase", "Increased", "Increasing");
}

void TFrmInvIncrHardRef::InitDialog() {
  TFrmInvIncrease::InitDialog();
  edtReference->SetEnabled(false);
}

}  // namespace inventory
