#include <gtest/gtest.h>

#include "areas/analysis/operations/po_reports.h"
#include "areas/analysis/operations/purchase_reports.h"
#include "areas/analysis/operations/tests/purchasing_fixture.h"
#include "areas/analysis/operations/tests/rendering.h"
#include "platform/base/datetime.h"

using namespace analysis;

namespace {

using Renderings = analysis_tests::PurchasingReportTest;
using analysis_tests::Rendering;

// The built-in layouts as the text device prints them from the fixture.
const char* const kRNI = R"txt(

                Received Not Invoiced                                            <now>
                                                                                 Page 1 of 1

   PO No     Supplier                    Reference ID    Rcvd TD     Inv TD      RNI Total
   P1        Acme                        SVC             $5.00       $0.00       $5.00
   P1        Acme                        WIDGET          $10.00      $10.01      $0.00

                                                         $15.00      $10.01      $5.00





































   PO #s PO To   P3                           Supplier Acme
)txt";
const char* const kPOList = R"txt(

   Purchase Order Listing                                                    Print Date:<today>
                                                                             Print Time:<time>
                                                                             Page:      1 of 1
   Selections

   From:2026-03-01  To:  2026-03-15

   Purchase Number Supplier Name       Date      Order Value Status
   P1          Acme                    2026-03-10$22.50      Open
   NotesFirst order
      Reference    Description                     Quantity Extended Price Tax

      WIDGET       Widget                          1        $10.00     $1.50
      Notes Blue ones
      GADGET       Gadget                          5        $12.50     $0.00
      Notes
      CLOSEDLN                                     0        $0.00      $0.00
      Notes

      POSTAGE                                      0        $0.00      $0.00
      Notes
      FRT          Freight                         0        $0.00      $0.00
      Notes
      SVC          Service                         0        $0.00      $0.00

      Notes
   Purchase Number Supplier Name       Date      Order Value Status
   P2          Beta                    2026-03-15$7.00       Closed
   Notes
      Reference    Description                     Quantity Extended Price Tax

      WIDGET       Widget                          0        $7.00      $0.00
      Notes
   Purchase Number Supplier Name       Date      Order Value Status
   P4          Beta                    2026-03-12$0.00       Open

   Notes
      Reference    Description                     Quantity Extended Price Tax
)txt";
const char* const kPOReceived = R"txt(

   PO Receiving Report                                                       Print Date:<today>
                                                                             Print Time:<time>
                                                                             Page:      1 of 1
   Supplier Name Acme Trading

   PO # P1
   Type /Reference / Description Location UOM  Order Qty Order Price Receipt Received Date Receipt Qty Receipt Price Ext Price

   Stock GADGET                  MAIN     EA   5      0.0000        2026-03-14 5     2.0000  $10.00
         Gadget
   Stock WIDGET                  MAIN     EA   1      10.0000       2026-03-15 1     10.0040 $10.00
         Widget
   Supplier Name Beta Supplies

   PO # P2
   Type /Reference / Description Location UOM  Order Qty Order Price Receipt Received Date Receipt Qty Receipt Price Ext Price

   Stock WIDGET                  MAIN          0      0.0000        2026-03-15 1     3.0000  $3.00
         Widget
   Supplier Name Zeta Parts
   PO # P3

   Type /Reference / Description Location UOM  Order Qty Order Price Receipt Received Date Receipt Qty Receipt Price Ext Price
   Stock WIDGET                  EAST          0      0.0000        2026-03-15 1     2.0000  $2.00
         Widget




















   Date From 2026-03-14 Date To 2026-03-15PO FromP1
)txt";
const char* const kItemDescriptor = R"txt(

   Purchases By Item / Descriptor                                                <now>
                                                                                 Page: 1 of 1
   Ref ID: BOLT               Description: Bolt

   Supplier Name:          Receipt Date PO No Qty       UM   Price      Total Price
   Zeta                    2026-03-31 P5      1         EA   1.5000     $1.50
   Zeta                    2026-03-31 P5      2         EA   1.5000     $3.00

                           Reference Total:   3              $1.50      $4.50
   Ref ID: CLOSEDLN           Description:
   Supplier Name:          Receipt Date PO No Qty       UM   Price      Total Price

   Acme                    2026-03-10 P1      1              5.0000     $5.00
                           Reference Total:   1              $5.00      $5.00
   Ref ID: GADGET             Description: Gadget

   Supplier Name:          Receipt Date PO No Qty       UM   Price      Total Price
   Acme                    2026-03-14 P1      5         EA   2.0000     $10.00
                           Reference Total:   5              $2.00      $10.00

   Ref ID: NUT                Description: Nut
   Supplier Name:          Receipt Date PO No Qty       UM   Price      Total Price

   Zeta                    2026-03-21 P5      -2        EA   4.0000     -$8.00
   Zeta                    2026-03-20 P5      2         EA   3.0000     $6.00
                           Reference Total:   0              -$2.00     -$2.00
   Ref ID: SVC                Description: Service

   Supplier Name:          Receipt Date PO No Qty       UM   Price      Total Price
   Acme                    2026-03-10 P1      1              5.0000     $5.00
                           Reference Total:   1              $5.00      $5.00

                                    Total - All Items and Descriptors:  $22.50









   From:      2026-03-01          To: 2026-03-31

   From:      BOLT                To: NUT
   Descriptor:SVC
)txt";
const char* const kBySupplier = R"txt(

   Purchases By Supplier                                                         <now>
                                                                                 Page 1 of 1
   Supplier Name Beta

   Receipt Date PO No Ref ID      Description                 Qty      UM  Price     Total Price
   2026-03-15 P2      WIDGET      Widget                      1            3.0000    $3.00
                                                              Supplier Total         $3.00

   Supplier Name Zeta
   Receipt Date PO No Ref ID      Description                 Qty      UM  Price     Total Price

   2026-03-15 P3      WIDGET      Widget                      1            2.0000    $2.00
   2026-03-20 P5      NUT         Nut                         2        EA  3.0000    $6.00
   2026-03-21 P5      NUT         Nut                         -2       EA  4.0000    -$8.00
   2026-03-31 P5      BOLT        Bolt                        1        EA  1.5000    $1.50
   2026-03-31 P5      BOLT        Bolt                        2        EA  1.5000    $3.00

                                                              Supplier Total         $4.50
                                                              Total - All Suppliers  $7.50

























   As of:     2026-03-31
   From:      Beta                To: Zeta
)txt";
const char* const kSumBySupplier = R"txt(

   Purchases Summary By Supplier                                                 <now>
                                                                                 Page 1 of 1
   Supplier: Beta

   Receipt Date PO No Lines  Total Price
   2026-03-15 P2      1      $3.00
            Subtotal:        $3.00

   Supplier: Zeta
   Receipt Date PO No Lines  Total Price

   2026-03-15 P3      1      $2.00
   2026-03-20 P5      1      $6.00
   2026-03-21 P5      1      -$8.00
   2026-03-31 P5      1      $1.50
   2026-03-31 P5      1      $3.00

            Subtotal:        $4.50
   Total - All Suppliers:    $7.50

























   As of:     2026-03-31
   From:      Beta                To: Zeta
)txt";

