/*
 * Replaces one process by another in the BOM stages that use it, and records each run as a batch
 * that a history page lists. A screen holds two memory rows, the process to replace and its
 * replacement, filled from one process query. Choosing the first also loads the stages that use
 * it, with ticks. Replacing writes the batch and the ticked stages in one transaction, then turns
 * to the history. The in-house or subcontract mode must be set before a process is chosen, since
 * switching it rebuilds the query and columns and empties both rows. An update variant puts the
 * same process on both sides.
 */
#include "areas/bom/routing/stage_prcs_swap.h"

#include <algorithm>
#include <vector>

#include "areas/bom/workcentres/wc_where_used.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/select_builder.h"
#include "core/data/sql/sql_statement_maker.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tables/dataset_utils.h"
#include "core/ui/bom/bom_images.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/draw_utils.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace bom {

using coreui::TBomLevel;
using coreui::TBomUtils;

namespace {

// Values of SWAPTYPE, the key of the two rows in dxWcPrcs. The process query itself delivers 0
// there, so a row filled from it must be given its number again.
constexpr int kFromRow = 1, kToRow = 2;

std::string StageCaption(const std::string& field) { return TBomUtils::GetFieldCaption(TBomLevel::blStage, field); }

// The order here is the column order in both grids. BACKFLUSH gets a column too, but a hidden one.
const char* const kInHouseValues[] = {"MACHINESID", "SETUPHOURS", "UTILIZATION", "HOURSPART", "PARTSHOUR",
                                      "BACKFLUSH",  "BACKFLUSHOFTHEDAY", "QTYDAYS"};
const char* const kSubconValues[] = {"SUPPNAME", "SUPPPRICE", "SUPPUOM", "SUPPMULTIPLIER", "COST", "LEADTIME"};

// Height of one line of text. The replace screen doubles it to 36, because the first row carries
// the description above and the band below.
constexpr int kRowHeight = 18;

// Trimming takes off the empty second line that ClearFromRow and CopyRowValues append. The
// replacement row then keeps the normal drawing; only the row to replace gets its own painter.
void DrawProcessDescription(ui::TCellDrawInfo& info) {
  info.Text = base::Trim(info.Text);
  if (info.ValueOf("SWAPTYPE").AsInteger() != kFromRow) return;
  // The painter holds copies of text and colours, so it does not refer back to info. The cell is
  // cut in half: with Top 40 and a height of 36, middle is 58, the description takes 40 to 58 and
  // the band 58 to 76.
  info.Paint = [text = info.Text, color = info.Color, font = info.FontColor](ui::TCanvas& canvas,
                                                                            const ui::TRect& rect) {
    const int middle = rect.Top + rect.Height() / 2;
    canvas.Brush.Color = color;
    canvas.FillRect({rect.Left, rect.Top, rect.Right, middle});
    canvas.Font.Color = font;
    const ui::TRect upper{rect.Left, rect.Top, rect.Right, middle};
    canvas.TextRect(upper, rect.Left + 2, rect.Top + 2, text);
    // Set only after the description has been drawn, so that the description itself does not turn
    // bold.
    canvas.Font.Style |= ui::fsBold;
    coreui::DrawButtonCell(canvas, {rect.Left, middle, rect.Right, rect.Bottom}, "Replace with", false);
  };
}

}  // namespace

// ---- Lookups

TPrcsSwapObjMgr::TPrcsSwapObjMgr() : coreui::TObjectMgr(TPrcsSwapObjType::prsPpDrpSubPrcRepl) {
  using T = TPrcsSwapObjType;
  // Four slots share two classes: each side of the replacement has its own lookup, so the two
  // sides never use the same object.
  SetSlotClass(static_cast<int>(T::prsPpDrpWrkPrc), &coreui::SlotClassOf<coreui::TFrmPopDrpWrkCentProc>());
  SetSlotClass(static_cast<int>(T::prsPpDrpSubPrc), &coreui::SlotClassOf<coreui::TFrmPopDrpSubCntrProc>());
  SetSlotClass(static_cast<int>(T::prsPpDrpWrkPrcRepl), &coreui::SlotClassOf<coreui::TFrmPopDrpWrkCentProc>());
  SetSlotClass(static_cast<int>(T::prsPpDrpSubPrcRepl), &coreui::SlotClassOf<coreui::TFrmPopDrpSubCntrProc>());
}

// Picks the slot from mode and side, for example subcontract with replacement gives
// prsPpDrpSubPrcRepl. The option to show inactive processes is offered for the process to replace
// but not for the replacement.
coreui::TFrmPopDrpWCProcs* TPrcsSwapObjMgr::Lookup(bool subcontract, bool replacement) {
  using T = TPrcsSwapObjType;
  const T slot = subcontract ? (replacement ? T::prsPpDrpSubPrcRepl : T::prsPpDrpSubPrc)
                             : (replacement ? T::prsPpDrpWrkPrcRepl : T::prsPpDrpWrkPrc);
  // Must be asked before GetObject, because afterwards a newly made lookup could not be told from
  // an old one. The option is thus set once, and a later call leaves the lookup as it is.
  const bool made = HasObject(static_cast<int>(slot));
  auto* lookup = GetObject<coreui::TFrmPopDrpWCProcs>(static_cast<int>(slot));
  if (!made && lookup) lookup->SetShowInactiveOption(!replacement);
  return lookup;
}

// ---- History

void TStagePrcsBatchCrit::AddColumns() {
  auto& b = Builder();
  b.AddColumn("BPS.SWAP_BATCH");
  b.AddColumn("BPS.SWAP_DT");
  b.AddColumnAs("U.LASTNAME || ', ' || U.FIRSTNAME", "USERNAME_LF");
  b.AddColumn("BPS.WORKCENTERNAME");
  b.AddColumn("BPS.PROCESS_ID");
  // The description comes from the table that fits the work centre: ISOUTSIDE 'F' takes the
  // in-house one, any other value, null included, the subcontract one.
  b.AddColumnAs("CASE WHEN W.ISOUTSIDE = 'F' THEN WP.PROCESS_DESCR ELSE SP.PROCESS_DESCR END", "PROCESS_DESCR");
  b.AddColumn("BPS.SWAP_WC_NAME");
  b.AddColumn("BPS.SWAP_PRCS_ID");
  b.AddColumnAs("CASE WHEN W2.ISOUTSIDE = 'F' THEN WP2.PROCESS_DESCR ELSE SP2.PROCESS_DESCR END", "SWAP_PRCS_DESCR");
}

