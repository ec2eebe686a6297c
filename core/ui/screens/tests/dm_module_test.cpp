/*
 * Tests the main data module's field help, new-record menu, grid output and clean-up, and the
 * application-events module beside it. The fixture replaces the module's hooks with recorders, so
 * a test points `under` at a control, calls the module and looks at what was spoken, shown or
 * written. Help texts live in TELLME, found by form name and control name. Dialogs and modal
 * windows are answered by scripts that must be set up before the call that opens them. Several
 * tests change program-wide state and put it back before they end.
 */
#include "core/ui/screens/dm_module.h"

#include <gtest/gtest.h>

#include "core/data/modules/program_state.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/ui/screens/dm_app_events.h"
#include "core/ui/screens/field_help.h"
#include "core/ui/reports/report_services.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "testing/ui/ui_script.h"

using namespace coreui;

namespace {

// A screen with a panel, an edit bound to a query and a grid, and help texts for two of its controls.
class MainDataModule : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // Queries shared across the program could still hold results from an earlier test, so they are
    // released before this one begins.
    core::TVyxQueryObj::ReleaseAllQueries();
    // The shared query keeps its result open; a query left open at program end outlives the row store.
    core::GetSqlUtilsQuery().Close();
    // The form and control names in these rows must equal the SetName calls below, or no help is
    // found. The second text has a hyphen without a blank after it, which the "Tell Me" test
    // needs.
    Company().Execute("INSERT INTO TELLME (TMFORM, TMCONTROLNAME, TMMESSAGE) VALUES (?, ?, ?)",
                      {std::string("frmParts"), std::string("edtCode"), std::string("The part code - unique")});
    Company().Execute("INSERT INTO TELLME (TMFORM, TMCONTROLNAME, TMMESSAGE) VALUES (?, ?, ?)",
                      {std::string("frmParts"), std::string("grdParts"), std::string("Every part -see the list")});
    form.SetName("frmParts");
    // The panel gets no TELLME row, so it stands for a control without help.
    panel = new ui::TPanel(&form);
    panel->SetName("pnlTop");
    query.Name = "qryParts";
    query.SQL = "select COMPANY from SETUP where SETUP_ID = :ID";
    // This parameter and the names of the query and source come back in the text that "Show Me"
    // builds.
    query.ParamByName("ID").SetAsInteger(1);
    query.Open();
    source.Name = "dsParts";
    source.SetDataSet(&query);
    edit = new ui::TDBEdit(&form);
    edit->SetName("edtCode");
    edit->SetParent(&form);
    edit->SetDataSource(&source);
    edit->SetDataField("COMPANY");
    grid = new ui::TDBGrid(&form);
    grid->SetName("grdParts");
    grid->SetParent(&form);
    // The hook reads `under` at each call, so a test can move the mouse by assigning the member.
    dm.Hooks.ControlUnderCursor = [this] { return under; };
    dm.Hooks.Speak = [this](const std::string& text) { spoken.push_back(text); };
    dm.Hooks.ShowFieldHelp = [this](const std::vector<std::string>& lines) { helpLines = lines; };
  }
  // Data sets are closed and shared queries released while the database still stands; the base
  // class's TearDown therefore goes last.
  void TearDown() override {
    query.Close();
    dm.tblTellMe_.Close();
    core::TVyxQueryObj::ReleaseAllQueries();
    DbTest::TearDown();
  }

  // The data go after the form that shows them.
  db::TQuery query;
  db::TDataSource source;
  ui::TForm form;
  ui::TPanel* panel;
  ui::TDBEdit* edit;
  ui::TDBGrid* grid;
  TdmModule dm;
  // The control the mouse is said to be over; null means none.
  ui::TControl* under = nullptr;
  std::vector<std::string> spoken, helpLines;
};

