// The Detail page of the Stock Counts screen: the lines of one count in a working copy, the counted
// quantities and their variances, the error flags that keep a line from posting, and the settling of lines
// with characteristics through a characteristic stock adjustment.
#include <cmath>

#include "areas/inventory/counts/stock_count.h"
#include "areas/inventory/entry/stock_adjust.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/grid/grid_col_defs.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/date_text.h"
#include "platform/base/exception.h"
#include "platform/base/format_float.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace inventory {

namespace {

// An item's stock rows after a date, by the index on both: the engine would otherwise take the date index alone
// when the statistics are those of the empty company (its selectivity is never measured again by itself), and
// then read every row after the date, among them the rows the posting itself has just written.
constexpr const char* kItemSinceDatePlan = "PLAN (ITEMH INDEX (IX_ITEMH_ITEMCODE_DAT))";

// One bit of a line's error code with its two wordings: Short goes into the ERROR_TEXT column,
// Long into the message box that opens from the Error column.
struct TErrorFlagText {
  int Flag;
  const char* Short;
  const char* Long;
};
// The order here is the order of the texts, whichever check raised the flag. A flag with no entry
// would still mark the line in the Error column, but ErrorFlagsShortText and ShowLineErrorMessage
// would have nothing to say about it.
const TErrorFlagText kErrorTexts[] = {
    {TfrmStockCount::efTrxnsSinceFreeze, "Trxns since freeze",
     "Item transactions have occurred since the stock count was created."},
    {TfrmStockCount::efNegativeQoh, "QOH will be < 0",
     "QOH for this item will go negative if this count is posted (this considers multiple locations of this item "
     "in this count)."},
    {TfrmStockCount::efAvgCostChanged, "Avg Cost chgd", "The item's average cost has changed since the count was frozen."},
    {TfrmStockCount::efNowHasChars, "Now has chars",
     "This item now has characteristics, but did not when the count was frozen."},
};

// Reads a null as zero, which suits on-hand quantities, costs and sums. Where a null count or
// variance means "not counted", the callers test IsNull first.
double FloatOrZero(const db::TField& field) { return field.IsNull() ? 0 : field.AsFloat(); }

}  // namespace

// ---- The working copy and its grid ----------------------------------------------------------------------

void TfrmStockCount::BuildDetailTable() {
  using db::TFieldType;
  // LoadDetailDataset copies rows by field name, so each column of its select needs a field of the
  // same name here. ERROR_CODE, ERROR_IMGIDX, ERROR_TEXT and POSTED_TEXT are not in that select;
  // CalcLineFields fills them.
  auto& defs = mdDetail.FieldDefs;
  defs.Add("UNINUM", TFieldType::ftFloat);
  defs.Add("LOCATION", TFieldType::ftString, 10);
  defs.Add("ITEMCODE", TFieldType::ftString, 30);
  defs.Add("DESCRIPT", TFieldType::ftString, 60);
  defs.Add("UOM", TFieldType::ftString, 8);
  for (const char* name : {"QTYONHAND", "QTYCOUNT", "QTYDIFF", "COST"}) defs.Add(name, TFieldType::ftFloat);
  for (const char* name : {"STDETAIL_HASCHARS", "STDETAIL_ERROR_CODE", "STDETAIL_POSTED", "ERROR_CODE", "ERROR_IMGIDX"})
    defs.Add(name, TFieldType::ftInteger);
  // The width just holds all four short texts with their separators: 18 + 15 + 13 + 13 characters
  // and three times "; " make 65. A longer or additional text needs a wider field and a changed
  // cut in CalcLineFields.
  defs.Add("ERROR_TEXT", TFieldType::ftString, 65);
  defs.Add("POSTED_TEXT", TFieldType::ftString, 3);
  // Posting a row of the working copy is what saves it: the flags are worked out before the post
  // so that they go in with the row, and the row is written to STDETAIL after it. Both handlers do
  // nothing while calcBusy_ is set.
  mdDetail.BeforePost = [this](db::TDataSet&) { DetailBeforePost(); };
  mdDetail.AfterPost = [this](db::TDataSet&) { DetailAfterPost(); };
  // OpenDetail walks through all rows while loading_ is set, and updating the buttons at each step
  // would be wasted work.
  mdDetail.AfterScroll = [this](db::TDataSet&) {
    if (!loading_) UpdateDetailButtons();
  };
  mdDetail.AfterEdit = [this](db::TDataSet&) { UpdateDetailButtons(); };
  mdDetail.AfterCancel = [this](db::TDataSet&) { UpdateDetailButtons(); };
}

