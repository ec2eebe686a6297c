/*
 * Lets the user choose processes by moving rows between two in-memory lists, the available ones
 * read from the database and the selected ones. The limits, checked names and filter text become
 * one statement in LoadAvailableProcesses, which leaves out processes whose key is in
 * selectedKeys_. Buttons, double clicks, keys and drags between the grids end in TransferRow,
 * which keeps that key list in step with the selected table. A change to the selection marks the
 * notes stale, and they are read on the next request. While the resetting_ counter is raised, the
 * filter handlers do nothing, so code can set checks freely.
 */
#include "areas/bom/routing/routing_gen.h"

#include <algorithm>
#include <vector>

#include "areas/bom/editor/scope_count.h"
#include "areas/bom/routing/stage_details.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/sql/select_builder.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/draw_utils.h"
#include "platform/base/strings.h"

namespace bom {

namespace {

constexpr int kVkReturn = 13, kVkAdd = 0x6B, kVkSubtract = 0x6D;
// A press must last 250 ms before it counts as a drag. The row height is an estimate for sizing
// the name lists, not a setting of the control.
constexpr int kDragHoldMs = 250, kNameRowHeight = 17;

// The columns of the two kinds, made alike so that one UNION returns both: (expression of the work-centre
// process, of the subcontract process, name).
struct TProcessColumn {
  const char *inHouse, *subcontract, *name;
};
// A column that one kind lacks is a NULL cast to the other's type: SETUPHOURS is a DOUBLE
// PRECISION null for subcontract rows. Positions matter as well, since the final ORDER BY 1, 3
// means WORKCENTERNAME and PROCESS_ID. The notes travel as a flag, 1 or null; LoadStageNotes
// fetches their text later.
const TProcessColumn kProcessColumns[] = {
    {"W.WORKCENTERNAME", "W.WORKCENTERNAME", "WORKCENTERNAME"},
    {"W.ISOUTSIDE", "W.ISOUTSIDE", "ISOUTSIDE"},
    {"PRCS.PROCESS_ID", "PRCS.PROCESS_ID", "PROCESS_ID"},
    {"PRCS.PROCESS_DESCR", "PRCS.PROCESS_DESCR", "PROCESS_DESCR"},
    {"PRCS.MACHINESID", "CAST(NULL AS VARCHAR(30))", "MACHINESID"},
    {"PRCS.SETUPHOURS", "CAST(NULL AS DOUBLE PRECISION)", "SETUPHOURS"},
    {"PRCS.PARTSHOUR", "CAST(NULL AS DOUBLE PRECISION)", "PARTSHOUR"},
    {"PRCS.UTILIZATION", "CAST(NULL AS DOUBLE PRECISION)", "UTILIZATION"},
    {"PRCS.BACKFLUSH", "CAST(NULL AS CHAR(1))", "BACKFLUSH"},
    {"PRCS.QTYDAYS", "CAST(NULL AS DOUBLE PRECISION)", "QTYDAYS"},
    {"CASE WHEN PRCS.TRAVL_NOTES IS NULL THEN NULL ELSE 1 END",
     "CASE WHEN PRCS.TRAVL_NOTES IS NULL THEN NULL ELSE 1 END", "HAS_TRVL_NOTES"},
    {"CAST(NULL AS INTEGER)", "CASE WHEN PRCS.PONOTES IS NULL THEN NULL ELSE 1 END", "HAS_PO_NOTES"},
    {"CAST(NULL AS VARCHAR(50))", "W.SUPPNAME", "SUPPNAME"},
    {"CAST(NULL AS DOUBLE PRECISION)", "PRCS.SUPPPRICE", "SUPPPRICE"},
    {"CAST(NULL AS VARCHAR(8))", "PRCS.SUPPUOM", "SUPPUOM"},
    {"CAST(NULL AS DOUBLE PRECISION)", "PRCS.SUPPMULTIPLIER", "SUPPMULTIPLIER"},
    {"CAST(NULL AS DOUBLE PRECISION)", "PRCS.COST", "COST"},
    {"CAST(NULL AS DOUBLE PRECISION)", "PRCS.LEADTIME", "LEADTIME"},
};


// Holds the grids' redrawing for a scope.
struct THoldGrids {
  THoldGrids(ui::TDBGrid* a, ui::TDBGrid* b) : first(a), second(b) {
    first->BeginUpdate();
    second->BeginUpdate();
  }
  ~THoldGrids() {
    second->EndUpdate();
    first->EndUpdate();
  }
  ui::TDBGrid *first, *second;
};

}  // namespace

// ---- TPrcsKeyList

TPrcsKeyList::TPrcsKeyList() {
  // The list itself accepts duplicates because a work centre comes back with several processes;
  // AddKey does the test on the whole pair.
  SetSorted(true);
  SetDuplicates(base::TDuplicates::dupAccept);
}

// A pair is stored at most once, which is why RemoveKey can stop after a single Delete.
void TPrcsKeyList::AddKey(const TPrcsKey& key) {
  if (IndexOfKey(key) < 0) AddValue(key.WorkCenterName, key.ProcessId);
}

int TPrcsKeyList::IndexOfKey(const TPrcsKey& key) const { return IndexOfNameValue(key.WorkCenterName, key.ProcessId); }

void TPrcsKeyList::RemoveKey(const TPrcsKey& key) {
  if (const int i = IndexOfKey(key); i >= 0) Delete(i);
}

// ---- TFrmRoutingGen

TFrmRoutingGen::TFrmRoutingGen(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("FrmRoutingGen");
  SetCaption("Routing Generator");
  SetBounds(0, 0, 1000, 640);
  SetPosition(ui::TPosition::poScreenCenter);
  dxNotes.FieldDefs.Add("WORKCENTERNAME", db::TFieldType::ftString, 30);
  dxNotes.FieldDefs.Add("PROCESS_ID", db::TFieldType::ftString, 30);
  dxNotes.FieldDefs.Add("TRAVL_NOTES", db::TFieldType::ftMemo);
  dxNotes.FieldDefs.Add("PONOTES", db::TFieldType::ftMemo);
  dsAvailable.SetDataSet(&dxAvailable);
  dsStages.SetDataSet(&dxStages);
  BuildLayout();
  // Whatever changes the selection changes the buttons and makes the notes stale.
  for (db::TDataSetNotifyEvent* event : {&dxStages.AfterInsert, &dxStages.AfterPost, &dxStages.AfterDelete,
                                         &dxStages.AfterClose})
    *event = [this](db::TDataSet&) { SelectionChanged(); };
  SelectionChanged();
}

TFrmRoutingGen::~TFrmRoutingGen() {
  // The controls are destroyed after this form's tables, so they are cut loose from them first.
  // The events are cleared so that a table closing during destruction cannot call SelectionChanged
  // on a form already half gone.
  FraStageDetails->SetStageDataSet(nullptr);
  grdAvailable->SetDataSource(nullptr);
  grdSelected->SetDataSource(nullptr);
  for (db::TDataSetNotifyEvent* event : {&dxStages.AfterInsert, &dxStages.AfterPost, &dxStages.AfterDelete,
                                         &dxStages.AfterClose})
    *event = nullptr;
}

void TFrmRoutingGen::BuildLayout() {
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 36);
  btnTransfer = coreui::MakeButton(this, pnlButtons, "btnTransfer", "&Transfer", "Transfer Selected Processes", 8, 5);
  btnClear = coreui::MakeButton(this, pnlButtons, "btnClear", "C&lear", "Clear selected processes", 100, 5);
  btnCancel = coreui::MakeButton(this, pnlButtons, "btnCancel", "&Cancel", "", 192, 5);
  // A modal window closes by setting its result; a window shown otherwise has no result to give
  // and is closed directly. The handlers copy this function, as the local one ends with the
  // method.
  auto closeWith = [this](ui::TModalResult result) {
    if (IsModal())
      SetModalResult(result);
    else
      Close();
  };
  btnTransfer->OnClick = [closeWith](ui::TComponent*) { closeWith(ui::mrOk); };
  btnCancel->OnClick = [closeWith](ui::TComponent*) { closeWith(ui::mrCancel); };
  btnClear->OnClick = [this](ui::TComponent*) { ClearSelected(); };

