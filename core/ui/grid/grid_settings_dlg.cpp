/*
 * Lets the user customize a live grid from a floating window: one page edits the grid's own
 * properties in an inspector, the other lists its columns for renaming, sorting, hiding,
 * reordering and closer inspection. Edits go straight to the grid, with no separate apply step.
 * Getters and setters under property names describe what can be edited, a property list picks and
 * captions the ones shown, and an edited row finds its setter again by name. The column entries
 * and the tree's top nodes run in parallel by index, so a reorder rebuilds the tree. The grid is
 * set first, then the window is shown; deactivating it settles pending group panel and summary
 * changes before hiding.
 */
#include "core/ui/grid/grid_settings_dlg.h"

#include <algorithm>

#include "core/ui/screens/draw_utils.h"
#include "core/ui/grid/dx_grid_util.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/strings.h"
#include "platform/db/fields.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

namespace {

// The order must follow TSummaryKind: SummaryName indexes this list by the enum's value and
// SummaryOf casts the index back. The list is also the pick list of the summary row.
const std::vector<std::string> kSummaryNames = {"None", "Sum", "Min", "Max", "Count", "Average"};
const std::vector<std::string> kAlignmentNames = {"taLeftJustify", "taRightJustify", "taCenter"};

// Flags travel as "T" and "F" in both the check rows of the inspector and the Visible cells of the
// list; any text other than T reads back as false.
std::string FlagText(bool v) { return v ? "T" : "F"; }
bool FlagOf(const std::string& text) { return base::SameText(base::Trim(text), "T"); }

std::string SummaryName(ui::TSummaryKind kind) { return kSummaryNames.at(static_cast<size_t>(kind)); }
// Unknown or empty text gives skNone, so a bad pick removes a summary and does not raise an error.
ui::TSummaryKind SummaryOf(const std::string& text) {
  for (size_t i = 0; i < kSummaryNames.size(); ++i)
    if (base::SameText(kSummaryNames[i], base::Trim(text))) return static_cast<ui::TSummaryKind>(i);
  return ui::TSummaryKind::skNone;
}

std::string AlignmentName(ui::TAlignment a) {
  switch (a) {
    case ui::TAlignment::taRightJustify: return kAlignmentNames[1];
    case ui::TAlignment::taCenter: return kAlignmentNames[2];
    default: return kAlignmentNames[0];
  }
}
// Text that names neither right nor centre falls back to left, the same default AlignmentName
// uses.
ui::TAlignment AlignmentOf(const std::string& text) {
  if (base::SameText(text, kAlignmentNames[1])) return ui::TAlignment::taRightJustify;
  if (base::SameText(text, kAlignmentNames[2])) return ui::TAlignment::taCenter;
  return ui::TAlignment::taLeftJustify;
}

std::string FontText(const ui::TFont& font) { return font.Name + ", " + std::to_string(font.Size); }

std::string SortText(const ui::TGridColumn& column) {
  switch (column.SortOrder()) {
    case ui::TSortOrder::soAscending: return "Up";
    case ui::TSortOrder::soDescending: return "Down";
    default: return "";
  }
}

}  // namespace

