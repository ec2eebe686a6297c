/*
 * Tests TQuery from SQL text to written rows: finding parameters, carrying values both ways
 * without loss, fetching rows as they are needed, and writing edits of a live query back to its
 * table. Most tests fill table T, which the fixture creates, and check the outcome with Scalar, a
 * separate query that reads the database rather than the dataset under test. A query gets its SQL
 * first, since that makes its parameters, then their values, then Open or ExecSQL. Later tests
 * open one query again and again to show what lasts across openings and what is made anew.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "testing/db_fixture.h"

using namespace db;
using base::Currency;
using base::TDateTime;
using base::Variant;

namespace {

class QueryTest : public testing_support::DbTest {
 protected:
  // T has a column for each kind of value the tests carry, and only ID is required, so a test can
  // insert just the columns it cares about.
  void SetUp() override {
    DbTest::SetUp();
    Company().ExecuteImmediate(
        "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), AMOUNT NUMERIC(18,4), "
        "PRICE DOUBLE PRECISION, STAMP TIMESTAMP, DDAY DATE, NOTES BLOB SUB_TYPE TEXT, PIC BLOB SUB_TYPE BINARY, "
        "FLAG CHAR(1))");
  }
  // The columns not named here stay null. The name is a Variant so that a test can pass a null as
  // well as a text.
  void Insert(int id, const Variant& name) { Company().Execute("INSERT INTO T (ID, NAME) VALUES (?, ?)", {id, name}); }
  // Gives the first column of the first row through a query of its own, so a dataset the test has
  // open is not disturbed.
  Variant Scalar(const std::string& sql) {
    TQuery q;
    q.SQL = sql;
    q.Open();
    return q.Fields(0).Value();
  }
};

// Parsing needs no database, so this test goes without the fixture. Names are listed once for each
// marker, in order and in the case they were written, so a name used twice appears twice and the
// list lines up with the question marks.
TEST(SqlParams, ColonsInsideLiteralsIdentifiersAndCommentsAreNotParameters) {
  struct Case { const char* sql; const char* expect; std::vector<std::string> names; };
  const Case cases[] = {
      {"SELECT * FROM T WHERE A = :A AND B = :b", "SELECT * FROM T WHERE A = ? AND B = ?", {"A", "b"}},
      {"SELECT '10:20:30' FROM T WHERE X = :X", "SELECT '10:20:30' FROM T WHERE X = ?", {"X"}},
      {"SELECT 'it''s :no' FROM T WHERE X = :X", "SELECT 'it''s :no' FROM T WHERE X = ?", {"X"}},
      {"SELECT \"A:B\" FROM T -- :C\nWHERE Y = :Y /* :Z */", "SELECT \"A:B\" FROM T -- :C\nWHERE Y = ? /* :Z */", {"Y"}},
      {"UPDATE T SET A = :V WHERE B = :V", "UPDATE T SET A = ? WHERE B = ?", {"V", "V"}},
  };
  for (const Case& c : cases) {
    ParsedSql p = ParseSqlParams(c.sql);
    EXPECT_EQ(p.sql, c.expect);
    EXPECT_EQ(p.names, c.names) << c.sql;
  }
}

TEST_F(QueryTest, ParametersWithQuotesAndColonsRoundTrip) {
  TQuery ins;
  ins.SQL = "INSERT INTO T (ID, NAME) VALUES (:ID, :NAME)";
  ins.ParamByName("ID").SetAsInteger(1);
  // The apostrophes and colons would break the statement if the value were pasted into its text;
  // as a parameter it needs no quoting.
  ins.ParamByName("NAME").SetAsString("O'Brien: 10:30 'quoted'");
  ins.ExecSQL();
  EXPECT_EQ(ins.RowsAffected(), 1);

  TQuery q;
  // If the quoted ':X' were taken for a marker, the statement would need a second parameter that
  // nobody sets.
  q.SQL = "SELECT NAME FROM T WHERE NAME = :N AND ':X' = ':X'";
  q.ParamByName("N").SetAsString("O'Brien: 10:30 'quoted'");
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("NAME").AsString(), "O'Brien: 10:30 'quoted'");
}

