#include "scenarios/month_fixture.h"

#include "areas/jobs/job/job_defaults.h"
#include "areas/ledger/posting/generate_gl.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/settings/bom_settings_obj.h"
#include "core/data/sql/sql_utils.h"
#include "platform/db/query.h"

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
  for (const char* t : ledger_tests::kTypes) {
    Exec("insert into GLACCTASSIGN (UNIID, GLTYPE, FULL_ACCOUNT) values (?, ?, ?)",
         {base::Variant(++n), base::Variant(std::string(t)), base::Variant(std::string(t))});
    Exec("insert into GLSTRUCTURE (FULL_ACCOUNT, ACCT_TYPE) values (?, 'Assets')", {base::Variant(std::string(t))});
  }
  for (const char* a : {"OLDCLEAR", "BANK1000"})
    Exec("insert into GLSTRUCTURE (FULL_ACCOUNT, ACCT_TYPE) values (?, 'Assets')", {base::Variant(std::string(a))});
  Exec("insert into BANKACCS (BANKCODE, DESCRIPT, BACC_ACCTTYPE, GLACCOUNT) values ('CHQ', 'Cheques', 'B', "
       "'BANK1000')");
  Exec("insert into FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) values (1, ?, 30)", {today_ - 400});
  Exec("insert into GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) values ('209901', '01', '2099', "
       "?, ?)",
       {today_ - 20, today_ + 20});
  Exec("INSERT INTO TAXACT (TAXACTC, CODETAXRATE, NONTAX, TAXSHIP) VALUES ('GST', 10, 'F', 'T')");
  Exec("INSERT INTO TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATER, LINORDER) VALUES (1, 'GST', 'STATE', 10, 1)");

  // The stock: a bought part and the made item it goes into, at two locations.
  for (const char* loc : {"MAIN", "DOCK"}) Exec("INSERT INTO LOCATIONS (LOCID) VALUES (?)", {std::string(loc)});
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, LOCATION, LOCATIONR, AVGCOST, LASTCOST, COST) VALUES "
       "('RAW', 'Bought part', 'EA', 'MAIN', 'MAIN', 0, 0, 4)");
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, LOCATION, LOCATIONR, AVGCOST, LASTCOST, COST, PRICE) VALUES "
       "('WIDGET', 'Made item', 'EA', 'MAIN', 'MAIN', 0, 0, 0, 40)");

  // The supplier and its opened order for ten of the bought part at 5.
  AddSupplier("Acme");
  Exec("UPDATE SUPPLIER SET TRADINGNAME = 'Acme Trading', TERMSDESC = '30 Days' WHERE SUPPNAME = 'Acme'");
  AddPO("P1", "Opened");
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, DESCRIPT, QTY, PRICE, UNIT, SUPPUM, MULTIPLIER, "
       "EXRATE, TAXACTC, CLOSED, FINALDELI, MATCHED) VALUES (1, 'P1', 1, 'Stock', 'RAW', 'Bought part', 10, 5, "
       "'EA', 'EA', 1, 1, 'GST', 'F', 'F', 0)");

  // The shop: a make job type, a work centre at the default shop rates (labour 30, overhead 12 an hour) and a
  // worker on days; the jobs' screens write through the second connection.
  core::FreeBomSettings();
  ibo_ = std::make_unique<core::TdmVyx_IBO>();
  ibo_->ConfigureConnection(Dbs().Server(), Dbs().CompanyPath());
  ibo_->IB_Vyx_Connection.Connect();
  Exec("INSERT INTO BOMDEFAULT (BOMDEFAULT_ID, METHOD, ZQJOBSEQUENCE, BOMDEF_SHOPRATE_LABOR, BOMDEF_SHOPRATE_OH) "
       "VALUES (1, 'STD', 'F', 30, 12)");
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) VALUES ('MAKE', 'Make Jobs', 'Standard')");
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME) VALUES ('MILL')");
  Exec("INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME, FIRSTNAME, EMSTATUS) VALUES (1, 7, 'Smith', 'Ann', "
       "'Active')");

  // The customer, the sales-order type and how the customer pays.
  Exec("INSERT INTO CUST (CUSTNAME, TERMSDESC, DAYS, EOM) VALUES ('ACME', '30 days', 30, 'F')");
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, USESHIPPING, INVOICEF) VALUES ('SO', 'Sales Orders', 'T', "
       "'Actual Qty')");
  Exec("INSERT INTO PAYTYPE_AR (PTAR_PTYPE, PTAR_DESCRIP, PTAR_METHOD) VALUES ('CHQ', 'Cheque', 'CHECK')");
  Exec("UPDATE SYSTEMDEF SET CUSTBANKACC = 'CHQ', CUSTPAYTYPE = 'CHQ'");
  Exec("UPDATE SETUP SET INVPREFX = 'INV', NXINVNO = 1042");

  shell::TLoginUtils::SetCurrentUserNum(ledger_tests::kUser);
  ledger::TGenerateGL lock;
  ASSERT_EQ(lock.TakeLock(), ledger::TGenerateGL::TLock::Held);
}

