/*
 * Shows the stock outlook of one item in a single reusable window: planning settings, period
 * totals, and five lists of dated supply and demand, each split at the end of the planning period.
 * The quantities come from one stored procedure, SP_ITEM_PROJ_QTY, called with different date
 * ranges and category masks. ShowStockStatus finds or creates the window, sets the caller mode and
 * loads the item; the item row gives the period end and the make or buy kind, which the list
 * queries then use, so it has to be read first. Cell drawing, mouse pointer and clicks share one
 * test for which cells are links. Transactions load only when their page is opened.
 */
#include "areas/inventory/views/item_proj_qty.h"

#include "areas/inventory/views/item_trans_hist.h"
#include "areas/inventory/views/loc_inv.h"
#include "areas/items/master/item_utils.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/date_text.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace inventory {

namespace {

// The tail shared by the procedure calls: seven open-day flags, the closing parenthesis and the
// alias P. The statements built around it refer to its columns through P, so the alias cannot
// change alone.
constexpr const char* kProcArgs =
    ":OPENMONDAY, :OPENTUESDAY, :OPENWEDNESDAY, :OPENTHURSDAY, :OPENFRIDAY, :OPENSATURDAY, :OPENSUNDAY) P";

// The procedure over the period (NULL, :END_DATE) or beyond it (:FROM_DATE, NULL); the projection beyond runs
// over everything and keeps the later rows, so that its quantities go on from those before.
std::string Proc(bool beyond, bool fromStart = false) {
  // fromStart wins over beyond: both ends are then NULL and the call itself has no date parameter,
  // so the caller must add its own date filter.
  std::string range = fromStart ? "NULL, NULL" : beyond ? ":FROM_DATE, NULL" : "NULL, :END_DATE";
  return "SP_ITEM_PROJ_QTY(:ITEMCODE, " + range + ", :INCLUDE_INT, " + kProcArgs;
}

ui::TEdit* ReadOnlyEdit(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, int left, int top,
                        int width = 90) {
  auto* edit = shell::PlaceControl<ui::TEdit>(owner, parent, name, left, top, width, 21);
  edit->SetReadOnly(true);
  return edit;
}

// Null gives an empty text while zero is shown as a number, so a blank field means no value. The
// mask has one # per decimal, so 3 decimals give "0.###".
std::string Number(const db::TField& f, int decimals) {
  if (f.IsNull()) return {};
  return base::FormatFloat("0." + std::string(static_cast<size_t>(decimals), '#'), f.AsFloat());
}

// Takes the codes of GetProjSourceType. DrawCell uses it in the projection, which mixes supply
// with demand, to decide which rows can be marked late.
bool IsSupply(int code) { return code >= 0 && code <= 4; }

}  // namespace

TfrmItemProjQty::TfrmItemProjQty(ui::TComponent* owner)
    : ui::TForm(owner), qryItem("qryItem"), qryTotals("qryTotals") {
  SetName("frmItemProjQty");
  SetCaption("Stock Status");
  SetBounds(0, 0, 687, 520);
  InitForm();
  // Closing hides the window, so the next ShowStockStatus reuses it with its controls and queries.
  // The embedded stock view drops its item here and gets a new one from LoadItem.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    action = ui::TCloseAction::caHide;
    itemInventory_->SetItemCode("");
  };
}

// Hiding the window leaves its queries open, so they are closed here, when the form is finally
// destroyed.
TfrmItemProjQty::~TfrmItemProjQty() {
  qryItem.Close();
  qryTotals.Close();
  for (auto& pair : lists_)
    for (db::TQuery& q : pair) q.Close();
}

