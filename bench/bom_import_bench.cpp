// The bill-of-material import over a file of 20,000 component records in 1,000
// bills of 20 lines: the check pass and the import pass (every check repeated,
// the rows written, the recursion check left out) against the same inserts run
// bare, each with its keys from ZNUM2 and prepared once. Every run rolls its
// rows back, so each one starts from the same company.
#include <filesystem>
#include <fstream>

#include "apps/brulrpt/bom_import_window.h"
#include "apps/brulrpt/rpt_utils.h"
#include "bench/answer_yes.h"
#include "bench/bench_main.h"
#include "core/data/modules/vyx_query_obj.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace bom_import_bench {

constexpr int kLines = 20;
const int kBills = bench_support::Scaled(1000), kParts = bench_support::Scaled(500);

struct Env {
  testing_support::TempDatabases dbs;
  std::string folder = testing_support::MakeTempFolder("brul-bomimp-bench");
  // Built from folder, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  std::string file = folder + "/bills.csv";
  Env() {
    db::TDatabase& c = dbs.Company();
    c.ExecuteImmediate(
        "execute block as declare i integer = 1; begin"
        " insert into BOMDEFAULT (BOMDEFAULT_ID, METHOD) values (1, 'A');"
        " update SETUP set DEFAULTWKC = 'WC1', DECIMAL_UNIT_COST = 4;"
        // Off as the import switches them for its writes, for both sides alike.
        " update MRPSETUP set MRPSETUP_AUTOCALCLEADDAYS_ON = 'F', "
        "MRPSETUP_MAXBOMLEVEL_ON = 'F';"
        " while (i <= 1000) do begin"
        "  insert into ITEM (ITEMCODE, DESCRIPT, UOM, MORP) values ('PAR' || "
        ":i, 'Parent ' || :i, 'EA', 'M');"
        "  i = i + 1; end"
        " i = 1;"
        " while (i <= 500) do begin"
        "  insert into ITEM (ITEMCODE, DESCRIPT, UOM, MORP) values ('CMP' || "
        ":i, 'Part ' || :i, 'EA', 'P');"
        "  i = i + 1; end"
        " end");
    // Binary mode writes the line ends exactly as given. The stream closes when the constructor
    // ends, so the file is complete before a benchmark opens it.
    std::ofstream out(file, std::ios::binary);
    out << "PITEMCODE,CITEMCODE,USAGE,SCRPERCE,NOTES\r\n";
    for (int b = 1; b <= kBills; ++b)
      for (int l = 1; l <= kLines; ++l)
        out << "PAR" << b << ",CMP" << ((b * 7 + l) % kParts + 1) << "," << l << ".5,2,\"line " << l << ", bill " << b
            << "\"\r\n";
  }
  // The body runs before the members are destroyed, so the held queries are released while the
  // databases still exist.
  ~Env() {
    core::TVyxQueryObj::ReleaseAllQueries();
    std::filesystem::remove_all(folder);
  }
};

Env& TheEnv() {
  static Env env;
  return env;
}

void BothPasses(benchmark::State& state) {
  bench_support::TAnswerYes answers;
  // The answers object is a local, so the previous dialogs must be put back before this function
  // returns.
  ui::IDialogs* previous = ui::InstallDialogs(&answers);
  // Set before the window is made and started, so that it works on the seeded company.
  brulrpt::RunArgs() = {"", TheEnv().dbs.CompanyPath(), "BOMIMP", ""};
  auto* w = ui::Create<brulrpt::TfrmMainBOMIMP>(nullptr, std::string("BOMIMP"));
  w->Start();
  w->OpenImportFile(TheEnv().file);
  // Matches columns to fields by their headings, so the file has to be open first. Columns are
  // counted from 1 on the form: PITEMCODE, at index 0, is chosen as column 1.
  for (int c = 0; c < static_cast<int>(w->Heading().size()); ++c)
    w->ChooseYourData(w->FieldRow(w->Heading()[c]), c + 1);
  int processed = 0;
  for (auto _ : state) {
    w->RecordsProcessed = w->ErrorCount = w->WarningCount = 0;
    w->ClearErrors();
    // A failed pass does not leave the loop body: the import still runs, and the rollback that
    // ends its transaction is still reached.
    if (!w->RunImport(brulrpt::TBomImportMode::Check)) state.SkipWithError("the check pass found errors");
    // Set back to zero between the passes, so the records counter shows the import pass alone and
    // not both added together.
    w->RecordsProcessed = 0;
    w->Database.StartTransaction();
    if (!w->RunImport(brulrpt::TBomImportMode::Import)) state.SkipWithError("the import pass found errors");
    processed = w->RecordsProcessed;
    w->Database.Rollback();
  }
  state.counters["records"] = processed;
  w->Free();
  ui::InstallDialogs(previous);
}
BRUL_BENCHMARK(BothPasses)->Unit(benchmark::kMillisecond)->Iterations(3);

