/*
 * Pins down the string helpers: searching and cutting by position, replacing, quoting, padding,
 * comparing, and turning numbers, booleans and dates into text and back. Positions count from 1
 * and 0 means not found. Parsers come in forms that raise EConvertError, return false or take a
 * default, and the tests feed them input that is almost right to fix where acceptance ends. Most
 * tests are tables of inputs and expected results, so a new rule usually means a new row.
 */
#include "platform/base/strings.h"

#include <gtest/gtest.h>

#include <clocale>

#include "platform/base/exception.h"
#include "platform/base/utf8_length.h"

using namespace base;

TEST(Strings, Utf8LeftCountsCharactersAndNeverSplitsOne) {
  const struct {
    const char* text;
    size_t count;
    const char* left;
  } cases[] = {
      {"Zürich Bank", 2, "Zü"},        // a two-byte character kept whole
      {"Zürich Bank", 1, "Z"},
      {"€100 deposit", 1, "€"},        // three bytes, one character
      {"abc", 10, "abc"},              // shorter than the limit
      {"abc", 0, ""},
      {"", 5, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base::Utf8Left(c.text, c.count), c.left) << c.text << " " << c.count;
    // The limit is counted in characters, so the result may hold more bytes than the count but
    // never more characters.
    EXPECT_LE(base::Utf8Length(base::Utf8Left(c.text, c.count)), c.count);
  }
  // There are 39 letters here. With two é after them the text has 41 characters in 43 bytes, so a
  // limit of 40 drops exactly one é.
  const std::string forty(39, 'x');
  EXPECT_EQ(base::Utf8Left(forty + "éé", 40), forty + "é");  // a byte cut would have left half an é
}

TEST(Strings, PosIsOneBasedAndZeroWhenAbsent) {
  struct Case {
    const char* sub;
    const char* s;
    int expected;
  };
  // An empty search string is reported as not found, though one could argue that it occurs at
  // position 1.
  const Case cases[] = {{"a", "abc", 1}, {"c", "abc", 3},    {"bc", "abc", 2}, {"x", "abc", 0},
                        {"", "abc", 0},  {"abcd", "abc", 0}, {"A", "abc", 0},  {"a", "", 0}};
  for (const Case& c : cases) EXPECT_EQ(Pos(c.sub, c.s), c.expected) << c.sub << " in " << c.s;
}

TEST(Strings, PosExSearchesFromOffset) {
  EXPECT_EQ(PosEx("a", "abca", 1), 1);
  // The search starts at the offset, but the result still counts from the start of the string.
  // Offsets below 1 or past the end find nothing.
  EXPECT_EQ(PosEx("a", "abca", 2), 4);
  EXPECT_EQ(PosEx("a", "abca", 4), 4);
  EXPECT_EQ(PosEx("a", "abca", 5), 0);
  EXPECT_EQ(PosEx("a", "abca", 0), 0);
  EXPECT_EQ(PosEx("ca", "abca", 3), 3);
}

TEST(Strings, CopyClampsOutOfRange) {
  struct Case {
    int index, count;
    const char* expected;
  };
  // An index below 1 is treated as 1 without shortening the count, so -5 with 2 still gives "ab".
  // A count past the end stops at the end, and a negative one gives an empty string.
  const Case cases[] = {{1, 3, "abc"}, {2, 2, "bc"},  {4, 10, "de"}, {5, 1, "e"}, {6, 1, ""},      {100, 1, ""},
                        {0, 2, "ab"},  {-5, 2, "ab"}, {1, 0, ""},    {1, -1, ""}, {3, 1000, "cde"}};
  for (const Case& c : cases) EXPECT_EQ(Copy("abcde", c.index, c.count), c.expected) << c.index << "," << c.count;
  EXPECT_EQ(Copy("", 1, 1), "");
}

TEST(Strings, LastDelimiter) {
  // The first argument is a set of characters, not a substring: the last of either slash is the
  // backslash at position 4.
  EXPECT_EQ(LastDelimiter("/\\", "a/b\\c.txt"), 4);
  EXPECT_EQ(LastDelimiter(".", "noext"), 0);
}

TEST(Strings, StringReplaceFlags) {
  EXPECT_EQ(StringReplace("a-b-c", "-", "+"), "a+b-c");
  EXPECT_EQ(StringReplace("a-b-c", "-", "+", rfReplaceAll), "a+b+c");
  EXPECT_EQ(StringReplace("Abc abc ABC", "abc", "x", rfReplaceAll), "Abc x ABC");
  EXPECT_EQ(StringReplace("Abc abc ABC", "abc", "x", rfReplaceAll | rfIgnoreCase), "x x x");
  // Ignoring case and replacing all are separate flags. Without rfReplaceAll only the first match
  // changes, here "Abc".
  EXPECT_EQ(StringReplace("Abc abc", "ABC", "x", rfIgnoreCase), "x abc");
  // Replaced text is not searched again, so this terminates and does not grow without end.
  EXPECT_EQ(StringReplace("aa", "a", "aa", rfReplaceAll), "aaaa");
  // Matches are taken from the left and do not overlap: the first two letters become b and the
  // third is left over.
  EXPECT_EQ(StringReplace("aaa", "aa", "b", rfReplaceAll), "ba");
  // An empty pattern would match everywhere, so the text is returned unchanged.
  EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");
  EXPECT_EQ(StringReplace("abc", "abc", "", rfReplaceAll), "");
}