void MonthTest::TearDown() {
  shell::TLoginUtils::SetCurrentUserNum(0);
  core::FreeLedgerSettings();
  jobs::TMJDefaultSettingsObj::FreeCurrent();
  core::FreeBomSettings();
  ibo_.reset();  // its attachments go before the database files
  spc_.reset();
  PurchScreenTest::TearDown();
}

double MonthTest::Number(const std::string& sql, const std::vector<base::Variant>& values) {
  db::TQuery q;
  q.SetDatabase(&Company());
  q.SQL = sql;
  for (size_t i = 0; i < values.size(); ++i) q.ParamByName("P" + std::to_string(i + 1)).Value = values[i];
  q.Open();
  const double v = q.Eof() || q.Fields(0).IsNull() ? 0 : q.Fields(0).AsFloat();
  q.Close();
  return v;
}

void MonthTest::CheckBooks(const std::string& step) {
  SCOPED_TRACE("after " + step);
  // Stock: each item's quantity on hand is its ledger's sum, and each location holds what the road put there.
  EXPECT_EQ(Number("select count(*) from ITEM I where coalesce(I.QTYONHAND, 0) <> (select coalesce(sum(H.QTY), 0) "
                   "from ITEMH H where H.ITEMCODE = I.ITEMCODE)"),
            0)
      << "an item's quantity on hand differs from its stock ledger";
  for (const auto& [key, qty] : expected_)
    EXPECT_DOUBLE_EQ(Number("select coalesce(sum(QTY), 0) from ITEMH where ITEMCODE = :P1 and ITEMLOC = :P2",
                            {key.first, key.second}),
                     qty)
        << key.first << " at " << key.second;
  EXPECT_EQ(Number("select count(*) from (select ITEMCODE, ITEMLOC from ITEMH group by ITEMCODE, ITEMLOC "
                   "having sum(QTY) < 0)"),
            0)
      << "a location went below zero";

  // Payables: each supplier's balance is its invoices less its live payments.
  EXPECT_NEAR(Number("select coalesce(sum(APPROAMT - coalesce(AMOUNTPAID, 0)), 0) from EXPENSEHEAD"),
              Number("select coalesce(sum(TOTAL), 0) from EXPENSEHEAD") -
                  Number("select coalesce(sum(TOTAL), 0) from EXPENSEPAID where PAID = 'T' and coalesce(REVERSED, "
                         "'F') <> 'T'"),
              0.005);

  // Receivables: each invoice's paid amount is the sum of the payments written against it.
  EXPECT_EQ(Number("select count(*) from INVOICE I where abs(coalesce(I.PAIDAMOUNT, 0) - (select coalesce(sum("
                   "P.AMOUNT), 0) from PAYMENT P where P.REFNO = I.REFNO)) > 0.005"),
            0)
      << "an invoice's paid amount differs from its payments";

  // The aged balances the reports read agree with the invoices less the payments, for customers and suppliers.
  EXPECT_NEAR(Number("select coalesce(sum(OPENAMOUNT), 0) from AR_AGING_DETAIL('', current_date, 'I', 30, 60, 90)"),
              Number("select coalesce(sum(AMOUNT), 0) from INVOICE") -
                  Number("select coalesce(sum(AMOUNT), 0) from PAYMENT"),
              0.005)
      << "aged receivables";
  EXPECT_NEAR(Number("select coalesce(sum(OPENAMOUNT), 0) from AP_AGING_DETAIL('', current_date, 'I', 30, 60, 90)"),
              Number("select coalesce(sum(TOTAL), 0) from EXPENSEHEAD") -
                  Number("select coalesce(sum(TOTAL), 0) from EXPENSEPAID where PAID = 'T' and coalesce(REVERSED, "
                         "'F') <> 'T'"),
              0.005)
      << "aged payables";

  // Received, not invoiced: what came in less what was matched, at the receipts' prices.
  EXPECT_EQ(Number("select count(*) from PODETL where MATCHED > QTYR"), 0) << "more invoiced than received";

  // The ledger: what is posted balances, and each source row is posted once, into one batch.
  EXPECT_NEAR(Number("select coalesce(sum(DEBIT), 0) - coalesce(sum(CREDIT), 0) from GLFILE"), 0, 0.005)
      << "the trial balance does not net to zero";
  EXPECT_EQ(Number("select count(*) from LEDGERTRANS L where L.TRANSPOSTED = 'T' and not exists (select 1 from "
                   "GLFILE G where G.LTUID = L.UNID)"),
            0)
      << "a row marked posted has no GL rows";
  EXPECT_EQ(Number("select count(*) from LEDGERTRANS L where coalesce(L.TRANSPOSTED, 'F') <> 'T' and exists "
                   "(select 1 from GLFILE G where G.LTUID = L.UNID)"),
            0)
      << "an unposted row has GL rows";
  EXPECT_EQ(Number("select count(*) from (select LTUID from GLFILE where LTUID is not null group by LTUID having "
                   "count(distinct LEDPOSTUID) > 1)"),
            0)
      << "a source row was posted twice";
}

}  // namespace scenarios
