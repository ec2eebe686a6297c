/*
 * Shows the result of a view definition in a read-only grid whose layout the user can choose,
 * change and save. A caller supplies the definition and a callback that builds the query; loading
 * then asks for a layout, opens the query, makes one column per defined field, applies the layout
 * and shows the form modally. There are two modes: normally the grid loads all records, sorts and
 * summarises them itself, while in quick load it does none of this and sorting is done by
 * rewriting the ORDER BY and reopening the query. The flags for quick load, initialisation and
 * requerying decide how mouse and grouping events are treated.
 */
#include "core/ui/dataviews/data_view_grid_screen.h"

#include "core/data/ledger/fx_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/number_display_formats.h"
#include "core/ui/dataviews/data_view_load_layout.h"
#include "core/ui/grid/dx_grid_util.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"

namespace coreui {

namespace {

// Part of every column name that CreateAndNameColumns gives, so changing it would cut saved
// layouts off from their columns.
constexpr const char* kColumnPrefix = "gridDataView";

// The column kind and cell alignment the grid gives a field of the type.
void SuitColumnToField(ui::TGridColumn& column, const db::TField& field) {
  switch (field.DataType()) {
    case db::TFieldType::ftDate:
    case db::TFieldType::ftDateTime: column.Kind = ui::TColumnKind::ckDate; break;
    case db::TFieldType::ftCurrency:
    case db::TFieldType::ftBCD: column.Kind = ui::TColumnKind::ckCurrency; break;
    case db::TFieldType::ftMemo:
    case db::TFieldType::ftBlob: column.Kind = ui::TColumnKind::ckMemo; break;
    case db::TFieldType::ftBoolean: column.Kind = ui::TColumnKind::ckCheck; break;
    default: column.Kind = ui::TColumnKind::ckText; break;
  }
  // The grid helper tests numbers and dates together, so dates are taken out again here: a
  // currency field goes right, a date field stays left.
  const bool number = TDxGridUtil::IsNumberOrDateType(field.DataType()) && !TDxGridUtil::IsDateOrTimeType(field.DataType());
  column.Alignment = number ? ui::TAlignment::taRightJustify : ui::TAlignment::taLeftJustify;
}

}  // namespace

TfrmDataViewGridScreen::TfrmDataViewGridScreen(ui::TComponent* owner) : TVyxForm(owner) {
  SetName("frmDataViewGridScreen");
  SetCaption("Data View Screen");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(900);
  SetClientHeight(560);

  qryDataView_.DatabaseName = "JOBDATA2";
  dsDataView.SetDataSet(&qryDataView_);

  pnlRight = MakePanel(this, this, "pnlRight", ui::TAlign::alRight, 112);
  pnlRight->SetColor(ui::clGray);
  btnPrintList = MakeButton(this, pnlRight, "btnPrintList", "Out&put", "Output from List", 12, 8, 88);
  btnPrintList->OnClick = [this](ui::TComponent*) { btnPrintListClick(); };
  btnClose = MakeButton(this, pnlRight, "btnClose", "&Close", {}, 12, 39, 88);
  btnClose->SetCancel(true);
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  btnCustomize = MakeButton(this, pnlRight, "btnCustomize", "Customi&ze", {}, 12, 70, 88);
  btnCustomize->OnClick = [this](ui::TComponent*) { btnCustomizeClick(); };
  gbLayout = new ui::TGroupBox(this);
  gbLayout->SetName("gbLayout");
  gbLayout->SetParent(pnlRight);
  gbLayout->SetCaption("Layout Control");
  gbLayout->SetBounds(4, 110, 104, 88);
  btnLoad = MakeButton(this, gbLayout, "btnLoad", "&Layout List", {}, 8, 20, 88);
  btnLoad->OnClick = [this](ui::TComponent*) { btnLoadClick(); };
  btnSave = MakeButton(this, gbLayout, "btnSave", "&Save Layout", {}, 8, 52, 88);
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };

  // The panel starts with no height; gridDataViewReloadGroupList opens it to 30 once the grid has
  // a grouped column, so the expand and collapse buttons show only when there are groups.
  pnlGridBtns = MakePanel(this, this, "pnlGridBtns", ui::TAlign::alTop, 0);
  btnExpand = MakeButton(this, pnlGridBtns, "btnExpand", "+", "Expand Groups", 4, 3, 24, 24);
  btnExpand->OnClick = [this](ui::TComponent*) { btnExpandClick(); };
  btnCollapse = MakeButton(this, pnlGridBtns, "btnCollapse", "-", "Collapse Groups", 32, 3, 24, 24);
  btnCollapse->OnClick = [this](ui::TComponent*) { btnCollapseClick(); };

  gridDataView = new ui::TDBGrid(this);
  gridDataView->SetName("gridDataView");
  gridDataView->SetParent(this);
  gridDataView->SetAlign(ui::TAlign::alClient);
  gridDataView->ReadOnly = true;
  gridDataView->ShowGroupPanel = true;
  gridDataView->ShowFooter = true;
  gridDataView->ShowGroupFooters = true;
  gridDataView->IncSearch = true;
  gridDataView->IncSearchColor = ui::clYellow;
  gridDataView->SummarySeparator = ", ";
  gridDataView->AddBand("Data View Report");
  ui::TGridSummaryGroup& group = gridDataView->SummaryGroups.emplace_back();
  group.Name = "gridDataViewSummaryGroup1";
  group.Default = true;
  gridDataView->SetDataSource(&dsDataView);
  gridDataView->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton b, ui::TShiftState s, int x, int y) {
    gridDataViewMouseDown(b, s, x, y);
  };
  gridDataView->OnMouseUp = [this](ui::TComponent*, ui::TMouseButton b, ui::TShiftState s, int x, int y) {
    gridDataViewMouseUp(b, s, x, y);
  };
  gridDataView->OnGroupingChanged = [this](ui::TComponent*) { gridDataViewReloadGroupList(); };

  PopupMenu1 = MakeSummaryMenu(this, "PopupMenu1", [this](ui::TMenuItem* item) { miSumClick(item); });
  // Runs last, because it hands pnlGridBtns to the animator and needs the controls to exist.
  FormCreate();
}

TfrmDataViewGridScreen::~TfrmDataViewGridScreen() {
  // The handler uses animator_ and the grid, so it is detached first and grouping changes during
  // teardown no longer reach it.
  gridDataView->OnGroupingChanged = nullptr;
  qryDataView_.Close();
}

void TfrmDataViewGridScreen::FormCreate() {
  animator_ = new TPanelAnimator(this, pnlGridBtns, true, false, 0, -1, 1, 10);
  cancelled_ = false;
  initialised_ = false;
  sql_ = std::make_unique<TDVSQL>(&qryDataView_);
  SetWindowState(ui::TWindowState::wsMaximized);
}

// ---- opening

void TfrmDataViewGridScreen::ShowDataViewOfClass(const TDVDefKind& kind, const TDVBuildQueryEvent& onBuildQuery,
                                                 const TDVDefineFieldsEvent& onDefineFields) {
  // The definition is owned here and the form keeps only a plain pointer to it. That holds because
  // ShowDataView is modal and destroys the form before it returns.
  std::unique_ptr<TDVDef> def = kind();
  ShowDataView(def.get(), onBuildQuery, onDefineFields);
}

void TfrmDataViewGridScreen::ShowCustomDataView(const TDVDefineFieldsEvent& onDefineFields,
                                                const TDVBuildQueryEvent& onBuildQuery) {
  // Starts as an empty definition; the field callback is what fills it, at the start of LoadView.
  TDVDef def;
  ShowDataView(&def, onBuildQuery, onDefineFields);
}

void TfrmDataViewGridScreen::ShowDataView(TDVDef* def, const TDVBuildQueryEvent& onBuildQuery,
                                          const TDVDefineFieldsEvent& onDefineFields) {
  // A missing definition or query callback is raised to the caller, as these checks stand outside
  // the try. Failures while loading or showing the view end in the error box instead. The field
  // callback may be empty, since LoadView tests it before the call.
  if (!def) throw core::EVyxError("TfrmDataViewGridScreen called without definition set");
  if (!onBuildQuery) throw core::EVyxError("TfrmDataViewGridScreen called without query event set");
  ui::TOwned<TfrmDataViewGridScreen> form(CreateSingleInstance<TfrmDataViewGridScreen>());
  try {
    form->onBuildQuery_ = onBuildQuery;
    form->onDefineFields_ = onDefineFields;
    form->LoadView(def);
    // LoadView sets cancelled_ when the user closes the layout list, and then the form is never
    // shown.
    if (!form->cancelled_) form->ShowModal();
  } catch (const base::Exception& e) {
    core::ShowErrorBox(std::string("Data View Screen encountered an unexpected error:") + "\r\n" + e.what());
  }
}

