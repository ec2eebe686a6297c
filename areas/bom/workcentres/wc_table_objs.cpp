/*
 * Defines the columns, joins, computed SQL and row rules behind the work-centre, subcontractor,
 * process, task, machine and category tables. Classes build on each other: a base DefineColumns
 * fixes the first column positions and a derived one continues from there, so positions in a base
 * and its descendants must stay in step. An edit passes through FieldValidate, then FieldChanged,
 * which keeps paired fields such as hours per part and parts per hour consistent. On saving, row
 * checks can add a default process, and the insert hooks draw unique numbers. Two small scope
 * guards support this: one suspends change handling during program writes, the other restores the
 * current row after a walk.
 */
#include "areas/bom/workcentres/wc_table_objs.h"

#include "core/data/settings/bom_settings_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tables/dataset_utils.h"
#include "core/ui/bom/bom_utils.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace bom {

using base::Variant;
using core::SqlStr;
using db::TDataSet;
using db::TField;

namespace {

// Holds an object in its updating state for one scope, so that the FieldValidate and FieldChanged
// code that tests IsUpdating() skips values written by the program. The destructor ends the update
// on early returns and exceptions too. Copying is disabled because a copy would call EndUpdate a
// second time for a single BeginUpdate.
struct TWcUpdateBracket {
  core::TTableRowObj& obj;
  explicit TWcUpdateBracket(core::TTableRowObj& o) : obj(o) { obj.BeginUpdate(); }
  ~TWcUpdateBracket() { obj.EndUpdate(); }
  TWcUpdateBracket(const TWcUpdateBracket&) = delete;
  TWcUpdateBracket& operator=(const TWcUpdateBracket&) = delete;
};

// Keeps the current row of a walk over the rows.
class TWcRowMark {
 public:
  explicit TWcRowMark(TDataSet& d) : d_(d), mark_(d.GetBookmark()) {}
  ~TWcRowMark() {
    // The walk may have closed the dataset or deleted the marked row. In either case the cursor
    // stays where the walk left it.
    if (d_.Active() && mark_ && d_.BookmarkValid(mark_)) d_.GotoBookmark(mark_);
  }
  TWcRowMark(const TWcRowMark&) = delete;
  TWcRowMark& operator=(const TWcRowMark&) = delete;

