/*
 * Asks the user which items and locations a new stock count should cover and turns the answers
 * into SQL. The choices depend on each other: location groups narrow the location list, and
 * categories narrow both item lookups and may clear item IDs that no longer fit. An empty text
 * from a check list means no restriction throughout. After the dialog closes with Ok, GetItemSql
 * gives the items and GetLocationSql a query for the locations of one item, bound through
 * THISITEM. GetLocationSql may also store the checked locations as temporary data under
 * TempSessionNo, so it does more than build text.
 */
#include "areas/inventory/counts/stock_count_select.h"

#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/select_builder.h"
#include "core/data/sql/session_lists.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace inventory {

// ---- Criteria -----------------------------------------------------------------------------------------------

void TItmLkCtgryCrit::AssignTo(coreui::TLookupCriteria& dest) const {
  coreui::TItemLookCrit::AssignTo(dest);
  // The category list is copied just when the target is another object of the same class; for
  // other targets the base class part is all that is carried over. A new filter field has to be
  // added here and in SameFilters.
  if (auto* d = dynamic_cast<TItmLkCtgryCrit*>(&dest); d && d != this && IsSameClass(dest)) d->Categories = Categories;
}

// Categories goes into the IN list as it stands, so it must already be quoted and comma-separated,
// as CheckedQuoted delivers it. Blank means no condition.
void TItmLkCtgryCrit::AddOwnConditions() {
  if (!base::Trim(Categories).empty()) Builder().AddWhere("I.CATEGORY IN (" + Categories + ")");
}

void TItmLkCtgryCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  coreui::TItemLookCrit::BuildKeyCountSql(key, sql);
  AddOwnConditions();
  // The text the base class built predates the category condition, so it is taken from the builder
  // again; without this the count would ignore the categories.
  sql = Builder().GetSQL();
}

bool TItmLkCtgryCrit::SameFilters(const coreui::TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TItmLkCtgryCrit*>(&other);
  return o && coreui::TItemLookCrit::SameFilters(other) && o->Categories == Categories;
}

void TItmLkCtgryCrit::AddFilterWhere() {
  coreui::TItemLookCrit::AddFilterWhere();
  AddOwnConditions();
}

void TItmLkCtgryCrit::AddKeyWhere() {
  coreui::TItemLookCrit::AddKeyWhere();
  AddOwnConditions();
}

void TItmLkGreaterCrit::AssignTo(coreui::TLookupCriteria& dest) const {
  TItmLkCtgryCrit::AssignTo(dest);
  if (auto* d = dynamic_cast<TItmLkGreaterCrit*>(&dest); d && d != this && IsSameClass(dest)) d->FromItem = FromItem;
}

bool TItmLkGreaterCrit::SameFilters(const coreui::TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TItmLkGreaterCrit*>(&other);
  return o && TItmLkCtgryCrit::SameFilters(other) && o->FromItem == FromItem;
}

void TItmLkGreaterCrit::AddOwnConditions() {
  // Extends the category condition instead of replacing it. The code in TItmLkCtgryCrit that calls
  // AddOwnConditions thereby gets both conditions for this class. A FromItem of " A100 " is
  // trimmed and becomes I.ITEMCODE >= 'A100'.
  TItmLkCtgryCrit::AddOwnConditions();
  if (!base::Trim(FromItem).empty()) Builder().AddWhere("I.ITEMCODE >= " + core::SqlStr(base::Trim(FromItem)));
}

TFrmPopDrpItmCtgry::TFrmPopDrpItmCtgry(ui::TComponent* owner) : coreui::TFrmPopDrpItemLookup(owner) {
  ExcludePhantoms = true;
}

void TFrmPopDrpItmCtgry::SetCategories(const std::string& categories) {
  // The cast to a reference throws std::bad_cast if the lookup was made with criteria of another
  // class. It also accepts criteria derived from TItmLkCtgryCrit, which the Thru lookup needs, as
  // it gets categories too.
  dynamic_cast<TItmLkCtgryCrit&>(Criteria()).Categories = categories;
}

void TFrmPopDrpItmGreater::SetFromItem(const std::string& itemCode) {
  dynamic_cast<TItmLkGreaterCrit&>(Criteria()).FromItem = itemCode;
}

// ---- The dialog ------------------------------------------------------------------------------------------

namespace {

ui::TGroupBox* Group(ui::TForm* form, const std::string& name, const std::string& caption, int top, int height) {
  auto* group = shell::PlaceControl<ui::TGroupBox>(form, form, name, 8, top, 424, height);
  group->SetCaption(caption);
  return group;
}

coreui::TFraChxLstAllSome* CheckFrame(ui::TForm* form, ui::TGroupBox* parent, const std::string& name) {
  auto* frame = ui::Create<coreui::TFraChxLstAllSome>(form);
  frame->SetName(name);
  frame->SetParent(parent);
  frame->SetAlign(ui::TAlign::alClient);
  return frame;
}

}  // namespace