TEST_F(MainDataModule, FieldHelpMenuNeedsAControlWithHelp) {
  struct Case {
    ui::TControl* control;
    bool popped;
    bool enabled;
  };
  const Case cases[] = {{nullptr, false, false}, {panel, false, false}, {grid, true, true}, {edit, true, true}};
  for (const Case& c : cases) {
    under = c.control;
    // The menu is closed before each case, so that IsOpen tells what this case did and not the one
    // before.
    dm.PopupMenu2->CloseUp();
    dm.ShowPopMenuNow(form);
    EXPECT_EQ(dm.PopupMenu2->IsOpen(), c.popped);
    // The items' state is looked at just when the menu came up; for no control and for the panel
    // it must stay closed.
    if (c.popped) {
      EXPECT_EQ(dm.popmunTellMe->Enabled(), c.enabled);
      EXPECT_EQ(dm.popmnuShowMe->Enabled(), c.enabled);
    }
  }
  // A control without a row: the menu comes with both items off, and "Tell Me" says nothing.
  auto* other = new ui::TEdit(&form);
  // This edit has a name but no TELLME row, and unlike the panel it still brings up the menu.
  other->SetName("edtOther");
  under = other;
  dm.ShowPopMenuNow(form);
  EXPECT_FALSE(dm.popmunTellMe->Enabled());
  EXPECT_FALSE(dm.popmnuShowMe->Enabled());
  dm.TellMeNow(form);
  EXPECT_TRUE(spoken.empty());
}

TEST_F(MainDataModule, TellMeSpeaksOnlyTextWithBlanksAfterHyphens) {
  testing_support::TScriptedDialogs dialogs;
  // One warning is scripted for two calls: the edit's text is spoken without a box, and the grid's
  // text uses up the warning.
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "To enable \"Tell Me\", Please add a space after any \"-\" character in your field help", ui::mrOk);
  under = edit;
  dm.TellMeNow(form);
  EXPECT_EQ(spoken, std::vector<std::string>{"The part code - unique"});
  under = grid;
  dm.TellMeNow(form);  // "-see": not spoken, warned
  // The count stays at 1, so the refused text was not spoken as well.
  EXPECT_EQ(spoken.size(), 1u);
  // The first hyphen is followed by a blank and does not count; the one before "c" does.
  EXPECT_EQ(CountDashedWords("a - b -c"), 1);
}

TEST_F(MainDataModule, ShowMeAddsTheDataBindingOfTheControl) {
  under = edit;
  dm.ShowMeNow(form);
  // The help text comes first, then two empty lines and the binding. Its last line is the query's
  // parameter with the value 1 set in SetUp.
  const std::vector<std::string> expected = {"The part code - unique",
                                             "",
                                             "",
                                             "--------------- Databound Information -----------",
                                             "Control class: TDBEdit",
                                             "DataSource name: dsParts",
                                             "DataSet name: qryParts",
                                             "Data field: COMPANY",
                                             "Query SQL: select COMPANY from SETUP where SETUP_ID = :ID",
                                             "Param ID = 1"};
  EXPECT_EQ(helpLines, expected);
  EXPECT_TRUE(dm.GetDataboundInfo().empty());  // the control is forgotten afterwards
  testing_support::TScriptedDialogs dialogs;
  // An unknown request type is answered with a message box and no exception.
  dialogs.ExpectShowMessage("Type \"Other\" not alloted in MainDM.TellOrShowMeOrPopMenu()");
  dm.TellOrShowMeOrPopMenu(form, "Other");
}

