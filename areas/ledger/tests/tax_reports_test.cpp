// The sales-tax data views, the tax code activity report and the tax summary, over a few documents.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "areas/ledger/tax/sales_tax_dv.h"
#include "areas/ledger/tax/tax_activity.h"
#include "areas/ledger/tax/tax_summary.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/tests/codes_fixture.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "platform/base/format_float.h"
#include "platform/report/preview.h"
#include "platform/ui/model/application.h"
#include "areas/ledger/tests/report_texts.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace ledger;
using base::EncodeDate;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

// Checks the sales-tax screens and reports against a small company: code GST carries two
// authorities, State at 10 and City at 5, and EX is non-taxable. A test enters invoices, bills and
// payments by SQL, opens a selection form or fills a data object, and compares the resulting rows
// as text joined by bars. Modal windows and message boxes are scripted before the call that opens
// them. Forms and the tax settings outlive a single call, so both are cleared around each test.
class TaxReports : public core_tests::CodesTest {
 protected:
  // The order matters: the base fixture provides the database that the inserts write to, and the
  // tax settings are dropped so that values read in an earlier test do not carry over.
  void SetUp() override {
    CodesTest::SetUp();
    core::FreeTaxSettings();
    coreui::ReportPrintSettings() = {};
    // ReportTexts reads a report's preview pages and returns nothing when there is no preview, so
    // the report tests depend on this setting. The line above first resets the settings, which are
    // shared by the whole process.
    coreui::ReportPrintSettings().ShowPreview = true;
    std::filesystem::create_directories(folder_.Path("Reports"));
    Exec("insert into TAXACT (TAXACTC, DESCRIPT, NONTAX) values ('GST', 'Goods tax', 'F')");
    Exec("insert into TAXACT (TAXACTC, DESCRIPT, NONTAX) values ('EX', 'Exempt', 'T')");
    // The two lines give GST a combined rate of 15, the same rate Invoice() uses. Changing 10 or 5
    // here means changing the 0.15 there and the authority figures expected below.
    core::TTaxObj::InsTaxDetail("GST", "State", 1, 10, false, 1);
    core::TTaxObj::InsTaxDetail("GST", "City", 2, 5, false, 2);
    // The reports print this name as their tax label, and the printing tests look for "VAT".
    Exec("update SETUP set TAXNAME = 'VAT'");
    Exec("insert into CUST (CUSTNAME, TRADINGNAME) values ('Acme', 'Acme Trading')");
    // S1 takes its tax by GST. S2 below is a fixed-price job with the code EX, so an invoice of S2
    // with a GST line shows whether a report goes by the job's code or by the line's.
    Exec("insert into JOBS (JOBNO, TAXACTC, CUSTNAME) values ('S1', 'GST', 'Acme')");
    Exec("insert into JOBS (JOBNO, TAXACTC, CUSTNAME, FIXED) values ('S2', 'EX', 'Acme', 'T')");
  }
  // Each Free takes the form out of the application's list, so the loop frees the first one until
  // none is left. This comes before the base TearDown, because the forms may still hold data sets
  // of the test's database.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    core::FreeTaxSettings();
    CodesTest::TearDown();
  }
  // An invoice of the job with its lines (code, net): tax at the code's rate.
  void Invoice(double refNo, const std::string& job, double serNo, base::TDateTime date, const std::string& status,
               const std::vector<std::pair<std::string, double>>& lines, double percent = 100) {
    // The header's totals are summed from the lines, so the two agree. The percent is only stored
    // and scales nothing: 80 of GST at 50 percent still gives 80 net, 12 tax and 92 in total.
    double net = 0, tax = 0;
    for (const auto& [code, price] : lines) {
      // Only the exact text "GST" is taxed. EX, ZZ, a code with a trailing blank and an empty code
      // get no tax.
      const double t = code == "GST" ? price * 0.15 : 0;
      // A line is tied to its invoice by JOBNO and SERNO, not by REFNO, so each invoice of a job
      // needs its own serNo. An empty code is stored as null, which is how a test enters a line
      // without a code.
      Exec("insert into INVDETL (ITEMHUNO, JOBNO, SERNO, LINETYPE, REFID, QTY, UNITPRCE, EXTPRICE, TAX, TAXACTC) "
           "values (?, ?, ?, 'Descriptor', 'D', 1, ?, ?, ?, ?)",
           {++line_, job, serNo, price, price, t, code.empty() ? base::Variant::Null() : base::Variant(code)});
      net += price;
      tax += t;
    }
    // The invoice's printed number comes from refNo, so 1 becomes INV1. No tax code is stored on
    // the header; views that show one have to take it from the job.
    Exec("insert into INVOICE (REFNO, JOBNO, SERNO, INVUNINO, INVDATE, CUSTNAME, STATUS, NETT, TAX, AMOUNT, PERCENT) "
         "values (?, ?, ?, ?, ?, 'Acme', ?, ?, ?, ?, ?)",
         {refNo, job, serNo, "INV" + std::to_string(static_cast<int>(refNo)), date, status, net, tax, net + tax,
          percent});
  }
  // The rows the data view opens with: its fields, joined by '|', one text a row.
  std::vector<std::string> ViewRows(TfrmSalesTaxDVBase& selection, const std::vector<std::string>& fields) {
    std::vector<std::string> rows;
    TModalScript modal;
    // The handler is registered first because btnViewClick shows the grid modally and returns only
    // once it is closed. The handler runs inside that call and fills rows by reference. If a check
    // stops the view from opening, rows stays empty.
    modal.On<coreui::TfrmDataViewGridScreen>([&](coreui::TfrmDataViewGridScreen& f) {
      db::TDataSet& d = *f.gridDataView->DataSet();
      for (d.First(); !d.Eof(); d.Next()) {
        std::string row;
        // The bar is left out while the row is still empty, so list first a field that has a value
        // in every row. Values keep the field's own text, so a sum appears as 100 and not 100.00.
        for (const std::string& field : fields) row += (row.empty() ? "" : "|") + d.FieldByName(field).AsString();
        rows.push_back(row);
      }
      // Closing comes last, after the rows are copied, and it is what lets btnViewClick return.
      f.btnClose->Click();
    });
    selection.btnViewClick();
    return rows;
  }
  // Reads a filled memory table directly, with no window. Floats are rounded to two decimals, so a
  // discount share of 9.0909 is compared as 9.09.
  std::vector<std::string> Rows(db::TMemData& t, const std::vector<std::string>& fields) {
    std::vector<std::string> rows;
    for (t.First(); !t.Eof(); t.Next()) {
      std::string row;
      for (const std::string& field : fields) {
        db::TField& f = t.FieldByName(field);
        row += (row.empty() ? "" : "|") +
               (f.DataType() == db::TFieldType::ftFloat ? base::FormatFloat("0.00", f.AsFloat()) : f.AsString());
      }
      rows.push_back(row);
    }
    return rows;
  }
  // The last line number given out, shared by the Invoice calls of one test. It is raised before
  // use, so the first line is 101 and no two lines share a number.
  double line_ = 100;
  // A member, so the folder exists before SetUp creates Reports in it.
  coreui_tests::TProgramFolder folder_;
  TScriptedDialogs dialogs_;
};