ui::TGridSummaryGroup& TfrmDataViewGridScreen::DefaultSummaryGroup() {
  // The constructor makes a default group, but one is made again here if none is marked as default
  // any more, so callers always get a group.
  for (ui::TGridSummaryGroup& group : gridDataView->SummaryGroups)
    if (group.Default) return group;
  ui::TGridSummaryGroup& group = gridDataView->SummaryGroups.emplace_back();
  group.Name = "gridDataViewSummaryGroup1";
  group.Default = true;
  return group;
}

void TfrmDataViewGridScreen::LoadView(TDVDef* def) {
  def_ = def;
  // The callback must run before anything reads the definition: the layout, the columns and the
  // captions are all built from its fields.
  if (onDefineFields_) onDefineFields_(*def_);
  layout_ = new TDVLayout(this, gridDataView, def_);

  std::string layoutName;
  bool layoutIsSystem = false, layoutChosen = false;
  bool noLayouts = false;
  const TDVLayoutLoadResult choice = TfrmDataViewLoadLayout::ShowForLayout(layout_, true, &noLayouts);
  // With no layouts to offer, the dialog's result is ignored altogether: its laClosed must not be
  // taken for a cancel, and the view opens without a layout.
  if (!noLayouts) {
    if (choice.Action == TDVLayoutLoadResult::laClosed) {
      cancelled_ = true;
      return;
    }
    layoutName = choice.LayoutName;
    layoutIsSystem = choice.IsSystem;
    layoutChosen = true;
    quickLoad_ = choice.Action == TDVLayoutLoadResult::laQuickLoad;
  }

  qryDataView_.Close();
  // Quick load leaves the rows in the order they arrive and does not fetch them all, so sorting by
  // the grid is switched off with it.
  gridDataView->AllowSort = !quickLoad_;
  gridDataView->LoadAllRecords = !quickLoad_;

  gridDataView->BeginUpdate();
  gridDataView->ClearColumns();
  DefaultSummaryGroup().Items.clear();
  gridDataView->KeyFieldName.clear();

  onBuildQuery_(*sql_);
  // The build callback may have prepared the statement itself; it is prepared here only when that
  // was not done.
  if (!sql_->Prepared) sql_->Prepare();
  // Detached while it opens, so the grid makes no columns of its own.
  gridDataView->SetDataSource(nullptr);
  qryDataView_.Open();
  CreateAndNameColumns();
  gridDataView->SetDataSource(&dsDataView);
  if (gridDataView->ColumnCount() > 0)
    DefaultSummaryGroup().Items.push_back({gridDataView->Columns(0)->Name(), ui::TSummaryKind::skNone, {}});
  gridDataView->KeyFieldName = def_->KeyFieldName;
  gridDataView->EndUpdate();

  // Indexes follow the order of the definition. A field that is not visible still has a column, so
  // a layout can show it later.
  for (int i = 0; i < def_->GetFieldDefCount(); ++i) {
    const TDVFieldDef& field = *def_->GetFieldDefs(i);
    ui::TGridColumn* column = ColumnOfField(field.FieldName);
    column->SetIndex(i);
    column->SetVisible(field.Visible);
    // Default summaries are left out in quick load, where the grid does not load all records; the
    // summary menu is withheld there for the same mode.
    if (!quickLoad_) ApplyDefaultSummary(field);
  }
  ApplyDisplayFormats();

  if (gridDataView->BandCount() > 0) gridDataView->Bands(0).Caption = "Data View Report - " + def_->Caption;
  SetCaption("Data View - " + def_->Caption);

  // Comes after the columns have their final names, by which the saved layout finds them, and
  // after the definition's order and visibility, which the layout may then override.
  if (layoutChosen) layout_->Load(layoutName, layoutIsSystem);
  // In quick load the grid keeps the server's order: a layout's grouping and sorting must come from there,
  // or its groups would break up wherever the rows of one group are not together.
  if (quickLoad_ && (!gridDataView->GroupedColumns().empty() || !gridDataView->SortedColumns().empty()))
    RequerySorted();

  // After the layout, so the definition's captions win over the layout's.
  for (int i = 0; i < def_->GetFieldDefCount(); ++i) {
    const TDVFieldDef& field = *def_->GetFieldDefs(i);
    ColumnOfField(field.FieldName)->SetCaption(field.Caption.empty() ? field.FieldName : field.Caption);
  }
  gridDataView->BestFitAll();
  gridDataView->FullCollapse();
  // Set last, so that grouping changes made while the layout loads do not clear the layout's own
  // sort in gridDataViewReloadGroupList.
  initialised_ = true;
}