// The rows the import writes: a header, a revision and an operation per bill,
// then its lines.
void InsertsBare(benchmark::State& state) {
  // A connection of its own to the same company file, apart from the one the import window uses.
  db::TDatabase database("BENCHBARE");
  database.Location = TheEnv().dbs.CompanyPath();
  database.Open();
  // Takes its statement from BuildInsertStatement for the table and prepares it once, so the loop
  // below only sets parameters and executes.
  auto prepared = [&](const char* table) {
    auto q = std::make_unique<db::TQuery>();
    q->SetDatabase(&database);
    q->SQL.SetText(brulrpt::BuildInsertStatement(database, table));
    q->Prepare();
    return q;
  };
  auto list = prepared("BOMLIST"), master = prepared("BOMMASTER"), operation = prepared("OPERATIONBOM"),
       lines = prepared("BOMDEL");
  db::TStoredProc key;
  key.SetDatabase(&database);
  key.StoredProcName = "ZNUM2";
  key.Prepare();
  // One procedure call per key: a bill takes 3 for its header, revision and operation and 20 for
  // its lines, so 1,000 bills take 23,000 calls.
  auto next = [&] {
    key.ExecProc();
    return key.ParamByName("NEXTUNUMBER").AsFloat();
  };
  // Must come before a row's values are set. Parameters the row does not name then go in as null
  // and keep nothing from an earlier execution.
  auto clear = [](db::TQuery& q) {
    for (int i = 0; i < q.Params.Count(); ++i) q.Params[i].Clear();
  };
  for (auto _ : state) {
    database.StartTransaction();
    for (int b = 1; b <= kBills; ++b) {
      const std::string parent = "PAR" + std::to_string(b);
      // All three are drawn before the inserts because later rows refer to them: the revision
      // carries the bill's key, the operation the revision's, and each line both the revision's
      // and the operation's.
      const double billKey = next(), revisionKey = next(), operationKey = next();
      clear(*list);
      list->ParamByName("BOMLNO").SetAsFloat(billKey);
      list->ParamByName("PITEMCODE").SetAsString(parent);
      list->ParamByName("DEFAULTMETHOD").SetAsString("A");
      list->ParamByName("BOM_TYPE").SetAsString("B");
      list->ExecSQL();
      clear(*master);
      master->ParamByName("BOMMNO").SetAsFloat(revisionKey);
      master->ParamByName("BOMLNO").SetAsFloat(billKey);
      master->ParamByName("PITEMCODE").SetAsString(parent);
      master->ParamByName("METHOD").SetAsString("A");
      master->ExecSQL();
      clear(*operation);
      operation->ParamByName("UNIID").SetAsFloat(operationKey);
      operation->ParamByName("BOMMNO").SetAsFloat(revisionKey);
      operation->ExecSQL();
      for (int l = 1; l <= kLines; ++l) {
        clear(*lines);
        lines->ParamByName("BOMDNO").SetAsFloat(next());
        lines->ParamByName("BOMMNO").SetAsFloat(revisionKey);
        lines->ParamByName("PITEMCODE").SetAsString(parent);
        lines->ParamByName("CITEMCODE").SetAsString("CMP" + std::to_string((b * 7 + l) % kParts + 1));
        lines->ParamByName("USAGE").SetAsFloat(l + 0.5);
        // Lines are numbered in tens, from 10 up to 200.
        lines->ParamByName("LINNO").SetAsFloat(10.0 * l);
        lines->ParamByName("INVTYPE").SetAsString("S");
        lines->ParamByName("OPERUNIID").SetAsFloat(operationKey);
        lines->ExecSQL();
      }
    }
    database.Rollback();
  }
}
// The same number of iterations as BothPasses, so the two times are averaged over equally many
// runs.
BRUL_BENCHMARK(InsertsBare)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace bom_import_bench
