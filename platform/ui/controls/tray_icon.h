#pragma once
#include <functional>
#include <string>

#include "platform/ui/model/component.h"
#include "platform/ui/controls/picture.h"

namespace ui {

class TTrayIcon;

// Mouse messages as the desktop numbers them in a notification-area callback.
namespace trm {
constexpr int LButtonDown = 513, LButtonUp = 514, LButtonDblClk = 515, RButtonDown = 516, RButtonUp = 517,
              MButtonDown = 519, MButtonUp = 520;
}

using TTrayMouseEvent = std::function<void(TTrayIcon* sender, int mouseMessage)>;

// Where tray icons appear: the renderer installs one; without it (headless) an icon only keeps its state.
class ITrayBackend {
 public:
  virtual ~ITrayBackend() = default;
  // Whether the desktop has a notification area at all.
  virtual bool Available() = 0;
  // The icon's state changed (or the backend was just installed): show it as it is now; true when it shows.
  virtual bool Update(TTrayIcon& icon) = 0;
  virtual void Remove(TTrayIcon& icon) = 0;
};
// Installs a backend (not owned), hands it every live icon and returns the previous one.
ITrayBackend* InstallTrayBackend(ITrayBackend* backend);

// An icon in the desktop's notification area. The desktop reports mouse activity on it through the
// callback message: Perform(CallbackMessage, mouse message) runs OnMouse, so a test sends a double click
// as Perform(1025, trm::LButtonDblClk) just as the desktop does.
class TTrayIcon : public TComponent {
 public:
  explicit TTrayIcon(TComponent* owner = nullptr);
  ~TTrayIcon() override;

  // Empty: the application's icon.
  const TPicture& Icon() const { return icon_; }
  void SetIcon(const TPicture& icon);
  const std::string& Tip() const { return tip_; }
  void SetTip(const std::string& tip);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // The desktop shows it: visible, and the desktop has a notification area.
  bool Shown() const { return shown_; }
  static bool TrayAvailable();

  int CallbackMessage = 1025;
  TTrayMouseEvent OnMouse;
  // A message for the icon's window; true when it was the callback message (the handler ran).
  bool Perform(int message, int mouseMessage);

  // Internal: the backend tells it what the desktop does.
  void Refresh();

 private:
  TPicture icon_;
  std::string tip_;
  bool visible_ = false;
  bool shown_ = false;
};

}  // namespace ui
