/*
 * Drives the inventory increase, decrease, return and serialized receipt dialogs against a test
 * database. A test registers a script for a form type, then opens the form; the script runs inside
 * the modal loop, edits lines through the form's TDmItemInv and clicks its buttons. Scripts and
 * expected message boxes must therefore be set up before the call that triggers them. Results are
 * checked through the return value or modal result and, where lines are posted, the rows in ITEMH.
 * The later fixtures add a serial number or LOT and SIZE characteristics to the same GEAR item.
 */
#include "areas/inventory/entry/inv_dialogs.h"

#include <gtest/gtest.h>

#include "areas/inventory/entry/ser_char_receipt.h"
#include "areas/inventory/tests/gear_stock_fixture.h"
#include "platform/db/mem_data.h"
#include "testing/ui/ui_script.h"

using namespace inventory;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

// The warning expected when a decrease with edited lines is closed. The answer given to it decides
// whether the form stays open.
const char* const kLoseChanges =
    "CAUTION: You have not updated your changes.\r\nAre you sure you wish to close this screen and lose your "
    "changes?";

class InvDialogsTest : public inventory_test::GearStockTest {
 protected:
  std::string Text(const std::string& sql) { return Value(sql); }
  // Lines at MAIN (the receipt location's first line) and DOCK, each with its own cost and reference.
  static void EnterTwoLines(TFrmInvReceipt& f) {
    TDmItemInv& inv = f.ItemInv();
    // A failing ASSERT returns from this helper only, so the calling script would still go on to
    // its next step.
    ASSERT_EQ(inv.GetLineCount(), 1);
    EXPECT_EQ(inv.dxItemInv.FieldByName("ITEMLOC").AsString(), "MAIN");
    inv.SetLineQty(2);
    // This cost and the LINE reference below are deliberately different from the header values, so
    // a test can tell which of the two was posted.
    inv.SetLineCost(9);
    inv.dxItemInv.FieldByName("TRXN_REFERENCE").SetAsString("LINE");
    ASSERT_TRUE(inv.PostPendingEdit());
    f.btnAddLine->Click();
    inv.SetLineLocation("DOCK");
    inv.SetLineQty(1);
    ASSERT_TRUE(inv.PostPendingEdit());
  }
};

// Both lines must be stored with the header's 3.5 and R-1, although the MAIN line was entered with
// 9 and LINE. The second count shows that no other rows were written.
TEST_F(InvDialogsTest, IncreasePostsEveryLineAtTheHeaderCostAndReference) {
  TModalScript script;
  script.On<TFrmInvIncrease>([](TFrmInvIncrease& f) {
    EXPECT_EQ(f.Caption(), "Increase Inventory");
    EXPECT_EQ(f.ItemInv().QtyColumn()->Caption(), "Increased Qty ");
    EXPECT_TRUE(f.pnlAddRemove->Visible());
    EXPECT_FALSE(f.pnlSerial->Visible());
    EnterTwoLines(f);
    // The header is filled in after the lines, and its values replace what the lines hold.
    f.edtTrxnCost->SetValue(3.5);
    f.edtReference->SetText("R-1");
    f.btnUpdate->Click();
  });
  EXPECT_TRUE(TFrmInvReceipt::Execute<TFrmInvIncrease>("GEAR", ihtStkAdj, "", "ADJ"));
  EXPECT_EQ(Text("SELECT COUNT(*) FROM ITEMH WHERE ITEMCODE = 'GEAR' AND COST = 3.5 AND REFERENCE = 'R-1'"), "2");
  EXPECT_EQ(Text("SELECT COUNT(*) FROM ITEMH WHERE ITEMCODE = 'GEAR'"), "2");
  EXPECT_EQ(Text("SELECT SUM(QTY) FROM ITEMH WHERE ITEMCODE = 'GEAR' AND ITEMLOC = 'DOCK'"), "1");
}

