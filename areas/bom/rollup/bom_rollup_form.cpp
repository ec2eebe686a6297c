/*
 * Runs a window that shows a tree of bills above a grid of cost classes and starts single or batch
 * cost roll-ups. LoadTree replaces the tree and its root loader; when a row opens, its loader
 * supplies the children and TreeExpanded then opens default revisions. A focus change goes through
 * FocusChanged to LoadCostPanel and UpdateActions, so the grid, labels, status bar and buttons
 * follow the focused row. After a roll-up, ReloadKeepingFocus rebuilds the tree and finds the old
 * place again. A new form needs SetDefaults and then LoadTree before it is shown.
 */
#include "areas/bom/rollup/bom_rollup_form.h"

#include <functional>
#include <vector>

#include "areas/bom/rollup/bom_rollup.h"
#include "areas/bom/rollup/bom_rollup_detail.h"
#include "areas/bom/editor/bom_form.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/mainwin/report_runner.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/messenger_svc.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace bom {

namespace {

// Returns a reference to the static pointer, so callers assign through it to register or clear the
// current form. It holds no ownership: OnClose, the destructor and ShowCostRollupFor each have to
// reset it when their form goes away.
TfrmBomRollup*& TheInstance() {
  static TfrmBomRollup* instance = nullptr;
  return instance;
}

}  // namespace

