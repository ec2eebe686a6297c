/*
 * Edits how one item is reordered, beside its sales and usage history, and returns the values
 * through Execute's reference parameters when the dialog ends with OK. Open loads the item, its
 * history and planning period, then fills the fields. After that, edits and policy clicks lead to
 * Recalculate, which has a stored procedure work out the reorder point, supply days and minimum
 * order, and to RefreshFieldStates, which derives visibility, warnings and change marks. The flag
 * quiet_ keeps the code's own writes from acting as user edits; setup_ holds back calculation and
 * marking until Open has filled everything.
 */
#include "areas/mrp/settings/inv_sale_use.h"

#include <algorithm>
#include <cmath>

#include "areas/items/master/item_utils.h"
#include "areas/mrp/mrp_controls.h"
#include "areas/mrp/plan/reorder_point_shortage.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/settings/typed_number.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/text_extent.h"
#include "platform/base/date_text.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace mrp {

namespace {

// The vertical distance from one year's panel to the next. The panel is drawn 4 pixels shorter,
// which leaves the gap, and VisibleSummaryPanels divides by the full value: a height of 356 holds
// 5 years.
constexpr int kSummaryPanelHeight = 64;

// An item's stock rows between two dates, by the index on both: with the statistics of the empty company the
// engine takes the date index alone and reads every item's rows of the period.
constexpr const char* kItemDatesPlan = " PLAN (H INDEX (IX_ITEMH_ITEMCODE_DAT))";

// Takes off the residue that adding binary fractions leaves behind, so 0.1 + 0.2 reaches the next
// step as 0.3. It runs before WholeAwayFromZero, where a tiny excess could otherwise matter.
double Round6(double value) { return core::MathUtils().RoundHalfAway(6, value); }

// A mean rounded away from zero to a whole number: up when it is positive or zero, down when negative.
double WholeAwayFromZero(double value) { return core::MathUtils().RoundUpAway(6, value); }

std::string ClearQuestion(const std::string& what) {
  return what + "\r\n\r\nAre you sure you wish to make this change?";
}

// The mark starts hidden. RefreshFieldStates shows the ones beside the input fields, and
// ShowTrendCell shows those of the trend cells and also sets their hint, which is why the latter
// are created with an empty one.
ui::TLabel* Mark(ui::TForm* form, ui::TWinControl* parent, const std::string& name, int left, int top,
                 const std::string& hint) {
  ui::TLabel* mark = coreui::MakeLabel(form, parent, name, "!", left, top, 12);
  mark->SetFontColor(ui::clRed);
  mark->SetFontStyle(ui::fsBold);
  mark->SetHint(hint);
  mark->ShowHint = true;
  mark->SetVisible(false);
  return mark;
}

}  // namespace

