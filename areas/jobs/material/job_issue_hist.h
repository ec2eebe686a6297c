#pragma once
// The posted batches of job-line transactions of a job or sales order (issues, returns, receipts) with the
// transactions in them; ticked batches print as dispatch lists and are stamped as dispatched. Embedded in the
// issue, picking, receipt and inquiry screens.
#include <functional>
#include <set>
#include <string>

#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace jobs {

class TFrmJobIssueHist : public ui::TForm {
 public:
  // kind 0 issues, 1 receipts, 2 as issues; source 0 jobs, 1 sales orders.
  TFrmJobIssueHist(ui::TComponent* owner, int kind, int source);

  const int Kind, Source;
  std::string DocWord, ActionWord, ReverseWord;

  ui::TPanel *pnlBatches, *pnlCheck, *pnlTrans, *pnlTransButtons;
  ui::TCheckBox* chxIssueList;
  ui::TButton *btnPrintDispatch, *btnPrintLabel, *btnOutput;
  ui::TDBGrid *grdJobIssList, *grdJobIssTrans;
  db::TQuery qryBatches, qryTrans;
  db::TMemData dxBatches, dxTrans;
  // Fired after every load of the transactions.
  std::function<void()> OnTransactionsLoaded;

  virtual std::string AddNumberCondition() = 0;
  virtual std::string AddBatchOrder();
  virtual std::string AddTransFrom();
  virtual std::string AddTransOrder();
  virtual void RefreshView();
  virtual void LoadBatches();
  virtual void PrintDispatch();
  virtual void PrintLabel();
  virtual void Clear();
  void LoadTransactions();
  void SelectUndispatched();
  // The dispatch report's callback after printing: every ticked batch not yet stamped gets the server time.
  void MarkDispatchPrinted();
  void UpdateButtons();

  bool BatchTicking() const { return batchTicking_; }
  bool TransTicking() const { return transTicking_; }
  const std::set<std::string>& TickedBatches() const { return tickedBatches_; }
  const std::set<std::string>& TickedKeys() const { return tickedKeys_; }
  const std::set<std::string>& CharColumns() const { return charColumns_; }

  // Handlers.
  void chxIssueListClick();
  void btnPrintDispatchClick();
  void btnPrintLabelClick();
  void grdJobIssListCHECKEDToggleClick();
  void grdJobIssTransCHECKEDToggleClick();
  // A click on the tick column's header: all batches ticked when none is, else none.
  void grdJobIssListCheckedHeaderClick();

  // The dispatch lists (installed with the job commands) and the receipt label, as hooks so that the screens
  // can be tested without printing.
  using TDispatchReportProc = std::function<void(const std::string& reportClass, const std::string& batchNumbers,
                                                 const std::function<void()>& afterPrint)>;
  using TReceiptLabelProc = std::function<void(double itemHUno)>;
  static void SetDispatchReport(TDispatchReportProc proc);
  static void SetReceiptLabel(TReceiptLabelProc proc);
  static bool DispatchReportInstalled();
  static bool ReceiptLabelInstalled();

 protected:
  bool batchTicking_ = false, transTicking_ = false;
  std::set<std::string> tickedBatches_, tickedKeys_, charColumns_;
  int batchPanelHeight_ = 200;
  virtual std::string DispatchReportClass() const;
  bool BatchListShown() const { return chxIssueList->Checked(); }
  std::string JobTypeJoin() const;
  void AddCharColumns(const std::string& fromAndWhere, std::string& select);
  void ShowColumns();
};

// The history of one job or order.
class TFrmJobNoIssHist : public TFrmJobIssueHist {
 public:
  TFrmJobNoIssHist(ui::TComponent* owner, int kind, int source);
  void SetNumber(const std::string& number);
  const std::string& Number() const { return number_; }
  std::string AddNumberCondition() override;
  std::string AddBatchOrder() override;
  std::string AddTransOrder() override;
  void LoadBatches() override;
  void Clear() override;

 private:
  std::string number_;
};

// The "Batch History" page of the issue and picking screens.
class TFrmJobNoIssPrint : public TFrmJobNoIssHist {
 public:
  TFrmJobNoIssPrint(ui::TComponent* owner, int kind, int source);
  static TFrmJobNoIssPrint* CreateForJobs(ui::TComponent* owner);
  static TFrmJobNoIssPrint* CreateForOrders(ui::TComponent* owner);
};

// The batches of job receipts and the job inquiry, with the receipt label.
class TFrmJobNoRecPrint : public TFrmJobNoIssHist {
 public:
  explicit TFrmJobNoRecPrint(ui::TComponent* owner);
  static TFrmJobNoRecPrint* CreateForJobs(ui::TComponent* owner);
  void PrintLabel() override;

 protected:
  std::string DispatchReportClass() const override { return "TFrmDispatchJobRec"; }
};

}  // namespace jobs
