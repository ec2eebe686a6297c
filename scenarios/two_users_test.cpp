// Two users of one company on the test server, each in a session of their own: ANN here, BOB a second process
// with his own connection and login. Both open one record on the customer, supplier, stock item, order header,
// order line and purchase order line screens and each saves a change of it; and BOB's process is killed at each
// point of a shipment's save.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "areas/items/stockitems/stock_mang.h"
#include "areas/purchasing/poscreen/purchase_screen.h"
#include "areas/purchasing/suppliers/supplier_screen.h"
#include "areas/sales/customers/cust_screen.h"
#include "areas/sales/orderform/garage.h"
#include "areas/shell/startup/login_utils.h"
#include "areas/shell/startup/shell_globals.h"
#include "areas/shell/tests/shell_fixture.h"
#include "areas/shell/users/user_messages.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/data/sales/shipment_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/inventory_settings_obj.h"
#include "core/ui/jobs/garage_proxy.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/os/instance_lock.h"
#include "platform/ui/model/application.h"
#include "scenarios/peer_session.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace scenarios {
namespace two_users {
namespace {

using testing_support::TScriptedDialogs;

// What BOB's process is told.
constexpr const char* kPeerServer = "BRUL_TWO_USERS_SERVER";
constexpr const char* kPeerCompany = "BRUL_TWO_USERS_COMPANY";
constexpr const char* kPeerScreen = "BRUL_TWO_USERS_SCREEN";
constexpr const char* kPeerField = "BRUL_TWO_USERS_FIELD";
constexpr const char* kPeerValue = "BRUL_TWO_USERS_VALUE";
constexpr const char* kPeerKillAt = "BRUL_TWO_USERS_KILL_AT";  // "step:time" of the shipment's save

constexpr const char* kChanged = "Record not found or changed by another user";

// ---- the screens as a user works them

// One screen open on the shared record: a field typed, the screen's own save (leaving the page, which shows
// a refusal), and what the screen shows.
class TScreenUser {
 public:
  virtual ~TScreenUser() = default;
  virtual db::TDataSet& Row() = 0;
  virtual void Save() = 0;
  void Set(const std::string& field, const std::string& value) {
    if (!Row().IsEditing()) Row().Edit();
    Row().FieldByName(field).SetAsString(value);
  }
  std::string Shown(const std::string& field) { return base::Trim(Row().FieldByName(field).AsString()); }
};

class TCustomerUser : public TScreenUser {
 public:
  TCustomerUser() {
    sales::TfrmCust::ShowCustomers({}, {});
    form_ = coreui::TVyxForm::FindInstance<sales::TfrmCust>();
    form_->tnCatalog->UserSelectPage(form_->tsDetail);
  }
  db::TDataSet& Row() override { return *form_->qryCust; }
  void Save() override { form_->tnCatalog->UserSelectPage(form_->tsList); }

 private:
  sales::TfrmCust* form_;
};

class TSupplierUser : public TScreenUser {
 public:
  TSupplierUser() {
    purchasing::TfrmSupplier::ShowSuppliers({});
    form_ = coreui::TVyxForm::FindInstance<purchasing::TfrmSupplier>();
    form_->pcMain->UserSelectPage(form_->tsDetail);
  }
  db::TDataSet& Row() override { return *form_->qrySupplier; }
  void Save() override { form_->pcMain->UserSelectPage(form_->tsList); }

 private:
  purchasing::TfrmSupplier* form_;
};

class TItemUser : public TScreenUser {
 public:
  TItemUser() : form_(ui::Create<items::TfrmStockManager>(&ui::Application())) {
    form_->Show();
    form_->Paint();
    form_->PageControlStocks->UserSelectPage(form_->tsDetail);
  }
  ~TItemUser() override {
    form_->Close();
    ui::Application().ProcessMessages();
  }
  db::TDataSet& Row() override { return *form_->qryItem; }
  void Save() override { form_->PageControlStocks->UserSelectPage(form_->tsList); }

