/*
 * Shows where a work centre or subcontractor is used in BOM sequences, and offers a plain modal
 * grid for other queries. Load opens the centre and its processes, copies the processes into a
 * memory table headed by an extra row for all of them, and ends in RefreshWhereUsed, which the
 * process box and the check box call too. That method rebuilds the query text from the current
 * choices and creates the grid columns on its first run. The shared base holds layout and control
 * flow; the two kinds supply SQL, columns and captions.
 */
#include "areas/bom/workcentres/wc_where_used.h"

#include <algorithm>

#include "areas/bom/editor/bom_form.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_utils.h"
#include "core/ui/bom/bom_images.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace bom {

using coreui::TBomUtils;

namespace {

constexpr ui::TColor kWhereUsedHeaderColor = static_cast<ui::TColor>(15330541);

// The box comes back unbound: the caller still has to give it a data source and a field.
ui::TDBEdit* HeaderEdit(ui::TForm* owner, ui::TWinControl* parent, const std::string& name, int left, int width) {
  auto* e = ui::Create<ui::TDBEdit>(owner);
  e->SetName(name);
  e->SetParent(parent);
  e->SetBounds(left, 6, width, 24);
  e->SetReadOnly(true);
  e->SetColor(kWhereUsedHeaderColor);
  return e;
}

ui::TDBCheckBox* HeaderCheck(ui::TForm* owner, ui::TWinControl* parent, const std::string& name, int left) {
  auto* c = ui::Create<ui::TDBCheckBox>(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(left, 8, 70, 20);
  c->SetCaption("Active");
  c->SetReadOnly(true);
  return c;
}

}  // namespace

// Does just the work that needs no derived class. The process SQL comes from a pure virtual
// method, which cannot be called from here, so it waits for AfterConstruction.
TFrmWCPrcsWhrUsd::TFrmWCPrcsWhrUsd(ui::TComponent* owner)
    : ui::TForm(owner), qryWorkCentre("qryWorkCentre"), qryProcess("qryProcess"), qryWhereUsed("qryWhereUsed") {
  SetName("FrmWCPrcsWhrUsd");
  SetBounds(0, 0, 800, 500);
  for (db::TQuery* q : {&qryWorkCentre, &qryProcess, &qryWhereUsed}) q->SetDatabase(core::TDMVyx::GetJobDatabase());
  // The parameter is filled in by Load, which sets the same name on qryProcess as well.
  qryWorkCentre.SQL =
      "SELECT W.WORKCENTERNAME, W.DESCRIPT, W.WC_ACTIVE, W.ISOUTSIDE FROM WORKCENTER W WHERE W.WORKCENTERNAME = "
      ":WORKCENTERNAME";
  dsWorkCentre.SetDataSet(&qryWorkCentre);
  dsProcessList.SetDataSet(&mdProcessList);
  dsWhereUsed.SetDataSet(&qryWhereUsed);
  BuildLayout();
}

// The queries are closed while the data sources that point at them still exist; the members go
// after this body.
TFrmWCPrcsWhrUsd::~TFrmWCPrcsWhrUsd() {
  for (db::TQuery* q : {&qryWorkCentre, &qryProcess, &qryWhereUsed}) q->Close();
}

// The object is complete by now, so the virtual InitForm reaches the derived class.
void TFrmWCPrcsWhrUsd::AfterConstruction() {
  ui::TForm::AfterConstruction();
  InitForm();
}

void TFrmWCPrcsWhrUsd::BuildLayout() {
  pnlWorkCentre = coreui::MakePanel(this, this, "pnlWorkCentre", ui::TAlign::alTop, 36);
  lblWorkCentre = coreui::MakeLabel(this, pnlWorkCentre, "lblWorkCentre", "Work Center ID", 8, 10, 100);
  edtWorkCentre = HeaderEdit(this, pnlWorkCentre, "edtWorkCentre", 112, 140);
  edtWorkCentreDescr = HeaderEdit(this, pnlWorkCentre, "edtWorkCentreDescr", 260, 300);
  chkWorkCentreActive = HeaderCheck(this, pnlWorkCentre, "chkWorkCentreActive", 570);
  edtWorkCentre->SetDataSource(&dsWorkCentre);
  edtWorkCentre->SetDataField("WORKCENTERNAME");
  edtWorkCentreDescr->SetDataSource(&dsWorkCentre);
  edtWorkCentreDescr->SetDataField("DESCRIPT");
  chkWorkCentreActive->SetDataSource(&dsWorkCentre);
  chkWorkCentreActive->SetDataField("WC_ACTIVE");

  pnlProcess = coreui::MakePanel(this, this, "pnlProcess", ui::TAlign::alTop, 36);
  lblProcess = coreui::MakeLabel(this, pnlProcess, "lblProcess", "Process", 8, 10, 100);
  cbxProcessID = ui::Create<ui::TDBLookupComboBox>(this);
  cbxProcessID->SetName("cbxProcessID");
  cbxProcessID->SetParent(pnlProcess);
  cbxProcessID->SetBounds(112, 6, 140, 24);
  cbxProcessID->KeyField = "PROCESS_ID";
  cbxProcessID->ListField = "PROCESS_ID";
  cbxProcessID->SetListSource(&dsProcessList);
  // Both events may fire for one pick. A second refresh gives the same result, since
  // RefreshWhereUsed reads the choice from the controls each time.
  cbxProcessID->OnCloseUp = [this](ui::TComponent*) { RefreshWhereUsed(); };
  cbxProcessID->OnSelect = [this](ui::TComponent*) { RefreshWhereUsed(); };
  edtProcessDescr = HeaderEdit(this, pnlProcess, "edtProcessDescr", 260, 300);
  edtProcessDescr->SetDataSource(&dsProcessList);
  edtProcessDescr->SetDataField("PROCESS_DESCR");
  chkProcessActive = HeaderCheck(this, pnlProcess, "chkProcessActive", 570);
  chkProcessActive->SetDataSource(&dsProcessList);
  chkProcessActive->SetDataField("PROCESS_ACTIVE");

  grdPrcs = ui::Create<ui::TDBGrid>(this);
  grdPrcs->SetName("grdPrcs");
  grdPrcs->SetParent(this);
  grdPrcs->SetAlign(ui::TAlign::alTop);
  grdPrcs->ReadOnly = true;
  // Starts collapsed; RefreshWhereUsed gives it room once a single process is chosen.
  grdPrcs->SetHeight(1);

  pnlWhereUsed = coreui::MakePanel(this, this, "pnlWhereUsed", ui::TAlign::alTop, 32);
  lblWhereUsed = coreui::MakeLabel(this, pnlWhereUsed, "lblWhereUsed", "  Where Used", 8, 8, 90);
  chxDefMethodsOnly = ui::Create<ui::TCheckBox>(this);
  chxDefMethodsOnly->SetName("chxDefMethodsOnly");
  chxDefMethodsOnly->SetParent(pnlWhereUsed);
  chxDefMethodsOnly->SetCaption("&Current Revisions Only");
  chxDefMethodsOnly->SetHint("Only Include Current Revisions in Where Used Grid");
  chxDefMethodsOnly->SetBounds(110, 6, 180, 20);
  // Ticked before OnClick is assigned, so setting the default cannot start a refresh while the
  // layout is still being built.
  chxDefMethodsOnly->SetChecked(true);
  chxDefMethodsOnly->OnClick = [this](ui::TComponent*) { RefreshWhereUsed(); };
  btnDrill = coreui::MakeButton(this, pnlWhereUsed, "btnDrill", "&Drill", "Drill to BOM Sequence", 300, 4);
  btnDrill->OnClick = [this](ui::TComponent*) { DrillBomStage(); };
  btnOutput = coreui::MakeButton(this, pnlWhereUsed, "btnOutput", "Out&put", "Output Where Used Grid", 390, 4);
  // The grid is created further down. The handler reads the member when clicked, not now, so the
  // order does not matter.
  btnOutput->OnClick = [this](ui::TComponent*) { coreui::TFrmGridOutput::ExecuteGrid(grdWhrUsd); };

  grdWhrUsd = ui::Create<ui::TDBGrid>(this);
  grdWhrUsd->SetName("grdWhrUsd");
  grdWhrUsd->SetParent(this);
  grdWhrUsd->SetAlign(ui::TAlign::alClient);
  grdWhrUsd->ReadOnly = true;
  grdWhrUsd->OnDblClick = [this](ui::TComponent*) {
    ui::TGridColumn* column = grdWhrUsd->FocusedColumn();
    if (column && column->FieldName() == "PITEMCODE") DrillBomStage();
  };
  // A hand over the parent items shows where a double click leads.
  grdWhrUsd->OnMouseMove = [this](ui::TComponent*, ui::TShiftState, int x, int y) {
    // CellAt needs a place for the row as well, though the column alone decides the cursor.
    int row = -1;
    ui::TGridColumn* column = nullptr;
    const bool onParent = grdWhrUsd->CellAt(x, y, row, column) && column && column->FieldName() == "PITEMCODE";
    grdWhrUsd->SetCursor(onParent ? ui::crHandPoint : ui::crDefault);
  };
  // Hiding instead of freeing keeps the shared instance alive, so the next ShowWhereUsed reuses
  // this form with its columns already made.
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caHide; };
}

