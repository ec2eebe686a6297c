/*
 * Runs the stored procedures wrapped by TDataSpc against a test database and compares their output
 * parameters with values worked out by hand. Tests insert rows through Company(), set the inputs
 * by name or by position, execute the procedure and read the outputs by name; Draw joins the last
 * two steps and Scalar reads a single value back with plain SQL. Event logging goes through
 * LogUserEvent instead, with the clock and the user number supplied through program-wide hooks
 * that have to be put back afterwards. The last test covers which TDataSpc the program-wide
 * DataSpc() hands out.
 */
#include "core/data/modules/data_spc.h"
#include "core/data/modules/program_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

using namespace core;

namespace {

// Holds the module by pointer and not as a plain member, so that SetUp and TearDown can place its
// whole life inside that of the database: made after the base SetUp, gone before the base
// TearDown.
class DataSpcTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    spc_ = std::make_unique<TDataSpc>();
  }
  void TearDown() override {
    spc_.reset();  // its procedures go before their database
    DbTest::TearDown();
  }
  TDataSpc& Spc() { return *spc_; }

  // Gives the first column of the first row, or Null when there is no row, so an empty result and
  // a stored null look alike to the caller. The query is local and closes on return, which is why
  // the value itself is handed back.
  base::Variant Scalar(const std::string& sql) {
    db::TQuery q;
    q.SQL = sql;
    q.Open();
    return q.Eof() ? base::Variant::Null() : q.Fields(0).Value();
  }
  // TAX and UNITTAX come in as variants so that a line can hold a null there. Leaving out unitTax
  // stores null, which makes the actual total work out the unit tax from TAX and QTY.
  void AddLine(const std::string& job, double no, double qty, double actQty, double unitPrice, double extPrice,
               base::Variant tax, base::Variant unitTax = base::Variant::Null()) {
    Company().Execute(
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, QTY, ACTQTY, UNITPRCE, EXTPRICE, TAX, UNITTAX) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {no, job, qty, actQty, unitPrice, extPrice, tax, unitTax});
  }
  // Executes the procedure once per call, so with a numbering procedure every call uses up a
  // number. Input parameters must be set beforehand.
  double Draw(db::TStoredProc& proc, const char* output) {
    proc.ExecProc();
    return proc.ParamByName(output).AsFloat();
  }

 private:
  std::unique_ptr<TDataSpc> spc_;
};

// A clock the activity log reads its time from.
class FixedClock : public ui::IClock {
 public:
  // The initializer list saves the clock in use before the body installs this one. The destructor
  // puts the saved clock back, so nested clocks have to end in the reverse order of their
  // creation.
  explicit FixedClock(base::TDateTime now) : now_(now), previous_(ui::Application().Clock()) {
    ui::Application().SetClock(this);
  }
  ~FixedClock() override { ui::Application().SetClock(previous_); }
  base::TDateTime Now() override { return now_; }
  int64_t TickCount() override { return 0; }

 private:
  base::TDateTime now_;
  ui::IClock* previous_;
};

// Prepares each procedure without executing it, so no number is drawn and no session is written
// while its name is checked against the database.
TEST_F(DataSpcTest, EveryComponentNamesAProcedureOfTheCompanyDatabase) {
  db::TStoredProc* components[] = {&Spc().spcUNumber,     &Spc().spcLogUser,        &Spc().spcLogin,
                                   &Spc().spcLogout,      &Spc().spcGetTax,         &Spc().SPCFdate,
                                   &Spc().SpcJobTotal,    &Spc().SpcJOBACTTOTAL,    &Spc().SpcGetNoOfPayment,
                                   &Spc().spcUserCount,   &Spc().spcgetuserid,      &Spc().spcBilling,
                                   &Spc().SpcGetInvno,    &Spc().SpcNextCustItemNo, &Spc().spcNextJEBatchNo};
  for (db::TStoredProc* proc : components) {
    EXPECT_NO_THROW(proc->Prepare()) << proc->Name << " " << proc->StoredProcName;
    proc->Unprepare();
  }
}

