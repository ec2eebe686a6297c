// The program's windows as a person meets them under the main window, through Qt's own events: the Window menu
// lists the open screens and brings the chosen one to the front; a screen opens clear of the main window's menu
// bar and tool bar; the close box closes a screen that has no Close button of its own, and Escape one whose
// Close button is its cancel button; the SQL box of Database Queries takes the keys of a text box; a grid's
// columns keep the widths and places a person gives them; a one-value dialog gives what was typed; the centred
// message box stands in the middle of the work area.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QListWidget>
#include <QTreeWidget>
#include <fstream>
#include <sstream>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/screen_tests/screen_fixture.h"
#include "areas/admin/cleanup/clean_file_action.h"
#include "areas/admin/export/export_screen.h"
#include "areas/admin/queries/cmd_runner.h"
#include "areas/admin/queries/export_query_builder.h"
#include "areas/analysis/operations/inventory_list_dv.h"
#include "areas/analysis/operations/inventory_trxns_dv.h"
#include "areas/jobs/labor/job_track_labor.h"
#include "areas/ledger/currency/fx_lists.h"
#include "areas/receivables/ar_pick_dialogs.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/users/user_setup.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/admin/pick_list.h"
#include "core/ui/admin/query_params.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "core/ui/dialogs/rename_filter_popup.h"
#include "core/ui/dialogs/run_time_dialogs.h"
#include "core/ui/grid/grid_layout_file.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "platform/qt/form_peer.h"
#include "platform/qt/grid_peer.h"
#include "platform/qt/layout_check.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/renderer.h"
#include "platform/qt/tests/qt_grid_support.h"
#include "platform/os/launch.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace {

using screen_tests::ShownForms;
using screen_tests::TDecliningDialogs;

qtui::TRenderer& Renderer() { return qtui::TQtApplication::Instance()->Renderer(); }

class WindowsQt : public screen_tests::TScreenCompanyTest {
 protected:
  void SetUp() override {
    TScreenCompanyTest::SetUp();
    AsAfterLogin();
    main_ = ui::Application().CreateForm<shell::TfrmAppMain>();
    ui::Application().SetMainForm(main_);
    main_->SetWindowState(ui::TWindowState::wsMaximized);
    main_->Show();
    qtui::TQtApplication::Flush();
  }
  void TearDown() override {
    ui::Application().SetMainForm(nullptr);
    TScreenCompanyTest::TearDown();
  }
  // The screen a menu command opens.
  ui::TForm* Open(const std::string& command) {
    const std::vector<ui::TForm*> before = ShownForms();
    const shell::TMenuCommand* run = shell::FindMenuCommand(command);
    if (!run) {
      ADD_FAILURE() << "no command " << command;
      return nullptr;
    }
    (*run)(nullptr);
    qtui::TQtApplication::Flush();
    for (ui::TForm* form : ShownForms())
      if (std::find(before.begin(), before.end(), form) == before.end()) return form;
    ADD_FAILURE() << command << " opened no screen";
    return nullptr;
  }
  // The exchange rate history of a currency: a screen of its own whose Close button is its cancel button.
  ui::TForm* RateHistory() {
    ui::TForm* form = ledger::TfrmFXRateHist::ShowHistory(0, 0, "USD");
    qtui::TQtApplication::Flush();
    return form;
  }
  // The shown form of the class, or null.
  template <class T>
  static T* ShownOf() {
    for (ui::TForm* form : ShownForms())
      if (auto* f = dynamic_cast<T*>(form)) return f;
    return nullptr;
  }
  bool Shown(ui::TForm* form) {
    const std::vector<ui::TForm*> shown = ShownForms();
    return std::find(shown.begin(), shown.end(), form) != shown.end();
  }
  TDecliningDialogs dialogs_;
  shell::TfrmAppMain* main_ = nullptr;
};

TEST_F(WindowsQt, TheWindowMenuListsTheOpenScreensAndBringsTheChosenOneToTheFront) {
  ui::TForm* explorer = Open("miBomExplorer");
  ui::TForm* currencies = RateHistory();
  ASSERT_TRUE(explorer && currencies);
  QWidget* explorerWindow = Renderer().WindowOf(*explorer);
  QWidget* currencyWindow = Renderer().WindowOf(*currencies);
  currencyWindow->activateWindow();
  qtui::TQtApplication::Flush();
  ASSERT_EQ(QApplication::activeWindow(), currencyWindow);

  auto* bar = Renderer().WindowOf(*main_)->findChild<QMenuBar*>();
  ASSERT_TRUE(bar);
  QAction* windowTitle = nullptr;
  for (QAction* a : bar->actions())
    if (a->text() == "&Window") windowTitle = a;
  ASSERT_TRUE(windowTitle);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(windowTitle).center());
  qtui::TQtApplication::Flush();
  QMenu* menu = windowTitle->menu();
  ASSERT_TRUE(menu && menu->isVisible()) << "the menu drops down although it holds only its separator until then";
  QStringList listed;
  QAction* explorerItem = nullptr;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    listed << a->text();
    if (a->text().toStdString() == explorer->Caption()) explorerItem = a;
  }
  EXPECT_EQ(listed.size(), 2) << listed.join(", ").toStdString();
  EXPECT_TRUE(listed.contains(QString::fromStdString(currencies->Caption())));
  ASSERT_TRUE(explorerItem) << listed.join(", ").toStdString();

  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(explorerItem).center());
  qtui::TQtApplication::Flush();
  EXPECT_EQ(QApplication::activeWindow(), explorerWindow);
  EXPECT_EQ(ui::Application().ActiveForm(), explorer);
}

