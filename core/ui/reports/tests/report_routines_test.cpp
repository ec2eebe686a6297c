/*
 * Tests how a report is prepared, printed, archived and opened in the designer, using a small
 * invoice report over a real query. The rows are stored in an order that differs from the report's
 * groups, so the printed line numbers show whether the query was reordered. Preparing a report
 * also loads its template file and applies paper, device and dialog from the global print
 * settings. Those settings are shared between tests, so the fixture resets them before each one.
 * Spool, template and archive files go into the program folder of the fixture.
 */
#include "core/ui/reports/report_routines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/data/modules/vyx_query_obj.h"
#include "core/ui/screens/dm_module.h"
#include "core/ui/reports/rep_design.h"
#include "platform/db/query.h"
#include "platform/report/archive_device.h"
#include "platform/report/device.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "testing/ui/ui_script.h"

using namespace coreui;
namespace fs = std::filesystem;

namespace {

// Keeps the texts of the pages in the order they arrive, so a test can compare what was printed
// without a printer or a file.
struct TCollect : rpt::TppDevice {
  std::vector<std::string> texts;
  std::string DeviceName() const override { return "Collect"; }
  void ReceivePage(const rpt::TppPage& page) override {
    for (const std::string& t : page.Texts()) texts.push_back(t);
  }
};

// Binary mode keeps the bytes as written, with no line end translation.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An invoice's lines stored in line order, which is not the order of its jobs and serial numbers.
class ReportRoutines : public testing_support::DbTest {
 protected:
  // The base fixture goes first because the statements below need its company database. The report
  // is then wired from query to pipeline to report, with one data text in the detail band and one
  // label in the header.
  void SetUp() override {
    DbTest::SetUp();
    core::TVyxQueryObj::ReleaseAllQueries();
    // The settings are global; values set by an earlier test would otherwise decide device and
    // paper here.
    ReportPrintSettings() = {};
    Company().ExecuteImmediate(
        "CREATE TABLE INVLINES (INVNO INTEGER, INVDETLNO INTEGER, JOBNO VARCHAR(10), SERNO INTEGER)");
    const char* rows[] = {"(7, 1, 'J2', 1)", "(7, 2, 'J1', 2)", "(7, 3, 'J2', 0)", "(7, 4, 'J1', 1)", "(8, 5, 'J0', 0)"};
    for (const char* r : rows) Company().Execute(std::string("INSERT INTO INVLINES VALUES ") + r);
    // The lower-case clause after a line break checks that an existing order is found regardless
    // of case and line layout.
    lines.SQL = "select INVDETLNO, JOBNO, SERNO from INVLINES where INVNO = :INVNO\norder by INVDETLNO";
    lines.ParamByName("INVNO").SetAsInteger(7);
    report.Name = "ppInvoice";
    report.AddPipeline(&pipe);
    report.SetDataPipeline(&pipe);
    // Printer output lands in this folder, where a test can look for it.
    report.SpoolFolder = prog.Path("spool");
    auto& text = report.DetailBand().Add<rpt::TppDBText>("ppDBText1");
    text.DataField = "INVDETLNO";
    text.mmWidth = 20000;
    text.mmHeight = 5000;
    report.DetailBand().mmHeight = 6000;
    auto& label = report.HeaderBand().Add<rpt::TppLabel>("ppLabel1");
    // Marks the layout built in code; a loaded template shows a different caption.
    label.Caption = "Built in";
    label.mmWidth = 30000;
    label.mmHeight = 5000;
    report.HeaderBand().mmHeight = 6000;
  }
  void TearDown() override {
    core::TVyxQueryObj::ReleaseAllQueries();
    DbTest::TearDown();
  }
  // The order of the groups decides the order of the sort fields: job first, then serial number.
  void AddGroups(rpt::TppCustomReport& r) {
    r.AddGroup("ppGroup1", "JOBNO");
    r.AddGroup("ppGroup2", "SERNO");
  }
  // The line numbers in the order they printed.
  std::vector<std::string> PrintedLines() {
    TCollect out;
    report.PrintToDevice(out);
    std::vector<std::string> numbers;
    // Drops the header caption of either layout, which leaves the line numbers of the detail band.
    for (const std::string& t : out.texts)
      if (t != "Built in" && t != "From file") numbers.push_back(t);
    return numbers;
  }

