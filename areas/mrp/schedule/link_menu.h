#pragma once
// The "&Links" drop-down of the scheduling screens: each item needs a main-menu item the user's rights show,
// and most need a job on the focused row.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ui {
class TComponent;
class TMenuItem;
class TPopupMenu;
}  // namespace ui

namespace mrp {

class TLinkMenu {
 public:
  explicit TLinkMenu(ui::TComponent* owner);
  ui::TPopupMenu* Menu() const { return menu_; }
  // The item opens its screen for the focused job (the getter's text); needsJob disables it without one.
  ui::TMenuItem* Add(const std::string& caption, const std::string& menuItem, bool needsJob,
                     std::function<void(const std::string& jobNo)> open);
  void Update();  // visibility by the rights, enabled by the job
  std::function<std::string()> CurrentJob;

 private:
  struct TLink {
    ui::TMenuItem* item;
    std::string menuItem;
    bool needsJob;
  };
  ui::TPopupMenu* menu_;
  std::vector<TLink> links_;
};

}  // namespace mrp
