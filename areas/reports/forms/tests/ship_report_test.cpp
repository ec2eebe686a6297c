/*
 * Checks the packing list of a shipment, from the rows the form selects to the text on the page.
 * The fixture builds one shipment whose lines differ in the points that decide what prints: price,
 * print flag, freight, and picks with lot numbers. Some tests call OpenShipment and read the data
 * sets directly, in which case FillCharacteristics has to follow the opening; others call Print
 * and read the preview or a PDF. Between tests the shared query objects are released and the print
 * settings reset.
 */
#include "areas/reports/forms/ship_report.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/data/modules/vyx_query_obj.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "platform/report/preview.h"
#include "areas/reports/forms/tests/print_form_fixture.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace reports;

namespace {

// Shipment 10 (number 7) of sales order S1: a priced stock line with lot characteristics, a line without a
// price, a priced line not to be printed, and two freight lines of the shipment (5 + 1 and 7 + 0).
class PackingList : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // Query objects are kept from one use to the next and belong to a database, so those from an
    // earlier test are dropped before this one opens its own.
    core::TVyxQueryObj::ReleaseAllQueries();
    // The settings are shared by the whole process; they go back to their defaults before the
    // preview is turned on.
    coreui::ReportPrintSettings() = {};
    coreui::ReportPrintSettings().ShowPreview = true;
    // PICKCHAR holds each characteristic in a column of that name, so LOT needs its column before
    // the picks can be inserted.
    Company().ExecuteImmediate("alter table PICKCHAR add LOT varchar(20)");
    // Two numbers identify the shipment. SHIPDETL and the freight lines in JOBDETL refer to it by
    // UNIID 10, while SHIPUNIID in PICKCHAR holds the shipment number 7. The two names in ITEMUDF
    // besides LOT match no column of PICKCHAR and must not get into a query.
    for (const char* sql : {
             "insert into JOBTYPE (JOBTYPE, CLASSGROUP, SHIPPINGTEMP) values ('SO', 'Sales Orders', 'TypeShip')",
             "insert into CUST (CUSTNAME, TRADINGNAME, SHIPPINGTEMP) values ('Acme', 'Acme Trading', '')",
             "insert into CUST (CUSTNAME, TRADINGNAME, SHIPPINGTEMP) values ('Beta', 'Beta', 'BetaShip')",
             "insert into JOBS (JOBNO, JOBTYPE, CUSTNAME, CUSTDELNAME, PONUMBER) values ('S1', 'SO', 'Acme', 'Acme', 'PO-9')",
             "insert into JOBS (JOBNO, JOBTYPE, CUSTNAME, CUSTDELNAME) values ('S2', 'SO', 'Beta', 'Beta')",
             "insert into ITEMCHAR (CHARNAME, FIXED) values ('LOT', 'F')",
             "insert into ITEMUDF (ITEMCODE, UDFNAME, PRINTCHAR) values ('WIDGET', 'LOT', 'T')",
             "insert into ITEMUDF (ITEMCODE, UDFNAME, PRINTCHAR) values ('WIDGET', 'NOSUCHCOL', 'T')",
             "insert into ITEMUDF (ITEMCODE, UDFNAME, PRINTCHAR) values ('WIDGET', 'LOT) x; --', 'T')",
             "insert into SHIPMASTER (UNIID, JOBNO, SHIPNO, SHIPMETHOD) values (10, 'S1', 7, 'Truck')",
             "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, QTY) values (1, 'S1', 1, 'WIDGET', 'Stock', 5)",
             "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, QTY) values (2, 'S1', 2, 'FREEBIE', 'Stock', 1)",
             "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, QTY) values (3, 'S1', 3, 'HIDDEN', 'Stock', 1)",
             "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, SHIPUNIID, FXUNITPRCE, FXTAX) "
             "values (8, 'S1', 8, 'FREIGHT', 'Freight', 10, 5, 1)",
             "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, SHIPUNIID, FXUNITPRCE, FXTAX) "
             "values (9, 'S1', 9, 'FREIGHT', 'Freight', 10, 7, 0)",
             "insert into SHIPDETL (UNIID, SHIPUNIID, JOBNO, JOBDETNO, SORTNO, REFID, DESCRIPT, SHIPQTY, BPRINT, UNITPRCE) "
             "values (101, 10, 'S1', 1, 1, 'WIDGET', 'Widget', 5, 'T', 4)",
             "insert into SHIPDETL (UNIID, SHIPUNIID, JOBNO, JOBDETNO, SORTNO, REFID, DESCRIPT, SHIPQTY, BPRINT, UNITPRCE) "
             "values (102, 10, 'S1', 2, 2, 'FREEBIE', 'Free', 1, 'T', 0)",
             "insert into SHIPDETL (UNIID, SHIPUNIID, JOBNO, JOBDETNO, SORTNO, REFID, DESCRIPT, SHIPQTY, BPRINT, UNITPRCE) "
             "values (103, 10, 'S1', 3, 3, 'HIDDEN', 'Hidden', 1, 'F', 4)",
             // Picks of line 1 on shipment number 7: A1 shipped, B2 reversed, C3 picked and put back.
             "insert into PICKCHAR (JOBNO, JOBDETNO, SHIPUNIID, ITEMCODE, LOT, CHARQTY, REVERSED) values ('S1', 1, 7, 'WIDGET', 'A1', 3, 'F')",
             "insert into PICKCHAR (JOBNO, JOBDETNO, SHIPUNIID, ITEMCODE, LOT, CHARQTY, REVERSED) values ('S1', 1, 7, 'WIDGET', 'B2', 2, 'T')",
             "insert into PICKCHAR (JOBNO, JOBDETNO, SHIPUNIID, ITEMCODE, LOT, CHARQTY, REVERSED) values ('S1', 1, 7, 'WIDGET', 'C3', 4, 'F')",
             "insert into PICKCHAR (JOBNO, JOBDETNO, SHIPUNIID, ITEMCODE, LOT, CHARQTY, REVERSED) values ('S1', 1, 7, 'WIDGET', 'C3', -4, 'F')",
         })
      Company().ExecuteImmediate(sql);
  }
  // Queries are released first, while the database they belong to is still there.
  void TearDown() override {
    core::TVyxQueryObj::ReleaseAllQueries();
    DbTest::TearDown();
  }
  // Walks the query to its end, so a test that wants to read a field afterwards has to call First
  // again.
  std::vector<std::string> ShippedRefs(TfrmShipReport& form) {
    std::vector<std::string> refs;
    for (form.qryShipping.First(); !form.qryShipping.Eof(); form.qryShipping.Next())
      refs.push_back(form.qryShipping.FieldByName("REFID").AsString());
    return refs;
  }
  // The texts of shipment 10 of S1 as printed to the preview, in page order.
  static std::vector<std::string> PrintedTexts(TfrmShipReport& form) {
    // Without a preview the list stays empty, which the tests check before looking for texts. The
    // order is the order on the page, and the part number test relies on it.
    std::vector<std::string> texts;
    form.Print("S1", false, 10);
    if (!form.ppShip.Preview()) return texts;
    form.ppShip.Preview()->MakeAllPages();
    for (const rpt::TppPage& p : form.ppShip.Preview()->Pages())
      for (const std::string& t : p.Texts()) texts.push_back(t);
    return texts;
  }
  coreui_tests::TProgramFolder prog;
};

