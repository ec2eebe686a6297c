// brul_capacity_view_demo OUTPUT.png
// The "Capacity View" of the welding work centre over a week: two welders' available hours, the released jobs'
// loading and a morning of maintenance blocked. Runs under any Qt platform.
#include <string>

#include "apps/screen_demos/screen_demo.h"
#include "areas/mrp/loading/capacity_view.h"
#include "platform/base/datetime.h"

namespace capacity_view_demo {

// Sets up one work centre with two welders, a week of job loading and a maintenance block, then
// fills in the form's criteria and refreshes it. The level is set before the selection list is
// loaded, and the centre is chosen after that. Refresh comes last, once both dates are in.
int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& db) -> ui::TForm* {
    const base::TDateTime monday = base::EncodeDate(2026, 12, 14);
    db.Execute("INSERT INTO RSPNTYPE (TYPEID, ISLABOUR, DESCRPT) VALUES ('WELDER', 'T', 'Welders')");
    // Together the two welders offer 16 hours on Monday to Thursday and 12 on Friday, each
    // assigned to the centre at 100 percent.
    for (const char* who : {"ANNA", "BEN"})
      db.Execute("INSERT INTO RESPONS (RESPONSID, TYPEID, DESCRIPT, QTYOF, BMON, BTUE, BWED, BTHU, BFRI) VALUES (?, "
                 "'WELDER', ?, 1, 8, 8, 8, 8, 6)",
                 {std::string(who), std::string(who)});
    db.Execute("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT) VALUES ('WELD', 'Welding bay')");
    db.Execute("INSERT INTO WCRESOURCES (UNIID, WORKCENTERNAME, RESPONSID, UTILPERC) VALUES (1, 'WELD', 'ANNA', 100)");
    db.Execute("INSERT INTO WCRESOURCES (UNIID, WORKCENTERNAME, RESPONSID, UTILPERC) VALUES (2, 'WELD', 'BEN', 100)");
    db.Execute("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, CUSTNAME) VALUES ('J1040', 'MAKE', 'RELEASED', 'Acme')");
    db.Execute("INSERT INTO OPERATIONS (UNIID, JOBNO, OPERNAME, WORKCENTERNAME) VALUES (801, 'J1040', 'Weld', 'WELD')");
    db.Execute("INSERT INTO JOBDETL (JOBDETNO, JOBNO, OPERUNIID, DESCRIPT, QTY) VALUES (501, 'J1040', 801, 'Weld "
               "frames', 60)");
    // Hours for Monday to Friday; each stays below the centre's total for its day, such as 15.5 of
    // 16 on Tuesday.
    const double hours[] = {12, 15.5, 9, 14, 6};
    for (int day = 0; day < 5; ++day)
      db.Execute("INSERT INTO DAILYLOADING (UNIID, JOBNO, JOBDETLNO, RESPONSID, STARTDATE, QTY) VALUES (?, 'J1040', "
                 "501, 'ANNA', ?, ?)",
                 {day + 1, monday + day, hours[day]});
    // Job '0' with a reason marks time that belongs to no job. It falls on Wednesday, where 9
    // loaded and 4 blocked hours make 13 of 16.
    db.Execute("INSERT INTO DAILYLOADING (UNIID, JOBNO, RESPONSID, STARTDATE, QTY, REASONDESC) VALUES (20, '0', "
               "'BEN', ?, 4, 'Maintenance')",
               {monday + 2});
    auto* form = ui::Create<mrp::TfrmCapacityView>(&ui::Application());
    form->SetBounds(10, 10, 1000, 620);
    form->cbLevel->SetItemIndex(2);
    form->LoadSelectionList();
    form->cbSelection->SetText("WELD");
    form->dtpStart->SetDateTime(monday);
    // Monday plus 4 is Friday, the last day with loading.
    form->dtpEnd->SetDateTime(monday + 4);
    form->btnRefreshClick();
    form->Show();
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_capacity_view_demo, Main);

}  // namespace capacity_view_demo
