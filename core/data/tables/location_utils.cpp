/*
 * Declares the columns, keys, joins and starting values of three nested tables: locations, the
 * groups of a location and the items of a group. The base classes build their SQL from these
 * declarations and call InitNewRow and InsertCurrentRow as rows are added and saved. Locations and
 * groups get their final UNIID just before the INSERT, while item rows already exist and are
 * merely linked to a group.
 */
#include "core/data/tables/location_utils.h"

#include "core/data/tables/dataset_utils.h"
#include "core/data/sql/sql_utils.h"

namespace core {

namespace {

// Gives the current new row its identifier from the unique-number generator before it is inserted.
void SetNewUniId(TTableEditObj& obj) {
  // The number is fetched before BeginUpdate, so a failure here leaves no update open.
  double id = GetNextUniqueRefNo(obj.GetDatabaseName());
  obj.BeginUpdate();
  try {
    EditIfNotEditing(obj.EditDataSet());
    obj.EditDataSet().FieldByName("UNIID").SetAsFloat(id);
    obj.EditDataSet().Post();
  } catch (...) {
    obj.EndUpdate();
    throw;
  }
  obj.EndUpdate();
}

}  // namespace

// ---- TItemLocGroup

void TItemLocGroup::DefineColumns() {
  DefineColumnAt(colItemCode, "ITEMCODE", base::Variant::Null());
  DefineColumnAt(colDescript, "DESCRIPT", base::Variant::Null());
  DefineColumnAt(colLocClass, "LOCCLASS", base::Variant::Null());
  AddKeyColumn("ITEMCODE");
  AddOrderByColumn("ITEMCODE");
}

// ---- TLocGroupObj

void TLocGroupObj::DefineColumns() {
  DefineColumnAt(colLocClassId, "LOCCLASSID", base::Variant::Null());
  DefineColumnAt(colDescript, "DESCRIPT", base::Variant::Null());
  DefineColumnAt(colLocId, "LOCID", base::Variant::Null());
  DefineColumnAt(colUniId, "UNIID", base::Variant::Null());
  AddKeyColumn("LOCID");
  // The two keys count as one pair: a class may appear under many locations, but once under each.
  AddKeyColumn("LOCCLASSID");
  AddOrderByColumn("LOCCLASSID");
  AddOrderByColumn("LOCID");
  // With no alias given, AddJoin picks a free letter; if that is B, the condition ends in
  // "B.LOCID".
  TMRJoin& join = AddJoin("LOCATIONS", "", "JOIN", QualifyColumn("LOCID") + " = " + "#JOINALIAS#" + "LOCID");
  // The second word renames the joined column, which keeps it apart from the group's own DESCRIPT.
  AddJoinColumn("DESCRIPT LOC_DESCR", join);
}

void TLocGroupObj::InitNewRow() {
  TSubTableEditObj::InitNewRow();
  // A temporary identifier that keeps new rows apart until the generator gives them theirs.
  BeginUpdate();
  // Row id 7 gives -7. The base InitNewRow must have run first, since it assigns the row id.
  EditDataSet().FieldByName("UNIID").SetAsFloat(-static_cast<double>(GetRowId()));
  EndUpdate();
}

void TLocGroupObj::InsertCurrentRow() {
  // The INSERT is built from the row's fields, so the number must be in place before it.
  SetNewUniId(*this);
  TSubTableEditObj::InsertCurrentRow();
}

void TLocGroupObj::GetGroupIds(base::TStringList& list) {
  list.Clear();
  db::TDataSet& d = EditDataSet();
  if (!d.Active()) return;
  db::TBookmark mark = d.GetBookmark();
  d.DisableControls();
  for (d.First(); !d.Eof(); d.Next()) list.Add(d.FieldByName("LOCCLASSID").AsString());
  if (mark && d.BookmarkValid(mark)) d.GotoBookmark(mark);
  d.EnableControls();
}

// ---- TLocationsTableObj

void TLocationsTableObj::DefineColumns() {
  DefineKeyColumnAt(colLocId, "LOCID", "Location ID", base::Variant::Null());
  AddOrderByColumn("LOCID");
  DefineColumnAt(colDescript, "DESCRIPT", base::Variant::Null());
  AddRequiredColumn("DESCRIPT", "Location Description");
  DefineColumnAt(colLocStatus, "LOCSTATUS", base::Variant::Null());
  AddRequiredColumn("LOCSTATUS", "Location Status");
  DefineColumnAt(colNonIssue, "NON_ISSUE", base::Variant::Null());
  AddRequiredColumn("NON_ISSUE", "Transitory");
  DefineColumnAt(colUniId, "UNIID", base::Variant::Null());
  DefineColumnAt(colNotes, "NOTES", base::Variant::Null());
  // The value is 1 when an ITEMH row uses the location and null when none does, so a positive
  // value means "in use".
  AddCalculatedColumn("DELETABLE", "SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT H.ITEMLOC FROM ITEMH H WHERE H.ITEMLOC = " +
                                       QualifyColumn("LOCID") + ")");
}

void TLocationsTableObj::InitNewRow() {
  TTableEditObj::InitNewRow();
  BeginUpdate();
  EditDataSet().FieldByName("LOCSTATUS").SetAsString("ACTIVE");
  EditDataSet().FieldByName("NON_ISSUE").SetAsString("F");
  EndUpdate();
}

void TLocationsTableObj::InsertCurrentRow() {
  SetNewUniId(*this);
  TTableEditObj::InsertCurrentRow();
}

bool TLocationsTableObj::IsDeletable() {
  db::TField* f = FindField("DELETABLE");
  return !f || f->AsFloat() <= 0;
}

bool TLocationsTableObj::Save() {
  PostRow();
  db::TField* id = FindField("LOCID");
  // The key is copied as a value because the base Save loads the rows again, after which the old
  // position means nothing.
  base::Variant locId = id ? id->Value() : base::Variant::Null();
  if (!IsChanged) return false;
  db::TDataSet& d = EditDataSet();
  d.DisableControls();
  // The destructor turns the display on again even when Save throws.
  struct Enable {
    db::TDataSet& d;
    ~Enable() { d.EnableControls(); }
  } enable{d};
  bool saved = TTableEditObj::Save();
  // The first row becomes current when the saved key is blank or can no longer be found.
  if (saved && !(d.Active() && !locId.IsNullOrEmpty() && d.Locate("LOCID", locId))) MoveFirst();
  return saved;
}

}  // namespace core
