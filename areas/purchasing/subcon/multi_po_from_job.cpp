/*
 * Shows subcontracting candidates in a grid and turns the tagged ones into purchase orders. Rows
 * is the working copy: LoadCandidates reads it, FillGrid copies it into the memory dataset, and an
 * edit travels back from the field's OnValidate through ApplyEdit into the row, under the rules of
 * the SetSubcon functions. The loading_ flag mutes that path and the reloading while Setup,
 * FillGrid and ApplyEdit set values themselves. ShowMultiPOFromJob checks the job, creates the
 * form and calls Setup, which does the first load. Conversion works on Rows, not on the dataset.
 */
#include "areas/purchasing/subcon/multi_po_from_job.h"

#include <memory>

#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/ui/grid/grid_layout_file.h"
#include "core/ui/icons/glyph_raster.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

namespace {

// One entry serves twice: the constructor makes a dataset field from it and then sets up the grid
// column of the same name.
struct TColumnDef {
  const char* field;
  const char* caption;
  db::TFieldType type;
  bool editable;
};

// NOTES is missing here because it is a memo, added to the dataset separately and edited below the
// grid. A new field also needs a line in FillGrid, and a branch in ApplyEdit if it is editable, or
// its edits never reach Rows.
const TColumnDef kColumns[] = {
    {"sorder", "Convert", db::TFieldType::ftString, true},     {"JobNo", "Job No.", db::TFieldType::ftString, false},
    {"MATERIAL", "Material", db::TFieldType::ftString, false},
    {"Stageid", "Sequence", db::TFieldType::ftString, false},  {"SEQSTATUS", "Seq Status", db::TFieldType::ftString, false},
    {"JOBDETNO", "Job Line No", db::TFieldType::ftFloat, false}, {"refid", "Reference ID", db::TFieldType::ftString, false},
    {"descript", "Description", db::TFieldType::ftString, true}, {"qty", "Qty", db::TFieldType::ftFloat, false},
    {"unit", "UM", db::TFieldType::ftString, false},           {"unitcost", "Est Cost", db::TFieldType::ftFloat, true},
    {"SUPPPRICE", "Supp Price", db::TFieldType::ftFloat, true}, {"SUPPUOM", "Supp UM", db::TFieldType::ftString, true},
    {"SUPPMULTIPLIER", "Multiplier", db::TFieldType::ftFloat, true},
    {"DAYSTONEXT", "DaysToNext", db::TFieldType::ftFloat, false}, {"DUEDATE", "PO Due Date", db::TFieldType::ftDate, true},
    {"suppname", "Supplier", db::TFieldType::ftString, false},
    {"stardate", "Job Start", db::TFieldType::ftDate, false},   {"types", "Type", db::TFieldType::ftString, false},
    {"LINETYPE", "Line Type", db::TFieldType::ftString, false}, {"ISSUESTATUS", "Issue Status", db::TFieldType::ftInteger, false},
};
// Kept for the screen's rules, not shown.
const char* const kHiddenColumns[] = {"stardate", "types", "LINETYPE", "ISSUESTATUS"};
// Painted in the read-only colour. The list is kept apart from the editable flags above, so a
// column that changes there must be changed here too. The supplier column is read-only but left
// out, since its lookup button still changes it.
const char* const kFixedColumns[] = {"JobNo", "Stageid", "refid", "qty", "SEQSTATUS", "JOBDETNO", "unit", "DAYSTONEXT", "MATERIAL"};
const char* const kSupplierPriceColumns[] = {"SUPPPRICE", "SUPPUOM", "SUPPMULTIPLIER"};

// The issue status of the stage's material as the "Material" column names it.
std::string MaterialText(int status) {
  // Indexed by the issue status, in the same order as the pictures of MaterialStatusImages: 0
  // gives "N/A" and 3 gives "All". An unknown status, held as -1, gives an empty text.
  static const char* kTexts[] = {"N/A", "None", "Some", "All"};
  return status >= 0 && status <= 3 ? kTexts[status] : "";
}

bool IsOneOf(const std::string& field, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (field == n) return true;
  return false;
}

}  // namespace

