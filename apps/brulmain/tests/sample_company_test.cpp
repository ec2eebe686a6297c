// The sample company, made from its scripts over a fresh copy of the company template: every command the
// main menu has a screen for opens on it without a refusal for missing set-up, and the bare template is
// refused where a company without defaults must be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "apps/brulmain/install_areas.h"
#include "areas/bom/workcentres/shop_rates.h"
#include "areas/jobs/material/job_ln_issue_screen.h"
#include "areas/ledger/posting/generate_gl.h"
#include "areas/ledger/setup/gl_acct_assign_data.h"
#include "areas/purchasing/po_receipts.h"
#include "areas/purchasing/tests/receive_line.h"
#include "areas/sales/orderform/garage.h"
#include "areas/sales/orderform/new_job.h"
#include "areas/sales/sales_commands.h"
#include "areas/shell/mainwin/main_menu.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/modules/data_spc.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/os/registry.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"
#include "schema/tool/script_runner.h"
#include "testing/db_fixture.h"
#include "testing/ui/declining_dialogs.h"

// Given by the build (brul_build_paths).
extern const char* const SAMPLE_SCRIPT_DIR;
extern const char* const MAKE_COMPANY_PROGRAM;
extern const char* const TEMPLATES_DIR;
extern const char* const SYSDEF_DIR;

