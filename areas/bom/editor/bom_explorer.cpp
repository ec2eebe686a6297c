/*
 * Browses bills in a tree and shows the selected node beside it, a list as a grid and a single row
 * as an inspector, with cost columns worked out in the SQL. The criteria reach the tree through a
 * filter hook on its root, and a selection runs through TreeChange, which fills the header, moves
 * the data module and then binds the matching control. Quantity, run size and parent cost are
 * written into the SQL as literals, so the module must stand on the right bill, with ParentQty
 * set, before a lower level is opened. One explorer exists at a time; it is freed on closing.
 */
#include "areas/bom/editor/bom_explorer.h"

#include <algorithm>
#include <functional>

#include "areas/bom/editor/bom_list_criteria.h"
#include "core/data/settings/bom_settings_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/select_builder.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/bom/job_days_hook.h"
#include "core/ui/dialogs/drop_menu.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/grid/grid_settings_dlg.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/trees/tree_view_mgr.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/stock_glyphs.h"
#include "platform/ui/model/application.h"

namespace bom {

using L = TBomLevel;

namespace {

// The cast gives the number a floating type even when it prints without decimals, so a division by
// it is not done in whole numbers.
std::string Literal(double value) { return "CAST(" + core::SqlFloat(value) + " AS DOUBLE PRECISION)"; }

// a / b where b is not 0, else a.
std::string DivideUnlessZero(const std::string& a, const std::string& b) {
  // A NULL divisor also takes the ELSE branch, because NULL <> 0 is not true. Both operands are
  // put in parentheses, so callers may pass whole expressions.
  return "CASE WHEN (" + b + ") <> 0 THEN (" + a + ") / (" + b + ") ELSE (" + a + ") END";
}

constexpr const char* kMoneyColumns[] = {"COST",          "SUPPPRICE",   "WC_LABOR_RATE",  "WC_SETUP_RATE",
                                         "WC_OH_RATE",    "SETUP_COST",  "LABOR_COST",     "MFGOH_COST",
                                         "TOTAL_SETUP",   "TOTAL_LABOR", "TOTAL_MFGOH",    "TOTAL_SUBCON",
                                         "USAGE_MAT_COST", "TOT_MAT_COST", "PARENT_COST",  "EST_COST"};
constexpr const char* kFiveDecimalColumns[] = {"UTILIZATION", "PARTSHOUR", "HOURSPART", "QTYDAYS",
                                               "LEADTIME",    "PARENT_QTY", "TOTAL_QTY"};

// Money in the home currency at 2 decimals, the rates and times of the routing at 5.
void FormatCostColumns(coreui::TGridColDefs& defs) {
  // Fields are matched by upper-case name, and a column in neither list keeps the format it has.
  // The loop covers the whole set, so it has to run after the last column is added.
  for (int i = 0; i < defs.Count(); ++i) {
    coreui::TGridColDef* def = defs.GetItem(i);
    const std::string name = base::UpperCase(def->FieldName());
    if (std::find(std::begin(kMoneyColumns), std::end(kMoneyColumns), name) != std::end(kMoneyColumns))
      coreui::SetComponentDisplayFormat(def, 2, "#,##0.00");
    else if (std::find(std::begin(kFiveDecimalColumns), std::end(kFiveDecimalColumns), name) !=
             std::end(kFiveDecimalColumns))
      core::SetFiveDecimalsFormat(def);
  }
}

// The level a tree node stands for, a row or a list of rows; false for any other node.
bool LevelOfNode(coreui::TObjNode* node, L& level, bool& isList) {
  // For a node of no known class the result is false, level is left as it was and isList ends up
  // true, so callers must test the result before they use either.
  isList = false;
  if (dynamic_cast<TBomRow*>(node)) level = L::blBom;
  else if (dynamic_cast<TMethodRow*>(node)) level = L::blMethod;
  else if (dynamic_cast<TStageRow*>(node)) level = L::blStage;
  else if (dynamic_cast<TCompRow*>(node)) level = L::blComponent;
  else if (dynamic_cast<TOutRow*>(node)) level = L::blOutput;
  else if (dynamic_cast<TTaskRow*>(node)) level = L::blTask;
  else if (dynamic_cast<TRefRow*>(node)) level = L::blReference;
  else {
    isList = true;
    if (dynamic_cast<TMethodLink*>(node)) level = L::blMethod;
    else if (dynamic_cast<TStageLink*>(node)) level = L::blStage;
    else if (dynamic_cast<TCompLink*>(node)) level = L::blComponent;
    else if (dynamic_cast<TOutLink*>(node)) level = L::blOutput;
    else if (dynamic_cast<TTaskLink*>(node)) level = L::blTask;
    else if (dynamic_cast<TRefLink*>(node)) level = L::blReference;
    else return false;
  }
  return true;
}

// The plural type name of a level's rows, as the tree's row classes name them.
std::string PluralTypeName(L level) {
  // The level's number is the index here, so the names must stay in the order of TBomLevel.
  static const char* names[coreui::BomLevelCount] = {"BOMs",    "Revisions", "Routing",   "Components",
                                                      "Outputs", "Tasks",     "References"};
  return names[static_cast<size_t>(level)];
}

// Rows and links have separate base classes, so both are tried; a null or foreign node gives null,
// which callers have to check.
TBomTreeRow* BomRowOf(coreui::TObjNode* node) {
  if (auto* row = dynamic_cast<TBomTreeRow*>(node)) return row->FindBomRow();
  if (auto* link = dynamic_cast<TBomTreeLink*>(node)) return link->FindBomRow();
  return nullptr;
}

TBomTreeRow* MethodRowOf(coreui::TObjNode* node) {
  if (auto* row = dynamic_cast<TBomTreeRow*>(node)) return row->FindMethodRow();
  if (auto* link = dynamic_cast<TBomTreeLink*>(node)) return link->FindMethodRow();
  return nullptr;
}

// Only a link has an owner row here. For a row the answer is null, so callers get the parent of a
// row from the row class itself.
TBomTreeRow* OwnerRowOf(coreui::TObjNode* node) {
  if (auto* link = dynamic_cast<TBomTreeLink*>(node)) return link->GetOwnerRow();
  return nullptr;
}

// Returns a reference to the pointer, so that opening the window can set it and the destructor can
// clear it.
TFrmBomExplorer*& TheExplorer() {
  static TFrmBomExplorer* explorer = nullptr;
  return explorer;
}

constexpr int kInspectorRowHeight = 18;

}  // namespace

// ---- The data module

TDmBomExpl::TDmBomExpl() { core::LoadDecimalSettings(); }

// Reads the bill the module stands on at that moment. The SQL builders below copy the value into
// their text, so moving to another bill does not change a select already built.
double TDmBomExpl::GetRunSize() { return GetFloat(L::blBom, "STDCOSTQTY"); }

double TDmBomExpl::GetParentCost() { return GetFloat(L::blBom, "COST"); }

// Puts the item's cost into the bill row, where GetParentCost reads it for the outputs.
void TDmBomExpl::BuildBomSelect(core::TSelectBuilder& b) {
  b.AddQualifiedColumn(Criteria().ItemAlias, "COST");
}

void TDmBomExpl::BuildStageSql(const TBomParentKey& parentKey, core::TSelectBuilder& b) {
  TDmBom::BuildStageSql(parentKey, b);
  // The LEFT JOIN keeps stages whose work center has no rates; their labor and overhead costs then
  // come out NULL instead of the stage vanishing from the list.
  b.AddJoin("SP_WC_RATES(BS.WORKCENTERNAME) R", "R.WORKCENTERNAME = BS.WORKCENTERNAME", "LEFT JOIN");
  for (const char* c : {"WC_LABOR_RATE", "WC_SETUP_RATE", "WC_OH_RATE"}) b.AddQualifiedColumn("R", c);
  const std::string runSize = Literal(GetRunSize()), parentQty = Literal(ParentQty);
  const std::string perPart = "BS.PARTSHOUR * BS.UTILIZATION";
  // The hourly rate is spread over the parts really made in an hour. A labor rate of 60 with 30
  // parts an hour and a utilization of 0.8 gives 60 / 24 = 2.5 a part; if the product is 0, the
  // whole rate of 60 stands.
  const std::string labor = DivideUnlessZero("R.WC_LABOR_RATE", perPart);
  const std::string overhead = DivideUnlessZero("R.WC_OH_RATE", perPart);
  b.AddColumnAs(DivideUnlessZero("BS.SETUPHOURS * R.WC_LABOR_RATE", runSize), "SETUP_COST");
  b.AddColumnAs(labor, "LABOR_COST");
  b.AddColumnAs(overhead, "MFGOH_COST");
  b.AddColumnAs(parentQty, "PARENT_QTY");
  b.AddColumnAs("BS.SETUPHOURS * R.WC_SETUP_RATE", "TOTAL_SETUP");
  // The cost of one part times the extended quantity: 2.5 a part with a parent quantity of 4 gives
  // 10. The inner parentheses are needed because labor is a whole CASE expression.
  b.AddColumnAs("(" + labor + ") * " + parentQty, "TOTAL_LABOR");
  b.AddColumnAs("(" + overhead + ") * " + parentQty, "TOTAL_MFGOH");
  b.AddColumnAs("BS.COST * " + parentQty, "TOTAL_SUBCON");
}

void TDmBomExpl::BuildComponentSql(const TBomParentKey& parentKey, core::TSelectBuilder& b) {
  TDmBom::BuildComponentSql(parentKey, b);
  const std::string parentQty = Literal(ParentQty);
  // Cost columns guarded by this test have no ELSE, so components that are not purchased show NULL
  // rather than 0.
  const std::string purchased = "I2.MORP = 'P'";
  // Usage is raised by the scrap percentage before it is priced. A usage of 2 with 5 percent scrap
  // at a cost of 10 gives (2 + 0.1) * 10 = 21; a missing percentage counts as 0.
  const std::string usage = "(BI.USAGE + BI.USAGE * (COALESCE(BI.SCRPERCE, 0) / 100)) * I2.COST";
  // A fixed usage is spread over the run, any other is taken per part. The 21 above becomes 0.21
  // with a run size of 100, and stays 21 if the run size is 0, since DivideUnlessZero then skips
  // the division.
  const std::string divisor = "CASE WHEN BI.FIXORVAR = 'F' THEN " + Literal(GetRunSize()) + " ELSE 1 END";
  b.AddColumnAs("CASE WHEN " + purchased + " THEN I2.COST END", "COST");
  b.AddColumnAs("CASE WHEN " + purchased + " THEN " + DivideUnlessZero(usage, divisor) + " END", "USAGE_MAT_COST");
  b.AddColumnAs(parentQty, "TOTAL_QTY");
  b.AddColumnAs("CASE WHEN " + purchased + " THEN I2.COST * " + parentQty + " END", "TOT_MAT_COST");
}

void TDmBomExpl::BuildOutputSql(const TBomParentKey& parentKey, core::TSelectBuilder& b) {
  TDmBom::BuildOutputSql(parentKey, b);
  const std::string parentCost = Literal(GetParentCost());
  b.AddColumnAs(parentCost, "PARENT_COST");
  // COSTRATIO is a percentage of the bill's cost: a ratio of 25 on a parent cost of 80 gives 25 *
  // 0.8 = 20.
  b.AddColumnAs("BO.COSTRATIO * (" + parentCost + " / 100)", "EST_COST");
}

// The four column methods share one order: base columns first, then the cost columns, then the
// formats, which reach only columns already defined. Each field name must match a column or alias
// of the level's select.
void TDmBomExpl::DefineBomColumns(coreui::TGridColDefs& defs, core::TBomSettingsObj* settings) {
  TDmBom::DefineBomColumns(defs, settings);
  defs.AddColumn("COST", "Est Cost");
  FormatCostColumns(defs);
}

void TDmBomExpl::DefineStageColumns(coreui::TGridColDefs& defs, core::TBomSettingsObj* settings) {
  TDmBom::DefineStageColumns(defs, settings);
  // The stage's own cost is already among the base columns, so it only gets a new caption;
  // TOTAL_SUBCON is this value times the parent quantity.
  defs.SetColumnCaption("COST", "Subcon Cost");
  const std::pair<const char*, const char*> costs[] = {
      {"WC_LABOR_RATE", "Labor Rate"}, {"WC_SETUP_RATE", "Setup Rate"},   {"WC_OH_RATE", "Mfg OH Rate"},
      {"SETUP_COST", "Setup Cost"},    {"LABOR_COST", "Labor Cost"},      {"MFGOH_COST", "Mfg OH Cost"},
      {"PARENT_QTY", "Parent Qty"},    {"TOTAL_SETUP", "Total Setup"},    {"TOTAL_LABOR", "Total Labor"},
      {"TOTAL_MFGOH", "Total Mfg OH"}, {"TOTAL_SUBCON", "Total Subcon"}};
  for (const auto& [field, caption] : costs) defs.AddColumn(field, caption);
  FormatCostColumns(defs);
}

void TDmBomExpl::DefineComponentColumns(coreui::TGridColDefs& defs, core::TBomSettingsObj* settings) {
  TDmBom::DefineComponentColumns(defs, settings);
  defs.AddColumn("COST", "Est Cost");
  defs.AddColumn("USAGE_MAT_COST", "Usage Mat Cost");
  defs.AddColumn("TOTAL_QTY", "Total Qty");
  defs.AddColumn("TOT_MAT_COST", "Total Mat Cost");
  FormatCostColumns(defs);
}

void TDmBomExpl::DefineOutputColumns(coreui::TGridColDefs& defs, core::TBomSettingsObj* settings) {
  TDmBom::DefineOutputColumns(defs, settings);
  defs.AddColumn("PARENT_COST", "Parent Cost");
  defs.AddColumn("EST_COST", "Est Cost");
  FormatCostColumns(defs);
}

// ---- The read-only editor

TfrmBOMView::TfrmBOMView(ui::TComponent* owner) : TfrmBOM(owner) {
  // The name is set again because the base constructor has already run as the ordinary editor;
  // SetViewOnly then turns this instance into a viewer.
  SetName("frmBOMView");
  SetViewOnly();
  SetPosition(ui::TPosition::poDefault);
}

// If the bill cannot be loaded, the method returns false before it changes the page or shows the
// window. The page has to be one of pgcBom's.
bool TfrmBOMView::Open(double bomLno, ui::TTabSheet* page) {
  if (!LoadByBomLno(bomLno)) return false;
  pgcBom->SetActivePage(page);
  ShowTab(page);
  Show();
  return true;
}

// ---- The explorer

TFrmBomExplorer::TFrmBomExplorer(ui::TComponent* owner)
    : coreui::TVyxForm(owner), dm_(std::make_unique<TDmBomExpl>()) {
  SetName("FrmBomExplorer");
  SetCaption("BOM Explorer");
  EscapeCloses = true;  // it has no Close button: Escape and the close box close it
  SetBounds(0, 0, 1100, 680);
  SetPosition(ui::TPosition::poMainFormCenter);
  // The order matters: the buttons of the layout take the actions, and SetUpCriteria places check
  // boxes in panels the layout has made. The filter hook reads CriteriaDropDown, so the tree may
  // first be loaded after SetUpCriteria; ShowBomExplorer does so once the constructor is done.
  BuildActions();
  BuildLayout();
  FraBomTree->TreeSettings()->CurrentRevisionsOnly = false;
  FraBomTree->OnTVChange = [this](coreui::TTreeViewNdClss*, ui::TTreeNode* node) { TreeChange(node); };
  FraBomTree->SetRootFilterHook(
      [this](TBomsRootLink& link, core::TSelectBuilder& builder) { AddListCriteria(link, builder); });
  SetUpCriteria();
  // The program-wide settings the module reads, as another user may have saved them.
  OnActivate = [](ui::TComponent*) { core::TBomSettingsObj::GetCurrent(); };
  // The criteria are stored while their frame still exists, since caFree destroys the form. The
  // next opening builds a new window, which loads them again in SetUpCriteria.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    CriteriaDropDown->GetCritFrame()->SaveStoredCriteria();
    action = ui::TCloseAction::caFree;
  };
  UpdateActions();
}

