/*
 * Lays out the strip above a service list, where the Enter key and the button both run the one
 * refresh callback, and hands the box and the button back through the caller's pointers.
 */
#include "areas/service/service_search.h"

#include "core/ui/screens/control_makers.h"

namespace service {

ui::TPanel* BuildSearchPanel(ui::TComponent* owner, ui::TWinControl* parent, ui::TEdit*& box, ui::TButton*& refresh,
                             std::function<void()> onRefresh) {
  ui::TPanel* panel = coreui::MakePanel(owner, parent, "pnlSearch", ui::TAlign::alTop, 34);
  coreui::MakeLabel(owner, panel, "lblSearch", "Search for the following text", 8, 10, 170);
  box = ui::Create<ui::TEdit>(owner);
  box->SetName("edtSearch");
  box->SetParent(panel);
  box->SetBounds(182, 6, 240, 24);
  box->OnKeyPress = [onRefresh](ui::TComponent*, char32_t& key) {
    if (key != U'\r') return;
    // Zeroing the key marks Enter as handled, so the edit box does not process it as well.
    key = 0;
    onRefresh();
  };
  refresh = coreui::MakeButton(owner, panel, "btnRefresh", "&Refresh", "", 432, 5, 84);
  refresh->OnClick = [onRefresh](ui::TComponent*) { onRefresh(); };
  return panel;
}

}  // namespace service
