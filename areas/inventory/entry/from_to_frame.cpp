/*
 * Builds the from/to panel, with three headers, three horizontal scroll bars and a draw grid of
 * three sections, and keeps their widths and scroll offsets in step. The frame owns the type list,
 * which holds the data and the focus; the grid only borrows a pointer and asks it to paint.
 * SetTypeListClass comes first, then data is loaded between BeginLoad and EndLoad, which sets the
 * row count and sizes the sections. Header resizes run through resizeSect and resizeScroll.
 * Leaving the frame commits the open edit and is refused if that fails.
 */
#include "areas/inventory/entry/from_to_frame.h"

#include <algorithm>

#include "areas/inventory/entry/from_to_editors.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/base/exception.h"
#include "platform/ui/model/form.h"

namespace inventory {

// ---- grid

TFrToGrid::TFrToGrid(ui::TComponent* owner) : ui::TDrawGrid(owner) {
  SetName("Grid");
  SetColor(ui::clWindow);
  SetColCount(3);
  SetRowCount(0);
  OnDrawCell = [this](ui::TComponent*, ui::TCanvas& canvas, int col, int row, const ui::TRect& rect) {
    DrawCell(canvas, col, row, rect);
  };
  OnVertScrollEnd = [this](ui::TComponent*) { EndVertScroll(); };
}

void TFrToGrid::DrawCell(ui::TCanvas& canvas, int col, int row, const ui::TRect& rect) {
  if (!TypeList || TypeList->IsUpdating()) return;
  TypeList->PaintCell(canvas, {rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1}, row, col);
}

void TFrToGrid::BeforePaint() {
  if (!TypeList || TypeList->IsUpdating() || !TypeList->MetricsStale()) return;
  TypeList->Remeasure();
  if (OnMetricsChanged) OnMetricsChanged(this);
}

void TFrToGrid::InvalidateColumn(int section) {
  if (section < 0 || section >= ColCount()) return;
  // One row past the fully visible ones is included, as it may show in part. With 50 rows, TopRow
  // 10 and 8 visible, last is min(49, 18) = 18; an empty grid gives -1 and returns.
  const int last = std::min(RowCount() - 1, TopRow() + VisibleRowCount());
  if (last < TopRow()) return;
  const ui::TRect top = CellRect(section, TopRow()), bottom = CellRect(section, last);
  InvalidateRect({top.Left, top.Top, top.Right, bottom.Bottom});
}

void TFrToGrid::EndVertScroll() {
  if (TypeList) TypeList->VertScrollEnded(this);
}

// ---- frame

TFraItemFromTo::TFraItemFromTo(ui::TComponent* owner) : ui::TPanel(owner) {
  core::LoadDecimalSettings();
  SetName("FraItemFromTo");
  BevelOuter = ui::TBevelCut::bvNone;
  ui::TFont font;
  font.Name = "Arial";
  font.Color = ui::clWindowText;
  SetFont(font);
  SetBounds(0, 0, 600, 300);

  auto panel = [this](const std::string& name, ui::TControl* parent, ui::TAlign align) {
    auto* p = ui::Create<ui::TPanel>(this);
    p->SetName(name);
    p->SetParent(parent);
    p->SetAlign(align);
    p->SetCaption("");
    return p;
  };
  pnlHeaders = panel("pnlHeaders", this, ui::TAlign::alTop);
  pnlHeaders->SetHeight(21);
  pnlHeaders->BevelOuter = ui::TBevelCut::bvNone;
  pnlHdrLeft = panel("pnlHdrLeft", pnlHeaders, ui::TAlign::alLeft);
  auto splitter = [this](const std::string& name, ui::TControl* after) {
    auto* s = ui::Create<ui::TSplitter>(this);
    s->SetName(name);
    s->SetParent(pnlHeaders);
    s->SetAlign(ui::TAlign::alLeft);
    s->ResizeStyle = ui::TResizeStyle::rsUpdate;
    s->SetCursor(ui::crHSplit);
    s->SetWidth(3);
    // Controls aligned left are ordered by their Left, so this keeps the splitter just behind its
    // panel.
    s->SetLeft(after->Left() + after->Width());
    return s;
  };
  Splitter1 = splitter("Splitter1", pnlHdrLeft);
  Splitter1->SetColor(ui::clBtnFace);
  pnlHdrMid = panel("pnlHdrMid", pnlHeaders, ui::TAlign::alLeft);
  pnlHdrMid->SetLeft(Splitter1->Left() + Splitter1->Width());
  Splitter2 = splitter("Splitter2", pnlHdrMid);
  pnlHdrRight = panel("pnlHdrRight", pnlHeaders, ui::TAlign::alClient);
  for (ui::TPanel* p : {pnlHdrLeft, pnlHdrMid, pnlHdrRight}) {
    p->BevelOuter = ui::TBevelCut::bvNone;
    p->Alignment = ui::TAlignment::taLeftJustify;
  }
  pnlScrollBars = panel("pnlScrollBars", this, ui::TAlign::alBottom);
  pnlScrollBars->BevelOuter = ui::TBevelCut::bvLowered;
  pnlScrollBars->SetHeight(19);
  auto bar = [this](const std::string& name) {
    auto* b = ui::Create<ui::TScrollBar>(this);
    b->SetName(name);
    b->SetParent(pnlScrollBars);
    b->SetBounds(0, 1, 100, 17);
    return b;
  };
  ScrollBarLeft = bar("ScrollBarLeft");
  ScrollBarMid = bar("ScrollBarMid");
  ScrollBarRight = bar("ScrollBarRight");
  ScrollBarLeft->OnChange = [this](ui::TComponent*) { ScrollBarChange(ScrollBarLeft, 0); };
  ScrollBarMid->OnChange = [this](ui::TComponent*) { ScrollBarChange(ScrollBarMid, 1); };
  ScrollBarRight->OnChange = [this](ui::TComponent*) { ScrollBarChange(ScrollBarRight, 2); };
  // b is captured by value because the loop variable is gone by the time the bar scrolls.
  for (ui::TScrollBar* b : {ScrollBarLeft, ScrollBarMid, ScrollBarRight})
    b->OnScroll = [this, b](ui::TComponent*, ui::TScrollCode code, int& pos) { ScrollBarScroll(b, code, pos); };

  Grid = ui::Create<TFrToGrid>(this);
  Grid->SetParent(this);
  Grid->SetFont(Font());
  Grid->Canvas().Font = Font();
  Grid->SetAlign(ui::TAlign::alClient);
  Grid->Show();
  // Connected only after the panels, bars and grid exist, because the resize handlers use them.
  Grid->OnResize = [this](ui::TComponent*) { resizeSectRight(); };
  pnlHdrLeft->OnResize = [this](ui::TComponent*) { pnlHdrLeftResize(); };
  pnlHdrMid->OnResize = [this](ui::TComponent*) { pnlHdrMidResize(); };
  pnlHdrRight->OnResize = [this](ui::TComponent*) { pnlHdrRightResize(); };
  Grid->OnMetricsChanged = [this](ui::TComponent*) {
    if (typeList_) SizeSections();
  };
  OnEnter = [this](ui::TComponent*) { FrameEnter(); };
  OnExit = [this](ui::TComponent*) { FrameExit(); };
  HookForm();
}

TFraItemFromTo::~TFraItemFromTo() = default;

void TFraItemFromTo::BeforeDestruction() {
  // The handlers set in HookForm hold a pointer to this frame, so the form gets its earlier ones
  // back first. The grid's pointer is cleared before the list it points to is destroyed.
  if (auto* form = dynamic_cast<ui::TForm*>(Owner())) {
    form->OnActivate = prevActivate_;
    form->OnDeactivate = prevDeactivate_;
  }
  if (Grid) Grid->TypeList = nullptr;
  typeList_.reset();
  ui::TPanel::BeforeDestruction();
}

void TFraItemFromTo::HookForm() {
  auto* form = dynamic_cast<ui::TForm*>(Owner());
  if (!form) return;
  // The form's earlier handlers are kept and called after the list's own, so activation still
  // reaches them. A frame whose owner is not a form gets no activation notices.
  prevActivate_ = form->OnActivate;
  prevDeactivate_ = form->OnDeactivate;
  form->OnActivate = [this](ui::TComponent* sender) {
    if (typeList_) typeList_->FormActivated(sender);
    if (prevActivate_) prevActivate_(sender);
  };
  form->OnDeactivate = [this](ui::TComponent* sender) {
    if (typeList_) typeList_->FormDeactivated(sender);
    if (prevDeactivate_) prevDeactivate_(sender);
  };
}

void TFraItemFromTo::SetTypeListClass(const std::string& className, const TTypeListFactory& factory) {
  // Asking for the class already in use keeps the list and its data and does not call the factory.
  // For another class the old list is emptied and detached from the grid before it is destroyed.
  if (typeList_ && listClass_ != className) {
    typeList_->Clear();
    Grid->TypeList = nullptr;
    typeList_.reset();
  }
  if (typeList_) return;
  listClass_ = className;
  typeList_ = factory();
  Grid->TypeList = typeList_.get();
  typeList_->AttachGrid(Grid);
  typeList_->OnColResize = [this](TTypeList* sender, int section) { ColResized(sender, section); };
}

void TFraItemFromTo::RefreshTypes() {
  if (typeList_) typeList_->Clear();
}

// Pairs with EndLoad. Until then the frame is disabled, and the updating list neither paints cells
// nor moves editors.
void TFraItemFromTo::BeginLoad() {
  SetEnabled(false);
  if (typeList_) typeList_->BeginUpdate();
}

void TFraItemFromTo::EndLoad() {
  if (typeList_) {
    typeList_->EndUpdate();
    for (int i = 0; i < typeList_->Count(); ++i)
      for (int s = 0; s < SectionHidden; ++s) typeList_->Types(i)->RebuildSection(s);
    Grid->SetRowCount(typeList_->TotalRows());
    typeList_->FirstType();
    SizeSections();
    typeList_->Invalidate();
  }
  SetEnabled(true);
}

// Needs a type list. The three sections are also laid out directly, so the bars are brought up to
// date even if a header keeps its width and no OnResize comes.
void TFraItemFromTo::SizeSections() {
  pnlHdrLeft->SetWidth(typeList_->MaxWidth[0]);
  pnlHdrMid->SetWidth(typeList_->MaxWidth[1]);
  resizeSectLeft();
  resizeSectMid();
  resizeSectRight();
}

void TFraItemFromTo::SetSectionCaption(int section, const std::string& text) {
  ui::TPanel* panels[] = {pnlHdrLeft, pnlHdrMid, pnlHdrRight};
  if (section >= 0 && section < 3) panels[section]->SetCaption(" " + text);
}

void TFraItemFromTo::FrameEnter() {
  if (!typeList_) return;
  // PlaceEditor ignores an unchanged rectangle. Emptying it here makes the next real one count as
  // a change, so the editor can be placed again.
  typeList_->Focus.SetRect({});
  typeList_->InvalidateCurrentRows();
}

void TFraItemFromTo::FrameExit() {
  if (!typeList_) return;
  if (typeList_->CommitEditOnly()) {
    // The focus is already on its way out of the frame: the editor is hidden without taking it back.
    if (ui::TWinControl* edit = typeList_->FocusedEditor()) edit->Hide();
    typeList_->InvalidateCurrentRows();
    return;
  }
  // The refused value stays in its editor: the focus does not leave the frame.
  throw base::EAbort();
}

void TFraItemFromTo::pnlHdrLeftResize() {
  // A change of the left header shifts the middle one, so the middle bar must follow; the right
  // header has its own resize handler.
  resizeSectLeft();
  resizeSectMid();
}
void TFraItemFromTo::pnlHdrMidResize() { resizeSectMid(); }
void TFraItemFromTo::pnlHdrRightResize() { resizeSectRight(); }

void TFraItemFromTo::resizeSectLeft() { resizeSect(ScrollBarLeft, pnlHdrLeft->Left(), 0, pnlHdrLeft->Width()); }
void TFraItemFromTo::resizeSectMid() { resizeSect(ScrollBarMid, pnlHdrMid->Left(), 1, pnlHdrMid->Width()); }

void TFraItemFromTo::resizeSectRight() {
  int width = pnlHdrRight->Width();
  if (Grid->ShowsVertScrollBar()) width -= ui::TDrawGrid::ScrollBarWidth;
  resizeSect(ScrollBarRight, pnlHdrRight->Left(), 2, width);
}

void TFraItemFromTo::resizeSect(ui::TScrollBar* bar, int left, int section, int width) {
  bar->SetBounds(left, bar->Top(), std::max(0, width), bar->Height());
  Grid->SetColWidth(section, width + (section == 1 ? 3 : 2));
  resizeScroll(bar, section);
}

void TFraItemFromTo::resizeScroll(ui::TScrollBar* bar, int section) {
  if (!typeList_) return;
  const int w = Grid->ColWidths(section), m = typeList_->MaxWidth[section];
  // Everything fits, so the offset returns to 0; otherwise content scrolled earlier would stay
  // shifted with no bar to bring it back.
  if (w >= m) {
    bar->Hide();
    bar->SetPosition(0);
    typeList_->ScrollOffset[section] = 0;
    return;
  }
  bar->Show();
  if (bar->Max() < bar->PageSize()) bar->SetMax(bar->PageSize() + 1);
  bar->SetPageSize(w);
  bar->SetMax(m);
  bar->LargeChange = bar->PageSize();
  bar->SmallChange = std::max(1, bar->PageSize() / 10);
  // Widening a section must not leave a gap after the last column. With content 500, width 300 and
  // offset 250, only 250 would be left to show, so the offset becomes 200.
  if (m - typeList_->ScrollOffset[section] < w) typeList_->ScrollOffset[section] = m - w;
  bar->SetPosition(typeList_->ScrollOffset[section]);
}

void TFraItemFromTo::ColResized(TTypeList*, int section) { resizeScroll(SectionBar(section), section); }

ui::TScrollBar* TFraItemFromTo::SectionBar(int section) const {
  return section == 0 ? ScrollBarLeft : section == 1 ? ScrollBarMid : ScrollBarRight;
}

void TFraItemFromTo::ScrollBarChange(ui::TScrollBar* bar, int section) {
  if (!typeList_) return;
  // GridMouseDown adds the same offset when it turns a click into a column, so it must match what
  // is drawn.
  typeList_->ScrollOffset[section] = bar->Position();
  typeList_->InvalidateColumn(section);
}

void TFraItemFromTo::ScrollBarScroll(ui::TScrollBar* bar, ui::TScrollCode, int& pos) {
  // Scrolling stops where the last page fills the section: content 500 and page 300 allow at most
  // 200, the same limit resizeScroll sets.
  pos = std::min(pos, bar->Max() - bar->PageSize());
}

}  // namespace inventory
