#pragma once
// A fresh company database and a shown screen that owns the lookups under test; every statement a lookup
// sends is recorded.
#include <string>
#include <vector>

#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace lookup_tests {

class LookupScreenTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    screen_ = ui::Create<ui::TForm>(&ui::Application());
    screen_->SetBounds(100, 100, 600, 400);
    screen_->Show();
  }
  void TearDown() override {
    screen_->Free();
    ui::Application().ProcessMessages();
    FreeSettings();
    DbTest::TearDown();
  }
  // Program-wide settings objects hold queries on the company database: they go before it does.
  virtual void FreeSettings() { core::FreeVyxSystemSettings(); }
  void Exec(const std::string& sql, const std::vector<base::Variant>& params = {}) { Company().Execute(sql, params); }
  template <class T>
  T* New() {
    T* lookup = ui::Create<T>(screen_);
    Record(*lookup);
    return lookup;
  }
  void Record(coreui::TFrmPopDrpSQLLookup& lookup) {
    lookup.OnSql = [this](coreui::TFrmPopDrpSQLLookup&, const std::string& sql) { sent_.push_back(sql); };
  }
  static std::vector<std::string> Column(coreui::TFrmPopDrpSQLLookup& lookup, const std::string& field) {
    std::vector<std::string> values;
    if (!lookup.qryList.Active()) return values;
    for (lookup.qryList.First(); !lookup.qryList.Eof(); lookup.qryList.Next())
      values.push_back(lookup.qryList.FieldByName(field).AsString());
    lookup.qryList.First();
    return values;
  }
  ui::TForm* screen_ = nullptr;
  std::vector<std::string> sent_;
};

using Names = std::vector<std::string>;

}  // namespace lookup_tests