void TfrmStockCount::BuildDetailGrid() {
  grdDetail = ui::Create<ui::TDBGrid>(this);
  grdDetail->SetName("grdDetail");
  grdDetail->SetParent(tsDetail);
  grdDetail->SetAlign(ui::TAlign::alClient);
  grdDetail->SetDataSource(&dsDetail);
  grdDetail->ShowGroupPanel = true;
  grdDetail->KeyFieldName = "UNINUM";
  // Columns start out read-only, and colCount alone is opened again below. A new column therefore
  // cannot be typed into unless that is asked for.
  auto column = [this](const char* field, const char* caption) {
    ui::TGridColumn* c = grdDetail->CreateColumn(field, caption);
    c->ReadOnly = true;
    return c;
  };
  column("LOCATION", "Location");
  column("ITEMCODE", "Item ID");
  column("DESCRIPT", "Description");
  column("UOM", "UM");
  column("QTYONHAND", "Location Qty");
  colChrMark = column("STDETAIL_HASCHARS", "Chr");
  colChrMark->SetName("colChrMark");
  colChrMark->OnGetText = [](ui::TGridColumn&, int, std::string& text) { text = text == "1" ? "Chr" : ""; };
  colCount = column("QTYCOUNT", "Count");
  colCount->ReadOnly = false;
  // An uncounted line differs from one counted as zero: with 15 on hand, a count of 0 gives a
  // variance of -15, while an empty count leaves the variance null. The text here keeps the two
  // apart on screen.
  colCount->OnGetText = [](ui::TGridColumn&, int, std::string& text) {
    if (text.empty()) text = "<uncounted>";
  };
  // This column has no field behind it, so grdDetailClick recognises it by its pointer.
  colSettle = column("", "Chr");
  colSettle->SetName("colSettle");
  colSettle->Kind = ui::TColumnKind::ckButton;
  // Takes the mark from the row being drawn, not from the current record of mdDetail, which may be
  // on another line.
  colSettle->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    info.Text = info.ValueOf("STDETAIL_HASCHARS").AsInteger() == 1 ? "..." : "";
  };
  column("QTYDIFF", "Variance");
  colError = column("ERROR_IMGIDX", "Error");
  colError->SetName("colError");
  colError->OnGetText = [](ui::TGridColumn&, int, std::string& text) { text = text == "1" ? "!" : ""; };
  colPosted = column("STDETAIL_POSTED", "Posted");
  colPosted->SetName("colPosted");
  colPosted->OnGetText = [](ui::TGridColumn&, int, std::string& text) { text = text == "1" ? "Yes" : ""; };
  // Hidden, but still columns of the grid: btnDetailOutputClick finds ERROR_TEXT and POSTED_TEXT
  // by field name and shows them while the list is output.
  for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
           {"UNINUM", "UNINUM"},
           {"STDETAIL_ERROR_CODE", "STDETAIL_ERROR_CODE"},
           {"ERROR_CODE", "Err"},
           {"ERROR_TEXT", "Errors"},
           {"POSTED_TEXT", "Posted"}})
    column(field, caption)->SetVisible(false);
  // The last gate before typing, decided for each row: the count must be new, the column must be
  // the count, and the line must have no characteristics. Lines with characteristics get their
  // count from SettleCharLine.
  grdDetail->OnEditing = [this](ui::TDBGrid&, ui::TGridColumn* c, bool& allow) {
    allow = openIsNew_ && c == colCount && mdDetail.Active() && !mdDetail.IsEmpty() &&
            mdDetail.FieldByName("STDETAIL_HASCHARS").AsInteger() != 1;
  };
  // Clears these two key codes on lines with characteristics, so that the keys cannot alter a
  // count that SettleCharLine works out.
  grdDetail->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    if ((key == 8 || key == 46) && mdDetail.Active() && !mdDetail.IsEmpty() &&
        mdDetail.FieldByName("STDETAIL_HASCHARS").AsInteger() == 1)
      key = 0;
  };
  grdDetail->OnClick = [this](ui::TComponent*) { grdDetailClick(); };
  // Regrouping rearranges the rows, so an open edit is posted first. That also runs the checks and
  // writes the line to STDETAIL.
  grdDetail->OnGroupingChanged = [this](ui::TComponent*) {
    if (mdDetail.IsEditing()) mdDetail.Post();
  };
  // Leaving the grid saves the open edit. Code that wants to drop an edit must cancel it before
  // the focus moves away, as BackToList does.
  grdDetail->OnExit = [this](ui::TComponent*) {
    if (mdDetail.IsEditing()) mdDetail.Post();
  };

  pnlDetailButtons = coreui::MakePanel(this, tsDetail, "pnlDetailButtons", ui::TAlign::alBottom, 40);
  btnDeleteLine = coreui::MakeButton(this, pnlDetailButtons, "btnDeleteLine", "Delete",
                                     "Delete this item from the stock count", 8, 8);
  btnDeleteLine->OnClick = [this](ui::TComponent*) { btnDeleteLineClick(); };
  btnCancelEdit = coreui::MakeButton(this, pnlDetailButtons, "btnCancelEdit", "Cancel", "Cancel the latest change",
                                     100, 8);
  btnCancelEdit->OnClick = [this](ui::TComponent*) { btnCancelEditClick(); };
  btnCollapse = coreui::MakeButton(this, pnlDetailButtons, "btnDetailCollapse", "Collapse", "Collapse all groups",
                                   192, 8);
  btnCollapse->OnClick = [this](ui::TComponent*) {
    if (mdDetail.IsEditing()) mdDetail.Post();
    grdDetail->FullCollapse();
  };
  btnExpand = coreui::MakeButton(this, pnlDetailButtons, "btnDetailExpand", "Expand", "Expand all groups", 284, 8);
  btnExpand->OnClick = [this](ui::TComponent*) {
    if (mdDetail.IsEditing()) mdDetail.Post();
    grdDetail->FullExpand();
  };
  btnPrint = coreui::MakeButton(this, pnlDetailButtons, "btnPrint", "Print",
                                "Print detailed report for this stock count", 376, 8);
  // PrintWorksheet is given just the number of the count, so an edit still open in the working
  // copy has to be posted to STDETAIL beforehand.
  btnPrint->OnClick = [this](ui::TComponent*) {
    if (mdDetail.IsEditing()) mdDetail.Post();
    PrintWorksheet(openUnum_);
  };
  btnDetailOutput =
      coreui::MakeButton(this, pnlDetailButtons, "btnDetailOutput", "Output", "Output the list", 468, 8);
  btnDetailOutput->OnClick = [this](ui::TComponent*) { btnDetailOutputClick(); };
}

