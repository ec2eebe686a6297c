/*
 * Builds the Prev, label and Next strip with its right-click menu, and redraws it from a paging
 * position. MakePagePanel only forwards clicks to the actions it is given; moving the page,
 * reloading and calling Update are left to the caller. TPageState holds the position, and its
 * EditPageSize reports whether the size changed.
 */
#include "core/ui/grid/page_panel.h"

#include "core/ui/grid/edit_page_size.h"
#include "core/ui/screens/control_makers.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

TPagePanel MakePagePanel(ui::TComponent* owner, ui::TWinControl* parent, const std::string& prevCaption,
                         const std::string& nextCaption, const TPageActions& actions) {
  TPagePanel p;
  p.Panel = MakePanel(owner, parent, "pnlPage", ui::TAlign::alRight, 220);
  p.Prev = MakeButton(owner, p.Panel, "btnPrev", prevCaption, "", 4, 8, 50);
  // The lambda keeps its own copy of the action, so the TPageActions passed in may be a temporary.
  p.Prev->OnClick = [f = actions.Prev](ui::TComponent*) { f(); };
  p.Label = MakeLabel(owner, p.Panel, "lblPage", "", 60, 12, 90);
  p.Next = MakeButton(owner, p.Panel, "btnNext", nextCaption, "", 160, 8, 50);
  p.Next->OnClick = [f = actions.Next](ui::TComponent*) { f(); };
  p.Menu = ui::Create<ui::TPopupMenu>(owner);
  p.Menu->SetName("popPage");
  p.Paginate = p.Menu->Items()->AddItem(
      "Paginate", [f = actions.Paginate](ui::TComponent*) { f(); }, "miPaginate", owner);
  p.EditPageSize = p.Menu->Items()->AddItem(
      "&Edit Page Size", [f = actions.EditPageSize](ui::TComponent*) { f(); }, "miEditPageSize", owner);
  p.Panel->SetPopupMenu(p.Menu);
  return p;
}

bool TPageState::EditPageSize() { return SetPageSize(TfrmEditPageSize::AskPageSize(PageSize)); }

void TPagePanel::Update(bool paginate, int page, bool morePages, int pageSize) const {
  // Page 1 with nothing after it hides both buttons; the last page of several keeps them, because
  // page > 1.
  const bool shown = paginate && (morePages || page > 1);
  Prev->SetVisible(shown);
  Next->SetVisible(shown);
  Prev->SetEnabled(page > 1);
  Next->SetEnabled(morePages);
  const bool pageShown = AllRecordsWhenOnePage ? shown : paginate;
  Label->SetCaption(pageShown ? "Page " + std::to_string(page) : "All Records");
  Panel->SetHint(PaginationHint(paginate, pageSize));
  Label->SetHint(Panel->Hint());
  Paginate->SetChecked(paginate);
}

}  // namespace coreui