// Alt with the letter a main-menu caption marks drops that menu down, its first command highlighted; the arrows
// move through it and Enter runs the command.
TEST_F(WindowsQt, AltAndAMenusLetterOpensItAndTheArrowsAndEnterRunACommand) {
  QWidget* mainWindow = Renderer().WindowOf(*main_);
  mainWindow->activateWindow();
  qtui::TQtApplication::Flush();
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : mainWindow;
  ASSERT_EQ(target->window(), mainWindow);
  QTest::keyClick(target, Qt::Key_B, Qt::AltModifier);
  qtui::TQtApplication::Flush();
  auto* bar = mainWindow->findChild<QMenuBar*>();
  ASSERT_TRUE(bar);
  QMenu* bom = nullptr;
  for (QAction* a : bar->actions())
    if (a->text() == "&BOM") bom = a->menu();
  ASSERT_TRUE(bom);
  ASSERT_TRUE(bom->isVisible()) << "Alt+B drops the BOM menu down";
  ASSERT_TRUE(bom->activeAction());
  EXPECT_EQ(bom->activeAction(), bom->actions().front());
  for (int i = 0; i < bom->actions().size() && !bom->activeAction()->text().startsWith("BOM Explorer"); ++i)
    QTest::keyClick(bom, Qt::Key_Down);
  ASSERT_TRUE(bom->activeAction()->text().startsWith("BOM Explorer")) << bom->activeAction()->text().toStdString();
  const std::vector<ui::TForm*> before = ShownForms();
  QTest::keyClick(bom, Qt::Key_Return);
  qtui::TQtApplication::Flush();
  EXPECT_FALSE(bom->isVisible());
  std::vector<std::string> opened;
  for (ui::TForm* form : ShownForms())
    if (std::find(before.begin(), before.end(), form) == before.end()) opened.push_back(form->ClassName());
  EXPECT_EQ(opened, std::vector<std::string>{"TFrmBomExplorer"});
}

TEST_F(WindowsQt, BomExplorerOpensBelowTheMenuBarAndClosesByItsCloseBox) {
  ui::TForm* explorer = Open("miBomExplorer");
  ASSERT_TRUE(explorer);
  EXPECT_EQ(qtui::CoveredMainWindowBars(Renderer(), *explorer), "");
  QPointer<QWidget> window = Renderer().WindowOf(*explorer);
  ASSERT_TRUE(window);
  // It stays above the main window: a click on the main menu does not hide it behind.
  ASSERT_TRUE(window->windowHandle());
  EXPECT_EQ(window->windowHandle()->transientParent(), Renderer().WindowOf(*main_)->windowHandle());
  window->close();  // as the window manager's close box asks
  qtui::TQtApplication::Flush();
  EXPECT_FALSE(Shown(explorer));
  EXPECT_FALSE(window && window->isVisible());
}

TEST_F(WindowsQt, EscapeClosesAScreenWhoseCloseButtonIsItsCancelButton) {
  ui::TForm* currencies = RateHistory();
  ASSERT_TRUE(currencies);
  QWidget* focused = QApplication::focusWidget();
  ASSERT_TRUE(focused);
  ASSERT_EQ(focused->window(), Renderer().WindowOf(*currencies));
  QTest::keyClick(focused, Qt::Key_Escape);
  qtui::TQtApplication::Flush();
  EXPECT_FALSE(Shown(currencies));
}

// Screens without a Close button of their own go with Escape, from wherever the focus is in them.
TEST_F(WindowsQt, EscapeClosesTheScreensWithoutACloseButton) {
  for (const char* command : {"miJobTrackLabor", "miJobReceipts", "miBomExplorer"}) {
    SCOPED_TRACE(command);
    ui::TForm* screen = nullptr;
    if (std::string(command) == "miJobTrackLabor") {
      // Its command opens it only over released jobs with routings, which this company has none of.
      screen = ui::Create<jobs::TfrmJobTrackLabor>(&ui::Application());
      screen->Show();
      qtui::TQtApplication::Flush();
    } else {
      screen = Open(command);
    }
    ASSERT_TRUE(screen);
    QWidget* window = Renderer().WindowOf(*screen);
    window->activateWindow();
    qtui::TQtApplication::Flush();
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused && focused->window() == window ? focused : window, Qt::Key_Escape);
    qtui::TQtApplication::Flush();
    EXPECT_FALSE(Shown(screen));
  }
}

// The Picking Manager opens again at the size the person gave its window, width and height.
TEST_F(WindowsQt, ThePickingManagerReopensAtTheSizeThePersonLeft) {
  for (const QSize left : {QSize(710, 480), QSize(1000, 600)}) {
    SCOPED_TRACE(std::to_string(left.width()) + "x" + std::to_string(left.height()));
    ui::TForm* picking = Open("miPickingManager");
    ASSERT_TRUE(picking);
    QPointer<QWidget> window = Renderer().WindowOf(*picking);
    window->resize(left);  // as the window manager resizes it for the person
    qtui::TQtApplication::Flush();
    ASSERT_EQ(window->size(), left);
    // Read before the close: the closed window's form is freed.
    const std::string formSize = std::to_string(picking->Width()) + "x" + std::to_string(picking->Height());
    window->close();
    qtui::TQtApplication::Flush();
    EXPECT_EQ(Text("select USS_WIDTH || 'x' || USS_HEIGHT from USERSCREENSETTINGS where USS_SCREENID = 1"), formSize)
        << "stored as the form's size";
    ui::TForm* again = Open("miPickingManager");
    ASSERT_TRUE(again);
    EXPECT_EQ(Renderer().WindowOf(*again)->size(), left);
    Renderer().WindowOf(*again)->close();
    qtui::TQtApplication::Flush();
  }
}