TEST_F(QueryTest, NullAndEmptyStringStayApart) {
  // Row 1 has a null name and row 2 an empty one. Both read as no text, so only IsNull tells them
  // apart.
  Insert(1, Variant::Null());
  Insert(2, "");
  TQuery q;
  q.SQL = "SELECT ID, NAME FROM T ORDER BY ID";
  q.Open();
  EXPECT_TRUE(q.FieldByName("NAME").IsNull());
  q.Next();
  EXPECT_FALSE(q.FieldByName("NAME").IsNull());
  EXPECT_EQ(q.FieldByName("NAME").AsString(), "");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM T WHERE NAME IS NULL").AsInteger(), 1);
}

TEST_F(QueryTest, TimestampKeepsMilliseconds) {
  TDateTime stamp = base::EncodeDateTime(2026, 12, 15, 23, 59, 58, 987);
  // Day zero of TDateTime is 30 December 1899, so this date is -1 and tests the side where values
  // are negative.
  TDateTime day = base::EncodeDate(1899, 12, 29);
  Company().Execute("INSERT INTO T (ID, STAMP, DDAY) VALUES (1, ?, ?)", {stamp, day});
  TQuery q;
  // EXTRACT makes the server report the milliseconds, so the check covers what was stored and not
  // only what the client reads back.
  q.SQL = "SELECT STAMP, DDAY, EXTRACT(MILLISECOND FROM STAMP) MS FROM T";
  q.Open();
  // The time of day is a binary fraction, so the stamps are compared to the millisecond rather
  // than bit by bit.
  EXPECT_TRUE(base::SameDateTimeMs(q.FieldByName("STAMP").AsDateTime(), stamp));
  EXPECT_EQ(q.FieldByName("STAMP").DataType(), TFieldType::ftDateTime);
  EXPECT_DOUBLE_EQ(q.FieldByName("DDAY").AsDateTime().value, -1.0);
  EXPECT_NEAR(q.FieldByName("MS").AsFloat(), 987.0, 0.01);
}

TEST_F(QueryTest, NumericIsExactCurrency) {
  // The second value fills all 18 digits of NUMERIC(18,4), more than a double keeps exactly, so a
  // detour through floating point would show.
  const Currency values[] = {Currency::FromString("0.0001"), Currency::FromString("-12345678901234.5678"),
                             Currency::FromString("2.675"), Currency::FromString("0")};
  int id = 0;
  for (Currency c : values) Company().Execute("INSERT INTO T (ID, AMOUNT) VALUES (?, ?)", {++id, c});
  TQuery q;
  q.SQL = "SELECT AMOUNT FROM T ORDER BY ID";
  q.Open();
  EXPECT_EQ(q.Fields(0).DataType(), TFieldType::ftCurrency);
  // The IDs were given in array order, so ORDER BY ID brings the rows back beside the values they
  // came from.
  for (Currency c : values) {
    EXPECT_EQ(q.Fields(0).AsCurrency(), c) << c.ToString();
    q.Next();
  }
  EXPECT_EQ(Scalar("SELECT SUM(AMOUNT) FROM T").AsCurrency(),
            values[0] + values[1] + values[2] + values[3]);
}

TEST_F(QueryTest, MegabyteBlobRoundTrip) {
  std::string big(1 << 20, '\0');
  // As 251 is prime, the pattern runs through every byte from 0 to 250: 0, 131, 11 and so on. It
  // holds zero bytes and bytes above 127, so cutting at a zero or converting characters would
  // change it.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 131) % 251);
  // At 300000 bytes the text does not fit in one blob segment, which holds at most 65535, so it
  // has to be written and read in parts.
  std::string text(300000, 'x');
  TQuery ins;
  ins.SQL = "INSERT INTO T (ID, PIC, NOTES) VALUES (1, :PIC, :NOTES)";
  ins.ParamByName("PIC").SetAsBlob(big);
  ins.ParamByName("NOTES").SetAsString(text);
  ins.ExecSQL();
  TQuery q;
  q.SQL = "SELECT PIC, NOTES FROM T";
  q.Open();
  EXPECT_EQ(q.FieldByName("PIC").DataType(), TFieldType::ftBlob);
  EXPECT_EQ(q.FieldByName("NOTES").DataType(), TFieldType::ftMemo);
  EXPECT_EQ(q.FieldByName("PIC").AsString(), big);
  EXPECT_EQ(q.FieldByName("NOTES").AsString(), text);
}

