/*
 * Works out labour and overhead shop rates as ledger cost divided by factored hours over a date
 * range, and stores accepted rates in the BOM settings together with a history row. Execute
 * prepares the form, loads the accounts and shows it modally. The range, the two manual costs and
 * the edit boxes are shared state: the Refresh methods fill the boxes, and ComputeRates and
 * WriteRates read them back. Account designations are edited in memory and must reach the database
 * before costs are summed, so the refreshes call SaveDesignations first.
 */
#include "areas/bom/workcentres/shop_rates.h"

#include <exception>

#include "areas/bom/workcentres/wc_where_used.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/bom_settings_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/select_builder.h"
#include "core/data/sql/sql_statement_maker.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tables/dataset_utils.h"
#include "core/ui/dialogs/dlg_vyx_msg.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace bom {

namespace {

// Uses the alias GS, so a query that includes it must select from GLSTRUCTURE under that name.
constexpr const char* kCostOfSales = "GS.ACCT_TYPE = 'Cost of Sales'";
// Shows up to two decimals and a minus sign for negatives, replacing the currency format that
// MoneyEdit sets.
constexpr const char* kHoursFormat = "0.##;-0.##";

// The labour entries of the range with their routing sequence.
constexpr const char* kLabourFrom =
    " FROM LABORENTRY LE JOIN STAGE S ON (S.REFNO = LE.REFNO) WHERE LE.WORKDATE >= :FROMDATE AND LE.WORKDATE < :TODATE";
// The left join keeps labour entries whose work centre is not found. Their factors are null, so
// SUM leaves them out of the factored hours, while the drill-down still lists them.
constexpr const char* kFactoredFrom =
    " FROM LABORENTRY LE JOIN STAGE S ON ((S.REFNO = LE.REFNO)) LEFT JOIN WORKCENTER W ON (S.WORKCENTERNAME = "
    "W.WORKCENTERNAME) WHERE LE.WORKDATE >= :FROMDATE AND LE.WORKDATE < :TODATE";

// Builds the total and its drill-down from the same FROM and WHERE, so the listed rows add up to
// the figure. A credit is shown negated: debit 100 and credit 30 list as 100 and -30 with a total
// of 70. The table and alias must be those of a designation table with a FULL_ACCOUNT column.
std::string DesignatedCostSql(const char* table, const char* alias, bool detail) {
  const std::string a = alias;
  return std::string(detail ? "SELECT GF.DATETRANS, GF.ACCOTNO, GS.DESCRIPTION, GF.DEBIT, GF.CREDIT * -1 CREDIT, "
                              "GF.DEBIT - GF.CREDIT TOTAL, GF.REFID1, GF.OTHERREF, GF.SOURCEREF"
                            : "SELECT SUM(GF.DEBIT - GF.CREDIT) TOTAL") +
         " FROM GLSTRUCTURE GS JOIN GLFILE GF ON (GS.FULL_ACCOUNT = GF.ACCOTNO) JOIN " + table + " " + a + " ON (GS.FULL_ACCOUNT = " +
         a + ".FULL_ACCOUNT) WHERE GF.DATETRANS >= :FROMDATE AND GF.DATETRANS < :TODATE AND " + kCostOfSales +
         " AND " + TFrmShopRatesCalc::EligibleAccountsSql() + (detail ? " ORDER BY GF.DATETRANS, GF.ACCOTNO" : "");
}

// From each assigned account to its ledger rows in the range: testing every row of the range against the
// assignments reads the whole ledger of those months.
std::string AbsorbedSql(const char* glType) {
  // DISTINCT matters because an account assigned twice under the same type would otherwise join
  // its ledger rows twice and double the sum.
  return std::string("SELECT SUM(GF.DEBIT - GF.CREDIT) TOTAL FROM (SELECT DISTINCT FULL_ACCOUNT FROM GLACCTASSIGN "
                     "WHERE GLTYPE = '") +
         glType + "') A JOIN GLFILE GF ON GF.ACCOTNO = A.FULL_ACCOUNT WHERE GF.DATETRANS >= :FROMDATE AND "
                  "GF.DATETRANS < :TODATE";
}

ui::TCurrencyEdit* MoneyEdit(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                             const std::string& label, int left, int top, bool readOnly = true) {
  // The label takes the edit's name with its three-letter prefix replaced, so edtLaborCost gets
  // lblLaborCost. Names passed in must therefore start with such a prefix. The label fills the 150
  // units to the left of the edit.
  coreui::MakeLabel(owner, parent, "lbl" + name.substr(3), label, left, top + 3, 150);
  auto* e = ui::Create<ui::TCurrencyEdit>(owner);
  e->SetName(name);
  e->SetParent(parent);
  e->SetBounds(left + 150, top, 110, 22);
  e->SetReadOnly(readOnly);
  core::GetDecimalSettings().SetHomeCurrencyFormat(e);
  return e;
}

ui::TGroupBox* Group(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                     const std::string& caption, int left, int top, int width, int height) {
  auto* g = ui::Create<ui::TGroupBox>(owner);
  g->SetName(name);
  g->SetParent(parent);
  g->SetCaption(caption);
  g->SetBounds(left, top, width, height);
  return g;
}

}  // namespace

// ---- TAmountEntryDlg

TAmountEntryDlg::TAmountEntryDlg(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("AmountEntryDlg");
  SetBounds(0, 0, 248, 168);
  SetPosition(ui::TPosition::poScreenCenter);
  lblAmount = coreui::MakeLabel(this, this, "lblAmount", "", 16, 20, 200);
  edtAmount = ui::Create<ui::TCurrencyEdit>(this);
  edtAmount->SetName("edtAmount");
  edtAmount->SetParent(this);
  edtAmount->SetBounds(16, 44, 200, 22);
  core::GetDecimalSettings().SetHomeCurrencyFormat(edtAmount);
  btnOK = coreui::MakeButton(this, this, "btnOK", "&OK", "", 80, 90, 84, 25);
  btnOK->SetDefault(true);
  // Only this button gives mrOk; closing the dialog in another way counts as a cancel in
  // AskAmount.
  btnOK->SetModalResult(ui::mrOk);
}

// The amount goes in as the starting value and comes back changed only on OK. On a cancel the
// caller's variable keeps what it held.
bool TAmountEntryDlg::AskAmount(const std::string& caption, double& amount) {
  ui::TOwned<TAmountEntryDlg> dialog(ui::Create<TAmountEntryDlg>(nullptr));
  dialog->SetCaption(caption);
  dialog->lblAmount->SetCaption(caption);
  dialog->edtAmount->SetValue(amount);
  if (dialog->ShowModal() != ui::mrOk) return false;
  amount = dialog->edtAmount->Value();
  return true;
}

