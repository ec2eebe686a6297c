/*
 * Fills the Status, Shipments and Invoices pages of the sales order inquiry, each a master grid
 * with details for its current row. ShowOrder loads the master rows with loading_ set, then calls
 * the page's after-scroll method once; later row changes reach that method through the data
 * source. The two money pages first call ReadCurrencies, which fetches the home and order
 * currencies that column formats and cell drawing rely on. Status and Invoices copy their rows
 * into memory tables because some columns are computed, while Shipments shows its query directly.
 */
#include "areas/sales/inquiry/so_inquiry_tabs.h"

#include "areas/items/master/item_utils.h"
#include "areas/jobs/inquiry/job_inq_frames.h"
#include "areas/sales/inquiry/line_events.h"
#include "areas/sales/sales_images.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/number_display_formats.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/grid/dx_grid_util.h"
#include "core/ui/grid/sql_grid.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"

namespace sales {

namespace {

using db::TFieldType;

constexpr ui::TColor kDarkGreen = 0x006400;  // red 0, green 100, blue 0

// One entry describes a table field and, if it has a caption, its grid column. The size is given
// for text fields and is 0 for the other types.
struct TFieldDef {
  const char* name;
  const char* caption;  // none: no column
  TFieldType type;
  int size;
};

// Adds the fields and columns in list order, so the list also sets the column order. The data set
// is created last, when the definitions are complete.
void DefineTable(db::TMemData& table, ui::TDBGrid* grid, std::initializer_list<TFieldDef> fields) {
  for (const TFieldDef& f : fields) {
    table.FieldDefs.Add(f.name, f.type, f.size);
    if (f.caption) grid->CreateColumn(f.name, f.caption);
  }
  table.CreateDataSet();
}

ui::TDBGrid* MakeGrid(ui::TForm* owner, ui::TWinControl* parent, const std::string& name, db::TDataSource* source,
                      ui::TAlign align, int height = 0) {
  auto* grid = ui::Create<ui::TDBGrid>(owner);
  grid->SetName(name);
  grid->SetParent(parent);
  grid->SetAlign(align);
  // A height of 0 means none was given, which suits the grids that fill the remaining space.
  if (height) grid->SetHeight(height);
  grid->ReadOnly = true;
  grid->SetDataSource(source);
  return grid;
}

// Hands on a real null, so a copied field stays null and DrawForeignCell, for one, can leave its
// text alone.
base::Variant ValueOrNull(db::TField& field) { return field.IsNull() ? base::Variant::Null() : field.Value(); }

// An invoice without sub-number matches lines without one.
void SetTextOrNull(db::TParam& param, db::TField& field) {
  // A cleared parameter is null, and the queries compare it with \"is not distinct from\", under
  // which null equals null. An ordinary = would find no lines for such an invoice.
  if (field.IsNull()) param.Clear();
  else param.SetAsString(field.AsString());
}

const char* const kNoHomeCurrency = "The Home Currency has not yet been selected.";

}  // namespace

// ---- the money pages

void TfrmSOInquiryTab::ReadCurrencies() {
  // Needs orderNo_ set beforehand. Without a home currency it throws before any of the stored
  // currencies is changed.
  const std::string home = core::TFXUtils::GetDefaultCurrencyCode();
  if (home.empty()) throw core::EVyxError(kNoHomeCurrency);
  home_ = core::TFXUtils::GetCurrencyRecByCode(home);
  const std::string code = core::TJobUtils::GetJobCurCode(orderNo_);
  // With USD at home, an order with no code or with \"usd\" shares the home record, while \"EUR\"
  // is looked up.
  order_ = code.empty() || base::SameText(code, home) ? home_ : core::TFXUtils::GetCurrencyRecByCode(code);
  // The cache belongs to one load; clearing it makes the next order read its currencies afresh.
  others_.clear();
}

// An empty code stands for the order's currency. Codes that are neither the order's nor the home
// one are looked up once and then kept in others_. Don't hold the returned reference across
// ReadCurrencies, which replaces the records behind it.
const core::TCurrencyRec& TfrmSOInquiryTab::CurrencyOf(const std::string& code) {
  if (code.empty() || base::SameText(code, order_.Code)) return order_;
  if (base::SameText(code, home_.Code)) return home_;
  auto it = others_.find(code);
  if (it == others_.end()) it = others_.emplace(code, core::TFXUtils::GetCurrencyRecByCode(code)).first;
  return it->second;
}

void TfrmSOInquiryTab::DrawForeignCell(ui::TCellDrawInfo& info, int decimals) {
  // The currency comes from the row's own CURCODE field, so the grid's data must contain a field
  // of that name.
  const core::TCurrencyRec& currency = CurrencyOf(info.ValueOf("CURCODE").AsString());
  if (!info.Value.IsNull()) {
    std::string format;
    core::MakeNumberDisplayFormat(decimals, currency.Code, currency.Symbol, format, currency.DisplayFormat == 1);
    info.Text = base::FormatFloat(format, info.Value.AsFloat());
  }
  if (IsForeign(currency)) {
    info.FontColor = kDarkGreen;
    info.FontStyle |= ui::fsBold;
  }
  // Comes last so that it overrides the green, which would be hard to read on a selected row; the
  // bold type remains.
  if (info.Selected) info.FontColor = ui::clHighlightText;
}

// ---- Status

TfrmStatusSOLines::TfrmStatusSOLines(ui::TComponent* owner)
    : TfrmSOInquiryTab(owner), TableStatus("TableStatus"), qryLinkedJob("qryLinkedJob") {
  SetName("frmStatusSOLines");
  SetBounds(0, 0, 900, 460);
  pgcLine = coreui::MakePageControl(this, this, "pgcLine", ui::TAlign::alBottom);
  pgcLine->SetHeight(200);
  tsTransactions = pgcLine->AddPage("Transactions", "tsTransactions");
  tsLinkedJob = pgcLine->AddPage("Linked Job", "tsLinkedJob");
  tsEventLog = pgcLine->AddPage("Event Log", "tsEventLog");
  dsStatus.SetDataSet(&TableStatus);
  dxDBGrid1 = MakeGrid(this, this, "dxDBGrid1", &dsStatus, ui::TAlign::alClient);
  // JOBDETNO and USDF have no column but drive the detail pages: the first selects transactions
  // and events, the second names the linked job. STOCKSTATUS_IDX gets no value in ShowOrder and
  // exists to carry the icon and its click.
  DefineTable(TableStatus, dxDBGrid1,
              {{"LineNo", "Line No", TFieldType::ftFloat, 0},
               {"LineType", "Line Type", TFieldType::ftString, 20},
               {"ItemID", "Reference ID", TFieldType::ftString, 30},
               {"STOCKSTATUS_IDX", "  ", TFieldType::ftInteger, 0},
               {"Description", "Description", TFieldType::ftString, 100},
               {"SOJobNo", "SO/Job No", TFieldType::ftString, 10},
               {"JOBDETNO", nullptr, TFieldType::ftFloat, 0},
               {"Qty", "Order Qty", TFieldType::ftFloat, 0},
               {"IsTD", "Picked TD", TFieldType::ftFloat, 0},
               {"PIsTD", "% Picked", TFieldType::ftFloat, 0},
               {"REQDATE", "Required", TFieldType::ftDateTime, 0},
               {"JOBDETL_EXPECTED_SHIP_DATE", "Expected Ship", TFieldType::ftDateTime, 0},
               {"Char", "Characteristics ", TFieldType::ftString, 1},
               {"JOBDETL_CREATEDATE", "Line Creation", TFieldType::ftDateTime, 0},
               {"USDF", nullptr, TFieldType::ftString, 10}});
  TableStatus.FieldByName("PIsTD").DisplayFormat = "0.##,%;-0.##,%";
  // Whether the item has characteristics reads as a tick, not the stored T or F.
  ui::TGridColumn* hasChar = dxDBGrid1->ColumnByFieldName("Char");
  hasChar->Kind = ui::TColumnKind::ckCheck;
  hasChar->ReadOnly = true;
  ui::TGridColumn* stock = dxDBGrid1->ColumnByFieldName("STOCKSTATUS_IDX");
  stock->SetWidth(22);
  stock->Images = &TSalesImages::GetImageList();
  // Stock lines get the icon and other lines -1 for none. The text is emptied so that the cell
  // shows nothing besides the icon.
  stock->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    info.ImageIndex = info.ValueOf("LineType").AsString() == "Stock" ? TSalesImages::Index(TSalesImage::StockStatus) : -1;
    info.Text.clear();
  };
  // A null field means that the row or the whole set changed; a change to a single field must not
  // reload the details.
  dsStatus.OnDataChange = [this](db::TDataSource&, db::TField* field) {
    if (!field) TableStatusAfterScroll();
  };
  dxDBGrid1->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton button, ui::TShiftState, int x, int y) {
    if (button == ui::TMouseButton::mbLeft) dxDBGrid1MouseDown(x, y);
  };
  dxDBGrid1->OnMouseMove = [this](ui::TComponent*, ui::TShiftState, int x, int y) { dxDBGrid1MouseMove(x, y); };

  // The linked make job.
  qryLinkedJob.DatabaseName = core::GetDatabaseName();
  // The test for PRIMOUT stands in the join, not in the where clause, so a job without such a line
  // still shows its header, with the quantities empty.
  qryLinkedJob.SQL.SetText(
      "select J.JOBNO, J.JOBNAME, J.JOBSTATS, JD.BOMMETHOD, JD.ACTQTY, JD.QTY, J.RELEDATE, J.STARDATE, J.ENDDATE, "
      "J.FINIDATE from JOBS J left join JOBDETL JD on JD.JOBNO = J.JOBNO and JD.PRIMOUT = 'T' where J.JOBNO = :JOBNO");
  dsLinkedJob.SetDataSet(&qryLinkedJob);
  auto edit = [this](ui::TWinControl* parent, const std::string& name, const std::string& caption,
                     const std::string& field, int left, int top, int width) {
    coreui::MakeLabel(this, parent, "lbl" + name, caption, left, top, width);
    ui::TDBEdit* e = coreui::MakeDBEdit(this, parent, &dsLinkedJob, "edt" + name, field, left, top + 16, width);
    e->SetReadOnly(true);
    return e;
  };
  edtJobNo = edit(tsLinkedJob, "JobNo", "Job No", "JOBNO", 8, 6, 90);
  edtJobName = edit(tsLinkedJob, "JobName", "Job Name", "JOBNAME", 104, 6, 220);
  edtJobStatus = edit(tsLinkedJob, "JobStatus", "Status", "JOBSTATS", 330, 6, 90);
  edtRevision = edit(tsLinkedJob, "Revision", "Revision", "BOMMETHOD", 8, 50, 90);
  edtActQty = edit(tsLinkedJob, "ActQty", "Act Qty", "ACTQTY", 104, 50, 80);
  edtJobQty = edit(tsLinkedJob, "JobQty", "Job Qty", "QTY", 190, 50, 80);
  grpSchedule = shell::PlaceControl<ui::TGroupBox>(this, tsLinkedJob, "grpSchedule", 440, 4, 400, 70);
  grpSchedule->SetCaption("Job Schedule");
  edtReleased = edit(grpSchedule, "Released", "Released", "RELEDATE", 8, 16, 90);
  edtStarted = edit(grpSchedule, "Started", "Start", "STARDATE", 104, 16, 90);
  edtEnd = edit(grpSchedule, "End", "End", "ENDDATE", 200, 16, 90);
  edtFinished = edit(grpSchedule, "Finished", "Finished", "FINIDATE", 296, 16, 90);

  Transactions = coreui::TFrmSqlGrid::CreateInControl<jobs::TJobDtlInvIssTransFrm>(tsTransactions);
  // Stays hidden until a line that names a job becomes current.
  tsLinkedJob->SetTabVisible(false);
}