TfrmInvSaleUse::TfrmInvSaleUse(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmInvSaleUse");
  SetCaption("Order Policy");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 980, 640);

  // The item row.
  chkForSale = shell::PlaceControl<ui::TCheckBox>(this, this, "chkForSale", 8, 26, 70, 20);
  chkForSale->SetCaption("For Sale");
  chkForSale->SetReadOnly(true);
  edtMorP = CaptionedReadOnlyEdit(this, this, "edtMorP", "M/P", 84, 8, 36);
  edtItemDesc = CaptionedReadOnlyEdit(this, this, "edtItemDesc", "Item ID / Description", 126, 8, 300);
  edtUM = CaptionedReadOnlyEdit(this, this, "edtUM", "UM", 432, 8, 50);
  coreui::MakeLabel(this, this, "lblReplenishTime", "Replenish Time", 488, 8, 90);
  edtReplenishTime = ReadOnlyEdit(this, this, "edtReplenishTime", 488, 26, 70);
  btnDropReplenish = coreui::MakeButton(this, this, "btnDropReplenish", "v", "", 560, 26, 18, 22);
  coreui::MakeLabel(this, this, "lblMonthlyDemand", "Monthly Demand", 584, 8, 96);
  edtMonthlyDemand = ReadOnlyEdit(this, this, "edtMonthlyDemand", 584, 26, 70);
  btnDropMonthly = coreui::MakeButton(this, this, "btnDropMonthly", "v", "", 656, 26, 18, 22);
  coreui::MakeLabel(this, this, "lblDailyDemand", "Daily Demand", 680, 8, 90);
  edtDailyDemand = ReadOnlyEdit(this, this, "edtDailyDemand", 680, 26, 70);
  btnDropDaily = coreui::MakeButton(this, this, "btnDropDaily", "v", "", 752, 26, 18, 22);
  btnSave = coreui::MakeButton(this, this, "btnSave", "&Save", "Post these settings", 790, 24);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 880, 24);
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };

  // The monthly average trend.
  auto* grpTrend = shell::PlaceControl<ui::TGroupBox>(this, this, "grpTrend", 8, 56, 360, 120);
  grpTrend->SetCaption("Monthly Average Trend");
  const char* windows[] = {"90 Days", "180 Days", "360 Days"};
  for (int w = 0; w < 3; ++w) coreui::MakeLabel(this, grpTrend, "lblTrend" + std::to_string(w), windows[w], 100 + w * 86, 16, 80);
  coreui::MakeLabel(this, grpTrend, "lblAvgSales", "Avg Sales", 8, 38, 90);
  coreui::MakeLabel(this, grpTrend, "lblAvgUsage", "Avg Usage", 8, 64, 90);
  coreui::MakeLabel(this, grpTrend, "lblStdDev", "Std Dev", 8, 90, 90);
  struct TCellDef {
    TTrendCell* cell;
    const char* name;
    int buckets, column, row;
    bool deviation, sales;
  };
  // Buckets are 30 days long, so 3, 6 and 12 of them make the 90, 180 and 360 day columns; the 90
  // day column has no deviation. The name is more than a label: prefixed with "edt" it names the
  // edit, and DropDownLines and ShowDropDown find the cell again by that name.
  const TCellDef cells[] = {{&Sales90, "Sales90", 3, 0, 0, false, true},     {&Usage90, "Usage90", 3, 0, 1, false, false},
                            {&Sales180, "Sales180", 6, 1, 0, false, true},   {&Usage180, "Usage180", 6, 1, 1, false, false},
                            {&SD180, "SD180", 6, 1, 2, true, false},         {&Sales360, "Sales360", 12, 2, 0, false, true},
                            {&Usage360, "Usage360", 12, 2, 1, false, false}, {&SD360, "SD360", 12, 2, 2, true, false}};
  for (const TCellDef& def : cells) {
    const int left = 100 + def.column * 86, top = 36 + def.row * 26;
    def.cell->Edit = ReadOnlyEdit(this, grpTrend, std::string("edt") + def.name, left, top, 66);
    def.cell->Edit->Alignment = ui::TAlignment::taRightJustify;
    def.cell->Warning = Mark(this, grpTrend, std::string("wrn") + def.name, left + 68, top + 2, "");
    def.cell->Edit->OnClick = [this, name = std::string(def.name), edit = def.cell->Edit](ui::TComponent*) {
      ShowDropDown(name, *edit);
    };
    def.cell->Buckets = def.buckets;
    def.cell->Deviation = def.deviation;
    def.cell->Sales = def.sales;
  }

  // Order policy, reorder point and spare stock.
  auto* grpPolicy = shell::PlaceControl<ui::TGroupBox>(this, this, "grpPolicy", 376, 56, 310, 150);
  grpPolicy->SetCaption("Order Policy");
  // The position in these arrays is the policy number kept in policy_ and returned to the caller:
  // 0 To Order, 1 Monthly Demand, 2 Manual, 3 Safety Factor. SelectPolicyButton and
  // RefreshFieldStates list the buttons in the same order, so a change here must be made there
  // too.
  const char* policies[] = {"To Order", "Stocking (Monthly Demand)", "Stocking (Manual)", "Stocking (Safety Factor)"};
  ui::TRadioButton** buttons[] = {&rbToOrder, &rbStockDemand, &rbStockManual, &rbStockSafety};
  const char* names[] = {"rbToOrder", "rbStockDemand", "rbStockManual", "rbStockSafety"};
  for (int p = 0; p < 4; ++p) {
    *buttons[p] = shell::PlaceControl<ui::TRadioButton>(this, grpPolicy, names[p], 8, 18 + p * 22, 196, 20);
    (*buttons[p])->SetCaption(policies[p]);
    (*buttons[p])->OnClick = [this, p](ui::TComponent*) { PolicyClick(p); };
  }
  coreui::MakeLabel(this, grpPolicy, "lblReorderPoint", "Reorder Point", 208, 18, 90);
  // The reorder point is a whole number: its edit takes no decimal separator and it is written
  // with the format "0".
  edtReorderPoint = NumberEdit(grpPolicy, "edtReorderPoint", 208, 36, true);
  btnDropReorder = coreui::MakeButton(this, grpPolicy, "btnDropReorder", "v", "", 282, 36, 18, 22);
  lblSpareStock = coreui::MakeLabel(this, grpPolicy, "lblSpareStock", "Spare Stock", 208, 66, 90);
  edtSpareStock = NumberEdit(grpPolicy, "edtSpareStock", 208, 84, false);
  errSpareStock = Mark(this, grpPolicy, "errSpareStock", 282, 86, "Spare Stock must be a positive value.");

  // Minimum order.
  auto* grpMinOrder = shell::PlaceControl<ui::TGroupBox>(this, this, "grpMinOrder", 692, 56, 280, 100);
  grpMinOrder->SetCaption("Min Order");
  auto* pnlMinPolicy = shell::PlaceControl<ui::TPanel>(this, grpMinOrder, "pnlMinPolicy", 8, 16, 100, 50);
  pnlMinPolicy->BevelOuter = ui::TBevelCut::bvNone;
  rbMinManual = shell::PlaceControl<ui::TRadioButton>(this, pnlMinPolicy, "rbMinManual", 0, 0, 100, 20);
  rbMinManual->SetCaption("Manual");
  rbMinCalculated = shell::PlaceControl<ui::TRadioButton>(this, pnlMinPolicy, "rbMinCalculated", 0, 24, 100, 20);
  rbMinCalculated->SetCaption("Calculated");
  rbMinManual->OnClick = [this](ui::TComponent*) { MinOrderPolicyClick(0); };
  rbMinCalculated->OnClick = [this](ui::TComponent*) { MinOrderPolicyClick(1); };
  coreui::MakeLabel(this, grpMinOrder, "lblMinOrder", "Min Order", 116, 16, 80);
  edtMinOrder = NumberEdit(grpMinOrder, "edtMinOrder", 116, 34, false);
  btnDropMinOrder = coreui::MakeButton(this, grpMinOrder, "btnDropMinOrder", "v", "", 192, 34, 18, 22);
  coreui::MakeLabel(this, grpMinOrder, "lblSupplyDays", "Supply Days", 116, 60, 80);
  edtSupplyDays = NumberEdit(grpMinOrder, "edtSupplyDays", 116, 76, false);
  errSupplyDays = Mark(this, grpMinOrder, "errSupplyDays", 192, 78,
                       "When the Minimum Order Policy is set to Calculated,\r\nSupply Days cannot be zero.");

  // Monthly demand.
  pnlMonthlyDemand = shell::PlaceControl<ui::TPanel>(this, this, "pnlMonthlyDemand", 8, 184, 360, 56);
  coreui::MakeLabel(this, pnlMonthlyDemand, "lblMonthlyDemandPanel", "Monthly Demand", 8, 28, 104);
  lblSales = coreui::MakeLabel(this, pnlMonthlyDemand, "lblSales", "Sales", 116, 4, 70);
  lblUsage = coreui::MakeLabel(this, pnlMonthlyDemand, "lblUsage", "Usage", 194, 4, 70);
  coreui::MakeLabel(this, pnlMonthlyDemand, "lblSafety", "Safety Factor", 272, 4, 84);
  edtSales = NumberEdit(pnlMonthlyDemand, "edtSales", 116, 24, false);
  edtUsage = NumberEdit(pnlMonthlyDemand, "edtUsage", 194, 24, false);
  edtSafety = NumberEdit(pnlMonthlyDemand, "edtSafety", 272, 24, false);
  const std::string demandHint =
      "When Order Policy is set to Stocking (Monthly Demand) \r\nor Stocking (Safety Factor), you must have at "
      "least\r\none Monthly Demand value in Sales Orders, Usage, or Safety Stock.";
  errSales = Mark(this, pnlMonthlyDemand, "errSales", 188, 26, demandHint);
  errUsage = Mark(this, pnlMonthlyDemand, "errUsage", 266, 26, demandHint);
  errSafety = Mark(this, pnlMonthlyDemand, "errSafety", 344, 26, demandHint);

  // History settings and tabs.
  coreui::MakeLabel(this, this, "lblYears", "# of Years", 376, 214, 70);
  edtYears = shell::PlaceControl<ui::TEdit>(this, this, "edtYears", 446, 212, 40, 22);
  edtYears->AllowedChars = "0123456789";
  // Set before OnChange is attached, so this first text does not start BuildSummary while the
  // in-memory tables further down have no fields yet.
  edtYears->SetText("2");
  edtYears->OnChange = [this](ui::TComponent*) { edtYearsChange(); };
  chkSales = shell::PlaceControl<ui::TCheckBox>(this, this, "chkSales", 496, 214, 70, 20);
  chkSales->SetCaption("Sales");
  chkSales->SetChecked(true);
  chkUsage = shell::PlaceControl<ui::TCheckBox>(this, this, "chkUsage", 570, 214, 70, 20);
  chkUsage->SetCaption("Usage");
  chkUsage->SetChecked(true);
  for (ui::TCheckBox* box : {chkSales, chkUsage}) {
    box->OnMouseDown = [this, box](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) {
      HistoryBoxMouseDown(box);
    };
    // Typed characters are swallowed because the rule that one of the two boxes stays ticked is
    // applied in the mouse-down handler, which a key press does not pass through.
    box->OnKeyPress = [](ui::TComponent*, char32_t& key) { key = 0; };
    box->OnClick = [this](ui::TComponent*) {
      if (!ItemCode.empty()) BuildSummary();
    };
  }
  btnOutput = coreui::MakeButton(this, this, "btnOutput", "&Output", "", 880, 212);
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  pcHistory = shell::PlaceControl<ui::TPageControl>(this, this, "pcHistory", 8, 246, 964, 386);
  tsSummary = pcHistory->AddPage("Summary", "tsSummary");
  tsOutputGrid = pcHistory->AddPage("Output Grid", "tsOutputGrid");
  pnlSummaryYears = shell::PlaceControl<ui::TPanel>(this, tsSummary, "pnlSummaryYears", 0, 0, 956, 356);
  pnlSummaryYears->SetAlign(ui::TAlign::alClient);
  pnlSummaryYears->BevelOuter = ui::TBevelCut::bvNone;
  pnlSummaryYears->OnResize = [this](ui::TComponent*) { ShowSummaryPanels(); };

  tmrRecalc = new ui::TTimer(this);
  tmrRecalc->SetName("tmrRecalc");
  tmrRecalc->SetInterval(1000);
  tmrRecalc->SetEnabled(false);
  // Switched off first, so it fires once per RestartTimer, and a later FieldExit or save sees that
  // no recalculation is waiting.
  tmrRecalc->OnTimer = [this](ui::TComponent*) {
    tmrRecalc->SetEnabled(false);
    Recalculate();
    RefreshFieldStates();
  };
  for (ui::TEdit* edit : {edtSales, edtUsage, edtSafety, edtSupplyDays, edtMinOrder, edtReorderPoint, edtSpareStock}) {
    edit->OnChange = [this, edit](ui::TComponent*) { FieldChanged(edit); };
    edit->OnExit = [this](ui::TComponent*) { FieldExit(); };
  }
  for (ui::TButton* drop : {btnDropReplenish, btnDropMonthly, btnDropDaily, btnDropReorder, btnDropMinOrder}) {
    drop->SetTabStop(false);
    drop->OnClick = [this, drop](ui::TComponent*) {
      // Pairs a button's name with the key that DropDownLines compares against. The texts must
      // match exactly, as an unknown key gives an empty list of lines.
      static const std::pair<const char*, const char*> panels[] = {{"btnDropReplenish", "Replenish Time"},
                                                                   {"btnDropMonthly", "Monthly Demand"},
                                                                   {"btnDropDaily", "Daily Demand"},
                                                                   {"btnDropReorder", "Reorder Point"},
                                                                   {"btnDropMinOrder", "Min Order"}};
      for (const auto& [button, panel] : panels)
        if (drop->Name() == button) ShowDropDown(panel, *drop);
    };
  }

  // In-memory tables.
  for (const char* f : {"SALES90", "USAGE90", "SALES180", "USAGE180", "SD180", "SALES360", "USAGE360", "SD360"})
    mdTrend.FieldDefs.Add(f, db::TFieldType::ftFloat);
  mdTrend.CreateDataSet();
  mdBuckets.FieldDefs.Add("FROM", db::TFieldType::ftDateTime);
  mdBuckets.FieldDefs.Add("THRU", db::TFieldType::ftDateTime);
  for (const char* f : {"SALES", "USAGE", "SUTOTAL"}) mdBuckets.FieldDefs.Add(f, db::TFieldType::ftFloat);
  mdBuckets.CreateDataSet();
  // One row per year. The numbered names such as MONSUM5 or QTRAVG2 are put together again from
  // prefix and number in BuildSummary and ShowSummaryPanels, so the prefixes must stay the same in
  // all three places.
  mdYears.FieldDefs.Add("YEAR", db::TFieldType::ftInteger);
  for (int m = 1; m <= 12; ++m) mdYears.FieldDefs.Add("MONSUM" + std::to_string(m), db::TFieldType::ftFloat);
  for (int q = 1; q <= 4; ++q) mdYears.FieldDefs.Add("QTRSUM" + std::to_string(q), db::TFieldType::ftFloat);
  for (int q = 1; q <= 4; ++q) mdYears.FieldDefs.Add("QTRAVG" + std::to_string(q), db::TFieldType::ftFloat);
  mdYears.FieldDefs.Add("YRSUM", db::TFieldType::ftFloat);
  mdYears.FieldDefs.Add("YRAVG", db::TFieldType::ftFloat);
  mdYears.CreateDataSet();
  mdMonths.FieldDefs.Add("RecId", db::TFieldType::ftInteger);
  for (const char* f : {"YEAR", "QUARTER", "MONTH"}) mdMonths.FieldDefs.Add(f, db::TFieldType::ftInteger);
  mdMonths.FieldDefs.Add("SUMQTY", db::TFieldType::ftFloat);
  mdMonths.FieldDefs.Add("QUARTER_TXT", db::TFieldType::ftString, 2);
  mdMonths.FieldDefs.Add("MONTH_TXT", db::TFieldType::ftString, 20);
  mdMonths.FieldDefs.Add("TYPE", db::TFieldType::ftString, 20);
  mdMonths.FieldDefs.Add("ITEMCODE", db::TFieldType::ftString, 30);
  mdMonths.FieldDefs.Add("DESCRIPT", db::TFieldType::ftString, 100);
  mdMonths.FieldDefs.Add("UOM", db::TFieldType::ftString, 8);
  mdMonths.FieldDefs.Add("ITEMCODE_DESCRIPT", db::TFieldType::ftString, 140);
  mdMonths.CreateDataSet();
  dsMonths.SetDataSet(&mdMonths);
  grdMonths = shell::PlaceControl<ui::TDBGrid>(this, tsOutputGrid, "grdMonths", 0, 0, 956, 356);
  grdMonths->SetAlign(ui::TAlign::alClient);
  grdMonths->ReadOnly = true;
  grdMonths->ShowFooter = true;
  grdMonths->CreateColumn("YEAR", "Year");
  grdMonths->CreateColumn("QUARTER_TXT", "Quarter");
  grdMonths->CreateColumn("MONTH_TXT", "Month");
  ui::TGridColumn* qty = grdMonths->CreateColumn("SUMQTY", "Qty");
  qty->DisplayFormat = "#,##0.##";
  qty->Alignment = ui::TAlignment::taRightJustify;
  // The footer of the whole grid averages the monthly quantities while a group's footer adds them:
  // months of 10, 20 and 30 give 20 at the foot of the grid and 60 for a group that holds them.
  qty->FooterKind = ui::TSummaryKind::skAverage;
  qty->FooterFormat = "#,##0.##";
  qty->GroupFooterKind = ui::TSummaryKind::skSum;
  grdMonths->CreateColumn("TYPE", "Type");
  // From here on the columns repeat the same item in every row, since the table holds one item at
  // a time; they start hidden.
  grdMonths->CreateColumn("ITEMCODE_DESCRIPT", "Item ID - Description")->SetVisible(false);
  grdMonths->CreateColumn("ITEMCODE", "Item ID")->SetVisible(false);
  grdMonths->CreateColumn("DESCRIPT", "Description")->SetVisible(false);
  grdMonths->CreateColumn("UOM", "UM")->SetVisible(false);
  grdMonths->SetDataSource(&dsMonths);
  // RecId is just a running number given to the rows by BuildSummary, so it is left out of the
  // output.
  OutputExcludedFields.Add("RecId");

  qryItem.DatabaseName = "JOBDATA2";
  qryCalc.DatabaseName = "JOBDATA2";
  // Both values come from the server, so the trend buckets and the years do not depend on the
  // workstation's clock. They are read once and stay fixed while the dialog is open, even past
  // midnight.
  Today = core::GetServerDate();
  CurrentYear = base::DecodeDate(core::GetServerTimestamp()).year;
}

