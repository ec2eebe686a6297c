#pragma once
// What the inventory lists share: the hint of the page panel of paged lists, and the width of the
// characteristic columns they add at run time.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace ui {
class TButton;
class TComponent;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TWinControl;
}  // namespace ui

namespace inventory {

inline std::string PaginationHint(bool paginate, int pageSize) {
  const std::string tail = "\r\n-----------------------\r\n(right click to modify)";
  if (paginate) return "Pagination: On\r\nPage Size: " + std::to_string(pageSize) + tail;
  return "Pagination: Off" + tail;
}

// The page panel of a paged list: Prev, the page label and Next, with the pop-up menu of "Paginate" and
// "&Edit Page Size", at the right of its parent.
struct TPagePanel {
  ui::TPanel* Panel = nullptr;
  ui::TButton *Prev = nullptr, *Next = nullptr;
  ui::TLabel* Label = nullptr;
  ui::TPopupMenu* Menu = nullptr;
  ui::TMenuItem *Paginate = nullptr, *EditPageSize = nullptr;
  // Prev and Next show only while paging over more than one page; the label says the page or "All Records".
  void Update(bool paginate, int page, bool morePages, int pageSize) const;
};
// Where a paged list stands, and the page moves its page panel asks for; each answers whether to reload.
struct TPageState {
  bool Paginate = true, MorePages = false;
  int Page = 1, PageSize = 10000;
  bool Prev() { return Page > 1 && (--Page, true); }
  bool Next() { return MorePages && (++Page, true); }
  void TogglePaginate() {
    Paginate = !Paginate;
    Page = 1;
  }
  // A new size returns to page 1; the same or an invalid one changes nothing.
  bool SetPageSize(int size) {
    if (size < 1 || size == PageSize) return false;
    PageSize = size;
    Page = 1;
    return true;
  }
  // Asks the user for a page size (the Edit Page Size dialog).
  bool EditPageSize();
  // The page panel shows the state.
  void Show(const TPagePanel& panel) const { panel.Update(Paginate, Page, MorePages, PageSize); }
};
struct TPageActions {
  std::function<void()> Prev, Next, Paginate, EditPageSize;
};
TPagePanel MakePagePanel(ui::TComponent* owner, ui::TWinControl* parent, const std::string& prevCaption,
                         const std::string& nextCaption, const TPageActions& actions);

// The page panel made for a list screen and kept in its members of the same names, wired to its handlers.
template <class S>
void PlacePagePanel(S& screen, ui::TWinControl* parent, const std::string& prevCaption,
                    const std::string& nextCaption) {
  const TPagePanel p = MakePagePanel(&screen, parent, prevCaption, nextCaption,
                                     {[&screen] { screen.btnPrevClick(); }, [&screen] { screen.btnNextClick(); },
                                      [&screen] { screen.miPaginateClick(); },
                                      [&screen] { screen.miEditPageSizeClick(); }});
  screen.pnlPage = p.Panel;
  screen.btnPrev = p.Prev;
  screen.btnNext = p.Next;
  screen.lblPage = p.Label;
  screen.popPage = p.Menu;
  screen.miPaginate = p.Paginate;
  screen.miEditPageSize = p.EditPageSize;
}

// Two thirds of the caption in widths of "W", kept between 8 and 20 of them.
inline int CharColumnWidth(const std::string& caption, int widthOfW = 8) {
  const int width = widthOfW * static_cast<int>(caption.size()) * 2 / 3;
  return std::clamp(width, 8 * widthOfW, 20 * widthOfW);
}

// A characteristic of an item as the lists show it: its ledger column, its caption and its type name.
struct TItemCharColumn {
  std::string Column, Caption, CharType;
};
std::vector<TItemCharColumn> ItemCharColumns(const std::string& itemCode);

}  // namespace inventory
