#include <gtest/gtest.h>

#include "areas/sales/customers/cust_screen.h"
#include "areas/sales/prices/price_codes.h"
#include "areas/sales/prices/value_discount.h"
#include "areas/sales/tests/garage_header_fixture.h"
#include "core/ui/lookups/sql_lookups.h"
#include "testing/ui/ui_script.h"

namespace order_price_codes_test {
namespace {

using testing_support::TModalScript;

class OrderPriceCodes : public sales_test::GarageHeader {};

TEST_F(OrderPriceCodes, ALevelOrCodeAddedOnItsScreenIsOfferedAtTheNextDropDown) {
  AddOrder("S1");
  Open("S1");
  form->dxPriceCode->OnDropDown(form->dxPriceCode);
  EXPECT_EQ(form->dxPriceCode->Items().Count(), 0);
  auto* levels = ui::Create<sales::TfrmPriceCode>(nullptr);
  levels->btnNew->Click();
  levels->tbl.FieldByName("PRICECODE").SetAsString("TRADE");
  levels->tbl.FieldByName("DESCRIPT").SetAsString("Trade price");
  levels->tbl.FieldByName("PERCENTBASE").SetAsFloat(90);
  levels->tbl.Post();
  levels->Free();
  auto* codes = ui::Create<sales::TfrmDiscCode>(nullptr);
  codes->btnNew->Click();
  codes->tbl.FieldByName("DISCCODE").SetAsString("BULK");
  codes->tbl.FieldByName("DISCBASIS").SetAsString("Units");
  codes->tbl.Post();
  codes->Free();
  form->dxPriceCode->OnDropDown(form->dxPriceCode);
  form->dxDiscCode->OnDropDown(form->dxDiscCode);
  ASSERT_EQ(form->dxPriceCode->Items().Count(), 1);
  EXPECT_EQ(form->dxPriceCode->Items()[0], "TRADE - Trade price");
  ASSERT_EQ(form->dxDiscCode->Items().Count(), 1);
  EXPECT_EQ(form->dxDiscCode->Items()[0], "BULK");
  form->tblJobs.Edit();
  form->dxPriceCode->UserSelectText("TRADE - Trade price");
  EXPECT_EQ(F("PRICECODE").AsString(), "TRADE");
}

TEST_F(OrderPriceCodes, TheFormsCommandSitsAfterDiscountsAndOpensTheValueDiscounts) {
  ui::TMainMenu menu(nullptr);
  ui::TMenuItem* pricing = menu.Items()->AddItem("Pricing && Discounts");
  pricing->AddItem("Price Levels", {}, "ItemPriceCode1");
  pricing->AddItem("Discounts", {}, "Discounts1");
  pricing->AddItem("Discount Codes", {}, "ItemDiscountCode1");
  form->AddOrderValueDiscountCommand(menu);
  form->AddOrderValueDiscountCommand(menu);  // once
  ASSERT_EQ(pricing->Count(), 4);
  EXPECT_EQ(pricing->Items(2), form->OrderValueDiscount1);
  EXPECT_EQ(form->OrderValueDiscount1->Caption(), "Order Value Discounts");
  TModalScript modal;
  bool shown = false;
  modal.On<sales::TfrmCustValueDiscount>([&](sales::TfrmCustValueDiscount& screen) {
    shown = true;
    screen.btnOKClick();
  });
  form->OrderValueDiscount1->Click();
  EXPECT_TRUE(shown);
  form.reset();  // the item goes with the form
  EXPECT_EQ(pricing->Count(), 3);
}

}  // namespace
}  // namespace order_price_codes_test