// Remembers the count chosen in the list, asks for its present status, copies its lines into
// mdDetail and then works out the flags line by line. The open... fields are set before the lines
// are touched, because CalcLineFields depends on them.
void TfrmStockCount::OpenDetail() {
  openUnum_ = SelectedUnum();
  openStno_ = qryList.FieldByName("STNO").AsFloat();
  openStdate_ = qryList.FieldByName("STDATE").AsDateTime();
  openDescript_ = qryList.FieldByName("DESCRIPT").AsString();
  const int status = MasterRecStatus(openUnum_);
  if (status == -1) {
    ShowMasterStatusMessage(status);
    pgcStockCount->SetActivePage(tsList);
    CloseDetail();
    return;
  }
  // Status 0 opens the count for editing. Any other status that gets this far opens it read-only,
  // with the flags that were stored with its lines.
  openIsNew_ = status == 0;
  lastProgressTick_ = -1;
  ShowProgress(0, 0, "Loading stock count detail ...", 100);
  pgcStockCount->SetEnabled(false);
  loading_ = true;
  try {
    LoadDetailDataset(openUnum_);
    int done = 0;
    mdDetail.DisableControls();
    // CalcLineFields is called directly, and the post then runs with calcBusy_ set. Otherwise
    // DetailBeforePost would repeat the checks, and DetailAfterPost would write each line back to
    // STDETAIL just because it was opened.
    for (mdDetail.First(); !mdDetail.Eof(); mdDetail.Next()) {
      mdDetail.Edit();
      CalcLineFields();
      calcBusy_ = true;
      mdDetail.Post();
      calcBusy_ = false;
      ShowProgress(++done, 0, "Loading stock count detail ...", detailCount_);
    }
    mdDetail.First();
    mdDetail.EnableControls();
  } catch (...) {
    // A flag left set would outlast the error: with calcBusy_ still true, later counts would be
    // neither validated nor saved. The controls are tested first, since LoadDetailDataset enables
    // them itself when it fails.
    calcBusy_ = false;
    if (mdDetail.ControlsDisabled()) mdDetail.EnableControls();
    loading_ = false;
    progress_->Hide();
    pgcStockCount->SetEnabled(true);
    throw;
  }
  loading_ = false;
  ShowProgress(0, 0, "Loading of stock count detail is complete.", 100);
  progress_->Hide();
  pgcStockCount->SetEnabled(true);
  lblDetailBand->SetCaption("Count No. " + CountNoText(openStno_) + ": " + openDescript_ + "  (" +
                            base::ShortDateText(openStdate_) + ")  (" + (openIsNew_ ? "NEW" : "UPDATED") + ")");
  colCount->ReadOnly = !openIsNew_;
  // Shades the counts that cannot be typed, by the same rule as OnEditing: the whole column when
  // the count is not new, otherwise the lines with characteristics. Selected cells keep their own
  // colour.
  colCount->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    const bool settled = info.ValueOf("STDETAIL_HASCHARS").AsInteger() == 1;
    if ((!openIsNew_ || settled) && !info.Selected) info.Color = core::TVyxUtils::ReadOnlyColor;
    if (openIsNew_ && !settled && !info.Selected) info.Color = ui::clWindow;
  };
  colSettle->SetVisible(openIsNew_);
  grdDetail->ReadOnly = !openIsNew_;
  UpdateDetailButtons();
}

// Cancels an open edit instead of posting it, so closing writes nothing to STDETAIL. With
// openIsNew_ false, SettleCharLine and btnDeleteLineClick return at once until another count is
// opened.
void TfrmStockCount::CloseDetail() {
  if (mdDetail.IsEditing()) mdDetail.Cancel();
  mdDetail.Close();
  qryDetail.Close();
  openUnum_ = openStno_ = 0;
  openIsNew_ = false;
  detailCount_ = 0;
}

void TfrmStockCount::LoadDetailDataset(double unum) {
  InTransaction("An error occurred in LoadDetailDataset.\r\n", [&] {
    mdDetail.Close();
    mdDetail.CreateDataSet();
    db::TQuery& q = Statement(qryDetail,
                              "select UNINUM, LOCATION, ITEMCODE, DESCRIPT, UOM, QTYONHAND, QTYCOUNT, QTYDIFF, COST, "
                              "STDETAIL_HASCHARS, STDETAIL_ERROR_CODE, STDETAIL_POSTED from STDETAIL where "
                              "STNUM = :STNUM order by LOCATION, ITEMCODE");
    q.ParamByName("STNUM").SetAsFloat(unum);
    mdDetail.DisableControls();
    // Keeps the post handlers quiet while stored rows are copied in. Without it each row would be
    // checked and written straight back to STDETAIL. It is cleared on the error path as well.
    calcBusy_ = true;
    try {
      for (q.Open(); !q.Eof(); q.Next()) {
        mdDetail.Append();
        for (int i = 0; i < q.FieldCount(); ++i)
          mdDetail.FieldByName(q.Fields(i).FieldName).SetValue(q.Fields(i).Value());
        mdDetail.Post();
      }
    } catch (...) {
      calcBusy_ = false;
      mdDetail.EnableControls();
      throw;
    }
    calcBusy_ = false;
    mdDetail.EnableControls();
    q.Close();
    // OpenDetail uses this as the total for its progress display, and btnDeleteLineClick counts it
    // down.
    detailCount_ = mdDetail.RecordCount();
    mdDetail.First();
  });
  // Attached after the copy, so the handlers concern counts entered from now on. Values that the
  // code itself sets are kept out by calcBusy_.
  mdDetail.FieldByName("QTYCOUNT").OnValidate = [this](db::TField& field) { ValidateCount(field.Value()); };
  mdDetail.FieldByName("QTYCOUNT").OnChange = [this](db::TField&) { CountChanged(); };
  for (const char* name : {"QTYONHAND", "QTYCOUNT", "QTYDIFF"})
    core::GetDecimalSettings().SetInvQtyDisplayFormat(&mdDetail.FieldByName(name));
}

// ---- Line values -----------------------------------------------------------------------------------------

