/*
 * Shows the KPIs of one module in a grid and works out their results. For each KPI it runs up to
 * two SQL statements, feeds their first rows and the target into two formulas, and writes the
 * actual result, the status number and its description back to the KPI table. The module and key
 * are passed through two static strings that must be set before the form is built, because the
 * constructor already queries with them. ShowKPIScreen keeps this order: set the strings, create,
 * show, then run all. A double click opens a KPI's drill-down statement in the worksheet.
 */
#include "areas/reports/tools/kpi_show.h"

#include <cmath>
#include <exception>

#include "areas/reports/tools/use_formula.h"
#include "areas/reports/tools/work_sheet.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/modules/program_state.h"
#include "core/data/sales/sales_formula.h"
#include "core/ui/admin/query_params.h"
#include "core/ui/reports/kpi_screen_link.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/dm_module.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/eval/eval_error.h"
#include "platform/eval/evaluator.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace reports {

namespace {

// The one open screen, or null. The constructor sets it, and FormClose or the destructor clears
// it, whichever comes first.
TfrmKPIShow* openKPIScreen = nullptr;

// Only these modules show figures of a single record, so only their statements get the screen's
// key as PASSEDNAME. The comparison is exact, including case.
bool IsDetailModule(const std::string& module) {
  for (const char* m : {"CustomerDetail", "SupplierDetail", "ItemDetail", "AssetDetail"})
    if (module == m) return true;
  return false;
}

// The words of a KPI's formulas: TARGET, N1 to N5 and (for the evaluation formula) T1 to T5, each from the first
// statement whose text names the column, else 0 (or an empty text).
class TKPIWords {
 public:
  // Keeps references to the queries, which must stay open and on their row while formulas are
  // evaluated. The statement texts are copied in capitals so that the search for a column name
  // ignores case.
  TKPIWords(double target, db::TQuery& sql1, const std::string& text1, db::TQuery& sql2, const std::string& text2)
      : target_(target), sql1_(sql1), sql2_(sql2), text1_(base::UpperCase(text1)), text2_(base::UpperCase(text2)) {}

  // An empty optional means the name is none of the KPI words, for example N6, or T1 when texts
  // are not allowed.
  std::optional<eval::TValue> Word(std::string_view name, bool texts) {
    const std::string word = base::UpperCase(std::string(name));
    if (word == "TARGET") return eval::TValue(target_);
    const bool number = word.size() == 2 && word[0] == 'N' && word[1] >= '1' && word[1] <= '5';
    const bool text = texts && word.size() == 2 && word[0] == 'T' && word[1] >= '1' && word[1] <= '5';
    if (!number && !text) return std::nullopt;
    db::TField* field = nullptr;
    // The text test is a plain search, so N1 is also found inside PLAN1; the field lookup then
    // decides. If it finds no such column, the second statement gets its turn. A statement that
    // was not run is not active and is passed over.
    if (text1_.find(word) != std::string::npos && sql1_.Active()) field = sql1_.FindField(word);
    if (!field && text2_.find(word) != std::string::npos && sql2_.Active()) field = sql2_.FindField(word);
    if (number) {
      // A missing column and a null count as zero, so a formula still evaluates when a statement
      // returned no value.
      const double v = field && !field->IsNull() ? field->AsFloat() : 0.0;
      // Numbers go in as the program writes them: up to 15 significant digits.
      return eval::TValue(std::stod(core::FormulaNumberText(v)));
    }
    return eval::TValue(field ? field->AsString() : std::string());
  }

 private:
  double target_;
  db::TQuery &sql1_, &sql2_;
  std::string text1_, text2_;
};

// Evaluates one formula, with TARGET and the N words, and also the T words if texts is set. The
// evaluator lives only for this call, so its hook may hold words by reference.
double EvaluateKPIFormula(const std::string& formula, TKPIWords& words, bool texts) {
  CheckAllowedFunctions(formula, {"RND", "INT", "ABS", "SQRT"});
  eval::TEvaluator evaluator;
  evaluator.Hooks.OnWord = [&words, texts](std::string_view name) { return words.Word(name, texts); };
  const double v = evaluator.EvaluateNumber(formula);
  // An infinite or undefined result raises the same exception type that EvaluateKPI catches, so it
  // counts as an invalid entry. It must not get as far as the rounding there, which has no defined
  // result for such values.
  if (!std::isfinite(v)) throw eval::EEvalError("The formula gives no number");
  return v;
}

}  // namespace

