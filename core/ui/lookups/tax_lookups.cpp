#include "core/ui/lookups/tax_lookups.h"

#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/lookup_filter_controls.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "platform/base/strings.h"

namespace coreui {

using core::SqlStr;
using core::GetTaxSettings;

// ---- TTaxCodeCrit

void TTaxCodeCrit::AssignTo(TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  if (auto* d = dynamic_cast<TTaxCodeCrit*>(&dest); d && d != this) {
    d->Taxable = Taxable;
    d->NonTaxable = NonTaxable;
    d->ActiveCodes = ActiveCodes;
    d->InactiveCodes = InactiveCodes;
    d->ExcludeDefaultSales = ExcludeDefaultSales;
    d->ExcludeDefaultPurchase = ExcludeDefaultPurchase;
    d->ShippingOnly = ShippingOnly;
  }
}

void TTaxCodeCrit::ClearSearchTexts() {
  TLookupCriteria::ClearSearchTexts();
  Taxable = NonTaxable = ActiveCodes = true;
  InactiveCodes = false;
}

bool TTaxCodeCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TTaxCodeCrit*>(&other);
  return o && o->Taxable == Taxable && o->NonTaxable == NonTaxable && o->ActiveCodes == ActiveCodes &&
         o->InactiveCodes == InactiveCodes && o->ExcludeDefaultSales == ExcludeDefaultSales &&
         o->ExcludeDefaultPurchase == ExcludeDefaultPurchase && o->ShippingOnly == ShippingOnly;
}

void TTaxCodeCrit::DefineColumns() {
  AddColumn("TAXACTC", "Tax Code");
  AddColumn("DESCRIPT", "Description");
  AddColumn("CODETAXRATE", "Tax Rate").DisplayFormat = "0.####,%;-0.####,%";
  AddColumn("TAXSHIP", "Tax Shipping").CheckBox = true;
}

void TTaxCodeCrit::AddFrom() { Builder().AddFrom("TAXACT", "T"); }

void TTaxCodeCrit::AddFilters() {
  auto& b = Builder();
  if (!(Taxable && NonTaxable)) b.AddWhere(Taxable ? "T.NONTAX = 'F'" : "T.NONTAX = 'T'");
  if (!(ActiveCodes && InactiveCodes)) b.AddWhere(ActiveCodes ? "T.TAXACT_ACTIVE = 'T'" : "T.TAXACT_ACTIVE = 'F'");
  if (ShippingOnly)
    b.AddWhere("((T.TAXSHIP = 'T') or (T.TAXACTC = " + SqlStr(GetTaxSettings().NonTaxShippingTaxCode()) + "))");
  if (ExcludeDefaultSales) b.AddWhere("T.TAXACTC <> " + SqlStr(GetTaxSettings().DefaultSalesTaxCode()));
  if (ExcludeDefaultPurchase) b.AddWhere("T.TAXACTC <> " + SqlStr(GetTaxSettings().DefaultPurchaseTaxCode()));
}

void TTaxCodeCrit::AddContainsWhere() {
  if (!base::Trim(ContainsText).empty()) {
    const std::string text = SqlStr(GetContainsText());
    Builder().AddWhere("(T.TAXACTC CONTAINING " + text + " or T.DESCRIPT CONTAINING " + text + ")");
  }
  AddFilters();
}

void TTaxCodeCrit::AddKeyWhere() {
  Builder().AddWhere(BeginsWithCondition("T.TAXACTC", GetKeyText()));
  AddFilters();
}

void TTaxCodeCrit::AddColumns() {
  for (const char* c : {"T.TAXACTC", "T.DESCRIPT", "T.CODETAXRATE", "T.TAXSHIP", "T.TAXACT_ACTIVE"})
    Builder().AddColumn(c);
}

void TTaxCodeCrit::AddOrderBy() { Builder().AddOrderBy("T.TAXACTC"); }

void TTaxCodeCrit::AddKeyCountWhere(const std::string& key) {
  Builder().AddWhere("UPPER(T.TAXACTC) = " + SqlStr(base::UpperCase(key)));
  AddFilters();
}

// ---- TFrmPopDrpTaxCodeLook

