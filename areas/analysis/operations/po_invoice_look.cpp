#include "areas/analysis/operations/po_invoice_look.h"

#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/drop_down.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/stock_glyphs.h"

namespace analysis {

using core::SqlStr;

namespace {
constexpr int kInvReturn = 13, kInvUp = 38, kInvDown = 40;
}  // namespace

// ---- TPOInvoiceCrit

void TPOInvoiceCrit::AssignTo(coreui::TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  if (auto* d = dynamic_cast<TPOInvoiceCrit*>(&dest); d && d != this) {
    d->SupplierText = SupplierText;
    d->SetPOInvoiceNumText(GetPOInvoiceNumText());
  }
}

bool TPOInvoiceCrit::SameFilters(const coreui::TLookupCriteria& other) const {
  const auto* o = dynamic_cast<const TPOInvoiceCrit*>(&other);
  return TLookupCriteria::SameFilters(other) && o && o->SupplierText == SupplierText &&
         o->GetPOInvoiceNumText() == GetPOInvoiceNumText();
}

void TPOInvoiceCrit::DefineColumns() {
  AddColumn("INVNO", "Invoice No");
  AddColumn("SUPPNAME", "Supplier Name");
  AddColumn("TRADINGNAME", "Trading Name");
  AddColumn("INVDATE", "Invoice Date");
  AddColumn("AMOUNT", "Amount");
}

void TPOInvoiceCrit::AddFrom() {
  auto& b = Builder();
  b.AddFrom("SUPPINV", "SI");
  b.AddJoin("SUPPLIER S", "(S.SUPPNAME = SI.SUPPNAME)", "JOIN");
  b.AddJoin("SUPPINVDEL SD", "(SD.UNO = SI.UNO)", "LEFT JOIN");
}

void TPOInvoiceCrit::AddWhere() {
  Builder().SetWhereText({});
  if (Mode == smContains)
    AddFilterWhere();
  else
    AddKeyWhere();
}

void TPOInvoiceCrit::AddFilterWhere() {
  auto& b = Builder();
  if (!base::Trim(GetPOInvoiceNumText()).empty()) b.AddWhere("SI.INVNO CONTAINING " + SqlStr(GetPOInvoiceNumText()));
  const std::string supplier = base::UpperCase(base::Trim(SupplierText));
  if (!supplier.empty())
    b.AddWhere("((SI.SUPPNAME CONTAINING " + SqlStr(supplier) + ") OR (S.TRADINGNAME CONTAINING " + SqlStr(supplier) +
               "))");
}

void TPOInvoiceCrit::AddKeyWhere() {
  Builder().AddWhere("SI.INVNO LIKE " + SqlStr(base::UpperCase(GetKeyText()) + "%"));
}

void TPOInvoiceCrit::BuildList(bool count) {
  auto& b = Builder();
  b.Clear();
  if (count) {
    b.AddColumn("COUNT(*)");
  } else {
    // An invoice of several lines is listed once.
    b.Distinct = true;
    for (const char* c : {"SI.INVNO", "SI.SUPPNAME", "S.TRADINGNAME", "SI.INVDATE", "SI.AMOUNT"}) b.AddColumn(c);
  }
  AddFrom();
  AddWhere();
  if (!count) b.AddOrderBy("SI.INVNO");
}

// Counted as listed: one per invoice, however many lines it has.
void TPOInvoiceCrit::BuildListCountSql(std::string& sql) {
  BuildList(false);
  sql = "SELECT COUNT(*) FROM (" + Builder().GetSQL() + ")";
}

void TPOInvoiceCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  b.AddFrom("SUPPINV", "SI");
  b.AddWhere("SI.INVNO = " + SqlStr(key));
  sql = b.GetSQL();
}

// ---- TFrmPopDrpPOInvoiceLook