TEST_F(QueryTest, GeneratorsHandOutIncreasingNumbers) {
  // RDB$DATABASE has exactly one row, so each SELECT steps the generator once.
  int64_t a = Scalar("SELECT GEN_ID(NEXTUNIID, 1) FROM RDB$DATABASE").AsInt64();
  int64_t b = Scalar("SELECT GEN_ID(NEXTUNIID, 1) FROM RDB$DATABASE").AsInt64();
  EXPECT_EQ(b, a + 1);
}

TEST_F(QueryTest, SyntaxErrorNamesMessageAndStatement) {
  TQuery q;
  q.SQL = "SELEC * FROM T";
  try {
    q.Open();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    // The server's own words, the statement, and the message shown to the user are checked apart,
    // since callers can reach each on its own.
    EXPECT_NE(e.ServerMessage().find("Token unknown"), std::string::npos) << e.ServerMessage();
    EXPECT_EQ(e.Statement(), "SELEC * FROM T");
    EXPECT_NE(std::string(e.what()).find("SELEC * FROM T"), std::string::npos);
  }
  // A failed Open must leave the query closed, not half open.
  EXPECT_FALSE(q.Active());
}

TEST_F(QueryTest, UnknownParameterAndFieldAreNamed) {
  TQuery q;
  q.SQL = "SELECT ID FROM T WHERE ID = :ID";
  // The inner try checks the exact text and throws on, so that EXPECT_THROW still sees the
  // exception and its type.
  EXPECT_THROW(
      {
        try {
          q.ParamByName("NOPE");
        } catch (const EDatabaseError& e) {
          EXPECT_STREQ(e.what(), "Parameter 'NOPE' not found");
          throw;
        }
      },
      EDatabaseError);
  // The failed lookup changed nothing: the query still takes its real parameter and opens.
  q.ParamByName("ID").SetAsInteger(1);
  q.Open();
  EXPECT_THROW(q.FieldByName("MISSING"), EDatabaseError);
}

// A value its marker cannot take is refused before the statement runs, the message naming the marker by its
// place in the statement (a field of a live query by its name).
TEST_F(QueryTest, ValueAMarkerCannotTakeNamesTheMarker) {
  struct Case {
    const char* sql;
    Variant id, name;
    const char* message;
  };
  // VARCHAR(40) allows 40 characters of up to four bytes, so 160 bytes fit and 161 do not.
  // 3000000000 is beyond the largest INTEGER, 2147483647. In the third case NAME comes first, so
  // the bad ID is parameter 2.
  const Case cases[] = {
      {"INSERT INTO T (ID, NAME) VALUES (:ID, :NAME)", 1, std::string(161, 'x'),
       "Value too long for field 'parameter 2' (161 bytes, at most 160)"},
      {"INSERT INTO T (ID, NAME) VALUES (:ID, :NAME)", 3000000000.0, "x", "Value out of range for field 'parameter 1'"},
      {"INSERT INTO T (NAME, ID) VALUES (:NAME, :ID)", "many", "x", "Invalid value for field 'parameter 2': "},
  };
  for (const Case& c : cases) {
    TQuery q;
    q.SQL = c.sql;
    q.ParamByName("ID").Value = c.id;
    q.ParamByName("NAME").Value = c.name;
    try {
      q.ExecSQL();
      ADD_FAILURE() << c.sql << " took " << c.id.AsString() << ", " << c.name.AsString();
    } catch (const EDatabaseError& e) {
      // Only the beginning is compared, because the third message goes on with details that the
      // table leaves out.
      EXPECT_EQ(std::string(e.what()).substr(0, std::strlen(c.message)), c.message) << e.what();
    }
  }
  // No case left a row behind.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM T").AsInteger(), 0);

  Insert(1, "one");
  TQuery live;
  live.RequestLive = true;
  live.SQL = "SELECT ID, NAME FROM T";
  live.Open();
  live.Edit();
  try {
    // The refusal may come from setting the field or from Post; the test accepts either, as long
    // as the message names the field.
    live.FieldByName("NAME").SetAsString(std::string(161, 'y'));
    live.Post();
    ADD_FAILURE() << "the long name was taken";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("field 'NAME'"), std::string::npos) << e.what();
  }
}