namespace {

// What a screen says when the company lacks the set-up it needs.
const char* const kRefusals[] = {
    "cannot be used until the following system default settings",
    "Home Currency has not yet been",
    "have not yet been set up",
    "has not been set up",
    "not available during this phase of system startup",
};

bool IsRefusal(const std::string& text) {
  return std::any_of(std::begin(kRefusals), std::end(kRefusals),
                     [&](const char* r) { return base::ContainsText(text, r); });
}

// As the main program installs them, the order and job form included.
void InstallAllCommands() {
  InstallAreaCommands();
  sales::CreateJobsForm();
}

class SampleCompanyTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    core::TVyxQueryObj::ReleaseAllQueries();
    previousErrorBox_ = core::SetErrorBoxHandler([this](const std::string& m) { dialogs_.Texts.push_back(m); });
    core::TSysDBObj& sys = core::GetSysDBObj();
    ASSERT_TRUE(sys.ConnectSystemDB(Dbs().SystemPath(), false));
    sys.AssignMainDatabase(Company());
    core::SetCurrentUserNameSource([] { return std::string("ADMIN"); });
    core::CurrentUserAdminLevel = "T";
    spc_ = std::make_unique<core::TDataSpc>();
    // The second connection, as the program opens it at login (the schedules read through it).
    ibo_ = std::make_unique<core::TdmVyx_IBO>();
    ibo_->ConfigureConnection("", Dbs().CompanyPath());
    ibo_->IB_Vyx_Connection.Connect();
    modal_ = ui::Application().ModalRunner;
    // A modal screen is left as soon as it is up: what matters is what it said on the way.
    ui::Application().ModalRunner = [this](ui::TForm& form) {
      Opened.push_back(form.ClassName());
      if (auto answer = ModalAnswers.find(form.ClassName()); answer != ModalAnswers.end()) {
        answer->second(form);
        ui::Application().ProcessMessages();
      } else {
        form.SetModalResult(ui::mrCancel);
      }
    };
  }
  void TearDown() override {
    CloseWindows();
    ui::Application().ModalRunner = modal_;
    shell::ClearMenuCommands();
    core::SetCurrentUserNameSource(nullptr);
    spc_.reset();
    ibo_.reset();
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeLedgerSettings();
    core::FreeTaxSettings();
    core::FreeDecimalSettings();
    core::FreeSysDBObj();
    core::SetErrorBoxHandler(previousErrorBox_);
    DbTest::TearDown();
  }
  // The scripts in the order the build runs them.
  void MakeSample() { schema::RunScriptFolder(Company(), SAMPLE_SCRIPT_DIR); }
  static void CloseWindows() {
    ui::Application().ProcessMessages();
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
  }
  // The refusals the command's screen showed, each as "command: text", and the errors it raised.
  std::vector<std::string> Run(const std::string& name) {
    const shell::TMenuCommand* command = shell::FindMenuCommand(name);
    if (!command) return {name + ": not installed"};
    dialogs_.Texts.clear();
    std::vector<std::string> refusals;
    std::vector<ui::TForm*> before;
    for (int i = 0; i < ui::Application().FormCount(); ++i) before.push_back(ui::Application().Forms(i));
    try {
      (*command)(nullptr);
      ui::Application().ProcessMessages();
    } catch (const std::exception& e) {
      refusals.push_back(name + " failed: " + e.what());
    }
    // The windows the command opened go; the order and job form, made once as the program makes it, stays.
    for (bool freed = true; freed;) {
      freed = false;
      for (int i = 0; i < ui::Application().FormCount() && !freed; ++i) {
        ui::TForm* form = ui::Application().Forms(i);
        if (std::find(before.begin(), before.end(), form) != before.end()) continue;
        form->Free();
        freed = true;
      }
    }
    for (ui::TForm* form : before) form->Hide();
    ui::Application().ProcessMessages();
    for (const std::string& text : dialogs_.Texts)
      if (IsRefusal(text)) refusals.push_back(name + ": " + text);
    return refusals;
  }

  base::Variant Value(const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = sql;
    q.Open();
    return q.Fields(0).Value();
  }
  // The new-job dialog, when it opens, makes a job of the bill's item for the quantity.
  void AnswerNewJob(const std::string& item, double quantity) {
    ModalAnswers["TFrmNewJob"] = [item, quantity](ui::TForm& form) {
      auto& dialog = dynamic_cast<sales::TFrmNewJob&>(form);
      dialog.edtBOM->SetText(item);
      dialog.edtQty->SetValue(quantity);
      dialog.btnOk->Click();
    };
  }
  int Count(const std::string& sql) { return Value(sql).AsInteger(); }
  double Number(const std::string& sql) { return Value(sql).AsFloat(); }
  const std::vector<std::string>& Shown() const { return dialogs_.Texts; }

  std::vector<std::string> Opened;
  // How a modal form of a class is answered; any other is cancelled.
  std::map<std::string, std::function<void(ui::TForm&)>> ModalAnswers;

 private:
  testing_support::TDecliningDialogs dialogs_{true};  // Yes to leaving a screen
  core::TErrorBoxHandler previousErrorBox_;
  std::unique_ptr<core::TDataSpc> spc_;
  std::unique_ptr<core::TdmVyx_IBO> ibo_;
  std::function<void(ui::TForm&)> modal_;
};

TEST_F(SampleCompanyTest, EveryScreenOfTheMainMenuOpensWithoutASetupRefusal) {
  MakeSample();
  InstallAllCommands();
  std::vector<std::string> refusals;
  int run = 0;
  for (const shell::TMenuCommandDef& def : shell::MainMenuCommands()) {
    if (!shell::FindMenuCommand(def.Name)) continue;  // the main window's own commands
    ++run;
    for (std::string& r : Run(def.Name)) refusals.push_back(std::move(r));
  }
  EXPECT_GT(run, 0);
  EXPECT_EQ(refusals, std::vector<std::string>{});
  // MRP is brought into use: its screen goes past the activation wizard to the launch.
  EXPECT_EQ(std::count(Opened.begin(), Opened.end(), "TfrmMRPActivationWiz"), 0);
}

TEST_F(SampleCompanyTest, TheBareTemplateIsRefusedWhereTheSampleIsNot) {
  InstallAllCommands();
  for (const char* name : {"mnuEditCust", "SupplierScreen1"})
    EXPECT_FALSE(Run(name).empty()) << name << " opened on a company without defaults";
  MakeSample();
  core::TVyxQueryObj::ReleaseAllQueries();
  for (const char* name : {"mnuEditCust", "SupplierScreen1"}) EXPECT_EQ(Run(name), std::vector<std::string>{});
}

