/*
 * Assembles the SQL of the sales reports in fragments and keeps the parameter values beside the
 * text until a query takes both. The Add...Condition functions read a criteria group's mode and
 * append a fragment that begins with "and", so the caller's text must already have opened a where
 * clause. Each parameter goes in together with the fragment that names it, and ApplyTo comes last,
 * leaving the query closed for the caller to open.
 */
#include "areas/analysis/sales/report_sql.h"

#include <algorithm>

#include "areas/analysis/sales/report_criteria_groups.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/session_lists.h"
#include "platform/base/strings.h"

namespace analysis {

// The same five statuses are spelled out again in kOpenSalesOrdersSql, so a change to one list
// needs the same change in the other.
const char* const kOpenStatusList = "'NEW','ORDERED','RELEASED','FINISHED','INVOICED'";

const char* const kOpenSalesOrdersSql =
    "select JOBNO from jobs\n"
    "where JOBTYPE in (Select JOBTYPE from JOBTYPE where CLASSGROUP = 'Sales Orders') and JOBTYPE <> 'INCOME'\n"
    "  and JOBSTATS in ('NEW','ORDERED','RELEASED','FINISHED','INVOICED')\n"
    "order by jobno";

TReportSql& TReportSql::Add(const std::string& text) {
  text_ += text;
  // A blank closes the fragment unless it already ends in one or in a newline, so that two
  // fragments do not run together as in "CUSTNAMEand".
  if (!text.empty() && text.back() != '\n' && text.back() != ' ') text_ += ' ';
  return *this;
}

TReportSql& TReportSql::Bind(const std::string& name, const base::Variant& value) {
  // Names match regardless of case, and binding one again replaces its value, so params_ holds one
  // entry per name.
  for (auto& p : params_)
    if (base::SameText(p.first, name)) {
      p.second = value;
      return *this;
    }
  params_.emplace_back(name, value);
  return *this;
}

TReportSql& TReportSql::BindDate(const std::string& name, const base::Variant& value) {
  dates_.push_back(base::UpperCase(name));
  return Bind(name, value);
}

void TReportSql::ApplyTo(db::TQuery& query) const {
  query.Close();
  query.SQL = text_;
  for (const auto& [name, value] : params_) {
    db::TParam& p = query.ParamByName(name);
    const bool isDate = std::find(dates_.begin(), dates_.end(), base::UpperCase(name)) != dates_.end();
    // A null date has its type set by hand, since a cleared parameter carries no value to take a
    // type from; other empty values go in as an empty string.
    if (value.IsNullOrEmpty() && isDate) {
      p.Clear();
      p.DataType = db::TFieldType::ftDateTime;
    } else if (isDate) {
      p.SetAsDateTime(value.AsDateTime());
    } else if (value.IsNullOrEmpty()) {
      p.SetAsString("");
    } else {
      p.Value = value;
    }
  }
}

std::string BranchParam(const std::string& name, int branch) {
  return branch <= 0 ? name : name + std::to_string(branch);
}

void AddRangeCondition(TReportSql& sql, const TRangeGroup& group, const std::string& column,
                       const std::string& oneParam, const std::string& fromParam, const std::string& thruParam) {
  if (group.IsOne()) {
    sql.Add("and " + column + " = :" + oneParam).Bind(oneParam, group.FromText());
  } else if (group.IsSome()) {
    sql.Add("and " + column + " >= :" + fromParam + " and " + column + " <= :" + thruParam)
        .Bind(fromParam, group.FromText())
        .Bind(thruParam, group.ThruText());
  }
}

void AddCheckListCondition(TReportSql& sql, const TCheckListGroup& group, const std::string& column) {
  if (group.IsSome()) sql.Add("and " + column + " in (" + group.SqlList() + ")");
}

TTempDataLists::~TTempDataLists() {
  try {
    ClearAll();
  } catch (...) {
    // A failing delete leaves rows under numbers nobody reads again; the report itself is done.
  }
}

void TTempDataLists::AddCondition(TReportSql& sql, const TCheckListGroup& group, const std::string& column) {
  if (group.IsSome()) sql.Add("and " + sessions_.SomeInCondition(column, group.Controls()));
}

std::string TTempDataLists::Save(const TCheckListGroup& group) { return sessions_.SomeSubSelect(group.Controls()); }

void TTempDataLists::ClearAll() { sessions_.ClearTempRows(); }

void AddCreationDateCondition(TReportSql& sql, const TDateGroup& group, const std::string& column) {
  if (!group.IsOne() && !group.IsSome()) return;
  auto dayAfter = [](const ui::TDateTimePicker* d) {
    return d->IsNull() ? base::Variant::Null() : base::Variant(base::IncDay(d->Date(), 1));
  };
  auto day = [](const ui::TDateTimePicker* d) {
    return d->IsNull() ? base::Variant::Null() : base::Variant(d->Date());
  };
  // For One the start date is also the last day. With 5 March chosen, the bounds are 5 March and 6
  // March, the second exclusive, so an order made at 17:30 on 5 March is found. The parameter
  // names are fixed, so a second call on the same statement would overwrite the first call's
  // dates.
  const ui::TDateTimePicker* last = group.IsOne() ? group.Start : group.End;
  sql.Add("and " + column + " >= :DateFrom and " + column + " < :DateToNext");
  sql.BindDate("DateFrom", day(group.Start)).BindDate("DateToNext", dayAfter(last));
}

std::string SalesJobTypeCondition(const std::string& jobTypeColumn) {
  return jobTypeColumn + " in (Select JOBTYPE from JOBTYPE where CLASSGROUP = 'Sales Orders') and " + jobTypeColumn +
         " <> 'INCOME'";
}

std::vector<std::string> SalesOrderTypeList() {
  std::vector<std::string> types;
  auto q = core::OpenRoutineQuery(
      "Select JOBTYPE from jobtype where CLASSGROUP = 'Sales Orders' and UPPER(JOBTYPE) <> 'COUNTER' and "
      "JOBTYPE <> 'INCOME' order by JOBTYPE");
  for (; !q->Eof(); q->Next()) types.push_back(q->Fields(0).AsString());
  return types;
}

}  // namespace analysis