// Builds the controls in code and wires their events to the methods below. No grid is attached
// yet, so the inspectors and the column list stay empty until SetGrid and ShowSettings run.
TFrmGridSettings::TFrmGridSettings(ui::TComponent* owner) : ui::TForm(owner) {
  SetCaption("Customize Grid");
  SetBorderStyle(ui::TFormBorderStyle::bsSizeToolWin);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 513, 308);
  ui::TFont font = Font();
  font.Name = "Arial";
  SetFont(font);

  pcMain = new ui::TPageControl(this);
  pcMain->SetName("pcMain");
  pcMain->SetParent(this);
  pcMain->SetAlign(ui::TAlign::alClient);
  tsGrid = pcMain->AddPage("Grid", "tsGrid");
  tsColumns = pcMain->AddPage("Columns", "tsColumns");
  inspGrid = new ui::TInspector(this);
  inspGrid->SetName("inspGrid");
  inspGrid->SetParent(tsGrid);
  inspGrid->SetAlign(ui::TAlign::alClient);

  pnlColTop = new ui::TPanel(this);
  pnlColTop->SetName("pnlColTop");
  pnlColTop->SetParent(tsColumns);
  pnlColTop->SetBounds(0, 0, tsColumns->Width(), 30);
  pnlColTop->SetAlign(ui::TAlign::alTop);
  pnlColTop->BevelOuter = ui::TBevelCut::bvNone;
  btnBestFit = new ui::TButton(this);
  btnBestFit->SetName("btnBestFit");
  btnBestFit->SetParent(pnlColTop);
  btnBestFit->SetCaption("Apply Best Column Widths");
  btnBestFit->SetBounds(4, 3, 150, 24);
  // Stays disabled until SetGrid receives a grid.
  btnBestFit->SetEnabled(false);
  btnShowColProps = new ui::TButton(this);
  btnShowColProps->SetName("btnShowColProps");
  btnShowColProps->SetParent(pnlColTop);
  btnShowColProps->SetCaption("Show Additional Column Properties");
  btnShowColProps->SetBounds(160, 3, 200, 24);

  pnlColProps = new ui::TPanel(this);
  pnlColProps->SetName("pnlColProps");
  pnlColProps->SetParent(tsColumns);
  pnlColProps->SetBounds(tsColumns->Width() - ColPropsMinWidth, 30, ColPropsMinWidth, tsColumns->Height() - 30);
  pnlColProps->SetAlign(ui::TAlign::alRight);
  pnlColProps->BevelOuter = ui::TBevelCut::bvNone;
  pnlColPropsTitle = new ui::TPanel(this);
  pnlColPropsTitle->SetName("pnlColPropsTitle");
  pnlColPropsTitle->SetParent(pnlColProps);
  pnlColPropsTitle->SetBounds(0, 0, pnlColProps->Width(), 24);
  pnlColPropsTitle->SetAlign(ui::TAlign::alTop);
  lblColumnName = new ui::TLabel(this);
  lblColumnName->SetName("lblColumnName");
  lblColumnName->SetParent(pnlColPropsTitle);
  lblColumnName->SetAlign(ui::TAlign::alLeft);
  lblColumnProperties = new ui::TLabel(this);
  lblColumnProperties->SetName("lblColumnProperties");
  lblColumnProperties->SetParent(pnlColPropsTitle);
  lblColumnProperties->SetCaption("Column Properties");
  lblColumnProperties->SetAlign(ui::TAlign::alLeft);
  btnHideColProps = new ui::TButton(this);
  btnHideColProps->SetName("btnHideColProps");
  btnHideColProps->SetParent(pnlColPropsTitle);
  btnHideColProps->SetCaption("Hide Additional Column Properties");
  btnHideColProps->SetAlign(ui::TAlign::alRight);
  inspColumn = new ui::TInspector(this);
  inspColumn->SetName("inspColumn");
  inspColumn->SetParent(pnlColProps);
  inspColumn->SetAlign(ui::TAlign::alClient);
  inspColumn->SetVisible(false);

  splColProps = new ui::TSplitter(this);
  splColProps->SetName("splColProps");
  splColProps->SetParent(tsColumns);
  splColProps->SetAlign(ui::TAlign::alRight);
  splColProps->MinSize = ColPropsMinWidth;
  // The panel's width decides whether the properties are open: at ColPropsMinWidth it counts as
  // closed, and one pixel more shows the inspector and fills it for the focused column.
  splColProps->OnMoved = [this](ui::TComponent*) {
    inspColumn->SetVisible(pnlColProps->Width() > ColPropsMinWidth);
    if (inspColumn->Visible()) InspectColumn();
  };

  tlColumns = new ui::TTreeList(this);
  tlColumns->SetName("tlColumns");
  tlColumns->SetParent(tsColumns);
  tlColumns->SetAlign(ui::TAlign::alClient);
  tlColumns->AddColumn("Column", {}, 120);
  tlColumns->AddColumn("Caption", {}, 120);
  tlColumns->AddColumn("Sort", {}, 40);
  tlColumns->AddColumn("Visible", {}, 40);
  // Of the four columns, Caption alone is typed into. Sort and Visible are read-only for the cell
  // editor because a mouse click changes them, in tlColumnsMouseUp.
  tlColumns->Columns[clnColumn].ReadOnly = true;
  tlColumns->Columns[clnColumn].Color = ui::clBtnFace;
  tlColumns->Columns[clnSort].ReadOnly = true;
  tlColumns->Columns[clnSort].Alignment = ui::TAlignment::taCenter;
  tlColumns->Columns[clnVisible].ReadOnly = true;
  tlColumns->Columns[clnVisible].MinWidth = 16;
  tlColumns->ColumnsChanged();

  tmrDrag = new ui::TTimer(this);
  tmrDrag->SetName("tmrDrag");
  // A press on the Column cell must last this many milliseconds before it becomes a drag; a
  // shorter one remains a click.
  tmrDrag->SetInterval(250);
  tmrDrag->SetEnabled(false);

  btnBestFit->OnClick = [this](ui::TComponent*) { btnBestFitClick(); };
  btnShowColProps->OnClick = [this](ui::TComponent*) { btnShowColPropsClick(); };
  btnHideColProps->OnClick = [this](ui::TComponent*) { btnHideColPropsClick(); };
  tmrDrag->OnTimer = [this](ui::TComponent*) { tmrDragTimer(); };
  tlColumns->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton b, ui::TShiftState s, int x, int y) {
    tlColumnsMouseDown(b, s, x, y);
  };
  tlColumns->OnMouseUp = [this](ui::TComponent*, ui::TMouseButton b, ui::TShiftState s, int x, int y) {
    tlColumnsMouseUp(b, s, x, y);
  };
  tlColumns->OnEdited = [this](ui::TTreeList&, ui::TTreeListNode* node, int column) { tlColumnsEdited(node, column); };
  tlColumns->OnCustomDrawCell = [this](ui::TTreeList&, ui::TCanvas& canvas, ui::TTreeListNode* node, int column,
                                       const ui::TRect& rect, bool& defaultDraw) {
    tlColumnsCustomDrawCell(canvas, node, column, rect, defaultDraw);
  };
  tlColumns->OnFocusedNodeChanged = [this](ui::TTreeList&, ui::TTreeListNode* node) {
    tlColumnsFocusedNodeChanged(node);
  };
  inspGrid->OnEdited = [this](ui::TInspector&, int row) { inspGridEdited(row); };
  inspColumn->OnEdited = [this](ui::TInspector&, int row) { inspColumnEdited(row); };
  inspGrid->OnButtonClick = [this](ui::TInspector& inspector, int row, int) {
    // Colours are chosen in the colour dialog.
    if (inspector.Rows(row).Name != "Color" || !grid_) return;
    // The Color offer has no setter, so its row is read-only text and this dialog is the way to
    // change the value.
    ui::TColorDialog dialog;
    dialog.Color = grid_->Color();
    if (!dialog.Execute()) return;
    grid_->SetColor(dialog.Color);
    // Rebuilds the rows so that the Color row shows the number just chosen.
    InspectGrid();
  };
  OnDeactivate = [this](ui::TComponent*) { HideSettings(); };
}

