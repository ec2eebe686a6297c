/*
 * Turns a row of a party import into an insert or an update, with the differences between kinds of
 * party supplied as names and function pointers in TPartyKind. Derived screens declare their
 * fields through AddNameField and AddPlainField. PrepareRecord loads the company's defaults at
 * record 0 and adjusts the name, and ImportRecord then builds the statement. The name's rules and
 * ImportRecord both read defaults_, so it has to be filled before either of them runs.
 */
#include "areas/admin/import/import_party.h"

#include "areas/admin/import/import_support.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace admin {

using core::TImportDataset;
using core::TImportField;
using core::TImportRuleResultRec;

TfrmImportPartyBase::TfrmImportPartyBase(ui::TComponent* owner, TPartyKind kind, TPartyFieldIds ids)
    : coreui::TfrmImportGUI(owner), kind_(std::move(kind)), ids_(ids) {}

TImportField* TfrmImportPartyBase::Mapped(int id) const { return MappedField(Parser->Dataset(), id); }

TImportField& TfrmImportPartyBase::AddNameField(int length) {
  using S = TfrmImportPartyBase;
  // The rules run after this method has returned, so their lambdas take the noun by value.
  const std::string noun = kind_.Noun;
  TImportField& name = Dataset().AddField(ids_.Name, noun + " Name", length, true, core::iftString);
  // Rule names are put together from RuleNoun: with "Supp" this one is "SingleQuotesInSuppName".
  name.AddRule("SingleQuotesIn" + kind_.RuleNoun + "Name",
               ScreenRule<S>([noun](S&, TImportField& f, TImportRuleResultRec& r) {
                 const std::string v = f.GetAsString();
                 if (v.find('\'') != std::string::npos)
                   r.Fail(noun + " name, \"" + v + "\", has one or more single quotes in it which is not allowed");
               }),
               this);
  // Looks at active parties (0) and at missing ones (3), because a missing party is about to be
  // inserted as Active. A party with another status may carry an inactive currency.
  name.AddRule("ActiveCurrIf" + kind_.RuleNoun + "Active",
               ScreenRule<S>([noun](S& s, TImportField& f, TImportRuleResultRec& r) {
                 const std::string v = f.GetAsString();
                 const int status = s.kind_.GetStatus(v);
                 if (status != 0 && status != 3) return;
                 const std::string code = s.CurrencyOfRow();
                 if (!core::TFXUtils::IsCurrencyActive(code))
                   r.Fail(noun + " " + v + " has an inactive currency code (" + code + ")");
               }),
               this);
  name.AddDuplicateCheck();
  const std::string plural = noun + "s";
  // Adds a rule that fails with a fixed message when a company default is missing. The test gets
  // the screen when the rule runs, not when it is added, since defaults_ and HomeCurrency may
  // still be empty while the fields are being defined.
  auto defaultRule = [&](const std::string& ruleName, const std::string& message, auto missing) {
    name.AddRule(ruleName, ScreenRule<S>([message, missing](S& s, TImportField&, TImportRuleResultRec& r) {
                   if (missing(s)) r.Fail(message);
                 }),
                 this);
  };
  // With "Purch" and "Purchase" this gives the rule "DefaultPurchTaxCodeExists" and a message
  // about the default Purchase Tax Code.
  defaultRule("Default" + kind_.TaxRule + "TaxCodeExists",
              "The system's default " + kind_.TaxWord + " Tax Code must be set before importing " + plural,
              [](S& s) { return base::Trim(s.defaults_.TaxCode).empty(); });
  defaultRule("Default" + kind_.RuleNoun + "TermsExists",
              "The system's default " + noun + " Payment Terms must be set before importing " + plural,
              [](S& s) { return s.defaults_.TermsDesc.empty(); });
  defaultRule("DefaultCurrencyExists", "The system's Home Currency must be set before importing " + plural,
              [](S& s) { return base::Trim(s.HomeCurrency).empty(); });
  defaultRule("Default" + kind_.RuleNoun + "TypeExists",
              "The system's default " + noun + " Type must be set before importing " + plural,
              [](S& s) { return base::Trim(s.defaults_.Type).empty(); });
  name.AddNonEmptyCheck();
  return name;
}

// Adds an optional text field and remembers its column for ImportRecord. The list keeps a pointer
// to the field, so the dataset must not move its fields as more are added. The field is returned
// so that the caller can chain checks to it.
TImportField& TfrmImportPartyBase::AddPlainField(int id, const std::string& caption, int length,
                                                 const std::string& column) {
  TImportField& f = Dataset().AddField(id, caption, length, false, core::iftString);
  plainColumns_.push_back({&f, column});
  return f;
}

// The row's trimmed currency when that field is mapped, even if it is blank; otherwise the home
// currency.
std::string TfrmImportPartyBase::CurrencyOfRow() const {
  const TImportField* currency = Mapped(ids_.Currency);
  return currency ? base::Trim(currency->GetAsString()) : HomeCurrency;
}

