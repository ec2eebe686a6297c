// Job Receipts through Qt: a released job with two outputs, the primary one with a receipt entered on its
// Receipt Details tab, and its close box asking before that receipt is lost. With BRUL_JOB_RECEIPTS_SHOT set to a
// file name the picture is also saved there as PNG.
#include <gtest/gtest.h>

#include <cstdlib>

#include "areas/items/tests/char_test_support.h"
#include "areas/jobs/job/job_defaults.h"
#include "areas/jobs/material/job_receipts.h"
#include "areas/shell/startup/login_utils.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "testing/ui/ui_script.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

namespace {

class JobReceiptsQt : public items_test::CharsDbTest {
 protected:
  void TearDown() override {
    form_.reset();
    jobs::TMJDefaultSettingsObj::FreeCurrent();
    CharsDbTest::TearDown();
  }
  ui::TOwned<jobs::TFrmJobReceipts> form_;
  // A released job with two outputs, the primary one with a receipt of 5 entered and not yet updated.
  void ReceiptEntered() {
    shell::TLoginUtils::SetCurrentUserName("CLERK");
    for (const char* loc : {"A", "B"}) Exec(std::string("INSERT INTO LOCATIONS (LOCID) VALUES ('") + loc + "')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')");
    Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, JOBNAME) VALUES ('J1', 'MAKE', 'RELEASED', 'Gear set')");
    AddItem("GEAR", ", AVGCOST, LOCATION, LOCATIONR, UOM", ", 0, 'A', 'A', 'EA'");
    AddItem("BOLT", ", AVGCOST, LOCATION, LOCATIONR, UOM", ", 0, 'B', 'B', 'EA'");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, LINETYPE, INOUT, QTY, ACTQTY, UNITCOST, ACTCOST, "
         "UNIT, SUBCON_SERV_ELIGIBLE) VALUES (900, 'J1', 90, 'STEEL', 'Stock', 'Stock', 'Input', 10, 10, 3, 4, 'EA', "
         "'F')");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, LINETYPE, INOUT, QTY, ACTQTY, COSTRATIO, "
         "PRIMOUT, UNIT, DESCRIPT) VALUES (1, 'J1', 10, 'GEAR', 'Stock', 'Stock', 'Output', 5, 0, 75, 'T', 'EA', 'Gear')");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, LINETYPE, INOUT, QTY, ACTQTY, COSTRATIO, "
         "PRIMOUT, UNIT, DESCRIPT) VALUES (2, 'J1', 20, 'BOLT', 'Stock', 'Stock', 'Output', 10, 0, 25, 'F', 'EA', 'Bolt')");
    form_.reset(ui::Create<jobs::TFrmJobReceipts>(nullptr));
    ASSERT_TRUE(form_->LoadJob("J1"));
    form_->dxOutputs.Edit();
    form_->dxOutputs.FieldByName("RECEIPT_QTY").SetAsFloat(5);
    form_->dxOutputs.Post();
  }
};

TEST_F(JobReceiptsQt, TwoOutputsWithAReceiptOnTheDetailsTab) {
  ReceiptEntered();
  ASSERT_FALSE(HasFatalFailure());
  form_->Show();
  qtui::TQtApplication::Flush();
  qtui::TQtApplication::Flush();
  EXPECT_TRUE(form_->grdOutputs->Visible());
  EXPECT_EQ(form_->pgcDetail->ActivePage(), form_->tbsDetails);
  QImage grab = qtui::GrabForms(qtui::TQtApplication::Instance()->Renderer(), {form_.get()});
  ASSERT_FALSE(grab.isNull());
  if (const char* path = std::getenv("BRUL_JOB_RECEIPTS_SHOT")) {
    EXPECT_TRUE(grab.save(QString::fromUtf8(path), "PNG"));
  }
}

// A job name longer than its box shows from its first letter, as a person reads it.
TEST_F(JobReceiptsQt, ALongJobNameShowsItsStart) {
  ReceiptEntered();
  ASSERT_FALSE(HasFatalFailure());
  Exec("update JOBS set JOBNAME = 'CONV-1M - 1 m conveyor with rollers and brackets' where JOBNO = 'J1'");
  form_->Show();
  ASSERT_TRUE(form_->LoadJob("J1"));
  qtui::TQtApplication::Flush();
  auto* box = qobject_cast<QLineEdit*>(qtui::TQtApplication::Instance()->Renderer().WidgetOf(form_->edtJobName));
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->text().startsWith("CONV-1M"));
  EXPECT_EQ(box->cursorPosition(), 0) << "the box scrolled to the name's end";
}

// With a receipt typed both the WIP Balance and the Over/Under box show: each clear of the other.
TEST_F(JobReceiptsQt, TheWipBalanceStandsClearOfTheOverUnderBox) {
  ReceiptEntered();
  ASSERT_FALSE(HasFatalFailure());
  form_->Show();
  form_->edtOverUnder->SetVisible(true);
  form_->pnlWipBalance->SetVisible(true);
  qtui::TQtApplication::Flush();
  const qtui::TRenderer& renderer = qtui::TQtApplication::Instance()->Renderer();
  QWidget* window = renderer.WindowOf(*form_);
  auto placed = [&](ui::TControl* c) {
    QWidget* w = renderer.WidgetOf(c);
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
  };
  EXPECT_FALSE(placed(form_->pnlWipBalance).intersects(placed(form_->edtOverUnder)));
}

// The close box of a screen with a receipt entered and not updated asks first: kept while the person does not
// close, closed once the changes are to go.
TEST_F(JobReceiptsQt, TheCloseBoxAsksBeforeAReceiptNotUpdatedIsLost) {
  ReceiptEntered();
  ASSERT_FALSE(HasFatalFailure());
  form_->Show();
  qtui::TQtApplication::Flush();
  QPointer<QWidget> window = qtui::TQtApplication::Instance()->Renderer().WindowOf(*form_);
  ASSERT_TRUE(window);
  testing_support::TModalScript modals;
  std::vector<std::string> asked;
  ui::TModalResult answer = ui::mrCancel;
  modals.On<coreui::TDlgSaveLoseCanc>([&](coreui::TDlgSaveLoseCanc& dialog) {
    asked.push_back(dialog.lblMsg->Caption());
    dialog.SetModalResult(answer);
  });
  window->close();
  qtui::TQtApplication::Flush();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("lose your changes"), std::string::npos) << asked[0];
  EXPECT_TRUE(form_->Visible() && window->isVisible()) << "not closed: the person chose not to";

  answer = ui::mrNo;  // Lose Changes
  const ui::TForm* closing = form_.release();  // it frees itself as it closes
  window->close();
  qtui::TQtApplication::Flush();
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_FALSE(window && window->isVisible());
  bool still = false;
  for (int i = 0; i < ui::Application().FormCount(); ++i) still = still || ui::Application().Forms(i) == closing;
  EXPECT_FALSE(still) << "the screen went with its window";
}

}  // namespace