// The list decides which offers get a row and under what caption; an empty caption keeps the
// property name. The order of the rows comes from GridOffers, not from here. Options and OptionsEx
// are marked hidden, so their category rows exist but are not seen.
void TFrmGridSettings::DefineGridProps() {
  GridProps = {{"ShowGroupPanel", "Show Group Panel"}, {"ShowHeader", "Show Header"},
               {"ShowSummaryFooter", "Show Footer"},   {"ShowGrid", "Show Grid Line"},
               {"HeaderFont", "Header Font"},          {"Font", ""},
               {"HeaderColor", "Header Color"},        {"Color", ""},
               {"Options", "", false},                 {"egoAutoWidth", "Auto Column Width"},
               {"OptionsEx", "", false},               {"egoAutoSearch", "Auto Search"}};
}

// Rebuilt for the column at hand, because the summary row appears just for columns that pass
// CanHaveSummary.
void TFrmGridSettings::DefineColumnProps(ui::TGridColumn& column) {
  ColumnProps.clear();
  if (CanHaveSummary(column)) ColumnProps.push_back({"SummaryFooterType", "Summary Type"});
  ColumnProps.push_back({"Width", ""});
  ColumnProps.push_back({"Font", ""});
  ColumnProps.push_back({"HeaderAlignment", "Header Alignment"});
  ColumnProps.push_back({"Alignment", ""});
}

// Leaves out the group panel, header, footer and auto search switches, so this variant gives no
// row to change them.
void TFrmGridSettingsLimited::DefineGridProps() {
  GridProps = {{"ShowGrid", "Show Grid Line"},   {"HeaderFont", "Header Font"}, {"Font", ""},
               {"HeaderColor", "Header Color"},  {"Color", ""},              {"Options", "", false},
               {"egoAutoWidth", "Auto Column Width"}};
}

// Offers no summary type, whatever the column's data.
void TFrmGridSettingsLimited::DefineColumnProps(ui::TGridColumn&) {
  ColumnProps = {{"Width", ""}, {"Font", ""}, {"HeaderAlignment", "Header Alignment"}, {"Alignment", ""}};
}

// The grid model has no header font or colour, and its columns no font of their own: those names find no
// property and show no row.
std::vector<TFrmGridSettings::TOfferedProp> TFrmGridSettings::GridOffers() {
  using K = ui::TInspectorRowKind;
  // The getters and setters capture this pointer by value, so a list built for one grid keeps
  // addressing that grid. InspectGrid builds the list anew each time it fills the rows.
  ui::TDBGrid* g = grid_;
  // Makes a check box offer out of a bool member of the grid, reading and writing it through the
  // member pointer.
  auto flag = [g](const char* name, bool ui::TDBGrid::*member) {
    return TOfferedProp{name, K::irCheck, [g, member] { return FlagText(g->*member); },
                        [g, member](const std::string& v) { g->*member = FlagOf(v); }, {}};
  };
  // ReadOnly and RowHeight are offered here but named in neither DefineGridProps, so they get no
  // row. Text that is no number leaves RowHeight as it was, and a number below 1 becomes 1.
  return {flag("ShowGroupPanel", &ui::TDBGrid::ShowGroupPanel),
          flag("ShowHeader", &ui::TDBGrid::ShowHeader),
          {"ShowSummaryFooter", K::irCheck, [g] { return FlagText(g->ShowFooter); },
           [g](const std::string& v) { g->ShowFooter = FlagOf(v); }, {}},
          flag("ShowGrid", &ui::TDBGrid::ShowGrid),
          {"Font", K::irText, [g] { return FontText(g->Font()); }, nullptr, {}},
          {"Color", K::irButton, [g] { return std::to_string(g->Color()); }, nullptr, {}},
          {"Options", K::irCategory, [] { return std::string(); }, nullptr, {}},
          flag("egoAutoWidth", &ui::TDBGrid::AutoWidth),
          {"OptionsEx", K::irCategory, [] { return std::string(); }, nullptr, {}},
          flag("egoAutoSearch", &ui::TDBGrid::IncSearch),
          flag("ReadOnly", &ui::TDBGrid::ReadOnly),
          {"RowHeight", K::irSpin, [g] { return std::to_string(g->RowHeight); },
           [g](const std::string& v) { g->RowHeight = std::max(1, base::StrToIntDef(v, g->RowHeight)); }, {}}};
}

