// The sales-order invoices view: the invoice-date group with All, the further line types and the Freeform box, the
// commission-code lists, and the two standard definitions over printed invoices.
#include "areas/analysis/sales/so_invoices_dv.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "areas/analysis/sales/sales_report_commands.h"
#include "areas/analysis/sales/tests/cascade_dv_test_support.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/data/tests/query_holder_fixture.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace so_invoices_dv_test {

using analysis::TfrmSalesOrderInvoicesDataView;
using base::Variant;
using coreui::TfrmDataViewGridScreen;
using namespace cascade_dv_test;

// Each test runs on a small set of orders whose rows differ in one respect, so an expected list
// shows which rule let a row in or kept it out. INV3 and INV7 are drafts, INV5 belongs to a
// customer without a CUST row, and INV6 is dated well before the others. Changing a row here
// shifts expectations in several tests at once.
class SOInvoicesDVTest : public core_tests::QueryHolderTest {
 protected:
  void SetUp() override {
    QueryHolderTest::SetUp();
    core::FreeDecimalSettings();
    core::FreeVyxSystemSettings();
    // Today is pinned so that the view's default dates stay put: the June 2026 invoices fall
    // inside them and INV6 of January 2025 falls outside.
    coreui::SetDVTodayForTesting([] { return base::EncodeDate(2026, 6, 30); });
    for (const char* t : {"SO", "COUNTER", "DR"})
      Exec("insert into JOBTYPE (JOBTYPE, DESCRIPT, CLASSGROUP) values (?, ?, 'Sales Orders')", {t, t});
    // INCOME is updated, not inserted, so its row has to be in the base database already; an
    // update of a missing row would change nothing and raise no error.
    Exec("update JOBTYPE set CLASSGROUP = 'Sales Orders' where JOBTYPE = 'INCOME'");
    for (const char* t : {"Retail", "Trade"})
      Exec("update or insert into CUSTTYPE (CUSTTYPE) values (?) matching (CUSTTYPE)", {t});
    for (const char* c : {"HARD", "SOFT", "DRAFTCAT", "SVCCAT"})
      Exec("update or insert into ICATEG (CATEGORY, DESCRIPT) values (?, ?) matching (CATEGORY)", {c, c});
    for (const char* c : {"C1", "O'K", "DC"}) Exec("insert into SALECODE (CODE, DESCRIPT) values (?, ?)", {c, c});
    Customer("ACME", "Retail");
    Customer("O'Brien", "Trade");
    Customer("Drafty", "Retail");
    Item("BOLT", "HARD");
    Item("NUT", "SOFT");
    Item("WIDGET", "DRAFTCAT");
    // SVC and FREIGHT are both descriptors, but the SHIP type makes FREIGHT a shipping line: it
    // stays out of the descriptor list and its category FRT out of the category list.
    Exec("insert into DESCRIPT (ID, DESCRIPT, CATEGORY, TYPES) values ('SVC', 'Service', 'SVCCAT', 'Service')");
    Exec("insert into DESCRIPT (ID, DESCRIPT, CATEGORY, TYPES) values ('FREIGHT', 'Freight', 'FRT', 'SHIP')");

    Order("J1", "SO", "ACME", "C1");
    Invoice(1, "J1", "INV1", "Printed", "2026-06-10", "ACME");
    InvLine(11, "J1", 1, "Stock", "Stock", "BOLT", 100, 60);
    InvLine(12, "J1", 1, "Stock", "Stock", "NUT", 50, 30);
    InvLine(13, "J1", 1, "Descriptor", "SHIP", "FREIGHT", 20, 5);
    // WIDGET and its category DRAFTCAT occur on this draft alone, so finding them in a pick list
    // proves that drafts feed the lists.
    Invoice(3, "J1", "INV3", "Draft", "2026-06-15", "ACME");
    InvLine(31, "J1", 3, "Stock", "Stock", "WIDGET", 10, 1);
    Invoice(6, "J1", "INV6", "Printed", "2025-01-05", "ACME");
    InvLine(61, "J1", 6, "Stock", "Stock", "BOLT", 10, 1);
    Order("J2", "SO", "O'Brien", "O'K");
    Invoice(2, "J2", "INV2", "Printed", "2026-06-12", "O'Brien");
    // The trailing arguments are old price 10, quantity 3 and discount 5, the inputs of the
    // discount total checked in the detail test.
    InvLine(21, "J2", 2, "Descriptor", "Service", "SVC", 200, 150, 10, 3, 5);
    // A price of 0 here and a cost of 0 on the next line are the two divisors that margin and
    // markup can't use.
    InvLine(22, "J2", 2, "Stock", "Stock", "NUT", 0, 10);
    InvLine(23, "J2", 2, "Descriptor", "Service", "SVC", 40, 0);
    Order("J3", "COUNTER", "ACME", "");
    Invoice(4, "J3", "INV4", "Printed", "2026-06-14", "ACME");
    InvLine(41, "J3", 4, "Freeform", "Freeform", "MISC", 5, 1);
    // Ghost never gets a CUST row, so INV5 is missing from the views and Ghost from the customer
    // list, although the invoice is printed.
    Order("J4", "SO", "Ghost", "C1");
    Invoice(5, "J4", "INV5", "Printed", "2026-06-14", "Ghost");
    InvLine(51, "J4", 5, "Stock", "Stock", "BOLT", 5, 1);
    // The type DR, the customer Drafty and the code DC are used by this draft-only order and by no
    // other.
    Order("J5", "DR", "Drafty", "DC");
    Invoice(7, "J5", "INV7", "Draft", "2026-06-14", "Drafty");
    InvLine(71, "J5", 7, "Stock", "Stock", "BOLT", 5, 1);
    Order("J6", "INCOME", "ACME", "");
    Invoice(8, "J6", "INV8", "Printed", "2026-06-20", "ACME");
    InvLine(81, "J6", 8, "Stock", "Stock", "BOLT", 5, 1);
  }
  void TearDown() override {
    coreui::SetDVTodayForTesting({});
    core::FreeDecimalSettings();
    core::FreeVyxSystemSettings();
    QueryHolderTest::TearDown();
  }
  void Exec(const std::string& sql, const std::vector<Variant>& values = {}) { Company().Execute(sql, values); }
  void Customer(const std::string& name, const std::string& type) {
    Exec("insert into CUST (CUSTNAME, TRADINGNAME, TYPES) values (?, ?, ?)", {name, name + " Ltd", type});
  }
  void Item(const std::string& code, const std::string& cat) {
    Exec(
        "insert into ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, CATEGORY, ITEMSTATUS, CUSTMADE, UOM) values (?, ?, ?, "
        "?, 'Active', 'F', 'EA')",
        {code, code, "Desc " + code, cat});
  }
  // An empty code is stored as null rather than as an empty string, and such an order adds no
  // entry to the commission-code list.
  void Order(const std::string& no, const std::string& type, const std::string& cust, const std::string& code) {
    Exec("insert into JOBS (JOBNO, JOBNAME, JOBTYPE, CUSTNAME, SCUSTNAME, UFIELD2) values (?, ?, ?, ?, ?, ?)",
         {no, "Order " + no, type, cust, cust, code.empty() ? Variant::Null() : Variant(code)});
  }
  // The reference number doubles as SERNO, so lines must pass the same number to belong to the
  // invoice. NETT, TAX and AMOUNT are fixed at 1, 2 and 3, which keeps them apart from totals
  // added up from the lines.
  void Invoice(double refNo, const std::string& job, const std::string& number, const std::string& status,
               const std::string& date, const std::string& cust) {
    Exec(
        "insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, CUSTNAME, SCUSTNAME, STATUS, INVUNINO, INVDATE, NETT, TAX, "
        "AMOUNT) values (?, ?, ?, '0', ?, ?, ?, ?, cast(? as date), 1, 2, 3)",
        {refNo, job, refNo, cust, cust, status, number, date});
  }
  // Writes the order line and its invoice line under one number. That number is also the SORTNO,
  // which is how the tests tell lines apart in the detail view.
  void InvLine(double no, const std::string& job, double serNo, const std::string& lineType, const std::string& types,
               const std::string& ref, double extPrice, double extCost, double oldPrice = 0, double qty = 1,
               double discount = 0) {
    Exec("insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, TYPES, REFID, QTY) values (?, ?, ?, ?, ?, ?, ?)",
         {no, job, no, lineType, types, ref, qty});
    Exec(
        "insert into INVDETL (ITEMHUNO, JOBNO, SERNO, SUBNO, INVDETLNO, SORTNO, LINETYPE, TYPES, REFID, DESCRIPT, QTY, "
        "EXTPRICE, EXTCOST, OLDPRICE, DISCOUNTPRICE, TAX) values (?, ?, ?, '0', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
        {no, job, serNo, no, no, lineType, types, ref, "Line " + ref, qty, extPrice, extCost, oldPrice, discount});
  }

