/*
 * Builds and drives the two screens that issue material to a job and pick stock for a sales order,
 * both on one base that takes its wording, status rule and type column from a variant. Opening a
 * number runs in a fixed order: checks, a question about unsaved entries, LoadJob, then
 * BindHeader. Any step can refuse, so callers compare Number() with the number they asked for.
 * Lines sit in dxLines, while the stock rows of a line sit in a module found by its JOBDETNO, so a
 * stock quantity has to be kept in step in both. The counters refreshCount_ and applying_ mark
 * cursor moves made by code, which the handlers for a person's moves must ignore.
 */
#include "areas/jobs/material/job_ln_issue_screen.h"

#include <cmath>
#include <vector>

#include "areas/jobs/material/job_pick_list.h"
#include "areas/jobs/material/material_numbers.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/inventory_settings_obj.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

namespace {

// Closes the query before giving it new SQL, so one TQuery can serve several statements in turn,
// as ShouldLimitToWorkCenter does. The caller still has to set the parameters and open it.
db::TQuery& Prepared(db::TQuery& q, const std::string& sql) {
  q.Close();
  q.DatabaseName = core::GetDatabaseName();
  q.SQL = sql;
  return q;
}

// The row of a stock module that the free quantity of an item is counted on.
bool IsFreeRow(TDmJbLnTrxn& module, bool primary) {
  // A NON_ISSUE row is ruled out first, so it does not count even when it is the primary location.
  if (module.dxItemInv.FieldByName("NON_ISSUE").AsString() == "T") return false;
  return !primary || module.dxItemInv.FieldByName("PRIM_LOC").AsString() == "T";
}

}  // namespace

// ---- the screen of the base class

void TFrmJobLnIssue::BuildScreen() {
  // Runs from the constructors of the derived screens, which adjust the controls afterwards and so
  // depend on this having made them. The setting is read once here: a kept screen goes on with the
  // value it was built with.
  IssPrimPrefill = core::GetInventorySettingsLoaded().IssPrimPrefill();
  SetCaption(variant_.DocWord + " " + variant_.ActionWord + "s");
  SetBounds(0, 0, 900, 640);
  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 90);
  auto edit = [this](ui::TWinControl* parent, const std::string& name, int left, int top, int width) {
    return MakeReadOnlyEdit(parent, name, left, top, width);
  };
  coreui::MakeLabel(this, pnlTop, "lblJobNo", variant_.DocWord == "Job" ? "Job No" : "SO No", 8, 10, 90);
  edtLookupJob = edit(pnlTop, "edtLookupJob", 100, 8, 90);
  // The edit helper makes read-only boxes. The number box is the exception, so it is opened for
  // typing and coloured to show it.
  edtLookupJob->SetReadOnly(false);
  edtLookupJob->SetColor(ui::clWindow);
  auto* lookupButton = coreui::MakeButton(this, pnlTop, "btnLookupJob", "...", "", 192, 8, 24, 21);
  lookupButton->OnClick = [this](ui::TComponent*) { edtLookupJobButtonClick(); };
  coreui::TakeTypedNumber(
      edtLookupJob, [this] { return number_; }, [this](const std::string& typed) { return OpenTypedNumber(typed); });
  coreui::MakeLabel(this, pnlTop, "lblJobName", variant_.DocWord == "Job" ? "Job Name" : "SO Description", 230, 10, 90);
  edtJobName = edit(pnlTop, "edtJobName", 320, 8, 250);
  coreui::MakeLabel(this, pnlTop, "lblStatus", "Status", 580, 10, 50);
  edtitJobStats = edit(pnlTop, "edtitJobStats", 630, 8, 100);
  auto* close = coreui::MakeButton(this, pnlTop, "btnClose", "&Close", "", 800, 6);
  // A modal screen ends by its modal result, which ShowScreenModal hands back to its caller. The
  // shared screen is simply closed.
  close->OnClick = [this](ui::TComponent*) {
    if (Modal) SetModalResult(ui::mrCancel);
    else Close();
  };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) {
    canClose = ConfirmLoseEntries("close the " + variant_.DocWord + " " + variant_.ProgressiveWord + " screen", "Close");
  };
  coreui::MakeLabel(this, pnlTop, "lblCustName", "Customer", 8, 40, 90);
  edtCustName = edit(pnlTop, "edtCustName", 100, 38, 200);
  coreui::MakeLabel(this, pnlTop, "lblTradingName", "Trading Name", 310, 40, 90);
  edtTradingName = edit(pnlTop, "edtTradingName", 400, 38, 200);
  gbxAllocationStatus = ui::Create<ui::TGroupBox>(this);
  gbxAllocationStatus->SetName("gbxAllocationStatus");
  gbxAllocationStatus->SetParent(pnlTop);
  gbxAllocationStatus->SetCaption(" Allocation Status ");
  gbxAllocationStatus->SetBounds(620, 34, 260, 50);
  lblAllocationStatus = coreui::MakeLabel(this, gbxAllocationStatus, "lblAllocationStatus", "N/A", 10, 20, 120);
  btnAllocationStatus =
      coreui::MakeButton(this, gbxAllocationStatus, "btnAllocationStatus", "Details", "", 150, 16, 90);
  btnAllocationStatus->OnClick = [this](ui::TComponent*) {
    coreui::ShowOrderAllocation(base::Trim(edtLookupJob->Text()));
  };
  btnAllocationStatus->SetVisible(false);

  auto* bar = coreui::MakePanel(this, pnlLines, "pnlLinesBar", ui::TAlign::alTop, 34);
  coreui::MakeLabel(this, bar, "lblJobLines", variant_.DocWord + " Lines", 8, 10, 100);
  ActionList1 = ui::Create<ui::TActionList>(this);
  // One handler serves the whole action list: it sets the state of the four actions together and
  // reports the update as handled.
  ActionList1->OnUpdate = [this](ui::TAction*, bool& handled) {
    EnableActions(dxLines.Active() && !dxLines.IsEmpty());
    handled = true;
  };
  // The handler keeps its own copy of run, because it is called long after this function and its
  // locals are gone.
  const auto action = [this](const char* name, const std::string& caption, const std::string& hint,
                             std::function<void()> run) {
    auto* a = ui::Create<ui::TAction>(this);
    a->SetName(name);
    a->SetCaption(caption);
    a->SetHint(hint);
    a->SetActionList(ActionList1);
    a->OnExecute = [run](ui::TComponent*) { run(); };
    return a;
  };
  actPrefillAll =
      action("actPrefillAll", "Pre-&Fill", "Pre-Fill Picked  Qty of all applicable lines", [this] { Prefill(); });
  actUpdate = action("actUpdate", "&Update", "", [this] { PostEntries(); });
  actPrintPickList = action("actPrintPickList", variant_.ActionWord + " &List", "Print " + variant_.ActionWord + " List",
                            [this] { PrintPickList(); });
  actStockStatus = action("actStockStatus", "Stock Status", "View Stock Status", [this] { ShowLineStockStatus(); });
  // The buttons on actions are made without a caption, since the action supplies it. A later
  // change of the action, as in the order picking constructor, is then enough.
  btnPrefill = coreui::MakeButton(this, bar, "btnPrefill", "", "", 120, 4);
  btnPrefill->SetAction(actPrefillAll);
  btnUpdate = coreui::MakeButton(this, bar, "btnUpdate", "", "", 210, 4);
  btnUpdate->SetAction(actUpdate);
  btnPickList = coreui::MakeButton(this, bar, "btnPickList", "", "", 780, 4);
  btnPickList->SetAction(actPrintPickList);
  auto* availTop = coreui::MakePanel(this, tbsAvail, "pnlAvailTop", ui::TAlign::alTop, 32);
  auto* stockStatus = coreui::MakeButton(this, availTop, "btnStockStatus", "", "", 4, 4, 90);
  stockStatus->SetAction(actStockStatus);
  coreui::MakeLabel(this, availTop, "lblAvailLineNo", "Line No:", 100, 8, 50);
  edtAvailLineNo = edit(availTop, "edtAvailLineNo", 152, 5, 50);
  coreui::MakeLabel(this, availTop, "lblAvailRefId", "Ref ID:", 210, 8, 45);
  edtAvailRefId = edit(availTop, "edtAvailRefId", 257, 5, 130);
  coreui::MakeLabel(this, availTop, "lblTotIssQty", "Total " + variant_.ActionWord + " Qty", 395, 8, 85);
  edtTotPickQty = edit(availTop, "edtTotPickQty", 482, 5, 70);
  coreui::MakeLabel(this, availTop, "lblQtyToIss", "Qty to " + variant_.ActionWord, 560, 8, 60);
  edtLnRemaining = edit(availTop, "edtLnRemaining", 622, 5, 70);
  edtLnRemaining->SetHint("Remaining Quantity of Current " + variant_.DocWord + " Line");
  coreui::MakeLabel(this, availTop, "lblBalance", "Balance", 700, 8, 50);
  edtBalanceQty = edit(availTop, "edtBalanceQty", 752, 5, 70);
  edtBalanceQty->SetHint("Balance for Current " + variant_.DocWord + " Line");
  grdLines->SetColor(0xE9ECED);
  dsLines.SetDataSet(&dxLines);
  // Stock rows are counted only for lines that come into view, so scrolling has to trigger the
  // count for the newly shown ones.
  grdLines->OnTopRowChanged = [this](ui::TComponent*) { FillVisibleAvailRows(); };
  // Only the quantity, and the cost of a line that is no stock, are typed into; the line moved to shows its
  // availability and transactions below.
  grdLines->OnEditing = [this](ui::TDBGrid&, ui::TGridColumn* column, bool& allow) {
    allow = CanEditLineColumn(column);
  };
  dxLines.AfterScroll = [this](db::TDataSet&) { ShowLineDetail(); };
  // A row of the line's stock that has a quantity but lacks a value would be left behind unposted: the cursor
  // stays on its line until it is completed or deleted.
  dxLines.BeforeScroll = [this](db::TDataSet&) {
    if (refreshCount_ == 0 && applying_ == 0 && CurrentLineIncomplete()) base::Abort();
  };
  // Leaving the grid posts the line, so a typed quantity does not stay behind in an open edit when
  // a button or another control is used next.
  grdLines->OnExit = [this](ui::TComponent*) {
    if (dxLines.Active() && dxLines.IsEditing()) dxLines.Post();
  };
  // Delete on the quantity cell empties the whole entry of the line, but only where the quantity
  // could be typed. The key is set to 0 so that the grid does not act on it as well.
  grdLines->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    ui::TGridColumn* column = grdLines->FocusedColumn();
    if (key != ui::vk::Delete || !column || column->FieldName() != "PICKED_QTY" || !CanEditPickedQty()) return;
    key = 0;
    // The stock rows of the line are zeroed before the line itself. Clearing only the line would
    // leave quantities in its stock rows that the line no longer shows.
    if (LineText(variant_.TypeColumn) == "Stock") ApplyStockPickedQty(0);
    SetLinePickedQty(0);
    if (dxLines.IsEditing()) dxLines.Post();
    RecomputeChanged();
  };
  CreateLineColumns();
}

