/*
 * Gives the customer tests a known database and program state, and turns refusals raised as
 * exceptions into text that a test can compare. SetUp drops the cached query objects and decimal
 * settings before it inserts the settings rows, then reloads the tax settings, so a test does not
 * start from values read for an earlier one. Tests change rows with Exec, call the customer code,
 * and read the outcome back with Value or Count over the same Company() connection. LogIn is
 * optional and raises a flag that tells TearDown to undo the session as well.
 */
#pragma once
// A fresh company database with a home currency and an inactive one, the customer defaults, two customers
// and the company's own customer row.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "areas/sales/customers/cust_master.h"
#include "areas/shell/startup/app_login.h"
#include "areas/shell/startup/login_utils.h"
#include "areas/shell/startup/shell_globals.h"
#include "core/data/modules/program_state.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/crypto/crypto.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace cust_test {

// A screen made for one test and freed at its end.
template <class T>
struct TScreen {
  // The holder owns the form, so it is also freed when a failed ASSERT returns early from the
  // test.
  T* form = ui::Create<T>(nullptr);
  ~TScreen() { form->Free(); }
  T* operator->() { return form; }
};

// The text of the EVyxError a post raised; "" when the row posted.
inline std::string PostError(db::TDataSet& data) {
  // Only EVyxError becomes text; another kind of exception passes through and fails the calling
  // test.
  try {
    data.Post();
  } catch (const core::EVyxError& e) {
    return e.what();
  }
  return {};
}

// A home currency, an inactive one, the customer defaults and two customers.
class CustMaster : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    Exec("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('USD', 'Dollar', 'Y', 'T')");
    Exec("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('OLD', 'Old', 'N', 'F')");
    Exec("INSERT INTO CUSTTERMS (TERMID, DESCRIPT, TERMDAYS, EOM) VALUES (903, '30 Days', 30, 'T')");
    Exec("UPDATE SETUP SET DEFCUSTP = 'Retail', DEFCUSTTERMS = '30 Days', DEFJTAC = 'GST', NONTAXSHIPTAXCODE = 'NT', "
         "CUSTNAME = 'Our Company'");
    Exec("UPDATE SYSTEMDEF SET CUSTSTATUS = 'Active'");
    core::ReloadTaxSettings();
    AddCustomer("Acme");
    AddCustomer("Bolt Works", "Non-Active");
    // This name equals SETUP.CUSTNAME set above, which is what marks the row as the company's own
    // and keeps it out of the customer list.
    AddCustomer("Our Company");
  }
  void TearDown() override {
    // Release only asks for a form to be freed, and ProcessMessages then carries it out, so the
    // component list can be walked by index. The guard stops after ten rounds, so a form that
    // stays open cannot hang the run.
    for (int guard = 0; guard < 10 && coreui::GetVyxFormMgr().Count() > 0; ++guard) {
      for (int i = 0; i < ui::Application().ComponentCount(); ++i)
        if (auto* form = dynamic_cast<coreui::TVyxForm*>(ui::Application().Components(i))) form->Release();
      ui::Application().ProcessMessages();
    }
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    if (loggedIn_) {
      shell::TLoginUtils::ClearCurrentUser();
      shell::ResetShellState();
      core::SetCurrentUserNameSource({});
      core::SetCurrentUserNumSource({});
    }
    DbTest::TearDown();
  }
  // Logs a new user in as the program does, with USETUP.GRIDDEF `gridDef` ("T": the user keeps grid layouts).
  // Returns the user's number.
  double LogIn(const std::string& user, const std::string& gridDef) {
    // The number is fixed, so a second login in one test would insert the same UNAM_UNIQNO again.
    const double number = 7001;
    Exec("INSERT INTO UNAMES (UNAM_UNIQNO, USERNAME, PWORD, ADLEVEL, ACTIVEUSER) VALUES (?, ?, ?, 'F', 'T')",
         {number, base::Variant(user), base::Variant(crypto::HashPassword("PW", 1000))});
    Exec("INSERT INTO USETUP (USET_UNAM_UNIQNO, GRIDDEF) VALUES (?, ?)", {number, base::Variant(gridDef)});
    // Set before the session starts, so TearDown clears the shell state even when the login below
    // fails.
    loggedIn_ = true;
    shell::InstallLoginServices();
    shell::TAppLogin login;
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_EQ(login.RegisterUserSession(user, "PW"), shell::TAppLogin::lrLoggedIn);
    return number;
  }
  void SetGridDef(double user, const std::string& gridDef) {
    Exec("UPDATE USETUP SET GRIDDEF = ? WHERE USET_UNAM_UNIQNO = ?", {base::Variant(gridDef), user});
  }
  void Exec(const std::string& sql, const std::vector<base::Variant>& values = {}) { Company().Execute(sql, values); }
  // Reads the first column of the first row: "" means no row was found, "<null>" means the row
  // exists but the column is null.
  std::string Value(const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = sql;
    q.Open();
    if (q.Eof()) return {};
    return q.Fields(0).IsNull() ? "<null>" : q.Fields(0).AsString();
  }
  // Needs a query that yields a number, such as count(*); stoi throws on the "" or "<null>" that
  // Value can return.
  int Count(const std::string& sql) { return std::stoi(Value(sql)); }
  void AddCustomer(const std::string& name, const std::string& status = "Active") {
    Exec("INSERT INTO CUST (CUSTNAME, CUSTSTATUS, FCURRENCY, TYPES, CUSTID) VALUES (?, ?, 'USD', 'Retail', '1')",
         {base::Variant(name), base::Variant(status)});
  }
  std::unique_ptr<db::TQuery> LiveCustomer(const std::string& name) {
    auto q = std::make_unique<db::TQuery>();
    q->SetDatabase(&Company());
    q->SQL = "select * from cust where custname = :cust";
    q->RequestLive = true;
    q->ParamByName("cust").Value = base::Variant(name);
    q->Open();
    return q;
  }
  // Runs the checks and changes made before a save but does not post, so the caller must have the
  // row in edit or insert state and post it afterwards.
  std::string SaveError(db::TDataSet& cust, bool exceptionTax = false) {
    try {
      sales::PrepareCustomerForSave(cust, exceptionTax);
    } catch (const core::EVyxError& e) {
      return e.what();
    }
    return {};
  }
  // The order of the names is the order of the list query itself, and tests compare it exactly.
  std::vector<std::string> ListNames(const std::string& status) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = sales::CustomerListSql("CUSTNAME, PHONE", status);
    q.Open();
    std::vector<std::string> names;
    for (; !q.Eof(); q.Next()) names.push_back(q.FieldByName("CUSTNAME").AsString());
    return names;
  }

 private:
  bool loggedIn_ = false;
};

}  // namespace cust_test
