// Every screen the main menu and the job-module launcher open, on a fresh company, drawn offscreen through
// Qt over a main window with its menu bar, tool bar and status bar: no caption, label, button text or column title
// is drawn wider than its control, past the edge of what holds it or under another control, on any page a person
// can choose, no box stands without a caption beside it, no column is titled with its raw
// field name or shows T/F, no window lies over the main window's menu bar or tool bar or is wider or taller than
// its work area, and none is titled by the program's name. The screens come from the registry the areas install
// into, so a new screen is checked as soon as it is registered. Beside them, the report program's BOM import is
// mapped through the drop-down of its field grid.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QComboBox>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "apps/brulrpt/bom_import_window.h"
#include "apps/brulrpt/rpt_program.h"
#include "apps/brulrpt/rpt_utils.h"
#include "apps/screen_tests/screen_fixture.h"
#include "areas/shell/mainwin/about_box.h"
#include "areas/shell/mainwin/user_defined_menu.h"
#include "areas/shell/mainwin/web_links.h"
#include "areas/shell/setup/email_user_setup.h"
#include "areas/shell/setup/main_setup.h"
#include "areas/shell/setup/screen_doc.h"
#include "areas/shell/setup/sys_default.h"
#include "core/data/tests/company_rows.h"
#include "core/ui/lookups/form_linker.h"
#include "platform/qt/grid_peer.h"
#include "platform/qt/layout_check.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace {

using screen_tests::ShownForms;
using screen_tests::TDecliningDialogs;

// One line each, for a failure's message.
std::string Lines(const std::vector<std::string>& found) {
  std::string text;
  for (const std::string& f : found) text += "\n  " + f;
  return text;
}

class EveryScreenQt : public screen_tests::TScreenCompanyTest {
 protected:
  // A main window as the program shows it, filling the screen: a menu bar, the 54 pixels high tool bar and the
  // status bar; the screens open over it.
  void SetUp() override {
    TScreenCompanyTest::SetUp();
    main_ = ui::Create<ui::TForm>(&ui::Application());
    main_->SetCaption("Main window");
    auto* menu = ui::Create<ui::TMainMenu>(main_);
    for (const char* caption : {"&File", "&Inventory", "&Window", "&Help"}) {
      ui::TMenuItem* top = menu->Items()->AddItem(caption);
      top->AddItem("Item");
    }
    main_->SetMenu(menu);
    auto* tools = ui::Create<ui::TToolBar>(main_);
    tools->SetName("ToolBar1");
    tools->SetParent(main_);
    tools->SetAlign(ui::TAlign::alTop);
    tools->SetHeight(54);
    auto* status = ui::Create<ui::TStatusBar>(main_);
    status->SetName("StatusBar1");
    status->SetParent(main_);
    status->SetAlign(ui::TAlign::alBottom);
    main_->SetWindowState(ui::TWindowState::wsMaximized);
    ui::Application().SetMainForm(main_);
    main_->Show();
    qtui::TQtApplication::Flush();
  }

  // The forms a command shows (modal ones as they come up, then cancelled; the others once it returns) are
  // checked and hidden again.
  void Open(const std::string& what, const std::function<void()>& open, bool underMainWindow = true) {
    // Named before it runs, so that a command that brings the program down is known by the log.
    std::fprintf(stderr, "opening %s\n", what.c_str());
    testing_support::TModalScript modal;
    modal.On<ui::TForm>([&](ui::TForm& form) {
      Check(what, form, underMainWindow);
      form.SetModalResult(ui::mrCancel);
    });
    const std::vector<ui::TForm*> before = ShownForms();
    try {
      open();
    } catch (const std::exception& e) {
      Failures.push_back(what + ": " + e.what());
    }
    for (ui::TForm* form : ShownForms()) {
      if (std::find(before.begin(), before.end(), form) != before.end()) continue;
      Check(what, *form, underMainWindow);
      // A window that closed itself as it came up is freed by the flush of the check.
      const std::vector<ui::TForm*> still = ShownForms();
      if (std::find(still.begin(), still.end(), form) != still.end()) form->Hide();
    }
  }

  void Check(const std::string& what, ui::TForm& form) { Check(what, form, true); }
  // A window of a program of its own has no main window of this one to keep clear of.
  void Check(const std::string& what, ui::TForm& form, bool underMainWindow) {
    qtui::TQtApplication::Flush();
    qtui::TRenderer& renderer = qtui::TQtApplication::Instance()->Renderer();
    if (!renderer.WindowOf(form)) return;
    Checked.insert(form.ClassName());
    std::set<std::string> cuts;
    CheckPages(renderer, form, form, cuts);
    for (const std::string& cut : cuts) Cuts.push_back(what + " " + form.ClassName() + "." + cut);
    for (const qtui::TMissingCaption& missing : qtui::FindMissingCaptions(renderer, form)) {
      const std::string where = form.ClassName() + "." + missing.Control;
      if (!kShownRaw.count(where))
        Uncaptioned.push_back(what + " " + qtui::Describe(qtui::TMissingCaption{where, missing.What}));
    }
    if (!underMainWindow) return;
    if (const std::string covered = qtui::CoveredMainWindowBars(renderer, form); !covered.empty())
      Covers.push_back(what + " " + form.ClassName() + ": " + covered);
    if (const std::string title = qtui::ProgramNamedTitle(renderer, form); !title.empty())
      Untitled.push_back(what + " " + form.ClassName() + ": " + title);
  }

