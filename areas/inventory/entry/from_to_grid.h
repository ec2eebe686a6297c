#pragma once
// The from/to grid's model: blocks of rows (types) with their field definitions, source rows (from entries)
// each with the rows its quantities go to (to entries), the entry lists' totals and the map of grid rows;
// the column specs of the three shown sections with their painting; the focus cell with the editing cycle,
// keys, wheel and mouse. The frame and the grid control that show it are in from_to_frame.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/variant.h"
#include "platform/ui/drawing/canvas.h"
#include "platform/ui/grids/draw_grid.h"

namespace coreui {
class TFrmPopDrpSQLLookup;
}
namespace ui {
class TCustomEdit;
}

namespace inventory {

class TTypeData;
class TTypeList;
class TFldDefs;
class TFldCombo;
class TFromCombo;
class TToCombo;
class TFldComboList;
class TFromComboList;
class TToComboList;
class TGridSpec;
class TColSpec;
class TFrToGrid;
class TLocEdit;

enum TFldType : uint8_t { ftNone, ftLocation, ftText, ftDate, ftNumber, ftList };

// Sections of columns: 0 the from side's identity, 1 quantities, 2 the to side; 3 held but not shown.
constexpr int SectionHidden = 3;

class TFldDef {
 public:
  explicit TFldDef(TFldDefs& owner);
  virtual ~TFldDef();
  TFldDef(const TFldDef&) = delete;
  TFldDef& operator=(const TFldDef&) = delete;

  TFldType FieldType() const { return fieldType_; }
  void SetFieldType(TFldType type);  // a change frees the editor
  std::string Name;
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& text);  // also the width text
  bool IsFromField = false;
  int Section() const { return section_; }
  void SetSection(int section);
  bool Editable() const { return editable_; }
  void SetEditable(bool editable);
  int ColIndex = -999;
  ui::TWinControl* Editor() const { return editor_.get(); }
  TFldDef* SourceDef = nullptr;  // a new to entry copies its from entry's value of this field
  bool HasLookupColumn = false;
  const std::string& WidthText() const { return widthText_; }
  void SetWidthText(const std::string& text);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n);
  bool AllowNegative = false;
  int Decimals() const { return decimals_; }
  void SetDecimals(int n);
  bool Totalled = false;

  std::string DisplayCaption() const { return widthText_.empty() ? caption_ : widthText_; }
  // Makes the editor of a shown, editable field through its type's factory (hidden); frees it otherwise.
  bool EnsureEditor();
  void FreeEditor();
  TTypeData& TypeData() const;
  bool Shown() const { return section_ < SectionHidden; }

  static TFldType FieldTypeFromCharType(const std::string& charType);
  static constexpr const char* NumberSampleText = "123456.89";
  static constexpr const char* DateSampleText = "00/00/0000";

 private:
  TFldDefs& owner_;
  TFldType fieldType_ = ftNone;
  std::string caption_, widthText_;
  int section_ = SectionHidden;
  bool editable_ = false;
  int maxLength_ = 0, decimals_ = -1;
  ui::TOwned<ui::TWinControl> editor_;
};

class TFldDefs {
 public:
  explicit TFldDefs(TTypeData& owner) : owner_(owner) {}
  TFldDef* AddDef();  // adds and renumbers
  int Count() const { return static_cast<int>(items_.size()); }
  TFldDef* Items(int i) const { return items_.at(static_cast<size_t>(i)).get(); }
  TFldDef* FindByName(const std::string& name) const;
  int IndexOf(const TFldDef* def) const;
  // Moves the field to the position (clamped) and renumbers; the caller rebuilds the sections.
  void Move(const TFldDef* def, int index);
  // Column numbers per shown section in collection order; -999 for fields not shown.
  void Renumber();
  TTypeData& TypeData() const { return owner_; }

 private:
  TTypeData& owner_;
  std::vector<std::unique_ptr<TFldDef>> items_;
};

