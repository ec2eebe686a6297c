/*
 * Three windows show who gets an item's stock. The job window reads an allocation its caller has
 * already run, and the sales-order window runs one of its own when it is created; both query
 * JOBDETL for the lines and look up each JOBDETNO in that result for the availability. The inquiry
 * window uses no allocation object: it hands out the on-hand stock of one item itself, row by row,
 * in a fixed order. Clicks in the order window lead on to the inquiry, and clicks on the stock
 * cells open the stock status for the item and line.
 */
#include "areas/mrp/schedule/mat_alloc_screens.h"

#include "areas/jobs/control/jcp_images.h"
#include "areas/mrp/schedule/inquiry_rows.h"

#include "areas/shell/mainwin/place_control.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"

namespace mrp {

namespace {

using db::TFieldType;

constexpr int kStockStatusPage = 2;  // the job lines of the stock status window

// The open screen of the class brought to the front, else a new one.
template <class T>
T* OpenSingle() {
  // A form found open still holds its former order or item, so the callers load their data after
  // this call and then show the form.
  if (T* form = coreui::TVyxForm::FindInstance<T>()) {
    coreui::TVyxForm::ActivateInstance<T>();
    return form;
  }
  return coreui::TVyxForm::CreateSingleInstance<T>();
}

// Icon and text: the icon of an availability text, none for an empty cell. The icons are the control
// panel's: 1 all, 2 short, 3 allocated for a later start (or partly), 4 short for a later start.
void AvailabilityIcon(ui::TGridColumn* column, std::function<int(const std::string&)> icon) {
  column->Images = &jobs::JcpColumnImages();
  // The column keeps this handler and runs it while drawing, long after this function has
  // returned, so the icon function is captured by value; a reference to the parameter would
  // dangle.
  column->OnCustomDrawCell = [icon](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    info.ImageIndex = info.Text.empty() ? -1 : icon(info.Text);
  };
}

// The stock-status column: the control panel's stock picture (its value, always 0) in every row.
void StockStatusIcon(ui::TGridColumn* column) {
  column->Kind = ui::TColumnKind::ckImage;
  column->Images = &jobs::JcpColumnImages();
  column->PropertiesChanged();
}

}  // namespace

// ---- job detail ------------------------------------------------------------------------------------

TfrmMaterialAllocationDetail::TfrmMaterialAllocationDetail(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmMaterialAllocationDetail");
  SetCaption("Material Allocation");
  SetBounds(0, 0, 1020, 480);
  coreui::MakeLabel(this, this, "lblJobNo", "Job No", 8, 10, 50);
  edtJobNo = ReadOnlyEdit(this, "edtJobNo", 60, 8, 100);
  coreui::MakeLabel(this, this, "lblJobName", "Job Name", 170, 10, 60);
  edtJobName = ReadOnlyEdit(this, "edtJobName", 232, 8, 300);
  btnClose = CloseButton(this, "&Close", 930);
  dsLines.SetDataSet(&mdLines);
  grdLines = ReadOnlyGrid(this, "grdLines", dsLines, 40, "JOBDETNO");
  // JOBDETNO has no caption: it is the row key and the link from a grid row to its allocation
  // line, not something to read.
  DefineRows(mdLines, *grdLines,
             {{"SORTNO", "Line No", TFieldType::ftFloat, 0},
              {"REFID", "Item ID", TFieldType::ftString, 30},
              {"DESCRIPT", "Description", TFieldType::ftString, 100},
              {"QTY", "Job Qty", TFieldType::ftFloat, 0},
              {"AVAILABILITY", "Availability", TFieldType::ftString, 20},
              {"STOCKSTATUS", " ", TFieldType::ftInteger, 0},
              {"JOBDETNO", nullptr, TFieldType::ftFloat, 0}});
  // StartsInFuture is read when a cell is drawn, so the value that Load sets later decides the
  // icon. "Available" gives 3 for a job that starts in the future and 1 otherwise, "Shortage"
  // gives 2, and the text left over, "Undefined", gives 4. A short line of a future job has an
  // empty text and so gets no icon.
  AvailabilityIcon(grdLines->ColumnByFieldName("AVAILABILITY"), [this](const std::string& text) {
    if (text == "Available") return StartsInFuture ? 3 : 1;
    return text == "Shortage" ? 2 : 4;
  });
  StockStatusIcon(grdLines->ColumnByFieldName("STOCKSTATUS"));
  // CellAt fills row and column from the mouse position, so the click is judged by the cell under
  // the pointer and not by the focused one.
  grdLines->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton button, ui::TShiftState, int x, int y) {
    int row = -1;
    ui::TGridColumn* column = nullptr;
    if (button == ui::TMouseButton::mbLeft && grdLines->CellAt(x, y, row, column) &&
        column == grdLines->ColumnByFieldName("STOCKSTATUS"))
      StockStatusClick(row);
  };
}