// ---- data views

TEST_F(TaxReports, TheDetailViewListsPrintedInvoicesOfTheWholeLastDay) {
  // Only invoice 1 passes both filters: invoice 2 is not printed and invoice 3 falls one day after
  // the range. From and To are the same day, so the range has to include its last day.
  const base::TDateTime day = EncodeDate(2026, 3, 10);
  Invoice(1, "S1", 1, day, "Printed", {{"GST", 100}, {"", 20}});
  Invoice(2, "S1", 2, day, "New", {{"GST", 50}});
  Invoice(3, "S1", 3, day + 1, "Printed", {{"GST", 70}});
  auto* f = coreui::TVyxForm::CreateSingleInstance<TfrmSalesTaxDetailDataView>();
  EXPECT_EQ(f->Caption(), "Data View Selection - Sales Tax Detail");
  f->edtDateFrom->SetDate(day);
  f->edtDateTo->SetDate(day);
  // The view gives one row a line. HEADERTAX is the job's code and shows GST even on the line
  // without a code, while that line's own code and type read <Not Specified>.
  EXPECT_EQ(ViewRows(*f, {"INVUNINO", "TAXACTC", "HEADERTAX", "TAXCODETYPE", "EXTPRICE", "TRADINGNAME"}),
            (std::vector<std::string>{"INV1|GST|GST|Taxable|100|Acme Trading",
                                      "INV1|<Not Specified>|GST|<Not Specified>|20|Acme Trading"}));
  // Taxable codes only leave out the line without a code.
  f->rbTaxCodeTaxable->SetChecked(true);
  EXPECT_EQ(ViewRows(*f, {"INVUNINO", "TAXACTC"}).size(), 1u);
  // The checks before anything opens.
  f->edtDateFrom->SetDate(day + 2);
  dialogs_.Expect(ui::TMsgDlgType::mtError, "From Date comes after To Date", ui::mrOk);
  f->btnViewClick();
  // Taking all dates removes the date error, so the click reaches the next check. Choosing one
  // code shows its edit box, which is still empty.
  f->rbDateAll->SetChecked(true);
  f->rbTaxCodeOne->SetChecked(true);
  EXPECT_TRUE(f->edtTaxCode->Visible());
  dialogs_.Expect(ui::TMsgDlgType::mtError, "A Tax Code must be specified", ui::mrOk);
  f->btnViewClick();
}

