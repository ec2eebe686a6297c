/*
 * Tests the proxy window that takes over the jobs form's main panel: opening on a job, being
 * reused, a job that is not listed, closing, and opening through the form linker. The fixture
 * replaces the shell gate's callbacks, adds two JOBS rows and installs a factory whose form counts
 * its refreshes. Those counters show whether a call reloaded the form or only brought the window
 * forward. The gate, the hooks and the current mode are shared by the program, so TearDown puts
 * them back.
 */
#include "core/ui/jobs/garage_proxy.h"

#include <gtest/gtest.h>

#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/program_state.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "core/ui/lookups/form_linker.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace coreui;

namespace {

// Replaces two form hooks with counters, so the tests can tell how often the proxy calls them.
class TProxiedJobsForm : public TfrmJobsBase {
 public:
  int decimalFormats = 0, pageRefreshes = 0;
  void ApplyDecimalFormats() override { ++decimalFormats; }
  void tnJobsChange() override { ++pageRefreshes; }
};

class GarageProxyTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    saved_ = core::ShellGate();
    // With the beta bypass off, start-up mode 2 is what satisfies the highest requirement among
    // the modes, that of quotes.
    core::ShellGate().isBetaBuild = false;
    core::ShellGate().getStartupMode = [] { return 2; };
    core::ShellGate().getUserFilterDefault = [](const std::string&, const std::string&, bool def) { return def; };
    Company().ExecuteImmediate("INSERT INTO JOBS (JOBNO) VALUES ('J1')");
    Company().ExecuteImmediate("INSERT INTO JOBS (JOBNO) VALUES ('J2')");
    // The fixture keeps the pointer to the form the factory makes, and TearDown frees it.
    TfrmGarageProxy::SetJobsFormFactory([this] {
      ++formsMade;
      form = new TProxiedJobsForm();
      // Ordered by JOBNO, so the query opens on J1 and a test that ends on J2 shows that the proxy
      // moved it.
      form->qryJobs.SQL = "SELECT JOBNO FROM JOBS ORDER BY JOBNO";
      form->qryJobs.Open();
      return form;
    });
    TfrmGarageProxy::SetFirstPreparation([this](TfrmJobsBase&) { ++preparations; });
  }
  void TearDown() override {
    // Finalised while the form still exists, since the form's panel sits inside the proxy. The two
    // callbacks capture this fixture and are emptied before it goes away.
    TfrmGarageProxy::Finalize();
    TfrmGarageProxy::SetJobsFormFactory({});
    TfrmGarageProxy::SetFirstPreparation({});
    if (form) form->Free();
    core::ShellGate() = saved_;
    core::CurrentJobListMode.clear();
    DbTest::TearDown();
  }
  TProxiedJobsForm* form = nullptr;
  int formsMade = 0, preparations = 0;

 private:
  core::TShellGate saved_;
};

TEST_F(GarageProxyTest, MakeJobsTakesOverTheFormsPanelAndPositionsOnTheJob) {
  ASSERT_TRUE(TfrmGarageProxy::ShowMakeJobs("J2"));
  TfrmGarageProxy* proxy = TfrmGarageProxy::Instance();
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(form->pnlMain->Parent(), proxy);
  ui::TControl* holder = form->dbgJobs->Parent();  // the form's content went with it
  while (holder && holder != form->pnlMain) holder = holder->Parent();
  EXPECT_EQ(holder, form->pnlMain);
  EXPECT_EQ(proxy->Caption(), "Jobs");
  EXPECT_TRUE(proxy->Visible());
  EXPECT_EQ(form->tnJobs->ActivePage(), form->tbsList);
  EXPECT_FALSE(form->tbsInvoice->TabVisible());
  EXPECT_FALSE(form->tbsQuote->TabVisible());
  EXPECT_FALSE(form->btnInvoice->Visible());
  EXPECT_EQ(form->qryJobs.FieldByName("JOBNO").AsString(), "J2");
  EXPECT_EQ(core::CurrentJobListMode, "MakeJobs");
  EXPECT_EQ(form->decimalFormats, 1);
  EXPECT_EQ(form->pageRefreshes, 1);
  EXPECT_EQ(preparations, 1);

  // The same job again only brings the window forward; another one reloads and positions on it.
  proxy->SetWindowState(ui::TWindowState::wsMinimized);
  EXPECT_TRUE(TfrmGarageProxy::ShowMakeJobs("J2"));
  EXPECT_EQ(proxy->WindowState(), ui::TWindowState::wsNormal);
  EXPECT_EQ(form->pageRefreshes, 1);
  EXPECT_TRUE(TfrmGarageProxy::ShowMakeJobs("J1"));
  EXPECT_EQ(form->qryJobs.FieldByName("JOBNO").AsString(), "J1");
  EXPECT_EQ(form->pageRefreshes, 2);
  EXPECT_EQ(preparations, 1);  // once in the run
  EXPECT_EQ(formsMade, 1);
}

TEST_F(GarageProxyTest, AJobNotInTheListWarnsAndTheWindowStaysForTheNextCall) {
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "ID No. J9 was not found. The jobs screen will instead display the information for the first job "
                 "in the list.",
                 ui::mrOk);
  // Neither row is J9, so the call reports false after the warning, yet the proxy has been created
  // and can be closed and reopened below.
  EXPECT_FALSE(TfrmGarageProxy::ShowMakeJobs("J9"));
  TfrmGarageProxy* proxy = TfrmGarageProxy::Instance();
  proxy->Close();
  EXPECT_FALSE(proxy->Visible());
  EXPECT_EQ(TfrmGarageProxy::Instance(), proxy);  // hidden, not freed
  // After the close the same number is shown afresh.
  TfrmGarageProxy::ShowSalesOrders("");
  EXPECT_EQ(proxy->Caption(), "Sales Orders");
  EXPECT_TRUE(proxy->Visible());
  EXPECT_EQ(core::CurrentJobListMode, "SalesJobs");
}

TEST_F(GarageProxyTest, TheLauncherOpensJobsInTheProxyWithTheMenuRight) {
  bool shown = true;
  // The lambda holds shown by reference, so changing the variable below withdraws the menu right
  // without installing a new hook.
  TVyxFormLinker::Hooks().menuItemShown = [&](const std::string& item) { return item == "ManufacturingJobs1" && shown; };
  EXPECT_TRUE(TVyxFormLinker::ShowJobs("J1"));
  EXPECT_EQ(TfrmGarageProxy::Instance()->Caption(), "Jobs");
  shown = false;
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This user does not have module security access to this function.",
                 ui::mrOk);
  EXPECT_FALSE(TVyxFormLinker::ShowJobs("J2"));
  // The hooks outlive this test while the lambda refers to a local variable, so they are emptied
  // before returning.
  TVyxFormLinker::Hooks() = {};
}

}  // namespace
