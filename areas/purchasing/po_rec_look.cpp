/*
 * Finds the purchase order to receive against. The criteria class turns number, supplier and
 * status filters into list and count SQL; the form holds the controls and copies them into the
 * criteria before a search. Typing starts a short timer whose expiry runs the search, while a
 * click on a status box searches at once. Code that sets the controls itself raises
 * settingControls_ so that the change handlers stay quiet.
 */
#include "areas/purchasing/po_rec_look.h"

#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/lookup_conditions.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/stock_glyphs.h"

namespace purchasing {

using core::SqlStr;

namespace {
// Key codes of the edits' navigation.
constexpr int kReturn = 13, kUp = 38, kDown = 40;
}  // namespace

// ---- TPOCrit

// Purchasing lists are short-lived working lists: one page of 500 whatever the system-wide page size.
TPOCrit::TPOCrit() {
  PageSize = 500;
  CaseSensitive = false;
}

void TPOCrit::Clear() {
  TLookupCriteria::Clear();
  // Set again after the base has cleared, so the page stays at 500 rows whatever the base leaves
  // there.
  PageSize = 500;
}

// The base part is copied for every target; the order filters follow only if the target is a
// TPOCrit as well. StatusList is left out because AddContainsWhere rebuilds it from the flags.
void TPOCrit::AssignTo(coreui::TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  if (auto* d = dynamic_cast<TPOCrit*>(&dest); d && d != this) {
    d->Opened = Opened;
    d->Printed = Printed;
    d->Closed = Closed;
    d->ClosedOffered = ClosedOffered;
    d->SupplierText = SupplierText;
    d->ContainsText = ContainsText;
  }
}

// Criteria of another type never compare equal, since the failed cast yields null.
bool TPOCrit::SameFilters(const coreui::TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TPOCrit*>(&other);
  return o && TLookupCriteria::SameFilters(other) && o->Opened == Opened && o->Printed == Printed &&
         o->Closed == Closed && o->ClosedOffered == ClosedOffered && o->SupplierText == SupplierText &&
         o->ContainsText == ContainsText;
}

void TPOCrit::DefineColumns() {
  AddColumn("PONUM", "PO No").Width = 170;
  AddColumn("SUPPNAME", "Supplier Name");
  AddColumn("TRADINGNAME", "Trading Name");
  AddColumn("STATUS", "Status").Width = 120;
  AddColumn("REQDATE", "PO Due Date").Width = 150;
  AddColumn("DESCRIPT", "Description");
  AddColumn("CONTACT", "Contact");
  AddColumn("ADDR1", "Address");
}

void TPOCrit::AddFrom() {
  Builder().AddFrom("PORDER", "PO");
  // An inner join: an order whose SUPPNAME has no SUPPLIER row appears neither in the list nor in
  // the counts.
  Builder().AddJoin("SUPPLIER S", "(PO.SUPPNAME = S.SUPPNAME)", "JOIN");
}

// Blank texts add no condition. With number "12", supplier "ac" and the default flags, the
// conditions are PONUM containing '12', either supplier name containing 'AC', and a status of
// Opened or Printed.
void TPOCrit::AddContainsWhere() {
  auto& b = Builder();
  const std::string poNum = base::Trim(ContainsText);
  if (!poNum.empty()) b.AddWhere("PO.PONUM CONTAINING " + SqlStr(poNum));
  const std::string supplier = base::UpperCase(base::Trim(SupplierText));
  if (!supplier.empty())
    b.AddWhere("((S.SUPPNAME CONTAINING " + SqlStr(supplier) + ") OR (S.TRADINGNAME CONTAINING " + SqlStr(supplier) +
               "))");
  // Emptied first, because the list is a member and would otherwise keep the statuses of the
  // previous build.
  StatusList.Clear();
  if (Opened) StatusList.Add("Opened");
  if (Printed) StatusList.Add("Printed");
  if (Closed) StatusList.Add("Closed");
  const std::string in = coreui::InCondition("PO.STATUS", StatusList);
  if (!in.empty()) b.AddWhere(in);
}

// Matches the beginning of the number: "po1" becomes LIKE 'PO1%'. Status and supplier filters play
// no part in this mode.
void TPOCrit::AddKeyWhere() {
  Builder().AddWhere("PO.PONUM LIKE " + SqlStr(base::UpperCase(KeyText) + "%"));
}

void TPOCrit::AddModeWhere() {
  // Drops the conditions already in the builder, so the two modes never mix.
  Builder().SetWhereText({});
  if (Mode == smContains)
    AddContainsWhere();
  else
    AddKeyWhere();
}

// Serves both list statements; they differ only through Mode, which AddModeWhere reads.
void TPOCrit::BuildList() {
  auto& b = Builder();
  b.Clear();
  for (const char* c : {"PO.PONUM", "PO.SUPPNAME", "PO.STATUS", "PO.REQDATE", "PO.DESCRIPT", "PO.CONTACT", "PO.ADDR1",
                        "S.TRADINGNAME"})
    b.AddColumn(c);
  AddFrom();
  AddModeWhere();
  b.AddOrderBy("PO.PONUM");
}

void TPOCrit::BuildListSql() { BuildList(); }
void TPOCrit::BuildKeyListSql() { BuildList(); }

// Uses the same FROM and WHERE steps as BuildList, so the count agrees with the rows listed. A
// change to one belongs in the other.
void TPOCrit::BuildListCountSql(std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  AddFrom();
  AddModeWhere();
  sql = b.GetSQL();
}

void TPOCrit::BuildKeyListCountSql(std::string& sql) { BuildListCountSql(sql); }

// Tests one exact number, upper-cased, regardless of the status flags: a closed order is counted
// too.
void TPOCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  AddFrom();
  b.AddWhere("PO.PONUM = " + SqlStr(base::UpperCase(key)));
  sql = b.GetSQL();
}