// ---- TDivInfo

TDivInfo::TDivInfo(ui::TComponent* owner) : coreui::TOkPopDrp(owner) {
  SetName("DivInfo");
  SetBounds(0, 0, 300, 130);
  lblTitle = coreui::MakeLabel(this, this, "lblTitle", "", 10, 8, 280);
  lblNames = coreui::MakeLabel(this, this, "lblNames", "", 10, 34, 280);
  lblValues = coreui::MakeLabel(this, this, "lblValues", "", 10, 56, 280);
}

void TDivInfo::ShowFor(ui::TControl& anchor, const std::string& title, const std::string& names,
                       const std::string& values) {
  // The names and values lines are parallel texts, for instance a formula in words above the same
  // formula in figures.
  SetCaption(title);
  lblTitle->SetCaption(title);
  lblNames->SetCaption(names);
  lblValues->SetCaption(values);
  DropDownUnder(anchor);
}

// ---- TFrmShopRatesCalc

std::string TFrmShopRatesCalc::EligibleAccountsSql() {
  // Needs the alias GS in the enclosing query. An account is left out if it has an assignment, or
  // an exception of a type other than PurchasingReceipts; one with only PurchasingReceipts
  // exceptions stays in. Because the absorbed sums read assigned accounts, an account cannot count
  // both as cost and as absorbed.
  return "((NOT EXISTS (SELECT GLACCTASSIGN.FULL_ACCOUNT FROM GLACCTASSIGN WHERE GS.FULL_ACCOUNT = "
         "GLACCTASSIGN.FULL_ACCOUNT)) AND (NOT EXISTS (SELECT GLEXCEPTION.FULL_ACCOUNT FROM GLEXCEPTION WHERE "
         "GS.FULL_ACCOUNT = GLEXCEPTION.FULL_ACCOUNT AND GLEXCEPTION.TRANSTYPE <> 'PurchasingReceipts')))";
}

double TFrmShopRatesCalc::VariancePercent(double cost, double absorbed) {
  // The absorbed sum is debit minus credit, so absorption posted as credits arrives negative and
  // is turned round first. Cost 1000 and absorbed -900 give (900 - 1000) / 1000 = -0.1, an
  // under-absorption of 10%. Zero cost returns 0 to avoid the division, and zero absorbed returns
  // -1, which is shown as -100.0%.
  if (cost == 0) return 0;
  if (absorbed == 0) return -1;
  return ((absorbed * -1) - cost) / cost;
}

std::string TFrmShopRatesCalc::ShowPercent(double variance) {
  // Takes a fraction, not a percentage: 0.12345 becomes 12.345, is rounded to one decimal and
  // shown as 12.3%.
  return base::FormatFloat("0.0", core::MathUtils().RoundHalfAway(1, static_cast<long double>(variance) * 100)) + "%";
}

// A rate is the cost per factored hour; without hours, the cost itself.
double TFrmShopRatesCalc::RateOf(double cost, double hours) {
  // A cost of 5000 over 160 factored hours gives 31.25. With 0 hours the result is 5000, which
  // avoids a division by zero.
  return core::MathUtils().RoundHalfAway(2, hours != 0 ? static_cast<long double>(cost) / hours : cost);
}

TFrmShopRatesCalc::TFrmShopRatesCalc(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("FrmShopRatesCalc");
  SetCaption("Shop Rates");
  SetBounds(0, 0, 760, 600);
  SetPosition(ui::TPosition::poScreenCenter);
  BuildLayout();
  // Designations are saved before the question about the rates, so they are kept even when the
  // user declines to save the rates. A refused save of the rates sets canClose to false.
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) {
    SaveDesignations();
    canClose = AskSaveOnClose();
  };
}

TFrmShopRatesCalc::~TFrmShopRatesCalc() {
  // The data sources and datasets are members and are destroyed before the base form frees the
  // grids it owns. Detaching them here keeps the grids from pointing at destroyed objects.
  grdAccounts->SetDataSource(nullptr);
  grdHistory->SetDataSource(nullptr);
  dsAccounts.SetDataSet(nullptr);
  dsHistory.SetDataSet(nullptr);
}