TFrmBomExplorer::~TFrmBomExplorer() {
  // The shared pointer is cleared only if it points to this form, so destroying another instance
  // would not lose the open one.
  if (TheExplorer() == this) TheExplorer() = nullptr;
  // The data sources belong to dm_, a member that is destroyed before the base class part of the
  // form. Controls still bound at that point would hold pointers to sources that are gone.
  for (ui::TDBGrid* grid : grids_)
    if (grid) grid->SetDataSource(nullptr);
  if (inspRow) inspRow->SetDataSource(nullptr);
}

TFrmBomExplorer* TFrmBomExplorer::Instance() { return TheExplorer(); }

void TFrmBomExplorer::ShowBomExplorer() {
  TFrmBomExplorer* explorer = TheExplorer();
  // Only a new window loads the tree. One that is already open keeps its tree and selection and is
  // just brought to the front.
  if (!explorer) {
    explorer = ui::Create<TFrmBomExplorer>(&ui::Application());
    TheExplorer() = explorer;
    explorer->ReloadTree();
  }
  explorer->Show();
  explorer->BringToFront();
}

void TFrmBomExplorer::BuildActions() {
  ActionList1 = ui::Create<ui::TActionList>(this);
  auto action = [this](const std::string& name, const std::string& caption, std::function<void()> run) {
    return coreui::MakeAction(this, ActionList1, name, caption, std::move(run));
  };
  actDisplaySettings = action("actDisplaySettings", "Display Settings", [this] { actDisplaySettingsExecute(); });
  actOtherViews = action("actOtherViews", "Other Views", [this] { actOtherViewsExecute(); });
  actOutputGrid = action("actOutputGrid", "Output Grid", [this] { actOutputGridExecute(); });
  actCustomizeGrid = action("actCustomizeGrid", "Cusomize Grid", [this] { actCustomizeGridExecute(); });
}

