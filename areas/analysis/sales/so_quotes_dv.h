#pragma once
// "Quotes Data View": quotes, open, closed without action or converted into orders, per quote or per quote
// line, on the sales-order criteria frame with a status and a shipping group; the views are defined here.
#include <string>

#include "areas/analysis/sales/so_dv_frame.h"

namespace analysis {

class TfrmSalesOrderQuotesDataView : public TfrmSalesOrderDVFrame {
 public:
  explicit TfrmSalesOrderQuotesDataView(ui::TComponent* owner = nullptr);
  static void ShowSalesOrderQuotesDataView();

  void SetDefaults() override;
  bool ValidateCriteria() override;
  void BuildSummaryQuery(coreui::TDVSQL& sql) override;
  void BuildDetailQuery(coreui::TDVSQL& sql) override;
  static void DefineSummaryFields(coreui::TDVDef& def);
  static void DefineDetailFields(coreui::TDVDef& def);
  // The condition of the ticked statuses, in brackets; empty when none is ticked.
  std::string GetQuoteStatusCondition() const;
  static std::string QuoteStatusCondition(bool open, bool converted, bool closed);

  ui::TCheckBox *chkSOStatusOpen = nullptr, *chkSOStatusConverted = nullptr, *chkSOStatusClosed = nullptr;
  ui::TCheckBox* chkIncludeShipping = nullptr;

 protected:
  void ShowView() override;
  std::string OrderNumberCondition() const override { return GetQuoteStatusCondition(); }
};

}  // namespace analysis
