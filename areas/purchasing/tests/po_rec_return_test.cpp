// Returns of PO receipt rows from the receipts screen's "Transactions" tab: what may be returned, the questions
// and refusals on the way, and what a posted return writes.
#include "areas/purchasing/po_rec_return.h"

#include <gtest/gtest.h>

#include "areas/items/tests/char_test_support.h"
#include "areas/purchasing/po_receipts.h"
#include "core/data/modules/program_state.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "core/ui/screens/messenger_svc.h"
#include "testing/ui/ui_script.h"

using namespace purchasing;
using testing_support::TScriptedDialogs;

namespace {

// PO P1 has a stock line of GEAR (10 ordered at 5, receipt location MAIN) and a freight line of 3.
class PORecReturnTest : public items_test::CharsDbTest {
 protected:
  // Builds the order and scripts the two dialogs a return can open. Both handlers take their
  // answer from ReturnQty, so a test sets that field before it calls actReverseTransExecute, and
  // both record the caption, so a test can tell which dialog came up or that none did.
  void SetUp() override {
    CharsDbTest::SetUp();
    core::SetCurrentUserNameSource([] { return std::string("CLERK"); });
    Exec("INSERT INTO LOCATIONS (LOCID) VALUES ('MAIN')");
    AddItem("GEAR", ", LOCATIONR, LOCATION, AVGCOST, LASTCOST", ", 'MAIN', 'MAIN', 0, 0");
    Exec("INSERT INTO SUPPLIER (SUPPNAME) VALUES ('ACME')");
    Exec("INSERT INTO PORDER (PONUM, SUPPNAME, STATUS) VALUES ('P1', 'ACME', 'Opened')");
    Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, DESCRIPT, QTY, PRICE, UNIT) "
         "VALUES (1, 'P1', 1, 'Stock', 'GEAR', 'Gear', 10, 5, 'EA')");
    Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, DESCRIPT, QTY, PRICE) "
         "VALUES (2, 'P1', 2, 'Misc', 'FREIGHT', 'Freight', 3, 40)");
    // A negative ReturnQty stands for the user cancelling. Otherwise the quantity goes onto the
    // distribution line, and the pending edit is posted before Update is clicked so that the click
    // finds it in the dataset.
    modal_.On<TFrmPoRecReturn>([this](TFrmPoRecReturn& d) {
      DialogCaptions.push_back(d.Caption());
      if (ReturnQty < 0) {
        d.btnCancel->Click();
        return;
      }
      d.ItemInv().SetLineQty(ReturnQty);
      d.ItemInv().PostPendingEdit();
      d.btnUpdate->Click();
    });
    // The order matters: the proposed value is read before SetValue overwrites it, and the OK
    // button's state is read afterwards because it depends on the quantity entered. OK is clicked
    // even when it is disabled, so a refused quantity shows up as nothing written.
    modal_.On<coreui::TVyxNumDialog>([this](coreui::TVyxNumDialog& d) {
      DialogCaptions.push_back(d.Caption());
      ProposedQty = d.Value();
      d.SetValue(ReturnQty);
      OkEnabled = d.btnOk->Enabled();
      d.btnOk->Click();
    });
  }
  // The screen is freed and the message queue emptied while the fixture's database is still up,
  // before the base class tears down. The user name source is shared by the whole process, so it
  // is cleared for the next test.
  void TearDown() override {
    if (auto* form = coreui::TVyxForm::FindInstance<TFrmPOReceipts>()) form->Free();
    ui::Application().ProcessMessages();
    core::SetCurrentUserNameSource({});
    CharsDbTest::TearDown();
  }
  // The screen on P1 with `qty` of line `line` received and posted, showing the line's transactions.
  TFrmPOReceipts& Received(double line, const std::string& qty) {
    // The receipt is posted through the screen itself rather than inserted, so the receipt rows,
    // the order line and any ledger or job rows agree with each other before a return is tried.
    TFrmPOReceipts::ShowReceipts("P1", 0);
    TFrmPOReceipts& form = *coreui::TVyxForm::FindInstance<TFrmPOReceipts>();
    EXPECT_TRUE(form.dxPoDetl.Locate("UNIQU_", base::Variant(line)));
    form.dxPoDetl.Edit();
    form.dxPoDetl.FieldByName("RECEIPT_QTY").SetText(qty);
    form.dxPoDetl.Post();
    form.actUpdateExecute();
    ShowTransactions(form, line);
    return form;
  }
  // Brings the transactions of a line up to date after a test has changed the data. Selecting the
  // receipts tab first makes the second selection a real change of page even when the transactions
  // tab was already showing. The action update comes last, so the enabled states belong to the row
  // now shown.
  static void ShowTransactions(TFrmPOReceipts& form, double line) {
    EXPECT_TRUE(form.dxPoDetl.Locate("UNIQU_", base::Variant(line)));
    form.PageControl1->UserSelectPage(form.tbsReceipts);
    form.PageControl1->UserSelectPage(form.tbsTransHist);
    form.ActionList1Update();
  }
  // The transactions row of the receipt row, or of the return when `returns`.
  static void RowOf(TFrmPOReceipts& form, bool returns) {
    // Leaves the cursor on the row it finds, which is the row that TransReturnable and the return
    // action then work on. RETURNED_FROM is null on a receipt and filled on a return. A failure
    // here ends only this helper, not the calling test.
    auto& q = form.qryTransHist;
    for (q.First(); !q.Eof(); q.Next())
      if (q.FieldByName("RETURNED_FROM").IsNull() != returns) return;
    FAIL() << "no such row";
  }
  // Two fixed decimals give a number one text form, so a quantity of 4 is compared as "4.00". The
  // concatenation turns the result into text that can be joined to other columns.
  static std::string Cast(const std::string& column) { return "(CAST(" + column + " AS NUMERIC(18,2)) || '')"; }
  double ReturnQty = 0, ProposedQty = 0;
  bool OkEnabled = false;
  std::vector<std::string> DialogCaptions;
  testing_support::TModalScript modal_;
};