  pnlLeft = coreui::MakePanel(this, this, "pnlLeft", ui::TAlign::alLeft, 240);
  pnlFilter = coreui::MakePanel(this, pnlLeft, "pnlFilter", ui::TAlign::alTop, 46);
  lblFilter = coreui::MakeLabel(this, pnlFilter, "lblFilter", "  Filter", 2, 2, 200);
  edtFilter = ui::Create<ui::TButtonEdit>(this);
  edtFilter->SetName("edtFilter");
  edtFilter->SetParent(pnlFilter);
  edtFilter->SetBounds(4, 20, 230, 21);
  ui::TEditButton search;
  search.Kind = ui::TEditButtonKind::bkText;
  search.Caption = "Go";
  search.Hint = "Search";
  // The order of the AddButton calls gives the indexes edtFilterButtonClick tests: 0 for Go, 1 for
  // X.
  edtFilter->AddButton(search);
  ui::TEditButton clear;
  clear.Kind = ui::TEditButtonKind::bkText;
  clear.Caption = "X";
  clear.Hint = "Clear the filter";
  edtFilter->AddButton(clear);
  edtFilter->OnButtonClick = [this](ui::TComponent*, int button) { edtFilterButtonClick(button); };
  edtFilter->OnKeyPress = [this](ui::TComponent*, char32_t& key) { edtFilterKeyPress(key); };
  BuildGroup(TRoutGenGroup::rggCategory, "Category", "Categories");
  BuildGroup(TRoutGenGroup::rggWorkCenter, "Work Center", "Work Centers");
  BuildGroup(TRoutGenGroup::rggSubcontractor, "Subcontractor", "Subcontractors");
  pnlLeft->OnResize = [this](ui::TComponent*) { LayoutGroups(); };

  pnlRight = coreui::MakePanel(this, this, "pnlRight", ui::TAlign::alClient, 0);
  pnlSelected = coreui::MakePanel(this, pnlRight, "pnlSelected", ui::TAlign::alBottom, 200);
  lblSelected = coreui::MakeLabel(this, pnlSelected, "lblSelected", "   Selected Processes", 0, 0, 300);
  lblSelected->SetAlign(ui::TAlign::alTop);
  grdSelected = BuildGrid(pnlSelected, "grdSelected", dsStages, false);
  splSelected = ui::Create<ui::TSplitter>(this);
  splSelected->SetName("splSelected");
  splSelected->SetParent(pnlRight);
  splSelected->SetAlign(ui::TAlign::alBottom);
  lblAvailable = coreui::MakeLabel(this, pnlRight, "lblAvailable", "   Available Processes", 0, 0, 300);
  lblAvailable->SetAlign(ui::TAlign::alTop);
  FraStageDetails = ui::Create<TFraStageDetails>(this);
  FraStageDetails->SetName("FraStageDetails");
  FraStageDetails->SetParent(pnlRight);
  FraStageDetails->SetAlign(ui::TAlign::alBottom);
  FraStageDetails->SetHeight(std::max(120, FraStageDetails->FieldsHeight()));  // every field in view
  FraStageDetails->SetEditable(false);
  grdAvailable = BuildGrid(pnlRight, "grdAvailable", dsAvailable, true);

