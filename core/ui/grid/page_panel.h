#pragma once
// The page panel of paged lists: Prev, the page label and Next, with the pop-up menu of "Paginate" and
// "&Edit Page Size", and where a paged list stands.
#include <functional>
#include <string>

namespace ui {
class TButton;
class TComponent;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TWinControl;
}  // namespace ui

namespace coreui {

inline std::string PaginationHint(bool paginate, int pageSize) {
  const std::string tail = "\r\n-----------------------\r\n(right click to modify)";
  if (paginate) return "Pagination: On\r\nPage Size: " + std::to_string(pageSize) + tail;
  return "Pagination: Off" + tail;
}

struct TPagePanel {
  ui::TPanel* Panel = nullptr;
  ui::TButton *Prev = nullptr, *Next = nullptr;
  ui::TLabel* Label = nullptr;
  ui::TPopupMenu* Menu = nullptr;
  ui::TMenuItem *Paginate = nullptr, *EditPageSize = nullptr;
  // The schedules' label says "All Records" whenever the buttons are hidden, the inventory lists only
  // while not paginating.
  bool AllRecordsWhenOnePage = false;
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
  // "first :FIRST skip :SKIP " while paginating, read one row more than a page to learn whether another
  // follows when extraRow is set.
  std::string FirstSkip() const { return Paginate ? "first :FIRST skip :SKIP " : ""; }
  int First(bool extraRow) const { return PageSize + (extraRow ? 1 : 0); }
  int Skip() const { return (Page - 1) * PageSize; }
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

}  // namespace coreui