// Receives all 10 of the line, returns 4, then returns the remaining 6, checking after each step
// what was written and what may still be returned.
TEST_F(PORecReturnTest, AStockReturnPostsNegativeRowsAndReopensTheLine) {
  TFrmPOReceipts& form = Received(1, "10");
  EXPECT_EQ(Value("SELECT FINALDELI FROM PODETL WHERE UNIQU_ = 1"), "T");
  ASSERT_EQ(form.qryTransHist.RecordCount(), 1);
  EXPECT_TRUE(form.TransReturnable());
  EXPECT_TRUE(form.actReverseTrans->Enabled());
  // Moves the last cost away from the receipt price of 5. It must still be 7 after the return,
  // which shows that a return does not set the last cost.
  Exec("UPDATE ITEM SET LASTCOST = 7 WHERE ITEMCODE = 'GEAR'");

  std::vector<std::string> published;
  int subscriber = 0;
  // The address of subscriber identifies the subscription, so Unsubscribe must be given the same
  // one. The callback holds published by reference and must not outlive it.
  coreui::GetMessengerSvc().Subscribe(coreui::ptPurchaseReceipt, &subscriber,
                                      [&](coreui::TStringObject& notice) { published.push_back(notice.Text); });
  ReturnQty = 4;
  form.actReverseTransExecute();
  coreui::GetMessengerSvc().Unsubscribe(coreui::ptPurchaseReceipt, &subscriber);

  EXPECT_EQ(DialogCaptions, std::vector<std::string>{"Return PO Receipt"});
  EXPECT_EQ(published, (std::vector<std::string>{"P1"}));
  EXPECT_EQ(Value("SELECT " + Cast("QTYR") + " || ':' || REFERENCE || ':' || DESCRIPT || ':' || LOCATION || ':' || " +
                  Cast("PRICE") + " FROM PORECS WHERE QTYR < 0"),
            "-4.00:PO Receipt Return: P1:GEAR return:MAIN:5.00");
  // The link row has to name the negative row as the return and the row of 10 as its source; a
  // link to any other pair would count 0.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PO_REC_RET RR JOIN PORECS N ON (N.UNIQFORREC = RR.PORECS_RET_UNO AND "
                  "N.QTYR < 0) JOIN PORECS O ON (O.UNIQFORREC = RR.PORECS_RET_FROM AND O.QTYR = 10)"),
            "1");
  EXPECT_EQ(Value("SELECT " + Cast("QTY") + " FROM ITEMH WHERE ITEMCODE = 'GEAR' AND QTY < 0"), "-4.00");
  EXPECT_EQ(Value("SELECT " + Cast("LASTCOST") + " FROM ITEM WHERE ITEMCODE = 'GEAR'"), "7.00");
  // 10 received less 4 returned leaves 6, and the final flag that the full receipt had set is
  // taken off again.
  EXPECT_EQ(Value("SELECT " + Cast("QTYR") + " || FINALDELI FROM PODETL WHERE UNIQU_ = 1"), "6.00F");
  // One header belongs to the receipt and one to the return, which gets its own.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PO_RECEIPTS"), "2");
  EXPECT_FALSE(form.Modified());
  EXPECT_EQ(form.dxPoDetl.FieldByName("REMAINING").AsFloat(), 4);  // the line was read again

  // The receipt stays returnable for what is left; the return itself never is.
  ShowTransactions(form, 1);
  ASSERT_EQ(form.qryTransHist.RecordCount(), 2);
  RowOf(form, false);
  // The returned total is negative like the return rows themselves, so 10 and -4 leave 6 to
  // return.
  EXPECT_EQ(form.qryTransHist.FieldByName("RETURNED_QTY").AsFloat(), -4);
  EXPECT_TRUE(form.TransReturnable());
  RowOf(form, true);
  EXPECT_FALSE(form.TransReturnable());
  // Only the receipt with something left to return is drawn in the normal colour.
  ui::TGridColumn* qty = form.grdTransHist->ColumnByFieldName("QTY");
  ASSERT_NE(qty, nullptr);
  std::vector<bool> red;
  for (int row = 0; row < form.grdTransHist->DataRowCount(); ++row)
    red.push_back(form.grdTransHist->DrawCell(row, qty).FontColor == ui::clRed);
  EXPECT_EQ(red, (std::vector<bool>{false, true}));

  // The check above left the cursor on the return row, so it has to go back to the receipt before
  // the second return. The 6 uses up the rest: 10 - 4 - 6 = 0.
  RowOf(form, false);
  ReturnQty = 6;
  form.actReverseTransExecute();
  EXPECT_EQ(Value("SELECT " + Cast("QTYR") + " FROM PODETL WHERE UNIQU_ = 1"), "0.00");
  ShowTransactions(form, 1);
  RowOf(form, false);
  EXPECT_FALSE(form.TransReturnable());
  EXPECT_FALSE(form.actReverseTrans->Enabled());
}