TEST_F(SampleCompanyTest, TheSampleIsCoherent) {
  MakeSample();
  auto count = [this](const std::string& sql) { return Count(sql); };
  EXPECT_EQ(count("select count(*) from SETUP where COMPANY = 'Vyx Sample Company'"), 1);
  EXPECT_GE(count("select count(*) from ITEM"), 12);
  // Every item a bill, an order or a stock row names exists, and stock on hand is what its history says.
  EXPECT_EQ(count("select count(*) from BOMDEL d where not exists (select 1 from ITEM i where i.ITEMCODE = "
                  "d.CITEMCODE)"),
            0);
  EXPECT_EQ(count("select count(*) from ITEM i where i.QTYONHAND <> (select coalesce(sum(h.QTY), 0) from ITEMH h "
                  "where h.ITEMCODE = i.ITEMCODE)"),
            0);
  EXPECT_EQ(count("select count(distinct ITEMLOC) from ITEMH"), 2);
  // An order line's discount is the percentage its price lies under its reference price.
  EXPECT_EQ(count("select count(*) from JOBDETL where OLDPRICE <> 0 and abs(coalesce(DISCOUNTPRICE, 0) - "
                  "(1 - UNITPRCE / OLDPRICE) * 100) > 0.01"),
            0);
  // Two levels: a made component of the top bill has a bill of its own.
  EXPECT_GT(count("select count(*) from BOMDEL d join BOMLIST l on l.PITEMCODE = d.CITEMCODE where d.PITEMCODE = "
                  "'CONV-1M' and d.INOUT = 'Input'"),
            0);
  EXPECT_EQ(count("select count(*) from GLPERIODS where CURRENT_DATE between STARTDATE and ENDDATE"), 1);
  EXPECT_EQ(count("select ERROR_CODE from SP_GL_TRXNDATE_VALID(CURRENT_DATE)"), 0);
  // New unique numbers, orders and POs do not collide with the sample's own.
  EXPECT_GT(count("select gen_id(NEXTUNIID, 0) from RDB$DATABASE"),
            count("select max(ITEMHUNO) from ITEMH"));
  EXPECT_EQ(count("select count(*) from JOBS where JOBNO = 'SO' || (select gen_id(JOBNO_GEN, 1) from RDB$DATABASE)"),
            0);
}

