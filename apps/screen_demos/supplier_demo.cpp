// brul_supplier_demo OUTPUT.png
// The Suppliers screen on its Detail page for one supplier of a fresh copy of the template databases, as Qt
// shows it. Runs under any Qt platform (xvfb-run, offscreen).
#include <cstdio>
#include <string>

#include "areas/purchasing/suppliers/supplier_screen.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/registry/sys_db_obj.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "testing/db_fixture.h"

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  const std::string output = argv[1];
  qtui::TQtApplication app(argc, argv);
  ui::Application().SetTitle("brul");
  int status = 1;
  {
    testing_support::TempDatabases databases;
    try {
      core::TSysDBObj& sys = core::GetSysDBObj();
      if (!sys.ConnectSystemDB(databases.SystemPath(), false)) throw std::runtime_error("no System database");
      sys.AssignMainDatabase(databases.Company());
      sys.GetFingerPrint();
      sys.GetDBRegID();
      core::SetCurrentUserNameSource([] { return std::string("ANN"); });
      shell::TLoginUtils::SetCurrentUserName("ANN");
      db::TDatabase& company = databases.Company();
      company.Execute("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR) VALUES ('USD', 'US Dollar', 'Y')");
      company.Execute("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR) VALUES ('EUR', 'Euro', 'N')");
      company.Execute("UPDATE SETUP SET DEFSUPPTP = 'General', DEFSUPPTERMS = '30 Days', DEFETAC = 'GST'");
      company.Execute("INSERT INTO SUPPTERMS (DESCRIPT, TERMDAYS, EOM) VALUES ('30 Days', 30, 'T')");
      company.Execute("INSERT INTO SUPPTYPE (SUPPTYPE, DESCRPT) VALUES ('General', 'General supplies')");
      company.Execute("INSERT INTO SUPPSTATUS (SSTATUS, DESCRIPT) VALUES ('Active', 'Active')");
      company.Execute(
          "INSERT INTO SUPPLIER (SUPPNAME, TRADINGNAME, SUPPSTATUS, FCURRENCY, TYPES, PHONE, FAX, MOBILE, EMAIL, WEB, "
          "SUPPADD1, SUPPADD2, SUPPADD3, SUPPSTATE, SUPPACODE, SUPPADD4, TERMSDESC, DAYS, EOM, ISMAIL, CREATEDATE, "
          "NOTES) VALUES ('Rhein Lager GmbH', 'Rhein Lager', 'Active', 'EUR', 'General', '+49 221 5550', "
          "'+49 221 5551', '+49 170 5552', 'orders@rheinlager.example', 'www.rheinlager.example', 'Hafenstrasse 12', "
          "'Halle 4', 'Koeln', 'NRW', '50668', 'Germany', '30 Days', 30, 'T', 'T', '2026-03-02', "
          "'Bearings and seals; ships twice a week.')");
      company.Execute("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY, TYPES) VALUES ('Acme Fasteners', "
                      "'Active', 'USD', 'General')");
      purchasing::TfrmSupplier::NameToLocate() = "Rhein Lager GmbH";
      auto* form = ui::Create<purchasing::TfrmSupplier>(&ui::Application());
      purchasing::TfrmSupplier::NameToLocate().clear();
      form->SetBounds(40, 40, 1000, 640);
      form->Show();
      form->Paint();
      form->pcMain->UserSelectPage(form->tsDetail);
      qtui::TQtApplication::Flush();
      status = qtui::GrabFormsToPng(app.Renderer(), {form}, output) ? 0 : 1;
      form->Close();
      ui::Application().ProcessMessages();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      status = 1;
    }
    core::SetCurrentUserNameSource(nullptr);
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeSysDBObj();
  }
  if (status == 0) std::printf("%s\n", output.c_str());
  return status;
}
