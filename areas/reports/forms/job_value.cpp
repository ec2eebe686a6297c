/*
 * Shows what one job costs and what it is worth, with charts on one tab and a cost table by type
 * on the other. The constructor only builds controls and binds them, so FormCreate must follow
 * with a job number to run the queries. Bar charts and the grid read in-memory tables computed
 * from those queries, while the pies and the header fields read query results directly.
 * ShowJobValue drives the sequence and keeps a single form open through a shared pointer, which
 * closing or destroying the form clears.
 */
#include "areas/reports/forms/job_value.h"

#include <cmath>
#include <tuple>

#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/number_display_formats.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/ui/model/application.h"

namespace reports {

namespace {

// Returned by reference so that callers can both test and replace the pointer. It does not own the
// form, so each path that ends the form's life has to reset it.
TfrmJobValue*& OpenJobValueForm() {
  static TfrmJobValue* open = nullptr;
  return open;
}

// Null or empty counts as zero. This matters for the sum() queries, which still return one row
// with a null total when the job has no matching lines.
double ValueAmount(db::TDataSet& q, const char* field) {
  const base::Variant v = q.FieldByName(field).Value();
  return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
}

// Rounds to four decimals, halves away from zero: 10 / 3 becomes 33333.33, then 33333, then
// 3.3333. It trims the floating-point noise that builds up when line costs are summed.
double RoundValue4(double value) { return std::round(value * 10000.0) / 10000.0; }

// The label column is a parameter because the cost and value tables name it differently, while
// both call the number Amount. The table must already have been created.
void AddValueRow(db::TMemData& table, const char* typeField, const std::string& type, double amount) {
  table.Append();
  table.FieldByName(typeField).SetAsString(type);
  table.FieldByName("Amount").SetAsFloat(amount);
  table.Post();
}

}  // namespace

// No query runs here, so the form stays empty until FormCreate is called.
TfrmJobValue::TfrmJobValue(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmJobValue");
  SetCaption("Job Costs & Values");
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetBorderIcons(ui::biSystemMenu | ui::biMinimize | ui::biMaximize);
  SetBounds(0, 0, 760, 560);
  for (db::TQuery* q : {&qryJobs, &qryOrderCostValue, &qryActOrComCost, &qryForPie, &qryInvoicedValue, &qryJobCostsNew})
    q->SetDatabase(core::TDMVyx::GetJobDatabase());
  // These definitions must exist before CreateDataSet builds the tables. The names are repeated as
  // strings in the chart series, the grid columns and the fill methods, so a rename has to reach
  // all of them.
  dxMemDataCost.FieldDefs.Add("CostType", db::TFieldType::ftString, 30);
  dxMemDataCost.FieldDefs.Add("Amount", db::TFieldType::ftCurrency);
  dxMemDataValue.FieldDefs.Add("ValueType", db::TFieldType::ftString, 30);
  dxMemDataValue.FieldDefs.Add("Amount", db::TFieldType::ftCurrency);
  dxMemBreakDownCosts.FieldDefs.Add("CostType", db::TFieldType::ftString, 30);
  dxMemBreakDownCosts.FieldDefs.Add("QuoteTotalCost", db::TFieldType::ftFloat);
  dxMemBreakDownCosts.FieldDefs.Add("ActualTotalCost", db::TFieldType::ftFloat);
  dsJobs.SetDataSet(&qryJobs);
  dsBreakDown.SetDataSet(&dxMemBreakDownCosts);

  gbGeneral = ui::Create<ui::TGroupBox>(this);
  gbGeneral->SetName("gbGeneral");
  gbGeneral->SetParent(this);
  gbGeneral->SetCaption("General");
  gbGeneral->SetBounds(8, 8, 744, 80);
  gbGeneral->SetAlign(ui::TAlign::alTop);
  auto label = [this](const char* name, const char* caption, int left, int top) {
    auto* l = ui::Create<ui::TLabel>(this);
    l->SetName(name);
    l->SetParent(gbGeneral);
    l->SetCaption(caption);
    l->SetBounds(left, top, 120, 16);
  };
  // Each box is read-only and follows the current row of qryJobs through dsJobs, so it fills as
  // soon as that query opens.
  auto field = [this](const char* name, const char* column, int left, int width) {
    auto* e = ui::Create<ui::TDBEdit>(this);
    e->SetName(name);
    e->SetParent(gbGeneral);
    e->SetBounds(left, 46, width, 22);
    e->SetReadOnly(true);
    e->SetDataSource(&dsJobs);
    e->SetDataField(column);
    return e;
  };
  label("lblGeneral", "General Job Information", 8, 16);
  label("lblJobNo", "Job Number", 8, 30);
  dbJOBNO = field("dbJOBNO", "JOBNO", 8, 120);
  label("lblJobName", "Job Name", 136, 30);
  dbJOBNAME = field("dbJOBNAME", "JOBNAME", 136, 400);
  label("lblStatus", "Status", 544, 30);
  dbJOBSTATS = field("dbJOBSTATS", "JOBSTATS", 544, 120);

  auto* buttons = ui::Create<ui::TPanel>(this);
  buttons->SetName("pnlButtons");
  buttons->SetParent(this);
  buttons->SetBounds(0, 520, 760, 40);
  buttons->SetAlign(ui::TAlign::alBottom);
  auto button = [&](const char* name, const char* caption, int left) {
    auto* b = ui::Create<ui::TButton>(this);
    b->SetName(name);
    b->SetParent(buttons);
    b->SetCaption(caption);
    b->SetBounds(left, 8, 84, 25);
    return b;
  };
  btnPrint = button("btnPrint", "&Print", 568);  // no action
  btnClose = button("btnClose", "Cl&ose", 664);
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };

