// The sample customer screen rendered with real widgets and driven through them, as a person would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

#include "platform/base/date_text.h"
#include "platform/base/datetime.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/renderer.h"
#include "platform/qt/tests/qt_grid_support.h"
#include "platform/ui/model/actions.h"
#include "platform/ui/model/application.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/model/timer.h"
#include "testing/db_fixture.h"
#include "testing/ui/sample_forms.h"
#include "testing/ui/ui_script.h"

namespace qtui {
namespace {

using testing_support::TEventLog;
using testing_support::TfrmSampleCustomer;

using testing_qt::Renderer;

template <class W>
W* WidgetOf(ui::TControl* control) {
  return qobject_cast<W*>(Renderer().WidgetOf(control));
}

class QtFormTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    testing_support::CreateSampleCustomers(Company());
  }
  void TearDown() override {
    form_.reset();
    TQtApplication::Flush();
    DbTest::TearDown();
  }
  TfrmSampleCustomer& ShowSample() {
    form_.reset(ui::Create<TfrmSampleCustomer>(nullptr, log_));
    form_->Show();
    TQtApplication::Flush();
    return *form_;
  }
  std::string Stored(const std::string& column, int id) {
    db::TQuery q;
    q.SQL = "SELECT " + column + " FROM SAMPLE_CUST WHERE ID = " + std::to_string(id);
    q.Open();
    return q.Fields(0).AsString();
  }
  TEventLog log_;
  ui::TOwned<TfrmSampleCustomer> form_;
};

TEST_F(QtFormTest, TypingAndClickingThroughTheWidgetsFireTheModelsEventsAndPost) {
  TfrmSampleCustomer& f = ShowSample();
  auto* search = WidgetOf<QLineEdit>(f.edtSearch);
  auto* name = WidgetOf<QLineEdit>(f.dbeName);
  auto* save = WidgetOf<QPushButton>(f.btnSave);
  ASSERT_TRUE(search && name && save);
  EXPECT_TRUE(Renderer().WindowOf(f)->isVisible());
  EXPECT_EQ(name->text(), "Acme") << "the data-aware edit shows the field";

  QTest::keyClicks(search, "ab");
  EXPECT_EQ(f.edtSearch->Text(), "ab");
  EXPECT_EQ(search->text(), "ab");
  // Select everything in the name and type over it, as a person replaces a value.
  QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(name, "Acme Ltd");
  EXPECT_EQ(f.qryCust.State(), db::TDataSetState::dsEdit) << "typing puts the dataset in edit";
  EXPECT_EQ(name->text(), "Acme Ltd");
  QTest::mouseClick(save, Qt::LeftButton);
  // The very events the headless test of this screen sees for the same actions.
  EXPECT_EQ(log_, (TEventLog{"search a", "search ab", "name A", "name Ac", "name Acm", "name Acme", "name Acme ",
                             "name Acme L", "name Acme Lt", "name Acme Ltd", "name exit", "save click", "before post"}));
  EXPECT_EQ(f.qryCust.State(), db::TDataSetState::dsBrowse);
  EXPECT_EQ(Stored("NAME", 1), "Acme Ltd");
  EXPECT_EQ(f.ActiveControl(), f.btnSave);
  EXPECT_EQ(QApplication::focusWidget(), save) << "Qt's focus follows the model's";
}

TEST_F(QtFormTest, CheckBoxAndComboWriteTheRecordAndTheWidgetsFollowCode) {
  TfrmSampleCustomer& f = ShowSample();
  auto* active = WidgetOf<QCheckBox>(f.chkActive);
  auto* kind = WidgetOf<QComboBox>(f.cboKind);
  ASSERT_TRUE(active && kind);
  EXPECT_FALSE(active->isChecked());
  QTest::mouseClick(active, Qt::LeftButton);
  EXPECT_TRUE(active->isChecked());
  EXPECT_EQ(f.qryCust.FieldByName("ACTIVE").AsString(), "T") << "a check box writes at once";
  kind->setFocus();
  QTest::keyClick(kind, Qt::Key_Down);
  EXPECT_EQ(f.cboKind->ItemIndex(), 0);
  QTest::keyClick(kind, Qt::Key_Down);
  EXPECT_EQ(kind->currentText(), "Wholesale");
  QTest::mouseClick(WidgetOf<QPushButton>(f.btnSave), Qt::LeftButton);
  EXPECT_EQ(Stored("ACTIVE", 1), "T");
  EXPECT_EQ(Stored("KIND", 1), "Wholesale");

  // Code changes the model; the widget shows it without the change coming back as a user action.
  log_.clear();
  f.edtSearch->SetText("xyz");
  f.chkActive->SetChecked(false);
  EXPECT_EQ(WidgetOf<QLineEdit>(f.edtSearch)->text(), "xyz");
  EXPECT_FALSE(active->isChecked());
  EXPECT_EQ(log_, (TEventLog{"search xyz", "active off"}));
}

