#include "areas/admin/import/import_customers.h"

#include <cmath>

#include "core/data/ledger/fx_utils.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_statement_maker.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace admin {

using core::TImportDataset;
using core::TImportField;
using core::TImportRuleResultRec;

namespace {

// A rule that needs only the screen.
template <class F>
core::TImportRuleProc ScreenRule(F check) {
  return [check](void* data, TImportDataset&, TImportField& field, TImportRuleResultRec& r) {
    r.Kind = core::irNone;
    check(*static_cast<TfrmImportCustomers*>(data), field, r);
  };
}

}  // namespace

TImportField* TfrmImportCustomers::FieldById(int id) const {
  for (int i = 0; i < Parser->Dataset().FieldCount(); ++i)
    if (Parser->Dataset().Field(i).FieldId == id) return &Parser->Dataset().Field(i);
  return nullptr;
}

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

  TImportField& name = ds.AddField(fidName, "Customer Name", 50, true, iftString);
  name.AddRule("SingleQuotesInCustName", ScreenRule([](TfrmImportCustomers&, TImportField& f, TImportRuleResultRec& r) {
                 const std::string v = f.GetAsString();
                 if (v.find('\'') != std::string::npos)
                   r.Fail("Customer name, \"" + v + "\", has one or more single quotes in it which is not allowed");
               }), this);
  name.AddRule("ActiveCurrIfCustActive", ScreenRule([](TfrmImportCustomers& s, TImportField& f, TImportRuleResultRec& r) {
                 const std::string v = f.GetAsString();
                 const int status = core::TCustUtils::GetCustStatus(v);
                 if (status != 0 && status != 3) return;
                 const std::string code = s.CurrencyOfRow();
                 if (!core::TFXUtils::IsCurrencyActive(code))
                   r.Fail("Customer " + v + " has an inactive currency code (" + code + ")");
               }), this);
  name.AddDuplicateCheck();
  name.AddRule("DefaultSalesTaxCodeExists", ScreenRule([](TfrmImportCustomers& s, TImportField&, TImportRuleResultRec& r) {
                 if (base::Trim(s.defaults_.SalesTaxCode).empty())
                   r.Fail("The system's default Sales Tax Code must be set before importing Customers");
               }), this);
  name.AddRule("DefaultCustTermsExists", ScreenRule([](TfrmImportCustomers& s, TImportField&, TImportRuleResultRec& r) {
                 if (!s.defaults_.TermsExist)
                   r.Fail("The system's default Customer Payment Terms must be set before importing Customers");
               }), this);
  name.AddRule("DefaultCurrencyExists", ScreenRule([](TfrmImportCustomers& s, TImportField&, TImportRuleResultRec& r) {
                 if (base::Trim(s.HomeCurrency).empty())
                   r.Fail("The system's Home Currency must be set before importing Customers");
               }), this);
  name.AddRule("DefaultCustTypeExists", ScreenRule([](TfrmImportCustomers& s, TImportField&, TImportRuleResultRec& r) {
                 if (base::Trim(s.defaults_.CustType).empty())
                   r.Fail("The system's default Customer Type must be set before importing Customers");
               }), this);
  name.AddNonEmptyCheck();

  ds.AddField(fidTradingName, "Trading Name", 50, false, iftString).AddNonEmptyCheck();
  ds.AddField(fidTerms, "Customer Terms", 50, false, iftString).AddForeignKeyCheck("CUSTTERMS", "DESCRIPT");
  ds.AddField(fidType, "Customer Type", 8, false, iftString).AddForeignKeyCheck("CUSTTYPE", "CUSTTYPE");
  ds.AddField(fidCurrency, "Currency", 3, false, iftString).AddForeignKeyCheck("CURCODES", "CURCODE");
  plainColumns_.clear();
  auto plain = [&](int id, const std::string& caption, int length, const std::string& column) {
    TImportField& f = ds.AddField(id, caption, length, false, iftString);
    plainColumns_.push_back({&f, column});
    return &f;
  };
  plain(fidRegion, "Sales Region", 20, "REF1")->AddForeignKeyCheck("SREGION", "REGION");
  plain(fidCommission, "Commission Code", 20, "REF2")->AddForeignKeyCheck("SALECODE", "CODE");
  plain(fidLead, "Lead Source", 10, "LEADID")->AddForeignKeyCheck("LEAD", "LEADID");
  plain(11, "Address Line 1", 50, "CUSTADD1");
  plain(12, "Address Line 2", 50, "CUSTADD2");
  plain(13, "City", 50, "CUSTADD3");
  plain(14, "State", 20, "CUSTSTATE");
  plain(15, "Postal Code", 20, "CUSTACODE");
  plain(16, "Country", 50, "CUSTADD4");
  plain(17, "Phone", 20, "PHONE");
  plain(18, "Fax", 20, "FAX");
  plain(19, "Mobile", 20, "MOBILE");
  plain(20, "Email", 100, "EMAIL");
  plain(21, "Web", 100, "WEB");
  ds.AddField(fidTaxCode, "Tax Code", 10, false, iftString).AddForeignKeyCheckAllowBlank("TAXACT", "TAXACTC");
  ds.AddField(fidNotes, "Notes", -1, false, core::iftBlob);
  ds.AddField(fidPriceLevel, "Price Level", 20, false, iftString).AddForeignKeyCheckAllowBlank("PRICECODE", "PRICECODE");
  ds.AddField(fidDiscCode, "Discount Code", 20, false, iftString).AddForeignKeyCheckAllowBlank("DISCCODE", "DISCCODE");
  ds.AddField(fidCreditLimit, "Credit Limit", -1, false, core::iftFloat)
      .AddRule("CreditLimitGTEqZero", ScreenRule([](TfrmImportCustomers&, TImportField& f, TImportRuleResultRec& r) {
                 if (f.GetAsFloat() < 0) r.Fail("The Credit Limit must be greater than or equal to zero");
               }), this);
  ds.AddField(fidPONeeded, "Customer PO Required", -1, false, core::iftBoolean);
  ds.AddField(fidShipMethod, "Ship Method", 20, false, iftString)
      .AddForeignKeyCheckAllowBlank("SHIPMETHODS", "SHIPMETHOD");
  plain(28, "Tax Reference No", 50, "TAXREFERENCE");
  plain(29, "Bank Name", 25, "BANKNAME");
  plain(30, "Bank Account No", 50, "BANKACCOUNTNO");
  ds.AddField(fidCreateDate, "Create Date", -1, false, core::iftDate);

  udfs_.clear();
  auto q = core::OpenRoutineQuery("select * from ADDFIELDS where ADDMODULE = :M", {{"M", "Customers"}});
  if (!q->Eof()) {
    const int count = std::min(6, q->FieldByName("NOOFADDFIELDS").AsInteger());
    for (int n = 1; n <= count; ++n) {
      const std::string suffix = std::to_string(n);
      TUdf udf;
      udf.Number = n;
      udf.IsText = base::Trim(q->FieldByName("ADDFTYPE" + suffix).AsString()) == "T";
      const std::string label = base::Trim(q->FieldByName("ADDFLABEL" + suffix).AsString());
      udf.Field = &ds.AddField(fidUdfBase + n, label, udf.IsText ? 50 : -1, false,
                               udf.IsText ? iftString : core::iftDateOrBlank);
      if (udf.IsText && base::Trim(q->FieldByName("VALIDATEF" + suffix).AsString()) == "T") {
        base::TStringList list;
        list.SetCommaText(q->FieldByName("LISTF" + suffix).AsString());
        for (int i = 0; i < list.Count(); ++i) udf.List.push_back(list[i]);
        const std::vector<std::string> entries = udf.List;
        udf.Field->AddRule("ValidateUDFList", [entries](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
          r.Kind = core::irNone;
          const std::string v = f.GetAsString();
          if (v.empty()) return;
          for (const std::string& e : entries)
            if (e == v) return;
          r.Fail("UDF Field value, \"" + v + "\", does not exist in validated list");
        }, this);
      }
      udfs_.push_back(udf);
    }
  }
  q->Close();
  plain(fidXRef, "X-Ref Code", 30, "XREF_CODE");
}

