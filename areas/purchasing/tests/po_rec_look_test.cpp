/*
 * Runs the PO lookup against rows in a test database and checks which orders it lists for which
 * filters. Each test starts from the five orders inserted in SetUp, creates its own lookup and
 * drives it through its controls, its search calls or its criteria object. Results are read back
 * as column values in list order and, where the form of the filter matters, from the last SQL
 * statement captured in sent_.
 */
#include "areas/purchasing/po_rec_look.h"

#include <gtest/gtest.h>

#include "core/ui/tests/lookup_screen_fixture.h"

using namespace purchasing;
using namespace lookup_tests;

namespace {

// Orders of every status from two suppliers; ACME trades as "Road Runner Supplies".
class PORecLookTest : public LookupScreenTest {
 protected:
  void SetUp() override {
    LookupScreenTest::SetUp();
    Exec("INSERT INTO SUPPLIER (SUPPNAME, TRADINGNAME) VALUES ('ACME', 'Road Runner Supplies')");
    Exec("INSERT INTO SUPPLIER (SUPPNAME, TRADINGNAME) VALUES ('BOLT''S', 'Bolts')");
    // The numbers go in out of order, so a list sorted by PONUM cannot be mere insertion order.
    for (auto [po, supp, status] : {std::tuple{"PO12", "ACME", "Opened"}, {"PO10", "BOLT'S", "Printed"},
                                    {"PO11", "ACME", "Closed"}, {"PO13", "ACME", "Quote"}, {"X1", "BOLT'S", "Opened"}})
      Exec("INSERT INTO PORDER (PONUM, SUPPNAME, STATUS) VALUES (?, ?, ?)",
           {std::string(po), std::string(supp), std::string(status)});
  }
};

TEST_F(PORecLookTest, ListsOpenedAndPrintedOrdersByNumberAPageOf500) {
  auto* lookup = New<TFrmPopDrpPORecLook>();
  EXPECT_EQ(lookup->Caption(), "PO Receipt Lookup");
  // Of the five orders, PO11 (Closed) and PO13 (Quote) drop out, which leaves three.
  EXPECT_EQ(lookup->SearchContains(""), 3);
  EXPECT_EQ(Column(*lookup, "PONUM"), (Names{"PO10", "PO12", "X1"}));
  EXPECT_EQ(Column(*lookup, "TRADINGNAME"), (Names{"Bolts", "Road Runner Supplies", "Bolts"}));
  EXPECT_EQ(lookup->Criteria().PageSize, 500);
  EXPECT_EQ(lookup->GetPONumber(), "PO10");
  ASSERT_FALSE(sent_.empty());
  EXPECT_NE(sent_.back().find("PO.STATUS IN ('Opened', 'Printed')"), std::string::npos) << sent_.back();
}

TEST_F(PORecLookTest, SupplierTextMatchesNameOrTradingNameInAnyCaseAndNumberFiltersTheList) {
  auto* lookup = New<TFrmPopDrpPORecLook>();
  struct TCase {
    const char *poNum, *supplier;
    Names listed;
  };
  // "runner" occurs only in a trading name and "bolt's" only in a supplier name. In the last case
  // "1" alone would list PO10, PO12 and X1, and "acme" then leaves PO12.
  const TCase cases[] = {{"", "runner", {"PO12"}},
                         {"", "bolt's", {"PO10", "X1"}},  // a quote stays part of the literal
                         {"po1", "", {"PO10", "PO12"}},
                         {"1", "acme", {"PO12"}}};
  for (const TCase& c : cases) {
    lookup->edtPONum->SetText(c.poNum);
    lookup->edtSuppName->SetText(c.supplier);
    lookup->RunSearch();
    EXPECT_EQ(Column(*lookup, "PONUM"), c.listed) << c.poNum << "/" << c.supplier;
  }
}

// Type-ahead by key lists every order whose number begins with the key, whatever its status.
TEST_F(PORecLookTest, BeginsWithModeComparesTheUpperCasedKey) {
  auto* lookup = New<TFrmPopDrpPORecLook>();
  lookup->SearchKey("po1");
  ASSERT_FALSE(sent_.empty());
  EXPECT_NE(sent_.back().find("PO.PONUM LIKE 'PO1%'"), std::string::npos) << sent_.back();
  EXPECT_EQ(Column(*lookup, "PONUM"), (Names{"PO10", "PO11", "PO12", "PO13"}));
  EXPECT_TRUE(lookup->ValidateKey("po12"));
  // The quotes in the key must stay part of the value: no order has that number, so the key is
  // refused.
  EXPECT_FALSE(lookup->ValidateKey("PO12' OR '1'='1"));
}

TEST_F(PORecLookTest, OneOfOpenedAndPrintedStaysTickedUnlessClosedIsOffered) {
  auto* lookup = New<TFrmPopDrpPORecLook>();
  // The rule sits in the click handlers, so each change of a box is followed by its handler.
  // Turning Opened off ticks Printed, and turning Printed off then ticks Opened again.
  lookup->chxOpened->SetChecked(false);
  lookup->chxOpenedClick();
  EXPECT_TRUE(lookup->chxPrinted->Checked());
  lookup->chxPrinted->SetChecked(false);
  lookup->chxPrintedClick();
  EXPECT_TRUE(lookup->chxOpened->Checked());
  EXPECT_FALSE(lookup->chxPrinted->Checked());

  // A lookup that offers closed orders may leave both off: closed ones only, or with no box every status.
  auto& crit = dynamic_cast<TPOCrit&>(lookup->Criteria());
  crit.ClosedOffered = true;
  // ClosedOffered is set on the criteria, so it has to be copied to the controls before the boxes
  // are clicked.
  lookup->CopyCriteriaToControls();
  lookup->chxOpened->SetChecked(false);
  lookup->chxOpenedClick();
  lookup->chxPrinted->SetChecked(false);
  lookup->chxPrintedClick();
  EXPECT_FALSE(lookup->chxOpened->Checked());
  EXPECT_FALSE(lookup->chxPrinted->Checked());
  lookup->chxClosed->SetChecked(true);
  lookup->RunSearch();
  EXPECT_EQ(Column(*lookup, "PONUM"), (Names{"PO11"}));
  lookup->chxClosed->SetChecked(false);
  lookup->RunSearch();
  EXPECT_EQ(Column(*lookup, "PONUM"), (Names{"PO10", "PO11", "PO12", "PO13", "X1"}));
}

TEST_F(PORecLookTest, CopiedCriteriaKeepTheFiltersAndCompareByThem) {
  auto a = coreui::NewCriteria<TPOCrit>();
  a->Closed = true;
  a->SupplierText = "acme";
  a->SetPONumText("PO1");
  auto b = a->Create();
  // Create supplies the new object and Assign fills it. The cast to a reference throws if Create
  // returned another criteria type.
  b->Assign(*a);
  auto& copy = dynamic_cast<TPOCrit&>(*b);
  EXPECT_TRUE(copy.Closed);
  EXPECT_EQ(copy.SupplierText, "acme");
  EXPECT_EQ(copy.GetPONumText(), "PO1");
  EXPECT_TRUE(a->SameFilters(copy));
  copy.Printed = false;
  EXPECT_FALSE(a->SameFilters(copy));
}

}  // namespace