  timDrag = ui::Create<ui::TTimer>(this);
  timDrag->SetName("timDrag");
  timDrag->SetInterval(kDragHoldMs);
  timDrag->SetEnabled(false);
  // Disabling the timer at once makes it fire one time per press. The mouse-up handler stops it
  // earlier, so a short click starts no drag.
  timDrag->OnTimer = [this](ui::TComponent*) {
    timDrag->SetEnabled(false);
    if (dragGrid_ && dragRow_ >= 0) dragGrid_->BeginDrag();
  };
}

void TFrmRoutingGen::BuildGroup(TRoutGenGroup group, const std::string& caption, const std::string& plural) {
  TRoutGenFilter& f = Filter(group);
  const std::string name = base::StringReplace(caption, " ", "", base::rfReplaceAll);
  f.Panel = coreui::MakePanel(this, pnlLeft, "pnl" + name, ui::TAlign::alTop, 120);
  f.Boxes = coreui::MakePanel(this, f.Panel, "pnl" + name + "Boxes", ui::TAlign::alTop, 24);
  f.LimitBox = ui::Create<ui::TCheckBox>(this);
  f.LimitBox->SetName("chx" + name);
  f.LimitBox->SetParent(f.Boxes);
  f.LimitBox->SetCaption(caption);
  f.LimitBox->SetHint("Limit to Selected " + plural);
  f.LimitBox->SetBounds(4, 3, 120, 18);
  f.ActiveBox = ui::Create<ui::TCheckBox>(this);
  f.ActiveBox->SetName("chx" + name + "Active");
  f.ActiveBox->SetParent(f.Boxes);
  f.ActiveBox->SetCaption("Only Active");
  f.ActiveBox->SetHint("Only Include Active " + plural);
  f.ActiveBox->SetBounds(130, 3, 100, 18);
  f.ActiveBox->SetChecked(true);
  f.Names = ui::Create<ui::TCheckListBox>(this);
  f.Names->SetName("lst" + name);
  f.Names->SetParent(f.Panel);
  f.Names->SetAlign(ui::TAlign::alClient);
  f.LimitBox->OnClick = [this, group](ui::TComponent*) { LimitBoxClick(group); };
  f.ActiveBox->OnClick = [this, group](ui::TComponent*) { ActiveBoxClick(group); };
  f.Names->OnClickCheck = [this, group](ui::TComponent*) { NamesClickCheck(group); };
  EnableGroup(group, false);
}

ui::TDBGrid* TFrmRoutingGen::BuildGrid(ui::TWinControl* parent, const std::string& name, db::TDataSource& source,
                                       bool add) {
  auto* g = ui::Create<ui::TDBGrid>(this);
  g->SetName(name);
  g->SetParent(parent);
  g->SetAlign(ui::TAlign::alClient);
  g->SetDataSource(&source);
  g->ReadOnly = true;
  g->KeyFieldName = kRecId;
  g->SetColor(core::TVyxUtils::ReadOnlyColor);
  DefineColumns(*g, add);
  g->OnDblClick = [this, add](ui::TComponent*) { add ? AddCurrentProcess() : RemoveCurrentProcess(); };
  g->OnKeyDown = [this, g](ui::TComponent*, int& key, ui::TShiftState) { GridKeyDown(*g, key); };
  g->OnMouseDown = [this, g](ui::TComponent*, ui::TMouseButton button, ui::TShiftState, int x, int y) {
    if (button == ui::TMouseButton::mbLeft) GridMouseDown(*g, x, y);
  };
  g->OnMouseUp = [this, g](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int x, int y) { GridMouseUp(*g, x, y); };
  g->OnDragOver = [this, g](ui::TComponent*, ui::TComponent* src, int x, int y, ui::TDragState, bool& accept) {
    GridDragOver(*g, src, x, y, accept);
  };
  g->OnDragDrop = [this, g](ui::TComponent*, ui::TComponent* src, int x, int y) { GridDragDrop(*g, src, x, y); };
  return g;
}

// The first column is a button (" Add" with a plus, " Remove" with a minus bar), pressed while the mouse is down
// on it; the others show the process.
void TFrmRoutingGen::DefineColumns(ui::TDBGrid& grid, bool add) {
  // Bound to kRecId though the number is not shown: RecIdAt reads a row's record number through
  // this column, and drawing replaces the text.
  ui::TGridColumn* button = grid.CreateColumn(kRecId, "", std::string(add ? "colAdd" : "colRemove"));
  button->SetWidth(74);
  button->Sortable = false;
  button->OnCustomDrawCell = [this, add](ui::TDBGrid& g, ui::TCellDrawInfo& info) {
    info.Text = add ? " Add" : " Remove";
    const bool pressed = pressedGrid_ == &g && pressedRow_ == info.Row;
    info.Paint = [add, pressed, caption = info.Text](ui::TCanvas& canvas, const ui::TRect& rect) {
      const ui::TRect glyph = coreui::DrawButtonCell(canvas, rect, caption, pressed, 9);
      if (add)
        coreui::DrawPlusGlyph(canvas, glyph, 3, ui::clWindowText);
      else
        coreui::DrawMinusGlyph(canvas, glyph, 3, ui::clWindowText);
    };
  };
  grid.CreateColumn("WORKCENTERNAME", "Work Center")->SetWidth(110);
  ui::TGridColumn* subcon = grid.CreateColumn("ISOUTSIDE", "Subcon");
  subcon->Kind = ui::TColumnKind::ckCheck;
  subcon->CheckedValue = "T";
  subcon->UncheckedValue = "F";
  subcon->SetWidth(54);
  subcon->Alignment = subcon->HeaderAlignment = ui::TAlignment::taCenter;
  grid.CreateColumn("PROCESS_ID", "Process ID")->SetWidth(110);
  grid.CreateColumn("PROCESS_DESCR", "Description")->SetWidth(240);
  grid.CreateColumn("MACHINESID", "Machine ID")->SetWidth(100);
}

