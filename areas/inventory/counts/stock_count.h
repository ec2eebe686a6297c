#pragma once
// The Stock Counts screen: the list of physical counts, the lines of one count, the status checks every
// change makes first, the deletion of a count and the generation of a new one. The count tables are read and
// written in the screen's own transaction on the second connection.
#include <functional>
#include <type_traits>
#include <string>
#include <vector>

#include "areas/inventory/posting/ibo_steps.h"
#include "areas/items/master/item_records.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace coreui {
class TfrmProgressBar;
}
namespace rpt {
class TppReport;
}

namespace inventory {

class TItemTransObj;

// A count's status as stored, and its number as the count screens show it.
inline constexpr const char* kCountNew = "New";
inline constexpr const char* kCountUpdated = "Updated";
std::string CountNoText(double number);
// The user may open stock counts when the main menu shows their item.
bool StockCountsAllowed();

// A characteristic column of the stock ledger; FieldType "VARCHAR", "TIMESTAMP", "DOUBLE" or "OTHER".
struct TCharStruc {
  std::string FieldName;
  std::string FieldType;
  int FieldLength = 0;
  std::string Caption;
};

// What the cycle-code screens hand to generation.
struct TNewSCfromCycleCountRec {
  double CycleId = 0;
  std::string CycleCode;
  std::string Description;
  bool InclZeroQty = false;
};

class TfrmStockCount : public coreui::TVyxForm {
 public:
  static constexpr int smList = 0, smListOnCount = 1, smDetailOnly = 2;

  explicit TfrmStockCount(ui::TComponent* owner = nullptr);
  ~TfrmStockCount() override;

  // ---- Entry points.
  static void ShowStockCounts();
  static void ShowStockCountNo(double countNo);
  static void ShowStockCountDetail(int top, int left, double countNo);
  static double CreateFromCycleCode(const TNewSCfromCycleCountRec& rec);
  // The open screen; null when none.
  static TfrmStockCount* Instance();

  ui::TPageControl* pgcStockCount;
  ui::TTabSheet *tsList, *tsDetail;
  ui::TPanel *pnlListTop, *pnlListButtons, *pnlDetailTop;
  ui::TLabel *lblFrom, *lblThru, *lblListBand, *lblDetailBand;
  ui::TDateTimePicker *dtpFrom, *dtpThru;
  ui::TCheckBox *chxNew, *chxUpdated;
  ui::TButton *btnNew, *btnPost, *btnDelete, *btnOutput, *btnClose;
  ui::TPopupMenu* popNew;
  ui::TMenuItem *miCycleCode, *miCustomList;
  ui::TDBGrid *grdList, *grdDetail;
  db::TQuery qryList;
  db::TDataSource dsList;
  // The lines of the open count as read, and their working copy the Detail grid edits.
  db::TQuery qryDetail;
  db::TMemData mdDetail;
  db::TDataSource dsDetail;
  ui::TPanel* pnlDetailButtons;
  ui::TButton *btnDeleteLine, *btnCancelEdit, *btnCollapse, *btnExpand, *btnPrint, *btnDetailOutput;
  ui::TGridColumn *colChrMark, *colCount, *colSettle, *colError, *colPosted;

  // What "Cycle Code" of the "New" menu does; the cycle-count screens install it.
  static std::function<void(TfrmStockCount&)>& OnNewFromCycleCode();

  // ---- State.
  int Mode() const { return mode_; }
  double OpenUnum() const { return openUnum_; }
  double OpenStno() const { return openStno_; }
  bool OpenIsNew() const { return openIsNew_; }
  int ListCount() const { return listCount_; }
  int DetailCount() const { return detailCount_; }
  const std::vector<TCharStruc>& CharStrucs() const { return charStrucs_; }
  std::string ItemSql, LocationSql;  // the statements generation runs
  core::TIB_Transaction& Transaction() { return trnStockCount_; }

  void InitScreen(int mode, double countNo);
  bool ValidateDateRange();
  void LoadMasterList(double countNo);
  void UpdateListButtons();

  // ---- Status routines; a failing statement raises EVyxError with the routine's prefix.
  // locked: the row stays locked to the end of the screen's transaction, for a change written in it.
  int MasterRecStatus(double unum, bool locked = false);    // -1 none, 0 "New", 1 other
  int DetailRecStatus(double uninum, bool locked = false);  // -1 none, 1 posted, 0 otherwise
  void ShowMasterStatusMessage(int status);
  void ShowDetailStatusMessage(int status);
  bool ChangeCountStatus(const std::string& newStatus, const std::string& oldStatus, double unum);
  double NextUniqNo();
  bool BatchHasCharsTransferred(double unum);