 private:
  items::TfrmStockManager* form_;
};

// The order and job form on order S1: its header page, its lines page or its shipping page.
class TOrderUser : public TScreenUser {
 public:
  enum TPage { Header, Lines, Shipping };
  explicit TOrderUser(TPage page) : page_(page), form_(std::make_unique<sales::TfrmJobs>()) {
    for (ui::TCheckBox* box : {form_->dbcTemplate, form_->dbcNew, form_->dbcQuoted, form_->dbcOrdered,
                               form_->dbcReleased, form_->dbcInvoiced, form_->dbcFinished, form_->dbcClosed})
      box->SetChecked(true);
    sales::TfrmJobs::LastLoadedJobNo().clear();  // as the screen's opening clears it
    form_->RefreshJobList();
    EXPECT_TRUE(form_->qryJobs.Locate("JOBNO", base::Variant("S1")));
    form_->dbgJobsClick();
    ui::TTabSheet* shown = page == Header ? form_->tbsHeader : page == Lines ? form_->tbsDetail : form_->tbsInvoice;
    form_->tnJobs->UserSelectPage(shown);
    EXPECT_EQ(form_->tnJobs->ActivePage(), shown) << "the order's page opens";
  }
  ~TOrderUser() override {
    form_.reset();
    coreui::TfrmGarageProxy::Finalize();
  }
  db::TDataSet& Row() override { return page_ == Header ? form_->tblJobs : form_->tblJobdet; }
  void Save() override { form_->tnJobs->UserSelectPage(page_ == Header ? form_->tbsList : form_->tbsHeader); }
  void NewShipment() { form_->BitBtn1->UserClick(); }

 private:
  TPage page_;
  std::unique_ptr<sales::TfrmJobs> form_;
};

class TPOLineUser : public TScreenUser {
 public:
  TPOLineUser() {
    purchasing::TfrmPurchase::ShowPurchaseOrders({}, "P002");
    form_ = coreui::TVyxForm::FindInstance<purchasing::TfrmPurchase>();
    form_->pgPurchase->UserSelectPage(form_->Detail);
  }
  db::TDataSet& Row() override { return *form_->qryLines; }
  void Save() override { form_->pgPurchase->UserSelectPage(form_->Head); }

