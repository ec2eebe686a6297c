#pragma once
// An "Actual Qty" sales order SO1 of Acme with its lines of 10 ordered and 4 picked stock items at 2.50 with
// 10% tax, and one shipment, in fresh databases, as the invoicing benchmarks start from. billCustSql is the
// SQL expression of a line's BILLCUST (its number is :I).
#include <memory>
#include <string>

#include "platform/db/database.h"
#include "testing/db_fixture.h"

namespace bench_support {

inline std::unique_ptr<testing_support::TempDatabases> SeedInvoiceOrder(int lines,
                                                                        const std::string& billCustSql = "'Acme'") {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  for (const char* sql : {
           "INSERT INTO FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) VALUES (1, '2000-01-01', 100000)",
           "INSERT INTO GLPERIODS (PERIODID, STARTDATE, ENDDATE) VALUES ('ALL', '2000-01-01', '2099-12-31')",
           "INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURSYMBOL, CURCODES_ACTIVE) VALUES ('USD', 'Y', '$', 'T')",
           "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) VALUES ('SO', 'Sales Orders', 'Actual Qty')",
           "INSERT INTO CUST (CUSTNAME, TERMSDESC, DAYS, EOM) VALUES ('Acme', '30 days', 30, 'F')",
           "INSERT INTO TAXACT (TAXACTC, CODETAXRATE, NONTAX) VALUES ('GST', 10, 'F')",
           "INSERT INTO JOBS (JOBNO, JOBTYPE, CUSTNAME, SCUSTNAME, FCURRENCY, CURRATE) VALUES ('SO1', 'SO', 'Acme', "
           "'Acme', 'USD', 1)",
           "INSERT INTO SHIPMASTER (UNIID, JOBNO, SHIPPED) VALUES (1, 'SO1', 'F')",
       })
    company.ExecuteImmediate(sql);
  company.ExecuteImmediate("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(lines) +
                           ") DO BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('ITEM-' || :I, 'Bench item'); "
                           "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, TYPES, REFID, DESCRIPT, UNIT, QTY, "
                           "ACTQTY, INVOICEQTY, UNITPRCE, FXUNITPRCE, UNITCOST, TAX, FXTAX, POTAX, TAXACTC, BILLCUST) "
                           "VALUES (1000 + :I, 'SO1', :I, 'Stock', 'Stock', 'ITEM-' || :I, 'Bench item', 'EA', 10, 4, "
                           "0, 2.5, 2.5, 1, 2.5, 2.5, 0, 'GST', " +
                           billCustSql + "); I = I + 1; END END");
  return dbs;
}

}  // namespace bench_support
