/*
 * Keeps one QSystemTrayIcon for each model icon, made at the icon's first Update and dropped by
 * Remove. Every Update pushes picture, hint and visibility to the widget again, while activations
 * travel the other way, as mouse messages through the model's Perform. The map is keyed by the
 * model's address and the activation handler holds the same pointer, so Remove has to come before
 * the model icon goes away.
 */
#include "platform/qt/tray_peer.h"

#include <QApplication>
#include <QPixmap>
#include <QStyle>
#include <cstdio>

#include "platform/qt/peer.h"

namespace qtui {
namespace {

QIcon IconFor(const ui::TTrayIcon& icon) {
  if (!icon.Icon().Empty()) {
    QPixmap pixmap;
    const std::string& bytes = icon.Icon().Bytes();
    if (pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size())))
      return QIcon(pixmap);
  }
  // A tray icon without a picture is not shown at all, so the program's icon or the style's stands in.
  if (!QApplication::windowIcon().isNull()) return QApplication::windowIcon();
  return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
}

}  // namespace

TQtTray::TQtTray() = default;
TQtTray::~TQtTray() = default;

bool TQtTray::Available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool TQtTray::Update(ui::TTrayIcon& icon) {
  // An icon not seen before gets an empty entry here, so a null widget means that the widget and
  // its connection have still to be made; later updates reuse both.
  std::unique_ptr<QSystemTrayIcon>& widget = icons_[&icon];
  if (!widget) {
    widget = std::make_unique<QSystemTrayIcon>();
    ui::TTrayIcon* model = &icon;
    QObject::connect(widget.get(), &QSystemTrayIcon::activated, widget.get(), [model](QSystemTrayIcon::ActivationReason reason) {
      auto send = [model](int mouse) { model->Perform(model->CallbackMessage, mouse); };
      switch (reason) {
        case QSystemTrayIcon::DoubleClick: send(ui::trm::LButtonDblClk); break;
        case QSystemTrayIcon::Trigger: send(ui::trm::LButtonDown); send(ui::trm::LButtonUp); break;
        case QSystemTrayIcon::Context: send(ui::trm::RButtonDown); send(ui::trm::RButtonUp); break;
        case QSystemTrayIcon::MiddleClick: send(ui::trm::MButtonDown); send(ui::trm::MButtonUp); break;
        default: break;
      }
    });
  }
  widget->setIcon(IconFor(icon));
  widget->setToolTip(ToQ(icon.Tip()));
  const bool available = Available();
  // The desktop is asked at each update, so an icon that could not show earlier appears at its
  // next Update once there is an area.
  widget->setVisible(icon.Visible() && available);
  if (icon.Visible() && !available && !told_) {
    told_ = true;
    std::fprintf(stderr, "The desktop has no notification area: the tray icon \"%s\" is not shown.\n", icon.Tip().c_str());
  }
  return available;
}

void TQtTray::Remove(ui::TTrayIcon& icon) { icons_.erase(&icon); }

QSystemTrayIcon* TQtTray::IconOf(const ui::TTrayIcon& icon) const {
  auto it = icons_.find(&icon);
  return it == icons_.end() ? nullptr : it->second.get();
}

}  // namespace qtui
