// The quantity-break and item-supplier imports: 100,000 break rows over 20,000 items (a base row and four
// breaks each) through "Qty Breaks by Price", and 100,000 item-supplier rows (20,000 items of five suppliers
// each, with part numbers, multipliers and prices) through "Item Suppliers", each in one run with every row
// checked and written (goal: 2,000 rows a second or more on the embedded engine).

#include <string>

#include "areas/admin/import/import_item_sources.h"
#include "areas/admin/import/import_prices.h"
#include "bench/bench_main.h"
#include "bench/import_run.h"

namespace import_breaks_sources_bench {

const int kItems = bench_support::Scaled(20000);

std::string SeedItems(const std::string& more) {
  return "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(kItems) +
         ") DO BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, UOM) VALUES ('PART' || (100000 + :I), 'Part', 'P', "
         "'EA'); I = I + 1; END " +
         more + " END";
}

void BM_ImportQtyBreaksByPrice100k(benchmark::State& state) {
  std::string csv = "Item ID,Qty,Price\r\n";
  for (int i = 0; i < kItems; ++i) {
    const std::string item = "PART" + std::to_string(100000 + i);
    csv += item + ",BASE," + std::to_string(10 + i % 90) + ".50\r\n";
    for (int b = 1; b <= 4; ++b)
      csv += item + "," + std::to_string(b * 10) + "," + std::to_string(10 + i % 90 - b) + ".25\r\n";
  }
  bench_support::RunImportBench<admin::TfrmImportQtyBreaksByPrice>(
      state, SeedItems("UPDATE SETUP SET DECIMAL_UNIT_PRICE = 2;"), csv, kItems * 5, {},
      "select (select count(*) from BREAKQUANTITY q join BREAKPRICE p on p.UNIQNUM = q.MUNIQNUM) + (select count(*) "
      "from BREAKPRICE) from RDB$DATABASE");
}
BRUL_BENCHMARK(BM_ImportQtyBreaksByPrice100k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ImportItemSuppliers100k(benchmark::State& state) {
  constexpr int kSuppliers = 5;
  std::string csv = "Item ID,Supplier,Supplier Part No,Supplier UM,Multiplier,Supplier Price,Default\r\n";
  for (int i = 0; i < kItems; ++i)
    for (int s = 0; s < kSuppliers; ++s)
      csv += "PART" + std::to_string(100000 + i) + ",Supplier " + std::to_string(s) + ",SP-" + std::to_string(i) + "-" +
             std::to_string(s) + ",BOX," + std::to_string(1 + s * 5) + "," + std::to_string(2 + s) + ".75," +
             (s == 1 ? "T" : "F") + "\r\n";
  std::string suppliers;
  for (int s = 0; s < kSuppliers; ++s)
    suppliers += "INSERT INTO SUPPLIER (SUPPNAME) VALUES ('Supplier " + std::to_string(s) + "'); ";
  bench_support::RunImportBench<admin::TfrmImportSupplierSources>(
      state, SeedItems(suppliers), csv, kItems * kSuppliers, {},
      "select count(*) from XITEMCODES x join SUPPITEM p on p.ASUPP = x.CORSNAME and p.AITEM = x.LINKCODE");
}
BRUL_BENCHMARK(BM_ImportItemSuppliers100k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace import_breaks_sources_bench
