/*
 * Builds the SQL behind four drop-down lookups and keeps each form in step with the criteria
 * object that holds its filters. CreateCriteria and CopyControlsToCriteria push a form's check
 * boxes or private fields into the criteria, and CopyCriteriaToControls brings them back. Within a
 * criteria class the list, its count and the key count share one FROM step, but the key count
 * tests the key alone, without the search and filter conditions. Each SQL build first clears the
 * Builder, which holds one statement at a time.
 */
#include "areas/mrp/plan/mrp_plan_lookups.h"

#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/number_display_formats.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"

namespace mrp {

using core::SqlStr;

// ---- TJobTypeCrit

void TJobTypeCrit::AssignTo(coreui::TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  // A destination of another criteria class gets only the base part, because the cast then gives
  // null. The d != this test skips copying the flags onto themselves.
  if (auto* d = dynamic_cast<TJobTypeCrit*>(&dest); d && d != this) {
    d->ShowActive = ShowActive;
    d->ShowInactive = ShowInactive;
  }
}

// Puts the flags back to active types only, together with the base search state. Otherwise the
// ticks of the last search would go on filtering the next one.
void TJobTypeCrit::ResetSearch() {
  TLookupCriteria::ResetSearch();
  ShowActive = true;
  ShowInactive = false;
}

void TJobTypeCrit::Clear() {
  TLookupCriteria::Clear();
  ShowActive = true;
  ShowInactive = false;
}

bool TJobTypeCrit::SameFilters(const coreui::TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TJobTypeCrit*>(&other);
  return o && TLookupCriteria::SameFilters(other) && o->ShowActive == ShowActive && o->ShowInactive == ShowInactive;
}

void TJobTypeCrit::DefineColumns() {
  AddColumn("JOBTYPE", "Job Type");
  AddColumn("DESCRIPT", "Description");
  AddColumn("JTACTIVE", "Active").CheckBox = true;
}

// The inner join keeps only the job types that SP_JOB_TYPE_MAKE returns, for the list and both
// counts alike. No column is read from it.
void TJobTypeCrit::AddFrom() {
  Builder().AddFrom("JOBTYPE", "JT");
  Builder().AddJoin("SP_JOB_TYPE_MAKE JTM", "JTM.JOBTYPE = JT.JOBTYPE", "JOIN");
}

// Adds the text condition only if something is left after trimming, then at most one condition for
// the flags. Both flags on needs none, and both off falls through to the last branch, which gives
// inactive types. A null ISINACTIVE counts as active, in line with the JTACTIVE column of
// BuildListSql.
void TJobTypeCrit::AddContainsWhere() {
  auto& b = Builder();
  const std::string text = base::Trim(ContainsText);
  if (!text.empty())
    b.AddWhere("(JT.JOBTYPE CONTAINING " + SqlStr(text) + " or JT.DESCRIPT CONTAINING " + SqlStr(text) + ")");
  if (ShowActive && ShowInactive) return;
  if (ShowActive)
    b.AddWhere("(JT.ISINACTIVE = 'F' or JT.ISINACTIVE is null)");
  else
    b.AddWhere("JT.ISINACTIVE = 'T'");
}

// A prefix match that does not look at ShowActive or ShowInactive, so the flags narrow the list in
// contains mode only. The column side is in upper case, so the key text must be too.
void TJobTypeCrit::AddKeyWhere() { Builder().AddWhere("UPPER(JT.JOBTYPE) LIKE " + SqlStr(GetKeyText() + "%")); }

void TJobTypeCrit::AddWhere() {
  Builder().SetWhereText({});
  Mode == smContains ? AddContainsWhere() : AddKeyWhere();
}

void TJobTypeCrit::BuildListSql() {
  auto& b = Builder();
  b.Clear();
  for (const char* c : {"JT.JOBTYPE", "JT.DESCRIPT", "JT.ISINACTIVE"}) b.AddColumn(c);
  // Turns the inactive flag round for the Active check box: 'T' becomes 'F', while 'F' and null
  // both become 'T'. The alias must stay the same as the column name in DefineColumns.
  b.AddColumn("case JT.ISINACTIVE   when 'T' then 'F'   when 'F' then 'T'   else 'T' end JTACTIVE");
  AddFrom();
  AddWhere();
  b.AddOrderBy("JT.JOBTYPE");
}

void TJobTypeCrit::BuildListCountSql(std::string& sql) {
  Builder().Clear();
  Builder().AddColumn("COUNT(*)");
  AddFrom();
  AddWhere();
  sql = Builder().GetSQL();
}

// Counts exact matches of one key without calling AddWhere, so neither the search text nor the
// flags apply and an inactive job type is counted as well.
void TJobTypeCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  Builder().Clear();
  Builder().AddColumn("COUNT(*)");
  AddFrom();
  Builder().AddWhere("UPPER(JT.JOBTYPE) = " + SqlStr(NormaliseCase(key)));
  sql = Builder().GetSQL();
}

