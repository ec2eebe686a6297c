#pragma once
// "SO Line Events by Line": the required-date changes of one order line with the user who made each, newest
// first. The sales-order inquiry shows its grid on a page of its own.
#include <string>

#include "areas/jobs/inquiry/job_audit_inq.h"

namespace ui {
class TTabSheet;
}

namespace sales {

class TfrmJobDetlAuditByJobDetNo : public jobs::TfrmJobAuditBase {
 public:
  explicit TfrmJobDetlAuditByJobDetNo(ui::TComponent* owner = nullptr);
  void SetJobDetNo(double jobDetNo);
  double JobDetNo() const { return jobDetNo_; }
  // The grid goes onto the sheet, or back into the window's own panel without one.
  void EmbedGrid(ui::TTabSheet* sheet);
  void LoadEvents() override;
  void GridClick() override {}

 protected:
  void BeforeDestruction() override;

 private:
  double jobDetNo_ = 0;
  ui::TTabSheet* host_ = nullptr;
};

// A new events window for the line, loaded, its grid on the sheet; the caller frees it.
TfrmJobDetlAuditByJobDetNo* ShowLineEvents(ui::TTabSheet* sheet, double jobDetNo);

}  // namespace sales
