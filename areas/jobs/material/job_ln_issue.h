#pragma once
// Issuing material to the input lines of a released job (and picking the lines of a sales order) on one screen
// class: the line table of one document, the stock rows each stock line takes its quantity from, the rules for
// the quantity to issue, and the posting of every entered quantity as one issue batch; the transactions of a
// line and their return as a batch of its own.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "areas/inventory/entry/inv_dialogs.h"
#include "areas/inventory/posting/dm_inv_grd_src.h"
#include "areas/inventory/posting/item_trans_obj.h"
#include "areas/inventory/posting/trxn_job.h"
#include "areas/jobs/material/job_issue_hist.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/count_bracket.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/model/actions.h"
#include "platform/ui/grids/grid.h"

namespace jobs {

// What a variant of the screen sets once when it is created.
struct TJobLnIssueVariant {
  std::string TypeColumn = "TYPES";  // the JOBDETL column holding 'Stock'
  std::string DocWord = "Job", ActionWord = "Issue", PastWord = "Issued", ProgressiveWord = "Issuing";
  inventory::TItemHistTransType TransType = inventory::ihtIssue;
  bool LimitToRemaining = false;
  bool OrderMode = false;
  std::string StatusCondition = "J.JOBSTATS = 'RELEASED'";
  std::string JobTypeProc = "SP_JOB_TYPE_MAKE";
  bool ReturnsAllowed = true;

  static TJobLnIssueVariant JobIssues() { return {}; }
};

// The lines query of a document, optionally restricted to one item (parameter REFID).
std::string BuildJobLinesSql(const std::string& typeColumn, bool oneItem);

// The stock rows of one line's item, with a grid of their own kept hidden on the screen's availability panel.
class TDmJbLnTrxn : public inventory::TDmInvGrdSrc {
 public:
  TDmJbLnTrxn();
  int AvailRows = 0;  // the issuable rows with stock, as first counted
  bool AvailCounted = false;

  void CreateGrid(ui::TControl* parent);
  void GridKeyDown(int& key, unsigned shift) override;
  // Rows that can be issued: not transitory, stock above 0, a location; those at the primary location apart.
  int CountIssuableRows(int& atPrimary);
  // A first row at the item's receipt location, for items without serialised characteristics.
  void ApplyDefaultLocation();
  // The stock the typed quantity may take, with the module moved to its row: the only issuable row, or the
  // issuable primary location (0 for an item with characteristics).
  double AvailableForTyping();
  bool CurrentRowIsPrimary();
  // Every row with a quantity checked against the ledger; false after the error box.
  bool CheckSufficientQty();
};

class TFrmJobLnIssue : public coreui::TVyxForm {
 public:
  TFrmJobLnIssue(ui::TComponent* owner, const TJobLnIssueVariant& variant);
  ~TFrmJobLnIssue() override;

  const TJobLnIssueVariant& Variant() const { return variant_; }

  db::TQuery qryHeader, qryLines, qryRefresh, qryTrans;
  db::TMemData dxLines;
  ui::TPanel *pnlLines, *pnlAvail;
  ui::TDBGrid* grdLines;
  ui::TPageControl* pgcLine;
  ui::TTabSheet *tbsAvail, *tbsTrans, *tbsHistory;
  ui::TDBGrid* grdTrans;
  db::TDataSource dsTrans;
  ui::TEdit *edtTransTotal, *edtTransLineType, *edtTransLineNo, *edtTransRefId;
  ui::TButton* btnReturn;
  bool Modal = false;  // the separate modal window: a posting closes it

  void LoadJob(const std::string& number);
  void LoadLines(const std::string& number, bool force);
  virtual void ClearLines();
  virtual void LoadLineRows(const std::string& number);
  virtual void PrepareLine(int position);
  void SetAvailRows();
  const std::string& Number() const { return number_; }
  bool Changed() const { return changed_; }

  TDmJbLnTrxn* GetLineModule();
  virtual TDmJbLnTrxn* CreateLineModule(const std::string& itemCode, double qty, double jobDetNo);
  TDmJbLnTrxn* FindLineModule(double jobDetNo) const;