// Each group takes the smaller of a third of what the filter leaves and what its names need.
void TFrmRoutingGen::LayoutGroups() {
  // With a panel of 646 pixels and a filter of 46 the third is 200. Five names need 5 * 17 + 24 +
  // 10 = 119 and get 119; twenty need 374 and get 200. The floor of 60 guards the third in a low
  // window; an empty list still shrinks to 34.
  const int third = std::max(60, (pnlLeft->ClientHeight() - pnlFilter->Height()) / 3);
  for (TRoutGenFilter& f : Filters) {
    const int needed = f.Names->Items().Count() * kNameRowHeight + f.Boxes->Height() + 10;
    f.Panel->SetHeight(std::min(third, needed));
  }
}

void TFrmRoutingGen::EnableGroup(TRoutGenGroup group, bool enabled) {
  TRoutGenFilter& f = Filter(group);
  f.Names->SetEnabled(enabled);
  f.ActiveBox->SetEnabled(enabled);
  // Switching a group off also unchecks its names, so ticking the limit again starts with nothing
  // chosen. The counter keeps the unchecking from setting off NamesClickCheck.
  if (enabled) return;
  TScopeCount quiet(resetting_);
  for (int i = 0; i < f.Names->Items().Count(); ++i) f.Names->SetChecked(i, false);
  f.Names->SetItemIndex(-1);
}

// ---- Reset and results

void TFrmRoutingGen::ResetAndLoad() {
  {
    // The inner block lowers the counter before LoadAvailableProcesses below, which returns at
    // once while resetting_ is set.
    TScopeCount quiet(resetting_);
    edtFilter->SetText("");
    for (size_t g = 0; g < Filters.size(); ++g) {
      const auto group = static_cast<TRoutGenGroup>(g);
      Filters[g].LimitBox->SetChecked(false);
      Filters[g].ActiveBox->SetChecked(true);
      EnableGroup(group, false);
      ReloadFilterList(group);
    }
    LayoutGroups();
    // Keys and rows go together; a key left behind would hide its process from the list loaded
    // next.
    selectedKeys_.Clear();
    if (dxStages.Active()) dxStages.EmptyTable();
  }
  LoadAvailableProcesses();
}

TPrcsKey TFrmRoutingGen::CurrentKey(db::TDataSet& list) {
  return {list.FieldByName("WORKCENTERNAME").AsString(), list.FieldByName("PROCESS_ID").AsString()};
}

std::string TFrmRoutingGen::GetSelectedProcessId() {
  if (!dxStages.Active() || dxStages.IsEmpty()) return {};
  return dxStages.FieldByName("PROCESS_ID").AsString();
}

// Loads the notes on the first request after the selection changed, then places the notes table on
// the current process. The field returned reads from that position, so a later call for another
// process changes what it shows. Null when nothing is selected or the process has no notes row.
db::TField* TFrmRoutingGen::GetTravelNotesField() {
  if (!notesLoaded_) LoadStageNotes();
  if (!dxStages.Active() || dxStages.IsEmpty() || !dxNotes.Active()) return nullptr;
  const TPrcsKey key = CurrentKey(dxStages);
  if (!dxNotes.Locate("WORKCENTERNAME;PROCESS_ID", {key.WorkCenterName, key.ProcessId})) return nullptr;
  return &dxNotes.FieldByName("TRAVL_NOTES");
}

db::TField* TFrmRoutingGen::GetPONotesField() {
  if (!dxStages.Active() || dxStages.IsEmpty() || !core::TFToBool(dxStages.FieldByName("ISOUTSIDE").AsString()))
    return nullptr;
  // Also places the notes table on the current process, so PONOTES can be read from the same row.
  if (!GetTravelNotesField()) return nullptr;
  return &dxNotes.FieldByName("PONOTES");
}

// ---- Filter groups

bool TFrmRoutingGen::Limits(TRoutGenGroup group) { return Filter(group).LimitBox->Checked(); }

bool TFrmRoutingGen::HasCheckedNames(TRoutGenGroup group) {
  if (!Limits(group)) return false;
  ui::TCheckListBox* names = Filter(group).Names;
  for (int i = 0; i < names->Items().Count(); ++i)
    if (names->Checked(i)) return true;
  return false;
}

// An empty result means no restriction, and callers leave the condition out, since an empty IN
// list is not valid SQL. Checks in a group whose limit is off do not count.
std::string TFrmRoutingGen::GetCheckedNamesSql(std::initializer_list<TRoutGenGroup> groups) {
  base::TStringList names;
  for (TRoutGenGroup group : groups) {
    if (!Limits(group)) continue;
    ui::TCheckListBox* list = Filter(group).Names;
    for (int i = 0; i < list->Items().Count(); ++i)
      if (list->Checked(i)) names.Add(list->Items()[i]);
  }
  return names.Count() ? core::JoinSingleQuotedStrings(names) : std::string();
}