std::vector<TFrmGridSettings::TOfferedProp> TFrmGridSettings::ColumnOffers(ui::TGridColumn& column) {
  using K = ui::TInspectorRowKind;
  ui::TGridColumn* c = &column;
  // The footer kind and the alignments are plain fields, so their setters must announce the change
  // themselves.
  auto changed = [c] { c->PropertiesChanged(); };
  // Caption is offered but not listed by DefineColumnProps; it is edited in the column list
  // instead. A Width of "-5" becomes 0, and text that is no number keeps the present width.
  return {{"Caption", K::irText, [c] { return c->Caption(); }, [c](const std::string& v) { c->SetCaption(v); }, {}},
          {"SummaryFooterType", K::irPickList, [c] { return SummaryName(c->FooterKind); },
           [c, changed](const std::string& v) {
             c->FooterKind = SummaryOf(v);
             changed();
           },
           kSummaryNames},
          {"Width", K::irSpin, [c] { return std::to_string(c->Width()); },
           [c](const std::string& v) { c->SetWidth(std::max(0, base::StrToIntDef(v, c->Width()))); }, {}},
          {"HeaderAlignment", K::irPickList, [c] { return AlignmentName(c->HeaderAlignment); },
           [c, changed](const std::string& v) {
             c->HeaderAlignment = AlignmentOf(v);
             changed();
           },
           kAlignmentNames},
          {"Alignment", K::irPickList, [c] { return AlignmentName(c->Alignment); },
           [c, changed](const std::string& v) {
             c->Alignment = AlignmentOf(v);
             changed();
           },
           kAlignmentNames}};
}

// Each listed name shows once, captioned as the list says; entries marked hidden keep their row hidden.
void TFrmGridSettings::FillInspector(ui::TInspector& inspector, TPropList& list,
                                     const std::vector<TOfferedProp>& props) {
  // Works in three passes: add a row per listed offer, tie the rows to their list entries while
  // hiding them, then show those whose entry is visible.
  inspector.ClearRows();
  for (const TOfferedProp& prop : props) {
    auto entry = std::find_if(list.begin(), list.end(), [&](const TPropRec& r) { return r.Name == prop.Name; });
    if (entry == list.end() || entry->Accepted) continue;
    // Marks the entry as used, so a second offer of the same name adds no second row. The mark is
    // cleared again below, which lets the list be reused for another fill.
    entry->Accepted = true;
    ui::TInspectorRow row;
    row.Name = prop.Name;
    row.Caption = prop.Name;
    row.Kind = prop.Kind;
    // An offer without a setter can be looked at but not typed into.
    row.ReadOnly = !prop.Set;
    row.PickList = prop.PickList;
    row.Value = prop.Get();
    inspector.AddRow(std::move(row));
  }
  for (TPropRec& entry : list) {
    entry.Accepted = false;
    entry.Row = -1;
  }
  for (int i = 0; i < inspector.RowCount(); ++i) {
    ui::TInspectorRow& row = inspector.Rows(i);
    for (TPropRec& entry : list) {
      // At this point the row's caption still holds the property name, which is what links it to
      // its entry. The display caption may replace it only after the match; the Name stays
      // unchanged for ApplyEdit.
      if (row.Caption != entry.Name) continue;
      if (!entry.Caption.empty()) row.Caption = entry.Caption;
      row.Visible = false;
      entry.Row = i;
    }
  }
  for (const TPropRec& entry : list)
    if (entry.Visible && entry.Row >= 0) inspector.Rows(entry.Row).Visible = true;
}

// Finds the setter by the row's name, not by its position, since offers without a list entry have
// no row and the two indexes differ. Offers without a setter are passed over.
void TFrmGridSettings::ApplyEdit(ui::TInspector& inspector, int row, const std::vector<TOfferedProp>& props) {
  const std::string& name = inspector.Rows(row).Name;
  for (const TOfferedProp& prop : props)
    if (prop.Name == name && prop.Set) prop.Set(inspector.RowValue(row).AsString());
}

// Refills the rows from the grid's present values; without a grid the inspector is emptied.
void TFrmGridSettings::InspectGrid() {
  if (!grid_) {
    inspGrid->ClearRows();
    return;
  }
  DefineGridProps();
  gridOffers_ = GridOffers();
  FillInspector(*inspGrid, GridProps, gridOffers_);
}

// Makes the focused node's column the inspected one and fills its rows. Without a focused node the
// inspector and the name label are cleared, and inspected_ becomes null so that later checks do
// nothing.
void TFrmGridSettings::InspectColumn() {
  ui::TTreeListNode* node = tlColumns->FocusedNode();
  auto* column = node ? static_cast<ui::TGridColumn*>(node->Data) : nullptr;
  inspected_ = column;
  if (!column) {
    inspColumn->ClearRows();
    lblColumnName->SetCaption("");
    return;
  }
  // The summary type the column has now is the baseline that CheckSummary and inspColumnEdited
  // compare with and go back to.
  inspectedSummary_ = column->FooterKind;
  DefineColumnProps(*column);
  columnOffers_ = ColumnOffers(*column);
  FillInspector(*inspColumn, ColumnProps, columnOffers_);
  lblColumnName->SetCaption(node->Texts(clnColumn));
}

// The edit may have switched the group panel, which has to clear the grouping at once.
void TFrmGridSettings::inspGridEdited(int row) {
  ApplyEdit(*inspGrid, row, gridOffers_);
  CheckGroupPanel();
}