  ui::TOwned<TfrmSalesOrderInvoicesDataView> Open() {
    ui::TOwned<TfrmSalesOrderInvoicesDataView> f(ui::Create<TfrmSalesOrderInvoicesDataView>(&ui::Application()));
    f->Show();
    return f;
  }
  testing_support::TScriptedDialogs dialogs;
  testing_support::TModalScript modal;
  // Declared after modal because it is built from it, and members are constructed in the order of
  // their declaration.
  cascade_dv_test::TViewRows views{modal};
};

TEST_F(SOInvoicesDVTest, TheSummaryTotalsPrintedInvoicesOfKnownCustomers) {
  analysis::InstallSalesReportCommands();
  bool shown = false;
  // The handler has to close the form itself, as the menu command shows it modally and would not
  // return otherwise.
  modal.On<TfrmSalesOrderInvoicesDataView>([&](TfrmSalesOrderInvoicesDataView& f) {
    shown = true;
    EXPECT_EQ(f.Caption(), "Sales Order Invoices Data View");
    EXPECT_EQ(f.InvDate.lblFrom->Caption(), "As of");
    f.btnClose->Click();
  });
  (*shell::FindMenuCommand("mnuSalesOrderInvoicesDV"))(nullptr);
  // Without this flag the test would pass even if the form never opened, since the expectations in
  // the handler would not run.
  EXPECT_TRUE(shown);

  auto f = Open();
  // Draft invoices count for the lists.
  EXPECT_EQ(ListOf(*f->SOType.chkList), (Names{"COUNTER", "DR", "INCOME", "SO"}));
  EXPECT_EQ(ListOf(*f->Customer.chkList), (Names{"ACME", "Drafty", "O'Brien"}));
  EXPECT_EQ(ListOf(*f->Last.chkList), (Names{"C1", "DC", "O'K"}));
  // Neither drafts nor an invoice without its customer row are shown; counter and INCOME orders are.
  const std::vector<Row> rows = views.View(*f);
  EXPECT_EQ(views.viewName, "SalesOrderInvoicesSummary");
  views.ExpectFieldsSelected();
  // The drafts INV3 and INV7 drop out, INV5 for its missing customer, and INV6 for its date.
  EXPECT_EQ(Column(rows, "INVUNINO"), (Names{"INV1", "INV2", "INV4", "INV8"}));
  const Row& inv1 = RowOf(rows, "INVUNINO", "INV1");
  // BOLT 100 and NUT 50 make 150; the freight line's 20 is counted as shipping instead.
  EXPECT_DOUBLE_EQ(Num(inv1, "SUBTOTAL"), 150);
  EXPECT_DOUBLE_EQ(Num(inv1, "SHIPPING"), 20);
  // BOLT 60 and NUT 30 make 90, so the freight line's own cost of 5 is not part of it.
  EXPECT_DOUBLE_EQ(Num(inv1, "TOTAL_COST"), 90);
  EXPECT_DOUBLE_EQ(Num(RowOf(rows, "INVUNINO", "INV4"), "SHIPPING"), 0);
  EXPECT_EQ(inv1.at("UFIELD2"), "C1");
  EXPECT_EQ(inv1.at("CUSTTYPE"), "Retail");

  // A customer and a commission code with quotes in them.
  f->Customer.rbOne->SetChecked(true);
  f->Customer.edt->SetText("O'Brien");
  EXPECT_EQ(Column(views.View(*f), "INVUNINO"), Names{"INV2"});
  // The customer goes back to All first, so that the commission code alone has to single out INV2,
  // once as a ticked entry and once as typed text.
  f->Customer.rbAll->SetChecked(true);
  f->Last.rbSome->SetChecked(true);
  Tick(*f->Last.chkList, "O'K");
  EXPECT_EQ(Column(views.View(*f), "INVUNINO"), Names{"INV2"});
  f->Last.rbOne->SetChecked(true);
  f->Last.edt->SetText("O'K");
  EXPECT_EQ(Column(views.View(*f), "INVUNINO"), Names{"INV2"});
}