// ---- TFrmPopDrpPORecLook

TFrmPopDrpPORecLook::TFrmPopDrpPORecLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetName("FrmPopDrpPORecLook");
  SetCaption("PO Receipt Lookup");
  pnlCrit = new ui::TPanel(this);
  pnlCrit->SetName("pnlCrit");
  pnlCrit->SetParent(this);
  pnlCrit->SetBounds(0, 0, Width(), 52);
  pnlCrit->BevelOuter = ui::TBevelCut::bvNone;
  pnlCrit->SetAlign(ui::TAlign::alTop);
  auto label = [this](const std::string& caption, int left, int top) {
    auto* l = new ui::TLabel(this);
    l->SetParent(pnlCrit);
    l->SetCaption(caption);
    l->SetBounds(left, top, 50, 15);
  };
  // Both edits share these handlers, so number and supplier react alike to typing, to the arrow
  // keys and to the clear button.
  auto edit = [this](const std::string& name, int left, int top, int width) {
    auto* e = new ui::TButtonEdit(this);
    e->SetName(name);
    e->SetParent(pnlCrit);
    e->SetBounds(left, top, width, 21);
    e->Buttons(0) = ui::GlyphButton(ui::TStockGlyph::Clear, "Clear");
    e->ButtonsChanged();
    e->OnChange = [this](ui::TComponent*) { EditChange(); };
    e->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { EditKeyDown(key, shift); };
    e->OnButtonClick = [e](ui::TComponent*, int) { e->SetText(""); };
    return e;
  };
  label("PO No", 6, 6);
  edtPONum = edit("edtPONum", 56, 3, 130);
  edtPONum->SetCharCase(ui::TEditCharCase::ecUpperCase);
  label("Supplier", 196, 6);
  edtSuppName = edit("edtSuppName", 250, 3, 180);
  auto box = [this](const std::string& name, const std::string& caption, int left) {
    auto* c = new ui::TCheckBox(this);
    c->SetName(name);
    c->SetParent(pnlCrit);
    c->SetCaption(caption);
    c->SetBounds(left, 30, 80, 17);
    return c;
  };
  chxOpened = box("chxOpened", "Opened", 56);
  chxPrinted = box("chxPrinted", "Printed", 146);
  chxClosed = box("chxClosed", "Closed", 236);
  // Ticked before the click handlers are attached, so setting the defaults cannot start a search.
  chxOpened->SetChecked(true);
  chxPrinted->SetChecked(true);
  chxClosed->Hide();
  chxOpened->OnClick = [this](ui::TComponent*) { chxOpenedClick(); };
  chxPrinted->OnClick = [this](ui::TComponent*) { chxPrintedClick(); };
  chxClosed->OnClick = [this](ui::TComponent*) { chxClosedClick(); };
  timEditChange = new ui::TTimer(this);
  timEditChange->SetInterval(300);
  timEditChange->SetEnabled(false);
  timEditChange->OnTimer = [this](ui::TComponent*) { timEditChangeTimer(); };
  pnlTop->Hide();  // the PO number edit takes the search box's place
}

void TFrmPopDrpPORecLook::InitForm() {
  TFrmPopDrpSQLLookup::InitForm();
  SetWidth(600);  // the drop-down host takes the form's width
}

void TFrmPopDrpPORecLook::DoShow() {
  TFrmPopDrpSQLLookup::DoShow();
  if (edtPONum->CanFocus()) edtPONum->SetFocus();
}