TEST_F(DataSpcTest, JobTotalsSumTheLinesOfTheOneJob) {
  // EMPTY has a job row but no lines, and NOSUCHJOB further down has not even the row. Both are
  // expected to total 0.
  for (const char* job : {"J1", "J2", "EMPTY"}) Company().Execute("INSERT INTO JOBS (JOBNO) VALUES (?)", {job});
  // Quoted: 100 + 50.5 with tax 10 + 5.05; the tax of a line without quantity counts as its own.
  AddLine("J1", 1, 4, 2, 25, 100, 10.0);
  AddLine("J1", 2, 2, 3, 25.25, 50.5, 5.05, 1.5);
  // With QTY 0 there is no tax per unit to divide out. The quoted tax still takes the 7, giving 10
  // + 5.05 + 7 = 22.05, while the actual side gets 1 x 2 of amount and no tax from this line.
  AddLine("J1", 3, 0, 1, 2, 0, 7.0);
  // Large figures on another job: a total that forgot to select by job would be far off.
  AddLine("J2", 4, 1, 1, 999, 999, 99.0);

  struct Case {
    const char* job;
    // The first pair belongs to SpcJobTotal, the act pair to SpcJOBACTTOTAL, which goes by ACTQTY.
    // For J1 the actual figures come to 9.5 tax and 127.75 amount.
    double tax, amount, actTax, actAmount;
  };
  // Actual: 2 x 25 with 2 x 10/4 tax; 3 x 25.25 with 3 x 1.5 (UNITTAX set); 1 x 2 without unit tax.
  const Case cases[] = {{"J1", 22.05, 150.5, 5 + 4.5, 50 + 75.75 + 2}, {"EMPTY", 0, 0, 0, 0},
                        {"NOSUCHJOB", 0, 0, 0, 0}};
  for (const Case& c : cases) {
    TDataSpc::SetParamsByPosition(Spc().SpcJobTotal, {c.job});
    Spc().SpcJobTotal.ExecProc();
    EXPECT_DOUBLE_EQ(Spc().SpcJobTotal.ParamByName("TAXAMOUNT").AsFloat(), c.tax) << c.job;
    EXPECT_DOUBLE_EQ(Spc().SpcJobTotal.ParamByName("JOBAMOUNT").AsFloat(), c.amount) << c.job;

    Spc().SpcJOBACTTOTAL.ParamByName("PASSJOBNO").SetAsString(c.job);
    Spc().SpcJOBACTTOTAL.ExecProc();
    EXPECT_DOUBLE_EQ(Spc().SpcJOBACTTOTAL.ParamByName("ACTTAXAMOUNT").AsFloat(), c.actTax) << c.job;
    EXPECT_DOUBLE_EQ(Spc().SpcJOBACTTOTAL.ParamByName("ACTJOBAMOUNT").AsFloat(), c.actAmount) << c.job;
  }
}

TEST_F(DataSpcTest, InvoiceNumbersRiseFromTheSetUpAndARolledBackDrawIsGivenAgain) {
  EXPECT_EQ(Draw(Spc().SpcGetInvno, "NEXTINVNO"), 1);  // nothing set yet
  EXPECT_EQ(Draw(Spc().SpcGetInvno, "NEXTINVNO"), 2);
  // NXINVNO holds the next number to give, not the last one given: after drawing 1 and 2 it stands
  // at 3.
  EXPECT_EQ(Scalar("SELECT NXINVNO FROM SETUP").AsFloat(), 3);

  Company().Execute("UPDATE SETUP SET NXINVNO = 1042");
  EXPECT_EQ(Draw(Spc().SpcGetInvno, "NEXTINVNO"), 1042);
  // The draw updates a row of SETUP, so it takes part in the transaction. Rolling back puts
  // NXINVNO back to 1043, and the next draw gives that number once more; a generator would have
  // moved on.
  Company().StartTransaction();
  EXPECT_EQ(Draw(Spc().SpcGetInvno, "NEXTINVNO"), 1043);
  Company().Rollback();
  EXPECT_EQ(Draw(Spc().SpcGetInvno, "NEXTINVNO"), 1043);
  EXPECT_EQ(Draw(Spc().SpcGetInvno, "NEXTINVNO"), 1044);
}