TEST(Strings, QuotedAndDequoted) {
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(QuotedStr(""), "''");
  EXPECT_EQ(QuotedStr("say \"hi\"", '"'), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(DequotedStr("'it''s'"), "it's");
  // Reading ends at the closing quote and what follows is dropped. Text that does not start with a
  // quote is returned whole, and a missing closing quote is tolerated.
  EXPECT_EQ(DequotedStr("'ab'cd"), "ab");
  EXPECT_EQ(DequotedStr("plain"), "plain");
  EXPECT_EQ(DequotedStr("'open"), "open");
  // A lone quote is the telling case: quoted it becomes four quotes, and the middle pair must
  // collapse back into one.
  for (const char* s : {"", "'", "''", "a'b''c", "x"}) EXPECT_EQ(DequotedStr(QuotedStr(s)), s);
}

TEST(Strings, StartsEndsContains) {
  EXPECT_TRUE(StartsText("AB", "abc"));
  // The prefix is longer than the text, so the length has to be checked before any characters are
  // compared. EndsText faces the same case with "xabc".
  EXPECT_FALSE(StartsText("abcd", "abc"));
  EXPECT_TRUE(StartsText("", "abc"));
  EXPECT_TRUE(EndsText("BC", "abc"));
  EXPECT_FALSE(EndsText("ab", "abc"));
  EXPECT_FALSE(EndsText("xabc", "abc"));
  EXPECT_TRUE(ContainsText("Hello World", "o w"));
  EXPECT_FALSE(ContainsText("Hello", "World"));
  EXPECT_TRUE(StartsStr("ab", "abc"));
  EXPECT_FALSE(StartsStr("AB", "abc"));
  EXPECT_FALSE(StartsStr("abcd", "abc"));
  EXPECT_TRUE(EndsStr("bc", "abc"));
  EXPECT_FALSE(EndsStr("BC", "abc"));
  EXPECT_TRUE(ContainsStr("abc", "b"));
  EXPECT_FALSE(ContainsStr("abc", "B"));
}

TEST(Strings, IntToHexUsesTheTypesWidth) {
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(0), "0");
  EXPECT_EQ(IntToHex(0, 2), "00");
  EXPECT_EQ(IntToHex(0xABCDEF, 2), "ABCDEF");
  // The second argument is only a minimum number of digits. A negative number shows every bit of
  // its own type, so -1 as a 32-bit int gives eight digits, and the int16_t below gives four.
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHex(int64_t{-1}), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(IntToHex(int16_t{-2}), "FFFE");
  EXPECT_EQ(IntToHex(uint64_t{0x8000000000000000}), "8000000000000000");
}

TEST(Strings, PaddingAndRepeats) {
  EXPECT_EQ(StringOfChar('-', 3), "---");
  EXPECT_EQ(StringOfChar('-', 0), "");
  EXPECT_EQ(StringOfChar('-', -2), "");
  // A negative count gives an empty string; converted to an unsigned size it would ask for a huge
  // one.
  EXPECT_EQ(PadLeft("42", 5, '0'), "00042");
  EXPECT_EQ(PadRight("ab", 4), "ab  ");
  // The width is a minimum, so longer text is never cut.
  EXPECT_EQ(PadLeft("toolong", 3), "toolong");
  EXPECT_EQ(PadRight("toolong", 3), "toolong");
}

TEST(Strings, Booleans) {
  // True is written as -1 unless words are asked for. StrToBool takes both forms, and numbers
  // other than 0 as true.
  EXPECT_EQ(BoolToStr(true), "-1");
  EXPECT_EQ(BoolToStr(false), "0");
  EXPECT_EQ(BoolToStr(true, true), "True");
  EXPECT_TRUE(StrToBool("true"));
  EXPECT_FALSE(StrToBool("FALSE"));
  EXPECT_TRUE(StrToBool("-1"));
  EXPECT_TRUE(StrToBool("2"));
  EXPECT_FALSE(StrToBool("0"));
  EXPECT_THROW(StrToBool("yes please"), EConvertError);
  EXPECT_TRUE(StrToBoolDef("?", true));
}

