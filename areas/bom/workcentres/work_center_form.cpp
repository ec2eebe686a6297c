/*
 * Edits work centres on a main grid, a detail page, a process page with tasks, and a machine page.
 * Table objects hold the rows, with processes and machines under the centre and tasks under a
 * process, and the screen binds grids and actions to them as pages change. Factors are stored
 * while hourly rates are computed from them and the shop rates, so the rate and factor edits
 * update each other, with the counter changing_ stopping the echo. Machines moved between centres
 * are also noted in the machine lookup, which then shows unsaved moves until the table closes.
 */
#include "areas/bom/workcentres/work_center_form.h"

#include <cmath>

#include "areas/bom/routing/job_task.h"
#include "areas/bom/editor/scope_count.h"
#include "areas/bom/workcentres/shop_rates.h"
#include "areas/bom/routing/stage_prcs_swap.h"
#include "areas/bom/workcentres/wc_where_used.h"
#include "core/data/settings/bom_settings_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tables/dataset_utils.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace bom {

namespace {


// A label and its control on one line of a group.
template <class T>
T* LabelledControl(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, const std::string& label,
                   int left, int top, int width, int labelWidth = 130) {
  // The label takes the control's name with its three-letter prefix replaced: edtDESCRIPT gives
  // lblDESCRIPT. The name must therefore have at least three characters.
  coreui::MakeLabel(owner, parent, "lbl" + name.substr(3), label, left, top + 3, labelWidth);
  auto* c = ui::Create<T>(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(left + labelWidth, top, width, 22);
  return c;
}

// The text without the characters a number edit refuses.
std::string NumericText(const std::string& text, bool allowNegative, int maxDecimals) {
  // Replays the text as if it were typed at the end of what has been kept so far. A refused
  // character is dropped, and those after it are judged against the kept text, not the original.
  std::string kept;
  for (char c : text)
    if (coreui::IsValidNumericKey(static_cast<unsigned char>(c), kept, allowNegative, maxDecimals,
                                  static_cast<int>(kept.size()), 0))
      kept += c;
  return kept;
}

// Differences below a cent do not count: 25.001 and 25.004 are equal here.
int CompareMoney(double a, double b) { return core::CompareAtDecimals(a, b, 2); }

// Red below the shop rate, blue above it, black when equal. With a shop rate of 50, a rate of 45
// is red, 55 is blue and 50.001 is black.
ui::TColor RateColour(double rate, double shopRate) {
  const int c = CompareMoney(rate, shopRate);
  return c < 0 ? ui::clRed : c > 0 ? ui::clBlue : ui::clBlack;
}

}  // namespace

// ---- The machine lookup with the unsaved moves

void TMachWcFrmCrit::AssignTo(coreui::TLookupCriteria& dest) const {
  // The target may be another kind of criteria, which has no pending moves, hence the cast. The
  // test against this avoids assigning the list to itself.
  TMchnNotInWcCrit::AssignTo(dest);
  if (auto* d = dynamic_cast<TMachWcFrmCrit*>(&dest); d && d != this) d->Pending.Assign(Pending);
}

// Besides the search texts this forgets the pending moves, which is what TableObjClosed relies on.
void TMachWcFrmCrit::ClearSearchTexts() {
  TMchnNotInWcCrit::ClearSearchTexts();
  Pending.Clear();
}

// With moves pending, the stored centre is replaced by a CASE over the machine id that falls back
// to M.WORKCENTERNAME. If M1 is pending for WELD, the lookup shows WELD for M1 and the stored
// centre for the other machines. The alias keeps the field name the same.
void TMachWcFrmCrit::AddColumns() {
  if (Pending.Count() == 0) return TMchnNotInWcCrit::AddColumns();
  for (const char* c : {"M.MACHINESID", "M.DESCRIPT"}) Builder().AddColumn(c);
  Builder().AddColumn(core::SqlCaseFromList("M.MACHINESID", Pending, "M.WORKCENTERNAME") + " " + "WORKCENTERNAME");
  for (const char* c : {"M.MCHN_ACTIVE", "M.UNIID"}) Builder().AddColumn(c);
}

// Holds one entry per machine, so a later move overwrites an earlier one. Adding M1 to WELD and
// then deleting it again changes its value from 'WELD' to NULL.
void TFrmPopDrpMachWcFrm::SetPendingWorkCentre(const std::string& machineId, const std::string& workCentre) {
  core::TNameValueList& pending = PendingCriteria().Pending;
  // Both parts are stored as SQL literals, because AddColumns puts them into the CASE as they are.
  // An empty centre becomes NULL.
  const std::string key = core::SqlStr(machineId), value = core::SqlStrOrNull(workCentre);
  if (core::TStrNumObj* item = pending.FindItem(key))
    item->Value = value;
  else
    pending.AddValue(key, value);
}

// ---- The screen

TFrmWorkCenter*& TFrmWorkCenter::Instance() {
  // Handed out by reference so that the destructor can reset it.
  static TFrmWorkCenter* instance = nullptr;
  return instance;
}

// Creates the controls and their handlers. The handlers reach for the table objects when they run,
// not now; data sets are attached later, in SetupPages, BindSubPage and BindTaskPanel.
TFrmWorkCenter::TFrmWorkCenter(ui::TComponent* owner) : TFrmTableObj(owner) {
  SetName("FrmWorkCenter");
  SetBounds(0, 0, 1040, 620);
  // Names each button after its action, so actAddTask gives btnAddTask. Buttons are 118 wide with
  // a gap of 4, which puts three of them at 4, 126 and 248. The start position is a copy, so each
  // call begins afresh.
  auto toolButtons = [this](ui::TPanel* bar, std::initializer_list<ui::TAction*> actions, int left = 4) {
    for (ui::TAction* a : actions) {
      ui::TButton* b = coreui::MakeButton(this, bar, "btn" + a->Name().substr(3), a->Caption(), a->Hint(), left, 4, 118);
      b->SetAction(a);
      left += 122;
    }
  };
  // Main page.
  actWCWhrUsd = MakeAction("actWCWhrUsd", "&Where Used", "Work Center Where Used", [this] {
    // Passes no process, so the where-used screen opens on all processes of the centre in the edit
    // row.
    TFrmWkCntPrcsWhrUsd::ShowWhereUsed(WorkCenters().EditDataSet().FieldByName("WORKCENTERNAME").AsString());
  });
  btnWCWhrUsd = coreui::MakeButton(this, pnlTools, "btnWCWhrUsd", "&Where Used", "Work Center Where Used", 268, 4);
  btnWCWhrUsd->SetAction(actWCWhrUsd);
  pnlShopRates = coreui::MakePanel(this, tbsMain, "pnlShopRates", ui::TAlign::alBottom, 34);
  // The box itself cannot be typed in; its button opens the shop rate calculator, and FormActivate
  // writes the text.
  auto shopRateEdit = [this](ui::TWinControl* parent, const std::string& name, const std::string& label, int left,
                             int top, int labelWidth) {
    auto* e = LabelledControl<ui::TButtonEdit>(this, parent, name, label, left, top, 100, labelWidth);
    e->SetReadOnly(true);
    e->SetColor(kReadOnlyColor);
    e->OnButtonClick = [this](ui::TComponent*, int) { ShopRateButtonClick(); };
    return e;
  };
  edtShopRateLabor = shopRateEdit(pnlShopRates, "edtShopRateLabor", "Shop Labor Rate", 8, 6, 110);
  edtShopRateOH = shopRateEdit(pnlShopRates, "edtShopRateOH", "Shop Overhead Rate", 260, 6, 130);

  // Detail page.
  tbsWCDetail = pgcMain->AddPage("Detail", "tbsWCDetail");
  grpWorkCenter = ui::Create<ui::TGroupBox>(this);
  grpWorkCenter->SetName("grpWorkCenter");
  grpWorkCenter->SetParent(tbsWCDetail);
  grpWorkCenter->SetCaption(" Work Center ");
  grpWorkCenter->SetBounds(8, 8, 560, 150);
  edtWORKCENTERNAME = LabelledControl<ui::TDBEdit>(this, grpWorkCenter, "edtWORKCENTERNAME", "Work Center ID", 10, 22, 160);
  edtWORKCENTERNAME->SetDataField("WORKCENTERNAME");
  edtWORKCENTERNAME->SetCharCase(ui::TEditCharCase::ecUpperCase);
  edtDESCRIPT = LabelledControl<ui::TDBEdit>(this, grpWorkCenter, "edtDESCRIPT", "Description", 10, 50, 380);
  edtDESCRIPT->SetDataField("DESCRIPT");
  chxWCActive = ui::Create<ui::TDBCheckBox>(this);
  chxWCActive->SetName("chxWCActive");
  chxWCActive->SetParent(grpWorkCenter);
  chxWCActive->SetCaption("Active");
  chxWCActive->SetDataField("WC_ACTIVE");
  chxWCActive->SetBounds(140, 80, 120, 20);
  chxPartWorker = ui::Create<ui::TDBCheckBox>(this);
  chxPartWorker->SetName("chxPartWorker");
  chxPartWorker->SetParent(grpWorkCenter);
  chxPartWorker->SetCaption("Allow Multi-Clockins");
  chxPartWorker->SetDataField("WC_PARTIAL_WORKER");
  chxPartWorker->SetBounds(140, 104, 180, 20);
  navWCDetail = coreui::MakePanel(this, grpWorkCenter, "navWCDetail", ui::TAlign::alNone, 0);
  navWCDetail->SetBounds(470, 20, 60, 26);
  btnDetailPrior = coreui::MakeGlyphButton(this, navWCDetail, "btnDetailPrior", ui::TStockGlyph::Prior,
                                           "Previous Work Center", 0, 0, 28, 24);
  btnDetailNext = coreui::MakeGlyphButton(this, navWCDetail, "btnDetailNext", ui::TStockGlyph::Next, "Next Work Center",
                                          30, 0, 28, 24);
  btnDetailPrior->OnClick = [this](ui::TComponent*) { StepMainRow(false); };
  btnDetailNext->OnClick = [this](ui::TComponent*) { StepMainRow(true); };
  grpRates = ui::Create<ui::TGroupBox>(this);
  grpRates->SetName("grpRates");
  grpRates->SetParent(tbsWCDetail);
  grpRates->SetCaption(" Hourly Rates ");
  grpRates->SetBounds(8, 170, 760, 120);
  // Set-up and labour are both measured against the labour shop rate; overhead alone has a rate of
  // its own.
  edtShopRateSetupDtl = shopRateEdit(grpRates, "edtShopRateSetupDtl", "Shop Labor Rate", 10, 22, 120);
  edtShopRateLaborDtl = shopRateEdit(grpRates, "edtShopRateLaborDtl", "Shop Labor Rate", 10, 52, 120);
  edtShopRateOHDtl = shopRateEdit(grpRates, "edtShopRateOHDtl", "Shop Overhead Rate", 10, 82, 120);
  auto factorEdit = [this](const std::string& name, const std::string& label, int top, const char* field) {
    auto* e = LabelledControl<ui::TSpinEdit>(this, grpRates, name, label, 250, top, 80, 120);
    e->ValueType = ui::TSpinValueType::vtFloat;
    e->Decimals = 2;
    e->Increment = 0.05;
    // A factor typed here goes into the row; the rates follow.
    e->OnChange = [this, e, field](ui::TComponent*) {
      // Values set by code arrive here as well and must not be written back to the row.
      if (changing_) return;
      {
        // This scope has to close before RatesFromFactors is called, since that method returns at
        // once while the counter is above zero.
        TScopeCount busy(changing_);
        db::TDataSet& d = WorkCenters().EditDataSet();
        // An unchanged value does not put the row into edit mode, and without a row there is
        // nothing to write.
        if (d.Active() && WorkCenters().GetRowCount() > 0 && d.FieldByName(field).AsFloat() != e->Value()) {
          core::EditIfNotEditing(d);
          d.FieldByName(field).SetAsFloat(e->Value());
        }
      }
      RatesFromFactors();
    };
    e->OnKeyPress = [e](ui::TComponent*, char32_t& key) {
      // Setting the key to 0 swallows it. Two decimals and no minus sign are allowed.
      if (!coreui::IsValidNumericKey(key, e->Text(), false, 2, e->SelStart(), e->SelLength())) key = 0;
    };
    return e;
  };
  speSetupFactor = factorEdit("speSetupFactor", "Setup Cost Factor", 22, "WC_COSTFACTOR_SETUP");
  speLaborFactor = factorEdit("speLaborFactor", "Labor Cost Factor", 52, "WC_COSTFACTOR_LABOR");
  speOHFactor = factorEdit("speOHFactor", "Mfg OH Cost Factor", 82, "WC_COSTFACTOR_OH");
  // The opposite direction to factorEdit: a rate typed here is turned back into a factor by
  // FactorsFromRates.
  auto rateEdit = [this](const std::string& name, const std::string& label, int top) {
    auto* e = LabelledControl<ui::TCurrencyEdit>(this, grpRates, name, label, 470, top, 100, 110);
    e->DisplayFormat = "0.00;-0.00";
    e->OnChange = [this](ui::TComponent*) {
      if (!changing_) FactorsFromRates();
    };
    e->OnKeyPress = [e](ui::TComponent*, char32_t& key) {
      if (!coreui::IsValidNumericKey(key, e->Text(), false, 2, e->SelStart(), e->SelLength())) key = 0;
    };
    return e;
  };
  edtSetupRate = rateEdit("edtSetupRate", "Setup Rate", 22);
  edtLaborRate = rateEdit("edtLaborRate", "Labor Rate", 52);
  edtOHRate = rateEdit("edtOHRate", "Mfg OH Rate", 82);
  // The factors follow the row under the detail page.
  dsDetail_.OnDataChange = [this](db::TDataSource&, db::TField* field) {
    // A null field means that the row as a whole changed. A single field matters just when its
    // name starts with the prefix: WC_COSTFACTOR_OH passes, DESCRIPT is ignored.
    if (changing_ || (field && field->FieldName.rfind("WC_COSTFACTOR_", 0) != 0)) return;
    TScopeCount busy(changing_);
    db::TDataSet* d = dsDetail_.DataSet();
    // With no row to show, the factors fall back to 0.
    const bool rows = d && d->Active() && !d->IsEmpty();
    for (auto [edit, name] : {std::pair{speSetupFactor, "WC_COSTFACTOR_SETUP"}, {speLaborFactor, "WC_COSTFACTOR_LABOR"},
                              {speOHFactor, "WC_COSTFACTOR_OH"}})
      edit->SetValue(rows ? d->FieldByName(name).AsFloat() : 0);
    // RatesFromFactors refuses to run while the counter is above zero. It is 0 on entry and 1
    // under busy, drops to 0 for the call and returns to 1, so that busy leaves it at 0 again.
    --changing_;
    RatesFromFactors();
    ++changing_;
  };

  // Processes page.
  tbsProcess = pgcMain->AddPage("Processes", "tbsProcess");
  pnlProcessTools = coreui::MakePanel(this, tbsProcess, "pnlProcessTools", ui::TAlign::alTop, 32);
  const TProcessActions processActions = MakeProcessActions(false, &grdProcess, SubTableOf<TWrkCentPrcsTblObj>(),
                                                            "Update &BOMs", "Update BOM Sequence Processes");
  actAddProcess = processActions.Add;
  actDelProcess = processActions.Delete;
  actOutpProcess = processActions.Output;
  actWCPrcsWhrUsd = processActions.WhereUsed;
  actWCPrcsSwap = processActions.Update;
  // These five come from MakeProcessActions, which is given the address of grdProcess because the
  // grid is created further down.
  toolButtons(pnlProcessTools, {actAddProcess, actDelProcess, actOutpProcess, actWCPrcsWhrUsd, actWCPrcsSwap});
  pnlProcessLower = coreui::MakePanel(this, tbsProcess, "pnlProcessLower", ui::TAlign::alBottom, 200);
  pgcProcess = coreui::MakePageControl(this, pnlProcessLower, "pgcProcess");
  tbsTravNotes = pgcProcess->AddPage("Traveler Notes", "tbsTravNotes");
  tbsTasks = pgcProcess->AddPage("Tasks", "tbsTasks");
  memTravNotes = ui::Create<ui::TDBMemo>(this);
  memTravNotes->SetName("memTravNotes");
  memTravNotes->SetParent(tbsTravNotes);
  memTravNotes->SetAlign(ui::TAlign::alClient);
  memTravNotes->SetDataField("TRAVL_NOTES");
  pnlTaskTools = coreui::MakePanel(this, tbsTasks, "pnlTaskTools", ui::TAlign::alTop, 32);
  actAddTask = MakeAction("actAddTask", "&Add", "Add Task", [this] { AddTask(); });
  // Looks for an existing task table without creating one; with no process row there is nothing to
  // delete.
  actDelTask = MakeAction("actDelTask", "&Delete", "Delete Task", [this] {
    if (TWrkCentPrcsTskTblObj* t = Tasks(false)) ConfirmDeleteSubRow(*t, "TASKTYPE");
  });
  actOutpTask = MakeAction("actOutpTask", "&Output", "Output Task Grid", [this] { OutputGrid(grdTask, &GetOutputExclusions()); });
  toolButtons(pnlTaskTools, {actAddTask});
  btntaskTempl = coreui::MakeButton(this, pnlTaskTools, "btntaskTempl", "Add Task Template", "Add Task Template", 126, 4, 130);
  btntaskTempl->OnClick = [this](ui::TComponent*) { AddTaskTemplate(); };
  // Continues behind the template button: 126 + 130 + 4 = 260.
  toolButtons(pnlTaskTools, {actDelTask, actOutpTask}, 260);
  pnlTaskNotes = coreui::MakePanel(this, tbsTasks, "pnlTaskNotes", ui::TAlign::alRight, 300);
  coreui::MakeLabel(this, pnlTaskNotes, "lblTaskNotes", " Task Notes", 0, 0, 200)->SetAlign(ui::TAlign::alTop);
  memTaskNotes = ui::Create<ui::TDBMemo>(this);
  memTaskNotes->SetName("memTaskNotes");
  memTaskNotes->SetParent(pnlTaskNotes);
  memTaskNotes->SetAlign(ui::TAlign::alClient);
  memTaskNotes->SetDataField("NOTES");
  memTaskNotes->SetDataSource(&dsTask);
  grdTask = ui::Create<ui::TDBGrid>(this);
  grdTask->SetName("grdTask");
  grdTask->SetParent(tbsTasks);
  grdTask->SetAlign(ui::TAlign::alClient);
  grdTask->SetDataSource(&dsTask);
  grdProcess = ui::Create<ui::TDBGrid>(this);
  grdProcess->SetName("grdProcess");
  grdProcess->SetParent(tbsProcess);
  grdProcess->SetAlign(ui::TAlign::alClient);

  // Machines page.
  tbsMachine = pgcMain->AddPage("Machines", "tbsMachine");
  pnlMachineTools = coreui::MakePanel(this, tbsMachine, "pnlMachineTools", ui::TAlign::alTop, 32);
  actAddMachine = MakeAction("actAddMachine", "&Add", "Add Machine", [this] { AddMachine(); });
  actDelMachine = MakeAction("actDelMachine", "&Delete", "Delete Machine", [this] { DeleteMachine(); });
  actOutpMachine = MakeAction("actOutpMachine", "&Output", "Output Machine Grid",
                              [this] { OutputGrid(grdMachine, &GetOutputExclusions()); });
  toolButtons(pnlMachineTools, {actAddMachine, actDelMachine, actOutpMachine});
  pnlMachineNotes = coreui::MakePanel(this, tbsMachine, "pnlMachineNotes", ui::TAlign::alBottom, 110);
  coreui::MakeLabel(this, pnlMachineNotes, "lblMachineNotes", " Notes", 0, 0, 200)->SetAlign(ui::TAlign::alTop);
  memMachineNotes = ui::Create<ui::TDBMemo>(this);
  memMachineNotes->SetName("memMachineNotes");
  memMachineNotes->SetParent(pnlMachineNotes);
  memMachineNotes->SetAlign(ui::TAlign::alClient);
  memMachineNotes->SetDataField("NOTES");
  // Read-only like the machine grid: this page adds and removes machines but does not edit them.
  memMachineNotes->SetReadOnly(true);
  grdMachine = ui::Create<ui::TDBGrid>(this);
  grdMachine->SetName("grdMachine");
  grdMachine->SetParent(tbsMachine);
  grdMachine->SetAlign(ui::TAlign::alClient);
  grdMachine->ReadOnly = true;
  grdMachine->SetColor(kReadOnlyColor);
  // Runs on each activation, so the shop rates shown here are read again when the user comes back.
  OnActivate = [this](ui::TComponent*) { FormActivate(); };
}

// Cuts the links to the table data first, so that no control or data source of this form still
// points at a data set when the tables are freed.
TFrmWorkCenter::~TFrmWorkCenter() {
  grdTask->SetDataSource(nullptr);
  memTaskNotes->SetDataSource(nullptr);
  dsTask.SetDataSet(nullptr);
  dsDetail_.SetDataSet(nullptr);
  // Another instance registered in the meantime is left in place.
  if (Instance() == this) Instance() = nullptr;
}

void TFrmWorkCenter::SetNames() { SingularName = "Work Center"; }

std::unique_ptr<core::TTableEditObj> TFrmWorkCenter::CreateTableObj() {
  return core::TTableRowObj::Create<TWorkCentTableObj>();
}

core::TBomSettingsObj& TFrmWorkCenter::Settings() { return core::GetBomSettingsInstance(); }

// With create false the result may be null and has to be tested, as the callers do.
TWrkCentPrcsTblObj* TFrmWorkCenter::Processes(bool create) {
  return static_cast<TWrkCentPrcsTblObj*>(SubTableOf<TWrkCentPrcsTblObj>()(create));
}

TWCMchnTableObj* TFrmWorkCenter::Machines(bool create) {
  return static_cast<TWCMchnTableObj*>(SubTableOf<TWCMchnTableObj>()(create));
}

// Tasks hang under the current process row. Without an open process table holding at least one row
// the result is null, even when create is true.
TWrkCentPrcsTskTblObj* TFrmWorkCenter::Tasks(bool create) {
  TWrkCentPrcsTblObj* p = Processes(false);
  if (!p || !p->EditDataSet().Active() || p->GetRowCount() == 0) return nullptr;
  if (create) return &p->GetSubTable<TWrkCentPrcsTskTblObj>();
  TWrkCentPrcsTskTblObj* found = nullptr;
  p->FindSubTable(found);
  return found;
}

void TFrmWorkCenter::LoadRows() {
  TFrmTableObj::LoadRows();
  SetFactorFormats();
}

// Keeps the page numbers so that BindSubPage can recognise the process page. The machine handlers
// are assigned after the registration, which was itself handed both actions.
void TFrmWorkCenter::DefineSubPages() {
  ProcessPage = RegisterSubPage(SubTableOf<TWrkCentPrcsTblObj>(), tbsProcess, true, actDelProcess, actAddProcess,
                                "PROCESS_ID", tbsTravNotes, grdProcess);
  MachinePage = RegisterSubPage(SubTableOf<TWCMchnTableObj>(), tbsMachine, true, actDelMachine, actAddMachine,
                                "MACHINESID", pnlMachineNotes, grdMachine);
  // The machine actions check the Machines screen first.
  actAddMachine->OnExecute = [this](ui::TComponent*) { AddMachine(); };
  actDelMachine->OnExecute = [this](ui::TComponent*) { DeleteMachine(); };
}

// The three rate columns are computed while drawing, from the factor in the same row and the
// current shop rate. A change of shop rate therefore needs a repaint and no reload, as
// FormActivate does.
void TFrmWorkCenter::SetupMainGrid() {
  grdMain->ClearColumns();
  grdMain->ReadOnly = true;
  grdMain->SetColor(kReadOnlyColor);
  ui::TGridColumn* id = grdMain->CreateColumn("WORKCENTERNAME", "", "grdMainID");
  ui::TGridColumn* descr = grdMain->CreateColumn("DESCRIPT", "", "grdMainDESCR");
  descr->SetWidth(220);
  id->SetWidth(120);
  struct Rate {
    const char *rate, *rateCaption, *factor, *factorCaption;
    // Selects which shop rate the factor applies to, labour or overhead.
    bool labour;
  };
  for (const Rate& r : {Rate{"SETUPRATE", "Setup Rate", "WC_COSTFACTOR_SETUP", "Setup Factor", true},
                        Rate{"LABORRATE", "Labor Rate", "WC_COSTFACTOR_LABOR", "Labor Factor", true},
                        Rate{"OHRATE", "Mfg OH Rate", "WC_COSTFACTOR_OH", "Mfg OH Factor", false}}) {
    ui::TGridColumn* rate = grdMain->CreateColumn(r.rate, r.rateCaption, std::string("grdMain") + r.rate);
    // Copied out of the loop entry because the draw handler outlives the loop; r refers to a
    // temporary list.
    const std::string factorField = r.factor;
    const bool labour = r.labour;
    rate->Alignment = ui::TAlignment::taRightJustify;
    rate->OnCustomDrawCell = [this, factorField, labour](ui::TDBGrid&, ui::TCellDrawInfo& info) {
      core::TBomSettingsObj& s = Settings();
      const double factor = info.ValueOf(factorField).AsFloat();
      const double value = labour ? s.LaborRateOfFactor(factor) : s.OverheadRateOfFactor(factor);
      info.Text = core::GetDecimalSettings().FormatMoney(false, value);
      info.FontStyle |= ui::fsBold;
      // Uses the same colours as the rate edits on the detail page.
      info.FontColor = RateColour(value, labour ? s.LaborRate() : s.OverheadRate());
    };
    ui::TGridColumn* factor = grdMain->CreateColumn(r.factor, r.factorCaption, std::string("grdMain") + r.factor);
    factor->Alignment = ui::TAlignment::taRightJustify;
    factor->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
      info.Text = core::GetDecimalSettings().FormatMoney(false, info.Value.AsFloat());
    };
  }
  ui::TGridColumn* multi = grdMain->CreateColumn("WC_PARTIAL_WORKER", "Multi-Clockins", "grdMainPARTWORKER");
  multi->Kind = ui::TColumnKind::ckCheck;
  grdMain->CreateColumn("MACHINE_COUNT", "# Machines", "grdMainMACHINES");
  ui::TGridColumn* active = grdMain->CreateColumn("WC_ACTIVE", "", "grdMainACTIVE");
  active->Kind = ui::TColumnKind::ckCheck;
  // Hidden here, and also kept out of the output by CreateOutputExclusions.
  grdMain->CreateColumn("USEDCOUNT", "Used", "grdMainUSEDCOUNT")->SetVisible(false);
  for (int i = 0; i < grdMain->ColumnCount(); ++i) grdMain->Columns(i)->ReadOnly = true;
  TFrmTableObj::SetupMainGrid();
  // Fills in the captions of the three columns that were created with an empty one.
  SetStandardCaptions(id, descr, active);
}

