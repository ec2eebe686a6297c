#pragma once
#include <QSystemTrayIcon>
#include <map>
#include <memory>

#include "platform/ui/controls/tray_icon.h"

namespace qtui {

// The model's tray icons as QSystemTrayIcon. Activity on an icon arrives as the desktop's mouse messages in
// the icon's callback (a double click as 515, the context button as 516 and 517). Where the desktop has no
// notification area the icon reports that it does not show, and the program is told once on stderr.
class TQtTray : public ui::ITrayBackend {
 public:
  TQtTray();
  ~TQtTray() override;
  TQtTray(const TQtTray&) = delete;
  TQtTray& operator=(const TQtTray&) = delete;

  bool Available() override;
  bool Update(ui::TTrayIcon& icon) override;
  void Remove(ui::TTrayIcon& icon) override;
  // The widget of a model icon, or null.
  QSystemTrayIcon* IconOf(const ui::TTrayIcon& icon) const;

 private:
  std::map<const ui::TTrayIcon*, std::unique_ptr<QSystemTrayIcon>> icons_;
  bool told_ = false;
};

}  // namespace qtui
