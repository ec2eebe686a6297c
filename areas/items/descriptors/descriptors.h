#pragma once
// The Descriptors screen: the non-stock line codes with their SO / PO notes and documents, leading to their
// sales kit, where-used inquiry and activity notes. A descriptor is deleted only while nothing uses it, with
// its kit, notes, prices, documents and account-assignment exceptions in one transaction.
#include <string>

#include "core/ui/lookups/tax_lookups.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"

namespace items {

class TfrmDescDoc;

class TfrmDesc : public ui::TForm {
 public:
  explicit TfrmDesc(ui::TComponent* owner = nullptr);
  ~TfrmDesc() override;

  ui::TPageControl* pgDesc;
  ui::TTabSheet *tsList, *tsDetail, *tsNotes, *tsDocuments;
  ui::TPanel *pnlButtons, *pnlListTop;
  ui::TDBGrid *grdList, *grdDocs;
  ui::TRadioButton *rbActive, *rbInactive, *rbAll;
  ui::TDBEdit *edtId, *edtDescript, *edtUnit, *edtPrice, *edtCost, *edtTaxCode, *edtTaxGrp;
  ui::TDBLookupComboBox *cbxType, *cbxCategory, *cbxWarranty;
  ui::TDBComboBox* cbxSupplier;
  ui::TDBCheckBox *chkActive, *chkTaxGroup;
  ui::TGroupBox* gbTaxSource;
  ui::TRadioButton *rbOrderHeader, *rbException;
  ui::TMemo* memNotes;
  ui::TButton *btnAdd, *btnDelete, *btnCancel, *btnOutput, *btnNotes, *btnSalesKit, *btnWhereUsed, *btnClose,
      *btnAddDoc, *btnViewDoc;

  db::TQuery qryAll, qryStatus, qryDesc, qryTypes, qryCategories, qryWarranties;
  TfrmDescDoc* DocList = nullptr;  // never shown: its list query feeds the Documents page
  db::TDataSource dsList, dsDesc, dsTypes, dsCategories, dsWarranties, dsDocs;

  void LoadList(const std::string& positionOn);
  int SavePending();  // -1 failed, 0 notes saved, 1 nothing pending
  bool OpenDescriptor();  // leaving the List page
  void EnterPage();
  void LoadNotes();  // the notes page from the record as stored
  void btnAddClick();
  void btnCancelClick();
  void bbnDeleteClick();
  void btnSalesKitClick();
  void btnNotesClick();
  void btnWhereUsedClick();
  void btnAddDocClick();
  void LoadDocuments();
  void UpdateControls();
  // Sell Price and Estimated Cost in the unit-price and unit-cost formats with the home currency's symbol.
  void ApplyPriceFormats();
  bool FormCloseQuery();
  std::string CurrentListId();
  bool ListRefreshPending() const { return refresh_; }
  bool TaxMatrixInUse() const { return taxMatrix_; }

 private:
  void BuildLayout();
  void qryDescBeforePost();
  void qryDescAfterPost();
  void ReadTaxButtons();
  void DescriptChanged();
  void TypesChanged();
  bool IsPurchasingException(const std::string& id);
  db::TQuery& ListQuery();

  bool loading_ = false, adding_ = false, refresh_ = false, notesChanged_ = false, taxMatrix_ = false;
  base::Variant loadedNotes_;  // DNOTES as the notes page read it
  bool firstPost_ = true, settingTax_ = false;
  int rowCount_ = 0;
  std::string refreshId_;
  struct TStored {
    std::string Id, Descript, Types, Status, Category, Supplier, WarrCode;
  } stored_;
};

void ShowDescriptorScreen(const std::string& descriptorId);
TfrmDesc* OpenDescriptorScreen();

}  // namespace items