void TFrmGridSettings::inspColumnEdited(int row) {
  if (!inspected_) return;
  const ui::TSummaryKind before = inspectedSummary_;
  ApplyEdit(*inspColumn, row, columnOffers_);
  // The setter has already changed the column's type: take it back through the summary check.
  const ui::TSummaryKind wanted = inspected_->FooterKind;
  // SetColumnSummary returns early when the type is already the wanted one, so the old type must
  // be put back first. Going from None to Sum: the setter stored Sum, this line restores None, and
  // the call then sets Sum together with the footers.
  inspected_->FooterKind = before;
  SetColumnSummary(*inspected_, wanted);
  // Reads the type back rather than taking the wanted one, because SetColumnSummary may have
  // refused the change.
  inspectedSummary_ = inspected_->FooterKind;
  // A summary change can switch the grid's footer on or off, which the Show Footer row has to
  // reflect.
  InspectGrid();
  const int index = static_cast<int>(std::find_if(offered_.begin(), offered_.end(),
                                                  [this](const TOfferedColumn& o) { return o.Column == inspected_; }) -
                                     offered_.begin());
  if (index < OfferedCount()) RefreshColumnNode(index);
}

// Settles a summary type that changed without passing through SetColumnSummary. It uses the same
// restore-then-set sequence as inspColumnEdited and does nothing when the type still equals the
// baseline.
void TFrmGridSettings::CheckSummary() {
  if (!inspected_ || inspected_->FooterKind == inspectedSummary_) return;
  const ui::TSummaryKind wanted = inspected_->FooterKind;
  inspected_->FooterKind = inspectedSummary_;
  SetColumnSummary(*inspected_, wanted);
  inspectedSummary_ = inspected_->FooterKind;
  InspectGrid();
}

void TFrmGridSettings::SetGrid(ui::TDBGrid* grid) {
  grid_ = grid;
  // Dropped before the list is refilled, so that the focus change this causes does not check a
  // column of the previous grid.
  inspected_ = nullptr;
  btnBestFit->SetEnabled(grid_ != nullptr);
  FillOffered();
}

// Decides whether a column appears in the list. The filter event runs after the excluded fields,
// so it has the last word.
bool TFrmGridSettings::IsColumnOffered(ui::TGridColumn& column) {
  bool offered = true;
  if (ExcludedFields) {
    // The field name is trimmed and put in upper case before the exact comparison, so entries of
    // ExcludedFields must already be in that form to match.
    const std::string field = base::UpperCase(base::Trim(column.FieldName()));
    offered = std::find(ExcludedFields->begin(), ExcludedFields->end(), field) == ExcludedFields->end();
  }
  if (OnFilterColumn) OnFilterColumn(*this, column, offered);
  return offered;
}

void TFrmGridSettings::FillOffered() {
  offered_.clear();
  if (grid_) {
    std::vector<ui::TGridColumn*> columns;
    for (int i = 0; i < grid_->ColumnCount(); ++i) columns.push_back(grid_->Columns(i));
    // The list must start in the grid's column order, because drag and drop turns entry positions
    // back into column indexes.
    std::sort(columns.begin(), columns.end(), [](auto* a, auto* b) { return a->Index() < b->Index(); });
    for (ui::TGridColumn* column : columns)
      if (IsColumnOffered(*column)) offered_.push_back({column->DisplayCaption(), column});
  }
  FillColumnList();
}

// Rewrites one tree node from the entry at the same index; an index without a node is ignored.
// Node Data holds the column itself, which drawing, inspecting and the mouse handlers rely on.
void TFrmGridSettings::RefreshColumnNode(int index) {
  if (index < 0 || index >= tlColumns->TopCount()) return;
  ui::TTreeListNode* node = tlColumns->TopNodes(index);
  const TOfferedColumn& entry = offered_.at(static_cast<size_t>(index));
  node->Data = entry.Column;
  // This text is the display caption taken when the entries were filled, while the next cell reads
  // the column's caption afresh. After renaming a column the user thus still sees the name it had
  // until the next refill.
  node->SetValue(clnColumn, entry.Caption);
  node->SetValue(clnCaption, entry.Column->Caption());
  node->SetValue(clnSort, SortText(*entry.Column));
  node->SetValue(clnVisible, FlagText(entry.Column->Visible()));
}

// Rebuilds all nodes from offered_, keeping node i for entry i. The inspected column is forgotten
// along with the old nodes, and the focus goes to the first entry.
void TFrmGridSettings::FillColumnList() {
  tlColumns->Clear();
  inspected_ = nullptr;
  for (size_t i = 0; i < offered_.size(); ++i) {
    tlColumns->AddRoot();
    RefreshColumnNode(static_cast<int>(i));
  }
  // The Column and Caption columns take the width of their widest text.
  for (int c : {clnColumn, clnCaption}) {
    int width = TextWidthForFont(tlColumns->Font(), tlColumns->Columns[static_cast<size_t>(c)].Caption);
    for (ui::TTreeListNode* node : tlColumns->AllNodes())
      width = std::max(width, TextWidthForFont(tlColumns->Font(), node->Texts(c)));
    tlColumns->Columns[static_cast<size_t>(c)].Width = width + 12;
  }
  tlColumns->ColumnsChanged();
  if (tlColumns->TopCount() > 0) tlColumns->SetFocusedNode(tlColumns->TopNodes(0));
}

// The column being left has its summary settled first, since InspectColumn overwrites both the
// inspected column and its baseline.
void TFrmGridSettings::tlColumnsFocusedNodeChanged(ui::TTreeListNode*) {
  CheckSummary();
  if (ColumnsPageActive() && inspColumn->Visible()) InspectColumn();
}