TFrmStkCntSelect::TFrmStkCntSelect(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("FrmStkCntSelect");
  SetCaption("Create Stock Count");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(440);
  SetClientHeight(640);
  qryCheckList_.SetDatabase(core::TDMVyx::GetJobDatabase());

  gbDescription = Group(this, "gbDescription", " Stock Count Description", 8, 52);
  edtDescription = shell::PlaceControl<ui::TEdit>(this, gbDescription, "edtDescription", 8, 20, 404, 24);
  edtDescription->SetMaxLength(50);

  gbLocGroup = Group(this, "gbLocGroup", " Location Group", 66, 130);
  fraLocGroup = CheckFrame(this, gbLocGroup, "fraLocGroup");
  gbLocation = Group(this, "gbLocation", " Location", 202, 150);
  fraLocation = CheckFrame(this, gbLocation, "fraLocation");
  gbCategory = Group(this, "gbCategory", " Item Category", 358, 130);
  fraCategory = CheckFrame(this, gbCategory, "fraCategory");
  // Both events are needed: switching between all and some changes what CheckedQuoted returns even
  // when no single check has changed.
  fraLocGroup->OnChecksChanged = [this](ui::TComponent*) { LoadLocations(); };
  fraLocGroup->OnAllSomeChange = [this](ui::TComponent*) { LoadLocations(); };
  fraCategory->OnChecksChanged = [this](ui::TComponent*) { CategoriesChanged(); };
  fraCategory->OnAllSomeChange = [this](ui::TComponent*) { CategoriesChanged(); };

  gbItem = Group(this, "gbItem", " Item ID", 494, 104);
  lblFromItem = coreui::MakeLabel(this, gbItem, "lblFromItem", "From Item ID", 8, 22, 90);
  edtFromItem = shell::PlaceControl<ui::TButtonEdit>(this, gbItem, "edtFromItem", 100, 18, 200, 24);
  lblThruItem = coreui::MakeLabel(this, gbItem, "lblThruItem", "Thru Item ID", 8, 50, 90);
  edtThruItem = shell::PlaceControl<ui::TButtonEdit>(this, gbItem, "edtThruItem", 100, 46, 200, 24);
  chxInclZeroQty = shell::PlaceControl<ui::TCheckBox>(this, gbItem, "chxInclZeroQty", 8, 76, 200, 20);
  chxInclZeroQty->SetCaption("Include Locations with zero Qty");
  chxInclInactive = shell::PlaceControl<ui::TCheckBox>(this, gbItem, "chxInclInactive", 216, 76, 200, 20);
  chxInclInactive->SetCaption("Include Inactive Items");
  chxInclInactive->SetChecked(true);
  edtFromItem->OnExit = [this](ui::TComponent*) { edtFromItemExit(); };
  edtThruItem->OnEnter = [this](ui::TComponent*) { edtThruItemEnter(); };

  btnOk = coreui::MakeButton(this, this, "btnOk", "&Ok", "", 264, 606, 80);
  btnOk->SetDefault(true);
  btnOk->OnClick = [this](ui::TComponent*) { btnOkClick(); };
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 352, 606, 80);
  btnCancel->SetCancel(true);
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };

  lkpFromItem = ui::Create<TFrmPopDrpItmCtgry>(this);
  lkpFromItem->SetDropDownOnNoMatch(true);
  // Runs the same step as leaving the edit, so an item picked in the lookup adjusts and enables
  // Thru Item ID when the lookup closes.
  lkpFromItem->BindEditWithOnClose(edtFromItem, [this](coreui::TFrmPopDrpSQLLookup&, uint8_t) { edtFromItemExit(); });
  lkpThruItem = ui::Create<TFrmPopDrpItmGreater>(this);
  lkpThruItem->SetDropDownOnNoMatch(true);
  lkpThruItem->BindEdit(edtThruItem);

  // The lists are filled after the lookups exist, because the category events already attached use
  // both of them. The last call puts Thru Item ID in its starting state: blank and disabled while
  // From is blank.
  LoadLocationGroups();
  LoadLocations();
  LoadCategories();
  edtFromItemExit();
}

TFrmStkCntSelect::~TFrmStkCntSelect() { qryCheckList_.Close(); }