// The grid belongs to the form and is freed by the base class, after the members dsMonths and
// mdMonths have already gone. Detaching it here keeps it from reaching into a destroyed data
// source.
TfrmInvSaleUse::~TfrmInvSaleUse() {
  grdMonths->SetDataSource(nullptr);
  qryCalc.Close();
  qryItem.Close();
}

// With digitsOnly the decimal separator is left out of the accepted characters, so the field holds
// whole numbers. The character filter does not prove that the text is a number, for example with
// two separators, so btnSaveClick reads it again strictly.
ui::TEdit* TfrmInvSaleUse::NumberEdit(ui::TWinControl* parent, const std::string& name, int left, int top,
                                      bool digitsOnly) {
  auto* edit = shell::PlaceControl<ui::TEdit>(this, parent, name, left, top, 70, 22);
  edit->Alignment = ui::TAlignment::taRightJustify;
  edit->AllowedChars = core::TVyxNumChr::GetDigitChars();
  if (!digitsOnly) edit->AllowedChars += core::TVyxNumChr::GetDecimalSeparator();
  return edit;
}

// Text that cannot be read as a number counts as 0, which lets the recalculation and the field
// states work with half-typed input.
double TfrmInvSaleUse::Number(const ui::TEdit* edit) const {
  double value = 0;
  return core::TryReadTypedNumber(edit->Text(), value) ? value : 0;
}

void TfrmInvSaleUse::SetNumber(ui::TEdit* edit, double value, const char* format) {
  const std::string text = base::FormatFloat(format, value);
  if (edit->Text() == text) return;
  const bool quiet = quiet_;
  quiet_ = true;
  edit->SetText(text);
  quiet_ = quiet;
}

// The two policies come from policy_ and minPolicy_, not from the radio buttons, because a button
// is already ticked while ApplyPolicy is still asking whether the change may go ahead.
TOrderPolicyValues TfrmInvSaleUse::Values() const {
  TOrderPolicyValues v;
  v.ReorderPoint = Number(edtReorderPoint);
  v.MonthlySales = Number(edtSales);
  v.MonthlyUsage = Number(edtUsage);
  v.SafetyFactor = Number(edtSafety);
  v.SupplyDays = Number(edtSupplyDays);
  v.MinOrder = Number(edtMinOrder);
  v.OrderPolicy = policy_;
  v.MinOrderPolicy = minPolicy_;
  v.SpareStock = Number(edtSpareStock);
  return v;
}

// The order matters. qryItem has to be open, and the unit shown, before BuildSummary, which copies
// the description and unit into its rows; it stays open because the summary is rebuilt later. The
// planning period has to be read before Recalculate, which passes its lead time and job days on.
void TfrmInvSaleUse::Open(const std::string& itemCode, const TOrderPolicyValues& values) {
  setup_ = true;
  ItemCode = itemCode;
  ForSale = items::TItemUtils::ItemIsForSale(itemCode);
  chkForSale->SetChecked(ForSale);
  MorP = items::TItemUtils::GetMORP(itemCode);
  qryItem.SQL = "select ITEMCODE, DESCRIPT, UOM, MORP from ITEM where ITEMCODE = :ITEMCODE";
  qryItem.ParamByName("ITEMCODE").SetAsString(itemCode);
  qryItem.Open();
  if (!qryItem.Eof()) {
    edtItemDesc->SetText(base::Trim(qryItem.FieldByName("ITEMCODE").AsString()) + " / " +
                         base::Trim(qryItem.FieldByName("DESCRIPT").AsString()));
    edtUM->SetText(qryItem.FieldByName("UOM").AsString());
    edtMorP->SetText(qryItem.FieldByName("MORP").AsString());
  }
  BuildSummary();
  pcHistory->SetActivePage(tsSummary);
  db::TQuery period;
  period.DatabaseName = "JOBDATA2";
  period.SQL = "select * from SP_PLANNING_PERIODX(" + core::SqlStr(itemCode) + ")";
  period.Open();
  // When the procedure returns no row, the day counts keep the values they had. The lead time and
  // job days feed the calculation; the other three are used for display in the drop-down panels,
  // and the replenish time also in its own field.
  if (!period.Eof()) {
    LeadTimeCalDays = period.FieldByName("LEADTIME_CALDAYS").AsInteger();
    JobDaysShopDays = period.FieldByName("JOBDAYS_SHOPDAYS").AsFloat();
    MrpIntervalShopDays = period.FieldByName("MRP_INTERVAL_SHOPDAYS").AsFloat();
    NonWorkDays = period.FieldByName("NON_WORK_DAYS").AsFloat();
    ReplenishTime = period.FieldByName("PLANNING_PERIOD_CALDAYS").AsInteger();
  }
  period.Close();
  edtReplenishTime->SetText(std::to_string(ReplenishTime));
  BuildTrend();

  quiet_ = true;
  SetNumber(edtSupplyDays, values.SupplyDays);
  SetNumber(edtMinOrder, values.MinOrder, MinOrderFormat());
  SetNumber(edtReorderPoint, values.ReorderPoint, "0");
  SetNumber(edtSales, values.MonthlySales);
  SetNumber(edtSafety, values.SafetyFactor);
  SetNumber(edtUsage, values.MonthlyUsage);
  // Runs without questions but still applies the rules of the policy. For policies 0 and 2 it sets
  // the demand fields, filled just above, back to zero. It may also change the minimum order
  // policy and the spare stock, so those two are set after it from the caller's values.
  ApplyPolicy(values.OrderPolicy, false);
  minPolicy_ = values.MinOrderPolicy;
  SelectMinPolicyButton(minPolicy_);
  SetNumber(edtSpareStock, values.SpareStock);
  quiet_ = false;

  setup_ = false;
  Recalculate();
  // The baseline for the change marks is taken after the recalculation, and through the same
  // formatted fields. Figures that the procedure or the rounding altered on opening are therefore
  // not shown as the user's changes.
  opening_ = Values();
  RefreshFieldStates();
}

// Sets the button without starting PolicyClick, both on opening and when a refused change has to
// be undone. A number outside 0 to 3 leaves all four buttons unticked.
void TfrmInvSaleUse::SelectPolicyButton(int policy) {
  const bool quiet = quiet_;
  quiet_ = true;
  ui::TRadioButton* buttons[] = {rbToOrder, rbStockDemand, rbStockManual, rbStockSafety};
  for (int p = 0; p < 4; ++p)
    if (p == policy) buttons[p]->SetChecked(true);
  if (policy < 0 || policy > 3)
    for (ui::TRadioButton* b : buttons) b->SetChecked(false);
  quiet_ = quiet;
}

// Any value other than 1 shows as Manual; minPolicy_ itself is not touched here.
void TfrmInvSaleUse::SelectMinPolicyButton(int minOrderPolicy) {
  const bool quiet = quiet_;
  quiet_ = true;
  (minOrderPolicy == 1 ? rbMinCalculated : rbMinManual)->SetChecked(true);
  quiet_ = quiet;
}

