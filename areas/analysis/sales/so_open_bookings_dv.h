#pragma once
// "Open Sales Order Reports" (orders still ORDERED or INVOICED) and "Sales Order Bookings" (orders booked in
// a period in the chosen statuses, quotes left out): criteria screens in front of a per-order summary and a
// per-line detail.
#include "areas/analysis/sales/so_dv_frame.h"

namespace analysis {

class TfrmSalesOrderOpenDataView : public TfrmSalesOrderDVFrame {
 public:
  explicit TfrmSalesOrderOpenDataView(ui::TComponent* owner = nullptr);
  static void ShowSalesOrderOpenDataView();

  void SetDefaults() override;
  void BuildSummaryQuery(coreui::TDVSQL& sql) override;
  void BuildDetailQuery(coreui::TDVSQL& sql) override;

  ui::TCheckBox* chkRemaining = nullptr;

 protected:
  coreui::TDVDefKind SummaryDef() const override;
  coreui::TDVDefKind DetailDef() const override;
};

class TfrmSalesOrderBookingsDataView : public TfrmSalesOrderDVFrame {
 public:
  explicit TfrmSalesOrderBookingsDataView(ui::TComponent* owner = nullptr);
  static void ShowSalesOrderBookingsDataView();

  void SetDefaults() override;
  void UpdateControls() override;
  bool ValidateCriteria() override;
  void BuildSummaryQuery(coreui::TDVSQL& sql) override;
  void BuildDetailQuery(coreui::TDVSQL& sql) override;
  // 'ORDERED', 'INVOICED', 'FINISHED', 'CLOSED' as chosen: every one under All.
  std::string StatusList() const;

  ui::TRadioButton *rbSOStatusAll = nullptr, *rbSOStatusSome = nullptr;
  ui::TCheckBox *chkSOStatusOrdered = nullptr, *chkSOStatusInvoiced = nullptr, *chkSOStatusFinished = nullptr,
                *chkSOStatusClosed = nullptr;
  ui::TCheckBox* chkIncludeShipping = nullptr;

 protected:
  coreui::TDVDefKind SummaryDef() const override;
  coreui::TDVDefKind DetailDef() const override;

 private:
  void AddBookingsWhere(coreui::TDVSQL& sql);
};

}  // namespace analysis