struct TFldVal {
  base::Variant Value;
  TFldDef* FieldDef = nullptr;
};
using TFldValList = std::vector<TFldVal>;

struct TListTotal {
  double Total = 0;
  TFldDef* FieldDef = nullptr;
};
using TListTotals = std::vector<TListTotal>;

// The common base of from and to entries: one value per field definition.
class TFldCombo {
 public:
  explicit TFldCombo(TFldComboList& list) : list_(&list) {}
  virtual ~TFldCombo() = default;
  TFldCombo(const TFldCombo&) = delete;
  TFldCombo& operator=(const TFldCombo&) = delete;

  TFldValList Values;
  int GridRow = -1;  // from its type's first row

  TFldComboList& List() const { return *list_; }
  int Index() const;
  // A string value comes back trimmed.
  bool FindValue(const TFldDef* def, base::Variant& value) const;
  base::Variant GetValue(const TFldDef* def) const;
  // Null or empty as the blank of the field's type: '' for location, text and list, 0, the blank date.
  base::Variant GetTypedValue(const TFldDef* def) const;
  // Strings are trimmed; a Totalled field whose value changes as a number updates the list's totals.
  void SetValue(TFldDef* def, const base::Variant& value);
  void SetValueByName(const std::string& name, const base::Variant& value);
  std::string GetTextByName(const std::string& name) const;
  double GetFloatByName(const std::string& name) const;
  double GetFloat(const TFldDef* def) const;
  bool IsValueMissing(const TFldDef* def, bool zeroAllowed) const;
  bool CollectTotals(TListTotals& totals) const;

  virtual bool IsCurrent() const;
  virtual TFldDef* FindDef(const std::string& name) const;
  virtual TTypeData& TypeData() const = 0;
  int AbsRow() const;
  virtual void ClearValues() { Values.clear(); }

 private:
  TFldComboList* list_;
};

class TToCombo : public TFldCombo {
 public:
  using TFldCombo::TFldCombo;
  TFromCombo& FromCombo() const;
  TTypeData& TypeData() const override;
};

class TFromCombo : public TFldCombo {
 public:
  explicit TFromCombo(TFromComboList& list);
  ~TFromCombo() override;
  // Made by the virtual CreateToList when the entry is first used (construction cannot call a subclass).
  TToComboList& ToList();
  const TToComboList& ToList() const { return const_cast<TFromCombo*>(this)->ToList(); }
  TTypeData& TypeData() const override;
  int ToCount() const;
  int RowsUsed() const { return ToCount() + 1; }
  int AddDeleteRow() const { return GridRow + ToCount(); }
  int AbsAddDeleteRow() const;
  virtual bool CanAdd() const;
  bool CanDelete() const;
  // Adds a to entry; it becomes current when this entry is.
  TToCombo* AddTo();
  // The following entry becomes current, or the one before it when the last one went.
  void DeleteCurrentTo();
  void ClearValues() override;

 protected:
  virtual std::unique_ptr<TToComboList> CreateToList();

 private:
  std::unique_ptr<TToComboList> toList_;
};

class TFldComboList {
 public:
  virtual ~TFldComboList();
  TFldComboList() = default;
  TFldComboList(const TFldComboList&) = delete;
  TFldComboList& operator=(const TFldComboList&) = delete;

  TFldCombo* Current() const { return current_; }
  int CurrentIndex = -1;
  TListTotals Totals;

  int Count() const { return static_cast<int>(items_.size()); }
  TFldCombo* Items(int i) const { return items_.at(static_cast<size_t>(i)).get(); }
  int IndexOf(const TFldCombo* item) const;
  TFldCombo* Add();
  TFldCombo* FindByRow(int row) const;
  void Clear();
  double Total(const TFldDef* def) const;
  void SetTotal(TFldDef* def, double value);