void TfrmImportPartyBase::PrepareRecord() {
  if (Dataset().RecNo() == 0) defaults_ = ReadDefaults();
  TImportField* name = FieldById(Dataset(), ids_.Name);
  // Changes the name in the dataset itself, so that later readers of the field, such as
  // ImportRecord, get the same text.
  if (name->IsMapped()) name->SetAsString(core::TVyxUtils::ReplaceQuotesWithBackquote(name->GetAsString()));
}

void TfrmImportPartyBase::ImportRecord() {
  const std::string name = FieldById(Dataset(), ids_.Name)->GetAsString();
  // This one lookup decides between update and insert, and the tests on it below decide whether
  // defaults are filled in.
  const bool exists = kind_.UpperExists(name);
  std::unique_ptr<core::TSQLStatementMaker> maker;
  if (exists)
    maker = std::make_unique<core::TSQLUpdateMaker>();
  else
    maker = std::make_unique<core::TSQLInsertMaker>();
  maker->TableName = kind_.Table;
  // These columns are set for a new party alone. An update leaves the stored name, identifier and
  // status as they are, so a row that differs in case does not respell the name.
  if (!exists) {
    if (kind_.KeysAsLiterals)
      maker->AddValue(kind_.NameColumn, core::SqlStr(name));
    else
      maker->AddStringAsIs(kind_.NameColumn, name);
    // The number is cast to an integer first, so the identifier's text has no fractional part.
    maker->AddStringValue(kind_.IdColumn, base::IntToStr(static_cast<int64_t>(core::TDBUtils::GetNextRefNo())));
    maker->AddStringValue(kind_.StatusColumn, "Active");
    maker->AddStringValue("ISMAIL", defaults_.IsMail);
    maker->AddStringValue("TAXMATRIX", "F");
  }
  // The pattern for the columns below: a mapped field is written; an unmapped one takes a default
  // on insert and is left out on update, which keeps the stored value. The default trading name is
  // the party's name.
  if (TImportField* f = Mapped(ids_.TradingName))
    maker->AddStringValue("TRADINGNAME", f->GetAsString());
  else if (!exists)
    maker->AddStringValue("TRADINGNAME", name);
  // The description, EOM and DAYS are written as a set, with the last two looked up from the
  // description, so that they cannot disagree with it.
  if (TImportField* f = Mapped(ids_.Terms)) {
    const std::string term = base::Trim(f->GetAsString());
    maker->AddStringValue("TERMSDESC", term);
    maker->AddStringValue("EOM", kind_.TermsEOMByTerm(term));
    maker->AddIntegerValue("DAYS", kind_.TermsDaysByTerm(term));
  } else if (!exists) {
    maker->AddStringValue("TERMSDESC", defaults_.TermsDesc);
    maker->AddStringValue("EOM", defaults_.TermsEOM);
    maker->AddIntegerValue("DAYS", defaults_.TermsDays);
  }
  if (TImportField* f = Mapped(ids_.Type))
    maker->AddStringValue("TYPES", f->GetAsString());
  else if (!exists)
    maker->AddStringValue("TYPES", defaults_.Type);
  if (TImportField* f = Mapped(ids_.Currency))
    maker->AddStringValue("FCURRENCY", f->GetAsString());
  else if (!exists)
    maker->AddStringValue("FCURRENCY", HomeCurrency);
  // Ship method, tax code and notes have no default branch: when unmapped, they are left out of
  // inserts as well as updates.
  if (TImportField* f = Mapped(ids_.ShipMethod)) maker->AddStringOrNull("SHIPMETHOD", f->GetAsString());
  if (TImportField* f = Mapped(ids_.TaxCode)) {
    // The default tax code is stored as none, so a change of the default reaches the party.
    const std::string code = base::Trim(f->GetAsString());
    // With a default of "GST", both a blank and "GST " become null, while "EXEMPT" is stored as
    // given.
    if (code.empty() || code == base::Trim(defaults_.TaxCode))
      maker->AddNullValue("TAXCODE");
    else
      maker->AddStringValue("TAXCODE", code);
  }
  if (TImportField* f = Mapped(ids_.Notes)) maker->AddStringAsIs("NOTES", f->GetAsString());
  if (TImportField* f = Mapped(ids_.CreateDate))
    maker->AddDateValue("CREATEDATE", f->GetAsDateTime());
  else if (!exists)
    maker->AddDateValue("CREATEDATE", base::Date());
  AddOwnColumns(*maker, exists);
  userFields_.AddValues(*maker);
  // Mapping is tested here because the list is filled while the fields are defined, whether or not
  // the file supplies them.
  for (const auto& [field, column] : plainColumns_)
    if (field->IsMapped()) maker->AddStringValue(column, field->GetAsString());
  if (exists) {
    // A file that maps just the name gives an existing party nothing to set, and an UPDATE without
    // columns would not be valid SQL.
    if (maker->GetColumnCount() == 0) return;
    // The key is compared with the upper-case column, so it is built the same way: " Acme Ltd"
    // becomes "ACME LTD".
    const std::string upper = base::UpperCase(base::TrimLeft(name));
    if (kind_.KeysAsLiterals)
      maker->AddKeyValue(kind_.UpperColumn, core::SqlStr(upper));
    else
      maker->AddKeyString(kind_.UpperColumn, upper);
  }
  RunMaker(*maker);
}

}  // namespace admin
