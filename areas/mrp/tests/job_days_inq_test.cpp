/*
 * Tests the job days inquiry: the procedure SP_JOBDAYSCALC, which works out days per routing
 * sequence, and the form TFrmJobDaysInq, which shows them in a grid with totals in its header. The
 * fixture stores one bill with a three-step routing and one without a routing. Form tests register
 * a script that runs inside the modal call, so results needed later are copied to locals of the
 * test before the form closes. Hooks set by a test belong to the whole process and are taken back
 * at its end.
 */
#include "areas/mrp/calendar/job_days_inq.h"

#include <gtest/gtest.h>

#include "areas/mrp/mrp_commands.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/tests/codes_fixture.h"
#include "core/data/tests/regi_login_fixture.h"
#include "core/ui/bom/job_days_hook.h"
#include "core/ui/grid/grid_output.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace mrp;

namespace {

// Item WIDGET, revision A: sequence 10 in PRESS (8 job hours a day), 20 subcontracted, 30 in PAINT (4 hours).
class JobDaysInqTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    // STDCOSTQTY is the run size used when no quantity is given, and JOBDAYS the figure shown as
    // MRP job days. The 6 differs on purpose from the calculated 10, so that a mix-up of the two
    // would show.
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, JOBDAYS, STDCOSTQTY) VALUES ('WIDGET', 'Widget', 'EA', 'M', 6, 80)");
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('BARE', 'No routing', 'EA', 'M')");
    for (const char* sql : {
             "INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT) VALUES (1, 'WIDGET', 'Widget')",
             "INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT) VALUES (2, 'BARE', 'Bare')",
             "INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE) VALUES (11, 1, 'A', 'WIDGET')",
             "INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE) VALUES (12, 2, 'A', 'BARE')",
             "INSERT INTO WORKCENTER (WORKCENTERNAME, JHOURSDAY, BUFFERDAYS) VALUES ('PRESS', 8, 1)",
             "INSERT INTO WORKCENTER (WORKCENTERNAME, JHOURSDAY, BUFFERDAYS) VALUES ('PAINT', 4, 0)",
             "INSERT INTO WORKCENTER (WORKCENTERNAME, JHOURSDAY, BUFFERDAYS) VALUES ('OUTSIDE', 8, 0)",
         })
      Exec(sql);
    // The rows below belong to bill 11 only. Bill 12 therefore exists with its revision A but has
    // no sequences, which makes BARE the case without a routing.
    const char* stage =
        "INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, ISOUTSIDE, WORKCENTERNAME, PROCESS_ID, SETUPHOURS, "
        "PARTSHOUR, UTILIZATION, QTYDAYS, LEADTIME) VALUES ";
    // The lead time of 9 must have no effect, since this sequence is made in the house: its
    // expected job days are 2.5.
    Exec(std::string(stage) + "(101, 11, '10', 'F', 'PRESS', 'P1', 4, 10, 1, 1, 9)");
    // Subcontracted, so its lead time of 5 is the whole of its days. It has no set-up hours and no
    // pieces per hour, and its labour must come out as 0.
    Exec(std::string(stage) + "(102, 11, '20', 'T', 'OUTSIDE', 'X1', 0, 0, 1, 1, 5)");
    Exec(std::string(stage) + "(103, 11, '30', 'F', 'PAINT', 'C1', 2, 5, 2, 0, 0)");
  }
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    CodesTest::TearDown();
  }
};

TEST_F(JobDaysInqTest, TheProcedureCountsTheDaysOfEachSequence) {
  db::TQuery q;
  // NULL as the quantity makes the procedure take the item's run size of 80.
  q.SQL = "SELECT STAGE, JOB_QTY, SETUPDAYS, LABORDAYS, DAYS_NEXT, JOBDAYS, LABORHOURS, TOTAL_JOBDAYS "
          "FROM SP_JOBDAYSCALC('WIDGET', 'A', NULL)";
  q.Open();
  // 80 pieces: PRESS 4/8 set-up, 80/10/8 labour, 1 to next; OUTSIDE its lead time; PAINT 2/4, 80/(2*5)/4.
  const double expected[3][5] = {{0.5, 1, 1, 2.5, 8}, {0, 0, 5, 5, 0}, {0.5, 2, 0, 2.5, 8}};
  for (const auto& row : expected) {
    ASSERT_FALSE(q.Eof());
    EXPECT_DOUBLE_EQ(q.FieldByName("JOB_QTY").AsFloat(), 80);
    EXPECT_DOUBLE_EQ(q.FieldByName("SETUPDAYS").AsFloat(), row[0]);
    EXPECT_DOUBLE_EQ(q.FieldByName("LABORDAYS").AsFloat(), row[1]);
    EXPECT_DOUBLE_EQ(q.FieldByName("DAYS_NEXT").AsFloat(), row[2]);
    EXPECT_DOUBLE_EQ(q.FieldByName("JOBDAYS").AsFloat(), row[3]);
    EXPECT_DOUBLE_EQ(q.FieldByName("LABORHOURS").AsFloat(), row[4]);
    // The total, 2.5 + 5 + 2.5 = 10, is repeated on every row.
    EXPECT_DOUBLE_EQ(q.FieldByName("TOTAL_JOBDAYS").AsFloat(), 10);
    q.Next();
  }
  EXPECT_TRUE(q.Eof());
  q.Close();
  // A bill without sequences and a revision that does not exist both give an empty result and no
  // error.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM SP_JOBDAYSCALC('BARE', 'A', 10)"), 0);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM SP_JOBDAYSCALC('WIDGET', 'B', 10)"), 0);
}

