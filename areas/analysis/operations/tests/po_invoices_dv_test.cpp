// The PO invoices view: whole invoices under a PO choice, the pick lists of the invoice dates, the line
// categories, the rounded figures and their sums, and the invoice-date checks.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "areas/analysis/operations/operations_commands.h"
#include "areas/analysis/operations/tests/grid_rows.h"
#include "areas/analysis/operations/po_invoices_dv.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tests/query_holder_fixture.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace po_invoices_dv_test {

using analysis::TfrmPOInvoicesDV;
using coreui::TfrmDataViewGridScreen;
using Rows = std::vector<std::string>;
using Entries = std::set<std::string>;

// Suppliers O'NEIL and PLAIN; orders PO'1 (O'NEIL, Opened), PO2 (PLAIN, Printed), PO3 (PLAIN, Closed), PO4
// (PLAIN, Opened, invoiced in February only) and PO5 (PLAIN, never invoiced). INV'A (O'NEIL, 5 March) bills a
// stock line of PO'1 and a descriptor line of PO2; INV-B (PLAIN, 6 March) a SHIP line of PO3 and a SUBCON
// line of PO2; INV-C (PLAIN, 10 February) a line of PO4.
class POInvoicesTest : public core_tests::QueryHolderTest {
 protected:
  // Inserts invoice headers and order lines but no invoice lines. A test must call StandardLines
  // or InvLine itself, before it opens the view on data it wants to see.
  void SetUp() override {
    QueryHolderTest::SetUp();
    shell::TLoginUtils::ClearCurrentUser();
    // Fixes the current day, so nothing the views derive from today depends on the clock of the
    // machine. TearDown hands over an empty function, since this setting would otherwise outlive
    // the test.
    coreui::SetDVTodayForTesting([] { return base::EncodeDate(2024, 3, 20); });
    for (const char* s : {"insert into SUPPLIER (SUPPNAME, TRADINGNAME, TYPES) values ('O''NEIL', 'Oneil Trading', "
                          "'Local')",
                          "insert into SUPPLIER (SUPPNAME, TRADINGNAME) values ('PLAIN', 'Plain Parts')",
                          "insert into ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, CATEGORY, MORP, ITEMSTATUS) values "
                          "('WIDGET', 'WIDGET', 'Widget', 'BITS', 'P', 'Active')",
                          "insert into DESCRIPT (ID, DESCRIPT, CATEGORY) values ('SVC', 'Service', 'LABOUR')",
                          "insert into PORDER (PONUM, SUPPNAME, STATUS, RAISDATE) values ('PO''1', 'O''NEIL', "
                          "'Opened', timestamp '2024-03-01 09:00')",
                          "insert into PORDER (PONUM, SUPPNAME, STATUS, RAISDATE) values ('PO2', 'PLAIN', "
                          "'Printed', timestamp '2024-03-01 09:00')",
                          "insert into PORDER (PONUM, SUPPNAME, STATUS, RAISDATE) values ('PO3', 'PLAIN', 'Closed', "
                          "timestamp '2024-03-01 09:00')",
                          "insert into PORDER (PONUM, SUPPNAME, STATUS, RAISDATE) values ('PO4', 'PLAIN', 'Opened', "
                          "timestamp '2024-02-01 09:00')",
                          "insert into PORDER (PONUM, SUPPNAME, STATUS, RAISDATE) values ('PO5', 'PLAIN', 'Opened', "
                          "timestamp '2024-03-01 09:00')",
                          "insert into SUPPINV (UNO, INVNO, SUPPNAME, INVDATE, CURCODE) values (1, 'INV''A', "
                          "'O''NEIL', timestamp '2024-03-05 10:00', 'USD')",
                          "insert into SUPPINV (UNO, INVNO, SUPPNAME, INVDATE) values (2, 'INV-B', 'PLAIN', "
                          "timestamp '2024-03-06 23:59')",
                          "insert into SUPPINV (UNO, INVNO, SUPPNAME, INVDATE) values (3, 'INV-C', 'PLAIN', "
                          "timestamp '2024-02-10 10:00')"})
      Company().ExecuteImmediate(s);
    // uniq, po, line, type, reference, closed
    Line(1, "PO'1", 1, "Stock", "WIDGET", "F");
    Line(2, "PO2", 1, "Descriptor", "SVC", "T");
    Line(3, "PO3", 1, "SHIP", "POSTAGE", "F");
    Line(4, "PO2", 2, "SUBCON", "OUTWORK", "F");
    Line(5, "PO4", 1, "Stock", "WIDGET", "F");
    // PO5 has an order line but StandardLines bills nothing against it, so it must stay out of a
    // pick list of invoiced orders.
    Line(6, "PO5", 1, "Stock", "WIDGET", "F");
  }
  // Pending messages run first, while the fixed day and the fixture's data are still in place; the
  // base class is torn down last.
  void TearDown() override {
    ui::Application().ProcessMessages();
    coreui::SetDVTodayForTesting({});
    shell::TLoginUtils::ClearCurrentUser();
    QueryHolderTest::TearDown();
  }
  // The values are bound as parameters, so an order number such as PO'1 needs no quoting here.
  void Line(int uniq, const std::string& po, int line, const std::string& type, const std::string& ref,
            const std::string& closed) {
    Company().Execute("insert into PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, CLOSED) values (?, ?, ?, ?, ?, ?)",
                      {base::Variant(uniq), base::Variant(po), base::Variant(line), base::Variant(type),
                       base::Variant(ref), base::Variant(closed)});
  }
  // luno is the UNIQU_ of an order line from SetUp, and po must be the order of that same line.
  // The defaults describe a line without supplier quantity, foreign price or exchange rate.
  void InvLine(int uiid, int uno, int luno, const std::string& po, double qty, double price, double tax,
               double suppQty = 0, double fcPrice = 0, const std::string& exrate = "null") {
    // The row is built as SQL text so that exrate can be the bare word null or a number. PO'1
    // therefore has to pass through SqlStr. std::to_string writes six decimals, so 1.23456 arrives
    // intact but a figure with more decimals would be cut.
    Company().ExecuteImmediate(
        "insert into SUPPINVDEL (UIID, UNO, LUNO, PONUM, REFERENCE, DESCRIPT, INVQTY, UPRICE, TAX, SUPPINVQTY, "
        "FCUPRICE, EXRATE) values (" +
        std::to_string(uiid) + ", " + std::to_string(uno) + ", " + std::to_string(luno) + ", " + core::SqlStr(po) +
        ", 'R', 'D', " + std::to_string(qty) + ", " + std::to_string(price) + ", " + std::to_string(tax) + ", " +
        std::to_string(suppQty) + ", " + std::to_string(fcPrice) + ", " + exrate + ")");
  }
  void StandardLines() {
    InvLine(11, 1, 1, "PO'1", 3, 1.23456, 0.555, 6, 0.6);
    InvLine(12, 1, 2, "PO2", 0, 5, 0, 2, 1);
    InvLine(21, 2, 3, "PO3", 1, 2.005, 0.104);
    InvLine(22, 2, 4, "PO2", 2, 1.111, 0);
    InvLine(31, 3, 5, "PO4", 1, 1, 0);
  }
  // Must be called before btnView is clicked, and stays in force for later clicks in the same
  // test. Rows are replaced by each view, but sums is only appended to, three entries a view, so a
  // second view would put its totals at index 3 onwards.
  void OnGrid(const std::vector<std::string>& fields) {
    grid.Capture(modal, fields, [this](db::TQuery& q) {
      for (const char* f : {"TOTAL_COST", "TAX_TOTAL", "INV_LINE_TOTAL"}) {
        double sum = 0;
        // Adds up the values row by row as the query delivers them, so the totals show whether the
        // fields themselves are already rounded.
        for (q.First(); !q.Eof(); q.Next()) sum += q.FieldByName(f).AsFloat();
        sums.push_back(sum);
      }
    });
  }
  ui::TOwned<TfrmPOInvoicesDV> Open() { return ui::TOwned<TfrmPOInvoicesDV>(ui::Create<TfrmPOInvoicesDV>(&ui::Application())); }
  // Returns a set, so comparisons ignore the order of the list and would not notice an entry
  // listed twice.
  static Entries Of(ui::TCheckListBox* list) {
    Entries s;
    for (int i = 0; i < list->Items().Count(); ++i) s.insert(list->Items().Strings(i));
    return s;
  }
  // A failed ASSERT leaves only this helper; the calling test goes on with nothing ticked.
  static void Tick(ui::TCheckListBox* list, const std::string& entry) {
    const int i = list->Items().IndexOf(entry);
    ASSERT_GE(i, 0) << entry;
    list->SetChecked(i, true);
  }
  // The range ends on the day of INV-B, which is timed 23:59, so it is found only if the Thru day
  // counts to its end. Tests that read the pick lists call gbRecDateExit afterwards to have them
  // refilled.
  static void March(TfrmPOInvoicesDV& f) {
    f.Date.rbRange->SetChecked(true);
    f.Date.edtFrom->SetDateTime(base::EncodeDate(2024, 3, 1));
    f.Date.edtThru->SetDateTime(base::EncodeDate(2024, 3, 6));
  }

