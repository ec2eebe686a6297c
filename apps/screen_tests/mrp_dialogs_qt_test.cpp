// The Lead Days Inquiry, the Order Policy calculator, the MRP Settings and the Job Days Inquiry through Qt.
// With BRUL_MRP_LEADDAYS_SHOT, BRUL_MRP_ORDERPOLICY_SHOT, BRUL_MRP_SETTINGS_SHOT or BRUL_MRP_JOBDAYS_SHOT set to
// a file name the picture is also saved there as PNG.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QLabel>
#include <QLineEdit>

#include "areas/mrp/calendar/job_days_inq.h"
#include "areas/mrp/settings/inv_sale_use.h"
#include "areas/mrp/settings/mrp_lead_days.h"
#include "areas/mrp/settings/mrp_setup.h"
#include "core/data/tests/codes_fixture.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"

using namespace mrp;

namespace {

// Draws four MRP forms over a test database and checks that each yields a picture. Each test
// inserts its rows first, then creates a form, loads or clicks it into the wanted state and passes
// it to Grab, which shows the form, lets Qt catch up, takes the image and hides it again. A null
// image ends the test; the pixels themselves are compared with nothing. The job days test goes
// further and reads captions and values back from the live Qt widgets.
class MrpDialogsQt : public core_tests::CodesTest {
 protected:
  QImage Grab(ui::TForm* form) {
    form->Show();
    qtui::TQtApplication::Flush();
    QImage image = qtui::GrabForms(qtui::TQtApplication::Instance()->Renderer(), {form});
    form->Hide();
    return image;
  }
};

TEST_F(MrpDialogsQt, TheLeadDaysTreeAndTheOrderPolicyDialogDraw) {
  // An UPDATE touches only rows that already exist, so this relies on the fixture having an
  // MRPSETUP row; without one it would change nothing and raise no failure here.
  Exec("UPDATE MRPSETUP SET MRPSETUP_AUTOCALCLEADDAYS = 'T'");
  // The bills give a tree with branches of unequal depth: BIKE takes FRAME and WHEEL, and FRAME
  // takes TUBE. BOMDEL rows hang on their bill through BOMMNO, so rows 1 and 2 belong to BIKE's
  // bill 1 and row 3 to FRAME's bill 2.
  for (const char* sql : {
           "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, JOBDAYS) VALUES ('BIKE', 'Bicycle', 'EA', 'M', 3)",
           "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, JOBDAYS) VALUES ('FRAME', 'Frame', 'EA', 'M', 2)",
           "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, LEADTIME) VALUES ('TUBE', 'Steel tube', 'M', 'P', 21)",
           "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, LEADTIME) VALUES ('WHEEL', 'Wheel', 'EA', 'P', 9)",
           "INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, DEFAULTMETHOD) VALUES (1, 'BIKE', 'Bicycle', 'A')",
           "INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, DEFAULTMETHOD) VALUES (2, 'FRAME', 'Frame', 'A')",
           "INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE) VALUES (1, 1, 'A', 'BIKE')",
           "INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE) VALUES (2, 2, 'A', 'FRAME')",
           "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INOUT, LINNO) "
           "VALUES (1, 1, 'BIKE', 'A', 'FRAME', 'Input', 1)",
           "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INOUT, LINNO) "
           "VALUES (2, 1, 'BIKE', 'A', 'WHEEL', 'Input', 2)",
           "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INOUT, LINNO) "
           "VALUES (3, 2, 'FRAME', 'A', 'TUBE', 'Input', 1)",
       })
    Exec(sql);
  ui::TOwned<TfrmMRPLeadDays> leadDays(ui::Create<TfrmMRPLeadDays>(nullptr));
  // The item is loaded before the two button handlers run, and these are called directly, without
  // a mouse event.
  leadDays->LoadItem("BIKE");
  leadDays->btnMultiLevelClick();
  leadDays->btnShowGridClick();
  const QImage tree = Grab(leadDays.get());
  ASSERT_FALSE(tree.isNull());
  // getenv gives null for an unset variable, so a normal run writes no file. A failed save is only
  // an EXPECT, so the order policy dialog below is still drawn.
  if (const char* path = std::getenv("BRUL_MRP_LEADDAYS_SHOT")) {
    EXPECT_TRUE(tree.save(QString::fromUtf8(path), "PNG"));
  }

  ui::TOwned<TfrmInvSaleUse> policy(ui::Create<TfrmInvSaleUse>(nullptr));
  // TUBE is the purchased item inserted above, so this dialog needs no rows of its own.
  policy->Open("TUBE", {0, 40, 5, 10, 20, 0, 1, 1, 0});
  const QImage dialog = Grab(policy.get());
  ASSERT_FALSE(dialog.isNull());
  if (const char* path = std::getenv("BRUL_MRP_ORDERPOLICY_SHOT")) {
    EXPECT_TRUE(dialog.save(QString::fromUtf8(path), "PNG"));
  }
}

TEST_F(MrpDialogsQt, TheSettingsWithOrderPolicyDetailDraw) {
  // The three items carry different ITEM_ORDERPOLICY values, 1, 0 and 2, and job days of 3, 0 and
  // 1.5, so the grid has unlike rows to draw. Only BIKE has a bill.
  for (const char* sql : {
           "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, JOBDAYS, STDCOSTQTY, ITEM_ORDERPOLICY, PROJ_SALES, "
           "PROJ_USAGE, SUPPLY_DAYS, ROL) VALUES ('BIKE', 'Bicycle', 'EA', 'M', 3, 10, 1, 40, 5, 20, 12)",
           "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, JOBDAYS, ITEM_ORDERPOLICY) VALUES "
           "('FRAME', 'Frame', 'EA', 'M', 0, 0)",
           "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, JOBDAYS, ITEM_ORDERPOLICY, ROL) VALUES "
           "('SEAT', 'Seat', 'EA', 'M', 1.5, 2, 0)",
           "INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, DEFAULTMETHOD, BOM_TYPE) VALUES (1, 'BIKE', 'Bicycle', "
           "'A', 'B')",
           "INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE) VALUES (1, 1, 'A', 'BIKE')",
       })
    Exec(sql);
  // SetStart is called on the class, not on a form, so it can run before the form is created.
  mrp::TfrmMRPSetup::SetStart(0, "");
  ui::TOwned<TfrmMRPSetup> settings(ui::Create<TfrmMRPSetup>(nullptr));
  settings->SetBounds(0, 0, 1700, 420);
  settings->chkShowPolicyDetail->UserClick();
  // Checked before the picture is taken, so a click that fails to reveal the detail columns stops
  // the test instead of passing with a plain grid.
  ASSERT_TRUE(settings->grdSettings->ColumnByFieldName("REPLENISH_TIME")->Visible());
  const QImage screen = Grab(settings.get());
  ASSERT_FALSE(screen.isNull());
  if (const char* path = std::getenv("BRUL_MRP_SETTINGS_SHOT")) {
    EXPECT_TRUE(screen.save(QString::fromUtf8(path), "PNG"));
  }
}

// The boxes a person reads stand under their captions, and the bill's type and status read in words.
TEST_F(MrpDialogsQt, TheJobDaysInquiryCaptionsItsBoxesAndNamesTypeAndStatusInWords) {
  // The stage joins the bill through BOMMNO 11 and the work center through the name PRESS; change
  // either on one side only and the rows no longer match.
  for (const char* sql : {
           "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, JOBDAYS, STDCOSTQTY) VALUES ('WIDGET', 'Widget', 'EA', "
           "'M', 6, 80)",
           "INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT) VALUES (1, 'WIDGET', 'Widget')",
           "INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE) VALUES (11, 1, 'A', 'WIDGET')",
           "INSERT INTO WORKCENTER (WORKCENTERNAME, JHOURSDAY, BUFFERDAYS) VALUES ('PRESS', 8, 1)",
           "INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, ISOUTSIDE, WORKCENTERNAME, PROCESS_ID, SETUPHOURS, "
           "PARTSHOUR, UTILIZATION, QTYDAYS, LEADTIME) VALUES (101, 11, '10', 'F', 'PRESS', 'P1', 4, 10, 1, 1, 9)",
       })
    Exec(sql);
  ui::TOwned<TFrmJobDaysInq> inquiry(ui::Create<TFrmJobDaysInq>(nullptr));
  // Item and method pick out the bill inserted above, WIDGET with method A, and must be set before
  // LoadGrid.
  inquiry->ItemCode = "WIDGET";
  inquiry->Method = "A";
  ASSERT_TRUE(inquiry->LoadGrid());
  inquiry->LoadHeaderNumbers();
  const QImage picture = Grab(inquiry.get());
  ASSERT_FALSE(picture.isNull());
  if (const char* path = std::getenv("BRUL_MRP_JOBDAYS_SHOT")) {
    EXPECT_TRUE(picture.save(QString::fromUtf8(path), "PNG"));
  }
  // Grab left the form hidden, so it is shown and flushed again before its widgets are read.
  inquiry->Show();
  qtui::TQtApplication::Flush();
  qtui::TRenderer& renderer = qtui::TQtApplication::Instance()->Renderer();
  // Looks up a control by name and returns the text of its Qt widget. qobject_cast yields null for
  // a null or differently typed widget, so such a case ends in "(no widget)" and shows up as a
  // readable mismatch, not a crash.
  auto shown = [&](const char* name) -> std::string {
    QWidget* widget = renderer.WidgetOf(dynamic_cast<ui::TControl*>(inquiry->FindComponent(name)));
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
    return "(no widget)";
  };
  // The "6" is the JOBDAYS of the WIDGET row. For the calculated days and the run size only the
  // captions are checked, not the values.
  const std::pair<const char*, const char*> expected[] = {
      {"lblType", "Type"},           {"edtType", "BOM"},
      {"lblStatus", "Status"},       {"edtStatus", "Current"},
      {"lblCalcJobDays", "Calculated Job Days"}, {"lblMrpJobDays", "MRP Job Days"},
      {"edtMrpJobDays", "6"},        {"lblRunSize", "Run Size"}};
  // EXPECT lets the loop go on after a mismatch, and the streamed name tells which control was
  // wrong.
  for (const auto& [name, text] : expected) EXPECT_EQ(shown(name), text) << name;
  inquiry->Hide();
}

}  // namespace