// ---- TFrmPopDrpJobTypeLook

TFrmPopDrpJobTypeLook::TFrmPopDrpJobTypeLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Job Type Lookup");
  pnlFilter = new ui::TPanel(this);
  pnlFilter->SetName("pnlFilter");
  pnlFilter->SetParent(this);
  pnlFilter->SetBounds(0, 0, Width(), 22);
  pnlFilter->BevelOuter = ui::TBevelCut::bvNone;
  pnlFilter->SetAlign(ui::TAlign::alBottom);
  auto box = [this](const std::string& name, const std::string& caption, int left) {
    auto* c = new ui::TCheckBox(this);
    c->SetName(name);
    c->SetCaption(caption);
    c->SetParent(pnlFilter);
    c->SetBounds(left, 2, 80, 18);
    return c;
  };
  chxActive = box("chxActive", "Active", 4);
  chxInactive = box("chxInactive", "Inactive", 90);
  // The box is ticked before the click handlers are attached, so this first tick cannot start a
  // search while the form is still being built.
  chxActive->SetChecked(true);
  chxActive->OnClick = [this](ui::TComponent*) { chxActiveClick(); };
  chxInactive->OnClick = [this](ui::TComponent*) { chxInactiveClick(); };
}

std::unique_ptr<coreui::TLookupCriteria> TFrmPopDrpJobTypeLook::CreateCriteria() {
  auto c = coreui::NewCriteria<TJobTypeCrit>();
  c->ShowActive = chxActive->Checked();
  c->ShowInactive = chxInactive->Checked();
  return c;
}

void TFrmPopDrpJobTypeLook::CopyControlsToCriteria() {
  TFrmPopDrpSQLLookup::CopyControlsToCriteria();
  // A cast to a reference throws std::bad_cast on a mismatch, so this type and the one made in
  // CreateCriteria must be changed together.
  auto& c = dynamic_cast<TJobTypeCrit&>(Criteria());
  c.ShowActive = chxActive->Checked();
  c.ShowInactive = chxInactive->Checked();
}

void TFrmPopDrpJobTypeLook::CopyCriteriaToControls() {
  TFrmPopDrpSQLLookup::CopyCriteriaToControls();
  auto& c = dynamic_cast<TJobTypeCrit&>(Criteria());
  chxActive->SetChecked(c.ShowActive);
  chxInactive->SetChecked(c.ShowInactive);
}

// Neither box ticked would list nothing: the other one takes over.
void TFrmPopDrpJobTypeLook::chxActiveClick() {
  if (!chxActive->Checked() && !chxInactive->Checked()) chxInactive->SetChecked(true);
  RunSearch();
}

void TFrmPopDrpJobTypeLook::chxInactiveClick() {
  if (!chxActive->Checked() && !chxInactive->Checked()) chxActive->SetChecked(true);
  RunSearch();
}

// Hides the boxes and forces the active-only state, or shows them again. Switching it off does not
// bring back earlier ticks. If only Active is ticked already, nothing is copied; with both ticked,
// Inactive is cleared and the criteria are updated.
void TFrmPopDrpJobTypeLook::SetActiveOnly(bool on) {
  chxActive->SetVisible(!on);
  chxInactive->SetVisible(!on);
  if (on && !(chxActive->Checked() && !chxInactive->Checked())) {
    // Active is ticked before Inactive is cleared so that the two are not both empty in between, a
    // state the click handlers answer by ticking the other box.
    chxActive->SetChecked(true);
    chxInactive->SetChecked(false);
    CopyControlsToCriteria();
  }
}

// ---- TSuppMRPCrit