 private:
  purchasing::TfrmPurchase* form_;
};

std::unique_ptr<TScreenUser> OpenScreen(const std::string& screen) {
  if (screen == "customer") return std::make_unique<TCustomerUser>();
  if (screen == "supplier") return std::make_unique<TSupplierUser>();
  if (screen == "stock item") return std::make_unique<TItemUser>();
  if (screen == "order header") return std::make_unique<TOrderUser>(TOrderUser::Header);
  if (screen == "order line") return std::make_unique<TOrderUser>(TOrderUser::Lines);
  if (screen == "purchase order line") return std::make_unique<TPOLineUser>();
  ADD_FAILURE() << "no screen " << screen;
  return nullptr;
}

// The screens, the record each opens, two fields the users change apart and the one both change.
struct TScreenCase {
  const char *screen, *table, *where, *annField, *bobField, *sameField;
};
const TScreenCase kScreens[] = {
    {"customer", "CUST", "CUSTNAME = 'Acme'", "PHONE", "EMAIL", "CUSTADD1"},
    {"supplier", "SUPPLIER", "SUPPNAME = 'Acme'", "PHONE", "EMAIL", "SUPPADD1"},
    {"stock item", "ITEM", "ITEMCODE = 'WIDGET'", "ADFIELD1", "ADFIELD2", "DESCRIPT"},
    {"order header", "JOBS", "JOBNO = 'S1'", "JOBNAME", "PONUMBER", "JOBNAME"},
    {"order line", "JOBDETL", "JOBDETNO = 1", "DESCRIPT", "USDF2", "DESCRIPT"},
    {"purchase order line", "PODETL", "UNIQU_ = 1", "DESCRIPT", "SUPPPARTNO", "DESCRIPT"},
};

// ---- the session each user's process sets up

// The program-wide state the screens read, for the user named, on the company both processes share.
void StartSession(db::TDatabase& company, const std::string& systemPath, const std::string& server,
                  const std::string& companyPath, const std::string& user, double number,
                  core::TdmVyx_IBO& connection) {
  core::TVyxQueryObj::ReleaseAllQueries();
  core::FreeDecimalSettings();
  core::FreeInventorySettings();
  shell::TLoginUtils::SetCurrentUserName(user);
  shell::TLoginUtils::SetCurrentUserNum(number);
  core::SetCurrentUserNameSource([user] { return user; });
  core::CurrentUserAdminLevel = "T";
  core::CurrentJobListMode = "SalesJobs";
  shell::UserCanInvoice = true;
  core::TSysDBObj& sys = core::GetSysDBObj();
  ASSERT_TRUE(sys.ConnectSystemDB(systemPath, false));
  sys.AssignMainDatabase(company);
  sys.GetFingerPrint();
  sys.GetDBRegID();
  connection.ConfigureConnection(server, companyPath);
  core::ReloadTaxSettings();
}

void CloseScreens() {
  for (int guard = 0; guard < 10 && coreui::GetVyxFormMgr().Count() > 0; ++guard) {
    for (int i = 0; i < ui::Application().ComponentCount(); ++i)
      if (auto* form = dynamic_cast<coreui::TVyxForm*>(ui::Application().Components(i))) form->Release();
    ui::Application().ProcessMessages();
  }
}

void EndSession() {
  CloseScreens();
  core::TVyxQueryObj::ReleaseAllQueries();
  core::FreeDecimalSettings();
  core::FreeInventorySettings();
  core::SetCurrentUserNameSource(nullptr);
  core::CurrentUserAdminLevel.clear();
  core::CurrentJobListMode.clear();
  shell::UserCanInvoice = false;
  sales::TfrmJobs::LastLoadedJobNo().clear();
  core::SetShipmentStepHook(nullptr);
}

// ---- ANN

class TwoUsersOnServerTest : public shell_test::ShellDbTest {
 protected:
  void SetUp() override {
    if (const std::string why = testing_support::NoTestServer(); !why.empty()) GTEST_SKIP() << why;
    ShellDbTest::SetUp();
    AddRecords();
    StartSession(Company(), Dbs().SystemPath(), Dbs().Server(), Dbs().CompanyPath(), "ANN", 1, *connectionModule_);
  }
  void TearDown() override {
    EndSession();
    ShellDbTest::TearDown();
  }
  std::string CompanyServer() const override { return Env("BRUL_TEST_SERVER"); }

  void Exec(const std::string& sql) { Company().Execute(sql); }
  // What is stored, trimmed; "<null>" for NULL.
  std::string Stored(const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = sql;
    q.Open();
    if (q.Eof()) return {};
    return q.Fields(0).IsNull() ? "<null>" : base::Trim(q.Fields(0).AsString());
  }
  std::string Stored(const TScreenCase& c, const std::string& field) {
    return Stored("SELECT " + field + " FROM " + c.table + " WHERE " + c.where);
  }

  // BOB, started on this company with what his test is to do.
  std::unique_ptr<testing_support::HelperProcess> StartBob(const std::string& test,
                                                           std::map<std::string, std::string> env) {
    env[kPeerServer] = Dbs().Server();
    env[kPeerCompany] = Dbs().CompanyPath();
    return StartPeer("TwoUsersPeer." + test, env);
  }
  // BOB opens the screen, types the value into the field and saves; the screen shows what he saved.
  void BobSaves(const TScreenCase& c, const std::string& field, const std::string& value) {
    auto bob = StartBob("SavesAFieldOfTheSharedRecord",
                        {{kPeerScreen, c.screen}, {kPeerField, field}, {kPeerValue, value}});
    ASSERT_TRUE(bob->Started());
    EXPECT_EQ(PeerSays(*bob), "peer: BOB saved " + value);
    EXPECT_EQ(bob->Wait(std::chrono::seconds(60)), 0) << "BOB's session failed";
  }