void TfrmStockCount::ValidateCount(const base::Variant& value) {
  // A null is let through because clearing the cell is how a line goes back to uncounted.
  if (calcBusy_ || value.IsNull()) return;
  // Any negative count is refused, also one that rounds to zero at the quantity decimals.
  const double count = core::TDecimalSettingsObj::VariantAsFloat(value);
  if (count < 0 || core::GetDecimalSettings().CompareInvQuantities(count, 0) < 0) {
    core::ShowErrorBox("Qty counted cannot be less than zero");
    base::Abort();
  }
}

// Sets the variance as count minus quantity on hand, rounding both before the subtraction and the
// result after it. A count of 12.5 against 15 on hand gives -2.5. Clearing the count clears the
// variance too, so the line does not pass for one counted as zero.
void TfrmStockCount::CountChanged() {
  if (calcBusy_) return;
  db::TField& count = mdDetail.FieldByName("QTYCOUNT");
  db::TField& diff = mdDetail.FieldByName("QTYDIFF");
  if (count.IsNull()) {
    diff.Clear();
    return;
  }
  const core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
  diff.SetAsFloat(decimals.RoundInvQuantity(decimals.RoundInvQuantity(count.AsFloat()) -
                                            decimals.RoundInvQuantity(FloatOrZero(mdDetail.FieldByName("QTYONHAND")))));
}

// Fills the four fields that exist only in the working copy. In a new count the flags are worked
// out afresh, and just for lines without characteristics whose variance is not zero after
// rounding; other lines get 0 without a query.
void TfrmStockCount::CalcLineFields() {
  int flags = 0;
  db::TField& diff = mdDetail.FieldByName("QTYDIFF");
  if (openIsNew_) {
    if (!diff.IsNull() && core::GetDecimalSettings().RoundInvQuantity(diff.AsFloat()) != 0 &&
        mdDetail.FieldByName("STDETAIL_HASCHARS").AsInteger() != 1)
      flags = CalcLineErrors(base::Trim(mdDetail.FieldByName("ITEMCODE").AsString()), openStdate_, openUnum_,
                             mdDetail.FieldByName("UNINUM").AsFloat(), FloatOrZero(mdDetail.FieldByName("COST")),
                             diff.AsFloat());
  } else {
    // The checks read the item as it stands now, which says nothing about a count that is no
    // longer new. Its stored code is shown instead.
    flags = mdDetail.FieldByName("STDETAIL_ERROR_CODE").AsInteger();
  }
  mdDetail.FieldByName("ERROR_CODE").SetAsInteger(flags);
  mdDetail.FieldByName("ERROR_IMGIDX").SetAsInteger(flags != 0 ? 1 : 0);
  mdDetail.FieldByName("ERROR_TEXT").SetAsString(ErrorFlagsShortText(flags).substr(0, 65));
  mdDetail.FieldByName("POSTED_TEXT").SetAsString(mdDetail.FieldByName("STDETAIL_POSTED").AsInteger() == 1 ? "Yes"
                                                                                                             : "");
}

// Runs before the row goes in, so the fields set here become part of the same post.
void TfrmStockCount::DetailBeforePost() {
  if (calcBusy_) return;
  CalcLineFields();
}

// The write may find that the count's status has changed and close the working copy through
// BackToList. UpdateDetailButtons therefore tests Active before it looks at the rows.
void TfrmStockCount::DetailAfterPost() {
  if (calcBusy_) return;
  UpdateSTDETAILRec();
  UpdateDetailButtons();
}

// The edit is cancelled before the page changes, because leaving the grid would post it and so
// start another write to a count that has just been refused.
void TfrmStockCount::BackToList(int status) {
  ShowMasterStatusMessage(status);
  if (mdDetail.IsEditing()) mdDetail.Cancel();
  pgcStockCount->SetActivePage(tsList);
  CloseDetail();
  LoadMasterList(0);
}

// Tests whether the count and the line may still be changed and, if so, runs the change in the
// same transaction, so that nothing can slip in between test and write. Without a change it merely
// tests, and asks for no lock. A false result means the change was not made, and after a refused
// count the working copy is closed as well.
bool TfrmStockCount::LineMayChange(double uninum, bool refusePosted, const std::function<void()>& change) {
  const bool locked = change != nullptr;
  int master = 0, line = 0;
  // False when a transaction is already under way; then whoever started it ends it, and neither
  // the commit nor the rollback below is done here.
  const bool started = core::DmVyx_IBO().StartTransaction(trnStockCount_);
  try {
    master = MasterRecStatus(openUnum_, locked);
    if (master == 0) line = DetailRecStatus(uninum, locked);
    // A line status of -1 refuses every change, while 1 refuses it only if the caller asked for
    // that. The tests after the transaction must match this condition, or a skipped change would
    // be reported as done.
    if (master == 0 && line != -1 && !(refusePosted && line == 1) && change) change();
    if (started) core::DmVyx_IBO().Commit(trnStockCount_);
  } catch (...) {
    if (started) core::DmVyx_IBO().Rollback(trnStockCount_);
    throw;
  }
  // The messages wait until a transaction started here has ended, so that no lock of it is held
  // while a box stands open.
  if (master != 0) {
    BackToList(master);
    return false;
  }
  if (line == -1 || (refusePosted && line == 1)) {
    ShowDetailStatusMessage(line);
    return false;
  }
  return true;
}

// Lines already marked as posted are accepted, because SettleCharLine may settle the same line
// again.
void TfrmStockCount::UpdateSTDETAILRec() {
  const double uninum = mdDetail.FieldByName("UNINUM").AsFloat();
  LineMayChange(uninum, false, [&] { WriteSTDETAILRec(uninum); });
}

