/*
 * Follows an order's invoice from the offer on the invoice page through printing, deletion and
 * reversal to the deposits applied against it. GarageInvoice tests add an order and its lines,
 * open it, then invoice it from the page or with InvoiceOrder, and afterwards compare INVOICE,
 * INVDETL and JOBDETL. What gets invoiced is the made quantity (ACTQTY) less the quantity already
 * invoiced (INVOICEQTY). ApplyDeposits reuses that set-up but works on the deposit dialog
 * directly, against one printed invoice inserted by hand. The last tests check that a menu command
 * and a set-up save reach the existing order form.
 */
#include <gtest/gtest.h>

#include "platform/base/datetime.h"

#include <memory>

#include "areas/sales/orderform/actual_invoice.h"
#include "areas/sales/orderform/apply_deposits.h"
#include "areas/sales/orderform/garage.h"
#include "areas/sales/sales_commands.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/setup/main_setup.h"
#include "core/ui/jobs/job_print_services.h"
#include "areas/shell/startup/shell_globals.h"
#include "areas/sales/tests/garage_order_fixture.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/decimal_settings.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/ui/jobs/job_print_services.h"
#include "core/ui/lookups/form_linker.h"
#include "testing/ui/ui_script.h"

namespace {

using sales::TfrmJobs;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

// A sales order of an "Actual Qty" type for ACME with open periods, a home currency and a tax code; lines are
// added per test, the form opened on the order.
class GarageInvoice : public sales_test::GarageOrderTest {
 protected:
  void SetUp() override {
    GarageOrderTest::SetUp();
    // Each entry is a two-character type code, a bar and the invoicing method. It is cut at fixed
    // places, so "SO|Actual Qty" gives "SO" and "Actual Qty"; a code of another length would be
    // split wrongly.
    for (const char* type : {"SO|Actual Qty", "NC|Non-Charge", "PC|Percent"}) {
      const std::string t(type);
      Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) values (?, 'Sales Orders', ?)",
           {t.substr(0, 2), t.substr(3)});
    }
    Exec(Company(), "insert into CUST (CUSTNAME, TERMSDESC, DAYS, EOM) values ('ACME', '30 days', 30, 'F')");
    Exec(Company(), "insert into CUST (CUSTNAME) values ('OTHER')");
    Exec(Company(), "insert into TAXACT (TAXACTC, DESCRIPT, CODETAXRATE, NONTAX) values ('GST', 'Ten', 10, 'F')");
    // The first invoice printed in a test is therefore numbered INV41, and the counter then stands
    // at 42.
    Exec(Company(), "update SETUP set INVPREFX = 'INV', NXINVNO = 41");
    Exec(Company(), "delete from FSETUP");
    // A cutoff in 2000 and 36500 days forward, about a hundred years, keep today's invoices inside
    // the open period. Tests of the cutoff move FDATE themselves.
    Exec(Company(), "insert into FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) values (1, '2000-01-01', 36500)");
    Exec(Company(),
         "insert into DESCRIPT (ID, DESCRIPT, UNITPRCE, UNITCOST, TYPES, UNIT) values ('LABOUR', 'Labour', 10, 3, "
         "'MISC', 'HR')");
    // Made last, because the form keeps some of the set-up row and would otherwise hold values
    // from before the updates above.
    form = std::make_unique<TfrmJobs>();
  }
  void AddOrder(const std::string& no, const std::string& type = "SO") {
    Exec(Company(),
         "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, CUSTNAME, SCUSTNAME, CUSTDELNAME, FCURRENCY, CURRATE) "
         "values (?, ?, 'ORDERED', 'F', 'ACME', 'ACME', 'ACME', 'USD', 1)",
         {no, type});
    // Each order gets one operation, and the counter moves on after the insert. AddLine uses
    // operation_ - 1, the operation of the order added last, so an order's lines must be added
    // before the next AddOrder.
    Exec(Company(), "insert into OPERATIONS (UNIID, JOBNO, SQUENCES, STATUS) values (?, ?, 1, 'Scheduled')",
         {operation_++, no});
  }
  // A line of qty ordered, actQty made or picked and invoiced already, at 10 a unit with 10% tax.
  void AddLine(const std::string& no, double lineNo, double qty, double actQty, double invoiced,
               const std::string& billCust) {
    // The money columns follow the ordered quantity, not the made one. Ten ordered at 10 give an
    // extended price of 100 and a tax of 10; since 10% of 10 is 1 a unit, the tax equals the
    // quantity and qty is passed for it directly.
    Exec(Company(),
         "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, LINETYPE, TYPES, REFID, QTY, ACTQTY, INVOICEQTY, "
         "UNITPRCE, FXUNITPRCE, OLDPRICE, EXTPRICE, TAX, FXTAX, TAXACTC, BILLCUST, INOUT) values (?, ?, ?, ?, "
         "'Descriptor', 'MISC', 'LABOUR', ?, ?, ?, 10, 10, 10, ?, ?, ?, 'GST', ?, 'Input')",
         {lineNo, no, operation_ - 1, lineNo, qty, actQty, invoiced, qty * 10, qty, qty, billCust});
  }
  void Open(const std::string& no) {
    LoadOrder(no);
    form->tnJobs->UserSelectPage(form->tbsDetail);
  }
  // Opening the page can be refused by an exception. Its message is returned so that a test can
  // compare it, and an empty string means that the page opened.
  std::string ShowInvoiceTab() {
    try {
      form->tnJobs->UserSelectPage(form->tbsInvoice);
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }
  // std::stod throws on text that doesn't start with a number, so the query has to return one
  // non-null numeric value.
  double Num(const std::string& sql) { return std::stod(Text(Company(), sql)); }
  std::string Str(const std::string& sql) { return Text(Company(), sql); }
  // The invoice selection answered: every row stays selected and Create is pressed.
  void CreateAll(TModalScript& modal) {
    modal.On<sales::TfrmActualInvoice>([](sales::TfrmActualInvoice& d) { d.btnCreate->UserClick(); });
  }
  // An invoice of the order made through the new-invoice command.
  void InvoiceOrder() {
    TModalScript modal;
    CreateAll(modal);
    form->NewInvoiceClick();
  }

  // The order opened on its invoicing page, the offer declined, then invoiced through the new-invoice command.
  void OpenAndInvoice(const std::string& no) {
    // The question comes up only if the order has something to invoice, so callers add a line with
    // a made quantity above the invoiced one first. Declining keeps the page open without an
    // invoice, and the command then makes the only one.
    Open(no);
    {
      TScriptedDialogs dialogs;
      dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Do you wish to create an Invoice?", ui::mrNo);
      EXPECT_EQ(ShowInvoiceTab(), "");
    }
    InvoiceOrder();
  }

  // Also used for distinct line numbers where a test adds orders in a loop.
  double operation_ = 100;
};

