/*
 * Presents two test tables as a tree of rows in which a part's children are parts again, to
 * whatever depth the links go. One set class serves both levels, so the link above a set decides
 * which rows it holds: the top link filters on a flag, the other joins the link table on the
 * owner's key. Writing is split the same way, with the row supplying its own table's key and
 * values and the link supplying the relation row. The fixture creates the tables, then hangs a
 * recording access object on the root, which must happen before anything is loaded.
 */
#pragma once
// A small parts graph over two tables the test creates: parts (TPART) and which part goes into which
// (TPARTLINK, with a note on each link). Top-level parts are flagged. The row, set and link classes are the
// kind the bill-of-material screens derive.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/sql/sql_utils.h"
#include "core/ui/trees/sql_row_obj.h"
#include "platform/db/fields.h"
#include "testing/db_fixture.h"

namespace partgraph {

using namespace coreui;

// Keys and values live in the data object, so a moved row's copy still names its old place.
class TPartObj : public TNodeObj {
 public:
  int Pid = 0;
  std::string Name, Note;
  // The cast is unchecked, so the source must be a TPartObj. A field added to this class has to be
  // copied here too, or copies of a row lose it.
  void Assign(const TNodeObj& source) override {
    const auto& s = static_cast<const TPartObj&>(source);
    Pid = s.Pid;
    Name = s.Name;
    Note = s.Note;
  }
};

class TPartRow : public TSqlRow {
 public:
  const TNodeObjClass* GetObjectClass() const override { return &ObjectClassOf<TPartObj>(); }
  TPartObj& Part() const { return *static_cast<TPartObj*>(DataObject()); }
  std::string GetDisplayName() const override { return Part().Name; }
  std::string GetTypeName() const override { return "Part"; }
  void CreateLinks() override;
  void ReadFromDataset(db::TDataSet& dataset) override {
    Part().Pid = dataset.FieldByName("PID").AsInteger();
    Part().Name = dataset.FieldByName("NAME").AsString();
    // Only rows loaded under a part have a NOTE column, because TPartsLink adds it to the select.
    // Top-level rows come without it and keep an empty note.
    if (const db::TField* note = dataset.FindField("NOTE")) Part().Note = note->AsString();
  }
  void AddSelectColumns(core::TSelectBuilder& builder, const TSqlSet& set) const override {
    builder.AddColumn(set.QualifyColumn("PID"));
    builder.AddColumn(set.QualifyColumn("NAME"));
  }
  void AddKeyFields(core::TSQLStatementMaker& maker, std::unique_ptr<db::TParams>&) override {
    maker.AddKeyInteger("PID", Part().Pid);
  }
  void AddValueFields(core::TSQLStatementMaker& maker, std::unique_ptr<db::TParams>&) override {
    maker.AddStringValue("NAME", Part().Name);
    // The flag follows the row's place in the tree, not a stored field: a row without an owner row
    // is top level. Every insert or update of a part therefore writes it again.
    maker.AddBooleanValue("TOPLEVEL", GetOwnerRow() == nullptr);
  }
};

class TPartSet : public TSqlSet {
 public:
  const TObjNodeClass& GetRowClass() const override { return NodeClassOf<TPartRow>(); }
  std::string GetTableName() const override { return "TPART"; }
  std::string GetTableAlias() const override { return "P"; }
};

// The top level: parts flagged as top level; no link rows.
class TTopLink : public TSqlLink {
 public:
  const TObjNodeListClass& GetChildSetClass() const override { return ListClassOf<TPartSet>(); }
  void AddLoadConditions(core::TSelectBuilder& builder, const TSqlSet&) const override {
    // The literal P has to match the alias that TPartSet returns. Ordering by key fixes the
    // positions tests rely on: Bike is 0 and Car is 1.
    builder.AddWhere("P.TOPLEVEL = 'T'");
    builder.AddOrderBy("P.PID");
  }
};

// The parts that go into the owner part, through TPARTLINK; the note is bound as a parameter.
class TPartsLink : public TSqlLink {
 public:
  const TObjNodeListClass& GetChildSetClass() const override { return ListClassOf<TPartSet>(); }
  // Works only below a part row: the cast is unchecked and a link without an owner row has no key
  // to give.
  int OwnerPid() const { return static_cast<const TPartRow*>(GetOwnerRow())->Part().Pid; }
  void AddLoadConditions(core::TSelectBuilder& builder, const TSqlSet&) const override {
    // Under Bike this gives JOIN TPARTLINK L ON (L.CHILD = P.PID) WHERE L.PARENT = 1, which finds
    // Frame and Wheel.
    builder.AddJoin("TPARTLINK L", "L.CHILD = P.PID", "JOIN");
    builder.AddColumn("L.NOTE");
    builder.AddWhere("L.PARENT = " + core::SqlInt(OwnerPid()));
    builder.AddOrderBy("P.PID");
  }
  void FillRelationStatement(core::TSQLStatementMaker& maker) const override {
    maker.TableName = "TPARTLINK";
    maker.AddKeyInteger("PARENT", OwnerPid());
  }
  void FillMemberStatement(core::TSQLStatementMaker& maker, const TSqlRow& row,
                           std::unique_ptr<db::TParams>& params) const override {
    const TPartObj& part = static_cast<const TPartRow&>(row).Part();
    // An insert has to store CHILD as a value. Update and delete need it as a key beside PARENT,
    // otherwise they would touch all links of the owner.
    if (dynamic_cast<core::TSQLInsertMaker*>(&maker)) maker.AddIntegerValue("CHILD", part.Pid);
    else maker.AddKeyInteger("CHILD", part.Pid);
    // A delete needs the keys alone, so it leaves before a parameter is made and params stays as
    // it was.
    if (dynamic_cast<core::TSQLDeleteMaker*>(&maker)) return;
    // The statement holds only the placeholder. The text travels in params, so quotes or colons in
    // a note cannot change the SQL.
    maker.AddValue("NOTE", ":NOTE");
    params = std::make_unique<db::TParams>();
    params->Add("NOTE").SetAsString(part.Note);
  }
};

// Defined after TPartsLink because it names that class, which in turn uses TPartRow. This is the
// single relation of a row, which is why Parts() can take link 0.
inline void TPartRow::CreateLinks() { GetRelations().AddRelation(NodeClassOf<TPartsLink>()); }

// The company database's access object, keeping the text of every statement it runs.
class TRecordingAccess : public TVyxSqlAccessObj {
 public:
  std::vector<std::string> Opened, Executed;
  void ExecSql(const std::string& sql, const db::TParams* params) override {
    // Recorded before it runs, so a statement that fails is in the list as well.
    Executed.push_back(sql);
    TVyxSqlAccessObj::ExecSql(sql, params);
  }
  db::TDataSet& OpenQuery(const std::string& sql, const db::TParams* params) override {
    Opened.push_back(sql);
    return TVyxSqlAccessObj::OpenQuery(sql, params);
  }
};

// Bike(1): Frame(2) "welded", Wheel(3) "two"; Wheel: Spoke(4) "36", Hub(6) "front"; Car(5): Seat(7) "driver".
class PartGraph : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    Company().ExecuteImmediate(
        "CREATE TABLE TPART (PID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40) NOT NULL, TOPLEVEL CHAR(1))");
    Company().ExecuteImmediate(
        "CREATE TABLE TPARTLINK (PARENT INTEGER NOT NULL, CHILD INTEGER NOT NULL, NOTE VARCHAR(60), "
        "PRIMARY KEY (PARENT, CHILD))");
    for (const char* sql : {"INSERT INTO TPART VALUES (1, 'Bike', 'T')", "INSERT INTO TPART VALUES (2, 'Frame', 'F')",
                            "INSERT INTO TPART VALUES (3, 'Wheel', 'F')", "INSERT INTO TPART VALUES (4, 'Spoke', 'F')",
                            "INSERT INTO TPART VALUES (5, 'Car', 'T')", "INSERT INTO TPART VALUES (6, 'Hub', 'F')",
                            "INSERT INTO TPART VALUES (7, 'Seat', 'F')",
                            "INSERT INTO TPARTLINK VALUES (1, 2, 'welded')", "INSERT INTO TPARTLINK VALUES (1, 3, 'two')",
                            "INSERT INTO TPARTLINK VALUES (3, 4, '36')", "INSERT INTO TPARTLINK VALUES (3, 6, 'front')",
                            "INSERT INTO TPARTLINK VALUES (5, 7, 'driver')"})
      Company().Execute(sql);
    access = std::make_unique<TRecordingAccess>();
    root = TObjNode::CreateRoot<TTopLink>();
    root->SetSqlAccess(access.get());
  }
  void TearDown() override {
    // The root was given a bare pointer to the access object, so it goes first, and both go before
    // the database does.
    root.reset();
    access.reset();
    DbTest::TearDown();
  }

  TPartSet& Top() { return static_cast<TPartSet&>(root->GetLinkSet()); }
  static TPartRow* Row(TObjNodeList& set, int index) { return static_cast<TPartRow*>(set.GetNode(index)); }
  static TPartsLink* Parts(TPartRow* row) { return static_cast<TPartsLink*>(row->GetLinks().GetLink(0)); }
  // Does not load the set. A test calls Load or LoadChildren before it asks for rows.
  static TPartSet& PartsOf(TPartRow* row) { return static_cast<TPartSet&>(Parts(row)->GetLinkSet()); }
  static std::vector<std::string> Names(TObjNodeList& set) {
    std::vector<std::string> out;
    for (int i = 0; i < set.Count(); ++i) out.push_back(Row(set, i)->Part().Name);
    return out;
  }
  // "PID:NAME" of every part, and "PARENT>CHILD:NOTE" of every link, in key order.
  std::string Stored() {
    // Reads through a query of its own, so the recorded statement lists do not change.
    db::TQuery q;
    q.SQL =
        "SELECT LIST(T, ' ') FROM (SELECT CAST(PID AS VARCHAR(10)) || ':' || NAME AS T FROM TPART ORDER BY PID)";
    q.Open();
    std::string parts = q.Fields(0).AsString();
    q.Close();
    // LIST skips nulls, and joining a null note would make the whole text null. COALESCE keeps
    // such a link visible, as in "5>9:".
    q.SQL =
        "SELECT LIST(T, ' ') FROM (SELECT CAST(PARENT AS VARCHAR(10)) || '>' || CAST(CHILD AS VARCHAR(10)) || ':' || "
        "COALESCE(NOTE, '') AS T FROM TPARTLINK ORDER BY PARENT, CHILD)";
    q.Open();
    std::string links = q.Fields(0).AsString();
    return parts + " | " + links;
  }

  std::unique_ptr<TRecordingAccess> access;
  std::unique_ptr<TTopLink> root;
};

}  // namespace partgraph