// Sets up the process, task and machine grids. They get their columns here; the rows are attached
// when a page is bound.
void TFrmWorkCenter::SetupSubGrids() {
  ui::TGridColumn* id = BeginProcessGrid(grdProcess, "Work Center Processes", "Work Center");
  id->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    if (!info.Selected) return;
    info.Color = ui::clBlue;
    info.FontColor = ui::clWhite;
  };
  grdProcess->CreateColumn("PROCESS_DESCR", "Description")->SetWidth(200);
  ui::TGridColumn* machine = grdProcess->CreateColumn("MACHINESID", "Machine ID");
  machine->Kind = ui::TColumnKind::ckPickList;
  ui::TGridColumn* setup = grdProcess->CreateColumn("SETUPHOURS", "Setup Hours");
  setup->Kind = ui::TColumnKind::ckButton;
  // One button in the cell opens the hours dialog, as an alternative to typing the number.
  setup->Buttons.assign(1, ui::TEditButton{});
  setup->OnButtonClick = [this](ui::TGridColumn&, int) { SetupHoursButtonClick(); };
  grdProcess->CreateColumn("UTILIZATION", "Items/Process");
  ui::TGridColumn* hours = grdProcess->CreateColumn("HOURSPART", "Hours/Process");
  hours->Kind = ui::TColumnKind::ckButton;
  hours->Buttons.assign(1, ui::TEditButton{});
  hours->OnButtonClick = [this](ui::TGridColumn&, int) { HoursPerProcessButtonClick(); };
  ui::TGridColumn* parts = grdProcess->CreateColumn("PARTSHOUR", "Processes/Hour");
  // A null stays blank and does not appear as a zero rate.
  for (ui::TGridColumn* c : {hours, parts})
    c->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
      info.Text = info.Value.IsNullOrEmpty() ? std::string() : coreui::TBomUtils::FormatRate(info.Value.AsFloat());
    };
  grdProcess->CreateColumn("BACKFLUSH", "Backflush")->SetVisible(false);
  ui::TGridColumn* type = grdProcess->CreateColumn("BACKFLUSHOFTHEDAY", "Hours Type");
  type->Kind = ui::TColumnKind::ckPickList;
  type->PickList = {"Standard", "Actual"};
  grdProcess->CreateColumn("QTYDAYS", "Days to Next");
  AddProcessActiveColumns(grdProcess);
  // Typed numbers keep to their decimals.
  struct Keys {
    const char* field;
    int decimals;
    bool negative;
  };
  // Sets the decimals and the sign per column; QTYDAYS is the one that accepts a negative number.
  for (const Keys& k : {Keys{"SETUPHOURS", 5, false}, Keys{"UTILIZATION", 5, false}, Keys{"HOURSPART", 6, false},
                        Keys{"PARTSHOUR", 6, false}, Keys{"QTYDAYS", 5, true}})
    if (ui::TGridColumn* c = grdProcess->ColumnByFieldName(k.field))
      c->OnEditorChange = [k](ui::TGridColumn&, ui::TCustomEdit& editor) {
        // The text is rewritten just when something was dropped. Should SetText raise the event
        // again, the cleaned text passes unchanged and the cycle ends there.
        const std::string kept = NumericText(editor.Text(), k.negative, k.decimals);
        if (kept != editor.Text()) editor.SetText(kept);
      };
  // The task panel belongs to the focused process and has to be bound again whenever that row
  // changes.
  grdProcess->OnFocusedRowChanged = [this](ui::TComponent*) { BindTaskPanel(); };

  grdTask->ClearColumns();
  TFrmTableObj::BindRowColumns(grdTask);
  grdTask->AddBand("Tasks");
  grdTask->CreateColumn("WORKCENTERNAME", "Work Center")->SetVisible(false);
  grdTask->CreateColumn("PROCESS_ID", "Process ID")->SetVisible(false);
  grdTask->CreateColumn("TASKNO", "Order")->SetWidth(60);
  grdTask->CreateColumn("TASKTYPE", "Task")->SetWidth(120);
  grdTask->CreateColumn("DESCRIPT", "Description")->SetWidth(240);
  ui::TGridColumn* taskActive = grdTask->CreateColumn("TASK_ACTIVE", "Active");
  taskActive->Kind = ui::TColumnKind::ckCheck;
  // Leaving the grid posts the task being edited, so no half-finished row stays behind.
  grdTask->OnExit = [this](ui::TComponent*) {
    if (TWrkCentPrcsTskTblObj* t = Tasks(false)) t->PostRow();
  };
  // The notes box edits the same task row as the grid, so leaving it posts in the same way.
  memTaskNotes->OnExit = grdTask->OnExit;

  grdMachine->ClearColumns();
  TFrmTableObj::BindRowColumns(grdMachine);
  grdMachine->AddBand("Machines");
  grdMachine->CreateColumn("WORKCENTERNAME", "Work Center")->SetVisible(false);
  grdMachine->CreateColumn("MACHINESID", "Machine ID")->SetWidth(130);
  grdMachine->CreateColumn("DESCRIPT", "Description")->SetWidth(280);
  ui::TGridColumn* machineActive = grdMachine->CreateColumn("MCHN_ACTIVE", "Active");
  machineActive->Kind = ui::TColumnKind::ckCheck;
  grdMachine->CreateColumn("UNIID", "UNIID")->SetVisible(false);
  for (int i = 0; i < grdMachine->ColumnCount(); ++i) grdMachine->Columns(i)->ReadOnly = true;
}

