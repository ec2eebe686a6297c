#include "areas/ledger/reports/gl_analysis.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdio>
#include <map>

#include "areas/ledger/reports/report_parts.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/master_data_readers.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/exception.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/text_metrics.h"

namespace ledger {

namespace {

bool IsStructureColumn(const std::string& name) {
  db::TQuery q("qryStructureColumn");
  q.SQL = "select first 1 1 from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'GLSTRUCTURE' and "
          "trim(RDB$FIELD_NAME) = :NAME";
  q.ParamByName("NAME").SetAsString(base::UpperCase(name));
  q.Open();
  return !q.Eof();
}

double RoundHalfEvenCents(double value) { return std::nearbyint(value * 100) / 100; }

std::string FieldText(db::TDataSet& d, const std::string& field) { return base::Trim(d.FieldByName(field).AsString()); }

template <class T>
T*& AnalysisInstance() {
  static T* instance = nullptr;
  return instance;
}

}  // namespace

std::string ClassificationColumn(const std::string& classification) {
  const std::string c = base::Trim(classification);
  if (c == "AcctClass") return "ACCT_CLASS";
  if (c == "AcctGroup") return "ACCT_GROUP";
  if (c == "AcctType") return "ACCT_TYPE";
  if (c == "Account" || c == "FullAccount") return "FULL_ACCOUNT";
  // Any other text would stand in the statement as it is: only a column of the chart may.
  if (!core::IsPlainIdentifier(c) || !IsStructureColumn(c))
    throw base::Exception("\"" + c + "\" is not a classification of the chart of accounts.");
  return c;
}

std::string BuildSelectionClause(const std::string& analysisId) {
  db::TQuery q("qrySelections");
  q.SQL = "Select * from GLANALSEL where ANALYSISID = :ANALYSISID Order by  UID ";
  q.ParamByName("ANALYSISID").SetAsString(analysisId);
  std::string clause = "(";
  for (q.Open(); !q.Eof(); q.Next()) {
    const std::string column = ClassificationColumn(FieldText(q, "CODETYPE"));
    clause += FieldText(q, "RANGECOND") == "<>" ? " NOT(" : " (";
    clause += column + " >= " + core::SqlStr(q.FieldByName("CODEFROM").AsString()) + " and " + column +
              " <= " + core::SqlStr(q.FieldByName("CODETO").AsString()) + ")";
    const std::string connector = FieldText(q, "CONNECTOR");
    clause += connector == "GroupOr" ? ") or (" : "  " + connector;
  }
  clause = clause.size() >= 4 ? clause.substr(0, clause.size() - 4) : std::string();
  return clause + ")";
}

std::string ResolveYear(const std::string& code, const std::string& currentYear) {
  const std::string c = base::Trim(code);
  const int year = base::StrToIntDef(currentYear, 0);
  if (c == "C") return currentYear;
  if (c == "P") return std::to_string(year - 1);
  if (c == "N") return std::to_string(year + 1);
  return c;
}

std::string ResolvePeriod(const std::string& code, const std::string& currentPeriod, const std::string& lastPeriod) {
  const std::string c = base::Trim(code);
  const int current = base::StrToIntDef(currentPeriod, 0), last = base::StrToIntDef(lastPeriod, current);
  std::string p = c;
  if (c == "C") p = std::to_string(current);
  else if (c == "P") p = std::to_string(current < 2 ? current : current - 1);
  else if (c == "N") p = std::to_string(current + 1 > last ? current : current + 1);
  if (p.size() == 1) p = "0" + p;
  return p;
}

// ---- the pick list

TfrmBrowseqry1::TfrmBrowseqry1(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmBrowseqry1");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetFormStyle(ui::TFormStyle::fsStayOnTop);
  SetBounds(0, 0, 420, 400);
  // The label stands over the search box, so the row fits the narrowest window the list opens in (365).
  auto* top = coreui::MakePanel(this, this, "pnlSearch", ui::TAlign::alTop, 50);
  coreui::MakeLabel(this, top, "lblSearch", "Search for the following text", 8, 4, 200);
  edtSearch = new ui::TEdit(this);
  edtSearch->SetName("edtSearch");
  edtSearch->SetParent(top);
  edtSearch->SetBounds(8, 22, 240, 22);
  btnRefresh = coreui::MakeButton(this, top, "btnRefresh", "&Refresh", "", 256, 21, 80);
  auto* bottom = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnOK = coreui::MakeButton(this, bottom, "btnOK", "&OK", "", 230, 8, 80);
  btnOK->SetModalResult(ui::mrOk);
  btnCancel = coreui::MakeButton(this, bottom, "btnCancel", "&Cancel", "", 318, 8, 80);
  btnCancel->SetModalResult(ui::mrCancel);
  btnCancel->SetCancel(true);
  // The window takes the width of its columns: the buttons keep to its right edge.
  btnOK->SetAnchors(ui::akRight | ui::akTop);
  btnCancel->SetAnchors(ui::akRight | ui::akTop);
  grid = new ui::TDBGrid(this);
  grid->SetName("grid");
  grid->SetParent(this);
  grid->SetAlign(ui::TAlign::alClient);
  grid->ReadOnly = true;
  grid->SetDataSource(&dsQuery);
  grid->OnDblClick = [this](ui::TComponent*) { SetModalResult(ui::mrOk); };
  btnRefresh->OnClick = [this](ui::TComponent*) { ApplyFilter(); };
  edtSearch->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    if (key == ui::vk::Return) {
      key = 0;
      ApplyFilter();
    }
  };
}

