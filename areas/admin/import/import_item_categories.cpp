/*
 * Adds item categories and updates the descriptions of those already there. PrepareRecord rewrites
 * the category text in the dataset itself, so ImportRecord reads the changed text, looks the
 * category up and builds one insert or update to suit the mapping.
 */
#include "areas/admin/import/import_item_categories.h"

#include "areas/admin/import/import_item_locations.h"
#include "areas/admin/import/import_support.h"
#include "areas/items/master/item_utils.h"
#include "core/data/modules/vyx_utils.h"
#include "platform/db/query.h"

namespace admin {

void TfrmImportItemCategories::DefineImport() {
  core::TImportDataset& ds = Dataset();
  ds.SetImportType(9);
  ImportName = "Item Categories";
  ImportInfo =
      "Use this screen to import your item categories, which are used to organize your stock items into groups for "
      "lookup and reporting purposes.";
  AddNonEmptyRule(ds.AddField(fidCategory, "Category", 20, true, core::iftString));
  ds.AddField(fidDescript, "Description", 50, false, core::iftString);
}

void TfrmImportItemCategories::PrepareRecord() {
  core::TImportField* category = FieldById(Dataset(), fidCategory);
  if (category->IsMapped()) category->SetAsString(core::TVyxUtils::ReplaceQuotesWithBackquote(category->GetAsString()));
}

// The :DESCRIPT parameter is in the SQL only when the description is mapped, so the text and the
// binding below must test the same condition.
void TfrmImportItemCategories::ImportRecord() {
  const std::string category = FieldById(Dataset(), fidCategory)->GetAsString();
  core::TImportField* descript = MappedField(Dataset(), fidDescript);
  db::TQuery q;
  if (!items::TItemUtils::ItemCategoryExists(category)) {
    q.SQL = std::string("insert into ICATEG (CATEGORY, ") + (descript ? "DESCRIPT, " : "") +
            "CATTYPE) values (:CATEGORY, " + (descript ? ":DESCRIPT, " : "") + ":CATTYPE)";
    q.ParamByName("CATTYPE").SetAsString("NORMAL");
  } else if (descript) {
    // Only the description is set, so a row "BOLTS" that matches a stored "Bolts" leaves the
    // stored spelling alone.
    q.SQL = "update ICATEG set DESCRIPT = :DESCRIPT where upper(CATEGORY) = upper(:CATEGORY)";
  } else {
    // The category exists and no description is mapped, so there is nothing to write.
    return;
  }
  q.ParamByName("CATEGORY").SetAsString(category);
  if (descript) q.ParamByName("DESCRIPT").SetAsString(descript->GetAsString());
  q.ExecSQL();
}

void ShowImportItemCategories() { ShowImport<TfrmImportItemCategories>(); }

}  // namespace admin