  testing_support::TScriptedDialogs dialogs;
  testing_support::TModalScript modal;
  analysis_tests::TGridRows grid;
  // These references point into grid, so grid must stay declared above them: members are
  // initialised in order of declaration.
  Rows& rows = grid.Rows;
  std::string& sqlText = grid.Sql;
  int& views = grid.Views;
  // Totals in the order of the field list in OnGrid: cost, tax, line total.
  std::vector<double> sums;
};

TEST_F(POInvoicesTest, ThePOListOffersOnlyOrdersInvoicedInTheDatesWhateverTheirStatus) {
  StandardLines();
  auto f = Open();
  March(*f);
  f->gbRecDateExit();
  EXPECT_EQ(Of(f->Supplier.chkList), (Entries{"O'NEIL", "PLAIN"}));
  EXPECT_EQ(Of(f->PO.chkList), (Entries{"PO'1", "PO2", "PO3"}));
  EXPECT_EQ(Of(f->POInvoice.chkList), (Entries{"INV'A", "INV-B"}));
  f->Supplier.rbOne->SetChecked(true);
  f->Supplier.edt->SetText("O'NEIL");
  f->gbSupplierExit();
  // INV'A also bills a line of PO2, yet PO2 drops out: the order list is narrowed by the supplier
  // of the order, here PLAIN, and not by the supplier of the invoice.
  EXPECT_EQ(Of(f->PO.chkList), (Entries{"PO'1"}));
  EXPECT_EQ(Of(f->POInvoice.chkList), (Entries{"INV'A"}));
  EXPECT_TRUE(ErrorBoxes.empty());
}