TEST_F(TaxReports, ACodeOfTwoAuthoritiesGivesTwoSummaryRowsOfTheSameSales) {
  // Two lines of one code are added up: sales of 160, with 16 for State at 10 percent and 8 for
  // City at 5. Each authority's row repeats the full 160, so adding TOTALSALES over the rows would
  // count the sales twice.
  Invoice(1, "S1", 1, EncodeDate(2026, 3, 10), "Printed", {{"GST", 100}, {"GST", 60}});
  auto* f = coreui::TVyxForm::CreateSingleInstance<TfrmSalesTaxAuthSumDV>();
  // The space at the end belongs to the expected caption.
  EXPECT_EQ(f->Caption(), "Data View Selection - Sales Tax Authority Summary ");
  f->rbDateAll->SetChecked(true);
  EXPECT_EQ(ViewRows(*f, {"TAXAUTH", "TAXACTC", "TOTALSALES", "TAXAUTHTAX"}),
            (std::vector<std::string>{"City|GST|160|8", "State|GST|160|16"}));
  f->rbAuthOne->SetChecked(true);
  f->edtTaxAuth->SetText("State");
  EXPECT_EQ(ViewRows(*f, {"TAXAUTH"}), std::vector<std::string>{"State"});
  auto* summary = coreui::TVyxForm::CreateSingleInstance<TfrmSalesTaxSummaryDataView>();
  summary->rbDateAll->SetChecked(true);
  // This view groups by invoice and code and not by authority, so the two lines become one row
  // with the whole tax: 15 + 9 = 24.
  EXPECT_EQ(ViewRows(*summary, {"INVUNINO", "HEADERTAX", "TAXACTC", "TOTALSALES", "SALESTAX"}),
            std::vector<std::string>{"INV1|GST|GST|160|24"});
  auto* byInvoice = coreui::TVyxForm::CreateSingleInstance<TfrmSalesTaxAuthInvDV>();
  byInvoice->rbDateAll->SetChecked(true);
  // The same split as the authority summary, but kept apart for each invoice.
  EXPECT_EQ(ViewRows(*byInvoice, {"INVUNINO", "TAXAUTH", "TOTALSALES", "TAXAUTHTAX"}),
            (std::vector<std::string>{"INV1|City|160|8", "INV1|State|160|16"}));
}

// ---- the activity report