void TFrmWorkCenter::SetupPages() {
  TFrmTableObj::SetupPages();
  // dsDetail_ is there for its change event, which moves the factor edits. The text and check
  // boxes below use the main source.
  dsDetail_.SetDataSet(&WorkCenters().EditDataSet());
  for (ui::TDataAware* a : std::initializer_list<ui::TDataAware*>{edtWORKCENTERNAME, edtDESCRIPT, chxWCActive, chxPartWorker})
    a->SetDataSource(&MainSource());
}

void TFrmWorkCenter::SetupDetail() { pgcProcess->SetActivePage(tbsTravNotes); }

// The task shortcuts depend on the inner page, so a change of that page has to set them again.
void TFrmWorkCenter::SetupOtherActions() {
  pgcProcess->OnChange = [this](ui::TComponent*) { SetupShortcuts(); };
}

// Needs the fields of a loaded table. LoadRows and SaveChanges both call it afterwards, and a
// field that is not found is skipped.
void TFrmWorkCenter::SetFactorFormats() {
  for (const char* f : {"WC_COSTFACTOR_SETUP", "WC_COSTFACTOR_LABOR", "WC_COSTFACTOR_OH"})
    if (db::TField* field = WorkCenters().FindField(f)) field->DisplayFormat = "0.00";
}