TFrmPopDrpPOInvoiceLook::TFrmPopDrpPOInvoiceLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetName("FrmPopDrpPOInvoiceLook");
  SetCaption("PO Invoice Lookup");
  pnlControls = new ui::TPanel(this);
  pnlControls->SetName("pnlControls");
  pnlControls->SetParent(this);
  pnlControls->SetBounds(0, 0, Width(), 48);
  pnlControls->BevelOuter = ui::TBevelCut::bvNone;
  pnlControls->SetAlign(ui::TAlign::alBottom);
  auto label = [this](const std::string& caption, int left) {
    auto* l = new ui::TLabel(this);
    l->SetParent(pnlControls);
    l->SetCaption(caption);
    l->SetBounds(left, 2, 120, 15);
  };
  auto edit = [this](const std::string& name, int left, int width) {
    auto* e = new ui::TButtonEdit(this);
    e->SetName(name);
    e->SetParent(pnlControls);
    e->SetBounds(left, 20, width, 21);
    e->Buttons(0) = ui::GlyphButton(ui::TStockGlyph::Clear, "Clear");
    e->ButtonsChanged();
    e->OnChange = [this](ui::TComponent*) { edtChange(); };
    e->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { edtKeyDown(key, shift); };
    e->OnButtonClick = [this, e](ui::TComponent*, int) { edtButtonClick(e); };
    return e;
  };
  label("PO Invoice No", 6);
  edtPOInvoiceNum = edit("edtPOInvoiceNum", 6, 150);
  edtPOInvoiceNum->SetCharCase(ui::TEditCharCase::ecUpperCase);
  label("Supplier", 166);
  edtSuppName = edit("edtSuppName", 166, 300);
  edtSuppName->SetAnchors(ui::akLeft | ui::akTop | ui::akRight);
  timEditChange = new ui::TTimer(this);
  timEditChange->SetInterval(300);
  timEditChange->SetEnabled(false);
  timEditChange->OnTimer = [this](ui::TComponent*) { timEditChangeTimer(); };
  pnlTop->Hide();  // the two edits take the search box's place
}

void TFrmPopDrpPOInvoiceLook::InitForm() {
  TFrmPopDrpSQLLookup::InitForm();
  // The drop-down host takes the form's width and remembers it.
  SetWidth(700);
  if (Host()) {
    Host()->SetWidth(700);
    Host()->DefMaxWidth = 700;
  }
}

void TFrmPopDrpPOInvoiceLook::DoShow() {
  TFrmPopDrpSQLLookup::DoShow();
  FocusDroppedDown();
}

// The search edit is hidden: what is typed at once goes into the invoice number.
void TFrmPopDrpPOInvoiceLook::FocusDroppedDown() {
  if (edtPOInvoiceNum->CanFocus()) edtPOInvoiceNum->SetFocus();
}

void TFrmPopDrpPOInvoiceLook::BeforePopup() {
  settingControls_ = true;
  edtPOInvoiceNum->SetText({});
  edtSuppName->SetText({});
  settingControls_ = false;
  timEditChange->SetEnabled(false);
  TFrmPopDrpSQLLookup::BeforePopup();
}

void TFrmPopDrpPOInvoiceLook::CopyControlsToCriteria() {
  TFrmPopDrpSQLLookup::CopyControlsToCriteria();
  auto& c = dynamic_cast<TPOInvoiceCrit&>(Criteria());
  c.SupplierText = base::Trim(edtSuppName->Text());
  c.SetPOInvoiceNumText(base::Trim(edtPOInvoiceNum->Text()));
}

void TFrmPopDrpPOInvoiceLook::CopyCriteriaToControls() {
  TFrmPopDrpSQLLookup::CopyCriteriaToControls();
  const auto& c = dynamic_cast<TPOInvoiceCrit&>(Criteria());
  settingControls_ = true;
  edtPOInvoiceNum->SetText(c.GetPOInvoiceNumText());
  edtSuppName->SetText(c.SupplierText);
  settingControls_ = false;
}

// Each change starts the interval afresh, so a burst of typing runs one search.
void TFrmPopDrpPOInvoiceLook::edtChange() {
  if (settingControls_ || IsSearchBusy() || !(Visible() || InHost())) return;
  timEditChange->SetEnabled(false);
  timEditChange->SetEnabled(true);
}

void TFrmPopDrpPOInvoiceLook::timEditChangeTimer() {
  timEditChange->SetEnabled(false);
  RunSearch();
}

void TFrmPopDrpPOInvoiceLook::edtKeyDown(int& key, ui::TShiftState) {
  if (key == kInvReturn) {
    key = 0;
    Accept();
    return;
  }
  if (key != kInvUp && key != kInvDown) return;
  if (qryList.Active() && !qryList.IsEmpty()) {
    if (key == kInvUp && !qryList.Bof()) qryList.Prior();
    if (key == kInvDown && !qryList.Eof()) qryList.Next();
    if (grdList->CanFocus()) grdList->SetFocus();
  }
  key = 0;
}

}  // namespace analysis
