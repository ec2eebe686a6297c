/*
 * Drives the dispatch lists for job issues and job receipts through ShowDispatchReport against a
 * seeded test database. The tests pass a form class name, a list of batches and a callback; a
 * TModalScript handler plays the user in the form that opens and closes it with mrCancel. A click
 * on the print button leads to the OnPreviewShown hook, where the report is exported to pdf_ and
 * read back as text. Script and hook have to be in place before ShowDispatchReport, because the
 * form is used up within that call. The hook is shared between tests, so TearDown empties it.
 */
#include "areas/inventory/views/dispatch_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "areas/items/tests/char_test_support.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "testing/pdf_text.h"
#include "testing/ui/ui_script.h"

using namespace inventory;
using testing_support::PdfText;
using testing_support::TModalScript;

namespace {

// Job J1 "Gearbox": batch 1 issues 4 red gears, 2 bolts and 3 serial units (S1 to S3 of lot L1); batch 2 takes
// the bolts back and issues a blue gear. Batch 3 belongs to job J2.
class DispatchReportTest : public items_test::CharsDbTest {
 protected:
  // The rows build on one another: characteristics and items come before Assign joins them, and
  // job lines before the movements that name them. SERNO and LOTREF are defined with a third
  // argument that COLOUR lacks. In the report a colour splits an item into rows, while the three
  // serial units fold into one.
  void SetUp() override {
    CharsDbTest::SetUp();
    DefineChar("COLOUR", items::TCharType::ctText);
    DefineChar("SERNO", items::TCharType::ctText, true);
    DefineChar("LOTREF", items::TCharType::ctText, true);
    AddItem("GEAR", ", UOM", ", 'EA'");
    AddItem("BOLT", ", UOM", ", 'EA'");
    AddItem("SERI", ", UOM", ", 'EA'");
    Assign("GEAR", "COLOUR");
    Assign("SERI", "SERNO");
    Assign("SERI", "LOTREF");
    Exec("INSERT INTO LOCATIONS (LOCID) VALUES ('A')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')");
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, CUSTNAME) VALUES ('J1', 'Gearbox', 'MAKE', 'STOCK')");
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, CUSTNAME) VALUES ('J2', 'Other', 'MAKE', 'STOCK')");
    Line(10, "J1", "GEAR", "Gear line", "Handle with care");
    Line(20, "J1", "BOLT", "Bolt line");
    Line(30, "J1", "SERI", "Serial line");
    Line(90, "J2", "GEAR", "Gear line");
    // Quantities carry the ledger's sign. Over batches 1 and 2 the red gears come to -4, the blue
    // gear to -1, the bolts to -2 + 2 = 0 and the serial units to 3 * -1 = -3.
    Move(101, "J1", 10, 1, "GEAR", -4, "COLOUR", "'RED'");
    Move(102, "J1", 20, 1, "BOLT", -2);
    for (int unit : {1, 2, 3})
      Move(102 + unit, "J1", 30, 1, "SERI", -1, "SERNO, LOTREF", "'S" + std::to_string(unit) + "', 'L1'");
    Move(201, "J1", 20, 2, "BOLT", 2);
    Move(202, "J1", 10, 2, "GEAR", -1, "COLOUR", "'BLUE'");
    Move(301, "J2", 90, 3, "GEAR", -1, "COLOUR", "'RED'");
    pdf_ = Dbs().Folder() + "/dispatch.pdf";
  }
  // The hook outlives the fixture, and the lambdas set in the tests hold references to locals and
  // to pdf_. Emptying it here keeps a later test from calling into variables that are gone.
  void TearDown() override {
    TFrmDispatchReport::OnPreviewShown() = {};
    CharsDbTest::TearDown();
  }
  void Line(int jobDetNo, const std::string& job, const std::string& item, const std::string& descript,
            const std::string& notes = {}) {
    // The line number doubles as SORTNO. Empty notes are stored as NULL rather than as an empty
    // text, and the quantity 5 is the line's own: the expected rows come from the movements
    // instead.
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, DESCRIPT, TYPES, LINETYPE, INOUT, QTY, NOTES) VALUES "
         "(?, ?, ?, ?, ?, 'Stock', 'Stock', 'Input', 5, ?)",
         {jobDetNo, job, jobDetNo, item, descript, notes.empty() ? base::Variant::Null() : base::Variant(notes)});
  }
  // A job transaction and its ledger row (issues negative).
  void Move(int unumber, const std::string& job, int jobDetNo, int batch, const std::string& item, double qty,
            const std::string& charColumns = {}, const std::string& charValues = {}) {
    // qty arrives with the ledger's sign, so the job side stores its negation: an issue of -4
    // gears is 4 here and stays -4 in ITEMH.
    Exec("INSERT INTO DETLENTR (UNUMBER, JOBNO, JOBDETNO, QTY, COST, LOCATION, JOB_ISSUE_NUM) VALUES (?, ?, ?, ?, 1, "
         "'A', ?)",
         {unumber, job, jobDetNo, -qty, batch});
    // charColumns and charValues are pasted into the statement, so they need the same entries in
    // the same order, and text values bring their own quotes. UNIQFORREC holds the UNUMBER of the
    // job transaction and ties the two rows together; ITEMHUNO is that number plus 1000, as in 101
    // and 1101.
    Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, QTY, CHARQTY, TYPES, UNIQFORREC" +
             (charColumns.empty() ? "" : ", " + charColumns) + ") VALUES (?, ?, 'A', ?, ?, 'JOBISS', ?" +
             (charValues.empty() ? "" : ", " + charValues) + ")",
         {unumber + 1000, item, qty, qty, unumber});
  }
  // The detail rows the form would print, as "item|location|qty|COLOUR|serial mark".
  static std::vector<std::string> DetailRows(TFrmDispatchReport& form) {
    // The characteristics are loaded before the statement is asked for, since the loop below reads
    // COLOUR and SERNO from its result by name.
    form.LoadChars();
    db::TQuery q;
    q.DatabaseName = "JOBDATA2";
    q.SQL = form.GetDetailSQL();
    q.Open();
    std::vector<std::string> rows;
    // A missing value reads as empty text but keeps its place between the bars, so the serial
    // units give "SERI|A|3||1": no colour, mark 1.
    for (; !q.Eof(); q.Next())
      rows.push_back(q.FieldByName("COLITEMCD").AsString() + "|" + q.FieldByName("COLLOCATION").AsString() + "|" +
                     q.FieldByName("COLQTY").AsString() + "|" + q.FieldByName("COLOUR").AsString() + "|" +
                     q.FieldByName("SERNO").AsString());
    return rows;
  }
  std::string pdf_;
};

