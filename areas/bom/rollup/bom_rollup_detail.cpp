/*
 * Builds and fills two read-only windows over the job database, one listing the cost elements of
 * an item's revision and one splitting an item's cost by class in a grid and a pie chart. The
 * static Show functions are the entry points: each creates a window, loads its query, shows it
 * modally and frees it. Constructors only lay out controls and wire query, data source and grid
 * together; the SQL text is set and opened by the load methods, so loading comes before any
 * positioning on a row. Closing a window closes its query. The breakdown window also registers
 * itself in a shared pointer, which lets a later request find the one already open.
 */
#include "areas/bom/rollup/bom_rollup_detail.h"

#include "areas/bom/rollup/bom_rollup.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/grid/form_outputer.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/drawing/chart.h"

namespace bom {

namespace {

// The footers copy DisplayFormat, so the unit cost format is applied before them. With groupSums
// each group gets a subtotal beside the grand total.
ui::TGridColumn* MoneyColumn(ui::TDBGrid* grid, const char* field, const char* caption, bool groupSums) {
  ui::TGridColumn* c = grid->CreateColumn(field, caption);
  core::ApplyUnitCostFormat(c);
  c->FooterKind = ui::TSummaryKind::skSum;
  c->FooterFormat = c->DisplayFormat;
  if (groupSums) {
    c->GroupFooterKind = ui::TSummaryKind::skSum;
    c->GroupFooterFormat = c->DisplayFormat;
  }
  return c;
}

// Creates the window, loads it and shows it modal; freed whatever happens.
template <class TWindow, class TLoad>
void ShowModalOnce(const TLoad& load) {
  auto* form = ui::Create<TWindow>(&ui::Application());
  try {
    // Loading comes before showing, so when it throws, for instance on a blank item, the window
    // never appears; it is freed and the exception goes on to the caller.
    load(*form);
    form->ShowModal();
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
}

}  // namespace

// ---- TfrmBomRollupDetail

TfrmBomRollupDetail::TfrmBomRollupDetail(ui::TComponent* owner) : ui::TForm(owner), qryRollupBase("qryRollupBase") {
  SetName("frmBomRollupDetail");
  SetCaption("BOM Cost Rollup Detail");
  SetBounds(0, 0, 760, 460);
  coreui::FormCreateHook(this);
  ui::TPanel* top = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 30);
  lblItem = coreui::MakeLabel(this, top, "lblItem", "", 8, 8, 400);
  lblBatch = coreui::MakeLabel(this, top, "lblBatch", "Batch:", 420, 8, 200);
  // Stays hidden until LoadRows finds a batch quantity above 1.
  lblBatch->SetVisible(false);
  ui::TPanel* bottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 36);
  btnOutput = coreui::MakeButton(this, bottom, "btnOutput", "&Output", "", 8, 6);
  btnClose = coreui::MakeButton(this, bottom, "btnClose", "&Close", "", 100, 6);
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  grdBOMCosts = ui::Create<ui::TDBGrid>(this);
  Outputer = ui::Create<coreui::TFormOutputer>(this);
  Outputer->SetName("Outputer");
  // The outputer is given both the button and the grid, so it is set up only after the two exist.
  Outputer->SetButtonAndGrids(btnOutput, {grdBOMCosts});
  grdBOMCosts->SetName("grdBOMCosts");
  grdBOMCosts->SetParent(this);
  grdBOMCosts->SetAlign(ui::TAlign::alClient);
  grdBOMCosts->ReadOnly = true;
  grdBOMCosts->ShowFooter = true;
  grdBOMCosts->ShowGroupFooters = true;
  grdBOMCosts->ShowGroupPanel = true;
  grdBOMCosts->KeyFieldName = "ELEMENTID";
  grdBOMCosts->CreateColumn("BOMELEMENT", "Element Type");
  grdBOMCosts->CreateColumn("SUBELEMENT", "Element ID");
  grdBOMCosts->CreateColumn("COSTCLASS", "Cost Class");
  grdBOMCosts->CreateColumn("DISP", "Sub Type");
  MoneyColumn(grdBOMCosts, "THISLEVEL", "Routing Cost", true);
  MoneyColumn(grdBOMCosts, "ROLLEDUP", "Lower Levels", true);
  MoneyColumn(grdBOMCosts, "TOTAL_COST", "Total Cost", true);
  // The own-level and lower-level costs are amounts, not something to group by.
  grdBOMCosts->OnGroupingChanged = [this](ui::TComponent*) {
    // A group index of 0 or more means the column is grouped, and -1 takes it out of the grouping
    // again.
    for (const char* field : {"THISLEVEL", "ROLLEDUP"})
      if (ui::TGridColumn* c = grdBOMCosts->ColumnByFieldName(field); c && c->GroupIndex() >= 0) c->SetGroupIndex(-1);
  };
  qryRollupBase.SetDatabase(core::TDMVyx::GetJobDatabase());
  dsRollupBase.SetDataSet(&qryRollupBase);
  grdBOMCosts->SetDataSource(&dsRollupBase);
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { qryRollupBase.Close(); };
  coreui::CenterFormOnMainForm(this);
}