// Copies the header query into the boxes. Without a header row it returns early and leaves the
// earlier texts standing. A field that the query of a variant lacks gives an empty text instead of
// an error, and the grid gets its data source here on the first successful bind.
void TFrmJobLnIssue::BindHeader() {
  if (!qryHeader.Active() || qryHeader.Eof()) return;
  auto text = [this](const char* field) {
    const db::TField* f = qryHeader.FindField(field);
    return f ? base::Trim(f->AsString()) : std::string();
  };
  edtLookupJob->SetText(text("JOBNO"));
  edtJobName->SetText(text("JOBNAME"));
  edtitJobStats->SetText(text("JOBSTATS"));
  edtCustName->SetText(text("CUSTNAME"));
  edtTradingName->SetText(text("TRADINGNAME"));
  if (grdLines->DataSource() != &dsLines) grdLines->SetDataSource(&dsLines);
}

// The column set is the same for both variants, and an empty caption is what hides a column: with
// OrderMode the STAGEID and WORKCENTERNAME columns are made but not shown, without it ALLOCATEDQTY
// and REQDATE are the hidden ones.
void TFrmJobLnIssue::CreateLineColumns() {
  grdLines->ClearColumns();
  const bool order = variant_.OrderMode;
  const std::pair<std::string, std::string> shown[] = {
      {"PICKED_QTY", variant_.PastWord + " Qty"},
      {"REMAINING", "Remaining"},
      {"ALLOCATEDQTY", order ? "Allocated" : ""},
      {"QTYOH", "On Hand"},
      {"STAGEID", order ? "" : "Sequence"},
      {"WORKCENTERNAME", order ? "" : "Work Center"},
      {"SORTNO", "Line No"},
      {"REFID", "Reference ID"},
      {"DESCRIPT", "Description"},
      {"QTY", variant_.DocWord + " Qty"},
      {"UNIT", "UM"},
      {"TRX_COST", "Unit Cost "},
      {variant_.TypeColumn, order ? "Line Type" : "Cost Class"},
      {"REQDATE", order ? "Required" : ""},
      {"LOCATION", "Def Location"}};
  for (const auto& [field, caption] : shown) {
    ui::TGridColumn* column = grdLines->CreateColumn(field, caption);
    column->SetVisible(!caption.empty());
  }
  for (const char* hidden : {"JOBNO", "JOBDETNO", "INT_LINE_NO", "AVAIL_ROWS", "CHAR_COUNT", "LOCCLASS", "COMPLETE",
                             "READY"})
    grdLines->CreateColumn(hidden, hidden)->SetVisible(false);
  // Where the variant uses LINETYPE as its type column, the column was already made in the list
  // above, so adding it again would give the grid two of the same field.
  if (variant_.TypeColumn != "LINETYPE") grdLines->CreateColumn("LINETYPE", "LINETYPE")->SetVisible(false);
  // Typing a quantity is an entry already: Update is offered before the cell is left (the post recomputes it).
  grdLines->ColumnByFieldName("PICKED_QTY")->OnEditorChange = [this](ui::TGridColumn&, ui::TCustomEdit&) {
    changed_ = true;
  };
  grdLines->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) { grdJobLinesCustomDrawCell(info); };
  grdLines->OnKeyPress = [this](ui::TComponent*, char32_t& key) {
    ui::TGridColumn* column = grdLines->FocusedColumn();
    if (column && column->FieldName() == "PICKED_QTY" && !PickedQtyKeyAllowed(key)) key = 0;
  };
}