TEST_F(TaxReports, ActivityOnTheInvoiceBasisByLineCodeOrByTheJobsCode) {
  const base::TDateTime day = EncodeDate(2026, 3, 10);
  Invoice(1, "S1", 1, day, "Printed", {{"GST", 100}, {"", 20}, {"GST", 10}});
  Invoice(2, "S2", 1, day, "Printed", {{"GST", 40}});          // a fixed-price job: by the job's code
  Invoice(3, "S1", 2, day, "Printed", {{"GST", 80}}, 50);      // a partial invoice: by the job's code
  Invoice(4, "S1", 3, day, "New", {{"GST", 500}});             // not printed
  // The bill is dated 15:30 on the last day of the range. It must still be found, so the To date
  // has to cover the day up to its end and not stop at midnight.
  Exec("insert into EXPENSEHEAD (EXPENSENO, SINVOICENO, SUPPLIER, ORDDATE, NETT, TAX, TOTAL) values (50, 'B1', 'Parts', "
       "'2026-03-10 15:30:00', 1000, 100, 1100)");
  Exec("insert into EXPENSEDETL (EXPENSENO, EXPENSEHEADNO, TAXACTC, NETT, TAX, TOTAL) values (51, 50, 'GST', 1000, 100, "
       "1100)");
  TTaxActivityData data;
  // The second argument chooses the basis: false goes by invoice and bill dates, true by payment
  // dates.
  data.Fill(TTaxActivityData::ttAll, false, day, day);
  // INV1 is split by line code: GST 100 + 10 = 110 with 16.50 tax, and 20 under None for the line
  // without a code. INV2 appears whole under EX, with its 6.00 of tax, because its job is
  // fixed-price. INV3 shows its stored 80 and 12, not half of them. Rows come by code, then by
  // invoice.
  EXPECT_EQ(Rows(data.memCustInv, {"Taxactc", "TAXDESCRIPT", "INVUNINO", "nett", "Tax", "Amount"}),
            (std::vector<std::string>{"EX|Exempt|INV2|40.00|6.00|46.00", "GST|Goods tax|INV1|110.00|16.50|126.50",
                                      "GST|Goods tax|INV3|80.00|12.00|92.00", "None||INV1|20.00|0.00|20.00"}));
  EXPECT_EQ(Rows(data.memSuppInv, {"TAXACTC", "SINVOICENO", "NETT", "TAX", "TOTAL"}),
            std::vector<std::string>{"GST|B1|1000.00|100.00|1100.00"});
  // The same object is filled again, this time for purchases only. The customer rows of the first
  // run must be gone, and the supplier table must hold one row, not two.
  data.Fill(TTaxActivityData::ttPurchase, false, day, day);
  EXPECT_EQ(data.memCustInv.RecordCount(), 0);
  EXPECT_EQ(data.memSuppInv.RecordCount(), 1);
}

TEST_F(TaxReports, ActivityOnThePaymentBasisTakesThePaidShare) {
  const base::TDateTime day = EncodeDate(2026, 3, 10);
  // The bill and both invoices are dated in January, outside the range. They are reported only
  // because payments on the 10th of March refer to them.
  Exec("insert into EXPENSEHEAD (EXPENSENO, SINVOICENO, SUPPLIER, ORDDATE, NETT, TAX, TOTAL) values (50, 'B1', 'Parts', "
       "'2026-01-10', 1000, 100, 1100)");
  Exec("insert into EXPENSEDETL (EXPENSENO, EXPENSEHEADNO, TAXACTC, NETT, TAX, TOTAL) values (51, 50, 'GST', 1000, 100, "
       "1100)");
  // The payment of 550 is half of the bill's 1100. Its discount of 10 is a separate figure and
  // becomes a row of its own.
  Exec("insert into EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, TOTAL, PDDATE, PDISCOUNT) values (60, 50, 'T', 550, "
       "'2026-03-10 09:00:00', 10)");
  // A reversed payment of the same bill on the same day, which must add no row.
  Exec("insert into EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, REVERSED, TOTAL, PDDATE) values (61, 50, 'T', 'T', 550, "
       "'2026-03-10')");
  Invoice(1, "S1", 1, EncodeDate(2026, 1, 5), "Printed", {{"GST", 100}, {"EX", 100}});
  // An invoice without lines has a total of 0, so there is nothing to share its payment over. The
  // payment of 50 below must give no row.
  Invoice(2, "S1", 2, EncodeDate(2026, 1, 5), "Printed", {});
  Exec("insert into PAYMENT (PAYMENTNO, REFNO, AMOUNT, TAX, PAYDATE, TYPES, PAYREF) values (1, 1, 107.5, 7.5, ?, "
       "'Cheque', 'C1')",
       {day});
  Exec("insert into PAYMENT (PAYMENTNO, REFNO, AMOUNT, TAX, PAYDATE, TYPES) values (2, 2, 50, 0, ?, 'Cash')", {day});
  TTaxActivityData data;
  data.Fill(TTaxActivityData::ttAll, true, day, day);
  // Half the bill gives 500 net and 50 tax. The discount is split in the bill's proportions: 10 x
  // 1000 / 1100 = 9.09 net and 0.91 tax.
  EXPECT_EQ(Rows(data.memSuppPay, {"TAXACTC", "SINVOICENO", "NETT", "TAX", "TOTAL", "DISCOUNT"}),
            (std::vector<std::string>{"GST|B1|500.00|50.00|550.00|", "GST|B1|9.09|0.91|10.00|Discount"}));
  // INV1 totals 215 (200 net, 15 tax) and 107.50 is paid, so each code gets half: 50 for EX, and
  // 50 + 7.50 for GST. The two rows add up to the payment again.
  EXPECT_EQ(Rows(data.memCustPay, {"Taxactc", "INVUNINO", "Types", "Nett", "Tax", "Amount"}),
            (std::vector<std::string>{"EX|INV1|Cheque|50.00|0.00|50.00", "GST|INV1|Cheque|50.00|7.50|57.50"}));
}

