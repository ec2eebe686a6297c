/*
 * Turns a module's user-defined field definitions into import fields, then the mapped ones into
 * column values for each row's statement. Define has to run first, since it fills the list the
 * other methods walk. That list points at fields inside the dataset, so the dataset must outlive
 * its use.
 */
#include "areas/admin/import/import_user_fields.h"

namespace admin {

using core::TImportDataset;
using core::TImportField;
using core::TImportRuleResultRec;

void TImportUserFields::Define(TImportDataset& dataset, const std::string& module, int idBase) {
  fields_.clear();
  for (TUserFieldDef& def : ReadUserFieldDefs(module)) {
    TField f;
    f.Field = &dataset.AddField(idBase + def.Number, def.Label, def.IsText ? 50 : -1, false,
                                def.IsText ? core::iftString : core::iftDateOrBlank);
    if (def.Validated) {
      // The rule keeps its own copy of the entries: it runs after this loop has ended, and def is
      // moved away below.
      const std::vector<std::string> entries = def.List;
      f.Field->AddRule("ValidateUDFList",
                       [entries](void*, TImportDataset&, TImportField& field, TImportRuleResultRec& r) {
                         r.Kind = core::irNone;
                         const std::string v = field.GetAsString();
                         // A blank passes even with a validated list; other text must equal an
                         // entry exactly, including letter case.
                         if (v.empty()) return;
                         for (const std::string& e : entries)
                           if (e == v) return;
                         r.Fail("UDF Field value, \"" + v + "\", does not exist in validated list");
                       });
    }
    f.Def = std::move(def);
    fields_.push_back(std::move(f));
  }
}

void TImportUserFields::AddValues(core::TSQLStatementMaker& maker) const {
  for (const TField& f : fields_) {
    if (!f.Field->IsMapped()) continue;
    if (f.Def.IsText)
      maker.AddStringValue(f.Def.Column(), f.Field->GetAsString());
    else if (f.Field->GetAsString().empty())
      maker.AddNullValue(f.Def.Column());
    else
      maker.AddDateTimeValue(f.Def.Column(), f.Field->GetAsDateTime());
  }
}

bool TImportUserFields::AnyMapped() const {
  for (const TField& f : fields_)
    if (f.Field->IsMapped()) return true;
  return false;
}

}  // namespace admin