// Runs once, from the constructor. The statements and data sources are set up before BuildLayout,
// because the grids made there bind to them; the styling calls come last, when the controls exist.
void TfrmItemProjQty::InitForm() {
  db::TDatabase* db = core::TDMVyx::GetJobDatabase();
  qryItem.SetDatabase(db);
  qryTotals.SetDatabase(db);
  // MRPSETUP drives the statement and the item is outer joined, so an unknown item code still
  // gives a row, with ITEMCODE null. ShowItemFields therefore tests that column as well as the end
  // of the data.
  qryItem.SQL.SetText(
      "select I.ITEMCODE, I.DESCRIPT, I.UOM, I.MORP, COALESCE(I.QTYONHAND, 0) QTYONHAND, I.MRP_CALC_JOBDAYS, I.ROL, "
      "I.ROQ, I.OMULTI, I.ISINTEGER, I.MAKETOORDER, I.SUPPLY_DAYS, I.ITEM_ORDERPOLICY, case I.ITEM_ORDERPOLICY "
      "when 0 then 'To Order' when 1 then 'Stocking Demand' when 2 then 'Stocking Manual' when 3 then "
      "'Stocking Safety' else 'Unknown' end ITEM_ORDERPOLICY_TXT, coalesce(I.PROJ_SALES, 0) + "
      "coalesce(I.PROJ_USAGE, 0) + coalesce(I.SAFETY_STOCK, 0) MONTHLY_FORECAST, I.ITEM_SPARESTOCK, "
      "PP.LEADTIME_CALDAYS LEADTIME, PP.JOBDAYS_SHOPDAYS JOBDAYS, PP.MRP_INTERVAL_SHOPDAYS MRP_INTERVAL, "
      "PP.JOBDAYS_SHOPDAYS + PP.MRP_INTERVAL_SHOPDAYS WORK_DAYS, PP.PLANNING_PERIOD_CALDAYS PLANNING_PERIOD, "
      "PP.END_DATE, PP.NON_WORK_DAYS EXTRADAYS, PP.PLANNING_PERIOD_CALDAYS PLANNING_DAYS "
      "from MRPSETUP M left join ITEM I on I.ITEMCODE = :ITEMCODE "
      "left join SP_PLANNING_PERIODX(:ITEMCODE) PP on 1 = 1");
  // Demand comes from the procedure as negative quantities; the sales and job input sums are
  // negated to show as positive, while AVAIL_QTY adds the signed values. With 10 on hand, a
  // purchase of 5 and a sales order of -8, SALES_ORDER is 8 and AVAIL_QTY is 10 + 5 - 8 = 7. A
  // category without rows sums to null and leaves its field blank.
  qryTotals.SQL.SetText(
      "select COALESCE(MAX(I.QTYONHAND), 0) QTYONHAND, "
      "-SUM(case when P.TRXN_CATEGORY in ('SALES ORDER', 'SERVICE JOB') then P.TRXN_QTY end) SALES_ORDER, "
      "SUM(case when P.TRXN_CATEGORY in ('PO LINE', 'PLANNED PO') then P.TRXN_QTY end) PO_LINE, "
      "SUM(case when P.TRXN_CATEGORY in ('JOB OUTPUT REL', 'JOB OUTPUT NEW', 'PLANNED JOB') then P.TRXN_QTY end) "
      "JOB_OUTPUT, -SUM(case when P.TRXN_CATEGORY in ('JOB INPUT REL', 'JOB INPUT NEW') then P.TRXN_QTY end) "
      "JOB_INPUT, COALESCE(MAX(I.QTYONHAND), 0) + COALESCE(SUM(P.TRXN_QTY), 0) AVAIL_QTY from ITEM I left join " +
      Proc(false) + " on 1 = 1 where I.ITEMCODE = :ITEMCODE");
  // The second index is the half of the list: 0 up to the period end, 1 beyond it. lists_,
  // sources_ and Grids use the same indexes.
  for (int k = 0; k < kListKinds; ++k)
    for (int b = 0; b < 2; ++b) {
      lists_[k][b].SetDatabase(db);
      lists_[k][b].SQL.SetText(ListSql(static_cast<TListKind>(k), b == 1));
      sources_[k][b].SetDataSet(&lists_[k][b]);
    }
  dsItem.SetDataSet(&qryItem);
  dsTotals.SetDataSet(&qryTotals);
  BuildLayout();
  serverDate_ = core::GetServerDate();
  workDays_ = std::make_unique<core::TWorkDaysObj>();
  // A source is a link only where its screen exists and the user may open it.
  const auto can = [](coreui::TLinkTarget target) {
    return coreui::TVyxFormLinker::IsInstalled(target) &&
           coreui::TVyxFormLinker::CanOpenScreen(static_cast<int>(target));
  };
  canJobSchedule_ = can(coreui::TLinkTarget::JobSchedule);
  canPOSchedule_ = can(coreui::TLinkTarget::POSchedule);
  canSalesOrders_ = can(coreui::TLinkTarget::SalesOrderInquiry);
  coreui::ApplyReadOnlyEditLook(*this);
  // Set after the general read-only look, so that this field ends up with the window colour.
  edtProjQtyOH->SetColor(ui::clWindow);
  coreui::TVyxUtils::ApplyFormGridColours(*this);
}