// Each column fits the texts of all its rows (not only of those in view, so none is cut when the list scrolls),
// and the window fits the columns; the grid fills the window's client area.
void TfrmBrowseqry1::FitToColumns() {
  int width = 0;
  for (int i = 0; i < grid->ColumnCount(); ++i) {
    ui::TGridColumn* column = grid->Columns(i);
    int fit = grid->CaptionWidth(*column);
    for (int row = 0; grid->RowExists(row); ++row)
      fit = std::max(fit, ui::TextWidthPx(grid->Font(), grid->CellText(row, column)) + ui::TDBGrid::kCellPadding);
    column->SetWidth(fit);
    width += fit + 2;
  }
  width = std::min(600, width + Width() - ClientWidth() - 2);
  SetWidth(width <= 364 ? 365 : width);
  grid->AutoWidth = width <= 364;
}

void TfrmBrowseqry1::ApplyFilter() {
  if (!Query) return;
  filterText_ = base::UpperCase(base::Trim(edtSearch->Text()));
  if (filterText_.empty()) {
    Query->SetFiltered(false);
    return;
  }
  Query->OnFilterRecord = [this](db::TDataSet& d, bool& accept) {
    accept = false;
    for (int i = 0; i < d.FieldCount() && !accept; ++i) {
      db::TField& f = d.Fields(i);
      if (f.DataType() != db::TFieldType::ftString) continue;
      accept = base::UpperCase(f.AsString()).find(filterText_) != std::string::npos;
    }
  };
  Query->SetFiltered(false);
  Query->SetFiltered(true);
}

bool PickFromQuery(db::TQuery& query, const std::string& resultField, db::TField* targetField, ui::TCustomEdit* edit,
                   int helpContext, const std::string& caption, const std::string& keyField) {
  const bool wasOpen = query.Active();
  if (!wasOpen) query.Open();
  ui::TOwned<TfrmBrowseqry1> form(ui::Create<TfrmBrowseqry1>(nullptr));
  form->SetCaption(caption);
  (void)helpContext;
  form->Query = &query;
  form->dsQuery.SetDataSet(&query);
  form->grid->KeyFieldName = keyField;
  form->OnShow = [&form = *form](ui::TComponent*) { form.FitToColumns(); };
  const bool ok = form->ShowModal() == ui::mrOk && !query.IsEmpty();
  const std::string value = ok ? query.FieldByName(resultField).AsString() : std::string();
  query.SetFiltered(false);
  query.OnFilterRecord = nullptr;
  form->dsQuery.SetDataSet(nullptr);
  if (!wasOpen) query.Close();
  if (!ok) {
    if (edit) edit->SetFocus();
    return false;
  }
  if (targetField) {
    if (!targetField->DataSet()->IsEditing()) targetField->DataSet()->Edit();
    core::SetPaddedFieldText(*targetField, value);
  } else if (edit) {
    edit->SetText(value);
  }
  return true;
}

// ---- the selection viewer

TfrmGLSelectionShow::TfrmGLSelectionShow(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmGLSelectionShow");
  SetCaption("Selection Criteria for Ledger Analysis");
  SetBounds(0, 0, 520, 300);
  auto* bottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 40);
  btnClose = coreui::MakeButton(this, bottom, "btnClose", "Close", "", 420, 8, 84);
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  memSelection = new ui::TMemo(this);
  memSelection->SetName("memSelection");
  memSelection->SetParent(this);
  memSelection->SetAlign(ui::TAlign::alClient);
  memSelection->SetReadOnly(true);
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
  AnalysisInstance<TfrmGLSelectionShow>() = this;
}

TfrmGLSelectionShow::~TfrmGLSelectionShow() {
  if (AnalysisInstance<TfrmGLSelectionShow>() == this) AnalysisInstance<TfrmGLSelectionShow>() = nullptr;
}

TfrmGLSelectionShow* TfrmGLSelectionShow::Instance() { return AnalysisInstance<TfrmGLSelectionShow>(); }

TfrmGLSelectionShow* TfrmGLSelectionShow::ShowSelection(const std::string& text) {
  if (TfrmGLSelectionShow* open = Instance()) {
    coreui::RestoreAndBringToFront(open);
    return open;
  }
  auto* form = ui::Create<TfrmGLSelectionShow>(&ui::Application());
  form->memSelection->SetText(text);
  coreui::CenterFormOnMainForm(form);
  form->Show();
  return form;
}

// ---- the definitions