void TStagePrcsBatchCrit::AddFrom() {
  auto& b = Builder();
  // The process tables are left-joined because a process is looked for in both, and a missing
  // match must not drop the batch. The work centres are inner-joined, so a batch shows only while
  // both of its work centres exist.
  b.AddFrom("BOM_PROCESS_SWAP", "BPS");
  b.AddJoin("WORKCENTER W", "W.WORKCENTERNAME = BPS.WORKCENTERNAME", "JOIN");
  b.AddJoin("WC_PROCESS WP", "WP.WORKCENTERNAME = BPS.WORKCENTERNAME AND WP.PROCESS_ID = BPS.PROCESS_ID", "LEFT JOIN");
  b.AddJoin("SUBCON_PROCESS SP", "SP.WORKCENTERNAME = BPS.WORKCENTERNAME AND SP.PROCESS_ID = BPS.PROCESS_ID",
            "LEFT JOIN");
  b.AddJoin("WORKCENTER W2", "W2.WORKCENTERNAME = BPS.SWAP_WC_NAME", "JOIN");
  b.AddJoin("WC_PROCESS WP2", "WP2.WORKCENTERNAME = BPS.SWAP_WC_NAME AND WP2.PROCESS_ID = BPS.SWAP_PRCS_ID",
            "LEFT JOIN");
  b.AddJoin("SUBCON_PROCESS SP2", "SP2.WORKCENTERNAME = BPS.SWAP_WC_NAME AND SP2.PROCESS_ID = BPS.SWAP_PRCS_ID",
            "LEFT JOIN");
  // A left join keeps a batch in the list when its user is not found; the name is then empty.
  b.AddJoin("UNAMES U", "U.UNAM_UNIQNO = BPS.BOM_PROCESS_SWAP_USERNUM", "LEFT JOIN");
}

// Newest batch first; the batch number settles the order of batches with the same time.
void TStagePrcsBatchCrit::AddOrderBy() {
  Builder().AddOrderBy("BPS.SWAP_DT DESC");
  Builder().AddOrderBy("BPS.SWAP_BATCH DESC");
}

// WorkCentreCaption is read when this runs, so a caption set later shows only once the columns are
// defined again.
void TStagePrcsBatchCrit::DefineColumns() {
  TSqlGridCriteria::DefineColumns();
  SetKeyField("SWAP_BATCH");
  AddColumn("SWAP_BATCH", "Batch ID");
  AddColumn("SWAP_DT", "Date");
  AddColumn("USERNAME_LF", "User");
  AddColumn("WORKCENTERNAME", WorkCentreCaption);
  AddColumn("PROCESS_ID", StageCaption("PROCESS_ID"));
  AddColumn("PROCESS_DESCR", "Description");
  AddColumn("SWAP_WC_NAME", "Replacement " + WorkCentreCaption);
  AddColumn("SWAP_PRCS_ID", "Replacement " + StageCaption("PROCESS_ID"));
  AddColumn("SWAP_PRCS_DESCR", "Description");
}

void TStagePrcsBatchLineCrit::AddColumns() {
  auto& b = Builder();
  b.AddColumn("L.SWAP_BATCH");
  b.AddColumn("M.PITEMCODE");
  b.AddColumn("M.METHOD");
  b.AddColumn("L.BOMMNO");
  b.AddColumn("S.STAGE");
  b.AddColumn("S.DESCRIPT");
  b.AddColumn("S.ISOUTSIDE");
  b.AddColumn("L.STAGEUID");
  b.AddColumnAs("L.SWAP_BATCH || '-' || S.STAGE", "LINE_KEY");
}

// Stage number, description and ISOUTSIDE are read from the stage as it is now, not as it was when
// the batch ran. The inner joins leave out a line whose stage or BOM no longer exists.
void TStagePrcsBatchLineCrit::AddFrom() {
  Builder().AddFrom("BOM_PROCESS_SWAP_LINES", "L");
  Builder().AddJoin("BOMMASTER M", "M.BOMMNO = L.BOMMNO", "JOIN");
  Builder().AddJoin("BOMSTAGES S", "S.STAGEUID = L.STAGEUID", "JOIN");
}

// Batch comes from MasterScrolled, which must have set it before the query is built for the wanted
// batch.
void TStagePrcsBatchLineCrit::AddWhere() { Builder().AddWhere("L.SWAP_BATCH = " + core::SqlFloat(Batch)); }

void TStagePrcsBatchLineCrit::AddOrderBy() {
  for (const char* o : {"M.PITEMCODE", "M.METHOD", "S.STAGE"}) Builder().AddOrderBy(o);
}

void TStagePrcsBatchLineCrit::DefineColumns() {
  TSqlGridCriteria::DefineColumns();
  SetKeyField("LINE_KEY");
  AddColumn("SWAP_BATCH", "Batch ID");
  AddColumn("PITEMCODE", "BOM Parent");
  AddColumn("METHOD", "Revision");
  AddColumn("BOMMNO", "BOMMNO")->Visible = false;
  AddColumn("STAGE", StageCaption("STAGE"));
  AddColumn("DESCRIPT", "Description");
  AddColumn("ISOUTSIDE", "Subcon")->SetTFBoolean(true);
  AddColumn("STAGEUID", "STAGEUID")->Visible = false;
  AddColumn("LINE_KEY", "Key")->Visible = false;
}

void TStagePrcsBatchLineFrm::InitForm() {
  coreui::TFrmSqlGrid::InitForm();
  SetTitle("Replacement Batch Details");
}

// Follows the batch grid: each move there sets the batch and reads the lines again. Without a
// master or a current record the batch becomes -1, a number meant to match no line, so the grid
// empties instead of keeping the lines of the previous batch.
void TStagePrcsBatchLineFrm::MasterScrolled(coreui::TFrmSqlGrid* master) {
  auto& crit = static_cast<TStagePrcsBatchLineCrit&>(Criteria());
  crit.Batch = master && master->HasRecords() ? master->GetFieldFloat("SWAP_BATCH") : -1;
  RefreshData();
}

void TStagePrcsBatchFrm::InitForm() {
  coreui::TFrmSqlGrid::InitForm();
  SetTitle("Replacement Batch History");
  DetailCaption = "Replacement Batch Details";
  // The master passes itself in and becomes the owner of the detail grid made here.
  DetailFactory = [](coreui::TFrmSqlGrid& master) -> coreui::TFrmSqlGrid* {
    return ui::Create<TStagePrcsBatchLineFrm>(&master);
  };
}

void TStagePrcsBatchFrm::DefineButtons() {
  coreui::TFrmSqlGrid::DefineButtons();
  // The definition is added first and then fetched by its index; the reference is not kept beyond
  // this method.
  const int i = AddButtonDef();
  coreui::TBtnDef& def = ButtonDefs()[static_cast<size_t>(i)];
  def.Caption = "&Output";
  def.Hint = "Output Batch Grid";
  def.Area = 0;
  def.OnClick = [this](ui::TComponent*) { OutputGrid(); };
}

// ---- The screen

