// The item inventory module's line table on the host screen's grid: columns by mode, read-only and
// blocked quantity cells, and the keys that toggle serialised quantities or append receipt lines.
#include <cmath>

#include "areas/inventory/posting/dm_item_inv.h"
#include "areas/items/chars/char_specs.h"
#include "areas/items/chars/char_sql_builders.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "core/ui/lookups/location_lookups.h"
#include "core/ui/lookups/popdrp_intfc.h"
#include "platform/base/strings.h"
#include "platform/db/data_source.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/text_metrics.h"

namespace inventory {

// Which pointers are set depends on the mode and on the fields of the line table; qty, for one,
// stays null in mode 2. Code that reads them has to allow for null.
struct TInvGridBinding {
  db::TDataSource source;
  ui::TDBGrid* grid = nullptr;
  ui::TGridColumn *qty = nullptr, *stock = nullptr, *onHand = nullptr, *cost = nullptr, *transitory = nullptr,
                  *location = nullptr, *reference = nullptr;
  // The location column's drop-down, made with the first grid and freed with the module.
  ui::TOwned<coreui::TFrmPopDrpItemLocLook> lookup;
  // Must run whenever the grid's columns are cleared or the grid is let go, or the pointers would
  // refer to columns that no longer exist.
  void ForgetColumns() { qty = stock = onHand = cost = transitory = location = reference = nullptr; }
};

namespace {

// Red 237, green 235, blue 233.
constexpr ui::TColor kReadOnlyGrey = 0xE9EBED;
// The refusal text in CheckQtyEditorRange spells this limit out, so the two have to change
// together.
constexpr double kMaxSpinQty = 999999999;

int SampleWidth(const std::string& sample) { return ui::TextWidthPx(ui::TFont(), sample + "W"); }

// The first reason that applies wins, so a transitory line with negative stock reads as
// transitory. Stock is rounded to the inventory decimals first: at two decimals -0.004 counts as 0
// and passes, while -0.01 is negative. The cell painter and the editing checks both use this
// function, which keeps the text shown and the lock in step.
std::string BlockedTextFor(bool blockTransitory, const std::string& nonIssue, double onHand,
                           const std::string& location) {
  if (blockTransitory && nonIssue == "T") return "<Transitory>";
  if (core::MathUtils().RoundHalfAway(core::GetDecimalSettings().GetInvQtyDecimals(), onHand) < 0)
    return "<Negative>";
  if (base::Trim(location).empty()) return "<Blank Location>";
  return "";
}

}  // namespace

ui::TDBGrid* TDmItemInv::Grid() const { return grid_ ? grid_->grid : nullptr; }
ui::TGridColumn* TDmItemInv::QtyColumn() const { return grid_ ? grid_->qty : nullptr; }
ui::TGridColumn* TDmItemInv::StockColumn() const { return grid_ ? grid_->stock : nullptr; }

// The handlers capture this module, so they must not outlive it. Passing null or a different grid
// takes them off the previous one; passing the same grid again simply replaces them.
void TDmItemInv::SetGrid(ui::TDBGrid* grid) {
  if (!grid_) grid_ = std::make_shared<TInvGridBinding>();
  TInvGridBinding& b = *grid_;
  if (b.grid && b.grid != grid) {
    b.grid->OnKeyDown = nullptr;
    b.grid->OnKeyPress = nullptr;
    b.grid->OnEditing = nullptr;
    b.grid->OnFocusedRowChanged = nullptr;
    b.grid->OnClick = nullptr;
    b.grid->OnCustomDrawCell = nullptr;
  }
  if (!grid) {
    // The drop-down is released while the location column is still known; after ForgetColumns
    // there would be nothing left to unbind.
    if (b.lookup && b.location && b.lookup->Binding()) b.lookup->Binding()->UnbindColumn(b.location);
    b.ForgetColumns();
    b.grid = nullptr;
    return;
  }
  b.grid = grid;
  grid->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { GridKeyDown(key, shift); };
  grid->OnKeyPress = [this](ui::TComponent*, char32_t& key) {
    ui::TDBGrid* g = Grid();
    if (!g || !g->FocusedColumn()) return;
    if (g->FocusedColumn() == QtyColumn()) {
      // Setting the key to 0 swallows the character. Digits, the point and backspace pass, so a
      // minus sign cannot be typed into a quantity.
      if (!(key >= U'0' && key <= U'9') && key != U'.' && key != U'\b') key = 0;
    } else if (key == U' ') {
      // A blank typed where only blanks precede the caret would start the value with a blank.
      ui::TCustomEdit* editor = g->InplaceEditor();
      const std::string before = editor ? editor->Text().substr(0, static_cast<size_t>(editor->SelStart())) : "";
      if (base::Trim(before).empty()) key = 0;
    }
  };
  grid->OnEditing = [this](ui::TDBGrid&, ui::TGridColumn* column, bool& allow) {
    if (column && column == QtyColumn() && QtyCellBlocked()) allow = false;
  };
  grid->OnFocusedRowChanged = [this](ui::TComponent*) { UpdateQtyReadOnly(); };
  // The serialised quantity column is created read-only, so the click itself has to flip the
  // value.
  grid->OnClick = [this](ui::TComponent*) {
    UpdateQtyReadOnly();
    ui::TDBGrid* g = Grid();
    if (g && g->FocusedColumn() == QtyColumn() && mode_ == 0 && HasSerial) ToggleSerialQty();
  };
}

void TDmItemInv::BindGrid(ui::TDBGrid* grid) {
  // Detaching first matters even when the same grid is bound again: it frees the drop-down from
  // the old location column before the columns are rebuilt.
  SetGrid(nullptr);
  SetGrid(grid);
  if (!grid) return;
  TInvGridBinding& b = *grid_;
  b.source.SetDataSet(&dxItemInv);
  grid->KeyFieldName = "UNO";
  grid->ShowGroupPanel = mode_ == 2;
  // In the entry modes grey is the ground colour of the whole grid, and the painters set in
  // BuildGridColumns turn the editable cells white.
  grid->SetColor(mode_ == 2 ? ui::clWindow : kReadOnlyGrey);
  // The grid is cut off from the table while its columns are replaced and reconnected once they
  // are complete.
  grid->SetDataSource(nullptr);
  BuildGridColumns();
  grid->SetDataSource(&b.source);
  UpdateQtyReadOnly();
}

// Expects SetGrid to have set a grid, which is used here without a check. Mode 0 lists existing
// stock where at most the quantity can be typed, mode 1 opens the receipt lines for entry, and any
// other mode shows stock with every column created read-only.
void TDmItemInv::BuildGridColumns() {
  TInvGridBinding& b = *grid_;
  ui::TDBGrid& grid = *b.grid;
  grid.BeginUpdate();
  grid.ClearColumns();
  b.ForgetColumns();
  const bool serial = HasSerial, factor = HasQtyFactor;
  // Returns null when the line table has no such field. The helpers below ignore a null column, so
  // the same column lists serve tables built with different fields.
  auto add = [&](const std::string& field, const std::string& caption, bool editable, bool visible = true,
                 ui::TColumnKind kind = ui::TColumnKind::ckText) -> ui::TGridColumn* {
    if (!dxItemInv.FindField(field)) return nullptr;
    ui::TGridColumn* column = grid.CreateColumn(field, caption, "col" + field);
    column->Kind = kind;
    column->ReadOnly = !editable;
    column->SetVisible(visible);
    column->SetWidth(SampleWidth(caption));
    return column;
  };
  // Called once a column has its caption, width and formats, so the host can adjust them. Footer
  // kinds and cell painters are assigned later and replace what the host set for those.
  auto created = [&](ui::TGridColumn* column) {
    if (column && OnColumnCreated) OnColumnCreated(*column, !column->ReadOnly);
  };
  auto sum = [](ui::TGridColumn* column) {
    if (column) column->FooterKind = ui::TSummaryKind::skSum;
  };
  auto number = [&](ui::TGridColumn* column) {
    if (!column) return;
    column->Alignment = ui::TAlignment::taRightJustify;
    column->HeaderAlignment = ui::TAlignment::taRightJustify;
    // The trailing blank keeps a right-aligned caption off the cell border; GetQtyCaption trims it
    // away again.
    column->SetCaption(column->Caption() + " ");
    core::GetDecimalSettings().SetInvQtyDisplayFormat(column);
    column->FooterFormat = column->DisplayFormat;
  };
  auto check = [](ui::TGridColumn* column, const char* on, const char* off) {
    if (!column) return;
    column->CheckedValue = on;
    column->UncheckedValue = off;
  };
  auto qtyColumn = [&](bool editable) {
    const bool spin = editable && UseSpinQty;
    b.qty = add("TRXN_QTY", Past + " Qty", editable, true, spin ? ui::TColumnKind::ckSpin : ui::TColumnKind::ckText);
    number(b.qty);
    if (spin) {
      b.qty->MinValue = 0;
      b.qty->MaxValue = kMaxSpinQty;
    }
  };
  auto charColumns = [&](bool editable) {
    if (!IncludeChars) return;
    for (items::TCharSpec* spec : LineCharSpecs()) {
      const std::string field = items::CharColumnName(spec->GetName());
      ui::TGridColumn* column = items::TCharUtil::CreateGridColumnForSpec(grid, *spec);
      column->SetFieldName(field);
      column->SetName("col" + field);
      column->SetCaption(spec->GetItemCaption(itemCode_));
      column->SetWidth(SampleWidth(column->Caption()));
      // Generated values stay closed unless AllowAutoSerialEdit is set. AllowCharEdit overrules
      // both: when it is off, typed and generated characteristics alike are read-only.
      bool canEdit = editable && AllowCharEdit && (!GeneratesValues(*spec) || AllowAutoSerialEdit);
      column->ReadOnly = !canEdit;
      if (spec->GetCharType() == items::TCharType::ctTable) {
        base::TStringList options;
        spec->AssignOptionsTo(options);
        column->PickList.clear();
        for (int i = 0; i < options.Count(); ++i) column->PickList.push_back(options.Strings(i));
      }
      created(column);
    }
  };

  if (mode_ == 0) {
    if (serial) {
      // A serialised line is either taken or not, so its quantity is a tick worth 1 or 0. It is
      // changed through ToggleSerialQty, not through an editor.
      b.qty = add("TRXN_QTY", Verb, false, true, ui::TColumnKind::ckCheck);
      check(b.qty, "1", "0");
    } else {
      qtyColumn(true);
    }
    created(b.qty);
    // Without a quantity factor this column still exists but is hidden, and GetQtyCaption then
    // falls through to the quantity column.
    b.stock = add("MULTI_QTY", Past + " Stock", false, factor);
    number(b.stock);
    created(b.stock);
    b.location = add("ITEMLOC", "Location", false);
    created(b.location);
    ui::TGridColumn* prim = add("PRIM_LOC", "Primary", false, true, ui::TColumnKind::ckCheck);
    check(prim, "T", "F");
    created(prim);
    b.transitory = add("NON_ISSUE", "Transitory", false, false);
    created(b.transitory);
    ui::TGridColumn* charQty = factor ? add("CHARQTY", "Char Qty", false) : nullptr;
    number(charQty);
    created(charQty);
    b.onHand = add("QTYOH", "Stock Qty", false, !serial);
    number(b.onHand);
    created(b.onHand);
    charColumns(false);
    ui::TGridColumn* proj = serial ? nullptr : add("PROJ_QTY", "Projected Qty", false);
    number(proj);
    created(proj);
    sum(b.qty);
    sum(b.stock);
    if (factor) sum(charQty);
    if (!serial) {
      sum(b.onHand);
      sum(proj);
    }
  } else if (mode_ == 1) {
    qtyColumn(!serial);
    created(b.qty);
    b.stock = add("MULTI_QTY", Past + " Stock", false, factor);
    number(b.stock);
    created(b.stock);
    // Cost and reference are created hidden but editable, so a host can reveal them in
    // OnColumnCreated. MissingValueColumn asks for them only while they are visible.
    b.cost = add("AVGCOST", "Cost", true, false);
    if (b.cost) {
      b.cost->SetWidth(SampleWidth("$1,000.00"));
      b.cost->Alignment = ui::TAlignment::taRightJustify;
    }
    created(b.cost);
    b.reference = add("TRXN_REFERENCE", "Reference", true, false);
    created(b.reference);
    b.location = add("ITEMLOC", "Location", true);
    if (b.location) {
      if (!b.lookup) {
        b.lookup.reset(ui::Create<coreui::TFrmPopDrpItemLocLook>(nullptr));
        b.lookup->SetDropDownOnNoMatch(true);
      }
      // The drop-down outlives a rebuild, so it is given the current item each time.
      b.lookup->SetItemCode(itemCode_);
      b.lookup->BindGridColumn(b.location);
    }
    created(b.location);
    ui::TGridColumn* rec = add("REC_LOC", "Receipt", false, true, ui::TColumnKind::ckCheck);
    check(rec, "T", "F");
    created(rec);
    b.transitory = add("NON_ISSUE", "Transitory", false, false);
    created(b.transitory);
    ui::TGridColumn* charQty = factor ? add("CHARQTY", "Char Qty", false) : nullptr;
    number(charQty);
    created(charQty);
    charColumns(true);
    // Left out for items with characteristics, where one location can fill several lines. Mode 2
    // below also shows it when the characteristics themselves are switched off.
    ui::TGridColumn* capacity = HasChars() ? nullptr : add("CAPICITY", "Capacity", false);
    number(capacity);
    created(capacity);
    sum(b.qty);
    sum(b.stock);
    if (factor) sum(charQty);
    sum(capacity);
  } else {
    b.location = add("ITEMLOC", "Location", false);
    created(b.location);
    for (auto [field, caption] : {std::pair<const char*, const char*>{"PRIM_LOC", "Primary"}, {"REC_LOC", "Receipt"}}) {
      ui::TGridColumn* column = add(field, caption, false, true, ui::TColumnKind::ckCheck);
      check(column, "T", "F");
      created(column);
    }
    b.transitory = add("NON_ISSUE", "Transitory", false, false);
    created(b.transitory);
    charColumns(false);
    ui::TGridColumn* charQty = factor ? add("CHARQTY", "Char Qty", false) : nullptr;
    number(charQty);
    created(charQty);
    b.onHand = add("QTYOH", "Stock Qty", false);
    number(b.onHand);
    created(b.onHand);
    ui::TGridColumn* capacity = (!IncludeChars || !HasChars()) ? add("CAPICITY", "Capacity", false) : nullptr;
    number(capacity);
    created(capacity);
    sum(charQty);
    sum(b.onHand);
  }
  // Runs after the host's hook, so a column the host has opened for editing is painted as editable
  // too.
  for (int i = 0; i < grid.ColumnCount(); ++i) {
    ui::TGridColumn* column = grid.Columns(i);
    if (!column->ReadOnly && mode_ != 2)
      column->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) { info.Color = ui::clWindow; };
  }
  // This replaces the painter from the loop above, so it has to paint the white ground itself.
  // Editable and check are captured as they are now; later changes of ReadOnly by
  // UpdateQtyReadOnly do not reach them, and a blocked row turns grey through its own text
  // instead.
  if (b.qty && mode_ == 0)
    b.qty->OnCustomDrawCell = [this, editable = !b.qty->ReadOnly, check = b.qty->Kind == ui::TColumnKind::ckCheck](ui::TDBGrid&, ui::TCellDrawInfo& info) {
      if (editable) info.Color = ui::clWindow;
      const base::Variant onHand = info.ValueOf("QTYOH");
      const std::string blocked =
          BlockedTextFor(BlockTransitoryRows, info.ValueOf("NON_ISSUE").AsString(),
                         onHand.IsNull() ? 0 : onHand.AsFloat(), info.ValueOf("ITEMLOC").AsString());
      if (!blocked.empty()) {
        info.Text = blocked;
        info.FontColor = ui::clRed;
        info.Color = kReadOnlyGrey;
      } else if (!info.Value.IsNull() && info.Value.AsFloat() == 0 && !check) {
        // A quantity of 0 is drawn as an empty cell. A tick cell is left alone, because 0 is its
        // unticked value.
        info.Text.clear();
      }
    };
  grid.ShowFooter = ShowFooter;
  grid.ShowIndicator = true;
  grid.EndUpdate();
}

