#pragma once
// The Locations and Location Groups screens and the New Location dialog. A location id and a group id are
// entered only for a new row; deleting or inactivating a location is refused while items, the inventory
// defaults, stock or an open stock count still use it, and a group that items use cannot be deleted.
#include <memory>
#include <string>
#include <vector>

#include "core/data/tables/location_utils.h"
#include "core/ui/lookups/location_lookups.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"

namespace items {

// The items of a location's group, as the Locations screen keeps them: removing one membership of a
// location leaves the group's items assigned to the group, which still exists.
class TItemLocGroupKept : public core::TItemLocGroup {
 public:
  static std::string StaticClassName() { return "TItemLocGroupKept"; }
  std::string ClassName() const override { return StaticClassName(); }
  std::string GetCascadeDeleteSQL(db::TDataSet&, std::unique_ptr<db::TParams>&) override { return {}; }
};

class TLocGroupMembersObj : public core::TLocGroupObj {
 public:
  static std::string StaticClassName() { return "TLocGroupMembersObj"; }
  std::string ClassName() const override { return StaticClassName(); }

 protected:
  void RegisterSubTables() override { RegisterSubTableClass<TItemLocGroupKept>(); }
};

class TLocationEditObj : public core::TLocationsTableObj {
 public:
  static std::string StaticClassName() { return "TLocationEditObj"; }
  std::string ClassName() const override { return StaticClassName(); }

 protected:
  void RegisterSubTables() override { RegisterSubTableClass<TLocGroupMembersObj>(); }
};

// The locations of one group.
class TLocClsLocObj : public core::TSubTableEditObj {
 public:
  static std::string StaticClassName() { return "TLocClsLocObj"; }
  static void GetLinkColumns(core::TLinkColNamePairs& pairs) { pairs.Put("LOCCLASSID", "LOCCLASSID"); }
  std::string ClassName() const override { return StaticClassName(); }
  std::string GetTableName() const override { return "LOCATIONCLASS"; }
  void SetLocDescription(const std::string& text);
  std::vector<std::string> LocationIds();

 protected:
  void DefineColumns() override;
  void InitNewRow() override;
  void InsertCurrentRow() override;
};

// The location groups.
class TLocGroupTableObj : public core::TTableEditObj {
 public:
  static std::string StaticClassName() { return "TLocGroupTableObj"; }
  std::string ClassName() const override { return StaticClassName(); }
  std::string GetTableName() const override { return "LOCCLASS"; }
  bool Save() override;

 protected:
  void DefineColumns() override;
  void RegisterSubTables() override { RegisterSubTableClass<TLocClsLocObj>(); }
};

class TFrmLocGroupLookup : public coreui::TFrmPopDrpSQLLookup {
 public:
  explicit TFrmLocGroupLookup(ui::TComponent* owner = nullptr);
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override;
  std::vector<std::string> Excluded;
};

// The items that use a location, with the ways they use it ('T'/'F' columns).
void OpenLocationItems(db::TQuery& q, const std::string& locId);
// The steps that must come before a location can be deleted or made inactive; empty when none.
std::string GetLocationRemovalSteps(const std::string& locId);

class TFrmLocationEdit : public ui::TForm {
 public:
  explicit TFrmLocationEdit(ui::TComponent* owner = nullptr);
  ~TFrmLocationEdit() override;

  ui::TPageControl* pgcLocations;
  ui::TTabSheet *tsLocations, *tsLocGroups, *tsStockItems;
  ui::TPanel *pnlButtons, *pnlInfo;
  ui::TDBGrid *grdLocations, *grdGroups, *grdGroupItems, *grdItems;
  ui::TDBMemo* memNotes;
  ui::TDBEdit *edtInfoId, *edtInfoDesc;
  ui::TButton *btnAdd, *btnDelete, *btnSave, *btnCancel, *btnClose, *btnInventory, *btnEdit;

  std::unique_ptr<TLocationEditObj> Locations;
  db::TDataSource dsLocations, dsGroups, dsGroupItems, dsItems;
  db::TQuery qryItems;
  TFrmLocGroupLookup* GroupLookup = nullptr;

  void Reload();
  bool HasChanges();
  std::string CurrentLocId();
  void actAddLocExecute();
  void actDelLocExecute();
  bool actSaveExecute();  // true when saved (or nothing to save)
  void actCancelExecute() { Reload(); }
  void actCloseExecute();
  void actLocInvExecute();
  void actLocGrpAddExecute();
  void actLocGrpDelExecute();
  void actLocItmEditExecute();
  void ToggleStatus();  // a click on the Active cell
  void ActionList1Update();
  void pgcLocationsChanging(bool& allow);
  void pgcLocationsChange();
  bool FormCloseQuery();
  void LoadItemList();
  void BindGroupItems();

 private:
  void BuildLayout();
  TLocGroupMembersObj* Groups();
};

class TFrmLocGroupEdit : public ui::TForm {
 public:
  explicit TFrmLocGroupEdit(ui::TComponent* owner = nullptr);
  ~TFrmLocGroupEdit() override;

  ui::TPageControl* pgcLocGroups;
  ui::TTabSheet *tsGroups, *tsLocations, *tsStockItems;
  ui::TPanel *pnlButtons, *pnlInfo;
  ui::TDBGrid *grdLocGroup, *grdLocs, *grdItems;
  ui::TDBEdit *edtInfoId, *edtInfoDesc;
  ui::TButton *btnAdd, *btnDelete, *btnSave, *btnCancel, *btnClose, *btnEdit;

  std::unique_ptr<TLocGroupTableObj> Groups;
  db::TDataSource dsGroups, dsLocs, dsItems;
  db::TQuery qryItems;
  coreui::TFrmPopDrpLocNotIn* LocLookup = nullptr;

  void Reload();
  bool HasChanges();
  void actAddExecute();
  void actDeleteExecute();
  bool actSaveExecute();
  void actLocAddExecute();
  void actLocDeleteExecute();
  void actItemEditExecute();
  void ActionList1Update();
  void pgcLocGroupsChanging(bool& allow);
  void pgcLocGroupsChange();
  bool FormCloseQuery();
  void LoadItemList();

 private:
  void BuildLayout();
  bool typedDescription_ = false;
};

// The New Location dialog: creates one location at once.
class TFrmQickLocation : public ui::TForm {
 public:
  explicit TFrmQickLocation(ui::TComponent* owner = nullptr);
  ui::TLabel *lblLocId, *lblDescript;
  ui::TEdit *edtLocId, *edtDescript;
  ui::TCheckBox *chkActive, *chkTransitory;
  ui::TButton *btnOk = nullptr, *btnCancel = nullptr;
  std::string CreatedId;

  void btnOkClick();
  void UpdateOk();
};

void ShowLocationsScreen();
bool CloseOpenLocationsScreen();
int ShowLocationsScreenModal();
std::string ShowNewLocationDialog();
void ShowLocationGroupsScreen();
// The single modeless screens, null before first use (tests and the menu).
TFrmLocationEdit* OpenLocationsScreen();
TFrmLocGroupEdit* OpenLocationGroupsScreen();

}  // namespace items
