/*
 * Checks the sales reports built from printed invoices, from the line-valuing union beneath them
 * to the printed page. The fixture fills a small company database with five jobs that differ in
 * how an invoice line gets its value, and the tests compare against figures worked out from those
 * rows. Most tests create a report form, set its choice groups and filters, call PrintChosen, and
 * then read the form's open datasets and the texts of the printed report before deleting the form.
 * The later tests cover page layout, the item lookup and the menu commands. Because the expected
 * numbers are sums over the shared rows, changing one fixture row shifts results in many tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "areas/analysis/sales/profit_margin_forms.h"
#include "areas/analysis/sales/sale_classification_forms.h"
#include "areas/analysis/sales/sale_ranked_forms.h"
#include "areas/analysis/sales/sales_detail_forms.h"
#include "areas/analysis/sales/sales_lines_union.h"
#include "areas/analysis/sales/sales_report_commands.h"
#include "areas/analysis/sales/tests/sales_report_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/setup_options.h"
#include "platform/base/datetime.h"
#include "testing/ui/ui_script.h"

using namespace analysis;

namespace {

using Names = std::vector<std::string>;

// Printed invoices of every invoicing method, as (job, invoice, lines):
//   J1 "Actual Qty", Acme, code C1: invoice 1 at 50 % on the 10th, a stock line (2 x 100, tax 10) and a shipping
//      line; invoice 7 on the 5th (stock 1 x 40); invoice 6 is a draft.
//   J2 "Percentage", Beta, code C2: invoice 2 at 50 %, NETT 30, one line 4 x 100 (tax 10), on the 10th.
//   J3 fixed 1000 less 10 %, Acme, C1: invoice 3 at 50 %, lines 300 (tax 30) and 100 (tax 10), on the 11th.
//   J4 fixed 500, Beta, C2: invoice 4 at 100 %, one line 200, on the 12th.
//   J5 fixed, lines totalling 0: invoice 5.
class InvoicedSales : public analysis_tests::SalesReportTest {
 protected:
  // Master data goes in first, then invoices, then their lines. A line belongs to an invoice
  // through the job number and serial number, not through the invoice's REFNO.
  void SetUp() override {
    SalesReportTest::SetUp();
    Exec({
        "insert into JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) values ('ACT', 'Sales Orders', 'Actual Qty')",
        "insert into JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) values ('PCT', 'Sales Orders', 'Percentage')",
        "insert into CUSTTYPE (CUSTTYPE, DESCRPT) values ('RET', 'Retail')",
        "insert into CUSTTYPE (CUSTTYPE, DESCRPT) values ('WHO', 'Wholesale')",
        "insert into CUST (CUSTNAME, TYPES) values ('Acme', 'RET')",
        "insert into CUST (CUSTNAME, TYPES) values ('Beta', 'WHO')",
        "insert into SALECODE (CODE, DESCRIPT) values ('C1', 'Code one')",
        "insert into SALECODE (CODE, DESCRIPT) values ('C2', 'Code two')",
        "insert into SALECODE (CODE, DESCRIPT) values ('C3', 'Code three')",
        "insert into REPS (REPSID, LASTS) values ('R1', 'One')",
        "insert into REPS (REPSID, LASTS) values ('R2', 'Two')",
        "insert into REPCOMMISSION (UNIQID, CODE, REPSID) values (1, 'C2', 'R1')",
        "insert into ICATEG (CATEGORY, DESCRIPT) values ('CATA', 'Category A')",
        "insert into ICATEG (CATEGORY, DESCRIPT) values ('CATB', 'Category B')",
        "insert into ITEM (ITEMCODE, DESCRIPT, CATEGORY) values ('W', 'Widget', 'CATA')",
        "insert into ITEM (ITEMCODE, DESCRIPT, CATEGORY) values ('G', 'Gadget', 'CATB')",
        "insert into DESCTYPE (DESCTYPE, DESCRPT) values ('SRV', 'Service')",
        "insert into DESCRIPT (ID, DESCRIPT, TYPES, CATEGORY) values ('D1', 'Install', 'SRV', 'CATB')",
        "insert into JOBS (JOBNO, JOBTYPE, SCUSTNAME, UFIELD2, FIXED) values ('J1', 'ACT', 'Acme', 'C1', 'F')",
        "insert into JOBS (JOBNO, JOBTYPE, SCUSTNAME, UFIELD2) values ('J2', 'PCT', 'Beta', 'C2')",
        "insert into JOBS (JOBNO, JOBTYPE, SCUSTNAME, UFIELD2, FIXED, FIXEDPRICE, FIXEDDISC) values ('J3', 'ACT', "
        "'Acme', 'C1', 'T', 1000, 10)",
        "insert into JOBS (JOBNO, JOBTYPE, SCUSTNAME, UFIELD2, FIXED, FIXEDPRICE) values ('J4', 'PCT', 'Beta', 'C2', "
        "'T', 500)",
        "insert into JOBS (JOBNO, JOBTYPE, SCUSTNAME, UFIELD2, FIXED, FIXEDPRICE) values ('J5', 'ACT', 'Acme', 'C1', "
        "'T', 500)",
    });
    // The arguments after the job are the serial number, customer, date, percentage, nett, tax and
    // amount. J1's invoices 1, 7 and 6 carry the serials 1, 3 and 2. The stored amounts are what
    // the summaries and the ranking total, and they need not equal the sum of the lines: invoice 1
    // stores 132 although its lines come to 120 plus 12 tax at 100 %.
    Invoice(1, "J1", 1, "Acme", "2026-03-10", 50, 60, 12, 132);
    Invoice(7, "J1", 3, "Acme", "2026-03-05", 100, 40, 0, 40);
    Invoice(6, "J1", 2, "Acme", "2026-03-10", 100, 999, 0, 999, "Draft");
    Invoice(2, "J2", 1, "Beta", "2026-03-10", 50, 30, 10, 40);
    Invoice(3, "J3", 1, "Acme", "2026-03-11", 50, 450, 40, 490);
    Invoice(4, "J4", 1, "Beta", "2026-03-12", 100, 500, 0, 500);
    Invoice(5, "J5", 1, "Acme", "2026-03-12", 100, 0, 0, 0);
    Line(1, "J1", 1, "W", "Stock", "Stock", 2, 100, 10);
    Line(2, "J1", 1, "Shipping", "SHIP", "Freeform", 1, 20, 2);
    Line(10, "J1", 3, "W", "Stock", "Stock", 1, 40, 0);
    Line(11, "J1", 2, "W", "Stock", "Stock", 9, 999, 0);
    Line(3, "J2", 1, "W", "Stock", "Stock", 4, 100, 10);
    Line(4, "J3", 1, "W", "Stock", "Stock", 2, 300, 30);
    Line(5, "J3", 1, "D1", "Descriptor", "Descriptor", 1, 100, 10);
    Line(6, "J4", 1, "G", "Stock", "Stock", 1, 200, 0);
    Line(7, "J5", 1, "W", "Stock", "Stock", 1, 0, 0);
  }
  // Deletes a customer report that is still open before the base fixture takes down what it set
  // up.
  void TearDown() override {
    if (auto* f = OpenReportForm<TfrmSaleDetailByCust>()) delete f;
    SalesReportTest::TearDown();
  }
  // Stores one invoice. SUBNO is the serial as text, so joining lines on SUBNO finds the same rows
  // as joining on SERNO. INVUNINO is built from refNo, which gives invoice 7 of J1 two
  // distinguishable numbers: INV7 and J1-3.
  void Invoice(int refNo, const char* job, int serNo, const char* cust, const char* date, double percent, double nett,
               double tax, double amount, const char* status = "Printed") {
    Company().ExecuteImmediate(
        "insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, CUSTNAME, SCUSTNAME, INVDATE, PERCENT, NETT, TAX, "
        "AMOUNT, STATUS) values (" +
        std::to_string(refNo) + ", '" + job + "', " + std::to_string(serNo) + ", '" + std::to_string(serNo) +
        "', 'INV" + std::to_string(refNo) + "', '" + cust + "', '" + cust + "', '" + date + "', " +
        std::to_string(percent) + ", " + std::to_string(nett) + ", " + std::to_string(tax) + ", " +
        std::to_string(amount) + ", '" + status + "')");
  }
  // Stores one invoice line. The price argument is the extended price of the whole line, and the
  // unit price is derived from it: quantity 2 at price 100 stores a unit price of 50. The quantity
  // must therefore not be 0. The tax is likewise the tax of the whole line.
  void Line(int huNo, const char* job, int serNo, const char* ref, const char* types, const char* lineType, double qty,
            double price, double tax) {
    Company().ExecuteImmediate(
        "insert into INVDETL (ITEMHUNO, JOBNO, SERNO, SUBNO, REFID, DESCRIPT, TYPES, LINETYPE, QTY, UNITPRCE, "
        "EXTPRICE, TAX) values (" +
        std::to_string(huNo) + ", '" + job + "', " + std::to_string(serNo) + ", '" + std::to_string(serNo) + "', '" +
        ref + "', '" + ref + " line', '" + types + "', '" + lineType + "', " + std::to_string(qty) + ", " +
        std::to_string(price / qty) + ", " + std::to_string(price) + ", " + std::to_string(tax) + ")");
  }
  // Sets the mode together with both dates, so nothing stays behind from an earlier choice on the
  // same form. Left out, the end date is the default TDateTime.
  static void SetDates(TDateGroup& g, const char* mode, base::TDateTime start, base::TDateTime end = {}) {
    g.SetMode(mode);
    g.Start->SetDateTime(start);
    g.End->SetDateTime(end);
  }
  // A report printed over every date: its texts, the right edge of its heading's widest-reaching component and of
  // its other bands', the page's width inside the margins and how far its farthest printed text lies past the right
  // margin.
  struct TPrinted {
    Names Texts;
    double HeadingRightMm = 0, PrintableWidthMm = 0, PastRightMarginMm = 0, BodyRightMm = 0;
    Names Overlaps;
  };
  // The member pointer selects which report of the form to measure, so one helper serves forms
  // whose report members have different names. The form is deleted before returning, which is why
  // the texts and measurements are copied into the result.
  template <class Form>
  static TPrinted PrintedOverAllDates(rpt::TppReport Form::*report) {
    auto* form = ui::Create<Form>(nullptr);
    SetDates(*form->DateGroup, kModeAll, {});
    // An EXPECT, because gtest's ASSERT macros can only return from functions returning void.
    EXPECT_TRUE(form->PrintChosen());
    rpt::TppReport& r = form->*report;
    TPrinted printed{PrintedTexts(r)};
    // Component positions are held in thousandths of a millimetre: a left of 150000 and a width of
    // 40500 give a right edge of 190.5 mm.
    for (const auto& c : r.HeaderBand().Components())
      printed.HeadingRightMm = std::max(printed.HeadingRightMm, (c->mmLeft + c->mmWidth) / 1000.0);
    printed.PrintableWidthMm = PrintableWidthMm(r);
    printed.PastRightMarginMm = PrintedPastRightMarginMm(r);
    printed.BodyRightMm = BodyRightMm(r);
    printed.Overlaps = PrintedOverlaps(r);
    delete form;
    return printed;
  }
  // Puts a check-list group into list mode, to include or to exclude the given entries.
  static void Tick(TCheckListGroup& g, const Names& items, bool include = true) {
    g.SetMode(kModeSome);
    (include ? g.rbInclude : g.rbExclude)->SetChecked(true);
    // Every entry is set on or off, so ticks from an earlier call do not survive and an empty list
    // clears them all. A name missing from the list is passed over without a failure.
    for (int i = 0; i < g.List->Items().Count(); ++i)
      g.List->SetChecked(i, std::find(items.begin(), items.end(), g.List->Items()[i]) != items.end());
  }
};

// Runs the union on its own, without a form, so that a wrong report figure can be told apart from
// a wrong line value. The three cases vary the scale for percentage jobs and whether the tax is
// scaled along with the price.
TEST_F(InvoicedSales, UnionValuesEachLineByItsInvoicingMethod) {
  const struct {
    const char* name;
    TPercentScale scale;
    bool valueTax;
    Values want;
  } cases[] = {
      // 50 % on an "Actual Qty" job: full value; on a "Percentage" job: halved. Fixed price: its share of the
      // invoice's line total; the fixed-price invoice of lines totalling 0 is in no branch; a draft never counts.
      {"percent",
       TPercentScale::Percent,
       false,
       {{1, {2, 100, 10}},
        {2, {1, 20, 2}},
        {10, {1, 40, 0}},
        {3, {2, 50, 10}},
        {4, {1, 1000 * 0.9 * 150 / 400, 30}},
        {5, {0.5, 1000 * 0.9 * 50 / 400, 10}},
        {6, {1, 500, 0}}}},
      {"nett over line total",
       TPercentScale::NettOverLineTotal,
       false,
       {{1, {2, 100, 10}},
        {2, {1, 20, 2}},
        {10, {1, 40, 0}},
        {3, {4 * 30.0 / 100, 30, 10}},
        {4, {1, 1000 * 0.9 * 150 / 400, 30}},
        {5, {0.5, 1000 * 0.9 * 50 / 400, 10}},
        {6, {1, 500, 0}}}},
      {"tax valued",
       TPercentScale::Percent,
       true,
       {{1, {2, 100, 10}},
        {2, {1, 20, 2}},
        {10, {1, 40, 0}},
        {3, {2, 50, 5}},
        {4, {1, 1000 * 0.9 * 150 / 400, 1000 * 0.9 * 15 / 400}},
        {5, {0.5, 1000 * 0.9 * 50 / 400, 1000 * 0.9 * 5 / 400}},
        {6, {1, 500, 0}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSalesLinesUnion u;
    // The $ names stand for the valued figures, whose calculation differs between the branches.
    // ITEMHUNO is selected as stored and is the key by which the results are compared.
    u.SelectList = "B.ITEMHUNO, $QTY QTY, $EXTPRICE EXTPRICE, $TAX TAX";
    u.Percentage = c.scale;
    u.ValueTax = c.valueTax;
    // Sorting is by column position, here ITEMHUNO, since the rows come out of a union of several
    // selects.
    u.OrderBy = "1";
    db::TQuery q;
    q.SetDatabase(core::TDMVyx::GetJobDatabase());
    BuildSalesLinesUnion(u).ApplyTo(q);
    q.Open();
    ExpectValues(ByLine(q), c.want);
  }
}

// Leaves the scale and the tax choice at their defaults, which the final values show to be the
// percentage scale with tax as stored.
TEST_F(InvoicedSales, UnionBindsEachBranchItsOwnParametersAndJoinsOnTheChosenKey) {
  TSalesLinesUnion u;
  u.SelectList = "B.ITEMHUNO, $QTY QTY, $EXTPRICE EXTPRICE, $TAX TAX";
  u.LineJoin = TInvoiceLineJoin::Subno;
  // Called for each branch with its index. The condition begins with "and" because it is appended
  // to the branch's own where clause, and the value is bound under the same branch-specific name
  // that the text uses.
  u.Conditions = [](TReportSql& sql, int b) {
    sql.Add("and A.SCUSTNAME = :" + BranchParam("CUSTF", b)).Bind(BranchParam("CUSTF", b), "Beta");
  };
  const TReportSql sql = BuildSalesLinesUnion(u);
  Names params;
  for (const auto& p : sql.Params()) params.push_back(p.first);
  // Four names mean four branches. The first keeps the plain name and the others add their index.
  EXPECT_EQ(params, (Names{"CUSTF", "CUSTF1", "CUSTF2", "CUSTF3"}));
  EXPECT_NE(sql.Text().find("B.SUBNO = A.SUBNO"), std::string::npos);
  EXPECT_EQ(sql.Text().find("B.SERNO = A.SERNO"), std::string::npos);
  db::TQuery q;
  q.SetDatabase(core::TDMVyx::GetJobDatabase());
  sql.ApplyTo(q);
  q.Open();
  ExpectValues(ByLine(q), {{3, {2, 50, 10}}, {6, {1, 500, 0}}});
}

TEST_F(InvoicedSales, ByCustomerScalesByNettAndPrintsOnlyCustomersWithSales) {
  auto* form = ui::Create<TfrmSaleDetailByCust>(nullptr);
  SetDates(*form->DateGroup, kModeAll, {});
  form->Filters->ckShipping->SetChecked(true);
  ASSERT_TRUE(form->PrintChosen());
  ExpectValues(ByLine(form->qryDetail), {{1, {2, 100, 10}},
                                         {2, {1, 20, 2}},
                                         {10, {1, 40, 0}},
                                         {3, {1.2, 30, 10}},
                                         {4, {1, 337.5, 30}},
                                         {5, {0.5, 112.5, 10}},
                                         {6, {1, 500, 0}}});
  // The line total is the stored price with its tax, also where the price is scaled.
  for (form->qryDetail.First(); !form->qryDetail.Eof(); form->qryDetail.Next())
    if (form->qryDetail.FieldByName("ITEMHUNO").AsInteger() == 3) {
      EXPECT_DOUBLE_EQ(form->qryDetail.FieldByName("INVOICEPRICE").AsFloat(), 110.0);
    }
  const Names texts = PrintedTexts(form->ppDetailReport);
  EXPECT_TRUE(Has(texts, "Sales Detail By Customer"));
  EXPECT_TRUE(Has(texts, "Acme"));
  EXPECT_TRUE(Has(texts, "Total - All Customers"));
  // Customer totals of the extended price, and the grand total made of them, once for both passes.
  EXPECT_TRUE(Has(texts, "$610.00"));
  // Acme is 100 + 20 + 40 + 337.5 + 112.5 = 610 and Beta 30 + 500 = 530. Were the totals added up
  // in both passes, the grand total would read 2,280 instead of 1,140.
  EXPECT_TRUE(Has(texts, "$530.00"));
  EXPECT_TRUE(Has(texts, "$1,140.00"));
  // Without "Include Shipping" the shipping line goes.
  form->Filters->ckShipping->SetChecked(false);
  ASSERT_TRUE(form->PrintChosen());
  EXPECT_EQ(ByLine(form->qryDetail).count(2), 0u);
  delete form;
}

// A single customer needs the one name, while a range needs both ends: leaving either end empty
// stops the report with a message, and PrintChosen returns false.
TEST_F(InvoicedSales, ByCustomerRefusesAnEmptyName) {
  auto* form = ui::Create<TfrmSaleDetailByCust>(nullptr);
  const struct {
    const char* mode;
    const char *from, *thru, *message;
  } cases[] = {
      {kModeOne, "", "", "Need a customer Name"},
      {kModeSome, "Acme", "", "Need customer Name"},
      {kModeSome, "", "Beta", "Need customer Name"},
  };
  for (const auto& c : cases) {
    // Created anew for each case, so that each message is expected for its own print attempt.
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectShowMessage(c.message);
    form->CustGroup->SetMode(c.mode);
    form->CustGroup->From->SetText(c.from);
    form->CustGroup->Thru->SetText(c.thru);
    EXPECT_FALSE(form->PrintChosen()) << c.message;
  }
  delete form;
}

// The summary starts from the invoice's stored amount and subtracts what the filters leave out,
// rather than adding up lines.
TEST_F(InvoicedSales, ByCustomerSummaryTotalLeavesOutWhatTheFiltersLeaveOut) {
  auto* form = ui::Create<TfrmSaleDetailByCust>(nullptr);
  // A range of one day leaves invoice 1 as J1's single row, so the Locate by job below is
  // unambiguous: invoice 7 is dated the 5th and invoice 6 is a draft.
  SetDates(*form->DateGroup, kModeSome, base::EncodeDate(2026, 3, 10), base::EncodeDate(2026, 3, 10));
  form->Choice->rbSummary->SetChecked(true);
  const struct {
    bool tax, shipping;
    double amount;
  } cases[] = {{false, false, 132 - 22 - 12}, {false, true, 132 - 12}, {true, false, 132 - 22}, {true, true, 132}};
  // From 132, the invoice's tax of 12 goes when tax is off, and 22 goes when shipping is off,
  // which is the shipping line's price 20 plus its tax 2. With both off, 98 remains.
  for (const auto& c : cases) {
    form->Filters->ckTax->SetChecked(c.tax);
    form->Filters->ckShipping->SetChecked(c.shipping);
    ASSERT_TRUE(form->PrintChosen());
    ASSERT_TRUE(form->qrySummary.Locate("JOBNO", base::Variant("J1")));
    EXPECT_DOUBLE_EQ(form->qrySummary.FieldByName("AMOUNT").AsFloat(), c.amount);
    // The shipping figure and the item count stay the same under every filter combination. The
    // count is 1 although the invoice has two lines, so the shipping line is not counted as an
    // item.
    EXPECT_DOUBLE_EQ(form->qrySummary.FieldByName("SHIPPING").AsFloat(), 22.0);
    EXPECT_EQ(form->qrySummary.FieldByName("ITEMS").AsInteger(), 1);
  }
  delete form;
}

// The form is created once and printed under both values, so the setting has to be read when
// printing and not when the form is created.
TEST_F(InvoicedSales, InvoiceNumberFollowsTheSequentialNumberSetting) {
  auto* form = ui::Create<TfrmSaleDetailByCustType>(nullptr);
  // One date reaches up to and including that day, and the 5th is the earliest invoice date, so
  // invoice 7 is the single match.
  SetDates(*form->DateGroup, kModeOne, base::EncodeDate(2026, 3, 5));
  for (bool sequential : {false, true}) {
    core::SequentialInvoiceNumbers = sequential;
    ASSERT_TRUE(form->PrintChosen());
    const char* want = sequential ? "INV7" : "J1-3";
    EXPECT_EQ(Column(form->qryDetail, "INV_NO"), (Names{want}));
    EXPECT_EQ(Column(form->qrySummary, "INV_NO"), (Names{want}));
  }
  // The setting is global and would otherwise carry over into later tests.
  core::SequentialInvoiceNumbers = false;
  delete form;
}

TEST_F(InvoicedSales, ByCustomerTypeGroupsTheLinesByTheCustomersType) {
  auto* form = ui::Create<TfrmSaleDetailByCustType>(nullptr);
  SetDates(*form->DateGroup, kModeAll, {});
  form->TypeGroup->SetMode(kModeOne);
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectShowMessage("Need a customer Type");
    EXPECT_FALSE(form->PrintChosen());
  }
  form->TypeGroup->Edit->SetText("WHO");
  ASSERT_TRUE(form->PrintChosen());
  EXPECT_EQ(Column(form->qryMaster, "CUSTTYPE"), (Names{"WHO"}));
  ExpectValues(ByLine(form->qryDetail), {{3, {2, 50, 10}}, {6, {1, 500, 0}}});
  delete form;
}

// All four groups start in "One" mode and empty. Each step expects the message of the first group
// still empty and then fills it, so the next step reaches the next check. The order of the steps
// array is therefore the order of the form's checks.
TEST_F(InvoicedSales, CommissionCodeChecksInOrder) {
  auto* form = ui::Create<TfrmSaleDetailBySaleCode>(nullptr);
  form->CommGroup->SetMode(kModeOne);
  form->CustGroup->SetMode(kModeOne);
  form->CatGroup->SetMode(kModeOne);
  form->RepGroup->SetMode(kModeOne);
  const struct {
    TPickOrListGroup* fill;
    const char* message;
  } steps[] = {{form->CommGroup.get(), "Need a Commission Code"},
               {form->CustGroup.get(), "Need a Customer"},
               {form->CatGroup.get(), "Need an Item Category"},
               {form->RepGroup.get(), "Need a Rep"}};
  for (const auto& s : steps) {
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectShowMessage(s.message);
    EXPECT_FALSE(form->PrintChosen()) << s.message;
    // Text with blanks around it is enough to pass the check, and "x" need not exist in the
    // database: these checks ask for an entry, not for a known one.
    s.fill->Edit->SetText("  x  ");
  }
  delete form;
}

TEST_F(InvoicedSales, CommissionCodeOneCodePrintsOnlyItsGroupAndARepNarrowsTheCodes) {
  auto* form = ui::Create<TfrmSaleDetailBySaleCode>(nullptr);
  SetDates(*form->DateGroup, kModeAll, {});
  form->Filters->ckShipping->SetChecked(true);
  form->CommGroup->SetMode(kModeOne);
  form->CommGroup->Edit->SetText("C1");
  ASSERT_TRUE(form->PrintChosen());
  EXPECT_EQ(Column(form->qryMaster, "CODE"), (Names{"C1"}));
  // C1 is the code of J1, J3 and J5. J5 adds no line, because its lines total 0 and there is
  // nothing to share the fixed price over.
  ExpectValues(ByLine(form->qryDetail),
               {{1, {2, 100, 10}}, {2, {1, 20, 2}}, {10, {1, 40, 0}}, {4, {1, 337.5, 30}}, {5, {0.5, 112.5, 10}}});
  Names texts = PrintedTexts(form->ppDetailReport);
  EXPECT_TRUE(Has(texts, "C1"));
  EXPECT_FALSE(Has(texts, "C2"));
  // A rep lists only the codes allocated to it: none for R2.
  form->CommGroup->SetMode(kModeAll);
  // With the codes back at All, the rep alone narrows them. The one allocation in the fixture
  // gives C2 to R1.
  form->RepGroup->SetMode(kModeOne);
  form->RepGroup->Edit->SetText("R1");
  ASSERT_TRUE(form->PrintChosen());
  EXPECT_EQ(Column(form->qryMaster, "CODE"), (Names{"C2"}));
  form->RepGroup->Edit->SetText("R2");
  ASSERT_TRUE(form->PrintChosen());
  EXPECT_TRUE(Column(form->qryMaster, "CODE").empty());
  texts = PrintedTexts(form->ppDetailReport);
  EXPECT_TRUE(Has(texts, "Sales Detail By Commission Code"));
  EXPECT_FALSE(Has(texts, "Commission Code Total"));
  delete form;
}

TEST_F(InvoicedSales, CommissionCodeCategoryAndShippingAndSummary) {
  Exec(
      {"insert into INVDETL (ITEMHUNO, JOBNO, SERNO, SUBNO, REFID, QTY, EXTPRICE, TAX) values (30, 'J1', 3, '3', "
       "'NOTE', 1, 1, 0)"});
  auto* form = ui::Create<TfrmSaleDetailBySaleCode>(nullptr);
  SetDates(*form->DateGroup, kModeAll, {});
  // Shipping excluded on REFID and TYPES, and with it the line without a TYPES.
  ASSERT_TRUE(form->PrintChosen());
  EXPECT_EQ(ByLine(form->qryDetail).count(2), 0u);
  EXPECT_EQ(ByLine(form->qryDetail).count(30), 0u);
  form->Filters->ckShipping->SetChecked(true);
  ASSERT_TRUE(form->PrintChosen());
  EXPECT_EQ(ByLine(form->qryDetail).count(30), 1u);
  form->Filters->ckShipping->SetChecked(false);
  // CATB: the gadget (stock) and the descriptor D1.
  form->CatGroup->SetMode(kModeOne);
  form->CatGroup->Edit->SetText("CATB");
  ASSERT_TRUE(form->PrintChosen());
  ExpectValues(ByLine(form->qryDetail), {{5, {0.5, 112.5, 10}}, {6, {1, 500, 0}}});
  Tick(*form->CatGroup, {"CATA"});
  ASSERT_TRUE(form->PrintChosen());
  EXPECT_EQ(ByLine(form->qryDetail).size(), 4u);
  // Customers and categories from session lists, which are gone once the report is built.
  form->CatGroup->SetMode(kModeAll);
  Tick(*form->CustGroup, {"Beta"});
  ASSERT_TRUE(form->PrintChosen());
  ExpectValues(ByLine(form->qryDetail), {{3, {2, 50, 10}}, {6, {1, 500, 0}}});
  // Excluding Beta leaves Acme, and Acme's only CATB line is the descriptor D1 on J3. This also
  // shows both lists working together in one statement.
  Tick(*form->CustGroup, {"Beta"}, false);
  Tick(*form->CatGroup, {"CATB"});
  ASSERT_TRUE(form->PrintChosen());
  ExpectValues(ByLine(form->qryDetail), {{5, {0.5, 112.5, 10}}});
  // Queried on the same database as the report. The rows of the lists must be gone by now, while
  // the report's own dataset is still readable, as the check above shows.
  db::TQuery left;
  left.SetDatabase(core::TDMVyx::GetJobDatabase());
  left.SQL = "select count(*) from TEMPDATA";
  left.Open();
  EXPECT_EQ(left.Fields(0).AsInteger(), 0);
  form->CustGroup->SetMode(kModeAll);
  // Summary resets the category to All and hides it.
  Tick(*form->CatGroup, {"CATB"});
  form->Choice->rbSummary->SetChecked(true);
  // Hiding the group without resetting it would leave the CATB choice narrowing the summary
  // unseen.
  EXPECT_TRUE(form->CatGroup->IsAll());
  EXPECT_FALSE(form->CatGroup->Box->Visible());
  ASSERT_TRUE(form->PrintChosen());
  // The lines are 1, 3, 4, 5, 6 and 10. The invoices counted below are 1, 2, 3, 4, 5 and 7, with
  // the draft 6 left out.
  EXPECT_EQ(ByLine(form->qryDetail).size(), 6u);  // every line but the shipping and the untyped one
  // The summary totals printed invoices as stored: the fixed-price one of lines totalling 0 too.
  EXPECT_EQ(Column(form->qrySummary, "INV_NO").size(), 6u);
  delete form;
}

TEST_F(InvoicedSales, RankedByCustomerSortsByTotalAndCountsPrintedInvoicesOnly) {
  auto* form = ui::Create<TfrmSaleRankedByCust>(nullptr);
  SetDates(*form->DateGroup, kModeAll, {});
  form->Filters->ckShipping->SetChecked(true);
  ASSERT_TRUE(form->PrintChosen());
  EXPECT_EQ(Column(form->qryCustInv, "CUSTNAME"), (Names{"Acme", "Beta"}));
  // Totals come from the stored invoice amounts: Acme 132 + 40 + 490 + 0 = 662 and Beta 40 + 500 =
  // 540, together 1,202. The draft's 999 is not among them.
  EXPECT_EQ(Numbers(form->qryCustInv, "TOTAL"), (std::vector<double>{132 + 40 + 490 + 0, 540}));
  // Beta has no shipping line: an empty cell, not 0.
  EXPECT_EQ(Column(form->qryCustInv, "SHIPPING"), (Names{"20", ""}));
  const Names texts = PrintedTexts(form->ppSaleRankedByCust);
  EXPECT_TRUE(Has(texts, "Grand Total:"));
  EXPECT_TRUE(Has(texts, "$1,202.00"));
  delete form;
}

// Both names and both dates are filled in for every case, so a value listed as hidden shows that
// the mode, not an empty field, kept it off the report.
TEST_F(InvoicedSales, RankedByCustomerFooterEchoesTheChoices) {
  auto* form = ui::Create<TfrmSaleRankedByCust>(nullptr);
  const std::string tenth = base::DateToStr(base::EncodeDate(2026, 3, 10)),
                    twelfth = base::DateToStr(base::EncodeDate(2026, 3, 12));
  const struct {
    const char *custMode, *dateMode;
    Names shown, hidden;
  } cases[] = {
      {kModeOne, kModeOne, {"Name:", "Acme", "As of:", tenth}, {"To:", "ALL", "Beta", twelfth}},
      {kModeSome, kModeSome, {"From:", "Acme", "To:", "Beta", tenth, twelfth}, {"Name:", "ALL", "As of:"}},
      {kModeAll, kModeAll, {"Name:", "ALL", "All Dates"}, {"To:", tenth}},
      // The same open screen again: a date range after all dates reads "From:" (here only the date's).
      {kModeAll, kModeSome, {"Name:", "ALL", "From:", tenth, "To:", twelfth}, {"As of:", "All Dates"}},
  };
  // The cases share one form and their order matters: the last prints a date range straight after
  // "All Dates", which catches a label left over from the previous print.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.custMode);
    form->CustGroup->SetMode(c.custMode);
    form->CustGroup->From->SetText("Acme");
    form->CustGroup->Thru->SetText("Beta");
    SetDates(*form->DateGroup, c.dateMode, base::EncodeDate(2026, 3, 10), base::EncodeDate(2026, 3, 12));
    ASSERT_TRUE(form->PrintChosen());
    Names footer;
    for (const std::string& t : PrintedTexts(form->ppSaleRankedByCust)) footer.push_back(t);
    for (const std::string& t : c.shown) EXPECT_TRUE(Has(footer, t)) << t;
    for (const std::string& t : c.hidden) EXPECT_FALSE(Has(footer, t)) << t;
  }
  delete form;
}

TEST_F(InvoicedSales, CheckListChoiceEchoesTheTickedValues) {
  auto* form = ui::Create<TfrmSaleDetailByCustType>(nullptr);
  // The values are ticked for exclusion here, yet the echo is a plain list of them. It does not
  // say whether they are included or excluded. No print is needed, since MasterEcho reads the
  // group directly.
  Tick(*form->TypeGroup, {"RET", "WHO"}, false);
  EXPECT_EQ(form->MasterEcho(), "Type: RET, WHO");
  form->TypeGroup->SetMode(kModeAll);
  EXPECT_EQ(form->MasterEcho(), "Type: ALL");
  delete form;
}

TEST_F(InvoicedSales, RankedByCustomerWithoutInvoicesPrintsAZeroTotal) {
  auto* form = ui::Create<TfrmSaleRankedByCust>(nullptr);
  // January 2025 lies before every invoice in the fixture. The report still prints, with its
  // heading and a total of zero.
  SetDates(*form->DateGroup, kModeSome, base::EncodeDate(2025, 1, 1), base::EncodeDate(2025, 1, 31));
  ASSERT_TRUE(form->PrintChosen());
  EXPECT_TRUE(form->qryCustInv.IsEmpty());
  const Names texts = PrintedTexts(form->ppSaleRankedByCust);
  EXPECT_TRUE(Has(texts, "Sales Ranked By Customer"));
  EXPECT_TRUE(Has(texts, "Grand Total:"));
  EXPECT_TRUE(Has(texts, "$0.00"));
  delete form;
}

// "One" date: up to and including the date in most reports, that day only in the item and descriptor-type ones.
TEST_F(InvoicedSales, OneDateMeansUpToOrOnTheDay) {
  const base::TDateTime tenth = base::EncodeDate(2026, 3, 10);
  // Returns the line numbers sorted, so the comparison does not depend on how each report groups
  // or orders its rows.
  auto lines = [](db::TDataSet& q) {
    std::vector<int> v;
    for (q.First(); !q.Eof(); q.Next()) v.push_back(q.FieldByName("ITEMHUNO").AsInteger());
    std::sort(v.begin(), v.end());
    return v;
  };
  const std::vector<int> upTo{1, 3, 10}, onDay{1, 3};
  {
    auto* f = ui::Create<TfrmSaleDetailByCust>(nullptr);
    SetDates(*f->DateGroup, kModeOne, tenth);
    ASSERT_TRUE(f->PrintChosen());
    EXPECT_EQ(lines(f->qryDetail), upTo);
    delete f;
  }
  {
    auto* f = ui::Create<TfrmSaleDetailBySaleCode>(nullptr);
    SetDates(*f->DateGroup, kModeOne, tenth);
    ASSERT_TRUE(f->PrintChosen());
    EXPECT_EQ(lines(f->qryDetail), upTo);
    delete f;
  }
  {
    auto* f = ui::Create<TfrmSaleRankedByCust>(nullptr);
    SetDates(*f->DateGroup, kModeOne, base::EncodeDate(2026, 3, 5));
    ASSERT_TRUE(f->PrintChosen());
    // Beta's first invoice is dated the 10th, so up to the 5th there is Acme alone.
    EXPECT_EQ(Column(f->qryCustInv, "CUSTNAME"), (Names{"Acme"}));
    delete f;
  }
  {
    auto* f = ui::Create<TfrmSaleByItemCategory>(nullptr);
    SetDates(*f->DateGroup, kModeOne, tenth);
    ASSERT_TRUE(f->PrintChosen());
    EXPECT_EQ(lines(f->qryLines), upTo);
    delete f;
  }
  {
    auto* f = ui::Create<TfrmSaleByItemDescriptor>(nullptr);
    SetDates(*f->DateGroup, kModeOne, tenth);
    ASSERT_TRUE(f->PrintChosen());
    EXPECT_EQ(lines(f->qryLines), onDay);
    delete f;
  }
  {
    auto* f = ui::Create<TfrmSaleByDescriptorType>(nullptr);
    SetDates(*f->DateGroup, kModeOne, base::EncodeDate(2026, 3, 11));
    ASSERT_TRUE(f->PrintChosen());
    EXPECT_EQ(lines(f->qryLines), (std::vector<int>{5}));
    SetDates(*f->DateGroup, kModeOne, base::EncodeDate(2026, 3, 12));
    ASSERT_TRUE(f->PrintChosen());
    EXPECT_TRUE(lines(f->qryLines).empty());
    delete f;
  }
}

TEST_F(InvoicedSales, ItemsAndDescriptorsChooseTheirLines) {
  auto* form = ui::Create<TfrmSaleByItemDescriptor>(nullptr);
  SetDates(*form->DateGroup, kModeAll, {});
  const struct {
    const char *items, *itemFrom, *descs;
    std::vector<int> lines;
  } cases[] = {
      {kModeOne, "G", kModeNone, {6}},
      {kModeNone, "", kModeAll, {5}},
      {kModeAll, "", kModeNone, {1, 3, 4, 6, 10}},
      {kModeAll, "", kModeAll, {1, 3, 4, 5, 6, 10}},
  };
  for (const auto& c : cases) {
    form->ItemGroup->SetMode(c.items);
    form->ItemGroup->From->SetText(c.itemFrom);
    form->DescGroup->SetMode(c.descs);
    ASSERT_TRUE(form->PrintChosen());
    std::vector<int> got;
    for (form->qryLines.First(); !form->qryLines.Eof(); form->qryLines.Next())
      got.push_back(form->qryLines.FieldByName("ITEMHUNO").AsInteger());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.lines) << c.items << "/" << c.descs;
  }
  // The footer echoes the last choice: every item, every descriptor.
  Names footer = PrintedTexts(form->ppSaleByItemDescriptor);
  EXPECT_TRUE(Has(footer, "Item:"));
  EXPECT_TRUE(Has(footer, "Descriptor:"));
  EXPECT_TRUE(Has(footer, "ALL"));
  EXPECT_TRUE(Has(footer, "All Date"));
  // Both "None": an empty report, no statement run.
  form->ItemGroup->SetMode(kModeNone);
  form->DescGroup->SetMode(kModeNone);
  ASSERT_TRUE(form->PrintChosen());
  // The earlier prints on this form had opened the query, so finding it inactive shows that the
  // empty choice also closed it and left no old lines to print.
  EXPECT_FALSE(form->qryLines.Active());
  const Names texts = PrintedTexts(form->ppSaleByItemDescriptor);
  EXPECT_TRUE(Has(texts, "Sales By Item"));
  EXPECT_FALSE(Has(texts, "Reference ID Total"));
  delete form;
}

// Each report is printed while the array is being built, and the checks then run on the copied
// results. The expected page text defaults to "1 of 1". Just the profit report by customer states
// its own, as it runs to two pages on this data.
TEST_F(InvoicedSales, TheHeadingsNameThePageBeforeItsNumberOfPages) {
  const struct {
    const char* title;
    TPrinted printed;
    const char* firstPage = "1 of 1";
  } cases[] = {
      {"Sales Detail By Customer", PrintedOverAllDates<TfrmSaleDetailByCust>(&TfrmSaleDetailByCust::ppDetailReport)},
      {"Sales Detail By Customer Type",
       PrintedOverAllDates<TfrmSaleDetailByCustType>(&TfrmSaleDetailByCustType::ppDetailReport)},
      {"Sales Detail By Commission Code",
       PrintedOverAllDates<TfrmSaleDetailBySaleCode>(&TfrmSaleDetailBySaleCode::ppDetailReport)},
      {"Sales Ranked By Customer",
       PrintedOverAllDates<TfrmSaleRankedByCust>(&TfrmSaleRankedByCust::ppSaleRankedByCust)},
      {"Sales By Item",
       PrintedOverAllDates<TfrmSaleByItemDescriptor>(&TfrmSaleByItemDescriptor::ppSaleByItemDescriptor)},
      {"Sales Ranked By Item", PrintedOverAllDates<TfrmSaleRankedByItemDescriptor>(
                                   &TfrmSaleRankedByItemDescriptor::ppSaleRankedByItemDescriptor)},
      {"Sales By Item Category",
       PrintedOverAllDates<TfrmSaleByItemCategory>(&TfrmSaleByItemCategory::ppDetailReport)},
      {"Sales By Descriptor Type",
       PrintedOverAllDates<TfrmSaleByDescriptorType>(&TfrmSaleByDescriptorType::ppDetailReport)},
      {"Profit Margin Detail By Customer",
       PrintedOverAllDates<TfrmProfitDetailByCust>(&TfrmProfitDetailByCust::ppProfitDetailByCust), "1 of 2"},
      {"Profit Margin Detail By Item",
       PrintedOverAllDates<TfrmProfitMarginDetailByItem>(&TfrmProfitMarginDetailByItem::ppProfitMarginDetailByItem)},
  };
  for (const auto& c : cases) {
    const Names& texts = c.printed.Texts;
    EXPECT_TRUE(Has(texts, c.title)) << c.title << testing::PrintToString(texts);
    EXPECT_TRUE(Has(texts, "Page:")) << c.title;
    EXPECT_TRUE(Has(texts, c.firstPage)) << c.title << testing::PrintToString(texts);
    // The label "Page:" and the count are separate texts, so the joined wording must not turn up.
    EXPECT_FALSE(Has(texts, "Page 1 of 1")) << c.title;
    // The heading stays inside the margins, on the portrait pages (ranked by customer) too.
    EXPECT_LE(c.printed.HeadingRightMm, c.printed.PrintableWidthMm) << c.title;
    // So do its columns and every text printed on its pages.
    EXPECT_LE(c.printed.BodyRightMm, c.printed.PrintableWidthMm) << c.title;
    EXPECT_LE(c.printed.PastRightMarginMm, 0) << c.title;
    EXPECT_EQ(c.printed.Overlaps, Names{}) << c.title;
  }
}

// The print date and page stand inside the margins whichever of A4 and Letter the company prints on, portrait and
// landscape alike.
TEST_F(InvoicedSales, TheHeadingsDateAndPageFitTheMarginsOfEitherPaper) {
  // The paper size is shared by all reports and is put back at the end. The checks in between are
  // EXPECTs, which do not leave the test early, so a failed one does not skip that step.
  const std::string kept = coreui::ReportPrintSettings().GlobalPaperSize;
  for (const char* paper : {"A4", "Letter"}) {
    // Set before the forms are created, since the reports are created and printed within the array
    // below.
    coreui::ReportPrintSettings().GlobalPaperSize = paper;
    const struct {
      const char* title;
      TPrinted printed;
    } cases[] = {
        {"Sales Ranked By Customer",
         PrintedOverAllDates<TfrmSaleRankedByCust>(&TfrmSaleRankedByCust::ppSaleRankedByCust)},
        {"Sales Detail By Customer", PrintedOverAllDates<TfrmSaleDetailByCust>(&TfrmSaleDetailByCust::ppDetailReport)},
    };
    for (const auto& c : cases) {
      EXPECT_LE(c.printed.HeadingRightMm, c.printed.PrintableWidthMm) << c.title << " on " << paper;
      EXPECT_LE(c.printed.PastRightMarginMm, 0) << c.title << " on " << paper;
      EXPECT_TRUE(Has(c.printed.Texts, "Page:")) << c.title << " on " << paper;
    }
  }
  coreui::ReportPrintSettings().GlobalPaperSize = kept;
}

// From holds G and Thru holds W. Searching for G shows that the lookup starts from the From code
// and not from the field that was double-clicked.
TEST_F(InvoicedSales, TheThruItemLookupSearchesFromTheFromCodeAndACancelKeepsTheThruCode) {
  auto* form = ui::Create<TfrmSaleByItemDescriptor>(nullptr);
  form->ItemGroup->SetMode(kModeSome);
  const struct {
    bool ok;
    const char* thruAfter;
  } cases[] = {{false, "W"}, {true, "G"}};
  for (const auto& c : cases) {
    form->ItemGroup->From->SetText("G");
    form->ItemGroup->Thru->SetText("W");
    std::string searched;
    testing_support::TModalScript modal;
    // The answer has to be in place before the double-click, because the lookup is modal and runs
    // inside that call. If it never opened, the searched text would stay empty and the comparison
    // below would fail.
    modal.On<coreui::TfrmqryLookup>([&](coreui::TfrmqryLookup& f) {
      searched = f.feSearchText->Text();
      EXPECT_EQ(f.Caption(), "Select an item Code");
      if (c.ok) {
        f.qrySearch_.Locate("ITEMCODE", std::string("G"));
        f.bbnOk->Click();
      } else {
        f.bbnCancel->Click();
      }
    });
    form->ItemGroup->Thru->UserDblClick();
    EXPECT_EQ(searched, "G") << c.ok;
    EXPECT_EQ(form->ItemGroup->Thru->Text(), c.thruAfter) << c.ok;
    EXPECT_EQ(form->ItemGroup->From->Text(), "G") << c.ok;
  }
  delete form;
}

TEST_F(InvoicedSales, RankedByItemSumsPerReferenceLargestFirst) {
  auto* form = ui::Create<TfrmSaleRankedByItemDescriptor>(nullptr);
  SetDates(*form->DateGroup, kModeAll, {});
  ASSERT_TRUE(form->PrintChosen());
  EXPECT_EQ(Column(form->memRanked, "REFID"), (Names{"W", "G", "D1"}));
  EXPECT_EQ(Numbers(form->memRanked, "SUM"), (std::vector<double>{100 + 40 + 50 + 337.5, 500, 112.5}));
  const Names texts = PrintedTexts(form->ppSaleRankedByItemDescriptor);
  EXPECT_TRUE(Has(texts, "Total - All Reference ID's"));
  EXPECT_TRUE(Has(texts, "$1,140.00"));
  delete form;
}

TEST_F(InvoicedSales, CategorySummaryChoosesCategoriesAndRoundsQuantitiesHalfToEven) {
  // Two more CATA lines on a printed actual-quantity invoice: 0.5 and 2.5 round to 0 and 2.
  Invoice(8, "J1", 4, "Acme", "2026-03-10", 100, 0, 0, 0);
  Line(20, "J1", 4, "W", "Stock", "Stock", 0.5, 5, 0);
  Line(21, "J1", 4, "W", "Stock", "Stock", 2.5, 25, 0);
  auto* form = ui::Create<TfrmSaleByItemCategory>(nullptr);
  SetDates(*form->DateGroup, kModeAll, {});
  form->Filters->ckTax->SetChecked(true);
  form->Choice->rbSummary->SetChecked(true);
  // Choosing the summary clears the tax box but leaves the filters visible, so tax can be ticked
  // again afterwards.
  EXPECT_FALSE(form->Filters->ckTax->Checked());
  EXPECT_TRUE(form->Filters->Box->Visible());
  const struct {
    bool include;
    Names ticked, categories;
  } cases[] = {
      {true, {}, {}},
      {false, {}, {"CATA", "CATB"}},
      {true, {"CATB"}, {"CATB"}},
  };
  // Nothing ticked means opposite things in the two modes: including none gives an empty summary,
  // and excluding none gives every category.
  for (const auto& c : cases) {
    Tick(*form->CategoryGroup, c.ticked, c.include);
    ASSERT_TRUE(form->PrintChosen());
    Names got = Column(form->memSummary, "CATEGORY");
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.categories);
  }
  form->CategoryGroup->SetMode(kModeAll);
  ASSERT_TRUE(form->PrintChosen());
  ASSERT_TRUE(form->memSummary.Locate("CATEGORY", base::Variant("CATA")));
  // W lines: 2, 1, 2, 1 (fixed 2 x 50 %), 0.5 -> 0, 2.5 -> 2.
  EXPECT_EQ(form->memSummary.FieldByName("Qty").AsInteger(), 2 + 1 + 2 + 1 + 0 + 2);
  // The sum 8 shows that each line is rounded before adding. The unrounded quantities come to 9,
  // and rounding halves upwards would give 10.
  EXPECT_EQ(form->memSummary.FieldByName("ItemCount").AsInteger(), 6);
  EXPECT_NEAR(form->memSummary.FieldByName("TotalSum").AsFloat(), 100 + 40 + 50 + 337.5 + 5 + 25, 1e-9);
  EXPECT_NEAR(form->memSummary.FieldByName("TAX").AsFloat(), 10 + 5 + 1000 * 0.9 * 15 / 400, 1e-9);
  delete form;
}

// The three forms stay open through all four combinations, so a column hidden by one print has to
// come back when a later one asks for it.
TEST_F(InvoicedSales, TaxAndShippingColumnsShowAsTheFiltersSay) {
  auto* cust = ui::Create<TfrmSaleDetailByCust>(nullptr);
  auto* cat = ui::Create<TfrmSaleByItemCategory>(nullptr);
  auto* ranked = ui::Create<TfrmSaleRankedByCust>(nullptr);
  for (TInvoicedSalesForm* f : std::initializer_list<TInvoicedSalesForm*>{cust, cat, ranked})
    f->DateGroup->SetMode(kModeAll);
  // Chosen before the loop, because switching to the summary clears the tax box and would undo a
  // tick made earlier.
  cat->Choice->rbSummary->SetChecked(true);
  for (bool tax : {false, true})
    for (bool shipping : {false, true}) {
      SCOPED_TRACE(std::to_string(tax) + "/" + std::to_string(shipping));
      cust->Filters->ckTax->SetChecked(tax);
      ASSERT_TRUE(cust->PrintChosen());
      Names texts = PrintedTexts(cust->ppDetailReport);
      EXPECT_EQ(Has(texts, "Tax"), tax);
      EXPECT_EQ(Has(texts, "Line Total"), tax);
      cat->Filters->ckTax->SetChecked(tax);
      cat->Filters->ckShipping->SetChecked(shipping);
      ASSERT_TRUE(cat->PrintChosen());
      texts = PrintedTexts(cat->ppSummaryReport);
      EXPECT_EQ(Has(texts, "Tax"), tax);
      EXPECT_EQ(Has(texts, "Shipping"), shipping);
      ranked->Filters->ckTax->SetChecked(tax);
      ranked->Filters->ckShipping->SetChecked(shipping);
      ASSERT_TRUE(ranked->PrintChosen());
      texts = PrintedTexts(ranked->ppSaleRankedByCust);
      EXPECT_EQ(Has(texts, "Tax"), tax);
      EXPECT_EQ(Has(texts, "Shipping"), shipping);
    }
  delete cust;
  delete cat;
  delete ranked;
}

// The menu item opens the form's one instance; opening it again keeps that one.
template <class Form>
void ExpectMenuOpensOnce(const char* item, const char* caption) {
  SCOPED_TRACE(item);
  const shell::TMenuCommand* command = shell::FindMenuCommand(item);
  ASSERT_NE(command, nullptr);
  (*command)(nullptr);
  // The command returns nothing, so the form is found through the lookup of open report forms,
  // which knows it by its type.
  Form* open = OpenReportForm<Form>();
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->Caption(), caption);
  (*command)(nullptr);
  // Comparing pointers shows that the second call created no new form. After the delete the lookup
  // must return null, or a later menu click would be handed a form that no longer exists.
  EXPECT_EQ(OpenReportForm<Form>(), open);
  delete open;
  EXPECT_EQ(OpenReportForm<Form>(), nullptr);
}

TEST_F(InvoicedSales, MenuItemsOpenTheirReports) {
  // Cleared before and after, so the commands found are those installed here and none remain
  // registered for other tests.
  shell::ClearMenuCommands();
  InstallSalesReportCommands();
  ExpectMenuOpensOnce<TfrmSaleDetailByCust>("SalesbyCustomer1", "Sales By Customer");
  ExpectMenuOpensOnce<TfrmSaleDetailByCustType>("SalesbyCustomerType1", "Sales By Customer Type");
  ExpectMenuOpensOnce<TfrmSaleDetailBySaleCode>("SalesbySalesCode2", "Sales By Commission Code");
  ExpectMenuOpensOnce<TfrmSaleRankedByCust>("SalesRankedbyCustomer2", "Sales Ranked By Customer");
  ExpectMenuOpensOnce<TfrmSaleByItemDescriptor>("SalesbyItemDescriptor1", "Sales By Item");
  ExpectMenuOpensOnce<TfrmSaleRankedByItemDescriptor>("SalesRankedbyItemDescriptor1", "Sales Ranked By Item");
  ExpectMenuOpensOnce<TfrmSaleByItemCategory>("SalesbyItemCategory1", "Sales By Item Category");
  ExpectMenuOpensOnce<TfrmSaleByDescriptorType>("SalesbyDescriptorType1", "Sales By Descriptor Type");
  shell::ClearMenuCommands();
}

}  // namespace