// Returns the controls to their defaults under the guard flag. Criteria() must be a TPOCrit or
// derive from it, as the reference cast throws otherwise.
void TFrmPopDrpPORecLook::ResetControls() {
  settingControls_ = true;
  chxOpened->SetChecked(true);
  chxPrinted->SetChecked(true);
  chxClosed->SetChecked(false);
  chxClosed->SetVisible(dynamic_cast<TPOCrit&>(Criteria()).ClosedOffered);
  edtPONum->SetText("");
  edtSuppName->SetText("");
  settingControls_ = false;
  // Drops a search still pending from earlier typing.
  timEditChange->SetEnabled(false);
}

void TFrmPopDrpPORecLook::BeforePopup() {
  ResetControls();
  TFrmPopDrpSQLLookup::BeforePopup();
}

// Leaves criteria of another type untouched. ClosedOffered travels as the visibility of the Closed
// box, the reverse of what CopyCriteriaToControls does.
void TFrmPopDrpPORecLook::CopyFlagsTo(coreui::TLookupCriteria& criteria) const {
  auto* c = dynamic_cast<TPOCrit*>(&criteria);
  if (!c) return;
  c->Opened = chxOpened->Checked();
  c->Printed = chxPrinted->Checked();
  c->Closed = chxClosed->Checked();
  c->ClosedOffered = chxClosed->Visible();
  c->SupplierText = base::Trim(edtSuppName->Text());
  c->SetPONumText(base::Trim(edtPONum->Text()));
}

void TFrmPopDrpPORecLook::CopyControlsToCriteria() {
  TFrmPopDrpSQLLookup::CopyControlsToCriteria();
  CopyFlagsTo(Criteria());
}

void TFrmPopDrpPORecLook::CopyCriteriaToControls() {
  TFrmPopDrpSQLLookup::CopyCriteriaToControls();
  auto& c = dynamic_cast<TPOCrit&>(Criteria());
  settingControls_ = true;
  chxOpened->SetChecked(c.Opened);
  chxPrinted->SetChecked(c.Printed);
  chxClosed->SetChecked(c.Closed);
  chxClosed->SetVisible(c.ClosedOffered);
  edtPONum->SetText(c.GetPONumText());
  edtSuppName->SetText(c.SupplierText);
  settingControls_ = false;
}

int TFrmPopDrpPORecLook::DropDownUnder(const ui::TControl& control, coreui::TPopDrpCloseEvent onClose) {
  // Reset before the search, so the list opens on the default statuses and not on the filters of
  // the previous use.
  ResetControls();
  const int rows = DropDownSearch(control, "", std::move(onClose));
  if (edtPONum->CanFocus()) edtPONum->SetFocus();
  return rows;
}

// Whether GetKeyValue succeeded is not reported; the caller gets the key as it was left, which
// starts out empty.
std::string TFrmPopDrpPORecLook::GetPONumber() {
  std::string key;
  GetKeyValue(key);
  return key;
}

void TFrmPopDrpPORecLook::EditChange() {
  if (settingControls_ || IsSearchBusy() || !(Visible() || InHost())) return;
  // Off and on again restarts the 300 ms wait: keystrokes at 0, 100 and 200 ms lead to one search
  // at about 500 ms.
  timEditChange->SetEnabled(false);
  timEditChange->SetEnabled(true);
}

void TFrmPopDrpPORecLook::timEditChangeTimer() {
  // Stopped first, so that one pause in typing runs one search and the timer does not repeat.
  timEditChange->SetEnabled(false);
  RunSearch();
}

// Return accepts the current row; Up and Down move the list by one row and hand it the focus.
// Handled keys are set to 0 so the edit does not process them as well.
void TFrmPopDrpPORecLook::EditKeyDown(int& key, ui::TShiftState shift) {
  if (key == kReturn) {
    key = 0;
    Accept();
    return;
  }
  if (key != kUp && key != kDown) return;
  if (qryList.Active() && !qryList.IsEmpty()) {
    if (key == kUp && !qryList.Bof()) qryList.Prior();
    if (key == kDown && !qryList.Eof()) qryList.Next();
    if (grdList->CanFocus()) grdList->SetFocus();
  }
  key = 0;
}

// At least one of Opened and Printed stays ticked unless the lookup also offers closed orders.
void TFrmPopDrpPORecLook::StatusBoxClick(ui::TCheckBox* clicked, ui::TCheckBox* other) {
  if (settingControls_ || IsSearchBusy()) return;
  if (!chxClosed->Visible() && !clicked->Checked() && !other->Checked()) {
    // Ticking the other box would come back here as its own click; the flag leaves a single Rerun
    // for both changes.
    settingControls_ = true;
    other->SetChecked(true);
    settingControls_ = false;
  }
  Rerun();
}

void TFrmPopDrpPORecLook::chxClosedClick() {
  if (settingControls_ || IsSearchBusy()) return;
  Rerun();
}

void TFrmPopDrpPORecLook::Rerun() {
  // A form that is neither visible nor hosted runs no query.
  if (Visible() || InHost()) RunSearch();
}

}  // namespace purchasing