// The null test must come first, as it stands for a line the allocation does not know. Full
// allocation then wins whatever the start date. Just the remaining case depends on the date: a
// line not fully allocated gives "Shortage" when startsInFuture is false and an empty text when it
// is true.
std::string TfrmMaterialAllocationDetail::Availability(const core::TMatAllocLine* line, bool startsInFuture) {
  if (!line) return "Undefined";
  if (line->FullyAllocated) return "Available";
  return startsInFuture ? "" : "Shortage";
}

// The allocation is searched here and not run, so the caller must have run it before.
// StartsInFuture is set ahead of the loop because the row texts depend on it, and the icon handler
// reads it again when the rows are drawn.
void TfrmMaterialAllocationDetail::Load(const std::string& jobNo, core::TMatAlloc& alloc,
                                        base::TDateTime plannedStart) {
  StartsInFuture = core::GetServerDate() < plannedStart;
  const core::TMatAllocJob* job = alloc.FindJob(jobNo);
  edtJobNo->SetText(jobNo);
  edtJobName->SetText(core::TJobUtils::GetJobNameByJobNo(jobNo));
  SetCaption("Material Allocation (" + jobNo + ")");
  db::TQuery q;
  q.SQL = "SELECT SORTNO, REFID, DESCRIPT, QTY, JOBDETNO FROM JOBDETL WHERE JOBNO = :JOBNO AND LINETYPE = 'Stock' "
          "AND INOUT = 'Input' ORDER BY SORTNO";
  q.ParamByName("JOBNO").SetAsString(jobNo);
  mdLines.EmptyTable();
  for (q.Open(); !q.Eof(); q.Next()) {
    AppendFields(mdLines, q, {"SORTNO", "REFID", "DESCRIPT", "QTY", "JOBDETNO"});
    // Two kinds of miss are told apart. When the allocation does not know the job at all, every
    // row gets an empty text and no icon; when it knows the job but not this line, FindLine gives
    // null and the text becomes "Undefined".
    mdLines.FieldByName("AVAILABILITY")
        .SetAsString(job ? Availability(job->FindLine(NumOrZero(q, "JOBDETNO")), StartsInFuture) : std::string());
    mdLines.FieldByName("STOCKSTATUS").SetAsInteger(0);
    mdLines.Post();
  }
  q.Close();
  mdLines.First();
}

void TfrmMaterialAllocationDetail::StockStatusClick(int row) {
  // The values are read by row number, so they belong to the clicked row even while another row is
  // the current record.
  const std::string item = mdLines.ValueAt(row, mdLines.FieldByName("REFID")).AsString();
  const double line = mdLines.ValueAt(row, mdLines.FieldByName("JOBDETNO")).AsFloat();
  coreui::ShowStockStatus(item, kStockStatusPage, 0, line);
}

// Load runs before ShowModal so that the window opens filled. ShowModal returns when the window
// closes, and the form keeps no reference to alloc, so the caller's object has to live for the
// length of this call and no longer.
void ShowJobMaterialAllocation(const std::string& jobNo, core::TMatAlloc& alloc, base::TDateTime plannedStart) {
  auto* form = ui::Create<TfrmMaterialAllocationDetail>(&ui::Application());
  form->Load(jobNo, alloc, plannedStart);
  form->ShowModal();
  form->Free();
}

// ---- sales-order detail ----------------------------------------------------------------------------