// Creates the controls and wires their events but loads no data, since the loader options are not
// settled until SetDefaults has run. Handlers capture this and read the members when they fire, so
// a handler may refer to a control that is created further down.
TfrmBomRollup::TfrmBomRollup(ui::TComponent* owner)
    : ui::TForm(owner), qrySQL("qrySQL"), qryItemCost("qryItemCost"), qryOutCols("qryOutCols") {
  SetName("frmBomRollup");
  SetCaption("Cost Rollup");
  SetBounds(0, 0, 900, 620);
  coreui::FormCreateHook(this);
  db::TDatabase* database = core::TDMVyx::GetJobDatabase();
  for (db::TQuery* q : {&qrySQL, &qryItemCost, &qryOutCols}) q->SetDatabase(database);

  ui::TPanel* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 110);
  btnSingleRollup = coreui::MakeButton(this, buttons, "btnSingleRollup", "&Single Rollup", "", 12, 10, 90);
  btnBatchRollup = coreui::MakeButton(this, buttons, "btnBatchRollup", "&Batch Rollup", "", 12, 40, 90);
  btnLinks = coreui::MakeButton(this, buttons, "btnLinks", "&Links", "", 12, 70, 90);
  btnClose = coreui::MakeButton(this, buttons, "btnClose", "&Close", "", 12, 100, 90);
  btnSingleRollup->OnClick = [this](ui::TComponent*) { btnSingleRollupClick(); };
  btnBatchRollup->OnClick = [this](ui::TComponent*) { btnBatchRollupClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  pmLinks = ui::Create<ui::TPopupMenu>(this);
  pmLinks->SetName("pmLinks");
  // Looks up the focused row when the menu entry is clicked, not when the menu is built. A row
  // that is not an item row gives an empty code; UpdateActions disables both entries that use this
  // for such rows.
  auto focusedItem = [this] {
    auto* item = dynamic_cast<TBomDetailNdLdr*>(FocusedLoader());
    return item ? item->ItemCode : std::string();
  };
  miBom = pmLinks->Items()->AddItem(
      "BOM", [focusedItem](ui::TComponent*) { TFrmBOMPersist::ShowBomForItem(focusedItem()); }, "miBom", this);
  miBreakdown = pmLinks->Items()->AddItem(
      "Breakdown", [focusedItem](ui::TComponent*) { TfrmFixedCostBD::ShowBreakdown(focusedItem()); }, "miBreakdown",
      this);
  miRollupDetails = pmLinks->Items()->AddItem(
      "Cost Rollup Details",
      [this](ui::TComponent*) {
        if (TBomNdLdr* l = FocusedLoader()) TfrmBomRollupDetail::ShowRollupDetail(l->GetItemText(), l->GetRevision(), "", 0);
      },
      "miRollupDetails", this);
  miMultiLevelReport = pmLinks->Items()->AddItem(
      "Multi-Level BOM Report", [this](ui::TComponent*) { StartReportRunner("BOM"); }, "miMultiLevelReport", this);
  miCostedReport = pmLinks->Items()->AddItem(
      "Costed BOM Report", [this](ui::TComponent*) { StartReportRunner("CBOM"); }, "miCostedReport", this);
  btnLinks->OnClick = [this](ui::TComponent*) { pmLinks->Popup(btnLinks->Left(), btnLinks->Top() + btnLinks->Height()); };

  ui::TPanel* search = coreui::MakePanel(this, this, "pnlSearch", ui::TAlign::alTop, 30);
  chxRoots = ui::Create<ui::TCheckBox>(this);
  chxRoots->SetName("chxRoots");
  chxRoots->SetParent(search);
  chxRoots->SetCaption("Top Level Items");
  chxRoots->SetBounds(8, 6, 120, 18);
  // Checked before OnClick is attached, so setting the initial state cannot start LoadTree while
  // trLstBom does not exist yet.
  chxRoots->SetChecked(true);
  chxRoots->OnClick = [this](ui::TComponent*) { LoadTree(); };
  coreui::MakeLabel(this, search, "lblSearch", "Description Search", 140, 8, 118);
  edtSearch = ui::Create<ui::TEdit>(this);
  edtSearch->SetName("edtSearch");
  edtSearch->SetParent(search);
  edtSearch->SetBounds(260, 4, 200, 21);
  edtSearch->OnKeyUp = [this](ui::TComponent*, int& key, ui::TShiftState) {
    // Key 13 is Enter. The search reloads the whole tree, so it waits for Enter instead of running
    // on each keystroke.
    if (key == 13) LoadTree();
  };

  ui::TPanel* panel = coreui::MakePanel(this, this, "pnlCost", ui::TAlign::alBottom, 220);
  lblBomParent = coreui::MakeLabel(this, panel, "lblBomParent", "BOM Parent", 8, 6, 200);
  lblEstCost = coreui::MakeLabel(this, panel, "lblEstCost", "", 220, 6, 150);
  lblLastUpdate = coreui::MakeLabel(this, panel, "lblLastUpdate", "", 380, 6, 200);
  lblRevision = coreui::MakeLabel(this, panel, "lblRevision", "Current Revision:", 8, 26, 200);
  lblBatchSize = coreui::MakeLabel(this, panel, "lblBatchSize", "Batch Size:", 220, 26, 150);
  lblRunSize = coreui::MakeLabel(this, panel, "lblRunSize", "Run Size:", 380, 26, 150);
  grdCostElements = ui::Create<ui::TDBGrid>(this);
  grdCostElements->SetName("grdCostElements");
  grdCostElements->SetParent(panel);
  grdCostElements->SetBounds(0, 48, 780, 172);
  grdCostElements->ReadOnly = true;
  grdCostElements->ShowFooter = true;
  grdCostElements->AddBand("Cost Class Breakdown");
  grdCostElements->CreateColumn("COSTCLASS", "Cost Class");
  grdCostElements->CreateColumn("COSTTYPE", "Cost Class Internal")->SetVisible(false);
  // The three amount columns share the unit cost format, and the footer sum takes its format from
  // the column so totals show the same decimals as the rows.
  for (auto [field, caption] : {std::pair{"THISLEVEL", "Routing Cost"}, std::pair{"ROLLEDUP", "Lower Levels"},
                                std::pair{"TOTAL_COST", "Total Cost"}}) {
    ui::TGridColumn* c = grdCostElements->CreateColumn(field, caption);
    core::ApplyUnitCostFormat(c);
    c->FooterKind = ui::TSummaryKind::skSum;
    c->FooterFormat = c->DisplayFormat;
    c->SetWidth(110);
  }
  grdCostElements->ColumnByFieldName("COSTCLASS")->SetWidth(110);
  // Marks where the fixed columns end, here after five of them. BuildOutputColumns frees whatever
  // lies beyond this count, so a new permanent column has to be created above this line or it
  // disappears on the next focus change. With three output columns added the grid has 8, and
  // OutputColumnCount gives 8 - 5 = 3.
  designColumns_ = grdCostElements->ColumnCount();
  edtRunSize = coreui::MakeButton(this, panel, "edtRunSize", "...", "Item Run Size", 532, 22, 24, 21);
  edtRunSize->OnClick = [this](ui::TComponent*) { edtRunSizeButtonClick(); };
  btnIconKey = coreui::MakeButton(this, buttons, "btnIconKey", "Icon Key", "", 12, 130, 90);
  btnIconKey->OnClick = [this](ui::TComponent*) { btnIconKeyClick(); };
  pmIconKey = ui::Create<ui::TPopupMenu>(this);
  pmIconKey->SetName("pmIconKey");
  for (const char* caption : {"Manufactured Item", "Purchased Item", "Fixed Item", "Unknown Type Item", "Descriptor",
                              "Default Revision", "Revision", "Routing Stage"}) {
    ui::TMenuItem* entry = pmIconKey->Items()->AddItem(caption, {}, {}, this);
    // These two entries are kept because btnIconKeyClick hides them when no such row has turned up
    // in the tree; the other captions stay visible.
    if (std::string(caption) == "Fixed Item") miIconFixed = entry;
    if (std::string(caption) == "Unknown Type Item") miIconUnknown = entry;
  }
  Outputer = ui::Create<coreui::TFormOutputer>(this);
  Outputer->SetName("Outputer");
  pmCostGrid = ui::Create<ui::TPopupMenu>(this);
  pmCostGrid->SetName("pmCostGrid");
  pmCostGrid->OnPopup = [this](ui::TComponent*) { PrepareCostGridMenu(); };
  // Runs the grid's own double-click handler, so the menu entry and a double click open the same
  // detail with the same checks.
  miViewCostClass = pmCostGrid->Items()->AddItem(
      "View Cost Class", [this](ui::TComponent*) { grdCostElements->OnDblClick(grdCostElements); }, "miViewCostClass",
      this);
  miPrintCostGrid = pmCostGrid->Items()->AddItem(
      "Print Cost Grid", [this](ui::TComponent*) { Outputer->PrintGrid(grdCostElements); }, "miPrintCostGrid", this);
  grdCostElements->SetPopupMenu(pmCostGrid);
  // Opens the detail for the class in the current grid row. A closed or empty query is refused
  // before any field is read, and a row with a blank class has nothing to open.
  // PrepareCostGridMenu applies the same three conditions when it shows the menu entry.
  grdCostElements->OnDblClick = [this](ui::TComponent*) {
    if (!qryItemCost.Active() || qryItemCost.IsEmpty()) return;
    const std::string shown = qryItemCost.FieldByName("COSTCLASS").AsString();
    if (shown.empty()) return;
    TfrmBomRollupDetail::ShowRollupDetail(qryItemCost.FieldByName("ITEMCODE").AsString(),
                                          qryItemCost.FieldByName("DEFAULTMETHOD").AsString(), shown, rdmCostClass);
  };
  dsItemCost.SetDataSet(&qryItemCost);
  grdCostElements->SetDataSource(&dsItemCost);
  // Below the cost panel.
  sbStatus = ui::Create<ui::TStatusBar>(this);
  sbStatus->SetName("sbStatus");
  sbStatus->SetParent(this);
  sbStatus->SetBounds(0, 2000, 900, 20);  // bottom-aligned controls stack by their place
  sbStatus->SetAlign(ui::TAlign::alBottom);
  for (int i = 0; i < 4; ++i) sbStatus->AddPanel("", 180);


  trLstBom = ui::Create<ui::TTreeList>(this);
  trLstBom->SetName("trLstBom");
  trLstBom->SetParent(this);
  trLstBom->SetAlign(ui::TAlign::alClient);
  // Only the columns every kind of row shares are titled: what the others hold differs by kind of row, and the
  // header rows (components, outputs, routing) draw their own titles over the rows below them.
  for (const char* caption : {"BOM Element", "Description", "", "", "", "", "Est Cost", ""})
    trLstBom->AddColumn(caption);
  // Children are fetched here, before the row opens, so TreeExpanded finds them in place when
  // OnExpanded follows.
  trLstBom->OnExpanding = [](ui::TTreeList&, ui::TTreeListNode* node, bool&) {
    if (auto* loader = coreui::TdxTreeNodeLoader::LoaderOf(node)) loader->Expand();
  };
  trLstBom->OnExpanded = [this](ui::TTreeList&, ui::TTreeListNode* node) { TreeExpanded(node); };
  trLstBom->OnFocusedNodeChanged = [this](ui::TTreeList&, ui::TTreeListNode*) { FocusChanged(); };
  // Gives the row's loader the chance to paint the cell. The tree's default drawing is switched
  // off only if the loader sets Done; rows without a loader are drawn as usual.
  trLstBom->OnCustomDrawCell = [](ui::TTreeList& tree, ui::TCanvas& canvas, ui::TTreeListNode* node, int column,
                                  const ui::TRect& rect, bool& defaultDraw) {
    auto* loader = coreui::TdxTreeNodeLoader::LoaderOf(node);
    if (!loader) return;
    coreui::TTreeListCellDraw cell{&tree, node, column, &canvas, rect, node->Texts(column)};
    loader->DrawCell(cell);
    if (cell.Done) defaultDraw = false;
  };

  pmTree = ui::Create<ui::TPopupMenu>(this);
  pmTree->SetName("pmTree");
  miFullExpand = pmTree->Items()->AddItem("Full Expand", [this](ui::TComponent*) { miFullExpandClick(); },
                                          "miFullExpand", this);
  miFullCollapse = pmTree->Items()->AddItem("Full Collapse", [this](ui::TComponent*) { miFullCollapseClick(); },
                                            "miFullCollapse", this);
  // The handler passes the menu item itself, which is how ShowFocusedDetail tells the three detail
  // entries apart. It reads the member at click time, after this assignment has completed.
  miFullDetails = pmTree->Items()->AddItem(
      "Full Detals", [this](ui::TComponent*) { ShowFocusedDetail(miFullDetails); }, "miFullDetails", this);
  miComponentDetails = pmTree->Items()->AddItem(
      "Component Details", [this](ui::TComponent*) { ShowFocusedDetail(miComponentDetails); }, "miComponentDetails",
      this);
  miRevisionDetails = pmTree->Items()->AddItem(
      "Revision Details", [this](ui::TComponent*) { ShowFocusedDetail(miRevisionDetails); }, "miRevisionDetails",
      this);
  miPrintTree = pmTree->Items()->AddItem(
      "Print Bom Tree", [this](ui::TComponent*) { Outputer->PrintGrid(trLstBom); }, "miPrintTree", this);
  trLstBom->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton button, ui::TShiftState, int x, int y) {
    trLstBomMouseDown(button, x, y);
  };
  Outputer->AddGrid(grdCostElements);
  Outputer->AddGrid(trLstBom);

  // Gives RootLoader a valid object before the first load. LoadTree replaces it with one that
  // carries the current options.
  root_ = coreui::TdxTreeNodeLoader::Make<TBomRootNdLdr>(nullptr, trLstBom, &qrySQL);
  // Only the registered form asks to be freed on closing. The pointer is cleared first, so the
  // next ShowCostRollup builds a new form and ShowCostRollupFor can see that it must not free this
  // one a second time.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    qrySQL.Close();
    qryItemCost.Close();
    if (TheInstance() == this) {
      TheInstance() = nullptr;
      action = ui::TCloseAction::caFree;
    }
  };
  coreui::CenterFormOnMainForm(this);
}

