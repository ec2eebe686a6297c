/*
 * Prepares the database for tests of receivables screens and gives them short ways to fill and
 * read it. SetUp adds the shared rows on top of what the base fixture creates; a test then stores
 * its own invoices and payments and reads results back through Column. A derived fixture that
 * overrides these methods must call this SetUp before its own work and this TearDown after it.
 */
#pragma once
// A company with a customer, its bank and merchant accounts, payment types and open ledger periods, for the
// receivables screens.
#include <string>
#include <vector>

#include "core/data/ledger/ledger_settings.h"
#include "core/data/tests/codes_fixture.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"

namespace receivables_tests {

class ARScreenTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    Exec("insert into FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) values (1, dateadd(-1 year to current_date), 30)");
    // One period reaches 400 days either way from the current date, so rows dated relative to it
    // stay inside on whatever day the tests run.
    Exec("insert into GLPERIODS (PERIODID, STARTDATE, ENDDATE) values ('P1', current_date - 400, current_date + 400)");
    Exec("insert into CUST (CUSTNAME) values ('ACME')");
    Exec("insert into BANKACCS (BANKCODE, BACC_ACCTTYPE) values ('BANK', 'B')");
    Exec("insert into BANKACCS (BANKCODE, BACC_ACCTTYPE) values ('MERCH', 'M')");
    Exec("insert into BANKACCS (BANKCODE, BACC_ACCTTYPE) values ('VISA', 'C')");
    Exec("insert into PAYTYPE_AR (PTAR_PTYPE, PTAR_DESCRIP, PTAR_METHOD) values ('CHQ', 'Cheque', 'CHECK')");
    Exec("insert into PAYTYPE_AR (PTAR_PTYPE, PTAR_DESCRIP, PTAR_METHOD) values ('CARD', 'Card', 'CCARD')");
    Exec("insert into PAYTYPE_AR (PTAR_PTYPE, PTAR_DESCRIP, PTAR_METHOD) values ('CASH', 'Cash', 'CASH')");
  }
  // Forms are freed from the front until none is left, before the ledger settings and the base
  // fixture go.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    core::FreeLedgerSettings();
    CodesTest::TearDown();
  }
  // The first column of every row, as text (values bound as :P1, :P2, ...).
  std::vector<std::string> Column(const std::string& sql, const std::vector<base::Variant>& values = {}) {
    db::TQuery q;
    q.SQL = sql;
    // Parameter names count from 1 and the vector from 0: values[0] is bound to :P1.
    for (size_t i = 0; i < values.size(); ++i) q.ParamByName("P" + std::to_string(i + 1)).Value = values[i];
    std::vector<std::string> column;
    for (q.Open(); !q.Eof(); q.Next()) column.push_back(q.Fields(0).AsString());
    return column;
  }
  // A printed invoice of ACME dated `daysAgo` days back.
  void AddInvoice(double refNo, double amount, double tax = 0, int daysAgo = 5, const std::string& status = "Printed") {
    // The amount includes the tax: 110 with a tax of 10 stores a NETT of 100. No due date is set.
    Exec("insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, CUSTNAME, STATUS, AMOUNT, TAX, NETT, INVDATE) "
         "values (?, 'J' || cast(? as integer), 1, '', ?, 'ACME', ?, ?, ?, ?, current_date - cast(? as integer))",
         {refNo, refNo, "INV" + std::to_string(static_cast<int>(refNo)), status, amount, tax, amount - tax, daysAgo});
  }
};

}  // namespace receivables_tests