TEST_F(JobDaysInqTest, NoRoutingWarnsAndShowsNothing) {
  // With no procedure in the hook the call returns false and shows nothing. The same false comes
  // back after installing, but then with the warning, so the scripted dialog is what tells the two
  // apart.
  EXPECT_FALSE(coreui::ShowJobDaysCalc("BARE", "A", 10));  // nothing installed yet
  InstallMrpCommands();
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - A BOM and Routing are required to use the Job Days Calculator.",
                 ui::mrOk);
  // The bill-of-material screens reach the inquiry through the hook.
  EXPECT_FALSE(coreui::ShowJobDaysCalc("BARE", "A", 10));
  // The hook and the menu commands outlive the test. Left in place, they would break any test
  // that, like the first call here, counts on an empty hook.
  coreui::SetShowJobDaysCalcProc(nullptr);
  shell::ClearMenuCommands();
}

TEST_F(JobDaysInqTest, SubcontractedSequencesCanBeHiddenFromTheGridOnly) {
  testing_support::TModalScript modal;
  bool checked = false;
  modal.On<TFrmJobDaysInq>([&](TFrmJobDaysInq& f) {
    EXPECT_EQ(f.Caption(), "Job Days Inquiry");
    EXPECT_EQ(f.edtBOM->Text(), "WIDGET - Widget");
    // The header names the bill's type and the revision's status, each box under its caption.
    EXPECT_EQ(f.edtRevision->Text(), "A");
    EXPECT_EQ(f.edtType->Text(), "BOM");
    EXPECT_EQ(f.edtStatus->Text(), "Current");
    const std::pair<const char*, const char*> labels[] = {
        {"lblBOM", "BOM"},          {"lblRevision", "Revision"},
        {"lblType", "Type"},        {"lblStatus", "Status"},
        {"lblJobQty", "Job Qty"},   {"lblCalcJobDays", "Calculated Job Days"},
        {"lblMrpJobDays", "MRP Job Days"}, {"lblRunSize", "Run Size"}};
    ASSERT_EQ(f.grdJobDays->BandCount(), 1);
    EXPECT_EQ(f.grdJobDays->Bands(0).Caption, "Job Days Inquiry");
    for (const auto& [name, caption] : labels) {
      // Looked up by name and cast, so a label that is missing or of another class gives a null
      // pointer, which is caught before its caption is read.
      auto* label = dynamic_cast<ui::TLabel*>(f.FindComponent(name));
      ASSERT_NE(label, nullptr) << name;
      EXPECT_EQ(label->Caption(), caption);
    }
    // Quantity 0 asks for the run size.
    EXPECT_NE(f.qryStages.SQL.Text().find("SP_JOBDAYSCALC('WIDGET','A',NULL)"), std::string::npos);
    EXPECT_DOUBLE_EQ(f.qryStages.FieldByName("JOB_QTY").AsFloat(), 80);
    EXPECT_DOUBLE_EQ(f.GridJobDaysTotal(), 10);
    EXPECT_EQ(f.edtCalcJobDays->Text(), "10");
    EXPECT_EQ(f.edtMrpJobDays->Text(), "6");
    EXPECT_EQ(f.edtRunSize->Text(), "80");
    ui::TGridColumn* subcon = f.grdJobDays->ColumnByFieldName("ISOUTSIDE");
    const int rowsWithSubcon = f.grdJobDays->DataRowCount();
    // Hiding takes away the 5 days of sequence 20, so the grid's total falls from 10 to 5. The
    // header's calculated days still cover the whole routing and stay at 10.
    f.chkDisplaySubcon->SetChecked(false);
    EXPECT_DOUBLE_EQ(f.GridJobDaysTotal(), 5);
    EXPECT_EQ(f.grdJobDays->FooterText(f.grdJobDays->ColumnByFieldName("JOBDAYS")), "5.00");
    EXPECT_LT(f.grdJobDays->DataRowCount(), rowsWithSubcon);
    for (int row = 0; row < f.grdJobDays->DataRowCount(); ++row)
      EXPECT_EQ(f.grdJobDays->CellValue(row, subcon).AsString(), "F");
    EXPECT_EQ(f.edtCalcJobDays->Text(), "10");
    // Another quantity: 160 pieces double the labour (PRESS 3.5 days, PAINT 4.5).
    f.edtJobQty->SetText("160");
    // Typing the quantity changes nothing by itself; this handler runs the calculation again.
    f.btnChangeQtyClick();
    EXPECT_DOUBLE_EQ(f.JobQty, 160);
    // The filter outlasts the new quantity: 3.5 + 4.5 = 8 in the grid, while the header adds the
    // hidden 5 days and shows 13.
    EXPECT_DOUBLE_EQ(f.GridJobDaysTotal(), 8);
    EXPECT_EQ(f.edtCalcJobDays->Text(), "13");
    // A failed ASSERT leaves only the lambda and not the test. Setting this near the end lets the
    // test see whether the script got this far.
    checked = true;
    f.btnClose->Click();
  });
  EXPECT_TRUE(TFrmJobDaysInq::ShowJobDaysCalc("WIDGET", "A", 0));
  EXPECT_TRUE(checked);
  // Closing must also free the form: no instance pointer and no entry in the application's form
  // list may be left.
  EXPECT_EQ(TFrmJobDaysInq::Instance(), nullptr);
  EXPECT_EQ(ui::Application().FormCount(), 0);
}