void TFrmBomExplorer::BuildLayout() {
  pnlLeft = coreui::MakePanel(this, this, "pnlLeft", ui::TAlign::alLeft, 420);
  auto* splitter = ui::Create<ui::TSplitter>(this);
  splitter->SetParent(this);
  splitter->SetAlign(ui::TAlign::alLeft);
  // Controls aligned left are ordered by their left edge, so the splitter is placed just past the
  // panel to dock on its right side and resize it.
  splitter->SetLeft(pnlLeft->Width() + 1);

  pnlFilter = coreui::MakePanel(this, pnlLeft, "pnlFilter", ui::TAlign::alTop, 30);
  pnlChx = coreui::MakePanel(this, pnlFilter, "pnlChx", ui::TAlign::alNone, 26);
  // The width of 10 is only a start; SetUpCriteria fills the panel with check boxes and then
  // places the search box after it.
  pnlChx->SetBounds(2, 2, 10, 26);
  edtTextSearch = ui::Create<ui::TButtonEdit>(this);
  edtTextSearch->SetName("edtTextSearch");
  edtTextSearch->SetParent(pnlFilter);
  edtTextSearch->ClearButtons();
  edtTextSearch->AddButton(ui::GlyphButton(ui::TStockGlyph::Search, "Search"));
  edtTextSearch->AddButton(ui::GlyphButton(ui::TStockGlyph::Clear, "Clear"));
  // The button number follows the order of the AddButton calls: 0 is Search, and any other number
  // clears. Adding a button in front would swap their meaning.
  edtTextSearch->OnButtonClick = [this](ui::TComponent*, int button) {
    if (button == 0)
      SearchAndApply();
    else
      ClearSearch();
  };
  edtTextSearch->OnKeyUp = [this](ui::TComponent*, int& key, ui::TShiftState) {
    if (key == ui::vk::Return) SearchAndApply();
  };

  auto* tools = coreui::MakePanel(this, pnlLeft, "pnlLeftTools", ui::TAlign::alTop, 30);
  btnCriteria = coreui::MakeButton(this, tools, "btnCriteria", "Criteria", "Define List Criteria", 4, 3, 80, 24);
  btnCriteria->OnClick = [this](ui::TComponent*) { btnCriteriaClick(); };
  btnDisplaySettings = coreui::MakeButton(this, tools, "btnDisplaySettings", "", "", 88, 3, 120, 24);
  // The button is made without a caption because the action supplies caption, click and enabled
  // state. The three buttons above the display area work the same way.
  btnDisplaySettings->SetAction(actDisplaySettings);

  pnlCounter = coreui::MakePanel(this, pnlLeft, "pnlCounter", ui::TAlign::alBottom, 28);
  lblCounter = coreui::MakeLabel(this, pnlCounter, "lblCounter", "", 6, 6, 120);
  btnNext = coreui::MakeButton(this, pnlCounter, "btnNext", "Next", "", 200, 2, 60, 24);
  btnNext->SetEnabled(false);

  FraBomTree = ui::Create<TFraBomTree>(this);
  FraBomTree->SetName("FraBomTree");
  FraBomTree->SetParent(pnlLeft);
  FraBomTree->SetAlign(ui::TAlign::alClient);

  pnlRight = coreui::MakePanel(this, this, "pnlRight", ui::TAlign::alClient, 0);
  pnlTools = coreui::MakePanel(this, pnlRight, "pnlTools", ui::TAlign::alTop, 30);
  btnOtherViews = coreui::MakeButton(this, pnlTools, "btnOtherViews", "", "", 4, 3, 110, 24);
  btnOtherViews->SetAction(actOtherViews);
  btnOutputGrid = coreui::MakeButton(this, pnlTools, "btnOutputGrid", "", "", 118, 3, 110, 24);
  btnOutputGrid->SetAction(actOutputGrid);
  btnCustomizeGrid = coreui::MakeButton(this, pnlTools, "btnCustomizeGrid", "", "", 232, 3, 110, 24);
  btnCustomizeGrid->SetAction(actCustomizeGrid);

  pnlHeader = coreui::MakePanel(this, pnlRight, "pnlHeader", ui::TAlign::alTop, 60);
  lblType = coreui::MakeLabel(this, pnlHeader, "lblType", "", 4, 2, 400);
  lblType->SetAlign(ui::TAlign::alTop);
  lblType->SetFontStyle(ui::fsBold);
  inspHeader = ui::Create<ui::TInspector>(this);
  inspHeader->SetName("inspHeader");
  inspHeader->SetParent(pnlHeader);
  inspHeader->SetAlign(ui::TAlign::alClient);
  // The level grids and the row inspector are all children of this panel and fill the same space,
  // so ShowOnly must keep all but one of them hidden.
  pnlDisplay = coreui::MakePanel(this, pnlRight, "pnlDisplay", ui::TAlign::alClient, 0);
}