TFrmStagePrcsSwap*& TFrmStagePrcsSwap::Instance() {
  // The one open screen, of either variant. It is returned by reference because the Show methods
  // assign to it and the destructor sets it back to null.
  static TFrmStagePrcsSwap* instance = nullptr;
  return instance;
}

// Builds the controls and wires the events, but leaves captions and mode to SetUp. That one is
// virtual, and called from here it would run the base version even for the update variant.
TFrmStagePrcsSwap::TFrmStagePrcsSwap(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("FrmStagePrcsSwap");
  SetBounds(0, 0, 1100, 640);
  BuildLayout();
  dsWcPrcs.SetDataSet(&dxWcPrcs);
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = FormCloseQuery(); };
  // An accepted close frees the form. closed_ lets ShowProcessUpdate tell an accepted close from
  // one the user refused while the object still exists.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    dxWhrUsd.Close();
    qryWhrUsd.Close();
    qryProcess.Close();
    action = ui::TCloseAction::caFree;
    closed_ = true;
  };
  // Coming back to the screen reads the history again, but only once ShowHistory has loaded it.
  OnActivate = [this](ui::TComponent*) {
    if (History && History->Loaded) History->RefreshData();
  };
}

// The grids are detached first because the data sources are members and are destroyed before the
// base class takes down its controls. Instance is cleared only if it still points here, so a newer
// screen is not forgotten.
TFrmStagePrcsSwap::~TFrmStagePrcsSwap() {
  grdWcPrcs->SetDataSource(nullptr);
  grdWhrUsd->SetDataSource(nullptr);
  if (Instance() == this) Instance() = nullptr;
}

// Here the object is complete, so the virtual call reaches the SetUp of the update variant.
void TFrmStagePrcsSwap::AfterConstruction() {
  ui::TForm::AfterConstruction();
  SetUp();
}

// Creates the controls with fixed names and places. Texts that depend on the variant, the grid
// columns and the final grid height come later, from SetUp and DefineProcessColumns.
void TFrmStagePrcsSwap::BuildLayout() {
  pgcMain = coreui::MakePageControl(this, this, "pgcMain");
  tbsReplace = pgcMain->AddPage("&Replace", "tbsReplace");
  tbsHistory = pgcMain->AddPage("&History", "tbsHistory");
  pgcMain->OnChange = [this](ui::TComponent*) {
    if (pgcMain->ActivePage() == tbsHistory) ShowHistory();
  };
  pnlBottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 36);
  btnClose = coreui::MakeButton(this, pnlBottom, "btnClose", "&Close", "", 8, 5);
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };

  pnlTop = coreui::MakePanel(this, tbsReplace, "pnlTop", ui::TAlign::alTop, 100);
  grpType = ui::Create<ui::TGroupBox>(this);
  grpType->SetName("grpType");
  grpType->SetParent(pnlTop);
  grpType->SetBounds(6, 4, 150, 70);
  rbtWrk = ui::Create<ui::TRadioButton>(this);
  rbtWrk->SetName("rbtWrk");
  rbtWrk->SetParent(grpType);
  rbtWrk->SetBounds(10, 18, 130, 20);
  rbtSub = ui::Create<ui::TRadioButton>(this);
  rbtSub->SetName("rbtSub");
  rbtSub->SetParent(grpType);
  rbtSub->SetBounds(10, 42, 130, 20);
  // A click that leaves the mode unchanged is ignored; otherwise it could empty the two chosen
  // processes for nothing.
  rbtWrk->OnClick = [this](ui::TComponent*) {
    if (rbtWrk->Checked() && subcontract_) rbtWrkClick();
  };
  rbtSub->OnClick = [this](ui::TComponent*) {
    if (rbtSub->Checked() && !subcontract_) rbtSubClick();
  };
  pnlOptions = coreui::MakePanel(this, pnlTop, "pnlOptions", ui::TAlign::alRight, 180);
  chxReplaceCycleTimes = ui::Create<ui::TCheckBox>(this);
  chxReplaceCycleTimes->SetName("chxReplaceCycleTimes");
  chxReplaceCycleTimes->SetParent(pnlOptions);
  chxReplaceCycleTimes->SetBounds(8, 8, 170, 20);
  chxReplaceTasks = ui::Create<ui::TCheckBox>(this);
  chxReplaceTasks->SetName("chxReplaceTasks");
  chxReplaceTasks->SetParent(pnlOptions);
  chxReplaceTasks->SetBounds(8, 32, 170, 20);
  btnReplace = coreui::MakeButton(this, pnlOptions, "btnReplace", "&Replace", "", 8, 60, 120);
  grdWcPrcs = ui::Create<ui::TDBGrid>(this);
  grdWcPrcs->SetName("grdWcPrcs");
  grdWcPrcs->SetParent(pnlTop);
  // As high as its two rows and header need, with room for the scroll bar of its wide columns.
  grdWcPrcs->SetBounds(162, 4, 740, 2 * grdWcPrcs->RowHeight + grdWcPrcs->HeaderHeight + 10 + 18);
  grdWcPrcs->SetDataSource(&dsWcPrcs);
  grdWcPrcs->KeyFieldName = "SWAPTYPE";
  // There must be exactly the two rows that ResetProcessRows adds, so the user can neither add nor
  // remove one.
  grdWcPrcs->AllowInserting = grdWcPrcs->AllowDeleting = false;

  pnlWhrUsdTools = coreui::MakePanel(this, tbsReplace, "pnlWhrUsdTools", ui::TAlign::alTop, 32);
  btnCheckAll = coreui::MakeButton(this, pnlWhrUsdTools, "btnCheckAll", "Check All", "Check All", 4, 4);
  btnUncheckAll = coreui::MakeButton(this, pnlWhrUsdTools, "btnUncheckAll", "Uncheck All", "Uncheck All", 92, 4);
  btnOutputWhrUsd =
      coreui::MakeButton(this, pnlWhrUsdTools, "btnOutputWhrUsd", "&Output", "Output Where Used Grid", 180, 4);
  btnCheckAll->OnClick = [this](ui::TComponent*) { CheckAll(true); };
  btnUncheckAll->OnClick = [this](ui::TComponent*) { CheckAll(false); };
  grdWhrUsd = ui::Create<ui::TDBGrid>(this);
  grdWhrUsd->SetName("grdWhrUsd");
  grdWhrUsd->SetParent(tbsReplace);
  grdWhrUsd->SetAlign(ui::TAlign::alClient);
  grdWhrUsd->SetDataSource(&dsWhrUsd);
  grdWhrUsd->KeyFieldName = "STAGEUID";

  ActionList1 = ui::Create<ui::TActionList>(this);
  ActionList1->SetName("ActionList1");
  actReplace = ui::Create<ui::TAction>(this);
  actReplace->SetName("actReplace");
  actReplace->SetActionList(ActionList1);
  actReplace->OnExecute = [this](ui::TComponent*) { actReplaceExecute(); };
  // The button takes its enabled state from the action, so ActionList1Update needs to set only the
  // action.
  btnReplace->SetAction(actReplace);
  actOutputWhrUsd = ui::Create<ui::TAction>(this);
  actOutputWhrUsd->SetName("actOutputWhrUsd");
  actOutputWhrUsd->SetCaption("&Output");
  actOutputWhrUsd->SetHint("Output Where Used Grid");
  actOutputWhrUsd->SetActionList(ActionList1);
  actOutputWhrUsd->OnExecute = [this](ui::TComponent*) {
    base::TStringList heldBack;
    for (const char* f : {"METH_STAT_CUR_BOMIDX", "STAGEUID", "BOMMNO"}) heldBack.Add(f);
    coreui::TFrmGridOutput::Execute(grdWhrUsd, "BOM Process Where Used", &heldBack);
  };
  btnOutputWhrUsd->SetAction(actOutputWhrUsd);
  // One pass sets the state of both actions, hence the event is marked as handled.
  ActionList1->OnUpdate = [this](ui::TAction*, bool& handled) {
    ActionList1Update();
    handled = true;
  };
}