// Narrows one list by what is checked in the others: categories by the checked work centres and
// subcontractors, both kinds of centre by the checked categories. With nothing checked there, only
// the active flag counts.
std::string TFrmRoutingGen::BuildFilterListSql(TRoutGenGroup group) {
  const bool active = Filter(group).ActiveBox->Checked();
  if (group == TRoutGenGroup::rggCategory) {
    std::string where;
    if (active) where = core::AppendWhereCondition(where, "STAGE_CTGRY_ACTIVE = 'T'");
    const std::string centres = GetCheckedNamesSql({TRoutGenGroup::rggWorkCenter, TRoutGenGroup::rggSubcontractor});
    if (!centres.empty())
      where = core::AppendWhereCondition(
          where, "EXISTS (SELECT SCP.STAGE_CTGRY_ID FROM STAGE_CTGRY_PRCS SCP WHERE SC.STAGE_CTGRY_ID = "
                 "SCP.STAGE_CTGRY_ID AND SCP.WORKCENTERNAME IN " +
                     core::SqlParenthesize(centres) + ")");
    return "SELECT STAGE_CTGRY_ID FROM STAGE_CTGRY SC" + (where.empty() ? "" : " " + where) + " ORDER BY 1";
  }
  std::string sql = "SELECT WORKCENTERNAME FROM WORKCENTER W WHERE ISOUTSIDE = " +
                    core::SqlBool(group == TRoutGenGroup::rggSubcontractor);
  if (active) sql += " AND WC_ACTIVE = 'T'";
  const std::string categories = GetCheckedNamesSql({TRoutGenGroup::rggCategory});
  if (!categories.empty())
    sql += " AND EXISTS (SELECT SCP.WORKCENTERNAME FROM STAGE_CTGRY_PRCS SCP WHERE W.WORKCENTERNAME = "
           "SCP.WORKCENTERNAME AND SCP.STAGE_CTGRY_ID IN " +
           core::SqlParenthesize(categories) + ")";
  return sql + " ORDER BY 1";
}

// Rebuilds one list, keeps checks and cursor by name as positions shift, and tells whether the
// processes must be read again. True when a checked name is gone, such as three checked and two
// found again. If all are found, the answer is false, as the same names still restrict the
// statement. With none checked, a changed length decides: 8 names before and 10 after gives true.
bool TFrmRoutingGen::ReloadFilterList(TRoutGenGroup group) {
  TScopeCount quiet(resetting_);
  ui::TCheckListBox* list = Filter(group).Names;
  base::TStringList checked;
  for (int i = 0; i < list->Items().Count(); ++i)
    if (list->Checked(i)) checked.Add(list->Items()[i]);
  const int before = list->Items().Count();
  const std::string cursor = list->ItemIndex() >= 0 ? list->Items()[list->ItemIndex()] : std::string();
  qryNames.Close();
  qryNames.SQL.SetText(BuildFilterListSql(group));
  qryNames.Open();
  // Cleared after the query has opened, so a failing statement leaves the old names in place.
  list->Items().Clear();
  for (; !qryNames.Eof(); qryNames.Next()) list->Items().Add(qryNames.Fields(0).AsString());
  qryNames.Close();
  int rechecked = 0, index = -1;
  for (int i = 0; i < list->Items().Count(); ++i) {
    const std::string& name = list->Items()[i];
    if (checked.IndexOf(name) >= 0) {
      list->SetChecked(i, true);
      ++rechecked;
    }
    if (!cursor.empty() && name == cursor) index = i;
  }
  list->SetItemIndex(index);
  if (rechecked != checked.Count()) return true;
  return (checked.Count() == 0 || rechecked == 0) && before != list->Items().Count();
}

// The clicked group's own list is left alone: its names depend on the other groups. The results
// are ignored because both callers reload the processes in any case.
void TFrmRoutingGen::ReloadOtherLists(TRoutGenGroup group) {
  for (size_t g = 0; g < Filters.size(); ++g)
    if (static_cast<TRoutGenGroup>(g) != group) ReloadFilterList(static_cast<TRoutGenGroup>(g));
  LayoutGroups();
}

void TFrmRoutingGen::LimitBoxClick(TRoutGenGroup group) {
  if (resetting_) return;
  EnableGroup(group, Limits(group));
  ReloadOtherLists(group);
  LoadAvailableProcesses();
}

void TFrmRoutingGen::ActiveBoxClick(TRoutGenGroup group) {
  if (resetting_) return;
  const bool changed = ReloadFilterList(group);
  LayoutGroups();
  if (changed) LoadAvailableProcesses();
}

void TFrmRoutingGen::NamesClickCheck(TRoutGenGroup group) {
  if (resetting_) return;
  ReloadOtherLists(group);
  LoadAvailableProcesses();
}

void TFrmRoutingGen::edtFilterButtonClick(int button) {
  if (button == 0) {
    LoadAvailableProcesses();
  } else if (!edtFilter->Text().empty()) {
    edtFilter->SetText("");
    LoadAvailableProcesses();
  }
}

void TFrmRoutingGen::edtFilterKeyPress(char32_t& key) {
  if (key != U'\r') return;
  key = 0;
  LoadAvailableProcesses();
}

// ---- The process statements

