#pragma once
// The ageing of open invoices as of a date, of customers and of suppliers, in
// detail (with a past-due variant) and in summary. The rows come from
// AR_AGING_DETAIL and AP_AGING_DETAIL; the headings that depend on the ageing
// basis go to the template through "BDEFixedText", so that one template serves
// both bases.
#include <string>

#include "areas/reports/templates/rpt_form.h"
#include "core/data/tables/mem_table.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace reports {

// The mode text the detail forms open in for their past-due variant.
inline constexpr const char* kPastDueMode = "PASTDUE";

class TRptAgingForm : public TRptForm {
 public:
  // Suppliers in place of customers; summed per party in place of one row per
  // invoice.
  TRptAgingForm(ui::TComponent* owner, bool suppliers, bool summary);
  ~TRptAgingForm() override;

  ui::TLabel* lblParameters;
  ui::TGroupBox *grpAgeBy, *grpAsOfDate, *grpParty;
  ui::TRadioButton *rbInvoiceDate, *rbDueDate, *rbAll, *rbOne;
  ui::TCheckBox* chkPastDue;
  ui::TLabel* lblMinDays;
  ui::TSpinEdit* sedtMinDays;
  ui::TDateTimePicker* dtAsOfDate;
  ui::TButtonEdit* edtParty;
  coreui::TFrmPopDrpSQLLookup* PartyLookup = nullptr;
  db::TQuery qryAging;
  core::TMemTable memLabels;
  rpt::TppDBPipeline ppBDEAging, ppBDEFixedText;

  bool ValidateInput() override;
  void PrepareData() override;
  void PrepareDesignData() override {}

  void UpdateControls();
  // The past-due variant: due-date ageing of past-due invoices only, the basis
  // fixed.
  bool PastDueMode() const;
  // The statement PrepareData runs.
  std::string AgingSql() const;

 protected:
  void DoCreate() override;
  virtual std::string RptTitle() const = 0;  // outside the past-due mode

 private:
  void FillLabels();
  bool suppliers_, summary_;
};

class TRptARAgingDetail : public TRptAgingForm {
 public:
  explicit TRptARAgingDetail(ui::TComponent* owner = nullptr) : TRptAgingForm(owner, false, false) {}
  std::string GetReportTitle() const override { return "Customer Detail Aging Report"; }

 protected:
  std::string RptTitle() const override { return "Customer Detail Aging"; }
};

class TRptARAgingSummary : public TRptAgingForm {
 public:
  explicit TRptARAgingSummary(ui::TComponent* owner = nullptr) : TRptAgingForm(owner, false, true) {}
  std::string GetReportTitle() const override { return "Customer Summary Aging Report"; }

 protected:
  std::string RptTitle() const override { return "Customer Summary Aging"; }
};

class TRptAPAgingDetail : public TRptAgingForm {
 public:
  explicit TRptAPAgingDetail(ui::TComponent* owner = nullptr) : TRptAgingForm(owner, true, false) {}
  std::string GetReportTitle() const override { return "Supplier Detail Aging Report"; }

 protected:
  std::string RptTitle() const override { return "Supplier Detail Aging"; }
};

class TRptAPAgingSummary : public TRptAgingForm {
 public:
  explicit TRptAPAgingSummary(ui::TComponent* owner = nullptr) : TRptAgingForm(owner, true, true) {}
  std::string GetReportTitle() const override { return "Supplier Summary Aging Report"; }

 protected:
  std::string RptTitle() const override { return "Supplier Summary Aging"; }
};

// Each keeps the mode until the next call; the summaries ignore it.
void ShowARAgingDetailReport(const std::string& mode);
void ShowAPAgingDetailReport(const std::string& mode);
void ShowARAgingSummaryReport(const std::string& mode);
void ShowAPAgingSummaryReport(const std::string& mode);
// The mode the last show routine was given.
const std::string& AgingReportMode();

// The menu commands of the ageing reports.
void InstallAgingReportCommands();

}  // namespace reports