// The header checks run in the order cost, then reference, and both come before the line check.
TEST_F(InvDialogsTest, IncreaseRefusesANegativeCostBeforeTheLinesAndABlankReference) {
  TScriptedDialogs dialogs;
  TModalScript script;
  script.On<TFrmInvReceipt>([&](TFrmInvReceipt& f) {
    // The first line has no quantity: the line check would refuse it, but the header is checked first.
    f.edtTrxnCost->SetValue(-1);
    dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - The transaction cost cannot be negative.", ui::mrOk);
    f.btnUpdate->Click();
    // mrNone means the refusal left the form open, which is why the same script can correct the
    // value and click Update again.
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    f.edtTrxnCost->SetValue(1);
    // A reference made only of spaces counts as blank.
    f.edtReference->SetText("  ");
    dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - Please enter a reference for this transaction.", ui::mrOk);
    f.btnUpdate->Click();
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    f.btnCancel->Click();
  });
  EXPECT_FALSE(TFrmInvReceipt::Execute("GEAR", ihtStkAdj, "", "ADJ"));
}

// The trigger rejects only the DOCK row, so the MAIN row would be accepted by itself. Finding no
// rows at all shows that the lines are posted together or not at all.
TEST_F(InvDialogsTest, AFailingPostIsReportedAndWritesNothing) {
  Exec("CREATE EXCEPTION E_NO_STOCK 'stock is frozen'");
  Exec("CREATE TRIGGER T_NO_STOCK FOR ITEMH BEFORE INSERT AS BEGIN IF (NEW.ITEMLOC = 'DOCK') THEN "
       "EXCEPTION E_NO_STOCK; END");
  TScriptedDialogs dialogs;
  // This is only the beginning of the message. The database's own text and the closing sentence
  // are checked below through Shown.
  dialogs.Expect(ui::TMsgDlgType::mtError, "An error occured while receiving inventory.\r\n", ui::mrOk);
  TModalScript script;
  script.On<TFrmInvReceipt>([](TFrmInvReceipt& f) {
    EnterTwoLines(f);
    f.btnUpdate->Click();
  });
  EXPECT_FALSE(TFrmInvReceipt::Execute("GEAR", ihtStkAdj, "", "ADJ"));
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  const std::string& text = dialogs.Shown()[0].Text;
  EXPECT_NE(text.find("stock is frozen"), std::string::npos);
  // The closing sentence with its leading CRLF is 28 characters long, and the size test keeps
  // substr from starting before the text.
  EXPECT_TRUE(text.size() > 28 && text.substr(text.size() - 28) == "\r\nNo inventory was received.") << text;
  EXPECT_EQ(Text("SELECT COUNT(*) FROM ITEMH WHERE ITEMCODE = 'GEAR'"), "0");
}

// The first close is answered No and keeps the form open with its edit, so the second run is asked
// again and answers Yes. The return form is then closed with no question expected.
TEST_F(InvDialogsTest, ClosingAnEditedDecreaseAsksAndTheReturnVariantDoesNot) {
  AddStock("GEAR", "MAIN", 3);
  TScriptedDialogs dialogs;
  TModalScript script;
  int runs = 0;
  // The form's loop runs the script again after the close was refused.
  script.On<TFrmInvDecrease>([&](TFrmInvDecrease& f) {
    if (++runs == 1) {
      // Until a line is edited there is nothing to post, so Update is disabled and the other
      // button reads Close. Posting the line edit changes both.
      EXPECT_FALSE(f.btnUpdate->Enabled());
      EXPECT_EQ(f.btnCancel->Caption(), "&Close");
      f.ItemInv().SetLineQty(2);
      ASSERT_TRUE(f.ItemInv().PostPendingEdit());
      EXPECT_TRUE(f.btnUpdate->Enabled());
      EXPECT_EQ(f.btnCancel->Caption(), "&Cancel");
      dialogs.Expect(ui::TMsgDlgType::mtWarning, kLoseChanges, ui::mrNo);
    } else {
      EXPECT_TRUE(dialogs.WasShown("CAUTION"));
      dialogs.Expect(ui::TMsgDlgType::mtWarning, kLoseChanges, ui::mrYes);
    }
    f.UserClose();
  });
  EXPECT_FALSE(TFrmInvIssue::Execute<TFrmInvDecrease>("GEAR", ihtStkAdj, "", "ADJ"));
  EXPECT_EQ(runs, 2);
  // Settles the two expected warnings before the return form is tried.
  dialogs.Verify();

  // The return variant proposes the located line's whole stock when it holds less than the maximum.
  script.On<TFrmInvIssueReturn>([&](TFrmInvIssueReturn& f) {
    // The proposal is the smaller of stock and maximum: 3 on hand against a maximum of 5 gives 3.
    EXPECT_DOUBLE_EQ(f.ItemInv().LineValue("TRXN_QTY"), 3);
    EXPECT_EQ(f.edtReference->Text(), "FIXED");
    f.UserClose();
  });
  ui::TOwned<TFrmInvIssueReturn> ret(ui::Create<TFrmInvIssueReturn>(nullptr, "Return", ihtStkAdj));
  // The location, maximum and reference are set before ExecuteForItem, since the form already
  // shows their effect when the script starts.
  ret->PresetLocation = "MAIN";
  ret->MaxQty = 5;
  ret->ItemInv().FixedReference = "FIXED";
  EXPECT_EQ(ret->ExecuteForItem("GEAR"), ui::mrCancel);
}

