#include <gtest/gtest.h>

#include "areas/analysis/operations/purchase_reports.h"
#include "areas/analysis/operations/tests/purchasing_fixture.h"
#include "platform/base/datetime.h"
#include "platform/base/strings.h"
#include "testing/ui/ui_script.h"

using namespace analysis;

namespace {

using Names = std::vector<std::string>;
using PurchasesReports = analysis_tests::PurchasingReportTest;

const base::TDateTime kMarch31 = base::EncodeDate(2026, 3, 31);

TEST_F(PurchasesReports, OneItemWithAllDescriptorsAsOfTheEndOfMarch) {
  auto* form = ui::Create<TfrmPurchaseByItemDescriptor>(nullptr);
  EXPECT_TRUE(form->DateGroup->IsOne());
  EXPECT_TRUE(form->ItemGroup->IsOne());
  form->DateGroup->Start->SetDate(kMarch31);
  form->ItemGroup->From->SetText("WIDGET");
  form->DescGroup->SetMode(kModeAll);
  form->Print();
  // The posted WIDGET receipts and every descriptor; the SHIP line and the unposted receipt are left out.
  EXPECT_EQ(Column(form->qryReport, "REFERENCE"), (Names{"FRT", "SVC", "WIDGET", "WIDGET", "WIDGET"}));
  const Names texts = PrintedTexts(form->ppPurchaseByItemDescriptor);
  EXPECT_TRUE(Has(texts, "Purchases By Item / Descriptor"));
  EXPECT_TRUE(Has(texts, "Total - All Items and Descriptors:"));
  EXPECT_TRUE(Has(texts, "As of:"));
  EXPECT_TRUE(Has(texts, base::DateToStr(kMarch31)));
  EXPECT_TRUE(Has(texts, "Item:"));
  EXPECT_TRUE(Has(texts, "Descriptor:"));
  EXPECT_TRUE(Has(texts, "ALL"));
  EXPECT_FALSE(Has(texts, "To:"));
  delete form;
}

TEST_F(PurchasesReports, ReceiptsOfOneDayAtTwoTimesGiveTwoRowsWithOnePrintedDate) {
  auto* form = ui::Create<TfrmPurchaseByItemDescriptor>(nullptr);
  form->DateGroup->Start->SetDate(kMarch31);
  form->ItemGroup->From->SetText("BOLT");
  form->DescGroup->SetMode(kModeOne);
  form->DescGroup->From->SetText("NONE");
  form->Print();
  // 23:30 on the as-of day counts; 1 April does not.
  std::vector<double> qty = Numbers(form->qryReport, "QTY");
  std::sort(qty.begin(), qty.end());
  EXPECT_EQ(qty, (std::vector<double>{1, 2}));
  EXPECT_EQ(Column(form->qryReport, "RDATE"), (Names(2, base::DateTimeToStr(kMarch31))));
  delete form;
}

TEST_F(PurchasesReports, AReferenceWhoseQuantitiesTotalZeroShowsItsTotalAsItsAverage) {
  auto* form = ui::Create<TfrmPurchaseByItemDescriptor>(nullptr);
  form->DateGroup->SetMode(kModeSome);
  form->DateGroup->Start->SetDate(base::EncodeDate(2026, 3, 20));
  form->DateGroup->End->SetDate(base::EncodeDate(2026, 3, 21));
  form->ItemGroup->SetMode(kModeSome);
  form->ItemGroup->From->SetText("A");
  form->ItemGroup->Thru->SetText("Z");
  form->DescGroup->From->SetText("NONE");
  form->Print();
  EXPECT_EQ(Column(form->qryReport, "REFERENCE"), (Names{"NUT", "NUT"}));
  const Names texts = PrintedTexts(form->ppPurchaseByItemDescriptor);
  auto count = std::count(texts.begin(), texts.end(), std::string("-$2.00"));
  EXPECT_EQ(count, 3);  // the reference total, its average and the grand total
  EXPECT_TRUE(Has(texts, "From:"));
  EXPECT_TRUE(Has(texts, "Z"));
  delete form;
}

TEST_F(PurchasesReports, SupplierCriteriaNeedANameForOneAndBothForSome) {
  auto* form = ui::Create<TfrmPurchaseBySupplier>(nullptr);
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectShowMessage("Need a customer Name");
    form->Print();
  }
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectShowMessage("Need customer Name");
    form->SupplierGroup->SetMode(kModeSome);
    form->SupplierGroup->From->SetText("Acme");
    form->Print();
  }
  EXPECT_FALSE(form->qryReport.Active());
  delete form;
}

TEST_F(PurchasesReports, SupplierDetailAndSummaryWithTheirTotals) {
  auto* form = ui::Create<TfrmPurchaseBySupplier>(nullptr);
  form->DateGroup->Start->SetDate(kMarch31);
  form->SupplierGroup->From->SetText("Zeta");
  form->Print();
  EXPECT_EQ(Numbers(form->qryReport, "SUM"), (std::vector<double>{1, 2, -2, 1, 2}));
  Names texts = PrintedTexts(form->ppPurchaseBySupplier);
  EXPECT_TRUE(Has(texts, "Purchases By Supplier"));
  EXPECT_TRUE(Has(texts, "Supplier Total"));
  EXPECT_TRUE(Has(texts, "Supplier Name:"));
  EXPECT_TRUE(Has(texts, "Zeta"));

  form->SupplierGroup->SetMode(kModeAll);
  form->Selections->SetItemIndex(1);
  form->Print();
  texts = PrintedTexts(form->ppPurchaseSumBySupplier);
  EXPECT_TRUE(Has(texts, "Purchases Summary By Supplier"));
  EXPECT_TRUE(Has(texts, "$40.00"));  // Acme
  EXPECT_TRUE(Has(texts, "$4.50"));   // Zeta
  EXPECT_TRUE(Has(texts, "$47.50"));  // the grand total of the printed sub-totals
  EXPECT_TRUE(Has(texts, "ALL"));
  delete form;
}

}  // namespace

namespace {

TEST_F(PurchasesReports, TheScreensStaySingleAndOpenWithoutWaiting) {
  ShowPurchaseBySupplier();
  TfrmPurchaseBySupplier* first = OpenReportForm<TfrmPurchaseBySupplier>();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->IsModal());
  first->UserMinimize();
  ShowPurchaseBySupplier();
  EXPECT_EQ(OpenReportForm<TfrmPurchaseBySupplier>(), first);
  EXPECT_EQ(first->WindowState(), ui::TWindowState::wsNormal);
  first->BitBtn2Click();
  ui::Application().ProcessMessages();
  EXPECT_EQ(OpenReportForm<TfrmPurchaseBySupplier>(), nullptr);
  ShowPurchaseByItemDescriptor();
  ASSERT_NE(OpenReportForm<TfrmPurchaseByItemDescriptor>(), nullptr);
  OpenReportForm<TfrmPurchaseByItemDescriptor>()->Close();
  ui::Application().ProcessMessages();
  EXPECT_EQ(OpenReportForm<TfrmPurchaseByItemDescriptor>(), nullptr);
}

}  // namespace
