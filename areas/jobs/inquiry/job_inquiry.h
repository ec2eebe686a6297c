#pragma once
// The Job Inquiry: one make job at a time, a header with the job and its primary output, and pages that
// embed the inquiry grid frames (routing, lines, outputs, costs, WIP balance), the issue and receipt batch
// histories, the job's event log and its documents. One inquiry exists at most; every opening goes through
// ShowForJob.
#include <functional>
#include <memory>
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace coreui {
class TFrmPopDrpMakeLook;
class TfrmJobDoc;
}  // namespace coreui

namespace jobs {

class TfrmJobAuditByJobNo;
class TFrmJobNoIssPrint;
class TFrmJobNoRecPrint;

class TFrmJobInq : public ui::TForm {
 public:
  explicit TFrmJobInq(ui::TComponent* owner = nullptr);
  ~TFrmJobInq() override;

  // The one opening used by every caller: an empty number re-shows the loaded job (or asks for one), page 0
  // keeps the page. False when nothing is shown (the inquiry is then freed).
  static bool ShowForJob(const std::string& jobNo, int page);
  static TFrmJobInq* Instance();

  db::TQuery qryJob;
  db::TDataSource dsJob;
  ui::TPanel *pnlHeader, *pnlButtons;
  ui::TButtonEdit* edtLookupJob;
  ui::TDBEdit *edtJobName, *edtStatus, *edtOutputId, *edtOutputDesc, *edtQty, *edtUnit, *edtActQty, *edtFinishDate;
  ui::TButton *btnClose, *btnLinks, *btnOutput, *btnViewDoc;
  ui::TPageControl *pgcStatusCosts, *pgcStatus, *pgcCosts;
  ui::TTabSheet *tsStatus, *tsCosts, *tsDocuments;
  ui::TTabSheet *tsRouting, *tsJobLines, *tsIssueBatches, *tsOutputs, *tsReceiptBatches, *tsEventsLog;
  ui::TTabSheet *tsSummary, *tsCostRouting, *tsCostJobLines, *tsCostOutputs, *tsWipBalance;
  ui::TDBGrid* gridJobDocs;
  ui::TPopupMenu* pmLinks;
  ui::TMenuItem *miMakeJobs, *miJobControlPanel, *miSubcontractServices, *miJobIssues, *miJobTrackingLabor,
      *miJobReceipts, *miJobScheduling, *miJobCost, *miJobTransactions;

  const std::string& LoadedJobNo() const { return jobNo_; }
  bool IsJobLoaded(const std::string& jobNo);
  bool ValidateJobNo(const std::string& jobNo);
  void ShowLoadedJob(const std::string& jobNo);
  // Raises "Warning - 'X' is not a valid Job No." for a number that is not a make job with a primary output.
  bool LoadJob(const std::string& jobNo);
  void SelectPage(int page);
  void RefreshCurrentPage();
  // The frame (or history) on the page that is showing; null on the event, batch and document pages.
  ui::TForm* CurrentFrame() const;
  TfrmJobAuditByJobNo* Events() const { return events_; }
  coreui::TfrmJobDoc* Documents() const { return docs_.get(); }

  void FormActivate();
  void FormDeactivate();
  void actCloseExecute() { Close(); }
  void edtLookupJobButtonClick();
  void btnLinksClick();
  void btnOutputClick();
  void btnViewDocClick();

 protected:
  void DoShow() override;
  void DoClose(ui::TCloseAction& action) override;

 private:
  ui::TTabSheet* Sheet(ui::TPageControl* pages, const std::string& name, const std::string& caption);
  ui::TTabSheet* ActiveLeaf() const;
  void SelectPageIfVisible(ui::TTabSheet* sheet);
  void ClearFrameJobs();
  void ShowIssueBatches();
  void ShowReceiptBatches();
  void LoadDocuments();
  void SetLinkVisibility();
  void Link(int screen, const std::function<bool(const std::string&)>& open, bool closeAfter = false);

  std::string jobNo_;
  bool reactivate_ = false;
  coreui::TFrmPopDrpMakeLook* lookup_ = nullptr;
  std::unique_ptr<coreui::TfrmJobDoc> docs_;
  db::TDataSource dsDocs_;
  TfrmJobAuditByJobNo* events_ = nullptr;
  TFrmJobNoIssPrint* issueHist_ = nullptr;
  TFrmJobNoRecPrint* receiptHist_ = nullptr;
};

}  // namespace jobs
