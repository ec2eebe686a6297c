#pragma once
// Database-backed nodes: a row node stands for one row, a set holds the rows of one table under one
// relation and loads or counts them with a SELECT, a link is the relation between an owner row and its set
// and knows how link rows are written. Subclasses name the tables, columns and joins.
#include <memory>
#include <string>

#include "core/data/sql/select_builder.h"
#include "core/data/sql/sql_statement_maker.h"
#include "core/ui/trees/object_node.h"
#include "platform/db/query.h"
#include "platform/ui/model/component.h"

namespace coreui {

class TSqlRow;
class TSqlSet;
class TSqlLink;
class TSqlLinkSet;

using TStatementMakerClass = TClassRef<core::TSQLStatementMaker>;
template <class T>
const TStatementMakerClass& MakerClassOf() {
  return TStatementMakerClass::Of<T>();
}

// Raised by operations that a subclass must supply.
class EUnImplementedError : public base::Exception {
 public:
  using base::Exception::Exception;
  static EUnImplementedError CreateFor(const std::string& className, const std::string& operation) {
    return EUnImplementedError("Attempt to call un-implemented: " + className + " - " + operation);
  }
  static EUnImplementedError CreateFor(const TObjNode& node, const std::string& operation) {
    return CreateFor(node.ClassName(), operation);
  }
};

// Access to the database for a graph of rows; the root link holds it and lower links find it there.
class TSqlAccessObj : public ui::TComponent {
 public:
  using ui::TComponent::TComponent;
  // Runs a statement, its ":NAME" parameters bound from params when given.
  virtual void ExecSql(const std::string& sql, const db::TParams* params) = 0;
  virtual db::TDataSet& OpenQuery(const std::string& sql, const db::TParams* params) = 0;
  virtual db::TDataSet& GetQuery() = 0;
  virtual void StartTransaction() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
};

// The access object of the company database.
class TVyxSqlAccessObj : public TSqlAccessObj {
 public:
  explicit TVyxSqlAccessObj(ui::TComponent* owner = nullptr);
  void ExecSql(const std::string& sql, const db::TParams* params) override;
  db::TDataSet& OpenQuery(const std::string& sql, const db::TParams* params) override;
  db::TDataSet& GetQuery() override { return query_; }
  void StartTransaction() override;
  void Commit() override;
  void Rollback() override;

 private:
  db::TQuery query_;
  db::TQuery statement_;  // writes never close a result a caller still reads
};

class TSqlRow : public TMemberNode {
 public:
  void SetObjectStateRaw(TObjectState state) override;
  void MarkDeleted() override;
  bool SaveNode() override;
  bool SaveObject() override;
  TObjectState SetObjectState(TObjectState state) override;
  TObjectState MarkObjectModified() override;
  const TObjNodeListClass& GetRelationListClass() const override { return GetLinkSetClass(); }
  void InitRelations() override;
  virtual const TObjNodeListClass& GetLinkSetClass() const;
  // Adds the row's links with AddRelation; the base has none.
  virtual void CreateLinks() {}
  virtual void DeleteLinkRow();
  virtual void InsertRow();
  virtual void UpdateRow();
  virtual void DeleteChildLinks();
  virtual void DeleteRow();
  virtual void DefineRowKeySelect();
  virtual void FillStatement(core::TSQLStatementMaker& maker, std::unique_ptr<db::TParams>& params);
  virtual void AddKeyFields(core::TSQLStatementMaker& maker, std::unique_ptr<db::TParams>& params) {}
  virtual void AddValueFields(core::TSQLStatementMaker& maker, std::unique_ptr<db::TParams>& params) {}
  virtual void ReadFromDataset(db::TDataSet& dataset);
  // Class function: the columns the set's SELECT reads for rows of this class.
  virtual void AddSelectColumns(core::TSelectBuilder& builder, const TSqlSet& set) const;

  // A row of another table that is only linked here: only its link row is ever written.
  bool LinkOnly() const { return linkOnly_; }
  void SetLinkOnly(bool linkOnly) { linkOnly_ = linkOnly; }

  TSqlRow* GetOwnerRow() const;
  TSqlSet* GetSqlSet() const;
  TSqlLink* GetOwnerLink() const;
  TSqlAccessObj* GetSqlAccess() const;
  TSqlLinkSet& GetLinks() const;