// Clicking the policy already in force does nothing, so it neither asks a question nor clears a
// field.
void TfrmInvSaleUse::PolicyClick(int policy) {
  if (quiet_ || policy == policy_) return;
  ApplyPolicy(policy, true);
}

// Carries out a change of policy in a fixed order: ask, adjust the minimum order policy, switch,
// clear what the new policy does not use, then recalculate. A refusal returns before policy_ or a
// field has changed and only puts the old button back. At most one question appears, since the two
// conditions start from different current policies.
void TfrmInvSaleUse::ApplyPolicy(int policy, bool ask) {
  const int current = policy_;
  const bool currentStocksOnDemand = current == 1 || current == 3;
  // Policies 1 and 3 are the ones that work with monthly demand. Going from either to 0 or 2 loses
  // those entries, hence the question; a move between 1 and 3 clears no demand field and asks
  // nothing.
  if (ask && currentStocksOnDemand && (policy == 0 || policy == 2)) {
    const std::string what = minPolicy_ == 0 ? "The Reorder Point and all Monthly Demand values will be cleared."
                                             : "The Reorder Point, Supply Days, and all Monthly Demand values will "
                                               "be cleared.";
    if (ui::MessageDlg(ClearQuestion(what), ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes) {
      SelectPolicyButton(current);
      return;
    }
  }
  // Spare stock belongs to policy 0 alone. The comparison at 6 decimals treats a leftover such as
  // 0.0000001 as zero, so the question appears only when there is a real value to lose.
  if (ask && current == 0 && policy != 0 && core::CompareAtDecimals(Number(edtSpareStock), 0, 6) != 0) {
    if (ui::MessageDlg(ClearQuestion("The Spare Stock value will be cleared."), ui::TMsgDlgType::mtConfirmation,
                       ui::mbYes | ui::mbNo) != ui::mrYes) {
      SelectPolicyButton(current);
      return;
    }
  }
  const bool quiet = quiet_;
  quiet_ = true;
  // On entering a demand policy, a minimum order of 0 switches to Calculated, so the procedure can
  // work one out. If the user had entered 50, the policy stays Manual and the 50 is kept. This has
  // to look at the former policy, so it uses the copy in current.
  if ((current == 0 || current == 2) && (policy == 1 || policy == 3) && Number(edtMinOrder) == 0) {
    minPolicy_ = 1;
    SelectMinPolicyButton(1);
  }
  policy_ = policy;
  SelectPolicyButton(policy);
  // Without monthly demand there is nothing to calculate a minimum order from, so it goes back to
  // Manual. RefreshFieldStates disables the Calculated button for the same two policies.
  if (policy == 0 || policy == 2) {
    SetNumber(edtSales, 0);
    SetNumber(edtUsage, 0);
    SetNumber(edtSafety, 0);
    minPolicy_ = 0;
    SelectMinPolicyButton(0);
  }
  if (policy != 0) SetNumber(edtSpareStock, 0);
  quiet_ = quiet;
  // Called on both sides of the recalculation: first to show the fields that fit the new policy,
  // then to set marks and warnings for the calculated numbers. While Open is running, Recalculate
  // returns at once and the second call changes nothing.
  RefreshFieldStates();
  Recalculate();
  RefreshFieldStates();
}

// minPolicy_ has to be set before Recalculate, which sends it to the procedure, where it is one of
// the inputs for the minimum order.
void TfrmInvSaleUse::MinOrderPolicyClick(int minOrderPolicy) {
  if (quiet_ || minOrderPolicy == minPolicy_) return;
  minPolicy_ = minOrderPolicy;
  Recalculate();
  RefreshFieldStates();
}

void TfrmInvSaleUse::RestartTimer() {
  tmrRecalc->SetEnabled(false);
  tmrRecalc->SetEnabled(true);
}

void TfrmInvSaleUse::FieldChanged(ui::TEdit* edit) {
  if (quiet_) return;
  // Supply days count as input only when the minimum order is calculated, and the minimum order
  // only when it is manual; in the opposite case the field does not start the timer. The reorder
  // point and spare stock never start it and only get their marks and warnings refreshed.
  if (edit == edtSales || edit == edtUsage || edit == edtSafety || (edit == edtSupplyDays && minPolicy_ == 1) ||
      (edit == edtMinOrder && minPolicy_ == 0))
    RestartTimer();
  RefreshFieldStates();
}

// Brings a waiting recalculation forward when the user leaves a field, so the next field is not
// overwritten a moment later. With nothing waiting it does no work. btnSaveClick uses it for the
// same purpose before checking the values.
void TfrmInvSaleUse::FieldExit() {
  if (!tmrRecalc->Enabled()) return;
  tmrRecalc->SetEnabled(false);
  Recalculate();
  RefreshFieldStates();
}

// Sends the current fields and both policies to the procedure and writes its three results back
// over the fields. The reorder point and minimum order are thus both input and output. An empty
// result leaves the three fields as they were.
void TfrmInvSaleUse::Recalculate() {
  if (setup_) return;
  // The statement is prepared on the first call and reused; later calls only replace the
  // parameters.
  if (!qryCalc.Prepared()) {
    qryCalc.SQL =
        "select rol, minorder, supplydays from sp_rol_minorder_calc(:itemid, :jobdays, :leadtime, :rol, :roq, "
        ":item_orderpolicy, :item_minorderpolicy, :proj_sales, :proj_usage, :safety_stock, :supply_days)";
    qryCalc.Prepare();
  }
  qryCalc.Close();
  qryCalc.ParamByName("itemid").SetAsString(ItemCode);
  qryCalc.ParamByName("jobdays").SetAsFloat(JobDaysShopDays);
  qryCalc.ParamByName("leadtime").SetAsInteger(LeadTimeCalDays);
  qryCalc.ParamByName("rol").SetAsFloat(Number(edtReorderPoint));
  qryCalc.ParamByName("roq").SetAsFloat(Number(edtMinOrder));
  qryCalc.ParamByName("item_orderpolicy").SetAsInteger(policy_);
  qryCalc.ParamByName("item_minorderpolicy").SetAsInteger(minPolicy_);
  qryCalc.ParamByName("proj_sales").SetAsFloat(Number(edtSales));
  qryCalc.ParamByName("proj_usage").SetAsFloat(Number(edtUsage));
  qryCalc.ParamByName("safety_stock").SetAsFloat(Number(edtSafety));
  qryCalc.ParamByName("supply_days").SetAsFloat(Number(edtSupplyDays));
  qryCalc.Open();
  // The results go into fields that have change handlers. Without quiet_, writing the supply days
  // in Calculated mode would restart the timer and the calculation would repeat itself.
  const bool quiet = quiet_;
  quiet_ = true;
  if (!qryCalc.Eof()) {
    SetNumber(edtReorderPoint, qryCalc.FieldByName("ROL").AsFloat(), "0");
    SetNumber(edtSupplyDays, qryCalc.FieldByName("SUPPLYDAYS").AsFloat());
    SetNumber(edtMinOrder, qryCalc.FieldByName("MINORDER").AsFloat(), MinOrderFormat());
  }
  qryCalc.Close();
  // Added up from the fields rather than taken from the procedure, with a month counted as 30
  // days. Sales 100, usage 50 and safety factor 25 give 175 a month and 5.83 a day.
  const double monthly = Number(edtSales) + Number(edtUsage) + Number(edtSafety);
  SetNumber(edtMonthlyDemand, monthly, "0.##");
  SetNumber(edtDailyDemand, core::MathUtils().RoundHalfAway(2, monthly / 30), "0.##");
  quiet_ = quiet;
}

void TfrmInvSaleUse::MarkChanged(ui::TControl* control, bool changed) {
  control->SetFontColor(changed ? ui::clBlue : ui::clWindowText);
  control->SetFontStyle(changed ? ui::TFontStyles{ui::fsBold} : ui::TFontStyles{0});
}

// Works everything out afresh from the policies, the field values and opening_, and remembers
// nothing between calls. It can therefore be called after any change without regard to the state
// before.
void TfrmInvSaleUse::RefreshFieldStates() {
  const TOrderPolicyValues v = Values();
  const bool onDemand = policy_ == 1 || policy_ == 3;
  // Under policy 1 one non-zero value among the three is enough to take the marks away. Under
  // policy 3 the mark beside the safety factor depends on that factor alone.
  const bool demandMissing = policy_ == 1 && v.MonthlySales == 0 && v.MonthlyUsage == 0 && v.SafetyFactor == 0;
  errSales->SetVisible(demandMissing);
  errUsage->SetVisible(demandMissing);
  errSafety->SetVisible(demandMissing || (policy_ == 3 && v.SafetyFactor == 0));
  errSupplyDays->SetVisible(onDemand && minPolicy_ == 1 && v.SupplyDays == 0);
  errSpareStock->SetVisible(policy_ == 0 && v.SpareStock < 0);

  pnlMonthlyDemand->SetVisible(onDemand);
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{edtMonthlyDemand, edtDailyDemand, btnDropMonthly,
                                                              btnDropDaily, btnDropReorder})
    c->SetVisible(onDemand);
  // The panel behind this button explains the minimum order as daily demand times supply days,
  // which applies only when it is calculated.
  btnDropMinOrder->SetVisible(minPolicy_ == 1);
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{edtSales, edtUsage, lblSales, lblUsage})
    c->SetVisible(policy_ == 1);
  edtSafety->SetVisible(onDemand);
  edtSales->SetReadOnly(policy_ != 1);
  edtUsage->SetReadOnly(policy_ != 1);
  edtSafety->SetReadOnly(!onDemand);
  edtReorderPoint->SetReadOnly(policy_ != 2);
  edtSpareStock->SetVisible(policy_ == 0);
  lblSpareStock->SetVisible(policy_ == 0);
  edtSpareStock->SetReadOnly(policy_ != 0);
  rbMinCalculated->SetEnabled(onDemand);
  edtMinOrder->SetReadOnly(minPolicy_ != 0);
  edtSupplyDays->SetVisible(onDemand && minPolicy_ == 1);
  edtSupplyDays->SetReadOnly(!(onDemand && minPolicy_ == 1));
  // Has to come after all the SetReadOnly calls above, because the colour is taken from the state
  // they leave behind.
  for (ui::TEdit* e : {edtSales, edtUsage, edtSafety, edtReorderPoint, edtSpareStock, edtMinOrder, edtSupplyDays})
    e->SetColor(e->ReadOnly() ? core::TVyxUtils::ReadOnlyColor : ui::clWindow);

  // While Open is still filling the fields, opening_ does not yet hold this item's values, so a
  // comparison would set meaningless marks.
  if (setup_) return;
  const TOrderPolicyValues& o = opening_;
  // Exact comparison of doubles works here because Values produced both sides by reading field
  // text. Typing the old number back in takes the mark away again, even as 12.50 instead of 12.5.
  MarkChanged(edtSales, v.MonthlySales != o.MonthlySales);
  MarkChanged(edtUsage, v.MonthlyUsage != o.MonthlyUsage);
  MarkChanged(edtSafety, v.SafetyFactor != o.SafetyFactor);
  MarkChanged(edtReorderPoint, v.ReorderPoint != o.ReorderPoint);
  MarkChanged(edtSupplyDays, v.SupplyDays != o.SupplyDays);
  MarkChanged(edtMinOrder, v.MinOrder != o.MinOrder);
  MarkChanged(edtSpareStock, v.SpareStock != o.SpareStock);
  ui::TRadioButton* policies[] = {rbToOrder, rbStockDemand, rbStockManual, rbStockSafety};
  // Only the newly chosen button is marked, not the one left behind. Opened with policy 0 and now
  // at 2, the Manual button turns blue; going back to 0 leaves no button marked.
  for (int p = 0; p < 4; ++p) MarkChanged(policies[p], p == policy_ && p != o.OrderPolicy);
  MarkChanged(rbMinManual, minPolicy_ == 0 && o.MinOrderPolicy != 0);
  MarkChanged(rbMinCalculated, minPolicy_ == 1 && o.MinOrderPolicy != 1);
}

