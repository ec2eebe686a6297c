#pragma once
// Read-only lists of the job events of the audit trail: every event of one job with the user who caused it,
// and every event of one user with its job. A click on a user opens that user's list and a click on a job
// that job's list, so the user can walk back and forth. The job inquiry shows the by-job grid on one of its
// own pages.
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace ui {
class TPanel;
class TTabSheet;
}  // namespace ui

namespace jobs {

class TfrmJobAuditBase : public ui::TForm {
 public:
  explicit TfrmJobAuditBase(ui::TComponent* owner, const std::string& keyCaption);
  ui::TPanel *pnlMain, *pnlTop, *pnlButtons;
  ui::TLabel* lblKey;
  ui::TDBGrid* gridAudit;
  ui::TButton *btnClose, *btnRefresh;
  db::TMemData memAudit;
  virtual void LoadEvents() = 0;
  virtual void GridClick() = 0;

 protected:
  void DoClose(ui::TCloseAction& action) override;
  void FinishCreate();
  // Newest event first unless another ORDER BY is given.
  void LoadRows(const std::string& select, const base::Variant& key, const std::string& orderBy = {});
  bool ownedByApp_ = false;

 private:
  db::TDataSource source_;
};

class TfrmJobAuditByJobNo : public TfrmJobAuditBase {
 public:
  explicit TfrmJobAuditByJobNo(ui::TComponent* owner = nullptr);
  ~TfrmJobAuditByJobNo() override;
  static TfrmJobAuditByJobNo* ShowForJob(const std::string& jobNo);
  // Loaded and its grid moved onto the sheet; the caller keeps the window and frees it.
  static TfrmJobAuditByJobNo* CreateOnSheet(const std::string& jobNo, ui::TTabSheet* sheet);
  void SetJobNo(const std::string& jobNo);
  const std::string& JobNo() const { return jobNo_; }
  // The grid goes onto the sheet, or back onto pnlMain without one.
  void EmbedGrid(ui::TTabSheet* sheet);
  void LoadEvents() override;
  void GridClick() override;

 protected:
  void BeforeDestruction() override;

 private:
  std::string jobNo_;
  ui::TTabSheet* host_ = nullptr;
};

class TfrmJobAuditByUser : public TfrmJobAuditBase {
 public:
  explicit TfrmJobAuditByUser(ui::TComponent* owner = nullptr);
  static TfrmJobAuditByUser* ShowForUser(double userNum);
  void SetUser(double userNum);
  double UserNum() const { return userNum_; }
  void LoadEvents() override;
  void GridClick() override;

 private:
  double userNum_ = 0;
};

}  // namespace jobs