void TFrmBomExplorer::SetUpCriteria() {
  CriteriaDropDown = ui::Create<TfrmDrpDwnItmCritBom>(this);
  CriteriaDropDown->SetWidth(400);
  items::TfraItemCrit* frame = CriteriaDropDown->GetCritFrame();
  // Each check box placed here gets a handler that searches at once, so a change applies without
  // the Search button.
  frame->PlaceCheckPanelsIn(
      pnlChx, edtTextSearch,
      [this](void*, coreui::TCritPnlChx* clone) { clone->OnChanged = [this](ui::TComponent*) { SearchAndApply(); }; },
      nullptr);
  // The left side widens when the check boxes leave the search box too little room for its text and buttons.
  const int searchLeft = pnlChx->Left() + pnlChx->Width() + 1;
  const int searchMin = 160;
  // With check boxes 300 wide, searchLeft is 303 and the side grows from 420 to 303 + 160 + 6 =
  // 469, which leaves the box exactly 160. With 200 it starts at 203, the side stays at 420 and
  // the box is 211 wide.
  if (searchLeft + searchMin + 6 > pnlLeft->Width()) pnlLeft->SetWidth(searchLeft + searchMin + 6);
  pnlFilter->SetWidth(pnlLeft->Width());
  edtTextSearch->SetBounds(searchLeft, 3, pnlLeft->Width() - searchLeft - 6, 22);
  edtTextSearch->SetAnchors(ui::akLeft | ui::akTop | ui::akRight);
  frame->LoadStoredCriteria(*this);
  RefreshCriteriaText();
}

