// brul_contract_demo OUTPUT.png
// The Service Contracts screen on its Details page, as Qt shows it: a contract with its period, contact, notes,
// authorisation flag and document list. Runs under any Qt platform (xvfb-run, offscreen).
#include "apps/screen_demos/screen_demo.h"
#include "areas/service/service_record_form.h"

namespace contract_demo {

int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& company) -> ui::TForm* {
    for (const char* sql : {
             "INSERT INTO CONTRACT (CONTRACTID, DESCRIPION, STARTDATE, STOPDATE, CONTACT, PHONE, FAX, MOBILR, EMAIL, "
             "POREQUIRED, NOTES) VALUES ('GOLD-26', 'Gold cover 2026', '2026-01-01', '2026-12-31', 'Mara Quill', "
             "'01632 960 118', '01632 960 119', '07700 900 461', 'mara.quill@harbourfoods.example', 'T', "
             "'Two planned visits a year; call-outs within four hours.')",
             "INSERT INTO CONTRACT (CONTRACTID, DESCRIPION, STARTDATE, CONTACT) VALUES ('SILVER-26', 'Silver cover "
             "2026', '2026-01-01', 'Ned Holt')",
             "INSERT INTO CONTRDOC (CONTRDOC_ID, CONTRACTID, DESCRIPT, DIREC) VALUES (1, 'GOLD-26', 'Signed terms', "
             "'/srv/docs/gold-26-terms.pdf')",
             "INSERT INTO CONTRDOC (CONTRDOC_ID, CONTRACTID, DESCRIPT, DIREC) VALUES (2, 'GOLD-26', 'Site contacts', "
             "'/srv/docs/gold-26-contacts.txt')"})
      company.Execute(sql);
    auto* form = coreui::TVyxForm::CreateSingleInstance<service::TfrmContract>();
    form->SetBounds(40, 40, 900, 560);
    form->Show();
    form->Paint();
    form->pcMain->UserSelectPage(form->tsDetail);
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_contract_demo, Main);

}  // namespace contract_demo
