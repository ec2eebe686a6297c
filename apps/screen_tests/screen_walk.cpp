#include "apps/screen_tests/screen_walk.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>

#include "apps/screen_tests/screen_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/lookups/form_linker.h"
#include "platform/qt/grid_peer.h"
#include "platform/qt/qt_application.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/application.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"

namespace screen_tests {

std::shared_ptr<bool> AliveFlag(ui::TComponent& component) {
  auto alive = std::make_shared<bool>(true);
  component.Subscribe([alive](ui::TComponent&, const ui::TChange& change) {
    if (change.prop == ui::TProp::Destroying) *alive = false;
  });
  return alive;
}

namespace {

// Deferred deletes and queued work run as they would once the program's loop is free again.
void Settle() { qtui::TQtApplication::Flush(); }

bool Usable(const QWidget* w) { return w && w->isVisible() && w->isEnabled(); }

void Collect(qtui::TRenderer& renderer, ui::TControl& control, std::vector<QPointer<qtui::TPeer>>& out) {
  if (!control.Visible()) return;
  if (qtui::TPeer* peer = renderer.PeerOf(&control)) out.emplace_back(peer);
  for (int i = 0; i < control.ControlCount(); ++i) Collect(renderer, *control.Controls(i), out);
}

std::vector<QPointer<qtui::TPeer>> PeersOf(qtui::TRenderer& renderer, ui::TForm& form) {
  std::vector<QPointer<qtui::TPeer>> peers;
  for (int i = 0; i < form.ControlCount(); ++i) Collect(renderer, *form.Controls(i), peers);
  return peers;
}

bool Live(const QPointer<qtui::TPeer>& peer) { return peer && peer->Attached() && Usable(peer->Widget()); }

std::string Plain(const std::string& caption) {
  std::string out;
  for (char ch : caption)
    if (ch != '&') out += ch;
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  return out;
}

// A button's caption as a person reads it, or "" for what is no button.
std::string ButtonCaption(const ui::TControl& c) {
  if (!dynamic_cast<const ui::TButton*>(&c) && !dynamic_cast<const ui::TSpeedButton*>(&c) &&
      !dynamic_cast<const ui::TToolButton*>(&c))
    return "";
  std::string caption = Plain(c.Caption());
  if (caption.empty() && c.Action()) caption = Plain(c.Action()->Caption());
  return caption;
}

// The first button of the form, shown and enabled, whose caption reads as one of `captions` (without regard to case).
const ui::TButton* FindCaptioned(const ui::TControl& root, const std::vector<std::string>& captions) {
  for (int i = 0; i < root.ControlCount(); ++i) {
    const ui::TControl* c = root.Controls(i);
    if (!c->Visible()) continue;
    if (const auto* b = dynamic_cast<const ui::TButton*>(c); b && b->EnabledChain()) {
      const std::string caption = ButtonCaption(*b);
      for (const std::string& wanted : captions)
        if (base::SameText(caption, wanted)) return b;
    }
    if (const ui::TButton* inner = FindCaptioned(*c, captions)) return inner;
  }
  return nullptr;
}

// Keys go where Qt has its focus, as a person's do.
void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  if (!target || (window && target->window() != window)) target = window;
  if (!target) return;
  QTest::keyClick(target, key, mods);
}

}  // namespace

TScreenWalk::TScreenWalk(qtui::TRenderer& renderer) : renderer_(renderer) {
  ui::TApplication& app = ui::Application();
  previousRunner_ = app.ModalRunner;
  app.ModalRunner = [this](ui::TForm& form) { RunModal(form); };
  previousException_ = app.OnException;
  app.OnException = [this](ui::TComponent*, const std::exception& e) { Errors.emplace_back(e.what()); };
  dialogs_ = std::make_unique<TInsisting>(*this);
}

ui::TModalResult TScreenWalk::TInsisting::MessageDlg(const ui::TMessageRequest& request) {
  // Asked once more whether to leave a form it already cancelled, the walk says yes, as a person would.
  ui::TForm* form = walk_.insistOn_;
  if (form && *walk_.insistAlive_ && form->Visible()) {
    for (ui::TMsgDlgBtn b : {ui::mbYes, ui::mbOK, ui::mbYesToAll})
      if (request.Buttons & b) {
        walk_.insistOn_ = nullptr;
        return ui::ButtonResult(b);
      }
  }
  return Previous().MessageDlg(request);
}