// The query and data source are members, destroyed before the base form, while the grid is only
// pointed to. Detaching the grid first keeps it from referring to a data source that is gone.
TfrmBomRollupDetail::~TfrmBomRollupDetail() {
  grdBOMCosts->SetDataSource(nullptr);
  qryRollupBase.Close();
}

// Both codes are trimmed, so one made of spaces counts as blank. When the item has no bill, or its
// bill names no default, the revision stays empty and the query runs with an empty METHOD.
void TfrmBomRollupDetail::LoadRows(const std::string& itemCode, const std::string& revision) {
  itemCode_ = base::Trim(itemCode);
  if (itemCode_.empty()) throw core::EVyxError("BOM Rollup Detail attempted to display details for a blank Item ID");
  revision_ = base::Trim(revision);
  if (revision_.empty())
    if (db::TField* f = core::SelectFieldValue(
            "SELECT DEFAULTMETHOD FROM BOMLIST WHERE PITEMCODE = " + core::SqlStr(itemCode_), "DEFAULTMETHOD"))
      revision_ = f->IsNull() ? std::string() : f->AsString();
  qryRollupBase.Close();
  // Elements with zero in both cost columns are dropped. DISP shows SUBSORT2 for routing rows and
  // SUBTYPE for others. The left join only adds the batch quantity, so a cost row without a
  // matching BOMMASTER row is still listed.
  qryRollupBase.SQL.SetText(
      "SELECT B.ITEMCODE, B.METHOD, B.BOMELEMENT, B.SUBTYPE, B.SUBSORT1, B.SUBSORT2, B.SUBELEMENT, B.COSTTYPE, " +
      CostClassSql("B.COSTTYPE") +
      " AS COSTCLASS, B.THISLEVEL, B.ROLLEDUP, B.THISLEVEL + B.ROLLEDUP AS TOTAL_COST, B.ELEMENTID, "
      "CASE WHEN B.BOMELEMENT = 'ROUTING' THEN B.SUBSORT2 ELSE B.SUBTYPE END AS DISP, M.COMPBATCH "
      "FROM SP_ROLLUP_BASE(:ITEMCODE, :METHOD, 0) B "
      "LEFT JOIN BOMMASTER M ON (M.PITEMCODE = B.ITEMCODE AND M.METHOD = B.METHOD) "
      "WHERE B.THISLEVEL <> 0 OR B.ROLLEDUP <> 0 "
      "ORDER BY B.ITEMCODE, B.METHOD, B.BOMELEMENT, B.SUBSORT1, B.SUBSORT2");
  qryRollupBase.ParamByName("ITEMCODE").SetAsString(itemCode_);
  qryRollupBase.ParamByName("METHOD").SetAsString(revision_);
  qryRollupBase.Open();
  lblItem->SetCaption(itemCode_ + "  " + revision_);
  const bool rows = !qryRollupBase.IsEmpty();
  // Read from the first row, where the query stands after opening. A batch of 25 is shown, while 1
  // or an empty result hides the label.
  const double batch = rows ? qryRollupBase.FieldByName("COMPBATCH").AsFloat() : 0;
  lblBatch->SetCaption("Batch: " + base::FloatToStr(batch));
  lblBatch->SetVisible(rows && batch > 1);
}

