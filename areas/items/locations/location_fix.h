#pragma once
// The Invalid Locations screen: every blank, NULL or unknown location value in stock history and the other
// tables that hold locations, with the stock recorded at it; Update rewrites each to the valid location
// chosen for it.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ui/lookups/location_lookups.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"

namespace items {

inline const std::string kBlankLocMarker = "00#%BLNK";
inline const std::string kNullLocMarker = "00#%NULL";

// Active locations; with Free set only those without any stock history.
class TLocFixCrit : public coreui::TLookupCriteriaOf<TLocFixCrit, coreui::TLocationCrit> {
 public:
  bool Free = false;
  void AssignTo(coreui::TLookupCriteria& dest) const override;
  bool SameFilters(const coreui::TLookupCriteria& other) const override;
  void AddContainsWhere() override;
  void AddKeyWhere() override;
};

class TFrmPopDrpLocFixLook : public coreui::TFrmPopDrpLocationLook {
 public:
  explicit TFrmPopDrpLocFixLook(ui::TComponent* owner = nullptr);
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override { return coreui::NewCriteria<TLocFixCrit>(); }
  void InitForm() override;
  void BeforePopup() override;
  void DropDownForText(const std::string& text, const ui::TRect& anchor) override;
  void SetFree(bool free);
  std::function<void()> BeforeSearch;
  bool Free();
  void btnNewLocClick();

  ui::TPanel* pnlNewLoc = nullptr;
  ui::TButton* btnNewLoc = nullptr;
};

class TFrmLocationFix : public ui::TForm {
 public:
  explicit TFrmLocationFix(ui::TComponent* owner = nullptr);
  ~TFrmLocationFix() override;

  ui::TPanel *pnlTop, *pnlNote, *pnlButtons;
  ui::TLabel* lblTitle;
  ui::TProgressBar* pbProgress;
  ui::TDBGrid* grdBadLocs;
  ui::TButton *btnUpdate, *btnClose, *btnStock, *btnOutput, *btnLocations;
  db::TMemData memBadLocs;
  db::TDataSource dsBadLocs;
  TFrmPopDrpLocFixLook* LocLookup = nullptr;

  // (table, alias, column) of every location column the repair covers besides ITEMH.ITEMLOC.
  static const std::vector<std::vector<std::string>>& LocationColumns();
  // The condition text of an invalid value: " = ''", " IS NULL" or " = " and the quoted id.
  static std::string ConditionOf(const std::string& badLoc);

  int SearchWithProgress();  // the rows found
  void actUpdateExecute();
  void actCancelExecute();
  void actCloseExecute();
  void actViewInventoryExecute();
  void ActionList1Update();
  void GoodLocationChosen();
  // Before each lookup search: blank and NULL values may only go to a location without stock history.
  void PrepareLookup();
  bool FormCloseQuery();
  bool Pending() const { return btnUpdate->Enabled(); }

 private:
  void FindInvalidLocations();
  void Step();
  void AddBadLoc(const std::string& badLoc, double qty);
  bool hooked_ = false;
};

void CheckInvalidLocationsAtStartup();
void ShowLocationRepair();
int ShowLocationRepairModal();
TFrmLocationFix* OpenLocationRepair();

}  // namespace items