// The column aliases must match the field names in MakeGrid. Each statement also returns ROW_NUM,
// the grid key, and TRXN_CATEGORY, which drawing and link tests read even in grids that do not
// show it.
std::string TfrmItemProjQty::ListSql(TListKind kind, bool beyond) {
  switch (kind) {
    case lkProjection:
      // JOB_STATUS is an empty placeholder that DrawCell fills from the category. The half beyond
      // the period asks the procedure for the full range and filters afterwards; asking only for
      // the later dates would start AVAIL_QTY without the earlier movements.
      return "select P.TRXN_DT, P.AVAIL_QTY, P.TRXN_QTY, P.TRXN_CATEGORY, P.TRXN_ID, P.TRXN_LINE, P.ROW_NUM, "
             "CAST('' AS VARCHAR(10)) JOB_STATUS, case when P.TRXN_CATEGORY = 'SALES ORDER' then P.LINKED_JOBNO end "
             "LINKED_JOBNO, case when P.TRXN_CATEGORY = 'SALES ORDER' then P.LINKED_JOBSTATS end LINKED_JOBSTATS, "
             "P.LINKED_LINENO from " +
             Proc(beyond, beyond) + (beyond ? " where P.TRXN_DT >= :FROM_DATE" : "") + " order by P.ROW_NUM";
    case lkPOs:
      // TRXN_LINE is a key into two tables, depending on the category: PODETL.UNIQU_ for a
      // purchase order line, MRPPLAN.MRPPLAN_ID for a planned one. Planned rows have no order
      // number to show and read PLANNED instead.
      return "select P.TRXN_DT, P.TRXN_QTY, P.TRXN_CATEGORY, P.TRXN_ID, P.TRXN_LINE, P.ROW_NUM, case when "
             "P.TRXN_CATEGORY = 'PO LINE' then P.TRXN_ID else 'PLANNED' end PONUM, case when P.TRXN_CATEGORY = "
             "'PO LINE' then (select first 1 PO.SUPPNAME from PODETL PD join PORDER PO on PO.PONUM = PD.PONUM where "
             "PD.UNIQU_ = P.TRXN_LINE) else (select first 1 MP.MRPPLAN_SUPPLIER from MRPPLAN MP where MP.MRPPLAN_ID = "
             "P.TRXN_LINE) end SUPPNAME, case when P.TRXN_CATEGORY = 'PO LINE' then (select first 1 PD.JOBNO from "
             "PODETL PD where PD.UNIQU_ = P.TRXN_LINE) else '' end JOBNO from " +
             Proc(beyond) + " where P.TRXN_CATEGORY in ('PO LINE', 'PLANNED PO') order by P.ROW_NUM";
    case lkJobOutputs:
      // PLANNED replaces the number of a planned job, so TRXN_ID in this list is a real job number
      // only for the two JOB OUTPUT categories. IsLinkCell checks the code for that reason.
      return "select P.TRXN_DT, P.TRXN_QTY, P.TRXN_CATEGORY, case when P.TRXN_CATEGORY = 'PLANNED JOB' then "
             "'PLANNED' else P.TRXN_ID end TRXN_ID, P.TRXN_LINE, P.ROW_NUM, (select first 1 J.JOBNAME from JOBS J "
             "where J.JOBNO = P.TRXN_ID) JOBNAME, case P.TRXN_CATEGORY when 'JOB OUTPUT REL' then 'Released' when "
             "'JOB OUTPUT NEW' then 'New' else '' end JOB_STATUS, P.LINKED_JOBNO, P.LINKED_LINENO from " +
             Proc(beyond) +
             " where P.TRXN_CATEGORY in ('JOB OUTPUT REL', 'JOB OUTPUT NEW', 'PLANNED JOB') order by P.ROW_NUM";
    case lkSOs:
      // The quantity is negated to show demand as a positive remainder. There is no category
      // filter here: the mask from ListMask limits the rows to sales orders and service jobs. The
      // inner join drops rows whose number is not in JOBS.
      return "select P.TRXN_DT, -P.TRXN_QTY TRXN_QTY, P.TRXN_CATEGORY, P.TRXN_ID, P.TRXN_LINE, P.ROW_NUM, "
             "J.CUSTNAME, P.LINKED_JOBNO, P.LINKED_JOBSTATS from " +
             Proc(beyond) + " join JOBS J on J.JOBNO = P.TRXN_ID order by P.ROW_NUM";
    case lkJobInputs:
      // Like the sales orders, this relies on ListMask for its categories, so whatever is not JOB
      // INPUT REL reads New. STAGE is outer joined to keep inputs without a matching stage, while
      // a missing job or job detail row drops the input.
      return "select P.TRXN_DT STARDATE, -P.TRXN_QTY TRXN_QTY, P.TRXN_CATEGORY, P.TRXN_ID, P.TRXN_LINE, P.ROW_NUM, "
             "J.JOBNAME, case when P.TRXN_CATEGORY = 'JOB INPUT REL' then 'Released' else 'New' end JOB_STATUS, "
             "S.WORKCENTERNAME from " +
             Proc(beyond) +
             " join JOBS J on J.JOBNO = P.TRXN_ID join JOBDETL JD on JD.JOBDETNO = P.TRXN_LINE left join STAGE S on "
             "S.JOBNO = J.JOBNO and S.STAGE = JD.STAGEID order by P.ROW_NUM";
  }
  return {};
}

ui::TDBGrid* TfrmItemProjQty::MakeGrid(ui::TWinControl* parent, const std::string& name, TListKind kind,
                                       bool beyond) {
  auto* grid = ui::Create<ui::TDBGrid>(this);
  // The suffix keeps the names of the two grids of a kind apart under the same owner.
  grid->SetName(name + (beyond ? "After" : ""));
  grid->SetParent(parent);
  grid->SetAlign(beyond ? ui::TAlign::alBottom : ui::TAlign::alClient);
  if (beyond) grid->SetHeight(150);
  grid->ReadOnly = true;
  grid->KeyFieldName = "ROW_NUM";
  grid->SetDataSource(&sources_[kind][beyond ? 1 : 0]);
  using C = std::pair<const char*, const char*>;
  std::vector<C> columns;
  switch (kind) {
    case lkProjection:
      columns = {{"TRXN_DT", "Trxn Date"},     {"TRXN_QTY", "Trxn Qty"},          {"AVAIL_QTY", "Projected Qty"},
                 {"TRXN_CATEGORY", "Type"},    {"TRXN_ID", "Source"},             {"JOB_STATUS", "Job Status"},
                 {"LINKED_JOBNO", "CTO Job No"}, {"LINKED_JOBSTATS", "CTO Job Status"}};
      break;
    case lkPOs:
      columns = {{"TRXN_DT", "Expected Date"}, {"TRXN_QTY", "Rem Qty"}, {"PONUM", "PO No"},
                 {"SUPPNAME", "Supplier"},     {"JOBNO", "Job No"}};
      break;
    case lkJobOutputs:
      columns = {{"TRXN_DT", "Finish Date"}, {"TRXN_QTY", "Rem Qty"},       {"TRXN_ID", "Job No"},
                 {"JOBNAME", "Job Name"},    {"JOB_STATUS", "Job Status"}, {"LINKED_JOBNO", "CTO SO No"},
                 {"LINKED_LINENO", "SO Line No"}};
      break;
    case lkSOs:
      columns = {{"TRXN_DT", "Required"},      {"TRXN_QTY", "Rem Qty"},          {"TRXN_ID", "SO No"},
                 {"CUSTNAME", "Customer"},     {"LINKED_JOBNO", "CTO Job No"}, {"LINKED_JOBSTATS", "CTO Job Status"}};
      break;
    case lkJobInputs:
      columns = {{"STARDATE", "Trxn Date"},    {"TRXN_QTY", "Rem Qty"},         {"TRXN_ID", "Job No"},
                 {"JOBNAME", "Job Name"},      {"JOB_STATUS", "Job Status"},    {"WORKCENTERNAME", "Work Center"}};
      break;
  }
  // Both quantity columns take the inventory decimals from the settings, so the lists agree with
  // the formatted fields on the other pages.
  for (const auto& [field, caption] : columns) {
    ui::TGridColumn* column = grid->CreateColumn(field, caption);
    column->ReadOnly = true;
    const std::string f = field;
    if (f == "TRXN_QTY" || f == "AVAIL_QTY") core::GetDecimalSettings().SetInvQtyDisplayFormat(column);
  }
  // The job number is fetched with the purchase orders but its column starts hidden.
  if (kind == lkPOs) grid->ColumnByFieldName("JOBNO")->SetVisible(false);
  grid->OnCustomDrawCell = [this, kind](ui::TDBGrid& g, ui::TCellDrawInfo& info) { DrawCell(kind, g, info); };
  grid->OnClick = [this, grid](ui::TComponent*) { GridClick(*grid); };
  grid->OnMouseMove = [this, grid](ui::TComponent*, ui::TShiftState, int x, int y) {
    int row = -1;
    ui::TGridColumn* column = nullptr;
    // The category is read from the row under the mouse, not from the current record of the
    // dataset, which may be a different row.
    const bool link = grid->CellAt(x, y, row, column) && column &&
                      IsLinkCell(*grid, column, grid->DrawCell(row, column).ValueOf("TRXN_CATEGORY").AsString());
    grid->SetCursor(link ? ui::crHandPoint : ui::crDefault);
  };
  // IsLinkCell recognises a grid by comparing its address with this table, so a grid missing here
  // would have no links.
  Grids[kind][beyond ? 1 : 0] = grid;
  return grid;
}

