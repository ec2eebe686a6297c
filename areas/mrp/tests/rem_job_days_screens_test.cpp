/*
 * Drives the scheduling windows over a small seeded shop and compares what they show with figures
 * worked out by hand. The two inquiries hold the test until they are closed, so their checks sit
 * in a handler registered on a modal script beforehand, and that handler clicks Close itself. What
 * must be compared afterwards leaves the handler through captured locals. The help pictures are
 * tried on a form that is not shown, and the date popup on a plain caller form with a one-row
 * grid.
 */
#include "areas/mrp/calendar/rem_job_days_screens.h"

#include <gtest/gtest.h>

#include "areas/mrp/schedule/hours_popup.h"
#include "areas/mrp/schedule/work_centre_schedule.h"
#include "core/data/mrp/rem_job_days.h"
#include "core/data/mrp/tests/mat_alloc_fixture.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace mrp;

namespace {

class RemJobDaysScreensTest : public mat_alloc_test::MatAllocDbTest {
 protected:
  // Forms still open are freed before the base class tears down what lies under them. Forms(0) is
  // read afresh on each turn because a freed form leaves the list.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    MatAllocDbTest::TearDown();
  }
  // MILL, 8 hours a day: R1's two sequences share its queue (Ready 16 h + Started 8 h = 3 days).
  void Shop() {
    // Set-up and labour hours add up to 16 and 8 for R1 and to 2 + 2 and 1 + 3 for N1, 32 in all.
    // Changing a figure here can upset the expected days and totals of three tests.
    WorkCentre("MILL", 8);
    Job("R1", "MK", "RELEASED", 0, 10, 20);
    Sequence("R1", "10", "MILL", "Ready", 8, 8, 1);
    Sequence("R1", "20", "MILL", "Started", 0, 8, 1);
    Job("N1", "MK", "NEW", 0, 10);
    Sequence("N1", "10", "MILL", "New", 2, 2);
    Sequence("N1", "20", "MILL", "Open", 1, 3);
    // The inquiry's output code and description come from this line, so WIDGET and Widget must
    // match the texts checked in the first test.
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, INOUT, PRIMOUT, REFID, DESCRIPT, UNIT, QTY, ACTQTY) "
         "VALUES (900, 'R1', 1, 'Stock', 'Output', 'T', 'WIDGET', 'Widget', 'EA', 12, 2)");
  }
};

TEST_F(RemJobDaysScreensTest, TheInquiryShowsTheSameRemainingDaysAsTheObject) {
  Shop();
  core::TRemJobDaysObj days;
  days.Load();
  testing_support::TModalScript modal;
  // Expectations in a handler that did not run would fail nothing, so this flag proves that the
  // window opened and was checked to the end.
  bool checked = false;
  modal.On<TfrmCalcRemJobDays>([&](TfrmCalcRemJobDays& f) {
    EXPECT_EQ(f.Caption(), "Remaining Job Days Inquiry");
    EXPECT_EQ(f.edtPrimaryOutput->Text(), "WIDGET");
    EXPECT_EQ(f.edtDescription->Text(), "Widget");
    EXPECT_FALSE(f.pnlSalesOrder->Visible());
    // Ties the window to the shared calculation; the literal 6 below then catches a mistake that
    // both would make.
    EXPECT_DOUBLE_EQ(f.RemJobDays, days.GetRemJobDays("R1"));
    // 10: 1 + (3 - 2) + 2 = 4; 20 started: 1 + 1 = 2.
    EXPECT_DOUBLE_EQ(f.RemJobDays, 6);
    // This figure leaves out the queue. Sequence 10 waits 3 - 2 = 1 day, so the 6 days become 5.
    EXPECT_DOUBLE_EQ(f.RemSeqDays, 5);
    EXPECT_EQ(f.edtRemJobDays->Text(), "6");
    EXPECT_EQ(f.grdWorkCenters->DataRowCount(), 2);
    ASSERT_EQ(f.grdWorkCenters->BandCount(), 1);
    EXPECT_EQ(f.grdWorkCenters->Bands(0).Caption, "Work Center List");
    EXPECT_EQ(f.grdWorkCenters->FooterText(f.grdWorkCenters->ColumnByFieldName("REMJOBDAYS")), "6");
    // Slack is the days to the required date less the remaining job days. Using the form's own
    // DaysToReq spares the test a fixed number of days.
    EXPECT_DOUBLE_EQ(f.DaysToReq - f.RemJobDays, base::StrToFloat(f.edtSlackToReq->Text()));
    checked = true;
    f.btnClose->Click();
  });
  ShowRemJobDaysInquiry("R1");
  EXPECT_TRUE(checked);
  EXPECT_EQ(ui::Application().FormCount(), 0);
}