TScreenWalk::~TScreenWalk() {
  dialogs_.reset();
  ui::Application().ModalRunner = previousRunner_;
  ui::Application().OnException = previousException_;
}

void TScreenWalk::RunModal(ui::TForm& form) {
  // The form runs in the program's own modal loop; the walk starts once that loop has taken over.
  std::erase_if(modalsRun_, [](const auto& run) { return !*run.second; });
  // The confirmation of a close the walk insists on may come as a form of its own, not a message: its Lose
  // button is pressed, as a person leaving the changes would; cancelled, it would be asked again and again.
  auto* ask = dynamic_cast<coreui::TDlgSaveLoseCanc*>(&form);
  if (ask && insistOn_ && *insistAlive_ && insistOn_->Visible() && ask->btnLose->Visible()) {
    insistOn_ = nullptr;
    QTimer::singleShot(0, [this, ask, alive = AliveFlag(form)] {
      if (!*alive || ask->ModalResult() != ui::mrNone) return;
      if (qtui::TPeer* lose = renderer_.PeerOf(ask->btnLose); lose && Usable(lose->Widget()))
        QTest::mouseClick(lose->Widget(), Qt::LeftButton);
      if (*alive && ask->ModalResult() == ui::mrNone) ask->SetModalResult(ui::mrNo);
    });
    previousRunner_(form);
    return;
  }
  for (const auto& [run, runAlive] : modalsRun_) {
    if (run != &form) continue;
    // Back in its loop: the form refused the close the walk asked for (a confirmation it declined). Cancelled
    // again, its confirmation is answered yes this time.
    QTimer::singleShot(0, [&form, alive = runAlive] {
      if (*alive && form.ModalResult() == ui::mrNone && form.Visible()) form.SetModalResult(ui::mrCancel);
    });
    previousRunner_(form);
    if (*runAlive) {
      insistOn_ = &form;
      insistAlive_ = runAlive;
    }
    return;
  }
  std::shared_ptr<bool> alive = AliveFlag(form);
  modalsRun_.emplace_back(&form, alive);
  const int depth = depth_;
  QTimer::singleShot(0, [this, &form, alive, depth] {
    if (!*alive || form.ModalResult() != ui::mrNone || !form.Visible()) return;
    ++depth_;
    // A dialog's OK is the button Enter presses, and Escape closes one that its Cancel closes (a screen's Cancel
    // may only undo the record being edited). Look-ups keep their own rules for the two keys (Escape in the search
    // box of a modal pop-up does nothing).
    const bool checkKeys = form.DialogButtonsByCaption;
    const ui::TButton* ok = checkKeys ? FindCaptioned(form, {"OK"}) : nullptr;
    if (checkKeys) ++DialogsChecked;
    if (ok && form.DefaultButton() != ok)
      DialogKeyFaults.push_back(form.ClassName() + ": Enter does not press its " + ok->Caption());
    if (depth < MaxDepth) WorkForm(form, alive);
    // Escape closes most dialogs; what is still up is cancelled as the close box would.
    if (*alive && form.ModalResult() == ui::mrNone && form.Visible())
      if (QWidget* window = renderer_.WindowOf(form)) Key(window, Qt::Key_Escape);
    if (checkKeys && *alive && form.ModalResult() == ui::mrNone && form.Visible())
      if (const ui::TButton* cancel = FindCaptioned(form, {"Cancel"}))
        if (qtui::TPeer* peer = renderer_.PeerOf(cancel); peer && Usable(peer->Widget())) {
          QTest::mouseClick(peer->Widget(), Qt::LeftButton);
          if (*alive && (form.ModalResult() != ui::mrNone || !form.Visible()))
            DialogKeyFaults.push_back(form.ClassName() + ": Escape does not close it, its Cancel does");
        }
    if (*alive && form.ModalResult() == ui::mrNone && form.Visible()) form.SetModalResult(ui::mrCancel);
    --depth_;
  });
  previousRunner_(form);
}