void TfrmItemProjQty::BuildLayout() {
  // Close, also on Escape: the window is a plain one, with no close of its own but the frame's.
  auto* pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 34);
  btnClose = coreui::MakeButton(this, pnlButtons, "btnClose", "&Close", "Close this screen", 8, 4);
  btnClose->SetCancel(true);
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  pgcMain = shell::PlaceControl<ui::TPageControl>(this, this, "pgcMain", 0, 0, 687, 520);
  pgcMain->SetAlign(ui::TAlign::alClient);
  const char* captions[] = {"Summary",         "Stock",   "Projected",      "POs (+)",
                            "Job Outputs (+)", "SOs (-)", "Job Inputs (-)", "Transactions"};
  // The order of the captions must follow the page constants. The list pages must also stand
  // together in the order of TListKind, since they are found below as pgProjected + k: k = 0 is
  // Projected, k = 1 is POs.
  for (int i = 0; i < 8; ++i) Pages[static_cast<size_t>(i)] = pgcMain->AddPage(captions[i], "ts" + std::to_string(i));
  pgcMain->OnChange = [this](ui::TComponent*) { pgcMainChange(); };

  // Summary.
  ui::TTabSheet* s = Pages[pgSummary];
  auto* gbxMrp = shell::PlaceControl<ui::TGroupBox>(this, s, "gbxMrpSettings", 8, 8, 300, 200);
  gbxMrp->SetCaption("MRP Settings");
  int y = 20;
  // Adds one label and edit and moves y down by 24. y is shared by reference, so resetting it
  // starts the next group box. The label pointer is filled only when asked for, for labels that
  // ShowItemFields later hides along with their edit.
  auto row = [&](ui::TWinControl* parent, const std::string& name, const std::string& caption, int left,
                 ui::TLabel** label = nullptr) {
    ui::TLabel* l = coreui::MakeLabel(this, parent, "lbl" + name, caption, left, y + 3, 130);
    if (label) *label = l;
    ui::TEdit* e = ReadOnlyEdit(this, parent, "edt" + name, left + 140, y);
    y += 24;
    return e;
  };
  edtOrderPolicy = row(gbxMrp, "OrderPolicy", "Order Policy", 8);
  edtMonthlyForecast = row(gbxMrp, "MonthlyForecast", "Monthly Forecast", 8, &lblMonthlyForecast);
  edtSupplyDays = row(gbxMrp, "SupplyDays", "Supply Days", 8, &lblSupplyDays);
  edtReorderPoint = row(gbxMrp, "ReorderPoint", "Reorder Point", 8);
  edtMinOrder = row(gbxMrp, "MinOrder", "Min Order", 8);
  edtOrderMultiple = row(gbxMrp, "OrderMultiple", "Order Multiple", 8);
  chxRounding = shell::PlaceControl<ui::TCheckBox>(this, gbxMrp, "chxRounding", 8, y, 200, 20);
  chxRounding->SetCaption("Job/PO Rounding");
  chxRounding->SetEnabled(false);
  // The text is a separate label because ShowItemFields changes it for made items; the check box
  // itself ends with an empty caption and is disabled, as it only displays a value.
  lblRounding = coreui::MakeLabel(this, gbxMrp, "lblRounding", "Job/PO Rounding", 30, y + 2, 150);
  chxRounding->SetCaption("");
  auto* gbxPeriod = shell::PlaceControl<ui::TGroupBox>(this, s, "gbxPlanningPeriod", 316, 8, 350, 470);
  gbxPeriod->SetCaption("Planning Period Availability");
  y = 20;
  edtLeadDays = row(gbxPeriod, "LeadDays", "(+) Lead Days", 8);
  edtJobDays = row(gbxPeriod, "JobDays", "(+) Job Days", 8, &lblJobDays);
  edtMrpInterval = row(gbxPeriod, "MrpInterval", "(+) MRP Interval", 8);
  edtExtraDays = row(gbxPeriod, "ExtraDays", "(+) Extra Days", 8);
  edtSpareStock = row(gbxPeriod, "SpareStock", "Spare Stock", 8, &lblSpareStock);
  edtPlanningDays = row(gbxPeriod, "PlanningDays", "(=) Planning Days", 8);
  edtCalendarDays = row(gbxPeriod, "CalendarDays", "Calendar Days", 8);
  edtPeriodEnd = row(gbxPeriod, "PeriodEnd", "Period End", 8);
  y += 8;
  edtOnHand = row(gbxPeriod, "OnHand", "On Hand Qty", 8);
  edtPOs = row(gbxPeriod, "POs", "(+) Purchase Orders", 8, &lblPOs);
  edtJobOutputs = row(gbxPeriod, "JobOutputs", "(+) Job Outputs", 8);
  edtSOs = row(gbxPeriod, "SOs", "(-) Sales Orders", 8);
  edtJobInputs = row(gbxPeriod, "JobInputs", "(-) Job Inputs", 8);
  edtProjected = row(gbxPeriod, "Projected", "(=) Projected Qty", 8);
  // The last row has already moved y on by 24, so y - 21 is that row's top plus 3, level with its
  // own label. Here the row is at 340, y is 364 and the note lands at 343. Its left edge of 240
  // clears the edit, which ends at 8 + 140 + 90 = 238.
  coreui::MakeLabel(this, gbxPeriod, "lblAsOfPeriodEnd", "(As of Period End)", 240, y - 21, 100);
  lblCTO = coreui::MakeLabel(this, s, "lblCTO", "CTO Item", 8, 216, 100);
  for (ui::TEdit* e : {edtOnHand, edtPOs, edtJobOutputs, edtSOs, edtJobInputs, edtProjected})
    core::GetDecimalSettings().SetInvQtyDisplayFormat(e);

  // Projected: the item's figures above the lists.
  ui::TTabSheet* p = Pages[pgProjected];
  auto* pnlProjTop = coreui::MakePanel(this, p, "pnlProjTop", ui::TAlign::alTop, 34);
  coreui::MakeLabel(this, pnlProjTop, "lblProjQtyOH", "Qty OH", 4, 10, 44);
  edtProjQtyOH = ReadOnlyEdit(this, pnlProjTop, "edtProjQtyOH", 50, 7, 60);
  core::GetDecimalSettings().SetInvQtyDisplayFormat(edtProjQtyOH);
  lblProjReorder = coreui::MakeLabel(this, pnlProjTop, "lblProjReorder", "Reorder Point", 116, 10, 82);
  edtProjReorder = ReadOnlyEdit(this, pnlProjTop, "edtProjReorder", 200, 7, 50);
  lblProjMinOrder = coreui::MakeLabel(this, pnlProjTop, "lblProjMinOrder", "Min Order", 256, 10, 62);
  edtProjMinOrder = ReadOnlyEdit(this, pnlProjTop, "edtProjMinOrder", 320, 7, 50);
  lblProjMultiple = coreui::MakeLabel(this, pnlProjTop, "lblProjMultiple", "Multiple", 376, 10, 52);
  edtProjMultiple = ReadOnlyEdit(this, pnlProjTop, "edtProjMultiple", 430, 7, 50);
  coreui::MakeLabel(this, pnlProjTop, "lblProjSpare", "Spare Stock", 486, 10, 74);
  edtProjSpare = ReadOnlyEdit(this, pnlProjTop, "edtProjSpare", 562, 7, 50);

  const char* gridNames[] = {"grdProjected", "grdPOs", "grdJobOutputs", "grdSOs", "grdJobInputs"};
  // Each list page has the grid of the planning period filling the space above a splitter, and
  // below it a panel with a caption and the grid for the later rows.
  for (int k = 0; k < kListKinds; ++k) {
    ui::TTabSheet* page = Pages[static_cast<size_t>(pgProjected + k)];
    auto* pnlAfter = coreui::MakePanel(this, page, std::string("pnlAfter") + gridNames[k], ui::TAlign::alBottom, 170);
    auto* caption = coreui::MakePanel(this, pnlAfter, std::string("pnlAfterCaption") + gridNames[k],
                                      ui::TAlign::alTop, 20);
    AfterPeriodLabels[static_cast<size_t>(k)] =
        coreui::MakeLabel(this, caption, std::string("lblAfter") + gridNames[k], "Beyond Planning Period", 4, 3, 400);
    auto* splitter = ui::Create<ui::TSplitter>(this);
    splitter->SetParent(page);
    splitter->SetAlign(ui::TAlign::alBottom);
    MakeGrid(page, gridNames[k], static_cast<TListKind>(k), false);
    // MakeGrid aligns a later grid to the bottom at a fixed height; here it has a panel of its own
    // and must fill it.
    MakeGrid(pnlAfter, gridNames[k], static_cast<TListKind>(k), true)->SetAlign(ui::TAlign::alClient);
  }

  // The embedded views.
  itemInventory_ = ui::Create<TFrmItemInventory>(this);
  itemInventory_->SetShowItemHeader(false);
  itemInventory_->SetShowLocationButton(false);
  itemInventory_->DefaultCharsChecked = false;
  itemInventory_->SetCharsChecked(false);
  itemInventory_->EmbedIn(Pages[pgStock]);
  transactions_ = ui::Create<TfrmItemTransactionsList>(this);
  // Only the main panel of the transactions form is moved onto the page; the form object stays
  // behind it and still does the loading.
  transactions_->pnlMain->SetParent(Pages[pgTransactions]);
}

