// Recurring supplier invoices: the templates' working values reset, their checks, and their transfer.
#include <gtest/gtest.h>

#include "areas/purchasing/invoices/stand_expense.h"
#include "areas/purchasing/tests/payables_fixture.h"
#include "core/data/modules/vyx_error.h"

using namespace purchasing;

namespace {

// Each test starts from one template whose next date is three days ago and whose mark, invoice
// number, net amount and order date are stale, so that opening the form has something to reset.
class RecurringInvoicesTest : public purch_test::PayablesTest {
 protected:
  void SetUp() override {
    PayablesTest::SetUp();
    next_ = base::Date() - 3;
    // Rent of Acme, marked and numbered by an earlier session that never transferred it.
    Exec("insert into SEXPENSE (EXPENSENO, REFID, DESCRIPT, SUPPLIER, FULL_ACCOUNT, TAXACTC, FREQUE, AMOUNT, NETT, "
         "LTRADATE, NEDATE, ORDDATE, DUEDATE, SINVOICENO, TRANSFER) values (1, 'RENT', 'Rent', 'Acme', '5000', 'GST', "
         "'Monthly', 1150, 99, ?, ?, ?, ?, 'OLD-1', 'T')",
         {next_ - 30, next_, next_ - 5, next_ - 5});
  }
  TfrmStandExpense* Open() { return coreui::TVyxForm::CreateSingleInstance<TfrmStandExpense>(); }
  // Turns a save into text that can be compared: the message of the refusal, or an empty string
  // when the save went through.
  static std::string Saved(TfrmStandExpense& f) {
    try {
      f.btnSaveClick();
      return "";
    } catch (const std::exception& e) {
      return e.what();
    }
  }
  base::TDateTime next_;
};

TEST_F(RecurringInvoicesTest, TheSupplierGLAccountAndTaxCodeButtonsDropTheirLookups) {
  TfrmStandExpense* f = Open();
  for (const char* name : {"btnSUPPLIER", "btnFULL_ACCOUNT", "btnTAXACTC"}) {
    SCOPED_TRACE(name);
    auto* button = dynamic_cast<ui::TButton*>(f->FindComponent(name));
    ASSERT_NE(button, nullptr);
    button->Click();
    // Checked after each click, so every button must drop a lookup of its own accord.
    EXPECT_NE(purch_test::DroppedLookup(*f), nullptr);
  }
  f->Release();
}

TEST_F(RecurringInvoicesTest, OpeningResetsTheMarksAndAnUnmarkedTemplateNeedsNoInvoiceFields) {
  TfrmStandExpense* f = Open();
  EXPECT_EQ(f->Caption(), "Recurring Invoices");
  ASSERT_EQ(f->memRecurring.RecordCount(), 1);
  EXPECT_EQ(f->memRecurring.FieldByName("TRANSFER").AsString(), "F");
  EXPECT_EQ(f->memRecurring.FieldByName("SINVOICENO").AsString(), "");
  // The stored net amount was 99; opening sets it back to the template's amount of 1150.
  EXPECT_DOUBLE_EQ(f->memRecurring.FieldByName("NETT").AsFloat(), 1150);
  // The reset reaches the table too, not just the rows in memory. The order date now equals the
  // next date, and both sides are read through SQL so that they share one date format.
  EXPECT_EQ(Value("select TRANSFER || '/' || cast(ORDDATE as date) || '/' || cast(NEDATE as date) from SEXPENSE"),
            "F/" + Value("select cast(NEDATE as date) from SEXPENSE") + "/" +
                Value("select cast(NEDATE as date) from SEXPENSE"));
  // Save is off while nothing has changed, even though opening has just reset the template.
  // Starting a new one turns it on.
  EXPECT_FALSE(f->btnSave->Enabled());
  f->btnNewClick();
  EXPECT_TRUE(f->btnSave->Enabled());
  f->memRecurring.FieldByName("SUPPLIER").SetAsString("Nobody");
  f->memRecurring.FieldByName("FREQUE").SetAsString("Monthly");
  // The supplier is checked before the frequency, and each value is corrected in turn so that the
  // next check is the one that answers.
  EXPECT_EQ(Saved(*f), "The Supplier does not exist");
  f->memRecurring.FieldByName("SUPPLIER").SetAsString("Beta");
  f->memRecurring.FieldByName("FREQUE").SetAsString("Fortnightly");
  EXPECT_EQ(Saved(*f), "Invalid frequency.");
  f->memRecurring.FieldByName("FREQUE").SetAsString("Quarterly");
  f->memRecurring.FieldByName("REFID").SetAsString("LEASE");
  EXPECT_EQ(Saved(*f), "");
  // The dashes stand for nulls: a template that is not marked may be saved without an invoice
  // number or a tax code.
  EXPECT_EQ(Value("select SUPPLIER || '/' || FREQUE || '/' || coalesce(SINVOICENO, '-') || '/' || coalesce(TAXACTC, "
                  "'-') from SEXPENSE where REFID = 'LEASE'"),
            "Beta/Quarterly/-/-");
  // Three months after today's last transaction.
  EXPECT_EQ(Value("select datediff(month from LTRADATE to NEDATE) from SEXPENSE where REFID = 'LEASE'"), "3");
  f->Release();
}

TEST_F(RecurringInvoicesTest, AMarkedTemplateIsCheckedAndTransferredOnItsNextDate) {
  // An invoice of the same supplier already has the number R-1, which the save below runs into.
  Exec("insert into EXPENSEHEAD (EXPENSENO, SUPPLIER, SINVOICENO) values (900, 'Acme', 'R-1')");
  TfrmStandExpense* f = Open();
  dialogs_.Expect(ui::TMsgDlgType::mtWarning, "No records to transfer.  You must first mark records with the "
                                              "\"Transfer\" flag before transfering Recurring Invoices",
                  ui::mrOk);
  // Opening has cleared the old mark, so there is nothing to transfer yet and only the warning
  // comes.
  f->btnTransferClick();
  f->memRecurring.Edit();
  f->memRecurring.FieldByName("TRANSFER").SetAsString("T");
  EXPECT_EQ(Saved(*f), "The Invoice No. is a required field.");
  // The lower case r-1 is refused as well, so the comparison with R-1 ignores case.
  f->memRecurring.FieldByName("SINVOICENO").SetAsString("r-1");
  EXPECT_EQ(Saved(*f), "This invoice number already exists for this supplier.  Please use a different invoice number.");
  f->memRecurring.FieldByName("SINVOICENO").SetAsString("R-2");
  EXPECT_EQ(Saved(*f), "");
  dialogs_.Expect(ui::TMsgDlgType::mtInformation, "The Recurring Invoices were transferred successfully.", ui::mrOk);
  f->btnTransferClick();
  // The transfer makes the old next date the template's last date, and the invoice is dated by it.
  // That is why the two are compared after the transfer.
  EXPECT_EQ(Count("select count(*) from EXPENSEHEAD where SINVOICENO = 'R-2' and TOTAL = 1150 and "
                  "cast(ORDDATE as date) = (select cast(LTRADATE as date) from SEXPENSE)"),
            1);
  // The template moved on a month and is reset for its next transfer.
  EXPECT_EQ(Value("select datediff(month from LTRADATE to NEDATE) from SEXPENSE"), "1");
  EXPECT_EQ(f->memRecurring.FieldByName("TRANSFER").AsString(), "F");
  f->Release();
}

}  // namespace
