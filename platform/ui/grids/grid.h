#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/base/variant.h"
#include "platform/db/data_source.h"
#include "platform/ui/controls/extra_controls.h"

namespace ui {

class TDBGrid;
class TCanvas;
struct TCellDrawInfo;

enum class TColumnKind { ckText, ckCheck, ckPickList, ckButton, ckSpin, ckDate, ckCurrency, ckMemo, ckImage, ckLookup };
enum class TSortOrder { soNone, soAscending, soDescending };
enum class TSummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };

// Whether a stored check value shows ticked: a boolean by its truth, any other when it reads as `checkedValue`
// (trimmed, in any case). Grids and inspectors tick by this one rule.
bool IsTickedValue(const base::Variant& value, const std::string& checkedValue);

// A column of a grid: bound to a field of the grid's dataset (FieldName) or unbound (values kept by the
// grid, or computed by OnGetText). Columns are components owned by the grid; their Name keys saved layouts.
class TGridColumn : public TComponent {
 public:
  explicit TGridColumn(TDBGrid* grid);
  ~TGridColumn() override;
  TDBGrid* Grid() const { return grid_; }

  int Index() const;
  void SetIndex(int index);
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(const std::string& name);
  db::TField* Field() const;
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  std::string DisplayCaption() const;  // the caption, else the field's label, else the field name
  // With the header shown, never narrower than its caption, whatever width was set.
  int Width() const;
  void SetWidth(int width);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  TSortOrder SortOrder() const { return sortOrder_; }
  void SetSortOrder(TSortOrder order);  // adds to the grid's sort (after columns sorted before)
  int SortIndex() const { return sortIndex_; }
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index);  // -1 ungroups

  bool ReadOnly = false;
  // What the user may do to the column through its header (code may still do all of it).
  bool Sizable = true, Movable = true, Sortable = true;
  TAlignment Alignment = TAlignment::taLeftJustify;
  TAlignment HeaderAlignment = TAlignment::taLeftJustify;
  // The caption's colour in the header (clNone: the header's own) and its style.
  TColor HeaderFontColor = clNone;
  TFontStyles HeaderFontStyle = 0;
  // The cells' text colour (clNone: the grid's; a selected cell keeps the selection's) and the styles added
  // to the grid's font.
  TColor FontColor = clNone;
  TFontStyles FontStyle = 0;
  std::string DisplayFormat;
  TColumnKind Kind = TColumnKind::ckText;
  std::string CheckedValue = "T", UncheckedValue = "F";  // check columns: what the field stores
  // Whether a check column's value shows ticked: a boolean by its truth, any other by CheckedValue.
  bool IsChecked(const base::Variant& value) const { return IsTickedValue(value, CheckedValue); }
  std::vector<std::string> PickList;
  bool PickListOnly = false;  // the value must be one of PickList: nothing else can be typed
  std::vector<TEditButton> Buttons;
  double MinValue = 0, MaxValue = 0;  // spin columns
  db::TDataSet* LookupDataSet = nullptr;  // lookup columns show LookupListField where LookupKeyField = value
  std::string LookupKeyField, LookupListField;
  int BandIndex = 0;
  // Pictures for the cells: a cell shows Images' picture ImageIndex of its draw info (an image column's
  // value by default; custom drawing may choose another).
  TImageList* Images = nullptr;
  // Place within the band's rows, as saved layouts keep it (StoredRowIndex: the row kept while hidden).
  int RowIndex = 0, ColIndex = 0, StoredRowIndex = 0;
  TSummaryKind FooterKind = TSummaryKind::skNone;
  std::string FooterFormat;
  TSummaryKind GroupFooterKind = TSummaryKind::skNone;
  std::string GroupFooterFormat;
  int Tag2 = 0;

  std::function<void(TGridColumn& column, int dataRow, std::string& text)> OnGetText;
  // Drawing of this column's cells; runs before the grid's OnCustomDrawCell.
  std::function<void(TDBGrid& grid, TCellDrawInfo& info)> OnCustomDrawCell;
  std::function<void(TGridColumn& column, int buttonIndex)> OnButtonClick;
  // The user changed the text of the grid's in-place editor in a cell of this column.
  std::function<void(TGridColumn& column, TCustomEdit& editor)> OnEditorChange;
  // Every change of the editor's text goes into the field at once, as far as the field takes the text so
  // far, so that what follows the value (totals, the cell's colours) follows the typing; the editor keeps the
  // text as typed.
  bool WriteWhileTyping = false;

  // Tells the grid that plain properties above changed at run time.
  void PropertiesChanged();

 private:
  friend class TDBGrid;
  TDBGrid* grid_;
  std::string fieldName_, caption_;
  int width_ = 64;
  bool visible_ = true;
  TSortOrder sortOrder_ = TSortOrder::soNone;
  int sortIndex_ = -1, groupIndex_ = -1;
  int slot_ = 0;  // the unbound value slot
  mutable db::TField* field_ = nullptr;
  mutable const db::TDataSet* fieldOf_ = nullptr;
};