// The queries and the data source are members and are destroyed right after this body. The grid
// therefore lets go of its source first, and the tree drops its rows before the root loader goes,
// while what they refer to still exists.
TfrmBomRollup::~TfrmBomRollup() {
  if (TheInstance() == this) TheInstance() = nullptr;
  grdCostElements->SetDataSource(nullptr);
  trLstBom->Clear();
  root_.reset();
  for (db::TQuery* q : {&qrySQL, &qryItemCost, &qryOutCols}) q->Close();
}

TfrmBomRollup* TfrmBomRollup::Instance() { return TheInstance(); }

// Sets the options that LoadTree copies into the root loader, so a change made after loading shows
// up only at the next LoadTree.
void TfrmBomRollup::SetDefaults() {
  ShowBatch = true;
  ShowOutputs = true;
  ShowProgress = false;
}

// Rebuilds the tree from the check box, the search text and the option fields. Every loader of the
// old tree becomes invalid here, so callers must not keep a loader or node pointer across this
// call; ReloadKeepingFocus saves texts for that reason.
void TfrmBomRollup::LoadTree() {
  // The icon flags describe the rows opened since the last load, so they start again with the new
  // tree.
  FixedShown = UnknownShown = false;
  qryItemCost.Close();
  trLstBom->Clear();
  root_ = coreui::TdxTreeNodeLoader::Make<TBomRootNdLdr>(nullptr, trLstBom, &qrySQL);
  root_->RootsOnly = chxRoots->Checked();
  root_->ShowMethods = true;
  root_->DefaultMethodOnly = true;
  root_->ShowBatch = ShowBatch;
  root_->ShowOutputs = ShowOutputs;
  root_->ShowStages = true;
  root_->SearchText = base::UpperCase(base::Trim(edtSearch->Text()));
  // The loaders' flags are copied when their children are made, so the child kinds follow the options.
  root_->DefineChildLoaders();
  // The tree has eight columns, but the root loader decides how many are in use under the current
  // options. If it reports 6, columns 0 to 5 are visible and 6 and 7 are hidden.
  for (int i = 0; i < static_cast<int>(trLstBom->Columns.size()); ++i)
    trLstBom->Columns[static_cast<size_t>(i)].Visible = i < root_->ColumnCount();
  root_->LoadChildren();
  if (trLstBom->TopCount() > 0) trLstBom->SetFocusedNode(trLstBom->TopNodes(0));
  // Called directly so that an empty result is covered too: no row gets the focus then, and the
  // status texts and buttons must still be reset.
  FocusChanged();
}

