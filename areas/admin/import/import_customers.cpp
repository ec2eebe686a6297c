/*
 * Imports customers on top of the shared party import. The constructor hands the base class the
 * customer column names, lookup functions and field numbers, and DefineImport declares the fields
 * a source file may supply with the checks on their values. ReadDefaults gathers the customer
 * defaults, and AddOwnColumns adds the price level, discount code, credit limit and purchase-order
 * values to the insert or update being built. What is mapped decides what AddOwnColumns writes: on
 * an existing customer an unmapped field leaves its column alone.
 */
#include "areas/admin/import/import_customers.h"

#include <tuple>

#include "areas/admin/import/import_support.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/sql/math_utils.h"

namespace admin {

using core::TCustUtils;
using core::TImportDataset;
using core::TImportField;
using core::TImportRuleResultRec;

// Both brace lists are positional: texts and column names, a flag, then the lookup functions, and
// after them the field numbers. Two swapped entries of the same type would still compile, so a
// change here must follow the order of the base class's structures.
TfrmImportCustomers::TfrmImportCustomers(ui::TComponent* owner)
    : TfrmImportPartyBase(owner,
                          {"Customer", "Cust", "Sales", "Sales", "CUST", "CUSTNAME", "CUSTNAME_UPPER", "CUSTID",
                           "CUSTSTATUS", false, &TCustUtils::GetCustStatusUpper, &TCustUtils::UpperExists,
                           &TCustUtils::GetTermsEOMByTerm, &TCustUtils::GetTermsDaysByTerm},
                          {fidName, fidTradingName, fidTerms, fidType, fidCurrency, fidTaxCode, fidNotes, fidShipMethod,
                           fidCreateDate}) {}

// A field added through AddPlainField carries its target column with it. A field added straight to
// the dataset has none, so its number must either stand in the constructor's list or be handled in
// AddOwnColumns; otherwise this class has nothing that names a column for it.
void TfrmImportCustomers::DefineImport() {
  TImportDataset& ds = Dataset();
  ds.SetImportType(10);
  ImportName = "Customers";
  ImportInfo =
      "Use this screen to import your Customers, which are used in Sales Orders to specify the people and companies "
      "who are purchasing goods from you.";
  SupportingTables =
      "Tax Codes, Customer Types, Customer Terms, Sales Regions, Sales Reps & Commission Codes, Lead Sources, Ship "
      "Methods, Price Levels, Discount Codes, Currencies";
  using core::iftString;
  AddNameField(50);
  ds.AddField(fidTradingName, "Trading Name", 50, false, iftString).AddNonEmptyCheck();
  ds.AddField(fidTerms, "Customer Terms", 50, false, iftString).AddForeignKeyCheck("CUSTTERMS", "DESCRIPT");
  ds.AddField(fidType, "Customer Type", 8, false, iftString).AddForeignKeyCheck("CUSTTYPE", "CUSTTYPE");
  ds.AddField(fidCurrency, "Currency", 3, false, iftString).AddForeignKeyCheck("CURCODES", "CURCODE");
  AddPlainField(fidRegion, "Sales Region", 20, "REF1").AddForeignKeyCheck("SREGION", "REGION");
  AddPlainField(fidCommission, "Commission Code", 20, "REF2").AddForeignKeyCheck("SALECODE", "CODE");
  AddPlainField(fidLead, "Lead Source", 10, "LEADID").AddForeignKeyCheck("LEAD", "LEADID");
  // Numbers 11 to 21 have no names in TFieldId, and neither do 28 and 29 below, so a new field
  // must keep clear of these as well as of the named ones.
  const std::tuple<int, const char*, int, const char*> address[] = {{11, "Address Line 1", 50, "CUSTADD1"},
                                                                    {12, "Address Line 2", 50, "CUSTADD2"},
                                                                    {13, "City", 50, "CUSTADD3"},
                                                                    {14, "State", 20, "CUSTSTATE"},
                                                                    {15, "Postal Code", 20, "CUSTACODE"},
                                                                    {16, "Country", 50, "CUSTADD4"},
                                                                    {17, "Phone", 20, "PHONE"},
                                                                    {18, "Fax", 20, "FAX"},
                                                                    {19, "Mobile", 20, "MOBILE"},
                                                                    {20, "Email", 100, "EMAIL"},
                                                                    {21, "Web", 100, "WEB"}};
  for (const auto& [id, caption, length, column] : address) AddPlainField(id, caption, length, column);
  ds.AddField(fidTaxCode, "Tax Code", 10, false, iftString).AddForeignKeyCheckAllowBlank("TAXACT", "TAXACTC");
  ds.AddField(fidNotes, "Notes", -1, false, core::iftBlob);
  ds.AddField(fidPriceLevel, "Price Level", 20, false, iftString)
      .AddForeignKeyCheckAllowBlank("PRICECODE", "PRICECODE");
  ds.AddField(fidDiscCode, "Discount Code", 20, false, iftString).AddForeignKeyCheckAllowBlank("DISCCODE", "DISCCODE");
  ds.AddField(fidCreditLimit, "Credit Limit", -1, false, core::iftFloat)
      .AddRule(
          "CreditLimitGTEqZero",
          [](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
            r.Kind = core::irNone;
            // Zero passes, because AddOwnColumns reads it as "no limit".
            if (f.GetAsFloat() < 0) r.Fail("The Credit Limit must be greater than or equal to zero");
          },
          this);
  ds.AddField(fidPONeeded, "Customer PO Required", -1, false, core::iftBoolean);
  ds.AddField(fidShipMethod, "Ship Method", 20, false, iftString)
      .AddForeignKeyCheckAllowBlank("SHIPMETHODS", "SHIPMETHOD");
  AddPlainField(28, "Tax Reference No", 50, "TAXREFERENCE");
  AddPlainField(29, "Bank Name", 25, "BANKNAME");
  AddPlainField(30, "Bank Account No", 50, "BANKACCOUNTNO");
  ds.AddField(fidCreateDate, "Create Date", -1, false, core::iftDate);
  userFields_.Define(ds, "Customers", fidUdfBase);
  AddPlainField(fidXRef, "X-Ref Code", 30, "XREF_CODE");
}

// The terms description, end-of-month value and days come from three separate calls but describe
// one default, so they should be changed together.
TPartyDefaults TfrmImportCustomers::ReadDefaults() {
  TPartyDefaults d;
  d.TaxCode = core::ReloadTaxSettings().DefaultSalesTaxCode();
  d.TermsDesc = TCustUtils::GetDefaultTermsDesc();
  d.TermsEOM = TCustUtils::GetDefaultTermsEOM();
  d.TermsDays = TCustUtils::GetDefaultTermsDays();
  d.Type = TCustUtils::GetDefaultCustomerType();
  d.IsMail = EmailDocsFlag();
  return d;
}

// With exists false the statement is an insert, and columns that need a starting value get one
// even when their field is not mapped. With exists true only mapped fields add columns.
void TfrmImportCustomers::AddOwnColumns(core::TSQLStatementMaker& maker, bool exists) {
  if (!exists) maker.AddStringValue("RSTATE", "T");
  if (TImportField* f = Mapped(fidPriceLevel)) maker.AddStringOrNull("PRICECODE", f->GetAsString());
  if (TImportField* f = Mapped(fidDiscCode)) maker.AddStringOrNull("DISCCODE", f->GetAsString());
  if (TImportField* f = Mapped(fidCreditLimit)) {
    // The flags follow the limit as typed; only the stored figure is rounded.
    const double limit = f->GetAsFloat();
    maker.AddFloatValue("CREDITLIMIT", core::MathUtils().Round2(limit));
    // A typed limit of 0.004 sets "T" here whatever figure the rounding stores, and it also skips
    // the zero branch below.
    maker.AddStringValue("CHECK_CREDIT_LIMIT", limit > 0 ? "T" : "F");
    // Only a mapped limit of exactly zero resets the warning and blocking columns; a positive
    // limit leaves them as they are.
    if (limit == 0) {
      // No limit: nothing to warn of or block on.
      maker.AddNullValue("WARN_SO_MSG");
      maker.AddStringValue("WARN_SO", "F");
      maker.AddStringValue("BLOCK_SO", "F");
      maker.AddStringValue("BLOCK_PICK", "F");
    }
  }
  // Three outcomes: a mapped flag is written for new and existing customers alike, an unmapped one
  // becomes "F" on a new customer, and an existing customer keeps its value.
  if (TImportField* f = Mapped(fidPONeeded))
    maker.AddStringValue("PONEEDED", FlagText(*f));
  else if (!exists)
    maker.AddStringValue("PONEEDED", "F");
}

void ShowImportCustomers() { ShowPartyImport<TfrmImportCustomers>(); }

}  // namespace admin