struct TGridBand {
  std::string Caption;
  bool Visible = true;
  int ID = -1;     // identity in saved layouts; -1: the band's position
  int Width = 0;   // 0: the width of its columns
};

// Summaries kept by name of column in groups; screens read the default group's items for group rows.
struct TGridSummaryItem {
  std::string ColumnName;
  TSummaryKind Kind = TSummaryKind::skNone;
  std::string Format;
};
struct TGridSummaryGroup {
  std::string Name;
  bool Default = false;
  std::deque<TGridSummaryItem> Items;  // a deque: items handed out stay valid while more are added
};

enum class TGridRowKind { rkData, rkGroup, rkGroupFooter };

// What lies under a point of the grid: the group panel's button of a grouped column, a column header, a
// row (a data cell, a group row or a group-footer cell), the footer cell of a column, or nothing.
enum class TGridHitKind { htNone, htGroupPanel, htGroupPanelColumn, htHeader, htCell, htGroupRow, htGroupFooter, htFooter };
struct TGridHitInfo {
  TGridHitKind Kind = TGridHitKind::htNone;
  TGridColumn* Column = nullptr;
  int Row = -1;  // the row as shown, for cells, group rows and group footers
};

struct TGridRow {
  TGridRowKind Kind = TGridRowKind::rkData;
  int DataRow = -1;  // the dataset row (rkData), -1 otherwise
  int Level = 0;     // grouping depth
  int Group = -1;    // the group of a group or group-footer row
};

// What one cell looks like; OnCustomDrawCell may change colour, font and text.
struct TCellDrawInfo {
  TDBGrid* Grid = nullptr;
  int Row = -1, DataRow = -1;
  TGridColumn* Column = nullptr;
  base::Variant Value;
  std::string Text;
  TColor Color = clWindow, FontColor = clWindowText;
  TFontStyles FontStyle = 0;
  TAlignment Alignment = TAlignment::taLeftJustify;
  int ImageIndex = -1;  // picture of the column's Images shown in the cell, -1 none
  bool Selected = false, Focused = false;
  // The characters at the start of Text that the incremental search matched, drawn on SearchColor.
  int SearchMatch = 0;
  TColor SearchColor = clNone;
  // An owner-drawn cell: drawn on the cell's rectangle (its origin at 0,0) in place of its text and picture.
  std::function<void(TCanvas& canvas, const TRect& rect)> Paint;
  // Another value of the same row, by column name or field name.
  base::Variant ValueOf(const std::string& columnOrField) const;
};

// A grid of rows and columns over a data source (or over its own rows when unbound). It reads rows on
// demand: showing a page touches only the rows of that page. Sorting, grouping, the filter row, footer
// and group summaries and incremental search need every row and fetch the rest of the dataset first.
class TDBGrid : public TWinControl {
 public:
  explicit TDBGrid(TComponent* owner = nullptr);
  ~TDBGrid() override;

  db::TDataSource* DataSource() const;
  void SetDataSource(db::TDataSource* source);
  db::TDataSet* DataSet() const;

  // Columns.
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  TGridColumn* Columns(int index) const { return columns_.at(static_cast<size_t>(index)); }
  TGridColumn* CreateColumn(const std::string& fieldName = {}, const std::string& caption = {},
                            const std::string& name = {});
  TGridColumn* FindColumn(const std::string& name) const;           // by column name
  TGridColumn* ColumnByFieldName(const std::string& field) const;   // without regard to case
  void ClearColumns();
  void CreateDefaultColumns();  // one column per visible field of the dataset
  std::vector<TGridColumn*> VisibleColumns() const;

  int BandCount() const { return static_cast<int>(bands_.size()); }
  TGridBand& Bands(int index) { return bands_.at(static_cast<size_t>(index)); }
  int AddBand(const std::string& caption);
  int BandWidth(int band) const;