TEST_F(SOInvoicesDVTest, WithTheInvoiceDateOnAllNoDateCountsAnywhere) {
  auto f = Open();
  f->InvDate.rbAll->SetChecked(true);
  EXPECT_FALSE(f->InvDate.edtFrom->Visible());
  // Both dates are emptied to show that All neither asks for them nor filters by them.
  f->InvDate.edtFrom->SetNull();
  f->InvDate.edtThru->SetNull();
  Leave(*f, f->InvDate.rbAll, f->SOType.rbAll);
  // INV6 leads because the rows run by invoice date; sorted by number it would come fourth.
  EXPECT_EQ(Column(views.View(*f), "INVUNINO"), (Names{"INV6", "INV1", "INV2", "INV4", "INV8"}));
  Detail(*f);
  EXPECT_EQ(ListOf(*f->Item.chkList), (Names{"BOLT", "NUT", "WIDGET"}));
  // There is one entry per stock line, hence INV1 twice. INV2 appears once, for NUT, because its
  // service lines need the descriptor box, and INV4 has nothing but a free-form line.
  EXPECT_EQ(Column(views.View(*f), "INVUNINO"), (Names{"INV6", "INV1", "INV1", "INV2", "INV8"}));
  // Range with the dates emptied speaks.
  f->btnBack->Click();
  f->InvDate.rbRange->SetChecked(true);
  // The message must be announced before the click that raises it. Both dates are empty at this
  // point, and the Thru date is the one reported.
  dialogs.Expect(ui::TMsgDlgType::mtError, "A valid \"Thru\" Invoice Date is required", ui::mrOk);
  f->btnNext->Click();
}

