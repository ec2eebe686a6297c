// Opening a data view: quick load over 1,000,000 rows (the first page, rows read as shown, sorting left to
// the server) and full mode over 100,000 rows with a footer sum (every row read and summed in the grid),
// each beside the raw engine reading the same rows; the full mode again over 10,000 rows, for its cost against
// size (goal: ten times the rows in at most eleven times the time).

#include <chrono>
#include <string>

#include "bench/bench_main.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "core/ui/dataviews/data_view_load_layout.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "bench/thousand_numbers.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace data_view_bench {

// A thousand-row table joined with itself gives a million rows without storing them.
const char* MillionFrom = "N A CROSS JOIN N B";
const char* HundredThousandFrom = "N A CROSS JOIN N B WHERE B.I < 100";
const char* TenThousandFrom = "N A CROSS JOIN N B WHERE B.I < 10";

struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    bench_support::CreateThousandNumbers(dbs.Company());
    // A saved layout makes the opening offer quick load.
    dbs.System().Execute(
        "insert into ANALYSIS (ANALYSIS_TYPE, ANALYSIS_NAME, ANALYSIS_TEMPLATE, ANALYSIS_SYSTEM, ANALYSIS_DEFAULT, "
        "ANALYSIS_DATA) values ('BenchQuick', 'PLAIN', '', 'T', 'T', '[\\gridDataView]\r')");
  }
};

Env& Environment() {
  static Env env;
  return env;
}

std::string Select(const char* from) {
  return std::string("SELECT A.I * 1000 + B.I AS ID, 'ITEM-' || (A.I * 1000 + B.I) AS CODE, B.I * 0.5 AS QTY, "
                     "CAST(A.I AS NUMERIC(18,4)) AS COST FROM ") +
         from;
}

void Define(coreui::TDVDef& def, const std::string& name) {
  def.Name = name;
  def.Caption = name;
  def.KeyFieldName = "ID";
  def.AddField("ID", "Id", true);
  def.AddField("CODE", "Code", true);
  def.AddField("QTY", "Quantity", true)->SummaryKind = ui::TSummaryKind::skSum;
  def.AddField("COST", "Cost", true)->FormatKind = coreui::dfNumber;
}

void Build(coreui::TDVSQL& sql, const char* from) {
  sql.AddColumnAs("A.I * 1000 + B.I", "ID");
  sql.AddColumnAs("'ITEM-' || (A.I * 1000 + B.I)", "CODE");
  sql.AddColumnAs("B.I * 0.5", "QTY");
  sql.AddColumnAs("CAST(A.I AS NUMERIC(18,4))", "COST");
  sql.SetFromText(from);
}

// The first page as a renderer paints it: every cell of the visible rows, and the footer.
size_t Paint(ui::TDBGrid& grid) {
  size_t chars = 0;
  for (int row : grid.VisibleRows())
    for (int c = 0; c < grid.ColumnCount(); ++c) chars += grid.DrawCell(row, grid.Columns(c)).Text.size();
  for (int c = 0; c < grid.ColumnCount(); ++c) chars += grid.FooterText(grid.Columns(c)).size();
  return chars;
}

// fromChoice: the time from the user's choice in the layout list to the first page, which leaves out the
// list itself (a statement of its own, and the user's time in front of it).
void OpenView(benchmark::State& state, const std::string& name, const char* from, bool fromChoice = false) {
  Environment();
  testing_support::TModalScript modal;
  std::chrono::steady_clock::time_point chosen;
  modal.On<coreui::TfrmDataViewLoadLayout>([&](coreui::TfrmDataViewLoadLayout& f) {
    chosen = std::chrono::steady_clock::now();
    f.btnQuickLoad->Click();
  });
  int fetched = 0;
  std::string footer;
  modal.On<coreui::TfrmDataViewGridScreen>([&](coreui::TfrmDataViewGridScreen& f) {
    f.gridDataView->SetHeight(28 + 20 + 18 * 30 + 20);  // thirty rows a page
    benchmark::DoNotOptimize(Paint(*f.gridDataView));
    fetched = f.qryDataView_.RowsRead();
    if (fromChoice)
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - chosen).count());
    footer = f.gridDataView->FooterText(f.gridDataView->ColumnByFieldName("QTY"));
    f.btnClose->Click();
  });
  for (auto _ : state)
    coreui::TfrmDataViewGridScreen::ShowCustomDataView([&](coreui::TDVDef& def) { Define(def, name); },
                                                       [&](coreui::TDVSQL& sql) { Build(sql, from); });
  state.counters["rows_fetched"] = fetched;
  state.SetLabel(footer.empty() ? "no footer sum" : "footer sum " + footer);
}