// Runs once per screen. The mode switch comes last, as it builds the query, the rows and the
// columns and hides or shows the two check boxes prepared above it.
void TFrmStagePrcsSwap::SetUp() {
  SetCaption("Process Replace");
  grpType->SetCaption(" Work Center Type");
  rbtWrk->SetCaption("&Work Center");
  rbtSub->SetCaption("&Subcontractor");
  // The ampersand makes the first letter of the action word the shortcut key.
  actReplace->SetCaption("&" + GetActionWord());
  btnReplace->SetCaption(actReplace->Caption());
  chxReplaceCycleTimes->SetCaption("Replace Cycle Times");
  chxReplaceTasks->SetCaption("Replace Tasks");
  chxReplaceCycleTimes->SetChecked(true);
  chxReplaceTasks->SetChecked(true);
  subcontract_ = true;  // so that the first mode switch builds everything
  rbtWrk->SetChecked(true);
  SetMode(false);
}

void TFrmStagePrcsUpdate::SetUp() {
  // Must be set before the base SetUp, which defines the process columns and there already chooses
  // row height and description by this flag.
  updateVariant_ = true;
  TFrmStagePrcsSwap::SetUp();
  // The process is fixed by ShowProcessUpdate, so neither grid nor type can be worked by the user;
  // the code still sets both.
  grdWcPrcs->SetEnabled(false);
  grpType->SetEnabled(false);
}

// ---- Modes and the process rows

void TFrmStagePrcsSwap::BuildProcessQuery() {
  core::TSelectBuilder b;
  // A placeholder that puts a SWAPTYPE field at the front of the structure ResetProcessRows
  // copies. Being first also keeps it out of what ClearToRow empties.
  b.AddColumnAs("0", "SWAPTYPE");
  if (subcontract_) {
    TBomUtils::BuildSubconProcessSql("W", "P", b);
    // Only subcontract processes have PO notes here; ExecuteReplace reads the field in that mode
    // alone.
    b.AddColumn("P.PONOTES");
  } else {
    TBomUtils::BuildWorkCenterProcessSql("W", "P", b);
  }
  b.AddColumn("P.TRAVL_NOTES");
  b.AddWhere("P.PROCESS_ID = :PROCESS_ID");
  qryProcess.Close();
  qryProcess.SQL.SetText(b.GetSQL());
  qryProcess.Prepare();
}

// Switches between in-house and subcontract processes. The order matters: the query depends on
// subcontract_, the rows take their structure from the query, and the choices are dropped because
// a process of one kind does not belong to the other mode.
void TFrmStagePrcsSwap::SetMode(bool subcontract) {
  subcontract_ = subcontract;
  fromWc_.clear();
  fromProcess_.clear();
  toWc_.clear();
  toProcess_.clear();
  BuildProcessQuery();
  ResetProcessRows();
  DefineProcessColumns();
  DefineWhereUsedColumns();
  dxWhrUsd.Close();
  // Cycle times and tasks apply to in-house processes only. The boxes keep their ticks while
  // hidden, so ExecuteReplace checks the mode as well.
  chxReplaceCycleTimes->SetVisible(!subcontract_);
  chxReplaceTasks->SetVisible(!subcontract_);
}

// Gives dxWcPrcs the fields of the current query and its two rows. The query is opened with null
// parameters, which equal nothing, so it yields the field structure without a record.
void TFrmStagePrcsSwap::ResetProcessRows() {
  qryProcess.Close();
  qryProcess.ParamByName("WORKCENTERNAME").Clear();
  qryProcess.ParamByName("PROCESS_ID").Clear();
  qryProcess.Open();
  dxWcPrcs.Close();
  dxWcPrcs.CopyStructure(qryProcess);
  qryProcess.Close();
  dxWcPrcs.Open();
  AddFromRow();
  ClearFromRow();
  dxWcPrcs.Append();
  dxWcPrcs.FieldByName("SWAPTYPE").SetAsInteger(kToRow);
  dxWcPrcs.Post();
  ClearToRow();
  dxWcPrcs.First();
}

void TFrmStagePrcsSwap::AddFromRow() {
  dxWcPrcs.Append();
  dxWcPrcs.FieldByName("SWAPTYPE").SetAsInteger(kFromRow);
  dxWcPrcs.Post();
}

// Moves the cursor to the row as well as testing for it, so that callers can edit straight away.
// False when the data set is closed or the row is missing.
bool TFrmStagePrcsSwap::LocateRow(int swapType) { return dxWcPrcs.Active() && dxWcPrcs.Locate("SWAPTYPE", swapType); }

// The where-used list is closed first, even if the row is missing, because it belongs to the
// process being cleared.
void TFrmStagePrcsSwap::ClearFromRow() {
  dxWhrUsd.Close();
  if (!LocateRow(kFromRow)) return;
  dxWcPrcs.Edit();
  // SWAPTYPE has to survive, or LocateRow could not find the row again.
  for (int i = 0; i < dxWcPrcs.FieldCount(); ++i)
    if (dxWcPrcs.Fields(i).FieldName != "SWAPTYPE") dxWcPrcs.Fields(i).Clear();
  dxWcPrcs.FieldByName("PROCESS_DESCR").SetAsString("\r\n ");
  dxWcPrcs.Post();
}