// Binds whatever parameters the statement has. It reads itemCode_ and periodEnd_, so LoadItem and
// ShowItemFields must have set them for the current item.
void TfrmItemProjQty::SetQueryParams(db::TQuery& query, int mask) {
  query.ParamByName("ITEMCODE").SetAsString(itemCode_);
  // Both halves get the day after the period end as their boundary: for a period ending on 14
  // March, END_DATE and FROM_DATE are both 15 March. Without a period end the parameter is cleared
  // to NULL, and the later half of the projection is empty because a comparison with NULL is not
  // true.
  const base::TDateTime after = periodEnd_.value > 0 ? base::IncDay(periodEnd_, 1) : base::TDateTime{};
  // A statement here holds just one of the two dates, depending on its half, so a missing
  // parameter is normal.
  for (const char* name : {"FROM_DATE", "END_DATE"})
    if (db::TParam* param = query.Params.FindParam(name)) {
      if (after.value > 0)
        param->SetAsDateTime(after);
      else
        param->Clear();
    }
  if (db::TParam* param = query.Params.FindParam("INCLUDE_INT")) param->SetAsInteger(mask);
  // One day flag stands for the seven, because kProcArgs brings them in together.
  if (query.Params.FindParam("OPENMONDAY")) workDays_->BindFlags(query);
}

