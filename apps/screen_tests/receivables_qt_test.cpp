// The customer payments screen through Qt, with a receipt partly matched to the customer's open invoices. With
// BRUL_AR_PAYMENTS_SHOT set to a file name the picture is also saved there as PNG.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QDateTimeEdit>
#include <QTest>
#include <QWheelEvent>
#include <QApplication>

#include "areas/receivables/pay_with_deposit.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/tests/codes_fixture.h"
#include "platform/base/date_text.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"
#include "testing/ui/ui_script.h"

namespace {

// Two tests open the customer payments screen on the fixture's database and check it both through
// the form object and through the Qt widgets drawn for it. The first fills tables, matches one
// invoice against a receipt by calling the form's own methods, then grabs a picture; the second
// sends real mouse, key and wheel events to the date edits. Both flush Qt before reading widgets
// and free the form at the end.
class ReceivablesQt : public core_tests::CodesTest {
 protected:
  void TearDown() override {
    core::FreeLedgerSettings();
    CodesTest::TearDown();
  }
};

TEST_F(ReceivablesQt, AReceiptPartlyMatchedDraws) {
  // The rows go in before the screen opens, and the bank account and payment type before SYSTEMDEF
  // names them as defaults. Dates count from CURRENT_DATE, so on any day invoice 1 is ten days
  // overdue and the other two are not yet due.
  for (const char* sql : {
           "INSERT INTO CUST (CUSTNAME) VALUES ('Harbour Marine Supply')",
           "INSERT INTO BANKACCS (BANKCODE, BACC_ACCTTYPE) VALUES ('OPERATING', 'B')",
           "INSERT INTO PAYTYPE_AR (PTAR_PTYPE, PTAR_DESCRIP, PTAR_METHOD) VALUES ('CHQ', 'Cheque', 'CHECK')",
           "UPDATE SYSTEMDEF SET CUSTBANKACC = 'OPERATING', CUSTPAYTYPE = 'CHQ'",
           "INSERT INTO INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, CUSTNAME, STATUS, AMOUNT, TAX, NETT, INVDATE, "
           "DUEDATE) VALUES (1, 'SO1041', 1, '1', '10041', 'Harbour Marine Supply', 'Printed', 1250, 113.64, 1136.36, "
           "CURRENT_DATE - 40, CURRENT_DATE - 10)",
           "INSERT INTO INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, CUSTNAME, STATUS, AMOUNT, TAX, NETT, INVDATE, "
           "DUEDATE) VALUES (2, 'SO1057', 1, '1', '10057', 'Harbour Marine Supply', 'Printed', 842.5, 76.59, 765.91, "
           "CURRENT_DATE - 20, CURRENT_DATE + 10)",
           "INSERT INTO INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, CUSTNAME, STATUS, AMOUNT, TAX, NETT, INVDATE, "
           "DUEDATE) VALUES (3, 'SO1062', 1, '1', '10062', 'Harbour Marine Supply', 'Printed', 318.75, 28.98, 289.77, "
           "CURRENT_DATE - 5, CURRENT_DATE + 25)",
       })
    Exec(sql);
  receivables::TfrmPayWithDeposit::ShowCustomerPayments();
  auto* form = coreui::TVyxForm::FindInstance<receivables::TfrmPayWithDeposit>();
  ASSERT_NE(form, nullptr);
  form->SetBounds(0, 0, 900, 558);
  form->StartReceipt("Harbour Marine Supply");
  form->edtPayRef->SetText("004417");
  form->edtAmount->SetValue(1500);
  // Called directly, since setting the value from code sends no key or focus event.
  form->edtAmountEntered();
  // PayRow takes no argument, so the invoice to pay has to be the current row first.
  ASSERT_TRUE(form->mdInvoices.Locate("RefNo", base::Variant(1.0)));
  form->PayRow();
  // 1500 received less the 1250 of invoice 1 leaves 250, too little for either remaining invoice
  // (842.50 and 318.75).
  EXPECT_DOUBLE_EQ(form->AmtToMatch(), 250);
  qtui::TQtApplication::Flush();
  const QImage image = qtui::GrabForms(qtui::TQtApplication::Instance()->Renderer(), {form});
  ASSERT_FALSE(image.isNull());
  if (const char* path = std::getenv("BRUL_AR_PAYMENTS_SHOT")) {
    EXPECT_TRUE(image.save(QString::fromUtf8(path), "PNG"));
  }
  form->Free();
}

// Keys a person types into the list's From and Through dates, digits, the arrows and the wheel, change neither
// date: they are chosen from the calendar.
TEST_F(ReceivablesQt, TheListDatesTakeNoTyping) {
  testing_support::TScriptedDialogs dialogs;  // none is expected: a refused date's message would be a fault
  receivables::TfrmPayWithDeposit::ShowCustomerPayments();
  auto* form = coreui::TVyxForm::FindInstance<receivables::TfrmPayWithDeposit>();
  ASSERT_NE(form, nullptr);
  qtui::TQtApplication::Flush();
  for (ui::TDateEdit* edit : {form->edtDateFrom, form->edtDateThru}) {
    SCOPED_TRACE(edit->Name());
    auto* widget = qobject_cast<QDateTimeEdit*>(qtui::TQtApplication::Instance()->Renderer().WidgetOf(edit));
    ASSERT_NE(widget, nullptr);
    // Both the control's date and the widget's are kept, as one could change without the other.
    const base::TDateTime shown = edit->Date();
    const QDate drawn = widget->date();
    // Eight pixels from the left edge lands on the text, away from the arrow at the right.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
    QTest::keyClicks(widget, QString::fromStdString(base::ShortDateText(base::Date() - 90.0)));
    // Up, Down and PageUp would step a date section and Backspace erase it; Tab comes last.
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_Backspace, Qt::Key_Tab})
      QTest::keyClick(widget, key);
    // An angle delta of 120 is one wheel notch.
    QWheelEvent wheel(QPointF(8, 8), widget->mapToGlobal(QPointF(8, 8)), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
    qtui::TQtApplication::Flush();
    EXPECT_EQ(edit->Date().value, shown.value);
    EXPECT_EQ(widget->date(), drawn);
  }
  form->Free();
}

}  // namespace