// The replacement keeps its work centre shown: only the values from ISOUTSIDE on are emptied.
void TFrmStagePrcsSwap::ClearToRow() {
  if (!LocateRow(kToRow)) return;
  dxWcPrcs.Edit();
  // Works by field order: everything before ISOUTSIDE stays, and from there on all is emptied.
  // Reordering the columns of the process query changes what remains.
  bool clearing = false;
  for (int i = 0; i < dxWcPrcs.FieldCount(); ++i) {
    db::TField& f = dxWcPrcs.Fields(i);
    if (f.FieldName == "ISOUTSIDE") clearing = true;
    if (clearing) f.Clear();
  }
  dxWcPrcs.FieldByName("PROCESS_DESCR").SetAsString(" ");
  dxWcPrcs.Post();
}

// Copies the current query record into the current row, matching fields by name and skipping those
// the row lacks. The caller must have located the row and opened the query.
void TFrmStagePrcsSwap::CopyRowValues(int swapType) {
  dxWcPrcs.Edit();
  for (int i = 0; i < qryProcess.FieldCount(); ++i) {
    db::TField& from = qryProcess.Fields(i);
    if (db::TField* to = dxWcPrcs.FindField(from.FieldName)) to->SetValue(from.Value());
  }
  // Must follow the loop, which has just copied the query's 0 over the row's number.
  dxWcPrcs.FieldByName("SWAPTYPE").SetAsInteger(swapType);
  // Room under the description of the process to replace for the "Replace with" band.
  if (swapType == kFromRow)
    dxWcPrcs.FieldByName("PROCESS_DESCR").SetAsString(dxWcPrcs.FieldByName("PROCESS_DESCR").AsString() + "\r\n ");
  dxWcPrcs.Post();
}

// Reads the chosen process of one side and writes it into that side's row. A process that is not
// found leaves the row emptied rather than showing the previous values.
void TFrmStagePrcsSwap::FillRow(int swapType) {
  const std::string& wc = swapType == kFromRow ? fromWc_ : toWc_;
  const std::string& process = swapType == kFromRow ? fromProcess_ : toProcess_;
  qryProcess.Close();
  qryProcess.ParamByName("WORKCENTERNAME").SetAsString(wc);
  qryProcess.ParamByName("PROCESS_ID").SetAsString(process);
  qryProcess.Open();
  // Kept before the query is closed, as it is still needed afterwards.
  const bool found = !qryProcess.Eof();
  if (found && LocateRow(swapType)) CopyRowValues(swapType);
  qryProcess.Close();
  if (!found) swapType == kFromRow ? ClearFromRow() : ClearToRow();
}

// Stores the choice, fills the first row and loads the stages that use the process. If either name
// is blank, the row is emptied and the list closed, which also disables the replace action.
void TFrmStagePrcsSwap::SetFromProcess(const std::string& workCentre, const std::string& process) {
  fromWc_ = workCentre;
  fromProcess_ = process;
  if (base::Trim(workCentre).empty() || base::Trim(process).empty()) {
    ClearFromRow();
    return;
  }
  if (LocateRow(kFromRow)) FillRow(kFromRow);
  LoadWhereUsed();
}

// Unlike the other side, this leaves the where-used list and its ticks alone, so the replacement
// can be changed after sequences have been ticked.
void TFrmStagePrcsSwap::SetToProcess(const std::string& workCentre, const std::string& process) {
  toWc_ = workCentre;
  toProcess_ = process;
  if (base::Trim(workCentre).empty() || base::Trim(process).empty()) {
    ClearToRow();
    return;
  }
  FillRow(kToRow);
}

void TFrmStagePrcsSwap::DefineProcessColumns() {
  // The method runs at every mode switch, so the columns of the previous mode have to go first.
  grdWcPrcs->ClearColumns();
  grdWcPrcs->CreateColumn("SWAPTYPE", "")->SetVisible(false);
  ui::TGridColumn* wc = grdWcPrcs->CreateColumn("WORKCENTERNAME", subcontract_ ? "Subcontractor" : "Work Center");
  wc->SetWidth(120);
  ui::TGridColumn* process = grdWcPrcs->CreateColumn("PROCESS_ID", "Process ID");
  process->SetWidth(150);
  process->Kind = ui::TColumnKind::ckButton;
  ui::TEditButton clear, whereUsed;
  clear.Kind = whereUsed.Kind = ui::TEditButtonKind::bkText;
  clear.Caption = "x";
  clear.Hint = "Clear";
  whereUsed.Caption = "?";
  whereUsed.Hint = "Where Used";
  // The positions count: ProcessButtonClick gets 0 for the lookup, 1 for clear and 2 for where
  // used, and ActionList1Update hides the last two by index.
  process->Buttons = {ui::TEditButton{}, clear, whereUsed};
  process->OnButtonClick = [this](ui::TGridColumn&, int button) { ProcessButtonClick(button); };
  // The description, and under the process to replace the "Replace with" band that the replacement reads
  // below; the update variant, whose two rows are one process, shows neither.
  ui::TGridColumn* descr = grdWcPrcs->CreateColumn("PROCESS_DESCR", "Descr");
  descr->SetVisible(!updateVariant_);
  descr->SetWidth(200);
  descr->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) { DrawProcessDescription(info); };
  grdWcPrcs->RowHeight = updateVariant_ ? kRowHeight : 2 * kRowHeight;
  // Two rows, the header and 28 for spacing and scroll bar. With a header of 20, rows of 36 give
  // 120 and rows of 18 give 64.
  grdWcPrcs->SetHeight(2 * grdWcPrcs->RowHeight + grdWcPrcs->HeaderHeight + 10 + 18);
  // The panel grows with the grid but never falls below 100. With the grid at 4, a height of 120
  // gives 128, while a height of 64 gives 72 and so stays at 100.
  pnlTop->SetHeight(std::max(100, grdWcPrcs->Top() + grdWcPrcs->Height() + 4));
  if (subcontract_) {
    for (const char* f : kSubconValues) grdWcPrcs->CreateColumn(f, StageCaption(f));
  } else {
    for (const char* f : kInHouseValues)
      grdWcPrcs->CreateColumn(f, StageCaption(f))->SetVisible(std::string(f) != "BACKFLUSH");
  }
  // Nothing is typed here; values reach the rows through the buttons and FillRow.
  for (int i = 0; i < grdWcPrcs->ColumnCount(); ++i) grdWcPrcs->Columns(i)->ReadOnly = true;
}