TEST_F(MainDataModule, EditWritesTheTextOfTheControlUnderTheMouseAndShowMeShowsItInItsWindow) {
  InstallFieldHelpWindows(dm);
  // Must follow the install, which puts its own functions into the hooks and would replace this
  // one.
  dm.Hooks.ControlUnderCursor = [this] { return under; };  // headless: no renderer knows the pointer
  auto* name = new ui::TEdit(&form);
  name->SetName("edtName");
  name->SetParent(&form);
  under = name;
  const auto stored = [this] {
    db::TQuery q;
    q.SetDatabase(&Company());
    // Packs the number of rows and their texts into one string, so "0:" means no row and "1:abc"
    // one row with that text. COALESCE is needed because LIST over no rows gives null, which would
    // make the whole string null.
    q.SQL.SetText("SELECT COUNT(*) || ':' || COALESCE(LIST(TMMESSAGE, '|'), '') FROM TELLME WHERE TMFORM = "
                  "'frmParts' AND TMCONTROLNAME = 'edtName'");
    q.Open();
    return q.Fields(0).AsString();
  };
  // The editor as the menu's Edit opens it: what it offers, what is typed, and the button that ends it.
  const auto editHelp = [this](const std::string& typed, bool ok) {
    // The script belongs to this one call, so the count of shown windows below is that of a single
    // editor.
    testing_support::TModalScript modal;
    std::string offered;
    modal.On<TfrmTellMeEdit>([&](TfrmTellMeEdit& editor) {
      EXPECT_EQ(editor.Caption(), "Field Help Text (Edit Screen)");
      // Taken before the typing replaces it, since the text on offer is what the caller checks.
      offered = editor.memMessage->Text();
      editor.memMessage->SetFocus();
      editor.memMessage->UserReplaceText(typed);
      (ok ? editor.btnOk : editor.btnCancel)->UserClick();
    });
    dm.ShowPopMenuNow(form);
    // The click runs the editor to its end; the script above has pressed a button by the time it
    // returns.
    dm.popmnuEdit->Click();
    EXPECT_EQ(modal.Shown().size(), 1u);
    return offered;
  };
  // The editor starts empty because the control has no row yet.
  EXPECT_EQ(editHelp("The name - as printed", false), "");
  EXPECT_EQ(stored(), "0:");  // Cancel writes nothing
  EXPECT_EQ(editHelp("The name - as printed", true), "");
  EXPECT_EQ(stored(), "1:The name - as printed");
  // The text now exists: the editor offers it and changes that row.
  EXPECT_EQ(editHelp("The name\r\nas printed", true), "The name - as printed");
  // The count is still 1, so the second edit changed the row and added none.
  EXPECT_EQ(stored(), "1:The name\r\nas printed");

  testing_support::TModalScript modal;
  std::vector<std::string> lines;
  modal.On<TfrmFieldhelp>([&](TfrmFieldhelp& window) {
    EXPECT_EQ(window.Caption(), "Field Help Information");
    EXPECT_TRUE(window.helpinfo->ReadOnly());
    lines = window.helpinfo->Lines();
    window.btnOk->UserClick();
  });
  dm.ShowMeNow(form);
  // The stored line break splits the text into two lines. Nothing follows them, because a plain
  // edit has no data binding to describe.
  EXPECT_EQ(lines, (std::vector<std::string>{"The name", "as printed"}));
}

TEST_F(MainDataModule, NewRecordMenuAppendsToTheChosenGrid) {
  db::TMemData parts;
  parts.FieldDefs.Add("CODE", db::TFieldType::ftString, 20);
  parts.CreateDataSet();
  db::TDataSource partsSource;
  partsSource.SetDataSet(&parts);
  grid->SetDataSource(&partsSource);
  TNewRecordOptions options;
  // Just the second caption has visible text; the empty ones and the single blank make no item.
  options.Captions = {"", "New part", " ", "", "", ""};
  options.Controls[1] = grid;
  ASSERT_TRUE(dm.BuildNewRecordMenu(options, form));
  ASSERT_EQ(dm.PopupMenu->Items()->Count(), 1);
  ui::TMenuItem* item = dm.PopupMenu->Items()->Items(0);
  EXPECT_EQ(item->Caption(), "New part");
  // The tag is the caption's index in the options, and the hint below is the name of the grid
  // given at that index.
  EXPECT_EQ(item->Tag, 1);
  EXPECT_EQ(item->Hint(), "grdParts");
  item->Click();
  // The click must reach the dataset through the grid's data source and open a new row there.
  EXPECT_EQ(parts.State(), db::TDataSetState::dsInsert);
  parts.Cancel();
  // The source and the table are locals that go before the fixture's grid, so the grid is detached
  // first.
  grid->SetDataSource(nullptr);
}