TfrmGLAnalysis::TfrmGLAnalysis(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmGLAnalysis");
  SetCaption("GL Spreadsheet Generator");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 860, 520);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 190);
  btnNew = coreui::MakeButton(this, pnlButtons, "btnNew", "&New", "", 8, 8, 84);
  btnCancel = coreui::MakeButton(this, pnlButtons, "btnCancel", "&Cancel", "", 8, 40, 84);
  btnDelete = coreui::MakeButton(this, pnlButtons, "btnDelete", "&Delete", "", 8, 72, 84);
  bbnReports = coreui::MakeButton(this, pnlButtons, "bbnReports", "&Generate", "", 8, 104, 84);
  btnClose = coreui::MakeButton(this, pnlButtons, "btnClose", "Cl&ose", "", 8, 136, 84);
  coreui::MakeLabel(this, pnlButtons, "lblCurrent1", "Year/Period for", 8, 180, 170);
  coreui::MakeLabel(this, pnlButtons, "lblCurrent2", "'Current' columns", 8, 196, 170);
  cbxCurrent = MakePeriodChooser(*this, pnlButtons, "cbxCurrent", 8, 214);

  pcMain = new ui::TPageControl(this);
  pcMain->SetName("pcMain");
  pcMain->SetParent(this);
  pcMain->SetAlign(ui::TAlign::alClient);
  tsList = pcMain->AddPage("List", "tsList");
  tsColumns = pcMain->AddPage("Columns", "tsColumns");
  tsSelections = pcMain->AddPage("Selections", "tsSelections");

  tblAnalysis.TableName = "GLANALYSIS";
  tblAnalysis.IndexFieldNames = "ANALYSISID";
  dsAnalysis.SetDataSet(&tblAnalysis);
  tblCols.TableName = "GLANALCOLS";
  tblCols.IndexFieldNames = "ANALYSISID;UID";
  tblCols.MasterFields = "ANALYSISID";
  tblCols.SetMasterSource(&dsAnalysis);
  dsCols.SetDataSet(&tblCols);
  tblSel.TableName = "GLANALSEL";
  tblSel.IndexFieldNames = "ANALYSISID;UID";
  tblSel.MasterFields = "ANALYSISID";
  tblSel.SetMasterSource(&dsAnalysis);
  dsSel.SetDataSet(&tblSel);

  const auto grid = [this](ui::TWinControl* parent, const std::string& name, db::TDataSource& source) {
    auto* g = new ui::TDBGrid(this);
    g->SetName(name);
    g->SetParent(parent);
    g->SetAlign(ui::TAlign::alClient);
    g->SetDataSource(&source);
    return g;
  };
  const auto edit = [this](ui::TWinControl* parent, const std::string& name, db::TDataSource& source,
                           const std::string& field, int left, int top, int width) {
    auto* e = new ui::TDBEdit(this);
    e->SetName(name);
    e->SetParent(parent);
    e->SetBounds(left, top, width, 22);
    e->SetDataSource(&source);
    e->SetDataField(field);
    return e;
  };
  dxDBGrid1 = grid(tsList, "dxDBGrid1", dsAnalysis);
  dxDBGrid1->CreateColumn("ANALYSISID", "Name", "colName")->SetWidth(160);
  dxDBGrid1->CreateColumn("DESCRIP", "Description", "colDescrip")->SetWidth(300);
  dxDBGrid1->OnDblClick = [this](ui::TComponent*) { pcMain->UserSelectPage(tsColumns); };

  pnlColsHead = coreui::MakePanel(this, tsColumns, "pnlColsHead", ui::TAlign::alTop, 40);
  coreui::MakeLabel(this, pnlColsHead, "lblName", "Name", 8, 12, 40);
  edtName = edit(pnlColsHead, "edtName", dsAnalysis, "ANALYSISID", 50, 8, 150);
  coreui::MakeLabel(this, pnlColsHead, "lblDescrip", "Description", 210, 12, 70);
  edtDescrip = edit(pnlColsHead, "edtDescrip", dsAnalysis, "DESCRIP", 284, 8, 250);
  auto* formulaPanel = coreui::MakePanel(this, tsColumns, "pnlFormula", ui::TAlign::alBottom, 90);
  coreui::MakeLabel(this, formulaPanel, "lblFormula", "Calculation Formula", 8, 4, 150);
  btnTest = coreui::MakeButton(this, formulaPanel, "btnTest", "&Test Result", "", 500, 4, 90);
  memFormula = new ui::TDBMemo(this);
  memFormula->SetName("memFormula");
  memFormula->SetParent(formulaPanel);
  memFormula->SetBounds(8, 22, 480, 60);
  memFormula->SetDataSource(&dsCols);
  memFormula->SetDataField("ACOLFORMULA");
  dxDBGrid2 = grid(tsColumns, "dxDBGrid2", dsCols);
  dxDBGrid2->CreateColumn("ACOLNAME", "Column Name", "colColName")->SetWidth(120);
  ui::TGridColumn* type = dxDBGrid2->CreateColumn("ACOLTYPE", "Type", "colColType");
  type->Kind = ui::TColumnKind::ckPickList;
  for (auto [field, caption, name, list] :
       {std::tuple{"ACOLYEAR", "Year", "colColYear", &memYears}, {"ACOLPERIOD", "From Period", "colColPeriod", &memPeriods},
        {"ACOLPERIOD2", "To Period", "colColPeriod2", &memPeriods}}) {
    ui::TGridColumn* c = dxDBGrid2->CreateColumn(field, caption, name);
    c->Kind = ui::TColumnKind::ckLookup;
    c->LookupDataSet = list;
    c->LookupKeyField = list == &memYears ? "Pyear" : "PPeriod";
    c->LookupListField = c->LookupKeyField;
  }

  pnlSelHead = coreui::MakePanel(this, tsSelections, "pnlSelHead", ui::TAlign::alTop, 104);
  coreui::MakeLabel(this, pnlSelHead, "lblName2", "Name", 8, 12, 40);
  edtName2 = edit(pnlSelHead, "edtName2", dsAnalysis, "ANALYSISID", 50, 8, 150);
  edtName2->SetReadOnly(true);
  coreui::MakeLabel(this, pnlSelHead, "lblDescrip2", "Description", 210, 12, 70);
  edtDescrip2 = edit(pnlSelHead, "edtDescrip2", dsAnalysis, "DESCRIP", 284, 8, 250);
  const char* sorts[] = {"SORT1", "SORT2", "SORT3"};
  ui::TDBEdit** sortEdits[] = {&edtSort1, &edtSort2, &edtSort3};
  for (int i = 0; i < 3; ++i) {
    coreui::MakeLabel(this, pnlSelHead, std::string("lblSort") + std::to_string(i + 1),
                      "Sort " + std::to_string(i + 1), 8 + 150 * i, 42, 40);
    *sortEdits[i] = edit(pnlSelHead, std::string("edt") + sorts[i], dsAnalysis, sorts[i], 50 + 150 * i, 38, 96);
  }
  chkNonZero = new ui::TDBCheckBox(this);
  chkNonZero->SetName("chkNonZero");
  chkNonZero->SetParent(pnlSelHead);
  chkNonZero->SetCaption("Exclude accounts with zero results");
  chkNonZero->SetBounds(8, 72, 260, 20);
  chkNonZero->SetDataSource(&dsAnalysis);
  chkNonZero->SetDataField("NONZERO");
  BitBtn1 = coreui::MakeButton(this, pnlSelHead, "BitBtn1", "Show Selection Query Result", "", 300, 70, 200);
  dxDBGrid3 = grid(tsSelections, "dxDBGrid3", dsSel);
  ui::TGridColumn* codeType = dxDBGrid3->CreateColumn("CODETYPE", "Classification", "colCodeType");
  codeType->Kind = ui::TColumnKind::ckPickList;
  codeType->PickList = {"Account", "AcctClass", "AcctGroup", "AcctType"};
  ui::TGridColumn* cond = dxDBGrid3->CreateColumn("RANGECOND", "Condition", "colRangeCond");
  cond->Kind = ui::TColumnKind::ckPickList;
  cond->PickList = {"=", "<>"};
  for (auto [field, caption, name, from] :
       {std::tuple{"CODEFROM", "From", "dxDBGrid3Column2", true}, {"CODETO", "To", "dxDBGrid3Column3", false}}) {
    ui::TGridColumn* c = dxDBGrid3->CreateColumn(field, caption, name);
    c->Kind = ui::TColumnKind::ckButton;
    c->Buttons = {ui::TEditButton{}};
    c->SetWidth(140);
    c->OnButtonClick = [this, from = from](ui::TGridColumn&, int) { FromToButtonClick(from); };
  }
  ui::TGridColumn* connector = dxDBGrid3->CreateColumn("CONNECTOR", "Connector", "colConnector");
  connector->Kind = ui::TColumnKind::ckPickList;
  connector->PickList = {"And", "Or", "GroupOr"};

  // Rows the screen makes, and the checks before they are saved.
  tblCols.OnNewRecord = [this](db::TDataSet& d) {
    d.FieldByName("UID").SetAsFloat(core::GetDMVyx().GetNextUNumber());
    d.FieldByName("ANALYSISID").SetAsString(tblAnalysis.FieldByName("ANALYSISID").AsString());
    for (const char* f : {"ACOLYEAR", "ACOLPERIOD", "ACOLPERIOD2"}) d.FieldByName(f).SetAsString("C");
    d.FieldByName("ACOLTYPE").SetAsString("Actual");
  };
  tblSel.OnNewRecord = [this](db::TDataSet& d) {
    d.FieldByName("ANALYSISID").SetAsString(tblAnalysis.FieldByName("ANALYSISID").AsString());
    d.FieldByName("UID").SetAsFloat(core::GetDMVyx().GetNextUNumber());
    d.FieldByName("CONNECTOR").SetAsString("Or");
    d.FieldByName("RANGECOND").SetAsString("=");
    d.FieldByName("SELORDER").SetAsInteger(0);
  };
  tblAnalysis.BeforePost = [this](db::TDataSet& d) {
    const std::string name = base::Trim(d.FieldByName("ANALYSISID").AsString());
    if (name.empty()) {
      ui::WarningBox("Sorry - The Analysis name is a required field");
      edtName->SetFocus();
      throw base::EAbort();
    }
    if (d.State() == db::TDataSetState::dsInsert && core::ValueExistsInTable("GLANALYSIS", "ANALYSISID", name, false)) {
      ui::WarningBox("Sorry - A Duplicate Analysis name exists");
      edtName->SetFocus();
      throw base::EAbort();
    }
  };
  tblCols.BeforePost = [this](db::TDataSet& d) {
    const std::string name = d.FieldByName("ACOLNAME").AsString();
    if (d.State() == db::TDataSetState::dsInsert &&
        core::RowExistsByTwoKeys("GLANALCOLS", "UID", "ANALYSISID", "ACOLNAME", d.FieldByName("ANALYSISID").AsString(),
                                 name)) {
      ui::WarningBox("Sorry - Duplicate Column names are not allowed");
      dxDBGrid2->SetFocusedColumn(dxDBGrid2->FindColumn("colColName"));
      throw base::EAbort();
    }
    if (base::Trim(name).find(' ') != std::string::npos) {
      ui::WarningBox("Sorry - A space can not be used in the Column Name");
      dxDBGrid2->SetFocusedColumn(dxDBGrid2->FindColumn("colColName"));
      throw base::EAbort();
    }
  };
  btnNew->OnClick = [this](ui::TComponent*) { btnNewClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  bbnReports->OnClick = [this](ui::TComponent*) { bbnReportsClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  btnTest->OnClick = [this](ui::TComponent*) { btnTestClick(); };
  // Formulas name other columns by their column names, in any case; an empty cell reads 0. Set once, so that
  // a test of a formula reads the columns as a generation does.
  Evaluator.Hooks.OnWord = [this](std::string_view word) -> std::optional<eval::TValue> {
    const std::string w = base::UpperCase(std::string(word));
    if (w == "PI") return eval::TValue(std::stod(base::FormatFloat("0.##############", M_PI)));
    for (int i = 0; i < memResults.FieldCount(); ++i) {
      db::TField& f = memResults.Fields(i);
      if (base::UpperCase(f.DisplayLabel) != w) continue;
      if (f.IsNull() || f.DataType() != db::TFieldType::ftFloat) return eval::TValue(0.0);
      return eval::TValue(f.AsFloat());
    }
    return std::nullopt;
  };
  BitBtn1->OnClick = [this](ui::TComponent*) { BitBtn1Click(); };
  pcMain->OnChanging = [this](ui::TComponent*, bool& allow) { pcMainChanging(allow); };
  pcMain->OnChange = [this](ui::TComponent*) { pcMainChange(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    PostPending();
    tblCols.Close();
    tblSel.Close();
    tblAnalysis.Close();
    action = ui::TCloseAction::caFree;
  };

  // Opening.
  if (cbxCurrent->Items().Count() == 0) cbxCurrent->SetEnabled(false);
  else cbxCurrent->SetText(core::LastCompletedGlPeriod());
  TypeChoices = {"Actual", "Calculated"};
  {
    db::TQuery q("qryBudgetNames");
    q.SQL = "select BUDGETNO from GLBUDGETNO order by BUDGETNO  ";
    for (q.Open(); !q.Eof(); q.Next()) TypeChoices.push_back(base::Trim(q.Fields(0).AsString()));
  }
  std::sort(TypeChoices.begin(), TypeChoices.end());
  type->PickList = TypeChoices;
  CreatePeriods();
  tblAnalysis.Open();
  tblCols.Open();
  tblSel.Open();
  // A new classification asks for new codes.
  tblSel.FieldByName("CODETYPE").OnChange = [](db::TField& f) {
    db::TDataSet& d = *f.DataSet();
    d.FieldByName("CODEFROM").SetAsString("");
    d.FieldByName("CODETO").SetAsString("");
  };
  pcMain->SetActivePage(tsList);
  AnalysisInstance<TfrmGLAnalysis>() = this;
}

TfrmGLAnalysis::~TfrmGLAnalysis() {
  dsCols.SetDataSet(nullptr);
  dsSel.SetDataSet(nullptr);
  dsAnalysis.SetDataSet(nullptr);
  if (AnalysisInstance<TfrmGLAnalysis>() == this) AnalysisInstance<TfrmGLAnalysis>() = nullptr;
}

TfrmGLAnalysis* TfrmGLAnalysis::Instance() { return AnalysisInstance<TfrmGLAnalysis>(); }

void TfrmGLAnalysis::CreatePeriods() {
  const auto fill = [](db::TMemData& list, const std::string& field, int size, const std::string& sql) {
    list.Close();
    list.FieldDefs.Clear();
    list.FieldDefs.Add(field, db::TFieldType::ftString, size);
    list.CreateDataSet();
    std::vector<std::string> values = {"C", "P", "N"};
    db::TQuery q("qryPeriodList");
    q.SQL = sql;
    for (q.Open(); !q.Eof(); q.Next()) {
      const std::string v = base::Trim(q.Fields(0).AsString());
      if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
    }
    for (const std::string& v : values) {
      list.Append();
      list.FieldByName(field).SetAsString(v);
      list.Post();
    }
    list.First();
  };
  fill(memYears, "Pyear", 4, "Select distinct PERIODYEAR from GLPERIODS Order by  PERIODYEAR ");
  fill(memPeriods, "PPeriod", 2, "Select distinct PERIODNO from GLPERIODS Order by  PERIODNO ");
}

void TfrmGLAnalysis::CreateSelectSQL() {
  selectionClause_ = BuildSelectionClause(tblAnalysis.IsEmpty() ? std::string()
                                                                : FieldText(tblAnalysis, "ANALYSISID"));
}

std::string TfrmGLAnalysis::CurrentPeriodId() const { return base::Trim(cbxCurrent->Text()); }

void TfrmGLAnalysis::PostPending() {
  tblCols.CheckBrowseMode();
  tblAnalysis.CheckBrowseMode();
  tblSel.CheckBrowseMode();
}

void TfrmGLAnalysis::btnNewClick() {
  if (pcMain->ActivePage() == tsList) {
    pcMain->SetActivePage(tsColumns);
    tblAnalysis.Append();
    edtName->SetReadOnly(false);
    edtName->SetFocus();
  } else if (pcMain->ActivePage() == tsColumns) {
    tblAnalysis.CheckBrowseMode();
    edtName->SetReadOnly(true);
    tblCols.Append();
  } else {
    tblAnalysis.CheckBrowseMode();
    tblSel.Append();
  }
}

void TfrmGLAnalysis::btnCancelClick() {
  if (dxDBGrid2->Focused() && tblCols.IsEditing()) return tblCols.Cancel();
  if (dxDBGrid3->Focused() && tblSel.IsEditing()) return tblSel.Cancel();
  if (tblCols.IsEditing()) tblCols.Cancel();
  const bool inserting = tblAnalysis.State() == db::TDataSetState::dsInsert;
  if (tblAnalysis.IsEditing()) tblAnalysis.Cancel();
  if (tblSel.IsEditing()) tblSel.Cancel();
  if (inserting) pcMain->SetActivePage(tsList);
}

void TfrmGLAnalysis::btnDeleteClick() {
  const auto ask = [] {
    return ui::MessageDlg("Are you sure you wish to delete this record?", ui::TMsgDlgType::mtConfirmation,
                          ui::mbYesNo) == ui::mrYes;
  };
  if (pcMain->ActivePage() == tsList) {
    if (!tblAnalysis.IsEmpty() && ask()) tblAnalysis.Delete();
  } else if (pcMain->ActivePage() == tsColumns) {
    if (dxDBGrid2->Focused() && !tblCols.IsEmpty() && ask()) tblCols.Delete();
  } else if (dxDBGrid3->Focused() && !tblSel.IsEmpty() && ask()) {
    tblSel.Delete();
  }
}

void TfrmGLAnalysis::pcMainChanging(bool& allow) {
  try {
    tblAnalysis.CheckBrowseMode();
    if (pcMain->ActivePage() == tsSelections) tblSel.CheckBrowseMode();
    if (pcMain->ActivePage() == tsColumns) tblCols.CheckBrowseMode();
  } catch (const base::EAbort&) {
    allow = false;
  } catch (const std::exception& e) {
    ui::ErrorBox(e.what());
    allow = false;
  }
}

void TfrmGLAnalysis::pcMainChange() {
  if (pcMain->ActivePage() == tsColumns) {
    const bool noColumns = tblCols.IsEmpty();
    edtName->SetReadOnly(!noColumns);
    if (noColumns) edtName->SetFocus();
    else dxDBGrid2->SetFocus();
  } else if (pcMain->ActivePage() == tsList) {
    tblCols.CheckBrowseMode();
    tblAnalysis.CheckBrowseMode();
  }
}

void TfrmGLAnalysis::BitBtn1Click() {
  CreateSelectSQL();
  TfrmGLSelectionShow::ShowSelection(
      (ClauseInForce() ? "Select General Ledger Records based on the following conditions :" : "") +
      std::string("\r") + selectionClause_);
}

void TfrmGLAnalysis::FromToButtonClick(bool from) {
  if (tblSel.IsEmpty() && !tblSel.IsEditing()) return;
  const std::string field = from ? "CODEFROM" : "CODETO";
  const std::string kind = FieldText(tblSel, "CODETYPE");
  if (kind == "Account") {
    db::TQuery accounts("qryAccounts");
    accounts.SQL = "select FULL_ACCOUNT, DESCRIPTION from GLSTRUCTURE order by FULL_ACCOUNT";
    PickFromQuery(accounts, "FULL_ACCOUNT", &tblSel.FieldByName(field), nullptr, 0, "Select a GL account",
                  "FULL_ACCOUNT");
    return;
  }
  struct TChooser {
    const char *Kind, *Table, *Fields, *Key, *Caption, *Captions;
  };
  static constexpr TChooser kChoosers[] = {
      {"AcctClass", "GLACCOUNTCLASS", "ACCOTCLASS,ACCOTTYPE,DESCRIP", "ACCOTCLASS", "Select a GL Account Class",
       "Account Class,Account Type,Description,"},
      {"AcctType", "GLACCOUNTTYPES", "ACCOTTYPE,DESCRIP", "ACCOTTYPE", "Select a GL Account Type",
       "Account Type,Description,"},
      {"AcctGroup", "ACCTGROUP", "GROUPID,DESCRIPTION", "GROUPID", "Select an Account Group",
       "Account Group,Description,"},
  };
  for (const TChooser& c : kChoosers) {
    if (kind != c.Kind) continue;
    const std::string start = tblSel.FieldByName(field).AsString();
    const std::string chosen =
        coreui::ChooseFromQueryLookup(c.Table, c.Fields, "T,T,T", c.Captions, c.Key, c.Key, c.Caption, start, "",
                                      c.Key, 0, "F,F,F")
            .value_or(std::string());
    if (core::ValueExistsInTable(c.Table, c.Key, chosen, true)) {
      if (!tblSel.IsEditing()) tblSel.Edit();
      tblSel.FieldByName(field).SetAsString(chosen);
    }
    return;
  }
}


// ---- generation

void TfrmGLAnalysis::GenerateInfo() {
  const std::string analysis = FieldText(tblAnalysis, "ANALYSISID");
  memResults.Close();
  memResults.FieldDefs.Clear();
  memResults.FieldDefs.Add("RecId", db::TFieldType::ftInteger);
  memResults.FieldDefs.Add("FULLACCOUNT", db::TFieldType::ftString, 40);
  memResults.FieldDefs.Add("CODEDESCRIPTION", db::TFieldType::ftString, 50);
  memResults.FieldDefs.Add("ACCOUNTTYPE", db::TFieldType::ftString, 30);
  memResults.FieldDefs.Add("ACCOUNTCLASS", db::TFieldType::ftString, 30);
  memResults.FieldDefs.Add("PARENTGROUP", db::TFieldType::ftString, 20);
  std::vector<std::pair<std::string, std::string>> labels;
  db::TQuery cols("qryAnalCols");
  cols.SQL = "select * from GLANALCOLS where ANALYSISID = :ANALYSISID order by UID";
  cols.ParamByName("ANALYSISID").SetAsString(analysis);
  for (cols.Open(); !cols.Eof(); cols.Next()) {
    const std::string field = "COL" + base::FormatFloat("0", cols.FieldByName("UID").AsFloat());
    memResults.FieldDefs.Add(field, db::TFieldType::ftFloat);
    const std::string name = FieldText(cols, "ACOLNAME");
    labels.emplace_back(field, name.empty() ? field : name);
  }
  memResults.CreateDataSet();
  for (int i = 0; i < memResults.FieldCount(); ++i) {
    db::TField& f = memResults.Fields(i);
    const std::string name = f.FieldName;
    std::string label = name.substr(0, 1) + base::LowerCase(name.substr(1));
    for (const auto& [field, columnName] : labels)
      if (field == name) label = columnName;
    f.DisplayLabel = label;
    const bool numeric = f.DataType() == db::TFieldType::ftFloat || f.DataType() == db::TFieldType::ftDateTime;
    const int length = static_cast<int>(label.size());
    f.DisplayWidth = length >= 21 ? length + 2 : numeric ? (length > 10 ? length + 2 : 12) : 20;
  }
}

void TfrmGLAnalysis::AppendAccountRows(bool withSort) {
  std::string sql = "Select * from GLSTRUCTURE";
  if (ClauseInForce()) sql += " Where " + selectionClause_;
  if (withSort) sql += SortList.empty() ? " Order by FULL_ACCOUNT " : " Order by " + SortList;
  else if (ClauseInForce()) sql += " Order by FULL_ACCOUNT ";
  db::TQuery q("qryAnalAccounts");
  q.SQL = sql;
  int recId = 0;
  memResults.DisableControls();
  for (q.Open(); !q.Eof(); q.Next()) {
    memResults.Append();
    memResults.FieldByName("RecId").SetAsInteger(++recId);
    memResults.FieldByName("FULLACCOUNT").SetAsString(q.FieldByName("FULL_ACCOUNT").AsString());
    memResults.FieldByName("CODEDESCRIPTION").SetAsString(q.FieldByName("DESCRIPTION").AsString());
    memResults.FieldByName("ACCOUNTTYPE").SetAsString(q.FieldByName("ACCT_TYPE").AsString());
    memResults.FieldByName("ACCOUNTCLASS").SetAsString(q.FieldByName("ACCT_CLASS").AsString());
    memResults.FieldByName("PARENTGROUP").SetAsString(q.FieldByName("ACCT_GROUP").AsString());
    memResults.Post();
  }
  memResults.EnableControls();
}

void TfrmGLAnalysis::FillColumn(db::TTable& column, bool test, base::TDateTime& lastStart, base::TDateTime& lastEnd) {
  const std::string current = CurrentPeriodId();
  const std::string currentYear = current.substr(0, 4), currentPeriod = current.size() >= 6 ? current.substr(4, 2) : "";
  const std::string lastOfYear = core::GetLastPeriodOfYear(currentYear);
  const std::string lastPeriodNo = lastOfYear.size() >= 6 ? lastOfYear.substr(4, 2) : currentPeriod;
  const std::string year = ResolveYear(column.FieldByName("ACOLYEAR").AsString(), currentYear);
  const std::string first = ResolvePeriod(column.FieldByName("ACOLPERIOD").AsString(), currentPeriod, lastPeriodNo);
  const std::string last = ResolvePeriod(column.FieldByName("ACOLPERIOD2").AsString(), currentPeriod, lastPeriodNo);
  const std::string type = FieldText(column, "ACOLTYPE");
  const std::string field = "COL" + base::FormatFloat("0", column.FieldByName("UID").AsFloat());
  const std::string where = ClauseInForce() ? " and " + selectionClause_ : std::string();
  const auto place = [this, &field](db::TQuery& q, bool round) {
    for (q.Open(); !q.Eof(); q.Next()) {
      if (!memResults.Locate("FULLACCOUNT", q.Fields(0).AsString())) continue;
      const double amount = q.Fields(1).IsNull() ? 0 : q.Fields(1).AsFloat();
      memResults.Edit();
      memResults.FieldByName(field).SetAsFloat(round ? RoundHalfEvenCents(amount) : amount);
      memResults.Post();
    }
  };
  if (type == "Actual") {
    const auto date = [&year](const std::string& period, const char* dateColumn) {
      db::TQuery q("qryPeriodDate");
      q.SQL = std::string("select first 1 ") + dateColumn + " from GLPERIODS where PERIODYEAR = :Y and PERIODNO = :N";
      q.ParamByName("Y").SetAsString(year);
      q.ParamByName("N").SetAsString(period);
      q.Open();
      return q.Eof() ? base::TDateTime{0} : q.Fields(0).AsDateTime();
    };
    const base::TDateTime start = date(first, "STARTDATE"), end = date(last, "ENDDATE");
    db::TQuery q("qryActual");
    q.SQL = std::string("Select FULL_ACCOUNT,sum(") + (test ? "CREDIT-DEBIT" : "DEBIT-CREDIT") +
            ") TransAmt from GLFILE,GLSTRUCTURE where GLFILE.ACCOTNO = GLSTRUCTURE.FULL_ACCOUNT " + where +
            " and DATETRANS >= :F1Date" + (test ? " and DATETRANS <= :F2Date" : " and DATETRANS < :F2Date") +
            " group by  FULL_ACCOUNT";
    q.ParamByName("F1Date").SetAsDateTime(start);
    q.ParamByName("F2Date").SetAsDateTime(test ? end : end + 1);
    place(q, !test);
    lastStart = start;
    lastEnd = end;
  } else if (type != "Calculated" && (!test || type == "Budget")) {
    db::TQuery q("qryBudget");
    q.SQL = "Select FULL_ACCOUNT,sum(amount) BudgetAmt from GLBUDGET,GLSTRUCTURE where GLBUDGET.ACCTNO = "
            "GLSTRUCTURE.FULL_ACCOUNT " + where + " and BPERIODID >= " + core::SqlStr(year + first) +
            " and BPERIODID <= " + core::SqlStr(year + last) +
            (test ? std::string() : " and BUDGETNO = " + core::SqlStr(type)) + " group by  FULL_ACCOUNT";
    place(q, false);
  }
}

bool TfrmGLAnalysis::EvaluateColumn(const std::string& formula, const std::string& field, bool test) {
  for (memResults.First(); !memResults.Eof(); memResults.Next()) {
    double value = 0;
    try {
      value = Evaluator.EvaluateNumber(formula);
    } catch (const std::exception&) {
      InformBox("Sorry - There is an error in the Calculation expression");
      return false;
    }
    memResults.Edit();
    if (test) {
      memResults.FieldByName(field).SetAsFloat(value);
    } else {
      char text[64];
      std::snprintf(text, sizeof text, "%15.2f", value);
      memResults.FieldByName(field).SetAsFloat(std::strtod(text, nullptr));
    }
    memResults.Post();
  }
  return true;
}

void TfrmGLAnalysis::DeleteZeroRows() {
  memResults.First();
  while (!memResults.Eof()) {
    bool anyColumn = false, allZero = true;
    for (int i = 0; i < memResults.FieldCount(); ++i) {
      db::TField& f = memResults.Fields(i);
      if (f.FieldName.rfind("COL", 0) != 0) continue;
      anyColumn = true;
      if (!f.IsNull() && f.AsFloat() != 0) allZero = false;
    }
    if (anyColumn && allZero) memResults.Delete();
    else memResults.Next();
  }
}

void TfrmGLAnalysis::FillEmptyCells() {
  for (memResults.First(); !memResults.Eof(); memResults.Next()) {
    bool edited = false;
    for (int i = 0; i < memResults.FieldCount(); ++i) {
      db::TField& f = memResults.Fields(i);
      if (f.FieldName.rfind("COL", 0) != 0 || !f.IsNull()) continue;
      if (!edited) memResults.Edit();
      edited = true;
      f.SetAsFloat(0);
    }
    if (edited) memResults.Post();
  }
}

void TfrmGLAnalysis::PrepareDetailQuery(base::TDateTime start, base::TDateTime end) {
  qryDetail.Close();
  qryDetail.SQL = "Select GLSTRUCTURE.*,GLFILE.* from GLFILE,GLSTRUCTURE where GLFILE.ACCOTNO = "
                  "GLSTRUCTURE.FULL_ACCOUNT  and (GLFILE.DEBIT <> 0 or GLFILE.CREDIT <> 0) " +
                  (ClauseInForce() ? " and " + selectionClause_ : std::string()) +
                  " and DATETRANS >= :F1Date and DATETRANS < :F2Date " +
                  (SortList.empty() ? "order by  GLSTRUCTURE.FULL_ACCOUNT" : "order by " + SortList);
  qryDetail.ParamByName("F1Date").SetAsDateTime(start);
  qryDetail.ParamByName("F2Date").SetAsDateTime(end + 1);
}

void TfrmGLAnalysis::Generate() {
  SortList.clear();
  PostPending();
  GenerateInfo();
  CreateSelectSQL();
  for (ui::TDBEdit* e : {edtSort1, edtSort2, edtSort3}) {
    const std::string key = base::Trim(e->Text());
    if (key.empty()) continue;
    SortList += (SortList.empty() ? "" : ", ") + ClassificationColumn(key);
  }
  AppendAccountRows(true);
  base::TDateTime lastStart{0}, lastEnd{0};
  db::TTable& cols = tblCols;
  for (cols.First(); !cols.Eof(); cols.Next()) {
    if (FieldText(cols, "ACOLTYPE") == "Calculated")
      EvaluateColumn(cols.FieldByName("ACOLFORMULA").AsString(),
                     "COL" + base::FormatFloat("0", cols.FieldByName("UID").AsFloat()), false);
    else
      FillColumn(cols, false, lastStart, lastEnd);
  }
  if (FieldText(tblAnalysis, "NONZERO") == "T") DeleteZeroRows();
  else FillEmptyCells();
  memResults.First();
  PrepareDetailQuery(lastStart, lastEnd);
}

void TfrmGLAnalysis::bbnReportsClick() {
  Generate();
  if (OnShowGrid) {
    OnShowGrid(*this);
    return;
  }
  ui::TOwned<TfrmGLAnalysisGrid> grid(ui::Create<TfrmGLAnalysisGrid>(nullptr, *this));
  grid->ShowModal();
}

void TfrmGLAnalysis::btnTestClick() {
  SortList.clear();
  PostPending();
  GenerateInfo();
  CreateSelectSQL();
  AppendAccountRows(false);
  base::TDateTime lastStart{0}, lastEnd{0};
  for (tblCols.First(); !tblCols.Eof(); tblCols.Next()) {
    if (FieldText(tblCols, "ACOLTYPE") == "Calculated") {
      if (!EvaluateColumn(tblCols.FieldByName("ACOLFORMULA").AsString(),
                          "COL" + base::FormatFloat("0", tblCols.FieldByName("UID").AsFloat()), true))
        return;
    } else {
      FillColumn(tblCols, true, lastStart, lastEnd);
    }
  }
  memResults.First();
  try {
    InformBox("Result = " + base::FloatToStr(Evaluator.EvaluateNumber(memFormula->Text())));
  } catch (const std::exception&) {
    InformBox("Sorry - There is an error in the Calculation expression");
  }
}

void ShowGLAnalysis() {
  if (coreui::RestoreAndBringToFront(TfrmGLAnalysis::Instance())) return;
  ui::Create<TfrmGLAnalysis>(&ui::Application())->Show();
}

}  // namespace ledger