// Writes the criteria back into the check boxes, the search box and the button's hint, the
// opposite way to LoadFromPanel. It must follow each change of the criteria, or the next search
// would read old values from the panel.
void TFrmBomExplorer::RefreshCriteriaText() {
  items::TfraItemCrit* frame = CriteriaDropDown->GetCritFrame();
  std::string text;
  frame->SaveToPanel(pnlChx, text);
  edtTextSearch->SetText(text);
  btnCriteria->SetHint("Define List Criteria\r" + frame->GetCriteria()->GetDescription());
}

// Called through the root filter hook. The criteria become a subselect of bill numbers, so their
// joins stay apart from the tree's own select and cannot repeat its rows.
void TFrmBomExplorer::AddListCriteria(TBomsRootLink&, core::TSelectBuilder& builder) {
  auto* criteria = dynamic_cast<TBomDMCriteria*>(CriteriaDropDown->GetCritFrame()->GetCriteria());
  if (!criteria) return;
  core::TSelectBuilder& b = criteria->Builder();
  // The builder belongs to the criteria and is used again at each load, so what the last load left
  // in it has to go first.
  b.Clear();
  criteria->AddFrom();
  criteria->AddWhere();
  // Without conditions the subselect would only repeat the whole bill list, so the tree's select
  // is left unfiltered.
  if (criteria->GetWhereText().empty()) return;
  b.AddQualifiedColumn(criteria->BomListAlias, "BOMLNO");
  builder.AddWhere("BOMLIST.BOMLNO IN (" + b.GetSQL() + ")");
}

void TFrmBomExplorer::ReloadTree() {
  // The focused node belongs to the tree that is about to be cleared, so the pointer is dropped
  // first. The call of TreeChange at the end sets it again from the new selection, or shows the
  // empty state when nothing is selected.
  focused_ = nullptr;
  FraBomTree->ClearTree();
  FraBomTree->LoadTree();
  const std::string count = std::to_string(FraBomTree->RootLink()->ChildCount());
  lblCounter->SetCaption(count + " " + " of " + count);
  pnlCounter->SetWidth(lblCounter->Width() + 5);
  TreeChange(FraBomTree->TreeView()->Selected());
}