// Load opens qryProcess with this text, so an override has to call this version too.
void TFrmWCPrcsWhrUsd::InitForm() {
  core::TSelectBuilder builder;
  qryProcess.SQL = BuildProcessSelect(builder);
}

// Points the screen at another centre. A blank processId selects the row for all processes; any
// other text is used as given, untrimmed.
void TFrmWCPrcsWhrUsd::Load(const std::string& workCentre, const std::string& processId) {
  // Filling the list and setting the key can fire the combo's events. Until the flag drops,
  // RefreshWhereUsed returns at once, so no query runs on half-loaded data.
  loading_ = true;
  WorkCentre = workCentre;
  for (db::TQuery* q : {&qryWorkCentre, &qryProcess}) {
    // Closed first so that reopening fetches the rows of the new centre.
    q->Close();
    q->ParamByName("WORKCENTERNAME").SetAsString(workCentre);
    q->Open();
  }
  mdProcessList.Close();
  // The memory table takes its fields from the open query, so qryProcess must be open before this
  // point.
  mdProcessList.CopyStructure(qryProcess);
  mdProcessList.CreateDataSet();
  // Appended before the real processes so that it heads the list. Nothing but its PROCESS_ID is
  // set, which leaves the description and active boxes without a value.
  mdProcessList.Append();
  mdProcessList.FieldByName("PROCESS_ID").SetAsString(kAllProcesses);
  mdProcessList.Post();
  core::TDMVyx::AppendDataSetRows(mdProcessList, qryProcess);
  cbxProcessID->RefreshList();
  const std::string chosen = base::Trim(processId).empty() ? std::string(kAllProcesses) : processId;
  cbxProcessID->SetKeyValue(base::Variant(chosen));
  // Has to drop before the call below, which would otherwise do nothing.
  loading_ = false;
  RefreshWhereUsed();
}