  virtual void TotalChanged(TFldDef* def, TFldCombo* combo, double oldValue, double newValue);
  virtual void SetCurrent(TFldCombo* item);
  virtual void Renumber() = 0;
  virtual void Relayout() = 0;
  virtual void InitNew(TFldCombo* item) {}
  virtual void Added(TFldCombo* item) {}
  virtual void AfterDelete() {}
  virtual void DeleteNotify() {}
  virtual void Delete(int index);
  virtual void Next();
  virtual void Prior();
  virtual void First();
  virtual void Last();
  virtual TTypeData& TypeData() const = 0;

 protected:
  virtual std::unique_ptr<TFldCombo> CreateItem() = 0;
  std::vector<std::unique_ptr<TFldCombo>> items_;
  TFldCombo* current_ = nullptr;
};

class TFromComboList : public TFldComboList {
 public:
  explicit TFromComboList(TTypeData& type) : type_(type) {}
  TTypeData& TypeData() const override { return type_; }
  TFromCombo* From(int i) const { return static_cast<TFromCombo*>(Items(i)); }
  TFromCombo* CurrentFrom() const { return static_cast<TFromCombo*>(Current()); }
  TFromCombo* AddFrom() { return static_cast<TFromCombo*>(Add()); }

  void InitNew(TFldCombo* item) override;
  void Added(TFldCombo* item) override;
  void AfterDelete() override;
  void DeleteNotify() override;
  void Renumber() override;
  void Relayout() override;
  void TotalChanged(TFldDef* def, TFldCombo* combo, double oldValue, double newValue) override;
  void SetCurrent(TFldCombo* item) override;
  void First() override;
  void Last() override;
  void Next() override;
  void Prior() override;
  // The last from entry at or above the row, and the last of its to entries at or above it.
  void FindRow(int relRow, TFromCombo*& from, TToCombo*& to) const;

 protected:
  std::unique_ptr<TFldCombo> CreateItem() override { return std::make_unique<TFromCombo>(*this); }

 private:
  TTypeData& type_;
};

class TToComboList : public TFldComboList {
 public:
  explicit TToComboList(TFromCombo& from) : from_(from) {}
  TFromCombo& FromCombo() const { return from_; }
  TTypeData& TypeData() const override { return from_.TypeData(); }
  TToCombo* To(int i) const { return static_cast<TToCombo*>(Items(i)); }
  TToCombo* CurrentTo() const { return static_cast<TToCombo*>(Current()); }

  void InitNew(TFldCombo* item) override;
  void Added(TFldCombo* item) override;
  void AfterDelete() override;
  void DeleteNotify() override;
  void Renumber() override;
  void Relayout() override;
  void TotalChanged(TFldDef* def, TFldCombo* combo, double oldValue, double newValue) override;
  void SetCurrent(TFldCombo* item) override;
  void Next() override;
  void Prior() override;

 protected:
  std::unique_ptr<TFldCombo> CreateItem() override { return std::make_unique<TToCombo>(*this); }

 private:
  TFromCombo& from_;
};

// One column of one section of one type.
class TColSpec {
 public:
  TColSpec(TGridSpec& spec, int index) : GridSpec(&spec), Index(index) {}
  TGridSpec* GridSpec;
  TFldDef* FieldDef = nullptr;
  static constexpr int AutoWidth = -999;
  int Width = AutoWidth;  // measured on first use with a canvas
  int Left = 0;
  int Index = 0;
  // "WW" + the field's display caption on the canvas when automatic; 0 without canvas or field.
  int GetWidth(ui::TCanvas* canvas);
  void SetWidth(int width);
  void ResetWidth() { SetWidth(AutoWidth); }
};

// The columns of one section of one type.
class TGridSpec {
 public:
  explicit TGridSpec(TTypeData& type) : TypeData(&type) {}
  TTypeData* TypeData;
  TColSpec* AddCol();
  TColSpec* Cols(int i) const { return cols_.at(static_cast<size_t>(i)).get(); }
  int Count() const { return static_cast<int>(cols_.size()); }
  void SetCount(int n);
  void Clear() { cols_.clear(); }
  void ResetWidths();
  int TotalWidth(ui::TCanvas* canvas);
  void RecalcLefts();