  // The current line: whether its quantity may be typed, and the typed quantity as its cell takes it.
  bool CanEditPickedQty();
  virtual bool QtyAllowsPick(double qty) { return true; }
  virtual bool RemainingAllowsPick(double remaining) { return true; }
  void EnterPickedQty(double typed);
  // The text typed into the quantity cell: empty counts as 0; raises on a text that is no number.
  void EnterPickedQtyText(const std::string& text);
  // The current line shown below the lines: its availability (stock lines) and its transactions.
  void ShowLineDetail();
  // Whether the cell of the column may be typed into on the current line.
  bool CanEditLineColumn(const ui::TGridColumn* column);
  double ApplyStockPickedQty(double qty);
  virtual bool CheckRemaining(double qty, bool warn, std::string* refusal = nullptr);
  void SumModuleToPickedQty();

  virtual bool PostEntries();
  bool PostNewIssues();
  bool AddLineIssue();
  bool AccumulateItemInvQtys(const inventory::TItemInvQtys& qtys);

  // ---- the transactions of the current line and their return
  void LoadLineTransactions();
  void grdJobTransCustomDrawCell(ui::TCellDrawInfo& info);
  bool CanReturnTransaction();
  bool ReturnTransaction();
  // The Return action: the return, then the item's lines refreshed and the last transaction current.
  bool ReturnClick();
  virtual bool PrepareReturn(inventory::TTrxJobLnTranReturn& line, double charQty, double qty);
  bool FindLegacyStockRow(double uNumber, double& itemHUno, std::string& itemCode);
  void RefreshItemLines(const std::string& number, const std::string& itemCode);

  // The batch-history page: cleared after a posting, loaded when it is shown.
  TFrmJobNoIssHist* FrmHistory;
  void pgcLineChange();

  // ---- the screen around the engine (job_ln_issue_screen.cpp)
  ui::TPanel* pnlTop = nullptr;
  ui::TEdit *edtLookupJob = nullptr, *edtJobName = nullptr, *edtitJobStats = nullptr;
  ui::TEdit *edtCustName = nullptr, *edtTradingName = nullptr;
  // The availability page's line, its quantity entered, the quantity to take and what is left.
  ui::TEdit *edtAvailLineNo = nullptr, *edtAvailRefId = nullptr, *edtTotPickQty = nullptr, *edtLnRemaining = nullptr,
            *edtBalanceQty = nullptr;
  void ShowBalance();
  ui::TGroupBox* gbxAllocationStatus = nullptr;
  ui::TLabel* lblAllocationStatus = nullptr;
  ui::TButton *btnAllocationStatus = nullptr, *btnPrefill = nullptr, *btnUpdate = nullptr, *btnPickList = nullptr;
  ui::TActionList* ActionList1 = nullptr;
  ui::TAction *actPrefillAll = nullptr, *actUpdate = nullptr, *actPrintPickList = nullptr, *actStockStatus = nullptr;
  virtual void EnableActions(bool lines);
  // Rows of a receipt-mode module (a negative line) are added and deleted by hand.
  ui::TPanel* pnlReceiptBott = nullptr;
  ui::TButton *btnAddReceipt = nullptr, *btnDelReceipt = nullptr;
  void AddReceiptRow();
  void DeleteReceiptRow();
  // The current line's stock module has a row with a quantity that lacks a value it needs.
  bool CurrentLineIncomplete();
  db::TDataSource dsLines;
  bool IssPrimPrefill = false;  // SYSTEMDEF ISS_PRIM_PREFILL: prefill from the primary location of spread stock