TfrmStatusSOLines::~TfrmStatusSOLines() {
  // Detached first, because the table can still report changes while it is being torn down, and
  // the handler would then use parts already gone.
  dsStatus.OnDataChange = nullptr;
  // ShowLineEvents creates the window without an owner, so it is freed here, while the sheet
  // holding its grid still exists.
  if (Events) Events->Free();
}

// Copies the order's lines into the memory table and adds the picked percentage and the
// characteristics flag. An exception resets loading_ and the controls before it goes on to the
// caller.
void TfrmStatusSOLines::ShowOrder(const std::string& orderNo) {
  orderNo_ = orderNo;
  // Appending moves the cursor, and without this flag each new row could reload the transactions,
  // events and linked job.
  loading_ = true;
  try {
    TableStatus.DisableControls();
    TableStatus.EmptyTable();
    // Lines with a null INOUT are asked for by name, since a comparison with 'Input' alone would
    // drop them.
    auto q = core::OpenRoutineQuery(
        "Select JOBDETL.SORTNO , JOBDETL.LINETYPE , JOBDETL.REFID ItemID,JOBDETL.DESCRIPT Description,JOBDETL.JOBNO "
        "SOJobNo,JOBDETL.JOBDETNO, JOBDETL.QTY , JOBDETL.ACTQTY, REQDATE, JOBDETL_EXPECTED_SHIP_DATE, "
        "JOBDETL_CREATEDATE, JOBDETL.USDF1 from JOBDETL where JOBDETL.JOBNO = :JOBNO and (JOBDETL.INOUT = 'Input' or "
        "JOBDETL.INOUT is null)",
        {{"JOBNO", base::Variant(orderNo)}});
    // Matches the select list by position: column 0, SORTNO, goes to LineNo and column 7, ACTQTY,
    // to IsTD. A change to one list needs the same change in the other and in the loop's 12.
    const char* const into[] = {"LineNo", "LineType", "ItemID", "Description", "SOJobNo", "JOBDETNO", "Qty",
                                "IsTD", "REQDATE", "JOBDETL_EXPECTED_SHIP_DATE", "JOBDETL_CREATEDATE", "USDF"};
    for (; !q->Eof(); q->Next()) {
      TableStatus.Append();
      for (int i = 0; i < 12; ++i) TableStatus.FieldByName(into[i]).SetValue(ValueOrNull(q->Fields(i)));
      const double qty = q->FieldByName("QTY").AsFloat();
      // The percentage is stored already multiplied by 100: 3 picked of 8 gives 37.5, and 5 of 4
      // gives 125. With an order quantity of 0 the field stays unset, which avoids dividing by
      // zero.
      if (qty != 0)
        TableStatus.FieldByName("PIsTD").SetAsFloat(
            core::MathUtils().RoundHalfAway(2, q->FieldByName("ACTQTY").AsFloat() / qty * 100));
      TableStatus.FieldByName("Char").SetAsString(items::TItemUtils::HasChar(q->FieldByName("ITEMID").AsString()) ? "T"
                                                                                                                 : "F");
      TableStatus.Post();
    }
    q->Close();
  } catch (...) {
    loading_ = false;
    TableStatus.EnableControls();
    throw;
  }
  loading_ = false;
  TableStatus.First();
  TableStatus.EnableControls();
  // Called directly so that the details are brought up to date once, also for an order without
  // lines, where they have to be emptied.
  TableStatusAfterScroll();
}

