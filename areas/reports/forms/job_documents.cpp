/*
 * Connects the job reports to the rest of the program. The functions are stored in a shared table
 * of print services, so callers need only that table and not the report headers, and two menu
 * commands are registered beside it.
 */
#include "areas/reports/forms/job_documents.h"

#include "areas/reports/forms/job_cost_rep.h"
#include "areas/reports/forms/job_lists.h"
#include "areas/reports/forms/job_value.h"
#include "areas/reports/forms/period_profit.h"
#include "areas/reports/forms/job_profit_rep.h"
#include "areas/reports/forms/quote_sheet.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/jobs/job_print_services.h"

namespace reports {

// Has to run before a caller uses the table's entries or the two menu commands. Running it again
// assigns the same functions to the table.
void InstallJobDocumentPrints() {
  coreui::TJobPrintServices& services = coreui::JobPrintServices();
  // Passes its arguments on unchanged and in the same order. The three trailing flags are all
  // bool, so the compiler would not notice if two of them were swapped.
  services.PrintQuoteSheet = [](bool design, const std::string& jobNo, int style, const std::string& word,
                                bool fixedPrice, bool fromLabel, bool email) {
    PrintQuoteSheet(design, jobNo, style, word, fixedPrice, fromLabel, email);
  };
  services.PrintAcknowledgement = [](bool design, const std::string& jobNo, int style, const std::string& word,
                                     bool fixedPrice, bool fromLabel, bool email) {
    PrintAcknowledgement(design, jobNo, style, word, fixedPrice, fromLabel, email);
  };
  services.ShowJobCostReport = ShowJobCostReport;
  services.PrintJobProfitReport = PrintJobProfitReport;
  services.ShowJobValue = ShowJobValue;
  services.ShowJobsProfitReport = ShowJobsProfitReport;
  services.ShowBusinessProfitReport = ShowBusinessProfitReport;
  services.PrintJobShortage = PrintJobShortage;
  services.PrintJobInventoryList = PrintJobInventoryList;
  services.PrintJobResourceList = PrintJobResourceList;
  // The design items open the designer on the formal layouts.
  shell::RegisterMenuCommand("mnuQuote", std::function<void()>([] { PrintQuoteSheet(true, "", 0, "Quote", false, false, false); }));
  shell::RegisterMenuCommand("Acknowledgement1",
                             std::function<void()>([] { PrintAcknowledgement(true, "", 0, "Order", false, false, false); }));
}

}  // namespace reports