// The sample keeps its own receivables, payables and bank in the program, so their menus are there; its chart's
// account types are the ones the ledger sorts by, its bank carries the accounts the account assignments ask
// of every bank, and batch posting on a fresh sample posts what it counts: the opening stock's beginning
// balances are set aside already, and the month's first receipt is posted.
TEST_F(SampleCompanyTest, TheSampleKeepsItsOwnLedgersAndBatchPostingTakesWhatItCounts) {
  MakeSample();
  EXPECT_EQ(core::GetLedgerSettings().GetAccountingConfig(), 2);
  EXPECT_EQ(Count("select count(*) from GLSTRUCTURE s where not exists (select 1 from GLACCOUNTTYPES t where "
                  "t.ACCOTTYPE = s.ACCT_TYPE)"),
            0);
  for (const char* type : {"Assets", "Liabilities", "Equity", "Income", "Expenses"})
    EXPECT_GT(Count(std::string("select count(*) from GLSTRUCTURE where ACCT_TYPE = '") + type + "'"), 0) << type;
  ledger::TAcctAssignData assignments;
  assignments.Load(false);
  const ledger::TAcctAssignRefusal refusal = assignments.CheckForSave([](const std::string&) { return true; });
  EXPECT_TRUE(refusal.ok()) << refusal.message;

  // The opening stock's beginning balances are no transactions waiting.
  {
    ledger::TGenerateGL fresh;
    fresh.Open();
    EXPECT_EQ(fresh.OpenRefusal(), "There are no unposted General Ledger transactions");
  }
  // A receipt of the open order is.
  ASSERT_NO_FATAL_FAILURE(purch_test::ReceiveLine("PO1001", "STEEL-20", "50", "SLIP 1"));

  ledger::TGenerateGL gl;
  ASSERT_EQ(gl.TakeLock(), ledger::TGenerateGL::TLock::Held);
  gl.Open();
  EXPECT_EQ(gl.OpenRefusal(), "");
  const int waiting = Count("select count(*) from LEDGERTRANS where coalesce(TRANSPOSTED, '') <> 'T'");
  ASSERT_GT(waiting, 0);
  EXPECT_EQ(gl.Status, "There are " + std::to_string(waiting) + " transactions waiting to be posted");
  ASSERT_TRUE(gl.PreProcess()) << gl.Message;
  EXPECT_EQ(gl.NoPeriodCount, 0);
  EXPECT_EQ(gl.NoMappingCount, 0);
  ASSERT_TRUE(gl.Post()) << gl.Message;
  EXPECT_EQ(gl.Status, std::to_string(waiting) + " transactions were posted");
  EXPECT_EQ(Count("select count(*) from LEDGERTRANS where coalesce(TRANSPOSTED, '') <> 'T'"), 0);
  EXPECT_GT(Count("select count(*) from GLFILE"), 0);
  EXPECT_NEAR(Number("select sum(DEBIT) - sum(CREDIT) from GLFILE"), 0, 0.005);
  gl.Close();
  // Reports preview, as the sample's print settings say.
  EXPECT_EQ(Value("select SHOWPREV from SETUP").AsString(), "T");
}

// The sample writes many rows from lists of literals, and a list of texts of unequal lengths is padded to the
// longest: SQL compares "BOLT-M8  " equal to "BOLT-M8", the program's own comparisons do not.
TEST_F(SampleCompanyTest, NoTextTheSampleWritesEndsInSpaces) {
  std::map<std::string, std::vector<std::string>> columns;
  {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = "select trim(rf.RDB$RELATION_NAME), trim(rf.RDB$FIELD_NAME) from RDB$RELATION_FIELDS rf "
            "join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
            "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
            "where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 and r.RDB$VIEW_BLR is null and f.RDB$FIELD_TYPE = 37 "
            "and f.RDB$COMPUTED_BLR is null";
    q.Open();
    for (; !q.Eof(); q.Next()) columns[q.Fields(0).AsString()].push_back(q.Fields(1).AsString());
  }
  ASSERT_FALSE(columns.empty());
  auto padded = [&] {
    std::vector<std::string> found;
    for (const auto& [table, names] : columns)
      for (const std::string& name : names) {
        const std::string column = "\"" + name + "\"";
        if (Count("select count(*) from \"" + table + "\" where char_length(" + column +
                  ") > char_length(trim(trailing from " + column + "))") > 0)
          found.push_back(table + "." + name);
      }
    return found;
  };
  const std::vector<std::string> before = padded();
  MakeSample();
  EXPECT_EQ(padded(), before);
}

TEST_F(SampleCompanyTest, TheOpenPOIsReceivedIntoStock) {
  MakeSample();
  ASSERT_NO_FATAL_FAILURE(purch_test::ReceiveLine("PO1001", "STEEL-20", "50", "SLIP 1"));
  EXPECT_EQ(Count("select count(*) from PORECS where LOCATION = 'YARD' and QTYR = 50"), 1);
  EXPECT_DOUBLE_EQ(Number("select QTYONHAND from ITEM where ITEMCODE = 'STEEL-20'"), 320);
  EXPECT_DOUBLE_EQ(Number("select QTYR from PODETL where PONUM = 'PO1001' and REFERENCE = 'STEEL-20'"), 50);
  EXPECT_EQ(Shown(), std::vector<std::string>{});
}