// Limiting one of the work-centre kinds lists that kind only; limiting both or neither lists both.
bool TFrmRoutingGen::ListsWorkCentreProcesses() {
  return Limits(TRoutGenGroup::rggWorkCenter) || !Limits(TRoutGenGroup::rggSubcontractor);
}

bool TFrmRoutingGen::ListsSubcontractProcesses() {
  return Limits(TRoutGenGroup::rggSubcontractor) || !Limits(TRoutGenGroup::rggWorkCenter);
}

std::string TFrmRoutingGen::BuildProcessSql(bool subcontract) {
  core::TSelectBuilder b;
  for (const TProcessColumn& c : kProcessColumns) b.AddColumnAs(subcontract ? c.subcontract : c.inHouse, c.name);
  b.AddFrom("WORKCENTER", "W");
  b.AddJoin(subcontract ? "SUBCON_PROCESS PRCS" : "WC_PROCESS PRCS", "W.WORKCENTERNAME = PRCS.WORKCENTERNAME", "JOIN");
  // The category tables are joined only under a category limit, since the inner joins drop
  // processes that belong to no category.
  if (Limits(TRoutGenGroup::rggCategory)) {
    // A process of two categories comes once per category: the statement drops the repeats.
    b.Distinct = true;
    b.AddJoin("STAGE_CTGRY_PRCS SCP", "PRCS.WORKCENTERNAME = SCP.WORKCENTERNAME AND PRCS.PROCESS_ID = SCP.PROCESS_ID",
              "JOIN");
    std::string on = "SCP.STAGE_CTGRY_ID = SC.STAGE_CTGRY_ID";
    const std::string categories = GetCheckedNamesSql({TRoutGenGroup::rggCategory});
    // Checked categories are taken as they are, active or not; the Only Active box counts when
    // none is checked.
    if (!categories.empty())
      on += " AND SC.STAGE_CTGRY_ID IN " + core::SqlParenthesize(categories);
    else if (Filter(TRoutGenGroup::rggCategory).ActiveBox->Checked())
      on += " AND SC.STAGE_CTGRY_ACTIVE = 'T'";
    b.AddJoin("STAGE_CTGRY SC", on, "JOIN");
  }
  const TRoutGenGroup own = subcontract ? TRoutGenGroup::rggSubcontractor : TRoutGenGroup::rggWorkCenter;
  b.AddWhere("W.ISOUTSIDE = " + core::SqlBool(subcontract));
  b.AddWhere("PRCS.PROCESS_ACTIVE = 'T'");
  // Without its own limit a kind shows active centres only. With the limit on, its Only Active box
  // decides, so unticking it lets inactive centres in.
  if (!Limits(own) || Filter(own).ActiveBox->Checked()) b.AddWhere("W.WC_ACTIVE = 'T'");
  const std::string names = GetCheckedNamesSql({own});
  if (!names.empty()) b.AddWhere("W.WORKCENTERNAME IN " + core::SqlParenthesize(names));
  const std::string text = base::Trim(edtFilter->Text());
  if (!text.empty()) {
    // CONTAINING is Firebird's case-insensitive substring test. Machines are searched for in-house
    // processes alone, as the subcontract select has none.
    const std::string quoted = core::SqlStr(text);
    std::string any = "W.WORKCENTERNAME CONTAINING " + quoted + " OR PRCS.PROCESS_ID CONTAINING " + quoted +
                      " OR PRCS.PROCESS_DESCR CONTAINING " + quoted;
    if (!subcontract) any += " OR PRCS.MACHINESID CONTAINING " + quoted;
    b.AddWhere(core::SqlParenthesize(any));
  }
  return b.GetSQL();
}

std::string TFrmRoutingGen::BuildProcessesSql() {
  // At least one of the two is true in each combination of the limits, so the statement is never
  // empty: Work Center alone gives in-house, Subcontractor alone gives subcontract, both or
  // neither give the union.
  const bool inHouse = ListsWorkCentreProcesses(), subcontract = ListsSubcontractProcesses();
  std::string sql;
  if (inHouse) sql = BuildProcessSql(false);
  if (subcontract) sql += (sql.empty() ? "" : " UNION ") + BuildProcessSql(true);
  return sql + " ORDER BY 1, 3";
}

// Copies the layout of the available list once, record number included, so it must run after that
// list has its fields. It also reopens the table that ClearSelected closed.
void TFrmRoutingGen::SetupSelectedList() {
  if (dxStages.FieldDefs.Count() == 0) dxStages.CopyStructure(dxAvailable);
  if (!dxStages.Active()) dxStages.Open();
}

void TFrmRoutingGen::LoadAvailableProcesses() {
  if (resetting_) return;
  // The details are detached while the list is rebuilt and attached again at the end, so they do
  // not follow rows half loaded.
  FraStageDetails->SetStageDataSet(nullptr);
  // The statement runs before the list is touched: a failing one leaves the list as it was.
  qryProcesses.Close();
  qryProcesses.SQL.SetText(BuildProcessesSql());
  qryProcesses.Open();
  // The first load takes the fields from the query and adds the record number, which the database
  // does not supply; later loads keep this layout.
  if (dxAvailable.FieldDefs.Count() == 0) {
    dxAvailable.CopyStructure(qryProcesses);
    dxAvailable.FieldDefs.Add(kRecId, db::TFieldType::ftInteger);
  }
  dxAvailable.Close();
  // The hook sees a row before it is kept: cancelling it leaves out a process already selected,
  // and the others get a fresh record number.
  core::TDMVyx::CopyToMemDataWithHook(qryProcesses, dxAvailable, [this](db::TDataSet& row, db::TDataSet&) {
    if (selectedKeys_.IndexOfKey(CurrentKey(row)) >= 0)
      row.Cancel();
    else
      row.FieldByName(kRecId).SetAsInteger(NewRecId());
  });
  qryProcesses.Close();
  SetupSelectedList();
  FraStageDetails->SetStageDataSet(&dxAvailable);
}