// The desktop shortcuts beside the menu: a plain list without grid lines, the hand over it.
TEST_F(WindowsQt, TheDesktopShortcutsAreAPlainListUnderTheHand) {
  Exec("insert into SCREENDOC (DESCRIPT, DIREC) values ('Price list', '/srv/docs/prices.txt')");
  main_->RefreshDesktopShortcuts();
  qtui::TQtApplication::Flush();
  auto* peer = dynamic_cast<qtui::TGridPeer*>(Renderer().PeerOf(main_->dxDBGrid1));
  ASSERT_TRUE(peer && peer->View());
  QTableView* list = peer->View();
  EXPECT_TRUE(list->isVisible());
  EXPECT_FALSE(list->showGrid());
  EXPECT_EQ(list->viewport()->cursor().shape(), Qt::PointingHandCursor);
}

// Admin > User Setup keeps its width when the person drags its border, and grows or shrinks only in height, not
// below 294 pixels; its users grid grows with it.
TEST_F(WindowsQt, UserSetupChangesOnlyItsHeight) {
  shell::ShowUserSetup();
  qtui::TQtApplication::Flush();
  ui::TForm* users = coreui::TVyxForm::FindInstance<shell::TfrmEditUsers>();
  ASSERT_TRUE(users);
  QPointer<QWidget> window = Renderer().WindowOf(*users);
  ASSERT_TRUE(window);
  const int width = window->width();
  EXPECT_EQ(users->ClientWidth(), width) << "the screen and its window agree";
  auto* grid = dynamic_cast<ui::TDBGrid*>(users->FindComponent("grdUsers"));
  ASSERT_TRUE(grid);
  const int gridHeight = grid->Height();
  window->resize(width + 300, window->height() + 100);  // as the window manager resizes it for the person
  qtui::TQtApplication::Flush();
  EXPECT_EQ(window->width(), width);
  EXPECT_EQ(grid->Height(), gridHeight + 100);
  window->resize(width - 200, 100);
  qtui::TQtApplication::Flush();
  EXPECT_EQ(window->width(), width);
  EXPECT_EQ(window->height(), 294);
  window->close();
  qtui::TQtApplication::Flush();
}

// The SQL Builder of Database Queries, over the main window: clear of its bars, and its SQL box takes typing,
// Backspace and Select All (Ctrl+A) as a text box does.
TEST_F(WindowsQt, TheSqlBoxOfTheQueryBuilderTakesBackspaceAndSelectAll) {
  ui::TOwned<admin::TfrmExportQueryBuilder> builder(ui::Create<admin::TfrmExportQueryBuilder>(nullptr));
  builder->SetSqlText("select * from ITEM");
  builder->Show();
  qtui::TQtApplication::Flush();
  EXPECT_EQ(qtui::CoveredMainWindowBars(Renderer(), *builder), "");
  auto* box = qobject_cast<QPlainTextEdit*>(Renderer().WidgetOf(builder->memSQL));
  ASSERT_TRUE(box);
  QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(box->viewport()->width() - 4, 6));
  qtui::TQtApplication::Flush();
  QTest::keyClick(box, Qt::Key_End);
  QTest::keyClicks(box, " WHERE");
  for (int i = 0; i < 3; ++i) QTest::keyClick(box, Qt::Key_Backspace);
  qtui::TQtApplication::Flush();
  EXPECT_EQ(builder->memSQL->Text(), "select * from ITEM WH");
  EXPECT_EQ(box->toPlainText().toStdString(), "select * from ITEM WH");
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  qtui::TQtApplication::Flush();
  EXPECT_EQ(builder->memSQL->SelLength(), static_cast<int>(builder->memSQL->Text().size())) << "all selected";
  EXPECT_EQ(box->textCursor().selectedText().toStdString(), "select * from ITEM WH");
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box, "select 1 from RDB$DATABASE");
  qtui::TQtApplication::Flush();
  EXPECT_EQ(builder->memSQL->Text(), "select 1 from RDB$DATABASE");
}

// The customer pick of a new payment, a small dialog, opens over the main window clear of its menu bar and tool
// bar, in the middle of the work area rather than at a corner.
TEST_F(WindowsQt, TheCustomerPickOfANewPaymentOpensInTheMiddleOfTheWorkArea) {
  bool looked = false;
  QTimer::singleShot(0, [&] {
    qtui::TQtApplication::Flush();
    receivables::TfrmSelectARCustomer* pick = nullptr;
    for (ui::TForm* form : ShownForms())
      if (auto* p = dynamic_cast<receivables::TfrmSelectARCustomer*>(form)) pick = p;
    if (!pick) return ADD_FAILURE() << "the customer pick is not up";
    looked = true;
    EXPECT_EQ(qtui::CoveredMainWindowBars(Renderer(), *pick), "");
    const QRect work = qtui::MainWindowWorkArea(Renderer());
    const QRect placed = Renderer().WindowOf(*pick)->frameGeometry();
    EXPECT_LE(std::abs(placed.center().x() - work.center().x()), 1) << "work area " << work.left() << "," << work.top()
                                                                    << " placed " << placed.left() << "," << placed.top();
    EXPECT_LE(std::abs(placed.center().y() - work.center().y()), 1);
    pick->btnCancel->Click();
  });
  EXPECT_EQ(receivables::SelectARCustomer(), "");
  EXPECT_TRUE(looked);
}

}  // namespace

