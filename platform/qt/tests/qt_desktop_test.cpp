// Tray icons and the application's key hooks with real widgets.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"
#include "platform/qt/tray_peer.h"
#include "platform/qt/tests/qt_grid_support.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/controls/tray_icon.h"

namespace qtui {
namespace {

using Log = std::vector<std::string>;

using testing_qt::Renderer;

// Activations are emitted on the icon by hand, so the test also runs on a desktop without a tray.
TEST(QtTray, TheIconFollowsTheModelAndADoubleClickOpensTheWindow) {
  ui::TOwned<ui::TForm> window(ui::Create<ui::TForm>(nullptr));
  ui::TOwned<ui::TTrayIcon> tray(ui::Create<ui::TTrayIcon>(nullptr));
  Log seen;
  // The handler refers to the window, so the tray is freed first at the end.
  tray->OnMouse = [&](ui::TTrayIcon*, int mouse) {
    seen.push_back(std::to_string(mouse));
    if (mouse == ui::trm::LButtonDblClk) window->Show();
  };
  tray->SetTip("Update");
  // Where there is no tray, showing the icon reports it on stderr; the text is captured here and
  // checked in the else branch below.
  testing::internal::CaptureStderr();
  tray->SetVisible(true);
  const std::string told = testing::internal::GetCapturedStderr();

  QSystemTrayIcon* icon = TQtApplication::Instance()->Tray().IconOf(*tray);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->toolTip(), "Update");
  EXPECT_FALSE(icon->icon().isNull()) << "without a picture of its own the icon still has one";
  // The icon object exists either way; only whether it shows, and what the model's Shown says,
  // depends on the desktop.
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    EXPECT_TRUE(icon->isVisible());
    EXPECT_TRUE(tray->Shown());
  } else {
    EXPECT_FALSE(icon->isVisible());
    EXPECT_FALSE(tray->Shown());
    EXPECT_FALSE(ui::TTrayIcon::TrayAvailable());
    EXPECT_NE(told.find("no notification area"), std::string::npos) << told;
  }
  tray->SetTip("Checking for Updates...");
  EXPECT_EQ(icon->toolTip(), "Checking for Updates...");

  // One Context activation reaches the model as two mouse messages, 516 and 517, neither of which
  // opens the window; the double click then arrives as 515.
  emit icon->activated(QSystemTrayIcon::Context);
  EXPECT_FALSE(window->Visible());
  emit icon->activated(QSystemTrayIcon::DoubleClick);
  TQtApplication::Flush();
  EXPECT_EQ(seen, (Log{"516", "517", "515"}));
  ASSERT_TRUE(window->Visible());
  ASSERT_NE(Renderer().WidgetOf(window.get()), nullptr);
  EXPECT_TRUE(Renderer().WidgetOf(window.get())->isVisible());

  tray.reset();  // the icon leaves the desktop with the model's
  window.reset();
  TQtApplication::Flush();
}

// Shares one log between hook and controls, so that a test can check who saw a key and in what
// order.
class QtKeyHook : public ::testing::Test {
 protected:
  void TearDown() override {
    // The hook captures this fixture, so one left behind by a failed test would call into a
    // destroyed object.
    if (hook_) ui::Application().RemoveKeyHook(hook_);
    TQtApplication::Flush();
  }
  // Logs before looking at the message kind, so a second message for the same key would show as an
  // extra entry. take is asked about key-downs only. Call Unhook before hooking again: hook_ holds
  // one id, and the earlier one would be lost.
  void Hook(std::function<bool(int key)> take) {
    hook_ = ui::Application().AddKeyHook([this, take](const ui::TKeyMessage& m, bool& handled) {
      log_.push_back("hook " + std::to_string(m.Key));
      if (m.Message == ui::TKeyMessage::KeyDown && take(m.Key)) handled = true;
    });
  }
  void Unhook() {
    ui::Application().RemoveKeyHook(hook_);
    hook_ = 0;
  }
  // Zero means that no hook is set, which TearDown relies on.
  int hook_ = 0;
  Log log_;
};

