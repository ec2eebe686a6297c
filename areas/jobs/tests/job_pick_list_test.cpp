/*
 * Runs the job pick list dialog against a seeded test database and checks the text of the PDF it
 * prints. The fixture holds one released make job with three input lines and points the report at
 * a file through a static hook, which also counts the prints. Print opens the dialog under a modal
 * script, lets the test make its choices, presses the print button, cancels and returns the PDF
 * text. Expectations on option rows and on the line table therefore sit inside the callback, while
 * the dialog is open, and those on paper output come after it.
 */
#include "areas/jobs/material/job_pick_list.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "areas/items/tests/char_test_support.h"
#include "platform/report/report.h"
#include "testing/pdf_text.h"
#include "testing/ui/ui_script.h"

using namespace jobs;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

using testing_support::PdfText;

class PickListTest : public items_test::CharsDbTest {
 protected:
  void SetUp() override {
    CharsDbTest::SetUp();
    for (const char* loc : {"A", "B", "C"}) Exec(std::string("INSERT INTO LOCATIONS (LOCID) VALUES ('") + loc + "')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')");
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS) VALUES ('J1', 'Gearbox', 'MAKE', 'RELEASED')");
    AddItem("GEAR", ", AVGCOST, LOCATION, LOCATIONR, UOM", ", 10, 'A', 'A', 'EA'");
    AddItem("BOLT", ", AVGCOST, LOCATION, LOCATIONR, UOM", ", 1, 'A', 'A', 'EA'");
    AddItem("NUT", ", AVGCOST, LOCATION, LOCATIONR, UOM", ", 1, 'C', 'C', 'EA'");
    Line(100, 10, "GEAR", 4);
    Line(200, 20, "BOLT", 6);
    Line(300, 30, "NUT", 8);
    pdf_ = Dbs().Folder() + "/picklist.pdf";
    // Removes a file of that name left from before, so the text read later can only come from a
    // print made by this test.
    std::remove(pdf_.c_str());
    // The hook is static while its lambda captures this fixture, so it has to be cleared before
    // the fixture is destroyed. It turns the output into a PDF file and counts the report runs.
    TFrmJobLnPickList::OnReportPrinting() = [this](rpt::TppReport& r) {
      r.DeviceType = "PDFFile";
      r.SetTextFileName(pdf_);
      ++prints_;
    };
  }
  void TearDown() override {
    // Without this the hook would keep a dangling pointer to the finished fixture, and the next
    // report printed would write through it.
    TFrmJobLnPickList::OnReportPrinting() = {};
    CharsDbTest::TearDown();
  }
  void Line(double jobDetNo, int sortNo, const std::string& refId, double qty) {
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, DESCRIPT, TYPES, LINETYPE, INOUT, QTY, ACTQTY, UNIT) "
         "VALUES (?, 'J1', ?, ?, ?, 'Stock', 'Stock', 'Input', ?, 0, 'EA')",
         {jobDetNo, sortNo, refId, "Part " + refId, qty});
  }
  // Prints the job's list with the choices the dialog is given; the text of the PDF.
  std::string Print(std::function<void(TFrmJobPickList&)> choose) {
    TModalScript modals;
    modals.On<TFrmJobPickList>([&](TFrmJobPickList& form) {
      choose(form);
      form.btnPrint->UserClick();
      // Ends the modal run once the print is done, so that ShowForJob can return.
      form.SetModalResult(ui::mrCancel);
    });
    TFrmJobPickList::ShowForJob("J1", "");
    // The count runs over the whole test, so an empty string means that no report has printed so
    // far in it.
    return prints_ > 0 ? PdfText(pdf_) : std::string();
  }
  static int OptionRow(TFrmJobLnPickList& form, const std::string& name) {
    for (int i = 0; i < form.FraColDef1->RowCount(); ++i)
      if (form.FraColDef1->Row(i).Name == name) return i;
    // No row has index -1, so a caller that is unsure whether an option is offered must check
    // before passing the result to Row.
    return -1;
  }
  std::string pdf_;
  int prints_ = 0;
};