// The counter proves that the refused calls opened no form, rather than opening and closing one.
// Batches 1 and 3 belong to different jobs, the second list is not made of numbers, and the third
// call names a class that opens nothing; these return 0. The blank in "1, 2" is accepted, and the
// result is then the form's modal result.
TEST_F(DispatchReportTest, BatchesOfTwoJobsOrAListThatIsNotNumbersShowNothing) {
  TModalScript modals;
  int shown = 0;
  modals.On<TFrmDispatchJobIss>([&](TFrmDispatchJobIss& form) {
    ++shown;
    form.SetModalResult(ui::mrCancel);
  });
  EXPECT_EQ(ShowDispatchReport("TFrmDispatchJobIss", "1,3", {}), 0);
  EXPECT_EQ(ShowDispatchReport("TFrmDispatchJobIss", "1) OR (1=1", {}), 0);
  EXPECT_EQ(ShowDispatchReport("TFrmDispatchNone", "1", {}), 0);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(ShowDispatchReport("TFrmDispatchJobIss", "1, 2", {}), static_cast<int>(ui::mrCancel));
  EXPECT_EQ(shown, 1);
}

// The ledger sums -4, -1, 0 and -3 turn into 4 red gears, 1 blue gear and 3 serial units; the
// bolts drop out because their issue and return cancel.
TEST_F(DispatchReportTest, RowsSumPerItemLocationAndValuesAndWhatCancelsOutIsLeftOut) {
  TModalScript modals;
  std::vector<std::string> rows;
  modals.On<TFrmDispatchJobIss>([&](TFrmDispatchJobIss& form) {
    EXPECT_EQ(form.Caption(), "Job Issue Dispatch List");
    EXPECT_EQ(form.edtHeaderName->Caption(), "Gearbox");
    EXPECT_FALSE(form.edtContactName->Visible());
    rows = DetailRows(form);
    form.SetModalResult(ui::mrCancel);
  });
  ShowDispatchReport("TFrmDispatchJobIss", "1,2", {});
  // Issues print positive; the serial units make one row. (Rows of one location and item have no set order.)
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"GEAR|A|1|BLUE|", "GEAR|A|4|RED|", "SERI|A|3||1"}));
}

