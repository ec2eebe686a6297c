/*
 * Fills a sample shop with two work centres, twelve jobs and their stages, then opens either the
 * work-centre schedule on MILL or the job schedule and grabs it to the PNG. The seeding comes
 * first, then the data module's connection, then the form. Both branches hand their window over
 * through one base pointer, so the grab and the clean-up are shared.
 */
#include "apps/screenshot/shop_schedule_demo.h"

#include <memory>

#include "areas/mrp/schedule/job_schedule.h"
#include "areas/mrp/schedule/work_centre_schedule.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "testing/db_fixture.h"

int ShopScheduleDemo(qtui::TQtApplication& app, testing_support::TempDatabases& databases, const std::string& output,
                     bool workCentre) {
  // One server-side block adds an item, a job, two job lines and two stages per pass. For K = 3
  // these are BRK-003 and J0004, line keys 10 and 11, stage keys 31 and 32; the multipliers 3 and
  // 10 keep keys of different passes apart. MOD(3, 4) = 3 makes that job NEW, as for K = 7 and 11,
  // and the other nine are RELEASED. Its start is three days ago, its end tomorrow and its need
  // date two days ago. Dates count from CURRENT_DATE, so the picture varies with the day it is
  // taken.
  databases.Company().ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE K INTEGER = 0; DECLARE J VARCHAR(10); DECLARE I VARCHAR(30); BEGIN "
      "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs'); "
      "INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, THOURSDAY, JHOURSDAY, BUFFERDAYS) VALUES ('MILL', "
      "'Milling', 16, 8, 3); "
      "INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, THOURSDAY, JHOURSDAY, BUFFERDAYS, WC_QCONTROL) VALUES "
      "('PAINT', 'Paint shop', 8, 8, 1, 'T'); "
      "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, QTYONHAND) VALUES ('STEEL', 'Steel bar', 'EA', 'P', 60); "
      "WHILE (K < 12) DO BEGIN J = 'J' || LPAD(:K + 1, 4, '0'); I = 'BRK-' || LPAD(:K, 3, '0'); "
      "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, QTYONHAND, MAKETOORDER, ITEM_ORDERPOLICY) VALUES (:I, "
      "DECODE(MOD(:K, 3), 0, 'Bracket, steel', 1, 'Cover plate', 'Hinge arm') || ' ' || :K, 'EA', 'M', 0, 'F', "
      "MOD(:K, 3)); "
      "INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, STARDATE, ENDDATE, NEEDDATE, RELEDATE, JOBNAME, JOBS_JOBDAYS) "
      "VALUES (:J, 'MAKE', IIF(MOD(:K, 4) = 3, 'NEW', 'RELEASED'), CURRENT_DATE + :K - 6, CURRENT_DATE + :K - 2, "
      "CURRENT_DATE + 2 * :K - 8, CURRENT_DATE - 10, 'Batch ' || :K, 2.5); "
      "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, INOUT, PRIMOUT, REFID, DESCRIPT, UNIT, QTY, ACTQTY, "
      "REQDATE) VALUES (3 * :K + 1, :J, 1, 'Stock', 'Output', 'T', :I, 'Bracket', 'EA', 10 + :K, MOD(:K, 3), "
      "CURRENT_DATE + 5); "
      "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, INOUT, REFID, QTY, ACTQTY, REQDATE) VALUES (3 * :K + "
      "2, :J, 2, 'Stock', 'Input', 'STEEL', 8, IIF(MOD(:K, 2) = 0, 8, 0), CURRENT_DATE); "
      "INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, PROCESS_ID, SATAUS, SETUPHOURS, ORDERQTY, "
      "UTILIZATION, PARTSHOUR, QTYDAYS, ISOUTSIDE, BACKFLUSH) VALUES (10 * :K + 1, :J, '10', 'MILL', 'CUT', "
      "DECODE(MOD(:K, 4), 0, 'Started', 1, 'Ready', 2, 'Next', 'New'), 1.5, 10 + :K, 1, 4, 1, 'F', 'F'); "
      "INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, PROCESS_ID, SATAUS, SETUPHOURS, ORDERQTY, "
      "UTILIZATION, PARTSHOUR, QTYDAYS, ISOUTSIDE, BACKFLUSH) VALUES (10 * :K + 2, :J, '20', 'PAINT', 'COAT', "
      "IIF(MOD(:K, 4) = 3, 'New', 'Open'), 0.5, 10 + :K, 1, 8, 1, 'F', 'F'); "
      "K = K + 1; END END");
  // Opens the seeded database by path and stays alive until the function returns, so the schedule
  // form is freed while the connection object still exists.
  auto ibo = std::make_unique<core::TdmVyx_IBO>();
  ibo->ConfigureConnection("", databases.CompanyPath());
  ibo->IB_Vyx_Connection.Connect();
  int result = 1;
  ui::TForm* form = nullptr;
  if (workCentre) {
    // The show call comes first because Instance() is how the window it opened is reached. The
    // work centre is then chosen by the name seeded above.
    mrp::TfrmWorkCentreScheduling::ShowWorkCentreSchedule();
    auto* wc = mrp::TfrmWorkCentreScheduling::Instance();
    wc->SelectWorkCentre("MILL");
    form = wc;
  } else {
    mrp::TfrmRescheduleJobs::ShowJobSchedule("");
    form = mrp::TfrmRescheduleJobs::Instance();
  }
  // From here on, form must point to a live window, whichever branch ran: it is grabbed and then
  // freed. The result is stored before that, since the form cannot be used after Free().
  qtui::TQtApplication::Flush();
  result = qtui::GrabFormsToPng(app.Renderer(), {form}, output) ? 0 : 1;
  form->Free();
  ui::Application().ProcessMessages();
  return result;
}