// Brings the three lower pages into line with the current row. Without rows it passes 0 and an
// empty item, so nothing of the previous order's line remains.
void TfrmStatusSOLines::TableStatusAfterScroll() {
  if (loading_) return;
  const bool rows = TableStatus.Active() && !TableStatus.IsEmpty();
  const double jobDetNo = rows ? TableStatus.FieldByName("JOBDETNO").AsFloat() : 0;
  Transactions->SetJobNo(orderNo_);
  // The cast is unchecked and holds as long as Transactions works with TJobDetailCrit criteria.
  // The number must be set before RefreshData.
  static_cast<jobs::TJobDetailCrit&>(Transactions->Criteria()).JobDetNo = jobDetNo;
  Transactions->SetIsStock(rows && TableStatus.FieldByName("LineType").AsString() == "Stock");
  Transactions->SetItem(rows ? TableStatus.FieldByName("ItemID").AsString() : std::string());
  Transactions->RefreshData();
  // One event view at a time: the previous line's goes.
  if (Events) {
    Events->Free();
    Events = nullptr;
  }
  if (rows) Events = ShowLineEvents(tsEventLog, jobDetNo);
  // The line's USDF field holds the linked job's number; a blank one hides the page.
  const std::string job = rows ? base::Trim(TableStatus.FieldByName("USDF").AsString()) : std::string();
  tsLinkedJob->SetTabVisible(!job.empty());
  // Closed before the parameter changes, and left closed when there is no job, so the edits don't
  // keep the previous job's data.
  qryLinkedJob.Close();
  if (!job.empty()) {
    qryLinkedJob.ParamByName("JOBNO").SetAsString(job);
    qryLinkedJob.Open();
  } else if (pgcLine->ActivePage() == tsLinkedJob) {
    // Moves off the Linked Job page when it has just been hidden.
    pgcLine->SetActivePage(tsTransactions);
  }
}

