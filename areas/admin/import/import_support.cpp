/*
 * Looks up import fields by identifier and passes statement makers and the mail-documents setting
 * through to the core data layer.
 */
#include "areas/admin/import/import_support.h"

#include "core/data/modules/email_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace admin {

core::TImportField* FieldById(core::TImportDataset& dataset, int id) {
  for (int i = 0; i < dataset.FieldCount(); ++i)
    if (dataset.Field(i).FieldId == id) return &dataset.Field(i);
  return nullptr;
}

// An absent field and an unmapped one both give null, so a caller needs one check before using the
// pointer.
core::TImportField* MappedField(core::TImportDataset& dataset, int id) {
  core::TImportField* f = FieldById(dataset, id);
  return f && f->IsMapped() ? f : nullptr;
}

int64_t RunMaker(const core::TSQLStatementMaker& maker) {
  return core::ExecuteMaker(core::getDatabase(nullptr), maker);
}

std::string EmailDocsFlag() { return core::TEmailUtils::GetEmailDocsSetting(); }

}  // namespace admin