// A list of font names shows each in its own font when dropped; the box keeps its own font.
TEST_F(QtFormTest, AComboOfFontNamesListsEachInItsFont) {
  ui::TOwned<ui::TForm> f(ui::Create<ui::TForm>(nullptr));
  auto* fonts = new ui::TComboBox(f.get());
  fonts->SetParent(f.get());
  fonts->SetStyle(ui::TComboBoxStyle::csDropDownList);
  fonts->ItemsInTheirFonts = true;
  for (const char* name : {"Courier New", "Times New Roman"}) fonts->Items().Add(name);
  auto* plain = new ui::TComboBox(f.get());
  plain->SetParent(f.get());
  plain->Items().Add("Courier New");
  f->Show();
  TQtApplication::Flush();
  auto* box = WidgetOf<QComboBox>(fonts);
  ASSERT_TRUE(box);
  ASSERT_EQ(box->count(), 2);
  EXPECT_EQ(box->itemData(0, Qt::FontRole).value<QFont>().family(), "Courier New");
  EXPECT_EQ(box->itemData(1, Qt::FontRole).value<QFont>().family(), "Times New Roman");
  EXPECT_NE(box->font().family(), "Courier New");
  EXPECT_FALSE(WidgetOf<QComboBox>(plain)->itemData(0, Qt::FontRole).isValid());
}

TEST_F(QtFormTest, ARefusedCheckLeavesTheWidgetAsTheModelIs) {
  TfrmSampleCustomer& f = ShowSample();
  f.dsCust.AutoEdit = false;  // the record cannot go into edit from a control
  auto* active = WidgetOf<QCheckBox>(f.chkActive);
  QTest::mouseClick(active, Qt::LeftButton);
  EXPECT_FALSE(f.chkActive->Checked());
  EXPECT_FALSE(active->isChecked()) << "Qt toggled it, the model refused, the widget shows the model";
}

TEST_F(QtFormTest, TabsResizingAndTheCloseBoxGoThroughTheModel) {
  TfrmSampleCustomer& f = ShowSample();
  auto* tabs = WidgetOf<QTabWidget>(f.pcMain);
  ASSERT_TRUE(tabs);
  QTabBar* bar = tabs->tabBar();
  bool allow = false;
  f.pcMain->OnChanging = [&](ui::TComponent*, bool& a) { a = allow; };
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  EXPECT_EQ(f.pcMain->ActivePage(), f.tsGeneral) << "OnChanging refused";
  EXPECT_EQ(tabs->currentIndex(), 0);
  allow = true;
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  EXPECT_EQ(f.pcMain->ActivePage(), f.tsList);
  EXPECT_EQ(tabs->currentIndex(), 1);

  // The window grows: aligned and anchored controls follow as the model lays them out.
  QWidget* window = Renderer().WindowOf(f);
  QWidget* save = Renderer().WidgetOf(f.btnSave);
  int saveLeft = f.btnSave->Left();
  window->resize(window->width() + 100, window->height() + 50);
  TQtApplication::Flush();
  EXPECT_EQ(f.ClientWidth(), 620);
  EXPECT_EQ(f.pcMain->Width(), 620);
  EXPECT_EQ(f.btnSave->Left(), saveLeft + 100) << "anchored right";
  EXPECT_EQ(save->geometry(), QRect(f.btnSave->Left(), f.btnSave->Top(), f.btnSave->Width(), f.btnSave->Height()));
  EXPECT_EQ(Renderer().WidgetOf(f.pnlButtons)->geometry().top(), f.pnlButtons->Top());

  bool asked = false;
  f.OnCloseQuery = [&](ui::TComponent*, bool& canClose) {
    canClose = asked;
    asked = true;
  };
  window->close();
  EXPECT_TRUE(f.Visible()) << "OnCloseQuery kept it open";
  EXPECT_TRUE(window->isVisible());
  window->close();
  EXPECT_FALSE(f.Visible());
  EXPECT_FALSE(window->isVisible());
}

