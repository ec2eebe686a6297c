/*
 * Holds the shared machinery of the exports and the customer and supplier ones. Refresh starts a
 * fresh set of column definitions and calls the export's Build, which names the export, defines
 * its columns and leaves its rows in Dataset. Rows that can go out as stored stay in an open
 * query. Rows that need values filled in are copied into memory first, then completed one by one,
 * so the changes stay out of the database. User fields are read from their definitions twice, once
 * for the headings and once for the select list, and the two have to agree.
 */
#include "areas/admin/export/export_obj.h"

#include "areas/admin/user_fields.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/sql/routine_sql.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace admin {

// ---- TExportObj

TExportObj::~TExportObj() = default;

// A new definition set on each call keeps a second Refresh from listing the columns twice. Dataset
// is not cleared here; it is replaced once Build has opened the new rows.
void TExportObj::Refresh() {
  ColDefs = std::make_unique<coreui::TGridColDefs>();
  Build();
}

void TExportObj::AddColumns(std::initializer_list<std::pair<const char*, const char*>> columns) {
  for (const auto& [field, caption] : columns) ColDefs->AddColumn(field, caption);
}

db::TDataSet& TExportObj::OpenRows(const std::string& sql) {
  auto q = std::make_unique<db::TQuery>();
  q->SQL = sql;
  q->Open();
  // The query is handed over after Open has succeeded, so a statement that fails leaves the
  // previous Dataset in place.
  Dataset = std::move(q);
  return *Dataset;
}

// The query can be closed as soon as the rows are copied. The returned reference points at the
// table now owned by Dataset, so it is good until Dataset is replaced or the export is destroyed.
db::TMemData& TExportObj::OpenRowsInMemory(const std::string& sql) {
  auto q = core::OpenRoutineQuery(sql);
  std::unique_ptr<db::TMemData> rows = CopyToMemory(*q);
  q->Close();
  db::TMemData& mem = *rows;
  Dataset = std::move(rows);
  return mem;
}

void AddUserFieldColumns(coreui::TGridColDefs& defs, const std::string& module) {
  for (const TUserFieldDef& def : ReadUserFieldDefs(module)) defs.AddColumn(def.Column(), def.Label);
}

// Each name is preceded by a comma, so the result can follow a fixed select list directly and is
// empty when no user field is in use. Two fields give ", " and the first name, then ", " and the
// second.
std::string AddUserFieldSelect(const std::string& module) {
  std::string list;
  for (const TUserFieldDef& def : ReadUserFieldDefs(module)) list += ", " + def.Column();
  return list;
}

std::unique_ptr<db::TMemData> CopyToMemory(db::TDataSet& source) {
  auto mem = std::make_unique<db::TMemData>();
  mem->CopyStructure(source);
  // The source has no such field, so it is added between copying the structure and copying the
  // rows, and the loop below gives it its values.
  mem->FieldDefs.Add("RecId", db::TFieldType::ftInteger);
  mem->CopyFrom(source, false);
  db::TField& recId = mem->FieldByName("RecId");
  recId.Visible = false;
  // Controls are off while the cursor walks the table, so nothing attached to it follows each
  // step. An empty source skips the loop and gives an empty table.
  mem->DisableControls();
  int n = 0;
  for (mem->First(); !mem->Eof(); mem->Next()) {
    mem->Edit();
    recId.SetAsInteger(++n);
    mem->Post();
  }
  mem->First();
  mem->EnableControls();
  return mem;
}

namespace {

// A blank text field of the current row set to the value.
void FillBlank(db::TMemData& rows, const char* field, const std::string& value) {
  // Works on the row the cursor stands on, so it is meant to be called from ForEachRow. A value of
  // spaces counts as blank and is replaced; other text is kept as it is. The row is put into edit
  // mode just when there is something to write.
  db::TField& f = rows.FieldByName(field);
  if (!base::Trim(f.AsString()).empty()) return;
  rows.Edit();
  f.SetAsString(value);
  rows.Post();
}

void ForEachRow(db::TMemData& rows, const std::function<void()>& complete) {
  rows.DisableControls();
  for (rows.First(); !rows.Eof(); rows.Next()) complete();
  rows.First();
  rows.EnableControls();
}

}  // namespace

// ---- Customers group