// Both types are refused while the page is being selected. The form must then be back on the list
// and no invoice may have been written.
TEST_F(GarageInvoice, TypesThatCannotBeInvoicedByActualQuantityRefuseTheTab) {
  struct {
    const char* type;
    const char* message;
  } cases[] = {
      {"NC", "Sorry - You can not create an Invoice for a Non-Charge or a To-Stock Job Type"},
      {"PC", "The Job/SO Type does not support Actual Quantity invoicing.  No invoices will be created."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const std::string no = std::string("S") + c.type;
    AddOrder(no, c.type);
    // Gives each pass its own line number: after the first AddOrder the counter is 101 and the
    // line is 1010, after the second it is 1020.
    AddLine(no, operation_ * 10, 2, 2, 0, "ACME");
    Open(no);
    EXPECT_EQ(ShowInvoiceTab(), c.message);
    EXPECT_EQ(form->tnJobs->ActivePage(), form->tbsList);
    EXPECT_EQ(Num("select count(*) from INVOICE"), 0);
  }
}

TEST_F(GarageInvoice, NewInvoiceWithNothingLeftSaysSo) {
  AddOrder("S1");
  AddLine("S1", 1, 5, 5, 5, "ACME");
  // The made quantity is 0.0000004 above the invoiced one, which disappears at six decimals.
  // Without that rounding the line would leave a tiny remainder to invoice.
  AddLine("S1", 2, 5, 5.0000004, 5, "");
  Open("S1");
  EXPECT_EQ(ShowInvoiceTab(), "");  // nothing offered: ordered, made and invoiced agree
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "There is nothing to invoice", ui::mrOk);
  form->NewInvoiceClick();
  EXPECT_EQ(Num("select count(*) from INVOICE"), 0);
}

// The lines fall into two rows: ACME with 4 + 2 + 3 = 9 units, where blanks and letter case in the
// name don't matter and an empty name means the order's customer, and OTHER with 1 unit. Both rows
// stay selected, so the refusal of OTHER has to come from the creation step.
TEST_F(GarageInvoice, EachBillingCustomerIsARowAndOnlyTheOrdersCustomerIsInvoiced) {
  AddOrder("S1");
  AddLine("S1", 1, 10, 4, 0, "ACME");
  AddLine("S1", 2, 10, 2, 0, " acme");  // the same customer in other letters
  AddLine("S1", 3, 10, 3, 0, "");       // billed to the order's customer
  AddLine("S1", 4, 10, 1, 0, "OTHER");
  AddLine("S1", 5, 5, 5.0000004, 5, "ACME");  // equal at 6 decimals: nothing left
  Exec(Company(), "insert into SHIPMASTER (UNIID, JOBNO, SHIPPED) values (1, 'S1', 'F')");
  Open("S1");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Do you wish to create an Invoice?", ui::mrYes);
  // Raised for the row of OTHER. It must not undo the ACME invoice, which is checked below.
  dialogs.Expect(ui::TMsgDlgType::mtError, "is different from the line item billing customer", ui::mrOk);
  TModalScript modal;
  int rows = 0;
  double acmeTotal = 0;
  modal.On<sales::TfrmActualInvoice>([&](sales::TfrmActualInvoice& d) {
    // Walks the rows of the dialog's in-memory table before Create is pressed, as the handler is
    // the place where the open dialog can be read.
    db::TMemData& m = d.dxMemActualInvoice_;
    for (m.First(); !m.Eof(); m.Next()) {
      ++rows;
      if (m.FieldByName("BILLCUST").AsString() == "ACME") acmeTotal = m.FieldByName("TOTAL").AsFloat();
    }
    EXPECT_FALSE(d.colTotalFx->Visible());  // a home-currency order
    d.btnCreate->UserClick();
  });
  EXPECT_EQ(ShowInvoiceTab(), "");
  EXPECT_EQ(rows, 2);
  EXPECT_DOUBLE_EQ(acmeTotal, 99);  // 9 units at 10 with 10% tax
  EXPECT_EQ(Num("select count(*) from INVOICE"), 1);
  EXPECT_EQ(Str("select CUSTNAME from INVOICE"), "ACME");
  EXPECT_DOUBLE_EQ(Num("select AMOUNT from INVOICE"), 99);
  EXPECT_DOUBLE_EQ(Num("select TAX from INVOICE"), 9);
  EXPECT_EQ(Str("select list(cast(INVDETLNO as integer), ',') from (select INVDETLNO from INVDETL order by INVDETLNO)"),
            "1,2,3");
  // The invoiced quantity catches up with the made one on the ACME lines, while the line billed to
  // OTHER stays at 0 and can still be invoiced.
  EXPECT_DOUBLE_EQ(Num("select INVOICEQTY from JOBDETL where JOBDETNO = 1"), 4);
  EXPECT_DOUBLE_EQ(Num("select INVOICEQTY from JOBDETL where JOBDETNO = 3"), 3);
  EXPECT_DOUBLE_EQ(Num("select INVOICEQTY from JOBDETL where JOBDETNO = 4"), 0);
  // The waiting shipment is marked as shipped and tied to the invoice by its suffix 1. Joining
  // with a null SUBNO would give null in SQL, so a missing suffix would fail here too.
  EXPECT_EQ(Str("select SHIPPED || SUBNO from SHIPMASTER where UNIID = 1"), "T1");
  ASSERT_TRUE(form->tblinvoice.Active());
  EXPECT_EQ(form->tblinvoice.RecordCount(), 1);
}