void TFrmBomExplorer::SearchAndApply() {
  // The panel is read before the reload, because the filter hook takes its conditions from the
  // criteria and not from the controls.
  CriteriaDropDown->GetCritFrame()->LoadFromPanel(pnlChx, edtTextSearch->Text());
  ReloadTree();
  RefreshCriteriaText();
}

void TFrmBomExplorer::ClearSearch() {
  CriteriaDropDown->GetCritFrame()->ClearCriteria();
  ReloadTree();
  RefreshCriteriaText();
}

void TFrmBomExplorer::btnCriteriaClick() {
  ui::TRect anchor = coreui::TfrmDropDown::GetControlScreenRect(*pnlFilter);
  // The anchor is cut to one pixel at the panel's top, so the drop-down is placed from there and
  // not from the panel's lower edge. A panel from 100 to 130 becomes 100 to 101.
  anchor.Bottom = anchor.Top + 1;
  CriteriaDropDown->DropDownAt(anchor, [this](coreui::TfrmDropDown*) {
    ReloadTree();
    RefreshCriteriaText();
  });
}

// ---- Selection

void TFrmBomExplorer::TreeChange(ui::TTreeNode* node) {
  // A null node, a node of another class or one without a link leaves focused_ null, and the right
  // side is then emptied. Old header rows are cleared before that test, so they never stay beside
  // another node.
  auto* treeNode = dynamic_cast<coreui::TMgrTreeNode*>(node);
  focused_ = treeNode && treeNode->Link ? treeNode->Link->ObjNode : nullptr;
  inspHeader->ClearRows();
  L level = L::blBom;
  bool isList = false;
  if (!focused_ || !LevelOfNode(focused_, level, isList)) {
    lblType->SetCaption(focused_ ? "unknown Node type" : "no node defined");
    ShowOnly(nullptr);
    UpdateActions();
    return;
  }
  ShowHeader(focused_);
  // The data module moves before any control is bound, because the inspector's rows are made from
  // the level's data set and need it open.
  Position(focused_);
  if (isList) {
    ui::TDBGrid* grid = GetLevelGrid(level);
    grid->SetDataSource(&dm_->GetDataSource(level));
    ShowOnly(grid);
  } else {
    ShowRowInspector(level);
  }
  UpdateActions();
}

void TFrmBomExplorer::ShowHeader(coreui::TObjNode* node) {
  L level = L::blBom;
  bool isList = false;
  LevelOfNode(node, level, isList);
  lblType->SetCaption(" " + (isList ? node->GetDisplayName() : node->GetTypeName()));
  auto add = [this](const std::string& name, const std::string& caption, const std::string& value) {
    ui::TInspectorRow row;
    row.Name = name;
    row.Caption = caption;
    row.ReadOnly = true;
    row.Value = base::Variant(value);
    inspHeader->AddRow(row);
  };
  TBomData bill;
  if (TBomTreeRow* bomRow = BomRowOf(node)) bill = bomRow->GetBomData();
  add("rowBomParent", "BOM Parent", bill.ItemCode + "- " + bill.Descript);
  // The revision line is left out for a bill, for a list of revisions and for a revision itself,
  // which the title above already names. Every other node lies below a revision and shows it.
  const bool noRevision = (isList && level == L::blMethod) || (!isList && (level == L::blBom || level == L::blMethod));
  if (!noRevision) {
    TMethodData method;
    if (TBomTreeRow* methodRow = MethodRowOf(node)) methodRow->GetMethodData(method);
    add("rowRevision", "Revision", method.Method);
  }
  if (level == L::blReference) {
    // A list of references finds its component as the owner of the link, a single reference
    // through its own row. Tasks find their stage in the same two ways below.
    TBomTreeRow* comp = isList ? OwnerRowOf(node) : dynamic_cast<TRefRow*>(node)->GetComponentRow();
    if (comp) add("rowComponent", "Component", comp->GetDisplayName());
  }
  if (level == L::blTask) {
    TBomTreeRow* stage = isList ? OwnerRowOf(node) : dynamic_cast<TTaskRow*>(node)->GetStageRow();
    if (stage) add("rowSequence", "Sequence", stage->GetDisplayName());
  }
  // The panel is fitted to the lines added: three of them take 3 * 18 + 2 = 56 pixels plus the
  // height of the title.
  const int height = inspHeader->RowCount() * kInspectorRowHeight + 2;
  pnlHeader->SetHeight(height + lblType->Height());
}

