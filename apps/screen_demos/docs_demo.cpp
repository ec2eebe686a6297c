// brul_service_docs_demo OUTPUT.png [--wizard]
// The document list of a job with its own and inherited documents, or with --wizard the attachment wizard
// on its first page, on a fresh copy of the template databases. Runs under any Qt platform.
#include <cstdio>
#include <cstring>
#include <string>

#include "apps/screen_demos/screen_demo.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/ui/docs/job_docs.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "testing/db_fixture.h"

namespace docs_demo {

// Runs its own sequence instead of the shared demo runner: it checks the arguments, starts Qt,
// seeds temporary databases, builds either the job's document list or the wizard, and grabs it to
// the PNG. The exit code is 2 for wrong usage, 1 for a failure and 0 once the picture is written.
int Main(int argc, char** argv) {
  // An option in first place is refused too, so "--wizard" without an output path gives the usage
  // text instead of a file of that name.
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s OUTPUT.png [--wizard]\n", argv[0]);
    return 2;
  }
  const std::string output = argv[1];
  const bool wizard = argc > 2 && !std::strcmp(argv[2], "--wizard");
  qtui::TQtApplication app(argc, argv);
  ui::Application().SetTitle("brul");
  // Stays 1 until the grab reports success.
  int status = 1;
  {
    // The inner block ends the databases' life before the Qt application's, which was created
    // earlier.
    testing_support::TempDatabases databases;
    try {
      db::TDatabase& db = databases.Company();
      db.Execute("INSERT INTO DOCSTORE (DOCSTORE_ID, DOCSTORE_DESC, DOCSTORE_FILENAME, DOCSTORE_SIZE) VALUES (7, "
                 "'Pump manual', 'pump-manual.pdf', 482000)");
      db.Execute("INSERT INTO DOCSTORE (DOCSTORE_ID, DOCSTORE_DESC, DOCSTORE_FILENAME, DOCSTORE_SIZE) VALUES (8, "
                 "'Paint specification', 'paint-spec.docx', 36000)");
      // Each string is a complete VALUES list in the column order of the INSERT below. Row 3 has
      // no path but names DOCSTORE row 7, while the others carry -1 there. The doubled backslashes
      // are C++ escapes, so the first path reaches the database as
      // \\fileserver\drawings\J-1042.pdf.
      const char* rows[] = {
          "(1, 'J-1042', 'Assembly drawing', '\\\\fileserver\\drawings\\J-1042.pdf', NULL, 1, -1)",
          "(2, 'J-1042', 'Customer terms', 'https://acme.example/terms', 'FromCust', 2, -1)",
          "(3, 'J-1042', 'Pump manual', NULL, 'FromItem', 3, 7)",
          "(4, 'J-1042', 'Colour chart', '\\\\fileserver\\specs\\ral.pdf', 'FromDesc', 1, -1)",
          "(5, 'J-1042', 'old test report', 'C:\\reports\\test.doc', NULL, 0, -1)"};
      for (const char* r : rows)
        db.Execute(std::string("INSERT INTO JOBDOC (JOBDOC_ID, JOBDOC_JOBNO, DESCRIPT, DIREC, DOCFROM, JOBDOC_DOCTYPE, "
                               "JOBDOC_DOCSTOREID) VALUES ") + r);
      ui::TForm* shown = nullptr;
      if (wizard) {
        auto* dialog = ui::Create<coreui::TfrmAttachmentDlg>(&ui::Application());
        dialog->InitDialog();
        dialog->cbxEmbeddedDocFilter->SetText("Job Docs");
        dialog->LoadAttachment({0, "", -1});
        dialog->SetBounds(40, 40, 640, 420);
        shown = dialog;
      } else {
        auto* screen = ui::Create<coreui::TfrmJobDoc>(&ui::Application());
        screen->SetBounds(40, 40, 760, 360);
        // The key equals JOBDOC_JOBNO in all five rows.
        screen->SetRecordKey("J-1042");
        shown = screen;
      }
      shown->Show();
      qtui::TQtApplication::Flush();
      // The grab needs the live form, so it comes after Show and Flush and before Free.
      status = qtui::GrabFormsToPng(app.Renderer(), {shown}, output) ? 0 : 1;
      shown->Free();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      status = 1;
    }
    // Outside the try, so it runs after an exception as well, and while the databases still exist.
    core::TVyxQueryObj::ReleaseAllQueries();
  }
  if (status == 0) std::printf("%s\n", output.c_str());
  return status;
}

BRUL_SCREEN_DEMO(brul_service_docs_demo, Main);

}  // namespace docs_demo