void TFrmShopRatesCalc::BuildLayout() {
  auto* bottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 36);
  btnClose = coreui::MakeButton(this, bottom, "btnClose", "&Close", "", 8, 5);
  btnClose->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrNo); };
  pgcShopRates = coreui::MakePageControl(this, this, "pgcShopRates");
  tbsCalculator = pgcShopRates->AddPage("Calculator", "tbsCalculator");
  tbsSetup = pgcShopRates->AddPage("Setup", "tbsSetup");
  tbsHistory = pgcShopRates->AddPage("History", "tbsHistory");
  // Runs while the page being left is still the active one, so the test means leaving Setup. The
  // ticks are then in the database before another page is used.
  pgcShopRates->OnChanging = [this](ui::TComponent*, bool&) {
    if (pgcShopRates->ActivePage() == tbsSetup) SaveDesignations();
  };

  auto* range = Group(this, tbsCalculator, "grpRange", "Date Range", 8, 8, 360, 60);
  auto picker = [this, range](const std::string& name, const std::string& label, int left) {
    coreui::MakeLabel(this, range, "lbl" + name.substr(3), label, left, 26, 70);
    auto* p = ui::Create<ui::TDateTimePicker>(this);
    p->SetName(name);
    p->SetParent(range);
    p->SetBounds(left + 70, 22, 100, 22);
    // Also fires when code sets the date, which is why SetDateRange raises a flag that DateChanged
    // checks.
    p->OnChange = [this](ui::TComponent*) { DateChanged(); };
    return p;
  };
  edtFromDate = picker("edtFromDate", "From Date", 8);
  edtThruDate = picker("edtThruDate", "Thru Date", 184);

  auto button = [this](ui::TWinControl* parent, const std::string& name, const std::string& caption, int left, int top,
                       int width, std::function<void()> run) {
    ui::TButton* b = coreui::MakeButton(this, parent, name, caption, caption, left, top, width, 22);
    b->OnClick = [run](ui::TComponent*) { run(); };
    return b;
  };
  auto* labour = Group(this, tbsCalculator, "grpLabor", "Direct Labor", 8, 76, 360, 120);
  edtLaborCost = MoneyEdit(this, labour, "edtLaborCost", "Labor Cost", 8, 20);
  // The number given to Drill is a position in its two arrays: 0 and 1 are the costs, 2 to 6 the
  // hours in the order they are laid out below. Changing the order in one place means changing it
  // in all.
  btnLaborDrill = button(labour, "btnLaborDrill", "...", 272, 20, 26, [this] { Drill(0); });
  btnLaborCost = button(labour, "btnLaborCost", "Enter Labor Cost", 8, 46, 130, [this] { EnterCost(true); });
  edtAbsorbedLabor = MoneyEdit(this, labour, "edtAbsorbedLabor", "Absorbed Labor", 8, 72);
  coreui::MakeLabel(this, labour, "lblLaborVariance", "Variance %", 8, 99, 150);
  edtLaborVariance = ui::Create<ui::TEdit>(this);
  edtLaborVariance->SetName("edtLaborVariance");
  edtLaborVariance->SetParent(labour);
  edtLaborVariance->SetBounds(158, 96, 110, 22);
  edtLaborVariance->SetReadOnly(true);

  auto* overhead = Group(this, tbsCalculator, "grpOverhead", "Mfg Overhead", 380, 76, 360, 120);
  edtOverheadCost = MoneyEdit(this, overhead, "edtOverheadCost", "Overhead Cost", 8, 20);
  btnOverheadDrill = button(overhead, "btnOverheadDrill", "...", 272, 20, 26, [this] { Drill(1); });
  btnOverheadCost =
      button(overhead, "btnOverheadCost", "Enter Overhead Cost", 8, 46, 130, [this] { EnterCost(false); });
  edtAbsorbedOverhead = MoneyEdit(this, overhead, "edtAbsorbedOverhead", "Absorbed Overhead", 8, 72);
  coreui::MakeLabel(this, overhead, "lblOverheadVariance", "Variance %", 8, 99, 150);
  edtOverheadVariance = ui::Create<ui::TEdit>(this);
  edtOverheadVariance->SetName("edtOverheadVariance");
  edtOverheadVariance->SetParent(overhead);
  edtOverheadVariance->SetBounds(158, 96, 110, 22);
  edtOverheadVariance->SetReadOnly(true);

  auto* hours = Group(this, tbsCalculator, "grpHours", "Hours", 8, 204, 360, 170);
  // The drill button is passed by reference so that the member pointer is filled in, while the
  // figure number is copied into the click handler because it must outlive this call.
  auto hoursEdit = [&](const std::string& name, const std::string& label, int top, ui::TButton*& drill, int figure) {
    ui::TCurrencyEdit* e = MoneyEdit(this, hours, name, label, 8, top);
    e->DisplayFormat = kHoursFormat;
    drill = button(hours, "btn" + name.substr(3) + "Drill", "...", 272, top, 26, [this, figure] { Drill(figure); });
    return e;
  };
  edtStdHours = hoursEdit("edtStdHours", "Total Standard Hours", 20, btnStdHoursDrill, 2);
  edtActHours = hoursEdit("edtActHours", "Total Actual Hours", 48, btnActHoursDrill, 3);
  edtLaborHours = hoursEdit("edtLaborHours", "Total Labor Hours", 76, btnLaborHoursDrill, 4);
  edtFactLaborHours = hoursEdit("edtFactLaborHours", "Factored Labor Hours", 104, btnFactLaborDrill, 5);
  edtFactOHHours = hoursEdit("edtFactOHHours", "Factored Overhead Hrs ", 132, btnFactOHDrill, 6);

  auto* rates = Group(this, tbsCalculator, "grpNewRates", "New Shop Rates", 380, 204, 360, 240);
  edtCalcLaborRate = MoneyEdit(this, rates, "edtCalcLaborRate", "Calculated Labor Rate", 8, 20);
  btnLaborRateInfo = button(rates, "btnLaborRateInfo", "?", 272, 20, 26, [this] { ShowRateInfo(true); });
  edtCalcOHRate = MoneyEdit(this, rates, "edtCalcOHRate", "Calculated Overhead Rate", 8, 48);
  btnOHRateInfo = button(rates, "btnOHRateInfo", "?", 272, 48, 26, [this] { ShowRateInfo(false); });
  btnCalculate = button(rates, "btnCalculate", "Calculate", 158, 76, 110, [this] { ComputeRates(); });
  // The two new rates are the only money boxes on this page that can be typed in; the final false
  // turns off read-only.
  edtNewLaborRate = MoneyEdit(this, rates, "edtNewLaborRate", "New Labor Rate", 8, 106, false);
  edtNewOHRate = MoneyEdit(this, rates, "edtNewOHRate", "New Overhead Rate", 8, 134, false);
  for (ui::TCurrencyEdit* e : {edtNewLaborRate, edtNewOHRate}) e->OnChange = [this](ui::TComponent*) { UpdateSaveButton(); };
  edtCurLaborRate = MoneyEdit(this, rates, "edtCurLaborRate", "Current Labor Rate", 8, 162);
  edtCurOHRate = MoneyEdit(this, rates, "edtCurOHRate", "Current Overhead Rate", 8, 190);
  // The form closes with mrOk only after the rates are written. A declined or failed save leaves
  // it open.
  btnSave = button(rates, "btnSave", "Save", 272, 106, 80, [this] {
    if (SaveRates()) SetModalResult(ui::mrOk);
  });

  grdAccounts = ui::Create<ui::TDBGrid>(this);
  grdAccounts->SetName("grdAccounts");
  grdAccounts->SetParent(tbsSetup);
  grdAccounts->SetAlign(ui::TAlign::alClient);
  grdAccounts->ShowFooter = true;
  // The grid itself cannot be edited. Ticks change through the mouse handler below, so each change
  // passes through ToggleDesignation and its rule on the two columns.
  grdAccounts->ReadOnly = true;
  grdAccounts->KeyFieldName = "FULL_ACCOUNT";
  dsAccounts.SetDataSet(&dxAccounts);
  grdAccounts->SetDataSource(&dsAccounts);
  ui::TGridColumn* account = grdAccounts->CreateColumn("FULL_ACCOUNT", "GL Account");
  account->FooterKind = ui::TSummaryKind::skCount;
  account->FooterFormat = "Accounts: #0.##;(#0.##)";
  account->SetWidth(140);
  grdAccounts->CreateColumn("DESCRIPTION", "Description")->SetWidth(240);
  grdAccounts->CreateColumn("ACCT_GROUP", "Account Group")->SetWidth(120);
  for (auto [field, caption, footer] : {std::tuple{"LABOR", "Direct Labor", "Labor: #0.##;(#0.##)"},
                                        {"OVERHEAD", "Mfg Overhead", "Overhead: #0.##;(#0.##)"}}) {
    ui::TGridColumn* c = grdAccounts->CreateColumn(field, caption);
    c->Kind = ui::TColumnKind::ckCheck;
    c->CheckedValue = "1";
    c->UncheckedValue = "0";
    // The columns hold 0 or 1, so their sum is the number of ticked accounts: three labour ticks
    // show as "Labor: 3".
    c->FooterKind = ui::TSummaryKind::skSum;
    c->FooterFormat = footer;
    c->SetWidth(110);
  }
  grdAccounts->OnMouseUp = [this](ui::TComponent*, ui::TMouseButton mouse, ui::TShiftState, int x, int y) {
    int row = -1;
    ui::TGridColumn* column = nullptr;
    if (mouse != ui::TMouseButton::mbLeft || !grdAccounts->CellAt(x, y, row, column) || !column) return;
    if (column->FieldName() != "LABOR" && column->FieldName() != "OVERHEAD") return;
    // ToggleDesignation works on the dataset's current row, so the clicked row has to be focused
    // first.
    grdAccounts->SetFocusedRow(row);
    ToggleDesignation(column->FieldName() == "LABOR");
  };

  grdHistory = ui::Create<ui::TDBGrid>(this);
  grdHistory->SetName("grdHistory");
  grdHistory->SetParent(tbsHistory);
  grdHistory->SetAlign(ui::TAlign::alClient);
  grdHistory->ReadOnly = true;
  dsHistory.SetDataSet(&qryHistory);
  grdHistory->SetDataSource(&dsHistory);
  grdHistory->CreateColumn("CHANGED", "Date");
  grdHistory->CreateColumn("USERNAME_LF", "User")->SetWidth(200);
  core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
  for (auto [field, caption] : {std::pair{"LABORRATE", "Labor Rate"}, {"OVERHEADRATE", "Overhead Rate"}})
    decimals.SetHomeCurrencyFormat(grdHistory->CreateColumn(field, caption));
  // The left join keeps history rows whose user record is not found; their name is then null.
  qryHistory.SQL.SetText(
      "SELECT CHANGED, U.LASTNAME || ', ' || U.FIRSTNAME USERNAME_LF, LABORRATE, OVERHEADRATE FROM SHOPRATESHIST S left "
      "join UNAMES U on (U.UNAM_UNIQNO = S. SHOPRATESHIST_USERNUM) ORDER BY CHANGED");
}