// Looks at the direct children of a row that has just opened. It notes fixed and unknown items for
// the icon key, and opens the default revision so the user need not click through the revision
// row. The flags are only ever switched on here; LoadTree clears them.
void TfrmBomRollup::TreeExpanded(ui::TTreeListNode* node) {
  for (int i = 0; i < node->Count(); ++i) {
    coreui::TdxTreeNodeLoader* loader = coreui::TdxTreeNodeLoader::LoaderOf(node->Items(i));
    if (auto* item = dynamic_cast<TBomDetailNdLdr*>(loader)) {
      FixedShown = FixedShown || item->ItemKind == ikFixed;
      UnknownShown = UnknownShown || item->ItemKind == ikUnknown;
    }
    if (auto* method = dynamic_cast<TBomMethodNdLdr*>(loader))
      if (method->IsDefault) trLstBom->UserExpand(node->Items(i));
  }
}

// Passing true collapses the rows below the focused one as well.
void TfrmBomRollup::miFullCollapseClick() {
  if (ui::TTreeListNode* node = trLstBom->FocusedNode()) node->Collapse(true);
}

// Fits the tree menu to the focused row before it pops up. Each entry is hidden unless it applies,
// and captions name the row: for a first column of A100 the entry reads "Expand all A100's
// sub-items". The row kinds tested here must agree with those in ShowFocusedDetail, otherwise a
// visible entry would do nothing.
void TfrmBomRollup::PrepareTreeMenu() {
  ui::TTreeListNode* node = trLstBom->FocusedNode();
  TBomNdLdr* loader = FocusedLoader();
  const std::string element = node ? node->Texts(0) : std::string();
  miFullExpand->SetVisible(node && node->HasChildren());
  miFullExpand->SetCaption("Expand all " + element + "'s sub-items");
  miFullCollapse->SetVisible(node && node->Expanded());
  miFullCollapse->SetCaption("Collapse all " + element + "'s sub-items");
  auto* item = dynamic_cast<TBomDetailNdLdr*>(loader);
  miFullDetails->SetVisible(item && item->ItemKind == ikManufactured);
  miFullDetails->SetCaption("Cost details of item " + element);
  // The caption doubles as the visibility test: if no branch below fills it, the entry is hidden.
  // One entry serves four kinds of row, namely a component, the components header, the routing
  // header and a stage. Components of unknown kind or without a code get no entry.
  std::string component;
  if (auto* line = dynamic_cast<TBomComponentNdLdr*>(loader); line && line->ItemKind != ikUnknown && !line->ItemCode.empty())
    component = "Component " + line->ItemCode + "'s" + " cost details of " + line->GetParentItem();
  else if (dynamic_cast<TBomComponentHdrNdLdr*>(loader))
    component = "Component cost details of " + loader->GetItemText();
  else if (dynamic_cast<TBomStageHdrNdLdr*>(loader))
    component = "Routing cost details of " + loader->GetItemText();
  else if (auto* stage = dynamic_cast<TBomStageNdLdr*>(loader))
    component = "Stage " + stage->Stage + "'s cost details of " + stage->GetParentItem();
  miComponentDetails->SetVisible(!component.empty());
  miComponentDetails->SetCaption(component);
  auto* method = dynamic_cast<TBomMethodNdLdr*>(loader);
  miRevisionDetails->SetVisible(method != nullptr);
  miRevisionDetails->SetCaption("Cost details of revision " + (method ? method->Revision : std::string()));
  miPrintTree->SetVisible(true);
}

// Handles the right button when a row has the focus. The menu is prepared first, because its
// entries depend on that row, and the mouse position is converted from tree to screen coordinates
// for the popup.
void TfrmBomRollup::trLstBomMouseDown(ui::TMouseButton button, int x, int y) {
  if (button != ui::TMouseButton::mbRight || !trLstBom->FocusedNode()) return;
  PrepareTreeMenu();
  const ui::TPoint at = trLstBom->ClientToScreen({x, y});
  pmTree->Popup(at.X, at.Y);
}

// Decides first by the menu entry and then by the kind of row. Item and revision details open
// without a line to point at. The remaining branches serve the component entry: a component or
// stage row passes its parent's item and revision plus its own code, while a header row passes its
// own item and revision with no line chosen.
void TfrmBomRollup::ShowFocusedDetail(ui::TMenuItem* entry) {
  TBomNdLdr* loader = FocusedLoader();
  if (!loader) return;
  if (entry == miFullDetails) {
    if (auto* item = dynamic_cast<TBomDetailNdLdr*>(loader))
      TfrmBomRollupDetail::ShowRollupDetail(item->ItemCode, "", "", rdmNone);
  } else if (entry == miRevisionDetails) {
    if (auto* method = dynamic_cast<TBomMethodNdLdr*>(loader))
      TfrmBomRollupDetail::ShowRollupDetail(method->ParentItem, method->Revision, "", rdmNone);
  } else if (auto* line = dynamic_cast<TBomComponentNdLdr*>(loader)) {
    TfrmBomRollupDetail::ShowRollupDetail(line->GetParentItem(), line->GetParentRevision(), line->ItemCode,
                                          rdmComponents);
  } else if (dynamic_cast<TBomComponentHdrNdLdr*>(loader)) {
    TfrmBomRollupDetail::ShowRollupDetail(loader->GetItemText(), loader->GetRevision(), "", rdmComponents);
  } else if (dynamic_cast<TBomStageHdrNdLdr*>(loader)) {
    TfrmBomRollupDetail::ShowRollupDetail(loader->GetItemText(), loader->GetRevision(), "", rdmRouting);
  } else if (auto* stage = dynamic_cast<TBomStageNdLdr*>(loader)) {
    TfrmBomRollupDetail::ShowRollupDetail(stage->GetParentItem(), stage->GetParentRevision(), stage->Stage,
                                          rdmRouting);
  }
}