std::string TDmItemInv::BlockedText() {
  if (mode_ != 0 || !dxItemInv.Active() || dxItemInv.IsEmpty()) return "";
  return BlockedTextFor(BlockTransitoryRows, dxItemInv.FieldByName("NON_ISSUE").AsString(), LineValue("QTYOH"),
                        dxItemInv.FieldByName("ITEMLOC").AsString());
}

// With a tick column, one blocked line anywhere closes the cell on all lines. ToggleSerialQty
// looks only at the current line's own text, so the other lines can still be ticked by key or
// click.
bool TDmItemInv::QtyCellBlocked() {
  if (mode_ != 0) return false;
  if (grid_ && grid_->qty && grid_->qty->Kind == ui::TColumnKind::ckCheck &&
      (AnyTransitory || AnyNegative || AnyBlankLocation))
    return true;
  return !BlockedText().empty();
}

// ReadOnly belongs to the column, not to the row, so it has to follow the current line: moving
// from a transitory line to a normal one switches it from true to false. Nothing is done when the
// flags report no blocked line, and the grid is notified only on a real change.
void TDmItemInv::UpdateQtyReadOnly() {
  if (!grid_ || !grid_->qty || mode_ != 0) return;
  if (!(AnyTransitory || AnyNegative || AnyBlankLocation)) return;
  const bool blocked = QtyCellBlocked();
  if (grid_->qty->Kind != ui::TColumnKind::ckCheck && grid_->qty->ReadOnly != blocked) {
    grid_->qty->ReadOnly = blocked;
    grid_->qty->PropertiesChanged();
  }
}

