/*
 * Builds the currency lists from CURCODES joined to an exchange-rate procedure, and sets up the
 * forms that show them. The base criteria supply the columns, searches and order; the derived ones
 * narrow the rows through AddKindWhere and adjust columns or order. ExcludedCodes is applied to
 * the contains search, the key search and the exact-key count alike. The base form highlights the
 * home currency, and the notice form adds a message above the list for the home selector and the
 * activator.
 */
#include "core/ui/lookups/currency_lookups.h"

#include "core/data/ledger/fx_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/lookup_conditions.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"

namespace coreui {

using core::SqlStr;

namespace {
// Criteria made without an open company database name no home currency.
std::string HomeCurrencyCode() {
  const db::TDatabase* company = db::Session().FindDatabase("JOBDATA2");
  if (!company || !company->Connected()) return {};
  return core::TFXUtils::GetDefaultCurrencyCode();
}
}  // namespace

// ---- TCurrencyCrit

TCurrencyCrit::TCurrencyCrit() { MakeSortedNoDuplicates(ExcludedCodes); }

// A destination of another criteria type receives only the base part. The check against this
// avoids assigning the list to itself.
void TCurrencyCrit::AssignTo(TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  if (auto* d = dynamic_cast<TCurrencyCrit*>(&dest); d && d != this) d->ExcludedCodes.Assign(ExcludedCodes);
}

// The exclusions go with the search texts, so set ExcludedCodes after this call, not before.
void TCurrencyCrit::ClearSearchTexts() {
  TLookupCriteria::ClearSearchTexts();
  ExcludedCodes.Clear();
}

// The constructor makes the list sorted and free of duplicates, so the order in which codes were
// added does not affect the comparison.
bool TCurrencyCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TCurrencyCrit*>(&other);
  return o && o->ExcludedCodes == ExcludedCodes;
}

void TCurrencyCrit::DefineColumns() {
  AddColumn("CURCODE", "Currency Code").Width = 100;
  AddColumn("DESCRIPT", "Description").Width = 270;
  // Hidden from the user, but DrawHomeCurrency reads this field to find the home row.
  AddColumn("DEFAULTCUR", "Home").Visible = false;
}

void TCurrencyCrit::AddFrom() {
  Builder().AddFrom("CURCODES", "CC");
  // The currency code reaches the procedure as an argument, so the join itself needs no condition.
  // LEFT JOIN keeps a currency for which the procedure returns no row.
  Builder().AddJoin("SP_FX_GET_EXCHANGE_RATE(CC.CURCODE, null) SPFX", "1=1", "LEFT JOIN");  // the builder adds the parentheses
}

void TCurrencyCrit::AddColumns() {
  auto& b = Builder();
  for (const char* c : {"CC.CURCODE", "CC.DESCRIPT", "CC.UID", "CC.DEFAULTCUR", "CC.CURSYMBOL", "CC.CURCODES_ACTIVE",
                        "case CC.CURCODES_ACTIVE when 'T' then 'Active' else '' end ACTIVE_STR", "CC.CURCODES_GROUP",
                        "SPFX.FOREIGN_PER_HOME"})
    b.AddColumn(c);
  // The rounding is done in SQL, so the grid receives the rounded rate; FOREIGN_PER_HOME above is
  // selected as it comes.
  b.AddColumn("(select d_result from round_num(SPFX.HOME_PER_FOREIGN, " + std::to_string(HomePerForeignDecimals) +
              ")) HOME_PER_FOREIGN");
}

// An empty condition is not added to the WHERE.
void TCurrencyCrit::AddExclusionWhere() {
  const std::string notIn = NotInCondition("CC.CURCODE", ExcludedCodes);
  if (!notIn.empty()) Builder().AddWhere(notIn);
}

void TCurrencyCrit::AddContainsWhere() {
  if (!base::Trim(ContainsText).empty()) {
    const std::string text = SqlStr(GetContainsText());
    Builder().AddWhere("(CC.CURCODE CONTAINING " + text + " OR CC.DESCRIPT CONTAINING " + text + ")");
  }
  AddExclusionWhere();
}

void TCurrencyCrit::AddKeyWhere() {
  Builder().AddWhere(BeginsWithCondition("CC.CURCODE", GetKeyText(), false));
  AddExclusionWhere();
}

void TCurrencyCrit::AddOrderBy() { Builder().AddOrderBy("CC.CURCODE"); }

// Only the key is upper-cased, not the column: usd is looked for as USD, so the match relies on
// codes stored in upper case. AddKindWhere is called here because the exact-key count does not
// call it by itself.
void TCurrencyCrit::AddKeyCountWhere(const std::string& key) {
  Builder().AddWhere("CC.CURCODE = " + SqlStr(base::UpperCase(key)));
  AddExclusionWhere();
  AddKindWhere();
}

void TCurrencyHomeSelectorCrit::DefineColumns() {
  TCurrencyCrit::DefineColumns();
  AddColumn("ACTIVE_STR", "Active").Width = 40;
}

// Leaves out the current home currency, in the searches and in the exact-key count.
void TCurrencyHomeSelectorCrit::AddKindWhere() { Builder().AddWhere("CC.DEFAULTCUR <> 'Y' "); }

// Descending order puts the flag T ahead of lower values such as F, so active currencies lead,
// then group, then code.
void TCurrencyHomeSelectorCrit::AddOrderBy() {
  for (const char* c : {"CC.CURCODES_ACTIVE desc", "CC.CURCODES_GROUP", "CC.CURCODE"}) Builder().AddOrderBy(c);
}