 private:
  std::vector<std::unique_ptr<TColSpec>> cols_;
};

// One block of rows: in stock use, one item.
class TTypeData {
 public:
  explicit TTypeData(TTypeList& list);
  virtual ~TTypeData();
  TTypeData(const TTypeData&) = delete;
  TTypeData& operator=(const TTypeData&) = delete;
  // The second half of construction, which may call the subclass: the from list, then DefineFields.
  void Construct();

  int FirstRow = 0;
  int RowCount = 1;
  int LastRow() const { return FirstRow + RowCount - 1; }
  TFldDefs& FieldDefs() { return fieldDefs_; }
  TFromComboList& FromList() const { return *fromList_; }
  TGridSpec& ColumnSpecs(int section) const { return *specs_.at(static_cast<size_t>(section)); }
  TTypeList& List() const { return list_; }
  int Index() const;

  TFldDef* AddFieldDef(const std::string& name, const std::string& caption, TFldType type);
  TFldDef* AddFromField(const std::string& name, const std::string& caption, TFldType type);
  TFldDef* AddToField(const std::string& name, const std::string& caption, TFldType type);
  TFldDef* AddFromMidField(const std::string& name, const std::string& caption, TFldType type);
  TFldDef* AddToMidField(const std::string& name, const std::string& caption, TFldType type);
  TFldDef* AddFromListField(const std::string& name, const std::string& caption, const std::vector<std::string>& options);
  TFldDef* AddToListField(const std::string& name, const std::string& caption, const std::vector<std::string>& options);
  int FieldDefCount() const { return fieldDefs_.Count(); }
  TFldDef* FieldDef(int i) const { return fieldDefs_.Items(i); }
  TFldDef* FindFieldDef(const std::string& name) const { return fieldDefs_.FindByName(name); }
  int RelRow(int absRow) const { return absRow - FirstRow; }
  void Relayout();
  bool HasMissingValue(const TFldCombo* combo, bool zeroAllowed) const;

  // Layout and painting.
  void RebuildSection(int section);
  void ResetWidths();
  void PaintRowSection(ui::TCanvas& canvas, const ui::TRect& rect, int section, int row);
  void FillClipped(ui::TCanvas& canvas, const ui::TRect& rect, ui::TColor colour, const ui::TRect& clip);
  void DrawEdges(ui::TCanvas& canvas, const ui::TRect& rect, const ui::TColor colours[4], int sides, const ui::TRect& clip);
  void DrawFrame(ui::TCanvas& canvas, const ui::TRect& rect, ui::TColor colour, int sides, const ui::TRect& clip);
  void DrawGridRaised(ui::TCanvas& canvas, const ui::TRect& rect, const ui::TRect& clip);
  void FillCell(ui::TCanvas& canvas, const ui::TRect& rect, ui::TColor colour, const ui::TRect& clip);
  void DrawCellText(ui::TCanvas& canvas, const ui::TRect& rect, ui::TAlignment alignment, ui::TColor brush,
                    const std::string& text, const ui::TRect& clip);
  // The column's cell within the section's grid cell, and its visible part.
  ui::TRect ColumnRect(TColSpec* col, int section, const ui::TRect& cell, ui::TRect& visible);

  // The in-place editors (hidden); editors route keys and the wheel to the list.
  virtual ui::TWinControl* CreateLocationEditor(TFldDef* def);
  virtual ui::TWinControl* CreateTextEditor(TFldDef* def);
  virtual ui::TWinControl* CreateNumberEditor(TFldDef* def);
  virtual ui::TWinControl* CreateDateEditor(TFldDef* def);
  virtual ui::TWinControl* CreateListEditor(TFldDef* def);
  virtual void DefineFields() {}
  virtual void DrawSubtotalRow(ui::TCanvas& canvas, const ui::TRect& rect, TFromCombo* from);
  virtual void DrawTotalsRow(ui::TCanvas& canvas, const ui::TRect& rect, int section);
  virtual void TotalChanged(TFldDef* def, TFldCombo* combo);
  virtual void AttachLookup(ui::TCustomEdit* edit);
  virtual void DetachLookup();