// Paints from the values of the row being drawn, read through info, and not from the current line
// of dxLines, which is usually a different one. That is why the conditions for typing are worked
// out again here and CanEditPickedQty is not asked. If the rule for typing changes, this colouring
// has to change with it.
void TFrmJobLnIssue::grdJobLinesCustomDrawCell(ui::TCellDrawInfo& info) {
  if (!info.Column) return;
  auto num = [&info](const char* field) {
    const base::Variant v = info.ValueOf(field);
    return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
  };
  auto text = [&info](const std::string& field) {
    const base::Variant v = info.ValueOf(field);
    return v.IsNullOrEmpty() ? std::string() : base::Trim(v.AsString());
  };
  const std::string field = info.Column->FieldName();
  const std::string type = text(variant_.TypeColumn);
  const std::string lineType = text("LINETYPE");
  const bool complete = num("COMPLETE") == 1, ready = num("READY") == 1;
  const ui::TColor readOnly = 0xE9ECED;
  if (field == "PICKED_QTY") {
    bool typing = true;
    const double remaining = RoundQty(num("REMAINING")), qty = RoundQty(num("QTY"));
    // A Descriptor line depends on its remaining quantity alone. A line that is neither Descriptor
    // nor Stock keeps typing at true.
    if (type == "Descriptor") typing = RemainingAllowsPick(remaining);
    else if (type == "Stock") {
      const base::Variant avail = info.ValueOf("AVAIL_ROWS");
      const bool noChars = info.ValueOf("CHAR_COUNT").IsNullOrEmpty();
      // A null AVAIL_ROWS means the stock rows have not been counted yet, and the cell stays
      // read-only until they are. Without characteristics one row or more is enough; with them it
      // must be exactly one, since a typed total could not say which row it belongs to. Three rows
      // therefore allow typing when CHAR_COUNT is null and forbid it when it is set.
      typing = QtyAllowsPick(qty) && qty >= 0 && RemainingAllowsPick(remaining) && !avail.IsNullOrEmpty() &&
               (noChars ? avail.AsInteger() >= 1 : avail.AsInteger() == 1);
    }
    info.Color = typing ? ui::clWindow : readOnly;
    if (!typing) info.FontColor = ui::clWindowText;
    const double picked = RoundQty(num("PICKED_QTY"));
    // A zero is shown as an empty cell. A quantity that reaches the remaining one turns blue and
    // bold: with 5 remaining, 5 and 6 are marked and 4 is not. This comes after the read-only font
    // colour on purpose, so that the blue wins.
    if (picked == 0) info.Text.clear();
    else if (picked >= remaining) {
      info.FontColor = ui::clBlue;
      info.FontStyle |= ui::fsBold;
    }
  } else if (field == "LOCATION") {
    if (type != "Stock") info.Text = "Non-Stock";
  } else if (field == "TRX_COST") {
    info.Color = lineType == "Freeform" || lineType == "Descriptor" ? ui::clWindow : readOnly;
  } else if (field == "REMAINING") {
    // Only an incomplete line is coloured: green when it is ready, red when it is not. A complete
    // line keeps the grid's own look.
    if (!complete) {
      info.FontColor = ready ? ui::clGreen : ui::clRed;
      info.FontStyle |= ui::fsBold;
    }
  } else if (field == "QTYOH") {
    if (!complete && !ready) {
      info.FontColor = ui::clRed;
      info.FontStyle |= ui::fsBold;
    }
  } else if (field == "ALLOCATEDQTY") {
    if (lineType == "Freeform" || lineType == "Descriptor") info.Text.clear();
    else if (!complete) {
      // Green needs both readiness and a full allocation: a ready line with 3 allocated of 5
      // remaining is still red.
      info.FontColor = ready && num("ALLOCATEDQTY") >= num("REMAINING") ? ui::clGreen : ui::clRed;
      info.FontStyle |= ui::fsBold;
    }
  }
}

bool TFrmJobLnIssue::PickedQtyKeyAllowed(char32_t key) {
  // Control codes such as backspace must pass or the cell could not be edited. Returning here also
  // keeps the cast below to printable ASCII.
  if (key < 32 || key > 126) return true;  // editing keys
  const char c = static_cast<char>(key);
  if (core::TVyxNumChr::GetDigitChars().find(c) != std::string::npos) return true;
  if (c == core::TVyxNumChr::GetDecimalSeparator()) return true;
  // A minus sign is accepted on lines that are not stock, and on a stock line only when the line's
  // own quantity is negative.
  if (c == core::TVyxNumChr::GetNegativeSign())
    return LineText(variant_.TypeColumn) != "Stock" || LineFloat("QTY") < 0;
  return false;
}

// The status rule is a selected column and not part of the WHERE, so that one query tells two
// failures apart. No row means the number does not exist or is of another job type; a row with
// STATUS_OK 0 means the number is right but its status is not. Each gets its own warning, and the
// caller only learns true or false.
bool TFrmJobLnIssue::CheckJobStatus(const std::string& number) {
  db::TQuery q("qryCheckStatus");
  Prepared(q, "SELECT J.JOBNO, CASE WHEN (" + variant_.StatusCondition +
                  ") THEN 1 ELSE 0 END STATUS_OK FROM JOBS J JOIN " + variant_.JobTypeProc +
                  " JT ON (J.JOBTYPE = JT.JOBTYPE) WHERE J.JOBNO = :JOBNO");
  q.ParamByName("JOBNO").SetAsString(number);
  q.Open();
  std::string warning;
  if (q.Eof()) warning = "Sorry - '" + number + "' is not a valid " + variant_.DocWord + " No.";
  else if (q.FieldByName("STATUS_OK").AsInteger() != 1)
    warning = WrongStatusText(number);
  q.Close();
  if (warning.empty()) return true;
  ui::MessageDlg(warning, ui::TMsgDlgType::mtWarning, ui::mbOK);
  return false;
}

std::string TFrmJobLnIssue::WrongStatusText(const std::string& number) const {
  return "Sorry - '" + number + "' is not of status " + GetStatusList() + ".";
}

// Returns true when the caller may go on and drop the entries. The open edit is posted first,
// because changed_ is recomputed from what has been entered, and a value still in the editor would
// be missed. Without changes no question is asked.
bool TFrmJobLnIssue::ConfirmLoseEntries(const std::string& text, const std::string& word) {
  if (dxLines.Active() && dxLines.IsEditing()) dxLines.Post();
  RecomputeChanged();
  if (!changed_) return true;
  const std::string message = "CAUTION: You have not updated your " + variant_.DocWord + " " +
                              variant_.ProgressiveWord + " entries.\r\rAre you sure you wish to " + text +
                              " and lose your changes?";
  // The dialog reports the choice to lose the changes as mrNo. Any other answer, closing the
  // dialog included, keeps the entries.
  return coreui::TDlgSaveLoseCanc::AskLoseCancel(message, ui::TMsgDlgType::mtWarning, word) == ui::mrNo;
}

// A blank number just shows the screen as it stands, without the allocation box, which
// ShowAllocation brings back when an order is loaded. A number that fails the checks returns
// without showing the screen. If the person keeps the unsaved entries, the screen is shown with
// the old number still loaded.
void TFrmJobLnIssue::OpenForNumber(const std::string& number) {
  if (base::Trim(number).empty()) {
    Show();
    if (gbxAllocationStatus) gbxAllocationStatus->SetVisible(false);
    return;
  }
  if (!CanOpenJob(number) || !CheckJobStatus(number)) return;
  if (ConfirmLoseEntries("open " + variant_.DocWord + " No " + number, "Change")) {
    LoadJob(number);
    BindHeader();
  }
  Show();
}

// Returns 3 when the number could not be opened, and otherwise the result of ShowModal. Callers
// rely on 3 meaning that no screen was shown. The number box is disabled because a modal screen
// stays with the number it was called for.
int TFrmJobLnIssue::ShowScreenModal(const std::string& number) {
  Modal = true;
  edtLookupJob->SetEnabled(false);
  if (!CanOpenJob(number) || !CheckJobStatus(number)) return 3;
  LoadJob(number);
  // LoadJob gives no result here, so the loaded number is compared to find out whether it
  // succeeded.
  if (Number() != number) return 3;
  BindHeader();
  return static_cast<int>(ShowModal());
}

// Refreshed while the screen is idle: Update only once something is entered, Stock Status on a stock line.
void TFrmJobLnIssue::EnableActions(bool lines) {
  actPrefillAll->SetEnabled(lines);
  actPrintPickList->SetEnabled(lines);
  actUpdate->SetEnabled(lines && changed_);
  // The test of lines comes first, so the type column is not read when there is no current line.
  actStockStatus->SetEnabled(lines && LineText(variant_.TypeColumn) == "Stock");
}

