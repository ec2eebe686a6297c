#pragma once
// Owner-drawn controls: a scroll bar a screen positions itself, and a grid whose cells its owner paints.
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/drawing/canvas.h"
#include "platform/ui/model/control.h"

namespace ui {

enum class TScrollBarKind { sbHorizontal, sbVertical };
enum class TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };

// A stand-alone scroll bar. Setting Position by code fires OnChange, as the toolkit does; a person moving the
// thumb fires OnScroll first, which may change the position it moves to.
class TScrollBar : public TWinControl {
 public:
  explicit TScrollBar(TComponent* owner = nullptr);
  TScrollBarKind Kind = TScrollBarKind::sbHorizontal;
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  int PageSize() const { return pageSize_; }
  void SetMin(int v);
  void SetMax(int v);
  void SetPosition(int v);  // kept within Min..Max
  void SetPageSize(int v);
  int LargeChange = 1, SmallChange = 1;
  bool IsFocusable() const override { return false; }

  TNotifyEvent OnChange;
  std::function<void(TComponent* sender, TScrollCode code, int& scrollPos)> OnScroll;

  // The thumb dragged to `pos` (scTrack) or a step taken (line or page codes).
  void UserScroll(TScrollCode code, int pos = 0);

 private:
  int min_ = 0, max_ = 100, position_ = 0, pageSize_ = 0;
};

using TDrawCellEvent = std::function<void(TComponent* sender, TCanvas& canvas, int col, int row, const TRect& rect)>;
using TMouseWheelUpDownEvent = std::function<void(TComponent* sender, TShiftState shift, TPoint mousePos, bool& handled)>;

// A grid of equal-height rows whose cells OnDrawCell paints; the columns have their own widths with a
// one-pixel line between them; rows scroll vertically by whole rows (TopRow). Child controls (in-place
// editors) sit over the cells. An overlay line (a column being resized) is painted over the cells and taken
// away without repainting them.
class TDrawGrid : public TWinControl {
 public:
  explicit TDrawGrid(TComponent* owner = nullptr);
  static constexpr int ScrollBarWidth = 17;  // the system's vertical scroll bar
  static constexpr int GridLineWidth = 1;

  int ColCount() const { return static_cast<int>(colWidths_.size()); }
  void SetColCount(int n);
  int ColWidths(int col) const { return colWidths_.at(static_cast<size_t>(col)); }
  void SetColWidth(int col, int width);
  int RowCount() const { return rowCount_; }
  void SetRowCount(int n);
  int DefaultRowHeight() const { return rowHeight_; }
  void SetDefaultRowHeight(int h);
  int TopRow() const { return topRow_; }
  void SetTopRow(int row);  // kept so the last row can show; OnTopLeftChanged when it moves
  // Rows that show in full in the client area.
  int VisibleRowCount() const;
  bool ShowsVertScrollBar() const;
  int ClientWidth() const override;
  TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
  // The cell's place in client coordinates (rows above TopRow lie above 0).
  TRect CellRect(int col, int row) const;
  bool MouseToCell(int x, int y, int& col, int& row) const;

  TCanvas& Canvas() { return canvas_; }
  // Paints every visible cell through OnDrawCell, then the overlay line.
  void Paint();
  // Asks for a repaint of the cells that intersect `rect`; the renderer repaints the grid.
  void InvalidateRect(const TRect& rect);
  void InvalidateCell(int col, int row) { InvalidateRect(CellRect(col, row)); }
  // What was asked to be repainted since the last Paint (for tests of repainting).
  const std::vector<TRect>& InvalidatedRects() const { return invalidated_; }

  void SetOverlayLine(int x, int top, int bottom, TPen pen);
  void ClearOverlayLine();
  struct TOverlayLine {
    int X = 0, Top = 0, Bottom = 0;
    TPen Pen;
  };
  const std::optional<TOverlayLine>& OverlayLine() const { return overlay_; }

  TDrawCellEvent OnDrawCell;
  TNotifyEvent OnTopLeftChanged;
  TNotifyEvent OnVertScrollEnd;  // the vertical scroll bar was let go
  TMouseWheelUpDownEvent OnMouseWheelUp, OnMouseWheelDown;

  bool WantsKey(int key, TShiftState shift) const override;

 protected:
  // Runs at the start of every paint, before any cell is drawn (the canvas may measure differently now).
  virtual void BeforePaint() {}

 public:
  // The wheel turned over the grid (delta > 0: up); unhandled, it scrolls one row.
  void UserMouseWheel(int delta, TShiftState shift, TPoint pos);
  // The vertical scroll bar dragged so that `row` is at the top, and let go.
  void UserScrollVert(int row);
  void UserEndScrollVert();

 private:
  std::vector<int> colWidths_;
  int rowCount_ = 0, rowHeight_ = 24, topRow_ = 0;
  TCanvas canvas_;
  std::vector<TRect> invalidated_;
  std::optional<TOverlayLine> overlay_;
};

}  // namespace ui
