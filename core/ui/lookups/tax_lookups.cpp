/*
 * Builds the where conditions, columns and forms for choosing tax codes, tax groups and tax
 * authorities. The criteria constructors hand a static table description to their keyed base,
 * which leaves the group and authority lookups with little more than columns and a caption. For
 * tax codes, box clicks go through PairBoxClick, CopyFlagsTo moves the box states and the form's
 * own flags into the criteria, and AddKeyFilters turns them into SQL. CopyCriteriaToControls runs
 * the other way, under a guard flag so that setting the boxes does not start searches.
 */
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

static const TKeyedLookupTable taxCodeTable{
    "TAXACT",
    "T",
    "T.TAXACTC",
    "T.DESCRIPT",
    {"T.TAXACTC", "T.DESCRIPT", "T.CODETAXRATE", "T.TAXSHIP", "T.TAXACT_ACTIVE"}};

// The table description has static storage, so it stays valid for as long as criteria objects may
// refer to it.
TTaxCodeCrit::TTaxCodeCrit() : TLookupCriteriaOf(taxCodeTable) {}

// The base copies the shared search state first. The seven flags follow only when dest is a
// tax-code criteria as well; any other type gets the base part alone.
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

// Puts the four box flags back to their defaults, which list active codes, taxable or not. The two
// exclusions and ShippingOnly keep their values, so a restricted lookup stays restricted after its
// texts are cleared.
void TTaxCodeCrit::ClearSearchTexts() {
  TLookupCriteria::ClearSearchTexts();
  Taxable = NonTaxable = ActiveCodes = true;
  InactiveCodes = false;
}

// A criteria of another type makes the cast null and the answer false. Only the flags are
// compared, not the search texts.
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

void TTaxCodeCrit::AddKeyFilters() {
  // A pair with both flags on adds no condition, and otherwise the first flag alone decides. The
  // defaults therefore add just T.TAXACT_ACTIVE = 'T', while Taxable and NonTaxable both off gives
  // the same T.NONTAX = 'T' as NonTaxable alone.
  auto& b = Builder();
  if (!(Taxable && NonTaxable)) b.AddWhere(Taxable ? "T.NONTAX = 'F'" : "T.NONTAX = 'T'");
  if (!(ActiveCodes && InactiveCodes)) b.AddWhere(ActiveCodes ? "T.TAXACT_ACTIVE = 'T'" : "T.TAXACT_ACTIVE = 'F'");
  // The outer parentheses keep the two halves of the "or" together when other conditions are
  // joined on. If the non-tax shipping code were NS, NS would pass even with TAXSHIP = 'F'.
  if (ShippingOnly)
    b.AddWhere("((T.TAXSHIP = 'T') or (T.TAXACTC = " + SqlStr(GetTaxSettings().NonTaxShippingTaxCode()) + "))");
  // The default codes are read from the settings while the SQL is built; the criteria store only
  // whether to exclude them.
  if (ExcludeDefaultSales) b.AddWhere("T.TAXACTC <> " + SqlStr(GetTaxSettings().DefaultSalesTaxCode()));
  if (ExcludeDefaultPurchase) b.AddWhere("T.TAXACTC <> " + SqlStr(GetTaxSettings().DefaultPurchaseTaxCode()));
}

// ---- TFrmPopDrpTaxCodeLook

TFrmPopDrpTaxCodeLook::TFrmPopDrpTaxCodeLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Tax Code Lookup");
  pnlFilt = NewBottomFilterPanel(this, "pnlFilt", 24);
  // The form is the bevel's owner and the filter panel its parent: the first governs its lifetime,
  // the second where it is drawn, as a strip 2 high along the panel's top.
  Bevel1 = new ui::TBevel(this);
  Bevel1->SetName("Bevel1");
  Bevel1->SetParent(pnlFilt);
  Bevel1->SetBounds(0, 0, pnlFilt->Width(), 2);
  AddFilterBoxes(this, pnlFilt,
                 {
                     {chkTax, "chkTax", "Taxable", "Show / Hide Non-Taxable Tax Codes", true, 90},
                     {chkNonTax, "chkNonTax", "Non-Taxable", "Show / Hide Non-Taxable Tax Codes", true, 90},
                     {chkActive, "chkActive", "Active", "Show / Hide Active Tax Codes", true, 90},
                     {chkInActive, "chkInActive", "InActive", "Show / Hide InActive Tax Codes", false, 90},
                 });
  // The handlers can be attached only after AddFilterBoxes, which fills in the four box pointers.
  chkTax->OnClick = [this](ui::TComponent*) { chkTaxClick(); };
  chkNonTax->OnClick = [this](ui::TComponent*) { chkNonTaxClick(); };
  chkActive->OnClick = [this](ui::TComponent*) { chkActiveClick(); };
  chkInActive->OnClick = [this](ui::TComponent*) { chkInActiveClick(); };
}

