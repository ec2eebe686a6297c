// The archive viewer: a document ArchiveReport kept is shown again page for page; what is not an archive
// gives an error box and shows nothing.
#include "areas/service/archive_viewer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "areas/shell/mainwin/menu_commands.h"
#include "areas/service/service_commands.h"
#include "core/data/modules/error_box.h"
#include "core/ui/grid/form_outputer.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "platform/db/mem_data.h"
#include "platform/report/archive_device.h"
#include "platform/report/components.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace {

// A listing of 30 rows, twenty to a page: two pages.
struct TwoPageListing {
  // Wires the rows to the pipeline and the pipeline to the report, which reads them when it
  // prints.
  TwoPageListing() {
    data.FieldDefs.Add("LINE", db::TFieldType::ftString, 20);
    data.CreateDataSet();
    for (int i = 1; i <= 30; ++i) {
      data.Append();
      data.FieldByName("LINE").SetAsString("Line " + std::to_string(i));
      data.Post();
    }
    pipe.DataSet = &data;
    report.Name = "ppListing";
    report.AddPipeline(&pipe);
    report.SetDataPipeline(&pipe);
    // Heights are in thousandths of a millimetre, so a row takes 12 mm and twenty rows 240 mm; a
    // lower band would fit more rows and change the page count the test expects.
    report.DetailBand().mmHeight = 12000;
    auto& text = report.DetailBand().Add<rpt::TppDBText>("ppLine");
    text.DataField = "LINE";
    text.mmWidth = 40000;
    text.mmHeight = 5000;
  }
  // Declared first so that it is destroyed last, because the pipeline and the report hold pointers
  // into the members above them.
  db::TMemData data;
  rpt::TppDBPipeline pipe{"ppRows"};
  rpt::TppReport report;
};

class ArchiveViewer : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // Stands in for the preview window and keeps the texts of every page, counted from 1, so that
    // a test can compare what would have been displayed.
    previous_ = coreui::SetPrintPreviewHandler([this](rpt::TppPreview& preview) {
      ++previews;
      for (int p = 1; p <= preview.PageCount(); ++p) shown.push_back(preview.Page(p).Texts());
    });
  }
  void TearDown() override {
    // The handler captures this fixture and must be gone before the fixture is.
    coreui::SetPrintPreviewHandler(previous_);
    DbTest::TearDown();
  }
  coreui_tests::TProgramFolder prog;
  int previews = 0;
  std::vector<std::vector<std::string>> shown;  // the texts of each page the preview showed

 private:
  coreui::TPrintPreviewHandler previous_;
};

TEST_F(ArchiveViewer, TheMenuCommandShowsTheArchivedPagesAsTheyWerePrinted) {
  TwoPageListing listing;
  ASSERT_TRUE(coreui::ArchiveReport("Packing", "PL100", listing.report, ""));
  const std::string file = coreui::LastArchiveFile();
  // The expected texts come from reading the archive itself, so the comparison holds whatever the
  // report's layout is.
  const rpt::TppArchive printed = rpt::ReadArchiveFile(file);
  ASSERT_EQ(printed.Pages.size(), 2u);
  service::InstallServiceCommands();
  testing_support::TScriptedDialogs dialogs;
  dialogs.ExpectOpenFile({file});
  const shell::TMenuCommand* command = shell::FindMenuCommand("ArchiveReader1");
  ASSERT_NE(command, nullptr);
  (*command)(nullptr);
  EXPECT_EQ(dialogs.LastFileRequest().Title, "Archive Viewer");
  EXPECT_EQ(dialogs.LastFileRequest().InitialDir, prog.Path("ArchiveFiles"));
  ASSERT_EQ(previews, 1);
  ASSERT_EQ(shown.size(), 2u);
  for (size_t p = 0; p < 2; ++p) EXPECT_EQ(shown[p], printed.Pages[p].Texts()) << "page " << p + 1;
  // Twenty of the thirty rows fill the first page, so the second ends with row 30.
  EXPECT_EQ(shown[1].back(), "Line 30");
}

TEST_F(ArchiveViewer, AFileThatIsNoArchiveGivesAnErrorBoxAndShowsNothing) {
  const std::string text = prog.Path("notes.txt");
  std::ofstream(text) << "Not an archive\n";
  std::vector<std::string> errors;
  core::TErrorBoxHandler previous = core::SetErrorBoxHandler([&](const std::string& m) { errors.push_back(m); });
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectOpenFile({text});
    service::ShowArchiveViewer();
  }
  {
    // A second script of its own, so the cancelled choice is answered apart from the first file.
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectOpenFile({}, false);  // cancelled: nothing at all
    service::ShowArchiveViewer();
  }
  // Put back before the assertions, since a failing ASSERT returns at once and would leave a
  // handler that refers to the local list of errors.
  core::SetErrorBoxHandler(previous);
  // One error after two calls shows that the bad file was reported and the cancelled dialog was
  // not.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("not a report archive"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("notes.txt"), std::string::npos) << errors[0];
  EXPECT_EQ(previews, 0);
}

}  // namespace
