/*
 * Builds the smallest company in which the payables screens can work, and gives the tests one way
 * to add open invoices. Setup runs on top of the purchasing screen fixture: it empties the menu
 * commands, writes suppliers, tax code, ledger, banks and period, and installs the payables
 * commands last. Teardown empties the commands again before the base fixture goes. Dialogs are
 * answered from a script shared by the fixture and its tests, in which an answer is entered before
 * the action that asks.
 */
#pragma once
// The payables' company: two suppliers, a tax code, an expense and a bank account in the ledger, a cheque
// and a card account with their payment types, an open period, and the payables' menu commands installed.
#include <string>

#include "areas/purchasing/payables/supp_expense.h"
#include "areas/purchasing/tests/purch_screen_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "testing/ui/ui_script.h"

namespace purch_test {

class PayablesTest : public purch_test::PurchScreenTest {
 protected:
  void SetUp() override {
    PurchScreenTest::SetUp();
    shell::ClearMenuCommands();
    AddSupplier("Acme");
    AddSupplier("Beta");
    // Only Acme gets terms and a default account; new invoice lines for it take up 5000. Beta has
    // neither, so tests can use it for the bare case.
    Exec("UPDATE SUPPLIER SET TERMSDESC = '30 Days', FULL_ACCOUNT = '5000' WHERE SUPPNAME = 'Acme'");
    Exec("insert into TAXACT (TAXACTC, DESCRIPT, CODETAXRATE, NONTAX) values ('GST', 'GST', 15, 'F')");
    Exec("insert into GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION) values (1, '5000', 'Expenses')");
    Exec("insert into GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION) values (2, '1000', 'Bank')");
    // CHQ is tied to ledger account 1000, which makes that account unfit for supplier invoice
    // lines.
    Exec("insert into BANKACCS (BANKCODE, DESCRIPT, BACC_ACCTTYPE, GLACCOUNT) values ('CHQ', 'Cheques', 'B', '1000')");
    Exec("insert into BANKACCS (BANKCODE, DESCRIPT, BACC_ACCTTYPE) values ('VISA', 'Card', 'C')");
    Exec("insert into PAYTYPES (PTYPE, DESCRIP, METHOD) values ('CHEQUE', 'Cheque', 'PRINT')");
    Exec("insert into PAYTYPES (PTYPE, DESCRIP, METHOD) values ('CARD', 'Card', 'CCARD')");
    const base::TDateTime today = base::Date();
    // One period runs from 2020 to 400 days after today, so current dates can be posted at any
    // time the tests run, and a date in 2019 falls outside it.
    Exec("insert into GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) values ('209901', '01', "
         "'2099', ?, ?)",
         {base::EncodeDate(2020, 1, 1), today + 400});
    Exec("insert into FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) values (1, ?, 30)", {base::EncodeDate(2020, 1, 1)});
    purchasing::InstallPayablesCommands();
  }
  void TearDown() override {
    shell::ClearMenuCommands();
    PurchScreenTest::TearDown();
  }
  // An unpaid invoice; the balance is APPROAMT - AMOUNTPAID.
  void AddInvoice(double no, const std::string& supplier, double total, double paid = 0,
                  base::TDateTime date = base::EncodeDate(2024, 1, 1), base::TDateTime due = base::EncodeDate(2024, 1, 31),
                  double discPercent = 0, int discDays = 0) {
    // The total is stored as nett, total and approved amount alike, with no tax. A test that needs
    // tax has to update the row afterwards. Invoice 7 gets the supplier's number INV7.
    Exec("insert into EXPENSEHEAD (EXPENSENO, SUPPLIER, SINVOICENO, ORDDATE, GLPOSTDATE, DUEDATE, NETT, TAX, TOTAL, "
         "APPROAMT, AMOUNTPAID, DISCPERCENT, DISCDAYS, TAXRATIO, BEGBAL) values (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, "
         "0, 'F')",
         {no, supplier, "INV" + std::to_string(static_cast<int>(no)), date, date, due, total, total, total, paid,
          discPercent, discDays});
  }
  testing_support::TScriptedDialogs dialogs_;
};

}  // namespace purch_test