// With 8 in stock and a maximum of 5, the DOCK line is proposed at 5. Adding 1 at MAIN makes 6 in
// total, which is refused although neither line exceeds 5 by itself.
TEST_F(InvDialogsTest, DecreaseReturnTakesTheMaximumWhenTheLineHoldsMoreAndRefusesAboveIt) {
  AddStock("GEAR", "MAIN", 8);
  AddStock("GEAR", "DOCK", 8);
  TScriptedDialogs dialogs;
  TModalScript script;
  script.On<TFrmInvIssueReturn>([&](TFrmInvIssueReturn& f) {
    TDmItemInv& inv = f.ItemInv();
    EXPECT_EQ(inv.dxItemInv.FieldByName("ITEMLOC").AsString(), "DOCK");
    EXPECT_DOUBLE_EQ(inv.LineValue("TRXN_QTY"), 5);
    // Moves from the located DOCK line to the other one, so that the quantity set next adds to the
    // 5 already proposed.
    inv.dxItemInv.First();
    inv.SetLineQty(1);
    ASSERT_TRUE(inv.PostPendingEdit());
    dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - Issued Qty cannot exceed 5.", ui::mrOk);
    f.btnUpdate->Click();
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    f.btnCancel->Click();
  });
  ui::TOwned<TFrmInvIssueReturn> ret(ui::Create<TFrmInvIssueReturn>(nullptr, "Return", ihtStkAdj));
  ret->PresetLocation = "DOCK";
  ret->MaxQty = 5;
  EXPECT_EQ(ret->ExecuteForItem("GEAR"), ui::mrCancel);
}

// A receipt return has no stock to limit it, so it starts with the full maximum of 5 at GEAR's
// receipt location and Update already enabled.
TEST_F(InvDialogsTest, IncreaseReturnProposesTheMaximumAndRefusesMore) {
  TModalScript script;
  script.On<TFrmInvReceiptReturn>([](TFrmInvReceiptReturn& f) {
    TDmItemInv& inv = f.ItemInv();
    EXPECT_DOUBLE_EQ(inv.LineValue("TRXN_QTY"), 5);
    EXPECT_EQ(inv.dxItemInv.FieldByName("ITEMLOC").AsString(), "MAIN");
    EXPECT_TRUE(f.btnUpdate->Enabled());
    std::string message;
    try {
      // The limit is enforced as the quantity is set, by an exception, whereas the decrease return
      // reports it in a message box on Update.
      inv.SetLineQty(6);
    } catch (const std::exception& e) {
      message = e.what();
    }
    EXPECT_EQ(message, "Return Qty cannot exceed 5");
    // The refused 6 does not block the line: a value within the limit can be set and posted
    // straight after.
    inv.SetLineQty(4);
    EXPECT_TRUE(inv.PostPendingEdit());
    f.UserClose();  // returns never ask
  });
  ui::TOwned<TFrmInvReceiptReturn> ret(ui::Create<TFrmInvReceiptReturn>(nullptr, "Return", ihtStkAdj));
  ret->MaxQty = 5;
  EXPECT_EQ(ret->ExecuteForItem("GEAR"), ui::mrCancel);
}