  void ExecLinkStatement(const TStatementMakerClass& makerClass);
  void InsertLinkRow() { ExecLinkStatement(MakerClassOf<core::TSQLInsertMaker>()); }
  void UpdateLinkRow() { ExecLinkStatement(MakerClassOf<core::TSQLUpdateMaker>()); }
  void ExecRowStatement(const TStatementMakerClass& makerClass);

 protected:
  void Create() override;

 private:
  bool linkOnly_ = false;
};

class TSqlSet : public TMemberNodeList {
 public:
  void Load() override;
  const TObjNodeClass& GetMemberClass() const override { return GetRowClass(); }
  void LoadCount() override;
  virtual bool BuildCountSelect();
  // A set with several row classes picks one per row.
  virtual const TObjNodeClass& GetRowClassFor(db::TDataSet& dataset) const { return GetRowClass(); }
  // Class functions.
  virtual const TObjNodeClass& GetRowClass() const;
  virtual std::string GetTableName() const;
  virtual std::string GetTableAlias() const { return {}; }

  virtual void AddFromClause(core::TSelectBuilder& builder) const;
  virtual void AddWhereClause(core::TSelectBuilder& builder) const {}
  virtual void BuildSelect(core::TSelectBuilder& builder) const;
  virtual void SetStatementTable(core::TSQLStatementMaker& maker) const { maker.TableName = GetTableName(); }

  core::TSelectBuilder& Builder() { return builder_; }
  TSqlLink* GetLink() const;
  TSqlAccessObj* GetSqlAccess() const;
  TSqlRow* AddRow(const TObjNodeClass* rowClass = nullptr);
  TSqlRow* AddRowFromDataset(db::TDataSet& dataset);
  TSqlRow* GetRow(int index) const;
  // The column with the alias (else the set's alias, else its table name) and a dot before it.
  std::string QualifyColumn(const std::string& column, const std::string& alias = {}) const;

 private:
  TSqlAccessObj& RequireAccess() const;
  core::TSelectBuilder builder_;
};

class TSqlLink : public TRelationNode {
 public:
  bool SaveNode() override;
  const TObjNodeListClass& GetMemberListClass() const override { return GetChildSetClass(); }
  virtual const TObjNodeListClass& GetChildSetClass() const;
  virtual std::string GetLinkText() const { return {}; }
  virtual void AddCountConditions(core::TSelectBuilder& builder, const TSqlSet& set) const {
    AddLoadConditions(builder, set);
  }
  // The joins and conditions that restrict the set's SELECT to the owner row.
  virtual void AddLoadConditions(core::TSelectBuilder& builder, const TSqlSet& set) const;
  // A statement that covers all link rows of the relation (table and owner-row keys).
  virtual void FillRelationStatement(core::TSQLStatementMaker& maker) const {}
  // One member row's keys and values, added to the statement FillRelationStatement began.
  virtual void FillMemberStatement(core::TSQLStatementMaker& maker, const TSqlRow& row,
                                   std::unique_ptr<db::TParams>& params) const {}

  TSqlRow* GetOwnerRow() const;
  TSqlSet& GetLinkSet() const;
  TSqlLink* GetParentLink() const;
  TSqlAccessObj* GetSqlAccess() const;
  void SetSqlAccess(TSqlAccessObj* access) { access_ = access; }

 protected:
  void Create() override;

 private:
  TSqlAccessObj* access_ = nullptr;
  mutable TSqlAccessObj* inheritedAccess_ = nullptr;
};

class TSqlLinkSet : public TRelationNodeList {
 public:
  const TObjNodeClass& GetRelationClass() const override { return GetLinkClass(); }
  virtual const TObjNodeClass& GetLinkClass() const;
  TSqlLink* GetLink(int index) const;
  TSqlRow* GetOwnerRow() const;
};

// Writes the changes of the graph under the list in one transaction of the access object: every statement
// is written or none, and after a failure the nodes are as they were, so the commit can be tried again.
int CommitInTransaction(TObjNodeList& list, TSqlAccessObj& access, TCommitSteps steps = csAllSteps);

}  // namespace coreui
