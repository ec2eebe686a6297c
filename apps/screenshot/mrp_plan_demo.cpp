/*
 * Builds one MRP batch with a single level and twelve plan lines, adds the rows special to the
 * chosen kind of level, and saves a picture of the MRP screen opened on it. The po flag picks the
 * batch status, the seeded data, the window width and the selected row, so these have to be
 * changed together. The screen is shown only after the data module is connected to the same
 * company database and a current user is set, and that user is reset at the end.
 */
#include "apps/screenshot/mrp_plan_demo.h"

#include <memory>

#include "areas/mrp/plan/mrp_launch.h"
#include "areas/mrp/plan/mrp_main.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "testing/db_fixture.h"

int MRPPlanDemo(qtui::TQtApplication& app, testing_support::TempDatabases& databases, const std::string& output,
                bool po) {
  // Joined into the SQL as a bare number, both as the stored status of batch and level and in the
  // IIF tests that choose between purchased and made items.
  const std::string status = po ? "2" : "1";
  // K runs from 0 to 11 and plan line K + 1 belongs to it, all under level 900 of batch 12. For K
  // = 4 the quantity is 10 + 4 * 5 = 30, required in 9 days. With status 1 that is item M-004,
  // with a job from day 4 to day 7; with status 2 it is P-004, bought from Acme Metals with a PO
  // line date on day 7.
  databases.Company().ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE K INTEGER = 0; DECLARE I VARCHAR(30); BEGIN "
      "INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURSYMBOL, CURCODES_ACTIVE) VALUES ('USD', 'Y', '$', 'T'); "
      "INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE) VALUES (1, 'USD', 1, CURRENT_DATE - 30); "
      "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs'); "
      "INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES ('Acme Metals', 'Active', 'USD'); "
      "INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES ('Birch Fasteners', 'Active', 'USD'); "
      "INSERT INTO MRPBATCH (MRPBATCH_ID, MRPBATCH_USERID, MRPBATCH_START, MRPBATCH_CURRSTATUS, MRPBATCH_CURRLEVEL) "
      "VALUES (12, 1, CURRENT_TIMESTAMP - 0.1, " + status + ", 1); "
      "INSERT INTO MRPLEVEL (MRPLEVEL_ID, MRPLEVEL_BATCHID, MRPLEVEL_STATUS, MRPLEVEL_LEVEL) VALUES (900, 12, " +
      status + ", 1); "
      "WHILE (K < 12) DO BEGIN I = IIF(" + status + " = 2, 'P-', 'M-') || LPAD(:K, 3, '0'); "
      "INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, UOM, SUPPLIER, CATEGORY) VALUES (:I, DECODE(MOD(:K, 4), 0, "
      "'Bracket, steel', 1, 'Hinge pin', 2, 'Cover plate', 'Hex bolt M10') || ' ' || :K, IIF(" + status +
      " = 2, 'P', 'M'), 'EA', IIF(MOD(:K, 3) = 0, 'Birch Fasteners', 'Acme Metals'), 'HARDWARE'); "
      "INSERT INTO MRPPLAN (MRPPLAN_ID, MRPPLAN_LEVELID, MRPPLAN_ITEMID, MRPPLAN_CONVERT, MRPPLAN_PLANQTY, "
      "MRPPLAN_ACTQTY, MRPPLAN_REQUIRED, MRPPLAN_SUPPLIER, MRPPLAN_GROUPNO, MRPPLAN_JOBTYPE, MRPPLAN_LEADTIME, "
      "MRPPLAN_USERLEADTIME, MRPPLAN_JOBDAYS, MRPPLAN_USERJOBDAYS, MRPPLAN_POLINEDATE, MRPPLAN_USERPOLINEDATE, "
      "MRPPLAN_USERJOBSTART, MRPPLAN_USERJOBFINISH, MRPPLAN_JOBSTART, MRPPLAN_JOBFINISH, MRPPLAN_PERIODEND) VALUES "
      "(:K + 1, 900, :I, MOD(:K, 2), 10 + :K * 5, 10 + :K * 5, DATEADD(:K + 5 DAY TO CURRENT_DATE), "
      "IIF(" + status + " = 2, IIF(MOD(:K, 3) = 0, 'Birch Fasteners', 'Acme Metals'), NULL), 0, "
      "IIF(" + status + " = 2, NULL, 'MAKE'), 5, 5, 3, 3, "
      "IIF(" + status + " = 2, DATEADD(:K + 3 DAY TO CURRENT_DATE), NULL), "
      "IIF(" + status + " = 2, DATEADD(:K + 3 DAY TO CURRENT_DATE), NULL), "
      "IIF(" + status + " = 2, NULL, DATEADD(:K DAY TO CURRENT_DATE)), "
      "IIF(" + status + " = 2, NULL, DATEADD(:K + 3 DAY TO CURRENT_DATE)), "
      "IIF(" + status + " = 2, NULL, DATEADD(:K DAY TO CURRENT_DATE)), "
      "IIF(" + status + " = 2, NULL, DATEADD(:K + 3 DAY TO CURRENT_DATE)), DATEADD(30 DAY TO CURRENT_DATE)); "
      "K = K + 1; END END");
  // Net Demand: the first line split in two. PO: prices from the supplier cards, one foreign-currency line
  // and one line without any price.
  if (!po) {
    databases.Company().ExecuteImmediate(
        "EXECUTE BLOCK AS BEGIN "
        "INSERT INTO MRPSPLIT (MRPSPLIT_ID, MRPSPLIT_PLANID, MRPSPLIT_QTY) VALUES (5001, 1, 6); "
        "INSERT INTO MRPSPLIT (MRPSPLIT_ID, MRPSPLIT_PLANID, MRPSPLIT_QTY) VALUES (5002, 1, 4); END");
  } else {
    databases.Company().ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN "
        "INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURSYMBOL, CURCODES_ACTIVE) VALUES ('EUR', 'N', 'E', 'T'); "
        "INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE) VALUES (2, 'EUR', 0.9, CURRENT_DATE - 30); "
        "INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES ('Euro Parts', 'Active', 'EUR'); "
        "UPDATE MRPPLAN SET MRPPLAN_SUPPLIER = 'Euro Parts' WHERE MRPPLAN_ID = 2; "
        "WHILE (K < 12) DO BEGIN "
        "IF (K <> 2) THEN INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE, USEFORMULA) SELECT 100 + :K, "
        "MRPPLAN_SUPPLIER, MRPPLAN_ITEMID, 2.5 + :K, CURRENT_DATE - 1, 'F' FROM MRPPLAN WHERE MRPPLAN_ID = :K + 1; "
        "INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, UOM, XQTY) SELECT 200 + :K, "
        "MRPPLAN_ITEMID, 'Supplier', MRPPLAN_SUPPLIER, 'SP-' || :K, IIF(:K = 4, 'BOX', 'EA'), IIF(:K = 4, 12, 1) "
        "FROM MRPPLAN WHERE MRPPLAN_ID = :K + 1; "
        "K = K + 1; END END");
  }
  auto ibo = std::make_unique<core::TdmVyx_IBO>();
  ibo->ConfigureConnection("", databases.CompanyPath());
  ibo->IB_Vyx_Connection.Connect();
  // The same number as MRPBATCH_USERID in the seeded batch, so the batch belongs to the current
  // user.
  shell::TLoginUtils::SetCurrentUserNum(1);
  int result = 1;
  {
    auto* form = coreui::TVyxForm::CreateSingleInstance<mrp::TfrmMRPMain>();
    form->SetLaunchResult(mrp::lrContinue);
    if (po) form->SetBounds(0, 0, 2280, 560);  // wide enough for the price columns
    form->memPlan_.SetRecNo(po ? 4 : 3);       // the split line, the foreign and the unpriced lines unselected
    form->Show();
    qtui::TQtApplication::Flush();
    result = qtui::GrabFormsToPng(app.Renderer(), {form}, output) ? 0 : 1;
    // Freed here so that the form is gone before ibo, which is destroyed when the function
    // returns.
    form->Free();
  }
  ui::Application().ProcessMessages();
  shell::TLoginUtils::SetCurrentUserNum(0);
  return result;
}