TEST_F(POInvoicesTest, APOChoiceKeepsWholeInvoicesAndTheInvoiceListFollowsIt) {
  StandardLines();
  auto f = Open();
  March(*f);
  f->gbRecDateExit();
  f->PO.rbSome->SetChecked(true);
  Tick(f->PO.chkList, "PO'1");
  f->gbPOExit();
  EXPECT_EQ(Of(f->POInvoice.chkList), (Entries{"INV'A"}));
  OnGrid({"INVNO", "PONUM", "LINE"});
  f->Buttons.btnView->Click();
  // Only the first row is on the ticked order. The PO2 line comes along because the choice selects
  // invoices having a line on PO'1 and then shows them complete.
  EXPECT_EQ(rows, (Rows{"INVNO=INV'A PONUM=PO'1 LINE=1", "INVNO=INV'A PONUM=PO2 LINE=1"})) << sqlText;
  // The tick on PO'1 remains but no longer counts once One is chosen. PO2 occurs on both March
  // invoices, so all four of their lines appear, PO3 included.
  f->PO.rbOne->SetChecked(true);
  f->PO.edt->SetText("PO2");
  f->Buttons.btnView->Click();
  EXPECT_EQ(rows, (Rows{"INVNO=INV'A PONUM=PO'1 LINE=1", "INVNO=INV'A PONUM=PO2 LINE=1",
                        "INVNO=INV-B PONUM=PO2 LINE=2", "INVNO=INV-B PONUM=PO3 LINE=1"}))
      << sqlText;
}

