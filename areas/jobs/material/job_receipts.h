#pragma once
// Receiving the outputs of a released make job into stock: a receipt quantity and unit cost per output,
// split over stock lines by one item-inventory editor per output, posted together as one job batch; the
// suggested cost, the final receipt that finishes the job, and the receipt history with its reversal.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "areas/inventory/posting/dm_inv_grd_src.h"
#include "areas/jobs/inquiry/job_progress.h"
#include "areas/jobs/labor/job_lab_settings.h"
#include "areas/jobs/material/job_issue_hist.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace inventory {
class TTrxJob;
}

namespace jobs {

inline constexpr double kMaxReceiptUnitCost = 9999999999.0;

// The receipt lines of one output; Tab in its grid posts the line being edited.
class TDmOutputTrxn : public inventory::TDmInvGrdSrc {
 public:
  void GridKeyDown(int& key, unsigned shift) override;
  // A first line at the item's receipt location, for items without serialised characteristics.
  void ApplyDefaultLocation();
  // Every line takes the cost.
  void SetAllLinesCost(double cost);
};

// The outputs query of a make job (parameter JOBNO), optionally of one output (parameter JOBDETNO).
std::string GetJobOutputsSQL(bool oneLine);
bool CheckReleasedMakeJob(const std::string& jobNo);
bool AllOutputsFinalReceived(const std::string& jobNo);
std::string GetJobStatusText(const std::string& jobNo);

// The released make jobs to receive from.
class TFrmRecLookup : public coreui::TFrmPopDrpGenSQLLookup {
 public:
  using coreui::TFrmPopDrpGenSQLLookup::TFrmPopDrpGenSQLLookup;
  void InitForm() override;
  std::string GetJobNo();
};

// Rows of caption and value under a title, dropped down under a button.
class T2ColPopDrp : public coreui::TVyxForm {
 public:
  explicit T2ColPopDrp(ui::TComponent* owner = nullptr);
  ui::TLabel* lblTitle;
  std::vector<ui::TLabel*> Captions, Values;
  ui::TAlignment ValueAlignment = ui::TAlignment::taRightJustify;
  void ShowPairs(const std::string& title, const std::vector<std::string>& captions,
                 const std::vector<std::string>& values);
  std::string Title() const { return lblTitle->Caption(); }
  std::string ValueOf(const std::string& caption) const;
};

class TFrmJobReceipts : public coreui::TVyxForm {
 public:
  explicit TFrmJobReceipts(ui::TComponent* owner = nullptr);
  ~TFrmJobReceipts() override;

  static TFrmJobReceipts* Instance();
  static void ShowReceipts(const std::string& jobNo);

  db::TQuery qryHeader, qryOutputs, qryRefresh, qryHistory;
  mutable db::TMemData dxOutputs;
  db::TDataSource dsOutputs, dsHistory;
  ui::TButtonEdit* edtJobNo;
  ui::TEdit *edtJobName, *edtStatus;
  TFrmRecLookup* JobLookup;
  // The lookup's job, after the user agrees to lose unposted entries; false when none was loaded.
  bool edtJobNoButtonClick();
  ui::TLabel* lblFinishedMessage;
  ui::TGroupBox *gbIssues, *gbSeq, *gbHours, *gbSubcon, *gbRequiredBy;
  ui::TLabel *lblIssues, *lblSeq, *lblHours, *lblSubcon;
  ui::TButton *btnIssuesStatus, *btnSeqStatus, *btnHoursStatus, *btnSubconStatus;
  ui::TEdit* edtRequiredBy;
  ui::TButton* btnRequiredBy;
  ui::TPageControl *pgcMain, *pgcDetail;
  ui::TTabSheet *tbsReceipts, *tbsBatchHistory, *tbsDetails, *tbsTransactions;
  ui::TLabel *lblEstJobCost, *lblUnitCost, *lblFinalReceiptDate, *lblOverUnder, *lblMultipleOutputs;
  ui::TDBEdit *edtSuggCost, *edtSuggReason, *edtTotalCost, *edtWipBalance, *edtFinalReceiptDate, *edtOverUnder;
  ui::TDBEdit *edtReceiptQty, *edtReceiptCost;
  ui::TDBCheckBox* chkFinalReceipt;
  ui::TButton *btnAddLine, *btnDeleteLine;
  void AddDetailLine();
  void DeleteDetailLine();
  // A serialised output's receipt quantity: the box opens the serial receipt dialog for what is typed.
  ui::TPanel* pnlSerial;
  ui::TLabel* lblSerQty;
  ui::TButtonEdit* edtSerQty;
  void SerQtyKeyPress(char32_t& key);
  void SerQtyButtonClick();
  ui::TButton *btnPreFill, *btnUpdate, *btnReverse, *btnStockStatus, *btnBalancingCost, *btnWipBalance,
      *btnCostComparison;
  ui::TPanel* pnlWipBalance;
  ui::TDBGrid *grdOutputs, *grdHistory;
  TFrmJobNoRecPrint* FrmBatchHistory;
  T2ColPopDrp* PopDrp;