void TScreenWalk::Walk(ui::TForm& form) {
  std::shared_ptr<bool> alive = AliveFlag(form);
  WorkForm(form, alive);
  if (!*alive) return;
  if (QWidget* window = renderer_.WindowOf(form); window && window->isVisible()) {
    Key(window, Qt::Key_Escape);
    Settle();
    if (*alive && form.Visible()) {
      window->close();
      Settle();
    }
  }
  if (*alive && form.Visible()) form.Hide();
  Settle();
}

void TScreenWalk::Open(const std::string& what, const std::function<void()>& open) {
  // Named before it runs, so that a command that brings the program down is known by the log.
  std::fprintf(stderr, "opening %s\n", what.c_str());
  const std::vector<ui::TForm*> before = ShownForms();
  try {
    open();
  } catch (const std::exception& e) {
    Errors.push_back(what + ": " + e.what());
  }
  Settle();
  for (ui::TForm* form : ShownForms())
    if (std::find(before.begin(), before.end(), form) == before.end()) Walk(*form);
}

void TScreenWalk::OpenEveryScreen() {
  const auto open = [this](const std::string& what, const std::function<void()>& show) {
    Open(what, show);
    if (AfterEachScreen) AfterEachScreen();
  };
  for (const std::string& name : shell::MenuCommandNames())
    if (const shell::TMenuCommand* command = shell::FindMenuCommand(name)) open(name, [&] { (*command)(nullptr); });
  for (int screen = 0; screen < coreui::kLinkScreenCount; ++screen)
    if (coreui::TVyxFormLinker::IsInstalled(static_cast<coreui::TLinkTarget>(screen)))
      open("launcher " + std::to_string(screen), [&] { coreui::TVyxFormLinker::ShowScreen(screen, {}); });
}

void TScreenWalk::WorkForm(ui::TForm& form, const std::shared_ptr<bool>& alive) {
  Settle();
  QWidget* window = renderer_.WindowOf(form);
  if (!*alive || !window) return;
  std::fprintf(stderr, "  walking %s\n", form.ClassName().c_str());
  Forms.insert(form.ClassName());
  std::set<const qtui::TPeer*> done;
  WorkControls(form, alive, done);
  // Each page of each page control, clicked on its tab, and what it shows.
  for (const QPointer<qtui::TPeer>& peer : PeersOf(renderer_, form)) {
    if (!*alive) return;
    if (!Live(peer)) continue;
    auto* tabs = qobject_cast<QTabWidget*>(peer->Widget());
    if (!tabs) continue;
    ++Controls;
    for (int i = 0; *alive && Live(peer) && i < tabs->count(); ++i) {
      QTabBar* bar = tabs->tabBar();
      if (!bar->isTabEnabled(i) || !bar->isTabVisible(i)) continue;
      QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
      Settle();
      if (*alive && OnShown) OnShown(form);
      if (*alive) WorkControls(form, alive, done);
    }
    // Back on the first page, as a person goes back to the list: what the screen offers there (its New) does not
    // hang on the page the last pass left it on.
    for (int i = 0; *alive && Live(peer) && i < tabs->count(); ++i) {
      QTabBar* bar = tabs->tabBar();
      if (!bar->isTabEnabled(i) || !bar->isTabVisible(i)) continue;
      if (i != tabs->currentIndex()) QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
      Settle();
      break;
    }
  }
  if (*alive) TabThroughEdits(form, alive);
  if (*alive) TypeOverDates(form, alive);
  if (*alive && PressNewAndEdit && depth_ == 0) PressNamedButtons(form, alive);
}

void TScreenWalk::WorkControls(ui::TForm& form, const std::shared_ptr<bool>& alive,
                               std::set<const qtui::TPeer*>& done) {
  for (const QPointer<qtui::TPeer>& peer : PeersOf(renderer_, form)) {
    if (!*alive) return;
    if (!Live(peer) || done.count(peer.data())) continue;
    if (qobject_cast<QComboBox*>(peer->Widget())) {
      done.insert(peer.data());
      DropDownCombo(*peer);
    } else if (dynamic_cast<ui::TButtonEdit*>(&peer->Control())) {
      done.insert(peer.data());
      PressLookupButtons(*peer);
    } else if (dynamic_cast<qtui::TGridPeer*>(peer.data())) {
      done.insert(peer.data());
      const std::vector<ui::TForm*> before = ShownForms();
      if (DoubleClickRow(*peer)) PutAwayNewForms(before);
    }
  }
}

