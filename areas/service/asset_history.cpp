/*
 * Gathers an asset's jobs and purchases into an in-memory table and shows such rows in a grid with
 * totals. BuildAssetHistory fills the table with one row per job, then the purchase rows;
 * ShowAssetHistoryAnalysis opens a modal form bound directly to the rows it is given. The field
 * names in AssetHistoryFieldDefs tie the two together: the builder writes to them and the grid
 * columns are bound by them, so a rename has to be made in all three places. The caller owns the
 * rows and keeps them alive while the form exists.
 */
#include "areas/service/asset_history.h"

#include "areas/shell/startup/app_db_dm.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/dataviews/analysis_layout.h"
#include "core/ui/grid/grid_settings_dlg.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/currency.h"
#include "platform/ui/model/application.h"

namespace service {

db::TFieldDefs AssetHistoryFieldDefs() {
  using FT = db::TFieldType;
  db::TFieldDefs defs;
  defs.Add("UniqueNo", FT::ftFloat);
  defs.Add("LastDate", FT::ftDateTime);
  defs.Add("EVENTID", FT::ftString, 30);
  defs.Add("TYPES", FT::ftString, 10);
  defs.Add("ORDERNO", FT::ftString, 20);
  defs.Add("VALUES", FT::ftCurrency);
  defs.Add("SUPPLIER", FT::ftString, 50);
  defs.Add("ActCost", FT::ftFloat);
  defs.Add("ACTREVENUE", FT::ftFloat);
  return defs;
}

// Can be called again on the same table: an active one is emptied and refilled, and must already
// have the fields of AssetHistoryFieldDefs. Returns the number of rows, 0 for an asset with
// neither job lines nor purchases.
int BuildAssetHistory(const std::string& assetId, db::TMemData& rows) {
  if (!rows.Active()) {
    rows.FieldDefs = AssetHistoryFieldDefs();
    rows.CreateDataSet();
  }
  rows.DisableControls();
  rows.EmptyTable();
  auto money = [](const db::TField& field) { return field.IsNull() ? 0.0 : field.AsFloat(); };
  // The inner join leaves out a job that has no detail lines. Ordering by JOBDETNO decides which
  // line comes first, and that line supplies the row's supplier.
  auto lines = core::OpenRoutineQuery(
      "select J.JOBNO, J.ENDDATE, J.EVENTID, D.SUPPNAME, D.EXTPRICE, D.ACTCOST, D.ACTQTY from JOBS J "
      "join JOBDETL D on D.JOBNO = J.JOBNO where J.ASSETID = :ID order by J.JOBNO, D.JOBDETNO",
      {{"ID", base::Variant(assetId)}});
  for (; !lines->Eof(); lines->Next()) {
    const std::string jobNo = lines->FieldByName("JOBNO").AsString();
    const double price = money(lines->FieldByName("EXTPRICE"));
    // ACTCOST is multiplied by the quantity, while EXTPRICE is taken as it stands: a line with
    // cost 12.50, quantity 4 and price 80 adds 50 to ActCost and 80 to VALUES.
    const double cost = money(lines->FieldByName("ACTCOST")) * money(lines->FieldByName("ACTQTY"));
    // Later lines of a job are added to its existing row, on which Locate leaves the cursor for
    // Edit: lines priced 80 and 20 end as one row with VALUES 100. Purchases are appended only
    // after this loop, so a purchase order numbered like a job cannot be matched here.
    if (rows.Locate("ORDERNO", base::Variant(jobNo))) {
      rows.Edit();
      rows.FieldByName("VALUES").SetAsCurrency(rows.FieldByName("VALUES").AsCurrency() + base::Currency::FromDouble(price));
      rows.FieldByName("ActCost").SetAsFloat(rows.FieldByName("ActCost").AsFloat() + cost);
      rows.Post();
      continue;
    }
    // Summed once, when the job's row is made; adding it for each line would multiply the invoices
    // by the number of lines.
    const double revenue =
        core::RoutineFirstFloat("select sum(NETT) from INVOICE where JOBNO = :J", {{"J", base::Variant(jobNo)}});
    rows.Append();
    rows.FieldByName("UniqueNo").SetAsFloat(shell::GetNextUniqueNo());
    rows.FieldByName("LastDate").SetValue(lines->FieldByName("ENDDATE").Value());
    rows.FieldByName("EVENTID").SetValue(lines->FieldByName("EVENTID").Value());
    rows.FieldByName("TYPES").SetAsString("Job");
    rows.FieldByName("ORDERNO").SetAsString(jobNo);
    rows.FieldByName("VALUES").SetAsCurrency(base::Currency::FromDouble(price));
    rows.FieldByName("SUPPLIER").SetValue(lines->FieldByName("SUPPNAME").Value());
    rows.FieldByName("ActCost").SetAsFloat(cost);
    rows.FieldByName("ACTREVENUE").SetAsFloat(revenue);
    rows.Post();
  }
  // The receipts of the latest receipt date of each authorised order; a reversed one gives no row.
  auto purchases = core::OpenRoutineQuery(
      "select R.RDATE, A.EVENTID, A.PONUM, A.CURVALUE, A.SUPPLIER from ASSETAUTHORIZE A "
      "join PORDER P on P.PONUM = A.PONUM join PORECS R on R.PONUM = A.PONUM "
      "where A.ASSETID = :ID and R.POSTED is distinct from 'Reversed' "
      "and R.RDATE = (select max(L.RDATE) from PORECS L where L.PONUM = A.PONUM) order by A.UNIQUENO, R.UNUM",
      {{"ID", base::Variant(assetId)}});
  // The query's "is distinct from" keeps receipts whose POSTED is null, which <> would drop. Its
  // inner max counts reversed receipts too, so when the latest date has only a reversed one, no
  // earlier receipt takes its place. ActCost and ACTREVENUE are left unset on these rows; a
  // purchase adds only to the VALUES total.
  for (; !purchases->Eof(); purchases->Next()) {
    rows.Append();
    rows.FieldByName("UniqueNo").SetAsFloat(shell::GetNextUniqueNo());
    rows.FieldByName("LastDate").SetValue(purchases->FieldByName("RDATE").Value());
    rows.FieldByName("EVENTID").SetValue(purchases->FieldByName("EVENTID").Value());
    rows.FieldByName("TYPES").SetAsString("Purchase");
    rows.FieldByName("ORDERNO").SetValue(purchases->FieldByName("PONUM").Value());
    rows.FieldByName("VALUES").SetAsCurrency(purchases->FieldByName("CURVALUE").AsCurrency());
    rows.FieldByName("SUPPLIER").SetValue(purchases->FieldByName("SUPPLIER").Value());
    rows.Post();
  }
  rows.First();
  rows.EnableControls();
  return rows.RecordCount();
}

TfrmAssetAnalyscreen::TfrmAssetAnalyscreen(ui::TComponent* owner, db::TDataSet& rows) : ui::TForm(owner) {
  SetName("frmAssetAnalyscreen");
  SetCaption("Asset History Analysis Screen");
  SetBounds(0, 0, 1000, 600);
  dsHistory.SetDataSet(&rows);
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 120);
  btnOutput = coreui::MakeButton(this, pnlButtons, "btnOutput", "Out&put", "", 10, 8, 100);
  btnClose = coreui::MakeButton(this, pnlButtons, "btnClose", "&Close", "", 10, 38, 100);
  btnCustomize = coreui::MakeButton(this, pnlButtons, "btnCustomize", "Customi&ze", "", 10, 68, 100);
  gbLayout = ui::Create<ui::TGroupBox>(this);
  gbLayout->SetName("gbLayout");
  gbLayout->SetCaption("Layout Control");
  gbLayout->SetParent(pnlButtons);
  gbLayout->SetBounds(4, 104, 112, 86);
  btnLayoutList = coreui::MakeButton(this, gbLayout, "btnLayoutList", "&Layout List", "", 6, 22, 100);
  btnSaveLayout = coreui::MakeButton(this, gbLayout, "btnSaveLayout", "&Save Layout", "", 6, 52, 100);
  btnClose->SetCancel(true);
  btnClose->SetModalResult(ui::mrCancel);
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  btnCustomize->OnClick = [this](ui::TComponent*) { coreui::ShowGridColumnSettings(*this, *grdHistory); };
  // Layout is created further down; the lambda reads the member at the click, by which time it is
  // set.
  btnLayoutList->OnClick = [this](ui::TComponent*) { Layout->ShowLayoutList(); };
  btnSaveLayout->OnClick = [this](ui::TComponent*) { Layout->PromptSaveLayout(); };

