/*
 * Turns the stored numbers for frequency, analysis status and order policy into display texts,
 * mostly as SQL case expressions that a query can apply to a column.
 */
#include "areas/mrp/settings/mrp_analysis_texts.h"

#include "areas/items/master/item_utils.h"
#include "core/data/sql/sql_utils.h"

namespace mrp {

std::string FrequencyText(int frequency) {
  static const char* const texts[] = {"Weekly", "Monthly", "Quarterly", "Yearly", "Custom"};
  return frequency >= 0 && frequency < 5 ? texts[frequency] : "";
}

std::string FrequencyTextSql(const std::string& column) {
  std::string sql = "case " + column;
  // The texts come from FrequencyText, so SQL and code share one list. There is no else branch: a
  // value outside 0 to 4 gives NULL here, but an empty string there.
  for (int f = 0; f < 5; ++f) sql += " when " + std::to_string(f) + " then " + core::SqlStr(FrequencyText(f));
  return sql + " end";
}

std::string AnalysisStatusTextSql(const std::string& column) {
  return "case when " + column + " = 1 then 'In Progress' else '' end";
}

std::string OrderPolicyTextSql(const std::string& column) {
  std::string sql = "case " + column;
  for (int p = 0; p < 4; ++p)
    sql += " when " + std::to_string(p) + " then " + core::SqlStr(items::TItemUtils::GetOrderPolicyName(p));
  return sql + " else 'Unassigned' end";
}

void ShowAnalysisPages(const coreui::TPagePanel& panel, const coreui::TPageState& paging) {
  coreui::TPagePanel shown = panel;
  shown.AllRecordsWhenOnePage = true;
  paging.Show(shown);
}

}  // namespace mrp
