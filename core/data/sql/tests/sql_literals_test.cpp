/*
 * Checks how values become SQL text: strings, numbers, currency, dates, flags, variants and
 * database fields, as well as the helpers that build conditions, CASE expressions and divisions.
 * The first tests compare the text itself, using a table of results and expected texts. The
 * LiteralsOnServer tests then send the literals to the database inside a SELECT and compare what
 * comes back with the value they were made from. The last fixture repeats part of this under a
 * locale with a decimal comma, which must not reach the SQL.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "core/data/sql/lists.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

using namespace core;
using base::Currency;
using base::EncodeDateTime;
using base::TDateTime;

namespace {

struct TextCase {
  std::string got, want;
};

// A mismatch does not stop the loop, and the message gives the position in the table, counted from
// 0, because the entries carry no name.
void ExpectAll(const std::vector<TextCase>& cases) {
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(SqlLiterals, StringsAndNulls) {
  // SqlStr only doubles the quotes and wraps the text, so semicolons and dashes stay as they are.
  // The OrNull forms for numbers take as second argument the value that stands for NULL. For
  // strings a blank text does, but blanks around other text are kept, as in ' a '.
  ExpectAll({
      {SqlStr("O'Brien"), "'O''Brien'"},
      {SqlStr(""), "''"},
      {SqlStr("''"), "''''''"},
      {SqlStr("a;b--c"), "'a;b--c'"},
      {SqlStrOrNull("  "), "NULL"},
      {SqlStrOrNull(""), "NULL"},
      {SqlStrOrNull(" a "), "' a '"},
      {SqlInt(0), "0"},
      {SqlInt(-42), "-42"},
      {SqlInt(std::numeric_limits<int32_t>::min()), "-2147483648"},
      {SqlIntOrNull(-1, -1), "NULL"},
      {SqlIntOrNull(5, -1), "5"},
      {SqlFloatOrNull(0, 0), "NULL"},
      {SqlFloatOrNull(1.5, 0), "1.5"},
      {SqlBool(true), "'T'"},
      {SqlBool(false), "'F'"},
      {BoolToTFText(true), "T"},
      {BoolToTFText(false), "F"},
      {BoolToActiveFlag(true), "A"},
      {BoolToActiveFlag(false), "I"},
      {SqlActiveFlag(true), "'A'"},
      {SqlActiveFlag(false), "'I'"},
  });
}

TEST(SqlLiterals, Floats) {
  // Trailing zeros and a sign on zero are dropped, so -0.004 at two decimals gives "0" and not
  // "-0". Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3. A negative number of
  // decimals acts like zero decimals.
  ExpectAll({
      {SqlFloat(2.0), "2"},
      {SqlFloat(-0.5), "-0.5"},
      {SqlFloat(12.5), "12.5"},
      {SqlFloat(0.1), "0.100000000000000006"},  // 18 significant digits of the double nearest 0.1
      {SqlFloat(-3.25), "-3.25"},
      {SqlFloat(0.0), "0"},
      {SqlFloat(-0.0), "0"},
      {SqlFloat(1e-25), "0"},  // below the 20th decimal
      {SqlFloat(123456789012.0), "123456789012"},
      {SqlFloat(1e20), "1E20"},  // 21 integer digits: the general format
      {FormatFloatDecimals(2.375, 2), "2.38"},
      {FormatFloatDecimals(2.375, 0), "2"},
      {FormatFloatDecimals(2.5, 0), "3"},
      {FormatFloatDecimals(-2.5, 0), "-3"},
      {FormatFloatDecimals(2.375, -1), "2"},
      {FormatFloatDecimals(0.5, 3), "0.5"},
      {FormatFloatDecimals(0.004, 2), "0"},
      {FormatFloatDecimals(-0.004, 2), "0"},
      {FormatFloatDecimals(9.999, 2), "10"},
      {FormatFloatDecimals(1.10, 4), "1.1"},
  });
}

TEST(SqlLiterals, CurrencyIsExact) {
  // The raw value counts ten-thousandths, so 12345 is 1.2345. The largest raw value has 19 digits,
  // more than a double can hold, so a detour through floating point would change its last digits.
  ExpectAll({
      {SqlCurrency(Currency::FromRaw(12345)), "1.2345"},
      {SqlCurrency(Currency::FromRaw(-5000)), "-0.5"},
      {SqlCurrency(Currency::FromInt(7)), "7"},
      {SqlCurrency(Currency::FromRaw(0)), "0"},
      {SqlCurrency(Currency::FromRaw(std::numeric_limits<int64_t>::max())), "922337203685477.5807"},
  });
}

TEST(SqlLiterals, DatesAndTimes) {
  const TDateTime t = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
  // Milliseconds follow a colon and are padded to three digits, so 45 is written as 045. Dates
  // before 1900 must keep their own time of day, as 23:59:59:999 on 1850/01/02 does.
  ExpectAll({
      {SqlDate(t), "'2024/03/05'"},
      {SqlTime(t), "'14:07:09:045'"},
      {SqlDateTime(t), "'2024/03/05 14:07:09:045'"},
      {SqlDateTime(EncodeDateTime(1899, 12, 30, 0, 0, 0, 0)), "'1899/12/30 00:00:00:000'"},
      {SqlDateTime(EncodeDateTime(1850, 1, 2, 23, 59, 59, 999)), "'1850/01/02 23:59:59:999'"},
      {SqlDateTimeOrNull(base::ZeroDate, base::ZeroDate), "NULL"},
      {SqlDateTimeOrNull(t, base::ZeroDate), "'2024/03/05 14:07:09:045'"},
  });
}

TEST(SqlLiterals, FlagTexts) {
  struct Case {
    const char* text;
    bool tf, active;
  };
  // The texts are not trimmed, so a leading blank makes both functions answer false. Letter case
  // does not matter, and "True" counts as well as "T". Anything that does not match, including an
  // empty text, is false.
  const Case cases[] = {{"T", true, false}, {"t", true, false}, {"True", true, false}, {" T", false, false},
                        {"", false, false}, {"   ", false, false}, {"F", false, false}, {"A", false, true},
                        {"a", false, true}, {" A", false, false}, {"I", false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(TFToBool(c.text), c.tf) << "'" << c.text << "'";
    EXPECT_EQ(AFlagToBool(c.text), c.active) << "'" << c.text << "'";
  }
}

TEST(SqlLiterals, Variants) {
  const TDateTime t = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
  // An empty variant and a Null one both give NULL. A 64-bit integer comes out quoted, unlike a
  // 32-bit one, and a date loses its time of day. SqlEqualsOrIsNull needs its own form for NULL
  // because "= NULL" is not true for any row in SQL.
  ExpectAll({
      {VariantToSqlLiteral(base::Variant()), "NULL"},
      {VariantToSqlLiteral(base::Variant::Null()), "NULL"},
      {VariantToSqlLiteral(base::Variant(7)), "7"},
      {VariantToSqlLiteral(base::Variant(2.5)), "2.5"},
      {VariantToSqlLiteral(base::Variant(Currency::FromRaw(12345))), "1.2345"},
      {VariantToSqlLiteral(base::Variant(t)), "'2024/03/05'"},  // the date only
      {VariantToSqlLiteral(base::Variant("it's")), "'it''s'"},
      {VariantToSqlLiteral(base::Variant(true)), "'T'"},
      {VariantToSqlLiteral(base::Variant(int64_t{5000000000})), "'5000000000'"},
      {SqlEqualsOrIsNull("A.X", base::Variant()), "A.X IS NULL"},
      {SqlEqualsOrIsNull("A.X", base::Variant::Null()), "A.X IS NULL"},
      {SqlEqualsOrIsNull("A.X", base::Variant("b")), "A.X = 'b'"},
  });
}

TEST(SqlExpressions, ConditionsAndCases) {
  TNameValueList cases;
  // The name becomes the WHEN part and the value the THEN part. Both are copied into the CASE
  // unchanged, so they must already be SQL literals with their quotes.
  cases.AddValue("'B'", "'Bought'");
  cases.AddValue("'M'", "'Made'");
  base::TStringList names{"O'Brien", "X"};
  // Operands get parentheses so that a sum passed in is divided as a whole. The CASE forms test
  // the divisor and yield the fallback when it is zero, while the ratio forms turn a zero divisor
  // into NULL and let COALESCE supply the fallback, which therefore also replaces a NULL operand.
  // In the percent forms the factor 100 applies to the fallback too, so a fallback of 1 means 100
  // percent.
  ExpectAll({
      {AppendWhereCondition("", "A = 1"), "WHERE A = 1"},
      {AppendWhereCondition("WHERE B = 2", "A = 1"), "WHERE B = 2 AND A = 1"},
      {AppendWhereCondition("WHERE B = 2", "  "), "WHERE B = 2"},
      {AppendWhereCondition(" ", " "), ""},
      {SqlParenthesize("   "), ""},
      {SqlParenthesize(" a + b "), "(a + b)"},
      {SqlAliasPrefix(" I "), "I."},
      {SqlAliasPrefix(""), ""},
      {SqlDivide("", ""), " / "},
      {SqlDivide("a", "b"), "(a) / (b)"},
      {SqlConcatWithSeparator({"A", "B", "C"}, ", "), "A||', '||B||', '||C"},
      {SqlConcatWithSeparator({"A"}, ", "), "A"},
      {SqlConcatWithSeparator({"A", "B"}), "A||B"},
      {SqlConcatWithSeparator({}, ", "), ""},
      {JoinSingleQuotedStrings(names), "'O''Brien', 'X'"},
      {JoinQuotedStrings(names, "\""), "\"O'Brien\", \"X\""},
      {SqlQuotedList({"a'b", "c"}), "'a''b', 'c'"},
      {JoinFloatLiterals({1.5, 2}, ""), "1.5, 2"},
      {JoinFloatLiterals({1.5, 2}, "'"), "'1.5', '2'"},
      {SqlCaseWhen("x", "y", "a", "b"), "CASE x WHEN y THEN a ELSE b END"},
      {SqlCaseIf(" c ", "a", "b"), "CASE WHEN (c) THEN a ELSE b END"},
      {SqlCaseFromList("I.KIND", cases, "'Other'"), "CASE I.KIND WHEN 'B' THEN 'Bought' WHEN 'M' THEN 'Made' ELSE 'Other' END"},
      {SqlCaseFromList("I.KIND", cases), "CASE I.KIND WHEN 'B' THEN 'Bought' WHEN 'M' THEN 'Made' END"},
      {SqlCaseBool("x", "y"), "CASE x WHEN y THEN 'T' ELSE 'F' END"},
      {SqlCaseBoolIf("c"), "CASE WHEN (c) THEN 'T' ELSE 'F' END"},
      {SqlCaseWhenTrue("f", "a", "b"), "CASE f WHEN 'T' THEN a ELSE b END"},
      {SqlCompareUnitCost("a", "b"), "SELECT COMPARE_RESULT FROM COMPARE_UNIT_COST((a),(b))"},
      {SqlCompareInvQty("a", "b"), "SELECT COMPARE_RESULT FROM COMPARE_INV_QTY((a),(b))"},
      {SqlSafeDivide("a", "b", "e"), "CASE WHEN ((b) <> 0) THEN ((a) / (b)) ELSE (e) END"},
      {SqlSafeDivideOrSelf("a", "b"), "CASE WHEN ((b) <> 0) THEN ((a) / (b)) ELSE (a) END"},
      {SqlSafeDivideCompared("a", "b", "e", "P"),
       "CASE WHEN ((SELECT COMPARE_RESULT FROM P((b),(0))) <> 0) THEN ((a) / (b)) ELSE (e) END"},
      {SqlPercentOrOne("a", "b", ""), "CASE WHEN ((b) <> 0) THEN ((a) / (b)) ELSE (1) END * 100"},
      {SqlUnitCostPercent("a", "b"),
       "CASE WHEN ((SELECT COMPARE_RESULT FROM COMPARE_UNIT_COST((b),(0))) <> 0) THEN ((a) / (b)) ELSE (1) END * 100"},
      {SqlSafeRatio("a", "b", "f"), "COALESCE(((a) / NULLIF((b),0)),(f))"},
      {SqlSafePercent("a", "b", "f"), "COALESCE(((a) / NULLIF((b),0)),(f)) * 100"},
      {SqlSafePercentOrZero("a", "b"), "COALESCE(((a) / NULLIF((b),0)),(0)) * 100"},
  });
  // The search is for the exact text, including the two blanks after the equals sign.
  EXPECT_NE(GetServiceJobTypesSql().find("CLASSGROUP =  'Service Jobs'"), std::string::npos);
  EXPECT_NE(GetMakeToStockJobTypesSql().find("CLASSGROUP = 'Make Jobs' AND INVOICEF = 'To-Stock'"), std::string::npos);
}

// ---- On the server: every literal, read back inside a SELECT, is the value it was made from.

class LiteralsOnServer : public testing_support::DbTest {
 protected:
  // Evaluates one expression on the server, using RDB$DATABASE because that system table has
  // exactly one row. The returned field belongs to the query in q_, so the reference is valid only
  // until the next call replaces that query; read the value before calling again.
  db::TField& Select(const std::string& expression) {
    q_ = std::make_unique<db::TQuery>();
    q_->SetDatabase(&Company());
    q_->SQL = "SELECT " + expression + " AS V FROM RDB$DATABASE";
    q_->Open();
    return q_->FieldByName("V");
  }
  std::unique_ptr<db::TQuery> q_;
};

TEST_F(LiteralsOnServer, DatesTimesWithMillisecondsAndDateTimes) {
  // The values cover a millisecond count that needs padding, the last millisecond of a year, a
  // leap day one millisecond after midnight and a date before 1900.
  const TDateTime values[] = {EncodeDateTime(2024, 3, 5, 14, 7, 9, 45), EncodeDateTime(1999, 12, 31, 23, 59, 59, 999),
                              EncodeDateTime(2000, 2, 29, 0, 0, 0, 1), EncodeDateTime(1850, 1, 2, 6, 30, 0, 500)};
  for (TDateTime t : values) {
    EXPECT_TRUE(base::SameDateTimeMs(Select("CAST(" + SqlDateTime(t) + " AS TIMESTAMP)").AsDateTime(), t))
        << SqlDateTime(t);
    EXPECT_TRUE(base::SameDateTimeMs(Select("CAST(" + SqlDate(t) + " AS DATE)").AsDateTime(), base::DateOf(t)))
        << SqlDate(t);
    // The "HH:NN:SS:ZZZ" form: the fourth part is read as milliseconds.
    EXPECT_TRUE(base::SameDateTimeMs(Select("CAST(" + SqlTime(t) + " AS TIME)").AsDateTime(), base::TimeOf(t)))
        << SqlTime(t);
  }
  // Asks the server for the part itself: ":045" has to mean 45 milliseconds, not 450.
  EXPECT_EQ(Select("EXTRACT(MILLISECOND FROM CAST(" + SqlTime(values[0]) + " AS TIME))").AsInteger(), 45);
}

TEST_F(LiteralsOnServer, FloatsAtTwentyDecimals) {
  // The list mixes fractions without a finite decimal form, such as one third, with small values
  // and with numbers that switch to the exponent format. SqlFloat stops at the 20th decimal, which
  // leaves 1.5e-7 with 14 significant digits, enough for such a short number.
  const double values[] = {0.1,   2.375,       -0.5,      1.0 / 3.0,  2.0 / 3.0, 123456.789, -98765.4321, 1e-5,
                           1.5e-7, 0.000123456, 1e15 + 0.5, 4.35,      1e20,      -2.5e25,   9.87654321e17, 0};
  for (double v : values) {
    const std::string literal = SqlFloat(v);
    // The comparison allows a difference of a few units in the last place, as the text passes
    // through a decimal conversion in each direction.
    EXPECT_DOUBLE_EQ(Select("CAST(" + literal + " AS DOUBLE PRECISION)").AsFloat(), v) << literal;
  }
}

TEST_F(LiteralsOnServer, CurrencyIntegersFlagsAndStrings) {
  // Both ends of the range are included, the lower one being one above the smallest 64-bit
  // integer. The raw integers are compared, so a loss of a single ten-thousandth would show.
  const int64_t raws[] = {12345, -5000, 0, 70000, 9223372036854775807LL, -9223372036854775807LL};
  for (int64_t raw : raws) {
    const std::string literal = SqlCurrency(Currency::FromRaw(raw));
    EXPECT_EQ(Select("CAST(" + literal + " AS NUMERIC(18,4))").AsCurrency().Raw(), raw) << literal;
  }
  for (int32_t i : {0, -1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()})
    EXPECT_EQ(Select("CAST(" + SqlInt(i) + " AS INTEGER)").AsInteger(), i);
  for (bool b : {true, false}) {
    EXPECT_EQ(Select(SqlBool(b)).AsString(), BoolToTFText(b));
    EXPECT_EQ(Select(SqlActiveFlag(b)).AsString(), BoolToActiveFlag(b));
    // Closes the circle for flags: a bool written as a literal, read from the server and parsed
    // again is the same bool.
    EXPECT_EQ(TFToBool(Select(SqlBool(b)).AsString()), b);
  }
  // Text with quotes, comment dashes or a whole statement inside must come back as plain data,
  // letters outside ASCII must survive the connection, and an empty string must stay a string,
  // unlike the blank text below that becomes NULL.
  for (const char* s : {"O'Brien", "''", "a'; DROP TABLE SETUP; --", "Zürich ß", ""})
    EXPECT_EQ(Select(SqlStr(s)).AsString(), s);
  EXPECT_TRUE(Select(SqlStrOrNull("  ")).IsNull());
}

TEST_F(LiteralsOnServer, FieldLiteralsReadBackTheFieldValues) {
  db::TQuery src;
  src.SetDatabase(&Company());
  // One column for each kind of field to be converted. The short aliases matter, because the loop
  // below uses each field name again to pick that column out of the same statement.
  src.SQL =
      "SELECT CAST('x''y' AS VARCHAR(10)) S, CAST(-7 AS SMALLINT) SI, CAST(123456 AS INTEGER) I, "
      "CAST(5000000000 AS BIGINT) BI, CAST(0.1 AS DOUBLE PRECISION) F, "
      "CAST(12.3456 AS NUMERIC(18,4)) C, CAST('2024-03-05' AS DATE) D, CAST('14:07:09.045' AS TIME) T, "
      "CAST('2024-03-05 14:07:09.045' AS TIMESTAMP) TS FROM RDB$DATABASE";
  src.Open();
  for (int i = 0; i < src.FieldCount(); ++i) {
    const db::TField& f = src.Fields(i);
    std::string literal;
    ASSERT_TRUE(FieldToSqlLiteral(&f, literal)) << f.FieldName;
    db::TQuery back;
    back.SetDatabase(&Company());
    // The server compares the literal with the original column, so no conversion on the client can
    // hide a difference. A literal that came out as NULL would fail too, since the comparison is
    // then unknown and the CASE falls to 0.
    back.SQL = "SELECT CASE WHEN " + literal + " = (SELECT " + f.FieldName + " FROM (" + src.SQL.Text() +
               ")) THEN 1 ELSE 0 END AS SAME FROM RDB$DATABASE";
    back.Open();
    EXPECT_EQ(back.Fields(0).AsInteger(), 1) << f.FieldName << ": " << literal;
  }
  std::string literal;
  // A missing field is answered with false, without touching the pointer.
  EXPECT_FALSE(FieldToSqlLiteral(nullptr, literal));
  // A boolean column is written as the program's flag.
  ASSERT_TRUE(FieldToSqlLiteral(&Select("CAST(TRUE AS BOOLEAN)"), literal));
  EXPECT_EQ(literal, "'T'");
}

// ---- A locale with a decimal comma changes nothing.

// A German locale for the process; built into a folder of its own (removed afterwards) when the system has
// none installed.
bool UseCommaLocale(std::string& madeFolder) {
  // When the system already has the locale, madeFolder stays empty, which tells TearDown that
  // there is nothing to delete.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8")) return true;
  madeFolder = testing_support::MakeTempFolder("brul-locale");
  const std::string cmd = "localedef -i de_DE -f UTF-8 " + madeFolder + "/de_DE.UTF-8 >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return false;
  // LOCPATH tells the C library where to look for locales, so it has to be set before setlocale is
  // tried again.
  setenv("LOCPATH", madeFolder.c_str(), 1);
  return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

// Runs the literal tests with a German locale set for the whole process. The locale comes after
// the base SetUp and is taken back before the base TearDown, so the fixture beneath starts and
// ends without it.
class CommaLocale : public LiteralsOnServer {
 protected:
  void SetUp() override {
    LiteralsOnServer::SetUp();
    // Skipping here leaves out the test body, but TearDown still runs and removes a folder that
    // was already made.
    if (!UseCommaLocale(folder_)) GTEST_SKIP() << "no de_DE locale could be made";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 2.5);
    ASSERT_STREQ(buf, "2,5");  // the locale is in force
  }
  void TearDown() override {
    // The locale is global to the process, so later tests would print decimal commas if it were
    // not put back. This also happens before its files are deleted.
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    LiteralsOnServer::TearDown();
  }
  std::string folder_;
};

TEST_F(CommaLocale, LiteralsKeepTheirFixedSeparators) {
  const TDateTime t = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
  // A comma would change the meaning of the SQL and not just its look: 1.5 and 2.25 written as
  // "1,5, 2,25" would be read as four values.
  ExpectAll({
      {SqlFloat(2.5), "2.5"},
      {SqlFloat(0.1), "0.100000000000000006"},
      {FormatFloatDecimals(2.375, 2), "2.38"},
      {SqlFloat(1e20), "1E20"},
      {SqlCurrency(Currency::FromRaw(12345)), "1.2345"},
      {JoinFloatLiterals({1.5, 2.25}), "1.5, 2.25"},
      {SqlDateTime(t), "'2024/03/05 14:07:09:045'"},
  });
  EXPECT_DOUBLE_EQ(Select("CAST(" + SqlFloat(2.5) + " AS DOUBLE PRECISION)").AsFloat(), 2.5);
}

}  // namespace
