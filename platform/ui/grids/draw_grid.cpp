/*
 * Keeps the numbers behind a scroll bar and an owner-painted grid and reports their changes. The
 * setters for position and top row clamp the value, return when nothing moves, then call Changed
 * and fire the event; the User methods reach the same setters inside RunUserAction. Paint empties
 * the canvas and the list of asked-for rectangles, runs the subclass hook, has OnDrawCell paint
 * each row in view and draws the overlay line last. Cell geometry and hit testing are both worked
 * out from the column widths, the row height and the top row.
 */
#include "platform/ui/grids/draw_grid.h"

#include <algorithm>

#include "platform/ui/model/application.h"

namespace ui {

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 121, 17); }

void TScrollBar::SetMin(int v) {
  if (v == min_) return;
  min_ = v;
  Changed(TProp::Min);
  // Clamps the position again under the new limit: raising Min from 0 to 10 with the position at 3
  // moves it to 10 and fires OnChange, while a position still in range fires nothing.
  SetPosition(position_);
}

void TScrollBar::SetMax(int v) {
  if (v == max_) return;
  max_ = v;
  Changed(TProp::Max);
  SetPosition(position_);
}

void TScrollBar::SetPageSize(int v) {
  if (v == pageSize_) return;
  pageSize_ = std::max(0, v);
  Changed(TProp::Other);
}

void TScrollBar::SetPosition(int v) {
  // The inner max keeps the bounds in order while Min stands above Max, as between SetMin(200) and
  // SetMax(300); std::clamp is undefined when its low bound exceeds its high one.
  v = std::clamp(v, min_, std::max(min_, max_));
  if (v == position_) return;
  position_ = v;
  Changed(TProp::Position);
  if (OnChange && EventsLive()) OnChange(this);
}

void TScrollBar::UserScroll(TScrollCode code, int pos) {
  Application().RunUserAction(this, [&] {
    int target = pos;
    switch (code) {
      case TScrollCode::scLineUp: target = position_ - SmallChange; break;
      case TScrollCode::scLineDown: target = position_ + SmallChange; break;
      case TScrollCode::scPageUp: target = position_ - LargeChange; break;
      case TScrollCode::scPageDown: target = position_ + LargeChange; break;
      case TScrollCode::scTop: target = min_; break;
      case TScrollCode::scBottom: target = max_; break;
      case TScrollCode::scEndScroll: target = position_; break;
      default: break;
    }
    target = std::clamp(target, min_, std::max(min_, max_));
    // The handler gets the target by reference and may change it; SetPosition clamps whatever it
    // leaves.
    if (OnScroll && EventsLive()) OnScroll(this, code, target);
    SetPosition(target);
  });
}

TDrawGrid::TDrawGrid(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 320, 120);
  SetColor(clWindow);
  SetTabStop(true);
}

void TDrawGrid::SetColCount(int n) {
  colWidths_.resize(static_cast<size_t>(std::max(0, n)), 64);
  Changed(TProp::Columns);
}

void TDrawGrid::SetColWidth(int col, int width) {
  if (col < 0 || col >= ColCount() || colWidths_[static_cast<size_t>(col)] == width) return;
  colWidths_[static_cast<size_t>(col)] = width;
  Changed(TProp::Columns);
}

void TDrawGrid::SetRowCount(int n) {
  n = std::max(0, n);
  if (n == rowCount_) return;
  rowCount_ = n;
  Changed(TProp::Rows);
  SetTopRow(topRow_);
}

void TDrawGrid::SetDefaultRowHeight(int h) {
  if (h == rowHeight_) return;
  rowHeight_ = h;
  Changed(TProp::Rows);
}

int TDrawGrid::VisibleRowCount() const { return rowHeight_ > 0 ? ClientHeight() / rowHeight_ : 0; }

bool TDrawGrid::ShowsVertScrollBar() const { return rowHeight_ > 0 && rowCount_ * rowHeight_ > ClientHeight(); }

int TDrawGrid::ClientWidth() const { return std::max(0, Width() - (ShowsVertScrollBar() ? ScrollBarWidth : 0)); }

