#pragma once
// The Sales Kits screen: kit parents (descriptors) and their components (stock items and descriptors with a
// quantity each), stored as 'KitSet' cross-reference rows written one statement each as they are posted.
#include <string>

#include "core/ui/lookups/descriptor_lookups.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"

namespace items {

class TfrmDescXRefKitset : public ui::TForm {
 public:
  explicit TfrmDescXRefKitset(ui::TComponent* owner = nullptr);
  ~TfrmDescXRefKitset() override;

  ui::TPageControl* pgKitset;
  ui::TTabSheet *tsList, *tsDetail;
  ui::TPanel *pnlButtons, *pnlParent;
  ui::TDBGrid *dxDBGridlist, *dxDBGridK;
  ui::TDBEdit *edtId, *edtDescript, *edtTypes, *edtUnit;
  ui::TDBCheckBox* chkParentPrice;
  ui::TButton *bbnCancel, *bbnPrintList, *btnDelete, *bbnAdd, *bbnOk;

  db::TQuery qryList, qryParent, qryXRef;
  db::TDataSource dsList, dsParent, dsXRef;
  coreui::TPopDrpItmDscSalesKitComponent* ComponentLookup = nullptr;
  coreui::TFrmPopDrpDescriptorActiveOnly* ParentLookup = nullptr;

  // Given before Setup: the descriptor, list or single-kit mode, and whether the kit is new.
  std::string DescriptorId;
  bool ListMode = false, NewKit = false;
  std::string NewParent;

  void Setup();
  void ValidateComponent();
  bool PostPending();  // false (after the error box) when a check or a write failed
  void bbnAddClick();
  void btnDeleteClick();
  void bbnCancelClick();
  void bbnPrintListClick();
  void pgKitsetChanging(bool& allow);
  void pgKitsetChange();
  void ComponentPicked();
  std::string ParentId();

 private:
  void BuildLayout();
  void OpenKitList(const std::string& positionOn);
  void OpenParent(const std::string& id);
  void SetTypeEditable(bool editable);
};

void ShowSalesKitScreen(const std::string& descriptorId, bool listMode, bool newKit);
void ShowSalesKitsList(const std::string& descriptorId, bool listMode);

}  // namespace items
