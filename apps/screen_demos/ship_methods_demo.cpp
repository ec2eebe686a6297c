// brul_ship_methods_demo OUTPUT.png
// The Ship Methods screen on a method whose freight is a formula over the shipment's weight and pieces.
#include "apps/screen_demos/screen_demo.h"
#include "areas/sales/setup/ship_methods.h"

namespace ship_methods_demo {

// Seeds three shipping methods, opens the setup form on the one priced by formula and returns it
// to screen_demo::Run. The rows go in before the form is created, and FREIGHT is located before
// the Detail page is picked.
int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& company) -> ui::TForm* {
    company.Execute("INSERT INTO SHIPMETHODS (SMUNIID, SHIPMETHOD, METHODDESC, FREIGHTRULES, FIXEDAMOUNT) VALUES "
                    "(1, 'COURIER', 'Next-day courier, flat rate', 'F', 18.5)");
    // A shipment weighing 100 in 8 pieces comes to 25 + 85 + 2 * 6 = 122. The formula is stored as
    // text in CALCRULES, while the flat rates fill FIXEDAMOUNT.
    company.Execute("INSERT INTO SHIPMETHODS (SMUNIID, SHIPMETHOD, METHODDESC, FREIGHTRULES, CALCRULES) VALUES "
                    "(2, 'FREIGHT', 'Road freight by weight', 'T', '25 + SHIPWEIGHT * 0.85 + RND(SHIPPIECES / 4) * 6')");
    company.Execute("INSERT INTO SHIPMETHODS (SMUNIID, SHIPMETHOD, METHODDESC, FREIGHTRULES, FIXEDAMOUNT) VALUES "
                    "(3, 'PICKUP', 'Customer collects', 'F', 0)");
    auto* form = ui::Create<sales::TfrmShipMethods>(nullptr);
    form->SetBounds(40, 40, 640, 420);
    form->Show();
    form->qryShipMethods.Locate("SHIPMETHOD", base::Variant("FREIGHT"));
    form->pcMethods->UserSelectPage(form->tsDetail);
    form->Paint();
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_ship_methods_demo, Main);

}  // namespace ship_methods_demo
