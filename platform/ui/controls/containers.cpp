/*
 * Implements the container controls: panel, group box, scroll box, splitter and tabbed pages. The
 * User... methods stand for what the user does and run inside Application().RunUserAction, while
 * the plain setters serve program code. For pages, pages_ in the control and pageControl_ in the
 * sheet must agree; InsertPage and RemovePage change both, and each change of the active page that
 * shows another goes through ShowPage.
 */
#include "platform/ui/controls/containers.h"

#include <algorithm>

#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"
#include "platform/ui/model/text_metrics.h"

namespace ui {

TPanel::TPanel(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 185, 41); }

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 185, 105); }

// Leaves 2 pixels at the edges and room for the caption. A client area of 185 by 105 with text 13
// high gives {2, 15, 183, 103}; in a tiny box the maxima keep right and bottom from falling before
// left and top.
TRect TGroupBox::AlignArea() const {
  const int top = Caption().empty() ? 2 : TextHeightPx(Font()) + 2;
  return {2, top, std::max(2, ClientWidth() - 2), std::max(top, ClientHeight() - 2)};
}

TScrollBox::TScrollBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 185, 41);
  SetColor(clWindow);
}

// A child's Left is its place on screen, already shifted by the scroll, so x_ is added back to get
// its place in the contents. With x_ 30, a child at 90 that is 60 wide reaches 180. A Range of 0
// means that everything fits.
TScrollBarState TScrollBox::HorzScrollBar() const {
  int extent = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (Controls(i)->Visible()) extent = std::max(extent, Controls(i)->Left() + x_ + Controls(i)->Width());
  return {x_, extent > Width() ? extent : 0};
}

TScrollBarState TScrollBox::VertScrollBar() const {
  int extent = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (Controls(i)->Visible()) extent = std::max(extent, Controls(i)->Top() + y_ + Controls(i)->Height());
  return {y_, extent > Height() ? extent : 0};
}

void TScrollBox::ScrollTo(int x, int y) {
  // Measured before x_ and y_ change, while they still match the children's positions.
  TScrollBarState h = HorzScrollBar(), v = VertScrollBar();
  // Stops where the end of the contents meets the edge: a Range of 180 in a width of 100 allows 0
  // to 80.
  x = std::clamp(x, 0, std::max(0, h.Range - Width()));
  y = std::clamp(y, 0, std::max(0, v.Range - Height()));
  if (x == x_ && y == y_) return;
  int dx = x - x_, dy = y - y_;
  x_ = x;
  y_ = y;
  // Children keep their place in the contents; their positions on screen move.
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Aligned children are not shifted here; their place comes from the alignment.
    if (c->Align() == TAlign::alNone) c->SetBounds(c->Left() - dx, c->Top() - dy, c->Width(), c->Height());
  }
  Changed(TProp::Scroll);
  if (OnScroll && EventsLive()) OnScroll(this);
}

// Scrolls no further than needed; expects a direct child, whose position is relative to this box.
// With Height 100 and y_ 20, a child at 90 that is 30 high has top 110, so y becomes 40 and the
// child ends at the lower edge.
void TScrollBox::ScrollInView(TControl* control) {
  int top = control->Top() + y_, left = control->Left() + x_;
  int y = y_, x = x_;
  if (control->Top() < 0) y = top;
  else if (control->Top() + control->Height() > Height()) y = top + control->Height() - Height();
  if (control->Left() < 0) x = left;
  else if (control->Left() + control->Width() > Width()) x = left + control->Width() - Width();
  ScrollTo(x, y);
}

void TScrollBox::UserScroll(int x, int y) {
  Application().RunUserAction(this, [&] { ScrollTo(x, y); });
}

TSplitter::TSplitter(TComponent* owner) : TControl(owner) {
  SetBounds(0, 0, 3, 100);
  SetAlign(TAlign::alLeft);
  SetCursor(crHSplit);
}

// Neighbours are found by exactly touching edges: for alLeft, a control at 0 that is 120 wide fits
// a splitter at 120. Returns null when nothing touches or the splitter is not aligned to a side.
TControl* TSplitter::ResizedControl() const {
  if (!Parent()) return nullptr;
  // The control of the same alignment that touches the splitter on its inner side.
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    TControl* c = Parent()->Controls(i);
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    switch (Align()) {
      case TAlign::alLeft: if (c->Left() + c->Width() == Left()) return c; break;
      case TAlign::alRight: if (c->Left() == Left() + Width()) return c; break;
      case TAlign::alTop: if (c->Top() + c->Height() == Top()) return c; break;
      case TAlign::alBottom: if (c->Top() == Top() + Height()) return c; break;
      default: break;
    }
  }
  return nullptr;
}