TfrmKPIShow* TfrmKPIShow::Instance() { return openKPIScreen; }

// Read by OpenKPIs during construction and by the caption and output title later, so it has to be
// set before the form is created.
std::string& TfrmKPIShow::ModuleName() {
  static std::string name;
  return name;
}

// The record a detail module is shown for; it is bound to PASSEDNAME in the statements and named
// in the caption.
std::string& TfrmKPIShow::KeyName() {
  static std::string key;
  return key;
}

TfrmKPIShow::TfrmKPIShow(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmKPIShow");
  SetCaption("Statistics & KPI Screen");
  SetBounds(0, 0, 760, 460);
  SetPosition(ui::TPosition::poScreenCenter);
  // The form sees keys before the focused control does, which FormKeyDown needs to catch the help
  // key while the grid has the focus.
  KeyPreview = true;
  // Until DISPTYPE supplies a description, a status number is described by its own digits, so 7
  // reads "7". Slot 35 is kept for the unknown status.
  for (int i = 0; i < 35; ++i) statuses_[i] = std::to_string(i);
  statuses_[35] = "Unknown Status";

  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alTop, 38);
  btnOutput = coreui::MakeButton(this, buttons, "btnOutput", "Out&put  ", "Output from the List", 8, 6, 90);
  btnClose = coreui::MakeButton(this, buttons, "btnClose", "&Close", "", 104, 6, 90);
  sbStatus = coreui::PlaceControl<ui::TStatusBar>(this, this, "sbStatus", 0, 0, 760, 22);
  sbStatus->SetAlign(ui::TAlign::alBottom);
  pbRun = coreui::PlaceControl<ui::TProgressBar>(this, sbStatus, "pbRun", 2, 2, 300, 18);
  pcMain = new ui::TPageControl(this);
  pcMain->SetName("pcMain");
  pcMain->SetParent(this);
  pcMain->SetAlign(ui::TAlign::alClient);
  tsList = pcMain->AddPage("List", "tsList");

  dxdbgKPIList = new ui::TDBGrid(this);
  dxdbgKPIList->SetName("dxdbgKPIList");
  dxdbgKPIList->SetParent(tsList);
  dxdbgKPIList->SetAlign(ui::TAlign::alClient);
  dxdbgKPIList->ReadOnly = true;
  dxdbgKPIList->KeyFieldName = "KPINAME";
  dxdbgKPIList->AllowSort = true;
  dsKPI.SetDataSet(&qryKPI_);
  dxdbgKPIList->SetDataSource(&dsKPI);
  // The stored number is not shown as such: the column draws it as a picture from the shared KPI
  // image list.
  ui::TGridColumn* status = dxdbgKPIList->CreateColumn("KPIVALUE", "Value", "colKPIValue");
  status->Kind = ui::TColumnKind::ckImage;
  status->Images = coreui::DmModule().KPIImages;
  dxdbgKPIList->CreateColumn("KPINAME", "KPI Name", "colKPIName");
  dxdbgKPIList->CreateColumn("DESCRIPT", "Description", "colDescript");
  dxdbgKPIList->CreateColumn("STATUS", "Status", "colStatus");
  dxdbgKPIList->CreateColumn("TARGET", "Target", "colTarget");
  dxdbgKPIList->CreateColumn("ACTUALRESULT", "Actual Result", "colActualResult");

  for (db::TQuery* q : {&qryKPI_, &qrySql1, &qrySql2, &qryDispType}) q->DatabaseName = "JOBDATA2";
  // The KPI statements are the users' own text: they run where they can change nothing.
  qrySql1.OwnReadOnlyTransaction = qrySql2.OwnReadOnlyTransaction = true;

  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  dxdbgKPIList->OnDblClick = [this](ui::TComponent*) { dxdbgKPIListDblClick(); };
  OnShow = [this](ui::TComponent*) { FormShow(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { FormKeyDown(key, shift); };

  OpenKPIs();
  // Set last: if anything above throws, the destructor does not run, and a pointer set earlier
  // would be left to a form that no longer exists.
  openKPIScreen = this;
}

// The data source and queries are members and are destroyed before the base part of the form, so
// the grid is unlinked first and cannot reach them afterwards.
TfrmKPIShow::~TfrmKPIShow() {
  dxdbgKPIList->SetDataSource(nullptr);
  dsKPI.SetDataSet(nullptr);
  if (openKPIScreen == this) openKPIScreen = nullptr;
}

// Loads the module's KPIs and the status descriptions. Users of admin level F see only the KPIs
// granted to them in UGROUP, where GROUPID holds the KPI name; other levels see the whole module.
void TfrmKPIShow::OpenKPIs() {
  qryKPI_.Close();
  if (core::CurrentUserAdminLevel == "F") {
    qryKPI_.SQL =
        "select KPI.* from KPI, UGROUP Where KPI.MODULE = :MODULE and KPI.KPINAME = UGROUP.GROUPID and "
        "UGROUP.TYPEGROUP = 'KPI' and UGROUP.USNAME = :USNAME";
    qryKPI_.ParamByName("USNAME").SetAsString(base::UpperCase(core::CurrentUserName()));
  } else {
    qryKPI_.SQL = "select * from KPI Where KPI.MODULE = :MODULE ";
  }
  // Both statements above use MODULE, so it is bound once here, after the SQL is set.
  qryKPI_.ParamByName("MODULE").SetAsString(ModuleName());
  qryKPI_.Open();
  qryDispType.Close();
  qryDispType.SQL = "select * from DISPTYPE";
  for (qryDispType.Open(); !qryDispType.Eof(); qryDispType.Next()) {
    const int n = qryDispType.FieldByName("RESULTNO").AsInteger();
    // Numbers outside 0 to 35 have no slot in the array and are skipped.
    if (n >= 0 && n < 36) statuses_[n] = qryDispType.FieldByName("DESCRIPT").AsString();
  }
  qryDispType.Close();
  pcMain->SetActivePage(tsList);
}

std::string TfrmKPIShow::StatusDescription(int number) const {
  return number >= 0 && number < 36 ? statuses_[number] : std::string();
}

void TfrmKPIShow::FormShow() {
  coreui::FitFormHeightToCaption(this);
  // A key of blanks counts as none, so the caption becomes " Statistics - Sales" for the module
  // Sales.
  const std::string key = base::Trim(KeyName());
  if (!key.empty())
    SetCaption(ModuleName() + "Statistics " + " for " + key);
  else
    SetCaption(" Statistics - " + ModuleName());
}

// The order matters: the old result is closed before the text changes, and the key is bound
// between setting the text and opening. The formulas then read the first row only.
void TfrmKPIShow::RunStatement(db::TQuery& query, const std::string& sql, const std::string& module) {
  query.Close();
  query.SQL = sql;
  if (IsDetailModule(module)) query.ParamByName("PASSEDNAME").SetAsString(KeyName());
  query.Open();
  query.First();
}

// Runs each listed KPI in turn. The names are collected first, and each row is then looked up
// again by name, so the loop does not depend on the query's position while KPI rows are being
// updated.
void TfrmKPIShow::RunAll() {
  if (pcMain->ActivePage() != tsList) return;
  std::vector<std::string> names;
  for (qryKPI_.First(); !qryKPI_.Eof(); qryKPI_.Next()) names.push_back(qryKPI_.FieldByName("KPINAME").AsString());
  pbRun->SetMax(static_cast<int>(names.size()));
  pbRun->SetPosition(0);
  pbRun->SetVisible(true);
  for (const std::string& name : names) {
    if (!qryKPI_.Locate("KPINAME", name)) continue;
    const std::string module = qryKPI_.FieldByName("MODULE").AsString();
    const std::string sql1 = qryKPI_.FieldByName("SQLSTATM").AsString();
    const std::string sql2 = qryKPI_.FieldByName("SQLSTTM2").AsString();
    // Both are closed even if this KPI has just one statement. Otherwise TKPIWords would find the
    // previous KPI's result still active and take its values.
    qrySql1.Close();
    qrySql2.Close();
    if (!base::Trim(sql1).empty()) RunStatement(qrySql1, sql1, module);
    if (!base::Trim(sql2).empty()) RunStatement(qrySql2, sql2, module);
    // A KPI without any statement is not evaluated and keeps its stored result, even if it has
    // formulas.
    if (!base::Trim(sql2).empty() || !base::Trim(sql1).empty()) EvaluateKPI();
    pbRun->SetPosition(pbRun->Position() + 1);
  }
  qrySql1.Close();
  qrySql2.Close();
  // KPIs that could not be located did not advance the bar, so it is moved to the end here.
  pbRun->SetPosition(pbRun->Max());
  pbRun->SetVisible(false);
  // The rows written show with their new values.
  const std::string current = qryKPI_.Active() && !qryKPI_.IsEmpty() ? qryKPI_.FieldByName("KPINAME").AsString() : "";
  qryKPI_.Close();
  qryKPI_.Open();
  if (!current.empty()) qryKPI_.Locate("KPINAME", current);
}

// Works on the current row of qryKPI_ and the open results of its statements, so RunAll must have
// located the KPI and run them before.
void TfrmKPIShow::EvaluateKPI() {
  const std::string name = qryKPI_.FieldByName("KPINAME").AsString();
  TKPIWords words(qryKPI_.FieldByName("TARGET").AsFloat(), qrySql1, qryKPI_.FieldByName("SQLSTATM").AsString(),
                  qrySql2, qryKPI_.FieldByName("SQLSTTM2").AsString());
  // Starts from the stored values, so an empty formula leaves its value as it was. A null status
  // number becomes -1, which is accepted only if DISPTYPE has a row with that number.
  base::Variant actual = qryKPI_.FieldByName("ACTUALRESULT").Value();
  int value = qryKPI_.FieldByName("KPIVALUE").IsNull() ? -1 : qryKPI_.FieldByName("KPIVALUE").AsInteger();
  std::string status;
  bool valid = true;
  try {
    const std::string actFormula = qryKPI_.FieldByName("ACTFORMULA").AsString();
    if (!base::Trim(actFormula).empty()) actual = EvaluateKPIFormula(actFormula, words, false);
    // This formula may also use the texts T1 to T5. Its result is rounded to the nearest whole
    // number, with halves away from zero: 2.5 gives 3 and -0.5 gives -1.
    const std::string varFormula = qryKPI_.FieldByName("VARFORMU").AsString();
    if (!base::Trim(varFormula).empty())
      value = static_cast<int>(std::lround(EvaluateKPIFormula(varFormula, words, true)));
  } catch (const eval::EEvalError&) {
    // If only the second formula fails, the actual result of the first is already set and is still
    // saved below.
    valid = false;
  }
  if (valid) {
    // The status is the one DISPTYPE row of the number; none or several make the formula's entry invalid.
    db::TQuery lookup;
    lookup.DatabaseName = "JOBDATA2";
    lookup.SQL = "select DESCRIPT from DISPTYPE where RESULTNO = :RESULTNO";
    lookup.ParamByName("RESULTNO").SetAsInteger(value);
    lookup.Open();
    const int rows = lookup.RecordCount();
    if (rows == 1) status = lookup.Fields(0).AsString();
    valid = rows == 1;
  }
  if (!valid) {
    // An invalid entry is stored with the last status slot, so the row does not keep a status from
    // an earlier run.
    value = 35;
    status = "UnKnown Status";
  }
  db::TDatabase& database = db::Session().DatabaseByName("JOBDATA2");
  // Writes through the database rather than qryKPI_, so the grid shows the new values only after
  // RunAll reopens the query. The message for an invalid entry follows once the row is saved.
  database.Execute("UPDATE KPI SET ACTUALRESULT = ?, KPIVALUE = ?, STATUS = ? WHERE KPINAME = ?",
                   {actual, value, status, name});
  if (!valid) ui::ErrorBox("There is a non-valid entry in the Evaluation Formula");
}

void TfrmKPIShow::dxdbgKPIListDblClick() {
  if (!qryKPI_.Active() || qryKPI_.IsEmpty()) return;
  const std::string sql = qryKPI_.FieldByName("SQLDRILLDOWN").AsString();
  if (base::Trim(sql).empty()) return;
  // The words are searched in capitals and anywhere in the text, so a column named LASTUPDATE also
  // stops the drill-down.
  const std::string upper = base::UpperCase(sql);
  const std::pair<const char*, const char*> words[] = {
      {"UPDATE", "Update is not permitted"}, {"INSERT", "Insert is not permitted"}, {"DELETE", "Delete is not permitted"}};
  for (const auto& [word, message] : words)
    if (upper.find(word) != std::string::npos) {
      ui::ErrorBox(message);
      return;
    }
  // 0 shows the rows, 1 means none were returned and 2 means the database refused the statement.
  // The messages wait until the block has ended, so the hourglass is gone before a box opens.
  int outcome = 0;
  {
    ui::TCursorGuard hourGlass;
    ShowWorksheet();
    TfrmWorkSht* sheet = TfrmWorkSht::Instance();
    if (!sheet) return;
    sheet->qry_.Close();
    sheet->qry_.SQL = sql;
    try {
      // The parameters are known only once the SQL is set and must be bound before the query
      // opens.
      coreui::AskAndBindQueryParameters(sheet->qry_);
      sheet->qry_.Open();
      outcome = sheet->qry_.IsEmpty() ? 1 : 0;
    } catch (const db::EDatabaseError&) {
      outcome = 2;
    }
    // Done for each outcome, so the values entered for this drill-down are not kept for the next
    // query.
    coreui::QueryParamValues().reset();
    // The worksheet takes its results while the query is still open; it is closed straight
    // afterwards.
    if (outcome == 0) sheet->KPIResults();
    sheet->qry_.Close();
  }
  if (outcome == 1) ui::ErrorBox("Sorry - No Records were returned.");
  if (outcome == 2) ui::ErrorBox("Sorry - This is not a valid SQL statement.");
}

void TfrmKPIShow::btnOutputClick() {
  // Bands(0) needs a band to exist, so an empty one is added the first time.
  if (dxdbgKPIList->BandCount() == 0) dxdbgKPIList->AddBand("");
  dxdbgKPIList->Bands(0).Caption = base::Trim(ModuleName()) + " Statistics & KPIs Listing";
  coreui::ShowGridOutputMenu("KPIList", dxdbgKPIList, btnOutput);
}

void TfrmKPIShow::btnCloseClick() { Close(); }

// The form is freed after closing. Clearing the pointer now means that a new request in the
// meantime creates a new screen instead of raising one that is going away.
void TfrmKPIShow::FormClose(ui::TCloseAction& action) {
  qryKPI_.Close();
  qryDispType.Close();
  action = ui::TCloseAction::caFree;
  if (openKPIScreen == this) openKPIScreen = nullptr;
}

void TfrmKPIShow::FormKeyDown(int& key, ui::TShiftState shift) {
  // Zero marks the key as handled, so the focused control does not act on it as well.
  if (coreui::HandleScreenHelpKey(*this, key, shift)) key = 0;
}

void ShowKPIScreen(const std::string& moduleName, const std::string& key) {
  TfrmKPIShow::ModuleName() = moduleName;
  TfrmKPIShow::KeyName() = key;
  // An open screen is only restored and raised; its KPIs are not run again.
  if (coreui::RestoreAndBringToFront(TfrmKPIShow::Instance())) return;
  auto* screen = ui::Create<TfrmKPIShow>(&ui::Application());
  // Shown before the run, so that the user can see the progress bar while the statements execute.
  screen->Show();
  screen->RunAll();
}

void InstallKPICommands() {
  shell::RegisterMenuCommand("BrulStatistics1", std::function<void()>([] { ShowKPIScreen("Sales", ""); }));
  shell::RegisterMenuCommand("BusinessKPIs1", std::function<void()>([] { ShowKPIScreen("Business", ""); }));
  // Lets code in the core layer open this screen through a hook, with a module and key of its
  // choice, without depending on the reports area.
  coreui::SetShowKPIScreenProc(ShowKPIScreen);
}

}  // namespace reports