  // One customer, supplier and stock item; an order of a shipping type with two lines made and nothing shipped;
  // a purchase order with one line.
  void AddRecords() {
    Exec("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('USD', 'Dollar', 'Y', 'T')");
    Exec("INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) VALUES (1, 'USD', 1, CURRENT_DATE - 30, "
         "NULL)");
    Exec("INSERT INTO GLPERIODS (PERIODID, STARTDATE, ENDDATE) VALUES ('ALL', '2000-01-01', '2099-12-31')");
    Exec("INSERT INTO CUSTTERMS (TERMID, DESCRIPT, TERMDAYS, EOM) VALUES (903, '30 Days', 30, 'T')");
    Exec("INSERT INTO SUPPTERMS (DESCRIPT, TERMDAYS, EOM) VALUES ('30 Days', 30, 'T')");
    Exec("INSERT INTO TAXACT (TAXACTC, DESCRIPT, NONTAX, TAXSHIP) VALUES ('GST', 'Ten', 'F', 'T')");
    Exec("INSERT INTO TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATER, LINORDER) VALUES (1, 'GST', 'S', 10, 1)");
    Exec("UPDATE SETUP SET DEFCUSTP = 'Retail', DEFCUSTTERMS = '30 Days', DEFJTAC = 'GST', NONTAXSHIPTAXCODE = 'NT', "
         "CUSTNAME = 'Our Company', DEFSUPPTP = 'General', DEFSUPPTERMS = '30 Days', DEFETAC = 'GST', "
         "DEFPOTYPE = 'PO', SHIPAME = 'FREIGHT'");
    Exec("UPDATE SYSTEMDEF SET CUSTSTATUS = 'Active', SUPPSTATUS = 'Active', POLINETYPE = 'Stock'");
    Exec("INSERT INTO SHIPMETHODS (SMUNIID, SHIPMETHOD, FIXEDAMOUNT, FREIGHTRULES) VALUES (1, 'FREE', 0, 'F')");
    for (const char* name : {"Acme", "Our Company"})
      Company().Execute("INSERT INTO CUST (CUSTNAME, CUSTSTATUS, FCURRENCY, TYPES, CUSTID) VALUES (?, 'Active', "
                        "'USD', 'Retail', '1')",
                        {std::string(name)});
    Exec("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY, TYPES) VALUES ('Acme', 'Active', 'USD', 'General')");
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, COST, OMULTI, CATEGORY, MORP, ORDERPOLICY) VALUES ('WIDGET', "
         "'Widget', 'EA', 2.5, 1, 'PARTS', 'P', 'Make-To-Order')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF, USESHIPPING) VALUES ('SO', 'Sales Orders', "
         "'Actual Qty', 'T')");
    Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, CUSTNAME, SCUSTNAME, CUSTDELNAME, DELNAME, DELADD1, "
         "FCURRENCY, CURRATE, TAXACTC, SHIPMETHOD, NEEDDATE, STARDATE, ENDDATE) VALUES ('S1', 'SO', 'ORDERED', "
         "'F', 'Acme', 'Acme', 'Acme', 'Head office', '1 Main St', 'USD', 1, 'GST', 'FREE', '2030-01-01', "
         "'2029-12-01 08:00', '2029-12-01 08:30')");
    Exec("INSERT INTO OPERATIONS (UNIID, JOBNO, SQUENCES, STATUS) VALUES (100, 'S1', 1, 'Scheduled')");
    // Line 1: 10 ordered, 8 made; line 2: 4 ordered, 4 made; nothing shipped.
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, LINETYPE, TYPES, REFID, DESCRIPT, QTY, ACTQTY, "
         "SHIPQTY, UNITPRCE, TAXACTC, INOUT, JOBDETL_UNAMESID) VALUES (1, 'S1', 100, 1, 'Freeform', 'MISC', 'PART', "
         "'Part', 10, 8, 0, 10, 'GST', 'Input', 1)");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, LINETYPE, TYPES, REFID, DESCRIPT, QTY, ACTQTY, "
         "SHIPQTY, UNITPRCE, TAXACTC, INOUT, JOBDETL_UNAMESID) VALUES (2, 'S1', 100, 2, 'Freeform', 'MISC', 'PART', "
         "'Part', 4, 4, 0, 10, 'GST', 'Input', 1)");
    Exec("INSERT INTO POTYPES (POTYPE, DESCRIPT, TYPEPREFIX, AUTONUM, FUNCTIONS) VALUES ('PO', 'Orders', 'N', 'T', "
         "'Order')");
    Exec("INSERT INTO PORDER (PONUM, STATUS, SUPPNAME, DESCRIPT, RAISDATE, REQDATE) VALUES ('P002', 'Opened', 'Acme', "
         "'Order', '2026-01-05', '2026-01-20')");
    Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, DESCRIPT, QTY, QTYR, MATCHED, CLOSED, "
         "PODETL_DUEDATE) VALUES (1, 'P002', 10, 'Stock', 'WIDGET', 'Widget', 3, 0, 0, 'F', '2026-02-01')");
  }
};