namespace {

// A person with the grid right widens a column of the Action Listing at its header and drags another one to a
// new place; both are written to the user's grid-layout file when the screen closes and come back when it opens
// again.
TEST_F(WindowsQt, AColumnWidenedAndMovedAtItsHeaderComesBackWhenTheScreenOpensAgain) {
  coreui_tests::TProgramFolder prog;
  coreui::SetGridLayoutRightCheck([] { return true; });
  ui::TForm* list = Open("mnuActionList");
  ASSERT_TRUE(list);
  auto* grid = list->Find<ui::TDBGrid>("grdActions");
  ASSERT_TRUE(grid);
  QTableView* view = qtui::testing_qt::ViewOf(grid);
  ASSERT_TRUE(view);
  const int section = 3;  // Description
  const int wider = view->horizontalHeader()->sectionSize(section) + 90;
  view->horizontalHeader()->resizeSection(section, wider);
  qtui::TQtApplication::Flush();
  view->horizontalHeader()->moveSection(0, 2);  // Status after Note Type
  qtui::TQtApplication::Flush();
  ASSERT_EQ(grid->Columns(2)->Name(), "colSTATUS");
  Renderer().WindowOf(*list)->close();
  qtui::TQtApplication::Flush();
  EXPECT_TRUE(std::filesystem::exists(prog.Path("ADMIN/BRULGRID.BGF")));

  ui::TForm* again = Open("mnuActionList");
  ASSERT_TRUE(again);
  auto* grid2 = again->Find<ui::TDBGrid>("grdActions");
  QTableView* view2 = qtui::testing_qt::ViewOf(grid2);
  ASSERT_TRUE(view2);
  EXPECT_EQ(grid2->FindColumn("colDESCRIP")->Width(), wider);
  EXPECT_EQ(view2->horizontalHeader()->sectionSize(section), wider);
  EXPECT_EQ(grid2->Columns(2)->Name(), "colSTATUS");
  EXPECT_EQ(view2->model()->headerData(2, Qt::Horizontal).toString().toStdString(), "Status");
  Renderer().WindowOf(*again)->close();
  qtui::TQtApplication::Flush();
  coreui::SetGridLayoutRightCheck({});
}

}  // namespace

namespace {

coreui::TRunTimeInputDialog* ShownInputDialog() {
  for (ui::TForm* form : ShownForms())
    if (auto* dialog = dynamic_cast<coreui::TRunTimeInputDialog*>(form)) return dialog;
  return nullptr;
}

// The one-value dialogs as a person answers them: the figure typed over the one shown, then Enter or a click.
// The parameters of a query: a person double-clicks each value, types it and clicks "&Ok" without pressing
// Enter first; every value typed, the last one still in its editor included, is the one the query is given.
TEST_F(WindowsQt, EveryParameterValueTypedIntoThePromptReachesTheQuery) {
  std::string failed = "the prompt did not show";
  QTimer::singleShot(0, [&] {
    qtui::TQtApplication::Flush();
    coreui::TfrmParam* prompt = ShownOf<coreui::TfrmParam>();
    if (!prompt) return;
    auto work = [&]() -> std::string {
      auto* view = qobject_cast<QTreeWidget*>(Renderer().WidgetOf(prompt->inspParams));
      if (!view || view->topLevelItemCount() != 2) return "the prompt shows no two rows";
      const char* typed[] = {"BOLT-M8", "Hex bolt"};
      for (int row = 0; row < 2; ++row) {
        const QRect cell = view->visualItemRect(view->topLevelItem(row));
        const QPoint value(view->columnViewportPosition(1) + 10, cell.center().y());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, value);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, value);
        qtui::TQtApplication::Flush();
        QLineEdit* editor = view->viewport()->findChild<QLineEdit*>();
        if (!editor) return "a double click on a value opened no editor";
        QTest::keyClicks(editor, typed[row]);
      }
      QTest::mouseClick(Renderer().WidgetOf(prompt->btnOk), Qt::LeftButton);
      return {};
    };
    failed = work();
    qtui::TQtApplication::Flush();
    if (!failed.empty() && prompt->Visible()) prompt->SetModalResult(ui::mrCancel);
  });
  db::TQuery query;
  query.SQL = "select ITEMCODE from ITEM where ITEMCODE = :CODE and DESCRIPT = :NAME";
  coreui::AskAndBindQueryParameters(query);
  ASSERT_EQ(failed, "");
  EXPECT_EQ(query.ParamByName("CODE").AsString(), "BOLT-M8");
  EXPECT_EQ(query.ParamByName("NAME").AsString(), "Hex bolt");
}

