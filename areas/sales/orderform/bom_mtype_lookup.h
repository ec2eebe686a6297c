#pragma once
// "BOM Lookup": the revisions of the bills of manufactured items, filtered by the kind of the parent item
// (one-off, configured to order, standard), its status, the bill's type and the revision's status.
#include <cstdint>
#include <memory>
#include <string>

#include "core/ui/bom/bom_types.h"
#include "core/ui/lookups/built_lookup_crit.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/ui/controls/std_controls.h"

namespace sales {

// Kind bits: 1 One-Off, 2 CTO, 4 Standard. Status bits: 1 Active, 2 InActive.
constexpr uint8_t kKindOneOff = 1, kKindCTO = 2, kKindStandard = 4;
constexpr uint8_t kStatusActive = 1, kStatusInActive = 2;

class TBOMByMTypeCrit : public coreui::TLookupCriteriaOf<TBOMByMTypeCrit, coreui::TBuiltLookupCrit> {
 public:
  bool OneOff = true, CTO = true, Standard = true;
  bool Active = true, InActive = false;
  coreui::TSetOfBomType BomTypes = coreui::AllBomTypes;
  coreui::TBomMethodStatuses MethodStatuses = coreui::AllMethodStatuses;
  uint8_t KindsEnabled = 7, StatusesEnabled = 3;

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
  // The condition of the ticked kinds, "" when all three are ticked.
  std::string KindCondition() const;
};

class TFrmPopDrpBOMLookByMItemType : public coreui::TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpBOMLookByMItemType(ui::TComponent* owner = nullptr);
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override;
  void CopyFlagsTo(coreui::TLookupCriteria& criteria) const override;
  void CopyCriteriaToControls() override;
  void BeforePopup() override;

  void SetKindsEnabled(uint8_t mask);
  void SetKindsChecked(uint8_t mask);
  void SetStatusesEnabled(uint8_t mask);
  void SetStatusesChecked(uint8_t mask);
  void SetBomTypes(coreui::TSetOfBomType types);
  void SetMethodStatuses(coreui::TBomMethodStatuses statuses);

  std::string GetBomDescription();
  std::string GetUom();
  std::string GetCategory();
  double GetBomMethodKey();
  double GetJobDays();
  int GetLeadTime();
  int GetCompBatch();

  // A box clicked by the user: the kind and status rules, then the search again.
  void CheckBoxClicked(ui::TCheckBox* box);

  ui::TPanel* pnlKinds;
  ui::TCheckBox *chkOneOff, *chkCTO, *chkStandard, *chkActive, *chkInActive;

 private:
  coreui::TSetOfBomType bomTypes_ = coreui::AllBomTypes;
  coreui::TBomMethodStatuses methodStatuses_ = coreui::AllMethodStatuses;
  bool settingByOwner_ = false;
};

}  // namespace sales