void TfrmStatusSOLines::dxDBGrid1MouseDown(int x, int y) {
  ui::TGridColumn* column = coreui::TDxGridUtil::FocusPressedCell(*dxDBGrid1, x, y);
  // A press outside the icon column goes no further than the focus change.
  if (!column || column->FieldName() != "STOCKSTATUS_IDX") return;
  if (TableStatus.IsEmpty() || TableStatus.FieldByName("LineType").AsString() != "Stock") return;
  // The item and line number come from the table's current row, so this relies on the press having
  // made its row current first.
  coreui::TVyxFormLinker::ShowStockStatus(TableStatus.FieldByName("ItemID").AsString(), 2, 0,
                                          TableStatus.FieldByName("JOBDETNO").AsFloat());
}

void TfrmStatusSOLines::dxDBGrid1MouseMove(int x, int y) {
  int row = -1;
  ui::TGridColumn* column = nullptr;
  // A position outside the cells counts as not on the icon, so cursor and hint go back to normal
  // there.
  const bool on = dxDBGrid1->CellAt(x, y, row, column) && column && column->FieldName() == "STOCKSTATUS_IDX";
  dxDBGrid1->SetCursor(on ? ui::crHandPoint : ui::crDefault);
  dxDBGrid1->SetHint(on ? "Stock Status" : "");
  dxDBGrid1->ShowHint = on;
}