  // Options.
  bool ReadOnly = false;
  // The Insert key appends a row and Ctrl+Delete deletes the focused one, where the grid allows it and its
  // dataset can change; a delete asks "Delete record?" first while ConfirmDelete is on.
  bool AllowInserting = false, AllowDeleting = false, ConfirmDelete = true;
  bool AllowSort = true, MultiSort = true;
  // Tab and Shift+Tab move to the next and the previous visible column of the focused row, the in-place
  // editor's text written first; past the last (or the first) column the focus leaves the grid as usual.
  bool TabMovesColumns = false;
  bool ShowHeader = true, ShowFooter = false, ShowGroupFooters = false, ShowIndicator = true;
  bool ShowGroupPanel = false, AutoWidth = false;
  // Off, the grid reads only the rows it shows: it keeps the dataset's order (sort marks and header clicks
  // sort nothing, so the dataset sorts on the server), forms groups from consecutive rows read so far,
  // filters nothing and shows no summaries.
  bool LoadAllRecords = true;
  int GroupPanelHeight = 28, GroupPanelButtonWidth = 100;
  bool IncSearch = false;
  TColor IncSearchColor = clNone;  // the background of the text the search matched; clNone: not marked
  // Between the summaries of the default summary group that a group row shows after its count.
  std::string SummarySeparator = ", ";
  bool MultiSelect = false;
  int RowHeight = 18, HeaderHeight = 20, FooterHeight = 20;
  // The selected and focused rows while the grid does not have the focus (clNone: as with the focus).
  TColor InactiveSelectionColor = clNone, InactiveSelectionTextColor = clNone;
  // Kept by saved layouts: grid lines, preview lines, rows per band, header rows (-1: automatic), and the
  // section the grid's layout is saved under (empty: named after the form and the grid).
  bool ShowGrid = true, ShowPreviewGrid = true;
  int BandRowCount = 1, HeaderPanelRowCount = -1;
  std::string IniSectionName;
  std::string KeyFieldName;
  // The selected row with and without the focus, the group panel and the band headers.
  TColor HighlightColor = clHighlight, HighlightTextColor = clHighlightText;
  TColor HideSelectionColor = clHighlight, HideSelectionTextColor = clHighlightText;
  TColor GroupPanelColor = clBtnShadow, GroupPanelFontColor = clWindow;
  TColor BandColor = clBtnFace;
  TFont BandFont;
  std::deque<TGridSummaryGroup> SummaryGroups;
  bool FilterRowVisible() const { return filterRow_; }
  void SetFilterRowVisible(bool v);

  // Unbound rows (no data source).
  void SetRowCount(int count);
  void SetValue(int dataRow, TGridColumn* column, const base::Variant& value);
  int AddRow(const std::vector<base::Variant>& values = {});  // values in column order

  // Rows as shown: data rows in the grid's order, group rows and group footers.
  int RowCount();                // rows known so far (all rows once sorted, grouped, filtered or fetched)
  bool AllRowsKnown();
  bool RowExists(int row);       // reads up to the row when needed
  TGridRow Row(int row);
  int DataRowOf(int row);        // -1 for group rows
  int ViewRowOf(int dataRow);    // -1 when filtered out or in a collapsed group
  int DataRowCount();            // rows after the filter; reads every row
  base::Variant CellValue(int row, const TGridColumn* column);
  std::string CellText(int row, const TGridColumn* column);
  TCellDrawInfo DrawCell(int row, TGridColumn* column);
  std::string GroupRowText(int row);  // "Caption : value (count)"

  // The visible window.
  int TopRow() const { return topRow_; }
  void SetTopRow(int row);
  int VisibleRowCount() const;
  std::vector<int> VisibleRows();  // rows of the window that exist
  void MakeRowVisible(int row);

  // Focus follows the dataset's current row.
  int FocusedRow() const { return focusedRow_; }
  void SetFocusedRow(int row);  // moves the dataset to the row's record
  int FocusedDataRow();
  TGridColumn* FocusedColumn() const;
  void SetFocusedColumn(TGridColumn* column);

  // Sorting and grouping by code.
  void ClearSorting();
  void ClearGrouping();
  std::vector<TGridColumn*> SortedColumns() const;
  std::vector<TGridColumn*> GroupedColumns() const;
  bool IsGroupRow(int row);
  bool GroupExpanded(int row);
  void SetGroupExpanded(int row, bool expanded);
  void FullExpand();
  void FullCollapse();

