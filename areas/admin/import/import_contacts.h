#pragma once
// The contact imports of customers (type 11, CCONTACTS) and suppliers (type 12, SCONTACTS): a row whose owner
// and contact name exist updates that contact in its mapped columns, any other row inserts one; "Main Contact"
// "T" makes the contact its owner's main contact.
#include <string>

#include "core/ui/imports/import_gui.h"

namespace admin {

class TfrmImportContactsBase : public coreui::TfrmImportGUI {
 public:
  using coreui::TfrmImportGUI::TfrmImportGUI;

  enum TFieldId {
    fidOwner = 0,
    fidContact = 1,
    fidType = 2,
    fidPhone = 3,
    fidFax = 4,
    fidEmail = 5,
    fidMobile = 6,
    fidDescript = 7,
    fidMain = 8
  };

 protected:
  // The owner's part: its field (caption, foreign key table and column), the contact table and key column.
  struct TOwner {
    std::string Caption, Table, Column, ContactTable;
  };
  void DefineContacts(const TOwner& owner);
  void ImportRecord() override;
  virtual bool ContactExists(const std::string& owner, const std::string& contact) = 0;
  virtual void SetDefaultContact(const std::string& owner, const std::string& contact) = 0;

 private:
  TOwner owner_;
};

class TfrmImportCustomerContacts : public TfrmImportContactsBase {
 public:
  using TfrmImportContactsBase::TfrmImportContactsBase;
  std::string ClassName() const override { return "TfrmImportCustomerContacts"; }

 protected:
  void DefineImport() override;
  bool ContactExists(const std::string& owner, const std::string& contact) override;
  void SetDefaultContact(const std::string& owner, const std::string& contact) override;
};

class TfrmImportSupplierContacts : public TfrmImportContactsBase {
 public:
  using TfrmImportContactsBase::TfrmImportContactsBase;
  std::string ClassName() const override { return "TfrmImportSupplierContacts"; }

 protected:
  void DefineImport() override;
  bool ContactExists(const std::string& owner, const std::string& contact) override;
  void SetDefaultContact(const std::string& owner, const std::string& contact) override;
};

void ShowImportCustomerContacts();
void ShowImportSupplierContacts();

}  // namespace admin
