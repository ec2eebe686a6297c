/*
 * Adds a MANUFACTURERS row for each imported name that the table does not hold yet. DefineImport
 * sets up the fields and a rule on the name that looks it up and skips the row when it is found;
 * ImportRecord then inserts the rest under a newly drawn number. TMfgUtils offers the same lookup
 * by name through one shared object, apart from the import's own rule.
 */
#include "areas/admin/import/import_manufacturers.h"

#include <cmath>

#include "areas/admin/import/import_support.h"
#include "core/data/modules/db_utils.h"
#include "core/data/sql/routine_sql.h"

namespace admin {

using core::TImportDataset;
using core::TImportField;
using core::TImportRuleResultRec;

// The static local is built on the first call and then shared by all callers, so its prepared
// queries can be reused.
TMfgUtils& TMfgUtils::Instance() {
  static TMfgUtils instance;
  return instance;
}

// The query object belongs to the shared instance and outlives the call, so the result is read
// into a local and the query closed before returning.
bool TMfgUtils::Exists(const std::string& name) {
  db::TQuery& q = Instance().PreparedQuery("Exists", "select MANUNAME from MANUFACTURERS where MANUNAME = :MANUNAME");
  q.ParamByName("MANUNAME").SetAsString(name);
  q.Open();
  const bool found = !q.Eof();
  q.Close();
  return found;
}

void TfrmImportManufacturers::DefineImport() {
  TImportDataset& ds = Dataset();
  ds.SetImportType(0);
  ImportName = "Manufacturers";
  ImportInfo =
      "Use this screen to import manufacturers for your purchased items.  Manufacturer part numbers are imported "
      "separately, using the Mfgr Part Numbers import screen.";
  ds.AddField(fidName, "Manufacturer", 50, true, core::iftString)
      .AddRule(
          "UniqMfg",
          [](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
            r.Kind = core::irNone;
            // Inside the import's transaction, so a name repeated in the file is skipped after its first row.
            if (core::RoutineHasRow("select MANUNAME from MANUFACTURERS where MANUNAME = :MFG",
                                    {{"MFG", f.GetAsString()}})) {
              r.Kind = core::irIgnore;
              r.Message = "Manufacturer already exists";
            }
          },
          this);
  ds.AddField(fidWeb, "Web", 100, false, core::iftString);
  ds.AddField(fidPhone, "Phone", 20, false, core::iftString);
  ds.AddField(fidFax, "Fax", 20, false, core::iftString);
  ds.AddField(fidEmail, "Email", 100, false, core::iftString);
  ds.AddField(fidNotes, "Notes", -1, false, core::iftBlob);
}

void TfrmImportManufacturers::ImportRecord() {
  TImportDataset& ds = Dataset();
  core::TSQLInsertMaker m;
  m.TableName = "MANUFACTURERS";
  // The number is drawn for each row as it is inserted, and cut to a whole number before it
  // becomes the key value.
  m.AddVariantValue("MANUID", base::Variant(static_cast<int64_t>(std::trunc(core::TDBUtils::GetNextRefNo()))));
  m.AddStringValue("MANUNAME", FieldById(ds, fidName)->GetAsString());
  const std::pair<int, const char*> texts[] = {
      {fidWeb, "WEB"}, {fidPhone, "PHONE"}, {fidFax, "FAX"}, {fidEmail, "EMAIL"}};
  // An unmapped field is left out of the insert, so its column takes the table's own default.
  for (const auto& [fid, column] : texts)
    if (TImportField* f = MappedField(ds, fid)) m.AddStringValue(column, f->GetAsString());
  if (TImportField* f = MappedField(ds, fidNotes)) m.AddStringAsIs("NOTES", f->GetAsString());
  RunMaker(m);
}

void ShowImportManufacturers() { ShowImport<TfrmImportManufacturers>(); }

}  // namespace admin
