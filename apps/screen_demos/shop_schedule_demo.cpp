// brul_shop_schedule_demo OUTPUT.png [master|dispatch|workcentre|analysis]
// The shop schedules of a small shop, as Qt draws them, on a fresh copy of the template databases: the master
// job schedule in the print preview of its own layout (master), the dispatch list of the MILL work centre with
// its labour-entry lines (dispatch), the work-centre schedule on MILL with its queue, capacity and load
// (workcentre), or the Items tab of an MRP analysis code whose analysis is in progress, two of its items
// reviewed (analysis). Runs under any Qt platform (xvfb-run, offscreen).
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "apps/screen_demos/preview_shot.h"
#include "apps/screen_demos/screen_demo.h"
#include "areas/mrp/schedule/master_job_schedule.h"
#include "areas/mrp/schedule/work_centre_schedule.h"
#include "areas/mrp/settings/mrp_analysis_codes.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/ui/reports/report_routines.h"
#include "platform/qt/report/report_preview.h"

namespace shop_schedule_demo {

// Seeds a small shop, then opens one of four schedule views on it and saves a picture. Main starts
// Qt, points the application at a temporary folder, fills the company database through Shop and
// connects a TdmVyx_IBO to it before a form is opened. The analysis and workcentre modes grab the
// form itself, while dispatch and master go through SavePreview, which prints and saves the
// preview instead. The form is freed before the queries, the connection and the databases go, and
// the exit code is 0 only when a picture was saved.
void Shop(db::TDatabase& company) {
  // Job dates count from CURRENT_DATE, so the schedule stays current on whatever day the demo
  // runs: J2041 spans today to day 6 and is needed on day 9. J2041 and J2042 are pegged to the two
  // sales orders, J2043 to none. MILL gets one stage each of J2041 and J2043, so its queue has
  // more than one entry; J2042 has no stages.
  for (const char* sql : {
           "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders')",
           "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MK', 'Make Jobs')",
           "INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, CUSTNAME, JOBNAME) VALUES ('SO1001', 'SO', 'RELEASED', "
           "'Harbour Marine Ltd', 'Conveyor line')",
           "INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, CUSTNAME, JOBNAME) VALUES ('SO1002', 'SO', 'RELEASED', "
           "'Northfield Foods', 'Spare rollers')",
           "INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, JOBNAME, PEGGEDTO, STARDATE, ENDDATE, NEEDDATE) VALUES "
           "('J2041', 'MK', 'RELEASED', 'Conveyor 1 m sections', 'SO1001', CURRENT_DATE, CURRENT_DATE + 6, "
           "CURRENT_DATE + 9)",
           "INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, JOBNAME, PEGGEDTO, STARDATE, ENDDATE, NEEDDATE) VALUES "
           "('J2042', 'MK', 'NEW', 'Rollers 50 mm', 'SO1002', CURRENT_DATE + 2, CURRENT_DATE + 5, CURRENT_DATE + 7)",
           "INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, JOBNAME, STARDATE, ENDDATE, NEEDDATE) VALUES ('J2043', 'MK', "
           "'RELEASED', 'Side brackets for stock', CURRENT_DATE + 1, CURRENT_DATE + 3, CURRENT_DATE + 12)",
           "INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, THOURSDAY, JHOURSDAY) VALUES ('MILL', 'Milling', 16, 14)",
           "INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, THOURSDAY, JHOURSDAY) VALUES ('PAINT', 'Paint shop', 8, 8)",
           "INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, PROCESS_ID, SATAUS, SETUPHOURS, ORDERQTY, "
           "STARTQTY, UTILIZATION, PARTSHOUR, BACKFLUSH) VALUES (1, 'J2041', '10', 'MILL', 'CUT', 'Started', 1.5, 12, "
           "12, 1, 4, 'F')",
           "INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, PROCESS_ID, SATAUS, SETUPHOURS, ORDERQTY, "
           "STARTQTY, UTILIZATION, PARTSHOUR, BACKFLUSH) VALUES (2, 'J2041', '20', 'PAINT', 'SPRAY', 'Open', 0.5, 12, "
           "12, 1, 6, 'F')",
           "INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, PROCESS_ID, SATAUS, SETUPHOURS, ORDERQTY, "
           "STARTQTY, UTILIZATION, PARTSHOUR, BACKFLUSH) VALUES (3, 'J2043', '10', 'MILL', 'DRILL', 'Ready', 0.75, "
           "40, 40, 1, 10, 'F')",
           "INSERT INTO JOBLABORSETTINGS (SETUP_ENTRY_MODE, COMPLETIONS_MODE, STD_WORKER_REQD, WCDISPATCH_LABORLINES, "
           "WCDISPATCH_LABORLINES_NUM) VALUES ('A', 'Q', 'F', 'T', 2)",
       })
    company.Execute(sql);
}

// The code BEARINGS in the middle of its review, and the Items tab of the analysis codes screen on it.
ui::TForm* AnalysisInProgress(db::TDatabase& company) {
  // BEARINGS is due today and has status 1; STEEL sets no status and is due in 40 days, so the two
  // codes differ in the list.
  for (const char* sql : {
           "INSERT INTO MRPSETAN (MRPSETAN_ID, MRPSETAN_CODE, MRPSETAN_DESC, MRPSETAN_MORP, MRPSETAN_STATUS, "
           "MRPSETAN_FREQ, MRPSETAN_NEXTDATE) VALUES (1, 'BEARINGS', 'Bought-in bearings and rollers', 'P', 1, 1, "
           "CURRENT_DATE)",
           "INSERT INTO MRPSETAN (MRPSETAN_ID, MRPSETAN_CODE, MRPSETAN_DESC, MRPSETAN_MORP, MRPSETAN_FREQ, "
           "MRPSETAN_NEXTDATE) VALUES (2, 'STEEL', 'Bar and plate', 'P', 2, CURRENT_DATE + 40)",
       })
    company.Execute(sql);
  // Code, description and completed flag. The flag is text so that one array type can hold all
  // three, and std::stoi turns it into a number on insert.
  const char* const items[][3] = {{"BRG-6204", "Bearing 6204", "1"},
                                  {"BRG-6206", "Bearing 6206", "1"},
                                  {"ROLLER-50", "Roller, 50 mm", "0"},
                                  {"SHAFT-20", "Shaft, 20 mm", "0"}};
  // Incremented before use, so the four rows get the ids 11 to 14.
  int id = 10;
  for (const auto& item : items) {
    company.Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, ITEM_ORDERPOLICY) VALUES (?, ?, 'P', 1)",
                    {std::string(item[0]), std::string(item[1])});
    // The fixed 1 is the MRPSETAN_ID of BEARINGS and ties each item to that code.
    company.Execute("INSERT INTO MRPSETAN_ITEM (MRPSETAN_ITEM_ID, MRPSETAN_ITEM_MASTID, MRPSETAN_ITEM_ITEMCODE, "
                    "MRPSETAN_ITEM_COMPLETE) VALUES (?, 1, ?, ?)",
                    {++id, std::string(item[0]), std::stoi(item[2])});
  }
  mrp::TfrmMRPAnalysisCodes::ShowCodes();
  mrp::TfrmMRPAnalysisCodes* form = mrp::TfrmMRPAnalysisCodes::Instance();
  form->qryCodes.Locate("MRPSETAN_CODE", std::string("BEARINGS"));
  form->pgcMain->SetActivePage(form->tsItems);
  // The page is set from code, so its change handler is called here directly and does not depend
  // on SetActivePage raising it.
  form->pgcMainChange();
  return form;
}

