// brul_job_inquiry_demo OUTPUT.png
// The Job Inquiry of a released make job on its "Status"/"Routing" page: the routing sequences with their
// completions and hours, and below them the labour postings of the current inside sequence (which bring its
// completions and hours). Runs under any Qt platform.
#include "apps/screen_demos/screen_demo.h"
#include "areas/jobs/inquiry/job_inquiry.h"

namespace job_inquiry_demo {

// Run receives a callback that seeds the database it is handed and returns the form to show, and
// Main passes Run's result on as its own. Every demo defines a Main with this signature, so the
// enclosing namespace is what keeps them apart when they are linked together.
int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& db) -> ui::TForm* {
    // Sequence 11 has zero completions and hours in its STAGE row, while its two LABORENTRY rows
    // hold 24 + 17 = 41 pieces, 1.75 setup hours and 3 + 2.5 = 5.5 labour hours. The clock times
    // agree with the hours: 07:00 to 12:15 less the half hour break is 4.75, which is 1.75 + 3.
    // Sequence 12 starts with the same 41 pieces and carries its own figures without postings.
    // Change these numbers together, or the rows stop matching each other.
    const char* statements[] = {
        "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')",
        "INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS, ENDDATE) VALUES ('J-1042', 'Pump housings', 'MAKE', "
        "'RELEASED', '2026-12-22')",
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, DESCRIPT, UNIT, INOUT, PRIMOUT, QTY, ACTQTY) VALUES "
        "(1, 'J-1042', 1, 'PH-200', 'Pump housing, cast', 'EA', 'Output', 'T', 40, 0)",
        "INSERT INTO STAGE (REFNO, JOBNO, STAGE, PROCESS_ID, WORKCENTERNAME, ISOUTSIDE, SATAUS, ORDERQTY, STARTQTY, "
        "COMPQTY, SCRAPQTY, SETUPHOURS, PARTSHOUR, UTILIZATION, LSETUPHOUR, LABORHOUR) VALUES "
        "(11, 'J-1042', '10-MILL', 'MILL', 'CNC1', 'F', 'Closed', 40, 40, 0, 0, 1.5, 8, 1, 0, 0)",
        "INSERT INTO STAGE (REFNO, JOBNO, STAGE, PROCESS_ID, WORKCENTERNAME, ISOUTSIDE, SATAUS, ORDERQTY, STARTQTY, "
        "COMPQTY, SCRAPQTY, SETUPHOURS, PARTSHOUR, UTILIZATION, LSETUPHOUR, LABORHOUR) VALUES "
        "(12, 'J-1042', '20-DRILL', 'DRILL', 'DRL2', 'F', 'Started', 40, 41, 25, 1, 0.5, 10, 1, 0.5, 2.75)",
        "INSERT INTO STAGE (REFNO, JOBNO, STAGE, PROCESS_ID, WORKCENTERNAME, ISOUTSIDE, SATAUS, ORDERQTY, COMPQTY, "
        "SCRAPQTY) VALUES (13, 'J-1042', '30-PLATE', 'PLATE', 'OUTSIDE', 'T', 'Open', 40, 0, 0)",
        "INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME) VALUES (1, 104, 'Lindqvist')",
        "INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME) VALUES (2, 117, 'Okafor')",
        "INSERT INTO LABORENTRY (UNIID, REFNO, JOBNO, WORKDATE, BCOMPLETE, EMPNO, LSETUPHOUR, LABORHOUR, COMPQTY, "
        "LABR_START_TIME, LABR_STOP_TIME, LABR_BREAK_HOURS) VALUES (21, 11, 'J-1042', '2026-12-14', 'F', 104, 1.75, "
        "3, 24, '2026-12-14 07:00', '2026-12-14 12:15', 0.5)",
        "INSERT INTO LABORENTRY (UNIID, REFNO, JOBNO, WORKDATE, BCOMPLETE, EMPNO, LSETUPHOUR, LABORHOUR, COMPQTY, "
        "LABR_START_TIME, LABR_STOP_TIME, LABR_BREAK_HOURS) VALUES (22, 11, 'J-1042', '2026-12-15', 'F', 117, 0, "
        "2.5, 17, '2026-12-15 13:00', '2026-12-15 15:30', 0)"};
    // Runs in array order, which puts the job before its lines and sequences, and the sequences
    // before their labour.
    for (const char* sql : statements) db.Execute(sql);
    // The job number has to match the seeded one, and the rows must be in place before the form is
    // opened on them.
    jobs::TFrmJobInq::ShowForJob("J-1042", 1);
    jobs::TFrmJobInq* inquiry = jobs::TFrmJobInq::Instance();
    inquiry->SetBounds(40, 40, 1000, 560);
    return inquiry;
  });
}

BRUL_SCREEN_DEMO(brul_job_inquiry_demo, Main);

}  // namespace job_inquiry_demo