// Whether there are two levels depends on secondField alone, so an empty secondValue is still
// searched for. Grouping left from an earlier call is cleared first.
void TfrmBomRollupDetail::GroupAndLocate(const std::string& field, const std::string& value,
                                         const std::string& secondField, const std::string& secondValue) {
  grdBOMCosts->ClearGrouping();
  if (ui::TGridColumn* c = grdBOMCosts->ColumnByFieldName(field)) c->SetGroupIndex(0);
  const bool two = !secondField.empty();
  if (two)
    if (ui::TGridColumn* c = grdBOMCosts->ColumnByFieldName(secondField)) c->SetGroupIndex(1);
  grdBOMCosts->FullExpand();
  // With two fields the names are joined by a semicolon and the values follow in the same order,
  // as in "BOMELEMENT;SUBELEMENT" with COMPONENT and the key.
  const bool found = two ? qryRollupBase.Locate(field + ";" + secondField, {value, secondValue})
                         : qryRollupBase.Locate(field, base::Variant(value));
  if (found) {
    const int row = grdBOMCosts->FocusedRow();
    if (row >= 0) grdBOMCosts->MakeRowVisible(row);
  } else if (!qryRollupBase.IsEmpty()) {
    qryRollupBase.First();
    grdBOMCosts->SetTopRow(0);
  }
}

// For a cost class the key must be the displayed text, since COSTCLASS holds the result of
// CostClassSql: "MfgOH" finds rows that "FixOH." would not. For components and routing an empty
// key groups by element type only, and a given key adds SUBELEMENT as the second level.
void TfrmBomRollupDetail::Position(TRollupDetailMode mode, const std::string& key) {
  switch (mode) {
    case rdmCostClass:
      GroupAndLocate("COSTCLASS", key);
      break;
    case rdmComponents:
    case rdmRouting: {
      const std::string type = mode == rdmComponents ? "COMPONENT" : "ROUTING";
      if (key.empty())
        GroupAndLocate("BOMELEMENT", type);
      else
        GroupAndLocate("BOMELEMENT", type, "SUBELEMENT", key);
      break;
    }
    // Without a focus the rows stay ungrouped, in the query's order.
    default:
      break;
  }
}

void TfrmBomRollupDetail::ShowRollupDetail(const std::string& itemCode, const std::string& revision,
                                           const std::string& key, int mode) {
  ShowModalOnce<TfrmBomRollupDetail>([&](TfrmBomRollupDetail& form) {
    form.LoadRows(itemCode, revision);
    form.Position(static_cast<TRollupDetailMode>(mode), key);
  });
}

// ---- TfrmFixedCostBD

namespace {
// Returned by reference so that the constructor and destructor can change the pointer as well as
// read it.
TfrmFixedCostBD*& OpenBreakdown() {
  static TfrmFixedCostBD* form = nullptr;
  return form;
}
}  // namespace

TfrmFixedCostBD* TfrmFixedCostBD::Instance() { return OpenBreakdown(); }