void TfrmDataViewGridScreen::CreateAndNameColumns() {
  std::vector<ui::TGridColumn*> created;
  for (int i = 0; i < def_->GetFieldDefCount(); ++i) {
    const TDVFieldDef& def = *def_->GetFieldDefs(i);
    db::TField* field = qryDataView_.FindField(def.FieldName);
    // A defined field must be in the result; the later steps look its column up without a test, so
    // a mismatch stops the load here.
    if (!field)
      throw core::EVyxError(std::string("Error in TfrmDataViewGridScreen.CreateAndNameColumns: ") + "\r\n" +
                            "Failed to find field \"" + def.FieldName + "\" in query for " + def_->Name);
    // Bound to the name as the query returns it, which the server-side sort looks for.
    ui::TGridColumn* column = gridDataView->CreateColumn(field->FieldName);
    column->SetIndex(i);
    SuitColumnToField(*column, *field);
    column->HeaderAlignment = column->Alignment;
    column->ReadOnly = true;
    created.push_back(column);
  }
  // Saved layouts find their columns by these names.
  for (int i = 0; i < def_->GetFieldDefCount(); ++i) {
    // Names are compared without regard to case and a number from 2 up is added on a clash. Fields
    // AGE, AGE and AGE2 give gridDataViewAGE, gridDataViewAGE2 and gridDataViewAGE22. The outcome
    // depends on the order of the fields, so reordering clashing ones changes which column a saved
    // layout finds.
    const std::string base = kColumnPrefix + def_->GetFieldDefs(i)->FieldName;
    std::string name = base;
    auto taken = [&](const std::string& candidate) {
      for (ui::TGridColumn* other : created)
        if (other != created[static_cast<size_t>(i)] && base::SameText(other->Name(), candidate)) return true;
      return false;
    };
    for (int n = 2; taken(name); ++n) name = base + std::to_string(n);
    created[static_cast<size_t>(i)]->SetName(name);
  }
}

ui::TGridColumn* TfrmDataViewGridScreen::ColumnOfField(const std::string& fieldName) const {
  return gridDataView->ColumnByFieldName(fieldName);
}

void TfrmDataViewGridScreen::ApplyDefaultSummary(const TDVFieldDef& field) {
  if (field.SummaryKind == ui::TSummaryKind::skNone) return;
  ui::TGridColumn* column = ColumnOfField(field.FieldName);
  // Sets the context a right-click on the column would otherwise supply, then takes the menu's own
  // path, so default and user-chosen summaries are set by the same code. If the menu has no item
  // for the kind, miSumClick ignores the null.
  summaryContext_ = {column, column->FooterKind, nullptr};
  miSumClick(SummaryItem(field.SummaryKind));
}

ui::TMenuItem* TfrmDataViewGridScreen::SummaryItem(ui::TSummaryKind kind) const {
  return SummaryMenuItem(*PopupMenu1, kind);
}