// Gives GEAR a SERNO characteristic, so the increase form shows its serial panel and starts
// without lines; they come from the serialized dialog instead. The base SetUp must run first
// because Assign needs the GEAR item.
class SerCharReceiptTest : public InvDialogsTest {
 protected:
  void SetUp() override {
    InvDialogsTest::SetUp();
    DefineChar("SERNO", items::TCharType::ctText, true);
    Assign("GEAR", "SERNO");
  }
};

// Typing 3 in the increase form opens the serialized dialog with that quantity, where it is
// lowered to 2. Only the first serial is entered; the second is counted on from it, so A1 is
// followed by A2.
TEST_F(SerCharReceiptTest, SerialisedIncreaseTakesItsLinesFromTheSerializedDialog) {
  TModalScript script;
  script.On<TFrmSerCharReceipt>([](TFrmSerCharReceipt& f) {
    EXPECT_EQ(f.Caption(), "Serialized Receipt");
    EXPECT_EQ(f.GetRecQty(), 3);  // the digit typed into the increase dialog
    EXPECT_EQ(f.edtLocation->Text(), "MAIN");
    ASSERT_EQ(f.CharEdits.size(), 1u);
    EXPECT_GE(f.CharEdits[0]->Width(), 100);
    EXPECT_GE(f.ClientWidth(), f.CharEdits[0]->Left() + f.CharEdits[0]->Width());
    // A quantity of zero cannot be accepted, so OK is disabled until the quantity is raised again.
    f.SetRecQty(0);
    EXPECT_FALSE(f.btnOK->Enabled());
    f.SetRecQty(2);
    EXPECT_TRUE(f.btnOK->Enabled());
    // CharEdits holds its controls under a more general type, so the cast is needed to reach
    // SetText.
    static_cast<ui::TCustomEdit*>(f.CharEdits[0])->SetText("A1");
    f.btnOK->Click();
  });
  script.On<TFrmInvReceipt>([](TFrmInvReceipt& f) {
    EXPECT_TRUE(f.pnlSerial->Visible());
    EXPECT_EQ(f.ItemInv().GetLineCount(), 0);
    EXPECT_FALSE(f.btnUpdate->Enabled());
    // The script calls the key handler directly. The nested dialog opens and closes within that
    // call, so the checks after it see the finished lines.
    char32_t key = U'3';
    f.SerQtyKeyPress(key);
    // The key is cleared to mark it as handled; otherwise the 3 would also be typed into the box,
    // which must show the accepted 2.
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(f.edtSerQty->Text(), "2");
    EXPECT_TRUE(f.btnUpdate->Enabled());
    f.edtReference->SetText("R-2");
    f.btnUpdate->Click();
  });
  EXPECT_TRUE(TFrmInvReceipt::Execute("GEAR", ihtStkAdj, "", "ADJ"));
  // The inner query sorts the serials first, so that LIST joins them in a known order.
  EXPECT_EQ(Text("SELECT LIST(SERNO, ',') FROM (SELECT SERNO FROM ITEMH WHERE ITEMCODE = 'GEAR' ORDER BY SERNO)"),
            "A1,A2");
}

// The dialog is opened and cancelled twice. Both times it must show the same generated value and
// the stored counter must stay at 7, so merely looking at the next serial uses none up.
TEST_F(SerCharReceiptTest, AutomaticFormatShowsItsNextValueWithoutTakingIt) {
  Exec("UPDATE CHAR_ITEM_SERIAL SET AUTO_GEN = 'T', SER_LENGTH = 4, SER_COUNTER = 7, SER_PREFIX = 'G' "
       "WHERE ITEMCODE = 'GEAR'");
  TDmItemInv inv;
  // The item and mode are set before Prepare, and the dialog is then opened directly on this
  // module without an increase form around it.
  inv.SetItemCode("GEAR");
  inv.SetMode(1);
  inv.Prepare(false);
  std::vector<std::string> shown;
  TModalScript script;
  script.On<TFrmSerCharReceipt>([&](TFrmSerCharReceipt& f) {
    auto* edit = dynamic_cast<ui::TCustomEdit*>(f.CharEdits.at(0));
    ASSERT_NE(edit, nullptr);
    // A generated serial is read-only, so the user cannot replace it with one of their own.
    EXPECT_TRUE(edit->ReadOnly());
    shown.push_back(edit->Text());
    f.btnCancel->Click();
  });
  EXPECT_EQ(ShowSerCharReceipt(inv, 2, 0), ui::mrCancel);
  EXPECT_EQ(ShowSerCharReceipt(inv, 2, 0), ui::mrCancel);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_FALSE(shown[0].empty());
  EXPECT_EQ(shown[0], shown[1]);
  EXPECT_EQ(Text("SELECT CAST(SER_COUNTER AS INTEGER) FROM CHAR_ITEM_SERIAL WHERE ITEMCODE = 'GEAR'"), "7");
  // Cancelling adds no lines, even though a quantity of 2 was asked for.
  EXPECT_EQ(inv.GetLineCount(), 0);
}