// A null quantity passes, since clearing the cell is allowed. 0 and 999,999,999 are both inside
// the range; -1 is refused by the exception.
void TDmItemInv::CheckQtyEditorRange(const db::TField& field) {
  ui::TGridColumn* qty = QtyColumn();
  if (!qty || qty->Kind != ui::TColumnKind::ckSpin || field.IsNull()) return;
  const double value = field.AsFloat();
  if (value < qty->MinValue || value > qty->MaxValue)
    throw EDMItemInvException(Past + " Qty must be between 0 and 999,999,999");
}

// The order of the list decides where the user is sent first, with the characteristics last. Zero
// counts as missing in a numeric field: with a quantity of 5 and a cost of 0 the cost column is
// returned if it is visible and editable, otherwise the search goes on to the location.
ui::TGridColumn* TDmItemInv::MissingValueColumn() {
  ui::TDBGrid* grid = Grid();
  if (!grid || !dxItemInv.Active() || dxItemInv.IsEmpty()) return nullptr;
  std::vector<std::string> required = {"TRXN_QTY", "AVGCOST", "ITEMLOC", "TRXN_REFERENCE"};
  for (items::TCharSpec* spec : LineCharSpecs()) required.push_back(items::CharColumnName(spec->GetName()));
  for (const std::string& name : required) {
    ui::TGridColumn* column = grid->ColumnByFieldName(name);
    db::TField* field = dxItemInv.FindField(name);
    if (!column || !field || !column->Visible() || column->ReadOnly) continue;
    const bool number = field->DataType() == db::TFieldType::ftFloat || field->DataType() == db::TFieldType::ftInteger;
    const bool empty = field->IsNull() || (number ? field->AsFloat() == 0 : base::Trim(field->AsString()).empty());
    if (empty) return column;
  }
  return nullptr;
}