  void EditKeyDown(ui::TComponent* sender, int& key, ui::TShiftState shift);
  void DateEditKeyDown(ui::TComponent* sender, int& key, ui::TShiftState shift);

 protected:
  virtual std::unique_ptr<TFromComboList> CreateFromComboList() { return std::make_unique<TFromComboList>(*this); }
  virtual std::unique_ptr<TFldDef> CreateFieldDef() { return std::make_unique<TFldDef>(fieldDefs_); }
  friend class TFldDefs;

 private:
  TFldDef* AddSided(const std::string& name, const std::string& caption, TFldType type, bool from, int section);
  TFldDef* AddListField(const std::string& name, const std::string& caption, const std::vector<std::string>& options, bool from);
  bool DrawValueCell(ui::TCanvas& canvas, const ui::TRect& cell, int section, bool rowCurrent, TFldCombo* entry,
                     TColSpec* col, const ui::TRect& visible);
  void DrawButtons(ui::TCanvas& canvas, const ui::TRect& rect, TFromCombo* from);
  TTypeList& list_;
  TFldDefs fieldDefs_;
  std::unique_ptr<TFromComboList> fromList_;
  std::vector<std::unique_ptr<TGridSpec>> specs_;
};

// The focus cell: which column of which section of the current type, and where its editor goes.
class TFocusObj {
 public:
  explicit TFocusObj(TTypeList& list) : TypeList(&list) {}
  TTypeList* TypeList;
  int Section = 0;
  int Column = 0;
  ui::TRect CellRect;
  TColSpec* ColSpec = nullptr;
  TFldCombo* Combo = nullptr;
  void SetColumn(int section, int column);
  void SetColumnIndex(int column) { SetColumn(Section, column); }
  void SetCell(TColSpec* colSpec, TFldCombo* combo, const ui::TRect& rect);
  void SetRect(const ui::TRect& rect) { SetCell(ColSpec, Combo, rect); }
  void SetComboRect(TFldCombo* combo, const ui::TRect& rect) { SetCell(ColSpec, combo, rect); }
};

// The grid's pixel measures, from the grid's font.
struct TGridMetrics {
  int CharWidth = 0, HalfCharWidth = 0, QuarterHeight = 0, TextHeight = 0, RowHeight = 0;
  int AddButtonWidth = 0, DeleteButtonWidth = 0;
};

// The light grey of read-only cells and of the blank parts of entry rows (red 237, green 236, blue 233).
constexpr ui::TColor clReadOnlyGrey = 0xE9ECED;
// The raised edge of buttons and header cells (the system's button highlight).
constexpr ui::TColor clBtnHighlight = ui::clSystemColor | 20;

class TTypeList {
 public:
  TTypeList();
  virtual ~TTypeList();
  TTypeList(const TTypeList&) = delete;
  TTypeList& operator=(const TTypeList&) = delete;

  bool AllowAdd = true;
  bool AllowDelete = true;
  TTypeData* CurrentType() const { return currentType_; }
  int ScrollOffset[3] = {0, 0, 0};
  int MaxWidth[3] = {0, 0, 0};
  TTypeData* WidestType[3] = {nullptr, nullptr, nullptr};
  TFrToGrid* Grid() const { return grid_; }
  int UpdateCount = 0;
  TGridMetrics Metrics;
  ui::TColor BackColor = ui::clWindow, LineColor = ui::clBtnShadow, HeaderColor = ui::clBtnFace;
  TFocusObj Focus;
  TFromCombo* LastFrom = nullptr;
  TToCombo* LastTo = nullptr;

