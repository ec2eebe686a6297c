// brul_report_form_demo OUTPUT.png [--designer]
// A report form on a fresh copy of the template databases with a stored template of three additional-information
// fields, as Qt shows it; with --designer the designer opened on that template through the form. Runs under any
// Qt platform (xvfb-run, offscreen).
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <string>

#include "apps/screen_demos/screen_demo.h"
#include "areas/reports/templates/rpt_form.h"
#include "areas/reports/templates/rpt_utils.h"
#include "core/data/modules/vyx_query_obj.h"
#include "apps/screen_demos/demo_databases.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/ui/reports/rep_design.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/report/report_designer.h"
#include "platform/report/designer.h"
#include "testing/db_fixture.h"

namespace report_form_demo {

namespace {

// A small report form, the template it prints from and the program that shows either the form or
// the designer. LabelTemplate builds a layout as text, and Main stores it under the class name
// TRptShelfLabel, adds the input fields and makes it the default before a form is created. In the
// plain run the form itself is photographed; with --designer, DesignTemplate leads to a window
// callback that takes the picture and sets the exit status.
class TRptShelfLabel : public reports::TRptForm {
 public:
  explicit TRptShelfLabel(ui::TComponent* owner = nullptr) : TRptForm(owner) {
    auto* label = new ui::TLabel(this);
    label->SetParent(pnlMain);
    label->SetCaption("Items from the current selection, one label each.");
    label->SetBounds(16, 16, 400, 20);
  }
  std::string GetReportTitle() const override { return "Stock Item Label"; }
};

// SetProperty names no component: it applies to the one added last, so each call must follow its
// own AddComponent. Text values carry their own single quotes inside the string, while the font
// style is a set in brackets.
std::string LabelTemplate() {
  rpt::TppReport report;
  rpt::TppDesigner designer(report);
  report.TitleBand().mmHeight = 14000;
  report.DetailBand().mmHeight = 10000;
  designer.AddComponent("TppLabel", report.TitleBand(), 2, 2, 80, 8);
  designer.SetProperty("Caption", "'Shelf Label'");
  designer.SetProperty("Font.Style", "[fsBold]");
  designer.AddComponent("TppLabel", report.DetailBand(), 2, 2, 30, 5);
  designer.SetProperty("Caption", "'Lot:'");
  designer.AddComponent("TppDBText", report.DetailBand(), 34, 2, 40, 5);
  designer.SetProperty("DataField", "'LOT_VAL'");
  return report.SaveToText();
}

}  // namespace

int Main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s OUTPUT.png [--designer]\n", argv[0]);
    return 2;
  }
  const std::string output = argv[1];
  const bool designer = argc > 2 && !std::strcmp(argv[2], "--designer");
  qtui::TQtApplication app(argc, argv);
  ui::Application().SetTitle("brul");
  // Stays at 1 if the designer callback is never reached, so a designer that did not open counts
  // as a failure.
  int status = 1;
  {
    testing_support::TempDatabases databases;
    try {
      core::TSysDBObj& sys = demos::ConnectDemoDatabases(databases);
      using reports::TRptUtils;
      // The id returned here ties the three fields and the default setting to this template. The
      // second template is stored for the same class, but its id is not kept and it gets no
      // fields.
      const double id = TRptUtils::CreateRTM("Shelf Labels", "TRptShelfLabel", "", 1, LabelTemplate());
      TRptUtils::CreateRTM("Bin Labels", "TRptShelfLabel", "", 1, LabelTemplate());
      TRptUtils::InsertAddInfo("LOT", "Lot", false, false, "", id);
      TRptUtils::InsertAddInfo("BIN", "Bin", false, true, "A-01", id);
      TRptUtils::InsertAddInfo("NOTE", "Note", true, true, "Handle with care", id);
      TRptUtils::SetDefaultRtm("TRptShelfLabel", sys.GetDBRegID(), id);

      auto* form = ui::Create<TRptShelfLabel>(&ui::Application());
      if (designer) {
        // The callback has to be installed before DesignTemplate is called. It captures by
        // reference, which holds because status and output outlive that call.
        coreui::SetReportDesignerWindow([&](coreui::TDMRepDesign& module) {
          qtui::TDesignerWindow window(*module.ReportDesigner.Designer);
          window.OnSave = module.ReportDesigner.OnCustomSaveDoc;
          window.resize(900, 600);
          // The timer is started before exec, whose event loop is what lets it fire. After 300 ms
          // it saves the picture and rejects the window, which ends exec; without the reject the
          // demo would wait for a user.
          QTimer::singleShot(300, [&] {
            status = window.grab().save(QString::fromStdString(output), "PNG") ? 0 : 1;
            window.reject();
          });
          window.exec();
        });
        form->DesignTemplate(id);
      } else {
        form->SetBounds(40, 40, 640, 420);
        form->Show();
        auto& m = form->memAddInfoInput_;
        // The value goes into the first input row, and Post ends the edit before the picture is
        // taken.
        m.First();
        m.Edit();
        m.FieldByName("Value").SetAsString("L-2026-114");
        m.Post();
        qtui::TQtApplication::Flush();
        status = qtui::GrabFormsToPng(app.Renderer(), {form}, output) ? 0 : 1;
      }
      form->Free();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      status = 1;
    }
    // Queries and the System database object are released after success and failure alike, while
    // the temporary databases still exist; those are destroyed at the end of this block.
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeSysDBObj();
  }
  if (status == 0) std::printf("%s\n", output.c_str());
  return status;
}

BRUL_SCREEN_DEMO(brul_report_form_demo, Main);

}  // namespace report_form_demo