TfrmFixedCostBD::TfrmFixedCostBD(ui::TComponent* owner) : ui::TForm(owner), qryCost("qryCost") {
  OpenBreakdown() = this;
  SetName("frmFixedCostBD");
  SetBounds(0, 0, 620, 520);
  coreui::FormCreateHook(this);
  ui::TPanel* bottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 36);
  btnClose = coreui::MakeButton(this, bottom, "btnClose", "&Close", "", 8, 6);
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  grdCost = ui::Create<ui::TDBGrid>(this);
  grdCost->SetName("grdCost");
  grdCost->SetParent(this);
  grdCost->SetAlign(ui::TAlign::alTop);
  grdCost->SetBounds(0, 0, 620, 200);
  grdCost->ReadOnly = true;
  grdCost->CreateColumn("COSTCLASS", "Cost Class");
  for (auto [field, caption] : {std::pair{"THISLEVEL", "Routing Costs"}, std::pair{"ROLLEDUP", "Lower Levels"},
                                std::pair{"TOTALCOST", "Total Costs"}})
    core::ApplyUnitCostFormat(grdCost->CreateColumn(field, caption));
  grdCost->CreateColumn("TOTALCPER", "% of Est Cost")->DisplayFormat = "#####0.00";
  chtCost = ui::Create<ui::TChart>(this);
  chtCost->SetName("chtCost");
  chtCost->SetParent(this);
  chtCost->SetAlign(ui::TAlign::alClient);
  auto* pie = ui::Create<ui::TPieSeries>(this);
  pie->Marks.Visible = true;
  pie->Marks.Style = ui::TSeriesMarksStyle::smsLabelPercent;
  // The largest cost class comes first in the pie.
  pie->Order = ui::TChartValueOrder::loDescending;
  pie->ValueFormat = "#,##0.##";
  chtCost->AddSeries(pie);
  qryCost.SetDatabase(core::TDMVyx::GetJobDatabase());
  dsCost.SetDataSet(&qryCost);
  grdCost->SetDataSource(&dsCost);
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { qryCost.Close(); };
  coreui::CenterFormOnMainForm(this);
}

TfrmFixedCostBD::~TfrmFixedCostBD() {
  // ShowBreakdown does not look for an open window, so a newer one may have taken over the
  // registration; only the window still registered clears it.
  if (OpenBreakdown() == this) OpenBreakdown() = nullptr;
  grdCost->SetDataSource(nullptr);
  qryCost.Close();
}

// The I.COST > 0 condition keeps the percentage from dividing by zero, and leaves grid and pie
// empty for an item without a cost. Null amounts count as 0. With THISLEVEL 2, ROLLEDUP 3 and an
// item cost of 20, the total is 5 and the share 25.
void TfrmFixedCostBD::LoadItem(const std::string& itemCode) {
  SetCaption("Fixed Cost Breakdown for : " + itemCode);
  qryCost.Close();
  qryCost.SQL.SetText("SELECT C.*, COALESCE(C.THISLEVEL, 0) + COALESCE(C.ROLLEDUP, 0) AS TOTALCOST, "
                      "(COALESCE(C.THISLEVEL, 0) + COALESCE(C.ROLLEDUP, 0)) / I.COST * 100 AS TOTALCPER, " +
                      CostClassSql("C.COSTTYPE") +
                      " AS COSTCLASS FROM ITEMCOST C JOIN ITEM I ON (I.ITEMCODE = C.ITEMCODE) "
                      "WHERE C.ITEMCODE = :ITEMCODE AND I.COST > 0 ORDER BY C.COSTTYPE");
  qryCost.ParamByName("ITEMCODE").SetAsString(itemCode);
  qryCost.Open();
  ui::TChartSeries* pie = chtCost->Series(0);
  // Cleared so that loading again does not add slices to those of the previous item.
  pie->Clear();
  for (qryCost.First(); !qryCost.Eof(); qryCost.Next())
    pie->Add(qryCost.FieldByName("TOTALCOST").AsFloat(), qryCost.FieldByName("COSTCLASS").AsString());
  // The loop moved the same query the grid displays to its end, so it is set back to the first
  // row.
  qryCost.First();
}

void TfrmFixedCostBD::ShowBreakdown(const std::string& itemCode) {
  ShowModalOnce<TfrmFixedCostBD>([&](TfrmFixedCostBD& form) { form.LoadItem(itemCode); });
}

void TfrmFixedCostBD::ShowEstCostDetail(const std::string& itemCode) {
  if (TfrmFixedCostBD* open = Instance()) {
    // The open window keeps the item it was loaded with; itemCode is used only when a new one is
    // created.
    open->BringToFront();
    return;
  }
  ShowModalOnce<TfrmFixedCostBD>([&](TfrmFixedCostBD& form) {
    form.LoadItem(itemCode);
    // LoadItem sets its own caption, so this one has to follow it.
    form.SetCaption("Est Cost Detail for : " + itemCode);
  });
}

}  // namespace bom