// Covers two separate obstacles: unposted entries, which are refused with a message, and a
// characteristic definition newer than the receipt, which makes the row not returnable at all.
TEST_F(PORecReturnTest, PendingChangesAndAChangedCharacteristicDefinitionBlockAReturn) {
  TFrmPOReceipts& form = Received(1, "5");
  form.dxEditDocRef->SetText("x");
  ASSERT_TRUE(form.dxPoDetl.Locate("UNIQU_", base::Variant(2.0)));
  form.dxPoDetl.Edit();
  form.dxPoDetl.FieldByName("RECEIPT_QTY").SetText("1");
  form.dxPoDetl.Post();
  ASSERT_TRUE(form.Modified());
  ShowTransactions(form, 1);
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning,
                   "Changes have been made, but not yet posted, for this PO Receipt.  Please post your changes before "
                   "reversing this item.",
                   ui::mrOk);
    form.actReverseTransExecute();
  }
  // No caption was recorded, so the refusal came before the return dialog. The single PORECS row
  // is the original receipt.
  EXPECT_TRUE(DialogCaptions.empty());
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PORECS"), "1");

  // The start date lies a day ahead, so the definition is later than the receipt however quickly
  // the test runs.
  Exec("INSERT INTO ITEM_CHAR_DEF_HIST (ITEM_CHAR_DEF_HIST_ID, ITEMCODE, CHARNAME, START_DT) VALUES "
       "(900, 'GEAR', 'COLOUR', DATEADD(1 DAY TO CURRENT_TIMESTAMP))");
  ShowTransactions(form, 1);
  EXPECT_FALSE(form.qryTransHist.FieldByName("CHAR_CHANGED").IsNull());
  EXPECT_FALSE(form.TransReturnable());
}

TEST_F(PORecReturnTest, AStockReceiptBoughtForAJobRemindsOfTheJobIssueFirst) {
  // The job is closed, yet that does not stop a stock line: the user is only reminded of the job
  // and the return goes on.
  Exec("INSERT INTO JOBS (JOBNO, JOBSTATS) VALUES ('J9', 'CLOSED')");
  Exec("UPDATE PODETL SET JOBNO = 'J9' WHERE UNIQU_ = 1");
  TFrmPOReceipts& form = Received(1, "3");
  ReturnQty = -1;  // the return dialog is cancelled
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "This item was originally bought for job number J9.", ui::mrOk);
    form.actReverseTransExecute();
  }
  // One caption shows that the return dialog still opened after the reminder. Cancelling it leaves
  // just the original receipt.
  EXPECT_EQ(DialogCaptions.size(), 1u);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PORECS"), "1");
}