// The pictures of the material issue status, by status: none needed, none issued, some, all.
ui::TImageList& MaterialStatusImages() {
  using coreui::Rgb;
  // Static because the grid column keeps a pointer to the list, which must outlive the call.
  static std::unique_ptr<ui::TImageList> list;
  return coreui::GlyphList(list, 4, [](int status) {
    const coreui::TRgba ink = Rgb(0x303030), white = Rgb(0xFFFFFF);
    coreui::TGlyphRaster r;
    switch (status) {
      case 0:  // nothing to issue: a grey dash
        r.Box(1, 1, 14, 14, Rgb(0xD8D8D8), Rgb(0x909090));
        r.Fill(4, 7, 11, 8, Rgb(0x707070));
        break;
      case 1:  // none issued: a red box
        r.Box(1, 1, 14, 14, Rgb(0xD03A3A), ink);
        r.Fill(4, 7, 11, 8, white);
        break;
      case 2:  // some: half filled
        r.Box(1, 1, 14, 14, white, ink);
        r.Fill(2, 8, 13, 13, Rgb(0xE8B820));
        break;
      default:  // all: a green tick
        r.Box(1, 1, 14, 14, Rgb(0x2E9445), ink);
        // The tick is drawn twice, the second time one pixel lower, which makes its strokes two
        // pixels thick: from 4,7 by 6,9 to 11,4, then from 4,8 by 6,10 to 11,5.
        for (int d = 0; d < 2; ++d) r.Line(4, 7 + d, 6, 9 + d, white), r.Line(6, 9 + d, 11, 4 + d, white);
        break;
    }
    return r;
  });
}

