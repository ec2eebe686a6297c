#include "areas/inventory/views/list_helpers.h"

#include "areas/items/chars/char_sql_builders.h"
#include "core/ui/grid/edit_page_size.h"
#include "core/ui/screens/control_makers.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"

namespace inventory {

std::vector<TItemCharColumn> ItemCharColumns(const std::string& itemCode) {
  std::vector<TItemCharColumn> columns;
  auto q = items::OpenCharQuery(items::BuildItemCharsSqlForItem(itemCode));
  for (; !q->Eof(); q->Next())
    columns.push_back({items::CharColumnName(q->FieldByName("CHARNAME").AsString()),
                       q->FieldByName("DESCRIPT").AsString(), q->FieldByName("CTYPE").AsString()});
  return columns;
}

TPagePanel MakePagePanel(ui::TComponent* owner, ui::TWinControl* parent, const std::string& prevCaption,
                         const std::string& nextCaption, const TPageActions& actions) {
  TPagePanel p;
  p.Panel = coreui::MakePanel(owner, parent, "pnlPage", ui::TAlign::alRight, 220);
  p.Prev = coreui::MakeButton(owner, p.Panel, "btnPrev", prevCaption, "", 4, 8, 50);
  p.Prev->OnClick = [f = actions.Prev](ui::TComponent*) { f(); };
  p.Label = coreui::MakeLabel(owner, p.Panel, "lblPage", "", 60, 12, 90);
  p.Next = coreui::MakeButton(owner, p.Panel, "btnNext", nextCaption, "", 160, 8, 50);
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

bool TPageState::EditPageSize() { return SetPageSize(coreui::TfrmEditPageSize::AskPageSize(PageSize)); }

void TPagePanel::Update(bool paginate, int page, bool morePages, int pageSize) const {
  const bool shown = paginate && (morePages || page > 1);
  Prev->SetVisible(shown);
  Next->SetVisible(shown);
  Prev->SetEnabled(page > 1);
  Next->SetEnabled(morePages);
  Label->SetCaption(paginate ? "Page " + std::to_string(page) : "All Records");
  Panel->SetHint(PaginationHint(paginate, pageSize));
  Paginate->SetChecked(paginate);
}

}  // namespace inventory