// Runs each time the grid menu opens, because the current row may have changed. The fields are
// read only once the query is known to be open with a row.
void TfrmBomRollup::PrepareCostGridMenu() {
  const bool row = qryItemCost.Active() && !qryItemCost.IsEmpty() &&
                   !qryItemCost.FieldByName("COSTCLASS").AsString().empty();
  miViewCostClass->SetVisible(row);
  if (row)
    miViewCostClass->SetCaption("Cost class details for '" + qryItemCost.FieldByName("COSTCLASS").AsString() + "'");
}

// Edits the run size stored on the item, starting the dialog from the current value. It writes
// ITEM directly and refreshes the cost panel; no roll-up is started, so the cost rows are simply
// read again.
void TfrmBomRollup::edtRunSizeButtonClick() {
  if (!qryItemCost.Active() || qryItemCost.IsEmpty()) return;
  coreui::TNumImputSpec spec;
  spec.Caption = "Item Run Size";
  spec.Prompt = "Enter Run Size";
  spec.Decimals = 6;
  double runSize = qryItemCost.FieldByName("STDCOSTQTY").AsFloat();
  if (coreui::TVyxPosNumDialog::ExecuteSpec(runSize, spec) != ui::mrOk) return;
  // The item code comes from the query's current row, so it has to be read before the query is
  // closed below.
  const std::string item = qryItemCost.FieldByName("ITEMCODE").AsString();
  core::ExecSqlQuery("UPDATE ITEM SET STDCOSTQTY = " + core::SqlFloat(runSize) + " WHERE ITEMCODE = " +
                     core::SqlStr(item));
  qryItemCost.Close();
  LoadCostPanel(trLstBom->FocusedNode());
}

// The legend lists the fixed and unknown icons only if TreeExpanded has met such rows since the
// last load.
void TfrmBomRollup::btnIconKeyClick() {
  miIconFixed->SetVisible(FixedShown);
  miIconUnknown->SetVisible(UnknownShown);
  pmIconKey->Popup(btnIconKey->Left(), btnIconKey->Top() + btnIconKey->Height());
}

// Gives null when the focused row's loader is not a TBomNdLdr, so callers test the result or pass
// it to dynamic_cast, which accepts null.
TBomNdLdr* TfrmBomRollup::FocusedLoader() const {
  return dynamic_cast<TBomNdLdr*>(coreui::TdxTreeNodeLoader::LoaderOf(trLstBom->FocusedNode()));
}

// Status texts are blanked first, so a row without a suitable loader leaves none from the previous
// row. The cost panel is reloaded only when there is a loader; UpdateActions runs in both cases.
void TfrmBomRollup::FocusChanged() {
  TBomNdLdr* loader = FocusedLoader();
  for (int i = 0; i < 4; ++i) sbStatus->SetPanelText(i, "");
  if (loader) {
    sbStatus->SetPanelText(0, "Item: " + loader->GetItemText());
    sbStatus->SetPanelText(1, "Revision: " + loader->GetRevision());
    sbStatus->SetPanelText(2, "Parent Item: " + loader->GetParentItem());
    sbStatus->SetPanelText(3, "Parent Revision: " + loader->GetParentRevision());
    LoadCostPanel(trLstBom->FocusedNode());
  }
  UpdateActions(loader);
}

// Accepts null: both casts then give null and everything here is disabled. Roll-up, BOM and
// breakdown need a manufactured item; roll-up details and the two reports also work from a
// revision row. The links button follows the wider condition, so it is enabled when at least one
// of its entries can be used.
void TfrmBomRollup::UpdateActions(TBomNdLdr* loader) {
  auto* item = dynamic_cast<TBomDetailNdLdr*>(loader);
  const bool manufactured = item && item->ItemKind == ikManufactured;
  const bool orRevision = manufactured || dynamic_cast<TBomMethodNdLdr*>(loader) != nullptr;
  btnSingleRollup->SetEnabled(manufactured);
  miBom->SetEnabled(manufactured);
  miBreakdown->SetEnabled(manufactured);
  for (ui::TMenuItem* m : {miRollupDetails, miMultiLevelReport, miCostedReport}) m->SetEnabled(orRevision);
  btnLinks->SetEnabled(orRevision);
}