// ---- Trend

bool TfrmInvSaleUse::WindowComplete(int buckets) const {
  // A FirstUse of 0 means the item was never used. Otherwise the first use must lie before the
  // oldest bucket begins: with three buckets ending today that bucket starts 89 days ago, so a
  // first use exactly 89 days ago still leaves the window incomplete.
  return FirstUse.value != 0 && FirstUse < Buckets[static_cast<size_t>(buckets - 1)].From;
}

// The average is per bucket of 30 days and is rounded away from zero to a whole number. Sales of
// 10, 0 and 15 make 25 / 3 = 8.333333, which gives 9.
double TfrmInvSaleUse::WindowAverage(int buckets, bool sales) const {
  double sum = 0;
  for (int b = 0; b < buckets; ++b)
    sum += sales ? Buckets[static_cast<size_t>(b)].Sales : Buckets[static_cast<size_t>(b)].Usage;
  return WholeAwayFromZero(Round6(sum / buckets));
}

// Measures how sales and usage together vary from bucket to bucket, dividing by the number of
// buckets, not by one less. For 10, 20, 10, 20, 10, 20 the mean is 15, the squares add up to 150,
// and the root of 150 / 6 gives 5.
double TfrmInvSaleUse::WindowDeviation(int buckets) const {
  double mean = 0;
  for (int b = 0; b < buckets; ++b) mean += Buckets[static_cast<size_t>(b)].Sales + Buckets[static_cast<size_t>(b)].Usage;
  mean /= buckets;
  double squares = 0;
  for (int b = 0; b < buckets; ++b) {
    const double d = Buckets[static_cast<size_t>(b)].Sales + Buckets[static_cast<size_t>(b)].Usage - mean;
    squares += d * d;
  }
  return WholeAwayFromZero(Round6(std::sqrt(squares / buckets)));
}

// Counts one bucket as one month, so 6 buckets read as a 6 month period. The three window sizes
// are multiples of 3, so dividing and multiplying by 3 leaves them unchanged.
std::string TfrmInvSaleUse::IncompleteHint(int buckets, bool deviation) const {
  if (FirstUse.value == 0) return "This Item has never been used, therefore there is no\r\ndata for this period.";
  return "The earliest use of this Item occurred on " + base::ShortDateText(FirstUse) + ", " + "\r\n" +
         "which falls within this " + std::to_string(buckets / 3 * 3) + " month period. " + "\r\n\r\n" +
         "Because the data is incomplete, no calculation has been made " + "\r\n" + "for the " +
         (deviation ? "standard deviation" : "monthly average") + " " + "for this period.";
}

// Fills the twelve buckets first and the eight trend cells after, since the cells read only the
// buckets and FirstUse. DropDownLines later reads the same buckets, so the panels show what the
// cells were calculated from.
void TfrmInvSaleUse::BuildTrend() {
  FirstUse = items::TItemUtils::GetEarliestUse(ItemCode);
  for (int b = 0; b < 12; ++b) {
    TBucket& bucket = Buckets[static_cast<size_t>(b)];
    // Buckets run backwards from today and are 30 days long with both ends included. If today is
    // 31 December, the first covers 2 to 31 December and the second 2 November to 1 December; all
    // twelve cover 360 days without a gap or overlap.
    bucket.Thru = base::DateOf(Today) - 30.0 * b;
    bucket.From = bucket.Thru - 29.0;
    bucket.Sales = bucket.Usage = 0;
  }
  db::TQuery q;
  q.DatabaseName = "JOBDATA2";
  q.SQL = "select TYPES, SUM(QTY) SUMQTY from ITEMH H where H.ITEMCODE = :ITEMCODE and H.DAT_ >= :FROMDATE and "
          "H.DAT_ < :THRUDATE and (H.TYPES = 'PICK' or H.TYPES = 'ISSUE') group by TYPES" +
          std::string(kItemDatesPlan);
  if (FirstUse.value != 0)
    for (TBucket& bucket : Buckets) {
      // A bucket that starts on or before the first use is not queried and stays at zero.
      // WindowComplete applies the same limit, so a window containing such a bucket gets a warning
      // instead of an average lowered by these zeros.
      if (!(bucket.From > FirstUse)) continue;
      q.ParamByName("ITEMCODE").SetAsString(ItemCode);
      q.ParamByName("FROMDATE").SetAsDateTime(bucket.From);
      // The query uses "less than" with the day after Thru, so rows that carry a time of day on
      // the last day are still counted.
      q.ParamByName("THRUDATE").SetAsDateTime(bucket.Thru + 1.0);
      q.Open();
      for (; !q.Eof(); q.Next()) {
        // The sign is turned round, so a sum of -40 counts as a demand of 40. The query groups by
        // type and returns at most one row for each, which is why the value is assigned and not
        // added.
        const double qty = Round6(-q.FieldByName("SUMQTY").AsFloat());
        if (q.FieldByName("TYPES").AsString() == "PICK")
          bucket.Sales = qty;
        else
          bucket.Usage = qty;
      }
      q.Close();
    }
  mdTrend.EmptyTable();
  // The row must stay open for editing while ShowTrendCell fills it, one field per cell, and is
  // posted afterwards. Fields of incomplete windows are left unset.
  mdTrend.Append();
  for (TTrendCell* cell : {&Sales90, &Usage90, &Sales180, &Usage180, &SD180, &Sales360, &Usage360, &SD360})
    ShowTrendCell(*cell);
  mdTrend.Post();
}

// Puts the field name together from the kind and the days: a deviation over 6 buckets goes to
// SD180, sales over 3 to SALES90. These names must match the field definitions in the constructor.
// It expects mdTrend to be in the middle of an Append.
void TfrmInvSaleUse::ShowTrendCell(TTrendCell& cell) {
  const std::string field = cell.Deviation ? "SD" + std::to_string(cell.Buckets * 30)
                                           : std::string(cell.Sales ? "SALES" : "USAGE") +
                                                 std::to_string(cell.Buckets * 30);
  const bool complete = WindowComplete(cell.Buckets);
  cell.Warning->SetVisible(!complete);
  cell.Warning->SetHint(complete ? std::string() : IncompleteHint(cell.Buckets, cell.Deviation));
  if (!complete) {
    cell.Edit->SetText("");
    return;
  }
  const double value = cell.Deviation ? WindowDeviation(cell.Buckets) : WindowAverage(cell.Buckets, cell.Sales);
  mdTrend.FieldByName(field).SetAsFloat(value);
  cell.Edit->SetText(base::FormatFloat("0", value));
}

// ---- Drop-down panels