// Puts the window at the form's lower right corner, pulled back inside the work area. With the
// form's bottom at 1000, a height of 308 and a work area ending at 1040, the top moves from 1000
// to 732.
void TFrmGridSettings::PlaceBesideForm(const ui::TForm& form) {
  ui::TRect work;
  GetWorkAreaRect(work);
  int top = form.Top() + form.Height();
  if (top + Height() > work.Bottom) top = work.Bottom - Height();
  int left = form.Left() + form.Width();
  if (left + Width() > work.Right) left = work.Right - Width();
  SetPosition(ui::TPosition::poDesigned);
  SetBounds(left, top, Width(), Height());
}

void TFrmGridSettings::ShowSettings() {
  // Remembers the group panel's state on opening, so that CheckGroupPanel reacts to changes made
  // from here on and not to the state it found.
  if (grid_) groupPanelSeen_ = grid_->ShowGroupPanel;
  InspectGrid();
  FillOffered();
  if (ColumnsPageActive() && inspColumn->Visible()) InspectColumn();
  Show();
}

// The page is switched before ShowSettings, which fills the column inspector only if the Columns
// page is active.
void TFrmGridSettings::ShowColumnsPage() {
  pcMain->SetActivePage(tsColumns);
  ShowSettings();
}

// The two checks need the grid and the inspected column, so they run before the rows and the
// pointer are cleared. A drag in progress is dropped as well.
void TFrmGridSettings::HideSettings() {
  CheckGroupPanel();
  CheckSummary();
  inspGrid->ClearRows();
  inspColumn->ClearRows();
  inspected_ = nullptr;
  EndColumnDrag();
  Hide();
}

// Clears the grouping whenever the group panel was switched, on or off, and then takes the new
// state as seen, so a repeated call does nothing.
void TFrmGridSettings::CheckGroupPanel() {
  if (!grid_ || grid_->ShowGroupPanel == groupPanelSeen_) return;
  grid_->ClearGrouping();
  groupPanelSeen_ = grid_->ShowGroupPanel;
}

// A summary needs a grid with a key field and sorting allowed, and a column bound to a field of a
// number or date type. A column without a field is refused.
bool TFrmGridSettings::CanHaveSummary(const ui::TGridColumn& column) const {
  if (!grid_ || base::Trim(grid_->KeyFieldName).empty() || !grid_->AllowSort) return false;
  const db::TField* field = column.Field();
  return field && TDxGridUtil::IsNumberOrDateType(field->DataType());
}

// Changes a column's summary together with everything that depends on it: the footers and the
// grid's summary items. Nothing happens if the column cannot have a summary or already has this
// type.
void TFrmGridSettings::SetColumnSummary(ui::TGridColumn& column, ui::TSummaryKind kind) {
  if (!CanHaveSummary(column) || column.FooterKind == kind) return;
  grid_->BeginUpdate();
  grid_->FullCollapse();
  column.FooterKind = kind;
  column.PropertiesChanged();
  if (kind != ui::TSummaryKind::skNone) {
    grid_->ShowFooter = true;
    grid_->ShowGroupFooters = true;
    TDxGridUtil::SetSummaryItemKind(*grid_, column, kind, column.FooterFormat);
  } else {
    // The column's own type is already None here, so this asks whether some other column still has
    // a summary.
    bool any = false;
    for (int i = 0; i < grid_->ColumnCount(); ++i)
      any = any || grid_->Columns(i)->FooterKind != ui::TSummaryKind::skNone;
    // With the last summary gone, both kinds of footer are hidden and the group footer types and
    // summary items are emptied. If others remain, the footers stay and just this column's item,
    // when there is one, is set to None.
    if (!any) {
      grid_->ShowFooter = false;
      grid_->ShowGroupFooters = false;
      for (int i = 0; i < grid_->ColumnCount(); ++i) grid_->Columns(i)->GroupFooterKind = ui::TSummaryKind::skNone;
      TDxGridUtil::GetDefaultSummaryItems(*grid_).clear();
    } else if (TDxGridUtil::FindSummaryItem(*grid_, TDxGridUtil::SummaryItemName(column))) {
      TDxGridUtil::SetSummaryItemKind(*grid_, column, ui::TSummaryKind::skNone);
    }
  }
  grid_->EndUpdate();
}

bool TFrmGridSettings::MultiSortAllowed() const {
  return grid_ && grid_->AllowSort && !base::Trim(grid_->KeyFieldName).empty() && grid_->MultiSort;
}

// A sorted column's arrow (with its number when the grid sorts by several columns) and a check box for the
// visibility; the selected entry keeps the list's own highlight.
void TFrmGridSettings::tlColumnsCustomDrawCell(ui::TCanvas& canvas, ui::TTreeListNode* node, int column,
                                               const ui::TRect& rect, bool& defaultDraw) {
  // Node Data is the live column, so the cell is drawn from its present state and not from the
  // cell's text.
  auto* shown = node ? static_cast<ui::TGridColumn*>(node->Data) : nullptr;
  if (!shown) return;
  if (column == clnSort) {
    DrawRectFilled(canvas, rect, ui::clWindow);
    if (shown->SortOrder() != ui::TSortOrder::soNone) {
      // Zero means that no number applies, and the arrow is then drawn alone.
      const int number = SortNumber(*shown);
      DrawTextWithArrow(canvas, rect, number > 0 ? std::to_string(number) : "", ui::clWindow, ui::clWindowText,
                        shown->SortOrder() == ui::TSortOrder::soAscending ? 2 : 3);
    }
    defaultDraw = false;
  } else if (column == clnVisible) {
    DrawRectFilled(canvas, rect, ui::clWindow);
    // Under its header, also when the last column stretches to the list's edge.
    const ui::TRect under{rect.Left, rect.Top,
                          rect.Left + std::min(rect.Width(), tlColumns->Columns[clnVisible].Width), rect.Bottom};
    // The box is at most 13 pixels and leaves 2 spare in the smaller direction: an area of 40 by
    // 17 gives 13, one of 16 by 12 gives 10.
    DrawCheckBox(canvas, CentredSquare(under, std::min(13, std::min(under.Width(), under.Height()) - 2)),
                 shown->Visible());
    defaultDraw = false;
  }
}