TEST_F(SampleCompanyTest, AMakeJobIsBuiltFromTheTwoLevelBill) {
  MakeSample();
  core::CurrentJobListMode = "MakeJobs";
  AnswerNewJob("CONV-1M", 2);
  auto form = std::make_unique<sales::TfrmJobs>();
  form->dbcNew->SetChecked(true);
  form->bbnAddClick();
  const std::string where = " from JOBDETL d join JOBS j on j.JOBNO = d.JOBNO where j.JOBTYPE = 'MJ'";
  EXPECT_EQ(Count("select count(*) from JOBS where JOBTYPE = 'MJ' and JOBNO starting with 'MJ'"), 1);
  EXPECT_DOUBLE_EQ(Number("select sum(d.QTY)" + where + " and d.REFID = 'ROLLER-50'"), 24);
  EXPECT_DOUBLE_EQ(Number("select sum(d.QTY)" + where + " and d.REFID = 'MOTOR-05'"), 2);
  EXPECT_GT(Count("select count(*) from OPERATIONS o join JOBS j on j.JOBNO = o.JOBNO where j.JOBTYPE = 'MJ' and "
                  "o.WORKCENTERNAME = 'ASSEMBLY'"),
            0);
  EXPECT_EQ(Shown(), std::vector<std::string>{});
  form.reset();
  core::CurrentJobListMode.clear();
}

// The sample's make-job type is one the Job Types screen keeps (made to stock): the made job's lines page shows
// its inputs with their costs, and its output apart, with the cost ratio in place of a cost it never carries.
TEST_F(SampleCompanyTest, TheMadeJobShowsItsOutputApartWithItsCostRatio) {
  MakeSample();
  EXPECT_EQ(Count("select count(*) from JOBTYPE where JOBTYPE = 'MJ' and CLASSGROUP = 'Make Jobs' and INVOICEF = "
                  "'To-Stock'"),
            1);
  core::CurrentJobListMode = "MakeJobs";
  AnswerNewJob("CONV-1M", 2);
  sales::TfrmJobs::LastLoadedJobNo().clear();  // the job made by a test before had the same number
  auto form = std::make_unique<sales::TfrmJobs>();
  form->dbcNew->SetChecked(true);
  form->Show();
  form->bbnAddClick();
  form->tnJobs->UserSelectPage(form->tbsDetail);
  ASSERT_EQ(form->tnJobs->ActivePage(), form->tbsDetail);
  db::TTable& lines = form->tblJobdet;
  EXPECT_TRUE(form->IOPanel->Visible());
  EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0);
  std::vector<std::string> shown;
  for (lines.First(); !lines.Eof(); lines.Next()) shown.push_back(base::Trim(lines.FieldByName("REFID").AsString()));
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "CONV-1M"), 0) << "the output is not among the inputs";
  EXPECT_EQ(shown.size(), 7u) << "the bill's seven components";
  EXPECT_TRUE(form->dbJobDetlUNITCOST->Visible()) << "the inputs show their estimated costs";

  form->RadioGroup1->SetItemIndex(1);
  form->RadioGroup1Click();
  lines.First();
  ASSERT_FALSE(lines.Eof());
  EXPECT_EQ(lines.FieldByName("REFID").AsString(), "CONV-1M");
  EXPECT_DOUBLE_EQ(lines.FieldByName("COSTRATIO").AsFloat(), 100);
  EXPECT_FALSE(form->dbJobDetlUNITCOST->Visible());
  EXPECT_TRUE(form->dbJobDetlColumn39->Visible());
  EXPECT_EQ(Shown(), std::vector<std::string>{});
  form.reset();
  sales::TfrmJobs::LastLoadedJobNo().clear();
  core::CurrentJobListMode.clear();
}

