#include "areas/sales/picking/order_picking_lookup.h"

#include <gtest/gtest.h>

#include "core/ui/jobs/picking_services.h"
#include "core/ui/lookups/so_lookups.h"
#include "core/ui/tests/lookup_screen_fixture.h"
#include "platform/ui/controls/std_controls.h"

using namespace lookup_tests;

namespace {

class OrderPickingLookupTest : public LookupScreenTest {
 protected:
  void SetUp() override {
    LookupScreenTest::SetUp();
    coreui::SetOrderPickingLookupProc(nullptr);  // whatever an earlier test installed
  }
  void TearDown() override {
    coreui::SetOrderPickingLookupProc(nullptr);
    LookupScreenTest::TearDown();
  }
};

TEST_F(OrderPickingLookupTest, TheNumberEditDropsDownTheOpenSalesOrdersAndTheChosenOneComesBack) {
  Exec("insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('SO', 'Sales Orders')");
  Exec("insert into CUST (CUSTNAME) values ('ACME')");
  for (auto [no, status] : {std::pair{"S1", "ORDERED"}, std::pair{"S2", "INVOICED"}, std::pair{"S3", "FINISHED"},
                            std::pair{"S4", "CLOSED"}})
    Exec("insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, SCUSTNAME, PONUMBER, CONTRACT) values (?, 'SO', ?, 'F', "
         "'ACME', 'PO-' || ?, 'K1')",
         {no, status, no});
  auto* edit = ui::Create<ui::TEdit>(screen_);
  edit->SetParent(screen_);
  edit->SetBounds(10, 10, 100, 22);
  coreui::TPickingChoice chosen;
  EXPECT_FALSE(coreui::DropDownOrderPickingLookup(edit, [&](const coreui::TPickingChoice& c) { chosen = c; }));
  sales::InstallOrderPickingLookup();
  ASSERT_TRUE(coreui::DropDownOrderPickingLookup(edit, [&](const coreui::TPickingChoice& c) { chosen = c; }));
  coreui::TFrmPopDrpSOOrderPickingLook* lookup = nullptr;
  for (int i = 0; i < screen_->ComponentCount(); ++i)
    if (auto* l = dynamic_cast<coreui::TFrmPopDrpSOOrderPickingLook*>(screen_->Components(i))) lookup = l;
  ASSERT_NE(lookup, nullptr);
  EXPECT_EQ(Column(*lookup, "JOBNO"), (Names{"S1", "S2"}));  // open orders only
  ASSERT_TRUE(lookup->qryList.Locate("JOBNO", base::Variant("S2")));
  lookup->Accept();
  EXPECT_EQ(chosen.OrderNo, "S2");
  EXPECT_EQ(chosen.Customer, "ACME");
  EXPECT_EQ(chosen.PONumber, "PO-S2");
  EXPECT_EQ(chosen.Contract, "K1");
  // The screen's one lookup serves the next drop-down too.
  ASSERT_TRUE(coreui::DropDownOrderPickingLookup(edit, [&](const coreui::TPickingChoice& c) { chosen = c; }));
  int lookups = 0;
  for (int i = 0; i < screen_->ComponentCount(); ++i)
    lookups += dynamic_cast<coreui::TFrmPopDrpSOOrderPickingLook*>(screen_->Components(i)) != nullptr;
  EXPECT_EQ(lookups, 1);
}

}  // namespace
