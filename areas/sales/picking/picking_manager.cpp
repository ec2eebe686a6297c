/*
 * Lists open sales orders with how far their remaining lines can be picked from allocated stock.
 * LoadList drives each load: ReadLines reads the order texts, lines and allocation input, the
 * allocator works on them, and SummariseLines folds the lines into one summary an order and writes
 * those that pass the filters to the in-memory table behind the grid. The steps share lines_,
 * orders_, summaries_ and alloc_ and must run in that order. The check boxes only mark the list
 * stale, the search reloads after a pause, and a material issue elsewhere reloads at the next
 * activation.
 */
#include "areas/sales/picking/picking_manager.h"

#include <algorithm>
#include <tuple>
#include <unordered_set>

#include "areas/jobs/material/job_issue_hist.h"
#include "areas/sales/sales_images.h"
#include "areas/sales/user_screen_settings.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/grid/dx_grid_util.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/jobs/picking_services.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/messenger_svc.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/ui/drawing/canvas.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/timer.h"

namespace sales {

namespace {

using db::TFieldType;

// The open orders' texts, read once an order rather than with each of its lines.
const char* const kOrdersSql =
    "select j.jobno, J.JOBNAME, J.SCUSTNAME CUSTNAME from jobs j join jobtype jt on jt.jobtype = j.jobtype "
    "where jt.classgroup = 'Sales Orders' and (j.jobstats = 'ORDERED' or j.jobstats = 'INVOICED') "
    "plan join (j index (JOBSTATUS, JOBSTATUS), jt index (JOBTYPE0))";

// The button cells and what their hints say.
struct TButtonCell {
  const char* field;
  TSalesImage image;
  const char* hint;
};
// This table ties three places together: the column pictures set in the constructor, the 1 that
// SummariseLines stores in each row, and the hints of GridMouseMove. CellClick compares the same
// field names on its own, so a new button needs a branch there too.
const TButtonCell kButtonCells[] = {{"SO_INQUIRY_BTN_IDX", TSalesImage::Inquiry, "SO Inquiry"},
                                    {"MATALLOC_BTN_IDX", TSalesImage::Allocation, "SO Allocation Detail"},
                                    {"PICK_TRANS_HIST_BTN_IDX", TSalesImage::History, "SO Picking History"}};

// The indexes are those StatusIndex gives; -1 draws no picture.
int StatusPicture(int index) {
  switch (index) {
    case 1: return TSalesImages::Index(TSalesImage::AllocAll);
    case 3: return TSalesImages::Index(TSalesImage::AllocPartial);
    case 4: return TSalesImages::Index(TSalesImage::AllocNone);
    default: return -1;
  }
}

const ui::TColor kGreen = 0x008000;

}  // namespace

// Two lines ready and none waiting give All; two ready and one waiting give Partial, as does none
// ready with some stock allocated to a waiting line. Completed lines don't count, so an order with
// nothing else is None.
std::string TPickingManagerLine::Status() const {
  if (LinesReady > 0 && LinesNotReady == 0) return "All";
  if (LinesReady > 0 || PartlyAllocated) return "Partial";
  return "None";
}

int TPickingManagerLine::StatusIndex() const {
  const std::string status = Status();
  return status == "All" ? 1 : status == "Partial" ? 3 : 4;
}

TfrmPickingManager::TfrmPickingManager(ui::TComponent* owner)
    : coreui::TVyxForm(owner), dxMemMaster("dxMemMaster") {
  SetName("frmPickingManager");
  SetCaption("Picking Manager");
  SetBounds(0, 0, 968, 554);
  decimals_ = core::LoadDecimalSettings().GetInvQtyDecimals();
  // The red dates in the grid and the past-required counts are both measured against this one
  // reading, taken when the screen is created.
  ServerDate = core::GetServerDate();
  alloc_ = std::make_unique<core::TMatAlloc>(true);

  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 46);
  int left = 8;
  auto button = [&](const char* name, const char* caption, const char* hint, void (TfrmPickingManager::*run)()) {
    ui::TButton* b = coreui::MakeButton(this, pnlTop, name, caption, hint, left, 10, 84);
    b->OnClick = [this, run](ui::TComponent*) { (this->*run)(); };
    left += 90;
    return b;
  };
  btnPickSO = button("btnPickSO", "&Pick SO", "Pick the current SO (Alt-P)", &TfrmPickingManager::actPickSOExecute);
  btnRefresh = button("btnRefresh", "&Refresh", "Refresh the data in the list (Alt-R)",
                      &TfrmPickingManager::actRefreshExecute);
  btnOutput = button("btnOutput", "&Output", "Output the list (Alt-O)", &TfrmPickingManager::actOutputExecute);
  btnClose = button("btnClose", "&Close", "Close this screen (Alt-C)", &TfrmPickingManager::actCloseExecute);
  lblSearch = coreui::MakeLabel(this, pnlTop, "lblSearch", "Search:", left + 12, 15, 48);
  edtSearch = shell::PlaceControl<ui::TButtonEdit>(this, pnlTop, "edtSearch", left + 62, 11, 200, 22);
  edtSearch->ClearButtons();
  edtSearch->AddButton({"X", ui::TEditButtonKind::bkText, true, true, "Clear", -1});
  edtSearch->OnChange = [this](ui::TComponent*) { SearchChanged(); };
  edtSearch->OnButtonClick = [this](ui::TComponent*, int) {
    // With loading_ set, SearchChanged ignores the cleared text and doesn't start the timer; the
    // list is loaded at once instead.
    loading_ = true;
    edtSearch->SetText("");
    loading_ = false;
    KeepFocus = true;
    LoadList();
  };
  // The tick switches the timer off first, so one pause in typing gives one load. KeepFocus stops
  // LoadList from moving the focus from the search edit to the grid.
  timSearch = new ui::TTimer(this);
  timSearch->SetInterval(750);
  timSearch->SetEnabled(false);
  timSearch->OnTimer = [this](ui::TComponent*) {
    timSearch->SetEnabled(false);
    KeepFocus = true;
    LoadList();
  };

