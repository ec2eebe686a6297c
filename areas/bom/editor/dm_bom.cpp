/*
 * Keeps a bill-of-materials tree in memory for editing: bills, their revisions, the sequences,
 * components and outputs of a revision, then tasks under sequences and references under
 * components. Each level pairs a query with a memory dataset; the query reads the rows of the
 * current parent row and FillLevel copies them over. Moving the cursor ends in LevelScrolled,
 * which closes the levels below and loads the active ones again, so loading runs down the tree.
 * Unsaved work is tracked by a state column in the rows, a set of pending levels and a stash for
 * tasks and references. A Busy guard makes the module not idle while code walks or refills rows,
 * so calls that need an idle module must come after its scope ends.
 */
#include "areas/bom/editor/dm_bom.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/data/modules/vyx_error.h"
#include "core/data/settings/bom_settings_obj.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/data/sql/select_builder.h"
#include "core/data/sql/sql_statement_maker.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tables/dataset_utils.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/grid/grid_col_defs.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"

namespace bom {

using coreui::BomLevelBit;
using coreui::HasBomLevel;
using coreui::TBdtEnumer;
using coreui::TBomUtils;
using L = TBomLevel;

namespace {

// Both columns exist in the select lists and memory datasets rather than in the tables. The row
// state tells loaded, inserted, edited and deleted rows apart until they are saved.
constexpr const char *kRowState = "BOM_ROW_STATE";
constexpr const char *kBlobsState = "BLOBS_STATE";

using Busy = TDmBom::TUpdateGuard;

// Scope guard that stops bound controls from following the cursor while a loop walks the rows. The
// destructor enables them again on an early return or an exception too.
struct ControlsOff {
  explicit ControlsOff(db::TDataSet &d) : dataSet(d) { dataSet.DisableControls(); }
  ~ControlsOff() { dataSet.EnableControls(); }
  db::TDataSet &dataSet;
};

// Selected as constants so that the query already has these columns when FillLevel copies its
// structure; without them GetRowState would answer 0 and the deleted filter would have nothing to
// test.
void AddRowStateColumns(core::TSelectBuilder &b) {
  b.AddColumnAs("1", kRowState);
  b.AddColumnAs("1", kBlobsState);
}

bool IsStringField(const db::TField &f) { return f.DataType() == db::TFieldType::ftString; }

}  // namespace

// A parent key is either a number or a column of an outer select. The column form is what lets
// AddChildCountColumn turn a level's own select into a correlated subquery.
std::string TBomParentKey::Literal() const { return IsColumn() ? column_ : core::SqlFloat(key_); }

// ---- Creation

TDmBom::TDmBom()
    : qryBomList("qryBomList"),
      qryBomMaster("qryBomMaster"),
      qryBomStage("qryBomStage"),
      qryBomComponent("qryBomComponent"),
      qryBomOutput("qryBomOutput"),
      qryBomStageTask("qryBomStageTask"),
      qryBomCompRef("qryBomCompRef"),
      dxmBomList("dxmBomList"),
      dxmBomMaster("dxmBomMaster"),
      dxmBomStage("dxmBomStage"),
      dxmBomComponent("dxmBomComponent"),
      dxmBomOutput("dxmBomOutput"),
      dxmBomStageTask("dxmBomStageTask"),
      dxmBomCompRef("dxmBomCompRef"),
      dxmBomExtra("dxmBomExtra"),
      qryBomAncestors("qryBomAncestors"),
      qryTblFlds("qryTblFlds"),
      qrySave("qrySave"),
      stash_(std::make_unique<TMethStrmList>()),
      criteria_(std::make_unique<TBomDMCriteria>()) {
  criteria_->BomMethodCritType = 1;
  MakeLevel(L::blBom, "BOM", "BOMs", qryBomList, dxmBomList, dsBomList, BomLevelBit(L::blMethod), "BOMLIST", "BL",
            "BOMLNO");
  MakeLevel(L::blMethod, "Revision", "Revisions", qryBomMaster, dxmBomMaster, dsBomMaster,
            BomLevelBit(L::blStage) | BomLevelBit(L::blComponent) | BomLevelBit(L::blOutput), "BOMMASTER", "BM",
            "BOMMNO");
  MakeLevel(L::blStage, "Sequence", "Routing", qryBomStage, dxmBomStage, dsBomStage, BomLevelBit(L::blTask),
            "BOMSTAGES", "BS", "STAGEUID");
  // Components and outputs share the table BOMDEL and the key column BOMDNO. They are told apart
  // by the INOUT condition in AddLevelFrom, so both levels need it in whatever is selected for
  // them.
  MakeLevel(L::blComponent, "Component", "Components", qryBomComponent, dxmBomComponent, dsBomComponent,
            BomLevelBit(L::blReference), "BOMDEL", "BI", "BOMDNO");
  MakeLevel(L::blOutput, "Output", "Outputs", qryBomOutput, dxmBomOutput, dsBomOutput, 0, "BOMDEL", "BO", "BOMDNO");
  MakeLevel(L::blTask, "Task", "Tasks", qryBomStageTask, dxmBomStageTask, dsBomStageTask, 0, "BOMTASKS", "TSK",
            "TASKUID");
  MakeLevel(L::blReference, "Reference", "References", qryBomCompRef, dxmBomCompRef, dsBomCompRef, 0, "BOMREFERENCE",
            "CPR", "BOMREFNO");
  // This dataset has no query behind it. It holds one row with the two cost ratio totals that
  // RecalcCostRatios writes.
  dxmBomExtra.FieldDefs.Add("PRIMARY_RATIO", db::TFieldType::ftFloat);
  dxmBomExtra.FieldDefs.Add("SECONDARY_RATIO", db::TFieldType::ftFloat);
  dsBomExtra.SetDataSet(&dxmBomExtra);
  qryBomAncestors.SQL.Add("SELECT PITEMCODE, CITEMCODE,PLEVELS");
  qryBomAncestors.SQL.Add("FROM SP_BOM_CHILD_LEVEL(:CITEMCODE, NULL, NULL)");
  for (db::TQuery *q : {&qryBomAncestors, &qryTblFlds, &qrySave}) q->DatabaseName = core::GetDatabaseName();
  // A page size of zero or less in the system settings leaves the default of pageSize_ in place.
  const int size = core::GetVyxSystemSettings().LookupPageSize();
  if (size > 0) pageSize_ = size;
}

// The event handlers capture this, so they are taken off before the members they work on start to
// be destroyed.
TDmBom::~TDmBom() {
  for (auto &rec : levels_) HookDataSetEvents(*rec.MemData, false);
}

// Ties a level to its datasets and its table. The record points at members of the module and owns
// none of them, and Children lists just the direct children: parents and deeper descendants are
// worked out from it.
void TDmBom::MakeLevel(L level, const char *name, const char *plural, db::TQuery &q, db::TMemData &m,
                       db::TDataSource &s, TBomLevels children, const char *table, const char *alias, const char *key) {
  TBomDataRec &rec = Level(level);
  rec.Name = name;
  rec.PluralName = plural;
  rec.Query = &q;
  rec.MemData = &m;
  rec.DataSource = &s;
  rec.Children = children;
  rec.TableName = table;
  rec.Alias = alias;
  rec.KeyField = key;
  q.DatabaseName = core::GetDatabaseName();
  s.SetDataSet(&m);
}

// The settings are fetched on first use and the pointer is kept for later calls.
core::TBomSettingsObj &TDmBom::GetBomSettings() {
  if (!settings_) settings_ = &core::GetBomSettingsInstance();
  return *settings_;
}

// ---- Level access

bool TDmBom::LevelOfQuery(const db::TDataSet *dataSet, L &level) const {
  // When nothing matches, level keeps the value the caller gave it, so the result must be checked
  // before level is used.
  for (int i = 0; i < coreui::BomLevelCount; ++i)
    if (levels_[static_cast<size_t>(i)].Query == dataSet) {
      level = static_cast<L>(i);
      return true;
    }
  return false;
}

bool TDmBom::LevelOfDataSet(const db::TDataSet *dataSet, L &level) const {
  for (int i = 0; i < coreui::BomLevelCount; ++i)
    if (levels_[static_cast<size_t>(i)].MemData == dataSet) {
      level = static_cast<L>(i);
      return true;
    }
  return false;
}

// Accepts the memory dataset or the query of a level. A dataset that belongs to no level also
// answers blBom, so use LevelOfDataSet or LevelOfQuery where that difference matters.
L TDmBom::LevelOf(const db::TDataSet *dataSet) const {
  L level = L::blBom;
  if (LevelOfDataSet(dataSet, level) || LevelOfQuery(dataSet, level)) return level;
  return L::blBom;
}

// A row being inserted has its key already: the first row of an empty level takes its children at once.
db::TField *TDmBom::GetKeyField(L level) {
  db::TMemData &m = GetDataSet(level);
  if (!core::DataSetIsOpenWithRecords(m) && !(m.Active() && m.IsEditing())) return nullptr;
  return m.FindField(Level(level).KeyField);
}

// NoBomKey stands for no current row, no key column and a null key alike. LoadLevel relies on this
// to skip the query when there is no parent row.
double TDmBom::GetKeyValue(L level) {
  db::TField *f = GetKeyField(level);
  return f && !f->IsNull() ? f->AsFloat() : NoBomKey;
}

// The child table holds its parent's key under the same column name, so this name serves on both
// sides: BOMMNO is the key of a revision and also the column that links a sequence to it.
std::string TDmBom::GetParentKeyName(L level) const {
  return level == L::blBom ? std::string() : Level(GetParentLevel(level)).KeyField;
}

db::TField *TDmBom::GetParentKeyField(L level) {
  return level == L::blBom ? nullptr : GetKeyField(GetParentLevel(level));
}

double TDmBom::GetParentKeyValue(L level) { return level == L::blBom ? NoBomKey : GetKeyValue(GetParentLevel(level)); }

// Fills the keys above a level from the current rows, indexed by level. For blTask the entries of
// the sequence, revision and bill are set; the entry of blTask itself and those off the path stay
// NoBomKey.
void TDmBom::GetAncestorKeys(L level, std::array<double, coreui::BomLevelCount> &keys) {
  keys.fill(NoBomKey);
  L l = level;
  while (l != L::blBom) {
    l = GetParentLevel(l);
    keys[static_cast<size_t>(l)] = GetKeyValue(l);
  }
}

// Follows Children recursively. For blMethod without itself the result is sequences, components,
// outputs, tasks and references; for blTask without itself it is empty.
TBomLevels TDmBom::GetDescendantLevels(L level, bool includeSelf) const {
  TBomLevels result = includeSelf ? BomLevelBit(level) : 0;
  TBdtEnumer e(Level(level).Children);
  while (e.MoveNext()) result |= GetDescendantLevels(e.Current(), true);
  return result;
}

// The parent is the level whose Children contains the given one. The top level has no parent and
// answers itself, so a loop that climbs the tree must stop at blBom, as GetAncestorKeys does.
L TDmBom::GetParentLevel(L level) const {
  for (int i = coreui::BomLevelCount - 1; i >= 0; --i)
    if (HasBomLevel(levels_[static_cast<size_t>(i)].Children, level)) return static_cast<L>(i);
  return L::blBom;
}

bool TDmBom::LevelHasRecords(L level) { return core::DataSetIsOpenWithRecords(GetDataSet(level)); }

int TDmBom::LevelRecordCount(L level) {
  db::TMemData &m = GetDataSet(level);
  return m.Active() ? m.RecordCount() : 0;
}

// Answers 0 when there is no row, no state column or a null state. A row still being inserted
// counts as a row, even in an otherwise empty dataset.
int TDmBom::GetRowState(db::TDataSet &dataSet) {
  db::TField *f = nullptr;
  if (!core::DataSetIsOpenWithRecords(dataSet) && !dataSet.IsEditing()) return 0;
  if (!core::TryFindField(&dataSet, kRowState, f) || f->IsNull()) return 0;
  return f->AsInteger();
}

// Going into edit fires AfterEdit, which may mark the row as edited, so the wanted state has to be
// written after that. The row is left in edit: the caller posts it.
void TDmBom::SetRowState(db::TDataSet &dataSet, int state) {
  if (!dataSet.Active() || (!core::DataSetHasRecords(dataSet) && !dataSet.IsEditing())) return;
  core::EditIfNotEditing(dataSet);
  dataSet.FieldByName(kRowState).SetAsInteger(state);
}

// ---- Field accessors

bool TDmBom::FindLevelField(L level, const std::string &name, db::TField *&field) {
  // Succeeds when the level has a row to read, stored or still being inserted, and the column
  // exists. On failure field is null, which the getters below turn into their empty values.
  field = nullptr;
  db::TMemData &m = GetDataSet(level);
  if (!m.Active() || (!core::DataSetHasRecords(m) && !m.IsEditing())) return false;
  field = m.FindField(name);
  return field != nullptr;
}

// A missing row, a missing column and a null all read as 0 here. Use FieldHasValue to tell them
// from a stored zero.
double TDmBom::GetFloat(L level, const std::string &name) {
  db::TField *f;
  return FindLevelField(level, name, f) && !f->IsNull() ? f->AsFloat() : 0;
}
int TDmBom::GetInteger(L level, const std::string &name) {
  db::TField *f;
  return FindLevelField(level, name, f) && !f->IsNull() ? f->AsInteger() : 0;
}
std::string TDmBom::GetString(L level, const std::string &name) {
  db::TField *f;
  return FindLevelField(level, name, f) ? f->AsString() : std::string();
}
// Flags are stored as text. A first letter T in either case is true; empty text, like anything
// else, is false.
bool TDmBom::GetBoolean(L level, const std::string &name) {
  const std::string s = GetString(level, name);
  return !s.empty() && (s[0] == 'T' || s[0] == 't');
}
base::Variant TDmBom::GetVariant(L level, const std::string &name) {
  db::TField *f;
  return FindLevelField(level, name, f) ? f->Value() : base::Variant::Null();
}
bool TDmBom::FieldHasValue(L level, const std::string &name) {
  db::TField *f;
  return FindLevelField(level, name, f) && !f->IsNull();
}
// Does nothing when the level has no row. Otherwise the row stays in edit after the call, so
// several fields can be set before the caller posts them together.
void TDmBom::SetFloat(L level, const std::string &name, double value) {
  db::TMemData &m = GetDataSet(level);
  if (!m.Active() || (!core::DataSetHasRecords(m) && !m.IsEditing())) return;
  core::EditIfNotEditing(m);
  m.FieldByName(name).SetAsFloat(value);
}
void TDmBom::SetString(L level, const std::string &name, const std::string &value) {
  db::TMemData &m = GetDataSet(level);
  if (!m.Active() || (!core::DataSetHasRecords(m) && !m.IsEditing())) return;
  core::EditIfNotEditing(m);
  m.FieldByName(name).SetAsString(value);
}

TBomType TDmBom::GetBomType() { return TBomUtils::BomTypeOfCode(GetString(L::blBom, "BOM_TYPE")); }

TBomMethodStatus TDmBom::GetMethodStatus() {
  return TBomUtils::MethodStatusOfCode(GetString(L::blMethod, "METHOD_STATUS"));
}

// Compares the code of the current revision with the default one named on the bill, so the answer
// follows unsaved changes of either row.
bool TDmBom::IsDefaultMethod() { return LevelHasRecords(L::blMethod) && GetMethod() == GetDefaultMethod(); }

bool TDmBom::IsParentItemActive() { return GetString(L::blBom, "ITEMSTATUS") == "Active"; }

// Stops at the first revision whose batch size differs from 1 and then returns to the row the user
// was on. A level that is closed or empty answers true. Without the Busy guard this walk would
// reload the levels below for every row it passes.
bool TDmBom::AllBatchSizesAreOne() {
  db::TMemData &m = GetDataSet(L::blMethod);
  if (!core::DataSetIsOpenWithRecords(m)) return true;
  Busy busy(*this);
  ControlsOff off(m);
  const db::TBookmark mark = m.GetBookmark();
  bool all = true;
  for (m.First(); !m.Eof() && all; m.Next()) all = m.FieldByName("COMPBATCH").AsFloat() == 1;
  m.GotoBookmark(mark);
  return all;
}

// ---- Level SQL

void TDmBom::PrepareBomListCriteria(TBomDMCriteria &criteria) {
  core::TSelectBuilder &b = criteria.Builder();
  // The builder belongs to the criteria and serves both the list and the count, so what the last
  // statement left behind must go first.
  b.Clear();
  b.FirstCount = GetBomRowLimit();
  // The list is read from its start each time: showing more bills means a higher row limit, not a
  // later starting point.
  b.SkipCount = 0;
  criteria.AddFrom();
  criteria.AddWhere();
}

std::string TDmBom::BuildBomListSql() {
  PrepareBomListCriteria(*criteria_);
  core::TSelectBuilder &b = criteria_->Builder();
  const std::string bl = criteria_->BomListAlias, i = criteria_->ItemAlias;
  b.AddQualifiedColumn(bl, "BOMLNO");
  b.AddQualifiedColumn(bl, "PITEMCODE");
  b.AddQualifiedColumn(bl, "DESCRIPT");
  b.AddQualifiedColumn(bl, "BOM_TYPE");
  // A second copy of the stored type stays beside the editable one, so the value before an edit is
  // still at hand.
  b.AddQualifiedColumnAs(bl, "BOM_TYPE", "OLD_BOM_TYPE");
  b.AddColumnAs(TBomUtils::BomTypeCaseSql(bl + ".BOM_TYPE", ""), "BOM_TYPE_DESCR");
  b.AddQualifiedColumn(i, "UOM");
  b.AddQualifiedColumnAs(i, "DESCRIPT", "ITEM_DESCRIPT");
  b.AddQualifiedColumn(bl, "DEFAULTMETHOD");
  b.AddQualifiedColumn(bl, "NOTES");
  b.AddQualifiedColumn(bl, "CREATEDATE");
  // Anything but the exact text 'Active' gives F, a missing status included.
  b.AddColumnAs("CASE WHEN (" + i + ".ITEMSTATUS = 'Active') THEN 'T' ELSE 'F' END", "ITEM_ACTIVE");
  b.AddColumnAs(bl + ".PITEMCODE ||' - '|| " + bl + ".DESCRIPT", "BOM_DESCR");
  AddRowStateColumns(b);
  b.AddQualifiedColumn(i, "MAKETOORDER");
  b.AddQualifiedColumn(i, "CATEGORY");
  b.AddQualifiedColumn(i, "STDCOSTQTY");
  b.AddQualifiedColumn(i, "ITEMSTATUS");
  BuildBomSelect(b);
  b.AddOrderBy(bl + ".PITEMCODE");
  return b.GetSQL();
}

std::string TDmBom::BuildBomCountSql() {
  // The count is most of the cost of opening the list; a join that adds no row is left out of it.
  struct WithoutMethodType {
    // Switches the join off for the time of the count. The destructor switches it back on even if
    // building the statement throws; otherwise the next list would be built without the join.
    TBomDMCriteria &c;
    explicit WithoutMethodType(TBomDMCriteria &criteria) : c(criteria) { c.JoinMethodType = false; }
    ~WithoutMethodType() { c.JoinMethodType = true; }
  } without(*criteria_);
  PrepareBomListCriteria(*criteria_);
  core::TSelectBuilder &b = criteria_->Builder();
  // PrepareBomListCriteria has just set the limit for the list. It must be cleared after that
  // call, or the limit would carry over into the count of all matching bills.
  b.FirstCount = 0;
  b.SkipCount = 0;
  b.AddColumnAs("COUNT(*)", "RECORDCOUNT");
  return b.GetSQL();
}

// Meant for the levels below the bill. For blBom FullSelect adds nothing to the builder, and
// BuildBomListSql has to be used.
std::string TDmBom::BuildLevelSql(L level, const TBomParentKey &parentKey) {
  core::TSelectBuilder b;
  FullSelect(level, parentKey, b);
  return b.GetSQL();
}

// Selects the rows of one parent. For blStage with parent key 12 the table is BOMSTAGES BS and the
// condition compares BS.BOMMNO with 12. The bill level has no parent column and gets no such
// condition.
void TDmBom::AddLevelFrom(L level, const TBomParentKey &parentKey, core::TSelectBuilder &b) {
  const TBomDataRec &rec = Level(level);
  b.AddFrom(rec.TableName, rec.Alias);
  const std::string parentColumn = GetParentKeyName(level);
  if (!parentColumn.empty()) b.AddWhere(rec.Alias + "." + parentColumn + " = " + parentKey.Literal());
  // Both levels read BOMDEL by the same parent column, so without these two conditions inputs
  // would show up among the outputs and the other way round.
  if (level == L::blComponent) b.AddWhere("BI.INOUT = 'Input'");
  if (level == L::blOutput) b.AddWhere("BO.INOUT = 'Output'");
}

void TDmBom::BaseSelect(L level, const TBomParentKey &parentKey, core::TSelectBuilder &b) {
  AddLevelFrom(level, parentKey, b);
}

void TDmBom::FullSelect(L level, const TBomParentKey &parentKey, core::TSelectBuilder &b) {
  // In level order; the bill list is built from its criteria instead (BuildBomListSql).
  using TBuilder = void (TDmBom::*)(const TBomParentKey &, core::TSelectBuilder &);
  // Indexed by the number of the level, so the order must match TBomLevel. A level added there
  // needs its entry at the same place here.
  static constexpr TBuilder builders[coreui::BomLevelCount] = {nullptr,
                                                               &TDmBom::BuildMethodSql,
                                                               &TDmBom::BuildStageSql,
                                                               &TDmBom::BuildComponentSql,
                                                               &TDmBom::BuildOutputSql,
                                                               &TDmBom::BuildTaskSql,
                                                               &TDmBom::BuildReferenceSql};
  if (TBuilder build = builders[static_cast<size_t>(level)]) (this->*build)(parentKey, b);
}

// The inner joins drop a revision whose bill or item is missing. The method type is a left join,
// so a revision without one is still listed, with a null description.
void TDmBom::AddMethodJoins(const TBomParentKey &parentKey, core::TSelectBuilder &b) {
  BaseSelect(L::blMethod, parentKey, b);
  b.AddJoin("BOMLIST BL", "BM.BOMLNO = BL.BOMLNO", "JOIN");
  b.AddJoin("ITEM I", "BM.PITEMCODE = I.ITEMCODE", "JOIN");
  b.AddJoin("BOMMDTYPE M", "BM.METHOD = M.METHOD", "LEFT JOIN");
}

// Shared by the output rows and by their count in AddChildCountColumn, so that both run over the
// same tables.
void TDmBom::AddOutputTables(const TBomParentKey &parentKey, core::TSelectBuilder &b) {
  BaseSelect(L::blOutput, parentKey, b);
  b.AddJoin("ITEM I2", "BO.CITEMCODE = I2.ITEMCODE", "LEFT JOIN");
}

// Adds a subquery that counts the children of each revision, such as the BOMSTAGES rows whose
// BS.BOMMNO equals BM.BOMMNO. It needs the alias BM in the outer select and a level directly below
// the revision. The database does the counting, so rows not saved yet are not in the number.
void TDmBom::AddChildCountColumn(const std::string &columnAlias, L level, core::TSelectBuilder &b) {
  core::TSelectBuilder count;
  if (level == L::blOutput)
    AddOutputTables(TBomParentKey::OfColumn("BM.BOMMNO"), count);
  else
    BaseSelect(level, TBomParentKey::OfColumn("BM.BOMMNO"), count);
  count.AddColumn("COUNT(*)");
  b.AddColumnAs(core::SqlParenthesize(count.GetSQL()), columnAlias);
}

void TDmBom::BuildMethodSql(const TBomParentKey &parentKey, core::TSelectBuilder &b) {
  AddMethodJoins(parentKey, b);
  for (const char *c : {"BOMLNO", "PITEMCODE", "BOMMNO", "METHOD"}) b.AddQualifiedColumn("BM", c);
  b.AddColumnAs("M.DESCRIPT", "METHOD_DESCRIPT");
  b.AddQualifiedColumn("BM", "METHOD_STATUS");
  b.AddColumnAs(TBomUtils::GetMethodStatusSql("BL", "BM"), "METH_STAT_CUR_DESCR");
  b.AddQualifiedColumn("BM", "COMPBATCH");
  b.AddQualifiedColumn("I", "UOM");
  for (const char *c : {"DESCRIPT", "CONVERTDATE", "STATUS_DT", "NOTES"}) b.AddQualifiedColumn("BM", c);
  b.AddColumnAs("CASE WHEN BM.METHOD = BL.DEFAULTMETHOD THEN 'T' ELSE 'F' END", "METHOD_IS_DEFAULT");
  // The highest UNIID among the OPERATIONBOM rows of this revision, or null when it has none. The
  // unqualified BOMMNO belongs to the inner table; the qualified one reaches out to the revision.
  b.AddColumnAs("(SELECT MAX(UNIID) FROM OPERATIONBOM WHERE BM.BOMMNO = BOMMNO)", "METH_OP_UNIID");
  AddChildCountColumn("STAGE_COUNT", L::blStage, b);
  AddChildCountColumn("COMPONENT_COUNT", L::blComponent, b);
  AddChildCountColumn("OUTPUT_COUNT", L::blOutput, b);
  AddRowStateColumns(b);
  // The default revision comes first whatever its status. The others follow by status in the order
  // C, P, A and the rest, and by code within one status.
  b.AddOrderBy("CASE BM.METHOD WHEN BL.DEFAULTMETHOD THEN 0 ELSE 1 END");
  b.AddOrderBy(
      "CASE BM.METHOD_STATUS WHEN 'C' THEN 1 WHEN 'P' THEN 2 WHEN 'A' "
      "THEN 3 ELSE 4 END");
  b.AddOrderBy("BM.METHOD");
}

// Adds the bill and revision above a row under the aliases BLP and BMP. The component select
// already uses BL for another bill, so these names must stay different. The left joins keep a row
// whose revision or bill is not found.
void TDmBom::AddParentBomColumns(const std::string &methodKeyColumn, core::TSelectBuilder &b) {
  b.AddQualifiedColumn("BLP", "PITEMCODE");
  b.AddQualifiedColumn("BMP", "METHOD");
  b.AddColumnAs("BLP.DESCRIPT", "BOM_DESCR");
  b.AddColumnAs(core::SqlConcatWithSeparator({"BLP.PITEMCODE", "BMP.METHOD", "BLP.DESCRIPT"}, "' - '"),
                "BOM_METH_DESCR");
  b.AddJoin("BOMMASTER BMP", methodKeyColumn + " = BMP.BOMMNO", "LEFT JOIN");
  b.AddJoin("BOMLIST BLP", "BMP.BOMLNO = BLP.BOMLNO", "LEFT JOIN");
}

void TDmBom::BuildStageSql(const TBomParentKey &parentKey, core::TSelectBuilder &b) {
  BaseSelect(L::blStage, parentKey, b);
  AddParentBomColumns("BS.BOMMNO", b);
  for (const char *c : {"BOMMNO", "STAGEUID", "STAGE"}) b.AddQualifiedColumn("BS", c);
  // The code the components still carry. The validation of STAGE in HookLevelFields reads it to
  // find the components to move along.
  b.AddQualifiedColumnAs("BS", "STAGE", "OLD_STAGE");
  for (const char *c :
       {"DESCRIPT", "ISOUTSIDE", "WORKCENTERNAME", "PROCESS_ID", "MACHINESID", "SETUPHOURS", "PARTSHOUR"})
    b.AddQualifiedColumn("BS", c);
  // NULLIF turns a PARTSHOUR of 0 into null, which makes the quotient null instead of a division
  // by zero, and COALESCE turns that null into 0.
  b.AddColumnAs("COALESCE((1 / NULLIF(PARTSHOUR,0)),0)", "HOURSPART");
  for (const char *c : {"UTILIZATION", "QTYDAYS", "BACKFLUSH"}) b.AddQualifiedColumn("BS", c);
  // Just 'T' reads as Standard; a null falls into the ELSE branch and reads as Actual.
  b.AddColumnAs("CASE BS.BACKFLUSH WHEN 'T' THEN 'Standard' ELSE 'Actual' END", "BACKFLUSHOFTHEDAY");
  for (const char *c : {"NOTES", "SUPPNAME", "SUPPPRICE", "SUPPUOM", "SUPPMULTIPLIER", "COST", "LEADTIME", "PONOTES"})
    b.AddQualifiedColumn("BS", c);
  AddRowStateColumns(b);
  b.AddOrderBy("BS.STAGE");
}

void TDmBom::BuildComponentSql(const TBomParentKey &parentKey, core::TSelectBuilder &b) {
  BaseSelect(L::blComponent, parentKey, b);
  // A component's code is looked up in ITEM and in DESCRIPT. The COALESCE columns below take the
  // item's text and unit first and those of DESCRIPT when the item gives none. Left joins keep a
  // component found in neither.
  b.AddJoin("ITEM I2", "BI.CITEMCODE = I2.ITEMCODE", "LEFT JOIN");
  b.AddJoin("DESCRIPT D", "BI.CITEMCODE = D.ID", "LEFT JOIN");
  // Finds the bill that makes this component, if there is one. SUB_BOMLNO and SUB_BOM_TYPE stay
  // null for a component without a bill of its own.
  b.AddJoin("BOMLIST BL", "BI.CITEMCODE = BL.PITEMCODE", "LEFT JOIN");
  // Components refer to their sequence by code, not by key. The same code may occur in other
  // revisions, so the revision has to be part of the join.
  b.AddJoin("BOMSTAGES BS", "BI.BOMMNO = BS.BOMMNO AND BI.STAGEID = BS.STAGE", "LEFT JOIN");
  AddParentBomColumns("BI.BOMMNO", b);
  for (const char *c : {"BOMMNO", "BOMDNO", "PITEMCODE", "METHOD", "STAGEID"}) b.AddQualifiedColumn("BI", c);
  b.AddColumnAs("BS.WORKCENTERNAME", "STAGEWC");
  for (const char *c : {"INOUT", "LINNO", "INVTYPE", "CITEMCODE", "DESCRIPT"}) b.AddQualifiedColumn("BI", c);
  b.AddColumnAs("COALESCE(I2.DESCRIPT, D.DESCRIPT)", "COMPONENT_DESCRIPT");
  b.AddQualifiedColumn("BI", "USAGE");
  b.AddColumnAs("COALESCE(I2.UOM, D.UNIT)", "UOM");
  b.AddQualifiedColumn("I2", "MORP");
  for (const char *c : {"DESCTYPE", "FIXORVAR", "SCRPERCE", "NOTES", "FORMULA"}) b.AddQualifiedColumn("BI", c);
  b.AddColumnAs("COALESCE(BI.FORMUNOTZERO, 'F')", "FORMUNOTZERO");
  b.AddColumnAs("BL.BOMLNO", "SUB_BOMLNO");
  b.AddColumnAs("BL.BOM_TYPE", "SUB_BOM_TYPE");
  AddRowStateColumns(b);
  b.AddQualifiedColumn("BI", "OPERUNIID");
  // Starts at 0 on every load and is not read from the table. ReplaceComponentStage sets it to 1
  // on the rows it has moved.
  b.AddColumnAs("cast(0 as integer)", "STAGEID_UPDATED");
  b.AddOrderBy("BI.LINNO");
}

void TDmBom::BuildOutputSql(const TBomParentKey &parentKey, core::TSelectBuilder &b) {
  AddOutputTables(parentKey, b);
  AddParentBomColumns("BO.BOMMNO", b);
  for (const char *c :
       {"BOMMNO", "BOMDNO", "PITEMCODE", "CITEMCODE", "INOUT", "LINNO", "INVTYPE", "DESCTYPE", "FIXORVAR"})
    b.AddQualifiedColumn("BO", c);
  b.AddColumnAs("I2.DESCRIPT", "ITEM_DESCRIPT");
  b.AddQualifiedColumn("BO", "USAGE");
  b.AddColumnAs("I2.UOM", "UOM");
  b.AddQualifiedColumn("BO", "COSTRATIO");
  b.AddQualifiedColumnAs("BO", "COSTRATIO", "OLD_COSTRATIO");
  b.AddQualifiedColumn("BO", "NOTES");
  b.AddQualifiedColumn("BO", "FORMULA");
  AddRowStateColumns(b);
  b.AddQualifiedColumn("BO", "OPERUNIID");
  b.AddQualifiedColumn("BO", "METHOD");
  b.AddColumnAs("cast(0 as integer)", "STAGEID_UPDATED");
}

// Tasks, like references, come from a single table, so their column names need no alias.
void TDmBom::BuildTaskSql(const TBomParentKey &parentKey, core::TSelectBuilder &b) {
  BaseSelect(L::blTask, parentKey, b);
  for (const char *c : {"STAGEUID", "TASKUID", "TASKNO", "TASKTYPE", "DESCRIPT", "NOTES"}) b.AddColumn(c);
  AddRowStateColumns(b);
  b.AddOrderBy("TASKNO");
}

void TDmBom::BuildReferenceSql(const TBomParentKey &parentKey, core::TSelectBuilder &b) {
  BaseSelect(L::blReference, parentKey, b);
  for (const char *c : {"BOMDNO", "BOMREFNO", "REFERENCEID", "QTY"}) b.AddColumn(c);
  AddRowStateColumns(b);
  b.AddOrderBy("REFERENCEID");
}

// ---- Grid columns

coreui::TGridColDef *TDmBom::AddLevelColumn(coreui::TGridColDefs &defs, L level, bool visible,
                                            const std::string &fieldName) {
  // A field without a caption of its own shows its field name, so a column never ends up with an
  // empty heading.
  std::string caption = TBomUtils::GetFieldCaption(level, fieldName);
  if (caption.empty()) caption = fieldName;
  return defs.AddColumnWithVisibility(fieldName, caption, visible);
}

namespace {
// Columns by name; a leading "-" hides the column.
void AddColumns(TDmBom &m, coreui::TGridColDefs &defs, L level, std::initializer_list<const char *> names) {
  for (const char *n : names) {
    // With "-BOMLNO" the column BOMLNO is added hidden: the dash is tested first and then skipped
    // by passing the text from its second character.
    const bool hidden = n[0] == '-';
    m.AddLevelColumn(defs, level, !hidden, hidden ? n + 1 : n);
  }
}
}  // namespace

// These base definitions leave the settings argument unread. DefineLevelColumns passes it on for a
// subclass that needs it.
void TDmBom::DefineBomColumns(coreui::TGridColDefs &defs, core::TBomSettingsObj *) {
  AddColumns(
      *this, defs, L::blBom,
      {"-BOMLNO", "PITEMCODE", "-BOM_TYPE", "BOM_TYPE_DESCR", "ITEM_DESCRIPT", "UOM", "DEFAULTMETHOD", "CREATEDATE"});
  defs.AddColumn("MAKETOORDER", "CTO")->SetTFBoolean(true);
  defs.AddColumn("CATEGORY", "Item Category");
  defs.AddColumn("STDCOSTQTY", "Run Size");
  defs.AddColumn("ITEMSTATUS", "Item Status");
}

void TDmBom::DefineMethodColumns(coreui::TGridColDefs &defs, core::TBomSettingsObj *) {
  AddColumns(*this, defs, L::blMethod,
             {"-BOMLNO", "-PITEMCODE", "-BOMMNO", "METHOD", "DESCRIPT", "UOM", "-METHOD_STATUS", "METH_STAT_CUR_DESCR",
              "COMPBATCH", "CONVERTDATE", "STATUS_DT"});
  AddVisibleLevelColumn(defs, L::blMethod, "METHOD_IS_DEFAULT")->SetTFBoolean(true);
}

void TDmBom::DefineStageColumns(coreui::TGridColDefs &defs, core::TBomSettingsObj *) {
  AddColumns(*this, defs, L::blStage,
             {"-BOMMNO", "-STAGEUID", "STAGE", "PROCESS_ID", "DESCRIPT", "WORKCENTERNAME", "MACHINESID"});
  AddVisibleLevelColumn(defs, L::blStage, "ISOUTSIDE")->SetTFBoolean(true);
  AddColumns(*this, defs, L::blStage,
             {"SETUPHOURS", "UTILIZATION", "PARTSHOUR", "HOURSPART", "-BACKFLUSH", "BACKFLUSHOFTHEDAY", "QTYDAYS",
              "SUPPNAME", "SUPPPRICE", "SUPPUOM", "SUPPMULTIPLIER", "COST", "LEADTIME", "-NOTES"});
}

void TDmBom::DefineComponentColumns(coreui::TGridColDefs &defs, core::TBomSettingsObj *) {
  AddColumns(*this, defs, L::blComponent,
             {"-BOMMNO", "-BOMDNO", "-PITEMCODE", "-METHOD", "LINNO", "STAGEID", "STAGEWC", "INVTYPE", "CITEMCODE",
              "COMPONENT_DESCRIPT", "USAGE", "UOM"});
  AddVisibleLevelColumn(defs, L::blComponent, "FIXORVAR")->SetCheckValues("F", "V");
  AddColumns(*this, defs, L::blComponent, {"SCRPERCE", "-MORP", "-SUB_BOMLNO", "-NOTES", "-STAGEID_UPDATED"});
}

void TDmBom::DefineOutputColumns(coreui::TGridColDefs &defs, core::TBomSettingsObj *) {
  AddColumns(*this, defs, L::blOutput,
             {"-BOMMNO", "-BOMDNO", "-PITEMCODE", "CITEMCODE", "ITEM_DESCRIPT", "USAGE", "UOM", "COSTRATIO",
              "-STAGEID_UPDATED"});
}

void TDmBom::DefineTaskColumns(coreui::TGridColDefs &defs, core::TBomSettingsObj *) {
  AddColumns(*this, defs, L::blTask, {"-STAGEUID", "-TASKUID", "TASKNO", "TASKTYPE", "DESCRIPT"});
}

void TDmBom::DefineReferenceColumns(coreui::TGridColDefs &defs, core::TBomSettingsObj *) {
  AddColumns(*this, defs, L::blReference, {"-BOMDNO", "-BOMREFNO", "REFERENCEID", "QTY"});
}

// The key column is set here for all levels, after the definer has run, so a subclass definer need
// not set it and cannot change it.
void TDmBom::DefineLevelColumns(L level, coreui::TGridColDefs *defs, core::TBomSettingsObj *settings) {
  if (!defs) return;
  // The virtual definers dispatch to a subclass's own. A switch rather than a table of member pointers: GCC's
  // bounds check reads a virtual member pointer's table offset as the index and stops the checked build.
  switch (level) {
    case L::blBom: DefineBomColumns(*defs, settings); break;
    case L::blMethod: DefineMethodColumns(*defs, settings); break;
    case L::blStage: DefineStageColumns(*defs, settings); break;
    case L::blComponent: DefineComponentColumns(*defs, settings); break;
    case L::blOutput: DefineOutputColumns(*defs, settings); break;
    case L::blTask: DefineTaskColumns(*defs, settings); break;
    case L::blReference: DefineReferenceColumns(*defs, settings); break;
  }
  defs->KeyFieldName = Level(level).KeyField;
}

void TDmBom::SetupLevelGrid(L level, coreui::TGridColDefs *defs, core::TBomSettingsObj *settings, ui::TDBGrid &grid) {
  if (!defs) return;
  // The definitions have no way to be emptied: a set already filled is applied
  // as it stands.
  if (defs->Count() == 0) DefineLevelColumns(level, defs, settings);
  defs->ApplyToGrid(&GetDataSet(level), grid);
}

// ---- Loading

int TDmBom::LoadBoms() {
  {
    // The guard covers the whole refill and ends before LevelScrolled below, which does nothing
    // unless the module is idle. When LoadMoreBoms calls this function its own guard is still
    // held, and it scrolls by itself afterwards.
    Busy busy(*this);
    qryBomList.Close();
    qryBomList.SQL = BuildBomListSql();
    qryBomList.Open();
    loaded_ = qryBomList.RecordCount();
    // Counting every matching bill costs far more than a page. A page short of its limit holds them all, and
    // the next page of the same list keeps the count it had unless it outgrows it.
    const bool keep = keepTotal_ && total_ >= loaded_;
    // The request to keep the total holds for one load. The next plain load counts again.
    keepTotal_ = false;
    // With a limit of 50 and 30 rows read, the total is 30 and no count is run. With 50 rows read
    // there may be more, so the count runs unless the former total is kept.
    if (loaded_ < GetBomRowLimit())
      total_ = loaded_;
    else if (!keep)
      total_ = static_cast<int>(SelectFloatField(BuildBomCountSql(), "RECORDCOUNT"));
    SetPendingLevels(0);
    FillLevel(L::blBom, nullptr);
    // Opened anew and given one row, which RecalcCostRatios then edits in place.
    dxmBomExtra.Close();
    dxmBomExtra.Open();
    dxmBomExtra.Append();
    dxmBomExtra.Post();
  }
  LevelScrolled(L::blBom);
  return loaded_;
}

void TDmBom::CloseBoms() {
  qryBomList.Close();
  dxmBomList.Close();
  dxmBomExtra.Close();
}

bool TDmBom::LoadMoreBoms() {
  // Unsaved changes are settled before anything is closed. Cancel leaves the list as it is and
  // answers false, just as when there is nothing more to load.
  if (!HasMoreBoms() || AskSavePending(L::blBom, "Reload", 0) == ui::mrCancel) return false;
  {
    Busy busy(*this);
    // The key must be read before CloseBoms, since without an open dataset it would come back as
    // NoBomKey.
    const double key = GetBomKey();
    CloseBoms();
    ++page_;
    keepTotal_ = true;
    LoadBoms();
    // Temporary keys run from -1 downwards, so the test leaves out a bill that was never saved.
    // Such a row is not in the new list, and the cursor goes to the first one instead.
    if (key > -1 && LocateBom(key)) {
    } else if (dxmBomList.Active()) {
      dxmBomList.First();
    }
  }
  // The call inside LoadBoms had no effect because the guard above was held. This one loads the
  // levels below the row the cursor ended on.
  LevelScrolled(L::blBom);
  return true;
}

void TDmBom::OpenBoms() { ActivateLevels(BomLevelBit(L::blBom) | BomLevelBit(L::blMethod)); }

void TDmBom::ActivateLevel(L level) { ActivateLevels(BomLevelBit(level)); }

void TDmBom::ActivateLevels(TBomLevels levels) {
  TBdtEnumer e(levels);
  while (e.MoveNext()) {
    const L level = e.Current();
    if (HasBomLevel(active_, level)) continue;
    // The level has to be marked active before it is loaded: LoadLevel refuses a level that is
    // not.
    active_ |= BomLevelBit(level);
    if (level == L::blBom)
      LoadBoms();
    else
      LoadLevel(level);
    if (OnLevelActiveChange) OnLevelActiveChange(*this, level, true);
  }
}

void TDmBom::DeactivateLevel(L level) { DeactivateLevels(BomLevelBit(level)); }

// The levels below are closed along with a level but keep their active mark, so they are loaded
// again once their parent level is back. GotoMethod depends on this when it switches the revisions
// off and on.
void TDmBom::DeactivateLevels(TBomLevels levels) {
  TBdtEnumer e(levels);
  while (e.MoveNext()) {
    const L level = e.Current();
    if (!HasBomLevel(active_, level)) continue;
    active_ &= ~BomLevelBit(level);
    GetQuery(level).Close();
    GetDataSet(level).Close();
    if (level == L::blBom) dxmBomExtra.Close();
    if (OnLevelActiveChange) OnLevelActiveChange(*this, level, false);
  }
}

// Makes the active set equal to the given one. Parents have lower level numbers than their
// children, so a parent is loaded before the levels that need its current row.
void TDmBom::SetActiveLevels(TBomLevels levels) {
  for (int i = 0; i < coreui::BomLevelCount; ++i) {
    const L level = static_cast<L>(i);
    if (HasBomLevel(levels, level))
      ActivateLevel(level);
    else
      DeactivateLevel(level);
  }
}

// Stashes are filed under the keys their parents had at that time. When a row's key has changed
// since, renamed_ leads from the present key back to the earlier one; without this step the stash
// of a renamed row would not be found.
double TDmBom::PathKey(L level) {
  const double key = GetKeyValue(level);
  for (const auto &[from, old] : renamed_)
    if (from.first == static_cast<int>(level) && from.second == key) return old;
  return key;
}

TBomStrmObj *TDmBom::CurrentLevelStash(L level) {
  // The stash of a task or reference level under the current parent path.
  if (level == L::blTask) {
    TTaskStrmObj *node = nullptr;
    stash_->FindTaskStash(PathKey(L::blStage), PathKey(L::blMethod), PathKey(L::blBom), node);
    return node;
  }
  if (level == L::blReference) {
    TRefStrmObj *node = nullptr;
    stash_->FindReferenceStash(PathKey(L::blComponent), PathKey(L::blMethod), PathKey(L::blBom), node);
    return node;
  }
  // For the other levels there is no stash to look up here, so LoadLevel reads them from the
  // database.
  return nullptr;
}

// Here parentKey is the key of the child's direct parent, which need not be the current row. The
// rest of the path comes from the current rows: for blTask it is a sequence key, while revision
// and bill are taken from the cursor. Levels without a stash give null.
TBomStrmObj *TDmBom::FindChildStash(L child, double parentKey) {
  switch (child) {
    case L::blMethod: {
      TMethStrmObj *n = nullptr;
      stash_->FindBomStash(parentKey, n);
      return n;
    }
    case L::blStage: {
      TStageStrmObj *n = nullptr;
      stash_->FindStageStash(parentKey, PathKey(L::blBom), n);
      return n;
    }
    case L::blComponent: {
      TCompStrmObj *n = nullptr;
      stash_->FindComponentStash(parentKey, PathKey(L::blBom), n);
      return n;
    }
    case L::blTask: {
      TTaskStrmObj *n = nullptr;
      stash_->FindTaskStash(parentKey, PathKey(L::blMethod), PathKey(L::blBom), n);
      return n;
    }
    case L::blReference: {
      TRefStrmObj *n = nullptr;
      stash_->FindReferenceStash(parentKey, PathKey(L::blMethod), PathKey(L::blBom), n);
      return n;
    }
    default:
      return nullptr;
  }
}

// Answers -1 when the module is busy or the level is not active, 0 when there is no parent row,
// and otherwise the number of rows loaded. A stash of the current parent takes precedence over the
// database, so unsaved rows come back when the user returns.
int TDmBom::LoadLevel(L level) {
  if (!IsIdle() || !HasBomLevel(active_, level)) return -1;
  int count = 0;
  {
    Busy busy(*this);
    db::TQuery &q = GetQuery(level);
    TBomStrmObj *stash = CurrentLevelStash(level);
    if (stash && stash->StreamSize() > 0) {
      q.Close();
      // The rows come from the stash. The query is opened for NoBomKey because FillLevel copies
      // the column structure from it.
      q.SQL = BuildLevelSql(level, NoBomKey);
      q.Open();
      FillLevel(level, stash);
    } else {
      const double parentKey = GetParentKeyValue(level);
      if (parentKey == NoBomKey) return 0;
      q.Close();
      q.SQL = BuildLevelSql(level, parentKey);
      q.Open();
      FillLevel(level, nullptr);
    }
    count = GetDataSet(level).RecordCount();
  }
  // These two calls come after the guard's scope: LevelScrolled would skip the levels below while
  // the module is busy. The ratio totals depend on the output rows and are worked out again for
  // the new parent.
  if (level == L::blOutput) RecalcCostRatios();
  LevelScrolled(level);
  return count;
}

// Replaces the rows of a level. The handlers come off first, since AfterInsert would mark each
// copied row as inserted even while the module is busy. They go back on after the rows are in and
// the filter is set. The callers hold a Busy guard, so the move to the first row at the end loads
// nothing below.
void TDmBom::FillLevel(L level, TBomStrmObj *stash) {
  db::TMemData &m = GetDataSet(level);
  db::TQuery &q = GetQuery(level);
  HookDataSetEvents(m, false);
  SetDeletedFilter(m, false);
  m.Close();
  m.FieldDefs.Clear();
  if (stash) {
    m.CopyStructure(q);
    m.Open();
    stash->Restore(m);  // the stash is gone afterwards
    // Restored rows are still unsaved, so the level counts as pending again. StashPendingLevels
    // had taken that mark away.
    AddPendingLevel(level);
  } else {
    CopyToMemData(q, m, {}, &GetDataSource(level));
  }
  if (!m.Active()) m.Open();
  // A stash also brings back rows marked as deleted. The filter hides them from the user while
  // they wait to be saved.
  SetDeletedFilter(m, true);
  HookDataSetEvents(m, true);
  HookLevelFields(level);
  m.First();
  if (OnLevelLoaded) OnLevelLoaded(*this, level);
}

// The fields are made anew with each fill, so their handlers have to be set each time and not once
// in the constructor.
void TDmBom::HookLevelFields(L level) {
  db::TMemData &m = GetDataSet(level);
  if (level == L::blStage) {
    for (const char *name : {"SUPPUOM", "SUPPPRICE", "SUPPMULTIPLIER"})
      if (db::TField *f = m.FindField(name))
        f->OnValidate = [](db::TField &field) { TBomUtils::ValidateStageField(field); };
    if (db::TField *f = m.FindField("STAGE"))
      f->OnValidate = [this](db::TField &field) {
        db::TDataSet &ds = *field.DataSet();
        // A sequence still being inserted has no earlier code for components to refer to, so there
        // is nothing to move. OLD_STAGE is set in both cases and is the old code for the next
        // change.
        if (ds.State() != db::TDataSetState::dsInsert)
          ReplaceComponentStage(ds.FieldByName("OLD_STAGE").AsString(), field.AsString());
        ds.FieldByName("OLD_STAGE").SetValue(field.Value());
      };
    if (db::TField *f = m.FindField("WORKCENTERNAME"))
      f->OnValidate = [this](db::TField &field) {
        db::TDataSet &ds = *field.DataSet();
        // The components show the work center of their sequence in a joined column. It is pushed
        // to them here, as no query runs after an edit.
        if (ds.State() != db::TDataSetState::dsInsert)
          SetComponentStageWorkCenter(ds.FieldByName("STAGE").AsString(), field.AsString());
      };
  }
  // Shows at least one digit before the point and up to eight decimals without trailing zeros, so
  // 0.250 reads 0.25.
  if (level == L::blComponent)
    if (db::TField *f = m.FindField("USAGE")) f->DisplayFormat = "#0.########";
}

// Loads the active direct children. Each LoadLevel ends in LevelScrolled, which calls this again
// for the next level down, until the whole active branch is filled.
void TDmBom::LoadChildLevels(L level) {
  TBdtEnumer e(Level(level).Children);
  while (e.MoveNext())
    if (HasBomLevel(active_, e.Current())) LoadLevel(e.Current());
}

// Closing an open child also closes what is below it through its BeforeClose handler. The
// recursive form walks down by itself first, and so reaches open levels below a child that is
// already closed.
void TDmBom::CloseChildLevels(L level, bool recursive) {
  TBdtEnumer e(Level(level).Children);
  while (e.MoveNext()) {
    const L child = e.Current();
    if (recursive) CloseChildLevels(child, true);
    GetQuery(child).Close();
    if (GetDataSet(child).Active()) {
      GetDataSet(child).Close();
      if (OnLevelClosed) OnLevelClosed(*this, child);
    }
  }
}

// The point where a move becomes a reload: what hangs on the former row is closed and the active
// children are read for the new one. While the module is busy nothing happens, so code that walks
// rows under a guard must call this afterwards if the row may have changed.
void TDmBom::LevelScrolled(L level) {
  if (!IsIdle()) return;
  CloseChildLevels(level, false);
  LoadChildLevels(level);
  if (OnLevelScrolled) OnLevelScrolled(*this, level);
}

// Takes on the memory dataset of a level and ignores others. Handlers that test IsIdle stay quiet
// during the module's own work; row states, ratio totals and the closing of children are kept up
// even then.
void TDmBom::HookDataSetEvents(db::TDataSet &dataSet, bool on) {
  L level;
  if (!LevelOfDataSet(&dataSet, level)) return;
  if (!on) {
    dataSet.OnNewRecord = dataSet.AfterInsert = dataSet.BeforeEdit = dataSet.BeforeDelete = dataSet.AfterEdit =
        dataSet.BeforePost = dataSet.AfterPost = dataSet.AfterDelete = dataSet.BeforeClose = dataSet.BeforeScroll =
            dataSet.AfterScroll = nullptr;
    return;
  }
  dataSet.OnNewRecord = [this, level](db::TDataSet &d) {
    if (IsIdle()) BomNewRecord(d, level);
  };
  dataSet.AfterInsert = [this, level](db::TDataSet &d) {
    // The state is set whether or not the module is busy, so rows added by code are saved as new
    // rows too.
    if (db::TField *f = d.FindField(kRowState)) f->SetAsInteger(brsInserted);
    BomChanging(level);
    if (IsIdle() && OnRowInserted) OnRowInserted(*this, level);
  };
  dataSet.BeforeEdit = [this, level](db::TDataSet &) { BomChanging(level); };
  dataSet.BeforeDelete = [this, level](db::TDataSet &) { BomChanging(level); };
  // Every edit counts, the module's own too (sequence codes pushed to
  // components).
  dataSet.AfterEdit = [](db::TDataSet &d) {
    db::TField *f = d.FindField(kRowState);
    // A new row that is edited again stays inserted, and a deleted one stays deleted. Overwriting
    // either state would lose what has to be done with the row at the next save.
    if (f && (f->IsNull() || f->AsInteger() == brsLoaded)) f->SetAsInteger(brsEdited);
  };
  dataSet.BeforePost = [this, level](db::TDataSet &d) {
    // Marking a row as deleted also posts it. Such a row skips BomBeforePost, since it is on its
    // way out.
    if (IsIdle() && GetRowState(d) != brsDeleted) BomBeforePost(d, level);
  };
  dataSet.AfterPost = [this, level](db::TDataSet &) {
    // Runs on every post of an output row, busy or not. The recalculation posts to dxmBomExtra and
    // not to the outputs, so it does not call itself.
    if (level == L::blOutput) RecalcCostRatios();
    if (IsIdle() && OnRowPosted) OnRowPosted(*this, level);
  };
  dataSet.AfterDelete = [this, level](db::TDataSet &) {
    if (IsIdle() && OnRowDeleted) OnRowDeleted(*this, level);
  };
  // Not tied to an idle module: children must not outlive the rows they belong to, even during a
  // refill.
  dataSet.BeforeClose = [this, level](db::TDataSet &) { CloseChildLevels(level, false); };
  dataSet.BeforeScroll = [this, level](db::TDataSet &) {
    if (IsIdle()) BomBeforeScroll(level);
  };
  dataSet.AfterScroll = [this, level](db::TDataSet &) { LevelScrolled(level); };
}

void TDmBom::SetDeletedFilter(db::TDataSet &dataSet, bool on) {
  L level;
  // Levels that are saved at once keep no hidden rows and so get no filter.
  if (!LevelOfDataSet(&dataSet, level) || IsImmediate(level)) return;
  // Filtering anew starts the cursor over: the current row is kept (a hidden
  // row gives way to the first).
  const db::TBookmark mark = dataSet.Active() && !dataSet.IsEditing() ? dataSet.GetBookmark() : 0;
  // Puts the cursor back when the function ends, after the filter has changed. A mark of 0, used
  // for a closed dataset or one in edit, means there is nothing to go back to.
  struct Keep {
    db::TDataSet &d;
    db::TBookmark mark;
    ~Keep() {
      if (mark && d.Active() && d.BookmarkValid(mark)) d.GotoBookmark(mark);
    }
  } keep{dataSet, mark};
  if (on) {
    dataSet.OnFilterRecord = [](db::TDataSet &d, bool &accept) { accept = GetRowState(d) != brsDeleted; };
    dataSet.SetFiltered(true);
  } else {
    dataSet.SetFiltered(false);
    dataSet.OnFilterRecord = nullptr;
  }
}

// Does nothing while the module is busy. Methods that change rows under a guard therefore call
// AddPendingLevel themselves.
void TDmBom::BomChanging(L level) {
  if (!IsIdle()) return;
  AddPendingLevel(level);
  if (OnRowChanging) OnRowChanging(*this, level);
}

// Runs before the cursor leaves a row. An immediate level asks the user and can stop the move by
// raising an abort. Any other level lets the user go and puts the unsaved rows below it into the
// stash, while the current keys still name their parent.
void TDmBom::BomBeforeScroll(L level) {
  if (IsImmediate(level)) {
    db::TMemData &m = GetDataSet(level);
    const int rows = m.RecordCount();
    const int answer = AskSavePending(level, "Change", 0);
    if (answer == ui::mrCancel) base::Abort();
    RemovePendingLevel(level);
    // The dataset picked the row to move to before asking: a save reloaded the rows and a lost new row took
    // one away, so that pick may now be another row or none. The user stays on the row just settled.
    if (answer == ui::mrYes || !m.Active() || m.RecordCount() != rows) base::Abort();
  } else {
    const TBomLevels below = GetDescendantLevels(level, false);
    if (AnyLevelDirty(below)) {
      // An edit still open has to be posted first, or its values would be missing from the stash.
      PostPendingEdits(level);
      StashPendingLevels(pending_ & below);
    }
  }
  CloseChildLevels(level, false);
}

// ---- Navigation

bool TDmBom::LocateRow(L level, const std::string &column, const base::Variant &value) {
  // Finds a row by one column and leaves the cursor where it was if there is none. Moving the
  // cursor can run BomBeforeScroll, so a search may ask about unsaved changes and may be refused
  // by the user.
  db::TMemData &m = GetDataSet(level);
  if (!m.Active() || !m.FindField(column)) return false;
  const db::TBookmark mark = m.GetBookmark();
  try {
    if (m.Locate(column, value)) return true;
  } catch (const base::EAbort &) {
    return false;  // the user chose to stay on the row
  }
  if (mark && m.BookmarkValid(mark)) m.GotoBookmark(mark);
  return false;
}

// The order matters: the revisions searched in the second step are those loaded for the bill found
// in the first.
bool TDmBom::LocateItemMethod(const std::string &itemCode, const std::string &method) {
  return LocateRow(L::blBom, "PITEMCODE", itemCode) && LocateRow(L::blMethod, "METHOD", method);
}

// Looks in the loaded list first. If the bill is not there, the list is narrowed to that one key
// and read again from page one, so the criteria differ after the call.
bool TDmBom::GotoBom(double bomKey) {
  if (HasBomLevel(active_, L::blBom) && LocateBom(bomKey)) return true;
  DeactivateLevel(L::blBom);
  page_ = 1;
  criteria_->SetBomKey(bomKey);
  OpenBoms();
  return LocateBom(bomKey);
}

// Reaches a revision even when the criteria hide it: the method criterion is then cleared and the
// level loaded anew. The further levels are activated last, with the cursor on the right revision,
// so newly activated ones are not first read for another one.
bool TDmBom::GotoMethod(TBomLevels levels, double methodKey, double bomKey) {
  if (!GotoBom(bomKey)) return false;
  if (!HasBomLevel(active_, L::blMethod) || !LocateMethod(methodKey)) {
    DeactivateLevel(L::blMethod);
    criteria_->Method.clear();
    criteria_->BomMethodCritType = 1;
    ActivateLevel(L::blMethod);
    if (!LocateMethod(methodKey)) return false;
  }
  ActivateLevels(levels);
  return true;
}

// The references are switched on after the component is found, so a level just being activated
// loads for that component alone.
bool TDmBom::GotoComponent(bool withReferences, double componentKey, double methodKey, double bomKey) {
  if (!GotoMethod(BomLevelBit(L::blComponent), methodKey, bomKey) || !LocateComponent(componentKey)) return false;
  if (withReferences) ActivateLevel(L::blReference);
  return true;
}

bool TDmBom::GotoOutput(double outputKey, double methodKey, double bomKey) {
  return GotoMethod(BomLevelBit(L::blOutput), methodKey, bomKey) && LocateOutput(outputKey);
}

bool TDmBom::GotoStage(bool withTasks, double stageKey, double methodKey, double bomKey) {
  if (!GotoMethod(BomLevelBit(L::blStage), methodKey, bomKey) || !LocateStage(stageKey)) return false;
  if (withTasks) ActivateLevel(L::blTask);
  return true;
}

// Each step loads the level the next one searches, and the first failure ends the chain with the
// cursor as far down as it got.
bool TDmBom::GotoReference(double referenceKey, double componentKey, double methodKey, double bomKey) {
  return GotoComponent(true, componentKey, methodKey, bomKey) && LocateReference(referenceKey);
}

bool TDmBom::GotoTask(double taskKey, double stageKey, double methodKey, double bomKey) {
  return GotoStage(true, stageKey, methodKey, bomKey) && LocateTask(taskKey);
}

// ---- Pending changes

void TDmBom::SetPendingLevels(TBomLevels levels) {
  if (levels == pending_) return;
  const TBomLevels before = pending_;
  pending_ = levels;
  // The event receives the new set, then the levels that left it and those that joined it. Going
  // from tasks to sequences reports tasks as removed and sequences as added.
  if (OnPendingChange) OnPendingChange(*this, pending_, before & ~levels, levels & ~before);
}

// Unsaved work sits in two places: in the open datasets, marked by pending_, and in the stash for
// parents the user has left. Both must be asked, or a stashed change would be overlooked.
bool TDmBom::HasPendingChanges() const { return pending_ != 0 || stash_->HasPending(0); }

bool TDmBom::AnyLevelPending(TBomLevels levels) const { return AnyLevelDirty(levels) || stash_->HasPending(levels); }

TBomLevels TDmBom::GetPendingLevels() const { return pending_ | stash_->PendingLevels(); }

// Covers the level and all below it. Without pending changes it answers 0 and shows no dialog. Yes
// saves and No reverts before it returns; on Cancel nothing is touched and the caller has to stop
// what it was about to do.
int TDmBom::AskSavePending(L level, const std::string &caption, int buttons) {
  const TBomLevels considered = GetDescendantLevels(level, true);
  if (!AnyLevelPending(considered)) return 0;
  std::string text =
      "You currently have pending BOM changes.\r\nDo you want "
      "to save your changes to ";
  // Names the levels with unsaved rows in the open datasets by adding an s to the singular name,
  // so blStage appears as Sequences.
  TBdtEnumer e(considered & pending_);
  while (e.MoveNext()) text += "\r" + Level(e.Current()).Name + "s";
  text += "?";
  const int answer = coreui::TDlgSaveLoseCanc::Execute(text, buttons, ui::TMsgDlgType::mtConfirmation, caption);
  if (answer == ui::mrYes) SaveLevel(level);
  if (answer == ui::mrNo) RevertLevel(level, IsImmediate(level) ? 0 : 2);
  return answer;
}

// Tasks and references are the levels that can be stashed. The rows are filed under the current
// parent, revision and bill keys, so this must run before the cursor leaves the parent row.
void TDmBom::StashPendingLevels(TBomLevels levels) {
  {
    Busy busy(*this);
    for (L level : {L::blTask, L::blReference}) {
      if (!HasBomLevel(levels, level)) continue;
      db::TMemData &m = GetDataSet(level);
      if (m.Active()) {
        SetDeletedFilter(m, false);  // deleted rows travel with the stash
        if (level == L::blTask)
          stash_->StashTasks(m, "TASKUID", GetKeyValue(L::blStage), GetMethodKey(), GetBomKey());
        else
          stash_->StashReferences(m, "BOMREFNO", GetKeyValue(L::blComponent), GetMethodKey(), GetBomKey());
        SetDeletedFilter(m, true);
      }
    }
  }
  // The rows are now accounted for by the stash, so the levels no longer count as pending in their
  // open datasets.
  RemovePendingLevels(levels);
}

// With NoBomKey the counter of the level also goes back to 0, and the next temporary key is -1
// again.
void TDmBom::DropStashedRows(L level, double key) {
  stash_->RemoveStash(level, key);
  if (key == NoBomKey) tempKeys_[static_cast<size_t>(level)] = 0;
}

// ---- Editing

double TDmBom::NextTempKey(L level) { return --tempKeys_[static_cast<size_t>(level)]; }

// The current edit is posted before fill runs, and fill is asked before the row is appended, so a
// cancel leaves no empty row behind. The values are written after the defaults of a new record and
// win over them. The row stays in insert for the caller to post.
bool TDmBom::AppendRow(L level, const TFillProc &fill) {
  db::TMemData &m = GetDataSet(level);
  core::PostIfEditing(m);
  core::TFieldNameVals values;
  bool cancel = false;
  if (fill) fill(values, cancel);
  if (cancel) return false;
  m.Append();
  for (const auto &v : values) m.FieldByName(v.FieldName).SetValue(v.Value);
  return true;
}

void TDmBom::DeleteRow(L level) {
  db::TMemData &m = GetDataSet(level);
  if (!core::DataSetIsOpenWithRecords(m) && !m.IsEditing()) return;
  // The levels below come back for the row the user lands on, as after a revert.
  const TBomLevels wasActive = GetDescendantLevels(level, false) & active_;
  // An immediate level writes the deletion at once: the row is marked, its children are closed and
  // the level is saved.
  if (IsImmediate(level)) {
    ResetDescendants(level, 0);
    SetRowState(m, brsDeleted);
    m.Post();
    CloseChildLevels(level, true);
    SaveLevel(level);
    ActivateLevels(wasActive);
    return;
  }
  // Has to happen while the sequence is still the current row, because its code is read from it.
  // The components stay and lose their reference to the sequence.
  if (level == L::blStage) ReplaceComponentStage(GetString(L::blStage, "STAGE"), "");
  ResetDescendants(level, 0);
  // A row not posted yet is simply cancelled. Any other row is marked and posted, and Refilter
  // hides it; it stays in the dataset so that the save can find it.
  if (m.State() == db::TDataSetState::dsInsert) {
    m.Cancel();
  } else {
    SetRowState(m, brsDeleted);
    m.Post();
    m.Refilter();
  }
  LevelScrolled(level);
  ActivateLevels(wasActive);
}

void TDmBom::SetMethodStatus(TBomMethodStatus status) {
  db::TMemData &m = GetDataSet(L::blMethod);
  db::TField *f = nullptr;
  if (!FindLevelField(L::blMethod, "METHOD_STATUS", f)) return;
  const std::string code(1, TBomUtils::MethodStatusCode(status));
  // A status that is already set writes nothing and leaves the status date alone. The steps for a
  // current revision below still run.
  if (f->AsString() != code) {
    core::EditIfNotEditing(m);
    f->SetAsString(code);
    core::SetFieldTextIfExists(m, "METH_STAT_CUR_DESCR", TBomUtils::MethodStatusName(status));
    core::SetFieldValueIfExists(m, "STATUS_DT", base::Variant(base::Date()));
    m.Post();
  }
  // Making a revision current also makes it the default of its bill, and then everything pending
  // from the bill down is saved at once. Other statuses stay unsaved in the row.
  if (status != TBomMethodStatus::bmsCurrent) return;
  const std::string method = GetMethod();
  if (GetDefaultMethod() != method) SetString(L::blBom, "DEFAULTMETHOD", method);
  core::PostIfEditing(dxmBomList);
  if (HasPendingChanges()) SaveLevel(L::blBom);
}

// Moves the components of one sequence code to another; an empty new code clears their reference.
// Codes are compared without surrounding spaces. Answers the number of rows changed, which is 0
// for an empty old code or a closed component level.
int TDmBom::ReplaceComponentStage(const std::string &oldCode, const std::string &newCode) {
  const std::string from = base::Trim(oldCode), to = base::Trim(newCode);
  db::TMemData &m = GetDataSet(L::blComponent);
  if (from.empty() || !m.Active()) return 0;
  int changed = 0;
  {
    Busy busy(*this);
    ControlsOff off(m);
    core::PostIfEditing(m);
    const db::TBookmark mark = m.GetBookmark();
    for (m.First(); !m.Eof(); m.Next()) {
      // Rows moved before are left alone, so two sequences can swap codes. If 010 becomes 020, its
      // components go to 020 and are flagged; if the other sequence then goes from 020 to 010,
      // just its own unflagged components follow.
      if (base::Trim(m.FieldByName("STAGEID").AsString()) != from || m.FieldByName("STAGEID_UPDATED").AsInteger() != 0)
        continue;
      m.Edit();
      if (to.empty()) {
        m.FieldByName("STAGEID").Clear();
        core::SetFieldValueIfExists(m, "STAGEWC", base::Variant::Null());
      } else {
        m.FieldByName("STAGEID").SetAsString(to);
      }
      m.FieldByName("STAGEID_UPDATED").SetAsInteger(1);
      m.Post();
      ++changed;
    }
    if (mark && m.BookmarkValid(mark)) m.GotoBookmark(mark);
  }
  // The edits above ran under the guard, so BomChanging did not mark the level.
  if (changed > 0) AddPendingLevel(L::blComponent);
  if (OnStageComponentsChanged) OnStageComponentsChanged(*this, from, to);
  return changed;
}

// Updates the work center shown on the components of a sequence. Unlike a change of code it
// neither tests nor sets STAGEID_UPDATED, so it can be repeated and also reaches components that
// were moved before.
int TDmBom::SetComponentStageWorkCenter(const std::string &stageCode, const std::string &workCenter) {
  db::TMemData &m = GetDataSet(L::blComponent);
  const std::string code = base::Trim(stageCode);
  if (code.empty() || !m.Active()) return 0;
  int changed = 0;
  {
    Busy busy(*this);
    ControlsOff off(m);
    core::PostIfEditing(m);
    const db::TBookmark mark = m.GetBookmark();
    for (m.First(); !m.Eof(); m.Next()) {
      if (base::Trim(m.FieldByName("STAGEID").AsString()) != code) continue;
      m.Edit();
      core::SetFieldTextIfExists(m, "STAGEWC", workCenter);
      m.Post();
      ++changed;
    }
    if (mark && m.BookmarkValid(mark)) m.GotoBookmark(mark);
  }
  AddPendingLevel(L::blComponent);
  if (OnStageComponentsChanged) OnStageComponentsChanged(*this, code, code);
  return changed;
}

// Numbers rows by the place of their key in orderedKeys: the first gets 10, the second 20, and so
// on. Rows whose key is not in the list keep their number.
void TDmBom::RenumberRows(L level, const std::vector<double> &orderedKeys, const std::string &keyColumn,
                          const std::string &numberColumn) {
  db::TMemData &m = GetDataSet(level);
  if (!m.Active()) return;
  // The last number is ten times the count, so 99 keys end at 990 and fit three digits, while 100
  // keys end at 1000 and need four. Equal widths keep text numbers in the right order when sorted.
  const int width = orderedKeys.size() >= 100 ? 4 : 3;
  {
    Busy busy(*this);
    ControlsOff off(m);
    core::PostIfEditing(m);
    const db::TBookmark mark = m.GetBookmark();
    for (m.First(); !m.Eof(); m.Next()) {
      const double key = m.FieldByName(keyColumn).AsFloat();
      const auto at = std::find(orderedKeys.begin(), orderedKeys.end(), key);
      if (at == orderedKeys.end()) continue;
      const int number = static_cast<int>(at - orderedKeys.begin()) * 10 + 10;
      m.Edit();
      db::TField &f = m.FieldByName(numberColumn);
      if (IsStringField(f))
        f.SetAsString(TBomUtils::ZeroPadNumber(number, width));
      else
        f.SetAsInteger(number);
      m.Post();
    }
    if (mark && m.BookmarkValid(mark)) m.GotoBookmark(mark);
  }
  AddPendingLevel(level);
}

std::string TDmBom::NextStageCode(const std::string &suffix) { return TBomUtils::NextStageName(dxmBomStage, suffix); }

int TDmBom::MaxStageNumber() {
  int maxNumber = 0, width = 0;
  GetStageNumbering(maxNumber, width);
  return maxNumber;
}

void TDmBom::GetStageNumbering(int &maxNumber, int &width) {
  TBomUtils::ScanStageNumbers(dxmBomStage, maxNumber, width);
}

namespace {
// Walks all visible rows and returns to the current one. The callers hold a Busy guard, without
// which this walk would close and reload the levels below.
int MaxLineNumber(db::TMemData &m) {
  if (!core::DataSetIsOpenWithRecords(m)) return 0;
  ControlsOff off(m);
  const db::TBookmark mark = m.GetBookmark();
  int highest = 0;
  for (m.First(); !m.Eof(); m.Next()) highest = std::max(highest, m.FieldByName("LINNO").AsInteger());
  if (mark && m.BookmarkValid(mark)) m.GotoBookmark(mark);
  return highest;
}
}  // namespace

int TDmBom::NextComponentLine() {
  Busy busy(*this);
  // Integer division rounds down to a full ten before the next is added: a highest line of 25
  // gives 30, 30 gives 40, and an empty level gives 10.
  return MaxLineNumber(dxmBomComponent) / 10 * 10 + 10;
}

int TDmBom::NextOutputLine() {
  Busy busy(*this);
  // The same in steps of a hundred: a highest line of 250 gives 300 and an empty level gives 100.
  return MaxLineNumber(dxmBomOutput) / 100 * 100 + 100;
}

// The tasks come in as rows the user added: each gets its own key and the sequence's, and the level is pending.
int TDmBom::LoadProcessTasks(const std::string &workCenter, const std::string &process) {
  const int count = TBomUtils::LoadProcessTasks(workCenter, process, dxmBomStageTask);
  if (dxmBomStageTask.Active()) dxmBomStageTask.First();
  return count;
}

// Tells whether a row with the same sequence code and item is already there. Field names in values
// may be in any case, but the two codes must match exactly.
bool TDmBom::HasComponentOnStage(const core::TFieldNameVals &values) {
  base::Variant stage = base::Variant::Null(), item = base::Variant::Null();
  for (const auto &v : values) {
    if (base::SameText(v.FieldName, "STAGEID")) stage = v.Value;
    if (base::SameText(v.FieldName, "CITEMCODE")) item = v.Value;
  }
  db::TMemData &m = dxmBomComponent;
  if (!core::DataSetIsOpenWithRecords(m)) return false;
  Busy busy(*this);
  ControlsOff off(m);
  const db::TBookmark mark = m.GetBookmark();
  bool found = false;
  for (m.First(); !m.Eof() && !found; m.Next())
    found = m.FieldByName("STAGEID").AsString() == stage.AsString() &&
            m.FieldByName("CITEMCODE").AsString() == item.AsString();
  if (mark && m.BookmarkValid(mark)) m.GotoBookmark(mark);
  return found;
}

// Collects the items of outputs added since the last load or save, and answers whether there are
// any. The list is emptied first, so it is also valid when the answer is false.
bool TDmBom::GetNewOutputItems(base::TStringList &list) {
  list.Clear();
  db::TMemData &m = dxmBomOutput;
  if (!core::DataSetIsOpenWithRecords(m)) return false;
  Busy busy(*this);
  ControlsOff off(m);
  const db::TBookmark mark = m.GetBookmark();
  for (m.First(); !m.Eof(); m.Next())
    if (GetRowState(m) == brsInserted) list.Add(m.FieldByName("CITEMCODE").AsString());
  if (mark && m.BookmarkValid(mark)) m.GotoBookmark(mark);
  return list.Count() > 0;
}

// Answers true when the result may have changed and false when the rows for this item are already
// open. An empty item leaves the query closed, which GetAncestorItems reports as an empty list.
bool TDmBom::LoadBomAncestors(const std::string &itemCode) {
  if (qryBomAncestors.Active() && ancestorsItem_ == itemCode) return false;
  qryBomAncestors.Close();
  ancestorsItem_ = itemCode;
  if (itemCode.empty()) return true;
  qryBomAncestors.ParamByName("CITEMCODE").SetAsString(itemCode);
  qryBomAncestors.Open();
  return true;
}

void TDmBom::GetAncestorItems(base::TStringList &list) {
  list.Clear();
  // Duplicates are dropped just in a sorted list, so sorting has to be on before the first item is
  // added.
  list.SetSorted(true);
  list.SetDuplicates(base::dupIgnore);
  if (!qryBomAncestors.Active()) return;
  for (qryBomAncestors.First(); !qryBomAncestors.Eof(); qryBomAncestors.Next())
    list.Add(qryBomAncestors.FieldByName("CITEMCODE").AsString());
}

// Sums the cost ratios of the outputs and gives the remainder of 100 to the primary product:
// outputs of 15 and 10 give a secondary ratio of 25 and a primary one of 75. Without outputs the
// ratios are 0 and 100.
void TDmBom::RecalcCostRatios() {
  double sum = 0;
  db::TMemData &m = dxmBomOutput;
  if (core::DataSetIsOpenWithRecords(m)) {
    ControlsOff off(m);
    Busy busy(*this);
    const db::TBookmark mark = m.GetBookmark();
    for (m.First(); !m.Eof(); m.Next())
      if (GetRowState(m) != brsDeleted) sum += m.FieldByName("COSTRATIO").AsFloat();
    if (mark && m.BookmarkValid(mark)) m.GotoBookmark(mark);
  }
  // The totals row exists while the bill list is open. With it closed there is nowhere to write,
  // and the sum is dropped.
  if (!dxmBomExtra.Active()) return;
  if (dxmBomExtra.IsEmpty()) dxmBomExtra.Append();
  core::EditIfNotEditing(dxmBomExtra);
  dxmBomExtra.FieldByName("SECONDARY_RATIO").SetAsFloat(sum);
  dxmBomExtra.FieldByName("PRIMARY_RATIO").SetAsFloat(100 - sum);
  dxmBomExtra.Post();
}

}  // namespace bom