TEST_F(PackingList, ZeroPriceLinesOnlyWhenTheFlagIsFAndNeverUnprintedLines) {
  // The flag works against its name: F lets the lines without a price print, while T and null
  // leave them out. HIDDEN has a price but BPRINT F, so it is missing in all three cases.
  const struct {
    const char* flag;
    std::vector<std::string> refs;
  } cases[] = {{"T", {"WIDGET"}}, {"", {"WIDGET"}}, {"F", {"WIDGET", "FREEBIE"}}};
  for (const auto& c : cases) {
    // An empty flag in the table is stored as null, not as an empty string, to cover a shipment
    // where nobody made the choice.
    core::ExecRoutineSql("update SHIPMASTER set PRINTZEROLINES = :F where UNIID = 10",
                         {{"F", *c.flag ? base::Variant(std::string(c.flag)) : base::Variant::Null()}});
    TfrmShipReport form;
    form.OpenShipment("S1", 10);
    EXPECT_EQ(ShippedRefs(form), c.refs) << c.flag;
    form.FormClose();
  }
}

TEST_F(PackingList, FreightOfAllFreightLinesOnEachLineOnce) {
  core::ExecRoutineSql("update SHIPMASTER set PRINTZEROLINES = 'F'");
  TfrmShipReport form;
  form.OpenShipment("S1", 10);
  // Two rows for two lines: the two freight lines must not double the rows when their sum is
  // added.
  ASSERT_EQ(ShippedRefs(form).size(), 2u);
  form.qryShipping.First();
  // Price plus tax of both freight lines: 5 + 1 + 7 + 0 = 13. The total is on the row of an
  // ordinary line, not on a row of its own.
  EXPECT_DOUBLE_EQ(form.qryShipping.FieldByName("FRIEGHTAMOUNT").AsFloat(), 13);
  EXPECT_EQ(form.qryJobs.FieldByName("BILLTO_TRADINGNAME").AsString(), "Acme Trading");
  form.FormClose();

  core::ExecRoutineSql("delete from JOBDETL where SHIPUNIID = 10");
  // The same form is opened again after FormClose. With no freight lines left the amount is null
  // and not 0, so the two cases can be told apart.
  form.OpenShipment("S1", 10);
  EXPECT_TRUE(form.qryShipping.FieldByName("FRIEGHTAMOUNT").IsNull());
  form.FormClose();
}