// Adds up the source flags the procedure should include. Planned orders come in only for caller
// mode 1, and the projection and job outputs also leave them out for make-to-order items. The
// result depends on callerMode_ and cto_, so both must be set before the queries open.
int TfrmItemProjQty::ListMask(TListKind kind) const {
  const bool mrp = callerMode_ == 1;
  switch (kind) {
    case lkProjection:
      return ikSalesOrders + ikServiceJobs + ikJobInputs + ikPOLines + ikJobOutputs + (mrp && !cto_ ? ikPlanned : 0);
    case lkPOs:
      return ikPOLines + (mrp ? ikPlanned : 0);
    case lkJobOutputs:
      return ikJobOutputs + (mrp && !cto_ ? ikPlanned : 0);
    case lkSOs:
      return ikSalesOrders + ikServiceJobs;
    case lkJobInputs:
      return ikJobInputs;
  }
  return 0;
}

void TfrmItemProjQty::OpenQueries() {
  qryTotals.Close();
  // The totals use the mask of the projection list, so the projected quantity on the Summary page
  // counts the same sources as that list.
  SetQueryParams(qryTotals, ListMask(lkProjection));
  qryTotals.Open();
  for (int k = 0; k < kListKinds; ++k)
    for (int b = 0; b < 2; ++b) {
      db::TQuery& q = lists_[k][b];
      q.Close();
      // The queries were closed just before, so an item that is not purchased leaves these two
      // lists closed and no rows of the previous item remain.
      if (k == lkPOs && !IsPurchased()) continue;
      SetQueryParams(q, ListMask(static_cast<TListKind>(k)));
      q.Open();
      Grids[k][b]->BestFitAll();
    }
  const int dec = core::GetDecimalSettings().GetInvQtyDecimals();
  const bool any = !qryTotals.Eof();
  auto total = [&](const char* field) { return any ? Number(qryTotals.FieldByName(field), dec) : std::string(); };
  edtOnHand->SetText(total("QTYONHAND"));
  edtPOs->SetText(total("PO_LINE"));
  edtJobOutputs->SetText(total("JOB_OUTPUT"));
  edtSOs->SetText(total("SALES_ORDER"));
  edtJobInputs->SetText(total("JOB_INPUT"));
  edtProjected->SetText(total("AVAIL_QTY"));
}

