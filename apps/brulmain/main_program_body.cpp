#include "apps/brulmain/main_program_body.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/brulmain/install_areas.h"
#include "areas/sales/sales_commands.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/logon_dialog.h"
#include "areas/shell/startup/main_program.h"
#include "areas/shell/startup/shell_globals.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/data/settings/regional_formats.h"
#include "core/ui/grid/form_outputer.h"
#include "core/ui/reports/rep_design.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/report/report_designer.h"
#include "platform/qt/report/report_preview.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace {

// The run with its windows on the screen. With a screenshot file the run photographs a window and ends:
// the logon dialog, or, when BRUL_ADMIN_PASSWORD is set, the main window after the administrator's login
// (the password comes from the environment so that it never shows on a command line). With a menu item
// command named too (--screenshot-menu mnustock), that command runs first and its window is photographed.
class TScreenMainProgram : public shell::TMainProgram {
 public:
  TScreenMainProgram(qtui::TQtApplication& app, std::string screenshot, std::string menuItem, TMainWindowDriver driver)
      : app_(app), screenshot_(std::move(screenshot)), menuItem_(std::move(menuItem)), driver_(std::move(driver)) {}
  bool ScreenshotSaved = false;
  int DriverStatus = 1;

 protected:
  void BeforeLogin() override {
    if (screenshot_.empty() && !driver_) return;
    const char* password = std::getenv("BRUL_ADMIN_PASSWORD");
    const std::string adminPassword = password ? password : "";
    auto* timer = new QTimer(&app_);
    timer->setInterval(200);
    QObject::connect(timer, &QTimer::timeout, [this, timer, adminPassword] {
      if (auto* dialog = dynamic_cast<shell::TdlgLogon*>(ui::Application().FindForm("TdlgLogon"));
          dialog && dialog->Visible()) {
        if (adminPassword.empty()) {
          timer->stop();
          Save({dialog});
          dialog->bbnCancel->UserClick();
        } else if (!loginTyped_) {
          loginTyped_ = true;
          dialog->edtUN->UserReplaceText("ADMIN");
          dialog->edtPW->UserReplaceText(adminPassword);
          dialog->bbnOK->UserClick();
        }
        return;
      }
      shell::TfrmAppMain* main = shell::AppMain();
      if (!main || !main->Visible()) return;
      // A few turns of the loop after it shows, so that it is painted.
      if (++shownTicks_ < 5) return;
      if (driver_) {
        // A new company opens the activation window first: it goes, unsaved, and the driver starts once its
        // loop has ended.
        if (std::ranges::any_of(VisibleForms(), [](ui::TForm* form) { return form->IsModal(); })) {
          CancelModalForms();
          return;
        }
        timer->stop();
        // Its own turn of the loop, as a menu command runs; the run ends with it.
        QTimer::singleShot(0, &app_, [this] {
          DriverStatus = driver_();
          EndRun();
        });
        return;
      }
      ui::TForm* shot = main;
      if (!menuItem_.empty()) {
        if (shownTicks_ == 5) {
          // Its own turn of the loop: a window that runs modally must not hold up this timer.
          // A new company opens the activation window first; it goes, unsaved, to make way.
          CancelModalForms();
          before_ = VisibleForms();
          if (const shell::TMenuCommand* command = shell::FindMenuCommand(menuItem_))
            QTimer::singleShot(0, &app_, [command] {
              try {
                (*command)(nullptr);
              } catch (const std::exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
              }
            });
          else if (ui::TMenuItem* item = main->Menu() ? main->Menu()->FindItem(menuItem_) : nullptr)
            // An item of the main window's own (the Startup item): its click.
            QTimer::singleShot(0, &app_, [item] { item->UserClick(); });
          return;
        }
        if (shownTicks_ < 10) return;
        shot = NewWindow(main);
      }
      timer->stop();
      Save({shot});
      EndRun();
    });
    timer->start();
  }

