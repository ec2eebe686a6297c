/*
 * Lists the open sales order lines whose allocated supply arrives after the required date, one
 * list for job supply and one for purchased supply, and lets the planner move their expected ship
 * dates. A load runs the supply allocation, picks the latest late supply of an order line, sorts
 * the results in a tree and copies those that pass the filters into the in-memory table behind the
 * grid. Filter clicks only mark the list stale; a refresh applies them, and typing in the search
 * box starts one after a pause. Date changes go to JOBDETL at once, after which the shown rows are
 * edited, removed or reloaded to match. A window with two tabs hosts the panels of both lists and
 * loads a list when its tab becomes active.
 */
#include "areas/mrp/schedule/late_supply.h"

#include "areas/mrp/mrp_controls.h"

#include <cmath>
#include <tuple>
#include <vector>

#include "areas/mrp/calendar/rem_job_days_screens.h"
#include "areas/mrp/mrp_images.h"
#include "areas/mrp/schedule/inquiry_rows.h"
#include "areas/mrp/schedule/supply_alloc.h"
#include "areas/sales/user_screen_settings.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/containers/red_black_tree.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/timer.h"

namespace mrp {

namespace {

using db::TFieldType;

// Both ends are cut to whole days before subtracting, so the time of day does not count: from
// 100.9 to 101.1 is 1 day, though only 0.2 apart. The result is negative when the second date is
// the earlier one.
int WholeDays(base::TDateTime from, base::TDateTime to) {
  return static_cast<int>(std::floor(to.value) - std::floor(from.value));
}

// Most days late first, then by order, line and line id.
int CompareLateLines(const core::TObject* a, const core::TObject* b) {
  // The casts are unchecked, so nothing but TSOSchedLateLine may be put into a tree that uses this
  // comparison.
  const auto& x = *static_cast<const TSOSchedLateLine*>(a);
  const auto& y = *static_cast<const TSOSchedLateLine*>(b);
  // The sign is turned round here for a descending order: 12 days late against 3 gives -1 and
  // comes first. The keys below ascend.
  if (x.DaysPastReq != y.DaysPastReq) return x.DaysPastReq > y.DaysPastReq ? -1 : 1;
  if (x.SONo != y.SONo) return x.SONo < y.SONo ? -1 : 1;
  if (x.SortNo != y.SortNo) return x.SortNo < y.SortNo ? -1 : 1;
  // The line id settles the order of two lines that share an order number and a line number; 0 is
  // left for entries alike in all four keys.
  if (x.JobDetNo != y.JobDetNo) return x.JobDetNo < y.JobDetNo ? -1 : 1;
  return 0;
}

// Only the text is upper-cased here, so the caller must pass the search already in upper case. An
// empty search would match everything, which is why LoadList tests for it first.
bool Contains(const std::string& text, const std::string& upperSearch) {
  return base::UpperCase(text).find(upperSearch) != std::string::npos;
}

}  // namespace

TfrmSOScheduleLateSupplyList::TfrmSOScheduleLateSupplyList(ui::TComponent* owner, bool purchased)
    : coreui::TVyxForm(owner), purchased_(purchased) {
  SetName(purchased ? "frmSOScheduleLatePOSupply" : "frmSOScheduleLateJobSupply");
  SetCaption(purchased ? "SO Schedule - Late PO Supply" : "SO Schedule - Late Job Supply");
  SetBounds(0, 0, 1200, 600);
  decimals_ = core::LoadDecimalSettings().GetInvQtyDecimals();
  // Read once while the screen is built; a reload does not renew it. The drawing code compares
  // scheduled dates with it.
  Today = core::GetServerDate();
  pnlMain = coreui::MakePanel(this, this, "pnlMain", ui::TAlign::alClient, 0);
  auto* top = coreui::MakePanel(this, pnlMain, "pnlTop", ui::TAlign::alTop, 36);
  int left = 8;
  // Places the buttons from left to right: each takes 90 and leaves a gap of 6. After the six
  // buttons left is 8 + 6 * 96 = 584, from which the search label (592) and box (642) follow.
  auto button = [&](const char* name, const char* caption, const char* hint) {
    ui::TButton* b = coreui::MakeButton(this, top, name, caption, hint, left, 6, 90);
    left += 96;
    return b;
  };
  btnRefresh = button("btnRefresh", "&Refresh", "Refresh the data in the list (Alt-R)");
  btnMassUpdate = button("btnMassUpdate", "&Mass Update",
                         "Set Exoected Ship date = Job Finish date for all lines whereExpected Ship < Job Finish (Alt-M)");
  btnOutput = button("btnOutput", "&Output", "Output the list (Alt-O)");
  btnCollapse = button("btnCollapse", "Colla&pse", "Collapse all groups (Alt-P)");
  btnExpand = button("btnExpand", "&Expand", "Expand all groups (Alt-E)");
  btnClose = button("btnClose", "&Close", "Close this screen (Alt-C)");
  coreui::MakeLabel(this, top, "lblSearch", "Search", left + 8, 10, 48);
  edtSearch = shell::PlaceControl<ui::TButtonEdit>(this, top, "edtSearch", left + 58, 7, 200, 22);
  edtSearch->SetHint("Search");
  edtSearch->ClearButtons();
  edtSearch->AddButton({"X", ui::TEditButtonKind::bkText, true, true, "Clear", -1});
  tmrSearch = new ui::TTimer(this);
  tmrSearch->SetInterval(750);
  tmrSearch->SetEnabled(false);
  // The timer switches itself off before loading, so one pause in typing gives one load and not
  // another every 750 ms.
  tmrSearch->OnTimer = [this](ui::TComponent*) {
    tmrSearch->SetEnabled(false);
    RefreshClick();
  };
  // Switching the timer off and on starts its 750 ms anew with each keystroke, so the list loads
  // only once the typing has paused. Changes made by the code itself while Loading is set start
  // nothing.
  edtSearch->OnChange = [this](ui::TComponent*) {
    if (Loading) return;
    tmrSearch->SetEnabled(false);
    tmrSearch->SetEnabled(true);
  };
  // Loading is held while the text is cleared so that OnChange does not start the timer; the list
  // is reloaded directly instead.
  edtSearch->OnButtonClick = [this](ui::TComponent*, int) {
    Loading = true;
    edtSearch->SetText("");
    Loading = false;
    RefreshClick();
  };
  btnRefresh->OnClick = [this](ui::TComponent*) { RefreshClick(); };
  btnMassUpdate->OnClick = [this](ui::TComponent*) { MassUpdateClick(); };
  btnOutput->OnClick = [this](ui::TComponent*) { OutputClick(); };
  btnCollapse->OnClick = [this](ui::TComponent*) { grdLines->FullCollapse(); };
  btnExpand->OnClick = [this](ui::TComponent*) { grdLines->FullExpand(); };
  // The list's panel sits inside the window that owns the list, so it is the owner that has to
  // close. With an owner that is not a form the button does nothing.
  btnClose->OnClick = [this](ui::TComponent*) {
    if (auto* window = dynamic_cast<ui::TForm*>(Owner())) window->Close();
  };

  auto* bottom = coreui::MakePanel(this, pnlMain, "pnlFilters", ui::TAlign::alBottom, 70);
  left = 8;
  auto group = [&](const char* name, const char* caption, int width) {
    auto* g = shell::PlaceControl<ui::TGroupBox>(this, bottom, name, left, 4, width, 44);
    g->SetCaption(caption);
    left += width + 8;
    return g;
  };
  // The initial tick is set before OnClick is attached: FilterChanged uses Stale, which is created
  // only further down.
  auto box = [&](ui::TGroupBox* g, const char* name, const char* caption, int x, int width, bool checked) {
    auto* c = shell::PlaceControl<ui::TCheckBox>(this, g, name, x, 18, width, 20);
    c->SetCaption(caption);
    c->SetChecked(checked);
    c->OnClick = [this](ui::TComponent*) { FilterChanged(); };
    return c;
  };
  // The two status boxes exist only in the job list, so code that reads them must test purchased_
  // first, as Passes and LoadList do.
  if (!purchased) {
    ui::TGroupBox* status = group("grpJobStatus", "Job Status", 170);
    chkReleased = box(status, "chkReleased", "Released", 8, 80, true);
    chkNew = box(status, "chkNew", "New", 96, 60, false);
  }
  ui::TGroupBox* policy = group("grpOrderPolicy", "Order Policy", 190);
  chkToOrder = box(policy, "chkToOrder", "To Order", 8, 80, true);
  chkStocking = box(policy, "chkStocking", "Stocking", 96, 80, true);
  ui::TGroupBox* late = group("grpLateOnly", purchased ? "Earliest Receipt > Expected Ship" : "Earliest Finish > Expected Ship", 470);
  chkLateOnly = box(late, "chkLateOnly",
                    purchased ? "Only show lines having Earliest Receipt date later than Expected Ship date"
                              : "Only show lines having Earliest Finish date later than Expected Ship date",
                    8, 450, false);
  lblStatus = coreui::MakeLabel(this, bottom, "lblStatus", "", 8, 50, 500);
  // The mark is given the refresh button and the status label, so both must exist by now.
  Stale = std::make_unique<coreui::TStaleListMark>(this, btnRefresh, lblStatus, TMrpImages::RefreshPictures());

  dsLines.SetDataSet(&memLines_);
  grdLines = ui::Create<ui::TDBGrid>(this);
  grdLines->SetName("grdLines");
  grdLines->SetParent(pnlMain);
  grdLines->SetAlign(ui::TAlign::alClient);
  grdLines->KeyFieldName = "JOBDETNO";
  grdLines->ShowGroupPanel = true;
  grdLines->SetDataSource(&dsLines);
  // The field of the schedule link differs between the two lists. The same name must be used for
  // the column, its picture, the fill in LoadList and the test in CellClick.
  const char* link = purchased ? "POSCHEDULE_IDX" : "JOBSCHEDULE_IDX";
  // JOBDETNO and POLINEUNIQUE carry no caption: they are keys, used to write dates, to find a row
  // again and to open the PO schedule.
  DefineRows(memLines_, *grdLines,
             {{"SONO", "SO No", TFieldType::ftString, 10},
              {"SOINQUIRY_IDX", " ", TFieldType::ftInteger, 0},
              {"SORTNO", "Line No", TFieldType::ftFloat, 0},
              {"ITEMCODE", "Item ID", TFieldType::ftString, 30},
              {"STOCKSTATUS_IDX", " ", TFieldType::ftInteger, 0},
              {"DESCRIPT", "Description", TFieldType::ftString, 100},
              {"REMQTY", "Rem Qty", TFieldType::ftFloat, 0},
              {"UOM", "UM", TFieldType::ftString, 10},
              {"REQDATE", "SO Req Date", TFieldType::ftDate, 0},
              {"SUPPLYNO", purchased ? "PO No" : "Job No", TFieldType::ftString, 20},
              {link, " ", TFieldType::ftInteger, 0},
              {"SUPPLYSTATUS", "Job Status", TFieldType::ftString, 10},
              {"SCHEDDATE", purchased ? "Expected Receipt" : "Job Finish", TFieldType::ftDate, 0},
              {"EARLIEST", purchased ? "Earliest Receipt" : "Earliest Finish", TFieldType::ftDate, 0},
              {"DAYSPASTREQ", "Days Past Req", TFieldType::ftInteger, 0},
              {"EXPECTEDSHIP", "Expected Ship", TFieldType::ftDate, 0},
              {"CUSTNAME", "Customer", TFieldType::ftString, 50},
              {"SUPPNAME", "Supplier", TFieldType::ftString, 50},
              {"CUSTPONO", "Cust PO No", TFieldType::ftString, 30},
              {"ORDERPOLICY", "Order Policy", TFieldType::ftString, 20},
              {"JOBDETNO", nullptr, TFieldType::ftFloat, 0},
              {"POLINEUNIQUE", nullptr, TFieldType::ftFloat, 0}});
  grdLines->ColumnByFieldName("SUPPLYSTATUS")->SetVisible(!purchased);
  grdLines->ColumnByFieldName("SUPPNAME")->SetVisible(purchased);
  grdLines->Bands(0).Caption = Caption();
  // The grid as a whole is editable while its columns are read-only; an expected ship date is
  // changed through the button in its cell, which leads to ChangeExpectedShip.
  grdLines->ReadOnly = false;
  for (int i = 0; i < grdLines->ColumnCount(); ++i) grdLines->Columns(i)->ReadOnly = true;
  // A picture column is titled with what its click opens, so that a person knows it before clicking.
  struct TLinkColumn {
    const char* field;
    TMrpImage image;
    const char* caption;
  };
  for (const TLinkColumn& c : {TLinkColumn{"SOINQUIRY_IDX", TMrpImage::Review, "SO Inquiry"},
                               TLinkColumn{"STOCKSTATUS_IDX", TMrpImage::StockStatus, "Stock Status"},
                               TLinkColumn{link, TMrpImage::Dependencies, purchased ? "PO Schedule" : "Job Schedule"}}) {
    ui::TGridColumn* column = grdLines->ColumnByFieldName(c.field);
    column->SetCaption(c.caption);
    column->SetWidth(84);
    // The picture index is copied into the handler, because c is gone after the loop while the
    // column keeps the handler.
    ShowImageColumn(column, [picture = TMrpImages::Index(c.image)](int) { return picture; });
  }
  ui::TGridColumn* ship = grdLines->ColumnByFieldName("EXPECTEDSHIP");
  ship->Buttons = {ui::TEditButton{"", ui::TEditButtonKind::bkDown, true, true, "", -1}};
  ship->OnButtonClick = [this](ui::TGridColumn&, int) { OpenChangeDate(); };
  grdLines->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    const std::string field = info.Column->FieldName();
    // Expected Ship keeps its normal colour as the one column whose value can be changed here;
    // highlighted cells keep theirs as well.
    if (field != "EXPECTEDSHIP" && !Highlighted(info)) info.Color = core::TVyxUtils::ReadOnlyColor;
    // The comparison is with the start of Today, so a supply scheduled for today is not red,
    // whatever its time, while one of yesterday is.
    if (field == "SCHEDDATE" && !info.Value.IsNull() && info.Value.AsDateTime().value < base::DateOf(Today).value)
      info.FontColor = ui::clRed;
    const base::Variant earliest = info.ValueOf("EARLIEST");
    // An expected ship date before the earliest supply date cannot be met by that supply and is
    // shown in red. With either date blank there is nothing to compare.
    if (field == "EXPECTEDSHIP" && !info.Value.IsNull() && !earliest.IsNull() &&
        info.Value.AsDateTime().value < earliest.AsDateTime().value)
      info.FontColor = ui::clRed;
  };
  grdLines->OnClick = [this](ui::TComponent*) {
    if (ui::TGridColumn* column = grdLines->FocusedColumn()) CellClick(column->FieldName());
  };
  UpdateButtons();
}