TfrmMultiPOfromJob::TfrmMultiPOfromJob(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmMultiPOfromJob");
  SetCaption("Job Subcontracting");
  SetBounds(0, 0, 1100, 560);
  auto* top = coreui::MakePanel(this, this, "pnlJob", ui::TAlign::alTop, 34);
  rbOneJob = ui::Create<ui::TRadioButton>(this);
  rbOneJob->SetName("rbOneJob");
  rbOneJob->SetParent(top);
  rbOneJob->SetCaption("One Job");
  rbOneJob->SetBounds(8, 8, 80, 20);
  rbAllJobs = ui::Create<ui::TRadioButton>(this);
  rbAllJobs->SetName("rbAllJobs");
  rbAllJobs->SetParent(top);
  rbAllJobs->SetCaption("All Jobs");
  rbAllJobs->SetBounds(96, 8, 80, 20);
  edtJobNo = ui::Create<ui::TButtonEdit>(this);
  edtJobNo->SetName("edtJobNo");
  edtJobNo->SetParent(top);
  edtJobNo->SetBounds(190, 6, 120, 22);
  edtJobNo->OnButtonClick = [this](ui::TComponent*, int) { JobLookupClick(); };
  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 36);
  btnSelectReady = coreui::MakeButton(this, buttons, "btnSelectReady", "&Select Ready", "", 8, 6, 100);
  btnConvertPrint = coreui::MakeButton(this, buttons, "btnConvertPrint", "Convert && &Print", "", 770, 6, 104);
  btnConvert = coreui::MakeButton(this, buttons, "btnConvert", "&Convert", "", 880, 6);
  btnClose = coreui::MakeButton(this, buttons, "btnClose", "C&lose", "", 972, 6);
  mtLines = std::make_unique<db::TMemData>("mtLines");
  for (const TColumnDef& c : kColumns) mtLines->FieldDefs.Add(c.field, c.type, c.type == db::TFieldType::ftString ? 60 : 0);
  mtLines->FieldDefs.Add("NOTES", db::TFieldType::ftMemo);
  // The field definitions must be complete before this call creates the dataset, and the fields
  // must exist before the grid and the OnValidate loop below ask for them.
  mtLines->CreateDataSet();
  dsLines = std::make_unique<db::TDataSource>();
  dsLines->SetDataSet(mtLines.get());
  memNotes = ui::Create<ui::TDBMemo>(this);
  memNotes->SetName("memNotes");
  memNotes->SetParent(this);
  memNotes->SetAlign(ui::TAlign::alBottom);
  memNotes->SetDataSource(dsLines.get());
  memNotes->SetDataField("NOTES");
  grdLines = ui::Create<ui::TDBGrid>(this);
  grdLines->SetName("grdLines");
  grdLines->SetParent(this);
  grdLines->SetAlign(ui::TAlign::alClient);
  grdLines->SetDataSource(dsLines.get());
  for (const TColumnDef& c : kColumns)
    if (ui::TGridColumn* column = grdLines->ColumnByFieldName(c.field)) {
      column->SetCaption(c.caption);
      column->ReadOnly = !c.editable;
    }
  if (ui::TGridColumn* convert = grdLines->ColumnByFieldName("sorder")) convert->Kind = ui::TColumnKind::ckCheck;
  if (ui::TGridColumn* notes = grdLines->ColumnByFieldName("NOTES")) notes->SetVisible(false);
  for (const char* hidden : kHiddenColumns) grdLines->ColumnByFieldName(hidden)->SetVisible(false);
  core::ApplyUnitCostFormat(grdLines->ColumnByFieldName("unitcost"));
  core::ApplyUnitCostFormat(grdLines->ColumnByFieldName("SUPPPRICE"));
  grdLines->ColumnByFieldName("SUPPMULTIPLIER")->DisplayFormat = "0.000000";
  // Colours only; the refusal of edits is the work of ReadOnly, OnEditing and ApplyEdit. The row's
  // line type comes from the hidden LINETYPE column, which is why that column stays in the grid.
  grdLines->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    const std::string field = info.Column->FieldName();
    for (const char* fixed : kFixedColumns)
      if (field == fixed) info.Color = core::TVyxUtils::ReadOnlyColor;
    for (const char* price : kSupplierPriceColumns)
      if (field == price && info.ValueOf("LINETYPE").AsString() == "Descriptor") info.Color = core::TVyxUtils::ReadOnlyColor;
  };
  ui::TGridColumn* material = grdLines->ColumnByFieldName("MATERIAL");
  material->Images = &MaterialStatusImages();
  material->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    const base::Variant status = info.ValueOf("ISSUESTATUS");
    // -1 draws no picture, for a line whose material status is unknown; 0 is a real status with a
    // picture of its own.
    info.ImageIndex = status.IsNull() ? -1 : status.AsInteger();
  };
  grdLines->OnMouseMove = [this](ui::TComponent*, ui::TShiftState, int x, int y) {
    grdLines->SetCursor(MaterialCellAt(x, y) ? ui::crHandPoint : ui::crDefault);
  };
  grdLines->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton button, ui::TShiftState, int x, int y) {
    if (button == ui::TMouseButton::mbLeft && MaterialCellAt(x, y)) MaterialClick();
  };
  // Only the subcontracted sequence's own price columns take edits, and only on its rows.
  grdLines->OnEditing = [this](ui::TDBGrid&, ui::TGridColumn* column, bool& allow) {
    // The empty test comes before CurrentRow, which throws when no row matches. ApplyEdit repeats
    // the FreeformSubcon test, so a value that arrives without the cell editor is refused as well.
    if (column && IsOneOf(column->FieldName(), {"SUPPPRICE", "SUPPUOM", "SUPPMULTIPLIER"}) && !mtLines->IsEmpty())
      allow = CurrentRow().FreeformSubcon();
  };
  ui::TGridColumn* supplier = grdLines->ColumnByFieldName("suppname");
  supplier->Buttons.push_back({});
  SupplierLookup = ui::Create<coreui::TPopDrpSuppSrcItmLook>(this);
  supplier->OnButtonClick = [this](ui::TGridColumn&, int) { SupplierButtonClick(); };
  // Hooked to the fields rather than to the grid, so the notes memo and the supplier lookup pass
  // through ApplyEdit just as typed cells do.
  for (int i = 0; i < mtLines->FieldCount(); ++i)
    mtLines->Fields(i).OnValidate = [this](db::TField& f) { ApplyEdit(f); };
  rbOneJob->OnClick = [this](ui::TComponent*) {
    edtJobNo->SetVisible(true);
    LoadCandidates();
  };
  rbAllJobs->OnClick = [this](ui::TComponent*) {
    edtJobNo->SetVisible(false);
    LoadCandidates();
  };
  // A change of the text queries again at once, so a half-typed number simply shows no lines until
  // it matches a job.
  edtJobNo->OnChange = [this](ui::TComponent*) { LoadCandidates(); };
  btnConvert->OnClick = [this](ui::TComponent*) { btnConvertClick(false); };
  btnConvertPrint->OnClick = [this](ui::TComponent*) { btnConvertClick(true); };
  btnSelectReady->OnClick = [this](ui::TComponent*) { btnSelectReadyClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { coreui::SaveGridLayout(*this); };
  core::TSysDefUtils::ApplyWindowState("SCREENJOBSUBCON", *this);
  coreui::LoadGridLayout(*this);
}