TEST_F(POInvoicesTest, LinesShowTheirCategoryStatusAndRoundedFiguresWhoseSumsAddTheRoundedValues) {
  StandardLines();
  auto f = Open();
  March(*f);
  OnGrid({"UIID", "ITEM_CATEGORY", "LINE_STATUS", "INVOICED_UNIT_COST", "TOTAL_COST", "TAX_TOTAL", "INV_LINE_TOTAL",
          "SUPP_MULTIPLIER", "SUPP_INV_TOTAL_COST", "SUPP_TYPE", "CURCODE"});
  f->Buttons.btnView->Click();
  ASSERT_EQ(views, 1);
  EXPECT_EQ(rows, (Rows{"UIID=11 ITEM_CATEGORY=BITS LINE_STATUS=Open INVOICED_UNIT_COST=1.2346 TOTAL_COST=3.7 "
                        "TAX_TOTAL=0.56 INV_LINE_TOTAL=4.26 SUPP_MULTIPLIER=2 SUPP_INV_TOTAL_COST=3.6 "
                        "SUPP_TYPE=Local CURCODE=USD",
                        "UIID=12 ITEM_CATEGORY=LABOUR LINE_STATUS=Closed INVOICED_UNIT_COST=5 TOTAL_COST=0 "
                        "TAX_TOTAL=0 INV_LINE_TOTAL=0 SUPP_MULTIPLIER=0 SUPP_INV_TOTAL_COST=2 SUPP_TYPE=Local "
                        "CURCODE=USD",
                        "UIID=22 ITEM_CATEGORY=SUBCON LINE_STATUS=Open INVOICED_UNIT_COST=1.111 TOTAL_COST=2.22 "
                        "TAX_TOTAL=0 INV_LINE_TOTAL=2.22 SUPP_MULTIPLIER=0 SUPP_INV_TOTAL_COST=0 SUPP_TYPE= CURCODE=",
                        "UIID=21 ITEM_CATEGORY=SHIP LINE_STATUS=Open INVOICED_UNIT_COST=2.005 TOTAL_COST=2.01 "
                        "TAX_TOTAL=0.1 INV_LINE_TOTAL=2.11 SUPP_MULTIPLIER=0 SUPP_INV_TOTAL_COST=0 SUPP_TYPE= "
                        "CURCODE="}))
      << sqlText;
  // 3.7 + 0 + 2.22 + 2.01 and so on: the rounded line values, not the rounded sum of the raw ones.
  ASSERT_EQ(sums.size(), 3u);
  // The tolerance only absorbs floating-point noise: unrounded costs would add to 7.93068 and
  // fail.
  EXPECT_NEAR(sums[0], 7.93, 1e-9);
  // 0.56 + 0 + 0 + 0.1.
  EXPECT_NEAR(sums[1], 0.66, 1e-9);
  // 4.26 + 0 + 2.22 + 2.11.
  EXPECT_NEAR(sums[2], 8.59, 1e-9);
}

TEST_F(POInvoicesTest, QuotedOneValuesSelectThroughParametersAndTheirSomeForms) {
  StandardLines();
  auto f = Open();
  March(*f);
  f->gbRecDateExit();
  OnGrid({"UIID"});
  f->Supplier.rbOne->SetChecked(true);
  f->Supplier.edt->SetText("O'NEIL");
  f->POInvoice.rbOne->SetChecked(true);
  f->POInvoice.edt->SetText("INV'A");
  f->Buttons.btnView->Click();
  EXPECT_EQ(rows, (Rows{"UIID=11", "UIID=12"})) << sqlText;
  EXPECT_EQ(sqlText.find("O'NEIL"), std::string::npos) << sqlText;
  // Supplier goes back to All, so the ticked invoice alone has to produce the same two rows.
  f->Supplier.rbAll->SetChecked(true);
  f->POInvoice.rbSome->SetChecked(true);
  Tick(f->POInvoice.chkList, "INV'A");
  f->Buttons.btnView->Click();
  EXPECT_EQ(rows, (Rows{"UIID=11", "UIID=12"})) << sqlText;
}