// ---- Moving processes

void TFrmRoutingGen::TransferRow(db::TMemData& source, db::TMemData& target, int beforeRecId) {
  // Moves the current row of one list into the other, before the row numbered beforeRecId or at
  // the end when that is 0. An empty source changes nothing.
  if (!source.Active() || source.IsEmpty()) return;
  THoldGrids hold(grdAvailable, grdSelected);
  const TPrcsKey key = CurrentKey(source);
  // The key list follows the selected table: leaving the available list adds the key, coming back
  // removes it.
  if (&source == &dxAvailable)
    selectedKeys_.AddKey(key);
  else
    selectedKeys_.RemoveKey(key);
  // Values are copied out first and matched by name and type, so the lists may order their fields
  // differently. The record number is skipped because the row gets a new one in its new list.
  std::vector<std::pair<db::TField*, base::Variant>> values;
  for (int i = 0; i < source.FieldCount(); ++i) {
    db::TField& from = source.Fields(i);
    if (base::SameText(from.FieldName, kRecId)) continue;
    db::TField* to = target.FindField(from.FieldName);
    if (to && to->DataType() == from.DataType()) values.emplace_back(to, from.Value());
  }
  if (beforeRecId > 0 && target.Locate(kRecId, beforeRecId))
    target.Insert();
  else
    target.Append();
  for (auto& [field, value] : values) field->SetValue(value);
  target.FieldByName(kRecId).SetAsInteger(NewRecId());
  target.Post();
  // Marked before the delete and the possible sort below, so the moved row can be made current
  // again at the end.
  const db::TBookmark placed = target.GetBookmark();
  source.Delete();
  // A returned row is appended at the end; sorting by work centre and process puts it back in its
  // place. A sort already set on the grid is kept.
  if (&target == &dxAvailable && grdAvailable->SortedColumns().empty()) {
    grdAvailable->ColumnByFieldName("WORKCENTERNAME")->SetSortOrder(ui::TSortOrder::soAscending);
    grdAvailable->ColumnByFieldName("PROCESS_ID")->SetSortOrder(ui::TSortOrder::soAscending);
  }
  if (placed && target.BookmarkValid(placed)) target.GotoBookmark(placed);
}

void TFrmRoutingGen::AddCurrentProcess() { TransferRow(dxAvailable, dxStages, 0); }

void TFrmRoutingGen::RemoveCurrentProcess() { TransferRow(dxStages, dxAvailable, 0); }

void TFrmRoutingGen::ClearSelected() {
  // Keys must be gone before the reload, or its hook would leave these processes out.
  // SetupSelectedList, called by the reload, opens the table again.
  selectedKeys_.Clear();
  if (dxStages.Active()) dxStages.EmptyTable();
  dxStages.Close();
  LoadAvailableProcesses();
}

void TFrmRoutingGen::SelectionChanged() {
  const bool any = dxStages.Active() && !dxStages.IsEmpty();
  btnTransfer->SetEnabled(any);
  btnClear->SetEnabled(any);
  notesLoaded_ = false;
}

void TFrmRoutingGen::LoadStageNotes() {
  notesLoaded_ = true;
  if (!dxNotes.Active()) dxNotes.CreateDataSet();
  dxNotes.EmptyTable();
  if (!dxStages.Active() || dxStages.IsEmpty()) return;
  std::string inHouse, subcontract;
  // The walk moves the selected list's cursor, so the row is marked, redrawing is held, and the
  // user's row is restored afterwards.
  const db::TBookmark mark = dxStages.GetBookmark();
  dxStages.DisableControls();
  for (dxStages.First(); !dxStages.Eof(); dxStages.Next()) {
    // The flags from the process statement spare the query for rows without notes; such a row gets
    // no notes record, and the notes getters return null for it.
    if (dxStages.FieldByName("HAS_TRVL_NOTES").IsNull() && dxStages.FieldByName("HAS_PO_NOTES").IsNull()) continue;
    const TPrcsKey key = CurrentKey(dxStages);
    const std::string condition = "(WORKCENTERNAME = " + core::SqlStr(key.WorkCenterName) +
                                  " AND PROCESS_ID = " + core::SqlStr(key.ProcessId) + ")";
    // The two kinds keep their notes in different tables, so their conditions are gathered apart.
    // Two in-house rows give (A) OR (B) in one query, and a kind with no notes runs none.
    std::string& list = core::TFToBool(dxStages.FieldByName("ISOUTSIDE").AsString()) ? subcontract : inHouse;
    list += (list.empty() ? "" : " OR ") + condition;
  }
  if (mark && dxStages.BookmarkValid(mark)) dxStages.GotoBookmark(mark);
  dxStages.EnableControls();
  auto run = [this](const std::string& sql) {
    qryNotes.Close();
    qryNotes.SQL.SetText(sql);
    qryNotes.Open();
    core::TDMVyx::CopyCursorToMemData(dxNotes, qryNotes);
    qryNotes.Close();
  };
  if (!subcontract.empty())
    run("SELECT WORKCENTERNAME, PROCESS_ID, TRAVL_NOTES, PONOTES FROM SUBCON_PROCESS WHERE " + subcontract);
  if (!inHouse.empty()) run("SELECT WORKCENTERNAME, PROCESS_ID, TRAVL_NOTES FROM WC_PROCESS WHERE " + inHouse);
}