// The per-output columns of the revision: the parent's own share first, then each output's, in line order.
std::string TfrmBomRollup::BuildOutputColumns(const std::string& item, const std::string& revision) {
  // Removes the output columns of the previously focused revision from the end backwards. Without
  // this the grid would gain another set on each focus change.
  while (grdCostElements->ColumnCount() > designColumns_)
    grdCostElements->Columns(grdCostElements->ColumnCount() - 1)->Free();
  qryOutCols.Close();
  qryOutCols.SQL.SetText(
      "SELECT D.CITEMCODE AS ITEM, COALESCE(D.COSTRATIO, 0) AS RATIO, D.LINNO FROM BOMDEL D JOIN BOMMASTER M ON "
      "(M.BOMMNO = D.BOMMNO) WHERE M.PITEMCODE = :ITEM AND M.METHOD = :METHOD AND D.INOUT = 'Output' ORDER BY D.LINNO");
  qryOutCols.ParamByName("ITEM").SetAsString(item);
  qryOutCols.ParamByName("METHOD").SetAsString(revision);
  qryOutCols.Open();
  std::vector<double> ratios;
  double outputs = 0;
  for (; !qryOutCols.Eof(); qryOutCols.Next()) {
    ratios.push_back(qryOutCols.FieldByName("RATIO").AsFloat());
    outputs += ratios.back();
  }
  qryOutCols.Close();
  // The parent's share is what the outputs leave of 100 and goes in front, so index 0 is the
  // primary. With output ratios 20 and 30 the list becomes 50, 20, 30. A revision without outputs
  // keeps an empty list and adds no columns.
  if (!ratios.empty()) ratios.insert(ratios.begin(), 100 - outputs);
  std::string outputSelect;
  for (size_t n = 0; n < ratios.size(); ++n) {
    const std::string alias = n == 0 ? "PRIMARYOUTPUT" : "OUTPUT" + std::to_string(n);
    // Multiplies the class total by the share. In the 50, 20, 30 case a class costing 10 shows 5
    // under PRIMARYOUTPUT, 2 under OUTPUT1 and 3 under OUTPUT2. The alias is also the grid
    // column's field name, so the two must stay the same.
    outputSelect += ", ((IC.THISLEVEL + IC.ROLLEDUP) * " + core::SqlFloat(ratios[n] / 100) + ") " + alias;
    const std::string ratio = base::FloatToStr(ratios[n]);
    ui::TGridColumn* c = grdCostElements->CreateColumn(
        alias, n == 0 ? "Primary = " + ratio + "%" : "Output #" + std::to_string(n) + " = " + ratio + "%");
    c->SetWidth(93);
    core::ApplyUnitCostFormat(c);
    c->FooterKind = ui::TSummaryKind::skSum;
    c->FooterFormat = c->DisplayFormat;
  }
  return outputSelect;
}

// Fills the cost grid and its labels for the branch that holds the given row. The item is the
// branch's root item. The revision is the default one for a manufactured item row, the row's own
// for a revision row, and the parent revision for other rows. Without a loader or a root item it
// returns early and leaves the panel as it was.
void TfrmBomRollup::LoadCostPanel(ui::TTreeListNode* node) {
  auto* loader = dynamic_cast<TBomNdLdr*>(coreui::TdxTreeNodeLoader::LoaderOf(node));
  if (!loader) return;
  std::string revision;
  if (auto* item = dynamic_cast<TBomDetailNdLdr*>(loader); item && item->ItemKind == ikManufactured)
    revision = item->DefaultRevision;
  else if (auto* method = dynamic_cast<TBomMethodNdLdr*>(loader))
    revision = method->Revision;
  else
    revision = loader->GetParentRevision();
  TBomRootItemNdLdr* rootItem = TBomNdLdr::FindRootItemLoader(loader);
  if (!rootItem) return;
  const std::string item = rootItem->ItemCode;

  // Must run before the SQL is put together: it rebuilds the grid columns and returns the matching
  // select expressions, each starting with a comma so they can be appended as they are.
  const std::string outputSelect = BuildOutputColumns(item, revision);
  const bool outputs = grdCostElements->ColumnCount() > designColumns_;
  // The fixed columns shrink from 110 to 90 when output columns have to fit beside them.
  for (const char* field : {"COSTCLASS", "THISLEVEL", "ROLLEDUP", "TOTAL_COST"})
    if (ui::TGridColumn* c = grdCostElements->ColumnByFieldName(field)) c->SetWidth(outputs ? 90 : 110);

  // ITEMCOST is joined with LEFT JOIN, so an item with no cost rows still returns one row with its
  // own cost, batch and run size. The condition on L.DEFAULTMETHOD means that a revision other
  // than the item's default returns nothing, and the labels below are then left without values.
  const std::string sql =
      "SELECT IC.COSTTYPE, " + CostClassSql("IC.COSTTYPE") +
      " AS COSTCLASS, IC.THISLEVEL, IC.ROLLEDUP, IC.THISLEVEL + IC.ROLLEDUP AS TOTAL_COST, I.ITEMCODE, I.COST, "
      "L.DEFAULTMETHOD, M.COMPBATCH, M.ROLL_UPD_DATE, IC.UNIID" +
      outputSelect +
      ", I.STDCOSTQTY, L.BOM_TYPE FROM ITEM I LEFT JOIN ITEMCOST IC ON (IC.ITEMCODE = I.ITEMCODE) "
      "LEFT JOIN BOMLIST L ON (L.PITEMCODE = I.ITEMCODE) LEFT JOIN BOMMASTER M ON (M.PITEMCODE = I.ITEMCODE AND "
      "M.METHOD = L.DEFAULTMETHOD) WHERE I.ITEMCODE = :ITEMCODE AND L.DEFAULTMETHOD = :METHOD ORDER BY IC.COSTTYPE";
  // The statement is replaced only when its text differs. It includes the output shares, so a
  // changed ratio or number of outputs changes the text, while items without outputs share one
  // statement and differ just in the parameters.
  if (sql != panelSql_) {
    qryItemCost.Close();
    qryItemCost.SQL.SetText(sql);
    panelSql_ = sql;
  }
  qryItemCost.Close();
  qryItemCost.ParamByName("ITEMCODE").SetAsString(item);
  qryItemCost.ParamByName("METHOD").SetAsString(revision);
  qryItemCost.Open();
  lblBomParent->SetCaption("BOM Parent " + item);
  const bool rows = !qryItemCost.IsEmpty();
  lblEstCost->SetCaption(rows ? "Est Cost " + core::FormatCostWithCurrency(qryItemCost.FieldByName("COST").AsFloat())
                              : std::string("Est Cost"));
  const db::TField& updated = qryItemCost.FieldByName("ROLL_UPD_DATE");
  const std::string updatedMask = base::ShortDateMask() + " " + core::RegionalFormats().ShortTimeFormat;
  // The date can be null even when there is a row, because BOMMASTER is joined with LEFT JOIN; the
  // label then shows no date.
  lblLastUpdate->SetCaption(rows && !updated.IsNull()
                                ? "Last Update " + base::FormatDateMask(updatedMask, updated.AsDateTime())
                                : std::string("Last Update"));
  lblRevision->SetCaption("Current Revision: " + (rows ? qryItemCost.FieldByName("DEFAULTMETHOD").AsString() : ""));
  lblBatchSize->SetCaption("Batch Size: " + (rows ? base::FloatToStr(qryItemCost.FieldByName("COMPBATCH").AsFloat()) : ""));
  // The batch size is shown only for bills whose BOM_TYPE is F.
  lblBatchSize->SetVisible(rows && qryItemCost.FieldByName("BOM_TYPE").AsString() == "F");
  lblRunSize->SetCaption("Run Size: " + (rows ? base::FloatToStr(qryItemCost.FieldByName("STDCOSTQTY").AsFloat()) : ""));
}