 private:
  void Save(const std::vector<ui::TForm*>& forms) {
    ScreenshotSaved = qtui::GrabFormsToPng(app_.Renderer(), forms, screenshot_);
    std::printf("%s%s\n", ScreenshotSaved ? "" : "could not save ", screenshot_.c_str());
    std::fflush(stdout);
  }
  // The run ends here: boxes still open are dismissed and the exit question is not asked.
  static void EndRun() {
    shell::LoginCancelled = true;
    ui::Application().Terminate();
    CancelModalForms();
  }
  // Ends every modal loop running (their windows close once this turn of the loop is over). Closing the
  // windows here instead would wait for ever: a modal window hides only after its loop has ended.
  static void CancelModalForms() {
    for (ui::TForm* form : VisibleForms())
      if (form->IsModal() && form->ModalResult() == ui::mrNone) form->SetModalResult(ui::mrCancel);
  }
  static std::vector<ui::TForm*> VisibleForms() {
    std::vector<ui::TForm*> forms;
    for (int i = 0; i < ui::Application().FormCount(); ++i)
      if (ui::TForm* form = ui::Application().Forms(i); form->Visible()) forms.push_back(form);
    return forms;
  }
  // The window the command opened, else the one it brought to the front, else the main window.
  ui::TForm* NewWindow(ui::TForm* main) const {
    for (ui::TForm* form : VisibleForms())
      if (std::find(before_.begin(), before_.end(), form) == before_.end()) return form;
    if (ui::TForm* active = ui::Application().ActiveForm(); active && active != main && active->Visible()) return active;
    return main;
  }
  std::vector<ui::TForm*> before_;
  qtui::TQtApplication& app_;
  std::string screenshot_, menuItem_;
  TMainWindowDriver driver_;
  bool loginTyped_ = false;
  int shownTicks_ = 0;
};

}  // namespace

int MainProgramBody(int argc, char** argv, TMainWindowDriver driver) {
  auto [args, screenshot, menuItem, previewShot] = qtui::ParseScreenshotArgs(argc, argv);
  qtui::TQtApplication app(argc, argv);
  // Every date the program shows reads in the user's regional form.
  core::ApplyRegionalDateForm();
  ui::Application().SetMainThread();
  // Reports preview, print and design in windows of their own.
  qtui::InstallReportDevices();
  coreui::SetReportDesignerWindow([](coreui::TDMRepDesign& module) {
    if (!module.ReportDesigner.Designer) return;
    // The designer's activation (icon, the layout warning) runs once its window is up.
    QTimer::singleShot(0, [&module] { module.ReportDesignerActivate(); });
    qtui::ShowReportDesigner(*module.ReportDesigner.Designer, module.ReportDesigner.OnCustomSaveDoc,
                             module.ReportDesigner.MergedMenu,
                             [&module](std::function<void(const std::string&)> command) {
                               module.ReportDesigner.FileCommand = std::move(command);
                             });
  });
  coreui::SetReportPageSetupDialog([](rpt::TppReport& report) {
    return qtui::EditPageSetup(report.PrintSetup, QApplication::activeWindow());
  });
  coreui::SetPrintPreviewHandler([](rpt::TppPreview& preview) {
    qtui::TPreviewWindow window(preview, QApplication::activeWindow());
    window.exec();
  });
  int status = 1;
  {
    InstallAreaCommands();
    const bool driven = static_cast<bool>(driver);
    TScreenMainProgram program(app, screenshot, menuItem, std::move(driver));
    program.AfterMainWindow = [](shell::TMainProgram&) { sales::CreateJobsForm(); };
    try {
      status = program.Run(args);
    } catch (const std::exception& e) {
      ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
      status = 1;
    }
    if (!screenshot.empty()) status = program.ScreenshotSaved ? 0 : 1;
    if (driven) status = program.DriverStatus;
    // Windows go before the databases they read, the held queries before their connections.
    shell::FreeAllWindows();
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeLedgerSettings();
    core::FreeTaxSettings();
  }
  core::FreeSysDBObj();
  return status;
}