void TfrmDataViewGridScreen::ApplyDisplayFormats() {
  // Only prices, costs and money show the home currency's symbol.
  bool needsSymbol = false;
  for (int i = 0; i < def_->GetFieldDefCount(); ++i) {
    const TDVFormatKind kind = def_->GetFieldDefs(i)->FormatKind;
    needsSymbol = needsSymbol || kind == dfUnitPrice || kind == dfUnitCost || kind == dfCurrency;
  }
  // The home currency is looked up only when some field needs its symbol; a view of quantities and
  // percentages skips the lookup.
  const core::TCurrencyRec home = needsSymbol ? core::TFXUtils::GetHomeCurrencyRec() : core::TCurrencyRec();
  for (int i = 0; i < def_->GetFieldDefCount(); ++i) {
    const TDVFieldDef& field = *def_->GetFieldDefs(i);
    ui::TGridColumn* column = ColumnOfField(field.FieldName);
    if (!column) continue;
    switch (field.FormatKind) {
      case dfInvQty: core::ApplyInvQtyFormat<ui::TComponent>(column); break;
      case dfUnitPrice: core::ApplyUnitPriceFormatWithSymbol<ui::TComponent>(column, home.Symbol); break;
      case dfUnitCost: core::ApplyUnitCostFormatWithSymbol<ui::TComponent>(column, home.Symbol); break;
      case dfCurrency: core::SetCurrencyDisplayFormat<ui::TComponent>(column, 2, true, home.Symbol); break;
      case dfNumber: core::SetNumberDisplayFormat<ui::TComponent>(column, field.Decimals, true, true); break;
      case dfPercent: core::SetPercentDisplayFormat<ui::TComponent>(column, field.Decimals, true, true); break;
      // The remaining kinds keep whatever format the column already has.
      default: break;
    }
  }
}

// ---- summaries

void TfrmDataViewGridScreen::gridDataViewMouseDown(ui::TMouseButton button, ui::TShiftState, int x, int y) {
  const ui::TGridHitInfo hit = gridDataView->HitTest(x, y);
  if (button == ui::TMouseButton::mbLeft) {
    // A left press matters only in quick load, where it is remembered for gridDataViewMouseUp to
    // compare with the release.
    if (!quickLoad_ || !hit.Column) return;
    if (hit.Kind == ui::TGridHitKind::htHeader) {
      downFieldName_ = hit.Column->FieldName();
      // The index is kept beside the field name, so that a column that has moved between press and
      // release does not count as clicked.
      downIndex_ = hit.Column->Index();
    } else if (hit.Kind == ui::TGridHitKind::htGroupPanelColumn) {
      downGroupFieldName_ = hit.Column->FieldName();
      downGroupIndex_ = hit.Column->Index();
    }
    return;
  }
  // Quick load offers no summary menu.
  if (quickLoad_) return;
  ShowSummaryMenu(*gridDataView, button, x, y, summaryContext_, *PopupMenu1);
}

void TfrmDataViewGridScreen::miSumClick(ui::TMenuItem* item) {
  if (!item) return;
  // The item's Tag holds the summary kind as a number, and summaryContext_ must already name the
  // column, either from the mouse press or from ApplyDefaultSummary.
  layout_->SetColumnSummary(static_cast<ui::TSummaryKind>(item->Tag), summaryContext_);
  ApplyDisplayFormats();
}

// ---- server-side sorting

ui::TGridColumn* TfrmDataViewGridScreen::FirstSortedUngrouped() const {
  // A negative group index means the column is not grouped; grouped columns are sorted too and
  // have to be passed over.
  for (ui::TGridColumn* column : gridDataView->SortedColumns())
    if (column->GroupIndex() < 0) return column;
  return nullptr;
}

void TfrmDataViewGridScreen::gridDataViewMouseUp(ui::TMouseButton button, ui::TShiftState, int x, int y) {
  if (button != ui::TMouseButton::mbLeft || !quickLoad_) return;
  const ui::TGridHitInfo hit = gridDataView->HitTest(x, y);
  if (!hit.Column) return;
  // A click is a press and release on the same header at the same position; otherwise the gesture
  // is left to the grid.
  if (hit.Kind == ui::TGridHitKind::htHeader && hit.Column->Index() == downIndex_ &&
      hit.Column->FieldName() == downFieldName_) {
    ui::TGridColumn* column = hit.Column;
    gridDataView->BeginUpdate();
    // Read before the other column's sort is cleared. Only one ungrouped column stays sorted: with
    // A ascending, a click on B clears A and sorts B ascending, a second click turns B descending
    // and a third turns it back.
    const bool anySorted = !gridDataView->SortedColumns().empty();
    if (ui::TGridColumn* other = FirstSortedUngrouped(); other && other != column)
      other->SetSortOrder(ui::TSortOrder::soNone);
    column->SetSortOrder(anySorted && column->SortOrder() == ui::TSortOrder::soAscending
                             ? ui::TSortOrder::soDescending
                             : ui::TSortOrder::soAscending);
    gridDataView->EndUpdate();
    RequerySorted();
  } else if (hit.Kind == ui::TGridHitKind::htGroupPanelColumn && hit.Column->Index() == downGroupIndex_ &&
             hit.Column->FieldName() == downGroupFieldName_) {
    // A grouped column only switches between the two directions and is never left unsorted,
    // because its order is what keeps the rows of a group together.
    hit.Column->SetSortOrder(hit.Column->SortOrder() == ui::TSortOrder::soAscending ? ui::TSortOrder::soDescending
                                                                                     : ui::TSortOrder::soAscending);
    RequerySorted();
  }
}