TEST_F(MainDataModule, GridOutputAsksForAFileAndOpensWhatWasWritten) {
  coreui_tests::TProgramFolder prog;
  std::vector<std::string> written, opened;
  // The recorders write no file; they keep the grid's name and the path, which is enough to check
  // the route from menu to export.
  dm.Hooks.ExportToCsv = [&](ui::TDBGrid& g, const std::string& file) { written.push_back(g.Name() + ":" + file); };
  dm.Hooks.OpenDocument = [&](const std::string& file) { opened.push_back(file); };
  // The menu item takes its grid and the suggested file name from these globals, while ExportGrid
  // is given the grid directly.
  core::GridOutputGrid = grid;
  core::GridOutputScreenName = "Parts";
  testing_support::TScriptedDialogs dialogs;
  dialogs.ExpectSaveFile(prog.Path("parts.csv"));
  // Answers the second export as a cancelled dialog.
  dialogs.ExpectSaveFile("", false);
  dm.mnuOutputToCSV->Click();
  // The request is checked before the second export, whose dialog would take its place as the last
  // one.
  EXPECT_EQ(dialogs.LastFileRequest().DefaultExt, "CSV");
  EXPECT_EQ(dialogs.LastFileRequest().Filter, "CSV only (*.csv)|*.CSV");
  EXPECT_EQ(dialogs.LastFileRequest().FileName, "Parts");
  EXPECT_EQ(dialogs.LastFileRequest().InitialDir, prog.Folder() + "/");
  // A cancel counts as success: the result is true, and the lists below still hold just the first
  // file.
  EXPECT_TRUE(dm.ExportGrid(grid, 5));  // cancelled: nothing written
  EXPECT_EQ(written, std::vector<std::string>{"grdParts:" + prog.Path("parts.csv")});
  EXPECT_EQ(opened, std::vector<std::string>{prog.Path("parts.csv")});
  // An export that fails gives false and shows nothing.
  dm.Hooks.ExportToHtml = [](ui::TDBGrid&, const std::string&) { throw std::runtime_error("disk full"); };
  dialogs.ExpectSaveFile(prog.Path("parts.html"));
  // The hook's exception must not leave ExportGrid; it is turned into the result false.
  EXPECT_FALSE(dm.ExportGrid(grid, 2));
  // The global would otherwise keep pointing at a grid that dies with this fixture.
  core::GridOutputGrid = nullptr;
}

TEST_F(MainDataModule, PrinterOutputPreviewsTheRecordedGridOnTheConfiguredPaper) {
  // The paper is read from SETUP: the text A4 must arrive at the print link as paper number 9.
  Company().Execute("UPDATE SETUP SET GLOBALPAPERSIZE = 'A4'");
  std::vector<std::pair<ui::TDBGrid*, int>> previews;
  // Takes the place of the preview window and notes what it would have shown.
  SetGridPrintPreview([&](TGridPrintLink& link) { previews.emplace_back(link.Grid, link.PaperNumber); });
  core::GridOutputGrid = grid;
  dm.mnuOutToPrinter->Click();
  // The globals are reset before the assertions, because a failing ASSERT leaves the test at once
  // and would skip the reset.
  core::GridOutputGrid = nullptr;
  SetGridPrintPreview({});
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_EQ(previews[0].first, grid);
  EXPECT_EQ(previews[0].second, 9);
}

TEST_F(MainDataModule, DestroyingTheModuleClosesItsDataSets) {
  // A module of its own, so that closing its data sets does not touch the fixture's `dm`.
  TdmModule module;
  module.tblTellMe_.Open();
  module.qryTemp.SQL = "select * from SETUP";
  module.qryTemp.Open();
  // Called directly, so that the data sets can be examined afterwards; once the module is
  // destroyed they could not be.
  module.DataModuleDestroy(&module);
  EXPECT_FALSE(module.qryTemp.Active());
  EXPECT_FALSE(module.tblTellMe_.Active());
}