// Several payments of one invoice, entered out of the order of their numbers, each take their own share of every
// line code with their own type and reference; fixed-price and partial invoices keep the job's code.
TEST_F(TaxReports, ActivityOnThePaymentBasisGivesEachPaymentItsOwnShareOfEachCode) {
  const base::TDateTime day = EncodeDate(2026, 3, 10);
  // The total is 260 net + 15 tax = 275. Payments of 110 and 165 are then shares of 0.4 and 0.6,
  // which keeps every expected figure round.
  Invoice(1, "S1", 1, EncodeDate(2026, 1, 5), "Printed", {{"GST", 100}, {"EX", 100}, {"ZZ", 40}, {"", 20}});
  // The code has a trailing blank. It still finds the description of EX, but it is listed as a
  // code of its own after the EX rows.
  Invoice(2, "S1", 2, EncodeDate(2026, 1, 5), "Printed", {{"EX ", 50}});
  Invoice(3, "S2", 1, EncodeDate(2026, 1, 5), "Printed", {{"GST", 40}});
  Invoice(4, "S1", 3, EncodeDate(2026, 1, 5), "Printed", {{"GST", 80}}, 50);
  // Payment 30 is entered before payment 10, yet the expected rows put C1 before C3, so the order
  // follows the payment number. Payment 60 falls a day after the range and must not appear.
  struct {
    double paymentNo, refNo, amount, tax;
    const char *types, *ref;
    base::TDateTime date;
  } const payments[] = {{30, 1, 165, 0, "Card", "C3", day},    {10, 1, 110, 0, "Cheque", "C1", day},
                        {20, 2, 50, 0, "Cash", "R2", day},     {40, 3, 23, 3, "Cheque", "F4", day},
                        {50, 4, 46, 6, "Cash", "F5", day},     {60, 1, 275, 0, "Cash", "L6", day + 1}};
  for (const auto& p : payments)
    Exec("insert into PAYMENT (PAYMENTNO, REFNO, AMOUNT, TAX, PAYDATE, TYPES, PAYREF) values (?, ?, ?, ?, ?, ?, ?)",
         {p.paymentNo, p.refNo, p.amount, p.tax, p.date, p.types, p.ref});
  TTaxActivityData data;
  data.Fill(TTaxActivityData::ttSales, true, day, day);
  // C1 pays 0.4 of INV1: 40 and 6 tax for GST, 40 for EX, 16 for ZZ and 8 for the line without a
  // code. The tax is worked out from the lines, since the payment itself was entered with a tax of
  // 0. INV3 and INV4 are half paid, 23 of 46 and 46 of 92, and stay whole under their job's code.
  // ZZ has no TAXACT row and so no description.
  EXPECT_EQ(Rows(data.memCustPay, {"Taxactc", "TAXDESCRIPT", "INVUNINO", "Types", "Payref", "Nett", "Tax", "Amount"}),
            (std::vector<std::string>{
                "EX|Exempt|INV1|Cheque|C1|40.00|0.00|40.00", "EX|Exempt|INV1|Card|C3|60.00|0.00|60.00",
                "EX|Exempt|INV3|Cheque|F4|20.00|3.00|23.00", "EX |Exempt|INV2|Cash|R2|50.00|0.00|50.00",
                "GST|Goods tax|INV1|Cheque|C1|40.00|6.00|46.00", "GST|Goods tax|INV1|Card|C3|60.00|9.00|69.00",
                "GST|Goods tax|INV4|Cash|F5|40.00|6.00|46.00", "None||INV1|Cheque|C1|8.00|0.00|8.00",
                "None||INV1|Card|C3|12.00|0.00|12.00", "ZZ||INV1|Cheque|C1|16.00|0.00|16.00",
                "ZZ||INV1|Card|C3|24.00|0.00|24.00"}));
  // Each row must carry its payment's date, not the January date of the invoice.
  for (data.memCustPay.First(); !data.memCustPay.Eof(); data.memCustPay.Next())
    EXPECT_EQ(data.memCustPay.FieldByName("PayDate").AsDateTime().value, day.value);
  EXPECT_EQ(data.memSuppPay.RecordCount(), 0);
}