void TSuppMRPCrit::AssignTo(coreui::TLookupCriteria& dest) const {
  TSupplierCrit::AssignTo(dest);
  if (auto* d = dynamic_cast<TSuppMRPCrit*>(&dest); d && d != this) {
    d->LevelId = LevelId;
    d->Group = Group;
  }
}

bool TSuppMRPCrit::SameFilters(const coreui::TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TSuppMRPCrit*>(&other);
  return o && TSupplierCrit::SameFilters(other) && o->LevelId == LevelId && o->Group == Group;
}

void TSuppJoinedCrit::DefineColumns() {
  AddColumn("SUPPNAME", "Supplier Name");
  AddColumn("TRADINGNAME", "Trading Name");
}

// Plan lines are tied to suppliers by name, and the inner join leaves out lines whose supplier
// name is empty or has no SUPPLIER row.
void TSuppMRPCrit::AddPlanFrom() {
  Builder().AddFrom("MRPPLAN", "P");
  Builder().AddJoin("SUPPLIER S", "S.SUPPNAME = P.MRPPLAN_SUPPLIER", "JOIN");
}

// The supplier lookup's own steps empty the WHERE part first, so they run before the plan conditions.
void TSuppMRPCrit::AddPlanWhere() {
  auto& b = Builder();
  b.SetWhereText({});
  Mode == smContains ? AddPlanContainsWhere() : AddPlanKeyWhere();
  b.AddWhere("p.mrpplan_levelid = " + core::SqlFloat(LevelId));
  b.AddWhere("p.mrpplan_converted = 0");
  b.AddWhere("s.suppstatus = 'Active'");
  // Any Group other than 1 selects group 0, so a new group number needs its own case here.
  b.AddWhere(Group == 1 ? "p.mrpplan_groupno = 1" : "p.mrpplan_groupno = 0");
}

void TSuppJoinedCrit::BuildListSql() {
  auto& b = Builder();
  b.Clear();
  // A supplier with several plan lines would otherwise appear once per line. BuildListCountSql
  // counts distinct names to agree: three lines for one supplier make one row and a count of 1.
  b.Distinct = true;
  b.AddColumn("S.SUPPNAME");
  b.AddColumn("S.TRADINGNAME");
  AddJoinedFrom();
  AddJoinedWhere();
  b.AddOrderBy("S.SUPPNAME");
}

void TSuppJoinedCrit::BuildListCountSql(std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(distinct S.SUPPNAME)");
  AddJoinedFrom();
  AddJoinedWhere();
  sql = b.GetSQL();
}

// Leaves out AddJoinedWhere, so for the plan lookup the key counts if the supplier has a plan line
// at any level or group, converted or not. Upper-casing the key makes the match ignore case:
// "acme" is looked up as 'ACME'.
void TSuppJoinedCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(distinct S.SUPPNAME)");
  AddJoinedFrom();
  b.AddWhere("S.SUPPNAME_UPPER = " + SqlStr(base::UpperCase(key)));
  sql = b.GetSQL();
}

std::unique_ptr<coreui::TLookupCriteria> TFrmPopDrpSuppMRPLook::CreateCriteria() {
  auto c = coreui::NewCriteria<TSuppMRPCrit>();
  c->LevelId = levelId_;
  c->Group = group_;
  return c;
}

// The form's fields overwrite the criteria here, so a level or group written to the criteria alone
// would be lost at the next copy. SetLevelId and SetGroup therefore write both places.
void TFrmPopDrpSuppMRPLook::CopyControlsToCriteria() {
  TFrmPopDrpSuppLook::CopyControlsToCriteria();
  auto& c = dynamic_cast<TSuppMRPCrit&>(Criteria());
  c.LevelId = levelId_;
  c.Group = group_;
}

void TFrmPopDrpSuppMRPLook::CopyCriteriaToControls() {
  TFrmPopDrpSuppLook::CopyCriteriaToControls();
  auto& c = dynamic_cast<TSuppMRPCrit&>(Criteria());
  levelId_ = c.LevelId;
  group_ = c.Group;
}

int TFrmPopDrpSuppMRPLook::RunSearch() {
  qryList.Close();
  return TFrmPopDrpSuppLook::RunSearch();
}

