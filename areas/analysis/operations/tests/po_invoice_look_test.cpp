// The supplier-invoice look-up: its two edits, the search 300 ms after the last keystroke, matches on the
// trading name, one row per invoice, and the arrow keys at the ends of the list.
#include "areas/analysis/operations/po_invoice_look.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "core/ui/tests/lookup_screen_fixture.h"

namespace po_invoice_look_test {

using analysis::TFrmPopDrpPOInvoiceLook;
using lookup_tests::Names;

// Three invoices of two suppliers; ACME trades as "Road Runner Supplies", and INV-2 has two lines.
class POInvoiceLookTest : public lookup_tests::LookupScreenTest {
 protected:
  void SetUp() override {
    LookupScreenTest::SetUp();
    Exec("INSERT INTO SUPPLIER (SUPPNAME, TRADINGNAME) VALUES ('ACME', 'Road Runner Supplies')");
    Exec("INSERT INTO SUPPLIER (SUPPNAME, TRADINGNAME) VALUES ('BOLT''S', 'Bolts')");
    for (auto [uno, inv, supp] : {std::tuple{1, "INV-1", "ACME"}, {2, "INV-2", "BOLT'S"}, {3, "X-3", "ACME"}})
      Exec("INSERT INTO SUPPINV (UNO, INVNO, SUPPNAME, INVDATE, AMOUNT) VALUES (?, ?, ?, DATE '2026-06-01', 10)",
           {uno, std::string(inv), std::string(supp)});
    for (auto [uiid, uno] : {std::tuple{11, 2}, {12, 2}, {13, 1}})
      Exec("INSERT INTO SUPPINVDEL (UIID, UNO, PONUM) VALUES (?, ?, 'P1')", {uiid, uno});
  }
  // The look-up dropped under the screen with every invoice listed.
  TFrmPopDrpPOInvoiceLook* Dropped() {
    auto* lookup = New<TFrmPopDrpPOInvoiceLook>();
    lookup->DropDownSearch(*screen_, "", {});
    return lookup;
  }
};

TEST_F(POInvoiceLookTest, OpensOnEveryInvoiceOnceByNumber) {
  auto* lookup = Dropped();
  EXPECT_EQ(lookup->Caption(), "PO Invoice Lookup");
  EXPECT_EQ(Column(*lookup, "INVNO"), (Names{"INV-1", "INV-2", "X-3"}));
  EXPECT_EQ(Column(*lookup, "TRADINGNAME"), (Names{"Road Runner Supplies", "Bolts", "Road Runner Supplies"}));
  EXPECT_EQ(lookup->Criteria().RecordCount, 3);
  EXPECT_TRUE(lookup->edtPOInvoiceNum->Focused()) << "what is typed at once must go into the invoice number";
}

TEST_F(POInvoiceLookTest, KeystrokesInQuickSuccessionRunOneSearchForTheWholeText) {
  auto* lookup = Dropped();
  const size_t before = sent_.size();
  for (const char* text : {"r", "ru", "run"}) {
    lookup->edtSuppName->SetText(text);
    EXPECT_TRUE(lookup->timEditChange->Enabled());
  }
  EXPECT_EQ(sent_.size(), before);
  lookup->timEditChange->Fire();
  EXPECT_FALSE(lookup->timEditChange->Enabled());
  // The trading name alone matches.
  EXPECT_EQ(Column(*lookup, "INVNO"), (Names{"INV-1", "X-3"}));
  ASSERT_GT(sent_.size(), before);
  EXPECT_NE(sent_.back().find("S.TRADINGNAME CONTAINING 'RUN'"), std::string::npos) << sent_.back();

  // A clear button starts the interval again; the search then lists every invoice.
  lookup->edtSuppName->UserClickButton(0);
  EXPECT_EQ(lookup->edtSuppName->Text(), "");
  EXPECT_TRUE(lookup->timEditChange->Enabled());
  lookup->timEditChange->Fire();
  EXPECT_EQ(Column(*lookup, "INVNO").size(), 3u);

  // A quote in the supplier text stays part of the literal; the number narrows as well.
  lookup->edtSuppName->SetText("bolt's");
  lookup->edtPOInvoiceNum->SetText("inv");
  lookup->timEditChange->Fire();
  EXPECT_EQ(Column(*lookup, "INVNO"), Names{"INV-2"});
}

TEST_F(POInvoiceLookTest, ArrowsMoveWithinTheListAndStopAtItsEnds) {
  auto* lookup = Dropped();
  int key = 40;
  for (int i = 0; i < 3; ++i) {
    key = 40;
    lookup->edtKeyDown(key, {});
    EXPECT_EQ(key, 0);
  }
  std::string inv;
  lookup->GetFieldText("INVNO", inv);
  EXPECT_EQ(inv, "X-3");
  key = 38;
  lookup->edtKeyDown(key, {});
  lookup->GetFieldText("INVNO", inv);
  EXPECT_EQ(inv, "INV-2");
  key = 65;
  lookup->edtKeyDown(key, {});
  EXPECT_EQ(key, 65);
}

TEST_F(POInvoiceLookTest, CopiedCriteriaKeepBothTextsAndCompareByThem) {
  auto a = coreui::NewCriteria<analysis::TPOInvoiceCrit>();
  a->SupplierText = "acme";
  a->SetPOInvoiceNumText("INV");
  auto b = a->Create();
  b->Assign(*a);
  auto& copy = dynamic_cast<analysis::TPOInvoiceCrit&>(*b);
  EXPECT_EQ(copy.SupplierText, "acme");
  EXPECT_EQ(copy.GetPOInvoiceNumText(), "INV");
  EXPECT_TRUE(a->SameFilters(copy));
  copy.SupplierText = "bolt";
  EXPECT_FALSE(a->SameFilters(copy));
}

}  // namespace po_invoice_look_test