  grpAllocated = shell::PlaceControl<ui::TGroupBox>(this, pnlTop, "grpAllocated", left + 280, 2, 230, 42);
  grpAllocated->SetCaption("Allocated Stock");
  // The initial check is set before OnClick is assigned, so it can't call FilterChanged while the
  // constructor is still running and Stale doesn't exist yet.
  auto box = [&](const char* name, const char* caption, int x, bool checked) {
    auto* c = shell::PlaceControl<ui::TCheckBox>(this, grpAllocated, name, x, 18, 70, 18);
    c->SetCaption(caption);
    c->SetChecked(checked);
    c->OnClick = [this](ui::TComponent*) { FilterChanged(); };
    return c;
  };
  chkAll = box("chkAll", "All", 8, true);
  chkPartial = box("chkPartial", "Partial", 74, true);
  chkNone = box("chkNone", "None", 148, false);

  StatusBar1 = ui::Create<ui::TStatusBar>(this);
  StatusBar1->SetName("StatusBar1");
  StatusBar1->SetParent(this);
  StatusBar1->SetAlign(ui::TAlign::alBottom);
  StatusBar1->SetHeight(20);
  Stale = std::make_unique<coreui::TStaleListMark>(this, btnRefresh, StatusBar1, TSalesImages::RefreshPictures());