void TfrmStockCount::WriteSTDETAILRec(double uninum) {
  // Runs as the change of LineMayChange, inside its transaction. The flags and texts of the
  // working copy are not written, as they are worked out again when the count is next opened.
  InTransaction("An error occurred while updating the stock count detail record (UpdateSTDETAILRec).\r\n", [&] {
    db::TQuery& q = Statement(qryUpdDetail_,
                              "update STDETAIL set QTYCOUNT = :QTYCOUNT, QTYDIFF = :QTYDIFF, STDETAIL_POSTED = "
                              ":POSTED where UNINUM = :UNINUM");
    // A null is passed on as null, so an uncounted line stays uncounted in the table instead of
    // turning into a count of zero.
    for (const char* name : {"QTYCOUNT", "QTYDIFF"}) {
      const db::TField& field = mdDetail.FieldByName(name);
      if (field.IsNull())
        q.ParamByName(name).Clear();
      else
        q.ParamByName(name).SetAsFloat(field.AsFloat());
    }
    q.ParamByName("POSTED").SetAsInteger(mdDetail.FieldByName("STDETAIL_POSTED").AsInteger());
    q.ParamByName("UNINUM").SetAsFloat(uninum);
    q.ExecSQL();
  });
}

void TfrmStockCount::DeleteSTDETAILRec(double uninum) {
  // Removes just the stored row. btnDeleteLineClick calls it through LineMayChange and takes the
  // row out of the working copy afterwards.
  InTransaction("An error occurred while deleting the detail record (DeleteSTDETAILRec).\r\n", [&] {
    db::TQuery& q = Statement(qryDelDetail_, "delete from STDETAIL where UNINUM = :UNINUM");
    q.ParamByName("UNINUM").SetAsFloat(uninum);
    q.ExecSQL();
  });
}

// ---- Error flags -----------------------------------------------------------------------------------------

bool TfrmStockCount::ItemHasTrxnsAfterADate(const std::string& itemCode, base::TDateTime date) {
  // One row is enough to answer the question, so the search stops at the first. The comparison is
  // strict: a transaction dated exactly at the given date does not count, and those at any
  // location of the item do.
  return InTransaction("An error occurred in ItemHasTrxnsAfterADate.\r\n", [&] {
    db::TQuery& q =
        Statement(qryTrxnsAfter_, "select first 1 ITEMHUNO from ITEMH where ITEMCODE = :ITEMCODE and DAT_ > :THEDATE " +
                                      std::string(kItemSinceDatePlan));
    q.ParamByName("ITEMCODE").SetAsString(itemCode);
    q.ParamByName("THEDATE").SetAsDateTime(date);
    return HasRow(q);
  });
}

int TfrmStockCount::CheckAvgCostAndNegQOH(int flags, const std::string& itemCode, double unum, double uninum,
                                          double cost, double qtyDiff) {
  return InTransaction("An error occurred in CheckAvgCostAndNegQOH.\r\n", [&] {
    db::TQuery& item =
        Statement(qryAvgCost_, "select first 1 AVGCOST, QTYONHAND from ITEM where ITEMCODE = :ITEMCODE");
    item.ParamByName("ITEMCODE").SetAsString(itemCode);
    item.Open();
    // With no item row there is nothing to compare, so the flags found so far are returned as they
    // came.
    if (item.Eof()) {
      item.Close();
      return flags;
    }
    const double avgCost = FloatOrZero(item.FieldByName("AVGCOST"));
    const double onHand = FloatOrZero(item.FieldByName("QTYONHAND"));
    item.Close();
    // The line itself is left out because its variance arrives as qtyDiff. It is checked before
    // the row is saved, so STDETAIL may still hold the old variance, and including it would count
    // the line twice.
    db::TQuery& other = Statement(qryOtherDiff_,
                                  "select COALESCE(SUM(QTYDIFF), 0) OTHERDIFF from STDETAIL where STNUM = :STNUM and "
                                  "ITEMCODE = :ITEMCODE and UNINUM <> :UNINUM");
    other.ParamByName("STNUM").SetAsFloat(unum);
    other.ParamByName("ITEMCODE").SetAsString(itemCode);
    other.ParamByName("UNINUM").SetAsFloat(uninum);
    other.Open();
    const double others = FloatOrZero(other.Fields(0));
    other.Close();
    return flags | CostAndQuantityFlags(avgCost, onHand, others, cost, qtyDiff);
  });
}

// Projects the item's stock after posting from the quantity on hand and the variances of all its
// lines in the count. With 10 on hand, -6 on this line and -5 on the others, the result is -1 and
// the flag is raised, though either variance alone would leave stock. CheckAvgCostAndNegQOH and
// LineCheckFlags share it, so both ways of checking agree.
int TfrmStockCount::CostAndQuantityFlags(double avgCost, double onHand, double otherDiffs, double cost,
                                         double qtyDiff) {
  const core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
  int flags = 0;
  if (decimals.CompareUnitCosts(avgCost, cost) != 0) flags |= efAvgCostChanged;
  const double projected = decimals.RoundInvQuantity(qtyDiff) + decimals.RoundInvQuantity(otherDiffs) +
                           decimals.RoundInvQuantity(onHand);
  if (decimals.CompareInvQuantities(projected, 0) < 0) flags |= efNegativeQoh;
  return flags;
}