void TFrmStagePrcsSwap::DefineWhereUsedColumns() {
  grdWhrUsd->ClearColumns();
  // The tick column has to be created first, because the loop at the end leaves only column 0
  // editable.
  ui::TGridColumn* swap = grdWhrUsd->CreateColumn("SWAP", GetActionWord());
  swap->Kind = ui::TColumnKind::ckCheck;
  swap->SetWidth(60);
  grdWhrUsd->CreateColumn("PITEMCODE", "BOM Parent")->SetWidth(120);
  grdWhrUsd->CreateColumn("ITEM_DESCRIPT", "Parent Description")->SetWidth(200);
  grdWhrUsd->CreateColumn("METHOD", "Revision");
  ui::TGridColumn* status = grdWhrUsd->CreateColumn("METH_STAT_CUR_DESCR", "Status");
  status->SetWidth(70);
  status->Images = &coreui::TBomImages::GetImageList();
  status->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    info.ImageIndex = info.ValueOf("METH_STAT_CUR_BOMIDX").AsInteger();
  };
  grdWhrUsd->CreateColumn("STAGE", StageCaption("STAGE"));
  grdWhrUsd->CreateColumn("PROCESS_ID", StageCaption("PROCESS_ID"));
  for (const char* hidden : {"WORKCENTERNAME", "BOMMNO", "NOTES", "STAGEUID", "METH_STAT_CUR_BOMIDX"})
    grdWhrUsd->CreateColumn(hidden, hidden)->SetVisible(false);
  if (subcontract_) {
    for (const char* f : kSubconValues) grdWhrUsd->CreateColumn(f, StageCaption(f));
  } else {
    for (const char* f : kInHouseValues)
      grdWhrUsd->CreateColumn(f, StageCaption(f))->SetVisible(std::string(f) != "BACKFLUSH");
    // The parent's job days and run size are shown for in-house stages only.
    grdWhrUsd->CreateColumn("JOBDAYS", "Parent Job Days");
    grdWhrUsd->CreateColumn("STDCOSTQTY", "Parent Run Size");
  }
  for (int i = 0; i < grdWhrUsd->ColumnCount(); ++i) grdWhrUsd->Columns(i)->ReadOnly = i != 0;
}

// Serves both rows: the current row decides which side is looked up, cleared or shown. Cancelling
// the lookup leaves the choice as it was, and where used does nothing until both names are set.
void TFrmStagePrcsSwap::ProcessButtonClick(int button) {
  if (!dxWcPrcs.Active() || dxWcPrcs.IsEmpty()) return;
  const int row = dxWcPrcs.FieldByName("SWAPTYPE").AsInteger();
  const bool from = row == kFromRow;
  // Copies, not references, so they keep the old choice whatever the setters below store.
  const std::string wc = from ? fromWc_ : toWc_, process = from ? fromProcess_ : toProcess_;
  if (button == 0) {
    coreui::TFrmPopDrpWCProcs* lookup = lookups_.Lookup(subcontract_, !from);
    if (!lookup) return;
    lookup->PositionOn(wc, process);
    if (lookup->Popup() != ui::mrOk) return;
    from ? SetFromProcess(lookup->GetWorkCenterName(), lookup->GetProcessId())
         : SetToProcess(lookup->GetWorkCenterName(), lookup->GetProcessId());
  } else if (button == 1) {
    from ? SetFromProcess("", "") : SetToProcess("", "");
  } else if (button == 2 && !wc.empty() && !process.empty()) {
    if (subcontract_)
      TFrmSubConPrcsWhrUsd::ShowWhereUsed(wc, process);
    else
      TFrmWkCntPrcsWhrUsd::ShowWhereUsed(wc, process);
  }
  // Leaves the cursor on the row whose button was used.
  LocateRow(row);
}

// ---- Where used

void TFrmStagePrcsSwap::LoadWhereUsed() {
  core::TSelectBuilder b;
  // The statuses are bits joined into one set, so only current and pending revisions are asked
  // for.
  const coreui::TBomMethodStatuses statuses = coreui::MethodStatusBit(coreui::TBomMethodStatus::bmsCurrent) |
                                              coreui::MethodStatusBit(coreui::TBomMethodStatus::bmsPending);
  // Ticks the default revision of each parent from the start and leaves other revisions unticked.
  // It must stay the first column, since the sort below counts positions: a column added before
  // the parent would shift them all.
  b.AddColumnAs("CASE WHEN BM.METHOD = BL.DEFAULTMETHOD THEN 'T' ELSE 'F' END", "SWAP");
  if (subcontract_)
    TBomUtils::BuildSubconStageUsageSql(b, "BL", "BM", "BS", fromWc_, fromProcess_, statuses, false);
  else
    TBomUtils::BuildInHouseStageUsageSql(b, "BL", "BM", "BS", fromWc_, fromProcess_, statuses, false);
  // The order of the columns after SWAP: parent, revision descending, status code, status text.
  b.ClearOrderBy();
  for (const char* o : {"2", "3 DESC", "4", "5"}) b.AddOrderBy(o);
  qryWhrUsd.Close();
  qryWhrUsd.SQL.SetText(b.GetSQL());
  qryWhrUsd.Open();
  dxWhrUsd.Close();
  // The two modes have different columns, so the old field definitions must not carry over into
  // the new copy.
  dxWhrUsd.FieldDefs.Clear();
  core::TDMVyx::CopyToMemDataSource(qryWhrUsd, dxWhrUsd, &dsWhrUsd);
  qryWhrUsd.Close();
}

// Writes the same tick into each listed stage and ends on the first. An open edit is posted before
// the loop moves the cursor, and the controls are disabled so that the grid does not follow each
// step.
void TFrmStagePrcsSwap::CheckAll(bool checked) {
  if (!dxWhrUsd.Active()) return;
  core::PostIfEditing(dxWhrUsd);
  dxWhrUsd.DisableControls();
  for (dxWhrUsd.First(); !dxWhrUsd.Eof(); dxWhrUsd.Next()) {
    dxWhrUsd.Edit();
    dxWhrUsd.FieldByName("SWAP").SetAsString(core::BoolToTFText(checked));
    dxWhrUsd.Post();
  }
  dxWhrUsd.EnableControls();
  dxWhrUsd.First();
}

// True once both sides have a work centre and a process; whether stages are listed or ticked is
// not asked here.
bool TFrmStagePrcsSwap::SequenceChosen() const {
  return !fromWc_.empty() && !fromProcess_.empty() && !toWc_.empty() && !toProcess_.empty();
}

// Sets what can be used from the present state. Replacing needs both processes and at least one
// listed stage, ticked or not; output needs only a listed stage. FormCloseQuery calls this too, to
// judge by a fresh state.
void TFrmStagePrcsSwap::ActionList1Update() {
  const bool rows = dxWhrUsd.Active() && !dxWhrUsd.IsEmpty();
  actReplace->SetEnabled(SequenceChosen() && rows);
  if (!subcontract_) {
    chxReplaceCycleTimes->SetEnabled(actReplace->Enabled());
    chxReplaceTasks->SetEnabled(actReplace->Enabled());
  }
  actOutputWhrUsd->SetEnabled(rows);
  // The clear and where-used buttons belong to a row with a process.
  if (ui::TGridColumn* c = grdWcPrcs->ColumnByFieldName("PROCESS_ID"); c && c->Buttons.size() == 3) {
    // 0 stands for no current row and matches neither side, so both buttons are then hidden.
    const int row = dxWcPrcs.Active() && !dxWcPrcs.IsEmpty() ? dxWcPrcs.FieldByName("SWAPTYPE").AsInteger() : 0;
    const bool chosen = row == kFromRow ? !fromProcess_.empty() : row == kToRow && !toProcess_.empty();
    c->Buttons[1].Visible = c->Buttons[2].Visible = chosen;
  }
}