  bool LoadJob(const std::string& jobNo);
  void LoadOutputs(const std::string& jobNo, bool force, double sortNo);
  void ShowJobStatus();
  void RefreshStatusIndicators();
  bool StatusesAllowFinalReceipt() const;
  bool IsReleased() const { return status_ == "RELEASED"; }
  const std::string& JobNo() const { return jobNo_; }
  bool Changed() const { return changed_; }
  TJobProgressStatuses& Statuses() { return statuses_; }
  std::string CostBasis() const { return costBasis_; }
  void ReadCostBasis();

  TDmOutputTrxn* CurrentEditor() const;
  TDmOutputTrxn* EditorOf(double jobDetNo) const;
  // The entry controls of the current output: enabled, colours, which panels show.
  void UpdateEntryState();
  bool CanUpdate() const;

  void PreFill();
  // False when nothing was posted (no quantities, an incomplete line, or a failure that rolled back).
  bool PostReceipts();
  bool ConfirmLoseChanges(const std::string& action, const std::string& title);

  // ---- receipt history and reversal
  void LoadTransactionHistory();
  bool CanReverse();
  bool ReverseReceipt();
  bool FindReceiptStockRow(double uNumber, double& itemHUno, std::string& itemCode);
  void RefreshOutput(double jobDetNo);
  bool HistoryRowIsRed();

  // ---- drill-downs
  void ShowBalancingCost();
  void ShowWipBalance();
  void ShowCostComparison();
  void ShowRequiredBy();

 private:
  std::string jobNo_, status_, costBasis_ = "A";
  bool changed_ = false;
  int loading_ = 0, syncing_ = 0;
  TJobProgressStatuses statuses_;
  TSafeJobLabSetObj labSettings_;
  std::map<std::string, std::unique_ptr<TDmOutputTrxn>> editors_;
  db::TQuery qryLabor_, qryInputs_, qryClosed_;

  double Float(const std::string& field) const;
  std::string Str(const std::string& field) const;
  void SetField(const std::string& field, double value);
  void ClearField(const std::string& field);
  void EditRow();
  bool OutputOpen() const;
  void ReceiptQtyValidate(db::TField& field);
  void FinalReceiptValidate(db::TField& field);
  void ApplySuggestedCost(double qty, bool balancing);
  void SyncDetailLines(double qty);
  void SumLinesToReceiptQty();
  void RunSerialReceipt(const std::function<int(TDmOutputTrxn&)>& dialog);
  void MakeEditor();
  void ShowCurrentEditor();
  bool AddReceiptLine(inventory::TTrxJob& batch);
  void FinishJobAfterFinalReceipt();
  void AttachValidators();
  void OutputScrolled();
};

}  // namespace jobs