TEST(Strings, FormatWrapsFmt) {
  EXPECT_EQ(Format("{}-{:03d}", "A", 7), "A-007");
  EXPECT_EQ(Format("{:.2f}", 2.5), "2.50");
  std::string runtime_format = "{} of {}";
  // fmt checks literal format strings at compile time, so one known only at run time must be
  // wrapped in fmt::runtime.
  EXPECT_EQ(Format(fmt::runtime(runtime_format), 1, 2), "1 of 2");
}

TEST(Strings, SplitStringKeepsEmptyPieces) {
  using Pieces = std::vector<std::string>;
  EXPECT_EQ(SplitString("a,b;c", ",;"), (Pieces{"a", "b", "c"}));
  // Three separators make four pieces, the last one empty. The empty string is the exception: it
  // gives no pieces rather than one empty piece.
  EXPECT_EQ(SplitString("a,,b,", ","), (Pieces{"a", "", "b", ""}));
  EXPECT_EQ(SplitString(",", ","), (Pieces{"", ""}));
  EXPECT_EQ(SplitString("abc", ","), (Pieces{"abc"}));
  EXPECT_EQ(SplitString("", ","), Pieces{});
}

TEST(Strings, TrimAndCase) {
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(TrimLeft("  x "), "x ");
  EXPECT_EQ(TrimRight("  x "), "  x");
  EXPECT_EQ(Trim("   "), "");
  // The ß has the same bytes on both sides; only ASCII letters differ in case here.
  EXPECT_TRUE(SameText("Straße-Ab", "straße-aB"));
  EXPECT_FALSE(SameText("ab", "abc"));
  // Ignoring case puts a before B, while CompareStr below goes by byte, where 'a' is 97 and 'B' is
  // 66.
  EXPECT_LT(CompareText("apple", "BANANA"), 0);
  EXPECT_GT(CompareText("b", "A"), 0);
  EXPECT_LT(CompareText("ab", "ABC"), 0);
  EXPECT_GT(CompareStr("a", "B"), 0);  // by byte: lower case after upper
  EXPECT_EQ(UpperCase("abc-xyz1"), "ABC-XYZ1");
}

TEST(Strings, IntegerParsing) {
  int32_t v = 0;
  EXPECT_TRUE(TryStrToInt(" 42 ", v));
  EXPECT_EQ(v, 42);
  EXPECT_TRUE(TryStrToInt("+7", v));
  EXPECT_EQ(v, 7);
  // The lowest value has a magnitude one above INT32_MAX, so a parser that read the digits as a
  // positive int and then negated them would overflow.
  EXPECT_TRUE(TryStrToInt("-2147483648", v));
  EXPECT_EQ(v, INT32_MIN);
  // Each of these is close to a number: a sign alone, two signs, trailing letters, hex, a space
  // inside, or 2147483648, one past the largest 32-bit value. Nothing is parsed in part.
  for (const char* bad : {"", " ", "+", "-", "+-5", "1.5", "12a", "2147483648", "0x10", "1 2"})
    EXPECT_FALSE(TryStrToInt(bad, v)) << bad;
  EXPECT_THROW(StrToInt("abc"), EConvertError);
  EXPECT_EQ(StrToIntDef("abc", -3), -3);
  EXPECT_EQ(StrToInt64Def("9223372036854775807", 0), INT64_MAX);
}

TEST(Strings, FloatParsingAndPrinting) {
  double v = 0;
  EXPECT_TRUE(TryStrToFloat(" 1.5 ", v));
  EXPECT_DOUBLE_EQ(v, 1.5);
  EXPECT_TRUE(TryStrToFloat("-1E3", v));
  EXPECT_DOUBLE_EQ(v, -1000);
  EXPECT_TRUE(TryStrToFloat("+.25", v));
  EXPECT_DOUBLE_EQ(v, 0.25);
  // Words for infinity and not-a-number are refused, though the C library's strtod would take
  // them, so parsed values stay finite.
  for (const char* bad : {"", "abc", "1,5", "+-1", "inf", "nan", "-INF", "1.2.3"})
    EXPECT_FALSE(TryStrToFloat(bad, v)) << bad;
  EXPECT_THROW(StrToFloat("x"), EConvertError);

  struct Case {
    double value;
    const char* text;
  };
  // Output keeps 15 significant digits, which hides the rounding error of 0.1 + 0.2 and gives one
  // third fifteen 3s. 1E14 still fits in 15 digits and is written plainly, while 1E15 needs 16 and
  // gets an exponent. Small numbers switch to one between 0.0001 and 1E-5, and minus zero loses
  // its sign.
  const Case cases[] = {{0, "0"},
                        {-0.0, "0"},
                        {1.5, "1.5"},
                        {0.1 + 0.2, "0.3"},
                        {100, "100"},
                        {1e15, "1E15"},
                        {1e14, "100000000000000"},
                        {1e-5, "1E-5"},
                        {0.0001, "0.0001"},
                        {-2.5e-7, "-2.5E-7"},
                        {123456.789, "123456.789"},
                        {1.0 / 3, "0.333333333333333"}};
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.text;
  // These values need no more than 15 digits, so the printed text is enough to get them back.
  for (double d : {1.5, -1234.5678, 1e-9, 3.14159265358979}) EXPECT_DOUBLE_EQ(StrToFloat(FloatToStr(d)), d);
}