TEST_F(PackingList, CharacteristicsLeaveOutReversedAndCancelledPicksAndUnsafeNames) {
  TfrmShipReport form;
  form.OpenShipment("S1", 10);
  form.FillCharacteristics();
  std::vector<std::string> rows;
  for (form.dxMemDataCHAR1.First(); !form.dxMemDataCHAR1.Eof(); form.dxMemDataCHAR1.Next())
    rows.push_back(form.dxMemDataCHAR1.FieldByName("CHARNAME").AsString() + "=" +
                   form.dxMemDataCHAR1.FieldByName("CHARVALUE").AsString() + " x" +
                   form.dxMemDataCHAR1.FieldByName("CHARQTY").AsString());
  // One of the three lots is left. B2 is reversed, C3 adds up to 4 - 4 = 0, and A1 keeps its 3.
  // The names without a matching column give no row and no error.
  EXPECT_EQ(rows, std::vector<std::string>{"LOT=A1 x3"});
  form.FormClose();
}

TEST_F(PackingList, TemplateOfTheDeliveryCustomerElseTheJobType) {
  // Acme's own template is empty, so the one of job type SO is used. Beta has one, and it wins
  // although its job is of the same type.
  EXPECT_EQ(TfrmShipReport::TemplateName("S1"), "TypeShip");
  EXPECT_EQ(TfrmShipReport::TemplateName("S2"), "BetaShip");
}

TEST_F(PackingList, PrintsWithFormattedFreightAndWarnsWithoutTheCharacteristicsBand) {
  Company().ExecuteImmediate("insert into CURCODES (CURCODE, CURSYMBOL, CURCODES_DISPLAY_FMT, CURCODES_DECIMALS) values ('EUR', 'E', 1, 2)");
  // Only the freight lines get the currency, and the printed amount then carries its code and two
  // decimals, as "EUR 13.00".
  core::ExecRoutineSql("update JOBDETL set CURCODE = 'EUR' where SHIPUNIID = 10");
  TfrmShipReport form;
  const std::vector<std::string> texts = PrintedTexts(form);
  ASSERT_FALSE(texts.empty());
  auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  EXPECT_TRUE(has("WIDGET"));
  EXPECT_FALSE(has("HIDDEN"));
  EXPECT_TRUE(has("A1"));
  EXPECT_TRUE(has("EUR 13.00"));
  form.FormClose();

  // A template without the band prints after the warning.
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Component ppDetailBand5 does not exist on the RTM.  This report may print incorrectly.",
                 ui::mrOk);
  TfrmShipReport other;
  // Takes the steps by hand instead of calling Print, because the bands have to be renamed after
  // the data is ready and before the report is printed.
  other.OpenShipment("S1", 10);
  other.FillCharacteristics();
  other.ppShip.FindComponent("ppSubReport2")->Visible = true;
  // Renames all bands of the sub-report, so the search for ppDetailBand5 finds nothing, as with a
  // template that lacks it. The cast relies on ppSubReport2 being a sub-report.
  for (const auto& b : static_cast<rpt::TppSubReport*>(other.ppShip.FindComponent("ppSubReport2"))->ChildReport().Bands())
    b->Name = "ppDetailBandOther";
  coreui::PrintReportWithHook(other.ppShip, [&](ui::TForm*, rpt::TppReport& r) { other.PrintHook(r); }, &other);
  // The warning does not stop the print: once it is answered there is still a preview.
  ASSERT_NE(other.ppShip.Preview(), nullptr);
  other.FormClose();
}

