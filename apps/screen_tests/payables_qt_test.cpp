// Supplier invoices on the sample company, entered by a person through the widgets: a PO invoice matched to its
// receipt by the Match tick of its only line, a supplier invoice without an order whose only GL line fills its
// description, tax and total, and that invoice paid through payment processing and the check run.
#include <gtest/gtest.h>

#include "apps/screen_tests/payables_steps.h"
#include "areas/purchasing/invoices/po_invoice_screen.h"
#include "areas/purchasing/invoices/ship_line_dialog.h"
#include "areas/purchasing/payables/cheque_produce.h"
#include "areas/purchasing/payables/cheque_run2.h"
#include "areas/purchasing/payables/check_run.h"
#include "areas/purchasing/payables/supp_exp_pay.h"
#include "areas/purchasing/payables/supp_expense_entry.h"
#include "areas/purchasing/tests/receive_line.h"
#include "core/data/settings/regional_formats.h"
#include "platform/base/date_text.h"
#include "platform/qt/layout_check.h"
#include "platform/qt/report/report_preview.h"
#include "scenarios/books.h"

namespace {

// The regional settings the typed amounts below are written in ("1,250.50"), whatever the machine's locale.
struct TCommaThousands {
  core::TRegionalFormats kept = core::RegionalFormats();
  TCommaThousands() { core::RegionalFormats() = {}; }
  ~TCommaThousands() { core::RegionalFormats() = kept; }
};

class PayablesQt : public screen_tests::TPayablesQtTest {
 protected:
  // 50 of the 200 m of steel on the sample's open order, received.
  void ReceiveSteel() {
    ASSERT_NO_FATAL_FAILURE(purch_test::ReceiveLine("PO1001", "STEEL-20", "50", "SLIP 1"));
    Settle();
  }
  std::string Text(const std::string& sql) { return ShellDbTest::Text(Company(), sql); }
  // Whether the check cell of a view row shows its tick.
  static bool TickShown(ui::TDBGrid* grid, int viewRow, ui::TGridColumn* column) {
    auto* model = dynamic_cast<qtui::TGridTableModel*>(View(grid)->model());
    return model->index(viewRow, model->ColumnSection(column)).data(Qt::CheckStateRole).toInt() == Qt::Checked;
  }
  // AP > Supplier Invoices, worked while it is up in its modal loop.
  void WorkSupplierInvoices(const std::function<void(purchasing::TfrmSuppExpense&)>& work) {
    bool worked = false;
    Modals["TfrmSuppExpense"] = [&](ui::TForm& screen) {
      worked = true;
      work(dynamic_cast<purchasing::TfrmSuppExpense&>(screen));
    };
    purchasing::TfrmSuppExpense::ShowSupplierInvoices(0);
    ASSERT_TRUE(worked);
  }
  // AP > PO Invoices, its window the active one, with Add clicked; null when it did not open.
  purchasing::TfrmPOINV* AddPOInvoice() {
    purchasing::TfrmPOINV::ShowPOInvoices();
    auto* form = coreui::TVyxForm::FindInstance<purchasing::TfrmPOINV>();
    if (!form) return nullptr;
    form->SetBounds(0, 0, 1200, 700);
    Activate(*form);
    Click(form->btnAdd);
    return form;
  }
  testing_support::TScriptedDialogs dialogs;
};

// The line received and not invoiced offers its quantity to invoice, and the Match tick of the only line, with
// the invoice's amounts typed, matches it and lets the invoice be updated. Its dates read in the regional short
// date form, and a due date typed in that form is the one saved.
TEST_F(PayablesQt, APOInvoiceMatchesItsOnlyLineByItsTick) {
  base::SetShortDateMask("m/d/yyyy");
  struct TRestore {
    ~TRestore() { base::SetShortDateMask(""); }
  } restore;
  ReceiveSteel();
  purchasing::TfrmPOINV* form = AddPOInvoice();
  ASSERT_NE(form, nullptr);
  Pick(form->edtSupplier, "Steelworks Supply");
  ASSERT_EQ(form->edtSupplier->Text(), "Steelworks Supply");
  ASSERT_EQ(form->memLines.RecordCount(), 1) << Text("select count(*) from PORECS") << " receipts";
  ui::TDBGrid* lines = form->POLine;
  EXPECT_EQ(lines->ColumnByFieldName("SUPPRECDQTY")->Caption(), "Rec'd Not Inv");
  EXPECT_EQ(lines->ColumnByFieldName("SUPPINVQTY")->Caption(), "Invoice Qty");
  EXPECT_EQ(Shown(lines, 0, lines->ColumnByFieldName("SUPPRECDQTY")), "50");
  EXPECT_EQ(Shown(lines, 0, lines->ColumnByFieldName("SUPPINVQTY")), "50");
  TypeInto(form->edtINVNO, "SW-INV-77");
  Key(Qt::Key_Tab);
  const std::string today = base::FormatDateMask("m/d/yyyy", base::Date());
  EXPECT_EQ(form->edtINVDATE->Text(), today);
  EXPECT_EQ(form->edtGLPOSTDATE->Text(), today);
  const base::TDateTime due(base::Date().value + 45);
  TypeInto(form->edtDUEDATE, base::FormatDateMask("m/d/yyyy", due));
  Key(Qt::Key_Tab);
  EXPECT_EQ(form->edtDUEDATE->Text(), base::FormatDateMask("m/d/yyyy", due));
  TypeInto(form->edtFCNETT, "210");
  TypeInto(form->edtFCTAX, "31.50");
  EXPECT_FALSE(form->btnupdate->Enabled());
  ClickCell(lines, 0, lines->ColumnByFieldName("POSTED"));
  EXPECT_EQ(form->memLines.FieldByName("POSTED").AsString(), "T");
  EXPECT_NE(form->lblMatched->Caption().find("Matched: 210.00  Tax 31.50"), std::string::npos)
      << form->lblMatched->Caption();
  ASSERT_TRUE(form->btnupdate->Enabled());
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Update successfully completed.", ui::mrOk);
  Click(form->btnupdate);
  EXPECT_EQ(Text("select count(*) from EXPENSEHEAD where SINVOICENO = 'SW-INV-77' and SUPPLIER = 'Steelworks Supply' "
                 "and abs(TOTAL - 241.5) < 0.005"),
            "1");
  EXPECT_EQ(Text("select cast(DUEDATE as date) - CURRENT_DATE from SUPPINV where INVNO = 'SW-INV-77'"), "45");
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// A line total typed into the stock line moves its unit price, which the user may take as the item's last cost;
// a shipping charge added to the invoice shows its price and tax in blue.
TEST_F(PayablesQt, APOInvoiceLinesTypedTotalOffersTheLastCostAndAShippingChargeShowsBlue) {
  ReceiveSteel();
  purchasing::TfrmPOINV* form = AddPOInvoice();
  ASSERT_NE(form, nullptr);
  Pick(form->edtSupplier, "Steelworks Supply");
  ASSERT_EQ(form->memLines.RecordCount(), 1);
  ASSERT_EQ(form->Entry.Lines[0].TYPES, "Stock");
  ui::TDBGrid* lines = form->POLine;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Do you wish to change the item's Last Cost?", ui::mrYes);
  EnterInCell(lines, 0, "FCPRICE", "250");
  EXPECT_DOUBLE_EQ(form->Entry.Lines[0].FCUPRICE, 5);
  EXPECT_EQ(Text("select count(*) from ITEM where ITEMCODE = 'STEEL-20' and abs(LASTCOST - " +
                 std::to_string(form->Entry.Lines[0].UPRICE) + ") < 0.00005"),
            "1");
  Modals["TfrmAddShipLineToPOInvoice"] = [](ui::TForm& screen) {
    auto& ship = dynamic_cast<purchasing::TfrmAddShipLineToPOInvoice&>(screen);
    TypeInto(ship.edtShipCharges, "20");
    Click(ship.btnOK);
  };
  Click(form->btnNewShipLine);
  ASSERT_EQ(form->memLines.RecordCount(), 2);
  const int shipRow = RowShowing(lines, "SUPPPARTNO", "SHIPPING");
  ASSERT_GE(shipRow, 0);
  ASSERT_NE(form->memLines.RecNo() - 1, shipRow) << "the focused row keeps the selection's colours";
  auto* model = dynamic_cast<qtui::TGridTableModel*>(View(lines)->model());
  const QModelIndex price = model->index(shipRow, model->ColumnSection(lines->ColumnByFieldName("FCUPRICE")));
  EXPECT_EQ(price.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// A supplier invoice without an order, its only GL line typed: the account takes its description, the amount
// its tax and total, the header nothing left unmatched, and Update saves the invoice. Its dates read in the
// regional short date form and are saved as they read.
TEST_F(PayablesQt, ASupplierInvoiceTakesItsOnlyGLLine) {
  base::SetShortDateMask("m/d/yyyy");
  struct TRestore {
    ~TRestore() { base::SetShortDateMask(""); }
  } restore;
  WorkSupplierInvoices([&](purchasing::TfrmSuppExpense& form) {
    TypeInvoiceHeader(form, "Acme Bearings", "AB-INV-77", "210", "31.50");
    EXPECT_EQ(form.edtOrdDate->Text(), base::FormatDateMask("m/d/yyyy", base::Date()));
    EXPECT_EQ(form.Entry.Header.SUPPLIER, "Acme Bearings");
    EXPECT_EQ(form.edtTotal->Text(), "241.50");
    EXPECT_NE(form.lblUnmatched->Caption().find("Unmatched 241.50"), std::string::npos) << form.lblUnmatched->Caption();
    EXPECT_FALSE(form.btnupdate->Enabled());
    Click(form.btnLineNew);
    ui::TDBGrid* lines = form.dxDBGrid1;
    ASSERT_EQ(form.memLines.RecordCount(), 1);
    ClickCell(lines, 0, lines->ColumnByFieldName("FULL_ACCOUNT"));
    QTest::keyClicks(View(lines), "2");
    Type("200");
    Key(Qt::Key_Return);
    ClickCell(lines, 0, lines->ColumnByFieldName("NETT"));
    QTest::keyClicks(View(lines), "2");
    Type("10");
    Key(Qt::Key_Return);
    EXPECT_EQ(Shown(lines, 0, lines->ColumnByFieldName("GLDESC")), "Received not invoiced");
    EXPECT_EQ(form.memLines.FieldByName("TAX").AsFloat(), 31.5);
    EXPECT_EQ(form.memLines.FieldByName("TOTAL").AsFloat(), 241.5);
    EXPECT_NE(form.lblUnmatched->Caption().find("Unmatched 0.00"), std::string::npos) << form.lblUnmatched->Caption();
    ASSERT_TRUE(form.btnupdate->Enabled()) << form.lblUnmatched->Caption() << " tax " << form.edtTax->Text();
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Save this invoice?", ui::mrYes);
    Click(form.btnupdate);
  });
  EXPECT_EQ(Text("select count(*) from EXPENSEHEAD where SINVOICENO = 'AB-INV-77' and SUPPLIER = 'Acme Bearings' "
                 "and abs(TOTAL - 241.5) < 0.005 and cast(ORDDATE as date) = CURRENT_DATE"),
            "1");
  EXPECT_EQ(Text("select FULL_ACCOUNT from EXPENSEDETL d join EXPENSEHEAD h on h.EXPENSENO = d.EXPENSEHEADNO where "
                 "h.SINVOICENO = 'AB-INV-77'"),
            "2200");
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// Amounts typed as the regional settings write them, thousands separators and all, read whole when the edit is
// left; one that is not a number is refused with a message and the amount before it stays.
TEST_F(PayablesQt, ASupplierInvoicesTypedAmountsReadWithTheirThousandsSeparators) {
  TCommaThousands separators;
  WorkSupplierInvoices([&](purchasing::TfrmSuppExpense& form) {
    TypeInvoiceHeader(form, "Acme Bearings", "AB-INV-79", "1,250.50", "1,012.25");
    EXPECT_DOUBLE_EQ(form.Entry.Header.NETT, 1250.5);
    EXPECT_DOUBLE_EQ(form.Entry.Header.TAX, 1012.25);
    EXPECT_EQ(form.edtNett->Text(), "1250.50");
    EXPECT_EQ(form.edtTotal->Text(), "2262.75");
    dialogs.Expect(ui::TMsgDlgType::mtError, "'1,25.50' is not a valid number.", ui::mrOk);
    TypeInto(form.edtNett, "1,25.50");
    Key(Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(form.Entry.Header.NETT, 1250.5);
    EXPECT_EQ(form.edtNett->Text(), "1250.50");
    // Not to be saved: cancelled, since closing keeps an invoice that cannot be saved open on the screen.
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Cancel adding this invoice?", ui::mrYes);
    Click(form.bbnCancel);
  });
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The PO invoice's merchandise amount reads the same while it is typed, and text that is no number is refused
// when the edit is left, the amount read before it shown again.
TEST_F(PayablesQt, APOInvoicesMerchandiseReadsWithItsThousandsSeparator) {
  TCommaThousands separators;
  purchasing::TfrmPOINV* form = AddPOInvoice();
  ASSERT_NE(form, nullptr);
  TypeInto(form->edtFCNETT, "1,250.50");
  Key(Qt::Key_Tab);
  EXPECT_DOUBLE_EQ(form->Entry.Header.FCNETT, 1250.5);
  dialogs.Expect(ui::TMsgDlgType::mtError, "'1250.5x' is not a valid number.", ui::mrOk);
  TypeInto(form->edtFCNETT, "1250.5x");
  Key(Qt::Key_Tab);
  EXPECT_DOUBLE_EQ(form->Entry.Header.FCNETT, 1250.5);
  EXPECT_EQ(form->edtFCNETT->Text(), "1250.50");
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The header's amounts are the invoice's own, typed first; New line then carries them, with its account cell
// taking the keys, and the amounts still to distribute read beside the notes, clear of them.
TEST_F(PayablesQt, ANewSupplierInvoiceLineTakesTheKeysAtItsAccountAndShowsItsMoneyFormatted) {
  WorkSupplierInvoices([&](purchasing::TfrmSuppExpense& form) {
    TypeInvoiceHeader(form, "Acme Bearings", "AB-INV-78", "210", "31.50");
    Click(form.btnLineNew);
    ui::TDBGrid* lines = form.dxDBGrid1;
    ASSERT_EQ(form.memLines.RecordCount(), 1);
    EXPECT_EQ(QApplication::focusWidget(), View(lines)) << "the keys go to the new line";
    EXPECT_EQ(lines->FocusedColumn(), lines->ColumnByFieldName("FULL_ACCOUNT"));
    for (auto [field, shown] : {std::pair{"NETT", "210.00"}, {"TAX", "31.50"}, {"TOTAL", "241.50"}})
      EXPECT_EQ(Shown(lines, 0, lines->ColumnByFieldName(field)), shown) << field;
    for (const qtui::TCutText& cut : qtui::FindCutTexts(qtui::TQtApplication::Instance()->Renderer(), form))
      ADD_FAILURE() << qtui::Describe(cut);
    // Tab goes along the line: the account's description, then the amount.
    Key(Qt::Key_Tab);
    EXPECT_EQ(lines->FocusedColumn(), lines->ColumnByFieldName("GLDESC")) << lines->FocusedColumn()->FieldName();
    Key(Qt::Key_Tab);
    EXPECT_EQ(lines->FocusedColumn(), lines->ColumnByFieldName("NETT")) << lines->FocusedColumn()->FieldName();
    // Not to be saved: cancelled, since closing keeps an invoice that cannot be saved open on the screen.
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Cancel adding this invoice?", ui::mrYes);
    Click(form.bbnCancel);
  });
}

// The supplier invoice paid as the month's road pays it: ticked for payment in Payment Processing, Pay, then
// the check run -- "Preview Payments", "Pay Date & Starting Check No", "Print Checks" (looked at in its preview)
// and "Post Checks" -- each worked through its widgets.
// The dates on the way read in the regional short date form the program sets, as the rest of its screens show
// them, and the payment date typed in that form is the one paid on.
TEST_F(PayablesQt, ASupplierInvoiceIsPaidByPaymentProcessingAndTheCheckRun) {
  ShipChequeLayout();
  base::SetShortDateMask("m/d/yyyy");
  struct TRestore {
    ~TRestore() { base::SetShortDateMask(""); }
  } restore;
  const std::string today = base::FormatDateMask("m/d/yyyy", base::Date());
  {
    purchasing::TSuppExpenseEntry invoice;
    invoice.NewInvoice();
    ASSERT_TRUE(invoice.SelectSupplier("Acme Bearings"));
    invoice.SetInvoiceNo("AB-INV-77");
    invoice.SetNett(210);
    invoice.SetTax(31.5);
    ASSERT_TRUE(invoice.NewLine());
    invoice.SetLineAccount("2200");
    invoice.SetLineNett(210);
    invoice.PostLine();
    ASSERT_TRUE(invoice.Save());
  }
  std::vector<std::string> steps, check;
  Modals["TfrmSuppExpPay"] = [&](ui::TForm& screen) {
    auto& form = dynamic_cast<purchasing::TfrmSuppExpPay&>(screen);
    steps.push_back(form.Caption());
    ui::TDBGrid* grid = form.dxDBGrid1;
    ASSERT_TRUE(form.memExpense.Locate("SINVOICENO", base::Variant(std::string("AB-INV-77"))));
    const int row = grid->FocusedRow();
    ClickCell(grid, row, grid->ColumnByFieldName("SELECT"));
    EXPECT_EQ(form.memExpense.FieldByName("SELECT").AsString(), "T");
    EXPECT_FALSE(form.memExpense.IsEditing());
    EXPECT_NE(form.SelectAmount->Text().find("241.50"), std::string::npos) << form.SelectAmount->Text();
    EXPECT_EQ(form.PaymentDate->Text(), today);
    Click(form.btnUpDatePay);
  };
  AnswerTheCheckRun(steps, [&](qtui::TPreviewWindow& window) {
    window.Preview().MakeAllPages();
    for (const rpt::TppPage& p : window.Preview().Pages())
      for (const std::string& t : p.Texts()) check.push_back(t);
  });
  CheckBefore("TfrmChequeProduce", [&](ui::TForm& screen) {
    auto& form = dynamic_cast<purchasing::TfrmChequeProduce&>(screen);
    EXPECT_EQ(form.memPayments.RecordCount(), 1);
    EXPECT_EQ(form.edtPayDate->Text(), today);
  });
  CheckBefore("TfrmCheckRun", [&](ui::TForm& screen) {
    auto& form = dynamic_cast<purchasing::TfrmCheckRun&>(screen);
    EXPECT_EQ(form.edtStartNo->Text(), "1001");
    EXPECT_EQ(form.edtPrintDate->Text(), today);
  });
  CheckBefore("TfrmChequeRun2", [&](ui::TForm& screen) {
    EXPECT_EQ(dynamic_cast<purchasing::TfrmChequeRun2&>(screen).edtPrintDate->Text(), today);
  });
  // The printed cheque shows its Post? tick, and a click takes it off and puts it back as the person sees it.
  std::vector<bool> ticks;
  Modals["TfrmChequeRun3"] = [this, &steps, &ticks](ui::TForm& screen) {
    auto& form = dynamic_cast<purchasing::TfrmChequeRun3&>(screen);
    steps.push_back(form.Caption());
    ui::TGridColumn* post = form.dxDBGrid1->ColumnByFieldName("posted");
    auto ticked = [&] { return TickShown(form.dxDBGrid1, 0, post); };
    ticks.push_back(ticked());
    ClickCell(form.dxDBGrid1, 0, post);
    ticks.push_back(ticked());
    ClickCell(form.dxDBGrid1, 0, post);
    ticks.push_back(ticked());
    Click(form.btnPostChecks);
  };
  dialogs.ExpectShowMessage("Checks posted successfully");
  purchasing::TfrmSuppExpPay::ShowPaymentProcessing();
  EXPECT_EQ(ticks, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(steps, (std::vector<std::string>{"Payment Processing", "Preview Payments", "Pay Date & Starting Check No",
                                             "Print Checks", "Post Checks"}));
  EXPECT_EQ(Previews, 1);
  for (const char* text : {"Acme Bearings Ltd", "AB-INV-77", "241.50", "1001"})
    EXPECT_NE(std::find(check.begin(), check.end(), text), check.end()) << text << " is not on the cheque";
  EXPECT_EQ(Text("select cast(sum(TOTAL) * 100 as integer) || ' ' || list(distinct cast(CHECKNO as integer)) from "
                 "EXPENSEPAID where SUPPLIER = 'Acme Bearings'"),
            "24150 1001");
  EXPECT_EQ(Text("select cast(AMOUNTPAID * 100 as integer) from EXPENSEHEAD where SINVOICENO = 'AB-INV-77'"), "24150");
  EXPECT_EQ(Text("select count(*) from EXPENSEPAID where SUPPLIER = 'Acme Bearings' and cast(PDDATE as date) = CURRENT_DATE"), "1")
      << "paid on the day the payment date shows";
  EXPECT_EQ(Text("select cast(CHEQUENO as integer) from BANKACCS where BANKCODE = 'CHEQUE'"), "1002");
  // The cheque reaches the ledger rows batch posting takes: its nett and its tax out of the cheque's bank.
  EXPECT_EQ(Text("select list(L.TRANSTYPE || ' ' || cast(L.AMOUNT * 100 as integer) || ' ' || L.BANKCODE, ', ') from "
                 "LEDGERTRANS L join EXPENSEPAID P on P.EXPENSENO = L.SOURCEID where P.SINVOICENO = 'AB-INV-77' and "
                 "coalesce(L.TRANSPOSTED, 'F') <> 'T'"),
            "MiscExpPayments 21000 CHEQUE, MiscExpPaymentTax 3150 CHEQUE");
  EXPECT_TRUE(scenarios::BookFaults(Company()).empty()) << ::testing::PrintToString(scenarios::BookFaults(Company()));
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

}  // namespace
