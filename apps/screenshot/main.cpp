// brul_screenshot_demo OUTPUT.png [--modal] [--grid] [--last] [--preview] [--designer]
// Shows the sample customer screen on a fresh copy of the template company database and saves a picture of
// it: --modal with a modal question over it, --grid the item list of a 1,000,000-row query instead
// (--last: scrolled to its last row with Ctrl+End), --preview and --designer a sample report in the
// print preview or the report designer. Runs under any Qt platform (xvfb-run, offscreen).
#include <QKeyEvent>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/qt/grab.h"
#include "platform/qt/grid_peer.h"
#include "apps/screenshot/report_demo.h"
#include "platform/qt/qt_application.h"
#include "testing/db_fixture.h"
#include "testing/ui/sample_forms.h"

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s OUTPUT.png [--modal] [--grid] [--last] [--preview] [--designer]\n", argv[0]);
    return 2;
  }
  std::string output = argv[1];
  bool modal = false, grid = false, last = false, preview = false, designer = false;
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--modal")) modal = true;
    else if (!std::strcmp(argv[i], "--grid")) grid = true;
    else if (!std::strcmp(argv[i], "--last")) last = true;
    else if (!std::strcmp(argv[i], "--preview")) preview = true;
    else if (!std::strcmp(argv[i], "--designer")) designer = true;
  }
  qtui::TQtApplication app(argc, argv);
  ui::Application().SetTitle("brul");
  if (preview || designer) {
    bool saved = ReportDemo(output, designer);
    if (saved) std::printf("%s\n", output.c_str());
    return saved ? 0 : 1;
  }
  testing_support::TempDatabases databases;
  int status = 1;
  try {
    testing_support::TEventLog log;
    if (grid) {
      testing_support::CreateNumbers(databases.Company());
      auto* form = ui::Application().CreateForm<testing_support::TfrmSampleBigList>();
      form->Show();
      qtui::TQtApplication::Flush();
      if (last) {
        auto* peer = dynamic_cast<qtui::TGridPeer*>(app.Renderer().PeerOf(form->grdBig));
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(peer->View(), &end);
      }
      form->sbMain->SetPanelText(1, std::to_string(form->qryBig.RowsRead()) + " rows read, row " +
                                        std::to_string(form->grdBig->FocusedRow() + 1));
      status = qtui::GrabFormsToPng(app.Renderer(), {form}, output) ? 0 : 1;
    } else {
      testing_support::CreateSampleCustomers(databases.Company());
      auto* form = ui::Application().CreateForm<testing_support::TfrmSampleCustomer>(log);
      form->Show();
      form->edtSearch->UserType("Ac");
      if (!modal) {
        status = qtui::GrabFormsToPng(app.Renderer(), {form}, output) ? 0 : 1;
      } else {
        auto* dialog = ui::Create<testing_support::TdlgSampleConfirm>(form);
        // The picture is taken while ShowModal's loop runs, then the dialog is answered.
        QTimer::singleShot(100, [&] {
          status = qtui::GrabFormsToPng(app.Renderer(), {form, dialog}, output) ? 0 : 1;
          dialog->btnCancel->UserClick();
        });
        dialog->ShowModal();
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    status = 1;
  }
  if (status == 0) std::printf("%s\n", output.c_str());
  // Forms go before the databases they read.
  while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
  return status;
}