// Gives the place of a column in a multiple sort, counted from 1, or 0 when the grid does not sort
// by several columns or this one is unsorted.
int TFrmGridSettings::SortNumber(const ui::TGridColumn& column) const {
  if (!MultiSortAllowed() || column.SortOrder() == ui::TSortOrder::soNone) return 0;
  if (column.GroupIndex() >= 0) return column.GroupIndex() + 1;
  // Grouped columns are numbered first. With two grouped columns they are 1 and 2, and the first
  // other sorted column, with SortIndex 0, gets 0 + 2 + 1 = 3.
  return column.SortIndex() + static_cast<int>(grid_->GroupedColumns().size()) + 1;
}

// A click on a visible column steps from unsorted to ascending to descending and back to unsorted;
// Ctrl goes straight to unsorted. A hidden column that is not grouped ignores the click.
void TFrmGridSettings::UserClickSort(int index, ui::TShiftState shift) {
  ui::TGridColumn& column = *offered_.at(static_cast<size_t>(index)).Column;
  using ui::TSortOrder;
  TSortOrder next = column.SortOrder();
  if (column.Visible()) {
    if (shift & ui::ssCtrl)
      next = TSortOrder::soNone;
    else if (next == TSortOrder::soNone)
      next = TSortOrder::soAscending;
    else if (next == TSortOrder::soAscending)
      next = TSortOrder::soDescending;
    else
      next = TSortOrder::soNone;
  } else if (column.GroupIndex() >= 0) {
    // A hidden grouped column just alternates between the two directions, so this path never
    // leaves it unsorted.
    next = next == TSortOrder::soAscending ? TSortOrder::soDescending : TSortOrder::soAscending;
  } else {
    return;
  }
  column.SetSortOrder(next);
  // All nodes are refreshed, since sorting by one column can change the sort of others.
  for (int i = 0; i < OfferedCount(); ++i) RefreshColumnNode(i);
}

void TFrmGridSettings::UserClickVisible(int index) {
  ui::TGridColumn& column = *offered_.at(static_cast<size_t>(index)).Column;
  // The visibility of a grouped column is not changed from this list.
  if (column.GroupIndex() >= 0) return;
  column.SetVisible(!column.Visible());
  // A hidden column gives up its sort, so the rows are not ordered by something the user cannot
  // see.
  if (!column.Visible()) column.SetSortOrder(ui::TSortOrder::soNone);
  RefreshColumnNode(index);
}

void TFrmGridSettings::UserEditCaption(int index, const std::string& caption) {
  ui::TGridColumn& column = *offered_.at(static_cast<size_t>(index)).Column;
  if (column.Caption() != caption) column.SetCaption(caption);
}

void TFrmGridSettings::UserApplyBestWidths() {
  if (grid_) grid_->BestFitAll();
}

// Reacts to the Caption cell alone and finds the entry through the column in the node's Data.
void TFrmGridSettings::tlColumnsEdited(ui::TTreeListNode* node, int column) {
  if (column != clnCaption || !node) return;
  for (int i = 0; i < OfferedCount(); ++i)
    if (offered_[static_cast<size_t>(i)].Column == node->Data) UserEditCaption(i, node->Texts(clnCaption));
}

void TFrmGridSettings::tlColumnsMouseDown(ui::TMouseButton button, ui::TShiftState, int x, int y) {
  ui::TTreeListNode* node = tlColumns->GetNodeAt(x, y);
  const int column = tlColumns->GetColumnAt(x);
  if (node) tlColumns->SetFocusedNode(node);
  if (column >= 0) tlColumns->FocusedColumn = column;
  if (button != ui::TMouseButton::mbLeft || !node || column != clnColumn) return;
  // Remembers which entry a drag would move. A child node gives -1 and a column not found gives
  // the entry count; tmrDragTimer rejects both.
  dragIndex_ = node->Parent() ? -1 : static_cast<int>(std::find_if(offered_.begin(), offered_.end(),
                                                                   [node](const TOfferedColumn& o) {
                                                                     return o.Column == node->Data;
                                                                   }) -
                                                      offered_.begin());
  dragging_ = false;
  tmrDrag->SetEnabled(true);
}