// The exception manager of the shell, as the application-events module sees it.
class TRecordingMgr : public IVyxExceptionMgr {
 public:
  // Keeps a reference to the test's list, which must outlive the manager; the entries can then be
  // read after the manager is gone.
  explicit TRecordingMgr(std::vector<std::string>& log) : log_(log) {}
  void HandleAppException(ui::TComponent*, const std::exception& error) override { log_.push_back(error.what()); }
  void LogWindowMessage(const TAppMessage& message, bool&) override { log_.push_back("msg " + std::to_string(message.WParam)); }

 private:
  std::vector<std::string>& log_;
};

// Needs no database, since the services are replaced by recorders. They are set before
// TdmAppEvents is created, so the module finds them from its start.
TEST(AppEvents, HandlerExceptionsReachTheExceptionManager) {
  std::vector<std::string> log;
  int symbolApplied = 0;
  bool homeCurrency = false;
  AppEventsServices().CreateExceptionMgr = [&] { return std::make_unique<TRecordingMgr>(log); };
  AppEventsServices().HasHomeCurrency = [&] { return homeCurrency; };
  AppEventsServices().ApplyHomeCurrencySymbol = [&] { ++symbolApplied; };
  {
    TdmAppEvents events;
    ui::TButton button;
    button.OnClick = [](ui::TComponent*) { throw std::runtime_error("handler failed"); };
    // The handler's exception must end up in the log and not escape from the click, which would
    // fail the test here.
    button.UserClick();
    std::vector<std::string> f1;
    events.F1Capture = [&](const TAppMessage& m, bool&) { f1.push_back(std::to_string(m.WParam)); };
    bool handled = false;
    // One message must reach both receivers: the F1Capture handler and the exception manager's
    // log.
    events.AppMessage({&button, 256, 112}, handled);
    EXPECT_EQ(f1, std::vector<std::string>{"112"});
    ui::Application().Activated();
    homeCurrency = true;
    // The first activation finds no home currency and applies nothing; the second does, which
    // gives the count of 1 below.
    ui::Application().Activated();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"handler failed", "msg 112"}));
  EXPECT_EQ(symbolApplied, 1);
  // With the events module gone, its application handlers must be gone too, or they would call
  // into a destroyed object.
  EXPECT_FALSE(ui::Application().OnException);
  EXPECT_FALSE(ui::Application().OnActivate);
  // The services are shared by the whole program, and the recorders refer to locals of this test.
  AppEventsServices() = DefaultAppEventsServices();
}

// Coming back to the program gives it the home currency's symbol (the currency lookups and amount prompts
// show it), once there is a home currency and a company database to read it from.
TEST_F(MainDataModule, ComingBackToTheProgramTakesTheHomeCurrencysSymbol) {
  core::TRegionalFormats& formats = core::RegionalFormats();
  const std::string before = formats.CurrencyString;
  // A known starting symbol, so that the first activation can be seen to change nothing.
  formats.CurrencyString = "$";
  TdmAppEvents events;
  ui::Application().Activated();
  EXPECT_EQ(formats.CurrencyString, "$") << "no home currency yet";
  // The 'Y' in DEFAULTCUR makes this row the home currency. Its symbol is the pound sign as two
  // UTF-8 bytes.
  Company().Execute("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURSYMBOL) VALUES ('GBP', 'Pound', 'Y', ?)",
                    {std::string("\xC2\xA3")});
  ui::Application().Activated();
  EXPECT_EQ(formats.CurrencyString, "\xC2\xA3");
  // The formats are shared by the whole program, so the earlier symbol goes back for the tests
  // that follow.
  formats.CurrencyString = before;
}

}  // namespace
