// The month's road by one user, step after step through the areas' own objects and screens, with the books
// checked after each step; and the bad inputs along the road, each refused with a message and nothing changed.
#include <gtest/gtest.h>

#include "areas/inventory/entry/inv_type_list.h"
#include "areas/inventory/entry/stock_transfer.h"
#include "areas/inventory/posting/item_trans_obj.h"
#include "areas/ledger/posting/generate_gl.h"
#include "areas/purchasing/invoices/po_invoice_entry.h"
#include "areas/purchasing/po_receipts.h"
#include "core/data/modules/vyx_error.h"
#include "scenarios/month_fixture.h"
#include "testing/ui/ui_script.h"

namespace scenarios {
namespace {

class MonthRoadTest : public MonthTest {
 protected:
  // A stock movement posted in a transaction of its own, as the stock screens post them.
  void PostStock(const std::string& item, const std::string& loc, double qty, double cost) {
    ui::TOwned<inventory::TItemTransObj> t(ui::Create<inventory::TItemTransObj>(nullptr, &Company()));
    t->SetItemCd(item);
    t->SetItemLoc(loc);
    t->TransDt = today_;
    t->TransType = inventory::ihtStkAdj;
    t->TransQty = qty;
    t->TransCost = cost;
    t->UpdateItemAvgCost = qty > 0;
    t->BeginTrans();
    try {
      t->Post();
      t->CommitTrans();
    } catch (...) {
      t->RollbackTrans();
      throw;
    }
    Expect(item, loc, qty);
  }
  void TransferStock(const std::string& from, const std::string& to, double qty) {
    ui::TOwned<inventory::TFrmStockTransfr> form(ui::Create<inventory::TFrmStockTransfr>(nullptr));
    form->rbLocation->SetChecked(true);
    form->edtLocation->SetText(from);
    ASSERT_TRUE(form->btnLoadClick());
    inventory::TInvToCombo* target = form->TypeList().InvTypes(0)->InvFrom(0)->AddInvTo();
    target->SetToLocation(to);
    target->SetTransQty(qty);
    ASSERT_TRUE(form->btnTransferClick());
    Expect("RAW", from, -qty);
    Expect("RAW", to, qty);
  }
  purchasing::TFrmPOReceipts* OpenReceipts() {
    purchasing::TFrmPOReceipts::ShowReceipts("P1", 0);
    auto* form = coreui::TVyxForm::FindInstance<purchasing::TFrmPOReceipts>();
    EXPECT_NE(form, nullptr);
    if (form) EXPECT_TRUE(form->dxPoDetl.Locate("UNIQU_", base::Variant(1.0)));
    return form;
  }
  // The PO's line received over two locations in one receipt.
  void ReceivePO(double main, double dock) {
    purchasing::TFrmPOReceipts* form = OpenReceipts();
    ASSERT_NE(form, nullptr);
    form->dxPoDetl.Edit();
    form->dxPoDetl.FieldByName("RECEIPT_QTY").SetText(base::FloatToStr(main));
    form->dxPoDetl.Post();
    purchasing::TDmPoDetlTrxn* module = form->GetLineModule();
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(module->AppendLine());
    module->SetLineLocation("DOCK");
    module->SetLineQty(dock);
    ASSERT_TRUE(module->PostPendingEdit());
    form->actUpdateExecute();
    form->Free();
    Expect("RAW", "MAIN", main);
    Expect("RAW", "DOCK", dock);
  }
  purchasing::TPOInvoiceEntry InvoiceEntry(const std::string& number) {
    purchasing::TPOInvoiceEntry e;
    e.Start(1000 + (++invoices_), "Acme", "USD", 1, "30 Days");
    e.Header.INVNO = number;
    e.Header.DESCRIPT = "Invoice No: " + number;
    return e;
  }
  ledger::TGenerateGL PostLedger() {
    ledger::TGenerateGL gl;
    gl.Open();
    EXPECT_TRUE(gl.PreProcess()) << gl.Message;
    if (!gl.NothingToPost) EXPECT_TRUE(gl.Post()) << gl.Message;
    return gl;
  }
  double ReceivedNotInvoiced() {
    return Number("select coalesce(sum(R.QTYR * R.PRICE), 0) from PORECS R") -
           Number("select coalesce(sum(MATCHED * PRICE), 0) from PODETL");
  }
  testing_support::TScriptedDialogs dialogs_;
  int invoices_ = 0;
};

TEST_F(MonthRoadTest, AMonthOfStockPurchasesAndPostingKeepsTheBooks) {
  CheckBooks("the company was made");

  PostStock("RAW", "MAIN", 20, 4);
  CheckBooks("stock received");
  PostStock("RAW", "MAIN", -2, 4);
  CheckBooks("stock adjusted");
  TransferStock("MAIN", "DOCK", 5);
  CheckBooks("stock transferred");
  EXPECT_EQ(Number("select QTYONHAND from ITEM where ITEMCODE = 'RAW'"), 18);

  ReceivePO(6, 4);
  CheckBooks("the PO received into two locations");
  EXPECT_EQ(Number("select count(*) from PORECS where PONUM = 'P1'"), 2);
  EXPECT_EQ(Number("select QTYR from PODETL where UNIQU_ = 1"), 10);
  EXPECT_NEAR(ReceivedNotInvoiced(), 50, 0.005);

  purchasing::TPOInvoiceEntry invoice = InvoiceEntry("A-100");
  ASSERT_EQ(invoice.Lines.size(), 1u);
  invoice.SetMatched(0, true);
  invoice.SetTyped(invoice.MatchedNett, invoice.MatchedTax, invoice.MatchedShip);
  ASSERT_TRUE(invoice.CanUpdate());
  dialogs_.Expect(ui::TMsgDlgType::mtInformation, "Update successfully completed.", ui::mrOk);
  ASSERT_TRUE(invoice.Update());
  CheckBooks("the supplier invoice entered");
  EXPECT_NEAR(ReceivedNotInvoiced(), 0, 0.005);
  EXPECT_NEAR(Number("select APPROAMT - coalesce(AMOUNTPAID, 0) from EXPENSEHEAD"), 55, 0.005);

  const double unposted = Number("select count(*) from LEDGERTRANS where coalesce(TRANSPOSTED, 'F') <> 'T'");
  EXPECT_GT(unposted, 0) << "the receipt and the invoice leave ledger rows to post";
  PostLedger();
  CheckBooks("the ledger rows posted in a batch");
  EXPECT_EQ(Number("select count(*) from LEDGERTRANS where coalesce(TRANSPOSTED, 'F') <> 'T'"), 0);
  // A second batch finds nothing left and posts nothing twice.
  const double glRows = Number("select count(*) from GLFILE");
  EXPECT_GT(glRows, 0);
  PostLedger();
  CheckBooks("a second batch");
  EXPECT_EQ(Number("select count(*) from GLFILE"), glRows);
}

TEST_F(MonthRoadTest, BadInputsAlongTheRoadAreRefusedWithAMessageAndChangeNothing) {
  PostStock("RAW", "MAIN", 20, 4);
  const auto books = [this] {
    return std::vector<double>{Number("select count(*) from ITEMH"), Number("select coalesce(sum(QTY), 0) from ITEMH"),
                               Number("select count(*) from PO_RECEIPTS"), Number("select count(*) from PORECS"),
                               Number("select QTYR from PODETL where UNIQU_ = 1"),
                               Number("select count(*) from EXPENSEHEAD"), Number("select count(*) from LEDGERTRANS"),
                               Number("select count(*) from GLFILE")};
  };
  const std::vector<double> before = books();

  // A receipt of a negative or a non-numeric quantity.
  struct TCase {
    const char* typed;
    const char* message;
  };
  for (const TCase& c : {TCase{"-3", "Receipt quantity cannot be less than zero."},
                         TCase{"abc", "'abc' is not a valid floating point value"}}) {
    SCOPED_TRACE(c.typed);
    purchasing::TFrmPOReceipts* form = OpenReceipts();
    ASSERT_NE(form, nullptr);
    form->dxPoDetl.Edit();
    try {
      form->dxPoDetl.FieldByName("RECEIPT_QTY").SetText(c.typed);
      ADD_FAILURE() << "the quantity was taken";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_TRUE(form->dxPoDetl.FieldByName("RECEIPT_QTY").IsNull());
    form->dxPoDetl.Cancel();
    form->actUpdateExecute();
    form->Free();
    EXPECT_EQ(books(), before);
    CheckBooks(std::string("a receipt of ") + c.typed);
  }

  // A supplier invoice posted into a closed period: the cut-off has moved past today.
  ReceivePO(10, 0);
  const std::vector<double> received = books();
  Exec("update FSETUP set FDATE = ?", {today_ + 1});
  core::FreeLedgerSettings();
  {
    purchasing::TPOInvoiceEntry invoice = InvoiceEntry("A-200");
    ASSERT_EQ(invoice.Lines.size(), 1u);
    invoice.SetMatched(0, true);
    invoice.SetTyped(invoice.MatchedNett, invoice.MatchedTax, invoice.MatchedShip);
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "The GL Post Date is not valid", ui::mrOk);
    EXPECT_FALSE(invoice.Update());
  }
  EXPECT_EQ(books(), received);
  EXPECT_EQ(Number("select MATCHED from PODETL where UNIQU_ = 1"), 0);
  CheckBooks("an invoice into a closed period");

  // The receipt's ledger rows posted while their period is closed: they wait, and nothing reaches the GL.
  EXPECT_GT(PostLedger().NoPeriodCount, 0);
  EXPECT_EQ(Number("select count(*) from GLFILE"), 0);
  EXPECT_EQ(Number("select count(*) from LEDGERTRANS where TRANSPOSTED = 'T'"), 0);
  CheckBooks("a posting into a closed period");

  // Opened again, the same rows post once.
  Exec("update FSETUP set FDATE = ?", {today_ - 400});
  core::FreeLedgerSettings();
  PostLedger();
  EXPECT_EQ(Number("select count(*) from LEDGERTRANS where coalesce(TRANSPOSTED, 'F') <> 'T'"), 0);
  EXPECT_GT(Number("select count(*) from GLFILE"), 0);
  CheckBooks("the period opened again");
}

}  // namespace
}  // namespace scenarios
