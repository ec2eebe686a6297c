// The job sheet and the packing list of a 2,000-line order whose stock lines all carry a printable lot
// characteristic: building their data (the forms' queries and characteristics tables) against fetching the same
// statements raw, and printing them to PDF.

#include <memory>
#include <string>

#include "areas/reports/forms/job_sheet.h"
#include "areas/reports/forms/ship_report.h"
#include "bench/bench_main.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/reports/report_routines.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace shop_print_bench {

// Works in three layers for each of two documents: a raw fetch of the statements, a form filling
// its data, and the same form printed to a file. All six benchmarks call TheEnv before their loop,
// so the seeding happens once, outside the timed passes, and they share that one order. The raw
// versions send one main statement and then three per line through Fetch. The form versions create
// a form, open the order or shipment, fill the characteristics and close it again in every pass.
const int kLines = bench_support::Scaled(2000);

struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    db::TDatabase& company = dbs.Company();
    // The characteristic's name doubles as a column name, so LOT has to exist in both tables
    // before the block below, which inserts into it, can be prepared.
    company.ExecuteImmediate("alter table POCHARTEMP add LOT varchar(20)");
    company.ExecuteImmediate("alter table PICKCHAR add LOT varchar(20)");
    company.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE K INTEGER = 1; BEGIN "
        "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders'); "
        "INSERT INTO CUST (CUSTNAME) VALUES ('Acme'); "
        "INSERT INTO JOBS (JOBNO, JOBTYPE, CUSTNAME, CUSTDELNAME, JOBSTATS) VALUES ('S1', 'SO', 'Acme', 'Acme', 'RELEASED'); "
        "INSERT INTO OPERATIONS (UNIID, JOBNO, OPERNAME, SQUENCES) VALUES (1, 'S1', 'Pick', 1); "
        "INSERT INTO ITEMCHAR (CHARNAME, FIXED) VALUES ('LOT', 'F'); "
        "INSERT INTO ITEMUDF (ITEMCODE, UDFNAME, PRINTCHAR) VALUES ('WIDGET', 'LOT', 'T'); "
        "INSERT INTO SHIPMASTER (UNIID, JOBNO, SHIPNO, PRINTZEROLINES) VALUES (1, 'S1', 1, 'T'); "
        "WHILE (K <= " + std::to_string(kLines) + ") DO BEGIN "
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, REFID, DESCRIPT, TYPES, QTY, EXTPRICE) "
        "VALUES (:K, 'S1', 1, :K, 'WIDGET', 'Widget ' || :K, 'Stock', 2, 10); "
        "INSERT INTO POCHARTEMP (UNIQU_, ITEMCODE, CHARQTY, LOT) VALUES (:K, 'WIDGET', 2, 'L' || :K); "
        "INSERT INTO SHIPDETL (UNIID, SHIPUNIID, JOBNO, JOBDETNO, SORTNO, REFID, DESCRIPT, SHIPQTY, BPRINT, UNITPRCE) "
        "VALUES (:K, 1, 'S1', :K, :K, 'WIDGET', 'Widget ' || :K, 2, 'T', 5); "
        "INSERT INTO PICKCHAR (JOBNO, JOBDETNO, SHIPUNIID, ITEMCODE, LOT, CHARQTY, REVERSED) "
        "VALUES ('S1', :K, 1, 'WIDGET', 'L' || :K, 2, 'F'); "
        "K = K + 1; END END");
    // This setting belongs to the whole application, so the destructor puts it back to empty.
    ui::Application().SetExeName(dbs.Folder() + "/brulmain");
  }
  ~Env() {
    // The destructor body runs before the dbs member is destroyed, so the shared queries are let
    // go while their databases still exist.
    core::TVyxQueryObj::ReleaseAllQueries();
    ui::Application().SetExeName("");
  }
};

Env& TheEnv() {
  // Built on the first call and kept until the program exits, so later benchmarks find the rows
  // already there.
  static Env env;
  return env;
}

// Every row and column of a statement.
int Fetch(const std::string& sql, const core::TSqlParams& params) {
  auto q = core::OpenRoutineQuery(sql, params);
  int n = 0;
  // Each value is turned into text, so the cost of reading columns is counted as well as that of
  // fetching rows. The result counts non-empty values, not rows: two rows of three columns with
  // one value empty give 5.
  for (; !q->Eof(); q->Next())
    for (int i = 0; i < q->FieldCount(); ++i) n += static_cast<int>(q->Fields(i).AsString().size() > 0);
  return n;
}