void TfrmImportCustomers::ReadDefaults() {
  defaults_ = {};
  defaults_.SalesTaxCode = core::ReloadTaxSettings().DefaultSalesTaxCode();
  defaults_.TermsDesc = core::TCustUtils::GetDefaultTermsDesc();
  defaults_.TermsExist = !defaults_.TermsDesc.empty();
  defaults_.TermsEOM = core::TCustUtils::GetDefaultTermsEOM();
  defaults_.TermsDays = core::TCustUtils::GetDefaultTermsDays();
  defaults_.CustType = core::TCustUtils::GetDefaultCustomerType();
  defaults_.EmailDocs = core::RoutineFirstText("select EMALDOCS from SETUP");
}

std::string TfrmImportCustomers::CurrencyOfRow() const {
  const TImportField* currency = FieldById(fidCurrency);
  return currency && currency->IsMapped() ? base::Trim(currency->GetAsString()) : HomeCurrency;
}

void TfrmImportCustomers::PrepareRecord() {
  if (Dataset().RecNo() == 0) ReadDefaults();
  TImportField* name = FieldById(fidName);
  if (name->IsMapped()) name->SetAsString(core::TVyxUtils::ReplaceQuotesWithBackquote(name->GetAsString()));
}

void TfrmImportCustomers::ImportRecord() {
  const std::string name = FieldById(fidName)->GetAsString();
  const bool exists = core::TCustUtils::UpperExists(name);
  std::unique_ptr<core::TSQLStatementMaker> maker;
  if (exists) maker = std::make_unique<core::TSQLUpdateMaker>();
  else maker = std::make_unique<core::TSQLInsertMaker>();
  maker->TableName = "CUST";
  auto mapped = [this](int id) {
    TImportField* f = FieldById(id);
    return f && f->IsMapped() ? f : nullptr;
  };
  if (!exists) {
    maker->AddValue("CUSTNAME", ":CUSTNAME");
    maker->AddStringValue("CUSTID", base::IntToStr(static_cast<int64_t>(core::TDBUtils::GetNextRefNo())));
    maker->AddStringValue("CUSTSTATUS", "Active");
    maker->AddStringValue("ISMAIL", defaults_.EmailDocs);
    maker->AddStringValue("TAXMATRIX", "F");
    maker->AddStringValue("RSTATE", "T");
  }
  if (TImportField* f = mapped(fidTradingName)) maker->AddStringValue("TRADINGNAME", f->GetAsString());
  else if (!exists) maker->AddStringValue("TRADINGNAME", name);
  if (TImportField* f = mapped(fidTerms)) {
    const std::string term = base::Trim(f->GetAsString());
    maker->AddStringValue("TERMSDESC", term);
    maker->AddStringValue("EOM", core::TCustUtils::GetTermsEOMByTerm(term));
    maker->AddIntegerValue("DAYS", core::TCustUtils::GetTermsDaysByTerm(term));
  } else if (!exists) {
    maker->AddStringValue("TERMSDESC", defaults_.TermsDesc);
    maker->AddStringValue("EOM", defaults_.TermsEOM);
    maker->AddIntegerValue("DAYS", defaults_.TermsDays);
  }
  if (TImportField* f = mapped(fidType)) maker->AddStringValue("TYPES", f->GetAsString());
  else if (!exists) maker->AddStringValue("TYPES", defaults_.CustType);
  if (TImportField* f = mapped(fidCurrency)) maker->AddStringValue("FCURRENCY", f->GetAsString());
  else if (!exists) maker->AddStringValue("FCURRENCY", HomeCurrency);
  if (TImportField* f = mapped(fidPriceLevel)) maker->AddStringOrNull("PRICECODE", f->GetAsString());
  if (TImportField* f = mapped(fidDiscCode)) maker->AddStringOrNull("DISCCODE", f->GetAsString());
  if (TImportField* f = mapped(fidShipMethod)) maker->AddStringOrNull("SHIPMETHOD", f->GetAsString());
  if (TImportField* f = mapped(fidTaxCode)) {
    const std::string code = base::Trim(f->GetAsString());
    if (code.empty() || code == base::Trim(defaults_.SalesTaxCode)) maker->AddNullValue("TAXCODE");
    else maker->AddStringValue("TAXCODE", code);
  }
  std::string notes;
  bool hasNotes = false;
  if (TImportField* f = mapped(fidNotes)) {
    maker->AddValue("NOTES", ":NOTES");
    notes = f->GetAsString();
    hasNotes = true;
  }
  bool clearWarning = false;
  if (TImportField* f = mapped(fidCreditLimit)) {
    const double limit = core::MathUtils().Round2(f->GetAsFloat());
    maker->AddFloatValue("CREDITLIMIT", limit);
    maker->AddStringValue("CHECK_CREDIT_LIMIT", limit > 0 ? "T" : "F");
    if (limit == 0) {
      maker->AddValue("WARN_SO_MSG", ":WARN_SO_MSG");
      maker->AddStringValue("WARN_SO", "F");
      maker->AddStringValue("BLOCK_SO", "F");
      maker->AddStringValue("BLOCK_PICK", "F");
      clearWarning = true;
    }
  }
  if (TImportField* f = mapped(fidPONeeded)) maker->AddStringValue("PONEEDED", f->GetAsBoolean() ? "T" : "F");
  else if (!exists) maker->AddStringValue("PONEEDED", "F");
  if (TImportField* f = mapped(fidCreateDate)) maker->AddDateValue("CREATEDATE", f->GetAsDateTime());
  else if (!exists) maker->AddDateValue("CREATEDATE", base::Date());
  for (const TUdf& udf : udfs_) {
    if (!udf.Field->IsMapped()) continue;
    const std::string suffix = std::to_string(udf.Number);
    if (udf.IsText) {
      maker->AddStringValue("ADFIELD" + suffix, udf.Field->GetAsString());
    } else if (udf.Field->GetAsString().empty()) {
      maker->AddNullValue("ADDATE" + suffix);
    } else {
      maker->AddDateTimeValue("ADDATE" + suffix, udf.Field->GetAsDateTime());
    }
  }
  for (const auto& [field, column] : plainColumns_)
    if (field->IsMapped()) maker->AddStringValue(column, field->GetAsString());

  if (exists) {
    if (maker->GetColumnCount() == 0) return;
    maker->AddKeyValue("CUSTNAME_UPPER", ":CUSTNAME_UPPER");
  }
  db::TQuery q;
  q.SQL = maker->GetSQL();
  if (exists) q.ParamByName("CUSTNAME_UPPER").SetAsString(base::UpperCase(base::TrimLeft(name)));
  else q.ParamByName("CUSTNAME").SetAsString(name);
  if (hasNotes) q.ParamByName("NOTES").SetAsBlob(notes);
  if (clearWarning) q.ParamByName("WARN_SO_MSG").Clear();
  q.Prepare();
  q.ExecSQL();
}

void ShowImportCustomers() {
  if (!core::TFXUtils::HasHomeCurrency(true)) return;
  auto form = coreui::TfrmImportGUI::Create<TfrmImportCustomers>();
  form->HomeCurrency = core::TFXUtils::GetDefaultCurrencyCode();
  form->ShowModal();
}

}  // namespace admin