void TExportCustomers::Build() {
  ExportName = "Customers";
  AddColumns({{"CUSTNAME", "Customer Name"},
              {"TRADINGNAME", "Trading Name"},
              {"TERMSDESC", "Customer Terms"},
              {"TYPES", "Customer Type"},
              {"REF1", "Sales Region"},
              {"REF2", "Commission Code"},
              {"LEADID", "Lead Source"},
              {"CUSTADD1", "Address Line 1"},
              {"CUSTADD2", "Address Line 2"},
              {"CUSTADD3", "City"},
              {"CUSTSTATE", "State"},
              {"CUSTACODE", "Postal Code"},
              {"CUSTADD4", "Country"},
              {"PHONE", "Phone"},
              {"FAX", "Fax"},
              {"MOBILE", "Mobile"},
              {"EMAIL", "Email"},
              {"WEB", "Web"},
              {"TAXCODE", "Tax Code"},
              {"NOTES", "Notes"},
              {"PRICECODE", "Price Level"},
              {"DISCCODE", "Discount Code"},
              {"CREDITLIMIT", "Credit Limit"},
              {"PONEEDED", "Customer PO Required"},
              {"SHIPMETHOD", "Ship Method"},
              {"TAXREFERENCE", "Tax Reference No"},
              {"BANKNAME", "Bank Name"},
              {"BANKACCOUNTNO", "Bank Account No"},
              {"CREATEDATE", "Create Date"}});
  AddUserFieldColumns(*ColDefs, "Customers");
  ColDefs->AddColumn("XREF_CODE", "X-Ref Code");
  // The user fields and XREF_CODE are selected in the order in which they were added to ColDefs
  // above. The row named 'Make Job' is kept out of the file.
  db::TMemData& rows = OpenRowsInMemory(
      "select CUSTNAME, TRADINGNAME, TERMSDESC, TYPES, REF1, REF2, LEADID, CUSTADD1, CUSTADD2, CUSTADD3, CUSTSTATE, "
      "CUSTACODE, CUSTADD4, PHONE, FAX, MOBILE, EMAIL, WEB, TAXCODE, NOTES, PRICECODE, DISCCODE, CREDITLIMIT, "
      "PONEEDED, SHIPMETHOD, TAXREFERENCE, BANKNAME, BANKACCOUNTNO, CREATEDATE" +
      AddUserFieldSelect("Customers") + ", XREF_CODE from CUST where custname <> 'Make Job' order by custname");
  // Read once before the loop, as the same default serves every customer without a code of its
  // own.
  const std::string salesTax = core::ReloadTaxSettings().DefaultSalesTaxCode();
  ForEachRow(rows, [&] {
    FillBlank(rows, "TAXCODE", salesTax);
    FillBlank(rows, "PONEEDED", "F");
  });
}

void TExportCustomerContacts::Build() {
  ExportName = "CustomerContacts";
  AddColumns({{"CUSTNAME", "Customer Name"},
              {"CONTNAME", "Contact Name"},
              {"CPOSITION", "Contact Type"},
              {"PHONE", "Phone"},
              {"FAX", "Fax"},
              {"EMAIL", "Email"},
              {"MOBILE", "Mobile"},
              {"DESCRIPT", "Description"},
              {"MAINCONTACT", "Main Contact"}});
  // The left join keeps a contact whose customer row is absent. Its C.CONTACT is then null, the
  // comparison is not true, and MAINCONTACT comes out as F.
  OpenRows(
      "select CC.CUSTNAME, CC.CONTNAME, CC.CPOSITION, CC.PHONE, CC.FAX, CC.EMAIL, CC.MOBILE, CC.DESCRIPT, "
      "case when C.CONTACT = CC.CONTNAME then 'T' else 'F' end MAINCONTACT "
      "from CCONTACTS CC left join CUST C on C.CUSTNAME = CC.CUSTNAME order by CC.CUSTNAME, CC.CONTNAME");
}