 private:
  TDataSet& d_;
  db::TBookmark mark_;
};

// "1 when some row of the table names the column's value": each table counts once, whatever its rows.
std::string UsedInTerm(const std::string& table, const std::vector<std::string>& columns, const std::string& alias) {
  // Every column must match in the same row of the used table. For WORKCENTERNAME and PROCESS_ID
  // with alias X this gives "U.WORKCENTERNAME = X.WORKCENTERNAME AND U.PROCESS_ID = X.PROCESS_ID".
  std::string where;
  for (const std::string& c : columns) where += (where.empty() ? "" : " AND ") + std::string("U.") + c + " = " + alias + "." + c;
  return "COALESCE((SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT * FROM " + table + " U WHERE " + where + ")),0)";
}

// Adds one 0-or-1 term per table. With three tables, a row found 40 times in the first, never in
// the second and once in the third gives 1 + 0 + 1 = 2, so the result can only be read as used or
// not used.
std::string UsageCount(const std::vector<std::string>& tables, const std::vector<std::string>& columns,
                       const std::string& alias) {
  std::string sum;
  for (const std::string& t : tables) sum += (sum.empty() ? "" : " + ") + UsedInTerm(t, columns, alias);
  return sum;
}

// A missing column and a NULL both read as 0. Callers that must tell NULL from a real zero test
// IsNull() themselves, as the subcontract price and cost code does.
double FloatOrZero(TDataSet& d, const std::string& name) {
  TField* f = d.FindField(name);
  return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

void SetFloatOrNull(TDataSet& d, const std::string& name, double value, bool asNull) {
  TField& f = d.FieldByName(name);
  if (asNull) f.Clear();
  else f.SetAsFloat(value);
}

// The quoted codes of current and pending methods.
std::string ActiveMethodStatusList() {
  using coreui::TBomMethodStatus;
  // This one list feeds both the check that stops a work centre going inactive and the
  // PENDACTCOUNT column of the processes, so both agree on which methods count. The codes go
  // straight into an SQL IN list, hence the quotes.
  return coreui::TBomUtils::MethodStatusesToSqlList(
      coreui::MethodStatusBit(TBomMethodStatus::bmsCurrent) | coreui::MethodStatusBit(TBomMethodStatus::bmsPending),
      true);
}

// A closed dataset, an empty table, a missing column and a NULL count all read as not used. A
// false result therefore does not prove that the database was asked about this row.
bool UsedCountAbove0(core::TTableEditObj& obj) {
  if (!obj.EditDataSet().Active() || obj.GetRowCount() == 0) return false;
  TField* f = obj.FindField("USEDCOUNT");
  return f && !f->IsNull() && f->AsInteger() > 0;
}

}  // namespace

// ---- TActiveTblEdtObj

int TActiveTblEdtObj::SetFilter(const std::string& column, const Variant& value) {
  // A column has at most one filter, so setting it again replaces the value in place and keeps its
  // index. The first column filtered gets 0, the next 1. RemoveFilter closes the gap, so after
  // removing the first of three, the old index 1 becomes 0 and indexes kept by a caller no longer
  // fit.
  for (size_t i = 0; i < filters_.size(); ++i)
    if (base::SameText(filters_[i].first, column)) {
      filters_[i].second = value;
      return static_cast<int>(i);
    }
  filters_.emplace_back(column, value);
  return static_cast<int>(filters_.size()) - 1;
}

bool TActiveTblEdtObj::RemoveFilter(const std::string& column) {
  for (auto it = filters_.begin(); it != filters_.end(); ++it)
    if (base::SameText(it->first, column)) {
      filters_.erase(it);
      return true;
    }
  return false;
}

// No separate flag is kept: inactive rows are left out exactly while a filter on the active column
// is in the list. The list is read in AddWhereClauses, so a change here matters only to a
// statement built afterwards.
void TActiveTblEdtObj::SetIncludeInactive(bool include) {
  if (include) RemoveFilter(GetActiveColumnName());
  else SetFilter(GetActiveColumnName(), Variant(std::string("T")));
}

bool TActiveTblEdtObj::IncludesInactive() const {
  // Only the presence of a filter on the active column is tested, not its value, so one set
  // directly through SetFilter counts as well.
  for (const auto& f : filters_)
    if (base::SameText(f.first, GetActiveColumnName())) return false;
  return true;
}

void TActiveTblEdtObj::AddWhereClauses() {
  core::TTableEditObj::AddWhereClauses();
  for (const auto& f : filters_) Builder.AddWhere(core::SqlEqualsOrIsNull(QualifyColumn(f.first), f.second));
}

// ---- TWCTableObj

void TWCTableObj::DefineColumns() {
  DefineBaseColumns();
  // The work-centre and subcontractor classes define different numbers of base columns, so the two
  // shared columns take their positions from the count. DefineBaseColumns must therefore run
  // first.
  const int next = ColumnCount();
  DefineColumnAt(next, "WORKCENTERUNINO", Variant::Null());
  DefineColumnAt(next + 1, "CALENDARNAME", Variant::Null());
  AddCalculatedColumn("USEDCOUNT", UsageCount({"BOMSTAGES", "STAGE", "LABORENTRY"}, {"WORKCENTERNAME"}, MainAlias));
  AddOrderByColumn("WORKCENTERNAME");
  // Both kinds live in the same table. This condition ties each class to its own kind: "F" for
  // work centres, "T" for subcontractors.
  SetWhereValue("ISOUTSIDE", Variant(std::string(IsOutside() ? "T" : "F")));
}

void TWCTableObj::DefineBaseColumns() {
  DefineKeyColumnAt(0, "WORKCENTERNAME", "Work Center ID", Variant::Null());
  DefineColumnAt(1, "DESCRIPT", Variant::Null());
  AddRequiredColumn("DESCRIPT", "Work Center Description");
  DefineColumnAt(2, "WC_ACTIVE", Variant(std::string("T")));
}

bool TWCTableObj::IsUsed() { return UsedCountAbove0(*this); }

// The query has no ISOUTSIDE condition, so it finds a row of either kind. It would also find a
// saved row under its own ID, which is why the callers ask only for inserted rows. When the ID is
// free, message and show are left untouched.
bool TWCTableObj::CheckIdFree(const std::string& id, std::string& message, bool& show) {
  db::TQuery& q = core::OpenSqlQuery("SELECT ISOUTSIDE FROM WORKCENTER WHERE WORKCENTERNAME = " + SqlStr(id));
  const bool found = !q.Eof();
  const bool foundOutside = found && core::TFToBool(q.Fields(0).AsString());
  q.Close();
  if (!found) return true;
  show = true;
  auto kind = [](bool outside) { return std::string(outside ? "Subcontractor" : "Work Center"); };
  TField* name = FindField("WORKCENTERNAME");
  message = kind(foundOutside) + " '" + (name ? name->AsString() : id) + "' already exists.";
  // The second sentence appears only when the kinds differ. Adding subcontractor WELD while work
  // centre WELD exists gives "Work Center 'WELD' already exists." followed by "Subcontractors and
  // Work Centers cannot have the same ID."
  if (foundOutside != IsOutside())
    message += "\r" + kind(IsOutside()) + "s and " + kind(foundOutside) + "s cannot have the same ID.";
  return false;
}

void TWCTableObj::FieldValidate(TField& field) {
  TActiveTblEdtObj::FieldValidate(field);
  // Values the program writes inside an update bracket skip the checks below, which are meant for
  // edits made outside one.
  if (IsUpdating()) return;
  if (field.FieldName == "WORKCENTERNAME" && GetUpdateState() == core::rusInserted) {
    std::string message;
    bool show = false;
    // A blank ID is not looked up here. The ID is trimmed first, so " WELD " is checked as WELD.
    if (!base::Trim(field.AsString()).empty() && !CheckIdFree(base::Trim(field.AsString()), message, show) && show)
      throw core::ETableRowValidateException("Sorry - " + message);
  }
  // Going inactive is refused while any bill with a current or pending method has a stage at this
  // work centre. One matching row is enough, hence "first 1", and the query is closed before the
  // throw so that it is not left open.
  if (field.FieldName == "WC_ACTIVE" && field.AsString() == "F") {
    TField* name = FindField("WORKCENTERNAME");
    db::TQuery& q = core::OpenSqlQuery(
        "select first 1 BS.STAGEUID from BOMSTAGES BS, BOMMASTER BM where   BS.WORKCENTERNAME = " +
        SqlStr(name ? name->AsString() : std::string()) +
        " and   BM.BOMMNO = BS.BOMMNO and   BM.METHOD_STATUS IN (" +
        ActiveMethodStatusList() +
        ") ");
    const bool used = !q.Eof();
    q.Close();
    if (used)
      throw core::ETableRowValidateException(
          "This Work Center cannot be inactive because it is used in one or more Bills of Manufacturing that are "
          "Current or Pending.");
  }
}

void TWCTableObj::InsertCurrentRow() {
  // The unique number and the calendar must be on the row, and posted, before the base insert is
  // called. The bracket ends with this block, so the base insert runs outside the update state.
  if (GetUpdateState() == core::rusInserted) {
    TWcUpdateBracket bracket(*this);
    TDataSet& d = EditDataSet();
    core::EditIfNotEditing(d);
    d.FieldByName("WORKCENTERUNINO").SetAsFloat(core::GetNextUniqueRefNo());
    d.FieldByName("CALENDARNAME").SetAsString("DEFAULT");
    d.Post();
  }
  TActiveTblEdtObj::InsertCurrentRow();
}

bool TWCTableObj::ValidateRow(std::string& reason, bool& show) {
  if (!TActiveTblEdtObj::ValidateRow(reason, show)) return false;
  const bool inserted = GetUpdateState() == core::rusInserted;
  if (inserted) {
    TField* name = FindField("WORKCENTERNAME");
    const std::string id = name ? base::Trim(name->AsString()) : std::string();
    std::string message;
    // The ID is looked up again even though FieldValidate did so when it was entered, because
    // another user may have saved the same ID since then.
    if (!id.empty() && !CheckIdFree(id, message, show)) {
      reason = message;
      return false;
    }
  }
  // Every saved work centre or subcontractor has at least one process.
  TWCProcessTblObj* processes = ProcessTable(inserted);
  // For an inserted row the process table is created if needed, so an empty one gets a default
  // process. For an existing row only an already loaded table is looked at; a null result means it
  // was not loaded, and nothing is added.
  if (processes && processes->GetRowCount() == 0) {
    core::TBomSettingsObj& settings = core::TBomSettingsObj::GetCurrent();
    std::string id = base::Trim(settings.DefaultProcess()), descr = base::Trim(settings.DefaultProcessDescr());
    processes->AppendRow();
    TDataSet& d = processes->EditDataSet();
    core::EditIfNotEditing(d);
    // The settings supply the first process. If both are blank, the row becomes process "DEFAULT"
    // with description "Default"; each value falls back on its own.
    d.FieldByName("PROCESS_ID").SetAsString(id.empty() ? "DEFAULT" : id);
    d.FieldByName("PROCESS_DESCR").SetAsString(descr.empty() ? "Default" : descr);
    d.FieldByName("PROCESS_ACTIVE").SetAsString("T");
    d.Post();
  }
  return true;
}

// ---- TWorkCentTableObj

void TWorkCentTableObj::DefineBaseColumns() {
  TWCTableObj::DefineBaseColumns();
  // Positions 0 to 2 belong to the shared base columns, so the numbering continues at 3. The same
  // holds for subcontractors.
  DefineColumnAt(3, "ISOUTSIDE", Variant(std::string("F")));
  DefineColumnAt(4, "WC_QCONTROL", Variant(std::string("F")));
  DefineColumnAt(5, "WC_COSTFACTOR_SETUP", Variant(1.0));
  DefineColumnAt(6, "WC_COSTFACTOR_LABOR", Variant(1.0));
  DefineColumnAt(7, "WC_COSTFACTOR_OH", Variant(1.0));
  DefineColumnAt(8, "WC_PARTIAL_WORKER", Variant(std::string("F")));
  AddCalculatedColumn("MACHINE_COUNT",
                      "SELECT COUNT(*) FROM MACHINES M WHERE M.WORKCENTERNAME = " + QualifyColumn("WORKCENTERNAME"));
  // The set-up rate is priced with the labour shop rate.
  AddCalculatedColumn("SETUPRATE", "(SELECT FIRST 1 BOMDEF_SHOPRATE_LABOR FROM BOMDEFAULT) * " +
                                       QualifyColumn("WC_COSTFACTOR_SETUP"));
  // The rates are computed by the database from the shop rate and the factor and are not stored on
  // the work centre. With a labour shop rate of 60 and a factor of 1.5 the rate is 90; the default
  // factor 1.0 gives the shop rate itself.
  AddCalculatedColumn("LABORRATE", "(SELECT FIRST 1 BOMDEF_SHOPRATE_LABOR FROM BOMDEFAULT) * " +
                                       QualifyColumn("WC_COSTFACTOR_LABOR"));
  AddCalculatedColumn("OHRATE",
                      "(SELECT FIRST 1 BOMDEF_SHOPRATE_OH FROM BOMDEFAULT) * " + QualifyColumn("WC_COSTFACTOR_OH"));
}

void TWorkCentTableObj::RegisterSubTables() {
  RegisterSubTableClass<TWrkCentPrcsTblObj>();
  RegisterSubTableClass<TWCMchnTableObj>();
}

TWCProcessTblObj* TWorkCentTableObj::ProcessTable(bool create) {
  if (!EditDataSet().Active() || GetRowCount() == 0) return nullptr;
  if (create) return &GetSubTable<TWrkCentPrcsTblObj>();
  // Starts as null because that is the answer when no process table has been loaded for the
  // current row.
  TWrkCentPrcsTblObj* found = nullptr;
  FindSubTable(found);
  return found;
}

bool TWorkCentTableObj::ReassignMachine(const std::string& workCentre, const std::string& machineId) {
  TDataSet& d = EditDataSet();
  if (!d.Active()) return false;
  // Posts a pending edit before the cursor moves to another row. The mark taken next brings the
  // user's row back at the end.
  PostRow();
  TWcRowMark keep(d);
  bool changed = false;
  if (Locate("WORKCENTERNAME", {Variant(workCentre)})) {
    // The other work centre's rows load here if they have not yet, so that saving takes the machine off them.
    changed = GetSubTable<TWrkCentPrcsTblObj>().ClearMachine(machineId) || changed;
    // The call stands left of the "||" on purpose. With "changed" first, a machine already cleared
    // from a process would short-circuit the expression and stay in the machine list.
    changed = GetSubTable<TWCMchnTableObj>().RemoveMachine(machineId) || changed;
  }
  return changed;
}

// ---- TSubCntrTableObj

void TSubCntrTableObj::DefineBaseColumns() {
  TWCTableObj::DefineBaseColumns();
  DefineColumnAt(3, "ISOUTSIDE", Variant(std::string("T")));
  DefineColumnAt(4, "SUPPNAME", Variant::Null());
  AddRequiredColumn("SUPPNAME", "Supplier");
  // This is an inner join, so a subcontractor whose SUPPNAME matches no supplier is not loaded.
  // The #JOINALIAS# mark stands for the alias of the joined table.
  core::TMRJoin& supplier = AddJoin("SUPPLIER", "", "JOIN", "#JOINALIAS#SUPPNAME = " + QualifyColumn("SUPPNAME"));
  AddJoinColumn("TRADINGNAME", supplier);
}

void TSubCntrTableObj::RegisterSubTables() { RegisterSubTableClass<TSubCntrPrcsTblObj>(); }

TWCProcessTblObj* TSubCntrTableObj::ProcessTable(bool create) {
  if (!EditDataSet().Active() || GetRowCount() == 0) return nullptr;
  if (create) return &GetSubTable<TSubCntrPrcsTblObj>();
  TSubCntrPrcsTblObj* found = nullptr;
  FindSubTable(found);
  return found;
}

// TRADINGNAME comes from the supplier join, so this changes only the text shown on the row and
// leaves SUPPNAME as it is. The row stays in edit state; posting is left to the caller.
void TSubCntrTableObj::SetTradingName(const std::string& text) {
  TWcUpdateBracket bracket(*this);
  TDataSet& d = EditDataSet();
  core::EditIfNotEditing(d);
  d.FieldByName("TRADINGNAME").SetAsString(text);
}

// ---- Processes

void TWCProcessTblObj::DefineColumns() {
  DefineKeyColumnAt(0, "PROCESS_ID", "Process ID", Variant::Null());
  DefineKeyColumnAt(1, "WORKCENTERNAME", "Work Center", Variant::Null());
  DefineColumnAt(2, "PROCESS_DESCR", Variant::Null());
  AddRequiredColumn("PROCESS_DESCR", "Process Description");
  DefineColumnAt(3, "TRAVL_NOTES", Variant::Null());
  DefineColumnAt(4, "PROCESS_ACTIVE", Variant(std::string("T")));
  AddCalculatedColumn("USEDCOUNT", UsageCount({"BOMSTAGES", "STAGE"}, {"WORKCENTERNAME", "PROCESS_ID"}, MainAlias));
  // Gives 1 or 0, narrower than USEDCOUNT: a process used only in methods that are neither current
  // nor pending has a USEDCOUNT above 0 but 0 here.
  AddCalculatedColumn(
      "PENDACTCOUNT",
      "COALESCE((SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT * FROM BOMSTAGES BS JOIN BOMMASTER BM ON (BS.BOMMNO "
      "= BM.BOMMNO) WHERE BS.WORKCENTERNAME = " +
          QualifyColumn("WORKCENTERNAME") + " AND BS.PROCESS_ID = " + QualifyColumn("PROCESS_ID") +
          " AND BM.METHOD_STATUS IN (" +
          ActiveMethodStatusList() +
          "))),0)");
  AddOrderByColumn("WORKCENTERNAME");
  AddOrderByColumn("PROCESS_ID");
}

bool TWCProcessTblObj::IsUsed() { return UsedCountAbove0(*this); }

bool TWCProcessTblObj::HasActiveBomUse() {
  if (!EditDataSet().Active() || GetRowCount() == 0) return false;
  TField* f = FindField("PENDACTCOUNT");
  return f && !f->IsNull() && f->AsInteger() > 0;
}

void TWrkCentPrcsTblObj::DefineColumns() {
  TWCProcessTblObj::DefineColumns();
  DefineColumnAt(5, "MACHINESID", Variant::Null());
  DefineColumnAt(6, "SETUPHOURS", Variant(0.0));
  DefineColumnAt(7, "PARTSHOUR", Variant(0.0));
  DefineColumnAt(8, "UTILIZATION", Variant(1.0));
  DefineColumnAt(9, "BACKFLUSH", Variant(std::string("T")));
  DefineColumnAt(10, "QTYDAYS", Variant(0.0));
  // PARTSHOUR is the stored value and HOURSPART is computed from it on load: 4 parts per hour give
  // 0.25 hours per part, and 0 parts per hour gives 0.0 instead of a division error.
  // BACKFLUSHOFTHEDAY is likewise a readable form of BACKFLUSH.
  AddCalculatedColumn("HOURSPART", core::SqlSafeDivide("1", QualifyColumn("PARTSHOUR"), "0.0"));
  AddCalculatedColumn("BACKFLUSHOFTHEDAY",
                      core::SqlCaseWhen(QualifyColumn("BACKFLUSH"), "'T'", "'Standard'", "'Actual'"));
}

void TWrkCentPrcsTblObj::RegisterSubTables() { RegisterSubTableClass<TWrkCentPrcsTskTblObj>(); }

void TWrkCentPrcsTblObj::InitNewRow() {
  TWCProcessTblObj::InitNewRow();
  // Both setters write the computed fields and rely on FieldChanged to carry the values to the
  // stored ones. Outside an update this makes PARTSHOUR 1 and BACKFLUSH "F", in place of the
  // column defaults 0 and "T".
  SetHoursPerPart(1);
  SetHoursType("Actual");
}

double TWrkCentPrcsTblObj::GetHoursPerPart() { return FloatOrZero(EditDataSet(), "HOURSPART"); }

void TWrkCentPrcsTblObj::SetHoursPerPart(double hours) {
  core::EditIfNotEditing(EditDataSet());
  EditDataSet().FieldByName("HOURSPART").SetAsFloat(hours);
}

void TWrkCentPrcsTblObj::SetHoursType(const std::string& text) {
  core::EditIfNotEditing(EditDataSet());
  EditDataSet().FieldByName("BACKFLUSHOFTHEDAY").SetAsString(text);
}

bool TWrkCentPrcsTblObj::HasMachine(const std::string& machineId) {
  TDataSet& d = EditDataSet();
  if (!d.Active()) return false;
  PostRow();
  TWcRowMark keep(d);
  // Locate moves the cursor when it finds a row, so the mark above is needed to make this a pure
  // question for the caller.
  const bool found = Locate("MACHINESID", {Variant(machineId)});
  return found;
}

bool TWrkCentPrcsTblObj::ClearMachine(const std::string& machineId) {
  TDataSet& d = EditDataSet();
  if (!d.Active()) return false;
  PostRow();
  TWcRowMark keep(d);
  bool any = false;
  // Several processes can name the same machine, so the walk goes on to the end. The process rows
  // stay; only their machine becomes NULL.
  for (d.First(); !d.Eof(); d.Next())
    if (d.FieldByName("MACHINESID").AsString() == machineId) {
      d.Edit();
      d.FieldByName("MACHINESID").Clear();
      d.Post();
      any = true;
    }
  return any;
}

void TWrkCentPrcsTblObj::FieldChanged(TField& field) {
  if (!IsUpdating()) {
    TDataSet& d = EditDataSet();
    auto inverse = [&](const char* from, const char* to) {
      const double x = FloatOrZero(d, from);
      // Without the bracket, writing one field of the pair would come back here and rewrite the
      // other. An entry of 0.25 hours per part gives 4 parts per hour, and 0 gives 0 in both
      // directions.
      TWcUpdateBracket bracket(*this);
      d.FieldByName(to).SetAsFloat(x != 0 ? 1.0 / x : 0.0);
    };
    if (field.FieldName == "HOURSPART") inverse("HOURSPART", "PARTSHOUR");
    else if (field.FieldName == "PARTSHOUR") inverse("PARTSHOUR", "HOURSPART");
    else if (field.FieldName == "BACKFLUSHOFTHEDAY") {
      TWcUpdateBracket bracket(*this);
      d.FieldByName("BACKFLUSH").SetAsString(field.AsString() == "Standard" ? "T" : "F");
    }
  }
  TWCProcessTblObj::FieldChanged(field);
}

bool TWrkCentPrcsTblObj::Validate(std::string& reason, bool& show) {
  if (!TWCProcessTblObj::Validate(reason, show)) return false;
  TDataSet& d = EditDataSet();
  // Keeps the defaults below from setting off FieldChanged. Otherwise, filling an empty HOURSPART
  // with 0 would also turn a PARTSHOUR of 4 into 0. The mark is declared after the bracket and so
  // restores the row before the update ends.
  TWcUpdateBracket bracket(*this);
  TWcRowMark keep(d);
  for (d.First(); !d.Eof(); d.Next()) {
    for (auto [name, value] : {std::pair{"UTILIZATION", 1.0}, {"HOURSPART", 0.0}, {"PARTSHOUR", 0.0}})
      if (d.FieldByName(name).IsNull()) {
        core::EditIfNotEditing(d);
        d.FieldByName(name).SetAsFloat(value);
      }
    // Each row is posted before the walk moves on.
    core::PostIfEditing(d);
  }
  return true;
}

void TSubCntrPrcsTblObj::DefineColumns() {
  TWCProcessTblObj::DefineColumns();
  DefineColumnAt(5, "SUPPPRICE", Variant::Null());
  DefineColumnAt(6, "SUPPUOM", Variant(std::string("EA")));
  AddRequiredColumn("SUPPUOM", "Supp UM");
  DefineColumnAt(7, "SUPPMULTIPLIER", Variant(1.0));
  DefineColumnAt(8, "COST", Variant::Null());
  DefineColumnAt(9, "LEADTIME", Variant(0.0));
  DefineColumnAt(10, "PONOTES", Variant::Null());
}

void TSubCntrPrcsTblObj::FieldChanged(TField& field) {
  if (!IsUpdating()) {
    TDataSet& d = EditDataSet();
    core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
    const std::string& name = field.FieldName;
    // Price times multiplier gives the cost, and an edited cost is divided back into the price.
    // With price 2.5 and multiplier 4 the cost is 10; changing the cost to 12 makes the price 3.
    // The brackets stop the two directions from calling each other.
    if (name == "SUPPPRICE" || name == "SUPPMULTIPLIER") {
      TWcUpdateBracket bracket(*this);
      if (!d.FieldByName("SUPPPRICE").IsNull() && decimals.CompareUnitCosts(FloatOrZero(d, "SUPPPRICE"), 0) == 0)
        d.FieldByName("SUPPPRICE").Clear();
      // An empty, zero or negative multiplier becomes 1, so the cost then equals the price.
      if (!(FloatOrZero(d, "SUPPMULTIPLIER") > 0)) d.FieldByName("SUPPMULTIPLIER").SetAsFloat(1);
      const double cost = FloatOrZero(d, "SUPPPRICE") * FloatOrZero(d, "SUPPMULTIPLIER");
      // Writes only when the cost differs at the compared precision or its NULL state is out of
      // step. A stored 0 with a computed 0 compares equal but is still cleared, because a zero
      // cost is held as NULL.
      if (decimals.CompareUnitCosts(cost, FloatOrZero(d, "COST")) != 0 || d.FieldByName("COST").IsNull() != (cost == 0))
        SetFloatOrNull(d, "COST", cost, decimals.CompareUnitCosts(cost, 0) == 0);
    } else if (name == "COST") {
      TWcUpdateBracket bracket(*this);
      if (!d.FieldByName("COST").IsNull() && decimals.CompareUnitPrices(FloatOrZero(d, "COST"), 0) == 0)
        d.FieldByName("COST").Clear();
      const double multiplier = FloatOrZero(d, "SUPPMULTIPLIER");
      // A zero or empty multiplier gives price 0, which is then stored as NULL, instead of
      // dividing by zero.
      const double price = multiplier == 0 ? 0.0 : FloatOrZero(d, "COST") / multiplier;
      if (decimals.CompareUnitPrices(price, FloatOrZero(d, "SUPPPRICE")) != 0)
        SetFloatOrNull(d, "SUPPPRICE", price, decimals.CompareUnitPrices(price, 0) == 0);
    }
  }
  TWCProcessTblObj::FieldChanged(field);
}

void TSubCntrPrcsTblObj::CheckFieldWritable(TField& field) {
  TWCProcessTblObj::CheckFieldWritable(field);
  try {
    coreui::TBomUtils::ValidateSubconField(field, true);
  } catch (const core::EVyxError& e) {
    // Rethrown as the row-validation exception that the other field checks here use, with the same
    // "Sorry - " opening.
    throw core::ETableRowValidateException(std::string("Sorry - ") + e.what());
  }
}

// ---- Tasks

void TWrkCentPrcsTskTblObj::DefineColumns() {
  DefineKeyColumnAt(0, "WORKCENTERNAME", "Work Center", Variant::Null());
  DefineKeyColumnAt(1, "PROCESS_ID", "Process ID", Variant::Null());
  DefineKeyColumnAt(2, "TASKTYPE", "Task", Variant::Null());
  DefineColumnAt(3, "DESCRIPT", Variant::Null());
  AddRequiredColumn("DESCRIPT", "Task Description");
  DefineColumnAt(4, "TASKNO", Variant::Null());
  DefineColumnAt(5, "TASK_ACTIVE", Variant(std::string("T")));
  DefineColumnAt(6, "NOTES", Variant::Null());
  // TASKNO is not part of the key and starts as NULL, so tasks can share a number or have none;
  // TASKTYPE then settles their order.
  AddOrderByColumn("TASKNO");
  AddOrderByColumn("TASKTYPE");
}

// ---- Machines of a work centre

void TWCMchnTableObj::DefineColumns() {
  DefineKeyColumnAt(0, "MACHINESID", "Machine ID", Variant::Null());
  // WORKCENTERNAME is an ordinary column here, not a key: the machine ID alone identifies the row,
  // so a machine belongs to at most one work centre.
  DefineColumnAt(1, "WORKCENTERNAME", Variant::Null());
  DefineColumnAt(2, "DESCRIPT", Variant::Null());
  DefineColumnAt(3, "NOTES", Variant(std::string()));
  DefineColumnAt(4, "UNIID", Variant::Null());
  DefineColumnAt(5, "MCHN_ACTIVE", Variant(std::string("T")));
  AddOrderByColumn("MACHINESID");
}

void TWCMchnTableObj::ListActiveMachineIds(base::TStringList& list) {
  // Cleared before the Active() test, so a closed dataset gives an empty list and not the caller's
  // old entries.
  list.Clear();
  TDataSet& d = EditDataSet();
  if (!d.Active()) return;
  PostRow();
  TWcRowMark keep(d);
  for (d.First(); !d.Eof(); d.Next())
    if (core::TFToBool(d.FieldByName("MCHN_ACTIVE").AsString())) list.Add(d.FieldByName("MACHINESID").AsString());
}

bool TWCMchnTableObj::RemoveMachine(const std::string& machineId) {
  TDataSet& d = EditDataSet();
  if (!d.Active() || d.IsEmpty()) return false;
  PostRow();
  // The current row is tried first and searched for only if it is a different machine, because
  // DeleteRow works on the current row. The cursor is not put back afterwards.
  if (d.FieldByName("MACHINESID").AsString() != machineId && !Locate("MACHINESID", {Variant(machineId)}))
    return false;
  DeleteRow();
  return true;
}

// ---- The machine master

void TMachineTableObj::DefineColumns() {
  DefineKeyColumnAt(0, "MACHINESID", "Machine ID", Variant::Null());
  DefineColumnAt(1, "WORKCENTERNAME", Variant::Null());
  DefineColumnAt(2, "DESCRIPT", Variant::Null());
  AddRequiredColumn("DESCRIPT", "Machine Description");
  DefineColumnAt(3, "NOTES", Variant::Null());
  DefineColumnAt(4, "UNIID", Variant::Null());
  DefineColumnAt(5, "MCHN_ACTIVE", Variant(std::string("T")));
  // A machine counts as used when a bill stage or a work-centre process names it. Merely being
  // assigned to a work centre does not count.
  AddCalculatedColumn("USEDCOUNT", UsageCount({"BOMSTAGES", "WC_PROCESS"}, {"MACHINESID"}, MainAlias));
  AddOrderByColumn("MACHINESID");
}

bool TMachineTableObj::IsUsed() { return UsedCountAbove0(*this); }

void TMachineTableObj::InitNewRow() {
  TActiveTblEdtObj::InitNewRow();
  TWcUpdateBracket bracket(*this);
  // A temporary number of its own until the insert draws the real one.
  EditDataSet().FieldByName("UNIID").SetAsFloat(-GetRowId());
}

void TMachineTableObj::InsertCurrentRow() {
  if (GetUpdateState() == core::rusInserted) {
    TWcUpdateBracket bracket(*this);
    TDataSet& d = EditDataSet();
    core::EditIfNotEditing(d);
    // Replaces the temporary negative number. It has to be posted before the base insert below is
    // called.
    d.FieldByName("UNIID").SetAsFloat(core::GetNextUniqueRefNo());
    d.Post();
  }
  TActiveTblEdtObj::InsertCurrentRow();
}

bool TMachineTableObj::Save() {
  // A machine without a work centre stores NULL, never an empty text; on every row, not only the current one.
  TDataSet& d = EditDataSet();
  if (d.Active()) {
    PostRow();
    // The mark lives only in this block, so the user's row is current again before the base Save
    // runs. Only rows with a blank, non-NULL work centre are edited, which leaves the others
    // unchanged.
    TWcRowMark keep(d);
    for (d.First(); !d.Eof(); d.Next()) {
      TField& wc = d.FieldByName("WORKCENTERNAME");
      if (!wc.IsNull() && base::Trim(wc.AsString()).empty()) {
        d.Edit();
        wc.Clear();
        d.Post();
      }
    }
    }
  return TActiveTblEdtObj::Save();
}

// ---- Process categories

void TPRCSCTGRYTableObj::DefineColumns() {
  DefineKeyColumnAt(0, "STAGE_CTGRY_ID", "Sequence Category ID", Variant(std::string()));
  DefineColumnAt(1, "STAGE_CTGRY_DESCR", Variant(std::string()));
  AddRequiredColumn("STAGE_CTGRY_DESCR", "Sequence Category Description");
  DefineColumnAt(2, "STAGE_CTGRY_ACTIVE", Variant(std::string("T")));
  AddOrderByColumn("STAGE_CTGRY_ID");
}

void TPRCSCTGRYTableObj::RegisterSubTables() { RegisterSubTableClass<TPRCSCTGRYProcs>(); }

void TPRCSCTGRYProcs::DefineColumns() {
  DefineKeyColumnAt(0, "STAGE_CTGRY_ID", "Sequence Category ID", Variant::Null());
  DefineKeyColumnAt(1, "WORKCENTERNAME", "Work Center", Variant::Null());
  DefineKeyColumnAt(2, "PROCESS_ID", "Process ID", Variant::Null());
  // Shared by both process joins below; the placeholder becomes WCP in one and SCP in the other.
  const std::string sameProcess = "(" + QualifyColumn("WORKCENTERNAME") + " = #JOINALIAS#WORKCENTERNAME) AND (" +
                                  QualifyColumn("PROCESS_ID") + " = #JOINALIAS#PROCESS_ID)";
  core::TMRJoin& centre = AddJoin("WORKCENTER", "W", "JOIN", "#JOINALIAS#WORKCENTERNAME = " + QualifyColumn("WORKCENTERNAME"));
  AddJoinColumn("ISOUTSIDE", centre);
  // A process is expected in only one of the two tables, so both joins must be LEFT JOINs; an
  // inner join to either would drop the processes of the other kind.
  AddJoin("WC_PROCESS", "WCP", "LEFT JOIN", sameProcess);
  AddJoin("SUBCON_PROCESS", "SCP", "LEFT JOIN", sameProcess);
  // PROCESS_DESCR is a required column of a process, so a value here shows that the work-centre
  // table matched. Otherwise the subcontract values are taken, and they are NULL if that table has
  // no match either.
  const std::string inHouse = "WCP.PROCESS_DESCR IS NOT NULL";
  AddCalculatedColumn("PROCESS_DESCR", core::SqlCaseIf(inHouse, "WCP.PROCESS_DESCR", "SCP.PROCESS_DESCR"));
  AddCalculatedColumn("PROCESS_ACTIVE",
                      core::SqlCaseWhen("W.WC_ACTIVE", "'F'", "'F'",
                                        core::SqlCaseIf(inHouse, "WCP.PROCESS_ACTIVE", "SCP.PROCESS_ACTIVE")));
  AddOrderByColumn("WORKCENTERNAME");
  AddOrderByColumn("PROCESS_ID");
}

}  // namespace bom