// Refills a list and keeps the user's checks by key value. With A and B checked and a new list of
// B and C, B stays checked and A is forgotten. The SQL must return KEYVALUE and TEXTVALUE; a limit
// of 0 reads all rows. The three lists share one query, so it is closed before and after use.
void TFrmStkCntSelect::LoadCheckList(coreui::TFraChxLstAllSome& frame, const std::string& sql, int limit) {
  base::TStringList checked;
  frame.ReadBox();
  for (int i = 0; i < frame.Items().Count(); ++i)
    if (frame.Items().IsChecked(i)) checked.Add(frame.Items().GetItemValue(i));
  frame.Clear();
  qryCheckList_.Close();
  qryCheckList_.SQL.SetText(sql);
  int rows = 0;
  for (qryCheckList_.Open(); !qryCheckList_.Eof() && (limit == 0 || rows < limit); qryCheckList_.Next(), ++rows) {
    const std::string key = qryCheckList_.FieldByName("KEYVALUE").AsString();
    frame.AddItem(qryCheckList_.FieldByName("TEXTVALUE").AsString(), key, checked.IndexOf(key) >= 0);
  }
  qryCheckList_.Close();
}

void TFrmStkCntSelect::LoadLocationGroups() {
  // COALESCE is needed because joining a null description with || would make the whole text null
  // and lose the group ID from the display.
  LoadCheckList(*fraLocGroup,
                "select LOCCLASSID KEYVALUE, LOCCLASSID || ' - ' || COALESCE(DESCRIPT, '') TEXTVALUE from LOCCLASS "
                "order by LOCCLASSID",
                2000);
}

void TFrmStkCntSelect::LoadLocations() {
  std::string sql = "select L.LOCID KEYVALUE, L.LOCID TEXTVALUE from LOCATIONS L where L.LOCSTATUS = 'ACTIVE'";
  // The groups are tested with exists rather than a join, so a location that belongs to two
  // checked groups is still listed once.
  const std::string groups = CheckedQuoted(*fraLocGroup);
  if (!groups.empty())
    sql +=
        " and exists (select 1 from LOCATIONCLASS LC where LC.LOCID = L.LOCID and LC.LOCCLASSID in (" + groups + "))";
  LoadCheckList(*fraLocation, sql + " order by L.LOCID", 0);
}

void TFrmStkCntSelect::LoadCategories() {
  LoadCheckList(*fraCategory, "select CATEGORY KEYVALUE, CATEGORY TEXTVALUE from ICATEG order by CATEGORY", 2000);
}

std::string TFrmStkCntSelect::CheckedQuoted(coreui::TFraChxLstAllSome& frame) const {
  // The checks count only in the "some" state. In the "all" state the result is empty, and callers
  // then add no condition.
  return frame.IsSome() ? frame.GetCheckedValuesQuoted() : std::string();
}

void TFrmStkCntSelect::CategoriesChanged() {
  const std::string categories = CheckedQuoted(*fraCategory);
  // Both lookups must have the new categories before ValidateKey, which would otherwise test the
  // item IDs against the old ones. The final call brings Thru back in line: if From was cleared,
  // Thru is cleared and disabled too.
  lkpFromItem->SetCategories(categories);
  lkpThruItem->SetCategories(categories);
  if (!lkpFromItem->ValidateKey(base::Trim(edtFromItem->Text()))) edtFromItem->SetText("");
  if (!lkpThruItem->ValidateKey(base::Trim(edtThruItem->Text()))) edtThruItem->SetText("");
  edtFromItemExit();
}

// Keeps Thru from lying below From. With From "B200", a Thru of "A100" or blank becomes "B200",
// which means a single item; "C300" is left alone. The comparison goes character by character, so
// "9" ranks above "10".
void TFrmStkCntSelect::edtFromItemExit() {
  const std::string from = base::Trim(edtFromItem->Text());
  if (from.empty())
    edtThruItem->SetText("");
  else if (from > base::Trim(edtThruItem->Text()))
    edtThruItem->SetText(from);
  edtThruItem->SetEnabled(!from.empty());
}

// The lower limit is refreshed on entry, so the lookup starts from what From holds at that moment.
void TFrmStkCntSelect::edtThruItemEnter() { lkpThruItem->SetFromItem(base::Trim(edtFromItem->Text())); }

void TFrmStkCntSelect::btnOkClick() {
  if (base::Trim(edtDescription->Text()).empty()) {
    ui::MessageDlg("Sorry - You are required to enter a " + base::Trim(gbDescription->Caption()),
                   ui::TMsgDlgType::mtInformation, ui::mbOK);
    // Leaves without a modal result, so the dialog stays open for the user to fill in the
    // description.
    return;
  }
  SetModalResult(ui::mrOk);
}

std::string TFrmStkCntSelect::GetDescription() const { return base::Trim(edtDescription->Text()); }

