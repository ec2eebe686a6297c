/*
 * Drives the report designer against a test store, with scripted code standing in for the user's
 * work in the window. Most tests first open a template once through DesignedTemplate, which
 * settles its stored text and resets the counts, then install their own script and open it again.
 * What happened is judged from the stored text, the number of RTMS updates counted by a trigger,
 * and the dialogs shown. The window and page set-up hooks are shared beyond a single test, so the
 * fixture clears them at the end.
 */
#include "areas/reports/templates/rpt_designer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "areas/reports/templates/rpt_utils.h"
#include "areas/reports/templates/tests/rpt_test_support.h"
#include "core/ui/reports/rep_design.h"
#include "platform/db/mem_data.h"
#include "platform/report/report_error.h"
#include "testing/ui/ui_script.h"

namespace reports_test {
namespace {

using reports::TfrmRptDesigner;
using reports::TRptUtils;

// A template as the engine writes it: a detail band with one label.
std::string LabelTemplate(const std::string& caption) {
  // Built by the engine itself, so the text is in a form it can load. The label is named ppLabel1,
  // the name the tests look for; one added later becomes ppLabel2.
  rpt::TppReport report;
  rpt::TppDesigner designer(report);
  designer.AddComponent("TppLabel", report.DetailBand(), 2, 2);
  designer.SetProperty("Caption", "'" + caption + "'");
  return report.SaveToText();
}

class RptDesignerTest : public RptStoreTest {
 protected:
  void SetUp() override {
    RptStoreTest::SetUp();
    // Counts every write of template data, before any statement of the store is prepared on the table.
    System().ExecuteImmediate("CREATE GENERATOR TEST_RTMS_WRITES");
    // Fires once for each updated row, whichever column changed. Inserts are not counted, so
    // creating a template does not move the number.
    System().ExecuteImmediate(
        "CREATE TRIGGER TEST_RTMS_AU FOR RTMS AFTER UPDATE AS DECLARE N BIGINT; BEGIN N = GEN_ID(TEST_RTMS_WRITES, 1); "
        "END");
  }
  // The window script holds a pointer to this fixture, so the hooks must be emptied before the
  // fixture goes away.
  void TearDown() override {
    coreui::SetReportDesignerWindow({});
    coreui::SetReportPageSetupDialog({});
    RptStoreTest::TearDown();
  }
  // A step of 0 reads the generator without raising it.
  int Writes() { return std::stoi(Column("SELECT GEN_ID(TEST_RTMS_WRITES, 0) FROM RDB$DATABASE")); }
  // The designer window as the user works in it.
  void UserDoes(std::function<void(coreui::TDMRepDesign&)> work) {
    // The script is captured by value, because it runs later, when DesignStoredTemplate opens the
    // window. A failed assertion leaves only this lambda, so the work is skipped but the test goes
    // on.
    coreui::SetReportDesignerWindow([this, work](coreui::TDMRepDesign& module) {
      ++windowsShown;
      ASSERT_TRUE(module.ReportDesigner.Designer);
      work(module);
    });
  }
  static void AddLabel(coreui::TDMRepDesign& module) {
    module.ReportDesigner.Designer->AddComponent("TppLabel", module.ReportDesigner.Report->DetailBand(), 20, 2);
  }
  static void FileSave(coreui::TDMRepDesign& module) {
    // Calling an empty std::function would throw, so a missing save handler is reported here
    // first.
    ASSERT_TRUE(module.ReportDesigner.OnCustomSaveDoc);
    module.ReportDesigner.OnCustomSaveDoc(*module.ReportDesigner.Designer);
  }
  // A template the designer has saved once, as every template is after its first design.
  double DesignedTemplate(const std::string& name, const std::string& text) {
    // The first opening may rewrite the text in the designer's own form. Doing it here with a user
    // who changes nothing, then taking writesBefore, means that writesBefore + 1 in a test stands
    // for exactly one save of its own. It also replaces the window script, so a test must call
    // UserDoes after this.
    const double id = AddTemplate(name, "TRptX", 1, CompanyID, "", text);
    UserDoes([](coreui::TDMRepDesign&) {});
    TfrmRptDesigner::DesignStoredTemplate(report, id);
    windowsShown = 0;
    writesBefore = Writes();
    return id;
  }
  int windowsShown = 0;
  int writesBefore = 0;
  testing_support::TScriptedDialogs dialogs;
  rpt::TppReport report;
};

TEST_F(RptDesignerTest, ClosingAnUnchangedDesignAsksNothingAndWritesNothing) {
  const double id = DesignedTemplate("Labels", LabelTemplate("Lot"));
  UserDoes([](coreui::TDMRepDesign&) {});
  TfrmRptDesigner::DesignStoredTemplate(report, id);
  EXPECT_EQ(windowsShown, 1);
  // The text was settled by the first opening, so this second one has nothing to rewrite.
  EXPECT_EQ(Writes(), writesBefore);
  EXPECT_TRUE(dialogs.Shown().empty());
  EXPECT_EQ(report.TemplateFileName, "Labels");
  EXPECT_NE(report.FindComponent("ppLabel1"), nullptr);
}

TEST_F(RptDesignerTest, FileSaveWritesTheDesignIntoTheStoreWithoutAFileDialog) {
  const double id = DesignedTemplate("Labels", LabelTemplate("Lot"));
  UserDoes([](coreui::TDMRepDesign& module) {
    AddLabel(module);
    FileSave(module);
  });
  TfrmRptDesigner::DesignStoredTemplate(report, id);
  EXPECT_EQ(Writes(), writesBefore + 1);
  EXPECT_EQ(TRptUtils::LoadRtmData(id), report.SaveToText());
  // The second label proves that the user's change reached the store, not just that store and
  // report agree.
  EXPECT_NE(TRptUtils::LoadRtmData(id).find("ppLabel2"), std::string::npos);
  EXPECT_TRUE(dialogs.Shown().empty());  // saved: nothing left to ask, and no file dialog
}

TEST_F(RptDesignerTest, AChangedDesignIsSavedOnClosingOnlyWhenTheUserSaysYes) {
  for (ui::TModalResult answer : {ui::mrNo, ui::mrYes}) {
    // Both rounds share one store, so each gets a template name of its own.
    const double id = DesignedTemplate(answer == ui::mrNo ? "No" : "Yes", LabelTemplate("Lot"));
    const std::string stored = TRptUtils::LoadRtmData(id);
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Changes have been made.  Would you \nlike to save these changes?",
                   answer);
    // Adds a label without saving, which leaves the question to the closing check. For mrNo the
    // text and the count stay as they were; for mrYes the text changes and the count rises by 1.
    UserDoes(AddLabel);
    TfrmRptDesigner::DesignStoredTemplate(report, id);
    EXPECT_EQ(TRptUtils::LoadRtmData(id) != stored, answer == ui::mrYes);
    EXPECT_EQ(Writes(), writesBefore + (answer == ui::mrYes ? 1 : 0));
  }
}

// Saving from the Preview page with the data shown: the store gets the design itself, the designer returns to
// the page it was on, and the data's values stay off.
TEST_F(RptDesignerTest, SavingFromThePreviewPageWritesTheDesignAndReturnsToThePreview) {
  const double id = DesignedTemplate("Labels", LabelTemplate("Lot"));
  std::vector<int> tabs;
  UserDoes([&](coreui::TDMRepDesign& module) {
    rpt::TppDesigner& designer = *module.ReportDesigner.Designer;
    EXPECT_FALSE(designer.ShowData);
    EXPECT_EQ(designer.TabIndex(), rpt::TppDesigner::kDesignTab);
    AddLabel(module);
    // Data is switched on and the preview opened before the save, so that the save has to leave
    // both states to write the plain design.
    designer.ShowData = true;
    designer.SetTabIndex(rpt::TppDesigner::kPreviewTab);
    // Attached after the move to the preview, so that move is not recorded. The save then adds 0
    // and 1, and the closing check adds 0 and 1 again.
    designer.OnTabChange = [&](rpt::TppDesigner& d) { tabs.push_back(d.TabIndex()); };
    FileSave(module);
    EXPECT_EQ(designer.TabIndex(), rpt::TppDesigner::kPreviewTab);
    EXPECT_FALSE(designer.ShowData);
    // Index 2 is refused with an exception; the pages used here are 0 for design and 1 for
    // preview.
    EXPECT_THROW(designer.SetTabIndex(2), rpt::ERptError);
  });
  TfrmRptDesigner::DesignStoredTemplate(report, id);
  // Saving, then the closing check: each goes to the design page and back.
  EXPECT_EQ(tabs, (std::vector<int>{0, 1, 0, 1}));
  EXPECT_NE(TRptUtils::LoadRtmData(id).find("ppLabel2"), std::string::npos);
  EXPECT_TRUE(dialogs.Shown().empty());
}

// Text written elsewhere (the update utility's files) differs from what the designer writes of it.
TEST_F(RptDesignerTest, StoredTextTheDesignerWritesDifferentlyIsNormalisedBeforeTheUserStarts) {
  const std::string stored = LabelTemplate("Lot");
  const double id = AddTemplate("Labels", "TRptX", 1, CompanyID, "", stored);
  UserDoes([](coreui::TDMRepDesign&) {});
  TfrmRptDesigner::DesignStoredTemplate(report, id);
  EXPECT_TRUE(dialogs.Shown().empty());
  // The row changed although the user did nothing, and without a question. This is the write that
  // DesignedTemplate gets out of the way for the other tests.
  EXPECT_NE(TRptUtils::LoadRtmData(id), stored);
  EXPECT_EQ(TRptUtils::LoadRtmData(id), report.SaveToText());
}

TEST_F(RptDesignerTest, PrintingLoadsTheStoredTemplateAndKeepsTheFormsPipeline) {
  db::TMemData rows;
  rpt::TppDBPipeline pipeline("ppMain", &rows);
  // The pipeline belongs to the form, not to the template, so loading the stored text must leave
  // this pointer in place.
  report.SetDataPipeline(&pipeline);
  report.DeviceType = "Printer";
  report.SpoolFolder = Dbs().Folder();
  const double id = AddTemplate("Labels", "TRptX", 1, CompanyID, "", LabelTemplate("Lot"));
  TfrmRptDesigner::PrintStoredTemplate(report, id);
  EXPECT_EQ(report.DataPipeline, &pipeline);
  EXPECT_NE(report.FindComponent("ppLabel1"), nullptr);
  EXPECT_TRUE(report.AllowPrintToFile);
  // A template without a row gives an empty report.
  TfrmRptDesigner::PrintStoredTemplate(report, 987654);
  // The label was present after the first print, so its absence shows that the earlier layout was
  // cleared and not kept.
  EXPECT_EQ(report.FindComponent("ppLabel1"), nullptr);
}

TEST_F(RptDesignerTest, ANewTemplateIsCreatedWithTheChosenPageOrTheDefaultWhenCancelled) {
  int asked = 0;
  // The comma expression counts the call and then returns false, which stands for Cancel.
  coreui::SetReportPageSetupDialog([&](rpt::TppReport&) { return ++asked, false; });
  const double cancelled = TfrmRptDesigner::NewReportTemplate("TRptX", "Plain");
  coreui::SetReportPageSetupDialog([&](rpt::TppReport& r) {
    ++asked;
    r.PrintSetup.SetPaperName("A4");
    return true;
  });
  const double chosen = TfrmRptDesigner::NewReportTemplate("TRptX", "On A4");
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(windowsShown, 0);
  // Each row reads name:system flag:company:file key. For a company number of 7 the result would
  // be "On A4:1:7:,Plain:1:7:", with nothing after the last colon because a user's template has no
  // file key. "On A4" was created second but sorts first by name.
  EXPECT_EQ(Column("select RTMS_NAME || ':' || RTMS_SYSTEM || ':' || cast(DBREG_ID as integer) || ':' || "
                   "coalesce(RTMS_FILENAME, '') from RTMS order by RTMS_NAME"),
            "On A4:1:" + std::to_string(static_cast<long long>(CompanyID)) + ":,Plain:1:" +
                std::to_string(static_cast<long long>(CompanyID)) + ":");
  rpt::TppReport plain, a4;
  plain.LoadFromText(TRptUtils::LoadRtmData(cancelled));
  a4.LoadFromText(TRptUtils::LoadRtmData(chosen));
  // Compared with a fresh report rather than a fixed paper name, so the test does not depend on
  // what the default is.
  EXPECT_EQ(plain.PrintSetup.PaperName, rpt::TppReport().PrintSetup.PaperName);
  EXPECT_EQ(a4.PrintSetup.PaperName, "A4");
}

TEST_F(RptDesignerTest, TheHoldersFileMenuIsMergedIntoTheDesignerAndItsSaveWritesTheStore) {
  const double id = DesignedTemplate("Labels", LabelTemplate("Lot"));
  std::vector<std::string> items;
  int pageSetups = 0;
  coreui::SetReportPageSetupDialog([&](rpt::TppReport&) {
    ++pageSetups;
    return true;
  });
  UserDoes([&](coreui::TDMRepDesign& module) {
    ui::TMenu* menu = module.ReportDesigner.MergedMenu;
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->Items()->Count(), 1);
    ui::TMenuItem* file = menu->Items()->Items(0);
    // The caption is joined to the group index, giving "File:10". The entries below it are joined
    // to their shortcut text, so one without a shortcut ends in a bare colon, as in "Exit:".
    items.push_back(file->Caption() + ":" + std::to_string(file->GroupIndex()));
    for (int i = 0; i < file->Count(); ++i)
      items.push_back(file->Items(i)->Caption() + ":" + ui::ShortCutToText(file->Items(i)->ShortCut()));
    AddLabel(module);
    file->Find("Page Setup...")->Click();
    // IsShortCut also carries out the matching item: this Ctrl+S is the only save in the script,
    // and the write counted below comes from it.
    EXPECT_TRUE(menu->IsShortCut('S', ui::ssCtrl));
  });
  TfrmRptDesigner::DesignStoredTemplate(report, id);
  EXPECT_EQ(items, (std::vector<std::string>{"File:10", "Page Setup...:", "Save:Ctrl+S", "-:", "Exit:"}));
  EXPECT_EQ(pageSetups, 1);
  // Saved from the menu: closing finds nothing changed and asks nothing.
  EXPECT_EQ(Writes(), writesBefore + 1);
  EXPECT_EQ(TRptUtils::LoadRtmData(id), report.SaveToText());
  EXPECT_TRUE(dialogs.Shown().empty());
}

}  // namespace
}  // namespace reports_test