TEST_F(PickListTest, UntickingALinePrintsOnlyTheTickedOnes) {
  const std::string text = Print([](TFrmJobPickList& form) {
    form.SetChooseLines(true);
    ASSERT_TRUE(form.dxInludeLines.Locate("JOBDETNO", base::Variant(200.0)));
    form.dxInludeLines.Edit();
    form.dxInludeLines.FieldByName("INCLUDE").SetAsInteger(0);
    form.dxInludeLines.Post();
  });
  // The heading and the two other items prove that the report did print, so the missing BOLT is
  // not just the result of an empty text.
  EXPECT_NE(text.find("Job Issue List"), std::string::npos) << text;
  EXPECT_NE(text.find("GEAR"), std::string::npos) << text;
  EXPECT_NE(text.find("NUT"), std::string::npos) << text;
  EXPECT_EQ(text.find("BOLT"), std::string::npos) << text;
}

TEST_F(PickListTest, WithNoLineTickedNothingPrintsAndTheUserIsTold) {
  TScriptedDialogs dialogs;
  // The dialog has to be scripted before Print, because the warning comes up while the button
  // click is still being handled.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "No line is selected to print.", ui::mrOk);
  Print([](TFrmJobPickList& form) {
    form.SetChooseLines(true);
    for (form.dxInludeLines.First(); !form.dxInludeLines.Eof(); form.dxInludeLines.Next()) {
      form.dxInludeLines.Edit();
      form.dxInludeLines.FieldByName("INCLUDE").SetAsInteger(0);
      form.dxInludeLines.Post();
    }
  });
  EXPECT_EQ(prints_, 0);
}

TEST_F(PickListTest, StockQtysReplaceThePrimaryLocationWithTheLocationsHoldingStockThePrimaryFirst) {
  // B is booked before the primary location A, so the order of insertion alone cannot produce the
  // order checked below.
  AddStock("GEAR", "B", 7);
  AddStock("GEAR", "A", 3);
  AddStock("NUT", "C", 2);
  AddStock("NUT", "C", -2);  // its primary location C now holds nothing
  AddStock("NUT", "B", 2);
  const std::string text = Print([](TFrmJobPickList& form) {
    const int stock = OptionRow(form, "STOCKQTY"), location = OptionRow(form, "LOCATION");
    EXPECT_TRUE(form.FraColDef1->Row(location).Include);
    // Ticking the stock quantities acts on another row at once: LOCATION turns inactive and loses
    // its tick within the same call.
    form.FraColDef1->SetInclude(stock, true);
    EXPECT_FALSE(form.FraColDef1->Row(location).Active);
    EXPECT_FALSE(form.FraColDef1->Row(location).Include);
  });
  EXPECT_EQ(text.find("Prim Loc"), std::string::npos) << text;
  EXPECT_NE(text.find("Qty OH"), std::string::npos) << text;
  // The search for B starts at the starred A, so a hit proves that B follows the primary location.
  // If A* is missing, the search starts at npos and finds nothing, and the ASSERT names that cause
  // first.
  const size_t gearA = text.find("A*"), gearB = text.find("B ", gearA);
  ASSERT_NE(gearA, std::string::npos) << text;
  EXPECT_NE(gearB, std::string::npos) << text;
  // The primary location prints at zero too while characteristics are not printed.
  EXPECT_NE(text.find("C*"), std::string::npos) << text;
}

TEST_F(PickListTest, UntickingStockQtysBringsThePrimaryLocationBackAndTheChoicesAreKept) {
  Print([](TFrmJobPickList& form) {
    const int stock = OptionRow(form, "STOCKQTY"), location = OptionRow(form, "LOCATION");
    form.FraColDef1->SetInclude(stock, true);
    form.FraColDef1->SetInclude(stock, false);
    EXPECT_TRUE(form.FraColDef1->Row(location).Active);
    EXPECT_TRUE(form.FraColDef1->Row(location).Include);
    form.FraColDef1->SetInclude(OptionRow(form, "PRINTNOTES"), true);
  });
  // The tick was set in the first dialog and is read in a second ShowForJob call, so the choice
  // outlives a dialog that was closed with mrCancel.
  Print([](TFrmJobPickList& form) { EXPECT_TRUE(form.FraColDef1->Row(OptionRow(form, "PRINTNOTES")).Include); });
}

