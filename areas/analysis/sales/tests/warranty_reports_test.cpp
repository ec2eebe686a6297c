/*
 * Checks two warranty printouts that treat order lines differently. The sheet covers one job:
 * Prepare opens its data, the report prints from it and CloseData ends it, with identical lines
 * merged and uncoded lines kept. The listing covers a range of customers, jobs and dates: its
 * edits are read when OK is clicked, which fills qrywarranty and prints, with identical lines kept
 * and uncoded ones dropped. The listing tests call FormCreate before touching the edits and
 * FormClose at the end, except where the form is opened from the menu.
 */
#include "areas/analysis/sales/warranty_reports.h"

#include <gtest/gtest.h>

#include "areas/analysis/sales/sales_report_commands.h"
#include "areas/analysis/sales/tests/sales_report_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/jobs/job_print_services.h"
#include "platform/base/date_text.h"
#include "platform/base/datetime.h"
#include "testing/ui/ui_script.h"

using namespace analysis;

namespace {

using Names = std::vector<std::string>;

// J1 (Acme) has two identical W1 lines, a W2 line and a line without a code; J2 belongs to a customer whose
// name holds an apostrophe and a double quote; J3 has no customer name.
class Warranty : public analysis_tests::SalesReportTest {
 protected:
  void SetUp() override {
    SalesReportTest::SetUp();
    // The doubled apostrophe is SQL's way of writing a single one inside a literal, so the stored
    // name is O'Neil "Tools". J1 is dated 10 March at 15:00 and J2 in April, which lets a range
    // ending on 10 March test both the whole last day and the cut after it.
    Exec({
        "insert into WARRANTY (CODE, DESCRIPT) values ('W1', 'One year parts')",
        "insert into WARRANTY (CODE, DESCRIPT) values ('W2', 'Lifetime')",
        "insert into CUST (CUSTNAME) values ('Acme')",
        "insert into CUST (CUSTNAME) values ('O''Neil \"Tools\"')",
        "insert into JOBS (JOBNO, JOBNAME, CUSTNAME, CRETDATE) values ('J1', 'Pump set', 'Acme', "
        "'2026-03-10 15:00:00')",
        "insert into JOBS (JOBNO, CUSTNAME, CRETDATE) values ('J2', 'O''Neil \"Tools\"', '2026-04-02 09:00:00')",
        "insert into JOBS (JOBNO, CRETDATE) values ('J3', '2026-03-11')",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, DESCRIPT, QTY, UNIT, WARRCODE) values (1, 'J1', 'PUMP', "
        "'Pump', 2, 'EA', 'W1')",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, DESCRIPT, QTY, UNIT, WARRCODE) values (2, 'J1', 'PUMP', "
        "'Pump', 2, 'EA', 'W1')",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, DESCRIPT, QTY, UNIT, WARRCODE) values (3, 'J1', 'MOTOR', "
        "'Motor', 1, 'EA', 'W2')",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, DESCRIPT, QTY, UNIT) values (4, 'J1', 'BOLT', 'Bolt', 8, "
        "'EA')",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, DESCRIPT, QTY, UNIT, WARRCODE) values (5, 'J2', 'VALVE', "
        "'Valve', 1, 'EA', 'W1')",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, DESCRIPT, QTY, UNIT, WARRCODE) values (6, 'J3', 'HOSE', "
        "'Hose', 1, 'EA', 'W2')",
    });
  }
  // Shows job and item for each row without removing duplicates, so J1's two equal PUMP lines
  // appear twice.
  static Names Listed(TfrmWarrantReport& form) {
    Names rows;
    db::TDataSet& q = form.qrywarranty;
    for (q.First(); !q.Eof(); q.Next())
      rows.push_back(q.FieldByName("JOBNO").AsString() + " " + q.FieldByName("REFID").AsString());
    return rows;
  }
};

TEST_F(Warranty, TheSheetPrintsIdenticalLinesOnceAndUncodedLinesUnderAnEmptyDescription) {
  TfrmWarSheet sheet;
  sheet.Prepare("J1");
  Names lines;
  for (sheet.qryWarrOrder.First(); !sheet.qryWarrOrder.Eof(); sheet.qryWarrOrder.Next())
    lines.push_back(sheet.qryWarrOrder.FieldByName("WARRCODE").AsString() + "|" +
                    sheet.qryWarrOrder.FieldByName("REFID").AsString() + "|" +
                    sheet.qryWarrOrder.FieldByName("WARRDESC").AsString());
  EXPECT_EQ(lines, (Names{"|BOLT|", "W1|PUMP|One year parts", "W2|MOTOR|Lifetime"}));
  coreui::PrintOwnReport(sheet.ppReportWarranty);
  const auto texts = PrintedTexts(sheet.ppReportWarranty);
  EXPECT_TRUE(Has(texts, "Warranty Sheet"));
  EXPECT_TRUE(Has(texts, "Pump set"));
  EXPECT_TRUE(Has(texts, "One year parts"));
  EXPECT_TRUE(Has(texts, "Bolt"));
  // The count compares whole texts, so the job name "Pump set" does not add to it.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Pump"), 1);
  EXPECT_TRUE(Has(texts, "Conditions of operation and care must be followed for this warranty to apply. "));
  // The job's date prints in the program's short date form.
  EXPECT_TRUE(Has(texts, base::ShortDateText(base::EncodeDate(2026, 3, 10)))) << testing::PrintToString(texts);
  EXPECT_FALSE(Has(texts, "10/03/2026"));
  sheet.CloseData();
}

TEST_F(Warranty, TheSheetOfAnUnknownJobPrintsAnEmptyHeaderAndNoLines) {
  TfrmWarSheet sheet;
  sheet.Prepare("NOSUCH");
  EXPECT_TRUE(sheet.qryWarrOrder.IsEmpty());
  coreui::PrintOwnReport(sheet.ppReportWarranty);
  const auto texts = PrintedTexts(sheet.ppReportWarranty);
  EXPECT_TRUE(Has(texts, "Warranty Sheet"));
  // The column heading goes with the lines, so with none to print it is left off while the title
  // remains.
  EXPECT_FALSE(Has(texts, "Warranty Description"));
  sheet.CloseData();
}

TEST_F(Warranty, TheListingSelectsCodedLinesByCustomerJobAndDate) {
  // An empty edit leaves that side of its range open: custTo Acme alone drops O'Neil, and jobFrom
  // J2 alone drops J1. In the case with fromDay 11 and no To Date, J1 of 10 March is still listed.
  // A reversed customer range gives no rows and no error.
  const struct {
    const char *custFrom, *custTo, *jobFrom, *jobTo;
    int fromDay, toDay;  // days of March 2026; 0 leaves the edit empty
    Names rows;
  } cases[] = {
      // Every coded line of a job with a customer: the uncoded BOLT and the nameless J3 are left out.
      {"", "", "", "", 0, 0, {"J1 MOTOR", "J1 PUMP", "J1 PUMP", "J2 VALVE"}},
      {"", "Acme", "", "", 0, 0, {"J1 MOTOR", "J1 PUMP", "J1 PUMP"}},
      {"O'Neil \"Tools\"", "", "", "", 0, 0, {"J2 VALVE"}},
      {"", "", "J2", "", 0, 0, {"J2 VALVE"}},
      {"", "", "J1", "J1", 0, 0, {"J1 MOTOR", "J1 PUMP", "J1 PUMP"}},
      // The To Date's whole day counts; one date alone sets no condition.
      {"", "", "", "", 1, 10, {"J1 MOTOR", "J1 PUMP", "J1 PUMP"}},
      {"", "", "", "", 11, 0, {"J1 MOTOR", "J1 PUMP", "J1 PUMP", "J2 VALVE"}},
      {"Zed", "Aaron", "", "", 0, 0, {}},
  };
  for (const auto& c : cases) {
    // A new form for each case keeps the edits of one case from filtering the next.
    TfrmWarrantReport form;
    form.FormCreate();
    form.dxLookupEditcustfrom->SetText(c.custFrom);
    form.dxLookupEditcustto->SetText(c.custTo);
    form.dxLookupEditJF->SetText(c.jobFrom);
    form.dxLookupEditJE->SetText(c.jobTo);
    if (c.fromDay) form.dxDateEditfrom->SetDate(base::EncodeDate(2026, 3, c.fromDay));
    if (c.toDay) form.dxDateEditto->SetDate(base::EncodeDate(2026, 3, c.toDay));
    form.btnOKClick();
    Names rows = Listed(form);
    // Sorting takes the listing's own row order out of the comparison; the expected rows are
    // written in sorted order.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, c.rows) << c.custFrom << "/" << c.custTo << "/" << c.jobFrom << "/" << c.jobTo << "/"
                            << c.fromDay << "/" << c.toDay;
    form.FormClose();
  }
}

TEST_F(Warranty, TheListingPrintsGroupedByCustomerWithTheWarrantyDescription) {
  TfrmWarrantReport form;
  form.FormCreate();
  // No upper job is given, so J2 is in this printout as well, after J1 in job order.
  form.dxLookupEditJF->SetText("J1");
  form.btnOKClick();
  const auto texts = PrintedTexts(form.ppReportWarr);
  EXPECT_TRUE(Has(texts, "Warranty Listing"));
  EXPECT_TRUE(Has(texts, "Acme"));
  EXPECT_TRUE(Has(texts, "Lifetime"));
  EXPECT_TRUE(Has(texts, "J1"));
  EXPECT_FALSE(Has(texts, "Bolt"));
  EXPECT_TRUE(Has(texts, base::ShortDateText(base::EncodeDate(2026, 3, 10)))) << testing::PrintToString(texts);
  EXPECT_FALSE(Has(texts, "10/03/2026"));
  // A positive result would mean that something printed beyond the right margin.
  EXPECT_LE(PrintedPastRightMarginMm(form.ppReportWarr), 0);
  form.FormClose();
}

TEST_F(Warranty, ChangingACustomerEmptiesTheJobEditsAndNarrowsTheJobList) {
  TfrmWarrantReport form;
  form.FormCreate();
  // Either job edit, dropped down, lists the jobs in both.
  form.dxLookupEditJE->UserDropDown();
  for (ui::TComboBox* edit : {form.dxLookupEditJF, form.dxLookupEditJE})
    EXPECT_EQ(edit->Items().ToVector(), (Names{"J1", "J2", "J3"}));
  form.dxLookupEditJE->UserCloseUp();
  // J2 is entered first so that there is a value to lose: it isn't one of Acme's jobs and must not
  // stay behind as a filter.
  form.dxLookupEditJF->SetText("J2");
  form.dxLookupEditcustfrom->UserReplaceText("Acme");
  form.dxLookupEditcustto->UserReplaceText("Acme");
  EXPECT_EQ(form.dxLookupEditJF->Text(), "");
  EXPECT_EQ(Column(form.qryJobs, "JOBNO"), (Names{"J1"}));
  form.dxLookupEditJF->UserDropDown();
  for (ui::TComboBox* edit : {form.dxLookupEditJF, form.dxLookupEditJE})
    EXPECT_EQ(edit->Items().ToVector(), (Names{"J1"}));
  form.dxLookupEditJF->UserCloseUp();
  // With both customers empty again the list is complete, including J3, which has no customer and
  // so can't appear under any customer range.
  form.dxLookupEditcustto->UserReplaceText("");
  form.dxLookupEditcustfrom->UserReplaceText("");
  EXPECT_EQ(Column(form.qryJobs, "JOBNO"), (Names{"J1", "J2", "J3"}));
  // Stepping with the Down key through the closed edit goes through the jobs as well.
  form.dxLookupEditJF->UserKey(ui::vk::Down);
  EXPECT_EQ(form.dxLookupEditJF->Text(), "J1");
  EXPECT_EQ(form.dxLookupEditJE->Items().ToVector(), (Names{"J1", "J2", "J3"}));
  form.FormClose();
}

TEST_F(Warranty, AFromDateAfterTheToDateIsAnInvalidDateAndTheDatesStay) {
  TfrmWarrantReport form;
  form.FormCreate();
  form.dxDateEditfrom->SetDate(base::EncodeDate(2026, 3, 20));
  form.dxDateEditto->SetNull();
  // With one date missing there is nothing to compare, so the check passes.
  EXPECT_NO_THROW(form.dxDateEdittoDateChange());
  try {
    // Setting the date runs the check, so the error comes out of this call, and the line after it
    // is reached just when no error was raised.
    form.dxDateEditto->SetDate(base::EncodeDate(2026, 3, 1));
    ADD_FAILURE() << "no error raised";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "Invalid date");
  }
  EXPECT_EQ(form.dxDateEditfrom->Date(), base::EncodeDate(2026, 3, 20));
  // The new date is already in the edit when the error is raised and is not taken back, so the
  // user can correct either one.
  EXPECT_EQ(form.dxDateEditto->Date(), base::EncodeDate(2026, 3, 1));
  // Moving From to 1 February puts it before the To date of 1 March, and the same check now
  // passes.
  form.dxDateEditfrom->SetDate(base::EncodeDate(2026, 2, 1));
  EXPECT_NO_THROW(form.dxDateEdittoDateChange());
  form.FormClose();
}

