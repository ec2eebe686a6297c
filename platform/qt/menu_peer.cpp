#include "platform/qt/menu_peer.h"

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
      if (c.prop == ui::TProp::Destroying) std::erase_if(subscriptions_, [item](auto& s) { return s.first == item; });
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

void TMenuMirror::Fill(QMenuBar* bar) {
  bar->clear();
  if (!menu_) return;
  ui::TMenuItem* root = menu_->Items();
  for (int i = 0; i < root->Count(); ++i) {
    ui::TMenuItem* item = root->Items(i);
    if (!item->Visible()) continue;
    if (item->Count() > 0) {
      QMenu* sub = bar->addMenu(ToQ(item->Caption()));
      sub->setEnabled(item->Enabled());
      WatchOpening(sub, item);
      Fill(sub, item);
    } else {
      QAction* a = bar->addAction(MenuText(*item));
      a->setEnabled(item->Enabled());
      connect(a, &QAction::triggered, this, [this, item] {
        if (!renderer_.Mirroring()) item->UserClick();
        renderer_.AfterUserAction();
      });
    }
  }
}

void TMenuMirror::Fill(QMenu* menu, ui::TMenuItem* parent) {
  menu->clear();
  for (int i = 0; i < parent->Count(); ++i) {
    ui::TMenuItem* item = parent->Items(i);
    if (!item->Visible()) continue;
    if (item->IsSeparator()) {
      menu->addSeparator();
      continue;
    }
    if (item->Count() > 0) {
      QMenu* sub = menu->addMenu(ItemIcon(*item), ToQ(item->Caption()));
      sub->setEnabled(item->Enabled());
      WatchOpening(sub, item);
      Fill(sub, item);
      continue;
    }
    QAction* a = menu->addAction(MenuText(*item));
    a->setEnabled(item->Enabled());
    a->setIcon(ItemIcon(*item));
    if (item->Checked() || item->AutoCheck || item->RadioItem()) {
      a->setCheckable(true);
      a->setChecked(item->Checked());
    }
    if (item->Default()) {
      QFont f = a->font();
      f.setBold(true);
      a->setFont(f);
    }
    connect(a, &QAction::triggered, this, [this, item] {
      if (!renderer_.Mirroring()) item->UserClick();
      renderer_.AfterUserAction();
    });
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
  delete shown_;
}

void TPopupMirror::OpenChanged() {
  if (!popup_) return;
  if (!popup_->IsOpen()) {
    if (shown_) shown_->hide();
    return;
  }
  if (shown_) return;
  // The model's point is in form coordinates from the form's place; Qt wants the screen's.
  QPoint global(popup_->PopupPoint().X, popup_->PopupPoint().Y);
  if (auto* control = dynamic_cast<ui::TControl*>(popup_->PopupComponent())) {
    if (ui::TForm* form = control->TopForm()) {
      if (QWidget* w = renderer_.WidgetOf(form))
        global = w->mapToGlobal(QPoint(global.x() - form->Left(), global.y() - form->Top()));
    }
  }
  auto* menu = new QMenu();
  shown_ = menu;
  Fill(menu, popup_->Items());
  connect(menu, &QMenu::aboutToHide, this, [this, menu] {
    // Qt triggers the chosen action after the menu hides: close up in the model afterwards.
    QTimer::singleShot(0, this, [this, menu] {
      if (popup_ && popup_->IsOpen()) popup_->CloseUp();
      menu->deleteLater();
    });
  });
  menu->popup(global);
}

}  // namespace qtui
