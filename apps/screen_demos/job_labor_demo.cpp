// brul_job_labor_demo OUTPUT.png
// The Job Labor screen of a released make job on its "Actual Hours" tab, a worker chosen and the hours
// calculator open on the first sequence: a night period with its shift breaks loaded. Runs under any Qt
// platform.
#include "apps/screen_demos/screen_demo.h"
#include "areas/jobs/labor/job_track_labor.h"

namespace job_labor_demo {

// The callback first writes the rows, then works the form through the same steps a user would
// take: tab, worker, date, sequence, calculator. The later steps build on the earlier ones, so
// their order matters.
int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& db) -> ui::TForm* {
    // Shift times are stored as a time on day zero, 1899-12-30, and anything after midnight falls
    // on 1899-12-31. The night shift therefore runs 22:00 to 06:00 as eight hours rather than as a
    // negative span, and the coffee break that ends at midnight is dated to the next day. The two
    // breaks make 30 + 15 = 45 minutes. They hang on the shift by its code NIGHT, which is also
    // the code in the employee's row. The ledger period spans 2000 to 2100, so a work date taken
    // from the clock falls inside it.
    const char* statements[] = {
        "INSERT INTO FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) VALUES (1, '2000-01-01', 30)",
        "INSERT INTO GLPERIODS (PERIODID, STARTDATE, ENDDATE) VALUES ('ALL', '2000-01-01', '2100-12-31')",
        "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')",
        "INSERT INTO WORKCENTER (WORKCENTERNAME) VALUES ('CNC1')",
        "INSERT INTO WORKCENTER (WORKCENTERNAME, WC_PARTIAL_WORKER) VALUES ('ASSY', 'T')",
        "INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS) VALUES ('J-1042', 'Pump housings', 'MAKE', "
        "'RELEASED')",
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, DESCRIPT, UNIT, INOUT, PRIMOUT, QTY, ACTQTY) VALUES "
        "(1, 'J-1042', 1, 'PH-200', 'Pump housing, cast', 'EA', 'Output', 'T', 40, 0)",
        "INSERT INTO STAGE (REFNO, JOBNO, STAGE, PROCESS_ID, WORKCENTERNAME, ISOUTSIDE, BACKFLUSH, SATAUS, ORDERQTY, "
        "STARTQTY, SETUPHOURS, PARTSHOUR, UTILIZATION) VALUES (11, 'J-1042', '10-MILL', 'MILL', 'CNC1', 'F', 'F', "
        "'Started', 40, 40, 1.5, 8, 1)",
        "INSERT INTO STAGE (REFNO, JOBNO, STAGE, PROCESS_ID, WORKCENTERNAME, ISOUTSIDE, BACKFLUSH, SATAUS, ORDERQTY, "
        "STARTQTY, SETUPHOURS, PARTSHOUR, UTILIZATION) VALUES (12, 'J-1042', '20-ASSY', 'ASSEMBLE', 'ASSY', 'F', 'F', "
        "'Open', 40, 40, 0.5, 10, 1)",
        "INSERT INTO STAGE (REFNO, JOBNO, STAGE, PROCESS_ID, WORKCENTERNAME, ISOUTSIDE, BACKFLUSH, SATAUS, ORDERQTY, "
        "STARTQTY) VALUES (13, 'J-1042', '30-DEBURR', 'DEBURR', 'CNC1', 'F', 'T', 'Open', 40, 40)",
        "INSERT INTO LABORENTRY (UNIID, REFNO, JOBNO, STAGE, WORKDATE, BCOMPLETE, EMPNO, LABORHOUR, COMPQTY) VALUES "
        "(21, 11, 'J-1042', '10-MILL', '2026-12-10', 'F', 104, 3, 24)",
        "INSERT INTO WORKMASTSHIFT (WMSHIFT_UNID, WMSHIFT_CODE, WMSHIFT_DESCRIPTION, WMSHIFT_START, WMSHIFT_STOP) "
        "VALUES (1, 'NIGHT', 'Night shift', '1899-12-30 22:00', '1899-12-31 06:00')",
        "INSERT INTO WORKMASTSHIFT_DT (WMSHDT_UNID, WMSHDT_SHIFT_CODE, WMSHDT_START, WMSHDT_STOP, WMSHDT_DESCRIPTION) "
        "VALUES (2, 'NIGHT', '1899-12-31 02:00', '1899-12-31 02:30', 'Meal break')",
        "INSERT INTO WORKMASTSHIFT_DT (WMSHDT_UNID, WMSHDT_SHIFT_CODE, WMSHDT_START, WMSHDT_STOP, WMSHDT_DESCRIPTION) "
        "VALUES (3, 'NIGHT', '1899-12-30 23:45', '1899-12-31 00:00', 'Coffee')",
        "INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME, FIRSTNAME, EMSTATUS, EMPL_SHIFT_CODE) VALUES "
        "(1, 104, 'Lindqvist', 'Maja', 'Active', 'NIGHT')"};
    for (const char* sql : statements) db.Execute(sql);
    // Opens the seeded job; the pointer is fetched afterwards, and the remaining steps go through
    // it.
    jobs::TfrmJobTrackLabor::ShowLabor("J-1042", false, "");
    jobs::TfrmJobTrackLabor* form = jobs::TfrmJobTrackLabor::Instance();
    form->SetBounds(40, 40, 900, 640);
    form->pgcMain->SetActivePage(form->tbsActual);
    // 104 is the EMPLOYEENO of the seeded worker, not the UNIID, which is 1.
    form->SelectWorker(false, 104);
    // Yesterday's date, counted back one whole day from the clock, so the picture changes with the
    // day it is made.
    form->dtpLaborWorkDate->SetDate(base::Date() - 1.0);
    // Puts the cursor on the first sequence before the calculator is opened from the grid.
    form->dxActual.First();
    form->grdLaborNEW_HOURSPopup();
    // The stop time is earlier in the day than the start, so the period crosses midnight: two
    // hours up to 24:00 and six after it.
    form->SetCalcTimes(base::EncodeTime(22, 0, 0, 0), base::EncodeTime(6, 0, 0, 0));
    // Comes last because the breaks belong to the chosen worker's shift and to the period just
    // entered.
    form->btnHoursLoadBreaksClick();
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_job_labor_demo, Main);

}  // namespace job_labor_demo