// The SQL builder's "&Query List": a double click on a saved query in the pick list takes it, and its text
// replaces the memo's.
// The SQL builder through the widgets: a table clicked in "Tables" and added into the empty memo, then a field
// clicked and added, then a click at the memo's end and an operator: each piece lands where the last one left the
// place to insert, whatever the focus did to the memo's caret in between.
TEST_F(WindowsQt, PiecesAddedByTheBuildersButtonsLandWhereTheLastOneLeftThePlace) {
  ui::TOwned<admin::TfrmExportQueryBuilder> builder(ui::Create<admin::TfrmExportQueryBuilder>(nullptr));
  builder->Show();
  qtui::TQtApplication::Flush();
  auto pick = [&](ui::TListBox* box, const char* entry) {
    auto* list = qobject_cast<QListWidget*>(Renderer().WidgetOf(box));
    ASSERT_NE(list, nullptr);
    const QList<QListWidgetItem*> found = list->findItems(entry, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << entry;
    list->scrollToItem(found[0]);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
    qtui::TQtApplication::Flush();
    ASSERT_EQ(box->ItemIndex(), box->Items().IndexOf(entry)) << entry << " was not selected";
  };
  auto click = [&](ui::TControl* button) {
    QTest::mouseClick(Renderer().WidgetOf(button), Qt::LeftButton);
    qtui::TQtApplication::Flush();
  };
  auto* memo = qobject_cast<QPlainTextEdit*>(Renderer().WidgetOf(builder->memSQL));
  ASSERT_NE(memo, nullptr);
  ASSERT_NO_FATAL_FAILURE(pick(builder->ListTables, "ITEM"));
  click(builder->btnAddTable);
  EXPECT_EQ(builder->memSQL->Text(), "Select  from ITEM");
  EXPECT_EQ(memo->textCursor().position(), 7) << "the caret stands between the two blanks";
  ASSERT_NO_FATAL_FAILURE(pick(builder->ListFields, "ITEMCODE"));
  click(builder->btnAddField);
  EXPECT_EQ(builder->memSQL->Text(), "Select ITEMCODE from ITEM");
  EXPECT_EQ(memo->toPlainText().toStdString(), "Select ITEMCODE from ITEM");
  QTextCursor end(memo->document());
  end.movePosition(QTextCursor::End);
  QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, memo->cursorRect(end).center() + QPoint(2, 0));
  qtui::TQtApplication::Flush();
  ASSERT_NO_FATAL_FAILURE(pick(builder->ListFields, "DESCRIPT"));
  click(builder->btnAddField);
  EXPECT_EQ(builder->memSQL->Text(), "Select ITEMCODE from ITEMDESCRIPT");
  builder->Close();
}

TEST_F(WindowsQt, ASavedQueryDoubleClickedInTheQueryListReplacesTheSql) {
  for (const char* name : {"Items", "Suppliers"})
    Company().Execute("INSERT INTO QUERIES (QUERYNAME, QUERYTEXT) VALUES (?, ?)",
                      {std::string(name), std::string("select * from ") + name});
  ui::TOwned<admin::TfrmExportQueryBuilder> builder(ui::Create<admin::TfrmExportQueryBuilder>(nullptr));
  builder->SetSqlText("select 1 from RDB$DATABASE");
  builder->Show();
  qtui::TQtApplication::Flush();
  std::string failed = "the pick list did not show";
  QTimer::singleShot(0, [&] {
    qtui::TQtApplication::Flush();
    coreui::TfrmPick1* pick = ShownOf<coreui::TfrmPick1>();
    if (!pick) return;
    failed.clear();
    auto* peer = dynamic_cast<qtui::TGridPeer*>(Renderer().PeerOf(pick->grdPick));
    QTableView* view = peer ? peer->View() : nullptr;
    if (!view || view->model()->rowCount() != 2) {
      failed = "the pick list does not show the two saved queries";
    } else {
      const QPoint second = view->visualRect(view->model()->index(1, 0)).center();
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
      QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second);
      qtui::TQtApplication::Flush();
    }
    if (pick->Visible() && pick->ModalResult() == ui::mrNone) {
      if (failed.empty()) failed = "the double click left the pick list open";
      pick->SetModalResult(ui::mrCancel);
    }
  });
  QTest::mouseClick(Renderer().WidgetOf(builder->btnQueryList), Qt::LeftButton);
  qtui::TQtApplication::Flush();
  EXPECT_EQ(failed, "");
  EXPECT_EQ(base::Trim(builder->memSQL->Text()), "select * from Suppliers");
}

// Data Export as a person works it: a click on "Item Categories" in the tree, Next to the preview of its rows,
// Next again and a file name, and the file holds the import's headings and the rows.
TEST_F(WindowsQt, AnExportChosenInTheTreeIsPreviewedAndWrittenToTheFile) {
  Company().Execute("INSERT INTO ICATEG (CATEGORY, DESCRIPT, CATTYPE) VALUES ('BOLTS', 'Bolts', 'NORMAL')");
  os::SetDocumentOpener({"true"});
  const std::string file =
      (std::filesystem::temp_directory_path() / ("export-" + std::to_string(getpid()) + ".csv")).string();
  ui::TOwned<admin::TfrmExport> form(ui::Create<admin::TfrmExport>(nullptr));
  form->Show();
  qtui::TQtApplication::Flush();
  auto* tree = qobject_cast<QTreeWidget*>(Renderer().WidgetOf(form->tvExportList));
  ASSERT_NE(tree, nullptr);
  const QList<QTreeWidgetItem*> found = tree->findItems("Item Categories", Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(found.size(), 1);
  tree->scrollToItem(found[0]);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found[0]).center());
  qtui::TQtApplication::Flush();
  ASSERT_NE(form->CurrentNode(), nullptr);
  EXPECT_EQ(form->CurrentNode()->Text(), "Item Categories");
  QTest::mouseClick(Renderer().WidgetOf(form->rbCSV), Qt::LeftButton);
  QTest::mouseClick(Renderer().WidgetOf(form->btnNext), Qt::LeftButton);
  qtui::TQtApplication::Flush();
  ASSERT_EQ(form->pcMain->ActivePage(), form->tsPreview);
  auto* peer = dynamic_cast<qtui::TGridPeer*>(Renderer().PeerOf(form->grdPreview));
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(peer->View()->model()->rowCount(), 1);
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectSaveFile(file);
    QTest::mouseClick(Renderer().WidgetOf(form->btnNext), Qt::LeftButton);
    qtui::TQtApplication::Flush();
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_NE(written.str().find("Category"), std::string::npos) << written.str();
  EXPECT_NE(written.str().find("BOLTS"), std::string::npos) << written.str();
  os::SetDocumentOpener({});
  std::filesystem::remove(file);
}