TEST_F(GarageInvoice, TheFirstPrintNumbersTheInvoiceOnceAndInvoicesTheOrder) {
  AddOrder("S1");
  AddLine("S1", 1, 10, 4, 0, "ACME");
  OpenAndInvoice("S1");
  // A deposit waits for the order; the first print offers it, the second does not.
  Exec(Company(),
       "insert into CUSTDEPOSIT (UNIID, DEPOSITNO, CUSTNAME, JOBNO, DEPOSITAMOUNT, APPLIEDAMOUNT, RETURNAMOUNT, "
       "CUDP_REVERSED) values (900, 7, 'ACME', 'S1', 10, 0, 0, 'F')");
  {
    TScriptedDialogs dialogs;
    // The deposit question comes before the print message. Declining it must not stop the print,
    // which still assigns the number and the status.
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "There is a deposit on this order.\r\rWould you like to apply this",
                   ui::mrNo);
    dialogs.ExpectAny("not available in this version", ui::mrOk);
    // The argument tells a preview from a print; false prints, and only then are the number and
    // status expected to be written.
    form->btnInvoiceClick(false);
  }
  EXPECT_EQ(Str("select INVUNINO || '/' || STATUS from INVOICE"), "INV41/Printed");
  EXPECT_EQ(form->bbnDelete->Caption(), "&Reverse");
  EXPECT_EQ(Str("select JOBSTATS from JOBS where JOBNO = 'S1'"), "INVOICED");
  {
    TScriptedDialogs dialogs;
    // No deposit question is scripted this time, since the second print must not ask it, and the
    // number must stay INV41.
    dialogs.ExpectAny("not available in this version", ui::mrOk);
    form->btnInvoiceClick(false);
  }
  EXPECT_EQ(Str("select INVUNINO from INVOICE"), "INV41");
  // Two prints move the counter by one, from 41 to 42.
  EXPECT_DOUBLE_EQ(Num("select NXINVNO from SETUP"), 42);
  // A printed invoice cannot be retyped.
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - You can`t change a printed Invoice", ui::mrOk);
  // The key is judged for the focused column, so the date column is focused first. A swallowed key
  // comes back as 0.
  form->dbgInvDetail->SetFocusedColumn(form->dbgInvDetail->ColumnByFieldName("INVDATE"));
  char32_t key = U'1';
  form->dbgInvDetailKeyPress(key);
  EXPECT_EQ(key, 0u);
}

// An invoice another user printed after this screen read it keeps its date: the change is judged by the status
// as stored when it is saved, and refused with the printed-invoice message; nothing of it is written.
TEST_F(GarageInvoice, AnInvoiceAnotherUserPrintedSinceTheScreenReadItKeepsItsDate) {
  AddOrder("S1");
  AddLine("S1", 1, 10, 4, 0, "ACME");
  OpenAndInvoice("S1");
  // Read before anything is edited, to have the stored date for comparison after the refusal.
  const std::string stored = Str("select cast(INVDATE as date) from INVOICE");
  db::TDatabase other("OTHER");
  other.Location = Dbs().CompanyPath();
  other.Open();
  form->tblinvoice.Edit();
  form->tblinvoice.FieldByName("INVDATE").SetAsDateTime(base::EncodeDate(2031, 3, 4));
  // Comes between the Edit and the Post, so the form's own copy of the row still shows an
  // unprinted invoice when it is saved.
  other.Execute("update INVOICE set STATUS = 'Printed'");
  std::string refusal;
  try {
    form->tblinvoice.Post();
  } catch (const std::exception& e) {
    refusal = e.what();
  }
  EXPECT_EQ(refusal, "Sorry - You can`t change a printed Invoice");
  EXPECT_EQ(Str("select cast(INVDATE as date) from INVOICE"), stored);
  // The refused row is still in edit and is dropped before the form goes away.
  form->tblinvoice.Cancel();
}

// The invoice print as receivables brings the order up to date: invoiced, and closed once fully invoiced.
class InvoicePrintStandIn {
 public:
  // The previous handler is saved in the member initialiser, before the body replaces it, and the
  // destructor puts it back. Tests keep the object in a block of its own so that the replacement
  // ends with the print.
  explicit InvoicePrintStandIn(bool fullyInvoiced) : saved_(coreui::JobPrintServices().ShowInvoicePrint) {
    coreui::JobPrintServices().ShowInvoicePrint = [fullyInvoiced](bool, const std::string& jobNo, bool, bool first,
                                                                  const std::string&, const std::string&, bool, bool) {
      // The statuses change at the first print alone; a repeat leaves the order as it is.
      if (!first) return;
      core::TJobUtils::UpdateJobStatus(jobNo, "INVOICED");
      if (fullyInvoiced) core::TJobUtils::UpdateJobStatus(jobNo, "CLOSED");
    };
  }
  ~InvoicePrintStandIn() { coreui::JobPrintServices().ShowInvoicePrint = saved_; }

