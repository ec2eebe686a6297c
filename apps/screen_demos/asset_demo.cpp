// brul_asset_demo OUTPUT.png [list]
// The Service Assets screen on a fresh copy of the template databases, as Qt shows it: a pump on its Detail page
// with its counters and contract (or, with "list", the List page of three assets). Runs under any Qt platform
// (xvfb-run, offscreen).
#include <string>

#include "apps/screen_demos/screen_demo.h"
#include "areas/service/asset_screen.h"

namespace asset_demo {

int Main(int argc, char** argv) {
  const bool list = argc > 2 && std::string(argv[2]) == "list";
  return screen_demo::Run(argc, argv, [list](db::TDatabase& company) -> ui::TForm* {
    for (const char* sql : {
             "INSERT INTO CUST (CUSTNAME, CUSTSTATUS, CUSTID) VALUES ('Harbour Foods Ltd', 'Active', '1')",
             "INSERT INTO CUST (CUSTNAME, CUSTSTATUS, CUSTID) VALUES ('Northgate Dairy', 'Active', '2')",
             "INSERT INTO ASTYPES (ASSTYPE, DESCRIPT) VALUES ('Pump', 'Pumps and drives')",
             "INSERT INTO ASTYPES (ASSTYPE, DESCRIPT) VALUES ('Chiller', 'Cooling plant')",
             "INSERT INTO CONTRACT (CONTRACTID, DESCRIPION, STARTDATE, STOPDATE) VALUES ('GOLD-25', 'Gold cover 2025', "
             "'2025-01-01', '2025-12-31')",
             "INSERT INTO ASSET (ASSETID, DESCRIPT, TYPES, CUSTOMER, SERNO, DEPARTMENT, ACQIDATE, ACQVALUE, ACTIVES, "
             "CURRTUSE, CURRITEM, CONTRAID, NOTES) VALUES ('PUMP-0007', 'Transfer pump, line 2', 'Pump', "
             "'Harbour Foods Ltd', 'TP-55-1182', 'Bottling', '2023-04-17', 12800, 'T', 4312.5, 918, 'GOLD-25', "
             "'Seals replaced at 4000 hours. Keep the spare impeller on site.')",
             "INSERT INTO ASSET (ASSETID, DESCRIPT, TYPES, CUSTOMER, SERNO, ACTIVES) VALUES ('CHILL-0002', "
             "'Glycol chiller', 'Chiller', 'Northgate Dairy', 'GC-2001', 'T')",
             "INSERT INTO ASSET (ASSETID, DESCRIPT, TYPES, CUSTOMER, SERNO, ACTIVES) VALUES ('PUMP-0011', "
             "'Dosing pump', 'Pump', 'Harbour Foods Ltd', 'DP-8', 'T')"})
      company.Execute(sql);
    auto* form = coreui::TVyxForm::CreateSingleInstance<service::TfrmAsset>();
    form->SetBounds(40, 40, 1040, 680);
    form->Show();
    form->Paint();
    if (!list) {
      form->qryAssetList->Locate("ASSETID", base::Variant(std::string("PUMP-0007")));
      form->pcMain->UserSelectPage(form->tsDetail);
    }
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_asset_demo, Main);

}  // namespace asset_demo
