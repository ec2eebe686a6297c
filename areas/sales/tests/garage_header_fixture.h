/*
 * Fills the company database with currencies, an order type and two customers, and creates the
 * form with no order loaded. Tests add orders and lines by SQL and then call Open, which loads one
 * order and shows its header page. From there F reaches the order's fields, Choose changes its
 * status, and Post saves and returns a refusal as text.
 */
#pragma once
// The order and job form over orders of ACME (home currency) and EURO (euros at 0.5) of a sales-order type,
// opened on the header page one by one.
#include <memory>
#include <string>

#include "areas/sales/orderform/garage.h"
#include "areas/sales/tests/garage_order_fixture.h"
#include "core/data/modules/program_state.h"
#include "core/data/settings/regional_formats.h"
#include "core/ui/jobs/garage_proxy.h"
#include "core/ui/jobs/jobs_screen_modes.h"
#include "platform/base/datetime.h"

namespace sales_test {

using sales::TfrmJobs;

class GarageHeader : public sales_test::GarageOrderTest {
 protected:
  void SetUp() override {
    GarageOrderTest::SetUp();
    core::RegionalFormats().CurrencyDecimals = 2;
    // A null TODATE leaves the rate without an end, so it holds for order dates such as 2030.
    Exec(Company(), "insert into CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) values (2, 'USD', 1, "
                    "cast('2000-01-01' as date), null)");
    Exec(Company(), "insert into CURCODES (CURCODE, DESCRIPT, UID, DEFAULTCUR, CURCODES_ACTIVE) values "
                    "('EUR', 'Euro', 3, 'N', 'T')");
    Exec(Company(), "insert into CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) values (4, 'EUR', 0.5, "
                    "cast('2000-01-01' as date), null)");
    Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) values ('SO', 'Sales Orders', 'Percent')");
    Exec(Company(), "insert into CUST (CUSTNAME) values ('ACME')");
    Exec(Company(), "insert into CUST (CUSTNAME, FCURRENCY) values ('EURO', 'EUR')");
    form = std::make_unique<TfrmJobs>();
  }
  void TearDown() override {
    coreui::TfrmGarageProxy::Finalize();
    GarageOrderTest::TearDown();
  }
  void AddOrder(const std::string& no, const std::string& status = "ORDERED", const std::string& extra = {},
                const std::string& extraValues = {}, const std::string& type = "SO") {
    // The two extra texts are pasted in directly after the last column and the last value, so each
    // must begin with a comma and both must list the same number of entries. ISQUOTE follows from
    // the status: T for QUOTED, otherwise F.
    Exec(Company(), "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, CUSTNAME, SCUSTNAME, CUSTDELNAME, "
                    "FCURRENCY, CURRATE, NEEDDATE, STARDATE, ENDDATE" + extra +
                        ") values (?, ?, ?, ?, 'ACME', 'ACME', 'ACME', 'USD', 1, '2030-01-10', "
                        "'2030-01-01 08:00', '2030-01-02 08:00'" + extraValues + ")",
         {no, type, status, status == "QUOTED" ? "T" : "F"});
  }
  void AddLine(const std::string& no, double lineNo, double qty, double price, const std::string& refId = "PART") {
    // The line number serves as key and sort number, so it must be unique across orders. Quantity
    // 4 at price 25 gives an extended price of 100 and tax of 10, with all 4 done and invoiced.
    Exec(Company(),
         "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, TYPES, REFID, QTY, ACTQTY, INVOICEQTY, UNITPRCE, "
         "EXTPRICE, EXTCOST, TAX, CURRATE) values (?, ?, ?, 'Stock', 'PART', ?, ?, ?, ?, ?, ?, 0, ?, 1)",
         {lineNo, no, lineNo, refId, qty, qty, qty, price, qty * price, qty * price / 10});
  }
  void Open(const std::string& no) {
    LoadOrder(no);
    form->tnJobs->SetActivePage(form->tbsHeader);
    // The choices depend on the current list mode, so a test that needs another mode sets it
    // before Open.
    coreui::FillJobStatusList(core::CurrentJobListMode, form->cboStatus->Items(), false);
  }
  // The post's refusal, or "" when it posted.
  std::string Post() {
    try {
      form->tblJobs.Post();
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }
  std::string Str(const std::string& sql) { return Text(Company(), sql); }
  // The query has to return a number, as std::stod throws on other text.
  double Num(const std::string& sql) { return std::stod(Text(Company(), sql)); }
  db::TField& F(const char* name) { return form->tblJobs.FieldByName(name); }
  // The pick list set to the status as the user chooses it.
  void Choose(const std::string& status) {
    // The handler reads the new status, so the text is set first.
    form->cboStatus->SetText(status);
    form->cboStatusChange();
  }
};

}  // namespace sales_test
