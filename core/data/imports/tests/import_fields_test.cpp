// The field checks of an import: data types, rule order and outcomes, whole-file duplicates.
#include "core/data/imports/import_fields.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/data/tests/codes_fixture.h"

namespace {

using namespace core;

// Gives each test an empty dataset of type 10, since fields can't be added before the type is set.
// The error list is declared ahead of the dataset, which keeps a pointer to it.
class ImportFieldsTest : public ::testing::Test {
 protected:
  TImportErrorList errors;
  TImportDataset ds{&errors};
  void SetUp() override { ds.SetImportType(10); }
  // AddRow makes the new row current, so the last row given is the current one afterwards.
  void Rows(std::initializer_list<TStringArray> rows) {
    for (const TStringArray& r : rows) {
      ds.AddRow();
      for (const std::string& v : r) ds.AddValue(v);
    }
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (int i = 0; i < errors.Count(); ++i) out.push_back(errors.GetItem(i).Message);
    return out;
  }
};

// Blank and malformed texts have separate messages, and the OrBlank types accept the blank.
// Booleans must be exactly T or F, so a lower-case t fails. A length of -1 sets no limit.
TEST_F(ImportFieldsTest, EachTypeChecksItsTextAsTheTableSays) {
  struct Case {
    TImportFieldType type;
    int length;
    std::string text, message;
  };
  const Case cases[] = {
      {iftString, 50, std::string(50, 'x'), ""},
      {iftString, 50, std::string(51, 'x'), "Field longer than 50 characters"},
      // Characters, not bytes: five two-byte letters fit a length of five.
      {iftString, 5, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", ""},
      {iftBoolean, -1, "t", "Field not a valid boolean (T or F)"},
      {iftBoolean, -1, "", "Field not a valid boolean (T or F)"},
      {iftBoolean, -1, "F", ""},
      {iftInteger, -1, "12", ""},
      {iftInteger, -1, "1x", "Field not a valid integer"},
      {iftInteger, -1, "", "Blank field found where a valid integer was expected"},
      {iftIntegerOrBlank, -1, "", ""},
      {iftFloat, -1, "2.5", ""},
      {iftFloat, -1, "abc", "Field not a valid floating point"},
      {iftFloat, -1, "", "Blank field found where a valid floating point was expected"},
      {iftFloatOrBlank, -1, "", ""},
      {iftDate, -1, "2024-03-01", ""},
      {iftDate, -1, "nope", "Field not a valid date / timestamp"},
      {iftDate, -1, "", "Blank field found where a valid date / timestamp was expected"},
      {iftDateOrBlank, -1, "", ""},
      {iftBlob, -1, std::string(5000, 'y'), ""},
  };
  int id = 0;
  for (const Case& c : cases) {
    // The fields pile up in the dataset over the loop, but only the new one is checked, so earlier
    // ones add no results. The reference stays valid because the dataset holds each field by
    // pointer.
    TImportField& f = ds.AddField(id, "F" + std::to_string(id), c.length, false, c.type);
    ++id;
    f.Column = 0;
    // Makes the case's text row 0 again, the record number expected below.
    ds.ClearRows();
    Rows({{c.text}});
    errors.Clear();
    f.CheckRecord(ds, errors);
    if (c.message.empty()) {
      EXPECT_EQ(errors.Count(), 0) << c.text;
    } else {
      ASSERT_EQ(errors.Count(), 1) << c.text;
      EXPECT_EQ(errors.GetItem(0).Message, c.message);
      EXPECT_EQ(errors.GetItem(0).FieldName, f.Caption);
      EXPECT_EQ(errors.GetItem(0).RecordNo, 0);
    }
  }
}

// Rules run in the order they were added. A warning or an exception lets the next rule run, while
// an error result ends the checks of that field for the record.
TEST_F(ImportFieldsTest, ATypeFailureRunsNoRuleAWarningLetsTheNextRunAnExceptionIsLogged) {
  TImportField& f = ds.AddField(0, "Qty", -1, false, iftInteger);
  std::vector<std::string> ran;
  f.AddRule("Warn", [&](void*, TImportDataset&, TImportField&, TImportRuleResultRec& r) {
    ran.push_back("Warn");
    r.Kind = irWarning;
    r.Message = "careful";
  });
  f.AddRule("Boom", [&](void*, TImportDataset&, TImportField&, TImportRuleResultRec&) {
    ran.push_back("Boom");
    throw std::runtime_error("lost");
  });
  f.AddRule("Fail", [&](void*, TImportDataset&, TImportField&, TImportRuleResultRec& r) {
    ran.push_back("Fail");
    r.Kind = irError;
    r.Message = "bad";
  });
  // Comes after the rule that fails, so it must not run.
  f.AddRule("Never", [&](void*, TImportDataset&, TImportField&, TImportRuleResultRec& r) {
    ran.push_back("Never");
    r.Kind = irNone;
  });
  Rows({{"x"}, {"5"}});
  // Rows left row 1 current, so the check has to be moved back to "x", which fails as an integer
  // before any rule is reached.
  ds.SetRecNo(0);
  f.CheckRecord(ds, errors);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(Messages(), std::vector<std::string>{"Field not a valid integer"});
  errors.Clear();
  ds.SetRecNo(1);
  f.CheckRecord(ds, errors);
  EXPECT_EQ(ran, (std::vector<std::string>{"Warn", "Boom", "Fail"}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "careful", "Unexpected error while checking import rule (Boom):\r\n\r\nlost", "bad"}));
  EXPECT_EQ(errors.WarningCount(), 1);
  // The exception counts as an error too: Boom and Fail make two, and Warn is counted apart.
  EXPECT_EQ(errors.ErrorCountForRecord(1), 2);
  EXPECT_EQ(errors.ErrorCountForRecord(0), 0);
  // The rule set only kind and message; the record number is filled in by the check.
  EXPECT_EQ(errors.GetItem(2).RecordNo, 1);
}

TEST_F(ImportFieldsTest, TheDuplicateCheckIgnoresCaseAndSkipsTheHeadingLine) {
  TImportField& f = ds.AddField(0, "Customer Name", 50, true, iftString);
  f.AddDuplicateCheck();
  Rows({{"Acme"}, {"Acme"}, {"ACME"}, {"acme"}, {"Other"}});
  // Row 0 is taken as the heading and left out, so row 1 is the first "Acme" and only rows 2 and 3
  // repeat it. With row 0 counted there would be three errors.
  f.CheckGlobal(ds, errors, true);
  ASSERT_EQ(errors.ErrorCount(), 2);
  EXPECT_EQ(errors.GetItem(0).RecordNo, 2);
  EXPECT_EQ(errors.GetItem(1).RecordNo, 3);
  // The message quotes the repeated row's own spelling, not that of the first occurrence.
  EXPECT_EQ(errors.GetItem(0).Message, "Customer Name, \"ACME\", is a duplicate value");
}

TEST_F(ImportFieldsTest, ProgrammingErrorsRaiseWithTheirTexts) {
  TImportErrorList e2;
  TImportDataset fresh(&e2);
  EXPECT_THROW(fresh.AddField(0, "A", 1, false, iftString), std::exception);
  EXPECT_THROW(fresh.SetImportType(-2), std::exception);
  try {
    // SetUp has already set type 10, and a dataset takes its type once.
    ds.SetImportType(11);
    // Reached only if nothing was raised; FAIL records the failure and returns, so the catch below
    // doesn't hide it.
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "TImportDataset attempted to set the import type more than once");
  }
  TImportField& f = ds.AddField(0, "Name", 10, false, iftInteger);
  Rows({{"t"}});
  // Only a capital T reads as true. Other text gives false here instead of raising, unlike the
  // type check of a boolean field.
  EXPECT_FALSE(f.GetAsBoolean());
  try {
    (void)f.GetAsInteger();
    FAIL();
  } catch (const std::exception& e) {
    // rfind from position 0 tests for a prefix, as the conversion's own message follows and is not
    // pinned.
    EXPECT_EQ(std::string(e.what()).rfind("Unable to convert string data to integer from field, \"Name\"\r\nMessage:\r\n", 0), 0u);
  }
  f.Column = -1;
  try {
    (void)f.GetAsString();
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Unable to retreive data from unmapped field, \"Name\"");
  }
  EXPECT_EQ(f.GetTypeName(), "Integer");
  // The field was added with length 10, but an integer field shows no length.
  EXPECT_EQ(f.GetLengthText(), "---");
}