TEST_F(SampleCompanyTest, AnOrderLineIsEnteredOnTheOpenSalesOrder) {
  MakeSample();
  core::CurrentJobListMode = "SalesJobs";
  auto form = std::make_unique<sales::TfrmJobs>();
  form->dbcOrdered->SetChecked(true);
  form->RefreshJobList();
  ASSERT_TRUE(form->qryJobs.Locate("JOBNO", base::Variant(std::string("SO1001"))));
  form->dbgJobsClick();
  form->tnJobs->UserSelectPage(form->tbsDetail);
  ASSERT_TRUE(form->tblJobdet.Active());
  form->bbnAddLineClick();
  form->dbJobDetl->SetFocusedColumn(form->dbJobDetlREFID);
  form->tblJobdet.FieldByName("REFID").SetAsString("BRG-6204");
  form->dbJobDetl->SetFocusedColumn(form->dbJobDetlQTY);
  form->tblJobdet.FieldByName("QTY").SetAsFloat(10);
  form->tblJobdet.Post();
  EXPECT_DOUBLE_EQ(Number("select UNITPRCE from JOBDETL where JOBNO = 'SO1001' and REFID = 'BRG-6204'"), 8.5);
  EXPECT_EQ(Count("select count(*) from JOBDETL where JOBNO = 'SO1001'"), 2);
  EXPECT_EQ(Shown(), std::vector<std::string>{});
  form.reset();
  core::CurrentJobListMode.clear();
}

// What the shop floor reads: workers to post labour for, labour and overhead accounts the shop rates find
// (with every account of the chart in a class and group), supplier sources with prices for the bought
// items, and the modules of the user-defined fields.
TEST_F(SampleCompanyTest, TheSampleHoldsWhatTheShopFloorReads) {
  MakeSample();
  EXPECT_GE(Count("select count(*) from EMPLOYEES where EMSTATUS = 'Active' and EMPL_SHIFT_CODE is not null"), 3);
  EXPECT_EQ(Count("select count(*) from GLSTRUCTURE g where not exists (select 1 from GLACCOUNTCLASS c join "
                  "ACCTGROUP a on a.CLASS_UNIQNO = c.UNIQNO where c.ACCOTTYPE = g.ACCT_TYPE and c.ACCOTCLASS = "
                  "g.ACCT_CLASS and a.GROUPID = g.ACCT_GROUP)"),
            0);
  EXPECT_GT(Count("select count(*) from GLSTRUCTURE where ACCT_GROUP <> '(None)'"), 0);
  for (const char* table : {"LABOR_ACCTS", "OVERHEAD_ACCTS"})
    EXPECT_EQ(Count(std::string("select count(*) from ") + table +
                    " l join GLSTRUCTURE g on g.FULL_ACCOUNT = l.FULL_ACCOUNT where g.ACCT_TYPE = 'Cost of Sales'"),
              1)
        << table;
  // Every bought item has its default supplier among its sources, and each source a price.
  EXPECT_EQ(Count("select count(*) from ITEM i where i.SUPPLIER is not null and not exists (select 1 from XITEMCODES "
                  "x where x.LINKCODE = i.ITEMCODE and x.XTYPE = 'Supplier' and x.CORSNAME = i.SUPPLIER)"),
            0);
  EXPECT_EQ(Count("select count(*) from XITEMCODES x where x.XTYPE = 'Supplier' and not exists (select 1 from "
                  "SUPPITEM p where p.ASUPP = x.CORSNAME and p.AITEM = x.LINKCODE)"),
            0);
  EXPECT_EQ(Count("select count(*) from ADDFIELDS where ADDMODULE in ('Customers', 'Suppliers', 'Items', 'Jobs', "
                  "'Service')"),
            5);
  // Bills list their bought components as stock, as the bill editor writes them.
  EXPECT_EQ(Count("select count(*) from BOMDEL d join ITEM i on i.ITEMCODE = d.CITEMCODE where d.DESCTYPE <> 'Stock'"),
            0);
  // The shop rates screen finds both kinds of account and warns of neither.
  std::vector<std::string> accounts;
  ModalAnswers["TFrmShopRatesCalc"] = [&](ui::TForm& form) {
    auto& rates = dynamic_cast<bom::TFrmShopRatesCalc&>(form);
    for (rates.dxAccounts.First(); !rates.dxAccounts.Eof(); rates.dxAccounts.Next())
      accounts.push_back(base::Trim(rates.dxAccounts.FieldByName("FULL_ACCOUNT").AsString()) + ":" +
                         rates.dxAccounts.FieldByName("LABOR").AsString() +
                         rates.dxAccounts.FieldByName("OVERHEAD").AsString());
    form.SetModalResult(ui::mrCancel);
  };
  bom::TFrmShopRatesCalc::Execute();
  EXPECT_EQ(std::count(Opened.begin(), Opened.end(), "TDlgVyxMsg"), 0) << "a warning was shown";
  EXPECT_NE(std::find(accounts.begin(), accounts.end(), "5300:10"), accounts.end());
  EXPECT_NE(std::find(accounts.begin(), accounts.end(), "5400:01"), accounts.end());
}

