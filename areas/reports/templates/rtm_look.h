#pragma once
// The Report Form Lookup: the templates of one report form in the System database, the shipped ones first,
// then the company's own (with "Show All" those of every company), each group by name.
#include <memory>
#include <string>

#include "core/ui/lookups/built_lookup_crit.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/ui/controls/std_controls.h"

namespace reports {

class TRtmCrit : public coreui::TLookupCriteriaOf<TRtmCrit, coreui::TBuiltLookupCrit> {
 public:
  bool ShowAll = false;
  std::string ReportsID;
  bool UserDefinedOnly = false;
  bool ShowAllAllowed = false;

  void AssignTo(coreui::TLookupCriteria& dest) const override;
  void Clear() override;
  void ResetSearch() override;
  bool SameFilters(const coreui::TLookupCriteria& other) const override;
  void DefineColumns() override;

  void AddColumns() override;
  void AddFrom() override;
  void AddContainsWhere() override;
  void AddKeyWhere() override;
  void AddKindWhere() override;
  void AddOrderBy() override;
  void AddKeyCountWhere(const std::string& key) override;

 private:
  void ClearFilters();
};

class TFrmPopDrpRtmLook : public coreui::TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpRtmLook(ui::TComponent* owner = nullptr);
  ui::TPanel* pnlShowAll;
  ui::TCheckBox* chkShowAll;
  // The report form whose templates are listed: its class name, or "TRptTemplate" for the generic ones.
  std::string ReportsID;
  bool UserDefinedOnly = false;

  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override;
  void SetUpDatabase() override;
  void CopyCriteriaToControls() override;

  double GetRtmID();  // 0 without rows
  void SetShowAllAllowed(bool allowed);
  bool ShowAllAllowed() const { return showAllAllowed_; }
  void chkShowAllClick();

 private:
  void CopyFlagsTo(coreui::TLookupCriteria& criteria) const override;
  // The report id and the company's register number go to the statements as parameters.
  void BindParams(db::TDataSet& dataSet);
  bool showAllAllowed_ = false;
  bool settingControls_ = false;
};

}  // namespace reports