TEST_F(RemJobDaysScreensTest, TheHoursCellsBreakTheirHoursDownOnlyWhileTheWorkCentreScheduleIsOpen) {
  Shop();
  // Booking 3 hours against a planned 8 makes the two boxes differ, so swapping them would show.
  // The last box still reads 8.00, not 8 - 3 = 5.
  Exec("UPDATE STAGE SET LSETUPHOUR = 3 WHERE JOBNO = 'R1' AND STAGE = '10'");
  testing_support::TModalScript modal;
  std::vector<std::string> shown;
  modal.On<TfrmCalcRemJobDays>([&](TfrmCalcRemJobDays& f) {
    ui::TDBGrid& g = *f.grdWorkCenters;
    ASSERT_TRUE(f.mdSequences.Locate("STAGE", base::Variant(std::string("10"))));
    // Looks the popup up by name at each call, since a pointer kept from an earlier click would
    // outlive its window. Null means that no popup is there.
    auto popup = [&] { return dynamic_cast<TfrmHoursPopup*>(f.FindComponent("frmHoursPopup")); };
    g.UserClickCell(g.FocusedRow(), g.ColumnByFieldName("REMSETUPHRS"));
    shown.push_back(popup() ? popup()->Caption() : "none");
    TfrmWorkCentreScheduling::ShowWorkCentreSchedule();
    for (const char* field : {"REMSETUPHRS", "REMLABORHRS"}) {
      g.UserClickCell(g.FocusedRow(), g.ColumnByFieldName(field));
      TfrmHoursPopup* p = popup();
      ASSERT_NE(p, nullptr) << field;
      std::string values;
      for (ui::TEdit* v : p->Values) values += " " + v->Text();
      shown.push_back(p->Caption() + values);
      p->Close();
      // Lets work left over from Close finish, so that the next look-up by name cannot find the
      // popup of the previous cell.
      ui::Application().ProcessMessages();
    }
    f.btnClose->Click();
  });
  ShowRemJobDaysInquiry("R1");
  // Set-up: planned, booked on the sequence, and the row's remaining hours; labour: the row's remaining hours,
  // then quantity, items a process and processes an hour, and the hours booked.
  EXPECT_EQ(shown, (std::vector<std::string>{"none", "Setup Hours 8.00 3.00 8.00",
                                             "Labor Hours 8.00 0.00 1.00 1.000000 0.00"}));
}

TEST_F(RemJobDaysScreensTest, PointingAtAHelpPictureShowsHowItsFigureIsMade) {
  // A local form, gone before TearDown walks through the application's forms.
  TfrmCalcRemJobDays form;
  struct TCase {
    ui::TImage* image;
    ui::TPanel* note;
    std::vector<std::string> lines;
    bool rightAligned;
  } cases[] = {{form.imgRemJobDaysHelp, form.pnlRemJobDaysHelp,
                {"Rem Job Days = Rem Setup Days + Rem Labor Days +", "Days to Next + Queue"}, false},
               {form.imgRemSeqDaysHelp, form.pnlRemSeqDaysHelp,
                {"Rem Seq Days = Rem Setup Days + Rem Labor Days +", "Days to Next"}, true}};
  for (const TCase& c : cases) {
    EXPECT_FALSE(c.note->Visible());
    c.image->UserMouseEnter();
    ASSERT_TRUE(c.note->Visible());
    // The note hangs 10 below the picture. The second one lines up by its right edge instead of
    // its left.
    EXPECT_EQ(c.note->Top(), c.image->Top() + c.image->Height() + 10);
    if (c.rightAligned)
      EXPECT_EQ(c.note->Left() + c.note->Width(), c.image->Left() + c.image->Width());
    else
      EXPECT_EQ(c.note->Left(), c.image->Left());
    // Collects the label texts in control order and passes over other controls, so the order of
    // the formula's lines is checked too.
    std::vector<std::string> lines;
    for (int i = 0; i < c.note->ControlCount(); ++i)
      if (auto* label = dynamic_cast<ui::TLabel*>(c.note->Controls(i))) lines.push_back(label->Caption());
    EXPECT_EQ(lines, c.lines);
    c.image->UserMouseLeave();
    EXPECT_FALSE(c.note->Visible());
  }
}

