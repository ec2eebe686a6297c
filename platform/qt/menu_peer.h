#pragma once
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/ui/controls/menus.h"

namespace qtui {

class TRenderer;

// Builds Qt menus from a menu's items. An item's own looks (caption, enabled, checked, highlighted...) are
// updated on its action in place, so that a menu changing while it is open stays open; items added or
// removed rebuild the menus. Shortcut texts are shown but not registered with Qt: the model routes
// shortcut keys itself (TForm::IsShortCut).
class TMenuMirror : public QObject {
 public:
  TMenuMirror(TRenderer& renderer, ui::TMenu& menu, std::function<void()> rebuild);
  ~TMenuMirror() override;
  TMenuMirror(const TMenuMirror&) = delete;
  TMenuMirror& operator=(const TMenuMirror&) = delete;
  ui::TMenu* Menu() const { return menu_; }
  // Fills `bar` or `menu` with the entries under `item`.
  void Fill(QMenuBar* bar);
  void Fill(QMenu* menu, ui::TMenuItem* item);
  // Opens the entry of `bar` that shows the top-level `item` as the keyboard does, its first command
  // highlighted for the arrows and Enter; an entry without items is chosen. False when the bar does not show it.
  bool DropDown(QMenuBar* bar, ui::TMenuItem* item);

 protected:
  void Resubscribe();
  void ItemsChanged();
  QIcon ItemIcon(const ui::TMenuItem& item) const;
  void WatchOpening(QMenu* sub, ui::TMenuItem* item);
  // `a` shows `item` in `menu`: its looks, and what a person does on it goes to the item.
  void Mirror(QMenu* menu, QAction* a, ui::TMenuItem* item);
  void ApplyLooks(QAction* a, const ui::TMenuItem& item) const;
  // False when the change needs the menus rebuilt.
  bool UpdateInPlace(const ui::TMenuItem& item, ui::TProp prop);
  // Empties `widget` for a new build. The submenus of the old one are retired, not kept: a menu rebuilt
  // again and again as the program runs would gather them for its window's life.
  template <class TMenuWidget>
  void Clear(TMenuWidget* widget);
  static void FreeRetired();
  // Runs what a person did on an entry. Meanwhile no retired submenu is freed: the command may rebuild
  // the menus (a screen opened adds its entries) and run a modal loop, with Qt's activation of the entry,
  // in the submenu, still under it.
  void RunCommand(const std::function<void()>& command);
  void Choose(ui::TMenuItem* item);
  static int commandsRunning_;
  // Of every window's menus: a command run from one window's menu may rebuild another's.
  static std::vector<QPointer<QMenu>> retired_;
  struct TShown {
    QPointer<QMenu> menu;
    QPointer<QAction> action;
  };
  std::unordered_map<const ui::TMenuItem*, TShown> shownItems_;
  // The menu bar's entries of the top-level items.
  std::unordered_map<const ui::TMenuItem*, QPointer<QAction>> barItems_;
  TRenderer& renderer_;
  ui::TMenu* menu_;
  std::function<void()> rebuild_;
  std::vector<std::pair<ui::TComponent*, int>> subscriptions_;
  int menuSubscription_ = 0;
  bool pending_ = false;
  int openMenus_ = 0;
  bool rebuildWhenClosed_ = false;
};

// Shows a pop-up menu when the model opens it (TPopupMenu::Popup), and closes it up in the model when
// the person leaves it without a choice.
class TPopupMirror : public TMenuMirror {
 public:
  TPopupMirror(TRenderer& renderer, ui::TPopupMenu& menu);
  ~TPopupMirror() override;
  // The menu Qt shows while the model's menu is open.
  QMenu* Shown() const { return shown_; }

 private:
  void OpenChanged();
  ui::TPopupMenu* popup_;
  int popupSubscription_ = 0;
  QPointer<QMenu> shown_;
};

}  // namespace qtui