TEST_F(QtFormTest, ShowModalRunsANestedLoopUntilADialogButtonSetsTheResult) {
  TfrmSampleCustomer& f = ShowSample();
  ui::TOwned<testing_support::TdlgSampleConfirm> dlg(ui::Create<testing_support::TdlgSampleConfirm>(nullptr));
  QString grabbed;
  QTimer::singleShot(50, [&] {
    QWidget* window = Renderer().WindowOf(*dlg);
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    std::string path = testing::TempDir() + "modal.png";
    EXPECT_TRUE(GrabFormsToPng(Renderer(), {&f, dlg.get()}, path));
    grabbed = QString::fromStdString(path);
    QTest::mouseClick(WidgetOf<QPushButton>(dlg->btnOK), Qt::LeftButton);
  });
  EXPECT_EQ(dlg->ShowModal(), ui::mrOk);
  EXPECT_FALSE(Renderer().WindowOf(*dlg)->isVisible());
  QImage shot(grabbed);
  ASSERT_FALSE(shot.isNull());
  EXPECT_GE(shot.width(), Renderer().WindowOf(f)->width());

  // Escape in the dialog is its cancel button, routed by the model.
  QTimer::singleShot(50, [&] { QTest::keyClick(Renderer().WidgetOf(dlg->btnOK), Qt::Key_Escape); });
  EXPECT_EQ(dlg->ShowModal(), ui::mrCancel);
}

// Keys from the desktop are a person's: the dialog refusing many closes in a row waits for the next one.
TEST_F(QtFormTest, APersonMayRefuseAModalDialogsCloseAsOftenAsTheyLike) {
  ui::TOwned<testing_support::TdlgSampleConfirm> dlg(ui::Create<testing_support::TdlgSampleConfirm>(nullptr));
  int asked = 0;
  dlg->OnCloseQuery = [&](ui::TComponent*, bool& canClose) { canClose = ++asked > 60; };
  QTimer presses;
  presses.setInterval(2);
  QObject::connect(&presses, &QTimer::timeout, [&] {
    QWidget* window = Renderer().WindowOf(*dlg);
    if (window && window->isVisible() && window->windowHandle())
      QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
  });
  presses.start();
  EXPECT_EQ(dlg->ShowModal(), ui::mrCancel);
  presses.stop();
  EXPECT_EQ(asked, 61);
}

// Two windows that both want to be active, and a modal shown over a modal dialog, must settle: activating a
// window may not hide and show it again (which activates the other one, and so on without end).
TEST_F(QtFormTest, TwoFormsAndAModalOverADialogOpenAndCloseWithoutLooping) {
  TfrmSampleCustomer& f = ShowSample();
  ui::TOwned<ui::TForm> second(ui::Create<ui::TForm>(nullptr));
  second->SetCaption("Second");
  second->SetBounds(40, 40, 300, 200);
  second->Show();
  TQtApplication::Flush();
  // Activating or resizing a window goes through the model and back: the window must stay as it is, not be
  // hidden and shown again (Qt never reports the window flags it was given, so comparing with them set them
  // anew after every action, and each new show activated a window again).
  struct THideCount : QObject {
    int hides = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Hide) ++hides;
      return false;
    }
  } hidden;
  Renderer().WindowOf(f)->installEventFilter(&hidden);
  Renderer().WindowOf(*second)->installEventFilter(&hidden);
  for (int i = 0; i < 3; ++i) {
    Renderer().WindowOf(f)->activateWindow();
    TQtApplication::Flush();
    Renderer().WindowOf(*second)->activateWindow();
    TQtApplication::Flush();
  }
  QWidget* window = Renderer().WindowOf(f);
  window->resize(window->width() + 20, window->height());  // a person's action on the form's frame
  TQtApplication::Flush();
  Renderer().WindowOf(f)->removeEventFilter(&hidden);
  Renderer().WindowOf(*second)->removeEventFilter(&hidden);
  EXPECT_EQ(hidden.hides, 0);
  EXPECT_TRUE(Renderer().WindowOf(f)->isVisible());
  EXPECT_TRUE(Renderer().WindowOf(*second)->isVisible());

  ui::TOwned<testing_support::TdlgSampleConfirm> outer(ui::Create<testing_support::TdlgSampleConfirm>(nullptr));
  ui::TOwned<testing_support::TdlgSampleConfirm> inner(ui::Create<testing_support::TdlgSampleConfirm>(nullptr));
  inner->SetCaption("Confirm again");
  ui::TModalResult innerResult = ui::mrNone;
  QTimer::singleShot(50, [&] {
    QTimer::singleShot(50, [&] {
      QWidget* innerWindow = Renderer().WindowOf(*inner);
      ASSERT_TRUE(innerWindow && innerWindow->isVisible());
      EXPECT_TRUE(Renderer().WindowOf(*outer)->isVisible()) << "the dialog stays under the modal over it";
      EXPECT_TRUE(GrabFormsToPng(Renderer(), {&f, second.get(), outer.get(), inner.get()},
                                 testing::TempDir() + "two_forms_modal.png"));
      QTest::mouseClick(WidgetOf<QPushButton>(inner->btnOK), Qt::LeftButton);
    });
    innerResult = inner->ShowModal();
    QTest::mouseClick(WidgetOf<QPushButton>(outer->btnCancel), Qt::LeftButton);
  });
  EXPECT_EQ(outer->ShowModal(), ui::mrCancel);
  EXPECT_EQ(innerResult, ui::mrOk);
  TQtApplication::Flush();
  EXPECT_FALSE(Renderer().WindowOf(*outer)->isVisible());
  EXPECT_TRUE(Renderer().WindowOf(f)->isVisible());
  EXPECT_TRUE(Renderer().WindowOf(*second)->isVisible());
}

