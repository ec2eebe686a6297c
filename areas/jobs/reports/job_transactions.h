#pragma once
// What the job transactions report selects: the routing (labour) entries, and the line-item, subcontract and
// output entries of the job lines, each filtered by the criteria the user chose.
#include <string>

#include "platform/base/datetime.h"

namespace jobs {

// 0 One, 1 Some, 2 All, as the criteria's radio groups order them.
enum TTrxnRange { trOne = 0, trSome = 1, trAll = 2 };

struct TJobTrxnCriteria {
  TTrxnRange Dates = trSome;
  base::TDateTime DateFrom{}, DateThru{};
  TTrxnRange Jobs = trAll;
  std::string JobFrom, JobThru;
  // Some: the SQL lists ("'A', 'B'", or one that matches nothing) of the job types and statuses.
  bool SomeJobTypes = false, SomeStatuses = false;
  std::string JobTypeList, StatusList;
  bool OneWorker = false;
  int Worker = 0;
  bool OneSupplier = false;
  std::string Supplier;
  TTrxnRange Items = trAll, Descriptors = trAll;
  std::string ItemFrom, ItemThru, DescriptorFrom, DescriptorThru;
};

// The statements, with the parameters :JOBNO, :JOBNO1, :JOBNO2, :DateFrom, :DateTo (routing :DateFrom1,
// :DateTo1), :EMPNO and :SUPPNAME where the criteria use them; TrxnDateBounds gives the dates.
std::string RoutingTrxnSql(const TJobTrxnCriteria& c);
std::string LineItemTrxnSql(const TJobTrxnCriteria& c);
std::string SubcontractTrxnSql(const TJobTrxnCriteria& c);
std::string OutputTrxnSql(const TJobTrxnCriteria& c);
// The first day and the exclusive end of the date criteria; false for All.
bool TrxnDateBounds(const TJobTrxnCriteria& c, base::TDateTime& from, base::TDateTime& to);

// The cost columns of a line-item row: exactly one of them takes the row's cost.
struct TLineItemCosts {
  double Material = 0, Labor = 0, Overhead = 0, Other = 0, ShipCost = 0, NStockCost = 0;
};
TLineItemCosts SplitLineItemCost(const std::string& lineType, const std::string& types, double cost);

}  // namespace jobs
