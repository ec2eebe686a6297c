/*
 * Checks the SQL text that the characteristic query builders produce and then, in most cases, runs
 * it against the test database. Definitions, assignments and ledger rows are put in through the
 * fixture's DefineChar, Assign and AddStock, in that order, because a ledger row can only fill a
 * characteristic column that DefineChar has created. A builder is configured through its fields
 * and Add methods, GetSQL turns it into a statement, and OpenCharQuery runs that statement. Text
 * checks cover shape, such as joins and grouping, while row checks cover sums and filters.
 */
#include "areas/items/chars/char_sql_builders.h"

#include <gtest/gtest.h>

#include "areas/items/tests/char_test_support.h"
#include "core/data/modules/vyx_error.h"
#include "platform/base/strings.h"

namespace {

using items::TCharType;

class CharSqlBuildersTest : public items_test::CharsDbTest {};

// Counts matches that may overlap, since the search resumes one character after each hit: "AA"
// occurs twice in "AAA". The part must not be empty, or every position would count.
int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(CharSqlBuildersTest, CharacteristicQueryWithoutItemsReadsOnlyDefinitions) {
  items::TItemCharSqlBuilder b;
  EXPECT_EQ(b.GetSQL(),
            "SELECT DISTINCT ITEMCHAR.CHARNAME,ITEMCHAR.DESCRIPT,ITEMCHAR.SERIALC,ITEMCHAR.CTYPE,ITEMCHAR.STATUS "
            "FROM ITEMCHAR WHERE ITEMCHAR.FIXED = 'F'");
}

TEST_F(CharSqlBuildersTest, OneItemIsAnEqualityAndTwoAreAnInListOverOneJoin) {
  items::TItemCharSqlBuilder one;
  one.AddItemCode("A");
  // The repeated code must collapse into one, otherwise the condition would become an IN list
  // instead of an equality.
  one.AddItemCode("A");
  const std::string sqlOne = one.GetSQL();
  EXPECT_NE(sqlOne.find("ITEMUDF.ITEMCODE = 'A'"), std::string::npos) << sqlOne;
  EXPECT_EQ(sqlOne.find(" IN ("), std::string::npos) << sqlOne;

  items::TItemCharSqlBuilder two;
  two.AddItemCode("A");
  // The quote inside the code must come out doubled, as 'B''X', or it would end the literal early.
  two.AddItemCode("B'X");
  two.IncludeSerialFormat = true;
  const std::string sql = two.GetSQL();
  EXPECT_NE(sql.find("ITEMUDF.ITEMCODE IN ('A', 'B''X')"), std::string::npos) << sql;
  // The item filter and the serial format both need ITEMUDF, so joining it once per need would
  // give two joins here.
  EXPECT_EQ(Occurrences(sql, "JOIN ITEMUDF"), 1) << sql;
  // The statement runs: the serial-format join names ITEMUDF.
  EXPECT_NO_THROW(items::OpenCharQuery(sql));
}

TEST_F(CharSqlBuildersTest, LoadedCharacteristicsCarryLookupAndFactorColumns) {
  DefineChar("SIZE", TCharType::ctTable, false, {{"S", 1}, {"XL", 3}});
  DefineChar("LOT", TCharType::ctText);
  AddItem("PUMP");
  Assign("PUMP", "SIZE");
  Assign("PUMP", "LOT");
  items::TItemCharSqlBuilder b;
  b.AddItemCode("PUMP");
  b.OmitLookupColumns = false;
  // Sorting by the first column, CHARNAME, makes the row order fixed: LOT comes before SIZE.
  auto q = items::OpenCharQuery(b.GetSQL() + " ORDER BY 1");
  ASSERT_FALSE(q->Eof());
  EXPECT_EQ(q->FieldByName("CHARNAME").AsString(), "LOT");
  EXPECT_TRUE(q->FieldByName("LKUP").IsNull());
  EXPECT_EQ(q->FieldByName("MULT").AsInteger(), 1);
  q->Next();
  EXPECT_EQ(q->FieldByName("LKUP").AsString(), "SIZE_LKUP");
  // SIZE has the options S = 1 and XL = 3 and reports 3, while LOT, which has no options, reports
  // the neutral factor 1.
  EXPECT_EQ(q->FieldByName("MULT").AsFloat(), 3);
}

TEST_F(CharSqlBuildersTest, TransactionQueryFindsTheItemOfItsRowsAndRefusesOthers) {
  DefineChar("LOT", TCharType::ctText);
  AddItem("PUMP");
  AddItem("VALVE");
  Assign("PUMP", "LOT");
  AddStock("PUMP", "A", 4, {{"LOT", "'L1'"}});
  AddStock("VALVE", "A", 1);
  // AddStock draws the row id from a generator, so the test reads it back instead of assuming a
  // number.
  const std::string pumpRow = Value("SELECT ITEMHUNO FROM ITEMH WHERE ITEMCODE = 'PUMP'");
  const double pumpUno = std::stod(pumpRow);

  items::TItemTransSqlBuilder b;
  b.AddItemHUno(pumpUno);
  const std::string sql = b.GetSQL();
  // The test never set ItemCode; the builder has taken it from the ledger row by the time GetSQL
  // returns.
  EXPECT_EQ(b.ItemCode, "PUMP");
  auto q = items::OpenCharQuery(sql);
  EXPECT_EQ(q->FieldByName("LOT").AsString(), "L1");
  EXPECT_EQ(q->FieldByName("QTY").AsFloat(), 4);

  items::TItemTransSqlBuilder missing;
  missing.AddItemHUno(987654321);
  try {
    missing.GetSQL();
    FAIL() << "no error for a row that is not in the ledger";
  } catch (const core::EVyxError& e) {
    EXPECT_EQ(std::string(e.what()), "Invalid Item Transaction ID(s): 987654321");
  }

  // Here the item is given first and the row belongs to PUMP, so the two disagree and GetSQL must
  // throw instead of picking one.
  items::TItemTransSqlBuilder other;
  other.ItemCode = "VALVE";
  other.AddItemHUno(pumpUno);
  try {
    other.GetSQL();
    FAIL() << "no error for rows of another item";
  } catch (const core::EVyxError& e) {
    EXPECT_NE(std::string(e.what()).find("Item ID 'VALVE' does not match Item Transaction ID(s):"), std::string::npos)
        << e.what();
  }
}

TEST_F(CharSqlBuildersTest, SummedTransactionsGroupByLocationAndValues) {
  DefineChar("LOT", TCharType::ctText);
  AddItem("PUMP");
  Assign("PUMP", "LOT");
  AddStock("PUMP", "A", 4, {{"LOT", "'L1'"}});
  AddStock("PUMP", "A", -4, {{"LOT", "'L1'"}});
  AddStock("PUMP", "A", 2, {{"LOT", "'L2'"}});
  AddStock("PUMP", "A", 3, {{"LOT", "'L2'"}});
  items::TItemTransSqlBuilder b;
  b.ItemCode = "PUMP";
  b.Summed = true;
  // L1 sums to 4 - 4 = 0 and is dropped, L2 sums to 2 + 3 = 5 and is the one row left.
  b.NonZeroOnly = true;
  auto q = items::OpenCharQuery(b.GetSQL());
  ASSERT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->FieldByName("LOT").AsString(), "L2");
  EXPECT_EQ(q->FieldByName("QTY").AsFloat(), 5);
}

