/*
 * Opens the sales order inquiry on orders built in the test and checks its pages, columns and
 * linked data. The fixture supplies two shipped order types' worth of contrast, SO and NS, two
 * currencies and helpers that write invoices straight into the tables. A test gets the one shared
 * inquiry from ShowInquiry, loads an order and, for pages other than the status page, selects the
 * page and calls the change handler before looking at its tab. Closing the form takes effect only
 * once the application's messages are processed.
 */
#include "areas/sales/inquiry/so_inquiry.h"

#include <gtest/gtest.h>

#include "areas/sales/inquiry/invoice_lookup.h"
#include "areas/sales/inquiry/line_events.h"
#include "areas/sales/inquiry/so_inquiry_tabs.h"
#include "areas/sales/tests/picking_fixture.h"
#include "core/data/modules/vyx_error.h"
#include "testing/ui/ui_script.h"

using sales::TfrmSalesOrderInquiry;

namespace {

// Orders of the type SO (shipped, invoiced by actual quantity) and NS (neither), the home currency USD.
class SOInquiryTest : public sales_test::PickingDbTest {
 protected:
  // The base set-up comes first. The job type NS neither ships nor charges, which is what makes
  // both pages disappear for N1. USD is marked as the home currency, without which no order loads.
  void SetUp() override {
    PickingDbTest::SetUp();
    Exec("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('USD', 'Dollar', 'Y', 'T')");
    Exec("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('EUR', 'Euro', 'N', 'T')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, USESHIPPING, INVOICEF) VALUES ('NS', 'Sales Orders', 'F', "
         "'Non-Charge')");
    Stocked("WHEEL", 10);
    Order("S1", "ACME");
    Order("S2", "BAKER");
    Order("N1", "ACME", "ORDERED", "NS");
    Exec("INSERT INTO CUST (CUSTNAME) VALUES ('ACME')");
    Exec("INSERT INTO CUST (CUSTNAME) VALUES ('BAKER')");
  }
  // Derives the printed numbers from the keys: refNo 4 with serNo 4 gives SUBNO "4" and INVUNINO
  // "INV4". An empty reversed argument is stored as null and not as empty text.
  void Invoice(double refNo, const std::string& job, double serNo, const std::string& reversed, double amount,
               const std::string& currency = "USD") {
    Exec("INSERT INTO INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, REVERSED, AMOUNT, TAX, CURCODE) VALUES (?, ?, ?, "
         "?, ?, ?, ?, 0, ?)",
         {refNo, job, serNo, std::to_string(static_cast<int>(serNo)), "INV" + std::to_string(static_cast<int>(refNo)),
          reversed.empty() ? base::Variant::Null() : base::Variant(reversed), amount, currency});
  }
  // Belongs to the invoice with the same job and serNo. The id doubles as the sort number, so
  // lines with higher ids come later.
  void InvoiceLine(double id, const std::string& job, double serNo, const std::string& types, double price,
                   double tax) {
    Exec("INSERT INTO INVDETL (ITEMHUNO, JOBNO, SERNO, SUBNO, SORTNO, TYPES, EXTPRICE, TAX) VALUES (?, ?, ?, ?, ?, ?, ?, "
         "?)",
         {id, job, serNo, std::to_string(static_cast<int>(serNo)), id, types, price, tax});
  }
  // Joins one field of all rows with blanks and writes "-" for null. It goes back to the first row
  // at the end, so anything that follows the current row shows the first row's details afterwards.
  static std::string Column(db::TDataSet& data, const std::string& field) {
    std::string text;
    for (data.First(); !data.Eof(); data.Next())
      text += (text.empty() ? "" : " ") + (data.FieldByName(field).IsNull() ? "-" : data.FieldByName(field).AsString());
    data.First();
    return text;
  }
};

TEST_F(SOInquiryTest, OpenedOnAnOrderItStaysOnItUntilAnotherIsChosenByInvoice) {
  // Three of eight make 37.5 percent. The second line has quantity 0, so there is nothing to
  // divide by and its percentage stays null, shown as "-".
  OrderLine("S1", "WHEEL", 8, 3, 1);
  OrderLine("S1", "WHEEL", 0, 0, 2);
  Invoice(1, "S2", 1, "", 100);
  TfrmSalesOrderInquiry* f = TfrmSalesOrderInquiry::ShowInquiry("S1");
  EXPECT_EQ(f->Caption(), "Sales Order Inquiry");
  EXPECT_EQ(TfrmSalesOrderInquiry::ShowInquiry("S1"), f);  // one inquiry
  EXPECT_TRUE(f->edtOrderNoRO->Visible());
  EXPECT_TRUE(f->edtOrderNoRO->ReadOnly());
  EXPECT_EQ(f->edtOrderNoRO->Text(), "S1");
  // The read-only box takes exactly the place of the editable one, so only one of the two may be
  // seen at a time.
  EXPECT_EQ(f->edtOrderNoRO->BoundsRect(), f->edtOrderNo->BoundsRect());
  EXPECT_EQ(f->edtCustomer->Text(), "ACME");
  ASSERT_NE(f->StatusTab, nullptr);
  EXPECT_EQ(Column(f->StatusTab->TableStatus, "PIsTD"), "37.5 -");
  ui::TDBGrid& lines = *f->StatusTab->dxDBGrid1;
  EXPECT_EQ(lines.CellText(0, lines.ColumnByFieldName("PIsTD")), "37.5%");

  testing_support::TModalScript modal;
  // Has to be registered before the click, because the lookup is modal and is answered from inside
  // that click.
  modal.On<sales::TFrmPopDrpInvoiceLook>([](sales::TFrmPopDrpInvoiceLook& lookup) {
    lookup.SearchContains("");
    EXPECT_TRUE(lookup.qryList.Locate("JOBNO", base::Variant("S2")));
    lookup.btnOKClick();
  });
  f->btnLookupByInvoice->Click();
  // The chosen invoice belongs to S2, so the inquiry moves to that order, and the status page that
  // is already built has to follow.
  EXPECT_EQ(f->LoadedOrderNo(), "S2");
  EXPECT_EQ(f->edtCustomer->Text(), "BAKER");
  EXPECT_EQ(f->StatusTab->OrderNo(), "S2");
  f->Close();
  // Close alone does not release the form. It is gone, and Instance null, once the pending
  // messages have run.
  ui::Application().ProcessMessages();
  EXPECT_EQ(TfrmSalesOrderInquiry::Instance(), nullptr);
}

// Only sales orders are chosen from, in number order: no make job, counter sale or income entry.
TEST_F(SOInquiryTest, TheOrdersToChooseFromAreTheSalesOrdersByNumber) {
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')");
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('counter', 'Sales Orders')");
  // Written as an upsert so that it works whether or not the type is there already. INCOME and
  // counter are both of the sales order class, so they must be left out by their code, and counter
  // in spite of its lower case.
  Exec("UPDATE OR INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('INCOME', 'Sales Orders') MATCHING (JOBTYPE)");
  Order("A1", "ACME", "ORDERED", "MAKE");
  Order("C1", "ACME", "ORDERED", "counter");
  Order("I1", "ACME", "ORDERED", "INCOME");
  // A quotation is still a sales order and has to appear in the list.
  Order("Q1", "BAKER", "QUOTED");
  TfrmSalesOrderInquiry* f = TfrmSalesOrderInquiry::ShowInquiry("");
  EXPECT_EQ(Column(f->qryJobs_, "JOBNO"), "N1 Q1 S1 S2");
  f->Close();
  ui::Application().ProcessMessages();
}

TEST_F(SOInquiryTest, PagesFollowTheOrderTypeAndInvoicesLeaveOutReversals) {
  Invoice(1, "S1", 1, "", 110);
  Invoice(2, "S1", 2, "T", 50);   // reversed
  Invoice(3, "S1", 3, "T", -50);  // its credit memo
  Invoice(4, "S1", 4, "", 20);
  // The type SHIP decides the column, and tax is included: 90 + 9 gives 99 for the line items and
  // 10 + 1 gives 11 for shipping. Invoice 4 has no lines and shows 0 in both.
  InvoiceLine(11, "S1", 1, "MAT", 90, 9);
  InvoiceLine(12, "S1", 1, "SHIP", 10, 1);
  TfrmSalesOrderInquiry* f = TfrmSalesOrderInquiry::ShowInquiry("");
  EXPECT_FALSE(f->edtOrderNoRO->Visible());
  // Without an order there is nothing to page through, so the pages stay hidden until LoadOrder
  // succeeds.
  EXPECT_FALSE(f->PageControl4->Visible());
  f->LoadOrder("S1");
  EXPECT_TRUE(f->tsShipments->TabVisible());
  EXPECT_TRUE(f->tsInvoices->TabVisible());
  EXPECT_FALSE(f->tsJobCosts->TabVisible());
  EXPECT_FALSE(f->pnlFX->Visible());
  f->PageControl4->SetActivePage(f->tsInvoices);
  // Called by hand after the page is set in code; after this call the tab exists and is filled.
  f->PageControl4Change();
  ASSERT_NE(f->InvoiceTab, nullptr);
  db::TMemData& invoices = f->InvoiceTab->TableInvoice;
  EXPECT_EQ(Column(invoices, "InvoiceNo"), "S1-1 S1-4");  // DEFAULTINV is not "T"
  EXPECT_EQ(Column(invoices, "LineItems"), "99 0");
  EXPECT_EQ(Column(invoices, "Shipping"), "11 0");
  // These are the lines of invoice 1 only, because the calls above left the invoice list on its
  // first row.
  EXPECT_EQ(Column(f->InvoiceTab->QueryHis_, "TOTALPRICE"), "99 11");
  EXPECT_FALSE(f->InvoiceTab->dxDBGrid1->ColumnByFieldName("InvoiceTotalFX")->Visible());
  EXPECT_FALSE(f->InvoiceTab->grdLines->ColumnByFieldName("FXUNITPRCE")->Visible());
  Exec("UPDATE SETUP SET DEFAULTINV = 'T'");
  // Running the handler again rereads SETUP, and the numbers change from order and sub-number to
  // INVUNINO.
  f->PageControl4Change();
  EXPECT_EQ(Column(invoices, "InvoiceNo"), "INV1 INV4");
  f->PageControl4->SetActivePage(f->tsShipments);
  f->PageControl4Change();
  ASSERT_NE(f->ShipmentTab, nullptr);
  EXPECT_FALSE(f->ShipmentTab->dxDBGrid1->ColumnByFieldName("SHIPTOTALFX")->Visible());

  f->LoadOrder("N1");
  EXPECT_FALSE(f->tsShipments->TabVisible());
  EXPECT_FALSE(f->tsInvoices->TabVisible());
  // The shipments page was active and is now hidden, so the inquiry has to fall back to the status
  // page.
  EXPECT_EQ(f->PageControl4->ActivePage(), f->tsStatus);
}

TEST_F(SOInquiryTest, AForeignOrderShowsItsCurrencyAndWithoutAHomeCurrencyNothingLoads) {
  Exec("UPDATE JOBS SET FCURRENCY = 'EUR' WHERE JOBNO = 'S1'");
  Invoice(1, "S1", 1, "", 110, "EUR");
  TfrmSalesOrderInquiry* f = TfrmSalesOrderInquiry::ShowInquiry("S1");
  EXPECT_TRUE(f->pnlFX->Visible());
  f->PageControl4->SetActivePage(f->tsInvoices);
  f->PageControl4Change();
  EXPECT_TRUE(f->InvoiceTab->dxDBGrid1->ColumnByFieldName("InvoiceTotalFX")->Visible());
  EXPECT_TRUE(f->InvoiceTab->grdLines->ColumnByFieldName("FXUNITPRCE")->Visible());
  ui::TDBGrid& grid = *f->InvoiceTab->dxDBGrid1;
  // The style is a set of bits, so the bold bit is tested by itself.
  EXPECT_TRUE(grid.DrawCell(0, grid.ColumnByFieldName("InvoiceTotalFX")).FontStyle & ui::fsBold);

  // Leaves no currency marked as home. The order was loaded a moment ago, yet loading it again
  // must fail and leave nothing of it on the screen.
  Exec("UPDATE CURCODES SET DEFAULTCUR = 'N'");
  try {
    f->LoadOrder("S1");
    FAIL() << "loaded without a home currency";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "The Home Currency has not yet been selected.");
  }
  EXPECT_FALSE(f->PageControl4->Visible());
  EXPECT_EQ(f->LoadedOrderNo(), "");
}

