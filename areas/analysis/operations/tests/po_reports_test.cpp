#include <gtest/gtest.h>

#include "areas/analysis/operations/operations_commands.h"
#include "areas/analysis/operations/po_reports.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/analysis/operations/tests/purchasing_fixture.h"
#include "platform/base/date_text.h"
#include "platform/base/datetime.h"
#include "testing/ui/ui_script.h"

using namespace analysis;

namespace {

using Names = std::vector<std::string>;
using PurchasingReports = analysis_tests::PurchasingReportTest;

TEST_F(PurchasingReports, ReceivedNotInvoicedListsOpenLinesWhoseValuesDifferAtTwoDecimals) {
  auto* form = ui::Create<TfrmPORNIRecon>(nullptr);
  // Orders that are not closed only; suppliers all.
  EXPECT_EQ(form->POFrom->Items().Count(), 4);
  EXPECT_EQ(form->SupplierName->Items().Count(), 3);
  form->BuildRNITable();
  db::TMemData& t = form->tblRNI;
  // Closed, SHIP and SHIP-descriptor lines never; the open line of the closed order P2 is; 10.004 against 10.006
  // is, 10 against 10.001 is not.
  EXPECT_EQ(Column(t, "PONum"), (Names{"P1", "P1", "P2", "P3"}));
  EXPECT_EQ(Column(t, "RefID"), (Names{"SVC", "WIDGET", "WIDGET", "WIDGET"}));
  EXPECT_EQ(Column(t, "Supplier"), (Names{"Acme", "Acme", "Beta", "Zeta"}));
  const std::vector<double> rni = Numbers(t, "RNITotal");
  ASSERT_EQ(rni.size(), 4u);
  EXPECT_DOUBLE_EQ(rni[0], 5);
  EXPECT_NEAR(rni[1], -0.002, 1e-9);
  EXPECT_DOUBLE_EQ(rni[2], -2);  // invoiced above its receipts
  EXPECT_DOUBLE_EQ(rni[3], 4);   // the reversed row counts in what was received
  // Criteria narrow the lines; a typed quote is a value like any other.
  form->SupplierName->SetText("Acme");
  form->POFrom->SetText("P1");
  form->BuildRNITable();
  EXPECT_EQ(Column(t, "RefID"), (Names{"SVC", "WIDGET"}));
  form->SupplierName->SetText("O'Brien");
  form->BuildRNITable();
  EXPECT_EQ(t.RecordCount(), 0);
  delete form;
}

TEST_F(PurchasingReports, ReceivedNotInvoicedFooterEchoesThePONumbersAsFilled) {
  struct Case {
    const char *from, *to;
    bool pos, toPair;
    const char *firstLabel, *firstValue;
  };
  const Case cases[] = {{"", "", false, false, "PO From", ""},
                        {"P1", "P3", true, true, "PO From", "P1"},
                        {"P1", "", true, false, "PO From", "P1"},
                        {"", "P3", true, false, "PO To", "P3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + "-" + c.to);
    auto* form = ui::Create<TfrmPORNIRecon>(nullptr);
    form->POFrom->SetText(c.from);
    form->POTo->SetText(c.to);
    form->Button1Click();
    const Names texts = PrintedTexts(form->ppPORNIRecon);
    EXPECT_TRUE(Has(texts, "Received Not Invoiced"));
    EXPECT_EQ(Has(texts, "PO #s"), c.pos);
    if (c.pos) {
      EXPECT_TRUE(Has(texts, c.firstLabel));
      EXPECT_TRUE(Has(texts, c.firstValue));
    }
    EXPECT_EQ(Has(texts, "PO To") && Has(texts, "PO From"), c.toPair);
    EXPECT_FALSE(form->ppPORNIRecon.FindComponent("ppLblSupplier")->Visible);  // no supplier chosen
    delete form;
  }
}

TEST_F(PurchasingReports, ReceivedNotInvoicedPrintsAlsoWhenNothingIsListed) {
  auto* form = ui::Create<TfrmPORNIRecon>(nullptr);
  form->SupplierName->SetText("Nobody");
  form->Button1Click();
  const Names texts = PrintedTexts(form->ppPORNIRecon);
  EXPECT_TRUE(Has(texts, "RNI Total"));
  EXPECT_TRUE(form->ppPORNIRecon.FindComponent("ppLblSupplier")->Visible);
  EXPECT_TRUE(Has(texts, "Nobody"));
  delete form;
}

TEST_F(PurchasingReports, ReceivedNotInvoicedPrintsNegativesInBrackets) {
  auto* form = ui::Create<TfrmPORNIRecon>(nullptr);
  form->Button1Click();
  const Names texts = PrintedTexts(form->ppPORNIRecon);
  EXPECT_TRUE(Has(texts, "($2.00)"));
  EXPECT_TRUE(Has(texts, "$10.01"));
  delete form;
}

class POListing : public PurchasingReports {
 protected:
  TfrmPOList* form = nullptr;
  void SetUp() override {
    PurchasingReports::SetUp();
    form = ui::Create<TfrmPOList>(nullptr);
    form->FromDate->SetDateTime(base::EncodeDate(2026, 3, 1));
    form->Todate->SetDateTime(base::EncodeDateTime(2026, 3, 15, 12, 0, 0, 0));
  }
  void TearDown() override {
    delete form;
    PurchasingReports::TearDown();
  }
};

TEST_F(POListing, StartsOverTheLastMonthUpToTheMomentItOpened) {
  auto* fresh = ui::Create<TfrmPOList>(nullptr);
  const base::TDateTime now = base::Now();
  EXPECT_NEAR(fresh->Todate->DateTime().value, now.value, 1.0 / 24 / 60);
  EXPECT_NEAR(fresh->FromDate->DateTime().value, base::IncMonth(now, -1).value, 1.0 / 24 / 60);
  EXPECT_EQ(fresh->RgStyle->ItemIndex(), 0);
  EXPECT_EQ(fresh->fromSupplier->Items().Count(), 3);
  delete fresh;
}

TEST_F(POListing, ToBeforeFromAndNoOrdersAreRefused) {
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sorry - From Date is later than To Date", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "No Purchase Orders to List", ui::mrOk);
  // Set without the change events, as a stale edit would hold it.
  form->Todate->OnChange = nullptr;
  form->Todate->SetDateTime(base::EncodeDate(2026, 2, 1));
  form->btnPrintClick();
  form->Todate->SetDateTime(base::EncodeDate(2026, 3, 2));
  form->btnPrintClick();
  EXPECT_EQ(form->ppReportList.Preview(), nullptr);
}

TEST_F(POListing, ChangingTheDatesAndSuppliersKeepsTheRangesInOrder) {
  form->FromDate->SetDateTime(base::EncodeDate(2026, 4, 1));
  EXPECT_EQ(form->Todate->DateTime(), base::EncodeDate(2026, 4, 1));
  form->fromSupplier->UserSelectText("Beta");
  EXPECT_EQ(form->ToSupplier->Text(), "Beta");
  form->ToSupplier->UserSelectText("Acme");
  EXPECT_EQ(form->ToSupplier->Text(), "Beta");
  form->ToSupplier->UserSelectText("Zeta");
  EXPECT_EQ(form->ToSupplier->Text(), "Zeta");
}

TEST_F(POListing, ListsOrdersRaisedUpToTheToMomentWithTheirValues) {
  form->btnPrintClick();
  // P3 was raised on the To day after the To time; P5 before the range.
  EXPECT_EQ(Column(form->qryPOrder, "PONUM"), (Names{"P1", "P2", "P4"}));
  const Names texts = PrintedTexts(form->ppReportList);
  EXPECT_TRUE(Has(texts, "Purchase Order Listing"));
  EXPECT_TRUE(Has(texts, "$22.50"));  // P1's lines
  EXPECT_TRUE(Has(texts, "$7.00"));
  EXPECT_TRUE(Has(texts, "$0.00"));  // P4 has no lines
  EXPECT_TRUE(Has(texts, "First order"));
  // Summary: no lines.
  EXPECT_FALSE(Has(texts, "Reference"));
  EXPECT_FALSE(Has(texts, "Blue ones"));
}

TEST_F(POListing, DetailPrintsTheLinesAndOneSupplierListsThatSupplier) {
  form->RgStyle->SetItemIndex(1);
  form->fromSupplier->UserSelectText("Beta");
  form->btnPrintClick();
  EXPECT_EQ(Column(form->qryPOrder, "PONUM"), (Names{"P2", "P4"}));
  form->fromSupplier->UserSelectText("Acme");
  form->ToSupplier->SetText("Acme");
  form->btnPrintClick();
  const Names texts = PrintedTexts(form->ppReportList);
  EXPECT_TRUE(Has(texts, "Reference"));
  EXPECT_TRUE(Has(texts, "Tax"));
  EXPECT_TRUE(Has(texts, "GADGET"));
  EXPECT_TRUE(Has(texts, "Blue ones"));
  EXPECT_TRUE(Has(texts, "$1.50"));
  EXPECT_FALSE(Has(texts, "P2"));
}

TEST_F(PurchasingReports, POReceiptsTakeTheWholeToDayAndLeaveOutReversals) {
  auto* form = ui::Create<TfrmPOReceivedRpt>(nullptr);
  form->DateFrom->SetDateTime(base::EncodeDate(2026, 3, 15));
  form->DateTo->SetDateTime(base::EncodeDate(2026, 3, 15));
  form->btnOkClick();
  EXPECT_EQ(Column(form->qryReceived, "UNIQFORREC"), (Names{"101", "107", "108"}));
  const Names texts = PrintedTexts(form->ppPOReceived);
  EXPECT_TRUE(Has(texts, "PO Receiving Report"));
  EXPECT_TRUE(Has(texts, "Acme Trading"));
  EXPECT_TRUE(Has(texts, base::ShortDateText(base::EncodeDate(2026, 3, 15))));  // 16:30 prints as the day, in the short form
  EXPECT_FALSE(Has(texts, "PO From"));   // blank criteria are not echoed
  EXPECT_TRUE(Has(texts, "Date From "));
  // A supplier narrows the order lists and the receipts.
  form->SupplierName->UserSelectText("Zeta");
  EXPECT_EQ(form->POFrom->Items().Count(), 2);
  form->POFrom->UserSelectText("P5");
  form->POTo->UserSelectText("P3");
  EXPECT_EQ(form->POFrom->Text(), "P3");
  form->btnOkClick();
  EXPECT_EQ(Column(form->qryReceived, "UNIQFORREC"), (Names{"108"}));
  EXPECT_TRUE(Has(PrintedTexts(form->ppPOReceived), "PO From"));
  delete form;
}

}  // namespace

namespace {

TEST_F(PurchasingReports, TheMenuCommandsOpenOneScreenEachAndBringAnOpenOneForward) {
  analysis::InstallOperationsViewCommands();
  struct Case {
    const char* item;
    std::function<ui::TForm*()> open;
  };
  const Case modal[] = {{"PORNIReport1", [] { return OpenReportForm<TfrmPORNIRecon>(); }},
                        {"PurchaseOrderListing1", [] { return OpenReportForm<TfrmPOList>(); }},
                        {"POReceiptsReport1", [] { return OpenReportForm<TfrmPOReceivedRpt>(); }}};
  for (const Case& c : modal) {
    SCOPED_TRACE(c.item);
    const shell::TMenuCommand* command = shell::FindMenuCommand(c.item);
    ASSERT_NE(command, nullptr);
    int shown = 0;
    testing_support::TModalScript script;
    script.On<ui::TForm>([&](ui::TForm& form) {
      ++shown;
      EXPECT_EQ(c.open(), &form);
      // A second command while it is open only brings it forward.
      form.UserMinimize();
      (*command)(nullptr);
      EXPECT_EQ(form.WindowState(), ui::TWindowState::wsNormal);
      form.Close();
    });
    (*command)(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(c.open(), nullptr);
  }
  for (const char* item : {"PurchasesbyItemDescriptor1", "PurchasesbySupplier1", "WIPValue1"})
    EXPECT_NE(shell::FindMenuCommand(item), nullptr) << item;
}

}  // namespace