TEST_F(POInvoicesTest, OneInvoiceDateTakesTheWholeDay) {
  InvLine(21, 2, 3, "PO3", 1, 1, 0);
  // Midnight at the start of 7 March is the first moment outside the chosen day, and INV-B at
  // 23:59 lies just inside it. Both invoices bill the same order line, so only the date can
  // separate them.
  Company().ExecuteImmediate(
      "insert into SUPPINV (UNO, INVNO, SUPPNAME, INVDATE) values (4, 'INV-D', 'PLAIN', timestamp '2024-03-07 00:00')");
  InvLine(41, 4, 3, "PO3", 1, 1, 0);
  auto f = Open();
  f->Date.rbOne->SetChecked(true);
  f->Date.edtFrom->SetDateTime(base::EncodeDate(2024, 3, 6));
  OnGrid({"INVNO"});
  f->Buttons.btnView->Click();
  EXPECT_EQ(rows, (Rows{"INVNO=INV-B"})) << sqlText;
}

TEST_F(POInvoicesTest, ANewInvoiceLineShowsItsExchangeRateAndAnOlderOneAnEmptyRate) {
  // Only this line passes a rate; the next one stores null, which must show as empty and not as 0
  // or 1.
  InvLine(11, 1, 1, "PO'1", 1, 1, 0, 1, 1, "1.25");
  InvLine(12, 1, 2, "PO2", 1, 1, 0);
  auto f = Open();
  March(*f);
  OnGrid({"UIID", "EXRATE"});
  f->Buttons.btnView->Click();
  EXPECT_EQ(rows, (Rows{"UIID=11 EXRATE=1.25", "UIID=12 EXRATE="})) << sqlText;
}

TEST_F(POInvoicesTest, InvoiceDateChecksNameTheInvoiceDate) {
  // from and thru say whether each date is filled in. From is 5 March when set, and thruDay
  // matters only when thru is true.
  struct Case {
    bool range;
    bool from, thru;
    int thruDay;
    const char* message;
  };
  // The first case fills in only Thru, which must not stand in for the missing single date. The
  // last runs from 5 back to 4 March.
  for (const Case& c : {Case{false, false, true, 6, "A valid Invoice Date is required"},
                        Case{true, false, true, 6, "A valid \"From\" Invoice Date is required"},
                        Case{true, true, false, 6, "A valid \"Thru\" Invoice Date is required"},
                        Case{true, true, true, 4, "The \"From\" Invoice Date must come before the \"Thru\" date"}}) {
    // A new form for each case, so no date or choice carries over from the one before.
    auto f = Open();
    (c.range ? f->Date.rbRange : f->Date.rbOne)->SetChecked(true);
    if (c.from)
      f->Date.edtFrom->SetDateTime(base::EncodeDate(2024, 3, 5));
    else
      f->Date.edtFrom->SetNull();
    if (c.thru)
      f->Date.edtThru->SetDateTime(base::EncodeDate(2024, 3, c.thruDay));
    else
      f->Date.edtThru->SetNull();
    // The answer has to be scripted before the click that raises the box.
    dialogs.Expect(ui::TMsgDlgType::mtError, c.message, ui::mrOk);
    f->Buttons.btnView->Click();
  }
  EXPECT_EQ(dialogs.Shown().size(), 4u);
  EXPECT_EQ(views, 0);
}

TEST_F(POInvoicesTest, ThePOPopUpOffersTheClosedBoxAndTheMenuOpensTheScreenModally) {
  auto f = Open();
  EXPECT_EQ(f->POLookup->Caption(), "PO Lookup");
  EXPECT_EQ(f->POInvoiceLookup->Caption(), "PO Invoice Lookup");
  std::unique_ptr<coreui::TLookupCriteria> c = f->POLookup->CreateCriteria();
  EXPECT_TRUE(dynamic_cast<purchasing::TPOCrit&>(*c).ClosedOffered);
  // The first form is destroyed before the menu command creates its own.
  f.reset();
  analysis::InstallOperationsViewCommands();
  std::vector<std::string> captions;
  // The handler closes the form it is given; otherwise the modal call made by the command would
  // not return.
  modal.On<ui::TForm>([&](ui::TForm& form) {
    captions.push_back(form.Caption());
    form.Close();
  });
  const shell::TMenuCommand* command = shell::FindMenuCommand("miPOInvoicesDV");
  ASSERT_NE(command, nullptr);
  (*command)(nullptr);
  EXPECT_EQ(captions, (std::vector<std::string>{"PO Invoices Data View"}));
}

}  // namespace po_invoices_dv_test