// For serialised items the first serialised characteristic is preferred, then the first
// characteristic that has a column, then the location. Other items start at the quantity. The
// target can be null, which FocusColumn ignores.
void TDmItemInv::FocusAppendedLine() {
  ui::TDBGrid* grid = Grid();
  if (!grid) return;
  ui::TGridColumn* target = nullptr;
  if (HasSerial) {
    ui::TGridColumn* firstChar = nullptr;
    for (items::TCharSpec* spec : LineCharSpecs()) {
      ui::TGridColumn* column = grid->ColumnByFieldName(items::CharColumnName(spec->GetName()));
      if (!column) continue;
      if (!firstChar) firstChar = column;
      if (spec->GetSerialized()) {
        target = column;
        break;
      }
    }
    if (!target) target = firstChar ? firstChar : grid_->location;
  } else {
    target = grid_->qty;
  }
  FocusColumn(target);
}

void TDmItemInv::FocusColumn(ui::TGridColumn* column) {
  if (ui::TDBGrid* grid = Grid(); grid && column) grid->SetFocusedColumn(column);
}

std::string TDmItemInv::GetQtyCaption() const {
  if (ui::TGridColumn* stock = StockColumn(); stock && stock->Visible()) return base::Trim(stock->Caption());
  if (ui::TGridColumn* qty = QtyColumn(); qty && qty->Visible()) return base::Trim(qty->Caption());
  return "Qty";
}