// The title bar shows the buttons the border icons ask for, and a change shows at once.
TEST_F(QtFormTest, BorderIconsAreTheTitleBarsButtons) {
  struct TCase {
    ui::TFormBorderStyle border;
    ui::TBorderIcons icons;
    bool close, minimise, maximise;
  };
  const TCase cases[] = {
      {ui::TFormBorderStyle::bsSizeable, ui::kDefaultBorderIcons, true, true, true},
      {ui::TFormBorderStyle::bsSingle, ui::biSystemMenu | ui::biMinimize, true, true, false},  // open orders
      {ui::TFormBorderStyle::bsSizeable, ui::biMinimize, false, true, false},  // the database upgrade
      {ui::TFormBorderStyle::bsDialog, 0, false, false, false},                // a progress window
      {ui::TFormBorderStyle::bsDialog, ui::kDefaultBorderIcons, true, false, false},
  };
  for (const TCase& c : cases) {
    ui::TOwned<ui::TForm> f(ui::Create<ui::TForm>(nullptr));
    f->SetBounds(0, 0, 200, 100);
    f->SetBorderStyle(c.border);
    f->SetBorderIcons(c.icons);
    f->Show();
    TQtApplication::Flush();
    QWidget* window = Renderer().WindowOf(*f);
    ASSERT_TRUE(window && window->isVisible());
    const Qt::WindowFlags flags = window->windowFlags();
    SCOPED_TRACE(testing::Message() << "border " << static_cast<int>(c.border) << " icons " << c.icons);
    EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.close);
    EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimise);
    EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), c.maximise);
  }
  ui::TOwned<ui::TForm> f(ui::Create<ui::TForm>(nullptr));
  f->SetBounds(0, 0, 200, 100);
  f->Show();
  TQtApplication::Flush();
  f->SetBorderIcons(ui::biSystemMenu);
  TQtApplication::Flush();
  QWidget* window = Renderer().WindowOf(*f);
  EXPECT_TRUE(window->isVisible()) << "shown again with its new frame";
  EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

// The default button may change once the form is shown: Enter presses the new one and the new one looks it.
TEST_F(QtFormTest, EnterPressesTheButtonMadeDefaultAfterTheFormIsShown) {
  ui::TOwned<ui::TForm> f(ui::Create<ui::TForm>(nullptr));
  f->SetBounds(0, 0, 300, 120);
  auto* edit = ui::Create<ui::TEdit>(f.get());
  edit->SetParent(f.get());
  edit->SetBounds(8, 8, 120, 24);
  std::string pressed;
  ui::TButton* buttons[2];
  for (int i = 0; i < 2; ++i) {
    buttons[i] = ui::Create<ui::TButton>(f.get());
    buttons[i]->SetParent(f.get());
    buttons[i]->SetBounds(8 + 100 * i, 60, 90, 28);
    buttons[i]->SetCaption(i ? "Second" : "First");
    buttons[i]->OnClick = [&pressed, i](ui::TComponent*) { pressed = i ? "Second" : "First"; };
  }
  buttons[0]->SetDefault(true);
  f->Show();
  edit->SetFocus();
  TQtApplication::Flush();
  buttons[0]->SetDefault(false);
  buttons[1]->SetDefault(true);
  TQtApplication::Flush();
  EXPECT_FALSE(WidgetOf<QPushButton>(buttons[0])->isDefault());
  EXPECT_TRUE(WidgetOf<QPushButton>(buttons[1])->isDefault());
  QTest::keyClick(WidgetOf<QLineEdit>(edit), Qt::Key_Return);
  TQtApplication::Flush();
  EXPECT_EQ(pressed, "Second");
}

