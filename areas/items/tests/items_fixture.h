#pragma once
// A fresh company database per test, with the item master's holders and
// settings forgotten between tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/inventory_settings_obj.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/model/form.h"
#include "testing/db_fixture.h"

namespace items_test {

class ItemsDbTest : public testing_support::DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    core::FreeDecimalSettings();
    core::FreeInventorySettings();
  }
  void TearDown() override {
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    core::FreeInventorySettings();
    DbTest::TearDown();
  }

  void Exec(const std::string &sql,
            const std::vector<base::Variant> &values = {}) {
    Company().Execute(sql, values);
  }
  // The first column of the first row, empty without a row; NULL reads
  // "<null>".
  std::string Value(const std::string &sql,
                    const std::vector<base::Variant> &values = {}) {
    db::TQuery q;
    q.SetDatabase(&Company());
    // Positional markers become named parameters P0, P1 ...
    std::string text;
    int n = 0;
    for (char c : sql)
      text += c == '?' ? ":P" + std::to_string(n++) : std::string(1, c);
    q.SQL.SetText(text);
    for (size_t i = 0; i < values.size(); ++i)
      q.ParamByName("P" + std::to_string(i)).Value = values[i];
    q.Open();
    if (q.Eof())
      return {};
    return q.Fields(0).IsNull() ? "<null>" : q.Fields(0).AsString();
  }
  int Count(const std::string &sql) { return std::stoi(Value(sql)); }

  void AddItem(const std::string &code, const std::string &extraColumns = {},
               const std::string &extraValues = {}) {
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT" + extraColumns + ") VALUES ('" +
         code + "', 'Item " + code + "'" + extraValues + ")");
  }
  bool TableExists(const std::string &name) {
    return !Value("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE "
                  "RDB$RELATION_NAME = ?",
                  {name})
                .empty();
  }
  // Tables of other areas that a test needs and the template may not hold yet.
  void CreateTableIfMissing(const std::string &name,
                            const std::string &columns) {
    if (!TableExists(name))
      Company().ExecuteImmediate("CREATE TABLE " + name + " (" + columns + ")");
  }
};

// A shown host form with a panel for the lists that screens embed.
class ItemListHostTest : public ItemsDbTest {
protected:
  void SetUp() override {
    ItemsDbTest::SetUp();
    core::FreeVyxSystemSettings();
    host_ = ui::Create<ui::TForm>(&ui::Application());
    host_->Show();
    panel_ = ui::Create<ui::TPanel>(host_);
    panel_->SetParent(host_);
    panel_->SetBounds(0, 0, 600, 400);
  }
  void TearDown() override {
    host_->Free();
    core::FreeVyxSystemSettings();
    ItemsDbTest::TearDown();
  }
  ui::TForm *host_ = nullptr;
  ui::TPanel *panel_ = nullptr;
};

} // namespace items_test
