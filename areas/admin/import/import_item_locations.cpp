/*
 * Imports stock locations with three prepared statements that are reused from row to row: a
 * lookup, an update and an insert. ImportRecord has PrepareStatements build them to suit the
 * mapped optional fields, looks the location up, then binds and runs either the update or the
 * insert. The SQL text and the bindings depend on the same two mapping flags and must change
 * together.
 */
#include "areas/admin/import/import_item_locations.h"

#include "areas/admin/import/import_support.h"
#include "core/data/modules/db_utils.h"
#include "platform/base/strings.h"

namespace admin {

using core::TImportDataset;
using core::TImportField;
using core::TImportRuleResultRec;

// The rule captures nothing and takes the caption from the field under test, so one function
// serves fields of different imports.
void AddNonEmptyRule(TImportField& field) {
  field.AddRule("NonEmpty", [](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
    r.Kind = core::irNone;
    if (f.GetAsString().empty()) r.Fail("The " + f.Caption + " field cannot be empty.");
  });
}

TfrmImportItemLocations::~TfrmImportItemLocations() = default;

void TfrmImportItemLocations::DefineImport() {
  TImportDataset& ds = Dataset();
  ds.SetImportType(8);
  ImportName = "Locations";
  ImportInfo =
      "Use this screen to import your locations, which are the physical locations (racks, bins, shelves, staging "
      "areas, inspection areas, vans or trucks) where on hand stock is stored.  After locations exist, you can use "
      "the Stock Items import to assign each item a primary location and default receipt location.";
  AddNonEmptyRule(ds.AddField(fidLocId, "Location ID", 10, true, core::iftString));
  AddNonEmptyRule(ds.AddField(fidDescript, "Description", 50, true, core::iftString));
  ds.AddField(fidTransitory, "Transitory", -1, false, core::iftBoolean);
  ds.AddField(fidNotes, "Notes", -1, false, core::iftBlob);
}

void TfrmImportItemLocations::PrepareStatements(bool transitory, bool notes) {
  // One bit per optional field gives 0 to 3: transitory alone is 1, notes alone 2, both 3. The
  // initial shape_ of -1 matches none of these, so the first row always prepares.
  const int shape = (transitory ? 1 : 0) | (notes ? 2 : 0);
  if (shape == shape_) return;
  exists_ = std::make_unique<db::TQuery>();
  exists_->SQL = "select LOCID from LOCATIONS where LOCID = :LOCID";
  exists_->Prepare();
  update_ = std::make_unique<db::TQuery>();
  update_->SQL = std::string("update LOCATIONS set DESCRIPT = :DESCRIPT") +
                 (transitory ? ", NON_ISSUE = :NON_ISSUE" : "") + (notes ? ", NOTES = :NOTES" : "") +
                 " where LOCID = :LOCID";
  update_->Prepare();
  insert_ = std::make_unique<db::TQuery>();
  // NON_ISSUE is always in the insert, unlike the update, so ImportRecord must bind it for a new
  // location even when the field is not mapped.
  insert_->SQL = std::string("insert into LOCATIONS (LOCID, DESCRIPT, NON_ISSUE, ") + (notes ? "NOTES, " : "") +
                 "LOCSTATUS, UNIID) values (:LOCID, :DESCRIPT, :NON_ISSUE, " + (notes ? ":NOTES, " : "") +
                 ":LOCSTATUS, :UNIID)";
  insert_->Prepare();
  // Stored last, so if a Prepare throws, the new shape is not recorded and the next row that needs
  // it builds the statements again.
  shape_ = shape;
}

void TfrmImportItemLocations::BindNotes(db::TQuery& q) {
  const std::string notes = FieldById(Dataset(), fidNotes)->GetAsString();
  // The statement outlives the row, so empty notes must clear the parameter or the previous row's
  // text would be written again. On an update this also empties the stored notes.
  if (notes.empty())
    q.ParamByName("NOTES").Clear();
  else
    q.ParamByName("NOTES").SetAsBlob(notes);
}

void TfrmImportItemLocations::ImportRecord() {
  TImportField* transitory = MappedField(Dataset(), fidTransitory);
  const bool notes = MappedField(Dataset(), fidNotes) != nullptr;
  PrepareStatements(transitory != nullptr, notes);
  // The lookup compares exactly, so the upper-casing is what lets "a-01" find "A-01".
  const std::string id = base::UpperCase(FieldById(Dataset(), fidLocId)->GetAsString());
  const std::string descript = FieldById(Dataset(), fidDescript)->GetAsString();
  // Closed before binding in case an earlier row failed between Open and Close and left the query
  // open.
  exists_->Close();
  exists_->ParamByName("LOCID").SetAsString(id);
  exists_->Open();
  const bool exists = !exists_->Eof();
  exists_->Close();
  db::TQuery& q = exists ? *update_ : *insert_;
  q.ParamByName("LOCID").SetAsString(id);
  q.ParamByName("DESCRIPT").SetAsString(descript);
  if (!exists) {
    q.ParamByName("NON_ISSUE").SetAsString(transitory ? FlagText(*transitory) : "F");
    q.ParamByName("LOCSTATUS").SetAsString("ACTIVE");
    // The reference number is drawn only for a new location, so updates use none up.
    q.ParamByName("UNIID").Value = base::Variant(static_cast<int64_t>(core::TDBUtils::GetNextRefNo()));
  } else if (transitory) {
    q.ParamByName("NON_ISSUE").SetAsString(FlagText(*transitory));
  }
  if (notes) BindNotes(q);
  q.ExecSQL();
}

void ShowImportItemLocations() { ShowImport<TfrmImportItemLocations>(); }

}  // namespace admin