// The first line comes from the ordinary dialog with quantity 1, the second from the single
// variant. B1 must stay first and C7 come last, so new lines are appended and do not replace the
// old ones.
TEST_F(SerCharReceiptTest, SingleModeAddsOneLineAfterTheExistingOnes) {
  TDmItemInv inv;
  inv.SetItemCode("GEAR");
  inv.SetMode(1);
  inv.Prepare(false);
  TModalScript script;
  // Captured by reference, so changing it between the two calls changes what the same script types
  // the second time.
  std::string next = "B1";
  script.On<TFrmSerCharReceipt>([&](TFrmSerCharReceipt& f) {
    EXPECT_EQ(f.GetRecQty(), 1);
    // One script serves both openings: the quantity spinner is enabled in the ordinary dialog and
    // locked in single mode.
    EXPECT_EQ(f.SingleMode, !f.spnRecQty->Enabled());
    static_cast<ui::TCustomEdit*>(f.CharEdits[0])->SetText(next);
    f.btnOK->Click();
  });
  ASSERT_EQ(ShowSerCharReceipt(inv, 1, 0), ui::mrOk);
  next = "C7";
  ASSERT_EQ(ShowSerCharReceiptSingle(inv), ui::mrOk);
  ASSERT_EQ(inv.GetLineCount(), 2);
  inv.dxItemInv.Last();
  EXPECT_EQ(inv.dxItemInv.FieldByName("SERNO").AsString(), "C7");
  inv.dxItemInv.First();
  EXPECT_EQ(inv.dxItemInv.FieldByName("SERNO").AsString(), "B1");
}

}  // namespace