  struct TField {
    const char* name;
    TFieldType type;
    int size;
  };
  for (const TField& f : {TField{"JOBNO", TFieldType::ftString, 10}, TField{"JOBNAME", TFieldType::ftString, 60},
                          TField{"EARLIEST_REQDATE", TFieldType::ftDateTime, 0},
                          TField{"LINES_READY", TFieldType::ftInteger, 0},
                          TField{"LINES_NOT_READY", TFieldType::ftInteger, 0},
                          TField{"MLINES_PAST_REQ", TFieldType::ftInteger, 0},
                          TField{"PLINES_PAST_REQ", TFieldType::ftInteger, 0},
                          TField{"LINES_COMPLETE", TFieldType::ftInteger, 0},
                          TField{"CUSTNAME", TFieldType::ftString, 50},
                          TField{"MATALLOC_IMG_IDX", TFieldType::ftSmallint, 0},
                          TField{"MATALLOC_IMG_TXT", TFieldType::ftString, 10},
                          TField{"SO_INQUIRY_BTN_IDX", TFieldType::ftInteger, 0},
                          TField{"MATALLOC_BTN_IDX", TFieldType::ftInteger, 0},
                          TField{"PICK_TRANS_HIST_BTN_IDX", TFieldType::ftInteger, 0},
                          TField{"FAKE LAST COLUMN", TFieldType::ftString, 1}})
    dxMemMaster.FieldDefs.Add(f.name, f.type, f.size);
  dxMemMaster.CreateDataSet();
  dsMaster.SetDataSet(&dxMemMaster);

  gridMast_ = ui::Create<ui::TDBGrid>(this);
  gridMast_->SetName("gridMast_");
  gridMast_->SetParent(this);
  gridMast_->SetAlign(ui::TAlign::alClient);
  gridMast_->KeyFieldName = "JOBNO";
  gridMast_->ReadOnly = true;
  gridMast_->Bands(0).Caption = "Shipment Planner";
  gridMast_->SetDataSource(&dsMaster);
  gridMast_->ClearColumns();  // the open table gave it a column per field
  struct TColumn {
    const char* field;
    const char* caption;
    int width;
  };
  for (const TColumn& c : {TColumn{"EARLIEST_REQDATE", "Earliest Required", 100}, TColumn{"JOBNO", "SO No", 70},
                           TColumn{"SO_INQUIRY_BTN_IDX", " ", 22}, TColumn{"JOBNAME", "SO Description", 160},
                           TColumn{"MATALLOC_IMG_IDX", "Allocated Stock", 96},
                           TColumn{"MATALLOC_IMG_TXT", "Allocated Stock", 80}, TColumn{"MATALLOC_BTN_IDX", " ", 22},
                           TColumn{"LINES_READY", "Lines Ready", 70}, TColumn{"LINES_NOT_READY", "Lines Not Ready", 90},
                           TColumn{"MLINES_PAST_REQ", "M Lines Past Req", 96},
                           TColumn{"PLINES_PAST_REQ", "P Lines Past Req", 96},
                           TColumn{"LINES_COMPLETE", "Lines Complete", 84}, TColumn{"PICK_TRANS_HIST_BTN_IDX", " ", 22},
                           TColumn{"CUSTNAME", "Customer", 160}, TColumn{"FAKE LAST COLUMN", " ", 20}}) {
    ui::TGridColumn* column = gridMast_->CreateColumn(c.field, c.caption);
    column->SetWidth(c.width);
  }
  // Hidden on screen, where the picture column paints this text itself; actOutputExecute shows it
  // while the list is output.
  gridMast_->ColumnByFieldName("MATALLOC_IMG_TXT")->SetVisible(false);
  ui::TImageList* images = &TSalesImages::GetImageList();
  for (const TButtonCell& b : kButtonCells) {
    ui::TGridColumn* column = gridMast_->ColumnByFieldName(b.field);
    column->Images = images;
    // The picture is copied into the handler, which outlives the loop. The stored value only says
    // whether to draw, so its text is cleared.
    column->OnCustomDrawCell = [picture = TSalesImages::Index(b.image)](ui::TDBGrid&, ui::TCellDrawInfo& info) {
      info.ImageIndex = info.Value.IsNull() ? -1 : picture;
      info.Text.clear();
    };
  }
  ui::TGridColumn* status = gridMast_->ColumnByFieldName("MATALLOC_IMG_IDX");
  status->Images = images;
  status->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    info.ImageIndex = info.Value.IsNull() ? -1 : StatusPicture(info.Value.AsInteger());
    info.Text = info.ValueOf("MATALLOC_IMG_TXT").AsString();
    info.Alignment = ui::TAlignment::taLeftJustify;
  };
  // The rules build on each other, so their order matters. The date cell turns red and bold when
  // its date is not after ServerDate and is never green; other cells turn green and bold in a
  // fully allocated order; the three text columns are bold in any case. The selection colour comes
  // last, so it overrides red and green.
  gridMast_->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    const std::string field = info.Column->FieldName();
    if (field == "EARLIEST_REQDATE") {
      const bool late = !info.Value.IsNull() && info.Value.AsDateTime().value <= ServerDate.value;
      info.FontColor = late ? ui::clRed : ui::clWindowText;
      info.FontStyle = late ? ui::TFontStyles{ui::fsBold} : 0u;
    } else if (info.ValueOf("MATALLOC_IMG_IDX").AsInteger() == 1) {
      info.FontColor = kGreen;
      info.FontStyle |= ui::fsBold;
    }
    if (field == "JOBNO" || field == "JOBNAME" || field == "CUSTNAME") info.FontStyle |= ui::fsBold;
    if (info.Selected) info.FontColor = ui::clHighlightText;
  };
  gridMast_->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton mouse, ui::TShiftState, int x, int y) {
    if (mouse != ui::TMouseButton::mbLeft) return;
    // CellClick works on the table's current row, so the pressed cell has to take the focus before
    // it is called.
    if (ui::TGridColumn* column = coreui::TDxGridUtil::FocusPressedCell(*gridMast_, x, y)) CellClick(column->FieldName());
  };
  gridMast_->OnMouseMove = [this](ui::TComponent*, ui::TShiftState, int x, int y) { GridMouseMove(x, y); };

  PickHistory = jobs::TFrmJobNoIssPrint::CreateForOrders(this);
  OnActivate = [this](ui::TComponent*) { FormActivate(); };
  // A material issue only sets a flag; FormActivate does the load, so several issues made in
  // another window cost one reload.
  coreui::GetMessengerSvc().Subscribe(coreui::ptJobMaterialIssued, this,
                                      [this](coreui::TStringObject&) { ReloadOnActivate = true; });
  TUserScreenSettings::LoadScreenSize(*this, usPickingManager);
  UpdateActions();
}