// ---- Keys, mouse and dragging

void TFrmRoutingGen::GridKeyDown(ui::TDBGrid& grid, int& key) {
  const bool available = &grid == grdAvailable;
  // Enter moves the row in either grid; keypad plus works in the available grid and keypad minus
  // in the selected one. Clearing the key keeps the grid from acting on it too.
  if (key == kVkReturn || key == (available ? kVkAdd : kVkSubtract)) {
    key = 0;
    available ? AddCurrentProcess() : RemoveCurrentProcess();
  }
}

int TFrmRoutingGen::RecIdAt(ui::TDBGrid& grid, int row) {
  // 0 stands for no row, and TransferRow reads 0 as append.
  if (row < 0 || !grid.RowExists(row)) return 0;
  return grid.CellValue(row, grid.ColumnByFieldName(kRecId)).AsInteger();
}

void TFrmRoutingGen::GridMouseDown(ui::TDBGrid& grid, int x, int y) {
  int row = -1;
  ui::TGridColumn* column = nullptr;
  if (!grid.CellAt(x, y, row, column) || grid.DataRowOf(row) < 0) return;
  // The button column shows a pressed button and starts no drag; a press in another column arms
  // the timer.
  if (column && column->Index() == 0) {
    pressedGrid_ = &grid;
    pressedRow_ = row;
    grid.Repaint();
    return;
  }
  dragGrid_ = &grid;
  dragRow_ = row;
  timDrag->SetEnabled(true);
}

// A press and a release on the same button cell moves that row.
void TFrmRoutingGen::GridMouseUp(ui::TDBGrid& grid, int x, int y) {
  timDrag->SetEnabled(false);
  // While a drag is running the row must be kept, since GridDragDrop still needs it.
  if (!grid.Dragging()) dragRow_ = -1;
  ui::TDBGrid* pressed = pressedGrid_;
  const int pressedRow = pressedRow_;
  pressedGrid_ = nullptr;
  pressedRow_ = -1;
  if (!pressed) return;
  pressed->Repaint();
  int row = -1;
  ui::TGridColumn* column = nullptr;
  // Sliding off before release cancels: pressing Add on row 3 and letting go on row 4, or in the
  // other grid, moves nothing.
  if (pressed != &grid || !grid.CellAt(x, y, row, column) || row != pressedRow || !column || column->Index() != 0)
    return;
  const bool available = &grid == grdAvailable;
  db::TMemData& list = available ? dxAvailable : dxStages;
  // The move works on the table's current row, so the clicked row is made current first.
  if (!list.Locate(kRecId, RecIdAt(grid, row))) return;
  available ? AddCurrentProcess() : RemoveCurrentProcess();
}

void TFrmRoutingGen::GridDragOver(ui::TDBGrid& target, ui::TComponent* source, int x, int y, bool& accept) {
  accept = false;
  if (source != dragGrid_ || dragRow_ < 0) return;
  if (&target == grdSelected && source == grdAvailable) {
    accept = true;
  } else if (&target == grdAvailable && source == grdSelected) {
    accept = true;
  } else if (&target == grdSelected && source == grdSelected) {
    int row = -1;
    ui::TGridColumn* column = nullptr;
    // Reordering needs another data row under the mouse; the dragged row itself and empty space
    // are refused.
    accept = target.CellAt(x, y, row, column) && row != dragRow_ && target.DataRowOf(row) >= 0;
  }
}

void TFrmRoutingGen::GridDragDrop(ui::TDBGrid& target, ui::TComponent* source, int x, int y) {
  const int from = dragRow_;
  auto* sourceGrid = dynamic_cast<ui::TDBGrid*>(source);
  dragRow_ = -1;
  dragGrid_ = nullptr;
  if (from < 0 || !sourceGrid) return;
  int row = -1;
  ui::TGridColumn* column = nullptr;
  // 0 when the drop lands on no row, which sends a row from the available list to the end.
  const int before = target.CellAt(x, y, row, column) ? RecIdAt(target, row) : 0;
  db::TMemData& sourceList = sourceGrid == grdAvailable ? dxAvailable : dxStages;
  const int moved = RecIdAt(*sourceGrid, from);
  if (!sourceList.Locate(kRecId, moved)) return;
  if (&target == grdSelected && sourceGrid == grdAvailable) {
    TransferRow(dxAvailable, dxStages, before);
  } else if (&target == grdAvailable && sourceGrid == grdSelected) {
    TransferRow(dxStages, dxAvailable, 0);
  } else if (&target == grdSelected && sourceGrid == grdSelected && before != moved && before > 0) {
    // Within the list: the row's values move before the target row; its key stays selected.
    THoldGrids hold(grdAvailable, grdSelected);
    // The record number is copied too, so the row keeps its identity. With rows A, B, C, dropping
    // C on A yields C, A, B, and dropping A on C yields B, A, C, since the row is removed first
    // and then put before the target.
    std::vector<base::Variant> values;
    for (int i = 0; i < dxStages.FieldCount(); ++i) values.push_back(dxStages.Fields(i).Value());
    dxStages.Delete();
    if (!dxStages.Locate(kRecId, before)) return;
    dxStages.Insert();
    for (int i = 0; i < dxStages.FieldCount(); ++i) dxStages.Fields(i).SetValue(values[static_cast<size_t>(i)]);
    dxStages.Post();
  }
}

}  // namespace bom
