// brul_import_demo OUTPUT.png [map|log]
// The customer import on its Map Fields page for a small file, or on its Import Data page with the coloured
// log of a run the checks stopped, as Qt shows it. Runs under any Qt platform (xvfb-run, offscreen).
#include <filesystem>
#include <fstream>
#include <memory>

#include "apps/screen_demos/screen_demo.h"
#include "areas/admin/import/import_customers.h"
#include "testing/import_mapping.h"

namespace import_demo {

int Main(int argc, char** argv) {
  const bool log = argc > 2 && std::string(argv[2]) == "log";
  static std::unique_ptr<admin::TfrmImportCustomers> form;
  const int status = screen_demo::Run(argc, argv, [log](db::TDatabase& company) -> ui::TForm* {
    company.Execute("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('USD', 'US Dollar', "
                    "'Y', 'T')");
    company.Execute("INSERT INTO CUSTTERMS (TERMID, DESCRIPT, TERMDAYS, EOM) VALUES (913, '30 Days', 30, 'T')");
    company.Execute("INSERT INTO CUSTTYPE (CUSTTYPE) VALUES ('Retail')");
    company.Execute("UPDATE SETUP SET DEFCUSTP = 'Retail', DEFCUSTTERMS = '30 Days', DEFJTAC = 'GST'");
    const std::string file = std::filesystem::temp_directory_path().string() + "/brul_import_demo.csv";
    std::ofstream(file, std::ios::binary)
        << "Customer Name,City,Customer Type,Credit Limit,Phone,Comment\r\n"
           "Harbour Marine Ltd,Seattle,Retail,5000,+1 206 555 0100,\r\n"
           "Acme Boats,Tacoma,Wholesale,-10,+1 253 555 0199,\r\n"
           "Coastal Supply,Everett,Retail,abc,+1 425 555 0142,\r\n";
    form = coreui::TfrmImportGUI::Create<admin::TfrmImportCustomers>();
    form->HomeCurrency = "USD";
    form->SetBounds(40, 40, 780, 540);
    form->Show();
    form->btnNextClick();
    form->edtFile->SetText(file);
    form->btnNextClick();
    testing_support::MapFieldsByCaption(*form);
    if (log) form->btnNextClick();
    return form.get();
  });
  form.reset();
  return status;
}

BRUL_SCREEN_DEMO(brul_import_demo, Main);

}  // namespace import_demo
