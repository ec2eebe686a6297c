/*
 * Keeps a pop-up menu whose items ask CurrentJob for the job at the moment of the click, while
 * Update decides which items show and which are enabled.
 */
#include "areas/mrp/schedule/link_menu.h"

#include "core/ui/lookups/form_linker.h"
#include "platform/ui/controls/menus.h"

namespace mrp {

TLinkMenu::TLinkMenu(ui::TComponent* owner) : menu_(new ui::TPopupMenu(owner)) {}

ui::TMenuItem* TLinkMenu::Add(const std::string& caption, const std::string& menuItem, bool needsJob,
                              std::function<void(const std::string& jobNo)> open) {
  ui::TMenuItem* item = menu_->Items()->AddItem(caption, [this, open](ui::TComponent*) {
    const std::string job = CurrentJob ? CurrentJob() : std::string();
    open(job);
  });
  links_.push_back({item, menuItem, needsJob});
  return item;
}

// With CurrentJob unset there is no job, so items that need one are disabled; an empty menuItem
// skips the rights check.
void TLinkMenu::Update() {
  const bool job = CurrentJob && !CurrentJob().empty();
  for (const TLink& l : links_) {
    l.item->SetVisible(l.menuItem.empty() || coreui::TVyxFormLinker::CanOpenMenuItem(l.menuItem));
    l.item->SetEnabled(!l.needsJob || job);
  }
}

}  // namespace mrp
