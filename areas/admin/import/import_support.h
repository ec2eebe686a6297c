#pragma once
// Small pieces every import screen of this area uses: rules bound to their screen, fields by identifier, and
// the statement makers run on the company database inside the import's transaction.
#include <string>

#include "core/data/imports/import_fields.h"
#include "core/data/sql/sql_statement_maker.h"
#include "core/ui/imports/import_gui.h"

namespace admin {

// A per-record rule that needs only its screen (the rule's data) and the field; the result starts as passed.
template <class TScreen, class F>
core::TImportRuleProc ScreenRule(F check) {
  return [check](void* data, core::TImportDataset&, core::TImportField& field, core::TImportRuleResultRec& r) {
    r.Kind = core::irNone;
    check(*static_cast<TScreen*>(data), field, r);
  };
}

// The field with the identifier; null when the import has none.
core::TImportField* FieldById(core::TImportDataset& dataset, int id);
// The same, when the field is mapped; else null.
core::TImportField* MappedField(core::TImportDataset& dataset, int id);

// Runs the statement on the company database, prepared once per shape of statement; rows affected, -1 when
// it ran as text.
int64_t RunMaker(const core::TSQLStatementMaker& maker);

// The show routine of an import screen: created with its import defined, shown modally, freed.
template <class TScreen>
void ShowImport() {
  auto form = coreui::TfrmImportGUI::Create<TScreen>();
  form->ShowModal();
}

// The ISMAIL of a new customer or supplier: "T" when the company mails its documents (SETUP.EMALDOCS "T"),
// else "F".
std::string EmailDocsFlag();

// A Boolean import field's "T" or "F".
inline std::string FlagText(const core::TImportField& field) { return field.GetAsBoolean() ? "T" : "F"; }

}  // namespace admin
