/*
 * Drives the order form from page to page and checks what a page shows once it has been entered:
 * grid columns, panels, hints, tabs and open datasets. The tests put orders, lines and settings
 * into the company database with SQL, load an order while the list page is active, and then enter
 * the page under test, so that the entry is a real change of page. Where a test loads a second
 * order, it goes back to the list page first. Tests that write SETUP call SetupSaved before the
 * order is loaded.
 */
#include <gtest/gtest.h>

#include <string>

#include "areas/sales/tests/garage_header_fixture.h"
#include "core/data/modules/program_state.h"
#include "testing/ui/ui_script.h"

namespace {

using sales_test::GarageHeader;

// The pages of the order form entered as the user does, each refreshing what it shows.
class GaragePages : public GarageHeader {
 protected:
  // The selection goes through the user's route, which the form can refuse, so the active page is
  // checked afterwards. A failed assertion returns from this helper alone; the calling test
  // carries on.
  void Enter(ui::TTabSheet* page) {
    form->tnJobs->UserSelectPage(page);
    ASSERT_EQ(form->tnJobs->ActivePage(), page);
  }
  // Ends on the list page whatever page was active before, so that the next Enter has a page to
  // leave and the target page is entered afresh.
  void OpenOnList(const std::string& no) {
    LoadOrder(no);
    form->tnJobs->SetActivePage(form->tbsList);
  }
};

TEST_F(GaragePages, TheLinesPageShowsItsColumnsByTypeAndSettings) {
  struct Case {
    const char* name;
    const char* invoiceBasis, *useDims, *detailOff;
    bool billing, dims, footer;
  };
  for (const Case& c : {Case{"actual qty, dimensions, sums", "Actual Qty", "T", "T", true, true, true},
                        Case{"percent, none", "Percent", "F", "F", false, false, false}}) {
    SCOPED_TRACE(c.name);
    // The form goes before the rows beneath it are deleted. The last loaded number is reached
    // through the class, not the form, and both cases use S1, so it is cleared as well to keep the
    // second case from starting with the first case's number.
    form.reset();
    TfrmJobs::LastLoadedJobNo().clear();
    Exec(Company(), "delete from JOBS");
    Exec(Company(), "update JOBTYPE set INVOICEF = ? where JOBTYPE = 'SO'", {c.invoiceBasis});
    Exec(Company(), "update SETUP set USEDIMS = ?, JOBDETAILOFF = ?", {c.useDims, c.detailOff});
    form = std::make_unique<TfrmJobs>();
    form->SetupSaved();
    AddOrder("S1");
    OpenOnList("S1");
    Enter(form->tbsDetail);
    // Billing follows INVOICEF: shown for 'Actual Qty', hidden for 'Percent'. USEDIMS decides the
    // length, width and constant columns together, and JOBDETAILOFF = 'T' is expected to turn on
    // both the footer and the loading of all records.
    EXPECT_EQ(form->dbJobDetlColumn40->Visible(), c.billing);
    EXPECT_EQ(form->dbJobDetlQLENGTH->Visible(), c.dims);
    EXPECT_EQ(form->dbJobDetlQWIDTH->Visible(), c.dims);
    EXPECT_EQ(form->dbJobDetlCONSTANT->Visible(), c.dims);
    EXPECT_EQ(form->dbJobDetl->ShowFooter, c.footer);
    EXPECT_EQ(form->dbJobDetl->LoadAllRecords, c.footer);
    // These five columns keep places 0 to 4 in both cases, whichever of the optional columns are
    // hidden.
    EXPECT_EQ(form->dbJobDetlSORTNO->Index(), 0);
    EXPECT_EQ(form->dbJobDetlStage->Index(), 1);
    EXPECT_EQ(form->dbJobDetlStageWC->Index(), 2);
    EXPECT_EQ(form->dbJobDetlLINETYPE->Index(), 3);
    EXPECT_EQ(form->dbJobDetlREFID->Index(), 4);
    EXPECT_TRUE(form->bbnAddLine->Enabled());
  }
}

TEST_F(GaragePages, AForeignOrderShowsItsLineCurrencyPanelAndColumns) {
  AddOrder("S1");
  AddOrder("E1");
  Exec(Company(), "update JOBS set FCURRENCY = 'EUR', CURRATE = 0.5, CUSTNAME = 'EURO' where JOBNO = 'E1'");
  AddLine("E1", 1, 2, 10);
  Exec(Company(), "update JOBDETL set CURCODE = 'EUR', CURRATE = 0.5 where JOBNO = 'E1'");
  OpenOnList("E1");
  Enter(form->tbsDetail);
  // The scroll handler is called by hand on the first line, so the currency panel is set from that
  // line before it is checked.
  form->tblJobdet.First();
  form->tblJobdet_AfterScroll();
  EXPECT_TRUE(form->pnlDetailCurrency->Visible());
  EXPECT_EQ(form->lblDetailFX[4]->Caption(), "(rates when SO created)");
  EXPECT_TRUE(form->dbJobDetlColumnFXUNITPRCE->Visible());
  EXPECT_TRUE(form->dbgInvDetail->ColumnByFieldName("FXNETT")->Visible());

  // S1 is given no currency here, so the panel and both currency columns have to disappear again;
  // anything left over from E1 would fail the checks below.
  Enter(form->tbsList);
  OpenOnList("S1");
  Enter(form->tbsDetail);
  EXPECT_FALSE(form->pnlDetailCurrency->Visible());
  EXPECT_FALSE(form->dbJobDetlColumnFXUNITPRCE->Visible());
  EXPECT_FALSE(form->dbgInvDetail->ColumnByFieldName("FXNETT")->Visible());
}

TEST_F(GaragePages, MakeJobsShowNoLineCurrencyPanel) {
  AddOrder("E1");
  Exec(Company(), "update JOBS set FCURRENCY = 'EUR', CURRATE = 0.5 where JOBNO = 'E1'");
  OpenOnList("E1");
  // The list mode is global to the program. The same call with EUR at 0.5 is made in both modes
  // with opposite results, so the mode alone decides; USD at rate 1 then hides the panel even in
  // sales mode.
  core::CurrentJobListMode = "MakeJobs";
  form->ShowDetailCurrencyPanel("EUR", 0.5);
  EXPECT_FALSE(form->pnlDetailCurrency->Visible());
  core::CurrentJobListMode = "SalesJobs";
  form->ShowDetailCurrencyPanel("EUR", 0.5);
  EXPECT_TRUE(form->pnlDetailCurrency->Visible());
  form->ShowDetailCurrencyPanel("USD", 1);
  EXPECT_FALSE(form->pnlDetailCurrency->Visible());
}

TEST_F(GaragePages, TheInvoicePageShowsTheNumberOrTheSuffixBySetting) {
  Exec(Company(), "update JOBTYPE set INVOICEF = 'Actual Qty' where JOBTYPE = 'SO'");
  AddOrder("S1");
  for (const bool numbered : {true, false}) {
    SCOPED_TRACE(numbered);
    // The two columns stand in for each other: 'T' shows INVUNINO and hides SUBNO, 'F' does the
    // reverse.
    Exec(Company(), "update SETUP set DEFAULTINV = ?", {numbered ? "T" : "F"});
    form->SetupSaved();
    OpenOnList("S1");
    Enter(form->tbsInvoice);
    EXPECT_EQ(form->dbgInvDetail->ColumnByFieldName("INVUNINO")->Visible(), numbered);
    EXPECT_EQ(form->dbgInvDetail->ColumnByFieldName("SUBNO")->Visible(), !numbered);
    // Without this step back the second pass would find the invoice page already active and would
    // not enter it again.
    Enter(form->tbsList);
  }
}

TEST_F(GaragePages, EnteringTheInvoicePageGivesTheLinesTheirBillingDefaults) {
  Exec(Company(), "update JOBTYPE set INVOICEF = 'Actual Qty' where JOBTYPE = 'SO'");
  AddOrder("S1");
  Exec(Company(), "update JOBS set TAXACTC = 'GST' where JOBNO = 'S1'");
  AddLine("S1", 1, 0, 10);
  // Quantities, billing customer and tax code are emptied by SQL before the order is loaded, so
  // what is read at the end was filled in when the invoice page was entered.
  Exec(Company(), "update JOBDETL set QTY = 0, ACTQTY = 0, INVOICEQTY = 0, BILLCUST = null, TAXACTC = null");
  OpenOnList("S1");
  Enter(form->tbsInvoice);
  // Joining with null gives null in SQL, so this comparison fails if either column is still empty.
  // The GST comes from the order's own TAXACTC set above.
  EXPECT_EQ(Str("select BILLCUST || '/' || TAXACTC from JOBDETL where JOBNO = 'S1'"), "ACME/GST");
}

TEST_F(GaragePages, LeavingShippingAndInvoicingOpensItOnTheShipmentsAgain) {
  AddOrder("S1");
  OpenOnList("S1");
  // Puts the inner pages in the state that has to be undone: invoicing in front and the shipping
  // tab hidden. Entering the header must bring the tab back and put shipping in front.
  form->PgcInvoice->SetActivePage(form->TabInvoicing);
  form->TabShipping->SetTabVisible(false);
  Enter(form->tbsHeader);
  EXPECT_TRUE(form->TabShipping->TabVisible());
  EXPECT_TRUE(form->TabInvoicing->TabVisible());
  EXPECT_EQ(form->PgcInvoice->ActivePage(), form->TabShipping);
  EXPECT_TRUE(form->tblShipMaster_.Active());
  EXPECT_FALSE(form->Label14->Visible());
  EXPECT_FALSE(form->btnInvoice->Enabled());
}

TEST_F(GaragePages, AnOrderInvoicedByActualQuantityLeavesShippingOnlyWithAShipment) {
  Exec(Company(), "update JOBTYPE set INVOICEF = 'Actual Qty', USESHIPPING = 'T' where JOBTYPE = 'SO'");
  AddOrder("S1");
  OpenOnList("S1");
  Enter(form->tbsInvoice);
  ASSERT_EQ(form->PgcInvoice->ActivePage(), form->TabShipping);
  // There is no shipment for S1 yet, so the selection is refused and shipping stays in front.
  form->PgcInvoice->UserSelectPage(form->TabInvoicing);
  EXPECT_EQ(form->PgcInvoice->ActivePage(), form->TabShipping);
  Exec(Company(), "insert into SHIPMASTER (UNIID, JOBNO, SHIPNO) values (1, 'S1', 1)");
  // The shipment was inserted by SQL past the form's dataset, which has to be refreshed before the
  // form can find it and let the page change.
  form->tblShipMaster_.Refresh();
  form->PgcInvoice->UserSelectPage(form->TabInvoicing);
  EXPECT_EQ(form->PgcInvoice->ActivePage(), form->TabInvoicing);
}

TEST_F(GaragePages, TheFixedPriceIsLockedOnceTheOrderHasAnInvoice) {
  AddOrder("S1");
  AddOrder("S2");
  // The printed invoice belongs to S2 alone. S1 is checked first, so the test shows both the
  // unlocked state and the change to the locked one on the same form.
  Exec(Company(), "insert into INVOICE (REFNO, SERNO, JOBNO, SUBNO, STATUS) values (1, 1, 'S2', 'A', 'Printed')");
  OpenOnList("S1");
  Enter(form->tbsHeader);
  EXPECT_FALSE(form->ckFixed->ReadOnly());
  EXPECT_EQ(form->ckFixed->Hint(), "");
  Enter(form->tbsList);
  OpenOnList("S2");
  Enter(form->tbsHeader);
  EXPECT_TRUE(form->ckFixed->ReadOnly());
  EXPECT_EQ(form->ckFixed->Hint(), "An invoice has been printed, therefore this can not be changed");
}

TEST_F(GaragePages, AToStockJobShowsItsOutputsWithTheirRevision) {
  Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) values ('MK', 'Sales Orders', 'To-Stock')");
  AddOrder("S1");
  AddOrder("M1", "ORDERED", {}, {}, "MK");
  Exec(Company(), "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, INOUT, PRIMOUT, REFID, QTY, BOMMETHOD) values "
                  "(90, 'M1', 10, 'Output', 'T', 'PUMP', 3, 'REV2')");
  OpenOnList("M1");
  Enter(form->tbsHeader);
  ASSERT_TRUE(form->TabOutputs->TabVisible());
  ASSERT_TRUE(form->qryJobOutputs.Active());
  EXPECT_EQ(form->qryJobOutputs.FieldByName("REFID").AsString(), "PUMP");
  EXPECT_EQ(form->qryJobOutputs.FieldByName("BOMMETHOD").AsString(), "REV2");
  EXPECT_TRUE(form->grdOutputsBOMMETHOD->Visible());
  // Moving on to an ordinary order has to hide the outputs tab and close its query, so that M1's
  // outputs do not stay behind S1.
  Enter(form->tbsList);
  OpenOnList("S1");
  Enter(form->tbsHeader);
  EXPECT_FALSE(form->TabOutputs->TabVisible());
  EXPECT_FALSE(form->qryJobOutputs.Active());
}

