/*
 * Fills a new company with what a month's scenario needs, writing the rows straight by SQL:
 * ledger, stock, supplier and order, shop, and customer. The base fixture's SetUp has to come
 * first, because it provides the company that Exec writes to, and its TearDown comes last, after
 * the extra connection and data module are gone. Settings cached by the program are dropped at
 * both ends so that one test's company does not show through in the next. The query and checking
 * methods pass this company, and the stock the tests say they expect, to the shared functions.
 */
#include "scenarios/month_fixture.h"

#include "areas/jobs/job/job_defaults.h"
#include "areas/ledger/posting/generate_gl.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/settings/bom_settings_obj.h"
#include "core/data/sql/sql_utils.h"
#include "scenarios/books.h"

namespace scenarios {

void MonthTest::SetUp() {
  PurchScreenTest::SetUp();
  spc_ = std::make_unique<core::TDataSpc>();
  core::FreeLedgerSettings();
  today_ = core::GetServerDate();

  // The ledger, as the batch posting's own tests set it up.
  Exec("insert into GLSETUP (GLSETUP_ID, LEDGERTYPE, ML_AR_OPTION, MAPSALESCOGSBY, GLACCT_OLD_BANKCLEAR, AA30DONE, "
       "JOBTYPE, PAYTYPE, TRANSTYPE, INCOMETYPE) values (1, 'G', 'F', 'C', 'OLDCLEAR', 'T', 'BBJOB', 'BBPAY', "
       "'BBTRANS', 'BBINC')");
  int n = 0;
  // Naming each account after its type lets a test ask for a balance by type, such as "ARASSET",
  // without looking up the assignment.
  for (const char* t : ledger_tests::kTypes) {
    Exec("insert into GLACCTASSIGN (UNIID, GLTYPE, FULL_ACCOUNT) values (?, ?, ?)",
         {base::Variant(++n), base::Variant(std::string(t)), base::Variant(std::string(t))});
    Exec("insert into GLSTRUCTURE (FULL_ACCOUNT, ACCT_TYPE) values (?, 'Assets')", {base::Variant(std::string(t))});
  }
  for (const char* a : {"OLDCLEAR", "BANK1000"})
    Exec("insert into GLSTRUCTURE (FULL_ACCOUNT, ACCT_TYPE) values (?, 'Assets')", {base::Variant(std::string(a))});
  Exec("insert into BANKACCS (BANKCODE, DESCRIPT, BACC_ACCTTYPE, GLACCOUNT) values ('CHQ', 'Cheques', 'B', "
       "'BANK1000')");
  // The cut-off lies 400 days back, well before the dates the scenarios post on. Tests close the
  // month by moving FDATE forward.
  Exec("insert into FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) values (1, ?, 30)", {today_ - 400});
  // The dates decide here, not the 2099 label: the period runs from 20 days before today to 20
  // days after, so yesterday and today both fall in it.
  Exec("insert into GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) values ('209901', '01', '2099', "
       "?, ?)",
       {today_ - 20, today_ + 20});
  Exec("INSERT INTO TAXACT (TAXACTC, CODETAXRATE, NONTAX, TAXSHIP) VALUES ('GST', 10, 'F', 'T')");
  Exec("INSERT INTO TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATER, LINORDER) VALUES (1, 'GST', 'STATE', 10, 1)");

  // The stock: a bought part and the made item it goes into, at two locations.
  for (const char* loc : {"MAIN", "DOCK"}) Exec("INSERT INTO LOCATIONS (LOCID) VALUES (?)", {std::string(loc)});
  // The average cost starts at 0 and is set by the first receipt, while COST 4 is what the roll-up
  // takes: three RAW make 12 of material.
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, LOCATION, LOCATIONR, AVGCOST, LASTCOST, COST) VALUES "
       "('RAW', 'Bought part', 'EA', 'MAIN', 'MAIN', 0, 0, 4)");
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, LOCATION, LOCATIONR, AVGCOST, LASTCOST, COST, PRICE) VALUES "
       "('WIDGET', 'Made item', 'EA', 'MAIN', 'MAIN', 0, 0, 0, 40)");

  // The supplier and its opened order for ten of the bought part at 5.
  AddSupplier("Acme");
  Exec("UPDATE SUPPLIER SET TRADINGNAME = 'Acme Trading', TERMSDESC = '30 Days' WHERE SUPPNAME = 'Acme'");
  AddPO("P1", "Opened");
  // Ten at 5 is 50, and GST at 10 percent makes the supplier's invoice 55.
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, DESCRIPT, QTY, PRICE, UNIT, SUPPUM, MULTIPLIER, "
       "EXRATE, TAXACTC, CLOSED, FINALDELI, MATCHED) VALUES (1, 'P1', 1, 'Stock', 'RAW', 'Bought part', 10, 5, "
       "'EA', 'EA', 1, 1, 'GST', 'F', 'F', 0)");

  // The shop: a make job type, a work centre at the default shop rates (labour 30, overhead 12 an hour) and a
  // worker on days; the jobs' screens write through the second connection.
  core::FreeBomSettings();
  ibo_ = std::make_unique<core::TdmVyx_IBO>();
  ibo_->ConfigureConnection(Dbs().Server(), Dbs().CompanyPath());
  ibo_->IB_Vyx_Connection.Connect();
  // At these rates two hours of labour cost 60, and their overhead 24.
  Exec("INSERT INTO BOMDEFAULT (BOMDEFAULT_ID, METHOD, ZQJOBSEQUENCE, BOMDEF_SHOPRATE_LABOR, BOMDEF_SHOPRATE_OH) "
       "VALUES (1, 'STD', 'F', 30, 12)");
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) VALUES ('MAKE', 'Make Jobs', 'Standard')");
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME) VALUES ('MILL')");
  // Labour posting picks the worker by EMPLOYEENO 7, not by UNIID.
  Exec("INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME, FIRSTNAME, EMSTATUS) VALUES (1, 7, 'Smith', 'Ann', "
       "'Active')");

  // The customer, the sales-order type and how the customer pays.
  Exec("INSERT INTO CUST (CUSTNAME, TERMSDESC, DAYS, EOM) VALUES ('ACME', '30 days', 30, 'F')");
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, USESHIPPING, INVOICEF) VALUES ('SO', 'Sales Orders', 'T', "
       "'Actual Qty')");
  Exec("INSERT INTO PAYTYPE_AR (PTAR_PTYPE, PTAR_DESCRIP, PTAR_METHOD) VALUES ('CHQ', 'Cheque', 'CHECK')");
  // SYSTEMDEF and SETUP are updated, not inserted, so their rows must already be in the company;
  // without them these statements would change nothing and raise no error.
  Exec("UPDATE SYSTEMDEF SET CUSTBANKACC = 'CHQ', CUSTPAYTYPE = 'CHQ'");
  Exec("UPDATE SETUP SET INVPREFX = 'INV', NXINVNO = 1042");

  shell::TLoginUtils::SetCurrentUserNum(ledger_tests::kUser);
  ledger::TGenerateGL lock;
  // A fatal failure here makes gtest skip the test body, though TearDown still runs.
  ASSERT_EQ(lock.TakeLock(), ledger::TGenerateGL::TLock::Held);
}

// Also runs when SetUp stopped early or a derived one skipped before calling it; resetting the
// pointers that are still empty does nothing.
void MonthTest::TearDown() {
  shell::TLoginUtils::SetCurrentUserNum(0);
  core::FreeLedgerSettings();
  jobs::TMJDefaultSettingsObj::FreeCurrent();
  core::FreeBomSettings();
  ibo_.reset();  // its attachments go before the database files
  spc_.reset();
  PurchScreenTest::TearDown();
}

// The scenarios:: qualifier is needed, since the plain name would find this member and hide the
// free function.
double MonthTest::Number(const std::string& sql, const std::vector<base::Variant>& values) {
  return scenarios::Number(Company(), sql, values);
}

void MonthTest::CheckBooks(const std::string& step) { scenarios::CheckBooks(Company(), expected_, step); }

}  // namespace scenarios