TEST_F(RemJobDaysScreensTest, TheLoadInquirysStatusBoxesFilterItsRowsAndTotalHrsSumsThem) {
  Shop();
  testing_support::TModalScript modal;
  std::vector<double> totals;
  std::vector<int> rows;
  modal.On<TfrmWorkCenterLoadInq>([&](TfrmWorkCenterLoadInq& f) {
    EXPECT_EQ(f.Caption(), "Load Inquiry - MILL");
    ASSERT_EQ(f.grdLoad->BandCount(), 1);
    EXPECT_EQ(f.grdLoad->Bands(0).Caption, "Work Center Scheduling Seq-Stage Status");
    auto note = [&] {
      rows.push_back(f.grdLoad->DataRowCount());
      totals.push_back(f.TotalHours());
    };
    note();
    f.chkNew->SetChecked(false);
    note();
    f.chkStarted->SetChecked(false);
    f.chkOpen->SetChecked(false);
    note();
    EXPECT_EQ(f.grdLoad->CellText(0, f.grdLoad->ColumnByFieldName("HOURS_TYPE")), "Actual");
    f.btnClose->Click();
  });
  ShowLoadInquiry("MILL");
  // All four sequences give 16 + 8 + 4 + 4 = 32; without New 4 goes, leaving 28; without Started
  // and Open another 8 + 4 go, leaving R1's Ready sequence with 16.
  EXPECT_EQ(rows, (std::vector<int>{4, 3, 1}));
  EXPECT_EQ(totals, (std::vector<double>{32, 28, 16}));
}

TEST_F(RemJobDaysScreensTest, ChangeDateCallsTheHandlerOnlyForAChangedDate) {
  ui::TForm* caller = ui::Create<ui::TForm>(&ui::Application());
  caller->SetBounds(100, 50, 600, 400);
  db::TMemData data;
  data.FieldDefs.Add("STARDATE", db::TFieldType::ftDateTime);
  data.CreateDataSet();
  data.Append();
  data.FieldByName("STARDATE").SetAsDateTime(Day(2));
  data.Post();
  db::TDataSource source;
  source.SetDataSet(&data);
  auto* grid = ui::Create<ui::TDBGrid>(caller);
  grid->SetParent(caller);
  grid->SetBounds(10, 10, 500, 300);
  grid->SetDataSource(&source);
  ui::TGridColumn* column = grid->CreateColumn("STARDATE", "Start");
  caller->Show();

  std::vector<double> calls;
  auto handler = [&](ui::TGridColumn* c, base::TDateTime d) {
    EXPECT_EQ(c, column);
    calls.push_back(d.value);
  };
  // An emptied date counts as a change and reaches the handler as 0. Losing the focus drops a
  // changed date just as Cancel does.
  struct Case {
    const char* what;
    std::function<void(TfrmChangeDate&)> act;
    std::vector<double> expected;
  } cases[] = {
      {"unchanged", [](TfrmChangeDate& f) { f.btnSave->Click(); }, {}},
      {"cleared", [](TfrmChangeDate& f) { f.dtpTo->UserClear(); f.btnSave->Click(); }, {0}},
      {"moved", [&](TfrmChangeDate& f) { f.dtpTo->UserSetDateTime(Day(5)); f.btnSave->Click(); }, {Day(5).value}},
      {"focus lost", [&](TfrmChangeDate& f) { f.dtpTo->UserSetDateTime(Day(5)); caller->UserActivate(); }, {}},
      {"cancelled", [&](TfrmChangeDate& f) { f.dtpTo->UserSetDateTime(Day(5)); f.btnCancel->Click(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    TfrmChangeDate* form = ShowChangeDate(column, "Planned Start", handler, caller);
    EXPECT_EQ(form->Caption(), "Planned Start");
    EXPECT_EQ(form->dtpFrom->DateTime().value, Day(2).value);
    // The popup's top right corner must meet the bottom right corner of the focused cell, compared
    // in screen coordinates.
    const ui::TRect cell = grid->CellRect(grid->FocusedRow(), column);
    const ui::TPoint corner = grid->ClientToScreen({cell.Right, cell.Bottom});
    EXPECT_EQ(form->PlacedAt.X + form->Width(), corner.X);
    EXPECT_EQ(form->PlacedAt.Y, corner.Y);
    // The popup has to be active first, or activating the caller in the focus case would take
    // nothing away from it.
    form->Activate();
    c.act(*form);
    ui::Application().ProcessMessages();
    EXPECT_EQ(calls, c.expected);
    EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmChangeDate>(), nullptr);
    int popups = 0;
    for (int i = 0; i < ui::Application().FormCount(); ++i)
      if (dynamic_cast<TfrmChangeDate*>(ui::Application().Forms(i))) ++popups;
    EXPECT_EQ(popups, 0);
  }
  // The data set and source are locals that die before TearDown frees forms, so the grid lets go
  // of them and its form is freed here.
  grid->SetDataSource(nullptr);
  caller->Free();
}

}  // namespace