// ---- Shipments

TfrmShipmenttab::TfrmShipmenttab(ui::TComponent* owner)
    : TfrmSOInquiryTab(owner), qryJobdetl_("qryJobdetl_"), qryShipDetl("qryShipDetl") {
  SetName("frmShipmenttab");
  SetBounds(0, 0, 900, 460);
  for (db::TQuery* q : {&qryJobdetl_, &qryShipDetl}) q->DatabaseName = core::GetDatabaseName();
  // The left join keeps a shipment that has no charge line. The coalesce calls keep totals usable
  // when one part is missing: no charge and a tax of 5 gives 5, where a plain sum would give null.
  // FCURRENCY is renamed to CURCODE, the name DrawForeignCell looks for.
  qryJobdetl_.SQL.SetText(
      "select S.JOBNO, S.SHIPNO, S.SHIPDATE, S.SHIPMETHOD, S.UNIID, D.UNITPRCE, D.TAX, "
      "coalesce(D.EXTPRICE, 0) + coalesce(D.TAX, 0) SHIPTOTAL, D.FXUNITPRCE, D.FXTAX, "
      "coalesce(D.FXEXTPRICE, 0) + coalesce(D.FXTAX, 0) SHIPTOTALFX, J.FCURRENCY CURCODE, J.CURRATE "
      "from SHIPMASTER S join JOBS J on J.JOBNO = S.JOBNO left join JOBDETL D on D.SHIPUNIID = S.UNIID "
      "where S.JOBNO = :JOBNO order by S.SHIPNO");
  // Selects by the shipment's UNIID, which AfterScroll takes from the current row above.
  qryShipDetl.SQL.SetText(
      "select M.SHIPDATE, D.SORTNO, D.REFID, D.DESCRIPT, D.SHIPQTY, D.UNIT, D.UNIID from SHIPDETL D join SHIPMASTER M "
      "on M.UNIID = D.SHIPUNIID where D.SHIPUNIID = :SHIPUNIID order by D.SORTNO");
  dsShipments.SetDataSet(&qryJobdetl_);
  dsShipDetl.SetDataSet(&qryShipDetl);
  grdShipLines = MakeGrid(this, this, "grdShipLines", &dsShipDetl, ui::TAlign::alBottom, 180);
  dxDBGrid1 = MakeGrid(this, this, "dxDBGrid1", &dsShipments, ui::TAlign::alClient);
  for (auto [field, caption] :
       {std::pair{"JOBNO", "Order No"}, std::pair{"SHIPNO", "Ship No"}, std::pair{"SHIPDATE", "Ship Date"},
        std::pair{"SHIPMETHOD", "Ship Method"}, std::pair{"UNIID", "Shipment ID"}, std::pair{"UNITPRCE", "Ship Charge"},
        std::pair{"TAX", "Ship Tax"}, std::pair{"SHIPTOTAL", "Ship Total"},
        std::pair{"FXUNITPRCE", "Ship Charge (foreign)"}, std::pair{"FXTAX", "Ship Tax (foreign)"},
        std::pair{"SHIPTOTALFX", "Ship Total (foreign)"}, std::pair{"CURCODE", "Currency"},
        std::pair{"CURRATE", "Exchange Rate"}})
    dxDBGrid1->CreateColumn(field, caption);
  for (auto [field, caption] : {std::pair{"SHIPDATE", "Ship Date"}, std::pair{"SORTNO", "Line"},
                                std::pair{"REFID", "Item ID"}, std::pair{"DESCRIPT", "Description"},
                                std::pair{"SHIPQTY", "Qty Shipped"}, std::pair{"UNIT", "Unit"},
                                std::pair{"UNIID", "Line ID"}})
    grdShipLines->CreateColumn(field, caption);
  dxDBGrid1->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    const std::string field = info.Column->FieldName();
    if (field == "FXUNITPRCE" || field == "FXTAX" || field == "SHIPTOTALFX") DrawForeignCell(info, 2);
  };
  dsShipments.OnDataChange = [this](db::TDataSource&, db::TField* field) {
    if (!field) qryJobdetl_AfterScroll();
  };
}

// Detached before the queries are destroyed, so that closing them can't call into a form that is
// half gone.
TfrmShipmenttab::~TfrmShipmenttab() { dsShipments.OnDataChange = nullptr; }

