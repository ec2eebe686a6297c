// The statistics and KPI screen over KPI rows of a fresh company database: grants, the evaluation of a KPI from
// its statements, the drill-down into the worksheet.
#include <gtest/gtest.h>

#include "areas/reports/tools/kpi_show.h"
#include "areas/reports/tools/work_sheet.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/ui/screens/dm_module.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace reports_tests {
namespace {

using reports::TfrmKPIShow;
using reports::TfrmWorkSht;
using testing_support::TScriptedDialogs;

class KPIShowTest : public testing_support::DbTest {
 protected:
  // Level T lets these tests see the KPI without a grant row. The user name is in small letters
  // while the grant test stores ANN, so that test also depends on a match that ignores case.
  void SetUp() override {
    DbTest::SetUp();
    core::SetCurrentUserNameSource([] { return std::string("ann"); });
    core::CurrentUserAdminLevel = "T";
    Company().Execute("INSERT INTO ITEM (ITEMCODE, COST) VALUES ('A', 4)");
    Company().Execute("INSERT INTO ITEM (ITEMCODE, COST) VALUES ('B', 6)");
    // RESULTNO runs 0 to 2, one less than UNIID, so a mix-up of the two columns would show as a
    // wrong description. Status numbers from 3 up have no row here.
    for (int n : {0, 1, 2})
      Company().Execute("INSERT INTO DISPTYPE (UNIID, RESULTNO, DESCRIPT) VALUES (?, ?, ?)",
                        {n + 1, n, std::string(n == 0 ? "Below" : n == 1 ? "On target" : "Above")});
    // The two costs give N1 = 4 + 6 = 10, so the actual result is 10 * 2 = 20; 10 is above the
    // target of 8, so the evaluation yields 2, described as "Above".
    Company().Execute(
        "INSERT INTO KPI (KPINAME, DESCRIPT, MODULE, SQLSTATM, TARGET, ACTFORMULA, VARFORMU, SQLDRILLDOWN) VALUES "
        "('STOCKCOST', 'Stock cost', 'Sales', 'SELECT SUM(COST) AS N1 FROM ITEM', 8, 'N1 * 2', "
        "'if N1 > TARGET then Result := 2 else Result := 0', 'SELECT ITEMCODE FROM ITEM WHERE ITEMCODE = ''NONE''')");
  }
  // The forms close and the messages are processed before the shared queries and the database go,
  // so no screen is left holding a query on them.
  void TearDown() override {
    for (ui::TForm* form : {static_cast<ui::TForm*>(TfrmKPIShow::Instance()), static_cast<ui::TForm*>(TfrmWorkSht::Instance())})
      if (form) form->Close();
    ui::Application().ProcessMessages();
    core::CurrentUserAdminLevel.clear();
    core::SetCurrentUserNameSource({});
    core::TVyxQueryObj::ReleaseAllQueries();
    DbTest::TearDown();
  }
  // Reads through a query of its own, so the tests see what was stored and not what the screen's
  // dataset holds.
  std::string Kpi(const std::string& column) {
    db::TQuery q;
    q.SQL = "SELECT " + column + " FROM KPI WHERE KPINAME = 'STOCKCOST'";
    q.Open();
    return q.Fields(0).AsString();
  }
  TScriptedDialogs dialogs;
};

TEST_F(KPIShowTest, AKPIIsWorkedOutFromItsStatementWhenTheScreenOpens) {
  EXPECT_EQ(coreui::DmModule().KPIImages->Count(), 36);
  reports::InstallKPICommands();
  (*shell::FindMenuCommand("BrulStatistics1"))(nullptr);
  TfrmKPIShow* screen = TfrmKPIShow::Instance();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->Caption(), " Statistics - Sales");
  EXPECT_EQ(Kpi("ACTUALRESULT"), "20");
  EXPECT_EQ(Kpi("KPIVALUE"), "2");
  EXPECT_EQ(Kpi("STATUS"), "Above");
  ASSERT_EQ(screen->qryKPI_.RecordCount(), 1);
  // The screen's own dataset must show the new status too, not just the stored row.
  EXPECT_EQ(screen->qryKPI_.FieldByName("STATUS").AsString(), "Above");
  EXPECT_EQ(screen->StatusDescription(2), "Above");
  EXPECT_EQ(screen->StatusDescription(35), "Unknown Status");
  shell::ClearMenuCommands();
}