// The pending edit is posted before the search moves off the line. If it cannot be posted, the
// result is false and no search takes place.
bool TDmItemInv::LocateLine(const std::string& fieldNames, const std::vector<base::Variant>& values,
                            unsigned options) {
  if (!dxItemInv.Active() || !PostPendingEdit()) return false;
  return dxItemInv.Locate(fieldNames, values, options);
}

bool TDmItemInv::LocateReceiptLocation() { return LocateLine("REC_LOC", {base::Variant(std::string("T"))}); }

bool TDmItemInv::ToggleSerialQty() {
  if (mode_ != 0 || !HasSerial || !dxItemInv.Active() || dxItemInv.IsEmpty() || !BlockedText().empty())
    return false;
  // An open editor holds a value of its own, so the table is not changed underneath it.
  if (Grid() && Grid()->InplaceEditor()) return false;
  // Null and 0 both count as unticked. Unticking writes null rather than 0.
  const bool on = !dxItemInv.FieldByName("TRXN_QTY").IsNull() && LineValue("TRXN_QTY") != 0;
  if (!dxItemInv.IsEditing()) dxItemInv.Edit();
  if (on) dxItemInv.FieldByName("TRXN_QTY").SetValue(base::Variant::Null());
  else dxItemInv.FieldByName("TRXN_QTY").SetAsFloat(1);
  dxItemInv.Post();
  return true;
}

