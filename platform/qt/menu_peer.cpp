#include "platform/qt/menu_peer.h"

#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QTimer>

#include "platform/qt/paint.h"
#include "platform/qt/peer.h"
#include "platform/qt/renderer.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"

namespace qtui {

TMenuMirror::TMenuMirror(TRenderer& renderer, ui::TMenu& menu, std::function<void()> rebuild)
    : renderer_(renderer), menu_(&menu), rebuild_(std::move(rebuild)) {
  menuSubscription_ = menu.Subscribe([this](ui::TComponent&, const ui::TChange& c) {
    if (c.prop == ui::TProp::Destroying) {
      for (auto& [item, id] : subscriptions_) item->Unsubscribe(id);
      subscriptions_.clear();
      menu_ = nullptr;
    }
  });
  Resubscribe();
}

int TMenuMirror::commandsRunning_ = 0;
std::vector<QPointer<QMenu>> TMenuMirror::retired_;

TMenuMirror::~TMenuMirror() {
  for (auto& [item, id] : subscriptions_) item->Unsubscribe(id);
  if (menu_) menu_->Unsubscribe(menuSubscription_);
}

void TMenuMirror::Resubscribe() {
  for (auto& [item, id] : subscriptions_) item->Unsubscribe(id);
  subscriptions_.clear();
  if (!menu_) return;
  std::function<void(ui::TMenuItem*)> walk = [&](ui::TMenuItem* item) {
    int id = item->Subscribe([this, item](ui::TComponent&, const ui::TChange& c) {
      if (c.prop == ui::TProp::Destroying) {
        std::erase_if(subscriptions_, [item](auto& s) { return s.first == item; });
        // Until the rebuild, its action stays on screen: nothing done on it may reach the item.
        if (auto it = shownItems_.find(item); it != shownItems_.end()) {
          if (it->second.action) QObject::disconnect(it->second.action, nullptr, this, nullptr);
          shownItems_.erase(it);
        }
      } else if (UpdateInPlace(*item, c.prop)) {
        return;
      }
      ItemsChanged();
    });
    subscriptions_.emplace_back(item, id);
    for (int i = 0; i < item->Count(); ++i) walk(item->Items(i));
  };
  walk(menu_->Items());
}

void TMenuMirror::ItemsChanged() {
  // Many items change at once when a screen builds its menu: rebuild once, at the next turn of the loop.
  if (pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] {
    pending_ = false;
    Resubscribe();
    // Rebuilding would take away a menu that is open; it waits until the menus close.
    if (openMenus_ > 0) rebuildWhenClosed_ = true;
    else if (rebuild_) rebuild_();
  });
}

QIcon TMenuMirror::ItemIcon(const ui::TMenuItem& item) const {
  if (ui::TAction* action = item.Action())
    if (action->ActionList() && action->ActionList()->Images && action->ImageIndex() >= 0)
      return IconOf(action->ActionList()->Images, action->ImageIndex());
  return menu_ ? IconOf(menu_->Images, item.ImageIndex()) : QIcon();
}

// An item whose sub-items its handler builds (OnClick of the parent, as the toolkit runs it when the menu
// drops down) gets them rebuilt as it opens.
void TMenuMirror::WatchOpening(QMenu* sub, ui::TMenuItem* item) {
  connect(sub, &QMenu::aboutToShow, this, [this, sub, item] {
    ++openMenus_;
    if (renderer_.Mirroring() || !item->OnClick) return;
    item->UserClick();
    renderer_.AfterUserAction();
    Resubscribe();
    Fill(sub, item);
  });
  connect(sub, &QMenu::aboutToHide, this, [this] {
    openMenus_ = std::max(0, openMenus_ - 1);
    if (openMenus_ == 0 && rebuildWhenClosed_) {
      rebuildWhenClosed_ = false;
      // After Qt has run the chosen action: that needs the menus it came from.
      QTimer::singleShot(0, this, [this] {
        if (openMenus_ == 0 && rebuild_) rebuild_();
      });
    }
  });
}

static QString MenuText(const ui::TMenuItem& item) {
  QString text = ToQ(item.Caption());
  if (item.ShortCut()) text += '\t' + ToQ(ui::ShortCutToText(item.ShortCut()));
  return text;
}

