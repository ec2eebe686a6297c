// brul_tax_codes_demo OUTPUT.png
// The Tax Codes screen on the Authorities page of a code made of a state line and a city line taxed on it.
#include "apps/screen_demos/screen_demo.h"
#include "areas/ledger/tax/tax_codes.h"
#include "core/data/ledger/tax_utils.h"

namespace tax_codes_demo {

// Seeds tax codes, authorities and the rate lines that join them, then opens the Tax Codes form,
// locates CITY and turns to its authorities. The codes and authorities are inserted before TTaxObj
// adds the lines that name them.
int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& company) -> ui::TForm* {
    for (const char* row : {"('GST', 'Goods and services', 'F', 'T')", "('EXEMPT', 'Not taxable', 'T', 'F')",
                            "('CITY', 'State and city', 'F', 'F')"})
      company.Execute(std::string("INSERT INTO TAXACT (TAXACTC, DESCRIPT, NONTAX, TAXSHIP) VALUES ") + row);
    company.Execute("INSERT INTO TAXAUTHRT (TAXAUTH, POD, UID) VALUES ('State Revenue', 'T', 1)");
    company.Execute("INSERT INTO TAXAUTHRT (TAXAUTH, POD, UID) VALUES ('City Hall', 'F', 2)");
    core::TTaxObj::InsTaxDetail("GST", "State Revenue", 1, 10, false, 11);
    core::TTaxObj::InsTaxDetail("CITY", "State Revenue", 1, 6, false, 12);
    // The true makes this line taxed on the state line: on 100 the state takes 6 and the city 2.5%
    // of 106 = 2.65, together 8.65 instead of 8.50.
    core::TTaxObj::InsTaxDetail("CITY", "City Hall", 2, 2.5, true, 13);
    company.Execute("UPDATE SETUP SET DEFJTAC = 'GST', DEFETAC = 'GST', NONTAXSHIPTAXCODE = 'EXEMPT'");
    auto* form = ui::Create<ledger::TfrmTaxCodes>(nullptr);
    form->SetBounds(40, 40, 760, 420);
    form->Show();
    form->memList.Locate("TaxCode", std::string("CITY"));
    form->pcMain->UserSelectPage(form->tsAuth);
    form->Paint();
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_tax_codes_demo, Main);

}  // namespace tax_codes_demo