// Gives an empty string both for a cleared box and for the row of all processes, so callers have
// one value to test for no single process.
std::string TFrmWCPrcsWhrUsd::SelectedProcess() {
  const std::string key = cbxProcessID->KeyValue().IsNullOrEmpty() ? std::string() : cbxProcessID->KeyValue().AsString();
  return key == kAllProcesses ? std::string() : key;
}

void TFrmWCPrcsWhrUsd::RefreshWhereUsed() {
  if (loading_) return;
  const std::string process = SelectedProcess();
  // Moves the list to the chosen row, because the description box, the active box and grdPrcs are
  // bound to this table and not to the combo.
  if (mdProcessList.Active())
    mdProcessList.Locate("PROCESS_ID", base::Variant(process.empty() ? std::string(kAllProcesses) : process));
  if (process.empty()) {
    grdPrcs->SetHeight(1);
    grdPrcs->SetVisible(false);
  } else {
    grdPrcs->SetVisible(true);
    // Room for the header and one row: with a header of 20 and a row of 18 the height is 42.
    grdPrcs->SetHeight(grdPrcs->HeaderHeight + grdPrcs->RowHeight + 4);
  }
  qryWhereUsed.Close();
  // Centre, process and the check box go into the builder as values, so any change of choice needs
  // new text and a reopened query.
  qryWhereUsed.SQL = BuildWhereUsedSelect(WorkCentre, process, chxDefMethodsOnly->Checked());
  qryWhereUsed.Open();
  // Runs once, on the first refresh, when the open query can supply its fields. Later refreshes
  // keep the columns, so the SQL has to return the same fields whatever the filter is.
  if (grdWhrUsd->ColumnCount() == 0) {
    coreui::TGridColDefs defs;
    DefineWhereUsedColumns(defs);
    defs.ApplyToGrid(&qryWhereUsed, *grdWhrUsd);
    grdWhrUsd->SetDataSource(&dsWhereUsed);
    ui::TImageList* images = &coreui::TBomImages::GetImageList();
    if (ui::TGridColumn* parent = grdWhrUsd->ColumnByFieldName("PITEMCODE")) {
      parent->Images = images;
      // Every parent cell gets the same picture, whatever the row holds.
      parent->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
        info.ImageIndex = coreui::TBomImages::ImageIndexOf(coreui::TBomImageKind::BOMBOMBMP);
      };
    }
    if (ui::TGridColumn* status = grdWhrUsd->ColumnByFieldName("METH_STAT_CUR_DESCR")) {
      status->Images = images;
      status->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
        // The picture number travels in a field of the row itself. A null becomes -1 here and is
        // not converted to a number.
        const base::Variant index = info.ValueOf("METH_STAT_CUR_BOMIDX");
        info.ImageIndex = index.IsNullOrEmpty() ? -1 : index.AsInteger();
      };
    }
    coreui::TGridColDefs processDefs;
    DefineProcessColumns(processDefs);
    processDefs.ApplyToGrid(&mdProcessList, *grdPrcs);
    grdPrcs->SetDataSource(&dsProcessList);
  }
  // Follows the column set-up, since on the first run the column does not exist any earlier.
  ShowRevisionColumn();
}