// Select columns that gather the checks of many lines in one statement. The statement must name
// STDETAIL as D, include LineCheckJoin for I, and supply THEDATE. CHECK_ITEM tells a missing item
// from one whose cost or quantity is null.
std::string TfrmStockCount::LineCheckColumns() {
  // The same conditions as the statements of the single checks, so the engine reads the same rows the same way
  // (the sum of the other lines adds them in the order of the same index).
  return "(select first 1 ITEMH.ITEMHUNO from ITEMH where ITEMH.ITEMCODE = D.ITEMCODE and ITEMH.DAT_ > :THEDATE " +
         std::string(kItemSinceDatePlan) +
         ") CHECK_TRXNS, I.ITEMCODE CHECK_ITEM, I.AVGCOST CHECK_AVGCOST, I.QTYONHAND CHECK_ONHAND, (select "
         "COALESCE(SUM(O.QTYDIFF), 0) from STDETAIL O where O.STNUM = D.STNUM and O.ITEMCODE = D.ITEMCODE and "
         "O.UNINUM <> D.UNINUM) CHECK_OTHERDIFF, (select first 1 U.UDFNAME from ITEMUDF U join ITEMCHAR C on "
         "C.CHARNAME = U.UDFNAME where U.ITEMCODE = D.ITEMCODE and " + kVariableCharCondition + ") CHECK_CHARS";
}

// A left join, so that a line whose item no longer exists stays in the result, with CHECK_ITEM
// null.
std::string TfrmStockCount::LineCheckJoin() { return "left join ITEM I on I.ITEMCODE = D.ITEMCODE"; }

// Turns the columns of LineCheckColumns into the flags CalcLineErrors would give for the same
// line. A condition changed in one of the two has to be changed in the other.
int TfrmStockCount::LineCheckFlags(const db::TDataSet& row, double cost, double qtyDiff) {
  int flags = row.FieldByName("CHECK_TRXNS").IsNull() ? 0 : efTrxnsSinceFreeze;
  if (!row.FieldByName("CHECK_ITEM").IsNull())
    flags |= CostAndQuantityFlags(FloatOrZero(row.FieldByName("CHECK_AVGCOST")),
                                  FloatOrZero(row.FieldByName("CHECK_ONHAND")),
                                  FloatOrZero(row.FieldByName("CHECK_OTHERDIFF")), cost, qtyDiff);
  if (!row.FieldByName("CHECK_CHARS").IsNull()) flags |= efNowHasChars;
  return flags;
}

// Checks a single line with separate queries, as needed while counts are being typed. The results
// are combined bit by bit, so several flags can stand together.
int TfrmStockCount::CalcLineErrors(const std::string& itemCode, base::TDateTime stdate, double unum, double uninum,
                                   double cost, double qtyDiff) {
  int flags = ItemHasTrxnsAfterADate(itemCode, stdate) ? efTrxnsSinceFreeze : 0;
  flags = CheckAvgCostAndNegQOH(flags, itemCode, unum, uninum, cost, qtyDiff);
  if (ItemHasChars(itemCode)) flags |= efNowHasChars;
  return flags;
}

// Joins the short texts of the set flags, for example "QOH will be < 0; Avg Cost chgd", and gives
// an empty string for 0.
std::string TfrmStockCount::ErrorFlagsShortText(int flags) {
  std::string text;
  for (const TErrorFlagText& t : kErrorTexts)
    if (flags & t.Flag) text += (text.empty() ? "" : "; ") + std::string(t.Short);
  return text;
}

void TfrmStockCount::ShowLineErrorMessage(int flags) {
  if (flags == 0) return;
  std::string text = "ERROR:\r\n";
  for (const TErrorFlagText& t : kErrorTexts)
    if (flags & t.Flag) text += std::string("\r\n") + t.Long;
  core::ShowErrorBox(text + "\r\n\r\nCounts for this item will be excluded from posting.");
}

// ---- Characteristic lines ------------------------------------------------------------------------------

bool TfrmStockCount::GetSumCharTrxnsSinceFreeze(const std::string& itemCode, const std::string& location,
                                                base::TDateTime stdate, double& sum) {
  // Adds up what was booked for the item at this one location after the freeze, taking CHARQTY
  // where it is filled and QTY otherwise. Whether rows were found is returned apart from the sum,
  // because +5 and -5 add up to 0 and are still transactions.
  return InTransaction("An error occurred in GetSumCharTrxnsSinceFreeze.\r\n", [&] {
    db::TQuery& q = Statement(qryCharSum_,
                              "select COUNT(*) ROWSFOUND, COALESCE(SUM(COALESCE(CHARQTY, QTY)), 0) SUMQTY from ITEMH "
                              "where ITEMCODE = :ITEMCODE and ITEMLOC = :ITEMLOC and DAT_ > :THEDATE " +
                                  std::string(kItemSinceDatePlan));
    q.ParamByName("ITEMCODE").SetAsString(itemCode);
    q.ParamByName("ITEMLOC").SetAsString(location);
    q.ParamByName("THEDATE").SetAsDateTime(stdate);
    q.Open();
    const bool found = q.FieldByName("ROWSFOUND").AsInteger() > 0;
    sum = FloatOrZero(q.FieldByName("SUMQTY"));
    q.Close();
    return found;
  });
}

std::string TfrmStockCount::CountReference() {
  // Takes the number and description from the current row of the list, and gives an empty
  // reference when the list is closed or has no rows.
  if (!qryList.Active() || qryList.IsEmpty()) return {};
  const std::string reference = "ID " + base::Trim(CountNoText(qryList.FieldByName("STNO").AsFloat())) + ": " +
                                base::Trim(qryList.FieldByName("DESCRIPT").AsString());
  return reference.substr(0, 50);
}