TEST(Strings, DateTimeText) {
  TDateTime dt = EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
  EXPECT_EQ(DateToStr(dt), "2024-03-05");
  EXPECT_EQ(TimeToStr(dt), "14:07:09");
  EXPECT_EQ(DateTimeToStr(dt), "2024-03-05 14:07:09");
  // At midnight the time is left out altogether, and the parser reads a bare date as midnight, so
  // the pair still round-trips.
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), "2024-03-05");
  EXPECT_TRUE(SameDateTimeMs(StrToDateTime(DateTimeToStr(dt)), dt));
}

TEST(Strings, StrToDateTimeForms) {
  struct Case {
    const char* text;
    int y, mo, d, h, mi, s, ms;
  };
  // The digits after the point are a fraction of a second, not a count of milliseconds, so ".5"
  // means 500.
  const Case cases[] = {{"2024-03-05", 2024, 3, 5, 0, 0, 0, 0},
                        {"2024/3/5", 2024, 3, 5, 0, 0, 0, 0},
                        {" 2024-03-05 14:07 ", 2024, 3, 5, 14, 7, 0, 0},
                        {"2024-03-05 14:07:09", 2024, 3, 5, 14, 7, 9, 0},
                        {"2024-03-05 14:07:09.5", 2024, 3, 5, 14, 7, 9, 500},
                        {"2024-03-05 14:07:09.123", 2024, 3, 5, 14, 7, 9, 123},
                        {"1899-12-29 06:00:00", 1899, 12, 29, 6, 0, 0, 0}};
  for (const Case& c : cases) {
    TDateTime out;
    ASSERT_TRUE(TryStrToDateTime(c.text, out)) << c.text;
    EXPECT_TRUE(SameDateTimeMs(out, EncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms))) << c.text;
  }
  TDateTime out;
  // Both date separators must be the same, the day must exist in its month, the time needs a space
  // before it, a point needs digits after it, and a time without a date is refused.
  for (const char* bad : {"", "2024-03", "2024-03/05", "2024-02-30", "2024-03-05x", "2024-03-05 25:00",
                          "2024-03-05 12:00 pm", "2024-03-0512:00", "2024-03-05 12:00:00.", "12:30:00"})
    EXPECT_FALSE(TryStrToDateTime(bad, out)) << bad;
  EXPECT_THROW(StrToDateTime("soon"), EConvertError);
}

// setlocale returns a pointer to storage that a later call may overwrite, so the current name is
// copied into a string before the locale changes.
TEST(Strings, NumbersIgnoreTheCLocale) {
  // A Qt program takes LC_NUMERIC from the environment; stored and shown numbers must still use '.'.
  std::string saved = setlocale(LC_NUMERIC, nullptr);
  if (!setlocale(LC_NUMERIC, "de_DE.UTF-8") && !setlocale(LC_NUMERIC, "de_DE")) GTEST_SKIP() << "no German locale";
  // All conversions run while the comma locale is active, but their results are checked only after
  // it is restored, so later tests in the same process do not inherit it.
  std::string text = FloatToStr(1.5);
  double back = 0;
  bool parsed = TryStrToFloat("2.25", back);
  setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(text, "1.5");
  EXPECT_TRUE(parsed);
  EXPECT_DOUBLE_EQ(back, 2.25);
}

TEST(Strings, XmlEscapeWritesEntitiesAndKeepsWhatItIsTold) {
  struct Case {
    std::string in;
    bool quotes, lineBreaks;
    std::string out;
  } cases[] = {
      {"a & b < c > d", true, false, "a &amp; b &lt; c &gt; d"},
      {"say \"hi\"", true, false, "say &quot;hi&quot;"},
      {"say \"hi\"", false, false, "say \"hi\""},
      {"two\nlines", true, false, "two\nlines"},
      {"two\nlines", true, true, "two&#10;lines"},
      {"caf\xc3\xa9 &amp;", true, false, "caf\xc3\xa9 &amp;amp;"},  // UTF-8 passes; an entity is escaped again
  };
  // The input is taken as plain text, so the ampersand of an existing entity is escaped too.
  // Ampersands added by the escaping itself must not be: "<" has to give "&lt;" and not
  // "&amp;lt;".
  for (const Case& c : cases) EXPECT_EQ(base::XmlEscape(c.in, c.quotes, c.lineBreaks), c.out) << c.in;
}