void BM_JobSheetRawFetch(benchmark::State& state) {
  TheEnv();
  for (auto _ : state) {
    Fetch("select * from jobdetl,operations where jobdetl.jobno = :J and operations.UNIID = jobdetl.OPERUNIID "
          "order by SQUENCES, stageid, sortno, jobdetno",
          {{"J", std::string("S1")}});
    // Counts from 1 because the seeded line numbers do. At 2,000 lines this makes 6,000 statements
    // on top of the main one.
    for (int k = 1; k <= kLines; ++k) {
      // The test for null is needed because a comparison with null is not true, so a
      // characteristic with no FIXED value would otherwise drop out.
      Fetch("select first 1 ITEMCODE from itemudf, ItemChar where itemudf.UDFNAME = ItemChar.CHARNAME and itemcode = "
            ":I and (ItemChar.FIXED <> 'T' or ItemChar.FIXED is null)",
            {{"I", std::string("WIDGET")}});
      Fetch("select distinct UDFNAME from ITEMUDF where ITEMCODE = :I and PRINTCHAR = 'T'", {{"I", std::string("WIDGET")}});
      Fetch("select UNIQU_, CHARQTY, LOT from POCHARTEMP where UNIQU_ = :D and ITEMCODE = :I",
            {{"D", double(k)}, {"I", std::string("WIDGET")}});
    }
  }
}
// The fixed iteration count replaces the library's own search for a suitable number of passes,
// which keeps such slow runs short.
BRUL_BENCHMARK(BM_JobSheetRawFetch)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_JobSheetData(benchmark::State& state) {
  TheEnv();
  for (auto _ : state) {
    // A new form in each pass means that no pass can reuse the data loaded by the one before; its
    // construction is timed too.
    reports::TfrmJobSheet form;
    form.OpenJob("S1", false);
    form.FillCharacteristics();
    // Assigned, not added up, so the figure reported is that of the last pass.
    state.counters["char rows"] = form.dxMemDataCHAR.RecordCount();
    form.FormClose();
  }
}
BRUL_BENCHMARK(BM_JobSheetData)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PackingListRawFetch(benchmark::State& state) {
  TheEnv();
  for (auto _ : state) {
    // The BPRINT test sits in the join condition, but as this is an inner join it drops lines just
    // as a where clause would.
    Fetch("select SM.*, SD.*, JD.TYPES from SHIPMASTER SM join SHIPDETL SD on SD.SHIPUNIID = SM.UNIID and SD.BPRINT = "
          "'T' join JOBDETL JD on JD.JOBDETNO = SD.JOBDETNO where SM.UNIID = :U order by SD.SORTNO, SD.JOBDETNO",
          {{"U", 1.0}});
    for (int k = 1; k <= kLines; ++k) {
      Fetch("select first 1 ITEMCODE from itemudf, ItemChar where itemudf.UDFNAME = ItemChar.CHARNAME and itemcode = "
            ":I and (ItemChar.FIXED <> 'T' or ItemChar.FIXED is null)",
            {{"I", std::string("WIDGET")}});
      Fetch("select distinct UDFNAME from ITEMUDF where ITEMCODE = :I and PRINTCHAR = 'T'", {{"I", std::string("WIDGET")}});
      // Picks are summed per lot. The seed has one pick of 2 for each line, so each call returns
      // one row.
      Fetch("select SUM(CHARQTY) CHARQTY, LOT from PICKCHAR where REVERSED = 'F' and JOBDETNO = :D and ITEMCODE = :I "
            "and SHIPUNIID = :S group by LOT",
            {{"D", double(k)}, {"I", std::string("WIDGET")}, {"S", 1.0}});
    }
  }
}
BRUL_BENCHMARK(BM_PackingListRawFetch)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PackingListData(benchmark::State& state) {
  TheEnv();
  for (auto _ : state) {
    reports::TfrmShipReport form;
    form.OpenShipment("S1", 1);
    form.FillCharacteristics();
    state.counters["char rows"] = form.dxMemDataCHAR1.RecordCount();
    form.FormClose();
  }
}
BRUL_BENCHMARK(BM_PackingListData)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_JobSheetToPdf(benchmark::State& state) {
  Env& env = TheEnv();
  for (auto _ : state) {
    reports::TfrmJobSheet form;
    form.OpenJob("S1", false);
    form.FillCharacteristics();
    // BM_JobSheetData does not make this call, so the gap between the two benchmarks holds this
    // query as well as the printing.
    form.QryOperations.Open();
    form.ppJobsheet.DeviceType = "PDFFile";
    form.ppJobsheet.SetTextFileName(env.dbs.Folder() + "/jobsheet.pdf");
    form.ppJobsheet.Print();
    form.FormClose();
  }
}
BRUL_BENCHMARK(BM_JobSheetToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PackingListToPdf(benchmark::State& state) {
  Env& env = TheEnv();
  for (auto _ : state) {
    reports::TfrmShipReport form;
    form.OpenShipment("S1", 1);
    form.FillCharacteristics();
    // Has to come before Print to have any effect on it; the job sheet benchmark has no such step.
    form.PrintHook(form.ppShip);
    form.ppShip.DeviceType = "PDFFile";
    form.ppShip.SetTextFileName(env.dbs.Folder() + "/packing.pdf");
    form.ppShip.Print();
    form.FormClose();
  }
}
BRUL_BENCHMARK(BM_PackingListToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace shop_print_bench