TEST_F(QtKeyHook, SeesF1OnceBeforeAFocusedEditAndCanTakeIt) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  auto* edit = new ui::TEdit(form.get());
  edit->SetParent(form.get());
  edit->OnKeyDown = [&](ui::TComponent*, int& key, ui::TShiftState) { log_.push_back("edit " + std::to_string(key)); };
  form->Show();
  edit->SetFocus();
  TQtApplication::Flush();
  auto* line = qobject_cast<QLineEdit*>(Renderer().WidgetOf(edit));
  ASSERT_NE(line, nullptr);

  Hook([](int key) { return key == ui::vk::F1; });
  QTest::keyClick(line, Qt::Key_F1);
  QTest::keyClick(line, Qt::Key_F2);
  // F1 is 112 and F2 is 113: the taken F1 never reaches the edit, while F2 passes the hook first
  // and the edit after it.
  EXPECT_EQ(log_, (Log{"hook 112", "hook 113", "edit 113"}));

  // A key from the desktop reaches the window first and is handed on to the focused widget: still one hook call.
  log_.clear();
  ASSERT_NE(line->window()->windowHandle(), nullptr);
  QTest::keyClick(line->window()->windowHandle(), Qt::Key_F1);
  EXPECT_EQ(log_, (Log{"hook 112"}));

  log_.clear();
  // With the hook gone the same key reaches the edit, so it was the hook that held it back.
  Unhook();
  QTest::keyClick(line, Qt::Key_F1);
  EXPECT_EQ(log_, (Log{"edit 112"}));
  form.reset();
}

// A shortcut of Qt's own (an action of a window of Qt widgets) is taken before any key press: the hooks see
// it first, once, and may take it from the action.
TEST_F(QtKeyHook, SeesAShortcutOfQtsOwnWidgetsBeforeTheyTakeIt) {
  // A plain Qt window without a model form behind it, so the hooks must work for the whole
  // application.
  QWidget window;
  auto* line = new QLineEdit(&window);
  QAction action(&window);
  action.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
  window.addAction(&action);
  int fired = 0;
  QObject::connect(&action, &QAction::triggered, [&] { ++fired; });
  window.show();
  window.activateWindow();
  // Qt fires a window's shortcut only while that window is active, so the keys must wait for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  line->setFocus();

  // The hook gets the key code of the capital letter, 75, although Ctrl is held.
  Hook([](int key) { return key == 'K'; });
  QTest::keyClick(line, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(log_, (Log{"hook 75"}));
  Unhook();

  log_.clear();
  // This hook lets the key go: the action fires once, and the single log entry shows that one
  // press does not ask the hook twice.
  Hook([](int) { return false; });
  QTest::keyClick(line, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(log_, (Log{"hook 75"}));
}

TEST_F(QtKeyHook, TakesKeysFromAMessageBoxBeforeTheBoxSeesThem) {
  Hook([](int key) { return key == ui::vk::F1 || key == ui::vk::Escape; });
  bool stayed = false;
  // MessageDlg blocks until the box closes, so the keys are sent from a timer that fires inside
  // its loop.
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(qobject_cast<QMessageBox*>(box), nullptr);
    QTest::keyClick(box, Qt::Key_F1);
    QTest::keyClick(box, Qt::Key_Escape);  // taken: the box does not close
    stayed = box->isVisible();
    // Without this the next Escape would be taken as well and the box would never close.
    Unhook();
    QTest::keyClick(box, Qt::Key_Escape);
  });
  // The second Escape answers No. It is missing from the log below because the hook was removed
  // before it.
  EXPECT_EQ(ui::MessageDlg("Proceed?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo), ui::mrNo);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(log_, (Log{"hook 112", "hook 27"}));
}

}  // namespace
}  // namespace qtui