TfrmPickingManager::~TfrmPickingManager() {
  // The subscription's handler holds this form's pointer, so it has to end before the form is
  // gone.
  coreui::GetMessengerSvc().Unsubscribe(coreui::ptJobMaterialIssued, this);
  // The grid outlives the table and data source members, as the base class frees it, so it is
  // detached first.
  gridMast_->SetDataSource(nullptr);
}

std::string TfrmPickingManager::CurrentJobNo() {
  if (!dxMemMaster.Active() || dxMemMaster.IsEmpty()) return {};
  return dxMemMaster.FieldByName("JOBNO").AsString();
}

// The order's status must have its box checked before the search is looked at. The search text has
// to arrive in capitals, since only the order's texts are converted here.
bool TfrmPickingManager::Listed(const TPickingManagerLine& line, const std::string& search) const {
  const std::string status = line.Status();
  if (!(status == "All" ? chkAll->Checked() : status == "Partial" ? chkPartial->Checked() : chkNone->Checked()))
    return false;
  if (search.empty()) return true;
  for (const std::string* text : {&line.JobNo, &line.Description, &line.Customer})
    if (base::UpperCase(*text).find(search) != std::string::npos) return true;
  return false;
}

// With all three boxes off the list stays as it was, since no order could pass the filter. A
// failed load raises its error before the stale mark is cleared.
void TfrmPickingManager::LoadList(const std::string& selectJobNo) {
  if (!chkAll->Checked() && !chkPartial->Checked() && !chkNone->Checked()) {
    ui::MessageDlg("Please choose at least one Allocated Stock status.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  ++LoadCount;
  // Read and reset in one step, so a request to keep the focus holds for this load alone.
  const bool keepFocus = std::exchange(KeepFocus, false);
  try {
    const TAllocInput input = ReadLines();
    // Has to run between the two: SummariseLines asks alloc_ for the results of the input just
    // read.
    alloc_->AllocateMaterials(nullptr, input.onHand, input.demand);
    SummariseLines(selectJobNo);
  } catch (const std::exception& e) {
    UpdateActions();
    throw core::EVyxError("An error occurred while loading SOs.\r\n" + std::string(e.what()));
  }
  if (!keepFocus && gridMast_->CanFocus()) gridMast_->SetFocus();
  Stale->SetStale(false);
  UpdateActions();
}

// Skips AllocateMaterials, so the readiness of the lines comes from whatever alloc_ already holds.
void TfrmPickingManager::BuildList(const std::string& selectJobNo) {
  ReadLines();
  SummariseLines(selectJobNo);
}

namespace {

// The record number a line's record key holds: two bytes of relation, the number's high byte, one spare, then
// its low four bytes, least significant first.
uint64_t RecordNumber(const std::string& key) {
  // Bytes 4 to 7 of 2A 01 00 00 with byte 2 at zero give 0x12A, which is 298. A key too short to
  // hold the number gives 0.
  if (key.size() < 8) return 0;
  auto byte = [&](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(key[i])); };
  return byte(2) << 32 | byte(7) << 24 | byte(6) << 16 | byte(5) << 8 | byte(4);
}

}  // namespace

// Refills lines_ and orders_ and returns the demand and stock on hand for the allocator. One row
// can serve as demand, as a listed line or as both, as its flags say.
TfrmPickingManager::TAllocInput TfrmPickingManager::ReadLines() {
  lines_.clear();
  orders_.clear();
  TAllocInput input;
  std::unordered_set<std::string> items;
  // Creates and prepares a query on its first use and reuses it in later loads. It is closed
  // before it is handed out, so the caller can set parameters and open it anew.
  auto prepared = [](std::unique_ptr<db::TQuery>& q, const char* name, const std::string& sql) -> db::TQuery& {
    if (!q) {
      q = std::make_unique<db::TQuery>(name);
      q->DatabaseName = core::GetDatabaseName();
      q->SQL.SetText(sql);
      q->Prepare();
    }
    q->Close();
    return *q;
  };
  db::TQuery& orders = prepared(ordersQuery_, "qryPickingManagerOrders", kOrdersSql);
  try {
    orders.Open();
    db::TField &jobNo = orders.FieldByName("JOBNO"), &jobName = orders.FieldByName("JOBNAME"),
              &cust = orders.FieldByName("CUSTNAME");
    for (; !orders.Eof(); orders.Next())
      orders_.emplace(jobNo.AsString(), std::pair{jobName.AsString(), cust.AsString()});
  } catch (...) {
    orders.Close();
    throw;
  }
  orders.Close();
  // The order lines and the allocation's demand are read together: the open orders' lines are most of the
  // demand, and their items are looked up in item order rather than once a line in order order.
  prepared(query_, "qryPickingManager", core::MatAllocDemandWithOrderLinesSql());
  query_->ParamByName("DECIMALS").SetAsInteger(alloc_->InvQtyDecimals);
  try {
    query_->Open();
    db::TField &jobNo = query_->FieldByName("JOBNO"), &qty = query_->FieldByName("QTY"),
              &actQty = query_->FieldByName("ACTQTY"), &reqDate = query_->FieldByName("REQDATE"),
              &jobDetNo = query_->FieldByName("JOBDETNO"), &refId = query_->FieldByName("ITEMID"),
              &qtyOnHand = query_->FieldByName("QTYONHAND"), &flagsField = query_->FieldByName("FLAGS"),
              &key = query_->FieldByName("LINEKEY");
    for (; !query_->Eof(); query_->Next()) {
      const int flags = flagsField.AsInteger();
      if (flags & core::olDemand)
        input.demand.push_back({refId.AsString(), jobNo.AsString(), qty.AsFloat(), actQty.AsFloat(), jobDetNo.AsFloat()});
      // Rows that are demand alone stop here: they aren't shown and add no stock on hand.
      if (!(flags & core::olListed)) continue;
      TOrderLine line;
      line.JobNo = jobNo.AsString();
      line.Qty = qty.AsFloat();
      line.ActQty = actQty.AsFloat();
      line.ReqNull = reqDate.IsNull();
      if (!line.ReqNull) line.Required = reqDate.AsDateTime();
      line.JobDetNo = jobDetNo.AsFloat();
      line.Made = (flags & core::olMade) != 0;
      line.Record = RecordNumber(key.AsString());
      lines_.push_back(std::move(line));
      if (flags & core::olOpen) {
        std::string item = refId.AsString();
        // Only the first row of an item adds its stock, so an item on five lines isn't counted
        // five times; a null quantity counts as 0.
        if (items.insert(item).second)
          input.onHand.push_back({std::move(item), qtyOnHand.IsNull() ? 0 : qtyOnHand.AsFloat()});
      }
    }
  } catch (...) {
    query_->Close();
    throw;
  }
  query_->Close();
  // An order's lines are summed in the order of its line index (their records'), as a line without a required
  // date clears the earliest date the lines before it gave.
  std::sort(lines_.begin(), lines_.end(), [](const TOrderLine& a, const TOrderLine& b) {
    // Sorting by order number first also puts each order's lines side by side, which
    // SummariseLines needs to close one summary and start the next.
    return std::tie(a.JobNo, a.Record) < std::tie(b.JobNo, b.Record);
  });
  return input;
}

// Walks the sorted lines once. Summaries that pass HasLinesToPick are all kept in summaries_; the
// search and the check boxes decide only which of them reach the table.
void TfrmPickingManager::SummariseLines(const std::string& selectJobNo) {
  dxMemMaster.DisableControls();
  try {
    dxMemMaster.EmptyTable();
    summaries_.clear();
    TPickingManagerLine current;
    bool started = false;
    core::TMatAllocJob* job = nullptr;
    // Called at each change of order and once after the loop, without which the last order would
    // be missing. The moved-from current is replaced or no longer used afterwards.
    auto retain = [&] {
      if (started && current.HasLinesToPick()) summaries_.push_back(std::move(current));
    };
    for (const TOrderLine& l : lines_) {
      // Rounded before the test, so a leftover below the precision counts as complete: at two
      // decimals 10 ordered and 9.998 picked leave 0.00.
      const double remaining = core::MathUtils().RoundHalfAway(decimals_, l.Qty - l.ActQty);
      const int sign = core::CompareAtDecimals(remaining, 0, decimals_);
      if (sign < 0) continue;  // over-picked: left out entirely
      if (!started || l.JobNo != current.JobNo) {
        retain();
        current = TPickingManagerLine();
        current.JobNo = l.JobNo;
        if (auto texts = orders_.find(l.JobNo); texts != orders_.end())
          std::tie(current.Description, current.Customer) = texts->second;
        started = true;
        job = alloc_->FindJob(l.JobNo);
      }
      if (sign == 0) {
        ++current.LinesComplete;
        continue;
      }
      const base::TDateTime required = l.ReqNull ? base::TDateTime(0.0) : l.Required;
      // Zero stands for no date. Lines dated 45000, undated and 45010 give 45000, then 0, then
      // 45010, because a zero in EarliestReq is replaced by whatever comes next.
      if (current.EarliestReq.value == 0 || required.value < current.EarliestReq.value) current.EarliestReq = required;
      const core::TMatAllocLine* line = job ? job->FindLine(l.JobDetNo) : nullptr;
      // A fully allocated order makes each remaining line ready without a look at the line itself;
      // otherwise a line the allocator doesn't know is not ready.
      if ((job && job->FullyAllocated) || (line && line->FullyAllocated)) {
        ++current.LinesReady;
        continue;
      }
      ++current.LinesNotReady;
      if (line && core::CompareAtDecimals(line->AllocatedQty, 0, decimals_) > 0) current.PartlyAllocated = true;
      // Only waiting lines with a date before ServerDate count as past required, split by whether
      // the line is made.
      if (!l.ReqNull && required.value < ServerDate.value) {
        if (l.Made) ++current.MLinesPastReq;
        else ++current.PLinesPastReq;
      }
    }
    retain();
    // Earliest date first, then order number; orders without a date have 0 and so lead the list.
    std::stable_sort(summaries_.begin(), summaries_.end(), [](const TPickingManagerLine& a, const TPickingManagerLine& b) {
      if (a.EarliestReq.value != b.EarliestReq.value) return a.EarliestReq.value < b.EarliestReq.value;
      return a.JobNo < b.JobNo;
    });
    const std::string search = base::UpperCase(base::Trim(edtSearch->Text()));
    HasRows = false;
    for (const TPickingManagerLine& s : summaries_) {
      if (!Listed(s, search)) continue;
      dxMemMaster.Append();
      dxMemMaster.FieldByName("JOBNO").SetAsString(s.JobNo);
      dxMemMaster.FieldByName("JOBNAME").SetAsString(s.Description);
      // Left null for no date, which keeps the grid's handler from painting a zero date as late.
      if (s.EarliestReq.value != 0) dxMemMaster.FieldByName("EARLIEST_REQDATE").SetAsDateTime(s.EarliestReq);
      dxMemMaster.FieldByName("LINES_READY").SetAsInteger(s.LinesReady);
      dxMemMaster.FieldByName("LINES_NOT_READY").SetAsInteger(s.LinesNotReady);
      dxMemMaster.FieldByName("MLINES_PAST_REQ").SetAsInteger(s.MLinesPastReq);
      dxMemMaster.FieldByName("PLINES_PAST_REQ").SetAsInteger(s.PLinesPastReq);
      dxMemMaster.FieldByName("LINES_COMPLETE").SetAsInteger(s.LinesComplete);
      dxMemMaster.FieldByName("CUSTNAME").SetAsString(s.Customer);
      dxMemMaster.FieldByName("MATALLOC_IMG_IDX").SetAsInteger(s.StatusIndex());
      dxMemMaster.FieldByName("MATALLOC_IMG_TXT").SetAsString(s.Status());
      // Any non-null value would do: the draw handler tests for null and shows the column's own
      // picture.
      for (const TButtonCell& b : kButtonCells) dxMemMaster.FieldByName(b.field).SetAsInteger(1);
      dxMemMaster.Post();
      HasRows = true;
    }
    dxMemMaster.First();
    if (!selectJobNo.empty() && !dxMemMaster.Locate("JOBNO", base::Variant(selectJobNo))) dxMemMaster.First();
  } catch (...) {
    // Balances DisableControls on the failure path too, or the grid would stay cut off from the
    // table.
    dxMemMaster.EnableControls();
    throw;
  }
  dxMemMaster.EnableControls();
  for (const char* f : {"JOBNO", "JOBNAME", "CUSTNAME"}) gridMast_->BestFit(gridMast_->ColumnByFieldName(f));
}


void TfrmPickingManager::UpdateActions() {
  btnPickSO->SetEnabled(HasRows);
  btnOutput->SetEnabled(HasRows);
}

void TfrmPickingManager::FilterChanged() {
  if (loading_) return;
  Stale->SetStale(true);
}

void TfrmPickingManager::SearchChanged() {
  if (loading_) return;
  // Switching off and on restarts the 750 ms wait: keys at 0, 300 and 600 ms give one load at
  // about 1350 ms.
  timSearch->SetEnabled(false);
  timSearch->SetEnabled(true);
}

void TfrmPickingManager::actPickSOExecute() {
  const std::string jobNo = CurrentJobNo();
  if (!jobNo.empty()) coreui::TVyxFormLinker::ShowOrderPickingInMode(jobNo, 1);
}

void TfrmPickingManager::actRefreshExecute() { LoadList(CurrentJobNo()); }

void TfrmPickingManager::actOutputExecute() {
  if (!HasRows) return;
  base::TStringList excluded;
  for (const char* f : {"MATALLOC_IMG_IDX", "MATALLOC_BTN_IDX", "SO_INQUIRY_BTN_IDX", "PICK_TRANS_HIST_BTN_IDX",
                        "FAKE LAST COLUMN"})
    excluded.Add(f);
  // The text column stands in for the pictures in the output, and hides again whatever the output did.
  ui::TGridColumn* text = gridMast_->ColumnByFieldName("MATALLOC_IMG_TXT");
  text->SetVisible(true);
  try {
    coreui::TFrmGridOutput::Execute(gridMast_, "Picking Manager", &excluded);
  } catch (...) {
    text->SetVisible(false);
    throw;
  }
  text->SetVisible(false);
}

// Acts on the table's current row; a click on a column without a button does nothing.
void TfrmPickingManager::CellClick(const std::string& field) {
  const std::string jobNo = CurrentJobNo();
  if (base::Trim(jobNo).empty()) return;
  if (field == "MATALLOC_BTN_IDX") coreui::ShowOrderAllocation(jobNo);
  else if (field == "SO_INQUIRY_BTN_IDX") coreui::TVyxFormLinker::ShowSalesOrderInquiry(jobNo);
  else if (field == "PICK_TRANS_HIST_BTN_IDX") ShowPickHistory(jobNo);
}

// One history window serves all orders and is given a new number only when the order differs from
// the one it has.
void TfrmPickingManager::ShowPickHistory(const std::string& jobNo) {
  if (PickHistory->Number() != jobNo) {
    PickHistory->SetNumber(jobNo);
    PickHistory->SetCaption("Pick History for SO No. " + jobNo);
  }
  PickHistory->Show();
}

// Outside the button columns the hint stays empty, which also resets the cursor and turns hints
// off.
void TfrmPickingManager::GridMouseMove(int x, int y) {
  int row = -1;
  ui::TGridColumn* column = nullptr;
  std::string hint;
  if (gridMast_->CellAt(x, y, row, column) && column)
    for (const TButtonCell& b : kButtonCells)
      if (column->FieldName() == b.field) hint = b.hint;
  gridMast_->SetCursor(hint.empty() ? ui::crDefault : ui::crHandPoint);
  gridMast_->SetHint(hint);
  gridMast_->ShowHint = !hint.empty();
}

void TfrmPickingManager::FormActivate() {
  if (!ReloadOnActivate) return;
  LoadList(CurrentJobNo());
  // Cleared only after LoadList has returned, so a load that raises an error is tried again at the
  // next activation.
  ReloadOnActivate = false;
}

void TfrmPickingManager::DoClose(ui::TCloseAction& action) {
  coreui::TVyxForm::DoClose(action);
  TUserScreenSettings::SaveScreenSize(*this, usPickingManager);
  PickHistory->Clear();
  // A non-modal screen frees itself on closing; a modal one is left to whoever showed it.
  if (!IsModal()) action = ui::TCloseAction::caFree;
}

// An open screen is activated and no second one is made; a new one is loaded before it is shown.
void ShowPickingManager() {
  if (coreui::TVyxForm::ActivateInstance<TfrmPickingManager>()) return;
  auto* screen = coreui::TVyxForm::CreateSingleInstance<TfrmPickingManager>();
  screen->gridMast_->SetColor(core::TVyxUtils::ReadOnlyColor);
  coreui::TVyxUtils::ApplyGridColours(*screen->gridMast_);
  coreui::ApplyReadOnlyEditLook(*screen);
  screen->LoadList();
  screen->Show();
}

}  // namespace sales