void TFrmWorkCenter::TableObjLoaded() {
  for (const char* f : {"WC_COSTFACTOR_SETUP", "WC_COSTFACTOR_LABOR", "WC_COSTFACTOR_OH", "WC_PARTIAL_WORKER"})
    if (ui::TGridColumn* c = grdMain->ColumnByFieldName(f)) grdMain->BestFit(c);
}

// The pending moves belong to the table being closed. Kept any longer, they would override the
// stored centres in the next lookup.
void TFrmWorkCenter::TableObjClosed() {
  if (MachineLookup) MachineLookup->PendingCriteria().ClearSearchTexts();
}

// ---- Rates and factors

void TFrmWorkCenter::FormActivate() {
  // Reads the shop rates again and passes them on to everything derived from them: the five
  // read-only boxes, the painted rates in the main grid and the rate edits.
  core::TBomSettingsObj& s = core::TBomSettingsObj::GetCurrent();
  const std::string labour = s.FormatLaborRate(), overhead = s.FormatOverheadRate();
  for (ui::TButtonEdit* e : {edtShopRateLabor, edtShopRateSetupDtl, edtShopRateLaborDtl}) e->SetText(labour);
  for (ui::TButtonEdit* e : {edtShopRateOH, edtShopRateOHDtl}) e->SetText(overhead);
  grdMain->Repaint();
  RatesFromFactors();
}