TEST_F(QtFormTest, AGrabOfTheShownFormIsANonEmptyPng) {
  TfrmSampleCustomer& f = ShowSample();
  std::string path = testing::TempDir() + "sample.png";
  ASSERT_TRUE(GrabFormsToPng(Renderer(), {&f}, path));
  QImage shot(QString::fromStdString(path));
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.size(), Renderer().WindowOf(f)->size());
  // Something is drawn: the picture is not one flat colour.
  QRgb first = shot.pixel(0, 0);
  bool varied = false;
  for (int y = 0; y < shot.height() && !varied; y += 3)
    for (int x = 0; x < shot.width() && !varied; x += 3) varied = shot.pixel(x, y) != first;
  EXPECT_TRUE(varied);
}

// A form that builds its contents on its first paint (as list screens do) gets its OnPaint from the window,
// once Qt has painted it; a form freed with a paint still queued is left alone.
TEST_F(QtFormTest, ShowingAFormRunsItsOnPaintAfterQtPaintsIt) {
  auto* shown = ui::Create<ui::TForm>(nullptr);
  int paints = 0;
  shown->OnPaint = [&](ui::TComponent*) { ++paints; };
  shown->Show();
  QTest::qWait(100);
  EXPECT_GE(paints, 1);
  shown->Free();

  auto* gone = ui::Create<ui::TForm>(nullptr);
  bool freed = false;
  gone->OnPaint = [&](ui::TComponent*) { EXPECT_FALSE(freed) << "a freed form was painted"; };
  gone->Show();
  QTest::qWait(100);
  Renderer().WindowOf(*gone)->repaint();
  freed = true;
  gone->Free();
  QTest::qWait(100);
}

