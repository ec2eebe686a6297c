#pragma once
// Company standard documents: "Documents Directory Setup" lists the documents of each document group, and
// "Documents Directory" shows every user the groups granted to him (an administrator all) as a tree whose
// documents open through the desktop.
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/grids/tree_list.h"

namespace service {

class TfrmCompStds : public coreui::TVyxForm {
 public:
  explicit TfrmCompStds(ui::TComponent* owner = nullptr);
  ~TfrmCompStds() override;

  ui::TDBGrid* grdWORKFLOWLINKS;
  ui::TButton *bbnOkay, *bbnCancel, *bbnNew, *bbnDelete, *nfbFind;
  db::TQuery qryGroups, tblCompStds;
  db::TDataSource dsGroups, dsCompStds;

  void bbnOkayClick();
  void bbnCancelClick();
  void bbnNewClick();
  void bbnDeleteClick();
  void nfbFindClick();
  void grdWORKFLOWLINKSDblClick();
  void grdWORKFLOWLINKSChangeColumn();
};

class TfrmCompanyStandards : public coreui::TVyxForm {
 public:
  explicit TfrmCompanyStandards(ui::TComponent* owner = nullptr);
  ~TfrmCompanyStandards() override;

  ui::TTreeList* dxDBTreeList1;
  ui::TButton *bbnView, *bbnOK;
  db::TQuery qryGroups, qryDocs;
  db::TMemData mdTree;  // ID, Parent, COMPSTDSID, DESCRIPT, DIREC, LevelID
  db::TDataSource dsTree;

  // The groups the user may see, each followed by its documents.
  void BuildTree();
  void bbnViewClick();
};

void ShowCompanyStandardsSetup();
void ShowCompanyStandards();

}  // namespace service