void TfrmShipmenttab::ShowOrder(const std::string& orderNo) {
  orderNo_ = orderNo;
  // Comes before the formats and the query, as IsForeign and the column formats need the new
  // order's currency.
  ReadCurrencies();
  auto& decimals = core::GetDecimalSettings();
  for (const char* f : {"UNITPRCE", "TAX", "SHIPTOTAL"})
    decimals.SetHomeCurrencyFormat(dxDBGrid1->ColumnByFieldName(f));
  const bool foreign = IsForeign(order_);
  // The foreign columns show just for an order in another currency; for a home order they would
  // add nothing to the home amounts.
  for (const char* f : {"FXUNITPRCE", "FXTAX", "SHIPTOTALFX"}) {
    ui::TGridColumn* column = dxDBGrid1->ColumnByFieldName(f);
    column->SetVisible(foreign);
    if (foreign) decimals.SetCurrencyRecFormat(column, order_, 2);
  }
  // Keeps the reopening from loading shipment lines while the query is in between two orders.
  loading_ = true;
  qryJobdetl_.Close();
  qryJobdetl_.ParamByName("JOBNO").SetAsString(orderNo);
  qryJobdetl_.Open();
  loading_ = false;
  qryJobdetl_.First();
  qryJobdetl_AfterScroll();
}

void TfrmShipmenttab::qryJobdetl_AfterScroll() {
  if (loading_) return;
  // Closed before the test for rows, so an order without shipments leaves the lower grid empty
  // instead of showing the last one's lines.
  qryShipDetl.Close();
  if (!qryJobdetl_.Active() || qryJobdetl_.IsEmpty()) return;
  qryShipDetl.ParamByName("SHIPUNIID").SetAsFloat(qryJobdetl_.FieldByName("UNIID").AsFloat());
  qryShipDetl.Open();
}

// ---- Invoices

TfrmInvoice::TfrmInvoice(ui::TComponent* owner)
    : TfrmSOInquiryTab(owner), TableInvoice("TableInvoice"), QueryHis_("QueryHis_") {
  SetName("frmInvoice");
  SetBounds(0, 0, 900, 460);
  QueryHis_.DatabaseName = core::GetDatabaseName();
  // The line totals add the tax and treat a missing part as 0. Lines belong to an invoice by order
  // number and SUBNO together, and the null-tolerant comparison also finds those of an invoice
  // without SUBNO.
  QueryHis_.SQL.SetText(
      "select D.*, coalesce(D.EXTPRICE, 0) + coalesce(D.TAX, 0) TOTALPRICE, "
      "coalesce(D.FXEXTPRICE, 0) + coalesce(D.FXTAX, 0) TOTALPRICEFX from INVDETL D where D.JOBNO = :JOBNO and "
      "D.SUBNO is not distinct from :SUBNO order by D.SORTNO");
  dsInvoice.SetDataSet(&TableInvoice);
  dsLines.SetDataSet(&QueryHis_);
  grdLines = MakeGrid(this, this, "grdLines", &dsLines, ui::TAlign::alBottom, 180);
  dxDBGrid1 = MakeGrid(this, this, "dxDBGrid1", &dsInvoice, ui::TAlign::alClient);
  // The fields without a caption are there for the code: JOBNO and SUBNO select the lines, and
  // CURCODE decides how the foreign amounts are drawn.
  DefineTable(TableInvoice, dxDBGrid1,
              {{"INVDATE", "Invoice Date", TFieldType::ftDateTime, 0},
               {"InvoiceNo", "Invoice No", TFieldType::ftString, 30},
               {"STATUS", "Status", TFieldType::ftString, 20},
               {"LineItems", "Line Items", TFieldType::ftFloat, 0},
               {"Shipping", "Shipping", TFieldType::ftFloat, 0},
               {"InvoiceTotal", "Invoice Total", TFieldType::ftFloat, 0},
               {"SalesTax", "Sales Tax", TFieldType::ftFloat, 0},
               {"LineItemsFX", "Line Items (foreign)", TFieldType::ftFloat, 0},
               {"ShippingFX", "Shipping (foreign)", TFieldType::ftFloat, 0},
               {"InvoiceTotalFX", "Invoice Total (foreign)", TFieldType::ftFloat, 0},
               {"SalesTaxFX", "Sales Tax (foreign)", TFieldType::ftFloat, 0},
               {"REFNO", nullptr, TFieldType::ftFloat, 0},
               {"SUBNO", nullptr, TFieldType::ftString, 10},
               {"JOBNO", nullptr, TFieldType::ftString, 10},
               {"CURCODE", nullptr, TFieldType::ftString, 10},
               {"CURRATE", nullptr, TFieldType::ftFloat, 0}});
  for (auto [field, caption] :
       {std::pair{"SORTNO", "Line"}, std::pair{"REFID", "Item ID"}, std::pair{"DESCRIPT", "Description"},
        std::pair{"QTY", "Qty"}, std::pair{"UNIT", "Unit"}, std::pair{"UNITPRCE", "Unit Price"},
        std::pair{"TOTALPRICE", "Total Price"}, std::pair{"TAX", "Tax"}, std::pair{"FXUNITPRCE", "Unit Price (foreign)"},
        std::pair{"TOTALPRICEFX", "Total Price (foreign)"}, std::pair{"ACTQTY", "Actual Qty"},
        std::pair{"FXTAX", "Tax (foreign)"}, std::pair{"FXEXTPRICE", "Ext. Price (foreign)"},
        std::pair{"JOBNO", "Order No"}, std::pair{"SERNO", "Line ID"}, std::pair{"SUBNO", "Invoice Suffix"},
        std::pair{"UNITCOST", "Unit Cost"}, std::pair{"TYPES", "Type"}, std::pair{"ACTCOST", "Actual Cost"},
        std::pair{"NOTES", "Notes"}, std::pair{"EXTCOST", "Ext. Cost"}, std::pair{"POTAX", "PO Tax"},
        std::pair{"OLDPRICE", "Old Price"}, std::pair{"DISCOUNTPRICE", "Discount Price"}})
    grdLines->CreateColumn(field, caption);
  dxDBGrid1->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    const std::string field = info.Column->FieldName();
    if (field == "LineItemsFX" || field == "ShippingFX" || field == "InvoiceTotalFX" || field == "SalesTaxFX")
      DrawForeignCell(info, 2);
  };
  dsInvoice.OnDataChange = [this](db::TDataSource&, db::TField* field) {
    if (!field) TableInvoiceAfterScroll();
  };
}