  pcMain = coreui::MakePageControl(this, this, "pcMain");
  tsGraphical = pcMain->AddPage("Graphical", "tsGraphical");
  tsDetails = pcMain->AddPage("Details", "tsDetails");
  auto strip = [this](const char* name, int left) {
    auto* pc = ui::Create<ui::TPageControl>(this);
    pc->SetName(name);
    pc->SetParent(tsGraphical);
    pc->SetBounds(left, 4, 370, 400);
    return pc;
  };
  pcCosts = strip("pcCosts", 4);
  pcValues = strip("pcValues", 380);
  auto chart = [this](ui::TPageControl* pc, const char* page, const char* caption, const char* name,
                      const char* title) {
    ui::TTabSheet* sheet = pc->AddPage(caption, page);
    auto* c = ui::Create<ui::TDBChart>(this);
    c->SetName(name);
    c->SetParent(sheet);
    c->SetAlign(ui::TAlign::alClient);
    c->SetTitle(title);
    return c;
  };
  chCostTotals = chart(pcCosts, "tsCostTotals", "Totals", "chCostTotals", "Total Job Costs");
  chCostByType = chart(pcCosts, "tsCostByType", "By Type", "chCostByType", "Cost (%) by Type");
  chValueTotals = chart(pcValues, "tsValueTotals", "Totals", "chValueTotals", "Total Job Values");
  chValueByType = chart(pcValues, "tsValueByType", "By Type", "chValueByType", "Value (%) by Type");

  // Both bar series plot Amount, so only the table and its label column vary.
  auto bars = [this](ui::TDBChart* c, const char* name, const char* title, db::TDataSet* data, const char* labels) {
    auto* s = ui::Create<ui::TBarSeries>(this);
    s->SetName(name);
    s->Title = title;
    s->DataSet = data;
    s->LabelsSource = labels;
    s->YValuesSource = "Amount";
    s->ColorEachPoint = true;
    s->Marks.Visible = true;
    s->Marks.Style = ui::TSeriesMarksStyle::smsValue;
    c->AddSeries(s);
    return s;
  };
  srCostTotals = bars(chCostTotals, "srCostTotals", "", &dxMemDataCost, "CostType");
  srCostTotals->Gradient.Visible = true;
  chCostTotals->LeftAxis.AxisValuesFormat = "#,##0.##";
  srValueTotals = bars(chValueTotals, "srValueTotals", "Job Value", &dxMemDataValue, "ValueType");
  chValueTotals->LeftAxis.Title.Caption = "Values in Local Currency";
  // Both pies share the rows of qryForPie, one per TYPES value, and differ only in the column that
  // sizes the slices.
  auto pie = [this](ui::TDBChart* c, const char* name, const char* title, const char* values) {
    auto* s = ui::Create<ui::TPieSeries>(this);
    s->SetName(name);
    s->Title = title;
    s->DataSet = &qryForPie;
    s->LabelsSource = "TYPES";
    s->YValuesSource = values;
    s->Marks.Visible = true;
    s->Marks.Style = ui::TSeriesMarksStyle::smsLabelPercent;
    // Slices too thin to read join "Other".
    s->OtherSlice.Style = ui::TPieOtherStyle::poBelowPercent;
    // A percentage of the whole pie: with a total of 200, a type worth 5 is 2.5 percent and is
    // merged, while one worth 10 is 5 percent and keeps its own slice.
    s->OtherSlice.Value = 3;
    c->AddSeries(s);
    return s;
  };
  srCostByType = pie(chCostByType, "srCostByType", "Job Cost by Type", "TCOST");
  srValueByType = pie(chValueByType, "srValueByType", "Job Value by Type", "TPRICE");
  chValueByType->LeftAxis.Title.Caption = "Amount in Local Currency";