// "Select File for Move" of the attachment clean-up through the widgets: a double click on the location edit and
// Enter in it each open the file picker, whose file goes into the edit; "Move" then refuses a file that is gone
// and keeps the window.
TEST_F(WindowsQt, TheFileMovesPickerOpensByDoubleClickAndByEnterAndMoveRefusesAMissingFile) {
  const std::string gone =
      (std::filesystem::temp_directory_path() / ("moved-" + std::to_string(getpid()) + ".pdf")).string();
  ui::TOwned<admin::TfrmCleanFileAction> form(
      ui::Create<admin::TfrmCleanFileAction>(&ui::Application(), "/old/place/drawing.pdf", false));
  form->Show();
  qtui::TQtApplication::Flush();
  QWidget* edit = Renderer().WidgetOf(form->edtLocation);
  ASSERT_NE(edit, nullptr);
  QWidget* line = qobject_cast<QLineEdit*>(edit) ? edit : edit->findChild<QLineEdit*>();
  ASSERT_NE(line, nullptr);
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectOpenFile({gone + ".1"});
    QTest::mouseDClick(line, Qt::LeftButton);
    qtui::TQtApplication::Flush();
  }
  EXPECT_EQ(form->edtLocation->Text(), gone + ".1");
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectOpenFile({gone});
    QTest::keyClick(line, Qt::Key_Return);
    qtui::TQtApplication::Flush();
  }
  EXPECT_EQ(form->edtLocation->Text(), gone);
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "File does not exist", ui::mrOk);
    QTest::mouseClick(Renderer().WidgetOf(form->btnMove), Qt::LeftButton);
    qtui::TQtApplication::Flush();
  }
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->AcceptedPath, "");
}

// The export tree by the arrow keys: a group row is stepped over, up onto the last export of the group above it and
// down onto its own first export, and the highlighted row is the export the screen holds.
TEST_F(WindowsQt, TheArrowKeysStepOverTheExportTreesGroupRows) {
  ui::TOwned<admin::TfrmExport> form(ui::Create<admin::TfrmExport>(nullptr));
  form->Show();
  qtui::TQtApplication::Flush();
  auto* tree = qobject_cast<QTreeWidget*>(Renderer().WidgetOf(form->tvExportList));
  ASSERT_NE(tree, nullptr);
  const QList<QTreeWidgetItem*> suppliers = tree->findItems("Suppliers", Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(suppliers.size(), 2) << "the group and its first export";
  QTreeWidgetItem* entry = suppliers[0]->parent() ? suppliers[0] : suppliers[1];
  tree->scrollToItem(entry);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(entry).center());
  qtui::TQtApplication::Flush();
  ASSERT_NE(form->CurrentNode(), nullptr);
  ASSERT_EQ(form->CurrentNode()->Text(), "Suppliers");
  const struct {
    Qt::Key key;
    const char* current;
  } steps[] = {{Qt::Key_Up, "Delivery Addresses"}, {Qt::Key_Down, "Suppliers"}, {Qt::Key_Down, "Supplier Contacts"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.current);
    QTest::keyClick(tree, step.key);
    qtui::TQtApplication::Flush();
    ASSERT_NE(form->CurrentNode(), nullptr);
    EXPECT_EQ(form->CurrentNode()->Text(), step.current);
    EXPECT_NE(form->CurrentNode()->Parent(), nullptr) << "a group row stayed current";
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0).toStdString(), step.current);
    EXPECT_NE(tree->currentItem()->parent(), nullptr) << "a group row stayed highlighted";
  }
}

// "Set Filter" of the ID change history: a search value typed in small letters shows and is taken in capitals,
// "Co&ntains" clicked, and Enter in the edit confirms as "&OK" does.
TEST_F(WindowsQt, AFilterValueTypedAndConfirmedByEnterIsTakenInCapitals) {
  std::string failed = "the filter pop-up did not show";
  QTimer::singleShot(0, [&] {
    qtui::TQtApplication::Flush();
    auto* popup = ShownOf<coreui::TfrmRenameFilterPopup>();
    if (!popup) return;
    failed.clear();
    QTest::mouseClick(Renderer().WidgetOf(popup->rbContains), Qt::LeftButton);
    auto* line = qobject_cast<QLineEdit*>(Renderer().WidgetOf(popup->edtSearch));
    if (!line) {
      failed = "no edit for the search value";
    } else {
      QTest::mouseClick(line, Qt::LeftButton);
      QTest::keyClicks(line, "bolt_1");
      qtui::TQtApplication::Flush();
      if (line->text() != "BOLT_1") failed = "the edit shows " + line->text().toStdString();
      QTest::keyClick(line, Qt::Key_Return);
      qtui::TQtApplication::Flush();
    }
    if (popup->Visible() && popup->ModalResult() == ui::mrNone) {
      if (failed.empty()) failed = "Enter left the pop-up open";
      popup->SetModalResult(ui::mrCancel);
    }
  });
  const coreui::TRenameFilterPopupRec rec =
      coreui::TfrmRenameFilterPopup::Execute("Old ID or New ID", 0, "", "Set History Filter", 30);
  EXPECT_EQ(failed, "");
  EXPECT_TRUE(rec.Confirmed);
  EXPECT_EQ(rec.MatchMode, 1);
  EXPECT_EQ(rec.SearchValue, "BOLT_1");
  EXPECT_EQ(rec.LikePattern.find('%'), 0u) << rec.LikePattern;
  EXPECT_NE(rec.LikePattern.find("^_"), std::string::npos) << rec.LikePattern;
}