bool TScreenWalk::DoubleClickRow(qtui::TPeer& peer) {
  auto* grid = dynamic_cast<qtui::TGridPeer*>(&peer);
  QPointer<QTableView> view = grid ? grid->View() : nullptr;
  if (!view || !view->isVisible() || !view->model() || view->model()->rowCount() == 0 ||
      view->model()->columnCount() == 0)
    return false;
  const QModelIndex first = view->model()->index(0, 0);
  const QPoint at = view->visualRect(first).center();
  if (!view->viewport()->rect().contains(at)) return false;
  ++Controls;
  ++RowsDoubleClicked;
  QPointer<QWidget> viewport = view->viewport();
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
  // The click may have taken the row already (a drop-down that chooses on a click): the double click is then
  // for nothing left.
  if (viewport && viewport->isVisible()) QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
  Settle();
  return true;
}

void TScreenWalk::DropDownCombo(qtui::TPeer& peer) {
  QPointer<QComboBox> box = qobject_cast<QComboBox*>(peer.Widget());
  const std::vector<ui::TForm*> before = ShownForms();
  ++Controls;
  // The arrow, at the right edge, drops the list down whether or not the box can be typed in.
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() - 4, box->height() / 2));
  if (box && box->view() && box->view()->isVisible() && box->count() > 0) {
    QAbstractItemView* view = box->view();
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
  }
  if (box && box->view() && box->view()->isVisible()) box->hidePopup();
  Settle();
  PutAwayNewForms(before);
}

void TScreenWalk::PressLookupButtons(qtui::TPeer& peer) {
  QPointer<qtui::TPeer> guard(&peer);
  QPointer<QWidget> line = peer.Widget();
  std::vector<QPointer<QToolButton>> buttons;
  for (QToolButton* b : line->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) buttons.emplace_back(b);
  for (const QPointer<QToolButton>& b : buttons) {
    if (!Live(guard) || !line) return;
    if (!Usable(b)) continue;
    ++Controls;
    const std::vector<ui::TForm*> before = ShownForms();
    QTest::mouseClick(b, Qt::LeftButton);
    Settle();
    PutAwayNewForms(before);
  }
}

void TScreenWalk::PutAwayNewForms(const std::vector<ui::TForm*>& before) {
  for (ui::TForm* form : ShownForms()) {
    if (std::find(before.begin(), before.end(), form) != before.end()) continue;
    std::shared_ptr<bool> alive = AliveFlag(*form);
    QPointer<QWidget> window = renderer_.WindowOf(*form);
    if (!window) continue;
    Forms.insert(form->ClassName());
    // A look-up's row is chosen by a double click on it, once per look-up; the drop-downs after that take the row
    // under their cursor with Down and Return; a window goes with Escape.
    if (doubleClicked_.insert(form->ClassName()).second)
      for (const QPointer<qtui::TPeer>& peer : PeersOf(renderer_, *form)) {
        if (!*alive || !window || !form->Visible()) break;
        if (Live(peer) && dynamic_cast<qtui::TGridPeer*>(peer.data()) && DoubleClickRow(*peer)) break;
      }
    if (!*alive || !window || !form->Visible()) continue;
    Key(window, Qt::Key_Down);
    Settle();
    if (*alive && form->Visible() && window) Key(window, Qt::Key_Return);
    Settle();
    if (*alive && form->Visible() && window) Key(window, Qt::Key_Escape);
    Settle();
    if (*alive && form->Visible()) form->Hide();
    Settle();
  }
}