TEST_F(SOInvoicesDVTest, TheDetailComputesMarginsMarkupsAndDiscountsAndPicksLineTypes) {
  auto f = Open();
  Detail(*f);
  f->chkDesc->SetChecked(true);
  std::vector<Row> rows = views.View(*f);
  EXPECT_EQ(views.viewName, "SalesOrderInvoicesDetail");
  views.ExpectFieldsSelected();
  const Row& svc = RowOf(rows, "SORTNO", "21");
  // Margin is profit over price, (200 - 150) / 200 = 25 percent; markup is profit over cost, 50 /
  // 150 = 33.333 percent.
  EXPECT_DOUBLE_EQ(Num(svc, "MARGIN"), 25);
  EXPECT_NEAR(Num(svc, "MARKUP"), 33.333, 0.001);
  // Old price 10 times quantity 3 is 30, and 5 percent of that is 1.5.
  EXPECT_DOUBLE_EQ(Num(svc, "DISCOUNTTOTAL"), 1.5);
  EXPECT_EQ(svc.at("LINETYPE"), "Descriptor");
  EXPECT_EQ(svc.at("CATEGORY"), "SVCCAT");
  EXPECT_EQ(svc.at("REFIDDESCRIPT"), "SVC - Service");
  // With a price of 0 the margin can't be divided out and is given as -100; in the same way a cost
  // of 0 gives a markup of 100.
  EXPECT_DOUBLE_EQ(Num(RowOf(rows, "SORTNO", "22"), "MARGIN"), -100);
  EXPECT_DOUBLE_EQ(Num(RowOf(rows, "SORTNO", "23"), "MARKUP"), 100);
  EXPECT_EQ(RowOf(rows, "SORTNO", "11").at("CATEGORY"), "HARD");
  // Counter and INCOME orders are among the lines; shipping and free-form lines are not asked for.
  EXPECT_EQ(Column(rows, "SORTNO"), (Names{"11", "12", "21", "22", "23", "81"}));

  f->chkItem->SetChecked(false);
  f->chkDesc->SetChecked(false);
  f->chkShipping->SetChecked(true);
  rows = views.View(*f);
  EXPECT_EQ(Column(rows, "SORTNO"), Names{"13"});
  // The line is stored with LINETYPE Descriptor and TYPES SHIP; the view shows it as Ship, and
  // ticking descriptors alone did not bring it in.
  EXPECT_EQ(rows.front().at("LINETYPE"), "Ship");
}