TEST_F(QtFormTest, MainMenuItemsAndTheirShortcutsRunOnce) {
  TfrmSampleCustomer& f = ShowSample();
  auto* menu = new ui::TMainMenu(&f);
  int saves = 0;
  ui::TMenuItem* file = menu->Items()->AddItem("&File");
  ui::TMenuItem* save = file->AddItem("&Save", [&](ui::TComponent*) { ++saves; }, "mnuSave");
  save->SetShortCut(ui::ShortCut('S', ui::ssCtrl));
  f.SetMenu(menu);
  TQtApplication::Flush();
  auto* bar = Renderer().WindowOf(f)->findChild<QMenuBar*>();
  ASSERT_TRUE(bar);
  ASSERT_EQ(bar->actions().size(), 1);
  QMenu* sub = bar->actions()[0]->menu();
  ASSERT_TRUE(sub && sub->actions().size() == 1);
  EXPECT_EQ(sub->actions()[0]->text(), "&Save\tCtrl+S");
  sub->actions()[0]->trigger();
  EXPECT_EQ(saves, 1);
  QTest::keyClick(WidgetOf<QLineEdit>(f.edtSearch), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(saves, 2) << "the model routes the shortcut; Qt registers none of its own";
  EXPECT_EQ(f.edtSearch->Text(), "");
  save->SetEnabled(false);
  TQtApplication::Flush();
  EXPECT_FALSE(bar->actions()[0]->menu()->actions()[0]->isEnabled());
}

// A menu the program changes as it runs (a screen's entries added and taken away) is rebuilt each time: the
// submenus of the earlier builds go, instead of staying with the window until it closes.
TEST_F(QtFormTest, AMainMenuRebuiltAgainAndAgainKeepsOnlyTheSubmenusItShows) {
  TfrmSampleCustomer& f = ShowSample();
  auto* menu = new ui::TMainMenu(&f);
  ui::TMenuItem* file = menu->Items()->AddItem("&File");
  ui::TMenuItem* recent = file->AddItem("&Recent");
  recent->AddItem("one.txt", [](ui::TComponent*) {});
  f.SetMenu(menu);
  TQtApplication::Flush();
  auto* bar = Renderer().WindowOf(f)->findChild<QMenuBar*>();
  ASSERT_TRUE(bar);
  const auto menus = [&] { return bar->findChildren<QMenu*>().size(); };
  const auto shown = menus();
  for (int round = 0; round < 10; ++round) {
    ui::TMenuItem* extra = menu->Items()->AddItem("&Extra");
    extra->AddItem("&Run", [](ui::TComponent*) {});
    TQtApplication::Flush();
    ASSERT_EQ(bar->actions().size(), 2);
    menu->Items()->Remove(extra);
    delete extra;
    TQtApplication::Flush();
    ASSERT_EQ(bar->actions().size(), 1);
  }
  TQtApplication::Flush();
  EXPECT_EQ(menus(), shown);
  QMenu* fileMenu = bar->actions()[0]->menu();
  ASSERT_TRUE(fileMenu && fileMenu->actions().size() == 1);
  EXPECT_TRUE(fileMenu->actions()[0]->menu());
}

// A command chosen in a submenu may change the menu (a screen it opens adds its entries) and run a modal loop of
// its own. The rebuild happens meanwhile, but the submenu the command came from lives until it has returned,
// as Qt's activation of the entry is still under it; then it goes.
TEST_F(QtFormTest, TheSubmenuOfARunningCommandOutlivesTheRebuildsItCauses) {
  TfrmSampleCustomer& f = ShowSample();
  auto* menu = new ui::TMainMenu(&f);
  ui::TMenuItem* file = menu->Items()->AddItem("&File");
  ui::TMenuItem* recent = file->AddItem("&Recent");
  QPointer<QMenu> from;
  bool aliveThroughout = false;
  int runs = 0;
  recent->AddItem("one.txt", [&](ui::TComponent*) {
    ++runs;
    menu->Items()->AddItem("&Window")->AddItem("one.txt", [](ui::TComponent*) {});
    QTest::qWait(50);  // the screen's own loop, in which the menu is rebuilt
    aliveThroughout = !from.isNull();
  });
  f.SetMenu(menu);
  TQtApplication::Flush();
  auto* bar = Renderer().WindowOf(f)->findChild<QMenuBar*>();
  ASSERT_TRUE(bar);
  QMenu* fileMenu = bar->actions()[0]->menu();
  ASSERT_TRUE(fileMenu && fileMenu->actions().size() == 1);
  from = fileMenu->actions()[0]->menu();
  ASSERT_TRUE(from && from->actions().size() == 1);
  const auto before = bar->findChildren<QMenu*>().size();
  from->actions()[0]->trigger();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(aliveThroughout);
  ASSERT_EQ(bar->actions().size(), 2) << "the menu was not rebuilt";
  TQtApplication::Flush();
  EXPECT_TRUE(from.isNull()) << "the old build's submenu stays";
  EXPECT_EQ(bar->findChildren<QMenu*>().size(), before + 1) << "File and Recent once each, and Window";
}

TEST_F(QtFormTest, TheKeypadsOperatorKeysReachTheModelsShortcuts) {
  TfrmSampleCustomer& f = ShowSample();
  auto* list = new ui::TActionList(&f);
  int adds = 0, removes = 0;
  auto* add = new ui::TAction(&f);
  add->SetActionList(list);
  add->OnExecute = [&](ui::TComponent*) { ++adds; };
  add->SetShortCut(0x6B | ui::scCtrl);
  auto* remove = new ui::TAction(&f);
  remove->SetActionList(list);
  remove->OnExecute = [&](ui::TComponent*) { ++removes; };
  remove->SetShortCut(0x6D | ui::scCtrl);
  TQtApplication::Flush();
  QLineEdit* search = WidgetOf<QLineEdit>(f.edtSearch);
  QTest::keyClick(search, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
  QTest::keyClick(search, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(adds, 1);
  EXPECT_EQ(removes, 1);
  // The main keyboard's plus is another key, and the keypad's plus alone still types.
  QTest::keyClick(search, Qt::Key_Plus, Qt::ControlModifier);
  QTest::keyClick(search, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(adds, 1);
  EXPECT_EQ(f.edtSearch->Text(), "+");
}

TEST_F(QtFormTest, ADateTypedIntoAnEmptyDateEditReachesTheModel) {
  base::SetShortDateMask("dd/mm/yyyy");  // the regional form the date is typed in
  struct TRestore {
    ~TRestore() { base::SetShortDateMask(""); }
  } restore;
  TfrmSampleCustomer& f = ShowSample();
  auto* picker = new ui::TDateTimePicker(&f);
  picker->SetParent(&f);
  picker->SetBounds(300, 300, 120, 22);
  picker->SetNull();
  TQtApplication::Flush();
  auto* edit = WidgetOf<QDateTimeEdit>(picker);
  ASSERT_TRUE(edit);
  edit->setFocus();
  QTest::keyClicks(edit, "15/12/2026");
  TQtApplication::Flush();
  ASSERT_FALSE(picker->IsNull()) << edit->text().toStdString() << " / " << edit->dateTime().toString().toStdString();
  const base::DateParts d = base::DecodeDate(picker->Date());
  EXPECT_EQ(d.year * 10000 + d.month * 100 + d.day, 20261215);
}

// A date typed over the date shown is that date, whichever way the person came into the edit; a date that does
// not exist is refused with a message and the shown one stays.
TEST_F(QtFormTest, ADateTypedOverADateIsThatDateAndAnImpossibleOneIsRefused) {
  base::SetShortDateMask("m/d/yyyy");
  struct TRestore {
    ~TRestore() { base::SetShortDateMask(""); }
  } restore;
  TfrmSampleCustomer& f = ShowSample();
  auto* picker = new ui::TDateTimePicker(&f);
  picker->SetParent(&f);
  picker->SetBounds(300, 300, 120, 22);
  TQtApplication::Flush();
  auto* edit = WidgetOf<QDateTimeEdit>(picker);
  auto* search = WidgetOf<QLineEdit>(f.edtSearch);
  ASSERT_TRUE(edit && search);
  const base::TDateTime shown = base::EncodeDate(2026, 12, 28);
  // The picker's OnChange sees the typed date alone, not the years on the way to it ("3/17/202").
  std::vector<std::string> changes;
  picker->OnChange = [&](ui::TComponent*) { changes.push_back(picker->DisplayText()); };
  enum class TWay { SelectAllAndType, TabIn, ClickOnTheYear, ClickOnTheMonth };
  struct {
    TWay way;
    const char* typed;
    int expected;  // yyyymmdd; the shown date when refused
  } cases[] = {
      {TWay::SelectAllAndType, "3/17/2026", 20260317}, {TWay::TabIn, "3/17/2026", 20260317},
      {TWay::ClickOnTheYear, "3/17/2026", 20260317},   {TWay::ClickOnTheMonth, "3/17/2026", 20260317},
      {TWay::TabIn, "1/5/2027", 20270105},             {TWay::TabIn, "2/30/2026", 20261228},
      {TWay::ClickOnTheMonth, "13/1/2026", 20261228},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " way " + std::to_string(static_cast<int>(c.way)));
    picker->SetDateTime(shown);
    search->setFocus();
    f.SetActiveControl(f.edtSearch);
    TQtApplication::Flush();
    ASSERT_EQ(edit->text().toStdString(), "12/28/2026");
    switch (c.way) {
      case TWay::SelectAllAndType:
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        edit->selectAll();
        break;
      case TWay::TabIn:
        f.SetActiveControl(picker);
        break;
      case TWay::ClickOnTheYear:
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->fontMetrics().horizontalAdvance("12/28/20") + 4,
                                                            edit->height() / 2));
        break;
      case TWay::ClickOnTheMonth: QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2)); break;
    }
    TQtApplication::Flush();
    ASSERT_TRUE(edit->hasFocus());
    testing_support::TScriptedDialogs dialogs;
    const bool refused = c.expected == 20261228;
    if (refused) dialogs.Expect(ui::TMsgDlgType::mtError, std::string("\"") + c.typed + "\" is not a valid date", ui::mrOk);
    changes.clear();
    QTest::keyClicks(edit, c.typed);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(changes, refused ? std::vector<std::string>{} : std::vector<std::string>{picker->DisplayText()});
    TQtApplication::Flush();
    const base::DateParts d = base::DecodeDate(picker->Date());
    EXPECT_EQ(d.year * 10000 + d.month * 100 + d.day, c.expected) << edit->text().toStdString();
    EXPECT_EQ(edit->text().toStdString(), picker->DisplayText());
    EXPECT_EQ(edit->hasFocus(), refused) << "a refused date keeps the focus for the person to type it again";
  }
}

