#pragma once
// What the open sales order detail and the open items listing share: their order, customer, item and
// descriptor groups over the same lists, and the conditions these put on the lines of open sales orders.
#include <memory>
#include <string>

#include "areas/analysis/sales/report_sql.h"
#include "areas/analysis/sales/sales_report_form.h"

namespace analysis {

class TOpenOrderLinesForm : public TSalesReportForm {
 public:
  // With itemLookup the item edits open the item lookup on a double-click.
  TOpenOrderLinesForm(ui::TComponent* owner, const std::string& name, const std::string& caption, bool itemLookup);

  db::TQuery QryJobs{"QryJobs"}, qryCust{"qryCust"}, qryItem{"qryItem"}, qryDescript{"qryDescript"},
      qryReport{"qryReport"};
  db::TDataSource dsJobs, dsCust, dsItem, dsDescript;
  std::unique_ptr<TRangeGroup> OrderGroup, CustGroup, ItemGroup, DescGroup;
  std::string OpenStatusList;

  // The report statement of the present criteria.
  virtual TReportSql ReportSql() const = 0;
  void OpenReport();

 protected:
  // Sales order One A.JOBNO = :JOBNO, Some the range, All the sales job types less INCOME; customer on
  // A.SCUSTNAME; then the stock-or-descriptor disjunction.
  void AddOrderLineConditions(TReportSql& sql) const;
};

// A stock part OR a descriptor part, by the item and descriptor groups: freeform lines only when both are All.
void AddItemDescriptorCondition(TReportSql& sql, const TRangeGroup& items, const TRangeGroup& descriptors);

}  // namespace analysis
