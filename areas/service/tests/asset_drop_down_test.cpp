// The Detail page's drop-downs edit their lists through the main window's menu commands, so that a code-table
// item (which has no registered command) opens its table editor as the menu does; the contract drop-down
// reaches the contracts screen.
#include <gtest/gtest.h>

#include "areas/service/asset_screen.h"
#include "areas/service/notes_screen.h"
#include "areas/service/service_commands.h"
#include "areas/service/service_record_form.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/tests/shell_fixture.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/ui/dialogs/table_edit.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/mem_data.h"
#include "platform/ui/model/application.h"

namespace {

class AssetDropDowns : public shell_test::ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    core::TVyxQueryObj::ReleaseAllQueries();
    shell::ClearMenuCommands();
  }
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    ui::Application().ProcessMessages();
    ui::Application().SetMainForm(nullptr);
    shell::RegisterCodeTable("ASTYPES", nullptr);
    shell::ClearMenuCommands();
    core::TVyxQueryObj::ReleaseAllQueries();
    ShellDbTest::TearDown();
  }
  // The main window, and the asset screen open on the Detail page of one asset.
  service::TfrmAsset* OpenAssetDetail() {
    main = ui::Application().CreateForm<shell::TfrmAppMain>();
    ui::Application().SetMainForm(main);
    Company().Execute("INSERT INTO CUST (CUSTNAME, CUSTSTATUS, TYPES, CUSTID) VALUES ('Acme', 'Active', 'Retail', '1')");
    Company().Execute("INSERT INTO ASSET (ASSETID, DESCRIPT, CUSTOMER) VALUES ('PUMP', 'Pump', 'Acme')");
    service::TfrmAsset::ShowServiceAssets();
    auto* form = coreui::TVyxForm::FindInstance<service::TfrmAsset>();
    if (form) form->pcMain->UserSelectPage(form->tsDetail);
    return form;
  }
  shell::TfrmAppMain* main = nullptr;
};

TEST_F(AssetDropDowns, DoubleClicksOpenTheAssetTypesEditorAndTheContractsScreen) {
  db::TMemData assetTypes("assetTypes");
  assetTypes.FieldDefs.Add("ASSTYPE", db::TFieldType::ftString, 30);
  assetTypes.CreateDataSet();
  shell::RegisterCodeTable("ASTYPES", [&assetTypes]() -> db::TDataSet& { return assetTypes; });
  int contractsOpened = 0;
  shell::RegisterMenuCommand("mnuContract", shell::TMenuCommand([&](ui::TComponent*) { ++contractsOpened; }));
  auto* form = OpenAssetDetail();
  ASSERT_NE(form, nullptr);
  auto editors = [] {
    int n = 0;
    for (int i = 0; i < ui::Application().FormCount(); ++i)
      if (dynamic_cast<coreui::TfrmTableEdit*>(ui::Application().Forms(i))) ++n;
    return n;
  };
  EXPECT_EQ(shell::FindMenuCommand("ServiceTypes1"), nullptr);
  form->cmbType->UserDblClick();
  EXPECT_EQ(editors(), 1);
  form->cmbContract->UserDblClick();
  EXPECT_EQ(contractsOpened, 1);
}

// The installed commands: the asset's contract drop-down opens the contracts screen; the notes and contract
// commands that other screens reach past the menu do nothing while the main window hides their items.
TEST_F(AssetDropDowns, TheContractDropDownOpensTheContractsScreenUnlessTheMenuHidesIt) {
  service::InstallServiceCommands();
  auto* form = OpenAssetDetail();
  ASSERT_NE(form, nullptr);
  form->cmbContract->UserDblClick();
  auto* contracts = coreui::TVyxForm::FindInstance<service::TfrmContract>();
  ASSERT_NE(contracts, nullptr);
  contracts->Close();
  ui::Application().ProcessMessages();
  ASSERT_EQ(coreui::TVyxForm::FindInstance<service::TfrmContract>(), nullptr);

  for (const char* item : {"mnuContract", "NotesScreen1"}) main->MenuItem(item)->SetVisible(false);
  (*shell::FindMenuCommand("mnuContract"))(nullptr);
  shell::OpenNotesScreen("Service", "PUMP", nullptr);
  EXPECT_EQ(coreui::TVyxForm::FindInstance<service::TfrmContract>(), nullptr);
  EXPECT_EQ(coreui::TVyxForm::FindInstance<service::TfrmNotesGaneral>(), nullptr);
  main->MenuItem("NotesScreen1")->SetVisible(true);
  shell::OpenNotesScreen("Service", "PUMP", nullptr);
  EXPECT_NE(coreui::TVyxForm::FindInstance<service::TfrmNotesGaneral>(), nullptr);
}

}  // namespace