// ---- Opening

void TFrmShopRatesCalc::FormCreate() {
  // The default range is the three full months before the current one, by the server's date. On 15
  // May, monthStart is 1 May, three months back is 1 February, and one day before monthStart is 30
  // April. On 10 January the range runs from 1 October to 31 December of the previous year.
  const base::TDateTime today = base::DateOf(core::GetServerTimestamp());
  const base::DateParts d = base::DecodeDate(today);
  const base::TDateTime monthStart = base::EncodeDate(d.year, d.month, 1);
  const base::DateParts back = base::DecodeDate(base::IncMonth(monthStart, -3));
  // Zero means that no cost was entered by hand, so the figures come from the ledger.
  manualLabor_ = manualOverhead_ = 0;
  // This flag decides whether the Setup page and the cost drill-downs are shown, and whether
  // CheckAccounts asks for designations.
  legacy_ = core::GetLedgerSettings().GetAccountingConfig() == 2;
  tbsSetup->SetTabVisible(legacy_);
  btnLaborDrill->SetVisible(legacy_);
  btnOverheadDrill->SetVisible(legacy_);
  btnLaborCost->SetCaption(legacy_ ? "Edit Labor Cost" : "Enter Labor Cost");
  btnOverheadCost->SetCaption(legacy_ ? "Edit Overhead Cost" : "Enter Overhead Cost");
  if (!DivInfo) DivInfo = ui::Create<TDivInfo>(this);
  // Only sets the dates. The figures wait for Execute, which has to load the accounts first.
  SetDateRange(base::EncodeDate(back.year, back.month, 1), base::TDateTime{monthStart.value - 1});
  qryHistory.Close();
  qryHistory.Open();
}

void TFrmShopRatesCalc::SetDateRange(base::TDateTime from, base::TDateTime thru) {
  // Setting the first picker would otherwise call DateChanged while the second still holds its old
  // date, and run the queries on a mixed range.
  changingDates_ = true;
  fromDate_ = from;
  thruDate_ = thru;
  edtFromDate->SetDate(from);
  edtThruDate->SetDate(thru);
  changingDates_ = false;
}

void TFrmShopRatesCalc::DateChanged() {
  if (changingDates_) return;
  // The stored dates, not the pickers, feed the query parameters, so they must be updated before
  // the refresh.
  fromDate_ = edtFromDate->Date();
  thruDate_ = edtThruDate->Date();
  RefreshFigures();
}

void TFrmShopRatesCalc::LoadAccounts() {
  core::TSelectBuilder b;
  for (const char* c : {"GS.FULL_ACCOUNT", "GS.DESCRIPTION", "GS.ACCT_GROUP"}) b.AddColumn(c);
  // The left join finds a row exactly when the account is designated, so a null on the joined side
  // becomes 0 and a match becomes 1.
  b.AddColumnAs("CASE WHEN (LA.FULL_ACCOUNT IS NULL) THEN 0 ELSE 1 END", "LABOR");
  b.AddColumnAs("CASE WHEN (OA.FULL_ACCOUNT IS NULL) THEN 0 ELSE 1 END", "OVERHEAD");
  // The constant 1 only gives the two OLD columns a type and a place in the result. The copy hook
  // below replaces it with the loaded state, against which SaveDesignations compares.
  b.AddColumnAs("1", "OLD_LABOR");
  b.AddColumnAs("1", "OLD_OVERHEAD");
  b.AddFrom("GLSTRUCTURE", "GS");
  b.AddJoin("LABOR_ACCTS LA", "GS.FULL_ACCOUNT = LA.FULL_ACCOUNT", "LEFT JOIN");
  b.AddJoin("OVERHEAD_ACCTS OA", "GS.FULL_ACCOUNT = OA.FULL_ACCOUNT", "LEFT JOIN");
  b.AddWhere(kCostOfSales);
  b.AddWhere(EligibleAccountsSql());
  b.AddOrderBy("GS.FULL_ACCOUNT");
  qryAccounts.Close();
  qryAccounts.SQL.SetText(b.GetSQL());
  qryAccounts.Open();
  // The field definitions are cleared so that the in-memory table takes its structure afresh from
  // the query.
  dxAccounts.Close();
  dxAccounts.FieldDefs.Clear();
  core::TDMVyx::CopyToMemDataWithHook(qryAccounts, dxAccounts, [](db::TDataSet& row, db::TDataSet&) {
    row.FieldByName("OLD_LABOR").SetValue(row.FieldByName("LABOR").Value());
    row.FieldByName("OLD_OVERHEAD").SetValue(row.FieldByName("OVERHEAD").Value());
  });
  qryAccounts.Close();
  modified_ = false;
}

