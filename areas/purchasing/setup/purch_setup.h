#pragma once
// The code tables of purchasing, each kept on a small modal screen: supplier types, supplier terms, PO
// types and manufacturers. Three of them also keep the company default of their table in SETUP.
#include <memory>
#include <string>

#include "core/data/tables/supp_type_table.h"
#include "core/ui/screens/setup_table_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace purchasing {

using TPurchSetupForm = coreui::TSetupTableForm;

class TfrmSupptype : public TPurchSetupForm {
 public:
  explicit TfrmSupptype(ui::TComponent* owner = nullptr);
  ~TfrmSupptype() override;
  core::TdmSuppTypeTable dm;
  void btnDeleteClick() override;

 protected:
  std::string CurrentKey() const override;
};

class TfrmSuppTerms : public TPurchSetupForm {
 public:
  explicit TfrmSuppTerms(ui::TComponent* owner = nullptr);
  ~TfrmSuppTerms() override;
  db::TTable tblTerms;
  ui::TPanel* pnlCreditCard;
  ui::TDBComboBox *cboBankAcct, *cboPayType;
  void SetCreditCard(bool on);
  // A ticked row pays by card: its term columns go to 0 and "F"; a cleared one drops account and payment type.
  void CreditCardChanged(bool on);
  void RefreshCreditCardState();
  void btnDeleteClick() override;

 protected:
  std::string CurrentKey() const override;

 private:
  void BeforePost();
  bool IsCreditCardRow() const;
};

class TfrmPOTypedef : public TPurchSetupForm {
 public:
  explicit TfrmPOTypedef(ui::TComponent* owner = nullptr);
  ~TfrmPOTypedef() override;
  db::TTable tblTypes;
  std::string OldType;
  void btnDeleteClick() override;
  // Opens the file dialog of a layout cell (PORDERTEMP or POTYPES_GOODS_RECVD_TEMPLATE) and stores the choice.
  void SelectLayout(const std::string& field);
  static std::string ReportsFolder();

 protected:
  std::string CurrentKey() const override;

 private:
  void BeforePost();
};

class TfrmManufacturers : public TPurchSetupForm {
 public:
  explicit TfrmManufacturers(ui::TComponent* owner = nullptr);
  ~TfrmManufacturers() override;
  db::TTable tblManu;
  db::TQuery qryItems, qrySuppliers;
  db::TDataSource dsItems, dsSuppliers;
  ui::TPageControl* pcManu;
  ui::TTabSheet *tsManufacturers, *tsItems;
  ui::TDBMemo* memNotes;
  ui::TDBGrid *grdItems, *grdSuppliers;
  std::string OldName;
  void btnDeleteClick() override;
  // Unlinks the manufacturer from planned lines, cross references and items and deletes it, all or nothing.
  // False, changing nothing, while the active MRP batch uses it.
  static bool DeleteManufacturer(const std::string& name);
  void pcManuChanging(bool& allow);
  void LoadItems();
  // New and Cancel belong to the first page; Cancel while a row is edited, Delete unless a new one is typed.
  void UpdateButtons();

 protected:
  std::string CurrentKey() const override;

 private:
  void BeforePost();
};

void ShowSupplierTypes();
void ShowSupplierTerms();
void ShowPOTypes();
void ShowManufacturers();
void InstallPurchSetupCommands();

}  // namespace purchasing
