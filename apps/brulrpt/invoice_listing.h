#pragma once
// The invoice listing (code PEI): the company's invoices with a status, chosen by invoice date and due date,
// sorted five ways, with their totals.
#include <memory>
#include <string>

#include "apps/brulrpt/date_choice.h"
#include "apps/brulrpt/rpt_frame.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace rpt {
class TppReport;
}

namespace brulrpt {

struct TDataSetListing;

class TfrmMainPEI : public TfrmReportWindow {
 public:
  explicit TfrmMainPEI(ui::TComponent* owner = nullptr);
  ~TfrmMainPEI() override;
  void PrintReport() override;
  rpt::TppReport* Report() const;

  TDateChoice InvoiceDates, DueDates;
  ui::TRadioGroup* rgSort;

 protected:
  void FreeWindowData() override;

 private:
  std::unique_ptr<db::TQuery> query_;
  std::unique_ptr<TDataSetListing> printed_;
};

void RegisterInvoiceListingWindow();

}  // namespace brulrpt