// The refusals come before the question, so nobody is asked to give up entries for a number that
// could not be opened anyway. False leaves the loaded number and its entries in place.
bool TFrmJobLnIssue::OpenTypedNumber(const std::string& typed) {
  if (!CanOpenJob(typed) || !CheckJobStatus(typed) ||
      !ConfirmLoseEntries("open " + variant_.DocWord + " No " + typed, "Change"))
    return false;
  LoadJob(typed);
  BindHeader();
  return number_ == typed;
}

// The question has to come before the lookup drops down, because the lookup's own handler loads
// the chosen number without asking again.
void TFrmJobLnIssue::edtLookupJobButtonClick() {
  if (ConfirmLoseEntries("select another job", "Change")) DropDownJobLookup();
}

// Returns false only when the person cancels the factor. Lines that stayed empty are listed in a
// message, and the result is still true.
bool TFrmJobLnIssue::Prefill() {
  double factor = 1;
  if (!GetPrefillFactor(factor)) return false;
  const std::vector<std::string> left = PrefillWithFactor(factor);
  if (!left.empty()) {
    // A line left empty without a word looks like a fault of the screen: the person is told what to do instead.
    std::string text = "Pre-Fill left these lines empty:";
    for (const std::string& line : left) text += "\r\n" + line;
    ui::MessageDlg(text, ui::TMsgDlgType::mtInformation, ui::mbOK);
  }
  return true;
}

// Fills the quantities in two passes and returns one text for each line it had to leave empty. The
// first pass clears the stock quantities, because free stock is counted less what other lines of
// the item take, and old entries would make it look used. Then the lines are served in order: with
// 10 in stock and two lines of 6, the first gets 6, the second finds 4 free and stays empty.
std::vector<std::string> TFrmJobLnIssue::PrefillWithFactor(double factor) {
  std::vector<std::string> left;
  if (!dxLines.Active() || dxLines.IsEmpty()) return left;
  if (dxLines.IsEditing()) dxLines.Post();
  const db::TBookmark mark = dxLines.GetBookmark();
  grdLines->BeginUpdate();
  {
    // Both counters are raised for this block, so the moves through the lines neither run the
    // check for incomplete stock rows nor start a count of the visible ones.
    base::TCountBracket bracket(refreshCount_);
    base::TCountBracket applying(applying_);
    for (dxLines.First(); !dxLines.Eof(); dxLines.Next())
      if (CanEditPickedQty() && LineText(variant_.TypeColumn) == "Stock")
        if (TDmJbLnTrxn* module = FindLineModule(LineFloat("JOBDETNO"))) module->ClearAllQty();
    for (dxLines.First(); !dxLines.Eof(); dxLines.Next()) {
      const bool stock = LineText(variant_.TypeColumn) == "Stock";
      bool allowed = CanEditPickedQty();
      // A stock line without a module may be barred only because its stock has not been counted
      // yet. The count is made now and the question is put once more before the line is given up.
      if (!allowed && stock && !FindLineModule(LineFloat("JOBDETNO"))) {
        SetAvailRows();
        allowed = CanEditPickedQty();
      }
      // A line that is already over-issued has a negative remainder, which counts as nothing to
      // fill.
      double q = std::max(RoundQty(LineFloat("REMAINING")), 0.0);
      if (factor != 1) {
        // The factor applies to the full line quantity, and the remainder is only the upper limit.
        // With a quantity of 10, a factor of 0.5 and 4 remaining, the scaled 5 is above 4 and the
        // line gets 4; with 8 remaining it gets 5.
        double s = RoundQty(RoundQty(LineFloat("QTY")) * factor);
        // Whole-unit items round to the nearest integer with halves going away from zero: 2.5
        // becomes 3 and -2.5 becomes -3.
        if (LineText("ISINTEGER") == "T") s = s < 0 ? -std::floor(-s + 0.5) : std::floor(s + 0.5);
        if (s < q) q = s;
      }
      std::string reason;
      if (!allowed) {
        const double qty = RoundQty(LineFloat("QTY"));
        // Only where the line's stock rows are what keeps it from being typed.
        if (stock && q > 0 && QtyAllowsPick(qty) && qty >= 0 && RemainingAllowsPick(RoundQty(LineFloat("REMAINING"))))
          reason = StockRowsReason();
        // A barred line without a reason is passed over in silence, for instance one with nothing
        // remaining. Its quantity is not touched.
        if (!reason.empty()) left.push_back(LeftLineText(reason));
        continue;
      }
      if (stock && q != 0) reason = PrefillStockLine(LineFloat("ALLOCATEDQTY"), q);
      if (!reason.empty()) {
        left.push_back(LeftLineText(reason));
        // A stock line that could not be filled is set to zero and not to a part of the quantity,
        // so the line agrees with its stock rows, which the first pass cleared.
        q = 0;
      }
      SetLinePickedQty(RoundQty(q));
    }
  }
  if (mark && dxLines.BookmarkValid(mark)) dxLines.GotoBookmark(mark);
  grdLines->EndUpdate();
  RecomputeChanged();
  return left;
}

std::string TFrmJobLnIssue::LeftLineText(const std::string& reason) {
  return "Line " + base::Trim(LineText("SORTNO")) + " " + base::Trim(LineText("REFID")) + ": " + reason;
}

// Why a Stock line with a quantity to fill cannot take one typed: where its stock is.
std::string TFrmJobLnIssue::StockRowsReason() {
  // The tests run from the most general cause to the most special. An empty result means that none
  // of them applies, and the caller then does not list the line.
  TDmJbLnTrxn* module = GetLineModule();
  int atPrimary = 0;
  const int issuable = module ? module->CountIssuableRows(atPrimary) : 0;
  if (issuable == 0) return "no stock at a location it can be " + base::LowerCase(variant_.PastWord) + " from";
  if (!dxLines.FieldByName("CHAR_COUNT").IsNull() && issuable > 1)
    return "its stock is in more than one row of characteristics; enter the quantities in its stock rows";
  if (atPrimary == 0)
    return "none of its stock is at its primary location " + base::Trim(LineText("LOCATION")) +
           "; enter the quantity in its stock rows";
  return {};
}

// Puts the whole quantity on one stock row or none at all, and returns an empty text on success or
// the reason for the refusal. The row is the only issuable one, or the primary one when there are
// several and IssPrimPrefill is on. With several rows and the setting off, the choice is left to
// the person.
std::string TFrmJobLnIssue::PrefillStockLine(double allocated, double q) {
  TDmJbLnTrxn* module = GetLineModule();
  int atPrimary = 0;
  const int issuable = module && module->GetLineCount() > 0 ? module->CountIssuableRows(atPrimary) : 0;
  if (issuable <= 0) return "no stock at a location it can be " + base::LowerCase(variant_.PastWord) + " from";
  double free = 0;
  // These calls do more than count: they leave the module of this line on the row they examined,
  // and SetLineQty below writes to that row. Nothing may move the module in between.
  if (issuable == 1) free = GetItemFreeQty(LineText("REFID"));
  else if (IssPrimPrefill) free = GetItemPrimaryFreeQty(LineText("REFID"));
  else
    return "its stock is in more than one location; choose the location in its stock rows (Inventory Defaults: "
           "Pre-Fill from Primary Location fills from the primary one)";
  // With 8 free and 10 to fill, the line is refused with "only 8 free of the 10 to fill". A
  // negative free quantity is shown as 0.
  if (RoundQty(free) < q)
    return "only " + base::FloatToStr(std::max(RoundQty(free), 0.0)) + " free" +
           (issuable == 1 ? std::string() : " at its primary location") + " of the " + base::FloatToStr(q) +
           " to fill";
  // For orders the allocation must also match the quantity to fill: 4 allocated of 6 leaves the
  // line empty even when there is enough free stock.
  if (variant_.OrderMode && RoundQty(allocated) != q)
    return "only " + base::FloatToStr(RoundQty(allocated)) + " of the " + base::FloatToStr(q) +
           " to pick is allocated to it; Pre-Fill picks fully allocated lines only";
  module->SetLineQty(RoundQty(q));
  if (!module->PostPendingEdit()) return "its stock row did not take the quantity";
  return {};
}