// A job made from the two-level bill and released issues its stocked components: each line shows what is on
// hand where the item is kept, at its inventory cost.
TEST_F(SampleCompanyTest, AReleasedMadeJobOffersItsStockedComponentsForIssue) {
  MakeSample();
  core::CurrentJobListMode = "MakeJobs";
  AnswerNewJob("CONV-1M", 2);
  sales::TfrmJobs::LastLoadedJobNo().clear();
  auto form = std::make_unique<sales::TfrmJobs>();
  form->dbcNew->SetChecked(true);
  form->bbnAddClick();
  form.reset();
  sales::TfrmJobs::LastLoadedJobNo().clear();
  core::CurrentJobListMode.clear();
  const std::string job = Value("select first 1 JOBNO from JOBS where JOBTYPE = 'MJ'").AsString();
  ASSERT_FALSE(job.empty());
  Company().Execute("update JOBS set JOBSTATS = 'RELEASED' where JOBNO = ?", {job});
  jobs::TFrmJobIssues::ShowIssues(job);
  jobs::TFrmJobIssues& issues = jobs::TFrmJobIssues::Instance();
  ASSERT_EQ(issues.Number(), job);
  db::TDataSet& lines = issues.dxLines;
  struct Component {
    const char* item;
    double onHand, cost, issued;
  } components[] = {{"BOLT-M8", 800, 0.12, 16}, {"BELT-50", 95, 8.4, 4}};
  for (const Component& c : components) {
    SCOPED_TRACE(c.item);
    ASSERT_TRUE(lines.Locate("REFID", base::Variant(std::string(c.item))));
    EXPECT_DOUBLE_EQ(lines.FieldByName("QTYOH").AsFloat(), c.onHand);
    EXPECT_DOUBLE_EQ(lines.FieldByName("TRX_COST").AsFloat(), c.cost);
    EXPECT_EQ(base::Trim(lines.FieldByName("LOCATION").AsString()), "MAIN");
    EXPECT_EQ(base::Trim(lines.FieldByName("LINETYPE").AsString()), "Stock");
    issues.EnterPickedQty(c.issued);
    EXPECT_DOUBLE_EQ(lines.FieldByName("PICKED_QTY").AsFloat(), c.issued);
  }
  // The bolts and belts issued: the ledger and the items show them.
  EXPECT_TRUE(issues.PostEntries());
  for (const Component& c : components) {
    SCOPED_TRACE(c.item);
    const std::string item = std::string("'") + c.item + "'";
    EXPECT_DOUBLE_EQ(Number("select sum(QTY) from ITEMH where ITEMCODE = " + item + " and TYPES = 'ISSUE'"), -c.issued);
    EXPECT_DOUBLE_EQ(Number("select QTYONHAND from ITEM where ITEMCODE = " + item), c.onHand - c.issued);
  }
  jobs::TFrmJobIssues::FreeInstance();
  EXPECT_EQ(Shown(), std::vector<std::string>{});
}

