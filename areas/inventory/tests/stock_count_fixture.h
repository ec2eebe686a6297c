/*
 * Base class that gives each stock count test a second connection to the company database, a saved
 * shell gate, two active locations and a closed one. Derived tests write their rows through its
 * helpers and then open a screen on them. SetUp and TearDown mirror each other, so an override has
 * to call the base version.
 */
#pragma once
// Stock count tests: the company database on both connections, locations to count at, and ledger rows.
#include <memory>
#include <string>

#include "areas/inventory/counts/stock_count.h"
#include "areas/inventory/tests/inventory_fixture.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/error_box.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/model/application.h"

namespace inventory_test {

class StockCountDbTest : public InventoryDbTest {
 protected:
  void SetUp() override {
    InventoryDbTest::SetUp();
    ibo_ = std::make_unique<core::TdmVyx_IBO>();
    ibo_->ConfigureConnection("", Dbs().CompanyPath());
    gate_ = core::ShellGate();
    for (const char* loc : {"MAIN", "WH2", "OLD"})
      Exec("INSERT INTO LOCATIONS (LOCID, LOCSTATUS) VALUES (?, ?)",
           {loc, std::string(loc) == "OLD" ? "CLOSED" : "ACTIVE"});
  }
  // Forms are freed first, while both connections still exist; form 0 is taken each time because
  // the list shrinks as forms go.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    core::ShellGate() = gate_;
    ibo_.reset();
    InventoryDbTest::TearDown();
  }
  // A ledger row of the item at the location.
  void Ledger(const std::string& item, const std::string& location, double qty, const std::string& extraColumns = {},
              const std::string& extraValues = {}) {
    // Both extras are SQL text spliced in and start with a comma, as ", DAT_" with ",
    // CURRENT_TIMESTAMP".
    Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY" + extraColumns +
             ") VALUES (GEN_ID(NEXTUNIID, 1), ?, ?, 'BEGBAL', ?" + extraValues + ")",
         {item, location, qty});
  }
  // The when text is an SQL expression put in unbound, so a literal date needs its own quotes.
  void AddCount(double unum, double stno, const std::string& status, const std::string& when = "CURRENT_TIMESTAMP") {
    Exec("INSERT INTO STMASTER (UNUM, STNO, STDATE, DESCRIPT, STSTATUS) VALUES (?, ?, " + when + ", 'Count " +
             std::to_string(static_cast<int>(stno)) + "', ?)",
         {unum, stno, status});
  }
  // A screen made directly, not registered as the single instance.
  ui::TOwned<inventory::TfrmStockCount> NewScreen() {
    return ui::TOwned<inventory::TfrmStockCount>(ui::Create<inventory::TfrmStockCount>(nullptr));
  }
  // Error boxes shown while it lives.
  struct TErrorBoxes {
    std::vector<std::string> Shown;
    core::TErrorBoxHandler previous;
    TErrorBoxes() {
      previous = core::SetErrorBoxHandler([this](const std::string& text) { Shown.push_back(text); });
    }
    // The handler holds a pointer to this object, so it has to be replaced before the object goes.
    ~TErrorBoxes() { core::SetErrorBoxHandler(std::move(previous)); }
  };

 private:
  std::unique_ptr<core::TdmVyx_IBO> ibo_;
  core::TShellGate gate_;
};

}  // namespace inventory_test