TFrmPopDrpTaxCodeLook::TFrmPopDrpTaxCodeLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Tax Code Lookup");
  pnlFilt = NewBottomFilterPanel(this, "pnlFilt", 24);
  Bevel1 = new ui::TBevel(this);
  Bevel1->SetName("Bevel1");
  Bevel1->SetParent(pnlFilt);
  Bevel1->SetBounds(0, 0, pnlFilt->Width(), 2);
  struct TBoxDef {
    ui::TCheckBox*& box;
    const char *name, *caption, *hint;
    bool checked;
  } boxes[] = {
      {chkTax, "chkTax", "Taxable", "Show / Hide Non-Taxable Tax Codes", true},
      {chkNonTax, "chkNonTax", "Non-Taxable", "Show / Hide Non-Taxable Tax Codes", true},
      {chkActive, "chkActive", "Active", "Show / Hide Active Tax Codes", true},
      {chkInActive, "chkInActive", "InActive", "Show / Hide InActive Tax Codes", false},
  };
  int left = 7;
  for (TBoxDef& def : boxes) {
    def.box = new ui::TCheckBox(this);
    def.box->SetName(def.name);
    def.box->SetParent(pnlFilt);
    def.box->SetCaption(def.caption);
    def.box->SetHint(def.hint);
    def.box->ShowHint = true;
    def.box->SetBounds(left, 4, 90, 17);
    def.box->SetChecked(def.checked);
    left += 95;
  }
  chkTax->OnClick = [this](ui::TComponent*) { chkTaxClick(); };
  chkNonTax->OnClick = [this](ui::TComponent*) { chkNonTaxClick(); };
  chkActive->OnClick = [this](ui::TComponent*) { chkActiveClick(); };
  chkInActive->OnClick = [this](ui::TComponent*) { chkInActiveClick(); };
}

void TFrmPopDrpTaxCodeLook::CopyFlagsTo(TLookupCriteria& criteria) const {
  auto& c = dynamic_cast<TTaxCodeCrit&>(criteria);
  c.Taxable = chkTax->Checked();
  c.NonTaxable = chkNonTax->Checked();
  c.ActiveCodes = chkActive->Checked();
  c.InactiveCodes = chkInActive->Checked();
  c.ExcludeDefaultSales = ExcludeDefaultSales;
  c.ExcludeDefaultPurchase = ExcludeDefaultPurchase;
  c.ShippingOnly = shippingOnly_;
}

std::unique_ptr<TLookupCriteria> TFrmPopDrpTaxCodeLook::CreateCriteria() { return NewCriteria<TTaxCodeCrit>(); }

void TFrmPopDrpTaxCodeLook::CopyCriteriaToControls() {
  TFrmPopDrpSQLLookup::CopyCriteriaToControls();
  const auto& c = dynamic_cast<TTaxCodeCrit&>(Criteria());
  inPairClick_ = true;  // the boxes take the criteria as they are; no search per box
  chkTax->SetChecked(c.Taxable);
  chkNonTax->SetChecked(c.NonTaxable);
  chkActive->SetChecked(c.ActiveCodes);
  chkInActive->SetChecked(c.InactiveCodes);
  inPairClick_ = false;
  ExcludeDefaultSales = c.ExcludeDefaultSales;
  ExcludeDefaultPurchase = c.ExcludeDefaultPurchase;
  shippingOnly_ = c.ShippingOnly;
}

void TFrmPopDrpTaxCodeLook::PairClick(ui::TCheckBox& clicked, ui::TCheckBox& other) {
  if (inPairClick_) return;
  inPairClick_ = true;
  KeepOneOfPairChecked(clicked, other);
  inPairClick_ = false;
  if (IsSearchBusy() || (!Showing() && !qryList.Active())) return;  // no list yet: the next search filters
  if (RunSearch() > 0 && grdList->CanFocus()) grdList->SetFocus();
}

void TFrmPopDrpTaxCodeLook::chkTaxClick() { PairClick(*chkTax, *chkNonTax); }
void TFrmPopDrpTaxCodeLook::chkNonTaxClick() { PairClick(*chkNonTax, *chkTax); }
void TFrmPopDrpTaxCodeLook::chkActiveClick() { PairClick(*chkActive, *chkInActive); }
void TFrmPopDrpTaxCodeLook::chkInActiveClick() { PairClick(*chkInActive, *chkActive); }