TEST_F(Renderings, ReceivedNotInvoiced) {
  auto* f = ui::Create<TfrmPORNIRecon>(nullptr);
  f->SupplierName->SetText("Acme");
  f->POTo->SetText("P3");
  f->Button1Click();
  EXPECT_EQ(Rendering(f->ppPORNIRecon), kRNI);
  delete f;
}

TEST_F(Renderings, POListingDetail) {
  auto* f = ui::Create<TfrmPOList>(nullptr);
  f->FromDate->SetDateTime(base::EncodeDate(2026, 3, 1));
  f->Todate->SetDateTime(base::EncodeDateTime(2026, 3, 15, 12, 0, 0, 0));
  f->RgStyle->SetItemIndex(1);
  f->btnPrintClick();
  EXPECT_EQ(Rendering(f->ppReportList), kPOList);
  delete f;
}

TEST_F(Renderings, POReceipts) {
  auto* f = ui::Create<TfrmPOReceivedRpt>(nullptr);
  f->DateFrom->SetDateTime(base::EncodeDate(2026, 3, 14));
  f->DateTo->SetDateTime(base::EncodeDate(2026, 3, 15));
  f->POFrom->SetText("P1");
  f->btnOkClick();
  EXPECT_EQ(Rendering(f->ppPOReceived), kPOReceived);
  delete f;
}

TEST_F(Renderings, PurchasesByItemDescriptor) {
  auto* f = ui::Create<TfrmPurchaseByItemDescriptor>(nullptr);
  f->DateGroup->SetMode(kModeSome);
  f->DateGroup->Start->SetDate(base::EncodeDate(2026, 3, 1));
  f->DateGroup->End->SetDate(base::EncodeDate(2026, 3, 31));
  f->ItemGroup->SetMode(kModeSome);
  f->ItemGroup->From->SetText("BOLT");
  f->ItemGroup->Thru->SetText("NUT");
  f->DescGroup->From->SetText("SVC");
  f->Print();
  EXPECT_EQ(Rendering(f->ppPurchaseByItemDescriptor), kItemDescriptor);
  delete f;
}

TEST_F(Renderings, PurchasesBySupplierDetailAndSummary) {
  auto* f = ui::Create<TfrmPurchaseBySupplier>(nullptr);
  f->DateGroup->Start->SetDate(base::EncodeDate(2026, 3, 31));
  f->SupplierGroup->SetMode(kModeSome);
  f->SupplierGroup->From->SetText("Beta");
  f->SupplierGroup->Thru->SetText("Zeta");
  f->Print();
  EXPECT_EQ(Rendering(f->ppPurchaseBySupplier), kBySupplier);
  f->Selections->SetItemIndex(1);
  f->Print();
  EXPECT_EQ(Rendering(f->ppPurchaseSumBySupplier), kSumBySupplier);
  delete f;
}

}  // namespace