// ANN and BOB open the same record; BOB saves one field, then ANN another: both changes stand, and ANN's save
// says nothing.
TEST_F(TwoUsersOnServerTest, TwoUsersChangingDifferentFieldsOfOneRecordBothKeepTheirs) {
  for (const TScreenCase& c : kScreens) {
    SCOPED_TRACE(c.screen);
    auto ann = OpenScreen(c.screen);
    ASSERT_NE(ann, nullptr);
    ann->Set(c.annField, "Ann 1");
    BobSaves(c, c.bobField, "Bob 1");
    {
      TScriptedDialogs quiet;
      ann->Save();
    }
    EXPECT_EQ(Stored(c, c.annField), "Ann 1");
    EXPECT_EQ(Stored(c, c.bobField), "Bob 1");
    EXPECT_FALSE(ann->Row().IsEditing());
    ann.reset();
    CloseScreens();
  }
}

// ANN and BOB open the same record and change the same field; BOB saves first. ANN's save is refused with the
// message, nothing of it is written, and her screen shows BOB's value.
TEST_F(TwoUsersOnServerTest, TheSecondOfTwoUsersChangingOneFieldIsRefusedAndSeesTheFirstUsersValue) {
  for (const TScreenCase& c : kScreens) {
    SCOPED_TRACE(c.screen);
    auto ann = OpenScreen(c.screen);
    ASSERT_NE(ann, nullptr);
    ann->Set(c.sameField, "Ann 2");
    BobSaves(c, c.sameField, "Bob 2");
    {
      TScriptedDialogs refused;
      refused.Expect(ui::TMsgDlgType::mtError, kChanged, ui::mrOk);
      ann->Save();
    }
    EXPECT_EQ(Stored(c, c.sameField), "Bob 2") << "nothing of ANN's save was written";
    EXPECT_EQ(ann->Shown(c.sameField), "Bob 2") << "ANN's screen shows BOB's value";
    ann.reset();
    CloseScreens();
  }
}