// Run Command File as a person works it: the file's path typed into its box, "&Run", and the statements of the
// file, two lines in one of them, committed with the message.
TEST_F(WindowsQt, ACommandFileTypedIntoItsBoxRunsEveryStatementOnRun) {
  const std::vector<std::string> statements = {
      "INSERT INTO ICATEG (CATEGORY, DESCRIPT, CATTYPE)\r\nVALUES ('FIXED', 'Fixed', 'NORMAL')",
      "UPDATE ICATEG SET DESCRIPT = 'Fixed up' WHERE CATEGORY = 'FIXED'"};
  // The record file of a dataset of one memo field SqlCmd, without the version header.
  std::string bytes;
  auto i32 = [&](int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { bytes.append(reinterpret_cast<const char*>(&v), 2); };
  i32(1);
  i32(0);
  u16(16);
  u16(6);
  bytes += "SqlCmd";
  for (const std::string& statement : statements) {
    i32(static_cast<int32_t>(statement.size()));
    bytes += statement;
  }
  const std::string file =
      (std::filesystem::temp_directory_path() / ("fix-" + std::to_string(getpid()) + ".qcm")).string();
  std::ofstream(file, std::ios::binary) << bytes;
  ui::TOwned<admin::TfrmCmd> form(ui::Create<admin::TfrmCmd>(nullptr));
  form->Show();
  qtui::TQtApplication::Flush();
  auto* line = qobject_cast<QLineEdit*>(Renderer().WidgetOf(form->edtFile));
  ASSERT_NE(line, nullptr);
  QTest::mouseClick(line, Qt::LeftButton);
  QTest::keyClicks(line, QString::fromStdString(file));
  qtui::TQtApplication::Flush();
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Command has been executed", ui::mrOk);
    QTest::mouseClick(Renderer().WidgetOf(form->btnRun), Qt::LeftButton);
    qtui::TQtApplication::Flush();
  }
  EXPECT_EQ(Text("select DESCRIPT from ICATEG where CATEGORY = 'FIXED'"), "Fixed up");
  EXPECT_FALSE(form->Visible()) << "the screen closes after the run";
  std::filesystem::remove(file);
}

// Ticks an entry of a shown check list by a click on its check box.
void TickByItsBox(ui::TCheckListBox* box, const char* entry) {
  auto* list = qobject_cast<QListWidget*>(Renderer().WidgetOf(box));
  ASSERT_TRUE(list && list->isVisible()) << "the list did not show";
  const QList<QListWidgetItem*> found = list->findItems(entry, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << entry;
  const QRect row = list->visualItemRect(found[0]);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.left() + row.height() / 2 + 2, row.center().y()));
  qtui::TQtApplication::Flush();
  ASSERT_TRUE(box->Checked(box->Items().IndexOf(entry))) << "the click ticked nothing";
}

// A data view's criteria as a person sets them: "Some" categories, one entry ticked in the list by its check
// box, "&View"; the grid screen lists the items of that category only.
TEST_F(WindowsQt, TheCategoryTickedUnderSomeIsTheOnlyOneTheDataViewLists) {
  for (const char* category : {"BOLTS", "NUTS"})
    Company().Execute("INSERT INTO ICATEG (CATEGORY, DESCRIPT, CATTYPE) VALUES (?, ?, 'NORMAL')",
                      {std::string(category), std::string(category)});
  Company().Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT, CATEGORY, MORP, ITEMSTATUS, UOM) VALUES "
                    "('B1', 'Bolt', 'BOLTS', 'P', 'Active', 'EA')");
  Company().Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT, CATEGORY, MORP, ITEMSTATUS, UOM) VALUES "
                    "('N1', 'Nut', 'NUTS', 'P', 'Active', 'EA')");
  ui::TOwned<analysis::TfrmInventoryListDataView> form(ui::Create<analysis::TfrmInventoryListDataView>(nullptr));
  form->Show();
  qtui::TQtApplication::Flush();
  QTest::mouseClick(Renderer().WidgetOf(form->Cat.rbSome), Qt::LeftButton);
  qtui::TQtApplication::Flush();
  ASSERT_NO_FATAL_FAILURE(TickByItsBox(form->Cat.chkList, "NUTS"));
  std::vector<std::string> listed;
  QTimer::singleShot(0, [&] {
    qtui::TQtApplication::Flush();
    auto* grid = ShownOf<coreui::TfrmDataViewGridScreen>();
    if (!grid) return;
    auto* peer = dynamic_cast<qtui::TGridPeer*>(Renderer().PeerOf(grid->gridDataView));
    db::TDataSet* rows = grid->gridDataView->DataSet();
    if (peer && rows)
      for (rows->First(); !rows->Eof(); rows->Next()) listed.push_back(base::Trim(rows->FieldByName("ITEMCODE").AsString()));
    grid->Close();
  });
  QTest::mouseClick(Renderer().WidgetOf(form->Buttons.btnView), Qt::LeftButton);
  qtui::TQtApplication::Flush();
  EXPECT_EQ(listed, (std::vector<std::string>{"N1"}));
}