TEST_F(QueryTest, LargeResultIsFetchedOnDemand) {
  TQuery q;
  // The block produces 100000 rows one at a time, so reading them all at Open would show at once
  // in FetchedCount.
  q.SQL = "EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN N = 0; WHILE (N < 100000) DO BEGIN N = N + 1; SUSPEND; END END";
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 1);
  EXPECT_LT(q.FetchedCount(), 100);
  // From row 1, nine steps on is row 10.
  q.MoveBy(9);
  EXPECT_EQ(q.Fields(0).AsInteger(), 10);
  // The full count is right even though only a small part had been fetched until now.
  EXPECT_EQ(q.RecordCount(), 100000);
}

TEST_F(QueryTest, LastReadsOnlyTheRowsShown) {
  // N holds 0 to 299. Joined with itself and limited to A.I < 200 it gives 200 * 300 = 60000 rows,
  // the last being 199 * 300 + 299 + 1 = 60000.
  Company().ExecuteImmediate("CREATE TABLE N (I INTEGER NOT NULL PRIMARY KEY)");
  Company().ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN WHILE (K < 300) DO BEGIN INSERT INTO N VALUES (:K); "
      "K = K + 1; END END");
  // The same rows through a derived table (pages) and through a statement that cannot stand in one.
  const char* sqls[] = {
      "SELECT A.I * 300 + B.I + 1 AS N, 'row ' || (A.I * 300 + B.I + 1) AS S FROM N A CROSS JOIN N B "
      "WHERE A.I < :LIMIT ORDER BY 1",
      "EXECUTE BLOCK (LIMIT INTEGER = :LIMIT) RETURNS (N INTEGER, S VARCHAR(20)) AS BEGIN N = 0; "
      "WHILE (N < LIMIT * 300) DO BEGIN N = N + 1; S = 'row ' || N; SUSPEND; END END"};
  // Both statements give the same numbers and texts, so one set of checks serves both ways of
  // reading.
  for (const char* sql : sqls) {
    TQuery q;
    q.SQL = sql;
    q.ParamByName("LIMIT").SetAsInteger(200);
    q.Open();
    q.Last();
    EXPECT_EQ(q.Fields(0).AsInteger(), 60000) << sql;
    // Row numbers count from 1, and Last must know the true number although the rows before were
    // not shown.
    EXPECT_EQ(q.RecNo(), 60000);
    EXPECT_TRUE(q.Eof());
    q.Prior();
    EXPECT_EQ(q.FieldByName("S").AsString(), "row 59999");
    // ValueAt counts rows from 0, unlike RecNo, so place 29999 holds 30000. It reads a row far
    // from the cursor without moving there.
    EXPECT_EQ(q.ValueAt(29999, q.Fields(0)).AsInteger(), 30000);
    EXPECT_EQ(q.ValueAt(100, q.Fields(1)).AsString(), "row 101");
    EXPECT_EQ(q.RecordCount(), 60000);
    // Searching goes back to the start of the rows after the end was read first.
    EXPECT_TRUE(q.Locate("S", Variant("row 3")));
    EXPECT_EQ(q.RecNo(), 3);
    // A jump by number and then a short move: 40000 + 9 = 40009.
    q.SetRecNo(40000);
    q.MoveBy(9);
    EXPECT_EQ(q.Fields(0).AsInteger(), 40009);
  }
}

TEST_F(QueryTest, LiveQueryWritesThroughPrimaryKey) {
  Insert(1, "one");
  Insert(2, "two");
  TQuery q;
  q.RequestLive = true;
  q.SQL = "SELECT ID, NAME, PRICE FROM T ORDER BY ID";
  q.Open();
  // Moves to ID 2, so the edit must reach the second row and leave the first alone.
  q.Next();
  q.Edit();
  q.FieldByName("NAME").SetAsString("TWO");
  q.FieldByName("PRICE").SetAsFloat(2.5);
  q.Post();
  q.Append();
  q.FieldByName("ID").SetAsInteger(3);
  q.FieldByName("NAME").SetAsString("three");
  q.Post();
  q.First();
  // Deletes ID 1, after which the cursor stands on the row that followed, ID 2.
  q.Delete();
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);
  // LIST joins the rows into one text, so a single comparison covers the edit, the insert and the
  // delete.
  EXPECT_EQ(Scalar("SELECT LIST(ID || '=' || NAME, ',') FROM (SELECT ID, NAME FROM T ORDER BY ID)").AsString(),
            "2=TWO,3=three");
  EXPECT_DOUBLE_EQ(Scalar("SELECT PRICE FROM T WHERE ID = 2").AsFloat(), 2.5);
}

