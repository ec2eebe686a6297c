#pragma once
// "Account Classes & Groups": the account types, the classes of a type and the groups of a class. Classes
// and groups are removed only through Delete Class / Delete Group, with their checks; every class owns a
// "(None)" group (made by the database) that keeps its name and cannot be deleted.
#include <optional>
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace ledger {

class TfrmGLAcctType : public coreui::TVyxForm {
 public:
  explicit TfrmGLAcctType(ui::TComponent* owner = nullptr);
  ~TfrmGLAcctType() override;

  void pgAttributeChanging(bool& allowChange);
  void pgAttributeChange();
  void bbnAddClick();
  void NewClass1Click();
  void NewGroup1Click();
  void btnDeleteClick();
  void DeleteClass1Click();
  void DeleteGroup1Click();
  void bbnCancelClick();
  void bbnPrintListClick();
  void dxDBGrid1DblClick();
  void grdAcctGroupExit();
  void FormCloseQuery(bool& canClose);
  void LoadGroups();
  void UpdateButtons();

  db::TQuery qryTypes, qryClasses, qryGroups;
  db::TDataSource dsTypes, dsClasses, dsGroups;
  ui::TPageControl* pgAttribute;
  ui::TTabSheet *tsTypes, *tsClasses;
  ui::TDBGrid *dxDBGrid1, *grdTypeVar, *grdAcctGroup;
  ui::TDBEdit *AttType, *dxDBEdit2, *dxDBCurrencyEdit1;
  ui::TPanel* pnlButtons;
  ui::TButton *bbnAdd, *btnDelete, *bbnCancel, *bbnPrintList, *bbnHelp, *bbnOk;
  ui::TPopupMenu *mnuNewPopup, *mnuDeletePopup, *mnuWhichOutputPopup;

 private:
  void TypesBeforePost(db::TDataSet& d);
  void ClassesBeforePost(db::TDataSet& d);
  void GroupsBeforePost(db::TDataSet& d);
  // Stores a pending edit; false (and the edit cancelled when `cancelOnFailure`) when the store failed,
  // with the message shown as information when `inform`.
  bool StorePending(db::TDataSet& d, bool inform, bool cancelOnFailure);
  double SelectedClassNo();
  std::optional<std::string> editTypeName_;  // the type's name when its edit began; none for a new type
  std::string editGroupId_;                  // the group's stored name when its edit began
};

void ShowAccountClassesAndGroups();

}  // namespace ledger
