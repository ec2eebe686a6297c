#pragma once
// The sample company as the run command makes it, logged in as the administrator, with the program's screens
// worked through real Qt events only: mouse clicks on the widgets of controls found by name, keys typed where
// Qt has its focus, clicks on grid cells, items picked from drop-downs. Modal forms run in the program's own
// modal loop and are answered there by the test's handler for their class.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/brulmain/install_areas.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/login_utils.h"
#include "areas/shell/tests/shell_fixture.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/reports/report_routines.h"
#include "platform/qt/grid_peer.h"
#include "platform/qt/qt_application.h"
#include "platform/base/strings.h"
#include "platform/qt/report/report_preview.h"
#include "platform/ui/model/application.h"
#include "schema/tool/script_runner.h"
#include "testing/ui/ui_script.h"

extern const char* const SAMPLE_SCRIPT_DIR;  // given by the build

namespace screen_tests {

class TSampleQtTest : public shell_test::ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    schema::RunScriptFolder(Company(), SAMPLE_SCRIPT_DIR);
    core::TSysDBObj& sys = core::GetSysDBObj();
    ASSERT_TRUE(sys.ConnectSystemDB(Dbs().SystemPath(), false));
    sys.AssignMainDatabase(Company());
    sys.GetFingerPrint();
    ibo_ = std::make_unique<core::TdmVyx_IBO>();
    ibo_->ConfigureConnection("", Dbs().CompanyPath());
    ibo_->IB_Vyx_Connection.Connect();
    core::SetCurrentUserNameSource([] { return std::string("ADMIN"); });
    shell::TLoginUtils::SetCurrentUserName("ADMIN");
    shell::TLoginUtils::SetCurrentUserNum(1);
    core::CurrentUserAdminLevel = "T";
    coreui::LoadReportPrintSettings();  // as the login does
    qtui::InstallReportDevices();       // reports preview and print in windows of their own, as in the program
    InstallAreaCommands();
    previousRunner_ = ui::Application().ModalRunner;
    ui::Application().ModalRunner = [this](ui::TForm& form) { RunModal(form); };
    previousException_ = ui::Application().OnException;
    ui::Application().OnException = [this](ui::TComponent*, const std::exception& e) { Errors.emplace_back(e.what()); };
  }
  void TearDown() override {
    ui::Application().ModalRunner = previousRunner_;
    ui::Application().OnException = previousException_;
    ui::Application().SetMainForm(nullptr);
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    qtui::TQtApplication::Flush();
    shell::ClearMenuCommands();
    for (int i = 0; i < coreui::kLinkScreenCount; ++i)
      coreui::TVyxFormLinker::Uninstall(static_cast<coreui::TLinkTarget>(i));
    coreui::TVyxFormLinker::Hooks() = {};
    coreui::ReportPrintSettings() = {};
    core::SetCurrentUserNameSource(nullptr);
    core::CurrentUserAdminLevel.clear();
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeLedgerSettings();
    core::FreeDecimalSettings();
    ibo_.reset();
    ShellDbTest::TearDown();
  }

  static qtui::TRenderer& Renderer() { return qtui::TQtApplication::Instance()->Renderer(); }
  static void Settle() { qtui::TQtApplication::Flush(); }
  static QWidget* Widget(const ui::TControl* control) {
    Settle();
    return Renderer().WidgetOf(control);
  }
  // The form's window made the active one, as a person's click on it would (keys go to its focused widget).
  static void Activate(const ui::TForm& form) {
    Settle();
    QWidget* window = Renderer().WindowOf(form);
    ASSERT_NE(window, nullptr) << form.Name();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << form.Name();
    Settle();
  }
  // A left click in the middle of the control's widget, as a person's.
  static void Click(const ui::TControl* control) {
    QWidget* w = Widget(control);
    ASSERT_NE(w, nullptr) << control->Name();
    ASSERT_TRUE(w->isVisible() && w->isEnabled()) << control->Name() << " cannot be clicked";
    QTest::mouseClick(w, Qt::LeftButton);
    Settle();
  }
  // Clicks into an edit, selects what it holds and types the text over it.
  static void TypeInto(const ui::TControl* control, const std::string& text) {
    QWidget* w = Widget(control);
    ASSERT_NE(w, nullptr) << control->Name();
    QWidget* line = qobject_cast<QLineEdit*>(w) ? w : w->findChild<QLineEdit*>();
    if (!line) line = w;
    QTest::mouseClick(line, Qt::LeftButton);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, QString::fromStdString(text));
    Settle();
  }
  // Keys go where Qt has its focus.
  static void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no widget has the focus";
    QTest::keyClick(target, key, mods);
    Settle();
  }
  static void Type(const std::string& text) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no widget has the focus";
    QTest::keyClicks(target, QString::fromStdString(text));
    Settle();
  }
  static QTableView* View(ui::TDBGrid* grid) {
    Settle();
    auto* peer = dynamic_cast<qtui::TGridPeer*>(Renderer().PeerOf(grid));
    return peer ? peer->View() : nullptr;
  }
  // A click on the cell of a view row (the rows as the view shows them) in the column.
  static void ClickCell(ui::TDBGrid* grid, int viewRow, ui::TGridColumn* column) {
    QTableView* view = View(grid);
    ASSERT_NE(view, nullptr) << grid->Name();
    auto* model = dynamic_cast<qtui::TGridTableModel*>(view->model());
    ASSERT_NE(model, nullptr);
    const int section = model->ColumnSection(column);
    ASSERT_GE(section, 0) << column->Name();
    const QModelIndex index = model->index(viewRow, section);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    Settle();
  }
  // A click on the button with the caption drawn in the cell of a view row.
  static void ClickCellButton(ui::TDBGrid* grid, int viewRow, ui::TGridColumn* column, const std::string& caption) {
    QTableView* view = View(grid);
    ASSERT_NE(view, nullptr) << grid->Name();
    auto* model = dynamic_cast<qtui::TGridTableModel*>(view->model());
    ASSERT_NE(model, nullptr);
    const QModelIndex index = model->index(viewRow, model->ColumnSection(column));
    view->scrollTo(index);
    Settle();
    const QRect cell = view->visualRect(index);
    for (const qtui::TCellButton& button : qtui::CellButtons(column, cell, view->fontMetrics()))
      if (button.text.toStdString() == caption) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button.rect.center());
        Settle();
        return;
      }
    FAIL() << "no " << caption << " button in " << column->Name();
  }
  // The text a cell of a view row shows.
  static std::string Shown(ui::TDBGrid* grid, int viewRow, ui::TGridColumn* column) {
    QTableView* view = View(grid);
    auto* model = view ? dynamic_cast<qtui::TGridTableModel*>(view->model()) : nullptr;
    if (!model) return "(no view)";
    return model->index(viewRow, model->ColumnSection(column)).data(Qt::DisplayRole).toString().toStdString();
  }
  // Clicks the cell and types the text: its first key opens the cell's editor, which takes the rest and Return.
  static void EnterInCell(ui::TDBGrid* grid, int viewRow, const std::string& field, const std::string& text) {
    ClickCell(grid, viewRow, grid->ColumnByFieldName(field));
    QTableView* view = View(grid);
    ASSERT_NE(view, nullptr);
    QTest::keyClicks(view, QString::fromStdString(text.substr(0, 1)));
    Settle();
    ASSERT_NE(grid->InplaceEditor(), nullptr) << "typing opened no editor in " << field;
    QWidget* editor = Renderer().WidgetOf(grid->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QString::fromStdString(text.substr(1)));
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
  }
  // The view row that shows the text in the field's column, or -1.
  static int RowShowing(ui::TDBGrid* grid, const std::string& field, const std::string& text) {
    QTableView* view = View(grid);
    for (int row = 0; view && row < view->model()->rowCount(); ++row)
      if (base::Trim(Shown(grid, row, grid->ColumnByFieldName(field))) == text) return row;
    return -1;
  }
  // The view row of the row being inserted, -1 without one.
  static int InsertViewRow(ui::TDBGrid* grid) {
    QTableView* view = View(grid);
    auto* model = view ? dynamic_cast<qtui::TGridTableModel*>(view->model()) : nullptr;
    return model ? model->InsertRow() : -1;
  }
  // Drops the box's list down with a click on its arrow and clicks the item with the text.
  static void Pick(const ui::TControl* combo, const std::string& text) {
    auto* box = qobject_cast<QComboBox*>(Widget(combo));
    ASSERT_NE(box, nullptr) << combo->Name();
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() - 4, box->height() / 2));
    const int index = box->findText(QString::fromStdString(text));
    ASSERT_GE(index, 0) << text << " is not in " << combo->Name();
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(view && view->isVisible()) << combo->Name() << " did not drop down";
    // Down to the item and Return, as the keys of a person at the open list.
    for (int i = 0; i <= box->count() && view->currentIndex().row() != index; ++i) {
      QTest::keyClick(view, view->currentIndex().row() < index ? Qt::Key_Down : Qt::Key_Up);
    }
    ASSERT_EQ(view->currentIndex().row(), index);
    QTest::keyClick(view, Qt::Key_Return);
    Settle();
    ASSERT_EQ(box->currentText().toStdString(), text);
    // The list's window went: the form's window is the active one again.
    box->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(box->window()));
    Settle();
  }
  // A click on the button inside a button edit (its drop-down or lookup).
  static void ClickEditButton(const ui::TControl* edit) {
    auto* line = qobject_cast<QLineEdit*>(Widget(edit));
    ASSERT_NE(line, nullptr) << edit->Name();
    QToolButton* button = line->findChild<QToolButton*>();
    ASSERT_NE(button, nullptr) << edit->Name() << " has no button";
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
  }
  // A click on the tab of the page.
  static void ClickTab(const ui::TControl* pages, const ui::TControl* page) {
    auto* tabs = qobject_cast<QTabWidget*>(Widget(pages));
    ASSERT_NE(tabs, nullptr) << pages->Name();
    const int index = tabs->indexOf(Widget(page));
    ASSERT_GE(index, 0) << page->Name();
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    Settle();
  }

  // The program's main window with the menus the administrator's rights and the company's ledger give it.
  shell::TfrmAppMain& ShowMainWindow() {
    auto* main = ui::Application().CreateForm<shell::TfrmAppMain>();
    ui::Application().SetMainForm(main);
    main->ApplyUserMenuRights("T");
    main->ApplyLedgerMenuVisibility();
    main->Show();
    Activate(*main);
    return *main;
  }
  // Clicks the menu bar's menu with the first caption, then each item of the path in the menus it opens, as a
  // person's mouse does; the last item's command runs (and its modal forms are worked) inside the click.
  static void ChooseMenu(const ui::TForm& main, const std::vector<QString>& path) {
    auto find = [](const QList<QAction*>& actions, const QString& caption) -> QAction* {
      for (QAction* a : actions)
        if (a->text() == caption && a->isVisible()) return a;
      return nullptr;
    };
    Activate(main);
    QWidget* window = Renderer().WindowOf(main);
    auto* bar = window ? window->findChild<QMenuBar*>() : nullptr;
    ASSERT_NE(bar, nullptr) << main.Name() << " has no menu bar";
    QAction* item = find(bar->actions(), path.front());
    ASSERT_NE(item, nullptr) << path.front().toStdString() << " is not on the menu bar";
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(item).center());
    for (size_t i = 1; i < path.size(); ++i) {
      QMenu* menu = item->menu();
      ASSERT_TRUE(menu && QTest::qWaitForWindowExposed(menu)) << path[i - 1].toStdString() << " opened no menu";
      item = find(menu->actions(), path[i]);
      ASSERT_NE(item, nullptr) << path[i].toStdString() << " is not in " << path[i - 1].toStdString();
      ASSERT_TRUE(item->isEnabled()) << path[i].toStdString() << " is disabled";
      if (QMenu* sub = item->menu()) {  // a submenu opens under the mouse resting on its item
        QTest::mouseMove(menu, menu->actionGeometry(item).center());
        ASSERT_TRUE(QTest::qWaitFor([sub] { return sub->isVisible(); }, 3000))
            << path[i].toStdString() << " opened no menu";
        continue;
      }
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }
    Settle();
  }

  // Runs `look` on the print preview window once it is up in its own loop, then closes the window; Previews
  // counts the previews looked at.
  void OnPreview(std::function<void(qtui::TPreviewWindow&)> look) {
    auto* poll = new QTimer(QApplication::instance());
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [this, poll, tries, look] {
      // The print dialog that comes first where the print settings ask for it is answered with its OK.
      if (auto* print = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
        ++PrintDialogs;
        QDialogButtonBox* buttons = print->findChild<QDialogButtonBox*>();
        QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        if (ok && ok->isEnabled())
          QTest::mouseClick(ok, Qt::LeftButton);
        else
          print->accept();
        return;
      }
      auto* window = dynamic_cast<qtui::TPreviewWindow*>(QApplication::activeModalWidget());
      if (!window) {
        if (++*tries > 200) poll->deleteLater();  // ten seconds without a preview: the test's checks say so
        return;
      }
      poll->stop();
      poll->deleteLater();
      ++Previews;
      look(*window);
      window->reject();
    });
    poll->start(50);
  }
  int Previews = 0, PrintDialogs = 0;

  // The handler that works a modal form of the class once it is up in its own loop (the form is cancelled
  // when the handler leaves it open).
  std::map<std::string, std::function<void(ui::TForm&)>> Modals;
  std::vector<std::string> ModalsShown, Errors;

 private:
  void RunModal(ui::TForm& form) {
    ModalsShown.push_back(form.ClassName());
    auto alive = std::make_shared<bool>(true);
    form.Subscribe([alive](ui::TComponent&, const ui::TChange& change) {
      if (change.prop == ui::TProp::Destroying) *alive = false;
    });
    auto handler = Modals.find(form.ClassName());
    std::function<void(ui::TForm&)> work = handler == Modals.end() ? nullptr : handler->second;
    QTimer::singleShot(0, [&form, alive, work] {
      if (!*alive) return;
      Activate(form);
      if (work) work(form);
      Settle();
      if (*alive && form.ModalResult() == ui::mrNone && form.Visible()) form.SetModalResult(ui::mrCancel);
    });
    QPointer<QWidget> before = QApplication::activeWindow();
    previousRunner_(form);
    // The window the modal form came up over is active again, as a window manager makes it.
    if (before) {
      before->activateWindow();
      (void)QTest::qWaitForWindowActive(before);  // the modal form may have closed its owner too
    }
  }
  std::unique_ptr<core::TdmVyx_IBO> ibo_;
  std::function<void(ui::TForm&)> previousRunner_;
  std::function<void(ui::TComponent*, const std::exception&)> previousException_;
};

}  // namespace screen_tests