// A calculated field comes after the statement's columns: the writes and the delete name only the columns.
TEST_F(QueryTest, LiveQueryWithACalculatedFieldWritesOnlyItsColumns) {
  Insert(1, "one");
  Insert(2, "two");
  TQuery q;
  q.RequestLive = true;
  q.SQL = "SELECT ID, NAME FROM T ORDER BY ID";
  // Added before Open, so the field is in place when the dataset lays out its columns.
  q.AddCalcField("SHOUT", TFieldType::ftString, 40);
  // Works from the NAME of the row it is given, so the result follows an edit of that name.
  q.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("SHOUT").SetAsString(base::UpperCase(d.FieldByName("NAME").AsString()));
  };
  q.Open();
  ASSERT_EQ(q.FieldCount(), 3);
  q.Next();
  q.Edit();
  q.FieldByName("NAME").SetAsString("deux");
  q.Post();
  // The posted name must bring a new calculated value; a stale one would still be "TWO".
  EXPECT_EQ(q.FieldByName("SHOUT").AsString(), "DEUX");
  q.Append();
  q.FieldByName("ID").SetAsInteger(3);
  q.FieldByName("NAME").SetAsString("three");
  q.Post();
  q.First();
  q.Delete();
  EXPECT_EQ(Scalar("SELECT LIST(ID || '=' || NAME, ',') FROM (SELECT ID, NAME FROM T ORDER BY ID)").AsString(),
            "2=deux,3=three");
}

TEST_F(QueryTest, ReadOnlyQueryRefusesEdits) {
  Insert(1, "one");
  TQuery q;
  q.SQL = "SELECT ID, NAME FROM T";
  q.Open();
  // RequestLive was not set, so Edit is refused, and the state check shows the dataset did not
  // slip into editing.
  EXPECT_THROW(q.Edit(), EDatabaseError);
  EXPECT_EQ(q.State(), TDataSetState::dsBrowse);
}

// A long-lived query must not run the statement it prepared on a database that was since replaced.
TEST(QueryLifetime, StatementIsPreparedAgainOnAReplacedDatabase) {
  // The query is declared before the databases so that it outlives the first of them.
  TQuery q;
  q.SQL = "SELECT COUNT(*) FROM RDB$DATABASE";
  auto first = std::make_unique<testing_support::TempDatabases>();
  first->Company().ExecuteImmediate("CREATE TABLE ONLY_IN_FIRST (ID INTEGER)");
  q.SQL = "SELECT COUNT(*) FROM ONLY_IN_FIRST";
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 0);
  q.Close();
  // The first database goes away before the second is made, while the query still holds the text
  // it ran there.
  first.reset();
  auto second = std::make_unique<testing_support::TempDatabases>();
  // The table exists only in the first database: the query must be prepared anew and fail here.
  EXPECT_THROW(q.Open(), EDatabaseError);
}

TEST_F(QueryTest, ColumnsSetByTriggersShowAfterPost) {
  TQuery q;
  q.RequestLive = true;
  q.SQL = "SELECT ITEMCODE, ITEMCODE_UPPER, PRICE FROM ITEM ORDER BY ITEMCODE";
  q.Open();
  q.Append();
  q.FieldByName("ITEMCODE").SetAsString("bolt-m8");
  q.Post();
  // The test sets ITEMCODE alone, so the upper-case value can only come from the row as the server
  // stored it.
  EXPECT_EQ(q.FieldByName("ITEMCODE_UPPER").AsString(), "BOLT-M8");
  EXPECT_FALSE(q.FieldByName("PRICE").IsNull()) << "the column default shows too";
  q.Edit();
  // The edit changes the very column the row was entered under, so reading the row back has to go
  // by the new value, not the old one.
  q.FieldByName("ITEMCODE").SetAsString("nut-m8");
  q.Post();
  EXPECT_EQ(q.FieldByName("ITEMCODE").AsString(), "nut-m8");
  EXPECT_EQ(q.FieldByName("ITEMCODE_UPPER").AsString(), "NUT-M8");
  EXPECT_EQ(Scalar("SELECT ITEMCODE_UPPER FROM ITEM WHERE ITEMCODE = 'nut-m8'").AsString(), "NUT-M8");
}