  virtual bool CanOpenJob(const std::string& number) { return true; }
  virtual std::string GetStatusList() const { return "'RELEASED'"; }
  bool CheckJobStatus(const std::string& number);
  // "Sorry - '<number>' is not of status <the variant's statuses>."
  std::string WrongStatusText(const std::string& number) const;
  // True when nothing is unposted or the user chose to lose it.
  bool ConfirmLoseEntries(const std::string& text, const std::string& word);
  // The modal window for one number: the checks, the load, then the modal loop; 3 when it could not open.
  int ShowScreenModal(const std::string& number);
  void OpenForNumber(const std::string& number);  // the non-modal screen's entry with a number
  // Prefill: false when the factor dialog was cancelled.
  virtual bool GetPrefillFactor(double& factor) { factor = 1; return true; }
  bool Prefill();
  // The lines it left empty though they have a quantity to fill, each with the reason.
  std::vector<std::string> PrefillWithFactor(double factor);
  // Empty when the line was filled, else why it was not.
  std::string PrefillStockLine(double allocated, double q);
  std::string StockRowsReason();
  std::string LeftLineText(const std::string& reason);
  double GetItemFreeQty(const std::string& itemCode);
  double GetItemPrimaryFreeQty(const std::string& itemCode);
  // Counts the availability of the lines that have scrolled into view.
  void FillVisibleAvailRows();
  virtual void PrintPickList() {}
  virtual void ShowLineStockStatus() {}
  // The number edit's button: another job once the entries may be lost, chosen in the variant's lookup.
  void edtLookupJobButtonClick();
  // The job of a number typed into the number edit (Enter, or leaving it), opened as from the lookup; whether
  // it is the one shown now.
  bool OpenTypedNumber(const std::string& typed);
  virtual void DropDownJobLookup() {}
  // The drawing rules of the lines grid and the keys its quantity column takes.
  void grdJobLinesCustomDrawCell(ui::TCellDrawInfo& info);
  bool PickedQtyKeyAllowed(char32_t key);

 protected:
  void BuildScreen();
  ui::TEdit* MakeReadOnlyEdit(ui::TWinControl* parent, const std::string& name, int left, int top, int width);
  void BindHeader();
  void CreateLineColumns();

 protected:
  TJobLnIssueVariant variant_;
  int refreshCount_ = 0;
  bool changed_ = false;
  int applying_ = 0;
  std::string number_;
  std::map<std::string, std::unique_ptr<TDmJbLnTrxn>> modules_;
  ui::TOwned<inventory::TTrxJob> batch_;
  inventory::TItemInvQtys totals_;
  bool statusRefused_ = false;  // the last posting found the job's status changed: its entries stay

  // The transactions grid's columns, with one per characteristic of the line's item.
  void CreateTransColumns(const std::vector<items::TCharSpec*>& chars, const std::string& itemCode);
  void NewJobTrxn();
  void RefreshStockCosts();
  std::string LineKey() const;
  double LineFloat(const std::string& field) const;
  std::string LineText(const std::string& field) const;
  void SetLinePickedQty(double qty);
  void RecomputeChanged();
  void ClearHistory();
  void ShowHistory();
  void FreeModules(const std::string& itemCode);
};

// The return dialogs: stock of a positive line comes back into store; stock that came back from the job on a
// negative line goes out again. Both add the chosen rows to the return line on OK.
class TFrmJobLnIssReturn : public inventory::TFrmInvReceiptReturn {
 public:
  TFrmJobLnIssReturn(ui::TComponent* owner, const std::string& reference, inventory::TItemHistTransType type);
  static bool Execute(inventory::TTrxJobLnTran& line, const std::string& caption, db::TDataSet& transactions,
                      const std::string& reference, inventory::TItemHistTransType type, double cost, double limit,
                      const std::string& itemCode);
};

class TFrmJobLnRmaReverse : public inventory::TFrmInvIssueReturn {
 public:
  TFrmJobLnRmaReverse(ui::TComponent* owner, const std::string& reference, inventory::TItemHistTransType type);
  static bool Execute(inventory::TTrxJobLnTran& line, const std::string& caption, db::TDataSet& transactions,
                      const std::string& reference, inventory::TItemHistTransType type, double cost, double limit,
                      const std::string& itemCode, const std::string& location);
};

}  // namespace jobs
