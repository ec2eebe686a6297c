#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/purchasing/print/po_print_rules.h"
#include "areas/purchasing/tests/purch_screen_fixture.h"
#include "testing/ui/ui_script.h"

namespace purch_test {
namespace {

using namespace purchasing;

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
  Exec("UPDATE PORDER SET POTYPE = 'PO'");
  Exec("UPDATE SUPPLIER SET PQUOTETEMP = 'AcmeQuote' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'second'");
  EXPECT_EQ(POReportTitle("Quote"), "Quote Request");
  EXPECT_EQ(POReportTitle("Opened"), "Purchase Order");
  EXPECT_EQ(ChoosePOTemplate("Q1"), "AcmeQuote");
  EXPECT_EQ(ChoosePOTemplate("P1"), "TypeForm");  // the supplier has no order template
  Exec("UPDATE SUPPLIER SET PORDERTEMP = 'AcmeOrder'");
  EXPECT_EQ(ChoosePOTemplate("P1"), "AcmeOrder");
  MarkPOPrinted("Q1", "Screen");
  EXPECT_EQ(Value("SELECT STATUS FROM PORDER WHERE PONUM = 'Q1'"), "Quote");
}

TEST_F(POPrintRules, AnOpenedOrderBecomesPrintedByAnyPrintButTheArchiveCopy) {
  AddPO("P1", "Opened");
  AddPO("C1", "Closed");
  MarkPOPrinted("P1", "ArchiveFile");
  EXPECT_EQ(Value("SELECT STATUS FROM PORDER WHERE PONUM = 'P1'"), "Opened");
  MarkPOPrinted("P1", "Screen");  // a preview counts
  EXPECT_EQ(Value("SELECT STATUS FROM PORDER WHERE PONUM = 'P1'"), "Printed");
  MarkPOPrinted("C1", "Printer");
  EXPECT_EQ(Value("SELECT STATUS FROM PORDER WHERE PONUM = 'C1'"), "Closed");
}

TEST_F(POPrintRules, ALineInOtherSupplierUnitsGetsItsQuantityAndUnitCostRows) {
  AddPO("P1", "Opened");
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, SUPPPARTNO, QTY, SUPPQTY, UNIT, PRICE, "
       "MANUFACTURER, JOBNO) VALUES (1, 'P1', 1, 'Stock', 'BOLT', 'AC-B', 2, 24, 'EA', 1.5, ' ', 'J7')");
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
  EXPECT_EQ(POEmailFileName("../x", "PDF").find('/'), std::string::npos);
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "The Recipient Email Address has not been entered, please specify",
                 ui::mrOk);
  EXPECT_FALSE(CheckPORecipient("sales.acme.example"));
  EXPECT_TRUE(CheckPORecipient(" sales@acme.example "));
}

}  // namespace
}  // namespace purch_test
