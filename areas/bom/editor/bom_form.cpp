/*
 * Builds and runs the bill editor: a form whose tabs show the list of bills, the revisions of the
 * focused bill and the routing, components and outputs below a revision, all read and written
 * through one data module. Moving between rows or tabs activates the levels the tab needs, then
 * refreshes read-only state, captions and header; the module reports back through the callbacks
 * set in HookModule. Commands are named actions kept in a map, and buttons, menus and shortcuts
 * reach them by name. What may be edited depends on shared flags for a view-only form, an active
 * parent item and an archived revision. The static entry points at the end open the form modally
 * for one bill, or keep one long-lived instance for the main menu.
 */
#include "areas/bom/editor/bom_form.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <tuple>

#include "areas/bom/editor/bom_list_criteria.h"
#include "areas/bom/routing/stage_details.h"
#include "areas/bom/usage/where_used_bom.h"
#include "areas/shell/mainwin/report_runner.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/bom_settings_obj.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/ui/bom/bom_images.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/dialogs/drop_menu.h"
#include "core/ui/grid/form_outputer.h"
#include "core/ui/grid/grid_col_defs.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/text_metrics.h"

namespace bom {

using L = TBomLevel;
using coreui::BomLevelBit;
using coreui::HasBomLevel;

namespace {

TBomLevels Bits(std::initializer_list<L> levels) {
  TBomLevels set = 0;
  for (L l : levels) set |= BomLevelBit(l);
  return set;
}

// Indexed by the numeric value of TBomLevel, so the order here must follow the enumeration and not
// the order in which BuildLayout makes the grids, where tasks come before components.
const char *const kGridNames[coreui::BomLevelCount] = {"grdBomList",   "grdBomMaster", "grdStage",  "grdComponent",
                                                       "grdOutput",    "grdStageTask", "grdCompRef"};

// Key codes of plus and minus on the numeric keypad; AssignShortcuts combines them with Ctrl and
// Shift for adding and deleting rows.
constexpr int kNumAdd = 0x6B, kNumSubtract = 0x6D;

ui::TPageControl *Pages(ui::TComponent *owner, ui::TWinControl *parent, const std::string &name) {
  auto *pages = ui::Create<ui::TPageControl>(owner);
  pages->SetName(name);
  pages->SetParent(parent);
  pages->SetAlign(ui::TAlign::alClient);
  return pages;
}

void ErrorBox(const std::string &text) { ui::MessageDlg(text, ui::TMsgDlgType::mtError, ui::mbOK); }

}  // namespace

// The bounds are set before InitForm, because InitForm passes the form to ApplyWindowState and
// these are the values it starts from. Derived forms run this whole constructor first, so they
// find the layout, actions and data module ready.
TfrmBOM::TfrmBOM(ui::TComponent *owner) : ui::TForm(owner) {
  SetName("frmBOM");
  SetCaption("Bills of Manufacturing");
  SetBounds(0, 0, 1000, 680);
  InitForm();
  // A view-only form, or one with nothing pending, closes without a question. Otherwise the user
  // is asked, and only a cancelled question keeps the form open.
  OnCloseQuery = [this](ui::TComponent *, bool &canClose) {
    canClose = !editable_ || !dm_->HasPendingChanges() || ConfirmPendingChanges("Close");
  };
  OnClose = [this](ui::TComponent *, ui::TCloseAction &) { CloseLevels(); };
}

TfrmBOM::~TfrmBOM() {
  // The grids go with the form's components; the module's sources must not outlive their readers' links.
  for (ui::TDBGrid *g : Grids)
    if (g) g->SetDataSource(nullptr);
  // The data module is a member and is destroyed right after this body, while the controls are
  // freed later by the base form. Any control still linked at that point would hold a pointer to a
  // data source that is gone, so a new bound control needs its link cut here too.
  if (grdBomIndentView) grdBomIndentView->SetDataSource(nullptr);
  DetachLevelControls(coreui::AllBomLevels);
  if (edtCostRatio) edtCostRatio->SetDataSource(nullptr);
  if (edtSecRatio) edtSecRatio->SetDataSource(nullptr);
  if (FraStageDtlsBom) FraStageDtlsBom->SetDataSets(nullptr, nullptr);
  if (grdBomTreeView) grdBomTreeView->SetDataSource(nullptr);
}

// The order matters: the grids bind to data sources of the module, the actions take their hints
// from its level records, and the action buttons look up both the actions and the tab bars by
// name. Only then are the module's callbacks attached, since they touch grids, tabs and the stage
// frame.
void TfrmBOM::InitForm() {
  core::TSysDefUtils::ApplyWindowState("SCREENBOM", *this);
  dm_ = std::make_unique<TDmBomUtil>();
  BuildLayout();
  BuildActions();
  BuildActionButtons();
  HookModule();
  HookStageCopy();
  pgcBom->SetActivePage(tbsBomList);
  ShowGridCustomizing(false);
}

void TfrmBOM::BuildLayout() {
  auto *header = coreui::MakePanel(this, this, "pnlHeader", ui::TAlign::alTop, 28);
  auto image = [this, header](const char *name, int left) {
    auto *img = ui::Create<ui::TImage>(this);
    img->SetName(name);
    img->SetParent(header);
    img->SetBounds(left, 6, 16, 16);
    return img;
  };
  // Previous and next row of a level, shown while there is more than one row.
  auto navigator = [this, header](const char *name, int left, L level, const std::string &what) {
    auto *nav = ui::Create<ui::TPanel>(this);
    nav->SetName(name);
    nav->SetParent(header);
    nav->SetCaption("");
    nav->SetBounds(left, 2, 52, 24);
    ui::TButton *prior = coreui::MakeGlyphButton(this, nav, std::string(name) + "Prior", ui::TStockGlyph::Prior,
                                                 "Previous " + what, 0, 0);
    ui::TButton *next =
        coreui::MakeGlyphButton(this, nav, std::string(name) + "Next", ui::TStockGlyph::Next, "Next " + what, 26, 0);
    // The level is captured by value because these handlers live as long as the buttons, long
    // after the helper that made them has returned.
    prior->OnClick = [this, level](ui::TComponent *) { dm_->GetDataSet(level).Prior(); };
    next->OnClick = [this, level](ui::TComponent *) { dm_->GetDataSet(level).Next(); };
    return nav;
  };
  imgBomNav = image("imgBomNav", 6);
  txtBomDescr = coreui::MakeLabel(this, header, "txtBomDescr", "", 26, 6, 300);
  txtBomType = coreui::MakeLabel(this, header, "txtBomType", "", 330, 6, 80);
  navBom = navigator("navBom", 412, L::blBom, "BOM");
  imgMethodNav = image("imgMethodNav", 470);
  txtSelectedMethod = coreui::MakeLabel(this, header, "txtSelectedMethod", "", 490, 6, 150);
  chxSelMthdCurrent = ui::Create<ui::TCheckBox>(this);
  chxSelMthdCurrent->SetName("chxSelMthdCurrent");
  chxSelMthdCurrent->SetParent(header);
  chxSelMthdCurrent->SetCaption("Current");
  chxSelMthdCurrent->SetBounds(645, 5, 70, 18);
  chxSelMthdCurrent->SetEnabled(false);
  navMethod = navigator("navMethod", 720, L::blMethod, "Revision");
  pnlRecCount = coreui::MakePanel(this, header, "pnlRecCount", ui::TAlign::alNone, 0);
  pnlRecCount->SetBounds(780, 2, 200, 24);
  lblChunk = coreui::MakeLabel(this, pnlRecCount, "lblChunk", "", 0, 4, 120);
  pnlNext = coreui::MakePanel(this, pnlRecCount, "pnlNext", ui::TAlign::alNone, 0);
  pnlNext->SetBounds(124, 0, 26, 24);
  btnNext = coreui::MakeGlyphButton(this, pnlNext, "btnNext", ui::TStockGlyph::Next, "", 0, 0);
  btnNext->OnClick = [this](ui::TComponent *) { btnNextClick(); };
  pnlNext->SetVisible(false);
  pgcBom = Pages(this, this, "pgcBom");
  tbsBomList = pgcBom->AddPage("List", "tbsBomList");
  tbsMethod = pgcBom->AddPage("Revisions", "tbsMethod");
  tbsStage = pgcBom->AddPage("Routing", "tbsStage");
  tbsComponent = pgcBom->AddPage("Components", "tbsComponent");
  tbsOutput = pgcBom->AddPage("Outputs", "tbsOutput");
  tbsIndentView = pgcBom->AddPage("Indented View", "tbsIndentView");
  tbsTreeView = pgcBom->AddPage("Tree View", "tbsTreeView");

  // The grid has to be stored in Grids before SetupGrid runs, since SetupGrid finds it there by
  // level. Storing by level rather than by call order lets the grids be made in whatever order the
  // pages need.
  auto grid = [this](L level, ui::TWinControl *parent) {
    auto *g = ui::Create<ui::TDBGrid>(this);
    g->SetName(kGridNames[static_cast<int>(level)]);
    g->SetParent(parent);
    g->SetAlign(ui::TAlign::alClient);
    g->SetDataSource(&dm_->GetDataSource(level));
    Grids[static_cast<size_t>(level)] = g;
    SetupGrid(level);
  };
  grid(L::blBom, tbsBomList);
  grid(L::blMethod, tbsMethod);
  auto *stageTop = coreui::MakePanel(this, tbsStage, "pnlStage", ui::TAlign::alTop, 260);
  grid(L::blStage, stageTop);
  pgcStage = Pages(this, tbsStage, "pgcStage");
  tbsStageTask = pgcStage->AddPage("Tasks", "tbsStageTask");
  grid(L::blTask, tbsStageTask);
  auto *compTop = coreui::MakePanel(this, tbsComponent, "pnlComponent", ui::TAlign::alTop, 300);
  grid(L::blComponent, compTop);
  pgcSubComponents = Pages(this, tbsComponent, "pgcSubComponents");
  tbsCompNotes = pgcSubComponents->AddPage("Job Notes", "tbsCompNotes");
  tbsCompRef = pgcSubComponents->AddPage("References", "tbsCompRef");
  grid(L::blReference, tbsCompRef);
  grid(L::blOutput, tbsOutput);
  pgcSubComponents->SetActivePage(tbsCompNotes);
  pgcSubComponents->OnChange = [this](ui::TComponent *) { AssignShortcuts(); };

  // The buttons that open a menu of further actions.
  auto menuButton = [this](ui::TTabSheet *tab, const std::string &name, const std::string &caption, int left) {
    // A tab has one bar, found again by the name "pnlBar" plus the tab's name. The Routing tab's
    // Add button makes the bar and its Remove button, at left 92, joins it. BuildActionButtons
    // relies on the same naming to add its buttons, so the prefix must match in both places.
    ui::TPanel *bar = static_cast<ui::TPanel *>(FindComponent("pnlBar" + tab->Name()));
    if (!bar) bar = coreui::MakePanel(this, tab, "pnlBar" + tab->Name(), ui::TAlign::alTop, 32);
    ui::TButton *b = coreui::MakeButton(this, bar, name, caption, caption, left, 3);
    b->OnClick = [this, name](ui::TComponent *) { ShowDropMenu(name); };
    return b;
  };
  menuButton(tbsBomList, "btnLinks", "&Links", 4);
  menuButton(tbsMethod, "btnBomMasterAdd", "&Add", 4);
  menuButton(tbsStage, "btnBomStageAdd", "&Add", 4);
  menuButton(tbsStage, "btnBomStageRemove", "&Remove", 92);
  menuButton(tbsComponent, "btnBOMCompAdd", "&Add", 4);
  menuButton(tbsComponent, "btnBOMCompRemove", "&Remove", 92);

  BuildViews();
  BuildLevelControls();
  BuildCriteriaControls();
  // Attached after the pages, views and level controls exist, so that nothing done while building
  // can run TabChanged over a half-made form.
  pgcBom->OnChanging = [this](ui::TComponent *, bool &allow) { TabChanging(allow); };
  pgcBom->OnChange = [this](ui::TComponent *) { TabChanged(); };
}

// The columns come from the level's definitions once its dataset has fields, so they are made again when
// a level is first loaded. The level grids edit their rows; the list edits a bill's description and type
// only. The status changes only through its button, a component's item only through its lookup.
void TfrmBOM::SetupGrid(L level) {
  ui::TDBGrid *g = Grids[static_cast<size_t>(level)];
  // The remembered columns are plain pointers. Those of this grid must be dropped while the
  // columns still exist and can name their grid; after ClearColumns, SetLevelsReadOnly would
  // otherwise write through stale pointers when it unlocks the level.
  std::erase_if(remembered_, [g](ui::TGridColumn *c) { return c->Grid() == g; });
  g->ClearColumns();
  coreui::TGridColDefs defs;
  dm_->SetupLevelGrid(level, &defs, &core::TBomSettingsObj::GetCurrent(), *g);
  const bool editableLevel = level != L::blBom;
  for (int i = 0; i < g->ColumnCount(); ++i) {
    ui::TGridColumn *c = g->Columns(i);
    const std::string &f = c->FieldName();
    // Opens the whole row first; the tests below then close the status and item columns again, so
    // they have to stay after this line. On the bill list nothing is opened here, and just the two
    // named columns become editable.
    if (editableLevel) c->ReadOnly = false;
    if (level == L::blBom && (f == "DESCRIPT" || f == "BOM_TYPE")) c->ReadOnly = false;
    if (level == L::blMethod && (f == "METHOD_STATUS" || f == "METH_STAT_CUR_DESCR")) c->ReadOnly = true;
    if (level == L::blComponent && f == "CITEMCODE") c->ReadOnly = true;
  }
  AttachCellDrawing(level);
  // The new columns know nothing of a lock set earlier. SetLevelsReadOnly skips a level already
  // marked as locked, so the mark is cleared first and the lock applied afresh, which also
  // remembers the new columns for a later unlock.
  if (HasBomLevel(readOnly_, level)) {
    readOnly_ &= static_cast<TBomLevels>(~BomLevelBit(level));
    SetControlsReadOnly(level, false);
    SetLevelsReadOnly(BomLevelBit(level), true);
  }
}

// The list shows a bill's type by name (empty reads "BOM"); the revisions show the status by name, the
// current one in bold and as "Inactive" while the parent item is not Active.
void TfrmBOM::AttachCellDrawing(L level) {
  ui::TDBGrid *g = Grids[static_cast<size_t>(level)];
  if (level == L::blComponent || level == L::blOutput) AttachComponentColumns(level);
  // Hours per process are worked out from processes per hour and carry every digit of the division.
  if (level == L::blStage)
    if (ui::TGridColumn *c = g->ColumnByFieldName("HOURSPART")) c->DisplayFormat = "#.##;-#.##";
  if (level == L::blBom) {
    if (ui::TGridColumn *c = g->ColumnByFieldName("BOM_TYPE")) {
      // Changes the text shown and leaves the stored code alone. The code is trimmed first, so
      // padding from the database does not hide a known type.
      c->OnGetText = [](ui::TGridColumn &, int, std::string &text) {
        text = coreui::TBomUtils::BomTypeName(coreui::TBomUtils::BomTypeOfCode(base::Trim(text)));
      };
    }
  // The type's name after its glyph; the button changes the type.
  if (level == L::blBom)
    if (ui::TGridColumn *c = g->ColumnByFieldName("BOM_TYPE_DESCR")) {
      c->Images = &coreui::TBomImages::GetImageList();
      // The glyph is chosen from the type code of the same row, not from the words in the cell, so
      // it does not depend on how the type is named.
      c->OnCustomDrawCell = [](ui::TDBGrid &, ui::TCellDrawInfo &info) {
        info.ImageIndex = coreui::TBomImages::BomTypeImageIndex(
            coreui::TBomUtils::BomTypeOfCode(base::Trim(info.ValueOf("BOM_TYPE").AsString())), false);
        if (base::Trim(info.Text).empty()) info.Text = coreui::TBomUtils::BomTypeName(TBomType::bmtBom);
      };
      c->Kind = ui::TColumnKind::ckButton;
      c->Buttons.assign(1, ui::TEditButton{});
      // Called after the images and buttons are assigned, because the width is worked out from
      // both.
      WidenForGlyphAndWords(*c, BomTypeNames());
    }
  }
  if (level == L::blBom)
    if (ui::TGridColumn *c = g->ColumnByFieldName("BOM_TYPE_DESCR")) c->OnButtonClick = [this](ui::TGridColumn &, int) {
        ChangeBomType();
      };
  if (level != L::blMethod) return;
  if (ui::TGridColumn *c = g->ColumnByFieldName("METH_STAT_CUR_DESCR")) {
    c->Kind = ui::TColumnKind::ckButton;
    c->Buttons.assign(1, ui::TEditButton{});
    c->OnButtonClick = [this](ui::TGridColumn &, int) { ChangeMethodStatus(); };
  }
  const std::string current = coreui::TBomUtils::MethodStatusName(TBomMethodStatus::bmsCurrent);
  if (ui::TGridColumn *c = g->ColumnByFieldName("METH_STAT_CUR_DESCR")) {
    // An empty status reads as pending and so does not turn into "Inactive"; only the current
    // revision does. The parent flag is read each time the text is asked for, so the wording
    // follows the focused bill without the columns being made again.
    c->OnGetText = [this, current](ui::TGridColumn &, int, std::string &text) {
      if (base::Trim(text).empty()) text = coreui::TBomUtils::MethodStatusName(TBomMethodStatus::bmsPending);
      if (text == current && !parentActive_) text = "Inactive";
    };
    c->Images = &coreui::TBomImages::GetImageList();
    c->OnCustomDrawCell = [current](ui::TDBGrid &, ui::TCellDrawInfo &info) {
      // Tests the value of the cell rather than the text made above, so the current revision stays
      // bold when it reads "Inactive".
      if (info.Value.AsString() == current) info.FontStyle |= ui::fsBold;
      info.ImageIndex = coreui::TBomImages::MethodStatusImageIndex(
          coreui::TBomUtils::MethodStatusOfCode(info.ValueOf("METHOD_STATUS").AsString()), false);
    };
    // "Inactive" is not a status name but can appear in this column, so it is measured together
    // with the three real names.
    std::vector<std::string> names = {"Inactive"};
    for (const TBomMethodStatus status :
         {TBomMethodStatus::bmsCurrent, TBomMethodStatus::bmsPending, TBomMethodStatus::bmsArchived})
      names.push_back(coreui::TBomUtils::MethodStatusName(status));
    WidenForGlyphAndWords(*c, names);
  }
}

ui::TAction *TfrmBOM::Act(const std::string &name, const std::string &caption, const std::string &hint,
                          std::function<void()> run) {
  auto *a = ui::Create<ui::TAction>(this);
  a->SetName(name);
  a->SetCaption(caption);
  a->SetHint(hint);
  a->SetActionList(actLstBom);
  // An action declared here gets its body where its level's part of the form is built.
  if (run) a->OnExecute = [run](ui::TComponent *) { run(); };
  // The map is how the rest of the form reaches an action. Calling Act twice with one name would
  // create a second action and leave the first in the list but out of reach, which is why later
  // steps change an existing action through Action or RunOn.
  actions_[name] = a;
  return a;
}

// Replaces any body the action already has, so the last call wins. The action must have been
// declared before, otherwise Action throws.
void TfrmBOM::RunOn(const char *name, std::function<void()> body) {
  Action(name).OnExecute = [body](ui::TComponent *) { body(); };
}

void TfrmBOM::RevertOn(const char *name, TBomLevel level) {
  RunOn(name, [this, level] {
    dm_->RevertLevel(level, 1);
    pending_ = dm_->GetPendingLevels();
  });
}

void TfrmBOM::BuildActions() {
  actLstBom = ui::Create<ui::TActionList>(this);
  actLstBom->SetName("actLstBom");
  Act("actCloseBomForm", "Cl&ose", "Exit BOM form", [this] { Close(); });
  Act("actSaveBom", "&Save", "Save Changes to BOM", [this] { SaveBom(); });
  Act("actCancelBom", "&Cancel", "Cancel All Changes to BOM", [this] { CancelBom(); });
  struct LevelActs {
    L level;
    const char *add, *del, *undo, *output;
  };
  for (const LevelActs &la : std::initializer_list<LevelActs>{
           {L::blBom, "actBomListAdd", "actBomListDel", nullptr, "actBomListOutput"},
           {L::blMethod, "actBomMasterAdd", "actBomMasterDel", "actBomMasterCancel", "actBomMasterOutput"},
           {L::blStage, "actBomStageAdd", "actBomStageDel", "actBomStageCancel", "actBomStageOutput"},
           {L::blTask, "actBomStageTaskAdd", "actBomStageTaskDel", "actBomStageTaskCancel", "actBomStageTaskOutput"},
           {L::blComponent, "actBOMCompAdd", "actBOMCompDel", "actBOMCompCancel", "actBOMCompOutput"},
           {L::blReference, "actBOMCompRefAdd", "actBOMCompRefDel", "actBOMCompRefCancel", "actBOMCompRefOutput"},
           {L::blOutput, "actBOMOutputAdd", "actBOMOutputDel", "actBOMOutputCancel", "actBOMOutputOutput"}}) {
    const TBomDataRec &rec = dm_->Level(la.level);
    // Copied out of the table row because the handlers below keep it after the loop and its
    // temporary list are gone.
    const L level = la.level;
    // Rows of the levels below a revision are simple appends; the bill and revision dialogs come later.
    const bool plainRows = level != L::blBom && level != L::blMethod;
    // For bills and revisions an empty function is passed, which leaves the action without a body
    // until the RunOn calls further down supply one.
    Act(la.add, "", "Define a New " + rec.Name,
        plainRows ? std::function<void()>([this, level] { AppendLevelRow(level); }) : std::function<void()>());
    Act(la.del, "", "Delete " + rec.Name, [this, level] { DeleteLevelRow(level); });
    // The bill level has no undo name in the table and therefore gets no undo action here;
    // cancelling on that level is done for the whole bill by actCancelBom.
    if (la.undo) Act(la.undo, "", "Undo Changes to " + rec.PluralName, [this, level] {
        dm_->RevertLevel(level, 2);
        pending_ = dm_->GetPendingLevels();
      });
    Act(la.output, "", "Output " + rec.PluralName + " Grid");
  }
  // The routing and component removals run through their drop menus.
  Act("actBomStageRemove", "", "Remove Current " + dm_->Level(L::blStage).Name,
      [this] { DeleteLevelRow(L::blStage); });
  Act("actBOMCompRemove", "", "Delete Current Component", [this] { DeleteLevelRow(L::blComponent); });
  Act("actBomListCopy", "", "");
  Act("actBomListWhere", "", "Where Used", [this] {
    TFrmWhereUsedBom::ShowForItem(WhereUsedClassOf<TFrmWhereUsedBom>(), dm_->GetParentItemCode());
  });
  Act("actBOMCompWhere", "", "Where Used", [this] {
    TFrmWhereUsedBom::ShowForLineType(WhereUsedClassOf<TFrmWhereUsedBom>(), dm_->GetString(L::blComponent, "INVTYPE"),
                                      dm_->GetString(L::blComponent, "CITEMCODE"));
  });
  Act("actBomMasterCopy", "", "Copy Current BOM Revision");
  Act("actBomStageResequence", "", "Resequence Routing");
  Act("actJobDaysCalc", "", " Job Days Inquiry");
  Act("actBomStageCostInq", "", "Routing Costs Inquiry");
  Act("actBomCompResequence", "", "Renumber Components");
  Act("actBOMCompSubBom", "", "BOM Drill Down");
  Act("actBomMasterAddCopy", "&Copy Current Revision", "");
  Act("actBomMasterAddNew", "Create &New Revision from Scratch", "");
  Act("actBomStageAddWC", "&Work Center Process", "");
  Act("actBomStageAddSub", "Subcontractor Process", "Subcontractor Process");
  Act("actBomStageAddRoutGen", "Routing &Generator", "");
  // The level table above has already declared this action, so only its caption is set.
  Action("actBomStageDel").SetCaption("&Delete Current Sequence");
  Act("actBomStageSwap", "&Replace " + dm_->Level(L::blStage).Name, "");
  Act("actBOMCompAddItem", "Stock Item", "");
  Act("actBOMCompAddDescr", "Descriptor", "");
  Act("actBOMCompAddSpeed", "Speed Entry", "");
  Action("actBOMCompDel").SetCaption("Delete Current Component");
  Act("actBOMCompSwap", "&Swap Current Component", "");
  for (const auto &[level, name] : std::initializer_list<std::pair<L, const char *>>{
           {L::blBom, "actBomListOutput"},
           {L::blMethod, "actBomMasterOutput"},
           {L::blStage, "actBomStageOutput"},
           {L::blTask, "actBomStageTaskOutput"},
           {L::blComponent, "actBOMCompOutput"},
           {L::blReference, "actBOMCompRefOutput"},
           {L::blOutput, "actBOMOutputOutput"}}) {
    const L l = level;
    // The level table declared the output actions without a body; they get it here, each bound to
    // its own level.
    Action(name).OnExecute = [this, l](ui::TComponent *) { GridOutput(l); };
  }
  // These calls must follow the level table because they override part of it: actBomListDel ends
  // up running DeleteBom, actBomMasterDel runs DeleteMethod and actBomMasterCancel runs
  // UndoMethod, in place of the generic row handlers set there.
  auto run = [this](const char *name, std::function<void()> body) { RunOn(name, std::move(body)); };
  run("actBomListAdd", [this] { AddBom(); });
  run("actBomListDel", [this] { DeleteBom(); });
  run("actBomListCopy", [this] { CopyBomOrMethod(true); });
  run("actBomMasterAdd", [this] { ShowDropMenu("btnBomMasterAdd"); });
  run("actBomMasterAddNew", [this] { NewMethod(); });
  run("actBomMasterAddCopy", [this] { CopyBomOrMethod(false); });
  run("actBomMasterCopy", [this] { CopyBomOrMethod(false); });
  run("actBomMasterDel", [this] { DeleteMethod(); });
  run("actBomMasterCancel", [this] { UndoMethod(); });
  Act("actBomListGridMod", "Customize Grid", "", [this] { CustomizeListGrid(); });
  Act("actBomListGridReset", "Reset Grid", "", [this] { ResetListGrid(); });
  Act("actBOMIndentedGridMod", "Customize Grid", "", [this] { CustomizeIndentGrid(); });
  Act("actBOMIndentedGridReset", "Reset Grid", "", [this] { ResetIndentGrid(); });
  Act("actBOMIndentedOutput", "", "Output Indented View Grid", [this] {
    TDmBom::TUpdateGuard busy(*dm_);
    coreui::TFrmGridOutput::ExecuteNoTitle(grdBomIndentView, &IndentLeftOutColumns());
  });
  Act("actBOMTreeViewOutput", "", "Output Tree View", [this] {
    // Made on first use and owned by the form, then kept for later calls.
    if (!treeOutputer_) treeOutputer_ = ui::Create<coreui::TFormOutputer>(this);
    // The menu hangs under the tree page's own output button; when that button was not made, it
    // falls back to btnShowGrid.
    auto *anchor = dynamic_cast<ui::TControl *>(FindComponent("btnBOMTreeViewOutput"));
    treeOutputer_->ShowMenuFor(anchor ? anchor : btnShowGrid, {grdBomTreeView});
  });
  Act("actMultiPrint", "Multi-Level BOM", "", [this] { PrintLink("BOM"); });
  Act("actCostedBOMPrint", "Costed BOM", "", [this] { PrintLink("CBOM"); });
  BuildComponentActions();
  BuildRoutingActions();
  // One pass sets the state of the actions together. Marking the update as handled tells the list
  // that no further per-action work is wanted.
  actLstBom->OnUpdate = [this](ui::TAction *, bool &handled) {
    UpdateActions();
    handled = true;
  };
}

// The mouse reaches every bill action the keys do: new and delete on the list, save, cancel and close below.
void TfrmBOM::BuildActionButtons() {
  auto linked = [this](ui::TWinControl *parent, const std::string &name, const char *action, const std::string &caption,
                       int left) { return ActionButton(parent, name, action, caption, left); };
  // This bar was made by BuildLayout for the tab's menu button. The outputs, references and
  // indented view have no menu button there, so their bars are made in this method instead.
  auto *bar = static_cast<ui::TPanel *>(FindComponent("pnlBar" + tbsBomList->Name()));
  linked(bar, "btnBomListAdd", "actBomListAdd", "&New", 92);
  linked(bar, "btnBomListDel", "actBomListDel", "&Delete", 180);
  auto *revisions = static_cast<ui::TPanel *>(FindComponent("pnlBar" + tbsMethod->Name()));
  linked(revisions, "btnBomMasterDel", "actBomMasterDel", "&Delete", 92);
  auto *outputs = coreui::MakePanel(this, tbsOutput, "pnlBar" + tbsOutput->Name(), ui::TAlign::alTop, 32);
  linked(outputs, "btnBOMOutputAdd", "actBOMOutputAdd", "&Add", 4);
  linked(outputs, "btnBOMOutputDel", "actBOMOutputDel", "&Delete", 92);
  linked(outputs, "btnBOMOutputCancel", "actBOMOutputCancel", "&Undo", 180);
  linked(outputs, "btnBOMOutputOutput", "actBOMOutputOutput", "&Output", 268);
  coreui::MakeLabel(this, outputs, "lblSecOutputs", "Secondary Outputs", 364, 8, 120);
  // The further actions of each tab, each on a button of the tab's bar.
  auto *references = coreui::MakePanel(this, tbsCompRef, "pnlBar" + tbsCompRef->Name(), ui::TAlign::alTop, 32);
  auto *components = static_cast<ui::TPanel *>(FindComponent("pnlBar" + tbsComponent->Name()));
  auto *indented = coreui::MakePanel(this, tbsIndentView, "pnlBar" + tbsIndentView->Name(), ui::TAlign::alTop, 32);
  auto *tree = static_cast<ui::TPanel *>(FindComponent("pnlTreeViewBar"));
  const struct {
    ui::TWinControl *bar;
    const char *button, *action, *caption;
    int left;
  } further[] = {{bar, "btnBomListCopy", "actBomListCopy", "Cop&y", 268},
                 {bar, "btnBomListWhere", "actBomListWhere", "&Where Used", 356},
                 {bar, "btnBomListOutput", "actBomListOutput", "&Output", 444},
                 {revisions, "btnBomMasterCancel", "actBomMasterCancel", "&Undo", 180},
                 {revisions, "btnBomMasterOutput", "actBomMasterOutput", "&Output", 268},
                 {revisions, "btnBomMasterCopy", "actBomMasterCopy", "Cop&y", 356},
                 {components, "btnBOMCompCancel", "actBOMCompCancel", "&Undo", 360},
                 {components, "btnBomCompResequence", "actBomCompResequence", "Re&number", 448},
                 {components, "btnBOMCompOutput", "actBOMCompOutput", "&Output", 536},
                 {components, "btnBOMCompWhere", "actBOMCompWhere", "&Where Used", 624},
                 {components, "btnBOMCompSubBom", "actBOMCompSubBom", "&Drill Down", 712},
                 {references, "btnBOMCompRefAdd", "actBOMCompRefAdd", "&Add", 4},
                 {references, "btnBOMCompRefDel", "actBOMCompRefDel", "&Delete", 92},
                 {references, "btnBOMCompRefCancel", "actBOMCompRefCancel", "&Undo", 180},
                 {references, "btnBOMCompRefOutput", "actBOMCompRefOutput", "&Output", 268},
                 {indented, "btnBOMIndentedOutput", "actBOMIndentedOutput", "&Output", 4},
                 {tree, "btnBOMTreeViewOutput", "actBOMTreeViewOutput", "&Output", 268}};
  // An entry whose bar was not found is left out rather than treated as an error, so the tree page
  // can exist without its bar.
  for (const auto &f : further)
    if (f.bar) linked(f.bar, f.button, f.action, f.caption, f.left);
  // The grid customising of the persistent editor, in a menu of its own on the list and the indented view.
  for (const auto &[parent, name, left] : {std::tuple<ui::TWinControl *, const char *, int>{bar, "tbnBomListGridMods", 532},
                                          {indented, "tbnBOMIndentedGridMods", 92}}) {
    ui::TButton *b = coreui::MakeButton(this, parent, name, "&Grid", "Grid Layout", left, 3);
    // The handler needs its own copy, as the name comes from a list that ends with the loop. The
    // same string is the button's name and the key of its menu in ShowDropMenu, so the two must
    // agree.
    const std::string button = name;
    b->OnClick = [this, button](ui::TComponent *) { ShowDropMenu(button); };
  }
  auto *buttons = coreui::MakePanel(this, this, "pnlBomButtons", ui::TAlign::alBottom, 32);
  linked(buttons, "btnSaveBom", "actSaveBom", "&Save", 4);
  linked(buttons, "btnCancelBom", "actCancelBom", "&Cancel", 92);
  linked(buttons, "btnCloseBom", "actCloseBomForm", "Cl&ose", 180);
}

// Widens and never narrows, so a larger width already set is kept. With images 16 wide, a longest
// word of 60 pixels and one button, the column needs 20 + 60 + 20 = 100 pixels plus the cell
// padding. A column that belongs to no grid is left alone, since there is no font to measure with.
void TfrmBOM::WidenForGlyphAndWords(ui::TGridColumn &column, const std::vector<std::string> &words) {
  ui::TDBGrid *grid = column.Grid();
  if (!grid) return;
  int text = 0;
  for (const std::string &word : words) text = std::max(text, ui::TextWidthPx(grid->Font(), word));
  const int glyph = column.Images ? column.Images->Width + 4 : 0;
  const int buttons = 20 * static_cast<int>(column.Buttons.size());
  column.SetWidth(std::max(column.Width(), glyph + text + buttons + ui::TDBGrid::kCellPadding));
}

std::vector<std::string> TfrmBOM::BomTypeNames() {
  std::vector<std::string> names;
  for (const TBomType type :
       {TBomType::bmtBom, TBomType::bmtFormula, TBomType::bmtCustom, TBomType::bmtPhantom, TBomType::bmtSecondary})
    names.push_back(coreui::TBomUtils::BomTypeName(type));
  return names;
}

// The action's caption, not the button's, is what the button shows after every change of the action.
ui::TButton *TfrmBOM::ActionButton(ui::TWinControl *parent, const std::string &name, const char *action,
                                   const std::string &caption, int left, int width) {
  ui::TAction &a = Action(action);
  // The first button made for an action without a caption names it; an action that already has one
  // keeps it, and the caption passed in is ignored. Menus showing the same action then use the
  // same words.
  if (a.Caption().empty()) a.SetCaption(caption);
  ui::TButton *b = coreui::MakeButton(this, parent, name, a.Caption(), a.Hint(), left, 3, width);
  b->SetAction(&a);
  return b;
}

// Connects the module's events to the form. The handlers keep three things in step: pending_,
// which is a copy of the module's pending levels and must be read again after each change, the
// controls of the active tab, and the stage detail frame, which may hold datasets only while the
// routing level is loaded.
void TfrmBOM::HookModule() {
  dm_->OnPendingChange = [this](TDmBom &, TBomLevels, TBomLevels, TBomLevels) {
    pending_ = dm_->GetPendingLevels();
  };
  dm_->OnRowChanging = [this](TDmBom &, L) { pending_ = dm_->GetPendingLevels(); };
  dm_->OnLevelScrolled = [this](TDmBom &, L level) { LevelScrolled(level); };
  dm_->OnRowPosted = [this](TDmBom &, L) { ResortEditedKeys(); };
  dm_->OnRowInserted = [this](TDmBom &, L) { EnableTabControls(); };
  dm_->OnRowDeleted = [this](TDmBom &, L) { EnableTabControls(); };
  dm_->OnLevelLoaded = [this](TDmBom &, L level) {
    HookKeyColumn(level);
    if (level == L::blStage)
      FraStageDtlsBom->SetDataSets(&dm_->GetDataSet(L::blStage), &dm_->GetDataSet(L::blMethod));
    // The columns are made again only the first time a level loads, when its dataset first has
    // fields. Later loads keep the columns as they stand; the key column hook and the stage frame
    // above are renewed on each load.
    if (gridReady_[static_cast<size_t>(level)]) return;
    gridReady_[static_cast<size_t>(level)] = true;
    SetupGrid(level);
  };
  dm_->OnLevelClosed = [this](TDmBom &, L level) {
    if (level == L::blStage) FraStageDtlsBom->SetDataSets(nullptr, nullptr);
    // Levels numbered below the routing, which are the bill and the revision, stay active when
    // they close. A lower level is deactivated unless the active tab owns it; TabChanged or a move
    // to another revision activates it again when a tab asks for it. While the module is busy
    // nothing is done, so its own reloads are not disturbed.
    if (!dm_->IsIdle() || static_cast<int>(level) < static_cast<int>(L::blStage)) return;
    if (!HasBomLevel(TabLevels(pgcBom->ActivePage(), true), level)) dm_->DeactivateLevel(level);
  };
  dm_->OnGetFieldCaption = [this](L level, db::TField &field, std::string &caption) {
    // The caption the user sees in the grid is used for the field. Without a grid or a matching
    // column the caption passed in stays unchanged.
    ui::TDBGrid *g = Grids[static_cast<size_t>(level)];
    if (!g) return;
    if (ui::TGridColumn *c = g->ColumnByFieldName(field.FieldName)) caption = base::Trim(c->DisplayCaption());
  };
  // Detaching before and attaching after both work out their levels from the active tab, so the
  // tab must not change while a save is running; otherwise the controls attached would not be
  // those detached.
  dm_->BeforeSave = [this](TDmBom &, L) { DetachLevelControls(HeaderLevels()); };
  dm_->AfterSave = [this](TDmBom &, L) {
    AttachLevelControls(HeaderLevels());
    newParents_.clear();
    newRevisions_.clear();
  };
  // Works as a pair with AfterRevert, like the save handlers. The stage frame is also hidden, so
  // it does not show rows that are being put back.
  dm_->BeforeRevert = [this](TDmBom &, L) {
    FraStageDtlsBom->SetVisible(false);
    DetachLevelControls(HeaderLevels());
  };
  dm_->AfterRevert = [this](TDmBom &, L) {
    AttachLevelControls(HeaderLevels());
    FraStageDtlsBom->SetVisible(true);
    newParents_.clear();
    newRevisions_.clear();
    pending_ = dm_->GetPendingLevels();
  };
}

// An unknown name throws std::out_of_range instead of returning null. UpdateActions and
// AssignShortcuts call this for each name in their tables, so a mistyped name there shows up at
// once.
ui::TAction &TfrmBOM::Action(const std::string &name) const {
  auto it = actions_.find(name);
  if (it == actions_.end()) throw std::out_of_range("no action " + name);
  return *it->second;
}

std::vector<ui::TAction *> TfrmBOM::AllActions() const {
  std::vector<ui::TAction *> out;
  for (const auto &[name, a] : actions_) out.push_back(a);
  return out;
}

// Tasks and references have no main tab of their own: they share the tab of the level they hang
// from.
ui::TTabSheet *TfrmBOM::LevelTab(L level) const {
  switch (level) {
    case L::blBom: return tbsBomList;
    case L::blMethod: return tbsMethod;
    case L::blStage:
    case L::blTask: return tbsStage;
    case L::blComponent:
    case L::blReference: return tbsComponent;
    case L::blOutput: return tbsOutput;
  }
  return tbsBomList;
}

// With ownOnly the result is what the tab edits, used for posting, enabling and detaching. Without
// it come the levels that must also be open: Routing gives stages and tasks, and adds components;
// Components gives components and references, and adds stages. The list and both view pages come
// out as the bill level alone.
TBomLevels TfrmBOM::TabLevels(ui::TTabSheet *tab, bool ownOnly) const {
  if (tab == tbsMethod) return Bits({L::blMethod});
  if (tab == tbsStage) return Bits({L::blStage, L::blTask}) | (ownOnly ? 0 : Bits({L::blComponent}));
  if (tab == tbsComponent) return Bits({L::blComponent, L::blReference}) | (ownOnly ? 0 : Bits({L::blStage}));
  if (tab == tbsOutput) return Bits({L::blOutput});
  return Bits({L::blBom});
}

// ---- Tabs

void TfrmBOM::ShowTab(ui::TTabSheet *tab) {
  // A tab hidden for the bill's type is ignored. When the tab is already the active one there is
  // no page change to react to, so TabChanged is called directly to bring its levels and controls
  // up to date.
  if (!tab->TabVisible()) return;
  if (pgcBom->ActivePage() == tab) {
    TabChanged();
    return;
  }
  pgcBom->UserSelectPage(tab);
}

// Leaving a tab first posts the row being typed there. If posting fails, the message is shown and
// the user stays on the tab with the row still open for correction. Leaving Revisions with unsaved
// changes also asks about saving, and there only a cancel keeps the tab.
void TfrmBOM::TabChanging(bool &allow) {
  ui::TTabSheet *leaving = pgcBom->ActivePage();
  try {
    const TBomLevels own = TabLevels(leaving, true);
    coreui::TBdtEnumer e(own);
    if (dm_->AnyLevelDirty(own) && e.MoveNext()) dm_->PostPendingEdits(e.Current());
  } catch (const std::exception &e) {
    ErrorBox(e.what());
    allow = false;
    return;
  }
  if (leaving == tbsMethod && editable_ && dm_->HasPendingChanges() &&
      dm_->AskSavePending(L::blMethod, "Leave the Revisions tab", 0) == ui::mrCancel)
    allow = false;
}

void TfrmBOM::TabChanged() {
  // The levels have to be active before the calls below, because enabling the controls and
  // counting the rows both ask whether a level is loaded.
  dm_->ActivateLevels(TabLevels(pgcBom->ActivePage(), false));
  EnableTabControls();
  AssignShortcuts();
  pending_ = dm_->GetPendingLevels();
  RefreshTabCaptions();
  RefreshViews();
}

// With no bill loaded, no tab is ruled out. A tab that is about to disappear while active is left
// for the list first, so the page control never stays on a hidden page. The indented and tree
// pages are not affected by the type.
void TfrmBOM::SetTabsForType() {
  const bool hasBom = Loaded(L::blBom);
  const TBomLevels allowed = hasBom ? coreui::TBomUtils::AllowedLevels(dm_->GetBomType()) : coreui::AllBomLevels;
  const std::pair<ui::TTabSheet *, L> tabs[] = {
      {tbsMethod, L::blMethod}, {tbsStage, L::blStage}, {tbsComponent, L::blComponent}, {tbsOutput, L::blOutput}};
  for (const auto &[tab, level] : tabs) {
    const bool show = HasBomLevel(allowed, level);
    if (!show && pgcBom->ActivePage() == tab) pgcBom->SetActivePage(tbsBomList);
    tab->SetTabVisible(show);
  }
  // One-Off bills keep their type.
  const bool fixedType = !editable_ || (hasBom && dm_->GetBomType() == TBomType::bmtCustom);
  if (ui::TGridColumn *c = Grids[0]->ColumnByFieldName("BOM_TYPE")) c->ReadOnly = fixedType;
  if (ui::TGridColumn *c = Grids[0]->ColumnByFieldName("BOM_TYPE_DESCR"))
    for (ui::TEditButton &b : c->Buttons) b.Enabled = !fixedType;
}

void TfrmBOM::RefreshTabCaptions() {
  const bool hasMethod = Loaded(L::blMethod);
  // A level with unsaved rows is counted from its open dataset, since the stored count does not
  // include them. Otherwise the count held on the revision row is used, which gives a number
  // without opening the level; without a revision it is 0.
  auto count = [this, hasMethod](L level, const char *countColumn) {
    if (dm_->AnyLevelDirty(BomLevelBit(level)) && dm_->GetDataSet(level).Active())
      return dm_->LevelRecordCount(level);
    return hasMethod ? dm_->GetInteger(L::blMethod, countColumn) : 0;
  };
  tbsMethod->SetCaption(dm_->Level(L::blMethod).PluralName + " (" +
                        std::to_string(Loaded(L::blBom) ? dm_->LevelRecordCount(L::blMethod) : 0) + ")");
  tbsStage->SetCaption(dm_->Level(L::blStage).PluralName + " (" + std::to_string(count(L::blStage, "STAGE_COUNT")) +
                       ")");
  tbsComponent->SetCaption(dm_->Level(L::blComponent).PluralName + " (" +
                           std::to_string(count(L::blComponent, "COMPONENT_COUNT")) + ")");
  // The caption counts one more than the rows of this level, which the tab labels as secondary
  // outputs: two rows show as 3, and no rows as 1.
  tbsOutput->SetCaption(dm_->Level(L::blOutput).PluralName + " (" +
                        std::to_string(count(L::blOutput, "OUTPUT_COUNT") + 1) + ")");
}

// The bill and revision header and the paging label.
void TfrmBOM::RefreshHeader() {
  const bool bom = Loaded(L::blBom), method = Loaded(L::blMethod);
  txtBomDescr->SetCaption(bom ? dm_->GetParentItemCode() + " - " + dm_->GetString(L::blBom, "DESCRIPT") : "");
  txtBomType->SetCaption(bom ? coreui::TBomUtils::BomTypeName(dm_->GetBomType()) : "");
  std::string revision = method ? dm_->GetMethod() : "";
  // Batch bills carry the batch size after the revision, so revision B with a batch of 50 reads "B
  // [50]".
  if (method && dm_->GetBomType() == TBomType::bmtFormula)
    revision += " [" + base::FloatToStr(dm_->GetBatchSize()) + "]";
  txtSelectedMethod->SetCaption(revision);
  if (bom)
    imgBomNav->LoadFromBytes(coreui::TBomImages::GlyphPng(
        static_cast<coreui::TBomImageKind>(coreui::TBomImages::BomTypeImageIndex(dm_->GetBomType(), false))));
  else
    imgBomNav->ClearPicture();
  if (method)
    imgMethodNav->LoadFromBytes(coreui::TBomImages::GlyphPng(static_cast<coreui::TBomImageKind>(
        coreui::TBomImages::MethodStatusImageIndex(dm_->GetMethodStatus(), false))));
  else
    imgMethodNav->ClearPicture();
  chxSelMthdCurrent->SetChecked(method && dm_->IsDefaultMethod());
  // A navigator is useful only with somewhere to go, so a single bill or a single revision hides
  // it.
  navBom->SetVisible(dm_->LoadedBoms() > 1);
  navMethod->SetVisible(bom && dm_->LevelRecordCount(L::blMethod) > 1);
  // Batch sizes show where they mean something: above 1 for the components, on Batch bills for the outputs.
  const bool formula = bom && dm_->GetBomType() == TBomType::bmtFormula;
  const bool batched = method && dm_->GetBatchSize() > 1;
  for (const char *name : {"lblBatchSize", "edtTavikWantBS"})
    if (auto *c = dynamic_cast<ui::TControl *>(FindComponent(name))) c->SetVisible(batched);
  for (const char *name : {"lblOutBatchSize", "edtTavikWantOutBS"})
    if (auto *c = dynamic_cast<ui::TControl *>(FindComponent(name))) c->SetVisible(formula);
  for (const char *field : {"COMPBATCH", "UOM"})
    if (ui::TGridColumn *c = Grids[static_cast<size_t>(L::blMethod)]->ColumnByFieldName(field)) c->SetVisible(formula);
  RefreshPaging();
}

// The count of bills loaded, and the button that loads the next page while there are more.
void TfrmBOM::RefreshPaging() {
  // With a page size of 100, 250 bills found and 200 loaded, the label reads "200 of 250" and the
  // hint offers the smaller of 100 and the 50 that remain: "Next 50 records".
  lblChunk->SetCaption(" " + std::to_string(dm_->LoadedBoms()) + " of " + std::to_string(dm_->TotalBoms()));
  const bool more = dm_->HasMoreBoms();
  pnlNext->SetVisible(more);
  if (more)
    btnNext->SetHint("Next " + std::to_string(std::min(dm_->PageSize(), dm_->TotalBoms() - dm_->LoadedBoms())) +
                     " records");
  // The panel is laid out from the measured text. A label text of 80 pixels gives a label of 84,
  // puts the button at 88 and makes the panel 88 + 26 = 114 wide; without more bills the button's
  // 26 are left out.
  const int label = ui::TextWidthPx(lblChunk->Font(), lblChunk->Caption()) + 4;
  lblChunk->SetWidth(label);
  pnlNext->SetLeft(label + 4);
  pnlRecCount->SetWidth(label + 4 + (more ? pnlNext->Width() : 0));
}

void TfrmBOM::btnNextClick() {
  if (dm_->LoadMoreBoms()) RefreshPaging();
}

// ---- Scrolling and read-only rules

void TfrmBOM::LevelScrolled(L level) {
  // Moves made while the module is busy are ignored, which is why ReloadList calls this method
  // itself once loading is done. The bill branch must run before the revision branch, as it sets
  // parentActive_, which ApplyReadOnlyRules reads in the latter.
  if (!dm_->IsIdle()) return;
  if (level == L::blBom) {
    SetTabsForType();
    newRevisions_.clear();
    parentActive_ = Loaded(L::blBom) && dm_->IsParentItemActive();
    EnableTabControls();
  } else if (level == L::blMethod) {
    dm_->ActivateLevels(TabLevels(pgcBom->ActivePage(), false));
    ApplyReadOnlyRules();
    RefreshViews();
  }
  pending_ = dm_->GetPendingLevels();
  RefreshTabCaptions();
  RefreshHeader();
}

// The current revision's status cannot be changed from its own row, and no status can be changed
// while the parent item is inactive or the form is view-only.
bool TfrmBOM::StatusButtonEnabled() {
  if (!editable_ || !parentActive_ || !Loaded(L::blMethod)) return false;
  return !dm_->IsDefaultMethod();
}

// Locks the levels below the bill when the parent item is inactive or the revision is archived,
// and unlocks them otherwise. A view-only form returns at once, so the lock set by SetViewOnly is
// not lifted by moving to an editable revision. The status buttons are set apart because their
// column is read-only in any case.
void TfrmBOM::ApplyReadOnlyRules() {
  if (!editable_) return;
  const TBomLevels below = coreui::AllBomLevels & static_cast<TBomLevels>(~BomLevelBit(L::blBom));
  const bool archived = Loaded(L::blMethod) && dm_->GetMethodStatus() == TBomMethodStatus::bmsArchived;
  SetLevelsReadOnly(below, !parentActive_ || archived);
  if (ui::TGridColumn *c = Grids[1]->ColumnByFieldName("METH_STAT_CUR_DESCR")) {
    const bool enabled = StatusButtonEnabled();
    for (ui::TEditButton &b : c->Buttons) b.Enabled = enabled;
  }
}

// Columns that were editable are remembered when a level turns read-only and only they are given back.
void TfrmBOM::SetLevelsReadOnly(TBomLevels levels, bool readOnly) {
  coreui::TBdtEnumer e(levels);
  while (e.MoveNext()) {
    const L level = e.Current();
    // Nothing to do when the level is already in the wanted state. SetupGrid depends on this test
    // and clears the mark before locking a grid it has made again.
    if (readOnly == HasBomLevel(readOnly_, level)) continue;
    ui::TDBGrid *g = Grids[static_cast<size_t>(level)];
    if (readOnly) {
      readOnly_ |= BomLevelBit(level);
      SetControlsReadOnly(level, true);
      for (int i = 0; i < g->ColumnCount(); ++i)
        if (ui::TGridColumn *c = g->Columns(i); !c->ReadOnly) {
          c->ReadOnly = true;
          remembered_.push_back(c);
        }
      g->SetColor(core::TVyxUtils::ReadOnlyColor);
    } else {
      readOnly_ &= static_cast<TBomLevels>(~BomLevelBit(level));
      SetControlsReadOnly(level, false);
      // The predicate does two jobs: it gives each remembered column of this grid back to editing
      // and removes it from the list. A column that was read-only before the lock, such as the
      // component's item code, was not remembered and stays closed.
      std::erase_if(remembered_, [g](ui::TGridColumn *c) {
        if (c->Grid() != g) return false;
        c->ReadOnly = false;
        return true;
      });
      g->SetColor(ui::clWindow);
    }
  }
}

bool TfrmBOM::IsLevelReadOnly(L level) const { return HasBomLevel(readOnly_, level); }

// A field without a column counts as read-only.
bool TfrmBOM::IsColumnReadOnly(L level, const std::string &field) const {
  ui::TGridColumn *c = Grids[static_cast<size_t>(level)]->ColumnByFieldName(field);
  return !c || c->ReadOnly;
}

// ---- Enabling

bool TfrmBOM::Loaded(L level) {
  // A level counts as loaded only when it is active, its dataset is open and it has a row. The
  // tests run in that order, so the rows are not asked for on a closed dataset.
  return HasBomLevel(dm_->ActiveLevels(), level) && dm_->GetDataSet(level).Active() && dm_->LevelHasRecords(level);
}

// A bill can be added to an empty list. A row of another level needs a loaded parent row to belong
// to, so a component cannot be added before there is a revision.
bool TfrmBOM::CanAdd(L level) {
  if (!HasBomLevel(dm_->ActiveLevels(), level)) return false;
  if (level == L::blBom) return true;
  const L parent = dm_->GetParentLevel(level);
  return Loaded(parent);
}

// Descendant levels are included, so a change to a component alone is enough to enable undo on the
// Revisions tab.
bool TfrmBOM::UndoFor(L level) const { return dm_->AnyLevelPending(dm_->GetDescendantLevels(level, true)); }

// Does not look at editable_; UpdateActions applies that to its whole table.
bool TfrmBOM::RevisionEditable() {
  return parentActive_ && Loaded(L::blMethod) && dm_->GetMethodStatus() != TBomMethodStatus::bmsArchived;
}

void TfrmBOM::UpdateActions() {
  const bool pending = dm_->HasPendingChanges();
  const bool bom = Loaded(L::blBom), method = Loaded(L::blMethod);
  const bool current = method && dm_->IsDefaultMethod();
  const bool oneOff = bom && dm_->GetBomType() == TBomType::bmtCustom;
  const bool archived = method && dm_->GetMethodStatus() == TBomMethodStatus::bmsArchived;
  const bool rev = RevisionEditable();
  const bool stage = Loaded(L::blStage), task = Loaded(L::blTask), comp = Loaded(L::blComponent);
  const bool ref = Loaded(L::blReference), out = Loaded(L::blOutput);
  const bool subBom = comp && dm_->FieldHasValue(L::blComponent, "SUB_BOMLNO");
  // Works out the state of each listed action from the rows loaded now. A revision can be deleted
  // only when it is neither current nor archived, and actions that change rows below a revision
  // mostly need it to be editable as well. Actions that are not listed, such as closing the form,
  // keep the state they have.
  const std::pair<const char *, bool> table[] = {
      {"actSaveBom", pending},
      {"actCancelBom", pending},
      {"actBomListAdd", CanAdd(L::blBom)},
      {"actBomListDel", bom},
      {"actBomListOutput", bom},
      {"actBomListCopy", bom},
      {"actBomListWhere", bom},
      {"actBomMasterAdd", CanAdd(L::blMethod) && !oneOff && parentActive_},
      {"actBomMasterDel", method && !current && !archived && parentActive_},
      {"actBomMasterCancel", UndoFor(L::blMethod)},
      {"actBomMasterOutput", method},
      {"actBomMasterCopy", current},
      {"actBomStageAdd", rev && CanAdd(L::blStage)},
      {"actBomStageDel", rev && stage},
      {"actBomStageRemove", rev && stage},
      {"actBomStageResequence", rev && stage},
      {"actBomStageCancel", rev && UndoFor(L::blStage)},
      {"actBomStageOutput", stage},
      {"actJobDaysCalc", stage},
      {"actBomStageCostInq", stage},
      {"actBomStageTaskAdd", rev && CanAdd(L::blTask)},
      {"actBomStageTaskDel", rev && task},
      {"actBomStageTaskCancel", rev && UndoFor(L::blTask)},
      {"actBomStageTaskOutput", task},
      {"actBOMCompAdd", rev && CanAdd(L::blComponent)},
      {"actBOMCompDel", rev && comp},
      {"actBOMCompRemove", rev && comp},
      {"actBomCompResequence", rev && comp},
      {"actBOMCompCancel", rev && UndoFor(L::blComponent)},
      {"actBOMCompOutput", comp},
      {"actBOMCompWhere", comp},
      {"actBOMCompSubBom", subBom},
      {"actBOMCompRefAdd", rev && CanAdd(L::blReference)},
      {"actBOMCompRefDel", rev && ref},
      {"actBOMCompRefCancel", UndoFor(L::blReference)},
      {"actBOMCompRefOutput", ref},
      {"actBOMOutputAdd", rev && CanAdd(L::blOutput)},
      {"actBOMOutputDel", rev && out},
      {"actBOMOutputCancel", rev && UndoFor(L::blOutput)},
      {"actBOMOutputOutput", out},
  };
  // The view-only flag applies to each row of the table, so a viewing form turns off the output
  // and where-used actions along with the editing ones.
  for (const auto &[name, condition] : table) Action(name).SetEnabled(condition && editable_);
  // Renumbering belongs to numbered sequences; sequence-style codes carry their process in the name.
  Action("actBomStageResequence").SetVisible(!dm_->GetBomSettings().SequenceStyle());
  const bool printable = bom;
  // Set outside the table, so printing stays available in a view-only form as long as a bill is
  // loaded.
  Action("actMultiPrint").SetEnabled(printable);
  Action("actCostedBOMPrint").SetEnabled(printable);
}

// ---- Commands

void TfrmBOM::SaveBom() {
  // A failed save normally leaves the changes pending, so the user can correct them and try again.
  // The exception is the error recognised by its marker text: there the changes are cancelled
  // before the message appears, so the form already shows the restored bill behind it.
  try {
    dm_->SaveLevel(L::blBom);
  } catch (const std::exception &e) {
    const std::string message = e.what();
    pending_ = dm_->GetPendingLevels();
    if (message.find(CtoComponentException) != std::string::npos) {
      CancelBom();
      ErrorBox("This Item is marked as CTO and may not be used as a BOM component.\r\n\r\nChanges will be canceled.");
    } else {
      ErrorBox(message);
    }
    return;
  }
  pending_ = dm_->GetPendingLevels();
  RefreshTabCaptions();
}

// The row being typed is dropped before the rest is reverted, since it is not yet among the posted
// changes. The revert can bring back another bill type, so the tabs are set again.
void TfrmBOM::CancelBom() {
  dm_->CancelPendingEdits(L::blBom);
  dm_->RevertBoms();
  pending_ = dm_->GetPendingLevels();
  SetTabsForType();
  RefreshTabCaptions();
}

// True means the caller may go on: nothing was pending, or the user answered with something other
// than cancel. pending_ is read again because the answer may have saved or dropped changes.
bool TfrmBOM::ConfirmPendingChanges(const std::string &action) {
  if (!editable_ || !dm_->HasPendingChanges()) return true;
  const int answer = dm_->AskSavePending(L::blBom, action, 0);
  pending_ = dm_->GetPendingLevels();
  return answer != ui::mrCancel;
}

// Unlike ConfirmPendingChanges this offers no saving; it warns and refuses until the user has
// saved.
bool TfrmBOM::RequireNoPendingChanges(const std::string &action) {
  if (!dm_->HasPendingChanges()) return true;
  ui::MessageDlg("Before " + action + ", you must first save any pending changes.", ui::TMsgDlgType::mtWarning,
                 ui::mbOK);
  return false;
}

bool TfrmBOM::AppendLevelRow(L level, const TDmBom::TFillProc &fill) {
  // Closes a row still being typed before the new one is started. The controls and captions are
  // refreshed whether or not a row was added, as the posting alone may have changed them.
  dm_->PostPendingEdits(level);
  const bool added = dm_->AppendRow(level, fill);
  pending_ = dm_->GetPendingLevels();
  EnableTabControls();
  RefreshTabCaptions();
  return added;
}

// Returns false when the user declines, with nothing changed. Bills and revisions get the stronger
// question because the rows below them go too.
bool TfrmBOM::DeleteLevelRow(L level) {
  const std::string name = dm_->Level(level).Name;
  const std::string text = level == L::blBom || level == L::blMethod
                               ? "Are you sure you want to delete the current " + name +
                                     " and all associated records?\r\n\r\nThis cannot be reversed."
                               : "Are you sure you want to delete the current " + name + "?";
  if (ui::MessageDlg(text, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return false;
  dm_->DeleteRow(level);
  pending_ = dm_->GetPendingLevels();
  EnableTabControls();
  RefreshTabCaptions();
  return true;
}

void TfrmBOM::PrintLink(const std::string &reportCode) {
  // Both rows are needed because the report is given the key of the revision, while the print
  // actions are enabled by the bill alone. Without a revision the call does nothing.
  if (!Loaded(L::blBom) || !Loaded(L::blMethod)) return;
  shell::StartReportRunner(reportCode, base::FloatToStr(dm_->GetMethodKey()));
}

// ---- Enabling the active tab's controls

namespace {
// Containers stay enabled so that their children can be switched one by one.
void EnableChildren(ui::TControl &parent, bool enabled) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    ui::TControl *c = parent.Controls(i);
    // Buttons are treated like containers and skipped, because their state comes from their
    // actions and would otherwise be overwritten here. The walk still goes down into the children
    // of each control, skipped or not.
    const bool container = dynamic_cast<ui::TTabSheet *>(c) || dynamic_cast<ui::TPageControl *>(c) ||
                           dynamic_cast<ui::TPanel *>(c) || dynamic_cast<ui::TButton *>(c);
    if (!container) c->SetEnabled(enabled);
    EnableChildren(*c, enabled);
  }
}
}  // namespace

void TfrmBOM::EnableTabControls() {
  ui::TTabSheet *tab = pgcBom->ActivePage();
  if (!tab || tab == tbsIndentView || tab == tbsTreeView) return;
  // The first of the tab's own levels decides for the whole page. The indented and tree pages were
  // sorted out above, since TabLevels would answer with the bill level for them.
  coreui::TBdtEnumer own(TabLevels(tab, true));
  if (!own.MoveNext()) return;
  // A row being typed counts before it is posted.
  const L level = own.Current();
  EnableChildren(*tab, Loaded(level) || (HasBomLevel(dm_->ActiveLevels(), level) &&
                                         dm_->GetDataSet(level).State() == db::TDataSetState::dsInsert));
}

// ---- Shortcuts, menus and grid output

// A shortcut belongs to its action only while the action's tab (and for references, their sub-tab) shows.
void TfrmBOM::AssignShortcuts() {
  const ui::TShortCut ctrlAdd = kNumAdd | ui::scCtrl, ctrlSub = kNumSubtract | ui::scCtrl;
  const ui::TShortCut shiftCtrlAdd = ctrlAdd | ui::scShift, shiftCtrlSub = ctrlSub | ui::scShift;
  struct Key {
    ui::TTabSheet *tab;
    const char *action;
    ui::TShortCut key;
  };
  const Key keys[] = {{tbsBomList, "actBomListAdd", ctrlAdd},
                      {tbsBomList, "actBomListDel", ctrlSub},
                      {tbsMethod, "actBomMasterAdd", ctrlAdd},
                      {tbsMethod, "actBomMasterDel", ctrlSub},
                      {tbsStage, "actBomStageAdd", ctrlAdd},
                      {tbsStage, "actBomStageRemove", ctrlSub},
                      {tbsStage, "actBomStageAddWC", ui::ShortCut('W', ui::ssCtrl)},
                      {tbsStage, "actBomStageAddSub", ui::ShortCut('S', ui::ssCtrl)},
                      {tbsStage, "actBomStageAddRoutGen", ui::ShortCut('G', ui::ssCtrl)},
                      {tbsStage, "actBomStageTaskAdd", shiftCtrlAdd},
                      {tbsStage, "actBomStageTaskDel", shiftCtrlSub},
                      {tbsComponent, "actBOMCompAdd", ctrlAdd},
                      {tbsComponent, "actBOMCompRemove", ctrlSub},
                      {tbsComponent, "actBOMCompAddItem", ui::ShortCut('S', ui::ssCtrl)},
                      {tbsComponent, "actBOMCompAddDescr", ui::ShortCut('D', ui::ssCtrl)},
                      {tbsComponent, "actBOMCompAddSpeed", ui::ShortCut('P', ui::ssCtrl)},
                      {tbsCompRef, "actBOMCompRefAdd", shiftCtrlAdd},
                      {tbsCompRef, "actBOMCompRefDel", shiftCtrlSub},
                      {tbsOutput, "actBOMOutputAdd", ctrlAdd},
                      {tbsOutput, "actBOMOutputDel", ctrlSub}};
  // Several actions share a key: Ctrl+S adds a subcontractor process on Routing and a stock item
  // on Components. All keys are therefore cleared first, and only those of the tab that shows are
  // given out again.
  for (const Key &k : keys) Action(k.action).SetShortCut(0);
  for (const Key &k : keys) {
    // References sit on a page inside the Components tab, so both page controls must show them.
    // Then their Shift+Ctrl keys work next to the Ctrl keys of the components.
    const bool shown = k.tab == tbsCompRef
                           ? pgcBom->ActivePage() == tbsComponent && pgcSubComponents->ActivePage() == tbsCompRef
                           : pgcBom->ActivePage() == k.tab;
    if (shown) Action(k.action).SetShortCut(k.key);
  }
}

// Returns null when the button has no menu in the table or no control of that name exists on the
// form.
coreui::TFrmDropMenu *TfrmBOM::ShowDropMenu(const std::string &button) {
  static const std::map<std::string, std::vector<const char *>> menus = {
      {"btnBomMasterAdd", {"actBomMasterAddCopy", "actBomMasterAddNew"}},
      {"btnBomStageAdd", {"actBomStageAddWC", "actBomStageAddSub", "actBomStageAddRoutGen"}},
      {"btnBomStageRemove", {"actBomStageDel", "actBomStageSwap"}},
      {"btnBOMCompAdd", {"actBOMCompAddItem", "actBOMCompAddDescr", "actBOMCompAddSpeed"}},
      {"btnBOMCompRemove", {"actBOMCompDel", "actBOMCompSwap"}},
      {"btnLinks", {"actMultiPrint", "actCostedBOMPrint"}},
      {"tbnBomListGridMods", {"actBomListGridMod", "actBomListGridReset"}},
      {"tbnBOMIndentedGridMods", {"actBOMIndentedGridMod", "actBOMIndentedGridReset"}}};
  auto it = menus.find(button);
  auto *anchor = dynamic_cast<ui::TControl *>(FindComponent(button));
  if (it == menus.end() || !anchor) return nullptr;
  // A component still being typed is posted first, so that adding or removing starts from complete
  // rows.
  if (button == "btnBOMCompAdd" || button == "btnBOMCompRemove") dm_->PostPendingEdits(L::blComponent);
  // Run here so that the entries open with the state of the current row instead of waiting for the
  // next update of the action list.
  UpdateActions();
  std::vector<ui::TAction *> entries;
  for (const char *name : it->second) entries.push_back(&Action(name));
  return coreui::TFrmDropMenu::ShowActionMenu(anchor, entries);
}

const base::TStringList &TfrmBOM::LeftOutColumns(L level) {
  static const std::map<L, std::vector<const char *>> lists = {
      {L::blBom, {"BOMLNO", "BOM_TYPE", "BOM_ROW_STATE"}},
      {L::blMethod, {"BOMLNO", "BOMMNO", "BOM_ROW_STATE", "METH_OP_UNIID"}},
      {L::blStage, {"BACKFLUSH", "BOMMNO", "STAGEUID", "BOM_ROW_STATE"}},
      {L::blComponent, {"SUB_BOMLNO", "BOMMNO", "BOM_ROW_STATE", "BOMDNO", "SUB_BOM_TYPE"}}};
  base::TStringList &list = leftOut_[static_cast<size_t>(level)];
  // Filled on the first request for a level and returned by reference afterwards. A level that has
  // no entry in the table gets an empty list, so nothing is left out of its output.
  if (list.Count() == 0)
    if (auto it = lists.find(level); it != lists.end())
      for (const char *f : it->second) list.Add(f);
  return list;
}

// The bill level and the active tab's own levels.
TBomLevels TfrmBOM::HeaderLevels() const { return BomLevelBit(L::blBom) | TabLevels(pgcBom->ActivePage(), true); }

void TfrmBOM::GridOutput(L level) {
  TDmBom::TUpdateGuard busy(*dm_);
  const TBomLevels detached = HeaderLevels();
  DetachLevelControls(detached);
  // Attaches the controls again on any way out, including an exception from the output dialog. It
  // works from the saved levels rather than asking again, and as it is declared after the update
  // guard it runs while the guard is still held.
  struct Reattach {
    TfrmBOM &form;
    TBomLevels levels;
    ~Reattach() { form.AttachLevelControls(levels); }
  } reattach{*this, detached};
  coreui::TFrmGridOutput::ExecuteNoTitle(Grids[static_cast<size_t>(level)], &LeftOutColumns(level));
}

// ---- Renumbering and the key-column re-sort

// The rows get 10, 20, ... in the order the grid shows them; the grid is then sorted by that column once.
void TfrmBOM::RenumberLevel(L level, const std::string &sortColumn, const std::string &keyColumn) {
  dm_->PostPendingEdits(level);
  ui::TDBGrid *g = Grids[static_cast<size_t>(level)];
  ui::TGridColumn *key = g->ColumnByFieldName(keyColumn);
  // The keys are collected in the order of the rows on screen, skipping grid rows that have no
  // data row behind them. If the grid shows keys 7, 3 and 9, those rows get 10, 20 and 30; passing
  // keys instead of positions keeps this right however the grid is sorted.
  std::vector<double> keys;
  if (key)
    for (int row = 0; g->RowExists(row); ++row)
      if (const int data = g->DataRowOf(row); data >= 0) keys.push_back(g->CellValue(row, key).AsFloat());
  dm_->RenumberRows(level, keys, keyColumn, sortColumn);
  SortByColumn(level, sortColumn);
  pending_ = dm_->GetPendingLevels();
}

void TfrmBOM::SortByColumn(L level, const std::string &field) {
  ui::TDBGrid *g = Grids[static_cast<size_t>(level)];
  ui::TGridColumn *c = g->ColumnByFieldName(field);
  // Leaves before the sorting is cleared, so a missing column does not cost the user the present
  // order.
  if (!c) return;
  g->ClearSorting();
  c->SetSortOrder(ui::TSortOrder::soAscending);
}

namespace {
// The column that orders the rows of each level. Levels missing here are neither watched for edits
// nor sorted again after a post.
const std::pair<L, const char *> kKeyColumns[] = {
    {L::blStage, "STAGE"}, {L::blTask, "TASKNO"}, {L::blComponent, "LINNO"}};
}

// Editing a sort key marks its level; after the next post a grid the user has not sorted is sorted by it.
void TfrmBOM::HookKeyColumn(L level) {
  for (const auto &[keyLevel, field] : kKeyColumns) {
    if (keyLevel != level) continue;
    if (db::TField *f = dm_->GetDataSet(level).FindField(field)) {
      // The handler already on the field is kept and called first, so hooking in does not switch
      // off what it does.
      auto previous = f->OnChange;
      f->OnChange = [this, level, previous](db::TField &changed) {
        if (previous) previous(changed);
        editedKeys_ |= BomLevelBit(level);
      };
    }
  }
}

void TfrmBOM::ResortEditedKeys() {
  for (const auto &[level, field] : kKeyColumns) {
    if (!HasBomLevel(editedKeys_, level)) continue;
    // The mark is cleared even when the user's own sorting is kept, so one edit leads to at most
    // one sort.
    editedKeys_ &= static_cast<TBomLevels>(~BomLevelBit(level));
    if (Grids[static_cast<size_t>(level)]->SortedColumns().empty()) SortByColumn(level, field);
  }
}

// ---- Loading

void TfrmBOM::ReloadList(ui::TTabSheet *tab) {
  // Closes the bill level before opening it, so the list is read anew under the present criteria.
  // The page is then set directly, falling back to the list if the wanted tab is hidden, and
  // TabChanged and LevelScrolled are called by hand, for the bill first, because the revision's
  // read-only rules use what the bill sets.
  dm_->DeactivateLevel(L::blBom);
  dm_->OpenBoms();
  pgcBom->SetActivePage(tab->TabVisible() ? tab : tbsBomList);
  TabChanged();
  LevelScrolled(L::blBom);
  LevelScrolled(L::blMethod);
}

// Expects a key to be set in the criteria and succeeds only when it finds exactly one bill. The
// key is cleared once the list is open. On success the criteria become a search for that parent
// item, including inactive items if it is inactive, and the drop-down shows the same; on failure
// they go back to what the drop-down holds.
bool TfrmBOM::LoadByKeys() {
  ReloadList(tbsBomList);
  dm_->Criteria().ClearKeys();
  items::TfraItemCrit *frame = CriteriaDropDown->GetCritFrame();
  if (dm_->TotalBoms() != 1 || !Loaded(L::blBom)) {
    dm_->Criteria().Assign(*frame->GetCriteria());
    return false;
  }
  dm_->Criteria().SetSearchText(dm_->GetParentItemCode(), !dm_->IsParentItemActive());
  frame->AssignCriteria(dm_->Criteria());
  RefreshCriteriaControls();
  return true;
}

template <class F>
static bool WithKeys(TDmBom &dm, F &&body) {
  // Runs the body and clears the key criteria afterwards, also when it throws. A key left behind
  // would restrict the next load of the list to that one bill.
  try {
    const bool found = body();
    dm.Criteria().ClearKeys();
    return found;
  } catch (...) {
    dm.Criteria().ClearKeys();
    throw;
  }
}

bool TfrmBOM::LoadForItem(const std::string &itemCode) {
  return WithKeys(*dm_, [&] {
    dm_->Criteria().SetParentItem(itemCode);
    return LoadByKeys();
  });
}

bool TfrmBOM::LoadByBomLno(double bomLno) {
  return WithKeys(*dm_, [&] {
    dm_->Criteria().SetBomKey(bomLno);
    return LoadByKeys();
  });
}

// The bill of a revision, positioned on one row of a level below it (key 0: the revision alone).
bool TfrmBOM::LoadAtLevelRow(double bomMno, L level, double key, ui::TTabSheet *tab) {
  // Goes from the bill to the revision to the row and returns false at the first step that fails;
  // what was loaded until then stays. The level must be active before its key can be located. With
  // key 0 the method ends on the list page: LoadAtStage(0, 12) shows the bill that holds revision
  // 12.
  return WithKeys(*dm_, [&] {
    dm_->Criteria().SetMethodKey(bomMno);
    if (!LoadByKeys() || !dm_->LocateMethod(bomMno)) return false;
    if (key == 0) return true;
    dm_->ActivateLevel(level);
    if (!dm_->LocateKey(level, key)) return false;
    ShowTab(tab);
    return true;
  });
}

bool TfrmBOM::LoadAtComponent(double bomDno, double bomMno) {
  return LoadAtLevelRow(bomMno, L::blComponent, bomDno, tbsComponent);
}

bool TfrmBOM::LoadAtStage(double stageUid, double bomMno) {
  return LoadAtLevelRow(bomMno, L::blStage, stageUid, tbsStage);
}

// Meant to be called before loading, as the callers below do. The flag makes ApplyReadOnlyRules
// return early, and the level marks make SetupGrid lock the columns again when a level first
// loads, so the lock outlasts both.
void TfrmBOM::SetViewOnly() {
  editable_ = false;
  SetLevelsReadOnly(coreui::AllBomLevels, true);
  if (ui::TGridColumn *c = Grids[1]->ColumnByFieldName("METH_STAT_CUR_DESCR"))
    for (ui::TEditButton &b : c->Buttons) b.Enabled = false;
  UpdateActions();
}

// Starts from default criteria, so an earlier search does not carry over, and then shows those
// criteria in the drop-down.
void TfrmBOM::PrepareToShow() {
  ResetListCriteria();
  ReloadList(tbsBomList);
  CriteriaDropDown->GetCritFrame()->AssignCriteria(dm_->Criteria());
  RefreshCriteriaControls();
}

void TfrmBOM::ResetListCriteria() { dm_->Criteria().Reset(); }

void TfrmBOM::CloseLevels() { dm_->DeactivateLevels(coreui::AllBomLevels); }

// Returns false without showing anything unless exactly one bill is found. Otherwise it blocks
// until the form is closed, and the form is freed on return.
bool TfrmBOM::EditBomForItem(const std::string &itemCode) {
  auto form = std::make_unique<TfrmBOM>();
  form->SetPosition(ui::TPosition::poDefault);
  if (!form->LoadForItem(itemCode)) return false;
  form->ShowModal();
  return true;
}

bool TfrmBOM::ViewBomForItem(const std::string &itemCode) {
  auto form = std::make_unique<TfrmBOM>();
  form->SetViewOnly();
  if (!form->LoadForItem(itemCode)) return false;
  form->ShowModal();
  return true;
}

// Takes the revision key first and the component key second, while LoadAtComponent takes them the
// other way round. Both are doubles, so the compiler will not notice a swap.
bool TfrmBOM::ViewBomComponent(double bomMno, double bomDno) {
  auto form = std::make_unique<TfrmBOM>();
  form->SetViewOnly();
  if (!form->LoadAtComponent(bomDno, bomMno)) return false;
  form->ShowModal();
  return true;
}

// ---- The main menu's editor

namespace {
// Returns a reference to the pointer itself, so the same call serves to read, set and clear the
// instance.
TFrmBOMPersist *&PersistInstance() {
  static TFrmBOMPersist *instance = nullptr;
  return instance;
}
}  // namespace

TFrmBOMPersist::TFrmBOMPersist(ui::TComponent *owner) : TfrmBOM(owner) {
  SetName("FrmBOMPersist");
  // The base constructor has just switched grid customising off; this form switches it on again.
  ShowGridCustomizing(true);
}

TFrmBOMPersist::~TFrmBOMPersist() {
  // Clears the pointer only if it refers to this form, so a further instance made elsewhere does
  // not disconnect the registered one. The next request then makes a new form.
  if (PersistInstance() == this) PersistInstance() = nullptr;
}

TFrmBOMPersist *TFrmBOMPersist::Instance() { return PersistInstance(); }

static TFrmBOMPersist &EnsureInstance() {
  // The application owns the form, so it outlives the call that first asked for it.
  if (!PersistInstance()) PersistInstance() = ui::Create<TFrmBOMPersist>(&ui::Application());
  return *PersistInstance();
}

void TFrmBOMPersist::ShowBomScreen() {
  TFrmBOMPersist &form = EnsureInstance();
  // A form already showing is only restored and brought to the front; its list, position and
  // unsaved changes stay. A hidden one starts over with default criteria and a fresh list.
  if (form.Visible()) {
    if (form.WindowState() == ui::TWindowState::wsMinimized) form.SetWindowState(ui::TWindowState::wsNormal);
    form.Activate();
    return;
  }
  form.PrepareToShow();
  form.Show();
}

bool TFrmBOMPersist::ShowBomForItem(const std::string &itemCode) {
  TFrmBOMPersist &form = EnsureInstance();
  // Loading replaces the list, so a visible form asks about unsaved changes first, and cancel
  // returns false with the form untouched. Past that point the form is shown whether or not a bill
  // was found; the result tells the caller which.
  if (form.Visible() && !form.ConfirmPendingChanges("open BOM '" + itemCode + "'")) return false;
  const bool found = form.LoadForItem(itemCode);
  form.Show();
  return found;
}

bool TFrmBOMPersist::ShowBomStage(double stageUid, double bomMno) {
  TFrmBOMPersist &form = EnsureInstance();
  if (form.Visible() && !form.ConfirmPendingChanges("lookup BOM")) return false;
  // A stage key of 0 opens the revision alone, without moving to the Routing tab.
  const bool found = form.LoadAtStage(stageUid, bomMno);
  form.Show();
  return found;
}

bool TFrmBOMPersist::IsBomScreenShowing() { return PersistInstance() && PersistInstance()->Visible(); }

std::string TFrmBOMPersist::GetBomScreenCaption() {
  // Empty when the form has not been made yet. Visibility is not checked, so a hidden form still
  // gives its caption.
  return PersistInstance() ? PersistInstance()->Caption() : std::string();
}

}  // namespace bom