std::vector<std::string> TfrmInvSaleUse::DropDownLines(const std::string& panel) {
  // The panel is either one of the five fixed keys or the name of a trend cell such as Sales90;
  // anything else gives an empty list. Inputs are read from the fields at this moment, while the
  // reorder point and minimum order are the texts last put there, so the two can differ while a
  // recalculation is waiting.
  const auto fmt = [](const char* mask, double v) { return base::FormatFloat(mask, v); };
  const TOrderPolicyValues v = Values();
  const double monthly = v.MonthlySales + v.MonthlyUsage + v.SafetyFactor;
  // Rounded to 2 decimals before it is multiplied, as in the field for daily demand. A monthly
  // demand of 100 gives 3.33, and over 30 days of replenish time the panel shows 99.90, not 100.
  const double daily = core::MathUtils().RoundHalfAway(2, monthly / 30);
  if (panel == "Replenish Time")
    return {"(+) Lead Days " + fmt("##0.00", LeadTimeCalDays), "(+) Job Days " + fmt("##0.00", JobDaysShopDays),
            "(+) MRP Interval " + fmt("##0.00", MrpIntervalShopDays), "(+) Non-Shop Days " + fmt("##0.00", NonWorkDays),
            fmt("##0.00", LeadTimeCalDays + JobDaysShopDays + MrpIntervalShopDays + NonWorkDays),
            "(=) Replenish Time " + fmt("##0", ReplenishTime)};
  if (panel == "Monthly Demand")
    return {"(+) Monthly Sales " + fmt("0.##", v.MonthlySales), "(+) Monthly Usage " + fmt("0.##", v.MonthlyUsage),
            "(+) Safety Factor " + fmt("0.##", v.SafetyFactor), "(=) Monthly Demand " + fmt("0.##", monthly)};
  if (panel == "Daily Demand")
    return {"Monthly Demand " + fmt("0.##", monthly), "(÷) 30 Days  ÷  30", "(=) Daily Demand " + fmt("0.##", daily)};
  if (panel == "Reorder Point")
    return {"Daily Demand " + fmt("0.##", daily), "(x) Replenish Time " + fmt("##0", ReplenishTime),
            fmt("0.00", daily * ReplenishTime), "(=) Reorder Point " + edtReorderPoint->Text()};
  if (panel == "Min Order")
    return {"Daily Demand " + fmt("0.##", daily), "(x) Supply Days " + fmt("0.##", v.SupplyDays),
            fmt("0.00", daily * v.SupplyDays), "(=) Min Order " + edtMinOrder->Text()};
  // A trend cell: its buckets, their sum and the average.
  for (TTrendCell* cell : {&Sales90, &Usage90, &Sales180, &Usage180, &SD180, &Sales360, &Usage360, &SD360}) {
    if (cell->Edit->Name() != "edt" + panel) continue;
    // An incomplete window gives its warning text as the only line and leaves mdBuckets alone;
    // ShowDropDown then shows plain text without a grid.
    if (!WindowComplete(cell->Buckets)) return {cell->Warning->Hint()};
    const std::string band = std::string(cell->Deviation ? "Standard Deviation" : cell->Sales ? "Sales" : "Usage") +
                             " " + std::to_string(cell->Buckets * 30) + " Days";
    std::vector<std::string> lines{band};
    // Besides building the text lines, this refills mdBuckets, which ShowDropDown passes to the
    // grid. The table is shared by all trend cells and holds the buckets of the one opened last.
    mdBuckets.EmptyTable();
    double total = 0, totals = 0;
    for (int b = 0; b < cell->Buckets; ++b) {
      const TBucket& bucket = Buckets[static_cast<size_t>(b)];
      const double qty = cell->Deviation ? bucket.Sales + bucket.Usage : cell->Sales ? bucket.Sales : bucket.Usage;
      mdBuckets.Append();
      mdBuckets.FieldByName("FROM").SetAsDateTime(bucket.From);
      mdBuckets.FieldByName("THRU").SetAsDateTime(bucket.Thru);
      mdBuckets.FieldByName("SALES").SetAsFloat(bucket.Sales);
      mdBuckets.FieldByName("USAGE").SetAsFloat(bucket.Usage);
      mdBuckets.FieldByName("SUTOTAL").SetAsFloat(bucket.Sales + bucket.Usage);
      mdBuckets.Post();
      total += qty;
      totals += bucket.Sales + bucket.Usage;
      lines.push_back(base::DateToStr(bucket.From) + " " + base::DateToStr(bucket.Thru) + " " + fmt("0.######", qty));
    }
    lines.push_back(fmt("0.######", total));
    if (cell->Deviation) {
      // For a deviation the mean is given as well, since the trend box has no cell for sales and
      // usage taken together.
      lines.push_back("Average " + fmt("0", WholeAwayFromZero(Round6(totals / cell->Buckets))));
      lines.push_back("Standard Deviation " + cell->Edit->Text());
    } else {
      lines.push_back("Average " + cell->Edit->Text());
    }
    return lines;
  }
  return {};
}

// The panel is created on first use and kept for later ones. DropDownLines has to run before the
// grid is shown, as it fills the table that the grid reads.
void TfrmInvSaleUse::ShowDropDown(const std::string& panel, const ui::TControl& under) {
  if (!DropDown) DropDown = ui::Create<TfrmPolicyDropDown>(this);
  const std::vector<std::string> lines = DropDownLines(panel);
  const TTrendCell* trend = nullptr;
  for (const TTrendCell* cell : {&Sales90, &Usage90, &Sales180, &Usage180, &SD180, &Sales360, &Usage360, &SD360})
    if (cell->Edit->Name() == "edt" + panel) trend = cell;
  // For a trend cell the list is a title, one line per bucket, the total and then the results.
  // Sales90 gives 1 + 3 + 1 + 1 = 6 lines, so those from index 5 on go below the grid; the grid
  // itself replaces the bucket lines and, with its footer, the total.
  if (trend && WindowComplete(trend->Buckets) && lines.size() > static_cast<size_t>(trend->Buckets) + 2) {
    // The title, a line per bucket and their total; what follows goes below the grid.
    const std::vector<std::string> after(lines.begin() + trend->Buckets + 2, lines.end());
    if (trend->Deviation)
      DropDown->ShowBuckets(lines[0], mdBuckets, "SUTOTAL", "Sales+Usage", after);
    else
      DropDown->ShowBuckets(lines[0], mdBuckets, trend->Sales ? "SALES" : "USAGE", "Qty", after);
  } else {
    DropDown->ShowLines(lines);
  }
  DropDown->DropDownUnder(under, nullptr);
}

// ---- The drop-down panel

namespace {
constexpr int kDropLineHeight = 18;
}

// One window serves two layouts: ShowLines uses text alone, ShowBuckets a title, a grid and the
// text below it. Each of them first removes the lines of the previous use.
TfrmPolicyDropDown::TfrmPolicyDropDown(ui::TComponent* owner) : coreui::TfrmDropDown(owner) {
  SetName("frmPolicyDropDown");
  pnlFrame = shell::PlaceControl<ui::TPanel>(this, this, "pnlFrame", 0, 0, 286, 120);
  pnlFrame->SetAlign(ui::TAlign::alClient);
  pnlFrame->BevelOuter = ui::TBevelCut::bvNone;
  pnlFrame->BorderStyle = ui::TBorderStyle::bsSingle;
  pnlFrame->SetColor(ui::clWindow);
  lblTitle = coreui::MakeLabel(this, pnlFrame, "lblTitle", "", 8, 6, 260);
  lblTitle->SetFontStyle(ui::fsBold);
  grdBuckets = shell::PlaceControl<ui::TDBGrid>(this, pnlFrame, "grdBuckets", 8, 28, 270, 120);
  grdBuckets->ReadOnly = true;
  grdBuckets->ShowFooter = true;
  grdBuckets->ShowIndicator = false;
  grdBuckets->SetVisible(false);
  // Closing only hides the window, because TfrmInvSaleUse keeps the pointer and shows the same
  // window again.
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caHide; };
}

// dsBuckets is a member and goes before the grid, which the base class frees, so the grid has to
// let go of it first.
TfrmPolicyDropDown::~TfrmPolicyDropDown() { grdBuckets->SetDataSource(nullptr); }

// The labels belong to this window, which lives on between uses. They have to be freed here, or
// the old lines would remain under the new ones.
void TfrmPolicyDropDown::ClearLines() {
  for (ui::TLabel* line : Lines) line->Free();
  Lines.clear();
}

// The lines from top down; the panel is as wide as its widest line or its grid.
void TfrmPolicyDropDown::AddLines(const std::vector<std::string>& lines, int top, int width) {
  for (const std::string& text : lines) {
    ui::TLabel* label = coreui::MakeLabel(this, pnlFrame, "", text, 8, top, 270);
    const int textWidth = coreui::MeasureText(label->Font(), text, 0, false).X;
    label->SetWidth(textWidth + 4);
    // The width passed in is the least the panel may have: 0 for text alone, the width of the grid
    // when there is one above.
    width = std::max(width, textWidth + 4);
    Lines.push_back(label);
    top += kDropLineHeight;
  }
  // After the loop top lies just below the last line. Four lines starting at 6 end at 6 + 4 * 18 =
  // 78, which makes the window 86 high.
  SetBounds(Left(), Top(), width + 18, top + 8);
}

void TfrmPolicyDropDown::ShowLines(const std::vector<std::string>& lines) {
  ClearLines();
  lblTitle->SetVisible(false);
  grdBuckets->SetVisible(false);
  // Detached so that the hidden grid does not follow mdBuckets when it is next emptied and
  // refilled.
  grdBuckets->SetDataSource(nullptr);
  AddLines(lines, 6, 0);
}