  // Filter row: text per column, matched without regard to case; '%' and '_' are wildcards, and text
  // without them matches values that start with it.
  std::string FilterText(const TGridColumn* column) const;
  void SetFilterText(TGridColumn* column, const std::string& text);
  void ClearFilter();

  // Summaries.
  base::Variant FooterValue(TGridColumn* column);
  std::string FooterText(TGridColumn* column);
  base::Variant GroupFooterValue(int row, TGridColumn* column);  // row: a group or group-footer row
  std::string GroupFooterText(int row, TGridColumn* column);

  // Selection (MultiSelect).
  bool IsRowSelected(int row);
  int SelectedCount() const { return static_cast<int>(selected_.size()); }
  std::vector<int> SelectedDataRows();  // in the grid's order
  void SelectAll();
  void ClearSelection();

  const std::string& SearchText() const { return searchText_; }
  void EndIncSearch();  // the letters typed so far are forgotten; the next one starts a new search

  // The in-place editor of the focused cell: open from ShowEditor (or the first character typed into the
  // cell) until the focus moves to another cell or HideEditor; null while closed. It follows changes of
  // its field, and its text goes into the cell when it closes.
  //
  // An edit of a saved row is taken as a person ends the cell's edit: Enter or Tab in the editor, a click on
  // another cell, a tick of a check cell or a value chosen from a cell's list post the row, as does the
  // focus leaving the grid for another control of the form. A row being inserted is posted when the person
  // leaves it for another row, or leaves the grid once something was typed into it. Escape leaves the row in
  // edit. A screen that writes its rows only on its own Save or Cancel turns PostEditsAsEnded off: its edits
  // then stay pending until that screen posts or cancels them.
  bool PostEditsAsEnded = true;
  TCustomEdit* InplaceEditor() const { return editorColumn_ ? editor_ : nullptr; }
  bool ShowEditor();  // false when the focused cell cannot be edited
  void HideEditor();
  // The dataset holds a row being inserted: it has no place among the rows until it is posted.
  bool Appending() const;
  // A cell of the row being inserted as a saved row shows it: its field's value now, in the column's (or the
  // field's) display format or through the column's lookup, as the column's own drawing words it. Empty while
  // nothing is inserted.
  std::string InsertRowText(const TGridColumn* column);
  // A cell's place in the grid's client area (the row as shown, from the top row of the window).
  TRect CellRect(int row, const TGridColumn* column) const;
  // The inverse of CellRect: the row as shown and the visible column under x,y. False off the rows (header,
  // filter row, below the last row or the window, right of the last column): row is then -1 and column
  // the one under x, if any. On the indicator the row is found and column is null.
  bool CellAt(int x, int y, int& row, TGridColumn*& column) const;
  // The group panel lies above the header (when shown), the footer along the bottom edge (when shown).
  TGridHitInfo HitTest(int x, int y) const;
  TRect HeaderRect(const TGridColumn* column) const;
  TRect FooterRect(const TGridColumn* column) const;
  TRect GroupPanelButtonRect(const TGridColumn* column) const;  // empty for a column not grouped

  // The column customisation box: the hidden columns, which the user may show again from it.
  bool CustomizationVisible() const { return customizing_; }
  void ShowCustomization(bool show);
  std::vector<TGridColumn*> CustomizationColumns() const;
  void UserShowFromCustomization(TGridColumn* column);
  TNotifyEvent OnCustomizationChanged;

  // Layout: column order, widths, visibility, sorting and grouping, keyed by column name.
  std::string SaveLayout() const;
  void LoadLayout(const std::string& text);
  void BestFit(TGridColumn* column);  // from the caption and the rows of the visible window
  // A column's caption as the header draws it, with the section's margins.
  int CaptionWidth(const TGridColumn& column) const;
  static constexpr int kCellPadding = 12;
  void BestFitAll();

  void BeginUpdate() { ++updating_; }
  void EndUpdate();