TEST_F(QueryTest, KeyGivenByATriggerIsReadBackAfterInsert) {
  Company().ExecuteImmediate("CREATE TABLE G (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), STAMPED VARCHAR(20))");
  Company().ExecuteImmediate("CREATE GENERATOR G_ID");
  // The generator stands at 40 and steps by one, so the first row gets 41.
  Company().ExecuteImmediate("SET GENERATOR G_ID TO 40");
  // The trigger gives a number only when ID is null, so the insert must send no value for it.
  Company().ExecuteImmediate(
      "CREATE TRIGGER G_BI FOR G ACTIVE BEFORE INSERT AS BEGIN "
      "IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(G_ID, 1); NEW.STAMPED = 'new ' || NEW.NAME; END");
  TTable t;
  t.TableName = "G";
  t.IndexFieldNames = "ID";
  t.Open();
  t.Insert();
  t.FieldByName("NAME").SetAsString("first");
  // ID is still empty on the client here; Post has to learn it from the server.
  t.Post();
  EXPECT_EQ(t.FieldByName("ID").AsInteger(), 41);
  EXPECT_EQ(t.FieldByName("STAMPED").AsString(), "new first");
  // The key read back is the key later writes go by.
  t.Edit();
  t.FieldByName("NAME").SetAsString("renamed");
  t.Post();
  EXPECT_EQ(Scalar("SELECT NAME FROM G WHERE ID = 41").AsString(), "renamed");
  t.Delete();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM G").AsInteger(), 0);
}

TEST_F(QueryTest, AfterHooksFireWhileControlsAreDisabled) {
  // Each override notes its name and then calls the base method, so the dataset's own handling,
  // events included, still takes place.
  struct Hooked : TQuery {
    std::vector<std::string> seen;
    void DoAfterPost() override { seen.push_back("post"); TQuery::DoAfterPost(); }
    void DoAfterInsert() override { seen.push_back("insert"); TQuery::DoAfterInsert(); }
    void DoAfterDelete() override { seen.push_back("delete"); TQuery::DoAfterDelete(); }
  };
  Hooked q;
  bool eventFired = false;
  // The event is watched beside the overrides, since disabling the controls must silence neither.
  q.AfterPost = [&](TDataSet&) { eventFired = true; };
  q.RequestLive = true;
  q.SQL = "SELECT ID, NAME FROM T";
  q.Open();
  q.DisableControls();
  q.Append();
  q.FieldByName("ID").SetAsInteger(7);
  q.Post();
  q.Delete();
  q.EnableControls();
  // Compared as a whole list, so a hook that fires twice or out of order fails the test as well.
  EXPECT_EQ(q.seen, (std::vector<std::string>{"insert", "post", "delete"}));
  EXPECT_TRUE(eventFired);
}