void TFrmWorkCenter::ShopRateButtonClick() {
  // A cancelled calculator leaves the display as it is.
  if (TFrmShopRatesCalc::Execute() == ui::mrOk) FormActivate();
}

// Computes the three rates from the factor edits, not from the row. Changes made by code set off
// no echo, because the counter is raised while the edits are filled.
void TFrmWorkCenter::RatesFromFactors() {
  if (changing_) return;
  TScopeCount busy(changing_);
  core::TBomSettingsObj& s = Settings();
  const std::pair<ui::TCurrencyEdit*, double> rates[] = {{edtSetupRate, s.LaborRateOfFactor(speSetupFactor->Value())},
                                                         {edtLaborRate, s.LaborRateOfFactor(speLaborFactor->Value())},
                                                         {edtOHRate, s.OverheadRateOfFactor(speOHFactor->Value())}};
  // An equal value is not set again, which spares the edit a needless change.
  for (const auto& [edit, value] : rates)
    if (edit->Value() != value) edit->SetValue(value);
  // Colours are set with the counter back at its entry value. The two steps must stay paired, or
  // the edit handlers would not respond correctly afterwards.
  --changing_;
  ShowRateColours();
  ++changing_;
}

// Moves a factor into both the edit and the row. The caller must hold changing_ above zero,
// otherwise setting the edit would start the factor handler. With an equal value, a closed table
// or no row, neither is touched.
void TFrmWorkCenter::WriteFactor(ui::TSpinEdit* edit, const char* field, double value) {
  db::TDataSet& d = WorkCenters().EditDataSet();
  if (edit->Value() == value || !d.Active() || WorkCenters().GetRowCount() == 0) return;
  edit->SetValue(value);
  core::EditIfNotEditing(d);
  d.FieldByName(field).SetAsFloat(value);
}