void TFrmBomExplorer::Position(coreui::TObjNode* node) {
  L level = L::blBom;
  bool isList = false;
  LevelOfNode(node, level, isList);
  // ParentQty has to be set before any level is opened, because the SQL builders write it into
  // their text. A row counts with its own extended quantity, a list with that of the row it hangs
  // under. The static_cast holds only for nodes LevelOfNode has accepted, which TreeChange checks
  // first.
  if (auto* row = dynamic_cast<TBomTreeRow*>(node))
    dm_->ParentQty = row->CalcExtendedQuantity();
  else
    dm_->ParentQty = static_cast<TBomTreeLink*>(node)->GetOwnerQuantity();
  TBomData bill;
  if (TBomTreeRow* bomRow = BomRowOf(node)) bill = bomRow->GetBomData();
  TMethodData method;
  if (TBomTreeRow* methodRow = MethodRowOf(node)) methodRow->GetMethodData(method);
  // The levels below the revision are built again, so their cost literals follow the selection.
  dm_->DeactivateLevels(coreui::BomLevelBit(L::blStage) | coreui::BomLevelBit(L::blComponent) |
                        coreui::BomLevelBit(L::blOutput) | coreui::BomLevelBit(L::blTask) |
                        coreui::BomLevelBit(L::blReference));
  const double bomKey = bill.BomLno, methodKey = method.BomMno;
  // A bill and its list of revisions need the same data: the bill's row and its revisions. These
  // are opened only if the bill is found.
  if (level == L::blBom || (isList && level == L::blMethod)) {
    if (dm_->GotoBom(bomKey)) dm_->ActivateLevel(L::blMethod);
    return;
  }
  if (level == L::blMethod) {
    // The 0 asks for no level below the revision, whereas the lists handled next pass the bit of
    // the level they show.
    dm_->GotoMethod(0, methodKey, bomKey);
    return;
  }
  if (isList && (level == L::blComponent || level == L::blOutput || level == L::blStage)) {
    dm_->GotoMethod(coreui::BomLevelBit(level), methodKey, bomKey);
    return;
  }
  switch (level) {
    case L::blComponent:
      dm_->GotoComponent(true, static_cast<TCompRow*>(node)->GetComponentNo(), methodKey, bomKey);
      break;
    case L::blStage:
      dm_->GotoStage(true, static_cast<TStageRow*>(node)->GetStageUid(), methodKey, bomKey);
      break;
    case L::blOutput:
      dm_->GotoOutput(static_cast<TOutRow*>(node)->GetOutputNo(), methodKey, bomKey);
      break;
    case L::blReference:
      // A list of references has no key of its own, so the module goes to the component that owns
      // it. With an owner of another class nothing is opened. Lists of tasks do the same with
      // their stage.
      if (isList) {
        if (auto* comp = dynamic_cast<TCompRow*>(OwnerRowOf(node)))
          dm_->GotoComponent(true, comp->GetComponentNo(), methodKey, bomKey);
      } else {
        auto* ref = static_cast<TRefRow*>(node);
        dm_->GotoReference(ref->GetRefNo(), ref->GetComponentNo(), methodKey, bomKey);
      }
      break;
    case L::blTask:
      if (isList) {
        if (auto* stage = dynamic_cast<TStageRow*>(OwnerRowOf(node)))
          dm_->GotoStage(true, stage->GetStageUid(), methodKey, bomKey);
      } else {
        auto* task = static_cast<TTaskRow*>(node);
        dm_->GotoTask(task->GetTaskUid(), task->GetStageUid(), methodKey, bomKey);
      }
      break;
    default:
      break;
  }
}

// The inspector is built anew for each row because its lines depend on the level. The old one is
// detached and freed before rowDefs_, from which it was made, is replaced.
void TFrmBomExplorer::ShowRowInspector(L level) {
  if (inspRow) {
    inspRow->SetDataSource(nullptr);
    inspRow->Free();
  }
  inspRow = ui::Create<ui::TInspector>(this);
  inspRow->SetName("inspRow");
  inspRow->SetParent(pnlDisplay);
  rowDefs_ = std::make_unique<coreui::TGridColDefs>();
  dm_->DefineLevelColumns(level, rowDefs_.get(), &dm_->GetBomSettings());
  // Column definitions are applied to a real data set, so this is skipped when Position could not
  // open the level.
  if (dm_->GetDataSet(level).Active()) rowDefs_->ApplyToInspector(dm_->GetDataSet(level), *inspRow);
  inspRow->SetDataSource(&dm_->GetDataSource(level));
  ShowOnly(inspRow);
}

ui::TDBGrid* TFrmBomExplorer::GetLevelGrid(L level) {
  // A reference to the level's slot, so the assignment below stores the new grid. Each grid is
  // made once and reused, which keeps the column layout the user has given it.
  ui::TDBGrid*& grid = grids_[static_cast<size_t>(level)];
  if (grid) return grid;
  std::string name = PluralTypeName(level);
  std::replace(name.begin(), name.end(), ' ', '_');
  grid = ui::Create<ui::TDBGrid>(this);
  grid->SetName("grd" + name);
  grid->SetParent(pnlDisplay);
  grid->ReadOnly = true;
  grid->AddBand(PluralTypeName(level));
  coreui::TGridColDefs defs;
  dm_->SetupLevelGrid(level, &defs, &dm_->GetBomSettings(), *grid);
  grid->AutoWidth = true;  // after the set-up, whose column definitions would take it back
  base::TStringList& hidden = hidden_[static_cast<size_t>(level)];
  std::vector<std::string>& names = hiddenNames_[static_cast<size_t>(level)];
  // Records the columns that the set-up itself hid, before the user can hide any. Columns hidden
  // later are therefore not among them. The names are kept twice because the output dialog takes a
  // string list and the settings dialog a vector.
  for (int i = 0; i < grid->ColumnCount(); ++i)
    if (!grid->Columns(i)->Visible()) hidden.Add(base::UpperCase(grid->Columns(i)->FieldName()));
  hidden.Sort();
  for (int i = 0; i < hidden.Count(); ++i) names.push_back(hidden[i]);
  return grid;
}