TEST_F(Warranty, TheMenuCommandsOpenTheListingAndPrintTheSheet) {
  // Starting from an empty table makes sure that the commands found below come from the install
  // call; the clear at the end keeps them from reaching other tests.
  shell::ClearMenuCommands();
  InstallSalesReportCommands();
  ASSERT_NE(shell::FindMenuCommand("WarrantyListing1"), nullptr);
  ASSERT_NE(shell::FindMenuCommand("DetailJobWarrantyMM"), nullptr);
  // The print service is a slot that the install call fills, and it must be set before it is
  // called further down.
  ASSERT_TRUE(coreui::JobPrintServices().PrintWarrantySheet);
  testing_support::TModalScript modal;
  bool listed = false;
  modal.On<TfrmWarrantReport>([&](TfrmWarrantReport& form) {
    EXPECT_EQ(form.Caption(), "Warranty Listing Report");
    form.btnOKClick();
    // The result is read before Cancel is clicked, while the form and its query are still open;
    // Cancel then ends the modal call.
    listed = !form.qrywarranty.IsEmpty();
    form.btnCancelClick();
  });
  (*shell::FindMenuCommand("WarrantyListing1"))(nullptr);
  EXPECT_TRUE(listed);
  EXPECT_NO_THROW(coreui::JobPrintServices().PrintWarrantySheet(false, "J1"));
  shell::ClearMenuCommands();
}

}  // namespace