// The customer's part numbers of each line's item print under that line, and only under it.
TEST_F(PackingList, EachLineShowsTheCustomersPartNumberOfItsItemUnderIt) {
  for (const char* sql : {
           "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, XQTY) values (1, 'WIDGET', 'Customer', 'Acme', 'AC-W1', 2)",
           "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, XQTY) values (2, 'FREEBIE', 'Customer', 'Acme', 'AC-F9', 1)",
           "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, XQTY) values (3, 'WIDGET', 'Customer', 'Beta', 'BE-W1', 1)",
           "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, XQTY) values (4, 'WIDGET', 'Supplier', 'Acme', 'SU-W1', 1)",
       })
    Company().ExecuteImmediate(sql);
  // FREEBIE has no price and prints only with this flag at F. Both lines are needed to see which
  // part number stands under which.
  core::ExecRoutineSql("update SHIPMASTER set PRINTZEROLINES = 'F' where UNIID = 10");
  TfrmShipReport form;
  const std::vector<std::string> texts = PrintedTexts(form);
  ASSERT_FALSE(texts.empty());
  // Gives the position of the first equal text, or the number of texts when there is none.
  // Comparing with end therefore tells present from absent, and comparing two positions gives
  // their order on paper.
  auto at = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) - texts.begin(); };
  const auto end = static_cast<std::ptrdiff_t>(texts.size());
  ASSERT_LT(at("AC-W1"), end);
  ASSERT_LT(at("AC-F9"), end);
  EXPECT_EQ(at("BE-W1"), end);  // another customer's
  EXPECT_EQ(at("SU-W1"), end);  // a supplier's
  EXPECT_LT(at("Cust Part No:"), end);
  // Each under its own line: the widget's before the free line, the free line's after it.
  EXPECT_LT(at("WIDGET"), at("AC-W1"));
  EXPECT_LT(at("AC-W1"), at("FREEBIE"));
  EXPECT_LT(at("FREEBIE"), at("AC-F9"));
  form.FormClose();
}

// The list's header carries the company, both addresses and the shipment's details; the footer its totals.
TEST_F(PackingList, TheListLaysOutTheCompanyTheAddressesTheNotesAndTheTotals) {
  for (const char* sql : {
           "update SETUP set ADDR1 = 'Mill Road', ADDCODE = '9000', PHONE = '555-0111', FAX = '555-0112'",
           "update JOBS set CUSTADD1 = 'Bill Street 1', CUSTSTATE = 'Eastshire', CUSTPHO = '555-0200', "
           "CUSTFAX = '555-0201' where JOBNO = 'S1'",
           "update SHIPMASTER set DELNAME = 'Acme Depot', DELADD1 = 'Dock Lane 4', DELADD4 = 'Gate 2', DELSTATE = 'Northshire', "
           "CONTACT = 'Pat', SHIPREF = 'REF-77', SHIPNOTES = 'Keep upright', TWEIGHT = 42, SHIPDATE = '2026-03-04' "
           "where UNIID = 10",
       })
    Company().ExecuteImmediate(sql);
  TfrmShipReport form;
  form.Print("S1", false, 10);
  const std::string pdf = reports_test::PdfOf(form.ppShip, prog.Path("packing.pdf"));
  // The texts are expected in this order, so one that repeats is listed each time. "7" is the
  // shipment number, not the key 10. The notes and the ship date come twice, once above the rows
  // and once below, and "1", "of", "1" is the page count of a single page.
  reports_test::ExpectInOrder(
      pdf, {"Packing List", "Shipper No:", "7", "Ship Date:", "2026-03-04", "Page:", "1", "of", "1", "Mill Road",
            "9000", "555-0111", "555-0112", "SHIP", "Acme Depot", "BILL", "Acme Trading", "Dock Lane 4",
            "Bill Street 1", "Gate 2", "Northshire", "Eastshire", "Attn:", "Pat", "Customer Phone:", "555-0200",
            "Customer Fax:", "555-0201", "ORDER DATE", "OUR JOB NO.", "YOUR ORDER NO.", "Ship Via:", "REFERENCE",
            "S1", "PO-9", "Truck", "REF-77", "Shipment Notes:", "Keep upright", "Item ID", "Description", "UM",
            "Qty This Shipment", "Qty Actually Shipped", "WIDGET", "Notes:", "Keep upright", "Total Weight:", "42",
            "Insurance:", "Date Filled:", "2026-03-04", "Filled By:"});
  // The reader joins the spaced-out captions; the region the templates keep never prints.
  EXPECT_EQ(reports_test::CountOf(pdf, "IF YOU EDIT THIS FORM"), 0u);
  form.FormClose();
}

// Without notes, the notes' caption after the rows stays out.
TEST_F(PackingList, NoNotesCaptionWithoutNotes) {
  TfrmShipReport form;
  form.Print("S1", false, 10);
  const std::string pdf = reports_test::PdfOf(form.ppShip, prog.Path("plain.pdf"));
  // The search also finds the word inside the header's longer caption. That accounts for the one
  // match, so a second would mean the caption after the rows had printed.
  EXPECT_EQ(reports_test::CountOf(pdf, "Notes:"), 1u) << pdf;  // "Shipment Notes:" alone
  form.FormClose();
}

}  // namespace