  grdHistory = ui::Create<ui::TDBGrid>(this);
  grdHistory->SetName("grdHistory");
  grdHistory->SetParent(this);
  grdHistory->SetAlign(ui::TAlign::alClient);
  grdHistory->ReadOnly = true;
  grdHistory->AddBand("Asset History Analysis Report");
  struct THistoryColumn {
    const char* Field;
    const char* Caption;
    bool Summed;
  };
  static const THistoryColumn columns[] = {
      {"LastDate", "Date", false},     {"EVENTID", "Event ID", false},       {"TYPES", "Order Type", false},
      {"ORDERNO", "Order No", false},  {"VALUES", "Job Value", true},        {"ActCost", "Actual Cost", true},
      {"ACTREVENUE", "Actual Revenue", true}, {"SUPPLIER", "Supplier Name", false}};
  for (const THistoryColumn& c : columns) {
    ui::TGridColumn* column = grdHistory->CreateColumn(c.Field, c.Caption, std::string("col") + c.Field);
    if (c.Summed) {
      column->FooterKind = ui::TSummaryKind::skSum;
      column->DisplayFormat = "#,0.00";
      column->FooterFormat = "#,0.00";
    }
  }
  // Bound after its columns exist, so that the grid makes none of its own for the rows' fields.
  grdHistory->SetDataSource(&dsHistory);
  grdHistory->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton button, ui::TShiftState, int x, int y) {
    grdHistoryMouseDown(button, x, y);
  };

  pmSummary = coreui::MakeSummaryMenu(this, "pmSummary", [this](ui::TMenuItem* item) { SummaryItemClick(item); });

  Layout = new coreui::TAnalysisLayout(this, grdHistory, "AssetHistory");
  // Runs once the columns have their FooterKind; the default layout is loaded last, so that it
  // acts on the finished grid.
  coreui::BuildGridFooterSummaries(*grdHistory);
  Layout->LoadDefaultLayout();
  SetWindowState(ui::TWindowState::wsMaximized);
}

