// The shipments view: the two-page cascading criteria screen, its dependent lists and checks, and the summary and
// detail views over shipments of sales orders.
#include "areas/analysis/sales/shipments_dv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "areas/analysis/sales/sales_report_commands.h"
#include "areas/analysis/sales/tests/cascade_dv_test_support.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/data/tests/query_holder_fixture.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/ui/check_lists.h"
#include "testing/ui/ui_script.h"

namespace shipments_dv_test {

using analysis::TfrmShipmentsDV;
using base::Variant;
using coreui::TfrmDataViewGridScreen;
using namespace cascade_dv_test;

// Seeds orders, shipments and invoices whose dates and quantities the tests check as worked
// numbers, and pins today to 30 June 2026. The rows come in pairs that differ in one respect, such
// as a printed and a draft invoice, so changing a seeded value usually changes the expected lists
// of several tests at once.
class ShipmentsDVTest : public core_tests::QueryHolderTest {
 protected:
  void SetUp() override {
    QueryHolderTest::SetUp();
    // Settings held from an earlier test are dropped, so that the values in this test's SETUP row
    // are the ones read.
    core::FreeDecimalSettings();
    core::FreeVyxSystemSettings();
    coreui::SetDVTodayForTesting([] { return base::EncodeDate(2026, 6, 30); });
    Exec("update SETUP set DECIMAL_INV_QTY = null");
    // COUNTER and Counter are two separate types that differ only in letter case; the lists must
    // offer both and keep their ticks apart.
    for (const char* t : {"SO", "COUNTER", "Counter"})
      Exec("insert into JOBTYPE (JOBTYPE, DESCRIPT, CLASSGROUP) values (?, ?, 'Sales Orders')", {t, t});
    Exec("insert into JOBTYPE (JOBTYPE, DESCRIPT, CLASSGROUP) values ('MAKE', 'Make', 'Make Jobs')");
    // The matching clause lets this run whether or not the customer type is already in the table,
    // where a plain insert could meet a duplicate.
    for (const char* t : {"Retail", "Trade"})
      Exec("update or insert into CUSTTYPE (CUSTTYPE) values (?) matching (CUSTTYPE)", {t});
    Customer("ACME", "Retail");
    Customer("O'Brien", "Trade");
    Customer("Zeta", "Retail");
    Item("BOLT", "HARD", "Active", "F");
    Item("NUT", "SOFT", "Active", "F");
    Item("OLD", "HARD", "In-Active", "F");
    Item("CUSTOM", "HARD", "Active", "T");
    // SVC shares the category HARD with the item BOLT, which is why HARD is later expected twice
    // in the category list. FREIGHT has the type SHIP and stands for a shipping charge, so its
    // category FRT must not be offered.
    Exec("insert into DESCRIPT (ID, DESCRIPT, CATEGORY, TYPES) values ('SVC', 'Service', 'HARD', 'Service')");
    Exec("insert into DESCRIPT (ID, DESCRIPT, CATEGORY, TYPES) values ('FREIGHT', 'Freight', 'FRT', 'SHIP')");

    // S1: shipped 3 days after its promise, invoiced and printed, with a shipping charge.
    Order("S1", "SO", "ACME", "2026-06-10", "2026-06-01");
    // Sub number 0 ties this shipment to invoice INV-1, and sub number 1 ties the second shipment
    // to INV-2.
    Ship(100, "S1", "2026-06-13", "S1-1", "T", "0");
    Line(11, "S1", "Stock", "Stock", "BOLT", 10, "2026-06-12");
    ShipLine(1001, 100, "S1", 11, 1, "BOLT", 4, 4, 10);
    Line(12, "S1", "Descriptor", "Service", "SVC", 1, "2026-06-14");
    ShipLine(1002, 100, "S1", 12, 2, "SVC", 1.23456789, 1, 1);
    // The last argument links the charge of 15 plus 1.5 tax to shipment 100, from which the
    // summary takes its freight amounts.
    Line(13, "S1", "Descriptor", "SHIP", "FREIGHT", 1, "2026-06-14", 15, 1.5, 100);
    ShipLine(1003, 100, "S1", 13, 3, "FREIGHT", 1, 1, 1);
    Invoice(1, "S1", "0", "Printed", "INV-1");
    // A second shipment of S1 whose invoice is not printed.
    Ship(101, "S1", "2026-06-14", "S1-2", "T", "1");
    // One more BOLT goes out after the 4 of the first shipment, so the shipped-to-date quantity is
    // 5 of 10.
    ShipLine(1011, 101, "S1", 11, 1, "BOLT", 1, 5, 10);
    Invoice(2, "S1", "1", "Draft", "INV-2");
    // S2: a day early, not yet marked shipped though an invoice is printed; more shipped than ordered.
    Order("S2", "SO", "O'Brien", "2026-06-20", "2026-06-15");
    // The apostrophe in S2'1, like the one in O'Brien, runs through the lists, edits and lookups
    // of the tests below.
    Ship(200, "S2", "2026-06-19", "S2'1", "F", "0");
    Line(21, "S2", "Stock", "Stock", "NUT", 10, "2026-06-25");
    ShipLine(2001, 200, "S2", 21, 1, "NUT", 12, 12, 10);
    // OLD is inactive and CUSTOM is custom-made. Neither is offered in the item list, yet both
    // shipped lines must still appear in the detail view.
    Line(22, "S2", "Stock", "Stock", "OLD", 1, "2026-06-25");
    ShipLine(2002, 200, "S2", 22, 2, "OLD", 1, 1, 1);
    Line(23, "S2", "Stock", "Stock", "CUSTOM", 1, "2026-06-25");
    ShipLine(2003, 200, "S2", 23, 3, "CUSTOM", 1, 1, 1);
    Invoice(3, "S2", "0", "Printed", "INV-3");
    // Counter orders in either spelling, a make job, and a shipment before the date range.
    Order("C1", "COUNTER", "Zeta", "2026-06-20", "2026-06-20");
    Ship(300, "C1", "2026-06-20", "C1-1", "F", "0");
    Line(31, "C1", "Stock", "Stock", "BOLT", 1, "2026-06-20");
    ShipLine(3001, 300, "C1", 31, 1, "BOLT", 1, 1, 1);
    Order("C2", "Counter", "Zeta", "2026-06-20", "2026-06-20");
    Ship(400, "C2", "2026-06-21", "C2-1", "F", "0");
    // A make job belongs to another class group, so M1-1 must never turn up although its date is
    // in range.
    Order("M1", "MAKE", "ACME", "2026-06-20", "2026-06-20");
    Ship(500, "M1", "2026-06-21", "M1-1", "F", "0");
    // The default range starts on 31 May 2026, so a shipment of 10 January stays out of the lists
    // and views.
    Order("S0", "SO", "Zeta", "2026-01-10", "2026-01-01");
    Ship(600, "S0", "2026-01-10", "S0-1", "F", "0");
  }
  // The pinned date and the held settings live outside the fixture object, so they are put back
  // here; otherwise the next test would inherit them.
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
  // The code is written unchanged into ITEMCODE_UPPER as well, so pass item codes in upper case.
  void Item(const std::string& code, const std::string& cat, const std::string& status, const std::string& custMade) {
    Exec(
        "insert into ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, CATEGORY, ITEMSTATUS, CUSTMADE, UOM) values (?, ?, ?, "
        "?, ?, ?, 'EA')",
        {code, code, "Desc " + code, cat, status, custMade});
  }
  // The need date is the promise that lateness is measured from in the summary. The order date is
  // stored as the creation date too.
  void Order(const std::string& no, const std::string& type, const std::string& cust, const std::string& need,
             const std::string& soDate) {
    Exec(
        "insert into JOBS (JOBNO, JOBTYPE, CUSTNAME, NEEDDATE, JOBS_SALES_ORDER_DATE, CRETDATE, PONUMBER) values (?, "
        "?, ?, cast(? as timestamp), cast(? as timestamp), cast(? as timestamp), ?)",
        {no, type, cust, need, soDate, soDate, "PO-" + no});
  }
  // The uniid doubles as SHIPNO. The pair of job and subNo is what an Invoice row must repeat to
  // belong to this shipment.
  void Ship(double uniid, const std::string& job, const std::string& date, const std::string& key,
            const std::string& shipped, const std::string& subNo) {
    Exec(
        "insert into SHIPMASTER (UNIID, JOBNO, SHIPNO, SHIPDATE, SUBNO, SHIPNOKEY, SHIPPED, CUSTDELNAME) values (?, ?, "
        "?, cast(? as timestamp), ?, ?, ?, ?)",
        {uniid, job, uniid, date, subNo, key, shipped, "Del " + job});
  }
  // The detNo doubles as the sort number. A shipUniid of 0 is stored as null, meaning that the
  // line is not tied to one shipment; a shipping charge passes the shipment it belongs to.
  void Line(double detNo, const std::string& job, const std::string& lineType, const std::string& types,
            const std::string& ref, double qty, const std::string& reqDate, double price = 0, double tax = 0,
            double shipUniid = 0) {
    Exec(
        "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, TYPES, REFID, QTY, UNITPRCE, TAX, REQDATE, "
        "JOBDETL_CREATEDATE, SHIPUNIID) values (?, ?, ?, ?, ?, ?, ?, ?, ?, cast(? as timestamp), cast('2026-06-01' as "
        "timestamp), ?)",
        {detNo, job, detNo, lineType, types, ref, qty, price, tax, reqDate,
         shipUniid ? Variant(shipUniid) : Variant::Null()});
  }
  void ShipLine(double uniid, double shipUniid, const std::string& job, double detNo, double sort,
                const std::string& ref, double shipQty, double actQty, double qty) {
    Exec(
        "insert into SHIPDETL (UNIID, SHIPUNIID, JOBNO, JOBDETNO, SORTNO, REFID, DESCRIPT, SHIPQTY, ACTQTY, QTY) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {uniid, shipUniid, job, detNo, sort, ref, "Line " + ref, shipQty, actQty, qty});
  }
  // The refNo is stored as the serial number too, and the customer is always ACME, even on the
  // invoice of O'Brien's order S2. Only the status "Printed" lets the number show in the views.
  void Invoice(double refNo, const std::string& job, const std::string& subNo, const std::string& status,
               const std::string& number) {
    Exec("insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, CUSTNAME, STATUS, INVUNINO) values (?, ?, ?, ?, ?, ?, ?)",
         {refNo, job, refNo, subNo, "ACME", status, number});
  }

  // The caller owns the screen. It is shown without running modally, so a test can go on to set
  // controls and press buttons itself.
  ui::TOwned<TfrmShipmentsDV> Open() {
    ui::TOwned<TfrmShipmentsDV> f(ui::Create<TfrmShipmentsDV>(&ui::Application()));
    f->Show();
    return f;
  }
  testing_support::TScriptedDialogs dialogs;
  testing_support::TModalScript modal;
  // Takes modal as its argument, so modal has to stay declared above it: members are built in the
  // order of their declaration.
  cascade_dv_test::TViewRows views{modal};
};

TEST_F(ShipmentsDVTest, TheMenuCommandOpensTheFirstPageOnSummary) {
  analysis::InstallSalesReportCommands();
  // The expectations sit in the callback and would be skipped silently if no screen opened; this
  // flag, checked at the end, proves that they ran.
  bool shown = false;
  modal.On<TfrmShipmentsDV>([&](TfrmShipmentsDV& f) {
    shown = true;
    EXPECT_EQ(f.Caption(), "Shipments Data View");
    EXPECT_TRUE(f.OnFirstPage());
    EXPECT_FALSE(f.tsFirst->TabVisible());
    EXPECT_FALSE(f.tsSecond->TabVisible());
    EXPECT_TRUE(f.rbSummary->Checked());
    EXPECT_TRUE(f.InvDate.rbRange->Checked());
    // 30 June less 30 days is 31 May.
    EXPECT_EQ(f.InvDate.edtFrom->Date().value, base::EncodeDate(2026, 5, 31).value);
    // Summary: View only, Close beside it.
    EXPECT_TRUE(f.btnView->Visible());
    EXPECT_FALSE(f.btnNext->Visible());
    EXPECT_FALSE(f.btnBack->Visible());
    // Close moves with the buttons: it stands at 356 in Summary and at 278 once Detail shows Back
    // and Next in place of View.
    EXPECT_EQ(f.btnClose->Left(), 356);
    f.rbDetail->SetChecked(true);
    EXPECT_FALSE(f.btnView->Visible());
    EXPECT_TRUE(f.btnNext->Visible());
    EXPECT_TRUE(f.btnBack->Visible());
    // On the first page there is nothing to go back to, so Back is visible but disabled.
    EXPECT_FALSE(f.btnBack->Enabled());
    EXPECT_EQ(f.btnClose->Left(), 278);
    // The first-page lists hold the sales types with shipments in the range, counter types included.
    EXPECT_EQ(ListOf(*f.SOType.chkList), (Names{"COUNTER", "Counter", "SO"}));
    EXPECT_EQ(ListOf(*f.CustType.chkList), (Names{"Retail", "Trade"}));
    EXPECT_EQ(ListOf(*f.Customer.chkList), (Names{"ACME", "O'Brien", "Zeta"}));
    // S0-1 is missing because of its date and M1-1 because of its job type.
    EXPECT_EQ(ListOf(*f.Last.chkList), (Names{"C1-1", "C2-1", "S1-1", "S1-2", "S2'1"}));
    // The screen runs modally here, so the callback has to close it before the menu command can
    // return.
    f.btnClose->Click();
  });
  (*shell::FindMenuCommand("miShipmentsDV"))(nullptr);
  EXPECT_TRUE(shown);
}

TEST_F(ShipmentsDVTest, EachOneEditHasOneLookupButtonAndItDropsTheList) {
  auto f = Open();
  // The button count is asserted before Buttons(0) is read, and a second button on any of the four
  // edits would fail here too.
  for (const coreui::TDVValueGroup* g : {&f->Customer, &f->Last, &f->Item, &f->Desc}) {
    ASSERT_EQ(g->edt->ButtonCount(), 1) << g->gb->Caption();
    EXPECT_EQ(g->edt->Buttons(0).Hint, "Lookup") << g->gb->Caption();
  }
  f->Customer.rbOne->SetChecked(true);
  f->Customer.edt->UserClickButton(0);
  EXPECT_GT(f->CustLookup->RowCount(), 0);
}

// Pressing the lookup button of an empty One edit from the group above moves the focus into the edit's own group:
// the exit of the group above checks the rest, the lookup drops, and searching it says nothing. Leaving the group
// with its edit still empty is what checks it.
TEST_F(ShipmentsDVTest, AnEmptyOneEditsLookupDropsAndSearchesWithoutAComplaint) {
  auto f = Open();
  struct Case {
    // A control in the group above, which holds the focus first so that pressing the lookup button
    // really leaves that group.
    ui::TWinControl* from;
    coreui::TDVValueGroup* group;
    coreui::TFrmPopDrpSQLLookup* lookup;
    const char* message;
  };
  for (const Case& c : {Case{f->SOType.rbAll, &f->Customer, f->CustLookup, "A Customer must be selected"},
                        Case{f->Customer.rbAll, &f->Last, f->LastLookup, "A Shipment No must be selected"}}) {
    // The dialog record grows over both passes of the loop, so the checks compare with the count
    // at the start of the pass.
    const size_t before = dialogs.Shown().size();
    f->SetActiveControl(c.from);
    c.group->rbOne->SetChecked(true);
    c.group->edt->UserClickButton(0);
    EXPECT_EQ(dialogs.Shown().size(), before) << c.message;
    EXPECT_EQ(f->ActiveControl(), c.group->edt) << c.message;
    EXPECT_GT(c.lookup->RowCount(), 0) << c.message;
    c.lookup->edtSearch->SetFocus();
    // Searching moves the focus into the lookup and back out of the edit, which must not count as
    // leaving the group.
    c.lookup->edtSearch->UserType("1");
    c.lookup->edtSearch->UserClickButton(0);
    EXPECT_EQ(dialogs.Shown().size(), before) << c.message;
    c.lookup->CloseList();
    // The answer has to be scripted before the focus moves, since the message box appears during
    // Leave.
    dialogs.Expect(ui::TMsgDlgType::mtError, c.message, ui::mrOk);
    Leave(*f, c.group->edt, f->btnView);
    EXPECT_EQ(dialogs.Shown().size(), before + 1) << c.message;
    // Back to All, or the still empty Customer edit would fail its own check while the next pass
    // works on the shipment group.
    c.group->rbAll->SetChecked(true);
  }
}

TEST_F(ShipmentsDVTest, AOneGroupLeftEmptyDoesNotKeepTheScreenFromClosing) {
  auto f = Open();
  f->Show();
  f->Customer.rbOne->SetChecked(true);
  // Leaving the group for Close says nothing; the screen closes.
  Leave(*f, f->Customer.edt, f->btnClose);
  EXPECT_TRUE(dialogs.Shown().empty());
  f->btnClose->Click();
  EXPECT_FALSE(f->Visible());
  // The closed screen is released before a second one is opened for the opposite case.
  f.reset();
  // Leaving it for any other control still checks.
  auto g = Open();
  g->Customer.rbOne->SetChecked(true);
  dialogs.Expect(ui::TMsgDlgType::mtError, "A Customer must be selected", ui::mrOk);
  Leave(*g, g->Customer.edt, g->btnView);
  EXPECT_EQ(dialogs.Shown().size(), 1u);
}

TEST_F(ShipmentsDVTest, OnlyTheLastFailingCheckSpeaksAndTakesTheFocus) {
  auto f = Open();
  // Two groups now fail: no SO type is ticked and the customer edit is empty. The customer check
  // comes later, so its message alone is expected.
  f->SOType.rbSome->SetChecked(true);
  f->Customer.rbOne->SetChecked(true);
  dialogs.Expect(ui::TMsgDlgType::mtError, "A Customer must be selected", ui::mrOk);
  f->btnView->Click();
  EXPECT_EQ(f->ActiveControl(), f->Customer.edt);
  EXPECT_EQ(dialogs.Shown().size(), 1u);

  f->SOType.rbAll->SetChecked(true);
  f->Customer.rbAll->SetChecked(true);
  // From is 13 June and Thru 12 June, one day the wrong way round.
  f->InvDate.edtThru->SetDateTime(base::EncodeDate(2026, 6, 12));
  f->InvDate.edtFrom->SetDateTime(base::EncodeDate(2026, 6, 13));
  dialogs.Expect(ui::TMsgDlgType::mtError, "The \"From\" Shipment Date must come before the \"Thru\" date", ui::mrOk);
  f->btnView->Click();
  EXPECT_EQ(f->ActiveControl(), f->InvDate.edtFrom);
  // The same day passes.
  f->InvDate.edtThru->SetDateTime(base::EncodeDate(2026, 6, 13));
  // With both ends on 13 June the range still covers that day, on which S1-1 is the one shipment.
  EXPECT_EQ(Column(views.View(*f), "SHIPNOKEY"), Names{"S1-1"});

  // The second page checks its own groups.
  Detail(*f);
  EXPECT_FALSE(f->OnFirstPage());
  f->chkItem->SetChecked(false);
  // The category group has nothing ticked and neither line type is ticked, as Desc starts
  // unticked. The line type message is the one that speaks.
  f->ItemCat.rbSome->SetChecked(true);
  dialogs.Expect(ui::TMsgDlgType::mtError, "At least one Line Type must be selected", ui::mrOk);
  f->btnView->Click();
  EXPECT_EQ(f->ActiveControl(), f->chkItem);
}

TEST_F(ShipmentsDVTest, LeavingAGroupRefillsTheListsBelowItKeepingTicksStillOffered) {
  auto f = Open();
  // A customer typed in who has no shipments of the ticked type is cleared on leaving the SO type group.
  f->Customer.rbOne->SetChecked(true);
  // O'Brien has only an SO order, while the COUNTER type ticked next has only Zeta's shipment.
  f->Customer.edt->SetText("O'Brien");
  f->SOType.rbSome->SetChecked(true);
  Tick(*f->SOType.chkList, "COUNTER");
  // The emptied edit then stops the chain before the shipment list, with the check's message.
  dialogs.Expect(ui::TMsgDlgType::mtError, "A Customer must be selected", ui::mrOk);
  Leave(*f, f->SOType.rbSome, f->CustType.rbAll);
  EXPECT_EQ(f->Customer.edt->Text(), "");
  EXPECT_EQ(ListOf(*f->Customer.chkList), Names{"Zeta"});
  // Still all five: the chain stopped at the customer check, so the shipment list was not narrowed
  // to COUNTER.
  EXPECT_EQ(ListOf(*f->Last.chkList).size(), 5u);

  // A shipment of another customer is cleared on leaving the customer group.
  f->Customer.rbAll->SetChecked(true);
  f->SOType.rbAll->SetChecked(true);
  // A full refill with All in both groups, so that the next step starts from complete lists.
  Leave(*f, f->SOType.rbAll, f->Customer.rbOne);
  f->Last.rbOne->SetChecked(true);
  f->Last.edt->SetText("S2'1");
  f->Customer.rbOne->SetChecked(true);
  f->Customer.edt->SetText("ACME");
  // The focus was left in the customer group, so moving it to the shipment group is what triggers
  // the refill. S2'1 belongs to O'Brien and not to ACME, so the edit is cleared.
  f->SetActiveControl(f->Last.rbOne);
  EXPECT_EQ(f->Last.edt->Text(), "");
  EXPECT_EQ(ListOf(*f->Last.chkList), (Names{"S1-1", "S1-2"}));

  // Ticks survive a refill; one dropped by a refill comes back unticked.
  f->Last.rbAll->SetChecked(true);
  f->Customer.rbAll->SetChecked(true);
  Leave(*f, f->Customer.rbAll, f->Last.rbAll);
  f->Last.rbSome->SetChecked(true);
  Tick(*f->Last.chkList, "S1-1");
  Tick(*f->Last.chkList, "S2'1");
  f->CustType.rbSome->SetChecked(true);
  Tick(*f->CustType.chkList, "Retail");
  Leave(*f, f->CustType.rbSome, f->Customer.rbAll);
  // Retail covers ACME and Zeta. S2'1 goes with the Trade customer O'Brien, and its tick goes with
  // it.
  EXPECT_EQ(ListOf(*f->Last.chkList), (Names{"C1-1", "C2-1", "S1-1", "S1-2"}));
  EXPECT_EQ(ListOf(*f->Last.chkList, true), Names{"S1-1"});
  f->CustType.rbAll->SetChecked(true);
  Leave(*f, f->CustType.rbAll, f->Customer.rbAll);
  // S2'1 is offered again but its tick is not remembered; S1-1 was offered throughout and keeps
  // its own.
  EXPECT_EQ(ListOf(*f->Last.chkList, true), Names{"S1-1"});
  EXPECT_EQ(ListOf(*f->Last.chkList).size(), 5u);

  // Reset keeps the ticks of the hidden lists.
  f->btnReset->Click();
  EXPECT_TRUE(f->Last.rbAll->Checked());
  EXPECT_FALSE(f->Last.pnlSome->Visible());
  f->Last.rbSome->SetChecked(true);
  EXPECT_EQ(ListOf(*f->Last.chkList, true), Names{"S1-1"});

  // A day without shipments empties every first-page list.
  f->InvDate.rbOne->SetChecked(true);
  // With One chosen, the From edit holds the single date. No shipment is dated 1 June.
  f->InvDate.edtFrom->SetDateTime(base::EncodeDate(2026, 6, 1));
  f->Last.rbAll->SetChecked(true);
  Leave(*f, f->InvDate.rbOne, f->SOType.rbAll);
  for (const coreui::TDVValueGroup* g : {&f->SOType, &f->CustType, &f->Customer, &f->Last})
    EXPECT_TRUE(ListOf(*g->chkList).empty()) << g->gb->Name();
  f->InvDate.edtFrom->SetDateTime(base::EncodeDate(2026, 6, 13));
  Leave(*f, f->InvDate.rbOne, f->SOType.rbAll);
  EXPECT_EQ(ListOf(*f->Last.chkList), Names{"S1-1"});
}

// Records whether the progress panel showed while the second-page lists were filled.
class TProgressShipmentsDV : public TfrmShipmentsDV {
 public:
  using TfrmShipmentsDV::TfrmShipmentsDV;
  // Looks at the panel before calling the base method, because the panel is hidden again by the
  // time Next has finished. Next must be disabled as well while the lists load.
  void LoadItemCategories() override {
    progressShown = pnlProgress->Visible() && !btnNext->Enabled();
    TfrmShipmentsDV::LoadItemCategories();
  }
  bool progressShown = false;
};

TEST_F(ShipmentsDVTest, NextFillsTheLinePageUnderTheProgressPanel) {
  ui::TOwned<TProgressShipmentsDV> f(ui::Create<TProgressShipmentsDV>(&ui::Application()));
  f->Show();
  // The second-page lists are not filled on opening but only when Next is pressed.
  EXPECT_TRUE(ListOf(*f->ItemCat.chkList).empty());
  Detail(*f);
  EXPECT_TRUE(f->progressShown);
  EXPECT_FALSE(f->pnlProgress->Visible());
  EXPECT_EQ(f->lblProgress1->Caption(), "Loading... Please wait...");
  EXPECT_TRUE(f->btnView->Visible());
  EXPECT_FALSE(f->btnNext->Visible());
  EXPECT_TRUE(f->btnBack->Enabled());
  // A category of stock and descriptor lines twice; shipping charges supply none; inactive and custom-made items are
  // not offered.
  EXPECT_EQ(ListOf(*f->ItemCat.chkList), (Names{"HARD", "HARD", "SOFT"}));
  EXPECT_EQ(ListOf(*f->Item.chkList), (Names{"BOLT", "NUT"}));
  EXPECT_EQ(ListOf(*f->Desc.chkList), Names{"SVC"});
  EXPECT_FALSE(f->Desc.gb->Visible());
  f->chkDesc->SetChecked(true);
  EXPECT_TRUE(f->Desc.gb->Visible());

  // Leaving the category group narrows the items and descriptors.
  f->ItemCat.rbSome->SetChecked(true);
  Tick(*f->ItemCat.chkList, "SOFT");
  Leave(*f, f->ItemCat.rbSome, f->chkItem);
  // NUT is the one active item in SOFT. SVC is in HARD, so the descriptor list becomes empty.
  EXPECT_EQ(ListOf(*f->Item.chkList), Names{"NUT"});
  EXPECT_TRUE(ListOf(*f->Desc.chkList).empty());

  f->btnBack->Click();
  EXPECT_TRUE(f->OnFirstPage());
  EXPECT_TRUE(f->btnNext->Visible());

  // Each list is capped at the look-up page size.
  Exec("update SETUP set LOOKUP_PAGE_SIZE = 2");
  // The held settings are dropped so that the new page size is read.
  core::FreeVyxSystemSettings();
  f->ItemCat.rbAll->SetChecked(true);
  f->btnNext->Click();
  // The three entries HARD, HARD, SOFT are cut to the first two, duplicates counted.
  EXPECT_EQ(ListOf(*f->ItemCat.chkList), (Names{"HARD", "HARD"}));
  f->btnBack->Click();
  // Leaving the date group refills the first-page lists, which now fall under the new cap: five
  // shipments become two.
  Leave(*f, f->InvDate.rbRange, f->SOType.rbAll);
  EXPECT_EQ(ListOf(*f->Last.chkList), (Names{"C1-1", "C2-1"}));
}

TEST_F(ShipmentsDVTest, TheSummaryShowsChargesInvoicesAndLatenessAndIgnoresTheSecondPage) {
  auto f = Open();
  // Choices of the second page made before going back to Summary do not apply.
  Detail(*f);
  // Applied to the detail view, these choices would leave descriptor lines alone; the summary
  // below must still show all three shipments.
  f->chkItem->SetChecked(false);
  f->chkDesc->SetChecked(true);
  f->btnBack->Click();
  f->rbSummary->SetChecked(true);
  const std::vector<Row> rows = views.View(*f);
  EXPECT_EQ(views.viewName, "ShipmentsSummary");
  // With All chosen, the counter shipments C1-1 and C2-1 stay out although the criteria list
  // offers them.
  EXPECT_EQ(Column(rows, "SHIPNOKEY"), (Names{"S1-1", "S1-2", "S2'1"}));
  const Row& s1 = RowOf(rows, "SHIPNOKEY", "S1-1");
  EXPECT_DOUBLE_EQ(Num(s1, "FRIEGHTNETT"), 15);
  EXPECT_DOUBLE_EQ(Num(s1, "FRIEGHTTAX"), 1.5);
  // 15 net plus 1.5 tax.
  EXPECT_DOUBLE_EQ(Num(s1, "FRIEGHTAMOUNT"), 16.5);
  EXPECT_EQ(s1.at("INVUNINO"), "INV-1");
  // Shipped on 13 June against a promise of 10 June; the delivery days below count from the order
  // date, 1 June.
  EXPECT_DOUBLE_EQ(Num(s1, "DAYS_LATE"), 3);
  EXPECT_DOUBLE_EQ(Num(s1, "DELIVERY_DAYS"), 12);
  EXPECT_EQ(s1.at("SO_SOURCE"), "SO");
  EXPECT_EQ(s1.at("TYPES"), "Retail");
  EXPECT_EQ(s1.at("JOBTYPE"), "SO");
  const Row& s2 = RowOf(rows, "SHIPNOKEY", "S2'1");
  // S2 has no shipping charge, and its invoice, though printed, does not show because the shipment
  // is not marked shipped.
  for (const char* field : {"FRIEGHTNETT", "FRIEGHTTAX", "FRIEGHTAMOUNT", "INVUNINO"})
    EXPECT_EQ(s2.at(field), "") << field;
  // Shipped on 19 June for a promise of 20 June: being early counts as 0 and not as -1.
  EXPECT_DOUBLE_EQ(Num(s2, "DAYS_LATE"), 0);
  EXPECT_EQ(RowOf(rows, "SHIPNOKEY", "S1-2").at("INVUNINO"), "");
  EXPECT_EQ(views.fieldNames.front(), "JOBNO");
  EXPECT_EQ(views.fieldNames.back(), "PONUMBER");

  // A customer and a shipment with quotes in them, as One.
  f->Customer.rbOne->SetChecked(true);
  f->Customer.edt->SetText("O'Brien");
  f->Last.rbOne->SetChecked(true);
  f->Last.edt->SetText("S2'1");
  EXPECT_EQ(Column(views.View(*f), "SHIPNOKEY"), Names{"S2'1"});
  f->Customer.rbSome->SetChecked(true);
  Tick(*f->Customer.chkList, "O'Brien");
  f->Last.rbAll->SetChecked(true);
  EXPECT_EQ(Column(views.View(*f), "SHIPNOKEY"), Names{"S2'1"});
}

TEST_F(ShipmentsDVTest, CounterAndIncomeOrdersShowOnlyWhenTicked) {
  // SetUp does not insert INCOME, so this relies on the row that the base fixture's database
  // already has.
  Exec("update JOBTYPE set CLASSGROUP = 'Sales Orders' where JOBTYPE = 'INCOME'");
  Order("I1", "INCOME", "ACME", "2026-06-20", "2026-06-20");
  Ship(700, "I1", "2026-06-22", "I1-1", "F", "0");
  // Opened after the INCOME rows are written, so that its type list includes them.
  auto f = Open();
  // A refill keeps the tick of the type in the letter case ticked.
  f->SOType.rbSome->SetChecked(true);
  Tick(*f->SOType.chkList, "COUNTER");
  Leave(*f, f->InvDate.rbRange, f->SOType.rbSome);
  // Counter stays unticked: the refill compares the names with their letter case.
  EXPECT_EQ(ListOf(*f->SOType.chkList, true), Names{"COUNTER"});
  f->SOType.rbAll->SetChecked(true);
  EXPECT_EQ(Column(views.View(*f), "SHIPNOKEY"), (Names{"S1-1", "S1-2", "S2'1"}));
  f->SOType.rbSome->SetChecked(true);
  for (const char* t : {"COUNTER", "Counter", "INCOME"}) Tick(*f->SOType.chkList, t);
  EXPECT_EQ(Column(views.View(*f), "SHIPNOKEY"), (Names{"C1-1", "C2-1", "I1-1"}));

  // With no sales type left for All the views show nothing, and run.
  Exec("update JOBTYPE set CLASSGROUP = 'Make Jobs' where JOBTYPE = 'SO'");
  // What remains in the class group are the counter types and INCOME, which All leaves out, so the
  // list of types is empty. The views must still build a statement that runs.
  EXPECT_EQ(TfrmShipmentsDV::GetSalesJobTypes(), "");
  f->SOType.rbAll->SetChecked(true);
  EXPECT_TRUE(views.View(*f).empty());
  Detail(*f);
  EXPECT_TRUE(views.View(*f).empty());
}

TEST_F(ShipmentsDVTest, TheDetailShowsRemainingRoundedQuantitiesAndTheLinesChosen) {
  auto f = Open();
  Detail(*f);
  f->chkDesc->SetChecked(true);
  std::vector<Row> rows = views.View(*f);
  EXPECT_EQ(views.viewName, "ShipmentsDetail");
  // SD_UNIID comes with the rows, where the tests use it to tell lines apart, but it is not a
  // field of the view.
  EXPECT_EQ(std::find(views.fieldNames.begin(), views.fieldNames.end(), "SD_UNIID"), views.fieldNames.end());
  // Shipping charges never appear.
  EXPECT_EQ(Column(rows, "SD_UNIID"), (Names{"1001", "1002", "1011", "2001", "2002", "2003"}));
  const Row& bolt = RowOf(rows, "SD_UNIID", "1001");
  EXPECT_DOUBLE_EQ(Num(bolt, "SHIP_QTY"), 4);
  EXPECT_DOUBLE_EQ(Num(bolt, "SO_QTY"), 10);
  EXPECT_DOUBLE_EQ(Num(bolt, "SHIP_TD_QTY"), 4);
  // 10 ordered less 4 shipped.
  EXPECT_DOUBLE_EQ(Num(bolt, "SO_QTY_REM"), 6);
  EXPECT_EQ(bolt.at("ITEM_CATEGORY"), "HARD");
  // The detail measures lateness from the line's own date: shipped 13 June against 12 June gives
  // 1, where the summary gives 3 for the same shipment.
  EXPECT_DOUBLE_EQ(Num(bolt, "DAYS_LATE"), 1);
  EXPECT_EQ(bolt.at("INVUNINO"), "INV-1");
  EXPECT_EQ(bolt.at("REFERENCE_DESCRIPT"), "BOLT - Line BOLT");
  // 12 were shipped of 10 ordered; the remainder stops at 0 instead of going to -2.
  EXPECT_DOUBLE_EQ(Num(RowOf(rows, "SD_UNIID", "2001"), "SO_QTY_REM"), 0);
  // A descriptor line shows its descriptor's category; no inventory decimals: six.
  const Row& svc = RowOf(rows, "SD_UNIID", "1002");
  EXPECT_EQ(svc.at("ITEM_CATEGORY"), "HARD");
  EXPECT_DOUBLE_EQ(Num(svc, "SHIP_QTY"), 1.234568);
  // The service line was required on 14 June, a day after it shipped, so it is not late.
  EXPECT_DOUBLE_EQ(Num(svc, "DAYS_LATE"), 0);

  // Items One with Item unticked: the descriptor lines, the item edit ignored.
  f->chkItem->SetChecked(false);
  f->Item.rbOne->SetChecked(true);
  f->Item.edt->SetText("BOLT");
  EXPECT_EQ(Column(views.View(*f), "SD_UNIID"), Names{"1002"});
  f->chkItem->SetChecked(true);
  f->chkDesc->SetChecked(false);
  // Both BOLT lines of S1 are listed. The BOLT shipped on counter order C1 is not, as its type is
  // not ticked.
  EXPECT_EQ(Column(views.View(*f), "SD_UNIID"), (Names{"1001", "1011"}));
  f->Item.rbSome->SetChecked(true);
  Tick(*f->Item.chkList, "NUT");
  EXPECT_EQ(Column(views.View(*f), "SD_UNIID"), Names{"2001"});
  f->Item.rbAll->SetChecked(true);
  f->ItemCat.rbSome->SetChecked(true);
  Tick(*f->ItemCat.chkList, "SOFT");
  EXPECT_EQ(Column(views.View(*f), "SD_UNIID"), Names{"2001"});
}

TEST_F(ShipmentsDVTest, TheLookupsSearchOnlyWhatTheGroupsAboveAllowAndTakeQuotes) {
  auto f = Open();
  EXPECT_EQ(f->CustLookup->SearchContains("O'B"), 1);
  // "Ltd" occurs only in the trading names, so the customer lookup searches those besides the
  // customer names.
  EXPECT_EQ(f->CustLookup->SearchContains("Ltd"), 3);
  EXPECT_EQ(f->LastLookup->SearchContains("S2'"), 1);
  // The delivery names all begin with "Del", yet nothing is found: this lookup does not search
  // them.
  EXPECT_EQ(f->LastLookup->SearchContains("Del"), 0);
  f->Customer.rbOne->SetChecked(true);
  f->Customer.edt->SetText("ACME");
  // ACME's shipments in range are S1-1 and S1-2; the item and descriptor lookups below shrink in
  // the same way to BOLT and SVC.
  EXPECT_EQ(f->LastLookup->SearchContains(""), 2);
  EXPECT_EQ(f->ItemLookup->SearchContains(""), 1);
  EXPECT_EQ(f->DescLookup->SearchContains(""), 1);
  // No descriptor matches, but the quote in the search text must not break the statement.
  EXPECT_EQ(f->DescLookup->SearchContains("O'"), 0);
}

}  // namespace shipments_dv_test