void TFrmPopDrpTaxCodeLook::SetActiveOnly(bool value) {
  activeOnly_ = value;
  chkActive->SetVisible(!value);
  chkInActive->SetVisible(!value);
  if (value && !(chkActive->Checked() && !chkInActive->Checked())) {
    chkActive->SetChecked(true);
    chkInActive->SetChecked(false);
  }
}

void TFrmPopDrpTaxCodeLook::SetNonTaxableOnly(bool value) {
  nonTaxableOnly_ = value;
  chkTax->SetVisible(!value);
  chkNonTax->SetVisible(!value);
  if (value) {
    chkNonTax->SetChecked(true);
    chkTax->SetChecked(false);
  }
  CopyControlsToCriteria();
}

void TFrmPopDrpTaxCodeLook::SetShippingOnly(bool value) {
  shippingOnly_ = value;
  CopyControlsToCriteria();
}

std::string TFrmPopDrpTaxCodeLook::GetTaxCode() { return LookupFieldText(*this, "TAXACTC"); }

// ---- TTaxGroupCrit

void TTaxGroupCrit::DefineColumns() {
  AddColumn("GRPCODE", "Group Code");
  AddColumn("DESCRPT", "Description");
}

void TTaxGroupCrit::AddFrom() { Builder().AddFrom("TAXGRPS", "G"); }

void TTaxGroupCrit::AddContainsWhere() {
  if (base::Trim(ContainsText).empty()) return;
  const std::string text = SqlStr(GetContainsText());
  Builder().AddWhere("(G.GRPCODE CONTAINING " + text + " or G.DESCRPT CONTAINING " + text + ")");
}

void TTaxGroupCrit::AddKeyWhere() { Builder().AddWhere(BeginsWithCondition("G.GRPCODE", GetKeyText())); }

void TTaxGroupCrit::AddColumns() {
  Builder().AddColumn("G.GRPCODE");
  Builder().AddColumn("G.DESCRPT");
}

void TTaxGroupCrit::AddOrderBy() { Builder().AddOrderBy("G.GRPCODE"); }

void TTaxGroupCrit::AddKeyCountWhere(const std::string& key) {
  Builder().AddWhere("UPPER(G.GRPCODE) = " + SqlStr(base::UpperCase(key)));
}

TFrmPopDrpTaxGroupLook::TFrmPopDrpTaxGroupLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Tax Group Lookup");
}

std::string TFrmPopDrpTaxGroupLook::GetGroupCode() { return LookupFieldText(*this, "GRPCODE"); }

void TTaxAuthCrit::DefineColumns() {
  AddColumn("TAXAUTH", "Tax Authority");
  AddColumn("POD", "Print Detail").CheckBox = true;
  AddColumn("SUPPNAME", "Supplier");
}

void TTaxAuthCrit::AddColumns() {
  for (const char* column : {"A.TAXAUTH", "A.SUPPNAME", "A.UID", "A.POD"}) Builder().AddColumn(column);
}

void TTaxAuthCrit::AddFrom() { Builder().AddFrom("TAXAUTHRT", "A"); }

void TTaxAuthCrit::AddContainsWhere() {
  if (base::Trim(ContainsText).empty()) return;
  const std::string text = SqlStr(GetContainsText());
  Builder().AddWhere("(A.TAXAUTH CONTAINING " + text + " or A.SUPPNAME CONTAINING " + text + ")");
}

void TTaxAuthCrit::AddKeyWhere() { Builder().AddWhere(BeginsWithCondition("A.TAXAUTH", GetKeyText())); }

void TTaxAuthCrit::AddOrderBy() { Builder().AddOrderBy("A.TAXAUTH"); }

void TTaxAuthCrit::AddKeyCountWhere(const std::string& key) {
  Builder().AddWhere("UPPER(A.TAXAUTH) = " + SqlStr(base::UpperCase(key)));
}

TFrmPopDrpTaxAuthLook::TFrmPopDrpTaxAuthLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Tax Authority Lookup");
}

std::string TFrmPopDrpTaxAuthLook::GetTaxAuth() { return LookupFieldText(*this, "TAXAUTH"); }

}  // namespace coreui
