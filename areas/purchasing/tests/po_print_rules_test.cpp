/*
 * Checks how a purchase order gets its title, template, cross-reference rows and mail file name,
 * and what printing does to its status. The first fixture seeds a supplier and an order type and
 * calls the rule functions directly; the second adds an order with one line and drives the report
 * form, the print entry points and the report designer. Results are read back from PORDER, from
 * the texts on the preview pages and from files under a temporary program folder. Print settings,
 * the designer window, the error box handler and one environment variable are process-wide, so
 * they are set before the call under test and put back afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <cstdlib>
#include <filesystem>

#include "areas/purchasing/print/po_print_rules.h"
#include "areas/purchasing/print/po_report.h"
#include "areas/purchasing/print/po_reprint.h"
#include "core/data/modules/error_box.h"
#include "core/ui/reports/rep_design.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "platform/report/preview.h"
#include "areas/purchasing/tests/purch_screen_fixture.h"
#include "testing/ui/ui_script.h"

namespace purch_test {
namespace {

using namespace purchasing;

// Seeds supplier Acme and order type PO. The type carries the order template TypeForm and no quote
// template, so it serves as the fallback once a supplier has no order template of its own.
class POPrintRules : public PurchScreenTest {
 protected:
  void SetUp() override {
    PurchScreenTest::SetUp();
    AddSupplier("Acme");
    Exec("INSERT INTO POTYPES (POTYPE, DESCRIPT, TYPEPREFIX, AUTONUM, PORDERTEMP) VALUES ('PO', 'Orders', 'N', 'T', 'TypeForm')");
  }
};

TEST_F(POPrintRules, AQuoteIsTitledAndTemplatedAsAQuoteAndStaysAQuote) {
  AddPO("Q1", "Quote");
  AddPO("P1", "Opened");
  // There is no WHERE clause, so the quote and the order both get the type. Without it P1 would
  // have no type template to fall back on.
  Exec("UPDATE PORDER SET POTYPE = 'PO'");
  // The template field holds two lines parted by CR LF. The expected name is AcmeQuote, so the
  // text from the line break on must not reach the template lookup.
  Exec("UPDATE SUPPLIER SET PQUOTETEMP = 'AcmeQuote' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'second'");
  EXPECT_EQ(POReportTitle("Quote"), "Quote Request");
  EXPECT_EQ(POReportTitle("Opened"), "Purchase Order");
  EXPECT_EQ(ChoosePOTemplate("Q1"), "AcmeQuote");
  EXPECT_EQ(ChoosePOTemplate("P1"), "TypeForm");  // the supplier has no order template
  Exec("UPDATE SUPPLIER SET PORDERTEMP = 'AcmeOrder'");
  // Both levels now have an order template, TypeForm on the type and AcmeOrder on the supplier,
  // and the supplier's wins.
  EXPECT_EQ(ChoosePOTemplate("P1"), "AcmeOrder");
  MarkPOPrinted("Q1", "Screen");
  EXPECT_EQ(Value("SELECT STATUS FROM PORDER WHERE PONUM = 'Q1'"), "Quote");
}

TEST_F(POPrintRules, AnOpenedOrderBecomesPrintedByAnyPrintButTheArchiveCopy) {
  AddPO("P1", "Opened");
  AddPO("C1", "Closed");
  // The archive copy has to come first: once the order is Printed, a later archive call could no
  // longer show that it leaves Opened alone.
  MarkPOPrinted("P1", "ArchiveFile");
  EXPECT_EQ(Value("SELECT STATUS FROM PORDER WHERE PONUM = 'P1'"), "Opened");
  MarkPOPrinted("P1", "Screen");  // a preview counts
  EXPECT_EQ(Value("SELECT STATUS FROM PORDER WHERE PONUM = 'P1'"), "Printed");
  // Only Opened moves to Printed here. A closed order sent to the printer keeps its status, so a
  // reprint does not reopen it.
  MarkPOPrinted("C1", "Printer");
  EXPECT_EQ(Value("SELECT STATUS FROM PORDER WHERE PONUM = 'C1'"), "Closed");
}

TEST_F(POPrintRules, ALineInOtherSupplierUnitsGetsItsQuantityAndUnitCostRows) {
  AddPO("P1", "Opened");
  // Two stock units are bought as 24 supplier units, and the supplier part AC-B differs from BOLT,
  // so the Our#, Qty and Unit Cost rows are due. Job J7 adds the fourth row, while a manufacturer
  // of one blank counts as empty and adds none.
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, SUPPPARTNO, QTY, SUPPQTY, UNIT, PRICE, "
       "MANUFACTURER, JOBNO) VALUES (1, 'P1', 1, 'Stock', 'BOLT', 'AC-B', 2, 24, 'EA', 1.5, ' ', 'J7')");
  // The control line: its part number equals its reference, 3 equals 3 in quantity, and it has no
  // job, so it must add no row.
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, SUPPPARTNO, QTY, SUPPQTY, UNIT, PRICE) "
       "VALUES (2, 'P1', 2, 'Stock', 'NUT', 'NUT', 3, 3, 'EA', 1)");
  const std::vector<TPOXRefRow> rows = BuildPOXRefRows("P1");
  std::vector<std::string> names;
  for (const TPOXRefRow& r : rows) names.push_back(r.XRefName + (r.PODetlUniID == 1 ? "" : "@2"));
  EXPECT_EQ(names, (std::vector<std::string>{"Our#:", "Qty:", "Unit Cost:", "Job#:"}));
  EXPECT_EQ(rows[1].XRefDescript, "2 ( EA )");
}

TEST_F(POPrintRules, TheMailedFileIsOneFileAndAnAddressNeedsAnAt) {
  EXPECT_EQ(POEmailFileName("N0042", "PDF"), "PurchaseN0042.PDF");
  // An order number can hold path characters. The slash must be gone from the file name, or the
  // attachment would land in another folder.
  EXPECT_EQ(POEmailFileName("../x", "PDF").find('/'), std::string::npos);
  testing_support::TScriptedDialogs dialogs;
  // One box is queued, for the address without an @. The second address passes although it has
  // blanks around it.
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "The Recipient Email Address has not been entered, please specify",
                 ui::mrOk);
  EXPECT_FALSE(CheckPORecipient("sales.acme.example"));
  EXPECT_TRUE(CheckPORecipient(" sales@acme.example "));
}

// Adds what a real print needs: preview switched on, order P1 with one line, and a program folder
// of its own. The folder is a member, so it exists before SetUp runs and outlasts TearDown.
class POReportPrint : public POPrintRules {
 protected:
  void SetUp() override {
    POPrintRules::SetUp();
    // The settings are one shared object returned by reference. They are cleared here and again in
    // TearDown so that no test inherits another's archive or preview choice.
    coreui::ReportPrintSettings() = {};
    coreui::ReportPrintSettings().ShowPreview = true;
    AddPO("P1", "Opened");
    // The foreign amounts agree with each other: 24 supplier units at 0.125 make 3, and tax of 0.3
    // brings the order to 3.3. Later tests rely on these figures.
    Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, SUPPPARTNO, DESCRIPT, QTY, SUPPQTY, UNIT, PRICE, "
         "FXPRICE, FXEXTPRICE, FXGST) VALUES (1, 'P1', 1, 'Stock', 'BOLT', 'AC-B', 'Bolt', 2, 24, 'EA', 1.5, 0.125, 3, 0.3)");
  }
  void TearDown() override {
    coreui::ReportPrintSettings() = {};
    POPrintRules::TearDown();
  }
  // Collects the texts of the preview pages in page order. Pages are made on demand, so
  // MakeAllPages comes before the loop; a report without a preview gives an empty list, which
  // fails the Has checks that follow.
  static std::vector<std::string> Texts(rpt::TppReport& report) {
    std::vector<std::string> texts;
    if (!report.Preview()) return texts;
    report.Preview()->MakeAllPages();
    for (const rpt::TppPage& p : report.Preview()->Pages())
      for (const std::string& t : p.Texts()) texts.push_back(t);
    return texts;
  }
  // Compares whole texts, not parts of them. Looking for 3.3 therefore does not match €3.30, which
  // the euro test depends on.
  static bool Has(const std::vector<std::string>& texts, const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  }
  coreui_tests::TProgramFolder prog;
};

TEST_F(POReportPrint, APreviewedOrderIsPrintedWithItsLinesTotalsAndReferenceRows) {
  TfrmPOReport form;
  ASSERT_TRUE(form.Open("P1"));
  form.Print();
  const std::vector<std::string> texts = Texts(form.ppOrder);
  EXPECT_TRUE(Has(texts, "Purchase Order"));
  EXPECT_TRUE(Has(texts, "AC-B"));
  EXPECT_TRUE(Has(texts, "Qty:"));
  EXPECT_TRUE(Has(texts, "2 ( EA )"));
  // Both totals come from the line's foreign amounts, FXEXTPRICE 3 and FXGST 0.3, and are read
  // after Print.
  EXPECT_DOUBLE_EQ(form.FXSubTotal, 3);
  EXPECT_DOUBLE_EQ(form.FXTax, 0.3);
  EXPECT_EQ(Value("SELECT STATUS FROM PORDER WHERE PONUM = 'P1'"), "Printed");
}

TEST_F(POReportPrint, EachLineOffersTemplatesTheSuppliersDescriptionAndThePricePerSupplierUnit) {
  // The price per supplier unit is the extended price over the supplier quantity, 3 / 24 = 0.125.
  // The second line has a supplier quantity of 0 and must give 0 instead of a division by zero.
  Exec("UPDATE PODETL SET EXTPRICE = 3 WHERE UNIQU_ = 1");
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, DESCRIPT, QTY, SUPPQTY, EXTPRICE) "
       "VALUES (2, 'P1', 2, 'Stock', 'NUT', 'Nut', 0, 0, 0)");
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, DESCRIPT) "
       "VALUES (1, 'BOLT', 'Supplier', 'Acme', 'AC-B', 'Hex bolt M8')");
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, DESCRIPT) "
       "VALUES (2, 'NUT', 'Supplier', 'Other', 'OT-N', 'Their nut')");
  TfrmPOReport form;
  ASSERT_TRUE(form.Open("P1"));
  struct TCase {
    int line;
    const char* descript;
    double perSupplierUnit;
  };
  for (const TCase& c : {TCase{1, "Hex bolt M8", 0.125}, TCase{2, "Nut", 0}}) {
    SCOPED_TRACE(c.line);
    // Stops the test if the line is not found, since the field checks below would otherwise read
    // whichever row is current.
    ASSERT_TRUE(form.qryDetail.Locate("LINE", base::Variant(c.line)));
    EXPECT_EQ(form.qryDetail.FieldByName("PRINTDESCRIPT").AsString(), c.descript);
    EXPECT_DOUBLE_EQ(form.qryDetail.FieldByName("SUPPUNITCOST").AsFloat(), c.perSupplierUnit);
  }
}

TEST_F(POReportPrint, AnOrderInEurosPrintsItsAmountsWithTheEuroSignAndTwoDecimals) {
  Exec("UPDATE CURCODES SET CURSYMBOL = '€' WHERE CURCODE = 'EUR'");
  // The rate of 0.8 must leave the printed amounts alone: they come from the FX fields, which are
  // already in the order's currency, so 3 prints as €3.00 and 3 + 0.3 as €3.30.
  Exec("UPDATE PORDER SET CURCODE = 'EUR', CURRATE = 0.8 WHERE PONUM = 'P1'");
  TfrmPOReport form;
  ASSERT_TRUE(form.Open("P1"));
  form.Print();
  const std::vector<std::string> texts = Texts(form.ppOrder);
  for (const char* amount : {"€3.00", "€0.30", "€3.30"}) EXPECT_TRUE(Has(texts, amount)) << amount;
  EXPECT_FALSE(Has(texts, "3.3"));
}

// Forms Edit opens the designer on the report alone; its preview must still find the order's fields.
TEST_F(POReportPrint, TheDesignersPreviewShowsTheNewestOrderWithLinesAndPrintsNoOrder) {
  AddPO("P2", "Opened");  // newer, without lines
  // P2 is dated today and P1 yesterday. The preview is still expected to show AC-B from P1,
  // because an order without lines is passed over even when it is newer.
  Exec("UPDATE PORDER SET RAISDATE = CURRENT_DATE - 1 WHERE PONUM = 'P1'");
  Exec("UPDATE PORDER SET RAISDATE = CURRENT_DATE WHERE PONUM = 'P2'");
  std::vector<std::string> texts;
  std::string error;
  // Takes the place of the designer window and prints the report from inside it. An exception is
  // kept as text, so it reaches the check below instead of unwinding through DesignPOReport.
  coreui::SetReportDesignerWindow([&](coreui::TDMRepDesign& module) {
    rpt::TppReport& report = *module.ReportDesigner.Report;
    report.DeviceType = "Screen";
    report.ShowPrintDialog = false;
    try {
      report.Print();
      texts = Texts(report);
    } catch (const std::exception& e) {
      error = e.what();
    }
  });
  DesignPOReport();
  // The callback holds references to locals of this test, so it is removed as soon as the designer
  // call returns.
  coreui::SetReportDesignerWindow({});
  EXPECT_EQ(error, "");
  EXPECT_TRUE(Has(texts, "Purchase Order"));
  EXPECT_TRUE(Has(texts, "AC-B"));
  EXPECT_EQ(Value("SELECT STATUS FROM PORDER WHERE PONUM = 'P1'"), "Opened");
}

TEST_F(POReportPrint, WithoutAnyOrderTheDesignersPreviewStillGenerates) {
  // Only the lines go; the header of P1 stays. What is left is a database in which no order has a
  // line to show.
  Exec("DELETE FROM PODETL");
  // Starts as a non-empty text and is cleared only after the pages are made, so the test also
  // fails if the designer callback is not called at all.
  std::string error = "not run";
  coreui::SetReportDesignerWindow([&](coreui::TDMRepDesign& module) {
    rpt::TppReport& report = *module.ReportDesigner.Report;
    report.ShowPrintDialog = false;
    try {
      report.Print();
      if (report.Preview()) report.Preview()->MakeAllPages();
      error.clear();
    } catch (const std::exception& e) {
      error = e.what();
    }
  });
  DesignPOReport();
  coreui::SetReportDesignerWindow({});
  EXPECT_EQ(error, "");
}

TEST_F(POReportPrint, AQuotePrintsAsAQuoteRequestAndAClosedOrderStaysClosed) {
  Exec("UPDATE PORDER SET STATUS = 'Quote'");
  {
    TfrmPOReport form;
    ASSERT_TRUE(form.Open("P1"));
    form.Print();
    EXPECT_TRUE(Has(Texts(form.ppOrder), "Quote Request"));
  }
  EXPECT_EQ(Value("SELECT STATUS FROM PORDER WHERE PONUM = 'P1'"), "Quote");
  Exec("UPDATE PORDER SET STATUS = 'Closed'");
  // Goes through the print entry point instead of the form, so the status rule is checked on that
  // path too.
  PrintPurchaseOrderReport("P1");
  EXPECT_EQ(Value("SELECT STATUS FROM PORDER WHERE PONUM = 'P1'"), "Closed");
}

TEST_F(POReportPrint, WithArchivingOneArchiveFileIsWrittenAndThePrintSetsTheStatus) {
  // Preview stays on from SetUp, so the order is both previewed and archived. The archive copy
  // alone would leave it Opened; the preview is what makes it Printed.
  coreui::ReportPrintSettings().ArchiveReports = true;
  PrintPurchaseOrderReport("P1");
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(prog.Path("ArchiveFiles")))
    if (e.is_regular_file()) ++files;
  EXPECT_EQ(files, 1);
  EXPECT_EQ(Value("SELECT STATUS FROM PORDER WHERE PONUM = 'P1'"), "Printed");
}

TEST_F(POReportPrint, AnEmailedOrderIsWrittenToANewAttachmentFolderAndNeedsAnAddress) {
  const std::string data = prog.Path("data");
  std::filesystem::create_directories(data);
  const char* previous = std::getenv("XDG_DATA_HOME");
  // Copied into a string because the pointer from getenv may no longer be valid once setenv
  // changes the variable.
  const std::string saved = previous ? previous : "";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  coreui::SetReportFileType(3);
  // The address has no @, so after the answer Yes for e-mail the recipient check refuses it. Both
  // boxes are queued in the order in which they appear.
  Exec("UPDATE PORDER SET ISMAIL = 'T', EMAIL = 'nobody'");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Yes for Email, No for Preview", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "The Recipient Email Address has not been entered, please specify",
                 ui::mrOk);
  PrintPurchaseOrderReport("P1");
  std::vector<std::string> written;
  for (const auto& e : std::filesystem::recursive_directory_iterator(data))
    if (e.is_regular_file()) written.push_back(e.path().filename().string());
  // The attachment is written and the order marked Printed even though the address was refused.
  // The search covers subfolders, since the file goes into a folder of its own.
  EXPECT_EQ(written, std::vector<std::string>{"PurchaseP1.PDF"});
  EXPECT_EQ(Value("SELECT STATUS FROM PORDER WHERE PONUM = 'P1'"), "Printed");

  // With an address the e-mail program is started; here it is not beside the program, which is reported.
  Exec("UPDATE PORDER SET EMAIL = 'buyer@acme.example'");
  std::vector<std::string> boxes;
  // Collects error box messages instead of showing them. The old handler is put back right after
  // the print because the lambda refers to the local list.
  const core::TErrorBoxHandler previousBox = core::SetErrorBoxHandler([&](const std::string& m) { boxes.push_back(m); });
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Yes for Email, No for Preview", ui::mrYes);
  PrintPurchaseOrderReport("P1");
  core::SetErrorBoxHandler(previousBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Cannot find the Vyx Email file"), std::string::npos);
  // An unset variable and an empty one are different states, so the variable is removed if it was
  // not there before.
  if (previous) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

TEST_F(POReportPrint, AnUnknownNumberHasNothingToPrintAndAnOrderWithoutLinesSaysSo) {
  testing_support::TScriptedDialogs dialogs;
  // Each answer is queued before the call that raises its box. An unknown number and an order
  // without lines get different messages, and the second order stays Opened because nothing was
  // printed.
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "No purchase order available", ui::mrOk);
  PrintPOByNumber("NOPE");
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sorry - There are no Purchase Order Lines", ui::mrOk);
  AddPO("P2", "Opened");
  PrintPOByNumber("P2");
  EXPECT_EQ(Value("SELECT STATUS FROM PORDER WHERE PONUM = 'P2'"), "Opened");
}

TEST_F(POReportPrint, EachCharacteristicRowOfALinePrintsUnderIt) {
  // A characteristic's values sit in a column of POCHARTEMP that bears its name, so LOT needs its
  // column before rows can be inserted.
  Company().ExecuteImmediate("alter table POCHARTEMP add LOT varchar(20)");
  Exec("INSERT INTO ITEMCHAR (CHARNAME, FIXED) VALUES ('LOT', 'F')");
  Exec("INSERT INTO ITEMUDF (ITEMCODE, UDFNAME, PRINTCHAR) VALUES ('BOLT', 'LOT', 'T')");
  // Marked for printing, but it names neither a defined characteristic nor a column. It must yield
  // no row and must not upset the reading of LOT, even though it looks like a list of two columns.
  Exec("INSERT INTO ITEMUDF (ITEMCODE, UDFNAME, PRINTCHAR) VALUES ('BOLT', 'LOT, PONUM', 'T')");
  // Two rows of the one line (the table is no longer keyed by the line), and one without a quantity.
  Exec("INSERT INTO POCHARTEMP (UNIQU_, PONUM, ITEMCODE, CHARQTY, LOT) VALUES (1, 'P1', 'BOLT', 1, 'L-1')");
  Exec("INSERT INTO POCHARTEMP (UNIQU_, PONUM, ITEMCODE, CHARQTY, LOT) VALUES (1, 'P1', 'BOLT', 1, 'L-2')");
  Exec("INSERT INTO POCHARTEMP (UNIQU_, PONUM, ITEMCODE, CHARQTY, LOT) VALUES (1, 'P1', 'BOLT', 0, 'L-3')");
  TfrmPOReport form;
  ASSERT_TRUE(form.Open("P1"));
  std::vector<std::string> rows;
  for (form.mtChar.First(); !form.mtChar.Eof(); form.mtChar.Next())
    rows.push_back(form.mtChar.FieldByName("CHARNAME").AsString() + "=" + form.mtChar.FieldByName("CHARVALUE").AsString());
  EXPECT_EQ(rows, (std::vector<std::string>{"LOT=L-1", "LOT=L-2"}));
  form.Print();
  EXPECT_TRUE(Has(Texts(form.ppOrder), "L-2"));
}

}  // namespace
}  // namespace purch_test
