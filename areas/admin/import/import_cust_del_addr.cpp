/*
 * Imports delivery addresses into CUSTDEL, where customer and delivery name decide whether a row
 * updates an address or adds one. ImportRecord builds a single statement from the mapped columns,
 * leaving out tax codes that add nothing to the customer's usual one. DefaultFlag works out the
 * row's default mark and, to keep one default per customer, may change other addresses before the
 * row itself is written.
 */
#include "areas/admin/import/import_cust_del_addr.h"

#include "areas/admin/import/import_support.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/sql/routine_sql.h"
#include "platform/base/strings.h"

namespace admin {

using core::TCustUtils;
using core::TImportDataset;
using core::TImportField;
using core::TImportRuleResultRec;

void TfrmImportCustomerDelAddr::DefineImport() {
  TImportDataset& ds = Dataset();
  ds.SetImportType(13);
  ImportName = "Customer Delivery Addresses";
  ImportInfo = "Use this screen to import delivery addresses for each Customer.";
  SupportingTables =
      "Customer,  Customer Contacts, Ship Methods, Tax Codes (if Tax Defaults - Sales Tax Basis = Delivery)";
  using core::iftString;
  ds.AddField(fidCustomer, "Customer Name", 50, true, iftString).AddForeignKeyCheck("CUST", "CUSTNAME");
  ds.AddField(fidDelName, "Delivery Name", 50, true, iftString).AddNonEmptyCheck();
  ds.AddField(fidAdd1, "Address Line 1", 50, false, iftString);
  ds.AddField(fidAdd2, "Address Line 2", 50, false, iftString);
  ds.AddField(fidAdd3, "City", 50, false, iftString);
  ds.AddField(fidState, "State", 20, false, iftString);
  ds.AddField(fidPostCode, "Postal Code", 20, false, iftString);
  ds.AddField(fidAdd4, "Country", 50, false, iftString);
  // A contact is valid only together with the customer of the same row, which a foreign key check
  // on one column cannot express. A blank contact passes.
  ds.AddField(fidContact, "Contact", 30, false, iftString)
      .AddRule("ContactFK",
               ScreenRule<TfrmImportCustomerDelAddr>(
                   [](TfrmImportCustomerDelAddr& s, TImportField& f, TImportRuleResultRec& r) {
                     const std::string contact = f.GetAsString();
                     if (base::Trim(contact).empty()) return;
                     const std::string customer = FieldById(s.Dataset(), fidCustomer)->GetAsString();
                     if (!TCustUtils::ContactExists(customer, contact))
                       r.Fail("Customer, \"" + customer + "\", Contact, \"" + contact +
                              "\", does not exists in the Customer Contacts table");
                   }),
               this);
  ds.AddField(fidPhone, "Phone", 20, false, iftString);
  ds.AddField(fidFax, "Fax", 20, false, iftString);
  ds.AddField(fidShipMethod, "Ship Method", 50, false, iftString)
      .AddForeignKeyCheckAllowBlank("SHIPMETHODS", "SHIPMETHOD");
  ds.AddField(fidTaxCode, "Tax Code", 10, false, iftString).AddForeignKeyCheckAllowBlank("TAXACT", "TAXACTC");
  ds.AddField(fidDefault, "Default", -1, false, core::iftBoolean);
}

// Returns the text for DEFAULTD, or an empty string when the column is to be left alone. It can
// also clear or move the customer's default in the database, so call it once per row and write its
// result afterwards.
std::string TfrmImportCustomerDelAddr::DefaultFlag(const std::string& customer, double id, bool isNew) {
  TImportField* flag = MappedField(Dataset(), fidDefault);
  // Without the column in the file, an address becomes the default only if the customer has none;
  // otherwise a new one gets "F" and an existing one keeps its mark.
  if (!flag) return TCustUtils::HasDefaultCustDel(customer) ? (isNew ? "F" : "") : "T";
  const double current = TCustUtils::GetDefaultDelID(customer);
  // A negative identifier means the customer has no default yet. The address then becomes it even
  // if the row says false, so a customer's first address is marked "T" either way.
  if (current < 0) return "T";
  const bool isDefault = !isNew && current == id;
  if (flag->GetAsBoolean()) {
    if (isDefault) return "";
    // The old default is cleared first, so that two addresses are not marked once the caller
    // writes this "T".
    TCustUtils::ClearDefaultCustDel(customer);
    return "T";
  }
  if (!isDefault) return "F";
  // Giving up the default hands it to another address; the only address keeps it.
  const base::Variant other = core::RoutineFirstValue(
      "select first 1 CUSTDELID from CUSTDEL where CUSTNAME = :CUSTNAME and CUSTDELID <> :CUSTDELID",
      {{"CUSTNAME", customer}, {"CUSTDELID", id}});
  if (other.IsNullOrEmpty()) return "";
  // With address 5 as default and 9 as the other, a false value for 5 makes 9 the default and
  // returns "F" for 5. The select has no order, so among several others it is not fixed which one
  // takes over.
  TCustUtils::SetDefaultDel(other.AsFloat());
  return "F";
}

void TfrmImportCustomerDelAddr::ImportRecord() {
  TImportDataset& ds = Dataset();
  const std::string customer = FieldById(ds, fidCustomer)->GetAsString();
  const std::string delName = FieldById(ds, fidDelName)->GetAsString();
  const bool isNew = !TCustUtils::DeliveryAddrExists(customer, delName);
  // A new address needs its number before DefaultFlag is called, as that compares it with the
  // current default.
  const double id = isNew ? core::TDBUtils::GetNextRefNo() : TCustUtils::GetDelIDByName(customer, delName);
  std::unique_ptr<core::TSQLStatementMaker> maker;
  if (isNew)
    maker = std::make_unique<core::TSQLInsertMaker>();
  else
    maker = std::make_unique<core::TSQLUpdateMaker>();
  maker->TableName = "CUSTDEL";
  if (isNew) {
    maker->AddStringValue("CUSTNAME", customer);
    maker->AddStringValue("DELNAME", delName);
    maker->AddFloatValue("CUSTDELID", id);
    maker->AddStringValue("CUSTID", TCustUtils::GetCustID(customer));
  }
  // Tells whether the file holds anything beyond the two key fields. The statement's column count
  // cannot answer this, because DefaultFlag may add a "T" even when no default column is mapped.
  bool othersMapped = false;
  for (int i = 0; i < ds.FieldCount(); ++i)
    if (ds.Field(i).IsMapped() && ds.Field(i).FieldId != fidCustomer && ds.Field(i).FieldId != fidDelName)
      othersMapped = true;
  // City and country are stored in CUSTADD3 and CUSTADD4, so these column numbers do not follow
  // the order of the fields in the file.
  const std::pair<int, const char*> texts[] = {
      {fidAdd1, "CUSTADD1"},   {fidAdd2, "CUSTADD2"},      {fidAdd3, "CUSTADD3"},
      {fidState, "CUSTSTATE"}, {fidPostCode, "CUSTACODE"}, {fidAdd4, "CUSTADD4"},
      {fidContact, "CONTACT"}, {fidPhone, "PHONE"},        {fidFax, "FAX"}};
  for (const auto& [fid, column] : texts)
    if (TImportField* f = MappedField(ds, fid)) maker->AddStringValue(column, f->GetAsString());
  if (TImportField* f = MappedField(ds, fidShipMethod)) maker->AddStringOrNull("SHIPMETHOD", f->GetAsString());
  const core::TTaxSettingsObj& tax = core::ReloadTaxSettings();
  // Under any other tax basis a mapped tax code is passed over, and an existing address keeps the
  // one it has.
  if (TImportField* f = MappedField(ds, fidTaxCode); f && tax.IsTaxBasisDelivery()) {
    // An address keeps a tax code only where it differs from what the customer would use anyway.
    const std::string code = base::Trim(f->GetAsString());
    std::string usual = base::Trim(core::TTaxObj::GetCustTaxCode(customer));
    // The default sales tax code stands in only when the customer has none. If the usual code is
    // "A", a row with "A" or a blank stores null and a row with "B" stores "B"; addresses with
    // null then follow later changes of the usual code.
    if (usual.empty()) usual = base::Trim(tax.DefaultSalesTaxCode());
    if (code.empty() || code == usual)
      maker->AddNullValue("TAXCODE");
    else
      maker->AddStringValue("TAXCODE", code);
  }
  const std::string flag = DefaultFlag(customer, id, isNew);
  if (!flag.empty()) maker->AddStringValue("DEFAULTD", flag);
  if (!isNew) {
    // Skips an existing address when the file maps only the key fields, or when no column came
    // out, as with only a tax code mapped under another tax basis.
    if (!othersMapped || maker->GetColumnCount() == 0) return;
    maker->AddKeyString("CUSTNAME", customer);
    maker->AddKeyString("DELNAME", delName);
    maker->AddKeyFloat("CUSTDELID", id);
  }
  RunMaker(*maker);
}

void ShowImportCustomerDelAddr() { ShowImport<TfrmImportCustomerDelAddr>(); }

}  // namespace admin