  // Events.
  std::function<void(TTypeList* sender, int section)> OnColResize;
  std::function<void(ui::TCanvas& canvas, const ui::TRect& rect, bool& handled, TFldDef* def, int colIndex,
                     TFromCombo* from, const ui::TRect& visible)> OnDrawSubtotalCell;
  std::function<void(ui::TCanvas& canvas, const ui::TRect& rect, const ui::TRect& visible, bool& handled, int section,
                     TFldDef* def, int colIndex, TTypeData* type)> OnDrawTotalCell;
  std::function<void(TToComboList* list, TToCombo* to)> OnToAdded;
  std::function<void(TFromComboList* list, TFromCombo* from)> OnFromAdded;
  std::function<void(TToComboList* list)> OnToDeleted;
  std::function<void(TFromComboList* list)> OnFromDeleted;
  std::function<void(TTypeList* sender, TFldCombo* combo, TFldDef* def)> OnValueChanged;
  // A typed value that changed: refuse it with accept := false; an empty error text names the value and field.
  std::function<void(TTypeList* sender, const base::Variant& oldValue, std::string& errorText, bool& accept,
                     TFldDef* def, TFldCombo* combo, const base::Variant& newValue)> OnValidate;
  std::function<void(TColSpec* col, TFldCombo* combo, bool& canEdit)> OnCanEdit;
  std::function<void(TTypeList* sender, TFldCombo* combo, TFldDef* def)> OnTotalChanged;

  // Types and rows. A type is made by the virtual CreateType (a subclass's type defines its fields in
  // DefineFields) and placed after the last one; entries are added through its FromList and each from
  // entry's AddTo. Between BeginUpdate and EndUpdate notifications, painting and row layout wait.
  TTypeData* AddType();
  int Count() const { return static_cast<int>(types_.size()); }
  TTypeData* Types(int i) const { return types_.at(static_cast<size_t>(i)).get(); }
  TTypeData* RowMap(int row) const;
  void Clear();
  void PlaceType(int index);
  void PlaceTypesFrom(int index);
  int LastRowOfAll() const { return types_.empty() ? 0 : types_.back()->LastRow(); }
  int TotalRows() const { return types_.empty() ? 0 : LastRowOfAll() + 1; }
  void RelayoutRows();
  void BeginUpdate() { ++UpdateCount; }
  void EndUpdate() {
    if (UpdateCount > 0) --UpdateCount;
  }
  bool IsUpdating() const { return UpdateCount > 0; }
  void SetCurrentType(TTypeData* type);
  void NextType();
  void PriorType();
  void FirstType();
  void LastType();

  // Notifications: the added and deleted events fire only while not updating; the others always.
  virtual void ToAdded(TToComboList* list, TToCombo* to);
  virtual void ToDeleted(TToComboList* list);
  virtual void FromAdded(TFromComboList* list, TFromCombo* from);
  virtual void FromDeleted(TFromComboList* list);
  virtual void ValueChanged(TFldCombo* combo, TFldDef* def);
  virtual void TotalChanged(TFldCombo* combo, TFldDef* def);
  virtual void Validate(const base::Variant& oldValue, const base::Variant& newValue, std::string& errorText,
                        bool& accept, TFldDef* def, TFldCombo* combo);
  virtual bool CanEdit(TColSpec* col, TFldCombo* combo);
  virtual void FormActivated(ui::TComponent* form) {}
  virtual void FormDeactivated(ui::TComponent* form);
  // The location lookup shared by the list's location editors, made on first use.
  virtual coreui::TFrmPopDrpSQLLookup* GetLookup();

  // Values.
  static double VarToFloatOrZero(const base::Variant& v);
  static std::string VarToTextOrEmpty(const base::Variant& v);
  static base::Variant VarToDateOrNull(const base::Variant& v);
  static std::string DisplayText(const base::Variant& v);
  static ui::TAlignment AlignmentOf(TFldType type);