namespace {
const char* const kHighlighted = "brulHighlighted";

// Draws the items the model highlights as the style draws the item under the pointer.
class THighlightMenuStyle : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const auto* menu = qobject_cast<const QMenu*>(widget);
    if (element == CE_MenuItem && item && menu) {
      QAction* a = menu->actionAt(item->rect.center());
      if (a && a->property(kHighlighted).toBool()) {
        QStyleOptionMenuItem marked(*item);
        marked.state |= State_Selected;
        QProxyStyle::drawControl(element, &marked, painter, widget);
        return;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

QStyle* HighlightMenuStyle() {
  static QPointer<QStyle> style;
  if (!style) {
    style = new THighlightMenuStyle;
    style->setParent(qApp);
  }
  return style;
}
}  // namespace

void TMenuMirror::ApplyLooks(QAction* a, const ui::TMenuItem& item) const {
  a->setProperty(kHighlighted, item.Highlighted());
  a->setIcon(ItemIcon(item));
  if (QMenu* sub = a->menu()) {
    a->setText(ToQ(item.Caption()));
    sub->setEnabled(item.Enabled());
    return;
  }
  a->setText(MenuText(item));
  a->setEnabled(item.Enabled());
  const bool checkable = item.Checked() || item.AutoCheck || item.RadioItem();
  a->setCheckable(checkable);
  a->setChecked(checkable && item.Checked());
  QFont f = a->font();
  f.setBold(item.Default());
  a->setFont(f);
}

void TMenuMirror::Mirror(QMenu* menu, QAction* a, ui::TMenuItem* item) {
  menu->setStyle(HighlightMenuStyle());
  ApplyLooks(a, *item);
  shownItems_[item] = {menu, a};
  if (a->menu()) return;
  connect(a, &QAction::triggered, this, [this, item] { Choose(item); });
  connect(a, &QAction::hovered, this, [this, item] {
    RunCommand([&] {
      if (!renderer_.Mirroring()) item->UserHover();
    });
  });
}

bool TMenuMirror::UpdateInPlace(const ui::TMenuItem& item, ui::TProp prop) {
  switch (prop) {
    case ui::TProp::Caption: case ui::TProp::ShortCut: case ui::TProp::Enabled: case ui::TProp::Checked:
    case ui::TProp::Kind: case ui::TProp::State: case ui::TProp::Default: case ui::TProp::ImageIndex:
    case ui::TProp::Action: break;
    case ui::TProp::Hint: return true;  // menus show no hints
    default: return false;
  }
  auto it = shownItems_.find(&item);
  if (it == shownItems_.end() || !it->second.action || !it->second.menu) return false;
  TRenderer::TMirror mirror(renderer_);
  ApplyLooks(it->second.action, item);
  it->second.menu->update();  // the highlight is no property Qt watches
  return true;
}

void TMenuMirror::Choose(ui::TMenuItem* item) {
  RunCommand([&] {
    if (!renderer_.Mirroring()) item->UserClick();
  });
}

void TMenuMirror::RunCommand(const std::function<void()>& command) {
  struct TRunning {
    TRunning() { ++commandsRunning_; }
    ~TRunning() { --commandsRunning_; }
  };
  TRenderer& renderer = renderer_;  // the command may close the window, and this with its menus
  {
    TRunning running;
    command();
    renderer.AfterUserAction();
  }
  // After Qt's activation of the entry has returned.
  if (commandsRunning_ == 0 && !retired_.empty()) QTimer::singleShot(0, qApp, &TMenuMirror::FreeRetired);
}

template <class TMenuWidget>
void TMenuMirror::Clear(TMenuWidget* widget) {
  bool retired = false;
  for (QAction* a : widget->actions())
    if (QMenu* sub = a->menu(); sub && sub->parent() == widget) {
      retired_.emplace_back(sub);
      retired = true;
    }
  widget->clear();
  if (retired) QTimer::singleShot(0, qApp, &TMenuMirror::FreeRetired);
}

void TMenuMirror::FreeRetired() {
  if (commandsRunning_ > 0) return;  // RunCommand frees them once the last command has returned
  for (QPointer<QMenu>& menu : retired_) delete menu.data();
  retired_.clear();
}

void TMenuMirror::Fill(QMenuBar* bar) {
  Clear(bar);
  barItems_.clear();
  if (!menu_) return;
  ui::TMenuItem* root = menu_->Items();
  for (int i = 0; i < root->Count(); ++i) {
    ui::TMenuItem* item = root->Items(i);
    if (!item->Visible()) continue;
    if (item->Count() > 0) {
      QMenu* sub = bar->addMenu(ToQ(item->Caption()));
      sub->setEnabled(item->Enabled());
      barItems_[item] = sub->menuAction();
      WatchOpening(sub, item);
      Fill(sub, item);
    } else {
      QAction* a = bar->addAction(MenuText(*item));
      a->setEnabled(item->Enabled());
      barItems_[item] = a;
      connect(a, &QAction::triggered, this, [this, item] { Choose(item); });
    }
  }
}

bool TMenuMirror::DropDown(QMenuBar* bar, ui::TMenuItem* item) {
  const auto entryOf = [this](ui::TMenuItem* of) -> QAction* {
    auto it = barItems_.find(of);
    return it == barItems_.end() || !it->second || !it->second->isEnabled() ? nullptr : it->second.data();
  };
  QAction* entry = entryOf(item);
  if (!entry) return false;
  if (!entry->menu()) {
    entry->trigger();
    return true;
  }
  // Once the key's handling is done, which fills the bar again: the entry is looked up anew in what shows then.
  QTimer::singleShot(0, this, [this, entryOf, bar = QPointer<QMenuBar>(bar), item] {
    QAction* entry = bar ? entryOf(item) : nullptr;
    QMenu* shown = entry ? entry->menu() : nullptr;
    if (!shown) return;
    bar->setActiveAction(entry);
    for (QAction* a : shown->actions())
      if (!a->isSeparator() && a->isEnabled() && a->isVisible()) {
        shown->setActiveAction(a);
        break;
      }
  });
  return true;
}

void TMenuMirror::Fill(QMenu* menu, ui::TMenuItem* parent) {
  Clear(menu);
  for (int i = 0; i < parent->Count(); ++i) {
    ui::TMenuItem* item = parent->Items(i);
    if (!item->Visible()) continue;
    if (item->IsSeparator()) {
      menu->addSeparator();
      continue;
    }
    if (item->Count() > 0) {
      QMenu* sub = menu->addMenu(ToQ(item->Caption()));
      Mirror(menu, sub->menuAction(), item);
      WatchOpening(sub, item);
      Fill(sub, item);
      continue;
    }
    Mirror(menu, menu->addAction(QString()), item);
  }
}

TPopupMirror::TPopupMirror(TRenderer& renderer, ui::TPopupMenu& menu)
    : TMenuMirror(renderer, menu, nullptr), popup_(&menu) {
  popupSubscription_ = menu.Subscribe([this](ui::TComponent&, const ui::TChange& c) {
    if (c.prop == ui::TProp::Destroying) popup_ = nullptr;
    else if (c.prop == ui::TProp::Popup) OpenChanged();
  });
}

TPopupMirror::~TPopupMirror() {
  if (popup_) popup_->Unsubscribe(popupSubscription_);
  if (commandsRunning_ == 0) {
    delete shown_;
  } else if (shown_) {
    retired_.emplace_back(shown_);  // its chosen command is still running
  }
}

void TPopupMirror::OpenChanged() {
  if (!popup_) return;
  if (!popup_->IsOpen()) {
    if (shown_) shown_->hide();
    return;
  }
  if (shown_ && shown_->isVisible()) return;
  if (shown_) shown_->deleteLater();  // the last one shown, its chosen command long done
  // The model's point is in its screen coordinates; Qt wants the screen's. Taken from the control it pops up
  // over, the point keeps its place by that control, which the window's menu bar (not in the model) moves.
  QPoint global(popup_->PopupPoint().X, popup_->PopupPoint().Y);
  if (auto* control = dynamic_cast<ui::TControl*>(popup_->PopupComponent())) {
    if (QWidget* w = renderer_.WidgetOf(control)) {
      const ui::TPoint origin = control->ClientToScreen({0, 0});
      global = w->mapToGlobal(QPoint(global.x() - origin.X, global.y() - origin.Y));
    } else if (ui::TForm* form = control->TopForm()) {
      if (QWidget* window = renderer_.WidgetOf(form))
        global = window->mapToGlobal(QPoint(global.x() - form->Left(), global.y() - form->Top()));
    }
  }
  auto* menu = new QMenu();
  shown_ = menu;
  Fill(menu, popup_->Items());
  connect(menu, &QMenu::aboutToHide, this, [this] {
    // Qt triggers the chosen action after the menu hides: close up in the model afterwards. The menu itself stays
    // until the next one is shown, as the chosen command may still be running in a modal loop of its own, with
    // Qt's activation of the action still under it.
    QTimer::singleShot(0, this, [this] {
      if (popup_ && popup_->IsOpen()) popup_->CloseUp();
    });
  });
  menu->popup(global);
}

}  // namespace qtui
