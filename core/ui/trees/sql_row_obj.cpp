/*
 * Turns the changes in a graph of rows and links into SQL statements and fills the graph from
 * query results. A set builds its SELECT from its table, the columns of its row class and the
 * conditions of the link that owns it, then adds one row node per record. On saving, a row writes
 * two things apart: its link row, described by the owner link, and its row in the set's table,
 * described by the row itself. Rows, sets and links find the access object by climbing towards the
 * root until a link holds one. CommitInTransaction runs the whole save so that a failure undoes
 * both the database work and the node states.
 */
#include "core/ui/trees/sql_row_obj.h"

#include "core/data/sql/sql_utils.h"
#include "core/data/modules/vyx_error.h"
#include "platform/base/strings.h"

namespace coreui {

namespace {

// Matches parameters by name, so params may be in another order than the markers in the SQL. The
// query must have its SQL before this runs, as both callers arrange.
void BindParams(db::TQuery& query, const db::TParams* params) {
  if (!params) return;
  for (int i = 0; i < params->Count(); ++i) {
    const db::TParam& from = (*params)[i];
    db::TParam& to = query.ParamByName(from.Name);
    to.DataType = from.DataType;
    to.Value = from.Value;
  }
}

// The validity test comes before the access test: a maker without a valid statement is skipped
// even where there is no access object, and an error is raised just when there is something to
// run.
void RunStatement(TSqlAccessObj* access, const core::TSQLStatementMaker& maker, const db::TParams* params) {
  if (!maker.IsValid()) return;
  if (!access) throw core::EVyxError("No SQL access object is set for the statement: " + maker.GetSQL());
  access->ExecSql(maker.GetSQL(), params);
}

}  // namespace

// ---- TVyxSqlAccessObj

TVyxSqlAccessObj::TVyxSqlAccessObj(ui::TComponent* owner) : TSqlAccessObj(owner) {
  query_.DatabaseName = core::GetDatabaseName();
  statement_.DatabaseName = core::GetDatabaseName();
}

void TVyxSqlAccessObj::ExecSql(const std::string& sql, const db::TParams* params) {
  // Values reach the statement as bound parameters; without any, a colon in the text stays text.
  statement_.Close();
  // Set before SQL, so the text is already taken over under the right setting.
  statement_.ParamCheck = params != nullptr;
  statement_.SQL = sql;
  BindParams(statement_, params);
  statement_.ExecSQL();
}

// The result is query_ itself, not a copy: the next OpenQuery closes it, so a caller must be done
// with one result before opening another.
db::TDataSet& TVyxSqlAccessObj::OpenQuery(const std::string& sql, const db::TParams* params) {
  query_.Close();
  query_.SQL = sql;
  BindParams(query_, params);
  query_.Open();
  return query_;
}

void TVyxSqlAccessObj::StartTransaction() { core::BeginQueryTransaction(&statement_); }
void TVyxSqlAccessObj::Commit() { core::CommitQueryTransaction(&statement_); }
void TVyxSqlAccessObj::Rollback() { core::RollbackQueryTransaction(&statement_); }

// ---- TSqlRow

void TSqlRow::Create() {
  TMemberNode::Create();
  // GetLinks casts the relation list without a check, so a wrong list class is refused here.
  if (!dynamic_cast<TSqlLinkSet*>(&ChildList())) throw base::Exception(ClassName() + " needs a link set for its links.");
  linkOnly_ = false;
}

// Ignores New and Deleted for a link-only row, where SetObjectState raises an error for them.
void TSqlRow::SetObjectStateRaw(TObjectState state) {
  if (linkOnly_ && (state == TObjectState::osNew || state == TObjectState::osDeleted)) return;
  TMemberNode::SetObjectStateRaw(state);
}

// For a link-only row just the node state changes, since SetObjectState would raise. Saving then
// deletes the link row and leaves the row in its own table.
void TSqlRow::MarkDeleted() {
  SetNodeState(TNodeState::nsDeleted);
  if (!linkOnly_) SetObjectState(TObjectState::osDeleted);
}

// Covers the link row alone. Original and Canceled nodes write nothing, and a failing statement
// shows as an exception, not as a false result.
bool TSqlRow::SaveNode() {
  switch (NodeState()) {
    case TNodeState::nsNew: InsertLinkRow(); break;
    case TNodeState::nsModified: UpdateLinkRow(); break;
    case TNodeState::nsDeleted: DeleteLinkRow(); break;
    default: break;
  }
  return true;
}

// A row that was New before SetLinkOnly(true) keeps that state and matches no branch here, so no
// insert is made for it.
bool TSqlRow::SaveObject() {
  const TObjectState state = ObjectState();
  if (!linkOnly_) {
    if (state == TObjectState::osNew) InsertRow();
    else if (state == TObjectState::osModified) UpdateRow();
    else if (state == TObjectState::osDeleted) DeleteRow();
  } else if (state == TObjectState::osModified) {
    UpdateRow();
  } else if (state == TObjectState::osDeleted) {
    DeleteChildLinks();
  }
  return true;
}

TObjectState TSqlRow::SetObjectState(TObjectState state) {
  if (linkOnly_ && (state == TObjectState::osNew || state == TObjectState::osDeleted))
    throw base::Exception("A Link-Only row cannot be changed to a New or Deleted Object State.");
  return TMemberNode::SetObjectState(state);
}

TObjectState TSqlRow::MarkObjectModified() {
  if (linkOnly_) return ObjectState();
  return TMemberNode::MarkObjectModified();
}

void TSqlRow::InitRelations() {
  TMemberNode::InitRelations();
  CreateLinks();
}

const TObjNodeListClass& TSqlRow::GetLinkSetClass() const { return ListClassOf<TSqlLinkSet>(); }

void TSqlRow::DeleteLinkRow() { ExecLinkStatement(MakerClassOf<core::TSQLDeleteMaker>()); }
void TSqlRow::InsertRow() { ExecRowStatement(MakerClassOf<core::TSQLInsertMaker>()); }

void TSqlRow::UpdateRow() {
  // SaveObject also calls this for a Modified link-only row, whose own table must stay untouched.
  if (!linkOnly_) ExecRowStatement(MakerClassOf<core::TSQLUpdateMaker>());
}

// Runs one DELETE per link, built from the relation and not from its members, so the members need
// not be loaded. A link that leaves the maker invalid is skipped by RunStatement.
void TSqlRow::DeleteChildLinks() {
  TSqlLinkSet& links = GetLinks();
  if (links.Count() == 0) return;
  core::TSQLDeleteMaker maker;
  for (int i = 0; i < links.Count(); ++i) {
    // Each link describes its own table and keys: nothing of the one before may stay in the statement.
    maker.Reset();
    links.GetLink(i)->FillRelationStatement(maker);
    RunStatement(GetSqlAccess(), maker, nullptr);
  }
}

void TSqlRow::DeleteRow() {
  // Link rows refer to this row by its keys, so they go first; with foreign keys the other order
  // would fail.
  DeleteChildLinks();
  ExecRowStatement(MakerClassOf<core::TSQLDeleteMaker>());
}

void TSqlRow::DefineRowKeySelect() { throw EUnImplementedError::CreateFor(*this, "DefineRowKeySelect"); }

// A DELETE needs just the keys, while the other statements take the values too. params arrives
// null; if the overrides leave it so, the statement runs without parameters.
void TSqlRow::FillStatement(core::TSQLStatementMaker& maker, std::unique_ptr<db::TParams>& params) {
  AddKeyFields(maker, params);
  if (!dynamic_cast<core::TSQLDeleteMaker*>(&maker)) AddValueFields(maker, params);
}

void TSqlRow::ReadFromDataset(db::TDataSet&) { throw EUnImplementedError::CreateFor(*this, "ReadFromDataset"); }

void TSqlRow::AddSelectColumns(core::TSelectBuilder&, const TSqlSet&) const {
  throw EUnImplementedError::CreateFor(*this, "AddSelectColumns");
}

TSqlRow* TSqlRow::GetOwnerRow() const {
  TSqlLink* link = GetOwnerLink();
  return link ? link->GetOwnerRow() : nullptr;
}

TSqlSet* TSqlRow::GetSqlSet() const { return dynamic_cast<TSqlSet*>(GetOwnerList()); }

TSqlLink* TSqlRow::GetOwnerLink() const {
  TSqlSet* set = GetSqlSet();
  return set ? set->GetLink() : nullptr;
}

TSqlAccessObj* TSqlRow::GetSqlAccess() const {
  TSqlSet* set = GetSqlSet();
  return set ? set->GetSqlAccess() : nullptr;
}

TSqlLinkSet& TSqlRow::GetLinks() const { return static_cast<TSqlLinkSet&>(GetRelations()); }

// A row with no owner link, such as a root, has no link row to write and returns quietly.
void TSqlRow::ExecLinkStatement(const TStatementMakerClass& makerClass) {
  TSqlLink* link = GetOwnerLink();
  if (!link) return;
  std::unique_ptr<core::TSQLStatementMaker> maker = makerClass.NewInstance();
  std::unique_ptr<db::TParams> params;
  link->FillRelationStatement(*maker);
  // These keys narrow a DELETE to one member; the relation part alone covers all link rows of the
  // owner.
  link->FillMemberStatement(*maker, *this, params);
  RunStatement(GetSqlAccess(), *maker, params.get());
}

void TSqlRow::ExecRowStatement(const TStatementMakerClass& makerClass) {
  // An owner link is found through the set, so past this test GetSqlSet cannot be null.
  if (!GetOwnerLink()) return;
  std::unique_ptr<core::TSQLStatementMaker> maker = makerClass.NewInstance();
  std::unique_ptr<db::TParams> params;
  GetSqlSet()->SetStatementTable(*maker);
  FillStatement(*maker, params);
  RunStatement(GetSqlAccess(), *maker, params.get());
}

// ---- TSqlSet

const TObjNodeClass& TSqlSet::GetRowClass() const { return NodeClassOf<TSqlRow>(); }

std::string TSqlSet::GetTableName() const { throw EUnImplementedError::CreateFor(ClassName(), "GetTableName"); }

void TSqlSet::AddFromClause(core::TSelectBuilder& builder) const {
  builder.AddFrom(base::Trim(GetTableName()), GetTableAlias());
}

void TSqlSet::BuildSelect(core::TSelectBuilder& builder) const {
  AddFromClause(builder);
  AddWhereClause(builder);
}

TSqlAccessObj& TSqlSet::RequireAccess() const {
  TSqlAccessObj* access = GetSqlAccess();
  if (!access) throw core::EVyxError(ClassName() + " has no SQL access object to read its rows with.");
  return *access;
}

// The old rows are dropped before the query runs, so they are gone even if it cannot be opened.
void TSqlSet::Load() {
  Clear();
  builder_.Clear();
  BuildSelect(builder_);
  // No row exists yet to ask for its columns, so the prototype of the row class answers instead.
  const auto* rowPrototype = dynamic_cast<const TSqlRow*>(&GetRowClass().Prototype());
  if (!rowPrototype) throw base::Exception(ClassName() + " needs a row class derived from TSqlRow.");
  rowPrototype->AddSelectColumns(builder_, *this);
  if (TSqlLink* link = GetLink()) link->AddLoadConditions(builder_, *this);
  db::TDataSet& rows = RequireAccess().OpenQuery(builder_.GetSQL(), nullptr);
  for (rows.First(); !rows.Eof(); rows.Next()) AddRowFromDataset(rows);
  rows.Close();
  // Comes after the last row, so an error on the way skips the base class's part.
  TMemberNodeList::Load();
}

// Asks the database for the number without making row nodes. When no count statement can be built,
// the rows are loaded and counted instead.
void TSqlSet::LoadCount() {
  SetKnownCount(0);
  builder_.Clear();
  if (BuildCountSelect()) {
    db::TDataSet& result = RequireAccess().OpenQuery(builder_.GetSQL(), nullptr);
    result.First();
    if (!result.Eof()) SetKnownCount(result.Fields(0).AsInteger());
    result.Close();
  } else {
    Load();
    SetKnownCount(Count());
  }
}

// Returns false when the FROM text is blank, which sends LoadCount to Load. Otherwise COUNT(*)
// becomes the column list, and the sort order goes because it means nothing for a single total.
bool TSqlSet::BuildCountSelect() {
  BuildSelect(builder_);
  if (TSqlLink* link = GetLink()) link->AddCountConditions(builder_, *this);
  builder_.ClearOrderBy();
  if (base::Trim(builder_.GetFromText()).empty()) return false;
  builder_.SetColumnsText("COUNT(*)");
  return true;
}

TSqlLink* TSqlSet::GetLink() const { return dynamic_cast<TSqlLink*>(OwnerNode()); }

TSqlAccessObj* TSqlSet::GetSqlAccess() const {
  TSqlLink* link = GetLink();
  return link ? link->GetSqlAccess() : nullptr;
}

TSqlRow* TSqlSet::AddRow(const TObjNodeClass* rowClass) {
  return static_cast<TSqlRow*>(AddNode(TNodeState::nsNew, TObjectState::osNew, rowClass));
}

TSqlRow* TSqlSet::AddRowFromDataset(db::TDataSet& dataset) {
  TSqlRow* row = AddRow(&GetRowClassFor(dataset));
  row->ReadFromDataset(dataset);
  // AddRow made the row New, and the checked setter refuses New to Original, so the raw one is
  // used once the data is read.
  row->SetObjectStateRaw(TObjectState::osOriginal);
  row->SetNodeStateAll(TNodeState::nsOriginal);
  return row;
}

TSqlRow* TSqlSet::GetRow(int index) const { return dynamic_cast<TSqlRow*>(GetNode(index)); }

// A blank alias counts as none. Column " QTY " with alias "P" gives P.QTY; without an alias the
// set's own is tried, then the table name.
std::string TSqlSet::QualifyColumn(const std::string& column, const std::string& alias) const {
  std::string prefix = alias;
  if (base::Trim(prefix).empty()) prefix = GetTableAlias();
  if (base::Trim(prefix).empty()) prefix = GetTableName();
  return core::SqlAliasPrefix(prefix) + base::Trim(column);
}

// ---- TSqlLink

void TSqlLink::Create() {
  TRelationNode::Create();
  if (!dynamic_cast<TSqlSet*>(&ChildList())) throw base::Exception(ClassName() + " needs a SQL set for its rows.");
}

// A deleted link clears its link rows with one statement. In other states nothing is written here,
// as member rows save their own link rows.
bool TSqlLink::SaveNode() {
  if (NodeState() == TNodeState::nsDeleted) {
    core::TSQLDeleteMaker maker;
    FillRelationStatement(maker);
    RunStatement(GetSqlAccess(), maker, nullptr);
  }
  return true;
}

const TObjNodeListClass& TSqlLink::GetChildSetClass() const { return ListClassOf<TSqlSet>(); }

void TSqlLink::AddLoadConditions(core::TSelectBuilder&, const TSqlSet&) const {
  throw EUnImplementedError::CreateFor(*this, "AddLoadConditions");
}

TSqlRow* TSqlLink::GetOwnerRow() const { return dynamic_cast<TSqlRow*>(GetParentNode()); }

TSqlSet& TSqlLink::GetLinkSet() const { return static_cast<TSqlSet&>(ChildList()); }

TSqlLink* TSqlLink::GetParentLink() const {
  TSqlRow* owner = GetOwnerRow();
  return owner ? owner->GetOwnerLink() : nullptr;
}

// The link's own object wins over an inherited one. An inherited one is kept after the first find,
// so set it on the upper link before the graph is used and keep it alive as long. A null result is
// looked up again next time.
TSqlAccessObj* TSqlLink::GetSqlAccess() const {
  if (access_) return access_;
  if (!inheritedAccess_)
    if (TSqlLink* parent = GetParentLink()) inheritedAccess_ = parent->GetSqlAccess();
  return inheritedAccess_;
}

// ---- TSqlLinkSet

const TObjNodeClass& TSqlLinkSet::GetLinkClass() const { return NodeClassOf<TSqlLink>(); }

TSqlLink* TSqlLinkSet::GetLink(int index) const { return dynamic_cast<TSqlLink*>(GetNode(index)); }

TSqlRow* TSqlLinkSet::GetOwnerRow() const { return dynamic_cast<TSqlRow*>(OwnerNode()); }

// ---- The commit in one transaction

int CommitInTransaction(TObjNodeList& list, TSqlAccessObj& access, TCommitSteps steps) {
  // Stands outside the try: if the transaction cannot start, there is nothing to roll back or
  // undo.
  access.StartTransaction();
  TCommitJournal journal;
  try {
    const int count = list.CommitAll(steps, &journal);
    access.Commit();
    // Follows Commit, because a failing Commit must still find the journal able to undo.
    journal.Accept();
    return count;
  } catch (...) {
    try {
      access.Rollback();
    } catch (...) {
      // the statement's own error is the one the caller needs
    }
    journal.Undo();
    // The inner handler has ended by now, so this rethrows the first error and not one from
    // Rollback.
    throw;
  }
}

}  // namespace coreui