TfrmSOMaterialAllocationDetail::TfrmSOMaterialAllocationDetail(ui::TComponent* owner)
    : coreui::TVyxForm(owner), alloc_(std::make_unique<core::TMatAlloc>(false)) {
  SetName("frmSOMaterialAllocationDetail");
  SetCaption("Material Allocation");
  SetBounds(0, 0, 1020, 520);
  coreui::MakeLabel(this, this, "lblSONo", "SO No", 8, 10, 50);
  edtSONo = ReadOnlyEdit(this, "edtSONo", 60, 8, 100);
  coreui::MakeLabel(this, this, "lblSODescription", "SO Description", 170, 10, 90);
  edtSODescription = ReadOnlyEdit(this, "edtSODescription", 262, 8, 250);
  coreui::MakeLabel(this, this, "lblCustomer", "Customer", 520, 10, 60);
  edtCustomer = ReadOnlyEdit(this, "edtCustomer", 582, 8, 250);
  btnClose = CloseButton(this, "&Close", 930);
  pnlShowCompleted = shell::PlaceControl<ui::TPanel>(this, this, "pnlShowCompleted", 8, 36, 300, 24);
  chkShowCompleted = shell::PlaceControl<ui::TCheckBox>(this, pnlShowCompleted, "chkShowCompleted", 4, 2, 280, 20);
  chkShowCompleted->SetCaption("Show Completed");
  // The box changes which lines are listed. The rows are read again from the database, but the
  // allocated quantities come from the same allocation result as before.
  chkShowCompleted->OnClick = [this](ui::TComponent*) { RebuildLines(); };
  dsLines.SetDataSet(&mdLines);
  grdLines = ReadOnlyGrid(this, "grdLines", dsLines, 64, "JOBDETNO");
  // AVAILABILITY holds 9 characters, exactly the length of "Undefined" and "Completed", the
  // longest texts RebuildLines writes. A longer text would need a wider field here.
  DefineRows(mdLines, *grdLines,
             {{"SORTNO", "Line No", TFieldType::ftFloat, 0},
              {"REFID", "Item ID", TFieldType::ftString, 30},
              {"DESCRIPT", "Description", TFieldType::ftString, 100},
              {"MORP", "Mfg/Purch", TFieldType::ftString, 1},
              {"QTY", "SO Qty", TFieldType::ftFloat, 0},
              {"REMQTY", "Rem Qty", TFieldType::ftFloat, 0},
              {"ALLOCATED_QTY", "Allocated Qty", TFieldType::ftFloat, 0},
              {"ALLOCATION_INQUIRY_BTN_IDX", "  ", TFieldType::ftInteger, 0},
              {"AVAILABILITY", "Availability", TFieldType::ftString, 9},
              {"REQDATE", "Required Date", TFieldType::ftDateTime, 0},
              {"JOBDETL_EXPECTED_SHIP_DATE", "Expected Ship", TFieldType::ftDateTime, 0},
              {"STOCKSTATUS", " ", TFieldType::ftInteger, 0},
              {"JOBDETNO", nullptr, TFieldType::ftFloat, 0}});
  core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  for (const char* f : {"QTY", "REMQTY", "ALLOCATED_QTY"}) decimals.SetInvQtyDisplayFormat(&mdLines.FieldByName(f));
  // "Completed", "Zero" and "Undefined" have no icon of their own and share number 4. The
  // comparison is on the exact words RebuildLines writes, so a changed text there has to be
  // changed here too.
  AvailabilityIcon(grdLines->ColumnByFieldName("AVAILABILITY"), [](const std::string& text) {
    return text == "All" ? 1 : text == "None" ? 2 : text == "Partial" ? 3 : 4;
  });
  StockStatusIcon(grdLines->ColumnByFieldName("STOCKSTATUS"));
  grdLines->ShowHint = true;
  // The hint decides the cursor as well: the two columns that react to a click set a hint and get
  // the hand, while elsewhere the hint is empty and the default cursor comes back.
  grdLines->OnMouseMove = [this](ui::TComponent*, ui::TShiftState, int x, int y) {
    int row = -1;
    ui::TGridColumn* column = nullptr;
    std::string hint;
    if (grdLines->CellAt(x, y, row, column)) {
      if (column == grdLines->ColumnByFieldName("ALLOCATION_INQUIRY_BTN_IDX")) hint = "Allocation Inquiry";
      if (column == grdLines->ColumnByFieldName("STOCKSTATUS")) hint = "Stock Status";
    }
    grdLines->SetCursor(hint.empty() ? ui::crDefault : ui::crHandPoint);
    grdLines->SetHint(hint);
  };
  grdLines->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton button, ui::TShiftState, int x, int y) {
    if (button == ui::TMouseButton::mbLeft) GridMouseDown(x, y);
  };
  // The allocation runs here, once for the life of the window. LoadOrder and RebuildLines just
  // look lines up in its result, so a window that stays open and is loaded with another order
  // shows the quantities found at its creation, unless the allocation is run again through
  // Alloc().
  alloc_->AllocateMaterials(nullptr);
}