// A query opened again and again (a read per row) serves each opening with fields as new as the first one's,
// whatever was set on them while it was open, and in the layout of the text it runs now.
TEST_F(QueryTest, AQueryOpenedAgainHasFieldsAsMadeAnew) {
  Insert(1, std::string("one"));
  Insert(2, std::string("two"));
  TQuery q;
  q.SQL = "SELECT ID, NAME FROM T WHERE ID = :ID";
  q.ParamByName("ID").SetAsInteger(1);
  q.Open();
  EXPECT_EQ(q.FieldByName("NAME").AsString(), "one");
  // The label, the text handler and the hidden flag are set only to be lost: the checks after the
  // next opening expect none of them.
  q.FieldByName("NAME").DisplayLabel = "Name";
  q.FieldByName("NAME").OnGetText = [](TField&, std::string& text, bool) { text = "shown"; };
  q.Fields(0).Visible = false;
  q.Close();
  // A closed query has no fields, so a field pointer must not be kept across Close.
  EXPECT_EQ(q.FieldCount(), 0);
  EXPECT_EQ(q.FindField("NAME"), nullptr);
  q.ParamByName("ID").SetAsInteger(2);
  q.Open();
  ASSERT_EQ(q.FieldCount(), 2);
  EXPECT_EQ(q.FieldByName("NAME").AsString(), "two");
  EXPECT_EQ(q.FieldByName("NAME").DisplayText(), "two");
  EXPECT_EQ(q.FieldByName("NAME").DisplayLabel, "");
  EXPECT_TRUE(q.Fields(0).Visible);
  q.Close();
  q.Open();
  // With the label gone, Label falls back to the field's name.
  EXPECT_EQ(q.FieldByName("NAME").Label(), "NAME");
  q.Close();
  // The same names from other columns: the fields are of the columns read now.
  q.SQL = "SELECT PRICE AS ID, STAMP AS NAME FROM T WHERE ID = :ID";
  Company().Execute("UPDATE T SET PRICE = 2.5 WHERE ID = 2");
  // ID was not set again after the text changed, yet row 2 is read: the value carried over to the
  // marker of the same name.
  q.Open();
  EXPECT_EQ(q.Fields(0).DataType(), TFieldType::ftFloat);
  EXPECT_DOUBLE_EQ(q.Fields(0).AsFloat(), 2.5);
  EXPECT_EQ(q.Fields(1).DataType(), TFieldType::ftDateTime);
  // No statement filled STAMP, so the field has the new type and a null value, not the "two" that
  // stood under this name before.
  EXPECT_TRUE(q.Fields(1).IsNull());
  q.Close();
  // Columns of one name, and a calculated field beside them.
  q.SQL = "SELECT ID, NAME AS ID FROM T WHERE ID = :ID";
  // The second pass is the one that matters: the made-up name ID_1 must come out the same when the
  // query is opened again, not counted on to another number.
  for (int i = 0; i < 2; ++i) {
    q.Open();
    ASSERT_EQ(q.FieldCount(), 2);
    EXPECT_EQ(q.Fields(1).FieldName, "ID_1");
    EXPECT_EQ(q.FieldByName("ID_1").AsString(), "two");
    q.Close();
  }
  TQuery c;
  c.SQL = "SELECT ID FROM T WHERE ID = :ID";
  // The calculated field is added once and must be there at each opening, so the count stays at 2
  // and does not grow.
  c.AddCalcField("TWICE", TFieldType::ftInteger);
  c.OnCalcFields = [](TDataSet& d) { d.FieldByName("TWICE").SetAsInteger(d.FieldByName("ID").AsInteger() * 2); };
  for (int id : {1, 2}) {
    c.ParamByName("ID").SetAsInteger(id);
    c.Open();
    ASSERT_EQ(c.FieldCount(), 2);
    // The second opening must calculate from its own row: 2 for ID 1, then 4 for ID 2.
    EXPECT_EQ(c.FieldByName("TWICE").AsInteger(), id * 2);
    c.Close();
  }
}

// Parameters are found by name whatever its letter case, and a text set from other lines brings its own.
TEST_F(QueryTest, ParametersFollowTheTextTheyBelongTo) {
  Insert(1, std::string("one"));
  Insert(2, std::string("two"));
  TQuery q;
  q.SQL = "SELECT NAME FROM T WHERE ID = :Wanted";
  // The marker is written "Wanted", so neither the text nor this call uses the other's spelling.
  q.ParamByName("wANTED").SetAsInteger(1);
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), "one");
  q.Close();
  TSqlLines other;
  other = "SELECT NAME FROM T WHERE ID = :OTHER";
  q.SQL = other;
  q.ParamByName("other").SetAsInteger(2);
  // Assigning the other lines replaced the parameters along with the text, so the old name is gone
  // before the query opens.
  EXPECT_EQ(q.Params.FindParam("WANTED"), nullptr);
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), "two");
  q.Close();
  // Parameters a caller lists by hand stand for the markers of their names.
  q.Params.Clear();
  // The text still has its marker, but no parameter stands for it, so opening is refused rather
  // than run with a null.
  EXPECT_THROW(q.Open(), EDatabaseError);
  // Matched by name in any letter case, the parameter added by hand serves the marker :OTHER, and
  // ID 1 gives "one".
  q.Params.Add("Other").SetAsInteger(1);
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), "one");
}

}  // namespace