  auto* caption = ui::Create<ui::TLabel>(this);
  caption->SetName("lblBreakDown");
  caption->SetParent(tsDetails);
  caption->SetCaption("    Breakdown of Costs");
  caption->SetBounds(4, 4, 300, 18);
  grdBreakDown = ui::Create<ui::TDBGrid>(this);
  grdBreakDown->SetName("grdBreakDown");
  grdBreakDown->SetParent(tsDetails);
  grdBreakDown->SetBounds(4, 26, 600, 360);
  grdBreakDown->ReadOnly = true;
  grdBreakDown->SetDataSource(&dsBreakDown);
  grdBreakDown->CreateColumn("CostType", "Cost Type", "colCostType");
  for (const auto& [field, caption, name] :
       {std::tuple{"QuoteTotalCost", "Quote Total Cost", "colQuoteTotalCost"},
        std::tuple{"ActualTotalCost", "Actual Total Cost", "colActualTotalCost"}}) {
    ui::TGridColumn* column = grdBreakDown->CreateColumn(field, caption, name);
    column->Kind = ui::TColumnKind::ckCurrency;
    core::SetCurrencyDisplayFormat(column, 2, true, {});
  }
  // FormClose runs first so the shared pointer is already null when caFree disposes of the form.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    FormClose();
    action = ui::TCloseAction::caFree;
  };
}

// Covers a form destroyed without being closed, for example by its owner. The comparison keeps one
// instance from clearing a pointer that belongs to another.
TfrmJobValue::~TfrmJobValue() {
  if (OpenJobValueForm() == this) OpenJobValueForm() = nullptr;
}

// The order matters: the queries open first, the in-memory tables are computed from them, and only
// then are the charts told to reread their data.
void TfrmJobValue::FormCreate(const std::string& jobNo) {
  jobNo_ = jobNo;
  // The pies sum the stored EXTCOST and EXTPRICE, whereas the order totals multiply unit figures
  // by QTY, so the two agree only if the stored amounts match that product.
  const struct {
    db::TQuery* query;
    const char* sql;
  } queries[] = {
      {&qryJobs, "select * from JOBS where JOBNO = :jobno"},
      {&qryOrderCostValue,
       "select sum(UNITCOST * QTY) TOTALCOST, sum(UNITPRCE * QTY) TOTALVALUE from JOBDETL where JOBNO = :jobno"},
      {&qryActOrComCost,
       "select UNITPRCE, UNITCOST, QTY, EXTCOST, EXTPRICE, ACTQTY, ACTCOST from JOBDETL where JOBNO = :jobno"},
      {&qryForPie,
       "select TYPES, sum(EXTCOST) TCOST, sum(EXTPRICE) TPRICE from JOBDETL where JOBNO = :jobno group by TYPES order by TYPES"},
      {&qryInvoicedValue, "select sum(NETT) INVOICEDVALUE from INVOICE where JOBNO = :jobno"},
      {&qryJobCostsNew,
       "select TYPES, sum(UNITCOST * QTY) TOTALQUOTECOST from JOBDETL where JOBNO = :jobno group by TYPES order by TYPES"},
  };
  // Every statement takes the same jobno parameter, bound as a value and not pasted into the SQL
  // text.
  for (const auto& q : queries) {
    q.query->Close();
    q.query->SQL = q.sql;
    q.query->ParamByName("jobno").SetAsString(jobNo);
    q.query->Open();
  }
  FillCostsAndValues();
  for (ui::TDBChart* c : {chCostTotals, chCostByType, chValueTotals, chValueByType}) c->RefreshData();
  FillBreakDown();
}

