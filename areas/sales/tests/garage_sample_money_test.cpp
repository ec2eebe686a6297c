// The sample company's sales road on the order form: a new order takes its lines, and the sample order once
// shipped is invoiced on its Invoicing page, where the invoice is listed and may be printed by the sample's user.
#include <gtest/gtest.h>

#include <string>

#include "areas/items/master/speed_entry.h"
#include "areas/sales/orderform/actual_invoice.h"
#include "areas/sales/orderform/new_sales_order.h"
#include "areas/sales/tests/garage_sample_fixture.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/settings/decimal_settings.h"

namespace {

using testing_support::TModalScript;

using GarageSampleMoney = sales_test::GarageSampleOrderTest;

TEST_F(GarageSampleMoney, ANewOrderTakesLinesByNewLineAndBySpeedEntry) {
  form->tnJobs->UserSelectPage(form->tbsList);
  TModalScript modal;
  int asked = 0;
  // One handler answers both openings of the dialog, told apart by the counter: the first is
  // cancelled, the second gets a customer and OK. The counter is captured by reference, so it has
  // to live as long as the clicks on Add.
  modal.On<sales::TfrmNewSalesOrder>([&asked](sales::TfrmNewSalesOrder& d) {
    if (++asked == 1) {
      d.btnCancel->UserClick();
      return;
    }
    d.edtCustomer->SetText("Harbour Marine Ltd");
    d.btnOk->UserClick();
  });
  form->bbnAdd->UserClick();
  EXPECT_EQ(form->tblJobs.FieldByName("JOBNO").AsString(), "SO1001") << "a cancelled dialog makes no order";
  form->bbnAdd->UserClick();
  // SO1002 follows SO1001 directly, so a number is taken only for an order that is accepted.
  ASSERT_EQ(form->tblJobs.FieldByName("JOBNO").AsString(), "SO1002") << "the cancelled dialog drew no number";

  form->tnJobs->UserSelectPage(form->tbsDetail);
  form->bbnAddLine->UserClick();
  ASSERT_EQ(form->tblJobdet.State(), db::TDataSetState::dsInsert);
  TypeAndTab("CONV-1M");
  TypeAndTab("2");
  form->tblJobdet.Post();
  // One line of 2 at 1380 each comes to 2760. The line has to be posted first, as the query reads
  // the table and not the form.
  EXPECT_EQ(Text("select count(*) || ' ' || cast(sum(EXTPRICE) as integer) from JOBDETL where JOBNO = 'SO1002'"),
            "1 2760");

  // Both handlers are registered before the speed button is clicked, because the windows are
  // answered while that click runs. The line ends up with the 10 given here, not with the 1 keyed
  // into the grid.
  modal.On<items::TDlgItemEntry>([](items::TDlgItemEntry& d) {
    d.edtQty->SetText("10");
    d.btnOk->UserClick();
  });
  modal.On<items::TFrmSpeedEntItemSO>([](items::TFrmSpeedEntItemSO& w) {
    // A failed assertion inside a lambda leaves only the lambda, so the test body still goes on to
    // its own checks.
    ASSERT_TRUE(w.ItemList->LocateItem("NUT-M8"));
    w.ItemList->GridItemList->SetFocusedColumn(w.ItemList->colQty);
    char32_t key = U'1';
    w.ItemList->GridKeyPress(key);
    w.btnTransfer->UserClick();
  });
  ASSERT_TRUE(form->nfbSpeed->Enabled());
  form->nfbSpeed->UserClick();
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{});
  EXPECT_EQ(Lines("SO1002"), "CONV-1M 2, NUT-M8 10");
}

TEST_F(GarageSampleMoney, TheDiscountPromptShowsTheSampleOrdersTotalToInvoiceAsMoney) {
  // The sample order invoices by actual quantity: nothing is picked at first, then its two conveyors.
  const std::string symbol = core::RegionalFormats().CurrencyString;
  // The unpicked case has to come first, since picking is never undone within the test. Two
  // conveyors at 1380 each give 2,760.00.
  for (const auto& [picked, total] : {std::pair{false, "0.00"}, std::pair{true, "2,760.00"}}) {
    SCOPED_TRACE(total);
    if (picked) PickSampleOrder();
    dialogs.ExpectInput("Please enter a discount percentage", "", false);
    form->CalculateJobDiscount1->Click();
    // Guards the call of back() below, which is undefined on an empty list.
    ASSERT_FALSE(dialogs.Shown().empty());
    EXPECT_EQ(dialogs.Shown().back().Caption, "Calculate Discount on Job Total (" + symbol + total + ")");
  }
}

TEST_F(GarageSampleMoney, TheShippedSampleOrderIsInvoicedListedAndPrintableByTheSampleUser) {
  LogInAsAdministrator();
  EXPECT_TRUE(shell::UserCanInvoice) << "the sample's administrator may print invoices";
  // The order invoices by actual quantity, so without this step there would be nothing to charge
  // for.
  PickSampleOrder();
  form->tnJobs->UserSelectPage(form->tbsInvoice);
  ASSERT_EQ(form->PgcInvoice->ActivePage(), form->TabShipping);
  form->BitBtn1->UserClick();
  ASSERT_EQ(Text("select count(*) from SHIPMASTER where JOBNO = 'SO1001'"), "1");

  TModalScript modal;
  modal.On<sales::TfrmActualInvoice>([](sales::TfrmActualInvoice& d) { d.btnCreate->UserClick(); });
  // The dialog handler and this answer are both in place before the page changes, because
  // selecting the Invoicing page is what raises the question and creates the invoice.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Do you wish to create an Invoice?", ui::mrYes);
  form->PgcInvoice->UserSelectPage(form->TabInvoicing);
  // Net 2760 plus tax 414, which is 15 percent, makes 3174.
  ASSERT_EQ(
      Text("select cast(NETT as integer) || ' ' || cast(TAX as integer) || ' ' || cast(AMOUNT as integer) from INVOICE "
           "where JOBNO = 'SO1001'"),
      "2760 414 3174");

  EXPECT_EQ(form->lbltobein1->Caption(), core::LoadDecimalSettings().FormatMoney(true, 3174.001));
  ui::TDBGrid& grid = *form->dbgInvDetail;
  EXPECT_EQ(grid.DataSource(), &form->dsInvoice);
  // Asserted rather than expected, so that row 0 is read only when it exists.
  ASSERT_EQ(grid.DataRowCount(), 1);
  EXPECT_EQ(grid.CellText(0, grid.ColumnByFieldName("CUSTNAME")), "Harbour Marine Ltd");
  EXPECT_TRUE(form->btnInvoice->Enabled());
}

}  // namespace