// Turned from a side to the top or bottom (or back), the splitter keeps its thickness rather than the length
// its old side stretched it to.
void TSplitter::AlignChanged(TAlign previous) {
  // "Vertical" here means a bar standing at the left or right, whose thickness is its width. A 3
  // by 100 bar moved to the top gets height 3.
  auto vertical = [](TAlign a) { return a == TAlign::alLeft || a == TAlign::alRight; };
  auto horizontal = [](TAlign a) { return a == TAlign::alTop || a == TAlign::alBottom; };
  if (vertical(previous) && horizontal(Align()))
    SetHeight(Width());
  else if (horizontal(previous) && vertical(Align()))
    SetWidth(Height());
}

void TSplitter::UserDrag(int delta) {
  Application().RunUserAction(this, [&] {
    TControl* c = ResizedControl();
    if (!c) return;
    bool horizontal = Align() == TAlign::alLeft || Align() == TAlign::alRight;
    int size = horizontal ? c->Width() : c->Height();
    // A control at the right or bottom shrinks as the splitter moves towards it: size 200 with
    // delta 30 gives 170.
    int newSize = size + ((Align() == TAlign::alLeft || Align() == TAlign::alTop) ? delta : -delta);
    // Applied before OnCanResize, so the handler is given the limited size.
    newSize = std::max(newSize, MinSize);
    bool accept = true;
    if (OnCanResize && EventsLive()) OnCanResize(this, newSize, accept);
    if (!accept) return;
    if (horizontal) c->SetWidth(newSize);
    else c->SetHeight(newSize);
    if (OnMoved && EventsLive()) OnMoved(this);
  });
}

// ---- pages

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  // A sheet starts hidden; ShowPage reveals it when it becomes the active page.
  TControl::SetVisible(false);
  SetAlign(TAlign::alClient);
}

// A page deleted on its own must leave the control's list. When the control goes first, its
// destructor has cleared pageControl_ and nothing is called.
TTabSheet::~TTabSheet() {
  if (pageControl_) pageControl_->RemovePage(this);
}

// Leaves the old control before joining the new one, so a sheet is never in two lists. Null just
// detaches it.
void TTabSheet::SetPageControl(TPageControl* pc) {
  if (pc == pageControl_) return;
  if (pageControl_) pageControl_->RemovePage(this);
  if (pc) pc->InsertPage(this);
}

// Hiding the tab of the active page does not switch pages; TabIndex then gives -1.
void TTabSheet::SetTabVisible(bool v) {
  if (v == tabVisible_) return;
  tabVisible_ = v;
  Changed(TProp::TabVisible);
  if (pageControl_) pageControl_->Changed(TProp::Pages, this);
}

int TTabSheet::PageIndex() const {
  if (!pageControl_) return -1;
  auto& p = pageControl_->pages_;
  return static_cast<int>(std::find(p.begin(), p.end(), this) - p.begin());
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 289, 193); }

TPageControl::~TPageControl() {
  // The pages go with their parent (TControl's destructor); they must not call back into this one.
  for (TTabSheet* p : pages_) p->pageControl_ = nullptr;
  pages_.clear();
  active_ = nullptr;
}

// The first page added becomes active at once, without OnChanging or OnChange.
void TPageControl::InsertPage(TTabSheet* page) {
  page->pageControl_ = this;
  pages_.push_back(page);
  page->SetParent(this);
  Changed(TProp::Pages, page, PageCount() - 1);
  if (!active_) ShowPage(page);
}

void TPageControl::RemovePage(TTabSheet* page) {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  int index = static_cast<int>(it - pages_.begin());
  pages_.erase(it);
  page->pageControl_ = nullptr;
  // active_ is cleared first, so ShowPage does not hide the leaving page, move its focus or raise
  // its OnHide.
  if (active_ == page) {
    active_ = nullptr;
    // The page that slid into the gap takes over, or the new last one: of A, B, C, removing B
    // shows C and removing C shows B.
    if (!pages_.empty()) ShowPage(pages_[static_cast<size_t>(std::min(index, PageCount() - 1))]);
  }
  // A page in its destructor is left to finish its own detaching.
  if (!page->IsDestroying()) page->SetParent(nullptr);
  Changed(TProp::Pages, page, index);
}