 private:
  decltype(coreui::TJobPrintServices::ShowInvoicePrint) saved_;
};

// S1 has 4 of 10 invoiced and stops at INVOICED with its customer edits locked. S2 has 4 of 4
// invoiced and goes on to CLOSED, which takes the form back to the list.
TEST_F(GarageInvoice, TheFirstPrintLocksTheCustomerEditsAndAFullyInvoicedOrderTakesTheCloseRules) {
  AddOrder("S1");
  AddLine("S1", 1, 10, 4, 0, "ACME");
  OpenAndInvoice("S1");
  {
    InvoicePrintStandIn print(false);
    form->btnInvoiceClick(false);
  }
  EXPECT_EQ(Str("select JOBSTATS from JOBS where JOBNO = 'S1'"), "INVOICED");
  EXPECT_EQ(form->cboStatus->Text(), "INVOICED");
  for (ui::TDBEdit* edit : form->CustomerEdits) EXPECT_FALSE(edit->Enabled()) << edit->Name();

  AddOrder("S2");
  // A header save without a promise date is refused, so this order gets one before the close rules
  // run.
  Exec(Company(), "update JOBS set NEEDDATE = '2030-01-01' where JOBNO = 'S2'");
  AddLine("S2", 2, 4, 4, 0, "ACME");
  OpenAndInvoice("S2");
  // With this box off, closed orders are left out of the list; that is what makes S2 disappear
  // from it once it is closed.
  form->dbcClosed->SetChecked(false);
  {
    InvoicePrintStandIn print(true);
    form->btnInvoiceClick(false);
  }
  // The status rules ran as for an automatic close: a closed order is not listed, so the form goes back to the
  // list.
  EXPECT_EQ(Str("select JOBSTATS from JOBS where JOBNO = 'S2'"), "CLOSED");
  EXPECT_EQ(form->tnJobs->ActivePage(), form->tbsList);
  EXPECT_FALSE(form->tblJobs.IsEditing());
}

TEST_F(GarageInvoice, YesToPickNowOpensTheOrdersPickingAndInvoicesWhatWasPicked) {
  AddOrder("S1");
  AddLine("S1", 1, 5, 0, 0, "ACME");
  std::string picked;
  // Stands in for the picking form: it notes the order it was opened for, marks the five units as
  // picked and reports success. It captures locals by reference, so it must be uninstalled before
  // the test ends.
  coreui::TVyxFormLinker::Install(coreui::TLinkTarget::OrderPicking,
                                  coreui::TVyxFormLinker::TOpenProc([&](const coreui::TLinkArgs& args) {
                                    picked = args.Key;
                                    Exec(Company(), "update JOBDETL set ACTQTY = 5 where JOBNO = ?", {args.Key});
                                    return true;
                                  }));
  Open("S1");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Do you wish to create an Invoice?", ui::mrYes);
  // Asked because five units are ordered but none is made or picked yet, so at this point there is
  // no quantity to put on an invoice.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Do you wish to pick items now?", ui::mrYes);
  TModalScript modal;
  CreateAll(modal);
  EXPECT_EQ(ShowInvoiceTab(), "");
  coreui::TVyxFormLinker::Uninstall(coreui::TLinkTarget::OrderPicking);
  EXPECT_EQ(picked, "S1");
  EXPECT_EQ(Num("select count(*) from INVOICE where JOBNO = 'S1'"), 1);
  // The five units picked during the question are the ones invoiced, so the quantities must have
  // been read again after the picking.
  EXPECT_DOUBLE_EQ(Num("select INVOICEQTY from JOBDETL where JOBDETNO = 1"), 5);
}

TEST_F(GarageInvoice, APreviewBeforeTheCutoffIsRefusedAndNumbersNothing) {
  AddOrder("S1");
  AddLine("S1", 1, 10, 4, 0, "ACME");
  OpenAndInvoice("S1");
  // Moved only after the invoice exists, so that creating it passes and the preview is the step
  // that meets the cutoff.
  Exec(Company(), "update FSETUP set FDATE = '2099-01-01'");
  try {
    form->btnInvoiceClick(true);
    // Reached only if no exception was thrown, which must count as a failure and not as a silent
    // pass.
    ADD_FAILURE() << "the preview went ahead";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "The Invoice Date is not valid: Transaction date is before the Financial Cutoff Date.");
  }
  // Both columns are still null, each shown as a dash: the date is checked before a number or a
  // status is assigned.
  EXPECT_EQ(Str("select coalesce(INVUNINO, '-') || coalesce(STATUS, '-') from INVOICE"), "--");
}

TEST_F(GarageInvoice, AnInvoiceWithoutLinesIsBackedOutWithItsShipments) {
  AddOrder("S1");
  AddLine("S1", 1, 10, 4, 0, "ACME");
  Exec(Company(), "insert into SHIPMASTER (UNIID, JOBNO, SHIPPED) values (1, 'S1', 'F')");
  OpenAndInvoice("S1");
  // Removes the lines behind the form's back, so the print finds an invoice header without
  // details. Backing it out also has to set the shipment to unshipped and clear its suffix.
  Exec(Company(), "delete from INVDETL");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - The Invoice has no Detail lines and will be backed out",
                 ui::mrOk);
  form->btnInvoiceClick(false);
  EXPECT_EQ(Num("select count(*) from INVOICE"), 0);
  EXPECT_EQ(Str("select SHIPPED || coalesce(SUBNO, '-') from SHIPMASTER"), "F-");
}

