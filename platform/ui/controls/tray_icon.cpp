/*
 * Keeps a list of the live tray icons and passes their state to one replaceable backend. A setter
 * stores the value, announces the property and calls Refresh, which asks the backend to show the
 * icon.
 */
#include "platform/ui/controls/tray_icon.h"

#include <algorithm>
#include <vector>

#include "platform/ui/model/application.h"

namespace ui {
namespace {

ITrayBackend* backend = nullptr;

std::vector<TTrayIcon*>& LiveIcons() {
  static std::vector<TTrayIcon*> icons;
  return icons;
}

}  // namespace

ITrayBackend* InstallTrayBackend(ITrayBackend* next) {
  ITrayBackend* previous = backend;
  backend = next;
  // Runs for a null backend too, which sets Shown() to false on the live icons.
  for (TTrayIcon* icon : LiveIcons()) icon->Refresh();
  return previous;
}

TTrayIcon::TTrayIcon(TComponent* owner) : TComponent(owner) { LiveIcons().push_back(this); }

TTrayIcon::~TTrayIcon() {
  std::erase(LiveIcons(), this);
  if (backend) backend->Remove(*this);
}

bool TTrayIcon::TrayAvailable() { return backend && backend->Available(); }

void TTrayIcon::SetIcon(const TPicture& icon) {
  icon_ = icon;
  Changed(TProp::Picture);
  Refresh();
}

void TTrayIcon::SetTip(const std::string& tip) {
  if (tip == tip_) return;
  tip_ = tip;
  Changed(TProp::Hint);
  Refresh();
}

void TTrayIcon::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Changed(TProp::Visible);
  Refresh();
}

// Update is called even for a hidden icon, so visible_ is tested last: the backend has to hear
// about hiding as well.
void TTrayIcon::Refresh() { shown_ = backend && backend->Update(*this) && visible_; }

bool TTrayIcon::Perform(int message, int mouseMessage) {
  if (message != CallbackMessage) return false;
  Application().RunUserAction(this, [&] {
    if (OnMouse && EventsLive()) OnMouse(this, mouseMessage);
  });
  return true;
}

}  // namespace ui