TEST_F(DispatchReportTest, ThePrintedListHoldsTheRowsTheirValuesSerialsAndNotesAndOnlyPrintingCallsBack) {
  int callbacks = 0;
  bool print = false;
  // The hook reads callbacks and print by reference, so one lambda serves both runs: the first
  // exports without printing, the second also prints.
  TFrmDispatchReport::OnPreviewShown() = [&](rpt::TppReport& report) {
    report.Preview()->Export("PDFFile", pdf_);
    EXPECT_EQ(callbacks, 0);  // an export is no print
    report.SpoolFolder = Dbs().Folder();
    if (print) report.Preview()->Print();
  };
  TModalScript modals;
  modals.On<TFrmDispatchJobIss>([&](TFrmDispatchJobIss& form) {
    // The click flips the row's Include, which here turns the notes on. The PDF text is read
    // before the second run, which clicks the same row again and exports to the same path.
    for (int i = 0; i < form.FraColDef1->RowCount(); ++i)
      if (form.FraColDef1->Row(i).Name == "PRINTNOTES") form.FraColDef1->UserClickInclude(i);
    form.btnPrint->UserClick();
    form.SetModalResult(ui::mrCancel);
  });
  ShowDispatchReport("TFrmDispatchJobIss", "1,2", [&] { ++callbacks; });
  EXPECT_EQ(callbacks, 0);
  const std::string text = PdfText(pdf_);
  for (const char* expected : {"Job Issue Dispatch List", "Job No", "J1", "Gearbox", "Gear line", "Serial line",
                               "COLOUR label: RED", "COLOUR label: BLUE", "SERNO label: S1 S2 S3", "LOTREF label: L1",
                               "Handle with care"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  EXPECT_EQ(text.find("BOLT"), std::string::npos) << text;
  EXPECT_EQ(text.find("Char Qty"), std::string::npos) << text;  // every row's quantities agree

  print = true;
  ShowDispatchReport("TFrmDispatchJobIss", "1,2", [&] { ++callbacks; });
  EXPECT_EQ(callbacks, 1);
}

// The form is opened twice. The first opening clears COLUM and prints, the second finds it still
// cleared without having touched it.
TEST_F(DispatchReportTest, TheColumnChoicesAreKeptUnderTheFormsClassName) {
  TModalScript modals;
  int round = 0;
  modals.On<TFrmDispatchJobRec>([&](TFrmDispatchJobRec& form) {
    EXPECT_EQ(form.Caption(), "Job Receipt Dispatch List");
    for (int i = 0; i < form.FraColDef1->RowCount(); ++i) {
      if (form.FraColDef1->Row(i).Name != "COLUM") continue;
      if (round == 0)
        form.FraColDef1->UserClickInclude(i);
      else
        EXPECT_FALSE(form.FraColDef1->Row(i).Include);
    }
    if (round++ == 0) form.btnPrint->UserClick();
    form.SetModalResult(ui::mrCancel);
  });
  TFrmDispatchReport::OnPreviewShown() = [&](rpt::TppReport& report) { report.Preview()->Export("PDFFile", pdf_); };
  ShowDispatchReport("TFrmDispatchJobRec", "1", {});
  ShowDispatchReport("TFrmDispatchJobRec", "1", {});
  EXPECT_EQ(round, 2);
  // Because round++ lets only the first opening print, this PDF is the one made right after COLUM
  // was cleared.
  EXPECT_EQ(PdfText(pdf_).find(" UM "), std::string::npos);
}

}  // namespace