// A key set to 0 is used up here; one left as it is goes on to the grid's own handling.
void TDmItemInv::GridKeyDown(int& key, unsigned shift) {
  using namespace ui::vk;
  ui::TDBGrid* grid = Grid();
  if (!grid || !dxItemInv.Active()) return;
  const bool inQty = grid->FocusedColumn() && grid->FocusedColumn() == QtyColumn();
  switch (key) {
    case Delete:
      // Clears the quantity to null, not 0. In other columns, or on a blocked cell, Delete is left
      // to the grid.
      if (inQty && !dxItemInv.IsEmpty() && !dxItemInv.FieldByName("TRXN_QTY").IsNull() && !QtyCellBlocked()) {
        if (!dxItemInv.IsEditing()) dxItemInv.Edit();
        dxItemInv.FieldByName("TRXN_QTY").SetValue(base::Variant::Null());
        key = 0;
      }
      return;
    case Down:
      if (mode_ == 1 && shift == 0) {
        // Posted first so that the position and count below describe the table as it stands
        // afterwards. With three lines, Down on the third appends a fourth, while on the second it
        // is left to the grid; a modifier key also leaves it there.
        PostPendingEdit();
        const bool last = dxItemInv.IsEmpty() || dxItemInv.RecNo() >= dxItemInv.RecordCount();
        if (last) {
          AppendLine();
          key = 0;
        }
      }
      return;
    case Up:
    case Prior:
      UpdateQtyReadOnly();
      return;
    case Space:
    case Return:
      if (inQty && mode_ == 0 && HasSerial && !grid->InplaceEditor()) {
        if (ToggleSerialQty()) key = 0;
        // Returns even when nothing was toggled, so that Return on a serialised quantity never
        // falls into the posting branch below.
        return;
      }
      // Only Return finishes a pending edit; Space outside a serialised quantity cell passes
      // through to be typed.
      if (key == Return && dxItemInv.IsEditing()) {
        grid->HideEditor();
        PostPendingEdit();
        key = 0;
      }
      return;
    default: return;
  }
}

}  // namespace inventory
