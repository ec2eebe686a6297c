#pragma once
// The characteristic look-ups of the lot and serial views: the characteristic IDs of ITEMCHAR, and the
// values one characteristic has taken in the stock history, for all items or one.
#include <memory>
#include <string>

#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

namespace analysis {

class TCHarIDCrit : public coreui::TLookupCriteriaOf<TCHarIDCrit> {
 public:
  bool IncludeInactive = false;

  void AssignTo(coreui::TLookupCriteria& dest) const override;
  void BuildListCountSql(std::string& sql) override;
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }
  void BuildListSql() override;
  void BuildKeyListSql() override { BuildListSql(); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;
  void DefineColumns() override;
  void ResetSearch() override;
  void Clear() override;
  bool SameFilters(const coreui::TLookupCriteria& other) const override;

  virtual void AddFrom();
  virtual void AddFilterWhere();
  virtual void AddKeyWhere();
  virtual void AddWhere();

 protected:
  void AddNameRules(const std::string& text);
};

class TCHarValueCrit : public coreui::TLookupCriteriaOf<TCHarValueCrit> {
 public:
  std::string ItemCode;  // empty: every item
  std::string CharName;  // the ITEMH column listed; a characteristic name from ITEMCHAR

  void AssignTo(coreui::TLookupCriteria& dest) const override;
  void BuildListCountSql(std::string& sql) override;
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }
  void BuildListSql() override;
  void BuildKeyListSql() override { BuildListSql(); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;
  void DefineColumns() override;
  bool SameFilters(const coreui::TLookupCriteria& other) const override;

  virtual void AddFrom();
  virtual void AddWhere();
  virtual void AddKeyWhere() {}
  virtual void AddFilterWhere() {}

 protected:
  // The characteristic name as a column of IH; raises when it is not a plain identifier.
  std::string CharColumn() const;
};

class TFrmPopDrpCharIDLook : public coreui::TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpCharIDLook(ui::TComponent* owner = nullptr);
  ui::TPanel* pnlCtrls;
  ui::TCheckBox* chxInactives;

  void InitForm() override;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override;
  void CopyControlsToCriteria() override;
  void CopyCriteriaToControls() override;
  void chxCritMouseUp();
};

class TFrmPopDrpCharValueLook : public TFrmPopDrpCharIDLook {
 public:
  explicit TFrmPopDrpCharValueLook(ui::TComponent* owner = nullptr);
  std::string ItemCode, CharName;

  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override;
  void CopyControlsToCriteria() override;
  void CopyCriteriaToControls() override;
};

}  // namespace analysis
