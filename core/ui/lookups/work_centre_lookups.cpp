/*
 * Builds the SQL behind the pop-up lookups of work centres, their processes and machines, and
 * copies a picked process into a routing row. Criteria objects hold the filters and add columns,
 * FROM, WHERE and ORDER BY parts to a Builder; subclasses extend or replace their base's part. The
 * forms copy their controls into the criteria, run the search and read the current row by field
 * name, so their getters depend on what AddColumns selects. A swap clears the search, excludes the
 * present process, shows the pop-up and, on OK, writes the pick over the row.
 */
#include "core/ui/lookups/work_centre_lookups.h"

#include "core/data/tables/dataset_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/lookup_filter_controls.h"
#include "core/ui/lookups/lookup_conditions.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "platform/base/strings.h"

namespace coreui {

using core::SqlStr;

// ---- TWorkCenterCrit

TWorkCenterCrit::TWorkCenterCrit() { MakeSortedNoDuplicates(ExcludedNames); }

// Copies the filters when dest is a work-centre criteria too: the pointer cast gives null for
// another kind, which then gets just the base part. The d != this test keeps ExcludedNames from
// being assigned to itself.
void TWorkCenterCrit::AssignTo(TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  if (auto* d = dynamic_cast<TWorkCenterCrit*>(&dest); d && d != this) {
    d->IncludeInactive = IncludeInactive;
    d->ExcludedNames.Assign(ExcludedNames);
  }
}

// A reset also drops the exclusions and the inactive option, so names to be left out have to be
// added after it, not before.
void TWorkCenterCrit::ClearSearchTexts() {
  TLookupCriteria::ClearSearchTexts();
  IncludeInactive = false;
  ExcludedNames.Clear();
}

// Defines what the list can show, while AddColumns picks what the query fetches; the field names
// have to agree. WC_ACTIVE starts hidden until the form's ShowActiveColumn turns it on.
// WORKCENTERNAME has to stay first, because TWCSubCntrCrit renames the column at index 0.
void TWorkCenterCrit::DefineColumns() {
  AddColumn("WORKCENTERNAME", "Work Center");
  AddColumn("DESCRIPT", "Description");
  TPopDrpColDef& outside = AddColumn("ISOUTSIDE", "Subcon");
  outside.CheckBox = true;
  outside.Width = 60;
  TPopDrpColDef& active = AddColumn("WC_ACTIVE", "Active");
  active.CheckBox = true;
  active.Width = 60;
  active.Visible = false;
}

void TWorkCenterCrit::AddColumns() {
  for (const char* c : {"W.WORKCENTERNAME", "W.DESCRIPT", "W.ISOUTSIDE", "W.WC_ACTIVE"}) Builder().AddColumn(c);
}

void TWorkCenterCrit::AddFrom() { Builder().AddFrom("WORKCENTER", "W"); }
void TWorkCenterCrit::AddOrderBy() { Builder().AddOrderBy("W.WORKCENTERNAME"); }

// Blank or all-space text adds no text condition, so the active work centres that aren't excluded
// are listed. A text such as mill matches a name or description with mill anywhere in it;
// CONTAINING ignores case in Firebird.
void TWorkCenterCrit::AddContainsWhere() {
  if (!IncludeInactive) Builder().AddWhere("W.WC_ACTIVE = 'T'");
  if (!base::Trim(ContainsText).empty()) {
    const std::string text = SqlStr(GetContainsText());
    // The outer brackets keep the OR one condition beside the others: AND binds tighter in SQL, so
    // without them the active test could apply to the name half alone.
    Builder().AddWhere("((W.WORKCENTERNAME CONTAINING " + text + ") OR (W.DESCRIPT CONTAINING " + text + "))");
  }
  AddExclusionWhere();
}

// Begins-with lists inactive work centres too: a typed name is found whatever its state.
void TWorkCenterCrit::AddKeyWhere() {
  Builder().AddWhere(BeginsWithCondition("W.WORKCENTERNAME", GetKeyText(), !CaseSensitive));
  AddExclusionWhere();
}

// Virtual, so that the contains, begins-with and count conditions pick up whatever exclusion a
// subclass uses; TWCProcsCrit puts pairs in place of the name list. NotInCondition can give empty
// text, and then no condition is added.
void TWorkCenterCrit::AddExclusionWhere() {
  const std::string notIn = NotInCondition("W.WORKCENTERNAME", ExcludedNames);
  if (!notIn.empty()) Builder().AddWhere(notIn);
}

// Replaces the list, where AddExcludedNames extends it. Both end in AddExcludedName, and the list
// itself keeps the names sorted and ignores a repeated one.
void TWorkCenterCrit::SetExcludedNames(const base::TStringList& names) {
  ExcludedNames.Clear();
  AddExcludedNames(names);
}

void TWorkCenterCrit::AddExcludedNames(const base::TStringList& names) {
  for (int i = 0; i < names.Count(); ++i) AddExcludedName(names[i]);
}

void TWorkCenterCrit::AddExcludedName(const std::string& name) { ExcludedNames.Add(name); }

// The key handed in is counted, not the last search text, by the same case rule as the loaded rows.
void TWorkCenterCrit::AddKeyCountWhere(const std::string& key) {
  Builder().AddWhere(KeyEqualsCondition("W.WORKCENTERNAME", key));
  AddExclusionWhere();
}

// ---- In-house or subcontract work centres

void TWCWrkCentOrSubCntrCrit::AssignTo(TLookupCriteria& dest) const {
  TWorkCenterCrit::AssignTo(dest);
  if (auto* d = dynamic_cast<TWCWrkCentOrSubCntrCrit*>(&dest); d && d != this) d->IsOutside = IsOutside;
}

// A lookup of this kind shows one side only, so the Subcon box would be the same on every row.
// ISOUTSIDE is still selected by AddColumns, and the form's IsSubcontract reads it.
void TWCWrkCentOrSubCntrCrit::DefineColumns() {
  TWorkCenterCrit::DefineColumns();
  DeleteColumn("ISOUTSIDE");
}

// The kind test is repeated in this class's three WHERE methods, since none of them calls another.
void TWCWrkCentOrSubCntrCrit::AddContainsWhere() {
  Builder().AddWhere("W.ISOUTSIDE = " + core::SqlBool(IsOutside));
  TWorkCenterCrit::AddContainsWhere();
}

void TWCWrkCentOrSubCntrCrit::AddKeyWhere() {
  Builder().AddWhere("W.ISOUTSIDE = " + core::SqlBool(IsOutside));
  TWorkCenterCrit::AddKeyWhere();
}

// A key of the other kind is no key of this lookup.
void TWCWrkCentOrSubCntrCrit::AddKeyCountWhere(const std::string& key) {
  Builder().AddWhere("W.ISOUTSIDE = " + core::SqlBool(IsOutside));
  TWorkCenterCrit::AddKeyCountWhere(key);
}

void TWCSubCntrCrit::DefineColumns() {
  TWCWrkCentOrSubCntrCrit::DefineColumns();
  // Index 0 is WORKCENTERNAME only as long as the base class defines that column first.
  Columns().Items(0).Caption = "Subcontractor";
}

// ---- Processes

void TWCProcsCrit::SetProcessSource(const std::string& table, const std::string& alias, const std::string& keyField,
                                    bool outside) {
  // Process fields are written as alias plus name, such as WCPW.PROCESS_ID, so the source must be
  // set before any SQL is built. The alias has to differ from W and SCP, which the other tables
  // use.
  ProcessTable = table;
  ProcessAlias = alias;
  ProcessKeyField = keyField;
  ProcessIsOutside = outside;
}

// Table, alias and kind aren't copied, as the target has them from its own constructor.
void TWCProcsCrit::AssignTo(TLookupCriteria& dest) const {
  TWorkCenterCrit::AssignTo(dest);
  if (auto* d = dynamic_cast<TWCProcsCrit*>(&dest); d && d != this) d->ExcludedProcesses = ExcludedProcesses;
}

// Empties the pairs as well, which is why SwapProcess adds its exclusion after clearing the
// search.
void TWCProcsCrit::ClearSearchTexts() {
  TWorkCenterCrit::ClearSearchTexts();
  ExcludedProcesses.clear();
}

// Doesn't call the base: the work centre's DESCRIPT is selected but not listed, and the process
// description takes its place. WORKCENTERNAME stays at index 0 for the caption change in
// TSubCntrProcCrit.
void TWCProcsCrit::DefineColumns() {
  AddColumn("WORKCENTERNAME", "Work Center");
  AddColumn("PROCESS_ID", "Process ID").Width = 70;
  AddColumn("PROCESS_DESCR", "Description").Width = 70;
  TPopDrpColDef& active = AddColumn("PROCESS_ACTIVE", "Active");
  active.CheckBox = true;
  active.Width = 30;
  active.Visible = false;
}

// AddColumnAs gives the computed CASE the field name that the form reads. A process stored as T
// under a work centre with WC_ACTIVE F comes out as F; with WC_ACTIVE T or null, the process's own
// flag is passed on.
void TWCProcsCrit::AddColumns() {
  TWorkCenterCrit::AddColumns();
  const std::string& a = ProcessAlias;
  Builder().AddColumnAs(a + ".PROCESS_ID", "PROCESS_ID");
  Builder().AddColumn(a + ".PROCESS_DESCR");
  // A process of an inactive work centre reads as inactive.
  Builder().AddColumnAs("CASE W.WC_ACTIVE WHEN 'F' THEN 'F' ELSE " + a + ".PROCESS_ACTIVE END", "PROCESS_ACTIVE");
}

void TWCProcsCrit::AddFrom() {
  TWorkCenterCrit::AddFrom();
  const std::string& a = ProcessAlias;
  std::string on = "(W.WORKCENTERNAME = " + a + ".WORKCENTERNAME)";
  // As part of the join, this test also holds for the inherited begins-with search, which has no
  // active test of its own. Being an inner join, it leaves out work centres without a matching
  // process.
  if (!IncludeInactive) on += " AND (" + a + ".PROCESS_ACTIVE = 'T')";
  Builder().AddJoin(ProcessTable + " " + a, on, "JOIN");
}

// Keeps the work centres whose kind fits the process table. The base call then adds the active,
// text and exclusion conditions, the last through this class's AddExclusionWhere.
void TWCProcsCrit::AddContainsWhere() {
  Builder().AddWhere("W.ISOUTSIDE = " + core::SqlBool(ProcessIsOutside));
  TWorkCenterCrit::AddContainsWhere();
}

void TWCProcsCrit::AddOrderBy() {
  TWorkCenterCrit::AddOrderBy();
  Builder().AddOrderBy(ProcessAlias + ".PROCESS_ID");
}

// The work centre is the map key, so it holds one excluded process for each; a second call for the
// same work centre replaces the earlier process.
void TWCProcsCrit::AddExcludedProcess(const std::string& workCenter, const std::string& processId) {
  ExcludedProcesses[workCenter] = processId;
}

// Adds one condition per pair, and both halves must match for a row to drop out. With the pair
// MILL and ROUGH, the row MILL/ROUGH goes while MILL/FINISH and LATHE/ROUGH stay. An empty map
// adds nothing.
void TWCProcsCrit::AddExclusionWhere() {
  const std::string& a = ProcessAlias;
  for (const auto& [workCenter, processId] : ExcludedProcesses)
    Builder().AddWhere("NOT ((" + a + ".WORKCENTERNAME = " + SqlStr(workCenter) + ") AND (" + a +
                       ".PROCESS_ID = " + SqlStr(processId) + "))");
}

void TWCProcsCrit::AddCategoryColumnDef() { AddColumn("STAGE_CTGRY_ID", "Process Category").Width = 60; }
void TWCProcsCrit::AddCategoryColumn() { Builder().AddColumn("SCP.STAGE_CTGRY_ID"); }

// The LEFT JOIN keeps a process without a category, with a null STAGE_CTGRY_ID; a process with two
// category rows is listed twice. The condition names the process alias, so it has to follow the
// join made by AddFrom.
void TWCProcsCrit::AddCategoryJoin() {
  const std::string& a = ProcessAlias;
  Builder().AddJoin("STAGE_CTGRY_PRCS SCP",
                    "SCP.WORKCENTERNAME = " + a + ".WORKCENTERNAME AND SCP.PROCESS_ID = " + a + ".PROCESS_ID",
                    "LEFT JOIN");
}

// These fields aren't list columns. The getters of TFrmPopDrpWrkCentProc read them when a pick is
// copied, so dropping one here leaves its getter without a field.
void TWrkCentProcCrit::AddColumns() {
  TWCProcsCrit::AddColumns();
  for (const char* c : {"SETUPHOURS", "PARTSHOUR", "UTILIZATION", "MACHINESID", "BACKFLUSH", "QTYDAYS", "TRAVL_NOTES"})
    Builder().AddColumn(ProcessAlias + "." + c);
}

// Counting in a subquery instead of joining the tasks keeps one row per process: three tasks give
// TASK_COUNT 3, none gives 0.
void TSwapWCProcCrit::AddColumns() {
  TWrkCentProcCrit::AddColumns();
  Builder().AddColumnAs("(SELECT COUNT(*) FROM WC_PRCS_TASK TSK WHERE TSK.WORKCENTERNAME = " + ProcessAlias +
                            ".WORKCENTERNAME AND TSK.PROCESS_ID = " + ProcessAlias + ".PROCESS_ID)",
                        "TASK_COUNT");
}

void TSubCntrProcCrit::DefineColumns() {
  TWCProcsCrit::DefineColumns();
  Columns().Items(0).Caption = "Subcontractor";
}

// SUPPNAME comes from the work centre, not the process table, so the processes of one
// subcontractor share its supplier. The other fields feed the getters of TFrmPopDrpSubCntrProc.
void TSubCntrProcCrit::AddColumns() {
  TWCProcsCrit::AddColumns();
  Builder().AddColumn("W.SUPPNAME");
  for (const char* c : {"SUPPPRICE", "SUPPUOM", "SUPPMULTIPLIER", "COST", "LEADTIME", "TRAVL_NOTES", "PONOTES"})
    Builder().AddColumn(ProcessAlias + "." + c);
}

// A category variant extends three steps that belong together: the list column, the selected field
// and the join. Without the join, the field would refer to an alias the SQL doesn't have.
void TWCPrcCtgyCrit::DefineColumns() {
  TWrkCentProcCrit::DefineColumns();
  AddCategoryColumnDef();
}
void TWCPrcCtgyCrit::AddColumns() {
  TWrkCentProcCrit::AddColumns();
  AddCategoryColumn();
}
void TWCPrcCtgyCrit::AddFrom() {
  TWrkCentProcCrit::AddFrom();
  AddCategoryJoin();
}

// The same three steps on top of the swap criteria, so TASK_COUNT is kept beside the category.
void TSwapWCPrcCtgyCrit::DefineColumns() {
  TSwapWCProcCrit::DefineColumns();
  AddCategoryColumnDef();
}
void TSwapWCPrcCtgyCrit::AddColumns() {
  TSwapWCProcCrit::AddColumns();
  AddCategoryColumn();
}
void TSwapWCPrcCtgyCrit::AddFrom() {
  TSwapWCProcCrit::AddFrom();
  AddCategoryJoin();
}

void TSubPrcCtgyCrit::DefineColumns() {
  TSubCntrProcCrit::DefineColumns();
  AddCategoryColumnDef();
}
void TSubPrcCtgyCrit::AddColumns() {
  TSubCntrProcCrit::AddColumns();
  AddCategoryColumn();
}
void TSubPrcCtgyCrit::AddFrom() {
  TSubCntrProcCrit::AddFrom();
  AddCategoryJoin();
}

// ---- TFrmPopDrpWorkCenter

TFrmPopDrpWorkCenter::TFrmPopDrpWorkCenter(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Work Centers");
  pnlCtrls = NewBottomFilterPanel(this, "pnlCtrls", 22);
  chxInactives = coreui::NewIncludeInactiveBox(this, pnlCtrls, 120, [this] { chxCritMouseUp(); });
}

// The panel and its box start hidden, so a caller that wants the inactive option has to call
// SetShowInactiveOption after this has run.
void TFrmPopDrpWorkCenter::InitForm() {
  TFrmPopDrpSQLLookup::InitForm();
  pnlCtrls->Hide();
  chxInactives->Hide();
  SetCaseSensitive(false);
}

// The reference cast throws std::bad_cast for criteria not derived from TWorkCenterCrit, so a
// subclass's CreateCriteria has to return one that is. CopyCriteriaToControls is the way back: an
// option added to one belongs in the other.
void TFrmPopDrpWorkCenter::CopyControlsToCriteria() {
  TFrmPopDrpSQLLookup::CopyControlsToCriteria();
  dynamic_cast<TWorkCenterCrit&>(Criteria()).IncludeInactive = chxInactives->Checked();
}

void TFrmPopDrpWorkCenter::CopyCriteriaToControls() {
  TFrmPopDrpSQLLookup::CopyCriteriaToControls();
  chxInactives->SetChecked(dynamic_cast<TWorkCenterCrit&>(Criteria()).IncludeInactive);
}

// Switches the column both in the criteria's definitions and in the live grid; the grid may have
// no such column, hence the null test.
void TFrmPopDrpWorkCenter::ShowActiveColumn() {
  Criteria().SetColumnVisible(ActiveFieldName(), chxInactives->Checked());
  if (ui::TGridColumn* column = grdList->ColumnByFieldName(ActiveFieldName()))
    column->SetVisible(chxInactives->Checked());
}

// A click during a running search does nothing. Otherwise the column is switched before the new
// search, and focus moves to the grid only if rows were found and it can take focus.
void TFrmPopDrpWorkCenter::chxCritMouseUp() {
  if (IsSearchBusy()) return;
  ShowActiveColumn();
  if (RunSearch() > 0 && grdList->CanFocus()) grdList->SetFocus();
}

std::string TFrmPopDrpWorkCenter::GetWorkCenterName() {
  std::string key;
  GetKeyValue(key);
  return key;
}

bool TFrmPopDrpWorkCenter::IsSubcontract() { return GetFieldBool("ISOUTSIDE"); }

// The box is set first, so the loop already sees its new state. The panel stays up while any
// control on it is visible: in the swap form, hiding the inactives box leaves the panel, since the
// two Replace boxes still need it.
void TFrmPopDrpWorkCenter::SetShowInactiveOption(bool show) {
  chxInactives->SetVisible(show);
  bool any = show;
  for (int i = 0; i < pnlCtrls->ControlCount() && !any; ++i) any = pnlCtrls->Controls(i)->Visible();
  pnlCtrls->SetVisible(any);
}

TFrmPopDrpWCWrkCent::TFrmPopDrpWCWrkCent(ui::TComponent* owner) : TFrmPopDrpWorkCenter(owner) {
  SetCaption("Work Centers");
}

TFrmPopDrpWCSubCntr::TFrmPopDrpWCSubCntr(ui::TComponent* owner) : TFrmPopDrpWorkCenter(owner) {
  SetCaption("Subcontractor Work Centers");
}

// ---- TFrmPopDrpWCProcs

TFrmPopDrpWCProcs::TFrmPopDrpWCProcs(ui::TComponent* owner) : TFrmPopDrpWorkCenter(owner) { SetWidth(500); }

void TFrmPopDrpWCProcs::InitForm() {
  TFrmPopDrpWorkCenter::InitForm();
  // Done here and not in the constructor, where the derived GetKindCaption can't be reached yet.
  // Work Center gives the caption Work Center Processes.
  SetCaption(GetKindCaption() + " Processes");
}

std::string TFrmPopDrpWCProcs::GetProcessId() { return LookupFieldText(*this, "PROCESS_ID"); }
std::string TFrmPopDrpWCProcs::GetProcessDescr() { return LookupFieldText(*this, "PROCESS_DESCR"); }
bool TFrmPopDrpWCProcs::IsProcessActive() { return GetFieldBool("PROCESS_ACTIVE"); }

void TFrmPopDrpWCProcs::AddExcludedProcess(const std::string& workCenter, const std::string& processId) {
  dynamic_cast<TWCProcsCrit&>(Criteria()).AddExcludedProcess(workCenter, processId);
}

// Only stores the names; BeforePopup does the move. A pop-up doesn't use them up, so they apply to
// later ones too until this is called again.
void TFrmPopDrpWCProcs::PositionOn(const std::string& workCenter, const std::string& processId) {
  positionWc_ = workCenter;
  positionProcess_ = processId;
}

void TFrmPopDrpWCProcs::BeforePopup() {
  TFrmPopDrpWorkCenter::BeforePopup();
  // Both names are needed, as the lookup is by the pair, and the query must be open to be
  // searched. If the pair isn't in the list, because it was filtered out for instance, the cursor
  // goes to the first row.
  if (positionWc_.empty() || positionProcess_.empty() || !qryList.Active()) return;
  if (!qryList.Locate("WORKCENTERNAME;PROCESS_ID", {base::Variant(positionWc_), base::Variant(positionProcess_)}))
    qryList.First();
}

// Fixes the order of the steps for the process forms and leaves the field mapping to the three
// virtual Copy methods. ISOUTSIDE follows the picked work centre, not the form class.
void TFrmPopDrpWCProcs::CopyToRoutingRow(db::TDataSet& row, const base::Variant& stage) {
  core::SetFieldValueIfExists(row, "STAGE", stage);
  core::SetFieldBooleanIfExists(row, "ISOUTSIDE", IsSubcontract());
  CopyProcessFields(row);
  CopyRateFields(row);
  CopyNotes(row);
}

// ---- TFrmPopDrpWrkCentProc

TFrmPopDrpWrkCentProc::TFrmPopDrpWrkCentProc(ui::TComponent* owner) : TFrmPopDrpWCProcs(owner) {}

double TFrmPopDrpWrkCentProc::GetSetupHours() { return GetFieldFloat("SETUPHOURS"); }
double TFrmPopDrpWrkCentProc::GetPartsPerHour() { return GetFieldFloat("PARTSHOUR"); }
double TFrmPopDrpWrkCentProc::GetUtilization() { return GetFieldFloat("UTILIZATION"); }
double TFrmPopDrpWrkCentProc::GetQueueDays() { return GetFieldFloat("QTYDAYS"); }
std::string TFrmPopDrpWrkCentProc::GetMachineId() { return LookupFieldText(*this, "MACHINESID"); }
std::string TFrmPopDrpWrkCentProc::GetBackflush() { return GetFieldBool("BACKFLUSH") ? "T" : "F"; }

// The Variant stays as constructed if GetFieldVariant writes nothing.
base::Variant TFrmPopDrpWrkCentProc::GetTravellerNotes() {
  base::Variant value;
  GetFieldVariant("TRAVL_NOTES", value);
  return value;
}

// Kept apart from CopyRateFields so that a swap can change the process and leave the row's hours
// and rates alone.
void TFrmPopDrpWrkCentProc::CopyProcessFields(db::TDataSet& row) {
  TBomUtils::SetInHouseProcessKeys(row, GetWorkCenterName(), GetProcessId(), GetProcessDescr(), GetMachineId());
}

void TFrmPopDrpWrkCentProc::CopyRateFields(db::TDataSet& row) {
  TBomUtils::SetInHouseProcessValues(row, GetBackflush(), GetSetupHours(), GetPartsPerHour(), GetUtilization(),
                                     GetQueueDays());
}

void TFrmPopDrpWrkCentProc::CopyNotes(db::TDataSet& row) { TBomUtils::SetStageNotes(row, GetTravellerNotes()); }

// ---- TFrmPopDrpSwapWCProc

TFrmPopDrpSwapWCProc::TFrmPopDrpSwapWCProc(ui::TComponent* owner) : TFrmPopDrpWrkCentProc(owner) {
  // The two boxes have no parent yet; InitForm puts them on the panel and ticks them.
  ReplaceCycleTimesBox = new ui::TCheckBox(this);
  ReplaceCycleTimesBox->SetName("ReplaceCycleTimesBox");
  ReplaceCycleTimesBox->SetCaption("Replace Cycle Times");
  ReplaceTasksBox = new ui::TCheckBox(this);
  ReplaceTasksBox->SetName("ReplaceTasksBox");
  ReplaceTasksBox->SetCaption("Replace Tasks");
}

void TFrmPopDrpSwapWCProc::InitForm() {
  TFrmPopDrpWrkCentProc::InitForm();
  SetCaption("Replacement Process Selection");
  // The base InitForm has just hidden the panel. The inactives box stays hidden, but its Top still
  // sets the line for the first Replace box.
  pnlCtrls->Show();
  const int width = pnlBotRight->Width();
  ReplaceCycleTimesBox->SetParent(pnlCtrls);
  ReplaceCycleTimesBox->SetBounds(pnlCtrls->Width() - width, chxInactives->Top(), width, 17);
  ReplaceCycleTimesBox->SetAnchors(ui::akTop | ui::akRight);
  ReplaceCycleTimesBox->Alignment = ui::TAlignment::taRightJustify;
  ReplaceCycleTimesBox->SetChecked(true);
  ReplaceTasksBox->SetParent(pnlCtrls);
  ReplaceTasksBox->SetBounds(ReplaceCycleTimesBox->Left(),
                             ReplaceCycleTimesBox->Top() + ReplaceCycleTimesBox->Height() + 5, width, 17);
  ReplaceTasksBox->SetAnchors(ui::akTop | ui::akRight);
  ReplaceTasksBox->Alignment = ui::TAlignment::taRightJustify;
  ReplaceTasksBox->SetChecked(true);
  // Room the panel lacks for the second box plus a margin of 5. With the first box at top 3 and a
  // panel 22 high, the second starts at 3 + 17 + 5 = 25 and ends at 42, so grow is 42 + 5 - 22 =
  // 25. The form grows by the same amount so that the list keeps its height.
  const int grow = ReplaceTasksBox->Top() + ReplaceTasksBox->Height() + 5 - pnlCtrls->Height();
  pnlCtrls->SetHeight(pnlCtrls->Height() + grow);
  SetHeight(Height() + grow);
  // Comes last, so that the bounds it saves include the growth.
  SaveDesignBounds();
}

// Lets the user pick another in-house process for row. A cancelled pop-up returns false before row
// or taskLines is changed. After OK the row is put into edit state and filled, with no Post call
// on it here.
bool TFrmPopDrpSwapWCProc::SwapProcess(db::TDataSet& row, const std::string& workCenter, db::TDataSet* taskLines,
                                       int taskMode, const std::string& processId) {
  ClearSearch();
  // Must follow ClearSearch, since a reset of the criteria empties the excluded pairs and the
  // present process could be offered again.
  AddExcludedProcess(workCenter, processId);
  if (Popup() != ui::mrOk) return false;
  core::EditIfNotEditing(row);
  core::SetFieldTextIfExists(row, "ISOUTSIDE", "F");
  CopyProcessFields(row);
  if (ReplaceCycleTimesBox->Checked()) CopyRateFields(row);
  CopyNotes(row);
  // The row itself is already swapped at this point, so leaving the tasks alone still counts as
  // success.
  if (!ReplaceTasksBox->Checked() || !taskLines || !taskLines->Active()) return true;
  // Finishes a task row still being edited before the loops below move the cursor.
  core::PostIfEditing(*taskLines);
  // With a taskMode other than 0 or 1 the old rows stay as they are, and the new tasks are loaded
  // beside them.
  if (taskMode == 0) {
    // The task dataset hides rows of state 4, so the first row in view is the next one to mark; a row still in
    // view after its post is stepped over.
    for (taskLines->First(); !taskLines->Eof();) {
      db::TField& state = taskLines->FieldByName("BOM_ROW_STATE");
      // A null state counts as not yet marked, so it is tested before the number is read.
      if (!state.IsNull() && state.AsInteger() == 4) {
        taskLines->Next();
        continue;
      }
      taskLines->Edit();
      state.SetAsInteger(4);
      taskLines->Post();
      // Starts over, as the post may have taken the row out of view. With rows A, B and C, A is
      // marked and vanishes, B is then first, then C, and the loop ends on an empty view. If they
      // stay in view, the test above steps over A, then over A and B, until Eof.
      taskLines->First();
    }
  } else if (taskMode == 1) {
    while (taskLines->RecordCount() > 0) {
      taskLines->First();
      taskLines->Delete();
    }
  }
  // The names come from the picked lookup row, so these are the tasks of the new process, not of
  // the one swapped out.
  TBomUtils::LoadProcessTasks(GetWorkCenterName(), GetProcessId(), *taskLines);
  if (taskLines->RecordCount() > 0) taskLines->First();
  return true;
}

// ---- TFrmPopDrpSubCntrProc

TFrmPopDrpSubCntrProc::TFrmPopDrpSubCntrProc(ui::TComponent* owner) : TFrmPopDrpWCProcs(owner) {}

std::string TFrmPopDrpSubCntrProc::GetSupplier() { return LookupFieldText(*this, "SUPPNAME"); }
double TFrmPopDrpSubCntrProc::GetPrice() { return GetFieldFloat("SUPPPRICE"); }
std::string TFrmPopDrpSubCntrProc::GetUom() { return LookupFieldText(*this, "SUPPUOM"); }

// A stored 0 or -2 gives 1, while 0.5 stays 0.5.
double TFrmPopDrpSubCntrProc::GetMultiplier() {
  const double multiplier = GetFieldFloat("SUPPMULTIPLIER");
  return multiplier <= 0 ? 1 : multiplier;
}

double TFrmPopDrpSubCntrProc::GetCost() { return GetFieldFloat("COST"); }
double TFrmPopDrpSubCntrProc::GetLeadTime() { return GetFieldFloat("LEADTIME"); }

base::Variant TFrmPopDrpSubCntrProc::GetTravellerNotes() {
  base::Variant value;
  GetFieldVariant("TRAVL_NOTES", value);
  return value;
}

base::Variant TFrmPopDrpSubCntrProc::GetPoNotes() {
  base::Variant value;
  GetFieldVariant("PONOTES", value);
  return value;
}

void TFrmPopDrpSubCntrProc::CopyProcessFields(db::TDataSet& row) {
  TBomUtils::SetSubconProcessKeys(row, GetWorkCenterName(), GetProcessId(), GetProcessDescr());
}

void TFrmPopDrpSubCntrProc::CopyRateFields(db::TDataSet& row) {
  TBomUtils::SetSubconProcessValues(row, GetSupplier(), GetPrice(), GetMultiplier(), GetUom(), GetCost(), GetLeadTime());
}

void TFrmPopDrpSubCntrProc::CopyNotes(db::TDataSet& row) {
  TBomUtils::SetSubconNotes(row, GetTravellerNotes(), GetPoNotes());
}

TFrmPopDrpSwapSubProc::TFrmPopDrpSwapSubProc(ui::TComponent* owner) : TFrmPopDrpSubCntrProc(owner) {}

void TFrmPopDrpSwapSubProc::InitForm() {
  TFrmPopDrpSubCntrProc::InitForm();
  // Set after the base call, which has put Subcontractor Processes in the caption.
  SetCaption("Replacement Process Selection");
}

// Takes the same steps as TFrmPopDrpSwapWCProc::SwapProcess, but copies the rates without asking
// and has no task rows to replace. A cancel leaves row unchanged.
bool TFrmPopDrpSwapSubProc::SwapProcess(db::TDataSet& row, const std::string& workCenter,
                                        const std::string& processId) {
  ClearSearch();
  AddExcludedProcess(workCenter, processId);
  if (Popup() != ui::mrOk) return false;
  core::EditIfNotEditing(row);
  core::SetFieldTextIfExists(row, "ISOUTSIDE", "T");
  CopyProcessFields(row);
  CopyRateFields(row);
  CopyNotes(row);
  return true;
}

// ---- SwapWorkCenterProcess

int SwapWorkCenterProcess(db::TDataSet& row, db::TDataSet* taskLines, int taskMode, TFrmPopDrpSwapSubProc* subForm,
                          TFrmPopDrpSwapWCProc* wcForm) {
  // A closed or empty dataset gives the same -1 as a cancelled pop-up.
  if (!core::DataSetIsOpenWithRecords(row)) return -1;
  // Only the exact text T takes the subcontract branch; anything else goes to the in-house one,
  // which alone uses taskLines and taskMode.
  const bool outside = row.FieldByName("ISOUTSIDE").AsString() == "T";
  const std::string workCenter = row.FieldByName("WORKCENTERNAME").AsString();
  const std::string processId = row.FieldByName("PROCESS_ID").AsString();
  bool swapped = false;
  if (outside) {
    TFrmPopDrpSwapSubProc* form = subForm ? subForm : ui::Create<TFrmPopDrpSwapSubProc>(nullptr);
    try {
      swapped = form->SwapProcess(row, workCenter, processId);
    } catch (...) {
      // A form made here has no owner, so it is freed on both ways out; one handed in stays with
      // the caller.
      if (!subForm) form->Free();
      throw;
    }
    if (!subForm) form->Free();
  } else {
    TFrmPopDrpSwapWCProc* form = wcForm ? wcForm : ui::Create<TFrmPopDrpSwapWCProc>(nullptr);
    try {
      swapped = form->SwapProcess(row, workCenter, taskLines, taskMode, processId);
    } catch (...) {
      if (!wcForm) form->Free();
      throw;
    }
    if (!wcForm) form->Free();
  }
  return swapped ? 1 : -1;
}

// ---- Machines

TMachineCrit::TMachineCrit() { MakeSortedNoDuplicates(ExcludedIds); }

void TMachineCrit::AssignTo(TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  if (auto* d = dynamic_cast<TMachineCrit*>(&dest); d && d != this) {
    d->WorkCentre = WorkCentre;
    d->ActiveOnly = ActiveOnly;
    d->ExcludedIds.Assign(ExcludedIds);
  }
}

// ActiveOnly goes back to true, so a caller that wants inactive machines has to switch it off
// after the reset and set the work centre and exclusions again.
void TMachineCrit::ClearSearchTexts() {
  TLookupCriteria::ClearSearchTexts();
  WorkCentre.clear();
  ExcludedIds.Clear();
  ActiveOnly = true;
}

void TMachineCrit::DefineColumns() {
  AddColumn("MACHINESID", "Machine ID");
  AddColumn("DESCRIPT", "Description");
  AddColumn("WORKCENTERNAME", "Work Center").Width = 130;
}

// MCHN_ACTIVE and UNIID aren't list columns; the form's GetActive and GetUniId read them.
void TMachineCrit::AddColumns() {
  for (const char* c : {"M.MACHINESID", "M.DESCRIPT", "M.WORKCENTERNAME", "M.MCHN_ACTIVE", "M.UNIID"})
    Builder().AddColumn(c);
}

void TMachineCrit::AddFrom() { Builder().AddFrom("MACHINES", "M"); }
void TMachineCrit::AddOrderBy() { Builder().AddOrderBy("M.MACHINESID"); }

// Shared by the contains, begins-with and key count conditions, so a machine outside these filters
// is neither listed nor counted as a key. Unlike in the work-centre lookup, begins-with leaves out
// inactive rows too while ActiveOnly is set.
void TMachineCrit::AddFilterWhere() {
  if (!base::Trim(WorkCentre).empty()) Builder().AddWhere("M.WORKCENTERNAME = " + SqlStr(WorkCentre));
  const std::string notIn = NotInCondition("M.MACHINESID", ExcludedIds);
  if (!notIn.empty()) Builder().AddWhere(notIn);
  if (ActiveOnly) Builder().AddWhere("M.MCHN_ACTIVE = 'T'");
}

void TMachineCrit::AddContainsWhere() {
  AddFilterWhere();
  if (!base::Trim(ContainsText).empty()) {
    const std::string text = SqlStr(GetContainsText());
    Builder().AddWhere("((M.MACHINESID CONTAINING " + text + ") OR (M.DESCRIPT CONTAINING " + text + "))");
  }
}

void TMachineCrit::AddKeyWhere() {
  AddFilterWhere();
  Builder().AddWhere(BeginsWithCondition("M.MACHINESID", GetKeyText(), !CaseSensitive));
}

void TMachineCrit::AddKeyCountWhere(const std::string& key) {
  Builder().AddWhere(KeyEqualsCondition("M.MACHINESID", key));
  AddFilterWhere();
}

TFrmPopDrpMachine::TFrmPopDrpMachine(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) { SetCaption("Machines"); }

void TFrmPopDrpMachine::InitForm() {
  TFrmPopDrpSQLLookup::InitForm();
  SetCaseSensitive(false);
}

// Searches the loaded rows without a new query; loPartialKey lets M1 find M100. A closed query
// gives false.
bool TFrmPopDrpMachine::LocateSearchText() {
  if (!qryList.Active()) return false;
  return qryList.Locate("MACHINESID", Criteria().GetKeyText(), AdjustLocateOptions(db::loPartialKey));
}

std::string TFrmPopDrpMachine::FieldText(const std::string& name) {
  std::string text;
  GetFieldText(name, text);
  return text;
}

std::string TFrmPopDrpMachine::GetMachineId() { return FieldText("MACHINESID"); }

std::string TFrmPopDrpMachine::GetDescription() { return FieldText("DESCRIPT"); }

bool TFrmPopDrpMachine::GetActive() { return GetFieldBool("MCHN_ACTIVE"); }
double TFrmPopDrpMachine::GetUniId() { return GetFieldFloat("UNIID"); }

std::string TFrmPopDrpMachine::GetWorkCentre() { return FieldText("WORKCENTERNAME"); }

// Replaces earlier exclusions. The new list takes effect with the next search and is lost when the
// criteria are reset.
void TFrmPopDrpMachine::SetExcludedMachines(const base::TStringList& ids) {
  TMachineCrit& crit = MachineCriteria();
  crit.ExcludedIds.Clear();
  for (int i = 0; i < ids.Count(); ++i) crit.ExcludedIds.Add(ids[i]);
}

}  // namespace coreui