TfrmInvoice::~TfrmInvoice() { dsInvoice.OnDataChange = nullptr; }

// Loads the order's invoices, oldest SERNO first, and adds up the lines of each. As on the Status
// page, an exception restores loading_ and the controls before it is passed on.
void TfrmInvoice::ShowOrder(const std::string& orderNo) {
  orderNo_ = orderNo;
  ReadCurrencies();
  auto& decimals = core::GetDecimalSettings();
  for (const char* f : {"LineItems", "Shipping", "SalesTax", "InvoiceTotal"})
    core::SetCurrencyDisplayFormat(&TableInvoice.FieldByName(f), 2, true, core::TFXUtils::GetHomeCurrencySymbol());
  for (const char* f : {"TOTALPRICE", "TAX"}) decimals.SetHomeCurrencyFormat(grdLines->ColumnByFieldName(f));
  // Unit prices have their own number of decimals, unlike the totals and taxes, which use the
  // currency format.
  decimals.SetCurrencyRecFormat(grdLines->ColumnByFieldName("UNITPRCE"), home_, decimals.GetUnitPriceDecimals());
  const bool foreign = IsForeign(order_);
  for (const char* f : {"LineItemsFX", "ShippingFX", "InvoiceTotalFX", "SalesTaxFX"})
    dxDBGrid1->ColumnByFieldName(f)->SetVisible(foreign);
  // This setting chooses which number the grid shows: INVUNINO for T, otherwise the order number
  // with the SUBNO behind it.
  const bool byUniqueNo = base::SameText(core::RoutineFirstText("select DEFAULTINV from SETUP"), "T");
  loading_ = true;
  try {
    TableInvoice.DisableControls();
    TableInvoice.EmptyTable();
    // Reversed invoices are left out. The null test is needed because null <> 'T' isn't true in
    // SQL, so invoices with no mark would vanish as well.
    auto q = core::OpenRoutineQuery(
        "select INVDATE, INVUNINO, JOBNO, SUBNO, STATUS, AMOUNT, TAX, FXAMOUNT, FXTAX, REFNO, SERNO, CURCODE, CURRATE "
        "from INVOICE where JOBNO = :JOBNO and (REVERSED <> 'T' or REVERSED is null) order by SERNO",
        {{"JOBNO", base::Variant(orderNo)}});
    // Splits each invoice's lines into shipping and the rest, tax included. A line of 100 with tax
    // 5 and a SHIP line of 20 with tax 1 give LineItems 105 and Shipping 21. A null type counts as
    // not shipping.
    auto sums = core::NewRoutineQuery(
        "select sum(iif(coalesce(TYPES, '') <> 'SHIP', coalesce(TAX, 0) + coalesce(EXTPRICE, 0), 0)) LINEITEMS, "
        "sum(iif(coalesce(TYPES, '') = 'SHIP', coalesce(TAX, 0) + coalesce(EXTPRICE, 0), 0)) SHIPPING, "
        "sum(iif(coalesce(TYPES, '') <> 'SHIP', coalesce(FXTAX, 0) + coalesce(FXEXTPRICE, 0), 0)) LINEITEMSFX, "
        "sum(iif(coalesce(TYPES, '') = 'SHIP', coalesce(FXTAX, 0) + coalesce(FXEXTPRICE, 0), 0)) SHIPPINGFX "
        "from INVDETL where JOBNO = :JOBNO and SUBNO is not distinct from :SUBNO",
        {{"JOBNO", base::Variant(orderNo)}, {"SUBNO", base::Variant::Null()}});
    for (; !q->Eof(); q->Next()) {
      TableInvoice.Append();
      auto set = [&](const char* to, const char* from) { TableInvoice.FieldByName(to).SetValue(ValueOrNull(q->FieldByName(from))); };
      set("INVDATE", "INVDATE");
      set("STATUS", "STATUS");
      set("InvoiceTotal", "AMOUNT");
      set("SalesTax", "TAX");
      set("InvoiceTotalFX", "FXAMOUNT");
      set("SalesTaxFX", "FXTAX");
      set("REFNO", "REFNO");
      set("SUBNO", "SUBNO");
      set("JOBNO", "JOBNO");
      set("CURCODE", "CURCODE");
      set("CURRATE", "CURRATE");
      const std::string subNo = q->FieldByName("SUBNO").AsString();
      // For order 1001 and SUBNO A this gives 1001-A; with the unique number, its first 15
      // characters.
      TableInvoice.FieldByName("InvoiceNo").SetAsString(
          byUniqueNo ? q->FieldByName("INVUNINO").AsString().substr(0, 15) : q->FieldByName("JOBNO").AsString() + "-" + subNo);
      // One query object serves the whole loop: it is closed, given the next SUBNO and opened
      // again, while JOBNO stays the same.
      sums->Close();
      SetTextOrNull(sums->ParamByName("SUBNO"), q->FieldByName("SUBNO"));
      sums->Open();
      TableInvoice.FieldByName("LineItems").SetAsFloat(sums->FieldByName("LINEITEMS").AsFloat());
      TableInvoice.FieldByName("Shipping").SetAsFloat(sums->FieldByName("SHIPPING").AsFloat());
      TableInvoice.FieldByName("LineItemsFX").SetAsFloat(sums->FieldByName("LINEITEMSFX").AsFloat());
      TableInvoice.FieldByName("ShippingFX").SetAsFloat(sums->FieldByName("SHIPPINGFX").AsFloat());
      TableInvoice.Post();
    }
  } catch (...) {
    loading_ = false;
    TableInvoice.EnableControls();
    throw;
  }
  loading_ = false;
  TableInvoice.First();
  TableInvoice.EnableControls();
  TableInvoiceAfterScroll();
}

