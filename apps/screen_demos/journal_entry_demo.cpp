// brul_journal_entry_demo OUTPUT.png
// The Journal Entry screen on its Details page with a general journal of three lines, on a fresh copy of the
// template databases, as Qt shows it. Runs under any Qt platform (xvfb-run, offscreen).
#include <cstdio>
#include <string>

#include "apps/screen_demos/screen_demo.h"
#include "areas/ledger/journal/gl_journal.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/data_spc.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/sql/sql_utils.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "testing/db_fixture.h"

namespace journal_entry_demo {

// Does its own setup instead of going through screen_demo::Run: it builds the Qt application, the
// temporary databases and the form, grabs the picture and clears up. The result is 0 on success, 1
// when the grab fails or an exception is caught, and 2 for wrong arguments.
int Main(int argc, char** argv) {
  // A first argument that starts with a dash, such as -h, gets the usage text too, so an option is
  // not taken for a file name.
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  const std::string output = argv[1];
  qtui::TQtApplication app(argc, argv);
  ui::Application().SetTitle("brul");
  int status = 1;
  {
    // The inner block bounds the life of the databases: they are destroyed at its closing brace,
    // after the shared queries and settings have been released and while the Qt application still
    // exists.
    testing_support::TempDatabases databases;
    try {
      core::TDataSpc procedures;
      db::TDatabase& company = databases.Company();
      const base::TDateTime today = core::GetServerDate();
      // The period reaches 60 days either side of the server's date, so a journal dated today
      // falls inside it.
      company.Execute("INSERT INTO GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) VALUES "
                      "('202601', '01', '2026', ?, ?)",
                      {today - 60, today + 60});
      company.Execute("INSERT INTO FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) VALUES (1, ?, 30)", {today - 60});
      for (const char* sql : {
               "INSERT INTO GLSTRUCTURE (FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE) VALUES ('1000', 'Cash at First Bank', 'Assets')",
               "INSERT INTO GLSTRUCTURE (FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE) VALUES ('6100', 'Rent', 'Expenses')",
               "INSERT INTO GLSTRUCTURE (FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE) VALUES ('6200', 'Utilities', 'Expenses')",
               "INSERT INTO BANKACCS (BANKCODE, BACC_ACCTTYPE, BACC_ACTIVE, GLACCOUNT) VALUES ('FIRST', 'B', 'T', '1000')",
           })
        company.Execute(sql);
      // Set before the form is created, so the name is already there for any code that asks for
      // it.
      shell::TLoginUtils::SetCurrentUserName("ANN");
      auto* form = ui::Create<ledger::TfrmGLJournal>(&ui::Application());
      form->SetBounds(40, 40, 900, 520);
      form->Show();
      // Starts the general journal first; the description on the next line is written into that
      // batch.
      form->mnuGeneralClick();
      form->qryBatch_.FieldByName("DESCRIPT").SetAsString("Office rent and utilities for the month");
      // The debits are 1850 + 312.40 = 2162.40 and the credit is 2100, which leaves a debit
      // difference of 62.40.
      const struct {
        const char* account;
        double debit, credit;
      } lines[] = {{"6100", 1850, 0}, {"6200", 312.40, 0}, {"1000", 0, 2100}};
      for (const auto& l : lines) {
        // Each pass adds a row, fills it and posts it, so no row is left half entered when the
        // next one begins.
        form->btnAddClick();
        form->tblBatchDet_.FieldByName("ACCT").SetAsString(l.account);
        form->tblBatchDet_.FieldByName("DEBIT").SetAsFloat(l.debit);
        form->tblBatchDet_.FieldByName("CREDIT").SetAsFloat(l.credit);
        form->tblBatchDet_.Post();
      }
      form->Paint();
      // Flushes pending Qt work before the grab, which comes straight after it.
      qtui::TQtApplication::Flush();
      status = qtui::GrabFormsToPng(app.Renderer(), {form}, output) ? 0 : 1;
      // Drops edits still pending, details before their header, before the form is freed.
      form->tblBatchDet_.Cancel();
      form->qryBatch_.Cancel();
      form->Free();
      ui::Application().ProcessMessages();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      status = 1;
    }
    // Reached after a caught exception as well as after success, since the handler above does not
    // rethrow.
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeLedgerSettings();
  }
  // The path goes to standard output only on success, while error text goes to standard error, so
  // a script can read the name directly.
  if (status == 0) std::printf("%s\n", output.c_str());
  return status;
}

BRUL_SCREEN_DEMO(brul_journal_entry_demo, Main);

}  // namespace journal_entry_demo
