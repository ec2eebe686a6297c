/*
 * Exercises the commands that the order form adds to a main menu: sending a text message,
 * rebuilding the item level codes and printing job reports. The fixture gives the form a small
 * menu; the tests find the added items, check their place and caption, and click them. Results are
 * read where they land: in the posts of a local message server, in ITEMLEVELCODES, or in a string
 * filled by replaced print callbacks. The error box handler, the message port and the print
 * callbacks are shared beyond one test, so they are put back afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "areas/sales/tests/garage_sample_fixture.h"
#include "areas/shell/mainwin/main_menu.h"
#include "areas/shell/setup/text_client.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/error_box.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/jobs/job_print_services.h"
#include "platform/db/query.h"
#include "platform/ui/controls/menus.h"
#include "testing/text_message_server.h"

namespace {

using testing_support::TModalScript;

// The sample company's order form with its commands put into a main menu of Jobs and BOM.
class GarageMenuCommands : public sales_test::GarageSampleOrderTest {
 protected:
  void SetUp() override {
    GarageSampleOrderTest::SetUp();
    menu_.Items()->AddItem("&Jobs", {}, "MnuJobs")->AddItem("Job Schedule", {}, "JobSchedule1");
    menu_.Items()->AddItem("&BOM", {}, "MnuBOM");
    form->AddMenuCommands(menu_);
    // A second call must not add the commands again: Jobs then holds Job Schedule plus one
    // command, the count of 2 checked below, and BOM holds 1.
    form->AddMenuCommands(menu_);  // once
    // Errors now go to dialogs, where a script can expect them; the former handler is kept for
    // TearDown.
    previousBox_ = core::UseDialogsForErrorBox();
  }
  // The port is reset here rather than in the test that changes it, so a test that stops early at
  // an ASSERT does not leave the port of a closed server behind.
  void TearDown() override {
    core::SetErrorBoxHandler(previousBox_);
    shell::TfrmTextClient::MessagePort = net::TTextMsgClient::DefaultPort;
    GarageSampleOrderTest::TearDown();
  }
  // Reads the table into a map by item code. Two rows with one code would fold into one entry, so
  // the map's size counts distinct codes, not rows.
  std::map<std::string, int> LevelCodes() {
    std::map<std::string, int> codes;
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL.SetText("select ITEMCODE, LEVELCODE from ITEMLEVELCODES");
    q.Open();
    for (; !q.Eof(); q.Next()) codes[q.Fields(0).AsString()] = q.Fields(1).AsInteger();
    return codes;
  }
  ui::TMainMenu menu_{nullptr};
  core::TErrorBoxHandler previousBox_;
};

TEST_F(GarageMenuCommands, TheTextMessageGoesToTheOpenJobsResourceAndTheServerGetsTheSenderAndText) {
  ui::TMenuItem* jobs = menu_.FindItem("MnuJobs");
  ASSERT_EQ(jobs->Count(), 2);
  EXPECT_EQ(jobs->Items(1), form->SendTextMessage1);
  EXPECT_EQ(form->SendTextMessage1->Caption(), "Send - Text Message");
  shell::TLoginUtils::SetCurrentUserName("ANNE");
  Exec(Company(), "insert into RESPONS (RESPONSID, MOBILE) values ('FITTER', '0400 123')");
  Exec(Company(), "insert into RESPONS (RESPONSID, MOBILE) values ('WELDER', '0400 456')");
  testing_support::TTextMessageServer server;
  ASSERT_TRUE(server.Active());
  shell::TfrmTextClient::MessagePort = server.Port();
  const std::string dbPath = Dbs().Folder() + "/DBPath.txt";

  // The refusals, each in an error box and without the window.
  {
    // Has no handler for the text window: had one opened, it would be listed in Shown, which must
    // still be empty after both refusals.
    TModalScript noWindow;
    // The missing file is met first, while the resources still have their numbers, so only the
    // server name can be the reason.
    std::filesystem::remove(dbPath);
    dialogs.Expect(ui::TMsgDlgType::mtError, "Unable to get server name, you maybe missing file DBPath.txt", ui::mrOk);
    form->SendTextMessage1->Click();
    // With a server name to read, the click gets as far as the resources, and these have just lost
    // their numbers.
    shell_test::WriteFile(dbPath, "127.0.0.1:/srv/brul\n");
    Exec(Company(), "update RESPONS set MOBILE = null");
    dialogs.Expect(ui::TMsgDlgType::mtError, "No resources were found with mobile numbers", ui::mrOk);
    form->SendTextMessage1->Click();
    EXPECT_TRUE(noWindow.Shown().empty());
  }
  // FITTER gets 0400 123 and the others 0400 456, so the label in the window tells whose number
  // was taken.
  Exec(Company(), "update RESPONS set MOBILE = '0400 ' || case RESPONSID when 'FITTER' then '123' else '456' end");

  // The resource as the open job holds it, before it is saved.
  form->tblJobs.Edit();
  // No Post follows, so a window that read the JOBS row instead of the record being edited would
  // miss this change.
  form->tblJobs.FieldByName("UFIELD4").SetAsString("WELDER");
  TModalScript modals;
  bool shown = false;
  // The click that opens the window returns only after it closes, so what happens inside must be
  // scripted beforehand.
  modals.On<shell::TfrmTextClient>([&](shell::TfrmTextClient& client) {
    // Set before the checks, because a failing ASSERT leaves only this lambda; the test itself
    // stops at the check of shown after the click.
    shown = true;
    EXPECT_EQ(client.cbxResource->Text(), "WELDER");
    EXPECT_EQ(client.lblMobile->Caption(), "Mobile No. 0400 456");
    ASSERT_TRUE(client.mnuInsertFromJob->Visible());
    // The order of the two inserts is the order of the lines sent: the job number, a line break,
    // then the job's name.
    client.CurrentJobNumber1->Click();
    client.JoDescription1->Click();
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Message queued to server for sending", ui::mrOk);
    client.btnSend->UserClick();
  });
  form->SendTextMessage1->Click();
  ASSERT_TRUE(shown);
  const auto posts = server.Posts();
  ASSERT_EQ(posts.size(), 1u);
  // The sender field joins user name and mobile number, with a semicolon after both.
  EXPECT_EQ(posts[0].Sender, "ANNE;0400 456;");
  EXPECT_EQ(posts[0].Text, "SO1001\r\n" + Text(Company(), "select JOBNAME from JOBS where JOBNO = 'SO1001'"));
}

TEST_F(GarageMenuCommands, TheRebuildGivesTopItemsZeroAndEachComponentOneMoreThanItsDeepestUse) {
  ui::TMenuItem* bom = menu_.FindItem("MnuBOM");
  ASSERT_EQ(bom->Count(), 1);
  EXPECT_EQ(bom->Items(0), form->GenerateItemLevelCodes1);
  EXPECT_EQ(form->GenerateItemLevelCodes1->Caption(), "Generate Item Level Codes");
  // The conveyor takes a shaft of its own besides the rollers' shafts, and a stale code waits to be replaced.
  Exec(Company(), "insert into BOMDEL (BOMDNO, PITEMCODE, CITEMCODE, INVTYPE) "
                  "values (GEN_ID(NEXTUNIID, 1), 'CONV-1M', 'SHAFT-20', 'S')");
  // A rebuild that only added missing rows would leave this 7 in place; the conveyor is expected
  // at 0.
  Exec(Company(), "insert into ITEMLEVELCODES (ITEMCODE, LEVELCODE) values ('CONV-1M', 7)");
  form->GenerateItemLevelCodes1->Click();
  // SHAFT-20 shows the rule. Used directly by CONV-1M at 0 it would get 1, but ROLLER-50 at 1 uses
  // it too, so the deeper use decides and it gets 2.
  const std::map<std::string, int> expected = {
      {"CONV-1M", 0},   {"ROLLER-50", 1}, {"BRACKET-A", 1}, {"MOTOR-05", 1}, {"BOLT-M8", 1},  {"NUT-M8", 1},
      {"CARTON-L", 1},  {"SHAFT-20", 2},  {"BRG-6204", 2},  {"PLATE-3", 2},  {"PAINT-GRY", 2}, {"STEEL-20", 3}};
  // The table covers more than the items listed above, so the comparison is narrowed to those; the
  // count below catches an item left without a code.
  std::map<std::string, int> sampleItems;
  for (const auto& [code, level] : LevelCodes())
    if (expected.count(code)) sampleItems[code] = level;
  EXPECT_EQ(sampleItems, expected);
  EXPECT_EQ(LevelCodes().size(), static_cast<size_t>(Count(Company(), "select count(*) from ITEM")));
  EXPECT_EQ(coreui::PleaseWaitWindow(), nullptr);
}

// The fixture's menu has no Reports submenu, so this test builds another and has the form add its
// commands there. The form's item pointers must then refer to the items in this menu.
TEST_F(GarageMenuCommands, TheJobReportsAtTheEndOfTheJobsReportsMenuPrintTheOpenJob) {
  // The main window's Jobs > Reports submenu as the shell builds it.
  ui::TMainMenu menu(nullptr);
  ui::TMenuItem* jobs = menu.Items()->AddItem("&Jobs", {}, "MnuJobs");
  ui::TMenuItem* reports = jobs->AddItem("Reports", {}, shell::SubmenuName("MnuJobs", "Reports"));
  reports->AddItem("Job Profit", {}, "JobCostProfit1");
  form->AddMenuCommands(menu);
  form->AddMenuCommands(menu);  // once
  coreui::TJobPrintServices& prints = coreui::JobPrintServices();
  // Copies the whole set of callbacks, since prints refers to the shared one that is changed
  // below.
  const coreui::TJobPrintServices saved = prints;
  std::string printed;
  // The replacements write their arguments into printed. A false bool becomes 0 there, so a click
  // with design off gives "cost 0 SO1001 Cost".
  prints.ShowJobCostReport = [&](bool design, const std::string& jobNo, const std::string& word) {
    printed = "cost " + std::to_string(design) + " " + jobNo + " " + word;
  };
  prints.PrintJobProfitReport = [&](bool design, const std::string& jobNo, bool fixed) {
    printed = "profit " + std::to_string(design) + " " + jobNo + " " + std::to_string(fixed);
  };
  prints.PrintJobResourceList = [&](const std::string& jobNo) { printed = "resources " + jobNo; };
  struct Case {
    ui::TMenuItem* item;
    const char* name;
    const char* caption;
    const char* printed;
  };
  const Case cases[] = {
      {form->mnuDetailJobCost, "mnuDetailJobCost", "Report - Detail Job Cost", "cost 0 SO1001 Cost"},
      {form->mnuDetailJobProfit, "mnuDetailJobProfit", "Report - Detail Job Profit", "profit 0 SO1001 0"},
      {form->mnuResourceList, "mnuResourceList", "Report - Job Resource List", "resources SO1001"},
  };
  ASSERT_EQ(reports->Count(), 4);
  for (int i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.caption);
    ASSERT_NE(c.item, nullptr);
    // Job Profit keeps index 0, so the three added reports start at 1.
    EXPECT_EQ(reports->Items(i + 1), c.item);
    EXPECT_EQ(c.item->Name(), c.name);
    EXPECT_EQ(c.item->Caption(), c.caption);
    // Emptied so that a click without effect shows as an empty text and not as the previous
    // report.
    printed.clear();
    c.item->Click();
    EXPECT_EQ(printed, c.printed);
  }
  prints = saved;
}

}  // namespace