// The controls belong to the form and are freed by its base class, after the members dsLines and
// mtLines are gone. They are detached here so that they don't reach for a destroyed data source.
TfrmMultiPOfromJob::~TfrmMultiPOfromJob() {
  grdLines->SetDataSource(nullptr);
  memNotes->SetDataSource(nullptr);
}

// An empty number selects all jobs. Checking the buttons and setting the text can fire their
// handlers, each of which loads; loading_ holds those back so that the candidates are queried
// once, at the end.
void TfrmMultiPOfromJob::Setup(const std::string& jobNo) {
  loading_ = true;
  const bool one = !jobNo.empty();
  rbOneJob->SetChecked(one);
  rbAllJobs->SetChecked(!one);
  edtJobNo->SetText(jobNo);
  edtJobNo->SetVisible(one);
  loading_ = false;
  LoadCandidates();
}

void TfrmMultiPOfromJob::LoadCandidates() {
  if (loading_) return;
  // The number is passed even when "All Jobs" is chosen, where the loader ignores it. The result
  // replaces Rows, so tags and edits not yet written back give way to what the database holds.
  Rows = LoadSubconCandidates(edtJobNo->Text(), rbOneJob->Checked());
  FillGrid();
}

// Rebuilds the dataset from Rows without querying, so tags and edits held there survive. loading_
// must be on: the first value set is "sorder", and ApplyEdit would look for its row before
// JOBDETNO is filled.
void TfrmMultiPOfromJob::FillGrid() {
  loading_ = true;
  mtLines->EmptyTable();
  for (const TSubconRow& r : Rows) {
    mtLines->Append();
    auto set = [this](const char* f, const base::Variant& v) { mtLines->FieldByName(f).SetValue(v); };
    set("sorder", r.Convert ? "T" : "F");
    set("JobNo", r.JobNo);
    set("MATERIAL", MaterialText(r.IssueStatus));
    set("Stageid", r.StageId);
    set("SEQSTATUS", r.SeqStatus);
    set("JOBDETNO", r.JobDetNo);
    set("refid", r.RefId);
    set("descript", r.Descript);
    set("qty", r.Qty);
    set("unit", r.Unit);
    set("unitcost", r.UnitCost);
    set("SUPPPRICE", r.SuppPrice);
    set("SUPPUOM", r.SuppUOM);
    set("SUPPMULTIPLIER", r.SuppMultiplier);
    set("DAYSTONEXT", r.DaysToNext);
    set("DUEDATE", r.DueDate);
    set("suppname", r.SuppName);
    set("NOTES", r.Notes);
    set("stardate", r.StartDate);
    set("types", r.Types);
    set("LINETYPE", r.LineType);
    set("ISSUESTATUS", r.IssueStatus < 0 ? base::Variant() : base::Variant(r.IssueStatus));
    mtLines->Post();
  }
  mtLines->First();
  loading_ = false;
  const bool any = !Rows.empty();
  // With no candidates there is nothing to convert or select; Close stays available.
  for (ui::TButton* b : {btnConvert, btnConvertPrint, btnSelectReady}) b->SetEnabled(any);
}

// Finds the row by its job line number rather than by position, so the match doesn't depend on the
// order of the dataset. The exact comparison of doubles holds because FillGrid copied the same
// value into the field. The reference is good until Rows is next replaced.
TSubconRow& TfrmMultiPOfromJob::CurrentRow() {
  const double id = mtLines->FieldByName("JOBDETNO").AsFloat();
  for (TSubconRow& r : Rows)
    if (r.JobDetNo == id) return r;
  throw core::EVyxError("The line is no longer a candidate.");
}

