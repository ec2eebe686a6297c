// brul_schedule_demo OUTPUT.png
// The contact schedule window of a customer on its Detail page, as Qt shows it: the fixed dates of a schedule
// that sends an activity note. Runs under any Qt platform (xvfb-run, offscreen).
#include "apps/screen_demos/screen_demo.h"
#include "areas/service/contact_schedule.h"

namespace schedule_demo {

int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& company) -> ui::TForm* {
    for (const char* sql : {
             "INSERT INTO CUST (CUSTNAME, CUSTSTATUS, CUSTID) VALUES ('Harbour Foods Ltd', 'Active', '1')",
             "INSERT INTO SCHEDMAIN (UID, SOURCE, REFERENCESS, DESCRIPTION, STYLE, ACTIONNOTS) VALUES (-1, "
             "'Customer', 'Harbour Foods Ltd', 'Quarterly service visits', 'Fixed Date', 'Activity Notes')",
             "INSERT INTO SCHEDMAIN (UID, SOURCE, REFERENCESS, DESCRIPTION, STYLE, ACTIONNOTS) VALUES (-2, "
             "'Customer', 'Harbour Foods Ltd', 'Renewal letter', 'Frequency', 'Letter')",
             "INSERT INTO SCHEDFIXED (UID, MAINUID, FDATE, DESCRIPTION, DONE) VALUES (-11, -1, '2026-01-15', "
             "'Winter visit', 'T')",
             "INSERT INTO SCHEDFIXED (UID, MAINUID, FDATE, DESCRIPTION, DONE) VALUES (-12, -1, '2026-04-15', "
             "'Spring visit', 'F')",
             "INSERT INTO SCHEDFIXED (UID, MAINUID, FDATE, DESCRIPTION, DONE) VALUES (-13, -1, '2026-07-15', "
             "'Summer visit', 'F')",
             "INSERT INTO SCHEDFIXED (UID, MAINUID, FDATE, DESCRIPTION, DONE) VALUES (-14, -1, '2026-10-15', "
             "'Autumn visit', 'F')"})
      company.Execute(sql);
    service::ShowContactSchedule("Customer", "Harbour Foods Ltd");
    auto* form = coreui::TVyxForm::FindInstance<service::TfrmSchedule>();
    form->SetBounds(40, 40, 760, 420);
    form->Paint();
    form->tblSchedMain.Locate("UID", base::Variant(-1));
    form->PageControl1->UserSelectPage(form->tsDetail);
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_schedule_demo, Main);

}  // namespace schedule_demo