// The amount is inserted as an SQL expression, either a column or a sum, and must not be user
// text. For I.QTYONHAND and 2 quantity decimals the result is (SELECT COMPARE_RESULT FROM
// COMPARE_DOUBLES(I.QTYONHAND, 0, 2)) <> 0.
std::string NonZeroInvQtySql(const std::string& amount) {
  return "(SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(" + amount + ", 0, " +
         std::to_string(core::GetDecimalSettings().GetInvQtyDecimals()) + ")) <> 0";
}

void AddCountItemColumns(core::TSelectBuilder& b) {
  for (const char* column : {"ITEMCODE", "DESCRIPT", "UOM", "AVGCOST"}) b.AddQualifiedColumn("I", column);
}

// Starts a query on ITEMH that is grouped by location and item. Conditions on the summed quantity
// therefore belong in HAVING, as FinishLocationSql does it; a WHERE sees single rows before they
// are added up.
void StartLocationSql(core::TSelectBuilder& b) {
  b.Distinct = true;
  b.AddGroupedColumn("H.ITEMLOC", "");
  b.AddGroupedColumn("H.ITEMCODE", "");
  b.AddColumnAs("SUM(H.QTY)", "QTY");
  b.AddFrom("ITEMH", "H");
}

void AddActiveLocations(core::TSelectBuilder& b) {
  b.AddJoin("LOCATIONS L", "L.LOCID = H.ITEMLOC", "JOIN");
  b.AddWhere("L.LOCSTATUS = 'ACTIVE'");
}

void FinishLocationSql(core::TSelectBuilder& b, bool inclZeroQty) {
  // Drops locations whose rows cancel out: +5 and -5 sum to 0 and are left out unless zero
  // quantities are wanted.
  if (!inclZeroQty) b.AddHaving(NonZeroInvQtySql("SUM(H.QTY)"));
  b.AddOrderBy("H.ITEMCODE");
  b.AddOrderBy("H.ITEMLOC");
}

std::string TFrmStkCntSelect::GetItemSql() const {
  core::TSelectBuilder b;
  AddCountItemColumns(b);
  b.AddFrom("ITEM", "I");
  if (!chxInclInactive->Checked()) b.AddWhere("(I.ITEMSTATUS = 'Active')");
  if (!chxInclZeroQty->Checked()) b.AddWhere("(" + NonZeroInvQtySql("I.QTYONHAND") + ")");
  const std::string categories = const_cast<TFrmStkCntSelect*>(this)->CheckedQuoted(*fraCategory);
  if (!categories.empty()) b.AddWhere("(I.CATEGORY IN (" + categories + "))");
  const std::string from = base::Trim(edtFromItem->Text()), thru = base::Trim(edtThruItem->Text());
  if (!from.empty()) {
    // Thru matters only when it is filled and differs from From. From A100 with Thru B200 gives a
    // BETWEEN that includes both ends; a blank or equal Thru gives A100 alone. Without From, Thru
    // is ignored, as the dialog keeps it blank then.
    if (!thru.empty() && thru != from)
      b.AddWhere("(I.ITEMCODE BETWEEN " + core::SqlStr(from) + " AND " + core::SqlStr(thru) + ")");
    else
      b.AddWhere("(I.ITEMCODE = " + core::SqlStr(from) + ")");
  }
  b.AddOrderBy("I.ITEMCODE");
  return b.GetSQL();
}

std::string TFrmStkCntSelect::GetLocationSql() {
  core::TSelectBuilder b;
  StartLocationSql(b);
  const std::string groups = CheckedQuoted(*fraLocGroup);
  if (!groups.empty())
    b.AddJoin("LOCATIONCLASS LGL", "H.ITEMLOC = LGL.LOCID AND LGL.LOCCLASSID IN (" + groups + ")", "JOIN");
  b.AddWhere("H.ITEMCODE = :THISITEM");
  // Reset first, so that 0 tells the caller no list was stored by this call. A later call that
  // stores a list overwrites the number, so use it before building the SQL again.
  TempSessionNo = 0;
  // "Some" with nothing checked is treated like "all" and falls to the active locations. Checked
  // locations need no status test here, because LoadLocations offers active ones only.
  if (fraLocation->IsSome() && fraLocation->AnyChecked()) {
    // The list must be stored before the SQL is put together, since the session number it returns
    // is written into the subselect.
    TempSessionNo = core::SaveListToTempData(*fraLocation->chxLstItems, false, true);
    b.AddWhere("H.ITEMLOC IN (SELECT CAST(LISTDATA AS VARCHAR(30)) FROM TEMPDATA WHERE SESSIONID = " +
               core::SqlFloat(TempSessionNo) + ")");
  } else {
    AddActiveLocations(b);
  }
  FinishLocationSql(b, chxInclZeroQty->Checked());
  return b.GetSQL();
}

}  // namespace inventory
