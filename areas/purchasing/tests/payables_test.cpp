/*
 * Tests the payables from the wording of a check amount to the hand-over of a payment run. Invoice
 * rules are tested on the entry object, where a line is opened, changed and then posted or
 * cancelled, and again through the screen that drives it. Payment tests open the processing screen
 * from its menu command, tick invoices and press Pay, which writes work rows that the check run's
 * preview then reads. Screens run modally, so their handlers are registered before the command is
 * called, and what they saw is kept in variables for checking afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "areas/purchasing/payables/cc_charges.h"
#include "areas/purchasing/payables/check_words.h"
#include "areas/purchasing/payables/cheque_produce.h"
#include "areas/purchasing/payables/exp_report.h"
#include "areas/purchasing/payables/payment_types.h"
#include "areas/purchasing/payables/supp_exp_pay.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "areas/purchasing/payables/supp_expense.h"
#include "areas/purchasing/tests/payables_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "platform/base/strings.h"
#include "testing/ui/ui_script.h"

using namespace purchasing;
using purch_test::PayablesTest;

namespace {

TEST(CheckWords, SpellsTheAmountsOfACheque) {
  // Amounts are rounded to whole cents before they are worded, so 0.999 carries over into One.
  // 0.125 and 0.375 are exact in binary and lie halfway: 12.5 cents gives 12 and 37.5 gives 38,
  // the even neighbour in both cases.
  struct Case {
    double amount;
    const char* text;
  };
  const Case cases[] = {
      {0, "Zero And No/100 Dollars"},
      {15, "Fifteen And No/100 Dollars"},
      {20, "Twenty And No/100 Dollars"},
      {21, "Twenty-One And No/100 Dollars"},
      {110, "One Hundred Ten And No/100 Dollars"},
      {100.05, "One Hundred And 5/100 Dollars"},
      {999, "Nine Hundred Ninety-Nine And No/100 Dollars"},
      {1000.50, "One Thousand And 50/100 Dollars"},
      {1234.56, "One Thousand Two Hundred Thirty-Four And 56/100 Dollars"},
      {2000005, "Two Million Five And No/100 Dollars"},
      {1234567, "One Million Two Hundred Thirty-Four Thousand Five Hundred Sixty-Seven And No/100 Dollars"},
      {0.999, "One And No/100 Dollars"},
      {0.125, "Zero And 12/100 Dollars"},
      {0.375, "Zero And 38/100 Dollars"},
      {1000000.25, "One Million And 25/100 Dollars"},
      {-12.30, "Negative Twelve And 30/100 Dollars"},
      // Past 2^31 cents.
      {30000000, "Thirty Million And No/100 Dollars"},
      {21474836.48, "Twenty-One Million Four Hundred Seventy-Four Thousand Eight Hundred Thirty-Six And 48/100 Dollars"},
  };
  for (const Case& c : cases) EXPECT_EQ(AmountToCheckWords("Dollars", c.amount), c.text) << c.amount;
  // Blanks around the currency word are dropped, so they cannot leave gaps in the printed text.
  EXPECT_EQ(AmountToCheckWords("  Euros ", 3), "Three And No/100 Euros");
}

// ---- Payment types

TEST_F(PayablesTest, PaymentTypesKeepTheirCodeAndAreNotDeletedWhilePaymentsNameThem) {
  testing_support::TModalScript modal;
  // Expectations inside a handler count for nothing if the screen never opens, so the flag is
  // checked at the end.
  bool ran = false;
  modal.On<TfrmPaymentTypes>([&](TfrmPaymentTypes& f) {
    ran = true;
    EXPECT_EQ(f.Caption(), "AP Payment Types");
    f.btnNewClick();
    f.memTypes.FieldByName("PTYPE").SetAsString("EFT");
    f.memTypes.FieldByName("DESCRIP").SetAsString("Transfer");
    f.memTypes.Post();
    // No method was entered, so the saved row shows the default one.
    EXPECT_EQ(Value("select METHOD from PAYTYPES where PTYPE = 'EFT'"), "MANUAL");
    EXPECT_EQ(f.memTypes.FieldByName("PTYPE").AsString(), "EFT");
    // A code retyped with blanks is the same code; another code is refused and the row stays in edit.
    f.memTypes.Edit();
    f.memTypes.FieldByName("PTYPE").SetAsString(" EFT ");
    f.memTypes.FieldByName("DESCRIP").SetAsString("Bank transfer");
    f.memTypes.Post();
    EXPECT_EQ(Value("select DESCRIP from PAYTYPES where PTYPE = 'EFT'"), "Bank transfer");
    f.memTypes.Edit();
    f.memTypes.FieldByName("PTYPE").SetAsString("WIRE");
    // The exception is caught by hand because its text is checked as well. The added failure
    // covers the case where nothing is thrown.
    try {
      f.memTypes.Post();
      ADD_FAILURE() << "a changed code was saved";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "An existing Payment Type may not be changed.");
    }
    EXPECT_TRUE(f.memTypes.IsEditing());
    // A refused post leaves the row in edit, so it has to be cancelled before a new one is
    // started.
    f.btnCancelClick();
    f.btnNewClick();
    // CHEQUE already comes from the fixture, so this is the refusal of a duplicate code.
    f.memTypes.FieldByName("PTYPE").SetAsString("CHEQUE");
    f.memTypes.FieldByName("DESCRIP").SetAsString("Again");
    EXPECT_THROW(f.memTypes.Post(), std::exception);
    f.btnCancelClick();
    // Only a reversed payment names CARD: it still may not be deleted.
    Exec("insert into EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, REVERSED, PAYTYPE) values (1, 1, 'T', 'T', 'CARD')");
    ASSERT_TRUE(f.memTypes.Locate("PTYPE", "CARD"));
    dialogs_.Expect(ui::TMsgDlgType::mtWarning, "Cannot delete: There are existing supplier payments", ui::mrOk);
    f.btnDeleteClick();
    ASSERT_TRUE(f.memTypes.Locate("PTYPE", "EFT"));
    dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "Delete this Payment Type?", ui::mrYes);
    f.btnDeleteClick();
    f.Close();
  });
  (*shell::FindMenuCommand("PaymentTypes2"))(nullptr);
  EXPECT_TRUE(ran);
  // The one left is CARD, whose deletion was refused. EFT is gone.
  EXPECT_EQ(Count("select count(*) from PAYTYPES where PTYPE in ('CARD', 'EFT')"), 1);
}

// ---- Supplier invoices

class SuppExpenseTest : public PayablesTest {
 protected:
  // Gives an invoice whose header is filled in but which has no lines yet; with the 15 percent tax
  // code, a nett of 100 makes a total of 115. The supplier check uses EXPECT because ASSERT cannot
  // be used in a function that returns a value.
  TSuppExpenseEntry NewEntry(double nett) {
    TSuppExpenseEntry e;
    e.NewInvoice();
    EXPECT_TRUE(e.SelectSupplier("Acme"));
    e.SetInvoiceNo("A-1");
    e.SetNett(nett);
    return e;
  }
};

TEST_F(SuppExpenseTest, LinesCarryTheInvoiceAndKeepTheRunningTotals) {
  TSuppExpenseEntry e = NewEntry(100);
  EXPECT_EQ(e.Header.TAXACTC, "GST");
  EXPECT_DOUBLE_EQ(e.Header.TOTAL, 115);
  // UNTAXAMT is the part of the header's tax that no posted line carries yet. It has to reach zero
  // before the invoice can be updated.
  EXPECT_DOUBLE_EQ(e.Header.UNTAXAMT, 15);
  EXPECT_FALSE(e.CanUpdate());
  // A new line is proposed with all that is still unmatched, here 100 and 15 tax, and with the
  // supplier's account. It counts towards the approved amount at once, before it is posted.
  ASSERT_TRUE(e.NewLine());
  EXPECT_EQ(e.Lines[0].FULL_ACCOUNT, "5000");
  EXPECT_DOUBLE_EQ(e.Lines[0].TAX, 15);
  EXPECT_DOUBLE_EQ(e.Header.APPROAMT, 115);
  EXPECT_DOUBLE_EQ(e.Header.UNMATCHAMT, 0);
  EXPECT_FALSE(e.CanUpdate());  // the tax is carried once the line is posted
  e.PostLine();
  EXPECT_DOUBLE_EQ(e.Header.UNTAXAMT, 0);
  EXPECT_TRUE(e.CanUpdate());
  // Part of the total on the first line, the rest proposed for the second.
  e.BeginLineEdit(0);
  // The typed total is split by the tax rate: 69 / 1.15 gives 60 nett and 9 tax. Of the 115, 46 is
  // then unmatched.
  e.SetLineTotal(69);
  EXPECT_DOUBLE_EQ(e.Lines[0].NETT, 60);
  EXPECT_DOUBLE_EQ(e.Lines[0].TAX, 9);
  EXPECT_DOUBLE_EQ(e.Header.UNMATCHAMT, 46);
  e.PostLine();
  // Of the tax of 15, the posted line now carries 9. The remaining 6 keeps the invoice from being
  // updated.
  EXPECT_DOUBLE_EQ(e.Header.UNTAXAMT, 6);
  EXPECT_FALSE(e.CanUpdate());
  // Cancelling a new line leaves the approved amount as it was.
  ASSERT_TRUE(e.NewLine());
  // The proposal is the rest: 40 nett and 6 tax, which takes the approved amount from 69 back to
  // 115.
  EXPECT_DOUBLE_EQ(e.Lines[1].NETT, 40);
  EXPECT_DOUBLE_EQ(e.Header.APPROAMT, 115);
  e.CancelLine();
  EXPECT_EQ(e.Lines.size(), 1u);
  EXPECT_DOUBLE_EQ(e.Header.APPROAMT, 69);
  ASSERT_TRUE(e.NewLine());
  e.SetLineAccount("5000");
  e.PostLine();
  // Pay hold moves the line's total out of what may be paid; the unmatched amount stays.
  e.SetLinePayHold(1, true);
  EXPECT_DOUBLE_EQ(e.Header.APPROAMT, 69);
  EXPECT_DOUBLE_EQ(e.Header.PAYHOLDAMT, 46);
  EXPECT_DOUBLE_EQ(e.Header.UNMATCHAMT, 0);
  // A total that does not divide evenly.
  e.BeginLineEdit(1);
  // 10 / 1.15 is 8.69565, so the nett is kept to four decimals and the tax to two. The two need
  // not add up to exactly 10.
  e.SetLineTotal(10);
  EXPECT_DOUBLE_EQ(e.Lines[1].NETT, 8.6957);
  EXPECT_DOUBLE_EQ(e.Lines[1].TAX, 1.30);
  // The line is on hold, so a change to its total moves the held amount and not the approved one.
  // Cancelling puts back the 46 it had before the edit.
  EXPECT_DOUBLE_EQ(e.Header.PAYHOLDAMT, 10);
  e.CancelLine();
  EXPECT_DOUBLE_EQ(e.Header.PAYHOLDAMT, 46);
  EXPECT_DOUBLE_EQ(e.Header.APPROAMT, 69);
}

TEST_F(SuppExpenseTest, ANewInvoiceRefusesAZeroTotalAndABankAccountsGLAccount) {
  TSuppExpenseEntry zero = NewEntry(0);
  dialogs_.Expect(ui::TMsgDlgType::mtError, "Invoice Total cannot be zero.", ui::mrOk);
  EXPECT_FALSE(zero.Save());
  // The refusal comes before anything is written, so not even a header is left behind.
  EXPECT_EQ(Count("select count(*) from EXPENSEHEAD"), 0);

  TSuppExpenseEntry e = NewEntry(100);
  ASSERT_TRUE(e.NewLine());
  // An account that is not in the ledger is refused as soon as it is entered. The bank's account
  // 1000 does exist, so it can be entered and is stopped only when the line is posted.
  EXPECT_THROW(e.SetLineAccount("9999"), std::exception);
  e.SetLineAccount("1000");
  try {
    e.PostLine();
    ADD_FAILURE() << "a bank's account was accepted";
  } catch (const std::exception& ex) {
    EXPECT_EQ(std::string(ex.what()),
              "This GL Account is used by one of your banking accounts (bank, credit card, or merchant account) and "
              "cannot be used in a supplier invoice.\r\rAll inter-banking account transactions are now handled by "
              "the Credit Card Payment, Bank Account Transfer, and Merchant Account Transfer screens.");
  }
  // Clearing the account is allowed while the line is open; it is the posting that demands one.
  e.SetLineAccount("");
  EXPECT_THROW(e.PostLine(), std::exception);
  // On a beginning balance a line needs no account.
  TSuppExpenseEntry b;
  // The flag is set before NewInvoice, so the entry is a beginning balance from its first step.
  b.BegBal = true;
  b.NewInvoice();
  b.SelectSupplier("Beta");
  b.SetNett(10);
  ASSERT_TRUE(b.NewLine());
  b.PostLine();
  // An EditLine of -1 means that no line is open, so the post went through.
  EXPECT_EQ(b.EditLine, -1);
}

TEST_F(SuppExpenseTest, TheHeaderAndItsLinesAreSavedTogetherOrNotAtAll) {
  TSuppExpenseEntry e = NewEntry(100);
  ASSERT_TRUE(e.NewLine());
  e.PostLine();
  // A line whose key is taken fails: the header must not be left without it.
  Exec("insert into EXPENSEDETL (EXPENSENO, EXPENSEHEADNO) values (?, -1)", {e.Lines[0].EXPENSENO});
  // The clash shows up only when the line is written, which is after the header has gone in, and
  // the message names the violated key.
  dialogs_.ExpectAny("PK_EXPENSEDETL", ui::mrOk);
  EXPECT_FALSE(e.Save());
  EXPECT_EQ(Count("select count(*) from EXPENSEHEAD"), 0);
  // The entry is still in its adding mode with its lines in place. Once the clashing row is
  // removed, the same object can be saved without entering anything again.
  EXPECT_EQ(e.Mode, 2);
  Exec("delete from EXPENSEDETL");
  ASSERT_TRUE(e.Save());
  EXPECT_EQ(Value("select TOTAL || '/' || APPROAMT from EXPENSEHEAD"), "115.0000000000000/115.0000000000000");
  EXPECT_NEAR(std::stod(Value("select TAXRATIO from EXPENSEHEAD")), 15.0 / 115, 1e-12);
  EXPECT_EQ(Count("select count(*) from EXPENSEDETL where EXPENSEHEADNO = " + base::FloatToStr(e.Header.EXPENSENO)), 1);
}

TEST_F(SuppExpenseTest, ResavingAPartlyPaidInvoiceKeepsTheTaxShareOfWhatIsUnpaid) {
  // The 50 already paid carried 50 x 15/115, or 6.52, of the tax. The other 8.48 over the unpaid
  // 65 gives the new ratio. Dividing the full 15 by 65 would count the tax already paid a second
  // time.
  const double ratio = 15.0 / 115;
  EXPECT_DOUBLE_EQ(TSuppExpenseEntry::NextTaxRatio(15, 115, 50, ratio), (15 - 50 * ratio) / 65);
  AddInvoice(7, "Acme", 115, 50);
  // AddInvoice stores no tax, so the nett, tax and ratio that the calculation starts from are
  // written here.
  Exec("update EXPENSEHEAD set NETT = 100, TAX = 15, TAXRATIO = ? where EXPENSENO = 7", {ratio});
  TSuppExpenseEntry e;
  ASSERT_TRUE(e.Load(7, 1));
  ASSERT_TRUE(e.Save());
  EXPECT_NEAR(std::stod(Value("select TAXRATIO from EXPENSEHEAD where EXPENSENO = 7")), (15 - 50 * ratio) / 65, 1e-12);
}

TEST_F(SuppExpenseTest, TheListShowsTheCheckedPaidStatuses) {
  AddInvoice(1, "Acme", 100);                                  // unpaid
  AddInvoice(2, "Acme", 100, 40);                              // partly paid
  Exec("update EXPENSEHEAD set FINALPAID = 40 where EXPENSENO = 2");
  AddInvoice(3, "Acme", 100, 100);                             // paid, FULLPAYDATE not yet set
  // The 90 paid and the discount of 10 settle the invoice together. It must count as paid even
  // though it has no full payment date.
  Exec("update EXPENSEHEAD set FINALPAID = 90, PDISCOUNT = 10 where EXPENSENO = 3");
  AddInvoice(4, "Acme", 100, 100);
  Exec("update EXPENSEHEAD set FINALPAID = 100, FULLPAYDATE = '2024-02-01' where EXPENSENO = 4");
  testing_support::TModalScript modal;
  modal.On<TfrmSuppExpense>([&](TfrmSuppExpense& f) {
    EXPECT_EQ(f.Caption(), "Supplier Invoices");
    std::vector<double> listed;
    for (f.qryList.First(); !f.qryList.Eof(); f.qryList.Next()) listed.push_back(f.qryList.FieldByName("EXPENSENO").AsFloat());
    // The list opens with the unpaid and the partly paid invoices, leaving out both paid ones.
    EXPECT_EQ(listed, (std::vector<double>{1, 2}));
    f.NPC->SetChecked(false);
    // Clearing the first box still leaves the partly paid invoices to show. Only the second one
    // leaves nothing to list, which brings the warning and ticks both boxes again.
    dialogs_.Expect(ui::TMsgDlgType::mtWarning,
                    "The filters that you have selected would never display any invoices.  Changing the filter "
                    "settings now to display all unpaid invoices.",
                    ui::mrOk);
    f.PPC->SetChecked(false);
    EXPECT_TRUE(f.NPC->Checked());
    EXPECT_TRUE(f.PPC->Checked());
    f.FPC->SetChecked(true);
    EXPECT_EQ(f.qryList.RecordCount(), 4);
    // The search text is matched as typed, case included.
    f.SearchText->SetText("INV2");
    f.RefreshList();
    ASSERT_EQ(f.qryList.RecordCount(), 1);
    EXPECT_EQ(f.qryList.FieldByName("EXPENSENO").AsFloat(), 2);
    f.SearchText->SetText("inv2");
    f.RefreshList();
    EXPECT_EQ(f.qryList.RecordCount(), 0);
    f.Close();
  });
  (*shell::FindMenuCommand("mnuEnterExp"))(nullptr);
}

TEST_F(SuppExpenseTest, AnInvoiceIsReversedOnlyWhileNothingLiveIsPaid) {
  AddInvoice(1, "Acme", 100);
  // A payment that was itself reversed no longer stands in the way, so invoice 1 can be reversed.
  Exec("insert into EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, REVERSED) values (10, 1, 'T', 'T')");
  AddInvoice(2, "Acme", 100);
  Exec("insert into EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, REVERSED) values (11, 2, 'T', 'F')");
  AddInvoice(3, "Acme", 100);
  // This invoice has no payments at all; the value in SUPPINVUNO is enough to keep it from being
  // reversed.
  Exec("update EXPENSEHEAD set SUPPINVUNO = 5 where EXPENSENO = 3");
  EXPECT_TRUE(TSuppExpenseEntry::CanReverse(1));
  EXPECT_FALSE(TSuppExpenseEntry::CanReverse(2));
  EXPECT_FALSE(TSuppExpenseEntry::CanReverse(3));
  dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to reverse this invoice?", ui::mrYes);
  EXPECT_TRUE(TSuppExpenseEntry::Reverse(1, false));
  // Reversing takes the header row out of the table instead of marking it.
  EXPECT_EQ(Count("select count(*) from EXPENSEHEAD where EXPENSENO = 1"), 0);
  EXPECT_FALSE(TSuppExpenseEntry::Reverse(2, false));
}

TEST_F(SuppExpenseTest, ABeginningBalanceInAClosedPeriodIsKeptOnlyOnTheBeginningBalanceScreen) {
  // The only period starts in 2020, so this date lies in none that is open.
  const base::TDateTime closed = base::EncodeDate(2019, 6, 1);
  TSuppExpenseEntry main = NewEntry(100);
  main.SetInvoiceDate(closed);
  ASSERT_TRUE(main.NewLine());
  main.PostLine();
  dialogs_.Expect(ui::TMsgDlgType::mtError, "The GL Post Date is not valid: ", ui::mrOk);
  EXPECT_FALSE(main.Save());

  TSuppExpenseEntry b;
  b.BegBal = true;
  b.NewInvoice();
  b.SelectSupplier("Beta");
  b.SetInvoiceNo("OPEN-1");
  b.SetInvoiceDate(closed);
  b.SetNett(100);
  ASSERT_TRUE(b.NewLine());
  b.PostLine();
  ASSERT_TRUE(b.Save());
  const double no = b.Header.EXPENSENO;
  EXPECT_EQ(Value("select BEGBAL from EXPENSEHEAD"), "T");
  // The main screen's way of reversing, with false as second argument, refuses a beginning
  // balance. The balance screen below can do it.
  dialogs_.Expect(ui::TMsgDlgType::mtError, "This invoice cannot be reversed.", ui::mrOk);
  EXPECT_FALSE(TSuppExpenseEntry::Reverse(no, false));
  // The beginning-balance screen, reached from the start-up wizard's hook, lists and reverses it.
  testing_support::TModalScript modal;
  modal.On<TfrmSuppExpBegBal>([&](TfrmSuppExpBegBal& f) {
    EXPECT_EQ(f.Caption(), "AP Beginning Balances");
    EXPECT_FALSE(f.btnPay->Visible());
    ASSERT_EQ(f.qryList.RecordCount(), 1);
    EXPECT_TRUE(f.bbnDelete->Enabled());
    dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to reverse this invoice?", ui::mrYes);
    f.bbnDeleteClick();
    f.Close();
  });
  ASSERT_TRUE(shell::ShellHooks().ShowAPBeginningBalances);
  shell::ShellHooks().ShowAPBeginningBalances();
  EXPECT_EQ(Count("select count(*) from EXPENSEHEAD"), 0);
}

TEST_F(SuppExpenseTest, ATypedNameThatIsNoSupplierIsRefusedAndNeverSaved) {
  testing_support::TModalScript modal;
  modal.On<TfrmSuppExpense>([&](TfrmSuppExpense& f) {
    f.btnAddClick();
    dialogs_.Expect(ui::TMsgDlgType::mtError, "Supplier Nobody Ltd does not exist.", ui::mrOk);
    f.edtSupp->SetText("Nobody Ltd");
    // Setting the text does not by itself hand it to the entry. HeaderEdited does what leaving the
    // field would do, and here it clears the refused name from both the entry and the box.
    f.HeaderEdited(f.edtSupp);
    EXPECT_EQ(f.Entry.Header.SUPPLIER, "");
    EXPECT_EQ(f.edtSupp->Text(), "");
    f.edtSupp->SetText("Acme");
    f.HeaderEdited(f.edtSupp);
    EXPECT_EQ(f.Entry.Header.SUPPLIER, "Acme");
    dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "Cancel adding this invoice?", ui::mrYes);
    f.bbnCancelClick();
    f.Close();
  });
  (*shell::FindMenuCommand("mnuEnterExp"))(nullptr);
  // The save check holds for an entry that never went through the choice.
  TSuppExpenseEntry e = NewEntry(100);
  ASSERT_TRUE(e.NewLine());
  e.PostLine();
  // Writing to the header directly gets past SelectSupplier, so only the check made on saving can
  // catch the unknown name.
  e.Header.SUPPLIER = "Gone";
  dialogs_.ExpectAny("Supplier Gone does not exist.", ui::mrOk);
  EXPECT_FALSE(e.Save());
  EXPECT_EQ(Count("select count(*) from EXPENSEHEAD"), 0);
}

TEST_F(SuppExpenseTest, LookupFieldsOfThePayablesScreensDropTheirListsFromTheirButtons) {
  // Each screen in the state in which its fields are typed into, and the fields bound to a lookup.
  const auto check = [](ui::TComponent& screen, std::initializer_list<ui::TButtonEdit*> edits) {
    // Clicks the first button of each field as a user would and expects a dropped list somewhere
    // on the screen. The trace names the field, since the same lines serve them all.
    for (ui::TButtonEdit* edit : edits) {
      SCOPED_TRACE(edit->Name());
      ASSERT_GE(edit->ButtonCount(), 1);
      EXPECT_TRUE(edit->Buttons(0).Visible);
      edit->UserClickButton(0);
      EXPECT_NE(purch_test::DroppedLookup(screen), nullptr);
    }
  };
  testing_support::TModalScript modal;
  bool ran = false;
  modal.On<TfrmSuppExpense>([&](TfrmSuppExpense& f) {
    ran = true;
    f.btnAddClick();
    check(f, {f.edtSupp, f.edtTaxCode});
    dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "Cancel adding this invoice?", ui::mrYes);
    f.bbnCancel->Click();
    f.bbnClose->Click();
  });
  TfrmSuppExpense::ShowSupplierInvoices(-1);
  EXPECT_TRUE(ran);
  auto* charges = coreui::TVyxForm::CreateSingleInstance<TfrmCreditCardCharges>();
  // While browsing, the bank field cannot be typed into and its button is hidden. New has to be
  // clicked before the lists can be tested.
  EXPECT_FALSE(charges->edtCCEH_BANKCODE->Buttons(0).Visible) << "browsing";
  charges->bbnNewClick();
  check(*charges, {charges->edtCCEH_BANKCODE});
  charges->Release();
  auto* report = coreui::TVyxForm::CreateSingleInstance<TfrmExpReport>();
  check(*report, {report->edtGLFrom, report->edtGLTo});
  report->Release();
}

TEST_F(SuppExpenseTest, TheScreenEntersAnInvoiceThroughItsLines) {
  testing_support::TModalScript modal;
  modal.On<TfrmSuppExpense>([&](TfrmSuppExpense& f) {
    f.btnAddClick();
    EXPECT_EQ(f.PageControl1->ActivePage(), f.tbsDetail);
    EXPECT_FALSE(f.btnupdate->Enabled());
    f.edtSupp->SetText("Acme");
    f.HeaderEdited(f.edtSupp);
    f.edtInvNo->SetText("S-9");
    f.HeaderEdited(f.edtInvNo);
    f.edtNett->SetText("100");
    f.HeaderEdited(f.edtNett);
    // The header is complete but its 115 is not yet on any line, so saving stays disabled.
    EXPECT_FALSE(f.btnupdate->Enabled());
    f.btnLineNewClick();
    ASSERT_EQ(f.memLines.RecordCount(), 1);
    // The grid's edit of the total goes through the line rules.
    f.memLines.Edit();
    f.memLines.FieldByName("TOTAL").SetAsFloat(115);
    f.memLines.Post();
    // Posting the grid's row has also posted the line in the entry, so none is left open and the
    // invoice can be updated.
    EXPECT_EQ(f.Entry.EditLine, -1);
    EXPECT_TRUE(f.btnupdate->Enabled());
    dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "Save this invoice?", ui::mrYes);
    EXPECT_TRUE(f.btnupdateClick());
    EXPECT_EQ(f.PageControl1->ActivePage(), f.tbsList);
    EXPECT_EQ(f.qryList.FieldByName("SINVOICENO").AsString(), "S-9");
    f.Close();
  });
  (*shell::FindMenuCommand("mnuEnterExp"))(nullptr);
  // Everything is approved and nothing is unmatched, so the stored totals agree with the line
  // typed in the grid.
  EXPECT_EQ(Value("select APPROAMT || '/' || UNMATCHAMT from EXPENSEHEAD where SINVOICENO = 'S-9'"),
            "115.0000000000000/0.000000000000000");
}

TEST_F(SuppExpenseTest, ClosingOnAnInvoiceThatCannotBeSavedKeepsTheScreenAndWhatWasTyped) {
  testing_support::TModalScript modal;
  bool ran = false;
  modal.On<TfrmSuppExpense>([&](TfrmSuppExpense& f) {
    ran = true;
    f.btnAddClick();
    f.edtSupp->SetText("Acme");
    f.HeaderEdited(f.edtSupp);
    f.edtNett->SetText("100");
    f.HeaderEdited(f.edtNett);
    f.btnLineNewClick();
    f.memLines.Edit();
    f.memLines.FieldByName("TOTAL").SetAsFloat(115);
    f.memLines.Post();
    // No invoice number: the save that closing runs fails, and the screen refuses to close.
    dialogs_.Expect(ui::TMsgDlgType::mtError, "Invoice Number is required", ui::mrOk);
    // The question whether the screen may close is put directly, so the refusal can be seen while
    // the screen stays open to be checked.
    EXPECT_FALSE(f.CloseQuery());
    EXPECT_EQ(f.Entry.Mode, 2);
    EXPECT_EQ(f.Entry.Header.SUPPLIER, "Acme");
    EXPECT_EQ(f.memLines.RecordCount(), 1);
    EXPECT_EQ(f.PageControl1->ActivePage(), f.tbsDetail);
    // Completed, the same close saves it and ends the screen.
    f.edtInvNo->SetText("S-10");
    f.HeaderEdited(f.edtInvNo);
    // With the number filled in, the close button goes through the same save. No question is
    // scripted here, unlike for the update button.
    f.bbnClose->Click();
  });
  (*shell::FindMenuCommand("mnuEnterExp"))(nullptr);
  EXPECT_TRUE(ran);
  EXPECT_EQ(Value("select APPROAMT from EXPENSEHEAD where SINVOICENO = 'S-10' and SUPPLIER = 'Acme'"), "115");
}

// ---- Payment processing

class PaymentProcessingTest : public PayablesTest {
 protected:
  // Runs the handler on the menu's payment processing screen.
  void WithScreen(const std::function<void(TfrmSuppExpPay&)>& handler) {
    // The script belongs to one call, so a test can open the screen several times with different
    // handlers.
    testing_support::TModalScript modal;
    bool ran = false;
    modal.On<TfrmSuppExpPay>([&](TfrmSuppExpPay& f) {
      ran = true;
      handler(f);
      // A successful Pay closes the screen itself, so it is closed here only if an instance is
      // still found.
      if (coreui::TVyxForm::FindInstance<TfrmSuppExpPay>()) f.Close();
    });
    // "Pay" hands the run to the check run's preview.
    modal.On<TfrmChequeProduce>([&](TfrmChequeProduce& p) {
      // The preview is gone once the command returns, so its session, row count and method are
      // copied into the fixture for the test to check.
      previewedSession_ = p.Run.SessionNo;
      previewedRows_ = p.memPayments.RecordCount();
      previewedMethod_ = p.edtMethod->Text();
      p.Close();
    });
    (*shell::FindMenuCommand("PaymentProcessing2"))(nullptr);
    EXPECT_TRUE(ran);
  }
  static bool Locate(TfrmSuppExpPay& f, double no) { return f.memExpense.Locate("EXPENSENO", no); }
  // The starting values of -1 cannot come from a real preview, so they tell a preview that never
  // opened from one with no rows.
  double previewedSession_ = -1;
  int previewedRows_ = -1;
  std::string previewedMethod_;
};

TEST_F(PaymentProcessingTest, TheDiscountWindowEndsOnItsLastDay) {
  AddInvoice(1, "Acme", 500, 0, base::EncodeDate(2024, 1, 1), base::EncodeDate(2024, 1, 31), 2, 10);
  WithScreen([&](TfrmSuppExpPay& f) {
    EXPECT_EQ(f.Caption(), "Payment Processing");
    // A window of 10 days from 1 January includes the 11th: 2 percent of 500 is 10, leaving 490 to
    // pay. On the 12th the full 500 is due.
    f.PaymentDate->SetText(base::DateToStr(base::EncodeDate(2024, 1, 11)));
    ASSERT_TRUE(Locate(f, 1));
    f.SelectCurrent(true);
    EXPECT_DOUBLE_EQ(f.memExpense.FieldByName("DISAMOUNT").AsFloat(), 10);
    EXPECT_DOUBLE_EQ(f.memExpense.FieldByName("PAYAMOUNT").AsFloat(), 490);
    EXPECT_DOUBLE_EQ(f.NetPayTotal, 490);
    // The discount is worked out when the row is ticked, so the test unticks it before changing
    // the date and ticks it again afterwards.
    f.SelectCurrent(false);
    EXPECT_DOUBLE_EQ(f.NetPayTotal, 0);
    f.PaymentDate->SetText(base::DateToStr(base::EncodeDate(2024, 1, 12)));
    f.SelectCurrent(true);
    EXPECT_DOUBLE_EQ(f.memExpense.FieldByName("DISAMOUNT").AsFloat(), 0);
    EXPECT_DOUBLE_EQ(f.memExpense.FieldByName("PAYAMOUNT").AsFloat(), 500);
    // A grid tick and a typed pay amount take the same road.
    f.memExpense.Edit();
    // A typed amount replaces the proposed 500, and the total follows once the row is posted.
    f.memExpense.FieldByName("AMOUNT").SetAsFloat(200);
    f.memExpense.Post();
    EXPECT_DOUBLE_EQ(f.memExpense.FieldByName("PAYAMOUNT").AsFloat(), 200);
    EXPECT_DOUBLE_EQ(f.NetPayTotal, 200);
  });
}

TEST_F(PaymentProcessingTest, CancelServesOnlyARowBeingEditedAndPutsItsAmountBack) {
  AddInvoice(1, "Acme", 500);
  WithScreen([&](TfrmSuppExpPay& f) {
    EXPECT_FALSE(f.bbnCancel->Enabled()) << "nothing edited";
    ASSERT_TRUE(Locate(f, 1));
    f.SelectCurrent(true);
    EXPECT_FALSE(f.bbnCancel->Enabled()) << "the tick is posted";
    f.memExpense.Edit();
    f.memExpense.FieldByName("AMOUNT").SetAsFloat(200);
    EXPECT_TRUE(f.bbnCancel->Enabled()) << "a pay amount being typed";
    // Cancel gives back the amount held before this edit, 500, and leaves the invoice ticked, so
    // the total is still 500.
    f.bbnCancel->Click();
    EXPECT_FALSE(f.bbnCancel->Enabled()) << "after Cancel";
    EXPECT_DOUBLE_EQ(f.memExpense.FieldByName("AMOUNT").AsFloat(), 500);
    EXPECT_DOUBLE_EQ(f.NetPayTotal, 500);
  });
}

TEST_F(PaymentProcessingTest, ThePaymentTypeAndTheBankingAccountDropTheirListsFromTheirButtons) {
  AddInvoice(1, "Acme", 500);
  WithScreen([&](TfrmSuppExpPay& f) {
    for (auto [edit, lookup] : {std::pair{f.PaymentType, f.PaymentTypeLookup}, std::pair{f.CashAccount, f.BankLookup}}) {
      SCOPED_TRACE(edit->Name());
      ASSERT_EQ(edit->ButtonCount(), 1);
      EXPECT_TRUE(edit->Buttons(0).Visible);
      edit->UserClickButton(0);
      EXPECT_TRUE(lookup->InHost());
      // The dropped list is put away before the next field is tried, so that the second check
      // cannot pass on the first one's list.
      lookup->Cancel();
    }
  });
}

TEST_F(PaymentProcessingTest, TheInvoicesStandUnderTheExpensePaymentBand) {
  AddInvoice(1, "Acme", 500);
  WithScreen([&](TfrmSuppExpPay& f) {
    ASSERT_EQ(f.dxDBGrid1->BandCount(), 1);
    EXPECT_EQ(f.dxDBGrid1->Bands(0).Caption, "Expense Payment");
    EXPECT_TRUE(f.dxDBGrid1->Bands(0).Visible);
    // A column under another band index would fall outside the only band there is.
    for (ui::TGridColumn* column : f.dxDBGrid1->VisibleColumns()) EXPECT_EQ(column->BandIndex, 0);
  });
}

TEST_F(PaymentProcessingTest, SettledInvoicesAreLeftOutButZeroInvoicesListed) {
  AddInvoice(1, "Acme", 0);
  // The open balance is 0.004, which rounds to no cents, so the invoice counts as settled. Invoice
  // 1 has no balance either, but it is listed because its total is zero.
  AddInvoice(2, "Acme", 100, 99.996);
  AddInvoice(3, "Beta", 100);
  WithScreen([&](TfrmSuppExpPay& f) {
    EXPECT_TRUE(Locate(f, 1));
    EXPECT_FALSE(Locate(f, 2));
    EXPECT_TRUE(Locate(f, 3));
    f.edtSupp->SetText("Beta");
    // SupplierChanged filters the list by the typed name, which leaves Beta's one invoice.
    f.SupplierChanged();
    EXPECT_EQ(f.memExpense.RecordCount(), 1);
    // The supplier's second button clears it, and every supplier's invoices come back.
    f.edtSupp->UserClickButton(1);
    EXPECT_EQ(f.edtSupp->Text(), "");
    EXPECT_EQ(f.memExpense.RecordCount(), 2);
  });
}

TEST_F(PaymentProcessingTest, PayRefusesANegativeSupplierTotalAndAMismatchedAccount) {
  // Totals are judged by supplier after rounding to cents. Acme comes to 100 - 100.01 = -0.01 and
  // is refused, while Beta's 100 - 100.004 = -0.004 rounds to zero and passes.
  AddInvoice(1, "Acme", 100);
  AddInvoice(2, "Acme", -100.01);
  AddInvoice(3, "Beta", 100);
  AddInvoice(4, "Beta", -100.004);
  WithScreen([&](TfrmSuppExpPay& f) {
    f.PaymentDate->SetText(base::DateToStr(base::Date()));
    f.PaymentType->SetText("CHEQUE");
    f.CashAccount->SetText("CHQ");
    for (double no : {1, 2, 3, 4}) {
      ASSERT_TRUE(Locate(f, no));
      f.SelectCurrent(true);
    }
    dialogs_.Expect(ui::TMsgDlgType::mtWarning,
                    "The items you have selected will result in a payment of less than zero (", ui::mrOk);
    EXPECT_FALSE(f.btnUpDatePayClick());
    // With the credit unticked Acme stands at 100, so the next attempts get past the total and
    // reach the check of the account.
    ASSERT_TRUE(Locate(f, 2));
    f.SelectCurrent(false);
    // Beta's -0.004 rounds to nothing; a cheque type on a card account is refused.
    f.CashAccount->SetText("VISA");
    dialogs_.Expect(ui::TMsgDlgType::mtError,
                    "Only credit card payment types can be used with a Credit Card Account.", ui::mrOk);
    EXPECT_FALSE(f.btnUpDatePayClick());
    f.CashAccount->SetText("CHQ");
    f.PaymentType->SetText("CARD");
    dialogs_.Expect(ui::TMsgDlgType::mtError,
                    "Credit card payment types can only be used with a Credit Card Account.", ui::mrOk);
    EXPECT_FALSE(f.btnUpDatePayClick());
    // None of the three refusals may leave work rows behind.
    EXPECT_EQ(Count("select count(*) from EXPENSEPAID_TEMP"), 0);
  });
}

TEST_F(PaymentProcessingTest, PayReplacesTheUsersRunWithTheTickedInvoices) {
  AddInvoice(1, "Acme", 115);
  // The ratio splits the payment: 115 x 15/115 gives 15 tax, and the other 100 is nett. Both are
  // checked on the work row at the end.
  Exec("update EXPENSEHEAD set TAXRATIO = ? where EXPENSENO = 1", {15.0 / 115});
  AddInvoice(2, "Acme", 50);
  AddInvoice(3, "Beta", 70);
  // Two leftover rows from an earlier session. ANN's must be replaced by the new run, and BOB's
  // must stay, because a run belongs to its user.
  Exec("insert into EXPENSEPAID_TEMP (EXPENSENO, USERNAME, SESSIONID) values (-1, 'ANN', 1)");
  Exec("insert into EXPENSEPAID_TEMP (EXPENSENO, USERNAME, SESSIONID) values (-2, 'BOB', 1)");
  double session = 0;
  WithScreen([&](TfrmSuppExpPay& f) {
    f.PaymentDate->SetText(base::DateToStr(base::Date()));
    f.PaymentType->SetText("CHEQUE");
    f.CashAccount->SetText("CHQ");
    for (double no : {1, 3}) {
      ASSERT_TRUE(Locate(f, no));
      f.SelectCurrent(true);
    }
    // The two ticked invoices make 115 + 70. Invoice 2 is open as well but was not ticked, so it
    // must not reach the run.
    EXPECT_EQ(f.SelectAmount->Text(), "185.00");
    // Another screen's request while the screen is open is refused.
    dialogs_.Expect(ui::TMsgDlgType::mtWarning, "Payment processing is in use.  Please try again later.", ui::mrOk);
    TfrmSuppExpPay::ShowPaymentForInvoice("SINGLE", 2);
    EXPECT_TRUE(f.btnUpDatePayClick());
    // The session is read inside the handler, since the screen no longer exists when the rows are
    // compared with it.
    session = f.SessionNo;
  });
  EXPECT_EQ(previewedSession_, session);
  EXPECT_EQ(previewedRows_, 2);
  EXPECT_EQ(Count("select count(*) from EXPENSEPAID_TEMP where USERNAME = 'BOB'"), 1);
  EXPECT_EQ(Count("select count(*) from EXPENSEPAID_TEMP where USERNAME = 'ANN'"), 2);
  EXPECT_EQ(Count("select count(*) from EXPENSEPAID_TEMP where USERNAME = 'ANN' and SESSIONID = " +
                  base::FloatToStr(session)),
            2);
  EXPECT_EQ(Value("select TOTAL || '/' || TAX || '/' || NETT || '/' || PAYTYPE || '/' || BANKCODE || '/' || "
                  "EXPT_PAY_METHOD from EXPENSEPAID_TEMP where EXPENSEHEADNO = 1"),
            "115.0000000000000/15.00000000000000/100.0000000000000/CHEQUE/CHQ/PRINT");
  // The closed screen is destroyed only when messages are processed. Looking for it before that
  // could still find it.
  ui::Application().ProcessMessages();
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmSuppExpPay>(), nullptr);
}

TEST_F(PaymentProcessingTest, ThePreviewNamesTheMethodOfTheTypedPaymentTypeOrSaysThereIsNone) {
  AddInvoice(1, "Acme", 115);
  for (auto [type, method] : {std::pair{"CHEQUE", "PRINT"}, std::pair{"NOSUCH", "No found"}}) {
    SCOPED_TRACE(type);
    // Cleared on each pass, so that the second one cannot succeed on the method left by the first.
    previewedMethod_.clear();
    WithScreen([&](TfrmSuppExpPay& f) {
      f.PaymentType->SetText(type);
      f.CashAccount->SetText("CHQ");
      ASSERT_TRUE(Locate(f, 1));
      f.SelectCurrent(true);
      // An unknown payment type does not stop the run here; the preview opens and shows the text
      // for a type that was not found.
      EXPECT_TRUE(f.btnUpDatePayClick());
    });
    EXPECT_EQ(previewedMethod_, method);
    ui::Application().ProcessMessages();  // the closed screen goes before the next opening
  }
}

TEST_F(PaymentProcessingTest, OneInvoiceOpensSelectedWithItsCardTerms) {
  // These terms name the card account and the payment type, and the screen takes both over when it
  // opens for an invoice with such terms.
  Exec("insert into SUPPTERMS (DESCRIPT, TERMDAYS, STERMS_CCARD, STERMS_BANKCODE, STERMS_PTYPE) values "
       "('Card', 0, 'T', 'VISA', 'CARD')");
  AddInvoice(1, "Acme", 80);
  Exec("update EXPENSEHEAD set TERMSDESC = 'Card' where EXPENSENO = 1");
  AddInvoice(2, "Acme", 90);
  testing_support::TModalScript modal;
  modal.On<TfrmSuppExpPay>([&](TfrmSuppExpPay& f) {
    // Only the requested invoice is listed, although invoice 2 is open too. It arrives ticked, and
    // the supplier field is locked so that the choice cannot be widened.
    EXPECT_EQ(f.memExpense.RecordCount(), 1);
    EXPECT_EQ(f.memExpense.FieldByName("SELECT").AsString(), "T");
    EXPECT_EQ(f.CashAccount->Text(), "VISA");
    EXPECT_EQ(f.PaymentType->Text(), "CARD");
    EXPECT_FALSE(f.edtSupp->Enabled());
    EXPECT_DOUBLE_EQ(f.NetPayTotal, 80);
    f.Close();
  });
  TfrmSuppExpPay::ShowPaymentForInvoice("SINGLE", 1);
}

}  // namespace

namespace {

TEST_F(PaymentProcessingTest, CutOffAndDiscountWindowTickTheirInvoices) {
  const base::TDateTime jan1 = base::EncodeDate(2024, 1, 1);
  AddInvoice(1, "Acme", 100, 0, jan1, base::EncodeDate(2024, 1, 15));        // due by the cut-off
  AddInvoice(2, "Acme", 200, 0, jan1, base::EncodeDate(2024, 2, 28), 2, 30);  // inside its discount window
  AddInvoice(3, "Beta", 300, 0, jan1, base::EncodeDate(2024, 2, 28));         // neither
  AddInvoice(4, "Beta", 50, 50, jan1, base::EncodeDate(2024, 1, 10));         // paid off
  WithScreen([&](TfrmSuppExpPay& f) {
    // Collects the ticked invoices in list order. It moves the current row to the end of the list,
    // so a step that depends on the current row has to locate it again.
    auto ticked = [&] {
      std::vector<double> rows;
      for (f.memExpense.First(); !f.memExpense.Eof(); f.memExpense.Next())
        if (f.memExpense.FieldByName("SELECT").AsString() == "T") rows.push_back(f.memExpense.FieldByName("EXPENSENO").AsFloat());
      return rows;
    };
    // On 20 January invoice 2 is still within its 30 days from the 1st, while its due date lies
    // well after the cut-off. Only the discount rule can tick it.
    f.PaymentDate->SetText(base::DateToStr(base::EncodeDate(2024, 1, 20)));
    f.DueDate->SetText(base::DateToStr(base::EncodeDate(2024, 1, 15)));
    f.DueDateChanged();
    EXPECT_EQ(ticked(), (std::vector<double>{1}));
    f.ckDiscount->SetChecked(true);
    EXPECT_EQ(ticked(), (std::vector<double>{1, 2}));
    f.ckDiscount->SetChecked(false);
    EXPECT_EQ(ticked(), (std::vector<double>{1}));  // kept by the cut-off
    // "Pay Selections Only" lists just what the rules select, every row ticked.
    f.ckDiscount->SetChecked(true);
    f.rgSelection->SetItemIndex(1);
    f.rgSelectionClick();
    EXPECT_EQ(f.memExpense.RecordCount(), 2);
    EXPECT_EQ(ticked(), (std::vector<double>{1, 2}));
    // Invoice 2 is paid with its 2 percent off: 200 - 4 = 196, next to the full 100 of invoice 1.
    EXPECT_DOUBLE_EQ(f.NetPayTotal, 100 + 196);
    f.DueDate->SetText("");
    f.DueDateChanged();
    // With no cut-off date that rule selects nothing, so invoice 1 drops out and the discount
    // alone decides.
    EXPECT_EQ(ticked(), (std::vector<double>{2}));
    // Nothing ticked still hands an empty run over.
    f.ckDiscount->SetChecked(false);
    f.rgSelection->SetItemIndex(0);
    f.rgSelectionClick();
    // All open invoices are listed again. The fourth stays out because it has been paid off.
    EXPECT_EQ(f.memExpense.RecordCount(), 3);
    f.PaymentDate->SetText(base::DateToStr(base::Date()));
    f.PaymentType->SetText("CHEQUE");
    f.CashAccount->SetText("CHQ");
    EXPECT_TRUE(f.btnUpDatePayClick());
  });
  // Zero, and not the starting -1, shows that the preview did open and found nothing to pay.
  EXPECT_EQ(previewedRows_, 0);
  EXPECT_EQ(Count("select count(*) from EXPENSEPAID_TEMP"), 0);
}

TEST_F(SuppExpenseTest, AStoredInvoiceSavesItsPayHoldAndNotes) {
  TSuppExpenseEntry e = NewEntry(100);
  ASSERT_TRUE(e.NewLine());
  e.PostLine();
  ASSERT_TRUE(e.Save());
  TSuppExpenseEntry edit;
  // A second entry object loads the stored invoice for editing, so what is checked has been
  // through the database and is not left over from the first one.
  ASSERT_TRUE(edit.Load(e.Header.EXPENSENO, 1));
  ASSERT_EQ(edit.Lines.size(), 1u);
  EXPECT_EQ(edit.Lines[0].GLDESC, "Expenses");
  edit.SetLinePayHold(0, true);
  edit.Lines[0].NOTES = "Disputed";
  edit.Header.NOTES = "Call before paying";
  ASSERT_TRUE(edit.Save());
  // A line on hold is stored as not approved, F in APPRO.
  EXPECT_EQ(Value("select APPRO || '/' || NOTES from EXPENSEDETL"), "F/Disputed");
  EXPECT_EQ(Value("select NOTES from EXPENSEHEAD"), "Call before paying");
  TSuppExpenseEntry again;
  ASSERT_TRUE(again.Load(e.Header.EXPENSENO, 0));
  EXPECT_EQ(again.Header.NOTES, "Call before paying");
  // The only line is on hold, so the full 115 has moved from the approved to the held amount.
  EXPECT_EQ(Value("select APPROAMT || '/' || PAYHOLDAMT from EXPENSEHEAD"), "0.000000000000000/115.0000000000000");
}

}  // namespace

namespace {

TEST_F(SuppExpenseTest, TermsBringTheirDaysDiscountAndDueDate) {
  // EOM makes the days count from the end of the invoice's month. For 15 March that is 31 March
  // plus 30 days, or 30 April.
  Exec("insert into SUPPTERMS (DESCRIPT, TERMDAYS, EOM, DISCPERCENT, DISCDAYS) values ('2/10 EOM 30', 30, 'T', 2, 10)");
  TSuppExpenseEntry e = NewEntry(100);
  e.SetInvoiceDate(base::EncodeDate(2025, 3, 15));
  e.SetTerms("2/10 EOM 30");
  EXPECT_EQ(e.Header.TERMDAYS, 30);
  EXPECT_EQ(e.Header.DISCDAYS, 10);
  EXPECT_DOUBLE_EQ(e.Header.DISCPERCENT, 2);
  EXPECT_EQ(base::DateToStr(e.Header.DUEDATE), base::DateToStr(base::EncodeDate(2025, 4, 30)));
  EXPECT_EQ(base::DateToStr(e.Header.GLPOSTDATE), base::DateToStr(base::EncodeDate(2025, 3, 15)));
  // Changing the days keeps the month-end rule: 31 March plus 5 is 5 April, not 20 March.
  e.SetTermDays(5);
  EXPECT_EQ(base::DateToStr(e.Header.DUEDATE), base::DateToStr(base::EncodeDate(2025, 4, 5)));
}

TEST_F(SuppExpenseTest, ANewCardInvoiceOffersItsPaymentAtOnce) {
  Exec("insert into SUPPTERMS (DESCRIPT, TERMDAYS, STERMS_CCARD, STERMS_BANKCODE, STERMS_PTYPE) values "
       "('Card', 0, 'T', 'VISA', 'CARD')");
  // The terms are set on the supplier, so choosing Acme on the screen is enough to bring them to
  // the invoice.
  Exec("UPDATE SUPPLIER SET TERMSDESC = 'Card' WHERE SUPPNAME = 'Acme'");
  testing_support::TModalScript modal;
  bool paid = false;
  modal.On<TfrmSuppExpPay>([&](TfrmSuppExpPay& p) {
    paid = true;
    EXPECT_EQ(p.CashAccount->Text(), "VISA");
    EXPECT_EQ(p.memExpense.FieldByName("SINVOICENO").AsString(), "C-1");
    p.Close();
  });
  modal.On<TfrmSuppExpense>([&](TfrmSuppExpense& f) {
    f.btnAddClick();
    f.edtSupp->SetText("Acme");
    f.HeaderEdited(f.edtSupp);
    EXPECT_EQ(f.Entry.Header.TERMSDESC, "Card");
    f.edtInvNo->SetText("C-1");
    f.HeaderEdited(f.edtInvNo);
    f.edtNett->SetText("20");
    f.HeaderEdited(f.edtNett);
    f.btnLineNewClick();
    // The line is posted on the entry and not through the grid, so the buttons have to be
    // refreshed by hand before the invoice can be saved.
    f.Entry.PostLine();
    f.UpdateButtons();
    dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "Save this invoice?", ui::mrYes);
    // The second question comes after the save, within the same click. Answering yes opens the
    // payment screen on the new invoice, and its handler runs before the click returns.
    dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "The invoice you just created has Credit Card payment terms.",
                    ui::mrYes);
    EXPECT_TRUE(f.btnupdateClick());
    f.Close();
  });
  (*shell::FindMenuCommand("mnuEnterExp"))(nullptr);
  EXPECT_TRUE(paid);
}

}  // namespace

namespace {

TEST_F(PaymentProcessingTest, DrillDownShowsTheInvoiceWhosePayIsThenRefused) {
  AddInvoice(1, "Acme", 100);
  AddInvoice(2, "Beta", 60);
  testing_support::TModalScript modal;
  bool drilled = false;
  modal.On<TfrmSuppExpense>([&](TfrmSuppExpense& s) {
    drilled = true;
    EXPECT_EQ(s.PageControl1->ActivePage(), s.tbsDetail);
    EXPECT_EQ(s.Entry.Header.SINVOICENO, "INV2");
    // The detail page opens first when drilling down, so the test goes to the list before it uses
    // Pay.
    s.PageControl1->SetActivePage(s.tbsList);
    // The payment screen that opened this one is still open underneath, and it allows one user at
    // a time, so the request is turned away instead of starting a second payment.
    dialogs_.Expect(ui::TMsgDlgType::mtWarning, "Payment processing is in use.  Please try again later.", ui::mrOk);
    s.btnPayClick();
    s.Close();
  });
  modal.On<TfrmSuppExpPay>([&](TfrmSuppExpPay& f) {
    ASSERT_TRUE(Locate(f, 2));
    // Opens the invoice of the current row, which is why invoice 2 is located first.
    f.nfBtn1Click();
    f.Close();
  });
  (*shell::FindMenuCommand("PaymentProcessing2"))(nullptr);
  EXPECT_TRUE(drilled);
}

}  // namespace