// The rate just typed is not recalculated from the new factor, so the user's text stays as
// entered. The row changes made here reach dsDetail_ too and are ignored there while the counter
// is raised.
void TFrmWorkCenter::FactorsFromRates() {
  if (changing_) return;
  TScopeCount busy(changing_);
  core::TBomSettingsObj& s = Settings();
  // The labour factors move only while there is a set-up rate.
  if (CompareMoney(edtSetupRate->Value(), 0) != 0) {
    // Both labour factors are derived again even if one rate changed; WriteFactor skips the one
    // that stays the same.
    WriteFactor(speSetupFactor, "WC_COSTFACTOR_SETUP", s.LaborFactorOfRate(edtSetupRate->Value()));
    WriteFactor(speLaborFactor, "WC_COSTFACTOR_LABOR", s.LaborFactorOfRate(edtLaborRate->Value()));
  }
  // An overhead rate that is zero at two decimals leaves its factor alone, so clearing the box
  // does not wipe the stored factor.
  if (CompareMoney(edtOHRate->Value(), 0) != 0)
    WriteFactor(speOHFactor, "WC_COSTFACTOR_OH", s.OverheadFactorOfRate(edtOHRate->Value()));
  --changing_;
  ShowRateColours();
  ++changing_;
}

void TFrmWorkCenter::ShowRateColours() {
  core::TBomSettingsObj& s = Settings();
  for (auto [edit, shop] : {std::pair{edtSetupRate, s.LaborRate()}, {edtLaborRate, s.LaborRate()}, {edtOHRate, s.OverheadRate()}}) {
    // Font returns a value that is changed and handed back; changing the colour on the copy alone
    // would show nothing.
    ui::TFont font = edit->Font();
    font.Color = RateColour(edit->Value(), shop);
    edit->SetFont(font);
    // With a shop rate of 0.00 the rate cannot be edited.
    edit->SetEnabled(CompareMoney(shop, 0) != 0);
  }
}

// ---- Pages

bool TFrmWorkCenter::IsUsedInActiveBoms() {
  // Asks for a single matching sequence, since one is enough for the answer. The name comes from
  // the edit row, and the tables are read as they stand in the database.
  db::TField* id = WorkCenters().FindField("WORKCENTERNAME");
  db::TQuery& q = core::OpenSqlQuery("select first 1 BS.STAGEUID from BOMSTAGES BS, BOMMASTER BM where   "
                                     "BS.WORKCENTERNAME = " +
                                     core::SqlStr(id ? id->AsString() : std::string()) +
                                     " and   BM.BOMMNO = BS.BOMMNO and   BM.METHOD_STATUS IN ('P', 'C') ");
  // Being at the end straight after opening means that no row was found.
  const bool used = !q.Eof();
  q.Close();
  return used;
}

// When ValidatePage reports that it dealt with the detail page, its verdict decides and the
// inherited check is skipped. For other pages the inherited check decides.
void TFrmWorkCenter::PageChanging(bool& allow) {
  bool ok = true;
  if (ValidatePage(tbsWCDetail, TableObj(), ok)) {
    allow = ok;
    return;
  }
  TFrmTableObj::PageChanging(allow);
}

void TFrmWorkCenter::FillMachinePickList() {
  // Creates the machine table if needed, since the process page can be opened before the machine
  // page.
  TWCMchnTableObj* machines = Machines(true);
  base::TStringList ids;
  if (machines) machines->ListActiveMachineIds(ids);
  ui::TGridColumn* c = grdProcess->ColumnByFieldName("MACHINESID");
  if (!c) return;
  c->PickList.clear();
  c->PickList.push_back("");  // a process may lose its machine
  for (int i = 0; i < ids.Count(); ++i) c->PickList.push_back(ids[i]);
  // A centre without active machines has nothing to choose from, so the column is locked.
  c->ReadOnly = ids.Count() == 0;
  c->PropertiesChanged();
}

void TFrmWorkCenter::PageChanged() {
  if (pgcMain->ActivePage() == tbsWCDetail) {
    // A new centre is one whose row was inserted and not yet saved. Its name can still be typed;
    // after saving it is fixed here, as BOM sequences refer to a centre by name.
    const bool isNew = TableObj().EditDataSet().Active() && TableObj().GetRowCount() > 0 &&
                       TableObj().GetUpdateState() == core::rusInserted;
    edtWORKCENTERNAME->SetEnabled(isNew);
    // The order of the tests keeps the database query for last, so it is not run for an empty
    // table or a new centre.
    chxWCActive->SetEnabled(TableObj().GetRowCount() > 0 && !isNew && !IsUsedInActiveBoms());
    ShowNavPanel(false);
    SetupShortcuts();
    RatesFromFactors();
    return;
  }
  // The machine list is prepared before the inherited page change, and the tasks are bound after
  // it, once the process page has been handled.
  if (pgcMain->ActivePage() == tbsProcess) FillMachinePickList();
  TFrmTableObj::PageChanged();
  if (pgcMain->ActivePage() == tbsProcess) BindTaskPanel();
}

void TFrmWorkCenter::BindTaskPanel() {
  // Away from the process page the result is null, which detaches the task grid and the notes box.
  TWrkCentPrcsTskTblObj* tasks = pgcMain->ActivePage() == tbsProcess ? Tasks(true) : nullptr;
  dsTask.SetDataSet(tasks ? &tasks->EditDataSet() : nullptr);
  if (!tasks) return;
  // A task given another Order moves to its place once its edit is posted.
  db::TMemData& rows = tasks->EditDataSet();
  // Remembers the Order at the start of an edit so that the post can tell whether it changed.
  rows.AfterEdit = [this](db::TDataSet& d) { taskOrderBefore_ = d.FieldByName("TASKNO").AsString(); };
  // The reference to rows stays valid because the handler is stored in that same data set.
  // Changing 030 to 015 re-sorts the list as 010, 015, 020.
  rows.AfterPost = [this, &rows](db::TDataSet& d) {
    const std::string order = d.FieldByName("TASKNO").AsString();
    if (order == taskOrderBefore_) return;
    // Updated before sorting, so another post of the same Order does not sort again.
    taskOrderBefore_ = order;
    const std::string type = d.FieldByName("TASKTYPE").AsString();
    rows.SortOn("TASKNO");
    // Sorting may move the cursor, so the edited task is looked up again. Type is part of the key
    // because two tasks can carry the same Order.
    rows.Locate("TASKNO;TASKTYPE", {base::Variant(order), base::Variant(type)});
  };
}