TEST_F(PORecReturnTest, ANonStockReturnTakesAQuantityWithinWhatCameIn) {
  TFrmPOReceipts& form = Received(2, "3");
  struct Case {
    double qty;
    bool ok;
    // A quantity of 0 leaves OK disabled and the 3 received untouched, so the second case is again
    // offered 3; returning 2 then leaves 1.
    const char* written;
  } cases[] = {{0, false, "3.00"}, {2, true, "1.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qty);
    ShowTransactions(form, 2);
    ReturnQty = c.qty;
    form.actReverseTransExecute();
    EXPECT_EQ(ProposedQty, 3);
    EXPECT_EQ(OkEnabled, c.ok);
    EXPECT_EQ(Value("SELECT " + Cast("QTYR") + " FROM PODETL WHERE UNIQU_ = 2"), c.written);
  }
  // A non-stock return writes its receipt row under the fixed location "Non-Stock" and makes no
  // entry in the item ledger.
  EXPECT_EQ(Value("SELECT " + Cast("QTYR") + " || ':' || LOCATION FROM PORECS WHERE QTYR < 0"), "-2.00:Non-Stock");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ITEMH"), "0");
}

TEST_F(PORecReturnTest, ASubcontractReturnNeedsAReleasedJobAndTakesTheQuantityOffTheJobLine) {
  // The job rows and the order line must exist before Received opens the screen. The number 77
  // ties them together: it is the job line's key, the stage's REFNO and the JOBDETNO on the order
  // line.
  Exec("INSERT INTO JOBS (JOBNO, JOBSTATS) VALUES ('J1', 'RELEASED')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, SUBCON_SERV_ELIGIBLE) VALUES (77, 'J1', 'PLATE', 'T')");
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, SATAUS, STARTQTY, SCRAPQTY) VALUES (77, 'J1', '20', 'Started', 8, 0)");
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, DESCRIPT, QTY, PRICE, JOBNO, JOBDETNO, STAGE, "
       "UNIT) VALUES (3, 'P1', 3, 'Subcon', 'PLATE', 'Plating', 8, 2, 'J1', 77, '20', 'EA')");
  TFrmPOReceipts& form = Received(3, "8");
  EXPECT_EQ(Value("SELECT " + Cast("ACTQTY") + " FROM JOBDETL WHERE JOBDETNO = 77"), "8.00");

  // The status changes while the screen is open, so the job has to be judged as it stands when the
  // return is asked for, not as it stood at the receipt.
  Exec("UPDATE JOBS SET JOBSTATS = 'ON HOLD'");
  ShowTransactions(form, 3);
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "This line cannot be returned.  The status of the linked job",
                   ui::mrOk);
    form.actReverseTransExecute();
  }
  EXPECT_TRUE(DialogCaptions.empty());

  Exec("UPDATE JOBS SET JOBSTATS = 'RELEASED'");
  ShowTransactions(form, 3);
  ReturnQty = 3;
  form.actReverseTransExecute();
  // The job gets a negative entry at the order price of 2. The job line and its stage both go from
  // 8 to 5, and the order line loses its final flag.
  EXPECT_EQ(Value("SELECT " + Cast("QTY") + " || ':' || " + Cast("COST") + " FROM DETLENTR WHERE QTY < 0"),
            "-3.00:2.00");
  EXPECT_EQ(Value("SELECT " + Cast("ACTQTY") + " FROM JOBDETL WHERE JOBDETNO = 77"), "5.00");
  EXPECT_EQ(Value("SELECT " + Cast("COMPQTY") + " || ':' || STAG_CLOSED_SHORT FROM STAGE WHERE REFNO = 77"),
            "5.00:F");
  EXPECT_EQ(Value("SELECT " + Cast("QTYR") + " || FINALDELI FROM PODETL WHERE UNIQU_ = 3"), "5.00F");
}

TEST_F(PORecReturnTest, AFailingReturnWritesNothingAndSaysSo) {
  TFrmPOReceipts& form = Received(2, "3");
  // The trigger makes the insert into the link table fail. One PORECS row and 3.00 on the order
  // line then show that no other part of the return stayed behind.
  Exec("CREATE EXCEPTION E_NO_RETURNS 'Returns are locked'");
  Exec("CREATE TRIGGER PO_REC_RET_LOCK FOR PO_REC_RET ACTIVE BEFORE INSERT POSITION 5 AS BEGIN EXCEPTION "
       "E_NO_RETURNS; END");
  ShowTransactions(form, 2);
  ReturnQty = 1;
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - the Receipt Return failed :", ui::mrOk);
  form.actReverseTransExecute();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PORECS"), "1");
  EXPECT_EQ(Value("SELECT " + Cast("QTYR") + " FROM PODETL WHERE UNIQU_ = 2"), "3.00");
}

}  // namespace
