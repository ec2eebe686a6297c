// The from/to grid's column specs, widths, metrics, painting and column resizing with the mouse.
#include <algorithm>

#include "areas/inventory/entry/from_to_frame.h"
#include "areas/inventory/entry/from_to_grid.h"
#include "platform/base/strings.h"

namespace inventory {

using ui::TRect;

// ---- column specs

int TColSpec::GetWidth(ui::TCanvas* canvas) {
  // A width that is already set, measured or dragged, is returned without a canvas. Only an
  // automatic column goes on to be measured.
  if (Width != AutoWidth) return static_cast<int16_t>(Width);
  // Without a canvas or a field there is nothing to measure, so the column counts as 0 wide and
  // stays automatic for a later call.
  if (!canvas || !FieldDef) return 0;
  // The first measurement is stored through SetWidth, so it happens once per reset and also moves
  // the Left of the columns after this one. The "WW" adds two wide characters of room to the
  // caption.
  SetWidth(canvas->TextWidth("WW" + FieldDef->DisplayCaption()));
  return static_cast<int16_t>(Width);
}

void TColSpec::SetWidth(int width) {
  // Width has to be stored before RecalcLefts, which reads it back to place the later columns.
  Width = width;
  GridSpec->RecalcLefts();
}

TColSpec* TGridSpec::AddCol() {
  // Count() is read before the push, so the new column's index equals its position. Each spec has
  // its own heap allocation, so pointers to existing columns survive growth of cols_.
  cols_.push_back(std::make_unique<TColSpec>(*this, Count()));
  return cols_.back().get();
}

void TGridSpec::SetCount(int n) {
  while (Count() < n) AddCol();
  // Shrinking destroys the columns at the end, and pointers to them with it. A negative n is
  // treated as 0 and empties the grid spec.
  if (Count() > n) cols_.resize(static_cast<size_t>(std::max(n, 0)));
}

void TGridSpec::ResetWidths() {
  // Width is written directly, not through SetWidth, so the Lefts are recomputed once after the
  // loop and not once per column.
  for (auto& c : cols_) c->Width = TColSpec::AutoWidth;
  RecalcLefts();
}

// With a canvas this also measures and stores the width of each column that is still automatic.
// With null, such columns add 0.
int TGridSpec::TotalWidth(ui::TCanvas* canvas) {
  int total = 0;
  for (auto& c : cols_) total += c->GetWidth(canvas);
  return total;
}

void TGridSpec::RecalcLefts() {
  int left = 0;
  for (auto& c : cols_) {
    c->Left = left;
    // The null canvas keeps this from measuring, which would call SetWidth and come back here.
    // Unmeasured columns count as 0 until then: widths 100, automatic, 80 give Lefts 0, 100, 100,
    // and once the middle one measures 50 they become 0, 100, 150.
    left += c->GetWidth(nullptr);
  }
}

// Matches the section's columns to its field definitions, each field going to the column at its
// ColIndex. The ColIndex values must run from 0 without gaps, because the final SetCount keeps
// just as many columns as there are fields.
void TTypeData::RebuildSection(int section) {
  if (list_.IsUpdating() || section < 0 || section >= SectionHidden) return;
  TGridSpec& spec = ColumnSpecs(section);
  int fields = 0;
  for (int i = 0; i < FieldDefCount(); ++i) {
    TFldDef* d = FieldDef(i);
    if (d->Section() != section) continue;
    ++fields;
    if (spec.Count() < d->ColIndex + 1) spec.SetCount(d->ColIndex + 1);
    TColSpec* col = spec.Cols(d->ColIndex);
    // A column that still shows the same field keeps its width, including one set by dragging.
    // Only a column that changes field is measured afresh.
    if (col->FieldDef != d) {
      col->FieldDef = d;
      col->ResetWidth();
    }
  }
  // Drops columns left over from a longer layout: with 5 old columns and 3 fields, the last 2 go.
  // This must come before UpdateMaxWidth, or their widths would be counted.
  spec.SetCount(fields);
  list_.UpdateMaxWidth(this, section);
}

void TTypeData::ResetWidths() {
  for (auto& s : specs_) s->ResetWidths();
}

// ---- metrics and widths

ui::TCanvas* TTypeList::GridCanvas() const { return grid_ ? &grid_->Canvas() : nullptr; }

void TTypeList::ComputeMetrics() {
  // Cleared before the canvas check, so without a grid the metrics are all zero and not left over
  // from an earlier font.
  Metrics = {};
  ui::TCanvas* canvas = GridCanvas();
  if (!canvas) return;
  Metrics.CharWidth = canvas->TextWidth("W");
  Metrics.HalfCharWidth = Metrics.CharWidth / 2;
  Metrics.TextHeight = canvas->TextHeight("W");
  Metrics.QuarterHeight = Metrics.TextHeight / 4;
  // Built from the rounded quarter, so that DrawCellText, which insets by QuarterHeight at top and
  // bottom, has exactly TextHeight left. A text height of 15 gives a quarter of 3 and a row of 21.
  Metrics.RowHeight = 2 * Metrics.QuarterHeight + Metrics.TextHeight;
  Metrics.AddButtonWidth = canvas->TextWidth("+ Add") + 2 * Metrics.CharWidth;
  Metrics.DeleteButtonWidth = canvas->TextWidth("- Delete") + 2 * Metrics.CharWidth;
  SetRowHeight(Metrics.RowHeight);
}

// Detects a changed font by measuring "W" again and comparing it with the stored metrics. Without
// a canvas it reports false, as nothing could be remeasured.
bool TTypeList::MetricsStale() const {
  ui::TCanvas* canvas = GridCanvas();
  return canvas && (canvas->TextWidth("W") != Metrics.CharWidth || canvas->TextHeight("W") != Metrics.TextHeight);
}

// The order matters: stored widths are dropped first, since GetWidth would otherwise return them
// unmeasured, and then UpdateMaxWidth measures with the new font. Widths set by dragging are lost
// too.
void TTypeList::Remeasure() {
  ComputeMetrics();
  ResetAllWidths();
  for (int s = 0; s < SectionHidden; ++s) {
    // The old maximum must be zeroed, or types that became narrower would be compared with a width
    // from the former font.
    MaxWidth[s] = 0;
    WidestType[s] = nullptr;
    for (auto& t : types_) UpdateMaxWidth(t.get(), s);
  }
}

void TTypeList::SetRowHeight(int h) {
  if (!grid_) return;
  grid_->SetDefaultRowHeight(h);
  if (!IsUpdating()) Invalidate();
}

// Keeps MaxWidth and WidestType current after one type's columns change, and rescans the types
// only when it has to.
void TTypeList::UpdateMaxWidth(TTypeData* type, int section) {
  ui::TCanvas* canvas = GridCanvas();
  if (!canvas || section < 0 || section >= SectionHidden) return;
  const int w = type->ColumnSpecs(section).TotalWidth(canvas);
  if (w > MaxWidth[section]) {
    MaxWidth[section] = w;
    // The widest type is remembered so that a later shrink of any other type can be ignored
    // without a scan.
    WidestType[section] = type;
  } else if (w < MaxWidth[section] && WidestType[section] == type) {
    // The type that set the maximum became narrower, so another may now lead. If A falls from 300
    // to 200 while B is 250, the scan ends with B and 250.
    MaxWidth[section] = 0;
    for (auto& t : types_) {
      const int tw = t->ColumnSpecs(section).TotalWidth(canvas);
      if (tw > MaxWidth[section]) {
        MaxWidth[section] = tw;
        WidestType[section] = t.get();
      }
    }
  }
}

void TTypeList::ResetAllWidths() {
  for (auto& t : types_) t->ResetWidths();
}

// Lays both buttons out from the cell's left edge. With Left 0 and an add width of 50, the add
// button spans 4 to 54 and the delete button starts at 62. The right ends are not limited to the
// cell, so drawing has to clip them.
void TTypeList::ButtonRects(const TRect& cell, TRect& addRect, TRect& deleteRect) const {
  const TRect r{cell.Left + 4, cell.Top + 3, cell.Right - 4, cell.Bottom - 3};
  addRect = {r.Left, r.Top, r.Left + Metrics.AddButtonWidth, r.Bottom};
  deleteRect = {addRect.Right + 8, r.Top, addRect.Right + 8 + Metrics.DeleteButtonWidth, r.Bottom};
}

// ---- repainting

void TTypeList::Invalidate() {
  if (IsUpdating() || !grid_) return;
  grid_->InvalidateRect(grid_->ClientRect());
}

void TTypeList::InvalidateRow(int row) {
  if (IsUpdating() || !grid_ || row < 0) return;
  // The first and last cells' rectangles are joined into one that spans the whole row.
  const TRect first = grid_->CellRect(0, row), last = grid_->CellRect(grid_->ColCount() - 1, row);
  grid_->InvalidateRect({first.Left, first.Top, last.Right, last.Bottom});
}

void TTypeList::InvalidateColumn(int section) {
  if (IsUpdating() || !grid_ || section >= grid_->ColCount()) return;
  grid_->InvalidateColumn(section);
}

void TTypeList::InvalidateCell(int section, int row) {
  if (IsUpdating() || !grid_ || section >= grid_->ColCount()) return;
  grid_->InvalidateCell(section, row);
}

// ---- painting

void TTypeList::PaintCell(ui::TCanvas& canvas, const TRect& rect, int row, int section) {
  // Nothing is drawn during an update, when rows and columns may be only partly rebuilt.
  if (IsUpdating()) return;
  TTypeData* type = RowMap(row);
  if (types_.empty() || !type) {
    // A row that belongs to no type is just cleared to the background.
    canvas.Brush.Color = BackColor;
    canvas.FillRect(rect);
    return;
  }
  type->PaintRowSection(canvas, rect, section, row);
}

void TTypeData::FillClipped(ui::TCanvas& canvas, const TRect& rect, ui::TColor colour, const TRect& clip) {
  // The clip's right and bottom edges count as inside, hence the + 1: a rect reaching 100 with a
  // clip ending at 60 is filled up to 61.
  TRect r = Intersect(rect, {clip.Left, clip.Top, clip.Right + 1, clip.Bottom + 1});
  if (IsEmpty(r)) return;
  const ui::TBrush keep = canvas.Brush;
  canvas.Brush.Color = colour;
  canvas.FillRect(r);
  canvas.Brush = keep;
}

// Draws the sides chosen by the bits 1 left, 2 top, 4 right and 8 bottom, with colours in that
// same order. At a shared corner the later side paints over the earlier one.
void TTypeData::DrawEdges(ui::TCanvas& canvas, const TRect& r, const ui::TColor colours[4], int sides, const TRect& clip) {
  const ui::TPen keep = canvas.Pen;
  canvas.Pen.Width = 1;
  canvas.Pen.Style = ui::TPenStyle::psSolid;
  auto vertical = [&](int x, ui::TColor c) {
    // A side outside the clip is left out, not moved to the clip's edge, so a partly scrolled cell
    // shows no false border.
    if (x < clip.Left || x > clip.Right) return;
    const int top = std::max(r.Top, clip.Top), bottom = std::min(r.Bottom, clip.Bottom + 1);
    if (bottom <= top) return;
    canvas.Pen.Color = c;
    canvas.MoveTo(x, top);
    canvas.LineTo(x, bottom);
  };
  auto horizontal = [&](int y, ui::TColor c) {
    if (y < clip.Top || y > clip.Bottom) return;
    // Horizontal sides run one pixel past r.Right so that they cover the corner with the right
    // side.
    const int left = std::max(r.Left, clip.Left), right = std::min(r.Right + 1, clip.Right + 1);
    if (right <= left) return;
    canvas.Pen.Color = c;
    canvas.MoveTo(left, y);
    canvas.LineTo(right, y);
  };
  if (sides & 1) vertical(r.Left, colours[0]);
  if (sides & 2) horizontal(r.Top, colours[1]);
  if (sides & 4) vertical(r.Right, colours[2]);
  if (sides & 8) horizontal(r.Bottom, colours[3]);
  canvas.Pen = keep;
}

void TTypeData::DrawFrame(ui::TCanvas& canvas, const TRect& rect, ui::TColor colour, int sides, const TRect& clip) {
  const ui::TColor colours[4] = {colour, colour, colour, colour};
  DrawEdges(canvas, rect, colours, sides, clip);
}

// Light left and top edges with dark right and bottom ones make the rectangle look raised.
void TTypeData::DrawGridRaised(ui::TCanvas& canvas, const TRect& rect, const TRect& clip) {
  const ui::TColor colours[4] = {clBtnHighlight, clBtnHighlight, ui::clBtnShadow, ui::clBtnShadow};
  DrawEdges(canvas, rect, colours, 15, clip);
}

void TTypeData::FillCell(ui::TCanvas& canvas, const TRect& rect, ui::TColor colour, const TRect& clip) {
  FillClipped(canvas, rect, colour, clip);
  // Only the right and bottom lines are drawn; the left and top ones come from the neighbouring
  // cells or the section frame.
  DrawFrame(canvas, rect, list_.LineColor, 4 | 8, clip);
}

void TTypeData::DrawCellText(ui::TCanvas& canvas, const TRect& rect, ui::TAlignment alignment, ui::TColor brush,
                             const std::string& text, const TRect& clip) {
  const TGridMetrics& m = list_.Metrics;
  const TRect inner{rect.Left + m.HalfCharWidth, rect.Top + m.QuarterHeight, rect.Right - m.HalfCharWidth,
                    rect.Bottom - m.QuarterHeight};
  const TRect r = Intersect(inner, clip);
  if (IsEmpty(r)) return;
  const std::string t = base::Trim(text);
  int x = 0;
  // Measured against the full inner width, not the clipped part, so text keeps its place while the
  // column scrolls out of view. With 60 of room and text 40 wide, right alignment starts at 20 and
  // centred at 10.
  const int room = inner.Width() - canvas.TextWidth(t);
  if (alignment == ui::TAlignment::taRightJustify) x = room;
  else if (alignment == ui::TAlignment::taCenter) x = room / 2;
  const ui::TBrush keep = canvas.Brush;
  canvas.Brush.Color = brush;
  canvas.TextRect(r, inner.Left + x, inner.Top, t);
  canvas.Brush = keep;
}

TRect TTypeData::ColumnRect(TColSpec* col, int section, const TRect& cell, TRect& visible) {
  // Left is read before GetWidth, which may measure the column. That is fine because a column's
  // own width moves only later columns, and callers go from left to right.
  const int left = cell.Left + col->Left - list_.ScrollOffset[section] + 1;
  // The rectangle ends one pixel short of the next column's start. With cell.Left 100, Left 50,
  // scroll 20 and width 40 it runs from 131 to 170, and the next column begins at 171.
  const TRect r{left, cell.Top, left + col->GetWidth(list_.GridCanvas()) - 1, cell.Bottom};
  visible = Intersect(r, cell);
  return r;
}

// Paints one grid cell, meaning one section of one row. Totals, subtotal, button and filler rows
// are drawn whole; the header and value rows are drawn column by column.
void TTypeData::PaintRowSection(ui::TCanvas& canvas, const TRect& R, int section, int row) {
  if (list_.IsUpdating()) return;
  FillClipped(canvas, R, list_.BackColor, R);
  const int relRow = row - FirstRow;
  TFromCombo* F = nullptr;
  TToCombo* T = nullptr;
  // F and T stay null when the row has no such entry, so each use below tests them.
  fromList_->FindRow(relRow, F, T);
  const bool fromCurrent = F && F->IsCurrent();
  const bool toCurrent = T && T->IsCurrent();
  const bool header = relRow == 0;
  bool special = false;
  if (!header) {
    // Tested first, so the last row is always the totals row, whatever FindRow returned for it.
    if (row == LastRow()) {
      DrawTotalsRow(canvas, R, section);
      special = true;
    } else if (F && section == 0 && relRow != F->GridRow) {
      FillCell(canvas, R, relRow == F->AddDeleteRow() ? list_.HeaderColor : clReadOnlyGrey, R);
      special = true;
    } else if (F && section == 1 && relRow == F->AddDeleteRow() && relRow != F->GridRow) {
      // When the add/delete row is also the from entry's own row, it shows values here and not a
      // subtotal, while section 2 still gets its buttons.
      DrawSubtotalRow(canvas, R, F);
      special = true;
    } else if (F && section == 2 && relRow == F->AddDeleteRow()) {
      DrawButtons(canvas, R, F);
      special = true;
    }
  }
  if (!special) {
    TGridSpec& spec = ColumnSpecs(section);
    bool lastHighlighted = false;
    // The starting point for the space at the right if the section has no columns; otherwise each
    // column moves it along.
    int right = R.Left + 1 - list_.ScrollOffset[section];
    for (int c = 0; c < spec.Count(); ++c) {
      TColSpec* col = spec.Cols(c);
      TRect visible;
      const TRect cell = ColumnRect(col, section, R, visible);
      right = cell.Right + 1;
      TFldDef* d = col->FieldDef;
      const bool focusedColumn = list_.Focus.Section == section && list_.Focus.Column == c;
      // The entry whose value this column shows on this row, and whether it is its list's current one.
      TFldCombo* rowEntry = nullptr;
      bool rowCurrent = false;
      // An entry's values appear only on its own GridRow. From fields take them from F and the
      // others from T, so one row of section 1 can show both.
      if (!header && d && d->IsFromField && F && relRow == F->GridRow) rowEntry = F, rowCurrent = fromCurrent;
      else if (!header && d && !d->IsFromField && T && relRow == T->GridRow) rowEntry = T, rowCurrent = toCurrent;
      if (IsEmpty(visible)) {
        // The focused column scrolled out of view: its editor hides.
        if (focusedColumn && rowCurrent && list_.CurrentType() == this) list_.Focus.SetCell(col, rowEntry, {});
        lastHighlighted = false;
        continue;
      }
      if (header) {
        FillClipped(canvas, visible, list_.HeaderColor, visible);
        DrawGridRaised(canvas, {cell.Left, cell.Top, cell.Right - 1, cell.Bottom - 1}, visible);
        if (d) DrawCellText(canvas, cell, TTypeList::AlignmentOf(d->FieldType()), list_.HeaderColor, d->Caption(), visible);
        lastHighlighted = false;
        continue;
      }
      // rowEntry is set only when d is not null, so d can be used here. Section 0 shows just from
      // fields and section 2 just the others.
      if (rowEntry && (section != 0 || d->IsFromField) && (section != 2 || !d->IsFromField)) {
        lastHighlighted = DrawValueCell(canvas, cell, section, rowCurrent, rowEntry, col, visible);
      } else {
        // Sections 0 and 2 keep the background colour filled in at the start.
        if (section == 1) FillCell(canvas, cell, clReadOnlyGrey, visible);
        lastHighlighted = false;
      }
    }
    // The space right of the last column.
    const TRect rest = Intersect({right, R.Top, R.Right + 1, R.Bottom}, R);
    if (!IsEmpty(rest)) {
      if (header) {
        FillClipped(canvas, rest, list_.HeaderColor, rest);
        DrawGridRaised(canvas, {rest.Left, rest.Top, rest.Right - 1, rest.Bottom - 1}, rest);
      } else {
        // Carries the highlight of the last column on to the section's right edge, so a current
        // row looks unbroken.
        FillCell(canvas, rest, lastHighlighted ? ui::clHighlight : clReadOnlyGrey, rest);
      }
    }
  }
  // Drawn after the cells, which would otherwise paint over the section's side lines.
  DrawFrame(canvas, R, list_.LineColor, 1 | 4, R);
  if (row == LastRow()) {
    // The type's last row ends in two lines, the bottom one in the background colour and the line
    // colour one pixel above it, which sets it apart from the next type.
    DrawFrame(canvas, R, ui::clBackground, 8, R);
    DrawFrame(canvas, {R.Left, R.Top, R.Right, R.Bottom - 1}, list_.LineColor, 8, R);
  }
}

// Draws one value and returns whether it was highlighted, which the caller uses for the space
// right of the columns.
bool TTypeData::DrawValueCell(ui::TCanvas& canvas, const TRect& cell, int section, bool rowCurrent, TFldCombo* entry,
                              TColSpec* col, const TRect& visible) {
  TFldDef* d = col->FieldDef;
  base::Variant value = base::Variant::Null();
  if (d) entry->FindValue(d, value);
  const bool editable = list_.CanEdit(col, entry);
  TFrToGrid* grid = list_.Grid();
  ui::TWinControl* focusedEditor = list_.FocusedEditor();
  const bool gridFocused = grid && grid->Focused();
  // The current row is highlighted only while the grid or its editor has the focus.
  const bool highlighted = rowCurrent && (gridFocused || (focusedEditor && focusedEditor->Focused()));
  ui::TColor brush = ui::clWindow, font = ui::clWindowText;
  // A highlighted editable cell keeps the window colours and gets a frame below instead; a
  // read-only one takes the highlight colours, or grey when not highlighted.
  if (highlighted && !editable) brush = ui::clHighlight, font = ui::clHighlightText;
  else if (!highlighted && !editable) brush = clReadOnlyGrey;
  const ui::TColor keepFont = canvas.Font.Color;
  canvas.Font.Color = font;
  FillCell(canvas, cell, brush, visible);
  if (d) DrawCellText(canvas, cell, TTypeList::AlignmentOf(d->FieldType()), brush, TTypeList::DisplayText(value), visible);
  if (highlighted && editable) DrawFrame(canvas, {cell.Left, cell.Top, cell.Right - 1, cell.Bottom - 1}, list_.LineColor, 15, visible);
  if (rowCurrent && list_.CurrentType() == this && list_.Focus.Section == section && list_.Focus.Column == col->Index) {
    if (!(editable && gridFocused)) {
      // The dotted focus rectangle.
      const ui::TPen keep = canvas.Pen;
      canvas.Pen.Style = ui::TPenStyle::psDot;
      canvas.Pen.Color = font;
      const TRect f = Intersect({cell.Left, cell.Top, cell.Right, cell.Bottom - 1}, visible);
      if (!IsEmpty(f)) canvas.Polyline({{f.Left, f.Top}, {f.Right - 1, f.Top}, {f.Right - 1, f.Bottom - 1}, {f.Left, f.Bottom - 1}, {f.Left, f.Top}});
      canvas.Pen = keep;
    }
    // Painting also tells Focus where the focused cell is visible, so scrolling or resizing
    // reaches it through the next repaint.
    list_.Focus.SetCell(col, entry, visible);
  }
  canvas.Font.Color = keepFont;
  return highlighted;
}

void TTypeData::DrawButtons(ui::TCanvas& canvas, const TRect& R, TFromCombo* F) {
  FillCell(canvas, R, list_.HeaderColor, R);
  if (!list_.AllowAdd && !list_.AllowDelete) return;
  TRect add, del;
  // The delete button keeps its place even when adding is not allowed and the first button is not
  // drawn.
  list_.ButtonRects(R, add, del);
  auto button = [&](const TRect& r, const std::string& text, bool enabled) {
    FillClipped(canvas, r, list_.HeaderColor, R);
    const ui::TColor keep = canvas.Font.Color;
    canvas.Font.Color = enabled ? ui::clWindowText : ui::clBtnShadow;
    const ui::TBrush keepBrush = canvas.Brush;
    canvas.Brush.Color = list_.HeaderColor;
    const int y = r.Top + (r.Height() - canvas.TextHeight(text)) / 2;
    // Starts one character in, which matches the two character widths that ComputeMetrics adds to
    // each button. Clipping to R keeps the text inside a narrow section.
    canvas.TextRect(Intersect(r, R), r.Left + list_.Metrics.CharWidth, y, text);
    canvas.Brush = keepBrush;
    canvas.Font.Color = keep;
    DrawGridRaised(canvas, r, R);
  };
  if (list_.AllowAdd) button(add, "+ Add", F->CanAdd());
  if (list_.AllowDelete) button(del, "- Delete", F->CanDelete());
}

// Offers each visible column to the OnDrawSubtotalCell handler and fills those it leaves
// unhandled. Without a handler the whole cell gets the header colour.
void TTypeData::DrawSubtotalRow(ui::TCanvas& canvas, const TRect& R, TFromCombo* F) {
  if (!list_.OnDrawSubtotalCell) {
    FillCell(canvas, R, list_.HeaderColor, R);
    return;
  }
  TGridSpec& spec = ColumnSpecs(1);
  int right = R.Left + 1 - list_.ScrollOffset[1];
  for (int c = 0; c < spec.Count(); ++c) {
    TRect visible;
    const TRect cell = ColumnRect(spec.Cols(c), 1, R, visible);
    right = cell.Right + 1;
    if (IsEmpty(visible)) continue;
    bool handled = false;
    list_.OnDrawSubtotalCell(canvas, cell, handled, spec.Cols(c)->FieldDef, c, F, visible);
    if (!handled) FillCell(canvas, cell, list_.HeaderColor, visible);
  }
  const TRect rest = Intersect({right, R.Top, R.Right + 1, R.Bottom}, R);
  if (IsEmpty(rest)) return;
  bool handled = false;
  // The space right of the columns is offered as well, with a null field because no column belongs
  // to it.
  list_.OnDrawSubtotalCell(canvas, rest, handled, nullptr, spec.Count() + 1, F, rest);
  if (!handled) FillCell(canvas, rest, list_.HeaderColor, rest);
}

void TTypeData::DrawTotalsRow(ui::TCanvas& canvas, const TRect& R, int section) {
  // Fills the whole cell first, so sections 0 and 2 and the space right of the columns need no
  // further drawing.
  FillCell(canvas, R, list_.HeaderColor, R);
  if (!list_.OnDrawTotalCell || section != 1) return;
  TGridSpec& spec = ColumnSpecs(1);
  for (int c = 0; c < spec.Count(); ++c) {
    TRect visible;
    const TRect cell = ColumnRect(spec.Cols(c), 1, R, visible);
    if (IsEmpty(visible)) continue;
    bool handled = false;
    list_.OnDrawTotalCell(canvas, cell, visible, handled, section, spec.Cols(c)->FieldDef, c, this);
    if (!handled) FillCell(canvas, cell, list_.HeaderColor, visible);
  }
}

// ---- column resizing

void TTypeList::ResizeMouseMove(ui::TComponent*, ui::TShiftState, int x, int y) {
  if (!grid_) return;
  // During a drag only the overlay line moves, held within the section. The column keeps its width
  // until the button is released.
  if (Resize.Resizing) {
    Resize.LineX = std::clamp(x, Resize.LimitLeft, Resize.LimitRight);
    grid_->SetOverlayLine(Resize.LineX, Resize.LineTop, Resize.LineBottom, {LineColor, 1, ui::TPenStyle::psDot});
    return;
  }
  // Forgotten on each move, so StartResize can only act on an edge that is under the mouse now.
  Resize.Col = nullptr;
  int col = -1, row = -1;
  if (grid_->MouseToCell(x, y, col, row)) {
    TTypeData* type = RowMap(row);
    if (type && row == type->FirstRow && col < SectionHidden) {
      const TRect cell = grid_->CellRect(col, row);
      // Turns the mouse position into the coordinates of Left by undoing the scroll: x 250 with
      // the cell at 100 and a scroll of 30 gives 180.
      const int contentX = x - cell.Left + ScrollOffset[col];
      TGridSpec& spec = type->ColumnSpecs(col);
      for (int c = 0; c < spec.Count(); ++c) {
        TColSpec* cs = spec.Cols(c);
        const int edge = cs->Left + cs->GetWidth(GridCanvas());
        // An edge is caught within 4 pixels either side: for an edge at 182, positions 178 to 186.
        // Where two edges are that close, the left one wins.
        if (contentX > edge - 5 && contentX < edge + 5) {
          Resize.Col = cs;
          Resize.Section = col;
          Resize.LineTop = cell.Bottom;
          break;
        }
      }
    }
  }
  grid_->SetCursor(Resize.Col ? ui::crHSplit : ui::crDefault);
}

// Begins a drag on the edge that ResizeMouseMove last found, and does nothing if there is none.
void TTypeList::StartResize(int x) {
  if (!grid_ || !Resize.Col) return;
  TTypeData* type = Resize.Col->GridSpec->TypeData;
  const TRect cell = grid_->CellRect(Resize.Section, type->FirstRow);
  const int lastVisible = grid_->TopRow() + grid_->VisibleRowCount() - 1;
  // The line stops at the type's last row or the last visible one, whichever comes first.
  const int lastRow = std::min(type->LastRow(), lastVisible);
  Resize.Resizing = true;
  Resize.StartX = x;
  Resize.LineX = -1;
  Resize.LineBottom = grid_->CellRect(Resize.Section, lastRow).Bottom;
  Resize.LimitLeft = cell.Left;
  Resize.LimitRight = cell.Right;
}

void TTypeList::ResizeMouseUp(ui::TComponent*, ui::TMouseButton, ui::TShiftState, int x, int) {
  if (!grid_) return;
  grid_->ClearOverlayLine();
  // Releasing on or beyond the section's limits cancels the drag and leaves the width as it was.
  if (Resize.Resizing && Resize.Col && x > Resize.LimitLeft && x < Resize.LimitRight) {
    TColSpec* col = Resize.Col;
    const int section = Resize.Section;
    const int old = col->GetWidth(GridCanvas());
    // The column changes by the distance dragged, but never below 20. From 80 wide, a drag from
    // 200 to 230 gives 110, and one back to 130 gives 20.
    const int width = std::max(20, old + (x - Resize.StartX));
    if (width != old) {
      col->SetWidth(width);
      // Must follow SetWidth, because it adds up the stored widths to find the section's new
      // maximum.
      UpdateMaxWidth(col->GridSpec->TypeData, section);
      InvalidateColumn(section);
      if (OnColResize) OnColResize(this, section);
    }
  }
  // Ends the drag on a cancelled release too, and clears the column, so the next drag needs a new
  // hover first.
  Resize = {};
}

}  // namespace inventory