// The grid's edit goes through the row's rules; the values they derive are shown without firing again.
void TfrmMultiPOfromJob::ApplyEdit(db::TField& f) {
  if (loading_) return;
  TSubconRow& row = CurrentRow();
  const std::string name = f.FieldName;
  // The supplier's price, unit and multiplier belong to the routing sequence of a Freeform subcontract line.
  if ((name == "SUPPPRICE" || name == "SUPPUOM" || name == "SUPPMULTIPLIER") && !row.FreeformSubcon()) base::Abort();
  // The setters check before they change anything, so when one throws, the row keeps its old
  // values and the copying back below is skipped. Description and notes have no rule and just mark
  // the job line for writing.
  if (name == "sorder") SetSubconConvert(row, f.AsString() == "T");
  else if (name == "descript") { row.Descript = f.AsString(); row.NeedUpdateJob = true; }
  else if (name == "NOTES") { row.Notes = f.AsString(); row.NeedUpdateJob = true; }
  else if (name == "suppname") SetSubconSupplier(row, f.AsString());
  else if (name == "unitcost") SetSubconUnitCost(row, f.AsFloat());
  else if (name == "SUPPPRICE") SetSubconSuppPrice(row, f.AsFloat());
  else if (name == "SUPPMULTIPLIER") SetSubconMultiplier(row, f.AsFloat());
  else if (name == "SUPPUOM") {
    if (base::Trim(f.AsString()).empty()) throw core::EVyxError("Supplier UM cannot be blank.");
    row.SuppUOM = f.AsString();
    row.NeedUpdateStage = true;
  } else if (name == "DUEDATE") SetSubconDueDate(row, f.IsNull() ? base::TDateTime() : f.AsDateTime());
  // Cost and supplier price derive from each other, so both are shown again after an edit. With a
  // multiplier of 2, typing a price of 10 makes the unit cost 20. Setting the fields calls this
  // method again, which then returns at its first line.
  loading_ = true;
  mtLines->FieldByName("unitcost").SetAsFloat(row.UnitCost);
  mtLines->FieldByName("SUPPPRICE").SetAsFloat(row.SuppPrice);
  loading_ = false;
}

void TfrmMultiPOfromJob::JobLookupClick() {
  // If there is an active job type in the group 'Make Jobs', the lookup offers released jobs of
  // such types; if there is none, the first half of the condition holds and it offers released
  // jobs of every type.
  const std::string jobs =
      "JOBSTATS = 'RELEASED' and (not exists (select 1 from JOBTYPE T where coalesce(T.ISINACTIVE, 'F') = 'F' and "
      "T.CLASSGROUP = 'Make Jobs') or JOBTYPE in (select T.JOBTYPE from JOBTYPE T where coalesce(T.ISINACTIVE, 'F') = "
      "'F' and T.CLASSGROUP = 'Make Jobs'))";
  const std::string job = coreui::ShowQueryLookup(
      "JOBS", "JOBNO,JOBNAME,JOBSTATS,CUSTNAME,NEEDDATE", "", "Job No,Job Name,Status,Customer Name,Required Date,",
      "JOBNO", "JOBNO", "Select a Job", edtJobNo->Text(), jobs, "JOBNO", 0, "");
  // No load is needed here, as the edit's OnChange does it. An empty answer leaves the number and
  // the grid as they were.
  if (!job.empty()) edtJobNo->SetText(job);
}

bool TfrmMultiPOfromJob::MaterialCellAt(int x, int y) const {
  int row = -1;
  ui::TGridColumn* column = nullptr;
  // CellAt fills in row and column by reference; the column is tested for null before its name is
  // read.
  return grdLines->CellAt(x, y, row, column) && column && column->FieldName() == "MATERIAL";
}

void TfrmMultiPOfromJob::MaterialClick() {
  if (mtLines->IsEmpty()) return;
  coreui::TVyxFormLinker::ShowJobIssues(mtLines->FieldByName("JobNo").AsString());
  // Issuing material can change the status shown in the column, so the candidates are read again
  // from the database.
  LoadCandidates();
}