void BM_QuickLoadFirstPageOfAMillion(benchmark::State& state) { OpenView(state, "BenchQuick", MillionFrom); }
BRUL_BENCHMARK(BM_QuickLoadFirstPageOfAMillion)->Unit(benchmark::kMillisecond);

void BM_QuickLoadFromChoiceToFirstPage(benchmark::State& state) { OpenView(state, "BenchQuick", MillionFrom, true); }
BRUL_BENCHMARK(BM_QuickLoadFromChoiceToFirstPage)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_RawFirstPageOfAMillion(benchmark::State& state) {
  Environment();
  for (auto _ : state) {
    db::TQuery q;
    q.SQL = Select(MillionFrom);
    q.Open();
    benchmark::DoNotOptimize(q.FetchTo(29));
  }
}
BRUL_BENCHMARK(BM_RawFirstPageOfAMillion)->Unit(benchmark::kMillisecond);

// The three statements a quick load cannot leave out, bare: the layout list, the chosen layout with its texts and
// the first page.
void BM_RawStatementsOfTheOpening(benchmark::State& state) {
  Environment();
  for (auto _ : state) {
    db::TQuery list;
    list.DatabaseName = "SystemDB";
    list.SQL = "select ANALYSIS_NAME, case when (ANALYSIS_SYSTEM = 'T') then 'System' else 'User' end SYSTEM, "
               "ANALYSIS_DEFAULT, ANALYSIS_SYSTEM from ANALYSIS where ANALYSIS_TYPE = :TYPE order by "
               "ANALYSIS_DEFAULT desc, ANALYSIS_SYSTEM desc, ANALYSIS_NAME asc";
    list.ParamByName("TYPE").SetAsString("BenchQuick");
    list.Open();
    const std::string name = list.FieldByName("ANALYSIS_NAME").AsString();
    list.Close();
    db::TQuery layout;
    layout.DatabaseName = "SystemDB";
    layout.SQL = "select * from ANALYSIS where ANALYSIS_TYPE = :TYPE and ANALYSIS_NAME = :NAME and "
                 "ANALYSIS_SYSTEM = :SYSTEM";
    layout.ParamByName("TYPE").SetAsString("BenchQuick");
    layout.ParamByName("NAME").SetAsString(name);
    layout.ParamByName("SYSTEM").SetAsString("T");
    layout.Open();
    benchmark::DoNotOptimize(layout.FieldByName("ANALYSIS_TEMPLATE").AsString().size() +
                             layout.FieldByName("ANALYSIS_DATA").AsString().size());
    layout.Close();
    db::TQuery page;
    page.SQL = Select(MillionFrom);
    page.Open();
    benchmark::DoNotOptimize(page.FetchTo(29));
  }
}
BRUL_BENCHMARK(BM_RawStatementsOfTheOpening)->Unit(benchmark::kMillisecond);

void BM_FullModeHundredThousandWithFooterSum(benchmark::State& state) {
  OpenView(state, "BenchFull", HundredThousandFrom);
}
BRUL_BENCHMARK(BM_FullModeHundredThousandWithFooterSum)->Unit(benchmark::kMillisecond);

// A tenth of the rows, for how the full load grows with them.
void BM_FullModeTenThousandWithFooterSum(benchmark::State& state) { OpenView(state, "BenchFull", TenThousandFrom); }
BRUL_BENCHMARK(BM_FullModeTenThousandWithFooterSum)->Unit(benchmark::kMillisecond);

void BM_RawAllOfAHundredThousand(benchmark::State& state) {
  Environment();
  int rows = 0;
  for (auto _ : state) {
    db::TQuery q;
    q.SQL = Select(HundredThousandFrom);
    q.Open();
    q.FetchTo(INT32_MAX - 1);
    rows = q.FetchedCount();
  }
  state.counters["rows"] = rows;
}
BRUL_BENCHMARK(BM_RawAllOfAHundredThousand)->Unit(benchmark::kMillisecond);

}  // namespace data_view_bench
