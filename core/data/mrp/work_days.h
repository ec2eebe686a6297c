#pragma once
// The shop's work days: the weekly pattern of open weekdays and the questions every scheduling routine
// asks about a date. The arithmetic of adding and counting work days is the server's (SP_CALC_SHOPDATES,
// SP_CALC_SHOPDAYS); a routine passes it the seven flags of a TWorkDaysObj, Monday to Sunday.
#include <string>

#include "core/data/modules/vyx_query_obj.h"
#include "platform/base/datetime.h"

namespace db {
class TQuery;
}

namespace core {

// The weekly pattern as sp_get_workdays gave it when the object was made: "T" for an open weekday, anything
// else (an empty text included) closed. Never refreshed.
class TWorkDaysObj {
 public:
  TWorkDaysObj();

  std::string OpenWednesday, OpenTuesday, OpenFriday, OpenSunday, OpenThursday, OpenMonday, OpenSaturday;

  // The flag of a weekday numbered 1 = Sunday ... 7 = Saturday.
  const std::string& OpenOn(int dayOfWeek) const;
  // Binds the seven flags to the parameters OPENMONDAY ... OPENSUNDAY of a query.
  void BindFlags(db::TQuery& query) const;
};

class TWorkDaysUtils : public TVyxQueryObj {
 public:
  TWorkDaysUtils();
  std::string ClassName() const override { return "TWorkDaysUtils"; }
  static TWorkDaysUtils& Instance();

  // The functions taking a TWorkDaysObj load a temporary one when given none. Every date is first cut to
  // its day; 0 stands for no date.
  static bool IsWorkDay(const TWorkDaysObj* workDays, base::TDateTime date);
  static bool IsDateAVacationDay(base::TDateTime date);
  static base::TDateTime GetFirstWorkDayOnOrBeforeADate(const TWorkDaysObj* workDays, base::TDateTime date);
  static base::TDateTime GetFirstWorkDayOnOrAfterADate(const TWorkDaysObj* workDays, base::TDateTime date);
  static base::TDateTime GetFirstVacationDate();  // the earliest vacation start, 0 without vacations
  static base::TDateTime GetLastVacationDate();   // the latest vacation end, 0 without vacations
};

}  // namespace core
