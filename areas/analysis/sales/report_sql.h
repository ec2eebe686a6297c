#pragma once
// The SQL text a sales report form assembles from its criteria, with its named parameters: single values and
// range bounds from the trimmed edit texts, dates as date-times, IN lists written into the text. Also the
// conditions the open-order reports share.
#include <string>
#include <utility>
#include <vector>

#include "areas/analysis/sales/report_criteria_groups.h"
#include "core/ui/dataviews/dv_criteria.h"
#include "platform/base/datetime.h"
#include "platform/base/variant.h"
#include "platform/db/query.h"

namespace analysis {

// The open sales-order statuses, as an IN list.
extern const char* const kOpenStatusList;

class TReportSql {
 public:
  TReportSql& Add(const std::string& text);
  TReportSql& Bind(const std::string& name, const base::Variant& value);
  // A date-time parameter; a null value binds null.
  TReportSql& BindDate(const std::string& name, const base::Variant& value);
  const std::string& Text() const { return text_; }
  const std::vector<std::pair<std::string, base::Variant>>& Params() const { return params_; }
  // Closes the query, gives it the text and binds every parameter.
  void ApplyTo(db::TQuery& query) const;

 private:
  std::string text_;
  std::vector<std::pair<std::string, base::Variant>> params_;
  std::vector<std::string> dates_;
};

// The parameter of a criterion in a branch of a union: branch 0 keeps the name, the later ones add 1, 2, 3.
std::string BranchParam(const std::string& name, int branch);

// One: column = :one; Some: column >= :from and column <= :thru; All and None: nothing.
void AddRangeCondition(TReportSql& sql, const TRangeGroup& group, const std::string& column,
                       const std::string& oneParam, const std::string& fromParam, const std::string& thruParam);
// Some: column IN the check list; otherwise nothing.
void AddCheckListCondition(TReportSql& sql, const TCheckListGroup& group, const std::string& column);
// Check lists that can be long (all customers) handed to SQL as TEMPDATA session lists under fresh unique
// numbers; their rows are deleted by ClearAll, or when the lists go, once the report's queries are open.
class TTempDataLists {
 public:
  TTempDataLists() = default;
  TTempDataLists(const TTempDataLists&) = delete;
  TTempDataLists& operator=(const TTempDataLists&) = delete;
  ~TTempDataLists();
  // Some: column IN the sub-select of the list's rows (Include/Exclude as the check list says); otherwise nothing.
  void AddCondition(TReportSql& sql, const TCheckListGroup& group, const std::string& column);
  // A new list of the group's choice, as the sub-select of its rows (for a condition written more than once).
  std::string Save(const TCheckListGroup& group);
  void ClearAll();

 private:
  coreui::TDVSessionList sessions_;
};

// The creation day of an order, which is a timestamp: One the whole day, Some from the start of the first day
// to the end of the last. Empty dates bind null and match no row.
void AddCreationDateCondition(TReportSql& sql, const TDateGroup& group, const std::string& column);

// The job types of CLASSGROUP 'Sales Orders' less INCOME, by the job type column given.
std::string SalesJobTypeCondition(const std::string& jobTypeColumn);
// The sales-order types of the type check lists: less the counter and INCOME types.
std::vector<std::string> SalesOrderTypeList();
// The open sales orders of the order-number lists, by job number.
extern const char* const kOpenSalesOrdersSql;

}  // namespace analysis
