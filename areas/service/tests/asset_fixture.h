#pragma once
// A fresh company database with two customers and the helpers the asset screen's tests share: statements,
// one value of a statement, assets and the open screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/service/asset_screen.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace asset_test {

class AssetDb : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    Exec("INSERT INTO CUST (CUSTNAME, CUSTSTATUS, TYPES, CUSTID) VALUES ('Acme', 'Active', 'Retail', '1')");
    Exec("INSERT INTO CUST (CUSTNAME, CUSTSTATUS, TYPES, CUSTID) VALUES ('Bolt Works', 'Active', 'Retail', '2')");
  }
  void TearDown() override {
    for (int guard = 0; guard < 10 && coreui::GetVyxFormMgr().Count() > 0; ++guard) {
      for (int i = 0; i < ui::Application().ComponentCount(); ++i)
        if (auto* form = dynamic_cast<coreui::TVyxForm*>(ui::Application().Components(i))) form->Release();
      ui::Application().ProcessMessages();
    }
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    DbTest::TearDown();
  }
  void Exec(const std::string& sql, const std::vector<base::Variant>& values = {}) { Company().Execute(sql, values); }
  // The first column of the first row as text; "<null>" for a null, empty without a row.
  std::string Value(const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = sql;
    q.Open();
    if (q.Eof()) return {};
    return q.Fields(0).IsNull() ? "<null>" : q.Fields(0).AsString();
  }
  int Count(const std::string& sql) { return std::stoi(Value(sql)); }
  // Every column of the first row as text, joined by "|"; "<null>" for a null.
  std::string Row(const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = sql;
    q.Open();
    std::string text;
    for (int i = 0; !q.Eof() && i < q.FieldCount(); ++i)
      text += (i ? "|" : "") + (q.Fields(i).IsNull() ? std::string("<null>") : q.Fields(i).AsString());
    return text;
  }
  void AddAsset(const std::string& id, const std::string& customer = "Acme", double usage = 0, double items = 0) {
    Exec("INSERT INTO ASSET (ASSETID, DESCRIPT, CUSTOMER, CURRTUSE, CURRITEM) VALUES (?, ?, ?, ?, ?)",
         {base::Variant(id), base::Variant("Asset " + id), base::Variant(customer), base::Variant(usage),
          base::Variant(items)});
  }
  service::TfrmAsset* Open() {
    service::TfrmAsset::ShowServiceAssets();
    return coreui::TVyxForm::FindInstance<service::TfrmAsset>();
  }
  static std::vector<std::string> Listed(service::TfrmAsset& form) {
    std::vector<std::string> ids;
    db::TQuery& list = *form.qryAssetList;
    for (list.First(); !list.Eof(); list.Next()) ids.push_back(list.FieldByName("ASSETID").AsString());
    return ids;
  }
  // A new asset typed on the Detail page, not yet saved.
  static void TypeNewAsset(service::TfrmAsset& form, const std::string& id, const std::string& description,
                           const std::string& customer) {
    form.bbnAdd->Click();
    db::TQuery& asset = *form.qryAsset;
    asset.FieldByName("ASSETID").SetAsString(id);
    asset.FieldByName("DESCRIPT").SetAsString(description);
    asset.FieldByName("CUSTOMER").SetAsString(customer);
  }
};

}  // namespace asset_test