TEST_F(DataSpcTest, BillingAddressOfTheCustomerWithoutRegardToCase) {
  Company().Execute(
      "INSERT INTO CUST (CUSTNAME, CUSTADD1, CUSTADD2, CUSTADD3, CUSTSTATE, CUSTACODE, CUSTADD4) "
      "VALUES ('Acme Ltd', '1 Main St', 'Unit 2', 'Springfield', 'OR', '97477', 'USA')");
  Company().Execute("INSERT INTO CUST (CUSTNAME, CUSTADD1) VALUES ('Other', 'elsewhere')");
  const std::vector<std::string> acme = {"1 Main St", "Unit 2", "Springfield", "OR", "97477", "USA"};
  // Six empty texts, expected for a name that is not in CUST. That case runs last, after two hits
  // on the same component, so an address left over from the previous call would show.
  const std::vector<std::string> none(6);
  // Same order as the values in acme: state and code come before ADDL4, as in the insert above.
  const char* outputs[] = {"ADDL1", "ADDL2", "ADDL3", "ADDSTATE", "ADDCODE", "ADDL4"};
  struct Case {
    const char* name;
    // Refers to acme or none, which both outlive the loop; a temporary vector here would dangle.
    const std::vector<std::string>& want;
  };
  for (const Case& c : {Case{"Acme Ltd", acme}, Case{"ACME LTD", acme}, Case{"Nobody", none}}) {
    Spc().spcBilling.ParamByName("CUSTNAME").SetAsString(c.name);
    Spc().spcBilling.ExecProc();
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Spc().spcBilling.ParamByName(outputs[i]).AsString(), c.want[i]) << c.name;
  }
  // The upper-case name the lookup goes by follows a rename.
  Company().Execute("UPDATE CUST SET CUSTNAME = 'Acme Group' WHERE CUSTNAME = 'Acme Ltd'");
  EXPECT_EQ(Scalar("SELECT CUSTNAME_UPPER FROM CUST WHERE CUSTNAME = 'Acme Group'").AsString(), "ACME GROUP");
}

TEST_F(DataSpcTest, CustomerItemNumbersStartAbove100000AndTheGeneratorIsNeverLowered) {
  struct Case {
    int64_t generator;
    double first, second;
  };
  // A generator below 100000 is first lifted to it, so 0 and 100000 both give 100001. One already
  // beyond, at 150000, simply goes on to 150001.
  const Case cases[] = {{0, 100001, 100002}, {100000, 100001, 100002}, {150000, 150001, 150002}};
  for (const Case& c : cases) {
    // SET GENERATOR takes no bound parameter, hence the number in the text. Setting it anew makes
    // each case independent of the draws before it.
    Company().ExecuteImmediate("SET GENERATOR CUST_ITEM_NO_GEN TO " + std::to_string(c.generator));
    EXPECT_EQ(Draw(Spc().SpcNextCustItemNo, "NEXTUNUMBER"), c.first) << c.generator;
    EXPECT_EQ(Draw(Spc().SpcNextCustItemNo, "NEXTUNUMBER"), c.second) << c.generator;
    // A step of 0 reads the generator without moving it.
    EXPECT_EQ(Scalar("SELECT GEN_ID(CUST_ITEM_NO_GEN, 0) FROM RDB$DATABASE").AsFloat(), c.second);
  }
}

