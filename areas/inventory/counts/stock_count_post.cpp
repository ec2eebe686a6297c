// Posting of a stock count: the counted variances of the lines without characteristics become COUNT stock
// transactions in one transaction of the main connection, lines with errors stay unposted with their flags
// recorded, and the count becomes "Updated". The guarded status change is the lock against a second poster.
#include <unordered_set>
#include <vector>

#include "areas/inventory/counts/stock_count.h"
#include "areas/inventory/posting/item_trans_obj.h"
#include "areas/items/master/item_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/progress_windows.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/ui/model/dialogs.h"

namespace inventory {

namespace {

// What the posting statements read of a postable line.
struct TPostableLine {
  double Uninum = 0;
  std::string ItemCode, Location;
  double QtyDiff = 0, Cost = 0;
};

// The lines with a variance to post; columns of STDETAIL written with the prefix ("D." or none).
std::string PostableWhere(const std::string& table = {}) {
  return table + "STNUM = :STNUM and COALESCE(" + table + "STDETAIL_HASCHARS, 0) = 0 and " + table +
         "QTYDIFF is not null and (select COMPARE_RESULT from COMPARE_DOUBLES(" + table + "QTYDIFF, 0, " +
         std::to_string(core::GetDecimalSettings().GetInvQtyDecimals()) + ")) <> 0";
}

TPostableLine ReadLine(db::TQuery& q) {
  TPostableLine line;
  line.Uninum = q.FieldByName("UNINUM").AsFloat();
  line.ItemCode = q.FieldByName("ITEMCODE").AsString();
  line.Location = q.FieldByName("LOCATION").AsString();
  line.QtyDiff = q.FieldByName("QTYDIFF").AsFloat();
  line.Cost = q.FieldByName("COST").IsNull() ? 0 : q.FieldByName("COST").AsFloat();
  return line;
}

// The postable lines of the count, read on the main connection.
std::vector<TPostableLine> PostableLines(db::TQuery& q, double unum) {
  std::vector<TPostableLine> lines;
  q.Close();
  q.SQL.SetText(TfrmStockCount::PostableLinesSql());
  q.ParamByName("STNUM").SetAsFloat(unum);
  for (q.Open(); !q.Eof(); q.Next()) lines.push_back(ReadLine(q));
  q.Close();
  return lines;
}

// Re-enables the page control and the line grid on every way out.
struct TControlsOff {
  ui::TWinControl *pages, *grid;
  coreui::TfrmProgressBar* progress;
  TControlsOff(ui::TWinControl* p, ui::TWinControl* g, coreui::TfrmProgressBar* bar) : pages(p), grid(g), progress(bar) {
    pages->SetEnabled(false);
    grid->SetEnabled(false);
  }
  ~TControlsOff() {
    pages->SetEnabled(true);
    grid->SetEnabled(true);
    progress->Hide();
  }
};

const char* const kCallSupport =
    "\r\n\r\nHowever, we were unable to change the status of this stock count back to New from Updated.\r\n\r\nPlease "
    "contact Vyx Tech Support for assistance in correcting this.";

}  // namespace

std::string TfrmStockCount::PostableLinesSql() {
  return "select UNINUM, ITEMCODE, LOCATION, QTYDIFF, COST from STDETAIL where " + PostableWhere() +
         " order by ITEMCODE, LOCATION";
}

std::string TfrmStockCount::CheckedLinesSql(bool oneLine) {
  return "select D.UNINUM, D.ITEMCODE, D.LOCATION, D.QTYDIFF, D.COST, " + LineCheckColumns() + " from STDETAIL D " +
         LineCheckJoin() + " where " + PostableWhere("D.") + (oneLine ? " and D.UNINUM = :UNINUM" : "");
}

void TfrmStockCount::UpdateCycleRec(const items::TCycleCountRec& rec) {
  InTransaction("An error occurred in UpdateCycleRec.\r\n", [&] {
    db::TQuery& q =
        Statement(qryCycle_,
                  "update STCYCLE set STCYCLE_ID = :STCYCLE_ID, STCYCLE_CODE = :STCYCLE_CODE, STCYCLE_DESC = "
                  ":STCYCLE_DESC, STCYCLE_ACTIVE = :STCYCLE_ACTIVE, STCYCLE_LASTCOUNT = :STCYCLE_LASTCOUNT, "
                  "STCYCLE_NEXTCOUNT = :STCYCLE_NEXTCOUNT, STCYCLE_FREQ = :STCYCLE_FREQ, STCYCLE_FREQ_DAYS = "
                  ":STCYCLE_FREQ_DAYS where STCYCLE_ID = :CYCLEID");
    q.ParamByName("STCYCLE_ID").SetAsFloat(rec.Id);
    q.ParamByName("CYCLEID").SetAsFloat(rec.Id);
    q.ParamByName("STCYCLE_CODE").SetAsString(rec.Code);
    q.ParamByName("STCYCLE_DESC").SetAsString(rec.Description);
    q.ParamByName("STCYCLE_ACTIVE").SetAsString(rec.Active);
    for (const auto& [name, value] : {std::pair{"STCYCLE_LASTCOUNT", rec.LastCount}, {"STCYCLE_NEXTCOUNT", rec.NextCount}}) {
      db::TParam& p = q.ParamByName(name);
      if (value.value > 0)
        p.SetAsDateTime(value);
      else
        core::TDBUtils::ClearParamAsType(p, db::TFieldType::ftDateTime);
    }
    q.ParamByName("STCYCLE_FREQ").SetAsInteger(rec.Frequency);
    q.ParamByName("STCYCLE_FREQ_DAYS").SetAsInteger(rec.FrequencyDays);
    q.ExecSQL();
  });
}

void TfrmStockCount::RestoreNewStatus(double unum, const std::string& failureText) {
  bool restored = false;
  try {
    restored = ChangeCountStatus(kCountNew, kCountUpdated, unum);
  } catch (const std::exception&) {
    restored = false;
  }
  if (!restored) core::ShowErrorBox(failureText + kCallSupport);
}

void TfrmStockCount::btnUpdateClick() {
  if (!qryList.Active() || qryList.IsEmpty() || qryList.FieldByName("STSTATUS").AsString() != kCountNew) return;
  const double unum = qryList.FieldByName("UNUM").AsFloat();
  const base::TDateTime stdate = qryList.FieldByName("STDATE").AsDateTime();
  const double cycleId =
      qryList.FieldByName("STMASTER_STCYCLE_ID").IsNull() ? 0 : qryList.FieldByName("STMASTER_STCYCLE_ID").AsFloat();
  const double stno = qryList.FieldByName("STNO").AsFloat();
  const std::string description = qryList.FieldByName("DESCRIPT").AsString();
  const std::string reference = CountReference();
  if (ui::MessageDlg("Post stock count no. " + CountNoText(stno) + " - " + description + "?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  if (const int status = MasterRecStatus(unum); status != 0) {
    ShowMasterStatusMessage(status);
    LoadMasterList(stno);
    return;
  }
  const int uncounted = InTransaction("An error occurred while counting uncounted lines.\r\n", [&] {
    db::TQuery& q = Statement(qryUncounted_,
                              "select COUNT(*) UNCOUNTED from STDETAIL where STNUM = :STNUM and QTYDIFF is null");
    q.ParamByName("STNUM").SetAsFloat(unum);
    q.Open();
    const int n = q.FieldByName("UNCOUNTED").AsInteger();
    q.Close();
    return n;
  });
  if (uncounted > 0 &&
      ui::MessageDlg(std::to_string(uncounted) +
                         " uncounted lines still exist.  Are you sure you wish to post this stock count?",
                     ui::TMsgDlgType::mtWarning, ui::mbYesNo) != ui::mrYes)
    return;
  if (!ChangeCountStatus(kCountUpdated, kCountNew, unum)) {
    core::ShowErrorBox(
        "Unable to change status of this count to Updated.\r\n\r\nAnother user may have posted or deleted the stock "
        "count.");
    LoadMasterList(stno);
    return;
  }
  PostUpdatedCount(unum, stno, stdate, cycleId, reference);
}

void TfrmStockCount::PostUpdatedCount(double unum, double stno, base::TDateTime stdate, double cycleId,
                                      const std::string& reference) {
  const core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
  db::TDatabase* mainDb = core::TDMVyx::GetJobDatabase();
  lastProgressTick_ = -1;
  postedLines_ = errorLines_ = 0;
  TControlsOff off(pgcStockCount, grdDetail, progress_);
  std::string failedItem, failedLocation;
  bool handedOver = false, inMain = false, cycleWritten = false;
  items::TCycleCountRec storedCycle;
  // The checks of lines whose item the run has already posted read through the screen's transaction; one for
  // the whole run rather than one per statement. It must be ended before the cycle code is written, which
  // commits at once.
  bool readStarted = false;
  auto endReads = [&] {
    if (readStarted) core::DmVyx_IBO().Commit(trnStockCount_);
    readStarted = false;
  };
  try {
    ShowProgress(0, 0, "Checking for errors ...", 100);
    if (!transObj_->Database()) transObj_->SetDatabase(mainDb);
    readStarted = core::DmVyx_IBO().StartTransaction(trnStockCount_);
    // Every line checked by one statement, with the reads CalcLineErrors makes for one; on the main connection,
    // which has nothing of its own written yet and so reads what the screen's transaction would.
    int errors = 0, postable = 0;
    {
      db::TQuery& q = Statement(qryPostLine_, CheckedLinesSql(false));
      q.ParamByName("STNUM").SetAsFloat(unum);
      q.ParamByName("THEDATE").SetAsDateTime(stdate);
      for (q.Open(); !q.Eof(); q.Next()) {
        const TPostableLine line = ReadLine(q);
        if (LineCheckFlags(q, line.Cost, line.QtyDiff) != 0) ++errors;
        ++postable;
      }
      q.Close();
    }
    ShowProgress(0, 0, "Error checking is complete.", 100);
    if (errors > 0) {
      const std::string summary =
          "STOCK COUNT NO. " + CountNoText(stno) + " PRE-POST ERROR CHECK SUMMARY:\r\n\r\n" +
          std::to_string(postable) +
          " Item/Location combinations have a quantity differential that needs to be posted.\r\n\r\n" +
          std::to_string(errors) +
          " of these have errors and cannot be posted.\r\n\r\nYou should review the detail of this stock count to "
          "determine if any errors can be corrected.  You may also choose to go ahead and post this stock count, in "
          "which case only the Item/Location combinations that do not have errors will post.\r\n\r\nDo you wish to "
          "exit now so that you may review the errors?";
      ui::TModalResult answer = ui::mrNone;
      while (answer != ui::mrYes && answer != ui::mrNo)
        answer = ui::MessageDlg(summary, ui::TMsgDlgType::mtWarning, ui::mbYesNo);
      if (answer == ui::mrYes) {
        endReads();
        if (ChangeCountStatus(kCountNew, kCountUpdated, unum))
          ui::MessageDlg("Posting of this stock count has been cancelled.", ui::TMsgDlgType::mtInformation, ui::mbOK);
        else
          core::ShowErrorBox(std::string("Posting of this stock count has been cancelled.") + kCallSupport);
        return;
      }
    }
    lastProgressTick_ = -1;
    ShowProgress(0, 0, "Posting Stock Count ...", 100);
    const std::vector<TPostableLine> lines = PostableLines(qryPostLine_, unum);
    const base::TDateTime postTime = core::GetServerTimestamp();
    transObj_->BeginTrans();
    inMain = true;
    qryPostFlags_.SQL.SetText(
        "update STDETAIL set STDETAIL_ERROR_CODE = :FLAGS, STDETAIL_POSTED = :POSTED where UNINUM = :UNINUM");
    const std::string checkLineSql = CheckedLinesSql(true);
    // The items this run has come to so far: the posting's own rows of them are visible on the main connection.
    std::unordered_set<std::string> itemsReached;
    int done = 0;
    errors = 0;
    for (const TPostableLine& listed : lines) {
      handedOver = false;
      // The line again as stored now, checked again by one statement. The check must not see this run's own
      // postings: those of an item the run has not reached are none, so its check reads on the main connection
      // what the screen's transaction would, without the pages the run has written being handed from one
      // connection's cache to the other's for every line. Any other item is checked in the screen's transaction.
      TPostableLine line;
      int flags = 0;
      auto checkIn = [&](db::TQuery& query) {
        db::TQuery& check = Statement(query, checkLineSql);
        check.ParamByName("STNUM").SetAsFloat(unum);
        check.ParamByName("UNINUM").SetAsFloat(listed.Uninum);
        check.ParamByName("THEDATE").SetAsDateTime(stdate);
        check.Open();
        const bool found = !check.Eof();
        if (found) {
          line = ReadLine(check);
          flags = LineCheckFlags(check, line.Cost, line.QtyDiff);
        }
        check.Close();
        return found;
      };
      bool found = false;
      if (itemsReached.insert(base::TrimRight(listed.ItemCode)).second) {
        found = checkIn(qryPostCheck_);
        // A line whose item was changed since it was listed, to one the run has reached.
        if (found && !itemsReached.insert(base::TrimRight(line.ItemCode)).second &&
            base::TrimRight(line.ItemCode) != base::TrimRight(listed.ItemCode))
          found = checkIn(qryCheckLine_);
      } else {
        found = checkIn(qryCheckLine_);
      }
      if (!found) continue;
      if (flags == 0) {
        failedItem = line.ItemCode;
        failedLocation = line.Location;
        handedOver = true;
        transObj_->Clear();
        transObj_->SetItemCd(line.ItemCode);
        transObj_->SetItemLoc(line.Location);
        transObj_->TransDt = postTime;
        transObj_->TransType = ihtCount;
        transObj_->SetTransRef(reference);
        transObj_->TransQty = decimals.RoundInvQuantity(line.QtyDiff);
        transObj_->TransCost = line.Cost;
        transObj_->UpdateItemAvgCost = false;
        transObj_->UpdateItemLastCost = false;
        transObj_->Post();
      }
      qryPostFlags_.ParamByName("FLAGS").SetAsInteger(flags);
      qryPostFlags_.ParamByName("POSTED").SetAsInteger(flags == 0 ? 1 : 0);
      qryPostFlags_.ParamByName("UNINUM").SetAsFloat(line.Uninum);
      qryPostFlags_.ExecSQL();
      ++postedLines_;
      if (flags != 0) ++errors;
      ShowProgress(++done, 0, "Posting Stock Count ...", static_cast<int>(lines.size()));
    }
    errorLines_ = errors;
    endReads();
    handedOver = false;
    if (cycleId != 0) {
      items::TItemUtils::GetCycleCountRec(cycleId, storedCycle);
      if (storedCycle.Found) {
        items::TCycleCountRec moved = storedCycle;
        moved.NextCount = items::TItemUtils::CalcNextCycleCountDate(moved.Frequency, moved.FrequencyDays);
        moved.LastCount = core::GetServerDate();
        UpdateCycleRec(moved);
        cycleWritten = true;
      }
    }
    transObj_->CommitTrans();
    inMain = false;
    ShowProgress(0, 0, "Stock Count posting is complete.", 100);
  } catch (const std::exception& e) {
    for (db::TQuery* q : {&qryPostLine_, &qryPostCheck_, &qryCheckLine_}) q->Close();
    if (inMain) transObj_->RollbackTrans();
    try {
      endReads();
    } catch (const std::exception&) {
    }
    // A count that did not post keeps the dates of its cycle code.
    if (cycleWritten) {
      try {
        UpdateCycleRec(storedCycle);
      } catch (const std::exception&) {
      }
    }
    RestoreNewStatus(unum, "Due to an error, posting of this stock count has been cancelled.");
    std::string text = "An error occurred while posting the stock count.";
    if (handedOver) text += "\r\n\r\nItem ID: " + failedItem + "  Location: " + failedLocation;
    text += std::string("\r\n\r\n") + e.what() + "\r\n\r\nNo portion of this stock count will be posted.";
    throw core::EVyxError(text);
  }
  ui::MessageDlg("STOCK COUNT " + CountNoText(stno) + " POSTED.\r\n\r\n Item/Locations with Qty change:  " +
                     std::to_string(postedLines_) + "\r\n\r\n Item/Locations with errors:  " +
                     std::to_string(errorLines_) + "\r\n\r\n Total postings:  " +
                     std::to_string(postedLines_ - errorLines_),
                 ui::TMsgDlgType::mtInformation, ui::mbOK);
  if (!chxUpdated->Checked()) chxUpdated->SetChecked(true);
  pgcStockCount->SetActivePage(tsList);
  CloseDetail();
  LoadMasterList(stno);
}

}  // namespace inventory