namespace {

// Stock of GEAR at MAIN in two LOT/SIZE sets, and a host row naming the second one.
class ReturnSourceRowTest : public InvDialogsTest {
 protected:
  void SetUp() override {
    InvDialogsTest::SetUp();
    DefineChar("LOT", items::TCharType::ctText);
    DefineChar("SIZE", items::TCharType::ctNumber);
    Assign("GEAR", "LOT");
    Assign("GEAR", "SIZE");
    // The characteristic values are passed as SQL literals, which is why the text value carries
    // its own quotes and the number does not.
    AddStock("GEAR", "MAIN", 8, {{"LOT", "'L1'"}, {"SIZE", "1"}});
    AddStock("GEAR", "MAIN", 2, {{"LOT", "'L2'"}, {"SIZE", "2"}});
    // The fields have the same names as the characteristics, which is how the return forms find
    // the matching values in this row.
    source_.FieldDefs.Add("LOT", db::TFieldType::ftString, 20);
    source_.FieldDefs.Add("SIZE", db::TFieldType::ftFloat);
    source_.CreateDataSet();
    source_.Append();
    source_.FieldByName("LOT").SetAsString("L2");
    source_.FieldByName("SIZE").SetAsFloat(2);
    // After Post the new row is still the current one, and that is the row the forms read through
    // SourceRow.
    source_.Post();
  }
  // Runs the action and returns the message of the exception it throws, or an empty string if it
  // is accepted.
  static std::string Refusal(const std::function<void()>& action) {
    try {
      action();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
  // The forms receive a pointer to this data set, so it is kept in the fixture, where it outlives
  // the form created in each test.
  db::TMemData source_;
};

// Both sets lie at MAIN, so the location alone cannot pick the line. The L1 set with 8 in stock
// would propose the maximum of 5; the proposed 2 confirms that L2 was found.
TEST_F(ReturnSourceRowTest, DecreaseReturnLocatesTheLineWithTheSourceRowsValues) {
  TModalScript script;
  script.On<TFrmInvIssueReturn>([](TFrmInvIssueReturn& f) {
    TDmItemInv& inv = f.ItemInv();
    EXPECT_EQ(inv.dxItemInv.FieldByName("LOT").AsString(), "L2");
    EXPECT_DOUBLE_EQ(inv.LineValue("SIZE"), 2);
    EXPECT_DOUBLE_EQ(inv.LineValue("TRXN_QTY"), 2);  // all the stock of that set, below the maximum
    ASSERT_EQ(inv.getItemInvQtys().size(), 1u);
    f.UserClose();
  });
  ui::TOwned<TFrmInvIssueReturn> ret(ui::Create<TFrmInvIssueReturn>(nullptr, "Return", ihtStkAdj));
  ret->PresetLocation = "MAIN";
  ret->MaxQty = 5;
  ret->SourceRow = &source_;
  EXPECT_EQ(ret->ExecuteForItem("GEAR"), ui::mrCancel);
}

// The new line copies L2 and 2 from the source row but takes its quantity from the maximum of 5,
// not from stock. After that, the quantity is typed through the grid to reach the checks made on
// entered text.
TEST_F(ReturnSourceRowTest, IncreaseReturnTakesTheSourceRowsValuesAndChecksWhatIsTypedAsAReturnQty) {
  TModalScript script;
  script.On<TFrmInvReceiptReturn>([&](TFrmInvReceiptReturn& f) {
    TDmItemInv& inv = f.ItemInv();
    ASSERT_EQ(inv.GetLineCount(), 1);
    EXPECT_EQ(inv.dxItemInv.FieldByName("LOT").AsString(), "L2");
    EXPECT_DOUBLE_EQ(inv.LineValue("SIZE"), 2);
    EXPECT_DOUBLE_EQ(inv.LineValue("TRXN_QTY"), 5);
    EXPECT_EQ(inv.dxItemInv.FieldByName("ITEMLOC").AsString(), "MAIN");

    ui::TDBGrid& grid = *f.grdLines;
    ui::TGridColumn* qty = inv.QtyColumn();
    ASSERT_NE(qty, nullptr);
    // UserEditCell types into the focused cell, so both the row and the quantity column have to be
    // focused first.
    grid.SetFocusedRow(0);
    grid.SetFocusedColumn(qty);
    // Each case gives the typed text, the expected refusal and the quantity left afterwards: abc
    // and 6 are refused and leave 5, while 3 is accepted and stays.
    const struct {
      std::string typed, refusal;
      double kept;
    } cases[] = {
        {"abc", "Return Qty is not a valid number.", 5},
        {"6", "Return Qty cannot exceed 5", 5},
        {"3", "", 3},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(Refusal([&] { grid.UserEditCell(c.typed); }), c.refusal) << c.typed;
      // Drops the pending edit after every try, so a refused entry cannot affect the next case.
      // The accepted 3 is dropped too, which is why it is typed again below and then posted.
      inv.dxItemInv.Cancel();
      if (c.refusal.empty()) {
        grid.UserEditCell(c.typed);
        ASSERT_TRUE(inv.PostPendingEdit());
      }
      EXPECT_DOUBLE_EQ(inv.LineValue("TRXN_QTY"), c.kept) << c.typed;
    }
    // An editor that is neither a number nor a spin edit cannot be read as a quantity.
    qty->Kind = ui::TColumnKind::ckPickList;
    // The value 4 is within the limit, so the refusal comes from the column's kind alone.
    EXPECT_EQ(Refusal([&] { inv.dxItemInv.FieldByName("TRXN_QTY").SetText("4"); }),
              "Cannot determine column type to validate Return Qty.");
    inv.dxItemInv.Cancel();
    f.UserClose();
  });
  ui::TOwned<TFrmInvReceiptReturn> ret(ui::Create<TFrmInvReceiptReturn>(nullptr, "Return", ihtStkAdj));
  ret->MaxQty = 5;
  ret->SourceRow = &source_;
  EXPECT_EQ(ret->ExecuteForItem("GEAR"), ui::mrCancel);
}

}  // namespace
