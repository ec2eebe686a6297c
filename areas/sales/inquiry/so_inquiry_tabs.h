#pragma once
// The pages of the sales-order inquiry, each a form docked into its page: the status of the order's lines
// (with the line's stock transactions, linked make job and events), its shipments with their freight, and
// its invoices that were not reversed, with their lines. Each shows the order it was last shown for.
#include <map>
#include <string>

#include "core/data/ledger/fx_utils.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace jobs {
class TJobDtlInvIssTransFrm;
}

namespace sales {

class TfrmJobDetlAuditByJobDetNo;

// What the money pages share: the order shown, its currency and the home currency.
class TfrmSOInquiryTab : public ui::TForm {
 public:
  using ui::TForm::TForm;
  // Loads the page for the order.
  virtual void ShowOrder(const std::string& orderNo) = 0;
  const std::string& OrderNo() const { return orderNo_; }

 protected:
  // The order's currency and the home currency, read anew; no home currency raises.
  void ReadCurrencies();
  // The record of a row's currency: the order's when the code is the order's, else read by code once.
  const core::TCurrencyRec& CurrencyOf(const std::string& code);
  bool IsForeign(const core::TCurrencyRec& currency) const { return currency.Code != home_.Code; }
  // A foreign amount drawn in its row's currency, bold dark green unless it is the home currency.
  void DrawForeignCell(ui::TCellDrawInfo& info, int decimals);

  std::string orderNo_;
  core::TCurrencyRec order_, home_;
  std::map<std::string, core::TCurrencyRec> others_;
  bool loading_ = false;
};

class TfrmStatusSOLines : public TfrmSOInquiryTab {
 public:
  explicit TfrmStatusSOLines(ui::TComponent* owner = nullptr);
  ~TfrmStatusSOLines() override;
  void ShowOrder(const std::string& orderNo) override;
  void TableStatusAfterScroll();
  void dxDBGrid1MouseDown(int x, int y);
  void dxDBGrid1MouseMove(int x, int y);

  db::TMemData TableStatus;
  db::TDataSource dsStatus;
  ui::TDBGrid* dxDBGrid1;
  ui::TPageControl* pgcLine;
  ui::TTabSheet *tsTransactions, *tsLinkedJob, *tsEventLog;
  jobs::TJobDtlInvIssTransFrm* Transactions = nullptr;
  TfrmJobDetlAuditByJobDetNo* Events = nullptr;
  db::TQuery qryLinkedJob;
  db::TDataSource dsLinkedJob;
  ui::TDBEdit *edtJobNo, *edtJobName, *edtJobStatus, *edtRevision, *edtActQty, *edtJobQty;
  ui::TDBEdit *edtReleased, *edtStarted, *edtEnd, *edtFinished;
  ui::TGroupBox* grpSchedule;
};

class TfrmShipmenttab : public TfrmSOInquiryTab {
 public:
  explicit TfrmShipmenttab(ui::TComponent* owner = nullptr);
  ~TfrmShipmenttab() override;
  void ShowOrder(const std::string& orderNo) override;
  void qryJobdetl_AfterScroll();

  db::TQuery qryJobdetl_, qryShipDetl;
  db::TDataSource dsShipments, dsShipDetl;
  ui::TDBGrid *dxDBGrid1, *grdShipLines;
};

class TfrmInvoice : public TfrmSOInquiryTab {
 public:
  explicit TfrmInvoice(ui::TComponent* owner = nullptr);
  ~TfrmInvoice() override;
  void ShowOrder(const std::string& orderNo) override;
  void TableInvoiceAfterScroll();

  db::TMemData TableInvoice;
  db::TQuery QueryHis_;
  db::TDataSource dsInvoice, dsLines;
  ui::TDBGrid *dxDBGrid1, *grdLines;
};

}  // namespace sales