// Settles a line with characteristics by letting the user adjust the stock directly and then
// deriving count and variance from the transactions since the freeze. The count is not typed, and
// the line ends up marked as posted.
void TfrmStockCount::SettleCharLine() {
  if (!openIsNew_ || !mdDetail.Active() || mdDetail.IsEmpty()) return;
  if (mdDetail.FieldByName("STDETAIL_HASCHARS").AsInteger() == 0) return;
  if (mdDetail.IsEditing()) mdDetail.Post();
  const double uninum = mdDetail.FieldByName("UNINUM").AsFloat();
  // Tests without a lock, since the adjustment window may stay open for long. The post at the end
  // goes through LineMayChange again, this time with the write.
  if (!LineMayChange(uninum, false)) return;
  const std::string itemCode = base::Trim(mdDetail.FieldByName("ITEMCODE").AsString());
  const std::string location = mdDetail.FieldByName("LOCATION").AsString();
  if (!ItemHasChars(itemCode)) {
    core::ShowErrorBox("This item is no longer set up to have characteristics.");
    return;
  }
  // No result is taken from the window. What was adjusted shows in the item's transactions, which
  // are summed next, together with any others at that location since the freeze.
  TFrmStkAdjItem::ShowStockAdjustItem<TFrmStkCntCharAdj>(itemCode, CountReference());
  double sum = 0;
  bool found = GetSumCharTrxnsSinceFreeze(itemCode, location, openStdate_, sum);
  // The question is put only for a line not yet settled that has no transactions. Yes settles it
  // with a sum of 0, so the count equals the quantity on hand; No leaves it untouched. A settled
  // line without transactions stays as it is.
  const bool settled = mdDetail.FieldByName("STDETAIL_POSTED").AsInteger() == 1;
  if (!settled && !found)
    found = ui::MessageDlg("Are the existing quantities correct?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) ==
            ui::mrYes;
  if (!found) return;
  const core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
  mdDetail.Edit();
  // Keeps CountChanged from working out the variance, which is set from the sum below. With 20 on
  // hand and a sum of -3 the count becomes 17 and the variance -3. The flag is cleared before the
  // post, because DetailAfterPost must write the line.
  calcBusy_ = true;
  mdDetail.FieldByName("QTYCOUNT").SetAsFloat(
      decimals.RoundInvQuantity(FloatOrZero(mdDetail.FieldByName("QTYONHAND")) + sum));
  calcBusy_ = false;
  mdDetail.FieldByName("QTYDIFF").SetAsFloat(decimals.RoundInvQuantity(sum));
  mdDetail.FieldByName("STDETAIL_POSTED").SetAsInteger(1);
  mdDetail.Post();
}

void TfrmStockCount::ShowCharDetailGrid(const std::string& itemCode, const std::string& location, double uninum) {
  const char* const prefix = "An error occurred in ShowCharDetailGrid.\r\n";
  std::vector<TCharStruc> columns;
  // The first query finds which characteristics to show, using the line's first set, the one with
  // the lowest STD_CHARSET_IDNO. The second statement is then built from them, with one row per
  // set and one column per characteristic.
  InTransaction(prefix, [&] {
    db::TQuery& q = Statement(
        qryWork_,
        "select D.STDCSD_UDFNAME, D.STDCSD_TYPE, C.DESCRIPT from STDETAIL_CHARSET_DET D left join ITEMCHAR C on "
        "C.CHARNAME = D.STDCSD_UDFNAME where D.STDCSD_PARENT_IDNO = (select first 1 S.STD_CHARSET_IDNO from "
        "STDETAIL_CHARSET S where S.STDETAIL_UNINUM = :UNINUM order by S.STD_CHARSET_IDNO) order by D.STDCSD_IDNO");
    q.ParamByName("UNINUM").SetAsFloat(uninum);
    for (q.Open(); !q.Eof(); q.Next()) {
      TCharStruc c;
      c.FieldName = base::Trim(q.FieldByName("STDCSD_UDFNAME").AsString());
      c.FieldType = base::Trim(q.FieldByName("STDCSD_TYPE").AsString());
      c.Caption = q.FieldByName("DESCRIPT").AsString();
      // The names and letters become column names of the statement below: nothing else may pass.
      if (!core::IsPlainIdentifier(c.FieldName) || (c.FieldType != "S" && c.FieldType != "N" && c.FieldType != "D"))
        continue;
      // A name that occurs twice would give the second statement two columns of the same name, so
      // the first one is kept.
      bool seen = false;
      for (const TCharStruc& other : columns) seen = seen || other.FieldName == c.FieldName;
      if (!seen) columns.push_back(c);
    }
    q.Close();
  });
  if (columns.empty()) {
    ui::MessageDlg("No characteristic detail was found for this item/location", ui::TMsgDlgType::mtInformation,
                   ui::mbOK);
    return;
  }
  charStrucs_ = columns;
  // The location and item are the same on every row and go in as literals. The casts give them the
  // widths these fields have in the working copy.
  std::string sql = "select SC.STDETAIL_UNINUM, SC.STD_CHARSET_IDNO, CAST(" + core::SqlStr(location) +
                    " AS VARCHAR(10)) LOCATION, CAST(" + core::SqlStr(itemCode) + " AS VARCHAR(30)) ITEMCODE";
  // Each characteristic becomes a subselect on the value column of its type. A characteristic
  // COLOR of type S reads STDCSD_VALUE_S and is named COLOR; a set without that characteristic
  // shows null.
  for (const TCharStruc& c : columns)
    sql += ", (select first 1 D.STDCSD_VALUE_" + c.FieldType +
           " from STDETAIL_CHARSET_DET D where D.STDCSD_PARENT_IDNO = SC.STD_CHARSET_IDNO and D.STDCSD_UDFNAME = " +
           core::SqlStr(c.FieldName) + ") " + c.FieldName;
  sql += ", SC.STD_CHARSET_QTY from STDETAIL_CHARSET SC where SC.STDETAIL_UNINUM = :THIS_UNINUM";
  db::TQuery detail("qryCharDetSTD_CHARSET_IDNO");
  detail.SetDatabase(core::TDMVyx::GetJobDatabase());
  coreui::TGridColDefs defs;
  base::TStringList hidden;
  try {
    detail.SQL.SetText(sql);
    detail.ParamByName("THIS_UNINUM").SetAsFloat(uninum);
    detail.Open();
    defs.AddColumnWithVisibility("STDETAIL_UNINUM", "STDETAIL_UNINUM", false);
    defs.AddColumnWithVisibility("STD_CHARSET_IDNO", "STD_CHARSET_IDNO", false);
    defs.AddColumn("LOCATION", "Location")->ColWidth = 20 * 8;
    defs.AddColumn("ITEMCODE", "Item ID")->ColWidth = 20 * 8;
    for (const TCharStruc& c : columns) {
      // The caption comes from a left join and is blank when ITEMCHAR has no such characteristic
      // or no description, so the name stands in for it.
      coreui::TGridColDef* def = defs.AddColumn(c.FieldName, base::Trim(c.Caption).empty() ? c.FieldName : c.Caption);
      if (c.FieldType == "S") def->ColWidth = 20 * 8;
    }
    defs.AddColumn("STD_CHARSET_QTY", "Qty")->OverrideAlignment = coreui::TOverrideAlignment::toaRightJustify;
    for (const char* name : {"STDETAIL_UNINUM", "STD_CHARSET_IDNO"}) hidden.Add(name);
  } catch (const std::exception& e) {
    throw core::EVyxError(prefix + std::string(e.what()));
  }
  // The grid is handed the open query itself, so the query has to stay open until this call
  // returns.
  coreui::TFrmDSetGridOutput::Execute(&detail, "STD_CHARSET_IDNO", "Stock Count Char Detail", "frmStockCount", &defs,
                                      &hidden);
  detail.Close();
}

// ---- Buttons -------------------------------------------------------------------------------------------

void TfrmStockCount::UpdateDetailButtons() {
  // Deleting and cancelling need a real line under the focus, not a group heading, and a new
  // count. The other buttons need only rows, so they work for updated counts too. A negative
  // focused row is treated as a line.
  const bool lines = mdDetail.Active() && !mdDetail.IsEmpty();
  const int row = grdDetail->FocusedRow();
  const bool onLine = lines && (row < 0 || !grdDetail->IsGroupRow(row));
  btnDeleteLine->SetEnabled(openIsNew_ && onLine);
  btnCancelEdit->SetEnabled(openIsNew_ && onLine && mdDetail.IsEditing());
  for (ui::TButton* b : {btnCollapse, btnExpand, btnPrint, btnDetailOutput}) b->SetEnabled(lines);
}

// Takes back just the edit that is still open. Rows already posted have been written to STDETAIL
// and are not restored.
void TfrmStockCount::btnCancelEditClick() {
  if (mdDetail.IsEditing()) mdDetail.Cancel();
  UpdateDetailButtons();
}

void TfrmStockCount::btnDeleteLineClick() {
  if (!openIsNew_ || !mdDetail.Active() || mdDetail.IsEmpty()) return;
  if (mdDetail.IsEditing()) mdDetail.Post();
  const std::string question = "Delete " + mdDetail.FieldByName("ITEMCODE").AsString() + " / " +
                               mdDetail.FieldByName("LOCATION").AsString() + "?";
  if (ui::MessageDlg(question, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  const double uninum = mdDetail.FieldByName("UNINUM").AsFloat();
  // Posted lines are refused here, unlike on saving, so a settled line cannot be deleted. The
  // stored row goes first: if the delete is refused or fails, the line stays in the working copy.
  if (!LineMayChange(uninum, true, [&] { DeleteSTDETAILRec(uninum); })) return;
  calcBusy_ = true;
  mdDetail.Delete();
  calcBusy_ = false;
  --detailCount_;
  UpdateDetailButtons();
}

void TfrmStockCount::btnDetailOutputClick() {
  if (mdDetail.IsEditing()) mdDetail.Post();
  base::TStringList excluded;
  // The coded columns are left out of the output; ERROR_TEXT and POSTED_TEXT are shown in their
  // place for as long as it runs, and hidden again also when it fails.
  for (const char* field : {"UNINUM", "STDETAIL_HASCHARS", "STDETAIL_POSTED", "STDETAIL_ERROR_CODE", "ERROR_IMGIDX"})
    excluded.Add(field);
  ui::TGridColumn* errors = grdDetail->ColumnByFieldName("ERROR_TEXT");
  ui::TGridColumn* posted = grdDetail->ColumnByFieldName("POSTED_TEXT");
  errors->SetVisible(true);
  posted->SetVisible(true);
  try {
    coreui::TFrmGridOutput::Execute(grdDetail, "Stock Count " + CountNoText(openStno_) + " Detail", &excluded);
  } catch (...) {
    errors->SetVisible(false);
    posted->SetVisible(false);
    throw;
  }
  errors->SetVisible(false);
  posted->SetVisible(false);
}

// What a click does depends on the column: the button column settles the line, the characteristics
// mark lists its sets, and the error mark explains the flags. Clicks elsewhere do nothing here.
void TfrmStockCount::grdDetailClick() {
  if (!mdDetail.Active() || mdDetail.IsEmpty()) return;
  ui::TGridColumn* column = grdDetail->FocusedColumn();
  if (column == colSettle) {
    SettleCharLine();
  } else if (column == colChrMark) {
    if (mdDetail.FieldByName("STDETAIL_HASCHARS").AsInteger() != 0)
      ShowCharDetailGrid(base::Trim(mdDetail.FieldByName("ITEMCODE").AsString()),
                         mdDetail.FieldByName("LOCATION").AsString(), mdDetail.FieldByName("UNINUM").AsFloat());
  } else if (column == colError) {
    if (const int flags = mdDetail.FieldByName("ERROR_CODE").AsInteger(); flags != 0) ShowLineErrorMessage(flags);
  }
}

}  // namespace inventory
