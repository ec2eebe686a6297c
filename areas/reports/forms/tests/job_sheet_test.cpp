/*
 * Checks the job sheet form: the choice of template, the plain and staged sheets, item
 * characteristics, pictures and the despatch note. The fixture fills the company database, and a
 * test usually prints one job and reads the texts from the preview or from a PDF. Printing a job
 * sheet also changes the job's status, while a despatch note leaves it alone. Print settings, the
 * query objects and the picture folder are shared between tests, so they are set or reset around
 * their use.
 */
#include "areas/reports/forms/job_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/data/modules/vyx_query_obj.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "platform/report/components.h"
#include "platform/report/preview.h"
#include "testing/db_fixture.h"
#include "areas/reports/forms/tests/print_form_fixture.h"

using namespace reports;
using reports_test::CountOf;
using reports_test::ExpectInOrder;
using reports_test::PdfOf;
namespace fs = std::filesystem;

namespace {

// Gives an empty list if the report has no preview, which is the case for the sheet that was not
// chosen.
std::vector<std::string> Printed(rpt::TppReport& r) {
  std::vector<std::string> texts;
  if (r.Preview() == nullptr) return texts;
  r.Preview()->MakeAllPages();
  for (const rpt::TppPage& p : r.Preview()->Pages())
    for (const std::string& t : p.Texts()) texts.push_back(t);
  return texts;
}

// Compares whole texts; the PDF checks use CountOf and ExpectInOrder instead.
bool Has(const std::vector<std::string>& texts, const std::string& t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

// Job types: MAKE (template TypeSheet), SO (a sales order, template TypeSheet), STG (with stages). Customers:
// Acme (job sheet AcmeSheet, no pick template), Beta (pick template BetaPick), Plain (none).
class JobSheet : public testing_support::DbTest {
 protected:
  // The shared query objects are released and the print settings put back to their defaults, so
  // nothing from an earlier test reaches this one. ShowPreview must be set after that reset.
  void SetUp() override {
    DbTest::SetUp();
    core::TVyxQueryObj::ReleaseAllQueries();
    coreui::ReportPrintSettings() = {};
    coreui::ReportPrintSettings().ShowPreview = true;  // prints go to the preview the test reads
    // Operations 50 and 51 belong to J1 and J4. The lines added below refer to them by these
    // numbers, and a line prints on the plain sheet only through its operation.
    for (const char* sql : {
             "insert into JOBTYPE (JOBTYPE, CLASSGROUP, USESTAGE, JOBSHEETTEMP) values ('MAKE', 'Jobs', 'F', 'TypeSheet')",
             "insert into JOBTYPE (JOBTYPE, CLASSGROUP, USESTAGE, JOBSHEETTEMP) values ('SO', 'Sales Orders', 'F', 'TypeSheet')",
             "insert into JOBTYPE (JOBTYPE, CLASSGROUP, USESTAGE, JOBSHEETTEMP) values ('STG', 'Jobs', 'T', 'TypeSheet')",
             "insert into CUST (CUSTNAME, JOBSHEETTEMP, SALESPICKTEMP) values ('Acme', 'AcmeSheet', '')",
             "insert into CUST (CUSTNAME, JOBSHEETTEMP, SALESPICKTEMP) values ('Beta', 'BetaSheet', 'BetaPick')",
             "insert into CUST (CUSTNAME) values ('Plain')",
             "insert into OPERATIONS (UNIID, JOBNO, OPERNAME, SQUENCES) values (50, 'J1', 'Cut', 1)",
             "insert into OPERATIONS (UNIID, JOBNO, OPERNAME, SQUENCES) values (51, 'J4', 'Cut', 1)",
         })
      Company().ExecuteImmediate(sql);
    AddJob("J1", "MAKE", "Acme", "NEW");
    AddJob("J2", "SO", "Acme", "NEW");
    AddJob("J3", "SO", "Beta", "NEW");
    AddJob("J4", "STG", "Plain", "ORDERED");
    AddJob("J5", "MAKE", "Plain", "NEW");
    // Three lines for J1: a normal one, one with a zero price that must still print, and one whose
    // operation -1 does not exist, so it must not. J4's line has an operation but no stage.
    AddLine("J1", 1, 50, "PART-A", 10);
    AddLine("J1", 2, 50, "PART-ZERO", 0);
    AddLine("J1", 3, -1, "NO-OPERATION", 10);
    AddLine("J4", 4, 51, "STAGED-PART", 10);
  }
  // The queries are released before the base fixture takes the database down.
  void TearDown() override {
    core::TVyxQueryObj::ReleaseAllQueries();
    DbTest::TearDown();
  }
  // Stores the customer both as CUSTNAME and as the delivery customer CUSTDELNAME, from which the
  // template is chosen. The job number is the job's name as well.
  void AddJob(const std::string& no, const std::string& type, const std::string& cust, const std::string& status) {
    core::ExecRoutineSql(
        "insert into JOBS (JOBNO, JOBTYPE, CUSTNAME, CUSTDELNAME, JOBSTATS, JOBNAME) values (:N, :T, :C, :C, :S, :N)",
        {{"N", no}, {"T", type}, {"C", cust}, {"S", status}});
  }
  // The number serves as key and sort order. The operation number is stored unchecked, so a test
  // can add a line that belongs to no operation.
  void AddLine(const std::string& job, double no, double oper, const std::string& ref, double ext) {
    core::ExecRoutineSql(
        "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, REFID, DESCRIPT, TYPES, QTY, EXTPRICE) "
        "values (:D, :J, :O, :D, :R, :R, 'Labour', 1, :E)",
        {{"D", no}, {"J", job}, {"O", oper}, {"R", ref}, {"E", ext}});
  }
  // Reads the stored status from the database, so it shows what printing really saved.
  std::string Status(const std::string& job) {
    return core::RoutineFirstText("select JOBSTATS from JOBS where JOBNO = :J", {{"J", job}});
  }
  coreui_tests::TProgramFolder prog;
};

// A sales order uses the customer's pick template and other jobs the customer's job sheet
// template; without one, the job type's applies. So J2 gets TypeSheet even though Acme has
// AcmeSheet, because that one is not for sales orders.
TEST_F(JobSheet, TemplateOfTheDeliveryCustomerElseTheJobType) {
  EXPECT_EQ(TfrmJobSheet::JobSheetTemplateName("J1"), "AcmeSheet");  // not a sales order: JOBSHEETTEMP
  EXPECT_EQ(TfrmJobSheet::JobSheetTemplateName("J2"), "TypeSheet");  // empty pick template: the job type's
  EXPECT_EQ(TfrmJobSheet::JobSheetTemplateName("J3"), "BetaPick");
  EXPECT_EQ(TfrmJobSheet::JobSheetTemplateName("J5"), "TypeSheet");
}

// Prints two jobs in a row on one form, so the texts also show that the second Print replaces the
// first job. The status is read after the form is gone.
TEST_F(JobSheet, PrintsLinesOfOperationsWithZeroPricesAndReleasesTheJob) {
  {
    TfrmJobSheet form;
    form.Print(false, "J5", false, "", 0);  // no template file: the built layout prints
    form.Print(false, "J1", false, "", 0);
    const std::vector<std::string> texts = Printed(form.ppJobsheet);
        EXPECT_TRUE(Has(texts, "PART-A"));
    EXPECT_TRUE(Has(texts, "PART-ZERO"));      // a job sheet keeps zero-price lines
    EXPECT_FALSE(Has(texts, "NO-OPERATION"));  // lines are joined to their operation
    // The heading is built from the name of the job type.
    EXPECT_TRUE(Has(texts, "MAKE SHEET"));
    form.FormClose();
  }
  EXPECT_EQ(Status("J1"), "RELEASED");
}

// Runs one job through five starting statuses. The lower-case "quoted" shows that case does not
// matter, and FINISHED must stay as it is, so a reprint does not reopen a finished job.
TEST_F(JobSheet, ReleasesOnlyNewQuotedOrOrderedJobs) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {{"NEW", "RELEASED"}, {"quoted", "RELEASED"}, {"ORDERED", "RELEASED"},
               {"RELEASED", "RELEASED"}, {"FINISHED", "FINISHED"}};
  for (const auto& c : cases) {
    // Sets the status anew for each case, because the print in the previous case may have changed
    // it.
    core::ExecRoutineSql("update JOBS set JOBSTATS = :S where JOBNO = 'J5'", {{"S", std::string(c.before)}});
    TfrmJobSheet form;
    form.Print(false, "J5", false, "", 0);
    form.FormClose();
    EXPECT_EQ(Status("J5"), c.after) << c.before;
  }
}

// The job type decides here: STG works with stages, so the staged report prints and the plain one
// gets no preview at all. The job is released just as with the plain sheet.
TEST_F(JobSheet, StagedTypePrintsTheStagedSheetWhateverTheTemplate) {
  // Gives J4's customer a template of its own; without it the test would not show that stages win
  // over a customer's template.
  Company().ExecuteImmediate("update CUST set JOBSHEETTEMP = 'AcmeSheet' where CUSTNAME = 'Plain'");
  TfrmJobSheet form;
  form.Print(false, "J4", false, "", 0);
  EXPECT_EQ(form.ppJobsheet.Preview(), nullptr);
  const std::vector<std::string> texts = Printed(form.ppJobSheetStages);
  EXPECT_TRUE(Has(texts, "STAGED-PART"));
  EXPECT_TRUE(Has(texts, "STG SHEET"));
  form.FormClose();
  EXPECT_EQ(Status("J4"), "RELEASED");
}

// Fills the characteristics without printing. Both items are set to print LOT, but only WIDGET has
// a quantity for it.
TEST_F(JobSheet, CharacteristicsOfStockLinesWithAQuantity) {
  // POCHARTEMP keeps each characteristic in a column of its own name, so LOT needs its column
  // before any value can be stored.
  Company().ExecuteImmediate("alter table POCHARTEMP add LOT varchar(20)");
  // UNIQU_ holds the number of the job line, 6 or 7, which ties a value to its line. WIDGET also
  // has an entry named 'LOT, PONUM', which must not add a second row.
  for (const char* sql : {
           "insert into ITEMCHAR (CHARNAME, FIXED) values ('LOT', 'F')",
           "insert into ITEMUDF (ITEMCODE, UDFNAME, PRINTCHAR) values ('WIDGET', 'LOT', 'T')",
           "insert into ITEMUDF (ITEMCODE, UDFNAME, PRINTCHAR) values ('WIDGET', 'LOT, PONUM', 'T')",
           "insert into ITEMUDF (ITEMCODE, UDFNAME, PRINTCHAR) values ('EMPTY', 'LOT', 'T')",
           "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, REFID, TYPES, QTY) values (6, 'J1', 50, 6, 'WIDGET', 'Stock', 2)",
           "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, REFID, TYPES, QTY) values (7, 'J1', 50, 7, 'EMPTY', 'Stock', 2)",
           "insert into POCHARTEMP (UNIQU_, ITEMCODE, CHARQTY, LOT) values (6, 'WIDGET', 2, 'L-6')",
           "insert into POCHARTEMP (UNIQU_, ITEMCODE, CHARQTY, LOT) values (7, 'EMPTY', 0, 'L-7')",
       })
    Company().ExecuteImmediate(sql);
  TfrmJobSheet form;
  // Opening the job comes first, since the characteristics are gathered for the lines of the open
  // job.
  form.OpenJob("J1", false);
  form.FillCharacteristics();
  std::vector<std::string> rows;
  for (form.dxMemDataCHAR.First(); !form.dxMemDataCHAR.Eof(); form.dxMemDataCHAR.Next())
    rows.push_back(form.dxMemDataCHAR.FieldByName("JOBDETNO").AsString() + " " +
                   form.dxMemDataCHAR.FieldByName("CHARNAME").AsString() + "=" +
                   form.dxMemDataCHAR.FieldByName("CHARVALUE").AsString() + " x" +
                   form.dxMemDataCHAR.FieldByName("CHARQTY").AsString());
  // A single row also shows that the entry with two names gave none of its own.
  EXPECT_EQ(rows, std::vector<std::string>{"6 LOT=L-6 x2"});  // a zero quantity prints nothing
  form.FormClose();
}

// Follows the text of the PDF from the heading through the operation to its lines. The expected
// order is the point of the test: a characteristic printed under the wrong line would still be
// present, but out of place.
TEST_F(JobSheet, TheSheetHeadsEachOperationAndPrintsEachLineWithItsOwnCharacteristics) {
  Company().ExecuteImmediate("alter table POCHARTEMP add LOT varchar(20)");
  // WIDGET and GADGET share the characteristic LOT but hold different values, so a mix-up between
  // lines shows. TIMEPART carries a full date, of which only the time prints, as 1:02:03.
  for (const char* sql : {
           "update OPERATIONS set DESCRIPT = 'Saw to length', WORKCENTERNAME = 'SAWS', PARTSHOUR = 12, "
           "SETUPHOURS = 1.5, TIMEPART = '2000-01-01 01:02:03' where UNIID = 50",
           "update JOBS set DELADD1 = 'Dock 4', DELSTATE = 'North', CUSTPHO = '555-0100', CUSTFAX = '555-0199', "
           "CONTACT = 'Pat', JOBNOTES = 'Handle with care' where JOBNO = 'J1'",
           "update JOBDETL set NOTES = 'Cut square' where JOBDETNO = 1",
           "insert into ITEMCHAR (CHARNAME, FIXED) values ('LOT', 'F')",
           "insert into ITEMUDF (ITEMCODE, UDFNAME, PRINTCHAR) values ('WIDGET', 'LOT', 'T')",
           "insert into ITEMUDF (ITEMCODE, UDFNAME, PRINTCHAR) values ('GADGET', 'LOT', 'T')",
           "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, REFID, TYPES, QTY) values (6, 'J1', 50, 6, 'WIDGET', 'Stock', 2)",
           "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, REFID, TYPES, QTY) values (7, 'J1', 50, 7, 'GADGET', 'Stock', 3)",
           "insert into POCHARTEMP (UNIQU_, ITEMCODE, CHARQTY, LOT) values (6, 'WIDGET', 2, 'LOT-SIX')",
           "insert into POCHARTEMP (UNIQU_, ITEMCODE, CHARQTY, LOT) values (7, 'GADGET', 3, 'LOT-SEVEN')",
       })
    Company().ExecuteImmediate(sql);
  TfrmJobSheet form;
  form.Print(false, "J1", false, "", 0);
  const std::string pdf = PdfOf(form.ppJobsheet, prog.Path("sheet.pdf"));
  ExpectInOrder(pdf, {"MAKE SHEET", "J1", "MAKE", "Pat", "Dock 4", "555-0100", "555-0199", "North", "Notes:",
                      "Handle with care", "Quantity", "Unit", "Reference", "Description"});
  // The operation's heading, then its lines, each line's characteristics straight under it.
  ExpectInOrder(pdf, {"Sequence :", "Cut", "Saw to length", "Workcenter", "Time Per Part", "Parts Per Hour",
                      "Setup Hours", "Run Hours", "Queue Hours", "Move Hours", "SAWS", "1:02:03", "12", "1.5",
                      "PART-A", "Cut square", "PART-ZERO", "WIDGET", "LOT-SIX", "GADGET", "LOT-SEVEN"});
  EXPECT_EQ(CountOf(pdf, "Sequence :"), 1u);  // the lines of one operation share its heading
  EXPECT_EQ(CountOf(pdf, "Stage"), 0u);       // the job's type works without stages
  form.FormClose();
}

// Assembly has a task and a line; Paint has neither and still prints its heading. STAGED-PART from
// the fixture has no stage and comes last, under its own caption.
TEST_F(JobSheet, TheStagedSheetPrintsEachStageWithItsTasksAndLinesThenTheLinesOfNoStage) {
  for (const char* sql : {
           "insert into STAGE (REFNO, JOBNO, STAGE, DESCRIPT, NOTES) values (1, 'J4', 'Assembly', 'Put together', 'Use jig B')",
           "insert into STAGE (REFNO, JOBNO, STAGE, DESCRIPT) values (2, 'J4', 'Paint', 'Two coats')",
           "insert into TASK (UNINO, REFNO, TASKNO, DESCRIPT, STATUS, NOTES) values (1, 1, 'T1', 'Fit panels', 'Open', 'Check gaps')",
           "insert into TASK (UNINO, REFNO, TASKNO, DESCRIPT, STATUS) values (2, 99, 'T9', 'Of another job', 'Open')",
           "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, REFID, DESCRIPT, STAGEID, QTY) "
           "values (8, 'J4', 51, 8, 'PANEL', 'Side panel', 'Assembly', 4)",
       })
    Company().ExecuteImmediate(sql);
  TfrmJobSheet form;
  form.Print(false, "J4", false, "", 0);
  const std::string pdf = PdfOf(form.ppJobSheetStages, prog.Path("staged.pdf"));
  ExpectInOrder(pdf, {"STG SHEET", "Start Date & Time", "Finish Date & Time", "Quantity", "Unit", "Reference",
                      "Description", "Stage :", "Assembly", "Description :", "Put together", "Use jig B", "Task",
                      "Description", "Follow Up", "Status", "T1", "Fit panels", "Open", "Check gaps", "Quantity",
                      "PANEL", "Side panel", "Stage :", "Paint", "Two coats", "No Stage Allocated", "STAGED-PART"});
  EXPECT_EQ(CountOf(pdf, "Follow Up"), 1u);  // a stage without tasks prints no task captions
  EXPECT_EQ(CountOf(pdf, "Of another job"), 0u);
  // The line prints under its stage and is not repeated among the lines of no stage.
  EXPECT_EQ(CountOf(pdf, "PANEL"), 1u);
  form.FormClose();
}

// Calls the image's print handler directly, with a memory table in place of the job's picture
// rows. A picture loads only if its path, taken relative to the folder, stays inside it and the
// file exists.
TEST_F(JobSheet, PicturesOnlyFromInsideTheDocumentFolder) {
  const std::string docs = prog.Path("docs");
  fs::create_directories(docs + "/sub");
  // A 1 x 1 picture, inside the folder and beside it.
  const std::string png("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x04\x00\x00\x00\xb5\x1c\x0c\x02\x00\x00\x00\x0b\x49\x44\x41\x54\x78\xda\x63\x64\x60\x00\x00\x00\x06\x00\x02\x30\x81\xd0\x2f\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82", 68);
  // The same picture is written inside and beside the folder, so a path that is refused fails for
  // its place and not for a missing file. Binary mode keeps the bytes unchanged.
  for (const std::string& path : {docs + "/sub/pic.png", prog.Path("outside.png")}) std::ofstream(path, std::ios::binary) << png;
  // A setting shared by the whole process, which is why the test clears it again at the end.
  JobSheetImageFolder() = docs;
  core::TMemTable rows;
  rows.FieldDefs.Add("DIREC", db::TFieldType::ftString, 250);
  rows.CreateDataSet();
  rpt::TppDBPipeline pipe("ppImages", &rows);
  // The absolute path and both paths with ".." name a file that does exist.
  // "sub/../../outside.png" begins inside the folder and then leaves it, so looking only at the
  // start of a path would let it through.
  const struct {
    std::string direc;
    bool loads;
  } cases[] = {{"sub/pic.png", true}, {"../outside.png", false}, {prog.Path("outside.png"), false},
               {"sub/../../outside.png", false}, {"sub/missing.png", false}};
  for (const auto& c : cases) {
    // A new form for each case, so a picture loaded by an earlier case cannot be taken for this
    // one's.
    TfrmJobSheet fresh;
    fresh.ImageSubReport.SetDataPipeline(&pipe);
    auto* img = dynamic_cast<rpt::TppImage*>(fresh.ImageSubReport.FindComponent("ppImage1"));
    ASSERT_NE(img, nullptr);
    // The table holds just the current case's row, and the handler reads the path from there.
    rows.EmptyTable();
    rows.Append();
    rows.FieldByName("DIREC").SetAsString(c.direc);
    rows.Post();
    fresh.ppImage1Print(*img);
    EXPECT_EQ(img->Picture() != nullptr, c.loads) << c.direc;
  }
  JobSheetImageFolder().clear();
}

// Adds an invoice for J1 with one priced and one free line. The jobs and settings come from
// JobSheet, but the tests of that fixture do not run again here.
class Despatch : public JobSheet {
 protected:
  void SetUp() override {
    JobSheet::SetUp();
    // The lines repeat the invoice's JOBNO, SUBNO and SERNO. The tests pass the same "1" and 1 to
    // Print to find them.
    Company().ExecuteImmediate("insert into INVOICE (REFNO, JOBNO, SUBNO, SERNO) values (1, 'J1', '1', 1)");
    for (const char* sql : {
             "insert into INVDETL (ITEMHUNO, JOBNO, SERNO, SUBNO, SORTNO, REFID, DESCRIPT, QTY, EXTPRICE) "
             "values (1, 'J1', 1, '1', 1, 'SHIP-PRICED', 'Priced', 1, 12)",
             "insert into INVDETL (ITEMHUNO, JOBNO, SERNO, SUBNO, SORTNO, REFID, DESCRIPT, QTY, EXTPRICE) "
             "values (2, 'J1', 1, '1', 2, 'SHIP-FREE', 'Free', 1, 0)",
         })
      Company().ExecuteImmediate(sql);
  }
};

// Unlike the job sheet, the despatch note drops zero-price lines unless PRINTZO is 'T'. The
// setting is stored before each form is created and printed.
TEST_F(Despatch, LeavesOutZeroPriceLinesUnlessPrintZeroIsOn) {
  for (const char* printZo : {"F", "T"}) {
    core::ExecRoutineSql("update SETUP set PRINTZO = :P", {{"P", std::string(printZo)}});
    TfrmJobSheet form;
    form.Print(false, "J1", true, "1", 1);
    const std::vector<std::string> texts = Printed(form.ppslip);
    EXPECT_TRUE(Has(texts, "SHIP-PRICED")) << printZo;
    EXPECT_EQ(Has(texts, "SHIP-FREE"), std::string(printZo) == "T") << printZo;
    EXPECT_TRUE(Has(texts, "Despatch Note"));
    // The line pipeline is back on the job's lines, and a despatch note changes no status.
    EXPECT_EQ(form.ppBDEqryjobdetail.DataSet, &form.qryJobDet);
    form.FormClose();
  }
  // J1 would be RELEASED by now if a job sheet had been printed.
  EXPECT_EQ(Status("J1"), "NEW");
}

// The archive switch is read from SETUP, so the settings are loaded again after the update.
// ShowPreview is set after loading, since the new settings may replace the fixture's choice.
TEST_F(Despatch, ArchivesTheNoteWhenTheCompanyArchivesReports) {
  Company().ExecuteImmediate("update SETUP set RAF = 'T'");
  coreui::LoadReportPrintSettings();
  coreui::ReportPrintSettings().ShowPreview = true;
  ASSERT_TRUE(coreui::ReportPrintSettings().ArchiveReports);
  TfrmJobSheet form;
  form.Print(false, "J1", true, "1", 1);
  const fs::path archived = coreui::LastArchiveFile();
  EXPECT_EQ(archived.parent_path().filename(), "despatch");
  // Checks only how the name begins, as the rest of it is not fixed.
  EXPECT_EQ(archived.filename().string().rfind("J1-1-", 0), 0u) << archived;
  EXPECT_EQ(archived.extension(), ".RAF");
  EXPECT_TRUE(fs::is_regular_file(archived));
  // Archiving comes on top of the preview and does not replace it.
  EXPECT_TRUE(Has(Printed(form.ppslip), "SHIP-PRICED"));
  form.FormClose();
}

// Checks the order of the note's heading and of its lines. PRINTZO is on so that the free line
// prints and can be seen to have no options.
TEST_F(Despatch, TheNoteLaysOutTheCompanyTheDeliveryAndTheOptionsOfEachLine) {
  // The options are tied to a line through INVDETLNO: both carry 11 in JOBDETNO, the number given
  // to the priced line, while the free line gets 12. They share the group 'Colour' and sort by
  // SORTNO, so 'Signal red' comes before 'Gloss coat'.
  for (const char* sql : {
           "update SETUP set ADDR1 = 'Mill Road', ADDSTATE = 'Westshire', PHONE = '555-0111', FAX = '555-0112'",
           "update JOBS set DELADD1 = 'Dock 4', DELACODE = '4321', CUSTSTATE = 'North', CONTACT = 'Pat' where JOBNO = 'J1'",
           "update INVOICE set INVDATE = '2026-03-04', NOTES = 'Leave at gate' where JOBNO = 'J1'",
           "update INVDETL set INVDETLNO = 11, INVNOTES = 'Fragile' where ITEMHUNO = 1",
           "update INVDETL set INVDETLNO = 12 where ITEMHUNO = 2",
           "update SETUP set PRINTZO = 'T'",
           "insert into JOBPRINTTXT (UNIID, JOBNO, JOBDETNO, PRINTOPT, GROUPTEX, OPTIONTXT, PRICES, SORTNO) "
           "values (1, 'J1', 11, 'Feature Options', 'Colour', 'Signal red', 5, 1)",
           "insert into JOBPRINTTXT (UNIID, JOBNO, JOBDETNO, PRINTOPT, GROUPTEX, OPTIONTXT, PRICES, SORTNO) "
           "values (2, 'J1', 11, 'Feature Options', 'Colour', 'Gloss coat', 7.5, 2)",
       })
    Company().ExecuteImmediate(sql);
  TfrmJobSheet form;
  form.Print(false, "J1", true, "1", 1);
  const std::string pdf = PdfOf(form.ppslip, prog.Path("slip.pdf"));
  ExpectInOrder(pdf, {"Despatch Note", "Mill Road", "Presented by", "J1", "Westshire", "Dock 4", "555-0111",
                      "555-0112", "Despatch Date:", "2026-03-04", "4321", "Despatch Number:", "North", "Page 1",
                      "of 1", "Attn:", "Pat", "Notes:", "Leave at gate"});
  // The first line's options under it, grouped by their feature; the second line has none.
  ExpectInOrder(pdf, {"SHIP-PRICED", "Priced", "Fragile", "Job Print Options", "Group (Feature):", "Colour",
                      "Reference", "Colour", "Description", "Signal red", "Unit Price", "$5.00", "Gloss coat",
                      "$7.50", "------ end of group ------", "SHIP-FREE", "Free"});
  // Two lines print but only one has options, so the caption may occur just once.
  EXPECT_EQ(CountOf(pdf, "Job Print Options"), 1u);
  form.FormClose();
}

}  // namespace
