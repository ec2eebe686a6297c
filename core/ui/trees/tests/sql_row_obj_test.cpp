/*
 * Runs the parts graph against a database and checks counting, loading, access lookup, commits,
 * moves, link-only rows and statement building. The commit tests share one path: load part of the
 * tree, change rows in memory, commit the top set in a transaction, then compare the tables as one
 * text and look at the states left in memory. The recorded statements show what was asked and in
 * which order. Small subclasses further down change the select or the count to reach the cases
 * where a plain COUNT(*) gives no answer.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/ui/trees/tests/part_graph_fixture.h"

using namespace coreui;
using namespace partgraph;

namespace {

// The first statement that holds every one of the texts.
int Find(const std::vector<std::string>& statements, std::initializer_list<std::string> texts) {
  // The texts may stand in any order but must all be in one statement. The result is its position
  // in run order, or -1 when there is none, so two results can be compared to see which ran first.
  auto it = std::find_if(statements.begin(), statements.end(), [&](const std::string& sql) {
    return std::all_of(texts.begin(), texts.end(), [&](const std::string& t) { return sql.find(t) != sql.npos; });
  });
  return it == statements.end() ? -1 : static_cast<int>(it - statements.begin());
}

class SqlRows : public PartGraph {
 protected:
  // The whole of Bike's subtree in memory.
  TPartRow* LoadBike() {
    // Each level has to be loaded before its rows can be fetched. Index 1 under Bike is Wheel,
    // since parts come in key order. The parts of Frame and Car are not read here; tests that need
    // them load them.
    Top().Load();
    TPartRow* bike = Row(Top(), 0);
    PartsOf(bike).Load();
    PartsOf(Row(PartsOf(bike), 1)).Load();
    return bike;
  }
};

TEST_F(SqlRows, RowsAreCountedBeforeTheyAreRead) {
  root->LoadChildren();
  EXPECT_EQ(Names(Top()), (std::vector<std::string>{"Bike", "Car"}));
  TPartRow* bike = Row(Top(), 0);
  EXPECT_EQ(bike->NodeState(), TNodeState::nsOriginal);
  EXPECT_EQ(bike->ObjectState(), TObjectState::osOriginal);
  EXPECT_EQ(Parts(bike)->NodeState(), TNodeState::nsOriginal);

  // Drops the top-level select, so that the list shows only what counting causes.
  access->Opened.clear();
  // This call and the caption below need the same number, and one query serves both.
  EXPECT_EQ(Parts(bike)->GetChildState(), TNullBool::nbNotLoaded);
  EXPECT_EQ(Parts(bike)->GetCaptionWithCount(), "Parts (2)");
  ASSERT_EQ(access->Opened.size(), 1u);  // counted once
  // The count uses the join and condition of the load but leaves out its columns and its ordering.
  EXPECT_EQ(access->Opened[0],
            "SELECT COUNT(*) FROM TPART P JOIN TPARTLINK L ON (L.CHILD = P.PID) WHERE L.PARENT = 1");
  EXPECT_FALSE(PartsOf(bike).Loaded());

  Parts(bike)->LoadChildren();
  EXPECT_EQ(Names(PartsOf(bike)), (std::vector<std::string>{"Frame", "Wheel"}));
  EXPECT_EQ(Row(PartsOf(bike), 0)->Part().Note, "welded");
  EXPECT_EQ(Row(PartsOf(bike), 1)->GetOwnerRow(), bike);
  EXPECT_EQ(Parts(bike)->GetChildState(), TNullBool::nbLoaded);
}

TEST_F(SqlRows, LowerRowsFindTheRootsAccessObjectUnlessTheirLinkHasItsOwn) {
  TPartRow* bike = LoadBike();
  TPartRow* wheel = Row(PartsOf(bike), 1);
  TPartRow* spoke = Row(PartsOf(wheel), 0);
  // Only the root was given an access object; a row two levels down and its link still reach it.
  EXPECT_EQ(spoke->GetSqlAccess(), access.get());
  EXPECT_EQ(Parts(spoke)->GetSqlAccess(), access.get());

  TRecordingAccess own;
  Parts(wheel)->SetSqlAccess(&own);
  // The set was already read through the root's access object. Loading again reads it anew, now
  // through the link's own one, which records exactly one query.
  PartsOf(wheel).Load();
  EXPECT_EQ(own.Opened.size(), 1u);
  EXPECT_EQ(Row(PartsOf(wheel), 0)->GetSqlAccess(), &own);
  EXPECT_EQ(Names(PartsOf(wheel)), (std::vector<std::string>{"Spoke", "Hub"}));
}

TEST_F(SqlRows, CommitWritesParentsFirstAndDeletesChildrenFirst) {
  TPartRow* bike = LoadBike();
  TPartRow* frame = Row(PartsOf(bike), 0);
  TPartRow* wheel = Row(PartsOf(bike), 1);
  // Purge takes the parts as well as the links: 3, 4 and 6 leave TPART, and 1>3, 3>4 and 3>6 leave
  // TPARTLINK.
  wheel->Purge();
  bike->Part().Name = "Bicycle";
  // Part() hands out a plain reference, so the row cannot notice the new name by itself. Marking
  // it is what leads to the UPDATE.
  bike->MarkObjectModified();
  PartsOf(frame).Load();
  auto* tube = static_cast<TPartRow*>(PartsOf(frame).AddRow());
  tube->Part().Pid = 8;
  tube->Part().Name = "Tube";
  tube->Part().Note = "it's :NOTE, 'quoted'";  // reaches the table as it stands

  CommitInTransaction(Top(), *access);

  EXPECT_EQ(Stored(), "1:Bicycle 2:Frame 5:Car 7:Seat 8:Tube | 1>2:welded 2>8:it's :NOTE, 'quoted' 5>7:driver");
  const auto& run = access->Executed;
  // The blank after TPART keeps these searches from matching statements on TPARTLINK.
  const int spoke = Find(run, {"DELETE FROM TPART ", "PID = 4"});
  const int wheelRow = Find(run, {"DELETE FROM TPART ", "PID = 3"});
  const int bikeUpdate = Find(run, {"UPDATE TPART ", "'Bicycle'", "PID = 1"});
  const int tubeRow = Find(run, {"INSERT INTO TPART ", "'Tube'"});
  const int tubeLink = Find(run, {"INSERT INTO TPARTLINK ", ":NOTE"});
  // A missing statement gives -1 and would pass as the earlier one. With the first of each chain
  // known to be found, the comparisons below prove the rest: 0 <= spoke < wheelRow.
  ASSERT_GE(spoke, 0);
  ASSERT_GE(bikeUpdate, 0);
  ASSERT_GE(tubeLink, 0);
  EXPECT_LT(spoke, wheelRow);
  EXPECT_LT(bikeUpdate, tubeRow);
  // The part is inserted before the link row that refers to it.
  EXPECT_LT(tubeRow, tubeLink);
  // What was written is now what memory holds.
  EXPECT_EQ(Names(PartsOf(bike)), (std::vector<std::string>{"Frame"}));
  EXPECT_EQ(bike->ObjectState(), TObjectState::osOriginal);
  EXPECT_EQ(tube->NodeState(), TNodeState::nsOriginal);
  EXPECT_EQ(tube->ObjectState(), TObjectState::osOriginal);
}

TEST_F(SqlRows, AFailedCommitWritesNothingAndCanBeRepeated) {
  TPartRow* bike = LoadBike();
  TPartRow* wheel = Row(PartsOf(bike), 1);
  wheel->Purge();
  bike->Part().Name = "Bicycle";
  bike->MarkObjectModified();
  TPartRow* car = Row(Top(), 1);
  PartsOf(car).Load();
  auto* clash = static_cast<TPartRow*>(PartsOf(car).AddRow());
  clash->Part().Pid = 2;  // Frame's key: the insert fails after the deletes and the update ran
  clash->Part().Name = "Mirror";
  const std::string before = Stored();

  EXPECT_THROW(CommitInTransaction(Top(), *access), std::exception);
  // The deletes and the update that had already run are undone with the transaction.
  EXPECT_EQ(Stored(), before);
  ASSERT_EQ(PartsOf(bike).Count(), 2);
  // Memory keeps the pending work too: the same row object is still in place, marked deleted and
  // with both its parts, and the other rows keep their modified and new states.
  EXPECT_EQ(Row(PartsOf(bike), 1), wheel);
  EXPECT_EQ(wheel->NodeState(), TNodeState::nsDeleted);
  EXPECT_EQ(PartsOf(wheel).Count(), 2);
  EXPECT_EQ(bike->ObjectState(), TObjectState::osModified);
  EXPECT_EQ(clash->NodeState(), TNodeState::nsNew);
  EXPECT_EQ(clash->ObjectState(), TObjectState::osNew);

  clash->Part().Pid = 9;
  // With a free key the same pending changes go through, without marking anything again.
  CommitInTransaction(Top(), *access);
  EXPECT_EQ(Stored(), "1:Bicycle 2:Frame 5:Car 7:Seat 9:Mirror | 1>2:welded 5>7:driver 5>9:");
}

TEST_F(SqlRows, AMovedRowChangesOnlyItsLink) {
  TPartRow* bike = LoadBike();
  TPartRow* frame = Row(PartsOf(bike), 0);
  TPartRow* wheel = Row(PartsOf(bike), 1);
  PartsOf(frame).Load();
  TPartRow* hub = Row(PartsOf(wheel), 1);
  // The note belongs to the link, so it is written with the new link row and the part needs no
  // modified mark.
  hub->Part().Note = "moved";
  // Link 3>6 goes and 2>6 comes with the new note, while row 6 of TPART stays as it was.
  hub->MoveTo(&PartsOf(frame), -1);
  CommitInTransaction(Top(), *access);
  EXPECT_EQ(Stored(),
            "1:Bike 2:Frame 3:Wheel 4:Spoke 5:Car 6:Hub 7:Seat | 1>2:welded 1>3:two 2>6:moved 3>4:36 5>7:driver");
  EXPECT_EQ(Names(PartsOf(wheel)), (std::vector<std::string>{"Spoke"}));
}

TEST_F(SqlRows, ALinkOnlyRowLosesOnlyItsLink) {
  TPartRow* bike = LoadBike();
  TPartRow* wheel = Row(PartsOf(bike), 1);
  wheel->SetLinkOnly(true);
  // Both states would mean writing or removing the part itself. The failure line is reached only
  // if the call does not throw.
  for (TObjectState refused : {TObjectState::osNew, TObjectState::osDeleted}) {
    try {
      wheel->SetObjectState(refused);
      ADD_FAILURE() << "not refused";
    } catch (const base::Exception& e) {
      EXPECT_EQ(e.Message(), "A Link-Only row cannot be changed to a New or Deleted Object State.");
    }
  }
  wheel->Part().Name = "Renamed";
  // Unlike the two states above, this is not an error: the call just leaves the state at original,
  // so "Renamed" never reaches the table.
  EXPECT_EQ(wheel->MarkObjectModified(), TObjectState::osOriginal);
  // Only the node is marked. The commit removes 1>3 but keeps part 3 and its own links 3>4 and
  // 3>6.
  wheel->MarkDeleted();
  EXPECT_EQ(wheel->NodeState(), TNodeState::nsDeleted);
  EXPECT_EQ(wheel->ObjectState(), TObjectState::osOriginal);
  CommitInTransaction(Top(), *access);
  EXPECT_EQ(Stored(), "1:Bike 2:Frame 3:Wheel 4:Spoke 5:Car 6:Hub 7:Seat | 1>2:welded 3>4:36 3>6:front 5>7:driver");
}

// A top level that reads its table only through the row class: nothing to count with COUNT(*).
class TNoFromSet : public TPartSet {
 public:
  // Adds nothing, so the FROM clause comes only with the columns, from TNoFromRow. A count that
  // does not ask for columns has no table to count.
  void BuildSelect(core::TSelectBuilder&) const override {}
};
class TNoFromRow : public TPartRow {
 public:
  void AddSelectColumns(core::TSelectBuilder& builder, const TSqlSet& set) const override {
    // The alias has to be P, because the qualified columns and the conditions of TTopLink use it.
    builder.AddFrom("TPART", "P");
    TPartRow::AddSelectColumns(builder, set);
  }
};
class TNoFromRowSet : public TNoFromSet {
 public:
  const TObjNodeClass& GetRowClass() const override { return NodeClassOf<TNoFromRow>(); }
};
class TNoFromLink : public TTopLink {
 public:
  const TObjNodeListClass& GetChildSetClass() const override { return ListClassOf<TNoFromRowSet>(); }
};
// A count grouped by part: no row at all when nothing matches.
class TGroupedSet;
class TGroupedCountLink : public TPartsLink {
 public:
  const TObjNodeListClass& GetChildSetClass() const override;
  // A plain COUNT(*) yields one row holding 0 when nothing matches; with GROUP BY it yields no
  // row. The load itself stays ungrouped.
  void AddCountConditions(core::TSelectBuilder& builder, const TSqlSet& set) const override {
    AddLoadConditions(builder, set);
    builder.AddGroupBy("P.PID");
  }
};
class TGroupedRow : public TPartRow {
 public:
  void CreateLinks() override { GetRelations().AddRelation(NodeClassOf<TGroupedCountLink>()); }
};
class TGroupedSet : public TPartSet {
 public:
  const TObjNodeClass& GetRowClass() const override { return NodeClassOf<TGroupedRow>(); }
};
// Link, set and row classes refer to each other in a circle. Defining this after TGroupedSet
// closes it.
const TObjNodeListClass& TGroupedCountLink::GetChildSetClass() const { return ListClassOf<TGroupedSet>(); }
class TGroupedTop : public TTopLink {
 public:
  const TObjNodeListClass& GetChildSetClass() const override { return ListClassOf<TGroupedSet>(); }
};

TEST_F(SqlRows, CountingWithoutAFromClauseLoadsTheRowsInstead) {
  auto noFrom = TObjNode::CreateRoot<TNoFromLink>();
  noFrom->SetSqlAccess(access.get());
  EXPECT_EQ(noFrom->LiveMemberCount(), 2);
  // The single query is the load of Bike and Car; no count was tried first.
  ASSERT_EQ(access->Opened.size(), 1u);
  EXPECT_EQ(access->Opened[0].find("COUNT(*)"), std::string::npos);
  EXPECT_TRUE(noFrom->GetMembers().Loaded());

  auto grouped = TObjNode::CreateRoot<TGroupedTop>();
  grouped->SetSqlAccess(access.get());
  grouped->LoadChildren();
  auto* car = static_cast<TPartRow*>(grouped->GetMembers().GetNode(1));
  Parts(car)->LoadChildren();
  TPartRow* seat = Row(PartsOf(car), 0);  // has no parts
  // An empty count result is taken as zero, and the set then passes as loaded without a select of
  // its own: the last query opened is still the grouped count.
  EXPECT_EQ(Parts(seat)->GetChildState(), TNullBool::nbNone);
  EXPECT_EQ(Parts(seat)->GetMembers().KnownCount(), 0);
  EXPECT_TRUE(PartsOf(seat).Loaded());
  EXPECT_NE(access->Opened.back().find("GROUP BY P.PID"), std::string::npos);
}

TEST_F(SqlRows, StatementsAndColumnNames) {
  TPartRow* bike = LoadBike();
  std::unique_ptr<db::TParams> params;
  core::TSQLDeleteMaker remove;
  bike->FillStatement(remove, params);
  EXPECT_EQ(remove.KeyNames(), (std::vector<std::string>{"PID"}));
  // For a delete the row's values are left out and only its key is filled in.
  EXPECT_EQ(remove.GetColumnCount(), 0);
  core::TSQLInsertMaker insert;
  bike->FillStatement(insert, params);
  // PID is kept among the keys, so it is not listed as a column even for an insert.
  EXPECT_EQ(insert.ColumnNames(), (std::vector<std::string>{"NAME", "TOPLEVEL"}));
  try {
    bike->DefineRowKeySelect();
    ADD_FAILURE() << "no error";
  } catch (const EUnImplementedError& e) {
    // The message names the class of the actual row, TPartRow, and the method that was called.
    EXPECT_EQ(e.Message(), "Attempt to call un-implemented: TPartRow - DefineRowKeySelect");
  }

  class TNoAliasSet : public TPartSet {
   public:
    std::string GetTableAlias() const override { return {}; }
  };
  TNoAliasSet noAlias;
  // Covers the order of choice: a given alias wins, then the set's alias, then the table name.
  // Blanks around a column are trimmed, and an alias of blanks counts as none, so " " gives
  // P.NAME.
  struct Case {
    const TSqlSet& set;
    std::string column, alias, expected;
  } cases[] = {
      {noAlias, "PID", "", "TPART.PID"},
      {noAlias, " PID ", "", "TPART.PID"},
      {noAlias, "PID", "X", "X.PID"},
      {Top(), "NAME", "", "P.NAME"},
      {Top(), "NAME", " ", "P.NAME"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.set.QualifyColumn(c.column, c.alias), c.expected) << c.column;
}

}  // namespace
