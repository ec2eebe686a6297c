/*
 * Drives the bill of material import from end to end: comma-separated text goes in through the
 * file reader or the import window, and the tests read back the error list, dialogs, printed
 * report and company tables. The two reader tests need neither window nor database. The rest share
 * a fixture whose helpers write a temporary file, open the window, map columns by heading name and
 * run the check pass. A click on the import button runs the check first and, if it finds no
 * errors, asks before writing. Dialog scripts must exist before the call that raises the dialogs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apps/brulrpt/bom_import_file.h"
#include "apps/brulrpt/bom_import_window.h"
#include "apps/brulrpt/rpt_utils.h"
#include "apps/brulrpt/tests/printed_texts.h"
#include "apps/brulrpt/tests/window_test.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/tests/company_rows.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace brulrpt;
using brulrpt_test::Has;
using brulrpt_test::Printed;
using core_test::ExecCommitted;
using core_test::SelectRows;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;
using ui::TMsgDlgType;

namespace {

// Joins the values of a record with bars so that a whole file compares as a list of strings. The
// bar goes before every value but the first, so an empty last value still shows as a bar at the
// end.
std::vector<std::string> ReadAll(const std::string& text) {
  TBomImportFile file(text);
  std::vector<std::string> values, records;
  // Next() returns false at the end of the data, which an empty line can bring before the end of
  // the text.
  while (file.Next(values)) {
    std::string joined;
    for (size_t i = 0; i < values.size(); ++i) joined += (i ? "|" : "") + values[i];
    records.push_back(joined);
  }
  return records;
}

// Outside quotes a record may end in CR LF, in LF alone or at the end of the text. Inside quotes
// the CR LF pair comes out as a single CR, so the first case expects z, CR, w within one value. An
// empty first line leaves no records at all.
TEST(BomImportFile, RecordsAndValues) {
  struct {
    const char* text;
    std::vector<std::string> records;
  } cases[] = {
      // A quoted value with a comma, a doubled quote and a line break.
      {"A,B\r\n\"x, y\"\"z\r\nw\",2\r\n", {"A|B", "x, y\"z\rw|2"}},
      // A stray quote drops what follows up to the next quote and keeps that
      // one.
      {"A\n\"ab\"xy\"cd\",1\n", {"A", "ab\"cd|1"}},
      // Values are trimmed; a quote inside an unquoted value is a character; a
      // trailing comma adds a value.
      {"A\n  a b ,c\"d,\n", {"A", "a b|c\"d|"}},
      // An empty line ends the data.
      {"A\n1\n\n2\n", {"A", "1"}},
      {"\nA\n", {}},
      {"A,B", {"A|B"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadAll(c.text), c.records) << c.text;
  }
}

// A point is the one decimal sign accepted. A comma makes the text invalid whether it was meant as
// a decimal sign (1,5) or between thousands (1,000), so neither can be misread as another number.
// Blanks around the number are allowed, but trailing letters, empty text and inf are refused.
TEST(BomImportFile, NumbersReadTheSameInEveryLocale) {
  struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {{"1.5", true, 1.5},  {" -2 ", true, -2}, {"+3", true, 3},   {"1e2", true, 100}, {"1,5", false, 0},
               {"1,000", false, 0}, {"", false, 0},     {"abc", false, 0}, {"inf", false, 0},  {"2x", false, 0}};
  for (const auto& c : cases) {
    // Reset for each case. The value is compared after a successful read and not otherwise, so
    // nothing here fixes what a refused text leaves in v.
    double v = 0;
    EXPECT_EQ(ReadImportNumber(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

// P1 and P2 are made, C1 and C2 bought, BOTH is an item and a descriptor, CTO
// is made to order, D1 is a descriptor. WC1 works in house, SUB is a
// subcontractor's work centre, OLD is not in use.
class BomImport : public brulrpt_test::WindowTest {
 protected:
  BomImport() : WindowTest("BOMIMP") {}
  // The base set-up comes first because the statements below run on the company database it
  // provides.
  void SetUp() override {
    WindowTest::SetUp();
    folder_ = testing_support::MakeTempFolder("brul-bomimp");
    // Later tests compare against these numbers. The default revision A and work centre WC1 fill
    // what a file leaves out, the unit cost has no decimals, and both MRPSETUP flags start as T.
    // The WC_PROCESS values 1.5, 2 and 3 and the SUBCON_PROCESS values 7.5 and 4 come back in the
    // routing rows.
    for (const char* sql : {
             "insert into BOMDEFAULT (BOMDEFAULT_ID, METHOD, DEFAULT_PROCESS) "
             "values (1, 'A', 'DEFAULT')",
             "update SETUP set DEFAULTWKC = 'WC1', DEFOPERATION = null, "
             "DECIMAL_UNIT_COST = 0",
             "update MRPSETUP set MRPSETUP_AUTOCALCLEADDAYS_ON = 'T', "
             "MRPSETUP_MAXBOMLEVEL_ON = 'T'",
             "insert into ITEM (ITEMCODE, DESCRIPT, UOM, MORP) values ('P1', "
             "'Parent one', 'EA', 'M')",
             "insert into ITEM (ITEMCODE, DESCRIPT, UOM, MORP) values ('P2', "
             "'Parent two', 'BOX', 'M')",
             "insert into ITEM (ITEMCODE, DESCRIPT, UOM, MORP) values ('C1', "
             "'Tube', 'M', 'P')",
             "insert into ITEM (ITEMCODE, DESCRIPT, UOM, MORP) values ('C2', "
             "'Bolt', 'EA', 'P')",
             "insert into ITEM (ITEMCODE, DESCRIPT, UOM, MORP) values ('BOTH', "
             "'Item side', 'EA', 'P')",
             "insert into ITEM (ITEMCODE, DESCRIPT, UOM, MORP, MAKETOORDER) "
             "values ('CTO', 'Custom', 'EA', 'M', 'T')",
             "insert into DESCRIPT (ID, DESCRIPT, UNIT, TYPES) values ('BOTH', "
             "'Descriptor side', 'KG', 'Paint')",
             "insert into DESCRIPT (ID, DESCRIPT, UNIT, TYPES) values ('D1', "
             "'Labour', 'HR', 'Labour')",
             "insert into WORKCENTER (WORKCENTERNAME, ISOUTSIDE, WC_ACTIVE) "
             "values ('WC1', 'F', 'T')",
             "insert into WORKCENTER (WORKCENTERNAME, ISOUTSIDE, WC_ACTIVE, "
             "SUPPNAME) values ('SUB', 'T', 'T', 'Acme')",
             "insert into WORKCENTER (WORKCENTERNAME, ISOUTSIDE, WC_ACTIVE) "
             "values ('OLD', 'F', 'F')",
             "insert into WC_PROCESS (WORKCENTERNAME, PROCESS_ID, SETUPHOURS, "
             "UTILIZATION, PARTSHOUR)"
             " values ('WC1', 'DEFAULT', 1.5, 2, 3)",
             "insert into SUBCON_PROCESS (WORKCENTERNAME, PROCESS_ID, COST, "
             "LEADTIME) values ('SUB', 'DEFAULT', 7.5, 4)",
         })
      ExecCommitted(Company(), sql);
  }
  // The folder goes with all the files WriteFile() put in it, before the base takes down the rest.
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    WindowTest::TearDown();
  }
  // The counter gives each file of a test its own name (import1.csv, import2.csv), so a second
  // file cannot replace one that a window has already opened.
  std::string WriteFile(const std::string& text) {
    const std::string path = folder_ + "/import" + std::to_string(++files_) + ".csv";
    // Binary mode keeps the line breaks as the test wrote them; text mode on Windows would turn LF
    // into CR LF. The stream is a temporary, so the file is flushed and closed before the path is
    // returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The code chooses the mode: BOMIMP imports component lines and IMPROUT imports routings. It is
  // put into the run arguments before the window is created and is also handed to the window
  // itself.
  TfrmMainBOMIMP* Open(const std::string& code = "BOMIMP") {
    RunArgs().Code = code;
    auto* w = ui::Create<TfrmMainBOMIMP>(nullptr, code);
    // EXPECT and not ASSERT, since the ASSERT macros return without a value and so do not compile
    // in a function that returns a pointer.
    EXPECT_TRUE(w->Start());
    w->Show();
    return w;
  }
  // The window with the file opened and each field mapped to the heading column
  // of the same name.
  TfrmMainBOMIMP* OpenWith(const std::string& text, const std::string& code = "BOMIMP", bool heading = true) {
    TfrmMainBOMIMP* w = Open(code);
    // The box must be set before the file is opened, because a successful open disables it.
    w->chkHeading->SetChecked(heading);
    {
      // This script ends with the block, so the caller can set up one of its own for the dialogs
      // that follow.
      TScriptedDialogs dialogs;
      dialogs.Expect(TMsgDlgType::mtInformation, "Successfully test-opened", ui::mrOk);
      EXPECT_TRUE(w->OpenImportFile(WriteFile(text)));
    }
    // Columns are counted from 0 here but from 1 in ChooseYourData(), where 0 clears the entry;
    // the first heading column is therefore choice 1. Heading() gives the names of the first line
    // even with the box off, so the mapping also works when that line counts as data.
    for (size_t c = 0; c < w->Heading().size(); ++c) {
      const int row = w->FieldRow(w->Heading()[c]);
      // A heading name that belongs to no import field has a negative row and stays unmapped.
      if (row >= 0) w->ChooseYourData(row, static_cast<int>(c) + 1);
    }
    return w;
  }
  // Runs the check pass alone, which writes nothing, and returns its result: false once an error
  // was found. The text has to be part of the closing summary, so a test can name just the counts
  // it cares about.
  bool Check(TfrmMainBOMIMP* w, const std::string& summaryContaining) {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtInformation, summaryContaining, ui::mrOk);
    // Always() is set on these two because whether they appear depends on what the check finds.
    // Answering No leaves the report unprinted.
    dialogs.Expect(TMsgDlgType::mtInformation, "Because errors were detected", ui::mrOk).Always();
    dialogs.Expect(TMsgDlgType::mtConfirmation, "print the error/warnings report", ui::mrNo).Always();
    return w->RunImport(TBomImportMode::Check);
  }
  // Gives the first entry with this error number, on the given record or, with 0, on any record; 0
  // is free for this because records count from 1. The pointer leads into the window's own list,
  // so use it before the list changes or the window is freed.
  const TBomImportError* Find(TfrmMainBOMIMP* w, int number, int recNo = 0) {
    for (const TBomImportError& e : w->Errors())
      if (e.ENum == number && (recNo == 0 || e.RecNo == recNo)) return &e;
    return nullptr;
  }
  // The count comes back as text, so compare it with "1" and not 1. Adding two counts joins them:
  // no rows in two tables gives "00", which still serves for a before and after comparison.
  std::string Count(const char* table) { return SelectRows(Company(), std::string("select count(*) from ") + table); }

  std::string folder_;
  int files_ = 0;
};

// The limit is inclusive: 100 columns open and 101 are refused. The first line alone decides, so a
// file that starts with an empty line has no columns even though a heading follows on the second
// line.
TEST_F(BomImport, TheHeadingDecidesWhetherTheFileCanBeUsed) {
  std::string hundred, hundredOne;
  // Builds C1,C2 and so on up to C100, with a comma before each name but the first.
  for (int i = 1; i <= 100; ++i) hundred += (i > 1 ? "," : "") + std::string("C") + std::to_string(i);
  hundredOne = hundred + ",C101";
  struct {
    std::string text;
    const char* message;
  } cases[] = {{hundredOne + "\n", "The import file has more than 100 data columns so cannot be used."},
               {"\nPITEMCODE\n", "The import file has no data columns so cannot be used."},
               {"", "The import file has no data columns so cannot be used."}};
  for (const auto& c : cases) {
    // Each case has a window of its own, so the disabled import button below cannot be left over
    // from an earlier case.
    TfrmMainBOMIMP* w = Open();
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtWarning, c.message, ui::mrOk);
    EXPECT_FALSE(w->OpenImportFile(WriteFile(c.text)));
    EXPECT_FALSE(w->btnImport->Enabled());
    w->Free();
  }
  TfrmMainBOMIMP* w = Open();
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtInformation, "Successfully test-opened the import file.\r100 data columns", ui::mrOk);
  EXPECT_TRUE(w->OpenImportFile(WriteFile(hundred + "\n")));
  EXPECT_TRUE(w->btnImport->Enabled());
  EXPECT_FALSE(w->chkHeading->Enabled());
  // The entry at index 99 carries the number 100, so the numbers shown to the user count from 1.
  EXPECT_EQ(w->ColumnEntries().at(99), "100 - C100");
  // The clearing entry comes first in the pick list, which agrees with choice 0 of
  // ChooseYourData() emptying the cell.
  EXPECT_EQ(w->colYourData->PickList.front(), "<clear current entry>");
}

// Opens the file without OpenWith(), which would map the columns at once. The check is refused
// twice, first with nothing mapped and then with USAGE still missing, and both times before any
// record is processed.
TEST_F(BomImport, TheMappingMustCoverTheRequiredFields) {
  TfrmMainBOMIMP* w = Open();
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtInformation, "Successfully", ui::mrOk);
    ASSERT_TRUE(w->OpenImportFile(WriteFile("PITEMCODE,CITEMCODE,USAGE\nP1,C1,1\n")));
  }
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtWarning, "No columns have been mapped.", ui::mrOk);
    EXPECT_FALSE(w->RunImport(TBomImportMode::Check));
  }
  w->ChooseYourData(w->FieldRow("PITEMCODE"), 1);
  w->ChooseYourData(w->FieldRow("CITEMCODE"), 2);
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtWarning, "One or more of the required columns have not been mapped.", ui::mrOk);
  EXPECT_FALSE(w->RunImport(TBomImportMode::Check));
  // Clearing an entry empties the cell and moves on.
  w->ChooseYourData(w->FieldRow("CITEMCODE"), 0);
  // FieldRow() turns a field name into its index in Fields(), the same row number that
  // ChooseYourData() takes.
  EXPECT_EQ(w->Fields()[static_cast<size_t>(w->FieldRow("CITEMCODE"))].YourData, "");
}

// One record for each kind of problem, with the record number in the margin. The heading is not
// counted, so NOPE is on record 1. Record 1 gives two entries for its one missing parent, numbers
// 2 and 50.
TEST_F(BomImport, TheCheckPassReportsEveryProblemAndWritesNothing) {
  TfrmMainBOMIMP* w = OpenWith(
      "PITEMCODE,CITEMCODE,USAGE,INVTYPE\n"
      "NOPE,C1,1,\n"                              // 1: parent missing
      "P1,C1,-2,\n"                               // 2: usage not above 0
      "P1,C2,,\n"                                 // 3: usage blank
      "P1,C2,1,X\n"                               // 4: bad type, found in the items
      "P1,BOTH,1,\n"                              // 5: item and descriptor
      "P1,CTO,1,S\n"                              // 6: made to order
      "P1,GHOST,1,D\n"                            // 7: not a descriptor
      "P1234567890123456789012345678901,C1,1,\n"  // 8: parent too long
      "\n"
      "NOPE2,C1,1,\n");  // after the blank line: not read
  // Both counts are joined as text, which is enough to show that neither table changed.
  const std::string before = Count("BOMLIST") + Count("BOMDEL");
  // Eight records, since the empty line ends the data before NOPE2 is reached. The single warning
  // is the component found as both item and descriptor on record 5.
  EXPECT_FALSE(Check(w, "Error checking is complete:\r\r8 records processed\r1 warnings\r"));
  EXPECT_EQ(Count("BOMLIST") + Count("BOMDEL"), before);
  // BadVal is the text for the report and not always the text of the file: the usage of -2 on
  // record 2 is listed as 0, and the blank usage on record 3 as <blank>.
  struct {
    int number, recNo;
    const char* bad;
  } expected[] = {{2, 1, "NOPE"},    {50, 1, "NOPE"},  {4, 2, "0"},
                  {4, 3, "<blank>"}, {14, 4, "X"},     {8, 5, ""},
                  {74, 6, "CTO"},    {11, 7, "GHOST"}, {53, 8, "P1234567890123456789012345678901"}};
  for (const auto& e : expected) {
    const TBomImportError* found = Find(w, e.number, e.recNo);
    ASSERT_NE(found, nullptr) << e.number;
    // The list keeps at most 30 characters. The parent on record 8 has 32, a P and 31 digits, so
    // the expected text is cut in the same way; the shorter ones pass through substr unchanged.
    EXPECT_EQ(found->BadVal, std::string(e.bad).substr(0, 30)) << e.number;
  }
  EXPECT_EQ(Find(w, 13, 4),
            nullptr);  // "X" is looked up in both tables and found
  // Type W counts as a warning and E as an error. Only errors make the check fail.
  EXPECT_EQ(Find(w, 8, 5)->EType, "W");
  for (const TBomImportError& e : w->Errors()) EXPECT_LT(e.RecNo, 9);
  // Compares neighbours. Equal record numbers are allowed, because record 1 has two entries.
  for (size_t i = 1; i < w->Errors().size(); ++i) EXPECT_LE(w->Errors()[i - 1].RecNo, w->Errors()[i].RecNo);
  EXPECT_EQ(BomImportMessage(*Find(w, 53, 8)), "Data too long for: BOM PARENT (Max=30)");
  EXPECT_EQ(w->lblErrors->Caption(), std::to_string(w->ErrorCount) + " errors");

  // The report prints every entry in record order with its description.
  TScriptedDialogs dialogs;
  // Check() answered No to the report question, so the report is made here by a direct call.
  w->PrintErrorReport();
  ASSERT_NE(w->ErrorReport(), nullptr);
  const std::vector<std::string> t = Printed(*w->ErrorReport());
  for (const char* text :
       {"Bill of Materials Import - Error Report", "Data too long for: BOM PARENT (Max=30)", "ERROR", "warn",
        "Usage qty cannot be 0 or negative", "<blank>", "Component in mult tables (SD) - check type after import",
        "If ANY line of a BOM has an error, NO lines of that BOM will be "
        "imported.  It is all lines "
        "or none for each BOM."})
    EXPECT_TRUE(Has(t, text)) << text;
}

// The mapping is still made by heading name, but the first line is now processed as record 1 and
// the count is 2 instead of 1.
TEST_F(BomImport, WithoutTheHeadingBoxTheHeadingIsData) {
  TfrmMainBOMIMP* w = OpenWith("PITEMCODE,CITEMCODE,USAGE\nP1,C1,1\n", "BOMIMP", false);
  EXPECT_FALSE(Check(w, "2 records processed"));
  // The heading is a bill of its own whose parent is not an item.
  ASSERT_NE(Find(w, 2, 1), nullptr);
  EXPECT_EQ(Find(w, 2, 1)->BadVal, "PITEMCODE");
  EXPECT_NE(Find(w, 50, 1), nullptr);
  // Both errors concern the missing parent. The unknown component CITEMCODE and the word USAGE in
  // place of a number add none on this record.
  EXPECT_EQ(w->ErrorCount, 2);
}

// Revision A of P1 already has a component line, so the file may not add to it. P2 on record 1 is
// a valid bill, yet it is not written either: an error anywhere in the check ends the run before
// the import.
TEST_F(BomImport, AnExistingRevisionWithLinesBlocksTheFile) {
  ExecCommitted(Company(),
                "insert into BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD, "
                "BOM_TYPE) values (1, 'P1', 'A', 'B')");
  ExecCommitted(Company(),
                "insert into BOMMASTER (BOMMNO, BOMLNO, METHOD, "
                "PITEMCODE) values (11, 1, 'A', 'P1')");
  ExecCommitted(Company(),
                "insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, "
                "CITEMCODE, INVTYPE, USAGE) values "
                "(101, 11, 'P1', 'C1', 'S', 1)");
  TfrmMainBOMIMP* w = OpenWith("PITEMCODE,CITEMCODE,USAGE,REVISION\nP2,C1,1,\nP1,C2,1,A\nP1,C1,2,\n");
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtInformation, "3 records processed", ui::mrOk);
  dialogs.Expect(TMsgDlgType::mtInformation, "Because errors were detected", ui::mrOk);
  dialogs.Expect(TMsgDlgType::mtConfirmation, "print the error/warnings report", ui::mrNo);
  w->btnImportClick();  // the import is never offered
  // Searched without a record number, so the next check shows which record carries the first entry
  // with this number.
  ASSERT_NE(Find(w, 3), nullptr);
  EXPECT_EQ(Find(w, 3)->RecNo,
            2);  // the blank revision of record 3 is the default A: one bill
  EXPECT_EQ(w->ErrorCount, 1);
  // Still the one line and the one bill inserted above.
  EXPECT_EQ(Count("BOMDEL"), "1");
  EXPECT_EQ(Count("BOMLIST"), "1");
}

// The records of P1 and P2 are mixed on purpose. Lines are numbered in tens within each bill, so
// P1 gets 10, 20 and 30 from records 1, 3 and 4, while P2 starts again at 10.
TEST_F(BomImport, TheImportNumbersLinesWritesBillsAndSwitchesTheFlagsBack) {
  TfrmMainBOMIMP* w = OpenWith(
      "PITEMCODE,CITEMCODE,USAGE,SCRPERCE,NOTES\n"
      "P1,C1,2,5.5,\"first, line\"\n"
      "P2,D1,1,,\n"
      "P1,BOTH,3,,\n"
      "P1,C2,4,,\n");
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtInformation, "Error checking is complete", ui::mrOk);
  // Asked twice because the warning on BOTH is raised in the check pass and again in the import
  // pass. A warning does not stop the import.
  dialogs.Expect(TMsgDlgType::mtConfirmation, "print the error/warnings report", ui::mrNo).Times(2);
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Would you like to import the data now?", ui::mrYes);
  dialogs.Expect(TMsgDlgType::mtInformation, "Import is complete:\r\r4 records processed\r1 warnings\r0 errors",
                 ui::mrOk);
  w->btnImportClick();
  EXPECT_FALSE(w->Visible());  // a successful import closes the window
  // SelectRows() puts commas between values and bars between rows, so the comma in "first, line"
  // belongs to one NOTES value. BOTH is taken as the item, with type S and unit EA, and not as the
  // descriptor with unit KG. D1 takes its type Labour and unit HR from the descriptor table.
  EXPECT_EQ(SelectRows(Company(),
                       "select D.PITEMCODE, D.CITEMCODE, D.LINNO, "
                       "D.USAGE, D.SCRPERCE, D.INVTYPE, D.DESCTYPE,"
                       " D.UOM, D.METHOD, D.FIXORVAR, D.INOUT, "
                       "coalesce(D.NOTES, '-') from BOMDEL D"
                       " order by D.PITEMCODE, D.LINNO"),
            "P1,C1,10,2,5.5,S,Stock,M,A,V,Input,first, "
            "line|P1,BOTH,20,3,0,S,Stock,EA,A,V,Input,-|"
            "P1,C2,30,4,0,S,Stock,EA,A,V,Input,-|P2,D1,10,1,0,D,Labour,HR,A,V,"
            "Input,-");
  // The file names no revision, operation or work centre. The bills get default revision A, one
  // operation 10 with sequence 10, and the default work centre WC1. The unit is that of the parent
  // item, EA for P1 and BOX for P2.
  EXPECT_EQ(SelectRows(Company(),
                       "select L.PITEMCODE, L.DEFAULTMETHOD, L.BOM_TYPE, L.INVTYPE, L.UOM, "
                       "M.METHOD,"
                       " M.METHOD_STATUS, M.UOM, M.COMPBATCH, O.OPERNAME, O.WORKCENTERNAME, "
                       "O.SQUENCES"
                       " from BOMLIST L join BOMMASTER M on M.BOMLNO = L.BOMLNO"
                       " join OPERATIONBOM O on O.BOMMNO = M.BOMMNO order by L.PITEMCODE"),
            "P1,A,B,,EA,A,P,EA,1,10,WC1,10|P2,A,B,,BOX,A,P,BOX,1,10,WC1,10");
  // Every line hangs on its revision's operation.
  EXPECT_EQ(SelectRows(Company(),
                       "select count(*) from BOMDEL D join "
                       "OPERATIONBOM O on O.UNIID = D.OPERUNIID"
                       " and O.BOMMNO = D.BOMMNO"),
            "4");
  // Both flags must read T again after the run; a flag left at F would stop the next import, as
  // the following test shows.
  EXPECT_EQ(SelectRows(Company(),
                       "select MRPSETUP_AUTOCALCLEADDAYS_ON, "
                       "MRPSETUP_MAXBOMLEVEL_ON from MRPSETUP"),
            "T,T");
}

// One flag of the two is enough to stop the run. The check pass still succeeds and the import
// question is still asked, so the refusal comes after the user has said Yes.
TEST_F(BomImport, AFlagAlreadyOffStopsTheImport) {
  ExecCommitted(Company(), "update MRPSETUP set MRPSETUP_MAXBOMLEVEL_ON = 'F'");
  TfrmMainBOMIMP* w = OpenWith("PITEMCODE,CITEMCODE,USAGE\nP1,C1,2\n");
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtInformation, "Error checking is complete", ui::mrOk);
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Would you like to import the data now?", ui::mrYes);
  dialogs.Expect(TMsgDlgType::mtError,
                 "ERROR: Cannot check for circular BOM references.  Auto lead "
                 "days calculation is already turned "
                 "OFF.  No data will be imported.",
                 ui::mrOk);
  w->btnImportClick();
  EXPECT_TRUE(w->Visible());
  // The refusal must not leave a transaction open, since the window stays on screen and can be
  // used again.
  EXPECT_FALSE(w->Database.InTransaction());
  EXPECT_EQ(Count("BOMLIST"), "0");
  // The flags stay as they were found: the one that was off is not switched on, and the other is
  // not left off.
  EXPECT_EQ(SelectRows(Company(),
                       "select MRPSETUP_AUTOCALCLEADDAYS_ON, "
                       "MRPSETUP_MAXBOMLEVEL_ON from MRPSETUP"),
            "T,F");
}

// The loop runs P1 to P2 to P1. Neither half is wrong by itself, so the check pass finds nothing
// and the loop shows up in the import pass. The third record, a new revision B of P2, is harmless
// but is lost with the rest.
TEST_F(BomImport, ALoopRollsEverythingBack) {
  // P2 already uses P1; the file makes P1 use P2 and also brings a harmless
  // bill.
  ExecCommitted(Company(),
                "insert into BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD, "
                "BOM_TYPE) values (1, 'P2', 'A', 'B')");
  ExecCommitted(Company(),
                "insert into BOMMASTER (BOMMNO, BOMLNO, METHOD, "
                "PITEMCODE) values (11, 1, 'A', 'P2')");
  ExecCommitted(Company(),
                "insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, "
                "CITEMCODE, INVTYPE, USAGE) values "
                "(101, 11, 'P2', 'P1', 'S', 1)");
  TfrmMainBOMIMP* w = OpenWith("PITEMCODE,CITEMCODE,USAGE,REVISION\nP1,C1,1,\nP1,P2,1,\nP2,C2,1,B\n");
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtInformation, "Error checking is complete", ui::mrOk);
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Would you like to import the data now?", ui::mrYes);
  // The expected text stops at P because the loop may be reported from P1 or from P2. For the same
  // reason the entry is compared with CircularParent and not with a fixed code.
  dialogs.Expect(TMsgDlgType::mtError, "ERROR: Circular BOM reference was found\r\rParent BOM: P", ui::mrOk);
  dialogs.Expect(TMsgDlgType::mtWarning, "ERRORS WERE DETECTED.", ui::mrOk);
  // Answered Yes, so that the report exists when it is read further down.
  dialogs.Expect(TMsgDlgType::mtConfirmation, "print the error/warnings report", ui::mrYes);
  w->btnImportClick();
  const TBomImportError* loop = Find(w, 71);
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->BadVal, w->CircularParent);
  EXPECT_FALSE(w->CircularProblem.empty());
  EXPECT_EQ(loop->RecNo, 3);  // the last record the run read
  EXPECT_TRUE(Has(Printed(*w->ErrorReport()), "Circular BOM reference was found"));
  EXPECT_FALSE(w->Visible());
  // Just the line and the revision inserted above remain, so the harmless bill was rolled back as
  // well.
  EXPECT_EQ(Count("BOMDEL"), "1");
  EXPECT_EQ(Count("BOMMASTER"), "1");
  // The rollback path has to bring the flags back too, not just the successful import.
  EXPECT_EQ(SelectRows(Company(),
                       "select MRPSETUP_AUTOCALCLEADDAYS_ON, "
                       "MRPSETUP_MAXBOMLEVEL_ON from MRPSETUP"),
            "T,T");
}

// Sequence numbers must be unique within one bill: 10 twice under P1 is an error on record 2,
// while 10 under P2 on record 3 is not. Set-up hours on a subcontract sequence are refused when
// above zero, so 0 passes and 0.5 fails.
TEST_F(BomImport, RoutingChecks) {
  TfrmMainBOMIMP* w = OpenWith(
      "PITEMCODE,STAGEID,WORKCENTERNAME,SETUPHOURS,MACHINESID,UTILIZATION,"
      "LEADTIME\n"
      "P1,10,WC1,,,,\n"          // 1
      "P1,10,WC1,,,,\n"          // 2: the same sequence again
      "P2,10,WC1,,,,\n"          // 3: the same sequence in another bill
      "P2,20,SUB,0,,,\n"         // 4: zero set-up hours on a subcontract sequence
      "P2,30,SUB,0.5,,,\n"       // 5
      "P2,40,OLD,,,,\n"          // 6: not in use
      "P2,50,NONE,,,,\n"         // 7
      "P2,60,WC1,-1,M9,1.5,2\n"  // 8
      "P2,,WC1,,,,\n",           // 9
      "IMPROUT");
  EXPECT_EQ(w->Caption(), "Import Routings");
  EXPECT_FALSE(Check(w, "9 records processed"));
  // Record 8 has four separate errors, so one bad value does not end the checks of its record. For
  // numbers 57 and 58 BadVal holds the title of the field instead of its value.
  struct {
    int number, recNo;
    const char* bad;
  } expected[] = {{47, 2, "10"}, {57, 5, "Setup Hours"}, {68, 6, "OLD"}, {22, 7, "NONE"},
                  {33, 8, "-1"}, {23, 8, "M9"},          {35, 8, "1.5"}, {58, 8, "Days to Next (subcon)"},
                  {45, 9, ""}};
  for (const auto& e : expected) {
    const TBomImportError* found = Find(w, e.number, e.recNo);
    ASSERT_NE(found, nullptr) << e.number;
    EXPECT_EQ(found->BadVal, e.bad) << e.number;
  }
  // Records 1, 3 and 4 are the valid ones and must have no entry at all, not even a warning.
  for (const TBomImportError& e : w->Errors())
    EXPECT_TRUE(e.RecNo != 1 && e.RecNo != 3 && e.RecNo != 4) << e.ENum << " on " << e.RecNo;
}

// Blank routing fields are filled from the work centre. Sequence 10 takes 1.5, 2 and 3 from WC1's
// process row, uses its own number as description and gets a multiplier of 1. Sequence 20 keeps
// its description and multiplier from the file and takes supplier Acme and lead time 4 from SUB,
// with COST 8 and SUPPPRICE 3.
TEST_F(BomImport, RoutingRowsTakeTheWorkCentreValues) {
  TfrmMainBOMIMP* w = OpenWith(
      "PITEMCODE,STAGEID,WORKCENTERNAME,SUPPMULTIPLIER,DESCRIPT_2,BACKFLUSH\n"
      "P1,10,WC1,,,Actual\n"
      "P1,20,SUB,3,Plating,\n",
      "IMPROUT");
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtInformation, "Error checking is complete", ui::mrOk);
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Would you like to import the data now?", ui::mrYes);
  dialogs.Expect(TMsgDlgType::mtInformation, "Import is complete", ui::mrOk);
  w->btnImportClick();
  // 7.5 at no decimals is 8; over the multiplier of 3, 2.67 is 3.
  EXPECT_EQ(SelectRows(Company(),
                       "select STAGE, DESCRIPT, WORKCENTERNAME, PROCESS_ID, "
                       "ISOUTSIDE, SETUPHOURS, UTILIZATION,"
                       " PARTSHOUR, BACKFLUSH, SUPPNAME, LEADTIME, COST, "
                       "SUPPPRICE, SUPPUOM, SUPPMULTIPLIER"
                       " from BOMSTAGES order by STAGE"),
            "10,10,WC1,DEFAULT,F,1.5,2,3,F,,0,0,0,,1|20,Plating,SUB,DEFAULT,T,"
            "0,100,0,F,Acme,4,8,3,EA,3");
  // A routing import writes sequences and no component lines.
  EXPECT_EQ(Count("BOMDEL"), "0");
}

// Each statement takes away one default, and Start() must then fail with the message for that
// default. The window is created directly, because Open() expects the start to succeed.
TEST_F(BomImport, StartUpNeedsTheBillDefaults) {
  struct {
    const char* sql;
    const char* code;
    const char* message;
  } cases[] = {{"delete from BOMDEFAULT", "BOMIMP", "BOM Setup Defaults have not yet been established"},
               {"update BOMDEFAULT set METHOD = ''", "BOMIMP", "The Default Revision has not yet been specified"},
               {"update BOMDEFAULT set DEFAULT_PROCESS = null", "IMPROUT", "The Default Process has not yet been"},
               {"update SETUP set DEFAULTWKC = null", "BOMIMP", "The default Work Center has not yet been specified"}};
  for (const auto& c : cases) {
    ExecCommitted(Company(), c.sql);
    auto* w = ui::Create<TfrmMainBOMIMP>(nullptr, c.code);
    {
      TScriptedDialogs dialogs;
      dialogs.Expect(TMsgDlgType::mtError, c.message, ui::mrOk);
      EXPECT_FALSE(w->Start()) << c.sql;
    }
    w->Free();
    // Deleted and inserted again instead of updated, because the first case removes the row and an
    // update would then change nothing. Without this step the next case would fail on the default
    // lost in this one.
    ExecCommitted(Company(), "delete from BOMDEFAULT");
    ExecCommitted(Company(),
                  "insert into BOMDEFAULT (BOMDEFAULT_ID, METHOD, "
                  "DEFAULT_PROCESS) values (1, 'A', 'DEFAULT')");
    ExecCommitted(Company(), "update SETUP set DEFAULTWKC = 'WC1'");
  }
}

// The text is built from a list of field rows, so the test can pass a changed copy while the
// window's own rows stay intact.
TEST_F(BomImport, TheOverviewListsTheFieldsAndPrintsOnlyWhenConfirmed) {
  TfrmMainBOMIMP* w = Open();
  std::vector<TBomImportFieldRow> fields = w->Fields();
  // Row 1 is BOM TYPE. Its Info is nothing but blanks, which must count as empty and leave the
  // field out of the detailed part.
  fields[1].Info = "   ";
  const std::string text = TfrmDispRTF::OverviewText(fields);
  // Searching backwards from position 0 can match at the very start and nowhere else, so this
  // tests how the text begins.
  EXPECT_EQ(text.rfind("OVERVIEW\r\r", 0), 0u);
  const std::string tail =
      "DETAILED INFORMATION FOR INDIVIDUAL FIELDS\r\rBOM "
      "PARENT\r\rRequired field.";
  EXPECT_NE(text.find(tail), std::string::npos);
  EXPECT_EQ(text.find("BOM TYPE\r\r"),
            std::string::npos);  // a blank Info adds nothing
  EXPECT_NE(text.find("\r\r\rREVISION\r\rOptional field."), std::string::npos);
  TfrmDispRTF overview(w->Fields());
  EXPECT_EQ(overview.Caption(), "Import Bills of Material and Routings: Overview");
  TScriptedDialogs dialogs;
  // The user declines the printer set-up, and PrintOverview() returns false.
  dialogs.ExpectPrinterSetup(false);
  EXPECT_FALSE(overview.PrintOverview());
  dialogs.Expect(TMsgDlgType::mtInformation, "No information available for this field.", ui::mrOk);
  // This time the window's own row is emptied, so ShowFieldInfo() has nothing to show and says so.
  w->Fields()[1].Info.clear();
  w->ShowFieldInfo(1);
}

}  // namespace

namespace {

// The limit of 30 counts characters and not bytes. The parent has 35 characters in 70 bytes and
// must keep 30 characters in 60 bytes; a cut at 30 bytes would leave 15, and an odd limit could
// split a character in two.
TEST_F(BomImport, TheErrorListCutsItsTextsByCharacter) {
  TfrmMainBOMIMP* w = Open();
  std::string parent, expected;
  for (int i = 0; i < 35; ++i) parent += "\xC3\x84";  // an umlaut, two bytes
  for (int i = 0; i < 30; ++i) expected += "\xC3\x84";
  TBomImportError late, early;
  late.RecNo = 5;
  late.EType = "W";
  late.Parent = parent;
  early.RecNo = 2;
  early.EType = "E";
  // The later record is added first, so the order checked below comes from AddError() and not from
  // the order of the calls.
  w->AddError(late);
  w->AddError(early);
  ASSERT_EQ(w->Errors().size(), 2u);
  EXPECT_EQ(w->Errors()[0].RecNo, 2);  // kept in record order
  EXPECT_EQ(w->Errors()[1].Parent, expected);
  // AddError() also brings the two counters on the window up to date, one for type W and one for
  // type E.
  EXPECT_EQ(w->lblWarnings->Caption(), "1 warnings");
  EXPECT_EQ(w->lblErrors->Caption(), "1 errors");
}

}  // namespace