bool TFrmShopRatesCalc::CheckAccounts() {
  // Other configurations hide the Setup page, so there is nothing to ask the user for.
  if (!legacy_) return true;
  int labour = 0, overhead = 0;
  if (dxAccounts.Active()) {
    const db::TBookmark mark = dxAccounts.GetBookmark();
    for (dxAccounts.First(); !dxAccounts.Eof(); dxAccounts.Next()) {
      // Each flag is 0 or 1, so the sums count designated accounts. A sum of 0, also when the
      // dataset is not open, leads to the warning.
      labour += dxAccounts.FieldByName("LABOR").AsInteger();
      overhead += dxAccounts.FieldByName("OVERHEAD").AsInteger();
    }
    if (mark && dxAccounts.BookmarkValid(mark)) dxAccounts.GotoBookmark(mark);
  }
  std::string text;
  if (labour == 0) text = "No Direct Labor accounts have been designated.";
  if (overhead == 0) text += std::string("\r") + "No Mfg Overhead accounts have been designated.";
  if (text.empty()) return true;
  // Choosing Setup returns true with the Setup page in front, so the screen opens there. Cancel
  // returns false, and Execute then ends with mrCancel without showing the form.
  if (coreui::TDlgVyxMsg::ExecuteFocusOk("Warning", text, "Setup", "Cancel") != ui::mrOk) return false;
  pgcShopRates->SetActivePage(tbsSetup);
  return true;
}

ui::TModalResult TFrmShopRatesCalc::Execute() {
  ui::TOwned<TFrmShopRatesCalc> form(ui::Create<TFrmShopRatesCalc>(nullptr));
  form->FormCreate();
  // The accounts must be loaded before CheckAccounts counts them, and the Calculator page is
  // selected before that check because the check may switch to Setup.
  form->LoadAccounts();
  core::TBomSettingsObj& settings = core::TBomSettingsObj::GetCurrent();
  form->edtCurLaborRate->SetValue(settings.LaborRate());
  form->edtCurOHRate->SetValue(settings.OverheadRate());
  // The new rates start equal to the current ones, so Save stays disabled until one of them
  // changes.
  form->edtNewLaborRate->SetValue(settings.LaborRate());
  form->edtNewOHRate->SetValue(settings.OverheadRate());
  form->UpdateSaveButton();
  form->pgcShopRates->SetActivePage(form->tbsCalculator);
  if (!form->CheckAccounts()) return ui::mrCancel;
  form->RefreshFigures();
  return form->ShowModal();
}

// ---- Designations

void TFrmShopRatesCalc::ToggleDesignation(bool labour) {
  if (!dxAccounts.Active() || dxAccounts.IsEmpty()) return;
  const char* own = labour ? "LABOR" : "OVERHEAD";
  const char* other = labour ? "OVERHEAD" : "LABOR";
  core::EditIfNotEditing(dxAccounts);
  // Turns the flag of the current row over. Ticking labour on an overhead account clears overhead
  // in the same edit, while unticking leaves the other column alone.
  const int turned = dxAccounts.FieldByName(own).AsInteger() ? 0 : 1;
  dxAccounts.FieldByName(own).SetAsInteger(turned);
  // An account is labour or overhead, never both.
  if (turned == 1 && dxAccounts.FieldByName(other).AsInteger() == 1) dxAccounts.FieldByName(other).SetAsInteger(0);
  dxAccounts.Post();
  // Without this flag SaveDesignations returns at once and the change stays in memory.
  modified_ = true;
}

void TFrmShopRatesCalc::SaveDesignations() {
  // Cheap when nothing has changed, which lets both refreshes, the page change and the close call
  // it freely.
  if (!modified_ || !dxAccounts.Active()) return;
  core::PostIfEditing(dxAccounts);
  core::TDmlList statements;
  auto add = [&statements](core::TSQLStatementMaker& maker) { statements.Add(maker.GetSQL()); };
  const db::TBookmark mark = dxAccounts.GetBookmark();
  // Rows are only remembered here. Their OLD values move on after the statements succeed, so a
  // failed save can be repeated with the same differences.
  std::vector<db::TBookmark> changed;
  for (dxAccounts.First(); !dxAccounts.Eof(); dxAccounts.Next()) {
    const std::string account = dxAccounts.FieldByName("FULL_ACCOUNT").AsString();
    bool any = false;
    for (auto [column, old, table] : {std::tuple{"LABOR", "OLD_LABOR", "LABOR_ACCTS"},
                                      {"OVERHEAD", "OLD_OVERHEAD", "OVERHEAD_ACCTS"}}) {
      const int now = dxAccounts.FieldByName(column).AsInteger();
      // Only differences from the loaded state produce a statement. Moving an account from labour
      // to overhead gives one delete from LABOR_ACCTS and one insert into OVERHEAD_ACCTS.
      if (now == dxAccounts.FieldByName(old).AsInteger()) continue;
      any = true;
      if (now == 1) {
        core::TSQLInsertMaker insert;
        insert.TableName = table;
        insert.AddStringValue("FULL_ACCOUNT", account);
        add(insert);
      } else {
        core::TSQLDeleteMaker remove;
        remove.TableName = table;
        remove.AddKeyString("FULL_ACCOUNT", account);
        add(remove);
      }
    }
    if (any) changed.push_back(dxAccounts.GetBookmark());
  }
  // Accounts that are no longer eligible lose their designation.
  for (auto [table, alias] : {std::pair{"LABOR_ACCTS", "LA"}, {"OVERHEAD_ACCTS", "OA"}})
    statements.Add(std::string("DELETE FROM ") + table + " " + alias +
                   " WHERE NOT EXISTS (SELECT GS.FULL_ACCOUNT FROM GLSTRUCTURE GS WHERE GS.FULL_ACCOUNT = " + alias +
                   ".FULL_ACCOUNT AND " + kCostOfSales + " AND " + EligibleAccountsSql() + ")");
  try {
    statements.Execute();
  } catch (const std::exception& e) {
    // On failure the cursor goes back and modified_ stays true, so the next call tries the save
    // again.
    if (mark && dxAccounts.BookmarkValid(mark)) dxAccounts.GotoBookmark(mark);
    core::ShowErrorBox(e.what());
    return;
  }
  // The saved state becomes the new point of comparison; without this the next save would insert
  // or delete the same rows again.
  for (db::TBookmark b : changed) {
    dxAccounts.GotoBookmark(b);
    dxAccounts.Edit();
    dxAccounts.FieldByName("OLD_LABOR").SetValue(dxAccounts.FieldByName("LABOR").Value());
    dxAccounts.FieldByName("OLD_OVERHEAD").SetValue(dxAccounts.FieldByName("OVERHEAD").Value());
    dxAccounts.Post();
  }
  if (mark && dxAccounts.BookmarkValid(mark)) dxAccounts.GotoBookmark(mark);
  modified_ = false;
}