  std::function<void(TDBGrid& grid, TCellDrawInfo& info)> OnCustomDrawCell;
  std::function<void(TDBGrid& grid, TGridColumn* column)> OnHeaderClick, OnSortChanged;
  // The user let go of a column header dragged to another place (after the column moved).
  std::function<void(TDBGrid& grid, TGridColumn* column)> OnEndDragHeader;
  TNotifyEvent OnFocusedRowChanged, OnFocusedColumnChanged, OnSelectionChanged;
  TNotifyEvent OnGroupingChanged;  // a column was grouped or ungrouped
  TNotifyEvent OnTopRowChanged;    // the first visible row moved
  std::function<void(TDBGrid& grid, TGridColumn* column, bool& allow)> OnEditing;
  // The in-place editor of `column` closed with its text taken (Enter, Tab, another cell, another control),
  // after the text went into the cell. A column the handler focuses stays focused, over the one that a Tab
  // or a click was moving to.
  std::function<void(TDBGrid& grid, TGridColumn& column)> OnEditorClosed;
  std::function<void(TDBGrid& grid, TGridColumn* column, int row, bool expanding)> OnGroupExpand;
  // Dragging rows, to another grid or within this one. A drag starts from BeginDrag (usually a handler of
  // the press, or of a timer it starts) and ends at the release: the target's OnDragOver (accept starts
  // true, as the toolkit has it, when the handler is set), its OnDragDrop when accepted, then this grid's
  // OnEndDrag with the target or null.
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;
  void BeginDrag();
  bool Dragging() const { return dragging_; }
  void EndDrag(bool drop);

  // User actions.
  // A click is a press and a release over the same cell: OnMouseDown, focus and OnClick, then OnMouseUp.
  void UserClickCell(int row, TGridColumn* column, TShiftState shift = 0);
  // The left button going down on a cell (x,y of OnMouseDown: the cell's centre).
  void UserPressCell(int row, TGridColumn* column, TShiftState shift = 0);
  // The left button coming up over targetRow of target (this grid, another, or null: over no grid);
  // targetRow -1 is the empty area below the rows. x,y are in target's client coordinates (this grid's when
  // target is null); -1 places them at the centre of the row's first visible cell, or below the last row.
  // A drag in progress drops on target; OnMouseUp follows, in this grid's coordinates.
  void UserReleaseOver(TDBGrid* target, int targetRow, int x = -1, int y = -1);
  // Press, hold for holdMs (timers run, so a press handler's timer may begin the drag), release over
  // toRow of target. Returns whether the drop was accepted.
  bool UserDragDrop(int fromRow, TGridColumn* fromColumn, TDBGrid& target, int toRow, int holdMs = 300);
  void UserDblClickCell(int row, TGridColumn* column);
  // A click on a column's header: the left button down and up at its centre, around the sorting.
  void UserHeaderClick(TGridColumn* column, TShiftState shift = 0);
  // A click on a grouped column's button in the group panel: it turns the group's order.
  void UserGroupPanelClick(TGridColumn* column);
  void UserScroll(int topRow);
  void UserExpandGroup(int row);
  void UserCollapseGroup(int row);
  void UserSetFilter(TGridColumn* column, const std::string& text);
  void UserEditCell(const std::string& text);  // types a value into the focused cell and leaves the editor
  void UserToggleCheck();                       // the check box of the focused cell
  void UserClickCellButton(int buttonIndex);    // a button of the focused cell
  void UserTypeInCell(const std::string& text);  // characters typed into the focused cell's in-place editor
  // True while the keys that opened the cell, already heard by OnKeyPress, are typed into its editor.
  bool TypedKeysHeard() const { return keysHeard_; }
  void UserPickInCell(const std::string& text);  // a value taken from the focused cell's drop-down list
  void UserResizeColumn(TGridColumn* column, int width);
  void UserMoveColumn(TGridColumn* column, int index);
  void UserGroupBy(TGridColumn* column, int groupIndex);  // dropping a header on the group panel
  bool WantsKey(int key, TShiftState shift) const override;
  // The column a Tab (backwards: Shift+Tab) goes to, null when it leaves the grid.
  TGridColumn* TabColumn(bool backwards) const;

  // Internal, from columns and the data link.
  void ColumnChanged(TGridColumn* column, TProp what);
  void ColumnDestroyed(TGridColumn* column);
  void DataChanged();
  void DataScrolled();
  void RowChanged();
  void FieldChanged(db::TField* field);

 protected:
  void KeyDown(int& key, TShiftState shift) override;
  void KeyPress(char32_t& key) override;
  void Resized() override;
  void DoExitDefault() override;