TEST_F(GarageInvoice, DeletingAnUnprintedInvoiceGivesBackExactlyItsQuantities) {
  AddOrder("S1");
  AddLine("S1", 1, 10, 4, 1, "ACME");  // one invoiced before
  AddLine("S1", 2, 10, 3, 3, "ACME");  // all invoiced before
  AddLine("S1", 3, 10, 2, 0, "ACME");
  OpenAndInvoice("S1");
  EXPECT_DOUBLE_EQ(Num("select INVOICEQTY from JOBDETL where JOBDETNO = 1"), 4);
  // The same button deletes an unprinted invoice and reverses a printed one; the caption is worked
  // out from the current invoice.
  form->UpdateInvoiceDeleteCaption();
  EXPECT_EQ(form->bbnDelete->Caption(), "&Delete");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete this Invoice", ui::mrYes);
  form->InvoiceDeleteClick();
  EXPECT_EQ(Num("select count(*) from INVOICE"), 0);
  EXPECT_EQ(Num("select count(*) from INVDETL"), 0);
  EXPECT_EQ(
      Str("select list(cast(INVOICEQTY as integer), ',') from (select INVOICEQTY from JOBDETL order by JOBDETNO)"),
      "1,3,0");
}

TEST_F(GarageInvoice, APrintedInvoiceIsReversedOnceItsPaymentsAreReversed) {
  AddOrder("S1");
  AddLine("S1", 1, 10, 4, 0, "ACME");
  OpenAndInvoice("S1");
  {
    TScriptedDialogs dialogs;
    dialogs.ExpectAny("not available in this version", ui::mrOk);
    form->btnInvoiceClick(false);
  }
  const double refNo = Num("select REFNO from INVOICE");
  Exec(Company(),
       "insert into PAYMASTER (PAYMASTNO, CUSTOMER, PMST_REVERSED, PMST_REVERSAL) values (1, 'ACME', 'F', 'F')");
  // A payment of 5 from a receipt that isn't reversed blocks the reversal. The invoice must stay
  // untouched until that receipt is marked as reversed below.
  Exec(Company(), "insert into PAYMENT (PAYMENTNO, REFNO, PAYMASTNO, AMOUNT) values (1, ?, 1, 5)", {refNo});
  form->UpdateInvoiceDeleteCaption();
  ASSERT_EQ(form->bbnDelete->Caption(), "&Reverse");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "you must first reverse the payments", ui::mrOk);
    form->InvoiceDeleteClick();
  }
  EXPECT_EQ(Num("select count(*) from INVOICE"), 1);
  Exec(Company(), "update PAYMASTER set PMST_REVERSED = 'T'");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Please confirm - reverse this invoice?", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "The invoice was successfully reversed.", ui::mrOk);
  form->InvoiceDeleteClick();
  // The original stays, and a second invoice is written against it. Both end up credited and
  // reversed, and their amounts, 44 and its opposite, add up to 0.
  EXPECT_EQ(Str("select list(STATUS || REVERSED, ',') from (select STATUS, REVERSED from INVOICE order by SERNO)"),
            "CreditedT,CreditedT");
  EXPECT_DOUBLE_EQ(Num("select sum(AMOUNT) from INVOICE"), 0);
}

TEST_F(GarageInvoice, DepositsAcceptedAtTheFirstPrintArePostedAgainstTheInvoice) {
  AddOrder("S1");
  AddLine("S1", 1, 10, 4, 0, "ACME");
  // The receipt written for an applied deposit takes its payment type and bank account from these
  // defaults.
  Exec(Company(), "update SYSTEMDEF set CUSTPAYTYPE = 'CHQ', CUSTBANKACC = 'BANK1'");
  OpenAndInvoice("S1");
  Exec(Company(),
       "insert into CUSTDEPOSIT (UNIID, DEPOSITNO, CUSTNAME, JOBNO, DEPOSITAMOUNT, APPLIEDAMOUNT, RETURNAMOUNT, "
       "CUDP_REVERSED) values (900, 7, 'ACME', 'S1', 10, 0, 0, 'F')");
  Exec(Company(),
       "insert into CUSTDEPOSIT (UNIID, DEPOSITNO, CUSTNAME, JOBNO, DEPOSITAMOUNT, APPLIEDAMOUNT, RETURNAMOUNT, "
       "CUDP_REVERSED) values (901, 8, 'ACME', null, 20, 0, 0, 'F')");
  TScriptedDialogs dialogs;
  // The wording differs from the question for a single deposit because deposit 8 belongs to the
  // same customer but to no order.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "There are also other open deposits for this customer", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "The deposit application has posted successfully.", ui::mrOk);
  dialogs.ExpectAny("not available in this version", ui::mrOk);
  TModalScript modal;
  modal.On<sales::TfrmApplyDeposits>([](sales::TfrmApplyDeposits& d) {
    // The pay button works on the current row, so the order's own deposit has to be found first;
    // otherwise the amount could go to deposit 8.
    ASSERT_TRUE(d.memDeposit_.Locate("DEPOSITNO", base::Variant(7.0)));
    d.gridSplit_PayButtonButtonClick();  // all of what the order's deposit has left
    d.btnSave->UserClick();
  });
  form->btnInvoiceClick(false);
  EXPECT_DOUBLE_EQ(Num("select DEPOSITS from INVOICE"), 10);
  // Four units at 10 with 10% tax come to 44, less the 10 applied.
  EXPECT_DOUBLE_EQ(Num("select NETAMOUNT from INVOICE"), 34);
  EXPECT_DOUBLE_EQ(form->tblinvoice.FieldByName("DEPOSITS").AsFloat(), 10);  // the rows were read again
  EXPECT_DOUBLE_EQ(Num("select APPLIEDAMOUNT from CUSTDEPOSIT where DEPOSITNO = 7"), 10);
  EXPECT_DOUBLE_EQ(Num("select APPLIEDAMOUNT from CUSTDEPOSIT where DEPOSITNO = 8"), 0);
}