TEST_F(QtFormTest, TimersIdleAndWorkFromOtherThreadsRunInQtsLoop) {
  TfrmSampleCustomer& f = ShowSample();
  ui::TTimer timer(&f);
  timer.SetInterval(20);
  int ticks = 0;
  timer.OnTimer = [&](ui::TComponent*) { ++ticks; };
  ui::TAction action(&f);
  int updates = 0;
  action.OnUpdate = [&](ui::TComponent*) { ++updates; };
  std::atomic<bool> ranOnMain{false};
  std::thread worker([&] {
    ui::Application().Queue([&] { ranOnMain = ui::Application().IsMainThread(); });
  });
  worker.join();
  QTest::keyClicks(WidgetOf<QLineEdit>(f.edtSearch), "q");
  QTest::qWait(200);
  timer.SetEnabled(false);
  EXPECT_GE(ticks, 3);
  EXPECT_LE(ticks, 12);
  EXPECT_TRUE(ranOnMain);
  EXPECT_GE(updates, 1) << "idle processing ran the action's OnUpdate";
}

TEST_F(QtFormTest, MessageDialogsOfferTheRequestedButtonsAndDefault) {
  ShowSample();
  TQtDialogs dialogs;
  std::vector<QString> buttons;
  QString defaultText;
  QTimer::singleShot(50, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_TRUE(box);
    for (QAbstractButton* b : box->buttons()) buttons.push_back(b->text());
    defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
  });
  ui::TMessageRequest request;
  request.Text = "Save changes before you exit?";
  request.Type = ui::TMsgDlgType::mtConfirmation;
  request.Buttons = ui::mbYesNoCancel;
  request.DefaultButton = ui::mbNo;
  EXPECT_EQ(dialogs.MessageDlg(request), ui::mrYes);
  EXPECT_EQ(buttons.size(), 3u);
  EXPECT_EQ(defaultText.remove('&'), "No");
}

