// The delivery-address and MRP settings imports: 50,000 addresses of 10,000 customers (five each, the default
// flag kept), and the MRP settings of 50,000 purchased items, each imported through its screen in one run with
// every row checked and written (goal: 2,000 rows a second or more on the embedded engine).

#include <string>

#include "areas/admin/import/import_cust_del_addr.h"
#include "areas/admin/import/import_item_mrp.h"
#include "bench/bench_main.h"
#include "bench/import_run.h"

namespace import_addresses_mrp_bench {

void BM_ImportDeliveryAddresses50k(benchmark::State& state) {
  constexpr int kEach = 5;
  const int kCustomers = bench_support::Scaled(10000);
  std::string csv = "Customer Name,Delivery Name,Address Line 1,City,Postal Code,Contact,Phone,Ship Method,Default\r\n";
  for (int c = 0; c < kCustomers; ++c)
    for (int d = 0; d < kEach; ++d)
      csv += "Customer " + std::to_string(c) + ",Site " + std::to_string(d) + "," + std::to_string(d + 1) +
             " Dock Road,Hull,HU" + std::to_string(c % 90) + " 1AA,,0148 55" + std::to_string(c) + ",," +
             (d == 2 ? "T" : "F") + "\r\n";
  bench_support::RunImportBench<admin::TfrmImportCustomerDelAddr>(
      state,
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(kCustomers) +
          ") DO BEGIN INSERT INTO CUST (CUSTNAME, CUSTID) VALUES ('Customer ' || :I, :I); I = I + 1; END "
          "UPDATE SETUP SET SALETAXBAS = 'D', DEFJTAC = 'GST'; END",
      csv, kCustomers * kEach, {}, "select count(*) from CUSTDEL where CUSTADD3 = 'Hull'");
}
BRUL_BENCHMARK(BM_ImportDeliveryAddresses50k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ImportMRPSettingsPurchased50k(benchmark::State& state) {
  const int kItems = bench_support::Scaled(50000);
  std::string csv = "Item ID,Lead Days,Min Order,Order Multiple,Whole No Rounding\r\n";
  for (int i = 0; i < kItems; ++i)
    csv += "PART" + std::to_string(100000 + i) + "," + std::to_string(1 + i % 60) + "," + std::to_string(i % 500) +
           "," + std::to_string(1 + i % 12) + "," + (i % 2 ? "T" : "F") + "\r\n";
  bench_support::RunImportBench<admin::TfrmImportItemMRPPurch>(
      state,
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(kItems) +
          ") DO BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP) VALUES ('PART' || (100000 + :I), 'Part', 'P'); "
          "I = I + 1; END END",
      csv, kItems, {}, "select count(*) from ITEM where LEADTIME > 0 and ISINTEGER in ('T', 'F')");
}
BRUL_BENCHMARK(BM_ImportMRPSettingsPurchased50k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace import_addresses_mrp_bench