void TFrmWorkCenter::BindSubPage(int index) {
  TFrmTableObj::BindSubPage(index);
  // The columns are registered once. If the process table does not exist yet, the flag stays false
  // and the next binding tries again.
  if (index != ProcessPage || processGridRegistered_) return;
  if (TWrkCentPrcsTblObj* p = Processes(false)) {
    RegisterNewRowColumns(grdProcess, *p);
    processGridRegistered_ = true;
  }
}

void TFrmWorkCenter::SetupShortcuts() {
  TFrmTableObj::SetupShortcuts();
  // The keys act on tasks while the Tasks page is in view. Elsewhere they are cleared, so they
  // cannot change a task the user does not see.
  const bool tasks = pgcMain->ActivePage() == tbsProcess && pgcProcess->ActivePage() == tbsTasks;
  actAddTask->SetShortCut(tasks ? ui::ShortCut(0x6B, ui::ssShift | ui::ssCtrl) : ui::scNone);
  actDelTask->SetShortCut(tasks ? ui::ShortCut(0x6D, ui::ssShift | ui::ssCtrl) : ui::scNone);
}

// ---- Action states

void TFrmWorkCenter::UpdateProcessActions() {
  TWrkCentPrcsTblObj* p = Processes(false);
  // The grid must be bound to this very data set; otherwise the row count would say nothing about
  // what the grid shows.
  const bool bound = p && grdProcess->DataSource() && grdProcess->DataSource()->DataSet() == &p->EditDataSet();
  const bool rows = bound && p->GetRowCount() > 0;
  // The last process stays: a work centre always has one.
  actDelProcess->SetEnabled(rows && !p->IsUsed() && p->GetRowCount() > 1);
  // An active process that is used in an active BOM cannot be switched off, while an inactive one
  // can be switched on. The BOM check comes last and runs just for an active process.
  if (ui::TGridColumn* active = grdProcess->ColumnByFieldName("PROCESS_ACTIVE"))
    active->ReadOnly = !p || (rows && p->EditDataSet().FieldByName("PROCESS_ACTIVE").AsString() == "T" &&
                              p->HasActiveBomUse());
  // Without a process row there are no traveler notes to type into.
  memTravNotes->SetEnabled(rows);
}

// Decides the states that depend on centre, process, task or machine, then passes each action on
// to the inherited method with handled set if it was settled here.
void TFrmWorkCenter::UpdateAction(ui::TAction* action, bool& handled) {
  if (handled || !action) return;
  core::TTableEditObj& obj = TableObj();
  const bool hasRows = obj.EditDataSet().Active() && obj.GetRowCount() > 0;
  auto done = [&](bool enabled) {
    action->SetEnabled(enabled);
    handled = true;
  };
  TWrkCentPrcsTblObj* p = hasRows ? Processes(false) : nullptr;
  // A process counts once both parts of its key are filled in; a freshly added row without an ID
  // offers no task actions.
  const bool processKeys = p && p->GetRowCount() > 0 && !base::Trim(p->EditDataSet().FieldByName("WORKCENTERNAME").AsString()).empty() &&
                           !base::Trim(p->EditDataSet().FieldByName("PROCESS_ID").AsString()).empty();
  TWrkCentPrcsTskTblObj* t = processKeys ? Tasks(false) : nullptr;
  if (action == actDelMain) {
    done(hasRows && !WorkCenters().IsUsed());
  } else if (action == actWCWhrUsd) {
    done(hasRows);
  } else if (action == actWCPrcsWhrUsd || action == actWCPrcsSwap) {
    done(p && grdProcess->DataSource() && p->GetRowCount() > 0);
  } else if (action == actDelProcess) {
    UpdateProcessActions();
    handled = true;
  } else if (action == actAddTask) {
    // Needs the task table to exist already; BindTaskPanel creates it when the process page is
    // shown.
    done(t != nullptr);
  } else if (action == actDelTask || action == actOutpTask) {
    done(t && t->GetRowCount() > 0);
    // The notes box has no action of its own, so its state follows that of the task actions.
    memTaskNotes->SetEnabled(t && t->GetRowCount() > 0);
  } else if (action == actDelMachine) {
    TWCMchnTableObj* m = hasRows ? Machines(false) : nullptr;
    done(pgcMain->ActivePage() == tbsMachine && m && m->GetRowCount() > 0 && grdMachine->DataSource());
  }
  TFrmTableObj::UpdateAction(action, handled);
}

// ---- Saving, adding and deleting work centres

bool TFrmWorkCenter::SaveChanges() {
  // Saving can move the task cursor, so the current task type is noted first and looked up again
  // afterwards.
  TWrkCentPrcsTskTblObj* t = Tasks(false);
  std::string task;
  if (t && t->GetRowCount() > 0) task = t->EditDataSet().FieldByName("TASKTYPE").AsString();
  const bool saved = TFrmTableObj::SaveChanges();
  // The task table is asked for anew, not taken from t, which dates from before the save.
  if (saved && !task.empty())
    if (TWrkCentPrcsTskTblObj* again = Tasks(false)) again->Locate("TASKTYPE", {base::Variant(task)});
  SetFactorFormats();
  // Formats and task binding are renewed even after a failed save.
  BindTaskPanel();
  return saved;
}

void TFrmWorkCenter::AddMainRow() {
  bool allow = true;
  // Appending leaves the current page, so the page has to pass its check first; if it fails, no
  // row is added.
  PageChanging(allow);
  if (!allow) return;
  TableObj().AppendRow();
  pgcMain->SetActivePage(tbsWCDetail);
  // Called directly, so the detail page is prepared for the new row even if it was already the
  // active page. This also enables the name box, which must happen before it can take the focus.
  PageChanged();
  if (edtWORKCENTERNAME->CanFocus()) edtWORKCENTERNAME->SetFocus();
}

void TFrmWorkCenter::DeleteMainRow() {
  core::TTableEditObj& obj = TableObj();
  if (!obj.EditDataSet().Active() || obj.GetRowCount() == 0) return;
  const std::string id = obj.EditDataSet().FieldByName("WORKCENTERNAME").AsString();
  // The use is counted afresh in the database and not read from the grid, whose number may be out
  // of date. The calculated column refers to the main table by MainAlias, so the query has to use
  // that same alias.
  double used = 0;
  core::SelectFloat("SELECT (" + obj.CalculatedColumns().TextOf("USEDCOUNT") + ") USEDCOUNT FROM WORKCENTER " +
                        obj.MainAlias + " WHERE " + obj.MainAlias + ".WORKCENTERNAME = " + core::SqlStr(id),
                    "USEDCOUNT", used);
  if (used > 0) {
    ui::WarningBox("Sorry - Work Center " + id + " cannot be deleted because it is begin used.");
    return;
  }
  TFrmTableObj::DeleteMainRow();
}