TEST_F(SOInvoicesDVTest, TheFreeformBoxFollowsTheLastNextAndStillCountsWhenHidden) {
  auto f = Open();
  EXPECT_FALSE(f->chkFreeform->Visible());
  Detail(*f);
  EXPECT_TRUE(f->FreeformLines);
  EXPECT_TRUE(f->chkFreeform->Visible());
  f->chkFreeform->SetChecked(true);
  f->chkItem->SetChecked(false);
  EXPECT_EQ(Column(views.View(*f), "SORTNO"), Names{"41"});
  f->btnBack->Click();
  EXPECT_FALSE(f->chkFreeform->Visible());
  f->Customer.rbOne->SetChecked(true);
  f->Customer.edt->SetText("O'Brien");
  // O'Brien's invoice has no free-form line, so this Next hides the box but leaves its tick in
  // place.
  f->btnNext->Click();
  EXPECT_FALSE(f->FreeformLines);
  EXPECT_FALSE(f->chkFreeform->Visible());
  EXPECT_TRUE(f->chkFreeform->Checked());
  // The hidden tick passes the line-type check.
  EXPECT_TRUE(views.View(*f).empty());
  f->btnReset->Click();
  EXPECT_FALSE(f->chkFreeform->Checked());
  EXPECT_FALSE(f->chkShipping->Checked());
  EXPECT_TRUE(f->chkItem->Checked());
}

TEST_F(SOInvoicesDVTest, ACommissionCodeNarrowsTheLinePageAndAnUnusedOneIsCleared) {
  auto f = Open();
  f->Last.rbOne->SetChecked(true);
  f->Last.edt->SetText("C1");
  Detail(*f);
  EXPECT_EQ(ListOf(*f->ItemCat.chkList), (Names{"DRAFTCAT", "HARD", "SOFT"}));
  EXPECT_EQ(ListOf(*f->Item.chkList), (Names{"BOLT", "NUT", "WIDGET"}));
  // The one descriptor line on a C1 order is freight, which this list leaves out.
  EXPECT_TRUE(ListOf(*f->Desc.chkList).empty());
  f->btnBack->Click();
  f->Last.rbAll->SetChecked(true);
  f->btnNext->Click();
  EXPECT_EQ(ListOf(*f->ItemCat.chkList), (Names{"DRAFTCAT", "HARD", "SOFT", "SVCCAT"}));
  EXPECT_EQ(ListOf(*f->Desc.chkList), Names{"SVC"});
  f->btnBack->Click();

  // A code no longer used on the chosen customer's orders is cleared on leaving the customer group.
  f->SetActiveControl(f->Customer.rbOne);
  f->Last.rbOne->SetChecked(true);
  f->Last.edt->SetText("O'K");
  f->Customer.rbOne->SetChecked(true);
  f->Customer.edt->SetText("ACME");
  f->SetActiveControl(f->Last.rbOne);
  EXPECT_EQ(f->Last.edt->Text(), "");
  // ACME's other orders, J3 and J6, have no code, so C1 is all that remains.
  EXPECT_EQ(ListOf(*f->Last.chkList), Names{"C1"});
  // The lookup behind the edit is narrowed together with the list: O'K is no longer found, and an
  // empty search matches just C1.
  EXPECT_EQ(f->LastLookup->SearchContains("O'"), 0);
  EXPECT_EQ(f->LastLookup->SearchContains(""), 1);
}

}  // namespace so_invoices_dv_test