// ---- Replacing

void TFrmStagePrcsSwap::actReplaceExecute() {
  if (ui::MessageDlg("Are you sure you wish to replace the selected Sequences?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbYesNo) != ui::mrYes)
    return;
  ExecuteReplace();
}

// Gathers the ticked stages and the replacement's values first, then writes everything in one
// transaction: batch head, then for each stage its batch line, its new values and, if wanted, its
// tasks. With nothing ticked it warns and leaves before a batch number is drawn.
void TFrmStagePrcsSwap::ExecuteReplace() {
  // Posts a tick that is still being edited, so that it counts.
  core::PostIfEditing(dxWhrUsd);
  // Collected before anything is written, so the writing loop does not depend on the cursor of the
  // grid's data.
  std::vector<std::pair<double, double>> ticked;  // BOMMNO, STAGEUID
  if (dxWhrUsd.Active())
    for (dxWhrUsd.First(); !dxWhrUsd.Eof(); dxWhrUsd.Next())
      if (core::TFToBool(dxWhrUsd.FieldByName("SWAP").AsString()))
        ticked.emplace_back(dxWhrUsd.FieldByName("BOMMNO").AsFloat(), dxWhrUsd.FieldByName("STAGEUID").AsFloat());
  if (ticked.empty()) {
    ui::WarningBox("Sorry - You have not selected any Sequences to " + GetActionWord() + ".");
    if (dxWhrUsd.Active()) dxWhrUsd.First();
    return;
  }
  const bool cycleTimes = !subcontract_ && chxReplaceCycleTimes->Checked();
  const bool tasks = !subcontract_ && chxReplaceTasks->Checked();
  // The value and text helpers below read the current record, so the cursor must stay on the
  // replacement row until the last stage is written.
  if (!LocateRow(kToRow)) return;
  // The replacement's values, and its standard tasks, read once for every sequence.
  const db::TDataSet& to = dxWcPrcs;
  auto value = [&to](const char* field) { return to.FieldByName(field).Value(); };
  auto text = [&to](const char* field) { return base::Trim(to.FieldByName(field).AsString()); };
  struct TTask {
    base::Variant no, type, descript, notes;
  };
  std::vector<TTask> taskRows;
  if (tasks) {
    qryTasks.Close();
    qryTasks.SQL.SetText(TBomUtils::BuildProcessTasksSql(toWc_, toProcess_));
    qryTasks.Open();
    for (; !qryTasks.Eof(); qryTasks.Next())
      taskRows.push_back({qryTasks.FieldByName("TASKNO").Value(), qryTasks.FieldByName("TASKTYPE").Value(),
                          qryTasks.FieldByName("DESCRIPT").Value(), qryTasks.FieldByName("NOTES").Value()});
    qryTasks.Close();
  }
  db::TDatabase& database = core::getDatabase(nullptr);
  const double batch = core::GetNextBatchNo();
  // Head, lines, stages and tasks stand or fall together: a failure at the third stage also undoes
  // the first two and the batch itself.
  core::BeginQueryTransaction();
  try {
    core::TSQLInsertMaker head;
    head.TableName = "BOM_PROCESS_SWAP";
    head.AddFloatValue("SWAP_BATCH", batch);
    // Passed as an SQL expression, not as text, so the database server supplies the time.
    head.AddValue("SWAP_DT", "CURRENT_TIMESTAMP");
    head.AddFloatValue("BOM_PROCESS_SWAP_USERNUM", shell::TLoginUtils::GetCurrentUserNum());
    head.AddStringValue("WORKCENTERNAME", fromWc_);
    head.AddStringValue("PROCESS_ID", fromProcess_);
    head.AddStringValue("SWAP_WC_NAME", toWc_);
    head.AddStringValue("SWAP_PRCS_ID", toProcess_);
    core::ExecuteMaker(database, head);
    for (const auto& [bomMno, stageUid] : ticked) {
      core::TSQLInsertMaker line;
      line.TableName = "BOM_PROCESS_SWAP_LINES";
      line.AddFloatValue("SWAP_BATCH", batch);
      line.AddFloatValue("BOMMNO", bomMno);
      line.AddFloatValue("STAGEUID", stageUid);
      core::ExecuteMaker(database, line);
      core::TSQLUpdateMaker stage;
      stage.TableName = "BOMSTAGES";
      stage.AddKeyFloat("STAGEUID", stageUid);
      if (subcontract_) {
        TBomUtils::SetSubconProcessKeys(stage, toWc_, toProcess_, text("PROCESS_DESCR"));
        TBomUtils::SetSubconProcessValues(stage, text("SUPPNAME"), to.FieldByName("SUPPPRICE").AsFloat(),
                                          to.FieldByName("SUPPMULTIPLIER").AsFloat(), text("SUPPUOM"),
                                          to.FieldByName("COST").AsFloat(), to.FieldByName("LEADTIME").AsFloat());
        TBomUtils::SetSubconNotes(stage, value("TRAVL_NOTES"), value("PONOTES"));
      } else {
        // Process, description and machine change for each ticked stage; the cycle times only if
        // their box is ticked, while the notes below are replaced in either case.
        TBomUtils::SetInHouseProcessKeys(stage, toWc_, toProcess_, text("PROCESS_DESCR"), text("MACHINESID"));
        if (cycleTimes)
          TBomUtils::SetInHouseProcessValues(stage, text("BACKFLUSH"), to.FieldByName("SETUPHOURS").AsFloat(),
                                             to.FieldByName("PARTSHOUR").AsFloat(),
                                             to.FieldByName("UTILIZATION").AsFloat(), to.FieldByName("QTYDAYS").AsFloat());
        TBomUtils::SetStageNotes(stage, value("TRAVL_NOTES"));
      }
      core::ExecuteMaker(database, stage);
      if (!tasks) continue;
      // The old tasks go before the new ones come, so nothing is merged: a stage with five tasks
      // and a process with three ends with three, and a process without tasks leaves the stage
      // with none.
      core::TSQLDeleteMaker drop;
      drop.TableName = "BOMTASKS";
      drop.AddKeyFloat("STAGEUID", stageUid);
      core::ExecuteMaker(database, drop);
      for (const TTask& t : taskRows) {
        core::TSQLInsertMaker task;
        task.TableName = "BOMTASKS";
        task.AddFloatValue("STAGEUID", stageUid);
        TBomUtils::SetTaskValues(task, t.no, t.type, t.descript, t.notes);
        // An expression evaluated by the server for each insert, so each task gets a fresh number
        // from the generator.
        task.AddValue("TASKUID", "GEN_ID(NEXTUNIID, 1)");
        core::ExecuteMaker(database, task);
      }
    }
    core::CommitQueryTransaction();
  } catch (...) {
    // Undoes the batch and passes the error on. The lines after the block are then skipped, so the
    // screen stays on the replace page with its ticks.
    core::RollbackQueryTransaction();
    throw;
  }
  // The stages have changed, so the list is read again for the process to replace, with its
  // default ticks.
  LoadWhereUsed();
  actReplace->SetEnabled(false);
  ShowHistory();
  pgcMain->SetActivePage(tbsHistory);
}

// Uses the active page as the sign of success: the base method turns to the history only after the
// commit, so when nothing was ticked the process stays. Forgetting it also closes the where-used
// list, which stops a second run and the question on closing.
void TFrmStagePrcsUpdate::ExecuteReplace() {
  TFrmStagePrcsSwap::ExecuteReplace();
  // An update runs once per opening: the process to replace is forgotten.
  if (pgcMain->ActivePage() == tbsHistory) SetFromProcess("", "");
}

// Creates the history grid on first use, then refreshes it at each call. Loaded is set last and
// allows OnActivate to refresh it from then on.
void TFrmStagePrcsSwap::ShowHistory() {
  if (!History) History = coreui::TFrmSqlGrid::CreateInControl<TStagePrcsBatchFrm>(tbsHistory);
  // The captions follow the mode the screen is in now, not the one it was in when the page was first shown.
  const std::string caption = subcontract_ ? "Subcontractor" : "Work Center";
  auto& criteria = static_cast<TStagePrcsBatchCrit&>(History->Criteria());
  criteria.WorkCentreCaption = caption;
  History->RefreshData();
  History->Loaded = true;
}

// Closing is free unless the replace action is enabled. Pending therefore means both processes
// chosen and stages listed, even if none is ticked.
bool TFrmStagePrcsSwap::FormCloseQuery() {
  ActionList1Update();
  if (!actReplace->Enabled()) return true;
  // Only mrNo, the answer to lose the replacements, lets the form close; any other answer keeps it
  // open.
  return coreui::TDlgSaveLoseCanc::AskLoseCancel(
             "You currently have pending replacements, are you sure you want to close?", ui::TMsgDlgType::mtWarning,
             "Close") == ui::mrNo;
}

// ---- Opening

TFrmStagePrcsSwap* TFrmStagePrcsSwap::ShowProcessReplace() {
  // A reference to the shared pointer, so the assignment below registers the new screen.
  TFrmStagePrcsSwap*& screen = Instance();
  if (!screen) screen = ui::Create<TFrmStagePrcsSwap>(&ui::Application());
  screen->pgcMain->SetActivePage(screen->tbsReplace);
  // An open screen in subcontract mode is switched back to in-house, which empties its choices.
  // One already in in-house mode is shown as it was left.
  if (screen->IsSubcontractMode()) {
    screen->rbtWrk->SetChecked(true);
    screen->SetMode(false);
  }
  screen->Show();
  return screen;
}

// Returns whether the work centre is a subcontractor and throws if the pair is not valid. One
// query looks for the process in both tables, and ISOUTSIDE decides which result counts: a
// subcontractor's process found only among the in-house ones is refused.
bool TFrmStagePrcsSwap::CheckWorkCenterProcess(const std::string& workCentre, const std::string& process) {
  db::TQuery q;
  q.SQL.SetText(
      "SELECT W.ISOUTSIDE, (SELECT P.PROCESS_ID FROM WC_PROCESS P WHERE P.WORKCENTERNAME = W.WORKCENTERNAME AND "
      "P.PROCESS_ID = :PROCESS_ID) WC_PROCESS_ID, (SELECT S.PROCESS_ID FROM SUBCON_PROCESS S WHERE "
      "S.WORKCENTERNAME = W.WORKCENTERNAME AND S.PROCESS_ID = :PROCESS_ID) SUB_PROCESS_ID FROM WORKCENTER W WHERE "
      "W.WORKCENTERNAME = :WORKCENTERNAME");
  q.ParamByName("WORKCENTERNAME").SetAsString(workCentre);
  q.ParamByName("PROCESS_ID").SetAsString(process);
  q.Open();
  // No row means that the work centre itself is unknown, since a missing process only leaves its
  // subquery null.
  if (q.Eof()) throw core::EVyxError("'" + workCentre + "' is not a valid Work Center");
  const bool outside = core::TFToBool(q.FieldByName("ISOUTSIDE").AsString());
  const bool found = !q.FieldByName(outside ? "SUB_PROCESS_ID" : "WC_PROCESS_ID").IsNull();
  q.Close();
  if (!found) throw core::EVyxError("'" + process + "' is not a valid Process");
  return outside;
}

// Opens the update variant for one process, or reuses it if it is already open. The pair is
// checked first, so a wrong name throws before an open screen is disturbed.
TFrmStagePrcsSwap* TFrmStagePrcsSwap::ShowProcessUpdate(const std::string& workCentre, const std::string& process) {
  const bool outside = CheckWorkCenterProcess(workCentre, process);
  TFrmStagePrcsSwap*& screen = Instance();
  if (screen && !dynamic_cast<TFrmStagePrcsUpdate*>(screen)) {
    // Asks about pending replacements through FormCloseQuery. The pointer is tested again
    // afterwards because closing may already have destroyed the form, and its destructor then sets
    // it to null.
    screen->Close();
    // "Do Not Close" keeps the replacement screen with its ticked sequences; the update is not opened over it.
    if (screen && !screen->closed_) {
      // The caller gets the replacement screen back in this case, not an update screen.
      screen->Show();
      return screen;
    }
    // Closed but not yet gone: freeing it now clears the shared pointer, so that the update screen
    // is created below.
    if (screen) screen->Free();
  }
  if (!screen) screen = ui::Create<TFrmStagePrcsUpdate>(&ui::Application());
  screen->pgcMain->SetActivePage(screen->tbsReplace);
  (outside ? screen->rbtSub : screen->rbtWrk)->SetChecked(true);
  // Has to come before the two processes are set, because it empties both sides.
  screen->SetMode(outside);
  // Both sides get the same process, so a run writes the process's present values into the stages
  // that already use it.
  screen->SetFromProcess(workCentre, process);
  screen->SetToProcess(workCentre, process);
  screen->Show();
  return screen;
}

}  // namespace bom
