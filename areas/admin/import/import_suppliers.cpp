/*
 * Sets up the supplier screen on top of TfrmImportPartyBase, which checks the names and writes the
 * rows. The constructor supplies the table, columns, lookups and field identifiers, DefineImport
 * declares the fields, and ReadDefaults collects the company's defaults. A field reaches the
 * database by one of a few routes: the base class knows its identifier, AddPlainField gave it a
 * column, or userFields_ handles it. One added straight to the dataset without such a route would
 * be checked but not written.
 */
#include "areas/admin/import/import_suppliers.h"

#include <tuple>

#include "areas/admin/import/import_support.h"
#include "areas/purchasing/purch_utils.h"
#include "core/data/ledger/tax_settings_obj.h"

namespace admin {

using purchasing::TSuppUtils;

// Both lists are matched to the struct members by position. Most entries are strings or integers,
// so two swapped ones would still compile and send values to the wrong column. The true selects
// quoted literals for the name keys.
TfrmImportSuppliers::TfrmImportSuppliers(ui::TComponent* owner)
    : TfrmImportPartyBase(owner,
                          {"Supplier", "Supp", "Purchase", "Purch", "SUPPLIER", "SUPPNAME", "SUPPNAME_UPPER", "SUPPID",
                           "SUPPSTATUS", true, &TSuppUtils::GetSupplierStatusUpper, &TSuppUtils::UpperExists,
                           &TSuppUtils::GetTermsEOMByTerm, &TSuppUtils::GetTermsDaysByTerm},
                          {fidName, fidTradingName, fidTerms, fidType, fidCurrency, fidTaxCode, fidNotes, fidShipMethod,
                           fidCreateDate}) {}

void TfrmImportSuppliers::DefineImport() {
  core::TImportDataset& ds = Dataset();
  ds.SetImportType(7);
  ImportName = "Suppliers";
  ImportInfo =
      "Use this screen to import your Suppliers, which are assigned to purchased Items and are used for "
      "miscellaneous purchases and Accounts Payable processing.  If you are using the Financial Transfer option, you "
      "only need to import Suppliers used for Job and Inventory purchasing.";
  SupportingTables =
      "Supplier Types (required), Supplier Terms (required), Supplier Regions, Supplier Codes, Currencies";
  using core::iftString;
  AddNameField(50);
  // A mapped trading name may not be blank; leave the field unmapped to have a new supplier take
  // its own name.
  ds.AddField(fidTradingName, "Trading Name", 50, false, iftString).AddNonEmptyCheck();
  // ImportRecord looks up EOM and days by this description, so it must be a known one.
  ds.AddField(fidTerms, "Supplier Terms", 50, false, iftString).AddForeignKeyCheck("SUPPTERMS", "DESCRIPT");
  ds.AddField(fidNotes, "Notes", -1, false, core::iftBlob);
  ds.AddField(fidCurrency, "Currency", 3, false, iftString).AddForeignKeyCheck("CURCODES", "CURCODE");
  ds.AddField(fidType, "Supplier Type", 15, false, iftString).AddForeignKeyCheck("SUPPTYPE", "SUPPTYPE");
  AddPlainField(fidRegion, "Supplier Region", 20, "REGION").AddForeignKeyCheck("SUREGION", "SUPPREGION");
  AddPlainField(fidCode, "Supplier Code", 20, "CODES").AddForeignKeyCheck("SUPPCODE", "SUPPCODE");
  // Captions and columns do not run in parallel: City goes to SUPPADD3 and Country to SUPPADD4.
  // The identifiers are literals and must not collide with the fid constants.
  const std::tuple<int, const char*, int, const char*> address[] = {{8, "Address Line 1", 50, "SUPPADD1"},
                                                                    {9, "Address Line 2", 50, "SUPPADD2"},
                                                                    {10, "City", 50, "SUPPADD3"},
                                                                    {11, "State", 20, "SUPPSTATE"},
                                                                    {12, "Postal Code", 20, "SUPPACODE"},
                                                                    {13, "Country", 50, "SUPPADD4"},
                                                                    {14, "Phone", 20, "PHONE"},
                                                                    {15, "Fax", 20, "FAX"},
                                                                    {16, "Mobile", 20, "MOBILE"},
                                                                    {17, "Email", 100, "EMAIL"},
                                                                    {18, "Web", 100, "WEB"}};
  for (const auto& [id, caption, length, column] : address) AddPlainField(id, caption, length, column);
  // Blank is allowed because it has a meaning: ImportRecord stores it as null, the same as the
  // default code.
  ds.AddField(fidTaxCode, "Tax Code", 10, false, iftString).AddForeignKeyCheckAllowBlank("TAXACT", "TAXACTC");
  ds.AddField(fidShipMethod, "Ship Method", 20, false, iftString)
      .AddForeignKeyCheckAllowBlank("SHIPMETHODS", "SHIPMETHOD");
  AddPlainField(23, "Tax Reference No", 50, "TAXREFERENCE");
  AddPlainField(24, "Bank Name", 25, "BANKNAME");
  AddPlainField(25, "Bank Account No", 50, "BANKACCOUNTNO");
  ds.AddField(fidCreateDate, "Create Date", -1, false, core::iftDate);
  userFields_.Define(ds, "Suppliers", fidUdfBase);
  AddPlainField(fidXRef, "X-Ref Code", 30, "XREF_CODE");
}

// Missing values are not reported here; the rules from AddNameField refuse an empty tax code,
// terms or type.
TPartyDefaults TfrmImportSuppliers::ReadDefaults() {
  TPartyDefaults d;
  // The tax settings are reloaded, so the code compared with each row is the current default.
  d.TaxCode = core::ReloadTaxSettings().DefaultPurchaseTaxCode();
  d.TermsDesc = TSuppUtils::GetDefaultTermsDesc();
  d.TermsEOM = TSuppUtils::GetDefaultSuppTermsEOM();
  d.TermsDays = TSuppUtils::GetDefaultTermsDays();
  d.Type = TSuppUtils::GetDefaultSupplierType();
  d.IsMail = EmailDocsFlag();
  return d;
}

void ShowImportSuppliers() { ShowPartyImport<TfrmImportSuppliers>(); }

}  // namespace admin
