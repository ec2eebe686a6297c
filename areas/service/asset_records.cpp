// The asset rules that need no screen: the id check, copying and deleting an asset, and the usage counters
// carried down the asset hierarchy.
#include <cmath>
#include <set>

#include "areas/service/asset_screen.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/typed_number.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/run_in_transaction.h"
#include "core/data/sql/table_lookup.h"
#include "platform/base/strings.h"

namespace service {

namespace {

// The same job database that the screen's queries use, so changes made here show up when those are
// reopened.
db::TDatabase& AssetDb() { return *core::TDMVyx::GetJobDatabase(); }

base::Variant DateOrNull(const db::TField& field) { return field.IsNull() ? base::Variant() : field.Value(); }

// Walks down the hierarchy depth first, updating a child before its own children. The visited set
// is shared by the whole walk, so an asset reached by two paths is changed once: if B and C both
// contain D, adding 5 to their parent adds 5 to D, not 10. It also ends the walk when the
// hierarchy loops.
void WalkAssetHierarchy(const std::string& parentId, TUsageMode mode, std::optional<double> usage,
                        std::optional<double> item, std::set<std::string>& visited) {
  // The children are collected first and the query goes out of scope before the updates, so no
  // cursor stays open down the recursion.
  std::vector<std::string> children;
  {
    auto q = core::OpenRoutineQuery("select CASSETID from ASSETHRCH where PASSETID = :P", {{"P", base::Variant(parentId)}});
    for (; !q->Eof(); q->Next()) children.push_back(q->Fields(0).AsString());
  }
  for (const std::string& child : children) {
    if (!visited.insert(child).second) continue;
    std::string set;
    std::vector<base::Variant> values;
    // Adds a column to the SET list and its amount to the values together, so marks and values
    // keep the same order. Adding only a usage gives "CURRTUSE = COALESCE(CURRTUSE, 0) + ?"; the
    // COALESCE lets a null counter start from 0, as null plus a number would stay null.
    auto change = [&](const char* column, std::optional<double> amount) {
      if (!amount) return;
      set += std::string(set.empty() ? "" : ", ") + column + " = " +
             (mode == TUsageMode::umAdd ? std::string("COALESCE(") + column + ", 0) + ?" : std::string("?"));
      values.push_back(base::Variant(*amount));
    };
    change("CURRTUSE", usage);
    change("CURRITEM", item);
    if (!set.empty()) {
      // The asset ID goes in last, to match the mark in the WHERE clause.
      values.push_back(base::Variant(child));
      AssetDb().Execute("UPDATE ASSET SET " + set + " WHERE ASSETID = ?", values);
    }
    WalkAssetHierarchy(child, mode, usage, item, visited);
  }
}

}  // namespace

bool AssetIdExists(const std::string& assetId) { return core::ValueExistsInTable("ASSET", "ASSETID", assetId, false); }

// An empty text means that the asset may be deleted. DeleteAssetRecords makes no such check
// itself, so callers must ask here first.
std::string AssetDeleteRefusal(const std::string& assetId) {
  if (core::RoutineHasRow("select first 1 1 from JOBS where ASSETID = :ID", {{"ID", base::Variant(assetId)}}))
    return "Sorry - A Job currently exists for this Service\rDeletion is not allowed";
  return {};
}

// The deletes share one transaction, so a failure part-way does not leave an asset without its
// events or documents.
void DeleteAssetRecords(const std::string& assetId) {
  const base::Variant id(base::Trim(assetId));
  db::TDatabase& db = AssetDb();
  core::RunInTransaction(db, [&] {
    db.Execute("DELETE FROM ASSTPRED WHERE ASSETID = ?", {id});
    db.Execute("DELETE FROM ASSEVENT WHERE ASSETID = ?", {id});
    db.Execute("DELETE FROM ASETDOC WHERE ASETID = ?", {id});
    db.Execute("DELETE FROM ASSET WHERE ASSETID = ?", {id});
    db.Execute("DELETE FROM EVENTDOC WHERE ASSETID = ?", {id});
  });
}

// Does nothing when the source asset is missing. Serial number, notes, contract and picture are
// not among the columns copied. The caller must have made sure that newId is free.
void CopyAssetRecords(const std::string& sourceId, const std::string& newId) {
  auto source = core::OpenRoutineQuery(
      "select TYPES, DESCRIPT, CUSTOMER, DEPARTMENT, ACQVALUE, ACTIVES, CURRTUSE, CURRITEM, ACQIDATE, DISPDATE "
      "from ASSET where ASSETID = :ID",
      {{"ID", base::Variant(sourceId)}});
  if (source->Eof()) return;
  // The asset row is made ready first and written last, after its events and their documents.
  std::string columns = "ASSETID";
  std::vector<base::Variant> values{base::Variant(newId)};
  for (const char* column : {"TYPES", "DESCRIPT", "CUSTOMER", "DEPARTMENT", "ACQVALUE", "ACTIVES", "CURRTUSE", "CURRITEM"}) {
    columns += std::string(", ") + column;
    values.push_back(source->FieldByName(column).Value());
  }
  // The dates join the statement only when set, so the insert has 9 values without them and 11
  // with both.
  for (const char* column : {"ACQIDATE", "DISPDATE"})
    if (!source->FieldByName(column).IsNull()) {
      columns += std::string(", ") + column;
      values.push_back(source->FieldByName(column).Value());
    }
  std::string marks;
  for (size_t i = 0; i < values.size(); ++i) marks += i ? ", ?" : "?";
  const std::string assetInsert = "INSERT INTO ASSET (" + columns + ") VALUES (" + marks + ")";

  db::TDatabase& db = AssetDb();
  auto events = core::OpenRoutineQuery(
      "select EVENTID, DESCRIPT, ONEOFF, TEMPLATE, FREQELAP, FREQUSEG, FREQITEM, LASTELAP, LASTUSEG, LASTITEM, "
      "DAYMONTH, JOBTYPE, ONEOFFCM from ASSEVENT where ASSETID = :ID order by UNIID",
      {{"ID", base::Variant(sourceId)}});
  for (; !events->Eof(); events->Next()) {
    // Every copied event takes a fresh unique number, while its EVENTID stays the same, so the
    // documents copied below still match it.
    std::vector<base::Variant> row{base::Variant(shell::GetNextUniqueNo()), base::Variant(newId)};
    for (const char* column : {"EVENTID", "DESCRIPT", "ONEOFF", "TEMPLATE", "FREQELAP", "FREQUSEG", "FREQITEM",
                               "LASTELAP", "LASTUSEG", "LASTITEM", "DAYMONTH", "JOBTYPE"})
      row.push_back(events->FieldByName(column).Value());
    row.push_back(DateOrNull(events->FieldByName("ONEOFFCM")));
    db.Execute(
        "INSERT INTO ASSEVENT (UNIID, ASSETID, EVENTID, DESCRIPT, ONEOFF, TEMPLATE, FREQELAP, FREQUSEG, FREQITEM, "
        "LASTELAP, LASTUSEG, LASTITEM, DAYMONTH, JOBTYPE, ONEOFFCM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        row);
  }
  // The documents are copied inside the database in one statement, with GEN_ID supplying a new key
  // for each row.
  db.Execute(
      "INSERT INTO EVENTDOC (EVENTDOC_ID, ASSETID, EVENTID, DESCRIPT, DIREC) "
      "SELECT GEN_ID(NEXTUNIID, 1), ?, EVENTID, DESCRIPT, DIREC FROM EVENTDOC WHERE ASSETID = ?",
      {base::Variant(newId), base::Variant(sourceId)});
  db.Execute(assetInsert, values);
}

// Rounds to two decimals with halves going away from zero: 1.125 becomes 112.5, then 113 and so
// 1.13, and -1.125 becomes -1.13. Text that is not a finite number throws.
double TfrmAsset::ParseUsageNumber(const std::string& text) {
  double value = 0;
  if (!core::TryReadTypedNumber(text, value) || !std::isfinite(value))
    throw core::EVyxError("Sorry - You need to enter a numeric number");
  const double rounded = std::trunc(value * 100 + (value > 0 ? 0.5 : -0.5)) / 100;
  // A tiny negative entry such as -0.001 truncates to minus zero; this returns a plain zero
  // instead.
  return rounded == 0 ? 0.0 : rounded;
}

// Changes the assets below the given one but not that asset itself, which the caller updates.
// Starting visited with its ID keeps a looping hierarchy from coming back to it.
void TfrmAsset::PropagateUsage(const std::string& assetId, TUsageMode mode, std::optional<double> usage,
                               std::optional<double> item) {
  std::set<std::string> visited{assetId};
  WalkAssetHierarchy(assetId, mode, usage, item, visited);
}

}  // namespace service