// With current revisions only, the status column is hidden; it returns when other revisions may be
// listed. A query without that column is left alone.
void TFrmWCPrcsWhrUsd::ShowRevisionColumn() {
  if (ui::TGridColumn* status = grdWhrUsd->ColumnByFieldName("METH_STAT_CUR_DESCR"))
    status->SetVisible(!chxDefMethodsOnly->Checked());
}

bool TFrmWCPrcsWhrUsd::CanDrill() { return qryWhereUsed.Active() && !qryWhereUsed.IsEmpty(); }

// Returns false without opening anything when there is no current row. The where-used SQL of
// either kind must deliver STAGEUID and BOMMNO for this.
bool TFrmWCPrcsWhrUsd::DrillBomStage() {
  if (!CanDrill()) return false;
  return TFrmBOMPersist::ShowBomStage(qryWhereUsed.FieldByName("STAGEUID").AsFloat(),
                                      qryWhereUsed.FieldByName("BOMMNO").AsFloat());
}

// ---- The two kinds

namespace {

// The columns both kinds share; each kind appends its own stage columns after these.
void AddProcessHeadColumns(coreui::TGridColDefs& defs) {
  defs.KeyFieldName = "PROCESS_ID";
  defs.AddColumn("PROCESS_ID", "Process");
  defs.AddColumn("PROCESS_DESCR", "Description");
}

}  // namespace

// Runs after the base constructor and replaces the general form name given there.
void TFrmWkCntPrcsWhrUsd::InitForm() {
  TFrmWCPrcsWhrUsd::InitForm();
  SetName("FrmWkCntPrcsWhrUsd");
  SetCaption("Work Center Process Where Used");
  // Limits the width to the screen: 950 on a screen 1920 wide, 800 on one 800 wide.
  SetWidth(std::min(950, ui::Screen().Width));
  lblWorkCentre->SetCaption("Work Center ID");
  grdWhrUsd->AddBand("Where Used Work Center");
}

std::string TFrmWkCntPrcsWhrUsd::BuildProcessSelect(core::TSelectBuilder& builder) {
  return TBomUtils::BuildWorkCenterProcessSql("W", "P", builder);
}

// The builder lives for this call alone; the text is returned as a string and needs nothing from
// it afterwards.
std::string TFrmWkCntPrcsWhrUsd::BuildWhereUsedSelect(const std::string& workCentre, const std::string& processId,
                                                      bool currentOnly) {
  core::TSelectBuilder builder;
  return TBomUtils::BuildInHouseStageUsageSql(builder, "BL", "BM", "BS", workCentre, processId, 0, currentOnly);
}

void TFrmWkCntPrcsWhrUsd::DefineWhereUsedColumns(coreui::TGridColDefs& defs) {
  TBomUtils::AddInHouseStageUsageColumns(defs);
}

void TFrmWkCntPrcsWhrUsd::DefineProcessColumns(coreui::TGridColDefs& defs) {
  AddProcessHeadColumns(defs);
  TBomUtils::AddInHouseStageColumns(defs);
}

// Sets no width, so this kind keeps the 800 of the shared constructor.
void TFrmSubConPrcsWhrUsd::InitForm() {
  TFrmWCPrcsWhrUsd::InitForm();
  SetName("FrmSubConPrcsWhrUsd");
  SetCaption("Subcontractor Process Where Used");
  lblWorkCentre->SetCaption("Subcontractor");
  grdWhrUsd->AddBand("Where Used Subcontractor");
}

std::string TFrmSubConPrcsWhrUsd::BuildProcessSelect(core::TSelectBuilder& builder) {
  return TBomUtils::BuildSubconProcessSql("W", "P", builder);
}

std::string TFrmSubConPrcsWhrUsd::BuildWhereUsedSelect(const std::string& workCentre, const std::string& processId,
                                                       bool currentOnly) {
  core::TSelectBuilder builder;
  return TBomUtils::BuildSubconStageUsageSql(builder, "BL", "BM", "BS", workCentre, processId, 0, currentOnly);
}

