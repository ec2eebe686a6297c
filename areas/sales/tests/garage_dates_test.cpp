#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "areas/jobs/job/job_audit.h"
#include "areas/jobs/job/job_pricing.h"
#include "areas/sales/orderform/garage.h"
#include "areas/sales/orderform/line_dates.h"
#include "areas/sales/tests/garage_order_fixture.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/ui/model/text_metrics.h"
#include "testing/ui/ui_script.h"

namespace {

using sales::TfrmJobs;
using sales::TfrmSOReqDateChangeWarning;
using sales::TfrmSOReqDateEditPopup;
using testing_support::TModalScript;

// The job routines' date and audit rules installed; a sales order S1 with one operation, a stocked item PUMP and
// a made-to-order item MTO; the form opened on the order's lines.
class LineDatesTest : public sales_test::GarageOrderTest {
 protected:
  void SetUp() override {
    GarageOrderTest::SetUp();
    jobs::InstallJobPricingRules();
    jobs::InstallJobAuditLog();
    Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('SO', 'Sales Orders')");
    Exec(Company(), "insert into CUST (CUSTNAME, TYPES) values ('ACME', 'TRADE')");
    Exec(Company(), "insert into ITEM (ITEMCODE, DESCRIPT, UOM, ROL, MORP) values ('PUMP', 'Pump', 'EA', 5, 'P')");
    Exec(Company(),
         "insert into ITEM (ITEMCODE, DESCRIPT, UOM, ROL, MORP, MAKETOORDER, LEADTIME, JOBDAYS) values ('MTO', "
         "'Made to order', 'EA', 0, 'M', 'T', 5, 3.2)");
    core::TJobUtils::SetSOPromiseDays(3);
    core::TJobUtils::SetSOMTODays(2);
    form = std::make_unique<TfrmJobs>();
  }
  void TearDown() override {
    form.reset();
    core::TJobUtils::SetReqDateRule(nullptr);
    core::TJobUtils::SetPriceRule(nullptr);
    core::TJobDetlAudit::SetLogProc(nullptr);
    GarageOrderTest::TearDown();
  }
  void AddOrder(const std::string& need) {
    Exec(Company(),
         "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, CUSTNAME, SCUSTNAME, CUSTDELNAME, CURRATE, NEEDDATE) values "
         "('S1', 'SO', 'ORDERED', 'ACME', 'ACME', 'ACME', 1, " +
             need + ")");
    Exec(Company(), "insert into OPERATIONS (UNIID, JOBNO, SQUENCES, STATUS) values (100, 'S1', 1, 'Scheduled')");
  }
  // A saved stock line of PUMP required on the day given, created on the other.
  void AddPumpLine(const std::string& reqDate, const std::string& created) {
    Exec(Company(),
         "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, LINETYPE, REFID, QTY, INOUT, REQDATE, "
         "JOBDETL_EXPECTED_SHIP_DATE, JOBDETL_CREATEDATE) values (9001, 'S1', 100, 10, 'Stock', 'PUMP', 1, 'Input', " +
             reqDate + ", " + reqDate + ", " + created + ")");
  }
  void Open() {
    LoadOrder("S1");
    form->tnJobs->UserSelectPage(form->tbsDetail);
    ASSERT_TRUE(form->tblJobdet.Active());
    form->dbJobDetl->SetBounds(0, 0, 6000, 400);
  }
  // A left press on the first line's required-date cell, that many pixels from the column's right edge.
  void PressRequiredDate(int fromRight) {
    ui::TGridColumn* column = form->dbJobDetlColumn34;
    const ui::TRect header = form->dbJobDetl->HeaderRect(column);
    const ui::TRect cell = form->dbJobDetl->CellRect(0, column);
    form->dbJobDetlMouseDown(ui::TMouseButton::mbLeft, 0, header.Left + column->Width() - fromRight, cell.Top + 2);
  }
  // The day number of a date expression of the database.
  double Day(const std::string& expression) {
    return std::stod(Text(Company(), "select cast(" + expression + " as date) - date '1899-12-30' from RDB$DATABASE"));
  }
  std::string Shop(const std::string& start, int days) {
    return "(select END_DT from SP_CALC_SHOPDATES(" + start + ", " + std::to_string(days) +
           ", null, null, null, null, null, null, null))";
  }
  double LineDay(const char* field) { return base::DateOf(form->tblJobdet.FieldByName(field).AsDateTime()).value; }
  std::string Events() {
    return Text(Company(), "select coalesce(list(JOBDETL_AUDIT_EVENTID), '') from JOBDETL_AUDIT");
  }
  std::string DateText(const std::string& expression) { return base::DateToStr(base::TDateTime(Day(expression))); }
  // A new line of MTO on the open order, saved.
  void AddMtoLine() {
    form->bbnAddLineClick();
    form->dbJobDetl->SetFocusedColumn(form->dbJobDetlREFID);
    form->tblJobdet.FieldByName("REFID").SetAsString("MTO");
    form->dbJobDetl->SetFocusedColumn(form->dbJobDetlQTY);
    form->tblJobdet.FieldByName("QTY").SetAsFloat(1);
    form->tblJobdet.Post();
  }
};

TEST_F(LineDatesTest, AMadeToOrderItemIsDatedFromItsShopAndLeadDays) {
  AddOrder("CURRENT_DATE + 2");
  Open();
  AddMtoLine();
  // Two shop days, five calendar days, then the job days 3.2 taken up to four shop days.
  const double expected = Day(Shop(Shop("CURRENT_DATE", 2) + " + 5", 4));
  EXPECT_GT(expected, Day("CURRENT_DATE + 2"));
  EXPECT_EQ(LineDay("REQDATE"), expected);
  EXPECT_EQ(LineDay("JOBDETL_EXPECTED_SHIP_DATE"), expected);
  EXPECT_EQ(Events(), "");
}

TEST_F(LineDatesTest, ALaterNeedDateIsKeptAndWritesTheEarlyEvent) {
  AddOrder("CURRENT_DATE + 200");
  Open();
  AddMtoLine();
  EXPECT_EQ(LineDay("REQDATE"), Day("CURRENT_DATE + 200"));
  EXPECT_EQ(Events(), "15");
}

TEST_F(LineDatesTest, AClickAwayFromTheCellsRightEdgeOpensNothing) {
  AddOrder("CURRENT_DATE + 30");
  AddPumpLine("CURRENT_DATE + 30", "CURRENT_DATE");
  Open();
  TModalScript modal;  // any pop-up would fail the test
  PressRequiredDate(20);
  form->dbJobDetlMouseDown(ui::TMouseButton::mbRight, 0, 0, 0);
  EXPECT_TRUE(modal.Shown().empty());
}

TEST_F(LineDatesTest, BothDateCellsDrawTheButtonPictureOfTheFormsList) {
  AddOrder("CURRENT_DATE + 30");
  AddPumpLine("CURRENT_DATE + 30", "CURRENT_DATE");
  Open();
  ASSERT_TRUE(form->ilGarage);
  ASSERT_EQ(form->ilGarage->Count(), 1);
  EXPECT_FALSE(form->ilGarage->Images(0).Empty());
  for (ui::TGridColumn* column : {form->dbJobDetlColumn34, form->dbJobDetlJOBDETL_EXPECTED_SHIP_DATE}) {
    SCOPED_TRACE(column->Name());
    EXPECT_EQ(column->Images, form->ilGarage);
    const ui::TCellDrawInfo cell = form->dbJobDetl->DrawCell(0, column);
    EXPECT_EQ(cell.ImageIndex, 0);
    EXPECT_EQ(cell.Color, ui::TColor(0xE9ECED));
    EXPECT_FALSE(cell.Text.empty());
    EXPECT_GE(column->Width(), ui::TextWidthPx(form->dbJobDetl->Font(), cell.Text) + TfrmJobs::kDateButtonWidth)
        << "the date is shown whole beside the button";
  }
  EXPECT_EQ(form->dbJobDetl->DrawCell(0, form->dbJobDetlREFID).ImageIndex, -1);
}

// Each case: the line's creation day, the new date, the answer to the warning (none: no warning expected), the
// date the line ends with and the event written.
struct TReqDateCase {
  const char* created;
  const char* newDate;
  int warningAnswer;  // -1 none expected, 0 "Do not change", 1 "Ignore warning and change date anyway"
  const char* finalDate;
  const char* events;
};

class ReqDatePopupTest : public LineDatesTest, public ::testing::WithParamInterface<TReqDateCase> {};

TEST_P(ReqDatePopupTest, TheRequiredDatePopupSavesChecksAndAudits) {
  const TReqDateCase& c = GetParam();
  AddOrder("CURRENT_DATE + 30");
  AddPumpLine("CURRENT_DATE + 30", c.created);
  Open();
  TModalScript modal;
  modal.On<TfrmSOReqDateEditPopup>([&](TfrmSOReqDateEditPopup& popup) {
    EXPECT_FALSE(popup.btnSave->Enabled());
    popup.edtNewDate->SetText(DateText(c.newDate));
    EXPECT_TRUE(popup.btnSave->Enabled());
    popup.btnSave->UserClick();
  });
  if (c.warningAnswer >= 0)
    modal.On<TfrmSOReqDateChangeWarning>([&](TfrmSOReqDateChangeWarning& warning) {
      EXPECT_TRUE(warning.rbDoNotChange->Checked());
      // The help panel shows while the mouse is over its picture.
      EXPECT_FALSE(warning.pnlHelp->Visible());
      warning.imgMatAllocHelp->UserMouseEnter();
      EXPECT_TRUE(warning.pnlHelp->Visible());
      warning.imgMatAllocHelp->UserMouseLeave();
      EXPECT_FALSE(warning.pnlHelp->Visible());
      if (c.warningAnswer == 1) warning.rbIgnore->SetChecked(true);
      warning.btnOK->UserClick();
    });
  PressRequiredDate(4);
  if (form->tblJobdet.IsEditing()) form->tblJobdet.Post();
  EXPECT_EQ(LineDay("REQDATE"), Day(c.finalDate));
  // The expected ship date follows a later required date and stays before an earlier one.
  EXPECT_EQ(LineDay("JOBDETL_EXPECTED_SHIP_DATE"), std::max(Day("CURRENT_DATE + 30"), Day(c.finalDate)));
  EXPECT_EQ(Events(), c.events);
  const bool warned =
      std::find(modal.Shown().begin(), modal.Shown().end(), "TfrmSOReqDateChangeWarning") != modal.Shown().end();
  EXPECT_EQ(warned, c.warningAnswer >= 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReqDatePopupTest,
    ::testing::Values(TReqDateCase{"CURRENT_DATE", "CURRENT_DATE", 0, "CURRENT_DATE + 30", ""},
                      TReqDateCase{"CURRENT_DATE", "CURRENT_DATE", 1, "CURRENT_DATE", "17"},
                      TReqDateCase{"CURRENT_DATE - 1", "CURRENT_DATE - 1", 1, "CURRENT_DATE - 1", "19"},
                      TReqDateCase{"CURRENT_DATE - 1", "CURRENT_DATE + 40", -1, "CURRENT_DATE + 40", "20"},
                      TReqDateCase{"CURRENT_DATE - 1", "CURRENT_DATE + 20", -1, "CURRENT_DATE + 20", "21"},
                      TReqDateCase{"CURRENT_DATE", "CURRENT_DATE + 20", -1, "CURRENT_DATE + 20", "18"}));

TEST_F(LineDatesTest, TheRequiredDateEditRefusesAnEmptyOrInvalidText) {
  ui::TOwned<TfrmSOReqDateEditPopup> popup(ui::Create<TfrmSOReqDateEditPopup>(nullptr));
  popup->LoadLine("LABOUR", "Descriptor", base::TDateTime(47000), base::TDateTime(46990));
  EXPECT_FALSE(popup->pnlInfo->Visible());  // a descriptor line shows only the current and the new date
  popup->edtNewDate->SetText("");
  try {
    popup->EditedDate();
    ADD_FAILURE() << "an empty date was taken";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "Please enter the Required Date");
  }
  popup->edtNewDate->SetText("soon");
  try {
    popup->EditedDate();
    ADD_FAILURE() << "no date was taken";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "\"soon\" is not a valid date.");
  }
  // Leaving the edit is refused the same way, and the focus stays in it.
  popup->SetActiveControl(popup->edtNewDate);
  EXPECT_THROW(popup->SetActiveControl(popup->btnSave), core::EVyxError);
  EXPECT_EQ(popup->ActiveControl(), popup->edtNewDate);
  popup->edtNewDate->SetText(base::DateToStr(base::TDateTime(47001)));
  popup->SetActiveControl(popup->btnSave);
  EXPECT_EQ(popup->ActiveControl(), popup->btnSave);
}

}  // namespace
