// The machine schedule over 20,000 open routing sequences of 2,000 released jobs on 50 machines, printed to a
// PDF file through its screen: the query with its remaining quantities and hours, the rows copied with their
// cumulative hours down each machine's queue, every page written. Goal: under 5 s. The raw figure fetches the
// sequences' rows bare.

#include <cstdio>
#include <memory>
#include <string>

#include "areas/mrp/schedule/machine_schedule.h"
#include "bench/bench_main.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/sql/routine_sql.h"
#include "platform/db/database.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace machine_schedule_bench {

// Not scaled, unlike the two counts below. At full size each machine queues 20,000 / 50 = 400
// sequences and each job has 10; a smaller factor shortens the queues and leaves the number of
// machines alone.
constexpr int kMachines = 50;
const int kSequences = bench_support::Scaled(20000), kJobs = bench_support::Scaled(2000);

struct Env {
  testing_support::TempDatabases dbs;
  std::string pdf;
  Env() {
    db::TDatabase& company = dbs.Company();
    company.ExecuteImmediate("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')");
    company.ExecuteImmediate("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, THOURSDAY, JHOURSDAY) VALUES ('MILL', "
                             "'Milling', 16, 14)");
    company.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(kMachines) +
        ") DO BEGIN INSERT INTO MACHINES (MACHINESID, DESCRIPT, WORKCENTERNAME) VALUES ('M' || LPAD(:I, 3, '0'), "
        "'Machine ' || :I, 'MILL'); I = I + 1; END END");
    // Start dates spread over 60 days and each job ends five days after its start: job 61 starts
    // tomorrow (61 mod 60 = 1) and ends in six days.
    company.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(kJobs) +
        ") DO BEGIN INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, JOBNAME, STARDATE, ENDDATE) VALUES ('J' || LPAD(:I, "
        "5, '0'), 'MAKE', 'RELEASED', 'Bench job ' || :I, DATEADD(MOD(:I, 60) DAY TO CURRENT_DATE), DATEADD(MOD(:I, "
        "60) + 5 DAY TO CURRENT_DATE)); I = I + 1; END END");
    // Jobs and machines are dealt out by remainder, and the stage number by whole division. At
    // full size I = 4321 gives job J00321, stage 4321 / 2000 * 10 + 10 = 0030 and machine M021.
    // The padding must match that of the MACHINES and JOBS inserts above, or the raw fetch's inner
    // joins would drop the rows. Because 2,000 is a multiple of 50, a job's ten sequences all
    // queue at one machine.
    company.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(kSequences) +
        ") DO BEGIN INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, SATAUS, SETUPHOURS, LSETUPHOUR, ORDERQTY, "
        "STARTQTY, COMPQTY, SCRAPQTY, UTILIZATION, PARTSHOUR, MACHINESID) VALUES (:I + 1, 'J' || LPAD(MOD(:I, " +
        std::to_string(kJobs) + "), 5, '0'), LPAD(:I / " + std::to_string(kJobs) +
        " * 10 + 10, 4, '0'), 'MILL', 'Open', 0.5, 0, 20, 20, 0, 0, 1, 8, 'M' || LPAD(MOD(:I, " +
        std::to_string(kMachines) + "), 3, '0')); I = I + 1; END END");
    pdf = dbs.Folder() + "/machines.pdf";
    // Sends the report to the PDF file instead of another device. The callback holds this Env's
    // address, so it must not outlive it.
    jobs::JobReportPrinting() = [this](rpt::TppReport& r) {
      r.DeviceType = "PDFFile";
      r.SetTextFileName(pdf);
    };
    ui::Application().SetExeName(dbs.Folder() + "/brulmain");
  }
  // The body runs before the members are destroyed: the callback into this Env is cleared and the
  // cached queries are released while the temporary databases still exist.
  ~Env() {
    jobs::JobReportPrinting() = {};
    core::TVyxQueryObj::ReleaseAllQueries();
    ui::Application().SetExeName("");
  }
};

Env& TheEnv() {
  static Env env;
  return env;
}

// The page count pdfinfo reads from the file; 0 when it cannot.
int PdfPages(const std::string& pdf) {
  // pclose is the pointer's deleter, so the pipe is closed on each way out. If pdfinfo is missing,
  // its error text is discarded, no line matches and the result is 0.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("pdfinfo '" + pdf + "' 2>/dev/null").c_str(), "r"), pclose);
  if (!pipe) return 0;
  char line[256];
  int pages = 0;
  while (fgets(line, sizeof line, pipe.get()))
    if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
  return pages;
}

void BM_MachineScheduleToPdf(benchmark::State& state) {
  Env& env = TheEnv();
  for (auto _ : state) {
    // Removes the previous round's file, so the page count at the end cannot come from an earlier
    // print.
    std::remove(env.pdf.c_str());
    mrp::TfrmMachineSchedule::ShowSchedule();
    mrp::TfrmMachineSchedule* form = mrp::TfrmMachineSchedule::Instance();
    form->BitBtn1Click();
    // Read before Free, because mdSchedule belongs to the form.
    state.counters["rows"] = form->mdSchedule.RecordCount();
    form->Free();
  }
  // Counted once after the loop, which keeps the pdfinfo process out of the timing; it describes
  // the last round's file.
  state.counters["pages"] = PdfPages(env.pdf);
}
BRUL_BENCHMARK(BM_MachineScheduleToPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_MachineScheduleRawFetch(benchmark::State& state) {
  TheEnv();
  for (auto _ : state) {
    int rows = 0;
    // The loop only steps through the rows and reads no column, so this is the cost of the join,
    // the sort and the fetch.
    for (auto q = core::OpenRoutineQuery("SELECT C.MACHINESID, E.DESCRIPT, A.STARDATE, A.ENDDATE, A.JOBNO, A.JOBNAME, "
                                         "C.STAGE, C.SATAUS, C.SETUPHOURS, C.ORDERQTY FROM JOBS A JOIN STAGE C ON "
                                         "C.JOBNO = A.JOBNO JOIN MACHINES E ON E.MACHINESID = C.MACHINESID ORDER BY 1, "
                                         "A.STARDATE");
         !q->Eof(); q->Next())
      ++rows;
    state.counters["rows"] = rows;
  }
}
BRUL_BENCHMARK(BM_MachineScheduleRawFetch)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace machine_schedule_bench