// ---- Deposits applied to a printed invoice

class ApplyDeposits : public GarageInvoice {
 protected:
  void SetUp() override {
    GarageInvoice::SetUp();
    Exec(Company(), "update SYSTEMDEF set CUSTPAYTYPE = 'CHQ', CUSTBANKACC = 'BANK1'");
    // Links the payment type to a payment method; the receipt is expected to carry CHEQUE as its
    // method.
    Exec(Company(), "insert into PAYTYPE_AR (PTAR_PTYPE, PTAR_METHOD) values ('CHQ', 'CHEQUE')");
    AddOrder("S1");
  }
  // The reference number is fixed at 500 and Load asks for that number, so a test adds one
  // invoice. The net is derived from the other two, as in 230 - 30 = 200.
  void AddInvoice(double amount, double tax) {
    Exec(Company(),
         "insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, CUSTNAME, STATUS, AMOUNT, TAX, NETT, INVDATE) values (500, "
         "'S1', 1, '1', 'ACME', 'Printed', ?, ?, ?, current_date)",
         {amount, tax, amount - tax});
  }
  // The id is the deposit number plus 1000, which keeps it unique as long as the numbers are. An
  // empty job number stands for a deposit not assigned to an order.
  void AddDeposit(double no, double amount, const std::string& jobNo) {
    Exec(Company(),
         "insert into CUSTDEPOSIT (UNIID, DEPOSITNO, CUSTNAME, JOBNO, DEPOSITREF, DEPOSITAMOUNT, APPLIEDAMOUNT, "
         "RETURNAMOUNT, CUDP_REVERSED) values (?, ?, 'ACME', ?, 'REF', ?, 0, 0, 'F')",
         {no + 1000, no, jobNo, amount});
  }
  // Makes a fresh dialog and fills it in order: the invoice first, then its figures, then the
  // deposits that match it. Deposits added or changed in the database after this call aren't seen
  // by the dialog.
  void Load() {
    dialog.reset(ui::Create<sales::TfrmApplyDeposits>(nullptr));
    dialog->LoadInvoice(500);
    dialog->ShowInvoiceInfo();
    dialog->LoadOpenDeposits();
  }
  // Enters an amount and saves the row at once, so it counts as applied without going through the
  // grid's cell editor.
  void Apply(double depositNo, double amount) {
    db::TMemData& m = dialog->memDeposit_;
    ASSERT_TRUE(m.Locate("DEPOSITNO", base::Variant(depositNo)));
    m.Edit();
    m.FieldByName("QTY").SetAsFloat(amount);
    m.Post();
  }
  // Adds up receipts, payments and applied amounts, so that 0 means nothing was written in these
  // places. At least one deposit must exist, since a sum over no rows is null.
  int Written() {
    return static_cast<int>(Num("select count(*) from PAYMASTER") + Num("select count(*) from PAYMENT") +
                            Num("select sum(APPLIEDAMOUNT) from CUSTDEPOSIT"));
  }
  ui::TOwned<sales::TfrmApplyDeposits> dialog;
};

// Deposit 3 belongs to another order and deposit 4 has nothing left, so two remain. Deposit 2 has
// 60 applied of 50 and is listed with -10: the list leaves out a remainder of zero, not one below
// it.
TEST_F(ApplyDeposits, OnlyTheOrdersAndUnassignedOpenDepositsAreListed) {
  AddInvoice(230, 30);
  AddDeposit(1, 100, "S1");
  AddDeposit(2, 50, "");
  AddDeposit(3, 70, "S9");  // another order's
  AddDeposit(4, 0, "S1");   // used up
  Exec(Company(), "update CUSTDEPOSIT set APPLIEDAMOUNT = 60 where DEPOSITNO = 2");
  Load();
  db::TMemData& m = dialog->memDeposit_;
  EXPECT_EQ(m.RecordCount(), 2);
  ASSERT_TRUE(m.Locate("DEPOSITNO", base::Variant(2.0)));
  EXPECT_DOUBLE_EQ(m.FieldByName("UNAPPLIED_DEP_AMT").AsFloat(), -10);  // negative remainders are listed
  EXPECT_DOUBLE_EQ(dialog->UnpaidAmount(), 230);
}

// The amount 80 fits the deposit of 100 but not the invoice of 50. The amount 120 breaks both
// limits and is answered with the deposit's message, so that check comes first. With 0 there is
// nothing to post.
TEST_F(ApplyDeposits, MoreThanTheUnpaidAmountIsRefused) {
  AddInvoice(50, 5);
  AddDeposit(1, 100, "S1");
  Load();
  Apply(1, 80);
  EXPECT_EQ(dialog->ValidateApplications(), "Total deposits applied cannot exceed the invoice amount");
  Apply(1, 120);
  EXPECT_EQ(dialog->ValidateApplications(),
            "Deposit amounts applied cannot exceed the remaining amount of the deposit");
  Apply(1, 0);
  EXPECT_EQ(dialog->ValidateApplications(), "No deposit amounts have been applied");
}

