#pragma once
// How MRP analysis codes and their items are shown wherever they are listed: the frequency, status and
// order-policy texts (as SQL over a column), the page sizes of the lists and their one page-panel rule.
#include <string>

#include "core/ui/grid/page_panel.h"

namespace mrp {

inline constexpr const char* kAnalysisNoun = "MRP Analysis Code";

// 0 "Weekly", 1 "Monthly", 2 "Quarterly", 3 "Yearly", 4 "Custom".
std::string FrequencyText(int frequency);
std::string FrequencyTextSql(const std::string& column);
// "In Progress" for 1, else empty.
std::string AnalysisStatusTextSql(const std::string& column);
// 0 "To Order", 1 "Stocking Demand", 2 "Stocking Manual", 3 "Stocking Safety", else "Unassigned".
std::string OrderPolicyTextSql(const std::string& column);

// The page panel of the analysis lists: Prev and Next while paging over more than one page, the label
// "Page " and the number or "All Records", the hint with the page size.
void ShowAnalysisPages(const coreui::TPagePanel& panel, const coreui::TPageState& paging);

}  // namespace mrp