// Fills the fields from qryItem and also sets morp_, cto_ and periodEnd_, which the list queries
// and their masks depend on. It must run before OpenQueries.
void TfrmItemProjQty::ShowItemFields() {
  const bool found = !qryItem.Eof() && !qryItem.FieldByName("ITEMCODE").IsNull();
  auto text = [&](const char* field) { return found ? qryItem.FieldByName(field).AsString() : std::string(); };
  auto number = [&](const char* field, int decimals) {
    return found ? Number(qryItem.FieldByName(field), decimals) : std::string();
  };
  const int dec = core::GetDecimalSettings().GetInvQtyDecimals();
  // Trimmed so that padding in the column does not defeat the comparison with M.
  morp_ = base::Trim(text("MORP"));
  cto_ = text("MAKETOORDER") == "T";
  periodEnd_ = found && !qryItem.FieldByName("END_DATE").IsNull() ? qryItem.FieldByName("END_DATE").AsDateTime()
                                                                   : base::TDateTime{};
  // -1 matches none of the policies tested below, so without an item both the forecast fields and
  // the spare stock stay hidden.
  const int policy = found ? qryItem.FieldByName("ITEM_ORDERPOLICY").AsInteger() : -1;
  const bool made = morp_ == "M";
  edtOrderPolicy->SetText(text("ITEM_ORDERPOLICY_TXT"));
  edtMonthlyForecast->SetText(number("MONTHLY_FORECAST", dec));
  edtSupplyDays->SetText(number("SUPPLY_DAYS", 2));
  edtReorderPoint->SetText(number("ROL", dec));
  // Made items show minimum and multiple without decimals, others with up to 6 and 3.
  edtMinOrder->SetText(number("ROQ", made ? 0 : 6));
  edtOrderMultiple->SetText(number("OMULTI", made ? 0 : 3));
  chxRounding->SetChecked(text("ISINTEGER") == "T");
  edtLeadDays->SetText(text("LEADTIME"));
  edtJobDays->SetText(text("JOBDAYS"));
  edtMrpInterval->SetText(text("MRP_INTERVAL"));
  edtExtraDays->SetText(text("EXTRADAYS"));
  edtSpareStock->SetText(number("ITEM_SPARESTOCK", dec));
  edtPlanningDays->SetText(text("PLANNING_DAYS"));
  edtCalendarDays->SetText(text("PLANNING_PERIOD"));
  edtPeriodEnd->SetText(periodEnd_.value > 0 ? base::ShortDateText(periodEnd_) : "");
  // Without an item this field reads 0, while the fields filled through number are left blank.
  edtProjQtyOH->SetText(found ? Number(qryItem.FieldByName("QTYONHAND"), dec) : "0");
  // The fields above the lists copy the finished texts of the Summary page, so these lines must
  // come after those are set.
  edtProjReorder->SetText(edtReorderPoint->Text());
  edtProjMinOrder->SetText(edtMinOrder->Text());
  edtProjMultiple->SetText(edtOrderMultiple->Text());
  edtProjSpare->SetText(edtSpareStock->Text());
  const std::string after =
      "Beyond Planning Period (" + (periodEnd_.value > 0 ? base::ShortDateText(periodEnd_) : "") + ")";
  for (ui::TLabel* l : AfterPeriodLabels) l->SetCaption(after);

  // Make-to-order items show extra linked-job columns in the lists, hence the wider window.
  SetWidth(cto_ ? 790 : 687);
  lblCTO->SetVisible(cto_);
  for (ui::TDBGrid* g : {Grids[lkProjection][0], Grids[lkProjection][1], Grids[lkSOs][0], Grids[lkSOs][1]})
    for (const char* f : {"LINKED_JOBNO", "LINKED_JOBSTATS"}) g->ColumnByFieldName(f)->SetVisible(cto_);
  for (ui::TDBGrid* g : Grids[lkJobOutputs])
    for (const char* f : {"LINKED_JOBNO", "LINKED_LINENO"}) g->ColumnByFieldName(f)->SetVisible(cto_);
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{lblProjReorder, edtProjReorder, lblProjMinOrder,
                                                              edtProjMinOrder, lblProjMultiple, edtProjMultiple})
    c->SetVisible(!cto_);
  // 1 is Stocking Demand and 3 is Stocking Safety in the item statement; the forecast and supply
  // days are shown for these two policies only.
  const bool forecast = policy == 1 || policy == 3;
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{lblMonthlyForecast, edtMonthlyForecast, lblSupplyDays,
                                                              edtSupplyDays})
    c->SetVisible(forecast);
  // Policy 0 is To Order; spare stock is shown for it unless the item is make-to-order.
  lblSpareStock->SetVisible(policy == 0 && !cto_);
  edtSpareStock->SetVisible(policy == 0 && !cto_);
  lblJobDays->SetVisible(made);
  edtJobDays->SetVisible(made);
  lblPOs->SetVisible(IsPurchased());
  edtPOs->SetVisible(IsPurchased());
  // ShowStockStatus checks this visibility before it opens a requested page, so a request for
  // purchase orders of an item that is not purchased stays on the Summary.
  Pages[pgPOs]->SetTabVisible(IsPurchased());
  lblRounding->SetCaption(made ? "Job Rounding" : "Job/PO Rounding");
}

// The order matters: the item row is read and shown first, because it sets the period end and item
// kind that OpenQueries binds. The page goes back to Summary, so a caller that wants another page
// must choose it afterwards.
void TfrmItemProjQty::LoadItem(const std::string& itemCode) {
  itemCode_ = itemCode;
  SetCaption("Stock Status (" + itemCode + ")");
  // Makes the Transactions page load again for the new item when it is next opened.
  transLoaded_ = false;
  pgcMain->SetActivePageIndex(pgSummary);
  qryItem.Close();
  qryItem.ParamByName("ITEMCODE").SetAsString(itemCode);
  qryItem.Open();
  ShowItemFields();
  OpenQueries();
  itemInventory_->SetItemCode(itemCode);
}

// Searches the lists of the active page, so the page must be selected first. The planning period
// is searched before the later rows and the first match takes the focus; pages without a case
// here, and lines not found, change nothing.
void TfrmItemProjQty::LocateTransactionLine(double line) {
  TListKind kind;
  switch (pgcMain->ActivePageIndex()) {
    case pgProjected: kind = lkProjection; break;
    case pgSOs: kind = lkSOs; break;
    case pgJobInputs: kind = lkJobInputs; break;
    default: return;
  }
  for (int b = 0; b < 2; ++b) {
    db::TQuery& q = lists_[kind][b];
    if (!q.Active()) continue;
    if (q.Locate("TRXN_LINE", line)) {
      Grids[kind][b]->SetFocus();
      return;
    }
  }
}

void TfrmItemProjQty::pgcMainChange() {
  // Called by the page control and directly by ShowStockStatus; the flag keeps a second call for
  // the same item from loading again.
  if (pgcMain->ActivePageIndex() == pgTransactions && !transLoaded_) {
    transactions_->setItemCode(itemCode_);
    transactions_->LoadItem(itemCode_);
    transLoaded_ = true;
  }
}

// Decides for drawing, pointer and clicks alike, so a cell that looks like a link also reacts like
// one. A link needs the right column, a source code that has a screen, and the permission found in
// InitForm. Planned rows are not links in the purchase order and job output lists, and the job
// input lists have none.
bool TfrmItemProjQty::IsLinkCell(ui::TDBGrid& grid, ui::TGridColumn* column, const std::string& category) {
  if (!column) return false;
  const int code = items::TItemUtils::GetProjSourceType(base::Trim(category));
  const std::string field = base::UpperCase(column->FieldName());
  if (&grid == Grids[lkProjection][0] || &grid == Grids[lkProjection][1]) {
    if (field != "TRXN_ID") return false;
    return (code == 2 && canPOSchedule_) || ((code == 0 || code == 1) && canJobSchedule_) ||
           (code == 6 && canSalesOrders_);
  }
  if (&grid == Grids[lkPOs][0] || &grid == Grids[lkPOs][1]) return field == "PONUM" && code == 2 && canPOSchedule_;
  if (&grid == Grids[lkJobOutputs][0] || &grid == Grids[lkJobOutputs][1])
    return field == "TRXN_ID" && (code == 0 || code == 1) && canJobSchedule_;
  if (&grid == Grids[lkSOs][0] || &grid == Grids[lkSOs][1]) return field == "TRXN_ID" && canSalesOrders_;
  return false;
}

