#pragma once
// The Item Locations screen: one item's receipt and primary locations, its capacities, and its additional
// locations by location group, location by location, or none. Nothing reaches the database before Save,
// which writes only what differs from the stored values, in one transaction.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ui/lookups/location_lookups.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace items {

// Active locations with their transitory flag shown.
class TLocShowNonIssCrit : public coreui::TLookupCriteriaOf<TLocShowNonIssCrit, coreui::TLocationCrit> {
 public:
  void DefineColumns() override;

 protected:
  void AddSelectFields() override;
};

// Active locations that are not transitory.
class TLocNoNonIssCrit : public coreui::TLookupCriteriaOf<TLocNoNonIssCrit, coreui::TLocationCrit> {
 public:
  void AddContainsWhere() override;
  void AddKeyWhere() override;
};

// Active locations less an excluded set, with their transitory flag shown.
class TLocNotInCritShowNonIss : public coreui::TLookupCriteriaOf<TLocNotInCritShowNonIss, coreui::TLocNotInCrit> {
 public:
  void DefineColumns() override;

 protected:
  void AddSelectFields() override;
};

class TFrmPopDrpItLocLook : public coreui::TFrmPopDrpLocationLook {
 public:
  using coreui::TFrmPopDrpLocationLook::TFrmPopDrpLocationLook;
};

class TFrmPopDrpRecLocLook : public TFrmPopDrpItLocLook {
 public:
  using TFrmPopDrpItLocLook::TFrmPopDrpItLocLook;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override { return coreui::NewCriteria<TLocShowNonIssCrit>(); }
};

class TFrmPopDrpPrimLook : public TFrmPopDrpItLocLook {
 public:
  using TFrmPopDrpItLocLook::TFrmPopDrpItLocLook;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override { return coreui::NewCriteria<TLocNoNonIssCrit>(); }
};

class TFrmPopDrpLocAddAddl : public coreui::TFrmPopDrpLocNotIn {
 public:
  using coreui::TFrmPopDrpLocNotIn::TFrmPopDrpLocNotIn;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override {
    return coreui::NewCriteria<TLocNotInCritShowNonIss>();
  }
};

class TFrmItemLocations : public ui::TForm {
 public:
  explicit TFrmItemLocations(ui::TComponent* owner = nullptr);
  ~TFrmItemLocations() override;

  enum TChangeBit : uint8_t {
    chReceipt = 1 << 0,
    chPrimary = 1 << 1,
    chKind = 1 << 2,
    chGroup = 1 << 3,
    chAdded = 1 << 4,
    chRemoved = 1 << 5,
    chCapacity = 1 << 6,
  };
  enum TCapSource : uint8_t { csReceipt = 1, csPrimary = 2, csGroupRow = 3, csLocationRow = 4 };

  ui::TPanel *pnlHeader, *pnlButtons, *pnlLocations, *pnlAddl, *pnlGroup, *pnlAddRemove;
  ui::TEdit *edtItemId, *edtDescript, *edtUom;
  ui::TLabel *lblReceipt, *lblPrimary, *lblLocation, *lblCapacity, *lblReceiptDesc, *lblPrimaryDesc, *lblGroupDesc;
  ui::TButtonEdit *edtReceipt, *edtPrimary;
  ui::TSpinEdit *seReceiptCap, *sePrimaryCap;
  ui::TGroupBox* gbAddl;
  ui::TRadioButton *rbGroup, *rbByLoc, *rbNone;
  ui::TComboBox* cbxLocGroup;
  ui::TDBGrid *grdGroup, *grdByLoc;
  ui::TButton *btnAdd, *btnRemove, *btnSave, *btnCancel;

  db::TMemData memGroup, memByLoc;
  db::TDataSource dsGroup, dsByLoc;
  TFrmPopDrpRecLocLook* ReceiptLookup = nullptr;
  TFrmPopDrpPrimLook* PrimaryLookup = nullptr;
  TFrmPopDrpLocAddAddl* AddLookup = nullptr;

  void LoadItem(const std::string& itemCode);
  bool SaveChanges();
  bool SaveIfChanged() { return !IsChanged() || SaveChanges(); }
  bool ValidateChanges();
  // The statements a save would run now, in order; empty when nothing differs from the stored values.
  std::vector<std::string> BuildSaveStatements();
  bool IsChanged() const { return changes_ != 0; }
  uint8_t Changes() const { return changes_; }
  void ClearChanges() { changes_ = 0; }
  const std::string& LoadedItem() const { return itemCode_; }
  // -2 when the location has no pending capacity, -1 when its capacity is to be deleted.
  double GetPendingCapacity(const std::string& locId) const;
  char Kind() const;  // 'G', 'L' or 'N' as the radio buttons say

  // ---- Handlers
  void SetReceiptLocation(const std::string& locId);
  void SetPrimaryLocation(const std::string& locId);
  void CapacityChanged(TCapSource source, double value, const std::string& rowLocId = {});
  void cbxLocGroupCloseUp();
  void actLocsTypeClickExecute();
  void actAddlLocAddExecute();
  void actAddLocDelExecute();
  void actItmLocSaveExecute();
  void actItmLocCancelExecute();
  void ActionList1Update();
  bool FormCloseQuery();

 private:
  struct TPendingCapacity {
    std::string LocId;
    double Capacity = 0;
    char Status = 'O';  // O stored, N new, M modified, D to delete
  };
  struct TStoredItem {
    std::string Receipt, Primary, Kind, LocClass;
    bool LocClassNull = true;
  };
  void BuildLayout();
  void DefineRows(db::TMemData& rows);
  void LayoutPanels();
  void LoadGroupRows(const std::string& locClassId);
  void LoadGroupList();
  std::string LocationDescription(const std::string& locId);
  TPendingCapacity* FindPending(const std::string& locId);
  void ShowCapacity(ui::TSpinEdit* edit, double value);
  void ShowRowCapacity(db::TMemData& rows, const std::string& locId, double value);
  void UpdatePrimaryCapVisible();
  std::string SelectedGroup() const;

  std::string itemCode_;
  bool found_ = false;
  TStoredItem stored_;
  std::vector<TPendingCapacity> pending_;
  std::set<std::string> added_, removed_;
  std::vector<std::string> groupIds_;
  std::string loadedGroup_;
  uint8_t changes_ = 0;
  uint8_t guard_ = 0;
  bool loading_ = false;
};

// Embeds the screen in a host control (the stock items manager's page) and loads the item.
void ShowItemLocationsInPanel(TFrmItemLocations*& form, const std::string& itemCode, ui::TWinControl* host);
// Modal, with its buttons; 1 when a save closed it.
int ShowItemLocationsModal(const std::string& itemCode);

}  // namespace items