// brul_make_company: a real company starts in the start-up wizard, on its first phase; the sample and the bare
// template count as activated.
TEST(MakeCompany, ARealCompanyStartsInTheWizardAndTheSampleOrTheTemplateDoNot) {
  struct Case {
    const char* flag;
    int setupRows;
    const char* phase;
  } cases[] = {{"", 1, "Getting Started"}, {"--template", 0, ""}, {"--sample", 0, ""}};
  for (const Case& c : cases) {
    const std::string folder = testing_support::MakeTempFolder("brul-make");
    const std::string command = "echo S3CRET | BRUL_REGISTRY_DIR='" + folder + "/registry' '" +
                                std::string(MAKE_COMPANY_PROGRAM) + "' --data '" + folder +
                                "/data' --templates '" + TEMPLATES_DIR + "' --aliases '" + folder +
                                "/aliases.ini' --programs '" + folder + "' --sysdef '" + SYSDEF_DIR +
                                "' --admin-password-stdin " + c.flag + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    {
      db::TDatabase company("MADE");
      company.Location = folder + "/data/company.fdb";
      company.Open();
      db::TQuery q;
      q.SetDatabase(&company);
      q.SQL.SetText("select count(*) from IMPSETUP");
      q.Open();
      EXPECT_EQ(q.Fields(0).AsInteger(), c.setupRows) << c.flag;
      q.Close();
      q.SQL.SetText(
          "select coalesce((select first 1 IMPPHASE_NAME from SP_IMPPHASE_CURRENT), '') || '|' || "
          "(select count(*) from IMPTASK where IMPTASK_STATUS = 1) from RDB$DATABASE");
      q.Open();
      EXPECT_EQ(q.Fields(0).AsString(), std::string(c.phase) + "|0") << c.flag << ": on the first phase, nothing done";
      q.Close();
      company.Close();
    }
    // The sample restore's shipped copy and the programs' folder it finds it by.
    const bool sample = std::string(c.flag) == "--sample";
    EXPECT_EQ(std::filesystem::exists(folder + "/CurrentSampleCo/Data/bruldb.fdb"), sample) << c.flag;
    os::SetRegistryFolder(folder + "/registry");
    std::string appPath;
    EXPECT_EQ(os::ReadRegistryString(os::TRegistryRoot::LocalMachine, core::kUpdateCheckKey, "AppPath", appPath),
              sample)
        << c.flag;
    if (sample) { EXPECT_EQ(std::filesystem::path(appPath), std::filesystem::absolute(folder)) << appPath; }
    os::SetRegistryFolder("");
    {
      // The System database holds the shipped templates, each report form's default among them.
      db::TDatabase system("MADESYS");
      system.Location = folder + "/data/System.fdb";
      system.Open();
      db::TQuery q;
      q.SetDatabase(&system);
      q.SQL.SetText(
          "select count(*) from RTMS R join REPORTS P on P.REPORTS_ID = R.REPORTS_ID and "
          "P.REPORTS_DEFAULTFILENAME = R.RTMS_FILENAME where R.RTMS_SYSTEM = 0 and R.REPORTS_ID in ('TRptItemLabel', "
          "'TRptPORecLabel', 'TRptJobRecLabel', 'TRptARAgingDetail', 'TRptARAgingSummary', 'TRptAPAgingDetail', "
          "'TRptAPAgingSummary')");
      q.Open();
      EXPECT_EQ(q.Fields(0).AsInteger(), 7) << c.flag;
      q.Close();
      system.Close();
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
}

}  // namespace