// Searches at once, so a caller that sets a level and then a group runs two searches, the first
// still with the old group.
void TFrmPopDrpSuppMRPLook::SetLevelId(double levelId) {
  levelId_ = levelId;
  dynamic_cast<TSuppMRPCrit&>(Criteria()).LevelId = levelId;
  RunSearch();
}

void TFrmPopDrpSuppMRPLook::SetGroup(int group) {
  group_ = group;
  dynamic_cast<TSuppMRPCrit&>(Criteria()).Group = group;
  RunSearch();
}

// ---- TSuppMRPLineCrit

TSuppPriceCell SuppPriceCell(int priceType, double price, const std::string& currency, const std::string& symbol,
                             bool showCode, bool homeCurrency, int decimals) {
  TSuppPriceCell cell;
  // Type 0 leaves both members at their defaults: empty text, not foreign. Types 3 and 4 show a
  // word instead of a number and are not marked foreign either, whatever the currency.
  if (priceType == 0) return cell;
  if (priceType == 3 || priceType == 4) {
    cell.Text = "Formula";
    return cell;
  }
  std::string format;
  // The currency code is asked for only when the currency is set to show it and is not the home
  // currency.
  core::MakeNumberDisplayFormat(decimals, currency, symbol, format, showCode && !homeCurrency);
  cell.Text = base::FormatFloat(format, price);
  // The blank test matters because a supplier without a matching currency row is not flagged as
  // home currency either. "EUR" with homeCurrency false is foreign; "" with homeCurrency false is
  // not.
  cell.Foreign = !base::Trim(currency).empty() && !homeCurrency;
  return cell;
}

void TSuppMRPLineCrit::AssignTo(coreui::TLookupCriteria& dest) const {
  TSupplierCrit::AssignTo(dest);
  if (auto* d = dynamic_cast<TSuppMRPLineCrit*>(&dest); d && d != this) d->ItemCode = ItemCode;
}

bool TSuppMRPLineCrit::SameFilters(const coreui::TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TSuppMRPLineCrit*>(&other);
  return o && TSupplierCrit::SameFilters(other) && o->ItemCode == ItemCode;
}

void TSuppMRPLineCrit::DefineColumns() {
  AddColumn("SUPPNAME", "Supplier Name");
  AddColumn("TRADINGNAME", "Trading Name");
  AddColumn("REFCODE", "Supp Part No");
  AddColumn("DESCRIPT", "Description");
  AddColumn("UOM", "Supp UM");
  AddColumn("XQTY", "Multiplier");
  coreui::TPopDrpColDef& price = AddColumn("SUPPPRICE", "Supp Price");
  price.Width = 100;
  // The decimals are read once, when the columns are defined, and kept in the handler, so drawing
  // a cell does not load the settings again.
  price.CustomDraw = [decimals = core::LoadDecimalSettings().GetUnitCostDecimals()](ui::TDBGrid&,
                                                                                     ui::TCellDrawInfo& info) {
    // A row without a supplier name keeps its default drawing, so no price text is put into it.
    if (info.ValueOf("SUPPNAME").AsString().empty()) return;
    const TSuppPriceCell cell = SuppPriceCell(
        info.ValueOf("PRICETYPE").AsInteger(), info.Value.IsNull() ? 0 : info.Value.AsFloat(),
        info.ValueOf("CURCODE").AsString(), info.ValueOf("CURSYMBOL").AsString(),
        info.ValueOf("CURCODES_DISPLAY_FMT").AsInteger() == 1, info.ValueOf("DEFAULTCUR").AsString() == "Y", decimals);
    info.Text = cell.Text;
    // A selected row gets the text but keeps its own colours, so the highlight is not painted
    // over.
    if (info.Selected) return;
    info.Color = ui::clWhite;
    if (cell.Foreign) {
      info.FontColor = 0x006400;  // RGB (0, 100, 0)
      info.FontStyle = ui::fsBold;
    }
  };
  // The draw handler reads these values by name from the row. They are defined as hidden columns,
  // and the names must match the aliases in BuildListSql.
  for (const char* hidden : {"PRICETYPE", "CURCODE", "CURSYMBOL", "DEFAULTCUR", "CURCODES_DISPLAY_FMT"})
    AddColumn(hidden, "").Visible = false;
}