// The look-up reads a real table, so these tests need the database fixture.
class ImportForeignKeyTest : public core_tests::CodesTest {};

TEST_F(ImportForeignKeyTest, TheLookUpFindsTheValueAndTheBlankTolerantOnePassesBlanks) {
  Exec("INSERT INTO CUSTTYPE (CUSTTYPE) VALUES ('TRADE')");
  TImportErrorList errors;
  TImportDataset ds(&errors);
  ds.SetImportType(10);
  TImportField& strict = ds.AddField(0, "Type", 8, false, iftString);
  strict.AddForeignKeyCheck("CUSTTYPE", "CUSTTYPE");
  TImportField& loose = ds.AddField(1, "Type2", 8, false, iftString);
  loose.AddForeignKeyCheckAllowBlank("CUSTTYPE", "CUSTTYPE");
  // A new field starts at column 0, so the second one has to be pointed at its own column.
  loose.Column = 1;
  EXPECT_EQ(strict.Rules[0].Name, "CheckFK_CUSTTYPE_CUSTTYPE");
  EXPECT_EQ(loose.Rules[0].Name, "CheckFKNull_CUSTTYPE_CUSTTYPE");
  // AddRow makes each row current, so both fields check it at once. TRADE passes both, the blank
  // fails only the strict field, and RETAIL fails both: three errors, in the order strict on row
  // 1, strict on row 2, loose on row 2.
  for (const TStringArray& row : std::vector<TStringArray>{{"TRADE", "TRADE"}, {"", ""}, {"RETAIL", "RETAIL"}}) {
    ds.AddRow();
    for (const std::string& v : row) ds.AddValue(v);
    strict.CheckRecord(ds, errors);
    loose.CheckRecord(ds, errors);
  }
  ASSERT_EQ(errors.Count(), 3);
  EXPECT_EQ(errors.GetItem(0).Message, "Foreign Key violation.  Unabled to find value, \"\", in CUSTTYPE.CUSTTYPE");
  EXPECT_EQ(errors.GetItem(0).RecordNo, 1);
  EXPECT_EQ(errors.GetItem(1).RecordNo, 2);
  EXPECT_EQ(errors.GetItem(2).FieldName, "Type2");
}

}  // namespace