TEST_F(DataSpcTest, PaymentCountOfAnInvoice) {
  Company().Execute("INSERT INTO INVOICE (REFNO, JOBNO, SERNO) VALUES (7, 'J1', 1)");
  Company().Execute("INSERT INTO INVOICE (REFNO, JOBNO, SERNO) VALUES (8, 'J1', 2)");
  for (double no : {1.0, 2.0}) Company().Execute("INSERT INTO PAYMENT (PAYMENTNO, REFNO) VALUES (?, 7)", {no});
  // A payment of another invoice: counting the whole table would give 3 for invoice 7 instead of
  // 2.
  Company().Execute("INSERT INTO PAYMENT (PAYMENTNO, REFNO) VALUES (3, 9)");
  for (auto [refNo, count] : {std::pair{7.0, 2.0}, std::pair{8.0, 0.0}}) {
    Spc().SpcGetNoOfPayment.ParamByName("REFNO").SetAsFloat(refNo);
    EXPECT_EQ(Draw(Spc().SpcGetNoOfPayment, "PAYCOUNT"), count) << refNo;
  }
}

TEST_F(DataSpcTest, FinancialCutoffDate) {
  Spc().SPCFdate.ExecProc();
  EXPECT_TRUE(Spc().SPCFdate.ParamByName("CUTOFFDATE").IsNull());  // none set: no cut-off
  // The 30 forward days must not shift the result: the cut-off expected below is FDATE itself, 31
  // March.
  Company().Execute("INSERT INTO FSETUP (FDATE, FORWARD_CUTOFF_DAYS) VALUES ('2024-03-31', 30)");
  Spc().SPCFdate.ExecProc();
  EXPECT_EQ(Spc().SPCFdate.ParamByName("CUTOFFDATE").AsDateTime(), base::EncodeDate(2024, 3, 31));
}

TEST_F(DataSpcTest, JournalNumbersRise) {
  double first = Draw(Spc().spcNextJEBatchNo, "NEXTUNUMBER");
  // The starting number is left open; what the test fixes is that it is at least 1 and that the
  // next draw is one higher.
  EXPECT_GE(first, 1);
  EXPECT_EQ(Draw(Spc().spcNextJEBatchNo, "NEXTUNUMBER"), first + 1);
}

TEST_F(DataSpcTest, TaxRateOfAGroupPairTakesTheCodesCurrentRate) {
  Company().Execute("INSERT INTO TAXACT (TAXACTC, CODETAXRATE) VALUES ('GST', 15)");
  Company().Execute("INSERT INTO TAXACT (TAXACTC, CODETAXRATE) VALUES ('ZERO', 0)");
  // The matrix keeps the rate of its last save (12.5); the code's rate has moved on since.
  Company().Execute(
      "INSERT INTO TAXTABLE (TAXUID, COMPGRP, ITEMGRP, ACTCODE, TAXRATE) VALUES (1, 'RETAIL', 'FOOD', 'GST', 12.5)");
  // Row 1 with its two groups swapped. Passing the parameters in the wrong order would therefore
  // find ZERO at 0 where GST at 15 is wanted, and the other way round.
  Company().Execute("INSERT INTO TAXTABLE (TAXUID, COMPGRP, ITEMGRP, ACTCODE) VALUES (2, 'FOOD', 'RETAIL', 'ZERO')");
  Company().Execute("INSERT INTO TAXTABLE (TAXUID, COMPGRP, ITEMGRP) VALUES (3, 'RETAIL', 'TOOLS')");
  // An empty code with rate 0 is expected both for a row whose ACTCODE is null and for a pair
  // without a row.
  struct Case {
    const char* itemGroup;
    const char* companyGroup;
    const char* code;
    double rate;
  };
  const Case cases[] = {{"FOOD", "RETAIL", "GST", 15},
                        {"RETAIL", "FOOD", "ZERO", 0},  // the item group comes first
                        {"TOOLS", "RETAIL", "", 0},     // a row without a code
                        {"FOOD", "EXPORT", "", 0}};
  for (const Case& c : cases) {
    TDataSpc::SetParamsByPosition(Spc().spcGetTax, {c.itemGroup, c.companyGroup});
    Spc().spcGetTax.ExecProc();
    EXPECT_EQ(Spc().spcGetTax.ParamByName("BUSACTC").AsString(), c.code) << c.itemGroup << "/" << c.companyGroup;
    EXPECT_DOUBLE_EQ(Spc().spcGetTax.ParamByName("TAXRATE").AsFloat(), c.rate) << c.itemGroup << "/" << c.companyGroup;
  }
}