void TfrmSOMaterialAllocationDetail::ShowAllocation(const std::string& orderNo) {
  TfrmSOMaterialAllocationDetail* form = OpenSingle<TfrmSOMaterialAllocationDetail>();
  form->LoadOrder(orderNo);
  form->Show();
}

// OrderNo has to be set before the box is cleared, because clearing it can already run
// RebuildLines, which takes the order from this member. The explicit call at the end makes sure
// the rows follow the new order even when the box was clear before.
void TfrmSOMaterialAllocationDetail::LoadOrder(const std::string& orderNo) {
  OrderNo = orderNo;
  edtSONo->SetText(orderNo);
  edtSODescription->SetText(core::TJobUtils::GetJobNameByJobNo(orderNo));
  edtCustomer->SetText(core::TJobUtils::GetJobCust(orderNo));
  SetCaption("SO Stock Allocation (" + orderNo + ")");
  chkShowCompleted->SetChecked(false);  // rebuilds
  RebuildLines();
}

// Reads the order's stock inputs, gives each one of six availability texts and lists it unless it
// is finished and the box hides such lines. It can be called again at any time after the
// allocation has run, since it empties the table and resets the count first.
void TfrmSOMaterialAllocationDetail::RebuildLines() {
  const int d = alloc_->InvQtyDecimals;
  const core::TMatAllocJob* job = alloc_->FindJob(OrderNo);
  db::TQuery q;
  // The inner join to ITEM leaves out lines whose REFID is no item code. REMQTY is rounded to the
  // same number of decimals that the comparisons below use, so a remainder too small to show
  // counts as nothing left.
  q.SQL = "SELECT D.SORTNO, D.REFID, D.DESCRIPT, D.QTY, (SELECT D_RESULT FROM ROUND_NUM(COALESCE(D.QTY, 0) - "
          "COALESCE(D.ACTQTY, 0), :QTY_DECIMALS)) AS REMQTY, D.JOBDETNO, I.MORP, D.REQDATE, "
          "D.JOBDETL_EXPECTED_SHIP_DATE FROM JOBDETL D JOIN ITEM I ON I.ITEMCODE = D.REFID "
          "WHERE D.JOBNO = :JOBNO AND D.LINETYPE = 'Stock' AND D.INOUT = 'Input' ORDER BY D.SORTNO";
  q.ParamByName("QTY_DECIMALS").SetAsInteger(d);
  q.ParamByName("JOBNO").SetAsString(OrderNo);
  mdLines.EmptyTable();
  CompletedCount = 0;
  for (q.Open(); !q.Eof(); q.Next()) {
    const double qty = NumOrZero(q, "QTY"), rem = NumOrZero(q, "REMQTY");
    const core::TMatAllocLine* line = job ? job->FindLine(NumOrZero(q, "JOBDETNO")) : nullptr;
    std::string availability;
    double allocated = 0;
    // With an ordered 10 and 4 of it used, the remainder is 6: a line marked as fully allocated
    // gives "All", one that got 2 gives "Partial", and one that got 0 gives "None". With all 10
    // used and nothing allocated it is "Completed". A quantity that rounds to 0 is "Zero" before
    // the allocation is even consulted, and its allocated quantity stays 0.
    if (core::CompareAtDecimals(qty, 0, d) == 0) {
      availability = "Zero";
    } else if (!line) {
      availability = "Undefined";
    } else {
      allocated = line->AllocatedQty;
      if (core::CompareAtDecimals(allocated, 0, d) > 0)
        availability = line->FullyAllocated ? "All" : "Partial";
      else
        availability = core::CompareAtDecimals(rem, 0, d) > 0 ? "None" : "Completed";
    }
    const bool completed = availability == "Completed" || availability == "Zero";
    // Counted before the filter below, so that hidden lines are included; the caption and the
    // visibility of the box both depend on that.
    if (completed) ++CompletedCount;
    if (completed && !chkShowCompleted->Checked()) continue;
    AppendFields(mdLines, q, {"SORTNO", "REFID", "DESCRIPT", "QTY", "REMQTY", "JOBDETNO", "MORP", "REQDATE",
                              "JOBDETL_EXPECTED_SHIP_DATE"});
    mdLines.FieldByName("ALLOCATED_QTY").SetAsFloat(allocated);
    mdLines.FieldByName("AVAILABILITY").SetAsString(availability);
    mdLines.FieldByName("ALLOCATION_INQUIRY_BTN_IDX").SetAsInteger(0);
    mdLines.FieldByName("STOCKSTATUS").SetAsInteger(0);
    mdLines.Post();
  }
  q.Close();
  mdLines.First();
  // The box is offered when there is something for it to show or hide. With 3 finished lines it
  // reads "Show Completed (3)" while they are hidden, and without the number once they are listed.
  pnlShowCompleted->SetVisible(CompletedCount > 0);
  chkShowCompleted->SetCaption(chkShowCompleted->Checked()
                                   ? std::string("Show Completed")
                                   : "Show Completed (" + std::to_string(CompletedCount) + ")");
}