void TfrmItemProjQty::GridClick(ui::TDBGrid& grid) {
  ui::TGridColumn* column = grid.FocusedColumn();
  db::TDataSet* data = grid.DataSet();
  if (grid.FocusedRow() < 0 || !data || data->IsEmpty() ||
      !IsLinkCell(grid, column, data->FieldByName("TRXN_CATEGORY").AsString()))
    return;
  const int code = items::TItemUtils::GetProjSourceType(base::Trim(data->FieldByName("TRXN_CATEGORY").AsString()));
  if (code == 2) {
    // A purchase order opens by its line key, jobs and sales orders by their trimmed number. If
    // the schedule was not shown, this window is brought back to the front.
    if (!coreui::TVyxFormLinker::ShowPOSchedule(data->FieldByName("TRXN_LINE").AsFloat())) BringToFront();
  } else if (code == 0 || code == 1) {
    coreui::TVyxFormLinker::ShowJobSchedule(base::Trim(data->FieldByName("TRXN_ID").AsString()));
  } else if (code == 6) {
    coreui::TVyxFormLinker::ShowSalesOrderInquiry(base::Trim(data->FieldByName("TRXN_ID").AsString()));
  }
}

void TfrmItemProjQty::DrawCell(TListKind kind, ui::TDBGrid& grid, ui::TCellDrawInfo& info) {
  // Cells without a column or a data row have no category to look up.
  if (!info.Column || info.DataRow < 0) return;
  const std::string field = base::UpperCase(info.Column->FieldName());
  const int code = items::TItemUtils::GetProjSourceType(base::Trim(info.ValueOf("TRXN_CATEGORY").AsString()));
  auto lateBold = [&] {
    if (info.Value.IsNull()) return;
    const base::TDateTime date = info.Value.AsDateTime();
    // Only the date parts are compared, so a row due today is not late whatever the time: with a
    // server date of 15 March 10:00, 14 March turns red and bold and 15 March does not.
    if (base::DateOf(date).value < base::DateOf(serverDate_).value) {
      info.FontColor = ui::clRed;
      info.FontStyle |= ui::fsBold;
    }
  };
  if (kind == lkProjection) {
    // Compared at six decimals, so that a tiny rounding residue below zero does not turn the
    // quantity red.
    if (field == "AVAIL_QTY" && !info.Value.IsNull() && core::CompareAtDecimals(info.Value.AsFloat(), 0, 6) < 0)
      info.FontColor = ui::clRed;
    if (field == "TRXN_DT" && IsSupply(code)) lateBold();
    if (field == "TRXN_CATEGORY") info.Text = items::TItemUtils::GetProjSourceCaption(code);
    // The statement returns this column empty; the code decides the text. 0 and 5 read Released, 1
    // and 8 read New, and other sources stay blank.
    if (field == "JOB_STATUS") info.Text = code == 0 || code == 5 ? "Released" : code == 1 || code == 8 ? "New" : "";
  } else if ((kind == lkPOs || kind == lkJobOutputs) && field == "TRXN_DT") {
    // These two lists hold nothing but supply, so the date needs no check of the source code.
    lateBold();
  }
  if (IsLinkCell(grid, info.Column, info.ValueOf("TRXN_CATEGORY").AsString())) {
    info.FontColor = ui::clBlue;
    info.FontStyle |= ui::fsUnderline;
  }
}

// ---- The single window ----------------------------------------------------------------------------------

namespace {

// Returns a reference to the one pointer, so callers can both read and replace it. It is null
// before the first use and again after the window is destroyed.
TfrmItemProjQty*& Window() {
  static TfrmItemProjQty* window = nullptr;
  return window;
}

}  // namespace

// Null when no window exists; a window the user closed is still returned, since closing only hides
// it.
TfrmItemProjQty* StockStatusWindow() { return Window(); }

void ShowStockStatus(const std::string& itemCode, int pageIndex, int callerMode, double transLine) {
  TfrmItemProjQty*& window = Window();
  if (!window) {
    window = ui::Create<TfrmItemProjQty>(&ui::Application());
    // Clears the pointer when the form is destroyed, so the next call creates a new window and
    // does not use a dead one.
    window->OnDestroy = [](ui::TComponent*) { Window() = nullptr; };
  }
  // The mode must be set before loading, because ListMask reads it while the queries open.
  window->SetCallerMode(callerMode);
  window->LoadItem(itemCode);
  // Checked after LoadItem, which sets which tabs are visible. An index out of range or a hidden
  // page leaves the Summary open.
  if (pageIndex >= 0 && pageIndex < window->pgcMain->PageCount() && window->Pages[static_cast<size_t>(pageIndex)]->TabVisible()) {
    window->pgcMain->SetActivePageIndex(pageIndex);
    window->pgcMainChange();
  }
  // -1 means that no line was asked for. The search comes after the page change because it looks
  // at the active page.
  if (transLine != -1) window->LocateTransactionLine(transLine);
  window->Show();
}

// Registers the window with the shared user interface code, so other screens can open it through
// that procedure without depending on this form.
void InstallStockStatus() {
  coreui::SetShowStockStatusProc([](const std::string& itemCode, int pageIndex, int callerMode, double transLine) {
    ShowStockStatus(itemCode, pageIndex, callerMode, transLine);
  });
}

}  // namespace inventory