void TFrmPopDrpTaxCodeLook::CopyFlagsTo(TLookupCriteria& criteria) const {
  // The reference cast throws std::bad_cast for any other criteria type, so this form works only
  // with criteria that are or derive from TTaxCodeCrit.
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
  // The guard has to come down again here; left up, the user's later clicks would be treated as
  // part of this copy.
  inPairClick_ = false;
  ExcludeDefaultSales = c.ExcludeDefaultSales;
  ExcludeDefaultPurchase = c.ExcludeDefaultPurchase;
  shippingOnly_ = c.ShippingOnly;
}

// The clicked box goes first and its partner second: taxable with non-taxable, active with
// inactive. All four handlers share the guard flag that CopyCriteriaToControls raises.
void TFrmPopDrpTaxCodeLook::chkTaxClick() { PairBoxClick(*this, inPairClick_, *chkTax, *chkNonTax); }
void TFrmPopDrpTaxCodeLook::chkNonTaxClick() { PairBoxClick(*this, inPairClick_, *chkNonTax, *chkTax); }
void TFrmPopDrpTaxCodeLook::chkActiveClick() { PairBoxClick(*this, inPairClick_, *chkActive, *chkInActive); }
void TFrmPopDrpTaxCodeLook::chkInActiveClick() { PairBoxClick(*this, inPairClick_, *chkInActive, *chkActive); }

void TFrmPopDrpTaxCodeLook::SetActiveOnly(bool value) {
  // Only remembered for ActiveOnly(). The filter itself comes from the boxes, which CopyFlagsTo
  // reads.
  activeOnly_ = value;
  SetActiveOnlyBoxes(*chkActive, *chkInActive, value);
}

// Passing false shows the two boxes again but leaves their checks alone, so after true and then
// false the lookup still lists non-taxable codes only until a box is changed.
void TFrmPopDrpTaxCodeLook::SetNonTaxableOnly(bool value) {
  nonTaxableOnly_ = value;
  chkTax->SetVisible(!value);
  chkNonTax->SetVisible(!value);
  if (value) {
    // Non-taxable goes on before taxable goes off, so the pair is not left with both boxes clear
    // in between.
    chkNonTax->SetChecked(true);
    chkTax->SetChecked(false);
  }
  CopyControlsToCriteria();
}

void TFrmPopDrpTaxCodeLook::SetShippingOnly(bool value) {
  shippingOnly_ = value;
  // No box stands for this flag, so it is copied into the criteria at once for the next search to
  // use.
  CopyControlsToCriteria();
}

std::string TFrmPopDrpTaxCodeLook::GetTaxCode() { return LookupFieldText(*this, "TAXACTC"); }

// ---- TTaxGroupCrit

static const TKeyedLookupTable taxGroupTable{"TAXGRPS", "G", "G.GRPCODE", "G.DESCRPT", {"G.GRPCODE", "G.DESCRPT"}};

TTaxGroupCrit::TTaxGroupCrit() : TLookupCriteriaOf(taxGroupTable) {}

void TTaxGroupCrit::DefineColumns() {
  AddColumn("GRPCODE", "Group Code");
  AddColumn("DESCRPT", "Description");
}

TFrmPopDrpTaxGroupLook::TFrmPopDrpTaxGroupLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Tax Group Lookup");
}

std::string TFrmPopDrpTaxGroupLook::GetGroupCode() { return LookupFieldText(*this, "GRPCODE"); }

// Authorities by name or supplier (contains) or by the start of the name.
static const TKeyedLookupTable taxAuthorityTable{
    "TAXAUTHRT", "A", "A.TAXAUTH", "A.SUPPNAME", {"A.TAXAUTH", "A.SUPPNAME", "A.UID", "A.POD"}};

TTaxAuthCrit::TTaxAuthCrit() : TLookupCriteriaOf(taxAuthorityTable) {}

// UID is among the fields of the table description but gets no column, so the user does not see
// it.
void TTaxAuthCrit::DefineColumns() {
  AddColumn("TAXAUTH", "Tax Authority");
  AddColumn("POD", "Print Detail").CheckBox = true;
  AddColumn("SUPPNAME", "Supplier");
}

TFrmPopDrpTaxAuthLook::TFrmPopDrpTaxAuthLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Tax Authority Lookup");
}

std::string TFrmPopDrpTaxAuthLook::GetTaxAuth() { return LookupFieldText(*this, "TAXAUTH"); }

}  // namespace coreui