// The home code becomes part of the captions: USD gives "Units per USD" and "USD per Unit".
// Without a connected company database the code is empty and the captions carry none. The visible
// widths add up to 100 + 270 + 90 + 90 = 550.
void TCurrencyActiveOnlyCrit::DefineColumns() {
  TCurrencyCrit::DefineColumns();
  const std::string home = HomeCurrencyCode();
  AddColumn("FOREIGN_PER_HOME", "Units per " + home).Width = 90;
  AddColumn("HOME_PER_FOREIGN", home + " per Unit").Width = 90;
}

void TCurrencyActiveOnlyCrit::AddKindWhere() { Builder().AddWhere("CC.CURCODES_ACTIVE = 'T' "); }

// In SQL a null flag satisfies neither this test nor the one for active currencies.
void TCurrencyInactiveOnlyCrit::AddKindWhere() { Builder().AddWhere("CC.CURCODES_ACTIVE <> 'T' "); }

void TCurrencyInactiveOnlyCrit::AddOrderBy() {
  Builder().AddOrderBy("CC.CURCODES_GROUP");
  Builder().AddOrderBy("CC.CURCODE");
}

// ---- Forms

TFrmPopDrpCurrencyLook::TFrmPopDrpCurrencyLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Currency Lookup");
  // Keeps the handler already installed and runs it first, so that the home-currency colours are
  // applied last and win.
  auto columnDraw = grdList->OnCustomDrawCell;
  grdList->OnCustomDrawCell = [columnDraw](ui::TDBGrid& grid, ui::TCellDrawInfo& info) {
    if (columnDraw) columnDraw(grid, info);
    DrawHomeCurrency(info);
  };
}

// Only the row flagged Y changes: bold blue text, or white on blue when selected, since blue text
// would vanish on the blue background.
void TFrmPopDrpCurrencyLook::DrawHomeCurrency(ui::TCellDrawInfo& info) {
  if (info.ValueOf("DEFAULTCUR").AsString() != "Y") return;
  info.FontStyle |= ui::fsBold;
  if (info.Selected) {
    info.Color = ui::clBlue;
    info.FontColor = ui::clWhite;
  } else {
    info.FontColor = ui::clBlue;
  }
}

std::string TFrmPopDrpCurrencyLook::GetCurrencyCode() { return LookupFieldText(*this, "CURCODE"); }

TFrmPopDrpCurrencyNotice::TFrmPopDrpCurrencyNotice(ui::TComponent* owner, const std::string& caption,
                                                   int memoHeight, const std::vector<std::string>& lines,
                                                   const std::string& okCaption)
    : TFrmPopDrpCurrencyLook(owner) {
  Constraints.MinWidth = 440;
  SetCaption(caption);
  // Moving the top down by 100 and cutting the height by 100 keeps the bottom edge in place: top
  // 40 and height 300 become 140 and 200, still ending at 340.
  grdList->SetTop(grdList->Top() + 100);
  grdList->SetHeight(grdList->Height() - 100);
  pnlTop->SetTop(pnlTop->Top() + 80);
  pnlLine = new ui::TPanel(this);
  pnlLine->SetName("pnlLine");
  pnlLine->SetBounds(0, 0, Width(), 2);
  pnlLine->SetColor(ui::clSystemColor | 6);  // the window-frame colour
  pnlLine->BevelOuter = ui::TBevelCut::bvNone;
  pnlLine->BorderStyle = ui::TBorderStyle::bsNone;
  pnlLine->SetCaption("");
  memInfo = new ui::TMemo(this);
  memInfo->SetName("memInfo");
  memInfo->SetBounds(0, 0, Width(), memoHeight);
  memInfo->SetReadOnly(true);
  memInfo->SetTabStop(false);
  memInfo->SetColor(ui::clInfoBk);
  memInfo->Alignment = ui::TAlignment::taCenter;
  // Works on a copy of the font, so the bold style takes effect only through SetFont.
  ui::TFont font = memInfo->Font();
  font.Style |= ui::fsBold;
  memInfo->SetFont(font);
  memInfo->SetLines(lines);
  // Top-aligned in this order: memo, line, the paging strip, then the grid below them.
  memInfo->SetParent(this);
  memInfo->SetAlign(ui::TAlign::alTop);
  pnlLine->SetParent(this);
  // Top-aligned controls stack by their Top, so the line is placed under the memo before it is
  // aligned.
  pnlLine->SetTop(memoHeight);
  pnlLine->SetAlign(ui::TAlign::alTop);
  // Leaves room for the line, 2 high: a memo of 34 puts the line at 34 and the strip at 36.
  pnlTop->SetTop(memoHeight + 2);
  btnOK->SetWidth(btnOK->Width() + 8);
  btnOK->SetCaption(okCaption);
}

TFrmPopDrpCurrencyHomeSelector::TFrmPopDrpCurrencyHomeSelector(ui::TComponent* owner)
    : TFrmPopDrpCurrencyNotice(owner, "Select Home Currency", 34,
                               {"A Home Currency has not yet been selected.", "Please choose your Home Currency now."},
                               "&Select") {}

TFrmPopDrpCurrencyActiveOnly::TFrmPopDrpCurrencyActiveOnly(ui::TComponent* owner) : TFrmPopDrpCurrencyLook(owner) {
  Constraints.MinWidth = 585;
}

TFrmPopDrpCurrencyActivator::TFrmPopDrpCurrencyActivator(ui::TComponent* owner)
    : TFrmPopDrpCurrencyNotice(owner, "Activate a Currency", 44,
                               {"By selecting to activate a foreign currency, you intend to collect monies (AR) and/or "
                                "pay your bills (AP) from a foreign currency bank account in your Financial "
                                "Accounting system."},
                               "&Activate") {}

}  // namespace coreui