TEST_F(GaragePages, TheOperationsPageSavesTheHeaderAndShowsTheTaskOrder) {
  AddOrder("S1");
  Exec(Company(), "insert into OPERATIONS (UNIID, JOBNO, OPERNAME, SQUENCES, STATUS) values (500, 'S1', 'Main', 1, "
                  "'Scheduled')");
  OpenOnList("S1");
  // The tab is made visible so it can be selected, while the task number column is hidden so that
  // its later visibility must come from entering the page.
  form->tbsStage->SetTabVisible(true);
  form->dxDBGtaskTASKNO->SetVisible(false);
  // Leaves an unsaved header change pending. Entering the page has to post it, which the dataset
  // state and the SQL read both confirm.
  form->tblJobs.Edit();
  F("JOBNAME").SetAsString("Renamed");
  Enter(form->tbsStage);
  EXPECT_FALSE(form->tblJobs.IsEditing());
  EXPECT_EQ(Str("select JOBNAME from JOBS where JOBNO = 'S1'"), "Renamed");
  EXPECT_TRUE(form->dxDBGtaskTASKNO->Visible());
  EXPECT_TRUE(form->bbnAddLine->Enabled());
}

TEST_F(GaragePages, TheRoutingShowsTheResponsibleResourceAndTheTaskTemplate) {
  AddOrder("S1");
  Exec(Company(), "insert into OPERATIONS (UNIID, JOBNO, OPERNAME, SQUENCES, STATUS) values (500, 'S1', 'Main', 1, "
                  "'Scheduled')");
  Exec(Company(), "insert into RESPONS (RESPONSID) values ('WELDER')");
  Exec(Company(), "insert into TASKNOTE (TASKNOTE, DESCRIPT) values ('CHECK', 'Check it')");
  Exec(Company(), "insert into STAGE (REFNO, JOBNO, STAGE, LINENO, SATAUS, RESPONS) values (10, 'S1', 'A', 1, "
                  "'Open', 'WELDER')");
  // NOBODY has no row in RESPONS, so the responsibility of stage B must come out null, although
  // the stage row itself holds a name.
  Exec(Company(), "insert into STAGE (REFNO, JOBNO, STAGE, LINENO, SATAUS, RESPONS) values (11, 'S1', 'B', 2, "
                  "'Open', 'NOBODY')");
  Exec(Company(), "insert into TASK (UNINO, REFNO, TASKNO, TASKTYPE) values (20, 10, '010', 'CHECK')");
  OpenOnList("S1");
  form->RoutingPageShown();
  // Moving to stage A also brings up its task, joined by REFNO 10, so the task's template is read
  // while A is current.
  ASSERT_TRUE(form->tblstage.Locate("STAGE", base::Variant("A")));
  EXPECT_EQ(form->tblstage.FieldByName("Responsibility").AsString(), "WELDER");
  EXPECT_EQ(form->tbltask.FieldByName("tasktypeid").AsString(), "CHECK");
  ASSERT_TRUE(form->tblstage.Locate("STAGE", base::Variant("B")));
  EXPECT_TRUE(form->tblstage.FieldByName("Responsibility").IsNull());
}

}  // namespace
