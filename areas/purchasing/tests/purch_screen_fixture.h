#pragma once
// A fresh company database with a home currency and the supplier defaults, a logged-in user, and every
// screen a test left open closed again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/mrp/mrp_facts.h"
#include "core/data/settings/decimal_settings.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace purch_test {

// The screen's lookup that a button dropped down, cancelled again; null when none did.
inline coreui::TFrmPopDrpSQLLookup* DroppedLookup(ui::TComponent& screen) {
  for (int i = 0; i < screen.ComponentCount(); ++i)
    if (auto* lookup = dynamic_cast<coreui::TFrmPopDrpSQLLookup*>(screen.Components(i)); lookup && lookup->InHost()) {
      lookup->Cancel();
      return lookup;
    }
  return nullptr;
}

class PurchScreenTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    shell::TLoginUtils::SetCurrentUserName("ANN");
    Exec("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('USD', 'Dollar', 'Y', 'T')");
    Exec("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('EUR', 'Euro', 'N', 'T')");
    Exec("UPDATE SETUP SET DEFSUPPTP = 'General', DEFSUPPTERMS = '30 Days', DEFETAC = 'GST'");
    Exec("INSERT INTO SUPPTERMS (DESCRIPT, TERMDAYS, EOM) VALUES ('30 Days', 30, 'T')");
    Exec("UPDATE SYSTEMDEF SET SUPPSTATUS = 'Active'");
  }
  void TearDown() override {
    CloseScreens();
    poConnection_.reset();
    core::MRPFacts() = {};
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    shell::TLoginUtils::SetCurrentUserName("");
    DbTest::TearDown();
  }
  void CloseScreens() {
    for (int guard = 0; guard < 10 && coreui::GetVyxFormMgr().Count() > 0; ++guard) {
      for (int i = 0; i < ui::Application().ComponentCount(); ++i)
        if (auto* form = dynamic_cast<coreui::TVyxForm*>(ui::Application().Components(i))) form->Release();
      ui::Application().ProcessMessages();
    }
  }
  void Exec(const std::string& sql, const std::vector<base::Variant>& values = {}) { Company().Execute(sql, values); }
  // The first column of the first row as text; empty without a row, "<null>" for NULL.
  std::string Value(const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = sql;
    q.Open();
    if (q.Eof()) return {};
    return q.Fields(0).IsNull() ? "<null>" : q.Fields(0).AsString();
  }
  int Count(const std::string& sql) { return std::stoi(Value(sql)); }
  // The second connection new purchase orders are written on, and the home currency's current rate.
  void ConnectPOWriter() {
    poConnection_ = std::make_unique<core::TdmVyx_IBO>();
    poConnection_->ConfigureConnection(Dbs().Server(), Dbs().CompanyPath());
    Exec("INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) VALUES (1, 'USD', 1, CURRENT_DATE - 30, NULL)");
  }
  std::unique_ptr<core::TdmVyx_IBO> poConnection_;
  void AddSupplier(const std::string& name, const std::string& currency = "USD") {
    Exec("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY, TYPES) VALUES (?, 'Active', ?, 'General')",
         {base::Variant(name), base::Variant(currency)});
  }
  void AddPO(const std::string& number, const std::string& status, const std::string& supplier = "Acme",
             const std::string& descript = "Order") {
    Exec("INSERT INTO PORDER (PONUM, STATUS, SUPPNAME, DESCRIPT, RAISDATE, REQDATE) "
         "VALUES (?, ?, ?, ?, '2026-01-05', '2026-01-20')",
         {base::Variant(number), base::Variant(status), base::Variant(supplier), base::Variant(descript)});
  }
};

}  // namespace purch_test