void TfrmDataViewGridScreen::RequerySorted() {
  requerying_ = true;
  // A failed statement leaves the view open, and the next grouping must not count as a re-sort.
  struct TDone {
    bool& flag;
    ~TDone() { flag = false; }
  } done{requerying_};
  // Drops the whole previous ordering, including any the build callback gave, so that repeated
  // sorts do not pile up.
  sql_->ClearOrderBy();
  auto add = [&](ui::TGridColumn* column) {
    const db::TField* field = qryDataView_.FindField(column->FieldName());
    // A column the result lacks cannot be ordered by; the server would refuse the statement.
    if (!field || field->FieldName != column->FieldName()) return;
    // Orders by position in the result, which SQL counts from 1 while Index counts from 0: the
    // field at index 2, sorted descending, becomes "3 desc".
    sql_->AddOrderBy(std::to_string(field->Index() + 1) +
                     (column->SortOrder() == ui::TSortOrder::soDescending ? " desc" : " asc"));
  };
  // Grouped columns come first, in their group order, so each group's rows arrive together; the
  // one ungrouped sort then orders rows within the groups.
  for (ui::TGridColumn* column : gridDataView->GroupedColumns()) add(column);
  if (ui::TGridColumn* column = FirstSortedUngrouped()) add(column);
  // The query is closed before its text is rewritten and reopened afterwards, so the new ordering
  // takes effect on a fresh result.
  qryDataView_.Close();
  sql_->WriteSQL();
  qryDataView_.Open();
  ApplyDisplayFormats();
  gridDataView->BestFitAll();
  gridDataView->FullCollapse();
}

void TfrmDataViewGridScreen::gridDataViewReloadGroupList() {
  animator_->SetHeight(gridDataView->GroupedColumns().empty() ? 0 : 30);
  // When the user changes the grouping in quick load, the sort of the ungrouped column is dropped.
  // The two flags keep this from happening during the first load and during RequerySorted, where
  // that sort has to survive.
  if (quickLoad_ && initialised_ && !requerying_)
    if (ui::TGridColumn* column = FirstSortedUngrouped()) column->SetSortOrder(ui::TSortOrder::soNone);
  gridDataView->FullCollapse();
}

// ---- buttons

void TfrmDataViewGridScreen::btnCloseClick() { Close(); }
void TfrmDataViewGridScreen::btnCustomizeClick() { gridDataView->ShowCustomization(true); }
void TfrmDataViewGridScreen::btnPrintListClick() { ShowGridOutputMenu(def_->Name, gridDataView, btnPrintList); }

void TfrmDataViewGridScreen::btnLoadClick() {
  const TDVLayoutLoadResult choice = TfrmDataViewLoadLayout::ShowForLayout(layout_, false);
  // Closing the list changes nothing; only an explicit load replaces the current layout.
  if (choice.Action == TDVLayoutLoadResult::laLoad) layout_->Load(choice.LayoutName, choice.IsSystem);
}

void TfrmDataViewGridScreen::btnSaveClick() { layout_->PromptSaveLayout(); }
void TfrmDataViewGridScreen::btnExpandClick() { gridDataView->FullExpand(); }
void TfrmDataViewGridScreen::btnCollapseClick() { gridDataView->FullCollapse(); }

}  // namespace coreui