// ShowOnly leaves at most one grid visible, so the first hit is the one on show; null means that
// an inspector or nothing is shown.
ui::TDBGrid* TFrmBomExplorer::VisibleGrid() const {
  for (ui::TDBGrid* grid : grids_)
    if (grid && grid->Visible()) return grid;
  return nullptr;
}

// Hidden controls also lose their data source, so they do not follow the data sets that Position
// closes and opens for the next node. A caller must therefore bind a control again each time it is
// shown; null hides everything.
void TFrmBomExplorer::ShowOnly(ui::TControl* control) {
  for (ui::TDBGrid* grid : grids_) {
    if (!grid || grid == control) continue;
    grid->SetVisible(false);
    grid->SetDataSource(nullptr);
  }
  if (inspRow && inspRow != control) {
    inspRow->SetVisible(false);
    inspRow->SetDataSource(nullptr);
  }
  if (control) {
    control->SetAlign(ui::TAlign::alClient);
    control->SetVisible(true);
  }
}

void TFrmBomExplorer::UpdateActions() {
  L level = L::blBom;
  bool isList = false;
  const bool known = focused_ && LevelOfNode(focused_, level, isList);
  // Both grid actions need a list node, as only then is a grid on show. Both parts of the test are
  // needed, because isList is also true for an unknown node.
  actOutputGrid->SetEnabled(known && isList);
  actCustomizeGrid->SetEnabled(known && isList);
  actOtherViews->SetEnabled(FocusedViewBom() > 0);
}

// ---- Actions

double TFrmBomExplorer::FocusedViewBom() const {
  // The bill to open in the other views: the focused bill, or the sub-bill of a component that has
  // one. Any other node, or none, gives -1, and callers treat 0 and less as no bill.
  if (auto* bill = dynamic_cast<TBomRow*>(focused_)) return bill->BomObj().BomLno;
  if (auto* sub = dynamic_cast<TSubBomCompRow*>(focused_)) return sub->SubBomObj().SubBomLno;
  return -1;
}

void TFrmBomExplorer::actDisplaySettingsExecute() {
  // The callback searches instead of only reloading, so text typed in the search box but not yet
  // applied counts as well.
  FraBomTree->ShowDisplaySettings(*btnDisplaySettings, [this](TFraBomTree&) { SearchAndApply(); });
}

void TFrmBomExplorer::actOtherViewsExecute() {
  // Captions and handlers are paired by position, so the two lists must keep the same order and
  // length.
  coreui::TFrmDropMenu::ShowDropMenuCaptions(
      btnOtherViews, {"Indented View", "Tree View", "Job Days Inquiry"},
      {[this](ui::TComponent*) { ShowIndentedView(); }, [this](ui::TComponent*) { ShowTreeView(); },
       [this](ui::TComponent*) { ShowJobDays(); }});
}

TfrmBOMView* TFrmBomExplorer::BomView() {
  // The viewer is made at the first request, with the explorer as its owner, and used again for
  // later bills.
  if (!bomView_) bomView_ = ui::Create<TfrmBOMView>(this);
  return bomView_;
}

void TFrmBomExplorer::ShowIndentedView() { ShowView(false); }

void TFrmBomExplorer::ShowTreeView() { ShowView(true); }

void TFrmBomExplorer::ShowView(bool tree) {
  const double bom = FocusedViewBom();
  if (bom <= 0) return;
  if (tree)
    BomView()->OpenTree(bom);
  else
    BomView()->OpenIndented(bom);
}

void TFrmBomExplorer::ShowJobDays() {
  // Item, revision and run size come from the bill on which Position left the data module, not
  // from FocusedViewBom.
  coreui::ShowJobDaysCalc(dm_->GetParentItemCode(), dm_->GetDefaultMethod(), dm_->GetRunSize());
}

void TFrmBomExplorer::actOutputGridExecute() {
  ui::TDBGrid* grid = VisibleGrid();
  if (!grid) return;
  // The grid's index is its level, which also finds the list of columns hidden by the set-up that
  // goes with it to the output.
  for (size_t i = 0; i < grids_.size(); ++i)
    if (grids_[i] == grid) coreui::TFrmGridOutput::ExecuteNoTitle(grid, &hidden_[i]);
}

void TFrmBomExplorer::actCustomizeGridExecute() {
  ui::TDBGrid* grid = VisibleGrid();
  if (!grid) return;
  if (!gridSettings_) {
    gridSettings_ = ui::Create<coreui::TFrmGridSettingsLimited>(this);
    gridSettings_->SetName("GridSettingsExplorer");
  }
  // The excluded names are set before SetGrid, so the dialog has the right list when it receives
  // another grid. It gets a pointer into hiddenNames_, which is filled when the grid is made and
  // not changed here afterwards.
  for (size_t i = 0; i < grids_.size(); ++i)
    if (grids_[i] == grid) gridSettings_->ExcludedFields = &hiddenNames_[i];
  // The one dialog serves every level, and settingsGrid_ remembers which grid it holds, so opening
  // it again for the same grid does not set it up anew.
  if (settingsGrid_ != grid) {
    gridSettings_->SetGrid(grid);
    settingsGrid_ = grid;
  }
  gridSettings_->PlaceBesideForm(*this);
  gridSettings_->ShowColumnsPage();
}

}  // namespace bom
