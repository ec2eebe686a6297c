// The item holder's cycle-count codes and MRP analysis codes, their item
// assignments and the next review date.
#include <exception>

#include "areas/items/master/item_query_helpers.h"
#include "areas/items/master/item_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/sql_utils.h"

namespace items {

namespace {

using detail::HasRow;
using detail::Query;
using detail::ReadFirstRow;

// A null column reads as a default date, which the records treat as not set. BindDateOrNull turns
// it back into null on saving, so an unset date survives loading and saving.
base::TDateTime DateColumn(db::TQuery &q, const char *name) {
  const db::TField &f = q.FieldByName(name);
  return f.IsNull() ? base::TDateTime() : f.AsDateTime();
}

// Only a value above zero counts as a date; zero or less is bound as null. The cleared parameter
// is still given the date type.
void BindDateOrNull(db::TQuery &q, const char *name, base::TDateTime value) {
  db::TParam &p = q.ParamByName(name);
  if (value.value > 0)
    p.SetAsDateTime(value);
  else
    core::TDBUtils::ClearParamAsType(p, db::TFieldType::ftDateTime);
}

// Runs a writer of assignments or history; any failure is reported under the
// operation's key.
template <class F> auto Guarded(const char *key, F run) -> decltype(run()) {
  // The result type is that of run, so one wrapper serves the inserts, which return a new id, and
  // the deletes and updates, which return true. A std::exception is rethrown as EVyxError with the
  // key and the original message, for example "An error occurred in DeleteCycleCountItem."
  // followed by the cause on the next line.
  try {
    return run();
  } catch (const std::exception &e) {
    throw core::EVyxError(std::string("An error occurred in ") + key +
                          ".\r\n" + e.what());
  }
}

// Ends in a line break so that a where clause can be appended directly. ReadCycleCount reads these
// columns by name, so a column renamed or dropped here must change there too.
const char *const kCycleSelect =
    "select STCYCLE_ID, STCYCLE_CODE, STCYCLE_DESC, STCYCLE_ACTIVE, "
    "STCYCLE_LASTCOUNT, STCYCLE_NEXTCOUNT, STCYCLE_FREQ, STCYCLE_FREQ_DAYS "
    "from\n  STCYCLE ST \n";

// The counterpart of kCycleSelect for MRP analysis codes; its column names are tied to
// ReadMRPSetAn in the same way.
const char *const kMRPSetAnSelect =
    "select MRPSETAN_ID, MRPSETAN_CODE, MRPSETAN_DESC, MRPSETAN_STATUS, "
    "MRPSETAN_MORP, MRPSETAN_LASTDATE, MRPSETAN_NEXTDATE, MRPSETAN_FREQ, "
    "MRPSETAN_FREQ_DAYS from\n  MRPSETAN MSA       \n";

// Fills rec from the first row. Without a row only Found is cleared and the other fields keep what
// they held before, so a caller that reuses a record must test Found before using the rest.
void ReadCycleCount(db::TQuery &q, TCycleCountRec &rec) {
  const bool found = ReadFirstRow(q, [&](db::TQuery &r) {
    rec.Found = true;
    // Clears an Accepted left over from an earlier use of the same record.
    rec.Accepted = false;
    rec.Id = r.FieldByName("STCYCLE_ID").AsFloat();
    rec.Code = r.FieldByName("STCYCLE_CODE").AsString();
    rec.Description = r.FieldByName("STCYCLE_DESC").AsString();
    rec.Active = r.FieldByName("STCYCLE_ACTIVE").AsString();
    rec.LastCount = DateColumn(r, "STCYCLE_LASTCOUNT");
    rec.NextCount = DateColumn(r, "STCYCLE_NEXTCOUNT");
    rec.Frequency = r.FieldByName("STCYCLE_FREQ").AsInteger();
    rec.FrequencyDays = r.FieldByName("STCYCLE_FREQ_DAYS").AsInteger();
  });
  if (!found)
    rec.Found = false;
}

// Follows the same rules as ReadCycleCount: a row resets Accepted, and a missing row changes
// nothing but Found.
void ReadMRPSetAn(db::TQuery &q, TMRPSetAnRec &rec) {
  const bool found = ReadFirstRow(q, [&](db::TQuery &r) {
    rec.Found = true;
    rec.Accepted = false;
    rec.Id = r.FieldByName("MRPSETAN_ID").AsFloat();
    rec.Code = r.FieldByName("MRPSETAN_CODE").AsString();
    rec.Description = r.FieldByName("MRPSETAN_DESC").AsString();
    rec.Status = r.FieldByName("MRPSETAN_STATUS").AsInteger();
    rec.MakeOrBuy = r.FieldByName("MRPSETAN_MORP").AsString();
    rec.LastDate = DateColumn(r, "MRPSETAN_LASTDATE");
    rec.NextDate = DateColumn(r, "MRPSETAN_NEXTDATE");
    rec.Frequency = r.FieldByName("MRPSETAN_FREQ").AsInteger();
    rec.FrequencyDays = r.FieldByName("MRPSETAN_FREQ_DAYS").AsInteger();
  });
  if (!found)
    rec.Found = false;
}

// Runs a statement whose one parameter must be called ITEMCODE. It returns true once the statement
// has run, even when no row matched; a failure leaves as an exception, so false is never returned.
bool ExecItemCode(const char *key, const std::string &sql,
                  const std::string &itemCode) {
  return Guarded(key, [&] {
    db::TQuery &q = Query(key, sql);
    q.ParamByName("ITEMCODE").SetAsString(itemCode);
    q.ExecSQL();
    return true;
  });
}

// Like ExecItemCode, but for a numeric id and with the parameter name chosen by the caller. The
// key names both the prepared statement and the operation in an error message.
bool ExecById(const char *key, const std::string &sql, const char *param,
              double id) {
  return Guarded(key, [&] {
    db::TQuery &q = Query(key, sql);
    q.ParamByName(param).SetAsFloat(id);
    q.ExecSQL();
    return true;
  });
}

} // namespace

// A missing id is not an error: it shows up as rec.Found being false.
void TItemUtils::GetCycleCountRec(double id, TCycleCountRec &rec) {
  db::TQuery &q = Query("GetCycleCountRec", std::string(kCycleSelect) +
                                                "where\n  STCYCLE_ID = :REC_ID ");
  q.ParamByName("REC_ID").SetAsFloat(id);
  ReadCycleCount(q, rec);
}

// The code is bound as given, without trimming or a change of case. As there is no order by, the
// database decides which row is read if several carry the same code.
void TItemUtils::GetCycleCountRecByCode(const std::string &code,
                                        TCycleCountRec &rec) {
  db::TQuery &q =
      Query("GetCycleCountRecByCode",
            std::string(kCycleSelect) + "where\n  STCYCLE_CODE = :CYCLE_CODE ");
  q.ParamByName("CYCLE_CODE").SetAsString(code);
  ReadCycleCount(q, rec);
}

void TItemUtils::SaveCycleCountRec(const TCycleCountRec &rec, bool insert) {
  db::TQuery &ins = Query(
      "SaveCycleCountRecINS",
      "insert into STCYCLE (STCYCLE_ID, STCYCLE_CODE, STCYCLE_DESC, "
      "STCYCLE_ACTIVE, STCYCLE_LASTCOUNT, STCYCLE_NEXTCOUNT, STCYCLE_FREQ, "
      "STCYCLE_FREQ_DAYS) values (:STCYCLE_ID, :STCYCLE_CODE, :STCYCLE_DESC, "
      ":STCYCLE_ACTIVE, :STCYCLE_LASTCOUNT, :STCYCLE_NEXTCOUNT, :STCYCLE_FREQ, "
      ":STCYCLE_FREQ_DAYS)");
  db::TQuery &upd = Query(
      "SaveCycleCountRecUPD",
      "update STCYCLE set STCYCLE_CODE = :STCYCLE_CODE, STCYCLE_DESC = "
      ":STCYCLE_DESC, STCYCLE_ACTIVE = :STCYCLE_ACTIVE, STCYCLE_LASTCOUNT = "
      ":STCYCLE_LASTCOUNT, STCYCLE_NEXTCOUNT = :STCYCLE_NEXTCOUNT, "
      "STCYCLE_FREQ = :STCYCLE_FREQ, STCYCLE_FREQ_DAYS = :STCYCLE_FREQ_DAYS "
      "where STCYCLE_ID = :STCYCLE_ID");
  // Both statements use the same parameter names, so one block of bindings serves either. A column
  // added to one statement has to be added to the other, or its binding will not fit both.
  db::TQuery &q = insert ? ins : upd;
  q.ParamByName("STCYCLE_ID").SetAsFloat(rec.Id);
  q.ParamByName("STCYCLE_CODE").SetAsString(rec.Code);
  q.ParamByName("STCYCLE_DESC").SetAsString(rec.Description);
  q.ParamByName("STCYCLE_ACTIVE").SetAsString(rec.Active);
  // Dates that were never set go to the database as null, not as day zero.
  BindDateOrNull(q, "STCYCLE_LASTCOUNT", rec.LastCount);
  BindDateOrNull(q, "STCYCLE_NEXTCOUNT", rec.NextCount);
  q.ParamByName("STCYCLE_FREQ").SetAsInteger(rec.Frequency);
  q.ParamByName("STCYCLE_FREQ_DAYS").SetAsInteger(rec.FrequencyDays);
  q.ExecSQL();
}

// Links an item to a cycle-count code. The returned number identifies the link itself, and it is
// what DeleteCycleCountItem expects later.
double TItemUtils::InsertCycleCountItem(const std::string &itemCode,
                                        double codeId) {
  return Guarded("InsertCycleCountItem", [&] {
    db::TQuery &q = Query("InsertCycleCountItem",
                          "insert into STCYCLE_ITEM (STCYCLE_ITEM_ID, "
                          "STCYCLE_ITEM_CYCID, STCYCLE_ITEM_ITEMCODE) values "
                          "(:STCYCLE_ITEM_ID, :STCYCLE_ITEM_CYCID, "
                          ":STCYCLE_ITEM_ITEMCODE)");
    // The number is drawn before the insert so that it can be both stored and returned without
    // reading the row back.
    const double id = core::TDBUtils::GetNextRefNo();
    q.ParamByName("STCYCLE_ITEM_ID").SetAsFloat(id);
    q.ParamByName("STCYCLE_ITEM_CYCID").SetAsFloat(codeId);
    q.ParamByName("STCYCLE_ITEM_ITEMCODE").SetAsString(itemCode);
    q.ExecSQL();
    return id;
  });
}

// Takes the id of the assignment, not of the code; the code in STCYCLE stays.
bool TItemUtils::DeleteCycleCountItem(double assignmentId) {
  return ExecById("DeleteCycleCountItem",
                  "delete from STCYCLE_ITEM where STCYCLE_ITEM_ID = "
                  ":STCYCLE_ITEM_ID",
                  "STCYCLE_ITEM_ID", assignmentId);
}

// Removes the item's links to all its codes in one statement. An item without links still gives
// true.
bool TItemUtils::DeleteAllCycleCountsForItem(const std::string &itemCode) {
  return ExecItemCode(
      "DeleteAllCycleCountsForItem",
      "delete from STCYCLE_ITEM where STCYCLE_ITEM_ITEMCODE = :ITEMCODE",
      itemCode);
}

// Only presence matters, so the select stops at the first row.
bool TItemUtils::ItemHasCycleCodes(const std::string &itemCode) {
  return HasRow(detail::TextQuery(
      "ItemHasCycleCodes",
      "select first 1 STCYCLE_ITEM_ITEMCODE from STCYCLE_ITEM where "
      "STCYCLE_ITEM_ITEMCODE = :ITEMCODE",
      "ITEMCODE", itemCode));
}

// Uses its own statement key, apart from the lookup by code, because the where clauses differ.
void TItemUtils::GetMRPSetAnRec(double id, TMRPSetAnRec &rec) {
  db::TQuery &q = Query("GetMRPSetAnRec", std::string(kMRPSetAnSelect) +
                                              "where\n  MRPSETAN_ID = :REC_ID ");
  q.ParamByName("REC_ID").SetAsFloat(id);
  ReadMRPSetAn(q, rec);
}

// Reports an unknown code through rec.Found, just as the lookup by id does.
void TItemUtils::GetMRPSetAnRecByCode(const std::string &code,
                                      TMRPSetAnRec &rec) {
  db::TQuery &q =
      Query("GetMRPSetAnRecByCode",
            std::string(kMRPSetAnSelect) + "where\n  MRPSETAN_CODE = :CODE ");
  q.ParamByName("CODE").SetAsString(code);
  ReadMRPSetAn(q, rec);
}

// Takes a complete record with its Id already set, for an insert as well as an update. The update
// also assigns MRPSETAN_ID, but from the same :ID that the where clause matches, so the key keeps
// its value.
void TItemUtils::SaveMRPSetAnRec(const TMRPSetAnRec &rec, bool insert) {
  db::TQuery &ins = Query(
      "SaveMRPSetAnRecINS",
      "insert into MRPSETAN (MRPSETAN_ID, MRPSETAN_CODE, MRPSETAN_DESC, "
      "MRPSETAN_STATUS, MRPSETAN_MORP, MRPSETAN_LASTDATE, MRPSETAN_NEXTDATE, "
      "MRPSETAN_FREQ, MRPSETAN_FREQ_DAYS) values (:ID, :CODE, :DESC, :STATUS, "
      ":MORP, :LASTDATE, :NEXTDATE, :FREQ, :FREQ_DAYS)");
  db::TQuery &upd =
      Query("SaveMRPSetAnRecUPD",
            "update MRPSETAN set MRPSETAN_ID = :ID, MRPSETAN_CODE = :CODE, "
            "MRPSETAN_DESC = :DESC, MRPSETAN_STATUS = :STATUS, MRPSETAN_MORP "
            "= :MORP, MRPSETAN_LASTDATE = :LASTDATE, MRPSETAN_NEXTDATE = "
            ":NEXTDATE, MRPSETAN_FREQ = :FREQ, MRPSETAN_FREQ_DAYS = :FREQ_DAYS "
            "where MRPSETAN_ID = :ID");
  // The shorter parameter names are common to both statements, which is what allows the single set
  // of bindings below.
  db::TQuery &q = insert ? ins : upd;
  q.ParamByName("ID").SetAsFloat(rec.Id);
  q.ParamByName("CODE").SetAsString(rec.Code);
  q.ParamByName("DESC").SetAsString(rec.Description);
  q.ParamByName("STATUS").SetAsInteger(rec.Status);
  q.ParamByName("MORP").SetAsString(rec.MakeOrBuy);
  BindDateOrNull(q, "LASTDATE", rec.LastDate);
  BindDateOrNull(q, "NEXTDATE", rec.NextDate);
  q.ParamByName("FREQ").SetAsInteger(rec.Frequency);
  q.ParamByName("FREQ_DAYS").SetAsInteger(rec.FrequencyDays);
  q.ExecSQL();
}

// Works like InsertCycleCountItem on the MRP tables: codeId goes into MRPSETAN_ITEM_MASTID, and
// the new link's own id is returned for DeleteMRPSetAnCodeItem.
double TItemUtils::InsertMRPSetAnCodeItem(const std::string &itemCode,
                                          double codeId) {
  return Guarded("InsertMRPSetAnCodeItem", [&] {
    db::TQuery &q = Query("InsertMRPSetAnCodeItem",
                          "insert into MRPSETAN_ITEM (MRPSETAN_ITEM_ID, "
                          "MRPSETAN_ITEM_MASTID, MRPSETAN_ITEM_ITEMCODE) "
                          "values (:ITEM_ID, :ITEM_MASTID, :ITEM_ITEMCODE)");
    const double id = core::TDBUtils::GetNextRefNo();
    q.ParamByName("ITEM_ID").SetAsFloat(id);
    q.ParamByName("ITEM_MASTID").SetAsFloat(codeId);
    q.ParamByName("ITEM_ITEMCODE").SetAsString(itemCode);
    q.ExecSQL();
    return id;
  });
}

// Expects the link id returned by InsertMRPSetAnCodeItem; passing a code id would address a
// different row.
bool TItemUtils::DeleteMRPSetAnCodeItem(double assignmentId) {
  return ExecById(
      "DeleteMRPSetAnCodeItem",
      "delete from MRPSETAN_ITEM where MRPSETAN_ITEM_ID = :ITEM_ID", "ITEM_ID",
      assignmentId);
}

// Matches on the item code alone, so links to different analysis codes go together, while the
// codes in MRPSETAN stay.
bool TItemUtils::DeleteAllMRPSetAnCodesForItem(const std::string &itemCode) {
  return ExecItemCode(
      "DeleteAllMRPSetAnCodesForItem",
      "delete from MRPSETAN_ITEM where MRPSETAN_ITEM_ITEMCODE = :ITEMCODE",
      itemCode);
}

// Looks from the item's side; MRPSetAnCodeHasItemRecs asks the same table from the code's side.
bool TItemUtils::ItemHasMRPSetAnCodes(const std::string &itemCode) {
  return HasRow(detail::TextQuery(
      "ItemHasMRPSetAnCodes",
      "select first 1 MRPSETAN_ITEM_ITEMCODE from MRPSETAN_ITEM where "
      "MRPSETAN_ITEM_ITEMCODE = :ITEMCODE",
      "ITEMCODE", itemCode));
}

// True as soon as one item is linked to the code, whatever the link's completion value.
bool TItemUtils::MRPSetAnCodeHasItemRecs(double codeId) {
  db::TQuery &q = Query("MRPSetAnCodeHasItemRecs",
                        "select first 1 MRPSETAN_ITEM_ID from MRPSETAN_ITEM "
                        "where MRPSETAN_ITEM_MASTID = :MAST_ID");
  q.ParamByName("MAST_ID").SetAsFloat(codeId);
  return HasRow(q);
}

// Writes one completion value to all links of the code in a single statement. It returns true even
// for a code without items, so the result does not tell whether a row changed.
bool TItemUtils::UpdateAllMRPSetAnItemsCompletionStatus(int32_t complete,
                                                        double codeId) {
  return Guarded("UpdateAllMRPSetAnItemsCompletionStatus", [&] {
    db::TQuery &q = Query("UpdateAllMRPSetAnItemsCompletionStatus",
                          "update MRPSETAN_ITEM set MRPSETAN_ITEM_COMPLETE = "
                          ":COMPLETE where MRPSETAN_ITEM_MASTID = :MAST_ID");
    q.ParamByName("COMPLETE").SetAsInteger(complete);
    q.ParamByName("MAST_ID").SetAsFloat(codeId);
    q.ExecSQL();
    return true;
  });
}

// Adds a history row for a completed analysis code. Of rec only the Id is used, so the other
// fields need not be filled.
double TItemUtils::InsertMRPSetAnCodeHistRec(const TMRPSetAnRec &rec,
                                             double userNum) {
  return Guarded("InsertMRPSetAnCodeHistRec", [&] {
    db::TQuery &q = Query(
        "InsertMRPSetAnCodeHistRec",
        "insert into MRPSETAN_HIST (MRPSETAN_HIST_ID, MRPSETAN_HIST_MASTID, "
        "MRPSETAN_HIST_COMPLETED_DATE, MRPSETAN_HIST_USER_ID) values "
        "(:HIST_ID, :HIST_MASTID, :HIST_COMPLETED_DATE, :HIST_USER_ID)");
    const double id = core::TDBUtils::GetNextRefNo();
    q.ParamByName("HIST_ID").SetAsFloat(id);
    q.ParamByName("HIST_MASTID").SetAsFloat(rec.Id);
    // The completion date is taken at the time of the call, not from the LastDate or NextDate of
    // rec.
    q.ParamByName("HIST_COMPLETED_DATE").SetAsDateTime(core::GetServerDate());
    q.ParamByName("HIST_USER_ID").SetAsFloat(userNum);
    q.ExecSQL();
    return id;
  });
}

// Counts from the current server date; use CalcNextCycleCountDateFrom to count from another day.
base::TDateTime TItemUtils::CalcNextCycleCountDate(int32_t frequency,
                                                   int32_t frequencyDays) {
  return CalcNextCycleCountDateFrom(core::GetServerDate(), frequency,
                                    frequencyDays);
}

// Adds the interval of the frequency, then passes the date through SP_CALC_SHOPDATES. Before that
// step, 10 March gives 17 March for frequency 0, 10 April for 1, 10 June for 2 and 10 March of the
// next year for 3; frequency 4 with 45 days gives 24 April.
base::TDateTime TItemUtils::CalcNextCycleCountDateFrom(
    base::TDateTime baseDate, int32_t frequency, int32_t frequencyDays) {
  // Drops the time of day, so the hour of the call does not affect the date.
  baseDate = base::DateOf(baseDate);
  base::TDateTime candidate = baseDate;
  switch (frequency) {
  case 0:
    candidate = baseDate + 7;
    break;
  case 1:
    // Monthly, quarterly and yearly steps are calendar months, not fixed numbers of days.
    candidate = base::IncMonth(baseDate, 1);
    break;
  case 2:
    candidate = base::IncMonth(baseDate, 3);
    break;
  case 3:
    candidate = base::IncMonth(baseDate, 12);
    break;
  case 4:
    // The one case that reads frequencyDays; with 0 days the candidate stays the base date.
    candidate = baseDate + frequencyDays;
    break;
  // An unknown frequency adds nothing, but the base date still goes through the procedure below.
  default:
    break;
  }
  db::TQuery &q = Query("CalcNextCycleCountDate",
                        "select START_DT, END_DT from SP_CALC_SHOPDATES( "
                        ":THISDATE, 0, NULL, NULL, NULL, NULL, NULL, NULL, "
                        "NULL) ");
  q.ParamByName("THISDATE").SetAsDateTime(candidate);
  // The candidate stands when the procedure returns no row or a null END_DT, so the caller gets a
  // date in those cases too.
  base::TDateTime result = candidate;
  ReadFirstRow(q, [&](db::TQuery &r) {
    if (!r.FieldByName("END_DT").IsNull())
      result = r.FieldByName("END_DT").AsDateTime();
  });
  return result;
}

} // namespace items