TEST_F(ApplyDeposits, APostWritesTheReceiptAndPaymentWithTheTaxShare) {
  AddInvoice(230, 30);
  AddDeposit(1, 150, "S1");
  Load();
  Apply(1, 100);
  EXPECT_EQ(dialog->ValidateApplications(), "");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "The deposit application has posted successfully.", ui::mrOk);
  EXPECT_TRUE(dialog->PostApplications());
  EXPECT_EQ(Str("select CUSTOMER || '/' || AMOUNT || '/' || PTYPE || '/' || BANKCODE || '/' || PMST_PAY_METHOD || '/' "
                "|| PMST_DEPOSIT_APPLY || '/' || DEPOSITNO from PAYMASTER"),
            "ACME/100.0000000000000/CHQ/BANK1/CHEQUE/T/1.000000000000000");
  // The payment carries the invoice's tax in proportion: 30 x 100 / 230 = 13.04 rounded, which
  // leaves 86.96 as its net.
  EXPECT_DOUBLE_EQ(Num("select TAX from PAYMENT"), 13.04);
  EXPECT_DOUBLE_EQ(Num("select NETT from PAYMENT"), 86.96);
  // The payment names the order together with the invoice's suffix.
  EXPECT_EQ(Str("select JOBNO || '/' || PAYREF from PAYMENT"), "S1-1/Applied cust deposit");
  EXPECT_DOUBLE_EQ(Num("select APPLIEDAMOUNT from CUSTDEPOSIT"), 100);
  EXPECT_DOUBLE_EQ(Num("select DEPOSITS from INVOICE"), 100);
  EXPECT_DOUBLE_EQ(Num("select NETAMOUNT from INVOICE"), 130);
  EXPECT_EQ(Str("select LABELDEPOSIT || LABELDUE from INVOICE"), "Deposit Amt:DUE:");
}

TEST_F(ApplyDeposits, ADepositReversedMeanwhileStopsThePostAndReloads) {
  AddInvoice(230, 30);
  AddDeposit(1, 150, "S1");
  AddDeposit(2, 20, "");
  Load();
  // Deposit 2 is still valid and has an amount as well. It must not be written either, because one
  // reversed deposit stops the whole post.
  Apply(2, 10);
  Apply(1, 100);
  Exec(Company(), "update CUSTDEPOSIT set CUDP_REVERSED = 'T' where DEPOSITNO = 1");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Deposit number 1 has been reversed.  Another user may have reversed it.",
                 ui::mrOk);
  dialog->btnSaveClick();
  EXPECT_EQ(Written(), 0);
  EXPECT_FALSE(dialog->Pending());
  EXPECT_EQ(dialog->memDeposit_.RecordCount(), 1);  // reloaded without the reversed deposit
}

// Typing into "Amt to Apply": each keystroke is the amount at once, drawn red bold while no deposit can give it,
// and the totals follow it before the row is saved.
TEST_F(ApplyDeposits, AnAmountTypedAboveTheRemainingIsRedBoldAtOnceAndTheTotalsFollowEachKeystroke) {
  AddInvoice(230, 30);
  AddDeposit(1, 100, "S1");
  AddDeposit(2, 50, "");
  Load();
  // The dialog is shown and the grid focused because this test types keys; setting the field
  // directly would pass by the cell editor.
  dialog->Show();
  ui::TDBGrid& grid = *dialog->gridSplit_;
  db::TMemData& m = dialog->memDeposit_;
  grid.SetFocus();
  ASSERT_TRUE(m.Locate("DEPOSITNO", base::Variant(2.0)));
  // Remembered so that the same row can still be drawn and checked after the focus has moved to
  // the other deposit.
  const int second = grid.FocusedRow();
  grid.SetFocusedColumn(dialog->colQty);
  const struct {
    const char* key;
    double amount, toApply;
    // The deposit has 50 left. Typing 6 is within it, 60 is above it, the point leaves the value
    // at 60, and the last key makes 60.5; the balance is 230 less that amount each time.
    bool refused;
  } keys[] = {{"6", 6, 6, false}, {"0", 60, 60, true}, {".", 60, 60, true}, {"5", 60.5, 60.5, true}};
  for (const auto& k : keys) {
    grid.UserTypeInCell(k.key);
    SCOPED_TRACE(grid.InplaceEditor() ? grid.InplaceEditor()->Text() : k.key);
    ASSERT_NE(grid.InplaceEditor(), nullptr);
    EXPECT_DOUBLE_EQ(m.FieldByName("QTY").AsFloat(), k.amount);
    EXPECT_DOUBLE_EQ(dialog->edtToApply->Value(), k.toApply);
    EXPECT_DOUBLE_EQ(dialog->edtBalance->Value(), 230 - k.toApply);
    // The editor over the cell shows the amount as the cell draws it; the focused row keeps its highlight.
    EXPECT_EQ(grid.InplaceEditor()->Font().Color, k.refused ? ui::clRed : ui::clWindowText);
    EXPECT_EQ(grid.InplaceEditor()->Font().Style, k.refused ? ui::TFontStyles{ui::fsBold} : 0u);
    EXPECT_EQ(grid.DrawCell(second, dialog->colQty).FontStyle, k.refused ? ui::TFontStyles{ui::fsBold} : 0u);
  }
  EXPECT_TRUE(m.IsEditing()) << "nothing saved the row yet";
  // An amount still being typed isn't pending, although the totals already include it; it counts
  // from the moment the row is saved.
  EXPECT_FALSE(dialog->Pending());
  // Off the row it is saved, and drawn red bold as a row without the focus.
  grid.InplaceEditor()->UserKey(ui::vk::Return);
  ASSERT_TRUE(m.Locate("DEPOSITNO", base::Variant(1.0)));
  const int first = grid.FocusedRow();
  EXPECT_TRUE(dialog->Pending());
  const ui::TCellDrawInfo refused = grid.DrawCell(second, dialog->colQty);
  EXPECT_EQ(refused.FontColor, ui::clRed);
  EXPECT_EQ(refused.FontStyle, ui::fsBold);
  EXPECT_EQ(refused.Color, ui::clWindow) << "the amounts stand in the window colour";
  EXPECT_NE(grid.DrawCell(second, dialog->colRemaining).Color, ui::clWindow) << "the rest of the grid in grey";
  EXPECT_EQ(grid.CellText(second, dialog->colRemaining), core::LoadDecimalSettings().FormatMoney(true, 50));
  // Below zero is refused the same way; the other row's amount counts in the totals.
  grid.SetFocusedColumn(dialog->colQty);
  grid.UserTypeInCell("-");
  EXPECT_TRUE(m.FieldByName("QTY").IsNull()) << "a lone minus is no amount yet";
  grid.UserTypeInCell("5");
  EXPECT_DOUBLE_EQ(m.FieldByName("QTY").AsFloat(), -5);
  // The saved 60.5 of the other row and the -5 being typed make 55.5.
  EXPECT_DOUBLE_EQ(dialog->edtToApply->Value(), 55.5);
  EXPECT_EQ(grid.InplaceEditor()->Font().Color, ui::clRed);
  // Escape takes the typing back, and the totals with it.
  grid.InplaceEditor()->UserKey(ui::vk::Escape);
  // The field goes back to null, not to 0, and the total returns to the 60.5 of the saved row.
  EXPECT_TRUE(m.FieldByName("QTY").IsNull());
  EXPECT_DOUBLE_EQ(dialog->edtToApply->Value(), 60.5);
  EXPECT_EQ(grid.DrawCell(first, dialog->colQty).FontStyle, 0);
}