  // The report points to the pipeline and the pipeline to the query, so they are declared in this
  // order and destroyed in reverse.
  coreui_tests::TProgramFolder prog;
  db::TQuery lines;
  rpt::TppDBPipeline pipe{"ppInvoiceLines", &lines};
  rpt::TppReport report;
};

TEST_F(ReportRoutines, InvoiceRowsComeInTheOrderOfItsGroups) {
  AddGroups(report);
  PrepareReport(report, "");
  // The old clause is cut off and the new one appended; the line break before the old clause
  // stays.
  EXPECT_EQ(lines.SQL.Text(), "select INVDETLNO, JOBNO, SERNO from INVLINES where INVNO = :INVNO\n Order By JOBNO, SERNO");
  // The parameter must keep its value through the change of SQL, or the report would no longer
  // print invoice 7.
  EXPECT_EQ(lines.ParamByName("INVNO").AsInteger(), 7);
  EXPECT_EQ(PrintedLines(), (std::vector<std::string>{"4", "2", "3", "1"}));
}

// A form's handlers read its query before the first page; an open query must stay open, in the new order.
TEST_F(ReportRoutines, AnOpenQueryIsReopenedInTheOrderOfItsGroups) {
  lines.Open();
  ASSERT_EQ(lines.FieldByName("INVDETLNO").AsInteger(), 1);
  report.Name = "ppJobSheetStages";
  AddGroups(report);
  ApplyGroupOrdering(report);
  ASSERT_TRUE(lines.Active());
  EXPECT_EQ(lines.FieldByName("INVDETLNO").AsInteger(), 4);  // J1, serial 1 comes first
  EXPECT_EQ(PrintedLines(), (std::vector<std::string>{"4", "2", "3", "1"}));
}

TEST_F(ReportRoutines, GroupOrderingOnlyForTheListedFormsAndDataFieldGroups) {
  struct Case {
    const char* reportName;
    bool customSecondGroup;
    const char* expectedTail;
  };
  const Case cases[] = {
      {"ppOrderList", false, "order by INVDETLNO"},   // not one of the printed forms
      {"PPJOBSHEET", false, " Order By JOBNO, SERNO"},  // the name matches without regard to case
      {"ppQuote", true, " Order By JOBNO"},           // a group on a component does not order
  };
  for (const Case& c : cases) {
    // Each case starts from a closed query with the original SQL, because the case before may have
    // rewritten the clause.
    lines.Close();
    lines.SQL = "select INVDETLNO, JOBNO, SERNO from INVLINES where INVNO = :INVNO order by INVDETLNO";
    lines.ParamByName("INVNO").SetAsInteger(7);
    rpt::TppReport r;
    r.Name = c.reportName;
    r.AddPipeline(&pipe);
    r.SetDataPipeline(&pipe);
    r.AddGroup("ppGroup1", "JOBNO");
    // The group starts out on a component name. As a custom field group it keeps that name and
    // must add nothing to the sort; as a data field group it is pointed to SERNO below.
    rpt::TppGroup& second = r.AddGroup("ppGroup2", "ppLabel9");
    second.BreakType = static_cast<int>(c.customSecondGroup ? rpt::TppBreakType::btCustomField : rpt::TppBreakType::btDataField);
    if (!c.customSecondGroup) second.BreakName = "SERNO";
    ApplyGroupOrdering(r);
    EXPECT_TRUE(lines.SQL.Text().ends_with(c.expectedTail)) << c.reportName << ": " << lines.SQL.Text();
  }
}

TEST_F(ReportRoutines, SubReportsOfTheFormAreOrderedToo) {
  db::TQuery subLines;
  // Upper case and DESC check that the whole old clause goes. The blank in front of it stays,
  // which is why the expected text has two blanks before Order By.
  subLines.SQL = "select INVDETLNO, JOBNO, SERNO from INVLINES ORDER BY INVDETLNO DESC";
  rpt::TppDBPipeline subPipe("ppSubLines", &subLines);
  report.AddPipeline(&subPipe);
  auto& sub = report.SummaryBand().Add<rpt::TppSubReport>("ppSubReport1");
  sub.ChildReport().SetDataPipeline(&subPipe);
  sub.ChildReport().AddGroup("ppGroup3", "SERNO");
  ApplyGroupOrdering(report);
  EXPECT_EQ(subLines.SQL.Text(), "select INVDETLNO, JOBNO, SERNO from INVLINES  Order By SERNO");
  EXPECT_TRUE(lines.SQL.Text().ends_with("order by INVDETLNO"));  // the main report has no groups
}

TEST_F(ReportRoutines, TemplateFileReplacesTheBuiltLayoutWhenPresent) {
  // This report is saved under the name that preparing looks for, with a caption and a paper that
  // differ from the built layout.
  rpt::TppReport designed;
  designed.Name = "ppInvoice";
  designed.HeaderBand().Add<rpt::TppLabel>("ppLabel1").Caption = "From file";
  designed.PrintSetup.SetPaperName("Legal");
  fs::create_directories(prog.Path("Reports"));
  designed.SaveToFile(prog.Path("Reports/ppInvoice.rtm"));

  rpt::TppReport other;
  other.Name = "ppInvoice";
  PrepareReport(other, "NoSuchTemplate");  // a missing file is no error
  // The file for ppInvoice exists by now, so the missing header also shows that a template name
  // given by the caller is not replaced by the report's own name.
  EXPECT_EQ(other.FindBand(rpt::TppBandType::btHeader), nullptr);
  ReportPrintSettings().GlobalPaperSize = "Letter";
  // An empty template name stands for the report's name, here Reports/ppInvoice.rtm.
  PrepareReport(report, "");
  auto* label = dynamic_cast<rpt::TppLabel*>(report.FindComponent("ppLabel1"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Caption, "From file");
  EXPECT_EQ(report.PrintSetup.PaperName, "Legal");  // only A4 and Letter give way to the global paper
}

TEST_F(ReportRoutines, PaperDeviceAndDialogFollowTheSettings) {
  struct Case {
    bool preview, dialog;
    const char* designedPaper;
    const char* globalPaper;
    const char* device;
    const char* paper;
  };
  // An empty global paper leaves the designed one. With A4 designed and Letter global the result
  // is Letter, while Legal stays Legal. Preview decides between Screen and Printer, and the dialog
  // flag is passed on separately.
  const Case cases[] = {
      {false, false, "A4", "", "Printer", "A4"},
      {true, true, "A4", "Letter", "Screen", "Letter"},
      {false, true, "Letter", "A4", "Printer", "A4"},
      {true, false, "Legal", "A4", "Screen", "Legal"},
  };
  for (const Case& c : cases) {
    ReportPrintSettings().ShowPreview = c.preview;
    ReportPrintSettings().ShowPrintDialog = c.dialog;
    ReportPrintSettings().GlobalPaperSize = c.globalPaper;
    // The paper is set again for each case because preparing may have replaced it; the second case
    // leaves Letter behind.
    report.PrintSetup.SetPaperName(c.designedPaper);
    PrepareReport(report, "");
    EXPECT_EQ(report.DeviceType, c.device);
    EXPECT_EQ(report.ShowPrintDialog, c.dialog);
    EXPECT_EQ(report.PrintSetup.PaperName, c.paper) << c.designedPaper << " / " << c.globalPaper;
  }
}

TEST_F(ReportRoutines, PrintOwnReportGoesToThePrinterAfterTheDialogOrToAMaximisedPreview) {
  int dialogs = 0;
  // Counts the dialogs and returns true, as a user who confirms the printing would.
  report.PrintDialogHook = [&](rpt::TppReport&) {
    ++dialogs;
    return true;
  };
  ReportPrintSettings().ShowPrintDialog = true;
  PrintOwnReport(report);
  EXPECT_EQ(dialogs, 1);
  ASSERT_TRUE(fs::exists(prog.Path("spool")));
  // Files in the spool folder show that the report reached the printer device, and the null
  // preview that no window was made.
  EXPECT_FALSE(fs::is_empty(prog.Path("spool")));
  EXPECT_EQ(report.Preview(), nullptr);

  // Resetting the settings turns the dialog off again, so the dialog count must stay at 1 for the
  // rest of the test.
  ReportPrintSettings() = {};
  ReportPrintSettings().ShowPreview = true;
  ReportPrintSettings().MaximizePreview = true;
  int hooked = 0;
  // The comparison adds 1 when the hook receives this very report and 0 otherwise, so a copy would
  // not count.
  PrintReportWithHook(report, [&](ui::TForm*, rpt::TppReport& r) { hooked += &r == &report; }, nullptr);
  EXPECT_EQ(hooked, 1);
  EXPECT_EQ(dialogs, 1);
  ASSERT_NE(report.Preview(), nullptr);
  EXPECT_EQ(report.Preview()->WindowState, rpt::TppWindowState::wsMaximized);
  // The same report is shown again; the maximised state of the first preview must not carry over.
  ReportPrintSettings().MaximizePreview = false;
  PrintOwnReport(report);
  EXPECT_EQ(report.Preview()->WindowState, rpt::TppWindowState::wsNormal);
}

TEST_F(ReportRoutines, ReportFileTypeThreePrintsAPdfFile) {
  // The order of the cases matters: 4 and -1 follow 3 and must leave the PDF values it set, which
  // shows that unknown types change nothing.
  const std::pair<int, std::pair<const char*, const char*>> cases[] = {
      {0, {"RTFFile", "RTF"}}, {1, {"TEXTFile", "TXT"}}, {2, {"EXCELFile", "XLS"}}, {3, {"PDFFile", "PDF"}},
      {4, {"PDFFile", "PDF"}},  // unchanged
      {-1, {"PDFFile", "PDF"}}};
  for (const auto& [type, expected] : cases) {
    SetReportFileType(type);
    EXPECT_EQ(ReportPrintSettings().ReportFileDevice, expected.first) << type;
    EXPECT_EQ(ReportPrintSettings().ReportFileExt, expected.second) << type;
  }
  SetReportFileType(3);
  report.DeviceType = ReportPrintSettings().ReportFileDevice;
  const std::string file = prog.Path("invoice." + ReportPrintSettings().ReportFileExt);
  report.SetTextFileName(file);
  report.Print();
  // A PDF file begins with this header, so the test sees the actual format and not just the file
  // extension.
  EXPECT_TRUE(ReadAll(file).starts_with("%PDF-"));
}

TEST_F(ReportRoutines, ArchiveReportWritesNumberedFilesInsideTheArchiveFolder) {
  AddGroups(report);
  ASSERT_TRUE(ArchiveReport("Invoices", "INV7", report, ""));
  const std::string first = LastArchiveFile();
  // Archiving under the same name again must produce a second file and not overwrite the first;
  // both are read back below.
  ASSERT_TRUE(ArchiveReport("Invoices", "INV7", report, ""));
  const std::string second = LastArchiveFile();
  EXPECT_NE(first, second);
  for (const std::string& file : {first, second}) {
    EXPECT_EQ(fs::path(file).parent_path(), fs::path(prog.Path("ArchiveFiles/Invoices")));
    EXPECT_TRUE(fs::path(file).filename().string().starts_with("INV7-")) << file;
    EXPECT_EQ(fs::path(file).extension(), ".RAF");
    rpt::TppArchive archive = rpt::ReadArchiveFile(file);
    ASSERT_EQ(archive.Pages.size(), 1u);
  }
  EXPECT_EQ(report.DeviceType, "ArchiveFile");
  // Archiving prepares the report too, so the query is sorted by the groups here as well.
  EXPECT_TRUE(lines.SQL.Text().ends_with(" Order By JOBNO, SERNO"));

  // Names from callers cannot climb out of the archive folder.
  ASSERT_TRUE(ArchiveReport("../..", "../escape", report, ""));
  // Resolving the path removes any ".." parts before the comparison. The slash after the folder
  // name keeps a neighbouring folder whose name merely begins the same way from matching.
  const fs::path escaped = fs::weakly_canonical(LastArchiveFile());
  EXPECT_TRUE(escaped.string().starts_with(fs::weakly_canonical(prog.Path("ArchiveFiles")).string() + "/"))
      << escaped;
}

TEST_F(ReportRoutines, PrintSettingsLoadFromSetup) {
  // Preview is set to F while the other two flags are T, so a mix-up of the columns would show.
  Company().Execute("UPDATE SETUP SET SHOWPDLG = 'T', SHOWPREV = 'F', MAXPREV = 'T', GLOBALPAPERSIZE = 'A4'");
  LoadReportPrintSettings();
  EXPECT_TRUE(ReportPrintSettings().ShowPrintDialog);
  EXPECT_FALSE(ReportPrintSettings().ShowPreview);
  EXPECT_TRUE(ReportPrintSettings().MaximizePreview);
  EXPECT_EQ(ReportPrintSettings().GlobalPaperSize, "A4");
}

TEST_F(ReportRoutines, DesignReportOpensTheDesignerWithTheLayoutWarning) {
  testing_support::TScriptedDialogs dialogs;
  // The warning is announced beforehand, together with the answer the scripted dialog gives.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "PLEASE DO NOT DELETE any fields", ui::mrOk);
  rpt::TppReport* designed = nullptr;
  int icon = 0;
  // Takes the place of the designer window and runs during DesignReport. It captures locals by
  // reference, so it is cleared again right after the call.
  SetReportDesignerWindow([&](TDMRepDesign& module) {
    designed = module.ReportDesigner.Report;
    EXPECT_EQ(module.ReportDesigner.Caption, "ReportBuilder");
    module.ReportDesignerActivate();
    // Read after the activation, which is what picks the icon.
    icon = module.ReportDesigner.IconImageIndex;
  });
  AddGroups(report);
  DesignReport(report, "");
  SetReportDesignerWindow({});
  EXPECT_EQ(designed, &report);
  EXPECT_EQ(icon, 2);  // no Appicon.ico beside the program
  // The template name is set although this test has made no such file.
  EXPECT_EQ(report.TemplateFileName, prog.Path("Reports/ppInvoice.rtm"));
  EXPECT_TRUE(lines.SQL.Text().ends_with(" Order By JOBNO, SERNO"));
  EXPECT_EQ(dialogs.Texts().at(0),
            "PLEASE DO NOT DELETE any fields when you are editing report layouts.\rFor fields that are not required to "
            "be printed on the report, right click\ryour mouse button on the field and uncheck the visible property.");
}

}  // namespace