void TSuppMRPLineCrit::AddLineCardFrom() {
  auto& b = Builder();
  b.AddFrom("XITEMCODES", "X");
  b.AddJoin("SUPPLIER S", "S.SUPPNAME = X.CORSNAME", "JOIN");
  // The procedure takes its arguments from X, so it has to come after that table, and 1=1 is
  // enough as a join condition. The left joins keep suppliers that have no price or no currency
  // row.
  b.AddJoin("SP_SUPP_PRICE_FINDER(X.LINKCODE, X.CORSNAME, 0) SP", "1=1", "LEFT JOIN");
  b.AddJoin("CURCODES C", "C.CURCODE = S.FCURRENCY", "LEFT JOIN");
}

void TSuppMRPLineCrit::AddLineCardWhere() {
  auto& b = Builder();
  b.SetWhereText({});
  // Runs first for the same reason as in AddPlanWhere: the supplier steps empty the WHERE part and
  // would wipe out the conditions below.
  Mode == smContains ? AddLineCardContainsWhere() : AddLineCardKeyWhere();
  b.AddWhere("X.XTYPE = 'Supplier'");
  b.AddWhere("X.LINKCODE = " + SqlStr(ItemCode));
  b.AddWhere("S.SUPPSTATUS = 'Active'");
}

void TSuppMRPLineCrit::BuildListSql() {
  auto& b = Builder();
  b.Clear();
  // Distinct works on the whole row here, so a supplier with two different part numbers for the
  // item gives two rows, while BuildListCountSql counts that supplier once.
  b.Distinct = true;
  for (const char* c : {"S.SUPPNAME", "S.TRADINGNAME", "X.REFCODE", "X.DESCRIPT", "X.UOM", "X.XQTY",
                        "sp.price_origin PRICETYPE", "sp.price SUPPPRICE", "C.CURCODE", "C.CURSYMBOL", "C.DEFAULTCUR",
                        "C.CURCODES_DISPLAY_FMT"})
    b.AddColumn(c);
  AddLineCardFrom();
  AddLineCardWhere();
  b.AddOrderBy("S.SUPPNAME");
}

void TSuppMRPLineCrit::BuildListCountSql(std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(distinct S.SUPPNAME)");
  AddLineCardFrom();
  AddLineCardWhere();
  sql = b.GetSQL();
}

// Tests the name only, not ItemCode or the supplier status, against suppliers that have a row in
// XITEMCODES.
void TSuppMRPLineCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(distinct S.SUPPNAME)");
  AddLineCardFrom();
  b.AddWhere("S.SUPPNAME_UPPER = " + SqlStr(base::UpperCase(key)));
  sql = b.GetSQL();
}

TFrmPopDrpSuppMRPLineLook::TFrmPopDrpSuppMRPLineLook(ui::TComponent* owner) : TFrmPopDrpSuppLook(owner) {}

void TFrmPopDrpSuppMRPLineLook::InitForm() {
  TFrmPopDrpSuppLook::InitForm();
  // Set after the base set-up so that these sizes win. The minimum equals the starting width, so
  // the seven visible columns cannot be squeezed below it.
  SetWidth(900);
  Constraints.MinWidth = 900;
}

std::unique_ptr<coreui::TLookupCriteria> TFrmPopDrpSuppMRPLineLook::CreateCriteria() {
  auto c = coreui::NewCriteria<TSuppMRPLineCrit>();
  c->ItemCode = itemCode_;
  return c;
}

void TFrmPopDrpSuppMRPLineLook::CopyControlsToCriteria() {
  TFrmPopDrpSuppLook::CopyControlsToCriteria();
  dynamic_cast<TSuppMRPLineCrit&>(Criteria()).ItemCode = itemCode_;
}

void TFrmPopDrpSuppMRPLineLook::CopyCriteriaToControls() {
  TFrmPopDrpSuppLook::CopyCriteriaToControls();
  itemCode_ = dynamic_cast<TSuppMRPLineCrit&>(Criteria()).ItemCode;
}

int TFrmPopDrpSuppMRPLineLook::RunSearch() {
  qryList.Close();
  return TFrmPopDrpSuppLook::RunSearch();
}

// Writes the field as well as the criteria, because CopyControlsToCriteria copies the field over
// the criteria and would bring the previous item back.
void TFrmPopDrpSuppMRPLineLook::SetItem(const std::string& itemCode) {
  itemCode_ = itemCode;
  dynamic_cast<TSuppMRPLineCrit&>(Criteria()).ItemCode = itemCode;
  RunSearch();
}