TEST_F(JobDaysInqTest, APlanLineShowsThePlansJobDays) {
  testing_support::TModalScript modal;
  std::string shown;
  modal.On<TFrmJobDaysInq>([&](TFrmJobDaysInq& f) {
    shown = f.edtMrpJobDays->Text();
    f.btnClose->Click();
  });
  // The 3.25 passed in takes the place of the item's own 6 in the MRP job days box.
  EXPECT_TRUE(TFrmJobDaysInq::ShowJobDaysCalcForPlan("WIDGET", "A", 40, 3.25));
  EXPECT_EQ(shown, "3.25");
}

TEST_F(JobDaysInqTest, TheGridShowsTwoDecimalsAndGoesToTheGridOutput) {
  // The output window keeps its layouts in the registry of the system database.
  core_test::TConnectedSysDB sys(Dbs());
  ASSERT_TRUE(sys.Connected);
  testing_support::TModalScript modal;
  std::vector<std::string> captions;
  ui::TDBGrid* source = nullptr;
  // The callback holds a reference to the local variable source, so it must be cleared before the
  // test returns.
  coreui::TFrmGridOutput::OnPrepared() = [&](coreui::TFrmGridOutput& out) { source = out.SourceGrid(); };
  modal.On<coreui::TFrmGridOutput>([](coreui::TFrmGridOutput& out) { out.SetModalResult(ui::mrCancel); });
  modal.On<TFrmJobDaysInq>([&](TFrmJobDaysInq& f) {
    for (ui::TGridColumn* c : f.grdJobDays->VisibleColumns()) captions.push_back(c->DisplayCaption());
    ui::TGridColumn* jobDays = f.grdJobDays->ColumnByFieldName("JOBDAYS");
    // Two decimals means that the point is third from the end: in "2.50" it is at index 1, and 1 +
    // 3 equals the length of 4.
    EXPECT_EQ(f.grdJobDays->CellText(0, jobDays).find('.') + 3, f.grdJobDays->CellText(0, jobDays).size());
    // FontStyle is a set of bits, so bold is tested with a mask and other styles may be set beside
    // it.
    EXPECT_NE(f.grdJobDays->DrawCell(0, jobDays).FontStyle & ui::fsBold, 0u);
    EXPECT_EQ(f.grdJobDays->FooterText(jobDays), "10.00");
    EXPECT_NE(f.grdJobDays->FooterText(f.grdJobDays->ColumnByFieldName("LABORHOURS")), "");
    // Job days and labour hours have a footer total; sequence days must have none.
    EXPECT_EQ(f.grdJobDays->FooterText(f.grdJobDays->ColumnByFieldName("SEQDAYS")), "");
    f.btnOutputGrid->Click();
    EXPECT_EQ(source, f.grdJobDays);
    f.btnClose->Click();
  });
  EXPECT_TRUE(TFrmJobDaysInq::ShowJobDaysCalc("WIDGET", "A", 0));
  coreui::TFrmGridOutput::OnPrepared() = nullptr;
  // The order counts as well as the wording. The captions were copied inside the script because
  // the grid no longer exists here.
  EXPECT_EQ(captions, (std::vector<std::string>{"Sequence", "Process ID", "Work Center", "Subcon", "Items/Proc",
                                                "Hours/Proc", "Proc/Hour", "Setup Days", "Labor Days", "Days to Next",
                                                "Seq Days", "Buffer Days", "Job Days", "Job Hrs / Day", "Setup Hrs",
                                                "Labor Hours"}));
}

}  // namespace