// Shows the lines of the current invoice and fits the foreign columns to that invoice's currency,
// which can differ from the order's.
void TfrmInvoice::TableInvoiceAfterScroll() {
  if (loading_) return;
  // Closed first, so the old lines are gone even when there is no invoice to follow.
  QueryHis_.Close();
  const bool rows = TableInvoice.Active() && !TableInvoice.IsEmpty();
  // Without rows, or with an empty code, CurrencyOf falls back to the order's currency.
  const core::TCurrencyRec& currency = CurrencyOf(rows ? TableInvoice.FieldByName("CURCODE").AsString() : std::string());
  const bool foreign = rows && IsForeign(currency);
  auto& decimals = core::GetDecimalSettings();
  // For a foreign invoice the unit price gets the unit price decimals and the other two get 2. For
  // a home invoice the columns are hidden and their format is left alone.
  for (const char* f : {"FXUNITPRCE", "TOTALPRICEFX", "FXTAX"}) {
    ui::TGridColumn* column = grdLines->ColumnByFieldName(f);
    column->SetVisible(foreign);
    if (foreign)
      decimals.SetCurrencyRecFormat(column, currency, std::string(f) == "FXUNITPRCE" ? decimals.GetUnitPriceDecimals() : 2);
  }
  if (!rows) return;
  QueryHis_.ParamByName("JOBNO").SetAsString(TableInvoice.FieldByName("JOBNO").AsString());
  // A null SUBNO has to stay null here, or the query would look for an empty text instead.
  SetTextOrNull(QueryHis_.ParamByName("SUBNO"), TableInvoice.FieldByName("SUBNO"));
  QueryHis_.Open();
}

}  // namespace sales