// Leaving a group of the transactions view by a click into the next one offers, in the next group's list, only
// what moved in the choices above it: "One" date (a day without movements), then a click into the locations.
TEST_F(WindowsQt, ALocationListFollowsTheDatesLeftByAClickIntoTheLocations) {
  for (const char* location : {"QL1", "QL2"})
    Company().Execute("INSERT INTO LOCATIONS (LOCID, DESCRIPT) VALUES (?, ?)",
                      {std::string(location), std::string(location)});
  Company().Execute("INSERT INTO ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, MORP, ITEMSTATUS, UOM) VALUES "
                    "('QG', 'QG', 'Gear', 'P', 'Active', 'EA')");
  // Yesterday lies in the proposed range whatever its From date; four hundred days back lies in none.
  Company().ExecuteImmediate("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, DAT_, QTY, COST) VALUES "
                             "(900001, 'QG', 'QL1', 'POREC', current_date - 1, 1, 1)");
  Company().ExecuteImmediate("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, DAT_, QTY, COST) VALUES "
                             "(900002, 'QG', 'QL2', 'POREC', current_date - 400, 1, 1)");
  ui::TOwned<analysis::TfrmInventoryTrxnsDV> form(ui::Create<analysis::TfrmInventoryTrxnsDV>(nullptr));
  form->Show();
  qtui::TQtApplication::Flush();
  auto offered = [&] { return form->Loc.chkList->Items().IndexOf("QL1") >= 0; };
  QTest::mouseClick(Renderer().WidgetOf(form->Loc.rbSome), Qt::LeftButton);
  qtui::TQtApplication::Flush();
  ASSERT_TRUE(form->Loc.rbSome->Checked());
  ASSERT_TRUE(offered()) << "the range's movement at QL1 is not offered";
  // Ticked, so that the locations pass their check when the dates are left.
  ASSERT_NO_FATAL_FAILURE(TickByItsBox(form->Loc.chkList, "QL1"));
  QTest::mouseClick(Renderer().WidgetOf(form->Date.rbOne), Qt::LeftButton);
  qtui::TQtApplication::Flush();
  ASSERT_TRUE(form->Date.rbOne->Checked());
  QTest::mouseClick(Renderer().WidgetOf(form->Loc.rbInclude), Qt::LeftButton);
  qtui::TQtApplication::Flush();
  EXPECT_FALSE(offered()) << "the From day alone has no movement at QL1";
  auto* list = qobject_cast<QListWidget*>(Renderer().WidgetOf(form->Loc.chkList));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->findItems("QL1", Qt::MatchExactly).isEmpty()) << "the list shows what the model no longer holds";
  form->Close();
}

TEST_F(WindowsQt, AFigureTypedIntoAOneValueDialogIsWhatItGives) {
  struct Case {
    const char* typed;
    bool byEnter;
    double given;
  } cases[] = {{"12.5", true, 12.5}, {"7.125", false, 7.125}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    bool answered = false;
    QTimer::singleShot(0, [&] {
      qtui::TQtApplication::Flush();
      coreui::TRunTimeInputDialog* dialog = ShownInputDialog();
      if (!dialog) return;
      auto* line = Renderer().WidgetOf(dialog->edtValue)->findChild<QLineEdit*>();
      if (!line) line = qobject_cast<QLineEdit*>(Renderer().WidgetOf(dialog->edtValue));
      if (!line) return;
      line->setFocus();
      line->selectAll();
      QTest::keyClicks(line, c.typed);
      if (c.byEnter)
        QTest::keyClick(line, Qt::Key_Return);
      else
        QTest::mouseClick(Renderer().WidgetOf(dialog->btnOK), Qt::LeftButton);
      answered = true;
    });
    const double value = coreui::InputAmountDialog("Change Last Cost", "New Last Cost", 3.25);
    EXPECT_TRUE(answered);
    EXPECT_DOUBLE_EQ(value, c.given);
  }
}

}  // namespace

namespace {

// A refusal or question the screens raise through the centred message box stands in the middle of the main
// window's work area, not over the screen that happens to be active at one side of it.
TEST_F(WindowsQt, ACentredMessageStandsInTheMiddleOfTheWorkAreaNotOverTheActiveScreen) {
  qtui::TQtDialogs qtDialogs;
  ui::IDialogs* previous = ui::InstallDialogs(&qtDialogs);
  ui::TOwned<ui::TForm> side(ui::Create<ui::TForm>(nullptr));
  side->SetCaption("Side");
  side->SetBounds(0, 0, 240, 160);
  side->Show();
  qtui::TQtApplication::Flush();
  const QRect work = qtui::MainWindowWorkArea(Renderer());
  QWidget* sideWindow = Renderer().WindowOf(*side);
  sideWindow->move(work.topLeft());
  sideWindow->activateWindow();
  qtui::TQtApplication::Flush();
  ASSERT_EQ(QApplication::activeWindow(), sideWindow);

  bool looked = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return ADD_FAILURE() << "no message box is up";
    looked = true;
    const QRect placed = box->frameGeometry();
    EXPECT_LE(std::abs(placed.center().x() - work.center().x()), 2)
        << "work area " << work.left() << "," << work.top() << " " << work.width() << "x" << work.height()
        << ", box at " << placed.left() << "," << placed.top() << " " << placed.width() << "x" << placed.height();
    EXPECT_LE(std::abs(placed.center().y() - work.center().y()), 2);
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(coreui::ShowCenteredMessageDlg("Sorry - Duplicates are not allowed", ui::TMsgDlgType::mtWarning, ui::mbOK),
            ui::mrOk);
  EXPECT_TRUE(looked);
  ui::InstallDialogs(previous);
}

}  // namespace