  // ---- Generation.
  // An item's characteristic counts unless it is fixed: a row with no flag is variable too.
  static constexpr const char* kVariableCharCondition = "(U.VARORFIX is null or U.VARORFIX <> 'T')";
  bool ItemHasChars(const std::string& itemCode);
  void LoadCharStrucs(const std::string& itemCode);
  double AddCharSet(double uninum, double quantity);
  void AddCharSetDet(double parentId, const std::string& columnName, const std::string& typeLetter,
                     base::TDateTime dateValue, double numberValue, const std::string& textValue);
  void UpdateSTDCharNote(double uninum, const std::vector<std::string>& lines);
  // The new STNO, 0 when nothing was created; the statements are ItemSql and LocationSql.
  double BuildStockCount(const std::string& description, double cycleId);
  int ProcessedLines() const { return processedLines_; }
  void NewCountFromCustomList();
  double NewCountFromCycleCode(const TNewSCfromCycleCountRec& rec);
  // The statements of a cycle code's count.
  static std::string CycleCodeItemSql(const TNewSCfromCycleCountRec& rec);
  static std::string CycleCodeLocationSql(const TNewSCfromCycleCountRec& rec);
  // The statement of an item's frozen characteristic combinations at a location.
  static std::string CharSetSql(const std::vector<TCharStruc>& columns);

  void ShowProgress(int position, int minimum, const std::string& text, int maximum);

  // ---- Lines and their errors. Flags: 1 transactions since the freeze, 2 on hand would go below zero,
  // 4 average cost changed, 8 the item has characteristics now.
  static constexpr int efTrxnsSinceFreeze = 1, efNegativeQoh = 2, efAvgCostChanged = 4, efNowHasChars = 8;
  void LoadDetailDataset(double unum);
  int CalcLineErrors(const std::string& itemCode, base::TDateTime stdate, double unum, double uninum, double cost,
                     double qtyDiff);
  bool ItemHasTrxnsAfterADate(const std::string& itemCode, base::TDateTime date);
  int CheckAvgCostAndNegQOH(int flags, const std::string& itemCode, double unum, double uninum, double cost,
                            double qtyDiff);
  // The cost and quantity flags of a line of an item that exists: its average cost and on hand now, and the
  // variances of the item's other lines of the count.
  static int CostAndQuantityFlags(double avgCost, double onHand, double otherDiffs, double cost, double qtyDiff);
  // CalcLineErrors's reads as columns of one statement over lines: selected from STDETAIL D with
  // LineCheckJoin() after it, and :THEDATE the freeze. LineCheckFlags gives the flags of a row it read.
  static std::string LineCheckColumns();
  static std::string LineCheckJoin();
  static int LineCheckFlags(const db::TDataSet& row, double cost, double qtyDiff);
  // The posting's reads of the count :STNUM: its lines with a variance to post, in item and location order;
  // and those lines with what their checks read, all of them or with :UNINUM the one line.
  static std::string PostableLinesSql();
  static std::string CheckedLinesSql(bool oneLine);
  static std::string ErrorFlagsShortText(int flags);
  static void ShowLineErrorMessage(int flags);
  void UpdateSTDETAILRec();
  void WriteSTDETAILRec(double uninum);
  void DeleteSTDETAILRec(double uninum);
  // Whether the item has ledger rows at the location after the date, and their quantities' sum.
  bool GetSumCharTrxnsSinceFreeze(const std::string& itemCode, const std::string& location, base::TDateTime stdate,
                                  double& sum);
  // The frozen characteristic combinations of a line in the data-set grid window.
  void ShowCharDetailGrid(const std::string& itemCode, const std::string& location, double uninum);
  // "ID " + number + ": " + description, at most 50 characters; empty without a listed count.
  std::string CountReference();
  void UpdateDetailButtons();
  // The settle button of a line with characteristics.
  void SettleCharLine();
  void btnDeleteLineClick();
  void btnCancelEditClick();
  void btnDetailOutputClick();
  void grdDetailClick();

  // ---- The worksheet.
  void PrintWorksheet(double unum);
  double GetTotPostedValueChange(double unum);
  void PrepareWorksheet(rpt::TppReport& report, bool updated, bool costs, bool charDetail);
  // Called with the worksheet as it is about to print, after PrepareWorksheet.
  std::function<void(rpt::TppReport&)> OnWorksheetPrinting;