// The supplier is chosen only from the lookup; a stock line offers the suppliers that source its item.
void TfrmMultiPOfromJob::SupplierButtonClick() {
  if (mtLines->IsEmpty()) return;
  const TSubconRow& row = CurrentRow();
  SupplierLookup->SetSourceItem(row.Types == "Stock" ? row.RefId : std::string());
  const ui::TRect cell = grdLines->CellRect(grdLines->FocusedRow(), grdLines->ColumnByFieldName("suppname"));
  // The lookup is placed in screen coordinates, so the cell's corner is converted and its size
  // added. A cell of 120 by 18 whose corner falls at 300,200 gives the rectangle 300,200,420,218.
  const ui::TPoint origin = grdLines->ClientToScreen({cell.Left, cell.Top});
  SupplierLookup->DropDownSearchAt({origin.X, origin.Y, origin.X + cell.Width(), origin.Y + cell.Height()}, "",
                                   [this](coreui::TFrmPopDrpSQLLookup& lookup, uint8_t result) {
                                     if (result != coreui::prAccepted) return;
                                     std::string key;
                                     lookup.GetKeyValue(key);
                                     // The dataset must be in edit mode before a field is set.
                                     // Setting it then fires OnValidate, so SetSubconSupplier
                                     // judges the choice like any other edit and refuses an empty
                                     // one on a tagged row.
                                     if (!mtLines->IsEditing()) mtLines->Edit();
                                     mtLines->FieldByName("suppname").SetAsString(key);
                                   });
}

void TfrmMultiPOfromJob::btnSelectReadyClick() {
  // An edit still open is finished first, because FillGrid empties the dataset.
  if (mtLines->IsEditing()) mtLines->Post();
  // Zero means that the user declined or that no row qualified; either way the grid is already
  // right.
  if (SelectReadySubconRows(Rows) > 0) FillGrid();
}

// Has three endings: an error shows its message and reloads, a stop keeps the screen open with its
// rows, and a finished run closes it.
void TfrmMultiPOfromJob::btnConvertClick(bool print) {
  if (mtLines->IsEditing()) mtLines->Post();
  TSubconResult result;
  try {
    result = ConvertSubconRows(Rows, print);
  } catch (const std::exception& e) {
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
    // The run may have failed partway, so Rows can no longer be relied on to match the database
    // and is read again.
    LoadCandidates();
    return;
  }
  if (result.Stopped) {
    // Nothing was converted, and Rows still holds the tags and edits, so the grid is refilled from
    // it without a query.
    FillGrid();
    return;
  }
  // Disabled before closing, so that the same run can't be started a second time from a form on
  // its way out.
  for (ui::TButton* b : {btnConvert, btnConvertPrint, btnSelectReady}) b->SetEnabled(false);
  Close();
}

void ShowMultiPOFromJob(const std::string& jobNo) {
  const std::string job = base::Trim(jobNo);
  // An empty number passes the check and opens the screen for all jobs. The check comes before the
  // search for an open screen, so a job that isn't released gets the warning either way.
  const std::string refusal = CheckSubconJob(job);
  if (!refusal.empty()) {
    ui::MessageDlg(refusal, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  // Setup is not called on a screen that is already open, so it keeps its job and its edits
  // whatever number was given.
  if (coreui::TVyxForm::ActivateInstance<TfrmMultiPOfromJob>()) return;
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmMultiPOfromJob>();
  form->Setup(job);
  form->Show();
}

void InstallSubcontractingCommands() {
  shell::RegisterMenuCommand("MultiplePurchaseOrdersfromJobOrder1", std::function<void()>([] { ShowMultiPOFromJob({}); }));
  // Other screens' links to a job's subcontracting; an open screen is only brought to the front.
  coreui::TVyxFormLinker::Install(
      coreui::TLinkTarget::JobSubcontracting, coreui::TVyxFormLinker::TOpenKeyProc([](const std::string& jobNo) {
        ShowMultiPOFromJob(jobNo);
        // Reports whether the screen exists after the call, since ShowMultiPOFromJob returns
        // nothing; a refused job with no screen open gives false.
        return coreui::TVyxForm::FindInstance<TfrmMultiPOfromJob>() != nullptr;
      }),
      coreui::TVyxFormLinker::TActivateProc([] { return coreui::TVyxForm::ActivateInstance<TfrmMultiPOfromJob>(); }));
}

}  // namespace purchasing