TEST_F(KPIShowTest, AnEvaluationWithoutItsStatusIsMarkedUnknown) {
  // A bare 7 assigns nothing to Result, so the evaluation gives no status. The KPI then gets 35,
  // the last of the numbers 0 to 35.
  Company().Execute("UPDATE KPI SET VARFORMU = '7'");
  dialogs.Expect(ui::TMsgDlgType::mtError, "There is a non-valid entry in the Evaluation Formula", ui::mrOk);
  reports::ShowKPIScreen("Sales", "");
  EXPECT_EQ(Kpi("KPIVALUE"), "35");
  EXPECT_EQ(Kpi("STATUS"), "UnKnown Status");
}

TEST_F(KPIShowTest, AUserOfLevelFSeesOnlyTheKPIsGrantedToThem) {
  core::CurrentUserAdminLevel = "F";
  reports::ShowKPIScreen("Sales", "");
  EXPECT_EQ(TfrmKPIShow::Instance()->qryKPI_.RecordCount(), 0);
  // An open screen would merely come to the front, so it has to be gone before the next call can
  // load the KPIs with the new grant.
  TfrmKPIShow::Instance()->Close();
  ui::Application().ProcessMessages();
  Company().Execute("INSERT INTO UGROUP (UNIID, TYPEGROUP, GROUPID, USNAME) VALUES (1, 'KPI', 'STOCKCOST', 'ANN')");
  reports::ShowKPIScreen("Sales", "");
  EXPECT_EQ(TfrmKPIShow::Instance()->qryKPI_.RecordCount(), 1);
}

TEST_F(KPIShowTest, ADrillDownWithoutRowsLeavesTheSheetAndOneWithRowsLoadsIt) {
  reports::ShowKPIScreen("Sales", "");
  TfrmKPIShow* screen = TfrmKPIShow::Instance();
  reports::ShowWorksheet();
  TfrmWorkSht::Instance()->SetCellText(0, 0, "kept");
  dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - No Records were returned.", ui::mrOk);
  screen->dxdbgKPIListDblClick();
  EXPECT_EQ(TfrmWorkSht::Instance()->cxSpreadBook->ActiveSheet().DisplayText(0, 0), "kept");

  // The statement only reads, but its alias UPDATED contains a refused word, which is enough to
  // stop the drill-down.
  Company().Execute("UPDATE KPI SET SQLDRILLDOWN = 'SELECT ITEMCODE, COST AS UPDATED FROM ITEM'");
  // Reopened so that the screen's current row carries the changed drill-down statement.
  screen->qryKPI_.Close();
  screen->qryKPI_.Open();
  dialogs.Expect(ui::TMsgDlgType::mtError, "Update is not permitted", ui::mrOk);
  screen->dxdbgKPIListDblClick();

  Company().Execute("UPDATE KPI SET SQLDRILLDOWN = 'SELECT ITEMCODE FROM ITEM ORDER BY ITEMCODE'");
  screen->qryKPI_.Close();
  screen->qryKPI_.Open();
  screen->dxdbgKPIListDblClick();
  const sheet::TSheet& s = TfrmWorkSht::Instance()->cxSpreadBook->ActiveSheet();
  EXPECT_EQ(s.DisplayText(0, 0), "ITEMCODE");
  // The arguments are column, then row: the labels take row 0 and item A row 1, which puts B in
  // row 2.
  EXPECT_EQ(s.DisplayText(0, 2), "B");
  // An emptied book closes without the question about saving, so TearDown needs no scripted
  // answer.
  TfrmWorkSht::Instance()->cxSpreadBook->ClearAll();
}

}  // namespace
}  // namespace reports_tests