// Reloads the tree and walks back to the row that had the focus. LoadTree destroys the nodes and
// loaders, so the way is remembered as item texts, collected from the focused row up to the top.
void TfrmBomRollup::ReloadKeepingFocus() {
  std::vector<std::string> path;
  for (ui::TTreeListNode* n = trLstBom->FocusedNode(); n; n = n->Parent())
    if (auto* l = dynamic_cast<TBomNdLdr*>(coreui::TdxTreeNodeLoader::LoaderOf(n))) path.push_back(l->GetItemText());
  LoadTree();
  ui::TTreeListNode* parent = nullptr;
  // The path was collected bottom up, so it is followed in reverse. At each level the first row
  // with the same item text is taken. If one is missing, for instance because the search text now
  // filters it out, the focus stays on the last row that was found.
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    ui::TTreeListNode* found = nullptr;
    const int count = parent ? parent->Count() : trLstBom->TopCount();
    for (int i = 0; i < count && !found; ++i) {
      ui::TTreeListNode* n = parent ? parent->Items(i) : trLstBom->TopNodes(i);
      if (auto* l = dynamic_cast<TBomNdLdr*>(coreui::TdxTreeNodeLoader::LoaderOf(n)); l && l->GetItemText() == *it)
        found = n;
    }
    if (!found) break;
    trLstBom->SetFocusedNode(found);
    // Opening a found row makes its loader supply the children for the next step. The last row of
    // the path is focused but not opened.
    if (std::next(it) != path.rend()) trLstBom->UserExpand(found);
    parent = found;
  }
  FocusChanged();
}

// Lists the items on the way down to a row, top first and one per line. Only root item and
// component rows count; revision and header rows in between are skipped, so itemRows is usually
// smaller than the depth in the tree.
std::string TfrmBomRollup::BuildItemPath(ui::TTreeListNode* node, int& itemRows) {
  std::vector<std::string> items;
  for (ui::TTreeListNode* n = node; n; n = n->Parent()) {
    auto* loader = coreui::TdxTreeNodeLoader::LoaderOf(n);
    if (auto* item = dynamic_cast<TBomDetailNdLdr*>(loader);
        item && (dynamic_cast<TBomRootItemNdLdr*>(item) || dynamic_cast<TBomComponentNdLdr*>(item)))
      items.push_back(item->GetItemText());
  }
  itemRows = static_cast<int>(items.size());
  std::string path;
  for (auto it = items.rbegin(); it != items.rend(); ++it) path += *it + "\r\n";
  return path;
}