 private:
  friend class TGridColumn;
  class Link;
  struct Group {
    int level = 0, parent = -1;
    base::Variant value;
    int begin = 0, end = 0;  // positions in order_
    bool expanded = true;
    std::vector<int> children;
    std::vector<std::string> path;  // the group values from the top, which keeps collapse state across rebuilds
  };
  bool Bound() const;
  bool Indexed() const;
  void FitToRows(TGridColumn* column, const std::vector<int>& rows);
  void Invalidate(bool rebuild);
  void EnsureIndex();
  void BuildView();
  void BuildGroups();  // groups over order_
  void HeaderClicked(TGridColumn* column, TShiftState shift);
  bool FetchData(int dataRow);
  int KnownDataRows();
  bool AllDataKnown();
  base::Variant RawValue(int dataRow, const TGridColumn* column);
  // The cell of a row already looked up.
  base::Variant CellValueOf(const TGridRow& r, const TGridColumn* column);
  std::string CellTextOf(int row, const TGridRow& r, const TGridColumn* column);
  bool IsDataRowSelected(int dataRow) const;
  std::string TextOf(int dataRow, const TGridColumn* column);
  // The text of a data row's cell whose value has been read already.
  std::string TextOfValue(int dataRow, const base::Variant& value, const TGridColumn* column);
  std::string ValueText(const base::Variant& value, const TGridColumn* column);
  bool PassesFilter(int dataRow);
  // The rows from `begin` to `end` in the grid's order, and the row being inserted with `inserted`.
  base::Variant Summarize(TSummaryKind kind, TGridColumn* column, int begin, int end, bool inserted = false);
  std::string SummaryText(const base::Variant& v, TSummaryKind kind, const std::string& format, TGridColumn* column);
  void FocusRowInternal(int row, bool moveDataSet);
  void MoveFocus(int delta);
  void Search(bool next);
  int CompareRows(int a, int b, const std::vector<std::pair<TGridColumn*, bool>>& keys);
  void RenumberSort();
  void Notify(TProp prop);
  void WriteCellText(TGridColumn* column, int dataRow, const std::string& text);
  void CloseEditor(bool write);
  // Posts the dataset's row when it was changed; a row being inserted only with `inserts`.
  void PostEditedRow(bool inserts);
  void WriteEditorText();  // the open editor's text into its field, as far as the field takes it
  int ColumnLeft(const TGridColumn* column) const;  // null: the right edge of the last visible column
  int RowTop(int row) const;
  TPoint CellCentre(int row, const TGridColumn* column) const;  // null column: the first visible one
  TPoint ReleasePoint(int row);  // row -1: the empty area below the rows
  void PressCell(int row, TGridColumn* column, TShiftState shift);
  bool ReleaseOver(TDBGrid* target, int targetRow, int x, int y);
  void FinishDrag(TComponent* target, int x, int y);

  std::unique_ptr<Link> link_;
  std::vector<TGridColumn*> columns_;
  std::vector<TGridBand> bands_;
  std::vector<std::vector<base::Variant>> unbound_;
  int nextSlot_ = 0;
  // The columns are the ones made from the dataset's fields for want of any: the screen's first own column of
  // a field replaces them (columns asked for by CreateDefaultColumns stay).
  bool defaultColumns_ = false, makingDefaults_ = false;
  bool filterRow_ = false;
  std::map<const TGridColumn*, std::string> filters_;

  // The index: data rows after filter and sort, groups over it, and the rows as shown.
  bool indexValid_ = false;
  std::vector<int> order_;
  std::vector<Group> groups_;
  std::vector<TGridRow> view_;
  std::vector<int> dataToView_;
  std::map<std::vector<std::string>, bool> collapsed_;  // group paths the user collapsed
  bool defaultExpanded_ = true;

  std::set<int> selected_;
  int anchorRow_ = -1;
  int topRow_ = 0, focusedRow_ = -1, focusedColumn_ = 0;
  std::string searchText_;
  int updating_ = 0;
  bool pending_ = false, movingDataSet_ = false;
  mutable std::map<const TGridColumn*, base::Variant> footerCache_;
  TCustomEdit* editor_ = nullptr;
  TGridColumn* editorColumn_ = nullptr;
  int editorRow_ = -1;
  base::Variant editorStart_;  // the field's value when the editor opened
  bool syncingEditor_ = false;
  bool keysHeard_ = false;  // the typed keys going into the cell's editor were heard by OnKeyPress already
  bool dragging_ = false;
  bool customizing_ = false;
};

using TGrid = TDBGrid;

}  // namespace ui
