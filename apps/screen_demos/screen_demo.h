#pragma once
// The frame of the demos that show one screen of a fresh company: the usage check, the Qt application, a
// fresh copy of the template databases with the System database registered as at login (user "ANN"), and
// the picture of the form the demo shows, which is closed afterwards.
// The demos are one program, brul_screen_demo; each demo is a program of its own name (a link to it), whose
// main body its file registers with BRUL_SCREEN_DEMO.
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/registry/sys_db_obj.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "testing/db_fixture.h"

namespace screen_demo {

// Makes `main` the main body of the demo program `name`; gives true.
bool Register(const char* name, int (*main)(int argc, char** argv));

// `show` fills the company and returns the shown form; the exit code is 0 when its picture was saved.
inline int Run(int argc, char** argv, const std::function<ui::TForm*(db::TDatabase& company)>& show) {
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
      ui::TForm* form = show(databases.Company());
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

}  // namespace screen_demo

#define BRUL_SCREEN_DEMO(name, main) \
  [[maybe_unused]] static const bool brul_screen_demo_registered = ::screen_demo::Register(#name, main)