void TDrawGrid::SetTopRow(int row) {
  // With 50 rows and 10 in view the last top row is 40. Counting at least one visible row keeps
  // the top within the rows when none fits in full.
  const int last = std::max(0, rowCount_ - std::max(1, VisibleRowCount()));
  row = std::clamp(row, 0, last);
  if (row == topRow_) return;
  topRow_ = row;
  Changed(TProp::Scroll);
  if (OnTopLeftChanged && EventsLive()) OnTopLeftChanged(this);
}

TRect TDrawGrid::CellRect(int col, int row) const {
  int left = 0;
  for (int c = 0; c < col && c < ColCount(); ++c) left += ColWidths(c) + GridLineWidth;
  const int top = (row - topRow_) * rowHeight_;
  const int width = col >= 0 && col < ColCount() ? ColWidths(col) : 0;
  return {left, top, left + width, top + rowHeight_};
}

bool TDrawGrid::MouseToCell(int x, int y, int& col, int& row) const {
  col = row = -1;
  if (rowHeight_ <= 0 || y < 0 || x < 0) return false;
  const int r = topRow_ + y / rowHeight_;
  if (r >= rowCount_) return false;
  int left = 0;
  // The line between columns belongs to no cell: with a first column 64 wide, x = 64 finds nothing
  // and x = 65 is column 1.
  for (int c = 0; c < ColCount(); ++c) {
    if (x >= left && x < left + ColWidths(c)) {
      col = c;
      row = r;
      return true;
    }
    left += ColWidths(c) + GridLineWidth;
  }
  return false;
}

void TDrawGrid::Paint() {
  Application().RunUserAction(this, [this] {
    canvas_.Clear();
    invalidated_.clear();
    BeforePaint();
    if (OnDrawCell && EventsLive()) {
      // One row more than fits in full, so that a row cut off by the bottom edge is painted too.
      const int last = std::min(rowCount_, topRow_ + VisibleRowCount() + 1);
      for (int row = topRow_; row < last; ++row)
        for (int col = 0; col < ColCount(); ++col) OnDrawCell(this, canvas_, col, row, CellRect(col, row));
    }
    if (overlay_) {
      const TPen keep = canvas_.Pen;
      canvas_.Pen = overlay_->Pen;
      canvas_.MoveTo(overlay_->X, overlay_->Top);
      canvas_.LineTo(overlay_->X, overlay_->Bottom);
      canvas_.Pen = keep;
    }
  });
}

void TDrawGrid::InvalidateRect(const TRect& rect) {
  invalidated_.push_back(rect);
  Invalidate();
}

void TDrawGrid::SetOverlayLine(int x, int top, int bottom, TPen pen) {
  overlay_ = TOverlayLine{x, top, bottom, pen};
  Invalidate();
}

void TDrawGrid::ClearOverlayLine() {
  if (!overlay_) return;
  overlay_.reset();
  Invalidate();
}

bool TDrawGrid::WantsKey(int key, TShiftState) const {
  return key == vk::Tab || (key >= vk::Prior && key <= vk::Down);
}

void TDrawGrid::UserMouseWheel(int delta, TShiftState shift, TPoint pos) {
  Application().RunUserAction(this, [&] {
    bool handled = false;
    if (delta > 0 && OnMouseWheelUp && EventsLive()) OnMouseWheelUp(this, shift, pos, handled);
    if (delta < 0 && OnMouseWheelDown && EventsLive()) OnMouseWheelDown(this, shift, pos, handled);
    if (!handled && delta != 0) SetTopRow(topRow_ + (delta > 0 ? -1 : 1));
  });
}

void TDrawGrid::UserScrollVert(int row) {
  Application().RunUserAction(this, [&] { SetTopRow(row); });
}

void TDrawGrid::UserEndScrollVert() {
  Application().RunUserAction(this, [&] {
    if (OnVertScrollEnd && EventsLive()) OnVertScrollEnd(this);
  });
}

}  // namespace ui
