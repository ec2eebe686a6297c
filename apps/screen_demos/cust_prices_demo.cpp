// brul_cust_prices_demo OUTPUT.png
// The Pricing - Customer / Item screen with its editing panel open on a new price that was saved without a
// price and with a To Date before its From Date, so that the panel shows its errors. Runs under any Qt
// platform (xvfb-run, offscreen).
#include "apps/screen_demos/screen_demo.h"
#include "areas/sales/prices/cust_prices.h"
#include "platform/base/datetime.h"

namespace cust_prices_demo {

int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& company) -> ui::TForm* {
    company.Execute("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE, CURSYMBOL) VALUES "
                    "('USD', 'US Dollar', 'Y', 'T', '$')");
    company.Execute("INSERT INTO CUST (CUSTNAME, CUSTSTATUS, TYPES) VALUES ('Harbour Marine Ltd', 'Active', 'Retail')");
    company.Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('BOLT-M8', 'Hex bolt M8 x 40, zinc')");
    company.Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('NUT-M8', 'Hex nut M8, zinc')");
    company.Execute(
        "INSERT INTO CUSTITEM (ID, ACUST, AITEM, FIXPRICE, PERBASE, USEFORMULA, FROMDATE, TODATE, NOTE) VALUES "
        "(1, 'Harbour Marine Ltd', 'BOLT-M8', 0.42, 0, 'F', DATE '2026-01-01', DATE '2026-06-30', 'First half')");
    company.Execute(
        "INSERT INTO CUSTITEM (ID, ACUST, AITEM, FIXPRICE, PERBASE, USEFORMULA, FROMDATE, TODATE, NOTE) VALUES "
        "(2, 'Harbour Marine Ltd', 'NUT-M8', 0, 85, 'F', DATE '2026-01-01', NULL, 'Standing discount')");
    sales::ShowCustItemPrices();
    auto* form = coreui::TVyxForm::FindInstance<sales::TfrmCustItem>();
    form->SetBounds(40, 40, 1000, 640);
    form->edtFirstKeyFilter->SetText("Harbour Marine Ltd");
    form->btnNewClick();
    form->edtSecondKey->SetText("BOLT-M8");
    form->ViewModel.Obj.GetDataSet().FieldByName("TODATE").SetAsDateTime(base::EncodeDate(2026, 1, 1));
    form->btnSaveClick();
    for (int i = 0; i < 10; ++i) form->Animator->TimerTick();
    form->Paint();
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_cust_prices_demo, Main);

}  // namespace cust_prices_demo