// Treats a release before the drag began as a click on the Sort or Visible cell.
void TFrmGridSettings::tlColumnsMouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  tmrDrag->SetEnabled(false);
  // Once dragging, the release belongs to the drop methods, which still need dragIndex_, so it is
  // not reset here.
  if (dragging_) return;
  dragIndex_ = -1;
  if (button != ui::TMouseButton::mbLeft) return;
  ui::TTreeListNode* node = tlColumns->GetNodeAt(x, y);
  if (!node) return;
  for (int i = 0; i < OfferedCount(); ++i) {
    if (offered_[static_cast<size_t>(i)].Column != node->Data) continue;
    const int column = tlColumns->GetColumnAt(x);
    if (column == clnSort) UserClickSort(i, shift);
    if (column == clnVisible) UserClickVisible(i);
  }
}

// The press has lasted long enough: the drag begins if the remembered entry is valid and the focus
// is still on the Column cell.
void TFrmGridSettings::tmrDragTimer() {
  tmrDrag->SetEnabled(false);
  if (dragIndex_ < 0 || dragIndex_ >= OfferedCount() || tlColumns->FocusedColumn != clnColumn) return;
  dragging_ = true;
}

// Moves an entry to the slot before which it should stand, counted in the list as it was before
// the move, and then passes the new order to the grid.
void TFrmGridSettings::MoveEntry(int from, int to) {
  TOfferedColumn entry = offered_.at(static_cast<size_t>(from));
  offered_.erase(offered_.begin() + from);
  // Taking the entry out shifts the later slots down by one. Moving A in A, B, C, D from 0 to slot
  // 3 leaves B, C, D; the slot becomes 2 and the result is B, C, A, D.
  if (to > from) --to;
  offered_.insert(offered_.begin() + std::clamp(to, 0, OfferedCount()), entry);
  ApplyOrder();
}

// Gives the offered columns their indexes from 0 upwards in list order, then rebuilds the nodes to
// match.
void TFrmGridSettings::ApplyOrder() {
  for (int i = 0; i < OfferedCount(); ++i) offered_[static_cast<size_t>(i)].Column->SetIndex(i);
  FillColumnList();
}

bool TFrmGridSettings::DropOnColumnList(int target, bool upperHalf) {
  if (!DraggingColumn() || target < 0 || target >= OfferedCount()) return false;
  const int to = upperHalf ? target : target + 1;  // the slot before which the entry goes
  // The slots just before and just after an entry both mean its present place: for entry 2 these
  // are slots 2 and 3.
  if (to == dragIndex_ || to == dragIndex_ + 1) return false;  // where it already is
  MoveEntry(dragIndex_, to);
  EndColumnDrag();
  return true;
}

// Dropping on a grid header also shows a hidden column. The target must itself be among the
// offered columns, because the slot is counted in that list.
bool TFrmGridSettings::DropOnGridHeader(ui::TGridColumn& target, bool leftHalf) {
  if (!DraggingColumn()) return false;
  int targetIndex = -1;
  for (int i = 0; i < OfferedCount(); ++i)
    if (offered_[static_cast<size_t>(i)].Column == &target) targetIndex = i;
  if (targetIndex < 0) return false;
  ui::TGridColumn* dragged = offered_[static_cast<size_t>(dragIndex_)].Column;
  const int to = leftHalf ? targetIndex : targetIndex + 1;
  // A visible column dropped on its own place has nothing to change. A hidden one goes on, to be
  // shown without being moved, and then the list is rebuilt just for its Visible cell.
  if (dragged->Visible() && (to == dragIndex_ || to == dragIndex_ + 1)) return false;
  dragged->SetVisible(true);
  if (to != dragIndex_ && to != dragIndex_ + 1)
    MoveEntry(dragIndex_, to);
  else
    FillColumnList();
  EndColumnDrag();
  return true;
}

void TFrmGridSettings::EndColumnDrag() {
  dragIndex_ = -1;
  dragging_ = false;
  tmrDrag->SetEnabled(false);
}

// Opens the properties at three quarters of the page, or narrower if that would cover the list's
// columns.
void TFrmGridSettings::btnShowColPropsClick() {
  const int pageWidth = tsColumns->ClientWidth();
  int width = pageWidth * 3 / 4;
  // Keep the list's last visible column in sight.
  int lastRight = 0;
  for (const ui::TTreeListColumn& c : tlColumns->Columns)
    if (c.Visible) lastRight += c.Width;
  // On a page of 500 the panel would take 375 and leave 125. If the list's columns need 320, the
  // width becomes the larger of 125 and 500 - 320 - 10 = 170.
  if (pageWidth - width < lastRight) width = std::max(pageWidth / 4, pageWidth - lastRight - 10);
  // One more than the minimum at least, so that the splitter's test also counts the panel as open.
  pnlColProps->SetWidth(std::max(width, ColPropsMinWidth + 1));
  inspColumn->SetVisible(true);
  InspectColumn();
}

void TFrmGridSettings::btnHideColPropsClick() {
  // Settles the summary type before the inspector goes out of sight.
  CheckSummary();
  pnlColProps->SetWidth(ColPropsMinWidth);
  inspColumn->SetVisible(false);
}

// Opens the limited settings on the Columns page, to the right of the form and level with its top.
// The form is passed as the owner of the new window, and the grid is set before showing because
// ShowSettings reads it.
void ShowGridColumnSettings(ui::TForm& form, ui::TDBGrid& grid) {
  auto* settings = ui::Create<TFrmGridSettingsLimited>(&form);
  settings->SetGrid(&grid);
  settings->SetBounds(form.Left() + form.Width(), form.Top(), settings->Width(), settings->Height());
  settings->ShowColumnsPage();
}

}  // namespace coreui