// The grid is cut off from dsHistory before that member is destroyed, and dsHistory from the
// caller's rows, which live on after the form.
TfrmAssetAnalyscreen::~TfrmAssetAnalyscreen() {
  grdHistory->SetDataSource(nullptr);
  dsHistory.SetDataSet(nullptr);
}

void TfrmAssetAnalyscreen::btnOutputClick() { coreui::ShowGridOutputMenu("JobActualAnalysis", grdHistory, btnOutput); }

ui::TMenuItem* TfrmAssetAnalyscreen::SummaryItem(ui::TSummaryKind kind) const {
  return coreui::SummaryMenuItem(*pmSummary, kind);
}

// The summaryContext_ handed to the menu here is read again by SummaryItemClick when an item is
// picked.
void TfrmAssetAnalyscreen::grdHistoryMouseDown(ui::TMouseButton button, int x, int y) {
  coreui::ShowSummaryMenu(*grdHistory, button, x, y, summaryContext_, *pmSummary);
}

void TfrmAssetAnalyscreen::SummaryItemClick(ui::TMenuItem* item) {
  // Without a column in the context there is nothing to apply the choice to. The item's Tag
  // carries the TSummaryKind as a number.
  if (!item || !summaryContext_.Column) return;
  Layout->SetColumnSummary(static_cast<ui::TSummaryKind>(item->Tag), summaryContext_);
}

void ShowAssetHistoryAnalysis(db::TDataSet& rows) {
  auto* form = ui::Create<TfrmAssetAnalyscreen>(&ui::Application(), rows);
  // Returns only when the form is closed, so the reference to rows stays valid for as long as the
  // form uses it.
  form->ShowModal();
  form->Free();
}

}  // namespace service