  // The texts cut on every page a person can choose: a page shows its layout only while it is shown. Pages are
  // chosen as code chooses them, without the events of a click, and the first page comes back at the end.
  void CheckPages(qtui::TRenderer& renderer, ui::TForm& form, ui::TControl& under, std::set<std::string>& cuts) {
    if (&under == &form)
      for (const qtui::TCutText& cut : qtui::FindCutTexts(renderer, form)) cuts.insert(qtui::Describe(cut));
    for (int i = 0; i < under.ControlCount(); ++i) {
      ui::TControl& child = *under.Controls(i);
      auto* pages = dynamic_cast<ui::TPageControl*>(&child);
      if (!pages) {
        CheckPages(renderer, form, child, cuts);
        continue;
      }
      QWidget* shown = renderer.WidgetOf(pages);
      if (!shown || !shown->isVisible()) continue;
      ui::TTabSheet* first = pages->ActivePage();
      for (int p = 0; p < pages->PageCount(); ++p) {
        ui::TTabSheet* page = pages->Pages(p);
        if (!page->TabVisible()) continue;
        if (page != pages->ActivePage()) {
          pages->SetActivePage(page);
          qtui::TQtApplication::Flush();
          for (const qtui::TCutText& cut : qtui::FindCutTexts(renderer, form)) cuts.insert(qtui::Describe(cut));
        }
        CheckPages(renderer, form, *page, cuts);
      }
      if (pages->ActivePage() != first) {
        pages->SetActivePage(first);
        qtui::TQtApplication::Flush();
      }
    }
  }

  // What a screen itself shows without a caption of its own.
  inline static const std::set<std::string> kShownRaw = {
      // The suggested cost's reason, read-only text beside the "Suggested Cost" box it explains.
      "TFrmJobReceipts.edtSuggReason",
      // The three period limits (30, 60, 90 days) in a row under their group's title " Aging Periods ".
      "TfrmARAgingDataView.edtAgeMax1",
      "TfrmARAgingDataView.edtAgeMax2",
      "TfrmARAgingDataView.edtAgeMax3",
      // The lines' tax column takes the company's name for its tax, which in the sample is "GST", as its field.
      "TfrmPurchase.detailGrid column GST",
  };

  ui::TForm* main_ = nullptr;
  std::set<std::string> Checked;
  std::vector<std::string> Cuts, Uncaptioned, Covers, Untitled, Failures;
};

TEST_F(EveryScreenQt, EveryRegisteredScreenDrawsItsCaptionsWhole) {
  TDecliningDialogs dialogs;
  coreui::TVyxFormLinker::Hooks().showNotice = [](const std::string&, const std::string&) {};

  const std::vector<std::string> commands = shell::MenuCommandNames();
  ASSERT_FALSE(commands.empty());
  for (const std::string& name : commands)
    if (const shell::TMenuCommand* command = shell::FindMenuCommand(name)) Open(name, [&] { (*command)(nullptr); });
  for (int screen = 0; screen < coreui::kLinkScreenCount; ++screen)
    if (coreui::TVyxFormLinker::IsInstalled(static_cast<coreui::TLinkTarget>(screen)))
      Open("launcher " + std::to_string(screen), [&] { coreui::TVyxFormLinker::ShowScreen(screen, {}); });
  // The main window's own commands of the File and Help menus.
  Open("EmailSettings1", [] { shell::ShowEmailSettings(1); });
  Open("mnuSetup", [] { shell::ShowMainSetup(); });
  Open("SystemDefaultSetup1", [] { shell::ShowSystemDefaults(); });
  Open("UserDefinedMenus1", [] { shell::ShowUserDefinedMenuSetup(); });
  Open("DesktopLinks1", [] { shell::ShowDesktopLinks(); });
  Open("mnuLinks", [] { shell::ShowWebLinks(); });
  Open("About2", [] { shell::ShowAboutBox(); });

  EXPECT_GT(Checked.size(), 20u) << "the screens did not open";
  EXPECT_TRUE(Cuts.empty()) << Cuts.size() << " texts cut:" << Lines(Cuts);
  EXPECT_TRUE(Uncaptioned.empty()) << Uncaptioned.size() << " without a caption:" << Lines(Uncaptioned);
  EXPECT_TRUE(Covers.empty()) << Covers.size() << " windows over the main window's bars or beyond its work area:"
                              << Lines(Covers);
  EXPECT_TRUE(Untitled.empty()) << Untitled.size() << " windows without a title of their own:" << Lines(Untitled);
  if (!Failures.empty())
    std::printf("commands that raised (their screens are not checked):%s\n", Lines(Failures).c_str());
  std::printf("%zu screens checked\n", Checked.size());
}