TEST_F(DataSpcTest, UserEventIsLoggedWithTheUserAndTheClientsTime) {
  const base::TDateTime when = base::EncodeDateTime(2024, 5, 6, 7, 8, 9, 0);
  FixedClock clock(when);
  // The source is program-wide state, so it must be cleared before the test ends. Clearing it
  // between the two events also sets up the second case, where the user number falls back to 0.
  core::SetCurrentUserNumSource([] { return 42.0; });
  Spc().LogUserEvent("Main Form", "Login");
  core::SetCurrentUserNumSource(nullptr);
  Spc().LogUserEvent("Main Form", "Logout");

  db::TQuery q;
  // Both rows carry the same TRDATE because the clock stands still, so only USLOG_ID can tell
  // their order.
  q.SQL = "SELECT USLOG_USERNUM, TRDATE, MONAME, DESCRIPT FROM USLOG ORDER BY USLOG_ID";
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(q.Fields(0).AsFloat(), 42);
  EXPECT_EQ(q.Fields(1).AsDateTime(), when);
  EXPECT_EQ(q.Fields(2).AsString(), "Main Form");
  EXPECT_EQ(q.Fields(3).AsString(), "Login");
  q.Next();
  EXPECT_EQ(q.Fields(0).AsFloat(), 0);  // before a login
  EXPECT_EQ(q.Fields(3).AsString(), "Logout");
}

TEST_F(DataSpcTest, SessionsAreCountedPerUserUntilLogout) {
  const base::TDateTime now = base::EncodeDateTime(2024, 5, 6, 8, 0, 0, 0);
  for (double user : {5.0, 5.0, 6.0}) {
    const std::string name = "USER" + std::to_string(static_cast<int>(user));
    // Values go in by position, so their order has to follow the procedure's parameter list.
    TDataSpc::SetParamsByPosition(Spc().spcLogin, {name, user, now, "10.0.0.1", "host", "N", 1, 0, ""});
    Spc().spcLogin.ExecProc();
  }
  auto sessions = [&](double user) {
    Spc().spcgetuserid.ParamByName("USID").SetAsFloat(user);
    return Draw(Spc().spcgetuserid, "UCOUNT");
  };
  EXPECT_EQ(Draw(Spc().spcUserCount, "UCOUNT"), 3);
  EXPECT_EQ(sessions(5), 2);
  // Logging out goes by user number and ends both sessions of user 5 at once, so the count of all
  // sessions drops from 3 to 1.
  TDataSpc::SetParamsByPosition(Spc().spcLogout, {5.0});
  Spc().spcLogout.ExecProc();
  EXPECT_EQ(Draw(Spc().spcUserCount, "UCOUNT"), 1);
  EXPECT_EQ(sessions(5), 0);
  EXPECT_EQ(sessions(6), 1);
}

TEST_F(DataSpcTest, TheModuleOfTheProgramIsTheLiveOne) {
  EXPECT_EQ(&DataSpc(), &Spc());
  {
    // Constructing a module makes it the current one, and its destruction hands the place back to
    // the module that was current before, here the fixture's.
    TDataSpc inner;
    EXPECT_EQ(&DataSpc(), &inner);
  }
  EXPECT_EQ(&DataSpc(), &Spc());
}

}  // namespace