void TFrmWorkCenter::CreateOutputExclusions(base::TStringList& list) {
  TFrmTableObj::CreateOutputExclusions(list);
  list.Add("USEDCOUNT");
}

// ---- Processes and tasks

void TFrmWorkCenter::SetupHoursButtonClick() {
  TWrkCentPrcsTblObj* p = Processes(false);
  if (!p || p->GetRowCount() == 0) return;
  db::TDataSet& row = p->EditDataSet();
  // The dialog works on a copy; the row goes into edit mode after OK, and a cancel leaves it
  // untouched.
  double hours = row.FieldByName("SETUPHOURS").AsFloat();
  if (coreui::THrMinSecDeciHrDlg::ExecuteCaption(hours, "Setup Hours") != ui::mrOk) return;
  core::EditIfNotEditing(row);
  row.FieldByName("SETUPHOURS").SetAsFloat(hours);
}

void TFrmWorkCenter::HoursPerProcessButtonClick() {
  TWrkCentPrcsTblObj* p = Processes(false);
  if (!p || p->GetRowCount() == 0) return;
  // Reads and writes through the table object, not through the field as set-up hours do.
  double hours = p->GetHoursPerPart();
  if (coreui::THrMinSecDeciHrDlg::Execute(hours, "Hours/Process", 6) != ui::mrOk) return;
  p->SetHoursPerPart(hours);
}

void TFrmWorkCenter::AddTask() {
  TWrkCentPrcsTskTblObj* tasks = Tasks(true);
  if (!tasks) return;
  // Posts a task still being edited before the new one is appended.
  tasks->PostRow();
  // Counted before appending. With two tasks present the new Order is (2 + 1) * 10 = 30, stored as
  // 030. The padding keeps text order in step with number order.
  const int count = tasks->GetRowCount();
  tasks->AppendRow();
  BindTaskPanel();
  db::TDataSet& row = tasks->EditDataSet();
  core::EditIfNotEditing(row);
  row.FieldByName("TASKNO").SetAsString(coreui::TBomUtils::ZeroPadNumber((count + 1) * 10, 3));
  if (grdTask->CanFocus()) grdTask->SetFocus();
  // Puts the user in the Task column, the first thing to fill in, as Order is already set.
  if (ui::TGridColumn* c = grdTask->ColumnByFieldName("TASKTYPE")) grdTask->SetFocusedColumn(c);
}

void TFrmWorkCenter::AddTaskTemplate() {
  TTaskTemplate picked;
  // Nothing is added if no template was picked or if there is no process. The second test matters
  // because AddTask would then return silently and the lines below would have no task table.
  if (!PickTaskTemplate(picked) || !Tasks(true)) return;
  AddTask();
  db::TDataSet& row = Tasks(false)->EditDataSet();
  core::EditIfNotEditing(row);
  row.FieldByName("TASKTYPE").SetAsString(picked.Type);
  row.FieldByName("DESCRIPT").SetAsString(picked.Description);
  row.FieldByName("NOTES").SetAsString(picked.Notes);
}

// ---- Machines

bool TFrmWorkCenter::IsMachineScreenOpen() {
  // A machine's centre can be changed from either screen, so both may not be open together. The
  // warning is shown here, and the caller just has to stop.
  if (!IsTableObjScreenShowing<TFrmMachine>()) return false;
  const std::string caption = GetTableObjScreenCaption<TFrmMachine>();
  ui::WarningBox("Sorry - \rThe " + caption + " form is open." + "\r" + "Please close the " + caption +
                 " form before editing " + "Machines" + ".");
  return true;
}

void TFrmWorkCenter::AddMachine() {
  if (IsMachineScreenOpen()) return;
  TWCMchnTableObj* machines = Machines(true);
  if (!machines) return;
  const std::string centre = WorkCenters().EditDataSet().FieldByName("WORKCENTERNAME").AsString();
  if (!MachineLookup) MachineLookup = ui::Create<TFrmPopDrpMachWcFrm>(this);
  base::TStringList own;
  // Machines already in this centre are left out of the lookup.
  machines->ListActiveMachineIds(own);
  MachineLookup->SetExcludedMachines(own);
  MachineLookup->SetNotInWorkCentre(centre);
  if (MachineLookup->Popup() != ui::mrOk) return;
  // The old centre is read from the lookup, so it reflects moves made earlier in this session but
  // not yet saved.
  const std::string machine = MachineLookup->GetMachineId(), old = MachineLookup->GetWorkCentre();
  if (machine.empty()) return;
  // A machine without a centre is taken over without a question; one that belongs elsewhere needs
  // the user's consent.
  if (!base::Trim(old).empty() && old != centre) {
    if (ui::MessageDlg("Are you sure you want remove Machine '" + machine + "' from Work Center '" + old +
                           "' and add it to Work Center '" + centre + "'?",
                       ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
      return;
    WorkCenters().ReassignMachine(old, machine);
    // Fetched again because the reassignment works on the centres table, to which this machine
    // table belongs.
    machines = Machines(true);
  }
  machines->AppendRow();
  db::TDataSet& row = machines->EditDataSet();
  core::EditIfNotEditing(row);
  // The row gets copies of the lookup's values, so the grid can show the machine at once.
  row.FieldByName("MACHINESID").SetAsString(machine);
  row.FieldByName("DESCRIPT").SetAsString(MachineLookup->GetDescription());
  row.FieldByName("MCHN_ACTIVE").SetAsString(core::BoolToTFText(MachineLookup->GetActive()));
  row.FieldByName("UNIID").SetAsFloat(MachineLookup->GetUniId());
  machines->PostRow();
  // Tells the lookup about the move, so that it lists the machine under this centre when opened
  // again before saving.
  MachineLookup->SetPendingWorkCentre(machine, centre);
}

void TFrmWorkCenter::DeleteMachine() {
  if (IsMachineScreenOpen()) return;
  TWCMchnTableObj* machines = Machines(false);
  if (!machines || machines->GetRowCount() == 0) return;
  // Copied before the delete, because the name is still needed afterwards for the lookup.
  const std::string machine = machines->EditDataSet().FieldByName("MACHINESID").AsString();
  const std::string centre = WorkCenters().EditDataSet().FieldByName("WORKCENTERNAME").AsString();
  // A row that was never saved, or has no machine yet, is dropped without a question and without
  // touching the processes.
  const bool isNew = machines->GetUpdateState() == core::rusInserted || base::Trim(machine).empty();
  if (!isNew) {
    // Created if needed, so that processes using the machine are found even when their page has
    // not been opened.
    TWrkCentPrcsTblObj* processes = Processes(true);
    const bool onProcesses = processes && processes->HasMachine(machine);
    const std::string question = "Are you sure you want to remove Machine '" + machine + "' from " + SingularName +
                                 " '" + centre + "'" +
                                 (onProcesses ? " and remove all occurrences in " + tbsProcess->Caption() + "?" : "?");
    if (ui::MessageDlg(question, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    // Cleared before the machine row goes, so no process of this centre keeps a machine the centre
    // no longer has.
    if (onProcesses) processes->ClearMachine(machine);
  }
  machines->DeleteRow();
  // The empty centre is stored as NULL, so the lookup shows the machine as belonging to no centre.
  if (MachineLookup) MachineLookup->SetPendingWorkCentre(machine, "");
}

}  // namespace bom