// Accepts null, which leaves no page active. The order matters to handlers: focus leaves the old
// page first, then active_ changes, so OnHide of the old page and OnShow of the new one both find
// the new page active.
void TPageControl::ShowPage(TTabSheet* page) {
  if (page == active_) return;
  TTabSheet* old = active_;
  // Focus on the page being hidden goes back to the page control, as the toolkit does.
  if (old) {
    // Walks up from the focused control; meeting the old page on the way means that the focus is
    // inside it.
    if (TForm* form = TopForm())
      for (TControl* c = form->ActiveControl(); c; c = c->Parent())
        if (c == old) {
          form->SetActiveControl(CanFocus() ? this : nullptr);
          break;
        }
  }
  active_ = page;
  if (page) page->SetVisible(true);
  if (old && !old->IsDestroying()) {
    old->SetVisible(false);
    if (old->OnHide && old->EventsLive()) old->OnHide(old);
  }
  Changed(TProp::ActivePage, page);
  if (page && page->OnShow && page->EventsLive()) page->OnShow(page);
}

void TPageControl::SetActivePage(TTabSheet* page) {
  // A page of another control is ignored; null is let through.
  if (page && page->pageControl_ != this) return;
  ShowPage(page);
}

int TPageControl::ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }

// An index out of range deactivates the current page in place of raising an error.
void TPageControl::SetActivePageIndex(int index) {
  SetActivePage(index >= 0 && index < PageCount() ? Pages(index) : nullptr);
}

int TPageControl::TabCount() const {
  return static_cast<int>(std::count_if(pages_.begin(), pages_.end(), [](auto* p) { return p->TabVisible(); }));
}

// Counts visible tabs alone, as tabIndex goes down just for those: with A, a hidden B and C, index
// 1 gives C. A negative index gives null.
TTabSheet* TPageControl::TabPage(int tabIndex) const {
  for (TTabSheet* p : pages_)
    if (p->TabVisible() && tabIndex-- == 0) return p;
  return nullptr;
}

int TPageControl::TabIndex() const {
  int i = 0;
  for (TTabSheet* p : pages_) {
    if (p == active_) return p->TabVisible() ? i : -1;
    if (p->TabVisible()) ++i;
  }
  return -1;
}

TTabSheet* TPageControl::AddPage(const std::string& caption, const std::string& name) {
  // Owned by the page control's owner when there is one, otherwise by the page control.
  auto* page = new TTabSheet(Owner() ? Owner() : this);
  if (!name.empty()) page->SetName(name);
  page->SetCaption(caption);
  page->SetPageControl(this);
  return page;
}

// Unlike SetActivePage, this refuses disabled controls and hidden tabs, lets OnChanging veto the
// switch and raises OnChange after it.
void TPageControl::UserSelectPage(TTabSheet* page) {
  Application().RunUserAction(this, [&] {
    if (!EnabledChain() || !page || page->pageControl_ != this || !page->TabVisible() || page == active_) return;
    bool allow = true;
    if (OnChanging && EventsLive()) OnChanging(this, allow);
    if (!allow) return;
    ShowPage(page);
    if (OnChange && EventsLive()) OnChange(this);
  });
}

void TPageControl::UserSelectTab(int tabIndex) {
  TTabSheet* page = TabPage(tabIndex);
  if (!page) throw EInvalidOperation("Page control " + Name() + " has no tab " + std::to_string(tabIndex));
  UserSelectPage(page);
}

void TPageControl::SelectNextPage(bool forward) {
  int n = TabCount();
  if (n == 0) return;
  int i = TabIndex();
  // Wraps round at both ends. C++ keeps the sign in %, so n is added: with three tabs, going back
  // from 0 gives -1, then 2.
  UserSelectTab(((forward ? i + 1 : i - 1) % n + n) % n);
}

void TPageControl::SetPageMargins(const TRect& margins) {
  if (margins == margins_) return;
  margins_ = margins;
  Realign();
}

void TPageControl::KeyDown(int& key, TShiftState shift) {
  if (key == vk::Right || key == vk::Left) SelectNextPage(key == vk::Right);
}

}  // namespace ui