// ---- Figures

void TFrmShopRatesCalc::SetDateParams(db::TQuery& query) {
  // The range is half open. A thru date of 30 April gives TODATE 1 May, and the queries test for
  // less than that, so entries with a time of day on the 30th still count. A date value counts
  // days, so adding 1 is one day.
  query.ParamByName("FROMDATE").SetAsDateTime(fromDate_);
  query.ParamByName("TODATE").SetAsDateTime(base::TDateTime{thruDate_.value + 1});
}

double TFrmShopRatesCalc::SumForPeriod(const std::string& sql) {
  // The SQL must name both FROMDATE and TODATE and have its total in the first column. SUM over no
  // rows gives null, which is returned as 0.
  qrySum.Close();
  qrySum.SQL.SetText(sql);
  SetDateParams(qrySum);
  qrySum.Open();
  const double sum = qrySum.Eof() || qrySum.Fields(0).IsNull() ? 0 : qrySum.Fields(0).AsFloat();
  qrySum.Close();
  return sum;
}

void TFrmShopRatesCalc::RefreshLabor() {
  // The cost query joins LABOR_ACCTS in the database, so ticks still held in memory have to be
  // written before it runs.
  SaveDesignations();
  // A nonzero manual cost takes the place of the ledger sum. The variance below reads the box, so
  // it follows whichever figure is shown.
  edtLaborCost->SetValue(manualLabor_ != 0 ? manualLabor_ : SumForPeriod(DesignatedCostSql("LABOR_ACCTS", "LA", false)));
  edtAbsorbedLabor->SetValue(SumForPeriod(AbsorbedSql("JOBLABOREXP")));
  edtLaborVariance->SetText(ShowPercent(VariancePercent(edtLaborCost->Value(), edtAbsorbedLabor->Value())));
}

void TFrmShopRatesCalc::RefreshOverhead() {
  // If RefreshLabor has just saved, this call returns at once; it is needed when overhead is
  // refreshed alone, as EnterCost does.
  SaveDesignations();
  edtOverheadCost->SetValue(manualOverhead_ != 0 ? manualOverhead_
                                                 : SumForPeriod(DesignatedCostSql("OVERHEAD_ACCTS", "OA", false)));
  edtAbsorbedOverhead->SetValue(SumForPeriod(AbsorbedSql("JOBFOHEXP")));
  edtOverheadVariance->SetText(ShowPercent(VariancePercent(edtOverheadCost->Value(), edtAbsorbedOverhead->Value())));
}

void TFrmShopRatesCalc::RefreshHours() {
  // Entries on backflushed stages count as standard hours and the others as actual hours, told
  // apart by 'T' and 'F'. The total hours below apply no such test, so they cover both kinds.
  edtStdHours->SetValue(
      SumForPeriod(std::string("SELECT SUM(LE.LSETUPHOUR + LE.LABORHOUR) TOTAL_HOURS") + kLabourFrom + " AND S.BACKFLUSH = 'T'"));
  edtActHours->SetValue(SumForPeriod(
      "SELECT SUM(LE.LSETUPHOUR + LE.LABORHOUR) TOTAL_HOURS FROM LABORENTRY LE JOIN STAGE S ON (S.REFNO = LE.REFNO) "
      "LEFT JOIN EMPLOYEES E ON (LE.EMPNO = E.EMPLOYEENO) WHERE LE.WORKDATE >= :FROMDATE AND LE.WORKDATE < :TODATE "
      "AND S.BACKFLUSH = 'F'"));
  edtLaborHours->SetValue(SumForPeriod(std::string("SELECT SUM(LE.LABORHOUR + LE.LSETUPHOUR) TOTAL_HOURS") + kLabourFrom));
  // Labour and setup hours carry separate factors. 10 labour hours at 1.5 and 2 setup hours at 0.5
  // give 15 + 1 = 16 factored hours.
  edtFactLaborHours->SetValue(SumForPeriod(
      std::string("SELECT SUM((LE.LABORHOUR*W.WC_COSTFACTOR_LABOR) + (LE.LSETUPHOUR*W.WC_COSTFACTOR_SETUP)) FACTOR_HOURS") +
      kFactoredFrom));
  // Overhead uses one factor for setup and labour together: 12 hours at 2 give 24.
  edtFactOHHours->SetValue(
      SumForPeriod(std::string("SELECT SUM((LE.LSETUPHOUR + LE.LABORHOUR)*W.WC_COSTFACTOR_OH) FACTOR_HOURS") + kFactoredFrom));
}

void TFrmShopRatesCalc::RefreshFigures() {
  RefreshLabor();
  RefreshOverhead();
  RefreshHours();
}

void TFrmShopRatesCalc::ComputeRates() {
  // The boxes are refreshed first because the rates are computed from what they hold.
  RefreshFigures();
  edtCalcLaborRate->SetValue(RateOf(edtLaborCost->Value(), edtFactLaborHours->Value()));
  edtCalcOHRate->SetValue(RateOf(edtOverheadCost->Value(), edtFactOHHours->Value()));
  // Overwrites rates typed in by hand. The calculated values are only proposed; they can still be
  // edited before saving.
  edtNewLaborRate->SetValue(edtCalcLaborRate->Value());
  edtNewOHRate->SetValue(edtCalcOHRate->Value());
  UpdateSaveButton();
}