void TfrmSOMaterialAllocationDetail::GridMouseDown(int x, int y) {
  int row = -1;
  ui::TGridColumn* column = nullptr;
  // The row is checked against the record count because ValueAt uses it as an index below. A row
  // without a line number is ignored as well.
  if (!grdLines->CellAt(x, y, row, column) || row < 0 || row >= mdLines.RecordCount()) return;
  if (mdLines.ValueAt(row, mdLines.FieldByName("SORTNO")).IsNullOrEmpty()) return;
  const std::string item = mdLines.ValueAt(row, mdLines.FieldByName("REFID")).AsString();
  if (column == grdLines->ColumnByFieldName("ALLOCATION_INQUIRY_BTN_IDX"))
    TfrmMaterialAllocationInquiry::ShowAllocationInquiry(item);
  else if (column == grdLines->ColumnByFieldName("STOCKSTATUS"))
    coreui::TVyxFormLinker::ShowStockStatus(item, kStockStatusPage, 0,
                                            mdLines.ValueAt(row, mdLines.FieldByName("JOBDETNO")).AsFloat());
}

// ---- allocation inquiry ----------------------------------------------------------------------------

TfrmMaterialAllocationInquiry::TfrmMaterialAllocationInquiry(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmMaterialAllocationInquiry");
  SetCaption("Allocation Inquiry");
  SetBounds(0, 0, 1120, 520);
  coreui::MakeLabel(this, this, "lblItemId", "Item ID", 8, 10, 50);
  edtItemId = ReadOnlyEdit(this, "edtItemId", 60, 8, 150);
  coreui::MakeLabel(this, this, "lblQtyOH", "Qty OH", 220, 10, 50);
  edtQtyOH = ReadOnlyEdit(this, "edtQtyOH", 272, 8, 100);
  edtDescription = ReadOnlyEdit(this, "edtDescription", 380, 8, 300);
  coreui::MakeLabel(this, this, "lblUM", "UM", 690, 10, 30);
  edtUM = ReadOnlyEdit(this, "edtUM", 722, 8, 60);
  coreui::MakeLabel(this, this, "lblMorP", "M or P", 790, 10, 45);
  edtMorP = ReadOnlyEdit(this, "edtMorP", 838, 8, 30);
  lblCTOItem = coreui::MakeLabel(this, this, "lblCTOItem", "CTO Item", 880, 10, 60);
  lblCTOItem->SetVisible(false);
  btnClose = CloseButton(this, "&Close", 1030);
  dsLines.SetDataSet(&mdLines);
  grdLines = ReadOnlyGrid(this, "grdLines", dsLines, 40, "JOBDETNO");
  DefineRows(mdLines, *grdLines,
             {{"DEMANDDATE", "Demand Date", TFieldType::ftDateTime, 0},
              {"REMQTY", "Rem Qty", TFieldType::ftFloat, 0},
              {"ALLOCATEDQTY", "Allocated Qty", TFieldType::ftFloat, 0},
              {"ALLOCATION_IDX", "Allocation", TFieldType::ftInteger, 0},
              {"PROJECTEDQTY", "Projected Qty", TFieldType::ftFloat, 0},
              {"TYPE", "Type", TFieldType::ftString, 18},
              {"SOURCE", "Source", TFieldType::ftString, 10},
              {"LINENO", "Line No", TFieldType::ftFloat, 0},
              {"CUSTNAME", "Customer", TFieldType::ftString, 50},
              {"CTOJOBNO", "CTO Job No", TFieldType::ftString, 10},
              {"CTOJOBSTATUS", "CTO Job Status", TFieldType::ftString, 10},
              {"JOBDETNO", nullptr, TFieldType::ftFloat, 0}});
  ui::TGridColumn* allocation = grdLines->ColumnByFieldName("ALLOCATION_IDX");
  allocation->Images = &jobs::JcpColumnImages();
  // LoadItem stores just a number, and this handler turns it into both icon and word. An empty
  // cell or a number outside 1 to 3 shows neither.
  allocation->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    const int idx = info.Value.IsNullOrEmpty() ? 0 : info.Value.AsInteger();
    info.ImageIndex = idx >= 1 && idx <= 3 ? idx : -1;
    info.Text = idx == 1 ? "All" : idx == 2 ? "None" : idx == 3 ? "Partial" : "";
  };
}

