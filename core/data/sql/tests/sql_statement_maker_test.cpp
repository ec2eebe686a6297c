/*
 * Checks the makers that build INSERT, UPDATE, SELECT and DELETE texts from a table name, keys and
 * column values, and the ways to run what they build. The first tests compare the generated text
 * character by character and need no server. The fixture tests then run the statements on a table
 * T, first as literal text through the shared query, then as a TDmlList in one transaction, and
 * last through ExecuteMaker with prepared statements. Keys go to the WHERE clause, except in an
 * insert, which writes them as ordinary columns ahead of the others.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/data/sql/sql_statement_maker.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/modules/vyx_error.h"
#include "platform/db/query.h"
#include "platform/db/statement_cache.h"
#include "testing/db_fixture.h"

using namespace core;
using base::EncodeDateTime;

namespace {

// Table T, key K = 1, columns A = 'x' and B = NULL.
template <class Maker>
std::unique_ptr<Maker> Sample(bool nullKey = false) {
  auto m = std::make_unique<Maker>();
  m->TableName = "T";
  // The null key goes in as a variant, so one sample serves both the plain and the null form of
  // each statement.
  if (nullKey) m->AddKeyVariant("K", base::Variant::Null());
  else m->AddKeyInteger("K", 1);
  // AddValue takes finished SQL text, so the quotes belong to the argument.
  m->AddValue("A", "'x'");
  m->AddNullValue("B");
  return m;
}

TEST(StatementMakers, KeyedTexts) {
  // The comparisons are exact, including double and trailing spaces, so a change of spacing in a
  // maker shows up here.
  EXPECT_EQ(Sample<TSQLInsertMaker>()->GetSQL(), "INSERT INTO T ( K, A, B ) VALUES ( 1, 'x', NULL)");
  EXPECT_EQ(Sample<TSQLUpdateMaker>()->GetSQL(), "UPDATE T SET A = 'x',  B = NULL  WHERE K = 1 ");
  // A select uses only the column names; the value 'x' does not appear.
  EXPECT_EQ(Sample<TSQLSelectMaker>()->GetSQL(), "SELECT A,  B  FROM T  WHERE K = 1 ");
  EXPECT_EQ(Sample<TSQLDeleteMaker>()->GetSQL(), "DELETE FROM T  WHERE K = 1 ");
}

TEST(StatementMakers, NullKeysAreIsNullInWhereAndNullInInsert) {
  // In SQL, K = NULL is never true, so a condition needs IS NULL, while an insert needs the plain
  // word NULL.
  EXPECT_EQ(Sample<TSQLDeleteMaker>(true)->GetSQL(), "DELETE FROM T  WHERE K IS NULL  ");
  EXPECT_EQ(Sample<TSQLUpdateMaker>(true)->GetSQL(), "UPDATE T SET A = 'x',  B = NULL  WHERE K IS NULL  ");
  const std::string insert = Sample<TSQLInsertMaker>(true)->GetSQL();
  EXPECT_EQ(insert, "INSERT INTO T ( K, A, B ) VALUES ( NULL, 'x', NULL)");
  // The marker that stands for a null key inside the maker must not reach the finished statement.
  EXPECT_EQ(insert.find(SqlNullKeyMarker), std::string::npos);

  TSQLDeleteMaker m;
  m.TableName = "T";
  m.AddKeyValue("K", "NULL");  // the literal NULL is a null key as well
  m.AddKeyString("J", "a");
  EXPECT_EQ(m.GetSQL(), "DELETE FROM T  WHERE K IS NULL   AND J = 'a' ");
}

TEST(StatementMakers, MultiLine) {
  auto m = Sample<TSQLUpdateMaker>();
  m->MultiLine = true;
  EXPECT_EQ(m->GetSeparator(), "\r\n");
  // The separator is a space in the one-line form and CR LF here. The comma brings a space of its
  // own, which is why the one-line text has two spaces after 'x', and this one has a space before
  // the line break.
  EXPECT_EQ(m->GetSQL(), "UPDATE T SET\r\nA = 'x', \r\nB = NULL\r\n WHERE K = 1\r\n");
  auto ins = Sample<TSQLInsertMaker>();
  ins->MultiLine = true;
  EXPECT_EQ(ins->GetSQL(), "INSERT INTO T (\r\nK,\r\nA,\r\nB\r\n) VALUES (\r\n1,\r\n'x',\r\nNULL)");
}

TEST(StatementMakers, ValueAndKeyAdders) {
  // The 45 milliseconds check the padding to three digits, written as 045.
  const base::TDateTime t = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
  TSQLUpdateMaker m;
  // Value adders trim text, so ' Bob ' becomes 'Bob', and text of blanks only becomes NULL in the
  // OrNull form.
  m.AddStringValue("S", " Bob ");
  m.AddStringOrNull("SN", "   ");
  // Currency is held as a whole number of ten-thousandths: raw 12345 is 1.2345, and raw -5000
  // below is -0.5.
  m.AddCurrencyValue("C", base::Currency::FromRaw(12345));
  m.AddDateValue("D", t);
  m.AddDateTimeValue("DT", t);
  // The last argument of the date, float and integer OrNull adders is the value that stands for
  // null. Here both are equal, so NULL is written.
  m.AddDateTimeOrNull("DN", base::ZeroDate, base::ZeroDate);
  m.AddFloatValue("F", 2.5);
  m.AddFloatOrNull("FN", -1, -1);
  // The 2 is the number of decimals, so 2.375 is written as 2.38.
  m.AddFloatDecimals("FD", 2, 2.375);
  m.AddIntegerValue("I", -3);
  m.AddIntegerOrNull("IN", 0, 0);
  m.AddTimeValue("TM", t);
  m.AddBooleanValue("B", true);
  m.AddActiveFlagValue("AF", false);
  m.AddVariantValue("V1", base::Variant(t));  // date and time, unlike VariantToSqlLiteral
  m.AddVariantValue("V2", base::Variant());
  // The number is beyond 32 bits, so it comes out whole only if the variant keeps 64.
  m.AddVariantValue("V3", base::Variant(int64_t{5000000000}));
  m.AddVariantValue("V4", base::Variant(" pad "));
  m.AddValue("L", "  7  ");
  const std::vector<std::string> want = {"'Bob'", "NULL", "1.2345", "'2024/03/05'", "'2024/03/05 14:07:09:045'",
                                         "NULL", "2.5", "NULL", "2.38", "-3", "NULL", "'14:07:09:045'", "'T'", "'I'",
                                         "'2024/03/05 14:07:09:045'", "NULL", "5000000000", "'pad'", "7"};
  // Values stay in the order of the calls, so a new adder call above needs its text at the same
  // place in the list.
  EXPECT_EQ(m.ColumnValues(), want);
  EXPECT_EQ(m.GetColumnCount(), 19);
  EXPECT_EQ(m.GetFieldCount(), 19);

  TSQLDeleteMaker k;
  // Keys keep their text as given: ' Bob ' stays padded and the raw " 8 " keeps its spaces, where
  // the value adders cut both.
  k.AddKeyString("S", " Bob ");
  k.AddKeyCurrency("C", base::Currency::FromRaw(-5000));
  k.AddKeyDate("D", t);
  k.AddKeyDateTime("DT", t);
  k.AddKeyFloat("F", 0.5);
  k.AddKeyTime("TM", t);
  k.AddKeyBoolean("B", false);
  k.AddKeyVariant("V1", base::Variant(t));
  k.AddKeyVariant("V2", base::Variant(7));
  k.AddKeyValue("L", " 8 ");
  const std::vector<std::string> keys = {"' Bob '", "-0.5", "'2024/03/05'", "'2024/03/05 14:07:09:045'", "0.5",
                                         "'14:07:09:045'", "'F'", "'2024/03/05 14:07:09:045'", "7", " 8 "};
  EXPECT_EQ(k.KeyValues(), keys);
}

TEST(StatementMakers, ValidityAndClearing) {
  TSQLUpdateMaker update;
  update.AddKeyInteger("K", 1);
  EXPECT_FALSE(update.IsValid());  // keys but no columns
  TSQLDeleteMaker del;
  del.TableName = "T";
  // Without a key there would be no WHERE and the delete would take every row, so a table name
  // alone is not enough.
  EXPECT_FALSE(del.IsValid());
  del.AddKeyInteger("K", 1);
  EXPECT_TRUE(del.IsValid());
  TSQLInsertMaker insert;
  EXPECT_FALSE(insert.IsValid());
  insert.AddKeyInteger("K", 1);
  EXPECT_TRUE(insert.IsValid());  // only keys
  TSQLSelectMaker select;
  EXPECT_FALSE(select.IsValid());
  // The value text is empty because a select needs only the name.
  select.AddValue("A", "");
  EXPECT_TRUE(select.IsValid());
  TSQLStatementMaker base;
  base.AddValue("A", "1");
  // The base class has no statement of its own, so even with a column it is not valid and gives an
  // empty text.
  EXPECT_FALSE(base.IsValid());
  EXPECT_EQ(base.GetSQL(), "");

  auto m = Sample<TSQLUpdateMaker>();
  // ClearColumns drops the keys as well and keeps the table name. ClearKeys drops only the keys,
  // and Reset clears the table name too.
  m->ClearColumns();
  EXPECT_EQ(m->TableName, "T");
  EXPECT_EQ(m->GetColumnCount() + m->GetKeyCount(), 0);
  m = Sample<TSQLUpdateMaker>();
  m->ClearKeys();
  EXPECT_EQ(m->GetKeyCount(), 0);
  EXPECT_EQ(m->GetColumnCount(), 2);
  EXPECT_EQ(m->GetWhereClause(), "");
  m->Reset();
  EXPECT_EQ(m->TableName, "");
  EXPECT_EQ(m->GetColumnCount(), 0);
}

// ---- Field values, and the made statements on the server.

class MakersOnServer : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    Company().ExecuteImmediate(
        "CREATE TABLE T (K INTEGER, J VARCHAR(10), A VARCHAR(20), N DOUBLE PRECISION, D TIMESTAMP, "
        "C NUMERIC(18,4), BI BIGINT)");
  }
  int Count(const std::string& where = {}) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = "SELECT COUNT(*) FROM T" + (where.empty() ? "" : " WHERE " + where);
    q.Open();
    return q.Fields(0).AsInteger();
  }
};

TEST_F(MakersOnServer, FieldAddersByTypeAndNull) {
  db::TQuery src;
  src.SetDatabase(&Company());
  // RDB$DATABASE holds a single row, so the casts yield one record with a field of each wanted
  // type, null or filled.
  src.SQL =
      "SELECT CAST(NULL AS VARCHAR(10)) NS, CAST(' Bob ' AS VARCHAR(10)) S, CAST(NULL AS INTEGER) NI, "
      "CAST(5000000000 AS BIGINT) BI, CAST(12.3456 AS NUMERIC(18,4)) C, CAST('2024-03-05 14:07:09.045' AS TIMESTAMP) TS, "
      "CAST('abc' AS BLOB SUB_TYPE BINARY) BL FROM RDB$DATABASE";
  src.Open();
  TSQLUpdateMaker m;
  for (int i = 0; i < src.FieldCount(); ++i) m.AddFieldValue(src.Fields(i).FieldName, &src.Fields(i));
  // A null field pointer is skipped without an entry: eight calls lead to seven values.
  m.AddFieldValue("MISSING", nullptr);
  const std::vector<std::string> values = {"NULL", "'Bob'", "NULL", "5000000000", "12.3456",
                                           "'2024/03/05 14:07:09:045'", "'abc'"};
  EXPECT_EQ(m.ColumnValues(), values);

  TSQLDeleteMaker k;
  k.TableName = "T";
  k.AddKeyField("J", &src.FieldByName("NS"));  // null: IS NULL, never ''
  // The same field that gave the value 'Bob' above keeps its blanks as a key.
  k.AddKeyField("A", &src.FieldByName("S"));
  k.AddKeyField("BI", &src.FieldByName("BI"));
  k.AddKeyField("MISSING", nullptr);
  EXPECT_EQ(k.GetSQL(), "DELETE FROM T  WHERE J IS NULL   AND A = ' Bob '  AND BI = 5000000000 ");
}

TEST_F(MakersOnServer, InsertUpdateSelectDeleteRunAsWritten) {
  const base::TDateTime t = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
  TSQLInsertMaker ins;
  ins.TableName = "T";
  ins.AddKeyVariant("K", base::Variant::Null());
  // The quote is doubled in the statement text, so the row holds it's and the count below has to
  // write it''s.
  ins.AddKeyString("J", "it's");
  ins.AddStringValue("A", "first");
  ins.AddFloatValue("N", 0.1);
  ins.AddDateTimeValue("D", t);
  ins.AddCurrencyValue("C", base::Currency::FromRaw(12345));
  ExecSqlQuery(ins.GetSQL());
  EXPECT_EQ(Count("K IS NULL AND J = 'it''s'"), 1);

  TSQLUpdateMaker upd;
  upd.TableName = "T";
  // A default variant must act like Variant::Null(). If it gave anything but IS NULL, the update
  // would find 0 rows instead of 1.
  upd.AddKeyVariant("K", base::Variant());
  upd.AddKeyString("J", "it's");
  upd.AddStringValue("A", "second");
  upd.AddNullValue("N");
  EXPECT_EQ(ExecSqlQuery(upd.GetSQL()), 1);

  TSQLSelectMaker sel;
  sel.TableName = "T";
  sel.AddValue("A", "");
  sel.AddValue("D", "");
  sel.AddValue("C", "");
  sel.AddKeyVariant("K", base::Variant::Null());
  db::TQuery& q = OpenSqlQuery(sel.GetSQL());
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("A").AsString(), "second");
  // The time went through text and a server timestamp, so it is compared to the millisecond and
  // not bit by bit.
  EXPECT_TRUE(base::SameDateTimeMs(q.FieldByName("D").AsDateTime(), t));
  EXPECT_EQ(q.FieldByName("C").AsCurrency().Raw(), 12345);

  TSQLDeleteMaker del;
  del.TableName = "T";
  del.AddKeyVariant("K", base::Variant::Null());
  EXPECT_EQ(ExecSqlQuery(del.GetSQL()), 1);
  EXPECT_EQ(Count(), 0);
}

// ---- TDmlList

TEST_F(MakersOnServer, DmlListWritesEverythingInOneTransaction) {
  TDmlList list;
  list.Add("INSERT INTO T (K, A) VALUES (1, 'a')");
  auto params = std::make_unique<TDmlParams>();
  params->Set("K", 2).Set("A", "b'c");
  // The list takes ownership of the parameters, which are bound by name, so the quote in b'c needs
  // no doubling here.
  list.AddObject("INSERT INTO T (K, A) VALUES (:K, :A)", std::move(params));
  // Works only if the list runs in the order of adding, as it changes the row from the first
  // statement.
  list.Add("UPDATE T SET N = 5 WHERE K = 1");
  list.Execute();
  EXPECT_FALSE(Company().InTransaction());
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Count("K = 2 AND A = 'b''c'"), 1);
  EXPECT_EQ(Count("N = 5"), 1);

  TDmlList empty;
  empty.Execute();  // nothing to run
}

TEST_F(MakersOnServer, DmlListFailureLeavesNothingWrittenAndRaisesTheServerMessage) {
  // The constraint has a name that can be looked for in the server's message.
  Company().ExecuteImmediate("ALTER TABLE T ADD CONSTRAINT T_K_POSITIVE CHECK (K > 0)");
  TDmlList list;
  list.Add("INSERT INTO T (K, A) VALUES (1, 'a')");
  list.Add("UPDATE T SET A = 'changed' WHERE K = 1");
  // The third statement breaks the check. The two before it must be undone and the one after it
  // must not run, which leaves 0 rows.
  list.Add("INSERT INTO T (K, A) VALUES (-1, 'refused')");
  list.Add("INSERT INTO T (K, A) VALUES (3, 'never')");
  try {
    list.Execute();
    FAIL() << "no error";
  } catch (const db::EDatabaseError& e) {
    EXPECT_NE(e.ServerMessage().find("T_K_POSITIVE"), std::string::npos) << e.ServerMessage();
    // The exception carries the text of the statement that failed, so the caller can tell which
    // entry of the list it was.
    EXPECT_NE(e.Statement().find("-1, 'refused'"), std::string::npos) << e.Statement();
  }
  EXPECT_FALSE(Company().InTransaction());
  EXPECT_EQ(Count(), 0);
}

TEST_F(MakersOnServer, DmlListParametersDoNotCarryOver) {
  TDmlList list;
  auto params = std::make_unique<TDmlParams>();
  params->Set("K", 1).Set("A", "kept");
  list.AddObject("INSERT INTO T (K, A) VALUES (:K, :A)", std::move(params));
  auto second = std::make_unique<TDmlParams>();
  second->Set("K", 2);
  // The text equals the first one, so a value left bound from there would show up as 'kept' in row
  // 2.
  list.AddObject("INSERT INTO T (K, A) VALUES (:K, :A)", std::move(second));  // A not given: NULL
  list.Execute();
  EXPECT_EQ(Count("K = 2 AND A IS NULL"), 1);
}

TEST_F(MakersOnServer, DmlListRefusesAPendingTransaction) {
  TDmlList list;
  list.Add("INSERT INTO T (K) VALUES (1)");
  Company().StartTransaction();
  try {
    // The list runs in a transaction of its own, so it refuses to start inside another. The
    // caller's transaction stays open and no row is written.
    list.Execute();
    FAIL() << "no error";
  } catch (const EVyxError& e) {
    EXPECT_STREQ(e.what(), "There is currently a pending transaction.");
  }
  EXPECT_TRUE(Company().InTransaction());
  Company().Rollback();
  EXPECT_EQ(Count(), 0);
}

}  // namespace

// ---- Run prepared: the same rows as the literal text

namespace {
// One row of every kind of value a maker writes, keyed by K; written as literal text or prepared.
void FillRow(TSQLStatementMaker& m, int key, double n, const std::string& text, base::TDateTime t, bool nulls) {
  m.TableName = "T";
  // An insert gets K as a column; any other maker gets it as a key, so that it lands in the WHERE
  // clause.
  if (dynamic_cast<TSQLInsertMaker*>(&m)) m.AddIntegerValue("K", key);
  else m.AddKeyInteger("K", key);
  if (nulls) {
    m.AddStringOrNull("A", "  ");
    m.AddFloatOrNull("N", -1, -1);
    m.AddDateTimeOrNull("D", t, t);
  } else {
    m.AddStringValue("A", text);
    m.AddFloatValue("N", n);
    m.AddDateTimeValue("D", t);
  }
  // The cast cuts the rest off: 1.0 / 3 gives raw 3333, which is 0.3333.
  m.AddCurrencyValue("C", base::Currency::FromRaw(static_cast<int64_t>(n * 10000)));
  m.AddFloatDecimals("BI", 0, n * 1000);
  m.AddBooleanValue("J", key % 2 == 0);
}

TEST_F(MakersOnServer, PreparedRowsEqualTheRowsOfTheLiteralText) {
  struct Case {
    double n;
    std::string text;
    bool nulls;
  };
  const base::TDateTime t = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
  // The numbers need many digits to survive as text, and the texts hold quotes and inner blanks.
  // The one of twenty digits just fills column A.
  const Case cases[] = {{0.1, "plain", false},      {1.0 / 3, "it's", false},     {-123456.789012345, "x", false},
                        {1e-7, "12345678901234567890", false}, {2.5, "", true}, {123456789.25, "a  b", false},
                        {0, "'; DROP TABLE T; --", false}};
  db::TDatabase& db = Company();
  int key = 0;
  for (const Case& c : cases) {
    TSQLInsertMaker literal, prepared;
    FillRow(literal, ++key, c.n, c.text, t, c.nulls);
    ExecSqlQuery(literal.GetSQL());
    // Adding 1000 keeps the key even or odd, so J gets the same letter in both rows of a pair.
    FillRow(prepared, key + 1000, c.n, c.text, t, c.nulls);
    ExecuteMaker(db, prepared);
  }
  // Updates by key, both ways, over the rows written.
  for (int k = 1; k <= key; ++k) {
    TSQLUpdateMaker literal, prepared;
    FillRow(literal, k, k * 0.7, "u", t, false);
    ExecSqlQuery(literal.GetSQL());
    FillRow(prepared, k + 1000, k * 0.7, "u", t, false);
    ExecuteMaker(db, prepared);
  }
  EXPECT_EQ(Count(), 2 * key);
  // Every row below 1000 needs a partner 1000 higher that agrees in all columns. IS NOT DISTINCT
  // FROM counts two nulls as equal, where = would not.
  EXPECT_EQ(Count("K < 1000 AND EXISTS (SELECT 1 FROM T P WHERE P.K = T.K + 1000 AND P.A IS NOT DISTINCT FROM T.A "
                  "AND P.N IS NOT DISTINCT FROM T.N AND P.D IS NOT DISTINCT FROM T.D AND P.C IS NOT DISTINCT FROM T.C "
                  "AND P.BI IS NOT DISTINCT FROM T.BI AND P.J IS NOT DISTINCT FROM T.J)"),
            key);
}

TEST_F(MakersOnServer, RowsOfOneShapeShareOnePreparedStatement) {
  db::TDatabase& db = Company();
  auto insert = [&](int k) {
    TSQLInsertMaker m;
    m.TableName = "T";
    m.AddIntegerValue("K", k);
    m.AddStringValue("A", "row " + std::to_string(k));
    m.AddFloatValue("N", k / 7.0);
    // The remainder keeps the day between 1 and 28, so the date is valid for any k.
    m.AddDateTimeValue("D", EncodeDateTime(2024, 1, 1 + k % 28, 0, 0, 0, k));
    m.AddStringOrNull("J", k % 2 ? "odd" : "");
    return ExecuteMaker(db, m);
  };
  EXPECT_EQ(insert(1), 1);
  EXPECT_EQ(insert(2), 1);
  // Rows 1 and 2 cover both cases of J, text and NULL. The count is read after them, so the 38
  // rows that follow may prepare nothing new.
  const uint64_t before = db::StatementsPrepared(db);
  db.StartTransaction();
  for (int k = 3; k <= 40; ++k) EXPECT_EQ(insert(k), 1);
  db.Commit();
  EXPECT_EQ(db::StatementsPrepared(db), before);
  // 40 / 7 is 5.7142..., and 40 is even, so J is null.
  EXPECT_EQ(Count("N BETWEEN 5.714 AND 5.715 AND A = 'row 40' AND J IS NULL"), 1);
}

TEST_F(MakersOnServer, AValueTooLongForItsColumnFailsPreparedAsItDoesAsText) {
  TSQLInsertMaker literal, prepared;
  for (TSQLInsertMaker* m : {&literal, &prepared}) {
    m->TableName = "T";
    m->AddIntegerValue("K", 1);
    // Fifteen characters for a column of ten. Either way of running must fail and leave no row,
    // not store a shortened text.
    m->AddStringValue("J", "longer than ten");
  }
  EXPECT_ANY_THROW(ExecSqlQuery(literal.GetSQL()));
  EXPECT_ANY_THROW(ExecuteMaker(Company(), prepared));
  EXPECT_EQ(Count(), 0);
}

}  // namespace