// A supplier payment's rows take their code's description: none for a code TAXACT lacks or for lines without a code,
// and TAXACT's own for a code named "None" once it has one, while the lines without a code still have none.
TEST_F(TaxReports, ActivityOnThePaymentBasisDescribesTheSupplierPaymentsCodes) {
  const base::TDateTime day = EncodeDate(2026, 3, 10);
  Exec("insert into EXPENSEHEAD (EXPENSENO, SINVOICENO, SUPPLIER, ORDDATE, NETT, TAX, TOTAL) values (50, 'B1', 'Parts', "
       "'2026-01-10', 300, 0, 300)");
  int line = 50;
  // The first letter picks the amount: GST and ZZ get 100, the other two 50, which adds up to the
  // bill's 300. The empty code is stored as null, next to a real code spelled "None".
  for (const char* code : {"GST", "ZZ", "", "None"})
    Exec("insert into EXPENSEDETL (EXPENSENO, EXPENSEHEADNO, TAXACTC, NETT, TAX, TOTAL) values (?, 50, ?, ?, 0, ?)",
         {++line, *code ? base::Variant(code) : base::Variant::Null(), *code == 'G' || *code == 'Z' ? 100 : 50,
          *code == 'G' || *code == 'Z' ? 100 : 50});
  // The bill is paid in full, so each row's total equals its line's amount.
  Exec("insert into EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, TOTAL, PDDATE) values (60, 50, 'T', 300, "
       "'2026-03-10 09:00:00')");
  struct {
    const char* taxact;  // a TAXACT row added first, if any
    std::vector<std::string> rows;
  } const cases[] = {
      {nullptr, {"GST|Goods tax|B1|100.00", "None||B1|50.00", "None||B1|50.00", "ZZ||B1|100.00"}},
      {"insert into TAXACT (TAXACTC, DESCRIPT) values ('None', 'Named none')",
       {"GST|Goods tax|B1|100.00", "None|Named none|B1|50.00", "None||B1|50.00", "ZZ||B1|100.00"}},
  };
  // The cases build on each other: the TAXACT row of the second stays in the database, so the case
  // without it has to run first. Each pass fills a new data object.
  for (const auto& c : cases) {
    if (c.taxact) Exec(c.taxact);
    TTaxActivityData data;
    data.Fill(TTaxActivityData::ttPurchase, true, day, day);
    std::vector<std::string> rows = Rows(data.memSuppPay, {"TAXACTC", "TAXDESCRIPT", "SINVOICENO", "TOTAL"});
    // GST and ZZ keep the first and last places, so only the rows between them are sorted. The
    // described row sorts first, because "N" comes before the bar.
    std::sort(rows.begin() + 1, rows.end() - 1);  // the two rows shown as None are in the engine's order
    EXPECT_EQ(rows, c.rows) << (c.taxact ? c.taxact : "");
  }
}

TEST_F(TaxReports, TheActivityReportPrintsDetailOrOnlyTheCodesTotals) {
  const base::TDateTime day = EncodeDate(2026, 3, 10);
  Invoice(1, "S1", 1, day, "Printed", {{"GST", 100}});
  auto* f = coreui::TVyxForm::CreateSingleInstance<TfrmBActRpt>();
  f->edtFromDate->SetDate(day);
  f->edtToDate->SetDate(day);
  f->btnPrintClick();
  // The texts are copied out of the preview, so they have to be read again after the next print.
  std::vector<std::string> texts = ledger_tests::ReportTexts(f->ppbasExp);
  for (const char* expected : {"Tax Code Activity", "Customer Invoices", "Tax Code:", "GST", "Goods tax", "INV1",
                               "Totals for:", "$100.00", "$15.00", "$115.00", "VAT"})
    EXPECT_TRUE(ledger_tests::HasText(texts, expected)) << expected;
  // The summary keeps the code's total of $115.00 but drops the invoice rows. HasText compares
  // whole texts, so the check on INV1 looks for a text that is exactly that.
  f->rbRptTypeSummary->SetChecked(true);
  f->btnPrintClick();
  texts = ledger_tests::ReportTexts(f->ppbasExp);
  EXPECT_TRUE(ledger_tests::HasText(texts, "Summary Of:"));
  EXPECT_FALSE(ledger_tests::HasText(texts, "INV1"));
  EXPECT_TRUE(ledger_tests::HasText(texts, "$115.00"));
}