// Actual Cost counts recorded quantities only; Combo Cost falls back to the ordered quantity where
// none is recorded. A line with QTY 10, ACTCOST 6 and a null ACTQTY adds 0 to actual and 60 to
// combo; with ACTQTY 4 it adds 24 to both.
void TfrmJobValue::FillCostsAndValues() {
  double actual = 0, combo = 0;
  for (qryActOrComCost.First(); !qryActOrComCost.Eof(); qryActOrComCost.Next()) {
    const double actCost = ValueAmount(qryActOrComCost, "ACTCOST");
    // An ACTCOST of zero is treated like a missing one, and the line is then costed at UNITCOST.
    const double cost = actCost == 0 ? ValueAmount(qryActOrComCost, "UNITCOST") : actCost;
    // Tests for null, not zero: a recorded ACTQTY of 0 is a real quantity and adds nothing to
    // combo.
    const bool noActQty = qryActOrComCost.FieldByName("ACTQTY").IsNull();
    actual += cost * ValueAmount(qryActOrComCost, "ACTQTY");
    combo += cost * (noActQty ? ValueAmount(qryActOrComCost, "QTY") : ValueAmount(qryActOrComCost, "ACTQTY"));
  }
  dxMemDataCost.CreateDataSet();
  AddValueRow(dxMemDataCost, "CostType", "Order Cost", ValueAmount(qryOrderCostValue, "TOTALCOST"));
  AddValueRow(dxMemDataCost, "CostType", "Actual Cost", RoundValue4(actual));
  AddValueRow(dxMemDataCost, "CostType", "Combo Cost", RoundValue4(combo));
  double value = ValueAmount(qryOrderCostValue, "TOTALVALUE");
  // A fixed-price job is worth its agreed price, which replaces the sum of its lines.
  if (qryJobs.Active() && !qryJobs.IsEmpty() && qryJobs.FieldByName("FIXED").AsString() == "T") {
    const double price = ValueAmount(qryJobs, "FIXEDPRICE"), disc = ValueAmount(qryJobs, "FIXEDDISC");
    // FIXEDDISC is a percentage: a price of 1000 with a discount of 10 gives 0.9 * 1000 = 900.
    value = disc != 0 ? (1 - disc / 100) * price : price;
  }
  dxMemDataValue.CreateDataSet();
  AddValueRow(dxMemDataValue, "ValueType", "Total Value", value);
  AddValueRow(dxMemDataValue, "ValueType", "Invoiced Value", ValueAmount(qryInvoicedValue, "INVOICEDVALUE"));
}

// Writes one row per TYPES value found on the job's lines, setting the quoted cost beside the
// actual one.
void TfrmJobValue::FillBreakDown() {
  dxMemBreakDownCosts.CreateDataSet();
  for (qryJobCostsNew.First(); !qryJobCostsNew.Eof(); qryJobCostsNew.Next()) {
    const std::string type = qryJobCostsNew.FieldByName("TYPES").AsString();
    dxMemBreakDownCosts.Append();
    dxMemBreakDownCosts.FieldByName("CostType").SetAsString(type);
    dxMemBreakDownCosts.FieldByName("QuoteTotalCost").SetAsFloat(ValueAmount(qryJobCostsNew, "TOTALQUOTECOST"));
    // The actual figure is looked up separately for each type, using the job number that
    // FormCreate stored, so jobNo_ must be set before this runs.
    dxMemBreakDownCosts.FieldByName("ActualTotalCost")
        .SetAsFloat(RoundValue4(core::TJobUtils::GetJobActualTypeCost(jobNo_, type)));
    dxMemBreakDownCosts.Post();
  }
  // Appending leaves the cursor on the last row; this puts the grid back at the top.
  dxMemBreakDownCosts.First();
}

void TfrmJobValue::FormClose() {
  for (db::TQuery* q : {&qryJobs, &qryOrderCostValue, &qryActOrComCost, &qryForPie, &qryInvoicedValue, &qryJobCostsNew})
    q->Close();
  dxMemDataCost.Close();
  dxMemDataValue.Close();
  if (OpenJobValueForm() == this) OpenJobValueForm() = nullptr;
}

// Null when no such form is open. The caller does not own the result and should not keep it,
// because closing the form frees it.
TfrmJobValue* OpenJobValue() { return OpenJobValueForm(); }

// If a form is already open it is only restored and raised, still showing the job it was filled
// for; jobNo is used only when a new form is built.
void ShowJobValue(const std::string& jobNo) {
  if (TfrmJobValue* open = OpenJobValueForm()) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  // The application object owns the form, so nothing here deletes it; closing it does.
  TfrmJobValue* form = ui::Create<TfrmJobValue>(&ui::Application());
  OpenJobValueForm() = form;
  form->FormCreate(jobNo);
  coreui::CenterFormOnMainForm(form);
  form->Show();
}

}  // namespace reports