// BOB makes a shipment of both lines of order S1 and his program is killed at one point of the save: the
// company holds the whole shipment or none of it, and the order's shipped quantities are those of the
// shipments that exist.
TEST_F(TwoUsersOnServerTest, AShipmentKilledAtAnyPointOfItsSaveIsWholeOrNotThere) {
  const struct {
    const char* point;
    bool whole;
  } points[] = {{"line:1", false}, {"line:2", false}, {"fully shipped:1", false}, {"header:1", false},
                {"committed:1", true}};
  for (const auto& p : points) {
    SCOPED_TRACE(p.point);
    Exec("DELETE FROM SHIPDETL");
    Exec("DELETE FROM SHIPMASTER");
    Exec("UPDATE JOBDETL SET SHIPQTY = 0");
    auto bob = StartBob("ShipsOrderS1UntilKilled", {{kPeerKillAt, p.point}});
    ASSERT_TRUE(bob->Started());
    EXPECT_EQ(PeerSays(*bob), "peer: BOB ships S1");
    EXPECT_EQ(bob->Wait(std::chrono::seconds(60)), -1) << "BOB's process was killed";
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM SHIPMASTER"), p.whole ? "1" : "0");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM SHIPDETL"), p.whole ? "2" : "0");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM SHIPDETL D WHERE NOT EXISTS (SELECT 1 FROM SHIPMASTER M WHERE M.UNIID = "
                     "D.SHIPUNIID)"),
              "0")
        << "no line without its shipment";
    EXPECT_EQ(Stored("SELECT LIST(CAST(SHIPQTY AS INTEGER), '/') FROM (SELECT SHIPQTY FROM JOBDETL ORDER BY "
                     "JOBDETNO)"),
              p.whole ? "8/4" : "0/0");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM JOBDETL J WHERE COALESCE(J.SHIPQTY, 0) <> (SELECT COALESCE(SUM(D.SHIPQTY), "
                     "0) FROM SHIPDETL D WHERE D.JOBDETNO = J.JOBDETNO)"),
              "0")
        << "the shipped quantities are those of the shipments";
  }
}

// ---- BOB: his half of the tests above; run on its own it has nothing to do

class TwoUsersPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Env(kPeerCompany).empty()) GTEST_SKIP() << "Run by TwoUsersOnServerTest as the second user";
    const std::string server = Env(kPeerServer), path = Env(kPeerCompany);
    databases_ = std::make_unique<TPeerDatabases>(server.empty() ? path : server + ":" + path);
    const std::string& folder = databases_->folder;
    // As a program of its own finds its databases, listens and keeps its instance locks.
    shell::ResetShellState();
    shell::TfrmMessage::ListenAddress = "127.0.0.1";
    shell::TLoginUtils::ClearCurrentUser();
    core::FreeSysDBObj();
    std::filesystem::create_directory(folder + "/locks");
    os::SetLockFolder(folder + "/locks");
    shell_test::WriteFile(folder + "/aliases.ini", "");
    previousAliases_ = db::Session().AliasFile();
    db::Session().SetAliasFile(folder + "/aliases.ini");
    shell_test::WriteFile(folder + "/DBPath.txt", folder + "\n");
    core::GetSysDBObj().BaseFolder = folder + "/";
    connection_ = std::make_unique<core::TdmVyx_IBO>();
    StartSession(*databases_->company, folder + "/System.fdb", server, path, "BOB", 2, *connection_);
  }
  void TearDown() override {
    if (!databases_) return;
    EndSession();
    connection_.reset();
    core::FreeSysDBObj();
    db::Session().SetAliasFile(previousAliases_);
    os::SetLockFolder("");
    databases_.reset();
  }
  std::unique_ptr<TPeerDatabases> databases_;
  std::unique_ptr<core::TdmVyx_IBO> connection_;
  std::string previousAliases_;
};

TEST_F(TwoUsersPeer, SavesAFieldOfTheSharedRecord) {
  auto screen = OpenScreen(Env(kPeerScreen));
  ASSERT_NE(screen, nullptr);
  const std::string field = Env(kPeerField);
  screen->Set(field, Env(kPeerValue));
  {
    TScriptedDialogs quiet;
    screen->Save();
  }
  EXPECT_FALSE(screen->Row().IsEditing());
  Say("BOB saved " + screen->Shown(field));
}

TEST_F(TwoUsersPeer, ShipsOrderS1UntilKilled) {
  const std::string at = Env(kPeerKillAt);
  const std::string step = at.substr(0, at.find(':'));
  const int time = std::stoi(at.substr(at.find(':') + 1));
  int seen = 0;
  core::SetShipmentStepHook([&](const std::string& reached) {
    if (reached == step && ++seen == time) raise(SIGKILL);
  });
  TOrderUser order(TOrderUser::Shipping);
  Say("BOB ships S1");
  TScriptedDialogs quiet;
  order.NewShipment();
  ADD_FAILURE() << "the save ended without reaching " << at;
}

}  // namespace
}  // namespace two_users
}  // namespace scenarios