TEST_F(PickListTest, ANumberThatIsNoMakeJobShowsNothing) {
  // No modal handler is registered here, as both calls are to return 0 without opening a dialog.
  EXPECT_EQ(TFrmJobPickList::ShowForJob("NOPE", ""), 0);
  EXPECT_EQ(TFrmSOPickList::ShowForOrder("J1"), 0);  // a make job is no sales order
}

TEST_F(PickListTest, AWorkCentreFromTheIssuesScreenTicksSelectLinesAndLimitsTheLines) {
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT) VALUES ('WELD', 'Welding')");
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME) VALUES (1, 'J1', 'S1', 'WELD')");
  Exec("UPDATE JOBDETL SET STAGEID = 'S1' WHERE JOBDETNO = 300");
  TModalScript modals;
  // Filled inside the callback but compared after it, so the test also fails if the dialog never
  // opens.
  std::vector<double> lines;
  modals.On<TFrmJobPickList>([&](TFrmJobPickList& form) {
    EXPECT_TRUE(form.chxChooseLines->Checked());
    EXPECT_EQ(form.cbxWorkCenter->Text(), "WELD");
    for (form.dxInludeLines.First(); !form.dxInludeLines.Eof(); form.dxInludeLines.Next())
      lines.push_back(form.dxInludeLines.FieldByName("JOBDETNO").AsFloat());
    form.SetModalResult(ui::mrCancel);
  });
  TFrmJobPickList::ShowForJob("J1", "WELD");
  EXPECT_EQ(lines, std::vector<double>{300});
}

}  // namespace

namespace {

TEST_F(PickListTest, CharacteristicsPrintPerStockRowWithoutCharQtyWhenNoneHasAQuantityFactor) {
  DefineChar("SHADE", items::TCharType::ctText);
  Assign("GEAR", "SHADE");
  AddStock("GEAR", "A", 3, {{"SHADE", "'RED'"}});
  AddStock("GEAR", "B", 5, {{"SHADE", "'BLUE'"}});
  const std::string text = Print([](TFrmJobPickList& form) {
    EXPECT_TRUE(form.HasChars);
    std::vector<std::string> options;
    for (int i = 0; i < form.FraColDef1->RowCount(); ++i) options.push_back(form.FraColDef1->Row(i).Name);
    // Compares names and order together, so an option that is added, dropped or moved shows up
    // here.
    EXPECT_EQ(options, (std::vector<std::string>{"REM_QTY", "UNIT", "REFID", "DESCRIPT", "LOCATION", "STAGEID",
                                                 "WORKCENTERNAME", "SORTNO", "STOCKQTY", "PRINTCHARS", "PRINTNOTES"}));
    const int chars = OptionRow(form, "PRINTCHARS");
    ASSERT_GE(chars, 0);
    EXPECT_FALSE(form.FraColDef1->Row(chars).Active);  // only with stock quantities
    // The order matters: PRINTCHARS is inactive until STOCKQTY is ticked, so it can be ticked only
    // afterwards.
    form.FraColDef1->SetInclude(OptionRow(form, "STOCKQTY"), true);
    EXPECT_TRUE(form.FraColDef1->Row(chars).Active);
    form.FraColDef1->SetInclude(chars, true);
  });
  EXPECT_NE(text.find("RED"), std::string::npos) << text;
  EXPECT_NE(text.find("BLUE"), std::string::npos) << text;
  EXPECT_EQ(text.find("Char Qty"), std::string::npos) << text;
}

}  // namespace
