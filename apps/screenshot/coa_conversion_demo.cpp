/*
 * Fills the company database with account types, ten accounts and some postings, then opens the
 * conversion screen over them and saves its picture. The decisions are made straight on the
 * screen's Conversion object, after Prepare has succeeded and before ShowLists, so the lists come
 * up with them already taken. The result starts at 1 and becomes 0 only when the picture is saved;
 * the screen is closed whether or not Prepare succeeds.
 */
#include "apps/screenshot/coa_conversion_demo.h"

#include <string>

#include "areas/ledger/setup/gl_mass_change.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

int COAConversionDemo(qtui::TQtApplication& app, testing_support::TempDatabases& databases, const std::string& output) {
  db::TDatabase& company = databases.Company();
  int order = 1;
  for (const char* type : {"Assets", "Liabilities", "Equity", "Income", "Cost of Sales", "Expenses"})
    company.Execute("insert into GLACCOUNTTYPES (ACCOTTYPE, DESCRIP, REPORTSORTORDER) values (?, ?, ?)",
                    {std::string(type), std::string(type), order++});
  company.Execute("insert into GLSETUP (GLSETUP_ID, REACCT, CEACCT) values (1, '3900', '3950')", {});
  const char* accounts[][4] = {{"1010", "Petty cash", "Assets", "Cash"},
                               {"1020", "Bank - operating", "Assets", "Cash"},
                               {"1200", "Trade debtors", "Assets", "Receivables"},
                               {"1400", "Raw material stock", "Assets", "Inventory"},
                               {"2100", "Trade creditors", "Liabilities", "Payables"},
                               {"3900", "Retained earnings", "Equity", "Earnings"},
                               {"4000", "Sales - machined parts", "Income", "Sales"},
                               {"5000", "Material cost", "Cost of Sales", "Materials"},
                               {"6100", "Shop rent", "Expenses", "Premises"},
                               {"6900", "Old suspense", "Expenses", "Other"}};
  // The third column fills both ACCT_TYPE and ACCT_CLASS, so 1010 has Assets for its type and its
  // class.
  for (const auto& a : accounts)
    company.Execute("insert into GLSTRUCTURE (FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE, ACCT_CLASS, ACCT_GROUP) values "
                    "(?, ?, ?, ?, ?)",
                    {std::string(a[0]), std::string(a[1]), std::string(a[2]), std::string(a[2]), std::string(a[3])});
  int uid = 1;
  // One posting each, with UNIQID 1 to 6. 1400, 3900, 6100 and 6900 get none here, so the account
  // marked deleted below has no posting from this loop.
  for (const char* posted : {"1010", "1020", "1200", "2100", "4000", "5000"})
    company.Execute("insert into GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT, DATETRANS, JTYPE) values (?, ?, 100, 0, "
                    "'2024-01-01', 'Journal')",
                    {static_cast<double>(uid++), std::string(posted)});

  auto* screen = ui::Create<ledger::TfrmGLMassChange>(&ui::Application());
  screen->ConnectionCount = [] { return 1; };
  int result = 1;
  if (screen->Prepare()) {
    ledger::TCOAConversion& c = screen->Conversion;
    // Looked up once and used twice, because 1010 and 1020 both go to this standard account.
    const int cash = c.FindStandard("1000");
    c.Assign(c.FindExisting("1010"), cash, false);
    c.Assign(c.FindExisting("1020"), cash, false);
    ledger::TCOATypeClassGroup stock;
    // Keeps the first Assets entry: once stock.Type is filled, the empty test turns later ones
    // down.
    for (const ledger::TCOATypeClassGroup& k : ledger::TCOAConversion::TypeClassGroups())
      if (k.Type == "Assets" && stock.Type.empty()) stock = k;
    c.Add(c.FindExisting("1400"), "1410", "Raw material stock", stock);
    c.MarkDeleted(c.FindExisting("6900"));
    screen->ShowLists("1000");
    screen->SetBounds(20, 20, 1180, 760);
    screen->Show();
    qtui::TQtApplication::Flush();
    result = qtui::GrabFormsToPng(app.Renderer(), {screen}, output) ? 0 : 1;
  }
  screen->Abandoned = true;  // closes without the save question
  screen->Close();
  // Handles messages still queued after Close while the caller's databases exist.
  ui::Application().ProcessMessages();
  return result;
}