// Prints through `print` and saves the preview window it opens.
bool SavePreview(const std::function<void()>& print, const std::string& output) {
  qtui::InstallReportDevices();
  // These settings are shared by the program, so they are reset before the preview is switched on;
  // otherwise choices of an earlier print could carry over.
  coreui::ReportPrintSettings() = {};
  coreui::ReportPrintSettings().ShowPreview = true;
  const bool saved = screen_demo::SavePreviewWhilePrinting(print, output, 1200, 900);
  // Lets pending messages run while the form that printed still exists, since the callers free it
  // right after this returns.
  ui::Application().ProcessMessages();
  return saved;
}

int Main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[2] : "master";
  // A leading dash is read as an option rather than a file name, and ends the run with code 2
  // before Qt or a database is started.
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s OUTPUT.png [master|dispatch|analysis]\n", argv[0]);
    return 2;
  }
  const std::string output = argv[1];
  qtui::TQtApplication app(argc, argv);
  ui::Application().SetTitle("brul");
  const std::string folder = testing_support::MakeTempFolder("brul-shop-schedule-demo");
  ui::Application().SetExeName(folder + "/brulmain");
  bool saved = false;
  {
    // At the end of this scope the destructors run in reverse: ibo goes before the databases it is
    // connected to, and both go before the folder is removed.
    testing_support::TempDatabases databases;
    Shop(databases.Company());
    core::TdmVyx_IBO ibo;
    ibo.ConfigureConnection("", databases.CompanyPath());
    ibo.IB_Vyx_Connection.Connect();
    if (mode == "analysis") {
      ui::TForm* form = AnalysisInProgress(databases.Company());
      // Pending Qt work is finished before the grab, so that the picture does not catch a
      // half-drawn form.
      qtui::TQtApplication::Flush();
      saved = qtui::GrabFormsToPng(app.Renderer(), {form}, output);
      form->Free();
    } else if (mode == "workcentre") {
      mrp::TfrmWorkCentreScheduling::ShowWorkCentreSchedule();
      mrp::TfrmWorkCentreScheduling* form = mrp::TfrmWorkCentreScheduling::Instance();
      form->SelectWorkCentre("MILL");
      qtui::TQtApplication::Flush();
      saved = qtui::GrabFormsToPng(app.Renderer(), {form}, output);
      form->Free();
    } else if (mode == "dispatch") {
      mrp::TfrmWorkCentreScheduling::ShowWorkCentreSchedule();
      mrp::TfrmWorkCentreScheduling* form = mrp::TfrmWorkCentreScheduling::Instance();
      form->SelectWorkCentre("MILL");
      // The lambda holds a plain pointer, so the form may be freed only after SavePreview has
      // returned.
      saved = SavePreview([form] { form->DispatchList(); }, output);
      form->Free();
    } else {
      // This branch takes master and any other word, so an unknown mode prints the master
      // schedule.
      mrp::TfrmMasterJobSchedule::ShowMasterJobSchedule(mrp::TfrmMasterJobSchedule::mdMasterJobs);
      mrp::TfrmMasterJobSchedule* form = mrp::TfrmMasterJobSchedule::Instance();
      saved = SavePreview([form] { form->BitBtn1Click(); }, output);
      form->Free();
    }
    // Has to come while the connection and the databases still exist, hence inside the scope.
    core::TVyxQueryObj::ReleaseAllQueries();
  }
  ui::Application().SetExeName("");
  std::filesystem::remove_all(folder);
  if (saved) std::printf("%s\n", output.c_str());
  return saved ? 0 : 1;
}

BRUL_SCREEN_DEMO(brul_shop_schedule_demo, Main);

}  // namespace shop_schedule_demo