// ---- TMfgMRPLineCrit

void TMfgMRPLineCrit::AssignTo(coreui::TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  if (auto* d = dynamic_cast<TMfgMRPLineCrit*>(&dest); d && d != this) d->ItemCode = ItemCode;
}

bool TMfgMRPLineCrit::SameFilters(const coreui::TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TMfgMRPLineCrit*>(&other);
  return o && o->ItemCode == ItemCode;
}

void TMfgMRPLineCrit::DefineColumns() {
  AddColumn("MANUNAME", "Manufacturer");
  AddColumn("ISDEFAULT", "Default");
  AddColumn("REFCODE", "Mfgr Part No");
}

void TMfgMRPLineCrit::AddFrom() {
  auto& b = Builder();
  b.AddFrom("XITEMCODES", "X");
  b.AddJoin("MANUFACTURERS M", "M.MANUNAME = X.CORSNAME", "JOIN");
  // ITEM is joined for its MANUFACTURER, which BuildListSql compares with each row. As an inner
  // join it also empties the list when the item code has no ITEM row.
  b.AddJoin("ITEM I", "I.ITEMCODE = X.LINKCODE", "JOIN");
}

void TMfgMRPLineCrit::AddWhere() {
  auto& b = Builder();
  b.SetWhereText({});
  b.AddWhere("X.XTYPE = 'Manufacturer'");
  b.AddWhere("X.LINKCODE = " + SqlStr(ItemCode));
  // Can run last, unlike in the supplier lookups, because the two search steps of this class only
  // add conditions and do not clear any.
  Mode == smContains ? AddContainsWhere() : AddKeyWhere();
}

void TMfgMRPLineCrit::AddKeyWhere() {
  // Matches the start of the name without regard to case: "ac" becomes LIKE 'AC%'. An empty key
  // becomes '%' and lets every name through.
  Builder().AddWhere("UPPER(M.MANUNAME) LIKE " + SqlStr(base::UpperCase(KeyText) + "%"));
}

void TMfgMRPLineCrit::BuildListSql() {
  auto& b = Builder();
  b.Clear();
  b.Distinct = true;
  b.AddColumn("M.MANUNAME");
  // Marks the item's own manufacturer with 'Y' and the others with a space. COALESCE turns a
  // missing manufacturer into an empty string before the comparison.
  b.AddColumn("CASE COALESCE(I.MANUFACTURER, '') WHEN M.MANUNAME THEN 'Y' ELSE ' ' END ISDEFAULT");
  b.AddColumn("X.REFCODE");
  AddFrom();
  AddWhere();
  b.AddOrderBy("M.MANUNAME");
}

void TMfgMRPLineCrit::BuildListCountSql(std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(distinct M.MANUNAME)");
  AddFrom();
  AddWhere();
  sql = b.GetSQL();
}

// Leaves out AddWhere, so a manufacturer cross-referenced to some other item is counted too.
void TMfgMRPLineCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(distinct M.MANUNAME)");
  AddFrom();
  b.AddWhere("UPPER(M.MANUNAME) = " + SqlStr(base::UpperCase(key)));
  sql = b.GetSQL();
}

std::unique_ptr<coreui::TLookupCriteria> TFrmPopDrpMfgMRPLineLook::CreateCriteria() {
  auto c = coreui::NewCriteria<TMfgMRPLineCrit>();
  c->ItemCode = itemCode_;
  return c;
}

void TFrmPopDrpMfgMRPLineLook::CopyControlsToCriteria() {
  TFrmPopDrpMfgLook::CopyControlsToCriteria();
  dynamic_cast<TMfgMRPLineCrit&>(Criteria()).ItemCode = itemCode_;
}

void TFrmPopDrpMfgMRPLineLook::CopyCriteriaToControls() {
  TFrmPopDrpMfgLook::CopyCriteriaToControls();
  itemCode_ = dynamic_cast<TMfgMRPLineCrit&>(Criteria()).ItemCode;
}

void TFrmPopDrpMfgMRPLineLook::SetItem(const std::string& itemCode) {
  itemCode_ = itemCode;
  dynamic_cast<TMfgMRPLineCrit&>(Criteria()).ItemCode = itemCode;
  RunSearch();
}

}  // namespace mrp