void TFrmSubConPrcsWhrUsd::DefineWhereUsedColumns(coreui::TGridColDefs& defs) {
  TBomUtils::AddSubconStageUsageColumns(defs);
}

void TFrmSubConPrcsWhrUsd::DefineProcessColumns(coreui::TGridColDefs& defs) {
  AddProcessHeadColumns(defs);
  TBomUtils::AddSubconStageColumns(defs);
}

// ---- TfrmGridLookup

TfrmGridLookup::TfrmGridLookup(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmGridLookup");
  SetBounds(0, 0, 600, 400);
  SetPosition(ui::TPosition::poScreenCenter);
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnOutput = coreui::MakeButton(this, pnlButtons, "btnOutput", "&Output", "", 8, 8);
  btnClose = coreui::MakeButton(this, pnlButtons, "btnClose", "&Close", "", 100, 8);
  // In a modal form a button with a modal result ends ShowModal, so Close needs no handler of its
  // own.
  btnClose->SetModalResult(ui::mrCancel);
  btnClose->SetCancel(true);
  grdLookup = ui::Create<ui::TDBGrid>(this);
  grdLookup->SetName("grdLookup");
  grdLookup->SetParent(this);
  grdLookup->SetAlign(ui::TAlign::alClient);
  grdLookup->ReadOnly = true;
  btnOutput->OnClick = [this](ui::TComponent*) { coreui::TFrmGridOutput::ExecuteGrid(grdLookup); };
}

// Replaces all columns. The data set must already be in dsLookup, because names and types are
// looked up there; without one, no column is made. An item such as QTY;"Qty Used"; gives field QTY
// the caption Qty Used, without the quotes.
void TfrmGridLookup::BuildColumns(const std::string& columnList) {
  grdLookup->ClearColumns();
  db::TDataSet* data = dsLookup.DataSet();
  // Items end at commas only: a caption keeps its blanks, quoted or not.
  base::TStringList items;
  items.SetStrictDelimiter(true);
  items.SetDelimiter(',');
  items.SetDelimitedText(columnList);
  for (int i = 0; i < items.Count(); ++i) {
    const std::string field = core::TVyxUtils::GetDelimitedField(items[i], 1);
    const std::string caption = base::DequotedStr(core::TVyxUtils::GetDelimitedField(items[i], 2), '"');
    db::TField* f = data ? data->FindField(field) : nullptr;
    if (!f) continue;  // a field the query lacks has no column
    ui::TGridColumn* column = grdLookup->CreateColumn(field, caption);
    switch (f->DataType()) {
      case db::TFieldType::ftBoolean:
        column->Kind = ui::TColumnKind::ckCheck;
        break;
      case db::TFieldType::ftDate:
      case db::TFieldType::ftDateTime:
        column->Kind = ui::TColumnKind::ckDate;
        break;
      case db::TFieldType::ftMemo:
        column->Kind = ui::TColumnKind::ckMemo;
        break;
      default:
        break;
    }
    // Numbers are aligned right to line up their digits; other types keep the column's own
    // alignment.
    if (f->DataType() == db::TFieldType::ftInteger || f->DataType() == db::TFieldType::ftFloat ||
        f->DataType() == db::TFieldType::ftLargeint || f->DataType() == db::TFieldType::ftCurrency)
      column->Alignment = ui::TAlignment::taRightJustify;
    column->HeaderAlignment = column->Alignment;
    column->ReadOnly = true;
  }
  grdLookup->BestFitAll();
}

// Borrows the caller's data set for the length of the modal call and frees the form on return.
ui::TModalResult TfrmGridLookup::ShowQuery(db::TDataSet& query, const std::string& columnList,
                                           const std::string& caption, int width) {
  ui::TOwned<TfrmGridLookup> form(ui::Create<TfrmGridLookup>(&ui::Application()));
  form->SetCaption(caption);
  form->grdLookup->AddBand(caption);
  form->dsLookup.SetDataSet(&query);
  // Has to come after SetDataSet, since BuildColumns skips fields it cannot find.
  form->BuildColumns(columnList);
  form->grdLookup->SetDataSource(&form->dsLookup);
  // Zero or a negative width keeps the default size. Otherwise the form is centred again for its
  // new width: 800 on a screen of 1920 gives a left edge of 960 - 400 = 560.
  if (width > 0) {
    form->SetWidth(width);
    form->SetLeft(ui::Screen().Width / 2 - width / 2);
  }
  return form->ShowModal();
}

}  // namespace bom
