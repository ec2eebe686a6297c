/*
 * Checks the SQL text that TSelectBuilder assembles from columns, tables, joins, conditions and
 * direct clause texts, and then runs such a statement on a real database. Callers fill the builder
 * through its Add and Set methods and read the result from GetSQL or from the getter of a single
 * clause. A clause holds either a list of items or one direct text, and setting one kind drops the
 * other. The item classes and the separate TSelCols list, with its aliases and captions, are
 * tested on their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/data/sql/select_builder.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

using namespace core;

namespace {

TEST(SelectBuilder, FullStatementInOneLine) {
  TSelectBuilder b;
  b.FirstCount = 20;
  b.SkipCount = 40;
  b.Distinct = true;
  // The order of the calls within a clause is the order in the text, while the clauses themselves
  // are placed by GetSQL: SELECT, FROM with its joins, WHERE, ORDER BY.
  b.AddQualifiedColumn("A", "X");
  b.AddQualifiedColumn("A", "Y");
  b.AddFrom("T1", "A");
  // The arguments are the table with its alias, the condition and the join keyword. The builder
  // supplies ON and the parentheses, so the condition is passed bare.
  b.AddJoin("T2 B", "B.K = A.K", "JOIN");
  b.AddWhere("A.X = 1");
  b.AddWhere("B.Z = 2");
  b.AddOrderBy("A.X");
  EXPECT_EQ(b.GetSQL(),
            "SELECT FIRST 20 SKIP 40 DISTINCT A.X,A.Y FROM T1 A JOIN T2 B ON (B.K = A.K) WHERE A.X = 1 AND B.Z = 2 "
            "ORDER BY A.X");
}

TEST(SelectBuilder, MultiLineGivesOneLinePerPart) {
  TSelectBuilder b;
  b.MultiLine = true;
  b.AddColumn("A");
  b.AddColumn("B");
  b.AddFrom("T");
  // Lines end in CR LF, and the separator leads the next line instead of closing the previous one,
  // so the second column is written as ",B". Conditions follow the same pattern with their
  // conjunction.
  EXPECT_EQ(b.GetSQL(), "SELECT\r\nA\r\n,B\r\nFROM\r\nT");
  b.AddWhere("A = 1");
  b.AddWhere("B = 2", "OR");
  EXPECT_EQ(b.GetWhereText(), "A = 1\r\nOR B = 2");
}

TEST(SelectBuilder, HeadsClausesAndSeparators) {
  struct Case {
    int first, skip;
    bool distinct;
    std::string want;
  };
  // One nonzero count is enough to write both FIRST and SKIP, the other one then appearing as 0.
  // With both at zero neither word is written.
  const Case cases[] = {{0, 0, false, "SELECT A FROM T"},
                        {10, 0, false, "SELECT FIRST 10 SKIP 0 A FROM T"},
                        {0, 5, false, "SELECT FIRST 0 SKIP 5 A FROM T"},
                        {0, 0, true, "SELECT DISTINCT A FROM T"}};
  for (const Case& c : cases) {
    TSelectBuilder b;
    b.FirstCount = c.first;
    b.SkipCount = c.skip;
    b.Distinct = c.distinct;
    b.AddColumn("A");
    b.AddFrom("T");
    EXPECT_EQ(b.GetSQL(), c.want);
  }

  // The SELECT head hangs on there being columns; without them the result is a fragment that
  // starts at FROM.
  TSelectBuilder noColumns;
  noColumns.AddFrom("T");
  noColumns.AddWhere("X = 1");
  EXPECT_EQ(noColumns.GetSQL(), "FROM T WHERE X = 1");  // no SELECT head at all

  TSelectBuilder empty;
  EXPECT_EQ(empty.GetSQL(), "");
}

TEST(SelectBuilder, ConditionsJoinWithTheirOwnConjunction) {
  TSelectBuilder b;
  b.AddWhere("A", "OR");  // the first conjunction is never written
  b.AddWhere("B");
  // Blanks around the conjunction are trimmed, so " OR " still gives single spaces. Its letter
  // case is kept, as the lower-case "or" in the HAVING part shows, and leaving it out means AND.
  b.AddWhere("C", " OR ");
  EXPECT_EQ(b.GetWhereText(), "A AND B OR C");
  b.AddHaving("SUM(X) > 1");
  b.AddHaving("COUNT(*) > 2", "or");
  EXPECT_EQ(b.GetHavingText(), "SUM(X) > 1 or COUNT(*) > 2");
}

TEST(SelectBuilder, JoinsAndTheirEdgeCases) {
  TSelectBuilder b;
  b.AddFrom("ITEM", "I");
  b.AddJoin("BOMLIST BOML", "BOML.PITEMCODE = I.ITEMCODE", "LEFT JOIN");
  EXPECT_EQ(b.GetFromText(), "ITEM I LEFT JOIN BOMLIST BOML ON (BOML.PITEMCODE = I.ITEMCODE)");
  b.AddJoin("DESCRIPT D", "", "");  // blank keyword is written as AND, blank condition leaves out ON
  EXPECT_EQ(b.GetFromText(), "ITEM I LEFT JOIN BOMLIST BOML ON (BOML.PITEMCODE = I.ITEMCODE) AND DESCRIPT D");
  // FindJoin returns the address of the stored item, not of a copy, and compares the table text
  // exactly, so another letter case finds nothing.
  EXPECT_EQ(b.FindJoin("BOMLIST BOML"), &b.Joins()[0]);
  EXPECT_EQ(b.FindJoin("bomlist boml"), nullptr);
  b.ClearJoins();
  EXPECT_EQ(b.GetFromText(), "ITEM I");

  TSelectBuilder joinFirst;
  joinFirst.AddJoin("T2 B", "B.K = 1", "JOIN");
  EXPECT_EQ(joinFirst.GetFromText(), "T2 B ON (B.K = 1)");  // before any table: no keyword
}

TEST(SelectBuilder, ColumnAdders) {
  TSelectBuilder b;
  // A blank alias counts as none, so this adds plain "A.X" and the next call adds the same
  // expression with an alias.
  b.AddColumnAs("A.X", " ");
  b.AddColumnAs("A.X", "XX");
  b.AddQualifiedColumnAs(" I ", "CODE", "C");
  b.AddAliasedColumn("", "NAME", "N");
  b.AddCoalesceColumn("I.QTY", "0", "QTY");
  b.AddQualifiedCoalesce("I", "COST", "0");
  // One call feeds two clauses: the expression with its alias goes into the columns, the
  // expression alone into GROUP BY.
  b.AddGroupedColumn("I.KIND", "K");
  EXPECT_EQ(b.GetColumnsText(),
            "A.X,A.X XX,I.CODE C,NAME N,COALESCE(I.QTY, 0) QTY,COALESCE(I.COST, 0) COST,I.KIND K");
  EXPECT_EQ(b.GetGroupByText(), "I.KIND");
  // The search text is the whole column as written, alias included. "A.X" alone would be the item
  // at index 0.
  EXPECT_EQ(b.FindColumn("A.X XX"), &b.Columns()[1]);
  EXPECT_EQ(b.FindColumn("NOPE"), nullptr);
}

TEST(SelectBuilder, ItemsAndDirectTextsExcludeEachOther) {
  TSelectBuilder b;
  b.AddWhere("A = 1");
  // Setting a direct text empties the item list, and adding an item afterwards discards the direct
  // text. The texts are not merged, so the earlier condition is gone each time.
  b.SetWhereText("B = 2");
  EXPECT_EQ(b.WhereItems().Count(), 0);
  EXPECT_EQ(b.GetWhereText(), "B = 2");
  b.AddWhere("C = 3");
  EXPECT_EQ(b.GetWhereText(), "C = 3");

  b.AddFrom("T1");
  b.AddJoin("T2", "T2.K = T1.K", "JOIN");
  // The direct FROM text replaces tables and joins together, since both are written into that one
  // clause.
  b.SetFromText("T3");
  EXPECT_EQ(b.Tables().Count() + b.Joins().Count(), 0);
  EXPECT_EQ(b.GetFromText(), "T3");
  b.AddFrom("T4");
  EXPECT_EQ(b.GetFromText(), "T4");

  b.SetColumnsText("X, Y");
  EXPECT_EQ(b.GetColumnsText(), "X, Y");
  b.AddColumn("Z");
  EXPECT_EQ(b.GetColumnsText(), "Z");
  b.SetOrderByText("Z DESC");
  b.AddOrderBy("Y");
  EXPECT_EQ(b.GetOrderByText(), "Y");

  EXPECT_TRUE(b.HasWhere());
  EXPECT_TRUE(b.HasClause(TSqlClause::OrderBy));
  EXPECT_FALSE(b.HasClause(TSqlClause::GroupBy));
  b.ClearOrderBy();
  EXPECT_FALSE(b.HasClause(TSqlClause::OrderBy));
  // A text of blanks counts as no condition, so HasWhere does not report a WHERE that would have
  // nothing behind it.
  b.SetWhereText("   ");
  EXPECT_FALSE(b.HasWhere());
  b.ClearColumns();
  EXPECT_FALSE(b.HasClause(TSqlClause::Columns));

  b.FirstCount = 3;
  b.Distinct = true;
  b.MultiLine = true;
  // Clear resets the settings as well as the clauses, so a builder can be reused without an old
  // FIRST, DISTINCT or line layout carrying over.
  b.Clear();
  EXPECT_EQ(b.GetSQL(), "");
  EXPECT_EQ(b.FirstCount, 0);
  EXPECT_FALSE(b.Distinct);
  EXPECT_FALSE(b.MultiLine);
}

TEST(SelectBuilder, CopyFromCopiesEveryClauseAndSetting) {
  TSelectBuilder a;
  a.MultiLine = true;
  a.FirstCount = 5;
  a.SkipCount = 10;
  a.Distinct = true;
  a.AddColumn("X");
  a.AddFrom("T", "A");
  a.AddJoin("U B", "B.K = A.K", "LEFT JOIN");
  a.AddWhere("X = 1");
  a.AddWhere("Y = 2", "OR");
  a.AddGroupBy("X");
  a.AddHaving("COUNT(*) > 1");
  a.SetOrderByText("X");
  TSelectBuilder b;
  // The target starts with a column of its own, which must be gone after CopyFrom; otherwise the
  // two statements would differ.
  b.AddColumn("OLD");
  b.CopyFrom(a);
  EXPECT_EQ(b.GetSQL(), a.GetSQL());
  EXPECT_TRUE(b.SameWhere(a));
  a.AddWhere("Z = 3");  // copies are independent
  EXPECT_FALSE(b.SameWhere(a));
}

TEST(SelectBuilder, SameWhereComparesConditionsAndConjunctions) {
  // Builds a filter from condition and conjunction pairs. The temporaries it returns live until
  // the end of the full EXPECT expression, so dereferencing them there is valid.
  auto make = [](std::initializer_list<std::pair<std::string, std::string>> items) {
    auto b = std::make_unique<TSelectBuilder>();
    for (const auto& [condition, conjunction] : items) b->AddWhere(condition, conjunction);
    return b;
  };
  TSelectBuilder none1, none2;
  EXPECT_TRUE(none1.SameWhere(none2));  // both texts empty, no items
  // With no items on either side the direct texts decide, so the same text has to be set on both
  // builders before they match.
  none1.SetWhereText("A = 1");
  EXPECT_FALSE(none1.SameWhere(none2));
  none2.SetWhereText("A = 1");
  EXPECT_TRUE(none1.SameWhere(none2));

  EXPECT_TRUE(make({{"A = 1", ""}, {"B = 2", "OR"}})->SameWhere(*make({{"A = 1", ""}, {"B = 2", "OR"}})));
  EXPECT_FALSE(make({{"A = 1", ""}, {"B = 2", "OR"}})->SameWhere(*make({{"A = 1", ""}, {"B = 2", "AND"}})));
  EXPECT_FALSE(make({{"A = 1", ""}})->SameWhere(*make({{"a = 1", ""}})));  // exact comparison
  EXPECT_FALSE(make({{"A = 1", ""}})->SameWhere(*make({{"A = 1", ""}, {"B = 2", ""}})));
  // Conditions on one side only never match an empty filter.
  EXPECT_FALSE(make({{"A = 1", ""}})->SameWhere(TSelectBuilder()));
  EXPECT_FALSE(TSelectBuilder().SameWhere(*make({{"A = 1", ""}})));
}

TEST(SelectBuilderItems, IsSameExprNeedsTheSameClass) {
  TWhr w;
  w.Expr = "A";
  THav h;
  h.Expr = "A";
  EXPECT_FALSE(w.IsSameExpr(h));
  EXPECT_FALSE(h.IsSameExpr(w));
  TWhr w2;
  w.AssignTo(w2);
  EXPECT_TRUE(w.IsSameExpr(w2));
  TJoin j1, j2;
  // For a join, Expr holds the table, Expr2 the condition and Expr3 the keyword. All three have to
  // agree: changing only LEFT JOIN to JOIN makes the items differ.
  j1.Expr = "T";
  j1.Expr2 = "ON";
  j1.Expr3 = "LEFT JOIN";
  j1.AssignTo(j2);
  EXPECT_TRUE(j1.IsSameExpr(j2));
  j2.Expr3 = "JOIN";
  EXPECT_FALSE(j1.IsSameExpr(j2));
}

TEST(SelCols, AliasesCaptionsAndSelectList) {
  TSelCols cols;
  // An empty list selects everything with "*" as long as AllowStar is set, and gives an empty text
  // once it is switched off.
  EXPECT_EQ(cols.GetSelectList(), "*");
  cols.AllowStar = false;
  EXPECT_EQ(cols.GetSelectList(), "");
  TSelCol& code = cols.AddColumn("I.ITEMCODE");
  EXPECT_EQ(code.GetSelectText(), "I.ITEMCODE");
  EXPECT_EQ(code.GetCaption(), "I.ITEMCODE");
  TSelCol& named = cols.AddColumn("I.ITEMCODE", "CODE", "Item Code");
  EXPECT_EQ(named.GetSelectText(), "I.ITEMCODE CODE");
  EXPECT_EQ(named.GetCaption(), "Item Code");
  EXPECT_TRUE(named.Visible);
  EXPECT_FALSE(named.Editable);
  EXPECT_EQ(cols.GetSelectList(), "I.ITEMCODE, I.ITEMCODE CODE");
  EXPECT_EQ(cols.FindByAlias("CODE"), &named);
  EXPECT_EQ(cols.FindByAlias("code"), nullptr);

  TSelCol& longer = cols.AddColumn("COALESCE(I.QUANTITY_ON_HAND, 0) + COALESCE(I.ON_ORDER, 0)");
  // Without an alias of its own the column derives one from the expression: blanks are removed and
  // the text is cut after 30 characters, which here falls exactly on the first closing
  // parenthesis. An alias set by hand is cut at the same length.
  EXPECT_EQ(longer.GetAlias(), "COALESCE(I.QUANTITY_ON_HAND,0)");  // 30 characters, blanks left out
  longer.SetAlias(std::string(40, 'Q'));
  EXPECT_EQ(longer.GetAlias(), std::string(30, 'Q'));
}

class SelectBuilderOnServer : public testing_support::DbTest {};

TEST_F(SelectBuilderOnServer, BothLayoutsRunAndGiveTheSameRows) {
  Company().ExecuteImmediate("CREATE TABLE T1 (K INTEGER, X INTEGER)");
  Company().ExecuteImmediate("CREATE TABLE T2 (K INTEGER, Z INTEGER)");
  for (int i = 1; i <= 5; ++i) {
    Company().Execute("INSERT INTO T1 VALUES (?, ?)", {i, i * 10});
    // Z is 1 for the odd keys, so the filter leaves X = 10, 30 and 50. Skipping one row and taking
    // two gives 30 and 50, and ORDER BY is what makes that choice repeatable.
    Company().Execute("INSERT INTO T2 VALUES (?, ?)", {i, i % 2});
  }
  for (bool multiLine : {false, true}) {
    TSelectBuilder b;
    b.MultiLine = multiLine;
    b.FirstCount = 2;
    b.SkipCount = 1;
    b.AddQualifiedColumn("A", "X");
    b.AddFrom("T1", "A");
    b.AddJoin("T2 B", "B.K = A.K", "LEFT JOIN");
    b.AddWhere("B.Z = 1");
    b.AddWhere("A.X > 0");
    b.AddOrderBy("A.X");
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = b.GetSQL();
    q.Open();
    std::string got;
    for (; !q.Eof(); q.Next()) got += q.Fields(0).AsString() + ";";
    EXPECT_EQ(got, "30;50;") << b.GetSQL();
  }
}

}  // namespace
