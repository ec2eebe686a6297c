#pragma once
// What the open-order reports share: the open status list and the order-number and customer groups over
// their lists; and for the open sales order detail and the open items listing also the item and descriptor
// groups, with the conditions these put on the lines of open sales orders.
#include <memory>
#include <string>

#include "areas/analysis/sales/report_sql.h"
#include "areas/analysis/sales/sales_report_form.h"

namespace analysis {

class TOpenOrderForm : public TSalesReportForm {
 public:
  TOpenOrderForm(ui::TComponent* owner, const std::string& name, const std::string& caption);

  db::TQuery QryJobs{"QryJobs"}, qryCust{"qryCust"};
  db::TDataSource dsJobs, dsCust;
  std::unique_ptr<TRangeGroup> OrderGroup, CustGroup;
  std::string OpenStatusList;

 protected:
  // Sales order One <alias>.JOBNO = :JOBNO, Some the range, All the sales job types less INCOME; then the
  // customer on <alias>.SCUSTNAME, its range bound by the parameters given.
  void AddOrderAndCustomerConditions(TReportSql& sql, const std::string& alias, const std::string& custFrom,
                                     const std::string& custThru) const;
};

class TOpenOrderLinesForm : public TOpenOrderForm {
 public:
  // With itemLookup the item edits open the item lookup on a double-click.
  TOpenOrderLinesForm(ui::TComponent* owner, const std::string& name, const std::string& caption, bool itemLookup);

  db::TQuery qryItem{"qryItem"}, qryDescript{"qryDescript"}, qryReport{"qryReport"};
  db::TDataSource dsItem, dsDescript;
  std::unique_ptr<TRangeGroup> ItemGroup, DescGroup;

  // The report statement of the present criteria.
  virtual TReportSql ReportSql() const = 0;
  void OpenReport();

 protected:
  // The order and customer conditions, then the stock-or-descriptor disjunction.
  void AddOrderLineConditions(TReportSql& sql) const;
};

// A stock part OR a descriptor part, by the item and descriptor groups: freeform lines only when both are All.
void AddItemDescriptorCondition(TReportSql& sql, const TRangeGroup& items, const TRangeGroup& descriptors);

}  // namespace analysis
