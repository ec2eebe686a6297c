#pragma once
// The ledger-transaction lists of the batch posting: the rows not yet posted (or the rows of one posting
// batch), and the de-select list whose "Don't post" excludes whole source documents from the next posting.
#include <map>
#include <memory>
#include <string>

#include "areas/ledger/posting/posting_rules.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace ledger {

// The columns both lists show, on the grid of either.
void AddLedgerTransColumns(ui::TDBGrid* grid);

class TfrmShowLedgerTrans : public coreui::TVyxForm {
 public:
  explicit TfrmShowLedgerTrans(ui::TComponent* owner = nullptr);
  ~TfrmShowLedgerTrans() override;

  ui::TPanel* pnlBottom;
  ui::TButton *nfBtn1, *bbnPrintList, *nfbtnCustomise;
  ui::TDBGrid* Grid;
  std::unique_ptr<db::TQuery> qryLedgerTrans;
  std::unique_ptr<db::TDataSource> dsLedgerTrans;

  // "GL1": the un-posted rows; otherwise the rows whose key column holds the batch id.
  void SetMode(const std::string& ledger, const std::string& keyColumn, double batchId);
  void FormShow();
  void FormClose(ui::TCloseAction& action);
  void nfBtn1Click() { Close(); }
  void bbnPrintListClick();
  void nfbtnCustomiseClick();

  bool BatchMode() const { return batchMode_; }
  double BatchId() const { return batchId_; }

 private:
  // The reason column of a row that cannot post, worked out once per row by the posting rules.
  void CalcReason(db::TDataSet& data);
  bool batchMode_ = false;
  std::string keyColumn_;
  double batchId_ = 0;
  std::unique_ptr<TPostingRules> rules_;
  std::map<double, std::string> reasons_;
};

class TfrmListLedgerTrans : public coreui::TVyxForm {
 public:
  explicit TfrmListLedgerTrans(ui::TComponent* owner = nullptr);
  ~TfrmListLedgerTrans() override;

  ui::TPanel* pnlBottom;
  ui::TButton *nfBtn1, *bbnPrintList, *nfbtnCustomise;
  ui::TDBGrid* Grid;
  ui::TPopupMenu* pmGrid;
  ui::TMenuItem* miEditRecord;  // the grid's "Edit Record", as "Custo&mise"
  std::unique_ptr<db::TQuery> qryLedgerTrans;
  std::unique_ptr<db::TMemData> MemLedgerTrans_;
  std::unique_ptr<db::TDataSource> dsLedgerTrans;

  // 1, 2 or 3 (the ledger whose comment and posted columns the list works on).
  void SetLedger(int ledgerNo) { ledgerNo_ = ledgerNo; }
  int LedgerNo() const { return ledgerNo_; }
  void FormShow();
  void FormClose(ui::TCloseAction& action);
  void nfBtn1Click() { Close(); }
  void bbnPrintListClick();
  void nfbtnCustomiseClick();
  void MemLedgerTrans_AfterPost();

 private:
  std::string CommentColumn() const { return "POSTINGCOMMENTGL" + std::to_string(ledgerNo_); }
  void AttachAfterPost(bool attach);
  int ledgerNo_ = 1;
};

// Opens or brings to the front the un-posted list ("GL1") or the batch drill-down (any other ledger name).
void ShowLedgerTransactions(const std::string& ledger, const std::string& keyColumn = {}, double batchId = 0);
// Opens or brings to the front the de-select list of "GL1", "GL2" or "GL3".
void ListLedgerTransactions(const std::string& ledger);

}  // namespace ledger
