/*
 * Answers whether a date is a work day, finds the nearest work day on either side of it and
 * reports the outer vacation dates, all from database reads. The weekly pattern is read once into
 * a TWorkDaysObj and then used in two ways: IsWorkDay tests one weekday's flag here and asks the
 * vacations table itself, while the searches bind the flags to SP_CALC_SHOPDATES and let the
 * server step over closed days. The static functions get their queries from one shared
 * TWorkDaysUtils instance. A caller with many dates to test should pass its own pattern, since a
 * null one costs an extra read per call.
 */
#include "core/data/mrp/work_days.h"

#include <memory>

#include "core/data/sql/routine_sql.h"
#include "platform/db/query.h"

namespace core {

namespace {

// The query opened; `read` sees it positioned on its first row (not called without one); closed again,
// also on error.
template <class Read>
void ReadFirst(db::TQuery& q, Read read) {
  try {
    q.Open();
    if (!q.Eof()) read(q);
    q.Close();
  } catch (...) {
    // The query object outlives this call, so it must not stay open for the next user after a
    // failure.
    q.Close();
    throw;
  }
}

base::TDateTime DayOrZero(const base::Variant& value) {
  return value.IsNullOrEmpty() ? base::TDateTime{} : base::DateOf(value.AsDateTime());
}

// The date SP_CALC_SHOPDATES gives for a shift of 0 (START_DT) or -1 (END_DT); 0 without a row.
base::TDateTime ShopDate(const char* name, int shift, const char* column, const TWorkDaysObj* workDays,
                         base::TDateTime date) {
  // Owns the temporary pattern until the function returns; it stays empty when the caller supplied
  // one.
  std::unique_ptr<TWorkDaysObj> own;
  if (!workDays) {
    own = std::make_unique<TWorkDaysObj>();
    workDays = own.get();
  }
  // The shift is part of the statement's text and not a parameter, so each caller pairs its own
  // query name with one fixed shift.
  db::TQuery& q = TWorkDaysUtils::Instance().PreparedQuery(
      name, "select START_DT, END_DT from SP_CALC_SHOPDATES ( :THISDATE, " + std::to_string(shift) +
                ", :openmonday, :opentuesday, :openwednesday, :openthursday, :openfriday, :opensaturday, "
                ":opensunday )");
  q.ParamByName("THISDATE").SetAsDate(base::DateOf(date));
  workDays->BindFlags(q);
  base::TDateTime result{};
  // Without a row the lambda does not run and the result stays 0; a NULL column also becomes 0.
  ReadFirst(q, [&](db::TQuery& r) { result = DayOrZero(r.FieldByName(column).Value()); });
  return result;
}

}  // namespace

TWorkDaysObj::TWorkDaysObj() {
  auto q = OpenRoutineQuery(
      "select openmonday, opentuesday, openwednesday, openthursday, openfriday, opensaturday, opensunday "
      "from sp_get_workdays");
  // Without a row the seven texts stay empty, so no weekday equals "T" and every day counts as
  // closed.
  if (!q->Eof()) {
    OpenMonday = q->FieldByName("OPENMONDAY").AsString();
    OpenTuesday = q->FieldByName("OPENTUESDAY").AsString();
    OpenWednesday = q->FieldByName("OPENWEDNESDAY").AsString();
    OpenThursday = q->FieldByName("OPENTHURSDAY").AsString();
    OpenFriday = q->FieldByName("OPENFRIDAY").AsString();
    OpenSaturday = q->FieldByName("OPENSATURDAY").AsString();
    OpenSunday = q->FieldByName("OPENSUNDAY").AsString();
  }
  q->Close();
}

const std::string& TWorkDaysObj::OpenOn(int dayOfWeek) const {
  switch (dayOfWeek) {
    case 1: return OpenSunday;
    case 2: return OpenMonday;
    case 3: return OpenTuesday;
    case 4: return OpenWednesday;
    case 5: return OpenThursday;
    case 6: return OpenFriday;
    // Takes 7, and also any number outside 1 to 7.
    default: return OpenSaturday;
  }
}

void TWorkDaysObj::BindFlags(db::TQuery& query) const {
  query.ParamByName("OPENMONDAY").SetAsString(OpenMonday);
  query.ParamByName("OPENTUESDAY").SetAsString(OpenTuesday);
  query.ParamByName("OPENWEDNESDAY").SetAsString(OpenWednesday);
  query.ParamByName("OPENTHURSDAY").SetAsString(OpenThursday);
  query.ParamByName("OPENFRIDAY").SetAsString(OpenFriday);
  query.ParamByName("OPENSATURDAY").SetAsString(OpenSaturday);
  query.ParamByName("OPENSUNDAY").SetAsString(OpenSunday);
}

TWorkDaysUtils::TWorkDaysUtils() : TVyxQueryObj("JOBDATA2") {}

TWorkDaysUtils& TWorkDaysUtils::Instance() {
  static TWorkDaysUtils instance;
  return instance;
}

bool TWorkDaysUtils::IsWorkDay(const TWorkDaysObj* workDays, base::TDateTime date) {
  std::unique_ptr<TWorkDaysObj> own;
  if (!workDays) {
    own = std::make_unique<TWorkDaysObj>();
    workDays = own.get();
  }
  const base::TDateTime day = base::DateOf(date);
  // The weekday is tested first, so a closed day needs no vacation query: Saturday 15 March 2025
  // is day 7, and with OpenSaturday "F" the answer is already false.
  if (workDays->OpenOn(base::DayOfWeek(day)) != "T") return false;
  return !IsDateAVacationDay(day);
}

bool TWorkDaysUtils::IsDateAVacationDay(base::TDateTime date) {
  db::TQuery& q = Instance().PreparedQuery(
      "IsDateAVacationDay",
      "select unino from vacations v where (:thisdate >= v.fromdate and :thisdate <= v.enddate)");
  // Both ends of a vacation are included. Cutting the time keeps its last day inside: noon on 28
  // March is compared as 28 March 0:00, which is still <= an end stored as 28 March.
  q.ParamByName("THISDATE").SetAsDateTime(base::DateOf(date));
  bool found = false;
  ReadFirst(q, [&](db::TQuery&) { found = true; });
  return found;
}

base::TDateTime TWorkDaysUtils::GetFirstWorkDayOnOrBeforeADate(const TWorkDaysObj* workDays, base::TDateTime date) {
  // A work day is its own answer. With a vacation from Monday 10 to Wednesday 12 March, the 12th
  // gives Friday the 7th.
  return ShopDate("GetFirstWorkDayOnOrBeforeADate", -1, "END_DT", workDays, date);
}

base::TDateTime TWorkDaysUtils::GetFirstWorkDayOnOrAfterADate(const TWorkDaysObj* workDays, base::TDateTime date) {
  return ShopDate("GetFirstWorkDayOnOrAfterADate", 0, "START_DT", workDays, date);
}

base::TDateTime TWorkDaysUtils::GetFirstVacationDate() {
  db::TQuery& q = Instance().PreparedQuery(
      "GetFirstVacationDate", "select min(FROMDATE) FROMDATE from vacations v where FROMDATE is not null");
  // min over no rows still returns one row holding NULL, which DayOrZero turns into 0.
  return DayOrZero(QueryFirstValue(q));
}

base::TDateTime TWorkDaysUtils::GetLastVacationDate() {
  db::TQuery& q = Instance().PreparedQuery(
      "GetLastVacationDate", "select max(ENDDATE) ENDDATE from vacations v where ENDDATE is not null");
  return DayOrZero(QueryFirstValue(q));
}

}  // namespace core
