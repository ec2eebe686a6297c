/*
 * Seeds one order with everything it refers to, sets the login state by hand, and drives the order
 * form to its invoice page for a picture. The steps depend on their order: rows first, then the
 * connection and user globals, then the form, which is built and operated before it is shown. The
 * form is destroyed before the messages are drained and the user number is put back to 0.
 */
#include "apps/screenshot/shipping_demo.h"

#include <memory>

#include "areas/sales/orderform/garage.h"
#include "areas/shell/startup/login_utils.h"
#include "areas/shell/startup/shell_globals.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/program_state.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "testing/db_fixture.h"

int ShippingDemo(qtui::TQtApplication& app, testing_support::TempDatabases& databases, const std::string& output) {
  // Rows go in with the referenced ones first: currency, customer, tax, shipping method and item
  // before the order that names them, and operation 100 before the line that carries it. The line
  // has 40 ordered, 20 actual and none shipped. The freight rule is a formula over SHIPPIECES;
  // with 4 pieces, RND(4 / 2) * 7.5 gives 15.
  for (const char* sql :
       {"insert into CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) values ('USD', 'Dollar', 'Y', 'T')",
        "insert into CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) values ('EUR', 'Euro', 'N', 'T')",
        "insert into JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF, USESHIPPING) values ('SO', 'Sales Orders', 'Actual Qty', "
        "'T')",
        "insert into CUST (CUSTNAME, SHIPZONE) values ('Harbour Marine', '2')",
        "insert into TAXACT (TAXACTC, DESCRIPT, NONTAX, TAXSHIP) values ('GST', 'Ten', 'F', 'T')",
        "insert into TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATER, LINORDER) values (1, 'GST', 'S', 10, 1)",
        "update SETUP set SHIPAME = 'FREIGHT'",
        "insert into SHIPMETHODS (SMUNIID, SHIPMETHOD, METHODDESC, FREIGHTRULES, CALCRULES) values (1, 'COURIER', 'Next day', "
        "'T', 'RND(SHIPPIECES / 2) * 7.5')",
        "insert into ITEM (ITEMCODE, DESCRIPT, UNITWEIGHT, UNITVOLUME, STDPACK) values ('BOLT-10', 'Hex bolt M10', "
        "0.25, 0.01, 5)",
        "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, CUSTNAME, SCUSTNAME, CUSTDELNAME, DELNAME, DELADD1, "
        "DELADD2, DELACODE, DELSTATE, FCURRENCY, CURRATE, TAXACTC, SHIPMETHOD, SOCONTACT) values ('S1001', 'SO', "
        "'ORDERED', 'F', 'Harbour Marine', 'Harbour Marine', 'Harbour Marine', 'Dock office', '9 Dock Rd', "
        "'Harbourside', '4021', 'QLD', 'EUR', 1.5, 'GST', 'COURIER', 'Ann Lee')",
        "insert into OPERATIONS (UNIID, JOBNO, SQUENCES, STATUS) values (100, 'S1001', 1, 'Scheduled')",
        "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, LINETYPE, TYPES, REFID, DESCRIPT, QTY, ACTQTY, "
        "SHIPQTY, UNITPRCE, TAXACTC, INOUT) values (1, 'S1001', 100, 1, 'Stock', 'Stock', 'BOLT-10', 'Hex bolt M10', "
        "40, 20, 0, 0.35, 'GST', 'Input')"})
    databases.Company().Execute(sql);
  auto ibo = std::make_unique<core::TdmVyx_IBO>();
  ibo->ConfigureConnection("", databases.CompanyPath());
  ibo->IB_Vyx_Connection.Connect();
  // Stands in for a login, and must precede the form's construction so that the form already sees
  // these values.
  shell::TLoginUtils::SetCurrentUserNum(1);
  core::CurrentUserAdminLevel = "T";
  core::CurrentJobListMode = "SalesJobs";
  shell::UserCanInvoice = true;
  int result = 1;
  {
    auto form = std::make_unique<sales::TfrmJobs>();
    // The sample order has status ORDERED, so the boxes are ticked before the list is refreshed;
    // Locate then looks for S1001 in the refreshed list.
    for (ui::TCheckBox* box : {form->dbcNew, form->dbcOrdered}) box->SetChecked(true);
    form->RefreshJobList();
    form->qryJobs.Locate("JOBNO", base::Variant("S1001"));
    // The row was reached in code, without a mouse click, so the click handler is called directly.
    form->dbgJobsClick();
    // The page and the button go through the User methods, as if a person had operated them. This
    // is done before Show(), so the picture has the finished state.
    form->tnJobs->UserSelectPage(form->tbsInvoice);
    form->BitBtn1->UserClick();
    form->SetBounds(20, 20, 1040, 640);
    form->Show();
    qtui::TQtApplication::Flush();
    result = qtui::GrabFormsToPng(app.Renderer(), {form.get()}, output) ? 0 : 1;
  }
  // Runs after the block has destroyed the form, so messages left over from it are handled while
  // the data module still exists.
  ui::Application().ProcessMessages();
  shell::TLoginUtils::SetCurrentUserNum(0);
  return result;
}