void TFrmShopRatesCalc::UpdateSaveButton() {
  core::TBomSettingsObj& settings = core::GetBomSettingsInstance();
  // The button is enabled when either rate differs from the stored setting. AskSaveOnClose reads
  // this state as the sign of unsaved rates, so it must be updated after each change to a rate or
  // to the settings.
  btnSave->SetEnabled(edtNewLaborRate->Value() != settings.LaborRate() ||
                      edtNewOHRate->Value() != settings.OverheadRate());
}

void TFrmShopRatesCalc::EnterCost(bool labour) {
  // A reference to the member for the chosen side, so the assignment below stores the manual cost
  // in the form.
  double& manual = labour ? manualLabor_ : manualOverhead_;
  // The dialog starts from the amount shown. Accepting a nonzero ledger figure unchanged also
  // makes it manual, so later date changes no longer alter it.
  double amount = (labour ? edtLaborCost : edtOverheadCost)->Value();
  if (!TAmountEntryDlg::AskAmount(labour ? "Enter Labor Cost" : "Enter Overhead Cost", amount)) return;
  manual = amount;  // 0 counts the ledger's figure again
  labour ? RefreshLabor() : RefreshOverhead();
}

void TFrmShopRatesCalc::ShowRateInfo(bool labour) {
  if (!DivInfo) DivInfo = ui::Create<TDivInfo>(this);
  if (labour)
    DivInfo->ShowFor(*btnLaborRateInfo, "Calculated Labor Rate", "Labor Cost / Factored Labor Hours",
                     edtLaborCost->Text() + " / " + edtFactLaborHours->Text());
  else
    DivInfo->ShowFor(*btnOHRateInfo, "Calculated Overhead Rate", "Overhead Cost / Factored Overhead Hrs",
                     edtOverheadCost->Text() + " / " + edtFactOHHours->Text());
}

// ---- Saving

bool TFrmShopRatesCalc::SaveRates() {
  if (coreui::TDlgVyxMsg::ExecuteFocusOk("Shop Rates", "Do you wish to save your new Shop Rates? ", "Save",
                                         "Do Not Save") != ui::mrOk)
    return false;
  // The result tells the Save button whether to close the form.
  return WriteRates();
}

bool TFrmShopRatesCalc::WriteRates() {
  core::TBomSettingsObj& settings = core::GetBomSettingsInstance();
  db::TDatabase& database = core::getDatabase(nullptr);
  core::BeginQueryTransaction();
  try {
    // The values go into the settings object before it is saved, so after a failure that object
    // has to be read again; the catch block does this.
    settings.SetColumnFloat(core::TBomSettingsObj::colShopRateLabor, edtNewLaborRate->Value());
    settings.SetColumnFloat(core::TBomSettingsObj::colShopRateOh, edtNewOHRate->Value());
    // The settings row and its history row go together: the settings write in this transaction.
    settings.OwnsTransaction = false;
    // The destructor gives the settings object its own transactions back on each way out of the
    // try block, also when an exception is thrown.
    struct Restore {
      core::TBomSettingsObj& s;
      ~Restore() { s.OwnsTransaction = true; }
    } restore{settings};
    // A refused save returns false. Throwing turns it into the same path as a database error, so
    // both are rolled back and reported.
    if (!settings.Save()) throw core::EVyxError("Sorry - Save failed: the shop rates were not accepted.");
    db::TQuery history;
    history.SetDatabase(&database);
    history.SQL.SetText(
        "INSERT INTO SHOPRATESHIST (SHOPRATESHIST_ID, CHANGED, SHOPRATESHIST_USERNUM, LABORRATE, OVERHEADRATE) VALUES "
        "(GEN_ID(NEXTUNIID, 1), :CHANGED, :SHOPRATESHIST_USERNUM, :LABORRATE, :OVERHEADRATE)");
    history.ParamByName("CHANGED").SetAsDateTime(base::Date());
    history.ParamByName("SHOPRATESHIST_USERNUM").SetAsFloat(shell::TLoginUtils::GetCurrentUserNum());
    // Read from the settings after the save, not from the boxes, so the history row matches what
    // the settings object holds.
    history.ParamByName("LABORRATE").SetAsFloat(settings.LaborRate());
    history.ParamByName("OVERHEADRATE").SetAsFloat(settings.OverheadRate());
    history.ExecSQL();
    core::CommitQueryTransaction();
  } catch (const std::exception& e) {
    // Rolls back before the error box is shown, so the transaction does not stay open while the
    // user reads the message.
    core::RollbackQueryTransaction();
    // What the row holds now, not what was refused.
    core::TBomSettingsObj::GetCurrent();
    core::ShowErrorBox(e.what());
    UpdateSaveButton();
    return false;
  }
  // Tells AskSaveOnClose that the rates have been written, so closing after a save does not ask
  // again.
  saved_ = true;
  UpdateSaveButton();
  return true;
}

bool TFrmShopRatesCalc::AskSaveOnClose() {
  // Returning true lets the form close. That happens without a question when the rates were saved
  // or nothing differs, and also when the user chooses not to save.
  if (saved_ || !btnSave->Enabled()) return true;
  if (coreui::TDlgVyxMsg::ExecuteFocusOk("Shop Rates", "Do you wish to save your new Shop Rates?", "Save",
                                         "Do Not Save") != ui::mrOk)
    return true;
  // A refused save keeps the screen open with its rates.
  return WriteRates();
}

// ---- Drill-downs