TEST_F(CharSqlBuildersTest, OnHandOfAnItemWithoutCharacteristicsGroupsByLocationOnly) {
  AddItem("BOLT");
  AddStock("BOLT", "A", 5);
  AddStock("BOLT", "B", 2);
  AddStock("BOLT", "B", -2);
  core::TSelectBuilder b;
  items::BuildItemOnHandSql("BOLT", b);
  const std::string sql = b.GetSQL();
  EXPECT_NE(sql.find("0 HAS_CHARS"), std::string::npos) << sql;
  // HAVING straight after ITEMLOC shows that no characteristic column joined the grouping. It also
  // removes location B, where 2 - 2 = 0.
  EXPECT_NE(sql.find("GROUP BY I.ITEMCODE,IH.ITEMLOC HAVING"), std::string::npos) << sql;
  auto q = items::OpenCharQuery(sql);
  ASSERT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->FieldByName("ITEMLOC").AsString(), "A");
  EXPECT_EQ(q->FieldByName("QTYOH").AsFloat(), 5);
}

TEST_F(CharSqlBuildersTest, OnHandByCharacteristicsSumsEachCombination) {
  DefineChar("LOT", TCharType::ctText);
  DefineChar("COLOUR", TCharType::ctText);
  AddItem("PUMP");
  Assign("PUMP", "LOT");
  Assign("PUMP", "COLOUR");
  AddStock("PUMP", "A", 4, {{"LOT", "'L1'"}, {"COLOUR", "'RED'"}});
  AddStock("PUMP", "A", 1, {{"LOT", "'L1'"}, {"COLOUR", "'RED'"}});
  AddStock("PUMP", "A", 2, {{"LOT", "'L1'"}, {"COLOUR", "'BLUE'"}});
  core::TSelectBuilder b;
  items::BuildOnHandByCharsSelect("PUMP", b, "AND ITEMCHAR.CHARNAME <> 'COLOUR'");
  auto q = items::OpenCharQuery(b.GetSQL());
  ASSERT_EQ(q->RecordCount(), 1);  // COLOUR left out, so both colours sum together
  EXPECT_EQ(q->FieldByName("QTYOH").AsFloat(), 7);
  EXPECT_EQ(q->FieldByName("HAS_CHARS").AsInteger(), 1);
  EXPECT_EQ(q->FindField("COLOUR"), nullptr);

  // Without the extra condition both characteristics take part in the grouping, giving RED with 4
  // + 1 = 5 and BLUE with 2.
  core::TSelectBuilder all;
  items::BuildItemOnHandSql("PUMP", all);
  EXPECT_EQ(items::OpenCharQuery(all.GetSQL())->RecordCount(), 2);
}

TEST_F(CharSqlBuildersTest, ACharacteristicNameThatIsNoColumnNameNeverReachesTheStatement) {
  AddItem("PUMP");
  // Inserted directly and not through DefineChar, so the definition exists without a value column.
  // A column name cannot be bound as a parameter, which is why both builders have to reject such a
  // name before it becomes part of the SQL.
  Exec("INSERT INTO ITEMCHAR (CHARNAME, DESCRIPT, CTYPE, FIXED) VALUES ('QTY) FROM ITEM --', 'Bad', 'Text', 'F')");
  Exec("INSERT INTO ITEMUDF (ITEMCODE, UDFNAME, VARORFIX) VALUES ('PUMP', 'QTY) FROM ITEM --', 'F')");
  core::TSelectBuilder b;
  EXPECT_THROW(items::BuildItemOnHandSql("PUMP", b), core::EVyxError);
  items::TItemTransSqlBuilder t;
  t.ItemCode = "PUMP";
  EXPECT_THROW(t.GetSQL(), core::EVyxError);
}

}  // namespace