  // ---- Posting.
  void btnUpdateClick();
  void UpdateCycleRec(const items::TCycleCountRec& rec);
  // What the last posting counted: lines handled and lines left with errors.
  int PostedLineCount() const { return postedLines_; }
  int ErrorLineCount() const { return errorLines_; }

  // ---- Handlers.
  void chxStatusMouseDown(ui::TCheckBox& pressed);
  void chxStatusMouseUp();
  void DateChanged();
  void btnDeleteClick();
  void btnOutputClick();
  void miCustomListClick() { NewCountFromCustomList(); }
  void miCycleCodeClick();
  void pgcStockCountChanging(bool& allow);
  void pgcStockCountChange();
  void grdListDblClick();

 private:
  void BuildLayout();
  void AfterCountCreated(double stno);
  void OpenDetail();
  void CloseDetail();
  void BuildDetailTable();
  void BuildDetailGrid();
  // The calculated fields of the current line of the working copy, which is in edit or insert state.
  void CalcLineFields();
  void DetailBeforePost();
  void DetailAfterPost();
  void CountChanged();
  void ValidateCount(const base::Variant& value);
  // Back to the List page and the list reloaded, after a status message.
  void BackToList(int status);
  // The count is still "New" and the line still there (and, when asked, not posted); else the message and
  // false.
  // Whether the count and its line, as stored now, may change; says why not. With a change, the statuses are read
  // with their rows locked in the transaction that then makes the change, so a count another user posts or
  // deletes meanwhile is refused as stored, not as this screen last saw it.
  bool LineMayChange(double uninum, bool refusePosted, const std::function<void()>& change = nullptr);
  // btnUpdateClick once the count is "Updated": the checks and the postings.
  void PostUpdatedCount(double unum, double stno, base::TDateTime stdate, double cycleId, const std::string& reference);
  void RestoreNewStatus(double unum, const std::string& failureText);
  void SetDatesQuietly(base::TDateTime from, base::TDateTime thru);
  double SelectedUnum();
  // Runs the work in the screen's transaction, started here only when none is active; a failure is raised
  // again as EVyxError with the prefix and the server's message.
  template <class F>
  auto InTransaction(const std::string& prefix, F&& work) -> decltype(work());
  db::TQuery& Statement(db::TQuery& query, const std::string& sql);
  // Opens the query and tells whether it gave a row; closed again.
  static bool HasRow(db::TQuery& query);

  int mode_ = smList;
  double openUnum_ = 0, openStno_ = 0;
  base::TDateTime openStdate_;
  bool openIsNew_ = false;
  int listCount_ = 0, detailCount_ = 0, processedLines_ = 0, postedLines_ = 0, errorLines_ = 0;
  bool loading_ = false, datesQuiet_ = false, calcBusy_ = false;
  std::string openDescript_;
  TItemTransObj* transObj_ = nullptr;
  ui::TCheckBox* keepChecked_ = nullptr;
  std::vector<TCharStruc> charStrucs_;
  double tempSessionNo_ = 0;
  core::TIB_Transaction trnStockCount_{"trnStockCount"};
  // Statements on the screen's transaction, prepared on first use.
  db::TQuery qryWork_, qryStatus_, qryDetailStatus_, qryChange_, qryCharsPosted_, qryHasChars_, qryCharCols_,
      qryAddSet_, qryAddSetDet_, qryCharNote_, qryItems_, qryLocations_, qryCharSets_, qryInsMaster_, qryInsDetail_,
      qryTrxnsAfter_, qryAvgCost_, qryOtherDiff_, qryUpdDetail_, qryDelDetail_, qryCharSum_, qryUncounted_,
      qryPostable_, qryCheckLine_, qryCycle_;
  // Statements of the posting on the main connection.
  db::TQuery qryPostLine_, qryPostFlags_, qryPostCheck_;
  db::TStoredProc spNextNo_;
  coreui::TfrmProgressBar* progress_ = nullptr;
  int64_t lastProgressTick_ = -1;
  std::string lastProgressText_;
};

template <class F>
auto TfrmStockCount::InTransaction(const std::string& prefix, F&& work) -> decltype(work()) {
  return InIboTransaction(trnStockCount_, prefix, std::forward<F>(work));
}

}  // namespace inventory