// Opens the row, then goes through its children depth first with one level less. A false result is
// passed straight up and stops the remaining siblings, so the warning appears once and not for
// each deep branch.
bool TfrmBomRollup::FullExpandNode(ui::TTreeListNode* node, int levels) {
  trLstBom->UserExpand(node);
  if (levels == 0) {
    int itemRows = 0;
    const std::string path = BuildItemPath(node, itemRows);
    // The message gives the number of item rows on the path, not the limit in tree levels, since
    // items are what the user can recognise in the list that follows.
    ui::MessageDlg("Sorry, full expand is limited to " + std::to_string(itemRows) + " levels deep.\r\n\r\n" + path +
                       "\r\nCheck for a circular BOM.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  for (int i = 0; i < node->Count(); ++i)
    if (!FullExpandNode(node->Items(i), levels - 1)) return false;
  return true;
}

void TfrmBomRollup::miFullExpandClick() {
  // The limit is 60 tree levels below the focused row. A bill that contains itself would otherwise
  // keep producing children and the recursion would not end.
  if (ui::TTreeListNode* node = trLstBom->FocusedNode()) FullExpandNode(node, 60);
}

// An item row supplies the BOM number of its default revision, a revision row its own. Any other
// row returns false without calling the runner. The number is passed on as text.
bool TfrmBomRollup::StartReportRunner(const std::string& code) {
  double bomNo = 0;
  TBomNdLdr* loader = FocusedLoader();
  if (auto* item = dynamic_cast<TBomDetailNdLdr*>(loader))
    bomNo = item->DefaultBomNo;
  else if (auto* method = dynamic_cast<TBomMethodNdLdr*>(loader))
    bomNo = method->BomNo;
  else
    return false;
  return shell::StartReportRunner(code, base::FloatToStr(bomNo));
}

// Rolls up the focused manufactured item through its default revision after a confirmation. The
// item pointer belongs to the current tree, so every use of it has to come before
// ReloadKeepingFocus.
void TfrmBomRollup::btnSingleRollupClick() {
  auto* item = dynamic_cast<TBomDetailNdLdr*>(FocusedLoader());
  if (!item || item->ItemKind != ikManufactured) return;
  if (ui::MessageDlg("Roll up costs for this item and all other M items in the  product structure? ",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbCancel) != ui::mrYes)
    return;
  RunSingleRollup(item->ItemCode, item->DefaultRevision);
  coreui::GetMessengerSvc().PublishText(coreui::ptItemCostsRolledUp, item->ItemCode);
  // Closes the panel query, whose rows hold the costs from before the roll-up; the reload at the
  // end opens it again.
  qryItemCost.Close();
  double cost = 0;
  if (core::SelectFloat("SELECT COST ITEMCOST FROM ITEM WHERE ITEMCODE = " + core::SqlStr(item->ItemCode), "ITEMCOST",
                        cost))
    item->SetCost(cost);
  ReloadKeepingFocus();
}

// Rolls up every manufactured item, with or without a progress window. The choice is kept in
// ShowProgress and offered again next time. Without the window RunBatchRollup runs in a single
// call, and an exception from it leaves this method before the message and the reload.
void TfrmBomRollup::btnBatchRollupClick() {
  bool progress = ShowProgress;
  if (coreui::TVyxChxDialog::Execute("Confirm", "Roll up costs for all M items?", "Display Progress Bar", progress) !=
      ui::mrOk)
    return;
  ShowProgress = progress;
  qryItemCost.Close();
  if (!progress) {
    RunBatchRollup();
  } else {
    // The Step hook processes window messages, so another click could arrive in the middle of a
    // batch. The flag refuses a second run, and the disabled buttons keep the user from starting
    // other work on the same form.
    if (running_) return;
    running_ = true;
    cancelRequested_ = false;
    auto enable = [this](bool on) {
      for (ui::TButton* b : {btnClose, btnSingleRollup, btnBatchRollup, btnLinks}) b->SetEnabled(on);
    };
    enable(false);
    TfrmProgMsg* prog = Progress();
    prog->Start("BOM Batch Rollup", "Retreiving BOM information from the database ...", 0, 0);
    TBatchRollupHooks hooks;
    hooks.Started = [prog](int total) {
      prog->SetMax(total);
      prog->SetPosition(0);
    };
    // Called as the batch advances. Processing messages lets the window repaint and lets a click
    // on stop reach cancelRequested_; returning false then asks the batch to end.
    hooks.Step = [this, prog](int done, const std::string& text) {
      prog->SetPosition(done);
      prog->SetMessage(text);
      ui::Application().ProcessMessages();
      return !cancelRequested_;
    };
    try {
      const TBatchRollupResult result = RunBatchRollupWithProgress(hooks);
      // A canceled batch, or one that found nothing to do, does not get the finished state, but
      // its result text is still shown.
      if (!result.Canceled && result.Total > 0) prog->Finish();
      if (!result.Text.empty()) prog->SetMessage(result.Text);
    } catch (const EBatchRollupError& e) {
      // After a failure the tree is reloaded, the buttons come back and running_ is cleared before
      // the exception is passed on; otherwise the form would stay locked. The rethrow skips the
      // message and reload at the end, which is why the reload is done here as well.
      ReloadKeepingFocus();
      enable(true);
      running_ = false;
      prog->Finish();
      prog->SetMessage(e.ProgressText());
      throw;
    } catch (const std::exception& e) {
      ReloadKeepingFocus();
      enable(true);
      running_ = false;
      prog->Finish();
      prog->SetMessage(e.what());
      throw;
    }
    enable(true);
    running_ = false;
  }
  // A canceled batch gets here too, so listeners are notified and the tree is reloaded whether or
  // not the run went to its end.
  coreui::GetMessengerSvc().PublishText(coreui::ptItemCostsRolledUp, "");
  ReloadKeepingFocus();
}

// The window is created once and reused by later batches. Its stop event merely sets a flag, so a
// cancel takes effect at the next Step and not in the middle of one.
TfrmProgMsg* TfrmBomRollup::Progress() {
  if (!progress_) {
    progress_ = ui::Create<TfrmProgMsg>(this);
    progress_->OnStop = [this] { cancelRequested_ = true; };
  }
  progress_->SetBounds(progress_->Left(), progress_->Top(), progress_->Width(), 300);
  return progress_;
}

// Reuses the registered form if there is one, keeping its tree and focus. A new form gets its
// options before the load, because LoadTree copies them.
void TfrmBomRollup::ShowCostRollup() {
  if (!TheInstance()) {
    TheInstance() = ui::Create<TfrmBomRollup>(&ui::Application());
    TheInstance()->SetDefaults();
    TheInstance()->LoadTree();
  }
  TheInstance()->Show();
}

// Opens a separate modal form and registers it as the current one. The item code is compared with
// the first column of the top rows only; if it is not among them, the first row gets the focus.
// The result is true in either case.
bool TfrmBomRollup::ShowCostRollupFor(const std::string& itemCode) {
  auto* form = ui::Create<TfrmBomRollup>(&ui::Application());
  TheInstance() = form;
  form->SetDefaults();
  form->LoadTree();
  const std::string code = base::Trim(itemCode);
  if (!code.empty() && form->trLstBom->TopCount() > 0) {
    ui::TTreeListNode* focus = form->trLstBom->TopNodes(0);
    for (int i = 0; i < form->trLstBom->TopCount(); ++i)
      if (form->trLstBom->TopNodes(i)->Texts(0) == code) {
        focus = form->trLstBom->TopNodes(i);
        break;
      }
    form->trLstBom->SetFocusedNode(focus);
    form->FocusChanged();
  }
  form->ShowModal();
  // If OnClose ran for this form, it has already cleared the pointer and asked for the form to be
  // freed. Only a form that is still registered is released here, which avoids freeing it twice.
  if (TheInstance() == form) {
    TheInstance() = nullptr;
    form->Free();
  }
  return true;
}

// Connects the form to the main menu and to the item links. The menu command reuses an open form,
// while a link with an item opens a modal one. The last callback brings an existing form to the
// front and returns false when there is none, without creating one.
void InstallCostRollupCommands() {
  shell::RegisterMenuCommand("miBomCostRollup", std::function<void()>([] { TfrmBomRollup::ShowCostRollup(); }));
  coreui::TVyxFormLinker::Install(
      coreui::TLinkTarget::CostRollup, [](const std::string& item) { return TfrmBomRollup::ShowCostRollupFor(item); },
      [] {
        if (!TfrmBomRollup::Instance()) return false;
        TfrmBomRollup::Instance()->Show();
        TfrmBomRollup::Instance()->BringToFront();
        return true;
      });
}

}  // namespace bom