void TfrmMaterialAllocationInquiry::ShowAllocationInquiry(const std::string& itemCode) {
  TfrmMaterialAllocationInquiry* form = OpenSingle<TfrmMaterialAllocationInquiry>();
  form->LoadItem(itemCode);
  form->Show();
}

// Replays the handing out of one item's stock. A single running balance, stock, starts at the
// quantity on hand and is lowered by each row, so the order of the two loops decides who is
// served: released job inputs by start date first, then the other demand by date and priority. A
// released job is therefore served before a sales order with an earlier date.
void TfrmMaterialAllocationInquiry::LoadItem(const std::string& itemCode) {
  ItemCode = itemCode;
  InvQtyDecimals = core::LoadDecimalSettings().GetInvQtyDecimals();  // SETUP read again
  const int d = InvQtyDecimals;
  const core::TMathUtils& math = core::MathUtils();
  auto round = [&](double v) { return math.RoundHalfAway(d, v); };
  SetCaption("Allocation Inquiry (" + itemCode + ")");

  db::TQuery item;
  item.SQL = "SELECT COALESCE(QTYONHAND, 0) AS QTYOH, DESCRIPT, UOM, MORP, MAKETOORDER FROM ITEM WHERE ITEMCODE = "
             ":ITEMCODE";
  item.ParamByName("ITEMCODE").SetAsString(itemCode);
  item.Open();
  // An unknown item counts as having no stock. A negative quantity is raised to 0, so the first
  // demand row does not have to pay off a debt, and the Qty OH box shows this adjusted figure.
  double stock = item.Eof() ? 0 : round(NumOrZero(item, "QTYOH"));
  if (stock < 0) stock = 0;
  const bool cto = !item.Eof() && item.FieldByName("MAKETOORDER").AsString() == "T";
  edtItemId->SetText(itemCode);
  edtQtyOH->SetText(core::FormatFloatDecimals(stock, d));
  edtDescription->SetText(item.Eof() ? "" : item.FieldByName("DESCRIPT").AsString());
  edtUM->SetText(item.Eof() ? "" : item.FieldByName("UOM").AsString());
  edtMorP->SetText(item.Eof() ? "" : item.FieldByName("MORP").AsString());
  item.Close();
  lblCTOItem->SetVisible(cto);
  grdLines->ColumnByFieldName("CTOJOBNO")->SetVisible(cto);
  grdLines->ColumnByFieldName("CTOJOBSTATUS")->SetVisible(cto);

  mdLines.EmptyTable();
  // Takes one need from the balance and adds its row; stock is captured by reference and carries
  // over to the next call. With 10 on hand and needs of 4, 8 and 3, the first row gets 4 and
  // projects 6 (index 1, all), the second gets the last 6 and projects 0 (index 3, partial), and
  // the third gets 0 (index 2, none). The balance does not go below 0.
  auto addRow = [&](db::TDataSet& q, const std::string& type, double need, const char* dateField, bool withCto) {
    const double rest = round(stock - need);
    double got;
    if (rest < 0 && core::CompareAtDecimals(rest, 0, d) < 0) {
      got = stock > 0 ? stock : 0;
      stock = 0;
    } else {
      got = round(need);
      stock = rest;
    }
    mdLines.Append();
    mdLines.FieldByName("DEMANDDATE").SetAsVariant(q.FieldByName(dateField).Value());
    mdLines.FieldByName("REMQTY").SetAsFloat(round(need));
    mdLines.FieldByName("ALLOCATEDQTY").SetAsFloat(round(got));
    mdLines.FieldByName("ALLOCATION_IDX")
        .SetAsInteger(core::CompareAtDecimals(got, 0, d) <= 0 ? 2 : core::CompareAtDecimals(need, got, d) > 0 ? 3 : 1);
    mdLines.FieldByName("PROJECTEDQTY").SetAsFloat(stock);
    mdLines.FieldByName("TYPE").SetAsString(type);
    mdLines.FieldByName("SOURCE").SetAsString(q.FieldByName("JOBNO").AsString());
    mdLines.FieldByName("LINENO").SetAsVariant(q.FieldByName("SORTNO").Value());
    // The query of released jobs selects neither the customer nor the CTO columns, so its rows
    // must pass false here; those cells then stay empty.
    if (withCto) {
      mdLines.FieldByName("CUSTNAME").SetAsString(q.FieldByName("CUSTNAME").AsString());
      if (cto) {
        mdLines.FieldByName("CTOJOBNO").SetAsString(q.FieldByName("CTOJOBNO").AsString());
        mdLines.FieldByName("CTOJOBSTATUS").SetAsString(q.FieldByName("CTOJOBSTATUS").AsString());
      }
    }
    mdLines.FieldByName("JOBDETNO").SetAsVariant(q.FieldByName("JOBDETNO").Value());
    mdLines.Post();
  };

  db::TQuery released;
  released.SQL = "SELECT J.JOBNO, JD.SORTNO, J.STARDATE, COALESCE(JD.QTY, 0) - COALESCE(JD.ACTQTY, 0) AS REMQTY, "
                 "JD.JOBDETNO FROM JOBDETL JD JOIN JOBS J ON J.JOBNO = JD.JOBNO JOIN JOBTYPE JT ON JT.JOBTYPE = "
                 "J.JOBTYPE WHERE JT.CLASSGROUP = 'Make Jobs' AND J.JOBSTATS = 'RELEASED' AND JD.LINETYPE = 'Stock' "
                 "AND JD.INOUT = 'Input' AND JD.REFID = :ITEMCODE ORDER BY J.STARDATE, J.ENDDATE, J.JOBNO, JD.SORTNO";
  released.ParamByName("ITEMCODE").SetAsString(itemCode);
  for (released.Open(); !released.Eof(); released.Next()) {
    const double need = NumOrZero(released, "REMQTY");
    // A line that is used up or overdrawn has no need left. Skipping it also protects the balance:
    // a need of -2 would raise the stock by 2 in addRow.
    if (core::CompareAtDecimals(need, 0, d) <= 0) continue;
    addRow(released, "Job Input Released", need, "STARDATE", false);
  }
  released.Close();

  db::TQuery demand;
  // The ITEMCODE parameter sits inside the inner select, in the condition passed to
  // MatAllocDemandSelect. USDF1 of the demand line is matched to a job number, and the left join
  // keeps lines that have no such job.
  demand.SQL = "SELECT D.*, J.SCUSTNAME AS CUSTNAME, L.USDF1 AS CTOJOBNO, C.JOBSTATS AS CTOJOBSTATUS FROM (" +
               core::MatAllocDemandSelect(" AND JD.REFID = :ITEMCODE") +
               ") D JOIN JOBS J ON J.JOBNO = D.JOBNO JOIN JOBDETL L ON L.JOBDETNO = D.JOBDETNO "
               "LEFT JOIN JOBS C ON C.JOBNO = L.USDF1 "
               "ORDER BY D.DEMANDDT, D.PRIORITY1, D.PRIORITY2, D.PRIORITY3, D.PRIORITY4, D.SORTNO";
  demand.ParamByName("ITEMCODE").SetAsString(itemCode);
  for (demand.Open(); !demand.Eof(); demand.Next()) {
    const double need = round(NumOrZero(demand, "QTY") - NumOrZero(demand, "ACTQTY"));
    if (core::CompareAtDecimals(need, 0, d) <= 0) continue;
    // A PRIORITY1 of 1 marks a sales-order line; every other value is shown as the input of a new
    // job. The need was rounded above, so row and balance use the same figure.
    addRow(demand, demand.FieldByName("PRIORITY1").AsInteger() == 1 ? "Sales Order" : "Job Input New", need,
           "DEMANDDT", true);
  }
  demand.Close();
  mdLines.First();
}

}  // namespace mrp