void TExportCustomerDel::Build() {
  ExportName = "CustomerDeliveryAddr";
  AddColumns({{"CUSTNAME", "Customer Name"},
              {"DELNAME", "Delivery Name"},
              {"CUSTADD1", "Address Line 1"},
              {"CUSTADD2", "Address Line 2"},
              {"CUSTADD3", "City"},
              {"CUSTSTATE", "State"},
              {"CUSTACODE", "Postal Code"},
              {"CUSTADD4", "Country"},
              {"CONTACT", "Contact"},
              {"PHONE", "Phone"},
              {"FAX", "Fax"},
              {"SHIPMETHOD", "Ship Method"},
              {"TAXCODE", "Tax Code"},
              {"DEFAULTD", "Default"}});
  db::TMemData& rows = OpenRowsInMemory(
      "select CUSTNAME, DELNAME, CUSTADD1, CUSTADD2, CUSTADD3, CUSTSTATE, CUSTACODE, CUSTADD4, CONTACT, PHONE, FAX, "
      "SHIPMETHOD, TAXCODE, DEFAULTD from CUSTDEL order by CUSTNAME, DELNAME");
  ForEachRow(rows, [&] {
    // An address stores a tax code only where it differs from what the customer would use anyway; under the
    // billing basis the address's code means nothing.
    const core::TTaxSettingsObj& tax = core::ReloadTaxSettings();
    if (tax.IsTaxBasisDelivery()) {
      // The code is looked for in three places: the address itself, then its customer, then the
      // default sales tax code. An address with a blank code under a customer with code A leaves
      // as A; if the customer's is blank too, the default is used. FillBlank keeps a code the
      // address already has.
      std::string code = base::Trim(core::TTaxObj::GetCustTaxCode(rows.FieldByName("CUSTNAME").AsString()));
      if (code.empty()) code = tax.DefaultSalesTaxCode();
      FillBlank(rows, "TAXCODE", code);
    } else if (!rows.FieldByName("TAXCODE").IsNull()) {
      // Under the other basis a stored code is emptied in the copy, so that it does not reach the
      // file. A null is left alone, which saves an edit.
      rows.Edit();
      rows.FieldByName("TAXCODE").SetAsString({});
      rows.Post();
    }
    FillBlank(rows, "DEFAULTD", "F");
  });
}

// ---- Suppliers group

void TExportSuppliers::Build() {
  ExportName = "Suppliers";
  AddColumns({{"SUPPNAME", "Supplier Name"},
              {"TRADINGNAME", "Trading Name"},
              {"TERMSDESC", "Supplier Terms"},
              {"NOTES", "Notes"},
              {"FCURRENCY", "Currency"},
              {"TYPES", "Supplier Type"},
              {"REGION", "Supplier Region"},
              {"CODES", "Supplier Code"},
              {"SUPPADD1", "Address Line 1"},
              {"SUPPADD2", "Address Line 2"},
              {"SUPPADD3", "City"},
              {"SUPPSTATE", "State"},
              {"SUPPACODE", "Postal Code"},
              {"SUPPADD4", "Country"},
              {"PHONE", "Phone"},
              {"FAX", "Fax"},
              {"MOBILE", "Mobile"},
              {"EMAIL", "Email"},
              {"WEB", "Web"},
              {"TAXCODE", "Tax Code"},
              {"SHIPMETHOD", "Ship Method"},
              {"TAXREFERENCE", "Tax Reference No"},
              {"BANKNAME", "Bank Name"},
              {"BANKACCOUNTNO", "Bank Account No"},
              {"CREATEDATE", "Create Date"}});
  AddUserFieldColumns(*ColDefs, "Suppliers");
  ColDefs->AddColumn("XREF_CODE", "X-Ref Code");
  db::TMemData& rows = OpenRowsInMemory(
      "select SUPPNAME, TRADINGNAME, TERMSDESC, NOTES, FCURRENCY, TYPES, REGION, CODES, SUPPADD1, SUPPADD2, SUPPADD3, "
      "SUPPSTATE, SUPPACODE, SUPPADD4, PHONE, FAX, MOBILE, EMAIL, WEB, TAXCODE, SHIPMETHOD, TAXREFERENCE, BANKNAME, "
      "BANKACCOUNTNO, CREATEDATE" +
      AddUserFieldSelect("Suppliers") + ", XREF_CODE from SUPPLIER order by suppname");
  const std::string purchaseTax = core::ReloadTaxSettings().DefaultPurchaseTaxCode();
  // Suppliers without a tax code get the default purchase code, where customers get the sales one.
  ForEachRow(rows, [&] { FillBlank(rows, "TAXCODE", purchaseTax); });
}

void TExportSupplierContacts::Build() {
  ExportName = "SupplierContacts";
  AddColumns({{"SUPPNAME", "Supplier Name"},
              {"CONTNAME", "Contact Name"},
              {"CPOSITION", "Contact Type"},
              {"PHONE", "Phone"},
              {"FAX", "Fax"},
              {"EMAIL", "Email"},
              {"MOBILE", "Mobile"},
              {"DESCRIPT", "Description"},
              {"MAINCONTACT", "Main Contact"}});
  OpenRows(
      "select SC.SUPPNAME, SC.CONTNAME, SC.CPOSITION, SC.PHONE, SC.FAX, SC.EMAIL, SC.MOBILE, SC.DESCRIPT, "
      "case when S.CONTACT = SC.CONTNAME then 'T' else 'F' end MAINCONTACT "
      "from SCONTACTS SC left join SUPPLIER S on S.SUPPNAME = SC.SUPPNAME order by SC.SUPPNAME, SC.CONTNAME");
}

}  // namespace admin
