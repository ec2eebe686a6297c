#pragma once
// One screen of the stock counts (Stock Counts, Cycle Count Codes) over a seeded company database, with the
// second connection it works on; gone in the order the screen needs (the screen, the connection, the shared
// queries and settings, the databases).
#include <memory>
#include <string>

#include "areas/inventory/counts/cycle_count.h"
#include "areas/inventory/counts/stock_count.h"
#include "bench/count_rows.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace bench_support {

template <class Form>
struct TScreenBenchRun {
  std::unique_ptr<testing_support::TempDatabases> dbs;
  std::unique_ptr<core::TdmVyx_IBO> ibo;
  ui::TOwned<Form> form;

  explicit TScreenBenchRun(std::unique_ptr<testing_support::TempDatabases> seeded) : dbs(std::move(seeded)) {
    core::FreeDecimalSettings();
    ibo = std::make_unique<core::TdmVyx_IBO>();
    ibo->ConfigureConnection("", dbs->CompanyPath());
    form.reset(ui::Create<Form>(nullptr));
  }
  ~TScreenBenchRun() {
    form.reset();
    ibo.reset();
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    dbs.reset();
  }
  int Count(const std::string& sql) { return bench_support::Count(dbs->Company(), sql); }
};

using TStockCountBenchRun = TScreenBenchRun<inventory::TfrmStockCount>;
using TCycleCountBenchRun = TScreenBenchRun<inventory::TfrmCycleCount>;

}  // namespace bench_support