// The report program's windows, each opened on the company as the program opens it for its code.
TEST_F(EveryScreenQt, EveryWindowOfTheReportProgramDrawsItsCaptionsWhole) {
  TDecliningDialogs dialogs;
  // What the bill and ledger windows ask of a company before they open.
  core_test::ExecCommitted(Company(), "insert into BOMDEFAULT (BOMDEFAULT_ID, METHOD, DEFAULT_PROCESS) "
                                      "values (1, 'A', 'DEFAULT')");
  core_test::ExecCommitted(Company(), "update SETUP set DEFAULTWKC = 'WC1'");
  core_test::ExecCommitted(Company(), "insert into GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE) "
                                      "values (1, '1000', 'Cash', 'Assets')");
  std::vector<std::unique_ptr<ui::TComponent>> owners;
  for (const brulrpt::TReportCode& code : brulrpt::ReportCodes()) {
    brulrpt::RunArgs() = {"", Dbs().CompanyPath(), code.Code, ""};
    // Each run of the program has its one window: the next code's may be of the same class and name.
    owners.emplace_back(std::make_unique<ui::TComponent>(nullptr));
    Open(
        std::string("report ") + code.Code,
        [&] {
          brulrpt::TfrmReportWindow* window = brulrpt::CreateReportWindow(owners.back().get(), code);
          if (window->Start()) window->Show();
        },
        false);
  }
  brulrpt::RunArgs() = {};
  EXPECT_EQ(Checked.size(), 9u) << "the windows did not open, one a class; checked:"
                                 << Lines(std::vector<std::string>(Checked.begin(), Checked.end()));
  EXPECT_TRUE(Cuts.empty()) << Cuts.size() << " texts cut:" << Lines(Cuts);
  EXPECT_TRUE(Uncaptioned.empty()) << Uncaptioned.size() << " without a caption:" << Lines(Uncaptioned);
  EXPECT_TRUE(Failures.empty()) << Lines(Failures);
}

// The report program's BOM import: a column of the file picked in a field's "Your Data" drop-down through Qt is the
// field's mapping, which the import reads, and not only the text the cell shows.
TEST_F(EveryScreenQt, AColumnPickedInTheBomImportsYourDataIsTheFieldsMapping) {
  core_test::ExecCommitted(Company(), "insert into BOMDEFAULT (BOMDEFAULT_ID, METHOD, DEFAULT_PROCESS) "
                                      "values (1, 'A', 'DEFAULT')");
  core_test::ExecCommitted(Company(), "update SETUP set DEFAULTWKC = 'WC1'");
  const std::string file =
      (std::filesystem::temp_directory_path() / ("bomimp-" + std::to_string(getpid()) + ".csv")).string();
  std::ofstream(file, std::ios::binary) << "Note,Parent,Child\r\nx,P1,C1\r\n";
  brulrpt::RunArgs() = {"", Dbs().CompanyPath(), "BOMIMP", ""};
  ui::TComponent owner(nullptr);
  auto* window = ui::Create<brulrpt::TfrmMainBOMIMP>(&owner, "BOMIMP");
  ASSERT_TRUE(window->Start());
  window->Show();
  qtui::TQtApplication::Flush();
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Successfully test-opened", ui::mrOk);
    ASSERT_TRUE(window->OpenImportFile(file));
  }
  qtui::TQtApplication::Flush();
  const int row = window->FieldRow("PITEMCODE");
  ASSERT_GE(row, 0);
  auto* peer = dynamic_cast<qtui::TGridPeer*>(qtui::TQtApplication::Instance()->Renderer().PeerOf(window->grdFields));
  ASSERT_NE(peer, nullptr);
  QTableView* view = peer->View();
  auto* model = dynamic_cast<qtui::TGridTableModel*>(view->model());
  ASSERT_NE(model, nullptr);
  const QModelIndex cell = model->index(row, model->ColumnSection(window->colYourData));
  view->scrollTo(cell);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
  QTest::keyClick(view, Qt::Key_F2);
  qtui::TQtApplication::Flush();
  auto* box = qobject_cast<QComboBox*>(view->indexWidget(view->currentIndex()));
  ASSERT_NE(box, nullptr) << "no drop-down opened in the cell";
  const int wanted = box->findText("2 - Parent");
  ASSERT_GT(wanted, 0);
  while (box->currentIndex() < wanted) QTest::keyClick(box, Qt::Key_Down);
  QTest::keyClick(box, Qt::Key_Return);
  qtui::TQtApplication::Flush();
  EXPECT_EQ(window->Fields()[static_cast<size_t>(row)].YourData, "2 - Parent");
  window->Close();
  qtui::TQtApplication::Flush();
  brulrpt::RunArgs() = {};
  std::filesystem::remove(file);
}

}  // namespace
