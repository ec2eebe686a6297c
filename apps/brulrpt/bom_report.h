#pragma once
// What the bill-of-material report prints for each parent bill, plain (BOM) or costed (CBOM): the heading,
// the secondary outputs, the bill notes, the cost summary of the costed mode and the component lines,
// expanded over several levels when asked. The lines of a bill are built in memory once per parent bill;
// every query is made once and re-opened per bill or line.
#include <memory>
#include <string>
#include <vector>

#include "apps/brulrpt/rpt_line_report.h"
#include "platform/db/query.h"

namespace db {
class TDatabase;
}

namespace brulrpt {

struct TBomOptions {
  bool Costed = false;
  bool MultiLevels = true, BOMNotes = true, BOMRevisionNotes = true, LineNotes = true, Alternates = true,
       References = true;
  int Suppliers = 1, Manufacturers = 1;  // 0 None, 1 Default Only, 2 All
  int QtyDecimals = 6;
  std::string MoneyFormat = "#,0.00;(#,0.00)";
};

// One printed component line, in print order.
struct TBomLine {
  int Level = 1;
  std::string CItemCode, Descript, Uom, StageId, DescType, Notes, InOut, InvType, FixOrVar;
  double LinNo = 0, ScrPerce = 0, BomDNo = 0, QtyPer = 0;
  double Usage = 0;
  bool UsageBlank = false;  // an overage of 100 %: no total quantity
  double BomMNo = 0;        // the component's own bill at its default revision; 0 for none and for outputs
  std::string DefaultMethod, BomType;
  double CompBatch = 1;
  std::string Picture;
  int PicDocType = 0;
  double PicDocStoreId = 0;
  std::string Supplier, Manufacturer;
  double UCost = 0, TCost = 0;
  // The bills open above this line on its path, the line's own parent bill last.
  std::vector<double> Path;
};

struct TCostSummaryRow {
  std::string CostType;
  double ThisLevel = 0, RolledUp = 0, Total = 0;
};

// The eight cost types kept by name; any other sums under "Misc.".
std::string CostTypeOfSummary(const std::string& costType);

class TBomReport {
 public:
  explicit TBomReport(db::TDatabase& database);
  ~TBomReport();

  TBomOptions Options;
  std::string CompanyName;

  // The lines of the bill (and, with several levels, of the bills below it) as the report prints them.
  const std::vector<TBomLine>& BuildLines(double bomMNo);
  // The cost summary of the parent item, sorted by cost type ("All" with its COST when it has no rows).
  std::vector<TCostSummaryRow> CostSummary(const std::string& itemCode, double itemCost);
  // A report of each parent bill of the open query (its current row and on).
  void Build(db::TDataSet& parents);
  void Preview(const std::string& paperName) { lines_.Preview(paperName); }
  TLineReport& Lines() { return lines_; }

 private:
  void ReadLines(double bomMNo, int level, const TBomLine* parent, std::vector<TBomLine>& out);
  void BuildParent(db::TDataSet& parent);
  // `expands`: the lines of the line's own bill follow it.
  void PrintLine(const TBomLine& l, bool multi, bool expands);
  void PrintCrossReferences(const TBomLine& l);
  db::TQuery& Query(std::unique_ptr<db::TQuery>& q, const std::string& sql);

  db::TDatabase& database_;
  TLineReport lines_{"ppBOM"};
  std::vector<TBomLine> built_;
  std::unique_ptr<db::TQuery> qLines_, qOutputs_, qCosts_, qAlternates_, qSuppliers_, qManufacturers_, qRefs_;
};

}  // namespace brulrpt