namespace {

// The free stock of an item on the first row that qualifies: its stock less what every line of the item
// already takes from that row. The line's own module is left on that row.
double FreeQtyOnRow(const std::vector<TDmJbLnTrxn*>& modules, TDmJbLnTrxn* own, bool primary) {
  // The row is found in the first module and then addressed by its number in the others, so
  // modules of one item must list their stock rows in the same order. No module or no qualifying
  // row gives 0.
  if (modules.empty()) return 0;
  TDmJbLnTrxn& first = *modules.front();
  // A quantity still being edited in a module is posted before its cursor moves, here and in the
  // loop below, so that it is counted.
  first.PostPendingEdit();
  int rowNo = 0;
  for (first.dxItemInv.First(); !first.dxItemInv.Eof(); first.dxItemInv.Next())
    if (IsFreeRow(first, primary)) {
      rowNo = first.dxItemInv.RecNo();
      break;
    }
  if (rowNo == 0) return 0;
  // Stock on hand is read while the first module still stands on the row found. With 20 on hand, 5
  // and 3 taken by other lines and 4 by the line itself, the result is 12.
  double free = first.LineValue("QTYOH");
  for (TDmJbLnTrxn* module : modules) {
    module->PostPendingEdit();
    if (module->dxItemInv.RecordCount() < rowNo) continue;
    module->dxItemInv.SetRecNo(rowNo);
    // The line's own quantity is not deducted, since the caller is about to replace it.
    if (module != own) free -= module->LineValue("TRXN_QTY");
  }
  return free;
}

}  // namespace

// Only lines that already have a module take part, so what is deducted is what has been entered in
// loaded stock rows.
double TFrmJobLnIssue::GetItemFreeQty(const std::string& itemCode) {
  std::vector<TDmJbLnTrxn*> modules;
  for (auto& [key, module] : modules_)
    if (module->GetItemCode() == itemCode) modules.push_back(module.get());
  return FreeQtyOnRow(modules, FindLineModule(LineFloat("JOBDETNO")), false);
}

double TFrmJobLnIssue::GetItemPrimaryFreeQty(const std::string& itemCode) {
  std::vector<TDmJbLnTrxn*> modules;
  for (auto& [key, module] : modules_)
    if (module->GetItemCode() == itemCode) modules.push_back(module.get());
  // An item with characteristics gets 0 here, so it is never filled from the primary location when
  // its stock is in several rows.
  if (!modules.empty() && modules.front()->HasChars()) return 0;
  return FreeQtyOnRow(modules, FindLineModule(LineFloat("JOBDETNO")), true);
}

// Counts stock rows only for lines on view that have none yet, recognised by a null AVAIL_ROWS,
// which spares a large order the count of lines nobody looks at. The lines are collected by
// JOBDETNO first and counted afterwards. During a refresh it does nothing.
void TFrmJobLnIssue::FillVisibleAvailRows() {
  if (refreshCount_ > 0 || !dxLines.Active() || dxLines.IsEmpty()) return;
  const int top = grdLines->TopRow();
  std::vector<double> pending;
  for (int row : grdLines->VisibleRows()) {
    if (pending.size() >= 501) break;
    // Grid rows are numbered from 0 and records from 1.
    dxLines.SetRecNo(row + 1);
    if (dxLines.FieldByName("AVAIL_ROWS").IsNull()) pending.push_back(LineFloat("JOBDETNO"));
  }
  if (pending.empty()) return;
  const db::TBookmark mark = dxLines.GetBookmark();
  grdLines->BeginUpdate();
  {
    // Finding a line moves the cursor and can scroll the grid, which would call this method again.
    // The raised counter makes that call return at once.
    base::TCountBracket bracket(refreshCount_);
    for (double jobDetNo : pending)
      if (dxLines.Locate("JOBDETNO", base::Variant(jobDetNo))) SetAvailRows();
    if (mark && dxLines.BookmarkValid(mark)) dxLines.GotoBookmark(mark);
  }
  grdLines->EndUpdate();
  // The search may have scrolled the grid, so the first visible row is put back and the view does
  // not jump.
  grdLines->SetTopRow(top);
}

// ---- Job Issues

namespace {
// The one non-modal screen of each variant, kept for the rest of the run once made.
template <class F>
F*& SharedScreen() {
  // Returns the pointer by reference, so the helpers below can set and clear it. Each form class
  // gets a pointer of its own.
  static F* instance = nullptr;
  return instance;
}
template <class F>
F& EnsureSharedScreen() {
  F*& instance = SharedScreen<F>();
  if (!instance) instance = ui::Create<F>(&ui::Application());
  return *instance;
}
template <class F>
void FreeSharedScreen() {
  // Deleting a null pointer does nothing, so this may be called when the screen was never made.
  delete SharedScreen<F>();
  SharedScreen<F>() = nullptr;
}
// A shared screen freed by its owner (the application's windows freed) is made again on next use.
template <class F>
void ForgetSharedScreen(F* form) {
  // The comparison matters because modal screens are further objects of the same class. Without
  // it, destroying a modal one would make the program lose track of the shared screen.
  if (SharedScreen<F>() == form) SharedScreen<F>() = nullptr;
}
}  // namespace

TFrmJobIssues::~TFrmJobIssues() { ForgetSharedScreen(this); }

// The customer row and the allocation box are made by the base and only hidden here, so BindHeader
// can go on writing to them. The header panel shrinks to the one row that is left.
TFrmJobIssues::TFrmJobIssues(ui::TComponent* owner)
    : TFrmJobLnIssue(owner, TJobLnIssueVariant::JobIssues()), dxAllLines("dxAllLines") {
  SetName("FrmJobIssues");
  BuildScreen();
  SetCaption("Job Issues");
  edtCustName->SetVisible(false);
  edtTradingName->SetVisible(false);
  gbxAllocationStatus->SetVisible(false);
  pnlTop->SetHeight(31 + 10);
  auto* bar = static_cast<ui::TWinControl*>(btnPickList->Parent());
  lblWorkCenter = coreui::MakeLabel(this, bar, "lblWorkCenter", "Limit Work Center To:", 470, 10, 125);
  cbxWorkCenter = ui::Create<coreui::TNoKeyComboBox>(this);
  cbxWorkCenter->SetName("cbxWorkCenter");
  cbxWorkCenter->SetParent(bar);
  cbxWorkCenter->SetBounds(600, 6, 160, 21);
  // The list starts with the entry for all work centers, so a count of 1 means that there is
  // nothing to limit by. Other methods test for exactly that.
  cbxWorkCenter->Items().Add(kAllWorkCenters);
  cbxWorkCenter->SetItemIndex(0);
  cbxWorkCenter->OnSelect = [this](ui::TComponent*) {
    // Picking the entry that is already in force changes nothing, so the lines are not rebuilt for
    // it.
    if (cbxWorkCenter->Text() != filter_) SelectWorkCenter(cbxWorkCenter->Text());
  };
  EnableWorkCenter();
}

TFrmJobIssues& TFrmJobIssues::Instance() { return EnsureSharedScreen<TFrmJobIssues>(); }
bool TFrmJobIssues::HasInstance() { return SharedScreen<TFrmJobIssues>() != nullptr; }
void TFrmJobIssues::FreeInstance() { FreeSharedScreen<TFrmJobIssues>(); }

void TFrmJobIssues::ShowIssues(const std::string& number) { Instance().OpenForNumber(number); }