TEST_F(ApplyDeposits, LoseWritesNothing) {
  AddInvoice(230, 30);
  AddDeposit(1, 150, "S1");
  Load();
  Apply(1, 100);
  EXPECT_TRUE(dialog->Pending());
  TModalScript modal;
  // Answers the save question with Lose. The close may then go ahead, and the 100 entered must be
  // dropped without a receipt, a payment or a change to the deposit.
  modal.On<coreui::TDlgSaveLoseCanc>([](coreui::TDlgSaveLoseCanc& d) { d.SetModalResult(7); });
  bool canClose = true;
  dialog->FormCloseQuery(canClose);
  EXPECT_TRUE(canClose);
  EXPECT_EQ(Written(), 0);
}

}  // namespace

namespace {

// The command runs twice to show that it reuses the form already owned by the application. Each
// call is recorded as design flag, job number, invoice number and caller, so "design|||frmjobs"
// means a layout design with no job and no invoice.
TEST_F(GarageInvoice, FormsEditInvoiceDesignsTheInvoiceLayoutThroughTheRunsOrderForm) {
  std::vector<std::string> calls;
  auto saved = coreui::JobPrintServices().ShowInvoicePrint;
  coreui::JobPrintServices().ShowInvoicePrint = [&](bool design, const std::string& jobNo, bool, bool,
                                                    const std::string& invoiceNo, const std::string& caller, bool,
                                                    bool preview) {
    calls.push_back(std::string(design ? "design" : "print") + "|" + jobNo + "|" + invoiceNo + "|" + caller +
                    (preview ? "|preview" : ""));
  };
  // The permission is process-wide, so its value is kept and put back at the end.
  const bool couldInvoice = shell::UserCanInvoice;
  shell::UserCanInvoice = true;
  sales::InstallSalesCommands();
  // The run's order and job form, as start-up makes it (owned by the application).
  auto* runs = ui::Create<TfrmJobs>(&ui::Application());
  const shell::TMenuCommand* command = shell::FindMenuCommand("mnuInovice");
  ASSERT_NE(command, nullptr);
  (*command)(nullptr);
  (*command)(nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"design|||frmjobs", "design|||frmjobs"}));
  int forms = 0;
  // Counts down because Free takes the form out of the application's components, and an upward
  // loop would then skip the one that moves into its place.
  for (int i = ui::Application().ComponentCount() - 1; i >= 0; --i)
    if (auto* made = dynamic_cast<TfrmJobs*>(ui::Application().Components(i))) {
      ++forms;
      EXPECT_EQ(made, runs);
      made->Free();
    }
  EXPECT_EQ(forms, 1) << "the run's form serves every call; no other is made";
  shell::UserCanInvoice = couldInvoice;
  // The replacement captures the local list by reference and must not outlive the test.
  coreui::JobPrintServices().ShowInvoicePrint = saved;
}

// The open order form keeps some of the set-up row; a save in Main Setup reaches it without reopening the form.
TEST_F(GarageInvoice, AMainSetupSaveReachesWhatTheOpenFormKeepsOfTheSetUp) {
  // Both values have to differ from what the set-up form is about to save; otherwise the checks at
  // the end would pass without any update reaching the form.
  ASSERT_FALSE(form->Settings.allowEdit);
  ASSERT_NE(form->Settings.invoName, "Tax Invoice");
  TModalScript modals;
  // The script plays the user in the set-up form: it edits the row and presses OK, which closes
  // the form and saves. ShowMainSetup returns only after that.
  modals.On<shell::TfrmSetup>([](shell::TfrmSetup& setup) {
    setup.tblSetup.Edit();
    setup.tblSetup.FieldByName("ALLOWEDT").SetAsString("T");
    setup.tblSetup.FieldByName("INVONAME").SetAsString("Tax Invoice");
    setup.bbnOk->Click();
  });
  shell::ShowMainSetup();
  // The flag T joined to the name gives "TTax Invoice", which proves the save itself before the
  // open form is checked.
  EXPECT_EQ(Text(Company(), "select ALLOWEDT || INVONAME from SETUP"), "TTax Invoice");
  EXPECT_TRUE(form->Settings.allowEdit);
  EXPECT_EQ(form->Settings.invoName, "Tax Invoice");
}

}  // namespace