TEST_F(SOInquiryTest, EachLineShowsItsLinkedJobAndEventsOneEventViewAtATime) {
  Order("J7", "ACME", "RELEASED", "MK");
  // The revision shown for the order line comes from BOMMETHOD on this output line of the linked
  // job.
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, INOUT, PRIMOUT, LINETYPE, REFID, QTY, ACTQTY, BOMMETHOD) VALUES (90, "
       "'J7', 'Output', 'T', 'Stock', 'WHEEL', 4, 1, 'REV B')");
  const double linked = OrderLine("S1", "WHEEL", 2, 0, 1);
  const double plain = OrderLine("S1", "WHEEL", 1, 0, 2);
  // USDF1 on the order line names the linked job; the plain line has none and so gets no linked
  // job page.
  Exec("UPDATE JOBDETL SET USDF1 = 'J7' WHERE JOBDETNO = ?", {linked});
  // The second event is a day later than the first, at day -3 against day -4, so newest first puts
  // record 2 on top.
  for (int i = 1; i <= 2; ++i)
    Exec("INSERT INTO JOBDETL_AUDIT (JOBDETL_AUDIT_ID, JOBDETL_AUDIT_EVENTID, JOBDETL_AUDIT_TIME, "
         "JOBDETL_AUDIT_JOBDETNO, JOBDETL_AUDIT_USERID, JOBDETL_AUDIT_REQDATE_NEW) VALUES (?, 1, ?, ?, 1, ?)",
         {double(i), Day(-5 + i), linked, Day(10 + i)});
  TfrmSalesOrderInquiry* f = TfrmSalesOrderInquiry::ShowInquiry("S1");
  sales::TfrmStatusSOLines& status = *f->StatusTab;
  ASSERT_TRUE(status.TableStatus.Locate("JOBDETNO", base::Variant(linked)));
  EXPECT_TRUE(status.tsLinkedJob->TabVisible());
  EXPECT_EQ(status.edtRevision->Text(), "REV B");
  ASSERT_NE(status.Events, nullptr);
  // The event grid is taken out of its own form and placed on the event page.
  EXPECT_EQ(status.Events->gridAudit->Parent(), status.tsEventLog);
  EXPECT_EQ(status.Events->memAudit.RecordCount(), 2);
  EXPECT_EQ(status.Events->memAudit.FieldByName("REC_ID").AsInteger(), 2);  // newest first
  ASSERT_TRUE(status.TableStatus.Locate("JOBDETNO", base::Variant(plain)));
  EXPECT_FALSE(status.tsLinkedJob->TabVisible());
  EXPECT_EQ(status.Events->JobDetNo(), plain);
  EXPECT_EQ(status.Events->memAudit.RecordCount(), 0);
  // Changing the line must replace the event view and not add another, so the page may hold just
  // one control after two lines have been visited.
  int views = 0;
  for (int i = 0; i < status.tsEventLog->ControlCount(); ++i) views += status.tsEventLog->Controls(i) != nullptr;
  EXPECT_EQ(views, 1);
}

}  // namespace
