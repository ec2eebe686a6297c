// brul_job_ctrl_pnl_demo OUTPUT.png
// The Job Control Panel on "Work in Process": three released make jobs with their progress indicators, one
// finished by its receipts, one part-way and one not started. Runs under any Qt platform.
#include "apps/screen_demos/screen_demo.h"
#include "areas/jobs/control/job_ctrl_pnl.h"

namespace job_ctrl_pnl_demo {

// Seeds a sales order and three make jobs with their lines and stages, then opens the panel on the
// job that is part-way. Each job's quantities and stage states are set to tell the same story, so
// a change to one job's progress has to be made in both JOBDETL and STAGE.
int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& db) -> ui::TForm* {
    // The primary output lines give the progress: J-1042 has 40 of 40, J-1043 has 30 of 120, a
    // quarter, and J-1044 has 0 of 500. The stages agree: both closed, then one closed and one
    // started, then one next. ORDERQTY divided by PARTSHOUR gives hours to set beside LABORHOUR:
    // stage 11 has 40 / 8 = 5 and 5 booked, while stage 14 has 120 / 6 = 20 and only 3. Dates
    // count from CURRENT_DATE, so the jobs keep their place around today whenever the demo runs.
    // J-1042 is pegged to order S-300, which carries the customer name.
    const char* statements[] = {
        "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')",
        "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders')",
        "INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS, CUSTNAME) VALUES ('S-300', 'Order', 'SO', 'ORDERED', "
        "'Harbour Pumps Ltd')",
        "INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS, STARDATE, ENDDATE, PEGGEDTO) VALUES ('J-1042', "
        "'Pump housings', 'MAKE', 'RELEASED', CURRENT_DATE - 6, CURRENT_DATE + 2, 'S-300')",
        "INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS, STARDATE, ENDDATE) VALUES ('J-1043', 'Impellers', "
        "'MAKE', 'RELEASED', CURRENT_DATE - 2, CURRENT_DATE + 5)",
        "INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS, STARDATE, ENDDATE) VALUES ('J-1044', 'Shaft seals', "
        "'MAKE', 'RELEASED', CURRENT_DATE, CURRENT_DATE + 9)",
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, DESCRIPT, UNIT, INOUT, PRIMOUT, QTY, ACTQTY) VALUES "
        "(1, 'J-1042', 1, 'PH-200', 'Pump housing, cast', 'EA', 'Output', 'T', 40, 40)",
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, DESCRIPT, UNIT, INOUT, LINETYPE, QTY, ACTQTY, "
        "SUBCON_SERV_ELIGIBLE) VALUES (2, 'J-1042', 2, 'AL-CAST', 'Aluminium casting', 'EA', 'Input', 'Stock', 40, "
        "40, 'F')",
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, DESCRIPT, UNIT, INOUT, PRIMOUT, QTY, ACTQTY) VALUES "
        "(3, 'J-1043', 1, 'IMP-75', 'Impeller 75 mm', 'EA', 'Output', 'T', 120, 30)",
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, DESCRIPT, UNIT, INOUT, LINETYPE, QTY, ACTQTY, "
        "SUBCON_SERV_ELIGIBLE) VALUES (4, 'J-1043', 2, 'BRZ-BAR', 'Bronze bar', 'KG', 'Input', 'Stock', 60, 25, 'F')",
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, DESCRIPT, UNIT, INOUT, LINETYPE, QTY, ACTQTY, "
        "SUBCON_SERV_ELIGIBLE) VALUES (5, 'J-1043', 3, 'BALANCE', 'Balancing service', 'EA', 'Input', 'Descriptor', "
        "120, 0, 'T')",
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, DESCRIPT, UNIT, INOUT, PRIMOUT, QTY, ACTQTY) VALUES "
        "(6, 'J-1044', 1, 'SEAL-20', 'Shaft seal 20 mm', 'EA', 'Output', 'T', 500, 0)",
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, DESCRIPT, UNIT, INOUT, LINETYPE, QTY, ACTQTY, "
        "SUBCON_SERV_ELIGIBLE) VALUES (7, 'J-1044', 2, 'NBR-SHEET', 'Rubber sheet', 'M2', 'Input', 'Stock', 12, 0, "
        "'F')",
        "INSERT INTO STAGE (REFNO, JOBNO, STAGE, ISOUTSIDE, SATAUS, ORDERQTY, PARTSHOUR, UTILIZATION, LABORHOUR) "
        "VALUES (11, 'J-1042', '10', 'F', 'Closed', 40, 8, 1, 5)",
        "INSERT INTO STAGE (REFNO, JOBNO, STAGE, ISOUTSIDE, SATAUS, ORDERQTY, PARTSHOUR, UTILIZATION, LABORHOUR) "
        "VALUES (12, 'J-1042', '20', 'F', 'Closed', 40, 10, 1, 4)",
        "INSERT INTO STAGE (REFNO, JOBNO, STAGE, ISOUTSIDE, SATAUS, ORDERQTY, PARTSHOUR, UTILIZATION, LABORHOUR) "
        "VALUES (13, 'J-1043', '10', 'F', 'Closed', 120, 12, 1, 10)",
        "INSERT INTO STAGE (REFNO, JOBNO, STAGE, ISOUTSIDE, SATAUS, ORDERQTY, PARTSHOUR, UTILIZATION, LABORHOUR) "
        "VALUES (14, 'J-1043', '20', 'F', 'Started', 120, 6, 1, 3)",
        "INSERT INTO STAGE (REFNO, JOBNO, STAGE, ISOUTSIDE, SATAUS, ORDERQTY, PARTSHOUR, UTILIZATION, LABORHOUR) "
        "VALUES (15, 'J-1044', '10', 'F', 'Next', 500, 50, 1, 0)"};
    // Array order matters: job types come before the jobs that use them, and jobs before their
    // lines and stages.
    for (const char* sql : statements) db.Execute(sql);
    // The argument is the number of the part-way job and must match a seeded JOBNO.
    jobs::TFrmJobCtrlPnl::ShowPanel("J-1043");
    // ShowPanel's result is not used here, so the panel is fetched through Instance, which
    // therefore has to follow it.
    jobs::TFrmJobCtrlPnl* panel = jobs::TFrmJobCtrlPnl::Instance();
    panel->SetBounds(40, 40, 1000, 640);
    return panel;
  });
}

BRUL_SCREEN_DEMO(brul_job_ctrl_pnl_demo, Main);

}  // namespace job_ctrl_pnl_demo