// ---- the tax summary

TEST_F(TaxReports, TwoUsersRunningTheTaxSummaryEachSeeTheirOwnDays) {
  // On the invoice basis the 10th and the 12th count, while the invoice of the 11th is not
  // printed. On the payment basis only the payment of the 20th counts, as no bill is paid.
  Invoice(1, "S1", 1, EncodeDate(2026, 3, 10), "Printed", {{"GST", 100}});
  Invoice(2, "S1", 2, EncodeDate(2026, 3, 11), "New", {{"GST", 100}});
  Exec("insert into EXPENSEHEAD (EXPENSENO, ORDDATE, NETT, TAX, TOTAL) values (50, '2026-03-12 10:00:00', 200, 20, 220)");
  Exec("insert into PAYMENT (PAYMENTNO, REFNO, AMOUNT, TAX, NETT, PAYDATE) values (1, 1, 115, 15, 100, '2026-03-20')");
  // A second connection to the same company database stands for the other user.
  db::TDatabase other("OTHERUSER");
  other.Location = Dbs().CompanyPath();
  other.Open();
  const auto days = [](db::TDatabase& database) {
    db::TQuery q;
    // Joins the rows into one text of day:customer net/supplier net. A dash stands for null, which
    // tells a day without a figure from a day with 0.
    q.SetDatabase(&database);
    q.SQL = "select list(extract(day from EORDATE) || ':' || coalesce(INETT, '-') || '/' || coalesce(ENETT, '-'), ',') "
            "from (select * from EXPSUM order by EORDATE)";
    q.Open();
    return q.Fields(0).AsString();
  };
  // Both connections fill EXPSUM before either is read. If they shared their rows, the second run
  // would show up in the first user's days.
  FillTaxSummary(Company(), false, EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 31));
  FillTaxSummary(other, true, EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 31));
  EXPECT_EQ(days(Company()), "10:100.0000000000000/-,12:-/200.0000000000000");
  EXPECT_EQ(days(other), "20:100.0000000000000/-");
  // A second run gives the same figures.
  FillTaxSummary(Company(), false, EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 31));
  // The rows of the earlier run must be replaced: figures that were added up would read 200 and
  // 400.
  EXPECT_EQ(days(Company()), "10:100.0000000000000/-,12:-/200.0000000000000");
  other.Close();
}

TEST_F(TaxReports, TheTaxSummaryPrintsTheDaysAndTheirTotals) {
  Invoice(1, "S1", 1, EncodeDate(2026, 3, 10), "Printed", {{"GST", 100}});
  // The range covers the whole of March, and its one invoice supplies both the day's figures and
  // the cumulative total.
  auto* f = coreui::TVyxForm::CreateSingleInstance<TfrmExpRange>();
  EXPECT_EQ(f->Caption(), "Tax Summary Report");
  f->dtpRangeSt->SetDate(EncodeDate(2026, 3, 1));
  f->dtpRangeFn->SetDate(EncodeDate(2026, 3, 31));
  f->btnOkClick();
  const std::vector<std::string> texts = ledger_tests::ReportTexts(f->ppReport1);
  // The date is printed day first, and the page label and "1 of 1" are two separate texts.
  for (const char* expected : {"Tax Summary", "Invoice Date", "Customer Invoices", "Supplier Invoices", "VAT",
                               "Cumulative Total:", "$100.00", "$15.00", "10/03/2026", "Page:", "1 of 1"})
    EXPECT_TRUE(ledger_tests::HasText(texts, expected)) << expected;
  EXPECT_FALSE(ledger_tests::HasText(texts, "Page 1 of 1"));  // the "Page:" label says it once
}

}  // namespace