  // Layout and painting.
  void ComputeMetrics();
  // The grid's canvas measures "W" otherwise than the metrics say; Remeasure takes the metrics and every
  // automatic column width again from it.
  bool MetricsStale() const;
  void Remeasure();
  void SetRowHeight(int h);
  void UpdateMaxWidth(TTypeData* type, int section);
  void ResetAllWidths();
  void ButtonRects(const ui::TRect& cell, ui::TRect& addRect, ui::TRect& deleteRect) const;
  void Invalidate();
  void InvalidateRow(int row);
  void InvalidateColumn(int section);
  void InvalidateCell(int section, int row);
  // Paints one section of one grid row; painting the focused cell places the in-place editor.
  void PaintCell(ui::TCanvas& canvas, const ui::TRect& rect, int row, int section);
  ui::TCanvas* GridCanvas() const;

  // Column resizing with the mouse.
  struct TResizeState {
    TColSpec* Col = nullptr;
    int Section = 0;
    bool Resizing = false;
    int LineTop = 0, LineBottom = 0, LineX = -1, StartX = 0, LimitLeft = 0, LimitRight = 0;
  } Resize;
  void ResizeMouseMove(ui::TComponent* sender, ui::TShiftState shift, int x, int y);
  void ResizeMouseUp(ui::TComponent* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
  void StartResize(int x);

  // Focus and editing.
  bool CanEditCell(TColSpec* col, TFldCombo* combo);
  bool CanEditFocused() { return CanEditCell(Focus.ColSpec, Focus.Combo); }
  ui::TWinControl* FocusedEditor() const;
  void AttachGrid(TFrToGrid* grid);
  void FocusChanged(TColSpec* oldCol, const ui::TRect& oldRect, TFldCombo* oldCombo);
  void PlaceEditor(const ui::TRect& oldRect);
  void HideEditor(ui::TWinControl* edit);
  void HideFocusedEditor();
  void TopLeftChanged(ui::TComponent* sender);
  // The edit in the focused cell is checked (number text, then OnValidate) and stored; false after an
  // error box, with the typed text left in the editor. Screens commit before they act on the entries.
  bool CommitEdit(bool& wasEditing);
  bool CommitOrRefocus();
  bool CommitEditOnly();
  void StoreEdit();
  bool HasChanged(base::Variant& oldValue, base::Variant& newValue);
  // Screens call it after their update action: the grid takes the focus and is repainted.
  void FocusGrid();
  void SyncCurrent();
  bool CurrentChanged();
  bool ClampFocus();
  void InvalidateCurrentRows();
  void ScrollIntoView();
  void MoveColumn(bool backward);
  void MoveRow(bool up);
  void MoveBlock(bool up);
  void GridKeyDown(ui::TComponent* sender, int& key, ui::TShiftState shift);
  void EditorKeyDown(ui::TComponent* sender, int& key, ui::TShiftState shift);
  void GridWheelUp(ui::TComponent* sender, ui::TShiftState shift, ui::TPoint pos, bool& handled);
  void GridWheelDown(ui::TComponent* sender, ui::TShiftState shift, ui::TPoint pos, bool& handled);
  void GridMouseDown(ui::TComponent* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
  void VertScrollEnded(ui::TComponent* sender);
  // An entry (with its to entries) is about to go: the focus and the remembered entries let go of it.
  void EntryRemoved(TFldCombo* entry);

 protected:
  virtual std::unique_ptr<TTypeData> CreateType() { return std::make_unique<TTypeData>(*this); }

 private:
  bool ShowEditError(std::string errorText, const base::Variant& newValue);
  void Wheel(bool up, bool& handled);
  void ReloadFocusedEditor();
  std::vector<std::unique_ptr<TTypeData>> types_;
  std::vector<TTypeData*> rowMap_;
  TTypeData* currentType_ = nullptr;
  TFrToGrid* grid_ = nullptr;
  ui::TOwned<coreui::TFrmPopDrpSQLLookup> lookup_;
};

}  // namespace inventory