// The model's messages break lines with CR: the box shows them as lines, not run together.
TEST_F(QtFormTest, AMessageBreaksItsLinesAtEachCarriageReturn) {
  ShowSample();
  TQtDialogs dialogs;
  QString shown;
  QTimer::singleShot(50, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_TRUE(box);
    shown = box->text();
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  ui::TMessageRequest request;
  request.Text = "The status was not updated\rA record is being changed\r\nTry again";
  request.Type = ui::TMsgDlgType::mtError;
  dialogs.MessageDlg(request);
  EXPECT_EQ(shown, "The status was not updated\nA record is being changed\nTry again");
}

// A form shown while a message box is up (a start-up window opened under a first-run warning) takes its input
// over the box, and stays with its own form when the box closes: the box must not take the window with it.
TEST_F(QtFormTest, AFormShownOverAMessageBoxOutlivesTheBox) {
  ShowSample();
  TQtDialogs dialogs;
  ui::TOwned<ui::TForm> wizard(ui::Create<ui::TForm>(nullptr));
  wizard->SetCaption("Opened under the box");
  wizard->SetBounds(60, 60, 300, 200);
  QPointer<QWidget> window;
  bool overTheBox = false;
  QTimer::singleShot(50, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_TRUE(box);
    wizard->Show();
    TQtApplication::Flush();
    window = Renderer().WindowOf(*wizard);
    overTheBox = window && window->parentWidget() == box;
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  ui::TMessageRequest request;
  request.Text = "Configure the system first.";
  request.Type = ui::TMsgDlgType::mtWarning;
  request.Buttons = ui::mbOK;
  EXPECT_EQ(dialogs.MessageDlg(request), ui::mrOk);
  TQtApplication::Flush();
  EXPECT_TRUE(overTheBox);
  ASSERT_TRUE(window) << "the box deleted the form's window";
  EXPECT_EQ(window.data(), Renderer().WindowOf(*wizard));
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->parentWidget(), nullptr);
  wizard.reset();
  TQtApplication::Flush();
}

TEST(QtDialogsTest, FileFiltersReadAsQtNameFilters) {
  struct Case {
    std::string filter;
    QStringList expected;
  } cases[] = {
      {"Text files (*.txt)|*.txt|All files|*.*", {"Text files (*.txt)", "All files (*.*)"}},
      {"Pictures|*.png;*.jpg", {"Pictures (*.png *.jpg)"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(TQtDialogs::NameFilters(c.filter), c.expected) << c.filter;
}

// The desktop telling the program it became the active one again (a person comes back to it from another
// program) reaches the application's OnActivate; its going inactive does not.
TEST_F(QtFormTest, TheProgramBecomingActiveAgainReachesTheApplication) {
  int activations = 0;
  ui::Application().OnActivate = [&activations](ui::TComponent*) { ++activations; };
  ShowSample();
  activations = 0;  // the first window of the run may have made the program active
  emit qApp->applicationStateChanged(Qt::ApplicationInactive);
  EXPECT_EQ(activations, 0);
  emit qApp->applicationStateChanged(Qt::ApplicationActive);
  EXPECT_EQ(activations, 1);
  ui::Application().OnActivate = nullptr;
}

}  // namespace
}  // namespace qtui
