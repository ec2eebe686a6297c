// The strict CSV grammar and the remembered column mappings.
#include "core/data/imports/csv_parser.h"

#include <gtest/gtest.h>

#include "core/data/docs/doc_store.h"
#include "core/data/tests/codes_fixture.h"

namespace {

using namespace core;

// One input with its expected outcome: message is empty on success, and rows is empty on failure
// because a failed parse must leave no rows behind.
struct ParseCase {
  std::string input;
  bool ok;
  std::string message;
  TStringArrayList rows;
};

// The end of the text matters: "c,d" without a line end is an error, while "c," at the very end is
// dropped and the complete rows before it are kept. A blank line is not skipped but counts as a
// row with the wrong number of fields.
TEST(CsvParser, TheGrammarGivesRowsOrTheFirstError) {
  const ParseCase cases[] = {
      {"a,\"b,\"\"c\"\r\n", true, "", {{"a", "b,\"c"}}},
      {"a,b\r\nc,d", false, "Unexpected end of file", {}},
      {"a,b\r\nc,", true, "", {{"a", "b"}}},
      {"  one  two  ,x\n", true, "", {{"one  two", "x"}}},
      {"\"q\"  ,x\n", true, "", {{"q", "x"}}},
      {"\"q\"x,y\n", false, "Unexpected char after quote", {}},
      {"a,b,\r\n", true, "", {{"a", "b", ""}}},
      {"a,b,\n", true, "", {{"a", "b", ""}}},
      {"a,b,c\n\nd,e,f\n", false, "Field Count Mismatch", {}},
      {"a\"b\n", false, "Quote found in non-Quoted field", {}},
      {"a\rb\n", false, "Expected LF after CR", {}},
      {"\"open\n", false, "Unexpected end of file", {}},
      {"\"closed\"", false, "Unexpected end of file", {}},
      {"", false, "Empty file", {}},
      {"\"multi\r\nline\",2\r\n", true, "", {{"multi\r\nline", "2"}}},
      {"\xEF\xBB\xBFx,y\n", true, "", {{"x", "y"}}},
      // Not UTF-8: read as Windows-1252.
      {"caf\xE9,\x80\n", true, "", {{"caf\xC3\xA9", "\xE2\x82\xAC"}}},
  };
  TImportErrorList errors;
  TCSVParser parser(&errors);
  parser.UseHeadingLine = false;
  parser.Dataset().SetImportType(10);
  // One parser takes all the inputs in turn, so each case also checks that rows and Message of the
  // previous one are gone.
  for (const ParseCase& c : cases) {
    EXPECT_EQ(parser.ParseText(c.input), c.ok) << c.input;
    EXPECT_EQ(parser.Message, c.message) << c.input;
    // Fatal on a mismatch, because the loop below asks for rows up to the expected count.
    ASSERT_EQ(parser.Dataset().RowCount(), static_cast<int>(c.rows.size())) << c.input;
    for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(parser.Dataset().GetRow(static_cast<int>(r)), c.rows[r]);
  }
}

TEST(CsvParser, WithoutAnImportTypeNothingIsRead) {
  TImportErrorList errors;
  TCSVParser parser(&errors);
  // The text itself is well formed; it is refused because the dataset's type is still -1.
  EXPECT_FALSE(parser.ParseText("a\n"));
  EXPECT_EQ(parser.Message, "Attempted to import CSV data with ImportType not set.");
}

TEST(CsvParser, TheKeyIgnoresOrderCaseSpacingAndTheLastHeading) {
  TImportErrorList errors;
  TCSVParser parser(&errors);
  parser.UseHeadingLine = false;
  parser.Dataset().SetImportType(10);
  auto key = [&](const std::string& text) {
    EXPECT_TRUE(parser.ParseText(text));
    return parser.GetHeaderHash();
  };
  // Both texts reduce to CITY,NAME: trimmed, upper-cased, sorted, and without the last heading, so
  // Phone against Fax makes no difference.
  const std::string k = key("Name,City,Phone\n");
  EXPECT_EQ(k, key(" city , NAME,Fax\n"));
  EXPECT_NE(k, key("Name,Town,Phone\n"));
  // Pinned: stored keys were made this way, so the sort and the comma text must not drift.
  EXPECT_EQ(k, "1a0f80840efdbd2249cbec0fd1c58b0a");  // MD5 of CITY,NAME
  TMD5Digest digest;
  // A heading with a space is put in double quotes before hashing; X, as the last heading, is left
  // out.
  CalcMD5OfString("\"CUSTOMER NAME\"", digest);
  EXPECT_EQ(key("Customer Name,X\n"), MD5DigestToHex(digest));
}

class CsvMappingTest : public core_tests::CodesTest {
 protected:
  TImportErrorList errors;
  TCSVParser parser{&errors};
  void SetUp() override {
    CodesTest::SetUp();
    // The type must come first: AddField raises without one.
    parser.Dataset().SetImportType(10);
    parser.Dataset().AddField(0, "Customer Name", 50, true, iftString);
    parser.Dataset().AddField(13, "City", 50, false, iftString);
    parser.Dataset().AddField(17, "Phone", 20, false, iftString);
  }
  TImportField& F(int i) { return parser.Dataset().Field(i); }
};

TEST_F(CsvMappingTest, ASavedMappingComesBackForTheSameHeadingsInAnotherOrder) {
  ASSERT_TRUE(parser.ParseText("Name,Town,Phone no,Last\r\nAcme,Leeds,1,z\r\n"));
  F(0).Column = 0;
  F(1).Column = 1;
  // An unmapped field stores no mapping, hence two rows below for three fields.
  F(2).Column = -1;
  parser.SaveMapping();
  EXPECT_EQ(Number("select count(*) from IMPORTMAPPING"), 2);
  EXPECT_EQ(Text("select IMPORTMAPPING_COLHDR from IMPORTMAPPING where IMPORTMAPPING_IMPFIELDID = 13"), "TOWN");
  // Column 3 is a value no remembered mapping gives, so the columns checked below can only have
  // been set by ParseText.
  F(0).Column = 3;
  F(1).Column = 3;
  F(2).Column = 3;
  // Same headings in another order and case, with another last one, so the key matches. NAME is
  // now at 2 and TOWN at 0.
  ASSERT_TRUE(parser.ParseText(" town ,PHONE NO,name,Other\r\nLeeds,1,Acme,q\r\n"));
  EXPECT_EQ(F(0).Column, 2);
  EXPECT_EQ(F(1).Column, 0);
  EXPECT_EQ(F(2).Column, -1);  // nothing remembered for it
}

TEST_F(CsvMappingTest, ARememberedHeadingNoLongerPresentKeepsTheColumnAndSavingReplacesOtherTypes) {
  ASSERT_TRUE(parser.ParseText("Name,Town,Last\r\n"));
  F(0).Column = 0;
  F(1).Column = 1;
  F(2).Column = -1;
  const std::string key = parser.GetHeaderHash();
  // Both rows carry this file's key. The first belongs to import type 7 and field 0, the second to
  // the current type 10 and field 13.
  Exec("INSERT INTO IMPORTMAPPING VALUES (1, 'NAME', 7, '" + key + "', 0)");
  Exec("INSERT INTO IMPORTMAPPING VALUES (2, 'GONE', 10, '" + key + "', 13)");
  // Differs from the 1 set above, so a kept column can be told from one looked up again.
  F(1).Column = 2;
  parser.UseHeadingLine = true;
  ASSERT_TRUE(parser.ParseText("Name,Town,Last\r\n"));
  EXPECT_EQ(F(0).Column, -1);  // only a mapping of another import type
  EXPECT_EQ(F(1).Column, 2);   // "GONE" is not a heading of this file
  F(0).Column = 0;
  // Saving replaces what is stored under this key whatever its type: the type 7 row and "GONE" go,
  // and fields 0 and 13 are written anew.
  parser.SaveMapping();
  EXPECT_EQ(Number("select count(*) from IMPORTMAPPING where IMPORTMAPPING_IMPTYPE = 7"), 0);
  EXPECT_EQ(Number("select count(*) from IMPORTMAPPING where IMPORTMAPPING_IMPTYPE = 10"), 2);
}

}  // namespace