TfrmSOScheduleLateSupplyList::~TfrmSOScheduleLateSupplyList() = default;

// Decides whether a loaded line gets into the grid, from the boxes as they stand at the time of
// the load. An order policy of 0 is To Order and any other value is Stocking.
bool TfrmSOScheduleLateSupplyList::Passes(const TSOSchedLateLine& line) const {
  if (!(line.OrderPolicy == 0 ? chkToOrder->Checked() : chkStocking->Checked())) return false;
  if (!purchased_) {
    // CLOSED goes with the Released box. A status other than RELEASED, CLOSED and NEW passes
    // whatever the two boxes say.
    if ((line.SupplyStatus == "RELEASED" || line.SupplyStatus == "CLOSED") && !chkReleased->Checked()) return false;
    if (line.SupplyStatus == "NEW" && !chkNew->Checked()) return false;
  }
  // Equal dates do not count as late, so a supply on the expected ship date is filtered out. A
  // line with no expected ship date holds 0 there and passes for any real supply date.
  if (chkLateOnly->Checked() && !(line.SupplyDate.value > line.ExpectedShip.value)) return false;
  return true;
}

void TfrmSOScheduleLateSupplyList::RefreshClick() { LoadList(); }

// Gathers and sorts everything first and only then replaces the rows, so a failed load leaves the
// old list in the grid. The early returns for missing filters also leave the rows and the stale
// mark as they were.
void TfrmSOScheduleLateSupplyList::LoadList() {
  if (!purchased_ && !chkReleased->Checked() && !chkNew->Checked()) {
    ui::MessageDlg("Please choose at least one Job Status filter.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  if (!chkToOrder->Checked() && !chkStocking->Checked()) {
    ui::MessageDlg("Please choose at least one Order Policy filter.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  ++LoadCount;
  Loading = true;
  // The current line is remembered by its key, since the table is emptied and refilled below and
  // the order may change.
  const base::Variant current = memLines_.IsEmpty() ? base::Variant::Null() : memLines_.FieldByName("JOBDETNO").Value();
  const std::string search = base::UpperCase(base::Trim(edtSearch->Text()));
  core::TRedBlackTree tree(true, CompareLateLines);
  // A line open by more than 1 (and less than 10^9, where the rounding cannot overflow) is open at any of 0 to
  // 9 decimals: only the others need the rounding and comparing procedures per row.
  const std::string remaining = "jd.QTY - coalesce(jd.ACTQTY, 0)";
  // With decimals outside 0 to 9 this stays empty and every row goes through the procedures. The
  // trailing "or" joins it to that test in the statement, so it must be kept with the condition.
  const std::string plainlyOpen =
      decimals_ >= 0 && decimals_ <= 9 ? remaining + " > 1 and " + remaining + " < 1000000000 or " : "";
  try {
    // The demand and supply pointers used in the row loop point into this object, so it has to
    // live until the loop is done.
    TSupplyAllocByDemandLine alloc;
    alloc.Allocate(purchased_ ? 1 : 0, "");
    // Only a line that some supply went to can be late: when those are few, a few among years of orders, the
    // open orders' lines are read by them alone; a pass over every open line looks up each one's item.
    std::vector<double> supplied;
    for (alloc.Lines().First(); !alloc.Lines().Eof(); alloc.Lines().Next()) {
      const auto* line = alloc.Lines().CurrentAs<TSupplyAllocDemandLine>();
      if (line->Supplies.Count() > 0) supplied.push_back(line->DemandLineUnique);
    }
    constexpr size_t kFewLines = 1000;  // the engine takes at most 1,500 values in a list
    // With 1000 supplied lines they are named in the statement; with 1001 it reads all open order
    // lines instead. Both ways end in the same list, because a line without supply finds no late
    // one below and is dropped.
    const bool few = supplied.size() <= kFewLines;
    // With no supplied line there can be no late one, and an empty "in ()" list would not be valid
    // SQL.
    if (!supplied.empty()) {
      // The plans name table aliases and indexes, so a change to the joins, the aliases or those
      // indexes must be carried into both, or the statement will fail. The policy, search and
      // lateness tests are made in the loop, not here.
      auto q = core::OpenRoutineQuery(
          "select j.JOBNO, jd.SORTNO, jd.REFID ITEMCODE, jd.DESCRIPT, "
          "(select D_RESULT from ROUND_NUM(jd.QTY - coalesce(jd.ACTQTY, 0), :DECIMALS)) REMQTY, jd.UNIT UOM, "
          "jd.REQDATE, jd.JOBDETL_EXPECTED_SHIP_DATE, j.SCUSTNAME CUSTNAME, jd.JOBDETNO, j.PONUMBER, "
          "i.ITEM_ORDERPOLICY from JOBDETL jd join JOBS j on j.JOBNO = jd.JOBNO and j.JOBSTATS in ('ORDERED', "
          "'INVOICED') join JOBTYPE jt on jt.JOBTYPE = j.JOBTYPE join ITEM i on i.ITEMCODE = jd.REFID where " +
          (few ? "jd.JOBDETNO in (" + core::JoinFloatLiterals(supplied) + ") and " : std::string()) +
          "jt.CLASSGROUP = 'Sales Orders' and j.JOBSTATS in ('ORDERED', 'INVOICED') and jd.LINETYPE = 'Stock' and "
          "i.MORP = :MORP and (" + plainlyOpen + "(select COMPARE_RESULT from COMPARE_DOUBLES((select D_RESULT from "
          "ROUND_NUM(jd.QTY - coalesce(jd.ACTQTY, 0), :DECIMALS)), 0, :DECIMALS)) = 1) " +
          // By their keys, or from the open orders: led by the made (or bought) items, the engine would walk
          // every line of every job of years past (2.5 s against 0.24 s on a company of five years).
          (few ? "plan join (jd index (PK_JOBDETL), j index (JOBNOUNIQUE), jt index (JOBTYPE0), i index (IDX_PK_ITEM))"
               : "plan join (j index (JOBSTATUS, JOBSTATUS), jt index (JOBTYPE0), jd index (DJOBNUMBER), "
                 "i index (IDX_PK_ITEM))"),
          {{"DECIMALS", base::Variant(decimals_)}, {"MORP", base::Variant(std::string(purchased_ ? "P" : "M"))}});
      for (; !q->Eof(); q->Next()) {
        const int policy = q->FieldByName("ITEM_ORDERPOLICY").AsInteger();
        // The policy is tested before the supplies are searched, to spare the work for lines that
        // Passes would drop anyway.
        if (!(policy == 0 ? chkToOrder->Checked() : chkStocking->Checked())) continue;
        TSupplyAllocDemandLine* demand = alloc.FindDemandLine(q->FieldByName("JOBDETNO").AsFloat());
        // The statement and the allocation are separate reads, so a line the allocation does not
        // hold is skipped.
        if (!demand) continue;
        const base::TDateTime required = q->FieldByName("REQDATE").AsDateTime();
        const TSupplyAllocDemandLineData* chosen = nullptr;
        int days = 0;
        for (int i = 0; i < demand->Supplies.Count(); ++i) {
          const TSupplyAllocDemandLineData& s = *demand->Supplies[i];
          const int d = WholeDays(required, s.SupplyDate);
          // Keeps the latest of the late supplies; of two equally late, the one further on in
          // Supplies wins. Required on the 10th with supplies on the 8th, 12th and 15th gives -2,
          // 2 and 5 days, so the 15th is chosen with 5.
          if (d > 0 && d >= days) chosen = &s, days = d;
        }
        // A line whose supplies all arrive by the required day is not late and stays off the list.
        if (!chosen) continue;
        auto line = std::make_unique<TSOSchedLateLine>();
        line->SONo = q->FieldByName("JOBNO").AsString();
        line->SortNo = q->FieldByName("SORTNO").AsFloat();
        line->ItemCode = q->FieldByName("ITEMCODE").AsString();
        line->Descript = q->FieldByName("DESCRIPT").AsString();
        line->RemQty = q->FieldByName("REMQTY").AsFloat();
        line->UOM = q->FieldByName("UOM").AsString();
        line->ReqDate = required;
        line->ExpectedShip = q->FieldByName("JOBDETL_EXPECTED_SHIP_DATE").AsDateTime();
        line->CustName = q->FieldByName("CUSTNAME").AsString();
        line->JobDetNo = q->FieldByName("JOBDETNO").AsFloat();
        line->CustPONo = q->FieldByName("PONUMBER").AsString();
        line->OrderPolicy = policy;
        line->SupplyRef = chosen->HeaderRef;
        line->SupplyStatus = chosen->Status;
        // SupplyDate is the date lateness is measured by and shows as the earliest finish or
        // receipt; SchedDate is the scheduled one and shows as Job Finish or Expected Receipt.
        line->SupplyDate = chosen->SupplyDate;
        line->SchedDate = chosen->SchedSupplyDate;
        line->DaysPastReq = days;
        line->SuppName = chosen->SuppName;
        line->POLineUnique = chosen->SupplyLineUnique;
        // The search is applied during the load, so a changed text needs a new load to take
        // effect. The supplier is searched only in the purchased list, the one that shows that
        // column.
        if (!search.empty() &&
            !(Contains(line->SONo, search) || Contains(line->SupplyRef, search) || Contains(line->ItemCode, search) ||
              Contains(line->Descript, search) || Contains(line->CustName, search) ||
              (purchased_ && Contains(line->SuppName, search)) || Contains(line->CustPONo, search)))
          continue;
        // The pointer is handed over only now, so a line rejected by the search is freed by its
        // unique_ptr.
        tree.Add(line.release());
      }
    }
  } catch (const std::exception& e) {
    // Loading must be cleared before raising, or later filter clicks and typing would be ignored.
    Loading = false;
    throw core::EVyxError("An error occurred while loading SOs.\r\n" + std::string(e.what()));
  }
  // The grid is detached from the table during the refill, so that it does not follow every
  // appended row.
  memLines_.DisableControls();
  memLines_.EmptyTable();
  // A date of 0 stands for no date and is stored as null; the drawing code and the mass update
  // rely on IsNull to recognise it.
  auto date = [](db::TField& f, base::TDateTime d) { d.value == 0 ? f.Clear() : f.SetAsDateTime(d); };
  for (tree.First(); !tree.Eof(); tree.Next()) {
    const TSOSchedLateLine& l = *tree.CurrentAs<TSOSchedLateLine>();
    // Lines arrive in tree order, most days late first, and the filters only leave some out, so
    // the rows need no further sorting.
    if (!Passes(l)) continue;
    memLines_.Append();
    memLines_.FieldByName("SONO").SetAsString(l.SONo);
    memLines_.FieldByName("SORTNO").SetAsFloat(l.SortNo);
    memLines_.FieldByName("ITEMCODE").SetAsString(l.ItemCode);
    memLines_.FieldByName("DESCRIPT").SetAsString(l.Descript);
    memLines_.FieldByName("REMQTY").SetAsFloat(l.RemQty);
    memLines_.FieldByName("UOM").SetAsString(l.UOM);
    date(memLines_.FieldByName("REQDATE"), l.ReqDate);
    memLines_.FieldByName("SUPPLYNO").SetAsString(l.SupplyRef);
    memLines_.FieldByName("SUPPLYSTATUS").SetAsString(l.SupplyStatus);
    date(memLines_.FieldByName("SCHEDDATE"), l.SchedDate);
    date(memLines_.FieldByName("EARLIEST"), l.SupplyDate);
    memLines_.FieldByName("DAYSPASTREQ").SetAsInteger(l.DaysPastReq);
    date(memLines_.FieldByName("EXPECTEDSHIP"), l.ExpectedShip);
    memLines_.FieldByName("CUSTNAME").SetAsString(l.CustName);
    memLines_.FieldByName("SUPPNAME").SetAsString(l.SuppName);
    memLines_.FieldByName("CUSTPONO").SetAsString(l.CustPONo);
    memLines_.FieldByName("ORDERPOLICY").SetAsString(l.OrderPolicy != 0 ? "Stocking" : "To Order");
    memLines_.FieldByName("JOBDETNO").SetAsFloat(l.JobDetNo);
    memLines_.FieldByName("POLINEUNIQUE").SetAsFloat(l.POLineUnique);
    for (const char* link : {"SOINQUIRY_IDX", "STOCKSTATUS_IDX", purchased_ ? "POSCHEDULE_IDX" : "JOBSCHEDULE_IDX"})
      memLines_.FieldByName(link).SetAsInteger(1);
    memLines_.Post();
  }
  // Goes back to the line that was current before the load, or to the first row when that line is
  // no longer listed or there was none.
  if (!memLines_.IsEmpty() && !(!current.IsNull() && memLines_.Locate("JOBDETNO", current))) memLines_.First();
  memLines_.EnableControls();
  for (const char* f : {"SONO", "ITEMCODE", "DESCRIPT", "SUPPLYNO", "SUPPLYSTATUS", "SUPPNAME", "CUSTNAME", "CUSTPONO",
                        "ORDERPOLICY", "EARLIEST", "SCHEDDATE"})
    if (grdLines->ColumnByFieldName(f)->Visible()) grdLines->BestFit(grdLines->ColumnByFieldName(f));
  // The mark is cleared only here, after a complete load, so a refused or failed one leaves the
  // list marked as it was.
  Stale->SetStale(false);
  Loading = false;
  UpdateButtons();
}

// A click on a filter does not touch the rows; it only marks them stale until the next load. It is
// ignored while Loading is set, which MassUpdateClick uses when it unticks a box itself.
void TfrmSOScheduleLateSupplyList::FilterChanged() {
  if (Loading) return;
  Stale->SetStale(true);
}

void TfrmSOScheduleLateSupplyList::UpdateButtons() {
  const bool rows = !memLines_.IsEmpty();
  btnMassUpdate->SetEnabled(rows);
  btnOutput->SetEnabled(rows);
  bool grouped = false;
  // A column with a GroupIndex of 0 or more counts as grouped; without one there is nothing to
  // collapse or expand.
  for (int i = 0; i < grdLines->ColumnCount(); ++i) grouped = grouped || grdLines->Columns(i)->GroupIndex() >= 0;
  btnCollapse->SetEnabled(rows && grouped);
  btnExpand->SetEnabled(rows && grouped);
}

// Changes the database only, for the one order line with this key. The caller has to bring the row
// in memLines_ into step.
void TfrmSOScheduleLateSupplyList::WriteExpectedShip(double jobDetNo, base::TDateTime date) {
  core::ExecRoutineSql("update JOBDETL set JOBDETL_EXPECTED_SHIP_DATE = :EXPECTEDSHIP where JOBDETNO = :JOBDETNO",
                       {{"EXPECTEDSHIP", base::Variant(date)}, {"JOBDETNO", base::Variant(jobDetNo)}});
}

// Offers the date chooser for the current row; the chosen date comes back through
// ChangeExpectedShip, which acts on the row current at that moment.
void TfrmSOScheduleLateSupplyList::OpenChangeDate() {
  if (memLines_.IsEmpty()) return;
  ShowChangeDate(grdLines->ColumnByFieldName("EXPECTEDSHIP"),
                 "Change Expected Ship for " + memLines_.FieldByName("SONO").AsString(),
                 [this](ui::TGridColumn*, base::TDateTime date) { ChangeExpectedShip(date); }, this);
}

void TfrmSOScheduleLateSupplyList::ChangeExpectedShip(base::TDateTime date) {
  if (memLines_.IsEmpty()) return;
  // A date of 0 means that none was chosen: the chooser opens again, and the stored date is not
  // blanked.
  if (date.value == 0) {
    OpenChangeDate();
    return;
  }
  const base::TDateTime day = base::DateOf(date);
  // The database is written before the row is touched, so if the write raises, the grid still
  // shows the old date.
  WriteExpectedShip(memLines_.FieldByName("JOBDETNO").AsFloat(), day);
  const db::TField& earliest = memLines_.FieldByName("EARLIEST");
  // With the late-only filter on, a line whose new date reaches the earliest supply day no longer
  // belongs in the list. With an earliest of the 14th at 15:00, choosing the 14th removes the row,
  // since both are compared as whole days.
  if (chkLateOnly->Checked() && !earliest.IsNull() && day.value >= base::DateOf(earliest.AsDateTime()).value) {
    memLines_.Delete();
  } else {
    memLines_.Edit();
    memLines_.FieldByName("EXPECTEDSHIP").SetAsDateTime(day);
    memLines_.Post();
  }
  UpdateButtons();
}

// Works on the rows in the grid, not on all late lines, so what the search and filters left out
// keeps its date.
void TfrmSOScheduleLateSupplyList::MassUpdateClick() {
  if (memLines_.IsEmpty()) return;
  const std::string earliest = EarliestCaption();
  if (ui::MessageDlg("This sets the Expected Ship date equal to the " + earliest +
                         "\r\ndate for all visible lines whose current Expected Ship date is\r\nless than " + earliest +
                         " date.\r\n\r\nDo you wish to proceed?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  // Noted before the box is unticked further down, as both the reload and the closing message
  // depend on it.
  const bool filtered = chkLateOnly->Checked();
  const base::Variant current = memLines_.FieldByName("JOBDETNO").Value();
  int count = 0;
  memLines_.DisableControls();
  for (memLines_.First(); !memLines_.Eof(); memLines_.Next()) {
    const db::TField& first = memLines_.FieldByName("EARLIEST");
    const db::TField& ship = memLines_.FieldByName("EXPECTEDSHIP");
    // A blank expected ship date is filled as well, while a row without an earliest date is
    // skipped. With an earliest of the 10th, a ship date of the 3rd moves to the 10th and one of
    // the 12th stays.
    if (first.IsNull() || !(ship.IsNull() || ship.AsDateTime().value < first.AsDateTime().value)) continue;
    const base::TDateTime day = base::DateOf(first.AsDateTime());
    WriteExpectedShip(memLines_.FieldByName("JOBDETNO").AsFloat(), day);
    ++count;
    // With the filter on, the rows are not edited here, because the whole list is loaded again
    // after the loop.
    if (!filtered) {
      memLines_.Edit();
      memLines_.FieldByName("EXPECTEDSHIP").SetAsDateTime(day);
      memLines_.Post();
    }
  }
  memLines_.EnableControls();
  if (filtered) {
    // The updated lines would no longer pass the late-only filter and would vanish, so the filter
    // is taken off before the reload. Loading keeps the untick from marking the list stale.
    Loading = true;
    chkLateOnly->SetChecked(false);
    Loading = false;
    LoadList();
  } else {
    // The loop has moved the table to its end, so the row the planner was on is made current
    // again.
    memLines_.Locate("JOBDETNO", current);
  }
  std::string message = std::to_string(count) + " records updated.";
  if (filtered) message += "\r\n\r\nRemoving the " + earliest + " > Expected Ship filter.";
  ui::MessageDlg(message, ui::TMsgDlgType::mtInformation, ui::mbOK);
}

void TfrmSOScheduleLateSupplyList::OutputClick() {
  if (purchased_)
    OutputVisibleColumns(*grdLines, grdLines->Bands(0).Caption,
                         {"STOCKSTATUS_IDX", "SOINQUIRY_IDX", "POSCHEDULE_IDX", "POLINEUNIQUE", "JOBDETNO"});
  else
    OutputVisibleColumns(*grdLines, grdLines->Bands(0).Caption,
                         {"STOCKSTATUS_IDX", "JOBDETNO", "SOINQUIRY_IDX", "JOBSCHEDULE_IDX"});
}

void TfrmSOScheduleLateSupplyList::CellClick(const std::string& field) {
  if (memLines_.IsEmpty()) return;
  // A blank order number in the purchased list, or a blank job number in the job list, stops every
  // link of the row.
  const std::string key = memLines_.FieldByName(purchased_ ? "SONO" : "SUPPLYNO").AsString();
  if (base::Trim(key).empty()) return;
  using L = coreui::TVyxFormLinker;
  // The grid reports clicks on any column, and those that are not link columns fall through
  // without effect. The PO schedule is opened by the key of the PO line, not by the PO number
  // shown.
  if (field == "STOCKSTATUS_IDX")
    L::ShowStockStatus(memLines_.FieldByName("ITEMCODE").AsString(), 2, 0, memLines_.FieldByName("JOBDETNO").AsFloat());
  else if (field == "SOINQUIRY_IDX")
    L::ShowSalesOrderInquiry(memLines_.FieldByName("SONO").AsString());
  else if (field == "JOBSCHEDULE_IDX")
    L::ShowJobSchedule(memLines_.FieldByName("SUPPLYNO").AsString());
  else if (field == "POSCHEDULE_IDX")
    L::ShowPOSchedule(memLines_.FieldByName("POLINEUNIQUE").AsFloat());
}

TfrmSOScheduleLateSupply::TfrmSOScheduleLateSupply(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmSOScheduleLateSupply");
  SetCaption("Late Supply");
  SetBounds(0, 0, 1220, 680);
  pcMain = coreui::MakePageControl(this, this, "pcMain");
  tsJobs = pcMain->AddPage("Jobs", "tsJobs");
  tsPOs = pcMain->AddPage("POs", "tsPOs");
  lblLoadingJobs = coreui::MakeLabel(this, tsJobs, "lblLoadingJobs", "Loading Late Jobs Supply...", 20, 20, 300);
  lblLoadingPOs = coreui::MakeLabel(this, tsPOs, "lblLoadingPOs", "Loading Late PO Supply...", 20, 20, 300);
  lblLoadingJobs->SetVisible(false);
  lblLoadingPOs->SetVisible(false);
  // The window owns both lists, and through that ownership their Close buttons find the form to
  // close.
  JobList = ui::Create<TfrmSOScheduleLateJobSupply>(this);
  POList = ui::Create<TfrmSOScheduleLatePOSupply>(this);
  // Only the main panel of a list moves onto its tab; the list form itself stays behind as the
  // holder of the controls, table and handlers.
  for (auto [list, sheet] : {std::pair<TfrmSOScheduleLateSupplyList*, ui::TTabSheet*>{JobList, tsJobs},
                             std::pair<TfrmSOScheduleLateSupplyList*, ui::TTabSheet*>{POList, tsPOs}})
    list->pnlMain->SetParent(sheet);
  pcMain->SetActivePage(tsJobs);
  // Attached after the first page is set, so building the window loads nothing; ShowLateSupply
  // starts the first load once the window is visible.
  pcMain->OnChange = [this](ui::TComponent*) { TabChanged(); };
  sales::TUserScreenSettings::LoadScreenSize(*this, sales::usLateSupply);
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    sales::TUserScreenSettings::SaveScreenSize(*this, sales::usLateSupply);
    // Closing destroys the window, and the two lists it owns go with it, so the next opening
    // starts afresh.
    action = ui::TCloseAction::caFree;
  };
}

TfrmSOScheduleLateSupply* TfrmSOScheduleLateSupply::Instance() { return FindInstance<TfrmSOScheduleLateSupply>(); }

void TfrmSOScheduleLateSupply::LoadActiveTab() {
  TfrmSOScheduleLateSupplyList* list = pcMain->ActivePage() == tsPOs ? static_cast<TfrmSOScheduleLateSupplyList*>(POList)
                                                                      : JobList;
  ui::TLabel* loading = list == JobList ? lblLoadingJobs : lblLoadingPOs;
  list->pnlMain->SetVisible(false);  // the tab shows its loading text meanwhile
  loading->SetVisible(true);
  // Lets the window paint the loading text before the load occupies the thread.
  ui::Application().ProcessMessages();
  // Puts the panel back in place of the loading text. It runs after a failure too, before the
  // error is passed on, so the tab does not stay stuck on that text.
  auto done = [&] {
    loading->SetVisible(false);
    list->pnlMain->SetVisible(true);
  };
  try {
    list->LoadList();
  } catch (...) {
    done();
    throw;
  }
  done();
}

// A list is loaded each time its tab is chosen, even when it was loaded before.
void TfrmSOScheduleLateSupply::TabChanged() { LoadActiveTab(); }

// A window already open is only brought forward, with its rows as they are. A new one is shown
// before loading, so that its loading text can be seen.
void ShowLateSupply() {
  if (coreui::TVyxForm::ActivateInstance<TfrmSOScheduleLateSupply>()) return;
  auto* window = coreui::TVyxForm::CreateSingleInstance<TfrmSOScheduleLateSupply>();
  window->Show();
  window->LoadActiveTab();
}

}  // namespace mrp
