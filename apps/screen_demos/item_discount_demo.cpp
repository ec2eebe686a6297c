// brul_item_discount_demo OUTPUT.png
// "Discounts" on its "Qty Breaks" page: a value discount code's category line with three breaks shown as money.
#include "apps/screen_demos/screen_demo.h"
#include "areas/sales/prices/item_discount.h"

namespace item_discount_demo {

// Builds a discount in three levels, from the code to its category line to the quantity breaks,
// then opens the form on the breaks page. The rows are linked by repeated values, so code, basis,
// category and DISCNUM must stay the same throughout.
int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& company) -> ui::TForm* {
    company.Execute("INSERT INTO ICATEG (CATEGORY, DESCRIPT) VALUES ('PARTS', 'Bought-in parts')");
    company.Execute("INSERT INTO DISCCODE (UNIQNUM, DISCCODE, DESCRIPT, DISCBASIS) VALUES (1, 'VALUE', "
                    "'Order value discount', 'Price')");
    company.Execute("INSERT INTO ITEMCATDISC (UNIQNUM, DISCCODE, DESCRIPT, DISCBASIS, CATEGORY, CDESCRIPT, DISCNUM) "
                    "VALUES (2, 'VALUE', 'Order value discount', 'Price', 'PARTS', 'Bought-in parts', 1)");
    // Goes on from UNIQNUM 1 and 2 above, so the breaks get 3, 4 and 5.
    int id = 3;
    // Only the first pair names its type; the others take it from there. ITEMMASTER 2 points at
    // the category line's UNIQNUM. The last pass stores row 5, a discount of 9.5 from 1000.
    for (auto [from, discount] : {std::pair{0.0, 2.0}, {100.0, 6.0}, {1000.0, 9.5}})
      company.Execute("INSERT INTO ITEMCODEDISC (UNIQNUM, ITEMMASTER, DISCCODE, DISCBASIS, CATEGORY, DISCNUM, "
                      "QTYBREAK, DISCOUNT) VALUES (?, 2, 'VALUE', 'Price', 'PARTS', 1, ?, ?)",
                      {id++, from, discount});
    auto* form = ui::Create<sales::TfrmItemDiscount>(nullptr);
    form->SetBounds(40, 40, 720, 420);
    form->Show();
    form->pcDiscount->UserSelectPage(form->tsBreaks);
    form->Paint();
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_item_discount_demo, Main);

}  // namespace item_discount_demo