// The opening may be refused or declined, in which case another job is still on the screen. The
// limit is therefore applied only when the requested number is really loaded.
void TFrmJobIssues::ShowIssuesForWorkCenter(const std::string& number, const std::string& workCenter) {
  ShowIssues(number);
  TFrmJobIssues& form = Instance();
  if (form.Number() == number && form.ShouldLimitToWorkCenter(number, workCenter)) form.SelectWorkCenter(workCenter);
}

// Returns 3 when no screen was shown. A blank number is refused here because the modal screen has
// its number box disabled and could never be given one.
int TFrmJobIssues::IssueModal(const std::string& number) {
  if (base::Trim(number).empty()) {
    ui::MessageDlg("You must specify a job number if calling Job Issues in modal form.", ui::TMsgDlgType::mtWarning,
                   ui::mbOK);
    return 3;
  }
  // Blocks only the same job in the visible shared screen, so that two screens do not hold
  // separate entries for it. A different job there is no obstacle.
  if (HasInstance() && Instance().Visible() && Instance().Number() == number) {
    ui::MessageDlg("Sorry - Job '" + number + "' is currently open in another Job Issues form.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return 3;
  }
  // A modal call gets a screen of its own, which is freed on return and leaves the entries of the
  // shared one alone.
  ui::TOwned<TFrmJobIssues> form(ui::Create<TFrmJobIssues>(&ui::Application()));
  return form->ShowScreenModal(number);
}

// Limits only where that hides no open line that belongs to no stage. An open stock input line
// without a stage, found by the first query, forbids it; otherwise the second query wants at least
// one open line at the work center. With one open line there and another without a stage, the
// answer is false.
bool TFrmJobIssues::ShouldLimitToWorkCenter(const std::string& number, const std::string& workCenter) {
  if (cbxWorkCenter->Items().Count() == 1) return false;
  const std::string base =
      "select jd.sortno from jobs j join jobdetl jd on jd.jobno = j.jobno ";
  const std::string open =
      "where j.jobno = :JOBNO and jd.linetype = 'Stock' and jd.qty > jd.actqty and jd.inout = 'Input'";
  db::TQuery q("qryLimit");
  Prepared(q, base + open + " and (jd.stageid is null or jd.stageid = '')");
  q.ParamByName("JOBNO").SetAsString(number);
  q.Open();
  if (!q.Eof()) return false;
  Prepared(q, base + "join stage s on s.jobno = jd.jobno and s.stage = jd.stageid " + open +
                  " and s.workcentername = :WORKCENTER");
  q.ParamByName("JOBNO").SetAsString(number);
  q.ParamByName("WORKCENTER").SetAsString(workCenter);
  q.Open();
  return !q.Eof();
}

// The filter and the full copy belong to the job being left, so both go before the next one is
// loaded; a kept fullCopy_ would bring old lines back on the next filter. EnableWorkCenter comes
// last because it looks at the emptied lines.
void TFrmJobIssues::ClearLines() {
  filter_ = kAllWorkCenters;
  fullCopy_ = false;
  dxAllLines.Close();
  cbxWorkCenter->Items().Clear();
  cbxWorkCenter->Items().Add(kAllWorkCenters);
  cbxWorkCenter->SetItemIndex(0);
  TFrmJobLnIssue::ClearLines();
  EnableWorkCenter();
}

// Offers the work centers that occur in the loaded lines, each once and in line order, and puts
// the selection back on all of them.
void TFrmJobIssues::LoadLineRows(const std::string& number) {
  TFrmJobLnIssue::LoadLineRows(number);
  for (dxLines.First(); !dxLines.Eof(); dxLines.Next()) {
    const std::string centre = LineText("WORKCENTERNAME");
    if (!centre.empty() && cbxWorkCenter->Items().IndexOf(centre) < 0) cbxWorkCenter->Items().Add(centre);
  }
  cbxWorkCenter->SetItemIndex(cbxWorkCenter->Items().IndexOf(kAllWorkCenters));
  EnableWorkCenter();
}

void TFrmJobIssues::EnableWorkCenter() {
  const bool enabled = dxLines.Active() && !dxLines.IsEmpty() && cbxWorkCenter->Items().Count() > 1;
  // With fullCopy_ set, the box stays usable even if the filter leaves no line. Otherwise the
  // person could not get back to the full list.
  cbxWorkCenter->SetEnabled(enabled || fullCopy_);
  lblWorkCenter->SetEnabled(enabled || fullCopy_);
}

// The filter is stored before the box is changed, so the box's own OnSelect would find both equal.
// During a refresh the choice is only remembered and the lines stay as they are.
void TFrmJobIssues::SelectWorkCenter(const std::string& workCenter) {
  filter_ = workCenter;
  if (cbxWorkCenter->Items().Count() > 1 && cbxWorkCenter->Text() != workCenter)
    cbxWorkCenter->SetItemIndex(cbxWorkCenter->Items().IndexOf(workCenter));
  if (refreshCount_ == 0) ApplyWorkCenterFilter();
}

// An empty text stands for no limit, whether all work centers are selected or the box is disabled.
// The pick list is printed with this value.
std::string TFrmJobIssues::SelectedWorkCenter() const {
  if (!cbxWorkCenter->Enabled() || cbxWorkCenter->Items().Count() < 2 || cbxWorkCenter->ItemIndex() < 0) return {};
  const std::string text = cbxWorkCenter->Text();
  return text == kAllWorkCenters ? std::string() : text;
}

namespace {
// Copies by field name and only between fields of the same type. Target fields without such a
// partner keep what they had.
void CopyRow(db::TDataSet& from, db::TDataSet& to) {
  for (int i = 0; i < to.FieldCount(); ++i) {
    db::TField& target = to.Fields(i);
    const db::TField* source = from.FindField(target.FieldName);
    if (source && source->DataType() == target.DataType()) target.SetValue(source->Value());
  }
}
}  // namespace

// Filters by really taking rows out of dxLines and keeping them in dxAllLines. Each run first
// brings the missing rows back and then removes those of other work centers, so going from one
// center straight to another needs no special case. Entries survive because a row is saved to the
// copy before it is deleted.
void TFrmJobIssues::ApplyWorkCenterFilter() {
  if (!dxLines.Active()) return;
  if (dxLines.IsEditing()) dxLines.Post();
  const bool all = filter_ == kAllWorkCenters;
  int keep = 0;
  if (!dxLines.IsEmpty() && (all || LineText("WORKCENTERNAME") == filter_))
    keep = dxLines.FieldByName("INT_LINE_NO").AsInteger();
  // The full copy is made once per job, before the first row is removed. Making it again from
  // filtered lines would lose the hidden ones.
  if (!fullCopy_) {
    core::TDMVyx::CopyToMemDataOnly(dxLines, dxAllLines);
    fullCopy_ = true;
  }
  {
    base::TCountBracket bracket(refreshCount_);
    grdLines->SetDataSource(nullptr);
    for (dxAllLines.First(); !dxAllLines.Eof(); dxAllLines.Next()) {
      const base::Variant key = dxAllLines.FieldByName("JOBDETNO").Value();
      // A row still in dxLines holds the latest entries, so it must not be overwritten from the
      // copy.
      if (dxLines.Locate("JOBDETNO", key)) continue;
      const int lineNo = dxAllLines.FieldByName("INT_LINE_NO").AsInteger();
      bool before = false;
      for (dxLines.First(); !dxLines.Eof(); dxLines.Next())
        if (dxLines.FieldByName("INT_LINE_NO").AsInteger() > lineNo) {
          before = true;
          break;
        }
      if (before) dxLines.Insert();
      else dxLines.Append();
      CopyRow(dxAllLines, dxLines);
      dxLines.Post();
    }
    if (!all) {
      dxLines.First();
      // Deleting a row leaves the cursor on the following one, so only the branch that keeps a row
      // moves on. Calling Next after a delete as well would skip a row unchecked.
      while (!dxLines.Eof()) {
        if (LineText("WORKCENTERNAME") == filter_) {
          dxLines.Next();
          continue;
        }
        if (dxAllLines.Locate("JOBDETNO", dxLines.FieldByName("JOBDETNO").Value())) {
          dxAllLines.Edit();
          CopyRow(dxLines, dxAllLines);
          dxAllLines.Post();
        }
        dxLines.Delete();
      }
    }
    grdLines->SetDataSource(&dsLines);
    // Returns to the line that was current if it is still shown, and otherwise to the first.
    if (keep == 0 || !dxLines.Locate("INT_LINE_NO", base::Variant(keep))) dxLines.First();
  }
  EnableWorkCenter();
}

// Offers released jobs of the types that SP_JOB_TYPE_MAKE returns, sorted by the first column, the
// job number.
void TFrmJobIssueLookup::InitForm() {
  coreui::TFrmPopDrpGenSQLLookup::InitForm();
  SetCaption("Select Job For Issuing");
  auto& base = GetCriteria().BaseSql();
  base.Distinct = true;
  base.AddColumn("J.JOBNO");
  base.AddColumn("J.JOBNAME");
  base.AddFrom("JOBS J JOIN SP_JOB_TYPE_MAKE MK ON J.JOBTYPE = MK.JOBTYPE", "");
  base.AddWhere("J.JOBSTATS = 'RELEASED'");
  base.AddOrderBy("1");
}

void TFrmJobIssueLookup::BuildGridColumns() {
  coreui::TFrmPopDrpGenSQLLookup::BuildGridColumns();
  for (const auto& [field, caption, width] : {std::tuple{"JOBNO", "Job No", 100}, {"JOBNAME", "Job Name", 200}})
    if (ui::TGridColumn* column = grdList->ColumnByFieldName(field)) {
      column->SetCaption(caption);
      column->SetWidth(width);
    }
}

// The lookup is made on first use and belongs to the form, which frees it.
TFrmJobIssueLookup* TFrmJobIssues::JobLookup() {
  if (!lookup_) {
    lookup_ = ui::Create<TFrmJobIssueLookup>(this);
    lookup_->SetDatabaseName(core::GetDatabaseName());
  }
  return lookup_;
}

// The handler runs once the lookup reports its result, and anything but an accepted row with a
// number leaves the screen unchanged. It skips the status check because the lookup lists only
// released jobs.
void TFrmJobIssues::DropDownJobLookup() {
  JobLookup()->DropDownSearch(*edtLookupJob, "", [this](coreui::TFrmPopDrpSQLLookup& lookup, uint8_t result) {
    if (result != coreui::prAccepted) return;
    std::string number;
    lookup.GetFieldText("JOBNO", number);
    number = base::Trim(number);
    if (number.empty()) return;
    LoadJob(number);
    BindHeader();
    if (pgcLine->ActivePage() != tbsHistory && grdLines->CanFocus()) grdLines->SetFocus();
  });
}

// Turns the output quantity the person wants to make into a share of the job's primary output.
// With an output of 40 and 10 entered the factor is 0.25, and a line of 8 is then filled with 2 if
// that much remains. Cancelling returns false and leaves the factor alone.
bool TFrmJobIssues::GetPrefillFactor(double& factor) {
  db::TQuery q("qryOutputQty");
  Prepared(q, "SELECT JO.QTY FROM SP_JOB_OUTPUTS(:JOBNO) JO WHERE JO.PRIMOUT = 'T'");
  q.ParamByName("JOBNO").SetAsString(Number());
  q.Open();
  // A missing output row and a null quantity both count as 0, which also protects the division
  // below.
  const double output = q.Eof() || q.Fields(0).IsNull() ? 0 : RoundQty(q.Fields(0).AsFloat());
  q.Close();
  int entered = output == 0 ? 1 : static_cast<int>(std::trunc(output));
  if (coreui::TVyxNumDialog::ExecuteInteger("Pre-Fill", "Output Qty", entered) != ui::mrOk) return false;
  // A job without an output quantity prefills its lines in full.
  factor = output == 0 ? 1 : entered / output;
  return true;
}

void TFrmJobIssues::PrintPickList() {
  if (!dxLines.Active() || dxLines.IsEmpty()) return;
  TFrmJobPickList::ShowForJob(LineText("JOBNO"), SelectedWorkCenter());
}

void TFrmJobIssues::ShowLineStockStatus() {
  if (!dxLines.Active() || dxLines.IsEmpty()) return;
  coreui::TVyxFormLinker::ShowStockStatus(LineText("REFID"), 6, 0, LineFloat("JOBDETNO"));
}

// ---- Order Picking

TJobLnIssueVariant TFrmJobSOPicking::OrderVariant() {
  TJobLnIssueVariant v;
  v.TypeColumn = "LINETYPE";
  v.DocWord = "Order";
  v.ActionWord = "Pick";
  v.PastWord = "Picked";
  v.ProgressiveWord = "Picking";
  v.TransType = inventory::ihtPick;
  v.LimitToRemaining = true;
  v.OrderMode = true;
  v.StatusCondition = "J.JOBSTATS IN ('ORDERED', 'INVOICED')";
  v.JobTypeProc = "SP_JOB_TYPE_SALES";
  return v;
}

TFrmJobSOPicking::~TFrmJobSOPicking() { ForgetSharedScreen(this); }

TFrmJobSOPicking::TFrmJobSOPicking(ui::TComponent* owner) : TFrmJobLnIssue(owner, OrderVariant()) {
  SetName("FrmJobSOPicking");
  BuildScreen();
  SetCaption("Order Picking");
  // The customer is taken from the order and renamed to CUSTNAME, the name BindHeader asks for.
  // The outer join keeps an order whose customer has no CUST row, with an empty trading name.
  qryHeader.SQL =
      "SELECT J.JOBNO, J.SCUSTNAME CUSTNAME, J.JOBNAME, J.JOBSTATS, J.LOCATION, C.TRADINGNAME, 0.0 QTY FROM JOBS J "
      "JOIN SP_JOB_TYPE_SALES ST ON (J.JOBTYPE = ST.JOBTYPE) LEFT JOIN CUST C ON (J.SCUSTNAME = C.CUSTNAME) WHERE "
      "J.JOBSTATS IN ('ORDERED', 'INVOICED') AND J.JOBNO = :JOBNO ORDER BY J.JOBNO";
  actPrintPickList->SetCaption("Pick &List");
  actPrintPickList->SetHint("Print Pick List");
}

TFrmJobSOPicking& TFrmJobSOPicking::Instance() { return EnsureSharedScreen<TFrmJobSOPicking>(); }
bool TFrmJobSOPicking::HasInstance() { return SharedScreen<TFrmJobSOPicking>() != nullptr; }
void TFrmJobSOPicking::FreeInstance() { FreeSharedScreen<TFrmJobSOPicking>(); }

// The flag is set on every call, so an earlier offer does not linger on the shared screen. It is
// read only after a successful post.
void TFrmJobSOPicking::ShowPicking(const std::string& number, bool offerShipment) {
  Instance().OpenForNumber(number);
  Instance().OfferShipment = offerShipment;
}

// Works like IssueModal, with 3 for a screen that was not shown. Returns are turned off and the
// history tab is hidden on this object alone, before the order is loaded.
int TFrmJobSOPicking::PickModal(const std::string& number, bool offerShipment) {
  if (HasInstance() && Instance().Visible() && Instance().Number() == number) {
    ui::MessageDlg("Sorry - Order '" + number + "' is currently open in another Order Picking form.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return 3;
  }
  ui::TOwned<TFrmJobSOPicking> form(ui::Create<TFrmJobSOPicking>(&ui::Application()));
  form->OfferShipment = offerShipment;
  form->variant_.ReturnsAllowed = false;
  form->tbsHistory->SetTabVisible(false);
  return form->ShowScreenModal(number);
}

bool TFrmJobSOPicking::CustomerMayPick(const std::string& customer) {
  return core::TCustUtils::CheckCustomerCredit(customer, 0, false, false, false, true) != core::ccrPickBlocked;
}

// A blank number passes, so the empty screen can be opened. Otherwise the customer's credit is
// tested first, and then the PO number: an order that has one passes, and one without it passes
// only if neither customer nor contract calls for it.
bool TFrmJobSOPicking::CanOpenJob(const std::string& number) {
  if (base::Trim(number).empty()) return true;
  if (!CustomerMayPick(core::TJobUtils::GetSOBillingCust(number))) return false;
  if (!base::Trim(core::TJobUtils::GetSOCustPONumber(number)).empty()) return true;
  if (!core::IsCustomerPONeeded(core::TJobUtils::GetSOBillingCust(number), core::TJobUtils::GetSOContractID(number)))
    return true;
  ui::MessageDlg("This order cannot be picked: A customer PO number is required for this order.",
                 ui::TMsgDlgType::mtError, ui::mbOK);
  return false;
}

// Applies the same two tests as CanOpenJob, but to the values the lookup delivered with the chosen
// row. The result tells whether that order is now loaded, and only then does the focus move to the
// grid.
bool TFrmJobSOPicking::LoadChosenOrder(const coreui::TPickingChoice& choice) {
  if (!CustomerMayPick(choice.Customer)) return false;
  if (base::Trim(choice.PONumber).empty() && core::IsCustomerPONeeded(choice.Customer, choice.Contract)) {
    ui::MessageDlg("A customer PO number is required for this order.", ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  LoadJob(choice.OrderNo);
  BindHeader();
  return Number() == choice.OrderNo;
}

void TFrmJobSOPicking::DropDownJobLookup() {
  coreui::DropDownOrderPickingLookup(edtLookupJob, [this](const coreui::TPickingChoice& choice) {
    if (LoadChosenOrder(choice) && pgcLine->ActivePage() != tbsHistory && grdLines->CanFocus()) grdLines->SetFocus();
  });
}

bool TFrmJobSOPicking::QtyAllowsPick(double qty) { return RoundQty(qty) != 0; }
// Compares at the precision of inventory quantities, so a remainder that rounds to 0 counts as
// nothing left to pick.
bool TFrmJobSOPicking::RemainingAllowsPick(double remaining) {
  return Decimals().CompareInvQuantities(RoundQty(remaining), 0) > 0;
}

// The allocation is written into the lines, so they have to be loaded first.
void TFrmJobSOPicking::LoadLineRows(const std::string& number) {
  TFrmJobLnIssue::LoadLineRows(number);
  ShowAllocation();
}

// Writes the allocated quantity into the lines and sums up the order in one word. Only lines with
// something remaining count for the status. One full line and one with 2 of 5 give Partial, a
// single line with 2 of 5 does too, full lines alone give All, and lines with nothing allocated
// give None. If nothing could be counted it stays N/A and the Details button is hidden.
void TFrmJobSOPicking::ShowAllocation() {
  const coreui::TOrderAllocation allocation = coreui::AllocateOrder(number_);
  gbxAllocationStatus->SetVisible(true);
  int allocated = 0, notFully = 0;
  bool partial = false;
  if (allocation.Found) {
    for (dxLines.First(); !dxLines.Eof(); dxLines.Next()) {
      auto found = allocation.Lines.find(LineKey());
      if (found != allocation.Lines.end()) {
        dxLines.Edit();
        dxLines.FieldByName("ALLOCATEDQTY").SetAsFloat(found->second.Allocated);
        dxLines.Post();
      }
      if (Decimals().CompareInvQuantities(LineFloat("REMAINING"), 0) <= 0) continue;
      // If the order as a whole is fully allocated, an open line counts as allocated even without
      // an entry of its own.
      if (allocation.FullyAllocated) {
        ++allocated;
        continue;
      }
      if (found == allocation.Lines.end()) continue;
      if (found->second.FullyAllocated) {
        ++allocated;
      } else {
        ++notFully;
        if (found->second.Allocated > 0) partial = true;
      }
    }
  }
  std::string status = "N/A";
  ui::TColor colour = ui::clBtnFace, font = ui::clWindowText;
  if (allocated > 0 && notFully == 0) {
    status = "All";
    colour = ui::clGreen;
    font = ui::clWindow;
  } else if (allocated > 0 || partial) {
    status = "Partial";
    colour = ui::clYellow;
  } else if (notFully > 0) {
    status = "None";
    colour = ui::clRed;
    font = ui::clWindow;
  }
  lblAllocationStatus->SetCaption(status);
  lblAllocationStatus->SetColor(colour);
  lblAllocationStatus->SetFontColor(font);
  btnAllocationStatus->SetVisible(status != "N/A");
  if (dxLines.Active()) dxLines.First();
}

std::string TFrmJobSOPicking::AllocationStatus() const { return lblAllocationStatus->Caption(); }

bool TFrmJobSOPicking::PostEntries() {
  // The number is taken before the post, so the shipment offer opens the order just posted
  // whatever number_ holds afterwards. The answer to that offer does not change the result.
  const std::string number = number_;
  const bool posted = TFrmJobLnIssue::PostEntries();
  if (posted && OfferShipment &&
      ui::MessageDlg("Would you like to open this Sales Order to make a shipment?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbYesNo) == ui::mrYes)
    coreui::TVyxFormLinker::ShowSalesOrders(number);
  return posted;
}

void TFrmJobSOPicking::PrintPickList() {
  if (!dxLines.Active() || dxLines.IsEmpty()) return;
  TFrmSOPickList::ShowForOrder(LineText("JOBNO"));
}

void TFrmJobSOPicking::ShowLineStockStatus() {
  if (!dxLines.Active() || dxLines.IsEmpty()) return;
  coreui::TVyxFormLinker::ShowStockStatus(LineText("REFID"), 5, 0, LineFloat("JOBDETNO"));
}

// ---- the menu and the launcher

void InstallJobIssueCommands() {
  shell::RegisterMenuCommand("JobIssuesReceipts3", std::function<void()>([] { TFrmJobIssues::ShowIssues(""); }));
  shell::RegisterMenuCommand("SalesOrderPicking1",
                             std::function<void()>([] { TFrmJobSOPicking::ShowPicking("", false); }));
  coreui::TVyxFormLinker::Install(coreui::TLinkTarget::JobIssues,
                                  coreui::TVyxFormLinker::TOpenProc([](const coreui::TLinkArgs& args) {
                                    // A linker procedure reports whether the screen was opened,
                                    // not whether anything was posted: a modal screen that the
                                    // person cancels still counts as true.
                                    if (args.Modal) return TFrmJobIssues::IssueModal(args.Key) != 3;
                                    TFrmJobIssues::ShowIssues(args.Key);
                                    TFrmJobIssues& form = TFrmJobIssues::Instance();
                                    // The line is searched only when the requested job is loaded,
                                    // since the key would mean nothing among the lines of another
                                    // one.
                                    if (!args.LineKey.empty() && form.Number() == args.Key)
                                      form.dxLines.Locate("JOBDETNO", base::Variant(base::StrToFloat(args.LineKey)));
                                    return form.Number() == args.Key;
                                  }));
  coreui::TVyxFormLinker::Install(coreui::TLinkTarget::OrderPicking,
                                  coreui::TVyxFormLinker::TOpenProc([](const coreui::TLinkArgs& args) {
                                    // For orders, a Mode other than 0 asks for the shipment offer
                                    // after posting.
                                    if (args.Modal) return TFrmJobSOPicking::PickModal(args.Key, args.Mode != 0) != 3;
                                    TFrmJobSOPicking::ShowPicking(args.Key, args.Mode != 0);
                                    return TFrmJobSOPicking::Instance().Number() == args.Key;
                                  }));
}

}  // namespace jobs
