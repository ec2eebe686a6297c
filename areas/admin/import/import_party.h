#pragma once
// What the customer and supplier imports share: a row whose name exists (without regard to case) updates that
// party in the mapped columns only; any other row inserts a party with the company's defaults for the rest. The
// name's rules, the terms, type, currency, tax code, notes, dates, user fields and plain text columns work alike;
// each import adds its own fields and columns.
#include <string>
#include <utility>
#include <vector>

#include "areas/admin/import/import_user_fields.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/sql/sql_statement_maker.h"
#include "core/ui/imports/import_gui.h"

namespace admin {

// The words and tables of one kind of party.
struct TPartyKind {
  std::string Noun;      // "Customer", in the messages
  std::string RuleNoun;  // "Cust", in the rule names
  std::string TaxWord;   // "Sales": the kind of the default tax code in its message
  std::string TaxRule;   // "Sales": the same in its rule's name
  std::string Table, NameColumn, UpperColumn, IdColumn, StatusColumn;
  bool KeysAsLiterals = false;                          // the name keys written as quoted literals (else as parameters)
  int (*GetStatus)(const std::string& name) = nullptr;  // 0 active, 3 missing
  bool (*UpperExists)(const std::string& name) = nullptr;
  std::string (*TermsEOMByTerm)(const std::string& terms) = nullptr;
  int (*TermsDaysByTerm)(const std::string& terms) = nullptr;
};

// The company's defaults, read once per run.
struct TPartyDefaults {
  std::string TaxCode, TermsDesc, TermsEOM, Type, IsMail;
  int TermsDays = 0;
};

// The identifiers of the fields every party import has.
struct TPartyFieldIds {
  int Name, TradingName, Terms, Type, Currency, TaxCode, Notes, ShipMethod, CreateDate;
};

class TfrmImportPartyBase : public coreui::TfrmImportGUI {
 public:
  TfrmImportPartyBase(ui::TComponent* owner, TPartyKind kind, TPartyFieldIds ids);

  std::string HomeCurrency;  // read when the screen opens
  const TPartyDefaults& Defaults() const { return defaults_; }

 protected:
  // The name field with its rules, in their order.
  core::TImportField& AddNameField(int length);
  // A text field written to its column as the trimmed text.
  core::TImportField& AddPlainField(int id, const std::string& caption, int length, const std::string& column);
  virtual TPartyDefaults ReadDefaults() = 0;
  // What the kind adds to the row's statement after the shared columns.
  virtual void AddOwnColumns(core::TSQLStatementMaker& maker, bool exists) {}
  void PrepareRecord() override;
  void ImportRecord() override;
  core::TImportField* Mapped(int id) const;

  TImportUserFields userFields_;

 private:
  std::string CurrencyOfRow() const;
  TPartyKind kind_;
  TPartyFieldIds ids_;
  TPartyDefaults defaults_;
  std::vector<std::pair<core::TImportField*, std::string>> plainColumns_;
};

// A party import's show routine: refused without a home currency, else shown with it.
template <class TScreen>
void ShowPartyImport() {
  if (!core::TFXUtils::HasHomeCurrency(true)) return;
  auto form = coreui::TfrmImportGUI::Create<TScreen>();
  form->HomeCurrency = core::TFXUtils::GetDefaultCurrencyCode();
  form->ShowModal();
}

}  // namespace admin