void TScreenWalk::TabThroughEdits(ui::TForm& form, const std::shared_ptr<bool>& alive) {
  QPointer<QWidget> window = renderer_.WindowOf(form);
  QPointer<QLineEdit> first;
  int edits = 0;
  for (const QPointer<qtui::TPeer>& peer : PeersOf(renderer_, form)) {
    if (!Live(peer)) continue;
    if (auto* line = qobject_cast<QLineEdit*>(peer->Widget())) {
      if (!first) first = line;
      ++edits;
    }
  }
  if (!first) return;
  QTest::mouseClick(first, Qt::LeftButton);
  Settle();
  for (int i = 0; i < std::min(edits, 40) && *alive && window && window->isVisible(); ++i) {
    ++Controls;
    const std::vector<ui::TForm*> before = ShownForms();
    Key(window, Qt::Key_Tab);
    Settle();
    PutAwayNewForms(before);
  }
}

void TScreenWalk::TypeOverDates(ui::TForm& form, const std::shared_ptr<bool>& alive) {
  for (const QPointer<qtui::TPeer>& peer : PeersOf(renderer_, form)) {
    if (!*alive) return;
    if (!Live(peer)) continue;
    auto* picker = dynamic_cast<ui::TDateTimePicker*>(&peer->Control());
    if (!picker || !picker->TakesTypedDates() || picker->ReadOnly() || picker->IsNull() || picker->MinDate.value != 0 ||
        picker->MaxDate.value != 0)
      continue;
    ++Controls;
    ++DatesTyped;
    std::shared_ptr<bool> pickerAlive = AliveFlag(*picker);
    // Another date than the one shown, with a day past the twelfth: read the wrong way round, it is no date.
    const base::TDateTime typed = base::DateOf(picker->Date()).value == base::EncodeDate(2026, 3, 17).value
                                      ? base::EncodeDate(2027, 1, 19)
                                      : base::EncodeDate(2026, 3, 17);
    const std::string text = base::ShortDateText(typed);
    const std::vector<ui::TForm*> before = ShownForms();
    QPointer<QWidget> edit = peer->Widget();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(4, edit->height() / 2));
    Settle();
    if (!*alive || !*pickerAlive || !edit || !edit->hasFocus()) continue;
    QTest::keyClicks(edit, QString::fromStdString(text));
    if (edit) QTest::keyClick(edit, Qt::Key_Tab);
    Settle();
    if (*pickerAlive && base::DateOf(picker->Date()).value != typed.value)
      DateFaults.push_back(form.ClassName() + "." + picker->Name() + ": typed " + text + ", got " + picker->DisplayText());
    PutAwayNewForms(before);
  }
}

void TScreenWalk::PressNamedButtons(ui::TForm& form, const std::shared_ptr<bool>& alive) {
  for (const QPointer<qtui::TPeer>& peer : PeersOf(renderer_, form)) {
    if (!*alive) return;
    if (!Live(peer)) continue;
    const std::string caption = ButtonCaption(peer->Control());
    if (caption != "New" && caption != "Edit") continue;
    ++Controls;
    std::fprintf(stderr, "  pressing %s on %s\n", caption.c_str(), form.ClassName().c_str());
    const std::vector<ui::TForm*> before = ShownForms();
    QTest::mouseClick(peer->Widget(), Qt::LeftButton);
    Settle();
    if (*alive && OnShown && renderer_.WindowOf(form) && renderer_.WindowOf(form)->isVisible()) OnShown(form);
    PutAwayNewForms(before);
    // A screen that went into its own edit mode leaves it again: Escape, then its Cancel, as a person leaving
    // the new record would. Left in it, a screen whose close posts the record refuses to close.
    if (*alive) {
      if (QWidget* window = renderer_.WindowOf(form); window && window->isVisible()) Key(window, Qt::Key_Escape);
      Settle();
    }
    if (*alive) PressCancel(form, alive);
  }
}

void TScreenWalk::PressCancel(ui::TForm& form, const std::shared_ptr<bool>& alive) {
  for (const QPointer<qtui::TPeer>& peer : PeersOf(renderer_, form)) {
    if (!*alive) return;
    if (!Live(peer) || ButtonCaption(peer->Control()) != "Cancel") continue;
    const std::vector<ui::TForm*> before = ShownForms();
    QTest::mouseClick(peer->Widget(), Qt::LeftButton);
    Settle();
    PutAwayNewForms(before);
    return;
  }
}

}  // namespace screen_tests
