#pragma once
// What the invoiced-sales report forms share: the "Sales Dates" group (Some, from a month before today to
// today), the checks that refuse a print with a message, the dates copied for the footer and the footer's
// echo of the date choice.
#include <functional>
#include <memory>
#include <string>

#include "areas/analysis/sales/report_sql.h"
#include "areas/analysis/sales/sales_lines_union.h"
#include "areas/analysis/sales/sales_report_form.h"
#include "platform/report/pipeline.h"

namespace analysis {

class TInvoicedSalesForm : public TSalesReportForm {
 public:
  TInvoicedSalesForm(ui::TComponent* owner, const std::string& name, const std::string& caption);

  std::unique_ptr<TDateGroup> DateGroup;
  base::TDateTime StartDate{0.0}, EndDate{0.0};

  // The message that refuses the present criteria; empty when they may print.
  virtual std::string Problem() const { return {}; }
  // Rewrites and opens the report's queries (and fills its in-memory tables).
  virtual void BuildQueries() = 0;
  // The report the present choice prints.
  virtual rpt::TppReport& ChosenReport() { return OwnReport(); }
  // Checks, copies the dates, builds and prints; false when refused.
  bool PrintChosen();
  void Print() override { PrintChosen(); }

  void AsofaDateClick() { DateGroup->SetMode(kModeOne); }
  void TwoDatesClick() { DateGroup->SetMode(kModeSome); }
  void AllDatesClick() { DateGroup->SetMode(kModeAll); }

 protected:
  void MakeDateGroup(ui::TWinControl* parent);
  // A variable's OnPrint handler under its published name.
  static void RegisterPrint(rpt::TppReport& report, const std::string& name,
                            std::function<void(rpt::TppVariable&)> handler);
  static void RegisterNotify(rpt::TppReport& report, const std::string& name, std::function<void()> handler);
  // The date echo: the label reads "As of:" for One and allText for All; the start date shows unless All,
  // the "To:" label and end date only for Some.
  void EchoDates(rpt::TppCustomReport& report, const std::string& label, const std::string& start,
                 const std::string& toLabel, const std::string& end, const std::string& allText) const;
  // Shows or hides the named components of the report.
  static void ShowComponents(rpt::TppCustomReport& report, std::initializer_list<const char*> names, bool visible);
};

// The ticked values of a check list joined by ", ", as a footer echoes them.
std::string TickedText(const TCheckListGroup& group);

// A grand total in the band: a money variable that the sub-total printing through subTotalHandler adds to.
void AddGrandTotal(rpt::TppReport& report, rpt::TppBand& band, const std::string& name, int left, int width,
                   TGrandTotal& total, const std::string& subTotalHandler);

// One row of a footer's criteria echo: a title, the label before the first value, the first value, the "To:"
// label and the second value; the values that print through a handler of their own name + "Print".
struct TEchoRow {
  std::string Title, Label, Caption, First, ToLabel, Second;
  bool FirstPrints = true, SecondPrints = false;
  int Width = 30;
};
void AddEchoRow(rpt::TppBand& band, int top, const TEchoRow& row);

}  // namespace analysis
