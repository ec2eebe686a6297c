/*
 * Imports contact persons for customers and suppliers with one shared routine. Each subclass
 * passes DefineContacts its owner's table, key column and contact table, and supplies the look-up
 * and the main-contact call for that side. For each row ImportRecord asks ContactExists whether to
 * update or insert, writes just the columns the file maps, and then sets the main contact if the
 * row asks for it.
 */
#include "areas/admin/import/import_contacts.h"

#include "areas/admin/import/import_support.h"
#include "areas/purchasing/purch_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/receivables/cust_utils.h"
#include "platform/base/strings.h"

namespace admin {

using core::TImportDataset;
using core::TImportField;

namespace {
// The optional text columns, copied alike for updates and inserts. Owner, contact name and main
// contact are absent because ImportRecord treats them separately; a new plain text field needs an
// entry here as well as in DefineContacts.
const std::pair<int, const char*> kContactColumns[] = {
    {TfrmImportContactsBase::fidType, "CPOSITION"}, {TfrmImportContactsBase::fidPhone, "PHONE"},
    {TfrmImportContactsBase::fidFax, "FAX"},        {TfrmImportContactsBase::fidEmail, "EMAIL"},
    {TfrmImportContactsBase::fidMobile, "MOBILE"},  {TfrmImportContactsBase::fidDescript, "DESCRIPT"}};
}  // namespace

void TfrmImportContactsBase::DefineContacts(const TOwner& owner) {
  // ImportRecord needs the contact table and key column again for each row.
  owner_ = owner;
  TImportDataset& ds = Dataset();
  // Column serves twice: here it is the key looked up in the owner's table, and in ImportRecord it
  // is the owner column of the contact table, so both tables must use the same name.
  ds.AddField(fidOwner, owner.Caption, 50, true, core::iftString).AddForeignKeyCheck(owner.Table, owner.Column);
  ds.AddField(fidContact, "Contact Name", 30, true, core::iftString).AddNonEmptyCheck();
  ds.AddField(fidType, "Contact Type", 20, false, core::iftString)
      .AddForeignKeyCheckAllowBlank("CONTYPES", "CONTACTTYPE");
  ds.AddField(fidPhone, "Phone", 20, false, core::iftString);
  ds.AddField(fidFax, "Fax", 20, false, core::iftString);
  ds.AddField(fidEmail, "Email", 100, false, core::iftString);
  ds.AddField(fidMobile, "Mobile", 20, false, core::iftString);
  ds.AddField(fidDescript, "Description", 50, false, core::iftString);
  ds.AddField(fidMain, "Main Contact", -1, false, core::iftBoolean);
}

void TfrmImportContactsBase::ImportRecord() {
  const std::string owner = FieldById(Dataset(), fidOwner)->GetAsString();
  const std::string contact = FieldById(Dataset(), fidContact)->GetAsString();
  const bool exists = ContactExists(owner, contact);
  std::unique_ptr<core::TSQLStatementMaker> maker;
  if (exists)
    maker = std::make_unique<core::TSQLUpdateMaker>();
  else
    maker = std::make_unique<core::TSQLInsertMaker>();
  maker->TableName = owner_.ContactTable;
  // Only an insert sets the owner, the name and a new number; for an update the first two become
  // the key instead.
  if (!exists) {
    maker->AddStringValue(owner_.Column, owner);
    maker->AddStringValue("CONTNAME", contact);
    maker->AddFloatValue("UNIQNO", core::TDBUtils::GetNextRefNo());
  }
  // An unmapped column is left out of the statement, so an update keeps what is stored there.
  for (const auto& [id, column] : kContactColumns)
    if (TImportField* f = MappedField(Dataset(), id)) maker->AddStringValue(column, f->GetAsString());
  // A file that maps only owner, contact and main contact leaves an update with no column to set.
  // No statement is run then, yet the main contact below is still handled.
  if (exists && maker->GetColumnCount() > 0) {
    maker->AddKeyString(owner_.Column, owner);
    maker->AddKeyString("CONTNAME", contact);
  }
  if (!exists || maker->GetColumnCount() > 0) RunMaker(*maker);
  // Comes after the write so that a new contact is already there when it is made the main one. A
  // false or unmapped value does nothing; it does not take the role away from a contact.
  if (TImportField* main = MappedField(Dataset(), fidMain); main && main->GetAsBoolean())
    SetDefaultContact(owner, contact);
}

// ---- Customers

void TfrmImportCustomerContacts::DefineImport() {
  Dataset().SetImportType(11);
  ImportName = "Customer Contacts";
  ImportInfo = "Use this screen to import multiple individual contacts against each Customer.";
  SupportingTables = "Customer, Contact Types";
  // In the order of TOwner: the field's caption, the owner's table, its key column and the contact
  // table.
  DefineContacts({"Customer Name", "CUST", "CUSTNAME", "CCONTACTS"});
}

bool TfrmImportCustomerContacts::ContactExists(const std::string& owner, const std::string& contact) {
  return core::TCustUtils::ContactExists(owner, contact);
}

void TfrmImportCustomerContacts::SetDefaultContact(const std::string& owner, const std::string& contact) {
  core::TCustUtils::SetDefaultContact(owner, contact);
}

// ---- Suppliers

void TfrmImportSupplierContacts::DefineImport() {
  Dataset().SetImportType(12);
  ImportName = "Supplier Contacts";
  ImportInfo = "Use this screen to import multiple contacts against each Supplier.";
  SupportingTables = "Suppliers, Contact Types";
  DefineContacts({"Supplier Name", "SUPPLIER", "SUPPNAME", "SCONTACTS"});
}

bool TfrmImportSupplierContacts::ContactExists(const std::string& owner, const std::string& contact) {
  return purchasing::TSuppUtils::ContactExists(owner, contact);
}

void TfrmImportSupplierContacts::SetDefaultContact(const std::string& owner, const std::string& contact) {
  purchasing::TSuppUtils::SetDefaultContact(owner, contact);
}

void ShowImportCustomerContacts() { ShowImport<TfrmImportCustomerContacts>(); }
void ShowImportSupplierContacts() { ShowImport<TfrmImportSupplierContacts>(); }

}  // namespace admin