// The grid reads the caller's table directly and does not copy it, so the table must exist for as
// long as the grid is attached to it.
void TfrmPolicyDropDown::ShowBuckets(const std::string& title, db::TDataSet& buckets, const std::string& qtyField,
                                     const std::string& qtyCaption, const std::vector<std::string>& after) {
  ClearLines();
  lblTitle->SetCaption(title);
  lblTitle->SetVisible(true);
  dsBuckets.SetDataSet(&buckets);
  grdBuckets->SetDataSource(&dsBuckets);
  // The quantity column differs from cell to cell (SALES, USAGE or SUTOTAL), so the columns are
  // built again each time.
  grdBuckets->ClearColumns();
  grdBuckets->CreateColumn("FROM", "From")->SetWidth(80);
  grdBuckets->CreateColumn("THRU", "Thru")->SetWidth(80);
  ui::TGridColumn* qty = grdBuckets->CreateColumn(qtyField, qtyCaption);
  qty->SetWidth(90);
  qty->DisplayFormat = "0.######";
  qty->Alignment = ui::TAlignment::taRightJustify;
  qty->FooterKind = ui::TSummaryKind::skSum;
  qty->FooterFormat = "0.######";
  buckets.First();
  // High enough for every bucket, which means no scrolling, and for at least one row if the table
  // is empty. The width used below is that of the three columns, 80 + 80 + 90, plus 4.
  const int height = grdBuckets->HeaderHeight + grdBuckets->FooterHeight + 4 +
                     grdBuckets->RowHeight * std::max(1, buckets.RecordCount());
  grdBuckets->SetBounds(8, 28, 254, height);
  grdBuckets->SetVisible(true);
  AddLines(after, 28 + height + 6, 254);
}

// ---- Yearly summary and monthly rows

std::string TfrmInvSaleUse::TypeFilter() const {
  // With neither box ticked this would fall through to sales; HistoryBoxMouseDown sees to it that
  // a mouse click does not lead there. The caption in BuildSummary and the title in btnOutputClick
  // follow the same order of tests and must agree with it.
  if (chkSales->Checked() && chkUsage->Checked()) return " and ((H.TYPES = 'ISSUE') or (H.TYPES = 'PICK'))";
  if (chkUsage->Checked()) return " and (H.TYPES = 'ISSUE')";
  return " and (H.TYPES = 'PICK')";
}

// Reads the stock rows summed by year, by quarter and by month, then spreads them over two tables:
// mdYears with a row per year for the panels, and mdMonths with a row per month for the output
// grid. Both are emptied first, so an unusable number of years leaves an empty display and not the
// old figures.
void TfrmInvSaleUse::BuildSummary() {
  mdYears.EmptyTable();
  mdMonths.EmptyTable();
  // An empty or unreadable text counts as 0 and so fails the range check below, which lets the
  // user clear the field before typing another number.
  const int years = static_cast<int>(base::StrToFloatDef(base::Trim(edtYears->Text()), 0));
  if (years < 1 || years > 15) {
    ShowSummaryPanels();
    return;
  }
  // The current year counts as one of the years: 2 years in 2024 start with 2023.
  const int firstYear = CurrentYear - (years - 1);
  const base::DateParts today = base::DecodeDate(Today);
  // This piece starts in the middle of a select list, so what precedes it must end with a comma.
  // The dates run from 1 January of the first year up to, but not including, 1 January after the
  // current one, which keeps rows with a time on 31 December. The quantity is negated, as in the
  // trend.
  const std::string where = " SUM(QTY*-1) SUMQTY FROM ITEMH H WHERE H.ITEMCODE = " + core::SqlStr(ItemCode) +
                            " AND ((H.DAT_ >= " + core::SqlDate(base::EncodeDate(firstYear, 1, 1)) + ")" +
                            " AND (H.DAT_ < " + core::SqlDate(base::EncodeDate(CurrentYear + 1, 1, 1)) + "))" +
                            TypeFilter();
  // Must divide the year in the same way as (m + 2) / 3 further down, because a monthly sum is
  // accepted only when its quarter matches too.
  const std::string quarter =
      " (CASE WHEN EXTRACT(MONTH FROM H.DAT_) <= 3 THEN 1 WHEN EXTRACT(MONTH FROM H.DAT_) <= 6 THEN 2 "
      "WHEN EXTRACT(MONTH FROM H.DAT_) <= 9 THEN 3 ELSE 4 END) QTR,";
  struct TSum {
    int year, quarter, month;
    double qty;
  };
  // The parameter keys tells how many leading columns are group values; those not selected are set
  // to 0. The sum is read by name because its position moves with the number of keys.
  const auto read = [](const std::string& sql, int keys) {
    db::TQuery q;
    q.DatabaseName = "JOBDATA2";
    q.SQL = sql;
    q.Open();
    std::vector<TSum> rows;
    for (; !q.Eof(); q.Next())
      rows.push_back({q.Fields(0).AsInteger(), keys > 1 ? q.Fields(1).AsInteger() : 0,
                      keys > 2 ? q.Fields(2).AsInteger() : 0, q.FieldByName("SUMQTY").AsFloat()});
    q.Close();
    return rows;
  };
  const std::vector<TSum> byYear =
      read("SELECT EXTRACT(YEAR FROM H.DAT_) YR," + where + " GROUP BY 1" + kItemDatesPlan, 1);
  const std::vector<TSum> byQuarter = read("SELECT EXTRACT(YEAR FROM H.DAT_) YR," + quarter + where + " GROUP BY 1, 2" +
                                               kItemDatesPlan + " ORDER BY 1 DESC, 2",
                                           2);
  const std::vector<TSum> byMonth =
      read("SELECT EXTRACT(YEAR FROM H.DAT_) YR," + quarter + " EXTRACT(MONTH FROM H.DAT_) MO, " + where +
               " GROUP BY 1, 2, 3" + kItemDatesPlan,
           3);
  const std::string type = chkSales->Checked() && chkUsage->Checked() ? "Sales + Usage"
                           : chkUsage->Checked()                      ? "Usage"
                                                                      : "Sales";
  const core::TRegionalFormats& formats = core::RegionalFormats();
  // The description comes from the query that Open left open; without a row the text is empty.
  const std::string description = qryItem.Active() && !qryItem.Eof() ? qryItem.FieldByName("DESCRIPT").AsString() : "";
  const std::string uom = edtUM->Text();
  int recId = 0;
  // The part of the current month gone by, counted against 31 days whatever the length of the
  // month: on the 15th it is 15 / 31, about 0.48. It is never zero, which keeps the divisions
  // below valid on the first of January.
  const double elapsedThisMonth = static_cast<double>(today.day) / 31;
  // Newest year first, which is the order in which ShowSummaryPanels takes the rows when not all
  // of them fit.
  for (int year = CurrentYear; year >= firstYear; --year) {
    const bool current = year == CurrentYear;
    mdYears.Append();
    mdYears.FieldByName("YEAR").SetAsInteger(year);
    // The sums start at zero because the queries return no row for a period without movements. An
    // empty value is kept for periods that have not begun yet.
    for (int m = 1; m <= 12; ++m) mdYears.FieldByName("MONSUM" + std::to_string(m)).SetAsFloat(0);
    for (int q = 1; q <= 4; ++q) {
      mdYears.FieldByName("QTRSUM" + std::to_string(q)).SetAsFloat(0);
      mdYears.FieldByName("QTRAVG" + std::to_string(q)).SetAsFloat(0);
    }
    mdYears.FieldByName("YRSUM").SetAsFloat(0);
    mdYears.FieldByName("YRAVG").SetAsFloat(0);
    for (int m = 1; m <= 12; ++m) {
      // Whole-number division gives the quarter: month 3 gives 5 / 3 = 1, month 4 gives 2 and
      // month 12 gives 14 / 3 = 4.
      const int q = (m + 2) / 3;
      double qty = 0;
      for (const TSum& s : byMonth)
        if (s.year == year && s.quarter == q && s.month == m) {
          qty = s.qty;
          mdYears.FieldByName("MONSUM" + std::to_string(m)).SetAsFloat(qty);
        }
      if (current && m > today.month) continue;  // months still to come have no row
      mdMonths.Append();
      mdMonths.FieldByName("RecId").SetAsInteger(++recId);
      mdMonths.FieldByName("YEAR").SetAsInteger(year);
      mdMonths.FieldByName("QUARTER").SetAsInteger(q);
      mdMonths.FieldByName("MONTH").SetAsInteger(m);
      mdMonths.FieldByName("SUMQTY").SetAsFloat(qty);
      mdMonths.FieldByName("QUARTER_TXT").SetAsString("Q" + std::to_string(q));
      mdMonths.FieldByName("MONTH_TXT").SetAsString(formats.ShortMonthNames[m - 1]);
      mdMonths.FieldByName("TYPE").SetAsString(type);
      mdMonths.FieldByName("ITEMCODE").SetAsString(ItemCode);
      mdMonths.FieldByName("DESCRIPT").SetAsString(description);
      mdMonths.FieldByName("UOM").SetAsString(uom);
      mdMonths.FieldByName("ITEMCODE_DESCRIPT").SetAsString(base::Trim(ItemCode) + " - " + base::Trim(description));
      mdMonths.Post();
    }
    for (const TSum& s : byQuarter) {
      if (s.year != year) continue;
      const int todayQuarter = (today.month + 2) / 3;
      // The months to divide by: 3 for a finished quarter, the elapsed part for the running one.
      // On 15 May the second quarter has 5 - 6 + 2 = 1 full month plus 0.48, so a sum of 30
      // averages 20.22. For the third quarter the result is -1.52, which the test below leaves
      // out.
      const double d = current && s.quarter >= todayQuarter ? (today.month - 3 * s.quarter + 2) + elapsedThisMonth : 3;
      mdYears.FieldByName("QTRSUM" + std::to_string(s.quarter)).SetAsFloat(s.qty);
      // A quarter still to come has no elapsed time; it is blanked below.
      if (d > 0) mdYears.FieldByName("QTRAVG" + std::to_string(s.quarter)).SetAsFloat(core::RoundToDecimals(2, s.qty / d));
    }
    for (const TSum& s : byYear) {
      if (s.year != year) continue;
      // Full months before this one plus the elapsed part, so 15 May gives 4.48. Early in January
      // the divisor is very small: on the first it is 1 / 31, and a sum of 2 shows an average of
      // 62.
      const double d = current ? (today.month - 1) + elapsedThisMonth : 12;
      mdYears.FieldByName("YRSUM").SetAsFloat(s.qty);
      mdYears.FieldByName("YRAVG").SetAsFloat(core::RoundToDecimals(2, s.qty / d));
    }
    if (current) {
      // Cleared to null, not zero, so that ShowSummaryPanels can leave months to come blank while
      // a past month without movements shows 0.
      for (int m = today.month + 1; m <= 12; ++m) mdYears.FieldByName("MONSUM" + std::to_string(m)).Clear();
      // The first quarter has always begun, so the loop starts at 2. The first month of a quarter
      // is 3 * q - 2; in May the third and fourth, starting with months 7 and 10, are blanked.
      for (int q = 2; q <= 4; ++q)
        if (today.month < 3 * q - 2) {
          mdYears.FieldByName("QTRSUM" + std::to_string(q)).Clear();
          mdYears.FieldByName("QTRAVG" + std::to_string(q)).Clear();
        }
    }
    mdYears.Post();
  }
  ShowSummaryPanels();
}

