// brulrpt TOKEN "server:path" CODE [KEY]: one report window of the company, started by brulmain.
// "--screenshot FILE" (anywhere) saves a picture of the window once it shows and ends the run;
// "--screenshot-preview FILE" prints instead and saves a picture of the preview's first page.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

#include "apps/brulrpt/rpt_program.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/regional_formats.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/report/report_preview.h"
#include "platform/ui/model/application.h"

namespace {

bool AnyWindowShown() {
  ui::TApplication& app = ui::Application();
  for (int i = 0; i < app.FormCount(); ++i)
    if (ui::TForm* form = app.Forms(i); form->Visible() && !form->Parent()) return true;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = widget->windowType();
    if (widget->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen) return true;
  }
  return false;
}

// The program ends with its last window, whichever it is and however it went (Exit, the close box, the window
// manager): a runner left without a window would stay behind every report run, unseen.
class TLastWindowWatch : public QObject {
 public:
  TLastWindowWatch() { qApp->installEventFilter(this); }
  ~TLastWindowWatch() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((event->type() == QEvent::Hide || event->type() == QEvent::Close) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow() && !pending_) {
      pending_ = true;
      // Once the loop is back: a window that only hid to open again, or the next one opening, keeps the run.
      QTimer::singleShot(0, this, [this] {
        pending_ = false;
        if (!AnyWindowShown()) ui::Application().Terminate();
      });
    }
    return false;
  }

 private:
  bool pending_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  auto [args, screenshot, menuItem, previewShot] = qtui::ParseScreenshotArgs(argc, argv);
  qtui::TQtApplication app(argc, argv);
  // Every date the program shows reads in the user's regional form.
  core::ApplyRegionalDateForm();
  ui::Application().SetMainThread();
  qtui::InstallReportDevices();
  core::UseDialogsForErrorBox();
  int status = 1;
  {
    TLastWindowWatch lastWindow;
    brulrpt::TReportRunner runner;
    if (runner.Start(args)) {
      if (!screenshot.empty()) {
        QTimer::singleShot(300, [&] {
          ui::TForm* window = runner.Window();
          if (!qtui::GrabFormsToPng(app.Renderer(), {window}, screenshot)) status = 2;
          window->Close();
        });
      }
      if (!previewShot.empty()) {
        QTimer::singleShot(300, [&] {
          auto* window = dynamic_cast<brulrpt::TfrmReportWindow*>(runner.Window());
          QTimer::singleShot(1500, [&] {
            QWidget* preview = QApplication::activeModalWidget();
            if (!preview || !preview->grab().save(QString::fromStdString(previewShot))) status = 2;
            if (preview) preview->close();
          });
          if (window) window->btnPrint->Click();
          runner.Window()->Close();
        });
      }
      runner.Run();
    }
    if (status != 2) status = runner.ExitCode();
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    core::TVyxQueryObj::ReleaseAllQueries();
  }
  return status;
}
