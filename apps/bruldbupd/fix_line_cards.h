#pragma once
// Line cards (XITEMCODES rows of XTYPE 'Supplier' or 'Manufacturer') that name a supplier or manufacturer
// that does not exist: every item's default gets a card first, then the user names a valid one for each
// invalid card, or leaves it blank to delete the card. One screen serves the supplier and the manufacturer
// pass.
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"

namespace db {
class TDatabase;
}

namespace dbupd {

class TFrmPopDrpSuppUpdLook;
class TFrmPopDrpMfgUpdLook;

// What differs between the two passes: the card type, the item column, the master table and the words.
struct TLineCardKind {
  const char *XType, *ItemColumn, *MasterTable, *MasterColumn, *Noun, *ValidField, *InvalidField;
  bool SupplierColumns;
};

class TfrmFixInvalidLineCards : public ui::TForm {
 public:
  explicit TfrmFixInvalidLineCards(ui::TComponent* owner = nullptr);
  ~TfrmFixInvalidLineCards() override;

  static bool Run(db::TDatabase* database);

  // Aims both lookups at the database and binds them to the valid-name columns.
  void SetDatabase(db::TDatabase* database);
  // Adds the missing default cards and lists the invalid ones; true when there are some.
  bool LoadList(bool suppliers);
  bool RunPass(bool suppliers);
  void btnMassChangeClick();
  void btnSaveClick();

  ui::TPageControl* pcPages;
  ui::TTabSheet *tsSupplier, *tsMfg;
  ui::TLabel *lblSuppWarn1, *lblSuppWarn2, *lblMfgWarn1, *lblMfgWarn2;
  ui::TButton *btnSuppMassChange, *btnMfgMassChange, *btnSave, *btnCancel;
  ui::TPanel* pnlButtons;
  ui::TDBGrid *grdSupplier, *grdMfg;
  db::TMemData memSupplier, memMfg;
  db::TDataSource dsSupplier, dsMfg;
  bool Saved = false;
  TFrmPopDrpSuppUpdLook* lkpSupplier = nullptr;
  TFrmPopDrpMfgUpdLook* lkpMfg = nullptr;

  const TLineCardKind& Kind() const;
  db::TMemData& List() { return suppliers_ ? memSupplier : memMfg; }

 private:
  void AddMissingCards();
  double NextUniId();
  db::TDatabase* database_ = nullptr;
  bool suppliers_ = true;
  bool loading_ = false;  // list changes that must not re-aim the lookups
  void RowChanged(bool suppliers);
};

}  // namespace dbupd