// At least 1 even when the tab is lower than a single panel; otherwise the smaller of the years
// present and the panels that fit.
int TfrmInvSaleUse::VisibleSummaryPanels() {
  const int years = mdYears.Active() ? mdYears.RecordCount() : 0;
  const int fit = pnlSummaryYears->Height() / kSummaryPanelHeight;
  return std::max(1, std::min(fit, years));
}

// Draws from mdYears alone and runs no query, so it can be called on every resize of the tab as
// well as after BuildSummary.
void TfrmInvSaleUse::ShowSummaryPanels() {
  // One panel per year, newest first, as many as the tab's height holds.
  for (int i = pnlSummaryYears->ControlCount() - 1; i >= 0; --i) pnlSummaryYears->Controls(i)->Free();
  // The resize handler is attached in the constructor before mdYears is created, so a resize may
  // arrive while the table is not active yet.
  if (!mdYears.Active() || mdYears.RecordCount() == 0) return;
  const core::TRegionalFormats& formats = core::RegionalFormats();
  const int shown = VisibleSummaryPanels();
  int index = 0;
  // Null gives an empty text, which is how periods still to come stay blank.
  const auto text = [this](const std::string& field) {
    const base::Variant v = mdYears.FieldByName(field).Value();
    return v.IsNull() ? std::string() : base::FormatFloat("#,##0.##", v.AsFloat());
  };
  for (mdYears.First(); !mdYears.Eof() && index < shown; mdYears.Next(), ++index) {
    // The panel owns its labels, so freeing the panel at the next redraw removes them with it.
    auto* panel = new ui::TPanel(pnlSummaryYears);
    panel->SetParent(pnlSummaryYears);
    panel->SetBounds(0, index * kSummaryPanelHeight, 950, kSummaryPanelHeight - 4);
    const auto label = [panel](const std::string& caption, int left, int top, int width = 48) {
      auto* l = new ui::TLabel(panel);
      l->SetParent(panel);
      l->SetBounds(left, top, width, 16);
      l->SetCaption(caption);
    };
    label("Year", 4, 4);
    label(mdYears.FieldByName("YEAR").AsString(), 4, 22);
    for (int m = 1; m <= 12; ++m) {
      label(formats.ShortMonthNames[m - 1], 40 + m * 50, 4);
      label(text("MONSUM" + std::to_string(m)), 40 + m * 50, 22);
    }
    for (int q = 1; q <= 4; ++q) {
      const std::string n = std::to_string(q);
      label("Q" + n + " Total " + text("QTRSUM" + n), 40 + (q - 1) * 160, 40, 84);
      label("Average " + text("QTRAVG" + n), 126 + (q - 1) * 160, 40, 74);
    }
    label("Total " + text("YRSUM"), 680, 40, 110);
    label("Average " + text("YRAVG"), 800, 40, 140);
  }
}

void TfrmInvSaleUse::edtYearsChange() {
  // Until Open has set the item there is nothing to sum up.
  if (!ItemCode.empty()) BuildSummary();
}

void TfrmInvSaleUse::HistoryBoxMouseDown(ui::TCheckBox* box) {
  // One box stays ticked: pressing the only ticked box ticks the other one before the click unticks it.
  ui::TCheckBox* other = box == chkSales ? chkUsage : chkSales;
  if (box->Checked() && !other->Checked()) other->SetChecked(true);
}

// Outputs the monthly rows of the second tab, whichever tab is showing, under a title that names
// the ticked types.
void TfrmInvSaleUse::btnOutputClick() {
  const std::string title = chkSales->Checked() && chkUsage->Checked() ? "Sales_Usage"
                            : chkUsage->Checked()                      ? "Usage"
                                                                       : "Sales";
  coreui::TFrmGridOutput::Execute(grdMonths, title, &OutputExcludedFields);
}

// ---- Saving

void TfrmInvSaleUse::btnSaveClick() {
  if (tmrRecalc->Enabled()) FieldExit();  // a change still waiting for its recalculation
  // Read leniently while typed; a text that is not a number is refused here rather than saved as nought.
  for (const ui::TEdit* e : {edtReorderPoint, edtSales, edtUsage, edtSafety, edtSupplyDays, edtMinOrder, edtSpareStock})
    core::ReadTypedNumber(e->Text());
  // Taken after the waiting recalculation and the strict reading above, so the checks judge the
  // same figures that Execute hands back. Each refusal returns without setting a modal result,
  // which leaves the dialog open for correction.
  const TOrderPolicyValues v = Values();
  const core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  const auto refuse = [](const std::string& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtError, ui::mbOK); };
  const bool noDemand = v.MonthlySales == 0 && v.MonthlyUsage == 0 && v.SafetyFactor == 0;
  if (policy_ == 1 && noDemand) return refuse("You must enter a Monthly Demand for Sales Orders, Usage, or Safety Factor.");
  if (policy_ == 3 && noDemand) return refuse("You must enter a Monthly Demand for Safety Factor.");
  // Rounded to the inventory decimals before the test, so an entry that would round away, such as
  // 0.004 with two decimals, is refused like a plain 0.
  if (minPolicy_ == 1 && decimals.RoundInvQuantity(v.SupplyDays) == 0) return refuse("Please enter a Supply Days value.");
  if (policy_ == 0 && v.SpareStock < 0) return refuse("Please enter a positive Spare Stock value.");
  const double reorderPoint = decimals.RoundInvQuantity(v.ReorderPoint);
  if (reorderPoint < 0) return refuse("Reorder Point cannot be less than zero.");
  // Only under the manual policy does the user type the reorder point, so only there is zero
  // refused.
  if (policy_ == 2 && reorderPoint == 0) return refuse("Reorder Point must be greater than zero.");
  // A policy outside 1 to 3 counts as not stocking. The question about a shortage therefore comes
  // up when the item changes to a stocking policy, not when it already had one.
  const bool wasStocking = opening_.OrderPolicy >= 1 && opening_.OrderPolicy <= 3;
  if (!wasStocking && policy_ >= 1 && policy_ <= 3) {
    const double onHand = items::TItemUtils::GetQtyOnHand(ItemCode);
    // With 40 on hand and a reorder point of 100 the difference is -60 and the user is asked; with
    // 100 on hand it is 0 and there is no question. An answer of true from AskReorderPointShortage
    // stops the save and leaves the dialog open.
    if (decimals.RoundInvQuantity(onHand - v.ReorderPoint) < 0 &&
        TfrmReorderPointShortage::AskReorderPointShortage(ItemCode, v.ReorderPoint, onHand))
      return;
  }
  SetModalResult(ui::mrOk);
}

void TfrmInvSaleUse::btnCancelClick() { SetModalResult(ui::mrCancel); }

// The reference parameters carry the values in and out. They are written only after OK, so a
// cancelled dialog leaves the caller's variables untouched. The form is freed by its holder on
// every way out, also when an exception passes through.
ui::TModalResult TfrmInvSaleUse::Execute(const std::string& itemCode, double& reorderPoint, double& monthlySales,
                                         double& monthlyUsage, double& safetyFactor, double& supplyDays,
                                         double& minOrder, int& orderPolicy, int& minOrderPolicy,
                                         double& spareStock) {
  ui::TOwned<TfrmInvSaleUse> form(ui::Create<TfrmInvSaleUse>(&ui::Application()));
  // The values are matched to the members of TOrderPolicyValues by position. Most are of type
  // double, so a changed order of members would still compile and silently swap them.
  form->Open(itemCode, {reorderPoint, monthlySales, monthlyUsage, safetyFactor, supplyDays, minOrder, orderPolicy,
                        minOrderPolicy, spareStock});
  const ui::TModalResult result = form->ShowModal();
  if (result == ui::mrOk) {
    const TOrderPolicyValues v = form->Values();
    reorderPoint = v.ReorderPoint;
    monthlySales = v.MonthlySales;
    monthlyUsage = v.MonthlyUsage;
    safetyFactor = v.SafetyFactor;
    supplyDays = v.SupplyDays;
    minOrder = v.MinOrder;
    orderPolicy = v.OrderPolicy;
    minOrderPolicy = v.MinOrderPolicy;
    spareStock = v.SpareStock;
  }
  return result;
}

}  // namespace mrp