void TFrmShopRatesCalc::Drill(int figure) {
  struct TDrill {
    std::string sql, columns, caption;
    int width;
  };
  // Each column entry is a field name and a caption separated by semicolons, with quotes around
  // captions that contain spaces. Entries are joined by commas, so added parts must begin with
  // one.
  const std::string hoursColumns =
      "WORKDATE;Trxn Date;,JOBNO;Job No;,STAGE;Sequence;,WORKCENTERNAME;\"Work Center\";";
  // Splits each entry into standard and actual columns by BACKFLUSH. For a stage marked 'T' with 3
  // labour hours, the standard column shows 3, the actual column 0 and the total column 3.
  const std::string totals =
      "SELECT LE.WORKDATE, S.JOBNO, S.STAGE, S.WORKCENTERNAME, CASE WHEN S.BACKFLUSH = 'T' THEN LE.LSETUPHOUR ELSE 0 "
      "END STD_SETUP_HRS, CASE WHEN S.BACKFLUSH = 'F' THEN LE.LSETUPHOUR ELSE 0 END ACT_SETUP_HRS, CASE WHEN "
      "S.BACKFLUSH = 'T' THEN LE.LABORHOUR ELSE 0 END STD_LABOR_HRS, LE.LSETUPHOUR, CASE WHEN S.BACKFLUSH = 'F' THEN "
      "LE.LABORHOUR ELSE 0 END ACT_LABOR_HRS, LE.LABORHOUR";
  const std::string totalColumns =
      hoursColumns +
      ",STD_SETUP_HRS;\"Std Setup Hrs\";,ACT_SETUP_HRS;\"Act Setup Hrs\";,STD_LABOR_HRS;\"Std Labor Hrs\";,LSETUPHOUR;\"Total "
      "Setup Hrs\";,ACT_LABOR_HRS;\"Act Labor Hrs\";,LABORHOUR;\"Total Labor Hrs\";";
  const std::string costColumns =
      "DATETRANS;\"Trxn Date\";,ACCOTNO;\"Acc No\";,DESCRIPTION;Description;,DEBIT;Debit;,CREDIT;Credit;,TOTAL;Total;,"
      "REFID1;\"Ref ID\";,OTHERREF;\"Other Ref\";,SOURCEREF;\"Source Ref\";";
  const std::string stdColumns =
      hoursColumns + ",LSETUPHOUR;\"Std Setup Hrs\";,LABORHOUR;\"Std Labor Hrs\";,TOTAL_HOURS;\"Total Hrs\";";
  // The order must match the figures array below and the numbers given to the drill buttons. The
  // hours queries share their FROM text and date range with the sums in RefreshHours, so that the
  // rows explain the figure.
  const TDrill drills[] = {
      {DesignatedCostSql("LABOR_ACCTS", "LA", true), costColumns, "Labor Cost", 700},
      {DesignatedCostSql("OVERHEAD_ACCTS", "OA", true), costColumns, "Overhead Cost", 700},
      {std::string("SELECT LE.WORKDATE, S.JOBNO, S.STAGE, S.WORKCENTERNAME, LE.LSETUPHOUR, LE.LABORHOUR, LE.LSETUPHOUR + "
                   "LE.LABORHOUR TOTAL_HOURS") +
           kLabourFrom + " AND S.BACKFLUSH = 'T' ORDER BY LE.WORKDATE, S.JOBNO",
       stdColumns, "Standard Hours", 0},
      {std::string("SELECT LE.WORKDATE, S.JOBNO, S.STAGE, S.WORKCENTERNAME, LE.LSETUPHOUR, LE.LABORHOUR, LE.LSETUPHOUR + "
                   "LE.LABORHOUR TOTAL_HOURS") +
           kLabourFrom + " AND S.BACKFLUSH = 'F' ORDER BY LE.WORKDATE, S.JOBNO",
       stdColumns, "Actual Hours", 0},
      {totals + ", LE.LSETUPHOUR + LE.LABORHOUR TOTAL_HOURS" + kLabourFrom + " ORDER BY LE.WORKDATE, S.JOBNO",
       totalColumns + ",TOTAL_HOURS;\"Total Hrs\";", "Total Hours", 1000},
      {totals + ", W.WC_COSTFACTOR_SETUP, W.WC_COSTFACTOR_LABOR, (LE.LABORHOUR*W.WC_COSTFACTOR_LABOR) + "
                "(LE.LSETUPHOUR*W.WC_COSTFACTOR_SETUP) FACTOR_HOURS" +
           kFactoredFrom + " ORDER BY LE.WORKDATE, S.JOBNO",
       totalColumns + ",WC_COSTFACTOR_SETUP;\"Setup Factor\";,WC_COSTFACTOR_LABOR;\"Labor Factor\";,FACTOR_HOURS;\"Factored Hrs\";",
       "Factored Labor Hours", 1100},
      {std::string("SELECT LE.WORKDATE, S.JOBNO, S.STAGE, S.WORKCENTERNAME, CASE WHEN S.BACKFLUSH = 'T' THEN "
                   "LE.LSETUPHOUR + LE.LABORHOUR ELSE 0 END STD_HRS, CASE WHEN S.BACKFLUSH = 'F' THEN LE.LSETUPHOUR + "
                   "LE.LABORHOUR ELSE 0 END ACT_HRS, LE.LSETUPHOUR + LE.LABORHOUR TOTAL_HRS, W.WC_COSTFACTOR_OH, "
                   "(LE.LSETUPHOUR + LE.LABORHOUR)*W.WC_COSTFACTOR_OH FACTOR_HOURS") +
           kFactoredFrom + " ORDER BY LE.WORKDATE, S.JOBNO",
       hoursColumns + ",STD_HRS;\"Std Hours\";,ACT_HRS;\"Act Hours\";,TOTAL_HRS;\"Total Hours\";,WC_COSTFACTOR_OH;\"Mfg OH "
                      "Factor\";,FACTOR_HOURS;\"Factored Hrs\";",
       "Factored Overhead Hours", 800},
  };
  // A number outside the list is ignored before it is used as an index.
  if (figure < 0 || figure >= static_cast<int>(std::size(drills))) return;
  const TDrill& d = drills[figure];
  // The figure being explained is the one left focused when its rows close.
  ui::TCurrencyEdit* const figures[] = {edtLaborCost,  edtOverheadCost,   edtStdHours,   edtActHours,
                                        edtLaborHours, edtFactLaborHours, edtFactOHHours};
  if (figures[figure]->CanFocus()) figures[figure]->SetFocus();
  qryDrill.Close();
  qryDrill.SQL.SetText(d.sql);
  // Uses the same range as the sums. The parameters are set after the SQL text because they belong
  // to that text.
  SetDateParams(qryDrill);
  qryDrill.Open();
  // Only the two cost queries have these money fields. The formats are set once the query is open
  // and its fields can be found, and negatives appear in parentheses.
  if (figure <= 1)
    for (const char* money : {"DEBIT", "CREDIT", "TOTAL"})
      if (db::TField* f = qryDrill.FindField(money)) f->DisplayFormat = "#0.##;(#0.##)";
  TfrmGridLookup::ShowQuery(qryDrill, d.columns, d.caption, d.width);
  qryDrill.Close();
}

}  // namespace bom
